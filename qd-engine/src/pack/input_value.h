// input_value.h: the raw value of a named input as the engine receives it,
// before any unit is applied or any type is tested, and the texts in which
// messages quote such a value (always as the matching Python value prints).
//
//   InputValue v = input_value_from_json(*json_parse("2.50"));  // Float 2.5
//   input_value_repr(InputValue::from_text("abc"))                 -> "'abc'"
//   input_value_text(InputValue::from_text("abc"))                 -> "abc"
//   json_value_repr(*json_parse(R"({"b": 1, "a": [true, null]})"))
//                                                  -> "{'b': 1, 'a': [True, None]}"
//
// Both records are plain values: a copy is deep, nothing is shared.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/json.h"

namespace qd {

// Declared order is the order of the alternatives in InputValue.
enum class InputKind : uint8_t {
  Text,   // a value written as text (a form field, a JSON string)
  Int,    // a whole number
  Float,  // any other number; NaN stands for number text that is no finite double
  Json,   // anything else, as the JSON reader gave it
};

class InputValue {
 public:
  InputValue() : v_(std::in_place_index<0>) {}  // the empty text

  static InputValue from_text(std::string t) {
    return InputValue(std::in_place_index<0>, std::move(t));
  }
  static InputValue from_int(int64_t n) { return InputValue(std::in_place_index<1>, n); }
  static InputValue from_float(double x) { return InputValue(std::in_place_index<2>, x); }
  // Json holding the value as it is, even a number or a string (which
  // input_value_from_json would turn into Int, Float or Text).
  static InputValue wrap_json(JsonValue j) {
    return InputValue(std::in_place_index<3>, std::move(j));
  }

  InputKind kind() const { return static_cast<InputKind>(v_.index()); }
  bool is_text() const { return kind() == InputKind::Text; }
  bool is_float() const { return kind() == InputKind::Float; }
  bool is_json() const { return kind() == InputKind::Json; }

  // Each accessor gives nullptr when the value is of another kind.
  const std::string* as_text() const { return std::get_if<0>(&v_); }
  const int64_t* as_int() const { return std::get_if<1>(&v_); }
  const double* as_float() const { return std::get_if<2>(&v_); }
  const JsonValue* as_json() const { return std::get_if<3>(&v_); }

  // Kinds and payloads equal; two Float NaNs are equal here, so that a
  // value compares equal to its copy.
  friend bool operator==(const InputValue& a, const InputValue& b);

 private:
  using Rep = std::variant<std::string, int64_t, double, JsonValue>;
  // Built in place, with no whole variant made first and moved in.
  template <size_t I, class... A>
  explicit InputValue(std::in_place_index_t<I> i, A&&... a) : v_(i, std::forward<A>(a)...) {}
  Rep v_;
};

// One named input handed to solve: the name is the input's symbol as the
// pack writes it, matched byte for byte.
struct InputItem {
  std::string name;
  InputValue value;

  friend bool operator==(const InputItem&, const InputItem&) = default;
};
using InputItems = std::vector<InputItem>;

// The strict reading of a signed 64-bit integer: an optional "+" or "-",
// then one or more ASCII digits and nothing else, within the 64-bit range.
std::optional<int64_t> parse_strict_int64(std::string_view text);

// The one conversion from JSON: a number becomes Int when its text is a
// strict 64-bit integer, else Float (NaN when it is no finite double: 1e400);
// a string becomes Text; everything else is kept as Json. Never fails.
InputValue input_value_from_json(const JsonValue& json);

// The value written as a Python literal: None, True, 3, 2.5, nan, 'text',
// [1, 'a'], {'k': 1} (keys quoted, members in document order).
std::string json_value_repr(const JsonValue& json);
// The most characters of a value that a message shows: a value is echoed so
// that the user can find it, and a megabyte pasted into a field must not
// come back as a megabyte of message.
inline constexpr size_t kShownValueChars = 60;

// Python literal of a raw value; the form in which every message quotes it.
// A longer value is cut to kShownValueChars characters followed by "…": a
// text inside its quotes ('ACGT…'), any other value as written ([1, 2, …).
std::string input_value_repr(const InputValue& value);
// Plain text of a raw value, whole: a Text unquoted and untrimmed, any other
// value as json_value_repr or the number's repr writes it. For values read
// as words.
std::string input_value_text(const InputValue& value);
// The values as a Python list for messages: ['A', 2, 0.5], cut like
// input_value_repr when longer.
std::string input_values_repr(std::span<const InputValue> values);

}  // namespace qd
