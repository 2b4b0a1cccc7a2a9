// typed_value.cpp: one reading of a typed value for an input. The number's
// shape is read first (pack/number_shapes.h), then what follows it: a unit
// of the vocabulary (pack/units_written.h), a count multiplier, a noun the
// input counts, a per cent. The input's facts (pack/input_facts.h) say in
// which unit it takes the value and which written forms it reads.
#include "pack/typed_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <variant>

#include "pack/input_facts.h"
#include "pack/number_shapes.h"
#include "pack/reading_context.h"
#include "pack/typed_value_words.h"
#include "pack/units_written.h"
#include "pack/value_words.h"
#include "runtime/pyfrac.h"
#include "text/ascii.h"
#include "text/decimal_mark.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

// The hottest temperature in degrees Celsius taken as typed: above an
// autoclave's, a number is far likelier a temperature in kelvin.
constexpr double kHottestCelsius = 150.0;

// A number for the engine and for messages: whole numbers without ".0".
std::string number_text(double x) {
  if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15) {
    return std::to_string(static_cast<int64_t>(x));
  }
  return num_json_float_text(x);
}

double round_to_digits(double x, int digits) { return num_round_to_digits(x, static_cast<size_t>(digits)); }

// A short quote of what was typed, for messages.
std::string echo(std::string_view text) { return text_excerpt(text, 40); }

TypedReading refused(TypedRefusal code, std::string message) {
  TypedReading r;
  r.refusal = code;
  r.message = std::move(message);
  return r;
}

// A refusal that means exactly one value: `meant` in the input's own unit,
// written for the boxes as `text` and `unit`.
TypedReading refused_meaning(TypedRefusal code, std::string message, double meant, std::string text,
                             std::string unit = {}) {
  TypedReading r = refused(code, std::move(message));
  // A value no double holds is offered to no one.
  if (!std::isfinite(meant)) return r;
  r.meant = meant;
  r.meant_text = std::move(text);
  r.meant_unit = std::move(unit);
  return r;
}

bool is_whole(double x) { return std::isfinite(x) && x == std::trunc(x); }

// The input's kind when it has a dimension; a kind of none ("fraction")
// takes a plain number.
const QuantityKind* dimensioned(const ProcInput& input) {
  return input.quantity && !input.quantity->dim.is_none() ? &*input.quantity : nullptr;
}

// Whether the input counts whole things: an integer, or a plain number
// whose every reading counts them (InputFacts::whole_words: "cells counted",
// "in bp"; not "cell counts or optical densities", nor copies).
bool counts_whole_things(const ProcInput& input) {
  return input.type == InputType::Integer || !input.facts.whole_words.empty();
}

// Whether a value in the input's own unit is one the input may take at all:
// within its range, and whole where it counts whole things.
bool admissible(const ProcInput& input, double value) {
  if (!std::isfinite(value)) return false;
  if (counts_whole_things(input) && !is_whole(value)) return false;
  return input_facts_admit(input.facts, value);
}

// "13.000", "2,500", "-3,320": one to three digits (no leading zero), one
// point or comma, exactly three digits, nothing more of the number. It
// reads as a decimal (13) or with the mark between thousands (13000); each
// reading is written out as a text that reads one way only ("13", "13000";
// "2.1250" keeps a fourth decimal so that it is no group of three).
struct TwoReadings {
  char separator = '.';
  std::string digits;   // the three digits after the mark: "163", "000"
  std::string decimal;  // the whole text with the number rewritten
  std::string thousands;
  std::string decimal_number;  // the number alone, as a note shows it: "80.163", "13"
  std::string thousands_number;  // "80163"
  std::string decimal_said;  // the whole text as a message says it: "1:10.001", not "1:10.0010"
};

std::optional<TwoReadings> two_readings_at(std::string_view text, size_t start);

// A number offered to be typed back, written so that it reads one way on
// any system: "1.1250", where "1.125" reads as 1125 beside a decimal comma.
std::string one_way_text(double x) {
  std::string text = number_text(x);
  if (std::optional<TwoReadings> two = two_readings_at(text, 0)) return two->decimal;
  return text;
}

// Where the second number of a ratio or a quotient begins ("1:50.000",
// "1 in 2,000", "1/2.500"), after a first number of digits and at most a
// point; nullopt where the text is no such form.
std::optional<size_t> second_part_at(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const size_t digits = i;
  while (i < text.size() && is_ascii_digit(static_cast<unsigned char>(text[i]))) ++i;
  if (i == digits) return std::nullopt;
  if (i + 1 < text.size() && (text[i] == '.' || text[i] == ',') && is_ascii_digit(static_cast<unsigned char>(text[i + 1]))) {
    ++i;
    while (i < text.size() && is_ascii_digit(static_cast<unsigned char>(text[i]))) ++i;
  }
  size_t at = i;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at < text.size() && (text[at] == ':' || text[at] == '/')) {
    ++at;
  } else if (at > i && at + 2 < text.size() && ascii_iequals(text.substr(at, 3), "in ")) {
    at += 3;
  } else {
    return std::nullopt;
  }
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

// The second number of a ratio or a quotient rewritten as `decimal` says,
// where it reads two ways; the text as it is otherwise.
std::string second_rewritten(const std::string& text, bool decimal, bool said = false) {
  const std::optional<size_t> at = second_part_at(text);
  const std::optional<TwoReadings> two = at ? two_readings_at(text, *at) : std::nullopt;
  if (!two) return text;
  return decimal ? (said ? two->decimal_said : two->decimal) : two->thousands;
}

// The number that reads two ways where it stands: at the start of the text,
// or as the second part of a ratio or a quotient ("1:50.000", "1 in 2,000",
// "1/2.500"), which reads as the same number alone would. Where both parts
// read two ways ("1,005/10,010"), one writer wrote them: with one mark both
// are read alike, and with a point in one and a comma in the other
// ("1,005/10.010") the mark of one is the decimal mark where the other's
// sets thousands apart. The decimal reading is then the first part's.
std::optional<TwoReadings> two_readings_of(std::string_view text) {
  std::optional<TwoReadings> first = two_readings_at(text, 0);
  const std::optional<size_t> at = second_part_at(text);
  std::optional<TwoReadings> second = at ? two_readings_at(text, *at) : std::nullopt;
  if (!first) return second;
  if (!second) return first;
  const bool alike = second->separator == first->separator;
  TwoReadings both = *first;
  both.decimal = second_rewritten(first->decimal, alike);
  both.thousands = second_rewritten(first->thousands, !alike);
  both.decimal_said = second_rewritten(first->decimal_said, alike, true);
  both.decimal_number = both.decimal_said;
  both.thousands_number = both.thousands;
  return both;
}

std::optional<TwoReadings> two_readings_at(std::string_view text, size_t start) {
  size_t i = start;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const size_t lead = i;
  while (i < text.size() && is_ascii_digit(static_cast<unsigned char>(text[i]))) ++i;
  const size_t lead_digits = i - lead;
  if (lead_digits == 0 || lead_digits > 3 || text[lead] == '0') return std::nullopt;
  if (i >= text.size() || (text[i] != '.' && text[i] != ',')) return std::nullopt;
  const char separator = text[i];
  const size_t group = i + 1;
  size_t end = group;
  while (end < text.size() && is_ascii_digit(static_cast<unsigned char>(text[end]))) ++end;
  if (end - group != 3) return std::nullopt;
  // A further group, decimal part or exponent makes the number unambiguous.
  if (end < text.size() && (text[end] == '.' || text[end] == ',' || text[end] == 'e' || text[end] == 'E')) {
    if (end + 1 < text.size() && is_ascii_digit(static_cast<unsigned char>(text[end + 1]))) return std::nullopt;
    if (text[end] == 'e' || text[end] == 'E') return std::nullopt;
  }
  const std::string_view head = text.substr(0, group - 1);
  const std::string_view digits = text.substr(group, 3);
  const std::string_view tail = text.substr(end);
  std::string decimals(digits);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  if (decimals.size() == 3) decimals += '0';
  TwoReadings r;
  r.separator = separator;
  r.digits = std::string(digits);
  r.decimal = std::string(head) + (decimals.empty() ? "" : "." + decimals) + std::string(tail);
  r.thousands = std::string(head) + std::string(digits) + std::string(tail);
  std::string shown(digits);
  while (!shown.empty() && shown.back() == '0') shown.pop_back();
  // The number alone, without the ratio's first part before it.
  const std::string_view own = head.substr(start);
  r.decimal_number = std::string(own) + (shown.empty() ? "" : "." + shown);
  r.thousands_number = std::string(own) + std::string(digits);
  r.decimal_said = std::string(head) + (shown.empty() ? "" : "." + shown) + std::string(tail);
  return r;
}

// What a unit box or the text after a number says, read for the input.
struct UnitRead {
  double factor = 1.0;  // a count multiplier before the unit ("13k rpm")
  std::optional<WrittenUnit> unit;
  bool count_noun = false;  // a noun the input counts ("reads", "cells")
  bool fold = false;        // "x" or "fold" after a factor
  // "M" after a number of an input that counts things and names a molar
  // concentration too: a million, or molar (`unit`).
  bool million_or_molar = false;
};

std::string singular(std::string_view word) {
  std::string w = text_lower(word);
  if (w.size() > 3 && w.ends_with("ies")) return w.substr(0, w.size() - 3) + "y";
  if (w.size() > 2 && w.back() == 's' && !w.ends_with("ss")) w.pop_back();
  return w;
}

bool is_count_noun(const ProcInput& input, std::string_view word) {
  const std::string s = singular(trim_white_space(word));
  if (s.empty()) return false;
  for (const std::string& noun : input.facts.count_nouns) {
    if (singular(noun) == s) return true;
  }
  return false;
}

bool is_fold_word(std::string_view word) {
  return word == "x" || word == "X" || word == "\u00d7" || ascii_iequals(word, "fold") || ascii_iequals(word, "-fold");
}

std::optional<WrittenUnit> read_unit(const ProcInput& input, std::string_view text) {
  std::optional<WrittenUnit> u = input.facts.counted != Counted::none ? units_read_written_as(text, input.facts.counted)
                                                                      : units_read_written(text);
  // "km^103/m^103" overflows its scale: no value can be read in it.
  if (u && !(std::isfinite(u->unit.scale) && u->unit.scale != 0.0)) return std::nullopt;
  return u;
}

// The first character of the text after a number that no number and no
// unit is written with ("±" of "5 ±2 mL", "=" of "5 = 6"; a comma, a
// semicolon or a colon sets numbers apart and is none): a message names
// it rather than calling the text a unit. nullopt where every character
// may be a unit's.
std::optional<std::string> stray_mark(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t at = i;
    const char32_t c = utf8_next(text, i);
    if (c < 0x80) {
      if (is_ascii_letter(static_cast<unsigned char>(c)) || is_ascii_digit(static_cast<unsigned char>(c)) ||
          std::string_view(" /*^().-%'_,;:").find(static_cast<char>(c)) != std::string_view::npos) {
        continue;
      }
      return std::string(text.substr(at, i - at));
    }
    // Micro, degree, middle dot, times, the ohm and angstrom signs, a
    // superscript minus or digit, a blank of another width.
    const bool unit_mark = c == U'\u00b5' || c == U'\u03bc' || c == U'\u00b0' || c == U'\u00b7' ||
                           c == U'\u00d7' || c == U'\u03a9' || c == U'\u2126' || c == U'\u00c5' ||
                           c == U'\u212b' || c == U'\u207b' || c == U'\u00b9' || c == U'\u00b2' ||
                           c == U'\u00b3' || (c >= U'\u2070' && c <= U'\u2079') || c == U'\u22c5' ||
                           is_white_space(c);
    if (!unit_mark) return std::string(text.substr(at, i - at));
  }
  return std::nullopt;
}

// What follows a number that does not read: the mark in it that no unit is
// written with where there is one, else the unit it is as a whole.
std::string unread_after_number(std::string_view number_text, std::string_view after) {
  if (const std::optional<std::string> mark = stray_mark(after)) {
    return "the " + *mark + " in " + echo(number_text) + " is no part of a number or a unit";
  }
  return "the unit " + echo(after) + " is not one this program reads";
}

// Whether the input is a plain number of no dimension that takes no unit
// of the user's own: a count of reads, a number of cells.
// Whether a unit is a molar concentration's ("M", "mmol/L").
bool is_molar(const WrittenUnit& u) {
  static const Dimension molar = units_read_written("M")->unit.dim;
  return u.counted == Counted::none && u.unit.dim == molar;
}

bool takes_no_dimension(const ProcInput& input) {
  const InputFacts& f = input.facts;
  return dimensioned(input) == nullptr && !f.any_unit && (!f.stated_unit || f.stated_unit->unit.dim.is_none());
}

// What a photometer's reading is written in, for an absorbance: "0.31 AU".
bool absorbance_unit(const ProcInput& input, std::string_view word) {
  const std::vector<std::string>& own = input.facts.quantity_words;
  if (std::find(own.begin(), own.end(), "absorbance") == own.end()) return false;
  return word == "AU" || ascii_iequals(word, "a.u.") || word == "OD" || ascii_iequals(word, "abs");
}

std::optional<UnitRead> read_after_number(const ProcInput& input, std::string_view text) {
  text = trim_white_space(text);
  UnitRead out;
  if (text.empty()) return out;
  if (std::optional<WrittenUnit> u = read_unit(input, text)) {
    // "2M" in a number of reads is two million, and "4.2M cells" 4.2
    // million: no molar is one.
    if (!u->unit.dim.is_none() && (takes_no_dimension(input) || input.facts.counts_things)) {
      if (std::optional<CountMultiplier> m = read_count_multiplier(text);
          m && (m->word.empty() || is_count_noun(input, m->word))) {
        out.factor = m->factor;
        out.count_noun = !m->word.empty();
        if (input.facts.names_molar && text.starts_with("M")) {
          out.million_or_molar = true;
          out.unit = std::move(*u);
        }
        return out;
      }
    }
    // "38 cells" for cells counted: the noun it counts, though a unit
    // reads the word too.
    if (u->unit.dim.is_none() && is_count_noun(input, text)) {
      out.count_noun = true;
      return out;
    }
    out.unit = std::move(*u);
    return out;
  }
  if (is_count_noun(input, text) || absorbance_unit(input, text)) {
    out.count_noun = true;
    return out;
  }
  if (is_fold_word(text)) {
    out.fold = true;
    return out;
  }
  if (std::optional<CountMultiplier> m = read_count_multiplier(text)) {
    out.factor = m->factor;
    if (m->word.empty()) return out;
    if (is_count_noun(input, m->word)) {
      out.count_noun = true;
      return out;
    }
    if (std::optional<WrittenUnit> u = read_unit(input, m->word)) {
      out.unit = std::move(*u);
      return out;
    }
  }
  return std::nullopt;
}

// A word after a unit that names the substance it measures ("NaCl" of "140
// mM NaCl", "glucose", "Tris-HCl"): a formula or an abbreviation (a capital
// after its first letter, or a digit), a reagent's or a buffer's name of the
// lexicon, or a chemical's name by its ending.
bool substance_name(std::string_view word) {
  if (word.empty() || !is_ascii_letter(static_cast<unsigned char>(word[0])) || units_read_written(word)) return false;
  if (const std::optional<CountMultiplier> m = read_count_multiplier(word); m && m->word.empty()) return false;
  bool capital_or_digit = false;
  for (size_t i = 0; i < word.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-' && c != '+' && c != '(' && c != ')') return false;
    capital_or_digit = capital_or_digit || is_ascii_digit(c) || (i > 0 && c >= 'A' && c <= 'Z');
  }
  if (capital_or_digit) return true;
  const std::string lower = text_lower(word);
  if (value_words_is_any(word, lower, {WordClass::reagent, WordClass::reagent_name, WordClass::buffer_name,
                                       WordClass::strong_acid, WordClass::strong_base}))
    return true;
  for (const std::string_view ending : {"ose", "ide", "ate", "ite", "ine", "ol", "ium", "urea"})
    if (lower.size() > ending.size() + 2 && lower.ends_with(ending)) return true;
  return false;
}

// "mL." of "5 mL.": a unit without the full stop that ends its sentence;
// the text as it is where none does.
std::string_view full_stop_off(std::string_view text) {
  text = trim_white_space(text);
  if (text.size() > 1 && text.back() == '.' && is_ascii_letter(static_cast<unsigned char>(text[text.size() - 2])))
    return trim_white_space(text.substr(0, text.size() - 1));
  return text;
}

// The unit a person meant where what follows a number does not read as
// written: a unit with the full stop of its sentence ("5 mL."), or a unit
// and the name of the substance it measures ("140 mM NaCl", "5 mM
// Tris-HCl"). nullopt where it is neither.
std::optional<std::string_view> unit_as_meant(const ProcInput& input, std::string_view text) {
  text = trim_white_space(text);
  if (const std::string_view without = full_stop_off(text); without.size() < text.size()) {
    if (read_after_number(input, without)) return without;
    if (std::optional<std::string_view> meant = unit_as_meant(input, without)) return meant;
  }
  // At most two words of a name: "mM sodium chloride".
  std::string_view unit = text;
  for (int words = 0; words < 2; ++words) {
    const size_t blank = unit.find_last_of(' ');
    if (blank == std::string_view::npos || !substance_name(unit.substr(blank + 1))) return std::nullopt;
    unit = trim_white_space(unit.substr(0, blank));
    if (std::optional<UnitRead> read = read_after_number(input, unit); read && read->unit) return unit;
  }
  return std::nullopt;
}

// "5-10", "5 - 10", "5–10", "5 to 10": a range where one value is wanted.
bool starts_range(std::string_view rest) {
  std::string_view r = trim_white_space(rest);
  if (r.starts_with("\u2013")) r.remove_prefix(3);
  else if (r.starts_with("-")) r.remove_prefix(1);
  else if (r.starts_with("to ")) r.remove_prefix(3);
  else return false;
  r = trim_white_space(r);
  return !r.empty() && (is_ascii_digit(static_cast<unsigned char>(r[0])) || r[0] == '.');
}

// "3 to 1": a ratio in words, not a range, where the first number is the
// larger (a range runs upward) or the input reads ratios; the value the
// same ratio written "3:1" gives is offered where it reads one way.
std::optional<TypedReading> ratio_in_words(const ProcInput& input, std::string_view text, const TypedNumber& n);

// What follows a number's digits that is neither more of the number nor a
// unit, said as what it is: "7..21" has two points; "7. 21" a blank between
// digits; "1e 2" a power of ten that does not read; the "-" of "-60-" no
// unit. nullopt where the tail may be a unit or a word.
std::optional<std::string> no_number_tail(std::string_view text, std::string_view rest) {
  if (rest.empty()) return std::nullopt;
  const size_t at = static_cast<size_t>(rest.data() - text.data());
  const bool glued = at > 0 && !is_white_space(static_cast<unsigned char>(text[at - 1]));
  const std::string_view first_word = rest.substr(0, std::min(rest.find(' '), rest.size()));
  if (rest[0] == '.' && glued) return echo(text) + " has two points";
  if (first_word.find_first_not_of("0123456789.") == std::string_view::npos) {
    return echo(text) + " has a blank between digits";
  }
  // "1e 2", "5e", "1e-": an exponent with no digits written onto it.
  if ((rest[0] == 'e' || rest[0] == 'E') && glued) {
    std::string_view exponent = trim_white_space(rest.substr(1));
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent = trim_white_space(exponent.substr(1));
    if (exponent.empty() || is_ascii_digit(static_cast<unsigned char>(exponent[0]))) {
      return echo(text) + " has a power of ten that does not read (write 1e2 for 100, with no blank)";
    }
  }
  // Marks alone, "-" or "/" or "^": no unit is written with nothing else.
  if (rest.find_first_not_of("-/^*(). ") == std::string_view::npos) {
    return "the " + std::string(trim_white_space(rest.substr(0, 1))) + " in " + echo(text) +
           " is no part of a number or a unit";
  }
  return std::nullopt;
}

// The input's own unit for a plain number, as a WrittenUnit of no dimension
// when it states none.
WrittenUnit own_plain_unit(const ProcInput& input) {
  if (input.facts.stated_unit) return *input.facts.stated_unit;
  WrittenUnit none;
  none.counted = input.facts.counted;
  return none;
}

std::string plain_words(const ProcInput& input) { return input.symbol + " takes a plain number, without a unit"; }

// "... : kb/min is not what it counts (elongation rate in nucleotides per
// second); write the value in those terms."
std::string not_counted(const ProcInput& input, std::string_view rest) {
  std::string text = plain_words(input) + ": " + echo(rest) + " is not what it counts";
  if (!input.meaning.empty()) text += " (" + input.meaning + ")";
  return text + "; write the value in those terms.";
}

TypedReading too_large(const ProcInput& input) {
  return refused(TypedRefusal::too_large,
                 input.symbol + " is too large for a number: the largest this program takes is about 1.8e308.");
}

TypedReading with_value(const ProcInput& input, double value, std::string number, std::string unit) {
  if (!std::isfinite(value)) return too_large(input);
  TypedReading r;
  TypedValue v;
  v.value = value;
  v.number_text = std::move(number);
  v.unit_text = std::move(unit);
  v.integer = input.type == InputType::Integer;
  r.value = std::move(v);
  return r;
}

// --- one number ---------------------------------------------------------------------------

// "−5" and "–5": the minus signs people write, as the one numbers are read
// with. Only at the start: between two numbers a dash is a range.
std::string ascii_minus(std::string_view text) {
  text = trim_white_space(text);
  for (const std::string_view sign : {std::string_view("\u2212"), std::string_view("\u2013")}) {
    if (text.starts_with(sign)) return "-" + std::string(text.substr(sign.size()));
  }
  return std::string(text);
}

// The exact rational of a number as typed: the shortest decimal text of its
// double is the text typed, for any number of up to 15 digits.
std::optional<mpq_class> typed_rational(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  return fraction_from_float_decimal(x);
}

// b / a of two typed numbers, rounded once: "2.5e-6" as a dilution is the
// factor 400000, where 1 / 2.5e-6 in doubles is 399999.99999999994.
double exact_ratio(double b, double a) {
  const std::optional<mpq_class> qa = typed_rational(a);
  const std::optional<mpq_class> qb = typed_rational(b);
  if (!qa || !qb || *qa == 0) return b / a;
  return fraction_to_double(mpq_class(*qb / *qa));
}

// A per cent as the fraction it is: 0.9% is 0.009, not 0.009000000000000001.
double exact_per_cent(double x) { return exact_ratio(x, 100.0); }

TypedReading with_factor(const ProcInput& input, double factor) {
  TypedReading r = with_value(input, factor, number_text(factor), "");
  if (r.value) r.value->read_as = "factor " + number_text(factor);
  return r;
}

Dimension time_dimension() {
  Dimension time;
  time[BaseDim::Time] = Exponent{1, 1};
  return time;
}

// Whether a unit, however it is spelled ("h", "hours", "hrs", "min",
// "minutes"), counts the hours or the minutes of a time on a clock's face:
// 1:30 is an hour and a half, or a minute and a half.
bool clock_unit(const ProcInput& input, std::string_view text) {
  if (text.empty()) return false;
  const std::optional<WrittenUnit> u = read_unit(input, text);
  return u && u->counted == Counted::none && u->unit.offset == 0.0 && u->unit.dim == time_dimension() &&
         (u->unit.scale == 3600.0 || u->unit.scale == 60.0);
}

// "1 h 45 min", "3 days 6 h", "2 min 30 s": a time written in parts, each
// a plain number and a time unit smaller than the one before. Its value in
// seconds, or nullopt for any other text.
std::optional<double> compound_time_seconds(std::string_view text) {
  double total = 0.0;
  double last_scale = 0.0;
  size_t parts = 0;
  std::string_view rest = trim_white_space(text);
  while (!rest.empty()) {
    const std::optional<TypedNumber> n = read_typed_number(rest);
    if (!n || n->shape != NumberShape::Plain || n->per_cent || n->value < 0.0 || n->rest.empty()) return std::nullopt;
    // The unit runs to the next digit.
    const std::string_view after = n->rest;
    size_t end = 0;
    while (end < after.size() && !is_ascii_digit(static_cast<unsigned char>(after[end]))) ++end;
    const std::string_view word = trim_white_space(after.substr(0, end));
    const std::optional<WrittenUnit> u = units_read_written(word);
    if (!u || u->counted != Counted::none || u->unit.offset != 0.0) return std::nullopt;
    if (u->unit.dim != time_dimension() || (last_scale != 0.0 && !(u->unit.scale < last_scale))) return std::nullopt;
    total += n->value * u->unit.scale;
    last_scale = u->unit.scale;
    ++parts;
    rest = trim_white_space(after.substr(end));
  }
  if (parts < 2 || !std::isfinite(total)) return std::nullopt;
  return total;
}

// Whether a dilution's meaning counts parts, as "2 for 1:1 trypan blue"
// does: the sample is one part in a + b.
bool counts_parts(const InputFacts& f) {
  for (const InputRatioForm& form : f.ratios) {
    if (form.value == form.a + form.b) return true;
  }
  return false;
}

// "a in b" after the number a: b, a number of no unit at least a ("1 in 50").
std::optional<double> one_in(const TypedNumber& n) {
  const std::string_view rest = n.rest;
  if (n.per_cent || !(n.value > 0.0) || rest.size() < 4 || !ascii_iequals(rest.substr(0, 3), "in ")) {
    return std::nullopt;
  }
  const std::optional<TypedNumber> b = read_typed_number(rest.substr(3));
  if (!b || !b->rest.empty() || b->per_cent ||
      (b->shape != NumberShape::Plain && b->shape != NumberShape::Power && b->shape != NumberShape::Grouped) ||
      !std::isfinite(b->value) || !(b->value >= n.value)) {
    return std::nullopt;
  }
  return b->value;
}

// A dilution factor's written forms: 1:10, 1 in 10 and 1/10 are 10,
// 1:10^5 and 1 in 10^5 are 1e5, 10^-6 and 10-6 are 1e6, and a dilution typed
// as itself (0.5, 2.5e-6, 0,0001 with a decimal comma) is its factor (2,
// 400000, 10000). nullopt when the number is no such form.
std::optional<TypedReading> dilution_form(const ProcInput& input, std::string_view text, const TypedNumber& n) {
  const InputFacts& f = input.facts;
  if (!f.dilution_factor) return std::nullopt;
  const std::string head = input.symbol + ": ";
  if (n.per_cent) {
    return refused(TypedRefusal::per_cent_not_taken,
                   head + echo(text) + " has a per cent sign, and a dilution factor takes none: type the factor, "
                          "e.g. 10 for a 1 in 10 dilution.");
  }
  switch (n.shape) {
    case NumberShape::Ratio: {
      if (!n.rest.empty()) return std::nullopt;
      for (const InputRatioForm& form : f.ratios) {
        if (form.a == n.first && form.b == n.second) return with_value(input, form.value, number_text(form.value), "");
      }
      if (n.first == 1.0 && n.second > 1.0) {
        if (!counts_parts(f)) return with_value(input, n.second, number_text(n.second), "");
        // "1:4" where 1:1 is 2 counts parts, 5; elsewhere it is 1 in 4.
        const double parts = n.second + 1.0;
        TypedReading r = refused(TypedRefusal::parts_ratio,
                                 head + echo(text) + " may be one part in " + number_text(parts) + " (factor " +
                                     number_text(parts) + ", as 1:1 is 2) or one in " + number_text(n.second) +
                                     " (factor " + number_text(n.second) + "): type the factor.");
        r.choices = {TypedChoice{one_way_text(parts), parts}, TypedChoice{one_way_text(n.second), n.second}};
        return r;
      }
      return refused(TypedRefusal::not_one_number,
                     head + echo(text) + " does not say the dilution factor: type the factor, e.g. 10 for a 1 in 10 "
                            "dilution.");
    }
    case NumberShape::Fraction:
      if (n.rest.empty() && n.value > 0.0 && n.value < 1.0) return with_factor(input, exact_ratio(n.second, n.first));
      return std::nullopt;
    case NumberShape::Power:
    case NumberShape::DecimalComma:
      // "2.5 x 10^-6", and "0,0001" or "4,0e-6" with a decimal comma: a
      // dilution's comma is its decimal mark, never a group of thousands.
      if (n.rest.empty() && n.value > 0.0 && n.value < 1.0) return with_factor(input, exact_ratio(1.0, n.value));
      return std::nullopt;
    case NumberShape::Plain: {
      // "1 in 50", "1 in 10^5": one part in the whole, whatever the
      // dilution counts, as "1:50" reads for a dilution that counts no parts.
      if (std::optional<double> whole = one_in(n)) return with_factor(input, exact_ratio(*whole, n.value));
      // "10-6" for 10^-6.
      const std::string_view rest = n.rest;
      if (n.value == 10.0 && rest.size() > 1 && rest.size() <= 3 && rest[0] == '-' &&
          is_ascii_digits(rest.substr(1))) {
        const double factor = std::pow(10.0, static_cast<double>(num_read_unsigned(rest.substr(1)).value_or(0)));
        return with_factor(input, factor);
      }
      if (rest.empty() && n.value > 0.0 && n.value < 1.0) return with_factor(input, exact_ratio(1.0, n.value));
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// Whether a per cent means anything for a plain number: only for a share
// (a fraction, an efficiency) or a per-cent box; "50%" as an absorbance or
// a Ct says nothing that reads.
bool takes_per_cent(const ProcInput& input) {
  const InputFacts& f = input.facts;
  return f.per_cent != PerCentBox::none || f.share;
}

// Reads one number. `judge` is the writing's context where the text is as
// typed, so that a number that reads two ways is judged; null where the
// text is one reading already. `quiet`: a unit of another kind is refused
// by its code alone, its message and hint not built.
TypedReading read_number(const ProcInput& input, std::string_view text, std::string_view unit_box,
                         const ReadingContext* judge, bool quiet = false);

// The per cent sign in words: "5 percent", "5 per cent", and "5 pc" where
// the input takes a per cent (elsewhere "pc" may be a parsec or pieces).
bool per_cent_words(const ProcInput& input, std::string_view text) {
  text = trim_white_space(text);
  return ascii_iequals(text, "percent") || ascii_iequals(text, "per cent") ||
         (ascii_iequals(text, "pc") && takes_per_cent(input));
}

// A number above 1 typed for a fraction from 0 to 1: "90" for 90%, and for
// an amplification efficiency "1.95" for its factor per cycle (an
// efficiency of 0.95). Each reading the input takes is named: the one
// meant where there is one, else both to choose from. nullopt where
// neither reads.
std::optional<TypedReading> share_above_one(const ProcInput& input, double x) {
  const InputFacts& f = input.facts;
  if (!f.fraction || f.per_cent != PerCentBox::none || !(x > 1.0) || input_facts_admit(f, x)) return std::nullopt;
  const std::string head = input.symbol + ": ";
  const double factor = round_to_digits(x - 1.0, 15);
  const double share = exact_per_cent(x);
  const bool as_factor = f.efficiency && x <= 2.0 && input_facts_admit(f, factor);
  const bool as_per_cent = x <= 100.0 && input_facts_admit(f, share);
  const std::string per_cent = number_text(x) + "%";
  if (as_factor && as_per_cent) {
    TypedReading r = refused(TypedRefusal::share_above_one,
                             head + number_text(x) + " is no efficiency from 0 to 1: it may be an amplification "
                                    "factor of " + number_text(x) + " per cycle (" + number_text(factor) +
                                 ") or " + per_cent + ": choose the one you mean.");
    r.choices = {TypedChoice{one_way_text(factor), factor}, TypedChoice{one_way_text(x) + "%", share}};
    return r;
  }
  if (as_factor) {
    return refused_meaning(TypedRefusal::share_above_one,
                           input.symbol + " is an efficiency from 0 to 1: type " + number_text(factor) +
                               " for an amplification factor of " + number_text(x) + " per cycle.",
                           factor, number_text(factor));
  }
  if (as_per_cent) {
    return refused_meaning(TypedRefusal::share_above_one,
                           input.symbol + " is a fraction from 0 to 1: type " + number_text(share) + " for " +
                               per_cent + ".",
                           share, number_text(share));
  }
  return std::nullopt;
}

TypedDecidedBy decided_by_evidence(MarkEvidence by) {
  switch (by) {
    case MarkEvidence::own_copy: return TypedDecidedBy::own_copy;
    case MarkEvidence::writer: return TypedDecidedBy::writer;
    case MarkEvidence::system: return TypedDecidedBy::convention;
    case MarkEvidence::grammar: return TypedDecidedBy::grammar;
    case MarkEvidence::none: break;
  }
  return TypedDecidedBy::one_reading;
}

// Of two readings the input's range both takes, the one inside the scale
// its meaning makes plausible where the other lies outside it, saying so:
// "41650: 41.65 is too small for eps; a protein absorbs ...". nullopt where
// the scale does not tell them apart.
std::optional<TypedReading> plausible_reading(const ProcInput& input, TypedReading& a, TypedReading& b,
                                              const TwoReadings& two) {
  const ScaleSide a_side = input_facts_scale_side(input.facts, a.value->value);
  const ScaleSide b_side = input_facts_scale_side(input.facts, b.value->value);
  if ((a_side == ScaleSide::within) == (b_side == ScaleSide::within)) return std::nullopt;
  const bool decimal = a_side == ScaleSide::within;
  const ScaleSide out = decimal ? b_side : a_side;
  const PlausibleLimit& limit = out == ScaleSide::below ? *input.facts.plausible_lower : *input.facts.plausible_upper;
  TypedReading& taken = decimal ? a : b;
  const std::string note = (decimal ? two.decimal_number : two.thousands_number) + ": " +
                           (decimal ? two.thousands_number : two.decimal_number) + " is too " +
                           (out == ScaleSide::below ? "small" : "large") + " for " + input.symbol + "; " +
                           limit.why;
  std::string& read_as = taken.value->read_as;
  read_as = read_as.empty() ? note : read_as + " (" + note + ")";
  taken.value->decided_by = TypedDecidedBy::plausible;
  return taken;
}

// A number that reads two ways ("2.400 kb/min"): each reading is read in
// full, its unit applied, and judged for the input. The one the input can
// take is the value; where it takes both, the one its plausible scale holds
// where the other lies outside. Where neither tells them apart, the writing
// decides (reading_context.h: the writer's own marks, the system's
// convention, the grammar of numbers), and a reading the writing decides is
// taken even where its range refuses it, so that the range says why; where
// nothing decides, the text is refused with both readings offered.
// `imposed`, where set, stands for the writing's evidence: a reading asked
// for (a list read alike), which the input's range, wholeness and
// plausible scale still overrule.
TypedReading judge_two_readings(const ProcInput& input, std::string_view text, std::string_view unit_box,
                                const TwoReadings& two, const ReadingContext& context,
                                std::optional<MarkReading> imposed = std::nullopt) {
  TypedReading a = read_number(input, two.decimal, unit_box, nullptr);
  TypedReading b = read_number(input, two.thousands, unit_box, nullptr);
  // "1,250 cells" counts whole cells, whatever else the input may take.
  bool whole = counts_whole_things(input);
  if (const std::optional<TypedNumber> n = read_typed_number(two.thousands)) {
    const std::string_view rest = n->rest.empty() ? trim_white_space(unit_box) : n->rest;
    if (const std::optional<UnitRead> after = rest.empty() ? std::nullopt : read_after_number(input, rest)) {
      whole = whole || after->count_noun ||
              (after->unit && after->unit->unit.dim.is_none() &&
               (after->unit->counted == Counted::bases || after->unit->counted == Counted::residues ||
                after->unit->counted == Counted::cells));
    }
  }
  const auto whole_fits = [&](const TypedReading& r) { return r.ok() && (!whole || is_whole(r.value->value)); };
  const bool a_ok = whole_fits(a) && admissible(input, a.value->value);
  const bool b_ok = whole_fits(b) && admissible(input, b.value->value);
  if (a_ok != b_ok) {
    TypedReading& taken = a_ok ? a : b;
    taken.value->decided_by = TypedDecidedBy::range;
    return taken;
  }
  if (a_ok && b_ok) {
    if (std::optional<TypedReading> plausible = plausible_reading(input, a, b, two)) return *plausible;
  }
  const MarkDecision decided =
      imposed ? MarkDecision{*imposed, MarkEvidence::none, {}} : reading_context_decide(context, two.separator, two.digits);
  if (decided.reading != MarkReading::undecided) {
    const bool decimal = decided.reading == MarkReading::decimal;
    TypedReading& taken = decimal ? a : b;
    if (whole_fits(taken)) {
      taken.value->decided_by = decided_by_evidence(decided.by);
      if (!decided.why.empty()) {
        const std::string note = (decimal ? two.decimal_number : two.thousands_number) + ": " + decided.why;
        std::string& read_as = taken.value->read_as;
        read_as = read_as.empty() ? note : read_as + " (" + note + ")";
      }
      return taken;
    }
  }
  // Neither reads, for one reason that is not the number's (a unit no one
  // reads, a ratio that says no factor): that reason, of the reading the
  // writing decided where it did, said of the text as typed.
  if (!a.ok() && !b.ok() && a.refusal == b.refusal && a.refusal != TypedRefusal::not_whole) {
    const bool thousands = decided.reading == MarkReading::thousands;
    TypedReading& taken = thousands ? b : a;
    const std::string& rewritten = thousands ? two.thousands : two.decimal;
    for (size_t at = taken.message.find(rewritten); at != std::string::npos;
         at = taken.message.find(rewritten, at + text.size()))
      taken.message.replace(at, rewritten.size(), text);
    return taken;
  }
  const std::string mark = two.separator == '.' ? "point" : "comma";
  std::string said = input.symbol + ": " + echo(text) + " may be " + echo(two.decimal_said) + " or, with a " + mark +
                     " between thousands, " + echo(two.thousands);
  const TypedRefusal code = two.separator == '.' ? TypedRefusal::thousands_point : TypedRefusal::thousands_comma;
  // Only a reading the input takes is offered.
  if (!a_ok) return refused(code, said + ", and neither is a value " + input.symbol + " takes.");
  TypedReading r = refused(code, said + ": choose the one you mean, or write it without the " + mark + ".");
  r.choices.push_back(TypedChoice{two.decimal, a.value->value});
  r.choices.push_back(TypedChoice{two.thousands, b.value->value});
  return r;
}

std::optional<TypedReading> ratio_in_words(const ProcInput& input, std::string_view text, const TypedNumber& n) {
  const std::string_view rest = trim_white_space(n.rest);
  if (rest.size() < 4 || !ascii_iequals(rest.substr(0, 3), "to ")) return std::nullopt;
  const std::string_view second = trim_white_space(rest.substr(3));
  const std::optional<TypedNumber> b = read_typed_number(second);
  if (!b || !b->rest.empty() || b->per_cent || !(b->value > 0.0) || !(n.value > 0.0)) return std::nullopt;
  const InputFacts& f = input.facts;
  const bool reads_ratios = f.ratio || f.dilution_factor;
  const bool downward = n.value > b->value;
  if (!downward && !reads_ratios) return std::nullopt;
  const std::string head = input.symbol + ": ";
  const std::string written =
      std::string(trim_white_space(text.substr(0, text.size() - n.rest.size()))) + ":" + std::string(second);
  // "1 to 10" is a dilution's ratio; "1 to 3" for another ratio may as well
  // be a range.
  if (!downward && !f.dilution_factor) {
    return refused(TypedRefusal::range_written,
                   head + echo(text) + " may be a range or a ratio in words: type one value.");
  }
  if (reads_ratios) {
    const TypedReading as_ratio = read_number(input, written, "", nullptr);
    if (as_ratio.ok()) {
      return refused_meaning(TypedRefusal::not_one_number,
                             head + echo(text) + " is a ratio in words: type it as " + written + ".",
                             as_ratio.value->value, written);
    }
  }
  return refused(TypedRefusal::not_one_number, head + echo(text) + " is a ratio in words: type one value.");
}

// "2 KB" for a length in bp: the unit's letters in another case that the
// input reads as what it counts ("kb", "Kb"), offered with the value they
// give where every such case gives one value. nullopt where none does.
std::optional<TypedReading> counted_unit_in_another_case(const ProcInput& input, double number,
                                                         std::string_view rest) {
  if (input.facts.counted == Counted::none) return std::nullopt;
  const WrittenUnit own = own_plain_unit(input);
  std::optional<double> meant;
  std::string written;
  for (const std::string& variant : units_other_cases(rest)) {
    const std::optional<UnitRead> read = read_after_number(input, variant);
    if (!read || read->million_or_molar || read->fold) continue;
    double value = number * read->factor;
    if (read->unit) {
      const WrittenUnit& u = *read->unit;
      if (u.unit.dim != own.unit.dim || u.counted != own.counted || u.unit.offset != own.unit.offset ||
          !(own.unit.scale > 0.0))
        continue;
      if (u.unit.scale != own.unit.scale) value = round_to_digits(value * u.unit.scale / own.unit.scale, 15);
    }
    if (meant && *meant != value) return std::nullopt;
    if (!meant) written = variant;
    meant = value;
  }
  if (!meant) return std::nullopt;
  return refused_meaning(TypedRefusal::unit_unknown,
                         input.symbol + ": " + echo(rest) + " is " + written + " in another case: write " + written + ".",
                         *meant, one_way_text(number) + " " + written);
}

// A number read with its unit, for an input that has a dimension: the unit
// written after it or in the unit box, converted to the input's SI unit.
TypedReading read_dimensioned(const ProcInput& input, const QuantityKind& kind, std::string_view text,
                              std::string_view unit_box, const TypedNumber& shaped, const TypedNumber& n, bool quiet) {
  const std::string head = input.symbol + ": ";
  if (n.per_cent) {
    std::string said = input.symbol + " takes a value and its unit, not a per cent";
    if (const KindUnits* lab = units_kind_units(kind.unit)) {
      said += ": type the value, and its unit in the unit box, e.g. " + units_kind_examples(*lab);
    }
    return refused(TypedRefusal::per_cent_not_taken, said + ".");
  }
  std::string_view unit_text = n.rest.empty() ? trim_white_space(unit_box) : n.rest;
  const KindUnits* lab = units_kind_units(kind.unit);
  if (unit_text.empty()) {
    return refused(TypedRefusal::unit_missing, "Choose a unit for " + input.symbol +
                                                   (lab ? " (e.g. " + units_kind_examples(*lab) + ")." : "."));
  }
  std::optional<UnitRead> after = read_after_number(input, unit_text);
  if (!after) {
    if (const std::optional<std::string_view> meant = unit_as_meant(input, unit_text)) {
      unit_text = *meant;
      after = read_after_number(input, unit_text);
    }
  }
  double value_factor = 1.0;  // a multiplier after the number, its unit in the unit box
  if (after && !after->unit && after->factor != 1.0 && !n.rest.empty() && !trim_white_space(unit_box).empty()) {
    // "1k" with its unit in the unit box.
    const double factor = after->factor;
    value_factor = factor;
    unit_text = trim_white_space(unit_box);
    after = read_after_number(input, unit_text);
    if (after) after->factor *= factor;
  }
  // A unit refused: the unit of the kind it names in another case ("ps"
  // for pS, "C" for degC) with the value it means, else the kind's units.
  const auto unit_refused = [&](TypedRefusal code, std::string said) {
    // "298 Kelvin.": the full stop is its sentence's, no part of the unit.
    const std::string_view unit_said = full_stop_off(unit_text);
    // "298 Kelvin": a unit written out in words is offered as its symbol
    // (a temperature too hot in degrees Celsius, as kelvin).
    if (const std::optional<std::string_view> symbol = units_written_out(unit_said)) {
      const double number = n.value * value_factor;
      const bool hot = *symbol == "degC" && number > kHottestCelsius;
      const std::string_view meant_unit = hot ? std::string_view("K") : *symbol;
      if (const std::optional<WrittenUnit> w = units_read_written(meant_unit); w && w->unit.dim == kind.dim) {
        return refused_meaning(code, head + "write " + echo(unit_said) + " as " + std::string(meant_unit) + ".",
                               units_to_si(number, w->unit, kind.difference), one_way_text(number),
                               std::string(meant_unit));
      }
    }
    if (const std::optional<std::string> meant_unit = units_kind_unit_miscased(unit_said, kind.unit)) {
      const std::optional<WrittenUnit> w = units_read_written(*meant_unit);
      // The number as typed: a letter of the unit read as a multiplier
      // ("M" of "10 MM", "k" of "298 k") is the meant unit's own.
      const double number = n.value * value_factor;
      if (w && !(w->unit.offset != 0.0 && number > kHottestCelsius)) {
        return refused_meaning(code, said + ": write " + *meant_unit + ".",
                               units_to_si(number, w->unit, kind.difference), one_way_text(number), *meant_unit);
      }
    }
    if (lab) said += ": write a unit such as " + units_kind_examples(*lab);
    return refused(code, said + ".");
  };
  if (!after || !after->unit) {
    if (const size_t apart = unit_text.find_first_of(",;");
        apart != std::string_view::npos &&
        unit_text.substr(apart).find_first_of("0123456789") != std::string_view::npos) {
      // "5 mM, 6 mM": two values, no unit "mM, 6 mM".
      return refused(TypedRefusal::not_one_number,
                     head + echo(text) + " holds more than one number: write one number and its unit.");
    }
    if (const std::optional<std::string> mark = stray_mark(unit_text)) {
      // "5 ±2 mL" is no one number; "5 mL ±2" a unit that does not read.
      return refused(unit_text.starts_with(*mark) ? TypedRefusal::not_one_number : TypedRefusal::unit_unknown,
                     head + unread_after_number(n.rest.empty() ? std::string(text) + " " + std::string(unit_text)
                                                               : std::string(text),
                                                unit_text) +
                         ": write one number and its unit.");
    }
    return unit_refused(TypedRefusal::unit_unknown,
                        head + "the unit " + echo(unit_text) + " is not one this program reads");
  }
  const WrittenUnit& u = *after->unit;
  // A count per time is no frequency of its own: 40 nt/s is not 40 Hz.
  if (u.unit.dim != kind.dim || u.counted != Counted::none) {
    if (quiet) return refused(TypedRefusal::unit_other_kind, {});
    return unit_refused(TypedRefusal::unit_other_kind, head + echo(unit_text) + " is a unit of another kind");
  }
  const double number = n.value * after->factor;
  if (!std::isfinite(number)) return too_large(input);
  if (const std::optional<UnusualUnit> odd = units_kind_unit_unusual(unit_text, kind.unit)) {
    // "7 KL": no prefix is "K", and no lab unit is meant.
    if (!odd->lab) return unit_refused(TypedRefusal::unit_unknown, head + "the unit " + echo(unit_text) +
                                                                     " is not one this program reads");
    // "20 ML" for a tube's volume: megalitres are no one's, millilitres are.
    const std::string& meant = *odd->lab;
    const std::optional<WrittenUnit> w = units_read_written(meant);
    const double typed = n.value * value_factor;
    std::string said = head + echo(unit_text) + " is a unit no laboratory uses for " + input.symbol + ": for " +
                       number_text(typed) + " " + meant + ", write " + meant + ".";
    if (!w) return refused(TypedRefusal::unit_unknown, std::move(said));
    return refused_meaning(TypedRefusal::unit_unknown, std::move(said),
                           units_to_si(typed, w->unit, kind.difference), number_text(typed), meant);
  }
  if (u.unit.offset != 0.0 && number > kHottestCelsius) {
    // However the degrees Celsius are spelled, in the unit box or after
    // the number: 310 deg C is a body's temperature in kelvin.
    const std::string typed = n.rest.empty() ? echo(text) + " " + echo(unit_text) : echo(text);
    return refused_meaning(TypedRefusal::kelvin_in_celsius,
                           head + typed + " is hotter than any sample: for " + number_text(number) +
                               " K, choose K as the unit.",
                           number, number_text(number), "K");
  }
  const double si = units_to_si(number, u.unit, kind.difference);
  // The number as written where it was written plainly ("1e6", "0.00001").
  const bool as_written = shaped.shape == NumberShape::Plain && n.shape == NumberShape::Plain &&
                          after->factor == 1.0 && !n.rest.empty() == !shaped.rest.empty();
  const std::string literal(trim_white_space(text.substr(0, text.size() - shaped.rest.size())));
  const bool literal_ok = as_written && !literal.ends_with('.') && num_read_double(literal) == number;
  return with_value(input, si, literal_ok ? literal : number_text(number),
                    u.text);
}

// A number with no dimension: a per cent, a share, a count or a plain
// number, with the unit it is counted in or a multiplier. A unit typed in
// the unit box counts as one written after it: "2.4" with "kb/min" for a
// rate in nucleotides per second.
TypedReading read_plain(const ProcInput& input, std::string_view text, std::string_view unit_box, TypedNumber n) {
  const std::string head = input.symbol + ": ";
  const bool integer = input.type == InputType::Integer;
  const InputFacts& f = input.facts;
  double number = n.value;
  if (n.rest.empty() && !n.per_cent) {
    const std::string_view box = trim_white_space(unit_box);
    if (box == "%" || per_cent_words(input, box)) n.per_cent = true;
    else n.rest = box;
  }
  if (n.per_cent) {
    if (!n.rest.empty()) {
      return refused(TypedRefusal::unit_unknown, head + echo(text) + " is not one number with its per cent.");
    }
    if (f.per_cent == PerCentBox::written) return with_value(input, number, number_text(number), "");
    if (integer) return refused(TypedRefusal::not_whole, input.symbol + " takes a whole number, not a per cent.");
    if (!takes_per_cent(input)) {
      return refused(TypedRefusal::per_cent_not_taken, input.symbol + " takes no per cent: type the number itself.");
    }
    const double share = exact_per_cent(number);
    return with_value(input, share, number_text(share), "");
  }
  if (f.per_cent == PerCentBox::fraction && n.rest.empty()) {
    // "0.02" with no sign is 0.02% or, as a fraction, 2%: each reading is
    // offered as the message names it. Above 1 it is no fraction.
    const std::string as_typed = number_text(number) + "%";
    const double hundredfold = round_to_digits(number * 100.0, 15);
    if (!(std::fabs(number) <= 1.0)) {
      return refused_meaning(TypedRefusal::per_cent_sign,
                             head + "write the per cent with its sign: " + as_typed + ".", exact_per_cent(number),
                             as_typed);
    }
    const std::string as_fraction = number_text(hundredfold) + "%";
    TypedReading r = refused(TypedRefusal::per_cent_sign,
                             head + echo(text) + " has no per cent sign: it may be " + as_typed +
                                 " or, as a fraction, " + as_fraction + ": choose the one you mean, or write it "
                                 "with its sign.");
    // Each offered as its text reads: "44.4444444444444%" is that per cent,
    // a hair from 4/9.
    r.choices = {TypedChoice{one_way_text(number) + "%", exact_per_cent(number)},
                 TypedChoice{one_way_text(hundredfold) + "%", exact_per_cent(hundredfold)}};
    return r;
  }
  if (f.per_cent == PerCentBox::written && n.rest.empty()) {
    return with_value(input, number, number_text(number), "");
  }
  if (n.rest.empty() && n.shape == NumberShape::Plain) {
    if (std::optional<TypedReading> r = share_above_one(input, number)) return *r;
  }
  if (!n.rest.empty()) {
    if (!read_after_number(input, n.rest)) {
      if (const std::optional<std::string_view> meant = unit_as_meant(input, n.rest)) n.rest = *meant;
    }
    const std::optional<UnitRead> after = read_after_number(input, n.rest);
    if (!after) {
      // "2 KB" for a length in bp: the unit the input counts in, in
      // another case.
      if (std::optional<TypedReading> cased = counted_unit_in_another_case(input, number, full_stop_off(n.rest)))
        return *cased;
      // A mark that no number or unit is written with is named ("the ± in
      // 5 ±2"), not called a unit.
      const bool stray = stray_mark(n.rest).has_value();
      if (!is_ascii_letter(static_cast<unsigned char>(n.rest[0])) && n.rest[0] != '/') {
        return refused(TypedRefusal::not_one_number,
                       head + (stray ? unread_after_number(text, n.rest) : echo(text) + " is not one number") +
                           ": write one number.");
      }
      if (stray) return refused(TypedRefusal::unit_unknown, head + unread_after_number(text, n.rest) + ".");
      return refused(TypedRefusal::unit_unknown, not_counted(input, n.rest));
    }
    if (after->million_or_molar) {
      const std::string as_million = number_text(number * after->factor);
      const std::string as_molar = number_text(number) + " mol/L";
      TypedReading r = refused(TypedRefusal::million_or_molar,
                               head + echo(text) + " may be " + as_million + " (M for a million) or " + as_molar +
                                   ": choose the one you mean.");
      r.choices = {TypedChoice{one_way_text(number * after->factor), number * after->factor},
                   TypedChoice{one_way_text(number) + " mol/L", number}};
      return r;
    }
    number *= after->factor;
    if (after->unit) {
      const WrittenUnit own = own_plain_unit(input);
      const WrittenUnit& u = *after->unit;
      const bool counts_agree = u.counted == Counted::none || u.counted == own.counted;
      if (f.any_unit && !f.stated_unit) {
        // "2e5 cells/mL" for a number of cells counted in any one unit; a
        // molar concentration is none of a count's units.
        if (!(u.unit.scale > 0.0)) return refused(TypedRefusal::unit_other_kind, plain_words(input) + ".");
        if (f.counts_things && !f.names_molar && is_molar(u))
          return refused(TypedRefusal::unit_other_kind, not_counted(input, n.rest));
      } else if (u.unit.dim != own.unit.dim || !counts_agree || u.unit.offset != own.unit.offset) {
        return refused(TypedRefusal::unit_other_kind, not_counted(input, n.rest));
      }
      if (!(own.unit.scale > 0.0)) return refused(TypedRefusal::unit_other_kind, plain_words(input) + ".");
      if ((!f.any_unit || f.stated_unit) && u.unit.scale != own.unit.scale) {
        // 2.4 kb/min as nucleotides per second is 40, not 40.000000000000007:
        // a change of scale keeps no more digits than a double holds surely.
        number = round_to_digits(number * u.unit.scale / own.unit.scale, 15);
      }
    } else if (after->fold && !f.dilution_factor && !f.ratio) {
      return refused(TypedRefusal::unit_unknown, plain_words(input) + ": " + echo(n.rest) + " is not what it counts.");
    }
  }
  if (integer && !is_whole(number)) {
    return refused(TypedRefusal::not_whole, input.symbol + " takes a whole number, not " + echo(text) + ".");
  }
  if (integer && std::fabs(number) < 9.2e18) {
    return with_value(input, number, std::to_string(static_cast<int64_t>(number)), "");
  }
  return with_value(input, number, number_text(number), "");
}

TypedReading read_number(const ProcInput& input, std::string_view text, std::string_view unit_box,
                         const ReadingContext* judge, bool quiet) {
  const std::string head = input.symbol + ": ";
  if (judge != nullptr) {
    if (const std::optional<TwoReadings> two = two_readings_of(text)) {
      return judge_two_readings(input, text, unit_box, *two, *judge);
    }
  }
  std::optional<TypedNumber> shaped = read_typed_number(text);
  if (shaped && !shaped->rest.empty() && (shaped->rest[0] == ',' || shaped->rest[0] == '.')) {
    // "1,5 1/h" and "13,000 1/h": the number ends at its blank, where a
    // unit that begins with a digit follows it.
    const size_t blank = text.find(' ');
    if (blank != std::string_view::npos) {
      if (std::optional<TypedNumber> head = read_typed_number(text.substr(0, blank)); head && head->rest.empty()) {
        shaped = head;
        shaped->rest = trim_white_space(text.substr(blank + 1));
      }
    }
  }
  if (!shaped) return refused(TypedRefusal::not_a_number, head + echo(text) + " is not a number.");
  TypedNumber n = *shaped;
  if (!n.per_cent && !n.rest.empty() && per_cent_words(input, n.rest)) {
    n.per_cent = true;
    n.rest = {};
  }
  if (!std::isfinite(n.value) || !std::isfinite(n.first) || !std::isfinite(n.second)) return too_large(input);
  if (n.value == 0.0 && shaped->shape != NumberShape::Ratio) {
    // "1e-400" is no zero: it is beyond the smallest number a double holds.
    std::string_view digits = text.substr(0, text.size() - n.rest.size());
    if (shaped->shape == NumberShape::Power) {
      // "0 x 10^3" is 0: only the digits before the power can make it no zero.
      for (const std::string_view times : {"x", "X", "*", "\u00d7", "\u00b7", "\u22c5"}) {
        if (const size_t at = digits.find(times); at != std::string_view::npos) digits = digits.substr(0, at);
      }
    }
    const size_t e = digits.find_first_of("eE");
    if (digits.substr(0, e).find_first_of("123456789") != std::string_view::npos) {
      return refused(TypedRefusal::too_large, input.symbol + ": " + echo(text) +
                                                  " is too small for a number: the smallest this program takes is "
                                                  "about 5e-324.");
    }
  }
  if (std::optional<TypedReading> d = dilution_form(input, text, n)) {
    // "1:30" with "hours" in the unit box: a dilution written as one takes
    // no unit, and no factor of it is read in one.
    if (const std::string_view box = trim_white_space(unit_box); !box.empty() && d->refusal != TypedRefusal::per_cent_not_taken)
      return refused(TypedRefusal::unit_other_kind, head + echo(text) + " is a dilution, which takes no unit: clear the "
                                                                        "unit box (" + echo(box) + ").");
    return *d;
  }
  if (n.shape == NumberShape::Ratio) {
    // A time written as on a clock, 1:30, in a box of hours or minutes.
    // The unit of the time: in the unit box, or written after the number.
    const std::string_view box = n.rest.empty() ? trim_white_space(unit_box) : trim_white_space(n.rest);
    const std::string_view digits = trim_white_space(text.substr(0, text.size() - n.rest.size()));
    const size_t colon = digits.find(':');
    const bool clock = colon != std::string_view::npos && digits.size() - colon == 3 &&
                       is_ascii_digits(digits.substr(colon + 1)) && is_ascii_digits(digits.substr(0, colon));
    if (dimensioned(input) != nullptr && clock_unit(input, box) && clock && n.second < 60.0) {
      n.value = n.first + n.second / 60.0;
      n.shape = NumberShape::Plain;
      if (!n.rest.empty()) unit_box = n.rest;
      n.rest = {};
    } else if (input.facts.ratio && n.second != 0.0) {
      // "3:1" is 3 for a ratio itself, in the order its description names
      // ("insert:vector": "4:1" is four inserts to a vector); words before
      // it that name the other order turn it (typed_value_read).
      if (!input.facts.ratio_first.empty() && !n.rest.empty())
        return refused(TypedRefusal::not_one_number, head + "write one number, not a ratio.");
      if (const std::string_view box = trim_white_space(unit_box); !box.empty() && n.rest.empty())
        return refused(TypedRefusal::unit_other_kind, head + echo(text) + " is a ratio, which takes no unit: clear the "
                                                                          "unit box (" + echo(box) + ").");
      n.value = exact_ratio(n.first, n.second);
    } else {
      return refused(TypedRefusal::not_one_number, head + "write one number, not a ratio.");
    }
  }
  if (starts_range(n.rest)) {
    if (std::optional<TypedReading> words = ratio_in_words(input, text, n)) return *words;
    return refused(TypedRefusal::range_written, head + echo(text) + " is a range: type one value.");
  }
  if (std::optional<std::string> said = no_number_tail(text, n.rest)) {
    return refused(TypedRefusal::not_one_number, head + *said + ": write one number.");
  }

  if (n.shape == NumberShape::Plain && !n.per_cent && n.rest.find_first_of("0123456789") != std::string_view::npos) {
    if (const std::optional<double> seconds = compound_time_seconds(text)) {
      const Dimension time = time_dimension();
      if (const QuantityKind* quantity = dimensioned(input); quantity && quantity->dim == time) {
        return with_value(input, *seconds, number_text(*seconds), "s");
      }
      if (const std::optional<WrittenUnit>& own = input.facts.stated_unit;
          own && !dimensioned(input) && own->unit.dim == time && own->counted == Counted::none) {
        const double v = round_to_digits(*seconds / own->unit.scale, 15);
        return with_value(input, v, number_text(v), "");
      }
    }
  }
  if (const QuantityKind* quantity = dimensioned(input))
    return read_dimensioned(input, *quantity, text, unit_box, *shaped, n, quiet);
  return read_plain(input, text, unit_box, n);
}

// The fast case of a plain number typed alone, the most of what is typed
// ("37", "0.25", "-3.5e-2", "2e6"): nothing of it reads two ways and no unit
// or word follows, so for an input that reads no written forms of its own
// (no dilution, per cent box, share or quantity) its reading is the number
// itself. nullopt sends every other text down the general reading, which
// gives the same for these (held to it by the typed readings' tests: the
// same text with a blank after it takes the general path).
bool reads_no_written_forms(const ProcInput& input) {
  const InputFacts& f = input.facts;
  return dimensioned(input) == nullptr && !f.dilution_factor && f.per_cent == PerCentBox::none && !f.fraction &&
         !f.efficiency && !f.ratio;
}

std::optional<double> plain_literal(std::string_view text) {
  size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const size_t lead = i;
  while (i < text.size() && is_ascii_digit(static_cast<unsigned char>(text[i]))) ++i;
  const size_t lead_digits = i - lead;
  if (lead_digits == 0) return std::nullopt;
  bool nonzero = text.substr(lead, lead_digits).find_first_not_of('0') != std::string_view::npos;
  if (i < text.size() && text[i] == '.') {
    const size_t point = i++;
    while (i < text.size() && is_ascii_digit(static_cast<unsigned char>(text[i]))) ++i;
    const size_t decimals = i - point - 1;
    if (decimals == 0) return std::nullopt;
    // "13.000", "2.500": a point before three digits may group thousands.
    if (decimals == 3 && lead_digits <= 3 && text[lead] != '0') return std::nullopt;
    nonzero = nonzero || text.substr(point + 1, decimals).find_first_not_of('0') != std::string_view::npos;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t exponent = i;
    while (i < text.size() && is_ascii_digit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == exponent) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const std::optional<double> x = num_read_double(text);
  // "1e-400" is no zero, "1e400" no number: the general reading says so.
  if (!x || !std::isfinite(*x) || (*x == 0.0 && nonzero)) return std::nullopt;
  return x;
}

std::optional<TypedReading> plain_literal_reading(const ProcInput& input, std::string_view text,
                                                  std::string_view unit_text) {
  if (!unit_text.empty() || (input.type != InputType::Number && input.type != InputType::Integer)) return std::nullopt;
  if (!reads_no_written_forms(input)) return std::nullopt;
  const std::optional<double> x = plain_literal(text);
  if (!x) return std::nullopt;
  if (input.type == InputType::Integer) {
    if (!is_whole(*x) || !(std::fabs(*x) < 9.2e18)) return std::nullopt;
    return with_value(input, *x, std::to_string(static_cast<int64_t>(*x)), "");
  }
  return with_value(input, *x, number_text(*x), "");
}

// --- a list -------------------------------------------------------------------------------

bool is_blank(char32_t c) { return c == U' ' || c == U'\u00a0' || c == U'\u202f' || c == U'\u2009'; }
bool is_cell_break(char32_t c) { return c == U'\n' || c == U'\r' || c == U'\t'; }

bool typed_digit_at(std::string_view t, size_t i) { return i < t.size() && is_ascii_digit(static_cast<unsigned char>(t[i])); }
bool blank_byte(char c) { return c == ' ' || c == '\t'; }

// One entry of a list: where its text lies in the list's text.
struct Span {
  size_t begin = 0;
  size_t end = 0;
};

// The entries between the separators `is_separator` finds, white space
// trimmed. Separators at either end set nothing apart; an empty entry
// between two entries is no entry, and its place (1 for the first) is
// kept in `empty_at` where the caller asks for it.
template <class Separator>
std::vector<Span> split_list(std::string_view t, Separator is_separator, size_t* empty_at = nullptr) {
  std::vector<Span> spans;
  size_t start = 0;
  size_t pending_empty = 0;
  auto flush = [&](size_t end) {
    const std::string_view inner = trim_white_space(t.substr(start, end - start));
    if (inner.empty()) {
      if (!spans.empty() && pending_empty == 0) pending_empty = spans.size() + 1;
      return;
    }
    if (pending_empty != 0 && empty_at != nullptr && *empty_at == 0) *empty_at = pending_empty;
    const size_t begin = static_cast<size_t>(inner.data() - t.data());
    spans.push_back(Span{begin, begin + inner.size()});
  };
  for (size_t i = 0; i < t.size();) {
    const size_t at = i;
    const char32_t c = utf8_next(t, i);
    if (size_t skip = is_separator(t, at, c); skip > 0) {
      flush(at);
      // A separator of several bytes (a narrow blank) is skipped whole.
      i = std::max(i, at + skip);
      start = i;
    }
  }
  flush(t.size());
  return spans;
}

std::string_view span_text(std::string_view t, const Span& s) { return t.substr(s.begin, s.end - s.begin); }

// Whether the whole text is one number whose digits are grouped by a comma
// or a blank ("1,250", "1,000,000", "100 200 400"): as a list it reads as
// that one number or as the groups apart.
bool one_grouped_number(std::string_view t) {
  const std::optional<TypedNumber> n = read_typed_number(t);
  return n && n->rest.empty() && !n->per_cent &&
         (n->shape == NumberShape::Grouped || two_readings_of(t).has_value());
}

// Whether a list of `count` entries is one the input takes by its length.
bool length_fits(const ProcInput& input, size_t count) {
  return (!input.min_length || count >= *input.min_length) && (!input.max_length || count <= *input.max_length);
}

std::string ordinal(size_t n) {
  const size_t tens = n % 100;
  const char* suffix = tens >= 11 && tens <= 13 ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
  return std::to_string(n) + suffix;
}

// Whether the '/' at `at` stands between two numbers ("0.21/3.14", "2 /
// 4"). In a list such a slash sets entries apart and never divides; the
// slash of a unit ("1/min", "nt/s") has no number after it.
bool slash_between_numbers(std::string_view t, size_t at) {
  size_t before = at;
  while (before > 0 && blank_byte(t[before - 1])) --before;
  if (before == 0 || !(typed_digit_at(t, before - 1) || t[before - 1] == '.')) return false;
  size_t after = at + 1;
  while (after < t.size() && blank_byte(t[after])) ++after;
  if (after < t.size() && (t[after] == '-' || t[after] == '+' || t[after] == '.')) ++after;
  return typed_digit_at(t, after);
}

size_t slash_between_numbers_in(std::string_view t) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '/' && slash_between_numbers(t, i)) return i;
  }
  return std::string_view::npos;
}

// A unit written "1 /min" is "1/min".
std::string unit_spelling(std::string_view written) {
  written = trim_white_space(written);
  if (written.size() > 2 && written[0] == '1' && blank_byte(written[1])) {
    const std::string_view rest = trim_white_space(written.substr(1));
    if (rest.starts_with("/")) return "1" + std::string(rest);
  }
  return std::string(written);
}

// What ends a number, or a list in brackets.
bool closes_number(char c) { return is_ascii_digit(static_cast<unsigned char>(c)) || c == '.' || c == ']' || c == ')'; }

// Whether `tail`, written after a list's closing bracket, is a power of
// ten every entry is to be multiplied by ("x 10^3", "x 10^3 cells").
bool power_after_bracket(std::string_view tail) {
  const std::string one = "1 " + std::string(tail);
  const std::optional<TypedNumber> n = read_typed_number(one);
  return n && n->shape == NumberShape::Power;
}

// Where the unit written after the last number of a text begins: the first
// place, after a blank or right after a number, from which the rest of the
// text reads as a unit, a count multiplier, a noun the input counts or a
// per cent, holding nothing that sets entries apart ("h" of "0, 1, 2 h";
// "1/(min)" and "1 /min" after "2.5 4.0"; "h^1"; "min^-1"; "k" of "2k";
// after a bracket, a power of ten: "[1, 2, 3] x 10^3"). A unit that opens
// with a number opens with "1/". The text's size for none.
size_t unit_tail_begin(const ProcInput& input, std::string_view t) {
  // No unit holds a separator of entries: it begins after the last one.
  const size_t last_separator = t.find_last_of(",;\n\r\t");
  for (size_t p = last_separator == std::string_view::npos ? 1 : last_separator + 1; p < t.size(); ++p) {
    const char c = t[p];
    const char before = t[p - 1];
    if (blank_byte(c) || c == ',' || c == ';' || c == '\n' || c == '\r') continue;
    const bool exponent = (c == 'e' || c == 'E') && (typed_digit_at(t, p + 1) || ((p + 1 < t.size()) &&
                                                                            (t[p + 1] == '-' || t[p + 1] == '+')));
    const bool glued = closes_number(before) && !typed_digit_at(t, p) && c != '.' && c != ')' && c != ']' && !exponent;
    if (!blank_byte(before) && !glued) continue;
    const std::string_view head = trim_white_space(t.substr(0, p));
    if (head.empty() || !closes_number(head.back())) continue;
    const std::string_view tail = trim_white_space(t.substr(p));
    if (typed_digit_at(tail, 0) && !trim_white_space(tail.substr(1)).starts_with("/")) continue;
    if (typed_digit_at(tail, 0) && tail[0] != '1') continue;
    if (tail == "%" || per_cent_words(input, tail) || read_after_number(input, unit_spelling(tail))) return p;
    if ((head.back() == ']' || head.back() == ')') && power_after_bracket(tail)) return p;
  }
  return t.size();
}

// A list as typed, taken apart into its entries' part and what is written
// around them: a bracket, and the list's unit after its last entry.
struct ListText {
  std::string_view full;  // as typed, trimmed
  std::string_view body;  // the entries: no bracket, no unit after them
  std::string unit;       // the list's unit, as each entry is read with it; "%" for a per cent; "" for none
  // The unit is written after the last entry, and no bracket shows it the
  // whole list's ("1, 2, 4 k"; not "[1, 2, 4] k", nor a unit box's).
  bool unit_after_last = false;
};

// The text with the entries' part replaced by `body`.
std::string with_body(const ListText& lt, std::string_view body) {
  const size_t from = static_cast<size_t>(lt.body.data() - lt.full.data());
  return std::string(lt.full.substr(0, from)) + std::string(body) + std::string(lt.full.substr(from + lt.body.size()));
}

// Takes the unit after `list` off it and records it, or says why the text
// is refused. A count multiplier glued to the last number ("2k", "2k
// cells") is that number's, and stays in its entry; one written apart
// ("1, 2, 4 million cells", "[1, 2, 4] k") is the list's, as its unit is.
std::optional<TypedReading> take_unit(const ProcInput& input, std::string_view text, std::string_view unit_box,
                                      std::string_view& list, ListText& out) {
  const size_t p = unit_tail_begin(input, list);
  if (p == list.size()) return std::nullopt;
  const std::string_view tail = trim_white_space(list.substr(p));
  std::string unit = unit_spelling(tail);
  size_t unit_at = p;
  if (tail == "%" || per_cent_words(input, tail)) {
    unit = "%";
  } else if (!blank_byte(list[p - 1]) && list[p - 1] != ']' && list[p - 1] != ')') {
    const std::optional<UnitRead> read = read_after_number(input, unit);
    if (const std::optional<CountMultiplier> m = read && read->factor != 1.0 ? read_count_multiplier(tail) : std::nullopt) {
      unit = unit_spelling(m->word);
      unit_at = m->word.empty() ? list.size() : static_cast<size_t>(m->word.data() - list.data());
    }
  }
  const std::string_view box = trim_white_space(unit_box);
  if (!out.unit.empty() && !unit.empty()) {
    return refused(TypedRefusal::unit_other_kind, input.symbol + ": " + echo(text) + " writes two units: keep one.");
  }
  if (!box.empty() && !unit.empty() && box != unit && box != tail) {
    return refused(TypedRefusal::unit_other_kind, input.symbol + ": " + echo(text) + " and the unit box " +
                                                      echo(unit_box) + " say two units: keep one.");
  }
  if (!unit.empty()) out.unit = std::move(unit);
  list = trim_white_space(list.substr(0, unit_at));
  return std::nullopt;
}

// Reads the text around a list's entries: its unit, a bracket, a per cent.
std::variant<ListText, TypedReading> list_text_of(const ProcInput& input, std::string_view text,
                                                  std::string_view unit_box) {
  ListText lt;
  lt.full = trim_white_space(text);
  // A separator after the last entry sets nothing apart ("0, 1, 2 h,").
  const auto trailing_off = [](std::string_view list) {
    while (!list.empty() && std::string_view(",; \t\r\n").find(list.back()) != std::string_view::npos) {
      list.remove_suffix(1);
    }
    return list;
  };
  std::string_view t = trailing_off(lt.full);
  if (std::optional<TypedReading> r = take_unit(input, text, unit_box, t, lt)) return *r;
  const bool after_bracket = !lt.unit.empty();
  const bool bracketed =
      t.size() >= 2 && ((t.front() == '[' && t.back() == ']') || (t.front() == '(' && t.back() == ')'));
  if (bracketed) {
    t = trailing_off(trim_white_space(t.substr(1, t.size() - 2)));
    if (std::optional<TypedReading> r = take_unit(input, text, unit_box, t, lt)) return *r;
  }
  lt.unit_after_last = !lt.unit.empty() && !(bracketed && after_bracket);
  if (lt.unit.empty()) {
    const std::string_view box = trim_white_space(unit_box);
    lt.unit = box == "%" || per_cent_words(input, box) ? std::string("%") : std::string(box);
  }
  lt.body = t;
  return lt;
}

// The digits of a number as typed and the marks between them: each point
// or comma with the count of digits after it, and where the run of digits
// and marks ends ("45,2" of "45,2k"; blanks between digits are in it).
struct Mark {
  char mark = 0;
  size_t digits = 0;
};
struct DigitRun {
  std::vector<Mark> marks;
  size_t end = 0;
};

DigitRun digit_run(std::string_view number) {
  DigitRun run;
  size_t i = 0;
  if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
  while (i < number.size()) {
    const char c = number[i];
    if (typed_digit_at(number, i)) {
      ++i;
      continue;
    }
    // A blank between digits, of any width ("1 042", "1\u202f042").
    size_t after = i;
    if (i > 0 && typed_digit_at(number, i - 1) && is_blank(utf8_next(number, after)) && typed_digit_at(number, after)) {
      i = after;
      continue;
    }
    if ((c == '.' || c == ',') && typed_digit_at(number, i + 1)) {
      size_t j = i + 1;
      while (typed_digit_at(number, j)) ++j;
      run.marks.push_back(Mark{c, j - i - 1});
      i = j;
      continue;
    }
    break;
  }
  run.end = i;
  return run;
}

// Whether the entry's number is grouped in thousands by two or more of one
// mark ("1,000,000", "5.000.000"): it reads one way, and its commas set no
// entries apart.
bool grouped_one_way(std::string_view entry) {
  const DigitRun run = digit_run(entry);
  if (run.marks.size() < 2) return false;
  for (const Mark& m : run.marks) {
    if (m.mark != run.marks[0].mark) return false;
  }
  const std::optional<TypedNumber> n = read_typed_number(entry.substr(0, run.end));
  return n && n->rest.empty() && n->shape == NumberShape::Grouped;
}

// How a list's entries are set apart, and what is in doubt about it.
enum class ApartBy : uint8_t { cells, semicolons, commas, slashes, blanks };

struct Separated {
  std::vector<Span> spans;
  size_t empty_at = 0;  // an empty entry's place, 0 for none
  ApartBy by = ApartBy::commas;
  // The commas between two digits ("29,5" of "16, 29,5, 49", "145,5"
  // alone), or the blanks of one grouped number ("1 000 500"), may as well
  // set entries apart: every reading is offered. `grouping` marks the
  // entries that hold them.
  bool bare_in_doubt = false;
  std::vector<bool> grouping;
  // Blanks that may group digits where other blanks part entries ("47 53
  // 1 262"), where the list's length leaves both readings.
  bool blanks_in_doubt = false;
  std::optional<TypedReading> refusal;
  // Why a mark that may group digits was read as setting entries apart,
  // where the input's length decided it, said under the list: "a comma
  // sets entries apart: Ct takes no list of 3".
  std::string apart_why;
};

// Why marks inside the entries were read as setting them apart: the input
// takes no list of as many entries as written ("a comma sets entries
// apart: N takes at least 3").
std::string apart_because(const ProcInput& input, std::string_view mark, size_t as_written) {
  const std::string why = "a " + std::string(mark) + " sets entries apart: " + input.symbol;
  if (input.min_length && as_written < *input.min_length) return why + " takes at least " + std::to_string(*input.min_length);
  if (input.max_length && as_written > *input.max_length) return why + " takes at most " + std::to_string(*input.max_length);
  return why + " takes no list of " + std::to_string(as_written);
}

// In a list apart at blanks, which blanks may as well group digits: the
// one before a group of exactly three digits that follows one to three
// digits with no leading zero ("1 342", "47 53 1 262"). Each such run of
// groups is a chain; the reading that joins every chain is offered only
// where each chain has two groups (one way to join it).
struct BlankGroups {
  size_t groupable = 0;           // blanks that may group digits
  std::optional<size_t> first;    // the entry after the first of them
  bool one_way = true;            // every chain joins one way
  std::string joined;             // the list with each chain joined, entries apart at ", "
};

BlankGroups blank_groups(std::string_view t, const std::vector<Span>& spans) {
  BlankGroups g;
  auto leads = [&](std::string_view s) { return !s.empty() && s.size() <= 3 && s[0] != '0' && is_ascii_digits(s); };
  auto group = [&](std::string_view s) { return s.size() == 3 && is_ascii_digits(s); };
  size_t chain = 1;
  for (size_t k = 0; k < spans.size(); ++k) {
    const bool joins = k > 0 && group(span_text(t, spans[k])) && (chain > 1 ? true : leads(span_text(t, spans[k - 1])));
    if (joins) {
      ++g.groupable;
      if (!g.first) g.first = k;
      ++chain;
      if (chain > 2) g.one_way = false;
      g.joined += std::string(span_text(t, spans[k]));
      continue;
    }
    chain = 1;
    if (!g.joined.empty()) g.joined += ", ";
    g.joined += std::string(span_text(t, spans[k]));
  }
  return g;
}

// The text's entries apart at ", ": each blank (or comma, where `commas`)
// sets entries apart.
std::string entries_apart(std::string_view t, bool commas) {
  std::string out;
  for (size_t i = 0; i < t.size();) {
    const size_t at = i;
    const char32_t c = utf8_next(t, i);
    if (c == U',' && commas) {
      out += ", ";
      i = skip_white_space(t, i);
    } else if (is_blank(c) && !commas) {
      out += ", ";
    } else {
      out += std::string(t.substr(at, i - at));
    }
  }
  return out;
}

TypedReading read_list(const ProcInput& input, std::string_view text, std::string_view unit_box,
                       const ReadingContext& context, bool offer);

// A reading of the list as `body` writes it, offered as a choice: its
// values read as the box reads the text offered, the entry in doubt the
// `named`th. nullopt where that text does not read.
std::optional<TypedChoice> offered(const ProcInput& input, const ListText& lt, std::string_view body, size_t named,
                                   std::string_view unit_box, const ReadingContext& context) {
  TypedChoice c;
  c.text = with_body(lt, body);
  const TypedReading r = read_list(input, c.text, unit_box, context, false);
  if (!r.ok() || named >= r.value->list.size()) return std::nullopt;
  c.list = r.value->list;
  c.value = c.list[named];
  return c;
}

// Every comma sets entries apart.
size_t at_comma(std::string_view, size_t, char32_t c) { return c == U',' ? 1 : 0; }

// A comma between two digits is bare ("29,5"); any other sets entries apart.
bool bare_comma_at(std::string_view text, size_t at) { return at > 0 && typed_digit_at(text, at - 1) && typed_digit_at(text, at + 1); }

// Entries apart at commas with a blank after them (at commas that are not
// bare).
void apart_at_spaced_commas(const ProcInput& input, std::string_view t, Separated& s) {
  // A comma with a blank after it sets entries apart; one between two
  // digits leaves its entry one number or two, which the list's length
  // decides where it can.
  s.spans = split_list(
      t, [](std::string_view text, size_t at, char32_t c) -> size_t { return c == U',' && !bare_comma_at(text, at) ? 1 : 0; },
      &s.empty_at);
  // The commas left inside entries, but those of a number grouped in
  // thousands by two or more ("1,000,000"), which reads one way and shows
  // that the list's commas inside numbers group thousands ("5,000,000,
  // 500,000": 500000).
  bool commas_group = false;
  for (const Span& span : s.spans) {
    const std::string_view entry = span_text(t, span);
    commas_group = commas_group || (entry.find(',') != std::string_view::npos && grouped_one_way(entry));
  }
  std::vector<bool> grouping(s.spans.size(), false);
  size_t in_doubt = 0;
  for (size_t k = 0; k < s.spans.size(); ++k) {
    const std::string_view entry = span_text(t, s.spans[k]);
    const size_t inside = static_cast<size_t>(std::count(entry.begin(), entry.end(), ','));
    if (inside == 0 || grouped_one_way(entry)) continue;
    if (commas_group && one_grouped_number(entry.substr(0, digit_run(entry).end))) continue;
    grouping[k] = true;
    in_doubt += inside;
  }
  if (in_doubt > 0 && s.empty_at == 0) {
    const bool as_written = length_fits(input, s.spans.size());
    const bool apart = length_fits(input, s.spans.size() + in_doubt);
    if (apart && !as_written) {
      std::vector<Span> spans;
      for (size_t k = 0; k < s.spans.size(); ++k) {
        if (!grouping[k]) {
          spans.push_back(s.spans[k]);
          continue;
        }
        for (const Span& piece : split_list(span_text(t, s.spans[k]), at_comma)) {
          spans.push_back(Span{s.spans[k].begin + piece.begin, s.spans[k].begin + piece.end});
        }
      }
      s.apart_why = apart_because(input, "comma", s.spans.size());
      s.spans = std::move(spans);
    } else if (as_written == apart) {
      s.bare_in_doubt = true;
      s.grouping = std::move(grouping);
    }
  }
}

// Entries apart at blanks, the commas inside them their numbers' ("1,5
// 2,5", "1,000 500"), where blanks may group digits too.
void apart_at_blanks(const ProcInput& input, std::string_view t, bool commas, Separated& s) {
  s.by = ApartBy::blanks;
  // A power of ten written apart is its number's: "1 2 3 x 10^3" ends in
  // 3000.
  const std::vector<Span> pieces =
      split_list(t, [](std::string_view, size_t, char32_t c) -> size_t { return is_blank(c) ? 1 : 0; });
  const auto power = [&](const Span& from, const Span& to) {
    const std::optional<TypedNumber> n = read_typed_number(t.substr(from.begin, to.end - from.begin));
    return n && n->rest.empty() && n->shape == NumberShape::Power;
  };
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (!s.spans.empty() && !typed_digit_at(span_text(t, pieces[k]), 0)) {
      if (k + 1 < pieces.size() && power(s.spans.back(), pieces[k + 1])) {
        s.spans.back().end = pieces[++k].end;
        continue;
      }
      if (power(s.spans.back(), pieces[k])) {
        s.spans.back().end = pieces[k].end;
        continue;
      }
    }
    s.spans.push_back(pieces[k]);
  }
  if (commas) return;
  // "100 200 400" for at least three standards is three: one number is
  // no list the input takes, and no group is a run of thousands ("000").
  const bool apart = input.min_length && *input.min_length >= 2 && t.find(" 0") == std::string_view::npos;
  if (one_grouped_number(t) && t.find_first_of(" \xc2\xe2") != std::string_view::npos) {
    if (apart) {
      s.apart_why = apart_because(input, "blank", 1);
    } else {
      s.spans = {Span{0, t.size()}};
      s.bare_in_doubt = true;
      s.grouping = {true};
      return;
    }
  }
  // "1 050 980 1 005 990": no one writes 050 alone, so some blank groups
  // digits; which of the others part entries cannot be told.
  for (size_t k = 1; k < s.spans.size(); ++k) {
    const std::string_view entry = span_text(t, s.spans[k]);
    if (entry.size() != 3 || entry[0] != '0' || !is_ascii_digits(entry)) continue;
    const std::string_view grouped = t.substr(s.spans[k - 1].begin, s.spans[k].end - s.spans[k - 1].begin);
    TypedReading r = refused(TypedRefusal::list_two_readings,
                             input.symbol + ": in " + echo(t) + " a blank sets digits apart in " + echo(grouped) +
                                 " as well as entries: set entries apart with a comma or a semicolon.");
    r.entry = std::string(grouped);
    s.refusal = std::move(r);
    return;
  }
  // "1 342 1 298 1 311", "47 53 1 262": a blank before three digits may
  // group them with the digits before it, where other blanks part
  // entries. Read apart only where no joined reading is a list of a
  // length the input takes.
  if (const BlankGroups g = blank_groups(t, s.spans); g.groupable > 0) {
    bool joined_fits = false;
    for (size_t j = 1; j <= g.groupable; ++j) joined_fits = joined_fits || length_fits(input, s.spans.size() - j);
    s.blanks_in_doubt = joined_fits || !length_fits(input, s.spans.size());
  }
}

Separated separate(const ProcInput& input, std::string_view t) {
  Separated s;
  bool has_cells = false, has_semicolons = false, spaced_comma = false, blank_between = false;
  size_t commas = 0, bare_commas = 0;
  for (size_t i = 0; i < t.size();) {
    const size_t at = i;
    const char32_t c = utf8_next(t, i);
    if (is_cell_break(c)) has_cells = true;
    if (c == U';') has_semicolons = true;
    if (is_blank(c)) blank_between = true;
    if (c == U',') {
      ++commas;
      if (bare_comma_at(t, at)) ++bare_commas;
      else spaced_comma = true;
    }
  }
  if (has_cells) {
    // Cells pasted from a sheet: a line break or a tab, "\r\n" one break.
    s.by = ApartBy::cells;
    s.spans = split_list(
        t,
        [](std::string_view text, size_t at, char32_t c) -> size_t {
          if (c == U'\r' && at + 1 < text.size() && text[at + 1] == '\n') return 2;
          return is_cell_break(c) ? 1 : 0;
        },
        &s.empty_at);
    return s;
  }
  if (has_semicolons) {
    s.by = ApartBy::semicolons;
    s.spans = split_list(t, [](std::string_view, size_t, char32_t c) -> size_t { return c == U';' ? 1 : 0; },
                         &s.empty_at);
    return s;
  }
  if (commas > 0 && spaced_comma) {
    apart_at_spaced_commas(input, t, s);
    return s;
  }
  if (slash_between_numbers_in(t) != std::string_view::npos) {
    // "0.21/3.14/6.28", "0.21 / 3.14 / 6.28": a slash between numbers sets
    // entries apart.
    s.by = ApartBy::slashes;
    s.spans = split_list(
        t, [](std::string_view text, size_t at, char32_t c) -> size_t { return c == U'/' && slash_between_numbers(text, at) ? 1 : 0; },
        &s.empty_at);
    return s;
  }
  if (commas > 0 && !blank_between) {
    // Every comma bare: each sets entries apart ("52,48,55,45"), but one
    // comma alone ("145,5") may be one number, and the commas of one
    // number grouped in thousands ("1,250,000") are that number's.
    if (commas == 1 && bare_commas == 1) {
      const bool as_one = length_fits(input, 1);
      const bool apart = length_fits(input, 2);
      if (apart && !as_one) {
        s.spans = split_list(t, at_comma, &s.empty_at);
        s.apart_why = apart_because(input, "comma", 1);
      } else {
        s.spans = {Span{0, t.size()}};
        s.bare_in_doubt = as_one == apart;
        s.grouping = {true};
      }
      return s;
    }
    if (one_grouped_number(t)) {
      // Groups of three after a first of one to three digits: one number,
      // unless the input takes no list of one and each group could be an
      // entry ("100,200,400" for three standards; not "5,000,000").
      const std::vector<Span> groups = split_list(t, at_comma);
      bool zero_led = false;
      for (size_t k = 1; k < groups.size(); ++k) zero_led = zero_led || t[groups[k].begin] == '0';
      if (!length_fits(input, 1) && length_fits(input, groups.size()) && !zero_led) {
        s.spans = groups;
        s.apart_why = apart_because(input, "comma", 1);
      } else {
        s.spans = {Span{0, t.size()}};
      }
      return s;
    }
    s.spans = split_list(t, at_comma, &s.empty_at);
    return s;
  }
  apart_at_blanks(input, t, commas > 0, s);
  return s;
}


// One entry of a list, with what its marks say.
struct Entry {
  Span span;                 // where it stands in the list's entries
  std::string_view typed;    // as typed, with its own unit where it writes one
  std::string written;       // the same with its minus made "-"
  std::string number;        // its number, without a unit of its own
  std::string read;          // what is read for it: its number and the list's unit
  std::optional<TwoReadings> two;          // of `read`, where its one mark reads two ways
  std::optional<TwoReadings> two_written;  // the same of `written`, for the text offered
  char mark = 0;             // its one point or comma, 0 for none or several
  size_t mark_digits = 0;    // the digits after it
  // What it shows of the writer's marks, where it reads one way: "0.2"
  // a decimal point, "1,000,000" a comma between thousands, "12,500.5" both.
  char decimal_shown = 0;
  char thousands_shown = 0;
  TypedReading base;         // read alone, the list's evidence judging its mark
};

// An entry's own unit, written after its number, taken off where it is the
// list's ("140 mM, 140 mM, 4 mM", "55 %, 25 %"). A unit of its own besides
// the list's is refused.
std::optional<TypedReading> own_unit_off(const ProcInput& input, const ListText& lt, std::string_view& written) {
  if (lt.unit.empty()) return std::nullopt;
  const size_t tail = unit_tail_begin(input, written);
  const std::string_view own = trim_white_space(written.substr(tail));
  if (own.empty()) return std::nullopt;
  if (own == lt.unit || unit_spelling(own) == lt.unit || (lt.unit == "%" && per_cent_words(input, own))) {
    written = trim_white_space(written.substr(0, tail));
    return std::nullopt;
  }
  // "2k" keeps its multiplier.
  if (const std::optional<CountMultiplier> m = read_count_multiplier(own); m && m->word.empty()) return std::nullopt;
  TypedReading r = refused(TypedRefusal::unit_other_kind, input.symbol + ", the entry " + echo(written) +
                                                              ": it writes its own unit, and the list's is " +
                                                              echo(lt.unit) + ": write one unit for the list.");
  r.entry = std::string(written);
  return r;
}

void read_entry(Entry& e, const ProcInput& input, std::string_view body, const Span& span, std::string_view number,
                const std::string& suffix, const ReadingContext& context) {
  e.span = span;
  e.typed = span_text(body, span);
  e.written = ascii_minus(e.typed);
  e.number = ascii_minus(number);
  e.read = e.number + suffix;
  e.two = two_readings_of(e.read);
  if (e.two) e.two_written = two_readings_of(e.written);
  const std::vector<Mark> marks = digit_run(e.read).marks;
  if (marks.size() == 1) {
    e.mark = marks[0].mark;
    e.mark_digits = marks[0].digits;
    if (!e.two) e.decimal_shown = e.mark;
  } else if (marks.size() >= 2) {
    bool same = true;
    for (const Mark& m : marks) same = same && m.mark == marks[0].mark;
    if (same) {
      e.thousands_shown = marks[0].mark;
    } else if (marks.back().mark != marks[0].mark) {
      e.thousands_shown = marks[0].mark;
      e.decimal_shown = marks.back().mark;
    }
  }
  // A plain number alone, the most of a list, is its number: no reading
  // of its own is built for it.
  const std::optional<double> plain =
      suffix.empty() && e.written.size() == e.read.size() && reads_no_written_forms(input) ? plain_literal(e.read)
                                                                                            : std::nullopt;
  if (plain) {
    e.base.value.emplace().value = *plain;
  } else {
    e.base = read_number(input, e.read, "", &context);
  }
}

// A reading of a whole list whose doubtful entries are all read alike:
// every mark in doubt read as a decimal mark or as a mark between
// thousands.
struct ListReading {
  std::vector<double> values;
  std::string body;  // the entries with each doubtful one rewritten, set apart by the list's joiner
};

// An entry whose digit groups are in doubt (`grouping`: "29,5", "1 000
// 500") is written as the number it reads as ("29.5", "1000500").
std::optional<ListReading> read_alike(const ProcInput& input, const std::vector<Entry>& entries,
                                      const ReadingContext& context, std::string_view joiner,
                                      const std::vector<char>& marks, unsigned thousands,
                                      const std::vector<bool>& grouping = {}) {
  const auto reads_thousands = [&](char mark) {
    for (size_t k = 0; k < marks.size(); ++k) {
      if (marks[k] == mark) return ((thousands >> k) & 1u) != 0;
    }
    return false;
  };
  const auto in_doubt = [&](char mark) { return std::find(marks.begin(), marks.end(), mark) != marks.end(); };
  // A point writer's "0.5" says nothing of their "1.000": many who write
  // the one write the other for a thousand.
  const auto only_point_thousands = [&](char mark) {
    return mark == '.' && std::all_of(entries.begin(), entries.end(), [](const Entry& e) {
             return !e.two || e.mark != '.' || e.two->digits == "000";
           });
  };
  ListReading out;
  for (size_t k = 0; k < entries.size(); ++k) {
    const Entry& e = entries[k];
    if (!out.body.empty()) out.body += joiner;
    if (!e.two) {
      // An entry that reads one way says which mark is which.
      if (e.decimal_shown != 0 && in_doubt(e.decimal_shown) && reads_thousands(e.decimal_shown) &&
          !only_point_thousands(e.decimal_shown))
        return std::nullopt;
      if (e.thousands_shown != 0 && in_doubt(e.thousands_shown) && !reads_thousands(e.thousands_shown)) {
        return std::nullopt;
      }
      if (!e.base.ok()) return std::nullopt;
      out.values.push_back(e.base.value->value);
      const size_t end = k < grouping.size() && grouping[k] ? digit_run(e.number).end : 0;
      const std::string_view digits = std::string_view(e.number).substr(0, end);
      const std::optional<TypedNumber> n = end > 0 ? read_typed_number(digits) : std::nullopt;
      if (n && n->rest.empty()) {
        // A count is whole: "1,0010" as one number is no count of 1.001.
        if (counts_whole_things(input) && !is_whole(e.base.value->value)) return std::nullopt;
        // Written plainly, it must read as it did, within the list's
        // evidence ("1,25035" as a fraction may not: "1.25035" is refused
        // as no fraction; "1.001" beside decimal commas is 1001, so it is
        // written "1.0010").
        const std::string plain = one_way_text(n->value) + e.number.substr(end);
        const TypedReading again =
            read_number(input, plain + e.read.substr(e.number.size()), "", &context);
        if (!again.ok() || again.value->value != e.base.value->value) return std::nullopt;
        out.body += plain;
      } else {
        out.body += e.typed;
      }
      continue;
    }
    const bool decimal = !reads_thousands(e.mark);
    // Read as the one reading judges the mark where the writer's evidence
    // says this: the input's range and wholeness come first, so a reading
    // it rules out is no reading of the list.
    const TypedReading judged = judge_two_readings(input, e.read, "", *e.two, kNoReadingEvidence,
                                                   decimal ? MarkReading::decimal : MarkReading::thousands);
    const TypedReading as_read = read_number(input, decimal ? e.two->decimal : e.two->thousands, "", nullptr);
    if (!judged.ok() || !as_read.ok() || judged.value->value != as_read.value->value || !e.two_written) {
      return std::nullopt;
    }
    out.values.push_back(as_read.value->value);
    out.body += decimal ? e.two_written->decimal : e.two_written->thousands;
  }
  return out;
}

// A list's entries as its note says them, each with the decimal mark its
// reading took ("1,18; 2,39; 4,87" for a comma writer, "1.18, 2390").
std::string note_entries(const std::vector<double>& values, char decimal) {
  std::string out;
  for (double x : values) out += (out.empty() ? "" : ", ") + number_text(x);
  return text_with_decimal_mark(out, decimal);
}

TypedReading list_value(std::vector<double> values) {
  TypedReading r;
  TypedValue v;
  v.is_list = true;
  for (double x : values) {
    if (!v.number_text.empty()) v.number_text += ", ";
    v.number_text += number_text(x);
  }
  v.list = std::move(values);
  r.value = std::move(v);
  return r;
}

// The refusal of an entry that does not read, naming it as typed.
TypedReading list_refused(const ProcInput& input, const Entry& entry) {
  TypedReading r;
  r.refusal = entry.base.refusal == TypedRefusal::not_a_number || entry.base.refusal == TypedRefusal::not_one_number
                  ? TypedRefusal::list_entry
                  : entry.base.refusal;
  std::string why = entry.base.message;
  if (const std::string own = input.symbol + ": "; why.starts_with(own)) why = why.substr(own.size());
  r.message = input.symbol + ", the entry " + echo(entry.typed) + ": " + why;
  r.entry = std::string(entry.typed);
  return r;
}

// Where the list's evidence decides each mark in doubt: its readings
// with each mark as decided, or nullopt.
std::optional<unsigned> decided_marks(const std::vector<Entry>& entries, const std::vector<char>& marks,
                                      const ReadingContext& context, MarkEvidence& by) {
  unsigned thousands = 0;
  for (size_t k = 0; k < marks.size(); ++k) {
    bool as_decimal = false, as_thousands = false;
    for (const Entry& e : entries) {
      if (!e.two || e.mark != marks[k]) continue;
      const MarkDecision said = reading_context_decide(context, e.mark, e.two->digits);
      as_decimal = as_decimal || said.reading == MarkReading::decimal;
      as_thousands = as_thousands || said.reading == MarkReading::thousands;
      // The strongest evidence that decided a mark: the writer's before the system's before the grammar.
      if (said.by != MarkEvidence::none && (by == MarkEvidence::none || said.by < by)) by = said.by;
    }
    if (as_decimal == as_thousands) return std::nullopt;
    if (as_thousands) thousands |= 1u << k;
  }
  return thousands;
}

// "1 342 1 298 1 311": a blank may group digits or part entries. Refused,
// offering the entries all apart and, where each chain joins one way, the
// groups joined.
TypedReading blank_groups_refused(const ProcInput& input, const ListText& lt, const Separated& s,
                                  std::string_view unit_box, const ReadingContext& context, bool offer) {
  const std::string_view t = lt.body;
  const BlankGroups g = blank_groups(t, s.spans);
  const std::string_view grouped =
      t.substr(s.spans[*g.first - 1].begin, s.spans[*g.first].end - s.spans[*g.first - 1].begin);
  const std::string joined = std::string(grouped.substr(0, grouped.find(' '))) +
                             std::string(grouped.substr(grouped.rfind(' ') + 1));
  TypedReading r = refused(TypedRefusal::list_two_readings,
                           input.symbol + ": in " + echo(t) + " a blank may set digits apart in " + echo(grouped) +
                               " (" + echo(joined) + ") or entries: set entries apart with a comma or a semicolon.");
  r.entry = std::string(grouped);
  if (!offer) return r;
  std::string apart;
  for (const Span& span : s.spans) apart += (apart.empty() ? "" : ", ") + std::string(span_text(t, span));
  const size_t named = *g.first - 1;
  if (std::optional<TypedChoice> c = offered(input, lt, apart, named, unit_box, context)) r.choices.push_back(*c);
  if (g.one_way) {
    if (std::optional<TypedChoice> c = offered(input, lt, g.joined, named, unit_box, context)) r.choices.push_back(*c);
  }
  return r;
}

// The entries of a list, each with the list's unit after it (`suffix`),
// read within the list's evidence (the writing of its entries, within the
// page's); or why an entry is refused before it is read.
struct ListEntries {
  std::vector<Entry> entries;
  ReadingContext evidence;
  size_t own_units = 0;  // the entries that write the list's unit after them as their own
};

std::variant<ListEntries, TypedReading> list_entries(const ProcInput& input, const ListText& lt, const Separated& s,
                                                     const std::string& suffix, const ReadingContext& context) {
  const std::string_view t = lt.body;
  std::vector<std::string_view> numbers;
  numbers.reserve(s.spans.size());
  for (const Span& span : s.spans) {
    std::string_view written = span_text(t, span);
    if (std::optional<TypedReading> r = own_unit_off(input, lt, written)) return std::move(*r);
    if (slash_between_numbers_in(written) != std::string_view::npos) {
      TypedReading r = refused(TypedRefusal::list_entry,
                               input.symbol + ", the entry " + echo(span_text(t, span)) +
                                   ": a slash between numbers sets entries of a list apart, and this list sets them "
                                   "apart otherwise: write each entry as one number.");
      r.entry = std::string(span_text(t, span));
      return r;
    }
    numbers.push_back(written);
  }
  size_t own_units = 0;
  for (size_t k = 0; k < numbers.size(); ++k) own_units += numbers[k].size() < s.spans[k].end - s.spans[k].begin ? 1 : 0;
  // The list is a writing of its own: its entries' marks say how its
  // numbers read before the page's do.
  std::string entries_text;
  for (const std::string_view n : numbers) entries_text += (entries_text.empty() ? "" : "; ") + std::string(n);
  ListEntries out;
  out.own_units = own_units;
  out.evidence = reading_context_within(context, entries_text);
  out.entries.resize(s.spans.size());
  for (size_t k = 0; k < s.spans.size(); ++k) read_entry(out.entries[k], input, t, s.spans[k], numbers[k], suffix, out.evidence);
  return out;
}

// Bare commas (or grouping blanks) that may set entries apart or belong to
// their numbers: refused, offering every one apart and each reading of the
// list as written.
TypedReading grouping_refused(const ProcInput& input, const ListText& lt, const Separated& s,
                              const std::vector<Entry>& entries, const std::vector<ListReading>& readings,
                              std::string_view unit_box, const ReadingContext& context, bool offer) {
  size_t first = 0;
  while (first + 1 < entries.size() && !s.grouping[first]) ++first;
  const std::string_view named = span_text(lt.body, entries[first].span);
  const bool commas = named.find(',') != std::string_view::npos;
  std::string apart;
  size_t pieces = 0;       // the entries of `apart` so far
  size_t named_apart = 0;  // where the named entry's first piece stands once apart
  for (size_t k = 0; k < entries.size(); ++k) {
    if (k == first) named_apart = pieces;
    const std::string piece =
        s.grouping[k] ? entries_apart(entries[k].typed, commas) : std::string(entries[k].typed);
    pieces += s.grouping[k] ? static_cast<size_t>(std::count(piece.begin(), piece.end(), ',')) + 1 : 1;
    if (!apart.empty()) apart += ", ";
    apart += piece;
  }
  const bool several = std::count(s.grouping.begin(), s.grouping.end(), true) > 1;
  TypedReading r = refused(TypedRefusal::list_two_readings,
                           input.symbol + ": " + echo(named) + " may be one number or entries apart (" +
                               echo(entries_apart(named, commas)) + ")" +
                               (several ? ", and so may each entry with a comma inside" : "") +
                               ": write entries apart with a blank after each comma, or a number without its "
                               "digit groups.");
  r.entry = std::string(named);
  if (!offer) return r;
  if (std::optional<TypedChoice> c = offered(input, lt, apart, named_apart, unit_box, context)) r.choices.push_back(*c);
  for (const ListReading& reading : readings) {
    r.choices.push_back(TypedChoice{with_body(lt, reading.body), reading.values[first], reading.values});
  }
  return r;
}

// Marks in doubt that the input and the evidence leave two readings:
// refused, each reading of the whole list offered.
TypedReading marks_refused(const ProcInput& input, const ListText& lt, const std::vector<Entry>& entries,
                           const std::vector<ListReading>& readings, bool marks_disagree, bool offer) {
  size_t named = 0;
  while (!entries[named].two) ++named;
  const Entry& doubtful = entries[named];
  TypedReading r;
  if (marks_disagree) {
    const auto first_with = [&](char mark) -> std::string {
      for (const Entry& e : entries) {
        if (e.mark == mark && e.mark_digits == 3) return std::string(e.typed);
      }
      return {};
    };
    r = refused(TypedRefusal::list_two_readings,
                input.symbol + ": " + echo(first_with('.')) + " has a point and " + echo(first_with(',')) +
                    " a comma before three digits, so the list's decimal mark is not clear: choose the reading "
                    "you mean, or write every number with one decimal mark.");
  } else if (std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.two.has_value(); }) == 1) {
    r = list_refused(input, doubtful);
  } else {
    const std::string mark = doubtful.mark == '.' ? "point" : "comma";
    r = refused(doubtful.mark == '.' ? TypedRefusal::thousands_point : TypedRefusal::thousands_comma,
                input.symbol + ": in " + echo(lt.body) + " each " + mark + " before three digits may be a decimal " +
                    mark + " (" + echo(doubtful.typed) + " as " + doubtful.two->decimal_number +
                    ") or set thousands apart (" + doubtful.two->thousands_number +
                    "): choose the one you mean, or write the numbers without the " + mark + ".");
  }
  r.entry = std::string(doubtful.typed);
  if (!offer) return r;
  for (const ListReading& reading : readings) {
    r.choices.push_back(TypedChoice{with_body(lt, reading.body), reading.values[named], reading.values});
  }
  return r;
}

// x times a typed factor, rounded once: 1.1 thousand is 1100, not
// 1100.0000000000002.
double times_exactly(double x, double factor) {
  const std::optional<mpq_class> qx = typed_rational(x);
  const std::optional<mpq_class> qf = typed_rational(factor);
  if (!qx || !qf) return x * factor;
  return fraction_to_double(mpq_class(*qx * *qf));
}

// The power of ten written after the last entry's number, apart from it
// ("x10^3" of "15.8 x10^3"): where it begins, or npos.
size_t power_apart_at(std::string_view number) {
  const std::optional<TypedNumber> n = read_typed_number(number);
  if (!n || n->shape != NumberShape::Power) return std::string_view::npos;
  const DigitRun run = digit_run(number);
  if (run.end == 0 || run.end >= number.size() || !is_blank(static_cast<unsigned char>(number[run.end]))) {
    return std::string_view::npos;
  }
  return number.find_first_not_of(" \t", run.end);
}

// A multiplier written once after a list of several entries ("1.1, 2.4, 4.9
// k", "1, 2, 4 million cells", "1.0, 2.1, 15.8 x10^3"): it may multiply
// every entry or the last alone, and is refused with both readings, the
// numbers written out in full. Written on each entry, or after a bracket
// ("[1, 2, 4] k"), it multiplies each. nullopt where the list writes none.
std::optional<TypedReading> multiplier_once(const ProcInput& input, const ListText& lt, const ListEntries& read,
                                            std::string_view unit_box, const ReadingContext& context, bool offer) {
  const std::vector<Entry>& entries = read.entries;
  if (entries.size() < 2) return std::nullopt;
  for (const Entry& e : entries)
    if (!e.base.ok()) return std::nullopt;
  const Entry& last = entries.back();
  std::vector<double> every, alone;
  std::string written;  // the multiplier as typed
  std::string word;     // what follows the multiplier, the list's unit or noun
  if (lt.unit_after_last && read.own_units + 1 < entries.size()) {
    const std::optional<UnitRead> after = read_after_number(input, lt.unit);
    if (!after || after->factor == 1.0 || after->million_or_molar) return std::nullopt;
    const std::optional<CountMultiplier> m = read_count_multiplier(lt.unit);
    written = lt.unit;
    word = m ? std::string(m->word) : std::string();
    for (const Entry& e : entries) every.push_back(e.base.value->value);
    for (size_t k = 0; k + 1 < entries.size(); ++k) alone.push_back(exact_ratio(every[k], after->factor));
    alone.push_back(every.back());
  } else {
    const size_t at = power_apart_at(last.number);
    if (at == std::string_view::npos) return std::nullopt;
    for (size_t k = 0; k + 1 < entries.size(); ++k)
      if (read_typed_number(entries[k].number).value_or(TypedNumber{}).shape == NumberShape::Power) return std::nullopt;
    const std::optional<TypedNumber> mantissa = read_typed_number(std::string_view(last.number).substr(0, at));
    if (!mantissa || !(mantissa->value != 0.0)) return std::nullopt;
    const double factor = exact_ratio(last.base.value->value, mantissa->value);
    written = last.number.substr(at);
    for (const Entry& e : entries) alone.push_back(e.base.value->value);
    for (size_t k = 0; k + 1 < entries.size(); ++k) every.push_back(times_exactly(alone[k], factor));
    every.push_back(alone.back());
  }
  TypedReading r = refused(TypedRefusal::list_two_readings,
                           input.symbol + ": " + echo(written) + " after the last entry may multiply every entry or " +
                               "the last alone: write it on each entry, or each number in full.");
  r.entry = std::string(last.typed);
  if (!offer) return r;
  const auto text_of = [&](const std::vector<double>& values) {
    std::string out;
    for (double x : values) out += (out.empty() ? "" : ", ") + one_way_text(x);
    return word.empty() ? out : out + " " + word;
  };
  for (const std::vector<double>* values : {&every, &alone}) {
    TypedChoice c{text_of(*values), values->back(), *values};
    const TypedReading back = read_list(input, c.text, unit_box, context, false);
    if (back.ok() && back.value->list == c.list) r.choices.push_back(std::move(c));
  }
  return r;
}

// Reads a list box or paste. `offer`: a refusal offers its readings as
// choices (a choice is read back without).
TypedReading read_list(const ProcInput& input, std::string_view text, std::string_view unit_box,
                       const ReadingContext& context, bool offer) {
  std::variant<ListText, TypedReading> taken = list_text_of(input, text, unit_box);
  if (TypedReading* r = std::get_if<TypedReading>(&taken)) return std::move(*r);
  const ListText& lt = std::get<ListText>(taken);

  const Separated s = separate(input, lt.body);
  if (s.refusal) return *s.refusal;
  // A list whose separators were read by the input's length says so.
  const auto said = [&](TypedReading r) {
    if (r.ok() && !s.apart_why.empty() && r.value->read_as.empty())
      r.value->read_as = note_entries(r.value->list, '.') + ": " + s.apart_why;
    return r;
  };
  if (s.empty_at != 0) {
    return refused(TypedRefusal::list_entry, input.symbol + ": the " + ordinal(s.empty_at) + " entry of " + echo(text) +
                                                 " is empty: fill it in or take it out.");
  }
  if (s.spans.empty()) {
    return refused(TypedRefusal::list_entry, input.symbol + ": " + echo(text) + " is not a list of numbers.");
  }
  if (s.blanks_in_doubt) return blank_groups_refused(input, lt, s, unit_box, context, offer);

  // Each entry is read as one number, with the list's unit. A plain list
  // in whatever unit its user counts in ("cell counts or optical
  // densities") takes its numbers as written, the unit the user's.
  std::string suffix = lt.unit == "%" ? "%" : lt.unit.empty() ? "" : " " + lt.unit;
  if (!lt.unit.empty() && lt.unit != "%" && dimensioned(input) == nullptr && !input.facts.stated_unit &&
      input.facts.any_unit) {
    if (!read_unit(input, lt.unit)) {
      return refused(TypedRefusal::unit_unknown,
                     input.symbol + ": the unit " + echo(lt.unit) + " is not one this program reads.");
    }
    suffix.clear();
  }
  std::variant<ListEntries, TypedReading> read = list_entries(input, lt, s, suffix, context);
  if (TypedReading* r = std::get_if<TypedReading>(&read)) return std::move(*r);
  const std::vector<Entry>& entries = std::get<ListEntries>(read).entries;
  if (std::optional<TypedReading> once =
          multiplier_once(input, lt, std::get<ListEntries>(read), unit_box, context, offer))
    return std::move(*once);

  // The marks in doubt: a point or a comma before exactly three digits
  // that reads two ways ("1,180", "13.000"). Every entry in the same doubt
  // is read alike, so a list reads as one writer wrote it.
  std::vector<char> marks;
  bool point_three = false, comma_three = false;
  for (const Entry& e : entries) {
    if (e.two && std::find(marks.begin(), marks.end(), e.mark) == marks.end()) marks.push_back(e.mark);
    if (e.mark != 0 && e.mark_digits == 3) (e.mark == '.' ? point_three : comma_three) = true;
  }
  // "0.210", "3,140", "6.280": a point and a comma before three digits in
  // one list; which is the decimal mark is the writer's to say.
  const bool marks_disagree = point_three && comma_three;
  // A text offered sets entries apart as typed; where blanks or slashes
  // did, with commas, or semicolons where an entry keeps a comma of its own.
  std::string joiner = s.by == ApartBy::cells ? "\n" : s.by == ApartBy::semicolons ? "; " : ", ";
  if (s.by == ApartBy::blanks || s.by == ApartBy::slashes) {
    for (const Entry& e : entries) {
      if (e.written.find(',') != std::string::npos) joiner = "; ";
    }
  }
  std::vector<ListReading> readings;
  for (unsigned thousands = 0; thousands < (1u << marks.size()); ++thousands) {
    if (std::optional<ListReading> r = read_alike(input, entries, std::get<ListEntries>(read).evidence, joiner, marks, thousands, s.grouping)) {
      readings.push_back(std::move(*r));
    }
  }
  if (s.bare_in_doubt) return grouping_refused(input, lt, s, entries, readings, unit_box, context, offer);

  if (readings.empty()) {
    // No reading of the doubtful marks that the input takes, or an entry
    // that does not read: each entry as it reads alone. An entry that
    // reads one way and does not read is the fault.
    const Entry* failed = nullptr;
    for (const Entry& e : entries) {
      if (!e.base.ok() && (failed == nullptr || (failed->two && !e.two))) failed = &e;
    }
    if (failed != nullptr) return list_refused(input, *failed);
    std::vector<double> values;
    for (const Entry& e : entries) values.push_back(e.base.value->value);
    return said(list_value(std::move(values)));
  }
  // One reading the input takes, even where the marks disagree: the input
  // decides first. Else the list's evidence, where its marks agree.
  if (readings.size() == 1) {
    TypedReading taken = list_value(std::move(readings.front().values));
    if (!marks.empty()) taken.value->decided_by = TypedDecidedBy::range;
    return said(std::move(taken));
  }
  if (!marks_disagree) {
    MarkEvidence by = MarkEvidence::none;
    if (const std::optional<unsigned> thousands =
            decided_marks(entries, marks, std::get<ListEntries>(read).evidence, by)) {
      if (std::optional<ListReading> r = read_alike(input, entries, std::get<ListEntries>(read).evidence, joiner, marks, *thousands)) {
        TypedReading taken = list_value(std::move(r->values));
        taken.value->decided_by = decided_by_evidence(by);
        // Said under the list, as under a box: what the writer's marks or
        // the computer's convention made of its entries.
        for (const Entry& e : entries) {
          if (!e.two) continue;
          const MarkDecision decided = reading_context_decide(std::get<ListEntries>(read).evidence, e.mark, e.two->digits);
          const char other = e.mark == '.' ? ',' : '.';
          const char decimal = decided.reading == MarkReading::decimal ? e.mark : other;
          if (!decided.why.empty()) taken.value->read_as = note_entries(taken.value->list, decimal) + ": " + decided.why;
          break;
        }
        return said(std::move(taken));
      }
    }
  }
  return marks_refused(input, lt, entries, readings, marks_disagree, offer);
}

}  // namespace

std::string_view typed_decided_by_name(TypedDecidedBy by) {
  switch (by) {
    case TypedDecidedBy::one_reading: return "one_reading";
    case TypedDecidedBy::range: return "range";
    case TypedDecidedBy::plausible: return "plausible";
    case TypedDecidedBy::writer: return "writer";
    case TypedDecidedBy::convention: return "convention";
    case TypedDecidedBy::grammar: return "grammar";
    case TypedDecidedBy::own_copy: return "own_copy";
  }
  return "one_reading";
}

std::optional<TypedValue> typed_number_decided(std::string_view text, const ReadingContext& context) {
  const std::optional<TwoReadings> two = two_readings_at(text, 0);
  if (!two || two->thousands != two->thousands_number) return std::nullopt;  // the number alone
  const MarkDecision decided = reading_context_decide(context, two->separator, two->digits);
  if (decided.reading == MarkReading::undecided) return std::nullopt;
  const std::string& number = decided.reading == MarkReading::decimal ? two->decimal_number : two->thousands_number;
  const std::optional<double> value = num_read_double(number);
  if (!value) return std::nullopt;
  TypedValue out;
  out.value = *value;
  out.number_text = number;
  out.decided_by = decided_by_evidence(decided.by);
  if (!decided.why.empty()) out.read_as = number + ": " + decided.why;
  return out;
}

std::string typed_value_note(const TypedValue& value) {
  return value.read_as.empty() ? std::string() : "read as " + value.read_as;
}

InputValue TypedValue::engine_value() const {

  if (is_list) {
    JsonArray items;
    items.reserve(list.size());
    for (double x : list) items.push_back(JsonValue(x));
    return InputValue::wrap_json(JsonValue(std::move(items)));
  }
  if (!unit_text.empty()) return InputValue::from_text(number_text + " " + unit_text);
  if (integer && is_whole(value) && std::fabs(value) < 9.2e18) return InputValue::from_int(static_cast<int64_t>(value));
  return InputValue::from_float(value);
}

namespace {

// "5 ± 2 mL", "5 mL ± 2 mL", "2.5 +/- 0.1": a value written with its
// tolerance. The value as it would be written alone ("5 mL") and the
// tolerance as written ("± 2 mL"); nullopt for any other text.
struct WithTolerance {
  std::string value;
  std::string tolerance;
};
std::optional<WithTolerance> with_tolerance(std::string_view text) {
  size_t at = text.find("\u00b1");
  size_t mark = 2;
  if (at == std::string_view::npos) {
    at = text.find("+/-");
    mark = 3;
  }
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view before = trim_white_space(text.substr(0, at));
  const std::string_view after = trim_white_space(text.substr(at + mark));
  const std::optional<TypedNumber> value = read_typed_number(before);
  const std::optional<TypedNumber> tolerance = read_typed_number(after);
  if (!value || !tolerance || (value->per_cent && !tolerance->per_cent) || tolerance->value < 0.0 ||
      tolerance->shape == NumberShape::Ratio || tolerance->shape == NumberShape::Fraction)
    return std::nullopt;
  // The unit: the value's own, which the tolerance may write again, or the
  // tolerance's ("5 ± 2 %", "5 ± 2 mL"), shared by a bare value.
  const bool bare = value->rest.empty() && !value->per_cent;
  if (!bare && (!tolerance->rest.empty() || tolerance->per_cent) &&
      (value->rest != tolerance->rest || value->per_cent != tolerance->per_cent))
    return std::nullopt;
  std::string alone(before);
  if (bare && tolerance->per_cent) alone += "%";
  if (bare && !tolerance->rest.empty()) alone += " " + std::string(tolerance->rest);
  return WithTolerance{std::move(alone), "\u00b1 " + std::string(after)};
}

// The reading of a value written with its tolerance: the value alone, its
// note saying the tolerance is left out.
std::optional<TypedReading> value_without_tolerance(const ProcInput& input, std::string_view text,
                                                    std::string_view unit_box, const ReadingContext& context,
                                                    bool quiet) {
  const std::optional<WithTolerance> t = with_tolerance(text);
  if (!t) return std::nullopt;
  const ReadingContext own = reading_context_within(context, t->value);
  TypedReading r = read_number(input, t->value, unit_box, &own, quiet);
  if (r.ok()) {
    const std::string read = r.value->read_as.empty() ? t->value : r.value->read_as;
    r.value->read_as = read + ": the tolerance " + t->tolerance + " is left out";
  }
  return r;
}

}  // namespace

bool typed_number_two_readings(std::string_view text) {
  return two_readings_of(ascii_minus(text)).has_value();
}

namespace {

// A box refuses a word before its number that is not its own, naming it.
TypedReading unread_word(const ProcInput& input, std::string_view word, bool quiet) {
  if (quiet) return refused(TypedRefusal::not_a_number, {});
  return refused(TypedRefusal::not_a_number, input.symbol + ": the word " + echo(word) + " before the number is not one " +
                                                 input.symbol + " reads: type the number alone.");
}

TypedReading read_typed(const ProcInput& input, std::string_view text, std::string_view unit_text,
                        const ReadingContext& context) {
  if (std::optional<TypedReading> plain = plain_literal_reading(input, text, unit_text)) return std::move(*plain);
  // The input's own word before its number is read and dropped ("pKa 9,25").
  const std::optional<BoxWords> words = typed_value_words(input, text);
  if (words && !words->unread_word.empty()) return unread_word(input, words->unread_word, false);
  if (words) text = words->text;
  const std::string t = ascii_minus(text);
  if (t.empty()) return refused(TypedRefusal::empty, "Fill in " + input.symbol + ".");
  // A list is a writing of its own, read within the page's (its "0.5" says
  // how its "1.250" reads); so is a number.
  if (input.type == InputType::Vector) return read_list(input, text, unit_text, context, true);
  if (std::optional<TypedReading> r = value_without_tolerance(input, t, unit_text, context, false)) return std::move(*r);
  const ReadingContext own = reading_context_within(context, t);
  return read_number(input, t, unit_text, &own);
}

// A choice is offered as what its text reads as, typed back in the same
// box within the same writing; a text that reads as no value, or as another
// list, is not offered.
void keep_choices_read_back(const ProcInput& input, std::string_view unit_text, const ReadingContext& context,
                            TypedReading& r) {
  std::erase_if(r.choices, [&](TypedChoice& c) {
    const TypedReading back = read_typed(input, c.text, unit_text, context);
    if (!back.ok()) return true;
    if (!c.list.empty()) return !back.value->is_list || back.value->list != c.list;
    if (back.value->is_list && back.value->list.size() != 1) return true;
    const double x = back.value->is_list ? back.value->list.front() : back.value->value;
    // The value its text reads as, where that is the one offered to the
    // last digits a double holds surely.
    if (!(std::fabs(x - c.value) <= 1e-12 * std::fabs(c.value))) return true;
    c.value = x;
    return false;
  });
}

}  // namespace

TypedReading typed_value_read(const ProcInput& input, std::string_view text, std::string_view unit_text,
                              const ReadingContext& context) {
  TypedReading r = read_typed(input, text, unit_text, context);
  if (!r.choices.empty()) keep_choices_read_back(input, unit_text, context, r);
  return r;
}

TypedReading typed_value_read(const ProcInput& input, std::string_view text, std::string_view unit_text,
                              std::optional<double> /*example*/) {
  return typed_value_read(input, text, unit_text, ReadingContext{});
}

TypedReading typed_value_read_quietly(const ProcInput& input, std::string_view text, std::string_view unit_text) {
  if (std::optional<TypedReading> plain = plain_literal_reading(input, text, unit_text)) return std::move(*plain);
  const std::optional<BoxWords> words = typed_value_words(input, text);
  if (words && !words->unread_word.empty()) return unread_word(input, words->unread_word, true);
  if (words) text = words->text;
  const std::string t = ascii_minus(text);
  if (t.empty()) return refused(TypedRefusal::empty, {});
  if (input.type == InputType::Vector) return read_list(input, text, unit_text, ReadingContext{}, true);
  if (std::optional<TypedReading> r = value_without_tolerance(input, t, unit_text, ReadingContext{}, true))
    return std::move(*r);
  const ReadingContext own = reading_context_within(ReadingContext{}, t);
  return read_number(input, t, unit_text, &own, true);
}

}  // namespace qd
