// pcr_and_gene_expression.h: the procedure bodies of the topic "PCR and
// gene expression": PCR amplification and cycles, the qPCR standard curve
// and quantification, relative expression by delta-delta Ct and by Pfaffl,
// the mRNA half-life fitted to a decay course, transcription and
// translation times, and the two-stage model of expression.
//
//   PyResult<PyValue> r = cmb::proc_pcr_amplification(PyValue::from_float(100.0),
//                                                     PyValue::from_float(1.0),
//                                                     PyValue::from_int(30));
//   // {'N': 107374182400.0, 'fold': 1073741824.0, 'log10_fold': 9.03089986992}
//
// Each body takes its inputs as runtime values in the order of the pack's
// inputs (an absent optional input is None), checks them, computes through
// the runtime's counted operators and returns its result dict with every
// float rounded to 12 significant digits. Copies, efficiencies, Ct values,
// quantities and the half-life fit's times are plain numbers used as
// entered; rates of kind frequency or first-order rate constant and the
// induction time arrive in SI (1/s, s). A refused input is a Value error
// whose text is the user's message; an Overflow or a ZeroDivision comes from
// values past what a double holds.
#pragma once

#include <span>

#include "dispatch.h"
#include "runtime/py.h"

namespace cmb {

// The rows of this topic, one per body below.
std::span<const BioProcedure> pcr_and_gene_expression_procedures();

// --- PCR -----------------------------------------------------------------------

// N0 template copies, E the efficiency per cycle (0 < E <= 1), n an int of
// cycles from 0 to 60. Keys: N, fold, log10_fold (n log10(1 + E)).
qd::PyResult<qd::PyValue> proc_pcr_amplification(const qd::PyValue& N0, const qd::PyValue& E,
                                                 const qd::PyValue& n);

// N0 and N copies (N0 < N), E the efficiency per cycle. Keys: cycles_exact,
// cycles (an int: the exact count snapped to a whole number within 1e-9,
// else rounded up).
qd::PyResult<qd::PyValue> proc_pcr_cycles_needed(const qd::PyValue& N0, const qd::PyValue& N,
                                                 const qd::PyValue& E);

// --- qPCR ----------------------------------------------------------------------

// quantity: the standards' starting quantities, Ct: their Ct values, one per
// standard. Keys: slope, intercept, r2 (of Ct on log10 quantity),
// efficiency, amplification_factor.
qd::PyResult<qd::PyValue> proc_qpcr_standard_curve(const qd::PyValue& quantity,
                                                   const qd::PyValue& Ct);

// slope (negative) and intercept of a standard curve, Ct of the unknown.
// Keys: quantity (in the standards' unit), log10_quantity.
qd::PyResult<qd::PyValue> proc_qpcr_quantify(const qd::PyValue& slope,
                                             const qd::PyValue& intercept, const qd::PyValue& Ct);

// Ct values in cycles. Keys: dCt_treated, dCt_control, ddCt, fold_change,
// log2_fold_change (-ddCt).
qd::PyResult<qd::PyValue> proc_qpcr_delta_delta_ct(const qd::PyValue& Ct_target_treated,
                                                   const qd::PyValue& Ct_ref_treated,
                                                   const qd::PyValue& Ct_target_control,
                                                   const qd::PyValue& Ct_ref_control);

// Efficiencies per assay (0 < E <= 1), Ct values in cycles.
// Keys: ratio (sample over control), log2_ratio, dCt_target, dCt_ref.
qd::PyResult<qd::PyValue> proc_qpcr_pfaffl_ratio(const qd::PyValue& E_target,
                                                 const qd::PyValue& E_ref,
                                                 const qd::PyValue& Ct_target_control,
                                                 const qd::PyValue& Ct_target_sample,
                                                 const qd::PyValue& Ct_ref_control,
                                                 const qd::PyValue& Ct_ref_sample);

// --- gene expression ---------------------------------------------------------------

// t: times in minutes as entered (any order), level: positive levels, one
// per time. Keys: k_per_min, half_life_min, initial_fit, r2.
qd::PyResult<qd::PyValue> proc_mrna_half_life_fit(const qd::PyValue& t, const qd::PyValue& level);

// n an int of nucleotides, rate in nt/s, k_init in 1/s or None.
// Keys: t (s), t_min, and with k_init also polymerases and spacing_nt.
qd::PyResult<qd::PyValue> proc_transcription_time(const qd::PyValue& n, const qd::PyValue& rate,
                                                  const qd::PyValue& k_init);

// n_aa an int of amino acids, rate in aa/s, k_init in 1/s or None.
// Keys: t (s), t_min, coding_nt (an int), and with k_init also ribosomes and
// spacing_codons.
qd::PyResult<qd::PyValue> proc_translation_time(const qd::PyValue& n_aa, const qd::PyValue& rate,
                                                const qd::PyValue& k_init);

// k_tx and k_tl in 1/s, delta_m and delta_p in 1/s. Keys: m_ss, p_ss,
// mRNA_half_life, protein_half_life (s), mRNA_half_life_min,
// protein_half_life_h.
qd::PyResult<qd::PyValue> proc_expression_steady_state(const qd::PyValue& k_tx,
                                                       const qd::PyValue& delta_m,
                                                       const qd::PyValue& k_tl,
                                                       const qd::PyValue& delta_p);

// The same rates and t in s since the gene was switched on from zero.
// Keys: m, p, fraction_of_steady_state.
qd::PyResult<qd::PyValue> proc_induction_dynamics(const qd::PyValue& k_tx,
                                                  const qd::PyValue& delta_m,
                                                  const qd::PyValue& k_tl,
                                                  const qd::PyValue& delta_p,
                                                  const qd::PyValue& t);

}  // namespace cmb
