// Text pasted into a box: numbers copied apart stay apart, one cell per
// line (or at "; " in a one-line box) with each cell whole; a sequence's
// lines join; other lines become words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/form.h"
#include "form/form_reading.h"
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
      // An empty cell between two stays, for the reading to name: dropped,
      // it would move every later cell up against another list's.
      {"1e6\n1e5\n\n1e4", "1e6\n1e5\n\n1e4", "1e6; 1e5; ; 1e4"},
      {"16\t\t49\t68", "16\n\n49\n68", "16; ; 49; 68"},
      {"0\r\n1\r\n\r\n3\r\n", "0\n1\n\n3", "0; 1; ; 3"},
      // Cells with their units stay cells.
      {"140 mM\t140 mM\t4 mM", "140 mM\n140 mM\n4 mM", "140 mM; 140 mM; 4 mM"},
      {"0 min\r\n30 min\r\n", "0 min\n30 min", "0 min; 30 min"},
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

// Pasted into a list's box, the cells read as the list they were: with
// their units, with digits grouped at a blank, and an empty cell named.
TEST(PasteText, PastedCellsReadAsTheListCopied) {
  struct Case {
    const char* key;
    const char* row;
    const char* copied;
    std::vector<double> read;  // empty: refused
  };
  const std::vector<Case> cases = {
      {"cmb_osmolarity_tonicity", "c", "140 mM\t140 mM\t4 mM", {140, 140, 4}},
      {"cmb_mrna_half_life_fit", "t", "0 min\r\n30 min\r\n60 min\r\n", {0, 30, 60}},
      {"cmb_hemocytometer_count", "counts", "1 342\t1 298\t1 311", {1342, 1298, 1311}},
      {"cmb_michaelis_menten_nonlinear_fit", "v", "16\t29,5\t49", {16, 29.5, 49}},
      {"cmb_michaelis_menten_nonlinear_fit", "v", "16\t\t49\t68", {}},
      {"cmb_growth_rate_fit", "t", "0\n2\n\n6\n8", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copied);
    std::optional<InputForm> form = form_build(c.key);
    ASSERT_TRUE(form.has_value());
    InputRow* row = nullptr;
    for (InputRow& r : form->rows)
      if (r.name() == c.row) row = &r;
    ASSERT_NE(row, nullptr);
    row->value = paste_text(c.copied);
    const TypedReading reading = form_row_reading(*row);
    if (c.read.empty()) {
      EXPECT_EQ(reading.refusal, TypedRefusal::list_entry) << reading.message;
      continue;
    }
    ASSERT_TRUE(reading.ok()) << reading.message;
    EXPECT_EQ(reading.value->list, c.read);
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
