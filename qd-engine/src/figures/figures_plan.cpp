// figures_plan: the Model's planner, the planner with its clock.
#include "figures/figures.h"
#include "figures/figures_planner.h"

namespace qd {

// Hands the call on to figures_plan_with_clock and returns its figures as they are. The solved
// answer and the clock arrive by value and are moved on, so neither may be read after the call.
std::vector<Figure> figures_plan(const Model& model, std::string_view key,
                                 std::span<const InputItem> inputs,
                                 std::optional<std::string_view> target,
                                 std::optional<uint64_t> points, std::optional<double> solve_ms,
                                 std::optional<FiguresSolved> solved, FiguresClock clock) {
  return figures_plan_with_clock(model, key, inputs, target, points, solve_ms, std::move(solved),
                                 std::move(clock));
}

}  // namespace qd
