// The runtime's fast paths against its general paths: PyCalc on two floats
// and on two ints, a float squared by the int 2, a list indexed by an int, the shared
// one-character strs of an ASCII text and the slices of one, and steps
// counted in bulk. Each must give what the general path gives: the same
// double to the bit, the same error, the same steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/py_calc.h"
#include "runtime/py_dict_text.h"
#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_steps.h"
#include "runtime/py_str_chars.h"
#include "runtime/py_text.h"
#include "runtime/pyfmt.h"
#include "runtime/pyfrac.h"
#include "runtime/pymath.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

std::string text(const PyResult<PyValue>& r) {
  return r.ok() ? py_repr(*r) : py_error_debug(r.error());
}

// Random doubles of every kind: random bit patterns (NaNs, infinities,
// subnormals among them), ordinary magnitudes, and the edges.
std::vector<double> sample_doubles(size_t random_count) {
  std::vector<double> xs = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 0.1, 1e-310, -1e-310,
                            5e-324, 1e308, -1e308, 1.7976931348623157e308, 1.3407807929942596e154,
                            1.3407807929942597e154, 1e-162, 1e-170, kInf, -kInf, kNaN, -kNaN};
  std::mt19937_64 rng(20261213);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (size_t i = 0; i < random_count; ++i) {
    xs.push_back(std::bit_cast<double>(rng()));
    xs.push_back(std::ldexp(mantissa(rng), exponent(rng)) * ((rng() & 1) ? -1.0 : 1.0));
  }
  return xs;
}

// a + b, a - b, a * b, a / b and a += b through PyCalc against the
// runtime's operations: the same value or error and the same steps.
void expect_calc_is_the_operation(const PyValue& a, const PyValue& b) {
  SCOPED_TRACE(py_repr(a) + " and " + py_repr(b));
  EXPECT_EQ(run([&] { return (PyCalc(a) + b).result(); }), run([&] { return py_add(a, b); }));
  EXPECT_EQ(run([&] { return (PyCalc(a) - b).result(); }), run([&] { return py_sub(a, b); }));
  EXPECT_EQ(run([&] { return (PyCalc(a) * b).result(); }), run([&] { return py_mul(a, b); }));
  EXPECT_EQ(run([&] { return (PyCalc(a) / b).result(); }), run([&] { return py_truediv(a, b); }));
  EXPECT_EQ(run([&] {
              PyCalc s = a;
              s += b;
              return std::move(s).result();
            }),
            run([&] { return py_iadd(a, b); }));
}

// A float literal on either side (x * 2.0, 1e-18 * s) against the runtime's
// operations with the literal as a float value.
void expect_literal_is_the_operation(const PyValue& v, double literal) {
  SCOPED_TRACE(py_repr(v) + " and the literal " + num_float_repr(literal));
  const PyValue f = F(literal);
  EXPECT_EQ(run([&] { return (PyCalc(v) + literal).result(); }), run([&] { return py_add(v, f); }));
  EXPECT_EQ(run([&] { return (literal + PyCalc(v)).result(); }), run([&] { return py_add(f, v); }));
  EXPECT_EQ(run([&] { return (PyCalc(v) - literal).result(); }), run([&] { return py_sub(v, f); }));
  EXPECT_EQ(run([&] { return (literal - PyCalc(v)).result(); }), run([&] { return py_sub(f, v); }));
  EXPECT_EQ(run([&] { return (PyCalc(v) * literal).result(); }), run([&] { return py_mul(v, f); }));
  EXPECT_EQ(run([&] { return (literal * PyCalc(v)).result(); }), run([&] { return py_mul(f, v); }));
  EXPECT_EQ(run([&] { return (PyCalc(v) / literal).result(); }), run([&] { return py_truediv(v, f); }));
  EXPECT_EQ(run([&] { return (literal / PyCalc(v)).result(); }), run([&] { return py_truediv(f, v); }));
}

TEST(FastPaths, AFloatLiteralIsTheFloatItWrites) {
  const std::vector<double> xs = sample_doubles(100);
  std::vector<PyValue> values;
  for (double x : xs) values.push_back(F(x));
  for (int64_t n : {int64_t(0), int64_t(3), int64_t(-7), (int64_t(1) << 53) + 1, INT64_MIN}) {
    values.push_back(I(n));
  }
  values.push_back(B(true));
  values.push_back(B(false));
  values.push_back(py_int_from_bigint(mpz_class(1) << 70));
  values.push_back(S("text"));
  std::mt19937_64 rng(11);
  for (const PyValue& v : values) {
    for (double literal : {0.0, -0.0, 2.0, 1e-18, xs[rng() % xs.size()]}) {
      expect_literal_is_the_operation(v, literal);
    }
  }
  // An int literal for the exponent: the power of the general operator,
  // whatever the base and the exponent.
  for (const PyValue& v : values) {
    for (int e : {2, 3, -1, 0}) {
      SCOPED_TRACE(py_repr(v) + " ** " + std::to_string(e));
      EXPECT_EQ(run([&] { return pow(PyCalc(v), e).result(); }), run([&] { return py_pow(v, I(e)); }));
    }
  }
  // An operand that carries an error passes it on and computes nothing.
  const PyCalc failed = PyCalc(1.0) / 0.0;
  const uint64_t before = py_step_counter_cell();
  EXPECT_EQ(text((failed * 2.0).result()), py_error_debug(py_zero_division()));
  EXPECT_EQ(text((2.0 - failed).result()), py_error_debug(py_zero_division()));
  EXPECT_EQ(py_step_counter_cell(), before);
}

// An int literal on either side (i + 3, 3 * i, n - 1, i += 3) against the
// runtime's operations with the literal as an int value: ints at the edges
// of 64 bits (the sum past them goes to a big int), bools, big ints,
// floats of every kind, a str, and an operand that carries an error.
void expect_int_literal_is_the_operation(const PyValue& v, int literal) {
  SCOPED_TRACE(py_repr(v) + " and the literal " + std::to_string(literal));
  const PyValue n = I(literal);
  EXPECT_EQ(run([&] { return (PyCalc(v) + literal).result(); }), run([&] { return py_add(v, n); }));
  EXPECT_EQ(run([&] { return (literal + PyCalc(v)).result(); }), run([&] { return py_add(n, v); }));
  EXPECT_EQ(run([&] { return (PyCalc(v) - literal).result(); }), run([&] { return py_sub(v, n); }));
  EXPECT_EQ(run([&] { return (literal - PyCalc(v)).result(); }), run([&] { return py_sub(n, v); }));
  EXPECT_EQ(run([&] { return (PyCalc(v) * literal).result(); }), run([&] { return py_mul(v, n); }));
  EXPECT_EQ(run([&] { return (literal * PyCalc(v)).result(); }), run([&] { return py_mul(n, v); }));
  EXPECT_EQ(run([&] { return (PyCalc(v) / literal).result(); }), run([&] { return py_truediv(v, n); }));
  EXPECT_EQ(run([&] { return (literal / PyCalc(v)).result(); }), run([&] { return py_truediv(n, v); }));
  EXPECT_EQ(run([&] {
              PyCalc s = v;
              s += literal;
              return std::move(s).result();
            }),
            run([&] { return py_iadd(v, n); }));
}

TEST(FastPaths, AnIntLiteralIsTheIntItWrites) {
  std::vector<PyValue> values;
  for (double x : sample_doubles(60)) values.push_back(F(x));
  for (int64_t n : {int64_t(0), int64_t(1), int64_t(-1), int64_t(3), int64_t(-7), int64_t(1) << 53,
                    (int64_t(1) << 53) + 1, INT64_MAX, INT64_MAX - 2, INT64_MIN, INT64_MIN + 2}) {
    values.push_back(I(n));
  }
  values.push_back(B(true));
  values.push_back(B(false));
  values.push_back(py_int_from_bigint(mpz_class(1) << 70));
  values.push_back(S("text"));
  values.push_back(PyValue::none());
  for (const PyValue& v : values) {
    for (int literal : {0, 1, -1, 3, 400, INT32_MAX, INT32_MIN}) expect_int_literal_is_the_operation(v, literal);
  }
  // An operand that carries an error passes it on and computes nothing.
  const PyCalc failed = PyCalc(1.0) / 0.0;
  const uint64_t before = py_step_counter_cell();
  EXPECT_EQ(text((failed + 3).result()), py_error_debug(py_zero_division()));
  EXPECT_EQ(text((3 * failed).result()), py_error_debug(py_zero_division()));
  PyCalc sum = failed;
  sum += 1;
  EXPECT_EQ(text(sum.result()), py_error_debug(py_zero_division()));
  EXPECT_EQ(py_step_counter_cell(), before);
}

TEST(FastPaths, PyCalcOnTwoFloatsIsTheCountedOperation) {
  const std::vector<double> xs = sample_doubles(400);
  std::mt19937_64 rng(7);
  for (size_t i = 0; i < xs.size(); ++i) {
    const PyValue a = F(xs[i]), b = F(xs[rng() % xs.size()]);
    expect_calc_is_the_operation(a, b);
    SCOPED_TRACE(py_repr(a) + " and " + py_repr(b));
    EXPECT_EQ(run([&] { return (-PyCalc(a)).result(); }), run([&] { return py_neg(a); }));
    EXPECT_EQ(run([&] { return pow(PyCalc(a), b).result(); }), run([&] { return py_pow(a, b); }));
  }
  // A float and an int (0, large, beyond 2^53, the extremes) on either side.
  const std::vector<int64_t> ints = {0, 1, -3, 400, int64_t(1) << 53, (int64_t(1) << 53) + 1,
                                     INT64_MAX, INT64_MIN};
  for (size_t i = 0; i < 200; ++i) {
    const PyValue f = F(xs[rng() % xs.size()]), n = I(ints[rng() % ints.size()]);
    for (const auto& [a, b] : {std::pair(f, n), std::pair(n, f)}) {
      expect_calc_is_the_operation(a, b);
      SCOPED_TRACE(py_repr(a) + " and " + py_repr(b));
      EXPECT_EQ(run([&] { return pow(PyCalc(a), b).result(); }), run([&] { return py_pow(a, b); }));
    }
  }
  // Two ints keep the general path's int arithmetic.
  EXPECT_EQ(run([] { return (PyCalc(7) / 2).result(); }), run([] { return py_truediv(I(7), I(2)); }));
  EXPECT_EQ(run([] { return (PyCalc(7) * 2).result(); }), run([] { return py_mul(I(7), I(2)); }));
  // Zero divisors of both signs take the general path's ZeroDivision.
  EXPECT_EQ(run([] { return (PyCalc(1.0) / -0.0).result(); }),
            run([] { return py_truediv(F(1.0), F(-0.0)); }));
}

// Two ints: the int where the sum, difference or product fits in 64 bits,
// and the true division, against the runtime's operations; past 64 bits, a
// zero divisor, a bool and a big int the general path answers.
TEST(FastPaths, PyCalcOnTwoIntsIsTheCountedOperation) {
  std::vector<PyValue> values;
  for (int64_t n : {int64_t(0), int64_t(1), int64_t(-1), int64_t(7), int64_t(-3), int64_t(14),
                    int64_t(1) << 32, (int64_t(1) << 53) + 1, -(int64_t(1) << 62), INT64_MAX,
                    INT64_MIN, INT64_MIN + 1}) {
    values.push_back(I(n));
  }
  values.push_back(B(true));
  values.push_back(py_int_from_bigint(mpz_class(1) << 70));
  for (const PyValue& a : values) {
    for (const PyValue& b : values) expect_calc_is_the_operation(a, b);
  }
}

// int() of a float: the truncated int where it fits 64 bits, else the
// general conversion (a big int, or the error of a NaN or an infinity).
TEST(FastPaths, IntOfAFloatIsTheGeneralConversion) {
  std::vector<double> xs = sample_doubles(400);
  for (double x : {9.2e18, -9.2e18, 9.19e18, -9.19e18, 0.999999, -0.999999, 2.5, -2.5}) xs.push_back(x);
  for (double x : xs) {
    SCOPED_TRACE(num_float_repr(x));
    EXPECT_EQ(run([&] { return int_of(PyCalc(F(x))).result(); }), run([&] { return py_int(F(x)); }));
  }
}

// log, log10, sqrt, exp and ceil of PyCalc against the math module's functions: every
// kind of double (the domain's edges, NaN and the infinities among them),
// an int, a big int and a text.
TEST(FastPaths, MathFunctionsOfAFloatAreTheModulesFunctions) {
  const PyValue big = py_int_from_bigint(mpz_class("1" + std::string(400, '0')));
  std::vector<PyValue> args = {I(0), I(8), I(-8), big, S("x"), B(true)};
  for (double x : sample_doubles(400)) args.push_back(F(x));
  // exp's overflow and underflow, ceil's edge of 64 bits.
  for (double x : {709.78, 709.79, -745.2, -745.1, 9.2e18, -9.2e18, 9.19e18, -9.19e18, 0.5, -0.5})
    args.push_back(F(x));
  for (const PyValue& arg : args) {
    SCOPED_TRACE(py_repr(arg));
    for (PyMathFn fn : {PyMathFn::Log, PyMathFn::Log10, PyMathFn::Sqrt, PyMathFn::Exp, PyMathFn::Ceil}) {
      EXPECT_EQ(run([&] { return math_call(fn, PyCalc(arg)).result(); }),
                run([&] { return pymath_call(fn, arg); }));
    }
  }
}

// abs() of a float and len() of a list against the general builtins; other
// operands take the general path.
// isfinite, isnan and isinf of a float, and float() of one, are those of
// its double, with no step, as the general conversion gives them; an int,
// a bool, a Fraction or a str takes the general path (a str is refused).
TEST(FastPaths, ClassifyingAFloatAndItsFloatAreItsDoubles) {
  std::vector<PyValue> args = {I(0), I(-8), B(true), Frac(1, 3), Big(TenPow(400)), S("x")};
  for (double x : sample_doubles(200)) args.push_back(F(x));
  for (const PyValue& arg : args) {
    SCOPED_TRACE(py_repr(arg));
    const PyResult<double> d = py_to_f64(arg);
    for (const auto& [fn, test] : {std::pair<PyMathFn, bool (*)(double)>(PyMathFn::IsFinite, [](double v) { return bool(std::isfinite(v)); }),
                                   {PyMathFn::IsNan, [](double v) { return bool(std::isnan(v)); }},
                                   {PyMathFn::IsInf, [](double v) { return bool(std::isinf(v)); }}}) {
      const Outcome got = run([&] { return pymath_call(fn, arg); });
      if (d.ok()) {
        EXPECT_EQ(got, run([&]() -> PyResult<PyValue> { return B(test(*d)); }));
      } else {
        EXPECT_EQ(got.text, py_error_debug(d.error()));
      }
    }
    if (arg.is(PyTag::Float)) {
      EXPECT_EQ(run([&] { return py_float(arg); }), run([&]() -> PyResult<PyValue> { return F(*d); }));
    }
  }
}

TEST(FastPaths, AbsOfAFloatAndLenOfAListAreTheBuiltins) {
  for (double x : sample_doubles(200)) {
    SCOPED_TRACE(num_float_repr(x));
    EXPECT_EQ(run([&] { return abs(PyCalc(F(x))).result(); }), run([&] { return py_abs(F(x)); }));
  }
  for (const PyValue& v : {L({}), L({F(1.0), S("x"), L({})}), S("a\u00e9"), T({F(1.0)}), I(-3), B(true),
                           F(2.0)}) {
    SCOPED_TRACE(py_repr(v));
    EXPECT_EQ(run([&] { return len(PyCalc(v)).result(); }), run([&] { return py_len(v); }));
    EXPECT_EQ(run([&] { return abs(PyCalc(v)).result(); }), run([&] { return py_abs(v); }));
  }
}

// f's outcome with `left` steps left in the budget, and whether the budget
// ended.
template <class Fn>
std::pair<Outcome, bool> run_within(uint64_t left, Fn f) {
  py_step_budget_cell() = py_step_counter_cell() + left;
  const Outcome o = run(f);
  const bool exhausted = py_step_exhausted_cell();
  py_step_budget_cell() = UINT64_MAX;
  py_step_exhausted_cell() = false;
  return std::pair(o, exhausted);
}

// At the budget's last step the float path hands over to the general
// operation: the same "work limit", the exhausted flag, the same counter.
TEST(FastPaths, PyCalcStopsAtTheBudgetAsTheOperationDoes) {
  using Op = PyCalc (*)(const PyCalc&, const PyCalc&);
  const std::vector<std::pair<Op, PyResult<PyValue> (*)(const PyValue&, const PyValue&)>> ops = {
      {[](const PyCalc& a, const PyCalc& b) { return a + b; }, py_add},
      {[](const PyCalc& a, const PyCalc& b) { return a * b; }, py_mul},
      {[](const PyCalc& a, const PyCalc& b) { return a / b; }, py_truediv},
      {[](const PyCalc& a, const PyCalc& b) {
         PyCalc s = a;
         s += b;
         return s;
       },
       py_iadd}};
  for (const auto& [calc, op] : ops) {
    for (uint64_t left : {0u, 1u}) {
      for (const auto& [a, b] : {std::pair(F(1.5), F(2.5)), std::pair(I(6), I(4))}) {
        const auto fast = run_within(left, [&] { return calc(a, b).result(); });
        const auto general = run_within(left, [&] { return op(a, b); });
        EXPECT_EQ(fast, general);
        EXPECT_EQ(fast.second, left == 0);
      }
    }
  }
  // A float or an int literal hands over the same way, on either side.
  for (uint64_t left : {0u, 1u}) {
    for (const PyValue& v : {F(1.5), I(6)}) {
      EXPECT_EQ(run_within(left, [&] { return (PyCalc(v) + 3).result(); }),
                run_within(left, [&] { return py_add(v, I(3)); }));
      EXPECT_EQ(run_within(left, [&] { return (3 - PyCalc(v)).result(); }),
                run_within(left, [&] { return py_sub(I(3), v); }));
      const auto fast = run_within(left, [&] {
        PyCalc s = v;
        s += 3;
        return std::move(s).result();
      });
      EXPECT_EQ(fast, run_within(left, [&] { return py_iadd(v, I(3)); }));
      EXPECT_EQ(fast.second, left == 0);
    }
  }
  for (uint64_t left : {0u, 1u}) {
    for (const PyValue& v : {F(1.5), I(6)}) {
      const auto fast = run_within(left, [&] { return (PyCalc(v) * 2.5).result(); });
      EXPECT_EQ(fast, run_within(left, [&] { return py_mul(v, F(2.5)); }));
      EXPECT_EQ(fast.second, left == 0);
      EXPECT_EQ(run_within(left, [&] { return (2.5 / PyCalc(v)).result(); }),
                run_within(left, [&] { return py_truediv(F(2.5), v); }));
    }
  }
}

// An order test of numbers asked inline against the runtime's comparison:
// floats of every kind (NaNs, infinities, signed zeros), ints beyond 2^53,
// bools, an operand that carries an error, and the budget's last step.
TEST(FastPaths, PyCalcOrderTestsAreTheCountedComparison) {
  const std::vector<double> xs = sample_doubles(100);
  std::vector<PyValue> operands;
  for (double x : xs) operands.push_back(F(x));
  for (int64_t n : {int64_t(0), int64_t(1), int64_t(-3), (int64_t(1) << 53) + 1, INT64_MAX, INT64_MIN})
    operands.push_back(I(n));
  operands.push_back(PyValue::from_bool(true));
  auto asked = [](const PyCalcCompare& test) {
    return [&test]() -> PyResult<PyValue> {
      QD_TRY(bool b, test.ask());
      return PyValue::from_bool(b);
    };
  };
  auto general = [](const PyCalcCompare& test) {
    return [&test]() -> PyResult<PyValue> {
      QD_TRY(bool b, test.ask_general());
      return PyValue::from_bool(b);
    };
  };
  std::mt19937_64 rng(11);
  for (size_t i = 0; i < 600; ++i) {
    const PyValue& a = operands[rng() % operands.size()];
    const PyValue& b = operands[rng() % operands.size()];
    SCOPED_TRACE(py_repr(a) + " and " + py_repr(b));
    for (PyCalcOrder order : {PyCalcOrder::Lt, PyCalcOrder::Le, PyCalcOrder::Gt, PyCalcOrder::Ge,
                              PyCalcOrder::Eq, PyCalcOrder::Ne}) {
      const PyCalcCompare test{a, b, order};
      EXPECT_EQ(run(asked(test)), run(general(test)));
    }
  }
  // Every pair of ints (and the bool, which takes the general path beside
  // them), in every order: equality counts no step, an order test one. Two
  // ints are kept as int64s, so the test is also held to the runtime's
  // comparison of the values themselves.
  const std::vector<PyValue> whole(operands.end() - 7, operands.end());
  auto runtime = [](const PyValue& a, const PyValue& b, PyCalcOrder order) {
    return [&a, &b, order]() -> PyResult<PyValue> {
      switch (order) {
        case PyCalcOrder::Lt: { QD_TRY(bool r, py_lt(a, b)); return B(r); }
        case PyCalcOrder::Le: { QD_TRY(bool r, py_le(a, b)); return B(r); }
        case PyCalcOrder::Gt: { QD_TRY(bool r, py_lt(b, a)); return B(r); }
        case PyCalcOrder::Ge: { QD_TRY(bool r, py_le(b, a)); return B(r); }
        case PyCalcOrder::Eq: return B(py_eq(a, b));
        case PyCalcOrder::Ne: return B(!py_eq(a, b));
      }
      return py_other_error("order");
    };
  };
  for (const PyValue& a : whole) {
    for (const PyValue& b : whole) {
      SCOPED_TRACE(py_repr(a) + " and " + py_repr(b));
      for (PyCalcOrder order : {PyCalcOrder::Lt, PyCalcOrder::Le, PyCalcOrder::Gt, PyCalcOrder::Ge,
                                PyCalcOrder::Eq, PyCalcOrder::Ne}) {
        const PyCalcCompare test{a, b, order};
        EXPECT_EQ(run(asked(test)), run(general(test)));
        EXPECT_EQ(run(asked(test)), run(runtime(a, b, order)));
        // A copy and a moved test ask the same (a test kept in an `and`).
        const PyCalcCompare copy = test;
        PyCalcCompare moved = copy;
        const PyCalcCompare taken = std::move(moved);
        EXPECT_EQ(run(asked(taken)), run(runtime(a, b, order)));
      }
    }
  }
  const PyCalcCompare carried = PyCalc(py_value_error("first")) < 1.0;
  EXPECT_EQ(run(asked(carried)), run(general(carried)));
  for (uint64_t left : {0u, 1u}) {
    for (const PyCalcCompare& test : {PyCalc(1.5) <= PyCalc(2), PyCalc(1) <= PyCalc(2), PyCalc(3) > PyCalc(2)}) {
      std::pair<Outcome, bool> fast, slow;
      {
        const StepBudget budget(left);
        fast = {run(asked(test)), py_step_exhausted_cell()};
      }
      {
        const StepBudget budget(left);
        slow = {run(general(test)), py_step_exhausted_cell()};
      }
      EXPECT_EQ(fast, slow);
      EXPECT_EQ(fast.second, left == 0);
    }
    // Equality of two ints counts nothing, so no budget stops it.
    const StepBudget budget(left);
    EXPECT_EQ(run(asked(PyCalc(2) == PyCalc(2))), run(general(PyCalc(2) == PyCalc(2))));
    EXPECT_FALSE(py_step_exhausted_cell());
  }
}

// A test with an int literal on either side (i < 0, 0 <= n) against the
// same test with the literal made a PyCalc: ints and floats of every kind,
// bools, big ints, a str (the general error), a carried error, and the
// budget's last step.
TEST(FastPaths, AnIntLiteralTestIsTheTwoOperandTest) {
  std::vector<PyValue> operands;
  for (double x : sample_doubles(40)) operands.push_back(F(x));
  for (int64_t n : {int64_t(0), int64_t(1), int64_t(-1), int64_t(3), int64_t(1) << 53, INT64_MAX, INT64_MIN})
    operands.push_back(I(n));
  operands.push_back(B(true));
  operands.push_back(B(false));
  operands.push_back(py_int_from_bigint(mpz_class(1) << 70));
  operands.push_back(S("3"));
  operands.push_back(PyValue::none());
  auto outcome = [](const auto& test) {
    return run([&test]() -> PyResult<PyValue> {
      QD_TRY(bool b, test.ask());
      return PyValue::from_bool(b);
    });
  };
  for (const PyValue& v : operands) {
    for (int n : {0, 1, -1, 3, INT32_MIN, INT32_MAX}) {
      SCOPED_TRACE(py_repr(v) + " and the literal " + std::to_string(n));
      const PyCalc a = v;
      EXPECT_EQ(outcome(a < n), outcome(a < PyCalc(n)));
      EXPECT_EQ(outcome(n < a), outcome(PyCalc(n) < a));
      EXPECT_EQ(outcome(a <= n), outcome(a <= PyCalc(n)));
      EXPECT_EQ(outcome(n <= a), outcome(PyCalc(n) <= a));
      EXPECT_EQ(outcome(a > n), outcome(a > PyCalc(n)));
      EXPECT_EQ(outcome(n > a), outcome(PyCalc(n) > a));
      EXPECT_EQ(outcome(a >= n), outcome(a >= PyCalc(n)));
      EXPECT_EQ(outcome(n >= a), outcome(PyCalc(n) >= a));
      EXPECT_EQ(outcome(a == n), outcome(a == PyCalc(n)));
      EXPECT_EQ(outcome(n == a), outcome(PyCalc(n) == a));
      EXPECT_EQ(outcome(a != n), outcome(a != PyCalc(n)));
      EXPECT_EQ(outcome(n != a), outcome(PyCalc(n) != a));
    }
  }
  const PyCalc carried = py_value_error("first");
  EXPECT_EQ(outcome(carried < 0), outcome(carried < PyCalc(0)));
  EXPECT_EQ(outcome(0 == carried), outcome(PyCalc(0) == carried));
  // At the budget's last step an order test hands over to the general
  // comparison; equality counts nothing and is not stopped.
  for (uint64_t left : {0u, 1u}) {
    for (const PyValue& v : {F(1.5), I(6)}) {
      const PyCalc a = v;
      const auto fast = run_within(left, [&]() -> PyResult<PyValue> {
        QD_TRY(bool b, (0 <= a).ask());
        return PyValue::from_bool(b);
      });
      const auto slow = run_within(left, [&]() -> PyResult<PyValue> {
        QD_TRY(bool b, (PyCalc(0) <= a).ask());
        return PyValue::from_bool(b);
      });
      EXPECT_EQ(fast, slow);
      EXPECT_EQ(fast.second, left == 0);
      const auto equal = run_within(left, [&]() -> PyResult<PyValue> {
        QD_TRY(bool b, (a == 6).ask());
        return PyValue::from_bool(b);
      });
      EXPECT_FALSE(equal.second);
    }
  }
}

// py_lt and py_le of two ints (bools among them) against the order the
// general comparison gives them, with the step each counts; a budget that
// has ended stops them before the comparison, as it stops the general one.
TEST(FastPaths, OrderOfTwoIntsIsTheGeneralOrder) {
  const std::vector<PyValue> ints = {I(0), I(1), I(-1), I(2), I(-3), I((int64_t(1) << 53) + 1),
                                     I(INT64_MAX), I(INT64_MIN), I(INT64_MIN + 1), B(true), B(false)};
  auto general = [](const PyValue& a, const PyValue& b, bool or_equal) {
    return [&a, &b, or_equal]() -> PyResult<PyValue> {
      QD_CHECK(py_count_step());
      QD_TRY(PyOrder o, py_compare(a, b));
      return PyValue::from_bool(o == PyOrder::Less || (or_equal && o == PyOrder::Equal));
    };
  };
  auto fast = [](PyResult<bool> (*op)(const PyValue&, const PyValue&), const PyValue& a, const PyValue& b) {
    return [op, &a, &b]() -> PyResult<PyValue> {
      QD_TRY(bool yes, op(a, b));
      return PyValue::from_bool(yes);
    };
  };
  for (uint64_t left : {uint64_t(0), uint64_t(1)}) {
    for (const PyValue& a : ints) {
      for (const PyValue& b : ints) {
        SCOPED_TRACE(py_repr(a) + " and " + py_repr(b) + ", steps left " + std::to_string(left));
        EXPECT_EQ(run_within(left, fast(py_lt, a, b)), run_within(left, general(a, b, false)));
        EXPECT_EQ(run_within(left, fast(py_le, a, b)), run_within(left, general(a, b, true)));
      }
    }
  }
}

// `letter in text` for a letter of one byte against str.find's own search
// and the general `in`, over ASCII texts and texts with characters of two,
// three and four bytes (and a letter of two bytes, the text search's).
TEST(FastPaths, OneByteInAStrIsTheTextSearch) {
  std::mt19937_64 rng(5);
  const std::vector<std::string> pieces = {"A", "C", "G", "T", " ", "\xc3\xa9", "\xe6\x97\xa5", "\xf0\x9f\xa7\xac"};
  for (size_t n : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(31), size_t(32), size_t(33),
                   size_t(200)}) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
    for (const char* letter : {"A", "T", "U", " ", "\xc3\xa9"}) {
      SCOPED_TRACE(std::to_string(n) + " characters, " + letter);
      const PyValue needle = S(letter);
      const PyResult<bool> in = py_contains(S(text), needle);
      const PyResult<PyValue> at = py_call_method(S(text), "find", std::span(&needle, 1));
      const PyResult<bool> general = py_contains_general(S(text), needle);
      ASSERT_TRUE(in.ok());
      ASSERT_TRUE(at.ok());
      ASSERT_TRUE(general.ok());
      EXPECT_EQ(*in, at->as_int() >= 0);
      EXPECT_EQ(*in, *general);
    }
  }
}

// upper() through the method call is the str method's own upper(): the
// same text for every kind of text, and the receiver itself where nothing
// changes (ASCII with no lower-case letter).
TEST(FastPaths, UpperOfAnUpperCaseTextIsTheSameText) {
  struct Case {
    std::string text;
    bool same;  // the receiver comes back
  };
  const std::vector<Case> cases = {
      {"", true}, {"ACGT", true}, {"AC GT 12\t-", true}, {std::string(200, 'G') + "T", true},
      {std::string("AC\0GT", 5), true}, {"ACGt", false}, {"aCGT", false}, {"z", false}, {"`{@[", true},
      {"\xc3\x89T", false}, {"ACG\xc3\xa9", false}, {std::string(40, 'A') + "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(py_repr(S(c.text)));
    const PyValue s = S(c.text);
    const PyResult<PyValue> got = py_call_method(s, "upper", {});
    const PyResult<PyValue> general = py_str_method(c.text, "upper", {});
    ASSERT_TRUE(got.ok() && general.ok());
    EXPECT_EQ(py_repr(*got), py_repr(*general));
    EXPECT_EQ(got->same_object(s), c.same);
  }
  // Texts read a vector at a time: at every length around the blocks'
  // sizes, a lower-case letter, a byte next to the letters' bounds or a
  // multi-byte character at every place, the overlapping last block's
  // included.
  for (size_t n = 1; n <= 70; ++n) {
    for (size_t at = 0; at < n; ++at) {
      for (const std::string_view odd : {"a", "z", "`", "{", "@", "[", "\x7f", "\xc3\xa9"}) {
        std::string t(n, 'G');
        t.replace(at, 1, odd);
        SCOPED_TRACE(py_repr(S(t)));
        const PyValue s = S(t);
        const PyResult<PyValue> got = py_call_method(s, "upper", {});
        const PyResult<PyValue> general = py_str_method(t, "upper", {});
        ASSERT_TRUE(got.ok() && general.ok());
        ASSERT_EQ(py_repr(*got), py_repr(*general));
        ASSERT_EQ(got->same_object(s), py_repr(*got) == py_repr(s));
      }
    }
  }
  // The answer is kept with the str, and forgotten when a str held alone is
  // extended in place: asked again, upper() reads the new text.
  for (const std::string& more : {std::string("a"), std::string(40, 'c'), std::string("G")}) {
    PyValue s = S("ACGT");
    ASSERT_TRUE(py_call_method(s, "upper", {})->same_object(s));
    ASSERT_TRUE(s.str_obj().is_ascii());
    const PyResult<PyValue> longer = py_add_owned(std::move(s), S(more));
    ASSERT_TRUE(longer.ok());
    const PyResult<PyValue> got = py_call_method(*longer, "upper", {});
    const PyResult<PyValue> general = py_str_method(longer->str(), "upper", {});
    ASSERT_TRUE(got.ok() && general.ok());
    EXPECT_EQ(py_repr(*got), py_repr(*general));
    EXPECT_EQ(got->same_object(*longer), more == "G");
  }
  // With an argument, the method call is the str method's own.
  const PyValue arg = I(1);
  EXPECT_EQ(text(py_call_method(S("ACGT"), "upper", std::span(&arg, 1))),
            text(py_str_method("ACGT", "upper", std::span(&arg, 1))));
}

TEST(FastPaths, AFloatSquaredIsThePowersDouble) {
  // Squares whose exact value lies next to a rounding midpoint, where the
  // library's pow and x * x give neighbouring doubles.
  std::vector<double> xs = {0x1.93beb4d00fbd9p+0, 0x1.aa66f307f80c1p+0, 0x1.7da378bb31c07p+0,
                            0x1.e3929b86e00a5p+0, 0x1.628f409e9a41p+0, 0x1p+0,
                            0x1.0000000000001p+0, 0x1.fffffffffffffp+511, 0x1p-480, 0x1p-500};
  const std::vector<double> sample = sample_doubles(100000);
  xs.insert(xs.end(), sample.begin(), sample.end());
  size_t squared = 0, ordinary = 0;
  // The library's pow itself: with a constant 2.0 the compiler would write
  // the product.
  volatile double two = 2.0;
  for (double x : xs) {
    SCOPED_TRACE(num_float_repr(x));
    if (std::optional<double> p = py_float_square_exact(x)) {
      EXPECT_EQ(std::bit_cast<uint64_t>(*p), std::bit_cast<uint64_t>(std::pow(x, two)));
      ++squared;
    } else {
      // The rest of the power, where a square not the product goes on.
      EXPECT_EQ(text(py_float_pow_unsquared(x, 2.0)), text(py_float_pow(x, 2.0)));
    }
    if (std::isfinite(x) && std::fabs(x) > 1e-100 && std::fabs(x) < 1e100) ++ordinary;
    // Through the power operator and PyCalc: the general power's outcome.
    const double expected = std::pow(x, two);
    const std::string want = std::isinf(expected) && std::isfinite(x)
                                 ? py_error_debug(py_overflow())
                                 : py_repr(F(std::isnan(x) ? kNaN : expected));
    EXPECT_EQ(text(py_pow(F(x), I(2))), want);
    EXPECT_EQ(run([&] { return pow(PyCalc(F(x)), 2).result(); }),
              run([&] { return py_pow(F(x), I(2)); }));
  }
  // The product stands for most ordinary values (not only the easy ones).
  EXPECT_GT(squared, ordinary * 8 / 10);
}

TEST(FastPaths, ARememberedPowerIsTheLibrarysPower) {
  // Powers asked in an order that repeats pairs at every distance, so some
  // are remembered and some were pushed out; pairs that share a base, an
  // exponent, or differ only in the sign of a zero must not be taken for
  // one another.
  std::vector<std::pair<double, double>> pairs = {
      {1.5, 3.0}, {1.5, 4.0}, {4.0, 1.5}, {-0.0, 3.0}, {0.0, 3.0}, {-0.0, 3.0}, {2.0, 0.5},
      {2.0, -0.5}, {1e300, 2.5}, {1e300, 2.5}, {-2.0, 3.0}, {-2.0, 0.5}, {kInf, 0.5}};
  std::mt19937_64 rng(31);
  const std::vector<double> sample = sample_doubles(600);
  for (size_t i = 0; i < 3000; ++i) {
    const double a = sample[rng() % sample.size()];
    const double b = (rng() % 3 == 0) ? double(int(rng() % 13) - 6) : sample[rng() % sample.size()];
    pairs.emplace_back(a, b);
    // Repeats one of the last few pairs, or one further back.
    pairs.push_back(pairs[pairs.size() - 1 - rng() % std::min<size_t>(pairs.size(), 7)]);
  }
  // More pairs than the thread keeps, each asked again after all of them:
  // some kept, some pushed out by another pair of the same slot. A NaN
  // exponent of every bit set is the key an unused slot stands for.
  const size_t first_many = pairs.size();
  for (size_t i = 0; i < 5000; ++i) pairs.emplace_back(1.0 + double(i) / 4096.0, double(i % 400) / 400.0);
  for (size_t i = 0; i < 5000; ++i) pairs.push_back(pairs[first_many + i]);
  const double all_ones = std::bit_cast<double>(~uint64_t(0));
  for (const double a : {0.0, 1.0, 2.0, -0.0}) pairs.emplace_back(a, all_ones);
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(num_float_repr(a) + " ** " + num_float_repr(b));
    const PyResult<PyValue> got = py_float_pow(a, b);
    // The general rule: Python's float power over the library's pow.
    PyResult<PyValue> want = PyValue::none();
    if (b == 2.0 && py_float_square_exact(a)) want = F(*py_float_square_exact(a));
    else if (b == 0.0) want = F(1.0);
    else if (std::isnan(a)) want = F(kNaN);
    else if (std::isnan(b)) want = F(a == 1.0 ? 1.0 : kNaN);
    else if (std::isfinite(b) && b < 0.0 && a == 0.0) want = py_zero_division();
    else if (a < 0.0 && std::isfinite(b) && std::floor(b) != b) want = py_pow(C(a, 0.0), F(b));
    else {
      volatile double base = a;  // the library's pow, never a folded constant
      const double r = std::pow(base, b);
      want = std::isfinite(a) && std::isfinite(b) && std::isinf(r) ? PyResult<PyValue>(py_overflow())
                                                                    : PyResult<PyValue>(F(r));
    }
    ASSERT_EQ(got.ok(), want.ok());
    if (got.ok() && got->is(PyTag::Float)) {
      ASSERT_TRUE(want->is(PyTag::Float));
      EXPECT_EQ(std::bit_cast<uint64_t>(got->as_float()), std::bit_cast<uint64_t>(want->as_float()));
    } else {
      EXPECT_EQ(text(got), text(want));
    }
  }
}

TEST(FastPaths, ALengthCountIsLenOfTheValue) {
  // A list's and a tuple's size read in place; every other value, with or
  // without a len(), as len() and the int's conversion give it.
  const std::vector<PyValue> values = {L({}), L({F(1.0), I(2), S("x")}), T({}), T({I(1), I(2)}),
                                       S("ab\xc3\xa9"), D({{S("k"), I(1)}}), I(3), F(2.5), PyValue::none()};
  for (const PyValue& v : values) {
    SCOPED_TRACE(py_repr(v));
    const PyResult<int64_t> got = len_count(v);
    const PyResult<PyValue> general = py_len(v);
    ASSERT_EQ(got.ok(), general.ok());
    if (got.ok()) {
      EXPECT_EQ(*got, *py_to_i64(*general));
    } else {
      EXPECT_EQ(py_error_debug(got.error()), py_error_debug(general.error()));
    }
  }
}

TEST(FastPaths, ListIndexIsTheGeneralSubscript) {
  const PyValue list = L({F(1.5), I(2), S("x")});
  const std::vector<PyValue> containers = {list, T({F(1.5), I(2)}), S("ab"), L({})};
  const std::vector<PyValue> keys = {I(-4), I(-3), I(-1), I(0), I(1), I(2), I(3),
                                     B(true), F(0.0), S("0"), Big("18446744073709551616")};
  for (const PyValue& c : containers) {
    for (const PyValue& k : keys) {
      SCOPED_TRACE(py_repr(c) + "[" + py_repr(k) + "]");
      EXPECT_EQ(run([&] { return PyCalc(c)[k].result(); }), run([&] { return py_getitem(c, k); }));
      EXPECT_EQ(run([&] { return py_getitem(c, k); }), run([&] { return py_getitem_general(c, k); }));
    }
    // A loop's count for the index, no PyCalc made for it: the subscript
    // by that int, inside, outside and past either end.
    for (const int64_t i : {int64_t(-4), int64_t(-1), int64_t(0), int64_t(1), int64_t(2), int64_t(3),
                            INT64_MIN, INT64_MAX}) {
      SCOPED_TRACE(py_repr(c) + "[" + std::to_string(i) + "]");
      EXPECT_EQ(run([&] { return PyCalc(c)[i].result(); }), run([&] { return py_getitem_general(c, I(i)); }));
      // Through a view of the items read once.
      const PyCalcItemsView view(c);
      EXPECT_EQ(run([&] { return view[i].result(); }), run([&] { return py_getitem_general(c, I(i)); }));
    }
  }
  // A view of a value that is no list or tuple: every subscript is the
  // value's own, an error where it has none.
  for (const PyValue& other : {I(5), D({{I(0), F(2.5)}}), PyValue::none()}) {
    SCOPED_TRACE(py_repr(other));
    const PyCalcItemsView view(other);
    for (const int64_t i : {int64_t(-1), int64_t(0), int64_t(1)}) {
      EXPECT_EQ(run([&] { return view[i].result(); }), run([&] { return py_getitem_general(other, I(i)); }));
    }
  }
  // An error carried into the subscript is the answer, whatever the index.
  const PyCalc failed = PyCalc(F(1.0)) / PyCalc(F(0.0));
  EXPECT_EQ(run([&] { return failed[int64_t(0)].result(); }), run([&] { return failed[PyCalc(I(0))].result(); }));
  // The item itself, shared, as the general subscript hands it out.
  const PyValue inner = L({I(1)});
  EXPECT_TRUE(py_is(*PyCalc(L({inner}))[0], inner));
  EXPECT_TRUE(py_is(*py_getitem(T({I(0), inner}), I(1)), inner));
}

// A reference split of a text into its characters, one str each.
std::vector<std::string> characters(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0xf0) n = 4;
    else if (c >= 0xe0) n = 3;
    else if (c >= 0xc0) n = 2;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

TEST(FastPaths, IteratingAnAsciiTextSharesItsCharacters) {
  for (const std::string s : {"", "ACGT", "a\x7f\x01 z", "AT\xc3\x9f" "G\xe2\x82\xac" "C", "\xf0\x9f\x98\x80"}) {
    SCOPED_TRACE(s);
    PyResult<PyValues> items = py_iterate(S(s));
    ASSERT_TRUE(items.ok());
    std::vector<std::string> got;
    for (const PyValue& v : *items) got.push_back(v.str());
    EXPECT_EQ(got, characters(s));
  }
  PyResult<PyValues> twice = py_iterate(S("AA"));
  ASSERT_TRUE(twice.ok());
  EXPECT_TRUE(py_is((*twice)[0], (*twice)[1]));
  EXPECT_TRUE(py_is((*twice)[0], py_str_ascii_char('A')));
}

// The cache of fixed names: every call gives a str of the text asked for
// (also when the memory of a view is reused for another text), and the
// names of one call, however their addresses fall, are each made once.
TEST(FastPaths, CachedNamesAreTheirTextsAndMadeOnce) {
  std::string buffer(4096, ' ');
  std::vector<std::string_view> names;
  for (size_t at = 0; at + 12 <= buffer.size(); at += 12) {
    const std::string name = "name" + std::to_string(at);
    buffer.replace(at, name.size(), name);
    names.push_back(std::string_view(buffer).substr(at, name.size()));
  }
  // Side by side in memory, as the keys of a result often are: on the second
  // round each pair of neighbours is found again, not made anew.
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    const PyValue a = py_str_cached(names[i]), b = py_str_cached(names[i + 1]);
    EXPECT_EQ(a.str(), names[i]);
    EXPECT_EQ(b.str(), names[i + 1]);
    EXPECT_TRUE(py_is(py_str_cached(names[i]), a)) << names[i];
    EXPECT_TRUE(py_is(py_str_cached(names[i + 1]), b)) << names[i + 1];
  }
  for (std::string_view name : names) EXPECT_EQ(py_str_cached(name).str(), name);
  // The same address and length, another text.
  const std::string_view first = names.front();
  const PyValue before = py_str_cached(first);
  buffer[0] = 'N';
  EXPECT_EQ(py_str_cached(first).str(), "Name0");
  EXPECT_EQ(before.str(), "name0");
}

// Static texts (literals) are found by address and length: each literal
// made once, and a shorter view at the same address its own text.
TEST(FastPaths, CachedStaticNamesAreTheirTextsAndMadeOnce) {
  static constexpr const char* kNames[] = {"gc_fraction", "gc_percent", "length", "G", "C", "A",
                                           "T_or_U", "reverse_complement", "complement", "reverse"};
  std::vector<PyValue> made;
  for (const char* name : kNames) made.push_back(py_str_cached_static(name));
  for (size_t i = 0; i < std::size(kNames); ++i) {
    EXPECT_EQ(made[i].str(), kNames[i]);
    EXPECT_TRUE(py_is(py_str_cached_static(kNames[i]), made[i])) << kNames[i];
  }
  const std::string_view whole = "reverse_complement";
  EXPECT_EQ(py_str_cached_static(whole.substr(0, 7)).str(), "reverse");
  EXPECT_EQ(py_str_cached_static(whole).str(), whole);
  EXPECT_EQ(py_str_cached_static(whole.substr(0, 7)).str(), "reverse");
}

// Literals that are tails of one another end at one byte when the linker
// merges them ("reverse_complement", "complement", ""): used in turn, as a
// result's keys are at every call, each is still made once.
TEST(FastPaths, CachedStaticNamesThatShareTheirEndAreMadeOnce) {
  static constexpr std::string_view kWhole = "reverse_complement";
  const std::string_view tails[] = {kWhole, kWhole.substr(8), kWhole.substr(11), kWhole.substr(18)};
  std::vector<PyValue> made;
  for (std::string_view tail : tails) made.push_back(py_str_cached_static(tail));
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(tails); ++i) {
      EXPECT_TRUE(py_is(py_str_cached_static(tails[i]), made[i])) << tails[i];
      EXPECT_EQ(made[i].str(), tails[i]);
    }
  }
}

// Each thread has its own cache, made at its first name and freed when the
// thread ends (the sanitizer build sees a leak or a use after the end), and
// a second thread starts afresh.
TEST(FastPaths, CachedNamesLiveAndEndWithTheirThread) {
  for (int round = 0; round < 2; ++round) {
    bool found_again = false;
    std::string text;
    std::thread([&] {
      const PyValue made = py_str_cached_static("reverse_complement");
      found_again = py_is(py_str_cached_static("reverse_complement"), made);
      text = made.str();
    }).join();
    EXPECT_TRUE(found_again);
    EXPECT_EQ(text, "reverse_complement");
  }
  EXPECT_EQ(py_str_cached_static("reverse_complement").str(), "reverse_complement");
}

// One str object per text, so that its ASCII answer is found by the first
// operation and kept for the rest.
TEST(FastPaths, SlicesIndexesAndLengthOfAnAsciiTextAreTheGeneralOnes) {
  std::mt19937_64 rng(31);
  const std::vector<std::string> texts = {"", "A", "ACGTTGCA", "GATTACA" "CCGGTTAA" "ACGT" "ACGTAC",
                                          "a\xc3\xa9z"};
  std::vector<std::optional<int64_t>> bounds = {std::nullopt};
  for (int64_t b = -12; b <= 12; ++b) bounds.push_back(b);
  bounds.push_back(INT64_MIN);
  bounds.push_back(INT64_MAX);
  const std::vector<std::optional<int64_t>> step_values = {std::nullopt, -3, -2, -1, 0, 1, 2, 5,
                                                           INT64_MIN, INT64_MAX};
  for (const std::string& s : texts) {
    // The general path's answer: the same slice of the list of characters.
    PyValues chars;
    for (const std::string& c : characters(s)) chars.push_back(S(c));
    const PyValue list = L(chars);
    const PyValue text = S(s);
    for (const auto& at : bounds) {
      if (!at) continue;
      SCOPED_TRACE(s + "[" + std::to_string(*at) + "]");
      PyResult<PyValue> got = py_getitem(text, I(*at));
      PyResult<PyValue> want = py_getitem(list, I(*at));
      ASSERT_EQ(got.ok(), want.ok());
      if (got.ok()) {
        EXPECT_EQ(got->str(), want->str());
      } else {
        EXPECT_EQ(got.error(), want.error());
      }
    }
    EXPECT_EQ(run([&] { return py_len(text); }), run([&] { return py_len(list); })) << s;
    for (const auto& start : bounds) {
      for (const auto& stop : bounds) {
        if (rng() % 4 != 0) continue;  // a quarter of the pairs, every step
        for (const auto& step : step_values) {
          PyResult<PyValue> got = py_slice(text, start, stop, step);
          PyResult<PyValue> want = py_slice(list, start, stop, step);
          EXPECT_EQ(run([&] { return py_slice(text, start, stop, step); }),
                    run([&] { return py_slice_general(text, start, stop, step); }));
          ASSERT_EQ(got.ok(), want.ok());
          if (!got.ok()) {
            EXPECT_EQ(got.error(), want.error());
            continue;
          }
          std::string joined;
          for (const PyValue& c : want->list().items) joined += c.str();
          EXPECT_EQ(got->str(), joined) << s;
        }
      }
    }
  }
  // Every length about the fifteen bytes a str keeps inside itself, whole
  // and without its ends, forwards and backwards.
  const std::string letters = "ACGT/TGCAACGTTGCAACGTACGTGGATCC";
  for (size_t n = 0; n <= 22; ++n) {
    const std::string t = letters.substr(n % 5, n);
    SCOPED_TRACE(t);
    EXPECT_EQ(text(py_slice(S(t), std::nullopt, std::nullopt, -1)), text(S(std::string(t.rbegin(), t.rend()))));
    EXPECT_EQ(text(py_slice(S(t), std::nullopt, std::nullopt, 1)), text(S(t)));
    if (n >= 2) {
      const std::string inner = t.substr(1, n - 2);
      EXPECT_EQ(text(py_slice(S(t), -2, 0, -1)), text(S(std::string(inner.rbegin(), inner.rend()))));
      EXPECT_EQ(text(py_slice(S(t), 1, -1, std::nullopt)), text(S(inner)));
    }
  }
}

// format(x, ".12g") and its kind go straight to the digit writer; every
// value and precision gives the general reading's text.
TEST(FastPaths, SignificantDigitFormatsAreTheGeneralFormats) {
  const std::vector<double> xs = sample_doubles(2000);
  for (const char* format : {".12g", ".0g", ".1g", ".6g", ".15g", ".17g", ".25g", ".99g", ".12G",
                             ".123g", ".g", "12g", ".1+g", "<.12g", "+.12g"}) {
    for (double x : xs) {
      const PyResult<std::string> got = pyfmt_format(F(x), format);
      ASSERT_TRUE(got.ok()) << format;
      EXPECT_EQ(*got, pyfmt_float(x, format)) << format << " " << num_float_repr(x);
    }
  }
}

// A dict's subscript and `in` as Python defines them: every key compared
// with py_eq, in order.
PyResult<PyValue> subscript_by_equality(const PyValue& table, const PyValue& key) {
  if (!table.is(PyTag::Dict)) return py_getitem(table, key);
  for (const auto& kv : table.dict().items()) {
    if (py_eq(kv.first, key)) return kv.second;
  }
  return py_key_error(py_repr(key));
}
PyResult<PyValue> in_by_equality(const PyValue& table, const PyValue& key) {
  if (!table.is(PyTag::Dict)) return B(py_contains(table, key).ok() && *py_contains(table, key));
  for (const auto& kv : table.dict().items()) {
    if (py_eq(kv.first, key)) return B(true);
  }
  return B(false);
}

TEST(FastPaths, DictLookupByTextIsTheGeneralSubscriptAndIn) {
  const std::vector<PyValue> tables = {
      D({{S("A"), S("T")}, {S("T"), S("A")}, {S("GC"), I(2)}, {S(""), F(0.5)}}),
      D({{S("A"), I(1)}, {I(7), I(2)}, {S("B"), I(3)}}),  // a key that is not a str
      D({{F(1.0), I(1)}, {S("A"), I(2)}}),
      D({{S("AC/TG"), I(1)}, {S("AC/T"), I(2)}, {S("AC/TGA"), I(3)}, {S("\xc3\xa9"), I(4)}}),
      D({}),
      L({S("A")}),  // not a dict: the general subscript's error
  };
  auto as_value = [](PyResult<bool> r) -> PyResult<PyValue> {
    if (!r.ok()) return std::move(r).error();
    return B(*r);
  };
  for (const PyValue& table : tables) {
    for (const char* key : {"A", "T", "GC", "", "B", "X", "\xc3\xa9", "1.0", "7", "AC/TG", "AC/T"}) {
      SCOPED_TRACE(py_repr(table) + "[" + key + "]");
      const Outcome subscript = run([&] { return subscript_by_equality(table, S(key)); });
      EXPECT_EQ(run([&] { return py_dict_get_text(table, key); }), subscript);
      EXPECT_EQ(run([&] { return py_getitem(table, S(key)); }), subscript);
      if (!table.is(PyTag::Dict)) continue;
      const Outcome in = run([&] { return in_by_equality(table, S(key)); });
      EXPECT_EQ(run([&] { return as_value(py_dict_has_text(table, key)); }), in);
      EXPECT_EQ(run([&] { return as_value(py_contains(table, S(key))); }), in);
      // Both at once: the subscript's value where `in` holds, else nothing.
      const std::optional<PyValue> found = py_dict_find(table, S(key));
      ASSERT_EQ(found.has_value(), py_truthy(*in_by_equality(table, S(key))));
      if (found) {
        EXPECT_EQ(run([&]() -> PyResult<PyValue> { return *found; }), subscript);
      }
    }
    // A key of another kind than str.
    if (table.is(PyTag::Dict)) {
      for (const PyValue& key : {I(7), F(7.0), F(1.0), I(1), B(true), None()}) {
        SCOPED_TRACE(py_repr(table) + "[" + py_repr(key) + "]");
        const std::optional<PyValue> found = py_dict_find(table, key);
        const PyResult<bool> in = py_contains(table, key);
        ASSERT_TRUE(in.ok());
        ASSERT_EQ(found.has_value(), *in);
        if (found) {
          EXPECT_EQ(py_repr(*found), py_repr(*py_getitem(table, key)));
        }
      }
    }
  }
}

// The hint of where the last look-up by text found its key, and the index
// of a dict searched often, across changes to the dict between look-ups:
// an added key, a key taken out (the keys after it move down a place, so
// the hint points at another key), a value replaced, a key of another type
// put before the rest. Every look-up must still be the general subscript
// and `in`.
// A dict read key by key in its own order, backwards, and with texts it
// lacks among them (each look-up starts from the last match's place and
// the one after it): every answer the general subscript's and `in`'s.
TEST(FastPaths, DictLookupByTextInAnyOrderIsTheGeneralOne) {
  PyPairs pairs;
  for (const char* k : {"c", "c_uM", "c_mg_mL", "reverse", "complement", "", "GC", "x"}) pairs.emplace_back(S(k), S(k));
  const PyValue d = D(pairs);
  const std::vector<const char*> forwards = {"c", "c_uM", "c_mg_mL", "reverse", "complement", "", "GC", "x"};
  std::vector<const char*> backwards(forwards.rbegin(), forwards.rend());
  const std::vector<const char*> with_misses = {"c", "c_u", "c_uM", "c_uM", "x", "y", "c", "GC", "", "complement"};
  for (const auto& order : {forwards, backwards, with_misses, forwards}) {
    for (const char* key : order) {
      SCOPED_TRACE(key);
      EXPECT_EQ(run([&] { return py_getitem(d, S(key)); }), run([&] { return subscript_by_equality(d, S(key)); }));
      const PyResult<bool> in = py_contains(d, S(key));
      ASSERT_TRUE(in.ok());
      EXPECT_EQ(*in, std::find(forwards.begin(), forwards.end(), std::string_view(key)) != forwards.end());
    }
  }
}

// min() and max() of two floats are the loop's one counted comparison:
// the same item (the first of equal ones, a NaN never replaced nor
// replacing), the same step, and at the budget's end the same error.
TEST(FastPaths, MinAndMaxOfTwoFloatsAreTheLoopsComparison) {
  const std::vector<double> xs = {0.0, -0.0, 1.0, -2.5, 1e-310, 1e308, kInf, -kInf, kNaN};
  auto by_loop = [](const PyValue& a, const PyValue& b, PyMinMax choice) -> PyResult<PyValue> {
    QD_TRY(const bool better, choice == PyMinMax::Min ? py_lt(b, a) : py_lt(a, b));
    return better ? b : a;
  };
  for (const double x : xs) {
    for (const double y : xs) {
      for (const PyMinMax choice : {PyMinMax::Min, PyMinMax::Max}) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y) + (choice == PyMinMax::Min ? " min" : " max"));
        const PyValue pair[2] = {F(x), F(y)};
        const Outcome fast = run([&] { return py_min_max(pair, choice); });
        EXPECT_EQ(fast, run([&] { return by_loop(pair[0], pair[1], choice); }));
        EXPECT_EQ(fast, run([&] { return py_min_max_general(pair, choice); }));
        const PyResult<PyValue> got = py_min_max(pair, choice);
        ASSERT_TRUE(got.ok());
        EXPECT_TRUE(std::bit_cast<uint64_t>(got->as_float()) ==
                    std::bit_cast<uint64_t>((*by_loop(pair[0], pair[1], choice)).as_float()));
        Outcome limited_fast, limited_loop, limited_general;
        {
          const StepBudget limit(0);
          limited_fast = run([&] { return py_min_max(pair, choice); });
        }
        {
          const StepBudget limit(0);
          limited_loop = run([&] { return by_loop(pair[0], pair[1], choice); });
        }
        {
          const StepBudget limit(0);
          limited_general = run([&] { return py_min_max_general(pair, choice); });
        }
        EXPECT_EQ(limited_fast, limited_loop);
        EXPECT_EQ(limited_fast, limited_general);
      }
    }
  }
}

TEST(FastPaths, DictLookupByTextAfterTheDictChanges) {
  auto as_value = [](PyResult<bool> r) -> PyResult<PyValue> {
    if (!r.ok()) return std::move(r).error();
    return B(*r);
  };
  auto pop = [](const PyValue& d, const char* key) {
    const PyValue k = S(key);
    ASSERT_TRUE(py_call_method(d, "pop", std::span(&k, 1)).ok());
  };
  const std::vector<std::function<void(const PyValue&)>> changes = {
      [](const PyValue&) {},
      [](const PyValue& d) { ASSERT_TRUE(py_setitem(d, S("GG/CC"), I(9)).ok()); },
      [](const PyValue& d) { ASSERT_TRUE(py_setitem(d, S("AC/TG"), I(8)).ok()); },
      [&](const PyValue& d) { pop(d, "AA/TT"); },
      [&](const PyValue& d) { pop(d, "CA/GT"); },
      [&](const PyValue& d) {
        pop(d, "AC/TG");
        ASSERT_TRUE(py_setitem(d, S("AC/TG"), I(7)).ok());  // back, at the end
      },
      [](const PyValue& d) {
        PyDictObj::Pairs& items = d.dict().items_to_change();
        items.insert(items.begin(), {F(1.0), I(0)});
      },
  };
  const std::vector<const char*> keys = {"AC/TG", "CA/GT", "AA/TT", "GG/CC", "TT/AA", "K3", "K19", "K20"};
  for (size_t c = 0; c < changes.size(); ++c) {
    // Four keys (read whole, never indexed), ten (read whole until
    // indexed), 24 (the search that stops at the match, until indexed).
    for (const int extra : {0, 6, 20}) {
      PyPairs items = {
          {S("AA/TT"), I(1)}, {S("AC/TG"), I(2)}, {S("CA/GT"), I(3)}, {S("CG/GC"), I(4)}};
      for (int i = 0; i < extra; ++i) items.emplace_back(S("K" + std::to_string(i)), I(i));
      const PyValue d = D(items);
      // Each key looked up before and after the change, in an order that
      // leaves the hint at every key in turn.
      for (size_t round = 0; round < 2; ++round) {
        if (round == 1) {
          EXPECT_EQ(d.dict().has_text_index(), extra > 0) << "the first round searches often enough";
          changes[c](d);
        }
        for (const char* first : keys) {
          for (const char* key : {first, "AC/TG", first}) {
            SCOPED_TRACE("change " + std::to_string(c) + ", " + py_repr(d) + "[" + key + "]");
            EXPECT_EQ(run([&] { return py_getitem(d, S(key)); }), run([&] { return subscript_by_equality(d, S(key)); }));
            EXPECT_EQ(run([&] { return as_value(py_dict_has_text(d, key)); }),
                      run([&] { return in_by_equality(d, S(key)); }));
          }
        }
      }
    }
  }
}

// A table whose keys are all strs of up to seven bytes is searched, once
// often enough to be indexed, by its keys' packed texts. Every text of up
// to nine bytes over a few letters, and texts that differ from a key only
// in a byte past its end, a zero byte or a byte above 0x7f, must find what
// the general subscript and `in` find; a key of eight bytes or one of
// another type keeps the index of hashes or none.
TEST(FastPaths, DictLookupByPackedTextIsTheGeneralOne) {
  auto as_value = [](PyResult<bool> r) -> PyResult<PyValue> {
    if (!r.ok()) return std::move(r).error();
    return B(*r);
  };
  // The value left in place: the dict's own value (not a copy) where the
  // subscript finds one, else the same error.
  auto in_place = [](const PyValue& d, const std::string& t) -> PyResult<PyValue> {
    QD_TRY(const PyDictValueRef& found, py_dict_get_text_ref(d, t));
    if (d.is(PyTag::Dict)) {
      bool held = false;
      for (const auto& kv : d.dict().items()) held = held || &kv.second == &*found;
      if (!held) return py_other_error("a copy, not the dict's value");
    }
    return *found;
  };
  const std::string zero(1, '\0');
  // The genetic code as the sequence bodies build it: 64 codons.
  PyPairs code;
  const std::string bases = "TCAG";
  const std::string amino = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
  for (size_t n = 0; n < 64; ++n) {
    code.emplace_back(S(std::string{bases[n / 16], bases[n / 4 % 4], bases[n % 4]}), S(amino.substr(n, 1)));
  }
  PyPairs lengths;  // a key of every length from 0 to 7, odd bytes among them
  for (const std::string& k : {std::string(), std::string("A"), "A" + zero, zero + "A", std::string("AC"),
                               std::string("ACG"), std::string("ACGT"), std::string("ACGTA"),
                               std::string("AC\xc3\xa9"), std::string("ACGTACG"), std::string("\xff\xff\xff")}) {
    lengths.emplace_back(S(k), S("v" + k));
  }
  PyPairs eight = lengths;
  eight.emplace_back(S("ACGTACGT"), I(8));
  PyPairs other = lengths;
  other.emplace_back(F(2.0), I(2));
  struct Table {
    PyValue dict;
    bool packed;  // searched by packed texts once indexed
  };
  const std::vector<Table> tables = {{D(code), true}, {D(lengths), true}, {D(eight), false}, {D(other), false}};

  std::vector<std::string> texts;
  const std::string letters = std::string("ACGTU*") + zero;
  std::vector<std::string> level = {""};
  for (int len = 0; len <= 3; ++len) {
    std::vector<std::string> next;
    for (const std::string& t : level) {
      texts.push_back(t);
      if (len < 3) {
        for (char c : letters) next.push_back(t + c);
      }
    }
    level = std::move(next);
  }
  for (const auto& kv : lengths) {
    const std::string k = kv.first.str();
    texts.push_back(k);
    texts.push_back(k + zero);
    texts.push_back(k + "A");
    texts.push_back(k + "\x80");
    if (!k.empty()) texts.push_back(k.substr(1));
  }
  for (const char* t : {"ACGTACGT", "ACGTACGTA", "ACGTACGTAC", "\xff\xff\xff\xff"}) texts.push_back(t);

  for (const Table& table : tables) {
    const PyValue& d = table.dict;
    for (int i = 0; i < 8; ++i) {
      ASSERT_FALSE(py_dict_get_text(d, "no such key").ok());
    }
    if (table.packed) {
      ASSERT_TRUE(d.dict().has_text_index());
    }
    for (int round = 0; round < 2; ++round) {
      if (round == 1) {
        // A value replaced where it stands (the index kept), another key
        // (the index made again by the searches below).
        const PyValue first_key = d.dict().items().front().first;
        const bool indexed = d.dict().has_text_index();
        ASSERT_TRUE(py_setitem(d, first_key, S("replaced")).ok());
        ASSERT_EQ(indexed, d.dict().has_text_index());
        EXPECT_EQ(run([&] { return py_dict_get_text(d, first_key.str()); }), run([] { return S("replaced"); }));
        ASSERT_TRUE(py_setitem(d, S("TTTTTT"), I(6)).ok());
      }
      for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& t : texts) {
          SCOPED_TRACE(py_repr(S(t)) + " in a table of " + std::to_string(d.dict().items().size()) + " keys");
          const Outcome subscript = run([&] { return subscript_by_equality(d, S(t)); });
          EXPECT_EQ(run([&] { return py_dict_get_text(d, t); }), subscript);
          EXPECT_EQ(run([&] { return in_place(d, t); }), subscript);
          EXPECT_EQ(run([&] { return py_getitem(d, S(t)); }), subscript);
          EXPECT_EQ(run([&] { return py_getitem_general(d, S(t)); }), subscript);
          const Outcome in = run([&] { return in_by_equality(d, S(t)); });
          EXPECT_EQ(run([&] { return as_value(py_dict_has_text(d, t)); }), in);
          EXPECT_EQ(run([&] { return as_value(py_contains(d, S(t))); }), in);
          EXPECT_EQ(run([&] { return as_value(py_contains_general(d, S(t))); }), in);
        }
      }
    }
  }
  // Not a dict: the subscript's own error.
  for (const PyValue& v : {S("ACG"), L({I(1)}), I(3), None()}) {
    SCOPED_TRACE(py_repr(v));
    EXPECT_EQ(run([&] { return in_place(v, "ACG"); }), run([&] { return py_getitem(v, S("ACG")); }));
  }
}

// == of two strs, the same str or two of one text or of two texts, as the
// general comparison gives it; a shared letter equals a new str of it.
TEST(FastPaths, StrEqualityIsTheGeneralOne) {
  const std::vector<std::string> texts = {"", "*", "A", "AT", "ATG", "ATGC", "ATGCATG", "ATGCATGC",
                                          "ATGCATGCA", std::string(1, '\0'), "\xc3\xa9", std::string(40, 'G'),
                                          std::string(39, 'G') + "C"};
  for (const std::string& a : texts) {
    const PyValue x = S(a);
    EXPECT_TRUE(py_eq(x, x));
    for (const std::string& b : texts) {
      SCOPED_TRACE(py_repr(S(a)) + " == " + py_repr(S(b)));
      EXPECT_EQ(py_eq(x, S(b)), a == b);
      EXPECT_EQ(py_eq(x, S(b)), py_ops_detail::eq(x, S(b)));
    }
  }
  EXPECT_TRUE(py_eq(py_str_ascii_char('*'), S("*")));
  EXPECT_TRUE(py_str_ascii_char('*').same_object(py_str_ascii_char('*')));
  EXPECT_FALSE(py_eq(py_str_ascii_char('*'), py_str_ascii_char('+')));
  // A str beside a text given as bytes, and the values that are no str
  // (a number, None, a list of the text): the equality with the str made.
  std::vector<PyValue> values = {I(1), F(1.0), B(true), PyValue::none(), py_list_new({S("*")})};
  for (const std::string& a : texts) values.push_back(S(a));
  for (const PyValue& v : values) {
    for (const std::string& b : texts) {
      SCOPED_TRACE(py_repr(v) + " == " + py_repr(S(b)));
      EXPECT_EQ(py_eq_text(v, b), py_eq(v, S(b)));
    }
  }
  EXPECT_FALSE(py_eq_text(I(1), "1"));
}

// bool() of the kinds that live inline, and of the rest through the same
// call: the general answer for each.
TEST(FastPaths, TruthIsTheGeneralTruth) {
  const std::vector<PyValue> values = {None(), B(true), B(false), I(0), I(1), I(-1), F(0.0), F(-0.0),
                                       F(kNaN), F(kInf), F(5e-324), S(""), S("A"), L({}), L({I(0)}),
                                       D({}), D({{S("A"), I(0)}})};
  for (const PyValue& v : values) {
    SCOPED_TRACE(py_repr(v));
    EXPECT_EQ(py_truthy(v), py_truthy_general(v));
  }
}

TEST(FastPaths, CountOfOneCharacterIsTheCountOfItsBytes) {
  // Sixteen bytes a compare, 255 blocks a sum: lengths about both edges.
  std::mt19937_64 rng(11);
  for (size_t n : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(4079), size_t(4080),
                   size_t(4081), size_t(9000)}) {
    std::string text(n, 'A');
    for (char& c : text) c = "ACGT \xc3\xa9"[rng() % 7];
    for (const char* letter : {"A", "C", " ", "\xc3\xa9", "Z"}) {
      SCOPED_TRACE(std::to_string(n) + " bytes, " + letter);
      size_t expected = 0;
      for (size_t at = text.find(letter); at != std::string::npos; at = text.find(letter, at + std::strlen(letter))) {
        ++expected;
      }
      const PyValue arg = S(letter);
      const PyResult<PyValue> got = py_call_method(S(text), "count", std::span(&arg, 1));
      ASSERT_TRUE(got.ok());
      EXPECT_EQ(got->as_int(), int64_t(expected));
    }
  }
}

TEST(FastPaths, TwoStrsAddedAreTheirJoinedText) {
  for (const char* a : {"", "AC", "AC/", "\xc3\xa9t\xc3\xa9"}) {
    for (const char* b : {"", "TG", "\xe2\x82\xac"}) {
      SCOPED_TRACE(std::string(a) + " + " + b);
      Outcome expected = run([&] { return PyResult<PyValue>(S(std::string(a) + b)); });
      expected.steps = 1;
      EXPECT_EQ(run([&] { return py_add(S(a), S(b)); }), expected);
    }
  }
  // Every length of each side about the fifteen bytes a str keeps inside
  // itself: the text joined whole, in a str of its own (not one shared with
  // an equal text: `is` tells them apart).
  const std::string letters = "ACGT/TGCAACGTTGCAACGTACGTGGATCCAAGCTT";
  for (size_t m = 0; m <= 20; ++m) {
    for (size_t n = 0; n <= 20; ++n) {
      const std::string a = letters.substr(m % 7, m), b = std::string(letters.rbegin(), letters.rend()).substr(0, n);
      SCOPED_TRACE(std::to_string(m) + " and " + std::to_string(n) + " bytes");
      const PyResult<PyValue> once = py_add(S(a), S(b)), again = py_add(S(a), S(b));
      ASSERT_TRUE(once.ok() && again.ok());
      EXPECT_EQ(once->str(), a + b);
      EXPECT_EQ(once->str().size(), m + n);
      EXPECT_FALSE(py_is(*once, *again));
      EXPECT_EQ(py_str_new_joined(a, b).str(), a + b);
      EXPECT_EQ(py_str_new(a + b).str(), a + b);
    }
  }
  // A str and anything else is still the general addition's Type error.
  EXPECT_EQ(error_of(py_add(S("A"), I(1))), py_unsupported_operand("+"));
  EXPECT_EQ(error_of(py_add(L({}), S("A"))), py_unsupported_operand("+"));
}

// A str handed to an addition: extended in place when nothing else holds
// it, else joined into a new str; always the value, steps and errors of
// py_add, and a holder's text never changes.
TEST(FastPaths, AStrHandedToAnAdditionIsTheAddition) {
  const std::string letters = "ACGT/TGCAACGTTGCAACGTACGTGGATCCAAGCTT";
  std::vector<std::string> texts = {"\xc3\xa9t\xc3\xa9", "\xe2\x82\xac"};
  for (size_t n = 0; n <= 20; ++n) texts.push_back(letters.substr(n % 7, n));
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      for (const bool held_elsewhere : {false, true}) {
        SCOPED_TRACE(a + " + " + b + (held_elsewhere ? ", held elsewhere" : ""));
        PyValue left = S(a);
        ASSERT_TRUE(py_len(left).ok());  // whether it is ASCII, found before it grows
        const PyValue holder = held_elsewhere ? left : PyValue::none();
        const PyObj* payload = left.obj();
        PyValue sum;
        const Outcome handed = run([&]() -> PyResult<PyValue> {
          QD_TRY(sum, py_add_owned(std::move(left), S(b)));
          return sum;
        });
        EXPECT_EQ(handed, run([&] { return py_add(S(a), S(b)); }));
        EXPECT_EQ(handed, run([&] { return py_add_owned_general(S(a), S(b)); }));
        EXPECT_EQ(sum.obj() == payload, !held_elsewhere);
        if (held_elsewhere) {
          EXPECT_EQ(holder.str(), a);
        }
        EXPECT_EQ(run([&] { return py_len(sum); }), run([&] { return py_len(S(a + b)); }));
      }
    }
  }
  // The budget's last step and a str with anything else: py_add's errors.
  for (uint64_t left : {0u, 1u}) {
    py_step_budget_cell() = py_step_counter_cell() + left;
    const Outcome handed = run([&] { return py_add_owned(S("AC"), S("/")); });
    py_step_budget_cell() = py_step_counter_cell() + left;
    const Outcome general = run([&] { return py_add(S("AC"), S("/")); });
    py_step_budget_cell() = py_step_counter_cell() + left;
    const Outcome owned = run([&] { return py_add_owned_general(S("AC"), S("/")); });
    py_step_budget_cell() = UINT64_MAX;
    py_step_exhausted_cell() = false;
    EXPECT_EQ(handed, general);
    EXPECT_EQ(handed, owned);
  }
  EXPECT_EQ(error_of(py_add_owned(S("A"), I(1))), py_unsupported_operand("+"));
}

TEST(FastPaths, StepsCountedInBulkOnlyWithinTheBudget) {
  const uint64_t start = py_step_counter_cell();
  EXPECT_TRUE(py_count_steps_if_within(5));
  EXPECT_EQ(py_step_counter_cell(), start + 5);
  py_step_budget_cell() = py_step_counter_cell() + 3;
  EXPECT_FALSE(py_count_steps_if_within(4));  // would end among them: nothing counted
  EXPECT_EQ(py_step_counter_cell(), start + 5);
  EXPECT_TRUE(py_count_steps_if_within(3));   // exactly to the budget, as three steps would
  EXPECT_FALSE(py_step_exhausted_cell());
  EXPECT_FALSE(py_count_steps_if_within(1));
  py_step_budget_cell() = UINT64_MAX;
  EXPECT_TRUE(py_count_steps_if_within(0));
}

}}  // namespace
}  // namespace qd
