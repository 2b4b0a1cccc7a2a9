// double_samples.h: the doubles that the float-text and rounding sweeps
// draw (in a test's short form and a benchmark's long one alike), and
// std::to_chars's digits of a double, the reference both are held to.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "text/num_text.h"

namespace qd::test {

// A double of random bits with its binary exponent in [lo, hi].
inline double random_double(std::mt19937_64& rng, int lo, int hi) {
  const uint64_t mantissa = rng() & ((uint64_t(1) << 52) - 1);
  const int exponent = std::uniform_int_distribution<int>(lo, hi)(rng);
  return std::bit_cast<double>((uint64_t(exponent + 1023) << 52) | mantissa);
}

// A decimal of 1 to 17 random digits with an exponent in [lo, hi], read to
// the nearest double: the numbers people type and procedures produce.
inline double random_short_decimal(std::mt19937_64& rng, int lo, int hi) {
  const int digits = std::uniform_int_distribution<int>(1, 17)(rng);
  std::string text;
  for (int i = 0; i < digits; ++i) text += char('0' + rng() % 10);
  text += "e" + std::to_string(std::uniform_int_distribution<int>(lo, hi)(rng));
  const std::optional<double> x = num_read_double(text);
  return x ? *x : NAN;
}

// Digits and exponent of to_chars's scientific text of |x|, trailing zeros
// dropped: with a precision, the correctly rounded digits; without, the
// shortest.
inline DecimalDigits to_chars_digits(double x, int precision) {
  char buf[64];
  const double ax = std::fabs(x);
  const auto r = precision < 0
                     ? std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific)
                     : std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific,
                                     precision);
  DecimalDigits d;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits.push_back(*p);
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  ++p;
  if (*p == '+') ++p;
  std::from_chars(p, r.ptr, d.exponent);
  return d;
}

}  // namespace qd::test
