// The short texts of figures: shortening, case, parentheticals, labels of
// quantities, value texts, numbers read from the front of a text, and
// complex numbers.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figures_text.h"
#include "json/json.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

JsonValue json(const char* text) {
  JsonParseResult r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? *r : JsonValue();
}

TEST(FiguresTextShapers, Truncate) {
  const struct {
    const char* text;
    size_t n;
    const char* out;
  } cases[] = {
      {"Concentration of substrate", 12, "Concentra..."},
      {"Hello world here", 9, "Hello..."},  // the blank before the dots goes
      {"Exactly12chr", 12, "Exactly12chr"},
      {"", 3, ""},
      {"abcd", 3, "..."},
      {"ααααα", 5, "ααααα"},             // characters, not bytes, are counted
      {"αβγδεζ", 5, "αβ..."},            // cut between characters
      {"ab\u00a0\u3000cdefgh", 7, "ab..."},  // Unicode white space trimmed too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figures_truncate_text(c.text, c.n), c.out) << c.text << " / " << c.n;
  }
}

TEST(FiguresTextShapers, CaseOfTheFirstCharacter) {
  const struct {
    const char* in;
    const char* capitalized;
    const char* lowered_first;
  } cases[] = {
      {"", "", ""},
      {"ß", "SS", "ß"},
      {"rate of flow", "Rate of flow", "rate of flow"},
      {"Concentration of ATP", "Concentration of ATP", "concentration of ATP"},
      {"Km", "Km", "km"},
      {"Ökologie", "Ökologie", "ökologie"},
      {"ATP", "ATP", "ATP"},
      {"X", "X", "X"},
      {"Km2", "Km2", "Km2"},
      {"Steady-state rate", "Steady-state rate", "Steady-state rate"},
      // A capital inside the first word is how the word is written.
      {"pH", "pH", "pH"},
      {"dsDNA, ssDNA or RNA", "dsDNA, ssDNA or RNA", "dsDNA, ssDNA or RNA"},
      {"mRNA level", "mRNA level", "mRNA level"},
      // People's names keep their capital inside a sentence.
      {"Michaelis constant", "Michaelis constant", "Michaelis constant"},
      {"Michaelis-Menten rate", "Michaelis-Menten rate", "Michaelis-Menten rate"},
      {"Hill coefficient", "Hill coefficient", "Hill coefficient"},
      {"Nernst potential", "Nernst potential", "Nernst potential"},
      {"Hillside", "Hillside", "hillside"},
      {" Rate", " Rate", " Rate"},
      {"   ", "   ", "   "},
      {"éclair", "Éclair", "éclair"},
      {"Σσ x", "Σσ x", "σσ x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figures_capitalize(c.in), c.capitalized) << c.in;
    EXPECT_EQ(figures_lowercase_first(c.in), c.lowered_first) << c.in;
  }
}

TEST(FiguresTextShapers, StripParenthetical) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Rate (per s)", "Rate"},
      {"A (x) and B (y)", "A (x) and B"},
      {"Rate (per s) now", "Rate (per s) now"},
      {"(all)", "(all)"},
      {" (x)", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_strip_parenthetical(c.in), c.out) << c.in;
}

// A description's asides never pass for a unit: every " (...)" group goes,
// nested ones whole; a formula's own parentheses and an unclosed one stay.
TEST(FiguresTextShapers, WithoutHints) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"dilution factor of the plated sample (1e6 for a 10^-6 dilution)",
       "dilution factor of the plated sample"},
      {"desired probability (e.g. 99%)", "desired probability"},
      {"monovalent cation (Na+) concentration", "monovalent cation concentration"},
      {"a (b (c) d) e (f)", "a e"},
      {"number of generations log2(N/N0)", "number of generations log2(N/N0)"},
      {"fold amplification (1 + E)^n", "fold amplification (1 + E)^n"},
      {"single open-channel current gamma (V - E)", "single open-channel current gamma (V - E)"},
      {"absorbance at 260 nm (blank-corrected)", "absorbance at 260 nm"},
      {"rate (per s", "rate (per s"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_without_hints(c.in), c.out) << c.in;
}

// A caption names the quantity with the convention its description states,
// never with a hint or a unit.
TEST(FiguresTextShapers, QuantityPhrase) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"hypertonic, hypotonic or isotonic (within 1 %)", "hypertonic, hypotonic or isotonic"},
      {"equilibrium potential (inside minus outside)", "equilibrium potential, inside minus outside"},
      {"Michaelis constant (unit of S)", "Michaelis constant"},
      {"region of the sum", "region of the sum"},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_quantity_phrase(c.in), c.out) << c.in;
}

// What a description says of its quantity, as the model's descriptions
// write it: the sign convention or form it states is kept, a unit it names
// becomes the unit, and every entry hint (example, range, typical value,
// default, condition, how to enter it) and alias is left out.
// The unit group of an axis title, where a power of ten goes: a unit that
// counts cells or bases is a unit too ("10^6 cells/mL"), a formula's own
// parentheses are part of the name.
TEST(FiguresTextShapers, UnitGroup) {
  const struct {
    const char* title;
    std::optional<size_t> at;
  } cases[] = {
      {"Rate (per s)", 4},
      {"Cells per mL (cells/mL)", 12},
      {"Growth rate at time t (cells/h)", 21},
      {"Volume (m^3)", 6},
      {"Mutations (m / Nt)", std::nullopt},
      {"Fraction", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_unit_group(c.title), c.at) << c.title;
}

TEST(FiguresQuantityText, ConventionsUnitsAndHints) {
  const struct {
    const char* description;
    const char* name;
    const char* convention;
    const char* unit;
  } cases[] = {
      {"macroscopic current (positive outward)", "macroscopic current", "positive outward", ""},
      {"equilibrium potential (inside minus outside)", "equilibrium potential", "inside minus outside", ""},
      {"molecular weight in g/mol (5'-phosphate)", "molecular weight in g/mol", "5'-phosphate", ""},
      {"inward flux (positive into the cell)", "inward flux", "positive into the cell", ""},
      {"time when N = K/2 (negative if already past)", "time when N = K/2", "negative if already past", ""},
      {"absorbance at 260 nm (blank-corrected)", "absorbance at 260 nm", "blank-corrected", ""},
      {"Michaelis constant (unit of S)", "Michaelis constant", "", "unit of S"},
      {"volume in femtolitres (um^3)", "volume in femtolitres", "", "um^3"},
      {"van 't Hoff factor (particles per formula unit, e.g. 2 for NaCl)", "van 't Hoff factor",
       "particles per formula unit", ""},
      // Entry hints: examples, ranges, defaults, conditions, advice.
      {"desired probability (e.g. 99%)", "desired probability", "", ""},
      {"fraction of Vmax (0 to 1)", "fraction of Vmax", "", ""},
      {"path length (default 1 cm)", "path length", "", ""},
      {"second temperature (degC is converted)", "second temperature", "", ""},
      {"substrate concentrations (any one unit, e.g. uM)", "substrate concentrations", "", ""},
      {"final cell count (same unit)", "final cell count", "", ""},
      {"dilution factor of the counted sample (1 for undiluted, 2 for 1:1 trypan blue)",
       "dilution factor of the counted sample", "", ""},
      {"number of dimensions (1, 2 or 3)", "number of dimensions", "", ""},
      {"ratio KR/KT (0 < c < 1)", "ratio KR/KT", "", ""},
      {"total cells in V (when V is given)", "total cells in V", "", ""},
      {"slope m (about -3.32 at 100 %)", "slope m", "", ""},
      {"molar absorptivity of the product (NADH 6220 L/(mol cm))", "molar absorptivity of the product", "", ""},
      {"DNA or RNA sequence (A, C, G, T or U)", "DNA or RNA sequence", "", ""},
      {"solute concentrations in mM (one per solute)", "solute concentrations in mM", "", ""},
      {"cell counts or optical densities (positive)", "cell counts or optical densities", "", ""},
      // Another name for the quantity, and asides inside the name.
      {"ligand concentration for half saturation (K0.5)", "ligand concentration for half saturation", "", ""},
      {"log2 fold change (-ddCt)", "log2 fold change", "", ""},
      {"total cell-cycle (doubling) time", "total cell-cycle time", "", ""},
      // A formula's own parentheses.
      {"apparent Kd of the ligand Kd (1 + I/Ki)", "apparent Kd of the ligand Kd (1 + I/Ki)", "", ""},
  };
  for (const auto& c : cases) {
    const FigureQuantityText q = figures_quantity_text(c.description);
    EXPECT_EQ(q.name, c.name) << c.description;
    EXPECT_EQ(q.convention, c.convention) << c.description;
    EXPECT_EQ(q.unit, c.unit) << c.description;
  }
}

TEST(FiguresInputLabel, MeaningEntryAndUnit) {
  const std::vector<NamedValue> items = {
      {"Km", "mM", "Michaelis constant", JsonValue(2.0)},
      {"v", "1", "rate", json("[1, 2, 3]")},
      {"n", "", "", JsonValue(3)},
      {"long", "s", std::string(60, 'w'), JsonValue(1)},
      {"Km", "M", "shadowed", JsonValue(1)},
      {"P", "1", "desired probability (e.g. 99%)", JsonValue(0.99)},
      {"N", "1", "final cell count (same unit)", json("[1, 2]")},
      {"E", "V", "equilibrium potential (inside minus outside)", JsonValue(-0.09)},
      {"Kd", "", "dissociation constant (unit of F)", JsonValue(2.0)},
      {"Kd_nM", "nmol/L", "dissociation constant (unit of F)", JsonValue(2.0)},
  };
  const struct {
    ItemRef ref;
    std::string label;
  } cases[] = {
      {{"Km", std::nullopt}, "Michaelis constant (mM)"},  // the first item of a name
      {{"v", 2}, "Rate, entry 3"},                        // unit "1" is not written
      {{"n", std::nullopt}, "N"},                         // no meaning: the name
      {{"missing", 0}, "Missing, entry 1"},
      {{"long", 4}, std::string(1, 'W') + std::string(59, 'w') + ", entry 5 (s)"},  // whole: the axis fits it
      {{"P", std::nullopt}, "Desired probability"},  // the hint is no unit
      {{"N", 1}, "Final cell count, entry 2"},
      {{"E", std::nullopt}, "Equilibrium potential, inside minus outside (V)"},  // the sign is kept
      {{"Kd", std::nullopt}, "Dissociation constant (unit of F)"},  // no unit typed for F
      {{"Kd_nM", std::nullopt}, "Dissociation constant (nmol/L)"},  // the unit typed for F
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figures_input_label(items, c.ref), c.label) << c.ref.name;
  }
}

// A legend or a bar names a quantity by its meaning, never by its
// identifier: without a meaning the identifier is written as words; a
// closing "in <unit>" goes only where the unit was read from it (the axis
// says it then).
TEST(FiguresSeriesName, NamesNotIdentifiers) {
  NamedValue hours{"G1_h", "", "G1 duration in hours", JsonValue(11.0)};
  hours.stated_unit = "h";
  const std::vector<NamedValue> items = {
      hours,
      {"Km_app", "umol/L", "apparent Km", JsonValue(150.0)},
      {"percent_inhibition", "", "", JsonValue(60.0)},
      {"C_base", "mmol/L", "base-form concentration (when pKa is known)", JsonValue(1.0)},
      {"size", "", "genome size in bp", JsonValue(3e9)},
      {"v", "1", "rate", json("[1, 2, 3]")},
      {"k", "", "", JsonValue(2.0)},
  };
  const struct {
    ItemRef ref;
    std::string name;
  } cases[] = {
      {{"G1_h", std::nullopt}, "G1 duration"},
      {{"Km_app", std::nullopt}, "Apparent Km"},
      {{"percent_inhibition", std::nullopt}, "percent inhibition"},
      {{"C_base", std::nullopt}, "Base-form concentration"},
      {{"size", std::nullopt}, "Genome size in bp"},  // a count states no unit the axis writes
      {{"v", 1}, "Rate, entry 2"},
      {{"Vmax_app", std::nullopt}, "Vmax app"},  // no such item
      {{"k", std::nullopt}, "k"},                // no meaning: a symbol keeps its case
  };
  for (const auto& c : cases) EXPECT_EQ(figures_series_name(items, c.ref), c.name) << c.ref.name;
}

TEST(FiguresValueTexts, LabelOfAValue) {
  const std::string s48(48, 'a');
  const std::string u48 = [] {
    std::string s;
    for (int i = 0; i < 48; ++i) s += "é";
    return s;
  }();
  const struct {
    JsonValue value;
    std::optional<std::string> label;
  } cases[] = {
      {JsonValue(true), "yes"},
      {JsonValue(false), "no"},
      {JsonValue("dominant"), "dominant"},
      {JsonValue(s48), s48},
      {JsonValue(u48), u48},  // 48 characters in 96 bytes
      {JsonValue(s48 + "a"), std::nullopt},
      {JsonValue(""), std::nullopt},
      {JsonValue(1), std::nullopt},
      {JsonValue(), std::nullopt},
      {json("[\"a\"]"), std::nullopt},
      {json("{\"a\": 1}"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_value_label(c.value), c.label);
}

TEST(FiguresValueTexts, TextOfAnInputValue) {
  const struct {
    InputValue value;
    std::optional<std::string> text;
  } cases[] = {
      {InputValue::from_text("0.5 mM"), "0.5 mM"},
      {InputValue::from_int(-42), "-42"},
      {InputValue::from_float(2.0), "2.0"},
      {InputValue::from_float(1e16), "1e+16"},
      {InputValue::wrap_json(JsonValue(true)), "true"},
      {InputValue::wrap_json(JsonValue(false)), "false"},
      {InputValue::wrap_json(JsonValue("AaBb")), "AaBb"},
      {InputValue::wrap_json(JsonValue(3)), std::nullopt},
      {InputValue::wrap_json(JsonValue()), std::nullopt},
      {InputValue::wrap_json(json("[1, 2]")), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_value_text(c.value), c.text);
}

TEST(FiguresParseNumberPrefix, NumberAndRest) {
  using P = std::pair<double, std::string>;
  const struct {
    const char* text;
    std::optional<P> out;
  } cases[] = {
      {"\u22123 mV", P{-3.0, "mV"}},
      {"4.5", P{4.5, ""}},
      {"1e5 Pa", P{100000.0, "Pa"}},
      {"2.5e-3 mol", P{0.0025, "mol"}},
      {"2e", P{2.0, "e"}},
      {"2e+ x", P{2.0, "e+ x"}},
      {"3 eV", P{3.0, "eV"}},
      {".5", P{0.5, ""}},
      {"+7", P{7.0, ""}},
      {"  0.5  ", P{0.5, ""}},
      {"5 mM (approx", P{5.0, "mM (approx"}},
      {"3 * x", std::nullopt},
      {"2-1", std::nullopt},
      {"12 (approx)", std::nullopt},
      {"1 ^ 2", std::nullopt},
      {"abc", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e999 m", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_parse_number_prefix(c.text), c.out) << c.text;
}

TEST(FiguresComplex, ReadAndWritten) {
  const struct {
    const char* json;
    std::optional<FigureComplex> value;
  } reads[] = {
      {"2.5", FigureComplex{2.5, 0.0}},
      {R"({"re": 1, "im": -2})", FigureComplex{1.0, -2.0}},
      {R"({"im": 3, "re": 0.5, "x": null})", FigureComplex{0.5, 3.0}},
      {"1e999", std::nullopt},
      {R"({"re": 1})", std::nullopt},
      {R"({"re": 1, "im": "2"})", std::nullopt},
      {R"({"re": 1e999, "im": 0})", std::nullopt},
      {R"("1+2i")", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"[1, 2]", std::nullopt},
  };
  for (const auto& c : reads) EXPECT_EQ(figures_complex_from_value(json(c.json)), c.value) << c.json;

  const struct {
    double re, im;
    const char* text;
  } writes[] = {
      {1.0, 2.0, "1 + 2i"},
      {0.5, -1.25, "0.5 - 1.25i"},
      {-3.0, 0.00001, "-3 + 1e-05i"},
      {2.0, 0.0, "2"},
      {2.0, -0.0, "2"},
      {1234.5678, 98765.0, "1235 + 9.876e+04i"},
      {-0.0, 1.0, "-0 + 1i"},
  };
  for (const auto& c : writes) EXPECT_EQ(figures_complex_text(c.re, c.im), c.text);
}

}}  // namespace
}  // namespace qd
