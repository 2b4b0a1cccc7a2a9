// Stand-in for the formula road: this model's pack has no formula families,
// so until the road is built a key that names one is a defect of the engine.

#include "solve/relations.h"

namespace qd {

Answer solve_formula(const Model&, const Formula&, std::string_view,
                     std::span<const InputItem>, std::optional<std::string_view>) {
  return answer_internal_error();
}

}  // namespace qd
