// ask_lexicon_standin.cpp: the lexicon route before it is written: it reads
// no formula family and notes nothing.
#include "ask/ask_lexicon.h"

namespace qd {

LexiconResult ask_read_with_lexicon(const Model&, const ReaderModel&,
                                    const std::vector<QuestionToken>&,
                                    const std::vector<RankedCandidate>&) {
  return {};
}

}  // namespace qd
