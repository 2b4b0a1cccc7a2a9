// The change from one unit text to another of the same dimension, for like
// quantities on the two axes of a figure, and the unit a plain number's
// description states in words.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "figures/figures_like_units.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

TEST(FiguresLikeUnits, ChangeBetweenUnitsOfOneDimension) {
  const struct {
    const char* from;
    const char* to;
    std::optional<double> shown;  // what 1 (from) is shown as; none: no change
  } cases[] = {
      {"mol/m^3", "umol/L", 1000.0},  // an inhibition constant beside an IC50 typed in umol/L
      {"s", "h", 1.0 / 3600.0},
      {"1/s", "1/h", 3600.0},
      {"K", "degC", 1.0 - 273.15},    // a temperature, offset and all
      {"m^3", "um^3", 1e18},
      {"mol/m^3", "mol/m^3", std::nullopt},  // the same unit
      {"mmol/L", "mol/m^3", std::nullopt},   // the same unit written otherwise
      {"s", "m", std::nullopt},              // unlike quantities
      {"%", "1", std::nullopt},              // plain numbers need no change
      {"bp", "nt", std::nullopt},            // words the unit reader does not know
      {"", "s", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<FigureUnitChange> change = figures_unit_change(c.from, c.to);
    ASSERT_EQ(change.has_value(), c.shown.has_value()) << c.from << " -> " << c.to;
    if (change) {
      EXPECT_NEAR((*change)(1.0), *c.shown, 1e-9 * std::fabs(*c.shown)) << c.from << " -> " << c.to;
      EXPECT_EQ(change->unit, c.to);
    }
  }
}

}}  // namespace
}  // namespace qd
