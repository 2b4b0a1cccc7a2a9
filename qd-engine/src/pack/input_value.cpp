/*
 * Turns parsed JSON into InputValue records and writes such records as Python text for messages.
 * Every JSON number goes through number_value, at the top level or nested in a list or object, so
 * 2.50 is quoted the same way at either depth. input_value_text gives a value whole, while
 * input_value_repr and input_values_repr cut theirs to the length a message shows.
 */
#include "pack/input_value.h"

#include <cmath>

#include "text/num_text.h"
#include "runtime/py_text.h"
#include "text/unicode_text.h"

namespace qd {

bool operator==(const InputValue& a, const InputValue& b) {
  if (a.kind() != b.kind()) return false;
  if (const double* x = a.as_float()) {
    const double y = *b.as_float();
    return *x == y || (std::isnan(*x) && std::isnan(y));
  }
  return a.v_ == b.v_;
}

std::optional<int64_t> parse_strict_int64(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate as a negative number: the range is one wider below zero.
  int64_t acc = 0;
  constexpr int64_t kMin = INT64_MIN;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Tested before the multiplication, since signed overflow is undefined. Division truncates
    // towards zero: with acc at -922337203685477580, digit 8 gives a limit of -922337203685477580
    // and passes, while digit 9 gives -922337203685477579 and is refused.
    if (acc < (kMin + digit) / 10) return std::nullopt;
    acc = acc * 10 - digit;
  }
  if (negative) return acc;
  // The lowest value has no positive counterpart, so "9223372036854775808" is refused although the
  // same digits after a "-" are accepted.
  if (acc == kMin) return std::nullopt;
  return -acc;
}

namespace {

// A JSON number as the engine reads it: Int when the text is a strict 64-bit
// integer, else the nearest double, NaN when that is not finite.
InputValue number_value(const std::string& text) {
  if (std::optional<int64_t> n = parse_strict_int64(text)) return InputValue::from_int(*n);
  const std::optional<double> x = num_read_double(text);
  // Text that cannot be read and text that overflows both end as NaN, so a Float made here is
  // never infinite.
  if (!x || std::isinf(*x)) return InputValue::from_float(std::nan(""));
  return InputValue::from_float(*x);
}

std::string number_repr(const std::string& text) {
  const InputValue v = number_value(text);
  if (const int64_t* n = v.as_int()) return int_to_text(*n);
  return num_float_repr(*v.as_float());
}

void append_json_repr(std::string& out, const JsonValue& json) {
  switch (json.kind()) {
    case JsonKind::Null:
      out += "None";
      return;
    case JsonKind::Bool:
      out += *json.as_bool() ? "True" : "False";
      return;
    case JsonKind::Number:
      out += number_repr(*json.as_number_text());
      return;
    case JsonKind::String:
      out += py_str_repr(*json.as_string());
      return;
    case JsonKind::Array: {
      out += '[';
      bool first = true;
      for (const JsonValue& item : *json.as_array()) {
        if (!first) out += ", ";
        first = false;
        append_json_repr(out, item);
      }
      out += ']';
      return;
    }
    case JsonKind::Object: {
      out += '{';
      bool first = true;
      for (const JsonMember& m : json.as_object()->members) {
        if (!first) out += ", ";
        first = false;
        out += py_str_repr(m.name);
        out += ": ";
        append_json_repr(out, m.value);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

InputValue input_value_from_json(const JsonValue& json) {
  if (const std::string* text = json.as_number_text()) return number_value(*text);
  if (const std::string* s = json.as_string()) return InputValue::from_text(*s);
  // Only null, booleans, arrays and objects get this far; numbers and strings have returned above.
  return InputValue::wrap_json(json);
}

std::string json_value_repr(const JsonValue& json) {
  std::string out;
  append_json_repr(out, json);
  return out;
}

std::string input_value_repr(const InputValue& value) {
  // A text is cut before it is quoted, so the closing quote survives the cut; the other kinds are
  // cut after they are written.
  if (const std::string* t = value.as_text()) return py_str_repr(text_excerpt(*t, kShownValueChars));
  return text_excerpt(input_value_text(value), kShownValueChars);
}

std::string input_value_text(const InputValue& value) {
  switch (value.kind()) {
    case InputKind::Text:
      return *value.as_text();
    case InputKind::Int:
      return int_to_text(*value.as_int());
    case InputKind::Float:
      return num_float_repr(*value.as_float());
    case InputKind::Json:
      return json_value_repr(*value.as_json());
  }
  return {};
}

std::string input_values_repr(std::span<const InputValue> values) {
  std::string out = "[";
  bool first = true;
  for (const InputValue& v : values) {
    if (!first) out += ", ";
    first = false;
    out += input_value_repr(v);
    // Stopping early bounds the work on a long list. The closing bracket added below then falls
    // beyond the cut and is not shown.
    if (out.size() > 4 * kShownValueChars) break;  // already more than is shown
  }
  out += ']';
  return text_excerpt(out, kShownValueChars);
}

}  // namespace qd
