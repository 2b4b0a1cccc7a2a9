// pcr_and_gene_expression.cpp: PCR, qPCR, relative expression, mRNA decay
// and the times and dynamics of expression.
//
//   PyResult<PyValue> r = bio_call("cmb_pcr_amplification",
//       {PyValue::from_float(100.0), PyValue::from_float(1.0), PyValue::from_int(30)});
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
//
// Every body computes on runtime values through the counted operators, in
// the order and association its formula is written with, so that its floats
// and its step count match the same body run by the Python runtime, and the
// self-check's second run reproduces the first to the last bit. Where a
// formula uses an intermediate twice, it is computed twice, as the formula
// reads (1.0 + E in the amplification, ln 2 / delta in the half-lives).
#include "topics.h"

#include <optional>
#include <string_view>

#include "fit.h"
#include "runtime/py_calc.h"
#include "runtime/py_ops.h"
#include "runtime/pymath.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;
using qd::PyValues;

namespace {

// A Ct of a qPCR run lies in (0, 60] cycles.
constexpr std::string_view kCtRange = "Ct values lie between 0 and 60 cycles";

// The result of one enzyme's run along a chain: `out` (its time t and the
// rest), and, when an initiation rate is given, the enzymes engaged at
// steady state (k_init t) and their spacing (rate / k_init). An absent
// k_init is None; a given 0 is present and refused.
PyResult<PyValue> with_initiation(BioOutputs out, const PyCalc& t, const PyValue& rate,
                                  const PyValue& k_init, BioKey engaged, BioKey spacing) {
  if (!bio_is_none(k_init)) {
    QD_CHECK(bio_require_positive("the initiation rate", {{"k_init", k_init}}));
    out.push_back({engaged, k_init * t});
    out.push_back({spacing, rate / k_init});
  }
  return bio_result(out);
}

}  // namespace

// --- PCR -----------------------------------------------------------------------

// N0 template copies, E the efficiency per cycle (0 < E <= 1), n an int of
// cycles from 0 to 60. Keys: N, fold, log10_fold (n log10(1 + E)).
PyResult<PyValue> proc_pcr_amplification(const PyValue& N0, const PyValue& E, const PyValue& n) {
  QD_CHECK(bio_require_positive("the initial copies N0", {{"N0", N0}}));
  QD_CHECK(bio_require_fraction("the efficiency E", {"E", E}, true, false));
  QD_CHECK(bio_require(n.is_integral() && 0 <= n && n <= 60,
                       "the number of cycles must be a whole number from 0 to 60"));
  const PyCalc fold = pow(1.0 + E, n);
  // n times the log of one cycle's factor, not the log of the fold: the two
  // agree to rounding.
  return bio_result({{"N", N0 * fold}, {"fold", fold}, {"log10_fold", n * log10(1.0 + E)}});
}

// N0 and N copies (N0 < N), E the efficiency per cycle. Keys: cycles_exact,
// cycles (an int: the exact count snapped to a whole number within 1e-9,
// else rounded up).
PyResult<PyValue> proc_pcr_cycles_needed(const PyValue& N0, const PyValue& N, const PyValue& E) {
  QD_CHECK(bio_require_positive("N0 and N", {{"N0", N0}, {"N", N}}));
  QD_CHECK(bio_require(N0 < N, "the target must exceed the starting copies"));
  QD_CHECK(bio_require_fraction("the efficiency E", {"E", E}, true, false));
  const PyCalc ln_ratio = log(N / N0);
  // Zero when 1.0 + E rounds to 1.0: the division below then fails.
  const PyCalc ln_factor = log(1.0 + E);
  // An infinite ratio makes n infinite, and round() fails with an Overflow.
  QD_TRY(const PyValue n, ln_ratio / ln_factor);
  QD_TRY(const PyValue r, qd::py_round(n));
  // A quotient a hair above a whole number through the logarithms' rounding
  // counts as that number (1e-9 cycles below one cycle, relative above).
  const PyCalc gap = abs(n - r);
  const PyCalc tolerance = 1e-9 * bio_max(1.0, n);
  QD_TRY(const bool snaps, truth(gap <= tolerance));
  const PyCalc cycles = snaps ? int_of(r) : qd::math_call(qd::PyMathFn::Ceil, n);
  return bio_result({{"cycles_exact", n}, {"cycles", cycles}});
}

// --- qPCR ----------------------------------------------------------------------

// quantity: the standards' starting quantities, Ct: their Ct values, one per
// standard. Keys: slope, intercept, r2 (of Ct on log10 quantity),
// efficiency, amplification_factor.
PyResult<PyValue> proc_qpcr_standard_curve(const PyValue& quantity, const PyValue& Ct) {
  QD_CHECK(bio_require_paired(len(quantity) == len(Ct) && 3 <= len(Ct), "give at least 3 standards with one Ct each",
                              {"quantity", quantity}, {"Ct", Ct}));
  // The quantities are tested; the Ct values are not (a NaN Ct leaves a NaN
  // slope, which the slope test refuses).
  QD_CHECK(bio_require_all_positive({"quantity", quantity}, "standard quantities must be positive"));
  QD_TRY(const PyValue x, bio_map(quantity, [](const PyValue& q) { return log10(q); }));
  // Ct on log10 of the quantity, not the reverse: the slope is cycles per
  // tenfold dilution.
  BIO_TRY_UNPACK((m, b, r2), bio_unpack<3>(bio_fit_line(x, Ct)));
  QD_CHECK(bio_require(m < 0, "Ct must fall as the quantity rises (a negative slope)"));
  // A slope between about -0.0032 and 0 overflows the power.
  const PyCalc F = pow(10.0, -1.0 / m);
  return bio_result({{"slope", m}, {"intercept", b}, {"r2", r2},
                     {"efficiency", F - 1.0}, {"amplification_factor", F}});
}

// slope (negative) and intercept of a standard curve, Ct of the unknown.
// Keys: quantity (in the standards' unit), log10_quantity.
PyResult<PyValue> proc_qpcr_quantify(const PyValue& slope, const PyValue& intercept,
                                     const PyValue& Ct) {
  QD_CHECK(bio_require(bio_is_finite_number(slope) && slope < 0,
                       "the slope of a standard curve is negative"));
  QD_CHECK(bio_require_all_finite({{"intercept", intercept}, {"Ct", Ct}}));
  const PyCalc x = (Ct - intercept) / slope;
  return bio_result({{"quantity", pow(10.0, x)}, {"log10_quantity", (Ct - intercept) / slope}});
}

// Ct values in cycles. Keys: dCt_treated, dCt_control, ddCt, fold_change,
// log2_fold_change (-ddCt).
PyResult<PyValue> proc_qpcr_delta_delta_ct(const PyValue& Ct_target_treated,
                                           const PyValue& Ct_ref_treated,
                                           const PyValue& Ct_target_control,
                                           const PyValue& Ct_ref_control) {
  QD_CHECK(bio_require_all_finite(
      {{"Ct_target_treated", Ct_target_treated}, {"Ct_ref_treated", Ct_ref_treated},
       {"Ct_target_control", Ct_target_control}, {"Ct_ref_control", Ct_ref_control}}));
  for (const PyValue* ct :
       {&Ct_target_treated, &Ct_ref_treated, &Ct_target_control, &Ct_ref_control}) {
    QD_CHECK(bio_require(0 < *ct && *ct <= 60, kCtRange));
  }
  // Reference from target within a sample, control from treated across them.
  const PyCalc dCt_treated = Ct_target_treated - Ct_ref_treated;
  const PyCalc dCt_control = Ct_target_control - Ct_ref_control;
  const PyCalc ddCt = dCt_treated - dCt_control;
  return bio_result({{"dCt_treated", dCt_treated}, {"dCt_control", dCt_control}, {"ddCt", ddCt},
                     {"fold_change", pow(2.0, -ddCt)}, {"log2_fold_change", -ddCt}});
}

// Efficiencies per assay (0 < E <= 1), Ct values in cycles.
// Keys: ratio (sample over control), log2_ratio, dCt_target, dCt_ref.
PyResult<PyValue> proc_qpcr_pfaffl_ratio(const PyValue& E_target, const PyValue& E_ref,
                                         const PyValue& Ct_target_control,
                                         const PyValue& Ct_target_sample,
                                         const PyValue& Ct_ref_control,
                                         const PyValue& Ct_ref_sample) {
  QD_CHECK(bio_require_fraction("E_target", {"E_target", E_target}, true, false));
  QD_CHECK(bio_require_fraction("E_ref", {"E_ref", E_ref}, true, false));
  // No finiteness test of its own: a Ct that is not a finite number gets
  // the range message.
  for (const PyValue* ct : {&Ct_target_control, &Ct_target_sample, &Ct_ref_control, &Ct_ref_sample}) {
    QD_CHECK(bio_require(bio_is_finite_number(*ct) && 0 < *ct && *ct <= 60, kCtRange));
  }
  // Sample from control within an assay: the opposite of delta-delta Ct.
  const PyCalc dCt_target = Ct_target_control - Ct_target_sample;
  const PyCalc dCt_ref = Ct_ref_control - Ct_ref_sample;
  const PyCalc numerator = pow(1.0 + E_target, dCt_target);
  const PyCalc denominator = pow(1.0 + E_ref, dCt_ref);
  const PyCalc ratio = numerator / denominator;
  return bio_result({{"ratio", ratio}, {"log2_ratio", log2(ratio)}, {"dCt_target", dCt_target},
                     {"dCt_ref", dCt_ref}});
}

// --- gene expression ---------------------------------------------------------------

// t: times in minutes as entered (any order), level: positive levels, one
// per time. Keys: k_per_min, half_life_min, initial_fit, r2.
PyResult<PyValue> proc_mrna_half_life_fit(const PyValue& t, const PyValue& level) {
  QD_CHECK(bio_require_paired(len(t) == len(level) && 3 <= len(t), "give at least 3 times and one level per time",
                              {"t", t}, {"level", level}));
  QD_CHECK(bio_require_all_positive({"level", level}, "levels must be positive"));
  QD_TRY(const PyValue logs, bio_map(level, [](const PyValue& v) { return log(v); }));
  // ln(level) on t, in the order entered; a time that is not a finite
  // number leaves sxx NaN, which the fit refuses.
  BIO_TRY_UNPACK((slope, intercept, r2), bio_unpack<3>(bio_fit_line(t, logs)));
  // No tolerance around 0: a flat course fails only when its slope is 0.
  QD_CHECK(bio_require(slope < 0, "the levels do not decay: no half-life can be fitted"));
  const PyCalc k = -PyCalc(slope);
  // An intercept above about 709.78 overflows the exponential.
  return bio_result({{"k_per_min", k}, {"half_life_min", bio_ln2() / k},
                     {"initial_fit", exp(intercept)}, {"r2", r2}});
}

// n an int of nucleotides, rate in nt/s, k_init in 1/s or None.
// Keys: t (s), t_min, and with k_init also polymerases and spacing_nt.
PyResult<PyValue> proc_transcription_time(const PyValue& n, const PyValue& rate,
                                          const PyValue& k_init) {
  QD_CHECK(bio_require(n.is_integral() && 1 <= n,
                       "the gene length must be a whole number of nucleotides"));
  QD_CHECK(bio_require_positive("the elongation rate", {{"rate", rate}}));
  const PyCalc t = n / rate;
  return with_initiation({{"t", t}, {"t_min", t / bio_seconds_per_minute()}}, t, rate, k_init,
                         "polymerases", "spacing_nt");
}

// n_aa an int of amino acids, rate in aa/s, k_init in 1/s or None.
// Keys: t (s), t_min, coding_nt (an int), and with k_init also ribosomes and
// spacing_codons.
PyResult<PyValue> proc_translation_time(const PyValue& n_aa, const PyValue& rate,
                                        const PyValue& k_init) {
  QD_CHECK(bio_require(n_aa.is_integral() && 1 <= n_aa,
                       "the protein length must be a whole number of amino acids"));
  QD_CHECK(bio_require_positive("the elongation rate", {{"rate", rate}}));
  const PyCalc t = n_aa / rate;
  // One codon per amino acid and the stop codon, in exact integers.
  return with_initiation({{"t", t},
                          {"t_min", t / bio_seconds_per_minute()},
                          {"coding_nt", 3 * (PyCalc(n_aa) + 1)}},
                         t, rate, k_init, "ribosomes", "spacing_codons");
}

// k_tx and k_tl in 1/s, delta_m and delta_p in 1/s. Keys: m_ss, p_ss,
// mRNA_half_life, protein_half_life (s), mRNA_half_life_min,
// protein_half_life_h.
PyResult<PyValue> proc_expression_steady_state(const PyValue& k_tx, const PyValue& delta_m,
                                               const PyValue& k_tl, const PyValue& delta_p) {
  QD_CHECK(bio_require_positive("all rates",
                                {{"k_tx", k_tx}, {"delta_m", delta_m}, {"k_tl", k_tl}, {"delta_p", delta_p}}));
  const PyCalc m = k_tx / delta_m;
  const PyCalc p = k_tl * m / delta_p;
  return bio_result({{"m_ss", m},
                     {"p_ss", p},
                     {"mRNA_half_life", bio_ln2() / delta_m},
                     {"protein_half_life", bio_ln2() / delta_p},
                     {"mRNA_half_life_min", bio_ln2() / delta_m / bio_seconds_per_minute()},
                     {"protein_half_life_h", bio_ln2() / delta_p / bio_seconds_per_hour()}});
}

// The same rates and t in s since the gene was switched on from zero.
// Keys: m, p, fraction_of_steady_state.
PyResult<PyValue> proc_induction_dynamics(const PyValue& k_tx, const PyValue& delta_m,
                                          const PyValue& k_tl, const PyValue& delta_p,
                                          const PyValue& t) {
  QD_CHECK(bio_require_positive("all rates",
                                {{"k_tx", k_tx}, {"delta_m", delta_m}, {"k_tl", k_tl}, {"delta_p", delta_p}}));
  QD_CHECK(bio_require_non_negative("the time t", {{"t", t}}));
  // m = (k_tx / delta_m) (1 - e^(-delta_m t))
  const PyCalc m_ss = k_tx / delta_m;
  const PyCalc m = m_ss * (1.0 - exp(-PyCalc(delta_m) * t));
  const PyCalc d = delta_p - delta_m;
  // Rates within one part in 1e9 of the larger one take the limit of the
  // general form, t e^(-delta t), instead of dividing by their difference.
  const PyCalc gap = abs(d);
  const PyCalc bound = 1e-9 * bio_max(delta_p, delta_m);
  QD_TRY(const bool equal, truth(gap <= bound));
  PyCalc g = 0.0;
  if (equal) {
    g = t * exp(-PyCalc(delta_m) * t);
  } else {
    const PyCalc em = exp(-PyCalc(delta_m) * t);
    const PyCalc ep = exp(-PyCalc(delta_p) * t);
    g = (em - ep) / d;
  }
  // p = (k_tl k_tx / delta_m) ((1 - e^(-delta_p t)) / delta_p - g)
  const PyCalc scale = k_tl * k_tx / delta_m;
  const PyCalc p = scale * ((1.0 - exp(-PyCalc(delta_p) * t)) / delta_p - g);
  // The steady state afresh, not from p: its divisor may underflow to 0.
  const PyCalc rate_product = k_tl * k_tx;
  const PyCalc p_ss = rate_product / (PyCalc(delta_m) * delta_p);
  return bio_result({{"m", m}, {"p", p}, {"fraction_of_steady_state", p / p_ss}});
}

// --- registration ---------------------------------------------------------------------

namespace {

constexpr BioProcedure kPcrAndGeneExpressionProcedures[] = {
    bio_procedure<proc_pcr_amplification>("cmb_pcr_amplification", "N0, E, n"),
    bio_procedure<proc_pcr_cycles_needed>("cmb_pcr_cycles_needed", "N0, N, E"),
    bio_procedure<proc_qpcr_standard_curve>("cmb_qpcr_standard_curve", "quantity, Ct"),
    bio_procedure<proc_qpcr_quantify>("cmb_qpcr_quantify", "slope, intercept, Ct"),
    bio_procedure<proc_qpcr_delta_delta_ct>(
        "cmb_qpcr_delta_delta_ct",
        "Ct_target_treated, Ct_ref_treated, Ct_target_control, Ct_ref_control"),
    bio_procedure<proc_qpcr_pfaffl_ratio>(
        "cmb_qpcr_pfaffl_ratio",
        "E_target, E_ref, Ct_target_control, Ct_target_sample, Ct_ref_control, Ct_ref_sample"),
    bio_procedure<proc_mrna_half_life_fit>("cmb_mrna_half_life_fit", "t, level"),
    bio_procedure<proc_transcription_time>("cmb_transcription_time", "n, rate, k_init"),
    bio_procedure<proc_translation_time>("cmb_translation_time", "n_aa, rate, k_init"),
    bio_procedure<proc_expression_steady_state>("cmb_expression_steady_state",
                                                "k_tx, delta_m, k_tl, delta_p"),
    bio_procedure<proc_induction_dynamics>("cmb_induction_dynamics",
                                           "k_tx, delta_m, k_tl, delta_p, t"),
};

}  // namespace

std::span<const BioProcedure> pcr_and_gene_expression_procedures() { return kPcrAndGeneExpressionProcedures; }

}  // namespace cmb
