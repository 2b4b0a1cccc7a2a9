// The roots in the complex plane: the golden picture of a conjugate pair,
// which answer items count and read, the unit circle, and the traces along a
// sweep re-solved on the synthetic root capabilities through a prepared
// budget (and once through the whole planner with the clock held still).

#include "figures/figures_complex_roots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "figures/figures_budget.h"
#include "figures/figures_format.h"
#include "figures/figures_layout.h"
#include "figures/figures_range.h"
#include "text/num_text.h"
#include "solve/engine.h"
#include "../support/figure_items.h"
#include "../support/figures_synthetic_roots.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

JsonValue cplx(double re, double im) { return synthetic_roots_complex(re, im); }

// The classes of the traces, in drawing order.
std::vector<std::string> trace_classes(const std::string& body) {
  std::vector<std::string> out;
  const std::string head = "<path class=\"";
  for (size_t at = body.find(head); at != std::string::npos; at = body.find(head, at + 1)) {
    const size_t from = at + head.size();
    out.push_back(body.substr(from, body.find('"', from) - from));
  }
  return out;
}

// The path data of the trace drawn with this class.
std::string trace_of(const std::string& body, const std::string& cls) {
  const std::string head = "<path class=\"" + cls + "\" d=\"";
  const size_t at = body.find(head);
  if (at == std::string::npos) return "";
  const size_t from = at + head.size();
  return body.substr(from, body.find('"', from) - from);
}

// The x pixels of path data "M1.0,2.0 L3.0,4.0".
std::vector<double> path_xs(const std::string& d) {
  std::vector<double> xs;
  for (size_t at = 0; at < d.size();) {
    const size_t comma = d.find(',', at);
    if (comma == std::string::npos) break;
    xs.push_back(std::stod(d.substr(at + 1, comma - at - 1)));
    const size_t blank = d.find(' ', comma);
    at = blank == std::string::npos ? d.size() : blank + 1;
  }
  return xs;
}

// --- the answer alone --------------------------------------------------------

std::optional<FigureDraft> draw_alone(std::vector<NamedValue> items) {
  SampleBudget unused;
  return figures_complex_roots(unused, context_of(std::move(items)), nullptr);
}

TEST(FiguresComplexRoots, ConjugatePairGolden) {
  const std::optional<FigureDraft> d = draw_alone(
      {item("x1", "", "a root", cplx(1, 2)), item("x2", "", "a root", cplx(1, -2))});
  ASSERT_TRUE(d);
  // Real parts 1, 1, 0 and imaginary parts 2, -2, 0: span 4, half height
  // 2.32, centre (0.5, 0).
  const double hw = 408 * 2.32 / 234;
  std::string want;
  figures_draw_axes(want, PlotAxis{0.5 - hw, 0.5 + hw, 96, 504, false},
                    PlotAxis{-2.32, 2.32, 278, 44, false}, "Real part", "Imaginary part", "note");
  want +=
      R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
      R"~(<g clip-path="url(#CLIPID)"></g>)~"
      // The roots, then each label beside its own root inside the plot: the
      // top one below right of its root, the bottom one above right.
      R"(<circle class="qdp-m" cx="325.2" cy="60.1" r="6"/>)"
      R"(<circle class="qdp-m" cx="325.2" cy="261.9" r="6"/>)"
      R"(<text class="qdp-mt" x="335.2" y="81.5" text-anchor="start">x1 = 1 + 2i</text>)"
      R"(<text class="qdp-mt" x="335.2" y="248.3" text-anchor="start">x2 = 1 - 2i</text>)";
  EXPECT_EQ(d->body, want);
  EXPECT_EQ(d->title, "The roots in the complex plane");
  EXPECT_EQ(d->caption, "Your inputs give x1 = 1 + 2i, x2 = 1 - 2i.");
}

TEST(FiguresComplexRoots, UnitCircleBesideARadius) {
  struct Case {
    const char* name;
    const char* meaning;
    bool circle;
  };
  const std::vector<Case> cases = {
      {"rho", "spectral radius", true},
      {"radius", "", true},
      {"r", "the radius of convergence", true},
      {"Radius", "", false},
      {"rho", "Spectral Radius", false},
      {"radii", "the radii", false},
  };
  // -1 and 1 join the extent: the real parts now run from -1 to 1, so the
  // centre moves to the origin and the roots to the right.
  const std::string circle =
      R"~(<g clip-path="url(#CLIPID)"><circle class="qdp-c4" stroke-dasharray="5 4" )~"
      R"(cx="300.0" cy="161.0" r="50.4"/></g>)";
  for (const Case& c : cases) {
    const std::optional<FigureDraft> d =
        draw_alone({item("x1", "", "", cplx(1, 2)), item("x2", "", "", cplx(1, -2)),
                    item(c.name, "", c.meaning, JsonValue(2.236))});
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(d->body.find(circle) != std::string::npos, c.circle) << c.name << "\n" << d->body;
    EXPECT_EQ(d->caption.ends_with("1 - 2i. Dashed: the unit circle."), c.circle) << d->caption;
    EXPECT_NE(d->body.find(c.circle ? R"(cx="350.4" cy="60.1")" : R"(cx="325.2" cy="60.1")"),
              std::string::npos)
        << c.name;
  }
  // A lone root near the origin: ±1 widen the view to span 2.
  const std::optional<FigureDraft> d =
      draw_alone({item("z", "", "", cplx(0.1, 0.1)), item("radius", "", "", JsonValue(0.1))});
  ASSERT_TRUE(d);
  EXPECT_NE(d->body.find(R"(cx="300.0" cy="161.0" r="100.9")"), std::string::npos) << d->body;
}

TEST(FiguresComplexRoots, WhatCountsAndWhatReads) {
  struct Case {
    const char* what;
    std::vector<NamedValue> items;
    std::optional<std::string> caption;  // none: no figure
  };
  JsonObject only_re;
  only_re.members.push_back({"re", JsonValue(1.0)});
  JsonObject text_re;
  text_re.members.push_back({"re", JsonValue("1")});
  text_re.members.push_back({"im", JsonValue(2.0)});
  const std::vector<Case> cases = {
      {"a real root", {item("x", "", "", cplx(3, 0))}, "Your inputs give x = 3."},
      {"an imaginary root", {item("x", "", "", cplx(0, -0.5))}, "Your inputs give x = 0 - 0.5i."},
      {"a plain number is not complex-valued", {item("x", "", "", JsonValue(2.0))}, std::nullopt},
      {"an object without im", {item("x", "", "", JsonValue(only_re))}, std::nullopt},
      {"a text part alone reads nothing", {item("x", "", "", JsonValue(text_re))}, std::nullopt},
      {"a text part beside a root",
       {item("x", "", "", JsonValue(text_re)), item("y", "", "", cplx(1, 1))},
       "Your inputs give y = 1 + 1i."},
      {"NaN parts read nothing", {item("x", "", "", cplx(kNaN, kNaN))}, std::nullopt},
      {"one NaN part beside a root",
       {item("x", "", "", cplx(1, kNaN)), item("y", "", "", cplx(-2, 0.25))},
       "Your inputs give y = -2 + 0.25i."},
      // A name held twice reads its first item twice.
      {"a repeated name",
       {item("x", "", "", cplx(1, 2)), item("x", "", "", cplx(5, 5))},
       "Your inputs give x = 1 + 2i, x = 1 + 2i."},
      {"labels are escaped", {item("a<b", "", "", cplx(1, 0))}, "Your inputs give a<b = 1."},
      {"a 401-byte name", {item(std::string(401, 'n'), "", "", cplx(1, 0))},
       "Your inputs give " + std::string(401, 'n') + " = 1."},
      // Parts so far apart that no one scale holds them.
      {"an overflowing span",
       {item("x", "", "", cplx(1e308, 0)), item("y", "", "", cplx(-1e308, 0))},
       std::nullopt},
      {"no items", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<FigureDraft> d = draw_alone(c.items);
    ASSERT_EQ(d.has_value(), c.caption.has_value()) << c.what;
    if (!d) continue;
    EXPECT_EQ(d->caption, *c.caption) << c.what;
    EXPECT_EQ(d->body.find("NaN"), std::string::npos) << c.what;
    EXPECT_EQ(d->body.find("inf"), std::string::npos) << c.what;
  }
  const std::optional<FigureDraft> d = draw_alone({item("a<b", "", "", cplx(1, 0))});
  ASSERT_TRUE(d);
  EXPECT_NE(d->body.find(">a&lt;b = 1</text>"), std::string::npos);
}

TEST(FiguresComplexRoots, LabelsOfCloseRootsStayApartAndInsideThePlot) {
  // All at the origin, the centre of the view, and five on a small circle:
  // every label beside the roots, none on another or on another root.
  std::vector<NamedValue> five;
  for (int k = 0; k < 5; ++k) {
    const double a = 2 * 3.141592653589793 * k / 5;
    five.push_back(item("z" + std::to_string(k + 1), "", "", cplx(std::cos(a), std::sin(a))));
  }
  const std::vector<std::vector<NamedValue>> cases = {
      {item("a", "", "", cplx(0, 0)), item("b", "", "", cplx(0, 0)), item("c", "", "", cplx(0, 0))},
      five};
  for (const std::vector<NamedValue>& items : cases) {
    const std::optional<FigureDraft> d = draw_alone(items);
    ASSERT_TRUE(d);
    const std::regex label(
        R"re(<text class="qdp-mt" x="([-0-9.]+)" y="([-0-9.]+)" text-anchor="start">([^<]*)<)re");
    const std::regex root(R"re(<circle class="qdp-m" cx="([-0-9.]+)" cy="([-0-9.]+)")re");
    std::vector<FigureBox> boxes;
    for (auto it = std::sregex_iterator(d->body.begin(), d->body.end(), label);
         it != std::sregex_iterator(); ++it) {
      boxes.push_back(figures_text_box(FigureFont::note, (*it)[3].str(), std::stod((*it)[1]),
                                       std::stod((*it)[2]), "start"));
    }
    ASSERT_EQ(boxes.size(), items.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_GE(boxes[i].x0, kPlotLeft);
      EXPECT_LE(boxes[i].x1, kPlotRight);
      EXPECT_GE(boxes[i].y0, kPlotTop);
      EXPECT_LE(boxes[i].y1, kPlotBottom);
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        EXPECT_FALSE(figures_boxes_overlap(boxes[i], boxes[j])) << i << " " << j;
      }
      for (auto it = std::sregex_iterator(d->body.begin(), d->body.end(), root);
           it != std::sregex_iterator(); ++it) {
        const FigureBox& b = boxes[i];
        const double cx = std::stod((*it)[1]), cy = std::stod((*it)[2]);
        const double nx = std::clamp(cx, b.x0, b.x1), ny = std::clamp(cy, b.y0, b.y1);
        EXPECT_GT(std::hypot(nx - cx, ny - cy), 6.0) << "label " << i << " on a root";
      }
    }
  }
}

TEST(FiguresComplexRoots, SweepPositionCount) {
  const struct {
    uint64_t left;
    size_t count;
  } cases[] = {{400, 31}, {104, 31}, {103, 30}, {34, 10}, {33, 9}, {20, 9}, {10, 9},
               {9, 9},    {5, 5},    {2, 2},    {1, 2},   {0, 2},  {UINT64_MAX, 31}};
  for (const auto& c : cases) EXPECT_EQ(figures_root_sweep_count(c.left), c.count) << c.left;
}

// --- along a sweep -------------------------------------------------------------

// How the wrapped capability misbehaves, by the swept b.
enum class Twist { none, fail_above_1_5, drop_x2_below_1, x2_plain_number, x2_text };

thread_local Twist t_twist = Twist::none;
thread_local std::vector<double> t_solved_b;

RunResult test_run(std::string_view key, const InputArgs& args) {
  const double b = synthetic_roots_number(args, "b");
  if (key == "syn_roots_quadratic") t_solved_b.push_back(b);
  RunResult r = synthetic_roots_run(key, args);
  RunDone* done = std::get_if<RunDone>(&r);
  if (done == nullptr || key != "syn_roots_quadratic") return r;
  switch (t_twist) {
    case Twist::none: break;
    case Twist::fail_above_1_5:
      if (b > 1.5) return RunInvalid{"no roots here"};
      break;
    case Twist::drop_x2_below_1:
      if (b < 1) done->items.erase(done->items.begin() + 1);
      break;
    case Twist::x2_plain_number: done->items[1].value = JsonValue(b); break;
    case Twist::x2_text: done->items[1].value = JsonValue("2"); break;
  }
  return r;
}

const Model& roots_model() {
  static const Model model =
      synthetic_model(kSyntheticRootsKinds, kSyntheticRootsProcedures, test_run);
  return model;
}

SweepSpec spec_of(const char* input, double value) {
  SweepSpec spec;
  spec.input = input;
  spec.label = input;
  spec.value = value;
  return spec;
}

// A prepared figure run on the quadratic at b = 1, c = 5 (roots 1 ± 2i):
// the user's solve adopted, `points` setting how many samples are left.
struct SweepRun {
  SampleBudget budget;
  PlannerContext context;
  SweepSpec spec = spec_of("b", 1.0);

  explicit SweepRun(uint64_t points, const char* key = "syn_roots_quadratic")
      : budget(figures_budget_new(roots_model(), key, std::nullopt, points, std::nullopt,
                                  [] { return std::chrono::nanoseconds(0); })) {
    EXPECT_TRUE(
        figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
    context = context_of({item("x1", "", "the first root", cplx(1, 2)),
                          item("x2", "", "the second root", cplx(1, -2)),
                          item("radius", "", "the largest modulus of a root", JsonValue(2.236))});
    context.request = {{"b", InputValue::from_float(1.0)}, {"c", InputValue::from_float(5.0)}};
    t_twist = Twist::none;
    t_solved_b.clear();
  }

  std::optional<FigureDraft> draw() { return figures_complex_roots(budget, context, &spec); }
};

TEST(FiguresComplexRootsSweep, PositionsFollowTheSamplesLeft) {
  struct Case {
    uint64_t points;
    uint64_t taken;
    size_t asked;  // positions asked of the sweep
  };
  const std::vector<Case> cases = {
      {400, 0, 31},
      {20, 0, 9},
      {34, 0, 10},
      {5, 0, 5},
      // One sample left: two positions asked, the first (the low end) solved,
      // then the budget refuses and the sweep ends.
      {10, 9, 2},
      {10, 10, 2},
  };
  for (const Case& c : cases) {
    SweepRun run(c.points);
    run.budget.samples_taken = c.taken;
    const std::vector<double> positions = figures_sweep_samples(run.spec, c.asked);
    const std::optional<FigureDraft> d = run.draw();
    ASSERT_TRUE(d) << c.points;
    EXPECT_EQ(t_solved_b.size(), std::min<size_t>(positions.size(), c.points - c.taken))
        << c.points;
    if (!t_solved_b.empty()) {
      EXPECT_EQ(t_solved_b[0], positions.front()) << c.points;
    }
    EXPECT_EQ(run.budget.samples_taken, c.taken + t_solved_b.size()) << c.points;
    // The sweep sentence is there whether or not anything was solved.
    const SweepRange range = figures_sweep_range(run.spec);
    EXPECT_NE(d->caption.find(" The lines trace each root as b runs from " +
                              num_format_sig_digits(range.lo, 4) + " to " +
                              num_format_sig_digits(range.hi, 4) +
                              " (the other inputs as entered). Dashed: the unit circle."),
              std::string::npos)
        << d->caption;
    EXPECT_EQ(d->title, "The roots in the complex plane as b varies");
  }
}

TEST(FiguresComplexRootsSweep, TracesRunFromLowToHighSweptValue) {
  SweepRun run(20);
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  // Solved coarse to fine, so not in order of b...
  ASSERT_GE(t_solved_b.size(), 3u);
  EXPECT_GT(t_solved_b[1], t_solved_b[2]);
  // ...but each root's real part is b, so its trace must run left to right.
  EXPECT_EQ(trace_classes(d->body), (std::vector<std::string>{"qdp-c", "qdp-c2"}));
  for (const char* cls : {"qdp-c", "qdp-c2"}) {
    const std::vector<double> xs = path_xs(trace_of(d->body, cls));
    EXPECT_EQ(xs.size(), t_solved_b.size()) << cls;
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << trace_of(d->body, cls);
  }
}

TEST(FiguresComplexRootsSweep, SamplesThatGiveNothingLeaveGaps) {
  struct Case {
    const char* what;
    Twist twist;
    bool x2_trace;
    bool x1_shorter;
  };
  const std::vector<Case> cases = {
      {"failed solves are skipped", Twist::fail_above_1_5, true, true},
      {"a missing item leaves its trace shorter", Twist::drop_x2_below_1, true, false},
      {"a plain number is a point on the real axis", Twist::x2_plain_number, true, false},
      {"a text reads nothing", Twist::x2_text, false, false},
  };
  for (const Case& c : cases) {
    SweepRun run(20);
    t_twist = c.twist;
    const std::optional<FigureDraft> d = run.draw();
    ASSERT_TRUE(d) << c.what;
    const size_t solved = t_solved_b.size();
    const size_t x1_points = path_xs(trace_of(d->body, "qdp-c")).size();
    EXPECT_EQ(x1_points < solved, c.x1_shorter) << c.what;
    const std::string x2 = trace_of(d->body, "qdp-c2");
    EXPECT_EQ(!x2.empty(), c.x2_trace) << c.what;
    if (c.twist == Twist::drop_x2_below_1) {
      EXPECT_LT(path_xs(x2).size(), x1_points) << c.what;
      EXPECT_GT(path_xs(x2).size(), 0u) << c.what;
    }
  }
}

TEST(FiguresComplexRootsSweep, OneTracePerComplexItemAlsoUnreadableOnes) {
  // The user's x1 does not read: no marker, but its trace still has the
  // first colour and x2 the second.
  SweepRun run(20);
  run.context.items[0].value = cplx(kNaN, 1);
  std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(trace_classes(d->body), (std::vector<std::string>{"qdp-c", "qdp-c2"}));
  // Among two traces a root and its label wear their own trace's colour:
  // x2's, the second.
  EXPECT_EQ(count_of(d->body, "<circle class=\"qdp-m"), 1u);
  EXPECT_EQ(count_of(d->body, "<circle class=\"qdp-m qdp-d2\""), 1u);
  EXPECT_EQ(count_of(d->body, "<text class=\"qdp-mt qdp-d\""), 0u);
  EXPECT_EQ(count_of(d->body, "<text class=\"qdp-mt qdp-d2\""), 1u);
  EXPECT_TRUE(d->caption.starts_with("Your inputs give x2 = 1 - 2i. The lines")) << d->caption;

  // Neither reads, but the sweep placed points: the traces alone.
  SweepRun both(20);
  both.context.items[0].value = cplx(kNaN, 1);
  both.context.items[1].value = cplx(1, kNaN);
  d = both.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(trace_classes(d->body).size(), 2u);
  EXPECT_EQ(count_of(d->body, "<circle class=\"qdp-m"), 0u);
  EXPECT_TRUE(d->caption.starts_with("Your inputs give no value that reads as a complex number. "))
      << d->caption;

  // Neither reads and no sample is left: nothing to place, no figure.
  SweepRun spent(10);
  spent.budget.samples_taken = 10;
  spent.context.items = both.context.items;
  EXPECT_FALSE(spent.draw());
  EXPECT_TRUE(t_solved_b.empty());
}

TEST(FiguresComplexRootsSweep, FiveTracesWrapTheirColours) {
  SweepRun run(400, "syn_roots_fifth");
  run.spec = spec_of("a", 2.0);
  run.context = context_of({});
  for (int k = 1; k <= 5; ++k) {
    const double angle = 2 * std::numbers::pi * (k - 1) / 5;
    run.context.items.push_back(item("w" + std::to_string(k), "", "a fifth root",
                                     cplx(std::cos(angle), std::sin(angle))));
  }
  run.context.request = {{"a", InputValue::from_float(2.0)}};
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(trace_classes(d->body),
            (std::vector<std::string>{"qdp-c", "qdp-c2", "qdp-c3", "qdp-c4", "qdp-c"}));
  // Each root in its trace's colour, wrapping as the traces do.
  EXPECT_EQ(count_of(d->body, "<circle class=\"qdp-m"), 5u);
  for (const char* cls : {"qdp-d\"", "qdp-d2\"", "qdp-d3\"", "qdp-d4\""}) {
    EXPECT_EQ(count_of(d->body, std::string("<circle class=\"qdp-m ") + cls), cls[5] == '"' ? 2u : 1u)
        << cls;
  }
  EXPECT_EQ(run.budget.samples_taken, figures_sweep_samples(run.spec, 31).size());
}

TEST(FiguresComplexRootsSweep, OddSweepsDoNotCrash) {
  for (double v : {kNaN, std::numeric_limits<double>::infinity(), 1e308, -1e308, 0.0}) {
    SweepRun run(20);
    run.spec.value = v;
    run.context.request[0].value = InputValue::from_float(v);
    const std::optional<FigureDraft> d = run.draw();
    ASSERT_TRUE(d) << v;  // the user's roots are still there
    EXPECT_EQ(d->body.find("NaN"), std::string::npos) << v;
  }
}

// --- through the planner --------------------------------------------------------

std::vector<Figure> plan(const SyntheticRequest& r) {
  return figures_plan(roots_model(), r.key, r.items, std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt,
                      [] { return std::chrono::nanoseconds(0); });
}

const Figure* roots_figure(const std::vector<Figure>& figs) {
  for (const Figure& f : figs) {
    if (f.title.starts_with("The roots in the complex plane")) return &f;
  }
  return nullptr;
}

TEST(FiguresComplexRootsPlanned, EveryRequestDrawsItsRoots) {
  struct Case {
    const char* name;
    size_t traces;
    std::string caption_start;
  };
  const std::vector<Case> cases = {
      {"a complex pair", 2, "Your inputs give x1 = 1 + 2i, x2 = 1 - 2i."},
      {"two real roots", 2, "Your inputs give x1 = 5, x2 = 1."},
      {"at its limits", 5, "Your inputs give w1 = 1.149, w2 = 0.355 + 1.092i, "},
  };
  t_twist = Twist::none;
  for (const SyntheticRequest& r : synthetic_roots_requests()) {
    const auto c = std::find_if(cases.begin(), cases.end(),
                                [&](const Case& c) { return r.name == c.name; });
    ASSERT_NE(c, cases.end()) << r.name;
    const std::vector<Figure> figs = plan(r);
    const Figure* f = roots_figure(figs);
    ASSERT_NE(f, nullptr) << r.name;
    EXPECT_TRUE(f->caption.starts_with(c->caption_start)) << f->caption;
    EXPECT_NE(f->caption.find(" (the other inputs as entered). Dashed: the unit circle."),
              std::string::npos)
        << f->caption;
    EXPECT_EQ(count_of(f->svg, "<path class=\"qdp-c"), c->traces) << r.name;
    EXPECT_EQ(count_of(f->svg, "CLIPID"), 0u) << r.name;
    // The same request draws the same bytes.
    EXPECT_EQ(plan(r), figs) << r.name;
  }
}

}}  // namespace
}  // namespace qd
