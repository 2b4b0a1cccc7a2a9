// input_facts_read.h: the loader's reading of an input's record into its
// facts (input_facts.h). Only the loader calls these, once per record;
// every other layer reads the facts.
//
//   input.facts = input_facts_read(model, procedure, input);
//   output.unit_of_input = meaning_unit_of_input(output.meaning);  // "Km (unit of S)" -> "S"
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

// The input an output's number is given in the unit of: "Michaelis constant
// (unit of S)" -> "S"; "" for none. The loader reads it once for each output
// (ProcOutput::unit_of_input).
std::string meaning_unit_of_input(std::string_view meaning);

// Whether an output's meaning speaks of a radius ("radius of the circle"),
// read once for each output (ProcOutput::speaks_of_radius).
bool meaning_speaks_of_radius(std::string_view meaning);

// How a per cent is written for the input, from its meaning and type: the
// one rule behind both facts.per_cent and ProcInput::percent_reading.
PerCentBox input_per_cent_box(const ProcInput& input);

}  // namespace qd
