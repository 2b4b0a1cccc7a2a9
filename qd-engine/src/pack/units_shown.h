// units_shown.h: the unit each quantity is shown in. One rule for the form's
// boxes, the answer lines and every axis, note, label and caption of the
// figures, so that a quantity keeps one unit wherever it appears:
//
//   - an input is shown in the unit typed for it;
//   - an output whose name states its unit ("td_h", "DNA_plated_ug": its
//     record declares the unit its meaning names) in that unit, whatever
//     its size, and so is a list in its declared unit;
//   - any other output in the first of these in which its value reads
//     between kShownKeptLow and kShownKeptHigh: the unit typed for it, the
//     unit its pair (the quantity it is read against: mu against mu_max) is
//     shown in, the unit its record declares;
//   - else by the display rule: a unit of its dimension typed for an input
//     in which its value reads between kShownReadsLow and kShownReadsHigh;
//     else on its kind's ladder, in the largest unit in which its absolute
//     value is at least 1 (a zero in the typed unit, else in the kind's
//     usual one), a molar mass from 10 kDa on in kDa; in its own unit
//     where the kind has no ladder;
//   - but never in a unit whose numbers reverse the order of its value and
//     its pair's: then in its pair's unit, whatever the value.
//
// One answer may show two units of one dimension: C0 = 1 mmol/L typed beside
// C_final = 10 nmol/L worked out.
//
//   std::vector<ShownUnit> typed = {*units_shown_written("mL")};
//   units_shown_output("kg", "", {{0.004383}}, typed)          -> g
//   units_shown_output("m^3", "", {{5.23599e-16}}, typed)      -> fL
//   units_shown_output("m^3", "", {{2.5e-4}}, typed)           -> mL (0.25 mL)
//   units_shown_output("m", "um", {{7.746e-5}}, typed)         -> µm, declared
//   // mu = 1.6e-4 1/s read against mu_max typed 0.02 1/min (2e-4 1/s):
//   units_shown_quantity({.own_unit = "1/s", .pair = one_per_min, .pair_value = 2e-4}, {{1.6e-4}})
//                                                              -> 1/min (0.016 1/min), not 0.576 1/h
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
  Unit unit;         // as the vocabulary (units_read_written) reads `text`
  std::string text;  // "mL", "µmol/L", "degC", "kDa"

  friend bool operator==(const ShownUnit&, const ShownUnit&) = default;
};

// The largest value in its shown unit that still reads without a prefix of
// ten on the screen, and the smallest: a typed unit is taken for an output
// whose value reads in between.
inline constexpr double kShownReadsLow = 0.1;
inline constexpr double kShownReadsHigh = 1000.0;

// The band in which a unit typed or declared for a quantity, or its pair's,
// is kept: a decade wider on each side than the display rule's, so that a
// value near a lab's unit stays in it (mu = 0.016 1/min beside mu_max =
// 0.02 1/min, MW = 3107 g/mol); beyond it the unit gives way to the
// display rule (G1 = 0.008826 h is 31.77 s).
inline constexpr double kShownKeptLow = 0.01;
inline constexpr double kShownKeptHigh = 10000.0;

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

// A unit as typed or written (units_read_written), in its display form
// (units_display_text; the dalton as written, "kDa", since no strict unit
// writes it): nullopt for a text that reads as no unit, as a unit of no
// dimension, or as a count ("bp", "x g"), none of which is shown by this
// rule.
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

// What, besides its values, decides the unit an output is shown in.
struct ShownFor {
  std::string_view own_unit;            // the unit of its values (the kind's SI unit, or a stated one)
  std::optional<ShownUnit> typed;       // the unit typed for it, where it is also asked
  std::optional<ShownUnit> pair;        // the unit the quantity it is read against is shown in
  std::optional<double> pair_value;     // that quantity's value, in `own_unit`
  std::string_view declared;            // the unit its record declares ("" for none)
  bool named = false;                   // its name states `declared`: shown in it at any size
  std::span<const ShownUnit> typed_all; // the units typed for the request's inputs, in order
};

// The unit an output is shown in, by the rule above; nullopt where it is
// shown in its own unit (see units_shown_output).
std::optional<ShownUnit> units_shown_quantity(const ShownFor& shown_for, std::span<const double> values);

// Whether a value and its pair's, shown as `a` in `a_unit` and `b` in
// `b_unit`, read in the order of their values: 0.016 1/min against 0.02
// 1/min does, 0.96 1/h against 0.02 1/min does not. Values equal within
// the engine's twelve digits count as either order.
bool units_shown_keep_order(double a, const Unit& a_unit, double b, const Unit& b_unit);

// A value in `from` written in `to` (both read by units_parse_unit, of one
// dimension), with the digits the engine keeps (units_kept.h), so that the
// change of unit adds no noise: 4.8e-4 m^3 is 0.48 L, not 0.47999999999999998.
// `difference` leaves a temperature's offset out.
double units_shown_value(double value, const Unit& from, const Unit& to, bool difference = false);

}  // namespace qd
