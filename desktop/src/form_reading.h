// form_reading.h: what the form reads from a row's boxes, through the one
// reading of a typed value that the question reader shares
// (pack/typed_value.h): the value in the input's own unit, or the refusal
// with its code and sentence.
//
//   InputRow rate = ...;  rate.value = "2400 nt/min";  // in nucleotides per second
//   form_row_reading(rate).value->value    // 40
//   InputRow c1 = ...;  c1.value = "10";  c1.unit = "mM";
//   form_row_reading(c1).value->unit_text  // "mmol/L"
//
// Pure; any thread.
#pragma once

#include "form.h"
#include "pack/typed_value.h"

namespace qd::desktop {

// The reading of the row's value box with its unit box (a row without a
// unit box sends none). A row built without its input (by hand) reads as
// not a number.
TypedReading form_row_reading(const InputRow& row);

// Whether a refusal is of a text that reads two ways, each possible for the
// input ("2,500": 2.5 or 2500; "1:4" for a dilution counted in parts): the
// form then offers each reading and suggests none.
bool form_two_readings(const TypedReading& reading);

// Whether a compute sends the row as a number or a list of numbers: a
// number, integer or vector row with something typed in it.
bool form_sends_number(const InputRow& row);

}  // namespace qd::desktop
