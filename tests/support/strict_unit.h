// strict_unit.h: the unit a strict unit text ("mol/L", "1/h") names, for a
// test's table of cases; a text that does not read fails the test that
// asked for it.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "pack/units.h"

namespace qd::test {

inline Unit strict_unit(std::string_view text) {
  const UnitResult u = units_parse_unit(text);
  EXPECT_TRUE(u.ok()) << text;
  return u.ok() ? *u : Unit{};
}

}  // namespace qd::test
