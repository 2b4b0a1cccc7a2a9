// The small pack of formula families that the formula road's tests and
// benchmark share (tests/qd-engine/data/formula_pack.json): families of
// uniform acceleration, a monic quadratic, exponential fold growth, a
// logarithmic change, warming, a rule of thumb whose dimensions do not
// agree, and a family with a symbol of a kind the pack lacks.
//
//   const Model& m = formula_test_model();
//   const Formula& f = formula_test_family("monic_quadratic");
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "pack/pack.h"
#include "test_pack.h"

namespace qd::test {

// Read once.
inline const Model& formula_test_model() {
  static const Model model = load_test_data_model("formula_pack.json");
  return model;
}

inline const Formula& formula_test_family(std::string_view key) {
  const Formula* f = model_find_by_key(formula_test_model().formulas, key);
  if (f == nullptr) throw std::runtime_error("no family " + std::string(key) + " in the formula test pack");
  return *f;
}

}  // namespace qd::test
