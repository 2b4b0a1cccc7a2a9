// form_offers.h: the values a question offered to rows rather than placing
// them. The reader does not choose where the words beside a value say it
// may be something else ("the incubator at 37 °C", "a spot of 6 um
// diameter"); the form shows the value beside its row, the user takes it
// with one click, and the row then says that its value was taken from the
// question, for as long as it holds that value.
//
//   form.offers = {{"T", "37", "°C", "", "37 °C could be T"}};
//   form_offer_label(*form_row_offer(form, T))  -> "Use 37 °C from the question"
//   form_take_offer(form, T)                     -> T holds 37 °C
//   form_row_taken_note(form, T)                 -> "37 °C taken from the question"
//
// Pure; any thread.
#pragma once

#include <optional>
#include <string>

#include "form/input_form.h"

namespace qd::desktop {

// The offer the question made for the row and the user has not taken, or null.
const FormOffer* form_row_offer(const InputForm& form, const InputRow& row);

// The one-click button's text: "Use 37 °C from the question", "Use 3 um
// (half the 6 um diameter) from the question".
std::string form_offer_label(const FormOffer& offer);

// Puts the row's offer in its boxes and marks it taken; false when the row
// has no offer left to take.
bool form_take_offer(InputForm& form, InputRow& row);

// The mark under a row that holds a value taken from the question: gone
// once the user types another value.
std::optional<std::string> form_row_taken_note(const InputForm& form, const InputRow& row);

}  // namespace qd::desktop
