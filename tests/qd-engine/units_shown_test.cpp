// The unit each quantity is shown in: declared, typed when the value reads
// in it, else the ladder; and a change of unit that adds no noise.
#include "pack/units_shown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace qd {
namespace { namespace QD_UNITY_ID {

TEST(UnitsShown, AnOutputTakesItsDeclaredUnitThenATypedOneThenTheLadder) {
  struct Case {
    const char* own;
    const char* declared;
    std::vector<double> values;
    std::vector<std::string_view> typed;
    const char* shown;  // "" for its own unit
  };
  const std::vector<Case> cases = {
      // The ladder: the largest unit in which the value is at least 1.
      {"kg", "", {0.004383}, {"mmol/L", "mL", "g/mol"}, "g"},
      {"m^3", "", {5.23599e-16}, {}, "fL"},
      {"m", "", {7.746e-5}, {}, "\u00b5m"},
      {"mol/m^3", "", {1e-5}, {"mmol/L"}, "nmol/L"},
      // A typed unit of the dimension when the value reads in it.
      {"m^3", "", {2.5e-4}, {"mL", "L"}, "mL"},
      {"m^3", "", {2.5e-4}, {"L", "mL"}, "L"},
      {"m^3", "", {2.5e-3}, {"L", "mL"}, "L"},
      {"mol/m^3", "", {3.906e-3}, {"mol/L"}, "\u00b5mol/L"},
      {"mol/m^3", "", {3906.0}, {"mol/L"}, "mol/L"},
      {"mol/m^3", "", {3.906}, {"mol/L"}, "mmol/L"},
      {"mol/m^3", "", {2.5e-4}, {"nmol/L", "mmol/L"}, "nmol/L"},
      // The largest entry of a list decides.
      {"mol/m^3", "", {0.001, 0.5, -2.0}, {}, "mmol/L"},
      // A zero in the typed unit, else the usual one.
      {"m^3", "", {0.0}, {"\u00b5L"}, "\u00b5L"},
      {"m^3", "", {0.0}, {}, "mL"},
      // A declared unit of the dimension wins over both.
      {"m", "um", {7.746e-5}, {"cm"}, "\u00b5m"},
      // A declared unit of another dimension is no unit of this output.
      {"m", "g", {7.746e-5}, {}, "\u00b5m"},
      // A temperature reads at its value in degC.
      {"K", "", {338.15}, {"degC"}, "degC"},
      // Steps more than a thousand apart: the one above while it reads.
      {"m/s", "", {0.005}, {}, "cm/s"},
      {"m/s", "", {5e-7}, {}, "\u00b5m/s"},
      // Below a second, milliseconds.
      {"s", "", {0.0167}, {}, "ms"},
      // Lab units at both ends: an amount down to fmol (0.925 fmol, not
      // 9.25e-07 nmol), a molar mass from 10 kDa on in kDa, below in g/mol.
      {"mol", "", {9.25e-16}, {}, "fmol"},
      {"mol", "", {4.2e-12}, {}, "pmol"},
      {"kg/mol", "", {2160.0}, {}, "kDa"},
      {"kg/mol", "", {66.43}, {}, "kDa"},
      {"kg/mol", "", {3.107}, {}, "g/mol"},
      // No dimension, or a unit that does not read: shown as it is.
      {"", "g", {4.383}, {}, ""},
      {"1", "", {4.383}, {}, ""},
      {"bogus", "", {1.0}, {}, ""},
  };
  for (const Case& c : cases) {
    std::vector<ShownUnit> typed;
    for (std::string_view t : c.typed) typed.push_back(*units_shown_written(t));
    const std::optional<ShownUnit> shown = units_shown_output(c.own, c.declared, c.values, typed);
    EXPECT_EQ(shown ? shown->text : std::string(), c.shown) << c.own << " " << c.values.front();
  }
}

TEST(UnitsShown, NoWrittenUnitWithoutADimensionOrACount) {
  for (std::string_view text : {"bp", "x g", "%", "", "per cent", "cells"}) {
    EXPECT_FALSE(units_shown_written(text).has_value()) << text;
  }
  EXPECT_EQ(units_shown_written("uM")->text, "\u00b5mol/L");
  EXPECT_EQ(units_shown_written("minutes")->text, "min");
}

TEST(UnitsShown, AChangedValueKeepsTwelveDigitsWithoutNoise) {
  struct Case {
    double value;
    const char* from;
    const char* to;
    double shown;
  };
  const std::vector<Case> cases = {
      {4.8e-4, "m^3", "L", 0.48},
      {4.8e-4, "m^3", "mL", 480.0},
      {0.3, "mol/m^3", "umol/L", 300.0},
      {7.746e-5, "m", "um", 77.46},
      {1.0 / 3.0, "h", "min", 20.0},
      {310.15, "K", "degC", 37.0},
  };
  for (const Case& c : cases) {
    const double shown = units_shown_value(c.value, *units_parse_unit(c.from), *units_parse_unit(c.to));
    EXPECT_EQ(shown, c.shown) << c.value << " " << c.from << " in " << c.to;
  }
  EXPECT_TRUE(std::isnan(units_shown_value(NAN, *units_parse_unit("m"), *units_parse_unit("cm"))));
}

// An output whose name states its unit (its record declares it and it
// twins nothing) is shown in that unit at every size: G1_h of a 29-second
// phase is 0.008 h, not 28.8 s.
TEST(UnitsShown, ANamedUnitHoldsAtEverySize) {
  const struct {
    const char* own;
    const char* declared;
    double value;
    const char* shown;
  } cases[] = {
      {"h", "h", 0.008, "h"},
      {"h", "h", 5000000.0, "h"},
      {"kg", "ug", 1e-13, "\u00b5g"},
      {"mol", "fmol", 3.1e-18, "fmol"},
  };
  for (const auto& c : cases) {
    ShownFor f;
    f.own_unit = c.own;
    f.declared = c.declared;
    f.named = true;
    const double values[] = {c.value};
    const std::optional<ShownUnit> shown = units_shown_quantity(f, values);
    ASSERT_TRUE(shown) << c.value;
    EXPECT_EQ(shown->text, c.shown) << c.value;
  }
  // Not named, the display rule sizes it: 28.8 s.
  ShownFor sized;
  sized.own_unit = "h";
  sized.declared = "h";
  const double phase[] = {0.008};
  ASSERT_TRUE(units_shown_quantity(sized, phase));
  EXPECT_EQ(units_shown_quantity(sized, phase)->text, "s");
  // The dalton keeps its name on the screen.
  ASSERT_TRUE(units_shown_written("kDa"));
  EXPECT_EQ(units_shown_written("kDa")->text, "kDa");
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd
