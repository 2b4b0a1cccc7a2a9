// The float writers' digits against std::to_chars, the general path they
// stand in for: the shortest round-trip digits, the digits correctly
// rounded to each count the runtime writes (1 to 17), and the scientific
// text of Python's "e", over random bit
// patterns, short decimals, powers of ten and their neighbours, exact
// decimal ties, values beside decimal midpoints, subnormals and the
// extremes. bench/float_text_sweep_bench.cpp runs the same comparison on
// ten million values.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "text/num_text.h"
#include "runtime/py_text.h"
#include "../support/double_samples.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

double from_text(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

double from_bits(uint64_t bits) { return std::bit_cast<double>(bits); }

// Every class of value named above, finite and non-zero, both signs.
std::vector<double> sample_values() {
  std::mt19937_64 rng(20261212);
  std::vector<double> v;
  auto add = [&v](double x) {
    if (std::isfinite(x) && x != 0) {
      v.push_back(x);
      v.push_back(-x);
    }
  };
  // Random bit patterns: every exponent equally likely.
  for (int k = 0; k < 60000; ++k) add(from_bits(rng()));
  // Short decimals, as people type them: up to 9 digits, exponents -30..30.
  std::uniform_int_distribution<int> digit_count(1, 9), exp10(-30, 30);
  for (int k = 0; k < 30000; ++k) {
    const int n = digit_count(rng);
    uint64_t m = rng() % 1000000000u;
    m %= uint64_t(std::pow(10.0, n));
    add(from_text(std::to_string(m + 1) + "e" + std::to_string(exp10(rng))));
  }
  // Powers of ten over the whole range and the doubles beside them.
  for (int e = -323; e <= 308; ++e) {
    const double p = from_text("1e" + std::to_string(e));
    add(p);
    add(std::nextafter(p, 0.0));
    add(std::nextafter(p, kInf));
  }
  // Exact decimal ties: odd multiples of 2^-j end in 5, a tie one digit
  // before their end; integers ending in 5 likewise.
  for (int k = 0; k < 20000; ++k) {
    const int j = int(rng() % 40);
    add(std::ldexp(double(rng() % (uint64_t(1) << 30) | 1), -j));
    add(double((rng() % (uint64_t(1) << 48)) * 10 + 5));
  }
  // The doubles nearest a decimal midpoint of 15 to 17 digits, and their
  // neighbours: where shortest digits and rounding are closest to a tie.
  for (int k = 0; k < 10000; ++k) {
    char text[48];
    const int digits = 15 + int(rng() % 3);
    const uint64_t m = 100000000000000u + rng() % 900000000000000u;
    std::snprintf(text, sizeof text, "%llu%s5e%d", static_cast<unsigned long long>(m),
                  std::string(size_t(digits - 15), '0').c_str(), int(rng() % 600) - 300);
    const double x = from_text(text);
    add(x);
    add(std::nextafter(x, 0.0));
    add(std::nextafter(x, kInf));
  }
  // Subnormals, the smallest normal and the extremes.
  for (int k = 0; k < 10000; ++k) add(from_bits(rng() % (uint64_t(1) << 52)));
  constexpr double kMinNormal = std::numeric_limits<double>::min();
  for (double x : {std::numeric_limits<double>::denorm_min(), kMinNormal,
                   std::nextafter(kMinNormal, 0.0), std::nextafter(kMinNormal, 1.0),
                   std::numeric_limits<double>::max(), 1.0, 0.1, 0.1 + 0.2, 5e-324, 9007199254740993.0}) {
    add(x);
  }
  return v;
}

std::string bits_text(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%016llx",
                static_cast<unsigned long long>(std::bit_cast<uint64_t>(x)));
  return buf;
}

TEST(FloatTextDigits, ShortestDigitsMatchToChars) {
  int mismatches = 0;
  for (const double x : sample_values()) {
    const DecimalDigits ours = num_shortest_digits(x), ref = test::to_chars_digits(x, -1);
    if ((ours.digits != ref.digits || ours.exponent != ref.exponent) && ++mismatches <= 10) {
      ADD_FAILURE() << bits_text(x) << ": " << ours.digits << "e" << ours.exponent << " against "
                    << ref.digits << "e" << ref.exponent;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(FloatTextDigits, RoundedDigitsMatchToCharsForEveryCount) {
  const std::vector<double> values = sample_values();
  for (size_t p = 1; p <= 17; ++p) {
    int mismatches = 0;
    for (const double x : values) {
      const DecimalDigits ours = num_rounded_digits(x, p);
      const DecimalDigits ref = test::to_chars_digits(x, static_cast<int>(p) - 1);
      if ((ours.digits != ref.digits || ours.exponent != ref.exponent) && ++mismatches <= 5) {
        ADD_FAILURE() << bits_text(x) << " to " << p << " digits: " << ours.digits << "e"
                      << ours.exponent << " against " << ref.digits << "e" << ref.exponent;
      }
    }
    EXPECT_EQ(mismatches, 0) << p << " digits";
  }
}

std::string reference_text(double x, std::chars_format format, int places) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, format, places);
  return std::string(buf, r.ptr);
}

// Python's "e" writes to_chars's scientific text, 0 to 16 places (17
// significant digits).
TEST(FloatTextDigits, ScientificTextsMatchToChars) {
  std::vector<double> values = sample_values();
  for (double x : {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.005, 0.015, 0.0095, 9.995, 999.9951,
                   1e22, 1e23, 123456789012345678.0}) {
    values.push_back(x);
  }
  for (int places = 0; places <= 16; ++places) {
    int mismatches = 0;
    for (const double x : values) {
      const std::string ours = num_format_scientific(x, size_t(places));
      const std::string ref = reference_text(x, std::chars_format::scientific, places);
      if (ours != ref && ++mismatches <= 5) {
        ADD_FAILURE() << bits_text(x) << " to " << places << " places: " << ours << " against "
                      << ref;
      }
    }
    EXPECT_EQ(mismatches, 0) << places << " places";
  }
}

// Where rounding the shortest digits is not enough: they end on the
// rounding midpoint (the exact value decides), carry into a new leading
// digit, or belong to a subnormal.
TEST(FloatTextDigits, TiesCarriesAndSubnormals) {
  struct Case {
    double x;
    size_t p;
    const char* digits;
    int exponent;
  };
  const Case cases[] = {
      // 0.125 and 0.375 are exact: ties to even.
      {0.125, 2, "12", -1},
      {0.375, 2, "38", -1},
      // The double nearest 2.675 lies below it, though its shortest digits
      // are the midpoint "2675".
      {2.675, 3, "267", 0},
      // Sixteen shortest digits at fifteen places.
      {1.000000000000001, 15, "1", 0},
      {0.3, 15, "3", -1},
      // Rounding carries into a new leading digit.
      {9.9999999999999, 12, "1", 1},
      {999999.5, 6, "1", 6},
      {5e-324, 3, "494", -324},
      {2.2250738585072014e-308, 15, "22250738585072", -308},
  };
  for (const Case& c : cases) {
    const DecimalDigits d = num_rounded_digits(c.x, c.p);
    EXPECT_EQ(d.digits, c.digits) << c.x << " to " << c.p;
    EXPECT_EQ(d.exponent, c.exponent) << c.x << " to " << c.p;
  }
}

// The texts keep Python's layout around the new digits, signs, zeros and
// non-finite values included.
TEST(FloatTextDigits, TextsAroundTheDigits) {
  struct Case {
    double x;
    const char* repr;
    const char* g12;
  };
  const Case cases[] = {
      {0.0, "0.0", "0"},
      {-0.0, "-0.0", "-0"},
      {kInf, "inf", "inf"},
      {-kInf, "-inf", "-inf"},
      {kNaN, "nan", "nan"},
      {1e16, "1e+16", "1e+16"},
      {1e15, "1000000000000000.0", "1e+15"},
      {0.0001, "0.0001", "0.0001"},
      {0.00001, "1e-05", "1e-05"},
      {0.1 + 0.2, "0.30000000000000004", "0.3"},
      {-1234.5678, "-1234.5678", "-1234.5678"},
      {6.02214076e23, "6.02214076e+23", "6.02214076e+23"},
      {1.5e-7, "1.5e-07", "1.5e-07"},
      {5e-324, "5e-324", "4.94065645841e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308", "1.79769313486e+308"},
      {999999999999.5, "999999999999.5", "1e+12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(num_float_repr(c.x), c.repr) << c.repr;
    EXPECT_EQ(num_format_sig_digits(c.x, 12), c.g12) << c.repr;
  }
}

}}  // namespace
}  // namespace qd
