// Values offered to an input rather than placed: where the words beside a
// value say it may be something else, the reader does not choose for the
// user, and the form shows the value beside the input to take or leave.
#include "ask/ask_offers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ask/ask_values.h"
#include "pack/typed_value.h"
#include "pack/units_written.h"
#include "pack/value_words.h"
#include "text/num_text.h"

namespace qd {
namespace {

RoundSize size_of_words(bool radius, bool diameter) {
  if (radius == diameter) return RoundSize::none;
  return radius ? RoundSize::radius : RoundSize::diameter;
}

bool is_radius_word(std::string_view w) { return value_words_is(w, WordClass::radius); }
bool is_diameter_word(std::string_view w) { return value_words_is(w, WordClass::diameter); }

// A word that says how or where rather than what: a small word, a verb's
// or an adverb's form, a unit, the measurement itself ("the assay at").
bool names_nothing(const QuestionToken& word) {
  const std::string& w = word.lower;
  // The measurement itself ("the assay at") or the making of a solution
  // ("to make 250 mL"), looked up at once.
  return ask_is_stop_word(w) || ask_is_phrase_ending_word(w) || ask_is_leading_word(w) ||
         ask_is_verb_or_adverb_form(w) || ask_is_verb_after_value(w) ||
         value_words_is_any(w, w, {WordClass::measuring, WordClass::making}) || ask_parse_unit(word.text).has_value();
}

bool ascii_without_size_word(std::string_view text) {
  const auto lower_at = [&](size_t k) { return static_cast<char>(text[k] | 0x20); };  // ASCII letters
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    if (i + 4 > text.size()) continue;
    const bool radi = lower_at(i) == 'r' && lower_at(i + 1) == 'a' && lower_at(i + 2) == 'd' && lower_at(i + 3) == 'i';
    const bool diam = lower_at(i) == 'd' && lower_at(i + 1) == 'i' && lower_at(i + 2) == 'a' && lower_at(i + 3) == 'm';
    if (radi || diam) return false;
  }
  return true;
}

// Two words of the input's description written as one: "pathlength".
bool written_together(const std::string& w, const WordSet& words) {
  for (size_t cut = 2; cut + 2 <= w.size(); ++cut)
    if (words.contains(w.substr(0, cut)) && words.contains(w.substr(cut))) return true;
  return false;
}

}  // namespace

RoundSize ask_number_size(const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  bool radius = false, diameter = false;
  // One look-up tells most words apart: neither size.
  const auto take = [&](const std::string& w) {
    if (!value_words_is_any(w, w, {WordClass::radius, WordClass::diameter})) return;
    radius = radius || is_radius_word(w);
    diameter = diameter || is_diameter_word(w);
  };
  for (const ContextWord& w : number.context) take(w.text);
  // The words of its own phrase before it, past the name of the thing
  // measured: "the diameter of the bleach spot 4 um".
  for (size_t k = number.token, n = 0; k-- > 0 && n < 6 && tokens[k].kind == TokenKind::word; ++n)
    take(tokens[k].lower);
  // "a spot 4 um across", "a disc 2 mm wide": the whole width of a round
  // thing is its diameter.
  const size_t after = number.token + 1 + number.extent();
  if (number.unit && after < tokens.size() && value_words_is(tokens[after], WordClass::across))
    diameter = true;
  return size_of_words(radius, diameter);
}

RoundSize ask_input_size(const ProcInput& input) {
  // Most descriptions name no size: an ASCII one with neither "radi" nor
  // "diam" in it, in any case, has no word that normalises to either.
  if (ascii_without_size_word(input.meaning)) return RoundSize::none;
  bool radius = false, diameter = false;
  for (const std::string& w : ask_normalized_words(input.meaning)) {
    radius = radius || is_radius_word(w);
    diameter = diameter || is_diameter_word(w);
  }
  return size_of_words(radius, diameter);
}

bool ask_other_thing_beside(const std::vector<QuestionToken>& tokens, const StatedNumber& number, size_t floor,
                            const NumberSlot& slot, const std::function<bool(const std::string&)>& own_word) {
  // Before it: the nearest words of its clause, at most four.
  size_t counted = 0;
  for (size_t k = number.token; k-- > floor && counted < 4;) {
    const QuestionToken& t = tokens[k];
    if (t.kind != TokenKind::word) break;
    ++counted;
    if (names_nothing(t)) continue;
    // "in x g for 8000 rpm": a word of a unit written in two ("x g").
    if (k + 1 < number.token && tokens[k + 1].kind == TokenKind::word &&
        units_read_written(ask_token_run_text(tokens, k, k + 2)).has_value())
      continue;
    const std::string w = ask_normalize_word(ask_without_apostrophes(t.lower));
    if (slot.words.contains(w) || own_word(w) || written_together(w, slot.words)) continue;
    return true;
  }
  return false;
}

std::optional<Suggestion> ask_offer_value(const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                                          const NumberSlot& slot, const ReadingContext& evidence) {
  std::optional<InputValue> value = ask_stated_value(tokens, number, slot, false, evidence);
  if (!value) return std::nullopt;
  std::string written = tokens[number.token].text;
  if (number.unit) written += " " + number.unit->text;
  else if (number.count) written = ask_token_run_text(tokens, number.token, number.token + 1 + number.count->count);
  else if (number.percent) written += "%";
  return Suggestion{slot.input->symbol, std::move(*value), written, {}, written + " could be " + slot.input->symbol};
}

std::optional<Suggestion> ask_offer_other_size(const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                                               RoundSize said, const NumberSlot& slot, RoundSize wanted,
                                               const ReadingContext& evidence) {
  if (said == RoundSize::none || wanted == RoundSize::none || said == wanted) return std::nullopt;
  if (!number.unit || !slot.dim || number.unit->unit.dim != *slot.dim) return std::nullopt;
  const bool half = said == RoundSize::diameter;
  const QuestionToken& token = tokens[number.token];
  const std::optional<double> read = ask_number_in_writing(token, evidence);
  if (!read) return std::nullopt;
  const std::string size = num_format_sig_digits(half ? *read / 2.0 : *read * 2.0, 12);
  const TypedReading typed = typed_value_read(*slot.input, size, number.unit->text, slot.input->facts.example);
  if (!typed.ok() || !input_facts_admit(slot.input->facts, typed.value->value)) return std::nullopt;
  const std::string written = token.text + " " + number.unit->text;
  const std::string reason = (half ? "half the " : "double the ") + written + (half ? " diameter" : " radius");
  return Suggestion{slot.input->symbol, typed.value->engine_value(), written, reason,
                    size + " " + number.unit->text + " (" + reason + ") could be " + slot.input->symbol};
}

namespace {

// Whether tokens[k] ends the name of a half-life: "half-life", "t½", the
// "life" of "half life", the "2" of "t1/2".
bool half_life_ends_at(const std::vector<QuestionToken>& tokens, size_t k) {
  const QuestionToken& t = tokens[k];
  if (t.kind == TokenKind::word && value_words_is(t.lower, WordClass::half_life)) return true;
  if (k > 0 && t.kind == TokenKind::word && value_words_is(t.lower, WordClass::half_life_tail))
    return value_words_number(tokens[k - 1].lower) == 0.5;  // "half"
  return k > 1 && t.kind == TokenKind::number && tokens[k - 1].text == "/" && !t.space_before &&
         !tokens[k - 1].space_before && value_words_is(tokens[k - 2].lower + "/" + t.text, WordClass::half_life);
}

}  // namespace

bool ask_named_half_life(const std::vector<QuestionToken>& tokens, const StatedNumber& number) {
  // Before it, through its name's small words ("of", "=", "is"): at most
  // three tokens back, no value between.
  for (size_t k = number.token, n = 0; k-- > 0 && n < 3; ++n) {
    if (half_life_ends_at(tokens, k)) return true;
    if (tokens[k].kind == TokenKind::number && !(k > 0 && tokens[k - 1].text == "/")) break;
    if (tokens[k].text == "," || tokens[k].text == ";" || tokens[k].text == ".") break;
  }
  // Right after its unit: "5 min half-life", "a 30 min half life".
  const size_t after = number.token + 1 + number.extent();
  return (after < tokens.size() && half_life_ends_at(tokens, after)) ||
         (after + 1 < tokens.size() && half_life_ends_at(tokens, after + 1));
}

bool ask_is_decay_rate(const ProcInput& input) { return input.kind == "first_order_rate_constant"; }

std::optional<Suggestion> ask_offer_rate_of_half_life(const std::vector<QuestionToken>& tokens,
                                                      const StatedNumber& number, const NumberSlot& slot,
                                                      const ReadingContext& evidence) {
  if (!number.unit || number.count || number.ratio || !ask_is_decay_rate(*slot.input)) return std::nullopt;
  Dimension time;
  time[BaseDim::Time] = Exponent{1, 1};
  const QuestionToken& token = tokens[number.token];
  const std::optional<double> half_life = ask_number_in_writing(token, evidence);
  if (number.unit->unit.dim != time || !half_life || !(*half_life > 0.0)) return std::nullopt;
  // The rate in the reciprocal of the half-life's own unit, as the user
  // wrote it: 5 min gives 0.139 per minute.
  const std::string rate = num_format_sig_digits(std::log(2.0) / *half_life, 12);
  const std::string unit = "1/" + number.unit->engine_text;
  const TypedReading typed = typed_value_read(*slot.input, rate, unit, slot.input->facts.example);
  if (!typed.ok() || !input_facts_admit(slot.input->facts, typed.value->value)) return std::nullopt;
  const std::string written = token.text + " " + number.unit->text;
  const std::string reason = "ln 2 / the " + written + " half-life";
  return Suggestion{slot.input->symbol, typed.value->engine_value(), written, reason,
                    rate + " " + unit + " (" + reason + ") could be " + slot.input->symbol};
}

std::vector<Suggestion> ask_offer_ratio_orders(const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                                               const ProcInput& input, const ReadingContext& evidence) {
  std::vector<Suggestion> out;
  if (!number.ratio || number.percent || input.facts.ratio_first.empty() || number.token + 2 >= tokens.size() ||
      tokens[number.token + 1].text != ":")
    return out;
  const std::string written = tokens[number.token].text + ":" + tokens[number.token + 2].text;
  // The box reads the ratio and refuses it with both readings: the
  // description's order first, then the other.
  // An entry that reads two ways is read as the writing decides it
  // ("2,250" by a writer of decimal points is 2250).
  const auto entry = [&](const QuestionToken& t) {
    const std::optional<TypedValue> decided = typed_number_decided(t.text, evidence);
    return decided ? decided->number_text : t.text;
  };
  const std::string a = entry(tokens[number.token]), b = entry(tokens[number.token + 2]);
  if (a == b) return out;
  // The box reads a ratio in its description's order: the other order is
  // the same ratio with its parts turned.
  const TypedReading typed[2] = {typed_value_read(input, a + ":" + b, "", kNoReadingEvidence),
                                 typed_value_read(input, b + ":" + a, "", kNoReadingEvidence)};
  const InputFacts& f = input.facts;
  const std::string orders[2] = {f.ratio_first + ":" + f.ratio_second, f.ratio_second + ":" + f.ratio_first};
  for (size_t k = 0; k < 2; ++k) {
    if (!typed[k].ok() || typed[k].value->is_list || !input_facts_admit(f, typed[k].value->value)) continue;
    std::string reason = written + " as " + orders[k];
    std::string note = typed[k].value->number_text + " (" + reason + ") could be " + input.symbol;
    out.push_back(Suggestion{input.symbol, InputValue::from_float(typed[k].value->value), written, std::move(reason),
                             std::move(note)});
  }
  return out;
}

}  // namespace qd
