// figures_range.cpp: the sweep range rule and the sample positions.

#include "figures/figures_range.h"
#include "pack/units.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace qd {

namespace {

// A step sweep spans this many steps on each side of v.
constexpr double kStepsEachSide = 8.0;
constexpr size_t kMaxStepsEachSide = 8;
// At most this many of the sweep's given positions are sampled.
constexpr size_t kMaxGivenPositions = 64;
// A list of this many entries or more, each one above (or each one below)
// the one before it, is an ordered series (times, a dilution series): an
// entry swept past a neighbour would reorder it.
constexpr size_t kLeastOrderedEntries = 3;

// An ascending order that is a strict weak order even with NaN in the list
// (NaN last), so that a non-finite user's value cannot break the sort.
bool position_before(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// A temperature is swept by an eighth of itself from absolute zero on each
// side, whichever scale it was typed in: 25 degC and 298.15 K give one
// range (-12 to 62 degC), and so the same inputs win the trials.
constexpr double kTemperatureShare = 0.125;

std::optional<SweepRange> temperature_range(const SweepSpec& spec) {
  const std::optional<double> absolute = figures_absolute_temperature(spec);
  if (!absolute) return std::nullopt;
  const double a = kTemperatureShare * *absolute;
  return SweepRange{spec.value - a, spec.value + a};
}

SweepRange rule_range(const SweepSpec& spec) {
  const double v = spec.value;
  if (const std::optional<SweepRange> t = temperature_range(spec)) return *t;
  if (spec.step) return {v - kStepsEachSide * *spec.step, v + kStepsEachSide * *spec.step};
  if (spec.log && v > 0.0) return {v / 10.0, v * 10.0};
  if (spec.is_signed) {
    const double a = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
    return {v - a, v + a};
  }
  // A count of 10 or more swept by a fixed few places looks flat (3000 bp
  // from 2980 to 3020): sweep it from half to one and a half times itself.
  if (spec.integer && v >= 10.0) return {std::round(v / 2.0), std::round(1.5 * v)};
  if (spec.integer) {
    const double a = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
    // A small count rarely means anything below zero unless the user went there.
    return {v < 0.0 ? v - a : std::max(v - a, 0.0), v + a};
  }
  if (v != 0.0) return {std::min(0.25 * v, 1.75 * v), std::max(0.25 * v, 1.75 * v)};
  return {-1.0, 1.0};
}

// The whole-number places from lo to hi, or nothing when the span does not
// convert to an unsigned count.
std::optional<uint64_t> whole_places(double lo, double hi) {
  const double span = hi - lo;
  if (std::isnan(span) || span >= 18446744073709551616.0) return std::nullopt;
  const uint64_t whole = span > 0.0 ? static_cast<uint64_t>(span) : 0;
  return whole + 1;  // span < 2^64 as a double, so whole <= 2^64 - 2048
}

std::vector<double> computed_positions(const SweepSpec& spec, size_t n) {
  const SweepRange r = figures_sweep_range(spec);
  const double v = spec.value;
  std::vector<double> out;
  if (spec.step) {
    size_t h = std::min(n / 2, kMaxStepsEachSide);
    if (h == 0) h = 1;
    const double s = *spec.step;
    for (int64_t k = -int64_t(h); k <= int64_t(h); ++k) {
      const double p = v + double(k) * s;
      if (r.lo <= p && p <= r.hi) out.push_back(p);
    }
    return out;
  }
  if (spec.integer) {
    const std::optional<uint64_t> f = whole_places(r.lo, r.hi);
    if (!f || n == 0) return out;
    const uint64_t t = std::max<uint64_t>(*f / n + (*f % n != 0 ? 1 : 0), 1);
    for (uint64_t k = 0; k < *f; k += t) {
      out.push_back(r.lo + double(k));
      if (k > std::numeric_limits<uint64_t>::max() - t) break;
    }
    return out;
  }
  out.reserve(n);
  const double d = double(std::max<size_t>(n, 2) - 1);
  if (spec.log && r.lo > 0.0) {
    for (size_t i = 0; i < n; ++i) out.push_back(r.lo * std::pow(r.hi / r.lo, double(i) / d));
    return out;
  }
  for (size_t i = 0; i < n; ++i) out.push_back((double(i) * (r.hi - r.lo)) / d + r.lo);
  return out;
}

}  // namespace

std::optional<double> figures_absolute_temperature(const SweepSpec& spec) {
  if (spec.unit.empty() || spec.step || spec.integer) return std::nullopt;
  const UnitResult u = units_parse_unit(spec.unit);
  if (!u.ok() || !(u->scale > 0.0)) return std::nullopt;
  Dimension temperature;
  temperature[BaseDim::Temperature] = Exponent{1, 1};
  if (u->dim != temperature) return std::nullopt;
  const double absolute = (spec.value * u->scale + u->offset) / u->scale;
  if (!(absolute > 0.0) || !std::isfinite(absolute)) return std::nullopt;
  return absolute;
}

double figures_sweep_tolerance(double v) { return std::max(std::fabs(v), 1e-300) * 1e-12; }

SweepBounds figures_sweep_bounds(const SweepSpec& spec) {
  SweepBounds b{spec.lower, spec.upper};
  const std::vector<double>& list = spec.list_values;
  const size_t n = list.size();
  if (spec.element != SweptElement::vector_entry || n < kLeastOrderedEntries || spec.index >= n) return b;
  bool rising = true, falling = true;
  for (size_t i = 1; i < n; ++i) {
    if (!std::isfinite(list[i - 1]) || !std::isfinite(list[i])) return b;
    rising = rising && list[i - 1] < list[i];
    falling = falling && list[i - 1] > list[i];
  }
  if (!rising && !falling) return b;
  const size_t i = spec.index;
  std::optional<double> below, above;
  if (i > 0) (rising ? below : above) = list[i - 1];
  if (i + 1 < n) (rising ? above : below) = list[i + 1];
  if (below) b.lower = b.lower ? std::max(*b.lower, *below) : *below;
  if (above) b.upper = b.upper ? std::min(*b.upper, *above) : *above;
  return b;
}

SweepRange figures_sweep_range(const SweepSpec& spec) {
  SweepRange r = rule_range(spec);
  const SweepBounds b = figures_sweep_bounds(spec);
  if (b.lower) r.lo = std::max(r.lo, *b.lower);
  if (b.upper) r.hi = std::min(r.hi, *b.upper);
  if (r.lo >= r.hi) r.hi = r.lo + (spec.integer ? 4.0 : 1.0);
  return r;
}

std::vector<double> figures_sweep_samples(const SweepSpec& spec, size_t n) {
  std::vector<double> out;
  if (spec.given_positions) {
    // An ordered list's entry stays between its neighbours at given positions too.
    const SweepBounds b = spec.element == SweptElement::vector_entry ? figures_sweep_bounds(spec) : SweepBounds{};
    for (double p : *spec.given_positions) {
      if (out.size() == kMaxGivenPositions) break;
      if ((b.lower && p < *b.lower) || (b.upper && p > *b.upper)) continue;
      if (std::isfinite(p)) out.push_back(p);
    }
  } else {
    out = computed_positions(spec, n);
  }
  const double v = spec.value;
  const double tol = figures_sweep_tolerance(v);
  const bool has_v = std::any_of(out.begin(), out.end(),
                                 [&](double p) { return std::fabs(p - v) <= tol; });
  if (!has_v) {
    out.push_back(v);
    std::sort(out.begin(), out.end(), position_before);
  }
  return out;
}

std::vector<double> figures_downsample(const std::vector<double>& values, size_t count) {
  if (values.size() <= count) return values;
  std::vector<double> out;
  if (count == 0) return out;
  if (count == 1) return {values.front()};
  out.reserve(count);
  const size_t last = values.size() - 1;
  for (size_t i = 0; i < count; ++i) out.push_back(values[(i * last) / (count - 1)]);
  return out;
}

}  // namespace qd
