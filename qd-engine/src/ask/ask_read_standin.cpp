// ask_read_standin.cpp: the reading route before it is written: no
// capability reads a question that is no documented one, so such a question
// gets the closest capabilities as alternatives.
#include "ask/ask_read.h"

namespace qd {

QuestionReadings ask_read_candidates(const Model&, const ReaderModel&,
                                     const std::vector<QuestionToken>&,
                                     const std::vector<RankedCandidate>&) {
  return {};
}

}  // namespace qd
