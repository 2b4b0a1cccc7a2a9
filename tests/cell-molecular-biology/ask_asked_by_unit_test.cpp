// A result asked by its unit alone ("CFU/mL?") is the one output of that
// unit's dimension; a result asked by its symbol as labs write it ("ΔG",
// "∆G", "Δ G", "delta G") is the output whose symbol spells the delta "d".
// A unit of no output, or of several, asks none of them; letters that are
// a symbol of the capability ("pH") are that symbol, never a unit. Each
// row's value is worked from the inputs' descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

using qd::JsonValue;

struct Row {
  const char* question;
  const char* key;
  // The result asked; nullptr where the question must not be SOLVED.
  const char* target;
  // A result of the answer (the asked one, or its repeat in a lab unit)
  // and its value.
  const char* result;
  double value;
};

void expect_row(const Row& r) {
  SCOPED_TRACE(r.question);
  const JsonValue out = qd::ask_answer(cmb::bio_model(), r.question);
  const std::string written = qd::json_write(out);
  const bool solved = qd::test::answer_text(out.find("outcome")) == "SOLVED";
  if (r.target == nullptr) {
    EXPECT_FALSE(solved) << written;
    return;
  }
  EXPECT_EQ(qd::test::answer_text(out.find("capability")), r.key) << written;
  EXPECT_TRUE(solved) << written;
  EXPECT_EQ(qd::test::answer_text(out.find("target")), r.target) << written;
  const std::optional<double> got = qd::test::answer_value(out, r.result);
  ASSERT_TRUE(got.has_value()) << written;
  EXPECT_NEAR(*got, r.value, std::fabs(r.value) * 1e-3) << written;
}

// CFU/mL = colonies x dilution / mL plated: 150 x 1e6 / 0.1 = 1.5e9;
// 42 x 1e4 / 1 = 4.2e5.
TEST(AskAskedByUnit, UnitAloneAsksTheOutputOfItsDimension) {
  const Row rows[] = {
      {"Plate count: colonies = 150, dilution = 1e6, V = 0.1 mL. CFU/mL?", "cmb_plate_count", "cfu_per_mL",
       "cfu_per_mL", 1.5e9},
      {"Plate count: colonies = 150, dilution = 1e6, V = 0.1 mL. How many CFU/mL?", "cmb_plate_count", "cfu_per_mL",
       "cfu_per_mL", 1.5e9},
      {"Plate count: colonies = 42, dilution = 10000, V = 1 mL. CFU/mL?", "cmb_plate_count", "cfu_per_mL",
       "cfu_per_mL", 4.2e5},
      {"Plate count: colonies = 42, dilution = 10000, V = 1 mL. How many CFU per mL?", "cmb_plate_count",
       "cfu_per_mL", "cfu_per_mL", 4.2e5},
      // rpm = sqrt(RCF g / r) x 60 / 2 pi: sqrt(1000 x 9.80665 / 0.1 m) is
      // 313.2 rad/s, 2990 rpm.
      {"Centrifuge: RCF = 1000 x g, r = 10 cm. rpm?", "cmb_centrifuge_rpm", "rpm_value", "rpm_value", 2990.4},
      // The sentence's point after the last value is no decimal point of
      // it: the unit after it is asked. 50 cells a square x 2 x 1e4.
      {"Hemocytometer cell count: counts = [52, 48, 55, 45], dilution = 2. cells/mL?", "cmb_hemocytometer_count",
       "cells_per_mL", "cells_per_mL", 1e6},
      // No output of the plate count is a volume.
      {"Plate count: colonies = 150, dilution = 1e6, V = 0.1 mL. mL?", "cmb_plate_count", nullptr, nullptr, 0},
  };
  for (const Row& r : rows) expect_row(r);
}

// dG = RT ln Kd: 8.314 x 298 x ln(1e-8) is -45.64 kJ/mol.
TEST(AskAskedByUnit, DeltaWrittenAsLabsWriteItAsksTheDSymbol) {
  const Row rows[] = {
      {"Binding free energy: Kd = 10 nM, T = 298 K. ΔG?", "cmb_binding_free_energy", "dG", "dG_kJ_mol", -45.64},
      {"Binding free energy: Kd = 10 nM, T = 298 K. ∆G?", "cmb_binding_free_energy", "dG", "dG_kJ_mol", -45.64},
      {"Binding free energy: Kd = 10 nM, T = 298 K. What is ΔG°?", "cmb_binding_free_energy", "dG",
       "dG_kJ_mol", -45.64},
      {"Binding free energy: Kd = 10 nM, T = 298 K. What is Δ G?", "cmb_binding_free_energy", "dG",
       "dG_kJ_mol", -45.64},
      {"Binding free energy: Kd = 10 nM, T = 298 K. What is delta G?", "cmb_binding_free_energy", "dG",
       "dG_kJ_mol", -45.64},
      {"Binding free energy: Kd = 10 nM, T = 298 K. What is dG?", "cmb_binding_free_energy", "dG", "dG_kJ_mol", -45.64},
      // Kd = 1 uM: 2.478 kJ/mol x ln(1e-6) = -34.23 kJ/mol.
      {"Binding free energy: Kd = 1 uM, T = 298 K. ΔG?", "cmb_binding_free_energy", "dG", "dG_kJ_mol", -34.23},
      // A buffer's change: 0.9 mmol base and acid of Tris at its pKa, 0.4
      // mmol acid added, log10(0.5 / 1.3) = -0.415.
      {"I add 0.4 mmol strong acid to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). ΔpH?", "cmb_buffer_after_addition",
       "delta_pH", "delta_pH", -0.415},
      {"I add 0.4 mmol strong acid to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). What is Δ pH?",
       "cmb_buffer_after_addition", "delta_pH", "delta_pH", -0.415},
      // A Nernst potential has no free energy among its results.
      {"Nernst potential: z = 1, Cout = 145 mM, Cin = 12 mM, T = 310 K. ΔG?",
       "cmb_nernst_potential", nullptr, nullptr, 0},
  };
  for (const Row& r : rows) expect_row(r);
}

// "pH" is the quantity, never picohenry: the buffer's new pH is answered,
// and the pH a capacity is taken at is no result of it. 30 mM x 60 mL of
// Tris at its pKa is 0.9 mmol base and 0.9 acid; 0.4 mmol acid leaves 0.5
// and 1.3: pH 8.1 + log10(0.5 / 1.3) = 7.685.
TEST(AskAskedByUnit, PhIsTheQuantityNotAUnit) {
  const Row rows[] = {
      {"I add 0.4 mmol strong acid to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). pH?", "cmb_buffer_after_addition",
       "pH", "pH", 7.685},
      {"I add 0.4 mmol strong acid to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). New pH?",
       "cmb_buffer_after_addition", "pH", "pH", 7.685},
      {"Buffer capacity: C = 50 mM, pKa = 7.2, pH = 7.0. pH?", "cmb_buffer_capacity", nullptr, nullptr, 0},
  };
  for (const Row& r : rows) expect_row(r);
}

}  // namespace QD_UNITY_ID
}  // namespace
