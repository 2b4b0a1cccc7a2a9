// The units a form's boxes open in, through the bundled model and the real
// engine: every box with a unit opens in a unit its label allows with its
// worked example converted into it, so that a number typed over the example
// means what the box shows; an emptied unit box is refused, never read in
// SI units; a per-cent box never reads a plain number as a fraction.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "form/form_units.h"
#include "pack/units.h"
#include "text/num_text.h"
#include "../support/form_rows.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

const ModelEntry& entry() { return data_model_table().front(); }

using qd::test::row_named;

// A result line's number, by its symbol; a twin's (an output that repeats
// another in its stated unit, shown as that one's line) in its own unit.
double line_value(const ComputedAnswer& answer, std::string_view symbol) {
  for (const AnswerLine& line : answer.lines) {
    if (line.symbol == symbol) return std::stod(line.full_value);
  }
  for (const AnswerLine& line : answer.lines) {
    if (std::find(line.twins.begin(), line.twins.end(), symbol) == line.twins.end()) continue;
    for (const Procedure& p : entry().model().procedures) {
      for (const ProcOutput& out : p.outputs) {
        if (out.symbol != symbol || out.repeats != line.symbol) continue;
        const UnitResult from = units_parse_unit(line.unit);
        const UnitResult to = units_parse_unit(out.stated_unit);
        if (from.ok() && to.ok()) return units_to_si(std::stod(line.full_value), *from, false) / to->scale;
      }
    }
  }
  ADD_FAILURE() << "no line " << symbol << ": " << answer.message;
  return std::nan("");
}

std::vector<std::string> capability_ids() {
  std::vector<std::string> ids;
  for (const IndexTopic& topic : data_catalogue_model(kModelId)->topics) {
    for (const CapabilityTriple& cap : topic.caps) ids.push_back(cap.id);
  }
  return ids;
}

// The form of a capability with its worked example as the model writes it:
// every value in the SI unit of its kind.
InputForm si_form(std::string_view key) {
  InputForm form = *form_build(key);
  const CapData* cap = data_index_capability(*data_model_index(kModelId), key);
  for (InputRow& row : form.rows) {
    if (!form_row_has_unit(row)) continue;
    const ExampleValue* example = cap ? data_example_value(*cap, row.name()) : nullptr;
    if (example == nullptr || !example->unit.empty()) continue;
    row.value = example->value;
    row.unit = row.si_unit();
  }
  return form;
}

// A 1 cm cuvette typed as 1 in the path box as it opens.
TEST(FormUnits, APathTypedOverTheOpenedBoxIsInTheUnitItShows) {
  std::optional<InputForm> a260 = form_build("cmb_nucleic_acid_a260");
  ASSERT_TRUE(a260);
  InputRow& l = row_named(*a260, "l");
  EXPECT_EQ(l.unit, "cm");
  l.value = "1";
  const ComputedAnswer dna = compute_capability(entry(), *a260).first;
  ASSERT_TRUE(dna.solved) << dna.message;
  EXPECT_NEAR(line_value(dna, "c_ug_mL"), 250.0, 1e-9);  // A260 0.5, dsDNA, diluted 10 times

  std::optional<InputForm> a280 = form_build("cmb_protein_concentration_a280");
  ASSERT_TRUE(a280);
  row_named(*a280, "l").value = "1";
  const ComputedAnswer protein = compute_capability(entry(), *a280).first;
  ASSERT_TRUE(protein.solved) << protein.message;
  EXPECT_NEAR(line_value(protein, "c_uM"), 17.2137, 1e-4);

  // The enzyme assay's path opens as 1 cm, not 0.01 m.
  std::optional<InputForm> assay = form_build("cmb_enzyme_assay_activity");
  ASSERT_TRUE(assay);
  EXPECT_EQ(row_named(*assay, "l").value, "1");
  EXPECT_EQ(row_named(*assay, "l").unit, "cm");

  // A stock typed over the dilution's example is in the unit its box shows:
  // 100 is 100 mmol/L (V1 = 50 mM x 10 mL / 100 mM = 5 mL), and a stock of
  // 1 mol/L says so in its unit box (0.5 mL).
  std::optional<InputForm> dilution = form_build("cmb_c1v1_dilution");
  ASSERT_TRUE(dilution);
  InputRow& c1 = row_named(*dilution, "C1");
  EXPECT_EQ(c1.unit, "mmol/L");
  EXPECT_EQ(row_named(*dilution, "V2").unit, "mL");
  c1.value = "100";
  ComputedAnswer diluted = compute_capability(entry(), *dilution).first;
  ASSERT_TRUE(diluted.solved) << diluted.message;
  EXPECT_NEAR(line_value(diluted, "V1_uL"), 5000.0, 1e-6);
  c1.value = "1";
  c1.unit = "mol/L";
  diluted = compute_capability(entry(), *dilution).first;
  ASSERT_TRUE(diluted.solved) << diluted.message;
  EXPECT_NEAR(line_value(diluted, "V1_uL"), 500.0, 1e-6);
}

// An example the model keeps in SI opens in the unit its question writes as
// the number the question writes: 0.48 1/h, held as 0.000133333333333 1/s,
// is not 0.479999999999 (which, too long to read cleanly, would open the box
// in another unit).
TEST(FormUnits, AnExampleOpensAsItsQuestionWritesIt) {
  struct Case {
    const char* si_unit;
    const char* held;  // the example in SI
    const char* question;  // the unit the worked question writes for it
    OpeningValue opened;
  };
  const std::vector<Case> cases = {
      {"1/s", "0.000133333333333", "1/h", {"0.48", "1/h"}},
      {"mol/(m^3*s)", "8.33333333333e-06", "uM/min", {"0.5", "\u00b5mol/(L*min)"}},
      {"m^3", "5e-07", "mL", {"0.5", "mL"}},
      {"K", "310.15", "degC", {"37", "degC"}},
  };
  for (const Case& c : cases) {
    ProcInput input = qd::test::hand_input("mu", c.si_unit);
    input.facts.question_unit = c.question;
    InputRow row;
    row.input = &input;
    row.value = c.held;
    row.unit = c.si_unit;
    EXPECT_EQ(form_opening_value(row), c.opened) << c.question;
  }
}

// Every box with a unit, of every capability: its unit box is filled with a
// unit of its kind, the unit its meaning names when it names one ("path
// length (default 1 cm)"), and the worked example opened in it computes what
// the model's SI example computes.
TEST(FormUnits, EveryBoxOpensInAUnitItsLabelAllows) {
  // "<number> <unit>" in a meaning: "(default 1 cm)", "(NADH 6220 L/(mol cm))".
  const std::regex named_unit(R"((?:^|[ (])[0-9.]+ ([^ ,;)]+(?:\([^)]*\))?))");
  int boxes = 0, named = 0;
  for (const std::string& key : capability_ids()) {
    SCOPED_TRACE(key);
    const InputForm opened = *form_build(key);
    const InputForm si = si_form(key);
    for (const InputRow& row : opened.rows) {
      if (!form_row_has_unit(row)) continue;
      SCOPED_TRACE(row.name() + " [" + row.value + "] " + row.unit);
      ++boxes;
      const UnitResult kind = units_parse_unit(row.si_unit());
      const UnitResult unit = units_parse_unit(row.unit);
      ASSERT_TRUE(kind.ok());
      ASSERT_FALSE(row.unit.empty());
      ASSERT_TRUE(unit.ok() && unit->dim == kind->dim);
      EXPECT_EQ(row.example_unit, row.unit);
      // The model's SI units are for computing; a box opens in m^3, m or
      // mol/m^3 only where nothing else reads.
      EXPECT_NE(row.unit, "m^3");
      EXPECT_NE(row.unit, "mol/m^3");
      EXPECT_NE(row.unit, "kg/m^3");
      std::smatch m;
      std::string meaning = row.meaning();
      for (; std::regex_search(meaning, m, named_unit); meaning = m.suffix()) {
        std::string written = m[1];
        for (char& c : written) c = c == ' ' ? '*' : c;
        const UnitResult said = units_parse_unit(written);
        if (!said.ok() || said->dim != kind->dim) continue;
        ++named;
        EXPECT_EQ(said->scale, unit->scale) << "the meaning names " << written;
        EXPECT_EQ(said->offset, unit->offset);
      }
      // The opened value is the example: the same quantity in SI units.
      const InputRow& si_row = si.rows[static_cast<size_t>(&row - opened.rows.data())];
      if (si_row.value.empty() || row.value.empty()) {
        EXPECT_EQ(si_row.value.empty(), row.value.empty());
        continue;
      }
      const std::optional<double> x = num_read_double(row.value);
      const std::optional<double> x_si = num_read_double(si_row.value);
      ASSERT_TRUE(x && x_si);
      if (si_row.unit == row.unit) continue;  // written in the example itself (rpm, degC)
      EXPECT_NEAR(units_to_si(*x, *unit, false), *x_si, 1e-12 * std::fabs(*x_si));
    }
    const ComputedAnswer shown = compute_capability(entry(), opened).first;
    const ComputedAnswer in_si = compute_capability(entry(), si).first;
    ASSERT_TRUE(shown.solved) << shown.message;
    ASSERT_TRUE(in_si.solved) << in_si.message;
    ASSERT_EQ(shown.lines.size(), in_si.lines.size());
    // One answer: the engine's own values, whichever unit each line shows.
    auto engine_text = [](const ComputedAnswer& a, size_t i) {
      if (i < a.lines_in_si.size() && !a.lines_in_si[i].empty()) return a.lines_in_si[i];
      return a.lines[i].shown_value + " " + a.lines[i].unit;
    };
    for (size_t i = 0; i < shown.lines.size(); ++i) {
      EXPECT_EQ(engine_text(shown, i), engine_text(in_si, i)) << shown.lines[i].symbol;
    }
  }
  EXPECT_GE(boxes, 150);
  EXPECT_GE(named, 2);  // the two path lengths' "default 1 cm"
}

// A unit box emptied by the user is never read in SI units: the compute is
// refused, naming the box and the units of its kind; the engine is not
// asked.
TEST(FormUnits, AnEmptiedUnitBoxIsRefused) {
  std::optional<InputForm> dilution = form_build("cmb_c1v1_dilution");
  ASSERT_TRUE(dilution);
  InputRow& v2 = row_named(*dilution, "V2");
  v2.unit = " ";
  ComputedAnswer answer = compute_capability(entry(), *dilution).first;
  EXPECT_FALSE(answer.solved);
  EXPECT_EQ(answer.outcome, "INVALID_INPUT");
  EXPECT_EQ(answer.message, "Choose a unit for V2 (e.g. mL, \u00b5L, nL, pL, fL or L).");

  // A unit typed with the value reads as typed.
  v2.value = "10 mL";
  answer = compute_capability(entry(), *dilution).first;
  EXPECT_TRUE(answer.solved) << answer.message;

  // Every box of every capability.
  for (const std::string& key : capability_ids()) {
    const InputForm opened = *form_build(key);
    for (size_t i = 0; i < opened.rows.size(); ++i) {
      if (!form_row_has_unit(opened.rows[i])) continue;
      InputForm form = opened;
      InputRow& row = form.rows[i];
      if (row.value.empty()) row.value = "1";
      row.unit.clear();
      const ComputedAnswer refused = compute_capability(entry(), form).first;
      const KindUnits* kind = units_kind_units(row.si_unit());
      EXPECT_EQ(refused.message, "Choose a unit for " + row.name() +
                                     (kind ? " (e.g. " + units_kind_examples(*kind) + ")." : "."))
          << key;
    }
  }
}

// "p: concentration in per cent w/v (written with %, e.g. 0.9%)": 0.9 is
// refused, since as a fraction it would be 90%; 0.9% is saline, 154 mM.
TEST(FormUnits, APerCentBoxNeverReadsAPlainNumberAsAFraction) {
  std::optional<InputForm> form = form_build("cmb_percent_wv_to_molarity");
  ASSERT_TRUE(form);
  InputRow& p = row_named(*form, "p");
  EXPECT_EQ(p.value, "0.9%");
  EXPECT_TRUE(form_row_is_per_cent(p));
  struct Case {
    const char* typed;
    std::optional<double> mM;  // none: refused
    const char* said;
  };
  const Case cases[] = {
      {"0.9%", 154.004106776, ""},
      {"0.9 %", 154.004106776, ""},
      {" 5% ", 855.578370979, ""},
      // Each reading the message names is one it offers.
      {"0.9", std::nullopt,
       "p: 0.9 has no per cent sign: it may be 0.9% or, as a fraction, 90%: choose the one you mean, or write it "
       "with its sign."},
      {"0.009", std::nullopt,
       "p: 0.009 has no per cent sign: it may be 0.009% or, as a fraction, 0.9%: choose the one you mean, or "
       "write it with its sign."},
      {"5", std::nullopt, "p: write the per cent with its sign: 5%."},  // 500% is no fraction
      {"0.9 percent", 154.004106776, ""},
      {"0.9 per cent", 154.004106776, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    p.value = c.typed;
    const ComputedAnswer answer = compute_capability(entry(), *form).first;
    if (c.mM) {
      ASSERT_TRUE(answer.solved) << answer.message;
      EXPECT_NEAR(line_value(answer, "C_mM"), *c.mM, 1e-6);
    } else {
      EXPECT_FALSE(answer.solved);
      EXPECT_EQ(answer.message, c.said);
    }
    // Never the fraction's 900 g/L.
    for (const AnswerLine& line : answer.lines) EXPECT_NE(line.shown_value, "900") << line.symbol;
  }
  // Only that box takes a per cent: a fraction that may be written as one
  // ("0 to 1, e.g. 95%") reads a plain number as the fraction it is.
  int per_cent_boxes = 0;
  for (const std::string& key : capability_ids()) {
    const InputForm opened = *form_build(key);
    for (const InputRow& row : opened.rows) per_cent_boxes += form_row_is_per_cent(row) ? 1 : 0;
  }
  EXPECT_EQ(per_cent_boxes, 1);
  std::optional<InputForm> pcr = form_build("cmb_pcr_cycles_needed");
  row_named(*pcr, "E").value = "0.9";
  EXPECT_TRUE(compute_capability(entry(), *pcr).first.solved);
}

TEST(FormUnits, LabUnitsAsPeopleWriteThem) {
  struct Case {
    const char* typed;
    const char* si;
    std::optional<std::string> lab;
  };
  const Case cases[] = {
      {"mM", "mol/m^3", "mmol/L"},
      {"uM", "mol/m^3", "\u00b5mol/L"},
      {"uM/min", "mol/(m^3*s)", "\u00b5mol/(L*min)"},
      {"1/(M*s)", "m^3/(mol*s)", "L/(mol*s)"},
      {"um^2/s", "m^2/s", "\u00b5m^2/s"},
      {"uL", "m^3", "\u00b5L"},
      {"fL", "m^3", "fL"},
      {"min", "s", "min"},  // not a micro-"in"
      // Litres in lower case, exponents without "^" or negative, names in
      // words, and a case the reader tells apart: each as the box reads it.
      {"ml", "m^3", "mL"},
      {"ul", "m^3", "\u00b5L"},
      {"\u00b5l", "m^3", "\u00b5L"},
      {"l", "m^3", "L"},
      {"mmol/l", "mol/m^3", "mmol/L"},
      {"mg/ml", "kg/m^3", "mg/mL"},
      {"um3", "m^3", "\u00b5m^3"},
      {"um2/s", "m^2/s", "\u00b5m^2/s"},
      {"cm2 s-1", "m^2/s", "cm^2/s"},
      {"h-1", "1/s", "1/h"},
      {"/h", "1/s", "1/h"},
      {"per h", "1/s", "1/h"},
      {"min-1", "1/s", "1/min"},
      {"h^-1", "1/s", "1/h"},
      {"M-1 s-1", "m^3/(mol*s)", "L/(mol*s)"},
      {"/M/s", "m^3/(mol*s)", "L/(mol*s)"},
      {"mM-1 cm-1", "m^2/mol", "L/(mmol*cm)"},
      {"M^-1cm^-1", "m^2/mol", "L/(mol*cm)"},
      {"L mol-1 cm-1", "m^2/mol", "L/(mol*cm)"},
      {"\u00b5mol L-1 min-1", "mol/(m^3*s)", "\u00b5mol/(L*min)"},
      {"uM min-1", "mol/(m^3*s)", "\u00b5mol/(L*min)"},
      {"g mol-1", "kg/mol", "g/mol"},
      {"kD", "kg/mol", "kg/mol"},
      {"mPa s", "Pa*s", "mPa*s"},
      {"cP", "Pa*s", "mPa*s"},
      {"hrs", "s", "h"},
      {"minutes", "s", "min"},
      {"sec", "s", "s"},
      {"micron", "m", "\u00b5m"},
      {"RPM", "rad/s", "rpm"},
      {"deg C", "K", "degC"},
      {"oC", "K", "degC"},
      {"C", "K", "degC"},  // the coulomb, never a temperature
      {"ps", "S", "pS"},   // the picosecond, never a conductance
      {"mv", "V", "mV"},
      {"mOsm/L", "mol/m^3", "mmol/L"},  // osmoles of particles, as the question reader reads it
      {"(umol/L)/min", "mol/(m^3*s)", "\u00b5mol/(L*min)"},
      {"nt/s", "1/s", std::nullopt},  // a count per second is no rate constant
      {"m", "s", std::nullopt},  // a metre, and no unit of time it stands for
      {"mL", "mol/m^3", std::nullopt},  // another kind
      {"", "m", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(form_lab_unit(c.typed, c.si), c.lab) << c.typed;
}

}}  // namespace
}  // namespace qd::desktop
