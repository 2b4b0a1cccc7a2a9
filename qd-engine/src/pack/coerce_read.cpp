// The number and list readers behind the coercion of inputs. Kept apart from
// coerce.cpp so that they build without the regular-expression engine (the
// fuzz targets compile only these).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "pack/coerce.h"
#include "pack/input_facts_read.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

constexpr std::string_view kReadMinusSign = "\u2212";

std::string with_name(std::string_view name, std::string_view rest) {
  std::string out;
  out.reserve(name.size() + 2 + rest.size());
  out.append(name);
  out.append(": ");
  out.append(rest);
  return out;
}

CoerceError not_a_number(std::string_view name, const std::string& shown) {
  return {with_name(name, shown + " is not a number")};
}

// A typed number: U+2212 becomes "-" and every comma goes, as a digit-group
// separator wherever it stands; the rest is Python's float literal.
std::optional<double> read_typed_float(std::string_view text) {
  // Without a comma or the first byte of U+2212 there is nothing to clean.
  if (text.find_first_of(",\xE2") == std::string_view::npos) return parse_float_literal(text);
  std::string cleaned;
  cleaned.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, kReadMinusSign.size()) == kReadMinusSign) {
      cleaned.push_back('-');
      i += kReadMinusSign.size();
    } else {
      if (text[i] != ',') cleaned.push_back(text[i]);
      ++i;
    }
  }
  return parse_float_literal(cleaned);
}

// Digits and points after at most one sign, the usual entry of a list: no
// comma, minus sign, underscore, blank or word to clean, and the standard
// reader takes exactly the float literals of that form.
bool plain_decimal(std::string_view piece) {
  size_t i = !piece.empty() && (piece[0] == '-' || piece[0] == '+') ? 1 : 0;
  if (i == piece.size()) return false;
  for (; i < piece.size(); ++i) {
    if (!is_ascii_digit(piece[i]) && piece[i] != '.') return false;
  }
  return true;
}

// The standard reader of a double, which also takes the words inf, infinity
// and nan in any letter case after an optional sign.
std::optional<double> read_standard_double(std::string_view text) {
  if (std::optional<double> x = num_read_double(text)) return x;
  return num_read_inf_nan(text);
}

bool is_list_separator(char32_t cp) { return cp == ',' || cp == ';' || is_white_space(cp); }

// When a row boundary starts at the "]" at byte i (the "]", optional white
// space, at most one ",", optional white space, a "["): the offset just
// after its "[".
std::optional<size_t> row_boundary_end(std::string_view text, size_t i) {
  size_t j = skip_white_space(text, i + 1);
  if (j < text.size() && text[j] == ',') j = skip_white_space(text, j + 1);
  if (j < text.size() && text[j] == '[') return j + 1;
  return std::nullopt;
}

bool is_bracket(char c) { return c == '[' || c == ']'; }

}  // namespace

CoerceResult<double> coerce_read_number(const InputValue& value, std::string_view name) {
  double x = 0.0;
  switch (value.kind()) {
    case InputKind::Int:
      x = static_cast<double>(*value.as_int());
      break;
    case InputKind::Float:
      x = *value.as_float();
      break;
    case InputKind::Text: {
      const std::optional<double> read = read_typed_float(*value.as_text());
      if (!read) return not_a_number(name, input_value_repr(value));
      x = *read;
      break;
    }
    case InputKind::Json: {
      const JsonValue& json = *value.as_json();
      if (json.is_bool()) {
        return CoerceError{with_name(name, "expected a number, got " + input_value_repr(value))};
      }
      if (const std::string* text = json.as_number_text()) {
        const std::optional<double> read = num_read_double(*text);
        // An overflowing number text is "not a number", unlike an infinity
        // that was written out: the text is the fault, not the value.
        if (!read || std::isinf(*read)) return not_a_number(name, input_value_repr(value));
        return *read;
      }
      if (const std::string* s = json.as_string()) {
        const std::optional<double> read = read_typed_float(*s);
        if (!read) return not_a_number(name, input_value_repr(value));
        x = *read;
        break;
      }
      return not_a_number(name, input_value_repr(value));
    }
  }
  if (!std::isfinite(x)) {
    return CoerceError{with_name(name, input_value_repr(value) + " is not a finite number"),
                       std::make_shared<const Refusal>(Refusal{RefusalCode::NotFinite, {std::string(name)}})};
  }
  return x;
}

PercentReading coerce_percent_reading(const ProcInput& input) {
  if (input.percent_reading) return *input.percent_reading;
  return input_per_cent_box(input) == PerCentBox::written ? PercentReading::Written : PercentReading::Fraction;
}

std::optional<double> coerce_read_plain_number_general(const InputValue& value, PercentReading percent) {
  switch (value.kind()) {
    case InputKind::Int:
      return static_cast<double>(*value.as_int());
    case InputKind::Float:
      return *value.as_float();
    case InputKind::Json:
      if (const bool* b = value.as_json()->as_bool()) return *b ? 1.0 : 0.0;
      return std::nullopt;
    case InputKind::Text:
      break;
  }
  const std::string_view raw = *value.as_text();
  std::string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    const size_t start = i;
    if (!is_white_space(utf8_next(raw, i))) text.append(raw.substr(start, i - start));
  }
  // A "%" after the number, as a question or the form's hint writes it.
  const bool percent_sign = !text.empty() && text.back() == '%';
  if (percent_sign) text.pop_back();
  std::optional<double> x;
  if (const size_t slash = text.find('/'); slash != std::string::npos) {
    const std::optional<double> left = read_standard_double(std::string_view(text).substr(0, slash));
    const std::optional<double> right =
        read_standard_double(std::string_view(text).substr(slash + 1));
    if (!left || !right || *right == 0.0) return std::nullopt;
    x = *left / *right;
  } else {
    // Without a quotient the words inf and nan are refused: the reader below
    // takes no letter but an exponent's e or E, so no alphabetic text reads.
    x = num_read_double(text);
  }
  if (x && percent_sign && percent == PercentReading::Fraction) *x /= 100.0;
  return x;
}

bool is_integer_text(std::string_view text) {
  std::string_view t = trim_white_space(text);
  if (t.starts_with(kReadMinusSign)) {
    t.remove_prefix(kReadMinusSign.size());
  } else if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    t.remove_prefix(1);
  }
  if (t.empty() || !is_ascii_digit(t[0])) return false;
  for (char c : t) {
    if (!is_ascii_digit(c) && c != ',' && c != '_') return false;
  }
  return true;
}

namespace {

// Calls piece(text) for each non-empty piece of t between list separators.
template <class Piece>
void for_each_list_piece(std::string_view t, Piece&& piece) {
  size_t from = 0;
  for (size_t i = 0; i < t.size();) {
    const size_t start = i;
    const unsigned char b = static_cast<unsigned char>(t[i]);
    const char32_t cp = b < 0x80 ? (++i, char32_t{b}) : utf8_next(t, i);
    if (is_list_separator(cp)) {
      if (start > from) piece(t.substr(from, start - from));
      from = i;
    }
  }
  if (t.size() > from) piece(t.substr(from));
}

}  // namespace

std::vector<InputValue> split_list_text(std::string_view text) {
  std::string_view t = trim_white_space(text);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
  // Counted first, so that the list is allocated once.
  size_t count = 0;
  for_each_list_piece(t, [&](std::string_view) { ++count; });
  std::vector<InputValue> entries;
  entries.reserve(count);
  for_each_list_piece(t, [&](std::string_view p) { entries.push_back(InputValue::from_text(std::string(p))); });
  return entries;
}

namespace {

// The powers of ten below a point in a piece of at most 15 digits, each an
// exact double.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// ASCII white space, as is_white_space has it.
bool is_ascii_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// An ASCII separator of list pieces: white space, "," or ";".
bool is_ascii_list_separator(char c) { return c == ',' || c == ';' || is_ascii_blank(c); }

// The list a form's box holds, "150" or "0.5, 2, 1.25": ASCII, every piece
// an optional sign, digits, and an optional point with digits after it, 15
// digits at most. Such a piece's digits are an exact double and so is the
// power of ten below its point, so one IEEE division is its correctly
// rounded value, as the standard reader gives it. Any other text: nullopt,
// and the general reader takes it from the start.
std::optional<std::vector<double>> read_short_decimal_list(std::string_view t) {
  size_t begin = 0, end = t.size();
  while (begin < end && is_ascii_blank(t[begin])) ++begin;
  while (end > begin && is_ascii_blank(t[end - 1])) --end;
  if (end - begin >= 2 && t[begin] == '[' && t[end - 1] == ']') {
    ++begin;
    --end;
  }
  std::vector<double> numbers;
  numbers.reserve(std::min<size_t>((end - begin) / 2 + 1, 4096));
  size_t i = begin;
  while (i < end) {
    if (is_ascii_list_separator(t[i])) {
      ++i;
      continue;
    }
    const bool negative = t[i] == '-';
    if (t[i] == '-' || t[i] == '+') ++i;
    uint64_t digits = 0;
    size_t count = 0, after_point = 0;
    const size_t whole_start = i;
    while (i < end && is_ascii_digit(t[i])) digits = digits * 10 + uint64_t(t[i++] - '0');
    count = i - whole_start;
    if (count == 0) return std::nullopt;
    if (i < end && t[i] == '.') {
      const size_t fraction_start = ++i;
      while (i < end && is_ascii_digit(t[i])) digits = digits * 10 + uint64_t(t[i++] - '0');
      after_point = i - fraction_start;
      if (after_point == 0) return std::nullopt;
      count += after_point;
    }
    if (count > 15 || (i < end && !is_ascii_list_separator(t[i]))) return std::nullopt;
    double x = static_cast<double>(digits);
    if (after_point > 0) x /= kExactTens[after_point];
    numbers.push_back(negative ? -x : x);
  }
  return numbers;
}

}  // namespace

std::optional<std::vector<double>> coerce_read_number_list(std::string_view text) {
  if (std::optional<std::vector<double>> numbers = read_short_decimal_list(text)) return numbers;
  return coerce_read_number_list_general(text);
}

std::optional<std::vector<double>> coerce_read_number_list_general(std::string_view text) {
  std::string_view t = trim_white_space(text);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
  std::vector<double> numbers;
  // A piece takes a byte and a separator at least: room for every piece of
  // a list of ordinary length at once, instead of growing through copies.
  numbers.reserve(std::min<size_t>(t.size() / 2 + 1, 4096));
  bool all_read = true;
  // Each piece as coerce_read_number reads a text entry, without the entry.
  for_each_list_piece(t, [&](std::string_view piece) {
    if (!all_read) return;
    const std::optional<double> x = plain_decimal(piece) ? num_read_double(piece) : read_typed_float(piece);
    if (x && std::isfinite(*x)) {
      numbers.push_back(*x);
    } else {
      all_read = false;
    }
  });
  if (!all_read) return std::nullopt;
  return numbers;
}

std::vector<std::vector<InputValue>> split_matrix_text(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  std::vector<std::string_view> row_texts;
  if (t.starts_with("[[")) {
    size_t begin = 0, end = t.size();
    while (begin < end && is_bracket(t[begin])) ++begin;
    while (end > begin && is_bracket(t[end - 1])) --end;
    const std::string_view body = t.substr(begin, end - begin);
    size_t row = 0;
    for (size_t i = 0; i < body.size(); ++i) {
      if (body[i] != ']') continue;
      if (const std::optional<size_t> next = row_boundary_end(body, i)) {
        row_texts.push_back(body.substr(row, i - row));
        row = *next;
        i = *next - 1;
      }
    }
    row_texts.push_back(body.substr(row));
  } else {
    size_t row = 0;
    for (size_t semi = t.find(';'); semi != std::string_view::npos; semi = t.find(';', row)) {
      row_texts.push_back(t.substr(row, semi - row));
      row = semi + 1;
    }
    row_texts.push_back(t.substr(row));
  }
  std::vector<std::vector<InputValue>> rows;
  for (std::string_view row : row_texts) {
    if (trim_white_space(row).empty()) continue;
    rows.push_back(split_list_text(row));
  }
  return rows;
}

std::optional<std::vector<InputValue>> json_array_to_input_values(const InputValue& value) {
  const JsonValue* json = value.as_json();
  if (json == nullptr) return std::nullopt;
  std::vector<InputValue> out;
  if (const JsonArray* array = json->as_array()) {
    out.reserve(array->size());
    for (const JsonValue& item : *array) out.push_back(input_value_from_json(item));
    return out;
  }
  if (const JsonObject* object = json->as_object()) {
    out.reserve(object->size());
    for (const JsonMember& m : object->members) out.push_back(InputValue::from_text(m.name));
    return out;
  }
  return std::nullopt;
}

std::optional<std::vector<InputValue>> coerce_row_values(const InputValue& value) {
  const std::string* text = value.as_text();
  if (text == nullptr && value.is_json()) text = value.as_json()->as_string();
  if (text == nullptr) return json_array_to_input_values(value);
  std::vector<InputValue> out;
  for (size_t i = 0; i < text->size();) {
    const size_t start = i;
    utf8_next(*text, i);
    out.push_back(InputValue::from_text(text->substr(start, i - start)));
  }
  return out;
}

}  // namespace qd
