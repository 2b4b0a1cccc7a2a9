// figures_budget.h: the work and time budget of one figure run, and the one
// road by which the figures re-solve a capability. Every re-solve counts
// against a shared sample count, a shared step total and 250 ms from the
// start of planning; each budgeted re-solve gets its own step allowance
// through the thread's step-budget cell, so a slow point is cut off inside
// the runtime ("work limit") instead of stalling the run.
//
//   SampleBudget b = figures_budget_new(model, key, std::nullopt, points, solve_ms);
//   figures_budget_adopt(b, solved);          // or a first figures_solve_sample
//   std::optional<Answer> a = figures_solve_sample(b, inputs);
//   if (!a && b.cut_off) ...                  // the point would take too long
//
// The clock is a seam: tests hand the budget a clock they hold still, so what
// a run samples depends on steps alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures.h"
#include "pack/input_value.h"
#include "pack/pack.h"
#include "solve/engine.h"

namespace qd {

// std::chrono::steady_clock.
std::chrono::nanoseconds figures_steady_now();

// How long a figure run may sample, counted from the start of planning.
inline constexpr uint64_t kFiguresTimeLimitUs = 250'000;
// The least cost of one solve, so that tiny capabilities still get a usable total.
inline constexpr uint64_t kFiguresMinCost = 2000;

// The budget of one figure run. Owned by the planner's call; the model is
// only read and must outlive it.
struct SampleBudget {
  std::optional<double> time_ms;   // one solve's duration; only positive and finite
  std::optional<uint64_t> cost;    // steps of one solve, at least kFiguresMinCost once known
  std::chrono::nanoseconds start{};
  const Model* model = nullptr;
  std::string key;
  std::optional<std::string> target;
  uint64_t samples_taken = 0;  // solves let through, a first solve made here included
  uint64_t points = kFiguresMaxPoints;  // n, 1 to 400
  uint64_t sample_steps = 0;    // steps of budgeted re-solves (saturating)
  uint64_t budgeted_solves = 0;
  uint64_t steps_spent = 0;     // every step charged (saturating)
  bool cut_off = false;         // the last re-solve ran out of its allowance
  FiguresClock clock;           // figures_steady_now when empty
};

// A fresh budget: start = the clock's reading now, no cost yet.
SampleBudget figures_budget_new(const Model& model, std::string_view key,
                                std::optional<std::string_view> target,
                                std::optional<uint64_t> points, std::optional<double> solve_ms,
                                FiguresClock clock = {});

// Takes the caller's own SOLVED solve as the first one: cost = max(steps,
// 2000); nothing is charged. False (and nothing changed) for any other outcome.
bool figures_budget_adopt(SampleBudget& budget, const FiguresSolved& solved);

// The point count n of the caller's count: 400 when absent, at most 400, 0 counting as 1.
uint64_t figures_point_count(std::optional<uint64_t> points);
// The time figure kept of the caller's: only a positive, finite number.
std::optional<double> figures_time_figure(std::optional<double> solve_ms);

// The run's total step budget T; absent until the cost is known. At most 7.5
// million steps, or 22 solves' worth where that is more, however costly the solve.
std::optional<uint64_t> figures_total_steps(const SampleBudget& budget);
// 400 with a time figure and a known cost of 20000 or more; otherwise n.
uint64_t figures_sample_cap(const SampleBudget& budget);
// Whole microseconds since the start; 0 when the clock reads earlier than the start.
uint64_t figures_elapsed_us(const SampleBudget& budget);
// The step allowance of the next budgeted re-solve (the cost must be known).
uint64_t figures_step_allowance(const SampleBudget& budget);

// True when figures_solve_sample would refuse before solving: the sample cap
// reached, the step total used up, or the time limit passed.
bool figures_budget_refuses(const SampleBudget& budget);

// Re-solves the budget's capability with these inputs. The answer only when
// the solve ran to its end within the budget and is SOLVED. Afterwards
// `cut_off` says whether an absent answer ran out of its step allowance. The
// thread's step budget is unlimited and its exhausted flag clear before and
// after the call.
std::optional<Answer> figures_solve_sample(SampleBudget& budget, std::span<const InputItem> inputs);

// How many more re-solves the budget expects to afford by count, steps and
// time. Reads the clock; changes nothing.
uint64_t figures_samples_left(const SampleBudget& budget);

// The indices 0 .. n-1 in coarse-to-fine order (ends, then midpoints level
// by level), so a run cut short still spans the range: 5 gives 0 4 2 1 3.
std::vector<size_t> figures_coarse_to_fine_order(size_t n);

}  // namespace qd
