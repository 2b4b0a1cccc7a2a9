// Growth written as lab sentences: a count that grows to another ("5e4
// cells grew to 8e5 cells") gives the first and the last count; a time
// "after" or "in" which something happened is the time elapsed; a doubling
// time stated as a value is the input of the capability whose result the
// question asks ("how many cells"), not the result of the one that computes
// doubling times; and values apart at bare commas ("20 h, 3 days") are two
// values, never quoted as one. Each row's value is worked from the
// capabilities' formulas: td = t / log2(N/N0), N = N0 2^(t/td).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "pack/value_words.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

using qd::JsonValue;

struct Row {
  const char* question;
  const char* key;
  const char* target;  // nullptr: the question must not be SOLVED
  const char* result;  // a result of the answer and its value
  double value;
};

void expect_row(const Row& r) {
  SCOPED_TRACE(r.question);
  const JsonValue out = qd::ask_answer(cmb::bio_model(), r.question);
  const std::string written = qd::json_write(out);
  const bool solved = qd::test::answer_text(out.find("outcome")) == "SOLVED";
  if (r.target == nullptr) {
    EXPECT_FALSE(solved) << written;
    return;
  }
  EXPECT_TRUE(solved) << written;
  EXPECT_EQ(qd::test::answer_text(out.find("capability")), r.key) << written;
  EXPECT_EQ(qd::test::answer_text(out.find("target")), r.target) << written;
  const std::optional<double> got = qd::test::answer_value(out, r.result);
  ASSERT_TRUE(got.has_value()) << written;
  EXPECT_NEAR(*got, r.value, std::fabs(r.value) * 1e-3) << written;
}

// 5e4 to 8e5 is 16-fold, four doublings: 72 h / 4 = 18 h, whichever way
// the change is written. 1e5 to 2e6 in 48 h: 48 / log2(20) = 11.106 h.
// ln 2 / 18 h = 0.038508 per hour.
TEST(AskGrowthSentences, ACountThatGrowsToAnotherGivesTheFirstAndTheLastCount) {
  const char* counts = "cmb_doubling_time_from_counts";
  const Row rows[] = {
      {"5e4 cells grew to 8e5 cells in 3 days. Doubling time?", counts, "td", "td_h", 18.0},
      {"Cells grew from 5e4 to 8e5 cells in 3 days. Doubling time?", counts, "td", "td_h", 18.0},
      {"Cells increased from 1e5 to 2e6 cells in 48 h. What is the doubling time?", counts, "td", "td_h", 11.106},
      {"The culture went from 5e4 to 8e5 cells in 72 h. Doubling time?", counts, "td", "td_h", 18.0},
      {"The count reached 8e5 cells from 5e4 cells in 3 days. What is the doubling time?", counts, "td", "td_h",
       18.0},
      {"A culture of 5e4 cells reached 8e5 cells after 72 h. Doubling time?", counts, "td", "td_h", 18.0},
      {"5e4 cells/mL grew to 8e5 cells/mL in 3 days. Doubling time?", counts, "td", "td_h", 18.0},
      {"5e4 cells expanded to 8e5 cells over 3 days. What is the generation time?", counts, "td", "td_h", 18.0},
      {"5e4 cells grew to 8e5 cells in 3 days. What is the specific growth rate?", counts, "mu", "mu_per_h",
       0.038508},
      // 2e5 to 3.2e6 is 16-fold again: 48 h / 4 = 12 h. An OD read as
      // the count: 0.1 to 0.8 is three doublings, 4 h / 3.
      {"Cells grew from 2 x 10^5 to 3.2 x 10^6 in 48 h; what is the doubling time in hours?", counts, "td", "td_h",
       12.0},
      {"OD went from 0.1 to 0.8 in 4 h. Doubling time?", counts, "td", "td_h", 1.3333},
      // No time is stated; a count that fell has no doubling time.
      {"5e4 cells grew to 8e5 cells. Doubling time?", counts, nullptr, nullptr, 0},
      {"5e5 cells fell to 1e5 cells in 3 days. Doubling time?", counts, nullptr, nullptr, 0},
  };
  for (const Row& r : rows) expect_row(r);
}

// 72 h at 20 h a doubling is 3.6 doublings, 2^3.6 = 12.1257: 5e4 gives
// 606 287 cells, 1e5 gives 1 212 573. 3 h at 30 min is six doublings, 64
// times 2e5. 48 h at 24 h is two doublings, 4 times 1e5.
TEST(AskGrowthSentences, AStatedDoublingTimeIsTheInputWhereTheAskedCountIsTheResult) {
  const char* growth = "cmb_exponential_growth";
  const Row rows[] = {
      {"How many cells after 3 days from 5e4 cells with a doubling time of 20 h?", growth, "N", "N", 606286.6},
      {"With a doubling time of 20 h, how many cells will 5e4 cells give after 3 days?", growth, "N", "N",
       606286.6},
      {"Starting with 2 x 10^5 cells and a generation time of 30 min, how many cells after 3 h?", growth, "N", "N",
       1.28e7},
      {"How many cells after 48 h from 1e5 cells/mL with a doubling time of 24 h?", growth, "N", "N", 4e5},
      {"Doubling time 20 h, starting 1e5 cells. How many cells after 3 days?", growth, "N", "N", 1212573.3},
      {"Doubling time 20 h, 72 h elapsed, starting from 1e5 cells. How many cells?", growth, "N", "N", 1212573.3},
      // A growth rate is no input of the growth: not answered.
      {"With a growth rate of 0.0347 1/h, how many cells after 3 days from 5e4 cells?", growth, nullptr, nullptr, 0},
  };
  for (const Row& r : rows) expect_row(r);
}

// "20 h, 3 days": a value with its own unit after a bare comma is a value
// of its own. Not answered (no word says 3 days is the time elapsed), and
// the value left over is quoted alone.
TEST(AskGrowthSentences, ValuesApartAtABareCommaAreQuotedApart) {
  struct Quoted {
    const char* question;
    const char* alone;     // an unread value, quoted by itself
    const char* together;  // what must never be quoted as one
    // The capability the reading is of, where the words say it: the
    // growth, whose input the doubling time is and whose result the final
    // count; nullptr where not checked.
    const char* key;
  };
  const Quoted rows[] = {
      {"Doubling time 20 h, 3 days, starting 1e5 cells. Final cells?", "3 days", "20 h, 3 days",
       "cmb_exponential_growth"},
      {"Generation time 30 min, 3 h, starting 2e5 cells. Final cells?", "3 h", "30 min, 3 h", nullptr},
  };
  for (const Quoted& r : rows) {
    SCOPED_TRACE(r.question);
    const JsonValue out = qd::ask_answer(cmb::bio_model(), r.question);
    const std::string written = qd::json_write(out);
    EXPECT_NE(qd::test::answer_text(out.find("outcome")), "SOLVED") << written;
    bool alone = false;
    for (const std::string& text : qd::test::answer_texts(out, "unread")) {
      alone = alone || text == r.alone;
      EXPECT_EQ(text.find(r.together), std::string::npos) << written;
    }
    EXPECT_TRUE(alone) << written;
    if (r.key != nullptr) {
      EXPECT_EQ(qd::test::answer_text(out.find("capability")), r.key) << written;
    }
  }
}

// "rose from 25 to 37 °C": the 25 is a temperature too, as in a range,
// and no plain input (a Q10) takes it as a bare number.
TEST(AskGrowthSentences, AChangesFirstValueSharesTheUnitAfterTheLast) {
  const char* question = "The temperature rose from 25 to 37 °C. What is the Q10?";
  const JsonValue out = qd::ask_answer(cmb::bio_model(), question);
  const std::string written = qd::json_write(out);
  EXPECT_NE(qd::test::answer_text(out.find("outcome")), "SOLVED") << written;
  const JsonValue* inputs = out.find("inputs");
  EXPECT_TRUE(inputs == nullptr || inputs->find("Q10") == nullptr) << written;
}

TEST(AskGrowthSentences, WordsOfChangeAndOfTimePassedHaveTheirClasses) {
  using qd::WordClass;
  const struct {
    const char* word;
    WordClass cls;
    bool is;
  } rows[] = {
      {"grew", WordClass::changing, true},     {"increased", WordClass::changing, true},
      {"went", WordClass::changing, true},     {"diluted", WordClass::changing, false},
      {"reached", WordClass::reaching, true},  {"grew", WordClass::reaching, false},
      {"after", WordClass::elapsing, true},    {"at", WordClass::elapsing, false},
      {"elapsed", WordClass::elapsed, true},   {"doubling", WordClass::elapsed, false},
      {"final", WordClass::last_amount, true}, {"initial", WordClass::last_amount, false},
  };
  for (const auto& r : rows) EXPECT_EQ(qd::value_words_is(r.word, r.cls), r.is) << r.word;
}

}  // namespace QD_UNITY_ID
}  // namespace
