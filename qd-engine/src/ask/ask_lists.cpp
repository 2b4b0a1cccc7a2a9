// Lists of numbers stated in a question. A list is either one written list
// token or a run of number tokens joined by commas and a closing "and"; a
// run is gathered only for a capability that takes lists, so "1, 2 and 3"
// stays three single values elsewhere. Each list is read for a list input
// as its box reads the same text (pack/typed_value.h), with the question's
// evidence: a run's numbers as written, each with its multiplier ("2k") and
// with a unit every number writes alike ("0 min, 30 min, 60 min"), the unit
// after the last number the list's. A list that reads two ways is left
// unread, and the reading names it whole. Several lists are placed by the
// nearest words before and after them when those speak clearly (a list
// whose words hold an input's symbol is that input's); otherwise they go to
// the list inputs in input order, each to the first that takes its depth.
#include "ask/ask_lists.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_bounds.h"
#include "ask/ask_clauses.h"
#include "ask/ask_naming.h"
#include "ask/ask_place.h"
#include "ask/ask_stated_number.h"
#include "ask/ask_values.h"
#include "json/json.h"
#include "pack/input_value.h"
#include "pack/number_shapes.h"
#include "pack/typed_value.h"
#include "pack/units_written.h"
#include "text/unicode_text.h"
#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// The longest run of numbers read as one list; the rest of a longer run
// starts over as a run of its own.
constexpr size_t kMaxRunNumbers = 2000;
// A run shorter than this is single values, not a list.
constexpr size_t kMinRunNumbers = 3;
// How much better the words must speak for one input than for any other
// before several lists are placed by them.
constexpr float kListMargin = 1.25f;

constexpr const char* kPairsDoubt = "points written as pairs are read only by a documented form";
constexpr const char* kNotNumbersDoubt = "a list that is not a list of numbers";
constexpr const char* kWhichListDoubt = "which list is which is not clear from the words before them";

struct FoundList {
  size_t first = 0;  // index of its first token
  size_t last = 0;   // index of its last token
  JsonValue value;
  std::string unit;  // written after its last number ("0, 1, 2, 4 h") or before its first ("t (days) ="), or empty
  std::optional<CountUnit> count;  // a count unit after its last number ("8e5 cells/mL")
  // A run's entries as written, joined by ", ", for the one reading to
  // judge each ("0, 1.5, 3"); empty for a written list token.
  std::string text;
  // The tokens of a unit written apart from its entries, before the list or
  // after its last number, [from, to): read with it.
  size_t unit_from = 0, unit_to = 0;
};

// The list in the input's own unit: "0, 1, 2, 4 h" for times in minutes is
// [0, 60, 120, 240]; nullopt when the input does not take the unit. A run
// is handed to the one reading as written, so each entry is judged as the
// user wrote it; `how`, where given, gets what decided its reading.
std::optional<JsonValue> in_input_unit(const ProcInput& input, const JsonValue& value, std::string_view unit,
                                       const std::string& text, const ReadingContext& evidence,
                                       ValueRead* how = nullptr) {
  if (unit.empty() && (input.type != InputType::Vector || text.empty())) return value;
  const TypedReading typed = typed_value_read(input, text.empty() ? json_write(value) : text, unit, evidence);
  if (!typed.ok() || !typed.value->is_list) return std::nullopt;
  if (how != nullptr) *how = value_read_of(typed);
  // A written list that reads as its literal keeps its whole numbers whole.
  if (unit.empty() && ask_list_holds(value, typed.value->list)) return value;
  JsonArray numbers;
  numbers.reserve(typed.value->list.size());
  for (double x : typed.value->list) numbers.emplace_back(x);
  return JsonValue(std::move(numbers));
}

// The list counted in a count unit ("1e5, 2e5 and 4e5 cells/mL") as the
// input reads each number of it; nullopt when it does not count in it.
std::optional<JsonValue> in_count_unit(const ProcInput& input, const JsonValue& value, const CountUnit& count) {
  if (!ask_count_unit_fits(count, input.facts) || !value.is_array()) return std::nullopt;
  JsonArray numbers;
  for (const JsonValue& x : *value.as_array()) {
    const std::optional<double> read = x.finite_number();
    if (!read) return std::nullopt;
    const std::optional<double> counted = ask_count_unit_value(count, input.facts, *read);
    if (!counted) return std::nullopt;
    numbers.emplace_back(*counted);
  }
  return JsonValue(std::move(numbers));
}

// The found list in the input's own unit, or nullopt.
std::optional<JsonValue> list_in_input_unit(const ReadContext& cx, const ProcInput& input, const FoundList& list,
                                            ValueRead* how = nullptr) {
  return list.count ? in_count_unit(input, list.value, *list.count)
                    : in_input_unit(input, list.value, list.unit, list.text, cx.evidence, how);
}

// Whether the input takes the list: its depth, and every number inside the
// input's range ("counts >= 0").
bool list_fits(const ReadContext& cx, const FoundList& list, const ProcInput& input) {
  const std::optional<JsonValue> converted = list_in_input_unit(cx, input, list);
  if (!converted) return false;
  const JsonValue& value = *converted;
  const size_t depth = ask_list_depth(value);
  const bool shape = ask_is_vector_input_type(input.type_name) ? depth == 1
                     : ask_is_list_input_type(input.type_name)     ? depth == 2
                                                                   : false;
  if (!shape) return false;
  return ask_value_within_bounds(cx.model, input, input.facts, InputValue::wrap_json(value));
}

bool begins_with_paren(const QuestionToken& token) {
  return !token.text.empty() && token.text.front() == '(';
}

bool is_unread_number(const ReadContext& cx, size_t i) {
  return i < cx.tokens.size() && cx.tokens[i].kind == TokenKind::number && cx.state.consumed[i] == 0;
}

// A number that a run may hold: unread, and not the first part of a ratio
// or a fraction ("45, 50, 1:1 trypan blue" counts two squares, then says
// how the sample was diluted).
// `closing`: the number follows the "and" that closes the list, so a unit
// and a noun after it are the whole list's ("16 and 32 uM substrate").
bool is_run_member(const ReadContext& cx, size_t i, bool closing = false) {
  if (!is_unread_number(cx, i)) return false;
  const StatedNumber number = ask_read_stated_number(cx.tokens, i);
  if (number.ratio || number.numerator) return false;
  // "10x", "10X dilution": a fold, not a value of the list.
  if (i + 1 < cx.tokens.size() && !cx.tokens[i + 1].space_before &&
      value_words_is(cx.tokens[i + 1], WordClass::times_sign))
    return false;
  // A quantity with a unit and a noun of its own ("50, 2 uL sample in 18 uL
  // stain") is another value; "0, 10, 20, 40 min with ..." keeps its unit.
  // A verb after the unit closes the list instead ("100 and 200 uM gave
  // rates of ...", "32 uM gave v ...", "2.9 uM/min measured at ...").
  // A substance's name after it ("140 mM NaCl, 5 mM KCl") is no noun of
  // its own: the table of roles reads the number as inside that name.
  const bool in_name = i < cx.state.written.size() && cx.state.written[i] == SpanRole::in_name;
  if (!closing && !in_name && number.unit && !number.unit->unit.dim.is_none() && number.words_end < cx.tokens.size()) {
    const QuestionToken& next = cx.tokens[number.words_end];
    if (next.kind == TokenKind::word && !ask_is_stop_word(next.lower) && !ask_is_phrase_ending_word(next.lower) &&
        !ask_is_verb_after_value(next.lower))
      return false;
  }
  return true;
}

// The last number of three or more unread numbers glued by slashes from
// token i ("60/58/63/61"); i where none starts there.
size_t slash_run_end(const ReadContext& cx, size_t i) {
  const std::vector<QuestionToken>& t = cx.tokens;
  const auto slash_at = [&](size_t k) { return k < t.size() && t[k].text == "/" && !t[k].space_before; };
  if (!is_unread_number(cx, i) || (i > 0 && slash_at(i - 1))) return i;
  size_t k = i, numbers = 1;
  while (slash_at(k + 1) && is_unread_number(cx, k + 2) && !t[k + 2].space_before) {
    k += 2;
    ++numbers;
  }
  if (numbers < 3 || slash_at(k + 1)) return i;
  return k;
}

// The last token of the number starting at token i, whose digits may stand
// in groups of three apart at blanks ("1 800" is one number, as a box reads
// it); i itself where no group follows.
size_t grouped_end(const std::vector<QuestionToken>& tokens, size_t i) {
  const std::string& first = tokens[i].text;
  if (!is_ascii_digits(first) || first.size() > 3 || first[0] == '0') return i;
  size_t k = i;
  while (k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::number && tokens[k + 1].space_before &&
         tokens[k + 1].text.size() == 3 && is_ascii_digits(tokens[k + 1].text))
    ++k;
  return k;
}

// The last token of what is written as one piece from number token i:
// numbers glued by commas ("50,000", "29,5", "0,1,2,4"), which a box reads
// as it reads them typed.
size_t written_end(const std::vector<QuestionToken>& tokens, size_t i) {
  size_t k = grouped_end(tokens, i);
  while (k + 2 < tokens.size() && tokens[k + 1].text == "," && !tokens[k + 1].space_before &&
         tokens[k + 2].kind == TokenKind::number && !tokens[k + 2].space_before)
    k = grouped_end(tokens, k + 2);
  return k;
}

// How many number tokens the run's pieces hold.
size_t run_numbers(const std::vector<QuestionToken>& tokens, const std::vector<size_t>& run) {
  size_t count = 0;
  for (size_t i : run)
    for (size_t k = i; k <= written_end(tokens, i); ++k) count += tokens[k].kind == TokenKind::number ? 1 : 0;
  return count;
}

// A count multiplier written after the token at k, which a box reads as
// its number's: a letter glued to it ("2k", "5M") or a word ("2 million").
bool multiplier_after(const std::vector<QuestionToken>& tokens, size_t k) {
  if (k + 1 >= tokens.size() || tokens[k + 1].kind != TokenKind::word) return false;
  const QuestionToken& word = tokens[k + 1];
  if (value_words_multiplier(word.lower)) return true;
  // A letter apart ("4.9 k") is read with its number too, so that the box
  // sees it written once after a list; one that is a unit ("4 M", "37 K")
  // is the unit's.
  const bool letter = word.text.size() == 1 && !units_read_written(word.text);
  const std::optional<CountMultiplier> m = word.space_before && !letter ? std::nullopt : read_count_multiplier(word.text);
  return m && m->word.empty();
}

// The last token of the piece starting at number token i as a box reads
// it: its numbers, and a count multiplier after them.
size_t number_end(const std::vector<QuestionToken>& tokens, size_t i) {
  const size_t k = written_end(tokens, i);
  return multiplier_after(tokens, k) ? k + 1 : k;
}

// The unit written right after the number starting at token i (past its
// multiplier): its tokens after number_end, and its text; 0 and "" for none.
std::pair<size_t, std::string> unit_after_number(const std::vector<QuestionToken>& tokens, size_t i) {
  const size_t end = number_end(tokens, i);
  size_t count = 0;
  if (end != written_end(tokens, i)) {
    if (const std::optional<UnitReading> unit = ask_read_unit_text(tokens, end)) count = unit->count;
  } else {
    const StatedNumber number = ask_read_stated_number(tokens, end);
    if (!number.ratio && number.magnitude == 1.0) count = number.extent();
    // "38 cells, 41 cells": the noun each entry counts, before the comma or
    // the "and" that ends the entry; a run takes it only where every
    // number writes it alike.
    const size_t after = end + 2;
    if (count == 0 && ask_word_at(tokens, end + 1) && !ask_is_stop_word(tokens[end + 1].lower) &&
        after < tokens.size() && (tokens[after].text == "," || value_words_is(tokens[after], WordClass::conjunction)))
      count = 1;
  }
  if (count == 0) return {0, {}};
  return {count, ask_token_run_text(tokens, end + 1, end + 1 + count)};
}

// The numbers' first token indices of the run starting at number token j.
// Where its first number writes a unit ("38 cells, 41 cells, 44 cells"),
// every number of the run writes the same one.
std::vector<size_t> gather_run(const ReadContext& cx, size_t j) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const size_t n = tokens.size();
  std::vector<size_t> run{j};
  const auto [unit_tokens, unit] = unit_after_number(tokens, j);
  const auto entry_end = [&](size_t i) {
    const size_t end = number_end(tokens, i) + (unit.empty() ? 0 : unit_tokens);
    // "140 mM NaCl, 5 mM KCl": each entry's substance, named after its unit.
    const bool named = !unit.empty() && i < cx.state.written.size() && cx.state.written[i] == SpanRole::in_name;
    return named && ask_word_at(tokens, end + 1) ? end + 1 : end;
  };
  size_t k = entry_end(j);
  for (;;) {
    // Entries apart at commas, or at semicolons ("1,180; 2,390; 4,870").
    const bool comma = k + 1 < n && (tokens[k + 1].text == "," || tokens[k + 1].text == ";");
    size_t p = comma ? k + 2 : k + 1;
    const bool joined_by_and = value_words_at(tokens, p, WordClass::conjunction);
    if (joined_by_and) {
      ++p;
      // "2 and 3, 4": the "and" closes nothing here, it joins two clauses;
      // "48 and 50, a 1:1 dilution" closes the list at 50.
      if (p + 2 < n && tokens[p + 1].text == "," && tokens[p + 2].kind == TokenKind::number) break;
    }
    if (!comma && !joined_by_and) break;
    if (!is_run_member(cx, p, joined_by_and)) break;
    if (!unit.empty() && unit_after_number(tokens, p).second != unit) break;
    if (run.size() >= kMaxRunNumbers) break;
    run.push_back(p);
    k = entry_end(p);
    if (joined_by_and) break;
  }
  return run;
}

// The end of a unit written right after the written list at token j
// ("[0, 1, 2] h", "[10, 20] nucleotides per minute"): the words up to the
// clause's end, when they read as a unit; j + 1 when none stands there.
size_t unit_after_list(const std::vector<QuestionToken>& tokens, size_t j, std::span<const SpanRole> roles) {
  size_t end = j + 1;
  // A power's digits are the unit's ("h^1", "min^-1"), not a number after it.
  const auto power_digits = [&](size_t k) {
    return tokens[k - 1].text == "^" ||
           ((tokens[k - 1].text == "-" || tokens[k - 1].text == "+") && k >= 2 && tokens[k - 2].text == "^");
  };
  // A name after the list ("[...] rev. 4.1") is no unit of it.
  while (end < tokens.size() && !(end < roles.size() && span_role_no_value(roles[end])) && tokens[end].text != "," &&
         tokens[end].text != ";" && tokens[end].text != "." &&
         tokens[end].text != "?" && !value_words_is(tokens[end], WordClass::conjunction) &&
         (tokens[end].kind != TokenKind::number || power_digits(end)) &&
         tokens[end].kind != TokenKind::list && !(end + 1 < tokens.size() && tokens[end + 1].text == "="))
    ++end;
  if (end == j + 1) return end;
  const std::string text = ask_token_run_text(tokens, j + 1, end);
  // A multiplier after the bracket is every entry's ("[1, 2, 4] million").
  const std::optional<CountMultiplier> m = read_count_multiplier(text);
  const bool multiplier = m && (m->word.empty() || units_read_written(m->word));
  return units_read_written(text) || text == "%" || multiplier ? end : j + 1;
}

// The unit of a list header written "[min]", as a table's column writes
// it; empty for any other token.
std::string_view bracketed_unit(const QuestionToken& token) {
  if (token.kind != TokenKind::list || token.text.size() < 3 || token.text.front() != '[') return {};
  const std::string_view inside = trim_white_space(std::string_view(token.text).substr(1, token.text.size() - 2));
  const std::optional<WrittenUnit> unit = ask_parse_unit(inside);
  return unit && !unit->unit.dim.is_none() ? inside : std::string_view();
}

// Whether the word at k labels a column rather than counts in a unit of its
// own: a quantity's symbol or name ("t", "time", "N"), not a unit that a
// slash would make a compound unit of ("nt" of "nt/min").
bool header_label(const std::vector<QuestionToken>& tokens, size_t k) {
  if (tokens[k].kind != TokenKind::word || ask_is_stop_word(tokens[k].lower)) return false;
  if (k > 0 && tokens[k - 1].kind == TokenKind::number) return false;  // "20 nt/min" is a unit after its number
  if (k > 0 && tokens[k - 1].text == "/") return false;  // "G1/S/G2/M =": names in a row, no unit
  return tokens[k].text.size() == 1 || !ask_parse_unit(tokens[k].text);
}

// A unit written before a run, for all its numbers, as a column header
// writes it: "t (days) = 0, 1, 2", "time (h) 0, 2, 3", "times in seconds:
// 0, 30, 60", "at day 0, 1, 2 and 3", "t/min = 0, 20, 40", "time/h: ...",
// "t [min] = ...", "t, min: ...". Sets the list's unit and the tokens it
// spans; false when none stands there.
bool unit_before(const std::vector<QuestionToken>& tokens, FoundList& list) {
  size_t k = list.first;
  if (k > 0 && (tokens[k - 1].text == "=" || tokens[k - 1].text == ":")) --k;
  const auto unit_word = [&](size_t at) {
    if (tokens[at].kind != TokenKind::word || ask_is_stop_word(tokens[at].lower)) return false;
    const std::optional<WrittenUnit> unit = ask_parse_unit(tokens[at].text);
    return unit.has_value() && !unit->unit.dim.is_none();
  };
  if (k >= 3 && tokens[k - 1].text == ")" && tokens[k - 3].text == "(" && unit_word(k - 2)) {
    list.unit = tokens[k - 2].text;
    list.unit_from = k - 3;
    list.unit_to = k;
    return true;
  }
  if (k >= 1 && k < list.first) {
    if (const std::string_view unit = bracketed_unit(tokens[k - 1]); !unit.empty()) {
      list.unit = unit;
      list.unit_from = k - 1;
      list.unit_to = k;
      return true;
    }
  }
  if (k >= 3 && k < list.first && (tokens[k - 2].text == "/" || tokens[k - 2].text == ",") && unit_word(k - 1) &&
      header_label(tokens, k - 3)) {
    list.unit = tokens[k - 1].text;
    list.unit_from = k - 2;
    list.unit_to = k;
    return true;
  }
  if (k >= 2 && value_words_is(tokens[k - 2], WordClass::in_link) && unit_word(k - 1)) {
    list.unit = tokens[k - 1].text;
    list.unit_from = k - 2;
    list.unit_to = k;
    return true;
  }
  if (k == list.first && k >= 1 && ask_is_time_unit_word(tokens[k - 1].lower) && unit_word(k - 1)) {
    list.unit = tokens[k - 1].text;
    list.unit_from = k - 1;
    list.unit_to = k;
    return true;
  }
  return false;
}

// The run's entries as written, each to its token `ends` returns, joined
// by ", ", or by "; " where the question sets them apart with semicolons:
// the text a box reads for the run.
template <class End>
std::string run_text(const std::vector<QuestionToken>& tokens, const std::vector<size_t>& run, End ends) {
  bool semicolons = false;
  for (size_t k = 0; k + 1 < run.size(); ++k) {
    const size_t after = ends(run[k]) + 1;
    semicolons = semicolons || (after < tokens.size() && tokens[after].text == ";");
  }
  std::string text;
  for (size_t i : run) text += (text.empty() ? "" : semicolons ? "; " : ", ") + ask_token_run_text(tokens, i, ends(i) + 1);
  return text;
}

JsonValue run_value(const std::vector<QuestionToken>& tokens, const std::vector<size_t>& run) {
  JsonArray numbers;
  numbers.reserve(run.size());
  // JsonValue(double) writes the shortest text that reads back as the same
  // double, and null for a number that is not finite.
  for (size_t i : run) {
    const size_t end = written_end(tokens, i);
    double factor = 1.0;
    if (number_end(tokens, i) != end) {
      const QuestionToken& word = tokens[end + 1];
      const std::optional<CountMultiplier> m = read_count_multiplier(word.text);
      factor = value_words_multiplier(word.lower).value_or(m ? m->factor : 1.0);
    }
    // A piece that is one number ("1 800", "50,000", "29,5"), else each
    // number of it ("0,1,2,4").
    const std::string piece = ask_token_run_text(tokens, i, end + 1);
    const std::optional<TypedNumber> one = read_typed_number(piece);
    if (one && one->rest.empty() && !one->per_cent) {
      numbers.emplace_back(one->value * factor);
      continue;
    }
    for (size_t k = i; k <= end; ++k)
      if (tokens[k].kind == TokenKind::number) numbers.emplace_back(tokens[k].value * factor);
  }
  return JsonValue(std::move(numbers));
}

std::vector<FoundList> find_lists(ReadContext& cx, bool takes_lists) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  std::vector<uint8_t>& consumed = cx.state.consumed;
  size_t paren_lists = 0;
  for (const QuestionToken& t : tokens) {
    if (t.kind == TokenKind::list && begins_with_paren(t)) ++paren_lists;
  }

  std::vector<FoundList> found;
  size_t j = 0;
  while (j < tokens.size()) {
    const QuestionToken& token = tokens[j];
    if (consumed[j] != 0) {
      ++j;
      continue;
    }
    if (token.kind == TokenKind::list && !bracketed_unit(token).empty() && j + 1 < tokens.size() &&
        (tokens[j + 1].text == "=" || tokens[j + 1].text == ":")) {
      ++j;  // "t [min] = 0, 20, 40": the column's unit, read with the list after it
      continue;
    }
    if (token.kind == TokenKind::list) {
      if (begins_with_paren(token) && paren_lists >= 2) cx.reading.doubts.push_back(kPairsDoubt);
      FoundList list;
      list.first = list.last = j;
      list.text = token.text;
      const size_t unit_end = unit_after_list(tokens, j, cx.state.roles);
      // "[0, 1, 2, 4] h": the unit after a written list is its own.
      if (unit_end > j + 1) list.unit = ask_token_run_text(tokens, j + 1, unit_end);
      std::optional<JsonValue> value = ask_parse_value_literal(token.text);
      bool two_ways = false;
      if (!value) {
        // What no literal reads ("[40, 55, 2k]", "[1,5; 2,5]") a list box
        // may: the list as the first list input reads it.
        for (const ProcInput& input : cx.procedure.inputs) {
          if (input.type != InputType::Vector) continue;
          const TypedReading typed = typed_value_read(input, token.text, list.unit, cx.evidence);
          if (typed.ok()) {
            value = JsonValue(JsonArray(typed.value->list.begin(), typed.value->list.end()));
            break;
          }
          two_ways = two_ways || typed.refusal == TypedRefusal::list_two_readings ||
                     typed.refusal == TypedRefusal::thousands_point || typed.refusal == TypedRefusal::thousands_comma;
        }
      }
      consumed[j] = 1;
      ++j;
      if (!value) {
        // A list of numbers that reads two ways is left unread, named whole.
        if (two_ways) ++cx.reading.unread;
        else cx.reading.doubts.push_back(kNotNumbersDoubt);
        continue;
      }
      list.value = std::move(*value);
      if (unit_end > list.first + 1) {
        list.last = unit_end - 1;
        for (size_t k = list.first + 1; k < unit_end; ++k) consumed[k] = 1;
      } else if (unit_before(tokens, list)) {
        for (size_t k = list.unit_from; k < list.unit_to; ++k) consumed[k] = 1;
      }
      found.push_back(std::move(list));
      continue;
    }
    // "60/58/63/61": three numbers or more glued by slashes are a list, as
    // a box reads them; two ("1/50") are a fraction.
    if (const size_t end = takes_lists ? slash_run_end(cx, j) : j; end != j) {
      FoundList list;
      list.first = j;
      list.last = end;
      list.text = ask_token_run_text(tokens, j, end + 1);
      JsonArray numbers;
      for (size_t k = j; k <= end; k += 2) numbers.emplace_back(tokens[k].value);
      list.value = JsonValue(std::move(numbers));
      if (const std::optional<UnitReading> unit = ask_read_stated_number(tokens, end).unit) {
        list.unit = unit->text;
        list.unit_from = end + 1;
        list.unit_to = std::min(tokens.size(), end + 1 + unit->count);
        list.last = list.unit_to - 1;
      }
      for (size_t k = j; k <= list.last; ++k) consumed[k] = 1;
      j = list.last + 1;
      found.push_back(std::move(list));
      continue;
    }
    if (token.kind == TokenKind::number && takes_lists && is_run_member(cx, j)) {
      const std::vector<size_t> run = gather_run(cx, j);
      if (run_numbers(tokens, run) >= kMinRunNumbers) {
        FoundList list;
        list.first = j;
        list.value = run_value(tokens, run);
        // A unit each number writes alike is read with each, as a box reads it.
        if (const auto [unit_tokens, unit] = unit_after_number(tokens, j); !unit.empty()) {
          const auto ends = [&](size_t i) { return number_end(tokens, i) + unit_tokens; };
          // A count unit ("cells/mL") is read as the question reads counts.
          if (number_end(tokens, j) == written_end(tokens, j)) {
            list.count = ask_read_stated_number(tokens, written_end(tokens, j)).count;
          }
          list.text = run_text(tokens, run, ends);
          list.last = ends(run.back());
          for (size_t i : run)
            for (size_t k = i; k <= ends(i); ++k) consumed[k] = 1;
          j = list.last + 1;
          found.push_back(std::move(list));
          continue;
        }
        list.text = run_text(tokens, run, [&](size_t i) { return number_end(tokens, i); });
        const size_t last_token = number_end(tokens, run.back());
        list.last = last_token;
        StatedNumber last;
        if (last_token != written_end(tokens, run.back())) {
          // "2k cells": the unit after the multiplier.
          if (std::optional<UnitReading> unit = ask_read_unit_text(tokens, last_token)) last.unit = std::move(unit);
        } else {
          last = ask_read_stated_number(tokens, last_token);
        }
        if (last.count) {
          for (size_t k = last_token + 1; k <= last_token + last.count->count && k < tokens.size(); ++k)
            consumed[k] = 1;
          list.count = last.count;
        } else if (last.unit) {
          list.unit = last.unit->text;
          // "0, 30, 60 min": the unit is the list's, read with it, and
          // said with it where the reading is told.
          list.unit_from = last_token + 1;
          list.unit_to = std::min(tokens.size(), last_token + 1 + last.unit->count);
          for (size_t k = list.unit_from; k < list.unit_to; ++k) consumed[k] = 1;
        } else if (unit_before(tokens, list)) {
          for (size_t k = list.unit_from; k < list.unit_to; ++k) consumed[k] = 1;
        }
        for (size_t i : run)
          for (size_t k = i; k <= number_end(tokens, i); ++k) consumed[k] = 1;
        j = last_token + 1;
        found.push_back(std::move(list));
        continue;
      }
    }
    ++j;
  }
  return found;
}

void place(ReadContext& cx, const ProcInput& input, FoundList& list) {
  ValueRead how;
  std::optional<JsonValue> converted = list_in_input_unit(cx, input, list, &how);
  if (!converted) return;
  cx.state.placed.insert_or_assign(input.symbol, InputValue::wrap_json(std::move(*converted)));
  reading_state_mark_placed(cx.state, list.first, list.last + 1);
  if (list.unit_to > list.unit_from) reading_state_mark_placed(cx.state, list.unit_from, list.unit_to);
  const bool unit_apart = list.unit_to > list.unit_from;
  reading_state_note_read(cx.state, cx.tokens, input.symbol, unit_apart ? std::min(list.first, list.unit_from) : list.first,
                          unit_apart ? std::max(list.last + 1, list.unit_to) : list.last + 1, std::move(how));
}

// The words that name a list: the nearest naming words before its first
// number, not reaching back into the unit of the value before it, and
// those right after its last number and unit ("1e8, 1e7 and 1e6 copies").
std::vector<ContextWord> list_context_words(const std::vector<QuestionToken>& tokens, const FoundList& list,
                                            const NamingWords& naming, std::span<const uint8_t> stops) {
  size_t floor = list.first;
  while (floor > 0 && tokens[floor - 1].kind != TokenKind::number && tokens[floor - 1].kind != TokenKind::list)
    --floor;
  if (floor > 0 && tokens[floor - 1].kind == TokenKind::number)
    floor = std::min(ask_number_words_end(tokens, floor - 1), list.first);
  const size_t end =
      tokens[list.last].kind == TokenKind::number ? ask_number_words_end(tokens, list.last) : list.last + 1;
  // An article or a verb right after the list opens another phrase ("4 mM
  // | the initial rates were ...", "8e5 cells/mL | were measured at ...").
  if (end < tokens.size() && tokens[end].kind == TokenKind::word &&
      (value_words_is(tokens[end], WordClass::article) || ask_is_verb_after_value(tokens[end].lower) ||
       value_words_is(tokens[end], WordClass::past_be))) {
    std::vector<uint8_t> ended(stops.begin(), stops.end());
    ended.resize(tokens.size(), 0);
    ended[end] = 1;
    return ask_stated_context_words(tokens, list.first, end, floor, naming, ended);
  }
  return ask_stated_context_words(tokens, list.first, end, floor, naming, stops);
}

bool names_symbol(const std::vector<ContextWord>& context, const ProcInput& input) {
  const std::string name = ask_normalize_word(text_lower(input.symbol));
  return std::any_of(context.begin(), context.end(), [&](const ContextWord& w) { return w.text == name; });
}

// Places every list by the words before it, or none. True when all went.
bool place_by_words(ReadContext& cx, std::vector<FoundList>& found,
                    const std::vector<const ProcInput*>& inputs) {
  std::vector<WordSet> input_words;
  input_words.reserve(inputs.size());
  for (const ProcInput* in : inputs) input_words.push_back(input_word_set(in->meaning, in->symbol));

  NamingWords scratch;
  const NamingWords& naming = ask_procedure_naming(cx.model, cx.rm, cx.procedure, scratch);

  std::vector<std::vector<float>> scores(found.size(), std::vector<float>(inputs.size(), 0.0f));
  std::vector<std::vector<ContextWord>> contexts(found.size());
  bool any_word_spoke = false;
  for (size_t r = 0; r < found.size(); ++r) {
    if (!found[r].value.is_array()) continue;
    contexts[r] = list_context_words(cx.tokens, found[r], naming, cx.state.list_name);
    const std::vector<ContextWord>& context = contexts[r];
    for (size_t c = 0; c < inputs.size(); ++c) {
      if (!list_fits(cx, found[r], *inputs[c])) continue;
      scores[r][c] = phrase_match_score(context, input_words[c], cx.rm.idf);
      if (scores[r][c] > 0.0f) any_word_spoke = true;
    }
  }

  // A list whose words name one input by its symbol ("Ct values of ...")
  // is that input's, when no other list names it: a word of the inputs'
  // descriptions that both lists share ("standards") does not undo it.
  std::vector<std::pair<size_t, size_t>> pairs;
  std::vector<size_t> rows, cols;
  {
    std::vector<std::vector<size_t>> named(found.size());
    for (size_t r = 0; r < found.size(); ++r)
      for (size_t c = 0; c < inputs.size(); ++c)
        if (scores[r][c] > 0.0f && names_symbol(contexts[r], *inputs[c])) named[r].push_back(c);
    std::vector<bool> row_taken(found.size(), false), col_taken(inputs.size(), false);
    for (size_t r = 0; r < found.size(); ++r) {
      if (named[r].size() != 1) continue;
      const size_t c = named[r][0];
      bool shared = false;
      for (size_t o = 0; o < found.size(); ++o)
        shared = shared || (o != r && std::find(named[o].begin(), named[o].end(), c) != named[o].end());
      if (shared || col_taken[c]) continue;
      pairs.emplace_back(r, c);
      row_taken[r] = col_taken[c] = true;
    }
    for (size_t r = 0; r < found.size(); ++r)
      if (!row_taken[r]) rows.push_back(r);
    for (size_t c = 0; c < inputs.size(); ++c)
      if (!col_taken[c]) cols.push_back(c);
  }
  // The lists no word speaks for wait until the others are placed: each
  // then goes to the one input left that takes it ("Cell counts of ... were
  // measured at 0, 3, 6 and 9 h").
  std::vector<size_t> silent;
  {
    std::vector<size_t> spoken;
    for (size_t r : rows) {
      const bool any = std::any_of(cols.begin(), cols.end(), [&](size_t c) { return scores[r][c] > 0.0f; });
      (any ? spoken : silent).push_back(r);
    }
    rows = std::move(spoken);
  }
  std::vector<std::vector<float>> rest(rows.size(), std::vector<float>(cols.size(), 0.0f));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < cols.size(); ++c) rest[r][c] = scores[rows[r]][cols[c]];
  const Placement placement = match_values_to_slots(rest, kListMargin);
  if (placement.unplaced_rows.empty() && placement.pairs.size() == rows.size()) {
    for (const auto& [row, column] : placement.pairs) pairs.emplace_back(rows[row], cols[column]);
    // Each silent list that only one input left takes goes there, until
    // none is placed in a round ("0, 1, 2, 3 h" only the times take).
    for (bool placed_one = true; placed_one && !silent.empty();) {
      placed_one = false;
      for (size_t k = 0; k < silent.size(); ++k) {
        const size_t r = silent[k];
        std::optional<size_t> only;
        size_t takers = 0;
        for (size_t c = 0; c < inputs.size(); ++c) {
          const bool taken = std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.second == c; });
          if (taken || !list_fits(cx, found[r], *inputs[c])) continue;
          ++takers;
          only = c;
        }
        if (takers != 1) continue;
        pairs.emplace_back(r, *only);
        silent.erase(silent.begin() + static_cast<std::ptrdiff_t>(k));
        placed_one = true;
        break;
      }
    }
    if (silent.empty()) {
      for (const auto& [row, column] : pairs)
        place(cx, *inputs[column], found[row]);
      return true;
    }
  }
  if (any_word_spoke) cx.reading.doubts.push_back(kWhichListDoubt);
  return false;
}

// Whether another input still without a value would take the list as well
// as inputs[taker]: the times and the levels of a decay fit.
bool another_taker(const ReadContext& cx, const FoundList& list, const std::vector<const ProcInput*>& inputs,
                   size_t taker) {
  for (size_t j = 0; j < inputs.size(); ++j) {
    if (j != taker && !cx.state.placed.contains(inputs[j]->symbol) &&
        list_fits(cx, list, *inputs[j]))
      return true;
  }
  return false;
}

// The input whose symbol stands right before the list, past at most "=",
// ":", "of", "are" or "were", when no joiner stands before the symbol.
std::optional<size_t> symbol_right_before(const ReadContext& cx, const FoundList& list,
                                          const std::vector<const ProcInput*>& inputs) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  size_t k = list.first;
  if (k > 0 && value_words_is(tokens[k - 1], WordClass::list_link)) --k;
  if (k == 0 || tokens[k - 1].kind != TokenKind::word) return std::nullopt;
  if (k >= 2) {
    const QuestionToken& before = tokens[k - 2];
    if (before.text == "," || before.text == "/" || value_words_is(before, WordClass::list_joiner)) return std::nullopt;
  }
  const std::string word = ask_normalize_word(tokens[k - 1].lower);
  for (size_t j = 0; j < inputs.size(); ++j)
    if (word == ask_normalize_word(text_lower(inputs[j]->symbol))) return j;
  return std::nullopt;
}

// Each list in turn to the first input from the cursor that takes it; a
// required input that does not take it holds the cursor, so a later list
// cannot jump over an input the question left without its data. A list
// that two inputs would take alike, with no word to tell which, goes to
// neither: the first of them would be a guess.
void place_in_order(ReadContext& cx, std::vector<FoundList>& found,
                    const std::vector<const ProcInput*>& inputs) {
  size_t cursor = 0;
  for (FoundList& list : found) {
    // A list written right after one input's symbol that it does not fit
    // goes to no other ("levels 1, 0.6, -0.35" are no times because no level
    // is negative). A symbol joined to another ("t and N of [..] and [..]")
    // names neither list alone.
    if (const std::optional<size_t> named = symbol_right_before(cx, list, inputs);
        named && !list_fits(cx, list, *inputs[*named])) {
      ++cx.reading.unread;
      continue;
    }
    size_t i = cursor;
    for (;;) {
      if (i >= inputs.size()) {
        ++cx.reading.unread;
        cursor = inputs.size();
        break;
      }
      if (list_fits(cx, list, *inputs[i]) && another_taker(cx, list, inputs, i)) {
        ++cx.reading.unread;
        break;
      }
      if (list_fits(cx, list, *inputs[i])) {
        place(cx, *inputs[i], list);
        cursor = i + 1;
        break;
      }
      if (inputs[i]->required) {
        ++cx.reading.unread;
        cursor = i;
        break;
      }
      ++i;
    }
  }
}

}  // namespace

void read_value_lists(ReadContext& cx) {
  const std::vector<ProcInput>& all_inputs = cx.procedure.inputs;
  bool takes_lists = false;
  for (const ProcInput& in : all_inputs) takes_lists = takes_lists || ask_is_list_input_type(in.type_name);

  std::vector<FoundList> found = find_lists(cx, takes_lists);
  if (found.empty()) return;

  std::vector<const ProcInput*> inputs;
  for (const ProcInput& in : all_inputs) {
    if (ask_is_list_input_type(in.type_name) && !cx.state.placed.contains(in.symbol)) inputs.push_back(&in);
  }

  if (found.size() >= 2 && !inputs.empty() && place_by_words(cx, found, inputs)) return;
  place_in_order(cx, found, inputs);
}

}  // namespace qd
