// The planner's drawing order over a small pack, with the clock frozen so
// that what is drawn depends on steps alone.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "figures/figures_planner.h"
#include "solve/engine.h"
#include "../support/test_pack.h"

namespace qd {
namespace {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "figures_planner_test", "kinds": {}, "relations": [], "forms": [],
  "labels": {}, "terms": {}, "skipped": [],
  "procedures": [
    {"key": "t_line", "name": "Line", "native": true, "method": "y = 2 x", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "the input"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "twice the input"}]},
    {"key": "t_pair", "name": "Pair", "native": true, "method": "a = x, b = 2 x", "primary": "a",
     "inputs": [{"symbol": "word", "kind": "text", "type": "text", "meaning": "a word"}],
     "outputs": [{"symbol": "a", "kind": "number", "meaning": "first"},
                 {"symbol": "b", "kind": "number", "meaning": "second"}]}
  ]
})json";

RunResult test_run(std::string_view key, const InputArgs& args) {
  if (key == "t_line") {
    const double x = *args.at("x").as_float();
    if (x < 0) return RunInvalid{"x must not be negative"};
    return RunDone{{{"y", JsonValue(2 * x)}}, 0.0};
  }
  if (key == "t_pair") return RunDone{{{"a", JsonValue(1.5)}, {"b", JsonValue(3.0)}}, 0.0};
  return RunNothing{};
}

const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

FiguresClock frozen() {
  return [] { return std::chrono::nanoseconds(1'000'000); };
}

std::vector<Figure> plan(std::string_view key, const std::vector<InputItem>& inputs) {
  return figures_plan_with_clock(test_model(), key, inputs, std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, frozen());
}

TEST(FiguresPlanner, ANumberInputIsSwept) {
  const std::vector<Figure> figs = plan("t_line", {{"x", InputValue::from_float(3.0)}});
  ASSERT_EQ(figs.size(), 1u);
  EXPECT_EQ(figs[0].slug, "t-line-live-1");
  EXPECT_TRUE(figs[0].caption.ends_with(" Your inputs: x = 3.0.")) << figs[0].caption;
  EXPECT_TRUE(figs[0].svg.starts_with("<svg class=\"qdp\"")) << figs[0].svg.substr(0, 40);
  // The same request draws the same bytes.
  EXPECT_EQ(plan("t_line", {{"x", InputValue::from_float(3.0)}}), figs);
}

TEST(FiguresPlanner, NothingWithoutASolvedAnswer) {
  EXPECT_TRUE(plan("t_line", {{"x", InputValue::from_float(-1.0)}}).empty());
  EXPECT_TRUE(plan("t_nothing", {}).empty());
  // A handed-in answer that is not SOLVED is not adopted: the request is
  // solved again, and here it does not solve either.
  Answer refused;
  refused.outcome = std::string(kOutcomeInvalidInput);
  const std::vector<InputItem> inputs = {{"x", InputValue::from_float(-1.0)}};
  EXPECT_TRUE(figures_plan_with_clock(test_model(), "t_line", inputs, std::nullopt, std::nullopt,
                                      std::nullopt, FiguresSolved{refused, 10}, frozen())
                  .empty());
}

TEST(FiguresPlanner, NothingToSweepFallsBackToSideBySide) {
  const std::vector<Figure> figs = plan("t_pair", {{"word", InputValue::from_text("xy")}});
  ASSERT_EQ(figs.size(), 1u);
  EXPECT_EQ(figs[0].title, "The computed values side by side");
}

}  // namespace
}  // namespace qd
