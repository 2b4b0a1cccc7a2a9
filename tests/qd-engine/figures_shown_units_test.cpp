// The unit each dimension of an answer is shown in: the one typed for an
// input of it (a unit the size of SI's too, and the question reader's
// "26 (umol/L)"), else the one a plain number of the answer states, else
// its kind's lab unit; numbers and lists of numbers written in it; a
// marked value named by a symbol that reads as its own unit left unnamed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "figures/figures_shown_units.h"
#include "../support/figure_items.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

InputItem typed(std::string name, std::string text) { return {std::move(name), InputValue::from_text(std::move(text))}; }

TEST(FiguresShownUnits, OneUnitPerDimensionInThisOrder) {
  const struct {
    const char* name;
    std::vector<InputItem> request;
    std::vector<NamedValue> items;
    const char* unit;       // the answer's unit of the first item
    const char* shown;      // its shown unit; empty: shown as it is
    double scale;
  } cases[] = {
      {"typed for a like input", {typed("V2", "10 mL")}, {item("V1", "m^3", "", JsonValue(5e-7))}, "m^3", "mL", 1e6},
      {"the first typed of a dimension", {typed("C1", "1 M"), typed("C2", "50 mM")},
       {item("x", "mol/m^3", "", JsonValue(1.0))}, "mol/m^3", "mol/L", 1e-3},
      {"a typed unit the size of SI's", {typed("C1", "1000 mmol/L"), typed("d", "5 pmol/L")},
       {item("x", "mol/m^3", "", JsonValue(1.0))}, "mol/m^3", "mmol/L", 1.0},
      {"as the question reader writes it", {typed("Km", "50 (umol/L)")},
       {item("x", "mol/m^3", "", JsonValue(1.0))}, "mol/m^3", "\u00b5mol/L", 1e3},
      {"the unit a twin output states", {typed("A260", "0.5")},
       {item("c", "kg/m^3", "", JsonValue(0.25)), item("c_ug_mL", "", "concentration in ug/mL", JsonValue(250.0), "\u00b5g/mL")},
       "kg/m^3", "\u00b5g/mL", 1e3},
      {"the kind's lab unit", {}, {item("Vmax", "mol/(m^3*s)", "", JsonValue(1e-4))}, "mol/(m^3*s)",
       "\u00b5mol/(L*min)", 6e4},
      {"a unit of no kind stays", {}, {item("P", "W", "", JsonValue(-4e4))}, "W", "", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ShownUnits shown = figures_shown_units(c.request, c.items);
    const std::optional<FigureUnitChange> change = figures_shown_change(shown, c.unit);
    if (*c.shown == '\0') {
      EXPECT_FALSE(change);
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
                                item("seq", "", "", JsonValue("ATG"))};
  const ShownUnits shown = figures_shown_units(std::vector<InputItem>{typed("V2", "10 mL")}, items);
  figures_show_items(shown, items);
  // 5e-07 m^3 is 0.5 mL exactly, not 0.49999999999999994.
  EXPECT_EQ(items[0].unit, "mL");
  EXPECT_EQ(items[0].value.finite_number(), 0.5);
  EXPECT_EQ(items[1].unit, "mL");
  EXPECT_EQ(json_write(items[1].value), "[1.0,2.5]");
  // A temperature in its lab degC, the offset taken.
  EXPECT_EQ(items[2].unit, "degC");
  EXPECT_NEAR(*items[2].value.finite_number(), 37.0, 1e-9);
  EXPECT_EQ(items[3].unit, "");
  EXPECT_EQ(json_write(items[4].value), "\"ATG\"");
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
