// form_reading.cpp: a row's boxes read through the engine's one reading of
// a typed value.
#include "form/form_reading.h"

#include <string_view>
#include <vector>

#include "form/form_numbers.h"
#include "json/json.h"
#include "text/unicode_text.h"

namespace qd::desktop {

ReadingContext form_reading_context(const InputForm& form) {
  std::vector<std::string_view> boxes;
  boxes.reserve(form.rows.size());
  // A box's text is the person's only where it is not what the window wrote
  // there (a button's rewrite of one box must not decide another's); what
  // they had typed under a button's rewrite stays theirs.
  for (const InputRow& row : form.rows) {
    if (row.value != row.window_value) {
      boxes.push_back(row.value);
    } else if (!row.typed_before.empty()) {
      boxes.push_back(row.typed_before);
    }
  }
  return reading_context_of_page(form.question, boxes, form.number_convention);
}

namespace {

TypedReading number_reading(const ProcInput& input, const std::string& text, double x) {
  TypedReading r;
  TypedValue& v = r.value.emplace();
  v.value = x;
  v.integer = input.type == InputType::Integer;
  v.number_text = text;
  return r;
}

}  // namespace

std::optional<TypedReading> form_placed_reading(const ProcInput& input, std::string_view request) {
  JsonParseResult parsed = json_parse(request);
  if (!parsed.ok()) return std::nullopt;
  const JsonValue& value = *parsed;
  if (const std::string* number = value.as_number_text()) {
    const std::optional<double> x = value.finite_number();
    if (!x) return std::nullopt;
    return number_reading(input, *number, *x);
  }
  if (const JsonArray* items = value.as_array()) {
    TypedReading r;
    TypedValue& v = r.value.emplace();
    v.is_list = true;
    for (const JsonValue& item : *items) {
      const std::optional<double> x = item.finite_number();
      if (!x || !item.as_number_text()) return std::nullopt;
      if (!v.list.empty()) v.number_text += ", ";
      v.number_text += *item.as_number_text();
      v.list.push_back(*x);
    }
    if (!v.list.empty()) v.value = v.list.front();
    return r;
  }
  const std::string* text = value.as_string();
  if (text == nullptr) return std::nullopt;
  TypedReading r = typed_value_read(input, form_one_way_text(*text, '.'), "", kNoReadingEvidence);
  if (!r.ok()) return std::nullopt;
  return r;
}

bool form_row_holds_placed(const InputRow& row) {
  if (!row.placed) return false;
  if (trim_white_space(row.value) != row.placed->shown_value) return false;
  return !form_row_has_unit(row) || trim_white_space(row.unit) == row.placed->shown_unit;
}

TypedReading form_row_reading(const InputRow& row, const ReadingContext& context) {
  if (form_row_holds_placed(row)) {
    if (std::optional<TypedReading> placed = form_placed_reading(*row.input, row.placed->request)) return *placed;
  }
  const std::string_view unit = form_row_has_unit(row) ? trim_white_space(row.unit) : std::string_view();
  return typed_value_read(*row.input, row.value, unit, context);
}

bool form_two_readings(const TypedReading& reading) {
  if (reading.ok()) return false;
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

FormReading form_read(const InputForm& form, const FormReadingObserver* observer) {
  FormReading read;
  read.rows.reserve(form.rows.size());
  const ReadingContext context = form_reading_context(form);
  for (const InputRow& row : form.rows) {
    if (form.target && row.name() == *form.target) continue;
    const std::string_view value = trim_white_space(row.value);
    if (value.empty()) continue;
    SentRowReading sent;
    sent.row = &row;
    sent.value = value;
    // A plain number takes no unit, whatever the unit box still holds.
    if (form_row_has_unit(row)) sent.unit = trim_white_space(row.unit);
    if (form_sends_number(row)) {
      if (observer != nullptr && *observer) (*observer)(row);
      sent.reading = form_row_reading(row, context);
    }
    read.rows.push_back(std::move(sent));
  }
  return read;
}

const TypedReading* form_reading_of(const FormReading& read, const InputRow& row) {
  for (const SentRowReading& sent : read.rows) {
    if (sent.row == &row) return sent.reading ? &*sent.reading : nullptr;
  }
  return nullptr;
}

bool form_sends_number(const InputRow& row) {
  if (trim_white_space(row.value).empty()) return false;
  return row.type() == "number" || row.type() == "integer" || row.type() == "vector";
}

}  // namespace qd::desktop
