// json.cpp: the JSON reader (recursive descent, bounded by kJsonMaxDepth)
// and the compact writer.
#include "json/json.h"

#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>
#include <unordered_set>

#include "text/ascii.h"
#include "text/num_text.h"

namespace qd {

// ---------------------------------------------------------------------------
// Values.

const JsonValue* JsonObject::find(std::string_view name) const {
  for (const JsonMember& m : members) {
    if (m.name == name) return &m.value;
  }
  return nullptr;
}

JsonValue* JsonObject::find(std::string_view name) {
  for (JsonMember& m : members) {
    if (m.name == name) return &m.value;
  }
  return nullptr;
}

void JsonObject::set(std::string name, JsonValue value) {
  if (JsonValue* old = find(name)) {
    *old = std::move(value);
  } else {
    members.push_back({std::move(name), std::move(value)});
  }
}

void JsonObject::append(std::string name, JsonValue value) {
  members.push_back({std::move(name), std::move(value)});
}

bool operator==(const JsonObject& a, const JsonObject& b) {
  return a.repeated_names == b.repeated_names && a.members == b.members;
}

void JsonValue::make_number_text() const {
  uint8_t state = kTextPending;
  while (!text_state_.compare_exchange_weak(state, kTextMaking, std::memory_order_acquire)) {
    if (state == kTextMade) return;
    // Another reader is writing it: wait until it is done (or gave up).
    if (state == kTextMaking) text_state_.wait(kTextMaking, std::memory_order_acquire);
    state = kTextPending;
  }
  try {
    char buf[kNumJsonFloatMax];
    text_.assign(buf, num_json_float_write(buf, double_));
  } catch (...) {
    text_state_.store(kTextPending, std::memory_order_release);
    text_state_.notify_all();
    throw;
  }
  text_state_.store(kTextMade, std::memory_order_release);
  text_state_.notify_all();
}

std::string& JsonValue::become_string() {
  reset();
  std::construct_at(&text_);
  kind_ = JsonKind::String;
  return text_;
}

void JsonValue::become_number(std::string text) {
  reset();
  std::construct_at(&text_, std::move(text));
  kind_ = JsonKind::Number;
}

JsonArray& JsonValue::become_array() {
  reset();
  std::construct_at(&array_);
  kind_ = JsonKind::Array;
  return array_;
}

JsonObject& JsonValue::become_object() {
  reset();
  std::construct_at(&object_);
  kind_ = JsonKind::Object;
  return object_;
}

std::optional<JsonValue> JsonValue::number_from_text(std::string_view text) {
  if (!json_is_number_text(text)) return std::nullopt;
  return JsonValue(NumberText{}, std::string(text));
}

std::optional<double> JsonValue::finite_number_of_text() const {
  const std::string* text = as_number_text();
  if (text == nullptr) return std::nullopt;
  std::optional<double> x = num_read_double(*text);
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

const JsonValue* JsonValue::find(std::string_view name) const {
  const JsonObject* o = as_object();
  return o ? o->find(name) : nullptr;
}

bool operator==(const JsonValue& a, const JsonValue& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case JsonKind::Null:
      return true;
    case JsonKind::Bool:
      return a.b_ == b.b_;
    case JsonKind::Number:
      return *a.as_number_text() == *b.as_number_text();
    case JsonKind::String:
      return a.text_ == b.text_;
    case JsonKind::Array:
      return a.array_ == b.array_;
    case JsonKind::Object:
      return a.object_ == b.object_;
  }
  return false;
}

std::string JsonValue::integer_text_signed(long long n) {
  // A count of a few bases or items, the usual integer: its digits at once.
  if (n >= 0 && n < 10) return std::string(1, static_cast<char>('0' + n));
  if (n >= 10 && n < 100) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  }
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

std::string JsonValue::integer_text_unsigned(unsigned long long n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, r.ptr);
}

namespace {


// Scans the number grammar from `pos`; returns the end of the longest
// well-formed prefix stops, or where it failed (with `ok` false).
struct NumberScan {
  size_t end = 0;
  bool ok = false;
};

NumberScan scan_number(std::string_view s, size_t pos) {
  auto digits = [&](size_t p) {
    while (p < s.size() && is_ascii_digit(s[p])) ++p;
    return p;
  };
  if (pos < s.size() && s[pos] == '-') ++pos;
  if (pos >= s.size()) return {pos, false};
  if (s[pos] == '0') {
    ++pos;
  } else if (s[pos] >= '1' && s[pos] <= '9') {
    pos = digits(pos + 1);
  } else {
    return {pos, false};
  }
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    if (pos >= s.size() || !is_ascii_digit(s[pos])) return {pos, false};
    pos = digits(pos);
  }
  if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
    ++pos;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
    if (pos >= s.size() || !is_ascii_digit(s[pos])) return {pos, false};
    pos = digits(pos);
  }
  return {pos, true};
}

// The length of the well-formed UTF-8 sequence at s[pos] (1 to 4), or 0.
// Refuses overlong forms, surrogates and values above U+10FFFF.
size_t utf8_sequence_length(std::string_view s, size_t pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  auto cont = [&](size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
  unsigned char c = byte(pos);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(pos + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(pos + 1) || !cont(pos + 2)) return 0;
    unsigned char c1 = byte(pos + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
    if (c == 0xED && c1 > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(pos + 1) || !cont(pos + 2) || !cont(pos + 3)) return 0;
    unsigned char c1 = byte(pos + 1);
    if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
    if (c == 0xF4 && c1 > 0x8F) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr uint64_t kEveryByte(unsigned char c) { return 0x0101010101010101ULL * c; }

// Whether any of the eight bytes needs a look of its own: a quote, a
// backslash, a control character or a byte beyond ASCII.
bool word_needs_look(uint64_t x) {
  constexpr uint64_t kLow = kEveryByte(0x01);
  constexpr uint64_t kHigh = kEveryByte(0x80);
  auto has_zero_byte = [](uint64_t v) { return ((v - kLow) & ~v & kHigh) != 0; };
  // Any byte below 0x20, or with its top bit set.
  const bool control_or_high = (((x - kEveryByte(0x20)) & ~x) | x) & kHigh;
  return control_or_high || has_zero_byte(x ^ kEveryByte('"')) || has_zero_byte(x ^ kEveryByte('\\'));
}

// The bytes a string writes as they are: printable ASCII but the quote and
// the backslash.
constexpr std::array<bool, 256> kPlainByte = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

// The first byte from p on that needs a look of its own, or end.
const char* skip_plain(const char* p, const char* end) {
  while (end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word_needs_look(word)) break;
    p += 8;
  }
  while (p < end && kPlainByte[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// Objects up to this size find repeated names by a scan; larger ones build a
// hash index so that a document with a huge object still reads in linear time.
constexpr size_t kLinearNameScan = 8;

// A set of member indices hashed and compared by the members' names, so that
// the index needs no copy of the names and survives the vector growing.
struct MemberNameHash {
  const std::vector<JsonMember>* members;
  size_t operator()(size_t i) const { return std::hash<std::string>{}((*members)[i].name); }
};
struct MemberNameEq {
  const std::vector<JsonMember>* members;
  bool operator()(size_t a, size_t b) const { return (*members)[a].name == (*members)[b].name; }
};
using MemberNameIndex = std::unordered_set<size_t, MemberNameHash, MemberNameEq>;

}  // namespace

bool json_is_number_text(std::string_view text) {
  NumberScan n = scan_number(text, 0);
  return n.ok && n.end == text.size();
}

// ---------------------------------------------------------------------------
// The reader. Every parse_* function returns false after recording the first
// fault; the caller then unwinds without looking further.

class JsonReader {
 public:
  explicit JsonReader(std::string_view s) : s_(s) {}

  JsonParseResult run() {
    JsonValue value;
    if (parse_value(value, 0)) {
      skip_ws();
      if (pos_ == s_.size()) return JsonParseResult(std::move(value));
      fail(pos_, "unexpected text after the value");
    }
    return JsonParseResult(std::move(error_));
  }

 private:
  bool at_end() const { return pos_ >= s_.size(); }
  char peek() const { return s_[pos_]; }

  void skip_ws() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  // Records the fault at byte offset `at`. A byte there that begins no
  // well-formed UTF-8 sequence is the fault whatever was expected.
  bool fail(size_t at, std::string_view what) {
    if (at < s_.size() && static_cast<unsigned char>(s_[at]) >= 0x80 &&
        utf8_sequence_length(s_, at) == 0) {
      what = "invalid UTF-8";
    }
    // Everything before `at` has been read, so it is valid UTF-8 and its
    // characters are counted by their lead bytes.
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at && i < s_.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(s_[i]);
      if (c == '\n') {
        ++line;
        column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++column;
      }
    }
    error_.message = std::string(what) + " at line " + std::to_string(line) + " column " +
                     std::to_string(column);
    error_.line = line;
    error_.column = column;
    return false;
  }

  bool fail_end() { return fail(s_.size(), "unexpected end of input"); }

  bool parse_value(JsonValue& out, int depth) {
    skip_ws();
    if (at_end()) return fail_end();
    switch (peek()) {
      case '{':
        return parse_object(out, depth);
      case '[':
        return parse_array(out, depth);
      case '"':
        return parse_string(out.become_string());
      case 't':
        return parse_literal(out, "true", JsonValue(true));
      case 'f':
        return parse_literal(out, "false", JsonValue(false));
      case 'n':
        return parse_literal(out, "null", JsonValue());
      default:
        if (peek() == '-' || is_ascii_digit(peek())) return parse_number(out);
        return fail(pos_, "expected a value");
    }
  }

  bool parse_literal(JsonValue& out, std::string_view word, JsonValue value) {
    if (s_.substr(pos_, word.size()) != word) return fail(pos_, "invalid literal");
    pos_ += word.size();
    out = std::move(value);
    return true;
  }

  bool parse_number(JsonValue& out) {
    size_t start = pos_;
    NumberScan n = scan_number(s_, pos_);
    if (!n.ok) {
      pos_ = n.end;
      return at_end() ? fail_end() : fail(pos_, "expected a digit");
    }
    // "0" is a whole integer part: a digit after it is a leading zero that
    // the grammar would otherwise report as text after the number.
    size_t int_start = start + (s_[start] == '-' ? 1 : 0);
    if (s_[int_start] == '0' && int_start + 1 < s_.size() && is_ascii_digit(s_[int_start + 1])) {
      return fail(int_start + 1, "leading zeros are not allowed");
    }
    pos_ = n.end;
    out.become_number(std::string(s_.substr(start, pos_ - start)));
    return true;
  }

  // Reads four hex digits at pos_; -1 when they are not there.
  int32_t read_hex4() {
    if (s_.size() - pos_ < 4) return -1;
    int32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      int h = hex_value(s_[pos_ + i]);
      if (h < 0) return -1;
      v = v * 16 + h;
    }
    pos_ += 4;
    return v;
  }

  // At the opening quote; leaves pos_ after the closing quote.
  bool parse_string(std::string& out) {
    size_t open = pos_++;
    for (;;) {
      // Copy a run of plain characters at once. Most strings of a request
      // are short: a byte at a time finds their end sooner than words do.
      size_t run = pos_;
      while (run < s_.size() && kPlainByte[static_cast<unsigned char>(s_[run])]) ++run;
      out.append(s_.data() + pos_, run - pos_);
      pos_ = run;
      if (at_end()) return fail(open, "unterminated string");
      unsigned char c = static_cast<unsigned char>(peek());
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20) return fail(pos_, "control character in string");
      if (c >= 0x80) {
        size_t len = utf8_sequence_length(s_, pos_);
        if (len == 0) return fail(pos_, "invalid UTF-8");
        out.append(s_.data() + pos_, len);
        pos_ += len;
        continue;
      }
      if (!parse_escape(out, open)) return false;
    }
  }

  // At a backslash inside the string that opened at `open`.
  bool parse_escape(std::string& out, size_t open) {
    size_t backslash = pos_++;
    if (at_end()) return fail(open, "unterminated string");
    char e = s_[pos_++];
    switch (e) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return fail(backslash, "invalid escape");
    }
    int32_t cp = read_hex4();
    if (cp < 0) return fail(backslash, "invalid \\u escape");
    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail(backslash, "unpaired surrogate");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A high surrogate counts only with a low surrogate escape right after.
      if (s_.substr(pos_, 2) != "\\u") return fail(backslash, "unpaired surrogate");
      size_t second = pos_;
      pos_ += 2;
      int32_t low = read_hex4();
      if (low < 0) return fail(second, "invalid \\u escape");
      if (low < 0xDC00 || low > 0xDFFF) return fail(backslash, "unpaired surrogate");
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, static_cast<uint32_t>(cp));
    return true;
  }

  bool enter(int depth) {
    if (depth >= kJsonMaxDepth) {
      return fail(pos_, "nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels");
    }
    ++pos_;
    return true;
  }

  bool parse_array(JsonValue& out, int depth) {
    if (!enter(depth)) return false;
    JsonArray& items = out.become_array();
    skip_ws();
    if (!at_end() && peek() == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      items.emplace_back();
      if (!parse_value(items.back(), depth + 1)) return false;
      skip_ws();
      if (at_end()) return fail_end();
      char c = peek();
      ++pos_;
      if (c == ']') break;
      if (c != ',') return fail(pos_ - 1, "expected ',' or ']'");
    }
    return true;
  }

  bool parse_object(JsonValue& out, int depth) {
    if (!enter(depth)) return false;
    // Values are read in place: the object, and each member's value, where
    // they stay.
    JsonObject& obj = out.become_object();
    std::optional<MemberNameIndex> index;
    skip_ws();
    if (!at_end() && peek() == '}') {
      ++pos_;
      return true;
    }
    // Room for the few members of most objects: no regrowth while reading them.
    obj.members.reserve(4);
    for (;;) {
      skip_ws();
      if (at_end()) return fail_end();
      if (peek() != '"') return fail(pos_, "expected a member name");
      std::string name;
      if (!parse_string(name)) return false;
      skip_ws();
      if (at_end()) return fail_end();
      if (peek() != ':') return fail(pos_, "expected ':'");
      ++pos_;

      // Add the name (or find its earlier place) before reading the value.
      std::vector<JsonMember>& members = obj.members;
      members.push_back({std::move(name), JsonValue()});
      size_t slot = members.size() - 1;
      if (!index && members.size() > kLinearNameScan) {
        index.emplace(2 * kLinearNameScan, MemberNameHash{&members}, MemberNameEq{&members});
        for (size_t i = 0; i < slot; ++i) index->insert(i);
      }
      if (index) {
        auto [it, inserted] = index->insert(slot);
        if (!inserted) slot = *it;
      } else {
        for (size_t i = 0; i < slot; ++i) {
          if (members[i].name == members.back().name) {
            slot = i;
            break;
          }
        }
      }
      if (slot != members.size() - 1) {
        members.pop_back();
        obj.repeated_names = true;
        members[slot].value = JsonValue();  // the later value replaces it
      }
      if (!parse_value(members[slot].value, depth + 1)) return false;

      skip_ws();
      if (at_end()) return fail_end();
      char c = peek();
      ++pos_;
      if (c == '}') break;
      if (c != ',') return fail(pos_ - 1, "expected ',' or '}'");
    }
    return true;
  }

  std::string_view s_;
  size_t pos_ = 0;
  JsonParseError error_;
};

JsonParseResult json_parse(std::string_view text) {
  try {
    return JsonReader(text).run();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return JsonParseResult(JsonParseError{"not enough memory to read the document", 0, 0});
}

// ---------------------------------------------------------------------------
// The writer.

namespace {

// Characters that need no escape are copied in runs: a scan to the next byte
// that needs a look (eight bytes at a time), then one append per run.
void write_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char* const begin = s.data();
  const char* const end = begin + s.size();
  const char* p = skip_plain(begin, end);
  if (p == end) {
    // Most texts need no escape at all, and most are short: quoted in a
    // buffer of their own, they cost one append.
    char quoted[64];
    if (s.size() + 2 <= sizeof quoted) {
      quoted[0] = '"';
      std::memcpy(quoted + 1, begin, s.size());
      quoted[s.size() + 1] = '"';
      out.append(quoted, s.size() + 2);
    } else {
      out.reserve(out.size() + s.size() + 2);
      out += '"';
      out.append(begin, s.size());
      out += '"';
    }
    return;
  }
  out += '"';
  const char* run = begin;
  while (p < end) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      // A well-formed sequence stays in the run.
      const size_t len = utf8_sequence_length(s, static_cast<size_t>(p - begin));
      if (len != 0) {
        p = skip_plain(p + len, end);
        continue;
      }
    }
    out.append(run, static_cast<size_t>(p - run));
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
          out.append(escape, sizeof escape);
        } else {
          out += "\xEF\xBF\xBD";  // U+FFFD for a byte that begins no character
        }
    }
    run = p + 1;
    p = skip_plain(run, end);
  }
  out.append(run, static_cast<size_t>(p - run));
  out += '"';
}

void write_value(std::string& out, const JsonValue& v) {
  switch (v.kind()) {
    case JsonKind::Null:
      out += "null";
      return;
    case JsonKind::Bool:
      out += *v.as_bool() ? std::string_view("true") : std::string_view("false");
      return;
    case JsonKind::Number:
      out += *v.as_number_text();
      return;
    case JsonKind::String:
      write_string(out, *v.as_string());
      return;
    case JsonKind::Array: {
      out += '[';
      bool first = true;
      for (const JsonValue& item : *v.as_array()) {
        if (!first) out += ',';
        first = false;
        write_value(out, item);
      }
      out += ']';
      return;
    }
    case JsonKind::Object: {
      out += '{';
      bool first = true;
      for (const JsonMember& m : v.as_object()->members) {
        if (!first) out += ',';
        first = false;
        write_string(out, m.name);
        out += ':';
        write_value(out, m.value);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string json_write(const JsonValue& value) {
  try {
    std::string out;
    write_value(out, value);
    return out;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return {};
}

void json_append(std::string& out, const JsonValue& value) { write_value(out, value); }

void json_append_string(std::string& out, std::string_view text) { write_string(out, text); }

bool json_text_is_plain(std::string_view text) {
  return skip_plain(text.data(), text.data() + text.size()) == text.data() + text.size();
}

JsonText JsonText::of_value(JsonValue value) {
  JsonText t;
  t.v_ = std::move(value);
  return t;
}

std::string JsonText::str() const {
  if (const std::string* text = std::get_if<std::string>(&v_)) {
    try {
      return *text;
    } catch (const std::bad_alloc&) {
      return {};
    }
  }
  return json_write(std::get<JsonValue>(v_));
}

bool JsonText::equals(std::string_view text) const {
  if (const std::string* own = std::get_if<std::string>(&v_)) return std::string_view(*own) == text;
  return std::string_view(str()) == text;
}

}  // namespace qd
