// The working state of one reading: fresh per reading, with the rarity
// threshold computed in the steps an idf weight is computed in, so that a
// word of exactly fifteen entries compares equal to it.
#include "ask/ask_reading_state.h"

#include <cmath>

namespace qd {

float ask_rare_word_threshold(size_t entries) {
  const float sum = static_cast<float>(entries) / 15.0f + 1.0f;
  return static_cast<float>(std::log(static_cast<double>(sum)));
}

ReadingState reading_state_start(const ReaderModel& rm, size_t token_count) {
  ReadingState state;
  state.consumed.assign(token_count, 0);
  state.list_name.assign(token_count, 0);
  state.placed_from.assign(token_count, 0);
  state.said.assign(token_count, ValueSaid::nothing);
  state.offered_from.assign(token_count, 0);
  state.rare_threshold = ask_rare_word_threshold(rm.entries.size());
  return state;
}

void reading_state_mark_placed(ReadingState& state, size_t from, size_t to) {
  for (size_t k = from; k < to && k < state.placed_from.size(); ++k) state.placed_from[k] = 1;
}

WordSet ask_question_words(const std::vector<QuestionToken>& tokens) {
  WordSet words;
  for (const std::string& piece : ask_split_hyphenated_words(tokens))
    words.insert(ask_normalize_word(piece));
  return words;
}

const StatedNumber& ask_stated_number_at(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t t) {
  if (state.stated_numbers.size() < tokens.size()) state.stated_numbers.resize(tokens.size());
  std::optional<StatedNumber>& at = state.stated_numbers[t];
  if (!at) at = ask_read_stated_number(tokens, t);
  return *at;
}

}  // namespace qd
