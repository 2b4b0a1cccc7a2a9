// ask_checks.h: the last steps of reading a question against a procedure:
// the output it asks for and how well its asked words fit it (own_score),
// and every word of the question that speaks against this procedure, each
// one a doubt, so that such a question is never answered by a guess.
#pragma once

#include <vector>

#include "ask/ask_clauses.h"
#include "ask/ask_reading_state.h"
#include "text/tokens.h"

namespace qd {

// The asked words the checks read: the head phrase of the asked clause,
// after the question word that opens it, and its complement; none when the
// question asks for no quantity ("Verify that ...").
//   "What is the molar mass of glucose?" -> head {molar, mass}, complement {glucose}
ContentWords ask_asked_words(const std::vector<QuestionToken>& tokens);
// The same of a reading's tokens, read once per question.
const ContentWords& ask_asked_words_of(ReadContext& cx);

// The asked output as the reading's target, or the doubt that none is named;
// the doubt when the target's meaning is qualified by a word the question
// does not say ("the result is the 'initial' one ...").
void check_asked_output(ReadContext& cx);

// Whether the question opens as the capability's own documented questions
// do ("Transcription time: n = ..."): the words before its ":" name the
// capability and what it asks.
bool ask_opens_as_documented(const ReadContext& cx);

// Whether the question opens so, or its asked words are the capability's
// name and the symbols it gives values ("exponential growth N0 = 2000,
// ..."), and it asks nothing else (no "?", no question word): it asks what
// the documented questions ask, its primary result, and its title words are
// no asked words.
bool ask_states_as_documented(const ReadContext& cx);

// A procedure with the same inputs whose name has a word this question does
// not say.
void check_same_inputs(ReadContext& cx);

// The asked words: the doubt when no quantity is asked for, own_score, and
// the doubt when they fit an input better than the target.
void check_asked_words(ReadContext& cx);

// The asked head words against the procedure's vocabulary.
void check_asked_head_words(ReadContext& cx);

// The asked complement words against the procedure's words.
void check_asked_complement(ReadContext& cx);

}  // namespace qd
