// The small pack that the lexicon route's tests share
// (tests/qd-engine/data/lexicon_pack.json): the families of uniform
// acceleration and of a monic quadratic, a fall under a surface gravity
// that needs another world, one procedure that competes with them, the
// labels and terms the route reads, and documented formula questions.
//
//   const Model& m = lexicon_test_model();
#pragma once

#include <string>

#include "pack/pack.h"
#include "test_pack.h"

namespace qd::test {

inline std::string read_lexicon_pack_text() { return test_data_text("lexicon_pack.json"); }

// Read once.
inline const Model& lexicon_test_model() {
  static const Model model = load_test_data_model("lexicon_pack.json");
  return model;
}

}  // namespace qd::test
