// figures_range.h: where a sweep samples. The range around the user's value
// of the swept element, the positions inside it (always including the user's
// value or one close enough to count as it), and an even thinning of a list.
//
//   SweepRange r = figures_sweep_range(spec);          // v = 4: 1 .. 7
//   std::vector<double> xs = figures_sweep_samples(spec, 5);  // 1 2.5 4 5.5 7
//   figures_downsample(xs, 3);                          // 1 4 7
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "figures/figures_records.h"

namespace qd {

// lo < hi, unless the sweep's numbers are not finite.
struct SweepRange {
  double lo = 0.0;
  double hi = 0.0;

  friend bool operator==(const SweepRange&, const SweepRange&) = default;
};

// Positions closer than this to the user's value v count as v itself.
double figures_sweep_tolerance(double v);

// The least and greatest value the swept element may take: the input's
// bounds, and for an entry of an ordered list (3 or more finite entries,
// strictly rising or strictly falling) also its neighbours, so that the
// swept entry never passes the one before or after it.
struct SweepBounds {
  std::optional<double> lower;
  std::optional<double> upper;
};
SweepBounds figures_sweep_bounds(const SweepSpec& spec);

// The range of a sweep: by step, log, signed, integer or plain rule, then
// clamped to figures_sweep_bounds and widened when the clamp left it empty (the
// widening may pass the upper bound on purpose: a sweep needs some width).
SweepRange figures_sweep_range(const SweepSpec& spec);

// For a sweep of a temperature (a unit of temperature, not stepped): the
// user's value's distance from absolute zero in the unit it was typed in
// (37 degC: 310.15; 310.15 K: 310.15). A temperature is swept and probed
// by shares of it, so that its scale does not change which inputs win.
std::optional<double> figures_absolute_temperature(const SweepSpec& spec);

// The sample positions of a sweep for a count n (callers ask for 2 or more):
// the sweep's given positions, else steps, whole numbers, geometric or even
// spacing over the range; v is added, and the list sorted, only when no
// position lies within the tolerance of v.
std::vector<double> figures_sweep_samples(const SweepSpec& spec, size_t n);

// At most `count` of the values, evenly spread with the first and last kept;
// a copy when the list is no longer than that.
std::vector<double> figures_downsample(const std::vector<double>& values, size_t count);

}  // namespace qd
