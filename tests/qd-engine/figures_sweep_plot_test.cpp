// The sweep plot over a small pack whose procedure answers x squared, has
// holes and windows without an answer, stretches that take too long, and a
// label that takes as many distinct values as asked: when nothing is drawn,
// the golden title and caption, the body handed to the line plot, the
// range kept, and the sentences that count what was left out.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_line_plot.h"
#include "figures/figures_sweep_plot.h"
#include "figures/figures_numbers.h"
#include "runtime/py.h"
#include "solve/engine.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "figures_sweep_plot_test",
  "kinds": {},
  "relations": [],
  "procedures": [
    {
      "key": "t_sweep", "name": "Sweep", "native": true, "method": "y = x^2", "primary": "y",
      "inputs": [
        {"symbol": "x", "kind": "number", "meaning": "the swept input"},
        {"symbol": "lo", "kind": "number", "meaning": "least x with an answer", "required": false},
        {"symbol": "hi", "kind": "number", "meaning": "greatest x with an answer", "required": false},
        {"symbol": "hole", "kind": "number", "meaning": "an x without an answer", "required": false},
        {"symbol": "slow_lo", "kind": "number", "meaning": "slow from here", "required": false},
        {"symbol": "slow_hi", "kind": "number", "meaning": "slow up to here", "required": false},
        {"symbol": "flat", "kind": "number", "meaning": "y constant when given", "required": false},
        {"symbol": "labels", "kind": "number", "meaning": "distinct labels", "required": false},
        {"symbol": "drift", "kind": "number", "meaning": "change of a flat y per x", "required": false},
        {"symbol": "pole", "kind": "number", "meaning": "y = 1 / (x - pole) when given", "required": false},
        {"symbol": "decay", "kind": "number", "meaning": "y = e^(-decay x) when given", "required": false}
      ],
      "outputs": [
        {"symbol": "y", "kind": "number", "meaning": "the square"},
        {"symbol": "ys", "kind": "number", "meaning": "x and twice x"},
        {"symbol": "state", "kind": "number", "meaning": "a label"}
      ]
    }
  ]
})json";

std::optional<double> arg(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end() || it->second.as_float() == nullptr) return std::nullopt;
  return *it->second.as_float();
}

struct Scenario {
  double v = 4;
  std::vector<double> given{1, 2.5, 5.5, 7};
  std::optional<double> lo = std::nullopt;  // the answer's window
  std::optional<double> hi = std::nullopt;
  std::optional<double> hole = std::nullopt;
  std::optional<double> slow_lo = std::nullopt;
  std::optional<double> slow_hi = std::nullopt;
  std::optional<double> flat = std::nullopt;
  std::optional<double> labels = std::nullopt;
  // How much a flat answer changes for each unit of x, as a share of it.
  std::optional<double> drift = std::nullopt;
  std::optional<double> pole = std::nullopt;
  std::optional<double> decay = std::nullopt;
};

// The answer's outputs at x; absent where there is none.
std::optional<std::vector<NamedValue>> outputs_at(double x, std::optional<double> lo,
                                                  std::optional<double> hi,
                                                  std::optional<double> hole,
                                                  std::optional<double> flat,
                                                  std::optional<double> labels,
                                                  std::optional<double> drift = std::nullopt,
                                                  std::optional<double> pole = std::nullopt,
                                                  std::optional<double> decay = std::nullopt) {
  if ((lo && x < *lo) || (hi && x > *hi) || (hole && x == *hole)) return std::nullopt;
  std::string state = x < 5 ? "low" : "high";
  if (labels) state = "s" + std::to_string(static_cast<int>(std::floor(x)) % static_cast<int>(*labels));
  return std::vector<NamedValue>{
      // A flat answer with the noise of a root found to 1e-8 of itself,
      // which is no trend, or a drift of its own.
      // An exponential decay that passes the smallest normal double and
      // underflows to 0.
      {"y", "", "", JsonValue(decay ? std::exp(-*decay * x)
                              : pole ? 1.0 / (x - *pole)
                              : flat ? *flat * (1.0 + drift.value_or(1e-8) * x) : x * x)},
      {"ys", "", "", JsonValue(JsonArray{JsonValue(x), JsonValue(2 * x)})},
      {"state", "", "", JsonValue(state)}};
}

RunResult test_run(std::string_view key, const InputArgs& args) {
  if (key != "t_sweep") return RunNothing{};
  const double x = arg(args, "x").value_or(NAN);
  const std::optional<double> slow_lo = arg(args, "slow_lo"), slow_hi = arg(args, "slow_hi");
  if (slow_lo && slow_hi && x >= *slow_lo && x <= *slow_hi) {
    for (int i = 0; i < 10'000'000; ++i) {
      if (!py_count_step().ok()) return RunNothing{};
    }
  }
  auto out = outputs_at(x, arg(args, "lo"), arg(args, "hi"), arg(args, "hole"), arg(args, "flat"),
                        arg(args, "labels"), arg(args, "drift"), arg(args, "pole"), arg(args, "decay"));
  if (!out) return RunInvalid{"no answer here"};
  RunDone done{{}, 0.0};
  for (const NamedValue& item : *out) done.items.push_back({item.name, item.value});
  return done;
}

const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

// A figure run whose user's answer is the procedure's own answer at v, with
// meanings and units as the planner would attach them.
struct PlotRun {
  std::chrono::nanoseconds now{0};
  SampleBudget budget;
  PlannerContext context;
  SweepSpec spec;

  explicit PlotRun(const Scenario& s)
      : budget(figures_budget_new(test_model(), "t_sweep", std::nullopt, std::nullopt,
                                  std::nullopt, [this] { return now; })) {
    EXPECT_TRUE(figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
    context.request.push_back({"x", InputValue::from_text(std::to_string(s.v))});
    const auto add = [&](const char* name, std::optional<double> x) {
      if (x) context.request.push_back({name, InputValue::from_float(*x)});
    };
    add("lo", s.lo);
    add("hi", s.hi);
    add("hole", s.hole);
    add("slow_lo", s.slow_lo);
    add("slow_hi", s.slow_hi);
    add("flat", s.flat);
    add("labels", s.labels);
    add("drift", s.drift);
    add("pole", s.pole);
    add("decay", s.decay);
    if (auto items = outputs_at(s.v, s.lo, s.hi, s.hole, s.flat, s.labels, s.drift, s.pole, s.decay))
      context.items = *items;
    for (NamedValue& item : context.items) {
      if (item.name == "y") {
        item.meaning = "Reaction rate";
        item.unit = "mM/s";
      }
    }
    context.note = "y = 16 mM/s";
    spec.input = "x";
    spec.label = "Substrate amount";
    spec.value = s.v;
    spec.plotted = {ItemRef{"y", std::nullopt}};
    spec.shading = "state";
    spec.given_positions = s.given;
  }

  std::optional<FigureDraft> plot(size_t n = 9) { return figures_sweep_plot(budget, context, spec, n); }
};

// The y-axis title the body carries, its lines joined; empty when it has
// none.
std::string y_title_of(const std::string& body) {
  const std::string open = R"~(rotate(-90)" text-anchor="middle">)~";
  std::string title;
  for (size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
    const size_t start = at + open.size();
    title += (title.empty() ? "" : " ") + body.substr(start, body.find("</text>", start) - start);
  }
  return title;
}

TEST(FiguresSweepPlot, GoldenDraft) {
  PlotRun run(Scenario{});
  std::optional<FigureDraft> d = run.plot();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Reaction rate as substrate amount varies");
  EXPECT_EQ(d->caption,
            "Reaction rate as x runs from 1 to 7, every other input as you entered it (5 solutions)."
            " Marked: your x = 4 gives y = 16 mM/s. Shaded by state: low, high.");
  // The body is the line plot of exactly these series, bands and marker.
  const std::vector<SweepSeries> series{
      {"y", {{true, 1, 1}, {true, 2.5, 6.25}, {true, 4, 16}, {true, 5.5, 30.25}, {true, 7, 49}}}};
  const std::vector<ShadeMark> shades{{1, "low"}, {2.5, "low"}, {4, "low"}, {5.5, "high"}, {7, "high"}};
  EXPECT_EQ(d->body, figures_line_plot(series, shades, 1, 7, "Substrate amount", "Reaction rate (mM/s)",
                                       PlotPoint{true, 4, 16}, "y = 16 mM/s at x = 4", "y = 16 mM/s",
                                       false, false));
}

TEST(FiguresSweepPlot, NothingToDraw) {
  const struct {
    const char* name;
    Scenario scenario;
    bool plot_nothing;      // no plotted quantity and no shading item
    bool discrete;          // integer flag set
    bool drawn;
  } cases[] = {
      {"no quantity and no shading", {}, true, false, false},
      // 4 and 5.5 answer: 2 useful records.
      {"continuous with 2 useful", {.given = {1, 5.5, 7}, .lo = 3, .hi = 6}, false, false, false},
      {"integer with 2 useful", {.given = {1, 5.5, 7}, .lo = 3, .hi = 6}, false, true, true},
      // A flat answer is drawn, flat, with or without bands.
      {"flat, 2 labels", {.flat = 3}, false, false, true},
      {"flat, one label", {.flat = 3, .labels = 1}, false, false, true},
      {"flat, five labels", {.given = {0, 1, 2, 3}, .flat = 3, .labels = 5}, false, false, true},
      {"flat, four labels", {.given = {1, 2, 3}, .flat = 3, .labels = 4}, false, false, true},
  };
  for (const auto& c : cases) {
    PlotRun run(c.scenario);
    if (c.plot_nothing) {
      run.spec.plotted.clear();
      run.spec.shading.reset();
    }
    run.spec.integer = c.discrete;
    EXPECT_EQ(run.plot().has_value(), c.drawn) << c.name;
  }
  {
    // A stepped sweep needs only 2 useful records too.
    PlotRun run(Scenario{.given = {1, 5.5, 7}, .lo = 3, .hi = 6});
    run.spec.step = 1.0;
    std::optional<FigureDraft> d = run.plot();
    ASSERT_TRUE(d);
    EXPECT_NE(d->caption.find("(2 solutions)."), std::string::npos) << d->caption;
  }
}

// One rule on both sides of what reads as flat: an answer whose change
// would span under 2 units of the plot on an axis from 0 to its values
// (under 1.9 before the path's rounding: a change under about 0.91 % of
// its size) is drawn flat on that axis,
// marked, its caption saying by how much it changes; one that changes by
// more fills the plot, and where that magnifies its values ten times or
// more the title and caption say it is a close-up. y = 3 (1 + drift x)
// for x from 1 to 7.
TEST(FiguresSweepPlot, FlatOnlyWhenFlat) {
  const struct {
    const char* name;
    double change;  // (y(7) - y(1)) / y(7)
    bool flat;
    bool close_up;
  } cases[] = {
      {"rounding noise", 1e-8, true, false},
      {"8 ppm", 8e-6, true, false},
      // Drawn flat once by a rule of a thousandth, filling 89 % of the plot.
      {"just under a thousandth", 0.9e-3, true, false},
      {"just under 2 units", 0.009, true, false},
      {"just over 2 units", 0.0092, false, true},
      {"a twentieth", 0.05, false, true},
      {"a fifth", 0.2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // change = 6 d / (1 + 7 d)
    const double drift = c.change / (6.0 - 7.0 * c.change);
    PlotRun run(Scenario{.flat = 3, .drift = drift});
    run.spec.shading.reset();
    const std::optional<FigureDraft> d = run.plot();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, c.close_up ? "Reaction rate as substrate amount varies (close-up)"
                                   : "Reaction rate as substrate amount varies");
    EXPECT_NE(d->caption.find(" Marked: your x = 4 gives y = "), std::string::npos) << d->caption;
    const std::string share = c.change < 1e-5 ? "less than 0.001" : figures_sig4(100.0 * c.change);
    const std::string by = c.change < 1e-5 ? " by " : " by only ";
    EXPECT_EQ(d->caption.ends_with(" y changes" + by + share + " % over this range and is drawn flat, on an axis from 0."),
              c.flat)
        << d->caption;
    EXPECT_EQ(d->caption.ends_with(" A close-up: y changes by " + share + " % over this range."), c.close_up)
        << d->caption;
    EXPECT_EQ(d->caption.find("drawn flat") != std::string::npos, c.flat);
    // The line's ends: under 2 units apart at the top of an axis from 0
    // when flat, at the plot's bottom and top rows otherwise.
    const size_t path = d->body.find(R"(<path class="qdp-c" d="M)");
    ASSERT_NE(path, std::string::npos);
    const double first_y = std::atof(d->body.c_str() + d->body.find(',', path) + 1);
    const double last_y = std::atof(d->body.c_str() + d->body.rfind(',', d->body.find("\"/>", path)) + 1);
    const double rise = first_y - last_y;  // canvas y grows downwards
    const double full = kPlotHeight / 1.12;
    if (c.flat) {
      EXPECT_LT(rise, 2.0);
      EXPECT_NEAR(rise, full * c.change, 0.1);
      // y(7) = 3 (1 + 7 drift) stands 6 % of the axis below its top.
      EXPECT_NEAR(last_y, kPlotTop + 0.06 / 1.12 * kPlotHeight, 0.1);
    } else {
      EXPECT_NEAR(rise, full, 0.2) << d->body;
    }
  }
  // Below zero the axis runs up to 0.
  PlotRun negative(Scenario{.flat = -3, .drift = 1e-4});
  negative.spec.shading.reset();
  const std::optional<FigureDraft> below = negative.plot();
  ASSERT_TRUE(below);
  EXPECT_TRUE(below->caption.ends_with(" y changes by only 0.05996 % over this range and is drawn flat, on an axis up to 0."))
      << below->caption;
  // A change across zero is never flat; values all equal are.
  EXPECT_FALSE(figures_near_flat(-1e-9, 1e-9));
  EXPECT_TRUE(figures_near_flat(0.0, 0.0));
  EXPECT_TRUE(figures_near_flat(5.0, 5.0));
  EXPECT_TRUE(figures_near_flat(-100.5, -100.0));
  EXPECT_FALSE(figures_near_flat(-101.0, -100.0));
}

// A line trimmed to the middle of its values (a few far outside, near a
// pole) is cut at the frame, and the caption says where and how far it
// runs: y = 1 / (x - 0.9) for x = 1 .. 20 keeps its axis to 1.86, and
// y(1) = 10 runs above it.
TEST(FiguresSweepPlot, ALineCutAtTheFrameIsSaid) {
  std::vector<double> given;
  for (int i = 1; i <= 20; ++i) given.push_back(i);
  PlotRun run(Scenario{.given = given, .pole = 0.9});
  run.spec.shading.reset();
  const std::optional<FigureDraft> d = run.plot();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->caption.ends_with(" Cut at the frame so that the rest shows: y runs above the plot at x = 1 (up to 10 mM/s)."))
      << d->caption;
  // The path's first point lies above the frame, under the clip.
  const size_t path = d->body.find(R"(<path class="qdp-c" d="M)");
  ASSERT_NE(path, std::string::npos);
  EXPECT_LT(std::atof(d->body.c_str() + d->body.find(',', path) + 1), kPlotTop);
  // Untrimmed, nothing is cut and nothing said.
  PlotRun whole(Scenario{.given = {1, 2, 3, 5}, .pole = 0.9});
  whole.spec.shading.reset();
  const std::optional<FigureDraft> w = whole.plot();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->caption.find("Cut at the frame"), std::string::npos) << w->caption;
}

// y = e^(-40 x) for x = 1 .. 20 runs from 4e-18 past the smallest normal
// double (x = 18 gives 2e-313) to 0 (x = 19): on a linear axis from 0 every
// value but the first would stand on its 0 line. The values go on a
// logarithmic axis; where they are 0 to the digits kept it has no place for
// them, and the caption says where. At x = 19 the user's own answer is 0:
// no point is marked, and the caption says why. Values all below the
// smallest normal double are 0, drawn flat.
TEST(FiguresSweepPlot, ValuesPastAnUnderflow) {
  std::vector<double> given;
  for (int i = 1; i <= 20; ++i) given.push_back(i);
  {
    PlotRun run(Scenario{.v = 4, .given = given, .decay = 40});
    run.spec.shading.reset();
    const std::optional<FigureDraft> d = run.plot(20);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, "Reaction rate as substrate amount varies");
    // e^-160 = 10^-69.487 = 3.258e-70.
    EXPECT_NE(d->caption.find(" Marked: your x = 4 gives y = 3.2"), std::string::npos) << d->caption;
    EXPECT_NE(d->caption.find("e-70 mM/s."), std::string::npos) << d->caption;
    EXPECT_TRUE(d->caption.ends_with(
        " A logarithmic axis has no 0: y is left out where it is 0 to the digits kept, for x from 18 to 20."))
        << d->caption;
    EXPECT_EQ(d->caption.find("close-up"), std::string::npos) << d->caption;
    EXPECT_EQ(d->caption.find("Cut at the frame"), std::string::npos) << d->caption;
    EXPECT_NE(d->body.find(R"(<circle class="qdp-m")"), std::string::npos);
    EXPECT_EQ(y_title_of(d->body), "Reaction rate (mM/s)");
  }
  {
    PlotRun run(Scenario{.v = 19, .given = given, .decay = 40});
    run.spec.shading.reset();
    const std::optional<FigureDraft> d = run.plot(20);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption.find("Marked:"), std::string::npos) << d->caption;
    EXPECT_NE(d->caption.find(" Your x = 19 gives y = 0 mM/s, 0 to the digits kept, which this logarithmic axis "
                              "cannot show."),
              std::string::npos)
        << d->caption;
    EXPECT_EQ(d->body.find(R"(<circle class="qdp-m")"), std::string::npos);
  }
  {
    // e^-720 to e^-744: 2e-313 to 8e-324, every one below the normal range.
    PlotRun run(Scenario{.v = 18.2, .given = {18, 18.3, 18.5, 18.6}, .decay = 40});
    run.spec.shading.reset();
    const std::optional<FigureDraft> d = run.plot();
    ASSERT_TRUE(d);
    EXPECT_NE(d->caption.find(" y is 0 over this range, to the digits kept (below the smallest normal double), and "
                              "is drawn flat at 0."),
              std::string::npos)
        << d->caption;
  }
}

TEST(FiguresSweepPlot, ShadingAlone) {
  PlotRun run(Scenario{.flat = 3});
  run.context.items[2].meaning = "Phase of the mix";
  std::optional<FigureDraft> d = run.plot();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Phase of the mix as substrate amount varies");
  EXPECT_EQ(d->caption,
            "Phase of the mix as x runs from 1 to 7, every other input as you entered it (5 solutions)."
            " Shaded by phase of the mix: low, high.");
  const std::vector<ShadeMark> shades{{1, "low"}, {2.5, "low"}, {4, "low"}, {5.5, "high"}, {7, "high"}};
  EXPECT_EQ(d->body, figures_line_plot({}, shades, 1, 7, "Substrate amount", "", PlotPoint{}, "",
                                       "y = 16 mM/s", false, false));
}

// A title names what it shows whole, however long: the desktop wraps it.
TEST(FiguresSweepPlot, LongNamesAreWholeInTheTitle) {
  PlotRun run(Scenario{.flat = 3});
  const std::string meaning =
      "Phase of the reaction mixture as judged by eye through the side window (state)";
  run.context.items[2].meaning = meaning;
  run.spec.label = "Substrate amount added to the reaction before the start (optional)";
  std::optional<FigureDraft> d = run.plot();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title,
            "Phase of the reaction mixture as judged by eye through the side window as substrate amount "
            "added to the reaction before the start varies");
  EXPECT_EQ(d->caption,
            "Phase of the reaction mixture as judged by eye through the side window as x runs from 1 "
            "to 7, every other input as you entered it (5 solutions). Shaded by phase of the reaction "
            "mixture as judged by eye through the side window: low, high.");
}

TEST(FiguresSweepPlot, RangeAndLeftOutSentences) {
  const struct {
    const char* name;
    Scenario scenario;
    std::string caption;
  } cases[] = {
      {"a hole inside the range",
       {.hole = 2.5},
       "Reaction rate as x runs from 1 to 7, every other input as you entered it (4 solutions)."
       " Values in this range where the inputs admit no answer (1 of 5) are left out."
       " Marked: your x = 4 gives y = 16 mM/s. Shaded by state: low, high."},
      {"no answer outside the useful span is dropped, not counted",
       {.given = {0.5, 1, 2.5, 5.5, 7, 9}, .lo = 1, .hi = 7},
       "Reaction rate as x runs from 1 to 7, every other input as you entered it (5 solutions)."
       " Marked: your x = 4 gives y = 16 mM/s. Shaded by state: low, high."},
      {"a hole inside, no answers outside",
       {.given = {0.5, 1, 2.5, 5.5, 7, 9}, .lo = 1, .hi = 7, .hole = 2.5},
       "Reaction rate as x runs from 1 to 7, every other input as you entered it (4 solutions)."
       " Values in this range where the inputs admit no answer (1 of 5) are left out."
       " Marked: your x = 4 gives y = 16 mM/s. Shaded by state: low, high."},
      {"one too long inside",
       {.given = {1, 2.5, 5.5, 7}, .slow_lo = 2.4, .slow_hi = 2.6},
       "Reaction rate as x runs from 1 to 7, every other input as you entered it (4 solutions)."
       " 1 value that would take too long to compute here is left out."
       " Marked: your x = 4 gives y = 16 mM/s. Shaded by state: low, high."},
      {"three too long inside",
       {.given = {1, 2, 2.5, 3, 5.5, 7}, .slow_lo = 1.9, .slow_hi = 3.1},
       "Reaction rate as x runs from 1 to 7, every other input as you entered it (4 solutions)."
       " 3 values that would take too long to compute here are left out."
       " Marked: your x = 4 gives y = 16 mM/s. Shaded by state: low, high."},
      {"too long outside the range",
       {.given = {1, 2.5, 5.5, 7, 7.5}, .slow_lo = 7.2, .slow_hi = 8},
       "Reaction rate as x runs from 1 to 7, every other input as you entered it (5 solutions)."
       " Marked: your x = 4 gives y = 16 mM/s. Shaded by state: low, high."},
  };
  for (const auto& c : cases) {
    PlotRun run(c.scenario);
    std::optional<FigureDraft> d = run.plot();
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(d->caption, c.caption) << c.name;
  }
}

TEST(FiguresSweepPlot, UserValueOutsideTheUsefulSpan) {
  // The user's own answer lacks the quantities: v = 10 still widens the
  // plotted range, while the caption reads the span that answered.
  PlotRun run(Scenario{.v = 10, .hi = 8});
  run.context.items.clear();
  std::optional<FigureDraft> d = run.plot();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->caption,
            "State as x runs from 1 to 7, every other input as you entered it (4 solutions)."
            " Values in this range where the inputs admit no answer (1 of 5) are left out."
            " Shaded by state: low, high.");
  const std::vector<SweepSeries> series{
      {"y", {{true, 1, 1}, {true, 2.5, 6.25}, {true, 5.5, 30.25}, {true, 7, 49}, {false, 10, 0}}}};
  const std::vector<ShadeMark> shades{{1, "low"}, {2.5, "low"}, {5.5, "high"}, {7, "high"}, {10, std::nullopt}};
  EXPECT_EQ(d->body, figures_line_plot(series, shades, 1, 10, "Substrate amount", "Y", PlotPoint{}, "",
                                       "y = 16 mM/s", false, false));
}

TEST(FiguresSweepPlot, NamesUnitsAndYTitles) {
  const std::string long_meaning = "Rate of the reaction at the given substrate";  // 44 characters
  const struct {
    const char* name;
    std::vector<ItemRef> plotted;
    std::string spec_unit;
    std::string meaning;
    std::string item_unit;
    std::string caption_tail;  // from " Marked:" on
    std::string y_title;
  } cases[] = {
      {"unit 1 adds nothing", {{"y", std::nullopt}}, "1", "Reaction rate", "1",
       " Marked: your x = 4 gives y = 16.", "Reaction rate"},
      {"entry 0 of a list", {{"ys", 0}}, "", "", "",
       " Marked: your x = 4 gives ys[1] = 4.", "Ys, entry 1"},
      // A long label is the title whole, on two lines: the name of the
      // quantity, never its identifier.
      {"long label, unit shown", {{"y", std::nullopt}}, "", long_meaning, "mM/s",
       " Marked: your x = 4 gives y = 16 mM/s.", long_meaning + " (mM/s)"},
      {"long label, unit 1", {{"y", std::nullopt}}, "", long_meaning, "1",
       " Marked: your x = 4 gives y = 16.", long_meaning},
      {"several series, whole first item with unit", {{"y", std::nullopt}, {"ys", 1}}, "", "", "mM/s",
       " Marked: your x = 4 gives y = 16 mM/s.", "Value (mM/s)"},
      {"several series, entry first", {{"ys", 1}, {"y", std::nullopt}}, "", "", "mM/s",
       " Marked: your x = 4 gives ys[2] = 8.", "Value"},
  };
  for (const auto& c : cases) {
    PlotRun run(Scenario{});
    run.spec.plotted = c.plotted;
    run.spec.shading.reset();
    run.spec.unit = c.spec_unit;
    run.context.items[0].meaning = c.meaning;
    run.context.items[0].unit = c.item_unit;
    std::optional<FigureDraft> d = run.plot();
    ASSERT_TRUE(d) << c.name;
    const size_t at = d->caption.find(" Marked:");
    ASSERT_NE(at, std::string::npos) << c.name;
    EXPECT_EQ(d->caption.substr(at), c.caption_tail) << c.name;
    EXPECT_NE(d->caption.find("from 1 to 7, every"), std::string::npos) << c.name;
    EXPECT_EQ(y_title_of(d->body), c.y_title) << c.name;
  }
}

}}  // namespace
}  // namespace qd
