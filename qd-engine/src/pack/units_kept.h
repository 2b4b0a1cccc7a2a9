// units_kept.h: a value changed into another unit, written with the digits
// the engine keeps of it. Every output is rounded to 12 significant digits
// in SI; in a unit that is no power of ten of SI that rounding shows as
// noise in the last digits: a rate of 0.48 1/h is kept as
// 0.000133333333333 1/s, which is 0.479999999999 1/h. The changed value is
// the shortest decimal, of at most 12 significant digits, that stands for
// the same kept value: changed back, it rounds to the value's 12 digits.
//
//   units_change_kept(0.000133333333333, 3600.0, 0.0)  // 0.48
//   units_change_kept(0.000123456789012, 3600.0, 0.0)  // 0.444444440443
//   units_from_si_kept(310.15, *units_parse_unit("degC"))  // 37
//
// Pure functions of their arguments; any thread.
#pragma once

#include "pack/units.h"

namespace qd {

// x * scale + offset, as the fewest significant digits (at most 12) that
// change back, by (y - offset) / scale, to x at 12 significant digits; the
// plain product when it is not finite, or when scale is zero.
double units_change_kept(double x, double scale, double offset);

// A value in SI in `unit` (units_from_si), with the digits kept as
// units_change_kept keeps them.
double units_from_si_kept(double si, const Unit& unit);

}  // namespace qd
