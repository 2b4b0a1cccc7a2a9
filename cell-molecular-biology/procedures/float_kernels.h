// float_kernels.h: the model's hottest routines on floats, in doubles and
// without the runtime's dispatch: the gradient of the nonlinear
// Michaelis-Menten fit (called about 400 times a run), the least-squares
// line of the log-linear fits (two runs of every such solve), the FRAP
// half-recovery condition (about sixty) and the stack loop of the duplex
// thermodynamics (one pass a base). Each gives exactly what its
// general body gives (the same double, the same steps) or nothing, and the
// caller then runs the general body, which fails where it would.
//
//   if (std::optional<PyValue> g = bio_mm_fit_gradient_in_floats(S, v, K)) return *g;
//   return bio_mm_fit_gradient(S, v, K);
#pragma once

#include <optional>

#include "runtime/py.h"

namespace cmb {

// bio_mm_fit_gradient (enzyme_kinetics.h) for lists of floats S and v and a
// float K.
std::optional<qd::PyValue> bio_mm_fit_gradient_in_floats(const qd::PyValue& S, const qd::PyValue& v,
                                                         const qd::PyValue& K);

// bio_mean_general (fit.h) for a list of floats.
std::optional<qd::PyValue> bio_mean_in_floats(const qd::PyValue& xs);

// bio_fit_line_general (fit.h) for lists of floats x and y: the tuple
// (slope, intercept, r2).
std::optional<qd::PyValue> bio_fit_line_in_floats(const qd::PyValue& x, const qd::PyValue& y);

// bio_frap_half_recovery (roots.h) for a float x.
std::optional<qd::PyValue> bio_frap_half_recovery_in_floats(const qd::PyValue& x);

// The stack loop of bio_nn_duplex_thermo (bio_nn_add_stacks, nn_thermo.h)
// for texts and float sums: true with dh and ds advanced, or false with
// nothing changed or counted.
bool bio_nn_add_stacks_in_floats(const qd::PyValue& seq, const qd::PyValue& comp, qd::PyValue& dh,
                                 qd::PyValue& ds);

}  // namespace cmb
