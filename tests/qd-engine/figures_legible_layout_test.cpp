// The rules that keep a figure readable: tick labels thinned rather than
// written over each other, ticks in a common power of ten carried by the
// title, a marker label placed where no line crosses it, bars on a log axis
// once the smallest would vanish, and axes that stay finite at the ends of
// the double range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "figures/figures_bar_chart.h"
#include "figures/figures_frame.h"
#include "figures/figures_layout.h"
#include "figures/figures_line_plot.h"
#include "figures/figures_svg.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

std::vector<size_t> kept_indices(const std::vector<double>& xs, const std::vector<std::string>& texts) {
  std::vector<size_t> out;
  for (const auto& [i, x] : figures_thin_tick_labels(xs, texts)) out.push_back(i);
  return out;
}

std::vector<double> evenly(size_t n, double from, double step) {
  std::vector<double> xs;
  for (size_t i = 0; i < n; ++i) xs.push_back(from + step * static_cast<double>(i));
  return xs;
}

TEST(FiguresLegibleLayout, CrowdedTickLabelsAreThinnedInEvenSteps) {
  const struct {
    const char* name;
    size_t n;
    double spacing;
    std::string text;
    std::vector<size_t> want;
  } cases[] = {
      {"room for all", 6, 80.0, "0.25", {0, 1, 2, 3, 4, 5}},
      {"every second", 11, 40.0, "-1.225", {0, 2, 4, 6, 8, 10}},
      {"every second, the last too when it has room", 10, 40.0, "1.5", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"every second, the last dropped when it crowds", 10, 40.0, "-1.225", {0, 2, 4, 6, 8}},
      {"every fifth", 11, 40.0, "123456789012", {0, 5, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> xs = evenly(c.n, 100.0, c.spacing);
    EXPECT_EQ(kept_indices(xs, std::vector<std::string>(c.n, c.text)), c.want);
  }
  // A long last label at the right edge is moved in, not cut by the canvas.
  const auto placed = figures_thin_tick_labels(std::vector<double>{96.0, 504.0},
                                               std::vector<std::string>{"0", "3.5e-05"});
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_LT(placed[1].second, 504.0);
  EXPECT_LE(placed[1].second + 7 * 14 * 1233.0 / 2048 / 2, 520.0);
}

TEST(FiguresLegibleLayout, TicksInSiBaseUnitsAreWrittenInAPowerOfTen) {
  const struct {
    const char* name;
    double lo, hi;
    std::string title;
    std::vector<std::string> ticks;
    std::string drawn_title;
  } cases[] = {
      {"micro", 0.0, 1.5e-5, "Final volume (m^3)", {">0<", ">5<", ">10<", ">15<"}, "Final volume (10^-6 m^3)"},
      {"fused before", 1e-4, 1.45e-4, "Fraction", {">110<", ">120<", ">140<"}, "Fraction (10^-6)"},
      {"large", 0.0, 3e7, "Count", {">0<", ">10<", ">20<", ">30<"}, "Count (10^6)"},
      {"plain numbers stay", 0.0, 10.0, "Time (s)", {">0<", ">2<", ">10<"}, "Time (s)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body;
    figures_draw_axes(body, PlotAxis{c.lo, c.hi, kPlotLeft, kPlotRight, false}, std::nullopt,
                      c.title, "", "");
    for (const std::string& t : c.ticks) EXPECT_NE(body.find(t), std::string::npos) << t;
    EXPECT_EQ(body.find("e-0"), std::string::npos);
    EXPECT_NE(body.find(">" + c.drawn_title + "<"), std::string::npos) << body;
  }
}

TEST(FiguresLegibleLayout, ALongTitleIsCutInItsLabelAndKeepsItsUnit) {
  std::string body;
  figures_draw_axes(body, std::nullopt, PlotAxis{0.0, 1.0, kPlotBottom, kPlotTop, false}, "",
                    "Concentration of the stock solution after the second dilution step (kg/m^3)",
                    "");
  EXPECT_NE(body.find("\u2026 (kg/m^3)</text>"), std::string::npos) << body;
}

TEST(FiguresLegibleLayout, TheMarkerLabelGoesWhereNoLineCrossesIt) {
  const FigureBox frame{kPlotLeft, kPlotTop, kPlotRight, kPlotBottom};
  const double px = 300.0, py = 160.0;
  // A line rising through the point runs through the above-right and
  // below-left places; a flat one through the point's own height misses
  // all four corners.
  const std::vector<FigureSegment> rising = {{200.0, 260.0, 400.0, 60.0}};
  const std::vector<FigureSegment> falling = {{200.0, 60.0, 400.0, 260.0}};
  const std::vector<FigureSegment> flat = {{96.0, 160.0, 504.0, 160.0}};
  const struct {
    const char* name;
    std::vector<FigureSegment> lines;
    std::vector<FigureDot> dots;
    double x, y;
    bool right, above;
  } cases[] = {
      {"nothing near: above right", {}, {}, px, py, true, true},
      {"rising line: above left", rising, {}, px, py, false, true},
      {"falling line: above right", falling, {}, px, py, true, true},
      {"flat line: above right", flat, {}, px, py, true, true},
      {"at the right edge: above left", {}, {}, 490.0, py, false, true},
      {"a dot above left too: below right", rising, {{280.0, 145.0, 3.0}}, px, py, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FigureLabelSpot spot = figures_place_label(FigureFont::note, "v = 2.5", c.x, c.y, 6.0,
                                                     frame, {c.lines, c.dots, {}});
    EXPECT_EQ(spot.box.x0 > c.x, c.right);
    EXPECT_EQ(spot.box.x1 < c.x, !c.right);
    EXPECT_EQ(spot.box.y1 < c.y, c.above);
    for (const FigureSegment& s : c.lines) EXPECT_FALSE(figures_segment_crosses_box(s, spot.box));
    EXPECT_GE(spot.box.x0, frame.x0);
    EXPECT_LE(spot.box.x1, frame.x1);
  }
}

TEST(FiguresLegibleLayout, ALabelReadsAsItsOwnPointsNotAnothers) {
  // The end of a curve rising into the top right corner of the plot: no
  // row above the point fits under the frame's top, and the rows below
  // meet the curve or its dots until well away from the point. Level with
  // the point, left of it, the label would stand nearer the dot before the
  // last than its own point, and read as that dot's: no place within 40
  // units of the point is the point's own. Farther out, where a line leads
  // the label back, it keeps clear of every other dot.
  const FigureBox frame{kPlotLeft + 2.0, kPlotTop + 2.0, kPlotRight - 2.0, kPlotBottom - 2.0};
  const std::vector<FigureSegment> curve = {
      {434.6, 107.4, 450.5, 83.1}, {450.5, 83.1, 466.3, 61.0}, {466.3, 61.0, 482.1, 56.5}};
  const std::vector<FigureDot> dots = {{434.6, 107.4, 3.0}, {450.5, 83.1, 3.0}, {466.3, 61.0, 3.0}};
  const double px = 482.1, py = 56.5;
  auto gap = [&](const FigureBox& b, double x, double y, double r) {
    const double dx = std::max({b.x0 - x, 0.0, x - b.x1});
    const double dy = std::max({b.y0 - y, 0.0, y - b.y1});
    return std::hypot(dx, dy) - r;
  };
  const FigureLabelSpot spot = figures_place_label(FigureFont::note, "your full input", px, py, 6.0, frame,
                                                   {curve, dots, {}}, 40.0);
  ASSERT_TRUE(spot.clear);
  EXPECT_GT(gap(spot.box, px, py, 6.0), 40.0);
  for (const FigureDot& d : dots) EXPECT_GE(gap(spot.box, d.x, d.y, d.r), 10.0);
  for (const FigureSegment& s : curve) EXPECT_FALSE(figures_segment_crosses_box(s, spot.box));
  // A label beside the point that stands nearer another dot is no clear
  // place of the point's, however clear of lines it is.
  const FigureBox level = figures_text_box(FigureFont::note, "your full input", 482.1 - 6.0 - 16.0, 61.0, "end");
  EXPECT_FALSE(figures_label_box_clear(level, px, py, 6.0, {curve, dots, {}}));
  const FigureBox above_right = figures_text_box(FigureFont::note, "v", 300.0, 140.0, "start");
  EXPECT_TRUE(figures_label_box_clear(above_right, 296.0, 150.0, 6.0, {curve, dots, {}}));
}

// The same end of a curve in a line figure: the label stands above the
// plot, beside its point, where nothing else is.
TEST(FiguresLegibleLayout, ALabelAboveThePlotBesideAPointInItsTopCorner) {
  std::vector<PlotPoint> points;
  for (int i = 0; i <= 20; ++i) points.push_back(PlotPoint{true, 0.25 + 0.0375 * i, std::pow(10.0, 5.0 + 6.0 * i / 20.0)});
  const std::vector<SweepSeries> series{{"N", points}};
  const std::string body = figures_line_plot(series, {}, 0.25, 1.0, "Efficiency", "Copies",
                                             PlotPoint{true, 1.0, 1e11}, "N = 1e+11 at E = 1", "N = 1e+11", false,
                                             false);
  const size_t label = body.find(R"(<text class="qdp-mt" x=")");
  ASSERT_NE(label, std::string::npos) << body;
  const size_t y_at = body.find("y=\"", label) + 3;
  EXPECT_LT(std::stod(body.substr(y_at)), kPlotTop) << body.substr(label, 120);
  EXPECT_EQ(body.find("stroke-dasharray"), std::string::npos);  // no leader: the label is beside its point
}

// A curve that leaves the plot for values far off its axis (a logistic
// growth at r = 50 1/h, a buffer's capacity with pKa far from pH) gives
// segments whose ends lie 1e33 units and more away, or are not numbers:
// the label still finds its place beside the marker, and nothing is
// converted out of an int's range on the way (the sanitizer build checks).
TEST(FiguresLegibleLayout, LabelsBesideSegmentsFarOffTheCanvas) {
  const FigureBox frame{96.0, 44.0, 504.0, 278.0};
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    FigureSegment far;
  } cases[] = {
      {"far below", {300.0, 160.0, 310.0, 1.5e33}},
      {"far above", {300.0, 160.0, 310.0, -1.5e33}},
      {"far left and right", {-3.7e64, 200.0, 3.7e64, 200.0}},
      {"past the doubles", {300.0, 160.0, inf, -inf}},
      {"not a number", {nan, 100.0, 300.0, nan}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<FigureSegment> lines = {c.far};
    const FigureLabelSpot spot =
        figures_place_label(FigureFont::note, "N = 1e+08", 250.0, 120.0, 6.0, frame, {lines, {}, {}});
    EXPECT_GE(spot.box.x0, frame.x0);
    EXPECT_LE(spot.box.x1, frame.x1);
    EXPECT_GE(spot.box.y0, frame.y0);
    EXPECT_LE(spot.box.y1, frame.y1);
  }
}

TEST(FiguresLegibleLayout, BarsGoOnALogAxisPastARatioOfAHundred) {
  const struct {
    const char* name;
    std::vector<std::optional<double>> values;
    bool log;
  } cases[] = {
      {"a serial dilution", {1.0, 0.1, 0.01, 0.001}, true},
      {"a ratio of 101", {101.0, 1.0}, true},
      {"a ratio of 100", {100.0, 1.0}, false},
      {"a zero among them", {1.0, 0.001, 0.0}, false},
      {"a negative among them", {1000.0, -1.0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BarSeries> series = {{"v", c.values}};
    const std::optional<PlotAxis> axis = figures_bar_chart_y_axis(series);
    ASSERT_TRUE(axis.has_value());
    EXPECT_EQ(axis->log, c.log);
  }
}

TEST(FiguresLegibleLayout, AxesStayFiniteAtTheEndsOfTheDoubleRange) {
  constexpr double kMax = std::numeric_limits<double>::max();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<PlotPoint>> cases = {
      // The Q10 answer: a value near 1e242 beside an infinite one.
      {{true, 1.0, 1.0}, {true, 2.0, 3.03e242}, {true, 3.0, inf}},
      {{true, 1.0, 1.0}, {true, 2.0, kMax}},
      {{true, 1.0, -kMax}, {true, 2.0, kMax}},
  };
  for (const std::vector<PlotPoint>& points : cases) {
    const std::vector<SweepSeries> series = {{"k2", points}};
    const std::optional<PlotAxis> y = figures_line_plot_y_axis(series, PlotPoint{});
    ASSERT_TRUE(y.has_value());
    EXPECT_TRUE(std::isfinite(y->lo) && std::isfinite(y->hi)) << y->lo << " " << y->hi;
    const std::string body =
        figures_line_plot(series, {}, 1.0, 3.0, "T2 (K)", "k2", points[1], "k2 = 3.03e+242", "",
                          false, false);
    EXPECT_EQ(body.find("NaN"), std::string::npos) << body;
    EXPECT_EQ(body.find("inf"), std::string::npos) << body;
  }
  const std::vector<BarSeries> bars = {{"v", {1.0, kMax}}};
  const std::optional<PlotAxis> bar_axis = figures_bar_chart_y_axis(bars);
  ASSERT_TRUE(bar_axis.has_value());
  EXPECT_TRUE(std::isfinite(bar_axis->hi));
}

TEST(FiguresLegibleLayout, TheWriterRefusesACoordinateThatIsNotANumber) {
  const struct {
    const char* body;
    size_t written;
  } cases[] = {
      {R"(<line class="qdp-g" x1="96" y1="NaN" x2="504" y2="NaN"/>)", 0},
      {R"(<path class="qdp-c" d="M96.0,inf L504.0,44.0"/>)", 0},
      {R"(<circle class="qdp-m" cx="-inf" cy="1" r="6"/>)", 0},
      // A word in a text is not a number.
      {R"(<text class="qdp-t" x="96" y="20">infinite NaN</text>)", 1},
  };
  for (const auto& c : cases) {
    std::vector<Figure> figures;
    figures_write_svg("", "k", figures, FigureDraft{"t", c.body, "c"});
    EXPECT_EQ(figures.size(), c.written) << c.body;
  }
}

}}  // namespace
}  // namespace qd
