// relations.h: the formula road of solve, for capabilities that the pack
// describes as formula families (one equation between a few symbols) rather
// than as procedures.
// This model's own pack has no families; the road is the engine's all the
// same, for packs that have them.
//
//   if (const Formula* f = model_find_by_key(model.formulas, key))
//     return solve_formula(model, *f, key, items, target);
//
// The road places the items on the family's symbols, reads them into SI,
// fills defaults, picks the symbol to compute (the target, or the one
// unknown), solves and checks the value, and writes the Answer.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "solve/engine.h"

namespace qd {

// Entered only from solve, with all of solve's arguments and the family
// found under `key`. Never throws.
Answer solve_formula(const Model& model, const Formula& formula, std::string_view key,
                     std::span<const InputItem> items, std::optional<std::string_view> target);

}  // namespace qd
