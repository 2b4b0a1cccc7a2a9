// What the loader reads of the values a record declares a sample can have
// (an output's range and plausible scale, its kind's scale, an input's
// rule range), and the note that says why a value outside them is none.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pack/pack.h"
#include "pack/sample_values.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "sample_values_test",
  "kinds": {
    "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K",
                    "plausible": {"min": 233.15, "max": 395.15, "why": "liquid water"}},
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3",
                            "plausible": {"max": 60000, "why": "no solute above 60 mol/L"}}
  },
  "relations": [],
  "procedures": [
    {"key": "s_all", "name": "Samples", "native": true, "primary": "C",
     "inputs": [
       {"symbol": "T", "kind": "temperature", "meaning": "absolute temperature",
        "range": {"min": 0, "max": 423.15, "why": "above absolute zero"}},
       {"symbol": "c", "kind": "molar_concentration", "type": "vector", "meaning": "concentrations"},
       {"symbol": "seq", "kind": "number", "type": "text", "meaning": "DNA primer sequence",
        "holds": {"min": 14, "max": 20, "why": "the rule holds for 14 to 20 nt"}},
       {"symbol": "x", "kind": "number", "meaning": "a number of no declared scale"}],
     "outputs": [
       {"symbol": "C", "kind": "molar_concentration", "meaning": "concentration"},
       {"symbol": "Cn", "kind": "molar_concentration", "meaning": "enzyme concentration",
        "plausible": {"min": 1e-12, "max": 1, "why": "enzymes are dilute"}},
       {"symbol": "theta", "kind": "number", "meaning": "fraction bound",
        "range": {"min": 0, "max": 1, "why": "a fraction"}},
       {"symbol": "Tm", "kind": "number", "meaning": "melting temperature in degC", "display_unit": "degC",
        "plausible": {"max": 110, "why": "no duplex melts above 110 degC"}},
       {"symbol": "bad", "kind": "number", "meaning": "a malformed range",
        "range": {"min": 1, "max": 0, "why": "backwards"}},
       {"symbol": "N", "kind": "number", "meaning": "molecules per cell"}]}
  ]
})json";

const Model& test_model() {
  static const Model model = load_test_model(kPack);
  return model;
}

const Procedure& procedure() { return *model_find_procedure(test_model(), "s_all"); }

const ProcInput& input(const std::string& symbol) {
  for (const ProcInput& in : procedure().inputs)
    if (in.symbol == symbol) return in;
  throw std::runtime_error("no input " + symbol);
}

const ProcOutput& output(const std::string& symbol) {
  for (const ProcOutput& out : procedure().outputs)
    if (out.symbol == symbol) return out;
  throw std::runtime_error("no output " + symbol);
}

// The loader: an output's own scale and its kind's, the narrower side
// holding with its why; a range as declared; a malformed one none.
TEST(SampleValues, TheLoaderReadsWhatAnOutputDeclares) {
  const ProcOutput& c = output("C");
  EXPECT_FALSE(c.plausible_lower.has_value());
  EXPECT_EQ(c.plausible_upper, (PlausibleLimit{60000.0, "no solute above 60 mol/L"}));
  const ProcOutput& cn = output("Cn");
  EXPECT_EQ(cn.plausible_lower, (PlausibleLimit{1e-12, "enzymes are dilute"}));
  EXPECT_EQ(cn.plausible_upper, (PlausibleLimit{1.0, "enzymes are dilute"}));
  EXPECT_EQ(output("theta").range, (InputRange{0.0, 1.0, "a fraction"}));
  EXPECT_FALSE(output("bad").range.has_value());
  EXPECT_EQ(input("seq").holds, (InputRange{14.0, 20.0, "the rule holds for 14 to 20 nt"}));
}

// Each declaration with a value inside it (no note) and outside it (the
// note with its why); the range speaks before the scale.
TEST(SampleValues, AValueOutsideWhatItsRecordDeclaresIsSaid) {
  struct Case {
    const char* symbol;
    JsonValue value;
    std::optional<std::string> note;
  };
  const Case outputs[] = {
      {"C", JsonValue(150.0), std::nullopt},
      {"C", JsonValue(150000.0), "C is too large for any sample: no solute above 60 mol/L"},
      {"C", parse("[10, 70000]"), "C is too large for any sample: no solute above 60 mol/L"},
      {"Cn", JsonValue(1e-15), "Cn is too small for any sample: enzymes are dilute"},
      {"theta", JsonValue(0.5), std::nullopt},
      {"theta", JsonValue(1.5), "theta is outside what it can be: a fraction"},
      {"Tm", JsonValue(64.0), std::nullopt},
      {"Tm", JsonValue(288.0), "Tm is too large for any sample: no duplex melts above 110 degC"},
      // Nothing declared: a mean of less than one molecule per cell is a result.
      {"N", JsonValue(0.4), std::nullopt},
      // No number to judge.
      {"theta", JsonValue("none"), std::nullopt},
      {"theta", JsonValue(), std::nullopt},
  };
  for (const Case& c : outputs) {
    SCOPED_TRACE(std::string(c.symbol) + " = " + json_write(c.value));
    EXPECT_EQ(sample_output_note(output(c.symbol), c.value), c.note);
  }
  EXPECT_EQ(sample_input_note(input("T"), 298.15), std::nullopt);
  EXPECT_EQ(sample_input_note(input("T"), 37.0), "T is too small for any sample: liquid water");
  EXPECT_EQ(sample_input_note(input("T"), 500.0), "T is outside what it can be: above absolute zero");
  EXPECT_EQ(sample_input_note(input("T"), std::nan("")), std::nullopt);
  const std::vector<double> list = {100.0, 90000.0};
  EXPECT_EQ(sample_input_note(input("c"), list), "c is too large for any sample: no solute above 60 mol/L");
  EXPECT_EQ(sample_input_note(input("x"), 1e300), std::nullopt);
  // A rule's range on a text: its length in letters.
  EXPECT_EQ(sample_text_note(input("seq"), "ACGTTGCAATGCCGTA"), std::nullopt);
  EXPECT_EQ(sample_text_note(input("seq"), "ACGT ACGT ACGT ACGT ACGT"), std::nullopt);  // blanks are no letters
  EXPECT_EQ(sample_text_note(input("seq"), std::string(96, 'A')),
            "seq has 96 letters: the rule holds for 14 to 20 nt");
  EXPECT_EQ(sample_text_note(input("seq"), ""), std::nullopt);
  EXPECT_EQ(sample_text_note(input("x"), "ACGT"), std::nullopt);
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd
