// ask_bounds.h: whether a value as the question reader places it lies in
// the range its input's record states (ProcInput::facts, read by the
// loader), so that the reader never places a value that the input cannot
// mean.
//
//   input "T1" of a temperature kind, facts: lower 0 strict
//   ask_value_within_bounds(model, input, input.facts, InputValue::from_text("37 °C")) -> 310.15 K, admitted
//
// Pure; reads its arguments only.
#pragma once

#include "pack/input_value.h"
#include "pack/pack.h"

namespace qd {

// Whether a value as the reader places it lies in the input's range: a
// number, a number with its unit ("37 °C", "5 (mmol/L)") read into SI, or a
// list whose every number does. A text the reader cannot read as a number
// with a unit (a choice, a sequence) is not bounded.
bool ask_value_within_bounds(const Model& model, const ProcInput& input, const InputFacts& facts,
                             const InputValue& value);

}  // namespace qd
