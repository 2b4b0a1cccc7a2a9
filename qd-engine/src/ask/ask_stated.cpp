// The value steps of a reading. Units decide first which inputs a number may
// go to (a dimensioned input takes only a number with a unit of exactly its
// dimensions, a plain input only a pure number); the words around the number
// then choose among those, and a number that could as well go elsewhere is
// left unread rather than guessed.
#include "ask/ask_stated.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_clauses.h"
#include "ask/ask_place.h"
#include "ask/ask_values.h"
#include "runtime/unicode_text.h"

namespace qd {
namespace {

// A number goes to an input only when its score beats every rival for the
// number and for the input by half again; one that could as well go
// elsewhere stays unread.
constexpr float kNumberMargin = 1.5f;

std::string fill(std::string_view pattern, std::string_view a) {
  std::string out;
  const size_t at = pattern.find("{}");
  out.append(pattern.substr(0, at));
  out.append(a);
  out.append(pattern.substr(at + 2));
  return out;
}

std::string fill2(std::string_view pattern, std::string_view a, std::string_view b) {
  const size_t at = pattern.find("{}");
  std::string first(pattern.substr(0, at));
  first.append(a);
  return first + fill(pattern.substr(at + 2), b);
}

bool is_text(const QuestionToken& token, std::string_view text) { return token.text == text; }

bool followed_by_percent(const std::vector<QuestionToken>& tokens, size_t at) {
  return at + 1 < tokens.size() && is_text(tokens[at + 1], "%");
}

// No unit, or one of no dimension ("%", "1"): the number stands for itself.
bool is_pure(const std::optional<UnitReading>& unit) { return !unit || unit->unit.dim.is_none(); }

// Words after a number that count it without giving it a dimension: a
// "10x" stock, a "5 fold" change.
bool is_dimension_one_word(std::string_view lower) { return lower == "x" || lower == "fold"; }

// Whether the number at `at` is followed by a word written as a unit that
// the unit reader does not read: "10 kb", "50 nt/s", "3kDa". A unit is
// glued to its number, or followed by a "/", or short; the words of the
// sentence around numbers ("and", "of", "vs") are not units. Such a number
// is a quantity of some unit, never a plain count or factor.
bool unknown_unit_after(const std::vector<QuestionToken>& tokens, size_t at) {
  if (at + 1 >= tokens.size() || tokens[at + 1].kind != TokenKind::word) return false;
  const QuestionToken& word = tokens[at + 1];
  if (ask_is_stop_word(word.lower) || ask_is_phrase_ending_word(word.lower) || is_dimension_one_word(word.lower))
    return false;
  const bool before_slash = at + 2 < tokens.size() && tokens[at + 2].text == "/" && !tokens[at + 2].space_before;
  size_t letters = 0;
  for (unsigned char c : word.text) letters += (c & 0xC0) != 0x80;
  return !word.space_before || before_slash || letters <= 3;
}

bool is_whole(double x) { return std::isfinite(x) && x - std::trunc(x) == 0.0; }

// The number an integer input receives: a NaN has no integer to be, and a
// number beyond the 64-bit range is held at the bound it passed.
int64_t saturate_to_int64(double x) {
  if (std::isnan(x)) return 0;
  // 2^63 is exact as a double; every double below it and at or above -2^63
  // converts without overflow.
  constexpr double kTwo63 = 9223372036854775808.0;
  if (x >= kTwo63) return std::numeric_limits<int64_t>::max();
  if (x < -kTwo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

// The dimension of an input's kind when that kind has one; nullopt for a
// plain kind (a kind of no dimension, or one the Model does not have).
std::optional<Dimension> kind_dimension(const Model& model, const ProcInput& input) {
  const QuantityKind* kind = model_find_kind(model, input.kind);
  if (kind == nullptr || kind->dim.is_none()) return std::nullopt;
  return kind->dim;
}

bool unit_matches(const std::optional<UnitReading>& unit, const Dimension& dim) {
  return unit && unit->unit.dim == dim;
}

size_t code_point_count(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// What an assignment's value token gives the input, or nullopt with or
// without a doubt added.
std::optional<InputValue> assigned_value(ReadContext& cx, const ProcInput& input, size_t v) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const QuestionToken& token = tokens[v];
  const std::string& type = input.type_name;
  switch (token.kind) {
    case TokenKind::number: {
      if (!ask_is_number_input_type(type)) return std::nullopt;
      const std::optional<UnitReading> unit = ask_read_unit_text(tokens, v);
      if (const std::optional<Dimension> dim = kind_dimension(cx.model, input)) {
        if (!unit_matches(unit, *dim)) {
          cx.reading.doubts.push_back(fill("{} needs a unit of its kind", input.symbol));
          return std::nullopt;
        }
        for (size_t k = v + 1; k <= v + unit->count && k < tokens.size(); ++k) cx.state.consumed[k] = 1;
        return InputValue::from_text(token.text + " " + unit->engine_text);
      }
      if (!is_pure(unit)) {
        cx.reading.doubts.push_back(fill("{} is a pure number, but a unit is written after it", input.symbol));
        return std::nullopt;
      }
      double value = token.value;
      if (followed_by_percent(tokens, v)) {
        value /= 100.0;
        cx.state.consumed[v + 1] = 1;
      }
      return InputValue::from_float(value);
    }
    case TokenKind::list: {
      if (ask_is_number_input_type(type)) return std::nullopt;
      std::optional<JsonValue> list = ask_parse_value_literal(token.text);
      if (!list) return std::nullopt;
      return InputValue::wrap_json(std::move(*list));
    }
    case TokenKind::word: {
      if (type != "choice" && type != "text") return std::nullopt;
      const bool ends = v + 1 >= tokens.size() || tokens[v + 1].lower == "and" || is_text(tokens[v + 1], "!") ||
                        is_text(tokens[v + 1], ",") || is_text(tokens[v + 1], ".") ||
                        is_text(tokens[v + 1], ";") || is_text(tokens[v + 1], "?");
      if (!ends) {
        cx.reading.doubts.push_back(fill("{} is written as an expression this reader does not read", input.symbol));
        return std::nullopt;
      }
      return InputValue::from_text(token.text);
    }
    case TokenKind::symbol:
      return std::nullopt;
  }
  return std::nullopt;
}

const ProcInput* input_by_lower_symbol(const Procedure& procedure, std::string_view lower) {
  for (const ProcInput& in : procedure.inputs) {
    if (text_lower(in.symbol) == lower) return &in;
  }
  return nullptr;
}

// One stated number: its token, its unit, and the words around it.
struct StatedNumber {
  size_t token;
  std::optional<UnitReading> unit;
  bool percent;
  std::vector<ContextWord> context;
  bool unknown_unit = false;  // a word written as a unit that no unit reads

  // The tokens after the number that belong to it: its unit, or the "%".
  size_t extent() const { return percent ? 1 : (unit ? unit->count : 0); }
};

struct NumberSlot {
  const ProcInput* input;
  std::optional<Dimension> dim;
  WordSet words;
};

// A plain slot (a count, a charge, a factor) takes a number with no unit or
// one of no dimension, never one with a unit it cannot read.
bool plain_value(const StatedNumber& number) { return is_pure(number.unit) && !number.unknown_unit; }

bool pair_allowed(const StatedNumber& number, double value, const NumberSlot& slot) {
  const bool unit_fits = slot.dim ? unit_matches(number.unit, *slot.dim) : plain_value(number);
  if (!unit_fits) return false;
  if (slot.input->type_name == "integer" && (!is_whole(value) || number.percent)) return false;
  return true;
}

// The one number no word speaks for, given to the one required input left
// when that input's meaning has no telling word either ("the number of
// items") and no result's words stand around the number.
bool single_leftover_fits(const ReadContext& cx, const StatedNumber& number, const NumberSlot& slot) {
  if (slot.dim) return false;
  if (slot.input->type_name == "integer" && !is_whole(cx.tokens[number.token].value)) return false;
  if (!plain_value(number)) return false;
  for (const std::string& w : ask_normalized_words(slot.input->meaning)) {
    if (!ask_is_list_noun(w) && code_point_count(w) != 1) return false;
  }
  for (const ProcOutput& out : cx.procedure.outputs) {
    WordSet words;
    for (std::string& w : ask_normalized_words(out.meaning)) words.insert(std::move(w));
    if (phrase_match_score(number.context, words, cx.rm.idf) > 0.0f) return false;
  }
  return true;
}

InputValue stated_value(const ReadContext& cx, const StatedNumber& number, const NumberSlot& slot) {
  const QuestionToken& token = cx.tokens[number.token];
  if (slot.dim) return InputValue::from_text(token.text + " " + number.unit->engine_text);
  // An input that is itself a percentage keeps "20 %" as 20.
  if (number.percent && text_lower(slot.input->meaning).find("percent") == std::string::npos)
    return InputValue::from_float(token.value / 100.0);
  if (slot.input->type_name == "integer") return InputValue::from_int(saturate_to_int64(token.value));
  return InputValue::from_float(token.value);
}

// Where the words of a value's clause begin: after the words that belong to
// the stated value before it, its unit and the nouns right after it up to a
// small word ("40 kb inserts | at 99%").
size_t own_clause_start(const std::vector<QuestionToken>& tokens, size_t at) {
  size_t before = at;
  while (before > 0 && tokens[before - 1].kind != TokenKind::number) --before;
  if (before == 0) return 0;
  const size_t p = before - 1;
  const std::optional<UnitReading> unit = ask_read_unit_text(tokens, p);
  size_t k = p + 1 + (followed_by_percent(tokens, p) ? 1 : unit ? unit->count : 0);
  while (k < at && tokens[k].kind == TokenKind::word && !ask_is_stop_word(tokens[k].lower) &&
         !ask_is_phrase_ending_word(tokens[k].lower))
    ++k;
  return std::min(k, at);
}

bool same_kind(const NumberSlot& a, const NumberSlot& b) { return a.dim == b.dim; }

// Two inputs of one kind that both take a number (the stock and the final
// concentration, an insert size and a probability): the number goes to one
// of them only when the words of its own clause single that one out; the
// words of the value before it (its nouns) do not count. Otherwise it is
// left unplaced rather than given to the likelier of the two.
void keep_pairs_named_by_own_clause(const ReadContext& cx, const std::vector<StatedNumber>& numbers,
                                    const std::vector<NumberSlot>& slots, Placement& placement) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  std::vector<std::pair<size_t, size_t>> kept;
  for (const auto& [row, col] : placement.pairs) {
    const StatedNumber& number = numbers[row];
    const double value = tokens[number.token].value;
    std::vector<size_t> like;
    for (size_t c = 0; c < slots.size(); ++c)
      if (c != col && same_kind(slots[c], slots[col]) && pair_allowed(number, value, slots[c])) like.push_back(c);
    if (like.empty()) {
      kept.emplace_back(row, col);
      continue;
    }
    const size_t start = own_clause_start(tokens, number.token);
    const std::vector<QuestionToken> clause(tokens.begin() + static_cast<ptrdiff_t>(start), tokens.end());
    const std::vector<ContextWord> words = value_context_words(clause, number.token - start, number.extent());
    const float own = phrase_match_score(words, slots[col].words, cx.rm.idf);
    float rival = 0.0f;
    for (size_t c : like) rival = std::max(rival, phrase_match_score(words, slots[c].words, cx.rm.idf));
    if (own > 0.0f && !(kNumberMargin * rival > own)) {
      kept.emplace_back(row, col);
      continue;
    }
    placement.unplaced_rows.push_back(row);
    placement.unfilled_columns.push_back(col);
  }
  placement.pairs = std::move(kept);
  std::sort(placement.unplaced_rows.begin(), placement.unplaced_rows.end());
  std::sort(placement.unfilled_columns.begin(), placement.unfilled_columns.end());
}

}  // namespace

bool input_kind_dimensioned(const Model& model, const ProcInput& input) {
  return kind_dimension(model, input).has_value();
}

void read_assignments(ReadContext& cx) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const size_t n = tokens.size();
  if (n <= 2) return;
  for (size_t i = 0; i + 2 < n; ++i) {
    if (tokens[i].kind != TokenKind::word) continue;
    if (!is_text(tokens[i + 1], "=") && !is_text(tokens[i + 1], ":")) continue;
    // A number that could not be read whole ("N = 10^") is not a value.
    if (cx.state.consumed[i + 2]) continue;
    const ProcInput* input = input_by_lower_symbol(cx.procedure, tokens[i].lower);
    if (input == nullptr) {
      // Another capability's input: a value is stated that this reading
      // cannot place.
      const TokenKind k = tokens[i + 2].kind;
      if (cx.rm.symbols.contains(tokens[i].lower) && (k == TokenKind::number || k == TokenKind::list)) {
        cx.state.consumed[i + 2] = 1;
        cx.reading.unread += 1;
      }
      continue;
    }
    std::optional<InputValue> value = assigned_value(cx, *input, i + 2);
    if (!value) continue;
    if (cx.state.placed.contains(input->symbol))
      cx.reading.doubts.push_back(fill("{} is given twice", input->symbol));
    cx.state.placed.insert_or_assign(input->symbol, std::move(*value));
    cx.state.consumed[i] = cx.state.consumed[i + 1] = cx.state.consumed[i + 2] = 1;
  }
}

void read_stated_numbers(ReadContext& cx) {
  const std::vector<QuestionToken>& tokens = cx.tokens;

  std::vector<StatedNumber> numbers;
  size_t unit_end = 0;  // past the last token of the unit of the number before
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (tokens[t].kind != TokenKind::number || cx.state.consumed[t]) continue;
    if (t > 0 && is_text(tokens[t - 1], "^")) continue;  // an exponent: 10 ^ 6
    if (t < unit_end) continue;                          // the 1 of "0.72 1/h"
    StatedNumber number{t, ask_read_unit_text(tokens, t), followed_by_percent(tokens, t), {}};
    number.context = value_context_words(tokens, t, number.extent());
    number.unknown_unit = !number.unit && !number.percent && unknown_unit_after(tokens, t);
    unit_end = t + number.extent() + 1;
    numbers.push_back(std::move(number));
  }
  if (numbers.empty()) return;

  std::vector<NumberSlot> slots;
  for (const ProcInput& in : cx.procedure.inputs) {
    if (!ask_is_number_input_type(in.type_name) || cx.state.placed.contains(in.symbol)) continue;
    slots.push_back({&in, kind_dimension(cx.model, in), input_word_set(in.meaning, in.symbol)});
  }
  if (slots.empty()) {
    cx.reading.unread += numbers.size();
    return;
  }

  std::vector<std::vector<float>> scores(numbers.size(), std::vector<float>(slots.size(), 0.0f));
  for (size_t r = 0; r < numbers.size(); ++r) {
    const double value = tokens[numbers[r].token].value;
    for (size_t c = 0; c < slots.size(); ++c) {
      if (pair_allowed(numbers[r], value, slots[c]))
        scores[r][c] = phrase_match_score(numbers[r].context, slots[c].words, cx.rm.idf);
    }
  }
  Placement placement = match_values_to_slots(scores, kNumberMargin);
  keep_pairs_named_by_own_clause(cx, numbers, slots, placement);

  if (placement.unplaced_rows.size() == 1) {
    const size_t row = placement.unplaced_rows[0];
    bool silent = true;
    for (float s : scores[row]) silent = silent && s == 0.0f;
    std::optional<size_t> required;
    size_t required_count = 0;
    // Two unfilled plain inputs: no word says which one the number is, so
    // neither gets it.
    size_t plain_unfilled = 0;
    for (size_t c : placement.unfilled_columns) {
      if (slots[c].input->required) {
        ++required_count;
        required = c;
      }
      plain_unfilled += slots[c].dim ? 0 : 1;
    }
    if (silent && required_count == 1 && plain_unfilled == 1 &&
        single_leftover_fits(cx, numbers[row], slots[*required])) {
      placement.pairs.emplace_back(row, *required);
      placement.unplaced_rows.clear();
    }
  }

  std::vector<WordSet> output_words;
  output_words.reserve(cx.procedure.outputs.size());
  for (const ProcOutput& out : cx.procedure.outputs) output_words.push_back(input_word_set(out.meaning, out.symbol));
  for (const auto& [row, col] : placement.pairs) {
    const std::vector<ContextWord>& context = numbers[row].context;
    const float own = phrase_match_score(context, slots[col].words, cx.rm.idf);
    for (const WordSet& words : output_words) {
      if (phrase_match_score(context, words, cx.rm.idf) > own) {
        cx.reading.doubts.push_back(fill2("the words before {} describe a result, not {}",
                                          tokens[numbers[row].token].text, slots[col].input->symbol));
        break;
      }
    }
  }

  // A placed number and its unit (or "%") are read: no later step reads
  // them again, so the "/" of "3 m/s" is a unit's, not an asked quotient.
  for (const auto& [row, col] : placement.pairs) {
    cx.state.placed.insert_or_assign(slots[col].input->symbol, stated_value(cx, numbers[row], slots[col]));
    const StatedNumber& number = numbers[row];
    for (size_t k = number.token; k <= number.token + number.extent() && k < tokens.size(); ++k)
      cx.state.consumed[k] = 1;
  }
  cx.reading.unread += placement.unplaced_rows.size();
}

void read_choices(ReadContext& cx) {
  const std::vector<std::string> words = ask_split_hyphenated_words(cx.tokens);
  const auto written = [&](const std::vector<std::string>& phrase) {
    if (phrase.empty() || phrase.size() > words.size()) return false;
    for (size_t at = 0; at + phrase.size() <= words.size(); ++at) {
      bool all = true;
      for (size_t k = 0; all && k < phrase.size(); ++k) all = words[at + k] == phrase[k];
      if (all) return true;
    }
    return false;
  };
  for (const ProcInput& in : cx.procedure.inputs) {
    if (!ask_is_choice_input_type(in.type_name) || cx.state.placed.contains(in.symbol)) continue;
    const std::string* found = nullptr;
    size_t count = 0;
    for (const std::string& choice : in.choices) {
      if (!written(phrase_word_list(choice))) continue;
      ++count;
      found = &choice;
    }
    if (count == 1) {
      cx.state.placed.insert_or_assign(in.symbol, InputValue::from_text(*found));
    } else if (count > 1) {
      cx.reading.doubts.push_back(fill("several values of {} are written", in.symbol));
    }
  }
}

void read_values_and_needs(ReadContext& cx) {
  const WordSet question = ask_question_words(cx.tokens);
  for (const ProcInput& in : cx.procedure.inputs) {
    if (const auto at = cx.state.placed.find(in.symbol); at != cx.state.placed.end()) {
      cx.reading.values.push_back({in.symbol, at->second});
      continue;
    }
    if (in.required) {
      cx.reading.needs.push_back(in.symbol);
      continue;
    }
    if (in.type_name == "choice") continue;
    // An optional input the question seems to speak of, by a word rare
    // enough to tell capabilities apart, but whose value was not read.
    for (const std::string& w : ask_normalized_words(in.meaning)) {
      if (ask_is_list_noun(w) || !question.contains(w)) continue;
      const auto weight = cx.rm.idf.find(w);
      if (weight == cx.rm.idf.end() || !(weight->second >= cx.state.rare_threshold)) continue;
      cx.reading.doubts.push_back(
          fill2("the question mentions '{}' of the optional input {}, which is not read", w, in.symbol));
      break;
    }
  }
}

}  // namespace qd
