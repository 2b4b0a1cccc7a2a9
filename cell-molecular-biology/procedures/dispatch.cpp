// dispatch.cpp: the capability table and the dispatcher.
#include "dispatch.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include "runtime/py_io.h"
#include "solution_biochemistry.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;
using qd::PyValues;

namespace {

// --- bodies ------------------------------------------------------------------
// A row calls its body through one signature, the values in input order;
// the adapter spreads them over the body's own parameters.

template <class R, class... P>
constexpr size_t arity_of(R (*)(P...)) {
  return sizeof...(P);
}

template <auto Fn, size_t... I>
PyResult<PyValue> spread(std::span<const PyValue> args, std::index_sequence<I...>) {
  return Fn(args[I]...);
}

template <auto Fn>
PyResult<PyValue> call_body(std::span<const PyValue> args) {
  return spread<Fn>(args, std::make_index_sequence<arity_of(Fn)>{});
}

// `written` is kept apart from the pointer: comparing a function's address
// with null is not a constant expression under the sanitizers.
struct BodyRef {
  BioBody fn;
  size_t arity;
  bool written;
};

template <auto Fn>
constexpr BodyRef body() {
  return {&call_body<Fn>, arity_of(Fn), true};
}

// The procedures of this topic are not written yet; the row answers as an
// unknown capability does.
constexpr BodyRef kNoBody{nullptr, 0, false};

constexpr bool kInlineCheck = true;

constexpr BioInput req(std::string_view name) { return bio_required(name); }
constexpr BioInput opt(std::string_view name) { return bio_optional(name); }
constexpr BioInput opt(std::string_view name, double fallback) {
  return bio_optional(name, fallback);
}

// A row, checked while the table is compiled: a body takes exactly the row's
// inputs, and optional inputs come after all required ones.
constexpr BioRow row(std::string_view id, BodyRef b, std::initializer_list<BioInput> inputs,
                     bool inline_check = false) {
  if (inputs.size() > kBioMaxInputs) throw "a capability with more inputs than a row holds";
  if (b.written && b.arity != inputs.size())
    throw "a body that does not take the row's inputs";
  BioRow r{};
  r.id = id;
  r.body = b.fn;
  r.inline_check = inline_check;
  bool optional_seen = false;
  for (const BioInput& input : inputs) {
    if (input.required() && optional_seen) throw "a required input after an optional one";
    optional_seen = optional_seen || !input.required();
    r.input_slots[r.input_count++] = input;
  }
  return r;
}

// --- the table -------------------------------------------------------------------
// Inputs in the order of the pack's inputs; an optional input is absent as
// None unless it names its float. Units are SI throughout: l 0.01 is a path
// of 1 cm.

constexpr std::array kTable = {
    // Solution biochemistry
    row("cmb_buffer_after_addition", body<proc_buffer_after_addition>(),
        {req("C"), req("V"), req("pH0"), req("pKa"), req("n_add"), req("added")}),
    row("cmb_buffer_capacity", body<proc_buffer_capacity>(), {req("C"), req("pKa"), req("pH")}),
    row("cmb_buffer_preparation", body<proc_buffer_preparation>(),
        {req("C"), req("V"), req("pH"), req("pKa"), opt("MW_acid"), opt("MW_base")}),
    row("cmb_c1v1_dilution", body<proc_c1v1_dilution>(), {req("C1"), req("C2"), req("V2")}),
    row("cmb_centrifuge_rcf", body<proc_centrifuge_rcf>(), {req("rpm"), req("r")}),
    row("cmb_centrifuge_rpm", body<proc_centrifuge_rpm>(), {req("RCF"), req("r")}),
    row("cmb_henderson_hasselbalch", body<proc_henderson_hasselbalch>(),
        {req("pKa"), req("A"), req("HA")}),
    row("cmb_ionic_strength", body<proc_ionic_strength>(), {req("c"), req("z")}),
    row("cmb_mass_for_molarity", body<proc_mass_for_molarity>(), {req("C"), req("V"), req("MW")}),
    row("cmb_molarity_from_mass", body<proc_molarity_from_mass>(), {req("m"), req("MW"), req("V")}),
    row("cmb_percent_wv_to_molarity", body<proc_percent_wv_to_molarity>(), {req("p"), req("MW")}),
    row("cmb_sedimentation_time", body<proc_sedimentation_time>(),
        {req("s"), req("rpm"), req("r_min"), req("r_max")}),
    row("cmb_serial_dilution", body<proc_serial_dilution>(),
        {req("C0"), req("f"), req("n"), opt("V")}),
    // Cell growth
    row("cmb_cell_cycle_age_corrected", kNoBody, {req("Tc"), req("fractions")}),
    row("cmb_cell_cycle_phase_durations", kNoBody, {req("Tc"), req("fractions")}),
    row("cmb_cell_geometry", kNoBody, {req("d")}),
    row("cmb_doubling_time_from_counts", kNoBody, {req("N0"), req("N"), req("t")}),
    row("cmb_exponential_growth", kNoBody, {req("N0"), req("td"), req("t")}),
    row("cmb_growth_rate_fit", kNoBody, {req("t"), req("N")}),
    row("cmb_hemocytometer_count", kNoBody, {req("counts"), req("dilution"), opt("V")}),
    row("cmb_logistic_growth", kNoBody, {req("N0"), req("K"), req("r"), req("t")}),
    row("cmb_logistic_time_to_reach", kNoBody, {req("N0"), req("K"), req("r"), req("N")}),
    row("cmb_molecules_per_cell", kNoBody, {req("c"), req("V")}),
    row("cmb_monod_batch_time", kNoBody,
        {req("X0"), req("S0"), req("Y"), req("mu_max"), req("Ks"), req("X")}),
    row("cmb_monod_growth_rate", kNoBody, {req("mu_max"), req("S"), req("Ks")}),
    row("cmb_plate_count", kNoBody, {req("colonies"), req("dilution"), req("V")}),
    row("cmb_transformation_efficiency", kNoBody,
        {req("colonies"), req("m_DNA"), req("V_plated"), req("V_total")}),
    // Membranes and diffusion
    row("cmb_cell_equilibration", kNoBody, {req("r"), req("P"), req("C_out"), req("C0"), req("t")}),
    row("cmb_cell_volume_osmotic", kNoBody, {req("V0"), req("b"), req("osm0"), req("osm1")}),
    row("cmb_channel_current", kNoBody, {req("N"), req("Po"), req("gamma"), req("V"), req("E")}),
    row("cmb_diffusion_limited_rate", kNoBody, {req("DA"), req("DB"), req("rA"), req("rB")}),
    row("cmb_diffusion_time", kNoBody, {req("x"), req("D"), req("dims")}),
    row("cmb_donnan_equilibrium", kNoBody, {req("A"), req("zA"), req("c"), req("T")}),
    row("cmb_fick_flux", kNoBody, {req("D"), req("C1"), req("C2"), req("dx")}),
    row("cmb_frap_diffusion", kNoBody, {req("w"), req("t_half")}),
    row("cmb_membrane_permeability", kNoBody,
        {req("D"), req("K"), req("L"), req("C_out"), req("C_in")}),
    row("cmb_nernst_potential", kNoBody, {req("z"), req("C_out"), req("C_in"), req("T")}),
    row("cmb_osmolarity_tonicity", kNoBody, {req("c"), req("i"), req("osm_cell")}),
    row("cmb_osmotic_pressure", kNoBody, {req("i"), req("c"), req("T")}),
    row("cmb_rms_displacement", kNoBody, {req("D"), req("t"), req("dims")}),
    row("cmb_stokes_einstein", kNoBody, {req("T"), req("eta"), req("r")}),
    // Enzyme kinetics
    row("cmb_competitive_inhibition", kNoBody,
        {req("Vmax"), req("Km"), req("S"), req("I"), req("Ki")}),
    row("cmb_enzyme_assay_activity", kNoBody,
        {req("dA"), req("dt"), req("eps"), req("l"), req("V_assay"), req("V_enzyme"),
         opt("protein")}),
    row("cmb_ic50_to_ki", kNoBody, {req("mode"), req("IC50"), req("S"), req("Km")}),
    row("cmb_kcat_catalytic_efficiency", kNoBody, {req("Vmax"), req("Et"), req("Km")}),
    row("cmb_lineweaver_burk_fit", kNoBody, {req("S"), req("v")}),
    row("cmb_michaelis_menten_nonlinear_fit", kNoBody, {req("S"), req("v")}),
    row("cmb_michaelis_menten_rate", kNoBody, {req("Vmax"), req("Km"), req("S")}),
    row("cmb_mixed_inhibition", kNoBody,
        {req("Vmax"), req("Km"), req("S"), req("I"), req("Ki"), req("Kii")}),
    row("cmb_noncompetitive_inhibition", kNoBody,
        {req("Vmax"), req("Km"), req("S"), req("I"), req("Ki")}),
    row("cmb_q10_temperature", kNoBody, {req("k1"), req("T1"), req("T2"), req("Q10")}),
    row("cmb_substrate_for_fraction_of_vmax", kNoBody, {req("Km"), req("f")}),
    row("cmb_uncompetitive_inhibition", kNoBody,
        {req("Vmax"), req("Km"), req("S"), req("I"), req("Ki")}),
    // Enzyme kinetics and binding
    row("cmb_binding_free_energy", kNoBody, {req("Kd"), req("T")}),
    row("cmb_competitive_occupancy", kNoBody, {req("L"), req("Kd"), req("I"), req("Ki")}),
    row("cmb_fraction_bound", kNoBody, {req("L"), req("Kd"), opt("Rt")}),
    row("cmb_hill_coefficient_from_ec", kNoBody, {req("EC10"), req("EC90")}),
    row("cmb_hill_equation", kNoBody, {req("L"), req("K"), req("n")}),
    row("cmb_hill_ligand_for_fraction", kNoBody, {req("K"), req("n"), req("theta")}),
    row("cmb_kd_from_rates", kNoBody, {req("kon"), req("koff")}),
    row("cmb_ligand_depletion_binding", kNoBody, {req("Rt"), req("Lt"), req("Kd")}),
    row("cmb_mwc_saturation", kNoBody, {req("S"), req("KR"), req("c"), req("L0"), req("n")}),
    row("cmb_scatchard_fit", kNoBody, {req("B"), req("F")}),
    // DNA and RNA
    row("cmb_absorbance_ratios", kNoBody,
        {req("A260"), req("A280"), opt("A230"), opt("A320", 0.0)}),
    row("cmb_dna_copy_number", kNoBody, {req("m"), req("n"), req("molecule")}),
    row("cmb_gc_content", kNoBody, {req("seq")}),
    row("cmb_genome_coverage", kNoBody, {req("L"), req("N"), req("G")}),
    row("cmb_library_size", kNoBody, {req("G"), req("I"), req("P")}),
    row("cmb_ligation_insert_mass", kNoBody,
        {req("m_vector"), req("L_vector"), req("L_insert"), req("ratio")}),
    row("cmb_mutation_rate_p0", kNoBody, {req("n0"), req("n"), req("Nt")}),
    row("cmb_nucleic_acid_a260", kNoBody,
        {req("A260"), req("molecule"), opt("dilution", 1.0), opt("l", 0.01), opt("V")}),
    row("cmb_oligo_extinction_coefficient", kNoBody, {req("seq")}, kInlineCheck),
    row("cmb_oligo_molecular_weight", kNoBody, {req("seq"), req("strands")}),
    row("cmb_orf_finder", kNoBody, {req("seq"), req("min_aa")}),
    row("cmb_protein_concentration_a280", kNoBody,
        {req("A280"), req("eps"), opt("MW"), opt("l", 0.01)}),
    row("cmb_reverse_complement", kNoBody, {req("seq")}),
    row("cmb_tm_basic", kNoBody, {req("seq")}, kInlineCheck),
    row("cmb_tm_nearest_neighbor", kNoBody, {req("seq"), req("Na"), req("c1"), req("c2")}),
    row("cmb_tm_salt_adjusted", kNoBody, {req("seq"), req("Na")}),
    row("cmb_tm_wallace", kNoBody, {req("seq")}),
    row("cmb_transcribe", kNoBody, {req("seq"), req("strand")}),
    row("cmb_translate", kNoBody, {req("seq")}),
    row("cmb_warburg_christian", kNoBody, {req("A280"), req("A260")}),
    // PCR and gene expression
    row("cmb_expression_steady_state", kNoBody,
        {req("k_tx"), req("delta_m"), req("k_tl"), req("delta_p")}),
    row("cmb_induction_dynamics", kNoBody,
        {req("k_tx"), req("delta_m"), req("k_tl"), req("delta_p"), req("t")}),
    row("cmb_mrna_half_life_fit", kNoBody, {req("t"), req("level")}),
    row("cmb_pcr_amplification", kNoBody, {req("N0"), req("E"), req("n")}),
    row("cmb_pcr_cycles_needed", kNoBody, {req("N0"), req("N"), req("E")}),
    row("cmb_qpcr_delta_delta_ct", kNoBody,
        {req("Ct_target_treated"), req("Ct_ref_treated"), req("Ct_target_control"),
         req("Ct_ref_control")}),
    row("cmb_qpcr_pfaffl_ratio", kNoBody,
        {req("E_target"), req("E_ref"), req("Ct_target_control"), req("Ct_target_sample"),
         req("Ct_ref_control"), req("Ct_ref_sample")}),
    row("cmb_qpcr_quantify", kNoBody, {req("slope"), req("intercept"), req("Ct")}),
    row("cmb_qpcr_standard_curve", kNoBody, {req("quantity"), req("Ct")}),
    row("cmb_transcription_time", kNoBody, {req("n"), req("rate"), opt("k_init")}),
    row("cmb_translation_time", kNoBody, {req("n_aa"), req("rate"), opt("k_init")}),
};

static_assert(kTable.size() == 94);

// The two rows checked inline fetch their one input again, as required.
constexpr BioInput kSeqOnly[] = {req("seq")};

}  // namespace

std::span<const BioRow> bio_capability_table() { return kTable; }

const BioRow* bio_find_row(std::string_view id) {
  for (const BioRow& r : kTable) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

namespace {

// The body's arguments into `args` (one slot per input of the row); false
// when a required input is missing.
bool fill_row_arguments(const BioRow& row, const qd::InputArgs& inputs, std::span<PyValue> args) {
  for (size_t i = 0; i < row.input_count; ++i) {
    const BioInput& input = row.input_slots[i];
    auto it = inputs.find(std::string(input.name));
    if (it != inputs.end()) {
      args[i] = qd::py_from_input(it->second);
    } else if (input.required()) {
      return false;
    } else {
      args[i] = input.absent_value();
    }
  }
  return true;
}

}  // namespace

std::optional<PyValues> bio_row_arguments(const BioRow& row, const qd::InputArgs& inputs) {
  PyValues args(row.input_count);
  if (!fill_row_arguments(row, inputs, args)) return std::nullopt;
  return args;
}

std::span<const BioInput> bio_row_refetch(const BioRow& row) {
  return row.inline_check ? std::span<const BioInput>(kSeqOnly) : row.inputs();
}

qd::RunResult bio_run_row(const BioRow& row, const qd::InputArgs& inputs) {
  if (row.body == nullptr) return qd::RunNothing{};
  // A row has at most kBioMaxInputs inputs: the arguments need no allocation.
  std::array<PyValue, kBioMaxInputs> slots;
  const std::span<PyValue> args(slots.data(), row.input_count);
  if (!fill_row_arguments(row, inputs, args)) return qd::RunNothing{};
  PyResult<PyValue> first = row.body(args);
  // Let go of the first run's arguments before the check runs again.
  for (PyValue& arg : args) arg = PyValue::none();
  return bio_check(row.body, bio_row_refetch(row), std::move(first), inputs);
}

qd::RunResult run_capability(std::string_view id, const qd::InputArgs& inputs) {
  const BioRow* row = bio_find_row(id);
  if (row == nullptr) return qd::RunNothing{};
  return bio_run_row(*row, inputs);
}

}  // namespace cmb
