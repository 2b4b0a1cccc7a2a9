// form_reading.cpp: a row's boxes read through the engine's one reading of
// a typed value.
#include "form_reading.h"

#include <string_view>

#include "text/unicode_text.h"

namespace qd::desktop {

TypedReading form_row_reading(const InputRow& row) {
  if (row.input == nullptr) {
    TypedReading r;
    r.refusal = TypedRefusal::not_a_number;
    r.message = row.name + " is not an input of this capability.";
    return r;
  }
  // Without a unit box the reading gets an empty unit, even if row.unit holds text. This must stay
  // below the null check, since the call dereferences row.input.
  const std::string_view unit = form_row_has_unit(row) ? trim_white_space(row.unit) : std::string_view();
  return typed_value_read(*row.input, row.value, unit, row.input->facts.example);
}

bool form_two_readings(const TypedReading& reading) {
  if (reading.ok()) return false;
  // Listed choices settle it whatever the refusal code; the codes below count as two readings even
  // when no choices are listed.
  if (!reading.choices.empty()) return true;
  switch (reading.refusal) {
    case TypedRefusal::thousands_point:
    case TypedRefusal::thousands_comma:
    case TypedRefusal::list_two_readings:
    case TypedRefusal::parts_ratio:
      return true;
    default:
      return false;
  }
}

// Looks at the row's type and at whether the box is blank, not at whether the text reads: "abc" in
// a number row gives true.
bool form_sends_number(const InputRow& row) {
  if (trim_white_space(row.value).empty()) return false;
  return row.type == "number" || row.type == "integer" || row.type == "vector";
}

}  // namespace qd::desktop
