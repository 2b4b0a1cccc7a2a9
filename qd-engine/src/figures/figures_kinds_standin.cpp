// figures_kinds_standin.cpp: the figure kinds whose answers this model's
// capabilities never give (matrices, two texts to combine, truth values,
// crosses, graphs, plane points, complex roots, categorical answers over two
// numbers). Each has nothing to draw: no draft, and no sample spent.

#include "figures/figures_kinds.h"

namespace qd {

std::optional<FigureDraft> figures_prefix_grid(const PlannerContext&, SampleBudget&,
                                               const PrefixText&, const PrefixText&,
                                               const ItemRef&) {
  return std::nullopt;
}

std::optional<FigureDraft> figures_matrix_cells(const PlannerContext&) { return std::nullopt; }

std::optional<FigureDraft> figures_two_input_grid(SampleBudget&, const PlannerContext&,
                                                  const SweepSpec&, const SweepSpec&) {
  return std::nullopt;
}

std::vector<FigureDraft> figures_genotypes(SampleBudget&, const PlannerContext&) { return {}; }

std::optional<FigureDraft> figures_network(const PlannerContext&) { return std::nullopt; }

std::optional<FigureDraft> figures_plane_points(const PlannerContext&) { return std::nullopt; }

std::optional<FigureDraft> figures_complex_roots(SampleBudget&, const PlannerContext&,
                                                 const SweepSpec*) {
  return std::nullopt;
}

}  // namespace qd
