// form_hints.cpp: numbers as people write them, said back as the box takes
// them; and the readings the form refuses before it sends a form.
#include "form_hints.h"

#include <algorithm>
#include <cmath>

#include "form_numbers.h"
#include "form_units.h"
#include "pack/coerce.h"
#include "pack/units.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"
#include "solve/engine.h"

namespace qd::desktop {

namespace {

std::string echo(std::string_view text) { return form_echo(text); }

std::string number(double x) { return form_number_text(x); }

// How a hint writes a number that was typed as a power of ten (10^-6, 1e-6).
std::string power(double x) { return form_power_text(x); }

// A number written as it was typed before `rest`: "2e8 cells" as 2e8.
std::string as_typed(std::string_view typed, std::string_view rest, double x) {
  const std::string_view number_part = typed.substr(0, typed.size() - std::min(rest.size(), typed.size()));
  return number_part.find_first_of("eE^") != std::string_view::npos ? power(x) : number(x);
}

bool is_name_byte(char c) { return is_ascii_alnum(static_cast<unsigned char>(c)) || c == '_'; }

// --- what a row takes ---------------------------------------------------------------------

// A dilution factor: 10 for a 1 in 10 dilution.
bool is_dilution_factor(const InputRow& row) { return row.facts().dilution_factor; }

// A ratio a:b read as a over b ("insert:vector molar ratio (e.g. 3 for 3:1)").
bool is_ratio(const InputRow& row) { return row.facts().ratio; }

// A fraction from 0 to 1, by the engine's refusal of a number outside it.
bool is_refused_fraction(const InputRow& row, std::string_view engine_message) {
  return form_message_names(engine_message, row.name()) &&
         engine_message.find("between 0 and 1") != std::string_view::npos;
}

// Whether the row counts or measures in the word typed after its number:
// "bp" and "kb" for "genome size in bp", "reads" for "number of reads",
// "S" for "in svedbergs", "g" for "multiples of g". An empty word counts.
bool counts_in(const InputRow& row, std::string_view typed) { return input_facts_count_in(row.facts(), typed); }

// --- units --------------------------------------------------------------------------------

// Whether a unit text reads as a unit of the row's kind.
bool reads_as_kind(const InputRow& row, std::string_view unit) {
  const UnitResult si = units_parse_unit(row.si_unit());
  const UnitResult u = units_parse_unit(unit);
  return si.ok() && u.ok() && u->dim == si->dim;
}

// The unit to suggest for a typed unit text: as typed when the box reads it
// with the row's dimension, else its molar shorthands written out when that
// reads; nullopt when neither reads.
std::optional<std::string> readable_unit(const InputRow& row, std::string_view unit) {
  if (reads_as_kind(row, unit)) return std::string(unit);
  return form_lab_unit(unit, row.si_unit());
}

// The value and unit as the row's boxes would take them.
std::string value_and_unit(const InputRow& row, double value, std::string_view unit) {
  return row.name() + ": type " + number(value) + " as the value and " + std::string(unit) + " as the unit.";
}

// A number whose magnitude no double holds: "1e400", a run of 400 digits;
// named when the engine's refusal is about this row or about a number that
// is not finite.
std::optional<std::string> too_large_text(const InputRow& row, std::string_view v,
                                          std::string_view engine_message) {
  if (!form_message_names(engine_message, row.name()) && engine_message.find("finite") == std::string_view::npos) {
    return std::nullopt;
  }
  const size_t end = num_decimal_end(v, 0);
  if (end == 0) return std::nullopt;
  const std::optional<double> x = num_read_double(v.substr(0, end));
  if (!x || !std::isinf(*x)) return std::nullopt;
  return row.name() + " is too large for a number: the largest this program takes is about 1.8e308.";
}

// A unit box holding a text that is no unit of the row's kind.
std::optional<std::string> unit_box_text(const InputRow& row, std::string_view v) {
  if (!form_row_has_unit(row) || num_decimal_end(v, 0) != v.size()) return std::nullopt;
  const std::string_view unit = trim_white_space(row.unit);
  if (unit.empty()) return std::nullopt;
  if (reads_as_kind(row, unit)) return std::nullopt;
  // A unit of another kind ("C", the coulomb, in a temperature box; "m" in
  // a box of times): the engine would ask for one "like K" or "like s",
  // and 25 typed over as 25 K is no 25 degrees Celsius.
  const bool other_kind = units_parse_unit(unit).ok();
  if (std::optional<std::string> lab = readable_unit(row, unit)) {
    if (other_kind) {
      return row.name() + ": the unit box reads " + echo(unit) + " as a unit of another kind: write " + *lab + ".";
    }
    return row.name() + ": the unit box reads " + echo(unit) + " written out: " + *lab + ".";
  }
  if (other_kind) {
    return row.name() + ": the unit box reads " + echo(unit) + " as a unit of another kind; write a unit such as " +
           form_unit_examples(row.si_unit()) + ".";
  }
  return row.name() + ": the unit box does not read " + echo(unit) + "; write a unit such as " +
         form_unit_examples(row.si_unit()) + ".";
}

// --- the hints -----------------------------------------------------------------------------

std::string part_words(double n, std::string_view one, std::string_view many) {
  return number(n) + " " + std::string(n == 1.0 ? one : many);
}

// A dilution written as the dilution rather than its factor. Each hint
// puts the value to type first, "type 2 for ...", so that no full stop
// runs into it.
std::optional<std::string> dilution_text(const InputRow& row, std::string_view v, const TypedNumber& n) {
  const std::string head = row.name() + ": type ";
  switch (n.shape) {
    case NumberShape::Ratio: {
      const double a = n.first, b = n.second;
      if (!(a > 0.0) || !(b > 0.0)) return std::nullopt;
      const double parts = (a + b) / a;  // a parts of sample to b parts of diluent
      if (a == b) {
        return head + number(parts) + " for a " + echo(v) + " dilution, equal volumes of sample and diluent.";
      }
      if (b < a) {
        return head + number(parts) + " for a " + echo(v) + " dilution, " + part_words(a, "part", "parts") +
               " of sample to " + part_words(b, "part", "parts") + " of diluent.";
      }
      // 1:10 is mostly 1 part in 10 in all; some write it for 1 part to 10 of diluent.
      return head + number(b / a) + " for a " + echo(v) + " dilution of " + part_words(a, "part", "parts") +
             " in " + number(b) + " in all, or " + number(parts) + " for " + part_words(a, "part", "parts") +
             " of sample to " + part_words(b, "part", "parts") + " of diluent.";
    }
    case NumberShape::Fraction:
    case NumberShape::Power:
      if (n.value > 0.0 && n.value < 1.0) {
        const std::string factor = n.shape == NumberShape::Power ? power(1.0 / n.value) : number(1.0 / n.value);
        return head + factor + ", the dilution factor of a " + echo(v) + " dilution.";
      }
      return std::nullopt;
    default: {
      const double x = n.per_cent ? n.value / 100.0 : n.value;
      if (!(x > 0.0 && x < 1.0)) return std::nullopt;
      // 1e-6 is answered as it was written, 0.5 as 2.
      const bool exponent = v.find_first_of("eE") != std::string_view::npos;
      const std::string factor = exponent ? power(1.0 / x) : number(1.0 / x);
      return head + factor + ", the dilution factor: " + echo(v) + " is the dilution itself.";
    }
  }
}

// A number above 1 in a box the engine refused as a fraction from 0 to 1:
// 90 is 90%; an efficiency of 1 to 2 is the amplification factor per cycle
// (2 doubles every cycle, an efficiency of 1); nullopt for another number.
std::optional<std::string> fraction_text(const InputRow& row, const TypedNumber& n) {
  if (n.shape != NumberShape::Plain || n.per_cent || !n.rest.empty()) return std::nullopt;
  const double x = n.value;
  if (row.facts().efficiency && x > 1.0 && x <= 2.0) {
    return row.name() + " is an efficiency from 0 to 1: type " + number(x - 1.0) + " for an amplification factor of " +
           number(x) + " per cycle.";
  }
  if (x > 2.0 && x <= 100.0) {
    return row.name() + " is a fraction from 0 to 1: type " + number(x / 100.0) + " for " + number(x) + "%.";
  }
  return std::nullopt;
}

// A time written as on a clock, 1:30, in a box in hours (1 h 30 min) or in
// minutes (1 min 30 s); nullopt for another box or text.
std::optional<std::string> clock_text(const InputRow& row, std::string_view v, const TypedNumber& n) {
  if (row.si_unit() != "s") return std::nullopt;
  const std::string_view unit = trim_white_space(row.unit);
  const bool hours = unit == "h";
  if (!hours && unit != "min") return std::nullopt;
  const size_t colon = v.find(':');
  if (colon == std::string_view::npos || v.size() - colon != 3 || !is_ascii_digits(v.substr(colon + 1)) ||
      !is_ascii_digits(v.substr(0, colon)) || !(n.second < 60.0)) {
    return std::nullopt;
  }
  const double whole = n.first, sixtieths = n.second;
  return row.name() + ": type " + number(whole + sixtieths / 60.0) + " for " + echo(v) + ", " + number(whole) +
         (hours ? " h " : " min ") + number(sixtieths) + (hours ? " min." : " s.");
}

// A number in a shape the engine does not read, alone in the value box.
std::optional<std::string> shape_text(const InputRow& row, std::string_view v, const TypedNumber& n) {
  const std::string head = row.name() + ": ";
  if (n.per_cent) {
    if (form_row_has_unit(row)) {
      return row.name() + " takes a value and its unit, not a per cent: type the value, and its unit in the unit "
                        "box, e.g. " + form_unit_examples(row.si_unit()) + ".";
    }
    return std::nullopt;
  }
  switch (n.shape) {
    case NumberShape::Grouped:
      return head + "a number takes no thousands separator: write " + number(n.value) + ", not " + echo(v) + ".";
    case NumberShape::DecimalComma:
      return head + "the decimal mark is a point: write " + number(n.value) + ", not " + echo(v) + ".";
    case NumberShape::Power:
      return head + "type " + power(n.value) + " for " + echo(v) + ".";
    case NumberShape::Fraction:
      return head + "type " + number(n.value) + " for " + echo(v) + ".";
    case NumberShape::Ratio:
      if (std::optional<std::string> said = clock_text(row, v, n)) return said;
      if (is_ratio(row)) return head + "type " + number(n.value) + " for " + echo(v) + ".";
      return head + "write one number, not a ratio.";
    case NumberShape::Plain:
      // Read as a number but for its minus sign, U+2212.
      if (v.find("\u2212") != std::string_view::npos) {
        return head + "type " + number(n.value) + ", with the minus sign -.";
      }
      return std::nullopt;
  }
  return std::nullopt;
}

// A number followed by more text: "10 mM", "5 kb", "13k rpm", "70 S".
std::optional<std::string> followed_text(const InputRow& row, std::string_view v, const TypedNumber& n) {
  const std::string_view rest = n.rest;
  // "1 5" and "0.5 5 mL", not "0.72 1/h".
  const std::string_view first_word = rest.substr(0, std::min(rest.find(' '), rest.size()));
  if (first_word.find_first_not_of("0123456789.") == std::string_view::npos) {
    return row.name() + ": " + echo(v) + " has a blank between digits: write one number.";
  }
  if (!form_row_has_unit(row)) {
    // 10-6 for 10^-6 in a box of a dilution factor.
    if (is_dilution_factor(row) && n.value == 10.0 && n.shape == NumberShape::Plain && rest.size() > 1 &&
        rest.size() <= 3 && rest[0] == '-' && is_ascii_digits(rest.substr(1))) {
      int exponent = 0;
      for (char d : rest.substr(1)) exponent = exponent * 10 + (d - '0');
      const double factor = std::pow(10.0, exponent);
      return row.name() + ": type " + power(factor) + ", the dilution factor of a " + echo(v) + " dilution.";
    }
    if (!n.per_cent) {
      // "5 kb" is 5000 bp, but "1 kg" a kilogram, not a thousand g.
      if (std::optional<CountMultiplier> m = read_count_multiplier(rest);
          m && !units_parse_unit(rest).ok() && counts_in(row, m->word)) {
        return row.name() + ": type " + as_typed(v, rest, n.value * m->factor) + " for " + echo(v) + ".";
      }
      if (counts_in(row, rest) || (is_dilution_factor(row) && (rest == "x" || rest == "X" || rest == "\u00d7" ||
                                                                ascii_iequals(rest, "fold")))) {
        return row.name() + " is a plain number: type " + as_typed(v, rest, n.value) + " without a unit.";
      }
    }
    if (!is_ascii_letter(static_cast<unsigned char>(rest[0]))) {
      return row.name() + ": " + echo(v) + " is not one number: write one number.";
    }
    // Dropping a unit the box does not count in would change the number:
    // 2.4 kb/min in a box of nucleotides per second is 40, not 2.4.
    std::string text = row.name() + " takes a plain number, without a unit: " + echo(rest) + " is not what it counts";
    if (!row.meaning().empty()) text += " (" + row.meaning() + ")";
    return text + "; write the value in those terms.";
  }
  if (!n.per_cent) {
    if (std::optional<std::string> unit = readable_unit(row, rest)) {
      return row.name() + ": the unit goes in the unit box beside the value: type " + number(n.value) +
             " as the value and " + *unit + " as the unit.";
    }
    if (std::optional<CountMultiplier> m = read_count_multiplier(rest)) {
      if (m->word.empty()) return row.name() + ": type " + number(n.value * m->factor) + " for " + echo(v) + ".";
      if (std::optional<std::string> unit = readable_unit(row, m->word)) {
        return value_and_unit(row, n.value * m->factor, *unit);
      }
    }
  }
  if (n.per_cent || rest.find_first_of("0123456789") != std::string_view::npos) {
    return row.name() + ": write one number in the value box and its unit in the unit box, e.g. " +
           form_unit_examples(row.si_unit()) + ".";
  }
  return row.name() + ": the unit goes in the unit box beside the value: type " + number(n.value) +
         " as the value and the unit in its box, e.g. " + form_unit_examples(row.si_unit()) + ".";
}

// The hottest temperature in degrees Celsius a box takes as typed: above
// an autoclave's, a number is far likelier a temperature in kelvin.
constexpr double kHottestCelsius = 150.0;

}  // namespace

std::string form_echo(std::string_view text) { return text_excerpt(text, 40); }

bool form_message_names(std::string_view message, std::string_view name) {
  if (name.empty()) return false;
  for (size_t at = message.find(name); at != std::string_view::npos; at = message.find(name, at + 1)) {
    const size_t end = at + name.size();
    if ((at == 0 || !is_name_byte(message[at - 1])) && (end == message.size() || !is_name_byte(message[end]))) {
      return true;
    }
  }
  return false;
}

bool form_engine_reads(const InputRow& row) {
  const std::string_view v = trim_white_space(row.value);
  if (form_row_has_unit(row)) {
    return form_si_value(row).has_value();
  }
  if (row.type() == "integer") {
    if (is_integer_text(v)) return true;
    return coerce_read_number(InputValue::from_text(std::string(v)), row.name()).ok();
  }
  return coerce_read_plain_number(InputValue::from_text(std::string(v)), PercentReading::Fraction).has_value();
}

std::optional<double> form_si_value(const InputRow& row) {
  const std::string_view v = trim_white_space(row.value);
  if (!form_row_has_unit(row)) {
    if (row.type() == "integer" && is_integer_text(v)) {
      std::string digits;
      for (char c : v) {
        if (c != ',' && c != '_') digits += c;
      }
      return num_read_double(digits);
    }
    return coerce_read_plain_number(InputValue::from_text(std::string(v)), PercentReading::Fraction);
  }
  std::string text(v);
  if (const std::string_view unit = trim_white_space(row.unit); !unit.empty()) {
    text += ' ';
    text += unit;
  }
  const std::optional<QuantityReading> q = read_quantity_input(InputValue::from_text(std::move(text)), row.si_unit());
  if (!q) return std::nullopt;
  const UnitResult unit = units_parse_unit(q->unit);
  const UnitResult si = units_parse_unit(row.si_unit());
  if (!unit.ok() || !si.ok() || unit->dim != si->dim) return std::nullopt;
  return units_to_si(q->number, *unit, false);
}

std::optional<std::string> form_number_hint(const InputRow& row, std::string_view engine_message) {
  if (row.type() != "number" && row.type() != "integer") return std::nullopt;
  const std::string_view v = trim_white_space(row.value);
  const std::optional<TypedNumber> n = read_typed_number(v);
  if (form_engine_reads(row)) {
    // Read as sent: only a dilution written as the dilution itself is
    // worth a word, when the refusal is about the dilution.
    if (n && is_dilution_factor(row) && text_lower(engine_message).find("dilution") != std::string::npos) {
      if (std::optional<std::string> said = dilution_text(row, v, *n)) return said;
    }
    if (n && !form_row_has_unit(row) && is_refused_fraction(row, engine_message)) {
      if (std::optional<std::string> said = fraction_text(row, *n)) return said;
    }
    return too_large_text(row, v, engine_message);
  }
  if (!n) {
    // The engine's "cannot read C1='ten mmol/L': give a number and a unit
    // of molar concentration (e.g. '3 mol/m^3')" offers a value in SI units.
    if (!form_row_has_unit(row)) return std::nullopt;
    return row.name() + ": the value box holds no number: type the value in digits, and its unit in the unit "
                      "box, e.g. " + form_unit_examples(row.si_unit()) + ".";
  }
  if (!n->rest.empty()) return followed_text(row, v, *n);
  if (is_dilution_factor(row)) {
    if (std::optional<std::string> said = dilution_text(row, v, *n)) return said;
  }
  if (std::optional<std::string> said = shape_text(row, v, *n)) return said;
  if (std::optional<std::string> said = too_large_text(row, v, engine_message)) return said;
  return unit_box_text(row, v);
}

std::optional<std::string> form_unsent_refusal(const InputRow& row) {
  const std::string_view v = trim_white_space(row.value);
  if (v.empty()) return std::nullopt;
  const std::optional<TypedNumber> n = read_typed_number(v);
  if (form_row_has_unit(row)) {
    const std::string_view unit = trim_white_space(row.unit);
    // A temperature in kelvin typed in a box in degrees Celsius, which the
    // label may call "absolute temperature": 310 degC would compute.
    if (n && n->rest.empty() && n->shape == NumberShape::Plain && !n->per_cent && row.si_unit() == "K" &&
        (unit == "degC" || unit == "\u00b0C") && n->value > kHottestCelsius) {
      return row.name() + ": " + echo(v) + " " + std::string(unit) + " is hotter than any sample: for " + echo(v) +
             " K, choose K as the unit.";
    }
    if (n && !unit.empty()) return std::nullopt;
    // A value with text after its number carries its own unit.
    if (!unit.empty() || (n && !n->rest.empty())) return std::nullopt;
    return "Choose a unit for " + row.name() + " (e.g. " + form_suggested_unit(row) + ").";
  }
  if (row.type() != "number" && row.type() != "integer") return std::nullopt;
  if (!n) {
    // ",5" too is read by the engine as a whole number without its comma.
    if (row.type() == "integer" && v.find(',') != std::string_view::npos && form_engine_reads(row)) {
      return row.name() + ": write the whole number without commas, or with a comma before each group of "
                        "three digits, as in 1,500.";
    }
    return std::nullopt;
  }
  if (form_row_is_per_cent(row) && !n->per_cent) {
    const std::string_view rest = n->rest;
    // A bare number in a box of a per cent itself is that per cent; in one
    // of a fraction it would be read as the fraction.
    if (rest.empty() && row.facts().per_cent == PerCentBox::fraction) {
      return row.name() + ": write the per cent with its sign: " + number(n->value) + "%. Without it, " +
             number(n->value) + " would be read as a fraction, " + number(n->value * 100.0) + "%.";
    }
    if (ascii_iequals(rest, "percent") || ascii_iequals(rest, "per cent") || ascii_iequals(rest, "pc")) {
      return row.name() + ": write the per cent with its sign: " + number(n->value) + "%.";
    }
  }
  if (!form_engine_reads(row)) return std::nullopt;
  if (row.type() == "integer" && v.find(',') != std::string_view::npos &&
      !(n->shape == NumberShape::Grouped && n->rest.empty())) {
    if (n->shape == NumberShape::DecimalComma && n->rest.empty()) {
      return row.name() + " takes a whole number: in " + echo(v) + " the comma is a decimal mark (" +
             number(n->value) + "); a comma may only separate thousands, as in 1,500.";
    }
    return row.name() + ": write the whole number without commas, or with a comma before each group of "
                      "three digits, as in 1,500.";
  }
  if (const std::string_view rest = n->rest;
      !rest.empty() && rest.substr(0, std::min(rest.find(' '), rest.size())).find_first_not_of("0123456789.") ==
                           std::string_view::npos) {
    return row.name() + ": " + echo(v) + " has a blank between digits: write one number.";
  }
  return std::nullopt;
}

}  // namespace qd::desktop
