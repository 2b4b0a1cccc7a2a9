// ask_lexicon.h: reading a question through the pack's lexicon (its labels,
// kinds and terms) against the formula families among the candidates. Only
// a Model with formula families takes this route.
#pragma once

#include <string>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_rank.h"
#include "ask/ask_reading.h"
#include "text/tokens.h"
#include "pack/pack.h"

namespace qd {

struct LexiconResult {
  std::vector<Reading> readings;
  std::vector<std::string> notes;  // what of the question the lexicon could not read
};

// The readings of the question (all its tokens) against the formula
// families among the ranked candidates (the whole list). Never fails.
LexiconResult ask_read_with_lexicon(const Model& model, const ReaderModel& rm,
                                    const std::vector<QuestionToken>& tokens,
                                    const std::vector<RankedCandidate>& candidates);

}  // namespace qd
