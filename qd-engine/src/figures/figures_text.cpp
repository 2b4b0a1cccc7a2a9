// The short texts of a figure. Counts are in characters, not bytes, so a cut
// never falls inside a multi-byte character.

#include "figures/figures_text.h"

#include <cmath>

#include <unicode/uchar.h>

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

std::string figures_without_hints(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == '(') {
      // The group's closing parenthesis; an unclosed one is kept as text.
      size_t depth = 0;
      size_t close = std::string_view::npos;
      for (size_t j = i + 1; j < text.size(); ++j) {
        if (text[j] == '(') ++depth;
        if (text[j] == ')' && --depth == 0) {
          close = j;
          break;
        }
      }
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string figures_input_label(std::span<const NamedValue> items, const ItemRef& ref) {
  const NamedValue* item = nullptr;
  for (const NamedValue& v : items) {
    if (v.name == ref.name) {
      item = &v;
      break;
    }
  }
  const std::string base =
      item != nullptr && !item->meaning.empty() ? figures_without_hints(item->meaning) : ref.name;
  std::string out = figures_truncate_text(figures_capitalize(base), 48);
  if (ref.entry) {
    out += ", entry ";
    out += std::to_string(*ref.entry + 1);
  }
  if (item != nullptr && !item->unit.empty() && item->unit != "1") {
    out += " (";
    out += item->unit;
    out += ')';
  }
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
