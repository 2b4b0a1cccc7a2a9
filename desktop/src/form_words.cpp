// form_words.cpp: refusals in the form's words, and the units a unit box reads.
#include "form_words.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pack/units.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"
#include "solve/engine.h"

namespace qd::desktop {

namespace {

// How much of a typed text a message repeats.
constexpr size_t kEchoChars = 40;

std::string echo(std::string_view text) { return text_excerpt(text, kEchoChars); }

bool is_target(const InputForm& form, const InputRow& row) {
  return form.target.has_value() && row.name == *form.target;
}

bool is_name_byte(char c) { return is_ascii_alnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `name` stands in `text` as a word of its own.
bool names(std::string_view text, std::string_view name) {
  if (name.empty()) return false;
  for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    const size_t end = at + name.size();
    if ((at == 0 || !is_name_byte(text[at - 1])) && (end == text.size() || !is_name_byte(text[end]))) {
      return true;
    }
  }
  return false;
}

// --- the units a unit box reads --------------------------------------------------------

struct LabUnits {
  std::string_view si_unit;
  std::string_view examples;  // lab forms first; "(= SI)" after the one equal to the SI unit
};

// Every lab form here reads in the unit box with the kind's dimension (a
// test reads each one).
constexpr LabUnits kLabUnits[] = {
    {"mol/m^3", "mmol/L (= mol/m^3), \u00b5mol/L, nmol/L or mol/L"},
    {"kg/m^3", "g/L (= kg/m^3), mg/mL or \u00b5g/mL"},
    {"kg/mol", "g/mol or kg/mol"},
    {"mol/(m^3*s)", "mmol/(L*s) (= mol/(m^3*s)) or \u00b5mol/(L*min)"},
    {"m^3/(mol*s)", "L/(mol*s)"},
    {"m^2/mol", "L/(mol*cm)"},
    {"m^3", "mL, \u00b5L or L"},
    {"m", "nm, \u00b5m, mm or cm"},
    {"s", "s, min or h"},
    {"K", "degC or K"},
    {"m^2/s", "cm^2/s or \u00b5m^2/s"},
    {"1/s", "1/s, 1/min or 1/h"},
    {"rad/s", "rpm or rad/s"},
    {"kg", "g, mg or \u00b5g"},
    {"mol", "mol, mmol or \u00b5mol"},
    {"V", "mV or V"},
    {"m/s", "cm/s or m/s"},
    {"S", "nS, pS or S"},
    {"Pa*s", "mPa*s or Pa*s"},
};

// --- molar shorthands ------------------------------------------------------------------

bool is_name_char(char32_t c) {
  return is_ascii_letter(c) || c == U'\u00b5' || c == U'\u03bc';
}

// The written-out form of one unit name, or nullopt when it is no shorthand.
std::optional<std::string> spelled_out_name(std::string_view name) {
  if (name == "Da") return "g/mol";
  if (name == "kDa") return "kg/mol";
  if (name.empty() || name.back() != 'M') return std::nullopt;
  const std::string_view prefix = name.substr(0, name.size() - 1);
  for (std::string_view p : {"", "m", "u", "\u00b5", "\u03bc", "n", "p", "f"}) {
    if (prefix == p) return std::string(prefix) + "mol/L";
  }
  return std::nullopt;
}

// --- numbers typed in the value box ----------------------------------------------------

// "1,5" and "-2,25e3": digits, one comma, digits.
bool has_decimal_comma(std::string_view v) {
  size_t i = (!v.empty() && (v[0] == '+' || v[0] == '-')) ? 1 : 0;
  const size_t comma = v.find(',', i);
  if (comma == std::string_view::npos || comma == i) return false;
  if (!is_ascii_digits(v.substr(i, comma - i))) return false;
  const std::string_view after = v.substr(comma + 1);
  const size_t end = num_decimal_end(after, 0);
  return end > 0 && end == after.size() && is_ascii_digit(static_cast<unsigned char>(after[0])) &&
         after.find('.') == std::string_view::npos;
}

std::optional<std::string> decimal_comma_text(const InputRow& row, std::string_view v) {
  if (!has_decimal_comma(v)) return std::nullopt;
  std::string pointed(v);
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  const size_t comma = v.find(',');
  const size_t digits_after = num_decimal_end(v, comma + 1) - comma - 1;
  if (digits_after == 3 && v.find_first_of("eE") == std::string_view::npos) {
    // 1,000 may be a thousand with a separator as well as a decimal.
    std::string whole(v);
    whole.erase(comma, 1);
    return row.name + ": the decimal mark is a point and a number takes no thousands separator: write " +
           echo(pointed) + " or " + echo(whole) + ", not " + echo(v) + ".";
  }
  return row.name + ": the decimal mark is a point: write " + echo(pointed) + ", not " + echo(v) + ".";
}

// Whether a unit text reads as a unit of the row's kind.
bool reads_as_kind(const InputRow& row, std::string_view unit) {
  const UnitResult si = units_parse_unit(row.si_unit);
  const UnitResult u = units_parse_unit(unit);
  return si.ok() && u.ok() && u->dim == si->dim;
}

// The unit to suggest for a typed unit text: as typed when the box reads it
// with the row's dimension, else its molar shorthands written out when that
// reads; nullopt when neither reads.
std::optional<std::string> readable_unit(const InputRow& row, std::string_view unit) {
  if (reads_as_kind(row, unit)) return std::string(unit);
  if (std::optional<std::string> spelled = form_spelled_out_unit(unit); spelled && reads_as_kind(row, *spelled)) {
    return spelled;
  }
  return std::nullopt;
}

// A number followed by more text: "10 mM", "5mg".
std::optional<std::string> unit_in_value_text(const InputRow& row, std::string_view v,
                                              std::string_view engine_message) {
  const size_t end = num_decimal_end(v, 0);
  if (end == 0 || end == v.size()) return std::nullopt;
  const std::string_view number = v.substr(0, end);
  const std::string_view rest = trim_white_space(v.substr(end));
  // "1,5" is a decimal comma and "10 000" a grouped number, not a unit.
  if (rest.empty() || rest[0] == ',' || is_ascii_digit(static_cast<unsigned char>(rest[0]))) {
    return std::nullopt;
  }
  if (!form_row_has_unit(row)) {
    // A plain number may take a percent sign; only say so when the engine
    // could not read the value at all.
    if (engine_message.find("is not a number") == std::string_view::npos) return std::nullopt;
    return row.name + " is a plain number, without a unit: type " + echo(number) + ".";
  }
  // "10 mmol/L" with the unit box empty reads as it is sent.
  const std::string_view box = trim_white_space(row.unit);
  const std::string sent = box.empty() ? std::string(rest) : std::string(rest) + " " + std::string(box);
  if (reads_as_kind(row, sent)) return std::nullopt;
  std::string text = row.name + ": the unit goes in the unit box beside the value: type " + echo(number) +
                     " as the value and ";
  if (std::optional<std::string> unit = readable_unit(row, rest)) {
    text += *unit + " as the unit.";
  } else {
    text += "the unit in its box, e.g. " + form_unit_examples(row.si_unit) + ".";
  }
  return text;
}

// A number whose magnitude no double holds: "1e400", a run of 400 digits;
// named when the engine's refusal is about this row or about a number that
// is not finite.
std::optional<std::string> too_large_text(const InputRow& row, std::string_view v,
                                          std::string_view engine_message) {
  if (!names(engine_message, row.name) && engine_message.find("finite") == std::string_view::npos) {
    return std::nullopt;
  }
  const size_t end = num_decimal_end(v, 0);
  if (end == 0) return std::nullopt;
  const std::optional<double> x = num_read_double(v.substr(0, end));
  if (!x || !std::isinf(*x)) return std::nullopt;
  return row.name + " is too large for a number: the largest this program takes is about 1.8e308.";
}

// A unit box holding a text that is no unit of the row's kind.
std::optional<std::string> unit_box_text(const InputRow& row, std::string_view v) {
  if (!form_row_has_unit(row) || num_decimal_end(v, 0) != v.size()) return std::nullopt;
  const std::string_view unit = trim_white_space(row.unit);
  if (unit.empty()) return std::nullopt;
  const UnitResult typed = units_parse_unit(unit);
  if (typed.ok()) return std::nullopt;  // a wrong kind: the engine's message says which
  if (std::optional<std::string> spelled = readable_unit(row, unit)) {
    return row.name + ": the unit box reads " + echo(unit) + " written out: " + *spelled + ".";
  }
  return row.name + ": the unit box does not read " + echo(unit) + "; write a unit such as " +
         form_unit_examples(row.si_unit) + ".";
}

// --- sequences ---------------------------------------------------------------------------

// Whether a text row takes a nucleic-acid sequence, and which letters.
struct SequenceRule {
  bool rna;  // U is a letter of it as well as T
};

std::optional<SequenceRule> sequence_rule(const InputRow& row) {
  if (row.type != "text") return std::nullopt;
  if (row.meaning.find("DNA") == std::string::npos && row.meaning.find("RNA") == std::string::npos) {
    return std::nullopt;
  }
  return SequenceRule{row.meaning.find("RNA") != std::string::npos};
}

std::string character_words(char32_t c) {
  if (c == U'\t') return "a tab";
  if (c == U'\n' || c == U'\r') return "a line break";
  if (is_white_space(c)) return "a white space other than the blank";
  std::string quoted = "'";
  utf8_append(quoted, c);
  quoted += "'";
  return quoted;
}

std::optional<std::string> sequence_text(const InputRow& row, std::string_view v) {
  const std::optional<SequenceRule> rule = sequence_rule(row);
  if (!rule) return std::nullopt;
  if (!v.empty() && v[0] == '>') {
    const size_t line_end = v.find_first_of("\r\n");
    if (line_end != std::string_view::npos) {
      return row.name + ": the first line, \"" + echo(trim_white_space(v.substr(0, line_end))) +
             "\", is a FASTA header: paste only the sequence letters below it.";
    }
    return row.name + ": the text begins with \">\", a FASTA header line: paste only the sequence "
                      "letters, without the header.";
  }
  const std::string_view letters = rule->rna ? "ACGTU" : "ACGT";
  for (size_t i = 0; i < v.size();) {
    const char32_t c = utf8_next(v, i);
    const char32_t upper = is_ascii_lower(c) ? c - 32 : c;
    if (c == U' ' || (upper < 0x80 && letters.find(static_cast<char>(upper)) != std::string_view::npos)) {
      continue;
    }
    const std::string found = upper == U'U' ? "U" : character_words(c);
    return row.name + (rule->rna ? " may contain only A, C, G, T or U, not "
                                 : " may contain only A, C, G or T (a DNA sequence), not ") +
           found + ".";
  }
  return std::nullopt;
}

// --- missing values ---------------------------------------------------------------------

bool starts_with_article(std::string_view meaning) {
  for (std::string_view article : {"the ", "a ", "an ", "The ", "A ", "An "}) {
    if (meaning.starts_with(article)) return true;
  }
  return false;
}

// The blank boxes the engine says it needs, in the form's order.
std::optional<std::string> missing_text(const InputForm& form, std::string_view message) {
  std::vector<const InputRow*> blank;
  for (const InputRow& row : form.rows) {
    if (row.required && !is_target(form, row) && trim_white_space(row.value).empty() &&
        names(message, row.name)) {
      blank.push_back(&row);
    }
  }
  if (blank.empty()) return std::nullopt;
  if (blank.size() == 1) {
    const InputRow& row = *blank.front();
    const bool choice = row.type == "choice" || row.type == "boolean";
    std::string text = (choice ? "Choose " : "Fill in ") + row.name;
    if (!row.meaning.empty()) {
      text += starts_with_article(row.meaning) ? ", " : ", the ";
      text += row.meaning;
    }
    return text + ".";
  }
  std::string text = "Fill in ";
  for (size_t i = 0; i < blank.size(); ++i) {
    if (i > 0) text += i + 1 == blank.size() ? " and " : ", ";
    text += blank[i]->name;
    if (!blank[i]->meaning.empty()) text += " (" + blank[i]->meaning + ")";
  }
  return text + ".";
}

// The first thing the form can name that is wrong with a sent row.
std::optional<std::string> row_fault(const InputRow& row, std::string_view engine_message) {
  const std::string_view v = trim_white_space(row.value);
  if (row.type == "text") return sequence_text(row, v);
  if (row.type != "number" && row.type != "integer") return std::nullopt;
  if (auto text = decimal_comma_text(row, v)) return text;
  if (auto text = unit_in_value_text(row, v, engine_message)) return text;
  if (auto text = too_large_text(row, v, engine_message)) return text;
  return unit_box_text(row, v);
}

}  // namespace

std::optional<std::string> form_refusal_text(const InputForm& form, std::string_view outcome,
                                             std::string_view message) {
  if (outcome == kOutcomeSolved) return std::nullopt;
  if (outcome == kOutcomeNeedsInput || outcome == "MISSING_INPUT") return missing_text(form, message);
  if (outcome != kOutcomeInvalidInput) return std::nullopt;
  for (const InputRow& row : form.rows) {
    if (is_target(form, row) || trim_white_space(row.value).empty()) continue;
    if (std::optional<std::string> text = row_fault(row, message)) return text;
  }
  return std::nullopt;
}

std::string form_unit_examples(std::string_view si_unit) {
  for (const LabUnits& lab : kLabUnits) {
    if (lab.si_unit == si_unit) return std::string(lab.examples);
  }
  return std::string(si_unit);
}

std::string form_unit_hint(std::string_view si_unit) {
  return "Unit, e.g. " + form_unit_examples(si_unit);
}

std::optional<std::string> form_spelled_out_unit(std::string_view unit) {
  std::string out;
  bool changed = false;
  for (size_t i = 0; i < unit.size();) {
    size_t end = i;
    while (end < unit.size()) {
      size_t next = end;
      if (!is_name_char(utf8_next(unit, next))) break;
      end = next;
    }
    if (end == i) {
      out += unit[i++];
      continue;
    }
    const std::string_view name = unit.substr(i, end - i);
    if (std::optional<std::string> spelled = spelled_out_name(name)) {
      // Parenthesised within a longer unit: 1/(M*s) is 1/((mol/L)*s).
      out += name.size() == unit.size() ? *spelled : "(" + *spelled + ")";
      changed = true;
    } else {
      out += name;
    }
    i = end;
  }
  if (!changed) return std::nullopt;
  return out;
}

}  // namespace qd::desktop
