// Values changed into another unit keep the engine's twelve digits and no
// noise of their rounding in SI.
#include "pack/units_kept.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "text/num_text.h"

#include "../support/strict_unit.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

// The engine's rounding of an output: 12 significant digits.
double engine_rounded(double x) { return *num_read_double(num_format_sig_digits(x, 12)); }

TEST(UnitsKept, FromSiTable) {
  struct Case {
    double si;
    const char* unit;
    double shown;
  };
  const std::vector<Case> cases = {
      {0.00048, "L", 0.48},
      {5e-07, "mL", 0.5},                          // 0.49999999999999994 unkept
      {0.000133333333333, "1/h", 0.48},            // 0.479999999999 unkept
      {-0.000133333333333, "1/h", -0.48},
      {0.000166666666667, "1/h", 0.6},             // 0.600000000001 unkept
      {0.15, "mmol/L", 0.15},
      {0.15, "umol/L", 150.0},
      {2.5e-06, "um", 2.5},
      {1.23456789012e-07, "nm", 123.456789012},   // every digit kept
      {0.000123456789012, "1/h", 0.444444440443},  // no shorter decimal stands for it
      {8.33333333333e-06, "umol/(L*min)", 0.5},
      {1.66666666667e-09, "nmol/(L*min)", 0.1},
      {310.15, "degC", 37.0},
      {273.15, "degC", 0.0},
      {0.0, "degC", -273.15},
      {0.0, "mL", 0.0},
      {1.0 / 3.0, "1/h", 1200.0},                 // more than 12 digits: kept to 12
  };
  for (const Case& c : cases) {
    EXPECT_EQ(units_from_si_kept(c.si, test::strict_unit(c.unit)), c.shown) << c.si << " in " << c.unit;
  }
}

// A value with a few digits in a lab unit, held by the engine in SI to 12
// digits, reads back as written, in every unit whatever its scale.
TEST(UnitsKept, ShortValuesReadBackAsWritten) {
  const std::vector<const char*> units = {"1/h",  "1/min", "umol/(L*min)", "nmol/(L*h)", "degC", "L",
                                          "mL",   "uL",    "nmol/L",       "um",         "min",  "h",
                                          "day",  "kg/mol", "um^2/s",      "L/(mol*cm)"};
  const std::vector<double> values = {0.48, 1.0, 2.5, 37.0, 0.001, 123.456, 999.999, 6.02, 1e-9, 4.2e9, -0.3};
  for (const char* text : units) {
    const Unit unit = test::strict_unit(text);
    for (double v : values) {
      const double si = engine_rounded(units_to_si(v, unit, false));
      EXPECT_EQ(units_from_si_kept(si, unit), v) << v << " " << text << " held as " << si;
    }
  }
}

TEST(UnitsKept, ChangeByScaleAndOffset) {
  EXPECT_EQ(units_change_kept(0.000133333333333, 3600.0, 0.0), 0.48);
  EXPECT_EQ(units_change_kept(37.0, 1.0, 273.15), 310.15);
  EXPECT_EQ(units_change_kept(2.0, 0.0, 5.0), 5.0);  // no way back: the plain change
  EXPECT_TRUE(std::isinf(units_change_kept(kInf, 1000.0, 0.0)));
  EXPECT_TRUE(std::isnan(units_change_kept(kNaN, 1000.0, 0.0)));
  EXPECT_TRUE(std::isinf(units_change_kept(1e308, 1e10, 0.0)));
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd
