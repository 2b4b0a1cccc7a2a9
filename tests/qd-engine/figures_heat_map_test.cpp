// The heat map's bytes on small tables, its shading, texts and labels at
// their edges, and tables no caller should pass (no rows, ragged rows,
// hundreds of rows, NaN everywhere) drawn without a fault.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "figures/figures_colour.h"
#include "figures/figures_heat_map.h"
#include "../support/figure_items.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using qd::test::count_of;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Table = std::vector<std::vector<double>>;
using Labels = std::vector<std::string>;

// Every value of the attribute in document order.
std::vector<std::string> attribute_values(const std::string& body, const std::string& name) {
  std::vector<std::string> out;
  const std::regex re(" " + name + "=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), re); it != std::sregex_iterator();
       ++it)
    out.push_back((*it)[1].str());
  return out;
}

// The texts of the elements of this class, in document order.
std::vector<std::string> texts_of(const std::string& body, const std::string& cls) {
  std::vector<std::string> out;
  const std::regex re("<text class=\"" + cls + "\"[^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), re); it != std::sregex_iterator();
       ++it)
    out.push_back((*it)[1].str());
  return out;
}

Labels numbers(size_t n) {
  Labels out;
  for (size_t k = 1; k <= n; ++k) out.push_back(std::to_string(k));
  return out;
}

Table filled(size_t rows, size_t columns, double v) {
  return Table(rows, std::vector<double>(columns, v));
}

TEST(FiguresHeatMap, TwoByTwo) {
  const Table rows{{4, -2}, {0, kNaN}};
  EXPECT_EQ(
      figures_heat_map(rows, Labels{"1", "2"}, Labels{"1", "2"}, "total = 4 & more"),
      R"(<text class="qdp-mt" x="96" y="20">total = 4 &amp; more</text>)"
      R"(<rect class="qdp-hp" x="237.0" y="52.0" width="69.0" height="69.0" style="fill:#e3457d"/>)"
      R"(<text class="qdp-ht" x="271.5" y="91.4" text-anchor="middle" style="font-size:14px;fill:#1d1b26">4</text>)"
      R"(<rect class="qdp-hn" x="307.0" y="52.0" width="69.0" height="69.0" style="fill:#bbacf7"/>)"
      R"(<text class="qdp-ht" x="341.5" y="91.4" text-anchor="middle" style="font-size:14px;fill:#1d1b26">-2</text>)"
      R"(<rect class="qdp-hp" x="237.0" y="122.0" width="69.0" height="69.0" style="fill:#fbe6ee"/>)"
      R"(<text class="qdp-ht" x="271.5" y="161.4" text-anchor="middle" style="font-size:14px;fill:#1d1b26">0</text>)"
      R"(<rect class="qdp-f" x="307.0" y="122.0" width="70.0" height="70.0"/>)"
      R"(<text class="qdp-lt" x="232.0" y="91.2" text-anchor="end" style="font-size:12px">1</text>)"
      R"(<text class="qdp-lt" x="232.0" y="161.2" text-anchor="end" style="font-size:12px">2</text>)"
      R"(<text class="qdp-lt" x="272.0" y="207.0" text-anchor="middle" style="font-size:12px">1</text>)"
      R"(<text class="qdp-lt" x="342.0" y="207.0" text-anchor="middle" style="font-size:12px">2</text>)");
}

TEST(FiguresHeatMap, RowOfFortyEntries) {
  std::vector<double> row;
  for (int k = 1; k <= 40; ++k) row.push_back(k);
  const std::string body = figures_heat_map(Table{row}, Labels{"1"}, numbers(40), "");
  // Cells of 9.85 across the whole band, the smallest fonts; the faint first
  // cell takes the dark ink.
  EXPECT_TRUE(body.starts_with(
      R"(<rect class="qdp-hp" x="110.0" y="52.0" width="8.8" height="8.8" style="fill:#fbe2eb"/>)"
      R"(<text class="qdp-ht" x="114.4" y="59.2" text-anchor="middle" style="font-size:8px;fill:#1d1b26">1</text>)"))
      << body.substr(0, 200);
  EXPECT_NE(body.find(R"(<rect class="qdp-hp" x="494.1" y="52.0" width="8.8" height="8.8" style="fill:#e3457d"/>)"),
            std::string::npos);
  EXPECT_TRUE(body.ends_with(
      R"(<text class="qdp-lt" x="105.0" y="59.7" text-anchor="end" style="font-size:8px">1</text>)"
      R"(<text class="qdp-lt" x="114.9" y="76.8" text-anchor="middle" style="font-size:8px">1</text>)"
      R"(<text class="qdp-lt" x="144.5" y="76.8" text-anchor="middle" style="font-size:8px">4</text>)"
      R"(<text class="qdp-lt" x="174.0" y="76.8" text-anchor="middle" style="font-size:8px">7</text>)"
      R"(<text class="qdp-lt" x="203.6" y="76.8" text-anchor="middle" style="font-size:8px">10</text>)"
      R"(<text class="qdp-lt" x="233.1" y="76.8" text-anchor="middle" style="font-size:8px">13</text>)"
      R"(<text class="qdp-lt" x="262.7" y="76.8" text-anchor="middle" style="font-size:8px">16</text>)"
      R"(<text class="qdp-lt" x="292.2" y="76.8" text-anchor="middle" style="font-size:8px">19</text>)"
      R"(<text class="qdp-lt" x="321.8" y="76.8" text-anchor="middle" style="font-size:8px">22</text>)"
      R"(<text class="qdp-lt" x="351.3" y="76.8" text-anchor="middle" style="font-size:8px">25</text>)"
      R"(<text class="qdp-lt" x="380.9" y="76.8" text-anchor="middle" style="font-size:8px">28</text>)"
      R"(<text class="qdp-lt" x="410.4" y="76.8" text-anchor="middle" style="font-size:8px">31</text>)"
      R"(<text class="qdp-lt" x="440.0" y="76.8" text-anchor="middle" style="font-size:8px">34</text>)"
      R"(<text class="qdp-lt" x="469.5" y="76.8" text-anchor="middle" style="font-size:8px">37</text>)"
      R"(<text class="qdp-lt" x="499.1" y="76.8" text-anchor="middle" style="font-size:8px">40</text>)"))
      << body.substr(body.size() - 400);
  // Only the one-digit values fit a cell of 8.8 units, even at 7.
  EXPECT_EQ(count_of(body, "qdp-ht"), 9u);
}

TEST(FiguresHeatMap, ShadeBySignAndSize) {
  const struct {
    const char* what;
    Table rows;
    std::vector<std::string> classes;
    std::vector<std::string> opacities;
  } cases[] = {
      {"all zeros", filled(2, 2, 0.0), {"qdp-hp", "qdp-hp", "qdp-hp", "qdp-hp"},
       {"0.12", "0.12", "0.12", "0.12"}},
      {"signed zeros and a tiny negative", {{-0.0, 0.0, -1e-300}},
       {"qdp-hp", "qdp-hp", "qdp-hn"}, {"0.12", "0.12", "0.90"}},
      {"largest and half of it", {{-8, 4, 2}}, {"qdp-hn", "qdp-hp", "qdp-hp"},
       {"0.90", "0.51", "0.315"}},
      // Not finite entries are empty squares and do not set the scale.
      {"infinities and NaN", {{kInf, 1, -kInf}, {kNaN, -0.5, 0}},
       {"qdp-f", "qdp-hp", "qdp-f", "qdp-f", "qdp-hn", "qdp-hp"}, {"0.90", "0.51", "0.12"}},
      {"nothing finite", {{kNaN, kNaN}, {kNaN, kInf}}, {"qdp-f", "qdp-f", "qdp-f", "qdp-f"}, {}},
      {"near the largest double", {{-1.7e308, 1.7e308, 0.85e308}},
       {"qdp-hn", "qdp-hp", "qdp-hp"}, {"0.90", "0.90", "0.51"}},
  };
  for (const auto& c : cases) {
    const std::string body = figures_heat_map(c.rows, {}, {}, "");
    EXPECT_EQ(attribute_values(body, "class").size(),
              c.classes.size() + count_of(body, "qdp-ht")) << c.what;
    std::vector<std::string> cells;
    for (const std::string& cls : attribute_values(body, "class"))
      if (cls != "qdp-ht") cells.push_back(cls);
    EXPECT_EQ(cells, c.classes) << c.what;
    // Each cell is its fill at its strength over the white card, opaque.
    std::vector<std::string> want;
    for (size_t k = 0, o = 0; k < c.classes.size(); ++k) {
      if (c.classes[k] == "qdp-f") continue;
      const FigureRgb base = c.classes[k] == "qdp-hn" ? kFigureVioletFill : kFigureAccentFill;
      want.push_back("fill:" + figures_hex(figures_blend(base, std::stod(c.opacities[o++]),
                                                          kFigureLightCard)));
    }
    std::vector<std::string> fills;
    for (const std::string& style : attribute_values(body, "style")) {
      if (style.starts_with("fill:")) fills.push_back(style);
    }
    EXPECT_EQ(fills, want) << c.what;
    // No value text for an empty square, no text reading "nan" or "inf".
    EXPECT_EQ(count_of(body, "qdp-ht"), c.opacities.size()) << c.what;
  }
}

TEST(FiguresHeatMap, EmptySquaresFillTheirCell) {
  // The full cell, with no gap, where a shaded one leaves one unit.
  const std::string body = figures_heat_map(Table{{kNaN, 1}}, {}, {}, "");
  EXPECT_EQ(attribute_values(body, "width"), (std::vector<std::string>{"70.0", "69.0"}));
  EXPECT_EQ(attribute_values(body, "height"), (std::vector<std::string>{"70.0", "69.0"}));
}

TEST(FiguresHeatMap, ValueTexts) {
  const struct {
    const char* what;
    Table rows;
    size_t texts;
  } cases[] = {
      {"12 x 12", filled(12, 12, 1), 144},
      {"12 x 13", filled(12, 13, 1), 0},
      // Cells of under 2 units hold no text at all.
      {"1 x 144", filled(1, 144, 1), 0},
      {"145 x 1", filled(145, 1, 1), 0},
      {"a NaN cell has none", {{1, kNaN}, {2, 3}}, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(count_of(figures_heat_map(c.rows, {}, {}, ""), "qdp-ht"), c.texts) << c.what;
  }
  // Three significant digits, as Python's "g" writes them.
  EXPECT_EQ(texts_of(figures_heat_map(Table{{0.51234, -1234.5, 1e-7, 100}}, {}, {}, ""), "qdp-ht"),
            (std::vector<std::string>{"0.512", "-1.23e+03", "1e-07", "100"}));
}

TEST(FiguresHeatMap, FontSizesInShortestForm) {
  const struct {
    const char* what;
    Table rows;
    std::string value_size, label_size;
  } cases[] = {
      {"capped cells", filled(2, 2, 1), "14", "12"},
      {"ten across: 39.4", filled(1, 10, 1), "12.608", "12"},
      {"seven down: 254 / 7", filled(7, 7, 1), "11.611428571428572", "12"},
      {"forty across: 9.85", filled(1, 40, 1), "8", "8"},
      {"sixteen across: 24.625", filled(1, 16, 1), "8", "12"},
      {"thirty across: 13.13", filled(2, 30, 1), "8", "8"},
  };
  for (const auto& c : cases) {
    const std::string body = figures_heat_map(c.rows, Labels{"r"}, Labels{"c"}, "");
    std::vector<std::string> sizes;
    const std::regex size("font-size:([0-9.]+)px");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), size);
         it != std::sregex_iterator(); ++it) {
      sizes.push_back((*it)[1].str());
    }
    ASSERT_GE(sizes.size(), 2u) << c.what;
    EXPECT_EQ(sizes.front(), c.value_size) << c.what;
    EXPECT_EQ(sizes.back(), c.label_size) << c.what;
  }
}

TEST(FiguresHeatMap, Labels) {
  const struct {
    const char* what;
    Table rows;
    Labels row_labels, column_labels;
    std::vector<std::string> texts;  // row labels, then column labels
  } cases[] = {
      // Row labels fit the room left of the grid; column labels keep their
      // ends within the columns they head.
      {"row labels whole, column labels cut from the left to their column",
       filled(2, 2, 1), {"Concentration", "pH"}, {"ABCDEFGHIJ", "xy"},
       {"Concentration", "pH", "..DEFGHIJ", "xy"}},
      {"column labels in a row of 40 head three columns each",
       filled(1, 40, 1), {}, {"GATTACA", "CA", "T", "GGGG"}, {"..TACA", "GGGG"}},
      {"a short column label list: only those that exist", filled(1, 3, 1), {}, {"a"}, {"a"}},
      {"more row labels than rows are all drawn", filled(1, 1, 1), {"a", "b"}, {}, {"a", "b"}},
      {"forty rows: every third label", filled(40, 1, 1), numbers(40), {},
       {"1", "4", "7", "10", "13", "16", "19", "22", "25", "28", "31", "34", "37", "40"}},
      {"seventeen columns: every second", filled(1, 17, 1), {}, numbers(17),
       {"1", "3", "5", "7", "9", "11", "13", "15", "17"}},
      {"escaped", filled(1, 2, 1), {"a<b"}, {"&", "\"q\""}, {"a&lt;b", "&amp;", "&quot;q&quot;"}},
  };
  for (const auto& c : cases) {
    const std::string body = figures_heat_map(c.rows, c.row_labels, c.column_labels, "");
    EXPECT_EQ(texts_of(body, "qdp-lt"), c.texts) << c.what;
  }
}

TEST(FiguresHeatMap, NoteComesFirstAndOnlyWhenGiven) {
  const std::string with = figures_heat_map(filled(1, 2, 1), {}, {}, "y = 1");
  EXPECT_TRUE(with.starts_with(R"(<text class="qdp-mt" x="96" y="20">y = 1</text><rect )")) << with;
  EXPECT_EQ(figures_heat_map(filled(1, 2, 1), {}, {}, ""),
            with.substr(with.find("<rect ")));
}

TEST(FiguresHeatMap, TablesNoCallerPasses) {
  // No rows: nothing at all, not even the note.
  EXPECT_EQ(figures_heat_map(Table{}, Labels{"a"}, Labels{"b"}, "note"), "");

  // Ragged rows: each row drawn with its own entries; the sizes come from
  // the first row.
  {
    const std::string body = figures_heat_map(Table{{1}, {1, 2, 3}, {}}, {}, {}, "");
    EXPECT_EQ(count_of(body, "<rect "), 4u);
    EXPECT_EQ(attribute_values(body, "x")[0], "272.0");  // centred by one column of 70
  }
  {
    // A first row without entries: no column count to divide by.
    const std::string body = figures_heat_map(Table{{}, {1, 2}}, {}, Labels{"a"}, "");
    EXPECT_EQ(count_of(body, "<rect "), 2u);
    EXPECT_EQ(body.find("inf"), std::string::npos);
    EXPECT_EQ(body.find("nan"), std::string::npos);
  }
  {
    // 401 rows: cells under one unit high, drawn as squares of no size
    // rather than of a negative one.
    const std::string body = figures_heat_map(filled(401, 3, 1), numbers(401), numbers(3), "");
    EXPECT_EQ(count_of(body, "<rect "), 1203u);
    for (const std::string& w : attribute_values(body, "width")) EXPECT_EQ(w, "0.0");
    // Every 26th row label; columns under one unit wide have no room for
    // theirs.
    EXPECT_EQ(count_of(body, "qdp-lt"), 16u);
  }
  {
    // NaN in every cell of the largest matrix: empty squares only.
    const std::string body = figures_heat_map(filled(40, 40, kNaN), numbers(40), numbers(40), "");
    EXPECT_EQ(count_of(body, "qdp-f"), 1600u);
    EXPECT_EQ(count_of(body, "fill-opacity"), 0u);
  }
}

}}  // namespace
}  // namespace qd
