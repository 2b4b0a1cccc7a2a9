// ask_values.cpp: units after numbers, written number lists and the
// closeness of written values, for the question reader.
#include "ask/ask_values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "pack/value_words.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

// The symbols a unit may contain; a unit may start only with % or °.
bool is_unit_symbol(std::string_view s) {
  return s == "/" || s == "^" || s == "*" || s == "(" || s == ")" || s == "\u00b0" || s == "%" ||
         s == "-";
}
bool is_unit_first_symbol(std::string_view s) { return s == "%" || s == "\u00b0"; }

// A unit text ending in one of these still needs its next operand; it is
// not parsed, and the reading goes on.
bool ends_incomplete(std::string_view s) {
  if (s.empty()) return true;
  // Comparing the last byte is enough for UTF-8 text: the bytes of "°" are all above the ASCII
  // range, so none can pass for one of these five. A closing bracket or "%" may end a unit and is
  // left out.
  char c = s.back();
  return c == '(' || c == '*' || c == '-' || c == '/' || c == '^';
}

std::optional<double> finite_number_of(const JsonValue& v) { return v.finite_number(); }

// This picks characters and does not judge them: a run such as "1-2" is gathered whole and left to
// num_read_double. All are ASCII, so the scanner's narrowing to char loses nothing.
bool is_number_run_char(char32_t c) {
  return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U'.' || c == U'e' ||
         c == U'E';
}

void skip_white_space(std::span<const char32_t> chars, size_t& i) {
  while (i < chars.size() && is_white_space(chars[i])) ++i;
}

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out.push_back(utf8_next(text, i));
  return out;
}

// The number list with at most kAskMaxListElements elements at the top,
// each a number list element at level 0.
std::optional<JsonValue> as_number_list(JsonValue value) {
  // A lone number gives no array and is refused here, though is_number_list would pass it.
  const JsonArray* items = value.as_array();
  if (items == nullptr || items->size() > kAskMaxListElements) return std::nullopt;
  for (const JsonValue& item : *items) {
    if (!is_number_list(item, 0)) return std::nullopt;
  }
  return value;
}

// Whether a unit's text ends in a factor's exponent: "M-1", "cm^-1", "m^2".
bool ends_in_exponent(std::string_view text) {
  // Steps back over the closing digits, then looks at what precedes them. "M-1" stops after "-"
  // with the letter M before it and passes; "mm2" stops after a letter and fails, as does a text
  // with no digits or nothing else.
  size_t k = text.size();
  while (k > 0 && text[k - 1] >= '0' && text[k - 1] <= '9') --k;
  if (k == text.size() || k == 0) return false;
  if (text[k - 1] == '^') return true;
  return text[k - 1] == '-' && k >= 2 && (text[k - 2] == '^' || std::isalpha(static_cast<unsigned char>(text[k - 2])) != 0);
}

}  // namespace

bool close(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  // The tolerance follows the larger magnitude: for 200 it is 2e-7, so 200.0000001 agrees and
  // 200.000001 does not. The floor of 1e-300 lets a zero agree with a value of about 1e-309 or
  // less, which a purely relative test would refuse.
  double scale = std::max({std::fabs(a), std::fabs(b), 1e-300});
  return std::fabs(a - b) <= scale * 1e-9;
}

bool json_numbers_close(const JsonValue& a, const JsonValue& b) {
  if (a.is_number() && b.is_number()) {
    std::optional<double> x = finite_number_of(a);
    std::optional<double> y = finite_number_of(b);
    return x && y && close(*x, *y);
  }
  const JsonArray* xs = a.as_array();
  const JsonArray* ys = b.as_array();
  // A number beside an array also ends here, since one of the two pointers is null. Two empty
  // arrays agree.
  if (xs == nullptr || ys == nullptr || xs->size() != ys->size()) return false;
  for (size_t i = 0; i < xs->size(); ++i) {
    if (!json_numbers_close((*xs)[i], (*ys)[i])) return false;
  }
  return true;
}

std::optional<WrittenUnit> ask_parse_unit(std::string_view text) {
  std::optional<WrittenUnit> unit = units_read_written(text);
  if (!unit || unit->counted != Counted::none) return std::nullopt;
  return unit;
}

std::optional<UnitReading> ask_read_unit_text(std::span<const QuestionToken> tokens,
                                              size_t position) {
  // Holds the longest prefix that has parsed so far, so each early exit can return it. For
  // "um^2/s" it moves from "um" (1) to "um^2" (3) to "um^2/s" (5).
  std::optional<UnitReading> best;
  std::string buffer;
  // "0.72 1/h": the 1 of a reciprocal unit; alone it is a second value.
  bool reciprocal = false;
  for (size_t i = 1; i <= kAskMaxUnitTokens; ++i) {
    // The position test must come first: with position past the end, the unsigned subtraction
    // would wrap round.
    if (position >= tokens.size() || i >= tokens.size() - position) break;
    const QuestionToken& t = tokens[position + i];
    // Factors with exponents are written apart ("M-1 cm-1", "M^-1 s^-1"):
    // a blank after an exponent goes on to the next factor.
    // So are the words of a rate written out ("3 per min", "5 mg per mL").
    if (i >= 2 && t.space_before) {
      // The word is let through both when it is the "per" itself and when it follows one, so "mg
      // per mL" passes both its blanks. If the longer text does not parse, "mg" stays the answer.
      const bool per = t.kind == TokenKind::word && (value_words_is(t, WordClass::per) ||
                                                       value_words_is(tokens[position + i - 1], WordClass::per));
      // Numbers and symbols after a blank end the unit even behind an exponent; in "5 M-1 20" the
      // 20 is a value of its own.
      if ((!ends_in_exponent(buffer) && !per) || t.kind != TokenKind::word) break;
      buffer += ' ';
    }
    switch (t.kind) {
      case TokenKind::list:
        return best;
      case TokenKind::symbol:
        if (!(i == 1 ? is_unit_first_symbol(t.text) : is_unit_symbol(t.text))) return best;
        break;
      case TokenKind::number:
        if (i == 1) {
          // The slash must be glued to the 1, otherwise the 1 is taken as a separate number and no
          // unit is read.
          reciprocal = t.text == "1" && position + 2 < tokens.size() &&
                       tokens[position + 2].text == "/" && !tokens[position + 2].space_before;
          if (!reciprocal) return best;
        }
        break;
      case TokenKind::word:
        break;
    }
    buffer += t.text;
    if (ends_incomplete(buffer) || (reciprocal && i == 1)) continue;
    // A text that fails to parse does not stop the loop, because a later token may complete it:
    // the bracket in "L/(mol*cm)" closes only at the seventh. The buffer is copied, not moved,
    // since later tokens are still appended to it.
    if (std::optional<WrittenUnit> parsed = ask_parse_unit(buffer))
      best = UnitReading{buffer, i, parsed->unit, std::move(parsed->text)};
  }
  return best;
}

std::optional<JsonValue> ask_scan_number_list(std::span<const char32_t> chars, size_t& position,
                                              int depth) {
  size_t& i = position;
  if (depth > kAskMaxScanDepth || i >= chars.size() || chars[i] != U'[') return std::nullopt;
  ++i;
  JsonArray items;
  for (;;) {
    skip_white_space(chars, i);
    if (i >= chars.size()) return std::nullopt;
    // Testing for the closing bracket before reading an element is what accepts both "[]" and a
    // trailing comma, as in "[1, 2,]".
    if (chars[i] == U']') {
      ++i;
      return JsonValue(std::move(items));
    }
    if (chars[i] == U'[') {
      // The index is shared by reference, so after the inner list it already stands behind that
      // list's bracket.
      std::optional<JsonValue> inner = ask_scan_number_list(chars, i, depth + 1);
      if (!inner) return std::nullopt;
      items.push_back(std::move(*inner));
    } else {
      std::string run;
      while (i < chars.size() && is_number_run_char(chars[i])) run.push_back(char(chars[i++]));
      std::optional<double> x = num_read_double(run);
      if (!x || !std::isfinite(*x)) return std::nullopt;
      items.push_back(JsonValue(*x));
    }
    // Tested after each element, so element 2001 ends the scan at once, without reading the rest
    // of a long text.
    if (items.size() > kAskMaxListElements) return std::nullopt;
    skip_white_space(chars, i);
    if (i >= chars.size()) return std::nullopt;
    if (chars[i] == U',') {
      ++i;
    } else if (chars[i] != U']') {
      // Two elements need a comma between them, so "[1 2]" is refused. A closing bracket is left
      // in place for the top of the loop to consume.
      return std::nullopt;
    }
  }
}

std::optional<JsonValue> ask_parse_value_literal(std::string_view text) {
  std::string_view trimmed = trim_white_space(text);
  // Declared outside the branch because source may view it until the function returns.
  std::string bracketed;
  std::string_view source = text;
  if (trimmed.size() >= 2 && trimmed.front() == '(' && trimmed.back() == ')') {
    bracketed.reserve(trimmed.size());
    bracketed += '[';
    bracketed += trimmed.substr(1, trimmed.size() - 2);
    bracketed += ']';
    source = bracketed;
  }
  JsonParseResult parsed = json_parse(source);
  // Text that is valid JSON is settled here, whether or not it is a number list; the scanner never
  // gets a second try at it.
  if (parsed.ok()) return as_number_list(std::move(*parsed));

  std::vector<char32_t> chars = code_points(trim_white_space(source));
  size_t position = 0;
  std::optional<JsonValue> scanned = ask_scan_number_list(chars, position, 0);
  // The scan stops after the matching bracket, so anything left over, as in "[1,] x", refuses the
  // whole text.
  if (!scanned || position != chars.size()) return std::nullopt;
  return as_number_list(std::move(*scanned));
}

bool is_number_list(const JsonValue& value, int level) {
  if (value.is_number()) return true;
  const JsonArray* items = value.as_array();
  // From as_number_list, "[[[1]]]" tests its inner arrays at levels 0 and 1 and passes; a fourth
  // bracket would be tested at level 2, where 2 + 1 exceeds the limit.
  if (items == nullptr || level + 1 > 2 || items->size() > kAskMaxListElements) return false;
  for (const JsonValue& item : *items) {
    if (!is_number_list(item, level + 1)) return false;
  }
  return true;
}

size_t ask_list_depth(const JsonValue& value) {
  size_t depth = 0;
  const JsonValue* v = &value;
  while (const JsonArray* items = v->as_array()) {
    ++depth;
    // An empty array has no first element to step into. Later elements are not looked at, so "[1,
    // [2]]" has depth 1.
    if (items->empty()) break;
    v = &items->front();
  }
  return depth;
}

JsonValue input_value_to_json(const InputValue& value) {
  switch (value.kind()) {
    case InputKind::Int:
      return JsonValue(*value.as_int());
    case InputKind::Float:
      return JsonValue(*value.as_float());  // null when not finite
    case InputKind::Text:
      return JsonValue(*value.as_text());
    case InputKind::Json:
      return *value.as_json();
  }
  return JsonValue();
}

bool token_runs_differ(std::span<const QuestionToken> a, std::span<const QuestionToken> b) {
  if (a.size() != b.size()) return true;
  for (size_t i = 0; i < a.size(); ++i) {
    const QuestionToken& x = a[i];
    const QuestionToken& y = b[i];
    // Number tokens are compared by value, so "5" and "5.0" agree; a number beside a word falls to
    // the text comparison.
    bool agree = x.kind == TokenKind::number && y.kind == TokenKind::number
                     ? close(x.value, y.value)
                     : x.text == y.text;
    if (!agree) return true;
  }
  return false;
}

bool ask_list_holds(const JsonValue& literal, const std::vector<double>& numbers) {
  const JsonArray* items = literal.as_array();
  if (items == nullptr || items->size() != numbers.size()) return false;
  for (size_t k = 0; k < numbers.size(); ++k) {
    const std::optional<double> x = (*items)[k].finite_number();
    // The comparison is exact, unlike close(): a literal differing in the last bit does not hold
    // these numbers. Two empty lists match.
    if (!x || *x != numbers[k]) return false;
  }
  return true;
}

}  // namespace qd
