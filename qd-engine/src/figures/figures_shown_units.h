// figures_shown_units.h: the one unit each quantity of an answer (an input
// or output, by name) is shown in, on its result line and in every axis,
// note, label, legend and caption of its figures, by the rule of
// pack/units_shown.h: an input in the unit typed for it; an output in the
// unit its record declares, else in a unit of its dimension typed for an
// input where its value reads between 0.1 and 1000 in it, else on its
// kind's ladder. Two quantities of one dimension may show in two units
// (C0 = 1 mmol/L typed beside C_final = 10 nmol/L); one quantity never does.
//
//   ShownUnits typed = figures_typed_units(model, key, request);  // V2 = "10 mL"
//   ShownUnits shown = figures_shown_units(typed, items);         // V1 = 5e-07 m^3
//   figures_shown_change(shown, "V1", "m^3")   -> {"mL", 1e6, 0}
//   figures_show_items(shown, items)           // V1: 5e-07 m^3 -> 0.5 mL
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
#include "pack/pack.h"
#include "pack/typed_value.h"
#include "pack/units.h"
#include "solve/engine.h"

namespace qd {

// The unit the one reading of a typed value (typed_value_read) found
// written for an input, as the screen shows it; nullopt for a reading
// without a unit, or with one that is no unit of a dimension.
std::optional<ShownUnit> figures_typed_unit(const TypedReading& reading);

// The unit typed for each input of the request to the procedure `key`, in
// the request's order, each read once by the one reading against its
// declaration; inputs typed without a unit, and requests to no procedure,
// list none.
ShownUnits figures_typed_units(const Model& model, std::string_view key, std::span<const InputItem> request);

// The unit an item's values are in: the answer's unit for it, or for a
// plain number the unit of a dimension its record states ("h" for G1_h);
// "" for none.
std::string figures_values_unit(const NamedValue& item);

// The unit an item's answer line writes after its value: the item's unit
// (its shown one, once figures_show_items has run), else the unit its
// record states, of a dimension or not ("cells/mL", "%", "x g"); "" for a
// plain number. Every note, label and caption writes a value with it.
std::string figures_line_unit(const NamedValue& item);

// The shown unit of each quantity: the typed inputs' as typed; each
// answer item's by units_shown_quantity, from its values (in
// figures_values_unit), the unit its pair is shown in (an input typed, or an
// item before it) with the pair's value (from `inputs_si`, the request's
// number inputs in SI, or the pair's item), the unit its record declares
// (for an output that twins repeat, the first of theirs in which its value
// is kept; for a number given in the unit of an input, that input's) and
// the units typed. A twin shows as the output it repeats. A float residue
// (kShownResidue) takes the unit of the largest quantity of its dimension
// and is marked. An item without a shown unit is not listed: it stays as
// it is.
ShownUnits figures_shown_units(std::span<const QuantityUnit> typed, std::span<const NamedValue> items,
                               std::span<const SiValue> inputs_si = {});

// The shown unit of the quantity of this name, or null.
const ShownUnit* figures_shown_unit(const ShownUnits& shown, std::string_view name);

// The change of a value of the quantity `name`, given in `unit`, into the
// quantity's shown unit, with that unit's text also when the two are of one
// size ("mol/m^3" shown as "mmol/L" writes the same numbers under another
// name); nullopt when the unit is not read, has no dimension, the quantity
// has no shown unit of that dimension, or `unit` is written as it already.
std::optional<FigureUnitChange> figures_shown_change(const ShownUnits& shown, std::string_view name,
                                                     std::string_view unit);

// The items with every number, and every list of numbers, of a quantity
// with a shown unit written in it (the item's unit then is the shown one),
// kept to the engine's twelve digits, a residue as 0; other items as they
// are.
void figures_show_items(const ShownUnits& shown, std::vector<NamedValue>& items);

// The change of each item's quantity into its shown unit, worked out once
// for figures_show_sample_items.
std::vector<ShownChange> figures_shown_changes(const ShownUnits& shown, std::span<const NamedValue> items);

// The number an item (or an entry of its list) holds, written as its answer
// line writes it: a whole number as the engine gave it, any other with 6
// significant digits; "" for none.
std::string figures_item_number_text(std::span<const NamedValue> items, const ItemRef& ref);

// "name = 4.2 unit" for a marked value, the unit left out when empty or
// "1"; "314.2 rad/s" alone when the name reads as a unit of the value's own
// dimension ("rpm"), which would say the number is in it.
std::string figures_named_value(std::string_view name, double value, std::string_view unit);

// A re-solved answer's items, each quantity in the unit the user's answer
// shows it in, by the context's shown_changes (an item it lacks is worked
// out here); the values keep every digit of the change, which only a plot
// reads. An underflow, and a value below the rounding of its pair (an
// input of `inputs_si`, the sample's inputs in SI, or an item), is 0 there
// as on the lines.
void figures_show_sample_items(const PlannerContext& context, std::vector<NamedValue>& items,
                               std::span<const SiValue> inputs_si = {});

// A re-solved answer's items written in the units the context shows the
// user's answer in.
std::vector<NamedValue> figures_shown_answer_items(const PlannerContext& context, const Model& model,
                                                   std::string_view key, const Answer& answer);

}  // namespace qd
