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
// A compute reads its form once (form_read): each sent row's reading is then
// handed to the unsent check, the request, the answer lines and the
// refusal text, and none of them reads the row's text again.
//
//   FormReading read = form_read(form);
//   read.rows[0].reading->value->value  // C1 in mol/m^3
//
// Pure; any thread.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "form/input_form.h"
#include "pack/typed_value.h"

namespace qd::desktop {

// One row a compute sends, read once: its value and the unit sent with it,
// both trimmed (the unit empty for a plain number), and for a number,
// integer or list row the one reading of them.
struct SentRowReading {
  const InputRow* row = nullptr;
  std::string_view value;
  std::string_view unit;
  std::optional<TypedReading> reading;
};

// A form as a compute reads it: every row it sends (not the target's, not
// a blank one), in the form's order. It points into the form, which must
// outlive it.
struct FormReading {
  std::vector<SentRowReading> rows;
};

// Told of each row as it is read; a test counts the readings with it.
using FormReadingObserver = std::function<void(const InputRow&)>;

// Reads the form once for a compute.
FormReading form_read(const InputForm& form, const FormReadingObserver* observer = nullptr);

// The reading of the row of this name; null when the row is not sent or is
// no number row.
const TypedReading* form_reading_of(const FormReading& read, const InputRow& row);

// What the page says of how its writer writes numbers, built once for a
// reading of the form: the question the form was filled from and every box
// the person typed (a value other than the worked example's), with the
// system's number convention. "13.000" in one box reads as 13 where another
// box holds "8.4", as 13000 where one holds "8,4".
ReadingContext form_reading_context(const InputForm& form);

// The reading of the row's value box with its unit box (a row without a
// unit box sends none), within the page's reading context; with none, the
// text and the grammar of numbers alone. A row that holds a question's
// placed value unedited reads as that value (form_placed_reading). A row
// whose boxes still hold the texts of its kept reading (InputRow::kept) and
// that reads otherwise now (the page's marks changed since: "74.551" kept
// as 74.551, now 74551 beside a "2,5" typed on a comma computer) is refused
// as reading two ways, both offered, with what it was read as.
TypedReading form_row_reading(const InputRow& row, const ReadingContext& context = kNoReadingEvidence);

// Keeps what the row read as (`reading`, its form_row_reading within the
// page's `context`) when its texts are new since it was last read; a row
// that still holds the texts it was read from keeps its reading. The page
// calls it for each number box it shows, once a frame.
void form_keep_reading(InputRow& row, const TypedReading& reading, const ReadingContext& context);

// The reading of a value as a question's reader placed it (its request's
// compact JSON, PlacedValue::request) in a row for `input`: a number or a
// list of numbers as the engine takes it, a text with its unit ("0.4
// mol/L") read one way; nullopt where it is neither or does not read.
std::optional<TypedReading> form_placed_reading(const ProcInput& input, std::string_view request);

// Whether a row's boxes still hold what was filled from the question
// (PlacedValue), so that the row reads as the placed value.
bool form_row_holds_placed(const InputRow& row);

// Whether a refusal is of a text that reads two ways, each possible for the
// input ("2,500": 2.5 or 2500; "1:4" for a dilution counted in parts): the
// form then offers each reading and suggests none.
bool form_two_readings(const TypedReading& reading);

// Whether a compute sends the row as a number or a list of numbers: a
// number, integer or vector row with something typed in it.
bool form_sends_number(const InputRow& row);

}  // namespace qd::desktop
