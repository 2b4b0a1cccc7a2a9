// figures_kinds_standin.cpp: the figure kinds whose answers this model's
// capabilities never give (matrices, two texts to combine, truth values,
// crosses, graphs, plane points, categorical answers over two
// numbers). Each has nothing to draw: no draft, and no sample spent.

#include "figures/figures_kinds.h"

namespace qd {

std::optional<FigureDraft> figures_truth_table(SampleBudget&, const PlannerContext&) {
  return std::nullopt;
}


}  // namespace qd
