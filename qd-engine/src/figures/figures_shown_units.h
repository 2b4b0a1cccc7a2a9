// figures_shown_units.h: an answer's items written in the units decided
// once for the answer (pack/units_shown_groups.h): like quantities in one
// unit, on the answer lines and in every axis, note, label and caption of
// the figures. The decision is read once per figure run, and each
// re-solved sample's items are changed by name, reading no unit again.
//
//   TypedInputs typed = figures_typed_inputs(model, key, request);         // V2 = "10 mL"
//   ShownUnits shown = figures_shown_units(procedure, typed.units, items);  // V1 = 5e-07 m^3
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

#include "figures/figures_records.h"
#include "pack/input_value.h"
#include "pack/pack.h"
#include "pack/typed_value.h"
#include "pack/units.h"
#include "pack/units_shown_groups.h"
#include "solve/engine.h"

namespace qd {

// The unit the one reading of a typed value (typed_value_read) found
// written for an input, as the screen shows it; nullopt for a reading
// without a unit, or with one that is no unit of a dimension.
std::optional<ShownUnit> figures_typed_unit(const TypedReading& reading);

// A request's inputs as they were typed, each read once by the one reading
// against its declaration: the unit typed for each (an input typed without
// one, or of a request to no procedure, lists none), and each value as
// "Your inputs" writes it: its number by the answer line's rule in the
// unit typed, in the vocabulary's spelling ("Km = 50 µmol/L" for "50
// umol/L", "dims = 2" for "2.0"), a list entry by entry, a text as typed.
struct TypedInputs {
  ShownUnits units;
  std::vector<std::optional<std::string>> texts;  // one per input of the request
};
TypedInputs figures_typed_inputs(const Model& model, std::string_view key, std::span<const InputItem> request);

// The unit an item's values are in: the answer's unit for it, or for a
// plain number the unit of a dimension its record states ("h" for G1_h);
// "" for none.
std::string figures_values_unit(const NamedValue& item);

// The shown unit of each quantity of an answer of `procedure` (null for a
// formula's): units_shown_answer of the typed units, the items' values in
// their units and the request's number inputs in SI.
ShownUnits figures_shown_units(const Procedure* procedure, std::span<const QuantityUnit> typed,
                               std::span<const NamedValue> items, std::span<const SiValue> inputs_si = {});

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
// are. Gives each item's change as figures_shown_changes works it out on
// the items as they came.
std::vector<ShownChange> figures_show_items(const ShownUnits& shown, std::vector<NamedValue>& items);

// The change of each item into its shown unit, with what reads a residue,
// worked out once for figures_show_sample_items.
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
// shows it in, by the context's shown_changes (an item it lacks, or given
// in another unit, is worked out here); the values keep every digit of the
// change, which only a plot reads. An underflow, and a value below the
// rounding of its pair (an input of `inputs_si`, the sample's inputs in
// SI, or an item), is 0 there as on the lines.
void figures_show_sample_items(const PlannerContext& context, std::vector<NamedValue>& items,
                               std::span<const SiValue> inputs_si = {});

// The names of the items a re-solve reads for these references, and of the
// outputs they are read against (a value is 0 to the digits kept by the
// size of its pair at the same sample; an input pair's is the sample's
// own): what figures_shown_answer_values copies.
std::vector<std::string> figures_read_names(const PlannerContext& context, std::span<const ItemRef> refs);

// A re-solved answer's values (figures_answer_values, of `names` when any
// are given) written in the units the context shows the user's answer in.
std::vector<NamedValue> figures_shown_answer_values(const PlannerContext& context, const Answer& answer,
                                                    std::span<const std::string> names = {});

}  // namespace qd
