// enzyme_kinetics.h: the procedure bodies of the topic "Enzyme kinetics":
// reversible inhibition, IC50 to Ki, Michaelis-Menten rates, kcat, Q10, the
// spectrophotometric assay and the two fits of initial-rate data.
//
//   PyResult<PyValue> r = cmb::proc_competitive_inhibition(
//       PyValue::from_float(0.0001), PyValue::from_float(0.05), PyValue::from_float(0.1),
//       PyValue::from_float(0.02), PyValue::from_float(0.01));
//   // {'v': 4e-05, 'Km_app': 0.15, 'Vmax_app': 0.0001, 'percent_inhibition': 40.0}
//
// Each body takes its inputs as runtime values in SI units (concentrations
// in mol/m^3, rates in mol/(m^3*s), temperatures in K), in the order of the
// pack's inputs (an absent optional input is None), checks them, computes
// through the runtime's counted operators and returns its result dict with
// every float rounded to 12 significant digits. A refused input is a Value
// error whose text is the user's message.
#pragma once

#include <span>

#include "dispatch.h"
#include "runtime/py.h"

namespace cmb {

// The rows of this topic, one per capability body below.
std::span<const BioProcedure> enzyme_kinetics_procedures();

// --- reversible inhibition ------------------------------------------------------

// The three classic modes in one: Vmax in mol/(m^3*s), Km, S, I, Ki in
// mol/m^3, mode "competitive" or "uncompetitive" (compared exactly); any
// other value computes the noncompetitive case. Keys: v (mol/(m^3*s)),
// Km_app (mol/m^3), Vmax_app (mol/(m^3*s)), percent_inhibition.
qd::PyResult<qd::PyValue> bio_inhibition_rate(const qd::PyValue& Vmax, const qd::PyValue& Km,
                                              const qd::PyValue& S, const qd::PyValue& I,
                                              const qd::PyValue& Ki, const qd::PyValue& mode);

qd::PyResult<qd::PyValue> proc_competitive_inhibition(const qd::PyValue& Vmax,
                                                      const qd::PyValue& Km, const qd::PyValue& S,
                                                      const qd::PyValue& I, const qd::PyValue& Ki);
qd::PyResult<qd::PyValue> proc_uncompetitive_inhibition(const qd::PyValue& Vmax,
                                                        const qd::PyValue& Km,
                                                        const qd::PyValue& S,
                                                        const qd::PyValue& I,
                                                        const qd::PyValue& Ki);
qd::PyResult<qd::PyValue> proc_noncompetitive_inhibition(const qd::PyValue& Vmax,
                                                         const qd::PyValue& Km,
                                                         const qd::PyValue& S,
                                                         const qd::PyValue& I,
                                                         const qd::PyValue& Ki);

// Ki binds the free enzyme, Kii the enzyme-substrate complex (mol/m^3).
// Keys: v, Km_app, Vmax_app, alpha (Kii / Ki).
qd::PyResult<qd::PyValue> proc_mixed_inhibition(const qd::PyValue& Vmax, const qd::PyValue& Km,
                                                const qd::PyValue& S, const qd::PyValue& I,
                                                const qd::PyValue& Ki, const qd::PyValue& Kii);

// The calling thread's dict whose keys are the three inhibition mode words
// in the order competitive, uncompetitive, noncompetitive (its values are
// None and never read). Built on the thread's first call; a copy shares it.
qd::PyValue bio_inhibition_modes();
// Builds a new table; only bio_inhibition_modes calls it.
qd::PyValue bio_inhibition_modes_init();

// Cheng-Prusoff: mode one of the three words exactly, IC50, S, Km in
// mol/m^3. Keys: Ki (mol/m^3), Ki_uM.
qd::PyResult<qd::PyValue> proc_ic50_to_ki(const qd::PyValue& mode, const qd::PyValue& IC50,
                                          const qd::PyValue& S, const qd::PyValue& Km);

// --- Michaelis-Menten ---------------------------------------------------------------

// Keys: v (mol/(m^3*s)), v_uM_min, fraction (S / (Km + S)).
qd::PyResult<qd::PyValue> proc_michaelis_menten_rate(const qd::PyValue& Vmax,
                                                     const qd::PyValue& Km, const qd::PyValue& S);

// f strictly between 0 and 1. Keys: S (mol/m^3), S_uM, S_over_Km.
qd::PyResult<qd::PyValue> proc_substrate_for_fraction_of_vmax(const qd::PyValue& Km,
                                                              const qd::PyValue& f);

// Et the total enzyme in mol/m^3. Keys: kcat (1/s), kcat_per_s, efficiency
// (m^3/(mol*s)), efficiency_per_M_s, turnover_time (s).
qd::PyResult<qd::PyValue> proc_kcat_catalytic_efficiency(const qd::PyValue& Vmax,
                                                         const qd::PyValue& Et,
                                                         const qd::PyValue& Km);

// --- temperature and assays -----------------------------------------------------------

// k1 in any unit, T1 and T2 in K. Keys: k2 (unit of k1), ratio, Ea (J/mol),
// Ea_kJ_mol.
qd::PyResult<qd::PyValue> proc_q10_temperature(const qd::PyValue& k1, const qd::PyValue& T1,
                                               const qd::PyValue& T2, const qd::PyValue& Q10);

// dA the absorbance change over dt (s), eps in m^2/mol, l in m, the volumes
// in m^3, protein in kg/m^3 (numerically mg/mL) or None. Keys: rate
// (mol/(m^3*s)), units (umol/min), units_per_mL and, with protein,
// specific_activity (U/mg).
qd::PyResult<qd::PyValue> proc_enzyme_assay_activity(const qd::PyValue& dA, const qd::PyValue& dt,
                                                     const qd::PyValue& eps, const qd::PyValue& l,
                                                     const qd::PyValue& V_assay,
                                                     const qd::PyValue& V_enzyme,
                                                     const qd::PyValue& protein);

// --- fits of initial-rate data ------------------------------------------------------------

// S and v lists of equal length (at least 3), each in any one unit.
// Keys: Km (unit of S), Vmax (unit of v), slope, intercept, r2.
qd::PyResult<qd::PyValue> proc_lineweaver_burk_fit(const qd::PyValue& S, const qd::PyValue& v);

// For a trial K: the tuple (a, b) with f_i = S_i / (K + S_i), a = sum v_i f_i
// and b = sum f_i^2; a / b is the best Vmax for that K.
qd::PyResult<qd::PyValue> bio_mm_fit_sums(const qd::PyValue& S, const qd::PyValue& v,
                                          const qd::PyValue& K);
// The derivative in K of the residual sum of squares with Vmax profiled
// out, times b(K)^2: a float with the derivative's sign.
qd::PyResult<qd::PyValue> bio_mm_fit_gradient(const qd::PyValue& S, const qd::PyValue& v,
                                              const qd::PyValue& K);

// Keys: Km (unit of S), Vmax (unit of v), rss, r2.
qd::PyResult<qd::PyValue> proc_michaelis_menten_nonlinear_fit(const qd::PyValue& S,
                                                              const qd::PyValue& v);

}  // namespace cmb
