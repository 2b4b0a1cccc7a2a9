// The arbitrary-precision float tower: operators on mpf values, the rounding
// back to plain floats, and the per-thread cells.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/pympf.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// A big float holding x exactly at `prec` bits.
BigFloat big(double x, mpfr_prec_t prec = 64) {
  // A double has 53 significant bits, so the default of 64 stores any finite one without rounding.
  // A precision below 53 could round and would break the exactness promised above.
  BigFloat r(prec);
  mpfr_set_d(r.get(), x, MPFR_RNDN);
  return r;
}
// 1 + k * 2^e at `prec` bits, exactly.
BigFloat one_plus(long k, long e, mpfr_prec_t prec = 200) {
  // The sum is exact only if prec covers every bit from 1 down to the last bit of k * 2^e. For
  // example, 1 + 2^-60 needs 61 bits and 1 + 2^-190 needs 191, both within the default of 200.
  BigFloat r(prec);
  mpfr_set_si_2exp(r.get(), k, e, MPFR_RNDN);
  mpfr_add_ui(r.get(), r.get(), 1, MPFR_RNDN);
  return r;
}
PyValue mpf(double x, mpfr_prec_t prec = 64) { return py_mpf_new(big(x, prec)); }

// The result of a handled binop, which must succeed with a float.
double binop_float(const PyValue& a, const PyValue& b, std::string_view op) {
  // The result has two layers. An empty optional means the tower declines the operands, and a
  // filled one holds either a value or an error for operands it did handle.
  std::optional<PyResult<PyValue>> r = pympf_binop(a, b, op);
  if (!r) {
    ADD_FAILURE() << "not handled: " << op;
    // NaN is unequal to everything, so a comparison in the caller fails as well. The recorded
    // failure is still needed for the one caller that expects NaN.
    return NAN;
  }
  if (!r->ok()) {
    ADD_FAILURE() << py_error_debug(r->error());
    return NAN;
  }
  EXPECT_EQ((*r)->tag(), PyTag::Float) << "an mpf leaked out at 53 bits";
  return (*r)->as_float();
}

void expect_binop_error(const PyValue& a, const PyValue& b, std::string_view op, const PyError& want) {
  std::optional<PyResult<PyValue>> r = pympf_binop(a, b, op);
  // These two checks must be fatal and in this order, since reading through an empty optional, or
  // taking the error of a success, is not valid.
  ASSERT_TRUE(r.has_value()) << op;
  ASSERT_FALSE(r->ok()) << op;
  EXPECT_EQ(r->error(), want) << op << ": " << py_error_debug(r->error());
}

// Declining is an empty optional, not an error. It leaves the caller free to try another path, as
// py_add does for a complex operand.
TEST(MpfTower, DeclinesWithoutAnMpfOrWithAComplex) {
  EXPECT_FALSE(pympf_binop(PyValue::from_int(1), PyValue::from_float(2.0), "+"));
  EXPECT_FALSE(pympf_binop(py_str_new("a"), py_str_new("b"), "+"));
  EXPECT_FALSE(pympf_binop(mpf(1.5), PyValue::from_complex(1, 2), "+"));
  EXPECT_FALSE(pympf_binop(PyValue::from_complex(1, 2), mpf(1.5), "**"));
}

TEST(MpfTower, ResultsComeBackAsFloats) {
  // want is compared exactly, without a tolerance, so each entry also fixes the final rounding to
  // 53 bits.
  struct Case {
    PyValue a, b;
    const char* op;
    double want;
  };
  const PyValue two60 = py_int_from_bigint(mpz_class(1) << 60);
  // 2^60 + 1 needs 61 bits. A plain double would round it to 2^60 and the subtraction in the table
  // would give 0, so a result of 1 shows that the operands keep their extra bits.
  BigFloat two60_plus_1(70);
  mpfr_set_ui_2exp(two60_plus_1.get(), 1, 60, MPFR_RNDN);
  mpfr_add_ui(two60_plus_1.get(), two60_plus_1.get(), 1, MPFR_RNDN);
  // 10^400 is above the largest double, about 1.8 * 10^308. Times 1e-300 it must give 1e100, which
  // fails if the integer is turned into a double first. Times 1.0 the product itself is out of
  // range and becomes infinity.
  mpz_class ten400;
  mpz_ui_pow_ui(ten400.get_mpz_t(), 10, 400);

  // A negative base is allowed when the exponent is whole, even if it is given as the float 2.0.
  // An exponent of 0 gives 1 for any base tried, NaN included. A zero base with a NaN exponent
  // gives 0.0, unlike C's pow, which returns NaN.
  const std::vector<Case> cases = {
      {mpf(1.5), PyValue::from_int(2), "*", 3.0},
      {PyValue::from_int(2), mpf(1.5), "*", 3.0},
      {mpf(1.5), PyValue::from_bool(true), "+", 2.5},
      {mpf(1.5), PyValue::from_float(0.25), "-", 1.25},
      {PyValue::from_int(1), mpf(4.0), "/", 0.25},
      {mpf(3.0), Frac(1, 3), "*", 1.0},
      // The working precision is 117 bits: 2^60 + 1 - 2^60 keeps the 1.
      {py_mpf_new(two60_plus_1), two60, "-", 1.0},
      // A big int far beyond the double range converts exactly enough.
      {mpf(1e-300), py_int_from_bigint(ten400), "*", 1e100},
      {mpf(1.0), py_int_from_bigint(ten400), "*", kInf},
      {mpf(1.0), PyValue::from_float(kInf), "/", 0.0},
      {mpf(-2.0), PyValue::from_int(3), "**", -8.0},
      {mpf(-2.0), PyValue::from_int(-2), "**", 0.25},
      {mpf(-2.0), PyValue::from_float(2.0), "**", 4.0},
      {mpf(2.0), PyValue::from_float(0.5), "**", 1.4142135623730951},
      {PyValue::from_int(4), mpf(0.5), "**", 2.0},
      {mpf(NAN), PyValue::from_int(0), "**", 1.0},
      {mpf(0.0), PyValue::from_int(0), "**", 1.0},
      {mpf(0.0), PyValue::from_float(0.5), "**", 0.0},
      {mpf(0.0), PyValue::from_float(kInf), "**", 0.0},
      {mpf(0.0), PyValue::from_float(NAN), "**", 0.0},
      {mpf(kInf), PyValue::from_float(-0.5), "**", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(binop_float(c.a, c.b, c.op), c.want) << c.op << " -> " << c.want;
  }
  // NaN does not equal itself, so this case cannot be an entry of the table.
  EXPECT_TRUE(std::isnan(binop_float(mpf(NAN), PyValue::from_float(0.5), "**")));
}

TEST(MpfTower, Errors) {
  const PyError zero = py_zero_division();
  // Expected when a negative base meets an exponent that is not whole, or an infinite one. Frac(1,
  // 3) on -8 is refused too, although -2 is a real cube root.
  const PyError negative = py_unsupported("a complex power (mpc) of a negative mpf");
  expect_binop_error(mpf(1.5), py_str_new("a"), "+", py_type_error_new("unsupported operand type(s) for +"));
  expect_binop_error(PyValue::none(), mpf(1.5), "*", py_type_error_new("unsupported operand type(s) for *"));
  expect_binop_error(mpf(1.5), py_list_new({}), "**", py_type_error_new("unsupported operand type(s) for **"));
  // Division by zero covers an int 0, a negative zero and an mpf zero. A zero base raised to a
  // negative exponent, -infinity included, counts as the same error.
  expect_binop_error(mpf(1.5), PyValue::from_int(0), "/", zero);
  expect_binop_error(mpf(1.5), PyValue::from_float(-0.0), "/", zero);
  expect_binop_error(mpf(1.5), mpf(0.0), "/", zero);
  expect_binop_error(mpf(0.0), PyValue::from_int(-1), "**", zero);
  expect_binop_error(mpf(-0.0), PyValue::from_int(-3), "**", zero);
  expect_binop_error(mpf(0.0), PyValue::from_float(-0.5), "**", zero);
  expect_binop_error(mpf(0.0), PyValue::from_float(-kInf), "**", zero);
  expect_binop_error(mpf(-8.0), Frac(1, 3), "**", negative);
  expect_binop_error(mpf(-8.0), PyValue::from_float(0.5), "**", negative);
  expect_binop_error(mpf(-8.0), PyValue::from_float(kInf), "**", negative);
  expect_binop_error(mpf(-kInf), PyValue::from_float(0.5), "**", negative);
  // Whole exponents of 1e9 and more take the real power, which refuses a
  // negative base too.
  expect_binop_error(mpf(-1.0), PyValue::from_float(2e9), "**", negative);
}

TEST(MpfTower, ResultValueAtTheRuntimePrecision) {
  EXPECT_EQ(pympf_precision_cell(), 53u);
  // 1 + 2^-60 has bits far below the 53 kept here, so it rounds to 1.0 and comes back as a plain
  // Float.
  const PyValue v = pympf_result_value(one_plus(1, -60));
  ASSERT_EQ(v.tag(), PyTag::Float);
  EXPECT_EQ(v.as_float(), 1.0);
  // Every thread starts at 53 bits.
  uint64_t other = 0;
  // join makes the new thread's write visible before other is read. The start value of 0 keeps the
  // check from passing if the cell was not read.
  std::thread([&] { other = pympf_precision_cell(); }).join();
  EXPECT_EQ(other, 53u);
}

TEST(MpfTower, ToF64RoundsHalfEvenWithSticky) {
  struct Case {
    const char* what;
    BigFloat x;
    double want;
  };
  BigFloat neg_zero(64);
  // The sign argument makes this -0, yet the expected value is +0: the conversion drops the sign
  // of a zero.
  mpfr_set_zero(neg_zero.get(), -1);
  BigFloat neg(200);
  mpfr_neg(neg.get(), one_plus(3, -54).get(), MPFR_RNDN);
  BigFloat two1024(60);
  // 2^1024 is the first power of two past the double range, so it has to become infinity.
  mpfr_set_ui_2exp(two1024.get(), 1, 1024, MPFR_RNDN);
  BigFloat tiny(60);
  // 3 * 2^-1076 is 0.75 * 2^-1074. It lies between 0 and the smallest subnormal, 2^-1074, and is
  // nearer to the latter, which prints as 5e-324.
  mpfr_set_ui_2exp(tiny.get(), 3, -1076, MPFR_RNDN);
  BigFloat half_min(60);
  // Exactly half of the smallest subnormal, so a tie that goes to the even neighbour, zero.
  mpfr_set_ui_2exp(half_min.get(), 1, -1075, MPFR_RNDN);
  // Just above 2^-1075: rounded to 53 bits it is 2^-1075, and the scaling
  // rounds that tie to zero.
  BigFloat above_half_min = one_plus(1, -60, 100);
  // Multiplying by a power of two changes only the exponent, so the 61 significant bits stay exact
  // within the 100 given.
  mpfr_mul_2si(above_half_min.get(), above_half_min.get(), -1075, MPFR_RNDN);
  BigFloat huge_exp = big(1.0);
  mpfr_mul_2si(huge_exp.get(), huge_exp.get(), 1000000, MPFR_RNDN);
  // Builds 1 + 2^-53 + 2^-190 by adding two numbers of the form 1 + x and taking 1 away again. At
  // 300 bits none of the steps rounds, so the tiny last bit survives.
  BigFloat sticky = one_plus(1, -53, 300);
  mpfr_add(sticky.get(), sticky.get(), one_plus(1, -190, 300).get(), MPFR_RNDN);
  mpfr_sub_ui(sticky.get(), sticky.get(), 1, MPFR_RNDN);
  BigFloat tiny_exp = big(1.0);
  mpfr_mul_2si(tiny_exp.get(), tiny_exp.get(), -1000000, MPFR_RNDN);

  // Filled by push_back so that the BigFloats can be moved in. The elements of an initializer list
  // are const and could only be copied.
  std::vector<Case> cases;
  cases.push_back({"-0", std::move(neg_zero), 0.0});
  // Doubles next to 1 are 2^-52 apart, so 2^-53 is exactly half a step. The tie goes to the even
  // neighbour, which is 1.
  cases.push_back({"1 + 2^-53 (tie, even)", one_plus(1, -53), 1.0});
  // This is 1.5 steps above 1, a tie between an odd neighbour at one step and an even one at two.
  // It goes up to 1 + 2^-51.
  cases.push_back({"1 + 3*2^-53 (tie, odd)", one_plus(3, -53), 1.0 + std::ldexp(1.0, -51)});
  cases.push_back({"1 + 3*2^-54", one_plus(3, -54), 1.0 + std::ldexp(1.0, -52)});
  // The same half step as in the first tie plus a bit at 2^-190. That bit must still be noticed,
  // as it puts the value above the tie and sends it up.
  cases.push_back({"1 + 2^-53 + 2^-190 (sticky)", sticky, 1.0 + std::ldexp(1.0, -52)});
  cases.push_back({"-(1 + 3*2^-54)", std::move(neg), -(1.0 + std::ldexp(1.0, -52))});
  cases.push_back({"2^1024", std::move(two1024), kInf});
  cases.push_back({"3*2^-1076", std::move(tiny), 5e-324});
  cases.push_back({"2^-1075", std::move(half_min), 0.0});
  cases.push_back({"2^-1075 (1 + 2^-60)", std::move(above_half_min), 0.0});
  cases.push_back({"2^1000000", std::move(huge_exp), kInf});
  cases.push_back({"2^-1000000", std::move(tiny_exp), 0.0});
  cases.push_back({"0.1 at 64 bits", big(0.1), 0.1});
  for (const Case& c : cases) {
    const double got = pympf_to_f64(c.x);
    EXPECT_EQ(got, c.want) << c.what;
    // 0.0 and -0.0 compare equal, so the sign needs its own check.
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.what;
  }
  EXPECT_TRUE(std::isnan(pympf_to_f64(big(NAN))));
  EXPECT_EQ(pympf_to_f64(big(-kInf)), -kInf);
}

TEST(MpfTower, RoundKeepsTheTopBitsHalfEven) {
  struct Case {
    long x;
    uint64_t bits;
    long want;
  };
  // Worked in threes: 0b1011 is 101 followed by a lone 1, a tie, and since 101 is odd it goes up
  // to 110, giving 0b1100. 0b1001 is a tie above the even 100 and goes down. 0b10011 leaves 11
  // behind 100, which is more than half, so it goes up to 0b10100. A count of 0 bits leaves the
  // value unchanged.
  for (const Case& c : std::vector<Case>{{0b1011, 3, 0b1100},
                                         {0b1001, 3, 0b1000},
                                         {0b1101, 3, 0b1100},
                                         {0b1111, 3, 0b10000},  // carry out of the top bit
                                         {0b10011, 3, 0b10100}, // above the tie
                                         {-0b1011, 3, -0b1100},
                                         {0b1011, 4, 0b1011},
                                         {0b1011, 0, 0b1011}}) {
    BigFloat x(8);
    mpfr_set_si(x.get(), c.x, MPFR_RNDN);
    const BigFloat r = pympf_round(x, c.bits);
    EXPECT_EQ(mpfr_get_si(r.get(), MPFR_RNDN), c.want) << c.x << " to " << c.bits << " bits";
    // The result's own precision shrinks to the number of bits kept. The 0 case is left out
    // because no rounding takes place there.
    if (c.bits > 0 && c.bits < 8) {
      EXPECT_EQ(mpfr_get_prec(r.get()), static_cast<mpfr_prec_t>(c.bits));
    }
  }
  // Non-numbers and zero pass unchanged.
  EXPECT_TRUE(mpfr_nan_p(pympf_round(big(NAN), 3).get()));
  EXPECT_TRUE(mpfr_inf_p(pympf_round(big(-kInf), 3).get()));
  EXPECT_TRUE(mpfr_zero_p(pympf_round(big(0.0), 3).get()));

  // A carry at the largest exponent gives the infinity of the sign.
  for (long sign : {1L, -1L}) {
    BigFloat top(8);
    // 255 is eight one bits, filling the 8-bit significand, so keeping three bits always carries
    // out of the top.
    mpfr_set_si(top.get(), sign * 255, MPFR_RNDN);
    // mpfr_set_exp returns 0 when the exponent is within range. At the largest one the carry has
    // no higher exponent to go to, so the value overflows.
    ASSERT_EQ(mpfr_set_exp(top.get(), mpfr_get_emax()), 0);
    const BigFloat r = pympf_round(top, 3);
    EXPECT_TRUE(mpfr_inf_p(r.get()));
    EXPECT_EQ(mpfr_sgn(r.get()), sign);
  }
}

TEST(MpfTower, ConversionsAndComparison) {
  std::optional<BigFloat> i = pympf_from_value(PyValue::from_int(INT64_MAX));
  ASSERT_TRUE(i);
  EXPECT_EQ(mpfr_get_prec(i->get()), 64);
  EXPECT_EQ(mpfr_cmp_si(i->get(), 0), 1);
  mpz_class back;
  // Read back through an integer, since a double would round 2^63 - 1 to 2^63 and hide a lost bit.
  mpfr_get_z(back.get_mpz_t(), i->get(), MPFR_RNDN);
  EXPECT_EQ(back, mpz_class("9223372036854775807"));  // exact at 64 bits
  EXPECT_FALSE(pympf_from_value(py_str_new("1")));
  EXPECT_FALSE(pympf_from_value(PyValue::from_complex(1, 0)));
  EXPECT_FALSE(pympf_from_value(PyValue::none()));

  // Parsing at 53 bits and parsing at 300 bits followed by rounding must end in the same double.
  // 1e400 becomes infinity on conversion to a double.
  EXPECT_EQ(pympf_to_f64(pympf_parse_decimal("0.1", 53)), 0.1);
  EXPECT_EQ(pympf_to_f64(pympf_parse_decimal("0.1", 300)), 0.1);
  EXPECT_EQ(pympf_to_f64(pympf_parse_decimal("-2.5e-3", 64)), -0.0025);
  EXPECT_EQ(pympf_to_f64(pympf_parse_decimal("1e400", 64)), kInf);
  EXPECT_EQ(mpfr_get_prec(pympf_parse_decimal("1", 300).get()), 300);

  struct Case {
    PyValue a, b;
    PyOrder want;
  };
  mpz_class ten400;
  mpz_ui_pow_ui(ten400.get_mpz_t(), 10, 400);
  // The double nearest to 1/3 lies slightly below it, so the fraction compares Greater, which
  // needs an exact comparison. NaN is Unordered even against NaN, and so is an operand that is not
  // a number.
  const std::vector<Case> cases = {
      {mpf(1.5), PyValue::from_int(2), PyOrder::Less},
      {mpf(1.5), Frac(3, 2), PyOrder::Equal},
      {Frac(1, 3), mpf(0.3333333333333333), PyOrder::Greater},
      {py_int_from_bigint(ten400), mpf(1e308), PyOrder::Greater},
      {mpf(-kInf), PyValue::from_bool(false), PyOrder::Less},
      {mpf(1.0), PyValue::from_float(NAN), PyOrder::Unordered},
      {mpf(NAN), mpf(NAN), PyOrder::Unordered},
      {mpf(1.0), py_str_new("1"), PyOrder::Unordered},
  };
  for (const Case& c : cases) EXPECT_EQ(pympf_compare(c.a, c.b), c.want);
}

TEST(MpfTower, OperatorsOfTheRuntimeUseTheTower) {
  // From here on the general operators are called in place of pympf_binop, to check that they pass
  // mpf operands on to the tower.
  PyResult<PyValue> product = py_mul(mpf(1.5), PyValue::from_int(2));
  ASSERT_TRUE(product.ok()) << py_error_debug(product.error());
  ASSERT_EQ(product->tag(), PyTag::Float);
  EXPECT_EQ(product->as_float(), 3.0);

  // A complex operand goes to the complex ladder, which reads the mpf as a
  // double.
  PyResult<PyValue> sum = py_add(mpf(1.5), PyValue::from_complex(1, 2));
  ASSERT_TRUE(sum.ok()) << py_error_debug(sum.error());
  ASSERT_EQ(sum->tag(), PyTag::Complex);
  EXPECT_EQ(sum->re(), 2.5);
  EXPECT_EQ(sum->im(), 2.0);

  PyResult<PyValue> power = py_pow(mpf(-2.0), PyValue::from_int(3));
  ASSERT_TRUE(power.ok()) << py_error_debug(power.error());
  EXPECT_EQ(power->as_float(), -8.0);

  // 3 * 2^-54 is three quarters of the step above 1, so the conversion rounds up by one full step
  // to 1 + 2^-52.
  PyResult<double> d = py_to_f64(py_mpf_new(one_plus(3, -54)));
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(*d, 1.0 + std::ldexp(1.0, -52));
}

// Threads that read decimals and take real powers fill MPFR's per-thread
// caches; the leak-checking build shows whether they are freed at thread end.
TEST(MpfTower, ThreadCachesAreFreed) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads are already running.
    // Each thread works at its own precision, from 500 to 800 bits.
    threads.emplace_back([t] {
      const BigFloat x = pympf_parse_decimal("2.5", 500 + 100 * t);
      const PyValue v = py_mpf_new(x);
      std::optional<PyResult<PyValue>> r = pympf_binop(v, PyValue::from_float(0.3), "**");
      // A failed ASSERT leaves only this lambda, so the other threads still run and are joined.
      ASSERT_TRUE(r && r->ok());
      // The tolerance allows for std::pow differing in the last bits. Near 1.3 one step of a
      // double is about 2.2e-16, so 1e-15 is a few steps.
      EXPECT_NEAR((*r)->as_float(), std::pow(2.5, 0.3), 1e-15);
    });
  }
  // Destroying a std::thread that is still joinable ends the program. Joining also makes sure each
  // thread has ended, and with it the life of its caches, before the test returns.
  for (std::thread& th : threads) th.join();
}

}}  // namespace
}  // namespace qd
