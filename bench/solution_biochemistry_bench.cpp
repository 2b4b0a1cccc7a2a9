// solve on the worked example of each capability of "Solution biochemistry",
// with the model's own Model: inputs read into SI, typed inputs coerced, the
// body run and run again by the self-check, the Answer finished.
// bench/python/solution_biochemistry.py times CPython running the same body
// and its check's second run, for comparison; run/ times that same part of
// ours alone (the dispatcher on inputs already coerced: body and self-check).
// Each reports the mean and the fastest of its repetitions; the Python
// driver reports the fastest.

#include <vector>

#include "worked_example_bench.h"

namespace {

using namespace worked_example_bench;

// The worked examples, in SI units, as the model index gives them.
const std::vector<Example>& examples() {
  static const std::vector<Example> all = {
      {"cmb_c1v1_dilution", {num("C1", 1000), num("C2", 50), num("V2", 1e-05)}},
      {"cmb_serial_dilution", {num("C0", 10), num("f", 10), whole("n", 4)}},
      {"cmb_henderson_hasselbalch", {num("pKa", 7.21), num("A", 60), num("HA", 40)}},
      {"cmb_buffer_preparation",
       {num("C", 100), num("V", 0.001), num("pH", 7.4), num("pKa", 7.21), num("MW_acid", 0.13799),
        num("MW_base", 0.14196)}},
      {"cmb_ionic_strength", {text("c", "150, 150"), text("z", "1, -1")}},
      {"cmb_buffer_capacity", {num("C", 100), num("pKa", 7.21), num("pH", 7.21)}},
      {"cmb_buffer_after_addition",
       {num("C", 100), num("V", 0.0001), num("pH0", 7.21), num("pKa", 7.21), num("n_add", 0.001),
        text("added", "base")}},
      {"cmb_molarity_from_mass", {num("m", 0.00292), num("MW", 0.05844), num("V", 0.0005)}},
      {"cmb_mass_for_molarity", {num("C", 150), num("V", 0.0005), num("MW", 0.05844)}},
      {"cmb_percent_wv_to_molarity", {num("p", 0.009), num("MW", 0.05844)}},
      {"cmb_centrifuge_rcf", {num("rpm", 314.1592653589793), num("r", 0.1)}},
      {"cmb_centrifuge_rpm", {num("RCF", 1000), num("r", 0.1)}},
      {"cmb_sedimentation_time",
       {num("s", 70), num("rpm", 4188.790204786391), num("r_min", 0.05), num("r_max", 0.1)}},
  };
  return all;
}

const bool registered = register_worked_examples(examples());

}  // namespace
