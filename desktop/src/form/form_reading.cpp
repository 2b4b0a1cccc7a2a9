// form_reading.cpp: a row's boxes read through the engine's one reading of
// a typed value.
#include "form/form_reading.h"

#include <string_view>
#include <vector>

#include "form/form_hints.h"
#include "form/form_numbers.h"
#include "json/json.h"
#include "text/num_text.h"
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
  ReadingContext context = reading_context_of_page(form.question, boxes, form.number_convention);
  context.own_copy = form.own_copy;
  return context;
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

namespace {

// The unit a row sends with its value: none for a plain number.
std::string_view sent_unit(const InputRow& row) {
  return form_row_has_unit(row) ? trim_white_space(row.unit) : std::string_view();
}

// Whether the row's boxes hold the texts its kept reading was read from.
bool holds_kept(const InputRow& row) {
  return row.kept && row.kept->value == row.value && row.kept->unit == sent_unit(row);
}

bool same_as_kept(const TypedReading& reading, const KeptReading& kept) {
  if (!reading.ok() || reading.value->is_list != kept.is_list) return false;
  return kept.is_list ? reading.value->list == kept.list : reading.value->value == kept.number;
}

// The value as a sentence says it: a number without the zero that kept it
// from reading two ways ("74.551", not "74.5510"), and its unit.
std::string value_with_unit(const TypedValue& value) {
  const std::optional<double> x = value.is_list ? std::nullopt : num_read_double(value.number_text);
  const std::string number = x ? form_number_text(*x) : value.number_text;
  return value.unit_text.empty() ? number : number + " " + value.unit_text;
}

// A row whose text read as its kept value and reads otherwise now that the
// page says otherwise of decimals (a box typed since, another copy): it is
// refused as a text that reads two ways, each reading offered as a text
// that reads one way, so that nothing is computed until the person picks.
TypedReading reread_refusal(const InputRow& row, const TypedReading& now, const ReadingContext& context) {
  const KeptReading& kept = *row.kept;
  const std::optional<std::pair<char, std::string_view>> doubt = form_mark_in_doubt(row.value);
  const char mark = doubt ? doubt->first : '.';
  TypedReading r;
  r.refusal = kept.is_list       ? TypedRefusal::list_two_readings
              : mark == ','      ? TypedRefusal::thousands_comma
                                 : TypedRefusal::thousands_point;
  // The person's text is quoted, so that it is shown as they typed it.
  r.message = row.name() + ": \u201c" + form_echo(trim_white_space(row.value)) + "\u201d was read as " +
              kept.number_text +
              (now.ok() ? ", but the numbers on the page now read it as " + value_with_unit(*now.value)
                        : ", but the numbers on the page no longer say how it reads") +
              ": choose the one you mean.";
  if (!doubt) return r;
  for (const std::string& text : {form_one_way_text(row.value, mark), form_thousands_text(row.value, mark)}) {
    const TypedReading back = typed_value_read(*row.input, text, sent_unit(row), context);
    if (!back.ok()) continue;
    r.choices.emplace_back(text, back.value->value, back.value->is_list ? back.value->list : std::vector<double>{});
  }
  return r;
}

}  // namespace

TypedReading form_row_reading(const InputRow& row, const ReadingContext& context) {
  if (form_row_holds_placed(row)) {
    if (std::optional<TypedReading> placed = form_placed_reading(*row.input, row.placed->request)) return *placed;
  }
  if (!holds_kept(row)) return typed_value_read(*row.input, row.value, sent_unit(row), context);
  // A box that read as the program's own copy still does after the window
  // copies something else.
  ReadingContext kept_context = context;
  if (row.kept->copy.decimal != 0) kept_context.own_copy = row.kept->copy;
  TypedReading reading = typed_value_read(*row.input, row.value, sent_unit(row), kept_context);
  if (!same_as_kept(reading, *row.kept)) return reread_refusal(row, reading, context);
  return reading;
}

void form_keep_reading(InputRow& row, const TypedReading& reading, const ReadingContext& context) {
  if (holds_kept(row)) return;
  if (!reading.ok() || form_row_holds_placed(row)) {
    row.kept.reset();
    return;
  }
  const TypedValue& value = *reading.value;
  row.kept = KeptReading{row.value, std::string(sent_unit(row)), value.is_list, value.value, value.list,
                         value_with_unit(value), {}};
  if (value.decided_by == TypedDecidedBy::own_copy) row.kept->copy = context.own_copy;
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
