// enzyme_binding.cpp: Hill and MWC saturation, single-site binding
// equilibria, Kd from rates, the binding free energy and the Scatchard fit.
//
//   PyResult<PyValue> r = bio_call("cmb_fraction_bound",
//       {PyValue::from_float(1e-5), PyValue::from_float(5e-6), PyValue::none()});
//   // {'theta': 0.666666666667, 'theta_percent': 66.6666666667}
//
// Each body takes its inputs as runtime values in SI units (concentrations
// in mol/m^3), in the order of the pack's inputs (an absent optional input
// is None), checks them, computes through the runtime's counted operators
// and returns its result dict with every float rounded to 12 significant
// digits. A refused input is a Value error whose text is the user's message;
// an Overflow comes from a power past what a double holds; any other error
// is a defect or an exhausted work budget.
//
// Every body computes on runtime values through the counted operators, one
// operation after another in the order its formula is written, so that its
// floats and its step count match the same body run by the Python runtime
// and the self-check's second run reproduces the first to the last bit.
// Where a formula uses an intermediate twice, it is computed twice, as the
// formula reads.
#include "topics.h"

#include <optional>
#include <utility>

#include "fit.h"
#include "runtime/py_calc.h"
#include "runtime/py_ops.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;
using qd::PyValues;

// --- cooperativity -------------------------------------------------------------

// L, K in mol/m^3 (free ligand, half saturation), n the Hill coefficient.
// Keys: theta, theta_percent.
PyResult<PyValue> proc_hill_equation(const PyValue& L, const PyValue& K, const PyValue& n) {
  QD_CHECK(bio_require_positive("L, K and n", {{"L", L}, {"K", K}, {"n", n}}));
  // x / (1 + x) with x = (L/K)^n: the same as L^n / (K^n + L^n), but one
  // power instead of two, so large L and K do not overflow on their own.
  const PyCalc x = pow(L / K, n);
  const PyCalc theta = x / (1.0 + x);
  return bio_result({{"theta", theta}, {"theta_percent", 100.0 * theta}});
}

// K in mol/m^3, n the Hill coefficient, theta the saturation as a fraction
// strictly between 0 and 1. Keys: L (mol/m^3), L_uM.
PyResult<PyValue> proc_hill_ligand_for_fraction(const PyValue& K, const PyValue& n,
                                                const PyValue& theta) {
  QD_CHECK(bio_require_positive("K and n", {{"K", K}, {"n", n}}));
  QD_CHECK(bio_require_fraction("the fractional saturation theta", {"theta", theta}, true, true));
  const PyCalc r = theta / (1.0 - theta);
  const PyCalc L = K * pow(r, 1.0 / n);
  return bio_result({{"L", L}, {"L_uM", L * 1000.0}});
}

// EC10, EC90 in mol/m^3. Keys: n, EC50 (mol/m^3), ratio.
PyResult<PyValue> proc_hill_coefficient_from_ec(const PyValue& EC10, const PyValue& EC90) {
  QD_CHECK(bio_require_positive("EC10 and EC90", {{"EC10", EC10}, {"EC90", EC90}}));
  QD_CHECK(bio_require(EC10 < EC90, "EC90 must exceed EC10"));
  // From 10 % to 90 % a Hill curve spans a factor 81^(1/n) in concentration.
  const PyCalc a = log(81.0);
  const PyCalc b = log(EC90 / EC10);
  return bio_result(
      {{"n", a / b}, {"EC50", sqrt(EC10 * EC90)}, {"ratio", EC90 / EC10}});
}

// S, KR in mol/m^3 (ligand, R-state site constant), c = KR/KT, L0 =
// [T0]/[R0], n the number of sites, an int from 1 to 12.
// Keys: Y, R_fraction.
PyResult<PyValue> proc_mwc_saturation(const PyValue& S, const PyValue& KR, const PyValue& c,
                                      const PyValue& L0, const PyValue& n) {
  QD_CHECK(bio_require_positive("S, KR, c and L0", {{"S", S}, {"KR", KR}, {"c", c}, {"L0", L0}}));
  // An int, a bool or a big int, as Python's isinstance(n, int); a whole
  // float is refused.
  QD_CHECK(bio_require(n.is_integral() && 1 <= n && n <= 12,
                       "the number of sites n must be a whole number from 1 to 12"));
  const PyCalc alpha = S / KR;
  // Numerator: alpha (1 + alpha)^(n-1) + L0 c alpha (1 + c alpha)^(n-1).
  // The powers are float powers of the int exponents, never repeated
  // products, so each is one correctly rounded pow.
  const PyCalc t1 = 1.0 + alpha;
  const PyCalc t3 = pow(t1, n - 1);
  const PyCalc t4 = alpha * t3;
  const PyCalc t6 = L0 * c * alpha;
  const PyCalc t8 = 1.0 + c * alpha;
  const PyCalc t10 = pow(t8, n - 1);
  const PyCalc num = t4 + t6 * t10;
  // Denominator: (1 + alpha)^n + L0 (1 + c alpha)^n.
  const PyCalc d2 = pow(1.0 + alpha, n);
  const PyCalc d5 = pow(1.0 + c * alpha, n);
  const PyCalc den = d2 + L0 * d5;
  const PyCalc Y = num / den;
  const PyCalc r2 = pow(1.0 + alpha, n);
  return bio_result({{"Y", Y}, {"R_fraction", r2 / den}});
}

// --- binding equilibria ------------------------------------------------------------

// L, Kd in mol/m^3, Rt the total receptor in mol/m^3 or None.
// Keys: theta, theta_percent, and with Rt also bound (mol/m^3).
PyResult<PyValue> proc_fraction_bound(const PyValue& L, const PyValue& Kd, const PyValue& Rt) {
  QD_CHECK(bio_require_positive("L and Kd", {{"L", L}, {"Kd", Kd}}));
  QD_TRY(const PyValue theta, L / (Kd + L));
  QD_TRY(const PyValue percent, 100.0 * theta);
  BioOutputs out = {{"theta", theta}, {"theta_percent", percent}};
  // The receptor total is optional and checked only once theta is known.
  if (!bio_is_none(Rt)) {
    QD_CHECK(bio_require_positive("the receptor concentration Rt", {{"Rt", Rt}}));
    out.push_back({"bound", theta * Rt});
  }
  return bio_result(out);
}

// Rt, Lt, Kd in mol/m^3 (total receptor, total ligand). Keys: RL (mol/m^3),
// fraction_receptor_bound, free_ligand (mol/m^3), fraction_ligand_bound.
PyResult<PyValue> proc_ligand_depletion_binding(const PyValue& Rt, const PyValue& Lt,
                                                const PyValue& Kd) {
  QD_CHECK(bio_require_positive("Rt, Lt and Kd", {{"Rt", Rt}, {"Lt", Lt}, {"Kd", Kd}}));
  // The smaller root of RL^2 - b RL + Rt Lt = 0 as 2 Rt Lt / (b + sqrt(disc)):
  // (b - sqrt(disc)) / 2 subtracts two nearly equal numbers when Rt Lt is
  // small against b^2 and loses the digits this form keeps.
  const PyCalc b = Rt + Lt + Kd;
  const PyCalc num = 2.0 * Rt * Lt;
  const PyCalc bb = b * b;
  const PyCalc f = 4.0 * Rt * Lt;
  // Not guarded: rounding alone can make it negative (Rt near Lt, Kd
  // negligible), and sqrt then says so.
  const PyCalc disc = bb - f;
  const PyCalc root = sqrt(disc);
  const PyCalc RL = num / (b + root);
  return bio_result({{"RL", RL},
                     {"fraction_receptor_bound", RL / Rt},
                     {"free_ligand", Lt - RL},
                     {"fraction_ligand_bound", RL / Lt}});
}

// L, Kd, I, Ki in mol/m^3 (ligand and competitor, each with its constant).
// Keys: occupancy_L, occupancy_I, free_fraction, Kd_app (mol/m^3).
PyResult<PyValue> proc_competitive_occupancy(const PyValue& L, const PyValue& Kd,
                                             const PyValue& I, const PyValue& Ki) {
  QD_CHECK(bio_require_positive("Kd and Ki", {{"Kd", Kd}, {"Ki", Ki}}));
  QD_CHECK(bio_require_non_negative("L and I", {{"L", L}, {"I", I}}));
  // D = 1 + L/Kd + I/Ki, summed from the left; each quotient is computed
  // afresh where an output uses it.
  const PyCalc a = 1.0 + L / Kd;
  const PyCalc D = a + I / Ki;
  const PyCalc occupancy_L = L / Kd / D;
  const PyCalc occupancy_I = I / Ki / D;
  return bio_result({{"occupancy_L", occupancy_L},
                     {"occupancy_I", occupancy_I},
                     {"free_fraction", 1.0 / D},
                     {"Kd_app", Kd * (1.0 + I / Ki)}});
}

// --- binding constants ---------------------------------------------------------------

// kon in m^3/(mol*s), koff in 1/s. Keys: Kd (mol/m^3), Kd_nM, Ka_per_M,
// half_life (s), residence_time (s).
PyResult<PyValue> proc_kd_from_rates(const PyValue& kon, const PyValue& koff) {
  QD_CHECK(bio_require_positive("kon and koff", {{"kon", kon}, {"koff", koff}}));
  const PyCalc Kd = koff / kon;
  // kon/koff is Ka in m^3/mol; 1 m^3/mol is 1000 L/mol.
  return bio_result({{"Kd", Kd},
                     {"Kd_nM", Kd * 1000000.0},
                     {"Ka_per_M", kon / koff * 1000.0},
                     {"half_life", bio_ln2() / koff},
                     {"residence_time", 1.0 / koff}});
}

// Kd in mol/m^3, T in K. Keys: dG (J/mol), dG_kJ_mol, dG_kcal_mol.
PyResult<PyValue> proc_binding_free_energy(const PyValue& Kd, const PyValue& T) {
  QD_CHECK(bio_require_positive("Kd and T", {{"Kd", Kd}, {"T", T}}));
  const PyCalc RT = bio_gas_constant() * T;
  // Kd * 0.001 is Kd in mol/L, relative to the 1 M standard state. Below
  // about 2.5e-321 mol/m^3 it rounds to 0.0 and log refuses it.
  const PyCalc dG = RT * log(Kd * 0.001);
  return bio_result(
      {{"dG", dG}, {"dG_kJ_mol", dG / 1000.0}, {"dG_kcal_mol", dG / 4184.0}});
}

// --- fit ------------------------------------------------------------------------------

// B, F: lists of bound and free concentrations, each in one unit of the
// user's choice. Keys: Kd (unit of F), Bmax (unit of B), slope, intercept, r2.
PyResult<PyValue> proc_scatchard_fit(const PyValue& B, const PyValue& F) {
  QD_TRY(const PyValue nB, qd::py_len(B));
  QD_TRY(const PyValue nF, qd::py_len(F));
  QD_CHECK(bio_require_paired(nB == nF && 3 <= len(B), "give at least 3 bound and free concentrations", {"B", B},
                              {"F", F}));
  // Every bound value is tested before any free one.
  QD_CHECK(bio_require_all_positive({"B", B}, "bound concentrations must be positive"));
  QD_CHECK(bio_require_all_positive({"F", F}, "free concentrations must be positive"));
  // The line B/F = a + m B through the points (B[i], B[i]/F[i]).
  QD_TRY(const int64_t points, qd::py_to_i64(nB));
  const PyCalc bs = B, fs = F;
  QD_TRY(const PyValue y, bio_map_range(points, [&](const PyCalc& i) { return bs[i] / fs[i]; }));
  BIO_TRY_UNPACK((m, a, r2), bio_unpack<3>(bio_fit_line(B, y)));
  // A single class of sites gives a falling line; zero slope has no Kd.
  QD_CHECK(bio_require(m < 0, "the Scatchard line must have a negative slope"));
  return bio_result({{"Kd", -PyCalc(1.0) / m},
                     {"Bmax", -PyCalc(a) / m},
                     {"slope", m},
                     {"intercept", a},
                     {"r2", r2}});
}

// --- registration ---------------------------------------------------------------------

namespace {

constexpr BioProcedure kEnzymeBindingProcedures[] = {
    bio_procedure<proc_ligand_depletion_binding>("cmb_ligand_depletion_binding", "Rt, Lt, Kd"),
    bio_procedure<proc_kd_from_rates>("cmb_kd_from_rates", "kon, koff"),
    bio_procedure<proc_fraction_bound>("cmb_fraction_bound", "L, Kd, Rt"),
    bio_procedure<proc_hill_equation>("cmb_hill_equation", "L, K, n"),
    bio_procedure<proc_mwc_saturation>("cmb_mwc_saturation", "S, KR, c, L0, n"),
    bio_procedure<proc_hill_coefficient_from_ec>("cmb_hill_coefficient_from_ec", "EC10, EC90"),
    bio_procedure<proc_scatchard_fit>("cmb_scatchard_fit", "B, F"),
    bio_procedure<proc_hill_ligand_for_fraction>("cmb_hill_ligand_for_fraction", "K, n, theta"),
    bio_procedure<proc_competitive_occupancy>("cmb_competitive_occupancy", "L, Kd, I, Ki"),
    bio_procedure<proc_binding_free_energy>("cmb_binding_free_energy", "Kd, T"),
};

}  // namespace

std::span<const BioProcedure> enzyme_binding_procedures() { return kEnzymeBindingProcedures; }

}  // namespace cmb
