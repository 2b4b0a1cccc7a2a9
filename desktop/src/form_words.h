// form_words.h: the form's own words for what the engine refuses and for
// the units its unit boxes read. The engine writes its messages for every
// caller ("cmb_c1v1_dilution needs C1 (stock concentration). Example:
// solve(...)", "cannot read C1='10 mM mol/m^3': ..."); a person at the form
// needs to hear which box to fill or mend and how, in the terms of the form.
//
//   ComputedAnswer answer = ...;  // refused
//   if (auto said = form_refusal_text(form, answer.outcome, answer.message)) answer.message = *said;
//   // "Fill in C1, the stock concentration."
//   // "V1: the decimal mark is a point: write 1.5, not 1,5."
//
// Pure functions of their arguments; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "form.h"

namespace qd::desktop {

// The refusal of a compute of `form` said in the form's words, or nullopt
// when the form has nothing truer to say than the engine's `message`:
// - a missing value (NEEDS_INPUT) names the blank boxes the engine's message
//   names, with their meanings;
// - otherwise the first sent row, in the form's order, that is wrong in a
//   way the form can name: a decimal comma, a unit typed in the value box, a
//   number too large for a double, a unit the unit box does not read (with
//   the written-out form of a molar shorthand such as mM), a FASTA header
//   or a letter a sequence may not hold.
std::optional<std::string> form_refusal_text(const InputForm& form, std::string_view outcome,
                                             std::string_view message);

// Units the unit box of a row of this SI unit reads, lab forms first, for
// its hover text and for messages: "mmol/L (= mol/m^3), µmol/L, nmol/L or
// mol/L". The SI unit itself for a kind without lab forms.
std::string form_unit_examples(std::string_view si_unit);

// The hover text of a unit box: "Unit, e.g. mmol/L (= mol/m^3), ...".
std::string form_unit_hint(std::string_view si_unit);

// A unit text with its molar shorthands written out, "mM" -> "mmol/L",
// "1/(M*s)" -> "1/((mol/L)*s)", "kDa" -> "kg/mol"; nullopt when it holds none.
std::optional<std::string> form_spelled_out_unit(std::string_view unit);

}  // namespace qd::desktop
