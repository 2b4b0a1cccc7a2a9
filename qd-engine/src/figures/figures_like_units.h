// figures_like_units.h: like quantities on the two axes of one figure shown
// in one unit. A sweep of an inhibitor concentration typed in umol/L
// against an inhibition constant the answer gives in mol/m^3 would read a
// slope of 1/3 as 0.0003; a cell-cycle time in seconds beside phases
// stated in hours, 24 as 86400.
//
//   figures_unit_change("mol/m^3", "umol/L")  -> {"umol/L", 1000, 0}
//   figures_like_units("s", "h", true)          -> x shown in h
//
// Functions of their arguments alone.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "figures/figures_records.h"
#include "pack/input_value.h"

namespace qd {

// The change from `from` to `to` when both are unit texts the unit reader
// knows, of one dimension that is not a pure number, and they differ;
// nullopt otherwise.
std::optional<FigureUnitChange> figures_unit_change(std::string_view from, std::string_view to);

// Which axis of a figure changes its unit so that like quantities share
// one: the y values (x_unit kept), or the x values (the y unit kept, when
// the y quantity states its unit in its name and so cannot be written in
// another). Nothing when the two are not like quantities in two units.
struct FigureLikeUnits {
  std::optional<FigureUnitChange> x;
  std::optional<FigureUnitChange> y;
};
FigureLikeUnits figures_like_units(std::string_view x_unit, std::string_view y_unit, bool y_stated);

// The change from `unit` to the unit the user typed for an input of the
// same dimension (the first such input of the request); nullopt when none
// was typed in another unit of it.
std::optional<FigureUnitChange> figures_typed_unit_change(std::span<const InputItem> request,
                                                          std::string_view unit);

// The answer note above a figure with every number in `unit` changed as
// `change` says, so that it gives the plotted quantity in the unit its axis
// shows; the context's own note without a change.
std::string figures_note_in_unit(const PlannerContext& context, std::string_view unit,
                                 const std::optional<FigureUnitChange>& change);

}  // namespace qd
