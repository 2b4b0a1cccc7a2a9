// tokens.h: a text cut into words, numbers, bracketed lists and single
// symbols, and the folded form in which words are compared: the question
// reader's tokens, and the loader's when it reads an input's meaning and
// its procedure's assumptions.
//
//   ask_tokenize("x=-5 cells")       -> x (word), = (symbol), -5 (number, -5.0),
//                                       cells (word)
//   ask_tokenize("v (1,2 ,3)")       -> v (word), (1, 2, 3) (list)
//   ask_normalize_word("activities") -> "activity"
//
// Every operation here is a pure function of its arguments: it never fails,
// keeps nothing and may run on any thread. Texts are UTF-8; a byte that does
// not start a valid UTF-8 sequence reads as U+FFFD. Counts of characters are
// counts of code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

enum class TokenKind : uint8_t {
  word = 0,
  number = 1,
  list = 2,    // a parenthesised list of numbers, or a bracketed text as written
  symbol = 3,  // any other single character
};

struct QuestionToken {
  std::string lower;  // full lower-case mapping of text (a number list: text itself)
  std::string text;   // as written, after the typographic characters are made ASCII
  double value;       // a number token's value; NaN for every other kind
  bool space_before;  // the token starts the text or follows white space
  TokenKind kind;
};

// The most tokens one text gives, and the most characters of it that are read.
inline constexpr size_t kAskMaxTokens = 400;
inline constexpr size_t kAskMaxChars = 2000;

// Whether tokens[k] is there and is a word.
inline bool ask_word_at(const std::vector<QuestionToken>& tokens, size_t k) {
  return k < tokens.size() && tokens[k].kind == TokenKind::word;
}

// Whether tokens[k] is there and written right against the token before it.
inline bool ask_glued_at(const std::vector<QuestionToken>& tokens, size_t k) {
  return k < tokens.size() && !tokens[k].space_before;
}

// The tokens of `text`, in order: at most kAskMaxTokens of them, from at most
// its first kAskMaxChars characters.
std::vector<QuestionToken> ask_tokenize(std::string_view text);

// The text with every apostrophe removed: how a word is compared with the
// reader's word lists ("what's" -> "whats").
std::string ask_without_apostrophes(std::string_view s);

// The folded form of one (lower-cased) word: a Greek letter spelled out
// ("μ" -> "mu"), a plural ending dropped ("cells" -> "cell", "activities" ->
// "activity"; "mass", "virus", "analysis" stay).
std::string ask_normalize_word(std::string_view word);

// The pieces of the word tokens split at "-", apostrophes removed, in token
// order; not folded.
std::vector<std::string> ask_split_hyphenated_words(const std::vector<QuestionToken>& tokens);

// The lower-case words of a phrase, split at '-' and '_', apostrophes
// removed, not normalised.
std::vector<std::string> phrase_word_list(std::string_view text);

// The first n characters of text, and the same characters as code points.
std::string text_prefix(std::string_view text, size_t n);
std::vector<char32_t> text_prefix_chars(std::string_view text, size_t n);

}  // namespace qd
