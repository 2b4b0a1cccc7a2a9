// figures_two_input_grid.h: a categorical answer (yes/no, a short text) over
// two numeric inputs varied together, as coloured regions of a grid of up to
// 11 x 11 re-solves around the user's values, with a ring on the user's own
// combination. A map of a few regions, not of magnitudes: a fifth distinct
// answer gives the figure up.
//
//   figures_two_input_grid_side(400)   -> 11 (positions per axis)
//   figures_two_input_grid_side(24)    -> 0  (no figure, no solve)
//   figures_two_input_grid(budget, context, a, b)   // figures_kinds.h
//
// The drawing itself is declared with the other kinds in figures_kinds.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "figures/figures_frame.h"
#include "figures/figures_kinds.h"

namespace qd {

// Positions per axis for the samples left: 5 to 11, or 0 when fewer than 25
// samples are left (no figure then).
size_t figures_two_input_grid_side(uint64_t samples_left);

// The axis over sample positions (increasing): their span with 6 % room on
// either side, a span made up around a single position. Pixel ends as given.
PlotAxis figures_two_input_grid_axis(std::span<const double> positions, double start, double end);

}  // namespace qd
