// The model's rounding of a float output, float(format(v, ".12g")) + 0.0,
// against that Python written out with the runtime's text route (format, then
// float() of the str): whichever route the runtime takes for the digits,
// bio_round_value gives the text's value, counts the one step of its
// addition and, where the budget ends there, fails with the work limit.

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <vector>

#include "shared.h"
#include "runtime/num_round.h"
#include "runtime/py_ops.h"
#include "runtime/pyfmt.h"
#include "runtime/pymath.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

constexpr double kMaxDouble = std::numeric_limits<double>::max();
constexpr double kMinSubnormal = std::numeric_limits<double>::denorm_min();

// round_value's Python for a number, its digits through the text: the
// reference in value, error and steps.
PyResult<PyValue> round_by_text(const PyValue& v) {
  if (py_eq(v, I(0))) return F(0.0);
  QD_TRY(PyValue finite, pymath_call("isfinite", v));
  if (!py_truthy(finite)) return v;
  QD_TRY(std::string text, pyfmt_format(v, ".12g"));
  QD_TRY(PyValue back, py_float(py_str_new(std::move(text))));
  return py_add(back, F(0.0));
}

struct Outcome {
  PyResult<PyValue> result;
  uint64_t steps;
  bool exhausted;
};

template <class Round>
Outcome run(Round round, const PyValue& v) {
  const uint64_t before = steps();
  PyResult<PyValue> r = round(v);
  return {std::move(r), steps() - before, py_step_exhausted_cell()};
}

// Floats on both of the runtime's routes: the direct one, and the exact one
// for the values it turns away.
const std::vector<double>& route_cases() {
  static const std::vector<double> cases = {
      1.0 / 3.0, -2.0 / 3.0, 6.02214076e23, 1e-5,  999999999999.6,            // direct
      1e-300,    kMaxDouble, kMinSubnormal, 123456789012.5, 100000000000.5,  // text
  };
  return cases;
}

TEST(BioRoundValueRoutes, SameValueAndStepsAsTheTextRoute) {
  size_t direct = 0;
  for (double x : route_cases()) {
    if (num_round_sig12(x)) ++direct;
    const Outcome got = run(cmb::bio_round_value, F(x));
    const Outcome want = run(round_by_text, F(x));
    ASSERT_TRUE(got.result.ok()) << x;
    ASSERT_TRUE(want.result.ok()) << x;
    ASSERT_TRUE(got.result->is(PyTag::Float)) << x;
    EXPECT_TRUE(same_bits(got.result->as_float(), want.result->as_float())) << x;
    EXPECT_EQ(got.steps, want.steps) << x;
    EXPECT_EQ(got.steps, 1u) << x;
  }
  // The table exercises both routes.
  EXPECT_GT(direct, 0u);
  EXPECT_LT(direct, route_cases().size());
}

// The budget set so the next step fails, and put back afterwards.
struct BudgetExhaustedAtNextStep {
  uint64_t budget = py_step_budget_cell();
  bool exhausted = py_step_exhausted_cell();
  BudgetExhaustedAtNextStep() {
    py_step_budget_cell() = py_step_counter_cell();
    py_step_exhausted_cell() = false;
  }
  ~BudgetExhaustedAtNextStep() {
    py_step_budget_cell() = budget;
    py_step_exhausted_cell() = exhausted;
  }
};

TEST(BioRoundValueRoutes, SameWorkLimitErrorAsTheTextRoute) {
  for (double x : route_cases()) {
    Outcome got{F(0.0), 0, false}, want{F(0.0), 0, false};
    {
      BudgetExhaustedAtNextStep limit;
      got = run(cmb::bio_round_value, F(x));
    }
    {
      BudgetExhaustedAtNextStep limit;
      want = run(round_by_text, F(x));
    }
    ASSERT_FALSE(want.result.ok()) << x;
    EXPECT_EQ(error_of(got.result), want.result.error()) << x;
    EXPECT_EQ(got.steps, want.steps) << x;
    EXPECT_TRUE(got.exhausted) << x;
  }
  // The budget is back: the next rounding succeeds.
  EXPECT_TRUE(cmb::bio_round_value(F(1.0 / 3.0)).ok());
}

// The finite floats other than zero are taken first: every value gives
// what the general path gives, in value, error and steps, with the budget
// unbounded and with it ending at the next step.
TEST(BioRoundValueRoutes, TheFloatsTakenFirstAreTheGeneralPath) {
  std::vector<PyValue> values = {F(0.0), F(-0.0), F(kNaN), F(kInf), F(-kInf), I(0), I(7),
                                 S("ACGT"), PyValue::none(), L({F(1.0 / 3.0), F(0.0)})};
  for (double x : route_cases()) {
    values.push_back(F(x));
    values.push_back(F(-x));
  }
  auto text_of = [](const Outcome& o) {
    std::string text = o.result.ok() ? py_repr(*o.result) : py_error_debug(o.result.error());
    if (o.result.ok() && o.result->is(PyTag::Float)) {
      text += " bits " + std::to_string(std::bit_cast<uint64_t>(o.result->as_float()));
    }
    return text + ", " + std::to_string(o.steps) + " steps" + (o.exhausted ? ", exhausted" : "");
  };
  for (const PyValue& v : values) {
    EXPECT_EQ(text_of(run(cmb::bio_round_value, v)), text_of(run(cmb::bio_round_value_general, v)))
        << py_repr(v);
    std::string fast, general;
    {
      BudgetExhaustedAtNextStep limit;
      fast = text_of(run(cmb::bio_round_value, v));
    }
    {
      BudgetExhaustedAtNextStep limit;
      general = text_of(run(cmb::bio_round_value_general, v));
    }
    EXPECT_EQ(fast, general) << py_repr(v) << ", the budget at its end";
  }
}

}}  // namespace
}  // namespace qd
