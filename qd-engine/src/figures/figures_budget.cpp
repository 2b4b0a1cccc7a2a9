// figures_budget.cpp: the sampling budget's arithmetic and the budgeted
// re-solve. All counts are unsigned 64-bit and saturate, so a pathological
// cost or time figure can only make the budget generous or stingy, never wrap.

#include "figures/figures_budget.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <utility>

#include "runtime/py.h"

namespace qd {

namespace {

constexpr uint64_t kMaxCount = std::numeric_limits<uint64_t>::max();
// The sample cap rises to the largest point count for a capability this
// expensive when its solve time is known: the time figure then bounds the run.
constexpr uint64_t kExpensiveCost = 20'000;
// With a time figure, T is this many milliseconds' worth of solves.
constexpr double kTimeFigureMs = 450.0;
// However costly the solve, a run spends at most this many steps, or
// kLeastSolves solves' worth where that is more: the run's work grows far
// more slowly than the solve's (a fit over 50 points costs eight times one
// over 6), so that the step total, not the clock, decides what is sampled.
// 22 solves are what two sweeps need: the first solve, two candidates
// tried with two solves each (the trials keep one candidate for every ten
// samples left, so 20 must be left to keep two), a leading sweep of 10
// and a further one of at least 5.
constexpr uint64_t kRunStepsMax = 7'500'000;
constexpr uint64_t kLeastSolves = 22;

uint64_t sat_add(uint64_t a, uint64_t b) { return a > kMaxCount - b ? kMaxCount : a + b; }

uint64_t sat_mul(uint64_t a, uint64_t b) {
  if (a != 0 && b > kMaxCount / a) return kMaxCount;
  return a * b;
}

// Truncation of a double to a count: below zero is 0, 2^64 and above the largest.
uint64_t count_from_double(double x) {
  if (!(x > 0.0)) return 0;
  if (x >= 18446744073709551616.0) return kMaxCount;
  return static_cast<uint64_t>(x);
}

std::chrono::nanoseconds now_of(const SampleBudget& budget) {
  return budget.clock ? budget.clock() : figures_steady_now();
}

// Leaves the thread's step cells as every caller expects them between
// re-solves, however the solve ends: an unlimited budget and a clear flag,
// the flag's last value moved into the budget's cut off.
class StepAllowanceScope {
 public:
  StepAllowanceScope(SampleBudget& budget, uint64_t allowance) : budget_(budget) {
    py_step_budget_cell() = sat_add(py_step_counter_cell(), allowance);
    py_step_exhausted_cell() = false;
  }
  ~StepAllowanceScope() {
    py_step_budget_cell() = kMaxCount;
    budget_.cut_off = py_step_exhausted_cell();
    py_step_exhausted_cell() = false;
  }
  StepAllowanceScope(const StepAllowanceScope&) = delete;
  StepAllowanceScope& operator=(const StepAllowanceScope&) = delete;

 private:
  SampleBudget& budget_;
};

}  // namespace

std::chrono::nanoseconds figures_steady_now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

uint64_t figures_point_count(std::optional<uint64_t> points) {
  if (!points) return kFiguresMaxPoints;
  return std::clamp<uint64_t>(*points, 1, kFiguresMaxPoints);
}

std::optional<double> figures_time_figure(std::optional<double> solve_ms) {
  if (solve_ms && std::isfinite(*solve_ms) && *solve_ms > 0.0) return solve_ms;
  return std::nullopt;
}

SampleBudget figures_budget_new(const Model& model, std::string_view key,
                                std::optional<std::string_view> target,
                                std::optional<uint64_t> points, std::optional<double> solve_ms,
                                FiguresClock clock) {
  SampleBudget b;
  b.time_ms = figures_time_figure(solve_ms);
  b.model = &model;
  b.key = std::string(key);
  if (target) b.target = std::string(*target);
  b.points = figures_point_count(points);
  b.clock = std::move(clock);
  b.start = now_of(b);
  return b;
}

bool figures_budget_adopt(SampleBudget& budget, const FiguresSolved& solved) {
  if (solved.answer.outcome != kOutcomeSolved) return false;
  budget.cost = std::max(solved.steps, kFiguresMinCost);
  return true;
}

std::optional<uint64_t> figures_total_steps(const SampleBudget& budget) {
  if (!budget.cost) return std::nullopt;
  uint64_t total = 0;
  if (budget.time_ms) {
    const double per_run = std::min(kTimeFigureMs / *budget.time_ms, double(kFiguresMaxPoints));
    total = count_from_double(per_run * double(*budget.cost));
  } else {
    total = sat_mul(sat_mul(*budget.cost, budget.points), 3) / 2;
  }
  return std::min(total, std::max(kRunStepsMax, sat_mul(*budget.cost, kLeastSolves)));
}

uint64_t figures_sample_cap(const SampleBudget& budget) {
  if (budget.time_ms && budget.cost && *budget.cost >= kExpensiveCost) return kFiguresMaxPoints;
  return budget.points;
}

uint64_t figures_elapsed_us(const SampleBudget& budget) {
  const std::chrono::nanoseconds d = now_of(budget) - budget.start;
  if (d.count() <= 0) return 0;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

uint64_t figures_step_allowance(const SampleBudget& budget) {
  const uint64_t cost = budget.cost.value_or(0);
  const uint64_t total = figures_total_steps(budget).value_or(0);
  const uint64_t left = budget.steps_spent > total ? 0 : total - budget.steps_spent;
  const uint64_t allowance = std::min(std::max(sat_add(cost, cost / 2), total / 8), left);
  return std::max<uint64_t>(allowance, 1);
}

bool figures_budget_refuses(const SampleBudget& budget) {
  if (budget.samples_taken >= figures_sample_cap(budget)) return true;
  if (std::optional<uint64_t> total = figures_total_steps(budget)) {
    if (*total <= budget.steps_spent) return true;
  }
  return figures_elapsed_us(budget) >= kFiguresTimeLimitUs;
}

std::optional<Answer> figures_solve_sample(SampleBudget& budget,
                                           std::span<const InputItem> inputs) {
  budget.cut_off = false;
  if (budget.model == nullptr || figures_budget_refuses(budget)) return std::nullopt;
  budget.samples_taken = sat_add(budget.samples_taken, 1);
  const uint64_t c0 = py_step_counter_cell();
  std::optional<std::string_view> target;
  if (budget.target) target = *budget.target;

  Answer answer;
  if (!budget.cost) {
    // The first solve measures the cost, so it runs without an allowance.
    answer = solve(*budget.model, budget.key, inputs, target);
    const uint64_t steps = py_step_counter_cell() - c0;
    budget.cost = std::max(steps, kFiguresMinCost);
    budget.steps_spent = *budget.cost;
  } else {
    {
      StepAllowanceScope scope(budget, figures_step_allowance(budget));
      answer = solve(*budget.model, budget.key, inputs, target);
    }
    const uint64_t steps = py_step_counter_cell() - c0;
    budget.steps_spent = sat_add(budget.steps_spent, steps);
    budget.sample_steps = sat_add(budget.sample_steps, steps);
    budget.budgeted_solves = sat_add(budget.budgeted_solves, 1);
    // Whatever outcome a stopped solve reports, it describes a partial run.
    if (budget.cut_off) return std::nullopt;
  }
  if (answer.outcome != kOutcomeSolved) return std::nullopt;
  return answer;
}

uint64_t figures_samples_left(const SampleBudget& budget) {
  const uint64_t cap = figures_sample_cap(budget);
  uint64_t k = budget.samples_taken > cap ? 0 : cap - budget.samples_taken;
  if (std::optional<uint64_t> total = figures_total_steps(budget)) {
    const uint64_t per = budget.budgeted_solves > 0
                             ? std::max<uint64_t>(1, budget.sample_steps / budget.budgeted_solves)
                             : std::max<uint64_t>(1, *budget.cost);
    const uint64_t rest = budget.steps_spent > *total ? 0 : *total - budget.steps_spent;
    k = std::min(k, rest / per);
  }
  const uint64_t elapsed = figures_elapsed_us(budget);
  if (elapsed >= kFiguresTimeLimitUs) return 0;
  if (budget.samples_taken == 0) return k;
  const uint64_t per_time = std::max<uint64_t>(1, elapsed / budget.samples_taken);
  return std::min(k, (kFiguresTimeLimitUs - elapsed) / per_time);
}

std::vector<size_t> figures_coarse_to_fine_order(size_t n) {
  std::vector<size_t> order;
  if (n == 0) return order;
  order.reserve(n);
  order.push_back(0);
  if (n > 1) order.push_back(n - 1);
  std::deque<std::pair<size_t, size_t>> queue{{0, n - 1}};
  while (!queue.empty()) {
    const auto [lo, hi] = queue.front();
    queue.pop_front();
    const size_t mid = lo + (hi - lo) / 2;
    if (mid != lo && mid != hi) {
      order.push_back(mid);
      queue.emplace_back(lo, mid);
      queue.emplace_back(mid, hi);
    }
  }
  return order;
}

}  // namespace qd
