// ask_read.h: the reading route of a question that is no documented one:
// the best-ranked capabilities read one by one against the question's
// tokens, each reading scored and checked for words that speak against it.
#pragma once

#include <string>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_rank.h"
#include "ask/ask_reading.h"
#include "ask/ask_tokens.h"
#include "pack/pack.h"

namespace qd {

struct QuestionReadings {
  std::vector<Reading> readings;   // best first
  std::vector<std::string> notes;  // what the pack lexicon could not read
};

// The readings of the question (all its tokens) against the candidates,
// which come ranked, best first.
QuestionReadings ask_read_candidates(const Model& model, const ReaderModel& rm,
                                     const std::vector<QuestionToken>& tokens,
                                     const std::vector<RankedCandidate>& candidates);

}  // namespace qd
