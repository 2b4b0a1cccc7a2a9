// A unit as a screen shows it: one spelling per unit, what it reads as,
// whether a name states it, and a change of unit that adds no noise.
#include "pack/units_shown.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qd {
namespace { namespace QD_UNITY_ID {

TEST(UnitsShown, OneSpellingPerUnit) {
  const struct {
    const char* written;
    const char* spelled;  // "" for a text that is no unit
  } cases[] = {
      {"umol/L", "\u00b5mol/L"},
      {"\u03bcmol/L", "\u00b5mol/L"},
      {"mM", "mmol/L"},
      {"uM/min", "\u00b5mol/(L*min)"},
      {"minutes", "min"},
      {"d", "day"},
      {"mL", "mL"},
      {"1/mL", "1/mL"},
      {"%", "%"},
      // The osmole and the dalton keep their names: 300 mOsm/L of particles
      // is no 300 mmol/L of salt, and no laboratory writes kg/mol.
      {"mOsm/L", "mOsm/L"},
      {"mOsm / L", "mOsm/L"},
      {"kDa", "kDa"},
      {"kD", "kDa"},
      // A count per volume keeps its noun.
      {"cells/ml", "cells/mL"},
      {"cfu/mL", "CFU/mL"},
      {"CFU per mL", "CFU/mL"},
      {"kb/min", "kb/min"},
      {"bp", "bp"},
      {"bogus", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> spelled = units_shown_spelling(c.written);
    EXPECT_EQ(spelled.value_or(""), c.spelled) << c.written;
    // A spelling is its own spelling.
    if (spelled) {
      EXPECT_EQ(units_shown_spelling(*spelled), spelled) << c.written;
    }
  }
}

TEST(UnitsShown, AWrittenUnitReadsAsItsSpellingSays) {
  for (std::string_view text : {"bp", "x g", "%", "", "per cent", "cells", "cells/mL", "CFU/mL"}) {
    EXPECT_FALSE(units_shown_written(text).has_value()) << text;
  }
  EXPECT_EQ(units_shown_written("uM")->text, "\u00b5mol/L");
  EXPECT_EQ(units_shown_written("minutes")->text, "min");
  ASSERT_TRUE(units_shown_written("kDa"));
  EXPECT_EQ(units_shown_written("kDa")->text, "kDa");
  EXPECT_EQ(units_shown_written("kDa")->unit, *units_parse_unit("kg/mol"));
  ASSERT_TRUE(units_shown_written("mOsm/L"));
  EXPECT_EQ(units_shown_written("mOsm/L")->text, "mOsm/L");
  EXPECT_EQ(units_shown_written("mOsm/L")->unit, *units_parse_unit("mmol/L"));
}

TEST(UnitsShown, ANameStatesItsUnit) {
  const struct {
    const char* name;
    const char* declared;
    bool states;
  } cases[] = {
      {"td_h", "h", true},
      {"G1_h", "h", true},
      {"DNA_plated_ug", "ug", true},
      {"vector_fmol", "fmol", true},
      {"pmol", "pmol", true},
      {"osmolarity_mOsm", "mOsm/L", true},
      {"beta_buffer_mM", "mM", true},
      {"MW_hydroxyl_g_mol", "g/mol", true},
      {"mu_per_h", "1/h", true},
      {"cells_per_mL", "cells/mL", true},
      {"cfu_per_mL", "CFU/mL", true},
      {"dNdt_per_h", "cells/h", true},
      {"c_mg_mL", "mg/mL", true},
      {"Tm", "degC", false},
      {"efficiency", "1/ug", false},
      {"dNdt", "cells/s", false},
      {"specific_activity", "umol/(min*mg)", false},
      {"thumb", "h", false},
  };
  for (const auto& c : cases) EXPECT_EQ(units_shown_name_states(c.name, c.declared), c.states) << c.name;
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd
