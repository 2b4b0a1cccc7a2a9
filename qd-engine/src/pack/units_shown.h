// units_shown.h: a unit as a screen shows it. One spelling per unit, the
// vocabulary's (units_written.h), on every line, axis, note and caption;
// and what that spelling reads as. Which unit each quantity of an answer is shown in is
// decided once per answer: units_shown_groups.h.
//
//   units_shown_spelling("umol/L")       -> "µmol/L"
//   units_shown_spelling("mM")           -> "mmol/L"
//   units_shown_spelling("d")            -> "day"
//   units_shown_spelling("mOsm/L")       -> "mOsm/L" (an osmole is no mole of salt)
//   units_shown_spelling("cfu/ml")       -> "CFU/mL"
//   units_shown_written("kDa")           -> {kg/mol, "kDa"}
//   units_shown_name_states("td_h", "h") -> true
//
// Pure functions of their arguments; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack/units.h"

namespace qd {

// A unit as the screen writes it, with what it reads as.
struct ShownUnit {
  Unit unit;         // as the vocabulary (units_read_written) reads `text`
  std::string text;  // its spelling: "mL", "µmol/L", "degC", "kDa", "mOsm/L"

  friend bool operator==(const ShownUnit&, const ShownUnit&) = default;
};

// The unit one quantity of an answer (an input or output, by name) is
// shown in.
struct QuantityUnit {
  std::string name;
  ShownUnit shown;
  // Its value is a float residue of what its pair is kept to (10 mL - 10 mL
  // = -1.7e-18 m^3), shown as 0.
  bool residue = false;
};

// One per quantity of an answer that has a shown unit; a quantity not
// listed stays in its own unit.
using ShownUnits = std::vector<QuantityUnit>;

// A molar mass from this many kDa on is shown in kDa, as a protein's is;
// below it in g/mol, as an oligo's.
inline constexpr double kShownKiloDaltons = 10.0;

// A value smaller than this part of the quantity it is read against (its
// pair: the diluent against the final volume) is below the twelve digits
// the engine keeps of what it is computed from: a float residue of a
// difference that cancels (10 mL - 10 mL = -1.7e-18 m^3), shown as 0. A
// value is never a residue because some other quantity of its dimension is
// large: Ki = 3 pmol/L beside S = 200 mol/L is a value.
inline constexpr double kShownResidue = 1e-12;

// The one spelling of a unit text as people write it: a strict unit in
// display form ("µmol/L" for "umol/L", "mmol/L" for "mM", "day" for "d");
// the osmole and the dalton by their own names ("mOsm/L", "kDa"); a count
// per volume with its noun ("cells/mL", "CFU/mL"). nullopt for a text that
// reads as no unit.
std::optional<std::string> units_shown_spelling(std::string_view written);

// A unit as typed or written, in its spelling: nullopt for a text that
// reads as no unit, as a unit of no dimension, or as a count ("bp", "x g",
// "cells/mL"), none of which is changed into another unit.
std::optional<ShownUnit> units_shown_written(std::string_view written);

// Whether a quantity's name states the unit its record declares, as
// written there: "td_h" states "h", "DNA_plated_ug" "ug", "osmolarity_mOsm"
// "mOsm/L", "mu_per_h" "1/h", "MW_hydroxyl_g_mol" "g/mol"; "Tm" does not
// state "degC".
bool units_shown_name_states(std::string_view name, std::string_view declared);

}  // namespace qd
