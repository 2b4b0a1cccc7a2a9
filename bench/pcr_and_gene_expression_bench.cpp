// solve on the worked example of each capability of "PCR and gene
// expression", with the model's own Model: inputs read into SI, typed
// inputs coerced, the body run and run again by the self-check, the Answer
// finished. bench/python/pcr_and_gene_expression.py times CPython running
// the same body and its check's second run, for comparison; run/ times that
// same part of ours alone (the dispatcher on inputs already coerced: body
// and self-check). Each reports the mean and the fastest of its
// repetitions; the Python driver reports the fastest.

#include <vector>

#include "worked_example_bench.h"

namespace {

using namespace worked_example_bench;

// The worked examples, in SI units, as the model index gives them.
const std::vector<Example>& examples() {
  static const std::vector<Example> all = {
      {"cmb_pcr_amplification", {num("N0", 100), num("E", 1), whole("n", 30)}},
      {"cmb_pcr_cycles_needed", {num("N0", 100), num("N", 1e10), num("E", 0.95)}},
      {"cmb_qpcr_standard_curve",
       {text("quantity", "1000000, 100000, 10000, 1000, 100"),
        text("Ct", "15.1, 18.5, 21.8, 25.2, 28.5")}},
      {"cmb_qpcr_quantify", {num("slope", -3.32), num("intercept", 38), num("Ct", 24.7)}},
      {"cmb_qpcr_delta_delta_ct",
       {num("Ct_target_treated", 24.5), num("Ct_ref_treated", 18), num("Ct_target_control", 27),
        num("Ct_ref_control", 18.2)}},
      {"cmb_qpcr_pfaffl_ratio",
       {num("E_target", 0.95), num("E_ref", 0.9), num("Ct_target_control", 26),
        num("Ct_target_sample", 23.5), num("Ct_ref_control", 18), num("Ct_ref_sample", 18.3)}},
      {"cmb_mrna_half_life_fit",
       {text("t", "0, 30, 60, 90, 120"), text("level", "100, 70, 50.5, 35.2, 24.8")}},
      {"cmb_transcription_time", {whole("n", 20000), num("rate", 40)}},
      {"cmb_translation_time", {whole("n_aa", 300), num("rate", 6)}},
      {"cmb_expression_steady_state",
       {num("k_tx", 0.01), num("delta_m", 0.002), num("k_tl", 0.05), num("delta_p", 0.0001)}},
      {"cmb_induction_dynamics",
       {num("k_tx", 0.01), num("delta_m", 0.002), num("k_tl", 0.05), num("delta_p", 0.0001),
        num("t", 7200)}},
  };
  return all;
}

const bool registered = register_worked_examples(examples());

}  // namespace
