// Form rows for tests: a form's row by its input's name, for tests that
// fill or read one box (a missing row is a test failure, and the first row
// stands in so that the test can go on to report its other findings); and a
// row made by hand, whose input the test program keeps.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "form/form.h"
#include "pack/units.h"

namespace qd::test {

inline desktop::InputRow& row_named(desktop::InputForm& form, std::string_view name) {
  for (desktop::InputRow& row : form.rows) {
    if (row.name() == name) return row;
  }
  ADD_FAILURE() << "no row " << name << " in " << form.key;
  return form.rows.front();
}

// An input made by hand: its symbol, meaning and type as given, a quantity
// of the SI unit `si_unit` (a plain number when it is empty), and no facts.
// Rows point at it, so it is kept until the test program ends; the same
// arguments give the same input.
inline const ProcInput& hand_input(std::string symbol, std::string si_unit, std::string meaning = "",
                                   std::string type = "number", bool required = true) {
  static std::mutex lock;
  static std::deque<ProcInput> kept;
  ProcInput input;
  input.symbol = std::move(symbol);
  input.meaning = std::move(meaning);
  input.type_name = type == "number" ? std::string() : type;
  input.type = input_type_from_name(input.type_name);
  input.required = required;
  if (si_unit.empty()) {
    input.kind = "number";
    input.kind_class = KindClass::Number;
  } else {
    const UnitResult unit = units_parse_unit(si_unit);
    input.kind = "kind of " + si_unit;
    input.quantity = QuantityKind{input.kind, si_unit, unit.ok() ? unit->dim : Dimension{}, false, std::nullopt};
    if (unit.ok()) input.quantity_unit = *unit;
  }
  // One input for each set of arguments, so that forms made alike compare equal.
  const std::lock_guard<std::mutex> hold(lock);
  for (const ProcInput& k : kept) {
    if (k.symbol == input.symbol && k.meaning == input.meaning && k.type_name == input.type_name &&
        k.required == input.required && k.kind == input.kind)
      return k;
  }
  return kept.emplace_back(std::move(input));
}

// A row of the input made by hand, its value and unit as first filled.
inline desktop::InputRow hand_row(std::string name, std::string value, std::string unit, std::string si_unit,
                                  std::string meaning = "", std::string type = "number") {
  desktop::InputRow row;
  row.input = &hand_input(std::move(name), std::move(si_unit), std::move(meaning), std::move(type));
  row.value = row.example_value = row.window_value = std::move(value);
  row.unit = row.example_unit = std::move(unit);
  return row;
}

}  // namespace qd::test
