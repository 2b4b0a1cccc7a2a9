// figure_seam.h: what the engine and the figure planner hand each other
// across the Model's seam (model.plan_figures, a FiguresPlanFn of pack.h):
// the figures of an answer, and the answer the caller already has. The
// planner (figures/) is built above the engine's entries and reaches them
// only through these records.
#pragma once

#include <cstdint>
#include <string>

#include "solve/engine.h"

namespace qd {

// One figure of an answer.
struct Figure {
  std::string slug;     // identifies the figure within the answer
  std::string title;
  std::string caption;  // the figure's description
  std::string svg;      // a complete SVG document, 520 x 340 user units

  friend bool operator==(const Figure&, const Figure&) = default;
};

// An answer the caller already solved for the same request, with the runtime
// operator steps its solve took (the cost of one solve for the budget).
struct FiguresSolved {
  Answer answer;
  uint64_t steps = 0;
};

}  // namespace qd
