// The sampling budget: its arithmetic (point count, time figure, step total,
// sample cap, allowance, samples left) in tables, saturation at the largest
// count, and re-solves through a small pack whose procedure counts as many
// runtime steps as it is told, with the clock held still so that only steps
// decide.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_budget.h"
#include "runtime/py.h"
#include "solve/engine.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;
using std::chrono::nanoseconds;

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

constexpr const char* kPack = R"json({
  "model": "figures_budget_test",
  "kinds": {},
  "relations": [],
  "procedures": [
    {
      "key": "t_work", "name": "Work", "native": true, "method": "y = 2 x", "primary": "y",
      "inputs": [
        {"symbol": "x", "kind": "number", "meaning": "the input"},
        {"symbol": "steps", "kind": "number", "meaning": "work to count", "type": "integer", "required": false},
        {"symbol": "careless", "kind": "number", "meaning": "answers even when stopped", "type": "integer", "required": false}
      ],
      "outputs": [{"symbol": "y", "kind": "number", "meaning": "twice the input"}]
    }
  ]
})json";

// What the procedure saw on its last run on this thread: the step budget
// cell at its start and whether the runtime stopped it.
thread_local uint64_t t_budget_seen = 0;
thread_local bool t_stopped = false;

// y = 2 x after counting `steps` runtime steps; a negative x is refused. Like
// a procedure of the pack, it ends at the runtime's first "work limit" error,
// unless it is told to be careless and answer all the same.
RunResult test_run(std::string_view key, const InputArgs& args) {
  t_budget_seen = py_step_budget_cell();
  t_stopped = false;
  if (key != "t_work") return RunNothing{};
  if (auto it = args.find("steps"); it != args.end() && it->second.as_int() != nullptr) {
    for (int64_t i = 0; i < *it->second.as_int(); ++i) {
      if (!py_count_step().ok()) {
        t_stopped = true;
        if (args.find("careless") == args.end()) return RunNothing{};
        break;
      }
    }
  }
  const double x = *args.at("x").as_float();
  if (x < 0) return RunInvalid{"x must not be negative"};
  return RunDone{{{"y", JsonValue(2 * x)}}, 0.0};
}

const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

std::vector<InputItem> work(double x, int64_t steps, bool careless = false) {
  std::vector<InputItem> items = {{"x", InputValue::from_float(x)}, {"steps", InputValue::from_int(steps)}};
  if (careless) items.push_back({"careless", InputValue::from_int(1)});
  return items;
}

// The steps solve itself counts around the procedure's own, measured once.
uint64_t solve_overhead() {
  static const uint64_t overhead = [] {
    const uint64_t c0 = py_step_counter_cell();
    (void)solve(test_model(), "t_work", work(1, 0));
    return py_step_counter_cell() - c0;
  }();
  return overhead;
}

// A clock that moves only when the test moves it.
struct FrozenClock {
  nanoseconds now{1'000'000'000};
  FiguresClock fn() {
    return [this] { return now; };
  }
  void advance_us(int64_t us) { now += std::chrono::microseconds(us); }
};

SampleBudget make_budget(FrozenClock& clock, std::optional<uint64_t> points = std::nullopt,
                         std::optional<double> ms = std::nullopt) {
  return figures_budget_new(test_model(), "t_work", std::nullopt, points, ms, clock.fn());
}

FiguresSolved solved_with(uint64_t steps) {
  Answer a = answer_with_outcome(kOutcomeSolved, "");
  return FiguresSolved{std::move(a), steps};
}

void expect_cells_clean() {
  EXPECT_EQ(py_step_budget_cell(), kMax);
  EXPECT_FALSE(py_step_exhausted_cell());
}

TEST(FiguresBudgetArithmetic, PointCountAndTimeFigure) {
  const struct {
    std::optional<uint64_t> points;
    uint64_t n;
  } counts[] = {{std::nullopt, 400}, {0, 1}, {1, 1}, {37, 37}, {400, 400}, {1000, 400}, {kMax, 400}};
  for (const auto& c : counts) {
    EXPECT_EQ(figures_point_count(c.points), c.n) << c.points.value_or(12345);
  }

  const struct {
    std::optional<double> ms;
    std::optional<double> kept;
  } figures[] = {{std::nullopt, std::nullopt}, {0.0, std::nullopt},     {-2.0, std::nullopt},
                 {kInf, std::nullopt},         {-kInf, std::nullopt},   {std::nan(""), std::nullopt},
                 {2.0, 2.0},                   {1e-300, 1e-300}};
  for (const auto& f : figures) {
    EXPECT_EQ(figures_time_figure(f.ms), f.kept) << f.ms.value_or(-999);
  }
}

TEST(FiguresBudgetArithmetic, StepTotalAndSampleCap) {
  const struct {
    const char* name;
    std::optional<double> ms;
    uint64_t cost;
    uint64_t n;
    uint64_t total;
    uint64_t cap;
  } cases[] = {
      {"no time figure: 1.5 x cost x n", std::nullopt, 2000, 400, 1'200'000, 400},
      {"odd product halves down", std::nullopt, 2001, 1, 3001, 1},
      {"2 ms, cheap: cap stays n", 2.0, 10'000, 9, 2'250'000, 9},
      {"2 ms, expensive: cap 400", 2.0, 20'000, 9, 4'500'000, 400},
      {"fast solve: at most 400 solves' worth", 0.5, 10'000, 9, 4'000'000, 9},
      {"slow solve truncates", 1000.0, 2001, 400, 900, 400},
      {"a costly solve: the run's ceiling", std::nullopt, 150'000, 400, 7'500'000, 400},
      {"costlier still: 22 solves' worth", std::nullopt, 1'000'000, 400, 22'000'000, 400},
      {"the ceiling with a time figure too", 2.0, 200'000, 9, 7'500'000, 400},
      {"below the ceiling: 1.5 x cost x n", std::nullopt, 100'000, 40, 6'000'000, 40},
      {"product saturates before halving", std::nullopt, kMax / 2, 400, kMax / 2, 400},
      {"double total beyond 2^64 is the largest", 1e-300, kMax, 400, kMax, 400},
  };
  for (const auto& c : cases) {
    FrozenClock clock;
    SampleBudget b = make_budget(clock, c.n, c.ms);
    EXPECT_EQ(figures_total_steps(b), std::nullopt) << c.name;
    EXPECT_EQ(figures_sample_cap(b), c.n) << c.name << ": no cost yet";
    b.cost = c.cost;
    EXPECT_EQ(figures_total_steps(b), c.total) << c.name;
    EXPECT_EQ(figures_sample_cap(b), c.cap) << c.name;
  }
}

TEST(FiguresBudgetArithmetic, Allowance) {
  // cost 2000 and n = 400: T = 1,200,000.
  const struct {
    const char* name;
    uint64_t cost;
    uint64_t spent;
    uint64_t allowance;
  } cases[] = {
      {"an eighth of the total beats 1.5 x cost", 2000, 2000, 150'000},
      {"1.5 x cost beats an eighth of the total", 400'000, 0, 600'000},
      {"never more than what is left", 2000, 1'200'000 - 10, 10},
      {"nothing left still gives one step", 2000, 1'200'000, 1},
      {"spent beyond the total", 2000, 5'000'000, 1},
  };
  for (const auto& c : cases) {
    FrozenClock clock;
    SampleBudget b = make_budget(clock);
    b.cost = c.cost;
    b.steps_spent = c.spent;
    if (c.cost == 400'000) b.points = 1;  // T = 600,000, an eighth 75,000
    EXPECT_EQ(figures_step_allowance(b), c.allowance) << c.name;
  }
}

TEST(FiguresBudgetArithmetic, ElapsedTimeFromTheClock) {
  FrozenClock clock;
  SampleBudget b = make_budget(clock);
  EXPECT_EQ(figures_elapsed_us(b), 0u);
  clock.now += nanoseconds(1999);
  EXPECT_EQ(figures_elapsed_us(b), 1u) << "whole microseconds, truncated";
  clock.now = b.start - nanoseconds(5'000'000);
  EXPECT_EQ(figures_elapsed_us(b), 0u) << "a clock reading before the start";
}

TEST(FiguresBudgetArithmetic, SamplesLeft) {
  const struct {
    const char* name;
    std::optional<uint64_t> cost;
    uint64_t taken;
    uint64_t spent;
    uint64_t sample_steps;
    uint64_t budgeted;
    int64_t elapsed_us;
    uint64_t left;
  } cases[] = {
      {"before any sample: the count alone", std::nullopt, 0, 0, 0, 0, 0, 400},
      {"cost known: steps cap the count", 6000, 0, 1'800'000, 0, 0, 0, 300},  // 1.8M left / 6000
      {"per solve from budgeted re-solves", 2000, 11, 2000, 1'000'000, 10, 0, 11},
      {"per solve at least one step", 2000, 1, 2000, 0, 5, 0, 399},
      {"time per sample", 2000, 10, 2000, 20'000, 10, 100'000, 15},
      {"steps spent beyond the total", 2000, 10, 2'000'000, 20'000, 10, 0, 0},
      {"at the time limit", std::nullopt, 0, 0, 0, 0, 250'000, 0},
      {"just before the time limit, nothing taken", std::nullopt, 0, 0, 0, 0, 249'999, 400},
      {"just before the time limit, one taken", std::nullopt, 1, 0, 0, 0, 249'999, 0},
      {"more taken than the cap", std::nullopt, 500, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    FrozenClock clock;
    SampleBudget b = make_budget(clock);
    b.cost = c.cost;
    b.samples_taken = c.taken;
    b.steps_spent = c.spent;
    b.sample_steps = c.sample_steps;
    b.budgeted_solves = c.budgeted;
    clock.advance_us(c.elapsed_us);
    const SampleBudget before = b;
    EXPECT_EQ(figures_samples_left(b), c.left) << c.name;
    EXPECT_EQ(b.samples_taken, before.samples_taken) << c.name;
  }
}

TEST(FiguresBudgetArithmetic, CoarseToFineOrder) {
  const struct {
    size_t n;
    std::vector<size_t> order;
  } cases[] = {
      {0, {}},
      {1, {0}},
      {2, {0, 1}},
      {3, {0, 2, 1}},
      {5, {0, 4, 2, 1, 3}},
      {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
      {6, {0, 5, 2, 1, 3, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_coarse_to_fine_order(c.n), c.order) << c.n;

  // Every index exactly once, whatever n.
  for (size_t n = 0; n <= 130; ++n) {
    std::vector<size_t> order = figures_coarse_to_fine_order(n);
    std::vector<int> seen(n, 0);
    for (size_t i : order) {
      ASSERT_LT(i, n);
      ++seen[i];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(n)) << n;
  }
}

TEST(FiguresBudgetSolve, FirstSolveAndAdoptedAnswerSetTheCost) {
  ASSERT_LT(solve_overhead() + 150, kFiguresMinCost);
  {
    FrozenClock clock;
    SampleBudget b = make_budget(clock);
    std::optional<Answer> a = figures_solve_sample(b, work(3, 150));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->outcome, kOutcomeSolved);
    EXPECT_EQ(b.cost, kFiguresMinCost);
    EXPECT_EQ(b.steps_spent, kFiguresMinCost);
    EXPECT_EQ(b.samples_taken, 1u);
    EXPECT_EQ(b.budgeted_solves, 0u);
    EXPECT_EQ(b.sample_steps, 0u);
    EXPECT_EQ(t_budget_seen, kMax) << "the first solve has no allowance";
    expect_cells_clean();
  }
  {
    // An expensive first solve is measured, not floored.
    FrozenClock clock;
    SampleBudget b = make_budget(clock);
    ASSERT_TRUE(figures_solve_sample(b, work(3, 5000)));
    EXPECT_EQ(b.cost, 5000 + solve_overhead());
    EXPECT_EQ(b.steps_spent, *b.cost);
  }
  {
    FrozenClock clock;
    SampleBudget b = make_budget(clock);
    EXPECT_TRUE(figures_budget_adopt(b, solved_with(150)));
    EXPECT_EQ(b.cost, kFiguresMinCost);
    EXPECT_EQ(b.steps_spent, 0u);
    EXPECT_EQ(b.samples_taken, 0u);
    EXPECT_TRUE(figures_budget_adopt(b, solved_with(70'000)));
    EXPECT_EQ(b.cost, 70'000u);
  }
  {
    FrozenClock clock;
    SampleBudget b = make_budget(clock);
    FiguresSolved refused{answer_with_outcome(kOutcomeInvalidInput, "no"), 5000};
    EXPECT_FALSE(figures_budget_adopt(b, refused));
    EXPECT_EQ(b.cost, std::nullopt);
  }
}

TEST(FiguresBudgetSolve, BudgetedReSolveSetsAndRestoresTheCells) {
  FrozenClock clock;
  SampleBudget b = make_budget(clock);
  ASSERT_TRUE(figures_budget_adopt(b, solved_with(2000)));
  const uint64_t c0 = py_step_counter_cell();
  const uint64_t allowance = figures_step_allowance(b);
  ASSERT_EQ(allowance, 150'000u);

  // A flag some earlier, unbudgeted run left set is not this solve's.
  py_step_exhausted_cell() = true;
  std::optional<Answer> a = figures_solve_sample(b, work(2, 40));
  ASSERT_TRUE(a);
  ASSERT_EQ(a->values.size(), 1u);
  EXPECT_EQ(a->values[0].value, JsonValue(4.0));
  EXPECT_EQ(t_budget_seen, c0 + allowance) << "the allowance counts from the counter at the call";
  EXPECT_FALSE(b.cut_off);
  const uint64_t s = 40 + solve_overhead();
  EXPECT_EQ(b.steps_spent, s);
  EXPECT_EQ(b.sample_steps, s);
  EXPECT_EQ(b.budgeted_solves, 1u);
  EXPECT_EQ(b.samples_taken, 1u);
  expect_cells_clean();
}

TEST(FiguresBudgetSolve, OutcomesOfReSolves) {
  // One budget through a figure's worth of points: a point past its allowance
  // is cut off in the middle and the points after it still solve.
  FrozenClock clock;
  SampleBudget b = make_budget(clock);
  ASSERT_TRUE(figures_budget_adopt(b, solved_with(2000)));
  const struct {
    const char* name;
    double x;
    int64_t steps;
    bool careless;
    bool answer;
    bool cut_off;
  } points[] = {
      {"ordinary point", 1, 100, false, true, false},
      {"no answer at this point", -1, 100, false, false, false},
      {"past its allowance", 2, 200'000, false, false, true},
      {"the next point solves again", 3, 100, false, true, false},
      {"answered after the stop: still cut off", 4, 200'000, true, false, true},
  };
  uint64_t taken = 0;
  for (const auto& p : points) {
    std::optional<Answer> a = figures_solve_sample(b, work(p.x, p.steps, p.careless));
    EXPECT_EQ(a.has_value(), p.answer) << p.name;
    EXPECT_EQ(b.cut_off, p.cut_off) << p.name;
    EXPECT_EQ(b.samples_taken, ++taken) << p.name;
    EXPECT_EQ(t_stopped, p.cut_off) << p.name << ": the runtime stops a long point";
    expect_cells_clean();
  }
  EXPECT_EQ(b.budgeted_solves, 5u);
  // Each cut-off point is charged its allowance and the step that broke it.
  EXPECT_EQ(b.steps_spent, 2 * 150'001u + 3 * 100 + 5 * solve_overhead());
}

TEST(FiguresBudgetSolve, RefusalsBeforeSolving) {
  const uint64_t runs_probe = 7;
  {
    // The sample cap: n = 1 lets one re-solve through.
    FrozenClock clock;
    SampleBudget b = make_budget(clock, 1);
    ASSERT_TRUE(figures_budget_adopt(b, solved_with(2000)));
    ASSERT_TRUE(figures_solve_sample(b, work(1, 0)));
    b.cut_off = true;
    t_budget_seen = runs_probe;
    EXPECT_TRUE(figures_budget_refuses(b));
    EXPECT_FALSE(figures_solve_sample(b, work(1, 0)));
    EXPECT_FALSE(b.cut_off) << "a refusal is not a cut off";
    EXPECT_EQ(t_budget_seen, runs_probe) << "refused without running";
    EXPECT_EQ(b.samples_taken, 1u);
  }
  {
    // The step total used up: only 10 steps are left, so the allowance is 10
    // and the point is cut off; then nothing is left and the call is refused.
    FrozenClock clock;
    SampleBudget b = make_budget(clock);
    ASSERT_TRUE(figures_budget_adopt(b, solved_with(2000)));
    b.steps_spent = 1'200'000 - 10;
    EXPECT_EQ(figures_step_allowance(b), 10u);
    EXPECT_FALSE(figures_solve_sample(b, work(1, 500)));
    EXPECT_TRUE(b.cut_off);
    EXPECT_GT(b.steps_spent, 1'200'000u);
    t_budget_seen = runs_probe;
    EXPECT_FALSE(figures_solve_sample(b, work(1, 0)));
    EXPECT_FALSE(b.cut_off);
    EXPECT_EQ(t_budget_seen, runs_probe);
    EXPECT_EQ(figures_samples_left(b), 0u);
  }
  {
    // The time limit, counted from the start, the first solve included.
    FrozenClock clock;
    SampleBudget b = make_budget(clock);
    clock.advance_us(249'999);
    EXPECT_FALSE(figures_budget_refuses(b));
    EXPECT_TRUE(figures_solve_sample(b, work(1, 0)));
    clock.advance_us(1);
    EXPECT_TRUE(figures_budget_refuses(b));
    t_budget_seen = runs_probe;
    EXPECT_FALSE(figures_solve_sample(b, work(1, 0)));
    EXPECT_EQ(t_budget_seen, runs_probe);
    EXPECT_EQ(figures_samples_left(b), 0u);
  }
  expect_cells_clean();
}

TEST(FiguresBudgetSolve, CountsSaturate) {
  // A total of 2^64 - 1 steps (a tiny time figure and a huge cost) on a
  // thread whose counter is already high: the budget cell saturates instead
  // of wrapping below the counter, and the sums stop at the largest count.
  const uint64_t saved_counter = py_step_counter_cell();
  py_step_counter_cell() = kMax - 1'000'000'000;
  FrozenClock clock;
  SampleBudget b = make_budget(clock, std::nullopt, 1e-300);
  ASSERT_TRUE(figures_budget_adopt(b, solved_with(kMax / 2)));
  ASSERT_EQ(figures_total_steps(b), kMax);
  b.sample_steps = kMax - 3;
  std::optional<Answer> a = figures_solve_sample(b, work(1, 20));
  EXPECT_TRUE(a) << "a budget cell that wrapped would have cut this off";
  EXPECT_EQ(t_budget_seen, kMax);
  EXPECT_EQ(b.sample_steps, kMax);
  EXPECT_EQ(b.steps_spent, 20 + solve_overhead());
  b.steps_spent = kMax - 5;
  EXPECT_FALSE(figures_solve_sample(b, work(1, 20)));
  EXPECT_TRUE(b.cut_off) << "five steps were left";
  EXPECT_EQ(b.steps_spent, kMax);
  expect_cells_clean();
  py_step_counter_cell() = saved_counter;
}

}}  // namespace
}  // namespace qd
