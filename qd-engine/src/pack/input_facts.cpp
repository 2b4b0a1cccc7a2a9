// What an input's facts say of a value typed for it: whether a number lies
// in its range, and whether a word written after a plain number is what it
// counts. The facts themselves are read once by the loader
// (input_facts_read.h).
#include "pack/input_facts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "text/ascii.h"
#include "text/unicode_text.h"

namespace qd {

// The unit a text of a meaning states: "hours", "mM", "nucleotides per
// second", "multiples of g", read by the one vocabulary of written units.
std::optional<WrittenUnit> stated_unit_of(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  if (t.empty()) return std::nullopt;
  // Multiples of g and svedbergs are what "g" and "S" mean only for an
  // input that counts in them; a meaning names them in words.
  if (t == "multiples of g") return units_read_written_as("x g", Counted::g_force);
  if (t == "svedbergs" || t == "svedberg") return units_read_written_as("S", Counted::svedbergs);
  return units_read_written(t);
}

std::string input_facts_singular(std::string word) {
  if (word.ends_with("ies") && word.size() > 4) return word.substr(0, word.size() - 3) + "y";
  if (word.size() > 2 && word.back() == 's' && !word.ends_with("ss")) word.pop_back();
  return word;
}

bool input_facts_admit(const InputFacts& facts, double value) {
  if (std::isnan(value)) return false;
  if (facts.lower && (value < facts.lower->value || (facts.lower->strict && value == facts.lower->value)))
    return false;
  if (facts.upper && (value > facts.upper->value || (facts.upper->strict && value == facts.upper->value)))
    return false;
  return std::find(facts.excluded.begin(), facts.excluded.end(), value) == facts.excluded.end();
}

ScaleSide input_facts_scale_side(const InputFacts& facts, double value) {
  if (facts.plausible_lower && value < facts.plausible_lower->value) return ScaleSide::below;
  if (facts.plausible_upper && value > facts.plausible_upper->value) return ScaleSide::above;
  return ScaleSide::within;
}

bool input_facts_count_in(const InputFacts& facts, std::string_view word) {
  word = trim_white_space(word);
  if (word.empty()) return true;
  // "1000 x g" and "1000xg" are multiples of g.
  if (facts.counted == Counted::g_force && word.size() > 1 && (word[0] == 'x' || word[0] == 'X'))
    word = trim_white_space(word.substr(1));
  if (word.empty() || !is_ascii_letter(static_cast<unsigned char>(word[0]))) return false;
  if (facts.counted == Counted::g_force && word == "g") return true;
  if (facts.counted == Counted::svedbergs && word == "S") return true;
  const std::string lower = text_lower(word);
  if (!facts.stated_unit_text.empty() && text_lower(facts.stated_unit_text) == lower) return true;
  const std::string one = input_facts_singular(lower);
  if (std::find(facts.count_nouns.begin(), facts.count_nouns.end(), one) != facts.count_nouns.end()) return true;
  if (facts.counted == Counted::none || !facts.stated_unit) return false;
  // "bp" for "in base pairs", "nt/s" for "in nucleotides per second".
  const std::optional<WrittenUnit> unit = stated_unit_of(word);
  return unit && unit->counted == facts.counted && unit->text == facts.stated_unit->text;
}

}  // namespace qd
