// ask_lists.h: lists of numbers stated in a question, written as lists
// ("[0.5, 1, 2]", "(0.5, 1, 2)") or as runs in the sentence ("at 0.5, 1, 2
// and 4 h"), placed on the procedure's list inputs.
#pragma once

#include "ask/ask_reading_state.h"

namespace qd {

// Finds the lists, places them on the list inputs not yet placed (by the
// words before them when there are several, else in input order), marks
// their tokens read, and counts the lists that fit no input as unread.
void read_value_lists(ReadContext& cx);

}  // namespace qd
