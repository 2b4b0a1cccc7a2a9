// The shown unit of each quantity of one answer: typed, declared, read, or
// on its kind's ladder.
#include "figures/figures_shown_units.h"

#include <algorithm>
#include <cmath>

#include "figures/figures_numbers.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "pack/units_shown.h"
#include "pack/units_written.h"

namespace qd {
namespace {

bool has_unit(std::string_view unit) { return !unit.empty() && unit != "1"; }

// The item's finite numbers: its number, or its list's entries.
std::vector<double> item_numbers(const NamedValue& item) {
  if (const std::optional<double> x = item.value.finite_number()) return {*x};
  if (const JsonArray* list = item.value.as_array()) {
    if (std::optional<std::vector<double>> xs = figures_numbers_from_values(*list)) return std::move(*xs);
  }
  return {};
}

// The item's number, or list of numbers, each changed by `shown`; its unit
// then `unit`.
template <class Change>
void show_item(NamedValue& item, const std::string& unit, const Change& shown) {
  if (const std::optional<double> x = item.value.finite_number()) {
    item.value = JsonValue(shown(*x));
  } else if (const JsonArray* list = item.value.as_array()) {
    const std::optional<std::vector<double>> xs = figures_numbers_from_values(*list);
    if (!xs) return;
    JsonArray out;
    out.reserve(xs->size());
    for (double x : *xs) out.emplace_back(shown(x));
    item.value = JsonValue(std::move(out));
  } else {
    return;
  }
  item.unit = unit;
}

}  // namespace

std::optional<ShownUnit> figures_typed_unit(const TypedReading& reading) {
  if (!reading.value || reading.value->unit_text.empty()) return std::nullopt;
  return units_shown_written(reading.value->unit_text);
}

ShownUnits figures_typed_units(const Model& model, std::string_view key, std::span<const InputItem> request) {
  ShownUnits typed;
  const Procedure* procedure = model_find_procedure(model, key);
  if (procedure == nullptr) return typed;
  for (const InputItem& input : request) {
    const ProcInput* declared = procedure_find_input(*procedure, input.name);
    if (declared == nullptr || declared->kind_class != KindClass::Quantity) continue;
    const std::optional<std::string> text = figures_value_text(input.value);
    if (!text) continue;
    if (std::optional<ShownUnit> unit = figures_typed_unit(typed_value_read(*declared, *text, "")))
      typed.push_back({input.name, std::move(*unit)});
  }
  return typed;
}

const ShownUnit* figures_shown_unit(const ShownUnits& shown, std::string_view name) {
  for (const QuantityUnit& q : shown) {
    if (q.name == name) return &q.shown;
  }
  return nullptr;
}

ShownUnits figures_shown_units(std::span<const QuantityUnit> typed, std::span<const NamedValue> items) {
  ShownUnits shown(typed.begin(), typed.end());
  std::vector<ShownUnit> typed_units;
  typed_units.reserve(typed.size());
  for (const QuantityUnit& t : typed) typed_units.push_back(t.shown);
  for (const NamedValue& item : items) {
    // An input the answer repeats keeps the unit typed for it.
    if (figures_shown_unit(shown, item.name) != nullptr || !has_unit(item.unit)) continue;
    const std::vector<double> values = item_numbers(item);
    if (values.empty()) continue;
    // A number given in the unit of an input declares that input's unit.
    std::string_view declared = item.stated_unit;
    if (!item.unit_of_input.empty() && figures_shown_unit(shown, item.unit_of_input) != nullptr)
      declared = item.unit;
    if (std::optional<ShownUnit> unit = units_shown_output(item.unit, declared, values, typed_units))
      shown.push_back({item.name, std::move(*unit)});
  }
  return shown;
}

std::optional<FigureUnitChange> figures_shown_change(const ShownUnits& shown, std::string_view name,
                                                     std::string_view unit) {
  if (!has_unit(unit)) return std::nullopt;
  const ShownUnit* to = figures_shown_unit(shown, name);
  if (to == nullptr || to->text == unit) return std::nullopt;
  const UnitResult from = units_parse_unit(unit);
  if (!from.ok() || from->dim.is_none() || from->dim != to->unit.dim) return std::nullopt;
  // value in `unit` -> SI: v * from.scale + from.offset; SI -> shown: (s - to.offset) / to.scale.
  FigureUnitChange change{to->text, from->scale / to->unit.scale, (from->offset - to->unit.offset) / to->unit.scale};
  if (!std::isfinite(change.scale) || !std::isfinite(change.offset)) return std::nullopt;
  return change;
}

void figures_show_items(const ShownUnits& shown, std::vector<NamedValue>& items) {
  for (NamedValue& item : items) {
    const std::optional<FigureUnitChange> change = figures_shown_change(shown, item.name, item.unit);
    if (!change) continue;
    // The user's own answer keeps the engine's digits, without the noise of
    // the change: 5e-07 m^3 is 0.5 mL, not 0.49999999999999994 mL.
    const Unit from = *units_parse_unit(item.unit);
    const Unit to = figures_shown_unit(shown, item.name)->unit;
    show_item(item, change->unit, [&](double x) { return units_shown_value(x, from, to); });
  }
}

std::vector<ShownChange> figures_shown_changes(const ShownUnits& shown, std::span<const NamedValue> items) {
  std::vector<ShownChange> out;
  out.reserve(items.size());
  for (const NamedValue& item : items) out.push_back({item.name, item.unit, figures_shown_change(shown, item.name, item.unit)});
  return out;
}

void figures_show_sample_items(const PlannerContext& context, std::vector<NamedValue>& items) {
  for (NamedValue& item : items) {
    std::optional<FigureUnitChange> change;
    const auto known = std::find_if(context.shown_changes.begin(), context.shown_changes.end(),
                                    [&](const ShownChange& c) { return c.name == item.name; });
    if (known != context.shown_changes.end() && known->from == item.unit) {
      change = known->change;
    } else {
      change = figures_shown_change(context.shown, item.name, item.unit);
    }
    if (change) show_item(item, change->unit, *change);
  }
}

std::string figures_named_value(std::string_view name, double value, std::string_view unit) {
  const bool named_unit = has_unit(unit);
  std::string number = figures_sig4(value);
  if (named_unit) number += " " + std::string(unit);
  const std::optional<WrittenUnit> as_unit = units_read_written(name);
  if (named_unit && as_unit && as_unit->counted == Counted::none && !as_unit->unit.dim.is_none()) {
    const UnitResult u = units_parse_unit(unit);
    if (u.ok() && u->dim == as_unit->unit.dim) return number;
  }
  return std::string(name) + " = " + number;
}

std::vector<NamedValue> figures_shown_answer_items(const PlannerContext& context, const Model& model,
                                                   std::string_view key, const Answer& answer) {
  std::vector<NamedValue> items = figures_answer_items(model, key, answer);
  figures_show_sample_items(context, items);
  return items;
}

}  // namespace qd
