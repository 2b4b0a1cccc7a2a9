// form_hints.cpp: the form's words about a number box are the one reading's,
// and the value it means put in the box.
#include "form/form_hints.h"

#include "text/unicode_text.h"

namespace qd::desktop {

std::optional<std::string> form_meant_label(const TypedReading& reading) {
  if (reading.ok() || !reading.meant || reading.meant_text.empty()) return std::nullopt;
  if (reading.meant_unit.empty()) return reading.meant_text;
  return reading.meant_text + " " + reading.meant_unit;
}

bool form_take_meant(InputRow& row, const TypedReading& reading) {
  if (!form_meant_label(reading)) return false;
  form_window_writes(row, reading.meant_text);
  if (!reading.meant_unit.empty() && form_row_has_unit(row)) row.unit = reading.meant_unit;
  return true;
}

std::optional<std::string> form_row_refusal(const TypedReading& reading) {
  if (reading.ok() || reading.refusal == TypedRefusal::empty || reading.message.empty()) return std::nullopt;
  return reading.message;
}

std::string form_echo(std::string_view text) { return text_excerpt(text, 40); }

}  // namespace qd::desktop
