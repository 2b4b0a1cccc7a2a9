// form_unread.h: what the form says when a question stated a value the
// reader could not place and a row is left at its default: the default
// would otherwise be used silently for a value the user gave.
//
//   form.unread = {"1/20"};  // the dilution row left empty, "(default 1)"
//   form_row_unread_note(form, dilution) -> "left at its default 1: "1/20" in the question was not read"
//   form_unread_note(form)               -> "dilution left at its default 1; "1/20" in the question was not read"
//
// Pure; any thread.
#pragma once

#include <optional>
#include <string>

#include "form/input_form.h"

namespace qd::desktop {

// The default the row's input states ("(default 1 cm)" gives "1 cm"), as
// the loader read it (InputFacts::default_text), or empty.
std::string form_default_text(const InputRow& row);

// Whether a compute leaves the row at its default: an optional row, not
// the target, with nothing typed in it.
bool form_row_at_default(const InputForm& form, const InputRow& row);

// The note beside a row left at its default while the question's unread
// phrases stand: nullopt when the question left nothing unread.
std::optional<std::string> form_row_unread_note(const InputForm& form, const InputRow& row);

// The note under the box the window took the person to after a question
// (InputForm::question_focus) while it stays empty: the values the question
// stated and the reader could not place, said where the person looks;
// nullopt when it left none unread.
//
//   form.question_focus = "V2";  form.unread = {"5 uM"};
//   form_row_question_note(form, V2) -> "not filled: "5 uM" in the question was not read"
std::optional<std::string> form_row_question_note(const InputForm& form, const InputRow& row);

// The note an answer computed so carries: every row left at its default and
// the phrases of the question that were not read; nullopt when the question
// left nothing unread or no row is at its default.
std::optional<std::string> form_unread_note(const InputForm& form);

}  // namespace qd::desktop
