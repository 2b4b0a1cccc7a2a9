// figures_complex_roots.h: complex-valued outputs (the roots of an equation)
// as points of the complex plane, real part across and imaginary part up at
// one scale, each labelled with its value; along a sweep of one input, the
// line every root traces as that input runs over its range; the unit circle,
// dashed, when the answer speaks of a radius.
//
//   std::optional<FigureDraft> d = figures_complex_roots(budget, context, &spec);
//   figures_root_sweep_count(20)   -> 9 positions for 20 samples left
//
// figures_complex_roots itself is declared in figures_kinds.h with the other
// kinds the planner asks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "figures/figures_frame.h"
#include "figures/figures_kinds.h"

namespace qd {

// How many positions a root sweep asks for with this many samples left:
// about a third of them, at least all of up to 9, never fewer than 2 nor
// more than 31.
size_t figures_root_sweep_count(uint64_t samples_left);

}  // namespace qd
