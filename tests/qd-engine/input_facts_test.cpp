// The facts the loader reads from an input's record: the range of its
// values (its own min and max, the physical range it declares, a range in
// its meaning, the procedure's assumptions), how a per cent is written for
// it, the written forms its meaning maps, the unit it states and what it
// counts; and the question reader's check of a placed value against that
// range.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask_bounds.h"
#include "pack/input_facts_read.h"
#include "pack/pack.h"
#include "pack/typed_value.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "ask_bounds_test",
  "kinds": {
    "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"},
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3",
                            "plausible": {"max": 60000, "why": "no solute above 60 mol/L"}},
    "mass_concentration": {"dim": ["1", "-3"], "unit": "kg/m^3",
                           "plausible": {"min": 10, "max": 5, "why": "backwards"}},
    "volume": {"dim": ["0", "3"], "unit": "m^3"},
    "length": {"dim": ["0", "1"], "unit": "m"},
    "molar_absorptivity": {"dim": ["0", "2", "0", "0", "0", "-1"], "unit": "m^2/mol"}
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
    {"key": "b_declared", "name": "Declared ranges", "native": true, "primary": "y",
     "assumptions": ["0 < E <= 1", "T > 0", "h < 5"],
     "inputs": [
       {"symbol": "pKa", "kind": "number", "meaning": "pKa of the acid",
        "range": {"min": -10, "max": 20, "why": "a pKa in water"}},
       {"symbol": "E", "kind": "number", "meaning": "efficiency",
        "range": {"min": 0, "max": 1, "why": "a share of templates"}},
       {"symbol": "T", "kind": "temperature", "meaning": "absolute temperature",
        "range": {"min": 0, "max": 423.15, "why": "0 K to 150 degC"}},
       {"symbol": "h", "kind": "number", "meaning": "height",
        "range": {"min": 10, "max": 20, "why": "what it can be"}},
       {"symbol": "w", "kind": "number", "type": "vector", "meaning": "weights",
        "range": {"min": 0, "why": "a weight is not negative"}},
       {"symbol": "n", "kind": "integer", "type": "integer", "meaning": "cycles", "min": 1, "max": 60,
        "range": {"min": 0, "max": 100, "why": "cycles of a run"}},
       {"symbol": "bad", "kind": "number", "meaning": "backwards",
        "range": {"min": 14, "max": 0, "why": "wrong way round"}}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "result"}]},
    {"key": "b_scale", "name": "Plausible scales", "native": true, "primary": "y",
     "inputs": [
       {"symbol": "C", "kind": "molar_concentration", "meaning": "stock concentration"},
       {"symbol": "Cn", "kind": "molar_concentration", "meaning": "enzyme concentration",
        "plausible": {"max": 1000, "why": "a narrower own"}},
       {"symbol": "Cw", "kind": "molar_concentration", "meaning": "some concentration",
        "plausible": {"min": 1e-9, "max": 1e6, "why": "a wider own"}},
       {"symbol": "MW", "kind": "number", "type": "vector", "meaning": "molar masses in g/mol",
        "plausible": {"min": 100, "why": "peptides and up"}},
       {"symbol": "bad", "kind": "number", "meaning": "a malformed scale",
        "plausible": {"max": "big", "why": "no number"}},
       {"symbol": "m", "kind": "mass_concentration", "meaning": "its kind's scale is malformed"},
       {"symbol": "seq", "kind": "text", "type": "text", "meaning": "a sequence",
        "plausible": {"min": 1, "why": "no number"}}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "result"}]},
    {"key": "b_forms", "name": "Written forms", "native": true, "primary": "y",
     "assumptions": ["dilution >= 1"],
     "inputs": [
       {"symbol": "dilution", "kind": "number",
        "meaning": "dilution factor of the counted sample (1 for undiluted, 2 for 1:1 trypan blue)"},
       {"symbol": "ratio", "kind": "number", "meaning": "insert:vector molar ratio (e.g. 3 for 3:1)"},
       {"symbol": "f", "kind": "number", "meaning": "dilution of the sample"},
       {"symbol": "C", "kind": "molar_concentration", "meaning": "concentration of the stock"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "result"}]},
    {"key": "b_facts", "name": "Facts of plain numbers", "native": true, "primary": "y",
     "assumptions": ["all inputs > 0"],
     "inputs": [
       {"symbol": "yield", "kind": "number", "meaning": "yield in percent"},
       {"symbol": "p", "kind": "number", "meaning": "concentration in per cent w/v (written with %, e.g. 0.9%)"},
       {"symbol": "E", "kind": "number", "meaning": "amplification efficiency per cycle (0 to 1, e.g. 95%)"},
       {"symbol": "t", "kind": "number", "type": "vector", "meaning": "sampling times in hours"},
       {"symbol": "tm", "kind": "number", "type": "vector", "meaning": "times after the shut-off in minutes"},
       {"symbol": "rate", "kind": "number", "meaning": "elongation rate in nucleotides per second"},
       {"symbol": "c", "kind": "number", "type": "vector", "meaning": "solute concentrations in mM (one per solute)"},
       {"symbol": "RCF", "kind": "number", "meaning": "required relative centrifugal force in multiples of g"},
       {"symbol": "s", "kind": "number", "meaning": "sedimentation coefficient in svedbergs"},
       {"symbol": "n", "kind": "integer", "type": "integer",
        "meaning": "length in base pairs (dsDNA) or bases (ssDNA, RNA)"},
       {"symbol": "orf", "kind": "integer", "type": "integer",
        "meaning": "minimum ORF length in codons (amino acids, stop excluded)"},
       {"symbol": "N", "kind": "integer", "type": "integer", "meaning": "number of reads"},
       {"symbol": "col", "kind": "integer", "type": "integer", "meaning": "transformant colonies counted"},
       {"symbol": "N0", "kind": "number", "meaning": "initial template copies"},
       {"symbol": "std", "kind": "number", "type": "vector",
        "meaning": "starting quantities of the standards (copies or ng)"},
       {"symbol": "tmpl", "kind": "number", "meaning": "template copies or concentration (e.g. nM)"},
       {"symbol": "cells", "kind": "number", "meaning": "initial number (or concentration) of cells"},
       {"symbol": "fr", "kind": "number", "type": "vector",
        "meaning": "fractions of cells in G1, S, G2 and M (in this order, summing to 1)"},
       {"symbol": "Ct", "kind": "number", "meaning": "Ct of the target gene in the treated sample"},
       {"symbol": "l", "kind": "length", "meaning": "path length (default 1 cm)"},
       {"symbol": "eps", "kind": "molar_absorptivity",
        "meaning": "molar absorptivity of the product (NADH 6220 L/(mol cm))"},
       {"symbol": "seq", "kind": "text", "type": "text", "meaning": "DNA sequence in the 5' to 3' sense"}],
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
std::string bounds_text(const InputFacts& b) {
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

TEST(InputFacts, RangeReadFromTheRecord) {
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
      // A declared physical range; the narrower side of it and the prose
      // holds, and where the prose leaves no number (h < 5 against 10 to
      // 20) the declared range does. The record's own min and max are
      // declared too. A malformed range rules nothing out.
      {"b_declared", "pKa", "-10.000000 <= x <= 20.000000"},
      {"b_declared", "E", "0.000000 < x <= 1.000000"},
      {"b_declared", "T", "0.000000 < x <= 423.150000"},
      {"b_declared", "h", "10.000000 <= x <= 20.000000"},
      {"b_declared", "w", "0.000000 <= x -"},
      {"b_declared", "n", "1.000000 <= x <= 60.000000"},
      {"b_declared", "bad", "- x -"},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.symbol);
    const Procedure* p = model_find_procedure(test_model(), c.key);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(bounds_text(input_of(*p, c.symbol).facts), c.bounds);
  }
}

TEST(InputFacts, ADeclaredRangeSaysWhyAndIsNotSolveBounds) {
  const Procedure* p = model_find_procedure(test_model(), "b_declared");
  ASSERT_NE(p, nullptr);
  const ProcInput& pka = input_of(*p, "pKa");
  ASSERT_TRUE(pka.range.has_value());
  EXPECT_EQ(*pka.range, (InputRange{-10.0, 20.0, "a pKa in water"}));
  EXPECT_TRUE(pka.facts.range_declared);
  EXPECT_EQ(pka.facts.range_why, "a pKa in water");
  // The solve's bounds stay the record's min and max alone.
  EXPECT_FALSE(pka.min || pka.max);
  EXPECT_EQ(input_of(*p, "n").min->value, 1.0);
  // A malformed range is none; a range stated only in prose is not declared.
  EXPECT_FALSE(input_of(*p, "bad").range.has_value());
  EXPECT_FALSE(input_of(*p, "bad").facts.range_declared);
  EXPECT_EQ(input_of(*p, "bad").facts.range_why, "");
  const Procedure* mix = model_find_procedure(test_model(), "b_mix");
  ASSERT_NE(mix, nullptr);
  EXPECT_FALSE(input_of(*mix, "E").facts.range_declared);
  EXPECT_TRUE(input_of(*mix, "n").facts.range_declared);
}

// The scale as "lo (why) .. hi (why)", "-" for an open side.
std::string scale_text(const InputFacts& f) {
  const auto side = [](const std::optional<PlausibleLimit>& l) {
    if (!l) return std::string("-");
    char number[32];
    std::snprintf(number, sizeof number, "%g", l->value);
    return std::string(number) + " (" + l->why + ")";
  };
  return side(f.plausible_lower) + " .. " + side(f.plausible_upper);
}

TEST(InputFacts, PlausibleScaleOfTheInputAndItsKind) {
  const Procedure* p = model_find_procedure(test_model(), "b_scale");
  ASSERT_NE(p, nullptr);
  const std::pair<const char*, const char*> cases[] = {
      // The kind's scale holds for an input that declares none.
      {"C", "- .. 60000 (no solute above 60 mol/L)"},
      // Each side the narrower of the two, with its own why.
      {"Cn", "- .. 1000 (a narrower own)"},
      {"Cw", "1e-09 (a wider own) .. 60000 (no solute above 60 mol/L)"},
      {"MW", "100 (peptides and up) .. -"},
      // A malformed scale, the input's or its kind's, is none; a text has
      // no scale.
      {"bad", "- .. -"},
      {"m", "- .. -"},
      {"seq", "- .. -"},
  };
  for (const auto& [symbol, scale] : cases) {
    SCOPED_TRACE(symbol);
    EXPECT_EQ(scale_text(input_of(*p, symbol).facts), scale);
  }
  EXPECT_EQ(input_of(*p, "Cn").plausible, (InputRange{std::nullopt, 1000.0, "a narrower own"}));
  EXPECT_FALSE(input_of(*p, "bad").plausible.has_value());
  EXPECT_FALSE(model_find_kind(test_model(), "mass_concentration")->plausible.has_value());
  // The scale is no range: it bounds nothing the range or the solve check.
  const InputFacts& cw = input_of(*p, "Cw").facts;
  EXPECT_TRUE(input_facts_admit(cw, 1e8));
  EXPECT_EQ(input_facts_scale_side(cw, 1e-10), ScaleSide::below);
  EXPECT_EQ(input_facts_scale_side(cw, 1e-9), ScaleSide::within);
  EXPECT_EQ(input_facts_scale_side(cw, 60000.0), ScaleSide::within);
  EXPECT_EQ(input_facts_scale_side(cw, 60000.5), ScaleSide::above);
  EXPECT_EQ(input_facts_scale_side(cw, std::nan("")), ScaleSide::within);
}

TEST(InputFacts, AMalformedScaleIsNamedAsTheRangeIs) {
  const std::pair<const char*, const char*> cases[] = {
      {"[1, 2]", "plausible must be an object of min, max and why"},
      {R"({"min": 1, "strict": true, "why": "w"})",
       "plausible.strict is not expected: a plausible scale has min, max and why"},
      {R"({"min": "1 kDa", "why": "w"})", "plausible.min must be a finite number"},
      {R"({"max": 1e999, "why": "w"})", "plausible.max must be a finite number"},
      {R"({"why": "w"})", "plausible needs min or max"},
      {R"({"min": 5, "max": 5, "why": "w"})", "plausible.min must be below plausible.max"},
      {R"({"min": 5, "why": ""})", "plausible.why must say where its numbers come from"},
  };
  for (const auto& [json, message] : cases) {
    SCOPED_TRACE(json);
    const ExprResult<std::optional<InputRange>> read = pack_read_range(*json_parse(json), "plausible");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), message);
  }
  const ExprResult<std::optional<InputRange>> none = pack_read_range(JsonValue(), "plausible");
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->has_value());
}

struct AdmitCase {
  const char* symbol;
  InputValue value;
  bool admitted;
};

TEST(InputFacts, PlacedValuesAreCheckedInSI) {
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
    EXPECT_EQ(ask_value_within_bounds(test_model(), in, in.facts, c.value),
              c.admitted);
  }
  // Every number of a list must lie in the range.
  const Procedure* g = model_find_procedure(test_model(), "b_groups");
  ASSERT_NE(g, nullptr);
  const ProcInput& level = input_of(*g, "level");
  const InputFacts& b = level.facts;
  EXPECT_TRUE(ask_value_within_bounds(test_model(), level, b, InputValue::wrap_json(*json_parse("[1, 2.5]"))));
  EXPECT_FALSE(ask_value_within_bounds(test_model(), level, b, InputValue::wrap_json(*json_parse("[1, -2]"))));
  EXPECT_FALSE(input_facts_admit(b, std::nan("")));
}

// The facts of one input, as one line: what is set, in a fixed order.
std::string facts_text(const InputFacts& f) {
  std::string out;
  const auto add = [&](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  if (f.per_cent == PerCentBox::fraction) add("per cent of a fraction");
  if (f.per_cent == PerCentBox::written) add("per cent written");
  if (f.dilution_factor) add("dilution factor");
  if (f.ratio) add("ratio");
  for (const InputRatioForm& r : f.ratios) {
    char text[80];
    std::snprintf(text, sizeof text, "%g:%g is %g", r.a, r.b, r.value);
    add(text);
  }
  if (f.fraction) add("fraction");
  if (f.efficiency) add("efficiency");
  constexpr const char* kCounted[] = {"", "bases", "residues", "cells", "g", "svedbergs", "colonies"};
  if (f.counted != Counted::none) add(std::string("counts ") + kCounted[static_cast<size_t>(f.counted)]);
  for (const std::string& noun : f.count_nouns) add("noun " + noun);
  if (f.counts_things) add("counts things");
  if (f.names_molar) add("names molar");
  if (f.stated_unit) add("states " + f.stated_unit_text + " as [" + f.stated_unit->text + "]");
  if (!f.shown_unit.empty()) add("shown in " + f.shown_unit);
  return out;
}

struct FactsCase {
  const char* key;
  const char* symbol;
  const char* facts;
};

TEST(InputFacts, ReadFromTheMeaning) {
  const FactsCase cases[] = {
      {"b_forms", "dilution", "dilution factor; 1:1 is 2"},
      {"b_forms", "ratio", "ratio; 3:1 is 3"},
      // "dilution" alone is not a dilution factor: the input may mean the share.
      {"b_forms", "f", ""},
      // A quantity that names no unit with a number states none.
      {"b_forms", "C", ""},
      // "percent" is the per cent itself, "per cent" a fraction shown as one;
      // "(0 to 1, e.g. 95%)" is a fraction that may be typed so.
      {"b_facts", "yield", "per cent written"},
      {"b_facts", "p", "per cent of a fraction"},
      {"b_facts", "E", "fraction; efficiency"},
      {"b_facts", "t", "states hours as [h]; shown in h"},
      {"b_facts", "tm", "states minutes as [min]; shown in min"},
      {"b_facts", "rate", "counts bases; states nucleotides per second as [1/s]; shown in 1/s"},
      {"b_facts", "c", "states mM as [mmol/L]; shown in mmol/L"},
      {"b_facts", "RCF", "counts g; states multiples of g as []"},
      {"b_facts", "s", "counts svedbergs; states svedbergs as []"},
      {"b_facts", "n", "counts bases; states base pairs as []"},
      {"b_facts", "orf", "counts residues; states codons as []"},
      {"b_facts", "N", "noun read; counts things"},
      {"b_facts", "col", "noun colony; counts things"},
      {"b_facts", "N0", "noun copy; counts things"},
      // Copies named in parentheses count things too; a unit "e.g. nM"
      // beside them names a molar concentration, where "M" reads two ways.
      {"b_facts", "std", "counts things"},
      {"b_facts", "tmpl", "noun copy; counts things; names molar"},
      {"b_facts", "cells", "noun cell; counts things"},
      // "in G1, S, ..." names phases, not a unit ("S" is no svedberg here).
      {"b_facts", "fr", ""},
      {"b_facts", "Ct", ""},
      {"b_facts", "l", "states cm as [cm]; shown in cm"},
      {"b_facts", "eps", "states L/(mol*cm) as [L/(mol*cm)]; shown in L/(mol*cm)"},
      {"b_facts", "seq", ""},
  };
  for (const FactsCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.symbol);
    const Procedure* p = model_find_procedure(test_model(), c.key);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(facts_text(input_of(*p, c.symbol).facts), c.facts);
  }
}

// A number of things reads "k", "M" and "G" after its numbers as a
// thousand, a million and a billion, never as a unit: no count is a molar
// concentration. Where its meaning names a molar concentration too, "M"
// reads two ways, and each reading offered reads back as itself.
TEST(InputFacts, ACountsMultiplierIsNoUnit) {
  const Procedure* p = model_find_procedure(test_model(), "b_facts");
  ASSERT_NE(p, nullptr);
  const struct {
    const char* symbol;
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"N0", "4.2M", 4.2e6},        {"N0", "4.2 M", 4.2e6},        {"N0", "1.5M copies", 1.5e6},
      {"N0", "3k", 3000.0},         {"N0", "2G", 2e9},             {"cells", "4.2M", 4.2e6},
      {"cells", "1.5M cells", 1.5e6}, {"cells", "5 mM", std::nullopt}, {"cells", "2e5 cells/mL", 2e5},
      {"N", "2M", 2e6},             {"tmpl", "4.2 mol/L", 4.2},    {"tmpl", "4200000", 4.2e6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + " " + c.text);
    const TypedReading r = typed_value_read(input_of(*p, c.symbol), c.text, "", ReadingContext{});
    ASSERT_EQ(r.ok(), c.value.has_value()) << r.message;
    if (c.value) {
      EXPECT_DOUBLE_EQ(r.value->value, *c.value);
    }
  }
  const TypedReading list = typed_value_read(input_of(*p, "std"), "5M, 500k, 50k", "", ReadingContext{});
  ASSERT_TRUE(list.ok()) << list.message;
  EXPECT_EQ(list.value->list, (std::vector<double>{5e6, 5e5, 5e4}));

  const ProcInput& tmpl = input_of(*p, "tmpl");
  const TypedReading two = typed_value_read(tmpl, "4.2M", "", ReadingContext{});
  ASSERT_FALSE(two.ok());
  EXPECT_EQ(two.refusal, TypedRefusal::million_or_molar);
  ASSERT_EQ(two.choices.size(), 2u);
  for (const TypedChoice& choice : two.choices) {
    const TypedReading back = typed_value_read(tmpl, choice.text, "", ReadingContext{});
    ASSERT_TRUE(back.ok()) << choice.text << ": " << back.message;
    EXPECT_DOUBLE_EQ(back.value->value, choice.value) << choice.text;
  }
}

TEST(InputFacts, PerCentReadingFollowsTheFact) {
  const Procedure* p = model_find_procedure(test_model(), "b_facts");
  ASSERT_NE(p, nullptr);
  // One rule: the solve's reading of "20%" and the form's per-cent box.
  for (const ProcInput& in : p->inputs) {
    SCOPED_TRACE(in.symbol);
    ASSERT_TRUE(in.percent_reading.has_value());
    EXPECT_EQ(*in.percent_reading == PercentReading::Written, in.facts.per_cent == PerCentBox::written);
    EXPECT_EQ(input_per_cent_box(in), in.facts.per_cent);
  }
  // The range of a per cent written as one is in per cent: "all inputs > 0"
  // holds it above 0, and 100 is admitted.
  EXPECT_TRUE(input_facts_admit(input_of(*p, "yield").facts, 100.0));
}

struct CountCase {
  const char* symbol;
  const char* word;
  bool counts;
};

TEST(InputFacts, WordsAPlainNumberCountsIn) {
  const Procedure* p = model_find_procedure(test_model(), "b_facts");
  ASSERT_NE(p, nullptr);
  const CountCase cases[] = {
      {"N", "reads", true},        {"N", "read", true},      {"N", "cells", false},
      {"col", "colonies", true},   {"N0", "copies", true},   {"n", "bp", true},
      {"n", "b", true},            {"n", "nt", true},        {"n", "aa", false},
      {"orf", "aa", true},         {"rate", "nt/s", true},   {"rate", "nt", false},
      {"rate", "aa/s", false},     {"s", "S", true},         {"RCF", "x g", true},
      {"RCF", "xg", true},         {"RCF", "g", true},       {"Ct", "g", false},
      {"t", "hours", true},        {"t", "minutes", false},  {"N", "", true},
      {"N", "-6", false},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::string(c.symbol) + " " + c.word);
    EXPECT_EQ(input_facts_count_in(input_of(*p, c.symbol).facts, c.word), c.counts);
  }
}

// What else the loader reads once from an output's meaning: the input whose
// unit its number is given in, and whether it speaks of a radius.
TEST(InputFacts, AnOutputInTheUnitOfAnInputOrOfARadius) {
  const struct {
    const char* meaning;
    const char* unit_of;
    bool radius;
  } cases[] = {
      {"Michaelis constant (unit of S)", "S", false},
      {"rate at T2 (unit of k1)", "k1", false},
      {"maximum rate (unit of  v )", "v", false},
      {"slope (unit of the rate)", "", false},  // no symbol
      {"a value (unit of S", "", false},       // never closed
      {"Michaelis constant", "", false},
      {"spectral radius", "", true},
      {"the radius of convergence", "", true},
      {"Spectral Radius", "", false},
      {"the radii", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(meaning_unit_of_input(c.meaning), c.unit_of) << c.meaning;
    EXPECT_EQ(meaning_speaks_of_radius(c.meaning), c.radius) << c.meaning;
  }
}

}}  // namespace
}  // namespace qd
