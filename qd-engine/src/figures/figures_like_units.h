// figures_like_units.h: the change of a value from one unit to another of
// the same dimension, for like quantities shown in one unit. A sweep of an
// inhibitor concentration typed in umol/L against an inhibition constant
// the answer gives in mol/m^3 would read a slope of 1/3 as 0.0003; a
// cell-cycle time in seconds beside phases stated in hours, 24 as 86400.
// Which unit each quantity of an answer is shown in: figures_shown_units.h.
//
//   figures_unit_change("mol/m^3", "umol/L")  -> {"umol/L", 1000, 0}
//
// Functions of their arguments alone.
#pragma once

#include <optional>
#include <string_view>

#include "figures/figures_records.h"

namespace qd {

// The change from `from` to `to` when both are unit texts the unit reader
// knows, of one dimension that is not a pure number, and they differ;
// nullopt otherwise.
std::optional<FigureUnitChange> figures_unit_change(std::string_view from, std::string_view to);

}  // namespace qd
