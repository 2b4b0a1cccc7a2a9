// The power operator, its size bounds, the decimal Fraction of a float, and
// the correctly rounded conversions of big integers and rationals to double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <variant>

#include "runtime/py_ops.h"
#include "runtime/pyfrac.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// Drives py_pow through tables that pair a base and exponent with the expected value or error,
// grouped by the kind of base. Separate tests call the big-integer and fraction power helpers at
// their size limits, read floats as decimal fractions, and check conversions between big numbers
// and doubles. Comparison is strict: run_cases relies on same_value, which demands the same type
// as well as the same number, and doubles must match without tolerance, including the sign of
// zero.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Takes decimal strings so that numbers far beyond a long can be written. Reducing matters because
// the results are compared part by part.
mpq_class Rat(const std::string& n, const std::string& d) {
  mpq_class q{mpz_class(n), mpz_class(d)};
  q.canonicalize();
  return q;
}

// Plain == would reject NaN against NaN and accept 0.0 against -0.0; both answers would be wrong
// for these tables.
bool same_double(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
  return x == y && std::signbit(x) == std::signbit(y);
}

bool same_value(const PyValue& x, const PyValue& y) {
  // Checking the tag first makes Int 1, Bool True and Float 1.0 three different results, so a
  // power of the wrong type fails even when its number is right.
  if (x.tag() != y.tag()) return false;
  switch (x.tag()) {
    case PyTag::Bool:
    case PyTag::Int: return x.as_int() == y.as_int();
    case PyTag::BigInt: return x.bigint() == y.bigint();
    case PyTag::Float: return same_double(x.as_float(), y.as_float());
    case PyTag::Complex: return same_double(x.re(), y.re()) && same_double(x.im(), y.im());
    case PyTag::Fraction: return x.fraction() == y.fraction();
    // Other types never match, not even themselves, so a table can expect only the numeric types
    // listed above.
    default: return false;
  }
}

std::string describe(const PyValue& v) {
  // Big enough for the longest line: a double in %.17g takes at most 24 characters, so a complex
  // needs about 60 with its punctuation.
  char buf[80];
  switch (v.tag()) {
    case PyTag::Int: return "int " + std::to_string(v.as_int());
    case PyTag::BigInt: {
      std::string s = v.bigint().get_str();
      // Powers here can run to over a million digits; the first 40 are enough for a failure
      // message.
      return "bigint " + (s.size() > 40 ? s.substr(0, 40) + "..." : s);
    }
    case PyTag::Float: std::snprintf(buf, sizeof buf, "float %.17g", v.as_float()); return buf;
    case PyTag::Complex:
      std::snprintf(buf, sizeof buf, "complex(%.17g, %.17g)", v.re(), v.im());
      return buf;
    case PyTag::Fraction: return "Fraction " + v.fraction().get_str();
    default: return std::string(py_type_name(v.tag()));
  }
}

using Expected = std::variant<PyValue, PyError>;
const PyError kZeroDiv = py_zero_division();
const PyError kOverflow = py_overflow();
// Expected both when the result would be too large and when an exponent does not fit 64 bits.
const PyError kTooBig = py_unsupported("an integer beyond 64 bits");
const PyError kExactPower = py_unsupported("an exact power beyond 100000");
const PyError kPowType = py_type_error_new("unsupported operand for **");

struct PowCase {
  const char* what;
  PyValue base, exp;
  Expected want;
};

void run_cases(const std::vector<PowCase>& cases) {
  for (const PowCase& c : cases) {
    // The tables share one loop, so the trace is what tells which row failed.
    SCOPED_TRACE(c.what);
    PyResult<PyValue> got = py_pow(c.base, c.exp);
    if (const PyValue* v = std::get_if<PyValue>(&c.want)) {
      // An ASSERT ends run_cases, so a row that fails where a value was due, or succeeds where an
      // error was due, hides the rows after it. A wrong value or wrong error only records a
      // failure and the loop goes on.
      ASSERT_TRUE(got.ok()) << py_error_debug(got.error());
      EXPECT_TRUE(same_value(*got, *v)) << "got " << describe(*got) << ", want " << describe(*v);
    } else {
      ASSERT_FALSE(got.ok()) << "got " << describe(*got);
      EXPECT_EQ(got.error(), std::get<PyError>(c.want)) << py_error_debug(got.error());
    }
  }
}

// The type of the result matters as much as its number: 2 ** 63 must become a BigInt, while (-2)
// ** 63 is exactly kMin and stays an Int. A negative integer exponent gives a float, so 2 ** -2 is
// 0.25 and not a Fraction.
TEST(Pow, IntegerBases) {
  // Bases 0, 1 and -1 accept exponents of any size, since their powers do not grow; for -1 only
  // parity counts. The replace call turns the last digit of 10**30 into 1 to get an odd exponent.
  // Base 2 with the same 10**30 is refused, but with -(10**30) it takes the float route and
  // underflows to 0.0. A BigInt base must fit a double on that route, so 2**1100 to the power -1
  // overflows.
  run_cases({
      {"2 ** 10", I(2), I(10), I(1024)},
      {"2 ** 63 leaves 64 bits", I(2), I(63), Pow2(63)},
      {"(-2) ** 63 just fits", I(-2), I(63), I(kMin)},
      {"3 ** 40 overflows into a big int", I(3), I(40), Big("12157665459056928801")},
      {"(-3) ** 41", I(-3), I(41), Big("-36472996377170786403")},
      {"3 ** 0", I(3), I(0), I(1)},
      {"0 ** 0", I(0), I(0), I(1)},
      {"0 ** 5", I(0), I(5), I(0)},
      {"(-1) ** 7", I(-1), I(7), I(-1)},
      {"True ** 5", B(true), I(5), I(1)},
      {"2 ** True", I(2), B(true), I(2)},
      {"2 ** -2 is a float", I(2), I(-2), F(0.25)},
      {"0 ** -1", I(0), I(-1), kZeroDiv},
      {"2 ** 2**32", I(2), Pow2(32), kTooBig},
      {"3 ** (2**32 - 1) is refused by the estimate", I(3), I(4294967295), kTooBig},
      {"(-1) ** 10**30", I(-1), Big(TenPow(30)), I(1)},
      {"(-1) ** (10**30 + 1)", I(-1), Big(TenPow(30).replace(30, 1, "1")), I(-1)},
      {"1 ** 10**30", I(1), Big(TenPow(30)), I(1)},
      {"0 ** 10**30", I(0), Big(TenPow(30)), I(0)},
      {"2 ** 10**30", I(2), Big(TenPow(30)), kTooBig},
      {"2 ** 2**64 does not fit 64 bits", I(2), Pow2(64), kTooBig},
      {"big ** 2", Pow2(64), I(2), Pow2(128)},
      {"big ** 0", Pow2(64), I(0), I(1)},
      {"(-2**64) ** 3", Big("-18446744073709551616"), I(3),
       py_int_from_bigint(-(mpz_class(1) << 192))},
      {"big ** -1 is a float power", Big(TenPow(30)), I(-1), F(9.999999999999999e-31)},
      {"2 ** -(10**30) underflows", I(2), Big("-" + TenPow(30)), F(0.0)},
      {"huge big ** -1 cannot convert", Pow2(1100), I(-1), kOverflow},
      {"big ** 0.5", Pow2(64), F(0.5), F(4294967296.0)},
      {"str ** 2", py_str_new("a"), I(2), kPowType},
      {"None ** 2", PyValue::none(), I(2), kPowType},
      {"2 ** str", I(2), py_str_new("a"), kPowType},
  });
}

TEST(Pow, SizeEstimateBound) {
  // (k - 1) * e against 4,194,304 bits: 2 ** 4194304 has 4,194,305 bits.
  PyResult<PyValue> at = py_pow(I(2), I(4194304));
  // With k as the bit length of the base, 2 has k = 2 and the estimate is 1 * 4194304, exactly at
  // the bound and still allowed. One more in the exponent is refused.
  ASSERT_TRUE(at.ok());
  ASSERT_TRUE(at->is(PyTag::BigInt));
  EXPECT_EQ(mpz_sizeinbase(at->bigint().get_mpz_t(), 2), 4194305u);
  EXPECT_EQ(py_pow(I(2), I(4194305)).error(), kTooBig);
  // 10 has 4 bits, so the estimate is 3 * 1400000 = 4,200,000, just over the bound.
  EXPECT_EQ(py_pow(I(10), I(1400000)).error(), kTooBig);
  // The estimate undercounts: 10 ** 1300000 is computed with ~4.32 million bits.
  PyResult<PyValue> ten = py_pow(I(10), I(1300000));
  // Here the estimate is 3 * 1300000 = 3,900,000, which passes although the true size is above
  // 4,194,304 bits.
  ASSERT_TRUE(ten.ok());
  EXPECT_EQ(mpz_sizeinbase(ten->bigint().get_mpz_t(), 2), 4318507u);

  // The helper enforces the bound itself, so direct callers get the same refusal as those going
  // through py_pow.
  EXPECT_EQ(py_bigint_pow(mpz_class(2), 4194305).error(), kTooBig);
  EXPECT_EQ(py_bigint_pow(mpz_class(3), UINT64_MAX).error(), kTooBig);
  // -1 has one bit, so the estimate is 0 for any exponent; UINT64_MAX is odd, which leaves -1.
  PyResult<PyValue> one = py_bigint_pow(mpz_class(-1), UINT64_MAX);
  ASSERT_TRUE(one.ok());
  EXPECT_TRUE(same_value(*one, I(-1)));
}

TEST(Pow, Fractions) {
  // A negative exponent swaps numerator and denominator and keeps the sign on top: (-2/3) ** -3 is
  // -27/8. A whole Fraction exponent keeps the power exact, so 2 ** Fraction(-3) is 1/8 where 2 **
  // -3 as integers would be a float. The limit of 100000 holds for both signs. A BigInt exponent
  // on a Fraction moves to floats, while the Fraction 10**30 as exponent is an error.
  run_cases({
      {"(2/3) ** 2", Q("2", "3"), I(2), Q("4", "9")},
      {"(2/3) ** -2", Q("2", "3"), I(-2), Q("9", "4")},
      {"(-2/3) ** -1", Q("-2", "3"), I(-1), Q("-3", "2")},
      {"(-2/3) ** -3", Q("-2", "3"), I(-3), Q("-27", "8")},
      {"(2/3) ** 0", Q("2", "3"), I(0), Q("1", "1")},
      {"(2/3) ** Fraction(2)", Q("2", "3"), Q("2", "1"), Q("4", "9")},
      {"(1/2) ** True", Q("1", "2"), B(true), Q("1", "2")},
      {"Fraction(0) ** -1", Q("0", "1"), I(-1), kZeroDiv},
      {"(1/2) ** 100001", Q("1", "2"), I(100001), kExactPower},
      {"(1/2) ** -100001", Q("1", "2"), I(-100001), kExactPower},
      {"(1/2) ** Fraction(10**30)", Q("1", "2"), Q(TenPow(30), "1"), kTooBig},
      {"(1/2) ** 0.5", Q("1", "2"), F(0.5), F(std::sqrt(0.5))},
      {"(1/4) ** Fraction(1, 2)", Q("1", "4"), Q("1", "2"), F(0.5)},
      {"(1/2) ** big int goes to floats", Q("1", "2"), Pow2(64), F(0.0)},
      {"2 ** Fraction(3) is an int", I(2), Q("3", "1"), I(8)},
      {"2 ** Fraction(-3)", I(2), Q("-3", "1"), Q("1", "8")},
      {"big ** Fraction(-1)", Pow2(64), Q("-1", "1"), Q("1", "18446744073709551616")},
      {"0 ** Fraction(-1)", I(0), Q("-1", "1"), kZeroDiv},
      {"2 ** Fraction(1, 2)", I(2), Q("1", "2"), F(std::sqrt(2.0))},
      {"2.0 ** Fraction(3)", F(2.0), Q("3", "1"), F(8.0)},
      {"(-8/1) ** Fraction(1, 3) is complex", Q("-8", "1"), Q("1", "3"),
       C(1.0000000000000002, 1.7320508075688772)},
      {"str ** Fraction(2)", py_str_new("x"), Q("2", "1"), kPowType},
      {"Fraction ** complex", Q("1", "2"), C(2, 0), C(0.25, 0)},
  });
  // The exact power is reduced already: coprime parts stay coprime.
  PyResult<mpq_class> r = py_fraction_pow(Rat("6", "35"), 3);
  // 6 and 35 share no factor, so neither do 216 and 42875, and the result needs no further
  // reduction.
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, Rat("216", "42875"));
  PyResult<int64_t> e = py_fraction_exponent_to_i64(Rat("-7", "1"));
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(*e, -7);
  // 10**20 is whole but lies above the 64-bit maximum of about 9.22 * 10**18.
  EXPECT_EQ(py_fraction_exponent_to_i64(Rat(TenPow(20), "1")).error(), kTooBig);
  // A huge numerator to a large power would not fit in memory.
  EXPECT_EQ(py_fraction_pow(mpq_class(mpz_class(1) << 100000), 100000).error(), kTooBig);
}

TEST(Pow, Floats) {
  // A negative base with a fractional exponent gives the principal complex root, so the cube root
  // of -8.0 is about 1 + 1.732j and not -2; a whole exponent stays real. Overflow is an error only
  // when finite inputs produce it: 10.0 ** 400 fails, inf ** 2 is simply inf. Zero to a negative
  // finite power is a zero division, but to -inf it is inf.
  run_cases({
      {"(-8.0) ** (1/3) is complex", F(-8.0), F(1.0 / 3.0),
       C(1.0000000000000002, 1.7320508075688772)},
      {"(-8.0) ** 2.0 stays real", F(-8.0), F(2.0), F(64.0)},
      {"10.0 ** 400", F(10.0), I(400), kOverflow},
      {"0.0 ** -1.0", F(0.0), F(-1.0), kZeroDiv},
      {"-0.0 ** -3", F(-0.0), I(-3), kZeroDiv},
      {"0.0 ** -inf is inf", F(0.0), F(-kInf), F(kInf)},
      {"1.0 ** nan", F(1.0), F(kNaN), F(1.0)},
      {"2.0 ** nan", F(2.0), F(kNaN), F(kNaN)},
      {"nan ** 0", F(kNaN), I(0), F(1.0)},
      {"nan ** 1", F(kNaN), I(1), F(kNaN)},
      {"inf ** -1", F(kInf), I(-1), F(0.0)},
      {"inf ** 2 is no overflow", F(kInf), I(2), F(kInf)},
      {"2.0 ** -1075 underflows quietly", F(2.0), I(-1075), F(0.0)},
      {"2 ** 0.5", I(2), F(0.5), F(1.4142135623730951)},
      {"(-inf) ** 0.5 goes through complex", F(-kInf), F(0.5), C(kInf, kInf)},
  });
}

TEST(Pow, Complex) {
  // There is no tolerance, so (1+1j) ** 2 must have a real part of exactly 0. A zero base gives 1
  // for exponent 0 and 0 for 1.5, but a zero division for negative or truly complex exponents.
  // Squaring 1e200 would need 1e400, beyond the double range.
  run_cases({
      {"(1+1j) ** 2 exactly 2j", C(1, 1), I(2), C(0, 2)},
      {"1j ** -1", C(0, 1), I(-1), C(0, -1)},
      {"0j ** -1", C(0, 0), I(-1), kZeroDiv},
      {"0j ** 0", C(0, 0), I(0), C(1, 0)},
      {"0j ** 1.5", C(0, 0), F(1.5), C(0, 0)},
      {"0j ** (1+1j)", C(0, 0), C(1, 1), kZeroDiv},
      {"0j ** -1.5", C(0, 0), F(-1.5), kZeroDiv},
      {"(1e200+0j) ** 2", C(1e200, 0), I(2), kOverflow},
      {"2 ** 0.5j", I(2), C(0, 0.5), C(0.9405421046832438, 0.3396771251026685)},
      {"(2+3j) ** (0.5+0.25j)", C(2, 3), C(0.5, 0.25), C(1.021862099108743, 1.077761761853879)},
      {"complex ** str", C(1, 1), py_str_new("a"), kPowType},
  });
  PyResult<PyComplexPair> q = py_complex_div({1.0, 0.0}, {0.0, 0.0});
  ASSERT_FALSE(q.ok());
  EXPECT_EQ(q.error(), kZeroDiv);
}

TEST(FractionFromFloatDecimal, ReadsTheShortestRepr) {
  struct Case {
    double x;
    std::string num, den;
  };
  // The digits come from the shortest decimal that reads back as the same double, so 0.1 is 1/10
  // and not its binary value. 123.456 is 123456/1000, reduced by 8 to 15432/125. Negative zero
  // loses its sign, as a rational has none. The largest double is 17 digits followed by 292 zeros.
  const std::vector<Case> cases = {
      {0.1, "1", "10"},
      {1e-05, "1", "100000"},
      {123.456, "15432", "125"},
      {2.5, "5", "2"},
      {-0.0, "0", "1"},
      {1e16, "10000000000000000", "1"},
      {-2.5e-07, "-1", "4000000"},
      {5e-324, "5", TenPow(324)},
      {1.7976931348623157e308, "17976931348623157" + std::string(292, '0'), "1"},
  };
  for (const Case& c : cases) {
    std::optional<mpq_class> q = fraction_from_float_decimal(c.x);
    ASSERT_TRUE(q.has_value()) << c.x;
    EXPECT_EQ(*q, Rat(c.num, c.den)) << c.x;
  }
  // Infinities and NaN have no digits to read and give an empty optional.
  EXPECT_FALSE(fraction_from_float_decimal(kInf).has_value());
  EXPECT_FALSE(fraction_from_float_decimal(-kInf).has_value());
  EXPECT_FALSE(fraction_from_float_decimal(kNaN).has_value());
}

// Expected values are CPython's float() of the int and its int / int, which
// round correctly.
TEST(Rounding, BigIntToDouble) {
  struct Case {
    std::string x;
    double want;
  };
  // A double carries 53 bits, so neighbours are 2 apart above 2**53 and 4 apart above 2**54. The
  // negative row is -(2**60 + 128): the spacing there is 256, which makes it a tie that goes to
  // the even neighbour, -(2**60).
  const std::vector<Case> cases = {
      {"9007199254740993", 9007199254740992.0},      // 2**53 + 1: tie, to even
      {"9007199254740995", 9007199254740996.0},      // 2**53 + 3: tie, to even (up)
      {"18014398509481986", 1.8014398509481984e+16}, // 2**54 + 2: tie, down
      {"18014398509481987", 1.8014398509481988e+16}, // just past the tie
      {"1000000000000000000000000000000", 1e+30},
      {"123456789012345678901234567890", 1.2345678901234568e+29},
      {"-1152921504606847104", -1.152921504606847e+18},
      {"18446744073709551615", 1.8446744073709552e+19},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same_double(bigint_to_double(mpz_class(c.x)), c.want)) << c.x;
  }
  const mpz_class two_1024 = mpz_class(1) << 1024;
  // The largest double is 2**1024 - 2**971 and the spacing below 2**1024 is 2**971. Half of that,
  // 2**970, marks where rounding tips over to infinity; one less still gives the largest double.
  const mpz_class half_ulp = mpz_class(1) << 970;
  EXPECT_EQ(bigint_to_double(two_1024 - half_ulp - 1), 1.7976931348623157e308);
  EXPECT_EQ(bigint_to_double(two_1024 - half_ulp), kInf);  // the tie rounds to 2**1024
  EXPECT_EQ(bigint_to_double(-two_1024), -kInf);
  EXPECT_EQ(bigint_to_double(mpz_class(3) << 10000), kInf);
  EXPECT_TRUE(same_double(bigint_to_double(mpz_class(0)), 0.0));

  // A big int beyond the range is Overflow when read as a float.
  PyResult<double> r = py_to_f64(Pow2(1024));
  // The plain conversion above answers infinity for such sizes; py_to_f64 reports an error
  // instead.
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), kOverflow);
}

TEST(Rounding, RatiosIncludingSubnormals) {
  // 2**-1074 is the smallest subnormal, so a ratio over p1074 counts units of the last place.
  // three_p59 / p1134 is 3 * 2**-1075, exactly 1.5 of those units.
  const mpz_class p1074 = mpz_class(1) << 1074;
  const mpz_class p1134 = mpz_class(1) << 1134;
  const mpz_class three_p59 = mpz_class(3) << 59;
  struct Case {
    const char* what;
    mpz_class n, d;
    double want;
  };
  // Both parts may be far outside the double range while the quotient is ordinary: 10**400 / (7 *
  // 10**399) is 10/7. In the subnormal rows a tie goes to the even number of units, so 0.5 falls
  // to 0 while 1.5 and 2.5 both give 2. The denominator may be negative, and the sign survives
  // even when the result is zero.
  const std::vector<Case> cases = {
      {"1/3", 1, 3, 0.3333333333333333},
      {"(10**40+7) / (3*10**20)", mpz_class(TenPow(40)) + 7, mpz_class(3) * mpz_class(TenPow(20)),
       3.333333333333333e+19},
      {"(2**200+1) / 2**147", (mpz_class(1) << 200) + 1, mpz_class(1) << 147, 9007199254740992.0},
      {"10**400 / (7*10**399)", mpz_class(TenPow(400)), mpz_class(7) * mpz_class(TenPow(399)),
       1.4285714285714286},
      {"smallest subnormal", 1, p1074, 5e-324},
      {"half the smallest subnormal ties to zero", 1, p1074 * 2, 0.0},
      {"just above that half", mpz_class(TenPow(20)) + 1, mpz_class(TenPow(20)) * p1074 * 2,
       5e-324},
      // Below 1.5 units of the last place: rounding to 53 bits first would
      // make a tie and then round up to 2 units; one rounding gives 1.
      {"no double rounding below the tie", three_p59 - 1, p1134, 5e-324},
      {"exactly 1.5 units ties to 2", three_p59, p1134, 1e-323},
      {"just above 1.5 units", three_p59 + 1, p1134, 1e-323},
      {"2.5 units ties to 2", 5, p1074 * 2, 1e-323},
      {"negative subnormal", -1, p1074, -5e-324},
      {"negative underflow keeps the sign", 1, -(p1074 * 4), -0.0},
      {"largest double", (mpz_class(1) << 1024) - (mpz_class(1) << 971), 1,
       1.7976931348623157e308},
      {"beyond the range", mpz_class(1) << 1100, 3, kInf},
      {"zero", 0, 5, 0.0},
      {"zero over a negative", 0, -5, -0.0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same_double(bigint_ratio_to_double(c.n, c.d), c.want))
        << c.what << " gave " << bigint_ratio_to_double(c.n, c.d);
  }
  EXPECT_EQ(fraction_to_double(Rat("1", TenPow(400))), 0.0);
  // The sign bit is tested directly because -0.0 == 0.0 would let a lost sign pass.
  EXPECT_TRUE(std::signbit(fraction_to_double(Rat("-1", TenPow(400)))));
  EXPECT_EQ(fraction_to_double(Rat(TenPow(400), "1")), kInf);
  EXPECT_EQ(fraction_to_double(Rat("-" + TenPow(400), "3")), -kInf);
  EXPECT_EQ(fraction_to_double(Rat("7", "1")), 7.0);
}

TEST(Rounding, BigIntFromDouble) {
  // The double nearest to 10**30 is not 10**30 itself. The conversion returns the exact binary
  // value, so going from integer to double and back does not restore the integer.
  EXPECT_EQ(bigint_from_double(1e30), mpz_class("1000000000000000019884624838656"));
  EXPECT_EQ(bigint_from_double(-4.0), mpz_class(-4));
}

}}  // namespace
}  // namespace qd
