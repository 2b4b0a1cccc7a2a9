// figures_sweep_plot.h: the sweep plot: the answer as one input runs over a
// range, every other input as the user entered it, the user's own point
// marked, and bands where a short label of the answer changes.
//
//   std::optional<FigureDraft> d = figures_sweep_plot(budget, context, spec, 21);
//   if (d) ... d->title  // "Rate as substrate varies"
//
// Nothing is drawn (nullopt) when the sweep plots nothing, too few positions
// answer, or the answer is flat and has no label worth shading by.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "figures/figures_budget.h"
#include "figures/figures_records.h"

namespace qd {

// How a plotted quantity is named in legends and captions: "c", or "c[1]"
// for entry 0 of the list item c.
std::string figures_ref_display_name(const ItemRef& ref);

// Samples the sweep at about n positions through the budget and draws the
// result; only the budget's counters change, and the run's `colours` (when
// given) learn the classes its bands show. Like quantities on the two axes
// are shown in one unit: the plotted values in the unit of what varies, or
// what varies in the unit the plotted quantity states ("in hours"). A value
// below the smallest normal double is drawn as 0; where values past an
// underflow go on a logarithmic axis, the caption says where the zeros it
// cannot show lie, and the user's point, when it is one of them, is not
// marked and the caption says why.
std::optional<FigureDraft> figures_sweep_plot(SampleBudget& budget, const PlannerContext& context,
                                              const SweepSpec& spec, size_t n,
                                              FigureClassColours* colours = nullptr);

}  // namespace qd
