// Text pasted into a box: numbers copied apart stay apart, one cell per
// line (or at "; " in a one-line box) with each cell whole; a sequence's
// lines join; other lines become words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/paste_text.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

TEST(PasteText, NumbersCopiedApartArePastedOneCellPerLine) {
  struct Case {
    std::string copied;
    std::string lines;     // into a box that keeps line breaks
    std::string one_line;  // into a one-line box
  };
  const std::vector<Case> cases = {
      {"42\t38\t51\t45", "42\n38\n51\n45", "42; 38; 51; 45"},  // a spreadsheet row
      {"0.15\r\n0.30\r\n0.45\r\n", "0.15\n0.30\n0.45", "0.15; 0.30; 0.45"},  // a column, Windows line ends
      {"1e6\n1e5\n\n1e4", "1e6\n1e5\n1e4", "1e6; 1e5; 1e4"},  // a blank line is no entry
      // Commas inside a cell stay inside it: the cells are not re-split.
      {"1,250\n2,500\n4,750\n9,500", "1,250\n2,500\n4,750\n9,500", "1,250; 2,500; 4,750; 9,500"},
      {"0,15\n0,30\n0,61\n1,22", "0,15\n0,30\n0,61\n1,22", "0,15; 0,30; 0,61; 1,22"},
      // Digit groups at a blank, and the minus papers print, stay numbers.
      {"1 042\t1 038 \n", "1 042\n1 038", "1 042; 1 038"},
      {"\u22123,320\n\u22123,41", "\u22123,320\n\u22123,41", "\u22123,320; \u22123,41"},
      {"13000\n", "13000", "13000"},  // one cell: its line end dropped
      {"2.5", "2.5", "2.5"},          // nothing to change
      {"-3.32\t38", "-3.32\n38", "-3.32; 38"},
      {">seq1\nATGC\nGGCC", ">seq1\nATGC\nGGCC", ">seq1\nATGC\nGGCC"},  // the box joins a sequence's lines
      {"ATGCGT\nACGT", "ATGCGT\nACGT", "ATGCGT\nACGT"},
      {"What is the\nrate at 5 mM?", "What is the rate at 5 mM?", "What is the rate at 5 mM?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paste_text(c.copied), c.lines) << c.copied;
    EXPECT_EQ(paste_text(c.copied, PasteBox::one_line), c.one_line) << c.copied;
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
