// units_shown_groups.h: the unit each quantity of one answer is shown in,
// decided once for the answer, for its lines, Copy and every figure alike.
//
// Like quantities form a group: an output and the quantities its record
// reads it against ("pair": v against Vmax, RL against Rt, Lt and Kd),
// linked through one another (the phases of one cycle, each against the
// cycle). A group is shown in one unit, the first of
//   1. the unit a member's name states ("td_h", "osmolarity_mOsm");
//   2. the unit typed for a member, the first input in the form's order;
//   3. the unit a member's record declares ("display_unit");
//   4. its kind's lab ladder, sized for the group's largest member
//      (units_shown_ladder).
// A quantity in no group is a group of one: an input in the unit typed for
// it (as given, when typed without one), an output in its declared unit,
// else on its ladder. An output that
// repeats another in the unit its name states ("t_min", "repeats") keeps
// that unit and is a member of no group.
//
//   // Vmax typed "1333333.33333 pmol/(L*s)", v = 8.88889e-4 mol/(m^3*s):
//   units_shown_answer(procedure, typed, outputs, inputs_si)
//     -> Vmax and v in pmol/(L*s): v = 888889 pmol/(L*s), below its maximum
//
// Pure functions of their arguments; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pack/pack.h"
#include "pack/units.h"
#include "pack/units_shown.h"

namespace qd {

// One quantity of an answer as the decision reads it.
struct ShownQuantity {
  std::string_view name = {};
  // The unit its values are in (an input's kind's SI unit; an output's
  // answer unit, or the unit a plain number's record states); nullopt for
  // a plain number, which no unit is decided for.
  std::optional<Unit> own = {};
  std::string_view kind_unit = {};  // the SI unit text of its kind, for its ladder ("mol/m^3")
  std::optional<double> size = {};  // its largest finite value in size, in `own`
  bool input = false;                   // an input of the request
  std::optional<ShownUnit> typed = {};  // the unit typed for it
  std::optional<ShownUnit> declared = {};  // the unit its record declares
  bool named = false;                 // its name states `declared`
  bool twin = false;                  // it repeats another output in its own unit
  std::span<const std::string> against = {};  // the quantities its record reads it against, the first first
};

// The shown unit of every quantity that has one, by the order above, the
// quantities given inputs first in the form's order, then outputs. A
// quantity read against its first pair is a residue (kShownResidue) where
// its value is below the digits kept of that pair's, or below the smallest
// normal double.
ShownUnits units_shown_decide(std::span<const ShownQuantity> quantities);

// The unit on the kind's ladder for values up to `size` (in `own`): the
// largest step in which it reads at least 1 (the step above, where steps
// more than a thousand apart would write it past 1000), a molar mass from
// kShownKiloDaltons on in kDa; the kind's usual unit for a size of 0 or
// none. nullopt for a kind without a ladder.
std::optional<ShownUnit> units_shown_ladder(const Unit& own, std::string_view kind_unit, std::optional<double> size);

// One output of an answer: its name, the unit its values are given in
// ("" for a plain number) and its finite values; `own`, where the caller
// has read it, the unit its values are in (the given one, else the one its
// record states), which is then not read again.
struct ShownOutput {
  std::string_view name;
  std::string_view unit;
  std::span<const double> values;
  std::optional<Unit> own = {};
};

// The shown units of an answer of `procedure`: its inputs (typed: the unit
// typed for each, by name; inputs_si: their values in SI) and its outputs.
// With no procedure (a formula's answer), the typed inputs and each output
// on its own.
ShownUnits units_shown_answer(const Procedure* procedure, std::span<const QuantityUnit> typed,
                              std::span<const ShownOutput> outputs, std::span<const SiValue> inputs_si);

// The shown unit of the quantity of this name, or null.
const ShownUnit* units_shown_find(const ShownUnits& shown, std::string_view name);

}  // namespace qd
