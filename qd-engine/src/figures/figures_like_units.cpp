// Like quantities in one unit: unit texts read by the unit reader, and the
// units the user typed for like inputs.

#include "figures/figures_like_units.h"

#include <cmath>

#include "figures/figures_context.h"
#include "figures/figures_text.h"
#include "pack/units.h"
#include "pack/units_written.h"

namespace qd {

std::optional<FigureUnitChange> figures_unit_change(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty() || from == to) return std::nullopt;
  const UnitResult a = units_parse_unit(from);
  const UnitResult b = units_parse_unit(to);
  if (!a.ok() || !b.ok() || a->dim != b->dim || a->dim.is_none()) return std::nullopt;
  if (!(b->scale > 0.0) || !std::isfinite(a->scale / b->scale)) return std::nullopt;
  // value in `from` -> SI: v * a.scale + a.offset; SI -> `to`: (s - b.offset) / b.scale.
  FigureUnitChange change{std::string(to), a->scale / b->scale, (a->offset - b->offset) / b->scale};
  if (change.scale == 1.0 && change.offset == 0.0) return std::nullopt;
  return change;
}

FigureLikeUnits figures_like_units(std::string_view x_unit, std::string_view y_unit, bool y_stated) {
  FigureLikeUnits out;
  if (y_stated) {
    out.x = figures_unit_change(x_unit, y_unit);
  } else {
    out.y = figures_unit_change(y_unit, x_unit);
  }
  return out;
}

std::optional<FigureUnitChange> figures_typed_unit_change(std::span<const InputItem> request,
                                                          std::string_view unit) {
  for (const InputItem& input : request) {
    const std::optional<std::string> text = figures_value_text(input.value);
    const auto read = text ? figures_parse_number_prefix(*text) : std::nullopt;
    if (!read || read->second.empty()) continue;
    if (std::optional<FigureUnitChange> change = figures_unit_change(unit, read->second)) return change;
  }
  return std::nullopt;
}

std::string figures_note_in_unit(const PlannerContext& context, std::string_view unit,
                                 const std::optional<FigureUnitChange>& change) {
  if (!change) return context.note;
  std::vector<NamedValue> items = context.items;
  for (NamedValue& item : items) {
    if (item.unit != unit) continue;
    const std::optional<double> x = item.value.finite_number();
    if (!x) continue;
    item.value = JsonValue((*change)(*x));
    item.unit = change->unit;
  }
  return figures_answer_note(items, context.primary, context.tracked);
}

}  // namespace qd
