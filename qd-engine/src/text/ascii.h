// ascii.h: the ASCII character classes and the small text helpers that every
// layer needs, in one place so that "a digit" means the same thing in the
// number reader, the unit reader, the format mini-language and the figures.
//
//   if (is_ascii_digit(c)) ...;
//   std::string line = text_join(names, ", ");
//   std::string safe = text_replace_all(svg, "CLIPID", id);
//
// The classes take char32_t so that one overload serves UTF-8 bytes and code
// points alike: a byte above 0x7F (negative as a char) converts to a value no
// class accepts.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <ranges>
#include <string>
#include <string_view>

namespace qd {

constexpr bool is_ascii_digit(char32_t c) noexcept { return c >= U'0' && c <= U'9'; }
constexpr bool is_ascii_lower(char32_t c) noexcept { return c >= U'a' && c <= U'z'; }
constexpr bool is_ascii_upper(char32_t c) noexcept { return c >= U'A' && c <= U'Z'; }
constexpr bool is_ascii_letter(char32_t c) noexcept { return is_ascii_lower(c) || is_ascii_upper(c); }
constexpr bool is_ascii_alnum(char32_t c) noexcept { return is_ascii_letter(c) || is_ascii_digit(c); }
// Whether s is one or more ASCII digits: "042" is, "" and "4a" are not.
constexpr bool is_ascii_digits(std::string_view s) noexcept {
  if (s.empty()) return false;
  for (const char c : s) {
    if (!is_ascii_digit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}
// The white space Python's str.split() and the readers skip among ASCII.
constexpr bool is_ascii_space(char32_t c) noexcept {
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f';
}

// Every byte is ASCII, so that bytes are characters.
inline bool is_ascii_text(std::string_view s) noexcept {
  // Eight bytes to a word: a sequence of thousands of bases is checked in
  // a few hundred steps.
  const char* const p = s.data();
  const size_t n = s.size();
  uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    any |= w;
  }
  for (; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
  return (any & 0x8080808080808080u) == 0;
}

// The texts (strings or views) with the separator between each two (an
// empty text still gets its separators, as Python's str.join).
template <std::ranges::input_range Texts>
  requires std::convertible_to<std::ranges::range_reference_t<const Texts&>, std::string_view>
std::string text_join(const Texts& texts, std::string_view separator) {
  std::string out;
  bool first = true;
  for (std::string_view text : texts) {
    if (!first) out += separator;
    out += text;
    first = false;
  }
  return out;
}

// A view of a text held in a fixed row of slots: trivial, so a row of
// unused slots costs nothing to make (a string_view is set to empty).
struct TextSlot {
  const char* data;
  size_t size;
  TextSlot& operator=(std::string_view text) {
    data = text.data();
    size = text.size();
    return *this;
  }
  operator std::string_view() const { return {data, size}; }
};

// a == b, for the short texts that name things (an input's symbol, an
// output's key): compared in place, which for a few bytes costs less than
// the call to memcmp that string_view's == makes. Any text compares right;
// long ones are merely slower than memcmp.
inline bool short_text_equals(std::string_view a, std::string_view b) noexcept {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  // Eight bytes a load (a fixed-size memcpy is one load), the last load
  // overlapping the one before; below eight, two overlapping loads of four
  // or the first, middle and last bytes.
  if (n >= 8) {
    uint64_t x, y;
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&x, p + i, 8);
      std::memcpy(&y, q + i, 8);
      if (x != y) return false;
    }
    std::memcpy(&x, p + n - 8, 8);
    std::memcpy(&y, q + n - 8, 8);
    return x == y;
  }
  if (n >= 4) {
    uint32_t x0, y0, x1, y1;
    std::memcpy(&x0, p, 4);
    std::memcpy(&y0, q, 4);
    std::memcpy(&x1, p + n - 4, 4);
    std::memcpy(&y1, q + n - 4, 4);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  return n == 0 || (p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1]);
}

// A hash of a text, for the maps keyed by names (a procedure's key, a
// kind, a phrase): eight bytes a step, each mixed in by one multiplication,
// the last load overlapping the one before it. For a name of a few words
// it is a fraction of std::hash's cost (a call, and a tail taken byte by
// byte). Its spread suits a table of names; not keys chosen to collide.
inline size_t short_text_hash(std::string_view text) noexcept {
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;  // 2^64 / golden ratio, odd
  const char* p = text.data();
  const size_t n = text.size();
  uint64_t h = (n + 1) * kOdd;
  auto mix = [&h](uint64_t word) {
    h = (h ^ word) * kOdd;
    h ^= h >> 29;
  };
  if (n >= 8) {
    uint64_t word;
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&word, p + i, 8);
      mix(word);
    }
    std::memcpy(&word, p + n - 8, 8);
    mix(word);
  } else if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    mix((uint64_t{first} << 32) | last);
  } else if (n > 0) {
    const auto byte = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
    mix((byte(0) << 16) | (byte(n / 2) << 8) | byte(n - 1));
  }
  return static_cast<size_t>(h);
}

// Every occurrence of `from` (not empty) replaced by `to`, left to right,
// without rescanning what was written.
inline std::string text_replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (size_t hit = text.find(from); hit != std::string_view::npos && !from.empty(); hit = text.find(from, at)) {
    out.append(text.substr(at, hit - at));
    out.append(to);
    at = hit + from.size();
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace qd
