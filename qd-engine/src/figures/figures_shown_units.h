// figures_shown_units.h: the one unit each dimension of an answer is shown
// in, on its result lines and in every axis, note, label, legend and
// caption of its figures. A volume typed in mL shows V1 = 0.5 mL, not
// 5e-07 m^3 on the lines and 0.5 mL in the figure; a Km typed in umol/L
// shows its EC50 in umol/L too.
//
// The unit of a dimension is, in this order: the one the user typed for
// an input of it (the first such input of the request); the one a plain
// number of the answer states for it ("c_ug_mL": ug/mL); the usual lab unit
// of its kind (mL for m^3, mmol/L for mol/m^3); its SI unit where the kind
// has no lab unit.
//
//   ShownUnits shown = figures_shown_units(request, items);   // V2 = "10 mL"
//   figures_shown_change(shown, "m^3")   -> {"mL", 1e6, 0}
//   figures_show_items(shown, items)     // V1: 5e-07 m^3 -> 0.5 mL
//
// Pure functions of their arguments; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_like_units.h"
#include "figures/figures_records.h"
#include "pack/input_value.h"
#include "pack/units.h"
#include "solve/engine.h"

namespace qd {

// The shown unit of each dimension of the request's typed inputs and the
// answer's items (whose units are the answer's own, SI).
ShownUnits figures_shown_units(std::span<const InputItem> request, std::span<const NamedValue> items);

// The unit a value in `unit` is shown in: the change into its dimension's
// shown unit, with that unit's text also when the two are of one size
// ("mol/m^3" shown as "mmol/L" writes the same numbers under another name);
// nullopt when the unit is not read, has no dimension, has no shown unit or
// is written as its dimension's shown unit already.
std::optional<FigureUnitChange> figures_shown_change(const ShownUnits& shown, std::string_view unit);

// The items with every number, and every list of numbers, in a unit that
// has a shown unit written in it (the item's unit then is the shown one);
// other items as they are.
void figures_show_items(const ShownUnits& shown, std::vector<NamedValue>& items);

// Whether two unit texts read as units of one dimension.
bool figures_same_dimension(std::string_view a, std::string_view b);

// "name = 4.2 unit" for a marked value, the unit left out when empty or
// "1"; "314.2 rad/s" alone when the name reads as a unit of the value's own
// dimension ("rpm"), which would say the number is in it.
std::string figures_named_value(std::string_view name, double value, std::string_view unit);

// The changes into the shown units of the items' unit texts, one per
// distinct text, for figures_show_sample_items.
std::vector<std::pair<std::string, std::optional<FigureUnitChange>>> figures_shown_changes(
    const ShownUnits& shown, std::span<const NamedValue> items);

// A re-solved answer's items in the context's shown units, by its
// shown_changes (a unit text it lacks is worked out here); the values keep
// every digit of the change, which only a plot reads.
void figures_show_sample_items(const PlannerContext& context, std::vector<NamedValue>& items);

// A re-solved answer's items written in the units the context shows the
// user's answer in.
std::vector<NamedValue> figures_shown_answer_items(const PlannerContext& context, const Model& model,
                                                   std::string_view key, const Answer& answer);

}  // namespace qd
