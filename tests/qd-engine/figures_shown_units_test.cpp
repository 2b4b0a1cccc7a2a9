// An answer's items written in the units decided once for the answer: the
// user's answer by the decision, a re-solved one by the changes worked out
// once, a residue as 0 at each sample; what a request was typed as, read
// once; a marked value named by a symbol that reads as its own unit left
// unnamed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figures_shown_units.h"
#include "pack/units_shown.h"
#include "../support/figure_items.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

QuantityUnit typed(std::string name, std::string_view unit) { return {std::move(name), *units_shown_written(unit)}; }

// With no procedure each quantity is on its own: a typed input in its
// typed unit, an output on its kind's ladder.
TEST(FiguresShownUnits, TheChangeIntoAShownUnit) {
  const struct {
    const char* name;
    std::vector<QuantityUnit> typed;
    std::vector<NamedValue> items;
    const char* quantity;  // whose unit is asked
    const char* unit;      // the unit its values come in
    const char* shown;     // its shown unit; empty: shown as it is
    double scale;
  } cases[] = {
      {"an output on its kind's ladder", {typed("V2", "mL")}, {item("V1", "m^3", "", JsonValue(5e-7))}, "V1", "m^3",
       "\u00b5L", 1e9},
      {"an input in the unit typed for it", {typed("C0", "mmol/L")}, {item("C_final", "mol/m^3", "", JsonValue(1e-5))},
       "C0", "mol/m^3", "mmol/L", 1.0},
      {"an osmolarity keeps the osmole's name, of a mole's size", {typed("osm", "mOsm/L")}, {}, "osm", "mol/m^3",
       "mOsm/L", 1.0},
      {"a kind without a ladder stays", {}, {item("P", "W", "", JsonValue(-4e4))}, "P", "W", "", 1.0},
      {"a quantity the answer does not have", {typed("V2", "mL")}, {}, "V1", "m^3", "", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ShownUnits shown = figures_shown_units(nullptr, c.typed, c.items);
    const std::optional<FigureUnitChange> change = figures_shown_change(shown, c.quantity, c.unit);
    if (*c.shown == '\0') {
      EXPECT_FALSE(change) << change->unit;
      continue;
    }
    ASSERT_TRUE(change);
    EXPECT_EQ(change->unit, c.shown);
    EXPECT_NEAR(change->scale, c.scale, 1e-9 * c.scale);
  }
}

TEST(FiguresShownUnits, ItemsWrittenInTheirShownUnit) {
  std::vector<NamedValue> items{item("V1", "m^3", "", JsonValue(5e-7)),
                                item("Vs", "m^3", "", JsonValue(JsonArray{JsonValue(1e-6), JsonValue(2.5e-6)})),
                                item("T", "K", "", JsonValue(310.15)), item("n", "", "", JsonValue(3.0)),
                                item("seq", "", "", JsonValue("ATG")),
                                item("m", "kg", "", JsonValue(0.004383))};
  const ShownUnits shown = figures_shown_units(nullptr, std::vector<QuantityUnit>{typed("V1", "mL")}, items);
  figures_show_items(shown, items);
  // 5e-07 m^3 is 0.5 mL exactly, not 0.49999999999999994.
  EXPECT_EQ(items[0].unit, "mL");
  EXPECT_EQ(items[0].value.finite_number(), 0.5);
  EXPECT_EQ(items[1].unit, "mL");
  EXPECT_EQ(json_write(items[1].value), "[1.0,2.5]");
  // A temperature on its ladder, the offset taken.
  EXPECT_EQ(items[2].unit, "degC");
  EXPECT_EQ(items[2].value.finite_number(), 37.0);
  EXPECT_EQ(items[3].unit, "");
  EXPECT_EQ(json_write(items[4].value), "\"ATG\"");
  // 4.383 g, which Copy copies as it is shown.
  EXPECT_EQ(items[5].unit, "g");
  EXPECT_EQ(json_write(items[5].value), "4.383");
}

// A re-solved answer's items take the changes of the user's answer by
// name: two outputs in one SI unit each keep their own shown unit.
TEST(FiguresShownUnits, SampleItemsByName) {
  PlannerContext cx;
  cx.items = {item("C0", "mol/m^3", "", JsonValue(1.0)), item("C_final", "mol/m^3", "", JsonValue(1e-5))};
  cx.shown = figures_shown_units(nullptr, std::vector<QuantityUnit>{}, cx.items);
  cx.shown_changes = figures_shown_changes(cx.shown, cx.items);
  std::vector<NamedValue> sample{item("C_final", "mol/m^3", "", JsonValue(2e-5)),
                                 item("C0", "mol/m^3", "", JsonValue(2.0)),
                                 item("V", "m^3", "", JsonValue(1e-6))};
  figures_show_sample_items(cx, sample);
  EXPECT_EQ(sample[0].unit, "nmol/L");
  EXPECT_NEAR(*sample[0].value.finite_number(), 20.0, 1e-9);
  EXPECT_EQ(sample[1].unit, "mmol/L");
  EXPECT_NEAR(*sample[1].value.finite_number(), 2.0, 1e-12);
  // A quantity the user's answer lacks stays as it came.
  EXPECT_EQ(sample[2].unit, "m^3");
}

// At each sample a value below the digits kept of its pair (an input of
// the sample, or an item) is 0, in its shown unit; a value beside a large
// quantity it is not read against is a value.
TEST(FiguresShownUnits, SampleResiduesAgainstTheirPairs) {
  PlannerContext cx;
  NamedValue diluent = item("V_diluent", "m^3", "", JsonValue(5e-6));
  diluent.pair = "V2";
  NamedValue ki = item("Ki", "mol/m^3", "", JsonValue(2.5e-9));
  cx.items = {diluent, ki};
  cx.shown = figures_shown_units(nullptr, std::vector<QuantityUnit>{typed("V_diluent", "mL")}, cx.items);
  cx.shown_changes = figures_shown_changes(cx.shown, cx.items);
  std::vector<NamedValue> sample{diluent, ki};
  sample[0].value = JsonValue(-1.7e-21);
  const std::vector<SiValue> si{{"V2", 1e-5}, {"S", 200000.0}};
  figures_show_sample_items(cx, sample, si);
  EXPECT_EQ(sample[0].unit, "mL");
  EXPECT_EQ(sample[0].value.finite_number(), 0.0);
  EXPECT_NEAR(*sample[1].value.finite_number(), 2.5, 1e-12);
}

// What a request was typed as: each quantity's unit, and each value as
// "Your inputs" writes it, by the line's number rule in the vocabulary's
// spelling of the unit typed.
TEST(FiguresShownUnits, TheInputsAsTyped) {
  static const Model model = load_test_model(R"json({
    "model": "typed", "relations": [], "forms": [], "labels": {}, "terms": {}, "skipped": [],
    "kinds": {"molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"}},
    "procedures": [
      {"key": "p", "name": "P", "native": true, "primary": "y", "method": "",
       "inputs": [
         {"symbol": "Km", "kind": "molar_concentration", "meaning": "Michaelis constant"},
         {"symbol": "dims", "kind": "number", "type": "integer", "meaning": "dimensions"},
         {"symbol": "N", "kind": "number", "type": "vector", "meaning": "counts"},
         {"symbol": "seq", "kind": "text", "type": "text", "meaning": "sequence"}],
       "outputs": [{"symbol": "y", "kind": "number", "meaning": "result"}]}]})json");
  const std::vector<InputItem> request{{"Km", InputValue::from_text("50 umol/L")},
                                       {"dims", InputValue::from_float(2.0)},
                                       {"N", InputValue::from_text("1000, 1980.50")},
                                       {"seq", InputValue::from_text("ATG CAT")},
                                       {"extra", InputValue::from_text("1333333.33333 pmol/(L*s)")}};
  const TypedInputs typed = figures_typed_inputs(model, "p", request);
  ASSERT_EQ(typed.units.size(), 1u);
  EXPECT_EQ(typed.units[0].name, "Km");
  EXPECT_EQ(typed.units[0].shown.text, "\u00b5mol/L");
  ASSERT_EQ(typed.texts.size(), request.size());
  EXPECT_EQ(typed.texts[0], "50 \u00b5mol/L");
  EXPECT_EQ(typed.texts[1], "2");
  EXPECT_EQ(typed.texts[2], "1000, 1980.5");
  EXPECT_EQ(typed.texts[3], "ATG CAT");
  // An input the procedure does not have is written as it came.
  EXPECT_EQ(typed.texts[4], "1333333.33333 pmol/(L*s)");
}

TEST(FiguresShownUnits, TheUnitOfAReading) {
  TypedReading with;
  with.value = TypedValue{};
  with.value->unit_text = "umol/L";
  ASSERT_TRUE(figures_typed_unit(with));
  EXPECT_EQ(figures_typed_unit(with)->text, "\u00b5mol/L");
  TypedReading plain;
  plain.value = TypedValue{};
  EXPECT_FALSE(figures_typed_unit(plain));
  EXPECT_FALSE(figures_typed_unit(TypedReading{}));
}

TEST(FiguresShownUnits, AMarkedValueNamedUnlessItsSymbolIsItsUnit) {
  EXPECT_EQ(figures_named_value("S", 100, "\u00b5mol/L"), "S = 100 \u00b5mol/L");
  EXPECT_EQ(figures_named_value("x", 4, ""), "x = 4");
  // "rpm = 314.2 rad/s" would say the speed is in rpm.
  EXPECT_EQ(figures_named_value("rpm", 314.2, "rad/s"), "314.2 rad/s");
  // A symbol that reads as a unit of another dimension is a name here.
  EXPECT_EQ(figures_named_value("h", 2, "mol/L"), "h = 2 mol/L");
}

}}  // namespace
}  // namespace qd
