// membranes_diffusion.cpp: osmosis, free diffusion, FRAP, membrane
// potentials, permeation, diffusion-limited association and channel
// currents.
//
//   PyResult<PyValue> r = bio_call("cmb_nernst_potential",
//       {PyValue::from_int(1), PyValue::from_float(5.0), PyValue::from_float(140.0),
//        PyValue::from_float(310.15)});
//   // {'E': -0.0890586940367, 'E_mV': -89.0586940367}
//
// Each body takes its inputs as runtime values in SI units, in the order of
// the pack's inputs (concentrations in mol/m^3, which is numerically mM;
// temperatures in K), checks them, computes through the runtime's counted
// operators and returns its result dict with every float rounded to 12
// significant digits. A refused input is a Value error whose text is the
// user's message; an Overflow or ZeroDivision comes from values past what a
// double holds. The dispatcher runs each body and then its self-check.
//
// Every body computes on runtime values through the counted operators, one
// operation at a time in the association its formula is written with
// (((i c) R) T, not i (c R T)), so that its floats and its step count match
// the same body run by the Python runtime and the self-check's second run
// reproduces the first to the last bit. Products such as 6 pi are formed at
// run time, as the formula reads, not folded into one constant.
#include "topics.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "roots.h"
#include "runtime/py_calc.h"
#include "runtime/py_ops.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyTag;
using qd::PyValue;

namespace {

// Python's isinstance(x, int) without bool: a charge number is not a truth.
bool is_int_not_bool(const PyValue& x) { return x.is(PyTag::Int) || x.is(PyTag::BigInt); }

// dims in (1, 2, 3): membership by ==, so 2.0 would pass as 2 does.
PyResult<bool> is_dimension_count(const PyValue& dims) {
  const PyValue allowed =
      qd::py_tuple_new({PyValue::from_int(1), PyValue::from_int(2), PyValue::from_int(3)});
  return qd::py_contains(allowed, dims);
}

}  // namespace

// --- osmosis -------------------------------------------------------------------

// i the van 't Hoff factor, c in mol/m^3, T in K.
// Keys: pi (Pa), pi_atm, pi_kPa.
PyResult<PyValue> proc_osmotic_pressure(const PyValue& i, const PyValue& c, const PyValue& T) {
  QD_CHECK(bio_require_positive("the van 't Hoff factor i, the concentration c and T",
                                {{"i", i}, {"c", c}, {"T", T}}));
  const PyCalc pi = i * c * bio_gas_constant() * T;
  return bio_result({{"pi", pi}, {"pi_atm", pi / 101325.0}, {"pi_kPa", pi / 1000.0}});
}

// c: list of concentrations in mM, i: list of van 't Hoff factors, one per
// solute; osm_cell in mol/m^3 (numerically mOsm/L).
// Keys: osmolarity_mOsm, difference_mOsm, tonicity ("hypertonic",
// "hypotonic" or "isotonic", the last within 1 % of osm_cell, bound included).
PyResult<PyValue> proc_osmolarity_tonicity(const PyValue& c, const PyValue& i,
                                           const PyValue& osm_cell) {
  QD_TRY(const PyValue n_c, qd::py_len(c));
  QD_CHECK(bio_require_paired(n_c == len(i) && 1 <= n_c, "give one van 't Hoff factor per concentration", {"c", c},
                              {"i", i}));
  // Every concentration is tested before any factor.
  QD_CHECK(bio_require_all_non_negative({"c", c}, "concentrations must be zero or positive"));
  QD_CHECK(bio_require_all_positive({"i", i}, "van 't Hoff factors must be positive"));
  QD_CHECK(bio_require_positive("the cell's osmolarity", {{"osm_cell", osm_cell}}));
  // The concentrations are in mM as typed and osm_cell in mol/m^3: both are
  // mOsm/L, so no factor enters. Summed from the first solute to the last.
  QD_TRY(const int64_t solutes, qd::py_to_i64(n_c));
  const PyCalc cv = c, iv = i;
  PyCalc total = 0.0;
  for (int64_t j = 0; j < solutes; ++j) {
    const PyCalc index = PyCalc::integer(j);
    total += cv[index] * iv[index];
  }
  const PyCalc difference = total - osm_cell;
  // Isotonic within 1 % of the cell's osmolarity, the bound included.
  QD_TRY(const bool isotonic, truth(abs(difference) <= 0.01 * PyCalc(osm_cell)));
  // Always one of three literals, so its str is found by address alone.
  std::string_view tonicity = "isotonic";
  if (!isotonic) {
    QD_TRY(const bool above, truth(0 < difference));
    tonicity = above ? "hypertonic" : "hypotonic";
  }
  return bio_result({{"osmolarity_mOsm", total},
                     {"difference_mOsm", difference},
                     {"tonicity", qd::py_str_cached_static(tonicity)}});
}

// V0 in m^3, b the osmotically inactive fraction (0 <= b < 1), osm0 and osm1
// in mol/m^3. Keys: V (m^3), V_fL, ratio (V / V0).
PyResult<PyValue> proc_cell_volume_osmotic(const PyValue& V0, const PyValue& b,
                                           const PyValue& osm0, const PyValue& osm1) {
  QD_CHECK(bio_require_positive("V0, osm0 and osm1", {{"V0", V0}, {"osm0", osm0}, {"osm1", osm1}}));
  QD_CHECK(bio_require_fraction("the osmotically inactive fraction b", {"b", b}, false, true));
  // Boyle-van 't Hoff: only the osmotically active part (V0 - Vb) scales
  // with osm0 / osm1.
  const PyCalc Vb = b * V0;
  const PyCalc V = Vb + (V0 - Vb) * osm0 / osm1;
  return bio_result({{"V", V}, {"V_fL", V * 1e18}, {"ratio", V / V0}});
}

// --- free diffusion ----------------------------------------------------------------

// T in K, eta in Pa s, r in m. Keys: D (m^2/s), D_um2_s, friction (kg/s).
PyResult<PyValue> proc_stokes_einstein(const PyValue& T, const PyValue& eta, const PyValue& r) {
  QD_CHECK(bio_require_positive("T, eta and r", {{"T", T}, {"eta", eta}, {"r", r}}));
  const PyCalc friction = PyCalc(6.0) * bio_pi() * eta * r;
  const PyCalc kT = bio_boltzmann() * PyCalc(T);
  const PyCalc D = kT / friction;
  return bio_result({{"D", D}, {"D_um2_s", D * 1e12}, {"friction", friction}});
}

// D in m^2/s, t in s, dims 1, 2 or 3. Keys: rms (m), rms_um, msd (m^2).
PyResult<PyValue> proc_rms_displacement(const PyValue& D, const PyValue& t, const PyValue& dims) {
  QD_CHECK(bio_require_positive("D and t", {{"D", D}, {"t", t}}));
  QD_CHECK(bio_require(is_dimension_count(dims), "dims must be 1, 2 or 3"));
  // <r^2> = 2 d D t
  const PyCalc msd = 2.0 * PyCalc(dims) * D * t;
  const PyCalc rms = sqrt(msd);
  return bio_result({{"rms", rms}, {"rms_um", rms * 1e6}, {"msd", msd}});
}

// x in m, D in m^2/s, dims 1, 2 or 3. Keys: t (s), t_min.
PyResult<PyValue> proc_diffusion_time(const PyValue& x, const PyValue& D, const PyValue& dims) {
  QD_CHECK(bio_require_positive("x and D", {{"x", x}, {"D", D}}));
  QD_CHECK(bio_require(is_dimension_count(dims), "dims must be 1, 2 or 3"));
  const PyCalc x2 = PyCalc(x) * x;
  const PyCalc den = 2.0 * PyCalc(dims) * D;
  const PyCalc t = x2 / den;
  return bio_result({{"t", t}, {"t_min", t / bio_seconds_per_minute()}});
}

// w the bleach radius in m, t_half in s.
// Keys: D (m^2/s), D_um2_s, tauD (s), gamma (tauD / t_half).
PyResult<PyValue> proc_frap_diffusion(const PyValue& w, const PyValue& t_half) {
  QD_CHECK(bio_require_positive("the bleach radius w and the half-time t_half",
                                {{"w", w}, {"t_half", t_half}}));
  // Half recovery is g(x) = 0 with x = 2 tauD / t_half, a condition on x
  // alone; it is searched afresh on every run (the self-check's too).
  QD_TRY(const PyValue x, bio_find_root(bio_frap_half_recovery_function(), PyValue::from_float(0.1),
                                        PyValue::from_float(10.0), PyValue::from_int(400)));
  const PyCalc tauD = PyCalc(x) * t_half / 2.0;
  const PyCalc w2 = PyCalc(w) * w;
  const PyCalc D = w2 / (4.0 * tauD);
  return bio_result({{"D", D}, {"D_um2_s", D * 1e12}, {"tauD", tauD}, {"gamma", tauD / t_half}});
}

// --- membrane potentials ------------------------------------------------------------

// z a non-zero int, C_out and C_in in mol/m^3, T in K.
// Keys: E (V, inside minus outside), E_mV.
PyResult<PyValue> proc_nernst_potential(const PyValue& z, const PyValue& C_out,
                                        const PyValue& C_in, const PyValue& T) {
  QD_CHECK(bio_require(is_int_not_bool(z) && PyCalc(z) != 0,
                       "the charge number z must be a non-zero whole number"));
  QD_CHECK(bio_require_positive("the concentrations and T", {{"C_out", C_out}, {"C_in", C_in}, {"T", T}}));
  const PyCalc RT = bio_gas_constant() * PyCalc(T);
  const PyCalc zF = PyCalc(z) * bio_faraday();
  const PyCalc f = RT / zF;
  const PyCalc L = log(PyCalc(C_out) / C_in);
  const PyCalc E = f * L;
  return bio_result({{"E", E}, {"E_mV", E * 1000.0}});
}

// A the impermeant anion concentration inside and c the outside salt
// concentration in mol/m^3, zA the magnitude of the anion's charge (an int
// of at least 1), T in K. Keys: K_in, Cl_in (mol/m^3), ratio, E (V), E_mV,
// excess_mOsm.
PyResult<PyValue> proc_donnan_equilibrium(const PyValue& A, const PyValue& zA, const PyValue& c,
                                          const PyValue& T) {
  QD_CHECK(bio_require_positive(
      "the impermeant anion concentration A, the salt concentration c and T", {{"A", A}, {"c", c}, {"T", T}}));
  QD_CHECK(bio_require(is_int_not_bool(zA) && 1 <= zA,
                       "zA is the magnitude of the anion's charge (1, 2, 3)"));
  // K_in Cl_in = c^2 and K_in = Cl_in + zA A: the positive root of
  // Cl_in^2 + a Cl_in - c^2 = 0, as written (for a^2 >> 4 c^2 it gives 0.0).
  const PyCalc a = PyCalc(zA) * A;
  const PyCalc n = -a;
  const PyCalc s = a * a;
  const PyCalc t = 4.0 * PyCalc(c) * c;
  const PyCalc r = sqrt(s + t);
  const PyCalc Cl_in = (n + r) / 2.0;
  const PyCalc K_in = Cl_in + a;
  const PyCalc RT = bio_gas_constant() * PyCalc(T);
  const PyCalc f = RT / bio_faraday();
  const PyCalc L = log(PyCalc(c) / K_in);
  const PyCalc E = f * L;
  // The excess counts every inside particle once (the impermeant anions
  // whatever their charge) against the two salt ions outside; mol/m^3 is
  // mOsm/L.
  return bio_result({{"K_in", K_in},
                     {"Cl_in", Cl_in},
                     {"ratio", K_in / c},
                     {"E", E},
                     {"E_mV", E * 1000.0},
                     {"excess_mOsm", K_in + Cl_in + A - 2.0 * PyCalc(c)}});
}

// --- permeation ------------------------------------------------------------------------

// D in m^2/s, K the partition coefficient, L in m, C_out and C_in in
// mol/m^3. Keys: P (m/s), P_cm_s, J (mol/(m^2 s), positive into the cell).
PyResult<PyValue> proc_membrane_permeability(const PyValue& D, const PyValue& K,
                                             const PyValue& L, const PyValue& C_out,
                                             const PyValue& C_in) {
  QD_CHECK(bio_require_positive("D, K and L", {{"D", D}, {"K", K}, {"L", L}}));
  QD_CHECK(bio_require_non_negative("the concentrations", {{"C_out", C_out}, {"C_in", C_in}}));
  const PyCalc P = PyCalc(K) * D / L;
  // C_out - C_in: more solute outside gives a positive, inward flux.
  const PyCalc J = P * (PyCalc(C_out) - C_in);
  return bio_result({{"P", P}, {"P_cm_s", P * 100.0}, {"J", J}});
}

// D in m^2/s, C1 and C2 in mol/m^3, dx in m.
// Keys: J (mol/(m^2 s), positive from side 1 to side 2), J_nmol_cm2_s.
PyResult<PyValue> proc_fick_flux(const PyValue& D, const PyValue& C1, const PyValue& C2,
                                 const PyValue& dx) {
  QD_CHECK(bio_require_positive("the diffusion coefficient D and the distance dx", {{"D", D}, {"dx", dx}}));
  QD_CHECK(bio_require_non_negative("the concentrations C1 and C2", {{"C1", C1}, {"C2", C2}}));
  const PyCalc d = PyCalc(C1) - C2;
  // The product before the division: D (C1 - C2) / dx.
  const PyCalc J = PyCalc(D) * d / dx;
  // 1 mol/(m^2 s) is 1e9 nmol per 1e4 cm^2 per second.
  return bio_result({{"J", J}, {"J_nmol_cm2_s", J * 100000.0}});
}

// r in m, P in m/s, C_out and C0 in mol/m^3, t in s.
// Keys: C (mol/m^3), tau (s), t_half (s).
PyResult<PyValue> proc_cell_equilibration(const PyValue& r, const PyValue& P,
                                          const PyValue& C_out, const PyValue& C0,
                                          const PyValue& t) {
  QD_CHECK(bio_require_positive("r and P", {{"r", r}, {"P", P}}));
  QD_CHECK(bio_require_non_negative("the concentrations and t", {{"C_out", C_out}, {"C0", C0}, {"t", t}}));
  // A sphere's surface over its volume is 3 / r; every output derives from
  // the one rate k = 3 P / r.
  const PyCalc k = 3.0 * PyCalc(P) / r;
  const PyCalc d = PyCalc(C0) - C_out;
  const PyCalc e = exp(-k * t);
  const PyCalc C = C_out + d * e;
  return bio_result({{"C", C}, {"tau", 1.0 / k}, {"t_half", bio_ln2() / k}});
}

// --- association and channels ------------------------------------------------------------

// DA, DB in m^2/s, rA, rB in m. Keys: k (m^3/(mol s)), k_per_M_s.
PyResult<PyValue> proc_diffusion_limited_rate(const PyValue& DA, const PyValue& DB,
                                              const PyValue& rA, const PyValue& rB) {
  QD_CHECK(bio_require_positive("the diffusion coefficients and radii",
                                {{"DA", DA}, {"DB", DB}, {"rA", rA}, {"rB", rB}}));
  // Smoluchowski: k = 4 pi (DA + DB)(rA + rB) N_A, left to right.
  const PyCalc p = PyCalc(4.0) * bio_pi();
  const PyCalc u = p * (PyCalc(DA) + DB);
  const PyCalc w = u * (PyCalc(rA) + rB);
  const PyCalc k = w * bio_avogadro();
  // m^3 to litres: L/(mol s) is 1/(M s).
  return bio_result({{"k", k}, {"k_per_M_s", k * 1000.0}});
}

// N an int of at least 1, Po in [0, 1], gamma in S, V and E in V.
// Keys: I (A, positive outward), I_pA, G (S), i_single (A).
PyResult<PyValue> proc_channel_current(const PyValue& N, const PyValue& Po, const PyValue& gamma,
                                       const PyValue& V, const PyValue& E) {
  // A bool counts as a whole number here, as Python's int test has it.
  QD_CHECK(bio_require(N.is_integral() && 1 <= N, "N must be a whole number of channels, at least 1"));
  QD_CHECK(bio_require_fraction("the open probability Po", {"Po", Po}, false, false));
  QD_CHECK(bio_require_positive("the single-channel conductance gamma", {{"gamma", gamma}}));
  QD_CHECK(bio_require_all_finite({{"V", V}, {"E", E}}));
  const PyCalc G = PyCalc(N) * Po * gamma;
  const PyCalc I = G * (PyCalc(V) - E);
  // The single channel's driving force is V - E formed again.
  return bio_result(
      {{"I", I}, {"I_pA", I * 1e12}, {"G", G}, {"i_single", PyCalc(gamma) * (PyCalc(V) - E)}});
}

// --- registration ---------------------------------------------------------------------

namespace {

constexpr BioProcedure kMembranesDiffusionProcedures[] = {
    bio_procedure<proc_osmotic_pressure>("cmb_osmotic_pressure", "i, c, T"),
    bio_procedure<proc_osmolarity_tonicity>("cmb_osmolarity_tonicity", "c, i, osm_cell"),
    bio_procedure<proc_cell_volume_osmotic>("cmb_cell_volume_osmotic", "V0, b, osm0, osm1"),
    bio_procedure<proc_stokes_einstein>("cmb_stokes_einstein", "T, eta, r"),
    bio_procedure<proc_rms_displacement>("cmb_rms_displacement", "D, t, dims"),
    bio_procedure<proc_diffusion_time>("cmb_diffusion_time", "x, D, dims"),
    bio_procedure<proc_frap_diffusion>("cmb_frap_diffusion", "w, t_half"),
    bio_procedure<proc_nernst_potential>("cmb_nernst_potential", "z, C_out, C_in, T"),
    bio_procedure<proc_donnan_equilibrium>("cmb_donnan_equilibrium", "A, zA, c, T"),
    bio_procedure<proc_membrane_permeability>("cmb_membrane_permeability", "D, K, L, C_out, C_in"),
    bio_procedure<proc_fick_flux>("cmb_fick_flux", "D, C1, C2, dx"),
    bio_procedure<proc_cell_equilibration>("cmb_cell_equilibration", "r, P, C_out, C0, t"),
    bio_procedure<proc_diffusion_limited_rate>("cmb_diffusion_limited_rate", "DA, DB, rA, rB"),
    bio_procedure<proc_channel_current>("cmb_channel_current", "N, Po, gamma, V, E"),
};

}  // namespace

std::span<const BioProcedure> membranes_diffusion_procedures() { return kMembranesDiffusionProcedures; }

}  // namespace cmb
