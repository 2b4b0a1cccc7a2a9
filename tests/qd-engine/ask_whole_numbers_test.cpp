// Numbers that bench wording writes over several tokens are read as one
// number, and a number that cannot be read whole is a fragment, never a
// shorter number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/tokens.h"
#include "ask/ask_whole_numbers.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

// The number tokens after reading, as "text=value", and the fragments as
// their tokens' texts.
std::string numbers_of(const WholeNumbers& w) {
  std::string out;
  for (size_t i = 0; i < w.tokens.size(); ++i) {
    const QuestionToken& t = w.tokens[i];
    bool in_fragment = false;
    for (const auto& [first, last] : w.fragments) in_fragment = in_fragment || (i >= first && i <= last);
    if (t.kind != TokenKind::number || in_fragment) continue;
    if (!out.empty()) out += " ";
    out += t.text + "=" + std::to_string(t.value);
  }
  for (const auto& [first, last] : w.fragments) {
    out += " [";
    for (size_t k = first; k <= last; ++k) out += w.tokens[k].text;
    out += "]";
  }
  return out;
}

TEST(AskWholeNumbers, ReadsThousandsAndPowersOfTenAsOneNumber) {
  struct Case {
    const char* text;
    bool takes_lists;
    const char* numbers;
  };
  const std::vector<Case> cases = {
      // Digit groups keep their commas as written, for the input they go to
      // to read (4,760 may be a decimal comma); the value is the grammar's.
      {"at 13,000 rpm", false, "13,000=13000.000000"},
      {"pKa 4,760", false, "4,760=4760.000000"},
      {"1,500,000 cells", false, "1,500,000=1500000.000000"},
      {"-1,500.25 units", false, "-1,500.25=-1500.250000"},
      {"a 10^-6 dilution", false, "1e-6=0.000001"},
      {"a 10 ^ -6 dilution", false, "1e-6=0.000001"},
      {"10^6 cells", false, "1e6=1000000.000000"},
      {"a 10\u207b\u2076 dilution", false, "1e-6=0.000001"},
      {"10\u00b3 copies", false, "1e3=1000.000000"},
      // A power apart from its number keeps its writing, for a list's
      // reader to tell a power written once after the last entry.
      {"1 x 10^-6", false, "1 x 10^-6=0.000001"},
      {"2.5 \u00d7 10^6", false, "2.5 * 10^6=2500000.000000"},
      {"2.5x10^6", false, "2.5e6=2500000.000000"},
      {"1\u00b710^-6", false, "1e-6=0.000001"},
      {"1e-6 as written", false, "1e-6=0.000001"},
      // Not thousands: a blank after the comma, a group not of three digits,
      // a head of four digits.
      {"13, 000", false, "13=13.000000 000=0.000000"},
      // A comma that groups no thousands is a decimal comma, in running
      // words as in a box; one before three digits after a leading zero
      // reads one way too.
      {"1,5", false, "1,5=1.500000"},
      {"at 25,5 \u00b0C", false, "25,5=25.500000"},
      {"1234,567", false, "1234,567=1234.567000"},
      {"1.234,5 g", false, "1.234,5=1234.500000"},
      {"0,250 g", false, "0,250=0.250000"},
      {"5,5 and 6,5 mL", true, "5,5=5.500000 6,5=6.500000"},
      // Commas in a run part a list's entries; a chemical name's locants
      // are no number.
      {"52,48,55", true, "52=52.000000 48=48.000000 55=55.000000"},
      {"1,3-bisphosphoglycerate 2 mM", false, "1=1.000000 3=3.000000 2=2.000000"},
      // A power of ten written without blanks.
      {"3x10^4 cells", false, "3e4=30000.000000"},
      {"A260 = 3.2X10^-1 at", false, "3.2e-1=0.320000"},
      // A product that is no power of ten stays two numbers.
      {"2 x 10 mL", false, "2=2.000000 10=10.000000"},
      // Fragments: nothing after the caret, groups that go on wrongly.
      {"a 10^ dilution", false, " [10^]"},
      // A ten with "-" and a whole number glued to it: a power whose caret
      // was lost, or a range; "10 - 6" with blanks is two numbers.
      {"the 10-6 dilution", false, " [10-6]"},
      {"10 - 6", false, "10=10.000000 6=6.000000"},
      {"1,000,00 cells", false, " [1,000,00]"},
      // Where runs of numbers are lists, digit groups read as a list box
      // reads them: grouped twice one number, once both ways.
      {"counts 100,200,300", true, "100,200,300=100200300.000000"},
      {"1,000 cells", true, "1,000=1000.000000"},
      // No one number, however their digits read: a bound, an estimate, a
      // letter for a zero, two points, a point and a blank.
      {"A260 >30", false, " [>30]"},
      {"A260 <= 0.5", false, " [<=0.5]"},
      {"about ~120 cells", false, " [~120]"},
      {"A260 = O.31", false, " [O.31]"},
      {"pKa 7..21", false, " [7..21]"},
      {"pKa 7. 21", false, " [7.21]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numbers_of(ask_read_whole_numbers(ask_tokenize(c.text), c.takes_lists)), c.numbers) << c.text;
  }
}

TEST(AskWholeNumbers, KeepsTheOtherTokensAndTheBlankBefore) {
  const WholeNumbers w = ask_read_whole_numbers(ask_tokenize("at 13,000 rpm"), false);
  ASSERT_EQ(w.tokens.size(), 3u);
  EXPECT_EQ(w.tokens[0].text, "at");
  EXPECT_EQ(w.tokens[1].lower, "13,000");
  EXPECT_EQ(w.tokens[1].value, 13000.0);
  EXPECT_TRUE(w.tokens[1].space_before);
  EXPECT_EQ(w.tokens[2].text, "rpm");
  EXPECT_TRUE(w.fragments.empty());
  EXPECT_TRUE(ask_read_whole_numbers({}, false).tokens.empty());
}

}}  // namespace
}  // namespace qd
