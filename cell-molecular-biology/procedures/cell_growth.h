// cell_growth.h: the procedure bodies of the topic "Cell growth":
// exponential and logistic growth, Monod kinetics, cell counts, cell size
// and the durations of the cell-cycle phases.
//
//   PyResult<PyValue> r = cmb::proc_exponential_growth(PyValue::from_float(1000.0),
//                                                      PyValue::from_float(1200.0),
//                                                      PyValue::from_float(7200.0));
//   // {'N': 64000.0, 'generations': 6.0, 'fold': 64.0, 'mu': 0.000577622650467,
//   //  'mu_per_h': 2.07944154168}
//
// Each body takes its inputs as runtime values in SI units, in the order of
// the pack's inputs (the one optional input, the hemocytometer's V, is None
// when absent), checks them, computes through the runtime's counted
// operators and returns its result dict with every float rounded to 12
// significant digits. A refused input is a Value error whose text is the
// user's message; an Overflow or ZeroDivision comes from values past what a
// double holds; any other error is a defect or an exhausted work budget.
#pragma once

#include <span>

#include "dispatch.h"
#include "runtime/py.h"

namespace cmb {

// The rows of this topic, one per body below.
std::span<const BioProcedure> cell_growth_procedures();

// --- exponential growth ------------------------------------------------------------

// N0 a count or concentration, td and t in s.
// Keys: N, generations, fold, mu (1/s), mu_per_h.
qd::PyResult<qd::PyValue> proc_exponential_growth(const qd::PyValue& N0, const qd::PyValue& td,
                                                  const qd::PyValue& t);

// N0 and N counts in one unit, t in s.
// Keys: td (s), td_h, generations, mu (1/s), mu_per_h.
qd::PyResult<qd::PyValue> proc_doubling_time_from_counts(const qd::PyValue& N0,
                                                         const qd::PyValue& N,
                                                         const qd::PyValue& t);

// t: list of sampling times in hours, N: list of counts (or ODs), paired
// by position. Keys: mu_per_h, td_h, N0_fit (unit of N), r2.
qd::PyResult<qd::PyValue> proc_growth_rate_fit(const qd::PyValue& t, const qd::PyValue& N);

// --- logistic growth -----------------------------------------------------------------

// N0 and K in one unit, r in 1/s, t in s.
// Keys: N, dNdt (per s), dNdt_per_h, t_inflection (s), t_inflection_h.
qd::PyResult<qd::PyValue> proc_logistic_growth(const qd::PyValue& N0, const qd::PyValue& K,
                                               const qd::PyValue& r, const qd::PyValue& t);

// N0, K and N in one unit, r in 1/s. Keys: t (s), t_h.
qd::PyResult<qd::PyValue> proc_logistic_time_to_reach(const qd::PyValue& N0,
                                                      const qd::PyValue& K,
                                                      const qd::PyValue& r,
                                                      const qd::PyValue& N);

// --- Monod kinetics ----------------------------------------------------------------------

// mu_max in 1/s, S and Ks in kg/m^3. Keys: mu (1/s), mu_per_h, fraction, td_h.
qd::PyResult<qd::PyValue> proc_monod_growth_rate(const qd::PyValue& mu_max, const qd::PyValue& S,
                                                 const qd::PyValue& Ks);

// X0, S0, Ks and X in kg/m^3, Y a yield (kg/kg), mu_max in 1/s.
// Keys: t (s), t_h, S (kg/m^3), S_g_L.
qd::PyResult<qd::PyValue> proc_monod_batch_time(const qd::PyValue& X0, const qd::PyValue& S0,
                                                const qd::PyValue& Y, const qd::PyValue& mu_max,
                                                const qd::PyValue& Ks, const qd::PyValue& X);

// --- counting -------------------------------------------------------------------------------

// colonies an int, dilution a factor (1e6 for a 10^-6 dilution), V in m^3.
// Keys: cfu_per_mL, log10_cfu_per_mL.
qd::PyResult<qd::PyValue> proc_plate_count(const qd::PyValue& colonies,
                                           const qd::PyValue& dilution, const qd::PyValue& V);

// counts: list of cells per large square, dilution a factor, V in m^3 or
// None. Keys: mean_count, cells_per_mL, and with V total_cells.
qd::PyResult<qd::PyValue> proc_hemocytometer_count(const qd::PyValue& counts,
                                                   const qd::PyValue& dilution,
                                                   const qd::PyValue& V);

// colonies an int, m_DNA in kg, V_plated and V_total in m^3.
// Keys: efficiency (per ug), log10_efficiency, DNA_plated_ug.
qd::PyResult<qd::PyValue> proc_transformation_efficiency(const qd::PyValue& colonies,
                                                         const qd::PyValue& m_DNA,
                                                         const qd::PyValue& V_plated,
                                                         const qd::PyValue& V_total);

// --- cell size --------------------------------------------------------------------------------

// d in m. Keys: V (m^3), V_fL, A (m^2), A_um2, SA_V_per_um.
qd::PyResult<qd::PyValue> proc_cell_geometry(const qd::PyValue& d);

// c in mol/m^3, V in m^3. Keys: N, one_molecule (mol/m^3), one_molecule_nM.
qd::PyResult<qd::PyValue> proc_molecules_per_cell(const qd::PyValue& c, const qd::PyValue& V);

// --- cell cycle -------------------------------------------------------------------------------

// Tc in s, fractions: list of the G1, S, G2 and M fractions.
// Keys: G1_h, S_h, G2_h, M_h.
qd::PyResult<qd::PyValue> proc_cell_cycle_phase_durations(const qd::PyValue& Tc,
                                                          const qd::PyValue& fractions);

// As above, with each phase ending at the age its cumulative fraction has
// in an exponentially growing population. Keys: G1_h, S_h, G2_h, M_h.
qd::PyResult<qd::PyValue> proc_cell_cycle_age_corrected(const qd::PyValue& Tc,
                                                        const qd::PyValue& fractions);

}  // namespace cmb
