// solution_biochemistry.cpp: dilutions, buffers, ionic strength, molarity
// and mass, centrifugation and sedimentation.
//
//   PyResult<PyValue> r = bio_call("cmb_c1v1_dilution",
//       {PyValue::from_float(1000.0), PyValue::from_float(50.0), PyValue::from_float(1e-5)});
//   // {'V1': 5e-07, 'V1_uL': 500.0, 'V_diluent': 9.5e-06, 'dilution_factor': 20.0}
//
// Each body takes its inputs as runtime values in SI units, in the order of
// the pack's inputs (an absent optional input is None), checks them, computes
// through the runtime's counted operators and returns its result dict with
// every float rounded to 12 significant digits. A refused input is a Value
// error whose text is the user's message; an Overflow or ZeroDivision comes
// from values past what a double holds; any other error is a defect or an
// exhausted work budget. The dispatcher runs each body and then its
// self-check.
//
// Every body computes on runtime values through the counted operators, in
// the association its formula is written with ((m / MW) / V, not
// m / (MW V)), so that its floats and its step count match the same body
// run by the Python runtime, and the self-check's second run reproduces the
// first to the last bit. Where a formula uses an intermediate twice, it is
// computed twice, as the formula reads.
#include "topics.h"

#include <string_view>
#include <utility>

#include "runtime/py_calc.h"
#include "runtime/py_ops.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;
using qd::PyValues;

// --- dilutions ---------------------------------------------------------------

// C1, C2 in mol/m^3 (stock, final), V2 in m^3.
// Keys: V1 (m^3), V1_uL, V_diluent (m^3), dilution_factor.
PyResult<PyValue> proc_c1v1_dilution(const PyValue& C1, const PyValue& C2, const PyValue& V2) {
  QD_CHECK(bio_require_positive("C1, C2 and V2", {{"C1", C1}, {"C2", C2}, {"V2", V2}}));
  QD_CHECK(bio_require(C2 <= C1, "the final concentration cannot exceed the stock concentration"));
  const PyCalc V1 = C2 * V2 / C1;
  return bio_result({{"V1", V1}, {"V1_uL", V1 * 1000000000.0}, {"V_diluent", V2 - V1},
                     {"dilution_factor", C1 / C2}});
}

// C0 in mol/m^3, f the factor per step, n an int from 1 to 30, V the tube
// volume in m^3 or None. Keys: C_final (mol/m^3), total_dilution,
// concentrations_mM, and with V also transfer and diluent (m^3).
PyResult<PyValue> proc_serial_dilution(const PyValue& C0, const PyValue& f, const PyValue& n,
                                       const PyValue& V) {
  QD_CHECK(bio_require_positive("C0", {{"C0", C0}}));
  QD_CHECK(bio_require(bio_is_finite_number(f) && 1 < f,
                       "the dilution factor per step must exceed 1"));
  QD_CHECK(bio_require(n.is_integral() && 1 <= n && n <= 30,
                       "the number of steps must be a whole number from 1 to 30"));
  // Each step divides the previous concentration by f, so the k-th entry is
  // C0 / f / f ... (k times), not C0 / f ** k.
  QD_TRY(const int64_t steps, qd::py_to_i64(n));
  PyValues concentrations;
  concentrations.reserve(size_t(steps));
  PyValue c = C0;
  for (int64_t k = 0; k < steps; ++k) {
    QD_TRY(c, c / f);
    concentrations.push_back(c);
  }
  // f ** n fails before the tube volume is looked at.
  QD_TRY(PyValue total, pow(f, n));
  BioOutputs out = {{"C_final", concentrations.back()},
                    {"total_dilution", total},
                    {"concentrations_mM", qd::py_list_new(std::move(concentrations))}};
  // The tube volume is optional and checked only once the series is known.
  if (!bio_is_none(V)) {
    QD_CHECK(bio_require_positive("the tube volume V", {{"V", V}}));
    out.push_back({"transfer", V / f});
    out.push_back({"diluent", V - V / f});
  }
  return bio_result(out);
}

// --- buffers -----------------------------------------------------------------

// pKa, A and HA in mol/m^3 (conjugate base, weak acid).
// Keys: pH, ratio, fraction_base.
PyResult<PyValue> proc_henderson_hasselbalch(const PyValue& pKa, const PyValue& A,
                                             const PyValue& HA) {
  QD_CHECK(bio_require_all_finite({{"pKa", pKa}}));
  QD_CHECK(bio_require_positive("the base and acid concentrations", {{"A", A}, {"HA", HA}}));
  const PyCalc pH = pKa + log10(A / HA);
  return bio_result({{"pH", pH}, {"ratio", A / HA}, {"fraction_base", A / (A + HA)}});
}

// C in mol/m^3, V in m^3, pH, pKa, MW_acid and MW_base in kg/mol or None.
// Keys: C_base, C_acid (mol/m^3), n_base, n_acid (mol), ratio, and with the
// molar masses m_acid_g, m_base_g (grams).
PyResult<PyValue> proc_buffer_preparation(const PyValue& C, const PyValue& V, const PyValue& pH,
                                          const PyValue& pKa, const PyValue& MW_acid,
                                          const PyValue& MW_base) {
  QD_CHECK(bio_require_positive("C and V", {{"C", C}, {"V", V}}));
  QD_CHECK(bio_require_all_finite({{"pH", pH}, {"pKa", pKa}}));
  // The ratio fails (overflows) before the molar masses are looked at.
  QD_TRY(const PyValue r, pow(10.0, pH - pKa));
  const PyCalc C_base = C * r / (1.0 + r);
  const PyCalc C_acid = C - C_base;
  BioOutputs out = {{"C_base", C_base}, {"C_acid", C_acid}, {"n_base", C_base * V},
                    {"n_acid", C_acid * V}, {"ratio", r}};
  // The molar masses are optional and checked after the recipe, so a bad
  // concentration, volume or pH is reported first.
  if (!bio_is_none(MW_acid)) {
    QD_CHECK(bio_require_positive("the acid molar mass", {{"MW_acid", MW_acid}}));
    out.push_back({"m_acid_g", C_acid * V * MW_acid * 1000.0});
  }
  if (!bio_is_none(MW_base)) {
    QD_CHECK(bio_require_positive("the base molar mass", {{"MW_base", MW_base}}));
    out.push_back({"m_base_g", C_base * V * MW_base * 1000.0});
  }
  return bio_result(out);
}

// C in mol/m^3, pKa, pH. Keys: beta (mol/m^3 per pH unit), beta_mM,
// beta_buffer_mM (mM per pH unit).
PyResult<PyValue> proc_buffer_capacity(const PyValue& C, const PyValue& pKa, const PyValue& pH) {
  QD_CHECK(bio_require_positive("C", {{"C", C}}));
  QD_CHECK(bio_require_all_finite({{"pKa", pKa}, {"pH", pH}}));
  // Concentrations in mol/L from here on, as Kw and Ka are.
  const PyCalc h = pow(10.0, -pH);
  const PyCalc Ka = pow(10.0, -pKa);
  const PyCalc Kw = 1e-14;  // water at 25 degC
  const PyCalc c = C * 0.001;
  PyCalc L = log(10.0);
  // beta = ln 10 ([H+] + Kw/[H+] + c Ka [H+] / (Ka + [H+])^2)
  const PyCalc water = h + Kw / h;
  const PyCalc buffer = c * Ka * h / pow(Ka + h, 2);
  const PyCalc beta_molar = L * (water + buffer);
  // The buffer's own term, multiplied out from ln 10 on: a different
  // association from ln 10 times `buffer`, and so possibly another last bit.
  L = log(10.0);
  const PyCalc own = L * c * Ka * h / pow(Ka + h, 2);
  return bio_result({{"beta", beta_molar * 1000.0}, {"beta_mM", beta_molar * 1000.0},
                     {"beta_buffer_mM", own * 1000.0}});
}

// C in mol/m^3, V in m^3, pH0, pKa, n_add in mol, added "acid" or "base".
// Keys: pH, delta_pH, n_base, n_acid (mol).
PyResult<PyValue> proc_buffer_after_addition(const PyValue& C, const PyValue& V,
                                             const PyValue& pH0, const PyValue& pKa,
                                             const PyValue& n_add, const PyValue& added) {
  QD_CHECK(bio_require_positive("C and V", {{"C", C}, {"V", V}}));
  QD_CHECK(bio_require_all_finite({{"pH0", pH0}, {"pKa", pKa}}));
  QD_CHECK(bio_require_positive("the amount added", {{"n_add", n_add}}));
  // Exact text: the solve step has already matched the user's spelling to
  // one of the two choices.
  const bool adds_base = bio_equals_text(added, "base");
  QD_CHECK(bio_require(adds_base || bio_equals_text(added, "acid"), "added: acid or base (strong)"));
  const PyCalc r = pow(10.0, pH0 - pKa);
  const PyCalc base = C * V * r / (1.0 + r);
  const PyCalc acid = C * V - base;
  // The added amount converts the form it consumes into the other one; it
  // must stay below that form (equal would leave nothing of it).
  PyCalc nb = 0, na = 0;
  if (adds_base) {
    QD_CHECK(bio_require(n_add < acid,
                         "the base added exceeds the acid form: the buffer is exhausted"));
    nb = base + n_add;
    na = acid - n_add;
  } else {
    QD_CHECK(bio_require(n_add < base,
                         "the acid added exceeds the base form: the buffer is exhausted"));
    nb = base - n_add;
    na = acid + n_add;
  }
  const PyCalc pH = pKa + log10(nb / na);
  return bio_result({{"pH", pH}, {"delta_pH", pH - pH0}, {"n_base", nb}, {"n_acid", na}});
}

// --- ionic strength ------------------------------------------------------------

// c: list of concentrations in mM, z: list of charges, one per ion.
// Keys: I (mol/m^3), I_mM, I_M.
PyResult<PyValue> proc_ionic_strength(const PyValue& c, const PyValue& z) {
  QD_TRY(const PyValue n_c, qd::py_len(c));
  QD_CHECK(bio_require_paired(n_c == len(z) && 1 <= n_c, "give one charge per concentration", {"c", c}, {"z", z}));
  // Every concentration is tested before any charge.
  QD_CHECK(bio_require_all_non_negative({"c", c}, "concentrations must be zero or positive"));
  QD_CHECK(bio_require_all_whole_nonzero(z, "charges must be non-zero whole numbers"));
  // I = 0.5 * sum((c_i z_i) z_i), summed from the first ion to the last.
  // The lengths are equal, so no subscript fails.
  QD_TRY(const int64_t ions, qd::py_to_i64(n_c));
  const PyCalc cv = c, zv = z;
  PyCalc s = 0.0;
  for (int64_t i = 0; i < ions; ++i) {
    const PyCalc index = PyCalc::integer(i);
    s += cv[index] * zv[index] * zv[index];
  }
  const PyCalc I = 0.5 * s;
  return bio_result({{"I", I}, {"I_mM", I}, {"I_M", I / 1000.0}});
}

// --- molarity and mass -----------------------------------------------------------

// m in kg, MW in kg/mol, V in m^3. Keys: C (mol/m^3), C_mM, C_M, n (mol).
PyResult<PyValue> proc_molarity_from_mass(const PyValue& m, const PyValue& MW, const PyValue& V) {
  QD_CHECK(bio_require_positive("m, MW and V", {{"m", m}, {"MW", MW}, {"V", V}}));
  const PyCalc C = m / MW / V;
  return bio_result({{"C", C}, {"C_mM", C}, {"C_M", C / 1000.0}, {"n", m / MW}});
}

// C in mol/m^3, V in m^3, MW in kg/mol. Keys: m (kg), m_g, m_mg, n (mol).
PyResult<PyValue> proc_mass_for_molarity(const PyValue& C, const PyValue& V, const PyValue& MW) {
  QD_CHECK(bio_require_positive("C, V and MW", {{"C", C}, {"V", V}, {"MW", MW}}));
  const PyCalc m = C * V * MW;
  return bio_result(
      {{"m", m}, {"m_g", m * 1000.0}, {"m_mg", m * 1000000.0}, {"n", C * V}});
}

// p the per cent w/v as a fraction (0.9 % is 0.009), MW in kg/mol.
// Keys: C (mol/m^3), C_mM, C_M, mass_concentration (kg/m^3), g_per_L.
PyResult<PyValue> proc_percent_wv_to_molarity(const PyValue& p, const PyValue& MW) {
  QD_CHECK(bio_require_fraction("the per cent w/v as a fraction", {"p", p}, true, true));
  QD_CHECK(bio_require_positive("MW", {{"MW", MW}}));
  // 1 % w/v is 10 g/L, so the fraction times 1000 is kg/m^3 (numerically g/L).
  const PyCalc rho = p * 1000.0;
  const PyCalc C = rho / MW;
  return bio_result({{"C", C}, {"C_mM", C}, {"C_M", C / 1000.0},
                     {"mass_concentration", rho}, {"g_per_L", rho}});
}

// --- centrifugation and sedimentation ------------------------------------------------

// omega the rotor speed in rad/s (the input named rpm), r in m.
// Keys: RCF (multiples of g), rpm_value.
PyResult<PyValue> proc_centrifuge_rcf(const PyValue& omega, const PyValue& r) {
  QD_CHECK(bio_require_positive("the rotor speed and the radius", {{"rpm", omega}, {"r", r}}));
  // RCF = omega^2 r / g with omega in rad/s (the input named rpm).
  const PyCalc RCF = omega * omega * r / bio_standard_gravity();
  return bio_result({{"RCF", RCF}, {"rpm_value", omega / bio_rpm_to_rad_per_s()}});
}

// RCF in multiples of g, r in m. Keys: omega (rad/s), rpm_value.
PyResult<PyValue> proc_centrifuge_rpm(const PyValue& RCF, const PyValue& r) {
  QD_CHECK(bio_require_positive("the RCF and the radius", {{"RCF", RCF}, {"r", r}}));
  // omega = sqrt(RCF g / r) in rad/s.
  const PyCalc omega = sqrt(RCF * bio_standard_gravity() / r);
  return bio_result({{"omega", omega}, {"rpm_value", omega / bio_rpm_to_rad_per_s()}});
}

// s in svedbergs, omega the rotor speed in rad/s (the input named rpm), r_min
// and r_max in m.
// Keys: t (s), t_h (hours), k_factor (hours times svedbergs).
PyResult<PyValue> proc_sedimentation_time(const PyValue& s, const PyValue& omega,
                                          const PyValue& r_min, const PyValue& r_max) {
  QD_CHECK(bio_require_positive("s, the rotor speed and the radii",
                                {{"s", s}, {"rpm", omega}, {"r_min", r_min}, {"r_max", r_max}}));
  QD_CHECK(bio_require(r_min < r_max, "r_max must exceed r_min"));
  const PyCalc s_SI = s * 1e-13;  // svedbergs to seconds
  // t = ln(r_max / r_min) / (omega^2 s); the logarithm before the divisor.
  PyCalc L = log(r_max / r_min);
  const PyCalc t = L / (omega * omega * s_SI);
  // k = ln(r_max / r_min) / omega^2 / 3600 * 1e13: the pelleting time in
  // hours of a particle of one svedberg, from the inputs afresh.
  L = log(r_max / r_min);
  const PyCalc k = L / (omega * omega) / bio_seconds_per_hour() * 1e13;
  return bio_result({{"t", t}, {"t_h", t / bio_seconds_per_hour()}, {"k_factor", k}});
}

// --- registration ---------------------------------------------------------------------

namespace {

constexpr BioProcedure kSolutionBiochemistryProcedures[] = {
    bio_procedure<proc_c1v1_dilution>("cmb_c1v1_dilution", "C1, C2, V2"),
    bio_procedure<proc_serial_dilution>("cmb_serial_dilution", "C0, f, n, V"),
    bio_procedure<proc_henderson_hasselbalch>("cmb_henderson_hasselbalch", "pKa, A, HA"),
    bio_procedure<proc_buffer_preparation>("cmb_buffer_preparation",
                                           "C, V, pH, pKa, MW_acid, MW_base"),
    bio_procedure<proc_buffer_capacity>("cmb_buffer_capacity", "C, pKa, pH"),
    bio_procedure<proc_buffer_after_addition>("cmb_buffer_after_addition",
                                              "C, V, pH0, pKa, n_add, added"),
    bio_procedure<proc_ionic_strength>("cmb_ionic_strength", "c, z"),
    bio_procedure<proc_molarity_from_mass>("cmb_molarity_from_mass", "m, MW, V"),
    bio_procedure<proc_mass_for_molarity>("cmb_mass_for_molarity", "C, V, MW"),
    bio_procedure<proc_percent_wv_to_molarity>("cmb_percent_wv_to_molarity", "p, MW"),
    bio_procedure<proc_centrifuge_rcf>("cmb_centrifuge_rcf", "rpm, r"),
    bio_procedure<proc_centrifuge_rpm>("cmb_centrifuge_rpm", "RCF, r"),
    bio_procedure<proc_sedimentation_time>("cmb_sedimentation_time", "s, rpm, r_min, r_max"),
};

}  // namespace

std::span<const BioProcedure> solution_biochemistry_procedures() { return kSolutionBiochemistryProcedures; }

}  // namespace cmb
