// enzyme_kinetics.h: the helpers of the "Enzyme kinetics" bodies that are
// tested on their own: the inhibition rate of the three classic modes, the
// table of mode words and the two sums of the nonlinear Michaelis-Menten
// fit. The bodies, with what each takes and returns, are in
// enzyme_kinetics.cpp; they are called through the dispatcher.
//
//   QD_TRY(PyValue sums, cmb::bio_mm_fit_sums(S, v, K));   // (a, b): a / b the best Vmax
#pragma once

#include "runtime/py.h"

namespace cmb {

// --- reversible inhibition ------------------------------------------------------

// The three classic modes in one: Vmax in mol/(m^3*s), Km, S, I, Ki in
// mol/m^3, mode "competitive" or "uncompetitive" (compared exactly); any
// other value computes the noncompetitive case. Keys: v (mol/(m^3*s)),
// Km_app (mol/m^3), Vmax_app (mol/(m^3*s)), percent_inhibition.
qd::PyResult<qd::PyValue> bio_inhibition_rate(const qd::PyValue& Vmax, const qd::PyValue& Km,
                                              const qd::PyValue& S, const qd::PyValue& I,
                                              const qd::PyValue& Ki, const qd::PyValue& mode);

// The calling thread's dict whose keys are the three inhibition mode words
// in the order competitive, uncompetitive, noncompetitive (its values are
// None and never read). Built on the thread's first call; a copy shares it.
qd::PyValue bio_inhibition_modes();
// Builds a new table; only bio_inhibition_modes calls it.
qd::PyValue bio_inhibition_modes_init();

// --- fits of initial-rate data ------------------------------------------------------------

// For a trial K: the tuple (a, b) with f_i = S_i / (K + S_i), a = sum v_i f_i
// and b = sum f_i^2; a / b is the best Vmax for that K.
qd::PyResult<qd::PyValue> bio_mm_fit_sums(const qd::PyValue& S, const qd::PyValue& v,
                                          const qd::PyValue& K);
// The derivative in K of the residual sum of squares with Vmax profiled
// out, times b(K)^2: a float with the derivative's sign.
qd::PyResult<qd::PyValue> bio_mm_fit_gradient(const qd::PyValue& S, const qd::PyValue& v,
                                              const qd::PyValue& K);

}  // namespace cmb
