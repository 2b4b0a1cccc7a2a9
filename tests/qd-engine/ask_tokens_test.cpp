// The question reader's tokens and word folding: where signs, exponents,
// hyphens and apostrophes belong, which parentheses are number lists, the
// Unicode classes and case mapping, text that is not UTF-8, the length limits,
// and the content words built from them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "pack/value_words.h"
#include "text/tokens.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

char kind_letter(TokenKind kind) {
  switch (kind) {
    case TokenKind::word: return 'w';
    case TokenKind::number: return 'n';
    case TokenKind::list: return 'l';
    case TokenKind::symbol: return 's';
  }
  return '?';
}

// "w:x s:= n:-5": each token's kind and text, so that a table row shows the
// whole cut of its input at a glance.
std::string shape(std::string_view text) {
  std::string out;
  for (const QuestionToken& t : ask_tokenize(text)) {
    if (!out.empty()) out += ' ';
    out += kind_letter(t.kind);
    out += ':';
    out += t.text;
  }
  return out;
}

struct ShapeCase {
  const char* input;
  const char* tokens;
};

void expect_shapes(const std::vector<ShapeCase>& cases) {
  for (const ShapeCase& c : cases) EXPECT_EQ(shape(c.input), c.tokens) << "input: " << c.input;
}

TEST(AskTokenize, EmptyAndWhiteSpaceGiveNoTokens) {
  expect_shapes({
      {"", ""},
      {" \t\n\r\v\f", ""},
      // No-break, em and ideographic spaces and the line separator are
      // Unicode white space too.
      {"\u00a0\u2003\u3000\u2028", ""},
  });
}

TEST(AskTokenize, SignJoinsANumberOnlyWhereAValueMayStart) {
  expect_shapes({
      {"x=-5", "w:x s:= n:-5"},
      {"2-3", "n:2 s:- n:3"},
      {"2 -3", "n:2 n:-3"},
      {"-3", "n:-3"},
      {"+3", "n:+3"},
      {"a+5", "w:a s:+ n:5"},
      {"f(-1)", "w:f s:( n:-1 s:)"},
      {"a,-2", "w:a s:, n:-2"},
      {"{-2}", "s:{ n:-2 s:}"},
      {"k:-2;+3", "w:k s:: n:-2 s:; n:+3"},
      {"x<-2 y>+2", "w:x s:< n:-2 w:y s:> n:+2"},
      {"2*-3", "n:2 s:* s:- n:3"},
      {"3)-2", "n:3 s:) s:- n:2"},
      // A sign needs a digit after it, or a point and a digit.
      {"-.5", "n:-.5"},
      {"-.", "s:- s:."},
      {"-x", "s:- w:x"},
      {"-", "s:-"},
      {"- 5", "s:- n:5"},
      // The minus sign, en dash and em dash are hyphen-minus by then.
      {"\u22125", "n:-5"},
      {"x=\u20135", "w:x s:= n:-5"},
      {"2\u20143", "n:2 s:- n:3"},
  });
}

TEST(AskTokenize, ExponentOnlyWhenNoLetterFollowsIt) {
  expect_shapes({
      {"3e5", "n:3e5"},
      {"1e-3", "n:1e-3"},
      {"1E+2 mM", "n:1E+2 w:mM"},
      {"2e3x", "n:2 w:e3x"},
      {"3eV", "n:3 w:eV"},
      {"1e", "n:1 w:e"},
      {"1e-", "n:1 w:e s:-"},
      {"1e+x", "n:1 w:e s:+ w:x"},
      // Only letters stop an exponent: "_", "²" and "%" do not...
      {"2e3_", "n:2e3 w:_"},
      {"2e3\u00b2", "n:2e3 s:\u00b2"},
      {"5e2%", "n:5e2 s:%"},
      // ...and a letter outside ASCII does.
      {"2e3\u00e9", "n:2 w:e3\u00e9"},
      {"1.5e3.2", "n:1.5e3 n:.2"},
  });
}

TEST(AskTokenize, DecimalPointBelongsToANumberOnlyBeforeADigit) {
  expect_shapes({
      {"5.", "n:5 s:."},
      {".5", "n:.5"},
      {"1.2.3", "n:1.2 n:.3"},
      {"a.5", "w:a n:.5"},
      {"0.25 mL.", "n:0.25 w:mL s:."},
  });
}

TEST(AskTokenize, NumberValuesReadTheWholeLiteral) {
  struct Case {
    const char* input;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {"-5", -5.0},        {"3e5", 300000.0}, {"1e-3", 0.001},   {".5", 0.5},
      {"-.5", -0.5},       {"+2", 2.0},       {"0.1", 0.1},      {"1e400", inf},
      {"-1e400", -inf},    {"1e-400", 0.0},   {"007", 7.0},      {"1.5E+2", 150.0},
      {"\u22122.5", -2.5}, {"123456789012345678901234567890", 1.2345678901234568e29},
  };
  for (const Case& c : cases) {
    const std::vector<QuestionToken> tokens = ask_tokenize(c.input);
    ASSERT_EQ(tokens.size(), 1u) << c.input;
    EXPECT_EQ(tokens[0].kind, TokenKind::number) << c.input;
    EXPECT_EQ(tokens[0].value, c.value) << c.input;
    EXPECT_EQ(std::signbit(tokens[0].value), std::signbit(c.value)) << c.input;
  }
  // Negative zero keeps its sign: the value is the literal's, sign included.
  EXPECT_TRUE(std::signbit(ask_tokenize("-0")[0].value));
}

TEST(AskTokenize, OnlyNumbersCarryAValue) {
  for (const QuestionToken& t : ask_tokenize("x = (1, 2) [3] y - 4 \u00e9")) {
    if (t.kind == TokenKind::number) {
      EXPECT_EQ(t.value, 4.0);
    } else {
      EXPECT_TRUE(std::isnan(t.value)) << t.text;
    }
  }
}

TEST(AskTokenize, ParenthesisOfNumbersIsOneListToken) {
  expect_shapes({
      {"(1, 2, 3)", "l:(1, 2, 3)"},
      {"(1,2)", "l:(1, 2)"},
      {"( 1,2 ,3 )", "l:(1, 2, 3)"},
      {"(1e3,-.5,+2,5.)", "l:(1e3, -.5, +2, 5.)"},
      // No-break and em spaces around a piece are trimmed like blanks.
      {"(1,\u00a02,\u20033)", "l:(1, 2, 3)"},
      {"v(1,2)w", "w:v l:(1, 2) w:w"},
      {"(1, 2)(3, 4)", "l:(1, 2) l:(3, 4)"},
      // One piece, a word, an empty piece: not number lists.
      {"(5)", "s:( n:5 s:)"},
      {"(x, y)", "s:( w:x s:, w:y s:)"},
      {"(1, , 2)", "s:( n:1 s:, s:, n:2 s:)"},
      {"(1, 2,)", "s:( n:1 s:, n:2 s:, s:)"},
      // Pieces that use only the allowed characters but are no literal.
      {"(1-2, 3)", "s:( n:1 s:- n:2 s:, n:3 s:)"},
      {"(1e, 2)", "s:( n:1 w:e s:, n:2 s:)"},
      {"(., 2)", "s:( s:. s:, n:2 s:)"},
      {"(1 2, 3)", "s:( n:1 n:2 s:, n:3 s:)"},
      // A digit that is not ASCII is no digit here.
      {"(\u0661, 2)", "s:( s:\u0661 s:, n:2 s:)"},
      // The first parenthesis after "(" decides.
      {"((1, 2))", "s:( l:(1, 2) s:)"},
      {"(1, (2, 3))", "s:( n:1 s:, l:(2, 3) s:)"},
      {"(1, 2", "s:( n:1 s:, n:2"},
  });
}

TEST(AskTokenize, NumberListLowerIsItsText) {
  const std::vector<QuestionToken> tokens = ask_tokenize("(1E3,2)");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].text, "(1E3, 2)");
  EXPECT_EQ(tokens[0].lower, "(1E3, 2)");
}

TEST(AskTokenize, LongNumberListWithinTheCharacterLimit) {
  // 999 pieces fill 1999 characters and still make one list.
  std::string s = "(1";
  for (int k = 1; k < 999; ++k) s += ",1";
  s += ")";
  std::vector<QuestionToken> tokens = ask_tokenize(s);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].kind, TokenKind::list);
  EXPECT_EQ(tokens[0].text.size(), 1 + 999 + 2 * 998 + 1);
  // One more piece puts the ")" past the 2000th character: no list.
  tokens = ask_tokenize(s.insert(1, "1,"));
  EXPECT_EQ(tokens[0].kind, TokenKind::symbol);
}

TEST(AskTokenize, BracketIsOneListTokenAsWritten) {
  expect_shapes({
      {"[ATG, TAA]", "l:[ATG, TAA]"},
      {"[[1, 2], [3]]", "l:[[1, 2], [3]]"},
      {"[a]]", "l:[a] s:]"},
      {"[-2]", "l:[-2]"},
      {"[]", "l:[]"},
      {"[1, 2", "s:[ n:1 s:, n:2"},
      {"[[1]", "s:[ l:[1]"},
      {"]", "s:]"},
  });
  const std::vector<QuestionToken> tokens = ask_tokenize("[ATG, \u03a3x]");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].lower, "[atg, \u03c3x]");
  EXPECT_TRUE(std::isnan(tokens[0].value));
}

TEST(AskTokenize, HyphenAndApostropheStayInAWordOnlyBeforeALetter) {
  expect_shapes({
      {"don't", "w:don't"},
      {"don\u2019t", "w:don't"},
      {"CO2-saturated", "w:CO2-saturated"},
      {"5-fold", "n:5 s:- w:fold"},
      {"x-2", "w:x s:- n:2"},
      {"x--y", "w:x s:- s:- w:y"},
      {"end- ", "w:end s:-"},
      {"cells'", "w:cells s:'"},
      {"\u2018quoted\u2019", "s:' w:quoted s:'"},
      {"\u201cquoted\u201d", "s:\" w:quoted s:\""},
      {"rock'n'roll", "w:rock'n'roll"},
      {"Michaelis\u2013Menten", "w:Michaelis-Menten"},
      {"a-\u00e9t\u00e9", "w:a-\u00e9t\u00e9"},
      {"_a_1 __", "w:_a_1 w:__"},
  });
}

TEST(AskTokenize, UnicodeLettersAndNumericCharacters) {
  expect_shapes({
      {"37\u00b0C", "n:37 s:\u00b0 w:C"},
      {"m\u00b2", "w:m\u00b2"},
      // Nd outside ASCII continues a word but never starts a number.
      {"a\u0663b", "w:a\u0663b"},
      {"\u0663", "s:\u0663"},
      {"na\u00efve caf\u00e9", "w:na\u00efve w:caf\u00e9"},
      {"\u0394G", "w:\u0394G"},
      {"\u03bcM", "w:\u03bcM"},
      {"\u00b5L", "w:\u00b5L"},
      // A Roman numeral (Nl) is Alphabetic: a word of its own.
      {"\u216bx", "w:\u216bx"},
      {"3\u00b74 3\u22c54", "n:3 s:* n:4 n:3 s:* n:4"},
      {"3\u00d74", "n:3 s:* n:4"},
      {"\u2264 \u2265", "s:< s:= s:> s:="},
      // Dashes and quotes outside the substitution table stay as they are.
      {"\u2015\u201a\u201b", "s:\u2015 s:\u201a s:\u201b"},
  });
}

TEST(AskTokenize, LowerIsTheFullLowerCaseMapping) {
  struct Case {
    const char* input;
    const char* lower;
  };
  const std::vector<Case> cases = {
      {"eV", "ev"},
      {"\u0394G", "\u03b4g"},
      // Final sigma at the end of a word, medial sigma inside.
      {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2"},
      {"\u03a3\u0391\u03a3", "\u03c3\u03b1\u03c2"},
      // The full mapping: dotted capital I becomes i and a combining dot.
      {"\u0130", "i\u0307"},
      {"STRASSE", "strasse"},
      {"1E5", "1e5"},
  };
  for (const Case& c : cases) {
    const std::vector<QuestionToken> tokens = ask_tokenize(c.input);
    ASSERT_EQ(tokens.size(), 1u) << c.input;
    EXPECT_EQ(tokens[0].text, c.input);
    EXPECT_EQ(tokens[0].lower, c.lower) << c.input;
  }
}

TEST(AskTokenize, BytesThatAreNotUtf8ReadAsReplacementCharacters) {
  expect_shapes({
      {"a\xff" "b", "w:a s:\ufffd w:b"},
      // A cut-off sequence and an overlong "/" are a replacement per byte.
      {"a\xe2\x88", "w:a s:\ufffd s:\ufffd"},
      {"\xc0\xaf", "s:\ufffd s:\ufffd"},
      // An encoded surrogate is no character either.
      {"\xed\xa0\x80", "s:\ufffd s:\ufffd s:\ufffd"},
  });
  // A stray byte inside a word ends it; the text stays valid UTF-8.
  for (const QuestionToken& t : ask_tokenize("caf\xe9 1\xa0")) {
    EXPECT_EQ(t.text.find('\xe9'), std::string::npos);
    EXPECT_EQ(t.text.find('\xa0'), std::string::npos);
  }
}

TEST(AskTokenize, SpaceBeforeFollowsWhiteSpaceOrTheStart) {
  const std::vector<QuestionToken> tokens = ask_tokenize("37\u00b0C x\u00a0=5 (1, 2)\u2003y");
  std::string got;
  for (const QuestionToken& t : tokens) got += t.space_before ? '1' : '0';
  // 37 ° C x = 5 (1, 2) y
  EXPECT_EQ(got, "1001101" "1");
  // A white space character that is not the ASCII blank counts too.
  EXPECT_TRUE(ask_tokenize("a\u3000b")[1].space_before);
}

TEST(AskTokenize, ReadsAtMost2000CharactersAnd400Tokens) {
  // Characters, not bytes: 2500 two-byte letters give a word of 2000.
  std::string letters;
  for (int k = 0; k < 2500; ++k) letters += "\u00e9";
  std::vector<QuestionToken> tokens = ask_tokenize(letters);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].text.size(), 4000u);

  // The cut falls inside the second word: 1995 + blank + the first 4 letters.
  tokens = ask_tokenize(std::string(1995, 'a') + " bcdefgh");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[1].text, "bcde");

  std::string words;
  for (int k = 0; k < 450; ++k) words += "w" + std::to_string(k) + " ";
  tokens = ask_tokenize(words);
  ASSERT_EQ(tokens.size(), 400u);
  EXPECT_EQ(tokens.back().text, "w399");

  // "≤" makes two tokens: the 400th is its "<", and no "=" follows.
  std::string at_limit;
  for (int k = 0; k < 399; ++k) at_limit += "a ";
  tokens = ask_tokenize(at_limit + "\u2264");
  ASSERT_EQ(tokens.size(), 400u);
  EXPECT_EQ(tokens.back().text, "<");
}

TEST(AskNormalizeWord, FoldsPluralsAndSpellsOutGreekLetters) {
  struct Case {
    const char* word;
    const char* normal;
  };
  const std::vector<Case> cases = {
      {"cells", "cell"},
      {"activities", "activity"},
      {"series", "sery"},
      {"cries", "cry"},
      // Four characters: only the "s" rule applies.
      {"ties", "tie"},
      {"pies", "pie"},
      {"ies", "ies"},
      {"mass", "mass"},
      {"virus", "virus"},
      {"analysis", "analysis"},
      {"gas", "gas"},
      {"bus", "bus"},
      {"ions", "ion"},
      {"times", "times"},
      {"time", "time"},
      {"", ""},
      // Counts are of characters: four characters in seven bytes.
      {"\u00e9\u00e9\u00e9s", "\u00e9\u00e9\u00e9"},
      {"\u00e9s", "\u00e9s"},
      {"\u03b1\u03b2\u03b3ies", "\u03b1\u03b2\u03b3y"},
      {"\u03bc", "mu"},
      {"\u00b5", "mu"},
      {"\u03b4", "delta"},
      {"\u0394", "delta"},
      {"\u03c3", "sigma"},
      {"\u03c0", "pi"},
      {"\u03bb", "lambda"},
      {"\u03b1", "alpha"},
      {"\u03b2", "beta"},
      {"\u03c1", "rho"},
      {"\u03b8", "theta"},
      {"\u03c9", "omega"},
      // Only the single letters, and only those twelve.
      {"\u03bcs", "\u03bcs"},
      {"\u03c2", "\u03c2"},
      {"\u03b3", "\u03b3"},
      {"\u03a3", "\u03a3"},
      // No lower-casing, no other suffix.
      {"Cells", "Cell"},
      {"running", "running"},
      {"lambdas", "lambda"},
  };
  for (const Case& c : cases) EXPECT_EQ(ask_normalize_word(c.word), c.normal) << c.word;
}

TEST(AskStopWords, ExactBytesOfTheFixedList) {
  EXPECT_EQ(std::set<std::string_view>(stop_words.begin(), stop_words.end()).size(), stop_words.size());
  for (const char* w : {"a", "the", "what's", "whats", "answer", "i", "between"}) {
    EXPECT_TRUE(ask_is_stop_word(w)) << w;
  }
  for (const char* w : {"", "The", "the ", "thes", "rate", "what\u2019s", "values"}) {
    EXPECT_FALSE(ask_is_stop_word(w)) << w;
  }
}

TEST(AskNormalizedWords, ContentWordsInTextOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"  \u00a0 ", {}},
      {"the rate of the enzyme", {"rate", "enzyme"}},
      {"Michaelis\u2013Menten constants", {"michaelis-menten", "michaelis", "menten", "constant"}},
      {"don't", {"dont"}},
      {"don\u2019t stop", {"dont", "stop"}},
      // "what's" loses its apostrophe and is then the stop word whats.
      {"What's the answer?", {}},
      // A word whose folded form is a stop word is dropped too.
      {"Values uses", {}},
      {"cells of interest, cells", {"cell", "interest", "cell"}},
      // The whole hyphenated word is kept; its stop-word pieces are not.
      {"cells-of-interest", {"cells-of-interest", "cell", "interest"}},
      {"the-end", {"the-end", "end"}},
      {"\u0394G and \u0394", {"\u03b4g", "delta"}},
      {"\u00b5 \u03bc", {"mu", "mu"}},
      // Numbers, lists and symbols are no words.
      {"x = 5 (1, 2) [a b] %", {"x"}},
      {"5-fold", {"fold"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ask_normalized_words(c.text), c.words) << c.text;
}

TEST(AskSplitHyphenatedWords, PiecesOfWordTokensOnly) {
  EXPECT_EQ(ask_split_hyphenated_words(ask_tokenize("don't-care")),
            (std::vector<std::string>{"dont", "care"}));
  // Not folded and not tested against the stop words.
  EXPECT_EQ(ask_split_hyphenated_words(ask_tokenize("The-Cells x")),
            (std::vector<std::string>{"the", "cells", "x"}));
  EXPECT_TRUE(ask_split_hyphenated_words(ask_tokenize("5 (1, 2) [a-b] - %")).empty());
  // Leading, trailing and doubled hyphens leave no empty pieces.
  const std::vector<QuestionToken> made = {
      {"--a-b-", "--a-b-", std::numeric_limits<double>::quiet_NaN(), true, TokenKind::word},
      {"'-'", "'-'", std::numeric_limits<double>::quiet_NaN(), true, TokenKind::word},
      {"c-d", "c-d", std::numeric_limits<double>::quiet_NaN(), true, TokenKind::symbol},
  };
  EXPECT_EQ(ask_split_hyphenated_words(made), (std::vector<std::string>{"a", "b", "", ""}));
}

TEST(TextPrefix, CountsCharactersNotBytes) {
  struct Case {
    const char* text;
    size_t n;
    const char* prefix;
  };
  const std::vector<Case> cases = {
      {"h\u00e9llo", 2, "h\u00e9"},
      {"ab", 5, "ab"},
      {"ab", 0, ""},
      {"", 3, ""},
      {"\U0001F600x", 1, "\U0001F600"},
      {"a\xff" "b", 2, "a\ufffd"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_prefix(c.text, c.n), c.prefix) << c.text;
  EXPECT_EQ(text_prefix_chars("h\u00e9llo", 3), (std::vector<char32_t>{U'h', U'\u00e9', U'l'}));
  EXPECT_EQ(text_prefix_chars("\xc3", 5), (std::vector<char32_t>{U'\ufffd'}));
}

}}  // namespace
}  // namespace qd
