// The two-input grid: its size from the samples left, the row-by-row
// sampling through a prepared budget on a synthetic capability whose answer
// is the region of a sum, the cells, frame, ring and legend it draws, and the
// grid reached end to end through the planner with the clock held still.

#include <gtest/gtest.h>

#include "pack/units_shown.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "figures/figures.h"
#include "figures/figures_budget.h"
#include "figures/figures_layout.h"
#include "figures/figures_text_width.h"
#include "figures/figures_two_input_grid.h"
#include "pack/units_shown.h"
#include "solve/engine.h"
#include "../support/figure_items.h"
#include "../support/figures_synthetic_twogrid.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// The amounts each solve was made with on this thread, in order.
thread_local std::vector<std::pair<double, double>> t_solved;

// The amounts are recorded before the solve, so a combination that admits no answer still counts.
// That is what lets a test compare the length of the record with the whole grid. The record
// belongs to one thread: solves made on another thread would not show up in it.
RunResult counting_run(std::string_view key, const InputArgs& args) {
  t_solved.emplace_back(synthetic_twogrid_number(args, "x"), synthetic_twogrid_number(args, "y"));
  return synthetic_twogrid_run(key, args);
}

// The regions of the sum under long names: together they are wider than
// the legend's row.
constexpr const char* kLongNamedProcedure = R"json(
    {"key": "syn_twogrid_named", "name": "Named region of a sum", "native": true,
     "method": "the region of x + y, long-named", "primary": "region",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "the first amount"},
                {"symbol": "y", "kind": "number", "meaning": "the second amount"}],
     "outputs": [{"symbol": "region", "kind": "text", "meaning": "region of the sum"}]})json";

// Each comparison is strict, so a sum of exactly 3 already has the second name, 6 the third and 9
// the fourth. Over amounts from 0 to 6 the sums run from 0 to 12 and all four names occur. Unlike
// counting_run it leaves t_solved alone, so solves of this procedure cannot be counted there.
RunResult long_named_run(std::string_view key, const InputArgs& args) {
  if (key != "syn_twogrid_named") return RunNothing{};
  const double s = synthetic_twogrid_number(args, "x") + synthetic_twogrid_number(args, "y");
  const char* region = s < 3   ? "well below the lower threshold"
                       : s < 6 ? "between the two thresholds here"
                       : s < 9 ? "just above the upper threshold"
                               : "far above every threshold there is";
  return RunDone{{{"region", JsonValue(std::string(region))}}, 0.0};
}

// Both models are built once, at the first call, and live until the program ends, so a budget may
// go on using the returned reference. Only the long-named key selects the second model. Every
// other key, the empty default included, gets the one whose solves are recorded.
const Model& grid_model(std::string_view key = "") {
  static const Model model =
      synthetic_model(kSyntheticTwogridKinds, kSyntheticTwogridProcedures, counting_run);
  static const Model named = synthetic_model(kSyntheticTwogridKinds, kLongNamedProcedure, long_named_run);
  return key == "syn_twogrid_named" ? named : model;
}

// Without positions the spec leaves the choice of samples around v to the code under test. The
// input's name is copied into the spec, not moved, because the label is built from it on the next
// line. The label is seen again as the axis title, "The x amount".
SweepSpec amount_spec(std::string input, double v, std::optional<std::vector<double>> positions) {
  SweepSpec s;
  s.input = input;
  s.label = "the " + input + " amount";
  s.value = v;
  s.given_positions = std::move(positions);
  return s;
}

// A prepared budget: the user's answer adopted, `points` samples left.
struct GridRun {
  SampleBudget budget;
  PlannerContext context;
  SweepSpec a;
  SweepSpec b;

  // The clock always reads zero, so elapsed time cannot end the sampling and only the number of
  // points limits it. Positions, when given, should contain the user's value if the test relies on
  // them being sampled exactly as written.
  GridRun(std::string key, uint64_t points, double x, double y,
          std::optional<std::vector<double>> xs = std::nullopt,
          std::optional<std::vector<double>> ys = std::nullopt)
      : budget(figures_budget_new(grid_model(key), key, std::nullopt, points, std::nullopt,
                                  [] { return std::chrono::nanoseconds(0); })),
        a(amount_spec("x", x, std::move(xs))),
        b(amount_spec("y", y, std::move(ys))) {
    // Adopting the user's answer stands for the solve that normally precedes the figures. It takes
    // none of the points, so the grid still finds all of them left.
    EXPECT_TRUE(
        figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
    const std::string out = key == "syn_twogrid_bands" ? "band" : "region";
    // The shading names the output whose text colours the cells, and it has to match the
    // procedure: the bands procedure is shaded by "band", the other two by "region".
    a.shading = out;
    // The item says "mid" whatever x and y are. The caption quotes this item and not the cell
    // under the ring: at x = 4 and y = 4 the sum 8 is drawn as high, yet the caption ends its
    // clause with "which give mid".
    context = context_of({item(out, "", out + " of the sum", JsonValue(std::string("mid")))});
    context.request = {{"x", InputValue::from_float(x)}, {"y", InputValue::from_float(y)}};
    // Cleared last, so that the record holds only the solves made by draw() and nothing left over
    // from an earlier case on the same thread.
    t_solved.clear();
  }

  // No run-wide colours are passed, so classes are numbered within this one figure. Call it once
  // per GridRun: the solves are charged to the budget and are added to t_solved.
  std::optional<FigureDraft> draw() { return figures_two_input_grid(budget, context, a, b); }
};

TEST(FiguresTwoInputGrid, SideFromSamplesLeft) {
  struct Case {
    uint64_t left;
    size_t side;
  };
  // The expected sides fit a grid that may use three fifths of the samples left: 60 gives 36, a
  // side of 6, while 59 gives 35.4 and stays at 5. Two limits override the share. A side of 5 is
  // allowed as soon as its 25 solves can be paid for, and the side stops growing at 11. Each pair
  // of neighbouring counts, such as 81 and 82, pins one step.
  const std::vector<Case> cases = {
      {0, 0},    {24, 0},   {25, 5},   {59, 5},    {60, 6},    {81, 6},   {82, 7},   {100, 7},
      {134, 8},  {135, 9},  {200, 10}, {201, 10}, {202, 11}, {400, 11}, {1'000'000, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(figures_two_input_grid_side(c.left), c.side) << c.left;
}

TEST(FiguresTwoInputGrid, AxisAroundPositions) {
  struct Case {
    const char* what;
    std::vector<double> positions;
    double lo;
    double hi;
  };
  // The ends lie 6 percent of the span beyond the outer positions: 1 to 3 spans 2, so 0.12 is
  // added on each side. A lone position has no span and is first widened by a tenth of its size,
  // or by 1 when it is zero. So 5 becomes 4.5 to 5.5 and then 4.44 to 5.56. A repeated position is
  // treated like a lone one.
  const std::vector<Case> cases = {
      {"a span", {1, 2, 3}, 0.88, 3.12},
      {"a single zero", {0}, -1.12, 1.12},
      {"a single positive", {5}, 4.44, 5.56},
      {"a single negative", {-5}, -5.56, -4.44},
      {"one position twice", {2, 2}, 1.776, 2.224},
  };
  for (const Case& c : cases) {
    const PlotAxis axis = figures_two_input_grid_axis(c.positions, kPlotLeft, kPlotRight);
    EXPECT_NEAR(axis.lo, c.lo, 1e-12) << c.what;
    EXPECT_NEAR(axis.hi, c.hi, 1e-12) << c.what;
    EXPECT_FALSE(axis.log) << c.what;
  }
}

// The end value is included, so steps(0, 8, 2) gives 0, 2, 4, 6 and 8. The step must be positive
// or the loop would not end. The values are summed up, which is exact for the whole numbers used
// here; a step such as 0.1 could miss the end by rounding.
std::vector<double> steps(double from, double to, double by) {
  std::vector<double> out;
  for (double v = from; v <= to; v += by) out.push_back(v);
  return out;
}

// The cells' classes in drawing order: the cells come first, before the
// frame's first grid line, as rectangles or, under the name of the user's
// point, as paths with its box cut out.
std::vector<std::string> cell_classes(const std::string& body) {
  // The cut-off text is kept in a named string because the regex iterators below point into it.
  // When a body has no grid line, find returns npos and the whole body is taken.
  const std::string cells = body.substr(0, body.find("<line"));
  std::vector<std::string> out;
  static const std::regex head(R"re(<(?:rect|path) class="([^"]+)")re");
  for (auto it = std::sregex_iterator(cells.begin(), cells.end(), head); it != std::sregex_iterator(); ++it) {
    out.push_back((*it)[1]);
  }
  return out;
}

// True when every cell lies inside the plot frame.
bool cells_inside_frame(const std::string& body) {
  const std::string cells = body.substr(0, body.find("<line"));
  for (size_t at = cells.find("<rect"); at != std::string::npos; at = cells.find("<rect", at + 1)) {
    double x = 0, y = 0, w = 0, h = 0;
    // The search for " x=" skips the class attribute, whose length varies with the colour, so that
    // one fixed format can read the four numbers that follow it.
    const char* tag = cells.c_str() + cells.find(" x=", at);
    // Anything but four numbers read means that a coordinate was missing or malformed, and the
    // check then fails instead of comparing the zeros set above.
    if (std::sscanf(tag, " x=\"%lf\" y=\"%lf\" width=\"%lf\" height=\"%lf\"", &x, &y, &w, &h) != 4) {
      return false;
    }
    // Coordinates are printed with one decimal, so a position and a size may each be rounded up by
    // as much as 0.05. Their sum is therefore allowed 0.1 past the right and bottom edges. The
    // left and top edges are compared directly because nothing is added there.
    if (x < kPlotLeft || y < kPlotTop || x + w > kPlotRight + 0.1 || y + h > kPlotBottom + 0.1) {
      return false;
    }
  }
  return true;
}

// The legend's text beside the swatch of this class; empty when none.
std::string legend_text(const std::string& body, const std::string& cls) {
  // The closing quote after the class keeps "qdp-b" from matching "qdp-b2".
  const std::string swatch = "<rect class=\"" + cls + "\" x=\"";
  for (size_t at = body.find(swatch); at != std::string::npos; at = body.find(swatch, at + 1)) {
    const size_t end = body.find("/>", at);
    // Cells share the class and the attribute order of the swatches, so the legend's row at y 28,
    // above the plot's top at 44, tells them apart. A match beyond the end of this tag belongs to
    // some later element, and npos is larger than any end, so both cases are skipped.
    if (body.find(" y=\"28\"", at) > end) continue;
    // The text starts after the first tag end that follows the legend text element; the 2 steps
    // over the quote and the bracket.
    const size_t text = body.find("\">", body.find("<text class=\"qdp-lt\"", end)) + 2;
    return body.substr(text, body.find("</text>", text) - text);
  }
  return "";
}

TEST(FiguresTwoInputGrid, RegionsOfASumDrawnCellByCell) {
  // Five positions a side, 2 apart: the outer cells reach half a step past
  // the last positions, beyond the axis room, and are cut at the frame; the
  // three combinations summing past 12 stay blank.
  GridRun run("syn_twogrid_region", 25, 4, 4, steps(0, 8, 2), steps(0, 8, 2));
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Region of the sum over x and y");
  // The caption gives two counts: 22 combinations that were answered, out of a grid of 5 x 5 that
  // was tried. The blanks are the sums 14, 14 and 16, at (6, 8), (8, 6) and (8, 8). A sum of
  // exactly 12 is still drawn.
  EXPECT_EQ(d->caption,
            "Region of the sum for 22 5 x 5 combinations of x and y around your inputs (the other "
            "inputs as entered); the ring marks your inputs, which give mid. Blank cells admit no "
            "answer.");
  // The numbers follow from an axis from -0.48 to 8.48 laid over 408 units, about 45.54 per unit
  // of x. So x = 0 stands at 117.9, and the border between the cells of 0 and 2, at x = 1, stands
  // at 163.4. The order matters as well, since later SVG elements cover earlier ones: cells, grid
  // lines, frame, ring and marker, then the legend, which is filled from the right with the last
  // class first.
  const std::string golden =
      R"(<rect class="qdp-b" x="96.0" y="239.3" width="67.4" height="38.7"/>)"
      R"(<rect class="qdp-b" x="163.4" y="239.3" width="91.1" height="38.7"/>)"
      R"(<rect class="qdp-b2" x="254.5" y="239.3" width="91.1" height="38.7"/>)"
      R"(<rect class="qdp-b2" x="345.5" y="239.3" width="91.1" height="38.7"/>)"
      R"(<rect class="qdp-b3" x="436.6" y="239.3" width="67.4" height="38.7"/>)"
      R"(<rect class="qdp-b" x="96.0" y="187.1" width="67.4" height="52.2"/>)"
      R"(<rect class="qdp-b2" x="163.4" y="187.1" width="91.1" height="52.2"/>)"
      R"(<rect class="qdp-b2" x="254.5" y="187.1" width="91.1" height="52.2"/>)"
      R"(<rect class="qdp-b3" x="345.5" y="187.1" width="91.1" height="52.2"/>)"
      R"(<rect class="qdp-b3" x="436.6" y="187.1" width="67.4" height="52.2"/>)"
      R"(<rect class="qdp-b2" x="96.0" y="134.9" width="67.4" height="52.2"/>)"
      R"(<rect class="qdp-b2" x="163.4" y="134.9" width="91.1" height="52.2"/>)"
      // The four cells under the name of the user's point have its box cut out.
      R"(<path class="qdp-b3" fill-rule="evenodd" d="M254.5,134.9 H345.5 V187.1 H254.5 Z M310.0,134.9 H345.5 V151.0 H310.0 Z"/>)"
      R"(<path class="qdp-b3" fill-rule="evenodd" d="M345.5,134.9 H436.6 V187.1 H345.5 Z M345.5,134.9 H413.3 V151.0 H345.5 Z"/>)"
      R"(<rect class="qdp-b3" x="436.6" y="134.9" width="67.4" height="52.2"/>)"
      R"(<rect class="qdp-b2" x="96.0" y="82.7" width="67.4" height="52.2"/>)"
      R"(<rect class="qdp-b3" x="163.4" y="82.7" width="91.1" height="52.2"/>)"
      R"(<path class="qdp-b3" fill-rule="evenodd" d="M254.5,82.7 H345.5 V134.9 H254.5 Z M310.0,132.0 H345.5 V134.9 H310.0 Z"/>)"
      R"(<path class="qdp-b3" fill-rule="evenodd" d="M345.5,82.7 H436.6 V134.9 H345.5 Z M345.5,132.0 H413.3 V134.9 H345.5 Z"/>)"
      R"(<rect class="qdp-b3" x="96.0" y="44.0" width="67.4" height="38.7"/>)"
      R"(<rect class="qdp-b3" x="163.4" y="44.0" width="91.1" height="38.7"/>)"
      R"(<rect class="qdp-b3" x="254.5" y="44.0" width="91.1" height="38.7"/>)"
      R"(<line class="qdp-g" x1="117.9" y1="44" x2="117.9" y2="278"/>)"
      R"(<line class="qdp-g" x1="208.9" y1="44" x2="208.9" y2="278"/>)"
      R"(<line class="qdp-g" x1="300.0" y1="44" x2="300.0" y2="278"/>)"
      R"(<line class="qdp-g" x1="391.1" y1="44" x2="391.1" y2="278"/>)"
      R"(<line class="qdp-g" x1="482.1" y1="44" x2="482.1" y2="278"/>)"
      R"(<text class="qdp-t" x="117.9" y="298" text-anchor="middle">0</text>)"
      R"(<text class="qdp-t" x="208.9" y="298" text-anchor="middle">2</text>)"
      R"(<text class="qdp-t" x="300.0" y="298" text-anchor="middle">4</text>)"
      R"(<text class="qdp-t" x="391.1" y="298" text-anchor="middle">6</text>)"
      R"(<text class="qdp-t" x="482.1" y="298" text-anchor="middle">8</text>)"
      R"(<line class="qdp-g" x1="96" y1="265.5" x2="504" y2="265.5"/>)"
      R"(<text class="qdp-t" x="90" y="270.5" text-anchor="end">0</text>)"
      R"(<line class="qdp-g" x1="96" y1="213.2" x2="504" y2="213.2"/>)"
      R"(<text class="qdp-t" x="90" y="218.2" text-anchor="end">2</text>)"
      R"(<line class="qdp-g" x1="96" y1="161.0" x2="504" y2="161.0"/>)"
      R"(<text class="qdp-t" x="90" y="166.0" text-anchor="end">4</text>)"
      R"(<line class="qdp-g" x1="96" y1="108.8" x2="504" y2="108.8"/>)"
      R"(<text class="qdp-t" x="90" y="113.8" text-anchor="end">6</text>)"
      R"(<line class="qdp-g" x1="96" y1="56.5" x2="504" y2="56.5"/>)"
      R"(<text class="qdp-t" x="90" y="61.5" text-anchor="end">8</text>)"
      R"(<rect class="qdp-f" x="96" y="44" width="408" height="234"/>)"
      R"(<text class="qdp-l" x="300.0" y="326" text-anchor="middle">The x amount</text>)"
      R"svg(<text class="qdp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">The y amount</text>)svg"
      R"(<text class="qdp-mt" x="96" y="20">note</text>)"
      R"(<circle class="qdp-k" cx="300.0" cy="161.0" r="8"/>)"
      R"(<circle class="qdp-m" cx="300.0" cy="161.0" r="6"/>)"
      R"(<text class="qdp-mt" x="312.0" y="145.4" text-anchor="start">your inputs</text>)"
      R"(<rect class="qdp-b3" x="453.7" y="28" width="12" height="10"/>)"
      R"(<text class="qdp-lt" x="469.7" y="37">high</text>)"
      R"(<rect class="qdp-b2" x="407.1" y="28" width="12" height="10"/>)"
      R"(<text class="qdp-lt" x="423.1" y="37">mid</text>)"
      R"(<rect class="qdp-b" x="362.9" y="28" width="12" height="10"/>)"
      R"(<text class="qdp-lt" x="378.9" y="37">low</text>)";
  EXPECT_EQ(d->body, golden);
  // All 25 combinations are solved: the three blank ones cost a solve too, and the user's own
  // point is solved again rather than taken from the adopted answer.
  EXPECT_EQ(t_solved.size(), 25u);
}

TEST(FiguresTwoInputGrid, SizeFromTheSamplesLeft) {
  struct Case {
    uint64_t points;
    size_t side;  // 0: no figure and no solve
  };
  // The counts 24 and 25 stand on either side of the smallest grid. With 100 points the side is 7,
  // since a side of 8 would need 64 solves and the share is 60.
  for (const Case& c : std::vector<Case>{{24, 0}, {25, 5}, {100, 7}, {400, 11}}) {
    GridRun run("syn_twogrid_region", c.points, 3, 3);
    const std::optional<FigureDraft> d = run.draw();
    if (c.side == 0) {
      EXPECT_FALSE(d) << c.points;
      EXPECT_TRUE(t_solved.empty()) << c.points;
      // The decision has to fall before the first solve, so that samples too few for a grid stay
      // available to other figures.
      EXPECT_EQ(run.budget.samples_taken, 0u) << c.points;
      continue;
    }
    ASSERT_TRUE(d) << c.points;
    const std::string size = std::to_string(c.side) + " x " + std::to_string(c.side);
    // The leading space makes the whole first number match, so "7 x 7" could not be found inside
    // "17 x 7".
    EXPECT_NE(d->caption.find(" " + size + " combinations"), std::string::npos) << d->caption;
    EXPECT_EQ(t_solved.size(), c.side * c.side) << c.points;
  }
}

TEST(FiguresTwoInputGrid, RowsFromTheLowestY) {
  GridRun run("syn_twogrid_region", 25, 1, 5, std::vector<double>{0, 1, 2},
              std::vector<double>{3, 5, 9});
  ASSERT_TRUE(run.draw());
  // x runs fastest and y moves on only after a full row. The order is more than cosmetic: classes
  // are numbered in the order they are met, and a figure with too many of them is given up at the
  // solve that finds the excess.
  const std::vector<std::pair<double, double>> want = {
      {0, 3}, {1, 3}, {2, 3}, {0, 5}, {1, 5}, {2, 5}, {0, 9}, {1, 9}, {2, 9}};
  EXPECT_EQ(t_solved, want);
}

TEST(FiguresTwoInputGrid, CategoriesNumberedByFirstAppearance) {
  struct Case {
    const char* what;
    std::vector<double> ys;
    std::vector<std::string> classes;  // row by row from the lowest y
    std::vector<std::string> legend;   // the texts of qdp-b, qdp-b2, ...
  };
  // The first row of the first case has the sums 2, 3, 4 and 5, which are low, low, mid and mid;
  // the second row has 6 to 9, mid twice and high twice. In the second case no sum is below 4, so
  // mid is met first and takes the first colour. A colour therefore belongs to the order in this
  // figure, not to a fixed region.
  const std::vector<Case> cases = {
      {"low at the bottom", {2, 6},
       {"qdp-b", "qdp-b", "qdp-b2", "qdp-b2", "qdp-b2", "qdp-b2", "qdp-b3", "qdp-b3"},
       {"low", "mid", "high"}},
      {"mid at the bottom", {4, 9},
       {"qdp-b", "qdp-b", "qdp-b", "qdp-b", "qdp-b2", "qdp-b2", "qdp-b2", "qdp-b2"},
       {"mid", "high"}},
  };
  const char* classes[] = {"qdp-b", "qdp-b2", "qdp-b3", "qdp-b4"};
  for (const Case& c : cases) {
    GridRun run("syn_twogrid_region", 400, 0, c.ys.front(), steps(0, 3, 1), c.ys);
    const std::optional<FigureDraft> d = run.draw();
    ASSERT_TRUE(d) << c.what;
    EXPECT_EQ(cell_classes(d->body), c.classes) << c.what;
    // All four classes are looked up, including those the case should not use, for which the
    // helper returns an empty text. A leftover swatch would be caught here.
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(legend_text(d->body, classes[k]), k < c.legend.size() ? c.legend[k] : "")
          << c.what << " " << k;
    }
  }
}

TEST(FiguresTwoInputGrid, EveryRegionNamedInTheLegend) {
  // Four long names, 150 units each at most, would need more than the
  // plot's width: each is cut to its share, and none is left out.
  GridRun run("syn_twogrid_named", 400, 0, 0, steps(0, 6, 1), steps(0, 6, 1));
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  const char* classes[] = {"qdp-b", "qdp-b2", "qdp-b3", "qdp-b4"};
  const char* starts[] = {"well", "betw", "just", "far "};
  double row = 0.0;
  for (size_t k = 0; k < 4; ++k) {
    const std::string text = legend_text(d->body, classes[k]);
    // Only the first four letters are compared, because how much of a name survives depends on the
    // measured width of the font.
    EXPECT_TRUE(text.starts_with(starts[k])) << k << ": " << text;
    // Each entry takes its text plus 22 units: 12 for the swatch, 4 up to the text, as from 453.7
    // to 469.7 in the drawn example above, and 6 to spare. The total must fit the width of the
    // plot.
    row += figures_text_width(FigureFont::legend, text) + 22.0;
  }
  EXPECT_LE(row, kPlotWidth);
  EXPECT_EQ(count_of(d->body, R"( y="28" width="12" height="10"/>)"), 4u);
}

TEST(FiguresTwoInputGrid, TheUsersPointIsMarkedAndNamed) {
  // The marker every figure gives the user's point, inside the ring, with
  // its name beside it on the bare card: the cells under the name are cut.
  GridRun run("syn_twogrid_region", 25, 4, 4, steps(0, 8, 2), steps(0, 8, 2));
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  EXPECT_NE(d->body.find(R"(<circle class="qdp-m" cx="300.0" cy="161.0" r="6"/>)"), std::string::npos);
  // The match refers into d->body rather than copying from it, so the draft must stay alive and
  // unchanged while name is in use. When nothing matches, name is empty and the assertion below
  // stops the test before the groups are converted.
  const std::smatch name = [&] {
    std::smatch m;
    static const std::regex text(
        R"re(<text class="qdp-mt" x="([0-9.]+)" y="([0-9.]+)" text-anchor="start">your inputs</text>)re");
    std::regex_search(d->body, m, text);
    return m;
  }();
  ASSERT_FALSE(name.empty()) << d->body;
  const FigureBox box = figures_text_box(FigureFont::note, "your inputs", std::stod(name[1]),
                                         std::stod(name[2]), "start");
  // The ring has radius 8 about (300, 161), so the name's box must begin right of 308 and end
  // above 153. The marker alone, with radius 6, would allow too little room.
  EXPECT_GT(box.x0, 300.0 + 8.0);  // clear of the ring
  EXPECT_LT(box.y1, 161.0 - 8.0);
  // No cell is drawn whole under the name.
  static const std::regex cell(R"re(<rect class="qdp-b[0-9]?" x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"/>)re");
  const std::string cells = d->body.substr(0, d->body.find("<line"));
  for (auto it = std::sregex_iterator(cells.begin(), cells.end(), cell); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    const FigureBox r{x, y, x + std::stod((*it)[3]), y + std::stod((*it)[4])};
    EXPECT_FALSE(figures_boxes_overlap(r, box)) << (*it)[0];
  }
}

TEST(FiguresTwoInputGrid, WhenTheFigureIsGivenUp) {
  struct Case {
    const char* what;
    const char* key;
    std::vector<double> xs;
    std::vector<double> ys;
    bool drawn;
    size_t solves;
  };
  // The number of solves shows when the decision falls. A fifth class ends the sampling at once,
  // after 5 of 25 solves, while a single class is known only after all 9. The last two cases fix
  // the minimum of eight answers: with y = 7 the sums 13 and 14 are blank and seven answers
  // remain, with y = 6 only the sum 13 is blank and eight remain.
  const std::vector<Case> cases = {
      {"a fifth band at the fifth solve", "syn_twogrid_bands", steps(0, 4, 1), steps(0, 4, 1),
       false, 5},
      {"four bands in eight cells", "syn_twogrid_bands", steps(0, 3, 1), {0, 0.5}, true, 8},
      {"one region everywhere", "syn_twogrid_region", {0, 0.5, 1}, {0, 0.5, 1}, false, 9},
      {"seven answered combinations", "syn_twogrid_region", {0, 6, 7}, {4, 5, 7}, false, 9},
      {"eight answered combinations", "syn_twogrid_region", {0, 6, 7}, {4, 5, 6}, true, 9},
  };
  for (const Case& c : cases) {
    GridRun run(c.key, 400, c.xs.front(), c.ys.front(), c.xs, c.ys);
    EXPECT_EQ(run.draw().has_value(), c.drawn) << c.what;
    EXPECT_EQ(t_solved.size(), c.solves) << c.what;
  }
}

TEST(FiguresTwoInputGrid, NoShadingItemNoFigureNoSolve) {
  GridRun run("syn_twogrid_region", 400, 3, 3);
  // GridRun has already set the shading, so it is taken away afterwards. Without it there is
  // nothing to colour by, and the refusal must come before any sample is spent.
  run.a.shading.reset();
  run.b.shading = "region";  // only the first spec's counts
  EXPECT_FALSE(run.draw());
  EXPECT_TRUE(t_solved.empty());
}

TEST(FiguresTwoInputGrid, ASingleXPositionDrawsNoCellsYetAFigure) {
  // The sums run from 3 to 13. Only the last is past 12, so 10 of the 11 combinations are
  // answered, enough for a figure. A cell needs a neighbour in x to get its width, and one
  // position has none, so the body opens with the grid lines.
  GridRun run("syn_twogrid_region", 400, 3, 0, std::vector<double>{3}, steps(0, 10, 1));
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->body.starts_with("<line")) << d->body.substr(0, 60);
  EXPECT_NE(d->caption.find(" 10 1 x 11 combinations"), std::string::npos) << d->caption;
}

TEST(FiguresTwoInputGrid, TheRingIsDrawnWhereItFalls) {
  // Positions handed over falling (the user's value among them, so they
  // stay as given) turn both axes round and put the user's point right of
  // the frame and above it: the cells are cut at the frame, the ring is not.
  GridRun run("syn_twogrid_region", 400, 0, 0, std::vector<double>{4, 3, 2, 1, 0},
              std::vector<double>{4, 3, 2, 1, 0});
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(cell_classes(d->body).size(), 25u);
  EXPECT_TRUE(cells_inside_frame(d->body)) << d->body;
  EXPECT_NE(d->body.find(R"(<circle class="qdp-k" cx="527.7" cy="30.4" r="8"/>)"
                         R"(<circle class="qdp-m" cx="527.7" cy="30.4" r="6"/>)"),
            std::string::npos);
  // Outside the plot the point is not named: its name would stand off the card.
  EXPECT_EQ(d->body.find("your inputs"), std::string::npos);
}

TEST(FiguresTwoInputGrid, CaptionWithoutTheUsersLabel) {
  GridRun run("syn_twogrid_region", 25, 4, 4, steps(0, 8, 2), steps(0, 8, 2));
  // The items go after the constructor has filled them. With no item for the shaded output there
  // is no label to quote, and title and caption fall back on the output's own name, "region", with
  // a capital.
  run.context.items.clear();
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Region over x and y");
  EXPECT_TRUE(d->caption.starts_with("Region for 22 5 x 5 ")) << d->caption;
  EXPECT_NE(d->caption.find("which give . Blank"), std::string::npos) << d->caption;
}

TEST(FiguresTwoInputGrid, ExtremeValuesDrawNothingBroken) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double x;
    double y;
    std::optional<std::vector<double>> xs;
    bool drawn;
  };
  // The two wide cases differ in their span. From -1.7e308 to 1.7e308 it is 3.4e308, more than a
  // double holds. From -8e307 to 8e307 it is 1.6e308, and even with 12 percent of room added it is
  // 1.792e308, just below the largest double, so the figure can be drawn.
  const std::vector<Case> cases = {
      {"NaN amounts", nan, nan, std::nullopt, false},
      {"infinite amounts", inf, -inf, std::nullopt, false},
      {"the largest amounts", 1.7e308, -1.7e308, std::nullopt, false},
      // Regions are found, but an axis over these positions has no finite width.
      {"positions spanning every double", 0, 5, std::vector<double>{-1.7e308, 0, 1.7e308}, false},
      {"positions near the largest", 0, 5, std::vector<double>{-8e307, 0, 8e307}, true},
      {"the tiniest amounts", 5e-324, 5e-324, std::nullopt, false},
  };
  for (const Case& c : cases) {
    GridRun run("syn_twogrid_region", 400, c.x, c.y, c.xs);
    const std::optional<FigureDraft> d = run.draw();
    // 121 is the largest grid, 11 x 11. It is an upper bound because a case may be given up before
    // all its combinations are solved.
    EXPECT_LE(t_solved.size(), 121u) << c.what;
    EXPECT_EQ(d.has_value(), c.drawn) << c.what;
    if (!d) continue;
    EXPECT_EQ(d->body.find("NaN"), std::string::npos) << c.what;
    EXPECT_EQ(d->body.find("inf"), std::string::npos) << c.what;
  }
}

// Runs the whole planner on the recording model, with the clock at zero as in GridRun. When points
// is left out the planner uses its own number of samples. The procedure with long names is not in
// this model.
std::vector<Figure> plan(std::string_view key, double x, double y,
                         std::optional<uint64_t> points = std::nullopt) {
  const InputItems inputs = {{"x", InputValue::from_float(x)}, {"y", InputValue::from_float(y)}};
  return figures_plan(grid_model(), key, inputs, std::nullopt, points, std::nullopt,
                      std::nullopt, [] { return std::chrono::nanoseconds(0); });
}

// The grid is recognised by the end of its title; the titles of the sweeps end in "varies"
// instead.
bool has_grid(const std::vector<Figure>& figs) {
  for (const Figure& f : figs) {
    if (f.title.ends_with(" over x and y")) return true;
  }
  return false;
}

TEST(FiguresTwoInputGrid, ThroughThePlanner) {
  const std::vector<Figure> figs = plan("syn_twogrid_region", 3, 3);
  std::vector<std::string> titles;
  for (const Figure& f : figs) titles.push_back(f.title);
  // The leading sweep, the grid after the first group, then the further sweep.
  EXPECT_EQ(titles, (std::vector<std::string>{"Region of the sum as the first amount varies",
                                              "Region of the sum over x and y",
                                              "Region of the sum as the second amount varies"}));
  // The assertion guards the indexing below; a run with fewer figures would otherwise read past
  // the end of the list.
  ASSERT_EQ(figs.size(), 3u);
  EXPECT_TRUE(figs[1].caption.starts_with("Region of the sum for 106 11 x 11 combinations of x and y"))
      << figs[1].caption;
  EXPECT_NE(figs[1].svg.find(R"(<circle class="qdp-k")"), std::string::npos);
  // Figures are compared whole, so a second run may depend on nothing that the first left behind.
  EXPECT_EQ(plan("syn_twogrid_region", 3, 3), figs);  // the same bytes again
  // Too few samples left after the sweeps: no grid.
  EXPECT_FALSE(has_grid(plan("syn_twogrid_region", 3, 3, 24)));
}

TEST(FiguresTwoInputGrid, SyntheticRequests) {
  struct Case {
    const char* name;
    const char* size;  // the grid's, or "" for none
  };
  const std::vector<Case> cases = {
      {"regions of a sum", "11 x 11"}, {"a fifth category", ""}, {"at its limits", "11 x 11"}};
  // The cases are matched to the requests by position, so a request added to the synthetic list
  // needs a case in the same place here. The size check stops the test before the loop could read
  // past either list.
  const std::vector<SyntheticRequest> requests = synthetic_twogrid_requests();
  ASSERT_EQ(requests.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const SyntheticRequest& r = requests[i];
    EXPECT_EQ(r.name, cases[i].name);
    const std::vector<Figure> figs = figures_plan(
        grid_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        [] { return std::chrono::nanoseconds(0); });
    std::string size;
    for (const Figure& f : figs) {
      // Two characters before the first " x " and seven in all give "11 x 11". The caption also
      // says "of x and y", but later, so the first match is the size. If no title matches, size
      // stays empty, which is what a request without a grid expects.
      if (f.title.ends_with(" over x and y")) size = f.caption.substr(f.caption.find(" x ") - 2, 7);
    }
    EXPECT_EQ(size, cases[i].size) << r.name;
  }
  EXPECT_TRUE(std::holds_alternative<RunNothing>(synthetic_twogrid_run("other", InputArgs{})));
}

// Two concentrations typed in two units, no group of one another: each
// axis in its input's shown unit, in the one spelling of that unit; every
// region keeps the colour its class took in the run's other figures.
TEST(FiguresTwoInputGrid, EachAxisInItsShownUnitAndColoursOfTheRun) {
  static const Model model = synthetic_model(
      R"("syn_conc": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"})",
      R"json({"key": "syn_twogrid_conc", "name": "Region of a sum of concentrations", "native": true,
              "method": "the region of x + y in mol/m^3", "primary": "region",
              "inputs": [{"symbol": "x", "kind": "syn_conc", "meaning": "the first concentration"},
                         {"symbol": "y", "kind": "syn_conc", "meaning": "the second concentration"}],
              "outputs": [{"symbol": "region", "kind": "text", "meaning": "region of the sum"}]})json",
      [](std::string_view, const InputArgs& args) -> RunResult {
        // The two amounts are equal once converted: 3 mmol/L and 3000 umol/L are both 3 mol/m^3.
        // Their sum is 6, which is mid, in agreement with the item in the context below.
        const double sum = synthetic_twogrid_number(args, "x") + synthetic_twogrid_number(args, "y");
        return RunDone{{{"region", JsonValue(std::string(sum < 4 ? "low" : sum < 8 ? "mid" : "high"))}}, 0.0};
      });
  SampleBudget budget = figures_budget_new(model, "syn_twogrid_conc", std::nullopt, 400, std::nullopt,
                                           [] { return std::chrono::nanoseconds(0); });
  ASSERT_TRUE(figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
  // The spec's values are in each input's own unit, 3 and 3000, and the same amounts are repeated
  // as text with units in the request.
  SweepSpec a = amount_spec("x", 3.0, std::nullopt);
  SweepSpec b = amount_spec("y", 3000.0, std::nullopt);
  a.label = "the first concentration";
  b.label = "the second concentration";
  a.unit = "mmol/L";
  b.unit = "umol/L";
  a.shading = "region";
  PlannerContext context = context_of({item("region", "", "region of the sum", JsonValue(std::string("mid")))});
  context.request = {{"x", InputValue::from_text("3 mmol/L")}, {"y", InputValue::from_text("3000 umol/L")}};
  context.shown = {{"x", *units_shown_written("mmol/L")}, {"y", *units_shown_written("umol/L")}};
  FigureClassColours colours;
  // Taken in this order, high has the first colour. The grid's first cell has the smallest sum and
  // is low, so numbering by first appearance would give low that colour. The expected classes at
  // the end hold only if the shared colours win.
  colours.take(std::vector<std::string>{"high", "mid", "low"});  // as an earlier figure of the run
  const std::optional<FigureDraft> d = figures_two_input_grid(budget, context, a, b, &colours);
  ASSERT_TRUE(d);
  EXPECT_NE(d->body.find(">The first concentration (mmol/L)</text>"), std::string::npos) << d->body;
  EXPECT_NE(d->body.find(">The second concentration (\u00b5mol/L)</text>"), std::string::npos) << d->body;
  // The typed spelling with a plain u must not appear anywhere, not only in the axis title.
  EXPECT_EQ(d->body.find("umol/L"), std::string::npos);
  // A tick at 4000 shows that the y axis counts in micromoles per litre; in the unit of x or of
  // the solve the same place would read 4.
  EXPECT_NE(d->body.find(R"(text-anchor="end">4000</text>)"), std::string::npos);
  // high, mid, low in the run's first, second and third colours, in the
  // legend as in the cells.
  for (const auto& [cls, label] : {std::pair{"qdp-b", "high"}, std::pair{"qdp-b2", "mid"}, std::pair{"qdp-b3", "low"}}) {
    // The fixed y and the swatch size keep cells from matching, and the text must follow its
    // swatch directly, so a right label beside a wrong colour fails.
    const std::regex entry(std::string(R"(<rect class=")") + cls +
                           R"(" x="[0-9.]+" y="28" width="12" height="10"/><text class="qdp-lt" x="[0-9.]+" y="37">)" +
                           label + "</text>");
    EXPECT_TRUE(std::regex_search(d->body, entry)) << cls << " " << label;
  }
}

}}  // namespace
}  // namespace qd
