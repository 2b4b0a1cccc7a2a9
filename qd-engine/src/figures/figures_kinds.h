// figures_kinds.h: the figure kinds the planner asks for a draft besides its
// own sweeps, in the forms it calls them: a kind with nothing to draw gives
// no draft, and a kind handed the budget may spend samples from it.
//
//   if (std::optional<FigureDraft> d = figures_network(context)) ...
//   for (FigureDraft& d : figures_genotypes(budget, context)) ...
#pragma once

#include <optional>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_prefix.h"
#include "figures/figures_records.h"

namespace qd {

// The tracked output as a heat map over prefixes of two text inputs.
std::optional<FigureDraft> figures_prefix_grid(const PlannerContext& context,
                                               SampleBudget& budget, const PrefixText& rows,
                                               const PrefixText& columns, const ItemRef& tracked);

// Every entry of the answer's first matrix-valued output.
std::optional<FigureDraft> figures_matrix_cells(const PlannerContext& context);

// The regions of a categorical answer over two numeric inputs varied
// together, each region in the colour its class has in the run's `colours`
// (when given); like quantities on the two axes in the first one's unit.
std::optional<FigureDraft> figures_two_input_grid(SampleBudget& budget,
                                                  const PlannerContext& context,
                                                  const SweepSpec& first,
                                                  const SweepSpec& second,
                                                  FigureClassColours* colours = nullptr);

// How the answer depends on a few truth values.
std::optional<FigureDraft> figures_truth_table(SampleBudget& budget,
                                               const PlannerContext& context);

// The offspring of a cross, one draft per figure drawn (possibly none).
std::vector<FigureDraft> figures_genotypes(SampleBudget& budget, const PlannerContext& context);

// The graph an input or the answer lists as edges.
std::optional<FigureDraft> figures_network(const PlannerContext& context);

// Points of the plane the inputs or the answer give.
std::optional<FigureDraft> figures_plane_points(const PlannerContext& context);

// Complex roots in the plane, traced along the first ranked sweep (null for
// none).
std::optional<FigureDraft> figures_complex_roots(SampleBudget& budget,
                                                 const PlannerContext& context,
                                                 const SweepSpec* first_ranked);

}  // namespace qd
