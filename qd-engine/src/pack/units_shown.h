// units_shown.h: the unit each quantity is shown in. One rule for the form's
// boxes, the answer lines and every axis, note, label and caption of the
// figures, so that a quantity keeps one unit wherever it appears:
//
//   - an input is shown in the unit typed for it;
//   - an output in the unit its record declares ("m_g", mass in grams: g);
//     else in a unit of its dimension typed for an input, when its value
//     reads between 0.1 and 1000 in it; else on its kind's ladder, in the
//     largest unit in which its absolute value is at least 1 (a zero in the
//     typed unit, else in the kind's usual one); in its own unit where the
//     kind has no ladder.
//
// One answer may show two units of one dimension: C0 = 1 mmol/L typed beside
// C_final = 10 nmol/L worked out.
//
//   std::vector<ShownUnit> typed = {*units_shown_written("mL")};
//   units_shown_output("kg", "", {{0.004383}}, typed)          -> g
//   units_shown_output("m^3", "", {{5.23599e-16}}, typed)      -> fL
//   units_shown_output("m^3", "", {{2.5e-4}}, typed)           -> mL (0.25 mL)
//   units_shown_output("m", "um", {{7.746e-5}}, typed)         -> µm, declared
//
// Pure functions of their arguments; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pack/units.h"

namespace qd {

// A unit as the screen writes it, with what it reads as.
struct ShownUnit {
  Unit unit;         // as units_parse_unit reads `text`
  std::string text;  // "mL", "µmol/L", "degC"

  friend bool operator==(const ShownUnit&, const ShownUnit&) = default;
};

// The largest value in its shown unit that still reads without a prefix of
// ten on the screen, and the smallest: a typed unit is taken for an output
// whose value reads in between.
inline constexpr double kShownReadsLow = 0.1;
inline constexpr double kShownReadsHigh = 1000.0;

// A unit as typed or written (units_read_written), in its display form
// (units_display_text): nullopt for a text that reads as no unit, as a unit
// of no dimension, or as a count ("bp", "x g"), none of which is shown by
// this rule.
std::optional<ShownUnit> units_shown_written(std::string_view written);

// The unit an output is shown in. `own_unit` is the unit text of its values
// as the answer gives them (the kind's SI unit); `declared` the display unit
// its record declares ("" for none); `values` its finite numbers (one, or a
// list's entries: the largest in size decides); `typed` the units typed for
// the request's inputs, in the request's order. nullopt where the output is
// shown in its own unit: a plain number, a unit that does not read, or a
// kind without a ladder and nothing typed or declared.
std::optional<ShownUnit> units_shown_output(std::string_view own_unit, std::string_view declared,
                                            std::span<const double> values, std::span<const ShownUnit> typed);

// A value in `from` written in `to` (both read by units_parse_unit, of one
// dimension), with the digits the engine keeps (units_kept.h), so that the
// change of unit adds no noise: 4.8e-4 m^3 is 0.48 L, not 0.47999999999999998.
// `difference` leaves a temperature's offset out.
double units_shown_value(double value, const Unit& from, const Unit& to, bool difference = false);

}  // namespace qd
