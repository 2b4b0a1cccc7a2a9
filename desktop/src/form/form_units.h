// form_units.h: the units of a form's boxes. A box with a unit opens in a
// unit a person at the bench reads (the one its meaning names, else the one
// the capability's worked question writes, else a lab unit of its kind
// that suits the number), with the worked example written in it; the model
// keeps its examples in SI units, which no one types.
//
//   InputRow v2 = ...;  // V2: si_unit "m^3", value "1e-05"; the worked question
//                       // "C1V1 dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL"
//   form_opening_value(v2)  // {"10", "mL"}
//   form_opening_value(l)   // l: "path length (default 1 cm)", no value -> {"", "cm"}
//   form_unit_hint("mol/m^3")  // "Unit, e.g. mmol/L (= mol/m^3), µmol/L, nmol/L, pmol/L or mol/L"
//   form_lab_unit("uM/min", "mol/(m^3*s)")  // "µmol/(L*min)"
//
// Pure functions of their arguments; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "form/input_form.h"

namespace qd::desktop {

// A row's value and the unit it is shown in.
struct OpeningValue {
  std::string value;
  std::string unit;

  friend bool operator==(const OpeningValue&, const OpeningValue&) = default;
};

// The unit a row with a unit box opens in, and its value (an SI example
// text, or empty) written in that unit to 12 significant digits. The unit
// is, in this order: a unit the row's meaning names with a number ("default
// 1 cm"); the unit the worked question writes for the row (its input's
// facts.question_unit), when the value reads cleanly in it; the lab unit of the row's kind in which the value
// is at least 1; the kind's usual lab unit; the SI unit.
OpeningValue form_opening_value(const InputRow& row);

// Whether a plain-number row takes a per cent (its facts' per_cent):
// "concentration in per cent w/v" a fraction written with "%", "yield in
// percent" the per cent itself.
bool form_row_is_per_cent(const InputRow& row);

// A per-cent row's value text as the box shows it: a fraction ("0.009") as
// its per cent ("0.9%"), a per cent itself ("20") with its sign ("20%");
// the text unchanged when it is no plain number.
std::string form_per_cent_text(const InputRow& row, std::string_view value_text);

// A unit text in the form the unit box reads and a person writes it, when
// the unit vocabulary (units_read_written) reads it as a unit of the SI
// unit's kind, in its display form (units_display_text): molar shorthands
// written out, "u" as "µ", a molar rate as µmol/(L*min); nullopt when it
// does not read.
std::optional<std::string> form_lab_unit(std::string_view unit, std::string_view si_unit);

// Units the unit box of a row of this SI unit reads, for its hover text and
// for messages: its kind's ladder, usual unit first (units_kind_examples):
// "mmol/L (= mol/m^3), µmol/L, nmol/L, pmol/L or mol/L". The SI unit itself
// for a kind without lab forms.
std::string form_unit_examples(std::string_view si_unit);

// The hover text of a unit box: "Unit, e.g. mmol/L (= mol/m^3), ...".
std::string form_unit_hint(std::string_view si_unit);

}  // namespace qd::desktop
