// compute_units.h: an answer's result lines in the units the user works in.
// The engine answers in SI; each number of a unit is written in the unit
// its dimension is shown in across the answer (figures_shown_units.h): the
// one typed for an input of it, else one the answer's own plain numbers
// state, else its kind's lab unit. The line keeps its SI value beside it,
// for those who read SI.
//
//   // C1V1 with V2 = "10 mL": V1 = 5e-07 m^3
//   compute_show_lines(model, "cmb_c1v1_dilution", sent, lines, in_si);
//   // V1 = 0.5 mL, in_si "5e-07 m^3"
//
// Pure function of its arguments; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "answer_line.h"
#include "pack/input_value.h"
#include "pack/pack.h"

namespace qd::desktop {

// Rewrites every line whose value is a number, or a list of numbers, in a
// unit with a shown unit: shown_value, full_value and unit in the shown
// unit; `in_si` gets one text per line, the value and unit as the answer
// gave them ("5e-07 m^3") for a rewritten line, empty for the others.
// `sent` is what the form sent for the capability `key`, whose units typed
// are the units shown.
void compute_show_lines(const Model& model, std::string_view key, const std::vector<InputItem>& sent,
                        std::vector<AnswerLine>& lines, std::vector<std::string>& in_si);

}  // namespace qd::desktop
