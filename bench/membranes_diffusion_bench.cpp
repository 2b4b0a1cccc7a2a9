// solve on the worked example of each capability of "Membranes and
// diffusion", with the model's own Model, beside run/ (the dispatcher on
// inputs already coerced: body and self-check).
// bench/python/membranes_diffusion.py times CPython running the same body
// and its check's second run, for comparison. frap_diffusion searches its
// root in each of the two runs, about 11,000 counted operations each.

#include <vector>

#include "worked_example_bench.h"

namespace {

using namespace worked_example_bench;

// The worked examples, in SI units, as the model index gives them.
const std::vector<Example>& examples() {
  static const std::vector<Example> all = {
      {"cmb_osmotic_pressure", {num("i", 2), num("c", 150), num("T", 310.15)}},
      {"cmb_osmolarity_tonicity", {text("c", "150"), text("i", "2"), num("osm_cell", 300)}},
      {"cmb_cell_volume_osmotic",
       {num("V0", 9e-17), num("b", 0.4), num("osm0", 300), num("osm1", 600)}},
      {"cmb_stokes_einstein", {num("T", 298.15), num("eta", 0.00089), num("r", 2.5e-09)}},
      {"cmb_rms_displacement", {num("D", 1e-09), num("t", 1), whole("dims", 3)}},
      {"cmb_diffusion_time", {num("x", 1e-05), num("D", 1e-09), whole("dims", 3)}},
      {"cmb_frap_diffusion", {num("w", 1e-06), num("t_half", 0.5)}},
      {"cmb_nernst_potential", {whole("z", 1), num("C_out", 5), num("C_in", 140), num("T", 310.15)}},
      {"cmb_donnan_equilibrium", {num("A", 100), whole("zA", 1), num("c", 100), num("T", 298.15)}},
      {"cmb_membrane_permeability",
       {num("D", 1e-10), num("K", 0.01), num("L", 5e-09), num("C_out", 10), num("C_in", 1)}},
      {"cmb_fick_flux", {num("D", 1e-09), num("C1", 10), num("C2", 2), num("dx", 1e-05)}},
      {"cmb_cell_equilibration",
       {num("r", 1e-05), num("P", 1e-07), num("C_out", 10), num("C0", 0), num("t", 30)}},
      {"cmb_diffusion_limited_rate",
       {num("DA", 1e-10), num("DB", 1e-09), num("rA", 2e-09), num("rB", 5e-10)}},
      {"cmb_channel_current",
       {whole("N", 1000), num("Po", 0.3), num("gamma", 2e-11), num("V", -0.04), num("E", -0.09)}},
  };
  return all;
}

const bool registered = register_worked_examples(examples());

}  // namespace
