// Twelve-significant-digit rounding: the direct and exact routes against the
// text route (format ".12g", then float()) bit for bit over a short sweep of
// number families, and py_round_sig12_text, which takes them for a float,
// against the text it skips. bench/round_sweep_bench.cpp runs the same
// families at ten million values; the model's rounding of its outputs is
// held to its Python in its own tests (round_routes_test).

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/num_round.h"
#include "runtime/py_ops.h"
#include "runtime/pyfmt.h"
#include "runtime/pymath.h"
#include "../support/py_test_values.h"
#include "../support/double_samples.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

constexpr double kMaxDouble = std::numeric_limits<double>::max();
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr double kMinSubnormal = std::numeric_limits<double>::denorm_min();

double read(const std::string& text) {
  std::optional<double> x = num_read_double(text);
  return x ? *x : kNaN;
}

// float(format(v, ".12g")) through the text itself: the reference of every
// route.
PyResult<PyValue> by_text(const PyValue& v) {
  QD_TRY(std::string text, pyfmt_format(v, ".12g"));
  return py_float(py_str_new(std::move(text)));
}

// Every value goes through both routes whenever the direct one answers;
// the first few differences are kept with their bits for the report.
struct Sweep {
  size_t values = 0;
  size_t in_range = 0;  // 1e-11 <= |x| < 1e34, where the direct route works
  size_t direct = 0;
  std::vector<std::string> mismatches;

  void check(double x) {
    ++values;
    if (std::fabs(x) >= 1e-11 && std::fabs(x) < 1e34) ++in_range;
    const std::optional<double> fast = num_round_sig12(x);
    if (!fast) return;
    ++direct;
    const PyResult<PyValue> text = by_text(F(x));
    if (text.ok() && text->is(PyTag::Float) && same_bits(*fast, text->as_float())) return;
    if (mismatches.size() < 10) {
      char line[160];
      std::snprintf(line, sizeof line, "x=%.17g direct=%.17g text=%.17g%s", x, *fast,
                    text.ok() ? text->as_float() : kNaN, text.ok() ? "" : " (an error)");
      mismatches.emplace_back(line);
    }
  }
  // x, and its neighbours one ulp either side.
  void check_around(double x) {
    check(std::nextafter(x, -kInf));
    check(x);
    check(std::nextafter(x, kInf));
  }
  void check_both_signs(double x) {
    check(x);
    check(-x);
  }
  std::string report() const {
    std::string out;
    for (const std::string& m : mismatches) out += m + "\n";
    return out;
  }
};

// --- the operation ---------------------------------------------------------------------

// py_round_sig12_text gives what the text gives, whichever route a value
// takes: a float on the direct route or the exact one, the values it leaves
// to the text (zeros, the infinities, NaN, other numbers), and the error of a
// value format refuses; no step counted either way.
TEST(PyRoundSig12Text, SameValueOrErrorAsTheText) {
  const std::vector<PyValue> cases = {
      F(1.0 / 3.0), F(-2.0 / 3.0), F(6.02214076e23), F(999999999999.6),        // direct
      F(1e-300), F(kMaxDouble), F(-kMinSubnormal), F(123456789012.5),          // exact
      F(0.0), F(-0.0), F(kInf), F(-kInf), F(kNaN),                             // the text
      I(7), I(-123456789012345), B(true), Big(TenPow(20)), Frac(1, 3), S("1.5"),
  };
  for (const PyValue& v : cases) {
    const uint64_t before = steps();
    const PyResult<PyValue> got = py_round_sig12_text(v);
    EXPECT_EQ(steps(), before) << py_repr(v);
    const PyResult<PyValue> want = by_text(v);
    ASSERT_EQ(got.ok(), want.ok()) << py_repr(v);
    if (!want.ok()) {
      EXPECT_EQ(got.error(), want.error()) << py_repr(v);
      continue;
    }
    ASSERT_TRUE(got->is(PyTag::Float)) << py_repr(v);
    const double g = got->as_float(), w = want->as_float();
    EXPECT_TRUE(same_bits(g, w) || (std::isnan(g) && std::isnan(w))) << py_repr(v) << " gave " << g;
  }
}

// --- the direct route alone -----------------------------------------------------------

TEST(NumRoundSig12, KnownValues) {
  struct Case {
    double x, out;
  };
  const std::vector<Case> cases = {
      {1.0 / 3.0, 0.333333333333},
      {-2.0 / 3.0, -0.666666666667},
      {0.1 + 0.2, 0.3},
      {123456789.123456789, 123456789.123},
      {6.02214076e23, 6.02214076e23},
      {1.0000000000001, 1.0},
      // Rounds up into the next decade.
      {999999999999.6, 1e12},
      {9.999999999996e-5, 1e-4},
      // A power of ten itself: n is exactly 10^11 with a residual of zero
      // or above.
      {1e-5, 1e-5},
      {1.0, 1.0},
      {1e22, 1e22},
      // The ends of the exact powers: 10^-22 and 10^22 as scales.
      {1.234567890123456e-11, 1.23456789012e-11},
      {9.876543210987654e33, 9.87654321099e33},
  };
  for (const Case& c : cases) {
    const std::optional<double> r = num_round_sig12(c.x);
    ASSERT_TRUE(r.has_value()) << c.x;
    EXPECT_TRUE(same_bits(*r, c.out)) << c.x << " gave " << *r;
  }
}

TEST(NumRoundSig12, LeavesToTheTextRouteWhatItCannotProve) {
  const std::vector<double> cases = {
      0.0, -0.0, kInf, -kInf, kNaN, kMinSubnormal, kMinNormal, kMaxDouble,
      // Below 10^-11 and at or above 10^34 the scale is not an exact power.
      9.99e-12, 1e-300, 1e34, 1e300,
      // Exact ties at the 12th digit: the even neighbour needs the exact
      // value, which the rounded residual cannot show.
      100000000000.5, 123456789012.5, 1234567890125.0, 2.5e12 + 5.0,
      // Not ties, but scaled by 10^18 .. 10^22 they lie within 2^-54 of
      // one, so the rounded residual is exactly one half. The even neighbour
      // is wrong for the first three (just under a half with n odd, just over
      // with n even) and right by luck for the last.
      1.306430068535e-07, 4.213212428995e-09, 1.274505084325e-11, 1.894274515315e-08,
  };
  for (double x : cases) EXPECT_FALSE(num_round_sig12(x).has_value()) << x;
}

// --- the two routes, bit for bit ------------------------------------------------------

TEST(NumRoundSig12, AgreesWithTheTextRouteOnRandomDoubles) {
  std::mt19937_64 rng(20240611);
  Sweep any_bits, in_range;
  for (int i = 0; i < 60000; ++i) any_bits.check(std::bit_cast<double>(rng()));
  // Binary exponents -40..116 cover the direct route's range and a little
  // beyond either end.
  for (int i = 0; i < 100000; ++i) in_range.check_both_signs(random_double(rng, -40, 116));
  EXPECT_TRUE(any_bits.mismatches.empty()) << any_bits.report();
  EXPECT_TRUE(in_range.mismatches.empty()) << in_range.report();
  // Almost every double in range is decided directly; a route that gave up
  // on everything would pass the comparison and be useless.
  EXPECT_GT(in_range.direct, in_range.in_range * 99 / 100);
}

TEST(NumRoundSig12, AgreesWithTheTextRouteOnShortDecimals) {
  std::mt19937_64 rng(7);
  Sweep sweep;
  for (int i = 0; i < 60000; ++i) sweep.check_both_signs(random_short_decimal(rng, -30, 30));
  EXPECT_TRUE(sweep.mismatches.empty()) << sweep.report();
  EXPECT_GT(sweep.direct, sweep.in_range * 99 / 100);
}

TEST(NumRoundSig12, AgreesWithTheTextRouteOnPowersOfTen) {
  Sweep sweep;
  for (int e = -320; e <= 308; ++e) sweep.check_around(read("1e" + std::to_string(e)));
  EXPECT_TRUE(sweep.mismatches.empty()) << sweep.report();
}

// n + 1/2 at the 12th digit, read to the nearest double (an exact tie when
// it is representable), and one ulp either side: the values whose rounding
// direction hangs on the last bits of the residual.
TEST(NumRoundSig12, AgreesWithTheTextRouteAtHalfwayPoints) {
  std::mt19937_64 rng(99);
  std::uniform_int_distribution<uint64_t> twelve_digits(100000000000, 999999999999);
  Sweep sweep;
  for (int e = -14; e <= 36; ++e) {
    std::vector<uint64_t> ns = {100000000000, 100000000001, 999999999998, 999999999999};
    for (int i = 0; i < 150; ++i) ns.push_back(twelve_digits(rng));
    for (uint64_t n : ns) {
      // n.5 x 10^(e - 11): the digits n, then 5, then exponent e - 12.
      const double x = read(std::to_string(n) + "5e" + std::to_string(e - 12));
      sweep.check_around(x);
      sweep.check_around(-x);
    }
  }
  EXPECT_TRUE(sweep.mismatches.empty()) << sweep.report();
}

TEST(NumRoundSig12, AgreesWithTheTextRouteOnAwkwardValues) {
  std::mt19937_64 rng(3);
  Sweep sweep;
  for (int i = 0; i < 2000; ++i) {
    // Subnormals, at random and at both ends.
    sweep.check(std::bit_cast<double>(rng() & ((uint64_t(1) << 52) - 1)));
  }
  const std::vector<double> awkward = {
      0.0, -0.0, kInf, -kInf, kNaN, kMinSubnormal, kMinNormal, kMaxDouble,
      std::nextafter(kMinNormal, 0.0),
      // Just under and at the decades where the exponent guess turns.
      9.999999999995e-12, 1e-11, 9.9999999999949e-12, 9.99999999999949e33, 9.9999999999995e33,
      99999999999.95, 99999999999.949997, 999999999999.5, 999999999999.49994,
      // 2^k around the decade thresholds, where the binary exponent alone
      // gives the decimal one wrongly.
      std::ldexp(1.0, -37), std::ldexp(1.0, 10), std::ldexp(1.0, 20), std::ldexp(1.0, 93),
      std::ldexp(1.0, 112), 1024.0, 1000.0, 999.9999999999999,
      // Within 2^-54 of a tie once scaled, as above; and within 2^-53, where
      // the rounded residual still shows the side (n even above, n odd below).
      1.306430068535e-07, 4.213212428995e-09, 1.274505084325e-11, 1.894274515315e-08,
      1.044947718585e-07, 1.176670574775e-07, 9.404529467265e-09, 1.383957592355e-11,
      // Familiar results.
      0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 1e23, 8.31446261815324, 6.02214076e23, 96485.33212331001,
      0.6931471805599453, 1.5e-7, 2.5e-6, 0.30000000000000004, 4.35, 0.000123456789012345,
      9007199254740993.0, 9007199254740992.0, 4503599627370495.5,
  };
  for (double x : awkward) sweep.check_around(x);
  EXPECT_TRUE(sweep.mismatches.empty()) << sweep.report();
}

// --- the exact route, for every finite non-zero double ------------------------------

// Every finite non-zero double through the exact route and the text route:
// the families above, the ties and the ends of the range included.
TEST(NumRoundSig12Exact, AgreesWithTheTextRouteEverywhere) {
  std::vector<std::string> mismatches;
  size_t values = 0;
  auto check = [&](double x) {
    if (!std::isfinite(x) || x == 0.0) return;
    ++values;
    const double exact = num_round_sig12_exact(x);
    const PyResult<PyValue> text = by_text(F(x));
    if (text.ok() && text->is(PyTag::Float) && same_bits(exact, text->as_float())) return;
    if (mismatches.size() < 10) {
      char line[160];
      std::snprintf(line, sizeof line, "x=%.17g exact=%.17g text=%.17g", x, exact,
                    text.ok() ? text->as_float() : kNaN);
      mismatches.emplace_back(line);
    }
  };
  std::mt19937_64 rng(1213);
  for (int i = 0; i < 40000; ++i) check(std::bit_cast<double>(rng()));
  for (int i = 0; i < 4000; ++i) check(std::bit_cast<double>(rng() & ((uint64_t(1) << 52) - 1)));
  for (int i = 0; i < 20000; ++i) check(random_short_decimal(rng, -320, 300));
  for (int e = -324; e <= 308; ++e) {
    const double p = read("1e" + std::to_string(e));
    for (double x : {std::nextafter(p, 0.0), p, std::nextafter(p, kInf)}) check(x);
  }
  std::uniform_int_distribution<uint64_t> twelve_digits(100000000000, 999999999999);
  for (int e = -320; e <= 300; e += 7) {
    for (int i = 0; i < 20; ++i) {
      const double x = read(std::to_string(twelve_digits(rng)) + "5e" + std::to_string(e));
      for (double y : {std::nextafter(x, 0.0), x, std::nextafter(x, kInf), -x}) check(y);
    }
  }
  for (double x : {kMinSubnormal, -kMinSubnormal, kMinNormal, kMaxDouble, -kMaxDouble,
                   8.75651076269652e-27, 4.37825538134826e-20, 100000000000.5, 123456789012.5,
                   1.306430068535e-07, 4.213212428995e-09}) {
    check(x);
  }
  EXPECT_GT(values, 60000u);
  EXPECT_TRUE(mismatches.empty()) << [&] {
    std::string out;
    for (const std::string& m : mismatches) out += m + "\n";
    return out;
  }();
}

}}  // namespace
}  // namespace qd
