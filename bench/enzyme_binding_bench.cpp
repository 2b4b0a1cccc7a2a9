// solve on the worked example of each capability of "Enzyme kinetics and
// binding", with the model's own Model: inputs read into SI, typed inputs
// coerced, the body run and run again by the self-check, the Answer
// finished. bench/python/enzyme_binding.py times CPython running the same
// body and its check's second run, for comparison; run/ times that same
// part of ours alone (the dispatcher on inputs already coerced).

#include <vector>

#include "worked_example_bench.h"

namespace {

using namespace worked_example_bench;

// The worked examples, in SI units, as the model index gives them.
const std::vector<Example>& examples() {
  static const std::vector<Example> all = {
      {"cmb_ligand_depletion_binding", {num("Rt", 1e-05), num("Lt", 2e-05), num("Kd", 1e-05)}},
      {"cmb_kd_from_rates", {num("kon", 1000), num("koff", 0.001)}},
      {"cmb_fraction_bound", {num("L", 1e-05), num("Kd", 5e-06)}},
      {"cmb_hill_equation", {num("L", 0.026), num("K", 0.026), num("n", 2.8)}},
      {"cmb_mwc_saturation",
       {num("S", 0.01), num("KR", 0.002), num("c", 0.01), num("L0", 9000), whole("n", 4)}},
      {"cmb_hill_coefficient_from_ec", {num("EC10", 0.001), num("EC90", 0.081)}},
      {"cmb_scatchard_fit", {text("B", "16.7, 28.6, 50, 66.7, 80"), text("F", "1, 2, 5, 10, 20")}},
      {"cmb_hill_ligand_for_fraction", {num("K", 0.026), num("n", 2.8), num("theta", 0.9)}},
      {"cmb_competitive_occupancy",
       {num("L", 1e-05), num("Kd", 5e-06), num("I", 2e-05), num("Ki", 1e-05)}},
      {"cmb_binding_free_energy", {num("Kd", 1e-05), num("T", 298.15)}},
  };
  return all;
}

const bool registered = register_worked_examples(examples());

}  // namespace
