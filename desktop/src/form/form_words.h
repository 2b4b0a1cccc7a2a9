// form_words.h: the form's own words for what the engine refuses, and for
// what the form refuses before it sends anything. The engine writes its messages for every
// caller ("cmb_c1v1_dilution needs C1 (stock concentration). Example:
// solve(...)", "cannot read C1='10 mM mol/m^3': ..."); a person at the form
// needs to hear which box to fill or mend and how, in the terms of the form.
//
//   ComputedAnswer answer = ...;  // refused, with the engine's refusal code
//   if (auto said = form_refusal_text(form, read, answer.outcome, refusal))
//     answer.message = *said;
//   // "Fill in C1, the stock concentration."
//   // "V1: the decimal mark is a point: write 1.5, not 1,5."
//
// Pure functions of their arguments; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "form/form_reading.h"
#include "form/input_form.h"
#include "runtime/refusal.h"

namespace qd::desktop {

// The refusal of a compute of `form` said in the form's words, or nullopt
// when the form has nothing truer to say than the engine's message. The
// boxes are found by the engine's `refusal` (its code and the inputs it
// names; null when it gave none), never by the words of its message:
// - a missing value (NEEDS_INPUT) names the blank boxes the refusal names,
//   with their meanings;
// - otherwise the first sent text row, in the form's order, whose sequence
//   is longer or shorter than the box takes, in letters, or holds a letter
//   a sequence may not hold (a number row was read before it was sent:
//   what its one reading refuses is never sent, form_unsent_text);
// - otherwise, for a check that names several boxes at once ("C1, C2 and
//   V2 must be a positive number": not_positive of C1, C2 and V2), the box
//   or boxes whose value, as `read` read it, fails it; for lists the engine
//   pairs entry by entry (unequal_lengths), the entries each holds.
std::optional<std::string> form_refusal_text(const InputForm& form, const FormReading& read,
                                             std::string_view outcome, const Refusal* refusal);

// The refusal of a form that the engine would read without a word but not
// as its user wrote it, judged on the form's one reading (form_read) of its
// first such sent row, in the form's order; nullopt when it may be sent.
std::optional<std::string> form_unsent_text(const FormReading& read);

}  // namespace qd::desktop
