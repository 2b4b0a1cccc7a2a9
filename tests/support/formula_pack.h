// The small pack of formula families that the formula road's tests and
// benchmark share (tests/qd-engine/data/formula_pack.json): families of
// uniform acceleration, a monic quadratic, exponential fold growth, a
// logarithmic change, warming, a rule of thumb whose dimensions do not
// agree, and a family with a symbol of a kind the pack lacks.
//
//   const Model& m = formula_test_model();
//   const Formula& f = formula_test_family("monic_quadratic");
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "pack/pack.h"

namespace qd::test {

inline std::string read_formula_pack_text() {
  const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path().parent_path() /
                                     "qd-engine" / "data" / "formula_pack.json";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Read once; a pack that does not load is a fault of the test data.
inline const Model& formula_test_model() {
  static const Model model = [] {
    PackLoadResult r = pack_load_model(read_formula_pack_text());
    if (!r.ok()) throw std::runtime_error("formula test pack: " + r.error());
    return std::move(*r);
  }();
  return model;
}

inline const Formula& formula_test_family(std::string_view key) {
  const Formula* f = model_find_by_key(formula_test_model().formulas, key);
  if (f == nullptr) throw std::runtime_error("no family " + std::string(key) + " in the formula test pack");
  return *f;
}

}  // namespace qd::test
