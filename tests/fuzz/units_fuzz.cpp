// Fuzz target for the unit reader. Input that is not valid UTF-8 is skipped
// (callers hand over texts, which are valid UTF-8). Any other input either
// reads into a Unit whose exponents are all reduced fractions with positive
// denominators, whose offset belongs to the Celsius temperature alone, and
// which reads the same inside brackets; or it fails with one of the reader's
// messages.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "pack/units.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "units_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

bool reduced(const qd::Exponent& e) {
  if (e.den <= 0) return false;
  if (e.num == 0) return e.den == 1;
  // Magnitudes in unsigned arithmetic: the numerator may be INT64_MIN.
  const uint64_t n = e.num < 0 ? 0 - static_cast<uint64_t>(e.num) : static_cast<uint64_t>(e.num);
  return std::gcd(n, static_cast<uint64_t>(e.den)) == 1;
}

void check_exponents(const qd::Dimension& d, std::string_view text) {
  for (const qd::Exponent& e : d.exp) {
    if (!reduced(e)) fail("exponent not reduced", text);
  }
}

bool known_message(const std::string& message, std::string_view text) {
  if (message == "empty or oversized unit" || message == "unbalanced parenthesis" ||
      message == "an offset unit cannot be combined with another unit" ||
      message == "an offset unit cannot be raised to a power") {
    return true;
  }
  if (message == "not a unit: " + std::string(text)) return true;
  constexpr std::string_view kUnknown = "unknown unit: ";
  return message.size() > kUnknown.size() && message.starts_with(kUnknown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!valid_utf8(text)) return 0;

  if (const std::optional<qd::Exponent> e = qd::units_parse_exponent(text)) {
    if (!reduced(*e)) fail("parsed exponent not reduced", text);
  }

  const qd::UnitResult u = qd::units_parse_unit(text);
  if (!u.ok()) {
    if (!known_message(u.error(), text)) fail("unexpected message", u.error());
    return 0;
  }
  check_exponents(u->dim, text);
  if (u->scale < 0) fail("negative scale", text);
  if (u->offset != 0.0) {
    qd::Dimension temperature;
    temperature[qd::BaseDim::Temperature] = qd::Exponent{1, 1};
    if (u->offset != 273.15 || u->scale != 1.0 || u->dim != temperature) {
      fail("offset on a unit other than degC", text);
    }
  }

  // A unit in brackets is the same unit, unless the brackets make it too long.
  const std::string bracketed = "(" + std::string(text) + ")";
  const qd::UnitResult again = qd::units_parse_unit(bracketed);
  if (!again.ok()) {
    if (again.error() != "empty or oversized unit") fail("bracketed unit refused", again.error());
    return 0;
  }
  const bool both_nan = std::isnan(again->scale) && std::isnan(u->scale);
  const bool same_scale = again->scale == u->scale || both_nan;
  if (again->dim != u->dim || !same_scale || again->offset != u->offset) {
    fail("bracketed unit differs", text);
  }
  return 0;
}
