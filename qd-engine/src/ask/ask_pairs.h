// ask_pairs.h: a question that states its inputs as named pairs after a
// title ("Buffer capacity: pH = 7.4, pKa = 7.2, C = 100 mM") says the same
// whatever the order of its pairs, and whether or not an "=" stands between
// a name and its value. Laid in the order of a documented question with the
// same title and the same names, it is that documented question with other
// values, and is read through it.
//
//   form "Fraction bound: L = 10 nM, Kd = 5 nM"
//   ask_pairs_in_form_order(form, tokens of "Fraction bound: Kd 8 nM, L = 40 nM")
//     -> tokens of "Fraction bound: L = 40 nM, Kd = 8 nM"
//
// Pure: reads its arguments only, never fails.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "text/tokens.h"

namespace qd {

// The question's core tokens rewritten in the pair order and with the
// separators of the documented question's core tokens `form`, or nullopt
// when either is not a title, a ":" and two or more pairs "name = value"
// (":" for "=", or nothing between name and value in the question)
// separated by commas, or when the titles or the sets of names differ.
// Names are compared as written ("S" is not "s"); the values are the
// question's, to be read through the form as usual.
std::optional<std::vector<QuestionToken>> ask_pairs_in_form_order(std::span<const QuestionToken> form,
                                                                  std::span<const QuestionToken> question);

// Whether the tokens are a title, a ":" and two or more named pairs: where
// a question's are not, no documented question's order applies to it.
bool ask_states_titled_pairs(std::span<const QuestionToken> question);

}  // namespace qd
