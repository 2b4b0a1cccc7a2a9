// The twelve capabilities of "Enzyme kinetics", solved end to end through
// solve with the model's own Model: worked examples to the last digit, the
// edges of each formula, the order in which each body refuses its inputs,
// and what input coercion refuses before a body runs (checked again at the
// body through the dispatcher).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "dispatch.h"
#include "enzyme_kinetics.h"
#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "../support/capability_cases.h"

namespace { namespace QD_UNITY_ID {

using namespace cmb::test;
using qd::test::kInf;
using qd::test::kNaN;
using namespace qd::test;

// Expected wherever valid inputs take the arithmetic out of range. The cases below reach it by
// overflow (1e300 / 1e-300) and by a division whose divisor has underflowed to 0.
const char* kNotFinite = "the result is not a finite number for these inputs";

// --- reversible inhibition ------------------------------------------------------

std::vector<InputItem> inhibition(double Vmax, double Km, double S, double I, double Ki) {
  // Plain numbers are in mmol/L and seconds, as the typed rows show: 6 umol/L per minute is 0.1
  // umol/L per second, hence Vmax 0.0001, and 50 umol/L is Km 0.05.
  return {num("Vmax", Vmax), num("Km", Km), num("S", S), num("I", I), num("Ki", Ki)};
}

// The classic modes and the mixed one report the same first three outputs and differ in the
// fourth, so its name is passed in. Expected values carry twelve significant digits because the
// results are rounded to that.
Solved rates(double v, double Km_app, double Vmax_app, double last, const char* last_name) {
  return Solved{{val("v", v), val("Km_app", Km_app), val("Vmax_app", Vmax_app),
                 val(last_name, last)}};
}

Solved inhibited(double v, double Km_app, double Vmax_app, double percent) {
  return rates(v, Km_app, Vmax_app, percent, "percent_inhibition");
}

// The three classic modes share their checks: what one refuses, all do.
TEST(EnzymeKinetics, ClassicInhibitionModes) {
  // One row per mode. The inputs are the same for every row, so a row holds just the outputs that
  // depend on the mode.
  struct Mode {
    const char* key;
    // The case without inhibitor needs no field: at I = 0 the three modes agree on the plain rate,
    // 0.0001 * 0.1 / (0.05 + 0.1) = 6.66666666667e-05.
    Solved worked, second, no_substrate;
  };
  // In the worked example 1 + I/Ki = 1 + 0.02/0.01 = 3. Competitive multiplies Km by 3: v = 0.0001
  // * 0.1 / (0.15 + 0.1) = 4e-05, 40 per cent below the uninhibited 6.67e-05. Uncompetitive
  // divides both Km and Vmax by 3, noncompetitive Vmax alone. The second form has 0.5/0.25 = 2 and
  // so the same factor 3.
  const std::vector<Mode> modes = {
      // Km_app is 0.15000000000000002 and the per cent 39.99999999999999
      // before rounding.
      {"cmb_competitive_inhibition", inhibited(4e-05, 0.15, 0.0001, 40.0),
       inhibited(2.85714285714e-07, 3.0, 2e-06, 57.1428571429), inhibited(0.0, 0.15, 0.0001, 0.0)},
      {"cmb_uncompetitive_inhibition",
       inhibited(2.85714285714e-05, 0.0166666666667, 3.33333333333e-05, 57.1428571429),
       inhibited(4e-07, 0.333333333333, 6.66666666667e-07, 40.0),
       inhibited(0.0, 0.0166666666667, 3.33333333333e-05, 0.0)},
      {"cmb_noncompetitive_inhibition",
       inhibited(2.22222222222e-05, 0.05, 3.33333333333e-05, 66.6666666667),
       inhibited(2.22222222222e-07, 1.0, 6.66666666667e-07, 66.6666666667),
       inhibited(0.0, 0.05, 3.33333333333e-05, 0.0)},
  };
  // This check comes before the one on S and I; the row with a negative S and a Ki of 0 breaks
  // both rules and must get this message.
  const char* positive = "Vmax, Km and Ki must be a positive number";
  const char* non_negative = "S and I must be zero or positive";
  for (const Mode& m : modes) {
    // Without substrate the inhibited and the uninhibited rate are both 0, so their plain ratio
    // would be 0/0. The expected percentage is 0.0, and Km_app and Vmax_app are still reported.
    expect_all(m.key, {
      {"worked example", inhibition(0.0001, 0.05, 0.1, 0.02, 0.01), m.worked},
      {"typed units",
       {text("Vmax", "6 (umol/L)/min"), text("Km", "50 (umol/L)"), text("S", "100 (umol/L)"),
        text("I", "20 (umol/L)"), text("Ki", "10 (umol/L)")}, m.worked},
      {"second form", inhibition(2e-06, 1.0, 0.5, 0.5, 0.25), m.second},
      {"no substrate", inhibition(0.0001, 0.05, 0.0, 0.02, 0.01), m.no_substrate},
      {"no inhibitor", inhibition(0.0001, 0.05, 0.1, 0.0, 0.01),
       inhibited(6.66666666667e-05, 0.05, 0.0001, 0.0)},
      {"Ki of 0", inhibition(0.0001, 0.05, 0.1, 0.02, 0.0), Refused{positive}},
      {"negative Km", inhibition(0.0001, -0.05, 0.1, 0.02, 0.01), Refused{positive}},
      {"negative S", inhibition(0.0001, 0.05, -0.1, 0.02, 0.01), Refused{non_negative}},
      {"negative I", inhibition(0.0001, 0.05, 0.1, -0.02, 0.01), Refused{non_negative}},
      {"negative S and Ki of 0", inhibition(0.0001, 0.05, -0.1, 0.02, 0.0), Refused{positive}},
    });
    // Infinity would pass a bare test for being above 0, so this holds the body's check to finite
    // numbers as well.
    expect_body_refuses(m.key, {{"Vmax", f(kInf)}, {"Km", f(0.05)}, {"S", f(0.1)},
                                {"I", f(0.02)}, {"Ki", f(0.01)}}, positive);
    // NaN fails every ordered comparison, so a check written as S < 0 would let it through. The
    // other arguments are valid, which leaves S as the sole cause of the refusal.
    expect_body_refuses(m.key, {{"Vmax", f(0.0001)}, {"Km", f(0.05)}, {"S", f(kNaN)},
                                {"I", f(0.02)}, {"Ki", f(0.01)}}, non_negative);
  }
}

// The core compares the mode word exactly: anything but the first two words
// computes the noncompetitive case.
TEST(EnzymeKinetics, InhibitionCoreTakesOtherWordsAsNoncompetitive) {
  // Comparing the printed dict checks the four outputs, their order and their rounding in one
  // string. A failed call records a failure and yields an empty string, so the error result is
  // never dereferenced. ASSERT_TRUE would not compile here, since it returns without a value.
  auto rate_of = [](const PyValue& mode) {
    PyResult<PyValue> r = cmb::bio_inhibition_rate(F(0.0001), F(0.05), F(0.1), F(0.02), F(0.01), mode);
    EXPECT_TRUE(r.ok());
    return r.ok() ? qd::py_repr(*r) : std::string();
  };
  auto rate = [&](const char* mode) { return rate_of(S(mode)); };
  const std::string noncompetitive = rate("noncompetitive");
  // Pinning the text first gives the comparisons below a known reference; otherwise they would
  // also hold if every mode returned the same wrong dict.
  EXPECT_EQ(noncompetitive,
            "{'v': 2.22222222222e-05, 'Km_app': 0.05, 'Vmax_app': 3.33333333333e-05, "
            "'percent_inhibition': 66.6666666667}");
  EXPECT_EQ(rate("Competitive"), noncompetitive);
  EXPECT_EQ(rate("mixed"), noncompetitive);
  // The counterpart to the equalities above: the exact word must change the result, which shows
  // that the core does read the mode.
  EXPECT_NE(rate("competitive"), noncompetitive);
  // A mode that is no str is no word.
  EXPECT_EQ(rate_of(I(1)), noncompetitive);
  // A list that contains the word is not equal to it, so the match is on the whole value and not
  // on membership.
  EXPECT_EQ(rate_of(L({S("competitive")})), noncompetitive);
}

// Mixed inhibition has separate constants for the free enzyme (Ki) and for the enzyme-substrate
// complex (Kii), so Km and Vmax are scaled by different factors.
TEST(EnzymeKinetics, MixedInhibition) {
  // Vmax and Km are fixed here, which is why the second form, with other values for both, spells
  // out its whole input list.
  auto mixed = [](double S, double I, double Ki, double Kii) {
    return std::vector<InputItem>{num("Vmax", 0.0001), num("Km", 0.05), num("S", S),
                                  num("I", I),         num("Ki", Ki),   num("Kii", Kii)};
  };
  // alpha is Kii/Ki, for example 0.04/0.01 = 4. It does not depend on I, so it stays 4.0 in the
  // row without inhibitor.
  auto out = [](double v, double Km_app, double Vmax_app, double alpha) {
    return rates(v, Km_app, Vmax_app, alpha, "alpha");
  };
  const char* positive = "Vmax, Km, Ki and Kii must be a positive number";
  // In the worked example 1 + I/Ki = 3 and 1 + I/Kii = 1.5. So Km_app = 0.05 * 3 / 1.5 = 0.1,
  // Vmax_app = 0.0001 / 1.5 = 6.67e-05 and v = 6.67e-05 * 0.1 / (0.1 + 0.1) = 3.33e-05. The last
  // row breaks two rules and pins the check of the constants before that of S and I.
  expect_all("cmb_mixed_inhibition", {
    // Km_app is 0.10000000000000002 before rounding.
    {"worked example", mixed(0.1, 0.02, 0.01, 0.04),
     out(3.33333333333e-05, 0.1, 6.66666666667e-05, 4.0)},
    {"typed units",
     {text("Vmax", "6 (umol/L)/min"), text("Km", "50 (umol/L)"), text("S", "100 (umol/L)"),
      text("I", "20 (umol/L)"), text("Ki", "10 (umol/L)"), text("Kii", "40 (umol/L)")},
     out(3.33333333333e-05, 0.1, 6.66666666667e-05, 4.0)},
    {"second form",
     {num("Vmax", 2e-06), num("Km", 1.0), num("S", 0.5), num("I", 0.5), num("Ki", 1.0),
      num("Kii", 0.2)},
     out(3.07692307692e-07, 0.428571428571, 5.71428571429e-07, 0.2)},
    // Equal constants are the noncompetitive case.
    {"Kii equal to Ki", mixed(0.1, 0.02, 0.01, 0.01),
     out(2.22222222222e-05, 0.05, 3.33333333333e-05, 1.0)},
    {"no substrate", mixed(0.0, 0.02, 0.01, 0.04), out(0.0, 0.1, 6.66666666667e-05, 4.0)},
    {"no inhibitor", mixed(0.1, 0.0, 0.01, 0.04), out(6.66666666667e-05, 0.05, 0.0001, 4.0)},
    {"Kii of 0", mixed(0.1, 0.02, 0.01, 0.0), Refused{positive}},
    {"negative I", mixed(0.1, -0.02, 0.01, 0.04), Refused{"S and I must be zero or positive"}},
    {"negative I and Kii of 0", mixed(0.1, -0.02, 0.01, 0.0), Refused{positive}},
  });
}

// The relation between IC50 and Ki depends on the mode, so each word is run on the same numbers.
// Coercion normalises or refuses the word first; the loop at the end goes round it to test the
// body's own comparison.
TEST(EnzymeKinetics, Ic50ToKi) {
  auto ic50 = [](const char* mode, double IC50, double S, double Km) {
    return std::vector<InputItem>{text("mode", mode), num("IC50", IC50), num("S", S),
                                  num("Km", Km)};
  };
  // Ki_uM is the same quantity in umol/L, 1000 times the mmol/L figure.
  auto ki = [](double Ki, double Ki_uM) { return Solved{{val("Ki", Ki), val("Ki_uM", Ki_uM)}}; };
  // Competitive: Ki = IC50 / (1 + S/Km) = 0.01 / (1 + 0.1/0.05) = 0.01/3. Uncompetitive uses Km/S
  // instead, 0.01 / (1 + 0.5) = 0.00667, and noncompetitive returns IC50 unchanged.
  const Solved worked = ki(0.00333333333333, 3.33333333333);
  const char* positive = "IC50, S and Km must be a positive number";
  expect_all("cmb_ic50_to_ki", {
    {"worked example", ic50("competitive", 0.01, 0.1, 0.05), worked},
    {"uncompetitive", ic50("uncompetitive", 0.01, 0.1, 0.05), ki(0.00666666666667, 6.66666666667)},
    {"noncompetitive", ic50("noncompetitive", 0.01, 0.1, 0.05), ki(0.01, 10.0)},
    {"second form", ic50("uncompetitive", 0.5, 1.0, 3.0), ki(0.125, 125.0)},
    // Coercion matches the choice without regard to case and hands over the
    // pack's spelling.
    {"fifth form",
     {text("mode", "Competitive"), text("IC50", "10 (umol/L)"), text("S", "0.1 (mmol/L)"),
      text("Km", "50 (umol/L)")}, worked},
    {"mixed", ic50("mixed", 0.01, 0.1, 0.05),
     Coercion{"mode: one of competitive, uncompetitive, noncompetitive; got 'mixed'."}},
    // S is required even where the relation does not use it.
    {"noncompetitive without substrate", ic50("noncompetitive", 0.01, 0.0, 0.05),
     Refused{positive}},
    {"IC50 of 0", ic50("competitive", 0.0, 0.1, 0.05), Refused{positive}},
  });
  // The body compares the word exactly, before any number.
  const char* mode = "mode: competitive, uncompetitive or noncompetitive";
  // The IC50 of -1 is invalid too, so getting the mode message shows which check runs first.
  for (const char* word : {"Competitive", "mixed", ""}) {
    expect_body_refuses("cmb_ic50_to_ki",
                        {{"mode", InputArg::make_text(word)}, {"IC50", f(-1)}, {"S", f(0.1)},
                         {"Km", f(0.05)}},
                        mode);
  }
}

// Each thread reads its own table, built once on the thread's first call.
TEST(EnzymeKinetics, InhibitionModesAreOneTablePerThread) {
  // This reference is held to the end of the test, so the table stays alive while the other thread
  // builds its own.
  const PyValue first = cmb::bio_inhibition_modes();
  // Object identity is compared, not equality: a second table with the same contents would fail
  // here.
  EXPECT_TRUE(first.same_object(cmb::bio_inhibition_modes()));
  EXPECT_EQ(qd::py_repr(first),
            "{'competitive': None, 'uncompetitive': None, 'noncompetitive': None}");
  const void* there = nullptr;
  bool same_there = false;
  std::string there_repr;
  // The join comes straight after the start, so the locals captured by reference are fully written
  // before the checks below read them. The text is taken inside the thread, while its table is
  // certainly alive.
  std::thread([&] {
    const PyValue other = cmb::bio_inhibition_modes();
    same_there = other.same_object(cmb::bio_inhibition_modes());
    there = other.obj();
    there_repr = qd::py_repr(other);
  }).join();
  EXPECT_TRUE(same_there);
  // The pointer is compared but never dereferenced, as the other table may have gone with its
  // thread. Both tables were alive when the address was taken, so different addresses mean
  // different objects.
  EXPECT_NE(there, first.obj());
  EXPECT_EQ(there_repr, qd::py_repr(first));
}

// --- Michaelis-Menten ---------------------------------------------------------------

TEST(EnzymeKinetics, MichaelisMentenRate) {
  auto mm = [](double Vmax, double Km, double S) {
    return std::vector<InputItem>{num("Vmax", Vmax), num("Km", Km), num("S", S)};
  };
  // v_uM_min is v * 1000 * 60, from mmol/L per second to umol/L per minute: 0.00111111111111
  // becomes 66.6666666667. The fraction is v/Vmax, which equals S / (Km + S).
  auto out = [](double v, double v_uM_min, double fraction) {
    return Solved{{val("v", v), val("v_uM_min", v_uM_min), val("fraction", fraction)}};
  };
  const Solved worked = out(0.00111111111111, 66.6666666667, 0.666666666667);
  const char* non_negative = "the substrate concentration S must be zero or positive";
  // The long Vmax literal is 0.1/60, that is 100 umol/L per minute, so the plain and the typed row
  // share one expected result. The structured example has Vmax cut to 0.00166667, which moves
  // v_uM_min to 66.6668 and leaves the fraction alone. The last row pins the check of Vmax and Km
  // before that of S.
  expect_all("cmb_michaelis_menten_rate", {
    {"worked example", mm(0.0016666666666666668, 0.05, 0.1), worked},
    {"typed units", {text("Vmax", "100 (umol/L)/min"), text("Km", "50 (umol/L)"),
                     text("S", "0.1 (mmol/L)")}, worked},
    {"structured example", mm(0.00166667, 0.05, 0.1),
     out(0.00111111333333, 66.6668, 0.666666666667)},
    {"second form", mm(2e-06, 2.0, 0.5), out(4e-07, 0.024, 0.2)},
    {"S equal to Km", mm(0.002, 0.05, 0.05), out(0.001, 60.0, 0.5)},
    // Zero of either sign comes out as 0.0.
    {"no substrate", mm(0.002, 0.05, 0.0), out(0.0, 0.0, 0.0)},
    {"negative zero substrate", mm(0.002, 0.05, -0.0), out(0.0, 0.0, 0.0)},
    {"negative S", mm(0.002, 0.05, -0.1), Refused{non_negative}},
    {"Vmax of 0 and negative S", mm(0.0, 0.05, -0.1),
     Refused{"Vmax and Km must be a positive number"}},
  });
}

// This is the Michaelis-Menten rate solved for S: S = Km * f / (1 - f).
TEST(EnzymeKinetics, SubstrateForFractionOfVmax) {
  auto sub = [](double Km, double frac) {
    return std::vector<InputItem>{num("Km", Km), num("f", frac)};
  };
  // For Km 0.05 and f 0.9 the ratio S/Km is 0.9/0.1 = 9, so S is 0.45 mmol/L, or 450 umol/L.
  auto out = [](double S, double S_uM, double S_over_Km) {
    return Solved{{val("S", S), val("S_uM", S_uM), val("S_over_Km", S_over_Km)}};
  };
  // Both ends are excluded. At f = 1 the divisor 1 - f is 0, as no finite S reaches Vmax; f = 0 is
  // refused with the same message.
  const char* fraction = "the fraction of Vmax f must be a fraction between 0 and 1";
  expect_all("cmb_substrate_for_fraction_of_vmax", {
    {"worked example", sub(0.05, 0.9), out(0.45, 450.0, 9.0)},
    {"typed Km", {text("Km", "50 (umol/L)"), num("f", 0.9)}, out(0.45, 450.0, 9.0)},
    {"second form", sub(2.0, 0.25), out(0.666666666667, 666.666666667, 0.333333333333)},
    {"half of Vmax", sub(0.05, 0.5), out(0.05, 50.0, 1.0)},
    {"f of 0", sub(0.05, 0.0), Refused{fraction}},
    {"f of 1", sub(0.05, 1.0), Refused{fraction}},
    {"negative f", sub(0.05, -0.1), Refused{fraction}},
    {"f above 1", sub(0.05, 1.5), Refused{fraction}},
    {"Km of 0 and f of 2", sub(0.0, 2.0), Refused{"Km must be a positive number"}},
  });
  // NaN and infinity get a message of their own, unlike the finite 1.5 above, so the body must
  // test for a finite number before it tests the range.
  for (double bad : {kNaN, kInf}) {
    expect_body_refuses("cmb_substrate_for_fraction_of_vmax", {{"Km", f(0.05)}, {"f", f(bad)}},
                        "the fraction of Vmax f must be a number");
  }
}

TEST(EnzymeKinetics, KcatCatalyticEfficiency) {
  auto kc = [](double Vmax, double Et, double Km) {
    return std::vector<InputItem>{num("Vmax", Vmax), num("Et", Et), num("Km", Km)};
  };
  // One argument fills both kcat and kcat_per_s, which must agree. The efficiency per mol/L is
  // 1000 times the one per mmol/L.
  auto out = [](double kcat, double eff, double eff_M, double t) {
    return Solved{{val("kcat", kcat), val("kcat_per_s", kcat), val("efficiency", eff),
                   val("efficiency_per_M_s", eff_M), val("turnover_time", t)}};
  };
  // kcat = Vmax/Et = 0.001/1e-05 = 100 per second, the efficiency is kcat/Km = 100/0.025 = 4000,
  // and the turnover time is 1/kcat = 0.01 s.
  const Solved worked = out(100.0, 4000.0, 4000000.0, 0.01);
  // In the last two rows every input is finite and positive and so passes the input check; the
  // refusal has to come from the arithmetic that follows.
  expect_all("cmb_kcat_catalytic_efficiency", {
    {"worked example", kc(0.001, 1e-05, 0.025), worked},
    {"typed units", {text("Vmax", "60 (umol/L)/min"), text("Et", "10 (nmol/L)"),
                     text("Km", "25 (umol/L)")}, worked},
    {"second form", kc(5e-06, 2e-06, 1.5), out(2.5, 1.66666666667, 1666.66666667, 0.4)},
    {"no enzyme", kc(0.001, 0.0, 0.025), Refused{"Vmax, Et and Km must be a positive number"}},
    // kcat passes the largest double; or underflows, and 1/kcat divides by 0.
    {"kcat overflows", kc(1e300, 1e-300, 0.025), Refused{kNotFinite}},
    {"kcat underflows", kc(1e-300, 1e300, 0.025), Refused{kNotFinite}},
  });
}

// --- temperature and assays -----------------------------------------------------------

TEST(EnzymeKinetics, Q10Temperature) {
  auto q10 = [](double k1, double T1, double T2, double Q10) {
    return std::vector<InputItem>{num("k1", k1), num("T1", T1), num("T2", T2), num("Q10", Q10)};
  };
  auto out = [](double k2, double ratio, double Ea, double Ea_kJ) {
    return Solved{{val("k2", k2), val("ratio", ratio), val("Ea", Ea), val("Ea_kJ_mol", Ea_kJ)}};
  };
  const char* positive = "k1, T1, T2 and Q10 must be a positive number";
  // From 298.15 to 308.15 K the exponent is 1, so the ratio is 2 and k2 is 20. Ea = R * ln(Q10) *
  // T1 * T2 / 10 is symmetric in the temperatures, so swapping them turns the ratio into 0.5 and
  // keeps Ea. In the power rows the exponent is (1001 - 1) / 10 = 100.
  expect_all("cmb_q10_temperature", {
    {"worked example", q10(10, 298.15, 308.15, 2), out(20.0, 2.0, 52948.8621657, 52.9488621657)},
    {"in degC", {num("k1", 10), text("T1", "25 degC"), text("T2", "35 degC"), num("Q10", 2)},
     out(20.0, 2.0, 52948.8621657, 52.9488621657)},
    {"second form", q10(4.5, 310.15, 293.15, 2.5),
     out(0.947795187121, 0.210621152693, 69267.4440937, 69.2674440937)},
    // Ea stays positive whichever temperature is the higher.
    {"temperatures swapped", q10(10, 308.15, 298.15, 2),
     out(5.0, 0.5, 52948.8621657, 52.9488621657)},
    // ln 1 is 0.0; a negative zero would be shown as 0.0 as well.
    {"Q10 of 1", q10(10, 298.15, 308.15, 1), out(10.0, 1.0, 0.0, 0.0)},
    {"equal temperatures", q10(10, 298.15, 298.15, 2),
     Refused{"the two temperatures must differ"}},
    {"0 K", q10(10, 0, 298.15, 2), Refused{positive}},
    {"Q10 of 0 and equal temperatures", q10(10, 298.15, 298.15, 0), Refused{positive}},
    // Q10 ** 100 underflows to 0.0, whose logarithm is refused; or overflows.
    {"power underflows", q10(10, 1, 1001, 1e-300), Refused{"math domain error"}},
    {"power overflows", q10(10, 1, 1001, 1e300), Refused{kNotFinite}},
  });
}

// The absorbance change becomes a rate through eps and l, then enzyme units, units per mL of
// enzyme and, if a protein concentration is given, a specific activity.
TEST(EnzymeKinetics, EnzymeAssayActivity) {
  // The fixed values are in SI units, as the typed row shows: 6220 L/(mol*cm) is 622 m2/mol, 1 cm
  // is 0.01 m and 1 mL is 1e-06 m3.
  auto assay = [](double dA, double V_enzyme) {
    return std::vector<InputItem>{num("dA", dA),          num("dt", 60),
                                  num("eps", 622),        num("l", 0.01),
                                  num("V_assay", 1e-06),  num("V_enzyme", V_enzyme)};
  };
  // The protein is optional. The rows that leave it out expect three outputs, with no
  // specific_activity among them.
  auto with_protein = [&](double dA, double V_enzyme, double protein) {
    std::vector<InputItem> items = assay(dA, V_enzyme);
    items.push_back(num("protein", protein));
    return items;
  };
  // rate = 0.12 / 60 / (622 * 0.01) = 0.000321543 mmol/L per second. In 1 mL that is 0.0192926
  // umol per minute; divided by 0.02 mL of enzyme it gives 0.96463 per mL, and by 0.5 mg/mL of
  // protein 1.92926 per mg.
  const Solved worked{{val("rate", 0.00032154340836), val("units", 0.0192926045016),
                       val("units_per_mL", 0.96463022508),
                       val("specific_activity", 1.92926045016)}};
  const char* positive = "dt, eps, l and the volumes must be a positive number";
  const char* not_zero = "the absorbance change must not be zero";
  // The size of dA counts and not its sign, so a falling absorbance gives the same positive
  // result. The volume limit is inclusive: an enzyme volume equal to the assay volume is accepted,
  // and twice that is refused.
  expect_all("cmb_enzyme_assay_activity", {
    {"worked example", with_protein(0.12, 2e-08, 0.5), worked},
    {"typed units",
     {num("dA", 0.12), text("dt", "1 min"), text("eps", "6220 L/(mol*cm)"), text("l", "1 cm"),
      text("V_assay", "1 mL"), text("V_enzyme", "20 uL"), text("protein", "0.5 mg/mL")}, worked},
    {"second form without protein",
     {num("dA", -0.3), num("dt", 120), num("eps", 622), num("l", 0.01), num("V_assay", 3e-06),
      num("V_enzyme", 5e-08)},
     Solved{{val("rate", 0.00040192926045), val("units", 0.072347266881),
             val("units_per_mL", 1.44694533762)}}},
    {"a falling absorbance", with_protein(-0.12, 2e-08, 0.5), worked},
    {"the whole assay is enzyme", assay(0.12, 1e-06),
     Solved{{val("rate", 0.00032154340836), val("units", 0.0192926045016),
             val("units_per_mL", 0.0192926045016)}}},
    {"more enzyme than assay", assay(0.12, 2e-06),
     Refused{"the enzyme volume cannot exceed the assay volume"}},
    {"no change", assay(0.0, 2e-08), Refused{not_zero}},
    {"no change, negative zero", assay(-0.0, 2e-08), Refused{not_zero}},
    {"no protein", with_protein(0.12, 2e-08, 0.0),
     Refused{"the protein concentration must be a positive number"}},
    // The protein is checked only after everything else.
    {"no protein and no change", with_protein(0.0, 2e-08, -1.0), Refused{not_zero}},
    {"no time and no change",
     {num("dA", 0.0), num("dt", 0), num("eps", 622), num("l", 0.01), num("V_assay", 1e-06),
      num("V_enzyme", 2e-08)}, Refused{positive}},
    // eps l underflows to 0.0 and the rate divides by it.
    {"eps l underflows",
     {num("dA", 0.12), num("dt", 60), num("eps", 1e-200), num("l", 1e-200),
      num("V_assay", 1e-06), num("V_enzyme", 2e-08)}, Refused{kNotFinite}},
  });
  auto args = [](double dA, double dt) {
    return InputArgs{{"dA", f(dA)},  {"dt", f(dt)},           {"eps", f(622)},
                     {"l", f(0.01)}, {"V_assay", f(1e-06)}, {"V_enzyme", f(2e-08)}};
  };
  expect_body_refuses("cmb_enzyme_assay_activity", args(kNaN, 60),
                      "every input must be a finite number");
  // dA is infinite and dt is 0, so two rules are broken. The expected message shows that the
  // positive check runs before the one for finite inputs.
  expect_body_refuses("cmb_enzyme_assay_activity", args(kInf, 0), positive);
}

// --- fits -------------------------------------------------------------------------------

std::vector<InputItem> points(const char* S, const char* v) { return {text("S", S), text("v", v)}; }

// Builds the vectors directly, so lists that coercion would refuse, such as two points or a NaN,
// still reach the body's own checks.
InputArgs point_lists(std::vector<double> S, std::vector<double> v) {
  return {{"S", InputArg::make_vector(std::move(S))}, {"v", InputArg::make_vector(std::move(v))}};
}

// One message covers both too few points and lists of unequal length. The three messages here are
// shared by the two fits.
const char* kCount = "give at least 3 substrate concentrations with one rate each";
// The concentrations are checked before the rates: the rows with a zero in each list expect this
// message.
const char* kSubstrates = "substrate concentrations must be positive";
const char* kRates = "rates must be positive";

// A straight line is fitted to 1/v against 1/S. Its intercept is 1/Vmax and its slope Km/Vmax, so
// Vmax = 1/intercept and Km = slope/intercept.
TEST(EnzymeKinetics, LineweaverBurkFit) {
  auto line = [](double Km, double Vmax, double slope, double intercept, double r2) {
    return Solved{{val("Km", Km), val("Vmax", Vmax), val("slope", slope),
                   val("intercept", intercept), val("r2", r2)}};
  };
  // Both signs matter: a zero intercept leaves Vmax undefined, and a negative slope or intercept
  // would make a constant negative. Falling rates give a negative slope; rates 1, 3, 9 give an
  // intercept of about -0.22.
  const char* sign = "the double-reciprocal line must have a positive slope and intercept";
  expect_all("cmb_lineweaver_burk_fit", {
    {"worked example", points("1, 2, 5, 10, 20, 50", "16.7, 28.6, 50, 66.7, 80, 90.9"),
     line(4.9822689045, 99.8888410873, 0.0498781330354, 0.0100111282613, 0.999999664252)},
    {"second form", points("[0.5, 1, 2, 4]", "[2.1, 3.4, 5.1, 6.6]"),
     line(1.77206114918, 9.52250922509, 0.186091828036, 0.105014337751, 0.999774868381)},
    // r2 is one unit in the last place above 1 before rounding.
    {"points on the curve", points("1, 2, 4", "50, 66.66666666666667, 80"),
     line(1.0, 100.0, 0.01, 0.01, 1.0)},
    {"six concentrations, five rates", points("1, 2, 5, 10, 20, 50", "16.7, 28.6, 50, 66.7, 80"),
     Refused{kCount}},
    {"a zero concentration and a zero rate", points("1, 0, 4", "0, 2, 3"), Refused{kSubstrates}},
    {"a zero rate", points("1, 2, 4", "1, 0, 3"), Refused{kRates}},
    {"one concentration", points("2, 2, 2", "1, 2, 3"),
     Refused{"the x values must not all be equal"}},
    {"falling rates", points("1, 2, 4", "3, 2, 1"), Refused{sign}},
    // The intercept is exactly 0.0, then negative.
    {"rates proportional to S", points("1, 2, 4", "1, 2, 4"), Refused{sign}},
    {"a negative intercept", points("1, 2, 4", "1, 3, 9"), Refused{sign}},
    {"two points", points("1, 2", "1, 2"), Coercion{"S: needs at least 3 entries, got 2."}},
  });
  expect_body_refuses("cmb_lineweaver_burk_fit", point_lists({1, 2}, {1, 2}), kCount);
  expect_body_refuses("cmb_lineweaver_burk_fit", point_lists({1, kNaN, 4}, {1, 2, 3}),
                      kSubstrates);
  // The reciprocal of an infinite rate is 0, an ordinary point on the line, so the rate itself has
  // to be checked before it is inverted.
  expect_body_refuses("cmb_lineweaver_burk_fit", point_lists({1, 2, 4}, {1, 2, kInf}), kRates);
}

// This fit minimises the squared error in v itself, without reciprocals, so its constants differ
// from those of the double-reciprocal line on scattered data.
TEST(EnzymeKinetics, MichaelisMentenNonlinearFit) {
  // r2 is 1 - rss / (spread of the rates about their mean). For the three points the spread is
  // 716.67, so 1 - 87.5276/716.67 = 0.877869.
  auto fit = [](double Km, double Vmax, double rss, double r2) {
    return Solved{{val("Km", Km), val("Vmax", Vmax), val("rss", rss), val("r2", r2)}};
  };
  // Some data push the best Km to an end of its range: equal rates are matched exactly as Km goes
  // to 0, and rates proportional to S as Km grows without bound. Such data are refused, not
  // answered with a limit.
  const char* no_minimum =
      "the data do not define a Michaelis-Menten curve (no interior least-squares minimum)";
  expect_all("cmb_michaelis_menten_nonlinear_fit", {
    {"worked example", points("1, 2, 5, 10, 20, 50", "16, 29.5, 49, 68, 79, 92"),
     fit(5.07927661205, 100.713684406, 5.86752641346, 0.998641527345)},
    {"second form", points("[0.5, 1, 2, 4, 8]", "[2, 3.5, 5, 6.7, 7.9]"),
     fit(1.85740381716, 9.75371065808, 0.0172641320742, 0.999234338652)},
    {"three points", points("1, 2, 4", "40, 70, 75"),
     fit(1.32010003596, 103.952373112, 87.5275523273, 0.877868531636)},
    {"equal rates", points("1, 2, 4", "5, 5, 5"), Refused{no_minimum}},
    {"rates proportional to S", points("1, 2, 4", "1, 2, 4"), Refused{no_minimum}},
    {"falling rates", points("1, 2, 4", "3, 2, 1"), Refused{no_minimum}},
    // One concentration throughout leaves Km undetermined: refused rather
    // than fitted to rounding noise, or divided by a zero spread of rates.
    {"one concentration", points("2, 2, 2", "1, 2, 3"), Refused{no_minimum}},
    {"one concentration, equal rates", points("2, 2, 2", "5, 5, 5"), Refused{no_minimum}},
    {"six concentrations, five rates", points("1, 2, 5, 10, 20, 50", "16, 29.5, 49, 68, 79"),
     Refused{kCount}},
    {"a zero concentration and a zero rate", points("0, 2, 4", "1, 0, 3"), Refused{kSubstrates}},
    {"a zero rate", points("1, 2, 4", "0, 2, 3"), Refused{kRates}},
    {"51 points",
     points("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
            "1,1,1,1,1,1,1,1,1,1,1", "1, 2, 3"),
     Coercion{"S: allows at most 50 entries, got 51."}},
  });
  expect_body_refuses("cmb_michaelis_menten_nonlinear_fit", point_lists({1, 2}, {1, 2}), kCount);

  // Points on v = 100 S / (1 + S): the exact curve, with rss only rounding.
  const qd::Answer exact = qd::solve(cmb::bio_model(), "cmb_michaelis_menten_nonlinear_fit",
                                     points("1, 2, 4", "50, 66.66666666666667, 80"));
  // These two checks are ASSERTs because the lines below index the values, which would be out of
  // bounds if the solve had failed.
  ASSERT_EQ(exact.outcome, qd::kOutcomeSolved) << exact.message;
  ASSERT_EQ(exact.values.size(), 4u);
  EXPECT_EQ(number_of(exact.values[0].value), 1.0);
  EXPECT_EQ(number_of(exact.values[1].value), 100.0);
  // The residuals are rounding errors of about 1e-14 on rates up to 80, so their squares lie far
  // below this bound. An exact 0 would depend on how the last bits fall.
  EXPECT_LT(std::abs(number_of(exact.values[2].value)), 1e-20);
  EXPECT_EQ(number_of(exact.values[3].value), 1.0);
}

// The profiled gradient changes sign at the fitted Km: below it the sum of
// squares falls, above it rises.
TEST(EnzymeKinetics, ProfiledGradientHasTheSignOfTheSlope) {
  // The data of the worked example, whose fitted Km is 5.079; the trial values 4 and 6 lie on
  // either side of it.
  const PyValue S = Floats({1, 2, 5, 10, 20, 50}), v = Floats({16, 29.5, 49, 68, 79, 92});
  // A failed call yields NaN, for which both comparisons below are false, so it cannot pass as a
  // sign.
  auto gradient = [&](double K) {
    PyResult<PyValue> g = cmb::bio_mm_fit_gradient(S, v, F(K));
    EXPECT_TRUE(g.ok());
    return g.ok() ? g->as_float() : kNaN;
  };
  EXPECT_LT(gradient(4.0), 0.0);
  EXPECT_GT(gradient(6.0), 0.0);
  // At a fixed K the model is linear in Vmax, and the least-squares Vmax is the first sum over the
  // second, here 4 / 0.8125 = 4.923. That leaves Km as the one unknown to search for.
  PyResult<PyValue> sums = cmb::bio_mm_fit_sums(Floats({1, 3}), Floats({2, 4}), F(1.0));
  ASSERT_TRUE(sums.ok());
  // f = (0.5, 0.75): a = 2 * 0.5 + 4 * 0.75, b = 0.25 + 0.5625.
  EXPECT_EQ(qd::py_repr(*sums), "(4.0, 0.8125)");
}

// --- the documented questions ----------------------------------------------------------

// Every documented question of the topic that solves, and each of its
// check variants, solves through the pack's records and units.
TEST(EnzymeKinetics, DocumentedQuestionsSolve) {
  const FormTally tally = expect_documented_forms_solve("enzyme kinetics /", false);
  // A documented question for every capability of the topic, and no other.
  EXPECT_EQ(tally.keys, topic_ids(cmb::enzyme_kinetics_procedures()));
  // Guards against an empty pass: if no variant were found, none would have been checked.
  EXPECT_GT(tally.variants, 0);
}

// The bodies compute through the counted operators: a work budget that ends
// one step short of a run stops the body with the runtime's "work limit".
TEST(EnzymeKinetics, NonlinearFitCountsItsOperations) {
  const PyValue S = Floats({1, 2, 4}), v = Floats({40, 70, 75});
  // The counter is a running total that earlier work has already advanced, so the cost of the call
  // is the difference of two readings.
  const uint64_t before = qd::py_step_counter_cell();
  ASSERT_TRUE(cmb::bio_call("cmb_michaelis_menten_nonlinear_fit", {S, v}).ok());
  const uint64_t steps = qd::py_step_counter_cell() - before;
  EXPECT_GT(steps, 10000u);

  // The budget is compared with the running total and is no allowance per call, so the current
  // count is added. The same data must cost the same number of steps again, which makes this one
  // short.
  qd::py_step_budget_cell() = qd::py_step_counter_cell() + steps - 1;
  const auto stopped = cmb::bio_call("cmb_michaelis_menten_nonlinear_fit", {S, v});
  // Restored before the next ASSERT, which would leave the test on failure and let later work in
  // this thread run under the spent budget. The exhausted flag is separate state and has to be
  // cleared as well.
  qd::py_step_budget_cell() = UINT64_MAX;
  qd::py_step_exhausted_cell() = false;
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), qd::py_unsupported("work limit"));
}

}}  // namespace
