// compute_units.h: an answer's result lines in the units the user works in.
// The engine answers in SI; each number of a unit is written in the unit
// its quantity is shown in across the answer, decided once for the answer
// (pack/units_shown_groups.h), so that the lines and the figures agree:
// like quantities in one unit, the one a member's name states, else the
// one typed for the first of them, else a declared one, else the kind's
// ladder. The line keeps its SI value beside it, for those who read SI.
//
//   // C1V1 with V2 = "10 mL": V1 = 5e-07 m^3
//   compute_show_lines(model, "cmb_c1v1_dilution", read, lines, in_si);
//   // V1 = 0.5 mL, in_si "5e-07 m^3"
//
// Pure function of its arguments; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compute/answer_line.h"
#include "form/form_reading.h"
#include "json/json.h"
#include "pack/pack.h"

namespace qd::desktop {

// Rewrites every line whose value is a number, or a list of numbers, of a
// quantity with a shown unit: shown_value, full_value and unit in the shown
// unit (full_value, which Copy copies, keeps the engine's twelve digits
// without the noise of the change); `in_si` gets one text per line, the
// value and unit as the answer gave them ("5e-07 m^3") for a rewritten
// line, empty for the others. A plain number whose record states its unit
// carries it; a twin (an output that only repeats another in a fixed unit)
// is no line of its own but a name in the twins of the line it repeats.
// `read` is the form as the compute read it for the capability `key`: the
// units its rows were typed in; `inputs_si` the answer's number inputs in
// SI, against which a pair is read.
void compute_show_lines(const Model& model, std::string_view key, const FormReading& read,
                        std::span<const SiValue> inputs_si, std::vector<AnswerLine>& lines,
                        std::vector<std::string>& in_si);

// A number, or a list of numbers, with every digit the answer gives (the
// fewest that read back as the same double), written as an answer line
// writes numbers ("2", not the engine's "2.0"; "5e-07"); nullopt for any
// other value.
std::optional<std::string> compute_full_digits(const JsonValue& value);

// The line as a person reads it where decimals are written with `mark`
// (text/decimal_mark.h): the shown and full values of a number, or of a
// list of numbers, with that mark ("4,383", "[0,5; 1,5]"); a text and any
// value where `mark` is not ',' as they stand. The line itself keeps the
// point, for the request and the explanation. Its value in SI (`in_si`
// of compute_show_lines) is written by text_with_decimal_mark alone.
AnswerLine compute_line_with_mark(const AnswerLine& line, char mark);

}  // namespace qd::desktop
