// The small pack that the lexicon route's tests share
// (tests/qd-engine/data/lexicon_pack.json): the families of uniform
// acceleration and of a monic quadratic, a fall under a surface gravity
// that needs another world, one procedure that competes with them, the
// labels and terms the route reads, and documented formula questions.
//
//   const Model& m = lexicon_test_model();
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "pack/pack.h"

namespace qd::test {

inline std::string read_lexicon_pack_text() {
  const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path().parent_path() /
                                     "qd-engine" / "data" / "lexicon_pack.json";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Read once; a pack that does not load is a fault of the test data.
inline const Model& lexicon_test_model() {
  static const Model model = [] {
    PackLoadResult r = pack_load_model(read_lexicon_pack_text());
    if (!r.ok()) throw std::runtime_error("lexicon test pack: " + r.error());
    return std::move(*r);
  }();
  return model;
}

}  // namespace qd::test
