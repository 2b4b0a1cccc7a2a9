// roots.h: a bisection root finder over runtime function values, and the
// half-recovery condition of a FRAP curve that the diffusion procedure
// solves with it.
//
//   PyValue g = bio_frap_half_recovery_function();
//   QD_TRY(PyValue x, bio_find_root(g, PyValue::from_float(0.1),
//                                   PyValue::from_float(10.0), PyValue::from_int(400)));
//   // x is about 2.23565815265: 2 tau_D / t_half at half recovery.
#pragma once

#include "runtime/py.h"

namespace cmb {

// A root of f on [a, b] by bisection. f is a function value called with one
// number; the ends must give values on opposite sides of zero (the side is
// the test 0 < f, so NaN counts as not positive), else Value "no root in the
// interval". An end where f is exactly 0 is returned as it is. At most
// `iterations` (an int) halvings; the loop also stops once the midpoint
// equals an end in double precision. Errors of f are passed on unchanged.
qd::PyResult<qd::PyValue> bio_find_root(const qd::PyValue& f, const qd::PyValue& a,
                                        const qd::PyValue& b, const qd::PyValue& iterations);

// g(x) = exp(-x) (I0(x) + I1(x)) - 0.5, with the modified Bessel functions
// I0 and I1 summed as power series (at most 501 terms after the first).
// x = 2 tau_D / t_half, dimensionless; g(x) = 0 is half recovery for a
// uniform circular bleach under free two-dimensional diffusion.
qd::PyResult<qd::PyValue> bio_frap_half_recovery(const qd::PyValue& x);

// bio_frap_half_recovery as a function value for bio_find_root; it captures
// nothing and reads only its first argument.
qd::PyValue bio_frap_half_recovery_function();

}  // namespace cmb
