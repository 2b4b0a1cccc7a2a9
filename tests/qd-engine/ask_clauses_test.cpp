// The reader's clause and word operations: where a head phrase starts and
// stops, when a complement is read, the windows of words around a value and
// their weights, the asked clause of a many-sentence question, and the word
// sets that describe phrases and inputs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/ask_clauses.h"
#include "text/tokens.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using Words = std::vector<std::string>;

size_t index_of(const std::vector<QuestionToken>& t, std::string_view text) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i].text == text) return i;
  }
  ADD_FAILURE() << "no token " << text;
  return 0;
}

// --- ask_content_words ------------------------------------------------------

struct ContentCase {
  const char* text;
  size_t first;
  Words head;
  Words complement;
};

TEST(AskContentWords, HeadAndComplement) {
  const ContentCase cases[] = {
      // Read from after "What" to the end: "is the" passed over.
      {"What is the molar mass of glucose?", 1, {"molar", "mass"}, {"glucose"}},
      // A number and a leading word before the head are passed over.
      {"3 new samples of yeast", 0, {"samples"}, {"yeast"}},
      // A phrase that starts with a phrase-ending word keeps it.
      {"of glucose", 0, {"of", "glucose"}, {}},
      // "%" and "'" before the head are passed over.
      {"% yield of product", 0, {"yield"}, {"product"}},
      // A list or another symbol before the head gives nothing.
      {"(1, 2) mass of water", 0, {}, {}},
      {"= mass of water", 0, {}, {}},
      // A symbol after the head ends it, and "," is no opener.
      {"the rate, of water", 0, {"rate"}, {}},
      // Skip words in the complement do not count; a phrase-ending word ends it.
      {"mass of the water in the beaker", 0, {"mass"}, {"water"}},
      {"mass of each of these cells", 0, {"mass"}, {"cells"}},
      // Apostrophes go; the head word list and the opener are read lower-case.
      {"The cell's Volume OF the sample", 0, {"cells", "volume"}, {"sample"}},
      // The complement stops at 6 words.
      {"mass of a b c d e f g h", 0, {"mass"}, {"b", "c", "d", "e", "f", "g"}},
      // A number in the complement ends it.
      {"mass of 5 cells", 0, {"mass"}, {}},
      // An opener not right after the head is not read.
      {"mass is of water", 0, {"mass"}, {}},
      {"", 0, {}, {}},
  };
  for (const ContentCase& c : cases) {
    const auto t = ask_tokenize(c.text);
    const ContentWords got = ask_content_words(t, c.first, t.size());
    EXPECT_EQ(got.head, c.head) << c.text;
    EXPECT_EQ(got.complement, c.complement) << c.text;
  }
}

TEST(AskContentWords, HeadStopsAtEightWordsThenReadsOpener) {
  const auto t = ask_tokenize("a1 a2 a3 a4 a5 a6 a7 a8 of water");
  const ContentWords got = ask_content_words(t, 0, t.size());
  EXPECT_EQ(got.head, (Words{"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}));
  EXPECT_EQ(got.complement, Words{"water"});
  // A ninth word that is not an opener: no complement, the ninth is not read.
  const auto u = ask_tokenize("a1 a2 a3 a4 a5 a6 a7 a8 a9 of water");
  const ContentWords got2 = ask_content_words(u, 0, u.size());
  EXPECT_EQ(got2.head.size(), 8u);
  EXPECT_TRUE(got2.complement.empty());
}

TEST(AskContentWords, EndIsClippedAndNothingPastItIsRead) {
  const auto t = ask_tokenize("molar mass of glucose");
  // An end past the tokens is clipped.
  EXPECT_EQ(ask_content_words(t, 0, 1000).complement, Words{"glucose"});
  // An end at the opener: the opener is not read.
  const ContentWords at_of = ask_content_words(t, 0, 2);
  EXPECT_EQ(at_of.head, (Words{"molar", "mass"}));
  EXPECT_TRUE(at_of.complement.empty());
  // The complement stops at the end too.
  EXPECT_TRUE(ask_content_words(t, 0, 3).complement.empty());
  // A first index at or past the end gives nothing.
  EXPECT_TRUE(ask_content_words(t, 2, 2).head.empty());
  EXPECT_TRUE(ask_content_words(t, 9, 4).head.empty());
}

// --- value_context_words -----------------------------------------------------

struct ContextCase {
  const char* text;
  const char* value;  // the value token's text
  size_t count;
  std::vector<std::pair<std::string, float>> want;
};

TEST(ValueContextWords, Windows) {
  const ContextCase cases[] = {
      // Stop words count as window words but leave no piece; "," ends forward.
      {"The temperature is 298 K, and the pressure is 1 atm.", "298", 1, {{"temperature", 1.0f}}},
      // A value at the first token has no backward window; the stop word "is"
      // is the third forward word, so "here" is not read.
      {"5 mL water volume is here", "5", 1, {{"water", 1.5f}, {"volume", 0.5f}}},
      // "and" right before the value leaves no backward words.
      {"rate and 5 cells", "5", 0, {{"cell", 1.5f}}},
      // Backward weights: 1.0 for the first two counted words, then 0.8; the
      // stop word "of" is counted though it adds nothing.
      {"initial mass of enzyme sample 7", "7", 0,
       {{"sample", 1.0f}, {"enzyme", 1.0f}, {"mass", 0.8f}, {"initial", 0.8f}}},
      // The backward window ends after six counted words.
      {"w1 w2 w3 w4 w5 w6 w7 9", "9", 0,
       {{"w7", 1.0f}, {"w6", 1.0f}, {"w5", 0.8f}, {"w4", 0.8f}, {"w3", 0.8f}, {"w2", 0.8f}}},
      // The forward window ends after three counted words, and a number ends a window.
      {"x 2 alpha beta gamma delta", "2", 0,
       {{"x", 1.0f}, {"alpha", 1.5f}, {"beta", 0.5f}, {"gamma", 0.5f}}},
      {"1 cells 2 water", "2", 0, {{"cell", 1.0f}, {"water", 1.5f}}},
      // Other symbols are passed over without counting.
      {"pH ( of ) = 7 (", "7", 0, {{"ph", 1.0f}}},
      // A hyphenated word gives its normalised pieces with one weight.
      {"Michaelis-Menten constants' 4", "4", 0,
       {{"constant", 1.0f}, {"michaelis", 1.0f}, {"menten", 1.0f}}},
      // Pieces are tested against the stop words after folding: "what's"
      // folds to the stop word "what", "does" to "doe", which is not one.
      {"what's does 6", "6", 0, {{"doe", 1.0f}}},
      // The value's own following tokens are skipped: "%" here.
      {"yield 40 % overall", "40", 1, {{"yield", 1.0f}, {"overall", 1.5f}}},
  };
  for (const ContextCase& c : cases) {
    const auto t = ask_tokenize(c.text);
    const auto got = value_context_words(t, index_of(t, c.value), c.count);
    std::vector<std::pair<std::string, float>> pairs;
    for (const ContextWord& w : got) pairs.emplace_back(w.text, w.weight);
    EXPECT_EQ(pairs, c.want) << c.text;
  }
}

// --- phrase_match_score ------------------------------------------------------

TEST(PhraseMatchScore, WeightsAndRepeats) {
  const WordSet temperature{"temperature"};
  const std::vector<ContextWord> one{{"temperature", 1.0f}};
  EXPECT_EQ(phrase_match_score(one, temperature, {}), 1.0f);
  EXPECT_EQ(phrase_match_score(one, temperature, {{"other", 3.0f}}), 1.0f);
  EXPECT_EQ(phrase_match_score(one, temperature, {{"temperature", 0.3f}}), 0.5f);
  EXPECT_EQ(phrase_match_score(one, temperature, {{"temperature", 2.0f}}), 2.0f);
  // A word before and after the value counts once, with its backward weight.
  const std::vector<ContextWord> twice{{"temperature", 0.8f}, {"temperature", 1.5f}};
  EXPECT_EQ(phrase_match_score(twice, temperature, {}), 0.8f);
  // Several words add, unmatched ones do not.
  const std::vector<ContextWord> mixed{{"molar", 1.0f}, {"cell", 1.0f}, {"mass", 0.8f}};
  EXPECT_EQ(phrase_match_score(mixed, WordSet{"molar", "mass"}, {{"mass", 1.5f}}), 1.0f + 1.5f * 0.8f);
  EXPECT_EQ(phrase_match_score({}, temperature, {}), 0.0f);
  EXPECT_EQ(phrase_match_score(one, WordSet{}, {}), 0.0f);
}

// --- the asked clause ------------------------------------------------------

TEST(AskFindAskedClause, LastQuestionWordToItsEnd) {
  const auto t = ask_tokenize("Find the rate. What is the yield?");
  const AskedClause c = ask_find_asked_clause(t);
  EXPECT_EQ(t[c.start].text, "What");
  EXPECT_EQ(t[c.end].text, "?");
  // No question word: from 0; no ending mark: to the end; the comma does not end it.
  const auto u = ask_tokenize("mass of cells, in grams");
  const AskedClause d = ask_find_asked_clause(u);
  EXPECT_EQ(d.start, 0u);
  EXPECT_EQ(d.end, u.size());
  // The end is searched after the start, so a mark at the start is not it.
  const auto v = ask_tokenize(". mass; rest");
  EXPECT_EQ(ask_find_asked_clause(v).end, 2u);
  const AskedClause e = ask_find_asked_clause({});
  EXPECT_EQ(e.start, 0u);
  EXPECT_EQ(e.end, 0u);
}

TEST(AskAskedHeadWords, QuestionsStatementsAndChecks) {
  const std::pair<const char*, Words> cases[] = {
      {"What is the molar mass of glucose?", {"molar", "mass"}},
      {"Molar mass of glucose.", {"molar", "mass"}},
      {"Verify that the rate is 5.", {}},
      {"5 mL of water", {}},
      {"Given a rate of 5, find the expected total yield.", {"yield"}},
      {"Find the rate. What is the yield?", {"yield"}},
      {"Calculate the Km for 5 mM substrate", {"km"}},
      {"This cell volume is 5 fL", {}},
      // "The" opens no statement: the leading word is passed over.
      {"The cell volume is 5 fL", {"cell", "volume"}},
      {"Cell volume is 5 fL", {"cell", "volume"}},
      // "whats" is no question word: read from 0, and "the" after the
      // first head word is kept.
      {"What's the pH?", {"whats", "the", "ph"}},
      {"", {}},
      {"?", {}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ask_asked_head_words(ask_tokenize(text)), want) << text;
}

// --- word lists and sets ---------------------------------------------------

TEST(PhraseWordList, LowerCaseSplitNotNormalised) {
  EXPECT_EQ(phrase_word_list("Initial_Rate of Michaelis-Menten enzymes' 5"),
            (Words{"initial", "rate", "of", "michaelis", "menten", "enzymes"}));
  EXPECT_TRUE(phrase_word_list("").empty());
}

TEST(WordSetFromPhrases, FiltersShortAndListNouns) {
  EXPECT_EQ(word_set_from_phrases("molar mass of the sample"), (WordSet{"molar", "mass"}));
  // Short words and list nouns go; plurals fold first ("samples" -> list noun).
  EXPECT_EQ(word_set_from_phrases("pH of samples, mean cell counts"), (WordSet{"mean", "cell", "count"}));
  // A hyphenated word is kept only as its pieces.
  EXPECT_EQ(word_set_from_phrases("Michaelis-Menten"), (WordSet{"michaelis", "menten"}));
  // Three characters, not three bytes: "μm" folds to "mum" (3) but "μ" alone to "mu" (2).
  EXPECT_EQ(word_set_from_phrases("μ"), WordSet{});
}

TEST(InputWordSet, MeaningAndSymbolPieces) {
  EXPECT_EQ(input_word_set("concentration of the outflow", "C_out"),
            (WordSet{"concentration", "outflow", "c", "out"}));
  // Empty pieces are skipped, symbol pieces are normalised but not filtered.
  EXPECT_EQ(input_word_set("", "_Rates__of_"), (WordSet{"rate", "of"}));
}

TEST(AddTellingWord, NormalisesAndFilters) {
  WordSet set;
  add_telling_word(set, "cells");
  add_telling_word(set, "the");
  add_telling_word(set, "samples");  // folds to a list noun
  add_telling_word(set, "k");        // no length limit here
  EXPECT_EQ(set, (WordSet{"cell", "k"}));
}

TEST(WordPiecesNormalized, SplitsAtEveryHyphen) {
  EXPECT_EQ(word_pieces_normalized("cells--rates"), (Words{"cell", "", "rate"}));
  EXPECT_EQ(word_pieces_normalized("mass"), Words{"mass"});
}

TEST(KeepTellingWords, DropsShortStopListAndExcluded) {
  EXPECT_EQ(keep_telling_words({"of", "dataset", "mass", "ph"}, {}), Words{"mass"});
  // Compared as they stand: "samples" is not the list noun "sample".
  EXPECT_EQ(keep_telling_words({"samples", "mass", "rate", "μmol"}, WordSet{"rate"}),
            (Words{"samples", "mass", "μmol"}));
}

// --- inputs and capability entries ------------------------------------------

struct Input {
  std::string symbol;
  std::string type_name;
};

TEST(NextUnplacedInput, DeclaredOrderByClass) {
  const std::vector<Input> inputs = {
      {"n", "integer"}, {"v", "vector"}, {"m", "matrix"}, {"x", ""}, {"mode", "choice"}, {"flag", "boolean"},
      {"y", "number"},  {"g", "edges"},  {"t", "text"}};
  const WordSet none;
  EXPECT_EQ(next_unplaced_choice_input(inputs, none)->symbol, "mode");
  const WordSet placed{"n", "x", "v", "m", "mode"};
  EXPECT_EQ(next_unplaced_choice_input(inputs, placed), nullptr);
  // Type names are compared byte for byte.
  const std::vector<Input> odd = {{"a", "Choice"}};
  EXPECT_EQ(next_unplaced_choice_input(odd, none), nullptr);
}

struct Phrase {
  WordSet words;
};
struct Entry {
  std::vector<Phrase> phrases;
};

TEST(CapabilityPhraseHasWord, AnyPhrase) {
  const std::vector<Entry> entries = {{{{WordSet{"molar"}}, {WordSet{"mass", "weight"}}}}, {}};
  EXPECT_TRUE(capability_phrase_has_word(entries, 0, "mass"));
  EXPECT_TRUE(capability_phrase_has_word(entries, 0, "molar"));
  EXPECT_FALSE(capability_phrase_has_word(entries, 0, "volume"));
  EXPECT_FALSE(capability_phrase_has_word(entries, 1, "mass"));
}

}}  // namespace
}  // namespace qd
