// The working state of one reading: fresh per reading, with the rarity
// threshold computed in the steps an idf weight is computed in, so that a
// word of exactly fifteen entries compares equal to it.
#include "ask/ask_reading_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ask/ask_clauses.h"
#include "ask/ask_naming.h"
#include "ask/ask_values.h"

namespace qd {

// With 150 entries the sum is 150 / 15 + 1 = 11 and the result ln 11, about 2.398; with none it is
// ln 1 = 0. Doing the division in double could shift the last bit and break the equality at
// fifteen entries.
float ask_rare_word_threshold(size_t entries) {
  const float sum = static_cast<float>(entries) / 15.0f + 1.0f;
  return static_cast<float>(std::log(static_cast<double>(sum)));
}

// The per-token vectors get their full length here, so steps can index them by token. The memo
// pointers stay null, and until both are set the lookups below work without a memo.
ReadingState reading_state_start(const ReaderModel& rm, size_t token_count) {
  ReadingState state;
  state.consumed.assign(token_count, 0);
  state.list_name.assign(token_count, 0);
  state.placed_from.assign(token_count, 0);
  state.roles.assign(token_count, SpanRole::value);
  state.offered_from.assign(token_count, 0);
  state.rare_threshold = ask_rare_word_threshold(rm.entries.size());
  return state;
}

void reading_state_mark_placed(ReadingState& state, size_t from, size_t to) {
  // The span is cut at the token count: with 5 tokens, [3, 9) marks 3 and 4. An empty or reversed
  // span marks nothing.
  for (size_t k = from; k < to && k < state.placed_from.size(); ++k) state.placed_from[k] = 1;
}

void reading_state_note_read(ReadingState& state, const std::vector<QuestionToken>& tokens, const std::string& symbol,
                             size_t from, size_t to, ValueRead how) {
  how.input = symbol;
  how.text = ask_token_run_text(tokens, from, to);
  // A replaced note keeps its place, so the notes stay in the order in which their inputs were
  // first read.
  for (ValueRead& r : state.reads) {
    if (r.input == symbol) {
      r = std::move(how);
      return;
    }
  }
  // One block for the few inputs of a capability, not one per value.
  if (state.reads.capacity() == 0) state.reads.reserve(8);
  state.reads.push_back(std::move(how));
}

// The notes are moved, not copied, so state.reads must not be relied on afterwards.
void reading_state_hand_reads(ReadingState& state, Reading& reading) { reading.reads = std::move(state.reads); }

WordSet ask_question_words(const std::vector<QuestionToken>& tokens) {
  WordSet words;
  for (const std::string& piece : ask_split_hyphenated_words(tokens))
    words.insert(ask_normalize_word(piece));
  return words;
}

namespace {

// Spacing counts as well as text, so the same words spaced differently get separate memo entries.
// Without the NaN case, a list holding a word would never match its own copy.
bool same_token(const QuestionToken& a, const QuestionToken& b) {
  // A word's value is NaN: two tokens hold the same value when both do.
  const bool same_value = a.value == b.value || (std::isnan(a.value) && std::isnan(b.value));
  return a.kind == b.kind && a.space_before == b.space_before && same_value && a.text == b.text &&
         a.lower == b.lower;
}

// Compares the address of the list, not its contents: an equal copy held elsewhere is not served
// from the memo. The list must therefore stay in place and unchanged while the state points to it.
bool memo_of(const ReadingState& state, const std::vector<QuestionToken>& tokens) {
  return state.memo != nullptr && state.memo_tokens == &tokens;
}

TokensMemo* memo_entry_of(QuestionMemo& memo, const std::vector<QuestionToken>& tokens) {
  for (TokensMemo& m : memo.token_lists) {
    // The sizes are compared first because std::equal is given no end for the second list and
    // would run past a shorter one.
    if (m.tokens.size() == tokens.size() &&
        std::equal(tokens.begin(), tokens.end(), m.tokens.begin(), same_token))
      return &m;
  }
  return nullptr;
}

}  // namespace

TokensMemo& question_memo_for(QuestionMemo& memo, const std::vector<QuestionToken>& tokens) {
  if (TokensMemo* m = memo_entry_of(memo, tokens)) return *m;
  TokensMemo& made = memo.token_lists.emplace_back();
  made.tokens = tokens;
  return made;
}

// The tokens are moved from only when a new entry is made; on a match the caller's list is left as
// it was.
TokensMemo& question_memo_for(QuestionMemo& memo, std::vector<QuestionToken>&& tokens) {
  if (TokensMemo* m = memo_entry_of(memo, tokens)) return *m;
  TokensMemo& made = memo.token_lists.emplace_back();
  made.tokens = std::move(tokens);
  return made;
}

const StatedNumber& ask_stated_number_at(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t t) {
  if (memo_of(state, tokens) && t < tokens.size()) {
    TokensMemo& memo = *state.memo;
    if (memo.stated_number_at.size() < tokens.size()) memo.stated_number_at.resize(tokens.size(), 0);
    // Zero means unread, so places are stored plus one: if token 4 is the first number read,
    // stated_number_at[4] becomes 1 and the result is stated_numbers[0].
    if (memo.stated_number_at[t] == 0) {
      memo.stated_numbers.push_back(ask_read_stated_number(tokens, t));  // a deque keeps the others in place
      memo.stated_number_at[t] = static_cast<uint32_t>(memo.stated_numbers.size());
    }
    return memo.stated_numbers[memo.stated_number_at[t] - 1];
  }
  if (state.stated_numbers.size() < tokens.size()) state.stated_numbers.resize(tokens.size());
  std::optional<StatedNumber>& at = state.stated_numbers[t];
  if (!at) at = ask_read_stated_number(tokens, t);
  return *at;
}

size_t ask_number_words_end_at(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t t) {
  if (!memo_of(state, tokens)) return ask_number_words_end(tokens, t);
  std::vector<std::optional<size_t>>& ends = state.memo->number_words_ends;
  if (ends.size() < tokens.size()) ends.resize(tokens.size());
  // The optional tells a position not yet worked out from any end that is a real result, 0
  // included.
  if (!ends[t]) ends[t] = ask_number_words_end(tokens, t);
  return *ends[t];
}

const AskedWriting& ask_asked_writing_at(ReadingState& state, const std::vector<QuestionToken>& tokens) {
  std::optional<AskedWriting>& writing = memo_of(state, tokens) ? state.memo->asked_writing : state.own_asked_writing;
  if (!writing) writing = ask_asked_writing(tokens);
  return *writing;
}

namespace {

bool word_is_unit(const QuestionToken& word) {
  // Stop words are turned away before the unit parser sees them, so one that is also spelled like
  // a unit does not count.
  if (word.kind != TokenKind::word || ask_is_stop_word(word.lower)) return false;
  const std::optional<WrittenUnit> unit = ask_parse_unit(word.text);
  return unit && !unit->unit.dim.is_none();
}

}  // namespace

bool ask_word_is_unit_at(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t k) {
  if (k >= tokens.size()) return false;
  if (!memo_of(state, tokens)) return word_is_unit(tokens[k]);
  std::vector<std::optional<bool>>& memo = state.memo->unit_alone;
  if (memo.size() != tokens.size()) memo.assign(tokens.size(), std::nullopt);
  if (!memo[k]) memo[k] = word_is_unit(tokens[k]);
  return *memo[k];
}

bool ask_token_is(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t k, WordClass cls) {
  if (k >= tokens.size() || tokens[k].kind != TokenKind::word) return false;
  // The number class is put to value_words_is each time and never answered from the memoised
  // classes.
  if (cls == WordClass::number || !memo_of(state, tokens)) return value_words_is(tokens[k].text, tokens[k].lower, cls);
  std::vector<std::optional<WordClasses>>& memo = state.memo->word_classes;
  if (memo.size() != tokens.size()) memo.assign(tokens.size(), std::nullopt);
  // One lookup stores all the word's classes together, so a later question about another class of
  // the same word needs no new one.
  if (!memo[k]) memo[k] = value_words_classes(tokens[k].text, tokens[k].lower);
  return memo[k]->has(cls);
}

std::optional<UnitReading> tokens_memo_unit_text(TokensMemo& memo, size_t t) {
  // A position at or past the end has no slot in unit_texts, so it goes straight to the reader.
  if (t >= memo.tokens.size()) return ask_read_unit_text(memo.tokens, t);
  if (memo.unit_texts.size() < memo.tokens.size()) memo.unit_texts.resize(memo.tokens.size());
  // The outer optional says whether the position was read, the inner whether a unit was found, so
  // a finding of no unit is remembered too.
  std::optional<std::optional<UnitReading>>& at = memo.unit_texts[t];
  if (!at) at = ask_read_unit_text(memo.tokens, t);
  return *at;
}

std::optional<UnitReading> ask_unit_text_at(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t t) {
  if (!memo_of(state, tokens)) return ask_read_unit_text(tokens, t);
  // This reads the memo's own copy of the tokens, so state.memo must be the entry made for the
  // list memo_tokens points to.
  return tokens_memo_unit_text(*state.memo, t);
}

std::vector<uint8_t> ask_value_tokens_at(ReadingState& state, const std::vector<QuestionToken>& tokens) {
  if (!memo_of(state, tokens)) return ask_value_tokens(tokens);
  std::optional<std::vector<uint8_t>>& memo = state.memo->value_tokens;
  // Numbers are fetched through ask_stated_number_at, so those already read for this question are
  // reused and new ones are kept for later steps.
  if (!memo) memo = ask_value_tokens(tokens, [&](size_t t) -> const StatedNumber& {
    return ask_stated_number_at(state, tokens, t);
  });
  return *memo;
}

std::vector<std::string> ask_asked_head_words_at(ReadingState& state, const std::vector<QuestionToken>& tokens) {
  if (!memo_of(state, tokens)) return ask_asked_head_words(tokens);
  std::optional<std::vector<std::string>>& memo = state.memo->asked_head_words;
  if (!memo) memo = ask_asked_head_words(tokens);
  return *memo;
}

WordSet ask_question_words_of(ReadingState& state, const std::vector<QuestionToken>& tokens,
                              const std::vector<uint8_t>* skip) {
  // A skip list shorter than the tokens leaves the rest in: {0, 1} over three tokens drops only
  // the second.
  const auto skipped = [&](size_t k) { return skip != nullptr && k < skip->size() && (*skip)[k] != 0; };
  if (!memo_of(state, tokens)) {
    std::vector<QuestionToken> kept;
    for (size_t k = 0; k < tokens.size(); ++k)
      if (!skipped(k)) kept.push_back(tokens[k]);
    return ask_question_words(kept);
  }
  std::vector<std::vector<std::string>>& words = state.memo->token_words;
  // A differing size means the words were not split yet. They are stored for every token whatever
  // `skip` says, so readings that skip different tokens can share them.
  if (words.size() != tokens.size()) {
    words.assign(tokens.size(), {});
    for (size_t k = 0; k < tokens.size(); ++k) {
      // Tokens that are not words keep an empty list and add nothing to the set below.
      if (tokens[k].kind != TokenKind::word) continue;
      for (const std::string& piece : ask_split_hyphenated_words(std::vector<QuestionToken>{tokens[k]}))
        words[k].push_back(ask_normalize_word(piece));
    }
  }
  WordSet out;
  for (size_t k = 0; k < tokens.size(); ++k)
    if (!skipped(k)) out.insert(words[k].begin(), words[k].end());
  return out;
}

}  // namespace qd
