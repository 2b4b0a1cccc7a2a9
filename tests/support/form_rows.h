// A form's row by its input's name, for tests that fill or read one box: a
// missing row is a test failure, and the first row stands in so that the
// test can go on to report its other findings.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "form.h"

namespace qd::test {

inline desktop::InputRow& row_named(desktop::InputForm& form, std::string_view name) {
  for (desktop::InputRow& row : form.rows) {
    if (row.name == name) return row;
  }
  ADD_FAILURE() << "no row " << name << " in " << form.key;
  return form.rows.front();
}

}  // namespace qd::test
