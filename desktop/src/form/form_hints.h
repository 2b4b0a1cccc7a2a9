// form_hints.h: what the form says about a number box it will not send.
// The form keeps no rule of its own about numbers or units: what a box
// holds is judged by the one reading of a typed value (pack/typed_value.h),
// which the question reader shares, and its refusal is said in that
// reading's words, with the value it means (`meant`) where there is exactly
// one, or each reading (`choices`) where the text reads two ways.
//
//   f.value = "90";  // a fraction from 0 to 1
//   TypedReading r = form_row_reading(f);  // "f is a fraction from 0 to 1: type 0.9 for 90%."
//   form_meant_label(r)     // "0.9"
//   form_take_meant(f, r);  // f.value == "0.9"
//   t.value = "310";  t.unit = "deg C";
//   form_meant_label(form_row_reading(t))  // "310 K"
//
// No state of their own; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "form/input_form.h"
#include "pack/typed_value.h"

namespace qd::desktop {

// The value a refused reading means, as its button shows it: the value
// box's text and the unit box's, if the unit is to change ("310 K");
// nullopt where the reading means no one value.
std::optional<std::string> form_meant_label(const TypedReading& reading);

// Puts the value a refused reading means into the row's boxes; false, and
// the row unchanged, where it means no one value.
bool form_take_meant(InputRow& row, const TypedReading& reading);

// Puts one reading of a text that reads two ways (a TypedChoice the row's
// reading offers) into the row's box: for a list, every entry in doubt
// rewritten alike. What the person had typed stays their writing, so no
// other box reads otherwise. True where the row then reads one way, as the
// value the choice offers: only then may the click compute; false, and
// nothing computed, where an entry is still in doubt.
bool form_take_choice(InputForm& form, InputRow& row, const TypedChoice& choice);

// The note under a box whose text read one way: the one reading's own
// ("read as 84.007: your decimals have a comma, as in 2,5"), and for a list
// or a pasted column whose points or commas the writer's marks or the
// system's convention decided, the same words ("read as 1.18, 2390, 4870:
// your decimals have a point, as in 1.18, so a comma sets thousands
// apart"); for a box that holds a question's value unedited, how the
// question's text of it was read (PlacedValue::note); empty where nothing
// is to be said. `context` is the page's (form_reading_context).
std::string form_reading_note(const InputRow& row, const TypedReading& reading, const ReadingContext& context);

// Why the value of a box no sample can have, or one its procedure's rule
// does not hold for, as the engine judges it (pack/sample_values.h): a
// number box by its one reading (`reading`, ok; nullptr or refused says
// nothing), a text box by its text's length ("seq has 96 letters: the
// Wallace rule holds for oligonucleotides of about 14 to 20 nt"). The
// value is still read and sent; nullopt where there is nothing to say.
std::optional<std::string> form_row_sample_note(const InputRow& row, const TypedReading* reading);

// What a refused reading of a number box says beside the box, in the
// reading's words: every refusal of something typed, whether or not it
// offers a value, so that no refusal is shown only under the answer, out
// of sight below Compute. nullopt for a reading that reads, or an empty box.
//
//   c1.value = "5 ±2";  c1.unit = "mM";
//   form_row_refusal(form_row_reading(c1))  // "C1: the ± in 5 ±2 is no part of ..."
std::optional<std::string> form_row_refusal(const TypedReading& reading);

// The part of a typed text a message repeats: at most 40 characters.
std::string form_echo(std::string_view text);



}  // namespace qd::desktop
