// form_units.cpp: the units a form's boxes open in and read.
#include "form_units.h"

#include <cmath>
#include <utility>
#include <vector>

#include "form_numbers.h"
#include "pack/units.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd::desktop {

namespace {

// The lab units of a kind. Every unit here reads in the unit box with the
// kind's dimension (a test reads each one).
struct KindUnits {
  std::string_view si_unit;
  std::string_view usual;  // what a box of the kind opens in when nothing else says
  // Units a value may open in, the largest first; a value opens in the
  // first in which it is at least 1.
  std::string_view ladder[6];
  std::string_view examples;  // for the hover text: lab forms first, "(= SI)" after the one equal to it
};

constexpr KindUnits kKindUnits[] = {
    {"mol/m^3", "mmol/L", {"mol/L", "mmol/L", "\u00b5mol/L", "nmol/L", "pmol/L"},
     "mmol/L (= mol/m^3), \u00b5mol/L, nmol/L or mol/L"},
    {"kg/m^3", "g/L", {"g/L", "mg/L", "\u00b5g/L"}, "g/L (= kg/m^3), mg/mL or \u00b5g/mL"},
    {"kg/mol", "g/mol", {"kg/mol", "g/mol"}, "g/mol or kg/mol"},
    {"mol/(m^3*s)", "\u00b5mol/(L*min)", {"mmol/(L*s)", "\u00b5mol/(L*s)", "\u00b5mol/(L*min)", "nmol/(L*s)"},
     "mmol/(L*s) (= mol/(m^3*s)) or \u00b5mol/(L*min)"},
    {"m^3/(mol*s)", "L/(mol*s)", {"L/(mol*s)"}, "L/(mol*s)"},
    {"m^2/mol", "L/(mol*cm)", {"L/(mol*cm)"}, "L/(mol*cm)"},
    {"m^3", "mL", {"L", "mL", "\u00b5L", "nL", "pL", "fL"}, "mL, \u00b5L or L"},
    {"m", "cm", {"m", "cm", "mm", "\u00b5m", "nm"}, "nm, \u00b5m, mm or cm"},
    {"s", "s", {"h", "min", "s"}, "s, min or h"},
    {"K", "degC", {"degC"}, "degC or K"},
    {"m^2/s", "\u00b5m^2/s", {"cm^2/s", "\u00b5m^2/s"}, "cm^2/s or \u00b5m^2/s"},
    {"1/s", "1/s", {"1/s", "1/min", "1/h"}, "1/s, 1/min or 1/h"},
    {"Hz", "1/s", {"1/s", "1/min", "1/h"}, "1/s, 1/min or 1/h"},
    {"rad/s", "rpm", {"rpm"}, "rpm or rad/s"},
    {"kg", "\u00b5g", {"kg", "g", "mg", "\u00b5g", "ng", "pg"}, "g, mg or \u00b5g"},
    {"mol", "mmol", {"mol", "mmol", "\u00b5mol", "nmol"}, "mol, mmol or \u00b5mol"},
    {"V", "mV", {"V", "mV"}, "mV or V"},
    {"m/s", "cm/s", {"m/s", "cm/s", "\u00b5m/s"}, "cm/s or m/s"},
    {"S", "pS", {"S", "nS", "pS"}, "nS, pS or S"},
    {"Pa*s", "mPa*s", {"Pa*s", "mPa*s"}, "mPa*s or Pa*s"},
};

const KindUnits* kind_units(std::string_view si_unit) {
  for (const KindUnits& k : kKindUnits) {
    if (k.si_unit == si_unit) return &k;
  }
  return nullptr;
}

// A value opens in a unit where it reads in at most this many significant
// digits: 20 min rather than 0.333333333333 h.
constexpr size_t kCleanDigits = 8;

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

// --- units as people write them ---------------------------------------------------------

// "(umol/L)/min" -> "umol/(L*min)" and "1/((mol/L)*s)" -> "L/(mol*s)": the
// shapes a written-out molar rate and a second-order rate constant take.
std::string without_nested_molar(std::string unit) {
  const size_t molar = unit.find("mol/L)");
  if (unit.starts_with("(") && molar != std::string::npos && unit.compare(molar + 6, 1, "/") == 0) {
    return unit.substr(1, molar + 3) + "(L*" + unit.substr(molar + 7) + ")";
  }
  if (unit.starts_with("1/((") && molar != std::string::npos && unit.compare(molar + 6, 1, "*") == 0 &&
      unit.ends_with(")")) {
    const std::string prefix = unit.substr(4, molar - 4);
    return "L/(" + prefix + "mol*" + unit.substr(molar + 7, unit.size() - molar - 8) + ")";
  }
  return unit;
}

// "umol/L" -> "µmol/L": a "u" that stands for micro before a unit symbol.
std::string with_micro_sign(std::string_view unit) {
  std::string out;
  for (size_t i = 0; i < unit.size();) {
    if (!is_ascii_letter(static_cast<unsigned char>(unit[i]))) {
      out += unit[i++];
      continue;
    }
    size_t end = i;
    while (end < unit.size() && is_ascii_letter(static_cast<unsigned char>(unit[end]))) ++end;
    const std::string_view name = unit.substr(i, end - i);
    const UnitSymbol* symbol = name.size() > 1 && name[0] == 'u' ? units_lookup_symbol(name.substr(1)) : nullptr;
    if (symbol != nullptr && symbol->prefixable && units_lookup_symbol(name) == nullptr) {
      out += "\u00b5";
      out += name.substr(1);
    } else {
      out += name;
    }
    i = end;
  }
  return out;
}

bool reads_with_dimension(std::string_view unit, const Dimension& dim) {
  const UnitResult u = units_parse_unit(unit);
  return u.ok() && u->dim == dim;
}

// The unit the worked question writes after the row's value: in
// "C1V1 dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL", "mL" for V2.
std::optional<std::string_view> question_unit(std::string_view question, std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (size_t at = question.find(name); at != std::string_view::npos; at = question.find(name, at + 1)) {
    if (at > 0 && question[at - 1] != ' ') continue;
    const size_t value = at + name.size() + 3;
    if (question.compare(at + name.size(), 3, " = ") != 0) continue;
    const size_t end = num_decimal_end(question, value);
    if (end == value || end >= question.size() || question[end] != ' ') return std::nullopt;
    const size_t unit_end = std::min(question.find(", ", end), question.size());
    return trim_white_space(question.substr(end + 1, unit_end - end - 1));
  }
  return std::nullopt;
}

// The SI value x written in `unit`, or nullopt when the unit does not read
// or, with `clean`, when the number takes more than kCleanDigits digits.
std::optional<std::string> written_in(double x, std::string_view unit, bool clean, double* shown = nullptr) {
  const UnitResult u = units_parse_unit(unit);
  if (!u.ok() || !(u->scale > 0.0)) return std::nullopt;
  const double v = (x - u->offset) / u->scale;
  if (!std::isfinite(v)) return std::nullopt;
  if (clean && v != 0.0 && num_rounded_digits(v, 12).digits.size() > kCleanDigits) return std::nullopt;
  if (shown != nullptr) *shown = v;
  return form_number_text(v);
}

// --- units typed the way people write them in papers -----------------------------------------

// A unit name written in words or in a case the unit reader does not take:
// "ml" (litres in lower case), "hrs", "micron", "cP", "RPM".
std::optional<std::string> reader_name(std::string_view name) {
  struct Alias {
    std::string_view typed;
    std::string_view read;
  };
  constexpr Alias kAliases[] = {
      {"sec", "s"},     {"secs", "s"},      {"second", "s"},  {"seconds", "s"},   {"mins", "min"},
      {"minute", "min"}, {"minutes", "min"}, {"hr", "h"},      {"hrs", "h"},       {"hour", "h"},
      {"hours", "h"},   {"micron", "\u00b5m"}, {"microns", "\u00b5m"}, {"mcg", "\u00b5g"}, {"cP", "mPa*s"},
      {"cp", "mPa*s"},  {"RPM", "rpm"},     {"Rpm", "rpm"},   {"oC", "degC"},     {"kD", "kDa"},
  };
  for (const Alias& a : kAliases) {
    if (name == a.typed) return std::string(a.read);
  }
  // A litre in lower case, alone or after a prefix: ml, ul, µl, nl, fl.
  if (name.ends_with('l')) {
    const std::string_view prefix = name.substr(0, name.size() - 1);
    for (std::string_view p : {"", "m", "u", "\u00b5", "\u03bc", "n", "p", "f", "d", "c"}) {
      if (prefix == p) return std::string(prefix) + "L";
    }
  }
  return std::nullopt;
}

// A unit as people write it in papers, rewritten in the unit reader's
// forms: names in words or in lower case ("hrs", "ml"), exponents without
// "^" ("um2"), negative exponents ("M-1 cm-1", "h^-1"), factors apart at a
// blank or a point ("mPa s", "g.mol-1"), a leading "/" or "per" ("/h",
// "per h"); nullopt when nothing changes or the text holds parentheses.
std::optional<std::string> written_as_read(std::string_view typed) {
  std::string text(trim_white_space(typed));
  for (std::string_view deg : {"deg. C", "deg C", "\u00b0 C"}) {
    if (const size_t at = text.find(deg); at != std::string::npos) text.replace(at, deg.size(), "degC");
  }
  if (text.starts_with("per ")) text = "/" + text.substr(4);
  if (text.empty() || text.find_first_of("()") != std::string::npos) return std::nullopt;

  struct Factor {
    std::string name;
    int power;
  };
  std::vector<Factor> factors;
  bool divide = false;  // a "/" before the next factor
  for (size_t i = 0; i < text.size();) {
    size_t next = i;
    const char32_t c = utf8_next(text, next);
    if (c == U' ' || c == U'.' || c == U'*' || c == U'\u00b7') {
      i = next;
      continue;
    }
    if (c == U'/') {
      if (divide) return std::nullopt;
      divide = true;
      i = next;
      continue;
    }
    // "1" in "1/h" stands for no factor.
    if (c == U'1' && (next == text.size() || text[next] == '/' || text[next] == ' ')) {
      i = next;
      continue;
    }
    size_t end = i;
    while (end < text.size()) {
      size_t after = end;
      if (!is_name_char(utf8_next(text, after))) break;
      end = after;
    }
    if (end == i) return std::nullopt;
    std::string name = text.substr(i, end - i);
    if (std::optional<std::string> read = reader_name(name)) name = *read;
    // Its exponent: ^2, 2, -1, ^-1, ²,  ⁻¹.
    size_t at = end;
    if (at < text.size() && text[at] == '^') ++at;
    bool negative = false;
    if (text.compare(at, 1, "-") == 0) {
      negative = true;
      at += 1;
    } else if (text.compare(at, 3, "\u2212") == 0 || text.compare(at, 3, "\u207b") == 0) {
      negative = true;
      at += 3;
    }
    int power = 0;
    const size_t digits = at;
    while (at < text.size() && is_ascii_digit(static_cast<unsigned char>(text[at]))) {
      power = power * 10 + (text[at] - '0');
      ++at;
    }
    if (at == digits) {
      for (const auto& [sup, n] : {std::pair<std::string_view, int>{"\u00b9", 1}, {"\u00b2", 2}, {"\u00b3", 3}}) {
        if (text.compare(at, sup.size(), sup) == 0) {
          power = n;
          at += sup.size();
          break;
        }
      }
    }
    if (at == digits && (negative || at != end)) return std::nullopt;  // "^" or "-" with no digits
    if (power == 0) power = 1;
    if (power > 9) return std::nullopt;
    factors.push_back({std::move(name), (negative != divide) ? -power : power});
    divide = false;
    i = at;
  }
  if (factors.empty() || divide) return std::nullopt;

  auto written = [](const Factor& f) {
    const int p = f.power < 0 ? -f.power : f.power;
    return p == 1 ? f.name : f.name + "^" + std::to_string(p);
  };
  std::string above, below;
  int below_count = 0;
  for (const Factor& f : factors) {
    std::string& side = f.power > 0 ? above : below;
    if (!side.empty()) side += "*";
    side += written(f);
    below_count += f.power < 0 ? 1 : 0;
  }
  std::string out = above.empty() ? "1" : above;
  if (below_count == 1) out += "/" + below;
  if (below_count > 1) out += "/(" + below + ")";
  if (out == typed) return std::nullopt;
  return out;
}

// The unit reader's form of a unit text, when it reads with the dimension:
// molar shorthands written out, "u" as "µ".
std::optional<std::string> lab_form(const std::string& written, const Dimension& dim) {
  std::string spelled = written;
  if (std::optional<std::string> s = form_spelled_out_unit(written)) spelled = std::move(*s);
  const std::string lab = with_micro_sign(without_nested_molar(spelled));
  if (reads_with_dimension(lab, dim)) return lab;
  if (reads_with_dimension(spelled, dim)) return spelled;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> form_lab_unit(std::string_view unit, std::string_view si_unit) {
  const UnitResult si = units_parse_unit(si_unit);
  if (!si.ok() || trim_white_space(unit).empty()) return std::nullopt;
  const std::string written(trim_white_space(unit));
  if (std::optional<std::string> lab = lab_form(written, si->dim)) return lab;
  if (std::optional<std::string> rewritten = written_as_read(written)) {
    if (std::optional<std::string> lab = lab_form(*rewritten, si->dim)) return lab;
  }
  // A unit of the kind typed in another case ("ps" for pS, "mv" for mV),
  // and "C" for degrees Celsius: the reader takes each for another unit or none.
  if (const KindUnits* kind = kind_units(si_unit)) {
    for (std::string_view unit_of_kind : kind->ladder) {
      if (!unit_of_kind.empty() && ascii_iequals(unit_of_kind, written)) return std::string(unit_of_kind);
    }
    if (kind->usual == "degC" && (written == "C" || written == "°")) return std::string(kind->usual);
  }
  return std::nullopt;
}

OpeningValue form_opening_value(const InputRow& row, std::string_view question) {
  const OpeningValue as_given{row.value, row.unit};
  if (!form_row_has_unit(row)) return as_given;
  const std::string_view text = trim_white_space(row.value);
  const std::optional<double> x = text.empty() ? std::nullopt : num_read_double(text);
  if (!text.empty() && (!x || !std::isfinite(*x))) return as_given;

  auto opened = [&](const std::string& unit, bool clean) -> std::optional<OpeningValue> {
    if (!x) return OpeningValue{std::string(), unit};
    if (std::optional<std::string> value = written_in(*x, unit, clean)) return OpeningValue{*value, unit};
    return std::nullopt;
  };
  // The unit its meaning names with a number, "(default 1 cm)", as the
  // loader read it.
  if (std::optional<std::string> named =
          row.facts.shown_unit.empty() ? std::nullopt : form_lab_unit(row.facts.shown_unit, row.si_unit)) {
    if (std::optional<OpeningValue> o = opened(*named, false)) return *o;
  }
  if (x) {
    if (std::optional<std::string_view> written = question_unit(question, row.name)) {
      if (std::optional<std::string> lab = form_lab_unit(*written, row.si_unit)) {
        if (std::optional<OpeningValue> o = opened(*lab, true)) return *o;
      }
    }
  }
  const KindUnits* kind = kind_units(row.si_unit);
  if (kind == nullptr) return as_given;
  if (x && *x != 0.0) {
    std::optional<OpeningValue> last;
    for (std::string_view unit : kind->ladder) {
      if (unit.empty()) break;
      double shown = 0.0;
      if (std::optional<std::string> value = written_in(*x, unit, true, &shown)) {
        last = OpeningValue{*value, std::string(unit)};
        if (std::fabs(shown) >= 1.0) return *last;
      }
    }
    if (last) return *last;
  }
  if (std::optional<OpeningValue> o = opened(std::string(kind->usual), false)) return *o;
  return as_given;
}

std::string form_suggested_unit(const InputRow& row) {
  const UnitResult si = units_parse_unit(row.si_unit);
  const std::string_view opened = trim_white_space(row.example_unit);
  if (si.ok() && !opened.empty() && reads_with_dimension(opened, si->dim)) return std::string(opened);
  if (const KindUnits* kind = kind_units(row.si_unit)) return std::string(kind->usual);
  return row.si_unit;
}

bool form_row_is_per_cent(const InputRow& row) {
  return row.facts.per_cent != PerCentBox::none && !form_row_has_unit(row) && row.type == "number";
}

std::string form_per_cent_text(const InputRow& row, std::string_view value_text) {
  const std::optional<double> x = num_read_double(trim_white_space(value_text));
  if (!x || !std::isfinite(*x)) return std::string(value_text);
  // A fraction is shown as its per cent; a per cent itself as it stands.
  return form_number_text(row.facts.per_cent == PerCentBox::written ? *x : *x * 100.0) + "%";
}

std::string form_unit_examples(std::string_view si_unit) {
  if (const KindUnits* kind = kind_units(si_unit)) return std::string(kind->examples);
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
