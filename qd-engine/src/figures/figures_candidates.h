// figures_candidates.h: which of the user's numbers are worth sweeping. Every
// number the user entered that a sweep could vary (number and integer
// inputs, small numbers written inside a text, the first entries of a
// vector, the first cells of a matrix) becomes a SweepSpec; a few trial
// re-solves around each measure how strongly the answer moves, and the
// sweeps come back strongest first, each with what to plot and shade.
//
//   std::vector<SweepSpec> specs = figures_sweep_candidates(budget, context);
//   if (!specs.empty()) ... specs[0] leads the figures
//
// When little of the budget is left no trial is made and one sweep is kept.
#pragma once
#include <cstdint>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_records.h"

namespace qd {

// At most this many sweeps come out of discovery.
inline constexpr size_t kSweepCandidatesMax = 10;

// The sweeps of the request's inputs, whole inputs first, cut to
// kSweepCandidatesMax; matrix cells only when nothing else is found. Inputs
// that do not read give nothing.
std::vector<SweepSpec> figures_sweep_discover(const PlannerContext& context);

// Drops the specs whose value names a node of an edges input (a number
// there is a node label, not a quantity), then keeps the first
// max(1, samples_left / 10).
std::vector<SweepSpec> figures_sweep_filter(std::vector<SweepSpec> specs,
                                            const PlannerContext& context, uint64_t samples_left);

// Discovery, filtering, then trial scoring (or the low-budget choice of the
// first sweep), ranked by how much the answer moved, highest first. The
// trials count against the budget like any other re-solve.
std::vector<SweepSpec> figures_sweep_candidates(SampleBudget& budget, const PlannerContext& context);

}  // namespace qd
