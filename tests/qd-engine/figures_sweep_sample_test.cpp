// The sweep plot's sampling stage over a small pack whose procedure answers
// only inside a window of its input and takes too long above a threshold,
// and records every position it was solved at: which positions are solved
// and in what order, the user's point read without a solve, points without
// an answer and points cut off, the refinement pass, and the integer walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_sweep_sample.h"
#include "runtime/py.h"
#include "solve/engine.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "figures_sweep_sample_test",
  "kinds": {},
  "relations": [],
  "procedures": [
    {
      "key": "t_curve", "name": "Curve", "native": true, "method": "y = x^2", "primary": "y",
      "inputs": [
        {"symbol": "x", "kind": "number", "meaning": "the swept input"},
        {"symbol": "lo", "kind": "number", "meaning": "least x with an answer", "required": false},
        {"symbol": "hi", "kind": "number", "meaning": "greatest x with an answer", "required": false},
        {"symbol": "slow", "kind": "number", "meaning": "least x that takes too long", "required": false}
      ],
      "outputs": [
        {"symbol": "y", "kind": "number", "meaning": "the square"},
        {"symbol": "ys", "kind": "number", "meaning": "x and twice x"},
        {"symbol": "state", "kind": "number", "meaning": "low below 5, else high"}
      ]
    }
  ]
})json";

// The positions the procedure was solved at on this thread, in order.
thread_local std::vector<double> t_solved;

std::optional<double> arg(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end() || it->second.as_float() == nullptr) return std::nullopt;
  return *it->second.as_float();
}

RunResult test_run(std::string_view key, const InputArgs& args) {
  if (key != "t_curve") return RunNothing{};
  const double x = arg(args, "x").value_or(NAN);
  t_solved.push_back(x);
  if (std::optional<double> slow = arg(args, "slow"); slow && x >= *slow) {
    for (int i = 0; i < 10'000'000; ++i) {
      if (!py_count_step().ok()) return RunNothing{};
    }
  }
  const std::optional<double> lo = arg(args, "lo"), hi = arg(args, "hi");
  if ((lo && x < *lo) || (hi && x > *hi)) return RunInvalid{"no answer here"};
  return RunDone{{{"y", JsonValue(x * x)},
                  {"ys", JsonValue(JsonArray{JsonValue(x), JsonValue(2 * x)})},
                  {"state", JsonValue(x < 5 ? "low" : "high")}},
                 0.0};
}

const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

struct Scenario {
  double v = 4;
  std::optional<double> lo = std::nullopt;  // the answer's window
  std::optional<double> hi = std::nullopt;
  std::optional<double> slow = std::nullopt;
  std::optional<uint64_t> points = std::nullopt;
};

// A figure run with the user's answer at v already adopted: the user's own
// items say y = -1 so a record read from them is told apart from a solve.
struct SweepRun {
  std::chrono::nanoseconds now{0};
  SampleBudget budget;
  PlannerContext context;
  SweepSpec spec;

  explicit SweepRun(const Scenario& s)
      : budget(figures_budget_new(test_model(), "t_curve", std::nullopt, s.points, std::nullopt,
                                  [this] { return now; })) {
    EXPECT_TRUE(figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
    context.request.push_back({"x", InputValue::from_text(std::to_string(s.v))});
    if (s.lo) context.request.push_back({"lo", InputValue::from_float(*s.lo)});
    if (s.hi) context.request.push_back({"hi", InputValue::from_float(*s.hi)});
    if (s.slow) context.request.push_back({"slow", InputValue::from_float(*s.slow)});
    context.items = {{"y", "", "", JsonValue(-1)},
                     {"ys", "", "", JsonValue(JsonArray{JsonValue(-1), JsonValue(-2)})},
                     {"state", "", "", JsonValue("mine")}};
    spec.input = "x";
    spec.value = s.v;
    spec.plotted = {ItemRef{"y", std::nullopt}, ItemRef{"ys", 1}};
    spec.shading = "state";
    t_solved.clear();
  }

  SweepSamples sample(size_t n) { return figures_sweep_sample(budget, context, spec, n); }
};

std::vector<double> positions_of(const SweepSamples& s) {
  std::vector<double> out;
  for (const SweepRecord& r : s.records) out.push_back(r.position);
  return out;
}

TEST(FiguresSweepSample, RegularSweepVisitsCoarseToFine) {
  SweepRun run(Scenario{});
  SweepSamples s = run.sample(5);
  // Positions 1, 2.5, 4, 5.5, 7 in the order 0 4 2 1 3; v itself is not solved.
  EXPECT_EQ(t_solved, (std::vector<double>{1, 7, 2.5, 5.5}));
  EXPECT_EQ(positions_of(s), (std::vector<double>{1, 2.5, 4, 5.5, 7}));
  EXPECT_TRUE(s.too_long.empty());
  const SweepRecord& mine = s.records[2];
  EXPECT_EQ(mine.values, (std::vector<std::optional<double>>{-1, -2}));
  EXPECT_EQ(mine.label, "mine");
  const SweepRecord& last = s.records[4];
  EXPECT_EQ(last.values, (std::vector<std::optional<double>>{49, 14}));
  EXPECT_EQ(last.label, "high");
  EXPECT_EQ(s.records[0].label, "low");
  EXPECT_EQ(run.budget.budgeted_solves, 4u);
  EXPECT_EQ(py_step_budget_cell(), UINT64_MAX);
}

TEST(FiguresSweepSample, ReadingRecords) {
  const struct {
    const char* name;
    std::vector<ItemRef> plotted;
    std::optional<std::string> shading;
    std::vector<std::optional<double>> values;  // at x = 7
    std::optional<std::string> label;
  } cases[] = {
      {"entry past the list", {{"ys", 2}}, std::nullopt, {std::nullopt}, std::nullopt},
      {"whole reference on a list", {{"ys", std::nullopt}}, std::nullopt, {std::nullopt}, std::nullopt},
      {"unknown item", {{"z", std::nullopt}}, "z", {std::nullopt}, std::nullopt},
      {"entry of a number", {{"y", 0}}, "y", {std::nullopt}, std::nullopt},
      {"nothing plotted, label only", {}, "state", {}, "high"},
  };
  for (const auto& c : cases) {
    SweepRun run(Scenario{});
    run.spec.plotted = c.plotted;
    run.spec.shading = c.shading;
    SweepSamples s = run.sample(5);
    ASSERT_EQ(s.records.size(), 5u) << c.name;
    EXPECT_EQ(s.records[4].values, c.values) << c.name;
    EXPECT_EQ(s.records[4].label, c.label) << c.name;
    EXPECT_EQ(figures_sweep_record_useful(s.records[4]), c.label.has_value()) << c.name;
  }
}

TEST(FiguresSweepSample, RefusedNoAnswerAndTooLong) {
  {
    // Every re-solve refused: the user's point alone.
    SweepRun run(Scenario{.points = 1});
    run.budget.samples_taken = 1;
    SweepSamples s = run.sample(9);
    EXPECT_TRUE(t_solved.empty());
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].position, 4);
    EXPECT_EQ(s.records[0].label, "mine");
    EXPECT_TRUE(s.too_long.empty());
  }
  {
    // Below lo there is no answer: an empty record. From slow on each solve
    // is cut off: a too-long position and no record.
    SweepRun run(Scenario{.lo = 2, .slow = 6});
    SweepSamples s = run.sample(5);
    EXPECT_EQ(positions_of(s), (std::vector<double>{1, 2.5, 4, 5.5}));
    EXPECT_EQ(s.too_long, std::vector<double>{7});
    EXPECT_EQ(s.records[0].values, (std::vector<std::optional<double>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(s.records[0].label, std::nullopt);
    EXPECT_FALSE(figures_sweep_record_useful(s.records[0]));
  }
  {
    // Repeated given positions: one solved is not solved again, one cut off
    // is not tried again.
    SweepRun run(Scenario{.slow = 5});
    run.spec.given_positions = std::vector<double>{1, 7, 1, 7};
    SweepSamples s = run.sample(5);
    EXPECT_EQ(t_solved, (std::vector<double>{1, 7}));
    EXPECT_EQ(s.too_long, std::vector<double>{7});
    EXPECT_EQ(positions_of(s), (std::vector<double>{1, 4}));
  }
}

TEST(FiguresSweepSample, PositionWithinToleranceIsTheUsersPoint) {
  SweepRun run(Scenario{.v = 1e6});
  run.spec.given_positions = std::vector<double>{1e6 + 1e-7, 2e6, 5e5};
  SweepSamples s = run.sample(5);
  EXPECT_EQ(t_solved, (std::vector<double>{5e5, 2e6}));
  EXPECT_EQ(positions_of(s), (std::vector<double>{5e5, 1e6, 2e6}));
  EXPECT_EQ(s.records[1].label, "mine");
}

TEST(FiguresSweepSample, RefinementAroundWhereTheAnswerExists) {
  // 20 even positions over 1 .. 7 (v = 4 added: 21 records); an answer only
  // between 3.9 and 4.6. The refinement spans one record beyond the useful
  // ones on each side, in as many parts as the budget allows, at most 25.
  SweepRun run(Scenario{.lo = 3.9, .hi = 4.6});
  SweepSamples s = run.sample(20);
  std::vector<double> even;
  for (int i = 0; i < 20; ++i) even.push_back((i * 6.0) / 19 + 1);
  // The first pass: every even position but the user's.
  ASSERT_GE(t_solved.size(), 20u);
  std::vector<double> first(t_solved.begin(), t_solved.begin() + 20);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, even);
  // Useful after it: 3.8421.. no; 4 (the user's), 4.1578.., 4.4736.. So the
  // stretch runs from 3.8421.. to 4.7894.., in 25 parts.
  const double a = even[9], b = even[12];
  std::vector<double> want;
  for (int i = 1; i < 25; ++i) want.push_back((i * (b - a)) / 25 + a);
  std::vector<double> second(t_solved.begin() + 20, t_solved.end());
  std::sort(second.begin(), second.end());
  EXPECT_EQ(second, want);
  EXPECT_EQ(s.records.size(), 21u + 24u);
  EXPECT_TRUE(std::is_sorted(s.records.begin(), s.records.end(),
                             [](const SweepRecord& x, const SweepRecord& y) { return x.position < y.position; }));
}

TEST(FiguresSweepSample, RefinementNeedsItsConditions) {
  const struct {
    const char* name;
    Scenario setup;
    bool integer = false;
    std::optional<double> step;
    bool given = false;
    uint64_t left_after_first = 1000;  // samples the budget leaves after the first pass
    size_t solves;
  } cases[] = {
      {"continuous, narrow answer", {.lo = 3.9, .hi = 4.6}, false, std::nullopt, false, 1000, 20 + 24},
      {"nine samples left: eight parts", {.lo = 3.9, .hi = 4.6}, false, std::nullopt, false, 9, 20 + 7},
      {"seven samples left: none", {.lo = 3.9, .hi = 4.6}, false, std::nullopt, false, 7, 20},
      {"answer nearly everywhere", {.lo = 2}, false, std::nullopt, false, 1000, 20},
      {"no answer anywhere but the user's", {.lo = 100}, false, std::nullopt, false, 1000, 20 + 24},
      {"a step", {.lo = 3.9, .hi = 4.6}, false, 0.5, false, 1000, 16},
      {"given positions", {.lo = 3.9, .hi = 4.6}, false, std::nullopt, true, 1000, 4},
      {"whole numbers", {.lo = 3.9, .hi = 4.6}, true, std::nullopt, false, 1000, 8},
  };
  for (const auto& c : cases) {
    Scenario setup = c.setup;
    // The sample cap leaves exactly left_after_first samples after the
    // first pass's 20 solves (or fewer where the pass solves fewer).
    setup.points = std::min<uint64_t>(400, 20 + c.left_after_first);
    SweepRun run(setup);
    run.spec.step = c.step;
    run.spec.integer = c.integer;
    if (c.given) run.spec.given_positions = std::vector<double>{1, 4.5, 7, 3};
    (void)run.sample(20);
    EXPECT_EQ(t_solved.size(), c.solves) << c.name;
  }
}

TEST(FiguresSweepSample, IntegerWalk) {
  {
    // v = 10, lower bound 8: 9, 11, 8, 12, then upward only, until 16
    // records answer (the user's point included).
    SweepRun run(Scenario{.v = 10});
    run.spec.integer_step = true;
    run.spec.lower = 8;
    SweepSamples s = run.sample(9);
    std::vector<double> want = {9, 11, 8, 12};
    for (double x = 13; x <= 23; ++x) want.push_back(x);
    EXPECT_EQ(t_solved, want);
    ASSERT_EQ(s.records.size(), 16u);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(s.records[i].position, 8 + double(i));
    EXPECT_EQ(s.records[2].label, "mine");
  }
  const struct {
    size_t n;
    uint64_t points;
    std::optional<double> lower;
    size_t solves;
  } limits[] = {
      {9, 400, std::nullopt, 96},
      {41, 400, std::nullopt, 164},
      {9, 400, 8, 96},  // positions passed over are no attempts
      {9, 5, std::nullopt, 5},
  };
  for (const auto& c : limits) {
    // No answer anywhere: the walk runs to its attempt limit or the budget's.
    SweepRun run(Scenario{.v = 10, .lo = 1000, .points = c.points});
    run.spec.integer_step = true;
    run.spec.lower = c.lower;
    SweepSamples s = run.sample(c.n);
    EXPECT_EQ(t_solved.size(), c.solves) << c.n;
    EXPECT_EQ(s.records.size(), c.solves + 1) << c.n;
    EXPECT_TRUE(std::is_sorted(s.records.begin(), s.records.end(),
                               [](const SweepRecord& x, const SweepRecord& y) { return x.position < y.position; }));
  }
}

}}  // namespace
}  // namespace qd
