// fit.h: the arithmetic mean and the least-squares straight line through
// paired data, computed with the runtime's operations so that every sum
// follows Python float semantics and counts against the work budget.
//
//   QD_TRY(PyValue m, bio_mean(levels));               // a float
//   QD_TRY(PyValue fit, bio_fit_line(t, ln_levels));   // (slope, intercept, r2)
//
// Neither routine rounds; the calling procedure rounds its outputs.
#pragma once

#include "runtime/py.h"

namespace cmb {

// sum(xs) / len(xs), summed left to right from 0.0. xs is any iterable with
// a length; an empty one gives ZeroDivision.
qd::PyResult<qd::PyValue> bio_mean(const qd::PyValue& xs);

// The ordinary least-squares line y = slope x + intercept, with sums of
// deviations taken about the means, as the tuple (slope, intercept, r2).
// r2 is exactly 1.0 when all y are equal. Fails with Value "the x values
// must not all be equal" when sxx is not positive. Lengths are not compared:
// the caller checks them (a short y gives the Index error of its subscript).
qd::PyResult<qd::PyValue> bio_fit_line(const qd::PyValue& x, const qd::PyValue& y);

}  // namespace cmb
