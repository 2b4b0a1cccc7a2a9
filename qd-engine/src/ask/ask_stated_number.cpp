// One stated number and the value each number input reads from it. Units
// decide first (a dimensioned input takes only a number with a unit of
// exactly its dimensions, a plain input only a pure number, a length in bp
// or aa only an input counted in them); then the input's own reading of
// written forms, and its range: a value outside it is no value of that
// input, however near its name stands.
#include "ask/ask_stated_number.h"

#include "pack/number_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "pack/number_shapes.h"
#include "pack/typed_value.h"
#include "pack/units_written.h"
#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// The tokens of a per cent written after the number at `at`: "%" (1),
// "percent" (1), "per cent" (2); 0 for none.
size_t percent_after(const std::vector<QuestionToken>& tokens, size_t at) {
  if (at + 1 >= tokens.size()) return 0;
  if (tokens[at + 1].text == "%" || value_words_is(tokens[at + 1], WordClass::percent_word)) return 1;
  return ask_word_at(tokens, at + 2) && value_words_is(tokens[at + 1], WordClass::per) &&
                 value_words_is(tokens[at + 2], WordClass::cent)
             ? 2
             : 0;
}

// No unit, or one of no dimension ("%", "1"): the number stands for itself.
bool is_pure(const std::optional<UnitReading>& unit) { return !unit || unit->unit.dim.is_none(); }

// Words after a number that count it without giving it a dimension: a
// "10x" stock, a "5 fold" change.
bool is_dimension_one_word(std::string_view lower) {
  return value_words_is(lower, WordClass::times_sign) || value_words_is(lower, WordClass::fold);
}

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
  return !word.space_before || before_slash || utf8_char_count(word.text) <= 3;
}

// A unit written as a phrase of words after the number at `at` ("37
// degrees C", "25 deg C"), as the box's vocabulary writes its phrases.
std::optional<UnitReading> unit_phrase_after(const std::vector<QuestionToken>& tokens, size_t at) {
  if (!ask_word_at(tokens, at + 1)) return std::nullopt;
  for (const WrittenPhrase& phrase : units_written_phrases()) {
    size_t k = at + 1;
    size_t from = 0;
    bool matches = true;
    while (matches && from < phrase.written.size()) {
      const size_t blank = std::min(phrase.written.find(' ', from), phrase.written.size());
      const std::string_view word = phrase.written.substr(from, blank - from);
      matches = k < tokens.size() && ascii_iequals(tokens[k].text, word);
      ++k;
      from = blank + 1;
    }
    if (!matches) continue;
    const std::optional<WrittenUnit> unit = ask_parse_unit(phrase.name);
    if (!unit || unit->counted != Counted::none) continue;
    return UnitReading{std::string(phrase.written), k - at - 1, unit->unit, std::string(phrase.name)};
  }
  return std::nullopt;
}

// "thousand", "million" or "billion" written after a number: its factor,
// else 1.
// The factor of a multiplier letter written after the number at `at`
// ("3k", "4.2M", "1.5 M cells"), 1 for none.
double letter_after(const std::vector<QuestionToken>& tokens, size_t at) {
  if (at + 1 >= tokens.size() || tokens[at + 1].kind != TokenKind::word || tokens[at + 1].text.size() != 1)
    return 1.0;
  const std::optional<CountMultiplier> m = read_count_multiplier(tokens[at + 1].text);
  return m ? m->factor : 1.0;
}

double magnitude_after(const std::vector<QuestionToken>& tokens, size_t at) {
  if (at + 1 >= tokens.size() || tokens[at + 1].kind != TokenKind::word) return 1.0;
  return value_words_multiplier(tokens[at + 1].lower).value_or(1.0);
}

// Two numbers written as a ratio, "a:b" with no blank around the ":".
bool is_ratio_at(const std::vector<QuestionToken>& tokens, size_t at) {
  return at + 2 < tokens.size() && tokens[at + 1].text == ":" && !tokens[at + 1].space_before &&
         tokens[at + 2].kind == TokenKind::number && !tokens[at + 2].space_before;
}

// "1 in 50": a number, "in", and a number at least as large with nothing
// after it that counts or measures it ("1 in 50 cells" is no dilution, "1
// in 10 min" no ratio).
bool one_in_at(const std::vector<QuestionToken>& tokens, size_t at) {
  if (at + 2 >= tokens.size() || !value_words_is(tokens[at + 1], WordClass::in_link) ||
      tokens[at + 2].kind != TokenKind::number ||
      !(tokens[at].value > 0.0) || !(tokens[at + 2].value >= tokens[at].value))
    return false;
  if (at + 3 >= tokens.size() || tokens[at + 3].kind != TokenKind::word) return tokens.size() <= at + 3 || tokens[at + 3].text != "%";
  const std::string& next = tokens[at + 3].lower;
  // A small word ends the ratio's phrase ("1 in 50 in a 5 mm cuvette", "1
  // in 50 with water"); a noun makes it a share of things ("1 in 50 cells"),
  // and so does "of" ("1 in 50 of them").
  return value_words_is(next, WordClass::diluting) || value_words_is(next, WordClass::next_step) ||
         (ask_is_stop_word(next) && !value_words_is(next, WordClass::of_link));
}

// A number glued to "/" and another number: "1/50".
bool numerator_at(const std::vector<QuestionToken>& tokens, size_t at) {
  return at + 2 < tokens.size() && tokens[at + 1].text == "/" && !tokens[at + 1].space_before &&
         tokens[at + 2].kind == TokenKind::number && !tokens[at + 2].space_before;
}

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

// A plain slot (a count, a charge, a factor) takes a number with no unit or
// one of no dimension, never one with a unit it cannot read.
bool plain_value(const StatedNumber& number) {
  return is_pure(number.unit) && !number.unknown_unit && !number.count;
}

// The power of ten k when the number is written as 10^-k ("1e-6", "10^-6",
// which the reader of whole numbers writes "1e-6"): a dilution so written is
// one part in 10^k.
std::optional<double> negative_power_of_ten(const QuestionToken& token) {
  const double v = token.value;
  const size_t e = token.text.find_first_of("eE");
  if (!(v > 0.0 && v < 1.0) || e == std::string::npos) return std::nullopt;
  // "10e-6" is 1e-5 as written and 10^-6 as often meant: neither is sure.
  if (num_read_double(std::string_view(token.text).substr(0, e)) != 1.0) return std::nullopt;
  const double k = -std::log10(v);
  const double whole = std::round(k);
  if (std::fabs(k - whole) > 1e-9 || whole > 22.0) return std::nullopt;
  return whole;
}

// Whether an input reads a share, so that a per cent may be its value: its
// facts say so (a per cent box, a range of 0 to 1, an efficiency, a share
// named in its description: "bound fraction", "open probability").
bool reads_a_share(const ProcInput& input) { return input.facts.share; }

// The number the input reads before "%" and whole numbers are applied.
std::optional<double> slot_number(const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                                  const NumberSlot& slot, const ReadingContext& evidence, ValueRead* how) {
  if (number.ratio) {
    const auto [a, b] = *number.ratio;
    const auto said = [how](const TypedReading& typed) {
      if (how != nullptr && typed.ok()) *how = value_read_of(typed);
    };
    // Each part of a ratio reads as it would alone: "1:50.000" as "50.000"
    // does in this question.
    const std::string second = tokens[number.token + 2].text + (number.percent ? "%" : "");
    if (value_words_is(tokens[number.token + 1], WordClass::in_link)) {
      // "1 in 50" is one part in the whole: only a dilution reads it.
      if (!slot.input->facts.dilution_factor) return std::nullopt;
      const TypedReading typed =
          typed_value_read(*slot.input, tokens[number.token].text + " in " + second, "", evidence);
      said(typed);
      return typed.ok() && !typed.value->is_list ? std::optional<double>(typed.value->value) : std::nullopt;
    }
    // A ratio's entries as the writing reads them ("2,250:1" by a writer
    // of decimal commas is 2.25 to 1).
    ValueRead entries;
    const std::optional<double> first = ask_number_in_writing(tokens[number.token], evidence, &entries);
    const std::optional<double> last = ask_number_in_writing(tokens[number.token + 2], evidence, &entries);
    const auto by_entries = [&](std::optional<double> v) {
      if (v && how != nullptr) *how = std::move(entries);
      return v;
    };
    if (!slot.input->facts.ratio_first.empty() && !number.percent)
      return first && last ? by_entries(ask_ordered_ratio(tokens, slot.input->facts, *first, *last)) : std::nullopt;
    for (const InputRatioForm& form : slot.input->facts.ratios)
      if (form.a == a && form.b == b) return form.value;
    // A dilution's ratio as its box reads it: "1:1000" is a thousandfold
    // dilution, "2:1" no factor, and where the description counts parts
    // ("2 for 1:1 trypan blue") "1:10" may be 11 or 10, and is no value.
    if (slot.input->facts.dilution_factor) {
      if (number.token + 2 >= tokens.size()) return std::nullopt;
      const TypedReading typed = typed_value_read(*slot.input, tokens[number.token].text + ":" + second, "", evidence);
      said(typed);
      return typed.ok() && !typed.value->is_list ? std::optional<double>(typed.value->value) : std::nullopt;
    }
    // "1:50" is its 50, "3:1" (insert to vector) its 3, for an input that
    // is a ratio; a count or a concentration is none ("1:3 steps").
    if (!slot.input->facts.ratio || number.percent || !first || !last) return std::nullopt;
    if (*first == 1.0) return by_entries(last);
    if (*last == 1.0) return by_entries(first);
    return std::nullopt;
  }
  const QuestionToken& token = tokens[number.token];
  // "1 in 50 mL": the 1 of a dilution written in words is no factor of 1.
  if (slot.input->facts.dilution_factor && number.token + 2 < tokens.size() &&
      value_words_is(tokens[number.token + 1], WordClass::in_link) && tokens[number.token + 2].kind == TokenKind::number)
    return std::nullopt;
  if (slot.input->facts.dilution_factor && number.dilution_named && plain_value(number) && !number.percent &&
      number.magnitude == 1.0) {
    if (const std::optional<double> k = negative_power_of_ten(token)) return std::pow(10.0, *k);
  }
  const double v = token.value * number.magnitude;
  if (!number.count) return v;
  return ask_count_unit_value(*number.count, slot.input->facts, v);
}

}  // namespace

std::string ask_stated_text(const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  std::string out = tokens[number.token].text;
  const size_t end = std::max(number.words_end, number.token + 1 + number.extent());
  for (size_t k = number.token + 1; k < end && k < tokens.size(); ++k) {
    if (tokens[k].space_before) out += ' ';
    out += tokens[k].text;
  }
  return out;
}

namespace {

// Whether a plain input may read a number written with a unit of a
// dimension, as its box does: in a unit of its own stated kind ("nt/min"
// for "nucleotides per second"), in its own count's words ("x g" written
// "g"), or a count multiplier ("2 M" reads). Any other unit is another
// quantity's, which its box refuses too.
bool plain_input_may_read(const ProcInput& input, const UnitReading& unit) {
  const InputFacts& f = input.facts;
  if (f.stated_unit && f.stated_unit->unit.dim == unit.unit.dim) return true;
  // A count's own unit letters that the unit reader takes for a
  // quantity's: "g" (x g), "S" (svedbergs).
  if (f.counted != Counted::none && unit.text.size() == 1) return true;
  const char lead = unit.text.empty() ? '\0' : unit.text.front();
  return lead == 'k' || lead == 'K' || lead == 'M' || lead == 'G';
}

// The number with what is written onto it and belongs to it (its "%", its
// unit, its scaling word), as it would be typed in a box. A
// unit shared from the last of a run ("2 and 50 uM") is each value's own.
std::string own_text(const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  const std::string& digits = tokens[number.token].text;
  if (number.percent) return digits + "%";
  if (number.unit) return digits + " " + number.unit->text;
  if (number.magnitude != 1.0 && number.token + 1 < tokens.size()) return digits + " " + tokens[number.token + 1].text;
  return digits;
}

}  // namespace

size_t StatedNumber::extent() const {
  if (ratio) return percent ? 3 : 2;
  return percent ? percent_tokens : unit ? unit->count : count ? count->count : magnitude != 1.0 || letter_factor != 1.0 ? 1 : 0;
}

bool ask_stated_apart(const std::vector<QuestionToken>& tokens, const std::vector<const StatedNumber*>& values) {
  if (values.size() < 2) return false;
  for (size_t k = 0; k < values.size(); ++k) {
    const StatedNumber& v = *values[k];
    if (!v.unit && !v.count) return false;
    if (k + 1 == values.size()) break;
    for (size_t i = v.token + v.extent() + 1; i < values[k + 1]->token && i < tokens.size(); ++i)
      if (value_words_is(tokens[i], WordClass::list_joiner)) return false;
  }
  return true;
}

StatedNumber ask_read_stated_number(const std::vector<QuestionToken>& tokens, size_t at) {
  StatedNumber number;
  number.token = at;
  if (is_ratio_at(tokens, at) || one_in_at(tokens, at)) {
    number.ratio = std::pair(tokens[at].value, tokens[at + 2].value);
    // "1:10^5%" is no ratio a box reads: its "%" goes with it.
    number.percent = at + 3 < tokens.size() && tokens[at + 3].text == "%" && !tokens[at + 3].space_before;
    number.words_end = at + 3 + (number.percent ? 1 : 0);
    return number;
  }
  number.numerator = numerator_at(tokens, at);
  number.unit = ask_read_unit_text(tokens, at);
  if (!number.unit || number.unit->count == 1) {
    if (std::optional<UnitReading> phrase = unit_phrase_after(tokens, at); phrase && (!number.unit || phrase->count > 1))
      number.unit = std::move(phrase);
  }
  number.percent_tokens = static_cast<uint8_t>(percent_after(tokens, at));
  number.percent = number.percent_tokens > 0;
  number.count = ask_read_count_unit(tokens, at);
  if (number.count) {
    number.unit.reset();
    number.percent = false;
    number.percent_tokens = 0;
  }
  if (!number.unit && !number.percent && !number.count) number.magnitude = magnitude_after(tokens, at);
  if (!number.count && !number.percent && number.magnitude == 1.0) number.letter_factor = letter_after(tokens, at);
  number.unknown_unit = !number.unit && !number.percent && !number.count && number.magnitude == 1.0 &&
                        number.letter_factor == 1.0 && unknown_unit_after(tokens, at);
  number.words_end = ask_value_words_end(tokens, at, number.extent());
  return number;
}

std::vector<uint8_t> ask_value_tokens(const std::vector<QuestionToken>& tokens) {
  StatedNumber read;
  return ask_value_tokens(tokens, [&](size_t i) -> const StatedNumber& {
    read = ask_read_stated_number(tokens, i);
    return read;
  });
}

std::vector<uint8_t> ask_value_tokens(const std::vector<QuestionToken>& tokens,
                                      const std::function<const StatedNumber&(size_t)>& stated) {
  std::vector<uint8_t> out(tokens.size(), 0);
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::number || out[i] != 0) continue;
    out[i] = 1;
    const size_t end = stated(i).words_end;
    for (size_t k = i + 1; k < end && k < tokens.size(); ++k) out[k] = 2;
  }
  return out;
}

std::optional<Dimension> ask_kind_dimension(const Model& model, const ProcInput& input) {
  const QuantityKind* kind = model_find_kind(model, input.kind);
  if (kind == nullptr || kind->dim.is_none()) return std::nullopt;
  return kind->dim;
}

NumberSlot ask_number_slot(const Model& model, const ReaderModel& rm, const Procedure& procedure,
                           const ProcInput& input) {
  NumberSlot slot;
  slot.input = &input;
  if (const QuantityKind* kind = model_find_kind(model, input.kind); kind != nullptr && !kind->dim.is_none()) {
    slot.dim = kind->dim;
    slot.difference = kind->difference;
  }
  slot.name = ask_normalize_word(text_lower(input.symbol));
  InputReading reading = ask_input_reading(model, rm, procedure, static_cast<size_t>(&input - procedure.inputs.data()));
  slot.words = std::move(reading.words);
  return slot;
}

bool ask_is_dilution_form(const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  return number.ratio.has_value() || number.numerator ||
         (plain_value(number) && negative_power_of_ten(tokens[number.token]));
}

namespace {

// Whether a word names one of a ratio's two things, in the singular or the
// plural ("insert", "inserts").
bool names_thing(const QuestionToken& t, std::string_view thing) {
  return t.kind == TokenKind::word && (t.lower == thing || ask_normalize_word(t.lower) == thing);
}

// "5 inserts per vector": a ratio of an input's two things in words, its
// own order (5) or the other ("0.2 vectors per insert" is 5).
std::optional<double> ratio_per(const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                                const InputFacts& facts) {
  const size_t t = number.token;
  if (facts.ratio_first.empty() || number.unit || number.count || number.percent || number.ratio ||
      number.numerator || t + 3 >= tokens.size() || !value_words_is(tokens[t + 2], WordClass::per) ||
      !(tokens[t].value > 0.0))
    return std::nullopt;
  if (names_thing(tokens[t + 1], facts.ratio_first) && names_thing(tokens[t + 3], facts.ratio_second))
    return tokens[t].value * number.magnitude;
  if (names_thing(tokens[t + 1], facts.ratio_second) && names_thing(tokens[t + 3], facts.ratio_first))
    return 1.0 / (tokens[t].value * number.magnitude);
  return std::nullopt;
}

}  // namespace

std::optional<double> ask_number_in_writing(const QuestionToken& token, const ReadingContext& evidence,
                                            ValueRead* how, bool whole) {
  if (token.kind != TokenKind::number) return std::nullopt;
  if (!typed_number_two_readings(token.text)) return std::isfinite(token.value) ? std::optional(token.value) : std::nullopt;
  const std::optional<TypedValue> decided = typed_number_decided(token.text, evidence);
  if (!decided) return std::nullopt;
  std::string note = typed_value_note(*decided);
  if (!whole && !note.empty()) note = token.text + " " + note;
  // An entry the user is told of outranks one the grammar decided quietly.
  if (how != nullptr && (how->decided_by == TypedDecidedBy::one_reading || (how->note.empty() && !note.empty()))) {
    how->decided_by = decided->decided_by;
    how->note = std::move(note);
  }
  return decided->value;
}

std::optional<InputValue> ask_stated_value(const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                                           const NumberSlot& slot, bool leftover,
                                           const ReadingContext& evidence, ValueRead* how) {
  const ProcInput& input = *slot.input;
  // What decided the reading, for the caller that asks.
  const auto said = [how](const TypedReading& typed) {
    if (how != nullptr) *how = value_read_of(typed);
  };
  const QuestionToken& token = tokens[number.token];
  if (number.numerator) {
    // "a 1/500 dilution" is a dilution factor's, as its box reads the
    // fraction; no other input takes a fraction written so.
    if (!input.facts.dilution_factor || number.token + 2 >= tokens.size()) return std::nullopt;
    const TypedReading typed = typed_value_read(input, token.text + "/" + tokens[number.token + 2].text, "", evidence);
    if (!typed.ok() || typed.value->is_list || !input_facts_admit(input.facts, typed.value->value))
      return std::nullopt;
    said(typed);
    return InputValue::from_float(typed.value->value);
  }
  // "10-fold serial dilutions" is the factor of each step, not of the
  // sample, unless the input is the factor per step.
  if (slot.input->facts.dilution_factor && !slot.input->facts.per_step)
    for (size_t k = number.token + 1; k < tokens.size() && k <= number.token + 4; ++k)
      if (value_words_is(tokens[k], WordClass::serial)) return std::nullopt;
  // "45 cells counted": a number of things is a count, never the factor a
  // sample was diluted by, though "counted" is a word of its description.
  if (slot.input->facts.dilution_factor && !number.unit && !number.count && number.token + 1 < tokens.size() &&
      tokens[number.token + 1].kind == TokenKind::word)
    if (const std::optional<WrittenUnit> w = units_read_written(tokens[number.token + 1].text);
        w && w->counted != Counted::none)
      return std::nullopt;
  // "four 10-fold steps": a fold is a factor, never a count of the things
  // after it.
  if (ask_is_integer_input_type(input.type_name) && number.token + 2 < tokens.size() && tokens[number.token + 1].text == "-" &&
      !tokens[number.token + 1].space_before && !tokens[number.token + 2].space_before &&
      value_words_is(tokens[number.token + 2], WordClass::fold))
    return std::nullopt;
  std::optional<double> read;  // the one reading of what is written, where it decides
  if (number.count) {
    if (slot.dim || !ask_count_unit_fits(*number.count, input.facts)) return std::nullopt;
    // "2400 nt/min" for a rate in nucleotides per second is 40.
    const TypedReading typed = typed_value_read(input, ask_stated_text(tokens, number), "", evidence);
    if (!typed.ok()) return std::nullopt;
    read = typed.value->value;
    said(typed);
  } else if (slot.dim) {
    if (number.ratio) {
      // "1:30 h": a time as a clock writes it, read as its box reads it.
      const std::optional<UnitReading> unit = ask_read_unit_text(tokens, number.token + 2);
      if (!unit || unit->unit.dim != *slot.dim) return std::nullopt;
      const TypedReading typed =
          typed_value_read(input, token.text + ":" + tokens[number.token + 2].text, unit->text, evidence);
      if (!typed.ok() || !input_facts_admit(slot.input->facts, typed.value->value)) return std::nullopt;
      said(typed);
      return typed.value->engine_value();
    }
    // A span ("1 h 45 min", "12 500 rpm") is read whole by the input, or not at all.
    const bool span = ask_is_written_span(token);
    if (!(span && !number.unit) && (!number.unit || number.unit->unit.dim != *slot.dim)) return std::nullopt;
    const TypedReading typed =
        typed_value_read(input, token.text, number.unit ? std::string_view(number.unit->text) : "", evidence);
    if (!typed.ok() || !input_facts_admit(slot.input->facts, typed.value->value)) return std::nullopt;
    said(typed);
    return typed.value->engine_value();
  } else if (number.letter_factor != 1.0 && input.facts.counts_things) {
    // "3k cells", "4.2M": a count's multiplier, read as its box reads it.
    const TypedReading typed =
        typed_value_read(input, token.text + " " + tokens[number.token + 1].text, "", evidence);
    if (!typed.ok() || typed.value->is_list) return std::nullopt;
    read = typed.value->value;
    said(typed);
  } else if (const std::optional<double> per = ratio_per(tokens, number, input.facts)) {
    read = per;
  } else if (const std::optional<TypedReading> own = number.unknown_unit && number.token + 1 < tokens.size()
                                                         ? std::optional<TypedReading>(typed_value_read(
                                                               input, token.text + " " + tokens[number.token + 1].text,
                                                               "", evidence))
                                                         : std::nullopt;
             own && own->ok() && !own->value->is_list) {
    // A word no unit reads in general that the input's box reads ("0.31 AU"
    // for an absorbance, "2 Kb" for a length in bp) reads as the box does.
    read = own->value->value;
    said(*own);
  } else if (number.unknown_unit || ask_unread_per_unit_end(tokens, number) > number.token) {
    // A count in a "per" unit no reader reads ("300 copies per reaction")
    // is no bare count.
    return std::nullopt;
  } else if (!is_pure(number.unit) && (input.facts.any_unit || !plain_input_may_read(input, *number.unit))) {
    // A number counted in any one unit ("cell counts or optical
    // densities") takes no quantity of the sentence's: "every 20 min" is
    // no count of cells.
    return std::nullopt;
  } else if (!number.ratio && !(number.percent && leftover)) {
    // The number as its box reads it, with what is written onto it: its
    // "%", its unit ("1000 g" as multiples of g), its scaling word. A
    // box's reading of written forms is the reader's: "0.5" as a dilution
    // is its factor 2, "0.9 percent" a share, "12,5%" a decimal comma.
    // "1 in 50 mL": the 1 of a dilution written in words is no factor of 1.
    if (input.facts.dilution_factor && number.token + 2 < tokens.size() &&
        value_words_is(tokens[number.token + 1], WordClass::in_link) &&
        tokens[number.token + 2].kind == TokenKind::number)
      return std::nullopt;
    const TypedReading typed = typed_value_read(input, own_text(tokens, number), "", evidence);
    if (!typed.ok() || typed.value->is_list || !input_facts_admit(input.facts, typed.value->value))
      return std::nullopt;
    said(typed);
    if (ask_is_integer_input_type(input.type_name)) return InputValue::from_int(saturate_to_int64(typed.value->value));
    return InputValue::from_float(typed.value->value);
  }
  std::optional<double> value = read ? read : slot_number(tokens, number, slot, evidence, how);
  if (!value) return std::nullopt;
  const bool integer = ask_is_integer_input_type(input.type_name);
  if (integer && (!num_is_whole(*value) || (number.percent && !leftover))) return std::nullopt;
  // A per cent is a share: no value of a reading that is no share ("98%"
  // is no Ct).
  if (number.percent && !leftover && !reads_a_share(input)) return std::nullopt;
  // An input that is itself a percentage keeps "20 %" as 20.
  const bool share = number.percent && input.facts.per_cent != PerCentBox::written;
  if (share) *value /= 100.0;
  if (!input_facts_admit(slot.input->facts, *value)) return std::nullopt;
  if (integer && !share) return InputValue::from_int(saturate_to_int64(*value));
  return InputValue::from_float(*value);
}

namespace {

// Which order of a ratio's two things the question writes: 1 its
// description's own ("insert:vector", "5 inserts per vector") or none (a
// ratio is read in its description's order, as its box reads it), -1 the
// other, 0 both.
int written_order(const std::vector<QuestionToken>& tokens, const InputFacts& facts) {
  bool own = false, turned = false;
  for (size_t i = 0; i + 2 < tokens.size(); ++i) {
    const QuestionToken& sign = tokens[i + 1];
    const bool colon = sign.kind == TokenKind::symbol && sign.text == ":" && !sign.space_before &&
                       !tokens[i + 2].space_before;
    if (!colon && !value_words_is(sign, WordClass::per)) continue;
    if (names_thing(tokens[i], facts.ratio_first) && names_thing(tokens[i + 2], facts.ratio_second)) own = true;
    if (names_thing(tokens[i], facts.ratio_second) && names_thing(tokens[i + 2], facts.ratio_first)) turned = true;
  }
  return own && turned ? 0 : turned ? -1 : 1;
}

}  // namespace

std::optional<double> ask_ordered_ratio(const std::vector<QuestionToken>& tokens, const InputFacts& facts, double a,
                                        double b) {
  if (!(a > 0.0) || !(b > 0.0)) return std::nullopt;
  if (a == b) return 1.0;
  const int order = written_order(tokens, facts);
  if (order == 0) return std::nullopt;
  return order > 0 ? a / b : b / a;
}

size_t ask_unread_per_unit_end(const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  const size_t at = number.token;
  if (number.unit || number.count || number.percent || number.ratio || number.numerator) return at;
  const size_t k = at + 1 + (number.magnitude != 1.0 ? 1 : 0);
  const auto word = [&](size_t i) { return i < tokens.size() && tokens[i].kind == TokenKind::word; };
  if (!word(k) || !word(k + 2)) return at;
  const QuestionToken& per = tokens[k + 1];
  const bool slash = per.text == "/" && !per.space_before && !tokens[k + 2].space_before;
  if (!slash && !value_words_is(per, WordClass::per)) return at;
  // "per SOP", "per the protocol": as a text says, no unit.
  if (!slash && value_words_is(tokens[k + 2].lower, WordClass::reference)) return at;
  // The thing counted is a noun, not a unit or a scale ("3k per hour").
  if (ask_is_stop_word(tokens[k].lower) || utf8_char_count(tokens[k].text) < 3 || ask_parse_unit(tokens[k].text))
    return at;
  return k + 3;
}

bool ask_is_written_span(const QuestionToken& token) {
  return token.kind == TokenKind::number &&
         (token.text.find(' ') != std::string::npos || std::count(token.text.begin(), token.text.end(), '.') > 1);
}

bool ask_symbol_written_as(std::string_view lower, const ProcInput& input) {
  // An ASCII symbol lowers letter by letter, to ASCII: the word is
  // compared with it in place, with no lowered copy made.
  if (const std::string_view sym = input.symbol; is_ascii_text(sym)) {
    const auto lowered = [](char c) { return is_ascii_upper(static_cast<unsigned char>(c)) ? static_cast<char>(c - 'A' + 'a') : c; };
    // Whether the word is the symbol lowered, its '_' kept or left out.
    const auto written = [&](bool keep_underscores) {
      size_t k = 0;
      for (const char c : sym) {
        if (c == '_' && !keep_underscores) continue;
        if (k == lower.size() || lower[k] != lowered(c)) return false;
        ++k;
      }
      return k == lower.size();
    };
    if (written(true)) return true;
    // "Cin" for C_in, "Vplated" for V_plated: a subscript written on the line.
    return sym.find('_') != std::string_view::npos && written(false) && !ask_is_stop_word(lower);
  }
  const std::string symbol = text_lower(input.symbol);
  if (lower == symbol) return true;
  // "Cin" for C_in, "Vplated" for V_plated: a subscript written on the line.
  if (symbol.find('_') == std::string::npos) return false;
  std::string bare;
  for (const char c : symbol)
    if (c != '_') bare += c;
  return lower == bare && !ask_is_stop_word(bare);
}

bool ask_word_is_symbol(const QuestionToken& word, const ProcInput& input) {
  if (word.kind != TokenKind::word || !ask_symbol_written_as(word.lower, input)) return false;
  if (utf8_char_count(input.symbol) > 1) return !ask_is_stop_word(word.lower);
  return word.text == input.symbol && !value_words_is(word, WordClass::indefinite_article);
}

}  // namespace qd
