// The mean and the least-squares line of the fitting procedures.
#include "fit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/py_ops.h"
#include "../support/py_test_values.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// Results are compared bit for bit, so a sum that adds in another order or rounds once more fails
// even when the difference is in the last place.
TEST(BioMean, SumsLeftToRightThenDivides) {
  struct Case {
    const char* what;
    PyValue xs;
    double mean;
  };
  // In the order case, 1e16 + 1.0 rounds back to 1e16 both times, so the mean is 1e16 / 3 =
  // 3333333333333333.5. The exact sum 1e16 + 2 would give 3333333333333334.0, which is how the row
  // tells the two apart.
  const std::vector<Case> cases = {
      {"list", Floats({1.0, 2.0, 4.0}), 2.3333333333333335},
      {"tuple", qd::py_tuple_new({F(1.0), F(2.0), F(4.0)}), 2.3333333333333335},
      {"ints give a float", qd::py_list_new({PyValue::from_int(1), PyValue::from_int(2)}), 1.5},
      // (1e16 + 1.0) + 1.0 loses both ones; a compensated or reordered sum would not.
      {"order of the sum", Floats({1e16, 1.0, 1.0}), 3333333333333333.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PyResult<PyValue> m = bio_mean(c.xs);
    ASSERT_TRUE(m.ok()) << qd::py_error_debug(error_of(m));
    ASSERT_TRUE(m->is(PyTag::Float));
    EXPECT_TRUE(same_bits(m->as_float(), c.mean)) << m->as_float();
  }
}

// An empty list fails at the division by its zero length, and a string among the floats fails at
// the addition. The latter pins only the kind of error, not its text.
TEST(BioMean, Failures) {
  EXPECT_EQ(error_of(bio_mean(Floats({}))).kind, ErrKind::ZeroDivision);
  EXPECT_EQ(error_of(bio_mean(F(3.0))), qd::py_type_error_new("object is not iterable"));
  EXPECT_EQ(error_of(bio_mean(qd::py_list_new({F(1.0), qd::py_str_new("2")}))).kind,
            ErrKind::Type);
}

TEST(BioMean, CountsOneStepPerItemAndOneForTheDivision) {
  // The step counter runs on across calls, so only the difference counts: three additions and one
  // division make 4.
  const uint64_t before = steps();
  ASSERT_TRUE(bio_mean(Floats({1.0, 2.0, 4.0})).ok());
  EXPECT_EQ(steps() - before, 4u);
}

TEST(BioFitLine, SlopeInterceptAndR2) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
    double slope, intercept, r2;
  };
  // Expected values from the same sums taken about the means, in the same order.
  const std::vector<Case> cases = {
      {"exact line", {1.0, 2.0, 3.0}, {2.0, 4.0, 6.0}, 2.0, 0.0, 1.0},
      {"flat y is a perfect fit", {1.0, 2.0, 3.0, 4.0}, {3.0, 3.0, 3.0, 3.0}, 0.0, 3.0, 1.0},
      {"scattered",
       {0.0, 1.0, 2.0, 4.0},
       {1.1, 2.9, 5.2, 8.7},
       1.917142857142857,
       1.1199999999999997,
       0.9972888263763524},
      {"negative intercept",
       {0.5, 1.5, 3.0},
       {0.1, 0.3, 0.7},
       0.24210526315789468,
       -0.03684210526315779,
       0.994360902255639},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PyResult<PyValue> r = bio_fit_line(Floats(c.x), Floats(c.y));
    ASSERT_TRUE(r.ok()) << qd::py_error_debug(error_of(r));
    ASSERT_TRUE(r->is(PyTag::Tuple));
    const PyValues& t = r->tuple().items;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(same_bits(t[0].as_float(), c.slope)) << t[0].as_float();
    EXPECT_TRUE(same_bits(t[1].as_float(), c.intercept)) << t[1].as_float();
    EXPECT_TRUE(same_bits(t[2].as_float(), c.r2)) << t[2].as_float();
  }
}

TEST(BioFitLine, Failures) {
  const PyError all_equal = qd::py_value_error("the x values must not all be equal");
  struct Case {
    const char* what;
    PyValue x, y;
    PyError error;
  };
  // One point is its own mean, so sxx is 0 as with equal x. NaN compares false with everything, so
  // a plain sxx == 0 test would let it through. Empty input fails earlier, in the mean.
  const std::vector<Case> cases = {
      {"equal x", Floats({5.0, 5.0, 5.0}), Floats({1.0, 2.0, 3.0}), all_equal},
      {"one point", Floats({2.0}), Floats({1.0}), all_equal},
      {"NaN in x makes sxx NaN", Floats({1.0, std::numeric_limits<double>::quiet_NaN()}), Floats({1.0, 2.0}), all_equal},
      {"empty", Floats({}), Floats({}), qd::py_zero_division()},
      {"short y", Floats({1.0, 2.0, 3.0}), Floats({1.0, 2.0}), qd::py_index_error()},
      {"not iterable", F(1.0), F(1.0), qd::py_type_error_new("object has no len()")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PyResult<PyValue> r = bio_fit_line(c.x, c.y);
    EXPECT_EQ(error_of(r).kind, c.error.kind) << qd::py_error_debug(error_of(r));
    // Only the Value error is compared whole, message included; the other rows pin the kind alone.
    if (c.error.kind == ErrKind::Value) {
      EXPECT_EQ(error_of(r), c.error);
    }
  }
}

TEST(BioFitLine, LongerYTakesPartInItsMeanOnly) {
  // my = 4.0 from all four y; the sums use the first three pairs.
  PyResult<PyValue> r = bio_fit_line(Floats({1.0, 2.0, 3.0}), Floats({2.0, 4.0, 6.0, 4.0}));
  ASSERT_TRUE(r.ok());
  // With mx = 2, sxy = 2 + 0 + 2 = 4 and sxx = 2, so the slope is 2 and the intercept 4 - 2 * 2 =
  // 0.
  EXPECT_EQ(r->tuple().items[0].as_float(), 2.0);
  EXPECT_EQ(r->tuple().items[1].as_float(), 0.0);
}

TEST(BioFitLine, CountsEveryOperation) {
  // Two means of 3 + 1 steps, 8 per pair, then <, /, *, - and the r2 terms.
  uint64_t before = steps();
  ASSERT_TRUE(bio_fit_line(Floats({1.0, 2.0, 3.0}), Floats({2.0, 4.0, 7.0})).ok());
  EXPECT_EQ(steps() - before, 8u + 24u + 4u + 3u);
  // A flat y skips the three r2 operations.
  before = steps();
  ASSERT_TRUE(bio_fit_line(Floats({1.0, 2.0, 3.0}), Floats({2.0, 2.0, 2.0})).ok());
  EXPECT_EQ(steps() - before, 8u + 24u + 4u);
}

TEST(BioFitLine, StopsAtTheWorkLimit) {
  // The whole fit takes 39 steps. The two means use 8 of the 20, and the remaining 12 run out
  // within the second pair.
  StepBudget guard(20);
  EXPECT_EQ(error_of(bio_fit_line(Floats({1.0, 2.0, 3.0}), Floats({2.0, 4.0, 7.0}))),
            qd::py_unsupported("work limit"));
  EXPECT_TRUE(qd::py_step_exhausted_cell());
}

}}  // namespace
}  // namespace cmb
