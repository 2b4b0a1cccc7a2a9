// The change between two units of one dimension, read by the unit reader.

#include "figures/figures_like_units.h"

#include <cmath>

#include "pack/units.h"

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

}  // namespace qd
