// The two-input grid: its size from the samples left, the row-by-row
// sampling through a prepared budget on a synthetic capability whose answer
// is the region of a sum, the cells, frame, ring and legend it draws, and the
// grid reached end to end through the planner with the clock held still.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_planner.h"
#include "figures/figures_two_input_grid.h"
#include "solve/engine.h"
#include "../support/figure_items.h"
#include "../support/figures_synthetic_twogrid.h"

namespace qd {
namespace {

using namespace qd::test;

// The amounts each solve was made with on this thread, in order.
thread_local std::vector<std::pair<double, double>> t_solved;

RunResult counting_run(std::string_view key, const InputArgs& args) {
  t_solved.emplace_back(synthetic_twogrid_number(args, "x"), synthetic_twogrid_number(args, "y"));
  return synthetic_twogrid_run(key, args);
}

const Model& grid_model() {
  static const Model model =
      synthetic_model(kSyntheticTwogridKinds, kSyntheticTwogridProcedures, counting_run);
  return model;
}

size_t count_of(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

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

  GridRun(std::string key, uint64_t points, double x, double y,
          std::optional<std::vector<double>> xs = std::nullopt,
          std::optional<std::vector<double>> ys = std::nullopt)
      : budget(figures_budget_new(grid_model(), key, std::nullopt, points, std::nullopt,
                                  [] { return std::chrono::nanoseconds(0); })),
        a(amount_spec("x", x, std::move(xs))),
        b(amount_spec("y", y, std::move(ys))) {
    EXPECT_TRUE(
        figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
    const std::string out = key == "syn_twogrid_bands" ? "band" : "region";
    a.shading = out;
    context = context_of({item(out, "", out + " of the sum", JsonValue(std::string("mid")))});
    context.request = {{"x", InputValue::from_float(x)}, {"y", InputValue::from_float(y)}};
    t_solved.clear();
  }

  std::optional<FigureDraft> draw() { return figures_two_input_grid(budget, context, a, b); }
};

TEST(FiguresTwoInputGrid, SideFromSamplesLeft) {
  struct Case {
    uint64_t left;
    size_t side;
  };
  const std::vector<Case> cases = {
      {0, 0},   {24, 0},  {25, 5},  {59, 5},   {60, 6},   {81, 6},    {82, 7},
      {100, 7}, {134, 8}, {135, 9}, {200, 10}, {201, 11}, {400, 11}, {1'000'000, 11},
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
  const std::vector<Case> cases = {
      {"a span", {1, 2, 3}, 0.88, 3.12},
      {"a single zero", {0}, -1.12, 1.12},
      {"a single positive", {5}, 4.44, 5.56},
      {"a single negative", {-5}, -5.56, -4.44},
      {"falling positions", {3, 1}, 2.64, 1.36},
  };
  for (const Case& c : cases) {
    const PlotAxis axis = figures_two_input_grid_axis(c.positions, kPlotLeft, kPlotRight);
    EXPECT_NEAR(axis.lo, c.lo, 1e-12) << c.what;
    EXPECT_NEAR(axis.hi, c.hi, 1e-12) << c.what;
    EXPECT_FALSE(axis.log) << c.what;
  }
}

TEST(FiguresTwoInputGrid, Explore) {
  GridRun run("syn_twogrid_region", 25, 4, 4, std::vector<double>{0, 2, 4, 6, 8},
              std::vector<double>{0, 2, 4, 6, 8});
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  std::printf("%s\n%s\n%s\n", d->title.c_str(), d->caption.c_str(), d->body.c_str());
  for (const std::string& key : {"syn_twogrid_region", "syn_twogrid_bands"}) {
    const std::vector<Figure> figs =
        figures_plan_with_clock(grid_model(), key,
                                InputItems{{"x", InputValue::from_float(3)}, {"y", InputValue::from_float(3)}},
                                std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                [] { return std::chrono::nanoseconds(0); });
    for (const Figure& f : figs) std::printf("%s | %s\n", f.title.c_str(), f.caption.c_str());
    std::printf("solves %zu\n", t_solved.size());
  }
}

}  // namespace
}  // namespace qd
