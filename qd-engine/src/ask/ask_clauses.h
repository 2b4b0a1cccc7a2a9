// ask_clauses.h: the word-level reading of a question against one capability:
// which clause asks, which words name the asked quantity, which words stand
// around a stated value and how strongly they speak for an input, and which
// word sets describe an input or a text.
//
//   auto t = ask_tokenize("What is the molar mass of glucose?");
//   ask_asked_head_words(t)            -> {"molar", "mass"}
//   ask_content_words(t, 1, t.size())  -> head {"molar", "mass"}, complement {"glucose"}
//   auto u = ask_tokenize("The temperature is 298 K, and ...");
//   value_context_words(u, 3, 1)       -> {("temperature", 1.0)}
//   word_set_from_phrases("molar mass of the sample") -> {"molar", "mass"}
//
// Words are compared with the word lists by their lower-case text with the
// apostrophes removed, so "What" and "Verify" read as question word and
// statement opener. Every operation is pure: it reads its arguments, never
// fails and may run on any thread.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pack/pack.h"
#include "text/tokens.h"

namespace qd {

// A set of words; only membership is ever asked, never an order.
using WordSet = std::unordered_set<std::string>;
// A normalised word's weight for the reader (rarer words weigh more).
using WordWeights = std::unordered_map<std::string, float>;

// The words that name an asked quantity (at most 8) and the words of the
// phrase after "of", "in", ... that complete it (at most 6), in question order.
struct ContentWords {
  std::vector<std::string> head;
  std::vector<std::string> complement;
};

// One word near a stated value and how strongly its position speaks for it.
struct ContextWord {
  std::string text;
  float weight;
};

// The tokens [start, end) of the clause that asks.
struct AskedClause {
  size_t start;
  size_t end;
};

// Membership in the reader's word lists (whole texts, byte for byte).
bool ask_is_leading_word(std::string_view word);
bool ask_is_phrase_ending_word(std::string_view word);
bool ask_is_complement_opener(std::string_view word);
bool ask_is_complement_skip_word(std::string_view word);
bool ask_is_question_word(std::string_view word);
bool ask_is_statement_opener(std::string_view word);
bool ask_is_list_noun(std::string_view word);
// Neither a stop word nor a list noun: a word that tells what is meant.
bool ask_is_telling_word(std::string_view word);
// The pieces of `text` between the separators, empty pieces included.
std::vector<std::string_view> ask_split_at(std::string_view text, char separator);
// The tokens [from, to) as written, a blank where one stood: "1/20", "20 uL".
std::string ask_token_run_text(const std::vector<QuestionToken>& tokens, size_t from, size_t to);

// Whether a lower-case word is a unit of time written out or shortened
// ("day", "hours", "min"): written before numbers ("at day 0, 1, 2"), it is
// their unit.
bool ask_is_time_unit_word(std::string_view word);

// Whether a lower-case word right after a value and its unit is a verb
// saying what the values did or how they were got ("gave", "yielded",
// "measured", "respectively"), so the value's phrase ends there.
bool ask_is_verb_after_value(std::string_view word);

// The head phrase read from tokens[first, end) and the complement that
// follows it after an opener such as "of". `end` is clipped to the token
// count; first >= end gives two empty lists.
ContentWords ask_content_words(const std::vector<QuestionToken>& tokens, size_t first, size_t end);

// The normalised, non-stop words around the value at tokens[index] whose
// following `count` tokens (its unit, a "%") belong to it: up to 6 words
// back (weight 1.0 for the nearest two, then 0.8) and up to 3 forward (1.5,
// then 0.5), each window stopped by punctuation, a number, a list or "and".
// Backward pieces come first, nearest first. index must be a valid index.
std::vector<ContextWord> value_context_words(const std::vector<QuestionToken>& tokens, size_t index,
                                             size_t count);

// How strongly the context words speak for a phrase's word set: the sum of
// each distinct matching word's position weight times its word weight (at
// least 0.5; 1.0 when the weights are empty or lack it). A word counts once,
// with its first (backward) weight.
float phrase_match_score(const std::vector<ContextWord>& context, const WordSet& words,
                         const WordWeights& weights);

// How strongly the verbs among the context words speak for a phrase's word
// set through the noun they are a form of: "translated" or "translating"
// for "translation", "degraded" for "degradation", "decayed" for "decay".
// Each matching verb counts its position weight once; 0 when none match.
float verb_family_score(const std::vector<ContextWord>& context, const WordSet& words);

// Whether the token at i asks: "what", "which" or "how", or an imperative
// question word ("find", "state") that opens its clause, not one that ends
// a name ("steady state").
bool ask_asks_at(const std::vector<QuestionToken>& tokens, size_t i);

// Where a label that ends tokens[from, end) starts, with the "of", "for"
// or "," that joins it on ("Plate count of plate 7", "Hill equation, site
// 2"); `end` when they end in none.
size_t ask_trailing_label_start(const std::vector<QuestionToken>& tokens, size_t from, size_t end);

// Whether tokens[t] is a label's number: a whole number written in digits
// right after a noun or an identifier's mark ("tube 9", "clone #4"), and
// before the end, a stop, ":", ",", ")", "of" ("replicate 3 of 3") or a
// word that ends a phrase ("plasmid 2 with"): nothing after it makes it a
// quantity. Read without a capability, for the words that ask; which
// noun names a thing of a capability is the table of roles' question
// (pack/span_roles.h).
bool ask_label_number_at(const std::vector<QuestionToken>& tokens, size_t t);

// The index after the ":" of a label that opens the question ("Tube 9:",
// "Patient 3 sample:", "Experiment 5, replicate 2:", "Well B7:"): a short
// run of words with a label's number or a well's name (a capital or two and
// one or two digits after a noun), no "=", no value. 0 when none opens it.
size_t ask_label_heading_end(const std::vector<QuestionToken>& tokens);

// The clause from the last question word (or the first token after an
// opening label) to the first following ".", "?", "!" or ";" (or the end).
AskedClause ask_find_asked_clause(const std::vector<QuestionToken>& tokens);

// The head words of the asked clause; empty when the question has no
// question word and opens as a statement or check ("Verify that ...") or
// not with a word ("5 mL of water").
std::vector<std::string> ask_asked_head_words(const std::vector<QuestionToken>& tokens);

// The normalised content words of a text that have at least 3 characters,
// no '-' and are not list nouns.
WordSet word_set_from_phrases(std::string_view text);
// The same of a text's words as ask_normalized_words gives them (the
// reader model's, read once).
WordSet word_set_from_words(std::vector<std::string> words);

// The words that describe an input: the normalised content words of its
// meaning and the normalised pieces of its symbol split at '_' ("C_out"
// adds "c" and "out"; no stop-word or length filter for the symbol).
WordSet input_word_set(std::string_view meaning, std::string_view symbol);

// Inserts the pieces of a symbol between its '_'s, lower-cased and
// normalised, however short.
void add_symbol_pieces(WordSet& set, std::string_view symbol);

// Inserts the normalised word unless it is a stop word or a list noun.
void add_telling_word(WordSet& set, std::string_view word);

// The word split at every '-' (an empty piece stays empty), each piece
// normalised.
std::vector<std::string> word_pieces_normalized(std::string_view word);

// The words, in order, that have at least 3 characters and are neither a
// stop word, a list noun, nor in `exclude` (compared as they stand).
std::vector<std::string> keep_telling_words(std::vector<std::string>&& words, const WordSet& exclude);

// The first choice input of `inputs` (in declared order) whose symbol is
// not in `placed`, or nullptr. Input is any record with `symbol` and
// `type_name` texts (ProcInput).
template <class Inputs, class Names>
auto next_unplaced_choice_input(const Inputs& inputs, const Names& placed) -> decltype(&*std::begin(inputs)) {
  for (const auto& in : inputs) {
    if (ask_is_choice_input_type(in.type_name) && !placed.contains(in.symbol)) return &in;
  }
  return nullptr;
}

// Whether any phrase of entries[index] holds `word` in its word set. Entry
// is any record with `phrases`, each with a `words` set. index must be valid.
template <class Entries>
bool capability_phrase_has_word(const Entries& entries, size_t index, const std::string& word) {
  for (const auto& phrase : entries[index].phrases) {
    if (phrase.words.contains(word)) return true;
  }
  return false;
}

}  // namespace qd
