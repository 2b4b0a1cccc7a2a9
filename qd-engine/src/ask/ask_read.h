// ask_read.h: the reading route of a question that is no documented one:
// the best-ranked capabilities read one by one against the question's
// tokens, each reading scored and checked for words that speak against it.
#pragma once

#include <string>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_rank.h"
#include "ask/ask_reading.h"
#include "ask/ask_reading_state.h"
#include "text/tokens.h"
#include "pack/pack.h"
#include "pack/reading_context.h"
#include "pack/span_roles.h"

namespace qd {

struct QuestionReadings {
  std::vector<Reading> readings;   // best first
  std::vector<std::string> notes;  // what the pack lexicon could not read
};

// One question (all its tokens) read against one procedure: the values it
// places, the needs, the target, the unread count, the doubts and the own
// score; the total score is left at 0 for the caller.
// `evidence` is the question's reading context (pack/reading_context.h).
Reading ask_read_against_capability(const Model& model, const ReaderModel& rm,
                                    const Procedure& procedure,
                                    const std::vector<QuestionToken>& tokens,
                                    const ReadingContext& evidence = kNoReadingEvidence);

// The same, sharing with the question's other readings what the question
// says whatever procedure reads it.
Reading ask_read_against_capability(const Model& model, const ReaderModel& rm, const Procedure& procedure,
                                    const std::vector<QuestionToken>& tokens, const ReadingContext& evidence,
                                    QuestionMemo& memo);

// What each span of the question is for the reading of one procedure (the
// table of roles, pack/span_roles.h), with every span of its walks: those
// of the written forms, and those of the words beside the values.
RoleReading ask_read_question_roles(const Model& model, const ReaderModel& rm, const Procedure& procedure,
                                    const std::vector<QuestionToken>& tokens);

// The readings of the question (all its tokens) against the candidates,
// which come ranked, best first.
QuestionReadings ask_read_candidates(const Model& model, const ReaderModel& rm,
                                     const std::vector<QuestionToken>& tokens,
                                     const std::vector<RankedCandidate>& candidates,
                                     const ReadingContext& evidence = kNoReadingEvidence);

}  // namespace qd
