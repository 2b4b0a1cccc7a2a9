// Dilutions in steps, volumes mixed, and reagents' volumes. Only a
// dilution factor of the sample itself (not one per step of a series)
// takes a product of dilutions or a mix of two volumes.
#include "ask/ask_dilutions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_clauses.h"
#include "ask/ask_stated_number.h"
#include "ask/ask_values.h"
#include "json/json.h"
#include "pack/typed_value.h"
#include "pack/units.h"
#include "pack/value_words.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// What a sample is diluted or stained with, and a portion of it.
bool is_reagent(std::string_view w) { return value_words_is(w, WordClass::reagent); }

bool is_word(const std::vector<QuestionToken>& t, size_t k, WordClass cls) {
  return k < t.size() && t[k].kind == TokenKind::word && value_words_is(t[k], cls);
}

// The dilution factor of the sample the procedure reads, still without a value.
const ProcInput* sample_dilution(const ReadContext& cx) {
  for (const ProcInput& in : cx.procedure.inputs)
    if (ask_is_number_input_type(in.type_name) && in.facts.dilution_factor && !in.facts.per_step &&
        !cx.state.placed.contains(in.symbol))
      return &in;
  return nullptr;
}

// A volume at token i: its value in litres and the tokens it takes.
struct Volume {
  size_t token = 0;
  size_t end = 0;  // past its unit
  double litres = 0.0;
};

// The volume at token i, its number read as the writing reads it ("1,250
// mL" by a writer of decimal commas is 1.25 mL); `how` told what decided.
std::optional<Volume> volume_at(const ReadContext& cx, size_t i, ValueRead* how = nullptr) {
  const std::vector<QuestionToken>& t = cx.tokens;
  if (i >= t.size() || t[i].kind != TokenKind::number || cx.state.consumed[i]) return std::nullopt;
  const std::optional<UnitReading> unit = ask_unit_text_at(cx.state, t, i);
  if (!unit) return std::nullopt;
  static const UnitResult litre = units_parse_unit("L");
  if (!litre.ok() || unit->unit.dim != litre->dim) return std::nullopt;
  const std::optional<double> number = ask_number_in_writing(t[i], cx.evidence, how);
  if (!number || !std::isfinite(*number) || *number <= 0.0) return std::nullopt;
  return Volume{i, i + 1 + unit->count, *number * unit->unit.scale / litre->scale};
}

// The reagent word within two words after `k` (past "of" and "the"), or
// empty: "20 uL | trypan blue", "900 uL | of diluent", "5 mL | of top agar".
std::string reagent_after(const std::vector<QuestionToken>& t, size_t k) {
  while (is_word(t, k, WordClass::reagent_skip)) ++k;
  for (size_t n = 0; n < 2 && k < t.size() && t[k].kind == TokenKind::word; ++n, ++k)
    if (is_reagent(ask_normalize_word(t[k].lower)) || is_reagent(t[k].lower)) return t[k].lower;
  return {};
}

// Whether an input's description names the reagent ("2 for 1:1 trypan
// blue" names trypan): then a volume of it may be that input's.
bool reagent_named(const ReadContext& cx, std::string_view reagent) {
  for (const ProcInput& in : cx.procedure.inputs)
    if (ask_is_number_input_type(in.type_name) && !in.facts.dilution_factor &&
        input_word_set(in.meaning, in.symbol).contains(ask_normalize_word(std::string(reagent))))
      return true;
  return false;
}

void consume(ReadContext& cx, size_t from, size_t to) {
  for (size_t k = from; k < to && k < cx.state.consumed.size(); ++k) cx.state.consumed[k] = 1;
}

// The words between two volumes that mix them: "of cells", "was mixed",
// then "with", "plus", "+" or "and".
std::optional<size_t> mixed_with(const std::vector<QuestionToken>& t, size_t k) {
  for (size_t n = 0; k < t.size() && n < 5; ++n, ++k) {
    if (value_words_is(t[k], WordClass::adding_joiner)) return k + 1;
    if (t[k].kind != TokenKind::word) return std::nullopt;
  }
  return std::nullopt;
}

void read_mixed_volumes(ReadContext& cx, const ProcInput* dilution) {
  const std::vector<QuestionToken>& t = cx.tokens;
  for (size_t i = 0; i < t.size(); ++i) {
    const std::optional<Volume> a = volume_at(cx, i);
    if (!a || !reagent_after(t, a->end).empty()) continue;
    const std::optional<size_t> b_at = mixed_with(t, a->end);
    if (!b_at) continue;
    const std::optional<Volume> b = volume_at(cx, *b_at);
    if (!b || reagent_after(t, b->end).empty()) continue;
    ValueRead how;
    volume_at(cx, a->token, &how);
    volume_at(cx, b->token, &how);
    consume(cx, a->token, a->end);
    consume(cx, b->token, b->end);
    if (dilution != nullptr) {
      cx.state.placed.insert_or_assign(dilution->symbol, InputValue::from_float((a->litres + b->litres) / a->litres));
      reading_state_mark_placed(cx.state, a->token, a->end);
      reading_state_mark_placed(cx.state, b->token, b->end);
      reading_state_note_read(cx.state, t, dilution->symbol, a->token, b->end, std::move(how));
      dilution = nullptr;
    } else {
      cx.reading.unread += 2;
    }
    i = b->end;
  }
}

void read_reagent_volumes(ReadContext& cx) {
  const std::vector<QuestionToken>& t = cx.tokens;
  for (size_t i = 0; i < t.size(); ++i) {
    const std::optional<Volume> v = volume_at(cx, i);
    if (!v) continue;
    const std::string reagent = reagent_after(t, v->end);
    if (reagent.empty() || reagent_named(cx, reagent)) continue;
    consume(cx, v->token, v->end);
    cx.reading.unread += 1;
  }
}

// A dilution written as a ratio at token i and the factor it gives the
// input, as the input reads the ratio typed in its box ("2 for 1:1 trypan
// blue" by its description, else "1:b" with b above 1 is b); no factor for
// any other.
struct Step {
  size_t token = 0;
  size_t end = 0;
  std::optional<double> factor;
  ValueRead how;  // what decided its reading, where the writing did
};

std::optional<Step> ratio_at(const ReadContext& cx, const ProcInput& dilution, size_t i) {
  const std::vector<QuestionToken>& t = cx.tokens;
  if (i + 2 >= t.size() || t[i].kind != TokenKind::number || t[i + 1].text != ":" ||
      t[i + 2].kind != TokenKind::number || cx.state.consumed[i] || cx.state.consumed[i + 2])
    return std::nullopt;
  Step step{i, i + 3, std::nullopt, {}};
  // Read as its box reads it within the question ("1:2,500" by a writer
  // of decimal commas is 2.5), the note kept for the answer.
  const TypedReading typed = typed_value_read(dilution, t[i].text + ":" + t[i + 2].text, "", cx.evidence);
  if (typed.ok() && !typed.value->is_list) {
    step.factor = typed.value->value;
    step.how = value_read_of(typed);
    if (!step.how.note.empty()) step.how.note = t[i].text + ":" + t[i + 2].text + " " + step.how.note;
  }
  return step;
}

// How two ratios are joined: one after the other ("and then", "followed
// by a", "then diluted", "of a" after "dilution"), as alternatives ("or"),
// or not at all.
enum class Joined { none, then, alternatives };

Joined joined_between(const std::vector<QuestionToken>& t, size_t from, size_t to) {
  if (to <= from || to - from > 5) return Joined::none;
  bool then = false, alternatives = false, dilution_word = false;
  for (size_t k = from; k < to; ++k) {
    if (t[k].kind != TokenKind::word && t[k].text != ",") return Joined::none;
    const std::string& w = t[k].lower;
    if (value_words_is(w, WordClass::then_word)) then = true;
    if (value_words_is(w, WordClass::alternative)) alternatives = true;
    if (value_words_is(w, WordClass::diluting)) dilution_word = true;
    if (dilution_word && value_words_is(w, WordClass::of_link)) then = true;
  }
  if (alternatives) return Joined::alternatives;
  return then ? Joined::then : Joined::none;
}

void read_dilution_steps(ReadContext& cx, const ProcInput* dilution) {
  if (dilution == nullptr) return;
  const std::vector<QuestionToken>& t = cx.tokens;
  for (size_t i = 0; i < t.size(); ++i) {
    std::optional<Step> first = ratio_at(cx, *dilution, i);
    if (!first) continue;
    std::vector<Step> steps{*first};
    bool alternatives = false;
    for (size_t k = first->end; k < t.size(); ++k) {
      const std::optional<Step> next = ratio_at(cx, *dilution, k);
      if (!next) continue;
      const Joined joined = joined_between(t, steps.back().end, k);
      if (joined == Joined::none) break;
      alternatives = alternatives || joined == Joined::alternatives;
      steps.push_back(*next);
      k = next->end - 1;
    }
    if (steps.size() < 2) continue;
    for (const Step& s : steps) consume(cx, s.token, s.end);
    const bool all_known = std::all_of(steps.begin(), steps.end(), [](const Step& s) { return s.factor.has_value(); });
    if (alternatives || !all_known) {
      cx.reading.unread += steps.size();
    } else {
      double product = 1.0;
      for (const Step& s : steps) product *= *s.factor;
      cx.state.placed.insert_or_assign(dilution->symbol, InputValue::from_float(product));
      for (const Step& s : steps) reading_state_mark_placed(cx.state, s.token, s.end);
      // The first step whose reading the user is told of speaks for the product.
      ValueRead how;
      for (const Step& s : steps)
        if (how.decided_by == TypedDecidedBy::one_reading || (how.note.empty() && !s.how.note.empty())) {
          how.decided_by = s.how.decided_by;
          how.note = s.how.note;
        }
      reading_state_note_read(cx.state, cx.tokens, dilution->symbol, steps.front().token, steps.back().end,
                              std::move(how));
      dilution = nullptr;
    }
    if (dilution == nullptr) return;
    i = steps.back().end;
  }
}

// The inputs of a series of equal steps: the factor of each step and the
// number of steps (a whole number whose description counts steps).
struct SeriesInputs {
  const ProcInput* factor = nullptr;
  const ProcInput* steps = nullptr;
};

SeriesInputs series_inputs(const ReadContext& cx) {
  SeriesInputs out;
  for (const ProcInput& in : cx.procedure.inputs)
    if (in.facts.dilution_factor && in.facts.per_step && !cx.state.placed.contains(in.symbol)) out.factor = &in;
  if (out.factor == nullptr) return out;
  for (const ProcInput& in : cx.procedure.inputs) {
    if (!ask_is_integer_input_type(in.type_name) || cx.state.placed.contains(in.symbol)) continue;
    const std::vector<std::string> words = phrase_word_list(in.meaning);
    if (std::find(words.begin(), words.end(), "steps") != words.end()) out.steps = &in;
  }
  return out;
}

// A count of steps written before a fold: "5", "five".
std::optional<double> step_count_at(const ReadContext& cx, size_t k, ValueRead* how = nullptr) {
  const QuestionToken& tok = cx.tokens[k];
  if (cx.state.consumed[k] && tok.kind == TokenKind::number) return std::nullopt;
  if (tok.kind == TokenKind::number) return ask_number_in_writing(tok, cx.evidence, how, true);
  if (tok.kind != TokenKind::word || tok.lower.find('-') != std::string::npos || value_words_is_fold(tok.lower))
    return std::nullopt;
  return value_words_number(tok.lower);
}

// A fold at k, "3-fold", "3 fold", "threefold", "ten-fold": its factor and
// where it ends.
std::optional<std::pair<double, size_t>> fold_at(const ReadContext& cx, size_t k, ValueRead* how = nullptr) {
  const std::vector<QuestionToken>& t = cx.tokens;
  if (k >= t.size()) return std::nullopt;
  if (t[k].kind == TokenKind::word && value_words_is_fold(t[k].lower)) {
    if (const std::optional<double> f = value_words_number(t[k].lower)) return std::pair{*f, k + 1};
    return std::nullopt;
  }
  if (t[k].kind != TokenKind::number || cx.state.consumed[k]) return std::nullopt;
  size_t end = 0;
  if (is_word(t, k + 1, WordClass::fold)) end = k + 2;
  else if (k + 2 < t.size() && t[k + 1].text == "-" && !t[k + 1].space_before && is_word(t, k + 2, WordClass::fold))
    end = k + 3;
  if (end == 0) return std::nullopt;
  // "2,5-fold" by a writer of decimal commas is 2.5.
  const std::optional<double> factor = ask_number_in_writing(t[k], cx.evidence, how, true);
  if (!factor) return std::nullopt;
  return std::pair{*factor, end};
}

// Whether the question assigns the input by its symbol ("n = 4").
bool assigned_by_symbol(const std::vector<QuestionToken>& t, const ProcInput& input) {
  for (size_t k = 0; k + 1 < t.size(); ++k)
    if (t[k].kind == TokenKind::word && (t[k + 1].text == "=" || t[k + 1].text == ":") &&
        t[k].lower == text_lower(input.symbol))
      return true;
  return false;
}

// "five 3-fold steps", "5 serial 10-fold dilutions", "three twofold
// steps": the number of steps and the factor of each, read together where
// the question does not give either by its symbol.
void read_fold_steps(ReadContext& cx) {
  const SeriesInputs series = series_inputs(cx);
  if (series.factor == nullptr || series.steps == nullptr) return;
  const std::vector<QuestionToken>& t = cx.tokens;
  if (assigned_by_symbol(t, *series.factor) || assigned_by_symbol(t, *series.steps)) return;
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    const std::optional<double> count = step_count_at(cx, i);
    if (!count) continue;
    size_t k = i + 1;
    if (is_word(t, k, WordClass::serial) || is_word(t, k, WordClass::successive)) ++k;
    const std::optional<std::pair<double, size_t>> fold = fold_at(cx, k);
    if (!fold) continue;
    size_t end = fold->second;
    if (is_word(t, end, WordClass::serial)) ++end;
    if (!is_word(t, end, WordClass::dilution_step)) continue;
    if (!input_facts_admit(series.steps->facts, *count) || std::floor(*count) != *count ||
        !input_facts_admit(series.factor->facts, fold->first))
      return;
    ValueRead count_read, fold_read;
    step_count_at(cx, i, &count_read);
    fold_at(cx, k, &fold_read);
    consume(cx, i, fold->second);
    cx.state.placed.insert_or_assign(series.steps->symbol, InputValue::from_float(*count));
    reading_state_mark_placed(cx.state, i, i + 1);
    reading_state_note_read(cx.state, t, series.steps->symbol, i, i + 1, std::move(count_read));
    cx.state.placed.insert_or_assign(series.factor->symbol, InputValue::from_float(fold->first));
    reading_state_mark_placed(cx.state, k, fold->second);
    reading_state_note_read(cx.state, t, series.factor->symbol, k, fold->second, std::move(fold_read));
    return;
  }
}

}  // namespace

void read_stated_dilutions(ReadContext& cx) {
  read_fold_steps(cx);
  read_dilution_steps(cx, sample_dilution(cx));
  read_mixed_volumes(cx, sample_dilution(cx));
  read_reagent_volumes(cx);
}

}  // namespace qd
