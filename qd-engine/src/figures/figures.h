// figures.h: the figures of a solved answer. The planner re-solves the
// capability at sample points within a work and time budget and draws at
// most four figures, each a complete SVG document of 520 x 340 user units.
//
// The engine reaches the planner through the Model (model.plan_figures, a
// FiguresPlanFn of pack.h), which the model's library sets to figures_plan
// and a test may set to a planner of its own:
//
//   model.plan_figures = figures_plan;
//   std::vector<Figure> figs = model.plan_figures(model, "cmb_c1v1_dilution", items,
//                                                 std::nullopt, std::nullopt, std::nullopt,
//                                                 FiguresSolved{answer_clone(a), steps}, {}, {});
//   for (const Figure& f : figs) show(f.title, f.svg, f.caption);
//
// The planner reports no errors: an answer that is not SOLVED, or a request
// that does not solve, gives an empty list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solve/engine.h"
#include "pack/input_value.h"
#include "pack/pack.h"  // Figure, FiguresSolved, FiguresPlan

namespace qd {

// The maximum number of figures of one answer, and of sample points.
inline constexpr size_t kFiguresMax = 4;
inline constexpr uint64_t kFiguresMaxPoints = 400;

// The figures for one request, in the order in which they are shown, at most
// kFiguresMax. `points` caps the sample points (400 when absent, a budget of
// 0 counting as 1); `solve_ms` is the time of one solve in milliseconds, when
// known. Without a `solved` answer, or with one that is not SOLVED, the
// planner solves the request itself first and gives no figures when that
// solve is not SOLVED. The budget's time is read on `clock` (the steady
// clock when empty; tests hold one still). Texts write decimals with the
// convention's mark, a point where it says none. Never fails; any thread. Declared
// with the Model's slot type (FiguresPlan, pack.h), whose parameters are
// (model, key, inputs, target, points, solve_ms, solved, clock, convention).
FiguresPlan figures_plan;

// The same, decimals written with a point.
inline std::vector<Figure> figures_plan(const Model& model, std::string_view key,
                                        std::span<const InputItem> inputs,
                                        std::optional<std::string_view> target,
                                        std::optional<uint64_t> points, std::optional<double> solve_ms,
                                        std::optional<FiguresSolved> solved, FiguresClock clock) {
  return figures_plan(model, key, inputs, target, points, solve_ms, std::move(solved), std::move(clock), {});
}

}  // namespace qd
