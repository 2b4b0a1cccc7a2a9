// ask_name_lists.h: names of inputs written as a list, and the values
// written as a list beside them. A name joined to another input's name by
// "and", ",", "/" or "or" names no single value near it: a value beside the
// list is as near to the one name as to the other. The values are the
// list's when as many of them, joined the same way, follow the names (after
// at most "are", "were", "of", "=" or ":") or precede them with
// "respectively": they go to the names in order, or, when they are not as
// many or one does not fit its name, to none.
//
//   "EC10 and EC90 are 0.5 nM and 40 nM"          -> EC10 0.5 nM, EC90 40 nM
//   "150 mM and 4 mM inside and outside, respectively" -> C_in 150 mM, C_out 4 mM
//   "A280/A260 = 0.66/0.38"                       -> A280 0.66, A260 0.38
//   "EC10 and EC90 are 0.5 nM, 40 nM and 3 nM"    -> nothing; three values unread
//   "EC10 and EC90: EC10 = 1 uM, ..."             -> nothing here; the names
//                                                    beside the values place them
//
// One name with two or more values of its kind joined beside it ("C1 of 1 M
// and 500 mM", "1 M and 500 mM stocks") places none of them either.
#pragma once

#include "ask/ask_reading_state.h"

namespace qd {

// Finds the lists of names among the number inputs not yet placed, flags
// their names in the state's list_name, and places or counts as unread the
// values written as a list beside them; then counts as unread the values
// joined beside a single name. Runs before the other value steps, so that
// "C1, C2 = 12 mM, 3 mM" is no assignment to C2.
void read_name_lists(ReadContext& cx);

}  // namespace qd
