// The truth-table figure: its two bodies byte for byte on known layouts, the
// rewriting of an assignment list in the user's own form, and the kind on
// synthetic capabilities of truth values: which inputs decide the mode, which
// formula inputs get a column, the ring, the texts, the budget checked before
// the first re-solve, and inputs at and beyond the sizes it draws.

#include "figures/figures_truth_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "../support/figure_items.h"
#include "../support/figures_synthetic_truth.h"
#include "figures/figures_budget.h"
#include "figures/figures_context.h"
#include "figures/figures_kinds.h"
#include "figures/figures_truth_body.h"
#include "solve/engine.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// The texts of the elements of one class, in drawing order.
std::vector<std::string> texts_of(const std::string& body, const std::string& cls) {
  // Matches the whole class attribute with its closing quote, so asking for qdp-b does not also
  // pick up qdp-bt. Each text runs from the end of the opening tag to the next angle bracket, and
  // it comes back as written in the body, with names still escaped. The search resumes one byte
  // after the last match, so it moves forward on each turn and an absent class gives an empty
  // list.
  std::vector<std::string> out;
  const std::string head = "<text class=\"" + cls + "\"";
  for (size_t at = body.find(head); at != std::string::npos; at = body.find(head, at + 1)) {
    const size_t from = body.find('>', at) + 1;
    out.push_back(body.substr(from, body.find('<', from) - from));
  }
  return out;
}

// A plain substring test. The pieces passed in are whole elements or stretches of caption, so a
// changed coordinate, attribute order or digit makes it false.
bool has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// --- the bodies ------------------------------------------------------------

TEST(FiguresTruthBody, OneVariableGolden) {
  // Two columns of 72 units centre on x = 260, so the table spans 188 to 332. The header and two
  // rows of 24 units make 72, centred in the 300 units from 34, which puts the top at 34 + 114 =
  // 148. Row 1 therefore starts at 148 + 2 * 24 = 196, and the ring stands 2 units outside the
  // table on either side.
  const std::vector<std::string> vars = {"A"};
  const std::vector<TruthColumn> columns = {{"y", {0.0, 1.0}}};
  EXPECT_EQ(
      figures_draw_truth_table(vars, columns, true, 1, "note"),
      R"(<text class="qdp-mt" x="96" y="20">note</text>)"
      R"(<text class="qdp-bt" x="224.0" y="165.3" text-anchor="middle" style="font-size:14px">A</text>)"
      R"(<text class="qdp-bt" x="296.0" y="165.3" text-anchor="middle" style="font-size:14px">y</text>)"
      R"(<line class="qdp-g" x1="260.0" y1="148.0" x2="260.0" y2="220.0"/>)"
      R"(<line class="qdp-g" x1="188.0" y1="172.0" x2="332.0" y2="172.0"/>)"
      R"(<text class="qdp-t" x="224.0" y="189.3" text-anchor="middle" style="font-size:14px">0</text>)"
      R"(<rect class="qdp-b4" x="263.0" y="173.0" width="66.0" height="22.0" style="fill:#cac9cf"/>)"
      R"(<text class="qdp-bt" x="296.0" y="189.3" text-anchor="middle" style="font-size:14px;fill:#1d1b26">0</text>)"
      R"(<text class="qdp-t" x="224.0" y="213.3" text-anchor="middle" style="font-size:14px">1</text>)"
      R"(<rect class="qdp-b" x="263.0" y="197.0" width="66.0" height="22.0" style="fill:#ec83a9"/>)"
      R"(<text class="qdp-bt" x="296.0" y="213.3" text-anchor="middle" style="font-size:14px;fill:#1d1b26">1</text>)"
      R"(<rect class="qdp-k" x="186.0" y="196.0" width="148.0" height="24.0"/>)");
}

TEST(FiguresTruthBody, FourVariablesGoldenHead) {
  const std::vector<std::string> vars = {"A", "B", "C", "D"};
  std::vector<std::optional<double>> cells;
  // Each cell holds its own row number, so a shown value also tells which assignment it belongs
  // to, and a swapped row would show up in the text.
  for (int k = 0; k < 16; ++k) cells.emplace_back(k);
  const std::vector<TruthColumn> columns = {{"score", cells}};
  const std::string body = figures_draw_truth_table(vars, columns, false, 0, "");
  // The font size is written with all its digits, unlike the coordinates, which are rounded to one
  // decimal. Seventeen rows share 300 units, about 17.6 each instead of 24, and the text shrinks
  // below 14 with them.
  const std::string f = R"(style="font-size:12.705882352941178px")";
  EXPECT_EQ(
      body.substr(0, body.find("<text class=\"qdp-t\"")),
      R"(<text class="qdp-bt" x="116.0" y="46.7" text-anchor="middle" )" + f + ">A</text>" +
          R"(<text class="qdp-bt" x="188.0" y="46.7" text-anchor="middle" )" + f + ">B</text>" +
          R"(<text class="qdp-bt" x="260.0" y="46.7" text-anchor="middle" )" + f + ">C</text>" +
          R"(<text class="qdp-bt" x="332.0" y="46.7" text-anchor="middle" )" + f + ">D</text>" +
          R"(<text class="qdp-bt" x="404.0" y="46.7" text-anchor="middle" )" + f + ">score</text>" +
          R"(<line class="qdp-g" x1="368.0" y1="34.0" x2="368.0" y2="334.0"/>)"
          R"(<line class="qdp-g" x1="80.0" y1="51.6" x2="440.0" y2="51.6"/>)");
  // The last row: assignment 15 at the bottom of the 300-unit area.
  EXPECT_TRUE(has(body, R"(<rect class="qdp-b" x="371.0" y="317.4" width="66.0" height="15.6" style="fill:#ec83a9"/>)"))
      << body;
  // The ring number passed above is 0, which is a valid row, so the flag before it alone has to
  // keep the ring away.
  EXPECT_EQ(count_of(body, "qdp-k"), 0u);
  // Variables read as the binary digits of the row, the first the most
  // significant.
  const std::vector<std::string> digits = texts_of(body, "qdp-t");
  // Sixteen rows of four variable digits. The score cells are drawn in the class qdp-bt and do not
  // count here, though an absent cell would, since its dash shares the class of the digits.
  ASSERT_EQ(digits.size(), 64u);
  // The digits of row r start at 4 * r. Row 6 is 0110 in binary, so A = 0, B = 1, C = 1 and D = 0.
  EXPECT_EQ(std::vector<std::string>(digits.begin() + 4 * 6, digits.begin() + 4 * 7),
            (std::vector<std::string>{"0", "1", "1", "0"}));
}

TEST(FiguresTruthBody, CellsByValue) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    std::optional<double> value;
    std::string cls;   // empty: no box
    std::string text;  // as shown
  };
  // The box is chosen by comparing with 0, so negative zero gets the zero box while its text keeps
  // the sign. NaN compares unequal to 0 and takes the nonzero box. An absent value is a different
  // state from both and gets a dash in the table.
  const std::vector<Case> cases = {
      {"zero", 0.0, "qdp-b4", "0"},
      {"negative zero", -0.0, "qdp-b4", "-0"},
      {"one", 1.0, "qdp-b", "1"},
      {"four digits", 0.123456, "qdp-b", "0.1235"},
      {"NaN is not 0", nan, "qdp-b", "nan"},
      {"absent", std::nullopt, "", "-"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> vars = {"A"};
    // Both rows carry the same value, so the table must show two boxes of the expected class, just
    // as the map below must show 32.
    const std::vector<TruthColumn> columns = {{"y", {c.value, c.value}}};
    const std::string table = figures_draw_truth_table(vars, columns, false, 0, "");
    const std::vector<std::optional<double>> cells(32, c.value);
    const std::vector<std::string> five = {"A", "B", "C", "D", "E"};
    const std::string map = figures_draw_karnaugh_map(five, cells, false, 0, "");
    if (c.cls.empty()) {
      EXPECT_EQ(count_of(table, "<rect"), 0u) << c.what;
      // The dash has the class of the variable digits, so both kinds come out interleaved in
      // drawing order: the digit of row 0, its dash, the digit of row 1, its dash.
      EXPECT_EQ(texts_of(table, "qdp-t"), (std::vector<std::string>{"0", "-", "1", "-"})) << c.what;
      // The map marks an absent cell with a box of its own class, where the table draws no box.
      EXPECT_EQ(count_of(map, R"(<rect class="qdp-f")"), 32u) << c.what;
      continue;
    }
    EXPECT_EQ(count_of(table, "<rect class=\"" + c.cls + "\""), 2u) << c.what;
    EXPECT_EQ(count_of(map, "<rect class=\"" + c.cls + "\""), 32u) << c.what;
    const std::vector<std::string> shown = texts_of(table, "qdp-bt");
    // Two headers and two cells share the class qdp-bt, with the headers first, so index 2 is the
    // cell of row 0. The size is asserted because the next line indexes into the list.
    ASSERT_EQ(shown.size(), 4u) << c.what;
    EXPECT_EQ(shown[2], c.text) << c.what;
  }
}

TEST(FiguresTruthBody, ShortColumnsAndCellsBeyondTheListAreAbsent) {
  const std::vector<std::string> vars = {"A", "B"};
  // Two variables make four rows. Column p gives two values and lacks two, column q lacks all
  // four, so six dashes are expected.
  const std::vector<TruthColumn> columns = {{"p", {1.0, 0.0}}, {"q", {}}};
  const std::string table = figures_draw_truth_table(vars, columns, false, 0, "");
  EXPECT_EQ(count_of(table, ">-</text>"), 6u);
  const std::vector<std::string> five = {"A", "B", "C", "D", "E"};
  // Twenty values for a map of 32 cells leave assignments 20 to 31 absent, which is 12 cells. The
  // ring on 31 falls among them.
  const std::vector<std::optional<double>> cells(20, 1.0);
  const std::string map = figures_draw_karnaugh_map(five, cells, true, 31, "");
  EXPECT_EQ(count_of(map, R"(<rect class="qdp-f")"), 12u);
  // A ring on a cell beyond the list is still drawn where that cell stands.
  EXPECT_EQ(count_of(map, R"(<rect class="qdp-k")"), 1u);
}

TEST(FiguresTruthBody, HeaderNamesCutToTheColumnWidth) {
  const std::string long_name = "abcdefghijk";
  struct Case {
    size_t variables;
    size_t columns;
    std::string shown;
  };
  // Cut to the column (less 2 units) in the header's bold: 2 + 1 columns
  // are 72 wide at 14 units, 4 + 4 are 45 at 11.6.
  const std::vector<Case> cases = {{2, 1, "abcdef\u2026"}, {4, 4, "abcd\u2026"}};
  for (const Case& c : cases) {
    std::vector<std::string> vars;
    for (size_t i = 0; i < c.variables; ++i)
      vars.push_back(std::string(1, static_cast<char>('A' + i)));
    // The columns have no cells on purpose. Absent cells are drawn as dashes in the class qdp-t,
    // so the texts of class qdp-bt are the headers alone and the last one is a cut column name.
    const std::vector<TruthColumn> columns(c.columns, TruthColumn{long_name, {}});
    const std::vector<std::string> heads =
        texts_of(figures_draw_truth_table(vars, columns, false, 0, ""), "qdp-bt");
    ASSERT_EQ(heads.size(), c.variables + c.columns);
    EXPECT_EQ(heads.back(), c.shown) << c.variables << " + " << c.columns;
  }
  // Names are escaped after the cut.
  const std::vector<std::string> vars = {"A<B"};
  // Escaping first would let the cut count the letters of an entity as width, or split the entity
  // and leave broken markup.
  const std::vector<TruthColumn> columns = {{"x&y", {}}};
  const std::string body = figures_draw_truth_table(vars, columns, false, 0, "");
  EXPECT_TRUE(has(body, ">A&lt;B</text>"));
  EXPECT_TRUE(has(body, ">x&amp;y</text>"));
}

TEST(FiguresTruthBody, GrayCode) {
  const std::vector<uint64_t> gray = {0, 1, 3, 2, 6, 7, 5, 4};
  // Neighbours in this sequence differ in one binary digit: 1 is 001, 3 is 011, 2 is 010, 6 is
  // 110. The map labels its rows and columns in this order, so the tests of the maps below rest on
  // it.
  for (uint64_t j = 0; j < gray.size(); ++j) EXPECT_EQ(figures_gray_code(j), gray[j]) << j;
}

TEST(FiguresTruthBody, FiveVariableMapGolden) {
  const std::vector<std::string> vars = {"A", "B", "C", "D", "E"};
  std::vector<std::optional<double>> cells;
  for (int k = 0; k < 32; ++k) cells.emplace_back(k);
  // Five variables split into two for the rows (A B) and three for the columns (C D E), giving 4
  // rows of 8 cells. Cells are 47.5 units wide, starting at x = 120 and y = 74. As above, each
  // cell holds its assignment number.
  const std::string body = figures_draw_karnaugh_map(vars, cells, true, 26, "note");
  // Compares what comes before the first row label: the note, the two axis names and the eight
  // column labels in Gray order.
  EXPECT_EQ(body.substr(0, body.find("<text class=\"qdp-lt\" x=\"114.0\"")),
            R"(<text class="qdp-mt" x="96" y="20">note</text>)"
            R"(<text class="qdp-l" x="310.0" y="48" text-anchor="middle">C D E</text>)"
            R"(<text class="qdp-l" x="80.0" y="68.0" text-anchor="end">A B</text>)"
            R"(<text class="qdp-lt" x="143.8" y="68.0" text-anchor="middle">000</text>)"
            R"(<text class="qdp-lt" x="191.2" y="68.0" text-anchor="middle">001</text>)"
            R"(<text class="qdp-lt" x="238.8" y="68.0" text-anchor="middle">011</text>)"
            R"(<text class="qdp-lt" x="286.2" y="68.0" text-anchor="middle">010</text>)"
            R"(<text class="qdp-lt" x="333.8" y="68.0" text-anchor="middle">110</text>)"
            R"(<text class="qdp-lt" x="381.2" y="68.0" text-anchor="middle">111</text>)"
            R"(<text class="qdp-lt" x="428.8" y="68.0" text-anchor="middle">101</text>)"
            R"(<text class="qdp-lt" x="476.2" y="68.0" text-anchor="middle">100</text>)");
  // Row 2 (label 11), column 3 (label 010): assignment 11010, ringed.
  EXPECT_TRUE(has(body, R"(<text class="qdp-lt" x="114.0" y="196.8" text-anchor="end">11</text>)"))
      << body;
  // Column 3 starts at 120 + 3 * 47.5 = 262.5 and row 2 at 74 + 2 * 47.5 = 169. Gray code turns
  // row 2 into 11 and column 3 into 010, and 11010 is 26. The ring starts 2 units outside the cell
  // and directly follows it in the body, so it lies over that box.
  EXPECT_TRUE(has(
      body,
      R"(<rect class="qdp-b" x="262.5" y="169.0" width="45.5" height="45.5" style="fill:#ec83a9"/>)"
      R"(<text class="qdp-bt" x="285.2" y="197.7" text-anchor="middle" style="font-size:14px;fill:#1d1b26">26</text>)"
      R"(<rect class="qdp-k" x="260.5" y="167.0" width="49.5" height="49.5"/>)"))
      << body;
  // Column labels come first, then one label per row. The last two row labels are 11 and 10, not
  // 10 and 11, which is the Gray order again.
  EXPECT_EQ(texts_of(body, "qdp-lt"),
            (std::vector<std::string>{"000", "001", "011", "010", "110", "111", "101", "100", "00",
                                      "01", "11", "10"}));
}

TEST(FiguresTruthBody, SixVariableMapGolden) {
  const std::vector<std::string> vars = {"A", "B", "C", "D", "E", "F"};
  std::vector<std::optional<double>> cells;
  for (int k = 0; k < 64; ++k) cells.emplace_back(k);
  // Six variables split evenly, three for the rows and three for the columns, so the map has 8
  // rows of 8 cells and each cell shrinks to 30 units. The text in the cells drops from 14 to 12
  // units.
  const std::string body = figures_draw_karnaugh_map(vars, cells, false, 0, "");
  EXPECT_EQ(body.substr(0, body.find("<text class=\"qdp-lt\" x=\"235.0\"")),
            R"(<text class="qdp-l" x="310.0" y="48" text-anchor="middle">D E F</text>)"
            R"(<text class="qdp-l" x="150.0" y="68.0" text-anchor="end">A B C</text>)"
            R"(<text class="qdp-lt" x="205.0" y="68.0" text-anchor="middle">000</text>)");
  // The first cell: assignment 0, at x0 = 190 and the top 74, 30 wide.
  EXPECT_TRUE(has(
      body,
      R"(<rect class="qdp-b4" x="190.0" y="74.0" width="28.0" height="28.0" style="fill:#cac9cf"/>)"
      R"(<text class="qdp-bt" x="204.0" y="93.2" text-anchor="middle" style="font-size:12px;fill:#1d1b26">0</text>)"))
      << body;
}

TEST(FiguresTruthBody, NeighbouringMapCellsDifferInOneVariable) {
  // Checks the property that makes the map useful, whatever the positions are: a step to the right
  // or down changes one variable. Both sizes are tried because five variables split unevenly and
  // six evenly.
  for (size_t n : {5u, 6u}) {
    std::vector<std::string> vars;
    for (size_t i = 0; i < n; ++i) vars.push_back(std::string(1, static_cast<char>('A' + i)));
    std::vector<std::optional<double>> cells;
    for (size_t k = 0; k < (size_t{1} << n); ++k) cells.emplace_back(static_cast<double>(k));
    const std::vector<std::string> shown =
        texts_of(figures_draw_karnaugh_map(vars, cells, false, 0, ""), "qdp-bt");
    ASSERT_EQ(shown.size(), cells.size());
    // The number of columns is 2 to the power of the column variables, which get the larger half
    // when n is odd. For n = 5 that is 5 - 2 = 3 and for n = 6 it is 6 - 3 = 3, so both maps are 8
    // wide.
    const size_t width = size_t{1} << (n - n / 2);
    std::vector<bool> seen(cells.size(), false);
    for (size_t at = 0; at < shown.size(); ++at) {
      // The cell text is the assignment number itself, so reading it back recovers which
      // assignment was drawn at this place.
      const uint64_t k = std::stoull(shown[at]);
      seen[k] = true;
      // The first cell of a row has no left neighbour. For the others the exclusive or keeps the
      // differing variables as set bits: 1 and 3 give 00001 ^ 00011 = 00010, one bit.
      if (at % width != 0) {
        EXPECT_EQ(std::popcount(k ^ std::stoull(shown[at - 1])), 1) << n << " at " << at;
      }
      // Cells are drawn row by row, so the cell above stands one width earlier. The first row has
      // none.
      if (at >= width) {
        EXPECT_EQ(std::popcount(k ^ std::stoull(shown[at - width])), 1) << n << " at " << at;
      }
    }
    // Without this count a map that repeated some assignments and left out others could still pass
    // the neighbour checks. As many distinct assignments as cells means that each one appears
    // once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(cells.size()));
  }
}

TEST(FiguresTruthBody, ExtremesDrawWithoutFault) {
  const std::string long_name(401, 'x');
  const std::vector<std::string> seven = {"A", "B", "C", "D", "E", "F", "G"};
  // A full list of 2^7 values, so the refusal below comes from the number of variables and not
  // from lacking cells.
  const std::vector<std::optional<double>> cells(128, 1.0);
  const std::vector<TruthColumn> columns = {{long_name, cells}};
  // Beyond six variables nothing is drawn but the note.
  EXPECT_EQ(figures_draw_truth_table(seven, columns, true, 5, "n"),
            R"(<text class="qdp-mt" x="96" y="20">n</text>)");
  // With an empty note not even the note element is written, so the body is empty.
  EXPECT_EQ(figures_draw_karnaugh_map(seven, cells, true, 5, ""), "");
  const std::vector<std::string> one_long = {long_name};
  const std::string table = figures_draw_truth_table(one_long, columns, true, 1, "");
  // Cut to its column of 72 units: 6 letters and the ellipsis (3 bytes).
  EXPECT_EQ(texts_of(table, "qdp-bt").front(), "xxxxxx\u2026");
  const std::vector<std::string> none;
  // No variables still means one assignment, the empty one. Both bodies must produce something for
  // it without dividing by zero or reading from the empty lists.
  EXPECT_FALSE(figures_draw_truth_table(none, {}, true, 0, "").empty());
  EXPECT_FALSE(figures_draw_karnaugh_map(none, {}, true, 0, "").empty());
}

// --- reading and rewriting ---------------------------------------------------

TEST(FiguresTruthTable, ValueOfAnItem) {
  struct Case {
    const char* json;
    std::optional<double> value;
  };
  // Only truth values and finite numbers count. The literal 1e400 is beyond the range of a double
  // and gives no value rather than infinity, and a number inside a string is not converted.
  const std::vector<Case> cases = {
      {"true", 1.0},          {"false", 0.0},          {"2.5", 2.5},
      {"-0", -0.0},           {"1e400", std::nullopt}, {"\"1\"", std::nullopt},
      {"null", std::nullopt}, {"[1]", std::nullopt},   {R"({"A": true})", std::nullopt},
  };
  // Negative zero equals zero in this comparison, so the row for -0 checks that a value is read,
  // not that its sign survives.
  for (const Case& c : cases) EXPECT_EQ(figures_truth_value(parse(c.json)), c.value) << c.json;
}

TEST(FiguresTruthTable, RowTextsKeepTheUsersForm) {
  struct Case {
    std::string text;
    uint64_t r;
    std::string row;
  };
  // The bits of r go to the entries from the most significant down, so r = 1 for two entries sets
  // x to 0 and y to 1. Each value keeps its style, be it digit, letter or word, and its case. In
  // mixed case the first letter decides: tRUE becomes false and FaLsE becomes True. Separators,
  // spacing and values that already agree with the row stay untouched, as r = 0b010 shows with
  // b=true.
  const std::vector<Case> cases = {
      {"x=TRUE, y=F", 1, "x=FALSE, y=T"},
      {"x=True", 0, "x=False"},
      {"x=1", 0, "x=0"},
      {"x=0", 1, "x=1"},
      {"x=t", 0, "x=f"},
      {"x=F", 1, "x=T"},
      {"x=false", 1, "x=true"},
      {"x=tRUE", 0, "x=false"},
      {"x=FaLsE", 1, "x=True"},
      {"a : 1 ;  b=true,c=T", 0b010, "a : 0 ;  b=true,c=F"},
      {"a=1 b=1 c=0 d=1 e=0 f=0", 0, "a=0 b=0 c=0 d=0 e=0 f=0"},
      {"a=1 b=1 c=0 d=1 e=0 f=0", 63, "a=1 b=1 c=1 d=1 e=1 f=1"},
  };
  for (const Case& c : cases) {
    // The parsed entries carry the byte range of each value in this same text, which is how the
    // rewriting replaces values without disturbing what stands between them.
    const std::optional<std::vector<AssignmentEntry>> entries =
        figures_parse_assignment_list(c.text);
    ASSERT_TRUE(entries) << c.text;
    EXPECT_EQ(figures_assignment_row_text(c.text, *entries, c.r), c.row) << c.text << " @ " << c.r;
  }
  // Ranges that are not the text's own are left out rather than cut into it.
  const std::vector<AssignmentEntry> foreign = {{"a", 2, 3}, {"b", 1, 2}, {"c", 9, 12}};
  EXPECT_EQ(figures_assignment_row_text("a=1", foreign, 0), "a=0");
}

TEST(FiguresTruthTable, TextInputsInRequestOrder) {
  PlannerContext c;
  c.request = {{"n", InputValue::from_text("A and B")},
               {"f", InputValue::from_text("A or B")},
               {"missing", InputValue::from_text("A")},
               {"g", InputValue::from_float(2.5)},
               {"h", InputValue::from_text("C")}};
  // Name and type are the parts that vary here; the other fields stay empty.
  auto record = [](const char* name, const char* type) {
    return FigureInputRecord{name, "", type, "", std::nullopt, std::nullopt, {}, nullptr};
  };
  // The first record of a name decides; only "text" counts.
  c.inputs = {record("n", "choice"), record("n", "text"), record("f", "text"), record("g", "text"),
              record("h", "text")};
  std::vector<std::string> got;
  size_t position = 0;
  // The position is the caller's cursor into the request. Each call moves it past the input it
  // returns, and an empty result ends the walk.
  while (std::optional<FigureTextInput> t = figures_next_text_input(c, position)) {
    got.push_back(t->name + ":" + t->text);
  }
  // n drops out because its first record is a choice, and "missing" because it has no record at
  // all. g was given as a number but is declared as text, so it arrives as the text 2.5.
  EXPECT_EQ(got, (std::vector<std::string>{"f:A or B", "g:2.5", "h:C"}));
}

// --- the kind on synthetic capabilities -----------------------------------------

// The texts each solve was given on this thread ("f|g" or the setting), and
// a switch that makes the capabilities refuse both kinds of constants.
thread_local std::vector<std::string> t_solved;
thread_local bool t_refuse_constants = false;

// Wraps the synthetic solver to leave a trace of the texts it was asked to solve. The order is
// fixed as f, g, setting, whatever the order in the request, and absent or non-text inputs are
// skipped, so a lone formula logs without a separator.
RunResult logged_run(std::string_view key, const InputArgs& args) {
  std::string seen;
  for (const char* name : {"f", "g", "setting"}) {
    auto it = args.find(name);
    if (it == args.end() || it->second.as_text() == nullptr) continue;
    if (!seen.empty()) seen += "|";
    seen += *it->second.as_text();
  }
  // Logged before the refusal below, so a refused probe still shows up and the tests can see which
  // constants were tried.
  t_solved.push_back(seen);
  auto f = args.find("f");
  // Looks at f alone and at the two spellings of true, which are what the probe sends first. The
  // user's own formula passes through.
  if (t_refuse_constants && f != args.end() && f->second.as_text() != nullptr &&
      (*f->second.as_text() == "1" || *f->second.as_text() == "true")) {
    return RunInvalid{"no constants"};
  }
  return synthetic_truth_run(key, args);
}

const Model& truth_model() {
  // Built on first use and shared by the tests. The log and the switch live outside it, per
  // thread, so the expectations on the log hold when the solves run on the thread of the test.
  static const Model model =
      synthetic_model(kSyntheticTruthKinds, kSyntheticTruthProcedures, logged_run);
  return model;
}

InputItems texts(std::initializer_list<std::pair<const char*, std::string>> pairs) {
  InputItems out;
  for (const auto& [name, value] : pairs) out.push_back({name, InputValue::from_text(value)});
  return out;
}

// The user's solve, its planner context and a budget of `points` samples left
// with that solve adopted; the solve log starts empty.
struct TruthRun {
  SampleBudget budget;
  PlannerContext context;

  // The order matters: the switch is cleared before the user's solve, the answer is adopted into
  // the budget before the context is built, and the log is emptied last. The time function always
  // returns zero, so results do not depend on the speed of the machine. Checks here must be
  // EXPECT, because the ASSERT macros return a value-less result and do not compile in a
  // constructor.
  TruthRun(std::string_view key, const InputItems& request, uint64_t points = 400)
      : budget(figures_budget_new(truth_model(), key, std::nullopt, points, std::nullopt,
                                  [] { return std::chrono::nanoseconds(0); })) {
    // Undoes what an earlier test on this thread may have left. A test that wants constants
    // refused must therefore set the switch after constructing its run.
    t_refuse_constants = false;
    const Answer answer = solve(truth_model(), key, request);
    EXPECT_EQ(answer.outcome, kOutcomeSolved) << key;
    EXPECT_TRUE(figures_budget_adopt(budget, FiguresSolved{answer, 0}));
    context = figures_build_context(truth_model(), key, answer, request);
    // Adopting the user's solve costs nothing from the points, so the budget tests can name exact
    // limits.
    EXPECT_EQ(figures_samples_left(budget), points);
    // Drops the entry of the user's own solve. What the log holds from here on was solved by draw.
    t_solved.clear();
  }

  std::optional<FigureDraft> draw() { return figures_truth_table(budget, context); }
};

TEST(FiguresTruthTableKind, OneEntryTwoRows) {
  TruthRun run("syn_truth_assign", texts({{"setting", "A=1"}}));
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  // Only the other row is solved; the ringed row is the user's answer.
  EXPECT_EQ(t_solved, (std::vector<std::string>{"A=0"}));
  EXPECT_EQ(d->title, "Truth table: score for every value of A");
  EXPECT_EQ(d->caption,
            "Score of the setting for each of the 2 assignments of 0 and 1 to A, each computed "
            "with that assignment as setting and your other inputs as entered; 1 of 2 give a "
            "nonzero value. Ringed row: your setting (A=1) gives score = 1.");
  const std::vector<std::string> vars = {"A"};
  const std::vector<TruthColumn> columns = {{"score", {0.0, 1.0}}};
  // The expected body comes from the same drawing function, so this checks the values, the ringed
  // row and the note passed to it. The literal ring below then fixes the position independently.
  EXPECT_EQ(d->body, figures_draw_truth_table(vars, columns, true, 1, run.context.note));
  EXPECT_TRUE(
      has(d->body, R"(<rect class="qdp-k" x="186.0" y="196.0" width="148.0" height="24.0"/>)"));
}

TEST(FiguresTruthTableKind, FourEntriesRewrittenInTheirOwnForm) {
  TruthRun run("syn_truth_assign", texts({{"setting", "a=1, b=0, c=T, d=false"}}));
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  // Sixteen rows less the user's own. The setting reads 1010, which is row 10, and its score is
  // taken from the answer already there.
  ASSERT_EQ(t_solved.size(), 15u);
  EXPECT_EQ(t_solved.front(), "a=0, b=0, c=F, d=false");
  EXPECT_EQ(t_solved.back(), "a=1, b=1, c=T, d=true");
  EXPECT_EQ(d->title, "Truth table: score for every value of a, b, c, d");
  EXPECT_EQ(d->caption,
            "Score of the setting for each of the 16 assignments of 0 and 1 to a, b, c, d, each "
            "computed with that assignment as setting and your other inputs as entered; 15 of 16 "
            "give a nonzero value. Ringed row: your setting (a=1, b=0, c=T, d=false) gives "
            "score = 10.");
  EXPECT_TRUE(has(d->body, R"(style="font-size:12.705882352941178px">a</text>)"));
  // Row 10 is ringed: its top is 34 + 11 rows of 300 / 17.
  EXPECT_TRUE(
      has(d->body, R"(<rect class="qdp-k" x="78.0" y="228.1" width="364.0" height="17.6"/>)"))
      << d->body;
}

TEST(FiguresTruthTableKind, FiveEntriesMakeAMap) {
  TruthRun run("syn_truth_assign", texts({{"setting", "a=1 b=1 c=0 d=1 e=0"}}));
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  // The user's setting is 11010, assignment 26, so 31 of the 32 cells need a solve. The score
  // equals the assignment number, which is why the ringed cell shows 26 and only assignment 0
  // scores zero.
  EXPECT_EQ(t_solved.size(), 31u);
  EXPECT_EQ(d->caption,
            "Score of the setting for each of the 32 assignments of 0 and 1 to a, b, c, d, e "
            "(cells ordered as a Karnaugh map), each computed with that assignment as setting and "
            "your other inputs as entered; 31 of 32 give a nonzero value. Ringed cell: your "
            "setting (a=1 b=1 c=0 d=1 e=0) gives score = 26.");
  EXPECT_TRUE(has(
      d->body,
      R"(<rect class="qdp-b" x="262.5" y="169.0" width="45.5" height="45.5" style="fill:#ec83a9"/>)"
      R"(<text class="qdp-bt" x="285.2" y="197.7" text-anchor="middle" style="font-size:14px;fill:#1d1b26">26</text>)"
      R"(<rect class="qdp-k" x="260.5" y="167.0" width="49.5" height="49.5"/>)"));
  EXPECT_TRUE(has(d->body, ">c d e</text>"));
}

TEST(FiguresTruthTableKind, FailedRowsAreAbsent) {
  struct Case {
    const char* setting;
    bool drawn;
    size_t dashes;
  };
  // "only" set false fails the solve: with one entry just the user's row is
  // left, with two entries the user's and one more.
  const std::vector<Case> cases = {{"only=1", false, 0}, {"only=1, b=0", true, 2}};
  // With two entries there are four rows, and the two with "only" at 0 fail, which gives the two
  // dashes. A single remaining value is not worth a table, so the first case draws nothing.
  for (const Case& c : cases) {
    TruthRun run("syn_truth_assign", texts({{"setting", c.setting}}));
    const std::optional<FigureDraft> d = run.draw();
    ASSERT_EQ(d.has_value(), c.drawn) << c.setting;
    if (d) { EXPECT_EQ(count_of(d->body, ">-</text>"), c.dashes) << c.setting; }
  }
}

TEST(FiguresTruthTableKind, TheAssignmentListDecidesTheModeOnce) {
  // f holds a list, g a formula: the list is tried, its only other row fails,
  // and the formula is not tried after it.
  TruthRun run("syn_truth_formula", texts({{"f", "A and B"}, {"g", "not C"}}));
  // The run is built on formulas its capability can solve, and the request is swapped afterwards.
  // The figure reads its inputs from the context, as the log shows by carrying the new f along
  // with the rewritten list.
  run.context.request = texts({{"f", "B and C"}, {"g", "A=1"}});
  EXPECT_FALSE(run.draw());
  EXPECT_EQ(t_solved, (std::vector<std::string>{"B and C|A=0"}));
}

TEST(FiguresTruthTableKind, FormulaColumns) {
  struct Case {
    const char* what;
    const char* key;
    InputItems request;
    std::vector<std::string> heads;
    std::string title;
    std::string caption;
  };
  // A lone formula gets no answer column, since its own column already says it all. In the second
  // case g does not influence the answer, so it has no column, yet its variable C still counts
  // towards the rows: A or B holds in 3 of 4 pairs, times 2 for C, is 6 of 8. When g matters too,
  // only C = 0 is left, so 3 of 8.
  const std::vector<Case> cases = {
      {"one influential formula",
       "syn_truth_formula",
       texts({{"f", "A and B"}}),
       {"A", "B", "f"},
       "Truth table of f over A, B",
       "Every assignment of true (1) and false (0) to A, B (4 rows), each computed with the "
       "variables of f replaced by those values. Column f: the formula's value in that row; 1 of "
       "4 rows make it true."},
      {"one of two influential",
       "syn_truth_first",
       texts({{"f", "A or B"}, {"g", "not C"}}),
       {"A", "B", "C", "f", "holds"},
       "Truth table of f and g over A, B, C",
       "Every assignment of true (1) and false (0) to A, B, C (8 rows), each computed with the "
       "variables of f and g replaced by those values. Columns f: each formula's value in that "
       "row; column holds (whether it holds): the answer for that row's values alone; 6 of 8 "
       "rows give true."},
      {"both influential",
       "syn_truth_formula",
       texts({{"f", "A or B"}, {"g", "not C"}}),
       {"A", "B", "C", "f", "g", "holds"},
       "Truth table of f and g over A, B, C",
       "Every assignment of true (1) and false (0) to A, B, C (8 rows), each computed with the "
       "variables of f and g replaced by those values. Columns f, g: each formula's value in "
       "that row; column holds (whether both hold): the answer for that row's values alone; 3 "
       "of 8 rows give true."},
      {"a formula in words",
       "syn_truth_words",
       texts({{"f", "A xor B"}}),
       {"A", "B", "f"},
       "Truth table of f over A, B",
       "Every assignment of true (1) and false (0) to A, B (4 rows), each computed with the "
       "variables of f replaced by those values. Column f: the formula's value in that row; 2 of "
       "4 rows make it true."},
  };
  for (const Case& c : cases) {
    TruthRun run(c.key, c.request);
    const std::optional<FigureDraft> d = run.draw();
    ASSERT_TRUE(d) << c.what;
    EXPECT_EQ(texts_of(d->body, "qdp-bt").size() >= c.heads.size(), true) << c.what;
    const std::vector<std::string> shown = texts_of(d->body, "qdp-bt");
    // Headers are drawn before any cell but share their class with the boxed values, so just the
    // leading part of the list is compared.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + c.heads.size()), c.heads)
        << c.what;
    EXPECT_EQ(d->title, c.title) << c.what;
    EXPECT_EQ(d->caption, c.caption) << c.what;
  }
}

TEST(FiguresTruthTableKind, FormulasAreRewrittenWithTheAcceptedConstants) {
  {
    // A occurs twice and both places must change together. The logged 1 asks whether digits are
    // accepted as constants, and the 0 asks whether a false f changes the answer.
    TruthRun run("syn_truth_formula", texts({{"f", "A and (B or A)"}}));
    ASSERT_TRUE(run.draw());
    // Probe, influence, then one row per assignment.
    EXPECT_EQ(t_solved, (std::vector<std::string>{"1", "0", "0 and (0 or 0)", "0 and (1 or 0)",
                                                  "1 and (0 or 1)", "1 and (1 or 1)"}));
  }
  {
    // This capability refuses 1, so the probe goes on to the word true. From then on the influence
    // test and the rows use words as well, since digits inside the formula would be refused too.
    TruthRun run("syn_truth_words", texts({{"f", "A xor B"}}));
    ASSERT_TRUE(run.draw());
    EXPECT_EQ(t_solved,
              (std::vector<std::string>{"1", "true", "false", "false xor false", "false xor true",
                                        "true xor false", "true xor true"}));
  }
  {
    TruthRun run("syn_truth_words", texts({{"f", "A xor B"}}));
    // Set after construction, which clears it. With both spellings refused there is no way to
    // write a row, so the figure gives up after two solves.
    t_refuse_constants = true;
    EXPECT_FALSE(run.draw());
    EXPECT_EQ(t_solved, (std::vector<std::string>{"1", "true"}));
    t_refuse_constants = false;
  }
}

TEST(FiguresTruthTableKind, TheAnswerColumnStartsFromTheUsersInputs) {
  // A formula's column keeps the other formulas true; the answer's column
  // rewrites every formula for the row.
  TruthRun run("syn_truth_formula", texts({{"f", "A or B"}, {"g", "not C"}}));
  ASSERT_TRUE(run.draw());
  // One probe, one influence test for each formula, then three columns of eight rows: f, g and the
  // answer, 27 solves in all.
  ASSERT_EQ(t_solved.size(), 1u + 2u + 3u * 8u);
  EXPECT_EQ(t_solved[0], "1|1");
  EXPECT_EQ(t_solved[1], "0|1");
  EXPECT_EQ(t_solved[2], "1|0");
  // The columns follow one another, so they start at 3, 3 + 8 and 3 + 16. In the first two the
  // other formula is held at 1, which lets the answer show the value of the one formula. In the
  // third both are rewritten for the same row.
  EXPECT_EQ(t_solved[3], "0 or 0|1");
  EXPECT_EQ(t_solved[3 + 8], "1|not 0");
  EXPECT_EQ(t_solved[3 + 16], "0 or 0|not 0");
  EXPECT_EQ(t_solved.back(), "1 or 1|not 1");
}

TEST(FiguresTruthTableKind, TheRing) {
  struct Case {
    const char* json;
    std::optional<uint64_t> ring;
  };
  // A and B are the high bits and C the low one. Variables the item leaves out count as 0 and any
  // nonzero number as 1, so A alone gives 100 = 4 and C = 2 gives 001 = 1. An item rings nothing
  // when it is not an object, is empty, names something that is not a variable, or holds a value
  // that is neither truth value nor finite number.
  const std::vector<Case> cases = {
      {R"({"A": true, "B": 0})", 4},
      {R"({"C": 2})", 1},
      {R"({"A": false, "B": true, "C": 0.5})", 3},
      {R"({"A": "yes"})", std::nullopt},
      {R"({"Z": true})", std::nullopt},
      {R"({})", std::nullopt},
      {R"({"A": 1, "B": 1, "C": 1, "D": 1})", std::nullopt},
      {R"({"A": 1e400})", std::nullopt},
      {"[true]", std::nullopt},
  };
  for (const Case& c : cases) {
    TruthRun run("syn_truth_first", texts({{"f", "A or B"}, {"g", "not C"}}));
    // Added behind the items of the answer itself, which the figure still needs for its last
    // column.
    run.context.items.push_back(NamedValue{"point", "", "", parse(c.json)});
    const std::optional<FigureDraft> d = run.draw();
    ASSERT_TRUE(d) << c.json;
    EXPECT_EQ(count_of(d->body, "qdp-k"), c.ring ? 1u : 0u) << c.json;
    if (!c.ring) {
      EXPECT_FALSE(has(d->caption, "Ringed")) << c.json;
      continue;
    }
    std::string entries;
    for (int i = 0; i < 3; ++i) {
      if (i > 0) entries += ", ";
      // Shifting by 2 - i takes the bits from the top: for ring 4 that is 1, 0, 0 for A, B, C.
      entries += std::string(1, static_cast<char>('A' + i)) + " = " +
                 (((*c.ring >> (2 - i)) & 1u) != 0 ? "1" : "0");
    }
    EXPECT_TRUE(has(d->caption, "rows give true. Ringed: point (" + entries + ").")) << d->caption;
    // Row r's top is 34 + (300 - 9 * 24) / 2 + (r + 1) * 24.
    const double top = 76.0 + static_cast<double>(*c.ring + 1) * 24.0;
    EXPECT_TRUE(has(d->body, "<rect class=\"qdp-k\" x=\"78.0\" y=\"" +
                                 std::to_string(static_cast<int>(top)) + ".0\""))
        << c.json << d->body;
  }
  // The first qualifying item rings; one that does not qualify is passed over.
  TruthRun run("syn_truth_first", texts({{"f", "A or B"}, {"g", "not C"}}));
  // Q is not a variable of the formulas, which disqualifies the whole item even though A alone
  // would do.
  run.context.items.push_back(NamedValue{"bad", "", "", parse(R"({"A": true, "Q": true})")});
  run.context.items.push_back(NamedValue{"good", "", "", parse(R"({"B": true})")});
  run.context.items.push_back(NamedValue{"later", "", "", parse(R"({"C": true})")});
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  EXPECT_TRUE(has(d->caption, " Ringed: good (A = 0, B = 1, C = 0)."));
}

TEST(FiguresTruthTableKind, FiveVariableFormulaIsAMapOfTheLastColumn) {
  // "and" binds tighter than "or", so f is true for 5 of the 8 values of A, B, C. D and E do not
  // affect the answer and multiply this by 4, which gives the 20 of 32 in the caption.
  TruthRun run("syn_truth_first", texts({{"f", "A and B or C"}, {"g", "D xor E"}}));
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  // f has a column, but the map shows only the answer's and the caption
  // speaks only of it.
  EXPECT_EQ(d->caption,
            "Every assignment of true (1) and false (0) to A, B, C, D, E (32 cells, ordered as a "
            "Karnaugh map), each computed with the variables of f and g replaced by those values. "
            "column holds (whether it holds): the answer for that row's values alone; 20 of 32 "
            "rows give true.");
  // The pattern leaves the class name open at the end, so it counts the boxes for zero and for
  // nonzero together. Thirty-two means no cell is absent.
  EXPECT_EQ(count_of(d->body, "<rect class=\"qdp-b"), 32u);
  // Probe, two influence tests, f's column and the answer's.
  EXPECT_EQ(t_solved.size(), 1u + 2u + 32u + 32u);
  EXPECT_EQ(count_of(d->body, "qdp-k"), 0u);

  // The ring the caption names is drawn on the map too: assignment 10100 is
  // map row 3 (label 10), column 7 (label 100, the last).
  TruthRun ringed("syn_truth_first", texts({{"f", "A and B or C"}, {"g", "D xor E"}}));
  // B, D and E are left out and count as 0. The ring then starts at 120 + 7 * 47.5 - 2 = 450.5
  // across and 74 + 3 * 47.5 - 2 = 214.5 down.
  ringed.context.items.push_back(NamedValue{"point", "", "", parse(R"({"A": true, "C": 1})")});
  const std::optional<FigureDraft> r = ringed.draw();
  ASSERT_TRUE(r);
  EXPECT_TRUE(has(r->caption, "rows give true. Ringed: point (A = 1, B = 0, C = 1, D = 0, E = 0)."))
      << r->caption;
  EXPECT_TRUE(has(r->body, R"(<rect class="qdp-k" x="450.5" y="214.5" width="49.5" height="49.5"/>)"))
      << r->body;
}

TEST(FiguresTruthTableKind, BudgetsAreCheckedBeforeAnySolve) {
  struct Case {
    const char* what;
    const char* key;
    InputItems request;
    uint64_t points;
    bool drawn;
  };
  // Each pair sits on either side of its limit. A list of four rows needs 3 more solves because
  // the user's row is known. A formula of two variables needs the probe and one column of four,
  // which makes 5.
  const std::vector<Case> cases = {
      // Two entries: three re-solves, allowed while rows <= left + 1.
      {"list, 3 left", "syn_truth_assign", texts({{"setting", "a=1, b=0"}}), 3, true},
      {"list, 2 left", "syn_truth_assign", texts({{"setting", "a=1, b=0"}}), 2, false},
      // Two variables: rows + 1 samples needed.
      {"formula, 5 left", "syn_truth_formula", texts({{"f", "A and B"}}), 5, true},
      {"formula, 4 left", "syn_truth_formula", texts({{"f", "A and B"}}), 4, false},
  };
  for (const Case& c : cases) {
    TruthRun run(c.key, c.request, c.points);
    EXPECT_EQ(run.draw().has_value(), c.drawn) << c.what;
    // The refusal must come before the first solve. A figure that stopped halfway would have spent
    // samples with nothing to show.
    if (!c.drawn) { EXPECT_TRUE(t_solved.empty()) << c.what; }
  }
}

TEST(FiguresTruthTableKind, InfluenceTestsOnlyWhatTheBudgetLeavesRoomFor) {
  // Eight rows. After the probe, f is tested when 2 x 8 <= left - 1, and g,
  // with f found influential, when 3 x 8 <= left - 1.
  struct Case {
    uint64_t points;
    std::string middle;
  };
  // With 18 points the probe, one test and two columns cost 1 + 1 + 16 = 18, and with 27 the cost
  // is 1 + 2 + 24 = 27, so both budgets are used up exactly. One point less and the formula goes
  // untested and without a column, while the answer's column is still drawn.
  const std::vector<Case> cases = {
      {17, "values. column holds"},
      {18, "values. Columns f: each"},
      {26, "values. Columns f: each"},
      {27, "values. Columns f, g: each"},
  };
  for (const Case& c : cases) {
    TruthRun run("syn_truth_formula", texts({{"f", "A or B"}, {"g", "not C"}}), c.points);
    const std::optional<FigureDraft> d = run.draw();
    ASSERT_TRUE(d) << c.points;
    EXPECT_TRUE(has(d->caption, c.middle)) << c.points << ": " << d->caption;
  }
}

TEST(FiguresTruthTableKind, NothingToDraw) {
  std::string long_formula = "A and B";
  // Trailing blanks bring both texts to 401 bytes without adding variables or entries, so length
  // is what sets them apart from inputs that are drawn.
  long_formula += std::string(401 - long_formula.size(), ' ');
  const std::string long_list = "a=1" + std::string(398, ' ');
  struct Case {
    const char* what;
    const char* key;  // the user's answer: holds = true, or score = 1
    InputItems request;
  };
  const std::vector<Case> cases = {
      {"seven variables over two formulas", "syn_truth_formula",
       texts({{"f", "A and B and C and D"}, {"g", "E or F or G"}})},
      {"seven variables in one formula", "syn_truth_formula",
       texts({{"f", "A and B and C and D and E and F and G"}})},
      {"seven entries", "syn_truth_assign", texts({{"setting", "a=1 b=1 c=1 d=1 e=1 f=1 g=1"}})},
      {"a 401-byte formula", "syn_truth_formula", texts({{"f", long_formula}})},
      {"a 401-byte list", "syn_truth_assign", texts({{"setting", long_list}})},
      {"no formula", "syn_truth_formula", texts({{"f", "A"}})},
      {"a formula but no boolean answer", "syn_truth_assign", texts({{"setting", "a and b"}})},
      {"no text input", "syn_truth_formula", {}},
  };
  for (const Case& c : cases) {
    const bool formula = std::string_view(c.key) == "syn_truth_formula";
    // The user's solve uses a simple request that is known to succeed, because the constructor
    // expects an answer. The request under test replaces it afterwards and is seen by the figure
    // alone.
    TruthRun run(c.key, formula ? texts({{"f", "1"}}) : texts({{"setting", "a=1"}}));
    run.context.request = c.request;
    EXPECT_FALSE(run.draw()) << c.what;
    EXPECT_TRUE(t_solved.empty()) << c.what;
  }
  // No item with a value.
  TruthRun run("syn_truth_formula", texts({{"f", "A and B"}}));
  // The request is a good formula here, but the answer's only item is a string, which has no truth
  // value to tabulate.
  run.context.items = {NamedValue{"holds", "", "", parse("\"yes\"")}};
  EXPECT_FALSE(run.draw());
  EXPECT_TRUE(t_solved.empty());
}

// --- through the planner ---------------------------------------------------

TEST(FiguresTruthTablePlanned, EveryRequestDrawsItsTable) {
  // Goes through the whole planner instead of calling the kind directly, so it also covers the
  // kind being offered and its body ending up in a finished drawing.
  for (const SyntheticRequest& r : synthetic_truth_requests()) {
    const std::vector<Figure> figures = figures_plan(
        truth_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        [] { return std::chrono::nanoseconds(0); });
    const auto truth = std::find_if(figures.begin(), figures.end(), [](const Figure& f) {
      // Searching backwards from position 0 can match only at the start, so this tests the
      // beginning of the title. Other figures may be planned alongside.
      return f.title.rfind("Truth table", 0) == 0;
    });
    // Asserted, not merely expected, because the iterator is dereferenced next.
    ASSERT_NE(truth, figures.end()) << r.name;
    EXPECT_TRUE(has(truth->svg, "</svg>")) << r.name;
    if (r.name == "at its limits") {
      // Six variables: the 8 x 8 map of 30-unit cells from 190.
      EXPECT_TRUE(has(truth->svg,
                      R"(<text class="qdp-l" x="150.0" y="68.0" text-anchor="end">A B C</text>)"))
          << truth->svg;
      // Eight rows of eight cells, counting both kinds of box, so at the largest size drawn each
      // cell must have received a value.
      EXPECT_EQ(count_of(truth->svg, "<rect class=\"qdp-b"), 64u) << r.name;
    }
  }
}

}}  // namespace
}  // namespace qd
