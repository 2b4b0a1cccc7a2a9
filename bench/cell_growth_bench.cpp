// solve on the worked example of each capability of "Cell growth", with the
// model's own Model, and the dispatcher alone on the coerced inputs (body
// and self-check). bench/python/cell_growth.py times CPython running the
// same bodies and their checks' second runs, for comparison.

#include <vector>

#include "worked_example_bench.h"

namespace {

using namespace worked_example_bench;

// The worked examples, in SI units, as the model index gives them.
const std::vector<Example>& examples() {
  static const std::vector<Example> all = {
      {"cmb_exponential_growth", {num("N0", 1000), num("td", 1200), num("t", 7200)}},
      {"cmb_doubling_time_from_counts", {num("N0", 10000), num("N", 160000), num("t", 28800)}},
      {"cmb_growth_rate_fit",
       {text("t", "0, 1, 2, 3, 4"), text("N", "1000, 1980, 4100, 7900, 16200")}},
      {"cmb_logistic_growth", {num("N0", 10000), num("K", 1e8), num("r", 0.0002), num("t", 36000)}},
      {"cmb_logistic_time_to_reach",
       {num("N0", 10000), num("K", 1e8), num("r", 0.0002), num("N", 5e7)}},
      {"cmb_monod_growth_rate", {num("mu_max", 0.0002), num("S", 0.05), num("Ks", 0.01)}},
      {"cmb_monod_batch_time",
       {num("X0", 0.1), num("S0", 10), num("Y", 0.5), num("mu_max", 0.0002), num("Ks", 0.2),
        num("X", 4)}},
      {"cmb_plate_count", {whole("colonies", 150), num("dilution", 1e6), num("V", 1e-07)}},
      {"cmb_hemocytometer_count", {text("counts", "52, 48, 55, 45"), num("dilution", 2)}},
      {"cmb_transformation_efficiency",
       {whole("colonies", 200), num("m_DNA", 1e-12), num("V_plated", 1e-07),
        num("V_total", 1e-06)}},
      {"cmb_cell_geometry", {num("d", 1e-05)}},
      {"cmb_molecules_per_cell", {num("c", 1e-06), num("V", 1e-18)}},
      {"cmb_cell_cycle_phase_durations",
       {num("Tc", 86400), text("fractions", "0.45, 0.35, 0.15, 0.05")}},
      {"cmb_cell_cycle_age_corrected",
       {num("Tc", 86400), text("fractions", "0.45, 0.35, 0.15, 0.05")}},
  };
  return all;
}

const bool registered = register_worked_examples(examples());

}  // namespace
