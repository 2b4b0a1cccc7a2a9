// solve on the worked example of each capability of "Enzyme kinetics", with
// the model's own Model, and the dispatcher alone (run/) on the inputs
// already coerced. bench/python/enzyme_kinetics.py times CPython running the
// same body and its check's second run, for comparison.

#include <vector>

#include "worked_example_bench.h"

namespace {

using namespace worked_example_bench;

// The worked examples, in SI units, as the model index gives them.
const std::vector<Example>& examples() {
  static const std::vector<Example> all = {
      {"cmb_competitive_inhibition",
       {num("Vmax", 0.0001), num("Km", 0.05), num("S", 0.1), num("I", 0.02), num("Ki", 0.01)}},
      {"cmb_uncompetitive_inhibition",
       {num("Vmax", 0.0001), num("Km", 0.05), num("S", 0.1), num("I", 0.02), num("Ki", 0.01)}},
      {"cmb_noncompetitive_inhibition",
       {num("Vmax", 0.0001), num("Km", 0.05), num("S", 0.1), num("I", 0.02), num("Ki", 0.01)}},
      {"cmb_mixed_inhibition",
       {num("Vmax", 0.0001), num("Km", 0.05), num("S", 0.1), num("I", 0.02), num("Ki", 0.01),
        num("Kii", 0.04)}},
      {"cmb_ic50_to_ki",
       {text("mode", "competitive"), num("IC50", 0.01), num("S", 0.1), num("Km", 0.05)}},
      {"cmb_michaelis_menten_rate",
       {num("Vmax", 0.0016666666666666668), num("Km", 0.05), num("S", 0.1)}},
      {"cmb_substrate_for_fraction_of_vmax", {num("Km", 0.05), num("f", 0.9)}},
      {"cmb_kcat_catalytic_efficiency", {num("Vmax", 0.001), num("Et", 1e-05), num("Km", 0.025)}},
      {"cmb_q10_temperature", {num("k1", 10), num("T1", 298.15), num("T2", 308.15), num("Q10", 2)}},
      {"cmb_enzyme_assay_activity",
       {num("dA", 0.12), num("dt", 60), num("eps", 622), num("l", 0.01), num("V_assay", 1e-06),
        num("V_enzyme", 2e-08), num("protein", 0.5)}},
      {"cmb_lineweaver_burk_fit",
       {text("S", "1, 2, 5, 10, 20, 50"), text("v", "16.7, 28.6, 50, 66.7, 80, 90.9")}},
      {"cmb_michaelis_menten_nonlinear_fit",
       {text("S", "1, 2, 5, 10, 20, 50"), text("v", "16, 29.5, 49, 68, 79, 92")}},
  };
  return all;
}

const bool registered = register_worked_examples(examples());

}  // namespace
