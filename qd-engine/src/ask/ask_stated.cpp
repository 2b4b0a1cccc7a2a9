// The value steps of a reading. Units decide first which inputs a number may
// go to (a dimensioned input takes only a number with a unit of exactly its
// dimensions, a plain input only a pure number, a length in bp or aa only an
// input counted in them); a name written right next to the number then
// takes it ("Kd 8 nM"), the nearest words of its own clause choose among the
// rest, and a number that could as well go elsewhere is left unread rather
// than guessed.
#include "ask/ask_stated.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ask/ask_checks.h"
#include "ask/ask_clauses.h"
#include "ask/ask_naming.h"
#include "ask/ask_offers.h"
#include "ask/ask_roles.h"
#include "ask/ask_place.h"
#include "ask/ask_stated_number.h"
#include "ask/ask_values.h"
#include "pack/typed_value.h"
#include "pack/value_words.h"
#include "pack/units_written.h"
#include "text/unicode_text.h"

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

bool token_is_text(const QuestionToken& token, std::string_view text) { return token.text == text; }

// The index of the ")" that closes the "(" at `open`, or the end.
size_t closing_parenthesis(const std::vector<QuestionToken>& tokens, size_t open) {
  int depth = 0;
  for (size_t k = open; k < tokens.size(); ++k) {
    if (tokens[k].text == "(") ++depth;
    if (tokens[k].text == ")" && --depth == 0) return k;
  }
  return tokens.size();
}

// The end of an assignment's value that starts at token v: a ";", "?",
// "!" or ")", a comma or full stop before a blank or at the end, "and", a
// list, or a parenthesis after a blank that holds no unit ("A230 = 0.38
// (A320 background 0.02)" is a remark, "5 (umol/L)/min" a unit).
// Whether a phrase of names starts at token k: a name (its role or the
// words beside it say so) or a number inside a name ("with 0.1% SDS",
// "in HEPES pH 7.4"), or at most three words before one ("run on 5 June",
// "see Fig. 2"). A value written before it ends there.
bool name_follows(const std::vector<QuestionToken>& tokens, size_t k, const ReadingState& state) {
  const std::span<const SpanRole> said = state.roles;
  const auto starts_name = [&](size_t m) {
    return span_role_no_value(said[m]) || (m < state.written.size() && state.written[m] == SpanRole::in_name &&
                                           state.written[m - 1] != SpanRole::in_name);
  };
  size_t m = k;
  // A unit is the value's own, no word of the phrase after it.
  while (m < tokens.size() && m < k + 3 && m < said.size() && !starts_name(m) &&
         tokens[m].kind == TokenKind::word && !ask_parse_unit(tokens[m].text))
    ++m;
  return m < said.size() && starts_name(m);
}

size_t assignment_end(const std::vector<QuestionToken>& tokens, size_t v, const ReadingState& state) {
  const std::span<const SpanRole> said = state.roles;
  size_t k = v + 1;
  int depth = 0;  // within a unit's parentheses: "(umol/L)/min"
  for (; k < tokens.size(); ++k) {
    const QuestionToken& t = tokens[k];
    // "t = 2 h 15 min Vial 4", "... Run on 5 June": a name after the value,
    // or small words and a verb of the measurement before one, end it, full
    // stop or not.
    if (name_follows(tokens, k, state)) break;
    if (t.kind == TokenKind::list || (t.kind == TokenKind::word && value_words_is(t, WordClass::conjunction))) break;
    if (t.text == "(" && depth == 0 && t.space_before) {
      const size_t close = closing_parenthesis(tokens, k);
      if (close >= tokens.size() || close == k + 1 ||
          !units_read_written(ask_token_run_text(tokens, k + 1, close)))
        break;
    }
    if (t.text == "(") ++depth;
    if (t.text == ")" && --depth < 0) break;
    if (t.text == ";" || t.text == "?" || t.text == "!") break;
    if ((t.text == "," || t.text == ".") && (k + 1 >= tokens.size() || tokens[k + 1].space_before)) {
      // "7. 21": a point and a blank inside the digits end no clause; the
      // run is read whole (and refused) rather than cut to "7".
      const bool inside_digits = t.text == "." && !t.space_before && tokens[k - 1].kind == TokenKind::number &&
                                 is_ascii_digits(tokens[k - 1].text) && k + 1 < tokens.size() &&
                                 tokens[k + 1].kind == TokenKind::number &&
                                 !(k + 1 < said.size() && span_role_no_value(said[k + 1]));
      if (!inside_digits) break;
    }
  }
  return k;
}

// What a reading notes of an assignment whose value the one reading of a
// typed value refused, by why it was refused.
std::optional<std::string> assignment_doubt(const ReadContext& cx, const ProcInput& input, TypedRefusal refusal) {
  const bool dimensioned = ask_kind_dimension(cx.model, input).has_value();
  switch (refusal) {
    case TypedRefusal::unit_missing:
    case TypedRefusal::unit_other_kind:
    case TypedRefusal::unit_unknown:
    case TypedRefusal::per_cent_not_taken:
      return fill(dimensioned ? "{} needs a unit of its kind" : "{} is a pure number, but a unit is written after it",
                  input.symbol);
    case TypedRefusal::not_whole:
      return fill("{} takes a whole number", input.symbol);
    case TypedRefusal::thousands_point:
      return fill("{} is written with a point or comma that may be read two ways", input.symbol);
    case TypedRefusal::range_written:
      return fill("{} is given as a range, not one value", input.symbol);
    default:
      return std::nullopt;
  }
}

// What an assignment's value token gives the input, or nullopt with or
// without a doubt added.
std::optional<InputValue> assigned_value(ReadContext& cx, const ProcInput& input, size_t v, ValueRead& how) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const QuestionToken& token = tokens[v];
  const std::string& type = input.type_name;
  switch (token.kind) {
    case TokenKind::number: {
      if (!ask_is_number_input_type(type)) return std::nullopt;
      // What is written up to the end of the assignment ("X0 = 1,5 g/L",
      // "RCF = 13.000 x g", "t = 20 minutes") is read as the form reads the
      // same text in its boxes. Where it reads no value, the assignment
      // places none, unless words of the sentence go on after the value
      // ("rate = 40 nt/s for a 20 kb gene"), which the steps below read.
      // A count in a "per" unit no reader reads ("3000 cells/well", "5
      // million copies/uL") is no bare count: unread, not placed.
      if (const size_t per_end = ask_unread_per_unit_end(tokens, ask_stated_number_at(cx.state, tokens, v));
          per_end > v) {
        for (size_t k = v; k < per_end; ++k) cx.state.consumed[k] = 1;
        cx.reading.unread += 1;
        return std::nullopt;
      }
      size_t end = assignment_end(tokens, v, cx.state);
      // A ratio is its three tokens; the words after it are the
      // sentence's ("dilution = 1:40 in a 5 mm cuvette").
      // A word after it ("Tc = 1:10 h", "1:10 nt") is read with it.
      if (ask_stated_number_at(cx.state, tokens, v).ratio && end > v + 3 && tokens[v + 3].kind == TokenKind::word &&
          (ask_is_stop_word(tokens[v + 3].lower) || ask_is_phrase_ending_word(tokens[v + 3].lower)))
        end = v + 3;
      // "ratio = 1:5" for a ratio whose description names its order: read
      // in the order the question names, else in its own; offered both ways
      // where the question names both. A unit after it ("1:10 kg") is read
      // with it, as its box reads it.
      if (const StatedNumber& whole = ask_stated_number_at(cx.state, tokens, v);
          whole.ratio && !input.facts.ratio_first.empty() &&
          (end == v + 3 || !units_read_written(ask_token_run_text(tokens, v + 3, end)))) {
        // Its entries as the writing reads them: "2,250:1" by a writer of
        // decimal commas is 2.25 to 1, and the answer says so.
        ValueRead entries;
        const std::optional<double> a = ask_number_in_writing(tokens[v], cx.evidence, &entries);
        const std::optional<double> b = ask_number_in_writing(tokens[v + 2], cx.evidence, &entries);
        for (size_t k = v; k < v + 3; ++k) cx.state.consumed[k] = 1;
        if (const std::optional<double> ordered = a && b ? ask_ordered_ratio(tokens, input.facts, *a, *b) : std::nullopt;
            ordered && input_facts_admit(input.facts, *ordered)) {
          how = std::move(entries);
          return InputValue::from_float(*ordered);
        }
        std::vector<Suggestion> offers = ask_offer_ratio_orders(tokens, whole, input, cx.evidence);
        if (offers.empty()) ++cx.reading.unread;
        for (Suggestion& offer : offers) cx.reading.suggestions.push_back(std::move(offer));
        for (size_t k = v; k < v + 3 && !offers.empty(); ++k) cx.state.offered_from[k] = 1;
        return std::nullopt;
      }
      const TypedReading typed = typed_value_read(input, ask_token_run_text(tokens, v, end), "", cx.evidence);
      if (typed.ok()) {
        if (!input_facts_admit(input.facts, typed.value->value)) {
          // Read, but outside the input's range: no number of it is a value
          // for a later step ("Ct = 1.234.567" is no Ct of 1.234).
          if (end > v + 1 || typed_number_two_readings(token.text)) {
            for (size_t k = v; k < end; ++k) cx.state.consumed[k] = 1;
            cx.reading.unread += 1;
          }
          return std::nullopt;
        }
        for (size_t k = v + 1; k < end; ++k) cx.state.consumed[k] = 1;
        how = value_read_of(typed);
        if (typed.value->unit_text.empty()) return InputValue::from_float(typed.value->value);
        return typed.value->engine_value();
      }
      size_t words_after = 0;
      for (size_t k = v + 1; k < end; ++k) words_after += tokens[k].kind == TokenKind::word ? 1 : 0;
      {
        // A unit of several words or symbols ("mOsm/L", "% w/v") is one unit,
        // not words of the sentence going on.
        size_t from = v + 1;
        if (from < end && tokens[from].text == "%") ++from;
        if (from < end && units_read_written(ask_token_run_text(tokens, from, end)))
          words_after = std::min<size_t>(words_after, 1);
      }
      // "Y = 1 in 50 kg": a ratio in words whose box reads none is no
      // sentence going on after a value of 1.
      const bool one_in =
          v + 2 < end && value_words_is(tokens[v + 1], WordClass::in_link) && tokens[v + 2].kind == TokenKind::number;
      if (typed.refusal != TypedRefusal::unit_unknown || words_after <= 1 || one_in) {
        if (const std::optional<std::string> doubt = assignment_doubt(cx, input, typed.refusal))
          cx.reading.doubts.push_back(*doubt);
        // "Y = 1 5", "c = 5-10 nM", "RCF = 13.000", "n = 3 kg": no number
        // of it is a value of its own for a later step. A quantity with no
        // unit ("T = 300") is left to them.
        if (typed.refusal != TypedRefusal::unit_missing) {
          for (size_t k = v; k < end; ++k) cx.state.consumed[k] = 1;
          cx.reading.unread += 1;
        }
        return std::nullopt;
      }
      // "f = 2:1", "dilution = 1/50": a ratio or a fraction, which the
      // stated numbers' step reads as the input reads such forms; so is a
      // count that is not its bare number ("n = 3 kb", "rate = 2.4
      // kb/min"), which that step places in the input's own unit.
      if (const StatedNumber& whole = ask_stated_number_at(cx.state, tokens, v);
          whole.ratio || whole.numerator || (whole.count && (whole.count->count_scale != 1.0 || !whole.count->unit.dim.is_none())))
        return std::nullopt;
      // "dilution = 1 in 50 mL": a dilution in words its box does not
      // read is no factor of 1.
      if (input.facts.dilution_factor && v + 2 < tokens.size() && value_words_is(tokens[v + 1], WordClass::in_link) &&
          tokens[v + 2].kind == TokenKind::number)
        return std::nullopt;
      const std::optional<UnitReading> unit = ask_unit_text_at(cx.state, tokens, v);
      const InputFacts& bounds = input.facts;
      if (const std::optional<Dimension> dim = ask_kind_dimension(cx.model, input)) {
        if (!unit || unit->unit.dim != *dim) {
          cx.reading.doubts.push_back(fill("{} needs a unit of its kind", input.symbol));
          return std::nullopt;
        }
        const TypedReading typed = typed_value_read(input, token.text, unit->text, cx.evidence);
        // Not as written, or outside the input's range: left for the later
        // steps to read, or unread.
        if (!typed.ok() || !input_facts_admit(bounds, typed.value->value)) return std::nullopt;
        for (size_t k = v + 1; k <= v + unit->count && k < tokens.size(); ++k) cx.state.consumed[k] = 1;
        how = value_read_of(typed);
        return typed.value->engine_value();
      }
      const StatedNumber stated = ask_stated_number_at(cx.state, tokens, v);
      if ((unit && !unit->unit.dim.is_none()) || stated.count) {
        // A plain number in the unit its input states ("rate = 2400 nt/min"
        // for nucleotides per second) is read into that unit.
        const TypedReading typed = typed_value_read(input, ask_stated_text(tokens, stated), "", cx.evidence);
        if (!typed.ok()) {
          cx.reading.doubts.push_back(fill("{} is a pure number, but a unit is written after it", input.symbol));
          return std::nullopt;
        }
        if (!input_facts_admit(bounds, typed.value->value)) return std::nullopt;
        for (size_t k = v + 1; k < stated.words_end && k < tokens.size(); ++k) cx.state.consumed[k] = 1;
        how = value_read_of(typed);
        return InputValue::from_float(typed.value->value);
      }
      const bool percent = v + 1 < tokens.size() && token_is_text(tokens[v + 1], "%");
      double value = percent ? token.value / 100.0 : token.value;
      if (typed_number_two_readings(token.text)) {
        // "RCF = 13.000" may be 13 or 13000: the input's range and example tell.
        const TypedReading typed = typed_value_read(input, token.text + (percent ? "%" : ""), "", cx.evidence);
        if (!typed.ok()) return std::nullopt;
        value = typed.value->value;
        how = value_read_of(typed);
      }
      if (!input_facts_admit(bounds, value)) return std::nullopt;
      if (percent) cx.state.consumed[v + 1] = 1;
      return InputValue::from_float(value);
    }
    case TokenKind::list: {
      if (ask_is_number_input_type(type)) return std::nullopt;
      if (input.type == InputType::Vector) {
        // A list of numbers is read as its box reads it, with the unit written
        // after it: "[1 042, 38]" is two counts, "[0, 1, 2] h" three times in
        // hours, "[1,250, 2,500]" reads two ways and is left unread.
        size_t end = v + 1;
        while (end < tokens.size() && !token_is_text(tokens[end], ",") && !token_is_text(tokens[end], ";") &&
               !token_is_text(tokens[end], ".") && !token_is_text(tokens[end], "?") &&
               !value_words_is(tokens[end], WordClass::conjunction) &&
               tokens[end].kind != TokenKind::number && tokens[end].kind != TokenKind::list &&
               !(end + 1 < tokens.size() && token_is_text(tokens[end + 1], "=")))
          ++end;
        const std::string unit = end > v + 1 ? ask_token_run_text(tokens, v + 1, end) : std::string();
        const TypedReading typed = typed_value_read(input, token.text, unit, cx.evidence);
        if (!typed.ok()) return std::nullopt;
        for (size_t k = v + 1; k < end; ++k) cx.state.consumed[k] = 1;
        how = value_read_of(typed);
        // Where the literal reads the same numbers, it keeps its whole numbers whole.
        if (std::optional<JsonValue> literal = ask_parse_value_literal(token.text);
            unit.empty() && literal && ask_list_holds(*literal, typed.value->list)) {
          return InputValue::wrap_json(std::move(*literal));
        }
        return typed.value->engine_value();
      }
      std::optional<JsonValue> list = ask_parse_value_literal(token.text);
      if (!list) return std::nullopt;
      return InputValue::wrap_json(std::move(*list));
    }
    case TokenKind::word: {
      if (!ask_is_choice_input_type(type) && !ask_is_text_input_type(type)) return std::nullopt;
      // A phrase of names after it ("seq = ACGT pET3.2") is no part of it.
      const bool ends = v + 1 >= tokens.size() || value_words_is(tokens[v + 1], WordClass::conjunction) ||
                        token_is_text(tokens[v + 1], "!") ||
                        token_is_text(tokens[v + 1], ",") || token_is_text(tokens[v + 1], ".") ||
                        token_is_text(tokens[v + 1], ";") || token_is_text(tokens[v + 1], "?") ||
                        (token_is_text(tokens[v + 1], "(") && tokens[v + 1].space_before) ||
                        name_follows(tokens, v + 1, cx.state);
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
  for (const ProcInput& in : procedure.inputs) {
    if (ask_symbol_written_as(lower, in)) return &in;
  }
  return nullptr;
}

bool pair_allowed(const ReadContext& cx, const StatedNumber& number, const NumberSlot& slot) {
  // A reagent's concentration before its name ("C1V1 with 10 mM MgCl2: C1 =
  // 7,500 mM") is the name's where the question gives the input its own
  // value, even one it cannot read.
  const std::vector<const ProcInput*>& assigned = cx.state.assigned;
  if (number.token < cx.state.written.size() && cx.state.written[number.token] == SpanRole::in_name &&
      std::find(assigned.begin(), assigned.end(), slot.input) != assigned.end())
    return false;
  return ask_stated_value(cx.tokens, number, slot, false, cx.evidence).has_value();
}

// Whether each stated number may go to each slot, read once per pair: the
// steps below ask it again and again, and each answer reads the value.
class PairsAllowed {
 public:
  PairsAllowed(const ReadContext& cx, const std::vector<StatedNumber>& numbers, const std::vector<NumberSlot>& slots)
      : cx_(cx), numbers_(numbers), slots_(slots), memo_(numbers.size() * slots.size(), -1) {}
  bool operator()(size_t r, size_t c) const {
    int8_t& m = memo_[r * slots_.size() + c];
    if (m < 0) m = pair_allowed(cx_, numbers_[r], slots_[c]) ? 1 : 0;
    return m == 1;
  }
  // The words beside the number say it is not the slot's: no step places it there.
  void refuse(size_t r, size_t c) { memo_[r * slots_.size() + c] = 0; }

 private:
  const ReadContext& cx_;
  const std::vector<StatedNumber>& numbers_;
  const std::vector<NumberSlot>& slots_;
  mutable std::vector<int8_t> memo_;
};

// The one number no word speaks for, given to the one required input left
// when that input's meaning has no telling word either ("the number of
// items") and no result's words stand around the number.
bool single_leftover_fits(const ReadContext& cx, const StatedNumber& number, const NumberSlot& slot) {
  if (slot.dim || number.ratio) return false;
  if (!ask_stated_value(cx.tokens, number, slot, true, cx.evidence)) return false;
  ModelTextWords scratch;
  for (const std::string& w : ask_model_text(&cx.rm, slot.input->meaning, scratch).words) {
    if (!ask_is_list_noun(w) && utf8_char_count(w) != 1) return false;
  }
  for (const ProcOutput& out : cx.procedure.outputs) {
    WordSet words;
    ask_insert_model_words(words, &cx.rm, out.meaning);
    if (phrase_match_score(number.context, words, cx.rm.idf) > 0.0f) return false;
  }
  return true;
}

// Where the words of a value's clause begin: after the words that belong to
// the stated value before it, its unit and the nouns right after it up to a
// small word ("40 kb inserts | at 99%"). A symbol of some quantity right
// before the value is the value's own name ("phosphate buffer pH 7.2"); a
// single letter there is left to the symbols' own reading.
size_t own_clause_start(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t at,
                        const WordSet& symbols) {
  size_t before = at;
  while (before > 0 && tokens[before - 1].kind != TokenKind::number) --before;
  if (before == 0) return 0;
  const size_t p = before - 1;
  size_t k = ask_number_words_end_at(state, tokens, p);
  const QuestionToken& name = tokens[at - 1];
  const bool named_right_before =
      name.kind == TokenKind::word && utf8_char_count(name.text) > 1 && symbols.contains(name.lower);
  const size_t last = named_right_before ? at - 1 : at;
  while (k < last && tokens[k].kind == TokenKind::word && !ask_is_stop_word(tokens[k].lower) &&
         !ask_is_phrase_ending_word(tokens[k].lower))
    ++k;
  return std::min(k, at);
}

bool same_kind(const NumberSlot& a, const NumberSlot& b) { return a.dim == b.dim; }

// Whether a word is written as an input's symbol is, letters then digits,
// with digits no input has: "A340" beside inputs A230 and A320 names
// another quantity, whose value is none of theirs.
bool names_a_sibling_of_an_input(const QuestionToken& word, const Procedure& procedure) {
  const auto split = [](std::string_view text) {
    const size_t digits = text.find_first_of("0123456789");
    const bool shape = digits != std::string_view::npos && digits > 0 &&
                       text.find_first_not_of("0123456789", digits) == std::string_view::npos;
    return shape ? std::optional<std::string_view>(text.substr(0, digits)) : std::nullopt;
  };
  if (word.kind != TokenKind::word) return false;
  const std::optional<std::string_view> letters = split(word.text);
  if (!letters) return false;
  bool sibling = false;
  for (const ProcInput& in : procedure.inputs) {
    if (in.symbol == word.text) return false;
    const std::optional<std::string_view> own = split(in.symbol);
    sibling = sibling || (own && *own == *letters);
  }
  return sibling;
}

// Whether a word of the number's own words before it, back to `floor`,
// names a sibling of an input ("A340 background 0.02").
bool named_as_another_quantity(const std::vector<QuestionToken>& tokens, size_t at, size_t floor,
                               const Procedure& procedure) {
  for (size_t k = at, n = 0; k > floor && n < 3; --k, ++n)
    if (names_a_sibling_of_an_input(tokens[k - 1], procedure)) return true;
  return false;
}

// Two inputs of one kind that both take a number (the stock and the final
// concentration, an insert size and a probability): the number goes to one
// of them only when the words of its own clause single that one out; the
// words of the value before it (its nouns) do not count. Otherwise it is
// left unplaced rather than given to the likelier of the two. Slots in
// `taken` are no longer rivals.
void keep_pairs_named_by_own_clause(const ReadContext& cx, const std::vector<StatedNumber>& numbers,
                                    const std::vector<NumberSlot>& slots, const PairsAllowed& allowed,
                                    const std::vector<bool>& taken, Placement& placement) {
  std::vector<std::pair<size_t, size_t>> kept;
  for (const auto& [row, col] : placement.pairs) {
    const StatedNumber& number = numbers[row];
    std::vector<size_t> like;
    for (size_t c = 0; c < slots.size(); ++c)
      if (c != col && !taken[c] && same_kind(slots[c], slots[col]) && allowed(row, c))
        like.push_back(c);
    if (like.empty()) {
      kept.emplace_back(row, col);
      continue;
    }
    float own = phrase_match_score(number.context, slots[col].words, cx.rm.idf);
    float rival = 0.0f;
    for (size_t c : like) rival = std::max(rival, phrase_match_score(number.context, slots[c].words, cx.rm.idf));
    // With no word of either description, the verb beside the value may
    // still name one: "translated at 8 min^-1" is the translation rate.
    if (own == 0.0f && rival == 0.0f) {
      own = verb_family_score(number.context, slots[col].words);
      for (size_t c : like) rival = std::max(rival, verb_family_score(number.context, slots[c].words));
    }
    if (own > 0.0f && !(kNumberMargin * rival > own)) {
      kept.emplace_back(row, col);
      continue;
    }
    placement.unplaced_rows.push_back(row);
    placement.unfilled_columns.push_back(col);
  }
  placement.pairs = std::move(kept);
}

// The scores of the rows and columns not yet placed, matched one to one,
// in the indices of the whole table.
Placement match_among(const std::vector<std::vector<float>>& scores, const std::vector<size_t>& rows,
                      const std::vector<size_t>& cols) {
  std::vector<std::vector<float>> sub(rows.size(), std::vector<float>(cols.size(), 0.0f));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < cols.size(); ++c) sub[r][c] = scores[rows[r]][cols[c]];
  Placement local = match_values_to_slots(sub, kNumberMargin);
  Placement out;
  for (const auto& [r, c] : local.pairs) out.pairs.emplace_back(rows[r], cols[c]);
  for (size_t r : local.unplaced_rows) out.unplaced_rows.push_back(rows[r]);
  for (size_t c : local.unfilled_columns) out.unfilled_columns.push_back(cols[c]);
  return out;
}

// The naming word written right next to the number: before it with only
// "=", ":", "of" or "is" between ("Kd 8 nM", "Q10 of 2.5", "pKa: 7.2"), or
// right after its unit ("8 nM Kd"). The index of that word, or nullopt.
std::optional<size_t> word_before(const std::vector<QuestionToken>& tokens, size_t at, size_t floor) {
  size_t k = at;
  for (size_t skipped = 0; k > floor && skipped <= 2; ++skipped) {
    const QuestionToken& t = tokens[k - 1];
    const bool joins = value_words_is(t, WordClass::value_link);
    if (t.kind == TokenKind::word && !joins) return k - 1;
    if (!joins) return std::nullopt;
    --k;
  }
  return std::nullopt;
}

std::optional<size_t> word_after(const std::vector<QuestionToken>& tokens, size_t words_end) {
  if (words_end < tokens.size() && tokens[words_end].kind == TokenKind::word) return words_end;
  return std::nullopt;
}

// Each number with a name written next to it goes to the input of that
// name, before any clause-wide scoring. A number between two names ("A260
// 1.64 A280 0.9") goes where the other numbers leave it a single name;
// one that stays between two names ("A260 1.64 A280") is not guessed.
struct BoundNames {
  std::vector<std::pair<size_t, size_t>> pairs;  // (number, slot)
  std::vector<size_t> between_names;             // numbers left between two names
};

BoundNames bind_adjacent_names(const ReadContext& cx, const std::vector<StatedNumber>& numbers,
                               const std::vector<NumberSlot>& slots, const PairsAllowed& allowed,
                               const std::vector<size_t>& floors) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  std::vector<std::vector<size_t>> candidates(numbers.size());
  for (size_t r = 0; r < numbers.size(); ++r) {
    for (const std::optional<size_t> w : {word_before(tokens, numbers[r].token, floors[r]),
                                          word_after(tokens, numbers[r].words_end)}) {
      // A name inside a list of names is the list's, not the number's.
      if (!w || (*w < cx.state.list_name.size() && cx.state.list_name[*w])) continue;
      for (size_t c = 0; c < slots.size(); ++c) {
        if (!ask_word_is_symbol(tokens[*w], *slots[c].input) || !allowed(r, c)) continue;
        if (std::find(candidates[r].begin(), candidates[r].end(), c) == candidates[r].end())
          candidates[r].push_back(c);
      }
    }
  }
  BoundNames out;
  std::vector<std::pair<size_t, size_t>>& bound = out.pairs;
  std::vector<bool> row_bound(numbers.size(), false), col_bound(slots.size(), false);
  // The rows each slot is a candidate of, in row order: a slot is wanted by
  // those of its rows not bound yet, while it is open itself.
  std::vector<std::vector<size_t>> wanted_by(slots.size());
  for (size_t r = 0; r < numbers.size(); ++r)
    for (size_t c : candidates[r]) wanted_by[c].push_back(r);
  const auto open_candidates = [&](size_t r) {
    std::vector<size_t> open;
    for (size_t c : candidates[r])
      if (!col_bound[c]) open.push_back(c);
    return open;
  };
  const auto rows_wanting = [&](size_t c) {
    std::vector<size_t> rows;
    if (col_bound[c]) return rows;
    for (size_t r : wanted_by[c])
      if (!row_bound[r]) rows.push_back(r);
    return rows;
  };
  const auto bind = [&](size_t r, size_t c) {
    bound.emplace_back(r, c);
    row_bound[r] = true;
    col_bound[c] = true;
  };
  for (bool changed = true; changed;) {
    changed = false;
    // A number next to one open name, which no other number wants as its only one.
    for (size_t r = 0; r < numbers.size() && !changed; ++r) {
      if (row_bound[r]) continue;
      const std::vector<size_t> open = open_candidates(r);
      if (open.size() != 1) continue;
      bool contested = false;
      for (size_t other : rows_wanting(open[0]))
        contested = contested || (other != r && open_candidates(other).size() == 1);
      if (contested) continue;
      bind(r, open[0]);
      changed = true;
    }
    // A name next to one open number.
    for (size_t c = 0; c < slots.size() && !changed; ++c) {
      if (col_bound[c]) continue;
      const std::vector<size_t> rows = rows_wanting(c);
      if (rows.size() != 1) continue;
      const std::vector<size_t> open = open_candidates(rows[0]);
      bool contested = false;
      for (size_t other : open)
        contested = contested || (other != c && rows_wanting(other).size() == 1);
      if (contested) continue;
      bind(rows[0], c);
      changed = true;
    }
  }
  for (size_t r = 0; r < numbers.size(); ++r)
    if (!row_bound[r] && open_candidates(r).size() > 1) out.between_names.push_back(r);
  return out;
}

// Whether the words of its clause, or the words right next to it, call the
// number a dilution: "the 10^-6 dilution", "diluted 1:10", "0.1 mL diluted
// 10^-6" (where "diluted" is also the volume's word).
bool named_as_dilution(ReadingState& state, const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  if (std::any_of(number.context.begin(), number.context.end(),
                  [](const ContextWord& w) { return value_words_is(w.text, WordClass::diluting); }))
    return true;
  for (size_t k = number.token, n = 0; k-- > 0 && n < 3 && tokens[k].kind == TokenKind::word; ++n)
    if (ask_token_is(state, tokens, k, WordClass::diluting)) return true;
  return ask_token_is(state, tokens, number.words_end, WordClass::diluting);
}

// Whether the words beside a number name it a stock's concentration: "a 50
// mM stock", "a stock of 20 mM", "stock at 10 mg/mL". The words before it
// only through small words that join them on: "diluted from stock to 10
// uM" names 10 uM no stock.
bool named_as_stock(ReadingState& state, const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  const size_t after = number.token + 1 + number.extent();
  if (ask_token_is(state, tokens, after, WordClass::stock)) return true;
  for (size_t k = number.token, n = 0; k-- > 0 && n < 4; ++n) {
    if (!value_words_is(tokens[k], WordClass::stock_joiner))
      return ask_token_is(state, tokens, k, WordClass::stock);
  }
  return false;
}

// Whether the word at k names the conjugate base of an acid the question
// names by the same stem: "acetate" beside "acetic acid", "citrate" beside
// "citric acid", "phosphate" beside "phosphoric acid".
bool names_a_conjugate_base(const std::vector<QuestionToken>& tokens, size_t k) {
  if (k >= tokens.size() || tokens[k].kind != TokenKind::word) return false;
  const std::optional<std::string_view> stem = value_words_stem(tokens[k].lower, WordClass::salt_ending);
  // A stem of four letters at least: "date", "rate" and "state" name no salt.
  if (!stem || stem->size() < 4) return false;
  for (size_t a = 0; a + 1 < tokens.size(); ++a) {
    const std::string& w = tokens[a].lower;
    if (w.size() > stem->size() && w.starts_with(*stem) && value_words_is(w, WordClass::acid_ending) &&
        value_words_is(tokens[a + 1].lower, WordClass::acid_noun))
      return true;
  }
  return false;
}

bool article_token(const QuestionToken& token) {
  return token.kind == TokenKind::word && token.lower.size() <= 3 && value_words_is(token, WordClass::article);
}

// Whether the number is what something starts from: "five steps from 10
// mM", "grown from a 1000 cells"; "from 1 M and 500 mM" names two.
bool started_from(ReadingState& state, const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  const size_t after = number.token + number.extent() + 1;
  if (after + 1 < tokens.size() && tokens[after + 1].kind == TokenKind::number &&
      (value_words_is(tokens[after], WordClass::list_joiner) || tokens[after].text == ","))
    return false;
  size_t k = number.token;
  while (k > 0 && article_token(tokens[k - 1])) --k;
  return k > 0 && ask_token_is(state, tokens, k - 1, WordClass::series_start);
}

// Whether the number is the amount a change starts from, written before
// the change: "5e4 cells grew to 8e5 cells", "1e5 cells reached 2e6".
// Its own nouns may stand between ("5e4 HeLa cells increased to ...").
// `next_token` and `next_reached`: the next stated number's token and
// whether a word of reaching stands before it, read already.
bool begins_a_change(ReadingState& state, const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                     size_t next_token, bool next_reached) {
  // The shape first, from the next number back: the words' classes only
  // where it holds.
  const size_t first = number.token + number.extent() + 1;
  size_t next = first;
  while (next < tokens.size() && next < first + 7 && tokens[next].kind == TokenKind::word) ++next;
  if (next >= tokens.size() || next == first || tokens[next].kind != TokenKind::number) return false;
  size_t k = next;
  while (k > first && article_token(tokens[k - 1])) --k;
  if (k == first) return false;
  if (!ask_token_is(state, tokens, k - 1, WordClass::to_link))
    return next == next_token ? next_reached : ask_token_is(state, tokens, k - 1, WordClass::reaching);
  --k;
  if (k > first && ask_token_is(state, tokens, k - 1, WordClass::particle_up)) --k;
  return k > first && ask_token_is(state, tokens, k - 1, WordClass::changing);
}

// Whether a word of reaching stands before the number at `at`: "reached
// (a) 8e5".
bool reaching_word_before(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t at) {
  size_t k = at;
  while (k > 0 && article_token(tokens[k - 1])) --k;
  return k > 0 && ask_token_is(state, tokens, k - 1, WordClass::reaching);
}

// Whether the number is the amount a change ends at: "grew to 8e5",
// "went up to 8e5", "reached 8e5", and the "to" of "grew from 5e4 (cells)
// to 8e5". A first amount is never this one. `reached_here`:
// reaching_word_before(tokens, number.token), read already.
bool ends_a_change(ReadingState& state, const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                   bool reached_here) {
  if (reached_here) return true;
  size_t k = number.token;
  while (k > 0 && article_token(tokens[k - 1])) --k;
  if (k < 2 || !ask_token_is(state, tokens, k - 1, WordClass::to_link)) return false;
  size_t j = k - 2;
  if (j > 0 && ask_token_is(state, tokens, j, WordClass::particle_up)) --j;
  if (ask_token_is(state, tokens, j, WordClass::changing)) return true;
  // "from 5e4 cells to", "from 5e4 cells/mL to": back over the first
  // amount's unit and nouns to its number, after "from" and a verb of change.
  for (size_t steps = 0; steps < 4 && j > 0 && tokens[j].kind != TokenKind::number &&
                         tokens[j].kind != TokenKind::list && !ask_is_stop_word(tokens[j].lower);
       ++steps)
    --j;
  if (tokens[j].kind != TokenKind::number) return false;
  size_t f = j;
  while (f > 0 && article_token(tokens[f - 1])) --f;
  return f >= 2 && ask_token_is(state, tokens, f - 1, WordClass::series_start) &&
         ask_token_is(state, tokens, f - 2, WordClass::changing);
}

// Whether the number is a time said to have passed: "after 3 days", "in
// 48 h", "for 2 h".
bool passed_time(ReadingState& state, const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  if (!number.unit || number.count) return false;
  Dimension time;
  time[BaseDim::Time] = Exponent{1, 1};
  if (number.unit->unit.dim != time) return false;
  size_t k = number.token;
  while (k > 0 && article_token(tokens[k - 1])) --k;
  return k > 0 && ask_token_is(state, tokens, k - 1, WordClass::elapsing);
}

bool names_a_time_passed(const ProcInput& input) {
  for (const std::string& w : phrase_word_list(input.meaning))
    if (value_words_is(w, WordClass::elapsed)) return true;
  return false;
}

// Whether a volume or a mass is written as a thing's own: "60 mL of 30 mM
// Tris", "0.1 mL of a 1e-6 dilution", "500 mL of culture", "50 ng of 3 kb
// vector".
bool volume_of_a_solution(const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  const size_t of = number.token + number.extent() + 1;
  return of + 1 < tokens.size() && value_words_is(tokens[of], WordClass::of_link) &&
         (tokens[of + 1].kind == TokenKind::number || tokens[of + 1].kind == TokenKind::word);
}

// One word piece of the question, as choices are found among them.
struct ChoicePiece {
  std::string text;
  size_t token = 0;
  bool joined = false;  // the piece before stands right against it
};

// An enzyme's name after a choice word names the enzyme: "RNA polymerase",
// "DNA ligase".
bool is_enzyme_word(std::string_view w) {
  return w.size() >= 6 && w.ends_with("ase") && !value_words_is(w, WordClass::not_an_enzyme);
}

// A choice written as a common word ("acid", "base", "single") may stand
// inside a reagent's or compound's name, which is not that choice: "Tris
// base", "conjugate base", "free acid", "acetic acid", "acid form". A word
// right before it that names something ("Tris", "conjugate") makes it part
// of the name; a small word, an amount ("1 mmol acid") or a word of adding
// ("strong", "added") does not. A choice written as a term of its own
// ("dsDNA", "RNA") is that choice whatever stands before it, but not when
// an enzyme's name or a hyphened modifier follows it ("RNA polymerase",
// "RNA-free").
bool inside_a_name(const std::vector<ChoicePiece>& pieces, const std::vector<uint8_t>& of_value, size_t at,
                   size_t length, std::string_view choice, const ProcInput& input) {
  const size_t after = at + length;
  if (after < pieces.size() && pieces[after].joined &&
      (value_words_is(pieces[after].text, WordClass::compound_tail) || is_enzyme_word(pieces[after].text) ||
       (pieces[after].token == pieces[after - 1].token &&
        value_words_is(pieces[after].text, WordClass::hyphen_modifier))))
    return true;
  const bool common_word =
      std::all_of(choice.begin(), choice.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == ' '; });
  if (!common_word || at == 0 || !pieces[at].joined) return false;
  const ChoicePiece& before = pieces[at - 1];
  if (before.token < of_value.size() && of_value[before.token]) return false;
  const std::string& w = before.text;
  // The input's own name before its value: "mode uncompetitive".
  if (w == text_lower(input.symbol) || input_word_set(input.meaning, input.symbol).contains(ask_normalize_word(w)))
    return false;
  return !ask_is_stop_word(w) && !ask_is_phrase_ending_word(w) && !ask_is_leading_word(w) &&
         !value_words_is(w, WordClass::amount_word);
}

// Whether the word at token `at` names a source that something was made
// from ("cDNA made from total RNA", "RNA transcribed from a dsDNA
// template"): a verb's form, "from", and at most three words before it.
bool names_a_source(const std::vector<QuestionToken>& tokens, size_t at) {
  for (size_t k = at, words = 0; k-- > 0 && words <= 3; ++words) {
    const QuestionToken& t = tokens[k];
    if (t.kind != TokenKind::word) return false;
    if (!value_words_is(t, WordClass::series_start)) continue;
    if (k == 0 || tokens[k - 1].kind != TokenKind::word) return false;
    const std::string& verb = tokens[k - 1].lower;
    return value_words_is(verb, WordClass::source_verb) || (verb.size() > 4 && verb.ends_with("ed"));
  }
  return false;
}

// A hyphenated word's pieces written together: "non-competitive" is
// "noncompetitive".
std::string join_pieces(const QuestionToken& word) {
  std::string out;
  for (const std::string& piece : ask_split_hyphenated_words(std::vector<QuestionToken>{word})) out += piece;
  return out;
}

// The "=" or ":" after the word at i, or 0 where none follows it. A note
// in brackets between says what the value was read at, no value of its
// own: "A260 (260 nm) = 0.5".
size_t assignment_sign(const std::vector<QuestionToken>& tokens, size_t i, const std::vector<SpanRole>& said) {
  const auto sign = [&](size_t k) { return k < tokens.size() && (token_is_text(tokens[k], "=") || token_is_text(tokens[k], ":")); };
  if (sign(i + 1)) return i + 1;
  if (i + 1 >= tokens.size() || !token_is_text(tokens[i + 1], "(")) return 0;
  size_t k = i + 2;
  while (k < tokens.size() && k < said.size() && said[k] == SpanRole::elsewhere) ++k;
  return k > i + 2 && k < tokens.size() && token_is_text(tokens[k], ")") && sign(k + 1) ? k + 1 : 0;
}

}  // namespace

namespace {

// Where the value at `at` is one a correction withdraws ("5 h, I mean 6
// h", "20 mM (sorry, 200 mM)"), the number that replaces it.
std::optional<size_t> correction_after(const ReadingState& state, const std::vector<QuestionToken>& tokens,
                                       size_t at) {
  const std::span<const SpanRole> roles = state.written;
  if (at >= roles.size() || roles[at] != SpanRole::withdrawn) return std::nullopt;
  size_t k = at;
  while (k < roles.size() && roles[k] == SpanRole::withdrawn) ++k;
  while (k < tokens.size() && tokens[k].kind != TokenKind::number) ++k;
  if (k >= tokens.size() || state.consumed[k]) return std::nullopt;
  return k;
}

// The first token of the withdrawn value the number at `at` replaces, or
// `at` where it replaces none.
size_t withdrawn_before(const ReadingState& state, const std::vector<QuestionToken>& tokens, size_t at) {
  const std::span<const SpanRole> roles = state.written;
  size_t k = at;
  while (k > 0 && k - 1 < roles.size() && roles[k - 1] != SpanRole::withdrawn && tokens[k - 1].kind != TokenKind::number)
    --k;
  if (k == 0 || k - 1 >= roles.size() || roles[k - 1] != SpanRole::withdrawn) return at;
  while (k > 0 && roles[k - 1] == SpanRole::withdrawn) --k;
  return k;
}

}  // namespace

void read_assignments(ReadContext& cx) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const size_t n = tokens.size();
  if (n <= 2) return;
  std::vector<std::string> exact;  // inputs assigned with their symbol as written
  for (size_t i = 0; i + 2 < n; ++i) {
    if (tokens[i].kind != TokenKind::word) continue;
    const size_t sign = assignment_sign(tokens, i, cx.state.roles);
    if (sign == 0 || sign + 1 >= n) continue;
    size_t v = sign + 1;  // the value's token
    // "td = 5 h, I mean 6 h": the value a correction withdraws is never
    // read; the one that replaces it is assigned in its place.
    if (const std::optional<size_t> c = correction_after(cx.state, tokens, v)) v = *c;
    // "clone 3B: 90 colonies": a name's letters assign nothing.
    if (i < cx.state.roles.size() && span_role_no_value(cx.state.roles[i])) continue;
    // "C1, C2 = 12 mM, 3 mM": the "=" is the whole list's, read with it.
    if (i < cx.state.list_name.size() && cx.state.list_name[i]) continue;
    // "G1/S/G2/M = 0.45, 0.30, 0.20, 0.05": the "=" after names joined by
    // "/" is the whole run's, not its last name's.
    if (i >= 2 && token_is_text(tokens[i - 1], "/") && !tokens[i - 1].space_before && !tokens[i].space_before &&
        tokens[i - 2].kind == TokenKind::word)
      continue;
    const ProcInput* input = input_by_lower_symbol(cx.procedure, tokens[i].lower);
    // A number that could not be read whole ("N = 10^", "X0 = 1,5 g/L") is a
    // value only as the one reading of a typed value reads it.
    if (cx.state.consumed[v]) {
      if (input == nullptr || tokens[v].kind != TokenKind::number || !ask_is_number_input_type(input->type_name))
        continue;
      // "N0 = 3 March", "N0 = 9.45 am": a date or a time of day given to
      // an input is none of its values, as its box refuses it.
      if (v < cx.state.written.size() && span_role_no_value(cx.state.written[v])) continue;
      const size_t end = assignment_end(tokens, v, cx.state);
      const TypedReading typed = typed_value_read(*input, ask_token_run_text(tokens, v, end), "", cx.evidence);
      if (!typed.ok() || !input_facts_admit(input->facts, typed.value->value)) continue;
      cx.state.placed.insert_or_assign(input->symbol, typed.value->unit_text.empty()
                                                          ? InputValue::from_float(typed.value->value)
                                                          : typed.value->engine_value());
      for (size_t k = i; k < end; ++k) cx.state.consumed[k] = 1;
      reading_state_mark_placed(cx.state, v, end);
      reading_state_note_read(cx.state, tokens, input->symbol, v, end, value_read_of(typed));
      continue;
    }
    if (input == nullptr) {
      // "RCF: 4000 rpm": this capability's own result before a colon is a
      // title, not a value given to it.
      if (token_is_text(tokens[sign], ":") &&
          std::any_of(cx.procedure.outputs.begin(), cx.procedure.outputs.end(),
                      [&](const ProcOutput& o) { return text_lower(o.symbol) == tokens[i].lower; }))
        continue;
      // "Serial dilution: 20 mM stock": a word of this capability's own
      // name before a colon is a title to a stock's concentration, though
      // another's input has it for its symbol.
      if (token_is_text(tokens[sign], ":") && tokens[v].kind == TokenKind::number &&
          named_as_stock(cx.state, tokens, ask_stated_number_at(cx.state, tokens, v))) {
        const std::vector<std::string> own_name = phrase_word_list(cx.procedure.name);
        if (std::find(own_name.begin(), own_name.end(), tokens[i].lower) != own_name.end()) continue;
      }
      // Another capability's input: a value is stated that this reading
      // cannot place.
      const TokenKind k = tokens[v].kind;
      if (cx.rm.symbols.contains(tokens[i].lower) && (k == TokenKind::number || k == TokenKind::list)) {
        cx.state.consumed[v] = 1;
        cx.reading.unread += 1;
      }
      continue;
    }
    if (std::find(cx.state.assigned.begin(), cx.state.assigned.end(), input) == cx.state.assigned.end())
      cx.state.assigned.push_back(input);
    ValueRead how;
    std::optional<InputValue> value = assigned_value(cx, *input, v, how);
    if (!value) continue;
    const bool as_written = tokens[i].text == input->symbol;
    if (cx.state.placed.contains(input->symbol)) {
      cx.reading.doubts.push_back(fill("{} is given twice", input->symbol));
      // "N = 160000 ... (n = 3 replicates)": a symbol in another case does
      // not replace the value its own symbol was given.
      if (!as_written && std::find(exact.begin(), exact.end(), input->symbol) != exact.end()) continue;
    }
    if (as_written) exact.push_back(input->symbol);
    cx.state.placed.insert_or_assign(input->symbol, std::move(*value));
    for (size_t k = i; k <= v; ++k) cx.state.consumed[k] = 1;
    size_t value_end = v + 1;
    while (value_end < n && cx.state.consumed[value_end] &&
           !(value_end < cx.state.placed_from.size() && cx.state.placed_from[value_end]))
      ++value_end;
    reading_state_mark_placed(cx.state, v, value_end);
    reading_state_note_read(cx.state, tokens, input->symbol, v, value_end, std::move(how));
  }
}

namespace {

// "at day 3" is a time: where one input of time is left open it takes the
// number in the unit the word before it names; elsewhere it is no value
// ("cycle 20" is no number of cycles), and stays unread.
void read_time_points(ReadContext& cx, const std::vector<size_t>& time_points, const std::vector<NumberSlot>& slots,
                      const std::vector<bool>& col_done) {
  Dimension time;
  time[BaseDim::Time] = Exponent{1, 1};
  for (const size_t t : time_points) {
    const QuestionToken& word = cx.tokens[t - 1];
    const std::optional<WrittenUnit> unit = ask_parse_unit(word.lower);
    if (!unit || unit->unit.dim != time) continue;
    const NumberSlot* only = nullptr;
    size_t open = 0;
    for (size_t c = 0; c < slots.size(); ++c) {
      if (col_done[c] || !slots[c].dim || *slots[c].dim != time || cx.state.placed.contains(slots[c].input->symbol))
        continue;
      ++open;
      only = &slots[c];
    }
    if (open != 1) continue;
    const TypedReading typed = typed_value_read(*only->input, cx.tokens[t].text, word.lower, cx.evidence);
    if (!typed.ok() || !input_facts_admit(only->input->facts, typed.value->value)) continue;
    cx.state.placed.insert_or_assign(only->input->symbol, typed.value->engine_value());
    cx.state.consumed[t - 1] = cx.state.consumed[t] = 1;
    reading_state_mark_placed(cx.state, t - 1, t + 1);
    reading_state_note_read(cx.state, cx.tokens, only->input->symbol, t - 1, t + 1, value_read_of(typed));
  }
}

// What the steps of reading the stated numbers share: the numbers not yet
// read and the number inputs still open, and what each step finds of them.
// Rows are numbers, columns slots; a vector of a row or a column is sized
// only where some step needs it.
struct StatedRead {
  std::vector<StatedNumber> numbers;
  std::vector<size_t> floors;       // where the words of each number's clause may begin
  std::vector<size_t> time_points;  // "day 3": read only by an input of time
  std::vector<NumberSlot> slots;
  // A value offered only ("overnight at 4 °C") is placed by no step; a
  // diameter is no radius, nor a radius a diameter.
  std::vector<uint8_t> offered_only;
  std::vector<RoundSize> said, wanted;
  // Per number: 2 where a series starts from it (or a change, "5e4 cells
  // grew to 8e5"), 1 where the words beside it name a stock; per slot
  // whether its input starts from one. Per number whether a change ends at
  // it, per slot whether its input is such an end.
  std::vector<uint8_t> stock, first_amount, ended, last_amount;
  // Per number whether it is a time said to have passed, per slot whether
  // its input is a time elapsed.
  std::vector<uint8_t> passed, elapsed;
  std::vector<std::vector<float>> scores;
  // Read once per number, of a count or not: its kind is one input's alone.
  std::vector<uint8_t> own_kind[2];
  std::vector<std::pair<size_t, size_t>> pairs;  // (row, column), in the order placed
  size_t named_pairs = 0;  // the first pairs: bound to a name written next to them
  std::vector<bool> row_done, col_done, between;
  std::vector<std::pair<size_t, Suggestion>> offers;  // (row, what it offers)
  std::optional<size_t> leftover;  // the pair the single-leftover rule made
  std::vector<size_t> unplaced_rows;
  std::vector<uint8_t> against_words;  // per pair: offered instead; sized at the first
};

// "100 uL of a 1000 uL transformation was plated": the words after the
// second value's own noun speak for the first, which the phrase is about.
void speak_for_the_whole(ReadContext& cx, const NamingWords& naming, StatedNumber& before, StatedNumber& number,
                         size_t floor) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const size_t t = number.token;
  size_t k = t;
  while (k > before.words_end && tokens[k - 1].kind == TokenKind::word &&
         value_words_is(tokens[k - 1], WordClass::article))
    --k;
  if (k <= before.words_end || k - 1 != before.words_end || !value_words_is(tokens[k - 1], WordClass::of_link)) return;
  std::vector<ContextWord> after = ask_words_after_naming_run(tokens, number.words_end, naming, cx.state.list_name);
  // "100 uL of 1 mL plated": with no noun of its own, the verb after
  // the whole is the part's, and not the whole's.
  const size_t w = number.words_end;
  if (after.empty() && w < tokens.size() && tokens[w].kind == TokenKind::word &&
      ask_is_verb_after_value(tokens[w].lower)) {
    std::vector<uint8_t> ended(cx.state.list_name.begin(), cx.state.list_name.end());
    ended.resize(tokens.size(), 0);
    ended[w] = 1;
    const size_t from = std::max(floor, own_clause_start(cx.state, tokens, t, cx.rm.symbols));
    number.context = ask_stated_context_words(tokens, t, number.words_end, from, naming, ended);
    after.push_back({ask_normalize_word(tokens[w].lower), 1.0f});
  }
  for (const ContextWord& c : after) before.context.push_back(c);
}

// The numbers not yet read, each with the words of its clause; the points
// in time apart.
void gather_stated_numbers(ReadContext& cx, StatedRead& s) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  // The words that name something of this capability: a window ends after
  // the nearest run of them.
  NamingWords scratch;
  const NamingWords& naming = ask_procedure_naming(cx.model, cx.rm, cx.procedure, scratch);
  size_t unit_end = 0;  // past the last token of the unit of the number before
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (tokens[t].kind != TokenKind::number || cx.state.consumed[t]) continue;
    if (t > 0 && token_is_text(tokens[t - 1], "^")) continue;  // an exponent: 10 ^ 6
    if (t < unit_end) continue;                          // the 1 of "0.72 1/h"
    if (t < cx.state.roles.size() && cx.state.roles[t] == SpanRole::time_point) {
      s.time_points.push_back(t);
      continue;
    }
    // A ratio "1:50" is one stated value; each input reads it its own way.
    StatedNumber number = ask_stated_number_at(cx.state, tokens, t);
    // The words after a fraction ("a 1/500 dilution") are its own, after its denominator.
    if (number.numerator) number.words_end = std::max(number.words_end, ask_value_words_end(tokens, t, 2));
    // "doubling time 5 h, I mean 6 h": a correction's value is said by the
    // words of the value it withdraws.
    const size_t said_at = withdrawn_before(cx.state, tokens, t);
    size_t floor = said_at;
    while (floor > 0 && tokens[floor - 1].kind != TokenKind::number) --floor;
    if (floor > 0) floor = std::min(ask_number_words_end_at(cx.state, tokens, floor - 1), said_at);
    // The nouns right after the value before are its own ("150 bp reads |
    // for 30x coverage"): the nearest value takes them. A name written
    // next to this number may still stand there ("A260 1.64 A280 0.9").
    const size_t clause = std::max(floor, own_clause_start(cx.state, tokens, said_at, cx.rm.symbols));
    number.context = ask_stated_context_words(tokens, said_at, number.words_end, clause, naming, cx.state.list_name);
    number.dilution_named = named_as_dilution(cx.state, tokens, number);
    // "0.1 M acetate and 0.05 M acetic acid": the salt is the acid's
    // conjugate base.
    if (names_a_conjugate_base(tokens, number.words_end)) {
      number.context.push_back({"conjugate", 1.0f});
      number.context.push_back({"base", 1.0f});
    }
    if (!s.numbers.empty()) speak_for_the_whole(cx, naming, s.numbers.back(), number, floor);
    unit_end = std::max(unit_end, t + number.extent() + 1);
    // "1/20" is one stated value, unread as one.
    if (number.numerator) unit_end = std::max(unit_end, t + 3);
    s.floors.push_back(floor);
    s.numbers.push_back(std::move(number));
  }
}

// The number inputs without a value yet, in input order.
std::vector<NumberSlot> open_number_slots(const ReadContext& cx) {
  std::vector<NumberSlot> slots;
  for (const ProcInput& in : cx.procedure.inputs) {
    if (!ask_is_number_input_type(in.type_name) || cx.state.placed.contains(in.symbol)) continue;
    slots.push_back(ask_number_slot(cx.model, cx.rm, cx.procedure, in));
  }
  return slots;
}

// Which numbers the words beside them name a stock's or what a series
// starts from, and which a change ends at; where any is, which inputs start
// from one or end a change. A value a series starts "from" is its stock's
// only where an input of its kind starts from one.
void find_stocks_and_changes(ReadContext& cx, StatedRead& s, const PairsAllowed& allowed) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const std::vector<StatedNumber>& numbers = s.numbers;
  s.stock.assign(numbers.size(), 0);
  bool any_stock = false;
  // Whether a word of reaching stands before each number, read once.
  std::vector<uint8_t> reached_before(numbers.size(), 0);
  for (size_t r = 0; r < numbers.size(); ++r) reached_before[r] = reaching_word_before(cx.state, tokens, numbers[r].token) ? 1 : 0;
  for (size_t r = 0; r < numbers.size(); ++r) {
    const bool last = r + 1 == numbers.size();
    s.stock[r] = named_as_stock(cx.state, tokens, numbers[r]) ? 1
                 : started_from(cx.state, tokens, numbers[r]) ||
                         begins_a_change(cx.state, tokens, numbers[r], last ? tokens.size() : numbers[r + 1].token,
                                         !last && reached_before[r + 1] != 0)
                     ? 2
                     : 0;
    any_stock = any_stock || s.stock[r] != 0;
    if (s.stock[r] == 0 && ends_a_change(cx.state, tokens, numbers[r], reached_before[r] != 0)) {
      s.ended.resize(numbers.size(), 0);
      s.ended[r] = 1;
    }
  }
  if (any_stock || !s.ended.empty())
    for (const NumberSlot& slot : s.slots) s.first_amount.push_back(ask_names_a_first_amount(*slot.input) ? 1 : 0);
  for (size_t c = 0; c < s.slots.size() && !s.ended.empty(); ++c)
    s.last_amount.push_back(ask_names_a_last_amount(*s.slots[c].input) ? 1 : 0);
  for (size_t r = 0; r < numbers.size(); ++r) {
    if (s.stock[r] != 2) continue;
    bool starts = false;
    for (size_t c = 0; c < s.slots.size() && !starts; ++c) starts = s.first_amount[c] && allowed(r, c);
    if (!starts) s.stock[r] = 0;
  }
}

// The pairs the words beside a number rule out: a value only offered, a
// diameter for a radius, a stock's concentration for any input but the one
// that starts from it, a change's end for a first amount.
void refuse_by_size_and_amount(const ReadContext& cx, StatedRead& s, PairsAllowed& refusing) {
  const std::vector<StatedNumber>& numbers = s.numbers;
  s.offered_only.assign(numbers.size(), 0);
  s.said.assign(numbers.size(), RoundSize::none);
  s.wanted.assign(s.slots.size(), RoundSize::none);
  for (size_t c = 0; c < s.slots.size(); ++c) s.wanted[c] = ask_input_size(*s.slots[c].input);
  for (size_t r = 0; r < numbers.size(); ++r) {
    const size_t t = numbers[r].token;
    s.offered_only[r] = t < cx.state.roles.size() && cx.state.roles[t] == SpanRole::offered ? 1 : 0;
    const RoundSize size = s.said[r] = ask_number_size(cx.tokens, numbers[r]);
    for (size_t c = 0; c < s.slots.size(); ++c)
      if (s.offered_only[r] || (size != RoundSize::none && s.wanted[c] != RoundSize::none && size != s.wanted[c]))
        refusing.refuse(r, c);
    // A stock's concentration is the one of the input that starts from it,
    // never an inhibitor's or a substrate's in the assay.
    for (size_t c = 0; c < s.slots.size() && s.stock[r]; ++c)
      if (!s.first_amount[c]) refusing.refuse(r, c);
    for (size_t c = 0; c < s.slots.size() && !s.ended.empty() && s.ended[r]; ++c)
      if (s.first_amount[c]) refusing.refuse(r, c);
  }
}

// "an inhibitor diluted from a 50 mM stock in DMSO to 10 uM": the value
// the stock is diluted to is the one the words before the stock name;
// "to" it, the final one, and so is a volume it is made "in" ("to 1 mM in
// 10 mL"). "into 990 uL" names the diluent, no final amount. The stock's
// own noun stays the stock's.
void carry_stock_words_forward(const ReadContext& cx, StatedRead& s) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  std::vector<StatedNumber>& numbers = s.numbers;
  for (size_t r = 0; r + 1 < numbers.size(); ++r) {
    if (s.stock[r] == 0) continue;
    const size_t next = numbers[r + 1].token;
    if (next == 0 || !value_words_is(tokens[next - 1], WordClass::destination)) continue;
    const bool to_final = value_words_is(tokens[next - 1], WordClass::to_link);
    for (size_t k = r + 1; k < numbers.size() && k <= (to_final ? r + 2 : r + 1); ++k) {
      if (k == r + 2) {
        const size_t in = numbers[k].token;
        if (in != numbers[r + 1].words_end + 1 || !value_words_is(tokens[in - 1], WordClass::in_link) || !numbers[k].unit) break;
      }
      for (const ContextWord& w : numbers[r].context)
        if (!value_words_is(w.text, WordClass::stock) && !value_words_is(w.text, WordClass::first_amount))
          numbers[k].context.push_back(w);
      if (to_final) numbers[k].context.push_back({"final", 1.0f});
    }
  }
}

// "to make 250 mL of 150 mM", "prepare 1 mL of 100 uM": what is made is
// the final volume and the final concentration.
void name_made_amounts_final(ReadContext& cx, StatedRead& s) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  std::vector<StatedNumber>& numbers = s.numbers;
  for (size_t r = 0; r < numbers.size(); ++r) {
    size_t k = numbers[r].token;
    while (k > 0 && numbers[r].token - k < 3 && ask_is_stop_word(tokens[k - 1].lower)) --k;
    if (k == 0 || !ask_token_is(cx.state, tokens, k - 1, WordClass::making)) continue;
    numbers[r].context.push_back({"final", 1.0f});
    if (r + 1 < numbers.size() && volume_of_a_solution(tokens, numbers[r]) &&
        numbers[r + 1].token <= numbers[r].token + numbers[r].extent() + 3)
      numbers[r + 1].context.push_back({"final", 1.0f});
  }
}

// The times said to have passed, and the inputs of a time elapsed.
void find_passed_times(ReadContext& cx, StatedRead& s) {
  for (size_t r = 0; r < s.numbers.size(); ++r) {
    if (!passed_time(cx.state, cx.tokens, s.numbers[r])) continue;
    if (s.passed.empty()) {
      s.passed.resize(s.numbers.size(), 0);
      for (const NumberSlot& slot : s.slots) s.elapsed.push_back(names_a_time_passed(*slot.input) ? 1 : 0);
    }
    s.passed[r] = 1;
  }
}

// Each allowed pair's score: the words of the number's clause against the
// input's words, or 1 where a word beside it names the input's part (a
// dilution written as one, a stock, a change's end, a time passed). An
// input's name in the clause outranks every description's words.
void score_pairs(const ReadContext& cx, StatedRead& s, const PairsAllowed& allowed) {
  const std::vector<StatedNumber>& numbers = s.numbers;
  const std::vector<NumberSlot>& slots = s.slots;
  s.scores.assign(numbers.size(), std::vector<float>(slots.size(), 0.0f));
  for (size_t r = 0; r < numbers.size(); ++r) {
    std::vector<float>& row = s.scores[r];
    const auto named = [&](size_t c) {
      return std::any_of(numbers[r].context.begin(), numbers[r].context.end(),
                         [&](const ContextWord& w) { return w.text == slots[c].name; });
    };
    bool any_named = false;
    const bool other_quantity = named_as_another_quantity(cx.tokens, numbers[r].token, s.floors[r], cx.procedure);
    for (size_t c = 0; c < slots.size(); ++c) {
      if (other_quantity || !allowed(r, c)) continue;
      row[c] = phrase_match_score(numbers[r].context, slots[c].words, cx.rm.idf);
      // "diluted 1:10", "the 10^-6 dilution": a dilution written as one is
      // named for a dilution factor by the word, whatever its description.
      if (slots[c].input->facts.dilution_factor && numbers[r].dilution_named &&
          ask_is_dilution_form(cx.tokens, numbers[r]))
        row[c] = std::max(row[c], 1.0f);
      // "a 20 mM stock" names the input a series or a dilution starts from.
      if (s.stock[r] && s.first_amount[c]) row[c] = std::max(row[c], 1.0f);
      // "grew to 8e5" names the amount the change ends at.
      if (!s.ended.empty() && s.ended[r] && s.last_amount[c]) row[c] = std::max(row[c], 1.0f);
      // "after 3 days" names the time elapsed.
      if (!s.passed.empty() && s.passed[r] && s.elapsed[c]) row[c] = std::max(row[c], 1.0f);
      any_named = any_named || (row[c] > 0.0f && named(c));
    }
    // No word of any description: a verb formed from one may name it.
    if (!other_quantity && std::all_of(row.begin(), row.end(), [](float v) { return v == 0.0f; })) {
      for (size_t c = 0; c < slots.size(); ++c)
        if (allowed(r, c)) row[c] = verb_family_score(numbers[r].context, slots[c].words);
    }
    // Words of an input's description never outrank another input's name
    // in the same clause: "A260 0.42 measured" is the absorbance, not the
    // dilution "of the measured sample".
    if (any_named) {
      for (size_t c = 0; c < slots.size(); ++c)
        if (!named(c)) row[c] = 0.0f;
    }
  }
}

// A number with a name written right next to it takes that name's input;
// one left between two names is placed by neither.
void place_names_written_beside(const ReadContext& cx, StatedRead& s, const PairsAllowed& allowed) {
  s.row_done.assign(s.numbers.size(), false);
  s.col_done.assign(s.slots.size(), false);
  const BoundNames named = bind_adjacent_names(cx, s.numbers, s.slots, allowed, s.floors);
  s.pairs = named.pairs;
  s.named_pairs = named.pairs.size();
  for (const auto& [row, col] : s.pairs) s.row_done[row] = s.col_done[col] = true;
  s.between.assign(s.numbers.size(), false);
  for (size_t r : named.between_names) s.between[r] = true;
}

// The open numbers, counts in a unit of their own (bases, residues, cells
// per volume) or the others, placed by the words of their clauses; whether
// any was.
bool match_by_words(const ReadContext& cx, StatedRead& s, const PairsAllowed& allowed, bool counts) {
  std::vector<size_t> rows, cols;
  for (size_t r = 0; r < s.numbers.size(); ++r)
    if (!s.row_done[r] && !s.between[r] && s.numbers[r].count.has_value() == counts) rows.push_back(r);
  for (size_t c = 0; c < s.slots.size(); ++c)
    if (!s.col_done[c]) cols.push_back(c);
  if (rows.empty() || cols.empty()) return false;
  Placement stage = match_among(s.scores, rows, cols);
  keep_pairs_named_by_own_clause(cx, s.numbers, s.slots, allowed, s.col_done, stage);
  for (const auto& [row, col] : stage.pairs) {
    s.pairs.emplace_back(row, col);
    s.row_done[row] = s.col_done[col] = true;
  }
  return !stage.pairs.empty();
}

// Whether the number's kind is one input's alone: a count, or a value with
// a unit whose dimension only one input of the capability has ("at 37 °C",
// "12 500 rpm"). A volume or a mass in running words is often another
// amount than the input's ("2 uL sample in 18 uL trypan blue" is no
// chamber volume), so those are left to words; an amount "of" a thing ("60
// mL of 30 mM Tris", "0.1 mL of a 1e-6 dilution", "50 ng of 3 kb vector")
// is that thing's.
bool of_own_kind(const ReadContext& cx, const StatedRead& s, const StatedNumber& number, bool counts) {
  if (counts) return number.count.has_value();
  if (number.count || !number.unit) return false;
  const Dimension& dim = number.unit->unit.dim;
  Dimension volume, mass;
  volume[BaseDim::Length] = Exponent{3, 1};
  mass[BaseDim::Mass] = Exponent{1, 1};
  if ((dim == mass || dim == volume) && !volume_of_a_solution(cx.tokens, number)) return false;
  size_t inputs_of_dim = 0;
  for (const NumberSlot& slot : s.slots) inputs_of_dim += slot.dim && *slot.dim == dim ? 1 : 0;
  for (const ProcInput& in : cx.procedure.inputs)
    if (cx.state.placed.contains(in.symbol) && ask_is_number_input_type(in.type_name))
      if (const QuantityKind* kind = model_find_kind(cx.model, in.kind); kind != nullptr && kind->dim == dim)
        ++inputs_of_dim;
  return inputs_of_dim == 1;
}

// Whether a word is of the capability's own texts: such a word names no
// other thing beside a value.
std::function<bool(const std::string&)> own_word_of(const ReadContext& cx) {
  std::optional<size_t> entry;
  for (size_t i = 0; i < cx.rm.entries.size() && !entry; ++i)
    if (cx.rm.entries[i].key == cx.procedure.key) entry = i;
  return [&entries = cx.rm.entries, entry](const std::string& w) {
    return entry && capability_phrase_has_word(entries, *entry, w);
  };
}

// A value whose kind only one open input takes, and that no other open
// value of the question could fill, goes there: a length in bases, a
// temperature "at 37 °C". Where two inputs share the kind (k_tx and k_tl,
// T1 and T2) only the words beside it may choose. A word beside it naming
// another thing makes it an offer.
void place_by_kind(const ReadContext& cx, StatedRead& s, const PairsAllowed& allowed, bool counts,
                   const std::function<bool(const std::string&)>& own_word) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const std::vector<uint8_t>& own_kind = s.own_kind[counts];
  for (size_t r = 0; r < s.numbers.size(); ++r) {
    if (s.row_done[r] || s.between[r] || !own_kind[r]) continue;
    std::optional<size_t> only;
    size_t takers = 0;
    for (size_t c = 0; c < s.slots.size(); ++c) {
      if (s.col_done[c] || !allowed(r, c)) continue;
      ++takers;
      only = c;
    }
    if (takers != 1) continue;
    size_t rivals = 0;  // counted up to 2: one other is enough to leave it
    for (size_t o = 0; o < s.numbers.size() && rivals < 2; ++o)
      rivals += !s.row_done[o] && own_kind[o] && allowed(o, *only) ? 1 : 0;
    if (rivals != 1) continue;
    // A word beside it naming another thing: its kind alone does not
    // say it is this input's; the user is offered it.
    const size_t clause =
        std::max(s.floors[r], own_clause_start(cx.state, tokens, s.numbers[r].token, cx.rm.symbols));
    // A count in a unit of its own ("240 amino acids per minute") is
    // named by that unit.
    if (!counts && ask_other_thing_beside(tokens, s.numbers[r], clause, s.slots[*only], own_word)) {
      if (std::optional<Suggestion> offer = ask_offer_value(tokens, s.numbers[r], s.slots[*only], cx.evidence)) {
        s.offers.emplace_back(r, std::move(*offer));
        s.row_done[r] = true;
      }
      continue;
    }
    s.pairs.emplace_back(r, *only);
    s.row_done[r] = s.col_done[*only] = true;
  }
}

// The rest, by the words of their clauses and by their kinds: the counts
// first, since only a few inputs take them, then every other number.
void place_by_words_and_kinds(const ReadContext& cx, StatedRead& s, const PairsAllowed& allowed) {
  match_by_words(cx, s, allowed, true);
  for (const bool counts : {false, true})
    for (const StatedNumber& number : s.numbers) s.own_kind[counts].push_back(of_own_kind(cx, s, number, counts) ? 1 : 0);
  const std::function<bool(const std::string&)> own_word = own_word_of(cx);
  place_by_kind(cx, s, allowed, true, own_word);
  // A number placed on its input no longer speaks against another number
  // for an input it did not take: "93% efficiency [target] and the
  // reference primers 98%" gives the 98% to the reference once the 93% is
  // the target's.
  while (match_by_words(cx, s, allowed, false)) {
  }
  place_by_kind(cx, s, allowed, false, own_word);
}

// What is offered rather than placed: a ratio whose order the question does
// not name, both ways round; a value the words say is the measurement's own
// perhaps, offered to the one input that takes it; a diameter offered to a
// radius as its half, a radius to a diameter as its double; a half-life
// where a rate of decay is asked.
void offer_the_rest(const ReadContext& cx, StatedRead& s) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const std::vector<StatedNumber>& numbers = s.numbers;
  const std::vector<NumberSlot>& slots = s.slots;
  // Whether an open input is a rate of first-order decay, which a
  // half-life may be offered to: asked once, most capabilities have none.
  const bool decay_rate_open =
      std::any_of(slots.begin(), slots.end(), [](const NumberSlot& slot) { return ask_is_decay_rate(*slot.input); });
  for (size_t r = 0; r < numbers.size(); ++r) {
    if (s.row_done[r]) continue;
    for (size_t c = 0; c < slots.size() && numbers[r].ratio && !s.row_done[r]; ++c) {
      if (s.col_done[c]) continue;
      for (Suggestion& offer : ask_offer_ratio_orders(tokens, numbers[r], *slots[c].input, cx.evidence)) {
        s.offers.emplace_back(r, std::move(offer));
        s.row_done[r] = true;
      }
    }
    if (s.row_done[r]) continue;
    std::optional<Suggestion> only;
    size_t takers = 0;
    for (size_t c = 0; c < slots.size() && takers < 2; ++c) {
      if (s.col_done[c]) continue;
      std::optional<Suggestion> offer =
          s.offered_only[r] ? ask_offer_value(tokens, numbers[r], slots[c], cx.evidence)
                            : ask_offer_other_size(tokens, numbers[r], s.said[r], slots[c], s.wanted[c], cx.evidence);
      if (!offer) continue;
      ++takers;
      only = std::move(offer);
    }
    // A half-life given where a rate of decay is asked: ln 2 over it is
    // offered to the rate its words name ("mRNA half-life" the mRNA's, of
    // two), never placed.
    if (takers == 0 && decay_rate_open && numbers[r].unit && ask_named_half_life(tokens, numbers[r])) {
      float best = 0.0f;
      for (size_t c = 0; c < slots.size(); ++c) {
        if (s.col_done[c]) continue;
        std::optional<Suggestion> offer = ask_offer_rate_of_half_life(tokens, numbers[r], slots[c], cx.evidence);
        if (!offer) continue;
        const float score = phrase_match_score(numbers[r].context, slots[c].words, cx.rm.idf);
        if (takers == 0 || score > best) {
          takers = 1;
          best = score;
          only = std::move(offer);
        } else if (score == best) {
          ++takers;
        }
      }
    }
    if (takers != 1) continue;
    s.offers.emplace_back(r, std::move(*only));
    s.row_done[r] = true;
  }
}

// The one number left that no word speaks for goes to the one required
// input left, where that input is the only plain one open (two: no word
// says which one the number is, so neither gets it).
void place_single_leftover(const ReadContext& cx, StatedRead& s) {
  std::vector<size_t> unfilled_columns;
  for (size_t r = 0; r < s.numbers.size(); ++r)
    if (!s.row_done[r]) s.unplaced_rows.push_back(r);
  for (size_t c = 0; c < s.slots.size(); ++c)
    if (!s.col_done[c]) unfilled_columns.push_back(c);
  if (s.unplaced_rows.size() != 1) return;
  const size_t row = s.unplaced_rows[0];
  bool silent = true;
  for (float v : s.scores[row]) silent = silent && v == 0.0f;
  std::optional<size_t> required;
  size_t required_count = 0;
  size_t plain_unfilled = 0;
  for (size_t c : unfilled_columns) {
    if (s.slots[c].input->required) {
      ++required_count;
      required = c;
    }
    plain_unfilled += s.slots[c].dim ? 0 : 1;
  }
  if (silent && required_count == 1 && plain_unfilled == 1 &&
      single_leftover_fits(cx, s.numbers[row], s.slots[*required])) {
    s.leftover = s.pairs.size();
    s.pairs.emplace_back(row, *required);
    s.unplaced_rows.clear();
  }
}

// The words that ask ("What RCF does 12 500 rpm give?"): they name the
// result asked, not the value beside them. A text that opens with its
// subject ("Energy of the bath 300 K") asks nothing in those words.
std::unordered_set<std::string> asking_words(ReadContext& cx, const std::vector<WordSet>& output_words) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  std::unordered_set<std::string> asking;
  const AskedClause asked_clause = ask_find_asked_clause(tokens);
  if (asked_clause.start > 0 || (!tokens.empty() && tokens[0].kind == TokenKind::word &&
                                 ask_is_question_word(ask_without_apostrophes(tokens[0].lower))))
    for (const std::string& w : ask_asked_head_words_at(cx.state, tokens)) asking.insert(ask_normalize_word(w));
  // "What is the transcription time in min for 20000 nt?": what the asked
  // result is of, or in, asks too.
  if (!asking.empty())
    for (const std::string& w : ask_asked_words_of(cx).complement) asking.insert(ask_normalize_word(w));
  // "Transcription time: 20000 nt at 40 nt/s": a title that names a result
  // of the capability says what is asked, not what the value after it is.
  // A title is a few words alone before the question's first ":".
  bool titled = false;
  for (size_t k = 0; k < tokens.size() && k < 9; ++k) {
    if (tokens[k].text == ":") {
      titled = k > 0;
      break;
    }
    if (tokens[k].kind != TokenKind::word) break;
  }
  if (const std::vector<std::string> lead = titled ? ask_lead_words(tokens) : std::vector<std::string>{}; !lead.empty()) {
    const bool names_result = std::any_of(lead.begin(), lead.end(), [&](const std::string& w) {
      const std::string normal = ask_normalize_word(w);
      return std::any_of(output_words.begin(), output_words.end(),
                         [&](const WordSet& words) { return words.contains(normal); });
    });
    if (names_result)
      for (const std::string& w : lead) asking.insert(ask_normalize_word(w));
  }
  return asking;
}

// A placed number whose words describe a result rather than its input is
// put in doubt; where it is plainly that result's ("with a doubling time of
// 30 min?") it is offered instead. A number bound to a name written next to
// it is named as plainly as by "=": the words farther off do not put it in
// doubt.
void doubt_values_named_as_results(ReadContext& cx, StatedRead& s) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  const std::vector<StatedNumber>& numbers = s.numbers;
  std::vector<WordSet> output_words;
  output_words.reserve(cx.procedure.outputs.size());
  for (const ProcOutput& out : cx.procedure.outputs)
    output_words.push_back(ask_input_word_set(&cx.rm, out.meaning, out.symbol));
  const std::unordered_set<std::string> asking = asking_words(cx, output_words);
  for (size_t k = s.named_pairs; k < s.pairs.size(); ++k) {
    const auto& [row, col] = s.pairs[k];
    const NumberSlot& slot = s.slots[col];
    std::vector<ContextWord> context = numbers[row].context;
    std::erase_if(context, [&](const ContextWord& w) { return asking.contains(w.text); });
    const float own = phrase_match_score(context, slot.words, cx.rm.idf) + verb_family_score(context, slot.words);
    // Words that name the input and no result ("rotor radius 10 cm") say
    // what the number is, whatever else beside them names a result.
    const bool names_input = std::any_of(context.begin(), context.end(), [&](const ContextWord& w) {
      return slot.words.contains(w.text) && std::none_of(output_words.begin(), output_words.end(),
                                                         [&](const WordSet& words) { return words.contains(w.text); });
    });
    // "from an 8 mM stock": the stock names the amount a series starts from.
    if (names_input || (s.stock[row] && s.first_amount[col])) continue;
    // "dG at 25 °C", "RCF at 5000 rpm": a value after "at" is what the
    // result is taken at, never the result's own.
    const size_t t = numbers[row].token;
    if (t > 0 && tokens[t - 1].kind == TokenKind::word && value_words_is(tokens[t - 1], WordClass::condition_linker))
      continue;
    // "Channel current: 100 channels": a count named by the noun right
    // after it is that input's, whatever the words before it name.
    if (!numbers[row].unit && t + 1 < tokens.size() && tokens[t + 1].kind == TokenKind::word &&
        slot.words.contains(ask_normalize_word(tokens[t + 1].lower)))
      continue;
    // Words can make a value a result's only where the result is of its
    // kind: "Relative centrifugal force: 4000 rpm" names no force of 4000 rpm.
    const std::optional<Dimension> dim =
        numbers[row].unit && !numbers[row].unit->unit.dim.is_none() ? std::optional(numbers[row].unit->unit.dim)
                                                                    : std::nullopt;
    for (size_t o = 0; o < output_words.size(); ++o) {
      const WordSet& words = output_words[o];
      if (dim) {
        const QuantityKind* kind = model_find_kind(cx.model, cx.procedure.outputs[o].kind);
        if (kind == nullptr || kind->dim != *dim) continue;
      }
      if (phrase_match_score(context, words, cx.rm.idf) <= own) continue;
      cx.reading.doubts.push_back(fill2("the words before {} describe a result, not {}",
                                        tokens[numbers[row].token].text, slot.input->symbol));
      cx.reading.value_named_as_result = true;
      // "with a doubling time of 30 min?": the value is that result's,
      // with no thing of its own after it ("capacity of 100 mM
      // phosphate" is the phosphate's): offered, not placed.
      const size_t after = t + 1 + numbers[row].extent();
      const bool is_the_result =
          t >= 2 && value_words_is(tokens[t - 1], WordClass::of_link) && tokens[t - 2].kind == TokenKind::word &&
          words.contains(ask_normalize_word(tokens[t - 2].lower)) && numbers[row].words_end <= after &&
          (after >= tokens.size() || tokens[after].kind != TokenKind::word || ask_is_stop_word(tokens[after].lower));
      if (is_the_result)
        if (std::optional<Suggestion> offer = ask_offer_value(tokens, numbers[row], slot, cx.evidence)) {
          s.offers.emplace_back(row, std::move(*offer));
          s.against_words.resize(s.pairs.size(), 0);
          s.against_words[k] = 1;
        }
      break;
    }
  }
}

// A placed number and its unit (or "%") are read: no later step reads
// them again, so the "/" of "3 m/s" is a unit's, not an asked quotient.
void write_placed_numbers(ReadContext& cx, const StatedRead& s) {
  const std::vector<QuestionToken>& tokens = cx.tokens;
  for (size_t k = 0; k < s.pairs.size(); ++k) {
    if (k < s.against_words.size() && s.against_words[k]) continue;
    const auto& [row, col] = s.pairs[k];
    const NumberSlot& slot = s.slots[col];
    const StatedNumber& number = s.numbers[row];
    ValueRead how;
    std::optional<InputValue> value = ask_stated_value(tokens, number, slot, s.leftover == k, cx.evidence, &how);
    // A fraction "1/500" is its three tokens; a unit only its input reads
    // ("0.31 AU") is its number's.
    const size_t last = number.token + (number.numerator ? 2 : number.extent() + (number.unknown_unit ? 1 : 0));
    if (value) {
      cx.state.placed.insert_or_assign(slot.input->symbol, std::move(*value));
      reading_state_mark_placed(cx.state, number.token, last + 1);
      reading_state_note_read(cx.state, tokens, slot.input->symbol, number.token, last + 1, std::move(how));
    }
    for (size_t i = number.token; i <= last && i < tokens.size(); ++i) cx.state.consumed[i] = 1;
  }
}

// An offer stands only while its input has no value of its own; a number
// neither placed nor offered is unread.
void keep_open_offers(ReadContext& cx, StatedRead& s) {
  for (auto& [row, offer] : s.offers) {
    if (cx.state.placed.contains(offer.input)) {
      ++cx.reading.unread;
      continue;
    }
    const StatedNumber& number = s.numbers[row];
    for (size_t i = number.token; i <= number.token + number.extent() && i < cx.tokens.size(); ++i) {
      cx.state.consumed[i] = 1;
      cx.state.offered_from[i] = 1;
    }
    cx.reading.suggestions.push_back(std::move(offer));
  }
  cx.reading.unread += s.unplaced_rows.size();
}

}  // namespace

void read_stated_numbers(ReadContext& cx) {
  StatedRead s;
  gather_stated_numbers(cx, s);
  s.slots = open_number_slots(cx);
  if (s.numbers.empty()) {
    read_time_points(cx, s.time_points, s.slots, std::vector<bool>(s.slots.size(), false));
    return;
  }
  if (s.slots.empty()) {
    cx.reading.unread += s.numbers.size();
    return;
  }
  PairsAllowed allowed(cx, s.numbers, s.slots);
  find_stocks_and_changes(cx, s, allowed);
  refuse_by_size_and_amount(cx, s, allowed);
  carry_stock_words_forward(cx, s);
  name_made_amounts_final(cx, s);
  find_passed_times(cx, s);
  score_pairs(cx, s, allowed);
  place_names_written_beside(cx, s, allowed);
  place_by_words_and_kinds(cx, s, allowed);
  offer_the_rest(cx, s);
  read_time_points(cx, s.time_points, s.slots, s.col_done);
  place_single_leftover(cx, s);
  doubt_values_named_as_results(cx, s);
  write_placed_numbers(cx, s);
  keep_open_offers(cx, s);
}

void read_choices(ReadContext& cx) {
  if (next_unplaced_choice_input(cx.procedure.inputs, cx.state.placed) == nullptr) return;
  const std::vector<QuestionToken>& tokens = cx.tokens;
  // The question's word pieces, each with whether the piece before it
  // stands right against it (in the same word, or the word just before).
  std::vector<ChoicePiece> pieces;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::word) continue;
    std::vector<std::string> split = ask_split_hyphenated_words(std::vector<QuestionToken>{tokens[i]});
    for (size_t k = 0; k < split.size(); ++k) {
      const bool joined = k > 0 || (!pieces.empty() && pieces.back().token + 1 == i);
      pieces.push_back({std::move(split[k]), i, joined});
    }
  }
  const std::vector<uint8_t> of_value = ask_value_tokens_at(cx.state, tokens);
  const auto written = [&](const std::string& choice, const ProcInput& input) {
    const std::vector<std::string> phrase = phrase_word_list(choice);
    if (phrase.empty() || phrase.size() > pieces.size()) return false;
    for (size_t at = 0; at + phrase.size() <= pieces.size(); ++at) {
      bool all = true;
      for (size_t k = 0; all && k < phrase.size(); ++k) all = pieces[at + k].text == phrase[k];
      if (all && !inside_a_name(pieces, of_value, at, phrase.size(), choice, input) &&
          !names_a_source(tokens, pieces[at].token))
        return true;
    }
    // "non-competitive" is the choice "noncompetitive".
    if (phrase.size() == 1) {
      for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::word && tokens[i].lower.find('-') != std::string::npos &&
            join_pieces(tokens[i]) == phrase[0])
          return true;
    }
    return false;
  };
  for (const ProcInput& in : cx.procedure.inputs) {
    if (!ask_is_choice_input_type(in.type_name) || cx.state.placed.contains(in.symbol)) continue;
    const std::string* found = nullptr;
    size_t count = 0;
    for (const std::string& choice : in.choices) {
      if (!written(choice, in)) continue;
      ++count;
      found = &choice;
    }
    // "0.4 mmol NaOH": a choice named by a thing of its kind.
    if (count == 0) {
      for (const QuestionToken& t : tokens) {
        const std::string_view kind = t.kind == TokenKind::word ? value_words_choice_named(t.lower) : "";
        if (kind.empty()) continue;
        for (const std::string& choice : in.choices) {
          if (choice != kind || found == &choice) continue;
          ++count;
          found = &choice;
        }
      }
    }
    if (count == 1) {
      cx.state.placed.insert_or_assign(in.symbol, InputValue::from_text(*found));
    } else if (count > 1) {
      cx.reading.doubts.push_back(fill("several values of {} are written", in.symbol));
    }
  }
}

bool ask_is_sequence_run(std::string_view text) {
  if (text.size() < 8) return false;
  const bool upper = text.find_first_of("acgtun") == std::string_view::npos;
  const bool lower = text.find_first_of("ACGTUN") == std::string_view::npos;
  return (upper || lower) && text.find_first_not_of(upper ? "ACGTUN" : "acgtun") == std::string_view::npos;
}

void read_stated_sequence(ReadContext& cx) {
  const ProcInput* open = nullptr;
  for (const ProcInput& in : cx.procedure.inputs) {
    if (!ask_is_text_input_type(in.type_name)) continue;
    if (open != nullptr) return;  // two text inputs: no run is known to be one's
    open = &in;
  }
  if (open == nullptr || cx.state.placed.contains(open->symbol)) return;
  std::optional<size_t> found;
  for (size_t k = 0; k < cx.tokens.size(); ++k) {
    if (cx.tokens[k].kind != TokenKind::word || cx.state.consumed[k] || !ask_is_sequence_run(cx.tokens[k].text))
      continue;
    if (found) return;
    found = k;
  }
  if (!found) return;
  cx.state.placed.insert_or_assign(open->symbol, InputValue::from_text(cx.tokens[*found].text));
  cx.state.consumed[*found] = 1;
  reading_state_mark_placed(cx.state, *found, *found + 1);
  reading_state_note_read(cx.state, cx.tokens, open->symbol, *found, *found + 1);
}

void read_values_and_needs(ReadContext& cx) {
  // The words not read as a value or its unit: the "cm" of "L/(mol*cm)"
  // speaks of no path length.
  const WordSet question = ask_question_words_of(cx.state, cx.tokens, &cx.state.consumed);
  WordSet own_name;
  ask_insert_model_words(own_name, &cx.rm, cx.procedure.name);
  std::optional<WordSet> asked;  // the asked result's words, once read
  for (const ProcInput& in : cx.procedure.inputs) {
    if (const auto at = cx.state.placed.find(in.symbol); at != cx.state.placed.end()) {
      cx.reading.values.push_back({in.symbol, at->second});
      continue;
    }
    if (in.required) {
      cx.reading.needs.push_back(in.symbol);
      continue;
    }
    if (ask_is_choice_input_type(in.type_name)) continue;
    // An optional input the question seems to speak of, by a word rare
    // enough to tell capabilities apart, but whose value was not read.
    ModelTextWords scratch;
    for (const std::string& w : ask_model_text(&cx.rm, in.meaning, scratch).words) {
      // A word of the capability's own name ("Protein concentration from
      // A280") names the capability, not the input.
      if (ask_is_list_noun(w) || !question.contains(w) || own_name.contains(w)) continue;
      const auto weight = cx.rm.idf.find(w);
      if (weight == cx.rm.idf.end() || !(weight->second >= cx.state.rare_threshold)) continue;
      // "Final concentration?": a word of the asked result names no input.
      if (!asked) {
        asked.emplace();
        if ((!cx.tokens.empty() && ask_is_question_word(ask_without_apostrophes(cx.tokens[0].lower))) ||
            ask_find_asked_clause(cx.tokens).start > 0)
          for (const std::string& a : ask_asked_head_words_at(cx.state, cx.tokens)) asked->insert(ask_normalize_word(a));
      }
      if (asked->contains(w)) break;
      cx.reading.doubts.push_back(
          fill2("the question mentions '{}' of the optional input {}, which is not read", w, in.symbol));
      break;
    }
  }
  reading_state_hand_reads(cx.state, cx.reading);
}

}  // namespace qd
