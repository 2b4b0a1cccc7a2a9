// Text pasted into a one-line box: numbers copied apart stay apart, a
// sequence's lines join, other lines become words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paste_text.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

TEST(PasteText, NumbersCopiedApartArePastedApart) {
  struct Case {
    std::string copied;
    std::string pasted;
  };
  const std::vector<Case> cases = {
      {"42\t38\t51\t45", "42, 38, 51, 45"},      // a spreadsheet row
      {"0.15\r\n0.30\r\n0.45\r\n", "0.15, 0.30, 0.45"},  // a column, Windows line ends
      {"1e6\n1e5\n\n1e4", "1e6, 1e5, 1e4"},      // a blank line is no entry
      {"13000\n", "13000"},                      // one cell: its line end dropped
      {"2.5", "2.5"},                            // nothing to change
      {"-3.32\t38", "-3.32, 38"},
      {">seq1\nATGC\nGGCC", ">seq1\nATGC\nGGCC"},  // the box joins a sequence's lines
      {"ATGCGT\nACGT", "ATGCGT\nACGT"},
      {"What is the\nrate at 5 mM?", "What is the rate at 5 mM?"},
  };
  for (const Case& c : cases) EXPECT_EQ(paste_text(c.copied), c.pasted) << c.copied;
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
