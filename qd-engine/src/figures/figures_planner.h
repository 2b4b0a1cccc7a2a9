// figures_planner.h: the figure planner's drawing order, with the clock as a
// seam: the sweeps it draws itself and the other kinds it asks, in a fixed
// order, all sampling through one budget, at most four figures kept.
// figures_plan (figures.h), the Model's planner, calls this.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "figures/figures.h"
#include "figures/figures_budget.h"

namespace qd {

std::vector<Figure> figures_plan_with_clock(const Model& model, std::string_view key,
                                            std::span<const InputItem> inputs,
                                            std::optional<std::string_view> target,
                                            std::optional<uint64_t> points,
                                            std::optional<double> solve_ms,
                                            std::optional<FiguresSolved> solved,
                                            FiguresClock clock);

}  // namespace qd
