// form_hints.cpp: the form's words about a number box are the one reading's,
// and the value it means put in the box.
#include "form/form_hints.h"

#include <algorithm>
#include <utility>

#include "form/form_numbers.h"
#include "form/form_reading.h"
#include "pack/reading_context.h"
#include "pack/sample_values.h"
#include "text/ascii.h"
#include "text/decimal_mark.h"
#include "text/unicode_text.h"

namespace qd::desktop {

std::optional<std::string> form_meant_label(const TypedReading& reading) {
  if (reading.ok() || !reading.meant || reading.meant_text.empty()) return std::nullopt;
  if (reading.meant_unit.empty()) return reading.meant_text;
  return reading.meant_text + " " + reading.meant_unit;
}

bool form_take_meant(InputRow& row, const TypedReading& reading) {
  if (!form_meant_label(reading)) return false;
  form_window_rewrites(row, reading.meant_text);
  if (!reading.meant_unit.empty() && form_row_has_unit(row)) row.unit = reading.meant_unit;
  return true;
}

namespace {

// The first point or comma of the text that stands before exactly three
// digits, after a digit ("2,390" in "1.18; 2,390"): a mark that reads two
// ways; nullopt where there is none.
std::optional<std::pair<char, std::string_view>> mark_in_doubt(std::string_view text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if ((text[i] != '.' && text[i] != ',') || !is_ascii_digit(static_cast<unsigned char>(text[i - 1]))) continue;
    size_t end = i + 1;
    while (end < text.size() && is_ascii_digit(static_cast<unsigned char>(text[end]))) ++end;
    if (end - i - 1 == 3) return std::pair{text[i], text.substr(i + 1, 3)};
  }
  return std::nullopt;
}

}  // namespace

std::string form_reading_note(const InputRow& row, const TypedReading& reading, const ReadingContext& context) {
  if (!reading.ok()) return {};
  // Filled from a question: how the question's words were read.
  if (form_row_holds_placed(row)) return row.placed->note;
  const TypedValue& value = *reading.value;
  if (std::string note = typed_value_note(value); !note.empty() || !value.is_list) return note;
  if (value.decided_by != TypedDecidedBy::writer && value.decided_by != TypedDecidedBy::convention) return {};
  const std::optional<std::pair<char, std::string_view>> mark = mark_in_doubt(row.value);
  if (!mark) return {};
  const MarkDecision decided =
      reading_context_decide(reading_context_within(context, row.value), mark->first, mark->second);
  if (decided.why.empty()) return {};
  // The entries as read, in the decimal mark the decision took.
  const char other = mark->first == '.' ? ',' : '.';
  const char decimal = decided.reading == MarkReading::decimal ? mark->first : other;
  return "read as " + text_with_decimal_mark(value.number_text, decimal) + ": " + decided.why;
}

std::optional<std::string> form_row_sample_note(const InputRow& row, const TypedReading* reading) {
  if (row.input == nullptr) return std::nullopt;
  if (row.input->type == InputType::Text) return sample_text_note(*row.input, row.value);
  if (reading == nullptr || !reading->ok()) return std::nullopt;
  const TypedValue& value = *reading->value;
  if (value.is_list) return sample_input_note(*row.input, value.list);
  return sample_input_note(*row.input, value.value);
}

bool form_take_choice(InputForm& form, InputRow& row, const TypedChoice& choice) {
  form_window_rewrites(row, choice.text);
  const TypedReading after = form_row_reading(row, form_reading_context(form));
  if (!after.ok()) return false;
  if (!after.value->is_list) return after.value->value == choice.value;
  return choice.list.empty() || after.value->list == choice.list;
}

std::optional<std::string> form_row_refusal(const TypedReading& reading) {
  if (reading.ok() || reading.refusal == TypedRefusal::empty || reading.message.empty()) return std::nullopt;
  return reading.message;
}

std::string form_echo(std::string_view text) { return text_excerpt(text, 40); }

}  // namespace qd::desktop
