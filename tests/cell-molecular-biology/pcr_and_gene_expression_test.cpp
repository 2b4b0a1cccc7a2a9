// The eleven capabilities of "PCR and gene expression", solved end to end
// through solve with the model's own Model: worked examples to the last
// digit, the edges of each formula (the snapped cycle count, the equal-rate
// limit, the directions of the Ct differences), the order in which each
// body refuses its inputs, what input coercion refuses before a body runs,
// and values past what a double holds; then the body's own refusals and
// runtime errors through the dispatcher, and the documented questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "json/json.h"
#include "dispatch.h"
#include "../support/capability_cases.h"

namespace { namespace QD_UNITY_ID {

using namespace cmb::test;
using namespace qd::test;

// The refusal of a result past the largest double, or of a division by a
// zero the inputs made.
const char* kNotFinite = "the result is not a finite number for these inputs";

// The JSON text of one output of a solved request: an int stays "28".
std::string output_text(const char* key, const std::vector<InputItem>& inputs, const char* name) {
  const qd::Answer a = qd::solve(cmb::bio_model(), key, inputs);
  EXPECT_EQ(a.outcome, qd::kOutcomeSolved) << a.message;
  for (const qd::AnswerValue& v : a.values) {
    if (v.name == name) return qd::json_write(v.value);
  }
  return "<no " + std::string(name) + ">";
}

// The runtime error a body stops with when the dispatcher's check would
// turn it into a refusal.
qd::ErrKind body_error(const qd::PyResult<qd::PyValue>& r) {
  EXPECT_FALSE(r.ok());
  return r.ok() ? qd::ErrKind::Other : r.error().kind;
}

InputArg vec(std::vector<double> xs) { return InputArg::make_vector(std::move(xs)); }

// --- PCR -------------------------------------------------------------------------

TEST(PcrAndGeneExpression, PcrAmplification) {
  const char* fraction = "the efficiency E must be a fraction between 0 and 1";
  const Solved second{{val("N", 9307649568.83), val("fold", 9307649.56883),
                       val("log10_fold", 6.96884002382)}};
  expect_all("cmb_pcr_amplification", {
    {"worked example", {num("N0", 100), num("E", 1), whole("n", 30)},
     Solved{{val("N", 107374182400.0), val("fold", 1073741824.0),
             val("log10_fold", 9.03089986992)}}},
    {"second template", {num("N0", 1000), num("E", 0.9), whole("n", 25)}, second},
    // Coercion reads a whole float as the int.
    {"n given as 25.0", {num("N0", 1000), num("E", 0.9), num("n", 25.0)}, second},
    {"no cycles", {num("N0", 100), num("E", 0.5), whole("n", 0)},
     Solved{{val("N", 100.0), val("fold", 1.0), val("log10_fold", 0.0)}}},
    {"sixty cycles", {num("N0", 1), num("E", 1), whole("n", 60)},
     Solved{{val("N", 1.15292150461e+18), val("fold", 1.15292150461e+18),
             val("log10_fold", 18.0617997398)}}},
    {"61 cycles", {num("N0", 1), num("E", 1), whole("n", 61)},
     Coercion{"n: must be at most 60, got 61."}},
    {"-1 cycles", {num("N0", 1), num("E", 1), whole("n", -1)},
     Coercion{"n: must be at least 0, got -1."}},
    {"no efficiency", {num("N0", 100), num("E", 0), whole("n", 30)}, Refused{fraction}},
    {"efficiency above 1", {num("N0", 100), num("E", 1.01), whole("n", 30)}, Refused{fraction}},
    // N0 is tested first.
    {"no template and a bad efficiency", {num("N0", 0), num("E", 2), whole("n", 30)},
     Refused{"the initial copies N0 must be a positive number"}},
    // The JSON number 1e400 reads as NaN, the text 1e400 as infinity: both
    // reach the body, which refuses them.
    {"E given as the JSON number 1e400", {num("N0", 100), num("E", kNaN), whole("n", 30)},
     Refused{"the efficiency E must be a number"}},
    {"E given as the text 1e400", {num("N0", 100), text("E", "1e400"), whole("n", 30)},
     Refused{"the efficiency E must be a number"}},
    // N0 fold passes the largest double: refused, not a solved null.
    {"copies beyond the double range", {num("N0", 1e291), num("E", 1), whole("n", 60)},
     Refused{kNotFinite}},
  });
  // The body's own limits on n, which coercion enforces first.
  const char* cycles = "the number of cycles must be a whole number from 0 to 60";
  for (const InputArg& n : {InputArg::make_int(61), InputArg::make_int(-1), f(30.0)}) {
    expect_body_refuses("cmb_pcr_amplification", {{"N0", f(100)}, {"E", f(1)}, {"n", n}}, cycles);
  }
  expect_body_refuses("cmb_pcr_amplification",
                      {{"N0", f(100)}, {"E", f(kNaN)}, {"n", InputArg::make_int(99)}},
                      "the efficiency E must be a number");
}

TEST(PcrAndGeneExpression, PcrCyclesNeeded) {
  const char* positive = "N0 and N must be a positive number";
  expect_all("cmb_pcr_cycles_needed", {
    {"worked example", {num("N0", 100), num("N", 1e10), num("E", 0.95)},
     Solved{{val("cycles_exact", 27.5829148887), val("cycles", 28)}}},
    {"second template", {num("N0", 10), num("N", 1e9), num("E", 0.85)},
     Solved{{val("cycles_exact", 29.9432879662), val("cycles", 30)}}},
    // The quotient is 29.000000000000004: snapped to 29, never 30.
    {"a hair above a whole number", {num("N0", 1), num("N", 536870912), num("E", 1)},
     Solved{{val("cycles_exact", 29.0), val("cycles", 29)}}},
    // Below one cycle the tolerance is absolute and the count rounds up.
    {"below one cycle", {num("N0", 1), num("N", 1.5), num("E", 1)},
     Solved{{val("cycles_exact", 0.584962500721), val("cycles", 1)}}},
    {"target equal to the start", {num("N0", 100), num("N", 100), num("E", 0.95)},
     Refused{"the target must exceed the starting copies"}},
    // Positivity comes before the order of the copies.
    {"no template and a target below it", {num("N0", 0), num("N", -5), num("E", 0.95)},
     Refused{positive}},
    {"no target", {num("N0", 100), num("N", 0), num("E", 0.95)}, Refused{positive}},
    {"no efficiency", {num("N0", 100), num("N", 1e10), num("E", 0)},
     Refused{"the efficiency E must be a fraction between 0 and 1"}},
    // 1.0 + E rounds to 1.0: ln(1.0 + E) is 0 and the division fails.
    {"efficiency below the float's resolution", {num("N0", 100), num("N", 1e10), num("E", 1e-17)},
     Refused{kNotFinite}},
    // N / N0 is infinite, and round() of the infinite count overflows.
    {"ratio beyond the double range", {num("N0", 1e-300), num("N", 1e300), num("E", 1)},
     Refused{kNotFinite}},
  });
  // The whole cycles are an int in the answer.
  EXPECT_EQ(output_text("cmb_pcr_cycles_needed", {num("N0", 100), num("N", 1e10), num("E", 0.95)},
                        "cycles"),
            "28");
  const PyValue one = F(1), tiny = F(1e-17);
  EXPECT_EQ(body_error(cmb::bio_call("cmb_pcr_cycles_needed", {F(100), F(1e10), tiny})),
            ErrKind::ZeroDivision);
  EXPECT_EQ(body_error(cmb::bio_call("cmb_pcr_cycles_needed", {F(1e-300), F(1e300), one})),
            ErrKind::Overflow);
}

// --- qPCR ------------------------------------------------------------------------

TEST(PcrAndGeneExpression, QpcrStandardCurve) {
  const char* standards = "give at least 3 standards with one Ct each";
  const char* positive = "standard quantities must be positive";
  const char* falling = "Ct must fall as the quantity rises (a negative slope)";
  expect_all("cmb_qpcr_standard_curve", {
    {"worked example",
     {text("quantity", "1000000, 100000, 10000, 1000, 100"), text("Ct", "15.1, 18.5, 21.8, 25.2, 28.5")},
     Solved{{val("slope", -3.35), val("intercept", 35.22), val("r2", 0.999973268703),
             val("efficiency", 0.988416978008), val("amplification_factor", 1.98841697801)}}},
    {"second template", {text("quantity", "[100, 20, 4, 0.8]"), text("Ct", "[20, 22.4, 24.7, 27.1]")},
     Solved{{val("slope", -3.37639667705), val("intercept", 26.7627933541),
             val("r2", 0.999928186715), val("efficiency", 0.977760644702),
             val("amplification_factor", 1.9777606447)}}},
    // An efficiency above 1 is reported as it comes.
    {"a perfect line", {text("quantity", "1000, 100, 10"), text("Ct", "20, 23, 26")},
     Solved{{val("slope", -3.0), val("intercept", 29.0), val("r2", 1.0),
             val("efficiency", 1.15443469003), val("amplification_factor", 2.15443469003)}}},
    {"two standards", {text("quantity", "1000, 100"), text("Ct", "20, 23")},
     Coercion{"quantity: needs at least 3 entries, got 2."}},
    {"31 standards",
     {text("quantity", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1"),
      text("Ct", "20, 23, 26")},
     Coercion{"quantity: allows at most 30 entries, got 31."}},
    {"a Ct missing", {text("quantity", "1000, 100, 10, 1"), text("Ct", "20, 23, 26")},
     Refused{standards}},
    {"a zero quantity", {text("quantity", "1000, 0, 10"), text("Ct", "20, 23, 26")},
     Refused{positive}},
    {"a negative quantity", {text("quantity", "1000, 100, -10"), text("Ct", "20, 23, 26")},
     Refused{positive}},
    {"equal quantities", {text("quantity", "10, 10, 10"), text("Ct", "20, 23, 26")},
     Refused{"the x values must not all be equal"}},
    {"equal Ct values", {text("quantity", "1000, 100, 10"), text("Ct", "25, 25, 25")},
     Refused{falling}},
    {"Ct rising with the quantity", {text("quantity", "1000, 100, 10"), text("Ct", "26, 23, 20")},
     Refused{falling}},
    // A slope of -0.0001: 10.0 ** 10000 passes the largest double.
    {"a slope too shallow", {text("quantity", "1000, 100, 10"), text("Ct", "20, 20.0001, 20.0002")},
     Refused{kNotFinite}},
  });
  auto lists = [](std::vector<double> q, std::vector<double> ct) {
    return InputArgs{{"quantity", vec(std::move(q))}, {"Ct", vec(std::move(ct))}};
  };
  expect_body_refuses("cmb_qpcr_standard_curve", lists({1000, 100}, {20, 23}), standards);
  expect_body_refuses("cmb_qpcr_standard_curve", lists({1000, kNaN, 10}, {20, 23, 26}), positive);
  // The Ct values are not tested: a NaN leaves a NaN slope.
  expect_body_refuses("cmb_qpcr_standard_curve", lists({1000, 100, 10}, {20, kNaN, 26}), falling);
  EXPECT_EQ(body_error(cmb::bio_call("cmb_qpcr_standard_curve",
                                     {Floats({1000, 100, 10}), Floats({20, 20.0001, 20.0002})})),
            ErrKind::Overflow);
}

TEST(PcrAndGeneExpression, QpcrQuantify) {
  const char* negative = "the slope of a standard curve is negative";
  expect_all("cmb_qpcr_quantify", {
    {"worked example", {num("slope", -3.32), num("intercept", 38), num("Ct", 24.7)},
     Solved{{val("quantity", 10139.6764313), val("log10_quantity", 4.00602409639)}}},
    {"second template", {num("slope", -3.45), num("intercept", 36.2), num("Ct", 30)},
     Solved{{val("quantity", 62.6760256005), val("log10_quantity", 1.79710144928)}}},
    // The quotient is -0.0, reported 0.0.
    {"Ct at the intercept", {num("slope", -3.32), num("intercept", 38), num("Ct", 38)},
     Solved{{val("quantity", 1.0), val("log10_quantity", 0.0)}}},
    // A power below the smallest double is 0.0, not an error.
    {"far below the standards", {num("slope", -1), num("intercept", -400), num("Ct", 0)},
     Solved{{val("quantity", 0.0), val("log10_quantity", -400.0)}}},
    {"far above the standards", {num("slope", -1), num("intercept", 400), num("Ct", 0)},
     Refused{kNotFinite}},
    {"flat curve", {num("slope", 0), num("intercept", 38), num("Ct", 24.7)}, Refused{negative}},
    {"rising curve", {num("slope", 3.32), num("intercept", 38), num("Ct", 24.7)}, Refused{negative}},
  });
  // The slope first, then the intercept and Ct.
  expect_body_refuses("cmb_qpcr_quantify", {{"slope", f(0)}, {"intercept", f(kNaN)}, {"Ct", f(24.7)}},
                      negative);
  expect_body_refuses("cmb_qpcr_quantify", {{"slope", f(kNaN)}, {"intercept", f(38)}, {"Ct", f(24.7)}},
                      negative);
  expect_body_refuses("cmb_qpcr_quantify",
                      {{"slope", f(-3.32)}, {"intercept", f(38)}, {"Ct", f(kInf)}},
                      "every input must be a finite number");
  EXPECT_EQ(body_error(cmb::bio_call("cmb_qpcr_quantify", {F(-1), F(400), F(0)})),
            ErrKind::Overflow);
}

TEST(PcrAndGeneExpression, QpcrDeltaDeltaCt) {
  const char* range = "Ct values lie between 0 and 60 cycles";
  auto cts = [](double tt, double rt, double tc, double rc) {
    return std::vector<InputItem>{num("Ct_target_treated", tt), num("Ct_ref_treated", rt),
                                  num("Ct_target_control", tc), num("Ct_ref_control", rc)};
  };
  expect_all("cmb_qpcr_delta_delta_ct", {
    // ddCt is -2.3000000000000007 before rounding.
    {"worked example", cts(24.5, 18, 27, 18.2),
     Solved{{val("dCt_treated", 6.5), val("dCt_control", 8.8), val("ddCt", -2.3),
             val("fold_change", 4.92457765338), val("log2_fold_change", 2.3)}}},
    // Treated minus control: the target rose in Ct, its expression fell.
    {"second form", cts(30.1, 20, 28, 20.3),
     Solved{{val("dCt_treated", 10.1), val("dCt_control", 7.7), val("ddCt", 2.4),
             val("fold_change", 0.189464570814), val("log2_fold_change", -2.4)}}},
    {"no change", cts(25, 18, 26, 19),
     Solved{{val("dCt_treated", 7.0), val("dCt_control", 7.0), val("ddCt", 0.0),
             val("fold_change", 1.0), val("log2_fold_change", 0.0)}}},
    {"a Ct of 60", cts(60, 18, 27, 18.2),
     Solved{{val("dCt_treated", 42.0), val("dCt_control", 8.8), val("ddCt", 33.2),
             val("fold_change", 1.01345423993e-10), val("log2_fold_change", -33.2)}}},
    {"a Ct of 0", cts(24.5, 0, 27, 18.2), Refused{range}},
    {"a negative Ct", cts(24.5, 18, -27, 18.2), Refused{range}},
    {"a Ct of 60.5", cts(24.5, 18, 27, 60.5), Refused{range}},
  });
  // The negated zero is reported as 0.0, never -0.0.
  EXPECT_EQ(output_text("cmb_qpcr_delta_delta_ct", cts(25, 18, 26, 19), "log2_fold_change"), "0.0");
  // Finiteness of all four comes before any range.
  expect_body_refuses("cmb_qpcr_delta_delta_ct",
                      {{"Ct_target_treated", f(0)}, {"Ct_ref_treated", f(18)},
                       {"Ct_target_control", f(kNaN)}, {"Ct_ref_control", f(18.2)}},
                      "every input must be a finite number");
}

TEST(PcrAndGeneExpression, QpcrPfafflRatio) {
  auto assay = [](double Et, double Er, double tc, double ts, double rc, double rs) {
    return std::vector<InputItem>{num("E_target", Et),          num("E_ref", Er),
                                  num("Ct_target_control", tc), num("Ct_target_sample", ts),
                                  num("Ct_ref_control", rc),    num("Ct_ref_sample", rs)};
  };
  const char* range = "Ct values lie between 0 and 60 cycles";
  expect_all("cmb_qpcr_pfaffl_ratio", {
    {"worked example", assay(0.95, 0.9, 26, 23.5, 18, 18.3),
     Solved{{val("ratio", 6.43743132062), val("log2_ratio", 2.6864851355), val("dCt_target", 2.5),
             val("dCt_ref", -0.3)}}},
    // Control minus sample: the target's Ct rose in the sample.
    {"second form", assay(1, 1, 25, 27, 17, 17),
     Solved{{val("ratio", 0.25), val("log2_ratio", -2.0), val("dCt_target", -2.0),
             val("dCt_ref", 0.0)}}},
    {"no target efficiency", assay(0, 0.9, 26, 23.5, 18, 18.3),
     Refused{"E_target must be a fraction between 0 and 1"}},
    {"reference efficiency above 1", assay(0.95, 1.01, 26, 23.5, 18, 18.3),
     Refused{"E_ref must be a fraction between 0 and 1"}},
    // E_target before E_ref, both before any Ct.
    {"both efficiencies bad", assay(1.5, 0, 0, 23.5, 18, 18.3),
     Refused{"E_target must be a fraction between 0 and 1"}},
    {"a bad reference efficiency and Ct", assay(0.95, 0, 0, 23.5, 18, 18.3),
     Refused{"E_ref must be a fraction between 0 and 1"}},
    {"a Ct above 60", assay(0.95, 0.9, 26, 23.5, 18, 61), Refused{range}},
  });
  auto args = [](double Et, double tc) {
    return InputArgs{{"E_target", f(Et)},         {"E_ref", f(0.9)},
                     {"Ct_target_control", f(tc)}, {"Ct_target_sample", f(23.5)},
                     {"Ct_ref_control", f(18)},    {"Ct_ref_sample", f(18.3)}};
  };
  // No finiteness test of its own: a NaN Ct gets the range message.
  expect_body_refuses("cmb_qpcr_pfaffl_ratio", args(0.95, kNaN), range);
  expect_body_refuses("cmb_qpcr_pfaffl_ratio", args(kNaN, kNaN), "E_target must be a number");
}

// --- gene expression -----------------------------------------------------------------

TEST(PcrAndGeneExpression, MrnaHalfLifeFit) {
  const char* decay = "the levels do not decay: no half-life can be fitted";
  const Solved halving{{val("k_per_min", 0.0231049060187), val("half_life_min", 30.0),
                        val("initial_fit", 100.0), val("r2", 1.0)}};
  expect_all("cmb_mrna_half_life_fit", {
    {"worked example", {text("t", "0, 30, 60, 90, 120"), text("level", "100, 70, 50.5, 35.2, 24.8")},
     Solved{{val("k_per_min", 0.0115870074169), val("half_life_min", 59.8210698948),
             val("initial_fit", 99.9556057618), val("r2", 0.999799332174)}}},
    {"second form", {text("t", "[0, 10, 20, 40]"), text("level", "[1, 0.62, 0.4, 0.15]")},
     Solved{{val("k_per_min", 0.0473036091229), val("half_life_min", 14.6531563534),
             val("initial_fit", 1.00496380931), val("r2", 0.999571864107)}}},
    {"halving every 30 minutes", {text("t", "0, 30, 60"), text("level", "100, 50, 25")}, halving},
    // The points are fitted in the order entered, without sorting.
    {"unsorted times", {text("t", "60, 0, 30"), text("level", "25, 100, 50")}, halving},
    {"a level missing", {text("t", "0, 10, 20, 30"), text("level", "1, 0.5, 0.25")},
     Refused{"give at least 3 times and one level per time"}},
    {"a zero level", {text("t", "0, 10, 20"), text("level", "1, 0, 0.25")},
     Refused{"levels must be positive"}},
    {"rising levels", {text("t", "0, 10, 20"), text("level", "1, 2, 4")}, Refused{decay}},
    // A slope of exactly 0 fails: there is no tolerance.
    {"constant levels", {text("t", "0, 10, 20"), text("level", "5, 5, 5")}, Refused{decay}},
    // The fit refuses equal times before the decay is looked at.
    {"all times equal", {text("t", "10, 10, 10"), text("level", "1, 2, 4")},
     Refused{"the x values must not all be equal"}},
    // The intercept is about 921: exp passes the largest double.
    {"a fitted start beyond the double range",
     {text("t", "100, 200, 300"), text("level", "1e300, 1e200, 1e100")}, Refused{kNotFinite}},
    {"two points", {text("t", "0, 10"), text("level", "1, 0.5")},
     Coercion{"t: needs at least 3 entries, got 2."}},
  });
  auto lists = [](std::vector<double> t, std::vector<double> level) {
    return InputArgs{{"t", vec(std::move(t))}, {"level", vec(std::move(level))}};
  };
  // A time that is not a finite number leaves the fit's sums NaN.
  expect_body_refuses("cmb_mrna_half_life_fit", lists({0, kNaN, 20}, {1, 0.5, 0.25}),
                      "the x values must not all be equal");
  expect_body_refuses("cmb_mrna_half_life_fit", lists({0, 10, 20}, {1, kInf, 0.25}),
                      "levels must be positive");
  // The longest course coercion lets through, and one point more.
  auto course = [](int points) {
    std::string t, level;
    for (int k = 0; k < points; ++k) {
      t += (k ? ", " : "") + std::to_string(k);
      level += k ? ", 1" : "2";
    }
    return std::vector<InputItem>{{"t", InputValue::from_text(t)}, {"level", InputValue::from_text(level)}};
  };
  expect_answer("cmb_mrna_half_life_fit",
                {"100 points", course(100),
                 Solved{{val("k_per_min", 0.000411770602313), val("half_life_min", 1683.33333333),
                         val("initial_fit", 1.02769056676), val("r2", 0.029702970297)}}});
  expect_answer("cmb_mrna_half_life_fit",
                {"101 points", course(101), Coercion{"t: allows at most 100 entries, got 101."}});
  EXPECT_EQ(body_error(cmb::bio_call("cmb_mrna_half_life_fit",
                                     {Floats({100, 200, 300}), Floats({1e300, 1e200, 1e100})})),
            ErrKind::Overflow);
}

TEST(PcrAndGeneExpression, TranscriptionTime) {
  const char* length = "the gene length must be a whole number of nucleotides";
  expect_all("cmb_transcription_time", {
    // Without k_init the initiation outputs are not there at all.
    {"worked example", {whole("n", 20000), num("rate", 40)},
     Solved{{val("t", 500.0), val("t_min", 8.33333333333)}}},
    // k_init arrives in 1/s: 6 1/min is 0.1.
    {"second template", {whole("n", 6000), num("rate", 50), text("k_init", "6 1/min")},
     Solved{{val("t", 120.0), val("t_min", 2.0), val("polymerases", 12.0), val("spacing_nt", 500.0)}}},
    {"rounded to 12 digits", {whole("n", 1), num("rate", 3)},
     Solved{{val("t", 0.333333333333), val("t_min", 0.00555555555556)}}},
    // A given 0 is present, and refused.
    {"no initiation", {whole("n", 6000), num("rate", 50), num("k_init", 0)},
     Refused{"the initiation rate must be a positive number"}},
    {"no elongation", {whole("n", 6000), num("rate", 0)},
     Refused{"the elongation rate must be a positive number"}},
    {"no gene", {whole("n", 0), num("rate", 40)}, Coercion{"n: must be at least 1, got 0."}},
  });
  // The length first, then the rate; a whole float is not an int.
  expect_body_refuses("cmb_transcription_time", {{"n", InputArg::make_int(0)}, {"rate", f(0)}},
                      length);
  expect_body_refuses("cmb_transcription_time", {{"n", f(300.0)}, {"rate", f(40)}}, length);
  expect_body_refuses("cmb_transcription_time", {{"n", InputArg::make_int(300)}, {"rate", f(kNaN)}},
                      "the elongation rate must be a positive number");
}

TEST(PcrAndGeneExpression, TranslationTime) {
  const char* length = "the protein length must be a whole number of amino acids";
  expect_all("cmb_translation_time", {
    {"worked example", {whole("n_aa", 300), num("rate", 6)},
     Solved{{val("t", 50.0), val("t_min", 0.833333333333), val("coding_nt", 903)}}},
    {"second template", {whole("n_aa", 450), num("rate", 15), text("k_init", "12 1/min")},
     Solved{{val("t", 30.0), val("t_min", 0.5), val("coding_nt", 1353), val("ribosomes", 6.0),
             val("spacing_codons", 75.0)}}},
    {"no initiation", {whole("n_aa", 450), num("rate", 15), num("k_init", -1)},
     Refused{"the initiation rate must be a positive number"}},
    {"no protein", {whole("n_aa", 0), num("rate", 6)}, Coercion{"n_aa: must be at least 1, got 0."}},
  });
  // One codon and the stop codon, an int: 6, never 6.0.
  EXPECT_EQ(output_text("cmb_translation_time", {whole("n_aa", 1), num("rate", 6)}, "coding_nt"), "6");
  expect_body_refuses("cmb_translation_time", {{"n_aa", f(300.0)}, {"rate", f(6)}}, length);
  expect_body_refuses("cmb_translation_time", {{"n_aa", InputArg::make_int(0)}, {"rate", f(-6)}},
                      length);
}

TEST(PcrAndGeneExpression, ExpressionSteadyState) {
  const Solved worked{{val("m_ss", 5.0), val("p_ss", 2500.0), val("mRNA_half_life", 346.57359028),
                       val("protein_half_life", 6931.4718056),
                       val("mRNA_half_life_min", 5.77622650467),
                       val("protein_half_life_h", 1.92540883489)}};
  expect_all("cmb_expression_steady_state", {
    {"worked example", {num("k_tx", 0.01), num("delta_m", 0.002), num("k_tl", 0.05),
                        num("delta_p", 0.0001)}, worked},
    {"typed per hour", {text("k_tx", "36 1/h"), text("delta_m", "7.2 1/h"), text("k_tl", "180 1/h"),
                        text("delta_p", "0.36 1/h")}, worked},
    {"second template", {text("k_tx", "60 1/h"), text("delta_m", "12 1/h"), text("k_tl", "720 1/h"),
                         text("delta_p", "0.72 1/h")},
     Solved{{val("m_ss", 5.0), val("p_ss", 5000.0), val("mRNA_half_life", 207.944154168),
             val("protein_half_life", 3465.7359028), val("mRNA_half_life_min", 3.4657359028),
             val("protein_half_life_h", 0.962704417444)}}},
    {"no translation", {num("k_tx", 0.01), num("delta_m", 0.002), num("k_tl", 0),
                        num("delta_p", 0.0001)},
     Refused{"all rates must be a positive number"}},
  });
  expect_body_refuses("cmb_expression_steady_state",
                      {{"k_tx", f(0.01)}, {"delta_m", f(0.002)}, {"k_tl", f(0.05)}, {"delta_p", f(kNaN)}},
                      "all rates must be a positive number");
}

TEST(PcrAndGeneExpression, InductionDynamics) {
  auto rates = [](double dm, double dp, double t) {
    return std::vector<InputItem>{num("k_tx", 0.01), num("delta_m", dm), num("k_tl", 0.05),
                                  num("delta_p", dp), num("t", t)};
  };
  const char* time = "the time t must be zero or positive";
  expect_all("cmb_induction_dynamics", {
    {"worked example", rates(0.002, 0.0001, 7200),
     Solved{{val("m", 4.99999721305), val("p", 1219.07308397),
             val("fraction_of_steady_state", 0.487629233589)}}},
    {"second template", {text("k_tx", "72 1/h"), text("delta_m", "3.6 1/h"), text("k_tl", "360 1/h"),
                         text("delta_p", "10.8 1/h"), text("t", "0.5 h")},
     Solved{{val("m", 16.6940222356), val("p", 502.873305426),
             val("fraction_of_steady_state", 0.754309958139)}}},
    // Equal rates take the limit t e^(-delta t), with no division by zero.
    {"equal rates", rates(0.001, 0.001, 1000),
     Solved{{val("m", 6.32120558829), val("p", 132.120558829),
             val("fraction_of_steady_state", 0.264241117657)}}},
    // Within one part in 1e9 of the larger rate the limit is taken; the
    // general form would give p 132.120 5652...
    {"rates 5e-10 apart", rates(0.001, 0.001 * (1 + 5e-10), 1000),
     Solved{{val("m", 6.32120558829), val("p", 132.120558762),
             val("fraction_of_steady_state", 0.264241117657)}}},
    // ...and beyond it the general form, whose cancellation shows.
    {"rates 2e-9 apart", rates(0.001, 0.001 * (1 + 2e-9), 1000),
     Solved{{val("m", 6.32120558829), val("p", 132.120553852),
             val("fraction_of_steady_state", 0.264241108233)}}},
    {"at the switch", rates(0.002, 0.0001, 0),
     Solved{{val("m", 0.0), val("p", 0.0), val("fraction_of_steady_state", 0.0)}}},
    {"long after", rates(0.002, 0.0001, 1e9),
     Solved{{val("m", 5.0), val("p", 2500.0), val("fraction_of_steady_state", 1.0)}}},
    {"before the switch", rates(0.002, 0.0001, -1), Refused{time}},
    // The rates are tested before the time.
    {"no decay and a negative time", rates(0, 0.0001, -1),
     Refused{"all rates must be a positive number"}},
  });
  expect_body_refuses("cmb_induction_dynamics",
                      {{"k_tx", f(0.01)}, {"delta_m", f(0.002)}, {"k_tl", f(0.05)},
                       {"delta_p", f(0.0001)}, {"t", f(kNaN)}},
                      time);
  // k_tl k_tx underflows to 0: the steady state is 0 and the fraction divides by it.
  const PyValue small = F(1e-200);
  EXPECT_EQ(body_error(cmb::bio_call("cmb_induction_dynamics",
                                     {small, F(0.002), small, F(0.0001), F(7200)})),
            ErrKind::ZeroDivision);
}

// --- the documented questions ------------------------------------------------------------

// Each capability documents its two templates, which solve, the first
// without its first value, which needs input, and the first with a value
// no input takes; a repeated question gets no form of its own.
TEST(PcrAndGeneExpression, EachCapabilityDocumentsFourQuestions) {
  std::set<std::string> capabilities;
  for (const qd::Procedure& p : cmb::bio_model().procedures) {
    if (p.topic.rfind("PCR and gene expression", 0) != 0) continue;
    SCOPED_TRACE(p.key);
    capabilities.insert(p.key);
    ASSERT_GE(p.questions.size(), 4u);
    ASSERT_EQ(p.templates.size(), 2u);
    EXPECT_EQ(p.questions[0], p.templates[0]);
    EXPECT_EQ(p.questions[1], p.templates[1]);
    EXPECT_EQ(p.questions[3], p.templates[0] + ", zz = 1");
    std::vector<std::string> outcomes;
    for (const qd::JsonValue& form : cmb::bio_model().forms) {
      const std::string q = qd::pack_read_text(form, "q");
      if (std::find(p.questions.begin(), p.questions.end(), q) == p.questions.end()) continue;
      outcomes.push_back(qd::pack_read_text(form, "outcome"));
      if (outcomes.back() == "SOLVED") {
        EXPECT_EQ(qd::pack_read_text(form, "key"), p.key);
      }
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{"SOLVED", "SOLVED", "NEEDS_INPUT",
                                                  "UNRECOGNIZED_FORMAT"}));
  }
  EXPECT_EQ(capabilities, topic_ids(cmb::pcr_and_gene_expression_procedures()));
}

// Every documented question of the topic and every check variant solves
// with the values the pack stores for it.
TEST(PcrAndGeneExpression, DocumentedQuestionsSolve) {
  const FormTally tally = expect_documented_forms_solve("PCR and gene expression", false);
  // A documented question for every capability of the topic, and no other.
  EXPECT_EQ(tally.keys, topic_ids(cmb::pcr_and_gene_expression_procedures()));
  EXPECT_GT(tally.variants, 0);
}

}}  // namespace
