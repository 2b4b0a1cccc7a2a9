// typed_value.cpp: one reading of a typed value for an input. The number's
// shape is read first (pack/number_shapes.h), then what follows it: a unit
// of the vocabulary (pack/units_written.h), a count multiplier, a noun the
// input counts, a per cent. The input's facts (pack/input_facts.h) say in
// which unit it takes the value and which written forms it reads.
#include "pack/typed_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "pack/input_facts.h"
#include "pack/number_shapes.h"
#include "pack/units_written.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

// The hottest temperature in degrees Celsius taken as typed: above an
// autoclave's, a number is far likelier a temperature in kelvin.
constexpr double kHottestCelsius = 150.0;

// Two readings of a number are told apart by its example: a reading more
// than this factor away from the example's magnitude is not what a person
// at the bench means for this input.
constexpr double kPlausibleFactor = 100.0;

// A number for the engine and for messages: whole numbers without ".0".
std::string number_text(double x) {
  if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15) {
    return std::to_string(static_cast<int64_t>(x));
  }
  return num_json_float_text(x);
}

double round_to_digits(double x, int digits) {
  if (!std::isfinite(x) || x == 0.0) return x;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, x);
  return std::strtod(buffer, nullptr);
}

// A short quote of what was typed, for messages.
std::string echo(std::string_view text) { return text_excerpt(text, 40); }

TypedReading refused(TypedRefusal code, std::string message, std::optional<double> meant = std::nullopt) {
  TypedReading r;
  r.refusal = code;
  r.message = std::move(message);
  r.meant = meant;
  return r;
}

bool is_whole(double x) { return std::isfinite(x) && x == std::trunc(x); }

// The input's kind when it has a dimension; a kind of none ("fraction")
// takes a plain number.
const QuantityKind* dimensioned(const ProcInput& input) {
  return input.quantity && !input.quantity->dim.is_none() ? &*input.quantity : nullptr;
}

bool counts_whole_things(const ProcInput& input) {
  return input.type == InputType::Integer || input.facts.counted == Counted::bases ||
         input.facts.counted == Counted::residues || input.facts.counted == Counted::cells;
}

// Whether a value in the input's own unit is one the input may take at all:
// within its range, and whole where it counts whole things.
bool admissible(const ProcInput& input, double value) {
  if (!std::isfinite(value)) return false;
  if (counts_whole_things(input) && !is_whole(value)) return false;
  return input_facts_admit(input.facts, value);
}

// Whether a value is of the example's order: within kPlausibleFactor of it.
// Without an example (or with a zero one) every admissible value is.
bool near_example(double value, std::optional<double> example) {
  if (!example || *example == 0.0 || !std::isfinite(*example)) return true;
  const double a = std::fabs(value);
  const double e = std::fabs(*example);
  return a <= e * kPlausibleFactor && a >= e / kPlausibleFactor;
}

// "13.000" and "4,760": one to three digits (no leading zero), one point or
// comma, exactly three digits, nothing more of the number. The two
// readings: the separator as a decimal mark, or between thousands.
struct ThreeDigitGroup {
  char separator = '.';
  double decimal = 0.0;
  double thousands = 0.0;
};

std::optional<ThreeDigitGroup> three_digit_group(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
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
  const std::string whole(text.substr(lead, lead_digits));
  const std::string part(text.substr(group, 3));
  const std::optional<double> d = num_read_double(whole + "." + part);
  const std::optional<double> t = num_read_double(whole + part);
  if (!d || !t) return std::nullopt;
  return ThreeDigitGroup{separator, negative ? -*d : *d, negative ? -*t : *t};
}

// What a unit box or the text after a number says, read for the input.
struct UnitRead {
  double factor = 1.0;  // a count multiplier before the unit ("13k rpm")
  std::optional<WrittenUnit> unit;
  bool count_noun = false;  // a noun the input counts ("reads", "cells")
  bool fold = false;        // "x" or "fold" after a factor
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
  if (input.facts.counted != Counted::none) return units_read_written_as(text, input.facts.counted);
  return units_read_written(text);
}

std::optional<UnitRead> read_after_number(const ProcInput& input, std::string_view text) {
  text = trim_white_space(text);
  UnitRead out;
  if (text.empty()) return out;
  if (std::optional<WrittenUnit> u = read_unit(input, text)) {
    out.unit = std::move(*u);
    return out;
  }
  if (is_count_noun(input, text)) {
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
    if (std::optional<WrittenUnit> u = read_unit(input, m->word)) {
      out.unit = std::move(*u);
      return out;
    }
    if (is_count_noun(input, m->word)) {
      out.count_noun = true;
      return out;
    }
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

TypedReading with_value(const ProcInput& input, double value, std::string number, std::string unit) {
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

// A dilution factor's written forms: 1:10 is 10, 1/20 is 20, 10^-6 and 1e-6
// are 1e6, 10-6 is 1e6. nullopt when the number is no such form.
std::optional<TypedReading> dilution_form(const ProcInput& input, std::string_view text, const TypedNumber& n) {
  const InputFacts& f = input.facts;
  if (!f.dilution_factor) return std::nullopt;
  const std::string head = input.symbol + ": ";
  switch (n.shape) {
    case NumberShape::Ratio: {
      for (const InputRatioForm& form : f.ratios) {
        if (form.a == n.first && form.b == n.second) return with_value(input, form.value, number_text(form.value), "");
      }
      if (n.first == 1.0 && n.second > 1.0) return with_value(input, n.second, number_text(n.second), "");
      return refused(TypedRefusal::not_one_number,
                     head + echo(text) + " does not say the dilution factor: type the factor, e.g. 10 for a 1 in 10 "
                            "dilution.");
    }
    case NumberShape::Fraction:
    case NumberShape::Power:
      if (n.value > 0.0 && n.value < 1.0 && n.rest.empty()) {
        const double factor = 1.0 / n.value;
        return with_value(input, factor, number_text(factor), "");
      }
      return std::nullopt;
    case NumberShape::Plain: {
      // "10-6" for 10^-6, and "1e-6": the dilution itself.
      const std::string_view rest = n.rest;
      if (n.value == 10.0 && rest.size() > 1 && rest.size() <= 3 && rest[0] == '-' &&
          is_ascii_digits(rest.substr(1))) {
        const double factor = std::pow(10.0, static_cast<double>(std::stoi(std::string(rest.substr(1)))));
        return with_value(input, factor, number_text(factor), "");
      }
      if (rest.empty() && n.value > 0.0 && n.value < 1.0) {
        const double factor = 1.0 / n.value;
        if (text.find_first_of("eE") != std::string_view::npos) return with_value(input, factor, number_text(factor), "");
        return refused(TypedRefusal::not_one_number,
                       head + echo(text) + " is the dilution itself: type its factor, " + number_text(factor) + ".",
                       factor);
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

TypedReading read_number(const ProcInput& input, std::string_view text, std::string_view unit_box,
                         std::optional<double> example) {
  const std::string head = input.symbol + ": ";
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
  bool regrouped = false;  // read with its point or comma between thousands
  if (std::isinf(n.value)) {
    return refused(TypedRefusal::too_large,
                   input.symbol + " is too large for a number: the largest this program takes is about 1.8e308.");
  }
  if (std::optional<TypedReading> d = dilution_form(input, text, n)) return *d;

  // A point or comma before exactly three digits.
  if (n.shape == NumberShape::Plain || n.shape == NumberShape::Grouped) {
    if (const std::optional<ThreeDigitGroup> g = three_digit_group(text)) {
      // Each reading in the input's own unit, through the unit as typed.
      const std::string_view after = n.rest.empty() ? unit_box : n.rest;
      double scale = 1.0;
      if (dimensioned(input) != nullptr) {
        if (const std::optional<WrittenUnit> u = read_unit(input, after)) scale = u->unit.scale;
      }
      const double as_decimal = g->decimal * scale;
      const double as_thousands = g->thousands * scale;
      const bool decimal_ok = admissible(input, as_decimal);
      const bool thousands_ok = admissible(input, as_thousands);
      const bool decimal_near = decimal_ok && near_example(as_decimal, example);
      const bool thousands_near = thousands_ok && near_example(as_thousands, example);
      std::optional<double> chosen;
      const bool zeros = text.find(",000") != std::string_view::npos || text.find(".000") != std::string_view::npos;
      if (g->separator == ',') {
        // English groups thousands with a comma; a decimal comma only where
        // thousands make no sense for the input ("4,760" for a pKa). No one
        // writes a decimal as ",000".
        if (thousands_near || (thousands_ok && (!decimal_near || zeros))) chosen = g->thousands;
        else if (decimal_ok) chosen = g->decimal;
      } else {
        if (!decimal_ok && thousands_ok) chosen = g->thousands;
        else if (decimal_near && !thousands_near) chosen = g->decimal;
        else if (!decimal_ok && !thousands_ok) chosen = g->decimal;  // the range check will say why
      }
      if (!chosen) {
        const std::string mark = g->separator == '.' ? "point" : "comma";
        const std::string said = echo(text) + " may be " + number_text(g->decimal) + " or, with a " + mark +
                                 " between thousands, " + number_text(g->thousands);
        if (input.type == InputType::Integer) {
          return refused(TypedRefusal::thousands_point,
                         input.symbol + " takes a whole number: " + said + ": write it without the " + mark + ".");
        }
        return refused(TypedRefusal::thousands_point, head + said + ": write the number you mean without the " +
                                                          mark + ".");
      }
      n.value = *chosen;
      n.first = *chosen;
      n.shape = NumberShape::Plain;
      regrouped = true;
    }
  }
  if (n.shape == NumberShape::Ratio) {
    // A time written as on a clock, 1:30, in a box of hours or minutes.
    // The unit of the time: in the unit box, or written after the number.
    const std::string_view box = n.rest.empty() ? trim_white_space(unit_box) : trim_white_space(n.rest);
    const std::string_view digits = trim_white_space(text.substr(0, text.size() - n.rest.size()));
    const size_t colon = digits.find(':');
    const bool clock = colon != std::string_view::npos && digits.size() - colon == 3 &&
                       is_ascii_digits(digits.substr(colon + 1)) && is_ascii_digits(digits.substr(0, colon));
    if (dimensioned(input) != nullptr && (box == "h" || box == "min") && clock && n.second < 60.0) {
      n.value = n.first + n.second / 60.0;
      n.shape = NumberShape::Plain;
      if (!n.rest.empty()) unit_box = n.rest;
      n.rest = {};
    } else if (input.facts.ratio && n.second != 0.0) {
      // "3:1" is 3 for a ratio itself.
    } else {
      return refused(TypedRefusal::not_one_number, head + "write one number, not a ratio.");
    }
  }
  if (starts_range(n.rest)) {
    return refused(TypedRefusal::range_written, head + echo(text) + " is a range: type one value.");
  }
  {
    // "1 5" and "0.5 5 mL": digits apart at a blank.
    const std::string_view rest = n.rest;
    const std::string_view first_word = rest.substr(0, std::min(rest.find(' '), rest.size()));
    if (!first_word.empty() && first_word.find_first_not_of("0123456789.") == std::string_view::npos) {
      return refused(TypedRefusal::not_one_number, head + echo(text) + " has a blank between digits: write one number.");
    }
  }

  const bool integer = input.type == InputType::Integer;
  if (const QuantityKind* quantity = dimensioned(input)) {
    const QuantityKind& kind = *quantity;
    if (n.per_cent) {
      std::string said = input.symbol + " takes a value and its unit, not a per cent";
      if (const KindUnits* lab = units_kind_units(kind.unit)) {
        said += ": type the value, and its unit in the unit box, e.g. " + std::string(lab->examples);
      }
      return refused(TypedRefusal::per_cent_not_taken, said + ".");
    }
    std::string_view unit_text = n.rest.empty() ? trim_white_space(unit_box) : n.rest;
    if (unit_text.empty()) {
      return refused(TypedRefusal::unit_missing, "Choose a unit for " + input.symbol + ".");
    }
    std::optional<UnitRead> after = read_after_number(input, unit_text);
    if (after && !after->unit && after->factor != 1.0 && !n.rest.empty() && !trim_white_space(unit_box).empty()) {
      // "1k" with its unit in the unit box.
      const double factor = after->factor;
      unit_text = trim_white_space(unit_box);
      after = read_after_number(input, unit_text);
      if (after) after->factor *= factor;
    }
    if (!after || !after->unit) {
      return refused(TypedRefusal::unit_unknown, head + "the unit " + echo(unit_text) + " is not one this program reads.");
    }
    const WrittenUnit& u = *after->unit;
    // A count per time is no frequency of its own: 40 nt/s is not 40 Hz.
    if (u.unit.dim != kind.dim || u.counted != Counted::none) {
      return refused(TypedRefusal::unit_other_kind, head + echo(unit_text) + " is a unit of another kind.");
    }
    const double number = n.value * after->factor;
    if (u.unit.offset != 0.0 && number > kHottestCelsius) {
      return refused(TypedRefusal::kelvin_in_celsius,
                     head + echo(text) + " " + std::string(unit_box) + " is hotter than any sample: for " +
                         number_text(number) + " K, choose K as the unit.",
                     number);
    }
    const double si = units_to_si(number, u.unit, kind.difference);
    // The number as written where it was written plainly ("1e6", "0.00001").
    const bool as_written = shaped->shape == NumberShape::Plain && n.shape == NumberShape::Plain &&
                            after->factor == 1.0 && !regrouped && !n.rest.empty() == !shaped->rest.empty();
    const std::string literal(trim_white_space(text.substr(0, text.size() - shaped->rest.size())));
    return with_value(input, si, as_written && num_read_double(literal) == number ? literal : number_text(number),
                      u.text);
  }

  // A plain number.
  const InputFacts& f = input.facts;
  double number = n.value;
  if (n.per_cent) {
    if (!n.rest.empty()) {
      return refused(TypedRefusal::unit_unknown, head + echo(text) + " is not one number with its per cent.");
    }
    if (f.per_cent == PerCentBox::written) return with_value(input, number, number_text(number), "");
    if (integer) return refused(TypedRefusal::not_whole, input.symbol + " takes a whole number, not a per cent.");
    const double share = number / 100.0;
    return with_value(input, share, number_text(share), "");
  }
  if (f.per_cent == PerCentBox::fraction && n.rest.empty()) {
    return refused(TypedRefusal::per_cent_sign,
                   head + "write the per cent with its sign: " + number_text(number) + "%. Without it, " +
                       number_text(number) + " would be read as a fraction, " + number_text(number * 100.0) + "%.",
                   number / 100.0);
  }
  if (f.per_cent == PerCentBox::written && n.rest.empty()) {
    return with_value(input, number, number_text(number), "");
  }
  if (!n.rest.empty()) {
    const std::optional<UnitRead> after = read_after_number(input, n.rest);
    if (!after) {
      if (!is_ascii_letter(static_cast<unsigned char>(n.rest[0])) && n.rest[0] != '/') {
        return refused(TypedRefusal::not_one_number, head + echo(text) + " is not one number: write one number.");
      }
      return refused(TypedRefusal::unit_unknown, not_counted(input, n.rest));
    }
    number *= after->factor;
    if (after->unit) {
      const WrittenUnit own = own_plain_unit(input);
      const WrittenUnit& u = *after->unit;
      const bool counts_agree = u.counted == Counted::none || u.counted == own.counted;
      if (f.any_unit && !f.stated_unit) {
        // "2e5 cells/mL" for a number of cells counted in any one unit.
        if (!(u.unit.scale > 0.0)) return refused(TypedRefusal::unit_other_kind, plain_words(input) + ".");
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

// --- a list -------------------------------------------------------------------------------

bool is_list_separator(char32_t c) {
  return c == U',' || c == U';' || c == U'\t' || c == U'\n' || c == U'\r' || c == U' ' || c == U'\u00a0';
}

TypedReading read_list(const ProcInput& input, std::string_view text, std::string_view unit_box) {
  std::string_view t = trim_white_space(text);
  if (t.size() >= 2 && ((t.front() == '[' && t.back() == ']') || (t.front() == '(' && t.back() == ')'))) {
    t = trim_white_space(t.substr(1, t.size() - 2));
  }
  // A unit after the last number: "0, 1, 2, 4 h".
  std::string_view unit_text = trim_white_space(unit_box);
  {
    size_t end = t.size();
    while (end > 0) {
      const unsigned char c = static_cast<unsigned char>(t[end - 1]);
      if (is_ascii_digit(c) || c == '.') break;
      --end;
    }
    const std::string_view tail = trim_white_space(t.substr(end));
    if (!tail.empty() && tail != "," && tail != ";") {
      unit_text = tail;
      t = trim_white_space(t.substr(0, end));
    }
  }
  const bool semicolons = t.find(';') != std::string_view::npos;
  std::vector<double> values;
  std::string entry;
  auto flush = [&]() -> bool {
    if (entry.empty()) return true;
    std::string e = entry;
    if (semicolons) {
      for (char& c : e) {
        if (c == ',') c = '.';
      }
    }
    const std::optional<double> x = num_read_double(e);
    entry.clear();
    if (!x || !std::isfinite(*x)) return false;
    values.push_back(*x);
    return true;
  };
  for (size_t i = 0; i < t.size();) {
    const size_t start = i;
    char32_t c = utf8_next(t, i);
    if (c == U'\u2212') c = U'-';
    const bool separator = semicolons ? (c == U';' || c == U'\t' || c == U'\n' || c == U'\r' || c == U' ')
                                      : is_list_separator(c);
    if (separator) {
      if (!flush()) return refused(TypedRefusal::list_entry, input.symbol + ": " + echo(text) + " is not a list of numbers.");
      continue;
    }
    if (c == U'-') {
      entry += '-';
    } else {
      entry.append(t.substr(start, i - start));
    }
  }
  if (!flush() || values.empty()) {
    return refused(TypedRefusal::list_entry, input.symbol + ": " + echo(text) + " is not a list of numbers.");
  }
  double scale = 1.0;
  double offset = 0.0;
  if (!unit_text.empty()) {
    const std::optional<WrittenUnit> u = read_unit(input, unit_text);
    if (!u) {
      return refused(TypedRefusal::unit_unknown,
                     input.symbol + ": the unit " + echo(unit_text) + " is not one this program reads.");
    }
    if (const QuantityKind* quantity = dimensioned(input)) {
      if (u->unit.dim != quantity->dim || u->counted != Counted::none) {
        return refused(TypedRefusal::unit_other_kind, input.symbol + ": " + echo(unit_text) + " is a unit of another kind.");
      }
      scale = u->unit.scale;
      offset = quantity->difference ? 0.0 : u->unit.offset;
    } else if (input.facts.stated_unit) {
      const WrittenUnit& own = *input.facts.stated_unit;
      if (u->unit.dim != own.unit.dim || !(own.unit.scale > 0.0)) {
        return refused(TypedRefusal::unit_other_kind,
                       plain_words(input) + ": " + echo(unit_text) + " is not what it counts.");
      }
      scale = u->unit.scale / own.unit.scale;
    }
    // A plain list that states no unit takes its numbers in any one unit.
  } else if (dimensioned(input) != nullptr) {
    return refused(TypedRefusal::unit_missing, "Choose a unit for " + input.symbol + ".");
  }
  TypedReading r;
  TypedValue v;
  v.is_list = true;
  for (size_t k = 0; k < values.size(); ++k) {
    const double x = scale == 1.0 && offset == 0.0 ? values[k] : round_to_digits(values[k] * scale + offset, 15);
    v.list.push_back(x);
    if (k > 0) v.number_text += ", ";
    v.number_text += number_text(x);
  }
  r.value = std::move(v);
  return r;
}

}  // namespace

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

bool typed_number_two_readings(std::string_view text) {
  return three_digit_group(trim_white_space(text)).has_value();
}

TypedReading typed_value_read(const ProcInput& input, std::string_view text, std::string_view unit_text,
                              std::optional<double> example) {
  const std::string_view t = trim_white_space(text);
  if (t.empty()) return refused(TypedRefusal::empty, "Fill in " + input.symbol + ".");
  if (input.type == InputType::Vector) return read_list(input, t, unit_text);
  return read_number(input, t, unit_text, example);
}

}  // namespace qd
