// form_hints.h: what the form says about a number typed the way people
// write numbers but the engine does not read them ("13,000", "5 kb", "1:2",
// "10^-6", "1/2 dilution"), with the value that means what was typed; and
// the numbers the engine would read without a word, but not as typed,
// which the form refuses before it sends them.
//
//   InputRow rpm = ...;  rpm.value = "13,000";
//   form_number_hint(rpm, message)
//       // "rpm: a number takes no thousands separator: write 13000, not 13,000."
//   InputRow g = ...;  g.value = "5 kb";  // "genome size in bp"
//   form_number_hint(g, message)  // "G is a plain number, in bp: for 5 kb type 5000."
//   InputRow v2 = ...;  v2.value = "10";  v2.unit = "";
//   form_unsent_refusal(v2)       // "Choose a unit for V2 (e.g. mL)."
//
// A hint names a value only when that value means what was typed; the value
// follows "type" or "write" and reads as a number in the box. Pure
// functions of their arguments; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "form.h"

namespace qd::desktop {

// The hint for a sent number row (type "number" or "integer") whose value
// the engine did not read, or, when `engine_message` is about a dilution,
// whose dilution factor is written as the dilution itself (10^-6, 1/2, 1:2,
// 1e-6); nullopt when the form has nothing to say about this row.
std::optional<std::string> form_number_hint(const InputRow& row, std::string_view engine_message);

// The refusal of a row the engine would read without a word, but not as its
// user wrote it, said before anything is sent; nullopt when the row is fine:
// - a number whose unit box was emptied (the engine would take SI units);
// - a per-cent box's number without its sign (it would be a fraction: 0.9
//   would be 90%);
// - a whole number with a decimal comma or with commas that group no
//   thousands (the engine drops every comma: 1,5 would be 15);
// - a plain number with digits apart at a blank (it would join them: 1 5
//   would be 15).
// A list is read, and refused, by the one reading alone (form_reading.h).
std::optional<std::string> form_unsent_refusal(const InputRow& row);

// The part of a typed text a message repeats: at most 40 characters.
std::string form_echo(std::string_view text);

// Whether `name` stands in `message` as a word of its own ("C1" in "C1, C2
// and V2 must be ...", not in "C10").
bool form_message_names(std::string_view message, std::string_view name);

// Whether the engine reads the row's value (with its unit box) as a number
// of the row's kind, as it is sent.
bool form_engine_reads(const InputRow& row);

// The row's value in SI units as the engine reads it; nullopt when it does
// not read.
std::optional<double> form_si_value(const InputRow& row);

}  // namespace qd::desktop
