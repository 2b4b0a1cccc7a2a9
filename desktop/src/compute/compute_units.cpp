// An answer's result lines in the answer's shown units.
#include "compute/compute_units.h"

#include <optional>
#include <string>

#include "figures/figures_shown_units.h"
#include "json/json.h"
#include "solve/explain.h"

namespace qd::desktop {
namespace {

// The line's value as the answer held it: a number or a list of numbers.
std::optional<JsonValue> line_value(const AnswerLine& line) {
  if (line.full_value.empty()) return std::nullopt;
  JsonParseResult parsed = json_parse(line.full_value);
  if (!parsed.ok() || !(parsed->is_number() || parsed->is_array())) return std::nullopt;
  return std::move(*parsed);
}

}  // namespace

void compute_show_lines(const Model& model, std::string_view key, const FormReading& read,
                        std::vector<AnswerLine>& lines, std::vector<std::string>& in_si) {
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
    if (procedure != nullptr) {
      for (const ProcOutput& out : procedure->outputs) {
        if (out.symbol == line.symbol) item.stated_unit = out.stated_unit;
      }
    }
    items.push_back(std::move(item));
    at.push_back(i);
  }
  const ShownUnits shown = figures_shown_units(typed, items);
  std::vector<NamedValue> written = items;
  figures_show_items(shown, written);
  for (size_t k = 0; k < items.size(); ++k) {
    if (written[k].unit == items[k].unit) continue;
    AnswerLine& line = lines[at[k]];
    in_si[at[k]] = line.shown_value + " " + line.unit;
    line.shown_value = explain_format_value(written[k].value).value_or(json_write(written[k].value));
    line.full_value = json_write(written[k].value);
    line.unit = written[k].unit;
  }
}

}  // namespace qd::desktop
