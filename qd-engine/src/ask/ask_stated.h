// ask_stated.h: the value steps of reading a question against a procedure:
// explicit assignments ("Km = 2 mM"), single numbers placed by the words
// around them and by their units, choices written out in words, and at the
// end the reading's values in input order with its needs. The list step
// between the assignments and the numbers is ask_lists.h's.
#pragma once

#include <string_view>

#include "ask/ask_reading_state.h"

namespace qd {

// A symbol, "=" or ":", and a value: placed on the input of that symbol when
// its form fits the input (a unit of the input's kind, a pure number, a
// list, a word for a choice or text); a doubt otherwise.
void read_assignments(ReadContext& cx);

// The stated numbers not yet read, placed on the number inputs not yet
// placed by the words around them (margin 1.5) and their units; the numbers
// left over are counted unread.
void read_stated_numbers(ReadContext& cx);

// A choice input whose one choice is written in the question takes it; a
// choice word inside a reagent's or compound's name ("Tris base", "acid
// form") is not that choice written.
void read_choices(ReadContext& cx);

// A run of nucleotide letters written in running words ("Reverse
// complement of ATGGCCTTAAGC") goes to the one text input left open, when
// it is the only such run; two runs are neither's.
void read_stated_sequence(ReadContext& cx);

// Whether a word is a run of nucleotide letters long enough to be no word
// of the sentence: eight or more of A, C, G, T, U and N, in one case.
bool ask_is_sequence_run(std::string_view text);

// The reading's values in input order, its needs, and the doubt for an
// optional input whose rare meaning word the question uses.
void read_values_and_needs(ReadContext& cx);

}  // namespace qd
