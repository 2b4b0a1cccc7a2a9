// json.h: the engine's JSON values, reader and compact writer. Numbers keep
// their decimal text exactly as read or made, objects keep their members in
// document order.
//
//   JsonParseResult r = json_parse(R"({"b": 2.50, "a": [1e400, null]})");
//   if (!r.ok()) return r.error();              // "... at line 1 column 7"
//   const JsonValue* b = r->find("b");          // *b->as_number_text() == "2.50"
//   std::string text = json_write(*r);          // {"b":2.50,"a":[1e400,null]}
//
// The value type, the reader and the writer are our own: no JSON value type
// packaged in Debian 12 keeps a number's text (nlohmann-json, jsoncpp and
// Boost.JSON hold int64, uint64 or double; RapidJSON's DOM turns it into a
// string), and the engine must give numbers back exactly as written.
//
// Nesting: the reader refuses documents nested deeper than kJsonMaxDepth, so
// every recursion over a parsed value is bounded. Values built by code are
// assumed to be as shallow as the documents the engine reads and writes; the
// writer, copies, comparison and destruction recurse over them.
#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <concepts>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qd {

// The deepest nesting of arrays and objects that json_parse accepts.
inline constexpr int kJsonMaxDepth = 256;

// Declared order is the order of the alternatives in JsonValue.
enum class JsonKind : uint8_t { Null, Bool, Number, String, Array, Object };

class JsonValue;
struct JsonMember;

// The integer types that make JSON numbers; a char or a bool is no number.
template <class T>
concept JsonPlainInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
    !std::same_as<T, signed char> && !std::same_as<T, unsigned char> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t> &&
    !std::same_as<T, wchar_t>;

using JsonArray = std::vector<JsonValue>;

// An object: its members in document (or insertion) order.
struct JsonObject {
  std::vector<JsonMember> members;
  // Set by the reader when a member name occurred more than once: the name
  // kept its first place and took the last value. Readers of documents in
  // which names must be unique refuse such objects.
  bool repeated_names = false;

  // The value of the first member with this name, or nullptr.
  const JsonValue* find(std::string_view name) const;
  JsonValue* find(std::string_view name);
  // Replaces the value of the member with this name in its place, or appends
  // a new member. Does not touch repeated_names.
  void set(std::string name, JsonValue value);
  // Appends a member without looking for the name (for a name known to be
  // new, or on purpose to build a document with a repeat).
  void append(std::string name, JsonValue value);

  size_t size() const;
  bool empty() const;

  friend bool operator==(const JsonObject& a, const JsonObject& b);
};

class JsonValue {
 public:
  JsonValue() noexcept {}  // null
  JsonValue(std::nullptr_t) noexcept;
  JsonValue(bool b);
  // Any integer type but bool and the character types: the number in plain
  // decimal.
  template <std::integral T>
    requires(JsonPlainInteger<T>)
  JsonValue(T n);
  // A double in the float text form (0.1, 3.0, 0.00001, 1e-6, 1e+16); null
  // when not finite.
  JsonValue(double x);
  JsonValue(std::string s);
  JsonValue(std::string_view s);
  JsonValue(const char* s);
  JsonValue(JsonArray a);
  JsonValue(JsonObject o);

  // A moved-from value keeps its kind, with its text, items or members
  // moved out.
  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept;
  // Copy assignment leaves the value as it was when the copy throws.
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;
  ~JsonValue();

  // A number holding this text, when the text is a JSON number (optional
  // minus, integer part without leading zeros, optional fraction and
  // exponent); nullopt otherwise. The text is kept as given: "2.50", "1e400".
  static std::optional<JsonValue> number_from_text(std::string_view text);

  JsonKind kind() const { return kind_; }
  bool is_null() const { return kind() == JsonKind::Null; }
  bool is_bool() const { return kind() == JsonKind::Bool; }
  bool is_number() const { return kind() == JsonKind::Number; }
  bool is_string() const { return kind() == JsonKind::String; }
  bool is_array() const { return kind() == JsonKind::Array; }
  bool is_object() const { return kind() == JsonKind::Object; }

  // Each accessor gives nullptr when the value is of another kind.
  const bool* as_bool() const { return is_bool() ? &b_ : nullptr; }
  const std::string* as_number_text() const {
    if (!is_number()) return nullptr;
    if (text_state_.load(std::memory_order_acquire) != kTextMade) make_number_text();
    return &text_;
  }
  const std::string* as_string() const { return is_string() ? &text_ : nullptr; }
  const JsonArray* as_array() const { return is_array() ? &array_ : nullptr; }
  JsonArray* as_array() { return is_array() ? &array_ : nullptr; }
  const JsonObject* as_object() const { return is_object() ? &object_ : nullptr; }
  JsonObject* as_object() { return is_object() ? &object_ : nullptr; }

  // The value of the object's first member with this name; nullptr when the
  // value is not an object or has no such member.
  const JsonValue* find(std::string_view name) const;

  // A number whose text reads as a finite double (1e400 does not); nullopt
  // for every other value. A number made from a double answers inline, so
  // the optional never passes through memory (see num_round_sig12).
  std::optional<double> finite_number() const {
    const double x = finite_number_or_nan();
    if (x != x) return std::nullopt;
    return x;
  }
  // The same number, NaN where there is none: for a caller that keeps the
  // double, since GCC copies an optional<double> through memory, a double
  // and a flag stored and read back as one 16-byte load that stalls.
  double finite_number_or_nan() const {
    if (has_double_) return double_;  // finite: only a finite double makes a number
    return finite_number_of_text().value_or(std::numeric_limits<double>::quiet_NaN());
  }

  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  std::optional<double> finite_number_of_text() const;
  friend class JsonReader;
  // Only number_from_text, the integer and double constructors and the
  // reader make numbers, so every stored text is a valid JSON number.
  struct NumberText {};
  JsonValue(NumberText, std::string text) noexcept;

  template <std::integral T>
  static std::string integer_text(T n) {
    if constexpr (std::is_signed_v<T>) {
      return integer_text_signed(static_cast<long long>(n));
    } else {
      return integer_text_unsigned(static_cast<unsigned long long>(n));
    }
  }
  static std::string integer_text_signed(long long n);
  static std::string integer_text_unsigned(unsigned long long n);

  // The reader's way to make a value in place: the old value goes first.
  std::string& become_string();
  void become_number(std::string text);
  JsonArray& become_array();
  JsonObject& become_object();

  // The member of the union that `kind_` names is the live one: none for
  // null, `b_` for a bool, `text_` for a number or a string. A tagged union
  // rather than a std::variant: a move or a destruction is a switch the
  // compiler sees through, where the variant's went through a table of
  // functions for every number that passes from a body to an Answer.
  // Builds this value, holding nothing, as a copy of `other`, or out of it
  // when it is an rvalue.
  template <class Other>
  void construct_from(Other&& other);
  void reset() noexcept;

  JsonKind kind_ = JsonKind::Null;
  // A number made from a double keeps that double beside its text (the
  // double its text reads back as), so that reading it costs no parse.
  bool has_double_ = false;
  // Such a number writes its text when the text is first read: most numbers
  // a body's result carries into an Answer are read by their double or not
  // at all. The first reader makes the text; a reader on another thread at
  // the same moment waits for it, so a shared value stays sound.
  enum : uint8_t { kTextMade, kTextPending, kTextMaking };
  mutable std::atomic<uint8_t> text_state_{kTextMade};
  void make_number_text() const;
  double double_ = 0.0;
  union {
    bool b_;
    mutable std::string text_;  // a number's, filled in by make_number_text
    JsonArray array_;
    JsonObject object_;
  };
};

struct JsonMember {
  std::string name;
  JsonValue value;

  friend bool operator==(const JsonMember& a, const JsonMember& b) = default;
};

// Defined here, where JsonMember is complete: building or destroying a
// variant that may hold a JsonObject needs the member type.
inline size_t JsonObject::size() const { return members.size(); }
inline bool JsonObject::empty() const { return members.empty(); }
inline JsonValue::JsonValue(std::nullptr_t) noexcept {}
inline JsonValue::JsonValue(bool b) : kind_(JsonKind::Bool), b_(b) {}
inline JsonValue::JsonValue(double x) {
  if (std::isfinite(x)) {
    std::construct_at(&text_);
    kind_ = JsonKind::Number;
    // The text of either zero is "0.0", which reads as +0.0.
    has_double_ = true;
    double_ = x + 0.0;
    text_state_.store(kTextPending, std::memory_order_relaxed);
  }
}
inline JsonValue::JsonValue(NumberText, std::string text) noexcept
    : kind_(JsonKind::Number), text_(std::move(text)) {}
template <std::integral T>
  requires(JsonPlainInteger<T>)
JsonValue::JsonValue(T n) : JsonValue(NumberText{}, integer_text(n)) {}
inline JsonValue::JsonValue(std::string s) : kind_(JsonKind::String), text_(std::move(s)) {}
inline JsonValue::JsonValue(std::string_view s) : JsonValue(std::string(s)) {}
inline JsonValue::JsonValue(const char* s) : JsonValue(std::string(s)) {}
inline JsonValue::JsonValue(JsonArray a) : kind_(JsonKind::Array), array_(std::move(a)) {}
inline JsonValue::JsonValue(JsonObject o) : kind_(JsonKind::Object), object_(std::move(o)) {}

// A member of a forwarded object is moved or copied as the object would be.
template <class Other>
void JsonValue::construct_from(Other&& other) {
  switch (other.kind_) {
    case JsonKind::Null:
      break;
    case JsonKind::Bool:
      b_ = other.b_;
      break;
    case JsonKind::Number:
      // A text not yet made (or being made elsewhere) is made again from the
      // double when this copy's is read.
      if (other.text_state_.load(std::memory_order_acquire) != kTextMade) {
        std::construct_at(&text_);
        text_state_.store(kTextPending, std::memory_order_relaxed);
        break;
      }
      [[fallthrough]];
    case JsonKind::String:
      std::construct_at(&text_, std::forward<Other>(other).text_);
      break;
    case JsonKind::Array:
      std::construct_at(&array_, std::forward<Other>(other).array_);
      break;
    case JsonKind::Object:
      std::construct_at(&object_, std::forward<Other>(other).object_);
      break;
  }
  kind_ = other.kind_;
  has_double_ = other.has_double_;
  double_ = other.double_;
}

inline void JsonValue::reset() noexcept {
  switch (kind_) {
    case JsonKind::Null:
    case JsonKind::Bool:
      break;
    case JsonKind::Number:
    case JsonKind::String:
      std::destroy_at(&text_);
      break;
    case JsonKind::Array:
      std::destroy_at(&array_);
      break;
    case JsonKind::Object:
      std::destroy_at(&object_);
      break;
  }
  kind_ = JsonKind::Null;
  has_double_ = false;
  text_state_.store(kTextMade, std::memory_order_relaxed);
}

inline JsonValue::JsonValue(const JsonValue& other) { construct_from(other); }
inline JsonValue::JsonValue(JsonValue&& other) noexcept { construct_from(std::move(other)); }

inline JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
  if (this != &other) {
    reset();
    construct_from(std::move(other));
  }
  return *this;
}

inline JsonValue& JsonValue::operator=(const JsonValue& other) {
  if (this != &other) *this = JsonValue(other);
  return *this;
}

inline JsonValue::~JsonValue() { reset(); }

static_assert(std::is_nothrow_move_constructible_v<JsonValue> &&
              std::is_nothrow_move_assignable_v<JsonValue>);

// Where and why a text is not JSON. line and column count from 1: lines are
// ended by line feeds, and the column counts characters (Unicode scalar
// values, not bytes) from the start of the line up to the fault. Both are 0
// when the fault has no position (memory ran out).
struct JsonParseError {
  std::string message;  // "{} at line {} column {}", or the bare fault
  size_t line = 0;
  size_t column = 0;
};

class [[nodiscard]] JsonParseResult {
 public:
  JsonParseResult(JsonValue value) : v_(std::in_place_index<0>, std::move(value)) {}
  JsonParseResult(JsonParseError error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  JsonValue& operator*() & { return std::get<0>(v_); }
  const JsonValue& operator*() const& { return std::get<0>(v_); }
  JsonValue&& operator*() && { return std::get<0>(std::move(v_)); }
  JsonValue* operator->() { return &std::get<0>(v_); }
  const JsonValue* operator->() const { return &std::get<0>(v_); }
  // The full message, e.g. "expected ':' at line 3 column 12".
  const std::string& error() const { return std::get<1>(v_).message; }
  const JsonParseError& error_detail() const { return std::get<1>(v_); }

 private:
  std::variant<JsonValue, JsonParseError> v_;
};

// Reads one JSON text (RFC 8259) holding exactly one value, with only tab,
// line feed, carriage return and space around it. The text must be valid
// UTF-8; \u escapes (surrogate pairs too) become UTF-8, and an escape of a
// lone surrogate is refused. Numbers keep their text; a repeated member name
// keeps its first place, takes the later value and sets the object's
// repeated_names. Never throws.
JsonParseResult json_parse(std::string_view text);

// The compact text of a value: no blanks; numbers by their stored text;
// strings escape only the quote, the backslash and the control characters
// below U+0020 (\b \f \n \r \t, else \u00XX); bytes of a string that are not
// valid UTF-8 are written as U+FFFD so that the output is always JSON. Gives
// the empty text only when memory runs out. Never throws.
std::string json_write(const JsonValue& value);

// What json_write writes, of a value or of a text as a JSON string, appended
// to `out`: for writers that put one document together from parts without a
// value tree. Throws std::bad_alloc or std::length_error only when memory
// runs out, leaving part of the text in `out`; such a writer catches once
// around the whole document.
void json_append(std::string& out, const JsonValue& value);
void json_append_string(std::string& out, std::string_view text);
// Whether a text's JSON string is the text itself between quotes as far as
// a scan of its bytes tells: ASCII from the blank up (DEL too), without a
// quote or a backslash. Text beyond ASCII answers false.
bool json_text_is_plain(std::string_view text);

// A compact JSON text held either as the text or as the value it is the text
// of, written only when it is read: a text that is made on every call but
// read on few costs no writing on the others.
//
//   JsonText key = JsonText::of_value(JsonValue(JsonArray{...}));  // nothing written
//   if (key == other_text) ...                                       // written here
class JsonText {
 public:
  JsonText() = default;  // the empty text
  JsonText(std::string text) : v_(std::move(text)) {}
  JsonText(std::string_view text) : v_(std::string(text)) {}
  JsonText(const char* text) : v_(std::string(text)) {}
  // The text json_write gives for the value, when it is read.
  static JsonText of_value(JsonValue value);

  // The text; "" when writing the value runs out of memory. Never throws.
  std::string str() const;
  // The value, when the text is held as one; nullptr when held as text.
  const JsonValue* value() const { return std::get_if<JsonValue>(&v_); }

  // Whether the texts are equal byte for byte; this one is written when held
  // as a value.
  bool equals(std::string_view text) const;
  // Found only for a JsonText operand, so comparisons of plain texts never
  // turn into one.
  friend bool operator==(const JsonText& a, std::string_view b) { return a.equals(b); }

 private:
  std::variant<std::string, JsonValue> v_;
};

// Whether a text is a JSON number by the grammar of number_from_text.
bool json_is_number_text(std::string_view text);

}  // namespace qd
