// The bar figure writer: its range, the bars with their value texts, the
// category labels, the colour modes and the legend.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_bar_chart.h"
#include "../support/figure_items.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using qd::test::count_of;

const std::vector<size_t> kNoHighlight;

std::vector<std::string> labels_of(size_t n, const std::string& stem = "label") {
  std::vector<std::string> labels;
  for (size_t i = 0; i < n; ++i) labels.push_back(stem + std::to_string(i));
  return labels;
}

BarSeries filled(std::string name, size_t n, double value = 3.0) {
  return BarSeries{std::move(name), std::vector<std::optional<double>>(n, value)};
}

std::string chart(const std::vector<std::string>& labels, const std::vector<BarSeries>& series,
                  const std::vector<size_t>& highlight = kNoHighlight) {
  return figures_bar_chart(labels, series, highlight, "", "", "");
}

TEST(FiguresBarChart, GoldenBarsAndTexts) {
  // Bars 2 and 5, a third slot labelled but empty; the axis is -0.4..5.4.
  const std::vector<std::string> labels{"A", "B", "C"};
  const std::vector<BarSeries> series{{"count", {2.0, 5.0, std::nullopt}}};
  const std::string body = chart(labels, series);
  const std::string bars =
      R"(<rect class="qdp-f" x="96" y="44" width="408" height="234"/>)"
      R"(<rect class="qdp-b" x="134.0" y="181.2" width="59.0" height="80.7"/>)"
      R"(<text class="qdp-bt" x="164.0" y="177.2" text-anchor="middle">2</text>)"
      R"(<text class="qdp-t" x="164.0" y="298" text-anchor="middle">A</text>)"
      // The bar reaching the top leaves room for its text below y 60.
      R"(<rect class="qdp-b" x="270.0" y="60.1" width="59.0" height="201.7"/>)"
      R"(<text class="qdp-bt" x="300.0" y="56.1" text-anchor="middle">5</text>)"
      R"(<text class="qdp-t" x="300.0" y="298" text-anchor="middle">B</text>)"
      R"(<text class="qdp-t" x="436.0" y="298" text-anchor="middle">C</text>)";
  ASSERT_GE(body.size(), bars.size());
  EXPECT_EQ(body.substr(body.size() - bars.size()), bars) << body;
  // Only a y grid: its ticks 0..5, no vertical grid lines.
  EXPECT_EQ(body.find(R"(<line class="qdp-g" x1="96")"), 0u);
  EXPECT_EQ(count_of(body, "<line "), 6u);
}

TEST(FiguresBarChart, NegativeAndZeroBars) {
  // A negative bar hangs from the zero line, its text 13 below its end.
  const std::string hanging =
      chart({"down", "up"}, std::vector<BarSeries>{{"v", {-2.0, 4.0}}});
  EXPECT_NE(hanging.find(R"(<rect class="qdp-b" x="168.0" y="194.6" width="59.0" height="67.2"/>)"
                         R"(<text class="qdp-bt" x="198.0" y="274.9" text-anchor="middle">-2</text>)"),
            std::string::npos)
      << hanging;
  // A single 0: the axis -1.16..1.16 and a bar of the least height.
  const std::string zero = chart({"z"}, std::vector<BarSeries>{{"v", {0.0}}});
  EXPECT_NE(zero.find(R"(<rect class="qdp-b" x="270.0" y="161.0" width="59.0" height="0.5"/>)"
                      R"(<text class="qdp-bt" x="300.0" y="157.0" text-anchor="middle">0</text>)"),
            std::string::npos)
      << zero;
}

TEST(FiguresBarChart, YAxisRanges) {
  const struct {
    const char* what;
    std::vector<BarSeries> series;
    double lo, hi;
    bool log;
  } cases[] = {
      {"zero is always inside", {{"v", {2.0, 5.0, std::nullopt}}}, -0.4, 5.4, false},
      {"ratio 100 stays linear", {{"v", {1.0, 100.0}}}, -8, 108, false},
      {"ratio 101 is logarithmic", {{"v", {1.0, 101.0}}}, 1 / std::pow(101.0, 0.09),
       101.0 * std::pow(101.0, 0.09), true},
      {"ratio 20000 is logarithmic, padded by 9 % of its decades", {{"v", {0.1, 2000.0}}},
       0.1 / std::pow(20000.0, 0.09), 2000.0 * std::pow(20000.0, 0.09), true},
      {"a single zero is padded", {{"v", {0.0}}}, -1.16, 1.16, false},
      {"a single negative value", {{"v", {-10.0}}}, -10.8, 0.8, false},
      {"all series count, NaN does not",
       {{"a", {1.0, std::numeric_limits<double>::quiet_NaN()}}, {"b", {std::nullopt, -1.0}}},
       -1.16, 1.16, false},
  };
  for (const auto& c : cases) {
    const std::optional<PlotAxis> a = figures_bar_chart_y_axis(c.series);
    ASSERT_TRUE(a.has_value()) << c.what;
    EXPECT_NEAR(a->lo, c.lo, 1e-9 * std::fabs(c.lo)) << c.what;
    EXPECT_NEAR(a->hi, c.hi, 1e-9 * std::fabs(c.hi)) << c.what;
    EXPECT_EQ(a->log, c.log) << c.what;
  }
  EXPECT_FALSE(figures_bar_chart_y_axis(std::vector<BarSeries>{{"v", {std::nullopt}}}));
}

TEST(FiguresBarChart, LogarithmicBarsRiseFromTheBottom) {
  const std::string body = chart({"a", "b"}, std::vector<BarSeries>{{"v", {0.1, 2000.0}}});
  // The tallest bar ends 17.8 units below the plot's top: its text has room.
  EXPECT_NE(body.find(R"(<rect class="qdp-b" x="168.0" y="260.2" width="59.0" height="17.8"/>)"
                      R"(<text class="qdp-bt" x="198.0" y="256.2" text-anchor="middle">0.1</text>)"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"(<rect class="qdp-b" x="372.0" y="61.8" width="59.0" height="216.2"/>)"
                      R"(<text class="qdp-bt" x="402.0" y="57.8" text-anchor="middle">2000</text>)"),
            std::string::npos)
      << body;
}

TEST(FiguresBarChart, LayoutByNumberOfBars) {
  const struct {
    size_t labels;
    size_t series;
    const char* width;
    size_t value_texts;
    size_t category_labels;
    const char* first_label;
  } cases[] = {
      // Labels are cut to their slot (every label_every-th slot).
      {3, 1, "59.0", 3, 3, ">Concentration 0<"},
      {8, 2, "18.9", 16, 8, ">Conc\u2026<"},
      {9, 1, "34.4", 9, 9, ">Con\u2026<"},
      {14, 1, "21.7", 14, 14, ">C\u2026<"},
      {15, 1, "20.2", 15, 8, ">Conc\u2026<"},
      {20, 1, "14.9", 0, 10, ">Con\u2026<"},
      {30, 1, "9.6", 0, 10, ">Con\u2026<"},
      {17, 1, "17.7", 0, 9, ">Conc\u2026<"},
  };
  for (const auto& c : cases) {
    std::vector<BarSeries> series;
    for (size_t k = 0; k < c.series; ++k) series.push_back(filled("s" + std::to_string(k), c.labels));
    const std::string body = chart(labels_of(c.labels, "Concentration "), series);
    const std::string what = std::to_string(c.labels) + " x " + std::to_string(c.series);
    EXPECT_EQ(count_of(body, "<rect class=\"qdp-b"), c.labels * c.series + (c.series > 1 ? c.series : 0))
        << what;
    EXPECT_NE(body.find(std::string("width=\"") + c.width + "\""), std::string::npos) << what;
    EXPECT_EQ(count_of(body, "class=\"qdp-bt\""), c.value_texts) << what;
    EXPECT_EQ(count_of(body, R"(y="298" text-anchor="middle")"), c.category_labels) << what;
    EXPECT_NE(body.find(c.first_label), std::string::npos) << what;
  }
}

// More bars than one row of labels holds: short labels alternate between
// two rows, so that every bar keeps its own; long ones are still thinned.
TEST(FiguresBarChart, EveryBarKeepsItsLabelOnTwoRows) {
  std::vector<std::string> genotypes;
  for (const char* gene : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
    const std::string big = gene;
    const std::string small(1, static_cast<char>(gene[0] - 'A' + 'a'));
    for (const std::string& g : {big + big, big + small, small + small}) genotypes.push_back(g);
  }
  const std::string body = chart(genotypes, {filled("v", genotypes.size())});
  EXPECT_EQ(count_of(body, R"(y="298" text-anchor="middle")"), 12u);
  EXPECT_EQ(count_of(body, R"(y="311" text-anchor="middle")"), 12u);
  for (const std::string& g : genotypes) EXPECT_NE(body.find(">" + g + "<"), std::string::npos) << g;
  EXPECT_EQ(body.find("\u2026"), std::string::npos);
}

// A bar's value text is written as its axis writes numbers: in the power
// of ten the axis title carries, never in e-notation beside it.
TEST(FiguresBarChart, ValueTextsInTheAxisPowerOfTen) {
  const std::vector<std::string> labels{"dsDNA", "ssDNA", "RNA"};
  const std::vector<BarSeries> copies{{"copies", {3.248e8, 6.497e8, 6.262e8}}};
  const std::vector<size_t> first{0};
  const std::string body = figures_bar_chart(labels, copies, first, "Molecule", "Number of molecules", "");
  EXPECT_NE(body.find("Number of molecules (10^6)"), std::string::npos) << body;
  for (const char* text : {">324.8<", ">649.7<", ">626.2<"}) EXPECT_NE(body.find(text), std::string::npos) << text;
  EXPECT_EQ(body.find("e+08"), std::string::npos) << body;
  // Values the axis writes as they are keep their own text.
  const std::string plain = chart(labels, {{"v", {2.0, 5.0, 0.25}}});
  for (const char* text : {">2<", ">5<", ">0.25<"}) EXPECT_NE(plain.find(text), std::string::npos) << text;
}

// A name too wide for its slot takes the row below too, broken at a blank;
// two series' long names go whole into a free corner of the plot.
TEST(FiguresBarChart, LongNamesAreWrappedWhole) {
  const std::vector<std::string> labels{"Sodium chloride", "KCl", "Calcium chloride", "MgCl2"};
  const std::string body = chart(labels, {filled("v", 4)});
  EXPECT_NE(body.find(R"(y="298" text-anchor="middle">Sodium</text>)"), std::string::npos) << body;
  EXPECT_NE(body.find(R"(y="311" text-anchor="middle">chloride</text>)"), std::string::npos) << body;
  EXPECT_NE(body.find(R"(y="298" text-anchor="middle">KCl</text>)"), std::string::npos) << body;
  EXPECT_EQ(body.find("\u2026"), std::string::npos) << body;

  // The tall bars stand left: the legend goes to the top right.
  const std::string two = chart({"inside", "outside"}, {{"Inside cation concentration", {5.0, 0.5}},
                                                        {"Inside permeant anion concentration", {4.0, 0.4}}});
  EXPECT_EQ(two.find("\u2026"), std::string::npos) << two;
  EXPECT_EQ(two.find(R"(y="37")"), std::string::npos) << two;
  EXPECT_NE(two.find(">Inside cation concentration</text>"), std::string::npos) << two;
  EXPECT_NE(two.find(">concentration</text>"), std::string::npos) << two;
}

TEST(FiguresBarChart, ColourModesAndLegend) {
  const std::vector<std::string> labels{"a", "b", "c"};
  const std::vector<size_t> second{1};

  const std::string lit = chart(labels, {filled("v", 3)}, second);
  EXPECT_EQ(count_of(lit, R"(<rect class="qdp-b" )"), 1u);
  EXPECT_EQ(count_of(lit, R"(<rect class="qdp-b4" )"), 2u);
  EXPECT_LT(lit.find(R"(<rect class="qdp-b4" x="134.0")"), lit.find(R"(<rect class="qdp-b" x="270.0")"));
  EXPECT_EQ(lit.find("qdp-lt"), std::string::npos);

  // Several series colour by series, ignore the highlight and get a legend.
  const std::string two = chart(labels, {filled("first", 3), filled("second", 3)}, second);
  EXPECT_EQ(count_of(two, R"(<rect class="qdp-b" )"), 4u);
  EXPECT_EQ(count_of(two, R"(<rect class="qdp-b2" )"), 4u);
  EXPECT_NE(two.find(">first</text>"), std::string::npos);
  // Side by side, first series on the left.
  EXPECT_NE(two.find(R"(<rect class="qdp-b" x="111.0" y="60.1" width="52.0")"), std::string::npos)
      << two;

  std::vector<BarSeries> five;
  for (int k = 1; k <= 5; ++k) five.push_back(filled("s" + std::to_string(k), 3));
  const std::string many = chart(labels, five);
  // Series 1 and 5 share a colour; the legend names both, so neither is
  // taken for the other.
  EXPECT_EQ(count_of(many, R"(<rect class="qdp-b" )"), 6u + 2u);  // the bars and both swatches
  EXPECT_EQ(count_of(many, R"(<text class="qdp-lt")"), 5u);
  EXPECT_NE(many.find(">s1</text>"), std::string::npos);
}

TEST(FiguresBarChart, NothingToDrawAndShortSeries) {
  EXPECT_EQ(chart({}, {filled("v", 2)}), "");
  EXPECT_EQ(chart({"a"}, {}), "");
  EXPECT_EQ(chart({"a", "b"}, std::vector<BarSeries>{{"v", {std::nullopt, std::nullopt}}}), "");

  // An entry beyond the labels widens the range but draws no bar; a short
  // list leaves the later slots empty.
  const std::string body =
      chart({"a", "b"}, std::vector<BarSeries>{{"v", {1.0}}, {"w", {2.0, std::nullopt, 100.0}}});
  EXPECT_EQ(count_of(body, R"(<rect class="qdp-b)"), 2u + 2u);  // two bars, two swatches
  EXPECT_NE(body.find(">100</text>"), std::string::npos);      // a y tick, not a value text
  EXPECT_EQ(body.find(R"(text-anchor="middle">100</text>)"), std::string::npos);

  // Titles, the note and labels are escaped.
  const std::string titled = figures_bar_chart(std::vector<std::string>{"<a>"},
                                               std::vector<BarSeries>{{"v", {1.0}}}, kNoHighlight,
                                               "x & y", "\"y\"", "n<");
  EXPECT_NE(titled.find(">&lt;a&gt;</text>"), std::string::npos);
  EXPECT_NE(titled.find(">x &amp; y</text>"), std::string::npos);
  EXPECT_NE(titled.find(">&quot;y&quot;</text>"), std::string::npos);
  EXPECT_NE(titled.find(">n&lt;</text>"), std::string::npos);
}

}}  // namespace
}  // namespace qd
