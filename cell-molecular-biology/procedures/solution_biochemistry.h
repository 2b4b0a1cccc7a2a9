// solution_biochemistry.h: the procedure bodies of the topic "Solution
// biochemistry": dilutions, buffers, ionic strength, molarity and mass,
// centrifugation and sedimentation.
//
//   PyResult<PyValue> r = cmb::proc_c1v1_dilution(PyValue::from_float(1000.0),
//                                                 PyValue::from_float(50.0),
//                                                 PyValue::from_float(1e-5));
//   // {'V1': 5e-07, 'V1_uL': 500.0, 'V_diluent': 9.5e-06, 'dilution_factor': 20.0}
//
// Each body takes its inputs as runtime values in SI units, in the order of
// the pack's inputs (an absent optional input is None), checks them, computes
// through the runtime's counted operators and returns its result dict with
// every float rounded to 12 significant digits. A refused input is a Value
// error whose text is the user's message; an Overflow or ZeroDivision comes
// from values past what a double holds; any other error is a defect or an
// exhausted work budget. The dispatcher runs each body and then its
// self-check.
#pragma once

#include <span>

#include "dispatch.h"
#include "runtime/py.h"

namespace cmb {

// The rows of this topic, one per body below.
std::span<const BioProcedure> solution_biochemistry_procedures();

// --- dilutions ---------------------------------------------------------------

// C1, C2 in mol/m^3 (stock, final), V2 in m^3.
// Keys: V1 (m^3), V1_uL, V_diluent (m^3), dilution_factor.
qd::PyResult<qd::PyValue> proc_c1v1_dilution(const qd::PyValue& C1, const qd::PyValue& C2,
                                             const qd::PyValue& V2);

// C0 in mol/m^3, f the factor per step, n an int from 1 to 30, V the tube
// volume in m^3 or None. Keys: C_final (mol/m^3), total_dilution,
// concentrations_mM, and with V also transfer and diluent (m^3).
qd::PyResult<qd::PyValue> proc_serial_dilution(const qd::PyValue& C0, const qd::PyValue& f,
                                               const qd::PyValue& n, const qd::PyValue& V);

// --- buffers -----------------------------------------------------------------

// pKa, A and HA in mol/m^3 (conjugate base, weak acid).
// Keys: pH, ratio, fraction_base.
qd::PyResult<qd::PyValue> proc_henderson_hasselbalch(const qd::PyValue& pKa, const qd::PyValue& A,
                                                     const qd::PyValue& HA);

// C in mol/m^3, V in m^3, pH, pKa, MW_acid and MW_base in kg/mol or None.
// Keys: C_base, C_acid (mol/m^3), n_base, n_acid (mol), ratio, and with the
// molar masses m_acid_g, m_base_g (grams).
qd::PyResult<qd::PyValue> proc_buffer_preparation(const qd::PyValue& C, const qd::PyValue& V,
                                                  const qd::PyValue& pH, const qd::PyValue& pKa,
                                                  const qd::PyValue& MW_acid,
                                                  const qd::PyValue& MW_base);

// C in mol/m^3, pKa, pH. Keys: beta (mol/m^3 per pH unit), beta_mM,
// beta_buffer_mM (mM per pH unit).
qd::PyResult<qd::PyValue> proc_buffer_capacity(const qd::PyValue& C, const qd::PyValue& pKa,
                                               const qd::PyValue& pH);

// C in mol/m^3, V in m^3, pH0, pKa, n_add in mol, added "acid" or "base".
// Keys: pH, delta_pH, n_base, n_acid (mol).
qd::PyResult<qd::PyValue> proc_buffer_after_addition(const qd::PyValue& C, const qd::PyValue& V,
                                                     const qd::PyValue& pH0,
                                                     const qd::PyValue& pKa,
                                                     const qd::PyValue& n_add,
                                                     const qd::PyValue& added);

// --- ionic strength ------------------------------------------------------------

// c: list of concentrations in mM, z: list of charges, one per ion.
// Keys: I (mol/m^3), I_mM, I_M.
qd::PyResult<qd::PyValue> proc_ionic_strength(const qd::PyValue& c, const qd::PyValue& z);

// --- molarity and mass -----------------------------------------------------------

// m in kg, MW in kg/mol, V in m^3. Keys: C (mol/m^3), C_mM, C_M, n (mol).
qd::PyResult<qd::PyValue> proc_molarity_from_mass(const qd::PyValue& m, const qd::PyValue& MW,
                                                  const qd::PyValue& V);

// C in mol/m^3, V in m^3, MW in kg/mol. Keys: m (kg), m_g, m_mg, n (mol).
qd::PyResult<qd::PyValue> proc_mass_for_molarity(const qd::PyValue& C, const qd::PyValue& V,
                                                 const qd::PyValue& MW);

// p the per cent w/v as a fraction (0.9 % is 0.009), MW in kg/mol.
// Keys: C (mol/m^3), C_mM, C_M, mass_concentration (kg/m^3), g_per_L.
qd::PyResult<qd::PyValue> proc_percent_wv_to_molarity(const qd::PyValue& p, const qd::PyValue& MW);

// --- centrifugation and sedimentation ------------------------------------------------

// omega the rotor speed in rad/s (the input named rpm), r in m.
// Keys: RCF (multiples of g), rpm_value.
qd::PyResult<qd::PyValue> proc_centrifuge_rcf(const qd::PyValue& omega, const qd::PyValue& r);

// RCF in multiples of g, r in m. Keys: omega (rad/s), rpm_value.
qd::PyResult<qd::PyValue> proc_centrifuge_rpm(const qd::PyValue& RCF, const qd::PyValue& r);

// s in svedbergs, omega the rotor speed in rad/s (the input named rpm), r_min
// and r_max in m.
// Keys: t (s), t_h (hours), k_factor (hours times svedbergs).
qd::PyResult<qd::PyValue> proc_sedimentation_time(const qd::PyValue& s, const qd::PyValue& omega,
                                                  const qd::PyValue& r_min,
                                                  const qd::PyValue& r_max);

}  // namespace cmb
