// The bisection root finder and the FRAP half-recovery condition.
#include "roots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/pymath.h"
#include "../support/py_test_values.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// A function value over plain doubles that counts no steps of its own and
// records how often it was called, so the tests see the finder's own work.
PyValue plain_fn(std::function<double(double)> g, int* calls = nullptr) {
  return qd::py_function_new([g, calls](std::span<const PyValue> args) -> PyResult<PyValue> {
    if (calls) ++*calls;
    return F(g(args[0].as_float()));
  });
}

double frap_g(double x) {
  PyResult<PyValue> r = bio_frap_half_recovery(F(x));
  EXPECT_TRUE(r.ok());
  return r.ok() ? r->as_float() : kNaN;
}

TEST(BioFrapHalfRecovery, SeriesValues) {
  struct Case {
    double x, g;
  };
  // exp(-x) (I0(x) + I1(x)) - 0.5 by the same series, in the same order.
  const std::vector<Case> cases = {
      {0.1, 0.45239937259111007},   {1.0, 0.17367002294334888},
      {2.0, 0.023777611802608623},  {10.0, -0.25090398145211584},
      {0.0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_TRUE(same_bits(frap_g(c.x), c.g)) << frap_g(c.x);
  }
}

TEST(BioFrapHalfRecovery, ZeroRunsTheWholeSeries) {
  // At x = 0 the I1 terms stay 0 and never pass the convergence test, so
  // all 501 passes run: many times the work of a converging argument.
  uint64_t before = steps();
  ASSERT_TRUE(bio_frap_half_recovery(F(0.0)).ok());
  const uint64_t at_zero = steps() - before;
  before = steps();
  ASSERT_TRUE(bio_frap_half_recovery(F(1.0)).ok());
  const uint64_t at_one = steps() - before;
  EXPECT_LT(at_one, 30u * 20u);
  EXPECT_GT(at_zero, 501u * 14u);
}

// The series as its Python reads, one runtime operation a line, each
// checked at once: the reference for the body's PyCalc form.
PyResult<PyValue> frap_by_operations(const PyValue& x) {
  const PyValue two = F(2.0);
  PyValue t0 = F(1.0);
  QD_TRY(PyValue t1, qd::py_truediv(x, two));
  PyValue s0 = t0, s1 = t1, k = I(0);
  for (;;) {
    QD_TRY(k, qd::py_iadd(k, I(1)));
    QD_TRY(const PyValue h0, qd::py_truediv(x, two));
    QD_TRY(const PyValue q0, qd::py_pow(h0, I(2)));
    QD_TRY(const PyValue kk, qd::py_mul(k, k));
    QD_TRY(const PyValue f0, qd::py_truediv(q0, kk));
    QD_TRY(t0, qd::py_mul(t0, f0));
    QD_TRY(const PyValue h1, qd::py_truediv(x, two));
    QD_TRY(const PyValue q1, qd::py_pow(h1, I(2)));
    QD_TRY(const PyValue k1, qd::py_add(k, I(1)));
    QD_TRY(const PyValue kk1, qd::py_mul(k, k1));
    QD_TRY(const PyValue f1, qd::py_truediv(q1, kk1));
    QD_TRY(t1, qd::py_mul(t1, f1));
    QD_TRY(s0, qd::py_iadd(s0, t0));
    QD_TRY(s1, qd::py_iadd(s1, t1));
    QD_TRY(const PyValue b0, qd::py_mul(F(1e-18), s0));
    QD_TRY(const bool small0, qd::py_lt(t0, b0));
    if (small0) {
      QD_TRY(const PyValue b1, qd::py_mul(F(1e-18), s1));
      QD_TRY(const bool small1, qd::py_lt(t1, b1));
      if (small1) break;
    }
    QD_TRY(const bool done, qd::py_lt(I(500), k));
    if (done) break;
  }
  QD_TRY(const PyValue neg, qd::py_neg(x));
  QD_TRY(const PyValue decay, qd::pymath_call(qd::PyMathFn::Exp, neg));
  QD_TRY(const PyValue sum, qd::py_add(s0, s1));
  QD_TRY(const PyValue scaled, qd::py_mul(decay, sum));
  return qd::py_sub(scaled, F(0.5));
}

// The same value to the bit and the same steps, or the same error: for
// converging and non-converging arguments, an int, a NaN, a power or an
// exponential past the doubles and a value that is no number; and under
// every budget short of a whole evaluation, the same work-limit error.
TEST(BioFrapHalfRecovery, IsItsPythonOperationByOperation) {
  for (const PyValue& x : {F(0.0), F(0.1), F(1.0), F(2.235658152648222), F(10.0), F(40.0), F(-3.0),
                           F(1e-300), I(3), F(kNaN), F(1e200), F(-1000.0), S("x")}) {
    SCOPED_TRACE(qd::py_repr(x));
    const Outcome body = run([&] { return bio_frap_half_recovery(x); });
    const Outcome python = run([&] { return frap_by_operations(x); });
    if (frap_by_operations(x).ok()) {
      EXPECT_EQ(body.text, python.text);
      EXPECT_EQ(body.steps, python.steps);
      // A NaN's sign is the product's operand order, which C++ leaves open.
      if (body.text != "nan") {
        EXPECT_EQ(body.bits, python.bits);
      }
    } else {
      // An error ends Python's series at once; the body's later, independent
      // operations may still count, so the steps are not compared.
      EXPECT_EQ(body.text, python.text);
    }
  }
  const PyValue x = F(1.0);
  const uint64_t whole = run([&] { return frap_by_operations(x); }).steps;
  for (uint64_t budget = 0; budget < whole; ++budget) {
    SCOPED_TRACE(budget);
    const StepBudget limit(budget);
    EXPECT_EQ(error_of(bio_frap_half_recovery(x)), qd::py_unsupported("work limit"));
  }
}

TEST(BioFindRoot, FrapHalfRecoveryRoot) {
  PyResult<PyValue> r =
      bio_find_root(bio_frap_half_recovery_function(), F(0.1), F(10.0), I(400));
  ASSERT_TRUE(r.ok()) << qd::py_error_debug(error_of(r));
  EXPECT_TRUE(same_bits(r->as_float(), 2.235658152648222)) << r->as_float();
}

TEST(BioFindRoot, BisectionResults) {
  const auto square_minus_two = [](double x) { return x * x - 2.0; };
  struct Case {
    const char* what;
    std::function<double(double)> g;
    double a, b;
    int64_t iterations;
    double root;
    int calls;
  };
  const double one_up = std::nextafter(1.0, 2.0);
  const std::vector<Case> cases = {
      // Runs until the midpoint equals an end, far fewer than 400 halvings.
      {"sqrt 2", square_minus_two, 0.0, 2.0, 400, 1.414213562373095, 55},
      {"no halving", square_minus_two, 0.0, 2.0, 0, 1.0, 2},
      {"three halvings", square_minus_two, 0.0, 2.0, 3, 1.375, 5},
      {"decreasing function", [](double x) { return 3.0 - x; }, 0.0, 8.0, 2, 3.0, 4},
      {"zero at a", [](double x) { return x; }, 0.0, 1.0, 400, 0.0, 2},
      {"zero at b", [](double x) { return x - 1.0; }, -1.0, 1.0, 400, 1.0, 2},
      {"zero at a midpoint", [](double x) { return x - 1.0; }, 0.0, 2.0, 400, 1.0, 3},
      // Adjacent doubles cannot be halved: the midpoint rounds to an end.
      {"adjacent ends", [](double x) { return x > 1.0 ? 1.0 : -1.0; }, 1.0, one_up, 400, 1.0, 2},
      // NaN counts as not positive: a NaN end pairs with a positive one.
      {"NaN end", [](double x) { return x < 0.5 ? kNaN : 1.0; }, 0.0, 1.0, 400, 0.5, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    PyResult<PyValue> r = bio_find_root(plain_fn(c.g, &calls), F(c.a), F(c.b), I(c.iterations));
    ASSERT_TRUE(r.ok()) << qd::py_error_debug(error_of(r));
    EXPECT_TRUE(same_bits(r->as_float(), c.root)) << r->as_float();
    EXPECT_EQ(calls, c.calls);
  }
}

TEST(BioFindRoot, Failures) {
  const PyError no_root = qd::py_value_error("no root in the interval");
  const PyValue failing = qd::py_function_new(
      [](std::span<const PyValue>) -> PyResult<PyValue> { return qd::py_value_error("inner"); });
  struct Case {
    const char* what;
    PyValue f;
    PyValue iterations;
    PyError error;
  };
  const std::vector<Case> cases = {
      {"both positive", plain_fn([](double x) { return x + 1.0; }), I(400), no_root},
      {"both negative", plain_fn([](double x) { return -x - 1.0; }), I(400), no_root},
      {"NaN at both ends", plain_fn([](double) { return kNaN; }), I(400), no_root},
      {"not a function", F(1.0), I(400), qd::py_type_error_new("object is not callable")},
      {"error of f", failing, I(400), qd::py_value_error("inner")},
      {"iterations not an int", plain_fn([](double x) { return x - 0.5; }), F(400.0),
       qd::py_type_error_new("an integer is required")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(bio_find_root(c.f, F(0.0), F(1.0), c.iterations)), c.error);
  }
}

TEST(BioFindRoot, CountsItsOwnOperations) {
  // 2 sign tests; per halving 2 for the midpoint and 2 sign tests; 2 for
  // the final midpoint. f here counts nothing.
  const PyValue f = plain_fn([](double x) { return x - 1.0; });
  uint64_t before = steps();
  ASSERT_TRUE(bio_find_root(f, F(0.0), F(4.0), I(1)).ok());
  EXPECT_EQ(steps() - before, 2u + 4u + 2u);
  before = steps();
  ASSERT_TRUE(bio_find_root(f, F(0.0), F(4.0), I(0)).ok());
  EXPECT_EQ(steps() - before, 2u + 2u);
}

TEST(BioFindRoot, WorkLimitInsideTheFunctionEndsTheSearch) {
  qd::py_step_budget_cell() = qd::py_step_counter_cell() + 500;
  PyResult<PyValue> r = bio_find_root(bio_frap_half_recovery_function(), F(0.1), F(10.0), I(400));
  qd::py_step_budget_cell() = UINT64_MAX;
  qd::py_step_exhausted_cell() = false;
  EXPECT_EQ(error_of(r), qd::py_unsupported("work limit"));
}

}}  // namespace
}  // namespace cmb
