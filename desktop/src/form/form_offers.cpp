/*
 * Pairs the values a question offered with form rows by name, and moves a value into its row when
 * the user accepts it. The offer's taken flag carries the state: while it is false the row has an
 * offer to show, and form_take_offer sets it, after which the row can have a note instead. A taken
 * offer stays in the list because the note compares the boxes with it.
 */
#include "form/form_offers.h"

#include <algorithm>

#include "text/unicode_text.h"

namespace qd::desktop {
namespace {

// The form's offer for the row, of the form's constness.
template <class Form>
auto* offer_of(Form& form, const InputRow& row) {
  // The first offer of that name wins. The result points into form.offers, so it must not be held
  // across changes to that list.
  const auto it = std::find_if(form.offers.begin(), form.offers.end(),
                               [&](const FormOffer& o) { return o.name == row.name(); });
  return it == form.offers.end() ? nullptr : &*it;
}

// "37 °C", "3 um (half the 6 um diameter)".
std::string offered_text(const FormOffer& offer) {
  std::string text = offer.value;
  if (!offer.unit.empty()) text += " " + offer.unit;
  if (!offer.reason.empty()) text += " (" + offer.reason + ")";
  return text;
}

}  // namespace

const FormOffer* form_row_offer(const InputForm& form, const InputRow& row) {
  const FormOffer* offer = offer_of(form, row);
  return offer != nullptr && !offer->taken ? offer : nullptr;
}

std::string form_offer_label(const FormOffer& offer) { return "Use " + offered_text(offer) + " from the question"; }

bool form_take_offer(InputForm& form, InputRow& row) {
  FormOffer* offer = offer_of(form, row);
  // A second call changes nothing, so later edits are not overwritten.
  if (offer == nullptr || offer->taken) return false;
  form_window_rewrites(row, offer->value);
  if (form_row_has_unit(row)) row.unit = offer->unit;
  offer->taken = true;
  return true;
}

// Worked out afresh from the boxes: typing 38 over 37 hides the note, and typing 37 again brings
// it back.
std::optional<std::string> form_row_taken_note(const InputForm& form, const InputRow& row) {
  const FormOffer* offer = offer_of(form, row);
  if (offer == nullptr || !offer->taken) return std::nullopt;
  // Typed over, the value is the user's own.
  if (trim_white_space(row.value) != offer->value || (form_row_has_unit(row) && trim_white_space(row.unit) != offer->unit))
    return std::nullopt;
  return offered_text(*offer) + " taken from the question";
}

}  // namespace qd::desktop
