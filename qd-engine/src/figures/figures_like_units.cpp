// Like quantities in one unit: unit texts read by the unit reader, and the
// units plain-number descriptions state in words.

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

std::string figures_stated_unit(std::string_view description) {
  const std::string name = figures_without_hints(description);
  const size_t blank = name.rfind(' ');
  if (blank == std::string::npos || blank == 0) return {};
  const std::string_view text(name);
  const std::string_view word = text.substr(blank + 1);
  const size_t before = text.rfind(' ', blank - 1);
  const std::string_view preposition =
      text.substr(before == std::string_view::npos ? 0 : before + 1,
                  blank - (before == std::string_view::npos ? 0 : before + 1));
  if (preposition != "in" && preposition != "per") return {};
  // A unit in words or written out ("hours", "degC", "g/mol"); a count
  // ("bp", "nucleotides") states none, and neither does a lone letter,
  // which names a quantity more often than a unit ("total cells in V").
  if (word.size() < 2) return {};
  const std::optional<WrittenUnit> unit =
      units_read_written(preposition == "per" ? "per " + std::string(word) : std::string(word));
  if (!unit || unit->counted != Counted::none || unit->text.empty()) return {};
  return unit->text;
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
