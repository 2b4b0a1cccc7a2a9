// cell_growth.cpp: exponential and logistic growth, Monod kinetics, plate
// and hemocytometer counts, transformation efficiency, cell size and the
// cell-cycle phase durations.
//
//   PyResult<PyValue> r = bio_call("cmb_exponential_growth",
//       {PyValue::from_float(1000.0), PyValue::from_float(1200.0), PyValue::from_float(7200.0)});
//   // {'N': 64000.0, 'generations': 6.0, 'fold': 64.0, 'mu': 0.000577622650467,
//   //  'mu_per_h': 2.07944154168}
//
// Each body takes its inputs as runtime values in SI units, in the order of
// the pack's inputs (the one optional input, the hemocytometer's V, is None
// when absent), checks them, computes through the runtime's counted
// operators and returns its result dict with every float rounded to 12
// significant digits. A refused input is a Value error whose text is the
// user's message; an Overflow or ZeroDivision comes from values past what a
// double holds; any other error is a defect or an exhausted work budget.
//
// Every body computes on runtime values through the counted operators, in
// the association its formula is written with, so that its floats and its
// step count match the same body run by the Python runtime and the
// self-check's second run reproduces the first to the last bit. Where a
// formula uses an intermediate twice (1.0 + f, ln(X / X0)), it is computed
// twice, as the formula reads.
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

namespace {

// A colony count is any int (a bool counts as one) of at least 0; a float
// fails even when whole, since a count read as 150.0 was not typed as one.
PyResult<PyValue> require_colony_count(const PyValue& colonies) {
  return bio_require(colonies.is_integral() && 0 <= colonies,
                     "the colony count must be a whole number");
}

// The phase durations in hours from their lengths in seconds, as the dict
// the two cell-cycle bodies return.
PyResult<PyValue> phase_hours(const PyValues& seconds) {
  const double h = bio_seconds_per_hour();
  return bio_result({{"G1_h", seconds[0] / h},
                     {"S_h", seconds[1] / h},
                     {"G2_h", seconds[2] / h},
                     {"M_h", seconds[3] / h}});
}

PyResult<PyValue> require_cycle_inputs(const PyValue& Tc, const PyValue& fractions) {
  QD_CHECK(bio_require_positive("the cycle time Tc", {{"Tc", Tc}}));
  return bio_require_phase_fractions({"fractions", fractions});
}

}  // namespace

// --- exponential growth ------------------------------------------------------------

// N0 a count or concentration, td and t in s.
// Keys: N, generations, fold, mu (1/s), mu_per_h.
PyResult<PyValue> proc_exponential_growth(const PyValue& N0, const PyValue& td,
                                          const PyValue& t) {
  QD_CHECK(bio_require_positive("N0 and the doubling time td", {{"N0", N0}, {"td", td}}));
  QD_CHECK(bio_require_non_negative("the time t", {{"t", t}}));
  const PyCalc generations = t / td;
  // 2 ** generations directly, not e ** (mu t): 1024 generations or more
  // overflow here rather than as an infinite N.
  QD_TRY(const PyValue p, pow(2.0, generations));
  const PyCalc N = N0 * p;
  const PyCalc mu = bio_ln2() / td;
  // The fold comes back from N, not from p: the two can differ in the last bit.
  return bio_result({{"N", N},
                     {"generations", generations},
                     {"fold", N / N0},
                     {"mu", mu},
                     {"mu_per_h", mu * bio_seconds_per_hour()}});
}

// N0 and N counts in one unit, t in s.
// Keys: td (s), td_h, generations, mu (1/s), mu_per_h.
PyResult<PyValue> proc_doubling_time_from_counts(const PyValue& N0, const PyValue& N,
                                                 const PyValue& t) {
  QD_CHECK(bio_require_positive("N0, N and t", {{"N0", N0}, {"N", N}, {"t", t}}));
  QD_CHECK(bio_require(N0 < N, "the final count must exceed the initial count"));
  const PyCalc generations = log2(N / N0);
  const PyCalc td = t / generations;
  // From td, not ln(N / N0) / t: a ratio past the largest double makes td
  // 0.0 and this a division by zero.
  QD_TRY(const PyValue mu, bio_ln2() / td);
  return bio_result({{"td", td},
                     {"td_h", td / bio_seconds_per_hour()},
                     {"generations", generations},
                     {"mu", mu},
                     {"mu_per_h", mu * bio_seconds_per_hour()}});
}

// t: list of sampling times in hours, N: list of counts (or ODs), paired
// by position. Keys: mu_per_h, td_h, N0_fit (unit of N), r2.
PyResult<PyValue> proc_growth_rate_fit(const PyValue& t, const PyValue& N) {
  QD_CHECK(bio_require_paired(len(t) == len(N) && 3 <= len(t), "give at least 3 times and one count per time",
                              {"t", t}, {"N", N}));
  // Every count is tested before any time.
  QD_CHECK(bio_require_all_positive({"N", N}, "counts must be positive"));
  // Times may be negative, repeated or unsorted; only a NaN or an infinity
  // is refused.
  QD_TRY(qd::PyIter times, qd::py_iter_new(t));
  while (std::optional<PyValue> x = times.next()) QD_CHECK(bio_require_all_finite({{"t", *x}}));
  QD_TRY(const PyValue lnN, bio_map(N, [](const PyValue& n) { return log(n); }));
  BIO_TRY_UNPACK((slope, intercept, r2), bio_unpack<3>(bio_fit_line(t, lnN)));
  QD_CHECK(bio_require(0 < slope, "the counts do not increase: no growth rate can be fitted"));
  // The times are in hours, so the slope is already the rate per hour.
  return bio_result({{"mu_per_h", slope},
                     {"td_h", bio_ln2() / slope},
                     {"N0_fit", exp(intercept)},
                     {"r2", r2}});
}

// --- logistic growth -----------------------------------------------------------------

// N0 and K in one unit, r in 1/s, t in s.
// Keys: N, dNdt (per s), dNdt_per_h, t_inflection (s), t_inflection_h.
PyResult<PyValue> proc_logistic_growth(const PyValue& N0, const PyValue& K, const PyValue& r,
                                       const PyValue& t) {
  QD_CHECK(bio_require_positive("N0, K and r", {{"N0", N0}, {"K", K}, {"r", r}}));
  QD_CHECK(bio_require_non_negative("the time t", {{"t", t}}));
  QD_CHECK(bio_require(N0 < K, "the initial population must be below the carrying capacity"));
  const PyCalc a = (K - N0) / N0;
  const PyCalc e = exp(-r * t);
  const PyCalc f = a * e;
  const PyCalc N = K / (1.0 + f);
  // q stands for (1 - N/K); as f / (1 + f) it stays positive where 1 - N/K
  // would round to 0.
  const PyCalc q = f / (1.0 + f);
  const double h = bio_seconds_per_hour();
  // A negative inflection time (N0 already past K/2) stands.
  return bio_result({{"N", N},
                     {"dNdt", r * N * q},
                     {"dNdt_per_h", r * N * q * h},
                     {"t_inflection", log(a) / r},
                     {"t_inflection_h", log(a) / r / h}});
}

// N0, K and N in one unit, r in 1/s. Keys: t (s), t_h.
PyResult<PyValue> proc_logistic_time_to_reach(const PyValue& N0, const PyValue& K,
                                              const PyValue& r, const PyValue& N) {
  QD_CHECK(bio_require_positive("N0, K, r and N", {{"N0", N0}, {"K", K}, {"r", r}, {"N", N}}));
  QD_CHECK(bio_require(N0 < N && N < K,
                       "the target must lie between the initial population and the carrying "
                       "capacity"));
  // Unscaled products: an underflow to 0.0 in the divisor divides by zero,
  // in the dividend it reaches log as a math domain error.
  const PyCalc above = N * (K - N0);
  const PyCalc below = N0 * (K - N);
  const PyCalc t = log(above / below) / r;
  return bio_result({{"t", t}, {"t_h", t / bio_seconds_per_hour()}});
}

// --- Monod kinetics ----------------------------------------------------------------------

// mu_max in 1/s, S and Ks in kg/m^3. Keys: mu (1/s), mu_per_h, fraction, td_h.
PyResult<PyValue> proc_monod_growth_rate(const PyValue& mu_max, const PyValue& S,
                                         const PyValue& Ks) {
  QD_CHECK(bio_require_positive("mu_max and Ks", {{"mu_max", mu_max}, {"Ks", Ks}}));
  QD_CHECK(bio_require_non_negative("the substrate concentration S", {{"S", S}}));
  const PyCalc rate = mu_max * S;
  const PyCalc mu = rate / (Ks + S);
  const PyCalc mu_per_h = mu * bio_seconds_per_hour();
  // The saturation from S itself, not mu / mu_max.
  const PyCalc fraction = S / (Ks + S);
  // No growth (S = 0) has no doubling time; it reads 0.0, not infinity.
  QD_TRY(const bool grows, truth(0 < mu));
  const PyCalc td_h = grows ? PyCalc(bio_ln2() / mu / bio_seconds_per_hour()) : PyCalc(0.0);
  return bio_result({{"mu", mu}, {"mu_per_h", mu_per_h}, {"fraction", fraction}, {"td_h", td_h}});
}

// X0, S0, Ks and X in kg/m^3, Y a yield (kg/kg), mu_max in 1/s.
// Keys: t (s), t_h, S (kg/m^3), S_g_L.
PyResult<PyValue> proc_monod_batch_time(const PyValue& X0, const PyValue& S0, const PyValue& Y,
                                        const PyValue& mu_max, const PyValue& Ks,
                                        const PyValue& X) {
  // X is bounded by the range test alone: X = 0 gets the range message.
  QD_CHECK(bio_require_positive("X0, S0, Y, mu_max and Ks",
                                {{"X0", X0}, {"S0", S0}, {"Y", Y}, {"mu_max", mu_max}, {"Ks", Ks}}));
  // The biomass reached when all the substrate is used.
  const PyCalc B = X0 + Y * S0;
  QD_CHECK(bio_require(X0 < X && X < B, "the target biomass must lie between X0 and X0 + Y S0"));
  const PyCalc S = (B - X) / Y;
  const PyCalc L1 = log(X / X0);
  const PyCalc k = Ks * Y / B;
  const PyCalc L2 = log(X / X0);
  const PyCalc left = B - X;
  const PyCalc right = B - X0;
  const PyCalc L3 = log(left / right);
  const PyCalc t = (L1 + k * (L2 - L3)) / mu_max;
  // 1 kg/m^3 is 1 g/L.
  return bio_result({{"t", t}, {"t_h", t / bio_seconds_per_hour()}, {"S", S}, {"S_g_L", S}});
}

// --- counting -------------------------------------------------------------------------------

// colonies an int, dilution a factor (1e6 for a 10^-6 dilution), V in m^3.
// Keys: cfu_per_mL, log10_cfu_per_mL.
PyResult<PyValue> proc_plate_count(const PyValue& colonies, const PyValue& dilution,
                                   const PyValue& V) {
  QD_CHECK(require_colony_count(colonies));
  QD_CHECK(bio_require_coded(bio_is_finite_number(dilution) && 1 <= dilution,
                             "the dilution factor must be at least 1 (e.g. 1e6 for a 10^-6 dilution)",
                             qd::RefusalCode::BelowMinimum, {{"dilution", dilution}}));
  QD_CHECK(bio_require_positive("the plated volume V", {{"V", V}}));
  const PyCalc n = colonies * dilution;
  const PyCalc V_mL = V * 1000000.0;
  const PyCalc cfu = n / V_mL;
  // No colonies: the logarithm is never taken of zero.
  QD_TRY(const bool grown, truth(0 < cfu));
  return bio_result({{"cfu_per_mL", cfu}, {"log10_cfu_per_mL", grown ? log10(cfu) : PyCalc(0.0)}});
}

// counts: list of cells per large square, dilution a factor, V in m^3 or
// None. Keys: mean_count, cells_per_mL, and with V total_cells.
PyResult<PyValue> proc_hemocytometer_count(const PyValue& counts, const PyValue& dilution,
                                           const PyValue& V) {
  QD_CHECK(bio_require_coded(1 <= len(counts), "give the counts of at least one square",
                             qd::RefusalCode::TooFewEntries, {{"counts", counts}}));
  QD_CHECK(bio_require_all_non_negative({"counts", counts}, "counts must be zero or positive"));
  QD_CHECK(bio_require_coded(bio_is_finite_number(dilution) && 1 <= dilution, "the dilution factor must be at least 1",
                             qd::RefusalCode::BelowMinimum, {{"dilution", dilution}}));
  QD_TRY(const PyValue mean, bio_mean(counts));
  // A large square (1 mm x 1 mm x 0.1 mm) holds 1e-4 mL.
  const PyCalc cells = mean * dilution * 10000.0;
  // The suspension volume is optional and tested only once the
  // concentration is known.
  if (bio_is_none(V)) return bio_result({{"mean_count", mean}, {"cells_per_mL", cells}});
  QD_CHECK(bio_require_positive("the suspension volume V", {{"V", V}}));
  return bio_result({{"mean_count", mean}, {"cells_per_mL", cells}, {"total_cells", cells * V * 1000000.0}});
}

// colonies an int, m_DNA in kg, V_plated and V_total in m^3.
// Keys: efficiency (per ug), log10_efficiency, DNA_plated_ug.
PyResult<PyValue> proc_transformation_efficiency(const PyValue& colonies, const PyValue& m_DNA,
                                                 const PyValue& V_plated,
                                                 const PyValue& V_total) {
  QD_CHECK(require_colony_count(colonies));
  QD_CHECK(bio_require_positive("the DNA mass and the volumes",
                                {{"m_DNA", m_DNA}, {"V_plated", V_plated}, {"V_total", V_total}}));
  QD_CHECK(bio_require(V_plated <= V_total, "the plated volume cannot exceed the total volume"));
  const PyCalc m_ug = m_DNA * 1e9;
  // Micrograms plated; the volume ratio needs no unit factor.
  const PyCalc plated = m_ug * V_plated / V_total;
  const PyCalc eff = colonies / plated;
  QD_TRY(const bool any, truth(0 < eff));
  return bio_result({{"efficiency", eff},
                     {"log10_efficiency", any ? log10(eff) : PyCalc(0.0)},
                     {"DNA_plated_ug", plated}});
}

// --- cell size --------------------------------------------------------------------------------

// d in m. Keys: V (m^3), V_fL, A (m^2), A_um2, SA_V_per_um.
PyResult<PyValue> proc_cell_geometry(const PyValue& d) {
  QD_CHECK(bio_require_positive("the diameter d", {{"d", d}}));
  const PyCalc r = d / 2.0;
  const PyCalc sphere = PyCalc(4.0) / 3.0 * bio_pi();
  const PyCalc r3 = pow(r, 3);
  const PyCalc V = sphere * r3;
  // r times r, not r ** 2.
  const PyCalc A = PyCalc(4.0) * bio_pi() * r * r;
  return bio_result({{"V", V},
                     {"V_fL", V * 1e18},
                     {"A", A},
                     {"A_um2", A * 1e12},
                     {"SA_V_per_um", A / V * 1e-6}});
}

// c in mol/m^3, V in m^3. Keys: N, one_molecule (mol/m^3), one_molecule_nM.
PyResult<PyValue> proc_molecules_per_cell(const PyValue& c, const PyValue& V) {
  QD_CHECK(bio_require_positive("the concentration c and the volume V", {{"c", c}, {"V", V}}));
  const PyCalc N = c * V * bio_avogadro();
  // The concentration of a single molecule in V; N is never rounded to a
  // whole number of molecules.
  const PyCalc one = 1.0 / (V * bio_avogadro());
  return bio_result({{"N", N}, {"one_molecule", one}, {"one_molecule_nM", one * 1e6}});
}

// --- cell cycle -------------------------------------------------------------------------------

// Tc in s, fractions: list of the G1, S, G2 and M fractions.
// Keys: G1_h, S_h, G2_h, M_h.
PyResult<PyValue> proc_cell_cycle_phase_durations(const PyValue& Tc, const PyValue& fractions) {
  QD_CHECK(require_cycle_inputs(Tc, fractions));
  PyValues seconds;
  QD_TRY(qd::PyIter each, qd::py_iter_new(fractions));
  while (std::optional<PyValue> f = each.next()) {
    QD_TRY(PyValue d, *f * Tc);
    seconds.push_back(std::move(d));
  }
  return phase_hours(seconds);
}

// As above, with each phase ending at the age its cumulative fraction has
// in an exponentially growing population. Keys: G1_h, S_h, G2_h, M_h.
PyResult<PyValue> proc_cell_cycle_age_corrected(const PyValue& Tc, const PyValue& fractions) {
  QD_CHECK(require_cycle_inputs(Tc, fractions));
  // In balanced growth the fraction of cells younger than a is
  // F(a) = 2 (1 - 2^(-a/T)), so a phase ends at a = -T log2(1 - F/2) for
  // the cumulative fraction F of it and the phases before it. M ends at Tc
  // itself, so the sum's admitted deviation from 1 shifts only M.
  const PyCalc f = fractions;
  PyValues ends;
  PyCalc cum = 0.0;
  for (int k = 0; k < 4; ++k) {
    cum += f[PyCalc(k)];
    if (k == 3) {
      ends.push_back(Tc);
      break;
    }
    const PyCalc minus_Tc = -Tc;
    const PyCalc L = log2(1.0 - cum / 2.0);
    QD_TRY(PyValue end, minus_Tc * L);
    ends.push_back(std::move(end));
  }
  PyValues seconds = {ends[0]};
  for (size_t k = 1; k < 4; ++k) {
    QD_TRY(PyValue d, ends[k] - ends[k - 1]);
    seconds.push_back(std::move(d));
  }
  return phase_hours(seconds);
}

// --- registration ---------------------------------------------------------------------

namespace {

constexpr BioProcedure kCellGrowthProcedures[] = {
    bio_procedure<proc_exponential_growth>("cmb_exponential_growth", "N0, td, t"),
    bio_procedure<proc_doubling_time_from_counts>("cmb_doubling_time_from_counts", "N0, N, t"),
    bio_procedure<proc_growth_rate_fit>("cmb_growth_rate_fit", "t, N"),
    bio_procedure<proc_logistic_growth>("cmb_logistic_growth", "N0, K, r, t"),
    bio_procedure<proc_logistic_time_to_reach>("cmb_logistic_time_to_reach", "N0, K, r, N"),
    bio_procedure<proc_monod_growth_rate>("cmb_monod_growth_rate", "mu_max, S, Ks"),
    bio_procedure<proc_monod_batch_time>("cmb_monod_batch_time", "X0, S0, Y, mu_max, Ks, X"),
    bio_procedure<proc_plate_count>("cmb_plate_count", "colonies, dilution, V"),
    bio_procedure<proc_hemocytometer_count>("cmb_hemocytometer_count", "counts, dilution, V"),
    bio_procedure<proc_transformation_efficiency>("cmb_transformation_efficiency",
                                                  "colonies, m_DNA, V_plated, V_total"),
    bio_procedure<proc_cell_geometry>("cmb_cell_geometry", "d"),
    bio_procedure<proc_molecules_per_cell>("cmb_molecules_per_cell", "c, V"),
    bio_procedure<proc_cell_cycle_phase_durations>("cmb_cell_cycle_phase_durations",
                                                   "Tc, fractions"),
    bio_procedure<proc_cell_cycle_age_corrected>("cmb_cell_cycle_age_corrected",
                                                 "Tc, fractions"),
};

}  // namespace

std::span<const BioProcedure> cell_growth_procedures() { return kCellGrowthProcedures; }

}  // namespace cmb
