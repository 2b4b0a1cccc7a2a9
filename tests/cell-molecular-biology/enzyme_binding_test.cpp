// The ten capabilities of "Enzyme kinetics and binding", solved end to end
// through solve with the model's own Model: worked examples to the last
// digit, the edges of each formula, the order in which each body refuses
// its inputs, and what input coercion refuses or converts before a body
// runs (checked again at the body through the dispatcher).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "dispatch.h"
#include "lib.h"
#include "solve/engine.h"
#include "../support/py_test_values.h"
#include "../support/capability_cases.h"

namespace { namespace QD_UNITY_ID {

using namespace qd::test;
using namespace cmb::test;

// Expected refusal text for the two rows that overflow a double, one in the Hill test and one in
// the MWC test. Both send finite, positive inputs, so it is the computed power that fails and not
// an input check.
const char* kNotFinite = "the result is not a finite number for these inputs";

// Wraps a list of doubles as a vector argument for the direct body calls of the Scatchard test.
// The list is taken by value so that it can be moved into the argument.
InputArg v(std::vector<double> xs) { return InputArg::make_vector(std::move(xs)); }

// --- cooperativity -------------------------------------------------------------

TEST(EnzymeBinding, HillEquation) {
  const char* positive = "L, K and n must be a positive number";
  // L equal to K makes (L/K)^n equal to 1, so theta is 1/(1 + 1) = 0.5. The typed row shares this
  // answer because 26 umol/L is 0.026 mol/m^3, the unit in which bare numbers are read.
  const Solved half{{val("theta", 0.5), val("theta_percent", 50.0)}};
  // Each row holds a name, the inputs and the expected outcome, either Solved values or a Refused
  // message. The second form checks the exponent: (0.01/0.02)^2 = 0.25, and 0.25/1.25 = 0.2.
  expect_all("cmb_hill_equation", {
    {"worked example", {num("L", 0.026), num("K", 0.026), num("n", 2.8)}, half},
    {"typed units", {text("L", "26 (umol/L)"), text("K", "26 (umol/L)"), num("n", 2.8)}, half},
    {"second form", {num("L", 0.01), num("K", 0.02), num("n", 2.0)},
     Solved{{val("theta", 0.2), val("theta_percent", 20.0)}}},
    // (L/K)^n is exactly 1.0 whatever n is.
    {"L equal to K", {num("L", 0.5), num("K", 0.5), num("n", 7.3)}, half},
    {"zero L", {num("L", 0), num("K", 0.026), num("n", 2.8)}, Refused{positive}},
    {"negative n", {num("L", 0.026), num("K", 0.026), num("n", -1)}, Refused{positive}},
    // (L/K)^n = 10000^100 passes the largest double.
    {"power overflows", {num("L", 100), num("K", 0.01), num("n", 100)}, Refused{kNotFinite}},
  });
  // These go straight to the body. NaN compares false with everything, so a plain "n <= 0" test
  // would let it through, and infinity is positive. A bool must not pass as the number 1 here,
  // although the MWC site count accepts one.
  for (const InputArg& bad : {f(kNaN), f(kInf), InputArg::make_bool(true)}) {
    expect_body_refuses("cmb_hill_equation", {{"L", f(0.026)}, {"K", f(0.026)}, {"n", bad}},
                        positive);
  }
}

// The inverse of the Hill equation, L = K (theta/(1 - theta))^(1/n). With theta 0.9 the ratio is
// 9, and 0.026 * 9^(1/2.8) gives 0.05699. Both ends of the range are refused: theta 1 would divide
// by zero and theta 0 has no positive ligand concentration.
TEST(EnzymeBinding, HillLigandForFraction) {
  const char* fraction = "the fractional saturation theta must be a fraction between 0 and 1";
  expect_all("cmb_hill_ligand_for_fraction", {
    {"worked example", {num("K", 0.026), num("n", 2.8), num("theta", 0.9)},
     Solved{{val("L", 0.0569867965402), val("L_uM", 56.9867965402)}}},
    {"second form", {text("K", "5 (umol/L)"), num("n", 1.5), num("theta", 0.2)},
     Solved{{val("L", 0.00198425131496), val("L_uM", 1.98425131496)}}},
    {"half saturation", {num("K", 0.026), num("n", 2.8), num("theta", 0.5)},
     Solved{{val("L", 0.026), val("L_uM", 26.0)}}},
    {"theta 0", {num("K", 0.026), num("n", 2.8), num("theta", 0)}, Refused{fraction}},
    {"theta 1", {num("K", 0.026), num("n", 2.8), num("theta", 1)}, Refused{fraction}},
    {"a per cent given as a number", {num("K", 0.026), num("n", 2.8), num("theta", 90)},
     Refused{fraction}},
    // K and n are tested before theta.
    {"zero K and theta 2", {num("K", 0), num("n", 2.8), num("theta", 2)},
     Refused{"K and n must be a positive number"}},
  });
  // A theta that is not finite gets its own message, different from the one for a finite value
  // outside 0 to 1, so the two checks must stay separate.
  for (double bad : {kNaN, kInf}) {
    expect_body_refuses("cmb_hill_ligand_for_fraction",
                        {{"K", f(0.026)}, {"n", f(2.8)}, {"theta", f(bad)}},
                        "the fractional saturation theta must be a number");
  }
  // The unrounded ligand concentration saturates the protein as asked.
  const double L = 0.026 * std::pow(0.9 / (1.0 - 0.9), 1.0 / 2.8);
  // L is recomputed here at full precision because the expected values elsewhere carry only 12
  // significant digits. Feeding it back through the forward equation ties the two capabilities
  // together: a change to one formula alone breaks this row.
  expect_answer("cmb_hill_equation",
                {"round trip", {num("L", L), num("K", 0.026), num("n", 2.8)},
                 Solved{{val("theta", 0.9), val("theta_percent", 90.0)}}});
}

TEST(EnzymeBinding, HillCoefficientFromEc) {
  // The coefficient is n = ln 81 / ln(EC90/EC10) and EC50 is the geometric mean of the two inputs.
  // Equal inputs would divide by ln 1 = 0 and reversed ones would give a negative n, hence one
  // refusal for both.
  const char* order = "EC90 must exceed EC10";
  // A ratio of 81 gives n = 1 and EC50 = sqrt(0.001 * 0.081) = 0.009. In the second form the ratio
  // 9 is the square root of 81, so n doubles to 2, and sqrt(0.01 * 0.09) = 0.03.
  expect_all("cmb_hill_coefficient_from_ec", {
    {"worked example", {num("EC10", 0.001), num("EC90", 0.081)},
     Solved{{val("n", 1.0), val("EC50", 0.009), val("ratio", 81.0)}}},
    {"second form", {text("EC10", "10 (umol/L)"), text("EC90", "90 (umol/L)")},
     Solved{{val("n", 2.0), val("EC50", 0.03), val("ratio", 9.0)}}},
    {"equal", {num("EC10", 0.01), num("EC90", 0.01)}, Refused{order}},
    {"reversed", {num("EC10", 0.09), num("EC90", 0.01)}, Refused{order}},
    // Positivity before the order.
    {"zero EC10", {num("EC10", 0), num("EC90", 0.081)},
     Refused{"EC10 and EC90 must be a positive number"}},
  });
}

TEST(EnzymeBinding, MwcSaturation) {
  const char* positive = "S, KR, c and L0 must be a positive number";
  const char* sites = "the number of sites n must be a whole number from 1 to 12";
  // Fixes S, KR and L0 so that alpha = S/KR stays at 5, and lets a row vary only c and n. The item
  // for n is passed in whole so that a row can choose its type, such as a whole number or the
  // float 4.0.
  auto worked = [](double c, InputItem n) {
    return std::vector<InputItem>{num("S", 0.01), num("KR", 0.002), num("c", c),
                                  num("L0", 9000), std::move(n)};
  };
  // With alpha = 5 and c = 0.01 the R state weighs 6^4 = 1296 and the T state 9000 * 1.05^4 =
  // 10939.56, so R_fraction = 1296/12235.56 = 0.1059. Y = (5 * 6^3 + 9000 * 0.05 *
  // 1.05^3)/12235.56 = 0.1308.
  const Solved four{{val("Y", 0.130842539341), val("R_fraction", 0.105920807646)}};
  // Two kinds of failure are told apart here: Coercion rows stop before the body runs, with a
  // message that starts with the input's name, while Refused rows carry the body's own text. The
  // second form is small enough to do by hand: 36/(36 + 100 * 1.5^2) = 36/261 = 0.1379.
  expect_all("cmb_mwc_saturation", {
    {"worked example", worked(0.01, whole("n", 4)), four},
    {"typed units",
     {text("S", "10 (umol/L)"), text("KR", "2 (umol/L)"), num("c", 0.01), num("L0", 9000),
      text("n", "4")},
     four},
    {"second form",
     {num("S", 0.5), num("KR", 0.1), num("c", 0.1), num("L0", 100), whole("n", 2)},
     Solved{{val("Y", 0.402298850575), val("R_fraction", 0.137931034483)}}},
    // The powers with exponent 0 are exactly 1.0.
    {"one site", worked(0.01, whole("n", 1)),
     Solved{{val("Y", 0.0481175972927), val("R_fraction", 0.000634517766497)}}},
    {"twelve sites", worked(0.01, whole("n", 12)),
     Solved{{val("Y", 0.833327499413), val("R_fraction", 0.99999257501)}}},
    // c = 1: no cooperativity, Y = S/(S + KR) and R_fraction = 1/(1 + L0).
    {"c of 1", worked(1, whole("n", 4)),
     Solved{{val("Y", 0.833333333333), val("R_fraction", 0.000111098766804)}}},
    {"c above 1", worked(2, whole("n", 4)),
     Solved{{val("Y", 0.909090163993), val("R_fraction", 9.83529702324e-06)}}},
    {"c of 0", worked(0, whole("n", 4)), Refused{positive}},
    // Coercion reads n first: a whole float is the int, the bounds its own.
    {"n given as 4.0", worked(0.01, num("n", 4.0)), four},
    {"n of 0", worked(0.01, whole("n", 0)), Coercion{"n: must be at least 1, got 0."}},
    {"n of 13", worked(0.01, whole("n", 13)), Coercion{"n: must be at most 12, got 13."}},
    // (1 + alpha)^12 with alpha = 1e26 passes the largest double.
    {"power overflows",
     {num("S", 1e20), num("KR", 1e-6), num("c", 0.01), num("L0", 9000), whole("n", 12)},
     Refused{kNotFinite}},
  });
  // Builds the arguments for calls that skip coercion, so that n reaches the body with exactly the
  // type and value given.
  auto args = [](double S, InputArg n) {
    return InputArgs{{"S", f(S)}, {"KR", f(0.002)}, {"c", f(0.01)}, {"L0", f(9000)}, {"n", n}};
  };
  // What coercion refuses or converts, the body refuses on its own.
  for (const InputArg& n : {InputArg::make_int(0), InputArg::make_int(13), f(4.0)}) {
    // The float 4.0 solves in the table above, where coercion turns it into an int, but is refused
    // here. The body thus checks both the type and the range of n, and does not rely on its caller
    // for either.
    expect_body_refuses("cmb_mwc_saturation", args(0.01, n), sites);
  }
  // Positivity before the number of sites.
  expect_body_refuses("cmb_mwc_saturation", args(0, InputArg::make_int(13)), positive);
  // True is an int of value 1, as in Python.
  const qd::RunResult one = cmb::run_capability("cmb_mwc_saturation",
                                                args(0.01, InputArg::make_bool(true)));
  // get_if gives a null pointer when the run ended in something other than RunDone, so the
  // assertions on the pointer and on the item count must come before the items are read.
  const auto* done = std::get_if<qd::RunDone>(&one);
  ASSERT_NE(done, nullptr);
  ASSERT_EQ(done->items.size(), 2u);
  // The first item is Y, and it must equal the value of the "one site" row exactly, with no
  // tolerance.
  EXPECT_EQ(number_of(done->items[0].value), 0.0481175972927);
}

// --- binding equilibria ------------------------------------------------------------

TEST(EnzymeBinding, FractionBound) {
  const char* positive = "L and Kd must be a positive number";
  const char* receptor = "the receptor concentration Rt must be a positive number";
  // theta = L/(L + Kd), so 1e-5/1.5e-5 = 2/3. Rt is optional and adds bound = Rt * theta: 50
  // nmol/L is 5e-5 mol/m^3, and a sixth of that is 8.333e-6. A given Rt of zero is refused, not
  // treated as absent.
  expect_all("cmb_fraction_bound", {
    // Without Rt there is no bound key at all.
    {"worked example", {num("L", 1e-5), num("Kd", 5e-6)},
     Solved{{val("theta", 0.666666666667), val("theta_percent", 66.6666666667)}}},
    {"second form", {text("L", "200 (nmol/L)"), text("Kd", "1000 (nmol/L)"), text("Rt", "50 (nmol/L)")},
     Solved{{val("theta", 0.166666666667), val("theta_percent", 16.6666666667),
             val("bound", 8.33333333333e-06)}}},
    {"L equal to Kd", {num("L", 5e-6), num("Kd", 5e-6)},
     Solved{{val("theta", 0.5), val("theta_percent", 50.0)}}},
    {"zero L", {num("L", 0), num("Kd", 5e-6)}, Refused{positive}},
    {"zero Rt", {num("L", 1e-5), num("Kd", 5e-6), num("Rt", 0)}, Refused{receptor}},
    // L and Kd come before the receptor total.
    {"zero L and zero Rt", {num("L", 0), num("Kd", 5e-6), num("Rt", 0)}, Refused{positive}},
  });
  // NaN must count as a given but invalid Rt. If it were taken for a missing one, the body would
  // answer without the bound value and hide the bad input.
  expect_body_refuses("cmb_fraction_bound", {{"L", f(1e-5)}, {"Kd", f(5e-6)}, {"Rt", f(kNaN)}},
                      receptor);
}

TEST(EnzymeBinding, LigandDepletionBinding) {
  const char* positive = "Rt, Lt and Kd must be a positive number";
  // RL is the smaller root of the binding quadratic. In the worked example b = Rt + Lt + Kd = 4e-5
  // and disc = b^2 - 4 Rt Lt = 8e-10, so RL = (4e-5 - 2.828e-5)/2 = 5.858e-6. The "little ligand"
  // row needs a form without that subtraction, such as 2 Rt Lt/(b + sqrt(disc)). In the negative
  // row b rounds to 2, so b^2 = 4 falls just below 4 Rt Lt.
  expect_all("cmb_ligand_depletion_binding", {
    {"worked example", {num("Rt", 1e-5), num("Lt", 2e-5), num("Kd", 1e-5)},
     Solved{{val("RL", 5.85786437627e-06), val("fraction_receptor_bound", 0.585786437627),
             val("free_ligand", 1.41421356237e-05), val("fraction_ligand_bound", 0.292893218813)}}},
    {"second form",
     {text("Rt", "100 (nmol/L)"), text("Lt", "50 (nmol/L)"), text("Kd", "2 (nmol/L)")},
     Solved{{val("RL", 4.81432234456e-05), val("fraction_receptor_bound", 0.481432234456),
             val("free_ligand", 1.85677655437e-06), val("fraction_ligand_bound", 0.962864468913)}}},
    // Rt Lt tiny against b^2: (b - sqrt(disc)) / 2 would give 5.0004e-13.
    {"little ligand", {num("Rt", 1.0), num("Lt", 1e-12), num("Kd", 1.0)},
     Solved{{val("RL", 5e-13), val("fraction_receptor_bound", 5e-13), val("free_ligand", 5e-13),
             val("fraction_ligand_bound", 0.5)}}},
    // Rounding alone makes the discriminant -8.9e-16.
    {"negative computed discriminant",
     {num("Rt", 1.0), num("Lt", std::nextafter(1.0, 2.0)), num("Kd", 1e-300)},
     Refused{"math domain error"}},
    {"zero Rt", {num("Rt", 0), num("Lt", 2e-5), num("Kd", 1e-5)}, Refused{positive}},
    {"zero Kd", {num("Rt", 1e-5), num("Lt", 2e-5), num("Kd", 0)}, Refused{positive}},
  });
}

TEST(EnzymeBinding, CompetitiveOccupancy) {
  // All fractions share the denominator 1 + L/Kd + I/Ki. The worked example has 1 + 2 + 2 = 5,
  // hence 0.4, 0.4 and 0.2, and Kd_app = Kd (1 + I/Ki) = 1.5e-5. Zero concentrations are valid
  // because they appear only in numerators, while Kd and Ki are divisors and must be positive.
  expect_all("cmb_competitive_occupancy", {
    {"worked example", {num("L", 1e-5), num("Kd", 5e-6), num("I", 2e-5), num("Ki", 1e-5)},
     Solved{{val("occupancy_L", 0.4), val("occupancy_I", 0.4), val("free_fraction", 0.2),
             val("Kd_app", 1.5e-05)}}},
    {"second form",
     {text("L", "100 (nmol/L)"), text("Kd", "100 (nmol/L)"), text("I", "1000 (nmol/L)"),
      text("Ki", "50 (nmol/L)")},
     Solved{{val("occupancy_L", 0.0454545454545), val("occupancy_I", 0.909090909091),
             val("free_fraction", 0.0454545454545), val("Kd_app", 0.0021)}}},
    {"no ligand, no competitor", {num("L", 0), num("Kd", 5e-6), num("I", 0), num("Ki", 1e-5)},
     Solved{{val("occupancy_L", 0.0), val("occupancy_I", 0.0), val("free_fraction", 1.0),
             val("Kd_app", 5e-06)}}},
    {"competitor alone", {num("L", 0), num("Kd", 5e-6), num("I", 2e-5), num("Ki", 1e-5)},
     Solved{{val("occupancy_L", 0.0), val("occupancy_I", 0.666666666667),
             val("free_fraction", 0.333333333333), val("Kd_app", 1.5e-05)}}},
    // The constants are tested before the concentrations.
    {"zero Kd and negative L", {num("L", -1), num("Kd", 0), num("I", 2e-5), num("Ki", 1e-5)},
     Refused{"Kd and Ki must be a positive number"}},
    {"negative competitor", {num("L", 1e-5), num("Kd", 5e-6), num("I", -1e-6), num("Ki", 1e-5)},
     Refused{"L and I must be zero or positive"}},
  });
}

// --- binding constants ---------------------------------------------------------------

TEST(EnzymeBinding, KdFromRates) {
  const char* positive = "kon and koff must be a positive number";
  // Kd = koff/kon = 0.001/1000 = 1e-6 mol/m^3, which is 1e-9 mol/L or 1 nM, and Ka_per_M is the
  // inverse of the molar value. Half-life is ln 2/koff and residence time 1/koff, both in seconds.
  const Solved worked{{val("Kd", 1e-06), val("Kd_nM", 1.0), val("Ka_per_M", 1000000000.0),
                       val("half_life", 693.14718056), val("residence_time", 1000.0)}};
  // The typed rows must land on the same answer as the bare SI numbers, which checks the
  // conversion of a compound unit and both ways of writing a million. A koff of zero is refused
  // since Ka, the half-life and the residence time all divide by it.
  expect_all("cmb_kd_from_rates", {
    {"worked example", {num("kon", 1000), num("koff", 0.001)}, worked},
    // 1e6 1/(M*s) is 1000 m^3/(mol*s).
    {"typed units", {text("kon", "1000000 1/((mol/L)*s)"), text("koff", "0.001 1/s")}, worked},
    {"written with an exponent", {text("kon", "1e6 1/((mol/L)*s)"), text("koff", "0.001 1/s")},
     worked},
    {"second form", {num("kon", 500), num("koff", 0.2)},
     Solved{{val("Kd", 0.0004), val("Kd_nM", 400.0), val("Ka_per_M", 2500000.0),
             val("half_life", 3.4657359028), val("residence_time", 5.0)}}},
    {"zero koff", {num("kon", 1000), num("koff", 0)}, Refused{positive}},
    {"negative kon", {num("kon", -1), num("koff", 0.001)}, Refused{positive}},
  });
}

TEST(EnzymeBinding, BindingFreeEnergy) {
  const char* positive = "Kd and T must be a positive number";
  // dG = R T ln(Kd / 1 mol/L). A Kd of 1e-5 mol/m^3 is 1e-8 mol/L, so ln is -18.42 and R T is
  // about 2479 J/mol, giving -45664 J/mol. The kcal value divides the kJ value by 4.184.
  const Solved worked{{val("dG", -45664.0760203), val("dG_kJ_mol", -45.6640760203),
                       val("dG_kcal_mol", -10.9139761043)}};
  // The Celsius row needs an offset and not just a factor: 25 degC must become 298.15 K. A Kd of
  // 1000 mol/m^3 is 1 mol/L, where ln 1 = 0, and above it dG turns positive. The 1e-321 row passes
  // the positivity check, as the number is tiny but not zero, and fails only in the logarithm.
  expect_all("cmb_binding_free_energy", {
    {"worked example", {num("Kd", 1e-5), num("T", 298.15)}, worked},
    {"degrees Celsius", {num("Kd", 1e-5), text("T", "25 degC")}, worked},
    {"second form", {text("Kd", "2500 (nmol/L)"), text("T", "310.15 K")},
     Solved{{val("dG", -33263.6126368), val("dG_kJ_mol", -33.2636126368),
             val("dG_kcal_mol", -7.95019422487)}}},
    // The standard state itself, and a Kd above it.
    {"Kd of 1 M", {num("Kd", 1000), num("T", 298.15)},
     Solved{{val("dG", 0.0), val("dG_kJ_mol", 0.0), val("dG_kcal_mol", 0.0)}}},
    {"Kd of 2 M", {num("Kd", 2000), num("T", 298.15)},
     Solved{{val("dG", 1718.2820758), val("dG_kJ_mol", 1.7182820758),
             val("dG_kcal_mol", 0.410679272418)}}},
    {"zero T", {num("Kd", 1e-5), num("T", 0)}, Refused{positive}},
    {"zero Kd", {num("Kd", 0), num("T", 298.15)}, Refused{positive}},
    // Kd in mol/L underflows to 0.0.
    {"Kd of 1e-321", {num("Kd", 1e-321), num("T", 298.15)}, Refused{"math domain error"}},
  });
}

// --- fit ------------------------------------------------------------------------------

TEST(EnzymeBinding, ScatchardFit) {
  const char* count = "give at least 3 bound and free concentrations";
  // Kd is -1/slope, so a flat line would divide by zero and a rising one would give a negative Kd.
  const char* slope = "the Scatchard line must have a negative slope";
  // The fit is a straight line of B/F against B, with slope -1/Kd and intercept Bmax/Kd. In the
  // worked example Kd = 1/0.20054 = 4.986 and Bmax = 20.040 * 4.986 = 99.93. In the rising row B/F
  // is 1, 2, 3, and in the flat row it is 1, 1, 1. The unequal lists are both long enough for
  // coercion, so the body must compare their lengths itself.
  expect_all("cmb_scatchard_fit", {
    {"worked example", {text("B", "16.7, 28.6, 50, 66.7, 80"), text("F", "1, 2, 5, 10, 20")},
     Solved{{val("Kd", 4.98648892749), val("Bmax", 99.9303765767), val("slope", -0.20054190725),
             val("intercept", 20.0402283109), val("r2", 0.99999711189)}}},
    {"second form", {text("B", "[9, 16.5, 28, 41]"), text("F", "[0.5, 1, 2, 4]")},
     Solved{{val("Kd", 4.14004859731), val("Bmax", 84.4319637729),
             val("slope", -0.241543058372), val("intercept", 20.393954754),
             val("r2", 0.992705787788)}}},
    // B = 100 F / (5 + F): the line is exact, r2 just below 1 before rounding.
    {"one-site data",
     {text("B", "16.666666666666668, 28.571428571428573, 50, 66.66666666666667, 80"),
      text("F", "1, 2, 5, 10, 20")},
     Solved{{val("Kd", 5.0), val("Bmax", 100.0), val("slope", -0.2), val("intercept", 20.0),
             val("r2", 1.0)}}},
    {"two points", {text("B", "10, 20"), text("F", "1, 2")},
     Coercion{"B: needs at least 3 entries, got 2."}},
    {"unequal lengths", {text("B", "1, 2, 3, 4"), text("F", "1, 2, 3, 4, 5")}, Refused{count}},
    {"zero free value", {text("B", "1, 2, 3"), text("F", "1, 0, 3")},
     Refused{"free concentrations must be positive"}},
    // Bound values are tested first.
    {"zero bound and zero free", {text("B", "0, 2, 3"), text("F", "1, 0, 3")},
     Refused{"bound concentrations must be positive"}},
    {"equal bound values", {text("B", "10, 10, 10"), text("F", "1, 2, 3")},
     Refused{"the x values must not all be equal"}},
    {"rising line", {text("B", "1, 2, 3"), text("F", "1, 1, 1")}, Refused{slope}},
    {"flat line", {text("B", "1, 2, 3"), text("F", "1, 2, 3")}, Refused{slope}},
  });
  // Fewer than three points and unequal lengths: one message at the body.
  expect_body_refuses("cmb_scatchard_fit", {{"B", v({10, 20})}, {"F", v({1, 2})}}, count);
  expect_body_refuses("cmb_scatchard_fit", {{"B", v({10, 20, 30})}, {"F", v({1, 2})}}, count);
  // Infinity is greater than zero, so a sign test alone would accept it; the body refuses it with
  // the positivity message. The zero in F shows that bound values are still tested first.
  expect_body_refuses("cmb_scatchard_fit", {{"B", v({10, kInf, 30})}, {"F", v({1, 2, 0})}},
                      "bound concentrations must be positive");
}

// --- the documented questions ------------------------------------------------------------

// Every question the pack documents for the topic, and each of its check
// variants, solves to its key; only the variants that change the leading 1
// of a rate constant's unit do not read.
TEST(EnzymeBinding, DocumentedQuestionsSolve) {
  // A set, so several documented questions for one capability count once in the comparison at the
  // end.
  std::set<std::string> keys;
  int variants = 0, unreadable = 0;
  for (const qd::JsonValue& form : cmb::bio_model().forms) {
    const std::string key = qd::pack_read_text(form, "key");
    const qd::Procedure* p = qd::model_find_by_key(cmb::bio_model().procedures, key);
    // A form whose key has no procedure is skipped, as is one from another topic. The rfind call
    // with position 0 is a "starts with" test, so text after the topic's name does not matter.
    if (!p || p->topic.rfind("enzyme kinetics and binding", 0) != 0) continue;
    keys.insert(key);
    // The form itself goes first and its check variants follow. The pointers refer to values
    // inside the model and are used only within this pass of the loop.
    std::vector<const qd::JsonValue*> statements = {&form};
    // Every form of this topic must carry a "checks" array, even an empty one, because the result
    // of the lookup is dereferenced without a test.
    for (const qd::JsonValue& c : *form.find("checks")->as_array()) statements.push_back(&c);
    variants += int(statements.size()) - 1;
    for (const qd::JsonValue* s : statements) {
      const std::string q = qd::pack_read_text(*s, "q");
      SCOPED_TRACE(q);
      const qd::Answer a = qd::solve(cmb::bio_model(), key, stated_inputs(*s));
      // The leading space keeps the match to a unit that begins with 2, so a text such as "12/s"
      // is not taken for a changed one.
      const bool unit_changed = q.find(" 2/(M*s)") != std::string::npos ||
                                q.find(" 2/s") != std::string::npos;
      if (unit_changed) {
        // Counted so that the total can be pinned below; otherwise a wider match could move
        // questions out of the solved branch unnoticed.
        ++unreadable;
        EXPECT_EQ(a.outcome, qd::kOutcomeInvalidInput);
        EXPECT_EQ(a.message.rfind("cannot read ", 0), 0u) << a.message;
      } else {
        EXPECT_EQ(a.outcome, qd::kOutcomeSolved) << a.message;
      }
    }
  }
  // A documented question for every capability of the topic, and no other.
  EXPECT_EQ(keys, topic_ids(cmb::enzyme_binding_procedures()));
  // Without this, forms that all had empty "checks" arrays would pass with no variant tried.
  EXPECT_GT(variants, 0);
  EXPECT_EQ(unreadable, 6);
}

// The bodies compute through the counted operators: a work budget that ends
// one step short of a run stops the body with the runtime's "work limit".
TEST(EnzymeBinding, BodiesCountTheirOperations) {
  // The data of the Scatchard worked example, passed as Python-style lists in positional order, B
  // before F.
  const PyValue B = L({F(16.7), F(28.6), F(50.0), F(66.7), F(80.0)});
  const PyValue Fr = L({F(1.0), F(2.0), F(5.0), F(10.0), F(20.0)});
  // The counter runs on from earlier work, so the cost of one call is the difference between two
  // readings.
  const uint64_t before = qd::py_step_counter_cell();
  ASSERT_TRUE(cmb::bio_call("cmb_scatchard_fit", {B, Fr}).ok());
  const uint64_t steps = qd::py_step_counter_cell() - before;
  // Guards the test itself: a body that bypassed the counted operators would leave steps near
  // zero, and the budget set below would prove nothing.
  EXPECT_GT(steps, 50u);

  // The budget is an absolute counter reading, not an allowance per call, so it starts from the
  // current count. The second call has the same inputs and needs the same number of steps, which
  // leaves it exactly one short.
  qd::py_step_budget_cell() = qd::py_step_counter_cell() + steps - 1;
  const auto stopped = cmb::bio_call("cmb_scatchard_fit", {B, Fr});
  // The budget and the exhausted flag outlive this test, so both are reset before the assertions.
  // A failing ASSERT returns at once, and a reset placed after it would be skipped, leaving later
  // tests with a spent budget.
  qd::py_step_budget_cell() = UINT64_MAX;
  qd::py_step_exhausted_cell() = false;
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), qd::py_unsupported("work limit"));
}

}}  // namespace
