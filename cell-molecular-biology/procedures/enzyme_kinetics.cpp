// enzyme_kinetics.cpp: reversible inhibition, IC50 to Ki, Michaelis-Menten
// rates, kcat, Q10, the spectrophotometric assay and the two fits.
//
//   PyResult<PyValue> r = bio_call("cmb_competitive_inhibition",
//       {PyValue::from_float(0.0001), PyValue::from_float(0.05), PyValue::from_float(0.1),
//        PyValue::from_float(0.02), PyValue::from_float(0.01)});
//   // {'v': 4e-05, 'Km_app': 0.15, 'Vmax_app': 0.0001, 'percent_inhibition': 40.0}
//
// Each body takes its inputs as runtime values in SI units (concentrations
// in mol/m^3, rates in mol/(m^3*s), temperatures in K), in the order of the
// pack's inputs (an absent optional input is None), checks them, computes
// through the runtime's counted operators and returns its result dict with
// every float rounded to 12 significant digits. A refused input is a Value
// error whose text is the user's message.
//
// Every body computes on runtime values through the counted operators, one
// operation after another in the order its formula is written, so that its
// floats and its step count match the same body run by the Python runtime.
// Where a formula uses an intermediate twice it is computed twice (Km + S
// for the rate and again for the fraction), as the formula reads.
#include "enzyme_kinetics.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "fit.h"
#include "roots.h"
#include "runtime/py_calc.h"
#include "runtime/py_ops.h"
#include "shared.h"
#include "topics.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;
using qd::PyValues;

namespace {

// The count check both fits open with: equal lengths, then 3 <= a fresh
// len(S), as Python's `len(S) == len(v) and 3 <= len(S)`.
PyResult<PyValue> require_paired_points(const PyValue& S, const PyValue& v) {
  QD_TRY(const PyValue n_S, qd::py_len(S));
  QD_TRY(const PyValue n_v, qd::py_len(v));
  return bio_require_paired(qd::py_eq(n_S, n_v) && 3 <= len(S),
                            "give at least 3 substrate concentrations with one rate each", {"S", S}, {"v", v});
}

// len(xs) as a count for a loop over the indices.
PyResult<int64_t> count_of(const PyValue& xs) { return qd::len_count(xs); }

// The items of a tuple the size the caller unpacks into.
PyResult<PyValues> unpack(const PyValue& tuple, size_t count) {
  PyValues items;
  QD_TRY(qd::PyIter it, qd::py_iter_new(tuple));
  while (std::optional<PyValue> x = it.next()) items.push_back(std::move(*x));
  if (items.size() != count) return qd::py_value_error("unpack");
  return items;
}

}  // namespace

// --- reversible inhibition ------------------------------------------------------

PyResult<PyValue> bio_inhibition_rate(const PyValue& Vmax, const PyValue& Km, const PyValue& S,
                                      const PyValue& I, const PyValue& Ki, const PyValue& mode) {
  QD_CHECK(bio_require_positive("Vmax, Km and Ki", {{"Vmax", Vmax}, {"Km", Km}, {"Ki", Ki}}));
  QD_CHECK(bio_require_non_negative("S and I", {{"S", S}, {"I", I}}));
  const PyCalc f = 1.0 + I / Ki;
  PyCalc Km_app = Km, Vmax_app = Vmax;
  if (bio_equals_text(mode, "competitive")) {
    Km_app = Km * f;  // the inhibitor competes for the free enzyme
  } else if (bio_equals_text(mode, "uncompetitive")) {
    Km_app = Km / f;  // it binds ES only: both constants fall
    Vmax_app = Vmax / f;
  } else {
    Vmax_app = Vmax / f;  // equal affinity for E and ES
  }
  // The rate from the apparent constants, then the uninhibited one alike.
  const PyCalc p = Vmax_app * S;
  const PyCalc d = Km_app + S;
  const PyCalc v = p / d;
  const PyCalc p_free = Vmax * S;
  const PyCalc d_free = Km + S;
  const PyCalc v_free = p_free / d_free;
  // Without substrate there is no rate to inhibit.
  PyCalc percent = 0.0;
  QD_TRY(const bool has_rate, truth(0 < v_free));
  if (has_rate) percent = 100.0 * (1.0 - v / v_free);
  return bio_result({{"v", v}, {"Km_app", Km_app}, {"Vmax_app", Vmax_app},
                     {"percent_inhibition", percent}});
}

PyResult<PyValue> proc_competitive_inhibition(const PyValue& Vmax, const PyValue& Km,
                                              const PyValue& S, const PyValue& I,
                                              const PyValue& Ki) {
  return bio_inhibition_rate(Vmax, Km, S, I, Ki, qd::py_str_cached_static("competitive"));
}

PyResult<PyValue> proc_uncompetitive_inhibition(const PyValue& Vmax, const PyValue& Km,
                                                const PyValue& S, const PyValue& I,
                                                const PyValue& Ki) {
  return bio_inhibition_rate(Vmax, Km, S, I, Ki, qd::py_str_cached_static("uncompetitive"));
}

PyResult<PyValue> proc_noncompetitive_inhibition(const PyValue& Vmax, const PyValue& Km,
                                                 const PyValue& S, const PyValue& I,
                                                 const PyValue& Ki) {
  return bio_inhibition_rate(Vmax, Km, S, I, Ki, qd::py_str_cached_static("noncompetitive"));
}

// Ki binds the free enzyme, Kii the enzyme-substrate complex (mol/m^3).
// Keys: v, Km_app, Vmax_app, alpha (Kii / Ki).
PyResult<PyValue> proc_mixed_inhibition(const PyValue& Vmax, const PyValue& Km, const PyValue& S,
                                        const PyValue& I, const PyValue& Ki,
                                        const PyValue& Kii) {
  QD_CHECK(bio_require_positive("Vmax, Km, Ki and Kii",
                                {{"Vmax", Vmax}, {"Km", Km}, {"Ki", Ki}, {"Kii", Kii}}));
  QD_CHECK(bio_require_non_negative("S and I", {{"S", S}, {"I", I}}));
  const PyCalc a = 1.0 + I / Ki;
  const PyCalc b = 1.0 + I / Kii;
  const PyCalc n = Vmax * S;
  const PyCalc t1 = Km * a;
  const PyCalc t2 = S * b;
  const PyCalc v = n / (t1 + t2);
  return bio_result({{"v", v}, {"Km_app", Km * a / b}, {"Vmax_app", Vmax / b},
                     {"alpha", Kii / Ki}});
}

PyValue bio_inhibition_modes_init() {
  qd::PyPairs modes;
  for (const char* word : {"competitive", "uncompetitive", "noncompetitive"}) {
    modes.emplace_back(qd::py_str_new(word), PyValue::none());
  }
  return qd::py_dict_new(std::move(modes));
}

PyValue bio_inhibition_modes() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get(bio_inhibition_modes_init);
}

// Cheng-Prusoff: mode one of the three words exactly, IC50, S, Km in
// mol/m^3. Keys: Ki (mol/m^3), Ki_uM.
PyResult<PyValue> proc_ic50_to_ki(const PyValue& mode, const PyValue& IC50, const PyValue& S,
                                  const PyValue& Km) {
  // The word is tested before the numbers, and by its exact spelling.
  QD_TRY(const bool known, qd::py_contains(bio_inhibition_modes(), mode));
  QD_CHECK(bio_require(known, "mode: competitive, uncompetitive or noncompetitive"));
  // S is required in every mode, also where the relation does not use it.
  QD_CHECK(bio_require_positive("IC50, S and Km", {{"IC50", IC50}, {"S", S}, {"Km", Km}}));
  PyCalc Ki = IC50;
  if (bio_equals_text(mode, "competitive")) {
    Ki = IC50 / (1.0 + S / Km);
  } else if (bio_equals_text(mode, "uncompetitive")) {
    Ki = IC50 / (1.0 + Km / S);
  }
  return bio_result({{"Ki", Ki}, {"Ki_uM", Ki * 1000.0}});
}

// --- Michaelis-Menten ---------------------------------------------------------------

// Keys: v (mol/(m^3*s)), v_uM_min, fraction (S / (Km + S)).
PyResult<PyValue> proc_michaelis_menten_rate(const PyValue& Vmax, const PyValue& Km,
                                             const PyValue& S) {
  QD_CHECK(bio_require_positive("Vmax and Km", {{"Vmax", Vmax}, {"Km", Km}}));
  QD_CHECK(bio_require_non_negative("the substrate concentration S", {{"S", S}}));
  const PyCalc n = Vmax * S;
  const PyCalc v = n / (Km + S);
  const PyCalc v_uM_min = v * 1000.0 * bio_seconds_per_minute();
  // The fraction from S itself, not v / Vmax, which would round once more.
  const PyCalc fraction = S / (Km + S);
  return bio_result({{"v", v}, {"v_uM_min", v_uM_min}, {"fraction", fraction}});
}

// f strictly between 0 and 1. Keys: S (mol/m^3), S_uM, S_over_Km.
PyResult<PyValue> proc_substrate_for_fraction_of_vmax(const PyValue& Km, const PyValue& f) {
  QD_CHECK(bio_require_positive("Km", {{"Km", Km}}));
  QD_CHECK(bio_require_fraction("the fraction of Vmax f", {"f", f}, true, true));
  const PyCalc n = Km * f;
  const PyCalc S = n / (1.0 - f);
  const PyCalc S_uM = S * 1000.0;
  // The multiple of Km from f alone, not S / Km.
  const PyCalc S_over_Km = f / (1.0 - f);
  return bio_result({{"S", S}, {"S_uM", S_uM}, {"S_over_Km", S_over_Km}});
}

// Et the total enzyme in mol/m^3. Keys: kcat (1/s), kcat_per_s, efficiency
// (m^3/(mol*s)), efficiency_per_M_s, turnover_time (s).
PyResult<PyValue> proc_kcat_catalytic_efficiency(const PyValue& Vmax, const PyValue& Et,
                                                 const PyValue& Km) {
  QD_CHECK(bio_require_positive("Vmax, Et and Km", {{"Vmax", Vmax}, {"Et", Et}, {"Km", Km}}));
  const PyCalc kcat = Vmax / Et;
  const PyCalc efficiency = kcat / Km;
  // kcat in 1/s is already per second; m^3/(mol*s) times 1000 is 1/(M s).
  return bio_result({{"kcat", kcat}, {"kcat_per_s", kcat}, {"efficiency", efficiency},
                     {"efficiency_per_M_s", efficiency * 1000.0},
                     {"turnover_time", 1.0 / kcat}});
}

// --- temperature and assays -----------------------------------------------------------

// k1 in any unit, T1 and T2 in K. Keys: k2 (unit of k1), ratio, Ea (J/mol),
// Ea_kJ_mol.
PyResult<PyValue> proc_q10_temperature(const PyValue& k1, const PyValue& T1, const PyValue& T2,
                                       const PyValue& Q10) {
  QD_CHECK(bio_require_positive("k1, T1, T2 and Q10", {{"k1", k1}, {"T1", T1}, {"T2", T2}, {"Q10", Q10}}));
  QD_CHECK(bio_require(!qd::py_eq(T1, T2), "the two temperatures must differ"));
  // k2 = k1 Q10 ** ((T2 - T1) / 10); the power fails (overflows) before
  // anything after it is computed.
  const PyCalc e = (T2 - T1) / 10.0;
  QD_TRY(const PyValue p, pow(Q10, e));
  const PyCalc k2 = k1 * p;
  // Ea = R ln(k2 / k1) / (1/T1 - 1/T2); a power that underflowed to 0.0
  // makes the logarithm refuse.
  QD_TRY(const PyValue lr, log(k2 / k1));
  const PyCalc num = bio_gas_constant() * lr;
  const PyCalc a = 1.0 / T1;
  const PyCalc b = 1.0 / T2;
  const PyCalc Ea = num / (a - b);
  return bio_result(
      {{"k2", k2}, {"ratio", k2 / k1}, {"Ea", Ea}, {"Ea_kJ_mol", Ea / 1000.0}});
}

// dA the absorbance change over dt (s), eps in m^2/mol, l in m, the volumes
// in m^3, protein in kg/m^3 (numerically mg/mL) or None. Keys: rate
// (mol/(m^3*s)), units (umol/min), units_per_mL and, with protein,
// specific_activity (U/mg).
PyResult<PyValue> proc_enzyme_assay_activity(const PyValue& dA, const PyValue& dt,
                                             const PyValue& eps, const PyValue& l,
                                             const PyValue& V_assay, const PyValue& V_enzyme,
                                             const PyValue& protein) {
  QD_CHECK(bio_require_positive("dt, eps, l and the volumes",
                                {{"dt", dt}, {"eps", eps}, {"l", l}, {"V_assay", V_assay},
                                 {"V_enzyme", V_enzyme}}));
  QD_CHECK(bio_require_all_finite({{"dA", dA}}));
  // 0.0 and -0.0 alike: no change, no activity.
  QD_CHECK(bio_require(!qd::py_eq(dA, PyValue::from_int(0)),
                       "the absorbance change must not be zero"));
  QD_CHECK(bio_require(V_enzyme <= V_assay, "the enzyme volume cannot exceed the assay volume"));
  // Beer-Lambert: the concentration changes at (|dA| / dt) / (eps l). A
  // product eps l that underflows to 0.0 fails the division here.
  const PyCalc s = abs(dA) / dt;
  const PyCalc el = eps * l;
  QD_TRY(const PyValue rate, s / el);
  // mol/(m^3*s) times m^3 is mol/s: 1e6 umol per mol, 60 s per minute.
  const PyCalc units = rate * V_assay * 1000000.0 * bio_seconds_per_minute();
  const PyCalc units_per_mL = units / (V_enzyme * 1000000.0);
  BioOutputs out = {{"rate", rate}, {"units", units}, {"units_per_mL", units_per_mL}};
  // The protein concentration is optional and checked only after the
  // activity is known; kg/m^3 is numerically mg/mL.
  if (!bio_is_none(protein)) {
    QD_CHECK(bio_require_positive("the protein concentration", {{"protein", protein}}));
    out.push_back({"specific_activity", units_per_mL / protein});
  }
  return bio_result(out);
}

// --- fits of initial-rate data ------------------------------------------------------------

// S and v lists of equal length (at least 3), each in any one unit.
// Keys: Km (unit of S), Vmax (unit of v), slope, intercept, r2.
PyResult<PyValue> proc_lineweaver_burk_fit(const PyValue& S, const PyValue& v) {
  QD_CHECK(require_paired_points(S, v));
  QD_CHECK(bio_require_all_positive({"S", S}, "substrate concentrations must be positive"));
  QD_CHECK(bio_require_all_positive({"v", v}, "rates must be positive"));
  // The double-reciprocal points (1/S, 1/v).
  QD_TRY(const PyValue x, bio_map(S, [](const PyValue& s) { return 1.0 / s; }));
  QD_TRY(const PyValue y, bio_map(v, [](const PyValue& r) { return 1.0 / r; }));
  BIO_TRY_UNPACK((slope, intercept, r2), bio_unpack<3>(bio_fit_line(x, y)));
  // The intercept is tested first: 1/Vmax must be positive before Km is.
  QD_CHECK(bio_require(0 < intercept && 0 < slope,
                       "the double-reciprocal line must have a positive slope and intercept"));
  const PyCalc Vmax = 1.0 / intercept;
  const PyCalc Km = slope / intercept;
  return bio_result({{"Km", Km}, {"Vmax", Vmax}, {"slope", slope}, {"intercept", intercept},
                     {"r2", r2}});
}

PyResult<PyValue> bio_mm_fit_sums(const PyValue& S, const PyValue& v, const PyValue& K) {
  QD_TRY(const int64_t n, count_of(S));
  // K taken as a PyCalc once, not made anew for each point's K + s; S and
  // v read in place (neither changes while the loop runs).
  const qd::PyCalcItemsView Ss(S), vs(v);
  const PyCalc Kc = K;
  PyCalc a = 0.0, b = 0.0;
  for (int64_t i = 0; i < n; ++i) {
    const PyCalc s = Ss[i];
    const PyCalc f = s / (Kc + s);
    a += vs[i] * f;
    b += f * f;
  }
  QD_TRY(PyValue a_value, a);
  QD_TRY(PyValue b_value, b);
  return qd::py_tuple_new({std::move(a_value), std::move(b_value)});
}

PyResult<PyValue> bio_mm_fit_gradient(const PyValue& S, const PyValue& v, const PyValue& K) {
  QD_TRY(const int64_t n, count_of(S));
  const qd::PyCalcItemsView Ss(S), vs(v);
  const PyCalc Kc = K;
  // A = a, B = b, C = da/dK, D = db/dK, with df/dK = -S / (K + S)^2.
  PyCalc A = 0.0, B = 0.0, C = 0.0, D = 0.0;
  for (int64_t i = 0; i < n; ++i) {
    const PyCalc s = Ss[i];
    const PyCalc f = s / (Kc + s);
    const PyCalc neg_s = -s;
    const PyCalc df = neg_s / pow(Kc + s, 2);
    const PyCalc r = vs[i];
    A += r * f;
    B += f * f;
    C += r * df;
    D += 2.0 * f * df;
  }
  // b^2 d(rss)/dK = -(2 a a' b - a^2 b'), written as (-A) (2 C B - A D).
  const PyCalc neg_A = -A;
  const PyCalc t = 2.0 * C * B;
  const PyCalc u = A * D;
  return (neg_A * (t - u)).result();
}

namespace {

// g0 < 0 and 0 <= g1, Python's `and`: one counted step for each test asked.
PyResult<bool> gradient_turns(const PyValue& g0, const PyValue& g1) { return truth(g0 < 0 && 0 <= g1); }

}  // namespace

// Keys: Km (unit of S), Vmax (unit of v), rss, r2.
PyResult<PyValue> proc_michaelis_menten_nonlinear_fit(const PyValue& S, const PyValue& v) {
  QD_CHECK(require_paired_points(S, v));
  QD_CHECK(bio_require_all_positive({"S", S}, "substrate concentrations must be positive"));
  QD_CHECK(bio_require_all_positive({"v", v}, "rates must be positive"));
  const char* no_minimum =
      "the data do not define a Michaelis-Menten curve (no interior least-squares minimum)";
  // The scan runs from 1e-4 of the smallest concentration to 1e4 times the
  // largest.
  QD_TRY(const PyValue s_min, qd::py_min_max(std::span(&S, 1), qd::PyMinMax::Min));
  QD_TRY(const PyValue lo, s_min * 0.0001);
  QD_TRY(const PyValue s_max, qd::py_min_max(std::span(&S, 1), qd::PyMinMax::Max));
  QD_TRY(const PyValue hi, s_max * 10000.0);
  // With one concentration throughout, every f_i is the same, the sum of
  // squares does not depend on Km and the gradient is rounding noise: a
  // bracket found in it would give an arbitrary Km.
  QD_CHECK(bio_require(!qd::py_eq(s_min, s_max), no_minimum));

  // 401 points in geometric progression from lo to hi.
  constexpr int64_t kIntervals = 400;
  PyValues grid;
  grid.reserve(kIntervals + 1);
  for (int64_t i = 0; i <= kIntervals; ++i) {
    const PyCalc ratio = hi / lo;
    const PyCalc step = PyCalc::integer(i) / 400.0;
    QD_TRY(PyValue K, lo * pow(ratio, step));
    grid.push_back(std::move(K));
  }

  // Every interval where the gradient turns from negative to zero or
  // positive holds a minimum; the lowest one wins, the first on a tie.
  PyValue best_K = PyValue::none(), best_score = PyValue::none();
  for (int64_t i = 0; i < kIntervals; ++i) {
    const PyValue& K0 = grid[size_t(i)];  // K[i]
    QD_TRY(const PyValue g0, bio_mm_fit_gradient(S, v, K0));
    QD_TRY(const PyValue next, PyCalc::integer(i) + 1);
    QD_TRY(const int64_t j, qd::py_to_i64(next));
    const PyValue& K1 = grid[size_t(j)];  // K[i + 1]
    QD_TRY(const PyValue g1, bio_mm_fit_gradient(S, v, K1));
    QD_TRY(const bool bracket, gradient_turns(g0, g1));
    if (!bracket) continue;
    const PyValue gradient = qd::py_function_new(
        [S, v](std::span<const PyValue> args) -> PyResult<PyValue> {
          return bio_mm_fit_gradient(S, v, args.empty() ? PyValue::none() : args[0]);
        });
    QD_TRY(PyValue root, bio_find_root(gradient, K0, K1, PyValue::from_int(400)));
    QD_TRY(const PyValue sums, bio_mm_fit_sums(S, v, root));
    QD_TRY(const PyValues ab, unpack(sums, 2));
    const PyCalc a = ab[0];
    QD_TRY(PyValue score, -a * a / ab[1]);
    bool better = bio_is_none(best_K);
    if (!better) {
      QD_TRY(better, qd::py_lt(score, best_score));
    }
    if (better) {
      best_K = std::move(root);
      best_score = std::move(score);
    }
  }
  QD_CHECK(bio_require(!bio_is_none(best_K), no_minimum));

  const PyValue Km = best_K;
  QD_TRY(const PyValue sums, bio_mm_fit_sums(S, v, Km));
  QD_TRY(const PyValues ab, unpack(sums, 2));
  QD_TRY(const PyValue Vmax, PyCalc(ab[0]) / ab[1]);
  // rss about the fitted curve, sst about the mean rate.
  QD_TRY(const PyValue vbar, bio_mean(v));
  QD_TRY(const int64_t n, count_of(S));
  const PyCalc Ss = S, vs = v;
  PyCalc rss = 0.0, sst = 0.0;
  for (int64_t i = 0; i < n; ++i) {
    const PyCalc index = PyCalc::integer(i);
    const PyCalc fitted = Vmax * Ss[index] / (Km + Ss[index]);
    const PyCalc r = vs[index] - fitted;
    rss += r * r;
    sst += pow(vs[index] - vbar, 2);
  }
  const PyCalc r2 = 1.0 - rss / sst;
  return bio_result({{"Km", Km}, {"Vmax", Vmax}, {"rss", rss}, {"r2", r2}});
}

// --- registration ---------------------------------------------------------------------

namespace {

constexpr BioProcedure kEnzymeKineticsProcedures[] = {
    bio_procedure<proc_competitive_inhibition>("cmb_competitive_inhibition", "Vmax, Km, S, I, Ki"),
    bio_procedure<proc_enzyme_assay_activity>("cmb_enzyme_assay_activity",
                                              "dA, dt, eps, l, V_assay, V_enzyme, protein"),
    bio_procedure<proc_ic50_to_ki>("cmb_ic50_to_ki", "mode, IC50, S, Km"),
    bio_procedure<proc_michaelis_menten_nonlinear_fit>("cmb_michaelis_menten_nonlinear_fit",
                                                       "S, v"),
    bio_procedure<proc_lineweaver_burk_fit>("cmb_lineweaver_burk_fit", "S, v"),
    bio_procedure<proc_michaelis_menten_rate>("cmb_michaelis_menten_rate", "Vmax, Km, S"),
    bio_procedure<proc_mixed_inhibition>("cmb_mixed_inhibition", "Vmax, Km, S, I, Ki, Kii"),
    bio_procedure<proc_noncompetitive_inhibition>("cmb_noncompetitive_inhibition",
                                                  "Vmax, Km, S, I, Ki"),
    bio_procedure<proc_q10_temperature>("cmb_q10_temperature", "k1, T1, T2, Q10"),
    bio_procedure<proc_substrate_for_fraction_of_vmax>("cmb_substrate_for_fraction_of_vmax",
                                                       "Km, f"),
    bio_procedure<proc_kcat_catalytic_efficiency>("cmb_kcat_catalytic_efficiency",
                                                  "Vmax, Et, Km"),
    bio_procedure<proc_uncompetitive_inhibition>("cmb_uncompetitive_inhibition",
                                                 "Vmax, Km, S, I, Ki"),
};

}  // namespace

std::span<const BioProcedure> enzyme_kinetics_procedures() { return kEnzymeKineticsProcedures; }

}  // namespace cmb
