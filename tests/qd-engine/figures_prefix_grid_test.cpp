// The grid over prefixes of two words on the synthetic alignment
// capability: the prefix pairs solved and in which order, the user's own
// answer in the bottom-right cell, the grid's size from the samples left,
// too few answered cells, and the planner drawing it with its clock frozen.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/figures.h"
#include "figures/figures_heat_map.h"
#include "figures/figures_kinds.h"
#include "figures/figures_prefix.h"
#include "solve/engine.h"
#include "../support/figure_items.h"
#include "../support/figures_synthetic_heat.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;
using Pair = std::pair<std::string, std::string>;

// The word pairs the capability was solved for on this thread, in order.
thread_local std::vector<Pair> t_solved;

RunResult recording_run(std::string_view key, const InputArgs& args) {
  if (key == "syn_heat_words") {
    const std::string* a = args.at("first").as_text();
    const std::string* b = args.at("second").as_text();
    t_solved.push_back({a ? *a : "", b ? *b : ""});
  }
  return synthetic_heat_run(key, args);
}

const Model& words_model() {
  static const Model model =
      synthetic_model(kSyntheticHeatKinds, kSyntheticHeatProcedures, recording_run);
  return model;
}

// The alignment score of two ASCII words, worked out here on its own.
double score_of(const std::string& a, const std::string& b) {
  double score = 0;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    score += (i < a.size() && i < b.size() && a[i] == b[i]) ? 2 : -1;
  return score;
}

FigureInputRecord declared(const char* name, const char* type) {
  FigureInputRecord r;
  r.name = name;
  r.type = type;
  return r;
}

constexpr const char* kNote = "score = 5";

// A figure run on two words whose user's answer is already adopted, with
// `points` samples left.
struct GridRun {
  SampleBudget budget;
  PlannerContext context;

  GridRun(const std::string& first, const std::string& second, uint64_t points,
          std::optional<int64_t> shortest = std::nullopt)
      : budget(figures_budget_new(words_model(), "syn_heat_words", std::nullopt, points,
                                  std::nullopt, [] { return std::chrono::nanoseconds(0); })) {
    EXPECT_TRUE(figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
    context.note = kNote;
    context.inputs = {declared("first", "text"), declared("second", "text"),
                      declared("shortest", "integer")};
    context.request = {{"first", InputValue::from_text(first)},
                       {"second", InputValue::from_text(second)}};
    if (shortest) context.request.push_back({"shortest", InputValue::from_int(*shortest)});
    context.items = {{"score", "", "Alignment score (points)", JsonValue(score_of(first, second))}};
    context.tracked = {{"score", std::nullopt}};
    t_solved.clear();
  }

  std::optional<FigureDraft> figure() { return figures_prefix_figure(context, budget); }
};

TEST(FiguresPrefixGrid, ThreeByThree) {
  const std::string a = "GATTACA", b = "GATCAT";
  GridRun run(a, b, 9);
  // The user's answer stands in the bottom-right cell, never re-solved.
  run.context.items[0].value = JsonValue(99.0);
  const std::optional<FigureDraft> d = run.figure();
  ASSERT_TRUE(d);

  // Rows 1, 4, 7 of the first word; columns 1, 3, 6 of the second; row by
  // row, the full pair left out.
  const std::vector<Pair> solved{{"G", "G"},    {"G", "GAT"},    {"G", "GATCAT"},
                                 {"GATT", "G"}, {"GATT", "GAT"}, {"GATT", "GATCAT"},
                                 {a, "G"},      {a, "GAT"}};
  EXPECT_EQ(t_solved, solved);
  EXPECT_EQ(run.budget.budgeted_solves, 8u);

  std::vector<std::vector<double>> table(3);
  for (size_t k = 0; k < solved.size(); ++k)
    table[k / 3].push_back(score_of(solved[k].first, solved[k].second));
  table[2].push_back(99.0);
  EXPECT_EQ(d->body, figures_heat_map(table, std::vector<std::string>{"G", "GATT", "..TACA"},
                                      std::vector<std::string>{"G", "GAT", "GATCAT"}, kNote));
  EXPECT_EQ(d->title, "Alignment score for the prefixes of first and second");
  EXPECT_EQ(d->caption,
            "Each cell: alignment score for the first letters of first (row, its last letters "
            "shown) and of second (column); the bottom-right cell is your full input.");
}

TEST(FiguresPrefixGrid, SizeFromTheSamplesLeft) {
  const struct {
    uint64_t points;
    size_t side;  // 0: no grid
  } cases[] = {
      {0, 0}, {8, 0}, {9, 3}, {15, 3}, {16, 4}, {99, 9}, {100, 10}, {400, 10},
  };
  for (const auto& c : cases) {
    GridRun run("ABCDEFGHIJKL", "ABCXEFGHIJ", c.points);
    const std::optional<FigureDraft> d = run.figure();
    const size_t solves = c.side == 0 ? 0 : c.side * c.side - 1;
    EXPECT_EQ(t_solved.size(), solves) << c.points;
    EXPECT_EQ(run.budget.budgeted_solves, solves) << c.points;
    ASSERT_EQ(d.has_value(), c.side > 0) << c.points;
    if (d) {
      EXPECT_EQ(count_of(d->body, "<rect "), c.side * c.side) << c.points;
    }
  }
}

TEST(FiguresPrefixGrid, TooFewAnsweredCells) {
  const struct {
    int64_t shortest;
    bool drawn;
    size_t empty;  // cells drawn without an answer
  } cases[] = {
      {1, true, 0},
      {4, true, 5},   // prefixes of 4 and 7 letters answer: four cells
      {5, false, 0},  // the full pair alone
      {8, false, 0},
  };
  for (const auto& c : cases) {
    GridRun run("GATTACA", "GATCATA", 9, c.shortest);
    const std::optional<FigureDraft> d = run.figure();
    // Every re-solve is spent, also when nothing is drawn.
    EXPECT_EQ(run.budget.budgeted_solves, 8u) << c.shortest;
    ASSERT_EQ(d.has_value(), c.drawn) << c.shortest;
    if (d) {
      EXPECT_EQ(count_of(d->body, "qdp-f"), c.empty) << c.shortest;
    }
  }
  {
    // The user's answer without a number: three answered cells are too few.
    GridRun run("GATTACA", "GATCATA", 9, 4);
    run.context.items[0].value = JsonValue("n/a");
    EXPECT_FALSE(run.figure());
  }
}

TEST(FiguresPrefixGrid, RowsFromTheFirstQualifyingText) {
  GridRun run("GATTACA", "GATCAT", 9);
  std::swap(run.context.request[0], run.context.request[1]);
  const std::optional<FigureDraft> d = run.figure();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Alignment score for the prefixes of second and first");
  EXPECT_EQ(t_solved.front(), (Pair{"G", "G"}));
  EXPECT_EQ(t_solved[1], (Pair{"GATT", "G"}));  // the second column, first row
}

TEST(FiguresPrefixGrid, PrefixesCutWholeCharacters) {
  GridRun run("\xc3\x84GC", "\xce\xb1\xce\xb2\xce\xb3", 9);
  ASSERT_TRUE(run.figure());
  const std::vector<Pair> want{
      {"\xc3\x84", "\xce\xb1"},   {"\xc3\x84", "\xce\xb1\xce\xb2"},   {"\xc3\x84", "\xce\xb1\xce\xb2\xce\xb3"},
      {"\xc3\x84G", "\xce\xb1"},  {"\xc3\x84G", "\xce\xb1\xce\xb2"},  {"\xc3\x84G", "\xce\xb1\xce\xb2\xce\xb3"},
      {"\xc3\x84GC", "\xce\xb1"}, {"\xc3\x84GC", "\xce\xb1\xce\xb2"}};
  EXPECT_EQ(t_solved, want);
}

std::vector<Figure> plan(const SyntheticRequest& request) {
  return figures_plan(words_model(), request.key, request.items, std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt,
                      [] { return std::chrono::nanoseconds(0); });
}

TEST(FiguresPrefixGrid, ThroughThePlanner) {
  for (const SyntheticRequest& request : synthetic_heat_requests()) {
    if (request.key != "syn_heat_words") continue;
    t_solved.clear();
    const std::vector<Figure> figs = plan(request);
    ASSERT_EQ(figs.size(), 1u) << request.name;
    EXPECT_EQ(figs[0].title, "Alignment score for the prefixes of first and second");
    const size_t cells = count_of(figs[0].svg, "<rect class=\"qdp-h");
    if (request.name == "at its limits") {
      EXPECT_EQ(cells, 100u);
      EXPECT_EQ(t_solved.size(), 100u);  // the user's solve and 99 re-solves
    } else {
      EXPECT_GE(cells, 9u) << request.name;
    }
    EXPECT_EQ(plan(request), figs) << request.name;
  }
}

}}  // namespace
}  // namespace qd
