// Input forms built from worked examples, on the bundled model and index and
// on a small pack of our own; and the non-window part of opening a
// capability.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "pack/coerce.h"
#include "form/form_reading.h"
#include "form/form_units.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// A row's fields that the builder fills, without the choices and meaning.
struct RowCase {
  std::string name;
  std::string si_unit;
  std::string type;
  std::string value;
  std::string unit;
  bool required;
};

void expect_rows(const InputForm& form, const std::vector<RowCase>& rows) {
  ASSERT_EQ(form.rows.size(), rows.size()) << form.key;
  for (size_t i = 0; i < rows.size(); ++i) {
    const InputRow& r = form.rows[i];
    SCOPED_TRACE(form.key + " " + rows[i].name);
    EXPECT_EQ(r.name(), rows[i].name);
    EXPECT_EQ(r.si_unit(), rows[i].si_unit);
    EXPECT_EQ(r.type(), rows[i].type);
    EXPECT_EQ(r.value, rows[i].value);
    EXPECT_EQ(r.unit, rows[i].unit);
    EXPECT_EQ(r.required(), rows[i].required);
    // The example as first filled stays beside the editable texts.
    EXPECT_EQ(r.example_value, r.value);
    EXPECT_EQ(r.example_unit, r.unit);
  }
}

// --- the bundled model ----------------------------------------------------------------------

TEST(InputForm, WorkedExamplesOfTheBundledIndex) {
  struct Case {
    const char* key;
    std::vector<RowCase> rows;
  };
  const std::vector<Case> cases = {
      // Each box opens in the unit the worked question writes ("C1 = 1000
      // mM, C2 = 50 mM, V2 = 10 mL"), the SI example converted into it.
      {"cmb_c1v1_dilution",
       {{"C1", "mol/m^3", "number", "1000", "mmol/L", true},
        {"C2", "mol/m^3", "number", "50", "mmol/L", true},
        {"V2", "m^3", "number", "10", "mL", true}}},
      // An optional input without an example entry is empty, in its kind's
      // usual lab unit.
      {"cmb_serial_dilution",
       {{"C0", "mol/m^3", "number", "10", "mmol/L", true},
        {"f", "", "number", "10", "", true},
        {"n", "", "integer", "4", "", true},
        {"V", "m^3", "number", "", "mL", false}}},
      // A list keeps its example text whole.
      {"cmb_ionic_strength",
       {{"c", "", "vector", "150, 150", "", true}, {"z", "", "vector", "1, -1", "", true}}},
      {"cmb_buffer_after_addition",
       {{"C", "mol/m^3", "number", "100", "mmol/L", true},
        {"V", "m^3", "number", "100", "mL", true},
        {"pH0", "", "number", "7.21", "", true},
        {"pKa", "", "number", "7.21", "", true},
        {"n_add", "mol", "number", "1", "mmol", true},
        {"added", "", "choice", "base", "", true}}},
      // A speed in the unit people think in, which the form shows unchanged.
      {"cmb_centrifuge_rcf",
       {{"rpm", "rad/s", "number", "3000", "rpm", true},
        {"r", "m", "number", "10", "cm", true}}},
      // The unit a meaning names wins, with or without an example: "path
      // length (default 1 cm)" opens in cm.
      {"cmb_nucleic_acid_a260",
       {{"A260", "", "number", "0.5", "", true},
        {"molecule", "", "choice", "dsDNA", "", true},
        {"dilution", "", "number", "10", "", false},
        {"l", "m", "number", "", "cm", false},
        {"V", "m^3", "number", "", "mL", false}}},
      {"cmb_enzyme_assay_activity",
       {{"dA", "", "number", "0.12", "", true},
        {"dt", "s", "number", "1", "min", true},
        {"eps", "m^2/mol", "number", "6220", "L/(mol*cm)", true},
        {"l", "m", "number", "1", "cm", true},
        {"V_assay", "m^3", "number", "1", "mL", true},
        {"V_enzyme", "m^3", "number", "20", "\u00b5L", true},
        {"protein", "kg/m^3", "number", "0.5", "mg/mL", false}}},
      // A per cent shows its sign: the model's fraction 0.009 is 0.9%.
      {"cmb_percent_wv_to_molarity",
       {{"p", "", "number", "0.9%", "", true}, {"MW", "kg/mol", "number", "58.44", "g/mol", true}}},
  };
  for (const Case& c : cases) {
    const std::optional<InputForm> form = form_build(c.key);
    ASSERT_TRUE(form) << c.key;
    EXPECT_EQ(form->key, c.key);
    EXPECT_EQ(form->model, "cell_molecular_biology");
    EXPECT_FALSE(form->target);
    EXPECT_FALSE(form->initial_target);
    EXPECT_FALSE(form->choose_target);
    expect_rows(*form, c.rows);
  }
  const std::optional<InputForm> addition = form_build("cmb_buffer_after_addition");
  EXPECT_EQ(addition->rows[5].choices(), (std::vector<std::string>{"acid", "base"}));
  EXPECT_EQ(addition->rows[4].meaning(), "amount of strong acid or base added");
}

TEST(InputForm, WorkedExamplesInTheUnitsTheirInputsName) {
  // A rotor speed is asked in rpm: a user who types 13000 over the worked
  // example's 3000 gets about 18,900 x g at 10 cm, not 1.7 million.
  std::optional<InputForm> rcf = form_build("cmb_centrifuge_rcf");
  ASSERT_TRUE(rcf);
  rcf->rows[0].value = "13000";
  const ModelEntry& entry = data_model_table().front();
  const ComputedAnswer answer = compute_capability(entry, *rcf).first;
  ASSERT_TRUE(answer.solved) << answer.message;
  ASSERT_FALSE(answer.lines.empty());
  EXPECT_EQ(answer.lines[0].symbol, "RCF");
  EXPECT_NEAR(std::stod(answer.lines[0].full_value), 18898.0, 5.0);

  // Each such example computes what the same quantity in SI units does.
  struct Same {
    const char* key;
    const char* input;
    const char* si_text;
  };
  const Same cases[] = {
      {"cmb_centrifuge_rcf", "rpm", "314.1592653589793"},
      {"cmb_sedimentation_time", "rpm", "4188.790204786391"},
      {"cmb_enzyme_assay_activity", "eps", "622"},
      {"cmb_protein_concentration_a280", "eps", "4357"},
      {"cmb_nernst_potential", "T", "310.15"},
      {"cmb_q10_temperature", "T2", "308.15"},
  };
  for (const Same& c : cases) {
    std::optional<InputForm> form = form_build(c.key);
    ASSERT_TRUE(form) << c.key;
    const ComputedAnswer shown = compute_capability(entry, *form).first;
    for (InputRow& row : form->rows) {
      if (row.name() == c.input) {
        EXPECT_NE(row.value, c.si_text) << c.key;
        row.value = c.si_text;
        row.unit = row.si_unit();
      }
    }
    const ComputedAnswer si = compute_capability(entry, *form).first;
    ASSERT_TRUE(shown.solved && si.solved) << c.key << ": " << shown.message << si.message;
    ASSERT_EQ(shown.lines.size(), si.lines.size()) << c.key;
    for (size_t i = 0; i < si.lines.size(); ++i) {
      EXPECT_NEAR(std::stod(shown.lines[i].full_value), std::stod(si.lines[i].full_value),
                  1e-9 * std::abs(std::stod(si.lines[i].full_value)))
          << c.key << " " << si.lines[i].symbol;
    }
  }
}

TEST(InputForm, UnknownKeyGivesNoForm) {
  for (const char* key : {"cmb_nothing", "", "CMB_C1V1_DILUTION", "cmb_c1v1_dilution "})
    EXPECT_FALSE(form_build(key)) << key;
}

// --- a pack and an index record of our own ---------------------------------------------------

constexpr const char* kPack = R"json({
  "model": "form_test",
  "kinds": {
    "mass_concentration": {"dim": ["1", "-3"], "unit": "kg/m^3"},
    "rate": {"dim": ["0", "0", "-1"], "unit": "1/s"},
    "length": {"dim": ["0", "1"], "unit": "m"}
  },
  "relations": [],
  "procedures": [
    {"key": "cmb_absorbance_ratios", "name": "A260/A280 and A260/A230 purity ratios", "native": true,
     "inputs": [
       {"symbol": "A260", "kind": "number", "meaning": "absorbance at 260 nm", "type": "number"},
       {"symbol": "A280", "kind": "number", "meaning": "absorbance at 280 nm", "type": "number"},
       {"symbol": "A230", "kind": "number", "meaning": "absorbance at 230 nm (optional)", "type": "number", "required": false},
       {"symbol": "A320", "kind": "number", "meaning": "background absorbance at 320 nm (default 0)", "type": "number", "required": false}],
     "outputs": []},
    {"key": "cmb_monod_batch_time", "name": "Batch culture time under Monod kinetics", "native": true,
     "inputs": [
       {"symbol": "X0", "kind": "mass_concentration", "meaning": "initial biomass"},
       {"symbol": "Y", "kind": "number", "meaning": "yield"},
       {"symbol": "mu_max", "kind": "rate", "meaning": "maximum growth rate", "type": ""},
       {"symbol": "l", "kind": "length", "meaning": "path length", "required": false},
       {"symbol": "tag", "kind": "no_such_kind", "meaning": "a kind the table lacks", "type": "text"}],
     "outputs": []},
    {"key": "per_cents", "name": "Per cents of two sorts", "native": true,
     "inputs": [
       {"symbol": "yield", "kind": "number", "meaning": "yield in percent"},
       {"symbol": "p", "kind": "number", "meaning": "concentration in per cent w/v (written with %, e.g. 0.9%)"},
       {"symbol": "E", "kind": "number", "meaning": "efficiency (0 to 1, e.g. 95%)"}],
     "outputs": []}
  ],
  "forms": [], "labels": {}, "terms": {}, "skipped": []
})json";

const Model& test_model() {
  static const Model model = load_test_model(kPack);
  return model;
}

CapData record(std::vector<ExampleValue> example) {
  CapData cap;
  cap.name = "test";
  cap.example = std::move(example);
  return cap;
}

TEST(InputForm, RowsFromAPackOfOurOwn) {
  const CapData ratios = record({{"A260", "0.9", ""}, {"A280", "0.5", ""}, {"A230", "0.42", ""}});
  const std::optional<InputForm> form =
      form_build(test_model(), &ratios, "cmb_absorbance_ratios");
  ASSERT_TRUE(form);
  expect_rows(*form, {{"A260", "", "number", "0.9", "", true},
                      {"A280", "", "number", "0.5", "", true},
                      {"A230", "", "number", "0.42", "", false},
                      {"A320", "", "number", "", "", false}});
  EXPECT_EQ(form->rows[3].meaning(), "background absorbance at 320 nm (default 0)");

  // A unit written in the example is shown unchanged; an empty one stands
  // for the SI unit, and the value opens in the largest lab unit of its kind
  // in which it is at least 1 (0.1 kg/m^3 is 100 mg/L); entries that name no
  // input are not used; a plain number's text is copied as written.
  const CapData monod = record({{"X0", "0.1", ""},
                                {"Y", " 0.50 ", ""},
                                {"mu_max", "0.72", "1/h"},
                                {"zz", "1", "m"},
                                {"tag", "ATG", ""}});
  const std::optional<InputForm> m = form_build(test_model(), &monod, "cmb_monod_batch_time");
  ASSERT_TRUE(m);
  expect_rows(*m, {{"X0", "kg/m^3", "number", "100", "\u00b5g/mL", true},
                   {"Y", "", "number", " 0.50 ", "", true},
                   {"mu_max", "1/s", "number", "0.72", "1/h", true},
                   {"l", "m", "number", "", "cm", false},
                   {"tag", "", "text", "ATG", "", true}});
}

TEST(InputForm, CapabilityWithoutIndexRecord) {
  const std::optional<InputForm> form =
      form_build(test_model(), nullptr, "cmb_monod_batch_time");
  ASSERT_TRUE(form);
  expect_rows(*form, {{"X0", "kg/m^3", "number", "", "mg/mL", true},
                      {"Y", "", "number", "", "", true},
                      {"mu_max", "1/s", "number", "", "1/s", true},
                      {"l", "m", "number", "", "cm", false},
                      {"tag", "", "text", "", "", true}});
  EXPECT_FALSE(form_build(test_model(), nullptr, "cmb_c1v1_dilution"));
}

// A box of a per cent itself opens its 20 as "20%", and "20%" is read as
// 20; a box of a fraction opens its 0.009 as "0.9%", read as 0.009. A
// bare number is refused only where it would be read as a fraction; a
// fraction "(0 to 1, e.g. 95%)" is no per-cent box.
TEST(InputForm, PerCentBoxesOpenAndReadAlike) {
  const CapData example = record({{"yield", "20", ""}, {"p", "0.009", ""}, {"E", "0.95", ""}});
  const std::optional<InputForm> form = form_build(test_model(), &example, "per_cents");
  ASSERT_TRUE(form);
  const Procedure* procedure = model_find_procedure(test_model(), "per_cents");
  ASSERT_NE(procedure, nullptr);
  struct Case {
    const char* opens;
    double reads;
    bool per_cent_box;
    bool bare_refused;
  };
  const Case cases[] = {{"20%", 20.0, true, false}, {"0.9%", 0.009, true, true}, {"0.95", 0.95, false, false}};
  for (size_t i = 0; i < 3; ++i) {
    const InputRow& row = form->rows[i];
    const ProcInput& input = procedure->inputs[i];
    SCOPED_TRACE(row.name());
    EXPECT_EQ(row.value, cases[i].opens);
    EXPECT_EQ(form_row_is_per_cent(row), cases[i].per_cent_box);
    const std::optional<double> read =
        coerce_read_plain_number(InputValue::from_text(row.value), coerce_percent_reading(input));
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(*read, cases[i].reads);
    InputRow bare = row;
    bare.value = "20";
    const TypedReading bare_reading = form_row_reading(bare);
    EXPECT_EQ(bare_reading.refusal == TypedRefusal::per_cent_sign, cases[i].bare_refused) << bare_reading.message;
  }
}

// --- opening a capability ----------------------------------------------------------------------

TEST(OpenCapability, TitleTopicAndForm) {
  const std::optional<CapabilityOpening> o =
      form_prepare_capability("cell_molecular_biology", "cmb_c1v1_dilution");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->key, "cmb_c1v1_dilution");
  EXPECT_EQ(o->title, "Dilution of a stock solution (C1 V1 = C2 V2)");
  EXPECT_EQ(o->topic, "Solution biochemistry");
  EXPECT_EQ(o->form, *form_build("cmb_c1v1_dilution"));
  ASSERT_NE(o->model_entry, nullptr);
  EXPECT_EQ(o->model_entry->id, "cell_molecular_biology");
  ASSERT_NE(o->cap_data, nullptr);
  EXPECT_EQ(o->cap_data, data_index_capability(*data_model_index(kModelId), "cmb_c1v1_dilution"));
}

TEST(OpenCapability, OtherModelsAndUnknownKeysOpenNothing) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"", "cmb_c1v1_dilution"},
      {"physics", "cmb_c1v1_dilution"},
      {"cell_molecular_biology ", "cmb_c1v1_dilution"},
      {"cell_molecular_biologyx", "cmb_c1v1_dilution"},
      {"Cell_molecular_biology", "cmb_c1v1_dilution"},
      {"cell_molecular_biology", "cmb_nothing"},
      {"cell_molecular_biology", ""},
  };
  for (const auto& [model, key] : cases)
    EXPECT_FALSE(form_prepare_capability(model, key)) << model << " / " << key;
}

TEST(OpenCapability, TitleWithoutIndexRecord) {
  EXPECT_EQ(form_capability_title(nullptr, "cmb_osmotic_pressure"), "cmb osmotic pressure");
  CapData cap;
  cap.name = "Osmotic pressure (van 't Hoff)";
  EXPECT_EQ(form_capability_title(&cap, "cmb_osmotic_pressure"), "Osmotic pressure (van 't Hoff)");
}

}}  // namespace
}  // namespace qd::desktop
