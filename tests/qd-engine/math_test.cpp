// The math module by name, round() and the complex magnitude.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/pymath.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// GMP computes the power as an exact integer, so expected values built from it never pass through
// a double. That matters for pow10(400), which lies far beyond the largest double, about 1.8e308.
mpz_class pow10(unsigned long e) {
  mpz_class z;
  mpz_ui_pow_ui(z.get_mpz_t(), 10, e);
  return z;
}

// Distance in units in the last place between two finite doubles of one sign.
int64_t ulps_apart(double a, double b) {
  // The bit patterns of doubles of one sign are ordered like the doubles themselves, so neighbours
  // differ by 1 as integers and the difference counts representable steps. Two equal infinities
  // give 0, which lets the tables hold infinite results with a tolerance of 0.
  int64_t ia = 0, ib = 0;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return ia > ib ? ia - ib : ib - ia;
}

// The float result of a call, or a failure naming the error.
double float_of(const PyResult<PyValue>& r) {
  // A fatal ASSERT needs a void function, so the failure is recorded with ADD_FAILURE and a NaN is
  // returned. NaN equals nothing, so a caller's EXPECT_EQ fails too; a caller that expects NaN
  // still fails through the recorded failure.
  if (!r.ok()) {
    ADD_FAILURE() << py_error_debug(r.error());
    return kNaN;
  }
  EXPECT_EQ(r->tag(), PyTag::Float);
  return r->as_float();
}

// Expects an int (or big int when it does not fit) equal to `decimal`.
void expect_int(const PyResult<PyValue>& r, const std::string& decimal) {
  // The ASSERT leaves only this helper, not the calling test, so a loop over cases goes on to its
  // next row.
  ASSERT_TRUE(r.ok()) << py_error_debug(r.error());
  const mpz_class want(decimal);
  // The tag is checked as well as the value: a number that fits a signed long must come back as
  // Int, and only a larger one as BigInt. So 9200000000000000000 has to be an Int, while
  // -9300000000000000000, below the 64-bit minimum, has to be a BigInt.
  if (want.fits_slong_p()) {
    ASSERT_EQ(r->tag(), PyTag::Int) << decimal;
    EXPECT_EQ(r->as_int(), want.get_si());
  } else {
    ASSERT_EQ(r->tag(), PyTag::BigInt) << decimal;
    EXPECT_EQ(r->bigint(), want);
  }
}

void expect_error(const PyResult<PyValue>& r, const PyError& want, const std::string& what) {
  // Returns before r.error() is read when the call unexpectedly succeeded.
  ASSERT_FALSE(r.ok()) << what;
  EXPECT_EQ(r.error(), want) << what << ": " << py_error_debug(r.error());
}

const PyError kDomain = py_value_error("math domain error");
const PyError kNanToInt = py_value_error("cannot convert float NaN to integer");
// Expected both when a finite argument gives too large a float and when an infinity is to become
// an integer, as in floor(inf).
const PyError kOverflow = py_overflow();

// One row for a function with a float result, used by FloatResults and GammaAndLgamma. A tolerance
// of 0 demands the very same double.
struct FloatCase {
  const char* name;
  double x;
  double want;
  int64_t ulps;  // allowed distance from `want`
};

TEST(MathCall, FloatResults) {
  // Several rows sit at an edge. exp(709) is still finite, while exp(710), about 2.2e308, is
  // listed as an overflow below; exp(-1000) underflows to 0.0 without an error. For log1p(1e-10),
  // computing log(1 + x) would keep only six or seven digits of x, so the row tells the two apart.
  const std::vector<FloatCase> cases = {
      {"sqrt", 2.0, 1.4142135623730951, 0},
      {"sqrt", -0.0, -0.0, 0},
      {"log", kInf, kInf, 0},
      {"log", 10.0, 2.302585092994046, 0},
      {"log2", 8.0, 3.0, 0},
      {"log10", 1000.0, 3.0, 0},
      {"log1p", 1e-10, 9.999999999500001e-11, 1},
      {"exp", 709.0, 8.218407461554972e+307, 1},
      {"exp", -1000.0, 0.0, 0},
      {"exp", -kInf, 0.0, 0},
      {"expm1", kInf, kInf, 0},
      {"expm1", 1e-10, 1.00000000005e-10, 1},
      {"sinh", 3.0, 10.017874927409903, 1},
      {"cosh", 1.0, 1.5430806348152437, 1},
      {"tanh", 0.5, 0.46211715726000974, 1},
      {"tan", 1.0, 1.5574077246549023, 1},
      {"atan", 1.0, 0.7853981633974483, 0},
      {"asinh", 1.0, 0.881373587019543, 1},
      {"acosh", 2.0, 1.3169578969248166, 1},
      {"atanh", 0.5, 0.5493061443340548, 1},
      {"erf", 0.5, 0.5204998778130465, 1},
      {"erfc", 0.5, 0.4795001221869535, 1},
      {"fabs", -2.5, 2.5, 0},
      {"radians", 180.0, 3.141592653589793, 0},
      {"degrees", 3.141592653589793, 180.0, 0},
  };
  for (const FloatCase& c : cases) {
    const double got = float_of(pymath_call(c.name, F(c.x)));
    EXPECT_LE(ulps_apart(got, c.want), c.ulps) << c.name << "(" << c.x << ") = " << got;
    // The sign is checked on its own because -0.0 == 0.0: sqrt(-0.0) must keep its minus sign.
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.name << "(" << c.x << ")";
  }
}

// False counts as 0, giving exp(0) = 1, and the fraction 1/4 becomes 0.25, giving log2 = -2. The
// results must be floats even though the arguments are not.
TEST(MathCall, IntegralArgumentsAreConverted) {
  EXPECT_EQ(float_of(pymath_call("sqrt", I(16))), 4.0);
  EXPECT_EQ(float_of(pymath_call("exp", PyValue::from_bool(false))), 1.0);
  EXPECT_EQ(float_of(pymath_call("log2", Frac(1, 4))), -2.0);
}

TEST(MathCall, DomainAndOverflowErrors) {
  struct Case {
    const char* name;
    double x;
    PyError want;
  };
  // Poles such as log(0), log1p(-1) and atanh(1) are domain errors, not infinities. asin and acos
  // also refuse NaN, unlike the functions in NanPassesThroughFloatFunctions. Overflow is reported
  // for either sign of the result, as sinh(-1000) shows.
  const std::vector<Case> cases = {
      {"sqrt", -1.0, kDomain},    {"sqrt", -kInf, kDomain},  {"log", 0.0, kDomain},
      {"log", -0.0, kDomain},     {"log", -kInf, kDomain},   {"log2", -1.0, kDomain},
      {"log10", 0.0, kDomain},    {"log1p", -1.0, kDomain},  {"asin", 1.5, kDomain},
      {"acos", -1.0000001, kDomain}, {"asin", kNaN, kDomain}, {"acos", kNaN, kDomain},
      {"sin", kInf, kDomain},     {"cos", -kInf, kDomain},   {"tan", kInf, kDomain},
      {"acosh", 0.5, kDomain},    {"atanh", 1.0, kDomain},   {"atanh", -1.0, kDomain},
      {"exp", 710.0, kOverflow},  {"expm1", 710.0, kOverflow}, {"sinh", 1000.0, kOverflow},
      {"sinh", -1000.0, kOverflow}, {"cosh", -1000.0, kOverflow},
  };
  for (const Case& c : cases) {
    // The text is only a label: std::to_string prints six decimals, so acos(-1.0000001) shows up
    // as acos(-1.000000).
    expect_error(pymath_call(c.name, F(c.x)), c.want, std::string(c.name) + "(" + std::to_string(c.x) + ")");
  }
}

TEST(MathCall, NanPassesThroughFloatFunctions) {
  // asin and acos are left out because they answer NaN with a domain error, which
  // DomainAndOverflowErrors checks.
  for (const char* name : {"sin", "cos", "tan", "atan", "tanh", "asinh", "erf", "erfc", "sinh",
                           "cosh", "exp", "expm1", "acosh", "atanh", "log", "log2", "log10",
                           "log1p", "sqrt", "gamma", "lgamma", "fabs", "radians", "degrees"}) {
    EXPECT_TRUE(std::isnan(float_of(pymath_call(name, F(kNaN))))) << name;
  }
  // An infinite argument may give an infinite result; only a finite argument that grows too large,
  // such as exp(710), is an overflow error.
  EXPECT_EQ(float_of(pymath_call("exp", F(kInf))), kInf);
}

TEST(MathCall, Predicates) {
  struct Case {
    double x;
    bool nan, inf, finite;
  };
  for (const Case& c : std::vector<Case>{{kNaN, true, false, false},
                                         {-kInf, false, true, false},
                                         {1.5, false, false, true}}) {
    // The first element spells out std::pair so that the type of the list can be deduced; the
    // other braces then convert to that type.
    for (auto [name, want] : {std::pair{"isnan", c.nan}, {"isinf", c.inf}, {"isfinite", c.finite}}) {
      PyResult<PyValue> r = pymath_call(name, F(c.x));
      ASSERT_TRUE(r.ok());
      // The answer must be a real Bool, not an Int holding 0 or 1.
      ASSERT_EQ(r->tag(), PyTag::Bool);
      EXPECT_EQ(r->as_bool(), want) << name << "(" << c.x << ")";
    }
  }
}

TEST(MathCall, FloorCeilTruncOfFloats) {
  struct Case {
    const char* name;
    double x;
    const char* want;
  };
  // The rows cover rounding of negative values, then sizes around the 64-bit limit: 9.2e18 fits
  // and -9.3e18 does not. ceil(-0.5) is plain 0, since an integer has no negative zero. The long
  // number is the exact integer value of the double nearest to 1e300, so every digit must survive.
  const std::vector<Case> cases = {
      {"floor", -2.5, "-3"},
      {"ceil", 2.1, "3"},
      {"trunc", -2.7, "-2"},
      {"floor", -0.5, "-1"},
      {"ceil", -0.5, "0"},
      {"floor", 1e20, "100000000000000000000"},
      {"ceil", -1e19, "-10000000000000000000"},
      {"trunc", -9.3e18, "-9300000000000000000"},
      {"floor", 9.2e18, "9200000000000000000"},
      {"floor", 1e300,
       "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080"
       "4478640437044438328838781769425232353604305756447921847867069828483872009265758037378302337947"
       "88090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196"
       "386865459400540160"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.x) + ")");
    expect_int(pymath_call(c.name, F(c.x)), c.want);
  }
  // NaN and infinity fail with different errors. Integers come back unchanged, even the smallest
  // 64-bit one, and True becomes the Int 1 because expect_int rejects a Bool tag.
  for (const char* name : {"floor", "ceil", "trunc"}) {
    expect_error(pymath_call(name, F(kNaN)), kNanToInt, name);
    expect_error(pymath_call(name, F(kInf)), kOverflow, name);
    expect_error(pymath_call(name, F(-kInf)), kOverflow, name);
    expect_int(pymath_call(name, I(7)), "7");
    expect_int(pymath_call(name, I(INT64_MIN)), "-9223372036854775808");
    expect_int(pymath_call(name, PyValue::from_bool(true)), "1");
  }
}

TEST(MathCall, FloorCeilTruncOfExactNumbers) {
  struct Case {
    const char* name;
    PyValue x;
    std::string want;
  };
  const std::string big = "1" + std::string(30, '0');
  // -7/2 is -3.5, so floor gives -4 while ceil and trunc both give -3. (10^30 + 1)/3 is thirty
  // threes and a remainder of 2/3, so its floor is just the thirty threes.
  const std::vector<Case> cases = {
      {"floor", Frac(-7, 2), "-4"},
      {"ceil", Frac(-7, 2), "-3"},
      {"trunc", Frac(-7, 2), "-3"},
      {"floor", Frac(7, 2), "3"},
      {"ceil", Frac(7, 2), "4"},
      {"trunc", Frac(7, 2), "3"},
      {"ceil", Frac(6, 3), "2"},
      // Exact, where the float conversion would lose the last digits.
      {"floor", py_fraction_new(mpq_class(pow10(30) + 1, 3)), "333333333333333333333333333333"},
      {"floor", Big(big.c_str()), big},
      {"ceil", Big(("-" + big).c_str()), "-" + big},
      // A big int far beyond the double range is its own floor.
      {"trunc", py_int_from_bigint(pow10(400)), pow10(400).get_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " -> " + c.want);
    expect_int(pymath_call(c.name, c.x), c.want);
  }
}

TEST(MathCall, LogarithmsOfHugeIntegers) {
  // Too large for a double, so a logarithm must work from the integer itself. The square root,
  // 10^200, would fit a double, yet sqrt is still expected to overflow because its argument is
  // converted first.
  const PyValue ten400 = py_int_from_bigint(pow10(400));
  const PyValue two2000 = py_int_from_bigint(mpz_class(1) << 2000);
  // The first power of two past the finite doubles, whose largest value lies just below 2^1024.
  const PyValue two1024 = py_int_from_bigint(mpz_class(1) << 1024);
  // 2^1024 - 1 rounds up to 2^1024 as a double: u rounds to 1.0 and is
  // replaced by 0.5 one power higher.
  const PyValue two1024m1 = py_int_from_bigint((mpz_class(1) << 1024) - 1);
  mpz_class three1000;
  mpz_ui_pow_ui(three1000.get_mpz_t(), 3, 1000);

  // The results are small although the arguments are not: ln(10^400) is 400 * 2.302585... =
  // 921.034.... For log10 of 10^400 and log2 of 2^2000 the exact whole number is required.
  EXPECT_LE(ulps_apart(float_of(pymath_call("log", ten400)), 921.0340371976183), 1);
  EXPECT_EQ(float_of(pymath_call("log10", ten400)), 400.0);
  EXPECT_EQ(float_of(pymath_call("log2", two2000)), 2000.0);
  EXPECT_LE(ulps_apart(float_of(pymath_call("log2", py_int_from_bigint(three1000))), 1584.9625007211562), 1);
  EXPECT_LE(ulps_apart(float_of(pymath_call("log", two1024)), 709.782712893384), 1);
  // Taking 1 from 2^1024 changes the logarithm by far less than one ulp, so both share the same
  // expected value.
  EXPECT_LE(ulps_apart(float_of(pymath_call("log", two1024m1)), 709.782712893384), 1);

  // The sign must be looked at before the size: a huge negative integer is a domain error, not an
  // overflow.
  const PyValue minus = py_int_from_bigint(-pow10(400));
  expect_error(pymath_call("log", minus), kDomain, "log(-10**400)");
  expect_error(pymath_call("log10", minus), kDomain, "log10(-10**400)");
  // Other functions convert to a double first, which overflows.
  expect_error(pymath_call("sqrt", ten400), kOverflow, "sqrt(10**400)");
  expect_error(pymath_call("exp", ten400), kOverflow, "exp(10**400)");
  // A big int inside the double range takes the plain road.
  EXPECT_EQ(float_of(pymath_call("log10", py_int_from_bigint(pow10(30)))), 30.0);
}

// gamma(n) is (n-1)!, so gamma(23) = 22! must be exact, while gamma(24) may be 2 ulps off. Near
// zero gamma behaves like 1/x, so 1e-21 gives about 1e21. At -infinity lgamma gives +infinity, but
// gamma is a domain error.
TEST(MathCall, GammaAndLgamma) {
  // The value python3's math module gives; it computes with the same
  // Lanczos formulas, so results agree to the last bit or nearly.
  const std::vector<FloatCase> cases = {
      {"gamma", 1.0, 1.0, 0},
      {"gamma", 2.0, 1.0, 0},
      {"gamma", 5.0, 24.0, 0},
      {"gamma", 23.0, 1124000727777607680000.0, 0},
      {"gamma", 24.0, 2.585201673888497e+22, 2},
      {"gamma", 0.5, 1.7724538509055159, 2},
      {"gamma", 1.5, 0.886226925452758, 2},
      {"gamma", -0.5, -3.544907701811032, 2},
      {"gamma", -1.5, 2.3632718012073544, 2},
      {"gamma", -3.3, 0.4385173921987632, 2},
      {"gamma", 3.7, 4.170651783796603, 2},
      {"gamma", 10.3, 716430.6890623765, 2},
      {"gamma", 25.5, 3.0867705405286966e+24, 2},
      {"gamma", 150.5, 4.661072627097377e+261, 4},
      {"gamma", -150.5, -4.478447658150641e-264, 4},
      {"gamma", 171.5, 9.483367566824801e+307, 4},
      {"gamma", 4.2e-5, 23808.946635397657, 2},
      {"gamma", 1e-21, 1.0000000000000001e+21, 0},
      {"gamma", -200.5, -0.0, 0},
      {"gamma", -201.5, 0.0, 0},
      {"gamma", kInf, kInf, 0},
      {"lgamma", 1.0, 0.0, 0},
      {"lgamma", 2.0, 0.0, 0},
      {"lgamma", 0.5, 0.5723649429247004, 2},
      {"lgamma", -0.5, 1.2655121234846454, 2},  // log(2 sqrt(pi))
      {"lgamma", -2.5, -0.05624371649767457, 4},
      {"lgamma", 3.7, 1.4280723266653883, 2},
      {"lgamma", 100.5, 361.4355404677776, 2},
      {"lgamma", -100.3, -363.7662061826763, 2},
      {"lgamma", 1e-21, 48.35428695287496, 0},
      {"lgamma", 1e300, 6.897755278982137e+302, 2},
      {"lgamma", kInf, kInf, 0},
      {"lgamma", -kInf, kInf, 0},
  };
  for (const FloatCase& c : cases) {
    const double got = float_of(pymath_call(c.name, F(c.x)));
    EXPECT_LE(ulps_apart(got, c.want), c.ulps) << c.name << "(" << c.x << ") = " << got;
    // Needed for results that underflow: gamma changes sign between neighbouring negative
    // intervals, so -200.5 must give -0.0 and -201.5 must give 0.0.
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.name << "(" << c.x << ")";
  }

  struct ErrCase {
    const char* name;
    double x;
    PyError want;
  };
  // Zero and negative whole numbers are poles and give domain errors, even at -300, although
  // gamma(-200.5) quietly underflows. gamma(171.5) still fits a double and 171.7 does not; 5e-324
  // overflows because 1/x does.
  const std::vector<ErrCase> errors = {
      {"gamma", 0.0, kDomain},       {"gamma", -0.0, kDomain},     {"gamma", -1.0, kDomain},
      {"gamma", -300.0, kDomain},    {"gamma", -kInf, kDomain},    {"gamma", 171.7, kOverflow},
      {"gamma", 250.0, kOverflow},   {"gamma", 5e-324, kOverflow}, {"lgamma", 0.0, kDomain},
      {"lgamma", -3.0, kDomain},     {"lgamma", 1e308, kOverflow},
  };
  for (const ErrCase& c : errors) {
    expect_error(pymath_call(c.name, F(c.x)), c.want, std::string(c.name) + "(" + std::to_string(c.x) + ")");
  }
}

// A name that is not provided is reported as unsupported, with "math." put before it. Strings are
// not parsed as numbers, and a complex is refused even when its imaginary part is zero.
TEST(MathCall, RefusedNamesAndArguments) {
  expect_error(pymath_call("hypot", F(1.0)), py_unsupported("math.hypot"), "hypot");
  expect_error(pymath_call("atan2", F(1.0)), py_unsupported("math.atan2"), "atan2");
  expect_error(pymath_call("sqrt", py_str_new("4")), py_type_error_new("a number is required"), "str");
  expect_error(pymath_call("exp", PyValue::from_complex(1, 0)), py_type_error_new("a number is required"),
               "complex");
  expect_error(pymath_call("floor", PyValue::none()), py_type_error_new("a number is required"), "None");
}

// Each id is the function of its name: a table slip would call the wrong
// C function (sqrt under the name "log1p") without any other test noticing.
TEST(MathCall, IdsNameTheirFunctions) {
  // The arguments are chosen to be valid and telling: acosh needs at least 1, so it gets 1.5, and
  // fabs gets -0.5 because a positive value would come back unchanged.
  const struct {
    const char* name;
    PyMathFn id;
    double x;
    double want;
  } cases[] = {
      {"sin", PyMathFn::Sin, 0.5, std::sin(0.5)},       {"cos", PyMathFn::Cos, 0.5, std::cos(0.5)},
      {"tan", PyMathFn::Tan, 0.5, std::tan(0.5)},       {"asin", PyMathFn::Asin, 0.5, std::asin(0.5)},
      {"acos", PyMathFn::Acos, 0.5, std::acos(0.5)},    {"atan", PyMathFn::Atan, 0.5, std::atan(0.5)},
      {"tanh", PyMathFn::Tanh, 0.5, std::tanh(0.5)},    {"asinh", PyMathFn::Asinh, 0.5, std::asinh(0.5)},
      {"erf", PyMathFn::Erf, 0.5, std::erf(0.5)},       {"erfc", PyMathFn::Erfc, 0.5, std::erfc(0.5)},
      {"sinh", PyMathFn::Sinh, 0.5, std::sinh(0.5)},    {"cosh", PyMathFn::Cosh, 0.5, std::cosh(0.5)},
      {"exp", PyMathFn::Exp, 0.5, std::exp(0.5)},       {"expm1", PyMathFn::Expm1, 0.5, std::expm1(0.5)},
      {"acosh", PyMathFn::Acosh, 1.5, std::acosh(1.5)}, {"atanh", PyMathFn::Atanh, 0.5, std::atanh(0.5)},
      {"log", PyMathFn::Log, 0.5, std::log(0.5)},       {"log2", PyMathFn::Log2, 0.5, std::log2(0.5)},
      {"log10", PyMathFn::Log10, 0.5, std::log10(0.5)}, {"log1p", PyMathFn::Log1p, 0.5, std::log1p(0.5)},
      {"sqrt", PyMathFn::Sqrt, 0.5, std::sqrt(0.5)},    {"fabs", PyMathFn::Fabs, -0.5, 0.5},
      {"radians", PyMathFn::Radians, 180.0, 3.141592653589793},
      {"degrees", PyMathFn::Degrees, 3.141592653589793, 180.0},
  };
  for (const auto& c : cases) {
    // The name is first matched to its id, then the call below goes through the id, so a wrong
    // entry in either step shows up.
    ASSERT_EQ(pymath_find(c.name), c.id) << c.name;
    // Within a few ulps: the compiler folds the expected values with exact
    // arithmetic where the C library may be one ulp off.
    EXPECT_DOUBLE_EQ(float_of(pymath_call(c.id, F(c.x))), c.want) << c.name;
  }
  const struct {
    const char* name;
    PyMathFn id;
  } others[] = {{"floor", PyMathFn::Floor}, {"ceil", PyMathFn::Ceil},     {"trunc", PyMathFn::Trunc},
                {"gamma", PyMathFn::Gamma}, {"lgamma", PyMathFn::Lgamma}, {"isnan", PyMathFn::IsNan},
                {"isinf", PyMathFn::IsInf}, {"isfinite", PyMathFn::IsFinite}};
  for (const auto& c : others) EXPECT_EQ(pymath_find(c.name), c.id) << c.name;
  EXPECT_EQ(pymath_find("hypot"), std::nullopt);
  // The lookup is case-sensitive.
  EXPECT_EQ(pymath_find("Sqrt"), std::nullopt);
}

TEST(Round, HalvesGoToEven) {
  struct Case {
    PyValue x;
    std::string want;
  };
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Two rows catch rounding done as
  // floor(x + 0.5): 0.49999999999999994 + 0.5 rounds to 1.0 and would give 1, and
  // 4503599627370497, which is 2^52 + 1, would move to the next even number.
  const std::vector<Case> cases = {
      {F(2.5), "2"},
      {F(3.5), "4"},
      {F(-0.5), "0"},
      {F(0.5), "0"},
      {F(-1.5), "-2"},
      {F(-2.5), "-2"},
      {F(2.675), "3"},
      {F(0.49999999999999994), "0"},
      {F(4503599627370497.0), "4503599627370497"},
      {F(-1e19), "-10000000000000000000"},
      {PyValue::from_bool(true), "1"},
      {I(-17), "-17"},
      {Frac(5, 2), "2"},
      {Frac(7, 2), "4"},
      {Frac(-5, 2), "-2"},
      {Frac(-7, 2), "-4"},
      {Frac(1, 3), "0"},
      {Frac(-2, 3), "-1"},
      {py_int_from_bigint(pow10(30)), pow10(30).get_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    expect_int(py_round(c.x), c.want);
  }
  expect_error(py_round(F(kNaN)), kNanToInt, "round(nan)");
  expect_error(py_round(F(kInf)), kOverflow, "round(inf)");
  expect_error(py_round(py_str_new("1")), py_type_error_new("a number is required"), "round(str)");
}

TEST(Round, FractionHalfEven) {
  struct Case {
    long n, d;
    long want;
  };
  for (const Case& c : std::vector<Case>{{5, 2, 2},   {7, 2, 4},   {-5, 2, -2}, {-3, 2, -2},
                                         {1, 8, 0},   {12, 100, 0}, {51, 100, 1}, {-51, 100, -1},
                                         {-1, 2, 0},  {10, 1, 10}, {0, 1, 0},   {1249, 10, 125}}) {
    mpq_class q(c.n, c.d);
    // GMP does not reduce a fraction built from two integers and expects canonical operands, so
    // 12/100 has to become 3/25 first.
    q.canonicalize();
    EXPECT_EQ(fraction_round_half_even(q), c.want) << c.n << "/" << c.d;
  }
  // Halves of huge numbers are decided exactly.
  const mpz_class big = pow10(40);
  // The first value is 10^40 + 1/2 and falls back to the even 10^40; the second is 10^40 + 3/2 and
  // rises to 10^40 + 2. A double could not hold these halves.
  EXPECT_EQ(fraction_round_half_even(mpq_class(2 * big + 1, 2)), big);
  EXPECT_EQ(fraction_round_half_even(mpq_class(2 * big + 3, 2)), big + 2);
}

double norm(double re, double im) {
  // py_complex_norm takes the absolute parts, the larger of them and a NaN flag. std::fmax skips a
  // NaN, so for (NaN, -inf) the larger part is still infinity, and for (NaN, 1) only the flag
  // tells that a NaN was there.
  const double a = std::fabs(re), b = std::fabs(im);
  return py_complex_norm(a, b, std::fmax(a, b), std::isnan(re) || std::isnan(im));
}

TEST(ComplexNorm, ExactScalingAvoidsOverflowAndUnderflow) {
  struct Case {
    double re, im, want;
  };
  // Squaring 1e308 would overflow and squaring 1e-300 would give 0, so a plain sqrt(a*a + b*b)
  // fails these rows. With both parts 5e-324, the result is 1.41 times the smallest subnormal and
  // rounds back to it. In the last row the 1.0 adds about 1e-16, below the spacing of doubles
  // there.
  const std::vector<Case> cases = {
      {3.0, 4.0, 5.0},
      {-3.0, 4.0, 5.0},
      {0.0, 0.0, 0.0},
      {0.0, -2.5, 2.5},
      {1.0, 1.0, 1.4142135623730951},
      {1e308, 1e308, 1.4142135623730951e308},
      {1e-300, 2.5e-300, 2.692582403567252e-300},
      {3e-320, 4e-320, 5e-320},       // subnormal parts
      {5e-324, 5e-324, 5e-324},
      {5e15 + 1, 1.0, 5e15 + 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(norm(c.re, c.im), c.want) << c.re << ", " << c.im;
  }
  // An infinite part wins over a NaN in either position; a NaN beside a finite part gives NaN.
  EXPECT_EQ(norm(kInf, kNaN), kInf);
  EXPECT_EQ(norm(kNaN, -kInf), kInf);
  EXPECT_TRUE(std::isnan(norm(kNaN, 1.0)));
  // Here the magnitude itself, about 2.4e308, is out of range, and the result is infinity.
  EXPECT_EQ(norm(1.7e308, 1.7e308), kInf);
}

TEST(ComplexNorm, PythagoreanTriplesAreExact) {
  for (int m = 2; m < 40; ++m) {
    for (int n = 1; n < m; ++n) {
      // Euclid's formula gives whole-number right triangles: m = 2, n = 1 yields 3, 4, 5. The
      // largest c is 39*39 + 38*38 = 2965, so all three values are exact doubles.
      const double a = m * m - n * n, b = 2.0 * m * n, c = m * m + n * n;
      // Scaling by a power of two is exact, so the magnitude must be too.
      for (int e : {0, -1000, 1000}) {
        // At 2^1000 the squares would overflow and at 2^-1000 they would underflow, while the
        // scaled sides themselves stay normal doubles, so ldexp loses nothing.
        ASSERT_EQ(norm(std::ldexp(a, e), std::ldexp(b, e)), std::ldexp(c, e)) << m << "," << n << "," << e;
      }
    }
  }
}

}}  // namespace
}  // namespace qd
