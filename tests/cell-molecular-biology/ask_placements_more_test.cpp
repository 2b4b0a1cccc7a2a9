// Values go where their words put them, and none is left unread that the
// question gives: a correction's value takes the place of the value it
// withdraws; a value of an earlier time is no input's; a count of steps in
// words or digits before a fold reads a series, and what a series starts
// "from" is its first amount; a volume "of" a solution is that solution's
// volume; a salt beside the acid of its stem ("acetate", "acetic acid") is
// that acid's conjugate base. Each row holds the capability, the result
// asked with its value worked from the inputs' descriptions, and what must
// be placed, quoted not used, or left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "pack/span_roles.h"
#include "text/tokens.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

using qd::JsonValue;

struct Row {
  const char* question;
  const char* key;
  // The result asked and its value, or nullptr where the question must not
  // be answered.
  const char* result;
  double value;
  // "symbol=value" each input must hold: a number, or the text the outcome
  // writes ("6 h").
  std::vector<std::string> placed = {};
  // Texts the answer must quote as not used.
  std::vector<std::string> not_used = {};
  // Inputs that must hold no value.
  std::vector<std::string> absent = {};
};

bool same_input(const JsonValue* v, const std::string& meant) {
  if (v == nullptr) return false;
  if (const std::optional<double> n = v->finite_number()) {
    const double m = std::stod(meant);
    return std::fabs(*n - m) <= std::fabs(m) * 1e-9;
  }
  return qd::test::answer_text(v) == meant;
}

void expect_row(const Row& r) {
  SCOPED_TRACE(r.question);
  const JsonValue out = qd::ask_answer(cmb::bio_model(), r.question);
  const std::string written = qd::json_write(out);
  EXPECT_EQ(qd::test::answer_text(out.find("capability")), r.key) << written;
  const bool solved = qd::test::answer_text(out.find("outcome")) == "SOLVED";
  if (r.result == nullptr) {
    EXPECT_FALSE(solved) << written;
  } else {
    EXPECT_TRUE(solved) << written;
    const std::optional<double> got = qd::test::answer_value(out, r.result);
    ASSERT_TRUE(got.has_value()) << written;
    EXPECT_NEAR(*got, r.value, std::fabs(r.value) * 1e-4) << written;
  }
  const JsonValue* inputs = out.find("inputs");
  for (const std::string& p : r.placed) {
    const size_t eq = p.find('=');
    EXPECT_TRUE(inputs != nullptr && same_input(inputs->find(p.substr(0, eq)), p.substr(eq + 1)))
        << p << " in " << written;
  }
  for (const std::string& a : r.absent)
    EXPECT_TRUE(inputs == nullptr || inputs->find(a) == nullptr) << a << " in " << written;
  const std::vector<std::string> quoted = qd::test::answer_texts(out, "not_used");
  for (const std::string& n : r.not_used)
    EXPECT_NE(std::find(quoted.begin(), quoted.end(), n), quoted.end()) << n << " in " << written;
}

// N = N0 * 2^(t/td): 1000 cells, 24 h at 6 h per doubling is 16 000.
const Row kCorrections[] = {
    {"Cells from N0 = 1000, td = 5 h, I mean 6 h, t = 24 h. N?", "cmb_exponential_growth", "N", 16000.0,
     {"td=6 h", "t=24 h"}},
    {"Exponential cell growth: N0 = 1000, td = 5 h, sorry, 6 h, t = 24 h", "cmb_exponential_growth", "N", 16000.0,
     {"td=6 h"}},
    {"Exponential cell growth: N0 = 1000, td = 5 h (correction: 6 h), t = 24 h", "cmb_exponential_growth", "N",
     16000.0, {"td=6 h"}},
    {"Exponential cell growth: N0 = 1000, td = 5 h, no wait, 6 h, t = 24 h", "cmb_exponential_growth", "N", 16000.0,
     {"td=6 h"}},
    {"Exponential cell growth: N0 = 1000, td = 5 h, or rather 6 h, t = 24 h", "cmb_exponential_growth", "N",
     16000.0, {"td=6 h"}},
    // Without "=": the words before the withdrawn value name the correction.
    {"Exponential cell growth: N0 = 1000, doubling time 5 h, I mean 6 h, t = 24 h", "cmb_exponential_growth", "N",
     16000.0, {"td=6 h", "t=24 h"}},
    {"Exponential cell growth: N0 = 1000, t = 24 h, doubling time 5 h, sorry, 6 h", "cmb_exponential_growth", "N",
     16000.0, {"td=6 h", "t=24 h"}},
    // 2 h at 20 min per doubling is six doublings: 500 * 64.
    {"Exponential cell growth: N0 = 500, td = 30 min, I mean 20 min, t = 2 h", "cmb_exponential_growth", "N",
     32000.0, {"td=20 min"}},
    // 200 mM through four tenfold steps.
    {"Serial dilution: C0 = 20 mM, oops, 200 mM, f = 10, n = 4 steps", "cmb_serial_dilution", "C_final", 0.02,
     {"C0=200 mmol/L"}},
};

// 1000 * 2^(10/4) = 5656.85: the doubling time of now, never the earlier one.
const Row kEarlierTimes[] = {
    {"Doubling time was 5 h earlier. Now td = 4 h; how many cells after t = 10 h from N0 = 1000?",
     "cmb_exponential_growth", "N", 5656.854, {"td=4 h", "t=10 h", "N0=1000"}, {"5 h"}},
    {"Previously the doubling time was 5 h; now td = 4 h. N0 = 1000, t = 10 h. How many cells?",
     "cmb_exponential_growth", "N", 5656.854, {"td=4 h", "t=10 h"}, {"5 h"}},
    {"Exponential cell growth: N0 = 1000, t = 10 h, td = 4 h (it was 5 h yesterday)", "cmb_exponential_growth", "N",
     5656.854, {"td=4 h", "t=10 h"}, {"5 h"}},
};

// C_final = C0 / f^n, in mM (the answer's mol/m^3 is mM).
const Row kFoldSteps[] = {
    {"Serial dilution: five 3-fold steps from 10 mM. Final concentration?", "cmb_serial_dilution", "C_final",
     10.0 / 243.0, {"n=5", "f=3", "C0=10 mmol/L"}},
    {"5 serial 10-fold dilutions of a 1 mM stock. Final concentration?", "cmb_serial_dilution", "C_final", 1e-5,
     {"n=5", "f=10", "C0=1 mmol/L"}},
    {"Serial dilution: three twofold steps from an 8 mM stock. Final concentration?", "cmb_serial_dilution",
     "C_final", 1.0, {"n=3", "f=2", "C0=8 mmol/L"}},
    {"What is the final concentration after four 10-fold serial dilutions from 2 mM?", "cmb_serial_dilution",
     "C_final", 2e-4, {"n=4", "f=10"}},
    {"Serial dilution: 6 twofold steps, C0 = 1 mM", "cmb_serial_dilution", "C_final", 1.0 / 64.0, {"n=6", "f=2"}},
    // A series holds at most 30 steps: forty is no count of its.
    {"Serial dilution: 40 2-fold steps from 1 mM. Final concentration?", "cmb_serial_dilution", nullptr, 0.0},
};

const Row kVolumesOf[] = {
    // 1.8 mmol of Tris at its pKa: 0.9 base, 0.9 acid; 0.4 mmol acid leaves
    // 0.5 base and 1.3 acid: 8.1 + log10(0.5/1.3).
    {"I add 0.4 mmol strong acid to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). pH?", "cmb_buffer_after_addition",
     "pH", 7.685027, {"V=60 mL", "C=30 mmol/L", "n_add=0.4 mmol", "added=acid"}},
    // 10 mmol at its pKa, 1 mmol base added: 6 base, 4 acid.
    {"Add 1 mmol strong base to 100 mL of 100 mM phosphate buffer at pH 7.21, pKa 7.21. pH?",
     "cmb_buffer_after_addition", "pH", 7.386091, {"V=100 mL", "added=base"}},
    // CFU/mL = colonies * dilution / volume plated.
    {"Plate count: 112 colonies from 0.1 mL of a 1e-6 dilution. CFU per mL?", "cmb_plate_count", "cfu_per_mL",
     1.12e9, {"V=0.1 mL", "colonies=112"}},
    {"We plated 0.2 mL of the 10^-5 dilution and counted 57 colonies. CFU per mL?", "cmb_plate_count",
     "cfu_per_mL", 2.85e7, {"V=0.2 mL"}},
    // A mass "of" a thing is that thing's: insert mass = 50 ng x 1000/3000 x
    // 3 = 50 ng (5e-11 kg); 100 ng x 500/4000 x 5 = 62.5 ng.
    {"Ligation: 50 ng of 3 kb vector, 1 kb insert, 3:1 insert:vector. Insert mass?", "cmb_ligation_insert_mass",
     "m_insert", 5e-11, {"m_vector=50 ng", "L_vector=3000", "ratio=3"}},
    {"Ligation with 100 ng of a 4 kb vector and a 500 bp insert, 5 inserts per vector. Insert mass?",
     "cmb_ligation_insert_mass", "m_insert", 6.25e-11, {"m_vector=100 ng", "L_insert=500"}},
};

// What a stock is diluted "to" is the final concentration, and a volume it
// is made up "in" the final volume: V1 = C2 V2 / C1, in m^3 as the answer
// gives it (0.1 mL is 1e-7 m^3).
const Row kDilutedTo[] = {
    {"Dilute a 100 mM stock to 1 mM in 10 mL. V1?", "cmb_c1v1_dilution", "V1", 1e-7,
     {"C1=100 mmol/L", "C2=1 mmol/L", "V2=10 mL"}},
    {"Dilute from 2 M to 50 mM in 20 mL. How much stock?", "cmb_c1v1_dilution", "V1", 5e-7,
     {"C1=2 mol/L", "C2=50 mmol/L", "V2=20 mL"}},
    {"Dilute a 1 M stock to 50 mM, final volume 10 mL. V1?", "cmb_c1v1_dilution", "V1", 5e-7, {"C2=50 mmol/L"}},
    // What is made is the final volume and concentration: 150 mM x 250 mL /
    // 2 M = 18.75 mL; 100 uM x 1 mL / 10 mM = 10 uL.
    {"How much 2 M NaCl stock to make 250 mL of 150 mM?", "cmb_c1v1_dilution", "V1", 1.875e-5,
     {"C1=2 mol/L", "C2=150 mmol/L", "V2=250 mL"}},
    {"Prepare 1 mL of 100 uM from a 10 mM stock. V1?", "cmb_c1v1_dilution", "V1", 1e-8,
     {"C1=10 mmol/L", "C2=100 umol/L", "V2=1 mL"}},
    // "into 990 uL" is the diluent, not the final volume (1000 uL): no V2.
    {"Dilute 10 uL of a 1 mM stock into 990 uL. Final concentration?", "cmb_c1v1_dilution", nullptr, 0.0,
     {"C1=1 mmol/L"}, {}, {"V2"}},
    // The stock's own noun names no other value: the inhibitor is 10 uM.
    {"Competitive inhibition: an inhibitor diluted from a 50 mM stock in DMSO to 10 uM, Ki = 2 uM, Km = 5 uM, "
     "S = 10 uM, Vmax = 1 uM/s. v?",
     "cmb_competitive_inhibition", nullptr, 0.0, {"I=10 umol/L"}},
};

// pH = pKa + log10([A-]/[HA]).
const Row kConjugateBases[] = {
    {"What is the pH of a buffer with 0.1 M acetate and 0.05 M acetic acid, pKa 4.76?", "cmb_henderson_hasselbalch",
     "pH", 4.76 + std::log10(2.0), {"A=0.1 mol/L", "HA=0.05 mol/L"}},
    {"Buffer pH: 20 mM citrate and 40 mM citric acid, pKa 4.76", "cmb_henderson_hasselbalch", "pH",
     4.76 + std::log10(0.5), {"A=20 mmol/L", "HA=40 mmol/L"}},
    {"What is the pH of 50 mM phosphate and 25 mM phosphoric acid, pKa 2.15?", "cmb_henderson_hasselbalch", "pH",
     2.15 + std::log10(2.0), {"A=50 mmol/L", "HA=25 mmol/L"}},
};

// A strong acid or base named by its formula is the choice of its kind.
// 30 mM x 60 mL = 1.8 mmol at pH = pKa: 0.9 mmol of each form; 0.4 mmol of
// base makes 1.3 of A- to 0.5 of HA.
const Row kNamedAcidsAndBases[] = {
    {"I add 0.4 mmol NaOH to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). pH?", "cmb_buffer_after_addition", "pH",
     8.1 + std::log10(1.3 / 0.5), {"added=base", "V=60 mL"}},
    {"I add 0.4 mmol HCl to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). pH?", "cmb_buffer_after_addition", "pH",
     8.1 + std::log10(0.5 / 1.3), {"added=acid"}},
    {"0.2 mmol KOH into 60 mL of 30 mM Tris, pH 8.1, pKa 8.1. pH?", "cmb_buffer_after_addition", "pH",
     8.1 + std::log10(1.1 / 0.7), {"added=base"}},
    // Both named: which was added is not for the reader to guess.
    {"0.4 mmol HCl and 0.1 mmol NaOH added to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). pH?",
     "cmb_buffer_after_addition", nullptr, 0.0},
};

// The word right before a value names it, though the nouns of the value
// before run up to it: "phosphate buffer pH 7.2", "Tris pH 8.1". 5 mmol at
// pH = pKa is 2.5 of each form; 1 mmol of base makes 3.5 of A- to 1.5 of HA.
const Row kNamedRightBefore[] = {
    {"Add 1 mmol strong base to 100 mL of 50 mM phosphate buffer pH 7.2, pKa 7.2. pH?",
     "cmb_buffer_after_addition", "pH", 7.2 + std::log10(3.5 / 1.5), {"pH0=7.2", "C=50 mmol/L"}},
    {"Add 1 mmol strong base to 100 mL of 50 mM Tris pH 8.1 (pKa 8.1). pH?", "cmb_buffer_after_addition", "pH",
     8.1 + std::log10(3.5 / 1.5), {"pH0=8.1", "pKa=8.1"}},
    {"Add 1 mmol HCl to 100 mL of 50 mM phosphate pH 7.2 (pKa 7.2). pH?", "cmb_buffer_after_addition", "pH",
     7.2 + std::log10(1.5 / 3.5), {"pH0=7.2", "added=acid"}},
};

// What a value is counted "per" is its unit's, no name of a list that
// takes the values after it: 3/0.2 = 15 mRNA, 15 x 8 / 0.02 = 6000
// proteins. Names joined by "/" that a value is given to ask for no
// quotient: G1 lasts 0.45 of 24 h.
const Row kNamesNotAsked[] = {
    {"Steady state: transcription 3 per min, translation 8 per min per mRNA, delta_m = 0.2 1/min, delta_p = 0.02 "
     "1/min",
     "cmb_expression_steady_state", "p_ss", 6000.0, {"delta_m=0.2 1/min", "k_tl=8 1/min"}},
    {"Steady state: k_tx = 3 1/min, translation 8 1/min per mRNA, delta_m = 0.2 1/min, delta_p = 0.02 1/min",
     "cmb_expression_steady_state", "p_ss", 6000.0, {"delta_m=0.2 1/min"}},
    {"Cell cycle phase durations: Tc = 24 h, G1/S/G2/M fractions = 0.45, 0.30, 0.20, 0.05",
     "cmb_cell_cycle_phase_durations", "G1_h", 10.8},
};

TEST(AskPlacementsMore, NamesOfAUnitOrOfAGivenValueAreNoListAndNoQuotient) {
  for (const Row& r : kNamesNotAsked) expect_row(r);
}

TEST(AskPlacementsMore, TheWordRightBeforeAValueNamesIt) {
  for (const Row& r : kNamedRightBefore) expect_row(r);
}

TEST(AskPlacementsMore, AStrongAcidOrBaseByItsFormulaIsItsKind) {
  for (const Row& r : kNamedAcidsAndBases) expect_row(r);
}

TEST(AskPlacementsMore, WhatAStockIsDilutedToIsTheFinalConcentration) {
  for (const Row& r : kDilutedTo) expect_row(r);
}

TEST(AskPlacementsMore, ACorrectionsValueTakesThePlaceOfTheWithdrawnOne) {
  for (const Row& r : kCorrections) expect_row(r);
}

TEST(AskPlacementsMore, AValueOfAnEarlierTimeIsNoInputs) {
  for (const Row& r : kEarlierTimes) expect_row(r);
}

TEST(AskPlacementsMore, AFoldAfterACountOfStepsReadsTheSeries) {
  for (const Row& r : kFoldSteps) expect_row(r);
}

TEST(AskPlacementsMore, AVolumeOfASolutionIsThatSolutionsVolume) {
  for (const Row& r : kVolumesOf) expect_row(r);
}

TEST(AskPlacementsMore, ASaltBesideItsAcidIsTheConjugateBase) {
  for (const Row& r : kConjugateBases) expect_row(r);
}

// A number written with the things it counts ("45 cells") is a count: it is
// never placed as the factor a sample was diluted by, though "counted" is a
// word of the dilution's description ("of the counted sample").
TEST(AskPlacementsMore, ACountOfThingsIsNoDilutionFactor) {
  const char* questions[] = {
      "45 cells counted, diluted 1:10. Cell concentration?",
      "Cells diluted 1:10 in trypan blue, 45 cells counted in 4 squares. Concentration?",
      "Hemocytometer: 38 cells counted in the chamber. Cells per mL?",
  };
  for (const char* q : questions) {
    SCOPED_TRACE(q);
    const JsonValue out = qd::ask_answer(cmb::bio_model(), q);
    const std::string written = qd::json_write(out);
    EXPECT_NE(qd::test::answer_text(out.find("outcome")), "SOLVED") << written;
    const JsonValue* inputs = out.find("inputs");
    EXPECT_TRUE(inputs == nullptr || inputs->find("dilution") == nullptr) << written;
  }
  // Counts in a list beside a dilution in words are still read.
  expect_row({"Cells diluted 1:1 in trypan blue, counts 45, 50, 38, 41. Cells per mL?", "cmb_hemocytometer_count",
              "cells_per_mL", 43.5 * 2 * 1e4, {"dilution=2"}});
}

// A result the question gives a value is not the asked one: "Diffusion
// time: D = ..." is the time to diffuse, whose dims the question leaves to
// the form, not the FRAP reading whose result is D.
TEST(AskPlacementsMore, AResultTheQuestionGivesIsNotTheAskedOne) {
  const JsonValue out = qd::ask_answer(cmb::bio_model(), "Diffusion time: D = 1e-10 m^2/s, x = 10 um");
  const std::string written = qd::json_write(out);
  EXPECT_EQ(qd::test::answer_text(out.find("capability")), "cmb_diffusion_time") << written;
  const JsonValue* inputs = out.find("inputs");
  ASSERT_NE(inputs, nullptr) << written;
  EXPECT_TRUE(same_input(inputs->find("D"), "1e-10 m^2/s")) << written;
  EXPECT_TRUE(same_input(inputs->find("x"), "10 um")) << written;
  // t = x^2 / (2 dims D) = (1e-5)^2 / (6 x 1e-10) = 0.1667 s in three dimensions.
  expect_row({"Diffusion time: D = 1e-10 m^2/s, x = 10 um, dims = 3", "cmb_diffusion_time", "t", 1e-10 / 6e-10});
}

// A value named by a result's words right before it ("a doubling time of
// 30 min") is offered to the input whose place it would take, never placed;
// the second name of an order written together ("insert:vector") begins no
// list that takes the next value.
TEST(AskPlacementsMore, AValueNamedAsAResultIsOfferedAndAnOrderBeginsNoList) {
  {
    const JsonValue out = qd::ask_answer(cmb::bio_model(), "How many generations in 10 h with a doubling time of 30 min?");
    const std::string written = qd::json_write(out);
    EXPECT_NE(qd::test::answer_text(out.find("outcome")), "SOLVED") << written;
    const JsonValue* inputs = out.find("inputs");
    EXPECT_TRUE(inputs == nullptr || !same_input(inputs->find("t"), "30 min")) << written;
  }
  expect_row({"Ligation: ratio = 2,250:1 insert:vector, m_vector = 50 ng, L_vector = 3000, L_insert = 1000",
              "cmb_ligation_insert_mass", nullptr, 0.0, {"m_vector=50 ng", "L_vector=3000", "L_insert=1000"}});
  // Still placed where a thing of its own follows: the buffer's concentration.
  const JsonValue out = qd::ask_answer(cmb::bio_model(), "Buffer capacity of 100 mM phosphate with pKa 7.2 at pH 7.4");
  const JsonValue* inputs = out.find("inputs");
  ASSERT_NE(inputs, nullptr) << qd::json_write(out);
  EXPECT_TRUE(same_input(inputs->find("C"), "100 mmol/L")) << qd::json_write(out);
}

// The table of roles: "no wait" and "or rather" withdraw as "sorry" does;
// "wait" alone is a step of a protocol, and "rather than" keeps the value
// before it.
TEST(AskPlacementsMore, NoWaitAndOrRatherWithdrawTheValueBefore) {
  struct Case {
    const char* writing;
    const char* withdrawn;  // the span's text, "" for none
  };
  const Case cases[] = {
      {"td = 5 h, no wait, 6 h", "5 h"},
      {"td = 5 h, or rather 6 h", "5 h"},
      {"incubate 5 min, wait 10 min", ""},
      {"td = 6 h rather than 5 h", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writing);
    const std::vector<qd::QuestionToken> tokens = qd::ask_tokenize(c.writing);
    std::string found;
    for (const qd::RoleSpan& s : qd::span_roles_read(tokens)) {
      if (s.role != qd::SpanRole::withdrawn) continue;
      for (size_t k = s.first; k < s.end; ++k) found += (k > s.first ? " " : "") + tokens[k].text;
    }
    EXPECT_EQ(found, c.withdrawn);
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
