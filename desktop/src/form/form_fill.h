// form_fill.h: a capability's form filled from a question's reading. Each
// value the reader placed goes into its row's boxes written as the person
// who asked writes numbers (their own text where it reads back as the same
// value: "0,4" M, "36.4310"), and the row reads as exactly the value the
// reader placed until the person edits it (PlacedValue); a row the reader
// placed nothing in is emptied. The boxes' text is the window's: only what
// the person types over it says how they write numbers.
//
//   form_fill_from_question(form, reading, "C1V1 dilution: C1 = 0,4 M, C2 = 8 mM, V2 = 10 mL");
//   row C1: value "0,4", unit "M", read as 400 mol/m^3
//
// Pure; any thread.
#pragma once

#include <string>

#include "form/input_form.h"
#include "form/question.h"

namespace qd::desktop {

// Fills the form's rows (all but the target's), its unread phrases, offers
// and question from the reading of `question`.
void form_fill_from_question(InputForm& form, const QuestionReading& reading, std::string question);

}  // namespace qd::desktop
