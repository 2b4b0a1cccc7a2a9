// The bisection root finder and the FRAP half-recovery condition.
#include "roots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "runtime/py_ops.h"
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
