// The short texts of a figure. Counts are in characters, not bytes, so a cut
// never falls inside a multi-byte character.

#include "figures/figures_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <unicode/uchar.h>

#include "pack/input_facts.h"
#include "pack/units.h"
#include "pack/units_written.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "runtime/py_text.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

bool is_upper_letter(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z';
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_UPPERCASE) != 0;
}

bool is_lower_letter(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z';
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_LOWERCASE) != 0;
}

// A JSON number whose text reads as a finite double.
std::optional<double> finite_number(const JsonValue& v) { return v.finite_number(); }

std::string_view trim_end_white_space(std::string_view text) {
  // Walk forward, remembering where the last non-white character ended: a
  // backward walk would have to find character starts by hand.
  size_t i = 0, keep = 0;
  while (i < text.size()) {
    const char32_t cp = utf8_next(text, i);
    if (!is_white_space(cp)) keep = i;
  }
  return text.substr(0, keep);
}

// The text up to its first white space.
std::string_view first_word(std::string_view text) {
  size_t i = 0, end = 0;
  while (i < text.size()) {
    if (is_white_space(utf8_next(text, i))) break;
    end = i;
  }
  return text.substr(0, end);
}

bool has_inner_capital(std::string_view word) {
  size_t i = 0;
  if (i < word.size()) utf8_next(word, i);
  while (i < word.size()) {
    if (is_upper_letter(utf8_next(word, i))) return true;
  }
  return false;
}

// The names of people the model's quantities and laws carry ("Michaelis
// constant", "Nernst potential", "Hill coefficient"); inside a sentence they
// keep their capital. A trailing "'s" or "-" part ("Michaelis-Menten") does
// not hide the name.
bool is_proper_name(std::string_view word) {
  static constexpr std::string_view kNames[] = {
      "Boyle",     "Burk",      "Cheng",       "Christian", "Clarke",     "Donnan",
      "Einstein",  "Fick",      "Hasselbalch", "Henderson", "Hill",       "Hoff",
      "Lander",    "Lineweaver", "Menten",     "Michaelis", "Monod",      "Nernst",
      "Pfaffl",    "Prusoff",   "Scatchard",   "Smoluchowski", "Soumpasis", "Stokes",
      "Wallace",   "Warburg",   "Waterman",    "Hardy",     "Weinberg",   "Goldman",
      "Arrhenius", "Beer",      "Lambert",     "Avogadro",  "Faraday",    "Gibbs"};
  const size_t cut = word.find_first_of("-'’");
  const std::string_view stem = word.substr(0, cut);
  for (std::string_view name : kNames) {
    if (stem == name) return true;
  }
  return false;
}

}  // namespace

std::string figures_truncate_text(std::string_view text, size_t n) {
  if (utf8_char_count(text) <= n) return std::string(text);
  const size_t keep_chars = n >= 3 ? n - 3 : 0;
  std::string out(trim_end_white_space(text.substr(0, utf8_offset_of_char(text, keep_chars))));
  out += "...";
  return out;
}

std::string figures_capitalize(std::string_view text) {
  std::string out;
  if (text.empty()) return out;
  // A word with a capital inside it ("dsDNA", "mRNA", "pH") is written that
  // way on purpose: raising its first letter would change what it names.
  if (has_inner_capital(first_word(text))) return std::string(text);
  size_t i = 0;
  utf8_next(text, i);
  utf8_append_upper(out, text.substr(0, i));
  out.append(text.substr(i));
  return out;
}

std::string figures_lowercase_first(std::string_view text) {
  if (is_proper_name(first_word(text))) return std::string(text);
  // Only the text's own first character is lowered, so a text that starts
  // with white space (which callers do not pass) comes back as it is.
  size_t i = 0;
  if (text.empty() || !is_upper_letter(utf8_next(text, i))) return std::string(text);
  const size_t first_end = i;
  size_t rest = 0;
  while (i < text.size()) {
    const char32_t cp = utf8_next(text, i);
    if (is_white_space(cp)) break;
    if (!is_lower_letter(cp)) return std::string(text);
    ++rest;
  }
  if (rest == 0) return std::string(text);

  std::string out = text_lower(text.substr(0, first_end));
  out.append(text.substr(first_end));
  return out;
}

std::string figures_strip_parenthetical(std::string_view text) {
  const size_t open = text.rfind(" (");
  if (open == std::string_view::npos || text.empty() || text.back() != ')') {
    return std::string(text);
  }
  return std::string(text.substr(0, open));
}

namespace {

// The index of the parenthesis that closes the one at `open`, or npos.
size_t closing_parenthesis(std::string_view text, size_t open) {
  size_t depth = 0;
  for (size_t j = open; j < text.size(); ++j) {
    if (text[j] == '(') ++depth;
    if (text[j] == ')' && --depth == 0) return j;
  }
  return std::string_view::npos;
}

bool is_symbol_char(char c) { return is_ascii_alnum(c) || c == '_' || c == '.'; }

// "V - E", "1 + I/Ki", "t_h = k / s": symbols and numbers joined by
// operators, at least one of them. What such a group holds is part of the
// quantity's name, not an aside.
bool is_formula(std::string_view text) {
  size_t i = 0;
  size_t operators = 0;
  auto blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  auto symbol = [&] {
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t from = i;
    while (i < text.size() && is_symbol_char(text[i])) ++i;
    return i > from;
  };
  if (!symbol()) return false;
  while (true) {
    const size_t before = i;
    blanks();
    if (i == text.size()) return operators > 0;
    if (std::string_view("-+*/=^").find(text[i]) == std::string_view::npos) return false;
    // A hyphen between two words ("blank-corrected") joins them; a minus
    // stands apart from at least one of its operands ("V - E").
    if (text[i] == '-' && i == before && i + 1 < text.size() && text[i + 1] != ' ') return false;
    ++i;
    ++operators;
    blanks();
    if (!symbol()) return false;
  }
}

// A word that reads as a number: "6220", "-1", "0.9%", "1e6".
bool is_number_word(std::string_view word) {
  if (!word.empty() && word.back() == '%') word.remove_suffix(1);
  if (!word.empty() && (word.front() == '-' || word.front() == '+')) word.remove_prefix(1);
  if (word.empty() || !is_ascii_digit(word.front())) return false;
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return is_ascii_digit(c) || c == '.' || c == 'e' || c == '-'; });
}

// Calls `each` with every word of the text (a run without blanks) until it
// says to stop; whether it did.
template <typename Each>
bool any_word(std::string_view text, Each&& each) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t from = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > from && each(text.substr(from, i - from))) return true;
  }
  return false;
}

// Advice for the one who enters the value rather than part of what it is:
// an example, a range or a typical value (any part holding a number of its
// own: "0 to 1", "1 for undiluted", "default 1", "NADH 6220 L/(mol cm)"), a
// choice of letters ("A, C, G, T or U"), a condition ("when V is given"),
// a sign the value must have, or how to write it ("any one unit", "degC is
// converted", "one per solute", "written with %").
bool is_entry_hint(std::string_view part) {
  static constexpr std::string_view kStarts[] = {"e.g.", "for example", "default", "when ", "if ",
                                                 "about ", "one per ", "same unit", "written with",
                                                 "in this order", "summing to", "or "};
  static constexpr std::string_view kWhole[] = {"optional", "positive", "negative", "nonnegative",
                                                "zero or positive", "any unit", "any one unit"};
  for (std::string_view s : kStarts) {
    if (part.starts_with(s)) return true;
  }
  for (std::string_view w : kWhole) {
    if (part == w) return true;
  }
  if (part.find(" is converted") != std::string_view::npos) return true;
  if (part.find('<') != std::string_view::npos || part.find('>') != std::string_view::npos) return true;
  if (any_word(part, is_number_word)) return true;
  // Letters or symbols to choose from: "T or U", "A, C, G, T or U".
  size_t words = 0;
  const bool other = any_word(part, [&](std::string_view w) {
    ++words;
    return !(w == "or" || w == "and" || w.size() <= 2);
  });
  return words >= 3 && !other;
}

// A unit written out ("um^3", "mol/L"); a lone letter that happens to be a
// unit's symbol ("S") is rather another name for the quantity.
bool is_unit_text(std::string_view text) {
  return text.find_first_of("^/*") != std::string_view::npos && units_parse_unit(text).ok();
}

// A part of one word with no hyphen inside: another name for the quantity
// ("K0.5", "depth", "-ddCt"), which its own name already gives.
bool is_alias(std::string_view part) {
  return part.find(' ') == std::string_view::npos && part.find('-', 1) == std::string_view::npos;
}

// The parts of an aside, split at its top-level ", ".
std::vector<std::string_view> aside_parts(std::string_view aside) {
  std::vector<std::string_view> parts;
  size_t depth = 0, from = 0;
  for (size_t i = 0; i < aside.size(); ++i) {
    if (aside[i] == '(') ++depth;
    if (aside[i] == ')' && depth > 0) --depth;
    if (depth == 0 && aside[i] == ',' && i + 1 < aside.size() && aside[i + 1] == ' ') {
      parts.push_back(aside.substr(from, i - from));
      from = i + 2;
    }
  }
  parts.push_back(aside.substr(from));
  return parts;
}

}  // namespace

FigureQuantityText figures_quantity_text(std::string_view description) {
  FigureQuantityText out;
  size_t i = 0;
  while (i < description.size()) {
    // The text up to the next " (" is the name's as it stands.
    const size_t group = description.find(" (", i);
    if (group == std::string_view::npos) {
      out.name.append(description.substr(i));
      break;
    }
    out.name.append(description.substr(i, group - i));
    i = group;
    const size_t close = closing_parenthesis(description, i + 1);
    if (close == std::string_view::npos) {  // unclosed: kept as text
      out.name.append(description.substr(i));
      break;
    }
    const std::string_view inner = description.substr(i + 2, close - i - 2);
    const size_t after = close + 1;
    const bool attached = after < description.size() && description[after] != ' ' && description[after] != ',';
    const bool last = description.find_first_not_of(' ', after) == std::string_view::npos;
    if (!attached && last && is_unit_text(inner)) {
      out.unit = std::string(inner);
      break;
    }
    if (attached || is_formula(inner)) {
      // "(1 + E)^n", "gamma (V - E)": the group is part of the name.
      out.name.append(description.substr(i, after - i));
      i = after;
      continue;
    }
    i = after;
    // An aside inside the name ("total cell-cycle (doubling) time") only
    // says the same again; the one at the end may say more.
    if (!last) continue;
    for (std::string_view part : aside_parts(inner)) {
      if (part.starts_with("unit of ") || is_unit_text(part)) {
        if (out.unit.empty()) out.unit = std::string(part);
        continue;
      }
      if (part.empty() || part.starts_with("= ") || is_entry_hint(part) || is_alias(part)) continue;
      if (!out.convention.empty()) out.convention += ", ";
      out.convention += part;
    }
  }
  while (!out.name.empty() && out.name.back() == ' ') out.name.pop_back();
  return out;
}

std::string figures_without_hints(std::string_view text) { return figures_quantity_text(text).name; }

std::string figures_quantity_phrase(std::string_view description) {
  FigureQuantityText text = figures_quantity_text(description);
  if (!text.convention.empty()) text.name += ", " + text.convention;
  return text.name;
}

std::optional<size_t> figures_unit_group(std::string_view title) {
  const size_t open = title.rfind(" (");
  if (open == std::string_view::npos || !title.ends_with(")")) return std::nullopt;
  const std::string_view inner = title.substr(open + 2, title.size() - open - 3);
  // A unit that counts ("cells/h") reads as a unit, not as a formula.
  if (!is_unit_text(inner) && !units_read_written(inner) && is_formula(inner)) return std::nullopt;
  return open;
}

std::string figures_quantity_label(std::string_view description, std::string_view suffix,
                                   std::string_view unit) {
  const FigureQuantityText q = figures_quantity_text(description);
  std::string out = figures_capitalize(q.name);
  if (!q.convention.empty()) {
    out += ", ";
    out += q.convention;
  }
  out += suffix;
  const std::string_view shown = !unit.empty() && unit != "1" ? unit : std::string_view(q.unit);
  if (!shown.empty()) {
    out += " (";
    out += shown;
    out += ')';
  }
  return out;
}

namespace {

// Whether a unit text reads as a unit of a dimension, counted or not
// ("cells/mL" does, "x g" and "%" do not).
bool has_dimension(std::string_view unit) {
  const std::optional<WrittenUnit> w = units_read_written_any_count(unit);
  return w && !w->unit.dim.is_none();
}

}  // namespace

std::string figures_without_stated_unit(std::string name) {
  const size_t in = name.rfind(" in ");
  if (in != std::string::npos && in > 0 && stated_unit_of(std::string_view(name).substr(in + 4))) name.erase(in);
  return name;
}

std::string figures_line_unit(const NamedValue& item) {
  if (!item.unit.empty() && item.unit != "1") return item.unit;
  if (!item.value.finite_number() && !item.value.is_array()) return {};
  return !item.stated_unit.empty() && item.stated_unit != "1" ? item.stated_unit : std::string();
}

std::string figures_input_label(std::span<const NamedValue> items, const ItemRef& ref) {
  const NamedValue* item = figures_find_item(items, ref.name);
  const std::string suffix = ref.entry ? ", entry " + std::to_string(*ref.entry + 1) : std::string();
  if (item == nullptr || item->meaning.empty()) {
    return figures_quantity_label(ref.name, suffix, item != nullptr ? item->unit : std::string());
  }
  // A plain number stated in a unit is shown in a unit written after its
  // label, which may no longer be the one its meaning names; a count per
  // volume or per mass keeps its unit too ("cells/mL").
  std::string unit = figures_line_unit(*item);
  if (unit == item->stated_unit && !has_dimension(unit)) unit = item->unit;  // "x g", "%": said by the name
  const bool unit_apart = !item->stated_unit.empty() && !unit.empty() && unit != "1";
  return figures_quantity_label(unit_apart ? figures_without_stated_unit(item->meaning) : item->meaning, suffix, unit);
}

std::string figures_quantity_name(std::span<const NamedValue> items, const ItemRef& ref) {
  const NamedValue* item = figures_find_item(items, ref.name);
  // "Concentration after each step in mM": the unit is the axis's and the
  // note's to write, in the one spelling the figure uses ("mmol/L").
  std::string name = item != nullptr && !item->meaning.empty() ? figures_without_hints(item->meaning) : ref.name;
  if (item != nullptr && !item->stated_unit.empty()) name = figures_without_stated_unit(std::move(name));
  std::string out = figures_capitalize(name);
  if (ref.entry) out += ", entry " + std::to_string(*ref.entry + 1);
  return out;
}

std::string figures_name_of(std::string_view meaning, std::string_view identifier, bool unit_stated) {
  std::string name = figures_without_hints(meaning);
  // "G1 duration in hours": the unit is the axis's to say.
  if (unit_stated) name = figures_without_stated_unit(std::move(name));
  if (name.empty()) {
    // A symbol keeps its case: "k" and "K" are two quantities.
    name = identifier;
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
  }
  return figures_capitalize(name);
}

std::string figures_series_name(std::span<const NamedValue> items, const ItemRef& ref) {
  const NamedValue* item = figures_find_item(items, ref.name);
  std::string out = item != nullptr ? figures_name_of(item->meaning, ref.name, !item->stated_unit.empty())
                                    : figures_name_of("", ref.name, false);
  if (ref.entry) out += ", entry " + std::to_string(*ref.entry + 1);
  return out;
}

std::optional<std::string> figures_value_label(const JsonValue& value) {
  if (const bool* b = value.as_bool()) return std::string(*b ? "yes" : "no");
  if (const std::string* s = value.as_string()) {
    const size_t n = utf8_char_count(*s);
    if (n >= 1 && n <= 48) return *s;
  }
  return std::nullopt;
}

std::optional<std::string> figures_value_text(const InputValue& value) {
  if (const std::string* t = value.as_text()) return *t;
  if (const int64_t* n = value.as_int()) return int_to_text(*n);
  if (const double* x = value.as_float()) return num_float_repr(*x);
  if (const JsonValue* j = value.as_json()) {
    if (const bool* b = j->as_bool()) return std::string(*b ? "true" : "false");
    if (const std::string* s = j->as_string()) return *s;
  }
  return std::nullopt;
}

std::optional<std::pair<double, std::string>> figures_parse_number_prefix(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  std::string t;
  t.reserve(trimmed.size());
  static constexpr std::string_view kMinusSign = "\u2212";
  for (size_t i = 0; i < trimmed.size();) {
    if (trimmed.substr(i, kMinusSign.size()) == kMinusSign) {
      t += '-';
      i += kMinusSign.size();
    } else {
      t += trimmed[i++];
    }
  }

  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const size_t run_start = i;
  bool digit = false;
  while (i < t.size() && (is_ascii_digit(t[i]) || t[i] == '.')) {
    digit = digit || t[i] != '.';
    ++i;
  }
  if (i == run_start || !digit) return std::nullopt;
  i = num_exponent_end(t, i);

  const std::optional<double> x = num_read_double(std::string_view(t).substr(0, i));
  if (!x || !std::isfinite(*x)) return std::nullopt;
  const std::string_view rest = trim_white_space(std::string_view(t).substr(i));
  if (!rest.empty()) {
    switch (rest.front()) {
      case '(': case '*': case '+': case '-': case '/': case '^':
        return std::nullopt;
      default:
        break;
    }
  }
  return std::pair<double, std::string>(*x, std::string(rest));
}

std::optional<FigureComplex> figures_complex_from_value(const JsonValue& value) {
  if (value.is_number()) {
    const std::optional<double> re = finite_number(value);
    if (!re) return std::nullopt;
    return FigureComplex{*re, 0.0};
  }
  if (value.is_object()) {
    const JsonValue* re = value.find("re");
    const JsonValue* im = value.find("im");
    if (re == nullptr || im == nullptr) return std::nullopt;
    const std::optional<double> r = finite_number(*re);
    const std::optional<double> m = finite_number(*im);
    if (!r || !m) return std::nullopt;
    return FigureComplex{*r, *m};
  }
  return std::nullopt;
}

std::string figures_complex_text(double re, double im) {
  std::string out = num_format_sig_digits(re, 4);
  if (im == 0.0) return out;
  out += im < 0.0 ? " - " : " + ";
  out += num_format_sig_digits(std::fabs(im), 4);
  out += 'i';
  return out;
}

}  // namespace qd
