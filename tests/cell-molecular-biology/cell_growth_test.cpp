// The fourteen capabilities of "Cell growth", solved end to end through
// solve with the model's own Model: worked examples to the last digit, the
// edges of each formula, the order in which each body refuses its inputs,
// and what input coercion refuses or converts before a body runs (checked
// again at the body through the dispatcher).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch.h"
#include "../support/capability_cases.h"

namespace { namespace QD_UNITY_ID {

using namespace cmb::test;
using namespace qd::test;

// The bare reason, shared by several capabilities when a power, quotient, exponential or
// underflowed divisor leaves no finite result. The full message a user reads puts the capability's
// title before it and a full stop after it, as AnInfinitePopulationIsRefusedInWords checks.
const char* kNotFinite = "the result is not a finite number for these inputs";

// Builds a list argument directly, without the text parsing and length checks of coercion. That is
// how the body tests below hand over an empty list, a list that is too short, or one holding NaN
// or infinity.
InputArg vec(std::vector<double> xs) { return InputArg::make_vector(std::move(xs)); }

// --- exponential growth ------------------------------------------------------------

TEST(CellGrowth, ExponentialGrowth) {
  // One text covers both inputs, so a zero N0 and a negative td give the same refusal. The time t
  // has its own message because zero is a valid time here.
  const char* positive = "N0 and the doubling time td must be a positive number";
  // Bare numbers are seconds and text carries its own unit. In the worked example 7200 / 1200
  // gives 6 generations, the fold is 2^6 = 64 and N is 1000 * 64 = 64000; mu is ln 2 / 1200 per
  // second, and times 3600 it is 2.079 per hour. In the second template 72 h over 24 h gives 3
  // generations, so 200000 * 8 = 1600000.
  expect_all("cmb_exponential_growth", {
    {"worked example", {num("N0", 1000), num("td", 1200), num("t", 7200)},
     Solved{{val("N", 64000.0), val("generations", 6.0), val("fold", 64.0),
             val("mu", 0.000577622650467), val("mu_per_h", 2.07944154168)}}},
    {"second template", {num("N0", 200000), text("td", "24 h"), text("t", "72 h")},
     Solved{{val("N", 1600000.0), val("generations", 3.0), val("fold", 8.0),
             val("mu", 8.02253681204e-06), val("mu_per_h", 0.0288811325233)}}},
    {"no time elapsed", {num("N0", 1000), num("td", 1200), num("t", 0)},
     Solved{{val("N", 1000.0), val("generations", 0.0), val("fold", 1.0),
             val("mu", 0.000577622650467), val("mu_per_h", 2.07944154168)}}},
    {"zero N0", {num("N0", 0), num("td", 1200), num("t", 7200)}, Refused{positive}},
    {"negative doubling time", {num("N0", 1000), num("td", -1), num("t", 7200)},
     Refused{positive}},
    {"negative time", {num("N0", 1000), num("td", 1200), num("t", -1)},
     Refused{"the time t must be zero or positive"}},
    // Positivity is tested before the time.
    {"zero N0 and negative time", {num("N0", 0), num("td", 1200), num("t", -1)},
     Refused{positive}},
    // 2 ** 1024 overflows in the power itself.
    {"1024 generations", {num("N0", 1000), num("td", 1), num("t", 1024)}, Refused{kNotFinite}},
    // The power is finite, N0 times it is not: the check refuses the infinity.
    {"N past the largest double", {num("N0", 1000), num("td", 1), num("t", 1023)},
     Refused{kNotFinite}},
  });
}

// The mend of the self-check, as the user reads it.
TEST(CellGrowth, AnInfinitePopulationIsRefusedInWords) {
  // The same inputs as the row "N past the largest double" above. 2^1023 is about 9e307 and still
  // fits a double, but 1000 times that does not, so the refusal has to come from a check on the
  // result and not from the power.
  const std::vector<InputItem> items = {num("N0", 1000), num("td", 1), num("t", 1023)};
  const qd::Answer a = qd::solve(cmb::bio_model(), "cmb_exponential_growth", items);
  EXPECT_EQ(a.outcome, qd::kOutcomeInvalidInput);
  EXPECT_EQ(a.message,
            "Exponential growth of a cell population: the result is not a finite number for "
            "these inputs.");
}

// Inverts the exponential growth above: the generations are log2(N / N0) and td is t divided by
// them. In the worked example 160000 / 10000 = 16 gives 4 generations, so td = 28800 / 4 = 7200 s.
// Equal counts would give zero generations and nothing to divide by, which is why the final count
// must be strictly larger.
TEST(CellGrowth, DoublingTimeFromCounts) {
  const char* positive = "N0, N and t must be a positive number";
  const char* order = "the final count must exceed the initial count";
  expect_all("cmb_doubling_time_from_counts", {
    {"worked example", {num("N0", 10000), num("N", 160000), num("t", 28800)},
     Solved{{val("td", 7200.0), val("td_h", 2.0), val("generations", 4.0),
             val("mu", 9.62704417444e-05), val("mu_per_h", 0.34657359028)}}},
    {"second template", {num("N0", 500000), num("N", 2000000), text("t", "48 h")},
     Solved{{val("td", 86400.0), val("td_h", 24.0), val("generations", 2.0),
             val("mu", 8.02253681204e-06), val("mu_per_h", 0.0288811325233)}}},
    {"shrinking population", {num("N0", 10000), num("N", 5000), num("t", 28800)}, Refused{order}},
    {"no growth", {num("N0", 10000), num("N", 10000), num("t", 28800)}, Refused{order}},
    // Unlike the forward capability, no time elapsed is refused.
    {"zero time", {num("N0", 10000), num("N", 160000), num("t", 0)}, Refused{positive}},
    {"zero N0", {num("N0", 0), num("N", 160000), num("t", 28800)}, Refused{positive}},
    // The ratio overflows, td becomes 0.0 and ln 2 / td divides by zero.
    {"ratio past the largest double", {num("N0", 1e-300), num("N", 1e300), num("t", 1)},
     Refused{kNotFinite}},
  });
}

// The expected values are those of a least-squares line through ln N against t in hours: the slope
// is mu_per_h, ln 2 over the slope is td_h, and exp of the intercept is N0_fit. For the counts 1,
// 4, 2 at 0, 1, 2 h the logs are 0, 1.386 and 0.693, so the slope is 0.3466, td is 2 h, the
// intercept is 0.3466 and N0_fit is 1.414.
TEST(CellGrowth, GrowthRateFit) {
  // Expected for both the ordered and the shuffled lists. Sorting the times without moving their
  // counts along would change the slope and break the shuffled row.
  const Solved worked{{val("mu_per_h", 0.695378839924), val("td_h", 0.996790728684),
                       val("N0_fit", 998.435109896), val("r2", 0.999807398525)}};
  // Covers two faults, lists of different length and fewer than three points. Through solve only
  // the first reaches the body, since coercion stops a list of two with its own wording.
  const char* lengths = "give at least 3 times and one count per time";
  const char* counts = "counts must be positive";
  const char* no_growth = "the counts do not increase: no growth rate can be fitted";
  // The logarithm needs counts above zero, and the slope needs at least two different times, so
  // both are refused before a line is fitted. A slope of exactly zero, as with constant counts, is
  // refused as no growth because ln 2 over it has no value.
  expect_all("cmb_growth_rate_fit", {
    {"worked example", {text("t", "0, 1, 2, 3, 4"), text("N", "1000, 1980, 4100, 7900, 16200")},
     worked},
    {"second template", {text("t", "[0, 2, 4, 6]"), text("N", "[0.05, 0.11, 0.21, 0.4]")},
     Solved{{val("mu_per_h", 0.344247589498), val("td_h", 2.01351353417),
             val("N0_fit", 0.0521970559445), val("r2", 0.997405590444)}}},
    // Each count stays paired with the time at its own position.
    {"unsorted pairs", {text("t", "3, 0, 4, 1, 2"), text("N", "7900, 1000, 16200, 1980, 4100")},
     worked},
    // Only the sign of the fitted slope is tested.
    {"counts that fall once", {text("t", "0, 1, 2"), text("N", "1, 4, 2")},
     Solved{{val("mu_per_h", 0.34657359028), val("td_h", 2.0), val("N0_fit", 1.41421356237),
             val("r2", 0.25)}}},
    {"lengths differ", {text("t", "0, 1, 2, 3"), text("N", "1, 2, 4")}, Refused{lengths}},
    {"two points", {text("t", "0, 1"), text("N", "1, 2")}, Coercion{"t: needs at least 3 entries, got 2."}},
    {"a zero count", {text("t", "0, 1, 2"), text("N", "1, 0, 4")}, Refused{counts}},
    {"a negative count", {text("t", "0, 1, 2"), text("N", "1, 2, -4")}, Refused{counts}},
    {"all times equal", {text("t", "2, 2, 2"), text("N", "1, 2, 4")},
     Refused{"the x values must not all be equal"}},
    {"falling counts", {text("t", "0, 1, 2"), text("N", "4, 2, 1")}, Refused{no_growth}},
    {"constant counts", {text("t", "0, 1, 2"), text("N", "5, 5, 5")}, Refused{no_growth}},
    // The intercept is about 1386: exp of it overflows.
    {"times far before zero", {text("t", "-2000, -1999, -1998"), text("N", "1, 2, 4")},
     Refused{kNotFinite}},
  });
  // Two points are the body's refusal too, and counts come before times.
  expect_body_refuses("cmb_growth_rate_fit", {{"t", vec({0, 1})}, {"N", vec({1, 2})}}, lengths);
  // Both lists hold a NaN here, so the message tells which one is looked at first.
  expect_body_refuses("cmb_growth_rate_fit",
                      {{"t", vec({0, kNaN, 2})}, {"N", vec({1, kNaN, 4})}}, counts);
  // Infinity is greater than zero, so a plain sign test would let it through; the counts must be
  // finite as well.
  expect_body_refuses("cmb_growth_rate_fit", {{"t", vec({0, 1, 2})}, {"N", vec({1, kInf, 4})}},
                      counts);
  // With valid counts the NaN time gets past the count check and meets the general refusal for
  // inputs that are not finite.
  expect_body_refuses("cmb_growth_rate_fit", {{"t", vec({0, kNaN, 2})}, {"N", vec({1, 2, 4})}},
                      "every input must be a finite number");
}

// --- logistic growth -----------------------------------------------------------------

TEST(CellGrowth, LogisticGrowth) {
  // t is absent from this text because zero is allowed for it; a negative t is refused with the
  // same words as in exponential growth.
  const char* positive = "N0, K and r must be a positive number";
  const char* below = "the initial population must be below the carrying capacity";
  // Holds K at 1e8 and r at 0.0002 per second, so the rows that use it differ only in where the
  // population starts and how long it grows.
  auto at = [](double N0, double t) {
    return std::vector<InputItem>{num("N0", N0), num("K", 1e8), num("r", 0.0002), num("t", t)};
  };
  // The values follow N = K / (1 + A e^(-r t)) with A = (K - N0) / N0. In the worked example A =
  // 9999 and r t = 7.2, so N = 1e8 / 8.465, about 1.18e7. The inflection is at ln(A) / r = 9.2102
  // / 0.0002 = 46051 s; it is 0 when N0 is K/2 and negative beyond it, as in ln(3/7) / 0.0002 =
  // -4236 s for N0 = 7e7.
  expect_all("cmb_logistic_growth", {
    {"worked example", at(10000, 36000),
     Solved{{val("N", 11813193.4853), val("dNdt", 2083.53561642), val("dNdt_per_h", 7500728.2191),
             val("t_inflection", 46051.2018349), val("t_inflection_h", 12.7920005097)}}},
    {"second template",
     {num("N0", 5e7), num("K", 1e9), text("r", "0.36 1/h"), text("t", "5 h")},
     Solved{{val("N", 241506291.576), val("dNdt", 18318.1002705),
             val("dNdt_per_h", 65945160.9738), val("t_inflection", 29444.3897917),
             val("t_inflection_h", 8.17899716435)}}},
    {"no time elapsed", at(10000, 0),
     Solved{{val("N", 10000.0), val("dNdt", 1.9998), val("dNdt_per_h", 7199.28),
             val("t_inflection", 46051.2018349), val("t_inflection_h", 12.7920005097)}}},
    // e ** (-r t) underflows to 0.0: the carrying capacity, no growth left.
    {"long after", at(10000, 1e7),
     Solved{{val("N", 1e8), val("dNdt", 0.0), val("dNdt_per_h", 0.0),
             val("t_inflection", 46051.2018349), val("t_inflection_h", 12.7920005097)}}},
    {"starting at K/2", at(5e7, 36000),
     Solved{{val("N", 99925397.1166), val("dNdt", 14.9094454963), val("dNdt_per_h", 53674.0037867),
             val("t_inflection", 0.0), val("t_inflection_h", 0.0)}}},
    // Already past the inflection: the negative time stands.
    {"starting past K/2", at(7e7, 36000),
     Solved{{val("N", 99968013.6999), val("dNdt", 6.39521378063), val("dNdt_per_h", 23022.7696103),
             val("t_inflection", -4236.48930194), val("t_inflection_h", -1.17680258387)}}},
    {"starting at K", at(1e8, 36000), Refused{below}},
    {"zero rate", {num("N0", 1e4), num("K", 1e8), num("r", 0), num("t", 36000)},
     Refused{positive}},
    {"negative time", at(10000, -1), Refused{"the time t must be zero or positive"}},
    // Positivity comes before the order of N0 and K.
    {"negative N0", at(-1, 36000), Refused{positive}},
  });
}

// Solves the logistic curve for time: t = ln(N (K - N0) / (N0 (K - N))) / r. Both bounds are
// strict. At N = K the denominator is zero, and at N = N0 the time would be 0, which is refused
// too. Positivity is tested before the bounds, so a zero target gets the positivity message
// although it also lies below N0.
TEST(CellGrowth, LogisticTimeToReach) {
  const char* between =
      "the target must lie between the initial population and the carrying capacity";
  // K comes last, out of the order of the inputs, so that it can default to 1e8. Only the
  // underflow row passes its own, because its products, such as 1e-300 * 1e-300, must fall below
  // the smallest double.
  auto reach = [](double N0, double N, double K = 1e8) {
    return std::vector<InputItem>{num("N0", N0), num("K", K), num("r", 0.0002), num("N", N)};
  };
  // Shared by the bare and the typed rate: 0.72 per hour divided by 3600 is the same 0.0002 per
  // second. The row fails if the unit is dropped or converted the wrong way.
  const Solved half{{val("t", 46051.2018349), val("t_h", 12.7920005097)}};
  expect_all("cmb_logistic_time_to_reach", {
    // K/2 is reached at the inflection time of the growth above.
    {"worked example", reach(10000, 5e7), half},
    {"second template",
     {num("N0", 100), num("K", 1e6), text("r", "0.18 1/h"), num("N", 900000)},
     Solved{{val("t", 228149.298886), val("t_h", 63.3748052462)}}},
    {"typed rate", {num("N0", 10000), num("K", 1e8), text("r", "0.72 1/h"), num("N", 5e7)}, half},
    {"target above K", reach(10000, 2e8), Refused{between}},
    {"target at K", reach(10000, 1e8), Refused{between}},
    {"target at N0", reach(10000, 10000), Refused{between}},
    {"target below N0", reach(10000, 5000), Refused{between}},
    {"zero target", reach(10000, 0), Refused{"N0, K, r and N must be a positive number"}},
    // Both products underflow to 0.0: the quotient divides by zero.
    {"products underflow", reach(1e-300, 2e-300, 3e-300), Refused{kNotFinite}},
  });
}

// --- Monod kinetics ----------------------------------------------------------------------

TEST(CellGrowth, MonodGrowthRate) {
  // S is left out of this text because zero is a valid substrate concentration. A negative S has
  // its own message, and that test comes after this one.
  const char* positive = "mu_max and Ks must be a positive number";
  auto monod = [](double mu_max, double S, double Ks) {
    return std::vector<InputItem>{num("mu_max", mu_max), num("S", S), num("Ks", Ks)};
  };
  // The expected fraction is S / (Ks + S), which multiplies mu_max. The worked example gives 0.05
  // / 0.06 = 0.8333, so mu is 0.6 per hour and td_h is ln 2 / 0.6 = 1.155. Without substrate mu is
  // 0 and ln 2 / mu has no value, yet the row must be solved and not refused as a result that is
  // not finite.
  expect_all("cmb_monod_growth_rate", {
    {"worked example", monod(0.0002, 0.05, 0.01),
     Solved{{val("mu", 0.000166666666667), val("mu_per_h", 0.6), val("fraction", 0.833333333333),
             val("td_h", 1.15524530093)}}},
    {"second template", {text("mu_max", "0.36 1/h"), text("S", "2 mg/L"), text("Ks", "6 mg/L")},
     Solved{{val("mu", 2.5e-05), val("mu_per_h", 0.09), val("fraction", 0.25),
             val("td_h", 7.70163533955)}}},
    {"substrate at Ks", monod(0.0002, 0.01, 0.01),
     Solved{{val("mu", 0.0001), val("mu_per_h", 0.36), val("fraction", 0.5),
             val("td_h", 1.92540883489)}}},
    // No substrate, no growth: the doubling time reads 0.0, still the last key.
    {"no substrate", monod(0.0002, 0, 0.01),
     Solved{{val("mu", 0.0), val("mu_per_h", 0.0), val("fraction", 0.0), val("td_h", 0.0)}}},
    {"zero Ks", monod(0.0002, 0.05, 0), Refused{positive}},
    {"negative substrate", monod(0.0002, -1, 0.01),
     Refused{"the substrate concentration S must be zero or positive"}},
    {"zero mu_max and negative substrate", monod(0, -1, 0.01), Refused{positive}},
  });
}

TEST(CellGrowth, MonodBatchTime) {
  const char* range = "the target biomass must lie between X0 and X0 + Y S0";
  // The target X comes first because it is what most rows change. Y and X0 can be overridden to
  // show that the positivity test on the parameters comes before the range test on X.
  auto batch = [](double X, double Y = 0.5, double X0 = 0.1) {
    return std::vector<InputItem>{num("X0", X0), num("S0", 10),  num("Y", Y),
                                  num("mu_max", 0.0002), num("Ks", 0.2), num("X", X)};
  };
  expect_all("cmb_monod_batch_time", {
    {"worked example", batch(4),
     Solved{{val("t", 18954.4960144), val("t_h", 5.26513778177), val("S", 2.2),
             val("S_g_L", 2.2)}}},
    {"second template",
     {text("X0", "0.05 g/L"), text("S0", "5 g/L"), num("Y", 0.4), text("mu_max", "0.36 1/h"),
      text("Ks", "1 g/L"), text("X", "1 g/L")},
     Solved{{val("t", 37059.9359842), val("t_h", 10.2944266623), val("S", 2.625),
             val("S_g_L", 2.625)}}},
    // B = X0 + Y S0 = 5.1 is out of reach.
    {"target at B", batch(5.1), Refused{range}},
    {"target at X0", batch(0.1), Refused{range}},
    // X is not among the inputs tested for positivity.
    {"zero target", batch(0), Refused{range}},
    {"zero yield", batch(4, 0), Refused{"X0, S0, Y, mu_max and Ks must be a positive number"}},
    {"zero X0 and zero target", batch(0, 0.5, 0),
     Refused{"X0, S0, Y, mu_max and Ks must be a positive number"}},
  });
}

// --- counting -------------------------------------------------------------------------------

TEST(CellGrowth, PlateCount) {
  // The dilution is given as a factor of at least 1, not as a fraction, so 0.5 is refused and not
  // inverted. The hemocytometer test expects a shorter text without the example, so the two
  // strings cannot be swapped.
  const char* dilution = "the dilution factor must be at least 1 (e.g. 1e6 for a 10^-6 dilution)";
  const Solved worked{{val("cfu_per_mL", 1.5e9), val("log10_cfu_per_mL", 9.17609125906)}};
  // V is in cubic metres, so 1e-7 is 0.1 mL and the worked example gives 150 * 1e6 / 0.1 = 1.5e9
  // per mL. With no colonies the logarithm has no value; the row expects 0.0 for it and a solved
  // answer.
  expect_all("cmb_plate_count", {
    {"worked example", {whole("colonies", 150), num("dilution", 1e6), num("V", 1e-7)}, worked},
    {"typed", {text("colonies", "150"), num("dilution", 1e6), text("V", "100 uL")}, worked},
    {"second template", {whole("colonies", 42), num("dilution", 10000), text("V", "1 mL")},
     Solved{{val("cfu_per_mL", 420000.0), val("log10_cfu_per_mL", 5.6232492904)}}},
    // Coercion reads a whole float as the int.
    {"colonies as 150.0", {num("colonies", 150.0), num("dilution", 1e6), num("V", 1e-7)}, worked},
    {"no colonies", {whole("colonies", 0), num("dilution", 1e6), num("V", 1e-7)},
     Solved{{val("cfu_per_mL", 0.0), val("log10_cfu_per_mL", 0.0)}}},
    {"undiluted", {whole("colonies", 150), num("dilution", 1), num("V", 1e-6)},
     Solved{{val("cfu_per_mL", 150.0), val("log10_cfu_per_mL", 2.17609125906)}}},
    {"negative colonies", {whole("colonies", -1), num("dilution", 1e6), num("V", 1e-7)},
     Coercion{"colonies: must be at least 0, got -1."}},
    {"half a colony", {num("colonies", 150.5), num("dilution", 1e6), num("V", 1e-7)},
     Coercion{"colonies: expected a whole number written exactly, got 150.5."}},
    {"dilution below 1", {whole("colonies", 150), num("dilution", 0.5), num("V", 1e-7)},
     Refused{dilution}},
    {"zero volume", {whole("colonies", 150), num("dilution", 1e6), num("V", 0)},
     Refused{"the plated volume V must be a positive number"}},
  });
  // Takes the colonies as a finished argument because the cases below turn on its type as well as
  // its value. V stays at a valid 0.1 mL, so a refusal cannot come from the volume.
  auto args = [](InputArg colonies, double d) {
    return InputArgs{{"colonies", std::move(colonies)}, {"dilution", f(d)}, {"V", f(1e-7)}};
  };
  // The body is stricter than coercion: solve accepts 150.0 and turns it into an integer, while
  // the body refuses the float itself. A negative integer gets this same text at the body, but a
  // different one from coercion.
  const char* whole_count = "the colony count must be a whole number";
  expect_body_refuses("cmb_plate_count", args(f(150.0), 1e6), whole_count);
  expect_body_refuses("cmb_plate_count", args(InputArg::make_int(-1), 1e6), whole_count);
  // NaN fails to be at least 1, but infinity is above 1, so the next case passes only if the
  // dilution is also tested for being finite.
  expect_body_refuses("cmb_plate_count", args(InputArg::make_int(150), kNaN), dilution);
  expect_body_refuses("cmb_plate_count", args(InputArg::make_int(150), kInf), dilution);
  // A bool is an int to the body.
  const qd::RunResult r = cmb::run_capability("cmb_plate_count", args(InputArg::make_bool(true), 1));
  // Only completion is checked, not the numbers that come out.
  EXPECT_TRUE(std::holds_alternative<qd::RunDone>(r));
}

// The expected density is the mean count times the dilution times 1e4 per mL: 50 * 2 * 1e4 = 1e6.
// With a volume the total is added, so 115 * 10 * 1e4 = 1.15e7 per mL in 10 mL makes 1.15e8 cells.
// A count of zero is valid and gives zero density.
TEST(CellGrowth, HemocytometerCount) {
  const char* dilution = "the dilution factor must be at least 1";
  const char* counts = "counts must be zero or positive";
  expect_all("cmb_hemocytometer_count", {
    // Without V the result has two keys.
    {"worked example", {text("counts", "52, 48, 55, 45"), num("dilution", 2)},
     Solved{{val("mean_count", 50.0), val("cells_per_mL", 1e6)}}},
    {"second template",
     {text("counts", "[120, 110]"), num("dilution", 10), text("V", "10 mL")},
     Solved{{val("mean_count", 115.0), val("cells_per_mL", 1.15e7), val("total_cells", 1.15e8)}}},
    {"no cells", {text("counts", "0, 0"), num("dilution", 1)},
     Solved{{val("mean_count", 0.0), val("cells_per_mL", 0.0)}}},
    {"a negative count", {text("counts", "52, -1"), num("dilution", 2)}, Refused{counts}},
    {"no counts", {text("counts", ""), num("dilution", 2)},
     Coercion{"counts: needs at least 1 entries, got 0."}},
    {"dilution below 1", {text("counts", "52"), num("dilution", 0.5)}, Refused{dilution}},
    // V is tested last, and only when given.
    {"dilution below 1 and zero V", {text("counts", "52"), num("dilution", 0.5), num("V", 0)},
     Refused{dilution}},
    {"zero V", {text("counts", "52"), num("dilution", 2), num("V", 0)},
     Refused{"the suspension volume V must be a positive number"}},
  });
  // Coercion already stops an empty list with its own wording, so the body's refusal can only be
  // seen by calling it directly. Without that check the mean would divide by zero.
  expect_body_refuses("cmb_hemocytometer_count", {{"counts", vec({})}, {"dilution", f(2)}},
                      "give the counts of at least one square");
  // The dilution of 0 is invalid as well, which shows that the counts are tested before it.
  expect_body_refuses("cmb_hemocytometer_count", {{"counts", vec({52, kNaN})}, {"dilution", f(0)}},
                      counts);
  expect_body_refuses("cmb_hemocytometer_count", {{"counts", vec({52})}, {"dilution", f(kInf)}},
                      dilution);
}

// The efficiency is the number of colonies per microgram of DNA that reached the plate. In the
// worked example 1e-12 kg is 0.001 ug and a tenth of the volume is plated, so 200 / 0.0001 = 2e6.
// Plating the whole volume is allowed; only a larger plated volume is refused.
TEST(CellGrowth, TransformationEfficiency) {
  const char* positive = "the DNA mass and the volumes must be a positive number";
  auto tf = [](int64_t colonies, double m, double Vp, double Vt) {
    return std::vector<InputItem>{whole("colonies", colonies), num("m_DNA", m),
                                  num("V_plated", Vp), num("V_total", Vt)};
  };
  // In the row with zero total volume the plated volume also exceeds the total, so its message
  // shows which test runs first. In the last row 1e-300 * 1e-300 is too small for a double, and
  // the colonies would be divided by zero.
  expect_all("cmb_transformation_efficiency", {
    {"worked example", tf(200, 1e-12, 1e-7, 1e-6),
     Solved{{val("efficiency", 2e6), val("log10_efficiency", 6.30102999566),
             val("DNA_plated_ug", 0.0001)}}},
    {"second template",
     {text("colonies", "85"), text("m_DNA", "10 ng"), text("V_plated", "50 uL"),
      text("V_total", "1050 uL")},
     Solved{{val("efficiency", 178500.0), val("log10_efficiency", 5.25163822045),
             val("DNA_plated_ug", 0.00047619047619)}}},
    {"all of it plated", tf(200, 1e-12, 1e-6, 1e-6),
     Solved{{val("efficiency", 200000.0), val("log10_efficiency", 5.30102999566),
             val("DNA_plated_ug", 0.001)}}},
    {"no colonies", tf(0, 1e-12, 1e-7, 1e-6),
     Solved{{val("efficiency", 0.0), val("log10_efficiency", 0.0), val("DNA_plated_ug", 0.0001)}}},
    {"more plated than made", tf(200, 1e-12, 1.1e-6, 1e-6),
     Refused{"the plated volume cannot exceed the total volume"}},
    // Positivity before the comparison of the volumes.
    {"zero total volume", tf(200, 1e-12, 1e-7, 0), Refused{positive}},
    {"zero DNA", tf(200, 0, 1e-7, 1e-6), Refused{positive}},
    // The plated mass underflows to 0.0.
    {"vanishing DNA mass", tf(200, 1e-300, 1e-300, 1e-6), Refused{kNotFinite}},
  });
  // The float count and the zero DNA mass are both invalid. The expected text shows that the type
  // of the count is tested before the masses and volumes.
  expect_body_refuses("cmb_transformation_efficiency",
                      {{"colonies", f(200.0)}, {"m_DNA", f(0)}, {"V_plated", f(1e-7)},
                       {"V_total", f(1e-6)}},
                      "the colony count must be a whole number");
}

// --- cell size ----------------------------------------------------------------------------------

TEST(CellGrowth, CellGeometry) {
  const char* positive = "the diameter d must be a positive number";
  // The values follow V = pi d^3 / 6 and A = pi d^2, so A / V is 6 / d: 0.6 per um for 10 um, 6
  // for 1 um. For d = 1e-110 the area of about 1e-220 still fits a double, while the cube, 1e-330,
  // does not.
  expect_all("cmb_cell_geometry", {
    {"worked example", {num("d", 1e-5)},
     Solved{{val("V", 5.23598775598e-16), val("V_fL", 523.598775598), val("A", 3.14159265359e-10),
             val("A_um2", 314.159265359), val("SA_V_per_um", 0.6)}}},
    {"second template", {text("d", "1 um")},
     Solved{{val("V", 5.23598775598e-19), val("V_fL", 0.523598775598),
             val("A", 3.14159265359e-12), val("A_um2", 3.14159265359), val("SA_V_per_um", 6.0)}}},
    {"a tiny sphere", {num("d", 1e-60)},
     Solved{{val("V", 5.23598775598e-181), val("V_fL", 5.23598775598e-163),
             val("A", 3.14159265359e-120), val("A_um2", 3.14159265359e-108),
             val("SA_V_per_um", 6e54)}}},
    // The volume underflows to 0.0 and A / V divides by zero.
    {"a vanishing sphere", {num("d", 1e-110)}, Refused{kNotFinite}},
    {"zero diameter", {num("d", 0)}, Refused{positive}},
    {"negative diameter", {num("d", -1e-5)}, Refused{positive}},
  });
  // NaN and infinity get the same text as a zero diameter, so the body tests for a finite value
  // along with the sign.
  expect_body_refuses("cmb_cell_geometry", {{"d", f(kNaN)}}, positive);
  expect_body_refuses("cmb_cell_geometry", {{"d", f(kInf)}}, positive);
}

// N is c times V times Avogadro's number in SI units: 1e-6 mol/m3 * 1e-18 m3 * 6.022e23 = 0.602.
// one_molecule is the concentration that a single molecule makes in V, 1 / (6.022e23 * 1e-18) =
// 1.66e-6 mol/m3, which is 1.66 nM and does not depend on c.
TEST(CellGrowth, MoleculesPerCell) {
  const char* positive = "the concentration c and the volume V must be a positive number";
  expect_all("cmb_molecules_per_cell", {
    // Not rounded to a whole number of molecules.
    {"worked example", {num("c", 1e-6), num("V", 1e-18)},
     Solved{{val("N", 0.602214076), val("one_molecule", 1.66053906717e-06),
             val("one_molecule_nM", 1.66053906717)}}},
    {"second template", {text("c", "100000 (nmol/L)"), text("V", "2000 fL")},
     Solved{{val("N", 1.204428152e8), val("one_molecule", 8.30269533587e-10),
             val("one_molecule_nM", 0.000830269533587)}}},
    {"zero concentration", {num("c", 0), num("V", 1e-18)}, Refused{positive}},
    {"zero volume", {num("c", 1e-6), num("V", 0)}, Refused{positive}},
  });
}

// --- cell cycle -------------------------------------------------------------------------------

TEST(CellGrowth, CellCyclePhaseDurations) {
  // The fractions are read by position as G1, S, G2 and M, and the default cycle of 86400 s is 24
  // h.
  auto cycle = [](const char* fractions, double Tc = 86400) {
    return std::vector<InputItem>{num("Tc", Tc), text("fractions", fractions)};
  };
  const char* sum = "the four fractions must add up to 1";
  // Each phase is its fraction times the cycle time in hours, for example 0.45 * 24 = 10.8. In the
  // row with a zero fraction the other three already add up to 1, so only the positivity test can
  // refuse it. The row a little above 1 sums to 1.0000009, just inside the tolerance.
  expect_all("cmb_cell_cycle_phase_durations", {
    // S is 8.399999999999999 before the rounding.
    {"worked example", cycle("0.45, 0.35, 0.15, 0.05"),
     Solved{{val("G1_h", 10.8), val("S_h", 8.4), val("G2_h", 3.6), val("M_h", 1.2)}}},
    {"second template", {text("Tc", "20 h"), text("fractions", "[0.5, 0.3, 0.16, 0.04]")},
     Solved{{val("G1_h", 10.0), val("S_h", 6.0), val("G2_h", 3.2), val("M_h", 0.8)}}},
    {"equal fractions", cycle("0.25, 0.25, 0.25, 0.25"),
     Solved{{val("G1_h", 6.0), val("S_h", 6.0), val("G2_h", 6.0), val("M_h", 6.0)}}},
    // A sum within 1e-6 of 1 passes; each phase keeps its own share.
    {"sum a little above 1", cycle("0.45, 0.35, 0.2000008, 1e-7"),
     Solved{{val("G1_h", 10.8), val("S_h", 8.4), val("G2_h", 4.8000192), val("M_h", 2.4e-06)}}},
    {"sum 0.99", cycle("0.45, 0.35, 0.15, 0.04"), Refused{sum}},
    {"a zero fraction", cycle("0.45, 0.35, 0.2, 0"),
     Refused{"every phase fraction must be positive"}},
    {"zero cycle time", cycle("0.45, 0.35, 0.15, 0.05", 0),
     Refused{"the cycle time Tc must be a positive number"}},
    // Tc is tested before the fractions.
    {"zero cycle time and bad fractions", cycle("0.45, 0.35, 0.15, 0.04", 0),
     Refused{"the cycle time Tc must be a positive number"}},
    {"three fractions", cycle("0.5, 0.3, 0.2"),
     Coercion{"fractions: needs at least 4 entries, got 3."}},
  });
  // These three fractions add up to 1, so the refusal can only be about how many there are.
  expect_body_refuses("cmb_cell_cycle_phase_durations",
                      {{"Tc", f(86400)}, {"fractions", vec({0.5, 0.3, 0.2})}},
                      "give four fractions: G1, S, G2, M");
  // A NaN fraction is reported as not positive, not as a wrong sum.
  expect_body_refuses("cmb_cell_cycle_phase_durations",
                      {{"Tc", f(86400)}, {"fractions", vec({0.5, kNaN, 0.2, 0.3})}},
                      "every phase fraction must be positive");
}

// In an exponentially growing population the age at which a cumulative fraction F is reached is
// -Tc log2(1 - F / 2), and a phase lasts from one such age to the next. In the worked example G1
// ends at -24 log2(0.775) = 8.83 h and S at -24 log2(0.6) = 17.69 h, so S lasts 8.86 h. The same
// fractions taken as plain shares of 24 h give 10.8 and 8.4 h.
TEST(CellGrowth, CellCycleAgeCorrected) {
  auto cycle = [](const char* fractions) {
    return std::vector<InputItem>{num("Tc", 86400), text("fractions", fractions)};
  };
  expect_all("cmb_cell_cycle_age_corrected", {
    {"worked example", cycle("0.45, 0.35, 0.15, 0.05"),
     Solved{{val("G1_h", 8.82556282801), val("S_h", 8.86161143198), val("G2_h", 4.62348187062),
             val("M_h", 1.68934386939)}}},
    {"second template", {text("Tc", "20 h"), text("fractions", "[0.5, 0.3, 0.16, 0.04]")},
     Solved{{val("G1_h", 8.30074998558), val("S_h", 6.43856189775), val("G2_h", 4.12901754935),
             val("M_h", 1.13167056733)}}},
    // Young cells are over-represented: each later phase lasts longer.
    {"equal fractions", cycle("0.25, 0.25, 0.25, 0.25"),
     Solved{{val("G1_h", 4.62348187062), val("S_h", 5.33741811207), val("G2_h", 6.31282574001),
             val("M_h", 7.7262742773)}}},
    // M ends at Tc itself: the end of G2 lies past it and M comes out negative.
    {"sum a little above 1", cycle("0.45, 0.35, 0.2000008, 1e-7"),
     Solved{{val("G1_h", 8.82556282801), val("S_h", 8.86161143198), val("G2_h", 6.31285343977),
             val("M_h", -2.76997558669e-05)}}},
    {"sum 0.99", cycle("0.45, 0.35, 0.15, 0.04"), Refused{"the four fractions must add up to 1"}},
  });
}

// --- the documented questions -------------------------------------------------------------------

TEST(CellGrowth, DocumentedQuestionsSolve) {
  // The keys are compared with the topic's own list, so a capability added to the topic without a
  // documented question makes this test fail.
  const FormTally tally = expect_documented_forms_solve("cell growth", false);
  // A documented question for every capability of the topic, and no other.
  EXPECT_EQ(tally.keys, topic_ids(cmb::cell_growth_procedures()));
  // Guards against a run that passes because it had no variants to try.
  EXPECT_GT(tally.variants, 0);
}

// The bodies compute through the counted operators: a work budget that ends
// one step short of a run stops the body with the runtime's "work limit".
TEST(CellGrowth, BodiesCountTheirOperations) {
  // The direct call takes its arguments by position, Tc in seconds and then the four fractions.
  // They are the worked example of the test above, so the body is known to run to its end with
  // them.
  const qd::PyValue Tc = qd::PyValue::from_float(86400);
  const qd::PyValue fractions = qd::py_list_new(
      {qd::PyValue::from_float(0.45), qd::PyValue::from_float(0.35),
       qd::PyValue::from_float(0.15), qd::PyValue::from_float(0.05)});
  // The counter keeps running across calls, so the cost of one run is the difference between two
  // readings.
  const uint64_t before = qd::py_step_counter_cell();
  ASSERT_TRUE(cmb::bio_call("cmb_cell_cycle_age_corrected", {Tc, fractions}).ok());
  const uint64_t steps = qd::py_step_counter_cell() - before;
  // A floor and not an exact count: a body that computed past the counted operators would show few
  // steps or none, while a small change to the formula does not break the test.
  EXPECT_GT(steps, 20u);

  // The budget is a reading of the running counter, not an allowance per call. It is therefore set
  // to the present count plus one step less than the run just measured; steps - 1 alone could
  // already lie behind the counter.
  qd::py_step_budget_cell() = qd::py_step_counter_cell() + steps - 1;
  const auto stopped = cmb::bio_call("cmb_cell_cycle_age_corrected", {Tc, fractions});
  // The budget and the exhausted flag outlive this call, so both are reset before the assertions.
  // ASSERT_FALSE leaves the test at once when it fails, and a reset placed after it would be
  // skipped, leaving later tests in the same process with a spent budget.
  qd::py_step_budget_cell() = UINT64_MAX;
  qd::py_step_exhausted_cell() = false;
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), qd::py_unsupported("work limit"));
}

}}  // namespace
