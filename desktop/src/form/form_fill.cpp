// form_fill.cpp: a form filled from a question's reading.
#include "form/form_fill.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "form/form_hints.h"
#include "form/form_numbers.h"
#include "form/form_reading.h"
#include "form/form_units.h"
#include "pack/reading_context.h"
#include "pack/units_written.h"
#include "text/ascii.h"
#include "text/decimal_mark.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd::desktop {
namespace {

struct Shown {
  std::string value;
  std::string unit;
};

// The boxes' text of a read value as the reader's request writes it, with a
// point: a per-cent box shows its sign, and a value read without a unit was
// read in SI units, which its unit box says.
Shown request_shown(const InputRow& row, const ReadValue& value) {
  Shown shown{value.value, {}};
  // The reader reads "0.9 %" as the fraction 0.009 (and "20 %" of an input
  // that takes the per cent itself as 20): a box that takes a per cent
  // shows it with its sign, as typed over it would be read.
  if (form_row_is_per_cent(row) && value.unit.empty() && num_read_double(trim_white_space(shown.value)))
    shown.value = form_per_cent_text(row, shown.value);
  if (form_row_has_unit(row)) shown.unit = value.unit.empty() ? row.si_unit() : value.unit;
  return shown;
}

// The question's own text of a value split for the boxes: "0,4 M" as "0,4"
// and "M" where the row has a unit box (the number's blanks between digit
// groups kept: "12 000 000 bp"); the whole text where it has none.
std::optional<Shown> own_shown(const InputRow& row, std::string_view text) {
  text = trim_white_space(text);
  if (text.empty()) return std::nullopt;
  if (!form_row_has_unit(row)) return Shown{std::string(text), {}};
  size_t end = 0;
  while (end < text.size()) {
    const char c = text[end];
    if (is_ascii_digit(static_cast<unsigned char>(c)) || c == '.' || c == ',' || c == '-' || c == '+') {
      ++end;
    } else if (c == ' ' && end + 1 < text.size() && is_ascii_digit(static_cast<unsigned char>(text[end + 1]))) {
      ++end;
    } else {
      break;
    }
  }
  const std::string_view number = trim_white_space(text.substr(0, end));
  const std::string_view unit = trim_white_space(text.substr(end));
  if (number.empty() || unit.empty()) return std::nullopt;
  return Shown{std::string(number), units_display_text(unit)};
}

bool same_number(double a, double b) {
  return a == b || std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

// Whether two readings are of the same value.
bool same_reading(const TypedReading& a, const TypedReading& b) {
  if (!a.ok() || !b.ok() || a.value->is_list != b.value->is_list) return false;
  if (!a.value->is_list) return same_number(a.value->value, b.value->value);
  if (a.value->list.size() != b.value->list.size()) return false;
  for (size_t k = 0; k < a.value->list.size(); ++k)
    if (!same_number(a.value->list[k], b.value->list[k])) return false;
  return true;
}

// Fills one row with a value the reader placed.
void fill_row(InputRow& row, const ReadValue& value, const ValueReading* how, const ReadingContext& asked) {
  const Shown request = request_shown(row, value);
  form_window_writes(row, request.value);
  if (form_row_has_unit(row)) row.unit = request.unit;
  const std::optional<TypedReading> placed =
      how != nullptr && form_sends_number(row) ? form_placed_reading(*row.input, how->request) : std::nullopt;
  if (!placed) return;
  // The person's own text first, then the value in their decimal mark, then
  // as the request writes it: the first the page reads as the placed value.
  const char mark = asked.writer_decimal != 0 ? asked.writer_decimal : asked.system.decimal;
  const Shown in_mark = mark == ',' ? Shown{text_with_decimal_mark(request.value, mark, form_row_marked_text(row)), request.unit} : request;
  std::vector<Shown> candidates;
  if (std::optional<Shown> own = own_shown(row, how->text)) candidates.push_back(std::move(*own));
  candidates.push_back(in_mark);
  if (mark == ',') candidates.push_back(request);
  // "36.431" in a box of base pairs reads as 36431: with a fourth decimal
  // it reads as the value placed.
  candidates.push_back(Shown{form_one_way_text(in_mark.value, mark == ',' ? ',' : '.'), in_mark.unit});
  // None reads so on its own: the value in the person's mark all the same,
  // which the row reads as the placed value until it is edited.
  Shown chosen = in_mark;
  std::string note;
  for (const Shown& c : candidates) {
    InputRow shown = row;
    form_window_writes(shown, c.value);
    if (form_row_has_unit(row)) shown.unit = c.unit;
    const TypedReading read = form_row_reading(shown, asked);
    if (same_reading(read, *placed)) {
      chosen = c;
      // How the question's words were read is said under the box.
      note = form_reading_note(shown, read, asked);
      break;
    }
  }
  form_window_writes(row, chosen.value);
  if (form_row_has_unit(row)) row.unit = chosen.unit;
  row.placed = PlacedValue{std::string(trim_white_space(row.value)), std::string(trim_white_space(row.unit)),
                           how->request, std::move(note)};
}

}  // namespace

void form_fill_from_question(InputForm& form, const QuestionReading& reading, std::string question) {
  form.unread = reading.unread;
  form.question = std::move(question);
  form.offers = reading.offers;
  const ReadingContext asked = reading_context_of(form.question, form.number_convention);
  for (InputRow& row : form.rows) {
    if (form.target && row.name() == *form.target) continue;
    if (const ReadValue* value = question_read_input(reading, row.name())) {
      fill_row(row, *value, question_value_reading(reading, row.name()), asked);
    } else {
      form_window_writes(row, {});  // a worked-example value would pass for one the user gave
    }
  }
}

}  // namespace qd::desktop
