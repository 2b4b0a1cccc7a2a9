// A result asked in a unit ("v in uM/min?", "CFU/uL?") or with a word of
// the time after a change ("Final pH?") is answered by the capability whose
// result it is, from the stated values. A unit of the result's dimension at
// another scale gets the result said again in that unit, the unit written
// as asked; the answer's own values keep their units. Each row's value is
// worked from the inputs' meaning.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "pack/value_words.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

using qd::JsonValue;
using qd::test::answer_text;

struct Row {
  const char* question;
  const char* key;
  // The result asked; nullptr where the question must not be SOLVED.
  const char* target;
  double value;
  // The asked unit as written where the answer says the result again in
  // it; nullptr where `value` is the result's own, in the answer's unit.
  const char* unit;
  // A text the message holds, where one must say something.
  const char* says = nullptr;
};

void expect_row(const Row& r) {
  SCOPED_TRACE(r.question);
  const JsonValue out = qd::ask_answer(cmb::bio_model(), r.question);
  const std::string written = qd::json_write(out);
  const bool solved = answer_text(out.find("outcome")) == "SOLVED";
  if (r.target == nullptr) {
    EXPECT_FALSE(solved) << written;
    return;
  }
  ASSERT_TRUE(solved) << written;
  EXPECT_EQ(answer_text(out.find("capability")), r.key) << written;
  EXPECT_EQ(answer_text(out.find("target")), r.target) << written;
  if (r.says != nullptr) {
    EXPECT_NE(answer_text(out.find("message")).find(r.says), std::string::npos) << written;
  }
  const JsonValue* in_unit = out.find("in_asked_unit");
  if (r.unit == nullptr) {
    EXPECT_EQ(in_unit, nullptr) << written;
    const std::optional<double> got = qd::test::answer_value(out, r.target);
    ASSERT_TRUE(got.has_value()) << written;
    EXPECT_NEAR(*got, r.value, std::fabs(r.value) * 1e-4) << written;
    return;
  }
  ASSERT_NE(in_unit, nullptr) << written;
  EXPECT_EQ(answer_text(in_unit->find("output")), r.target) << written;
  EXPECT_EQ(answer_text(in_unit->find("unit")), r.unit) << written;
  const JsonValue* value = in_unit->find("value");
  ASSERT_TRUE(value != nullptr && value->finite_number().has_value()) << written;
  EXPECT_NEAR(*value->finite_number(), r.value, std::fabs(r.value) * 1e-4) << written;
  // The message names the unit too, so that no reader takes the number
  // for one in the answer's own unit.
  EXPECT_NE(answer_text(out.find("message")).find(std::string(" ") + r.unit), std::string::npos) << written;
}

// v = Vmax S / (Km + S): 10 x 20 / 25 = 8 uM/min, 8000 nM / 60 s = 133.3
// nM/s; 50 x 8 / 10 = 40 uM/min. The unit after "in" is the one v is asked
// in, no stated value left unplaced, and the rate's capability, which takes
// every stated value, answers rather than a fit of lists.
TEST(AskAskedInUnit, SymbolAskedInAUnitIsTheResultOfTheStatedValues) {
  const Row rows[] = {
      {"Km = 5 uM, Vmax = 10 uM/min, S = 20 uM. v in uM/min?", "cmb_michaelis_menten_rate", "v", 8.0, "uM/min"},
      {"Vmax = 50 uM/min, Km = 2 uM, S = 8 uM. v in uM/min?", "cmb_michaelis_menten_rate", "v", 40.0, "uM/min"},
      {"Km = 5 uM, Vmax = 10 uM/min, S = 20 uM. v in nM/s?", "cmb_michaelis_menten_rate", "v", 133.3333, "nM/s"},
      {"Km = 5 uM, Vmax = 10 uM/min, S = 20 uM. What is v in nM/s?", "cmb_michaelis_menten_rate", "v", 133.3333,
       "nM/s"},
      {"Km = 5 uM, Vmax = 10 uM/min, S = 20 uM. Rate in uM/min?", "cmb_michaelis_menten_rate", "v", 8.0, "uM/min"},
      // RT/zF ln(145/12) at 310 K: 0.026713 V x 2.4918 = 66.566 mV. Asked in
      // the volt it is given in, it is said once.
      {"Nernst potential: z = 1, Cout = 145 mM, Cin = 12 mM, T = 310 K. E in mV?", "cmb_nernst_potential", "E",
       66.566, "mV"},
      {"Nernst potential: z = 1, Cout = 145 mM, Cin = 12 mM, T = 310 K. E in V?", "cmb_nernst_potential", "E",
       0.066566, nullptr},
  };
  for (const Row& r : rows) expect_row(r);
}

// Tris, 30 mM x 60 mL at its pKa: 0.9 mmol of each form. 0.4 mmol HCl
// leaves 0.5 base and 1.3 acid, pH 8.1 + log10(0.5/1.3) = 7.685; as much
// NaOH makes 1.3 and 0.5, 8.515. "Final", "new", "resulting" and
// "afterwards" ask that pH; a capacity, which gives no pH, answers none.
TEST(AskAskedInUnit, WordsOfTheTimeAfterAChangeAskTheResult) {
  const Row rows[] = {
      {"I add 0.4 mmol HCl to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). Final pH?", "cmb_buffer_after_addition",
       "pH", 7.685027, nullptr},
      {"I add 0.4 mmol HCl to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). pH afterwards?", "cmb_buffer_after_addition",
       "pH", 7.685027, nullptr},
      {"I add 0.4 mmol HCl to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). What is the pH afterwards?",
       "cmb_buffer_after_addition", "pH", 7.685027, nullptr},
      {"I add 0.4 mmol HCl to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). Resulting pH?", "cmb_buffer_after_addition",
       "pH", 7.685027, nullptr},
      {"I add 0.4 mmol NaOH to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). What is the final pH?",
       "cmb_buffer_after_addition", "pH", 8.514973, nullptr},
      {"I add 0.4 mmol NaOH to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). New pH?", "cmb_buffer_after_addition", "pH",
       8.514973, nullptr},
      {"Buffer capacity: C = 50 mM, pKa = 7.2, pH = 7.0. Final pH?", "cmb_buffer_capacity", nullptr, 0, nullptr},
      // A cell of 90 fL, 40% of it osmotically inactive, in twice the
      // osmolarity: 36 + 54 / 2 = 63 fL.
      {"Cell volume after an osmotic change: V0 = 90 fL, b = 40%, osm0 = 300 mOsm/L, osm1 = 600 mOsm/L. Final volume?",
       "cmb_cell_volume_osmotic", "V", 63e-18, nullptr},
  };
  for (const Row& r : rows) expect_row(r);

  // The words are a class of the lexicon; the amount a change starts from
  // is not of it.
  struct Word {
    const char* word;
    bool after;
  };
  const Word words[] = {{"final", true},    {"new", true},      {"resulting", true},
                        {"afterwards", true}, {"initial", false}, {"starting", false}};
  for (const Word& w : words)
    EXPECT_EQ(qd::value_words_is(w.word, qd::WordClass::after_change), w.after) << w.word;
}

// Colonies x dilution / mL plated: 112 x 1e5 / 0.1 = 1.12e8 per mL, 1.12e5
// per uL, 1.12e11 per L. A hemocytometer's mean 50 x 2 x 1e4 = 1e6 cells
// per mL, 1000 per uL. 2.92 g NaCl / 58.44 g/mol in 0.5 L: 99.93 mM, 99932
// uM. A260 0.5 x 50 ug/mL x 10 = 250 ug/mL, 0.25 mg/mL, which is the 0.25
// kg/m^3 the answer gives: one scale, said once. 2 x 150 mM x R x
// 310.15 K = 773.62 kPa, 7.635 atm. koff / kon = 1e-3 / 1e6 = 1 nM, 1000 pM.
TEST(AskAskedInUnit, ResultAskedInAnotherUnitOfItsDimensionIsSaidInIt) {
  const Row rows[] = {
      {"Colonies = 112, dilution = 1e5, plated 0.1 mL. CFU/uL?", "cmb_plate_count", "cfu_per_mL", 1.12e5, "CFU/uL"},
      {"Colonies = 112, dilution = 1e5, plated 0.1 mL. How many CFU per uL?", "cmb_plate_count", "cfu_per_mL", 1.12e5,
       "CFU per uL"},
      {"Colonies = 112, dilution = 1e5, plated 0.1 mL. CFU/L?", "cmb_plate_count", "cfu_per_mL", 1.12e11, "CFU/L"},
      {"Colonies = 112, dilution = 1e5, plated 0.1 mL. CFU/mL?", "cmb_plate_count", "cfu_per_mL", 1.12e8, nullptr},
      {"Hemocytometer cell count: counts = [52, 48, 55, 45], dilution = 2. cells/uL?", "cmb_hemocytometer_count",
       "cells_per_mL", 1000.0, "cells/uL"},
      {"Molarity from mass: m = 2920 mg, MW = 58.44 g/mol, V = 500 mL. What is C in uM?", "cmb_molarity_from_mass",
       "C", 99931.55, "uM"},
      {"Nucleic acid concentration from A260: A260 = 0.5, molecule = dsDNA, dilution = 10. c in ug/mL?",
       "cmb_nucleic_acid_a260", "c", 250.0, "ug/mL"},
      {"Nucleic acid concentration from A260: A260 = 0.5, molecule = dsDNA, dilution = 10. c in mg/mL?",
       "cmb_nucleic_acid_a260", "c", 0.25, nullptr},
      {"Osmotic pressure: i = 2, c = 150 mM, T = 310.15 K. pi in kPa?", "cmb_osmotic_pressure", "pi", 773.619, "kPa"},
      {"Osmotic pressure: i = 2, c = 150 mM, T = 310.15 K. What is pi in atm?", "cmb_osmotic_pressure", "pi", 7.63503,
       "atm"},
      {"Kd from rate constants: kon = 1000000 1/(M*s), koff = 0.001 1/s. Kd in nM?", "cmb_kd_from_rates", "Kd", 1.0,
       "nM"},
      {"Kd from rate constants: kon = 1000000 1/(M*s), koff = 0.001 1/s. Kd in pM?", "cmb_kd_from_rates", "Kd",
       1000.0, "pM"},
      // 2 (A + T) + 4 (G + C) = 16 + 32 = 48 degC. A scale with another
      // zero is not converted to (a result may be a difference of
      // temperatures): the answer stays in degC and says so.
      {"Wallace melting temperature: seq = ACGTTGCAATGCCGTA. Tm in K?", "cmb_tm_wallace", "Tm", 48.0, nullptr,
       "Tm is given in degC, not in K"},
  };
  for (const Row& r : rows) expect_row(r);
}

}  // namespace QD_UNITY_ID
}  // namespace
