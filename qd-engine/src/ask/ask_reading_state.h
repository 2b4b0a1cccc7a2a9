// ask_reading_state.h: the working state of one reading of a question
// against one procedure, shared by its steps: which tokens are read, which
// inputs have a value, and the rarity above which a word tells capabilities
// apart. Made when the reading starts and dropped when it is returned; two
// readings never share one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/ask_asked_output.h"
#include "ask/ask_clauses.h"
#include "ask/ask_model.h"
#include "pack/span_roles.h"
#include "ask/ask_reading.h"
#include "ask/ask_stated_number.h"
#include "ask/ask_roles.h"
#include "ask/ask_values.h"
#include "ask/ask_whole_numbers.h"
#include "text/tokens.h"
#include "pack/input_value.h"
#include "pack/pack.h"
#include "pack/reading_context.h"
#include "pack/value_words.h"

namespace qd {

// What the question says whatever procedure reads it, read once per
// question and shared by the readings of its candidates. The tokens a
// reading reads depend on its procedure only where its notations join
// some ("1:40", "x g"); each distinct token list has its own entries.
struct TokensMemo {
  std::vector<QuestionToken> tokens;
  // The stated numbers read (ask_read_stated_number), and per token the
  // place of its own among them plus one, 0 until read: only the numbers'
  // tokens have one, and a list of tokens as long as a question of a
  // page's length holds a few hundred bytes per token otherwise.
  std::deque<StatedNumber> stated_numbers;
  std::vector<uint32_t> stated_number_at;
  // 1 where a word of the asked clause is a unit or a piece of one, alone
  // or with the word before or after it ("mL", the "x" of "x g"), once
  // worked out (ask_asked_unit_words).
  std::optional<std::vector<uint8_t>> asked_unit_words;
  // The unit written after each token, once read (ask_read_unit_text).
  std::vector<std::optional<std::optional<UnitReading>>> unit_texts;
  // ask_value_tokens of the tokens, once worked out.
  std::optional<std::vector<uint8_t>> value_tokens;
  // ask_asked_head_words and ask_asked_words of the tokens, once read.
  std::optional<std::vector<std::string>> asked_head_words;
  std::optional<ContentWords> asked_words;
  // Each token's question words (ask_question_words of it alone), once
  // read; empty until then.
  std::vector<std::vector<std::string>> token_words;
  // ask_asked_writing of the tokens, once read.
  std::optional<AskedWriting> asked_writing;
  // Per token: 1 where the word alone reads as a unit with a dimension and
  // is no stop word, 0 where not; unset until asked.
  std::vector<std::optional<bool>> unit_alone;
  // Per token: the lexicon's classes of the word (value_words_classes),
  // once read.
  std::vector<std::optional<WordClasses>> word_classes;
  // What each token is (span_roles_per_token), once read; and the whole
  // numbers of the tokens, per [takes_lists][dilutions], once read.
  std::optional<std::vector<SpanRole>> roles;
  struct Whole {
    TokensMemo* read;  // the entry of the tokens with each whole number one token
    std::vector<std::pair<size_t, size_t>> fragments;  // as WholeNumbers has them
    std::vector<SpanRole> roles;
  };
  std::optional<Whole> whole[2][2];
  // ask_number_words_end at each token, once worked out; empty until then.
  std::vector<std::optional<size_t>> number_words_ends;
  // Where a number's unit written in pieces ends, by (where its unit
  // begins, where its first piece ends), once worked out (ask_account).
  std::map<std::pair<size_t, size_t>, size_t> unit_pieces_ends;
};

struct QuestionMemo {
  std::deque<TokensMemo> token_lists;  // a deque keeps each entry in place
};

// The entry of `memo` for these tokens, made where there is none.
TokensMemo& question_memo_for(QuestionMemo& memo, const std::vector<QuestionToken>& tokens);
TokensMemo& question_memo_for(QuestionMemo& memo, std::vector<QuestionToken>&& tokens);

struct ReadingState {
  std::vector<uint8_t> consumed;           // 1: the token was read as (part of) a value
  std::vector<uint8_t> list_name;          // 1: the token names an input inside a list of names
  std::vector<uint8_t> placed_from;        // 1: a placed value was read from the token
  // What each token is for this reading (ask_read_roles), and what it is
  // as written, before the words beside each number were read
  // (pack/span_roles.h); the tokens of a value offered to an input rather
  // than placed.
  std::vector<SpanRole> roles;
  std::span<const SpanRole> written;
  std::vector<uint8_t> offered_from;
  std::map<std::string, InputValue> placed;  // input symbol to its value
  // The inputs a "symbol =" of the question gives a value, read or refused:
  // a number inside a name ("10 mM MgCl2") is never theirs.
  std::vector<const ProcInput*> assigned;
  // The token spans [first, end) of the values the reading leaves unread.
  std::vector<std::pair<size_t, size_t>> unread_spans;
  std::vector<ValueRead> reads;              // how each placed value was read, by input
  float rare_threshold = 0.0f;             // ask_rare_word_threshold of the reader model
  // Whether the question opens as the capability's documented questions
  // do, once worked out (ask_opens_as_documented).
  std::optional<bool> opens_documented;
  // Whether its asked words are the capability's name, once worked out.
  std::optional<bool> states_title;
  // The stated number read at each token, once read (ask_stated_number_at):
  // several steps read the same number, and each reading reads its unit.
  std::vector<std::optional<StatedNumber>> stated_numbers;
  // The output the question writes as its symbol (ask_output_written_as_symbol),
  // once read.
  std::optional<std::optional<std::string>> written_as_symbol;
  ContentWords own_asked_words;  // ask_asked_words_of where the reading has no memo
  std::optional<AskedWriting> own_asked_writing;  // ask_asked_writing_at where it has none
  // The question's memo for the tokens this reading reads, and those
  // tokens: a step reading other tokens reads them itself.
  TokensMemo* memo = nullptr;
  const std::vector<QuestionToken>* memo_tokens = nullptr;
};

// ask_read_stated_number(tokens, t), read once per question (once per
// reading where the reading has no memo of these tokens).
const StatedNumber& ask_stated_number_at(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t t);

// ask_number_words_end(tokens, t), worked out once per question.
size_t ask_number_words_end_at(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t t);

// ask_asked_writing(tokens), read once per question.
const AskedWriting& ask_asked_writing_at(ReadingState& state, const std::vector<QuestionToken>& tokens);

// Whether the word at k alone reads as a unit with a dimension and is no
// stop word ("days" of "t (days) ="), worked out once per question.
bool ask_word_is_unit_at(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t k);

// Whether the token at k is a word of the lexicon's class (value_words_is
// of its written and lower-cased forms), each word looked up once a
// question.
bool ask_token_is(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t k, WordClass cls);

// ask_read_unit_text(memo.tokens, t), read once per question.
std::optional<UnitReading> tokens_memo_unit_text(TokensMemo& memo, size_t t);

// ask_read_unit_text(tokens, t), read once per question.
std::optional<UnitReading> ask_unit_text_at(ReadingState& state, const std::vector<QuestionToken>& tokens, size_t t);

// ask_asked_head_words(tokens), read once per question.
std::vector<std::string> ask_asked_head_words_at(ReadingState& state, const std::vector<QuestionToken>& tokens);

// ask_question_words of the tokens, leaving out those where `skip` is not
// 0 (a reading's consumed tokens), each token's words read once per question.
WordSet ask_question_words_of(ReadingState& state, const std::vector<QuestionToken>& tokens,
                              const std::vector<uint8_t>* skip = nullptr);

// ask_value_tokens(tokens), worked out once per question.
std::vector<uint8_t> ask_value_tokens_at(ReadingState& state, const std::vector<QuestionToken>& tokens);

// ln(n / 15 + 1) in the steps of an idf: n as float, the quotient and sum in
// float, the logarithm in double rounded to float. A word whose idf is at
// least this is found in the phrases of at most 15 capabilities.
float ask_rare_word_threshold(size_t entries);

// Notes that a placed value was read from the tokens [from, to).
void reading_state_mark_placed(ReadingState& state, size_t from, size_t to);

// Notes how the value placed on `symbol` was read: from the tokens [from,
// to), decided and said as `how` says (its input and text are set here). A
// later value of the same input replaces the earlier's note, as it replaces
// the value.
void reading_state_note_read(ReadingState& state, const std::vector<QuestionToken>& tokens, const std::string& symbol,
                             size_t from, size_t to, ValueRead how = {});

// Moves the notes of the placed values into the reading.
void reading_state_hand_reads(ReadingState& state, Reading& reading);

// A fresh state for a question of token_count tokens.
ReadingState reading_state_start(const ReaderModel& rm, size_t token_count);

// The question words: the word tokens' lower-case texts split at '-',
// apostrophes removed, each piece normalised.
WordSet ask_question_words(const std::vector<QuestionToken>& tokens);

// What every step of one reading reads and writes.
struct ReadContext {
  const Model& model;
  const ReaderModel& rm;
  const Procedure& procedure;
  const std::vector<QuestionToken>& tokens;
  ReadingState& state;
  Reading& reading;
  // What the question's own numbers and the system say of its decimal
  // mark, built once per question; every typed reading of a step uses it.
  const ReadingContext& evidence = kNoReadingEvidence;
};

}  // namespace qd
