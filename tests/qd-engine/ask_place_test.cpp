// Placing stated values on inputs one to one, and the working state of a
// reading: a pair is placed only when it beats its rivals by the margin.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ask/ask_debug_dump.h"
#include "ask/ask_place.h"
#include "ask/ask_reading_state.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using Pairs = std::vector<std::pair<size_t, size_t>>;
using Indices = std::vector<size_t>;

// One score table and the placement it must give. Each row of scores is a stated value and each
// column an input, and a pair is (row, column). The lists are compared as ordered vectors, so the
// order of pairs, rows and columns counts too.
struct PlaceCase {
  const char* what;
  std::vector<std::vector<float>> scores;
  // A factor, not a difference: at 1.5 a score of 1.5 beats a rival of 1.0, while 1.2 does not.
  float margin;
  Pairs pairs;
  Indices unplaced_rows;
  Indices unfilled_columns;
};

TEST(MatchValuesToSlots, Cases) {
  const float nan = std::nanf("");
  // Rivals are the other scores in a pair's row and column, also those already set aside. In the
  // 1.25 case 3.0 fails against 2.5 (it needs 3.125), and 2.0 then fails against the same 2.5
  // above it, so nothing is placed.
  const std::vector<PlaceCase> cases = {
      {"one value, one input", {{0.4f}}, 1.5f, {{0, 0}}, {}, {}},
      {"no rows", {}, 1.5f, {}, {}, {}},
      {"rows without columns", {{}, {}}, 1.5f, {}, {0, 1}, {}},
      {"only zeros", {{0.0f, 0.0f}, {0.0f, 0.0f}}, 1.5f, {}, {0, 1}, {0, 1}},
      {"a clear winner for one input", {{2.0f}, {1.0f}}, 1.5f, {{0, 0}}, {1}, {}},
      {"too close: the input is set aside", {{1.2f}, {1.0f}}, 1.5f, {}, {0, 1}, {0}},
      {"equal to margin x rival is enough", {{1.5f}, {1.0f}}, 1.5f, {{0, 0}}, {1}, {}},
      {"one value for two inputs alike", {{1.0f, 1.0f}}, 1.5f, {}, {0}, {0, 1}},
      {"set-aside rows and columns still rival",
       {{3.0f, 2.5f}, {0.0f, 2.0f}}, 1.25f, {}, {0, 1}, {0, 1}},
      {"two clear pairs, best first", {{4.0f, 0.0f}, {0.0f, 3.0f}}, 1.5f, {{0, 0}, {1, 1}}, {}, {}},
      {"of equal bests the first in row order",
       {{2.0f, 0.0f}, {0.0f, 2.0f}}, 1.5f, {{0, 0}, {1, 1}}, {}, {}},
      {"a NaN neither wins nor rivals", {{nan, 1.0f}, {0.0f, nan}}, 1.5f, {{0, 1}}, {1}, {0}},
      {"a placed pair's row still rivals a later one",
       {{3.0f, 1.9f}, {0.0f, 1.0f}}, 1.5f, {{0, 0}}, {1}, {1}},
  };
  for (const PlaceCase& c : cases) {
    const Placement p = match_values_to_slots(c.scores, c.margin);
    EXPECT_EQ(p.pairs, c.pairs) << c.what;
    EXPECT_EQ(p.unplaced_rows, c.unplaced_rows) << c.what;
    EXPECT_EQ(p.unfilled_columns, c.unfilled_columns) << c.what;
  }
}

TEST(ReadingState, RareWordThresholdInTheStepsOfAnIdf) {
  // ln(94 / 15 + 1): a word of 15 of the 94 entries (idf ln(94/15 + 1))
  // weighs exactly the threshold; one of 16 entries weighs less.
  EXPECT_EQ(ask_rare_word_threshold(94), 1.9832977f);
  // Compared exactly, because a difference in the last bit would move a word of 15 entries to one
  // side of the threshold.
  EXPECT_EQ(ask_idf(94.0f, 15.0f), ask_rare_word_threshold(94));
  EXPECT_LT(ask_idf(94.0f, 16.0f), ask_rare_word_threshold(94));
  EXPECT_EQ(ask_idf(94.0f, 16.0f), 1.9278916f);
  // Where float and double steps part: the float steps are the rule.
  for (size_t n : {1u, 3u, 5u}) {
    // Division and addition are done in float, and only the logarithm in double; doing the sum in
    // double could change the last bit of the result.
    const float want = static_cast<float>(
        std::log(static_cast<double>(static_cast<float>(n) / 15.0f + 1.0f)));
    EXPECT_EQ(ask_rare_word_threshold(n), want) << n;
  }
}

// The hyphenated word yields its two pieces, "cells" loses its plural, "don't" loses its
// apostrophe, and the number 5 gives no word.
TEST(ReadingState, QuestionWordsAreNormalisedHyphenPieces) {
  const WordSet words = ask_question_words(ask_tokenize("Anti-clockwise cells don't spin, 5 rpm"));
  EXPECT_EQ(words, (WordSet{"anti", "clockwise", "cell", "dont", "spin", "rpm"}));
}

// The needs and doubts make this reading incomplete, and quotes, backslashes and newlines inside
// them are escaped so that the dump stays on one line.
TEST(DebugDump, LineOfAReading) {
  Reading r;
  r.key = "cmb_centrifuge_rcf";
  r.score = 21.7345f;
  r.needs = {"r"};
  r.doubts = {"the asked 'g\"x' is not a word", "a\\b\n"};
  r.target = "RCF";
  EXPECT_EQ(debug_dump_line(r),
            "cmb_centrifuge_rcf                       score  21.735 complete false needs [\"r\"] "
            "unread 0 doubt [\"the asked 'g\\\"x' is not a word\", \"a\\\\b\\n\"] target "
            "Some(\"RCF\")\n");
  // A key longer than the padded column is written whole, with one space before the score. With no
  // needs or doubts the reading counts as complete.
  Reading done;
  done.key = std::string(45, 'k');
  EXPECT_EQ(debug_dump_line(done), std::string(45, 'k') +
                                       " score   0.000 complete true needs [] unread 0 doubt [] "
                                       "target None\n");
}

}}  // namespace
}  // namespace qd
