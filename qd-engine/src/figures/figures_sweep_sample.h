// figures_sweep_sample.h: the sampling stage of the sweep plot. It re-solves
// the capability at positions of the swept input through the figure run's
// budget and keeps one record per position: the plotted quantities read
// there and the shading item's label. The user's own point costs no solve.
//
//   SweepSamples s = figures_sweep_sample(budget, context, spec, n);
//   for (const SweepRecord& r : s.records) ...   // ascending by position
//   s.too_long.size();                           // points cut off by their allowance
//
// Two modes: positions of the sweep range visited coarse to fine (with one
// refinement pass around the part of a continuous range where an answer
// exists), or, for an integer-step sweep, a walk outward from the user's
// value by whole units until enough points answer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_records.h"

namespace qd {

// One evaluated position.
struct SweepRecord {
  std::vector<std::optional<double>> values;  // one per plotted quantity; finite numbers only
  double position = 0.0;                      // exactly v for the user's point
  std::optional<std::string> label;           // the shading item's value label there

  friend bool operator==(const SweepRecord&, const SweepRecord&) = default;
};

// A record with no value and no label marks a position without an answer.
bool figures_sweep_record_useful(const SweepRecord& record);

struct SweepSamples {
  std::vector<SweepRecord> records;  // ascending by position, stable
  std::vector<double> too_long;      // positions whose re-solve was cut off; no record
};

// Samples the sweep for a point count n. Positions the budget refuses get no
// record and do not count as too long. Never fails.
SweepSamples figures_sweep_sample(SampleBudget& budget, const PlannerContext& context,
                                  const SweepSpec& spec, size_t n);

}  // namespace qd
