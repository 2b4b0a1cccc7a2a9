// Temporary: what the reader model needs of the documented-question learner
// until that learner is built. No form is learned, and the whole token list
// is the core.

#include "ask/ask_forms.h"

namespace qd {

std::optional<LearnedForm> ask_learn_examples(const Model&, const JsonValue&) { return std::nullopt; }

std::pair<size_t, size_t> ask_question_core(const std::vector<QuestionToken>& tokens) {
  return {0, tokens.size()};
}

}  // namespace qd
