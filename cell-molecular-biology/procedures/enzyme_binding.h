// enzyme_binding.h: the procedure bodies of the topic "Enzyme kinetics and
// binding": cooperative saturation (Hill, MWC), single-site binding
// equilibria, binding constants from rates and energies, and the Scatchard
// fit.
//
//   PyResult<PyValue> r = cmb::proc_fraction_bound(PyValue::from_float(1e-5),
//                                                  PyValue::from_float(5e-6),
//                                                  PyValue::none());
//   // {'theta': 0.666666666667, 'theta_percent': 66.6666666667}
//
// Each body takes its inputs as runtime values in SI units (concentrations
// in mol/m^3), in the order of the pack's inputs (an absent optional input
// is None), checks them, computes through the runtime's counted operators
// and returns its result dict with every float rounded to 12 significant
// digits. A refused input is a Value error whose text is the user's message;
// an Overflow comes from a power past what a double holds; any other error
// is a defect or an exhausted work budget.
#pragma once

#include <span>

#include "dispatch.h"
#include "runtime/py.h"

namespace cmb {

// The rows of this topic, one per body below.
std::span<const BioProcedure> enzyme_binding_procedures();

// --- cooperativity -------------------------------------------------------------

// L, K in mol/m^3 (free ligand, half saturation), n the Hill coefficient.
// Keys: theta, theta_percent.
qd::PyResult<qd::PyValue> proc_hill_equation(const qd::PyValue& L, const qd::PyValue& K,
                                             const qd::PyValue& n);

// K in mol/m^3, n the Hill coefficient, theta the saturation as a fraction
// strictly between 0 and 1. Keys: L (mol/m^3), L_uM.
qd::PyResult<qd::PyValue> proc_hill_ligand_for_fraction(const qd::PyValue& K,
                                                        const qd::PyValue& n,
                                                        const qd::PyValue& theta);

// EC10, EC90 in mol/m^3. Keys: n, EC50 (mol/m^3), ratio.
qd::PyResult<qd::PyValue> proc_hill_coefficient_from_ec(const qd::PyValue& EC10,
                                                        const qd::PyValue& EC90);

// S, KR in mol/m^3 (ligand, R-state site constant), c = KR/KT, L0 =
// [T0]/[R0], n the number of sites, an int from 1 to 12.
// Keys: Y, R_fraction.
qd::PyResult<qd::PyValue> proc_mwc_saturation(const qd::PyValue& S, const qd::PyValue& KR,
                                              const qd::PyValue& c, const qd::PyValue& L0,
                                              const qd::PyValue& n);

// --- binding equilibria ------------------------------------------------------------

// L, Kd in mol/m^3, Rt the total receptor in mol/m^3 or None.
// Keys: theta, theta_percent, and with Rt also bound (mol/m^3).
qd::PyResult<qd::PyValue> proc_fraction_bound(const qd::PyValue& L, const qd::PyValue& Kd,
                                              const qd::PyValue& Rt);

// Rt, Lt, Kd in mol/m^3 (total receptor, total ligand). Keys: RL (mol/m^3),
// fraction_receptor_bound, free_ligand (mol/m^3), fraction_ligand_bound.
qd::PyResult<qd::PyValue> proc_ligand_depletion_binding(const qd::PyValue& Rt,
                                                        const qd::PyValue& Lt,
                                                        const qd::PyValue& Kd);

// L, Kd, I, Ki in mol/m^3 (ligand and competitor, each with its constant).
// Keys: occupancy_L, occupancy_I, free_fraction, Kd_app (mol/m^3).
qd::PyResult<qd::PyValue> proc_competitive_occupancy(const qd::PyValue& L, const qd::PyValue& Kd,
                                                     const qd::PyValue& I,
                                                     const qd::PyValue& Ki);

// --- binding constants ---------------------------------------------------------------

// kon in m^3/(mol*s), koff in 1/s. Keys: Kd (mol/m^3), Kd_nM, Ka_per_M,
// half_life (s), residence_time (s).
qd::PyResult<qd::PyValue> proc_kd_from_rates(const qd::PyValue& kon, const qd::PyValue& koff);

// Kd in mol/m^3, T in K. Keys: dG (J/mol), dG_kJ_mol, dG_kcal_mol.
qd::PyResult<qd::PyValue> proc_binding_free_energy(const qd::PyValue& Kd, const qd::PyValue& T);

// --- fit ------------------------------------------------------------------------------

// B, F: lists of bound and free concentrations, each in one unit of the
// user's choice. Keys: Kd (unit of F), Bmax (unit of B), slope, intercept, r2.
qd::PyResult<qd::PyValue> proc_scatchard_fit(const qd::PyValue& B, const qd::PyValue& F);

}  // namespace cmb
