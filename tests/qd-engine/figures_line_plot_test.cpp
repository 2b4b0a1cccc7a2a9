// The line figure writer: its ranges, bands, lines, dots, legend and the
// marked point.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_line_plot.h"
#include "figures/figures_text_width.h"
#include "../support/figure_items.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using qd::test::count_of;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const PlotPoint kNoMarker{};

PlotPoint pt(double x, double y) { return PlotPoint{true, x, y}; }

SweepSeries line(std::string name, size_t n, double y0 = 1.0) {
  SweepSeries s{std::move(name), {}};
  for (size_t i = 0; i < n; ++i) s.points.push_back(pt(static_cast<double>(i), y0 + 0.5 * i));
  return s;
}

std::string plot(const std::vector<SweepSeries>& series, const PlotPoint& marker = kNoMarker,
                 const std::string& marker_label = "", bool dots = false) {
  return figures_line_plot(series, {}, 0.0, 10.0, "x", "y", marker, marker_label, "", dots,
                           false);
}

TEST(FiguresLinePlotRanges, XAxis) {
  const struct {
    double lo, hi;
    bool dots, log;
    double want_lo, want_hi;
    bool want_log;
  } cases[] = {
      {0, 10, false, false, 0, 10, false},
      // A single position: padded by a tenth, then widened by 6 %.
      {5, 5, false, false, 4.44, 5.56, false},
      {0, 0, false, false, -1.12, 1.12, false},
      {1, 10, true, false, 0.46, 10.54, false},
      // Reversed: padded around the low end, not widened.
      {10, 2, false, false, 9, 3, false},
      {1, 100, false, true, 1, 100, true},
      {1, 100, true, true, 1 / 1.3, 130, true},
      // A log axis needs 0 < lo < hi.
      {0, 100, false, true, 0, 100, false},
      {5, 5, false, true, 4.44, 5.56, false},
  };
  for (const auto& c : cases) {
    const PlotAxis a = figures_line_plot_x_axis(c.lo, c.hi, c.dots, c.log);
    EXPECT_NEAR(a.lo, c.want_lo, 1e-9) << c.lo << ".." << c.hi;
    EXPECT_NEAR(a.hi, c.want_hi, 1e-9) << c.lo << ".." << c.hi;
    EXPECT_EQ(a.log, c.want_log) << c.lo << ".." << c.hi;
    EXPECT_EQ(a.start, kPlotLeft);
    EXPECT_EQ(a.end, kPlotRight);
  }
}

TEST(FiguresLinePlotRanges, YAxis) {
  // Nineteen values 1.0, 1.05, ..., 1.9 and one far outlier.
  SweepSeries clustered{"v", {}};
  for (int i = 0; i < 19; ++i) clustered.points.push_back(pt(i, 1.0 + 0.05 * i));
  clustered.points.push_back(pt(19, 100));
  // Nine values and the outlier: the upper percentile is the outlier itself.
  SweepSeries ten{"v", {}};
  for (int i = 0; i < 9; ++i) ten.points.push_back(pt(i, 1.0 + 0.05 * i));
  ten.points.push_back(pt(9, 100));

  const struct {
    const char* what;
    std::vector<SweepSeries> series;
    PlotPoint marker;
    double lo, hi;
    bool log;
  } cases[] = {
      {"more than three decades", {{"v", {pt(0, 1), pt(1, 5000)}}}, kNoMarker, 1 / 1.3, 6500,
       true},
      {"a zero keeps it linear", {{"v", {pt(0, 0), pt(1, 5000)}}}, kNoMarker, -300, 5300, false},
      {"exactly three decades stays linear", {{"v", {pt(0, 1), pt(1, 1000)}}}, kNoMarker,
       1 - 0.06 * 999, 1000 + 0.06 * 999, false},
      {"trimmed around the cluster", {clustered}, kNoMarker, 0.898, 2.802, false},
      {"the marker stretches a trimmed range", {clustered}, pt(3, 100), 1 - 0.06 * 99,
       100 + 0.06 * 99, false},
      {"ten values are not trimmed", {ten}, kNoMarker, 1 - 0.06 * 99, 100 + 0.06 * 99, false},
      {"one value is padded", {{"v", {pt(0, 3)}}}, kNoMarker, 2.664, 3.336, false},
      // A change of 0.5 % would span 1.04 units from 0: flat, on that axis.
      {"a near-flat line from 0", {{"v", {pt(0, 100), pt(1, 100.5)}}}, kNoMarker, -0.06 * 100.5,
       1.06 * 100.5, false},
      {"a near-flat negative line to 0", {{"v", {pt(0, -100), pt(1, -100.5)}}}, kNoMarker, -1.06 * 100.5,
       0.06 * 100.5, false},
      {"a change of 1 % to scale", {{"v", {pt(0, 99), pt(1, 100)}}}, kNoMarker, 98.94, 100.06, false},
      {"the marker alone", {}, pt(1, 0), -1.12, 1.12, false},
      {"NaN values are ignored", {{"v", {pt(0, kNaN), pt(1, 2), pt(2, 4)}}}, kNoMarker, 1.88,
       4.12, false},
      {"absent points are not values", {{"v", {PlotPoint{false, 0, 1e6}, pt(1, 2), pt(2, 4)}}},
       kNoMarker, 1.88, 4.12, false},
      {"values of all series count", {{"a", {pt(0, -2)}}, {"b", {pt(0, 2)}}}, kNoMarker, -2.24,
       2.24, false},
  };
  for (const auto& c : cases) {
    const std::optional<PlotAxis> a = figures_line_plot_y_axis(c.series, c.marker);
    ASSERT_TRUE(a.has_value()) << c.what;
    EXPECT_NEAR(a->lo, c.lo, 1e-9) << c.what;
    EXPECT_NEAR(a->hi, c.hi, 1e-9) << c.what;
    EXPECT_EQ(a->log, c.log) << c.what;
    EXPECT_EQ(a->start, kPlotBottom);
    EXPECT_EQ(a->end, kPlotTop);
  }
  const std::vector<SweepSeries> empty{{"v", {PlotPoint{}, PlotPoint{}}}};
  EXPECT_FALSE(figures_line_plot_y_axis(empty, kNoMarker).has_value());
}

// Positive values over many decades beside zeros: where a linear axis from
// 0 would draw most of them on its 0 line (a spike at one edge), they go
// on a logarithmic axis from the least to the greatest of them; where most
// of them show on the linear axis, or no zero stands beside them, they
// stay as before. A value below the smallest normal double counts as 0.
TEST(FiguresLinePlotRanges, ValuesPastAnUnderflow) {
  const double subnormal = std::numeric_limits<double>::denorm_min() * 1000.0;
  const struct {
    const char* what;
    std::vector<double> ys;
    bool log;
    double lo, hi;  // the least and greatest value the axis is sized for
  } cases[] = {
      {"a decay past its underflow", {1e-67, 1e-100, 1e-150, 1e-200, 1e-250, 1e-300, 0, 0, 0}, true, 1e-300, 1e-67},
      {"below the normal range is 0", {1e-67, 1e-120, 1e-200, 1e-290, subnormal, subnormal}, true, 1e-290, 1e-67},
      // 0.001 sits on the 0 line, the ten others above it.
      {"most values show on a linear axis", {0, 0.001, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false, 0, 10},
      {"one positive value is no span", {0, 0, 0, 1e-298}, false, 0, 1e-298},
      {"a negative value keeps it linear", {-1e-300, 1e-67, 1e-150, 1e-300, 0}, false, 0, 0},
  };
  for (const auto& c : cases) {
    SweepSeries s{"v", {}};
    for (size_t i = 0; i < c.ys.size(); ++i) s.points.push_back(pt(static_cast<double>(i), c.ys[i]));
    const std::optional<PlotAxis> a = figures_line_plot_y_axis(std::vector<SweepSeries>{s}, kNoMarker);
    ASSERT_TRUE(a.has_value()) << c.what;
    EXPECT_EQ(a->log, c.log) << c.what;
    if (c.log) {
      EXPECT_DOUBLE_EQ(a->lo, c.lo / 1.3) << c.what;
      EXPECT_DOUBLE_EQ(a->hi, c.hi * 1.3) << c.what;
    } else if (c.hi > 0.0) {
      EXPECT_LE(a->lo, c.lo) << c.what;
      EXPECT_GE(a->hi, c.hi) << c.what;
    }
  }
  EXPECT_TRUE(figures_zero_to_digits(0.0));
  EXPECT_TRUE(figures_zero_to_digits(-subnormal));
  EXPECT_FALSE(figures_zero_to_digits(std::numeric_limits<double>::min()));
}

TEST(FiguresLinePlot, ElementOrder) {
  const std::vector<SweepSeries> series{line("a", 20), line("b", 20, 2.0)};
  const std::vector<ShadeMark> marks{{0.0, "low"}, {10.0, "high"}};
  const std::string body = figures_line_plot(series, marks, 0.0, 10.0, "Dose", "Rate",
                                             pt(5, 3), "you", "note", false, false);
  const std::vector<std::string> order{
      R"(<rect class="qdp-s")",   R"(<line class="qdp-g")",
      R"(<rect class="qdp-f")",   ">Dose</text>",                    ">Rate</text>",
      ">note</text>",             R"(<clipPath id="CLIPID">)",       R"(<path class="qdp-c")",
      R"(<path class="qdp-c2")",  "</g>",                            R"(<rect class="qdp-b")",
      // The point lies on the first series: it and its label wear that
      // series' colour, not the marker's green, which is the second series'.
      R"(<circle class="qdp-m qdp-d")", R"(<text class="qdp-mt qdp-d")",
  };
  size_t at = 0;
  for (const std::string& piece : order) {
    const size_t found = body.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " after " << at << "\n" << body;
    at = found;
  }
  EXPECT_NE(body.find(R"~(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/>)~"
                      R"~(</clipPath><g clip-path="url(#CLIPID)">)~"),
            std::string::npos);
}

TEST(FiguresLinePlot, DotsForSparseOrDiscreteSeries) {
  const struct {
    size_t points;
    bool dots;
    size_t circles;
  } cases[] = {{12, false, 12}, {13, false, 0}, {13, true, 13}, {70, true, 64}, {0, true, 0}};
  for (const auto& c : cases) {
    const std::string body = plot({line("v", c.points)}, kNoMarker, "", c.dots);
    EXPECT_EQ(count_of(body, R"(<circle class="qdp-d")"), c.circles)
        << c.points << " points, dots " << c.dots;
  }
  // Absent points are not counted: 12 present among 20 still get dots.
  SweepSeries gappy = line("v", 20);
  for (size_t i = 0; i < 8; ++i) gappy.points[2 * i + 1].present = false;
  EXPECT_EQ(count_of(plot({gappy}), "<circle "), 12u);
  // On a logarithmic y axis a value that cannot be placed gets no dot.
  const std::string log_body = plot({{"v", {pt(1, 1), pt(2, kNaN), pt(3, 5000)}}});
  EXPECT_EQ(count_of(log_body, "<circle "), 2u);
}

TEST(FiguresLinePlot, SeriesClassesAndLegend) {
  EXPECT_EQ(count_of(plot({line("only", 20)}), R"(<text class="qdp-lt")"), 0u);

  const std::vector<SweepSeries> six{line("s1", 5), line("s2", 5), line("", 5),
                                     line("s4", 5), line("s5", 5), line("s6<", 5)};
  const std::string body = plot(six);
  // The fifth series takes the first series' classes again.
  EXPECT_EQ(count_of(body, R"(<path class="qdp-c")"), 2u);
  EXPECT_EQ(count_of(body, R"(<circle class="qdp-d")"), 10u);
  EXPECT_EQ(count_of(body, R"(<path class="qdp-c4")"), 1u);
  // The legend closes the body: every named series, escaped, the last
  // rightmost, each as wide as its text; the unnamed series has no entry.
  const std::string legend =
      R"(<rect class="qdp-b2" x="456.1" y="28" width="12" height="10"/>)"
      R"(<text class="qdp-lt" x="472.1" y="37">s6&lt;</text>)"
      R"(<rect class="qdp-b" x="419.0" y="28" width="12" height="10"/>)"
      R"(<text class="qdp-lt" x="435.0" y="37">s5</text>)"
      R"(<rect class="qdp-b4" x="382.0" y="28" width="12" height="10"/>)"
      R"(<text class="qdp-lt" x="398.0" y="37">s4</text>)"
      R"(<rect class="qdp-b2" x="344.9" y="28" width="12" height="10"/>)"
      R"(<text class="qdp-lt" x="360.9" y="37">s2</text>)"
      R"(<rect class="qdp-b" x="307.9" y="28" width="12" height="10"/>)"
      R"(<text class="qdp-lt" x="323.9" y="37">s1</text>)";
  ASSERT_GE(body.size(), legend.size());
  EXPECT_EQ(body.substr(body.size() - legend.size()), legend);
}

TEST(FiguresLinePlot, NothingToPlotOnY) {
  const std::vector<ShadeMark> marks{{2.0, "on"}, {4.0, "on"}};
  const std::string body = figures_line_plot(std::vector<SweepSeries>{{"v", {PlotPoint{}}}},
                                             marks, 0.0, 10.0, "x", "y", kNoMarker, "", "", false,
                                             false);
  EXPECT_NE(body.find(R"(<rect class="qdp-s")"), std::string::npos);
  // The bands alone still have their legend.
  EXPECT_NE(body.find(R"(<rect class="qdp-s" x=)"), body.rfind(R"(<rect class="qdp-s" x=)"));
  EXPECT_NE(body.find(R"(y="37">on</text>)"), std::string::npos) << body;
  EXPECT_NE(body.find(R"(<rect class="qdp-f")"), std::string::npos);
  EXPECT_NE(body.find(R"(text-anchor="middle">10</text>)"), std::string::npos);
  EXPECT_EQ(body.find(R"(text-anchor="end")"), std::string::npos);
  EXPECT_EQ(body.find("clipPath"), std::string::npos);
  EXPECT_EQ(body.find("</g>"), std::string::npos);
}

TEST(FiguresLinePlot, BandsFromLabelRuns) {
  // Labels a, a, b, none, b at 0..4 on an x axis 0..4 (102 units apiece).
  std::vector<ShadeMark> marks{{0, "a"}, {1, "a"}, {2, "b"}, {3, std::nullopt}, {4, "b"}};
  const std::string body = figures_line_plot(std::vector<SweepSeries>{line("v", 5)}, marks, 0.0,
                                             4.0, "", "", kNoMarker, "", "", false, false);
  const std::string bands =
      R"(<rect class="qdp-s" x="96.0" y="44" width="153.0" height="234"/>)"
      R"(<rect class="qdp-s2" x="249.0" y="44" width="102.0" height="234"/>)"
      R"(<rect class="qdp-s2" x="453.0" y="44" width="51.0" height="234"/>)"
      R"(<line )";
  EXPECT_EQ(body.substr(0, bands.size()), bands);
  // Their names stand in the legend row above the plot, on the bare card.
  EXPECT_NE(body.find(R"(<rect class="qdp-s2" x=)"), std::string::npos);
  EXPECT_NE(body.find(R"(y="37">a</text>)"), std::string::npos) << body;
  EXPECT_NE(body.find(R"(y="37">b</text>)"), std::string::npos) << body;

  // Bands are cut at the frame, and one that falls outside is not drawn nor
  // named; the legend lists the first four that show, escaped and cut to
  // its room.
  std::vector<ShadeMark> wide{{-5, "p"},  {1, "q"}, {3, "r"}, {20, "<" + std::string(45, 'z')},
                              {30, "extra"}};
  const std::string cut = figures_line_plot(std::vector<SweepSeries>{line("v", 5)}, wide, 0.0,
                                            10.0, "", "", kNoMarker, "", "", false, false);
  EXPECT_TRUE(cut.starts_with(R"(<rect class="qdp-s2" x="96.0" y="44" width="81.6" height="234"/>)"
                              R"(<rect class="qdp-s3" x="177.6" y="44" width="326.4" height="234"/>)"
                              R"(<line )"))
      << cut;
  EXPECT_EQ(count_of(cut, R"(y="37">)"), 2u);
  EXPECT_EQ(cut.find(">p</text>"), std::string::npos);
  EXPECT_NE(cut.find(">q</text>"), std::string::npos);
  EXPECT_NE(cut.find(">r</text>"), std::string::npos);
  EXPECT_EQ(cut.find("zzzz"), std::string::npos);
  EXPECT_EQ(cut.find("extra"), std::string::npos);
}

// Bands in the colours the answer's other figures gave their classes: b
// takes the first colour, a the third; the second stays unused.
TEST(FiguresLinePlot, BandsInTheColoursOfTheirClasses) {
  std::vector<ShadeMark> marks{{0, "a"}, {1, "a"}, {2, "b"}, {3, "b"}, {4, "b"}};
  const std::vector<std::string> order{"b", "", "a"};
  const std::string body = figures_line_plot(std::vector<SweepSeries>{line("v", 5)}, marks, 0.0, 4.0, "", "",
                                             kNoMarker, "", "", false, false, order);
  EXPECT_TRUE(body.starts_with(R"(<rect class="qdp-s3" x="96.0" y="44" width="153.0" height="234"/>)"
                               R"(<rect class="qdp-s" x="249.0" y="44" width="255.0" height="234"/>)"))
      << body;
  EXPECT_EQ(body.find("qdp-s2"), std::string::npos);
  // The legend names each band beside a swatch of its colour.
  EXPECT_NE(body.find(R"(<rect class="qdp-s3" x="474.0" y="28" width="12" height="10"/>)"
                      R"(<text class="qdp-lt" x="490.0" y="37">a</text>)"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"(<rect class="qdp-s" x="443.8" y="28" width="12" height="10"/>)"
                      R"(<text class="qdp-lt" x="459.8" y="37">b</text>)"),
            std::string::npos);
}

// One colour per class over the figures of an answer: a class keeps the
// colour it took first, a new one takes the next, and within one figure no
// two classes share one of the four colours.
TEST(FiguresClassColours, AClassKeepsItsColourOverTheRun) {
  FigureClassColours colours;
  EXPECT_EQ(colours.take(std::vector<std::string>{"hypertonic", "isotonic"}), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(colours.take(std::vector<std::string>{"hypotonic", "isotonic"}), (std::vector<size_t>{2, 1}));
  EXPECT_EQ(colours.take(std::vector<std::string>{"isotonic", "hypertonic", "hypotonic"}),
            (std::vector<size_t>{1, 0, 2}));
  EXPECT_EQ(colours.take(std::vector<std::string>{"d", "e"}), (std::vector<size_t>{3, 4}));
  // "e" would share the first colour with "hypertonic": this figure's own
  // order instead.
  EXPECT_EQ(colours.take(std::vector<std::string>{"hypertonic", "e"}), (std::vector<size_t>{0, 1}));
}

TEST(FiguresLinePlot, MarkerAndItsLabel) {
  // The series spans 0..5, so the y axis is -0.3..5.3.
  const std::vector<SweepSeries> series{{"v", {pt(0, 0), pt(10, 5)}}};
  const struct {
    const char* what;
    PlotPoint marker;
    std::string label;
    std::string tail;
  } cases[] = {
      // The corners near the point leave the plot or meet the line, which
      // rises to the point: the label goes below it, further out.
      {"near the right edge and the top", pt(10, 5), "you",
       R"(<circle class="qdp-m" cx="504.0" cy="56.5" r="6"/>)"
       R"(<text class="qdp-mt" x="474.9" y="89.9" text-anchor="start">you</text>)"},
      {"above right, clear of the line", pt(0, 2), "a & b",
       R"(<circle class="qdp-m" cx="96.0" cy="181.9" r="6"/>)"
       R"(<text class="qdp-mt" x="106.0" y="168.3" text-anchor="start">a &amp; b</text>)"},
      {"wider than either side: slid along the row above, cut to the plot", pt(5, 2),
       std::string(50, 'q'),
       R"(<circle class="qdp-m" cx="300.0" cy="181.9" r="6"/>)"
       R"(<text class="qdp-mt" x="104.6" y="168.3" text-anchor="start">)" + std::string(43, 'q') +
           "\u2026</text>"},
  };
  for (const auto& c : cases) {
    const std::string body = plot(series, c.marker, c.label);
    const std::string tail = c.tail;
    ASSERT_GE(body.size(), tail.size()) << c.what;
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail) << c.what;
  }
}

// A marker label too wide for the plot is never cut inside a number or a
// unit: its first part, the answer's value, stands whole instead (the x
// value stands on the axis below the point).
TEST(FiguresLinePlot, AMarkerLabelIsWholeOrItsFirstPart) {
  const std::vector<SweepSeries> series{{"v", {pt(0, 0), pt(10, 5)}}};
  const std::string label = "v = 99.95 \u00b5mol/(L*min) at S = 100 \u00d7 10^3 \u00b5mol/L";
  ASSERT_GT(figures_text_width(FigureFont::note, label), kPlotWidth);
  const std::string body = plot(series, pt(5, 2), label);
  EXPECT_NE(body.find(">v = 99.95 \u00b5mol/(L*min)</text>"), std::string::npos) << body;
  EXPECT_EQ(body.find("\u2026"), std::string::npos) << body;
}

TEST(FiguresLinePlot, LinesAreCutAtPolesAndOutliers) {
  // y = 1/x on both sides of the pole: two subpaths in one path element.
  SweepSeries pole{"1/x", {}};
  for (double x : {-1.0, -0.5, -0.1, 0.1, 0.5, 1.0}) pole.points.push_back(pt(x, 1.0 / x));
  const std::string body = figures_line_plot(std::vector<SweepSeries>{pole}, {}, -1.0, 1.0, "",
                                             "", kNoMarker, "", "", false, false);
  const size_t path = body.find("<path ");
  ASSERT_NE(path, std::string::npos);
  const std::string d = body.substr(path, body.find("/>", path) - path);
  EXPECT_EQ(count_of(d, "M"), 2u) << d;
  EXPECT_EQ(count_of(d, "L"), 4u) << d;

  // A logarithmic x axis drops non-positive positions from the line.
  const std::string log_x = figures_line_plot(
      std::vector<SweepSeries>{{"v", {pt(0, 1), pt(1, 2), pt(10, 3), pt(100, 4)}}}, {}, 1.0,
      100.0, "", "", kNoMarker, "", "", false, true);
  EXPECT_NE(log_x.find(R"(d="M96.0,)"), std::string::npos) << log_x;
}

TEST(FiguresLinePlot, ValuesThatAreNotFinite) {
  // NaN among many values must not upset the percentile sort, and values
  // that cannot be placed are left out of the line without ending the body.
  const double inf = std::numeric_limits<double>::infinity();
  SweepSeries noisy{"v", {}};
  for (int i = 0; i < 40; ++i) noisy.points.push_back(pt(i, i % 3 == 0 ? kNaN : 1.0 * i));
  SweepSeries wild{"w", {pt(0, -inf), pt(1, 2), pt(2, inf), pt(3, kNaN)}};
  const std::vector<std::vector<SweepSeries>> cases{{noisy}, {wild}, {{"n", {pt(0, kNaN)}}}};
  for (const auto& series : cases) {
    const std::string body = figures_line_plot(series, {}, 0.0, 40.0, "x", "y", kNoMarker, "",
                                               "", false, false);
    EXPECT_NE(body.find(R"(<rect class="qdp-f")"), std::string::npos) << series[0].name;
    // No finite value at all: no y axis, as for a series of absent points.
    EXPECT_EQ(body.find("</g>") != std::string::npos, series[0].name != "n") << series[0].name;
    EXPECT_EQ(body.find("NaN"), std::string::npos) << series[0].name;
    EXPECT_EQ(body.find("inf"), std::string::npos) << series[0].name;
  }
  const std::optional<PlotAxis> y = figures_line_plot_y_axis(std::vector<SweepSeries>{noisy},
                                                             kNoMarker);
  ASSERT_TRUE(y.has_value());
  EXPECT_NEAR(y->lo, 1 - 0.06 * 37, 1e-9);  // 39 is a NaN: the values run 1..38
  EXPECT_NEAR(y->hi, 38 + 0.06 * 37, 1e-9);
}

}}  // namespace
}  // namespace qd
