// membranes_diffusion.h: the procedure bodies of the topic "Membranes and
// diffusion": osmosis, free diffusion, FRAP, membrane potentials,
// permeation, diffusion-limited association and channel currents.
//
//   PyResult<PyValue> r = cmb::proc_nernst_potential(PyValue::from_int(1),
//                                                    PyValue::from_float(5.0),
//                                                    PyValue::from_float(140.0),
//                                                    PyValue::from_float(310.15));
//   // {'E': -0.0890586940367, 'E_mV': -89.0586940367}
//
// Each body takes its inputs as runtime values in SI units, in the order of
// the pack's inputs (concentrations in mol/m^3, which is numerically mM;
// temperatures in K), checks them, computes through the runtime's counted
// operators and returns its result dict with every float rounded to 12
// significant digits. A refused input is a Value error whose text is the
// user's message; an Overflow or ZeroDivision comes from values past what a
// double holds. The dispatcher runs each body and then its self-check.
#pragma once

#include <span>

#include "dispatch.h"
#include "runtime/py.h"

namespace cmb {

// The rows of this topic, one per body below.
std::span<const BioProcedure> membranes_diffusion_procedures();

// --- osmosis -------------------------------------------------------------------

// i the van 't Hoff factor, c in mol/m^3, T in K.
// Keys: pi (Pa), pi_atm, pi_kPa.
qd::PyResult<qd::PyValue> proc_osmotic_pressure(const qd::PyValue& i, const qd::PyValue& c,
                                                const qd::PyValue& T);

// c: list of concentrations in mM, i: list of van 't Hoff factors, one per
// solute; osm_cell in mol/m^3 (numerically mOsm/L).
// Keys: osmolarity_mOsm, difference_mOsm, tonicity ("hypertonic",
// "hypotonic" or "isotonic", the last within 1 % of osm_cell, bound included).
qd::PyResult<qd::PyValue> proc_osmolarity_tonicity(const qd::PyValue& c, const qd::PyValue& i,
                                                   const qd::PyValue& osm_cell);

// V0 in m^3, b the osmotically inactive fraction (0 <= b < 1), osm0 and osm1
// in mol/m^3. Keys: V (m^3), V_fL, ratio (V / V0).
qd::PyResult<qd::PyValue> proc_cell_volume_osmotic(const qd::PyValue& V0, const qd::PyValue& b,
                                                   const qd::PyValue& osm0,
                                                   const qd::PyValue& osm1);

// --- free diffusion ----------------------------------------------------------------

// T in K, eta in Pa s, r in m. Keys: D (m^2/s), D_um2_s, friction (kg/s).
qd::PyResult<qd::PyValue> proc_stokes_einstein(const qd::PyValue& T, const qd::PyValue& eta,
                                               const qd::PyValue& r);

// D in m^2/s, t in s, dims 1, 2 or 3. Keys: rms (m), rms_um, msd (m^2).
qd::PyResult<qd::PyValue> proc_rms_displacement(const qd::PyValue& D, const qd::PyValue& t,
                                                const qd::PyValue& dims);

// x in m, D in m^2/s, dims 1, 2 or 3. Keys: t (s), t_min.
qd::PyResult<qd::PyValue> proc_diffusion_time(const qd::PyValue& x, const qd::PyValue& D,
                                              const qd::PyValue& dims);

// w the bleach radius in m, t_half in s.
// Keys: D (m^2/s), D_um2_s, tauD (s), gamma (tauD / t_half).
qd::PyResult<qd::PyValue> proc_frap_diffusion(const qd::PyValue& w, const qd::PyValue& t_half);

// --- membrane potentials ------------------------------------------------------------

// z a non-zero int, C_out and C_in in mol/m^3, T in K.
// Keys: E (V, inside minus outside), E_mV.
qd::PyResult<qd::PyValue> proc_nernst_potential(const qd::PyValue& z, const qd::PyValue& C_out,
                                                const qd::PyValue& C_in, const qd::PyValue& T);

// A the impermeant anion concentration inside and c the outside salt
// concentration in mol/m^3, zA the magnitude of the anion's charge (an int
// of at least 1), T in K. Keys: K_in, Cl_in (mol/m^3), ratio, E (V), E_mV,
// excess_mOsm.
qd::PyResult<qd::PyValue> proc_donnan_equilibrium(const qd::PyValue& A, const qd::PyValue& zA,
                                                  const qd::PyValue& c, const qd::PyValue& T);

// --- permeation ------------------------------------------------------------------------

// D in m^2/s, K the partition coefficient, L in m, C_out and C_in in
// mol/m^3. Keys: P (m/s), P_cm_s, J (mol/(m^2 s), positive into the cell).
qd::PyResult<qd::PyValue> proc_membrane_permeability(const qd::PyValue& D, const qd::PyValue& K,
                                                     const qd::PyValue& L,
                                                     const qd::PyValue& C_out,
                                                     const qd::PyValue& C_in);

// D in m^2/s, C1 and C2 in mol/m^3, dx in m.
// Keys: J (mol/(m^2 s), positive from side 1 to side 2), J_nmol_cm2_s.
qd::PyResult<qd::PyValue> proc_fick_flux(const qd::PyValue& D, const qd::PyValue& C1,
                                         const qd::PyValue& C2, const qd::PyValue& dx);

// r in m, P in m/s, C_out and C0 in mol/m^3, t in s.
// Keys: C (mol/m^3), tau (s), t_half (s).
qd::PyResult<qd::PyValue> proc_cell_equilibration(const qd::PyValue& r, const qd::PyValue& P,
                                                  const qd::PyValue& C_out,
                                                  const qd::PyValue& C0, const qd::PyValue& t);

// --- association and channels ------------------------------------------------------------

// DA, DB in m^2/s, rA, rB in m. Keys: k (m^3/(mol s)), k_per_M_s.
qd::PyResult<qd::PyValue> proc_diffusion_limited_rate(const qd::PyValue& DA,
                                                      const qd::PyValue& DB,
                                                      const qd::PyValue& rA,
                                                      const qd::PyValue& rB);

// N an int of at least 1, Po in [0, 1], gamma in S, V and E in V.
// Keys: I (A, positive outward), I_pA, G (S), i_single (A).
qd::PyResult<qd::PyValue> proc_channel_current(const qd::PyValue& N, const qd::PyValue& Po,
                                               const qd::PyValue& gamma, const qd::PyValue& V,
                                               const qd::PyValue& E);

}  // namespace cmb
