// The self-check's second run taking the first run's result dict: only when
// its keys and floats are those of the first run, bit for bit, and with the
// same Answers and steps as results made afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dispatch.h"
#include "lib.h"
#include "shared.h"
#include "json/json.h"
#include "solve/engine.h"
#include "../support/py_test_values.h"
#include "../support/worked_requests.h"

namespace cmb {
namespace {

using namespace qd::test;
using qd::InputArg;
using qd::PyCalc;
using qd::PyObj;
using qd::PyResult;
using qd::PyValue;

// A body whose second run may give other values or keys, noting the dict
// each run returned.
int g_run = 0;
double g_second_factor = 2.0;
bool g_second_key_other = false;
enum class Extra { None, Count, List, Text } g_extra_output = Extra::None;
std::string g_second_text = "isotonic";
std::vector<const PyObj*> g_dicts;

PyResult<PyValue> probe(std::span<const PyValue> args) {
  ++g_run;
  const PyCalc x = args[0];
  const PyCalc y = x * (g_run == 1 ? 2.0 : g_second_factor);
  PyResult<PyValue> r = [&] {
    if (g_run > 1 && g_second_key_other) return bio_result({{"y", y}, {"w", x + 1.0}});
    switch (g_extra_output) {
      case Extra::Count: return bio_result({{"y", y}, {"n", PyCalc::integer(3)}});
      case Extra::List: return bio_result({{"y", y}, {"xs", qd::py_list_new({F(1.0), F(2.0)})}});
      case Extra::Text:  // a new str in each run
        return bio_result({{"y", y}, {"tonicity", S(g_run == 1 ? "isotonic" : g_second_text)}});
      case Extra::None: break;
    }
    return bio_result({{"y", y}, {"z", x + 1.0}});
  }();
  if (r.ok()) g_dicts.push_back(r->obj());
  return r;
}

constexpr BioProcedure kProbe{"cmb_probe", probe, "x"};

struct ProbeRun {
  qd::RunResult result;
  bool same_dict = false;  // whether the second run returned the first run's dict
};

ProbeRun run_probe(double x) {
  g_run = 0;
  g_dicts.clear();
  qd::ProcInput input;
  input.symbol = "x";
  const std::vector<qd::ProcInput> record = {input};
  ProbeRun out{bio_run(kProbe, record, {{"x", InputArg::make_float(x)}})};
  EXPECT_EQ(g_dicts.size(), 2u);
  out.same_dict = g_dicts.size() == 2 && g_dicts[0] == g_dicts[1];
  return out;
}

double residual(const ProbeRun& run) {
  const qd::RunDone* done = std::get_if<qd::RunDone>(&run.result);
  EXPECT_NE(done, nullptr);
  return done ? done->residual : -1.0;
}

class RunPairTest : public ::testing::Test {
 protected:
  void TearDown() override {
    g_second_factor = 2.0;
    g_second_key_other = false;
    g_extra_output = Extra::None;
    g_second_text = "isotonic";
    bio_run_pair_reuse_on() = true;
  }
};

TEST_F(RunPairTest, SecondRunTakesTheFirstDictOnlyForTheSameKeysAndFloats) {
  // The same floats under the same keys: the first run's dict, residual 0.
  ProbeRun same = run_probe(1.5);
  EXPECT_TRUE(same.same_dict);
  EXPECT_EQ(residual(same), 0.0);

  // A float that differs in its last bit: a dict of its own, though it
  // rounds to the same twelve digits; a larger difference is measured.
  g_second_factor = std::nextafter(2.0, 3.0);
  ProbeRun last_bit = run_probe(1.5);
  EXPECT_FALSE(last_bit.same_dict);
  EXPECT_EQ(residual(last_bit), 0.0);
  g_second_factor = 2.002;
  ProbeRun other_value = run_probe(1.5);
  EXPECT_FALSE(other_value.same_dict);
  EXPECT_NEAR(residual(other_value), 0.003 / 3.003, 1e-12);  // relative to the larger

  // -0.0 is not 0.0 bit for bit, though both round to 0.0.
  g_second_factor = -2.0;
  ProbeRun signed_zero = run_probe(0.0);
  EXPECT_FALSE(signed_zero.same_dict);
  EXPECT_EQ(residual(signed_zero), 0.0);
  g_second_factor = 2.0;

  // Another key: the first run's item is missing from the second's.
  g_second_key_other = true;
  ProbeRun other_key = run_probe(1.5);
  EXPECT_FALSE(other_key.same_dict);
  EXPECT_EQ(residual(other_key), std::numeric_limits<double>::infinity());
  g_second_key_other = false;

  // An int, which rounding keeps, is told again by its value; a list, which
  // rounding makes anew, is not noted.
  g_extra_output = Extra::Count;
  EXPECT_TRUE(run_probe(1.5).same_dict);
  g_extra_output = Extra::List;
  ProbeRun with_list = run_probe(1.5);
  EXPECT_FALSE(with_list.same_dict);
  EXPECT_EQ(residual(with_list), 0.0);
  // A str: the same text serves, made again or not; another text does not.
  g_extra_output = Extra::Text;
  EXPECT_TRUE(run_probe(1.5).same_dict);
  g_second_text = "hypotonic";
  ProbeRun other_text = run_probe(1.5);
  EXPECT_FALSE(other_text.same_dict);
  EXPECT_EQ(residual(other_text), std::numeric_limits<double>::infinity());
  g_extra_output = Extra::None;

  // Turned off, each run makes its own.
  bio_run_pair_reuse_on() = false;
  ProbeRun off = run_probe(1.5);
  EXPECT_FALSE(off.same_dict);
  EXPECT_EQ(residual(off), 0.0);
}

// Every worked request solved with the second run taking the first run's
// dict and with it made afresh: the same Answer and the same steps, without
// a budget and under budgets ending anywhere in the first steps and
// anywhere in the last, where the second run rounds its outputs and the
// check compares them.
TEST_F(RunPairTest, WorkedAnswersAndStepsAreThoseOfFreshResultsUnderEveryBudget) {
  const qd::Model& model = bio_model();
  const std::vector<qd::test::WorkedRequest> requests = qd::test::worked_requests(model);
  ASSERT_EQ(requests.size(), model.procedures.size());
  auto solve_under = [&](const qd::test::WorkedRequest& request, std::optional<uint64_t> budget,
                         bool reuse) {
    bio_run_pair_reuse_on() = reuse;
    std::optional<StepBudget> limit;
    if (budget) limit.emplace(*budget);
    const uint64_t before = steps();
    const qd::Answer answer = qd::solve(model, request.key, request.items);
    const uint64_t used = steps() - before;
    bio_run_pair_reuse_on() = true;
    return std::pair(qd::json_write(qd::answer_to_json(answer)), used);
  };
  constexpr uint64_t kEnds = 40;
  for (const qd::test::WorkedRequest& request : requests) {
    const auto fresh = solve_under(request, std::nullopt, false);
    ASSERT_EQ(solve_under(request, std::nullopt, true), fresh) << request.key;
    const uint64_t n = fresh.second;
    for (uint64_t budget = 0; budget <= n + 1; ++budget) {
      if (budget == kEnds && budget + kEnds < n) budget = n - kEnds;
      ASSERT_EQ(solve_under(request, budget, true), solve_under(request, budget, false))
          << request.key << " with " << budget << " of " << n << " steps";
    }
  }
}

}  // namespace
}  // namespace cmb
