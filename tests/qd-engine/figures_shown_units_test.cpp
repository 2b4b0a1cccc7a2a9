// The unit each quantity of an answer is shown in, by name: an input in the
// unit typed for it, an output by the rule of units_shown (declared, typed
// where its value reads in it, else the ladder), a number given in the unit
// of an input in that input's; two quantities of one dimension in two
// units; numbers and lists of numbers written in their quantity's unit, and
// a re-solved answer's by the same changes; a marked value named by a
// symbol that reads as its own unit left unnamed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figures_shown_units.h"
#include "pack/units_shown.h"
#include "../support/figure_items.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

QuantityUnit typed(std::string name, std::string_view unit) { return {std::move(name), *units_shown_written(unit)}; }

TEST(FiguresShownUnits, OneUnitPerQuantity) {
  const struct {
    const char* name;
    std::vector<QuantityUnit> typed;
    std::vector<NamedValue> items;
    const char* quantity;  // whose unit is asked
    const char* unit;      // the unit its values come in
    const char* shown;     // its shown unit; empty: shown as it is
    double scale;
  } cases[] = {
      {"an output that reads in a like input's unit", {typed("V2", "mL")},
       {item("V1", "m^3", "", JsonValue(5e-7))}, "V1", "m^3", "mL", 1e6},
      {"an output too small for the typed unit climbs down the ladder", {typed("V2", "mL")},
       {item("V1", "m^3", "", JsonValue(5.23599e-16))}, "V1", "m^3", "fL", 1e18},
      {"the mass to weigh in grams, whatever else was typed", {typed("C", "mmol/L"), typed("V", "mL")},
       {item("m", "kg", "mass to weigh", JsonValue(0.004383)), item("m_g", "", "mass in grams", JsonValue(4.383))},
       "m", "kg", "g", 1e3},
      {"a twin's declared unit is its own: it sets no other's", {},
       {item("rms", "m", "", JsonValue(7.746e-5)), item("rms_cm", "", "displacement in cm", JsonValue(7.746e-3))},
       "rms", "m", "\u00b5m", 1e6},
      {"an input in the unit typed for it, a like output in its own", {typed("C0", "mmol/L")},
       {item("C_final", "mol/m^3", "", JsonValue(1e-5))}, "C0", "mol/m^3", "mmol/L", 1.0},
      {"... beside it, a like output in the unit its value reads in", {typed("C0", "mmol/L")},
       {item("C_final", "mol/m^3", "", JsonValue(1e-5))}, "C_final", "mol/m^3", "nmol/L", 1e6},
      {"an input the answer repeats keeps its typed unit", {typed("S", "nmol/L")},
       {item("S", "mol/m^3", "", JsonValue(5e3))}, "S", "mol/m^3", "nmol/L", 1e6},
      {"a number given in the unit of an input keeps it", {typed("S", "\u00b5mol/L")},
       {item("Km", "\u00b5mol/L", "Michaelis constant (unit of S)", JsonValue(5000.0))}, "Km", "\u00b5mol/L", "", 1.0},
      {"a kind without a ladder stays", {}, {item("P", "W", "", JsonValue(-4e4))}, "P", "W", "", 1.0},
      {"a quantity the answer does not have", {typed("V2", "mL")}, {}, "V1", "m^3", "", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ShownUnits shown = figures_shown_units(c.typed, c.items);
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
  const ShownUnits shown = figures_shown_units(std::vector<QuantityUnit>{typed("V2", "mL"), typed("T0", "degC")}, items);
  figures_show_items(shown, items);
  // 5e-07 m^3 is 0.5 mL exactly, not 0.49999999999999994.
  EXPECT_EQ(items[0].unit, "mL");
  EXPECT_EQ(items[0].value.finite_number(), 0.5);
  EXPECT_EQ(items[1].unit, "mL");
  EXPECT_EQ(json_write(items[1].value), "[1.0,2.5]");
  // A temperature in the degC typed for another, the offset taken.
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
  cx.shown = figures_shown_units(std::vector<QuantityUnit>{}, cx.items);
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
