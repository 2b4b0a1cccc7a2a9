// form_hints.h: what the form says about a number box it will not send.
// The form keeps no rule of its own about numbers or units: what a box
// holds is judged by the one reading of a typed value (pack/typed_value.h),
// which the question reader shares, and its refusal is said in that
// reading's words, with the value it means (`meant`) where there is exactly
// one, or each reading (`choices`) where the text reads two ways.
//
//   rpm.value = "13,000";  // rpm of a centrifuge
//   form_reading_of(read, rpm)->message  // "rpm: 13,000 may be 13 or ... 13000 ..."
//
// The helpers below serve the form's words for the engine's refusals
// (form_words.h). Pure functions of their arguments; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "form.h"

namespace qd::desktop {

// Nothing: a number row is judged by its one reading alone, and the form
// adds no hint of its own to the engine's refusal of a sent row.
std::optional<std::string> form_number_hint(const InputRow& row, std::string_view engine_message);

// Nothing: a row the one reading reads is sent as it reads it, and one it
// refuses is refused in its words.
std::optional<std::string> form_unsent_refusal(const InputRow& row);

// The part of a typed text a message repeats: at most 40 characters.
std::string form_echo(std::string_view text);

// Whether `name` stands in `message` as a word of its own ("C1" in "C1, C2
// and V2 must be ...", not in "C10").
bool form_message_names(std::string_view message, std::string_view name);

}  // namespace qd::desktop
