// The range of an input's values as its record states it (its own min and
// max, a range in its meaning, the procedure's assumptions), the check of a
// placed value against that range, and the written forms a description maps.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ask/ask_bounds.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "ask_bounds_test",
  "kinds": {
    "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"},
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"},
    "volume": {"dim": ["0", "3"], "unit": "m^3"}
  },
  "relations": [],
  "procedures": [
    {"key": "b_mix", "name": "Bounds", "native": true, "primary": "y",
     "assumptions": ["C1, C2, V2 > 0", "C2 <= C1", "0 < E <= 1", "N > N0 > 0", "dA != 0",
                     "T1 != T2, both > 0 K", "0 < p < 100 %", "n a whole number >= 1",
                     "Kw = 1e-14 (25 degC)", "Na+ > 0", "0 < Ct <= 60", "slope < 0"],
     "inputs": [
       {"symbol": "C1", "kind": "molar_concentration", "meaning": "stock concentration"},
       {"symbol": "C2", "kind": "molar_concentration", "meaning": "final concentration"},
       {"symbol": "V2", "kind": "volume", "meaning": "final volume"},
       {"symbol": "E", "kind": "number", "meaning": "efficiency (0 to 1, e.g. 95%)"},
       {"symbol": "N", "kind": "number", "meaning": "final count"},
       {"symbol": "N0", "kind": "number", "meaning": "initial count"},
       {"symbol": "dA", "kind": "number", "meaning": "absorbance change"},
       {"symbol": "T1", "kind": "temperature", "meaning": "first temperature"},
       {"symbol": "T2", "kind": "temperature", "meaning": "second temperature"},
       {"symbol": "p", "kind": "number", "meaning": "share w/v"},
       {"symbol": "n", "kind": "integer", "type": "integer", "meaning": "cycles", "min": 0, "max": 40},
       {"symbol": "c", "kind": "number", "meaning": "ratio of constants (0 < c < 1)"},
       {"symbol": "Na", "kind": "molar_concentration", "meaning": "sodium"},
       {"symbol": "Ct_ref", "kind": "number", "meaning": "reference cycle"},
       {"symbol": "slope", "kind": "number", "meaning": "slope of the curve"},
       {"symbol": "free", "kind": "number", "meaning": "no bound at all"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "result"}]},
    {"key": "b_groups", "name": "Group words", "native": true, "primary": "y",
     "assumptions": ["concentrations >= 0", "masses, volumes > 0", "counts > 0, increasing"],
     "inputs": [
       {"symbol": "C_out", "kind": "molar_concentration", "meaning": "outside concentration"},
       {"symbol": "C_in", "kind": "molar_concentration", "meaning": "inside concentration"},
       {"symbol": "m", "kind": "number", "meaning": "mass of vector DNA"},
       {"symbol": "V", "kind": "volume", "meaning": "volume plated"},
       {"symbol": "level", "kind": "number", "type": "vector", "meaning": "cell counts"},
       {"symbol": "k", "kind": "number", "meaning": "rate"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "result"}]},
    {"key": "b_all", "name": "All inputs", "native": true, "primary": "y",
     "assumptions": ["all inputs > 0"],
     "inputs": [
       {"symbol": "x", "kind": "number", "meaning": "first"},
       {"symbol": "seq", "kind": "text", "type": "text", "meaning": "a sequence"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "result"}]},
    {"key": "b_words", "name": "Bounds in words", "native": true, "primary": "y",
     "assumptions": ["z a non-zero whole number", "four positive fractions summing to 1",
                     "negative slope", "a positive estimate"],
     "inputs": [
       {"symbol": "z", "kind": "integer", "type": "integer", "meaning": "charge", "min": -3, "max": 3},
       {"symbol": "fractions", "kind": "number", "type": "vector", "meaning": "fractions of cells in each phase"},
       {"symbol": "slope", "kind": "number", "meaning": "slope of the standard curve"},
       {"symbol": "guess", "kind": "number", "meaning": "an estimate"},
       {"symbol": "k", "kind": "number", "meaning": "rate"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "result"}]},
    {"key": "b_forms", "name": "Written forms", "native": true, "primary": "y",
     "assumptions": ["dilution >= 1"],
     "inputs": [
       {"symbol": "dilution", "kind": "number",
        "meaning": "dilution factor of the counted sample (1 for undiluted, 2 for 1:1 trypan blue)"},
       {"symbol": "ratio", "kind": "number", "meaning": "insert:vector molar ratio (e.g. 3 for 3:1)"},
       {"symbol": "f", "kind": "number", "meaning": "dilution of the sample"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "result"}]}
  ],
  "forms": [],
  "labels": {}, "terms": {}, "skipped": []
})json";

const Model& test_model() {
  static const Model model = load_test_model(kPack);
  return model;
}

const ProcInput& input_of(const Procedure& p, const std::string& symbol) {
  for (const ProcInput& in : p.inputs)
    if (in.symbol == symbol) return in;
  throw std::runtime_error("no input " + symbol);
}

// The bounds as "lo < x <= hi, != e": "-" where a side is open.
std::string bounds_text(const AskInputBounds& b) {
  std::string out = b.lower ? std::to_string(b.lower->value) + (b.lower->strict ? " < " : " <= ") : "- ";
  out += "x";
  out += b.upper ? (b.upper->strict ? " < " : " <= ") + std::to_string(b.upper->value) : " -";
  for (double e : b.excluded) out += ", != " + std::to_string(e);
  return out;
}

struct BoundsCase {
  const char* key;
  const char* symbol;
  const char* bounds;
};

TEST(AskBounds, ReadFromTheRecord) {
  const BoundsCase cases[] = {
      // A list of symbols compared with a number bounds each; a comparison
      // of two inputs bounds neither more.
      {"b_mix", "C1", "0.000000 < x -"},
      {"b_mix", "C2", "0.000000 < x -"},
      {"b_mix", "V2", "0.000000 < x -"},
      // The meaning's "(0 to 1)" and the assumption's strict lower side.
      {"b_mix", "E", "0.000000 < x <= 1.000000"},
      // A chain bounds every input it reaches in one direction.
      {"b_mix", "N", "0.000000 < x -"},
      {"b_mix", "N0", "0.000000 < x -"},
      {"b_mix", "dA", "- x -, != 0.000000"},
      // "both" is the inputs named before it; "0 K" is in SI.
      {"b_mix", "T1", "0.000000 < x -"},
      {"b_mix", "T2", "0.000000 < x -"},
      // "100 %" of an input that reads "95%" as 0.95 is 1.
      {"b_mix", "p", "0.000000 < x < 1.000000"},
      // The record's own min and max, tightened by the assumption.
      {"b_mix", "n", "1.000000 <= x <= 40.000000"},
      {"b_mix", "c", "0.000000 < x < 1.000000"},
      {"b_mix", "Na", "0.000000 < x -"},
      {"b_mix", "Ct_ref", "0.000000 < x <= 60.000000"},
      {"b_mix", "slope", "- x < 0.000000"},
      {"b_mix", "free", "- x -"},
      // Plurals name the inputs whose meaning, kind or symbol has them.
      {"b_groups", "C_out", "0.000000 <= x -"},
      {"b_groups", "C_in", "0.000000 <= x -"},
      {"b_groups", "m", "0.000000 < x -"},
      {"b_groups", "V", "0.000000 < x -"},
      {"b_groups", "level", "0.000000 < x -"},
      {"b_groups", "k", "- x -"},
      {"b_all", "x", "0.000000 < x -"},
      // A text input has no range.
      {"b_all", "seq", "- x -"},
      {"b_forms", "dilution", "1.000000 <= x -"},
      // Words: "non-zero" excludes 0; "positive" and "negative" bound the
      // names after them, and "summing to 1" each positive one above; a
      // word that is no input's symbol nor a plural ("estimate") bounds
      // nothing.
      {"b_words", "z", "-3.000000 <= x <= 3.000000, != 0.000000"},
      {"b_words", "fractions", "0.000000 < x <= 1.000000"},
      {"b_words", "slope", "- x < 0.000000"},
      {"b_words", "guess", "- x -"},
      {"b_words", "k", "- x -"},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.symbol);
    const Procedure* p = model_find_procedure(test_model(), c.key);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(bounds_text(ask_input_bounds(test_model(), *p, input_of(*p, c.symbol))), c.bounds);
  }
}

struct AdmitCase {
  const char* symbol;
  InputValue value;
  bool admitted;
};

TEST(AskBounds, PlacedValuesAreCheckedInSI) {
  const Procedure* p = model_find_procedure(test_model(), "b_mix");
  ASSERT_NE(p, nullptr);
  const AdmitCase cases[] = {
      {"E", InputValue::from_float(0.95), true},
      {"E", InputValue::from_float(1.0), true},
      {"E", InputValue::from_float(1.5), false},
      {"E", InputValue::from_float(0.0), false},
      {"n", InputValue::from_int(0), false},
      {"n", InputValue::from_int(41), false},
      {"dA", InputValue::from_float(0.0), false},
      {"dA", InputValue::from_float(-0.2), true},
      // A temperature below 0 degC is still above 0 K.
      {"T1", InputValue::from_text("-5 °C"), true},
      {"T1", InputValue::from_text("-300 degC"), false},
      {"C1", InputValue::from_text("5 (mmol/L)"), true},
      {"C1", InputValue::from_text("-5 mM"), false},
      // A text that is no number with a unit is not for the range to judge.
      {"C1", InputValue::from_text("lots"), true},
      {"slope", InputValue::from_float(-3.3), true},
      {"slope", InputValue::from_float(3.3), false},
  };
  for (const AdmitCase& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + " " + input_value_text(c.value));
    const ProcInput& in = input_of(*p, c.symbol);
    EXPECT_EQ(ask_value_within_bounds(test_model(), in, ask_input_bounds(test_model(), *p, in), c.value),
              c.admitted);
  }
  // Every number of a list must lie in the range.
  const Procedure* g = model_find_procedure(test_model(), "b_groups");
  ASSERT_NE(g, nullptr);
  const ProcInput& level = input_of(*g, "level");
  const AskInputBounds b = ask_input_bounds(test_model(), *g, level);
  EXPECT_TRUE(ask_value_within_bounds(test_model(), level, b, InputValue::wrap_json(*json_parse("[1, 2.5]"))));
  EXPECT_FALSE(ask_value_within_bounds(test_model(), level, b, InputValue::wrap_json(*json_parse("[1, -2]"))));
  EXPECT_FALSE(ask_bounds_admit(b, std::nan("")));
}

TEST(AskBounds, WrittenFormsOfTheDescription) {
  const Procedure* p = model_find_procedure(test_model(), "b_forms");
  ASSERT_NE(p, nullptr);
  const AskWrittenForms dilution = ask_written_forms(input_of(*p, "dilution"));
  EXPECT_TRUE(dilution.dilution_factor);
  ASSERT_EQ(dilution.ratios.size(), 1u);
  EXPECT_EQ(dilution.ratios[0].a, 1.0);
  EXPECT_EQ(dilution.ratios[0].b, 1.0);
  EXPECT_EQ(dilution.ratios[0].value, 2.0);

  const AskWrittenForms ratio = ask_written_forms(input_of(*p, "ratio"));
  EXPECT_FALSE(ratio.dilution_factor);
  ASSERT_EQ(ratio.ratios.size(), 1u);
  EXPECT_EQ(ratio.ratios[0].a, 3.0);
  EXPECT_EQ(ratio.ratios[0].value, 3.0);

  // "dilution" alone is not a dilution factor: the input may mean the share.
  const AskWrittenForms share = ask_written_forms(input_of(*p, "f"));
  EXPECT_FALSE(share.dilution_factor);
  EXPECT_TRUE(share.ratios.empty());
}

}}  // namespace
}  // namespace qd
