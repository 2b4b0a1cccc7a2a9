// The shared plot page: tick values, path data, the frame with its labels,
// the legend row and the sweep labels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_format.h"
#include "figures/figures_frame.h"
#include "figures/figures_text_width.h"
#include "../support/figure_items.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using qd::test::count_of;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

PlotAxis x_axis(double lo, double hi, bool log = false) {
  return PlotAxis{lo, hi, kPlotLeft, kPlotRight, log};
}
PlotAxis y_axis(double lo, double hi, bool log = false) {
  return PlotAxis{lo, hi, kPlotBottom, kPlotTop, log};
}
PlotAxis whole_axis(double lo, double hi) {
  PlotAxis axis = x_axis(lo, hi);
  axis.whole = true;
  return axis;
}

TEST(FiguresTicks, LinearAndLogarithmicAxes) {
  const struct {
    PlotAxis axis;
    std::vector<double> ticks;
  } cases[] = {
      {x_axis(0, 10), {0, 2, 4, 6, 8, 10}},
      {x_axis(-0.35, 0.35), {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}},
      // -0.3 / 0.1 is just above -3 in doubles, so the first tick is -0.2.
      {x_axis(-0.3, 0.3), {-0.2, -0.1, 0, 0.1, 0.2, 0.3}},
      {x_axis(0, 12000), {0, 2000, 4000, 6000, 8000, 10000, 12000}},
      {x_axis(1, 10), {2, 4, 6, 8, 10}},
      {x_axis(0, 1), {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {x_axis(-7, 23), {-5, 0, 5, 10, 15, 20}},
      // No usable span: the single tick lo.
      {x_axis(5, 5), {5}},
      {x_axis(10, 0), {10}},
      {x_axis(0, kInf), {0}},
      {x_axis(1, 1000, true), {1, 10, 100, 1000}},
      {x_axis(1, 1e12, true), {1, 1e3, 1e6, 1e9, 1e12}},
      {x_axis(0.05, 20, true), {0.1, 1, 10}},
      // Fewer than two powers of ten inside: the 1, 2, 5 steps there, else
      // linear steps; an axis reads with two ticks.
      {x_axis(2, 8, true), {2, 5}},
      {x_axis(3, 30, true), {5, 10, 20}},
      {x_axis(2.1, 4.9, true), {2.5, 3, 3.5, 4, 4.5}},
      // Lengths in nt and charges: whole numbers only, however short the span.
      {whole_axis(15.7, 18.3), {16, 17, 18}},
      {whole_axis(-2.2, 2.2), {-2, -1, 0, 1, 2}},
      {whole_axis(0, 40), {0, 10, 20, 30, 40}},
  };
  for (const auto& c : cases) {
    const std::vector<double> got = figures_axis_ticks(c.axis);
    ASSERT_EQ(got.size(), c.ticks.size()) << c.axis.lo << ".." << c.axis.hi;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i], c.ticks[i], 1e-12 * std::max(1.0, std::fabs(c.ticks[i])))
          << c.axis.lo << ".." << c.axis.hi << " tick " << i;
    }
  }
}

TEST(FiguresTicks, ZeroTickIsExactlyPositiveZero) {
  // The running sum at the middle of -0.35..0.35 is about -2.8e-17, and
  // -0.05 / 0.1 rounds up to -0.0: both must read as the tick 0.
  for (const PlotAxis& axis : {x_axis(-0.35, 0.35), x_axis(-0.05, 0.4)}) {
    bool seen = false;
    for (double t : figures_axis_ticks(axis)) {
      if (std::fabs(t) < 1e-9) {
        EXPECT_EQ(t, 0.0);
        EXPECT_FALSE(std::signbit(t)) << axis.lo;
        seen = true;
      }
    }
    EXPECT_TRUE(seen) << axis.lo;
  }
}

TEST(FiguresTicks, UnusableBoundsStayBounded) {
  // Bounds no axis should get still give a short list, never a runaway.
  const PlotAxis axes[] = {x_axis(kNaN, 1), x_axis(0, 1000, true), x_axis(1, kInf, true),
                           x_axis(kNaN, kNaN, true), x_axis(-5, -1, true),
                           x_axis(1e-300, 1e300, true), x_axis(0, 1e-320)};
  for (const PlotAxis& axis : axes) {
    EXPECT_LE(figures_axis_ticks(axis).size(), 12u) << axis.lo << ".." << axis.hi;
  }
  EXPECT_EQ(figures_axis_ticks(x_axis(1e-300, 1e300, true)).size(), 6u);
}

TEST(FiguresAxisMap, LinearLogarithmicAndOutside) {
  EXPECT_DOUBLE_EQ(figures_axis_map(x_axis(0, 10), 5), 300.0);
  EXPECT_DOUBLE_EQ(figures_axis_map(y_axis(0, 10), 5), 161.0);
  EXPECT_DOUBLE_EQ(figures_axis_map(y_axis(0, 10), 0), 278.0);
  EXPECT_DOUBLE_EQ(figures_axis_map(x_axis(1, 100, true), 10), 300.0);
  // Nothing is clamped.
  EXPECT_DOUBLE_EQ(figures_axis_map(x_axis(0, 10), 20), 912.0);
  EXPECT_FALSE(std::isfinite(figures_axis_map(x_axis(1, 100, true), 0)));
}

TEST(FiguresDrawAxes, GridLabelsFrameTitlesAndNote) {
  std::string body;
  figures_draw_axes(body, x_axis(0, 10), y_axis(0, 10), "Dose", "Rate", "Km = 2 mM");
  // Tick 2 of each axis, the frame, the titles and the note. The x grid
  // lines come first, then their labels.
  EXPECT_NE(body.find(R"(<line class="qdp-g" x1="177.6" y1="44" x2="177.6" y2="278"/>)"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"(<text class="qdp-t" x="177.6" y="298" text-anchor="middle">2</text>)"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"(<line class="qdp-g" x1="96" y1="231.2" x2="504" y2="231.2"/>)"
                      R"(<text class="qdp-t" x="90" y="236.2" text-anchor="end">2</text>)"),
            std::string::npos)
      << body;
  const std::string tail =
      R"(<rect class="qdp-f" x="96" y="44" width="408" height="234"/>)"
      R"(<text class="qdp-l" x="300.0" y="326" text-anchor="middle">Dose</text>)"
      R"~(<text class="qdp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">Rate</text>)~"
      R"(<text class="qdp-mt" x="96" y="20">Km = 2 mM</text>)";
  ASSERT_GE(body.size(), tail.size());
  EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
  EXPECT_EQ(count_of(body, "<line "), 12u);
  // The x grid comes before the y grid.
  EXPECT_LT(body.find(R"(text-anchor="middle">10<)"), body.find(R"(text-anchor="end">0<)"));
}

TEST(FiguresDrawAxes, FrameAloneAndLabelTexts) {
  std::string bare;
  figures_draw_axes(bare, std::nullopt, std::nullopt, "", "", "");
  EXPECT_EQ(bare, R"(<rect class="qdp-f" x="96" y="44" width="408" height="234"/>)");

  // Labels have 4 significant digits; ticks that would need the exponent
  // form (10000 and up) are written in thousands, which the title carries.
  std::string y_only;
  figures_draw_axes(y_only, std::nullopt, y_axis(0, 12000), "", "", "");
  EXPECT_EQ(count_of(y_only, "<line "), 7u);
  EXPECT_NE(y_only.find(">8</text>"), std::string::npos);
  EXPECT_NE(y_only.find(">10</text>"), std::string::npos);
  EXPECT_NE(y_only.find(">12</text>"), std::string::npos);
  EXPECT_NE(y_only.find(">(10^3)</text>"), std::string::npos);
  EXPECT_EQ(y_only.find("e+04"), std::string::npos);
  EXPECT_EQ(y_only.find("x1=\"96.0\""), std::string::npos);  // no x grid

  // A title too wide for the canvas goes on two lines, broken at a blank
  // outside its unit's parentheses so that the lines are as even as can
  // be; the y title too, when the tick labels leave room beside it. Only a
  // title no break fits is cut, and escaped.
  const std::string x_title = std::string(57, 'x') + " <y>" + std::string(9, 'z');
  const std::string y_title = "Rate & yield of the reaction, per second, in the cell";
  std::string titled;
  figures_draw_axes(titled, std::nullopt, std::nullopt, x_title, y_title, "a<b");
  EXPECT_NE(titled.find(R"(<text class="qdp-l" x="260.0" y="326" text-anchor="middle">)" +
                        std::string(51, 'x') + "…</text>"),
            std::string::npos)
      << titled;
  EXPECT_NE(titled.find(R"~(<text class="qdp-l" transform="translate(14,161.0) rotate(-90)" text-anchor="middle">Rate &amp; yield of the reaction,</text>)~"
                        R"~(<text class="qdp-l" transform="translate(31,161.0) rotate(-90)" text-anchor="middle">per second, in the cell</text>)~"),
            std::string::npos)
      << titled;
  std::string two_lines;
  figures_draw_axes(two_lines, x_axis(0, 10), y_axis(0, 100000),
                    "Concentration of the less concentrated strand of the duplex, entry 2 (10^-6 mol/(m^3 s))",
                    "Rate & yield of the reaction, per second, in the cell", "");
  EXPECT_NE(two_lines.find(R"(<text class="qdp-l" x="260.0" y="318" text-anchor="middle">Concentration of the less concentrated strand</text>)"
                           R"(<text class="qdp-l" x="260.0" y="335" text-anchor="middle">of the duplex, entry 2 (10^-6 mol/(m^3 s))</text>)"),
            std::string::npos)
      << two_lines;
  // The ticks' power of ten joins the second line.
  EXPECT_NE(two_lines.find(R"~(rotate(-90)" text-anchor="middle">per second, in the cell (10^3)</text>)~"),
            std::string::npos)
      << two_lines;
  EXPECT_NE(titled.find(R"(<text class="qdp-mt" x="96" y="20">a&lt;b</text>)"),
            std::string::npos);
}

TEST(FiguresPathData, CommandsBreaksAndSkips) {
  const PlotPoint gap{};
  const auto pt = [](double x, double y) { return PlotPoint{true, x, y}; };
  const struct {
    const char* what;
    std::vector<PlotPoint> points;
    PlotAxis x;
    PlotAxis y;
    const char* path;
  } cases[] = {
      {"two points", {pt(0, 1), pt(10, 5)}, x_axis(0, 10), y_axis(0, 10),
       "M96.0,254.6 L504.0,161.0"},
      {"pole of 1/x: a jump of 234 starts a new subpath", {pt(-0.1, -10), pt(0.1, 10)},
       x_axis(-1, 1), y_axis(-10, 10), "M279.6,278.0 M320.4,44.0"},
      {"a small sign change is joined", {pt(-1, -1), pt(1, 1)}, x_axis(-1, 1), y_axis(-10, 10),
       "M96.0,172.7 L504.0,149.3"},
      {"a large jump without a sign change is joined", {pt(0, 0), pt(1, 10)}, x_axis(0, 1),
       y_axis(0, 10), "M96.0,278.0 L504.0,44.0"},
      {"an absent point splits", {pt(0, 1), gap, pt(10, 5)}, x_axis(0, 10), y_axis(0, 10),
       "M96.0,254.6 M504.0,161.0"},
      {"only absent points", {gap, gap}, x_axis(0, 10), y_axis(0, 10), ""},
      {"no points", {}, x_axis(0, 10), y_axis(0, 10), ""},
      {"non-positive x on a log axis splits", {pt(1, 1), pt(0, 2), pt(100, 3)},
       x_axis(1, 100, true), y_axis(0, 10), "M96.0,254.6 M504.0,207.8"},
      {"NaN y on a log axis splits", {pt(0, 1), pt(5, kNaN), pt(10, 100)}, x_axis(0, 10),
       y_axis(1, 100, true), "M96.0,278.0 M504.0,44.0"},
      {"a NaN value on a linear axis splits", {pt(0, 1), pt(5, kNaN), pt(10, 5)}, x_axis(0, 10),
       y_axis(0, 10), "M96.0,254.6 M504.0,161.0"},
      {"an infinite value splits", {pt(0, 1), pt(5, kInf), pt(10, 5), pt(10, 6)},
       x_axis(0, 10), y_axis(0, 10), "M96.0,254.6 M504.0,161.0 L504.0,137.6"},
      {"outside the axis is kept", {pt(-10, 0), pt(0, 0)}, x_axis(0, 10), y_axis(0, 10),
       "M-312.0,278.0 L96.0,278.0"},
      {"rounding keeps the minus sign", {pt(-96.04, 0)}, x_axis(0, 408), y_axis(0, 10),
       "M-0.0,278.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figures_path_data(c.points, c.x, c.y), c.path) << c.what;
  }
}

// The texts of a legend row, left to right.
std::vector<std::string> legend_texts(const std::string& body) {
  std::vector<std::pair<double, std::string>> found;
  const std::string open = R"(<text class="qdp-lt" x=")";
  for (size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
    const double x = std::atof(body.c_str() + at + open.size());
    const size_t start = body.find('>', at) + 1;
    found.emplace_back(x, body.substr(start, body.find("</text>", start) - start));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& [x, text] : found) out.push_back(text);
  return out;
}

// Where an entry of this label starts when `right` is the end of the row:
// its measured width, 16 units of swatch and gap and 6 before the next.
double entry_start(double right, std::string_view label) {
  return right - (figures_text_width(FigureFont::legend, label) + 22.0);
}

TEST(FiguresLegend, EveryLabelledEntryInOrderFromTheRight) {
  std::string one;
  const std::vector<LegendEntry> single{{"ab", "qdp-b2"}};
  figures_draw_legend(one, single);
  const double x = entry_start(504.0, "ab");
  EXPECT_EQ(one, figures_template(R"(<rect class="qdp-b2" x="{:.1}" y="28" width="12" height="10"/>)"
                                  R"(<text class="qdp-lt" x="{:.1}" y="37">ab</text>)",
                                  {x, x + 16.0}));

  // Five labelled entries and an empty one: the empty label has no entry,
  // every labelled one is drawn, the last rightmost and written first.
  const std::vector<LegendEntry> entries{{"first", "qdp-b"},  {"b", "qdp-b2"}, {"", "qdp-b3"},
                                         {"c", "qdp-b4"},     {"d", "qdp-b"},  {"e<", "qdp-b2"}};
  std::string body;
  figures_draw_legend(body, entries);
  EXPECT_EQ(count_of(body, "<rect "), 5u);
  EXPECT_EQ(body.find("qdp-b3"), std::string::npos);
  const double e = entry_start(504.0, "e<");
  EXPECT_EQ(body.find(figures_template(R"(<rect class="qdp-b2" x="{:.1}")", {e})), 0u) << body;
  EXPECT_NE(body.find(">e&lt;</text>"), std::string::npos);
  const double b = entry_start(entry_start(entry_start(e, "d"), "c"), "b");
  EXPECT_NE(body.find(figures_template(R"(<rect class="qdp-b2" x="{:.1}")", {b})),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(figures_template(R"(<rect class="qdp-b" x="{:.1}")", {entry_start(b, "first")})),
            std::string::npos)
      << body;

  // A long name stays whole while the row holds it.
  const std::vector<LegendEntry> two_long{{"Inside cation concentration", "qdp-b"},
                                          {"Free ligand Lt - RL", "qdp-b2"}};
  EXPECT_TRUE(figures_legend_row_holds(two_long));
  std::string long_two;
  figures_draw_legend(long_two, two_long);
  EXPECT_EQ(legend_texts(long_two), (std::vector<std::string>{"Inside cation concentration", "Free ligand Lt - RL"}));
  // One word wider than the row is cut to it, ending in an ellipsis.
  std::string long_one;
  const std::vector<LegendEntry> long_entry{{std::string(50, 'w'), "qdp-b"}};
  EXPECT_FALSE(figures_legend_row_holds(long_entry));
  figures_draw_legend(long_one, long_entry);
  const std::string cut = figures_fit_text(std::string(50, 'w'), FigureFont::legend, kPlotWidth - 1.0 - 22.0);
  EXPECT_TRUE(cut.ends_with("\u2026"));
  EXPECT_NE(long_one.find(">" + cut + "</text>"), std::string::npos) << long_one;
  EXPECT_NE(long_one.find(figures_template(R"(x="{:.1}")", {entry_start(504.0, cut)})),
            std::string::npos);

  std::string none;
  figures_draw_legend(none, std::vector<LegendEntry>{{"", "qdp-b"}});
  EXPECT_EQ(none, "");
}

TEST(FiguresLegend, ACrowdedRowSharesItsRoomAndNamesEveryEntry) {
  const std::string w30(30, 'w');
  const struct {
    const char* what;
    std::vector<LegendEntry> entries;
    std::vector<std::string> starts;  // each drawn text starts so, in order
    std::vector<std::string> whole;   // texts drawn whole
  } cases[] = {
      {"four labels of 150 units each",
       {{w30, "qdp-b"}, {w30, "qdp-b2"}, {w30, "qdp-b3"}, {w30, "qdp-b4"}},
       {"www", "www", "www", "www"},
       {}},
      {"short labels stay whole, the long ones share the rest",
       {{"low", "qdp-s"}, {"band of a rather long and wordy name", "qdp-s2"}, {"mid", "qdp-s3"},
        {"another band with a long wordy name", "qdp-s4"}, {"high", "qdp-b"}},
       {"low", "band of", "mid", "another band", "high"},
       {"low", "mid", "high"}},
      {"cut at a word, the unit kept whole",
       {{"Low site dissociation constant (umol/L)", "qdp-b"},
        {"High site dissociation constant (umol/L)", "qdp-b2"},
        {"Mid site dissociation constant (umol/L)", "qdp-b3"}},
       {"Low", "High", "Mid"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string body;
    figures_draw_legend(body, c.entries);
    const std::vector<std::string> texts = legend_texts(body);
    ASSERT_EQ(texts.size(), c.entries.size()) << body;
    double row = 0.0;
    for (size_t k = 0; k < texts.size(); ++k) {
      EXPECT_TRUE(texts[k].starts_with(c.starts[k])) << texts[k];
      row += figures_text_width(FigureFont::legend, texts[k]) + 22.0;
      const std::string& label = c.entries[k].label;
      if (texts[k] == label) continue;
      EXPECT_TRUE(std::find(c.whole.begin(), c.whole.end(), label) == c.whole.end()) << label;
      // A cut name keeps its unit whole and ends at a word.
      if (label.ends_with("(umol/L)")) {
        EXPECT_TRUE(texts[k].ends_with("\u2026 (umol/L)")) << texts[k];
        const std::string kept = texts[k].substr(0, texts[k].find("\u2026"));
        EXPECT_TRUE(label.starts_with(kept + " ")) << texts[k];
      }
    }
    // The row stays right of the plot's left edge.
    EXPECT_LE(row, kPlotWidth) << body;
    EXPECT_EQ(count_of(body, "<rect "), c.entries.size());
  }
}

TEST(FiguresLegend, MoreEntriesThanTheRowCanNameAreCounted) {
  // Forty bands: at 40 units a label the row holds the first few, in order,
  // and the count of the rest ends it; nothing leaves the plot's width.
  std::vector<LegendEntry> many;
  for (int k = 1; k <= 40; ++k) many.push_back({"category " + std::to_string(k), "qdp-s"});
  std::string body;
  figures_draw_legend(body, many);
  const std::vector<std::string> texts = legend_texts(body);
  ASSERT_GE(texts.size(), 3u) << body;
  const size_t shown = texts.size() - 1;
  EXPECT_EQ(count_of(body, "<rect "), shown);
  EXPECT_EQ(texts.back(), "+" + std::to_string(40 - shown) + " more");
  for (size_t k = 0; k < shown; ++k) EXPECT_TRUE(texts[k].starts_with("cat")) << texts[k];
  const double first = std::atof(body.c_str() + body.rfind(R"(<rect class="qdp-s" x=")") + 23);
  EXPECT_GE(first, kPlotLeft) << body;

  // Short labels all fit, however many.
  std::vector<LegendEntry> digits;
  for (int k = 0; k < 9; ++k) digits.push_back({std::to_string(k), "qdp-s2"});
  std::string row;
  figures_draw_legend(row, digits);
  EXPECT_EQ(legend_texts(row).size(), 9u);
  EXPECT_EQ(row.find("more"), std::string::npos);
}

TEST(FiguresTexts, FitNameCutsAtAWordAndKeepsTheUnit) {
  const FigureFont& f = FigureFont::legend;
  const std::string name = "Well below the threshold";
  const struct {
    std::string text;
    double room;
    std::string want;
  } cases[] = {
      {name, 400.0, name},
      // "Well below the thr" would fit: back to the word before it.
      {name, figures_text_width(f, "Well below the thr\u2026"), "Well below the\u2026"},
      // A first word longer than the room is cut inside.
      {"Transformation efficiency", figures_text_width(f, "Transform\u2026"), "Transform\u2026"},
      // However little of the name the last whole word keeps.
      {"Complex concentration", figures_text_width(f, "Complex concentrati\u2026"), "Complex\u2026"},
      // A cut right at a word's end stays.
      {name, figures_text_width(f, "Well below\u2026"), "Well below\u2026"},
      {"Free ligand concentration (umol/L)", figures_text_width(f, "Free ligand conc\u2026 (umol/L)"),
       "Free ligand\u2026 (umol/L)"},
      // Not even the unit fits beside the name: the name alone, never a
      // cut unit.
      {"Kd (umol/L)", figures_text_width(f, "Kd (u\u2026"), "Kd\u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figures_fit_name(c.text, f, c.room), c.want) << c.text << " in " << c.room;
    EXPECT_LE(figures_text_width(f, figures_fit_name(c.text, f, c.room)), c.room + 1e-9) << c.text;
  }
}

TEST(FiguresMarkerLabel, EscapedAndNothingWhenEmpty) {
  std::string body = "x";
  figures_marker_label(body, "");
  EXPECT_EQ(body, "x");
  // Cut to the canvas right of x 96 (45 monospace characters and the
  // ellipsis), escaped.
  const std::string note = std::string(70, 'n') + " & \"q\"";
  figures_marker_label(body, note);
  EXPECT_EQ(body, "x<text class=\"qdp-mt\" x=\"96\" y=\"20\">" + std::string(45, 'n') +
                      "\u2026</text>");
  std::string short_note;
  figures_marker_label(short_note, "a & \"q\"");
  EXPECT_EQ(short_note, "<text class=\"qdp-mt\" x=\"96\" y=\"20\">a &amp; &quot;q&quot;</text>");
}

TEST(FiguresTexts, TruncateLeftKeepsTheEnd) {
  const struct {
    const char* text;
    size_t n;
    const char* result;
  } cases[] = {
      {"abcdefghij", 6, "..ghij"},  {"abcdefghij", 10, "abcdefghij"},
      {"abcdefghij", 9, "..defghij"}, {"abc", 2, ".."},
      {"", 4, ""},                  {"\u00e9\u00e9\u00e9\u00e9\u00e9", 4, "..\u00e9\u00e9"},
      {"\u00e9\u00e9\u00e9\u00e9", 4, "\u00e9\u00e9\u00e9\u00e9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figures_truncate_left(c.text, c.n), c.result) << c.text << " " << c.n;
  }
}

TEST(FiguresTexts, SweepLabels) {
  SweepSpec whole;
  whole.input = "S";
  whole.label = "substrate concentration";
  whole.unit = "mM";
  EXPECT_EQ(figures_axis_title(whole), "Substrate concentration (mM)");
  EXPECT_EQ(figures_element_name(whole), "S");
  whole.unit = "1";
  EXPECT_EQ(figures_axis_title(whole), "Substrate concentration");
  whole.unit = "";
  EXPECT_EQ(figures_axis_title(whole), "Substrate concentration");
  // The label is left whole (the axis cuts it to its room, keeping the
  // unit); full case mapping.
  whole.label = "\u00df" + std::string(60, 'a');
  whole.unit = "mM";
  EXPECT_EQ(figures_axis_title(whole), "SS" + std::string(60, 'a') + " (mM)");

  SweepSpec entry;
  entry.input = "c";
  entry.element = SweptElement::vector_entry;
  entry.index = 0;
  EXPECT_EQ(figures_element_name(entry), "c[1]");

  SweepSpec cell;
  cell.input = "M";
  cell.element = SweptElement::matrix_cell;
  const struct {
    size_t index;
    size_t row_length;
    const char* name;
  } cells[] = {{4, 3, "M[2,2]"}, {0, 3, "M[1,1]"}, {5, 3, "M[2,3]"}, {2, 0, "M[3,1]"}};
  for (const auto& c : cells) {
    cell.index = c.index;
    cell.row_length = c.row_length;
    EXPECT_EQ(figures_element_name(cell), c.name);
  }

  SweepSpec in_text;
  in_text.input = "dose";
  in_text.element = SweptElement::number_in_text;
  EXPECT_EQ(figures_element_name(in_text), "the number in dose");
}

TEST(FiguresTexts, ItemNamesAndValueLabels) {
  std::vector<NamedValue> items(3);
  items[0].name = "Km";
  items[0].meaning = "Michaelis constant";
  items[0].value = JsonValue(2.0);
  items[1].name = "ok";
  items[1].value = JsonValue(true);
  items[2].name = "Km";  // a later item of the same name is not read
  items[2].meaning = "other";
  items[2].value = JsonValue(std::string("x"));

  EXPECT_EQ(figures_item_display_name(items, "Km"), "Michaelis constant");
  EXPECT_EQ(figures_item_display_name(items, "ok"), "ok");
  EXPECT_EQ(figures_item_display_name(items, "missing"), "missing");

  EXPECT_EQ(figures_item_value_label(items, std::string("ok")), "yes");
  EXPECT_EQ(figures_item_value_label(items, std::string("Km")), std::nullopt);  // a number
  EXPECT_EQ(figures_item_value_label(items, std::string("missing")), std::nullopt);
  EXPECT_EQ(figures_item_value_label(items, std::nullopt), std::nullopt);
}

TEST(FiguresTexts, SeriesClassesCycleByFour) {
  const struct {
    const char* family;
    size_t index;
    const char* cls;
  } cases[] = {{"c", 0, "qdp-c"}, {"c", 1, "qdp-c2"}, {"d", 3, "qdp-d4"},
               {"b", 4, "qdp-b"}, {"s", 6, "qdp-s3"}};
  for (const auto& c : cases) EXPECT_EQ(figures_series_class(c.family, c.index), c.cls);
}

}}  // namespace
}  // namespace qd
