// The shown unit of each dimension of one answer: typed, stated, usual.
#include "figures/figures_shown_units.h"

#include <algorithm>
#include <cmath>

#include "figures/figures_numbers.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "pack/units_kept.h"
#include "pack/units_written.h"

namespace qd {
namespace {

// A unit the screen may write for a dimension: read, of a dimension, and
// counting nothing (a count of bases has no unit to change into).
std::optional<ShownUnit> screen_unit(std::string_view written) {
  const std::optional<WrittenUnit> w = units_read_written(written);
  if (!w || w->counted != Counted::none || w->unit.dim.is_none() || !(w->unit.scale > 0.0)) return std::nullopt;
  std::string text = units_display_text(w->text);
  const UnitResult read = units_parse_unit(text);
  if (!read.ok()) return std::nullopt;
  return ShownUnit{*read, std::move(text)};
}

const ShownUnit* shown_for(const ShownUnits& shown, const Dimension& dim) {
  for (const ShownUnit& s : shown) {
    if (s.unit.dim == dim) return &s;
  }
  return nullptr;
}

void add_if_new(ShownUnits& shown, std::optional<ShownUnit> unit) {
  if (unit && shown_for(shown, unit->unit.dim) == nullptr) shown.push_back(std::move(*unit));
}

}  // namespace

ShownUnits figures_shown_units(std::span<const InputItem> request, std::span<const NamedValue> items) {
  ShownUnits shown;
  // What the user typed: the first input of each dimension decides.
  for (const InputItem& input : request) {
    std::optional<std::string> text = figures_value_text(input.value);
    // "26 (umol/L)", as the question reader writes it, is typed in umol/L.
    if (text) {
      if (std::optional<std::string> plain = figures_unit_unwrapped(*text)) text = std::move(plain);
    }
    const auto read = text ? figures_parse_number_prefix(*text) : std::nullopt;
    if (read && !read->second.empty()) add_if_new(shown, screen_unit(read->second));
  }
  // What a plain number of the answer says its unit is ("in ug/mL"): its
  // twin of a dimension shows in that unit beside it.
  for (const NamedValue& item : items) {
    if (!item.stated_unit.empty()) add_if_new(shown, screen_unit(item.stated_unit));
  }
  // The lab unit of each kind the answer gives.
  for (const NamedValue& item : items) {
    if (const KindUnits* kind = units_kind_units(item.unit)) add_if_new(shown, screen_unit(kind->usual));
  }
  return shown;
}

std::optional<FigureUnitChange> figures_shown_change(const ShownUnits& shown, std::string_view unit) {
  if (unit.empty() || unit == "1") return std::nullopt;
  const UnitResult from = units_parse_unit(unit);
  if (!from.ok() || from->dim.is_none()) return std::nullopt;
  const ShownUnit* to = shown_for(shown, from->dim);
  if (to == nullptr || to->text == unit) return std::nullopt;
  // value in `unit` -> SI: v * from.scale + from.offset; SI -> shown: (s - to.offset) / to.scale.
  FigureUnitChange change{to->text, from->scale / to->unit.scale, (from->offset - to->unit.offset) / to->unit.scale};
  if (!std::isfinite(change.scale) || !std::isfinite(change.offset)) return std::nullopt;
  return change;
}

namespace {

// The item's number, or list of numbers, changed; its unit the shown one.
void show_item(NamedValue& item, const FigureUnitChange& change, bool keep_digits) {
  // A shown value keeps the digits an output keeps, without the noise of
  // their rounding in SI: 5e-07 m^3 reads 0.5 mL, 0.000133333333333 1/s
  // 0.48 1/h.
  auto shown = [&](double x) { return keep_digits ? units_change_kept(x, change.scale, change.offset) : change(x); };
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
  item.unit = change.unit;
}

}  // namespace

void figures_show_items(const ShownUnits& shown, std::vector<NamedValue>& items) {
  for (NamedValue& item : items) {
    if (const std::optional<FigureUnitChange> change = figures_shown_change(shown, item.unit))
      show_item(item, *change, true);
  }
}

std::vector<std::pair<std::string, std::optional<FigureUnitChange>>> figures_shown_changes(
    const ShownUnits& shown, std::span<const NamedValue> items) {
  std::vector<std::pair<std::string, std::optional<FigureUnitChange>>> out;
  for (const NamedValue& item : items) {
    const bool known = std::any_of(out.begin(), out.end(), [&](const auto& c) { return c.first == item.unit; });
    if (!known) out.emplace_back(item.unit, figures_shown_change(shown, item.unit));
  }
  return out;
}

void figures_show_sample_items(const PlannerContext& context, std::vector<NamedValue>& items) {
  for (NamedValue& item : items) {
    std::optional<FigureUnitChange> change;
    const auto known = std::find_if(context.shown_changes.begin(), context.shown_changes.end(),
                                    [&](const auto& c) { return c.first == item.unit; });
    if (known != context.shown_changes.end()) {
      change = known->second;
    } else {
      change = figures_shown_change(context.shown, item.unit);
    }
    if (change) show_item(item, *change, false);
  }
}

bool figures_same_dimension(std::string_view a, std::string_view b) {
  const UnitResult x = units_parse_unit(a);
  const UnitResult y = units_parse_unit(b);
  return x.ok() && y.ok() && x->dim == y->dim;
}

std::string figures_named_value(std::string_view name, double value, std::string_view unit) {
  const bool has_unit = !unit.empty() && unit != "1";
  std::string number = figures_sig4(value);
  if (has_unit) number += " " + std::string(unit);
  const std::optional<WrittenUnit> as_unit = units_read_written(name);
  if (has_unit && as_unit && as_unit->counted == Counted::none && !as_unit->unit.dim.is_none()) {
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
