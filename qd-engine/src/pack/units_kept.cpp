// units_kept.cpp: a value changed into another unit, without the noise of
// the engine's rounding in SI.
#include "pack/units_kept.h"

#include <cmath>
#include <optional>

#include "pack/units_written.h"
#include "text/num_text.h"

namespace qd {

namespace {

// The engine keeps every output to this many significant digits.
constexpr size_t kKeptDigits = 12;

double rounded(double x, size_t digits) {
  return num_read_double(num_format_sig_digits(x, digits)).value_or(x);
}

// `changed` (x changed into the unit) with the fewest digits whose change
// back reads as x does at kKeptDigits.
template <class Back>
double kept(double x, double changed, Back back) {
  if (!std::isfinite(x) || !std::isfinite(changed) || changed == 0.0) return changed;
  const double held = rounded(x, kKeptDigits);
  for (size_t digits = 1; digits < kKeptDigits; ++digits) {
    const double shorter = rounded(changed, digits);
    if (rounded(back(shorter), kKeptDigits) == held) return shorter;
  }
  return rounded(changed, kKeptDigits);
}

}  // namespace

double units_change_kept(double x, double scale, double offset) {
  const double changed = x * scale + offset;
  if (scale == 0.0) return changed;
  return kept(x, changed, [&](double y) { return (y - offset) / scale; });
}

double units_from_si_kept(double si, const Unit& unit) {
  const double changed = units_from_si(si, unit);
  if (unit.scale == 0.0) return changed;
  return kept(si, changed, [&](double y) { return units_to_si(y, unit, false); });
}

}  // namespace qd
