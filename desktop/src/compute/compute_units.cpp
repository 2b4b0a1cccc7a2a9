// An answer's result lines in the answer's shown units.
#include "compute/compute_units.h"

#include <algorithm>
#include <optional>
#include <string>

#include "figures/figures_format.h"
#include "figures/figures_shown_units.h"
#include "json/json.h"
#include "solve/explain.h"
#include "text/decimal_mark.h"
#include "text/num_text.h"

namespace qd::desktop {
namespace {

// Digits enough for any double to read back as itself.
constexpr size_t kRoundTripDigits = 17;
// The significant digits an answer line writes a value with (its notation
// follows them: plain from 1e-4 to below 1e6).
constexpr size_t kLineDigits = 6;

// The line's value as the answer held it: a number or a list of numbers.
std::optional<JsonValue> line_value(const AnswerLine& line) {
  if (line.full_value.empty()) return std::nullopt;
  JsonParseResult parsed = json_parse(line.full_value);
  if (!parsed.ok() || !(parsed->is_number() || parsed->is_array())) return std::nullopt;
  return std::move(*parsed);
}

// Whether the line's value is a number or a list of numbers (not a text,
// a truth value or a list of texts).
bool holds_numbers(const AnswerLine& line) {
  const std::optional<JsonValue> value = line_value(line);
  if (!value) return false;
  if (value->is_number()) return true;
  return std::all_of(value->as_array()->begin(), value->as_array()->end(),
                     [](const JsonValue& entry) { return entry.is_number(); });
}

const ProcOutput* output_named(const Procedure* procedure, std::string_view name) {
  if (procedure == nullptr) return nullptr;
  for (const ProcOutput& out : procedure->outputs) {
    if (out.symbol == name) return &out;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> compute_full_digits(const JsonValue& value) {
  if (const std::string* text = value.as_number_text()) {
    // A whole number keeps every digit, as the line does.
    if (text->find_first_of(".eE") == std::string::npos) return *text == "-0" ? std::string("0") : *text;
    const std::optional<double> x = value.finite_number();
    if (!x) return std::nullopt;
    // Where the line writes the value plainly, so does its every digit: the
    // engine's 250.0 is "250", not "2.5e+02".
    if (num_format_sig_digits(*x, kLineDigits).find_first_of("eE") == std::string::npos) return figures_number_text(*x);
    // The fewest digits that read back as the same number.
    for (size_t digits = 1; digits < kRoundTripDigits; ++digits) {
      std::string text = num_format_sig_digits(*x, digits);
      if (num_read_double(text) == *x) return text;
    }
    return num_format_sig_digits(*x, kRoundTripDigits);
  }
  if (const JsonArray* list = value.as_array()) {
    std::string out = "[";
    for (size_t i = 0; i < list->size(); ++i) {
      const std::optional<std::string> entry = compute_full_digits((*list)[i]);
      if (!entry) return std::nullopt;
      if (i > 0) out += ", ";
      out += *entry;
    }
    return out + "]";
  }
  return std::nullopt;
}

AnswerLine compute_line_with_mark(const AnswerLine& line, char mark) {
  AnswerLine written = line;
  if (mark != ',' || !holds_numbers(line)) return written;
  written.shown_value = text_with_decimal_mark(line.shown_value, mark);
  written.full_value = text_with_decimal_mark(line.full_value, mark);
  return written;
}

void compute_show_lines(const Model& model, std::string_view key, const FormReading& read,
                        std::span<const SiValue> inputs_si, std::vector<AnswerLine>& lines,
                        std::vector<std::string>& in_si) {
  in_si.assign(lines.size(), std::string());
  // The unit each sent row was typed in, from its reading.
  ShownUnits typed;
  for (const SentRowReading& sent : read.rows) {
    if (!sent.reading) continue;
    if (std::optional<ShownUnit> unit = figures_typed_unit(*sent.reading)) typed.push_back({sent.row->name(), *unit});
  }
  const Procedure* procedure = model_find_procedure(model, key);
  std::vector<NamedValue> items;
  std::vector<size_t> at;  // the line of each item
  for (size_t i = 0; i < lines.size(); ++i) {
    const AnswerLine& line = lines[i];
    std::optional<JsonValue> value = line_value(line);
    if (!value) continue;
    NamedValue item{line.symbol, line.unit, line.meaning, std::move(*value)};
    if (const ProcOutput* out = output_named(procedure, line.symbol)) {
      item.stated_unit = out->stated_unit;
      item.pair = out->pair;
      item.beside = out->beside;
      item.repeats = out->repeats;
    }
    items.push_back(std::move(item));
    at.push_back(i);
  }
  const ShownUnits shown = figures_shown_units(procedure, typed, items, inputs_si);
  std::vector<NamedValue> written = items;
  figures_show_items(shown, written);
  for (size_t k = 0; k < items.size(); ++k) {
    if (written[k].unit == items[k].unit && written[k].value == items[k].value) continue;
    AnswerLine& line = lines[at[k]];
    // The value as the engine gave it, where that was in a unit of its own.
    if (!line.unit.empty()) in_si[at[k]] = line.shown_value + " " + line.unit;
    line.shown_value = explain_format_value(written[k].value).value_or(json_write(written[k].value));
    line.full_value = compute_full_digits(written[k].value).value_or(json_write(written[k].value));
    line.unit = written[k].unit;
  }
  // A plain number stated in a unit of no dimension, or of a count, is
  // written with it ("gc_percent = 52 %", "RCF = 5000 x g").
  for (AnswerLine& line : lines) {
    const ProcOutput* out = output_named(procedure, line.symbol);
    if (line.unit.empty() && out != nullptr && !out->stated_unit.empty() && line_value(line)) line.unit = out->stated_unit;
  }
  // A twin shows as the line of the output it repeats, its name beside it.
  for (size_t i = lines.size(); i-- > 0;) {
    const ProcOutput* out = output_named(procedure, lines[i].symbol);
    if (out == nullptr || out->repeats.empty()) continue;
    const auto base = std::find_if(lines.begin(), lines.end(), [&](const AnswerLine& l) { return l.symbol == out->repeats; });
    if (base == lines.end() || !line_value(*base)) continue;
    base->twins.insert(base->twins.begin(), lines[i].symbol);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    in_si.erase(in_si.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace qd::desktop
