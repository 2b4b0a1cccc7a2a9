// input_facts_read.h: the loader's reading of an input's record into its
// facts (input_facts.h). Only the loader calls these, once per record;
// every other layer reads the facts.
//
//   input.facts = input_facts_read(model, procedure, input);
//
// Pure functions of their arguments; any thread.
#pragma once

#include <string>
#include <string_view>

#include "pack/input_facts.h"
#include "pack/pack.h"

namespace qd {

// The facts of `input`, one of procedure.inputs, with its kind looked up in
// `model`. The loader calls this once per input.
InputFacts input_facts_read(const Model& model, const Procedure& procedure, const ProcInput& input);

// How a per cent is written for the input, from its meaning and type: the
// one rule behind both facts.per_cent and ProcInput::percent_reading.
PerCentBox input_per_cent_box(const ProcInput& input);

}  // namespace qd
