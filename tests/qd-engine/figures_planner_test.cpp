// The planner's drawing order over a small pack, with the clock frozen so
// that what is drawn depends on steps alone.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "solve/engine.h"
#include "runtime/py.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "figures_planner_test", "relations": [], "forms": [],
  "kinds": {"amount": {"dim": ["0", "0", "0", "0", "0", "1", "0", "0"], "unit": "mol"}},
  "labels": {}, "terms": {}, "skipped": [],
  "procedures": [
    {"key": "t_line", "name": "Line", "native": true, "method": "y = 2 x", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "the input"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "twice the input"}]},
    {"key": "t_pair", "name": "Pair", "native": true, "method": "a = x, b = 2 x", "primary": "a",
     "inputs": [{"symbol": "word", "kind": "text", "type": "text", "meaning": "a word"}],
     "outputs": [{"symbol": "a", "kind": "amount", "meaning": "first"},
                 {"symbol": "b", "kind": "amount", "meaning": "second"}]},
    {"key": "t_mixed", "name": "Mixed", "native": true, "method": "y = x z f", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "the amount"},
                {"symbol": "z", "kind": "number", "meaning": "the rate"},
                {"symbol": "mode", "kind": "number", "type": "choice", "meaning": "the mode",
                 "choices": ["one", "two"]}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "the yield"},
                 {"symbol": "halves", "kind": "number", "type": "vector", "meaning": "halved yields"}]},
    {"key": "t_seven", "name": "Seven", "native": true, "method": "lists of a word", "primary": "v",
     "inputs": [{"symbol": "word", "kind": "text", "type": "text", "meaning": "a word"}],
     "outputs": [{"symbol": "v", "kind": "number", "type": "vector", "meaning": "alphabet places"},
                 {"symbol": "parts", "kind": "number", "meaning": "named numbers"},
                 {"symbol": "echo", "kind": "text", "meaning": "the word shifted"}]},
    {"key": "t_odd", "name": "Odd", "native": true, "method": "odd answers", "primary": "y",
     "inputs": [{"symbol": "what", "kind": "number", "type": "integer", "meaning": "which answer"},
                {"symbol": "x", "kind": "number", "meaning": "the amount"},
                {"symbol": "seq", "kind": "text", "type": "text", "meaning": "letters", "required": false}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "the answer"}]}
  ]
})json";

// Solves of each key on this thread.
thread_local std::map<std::string, int, std::less<>> t_solves;

double number_arg(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end()) return 0.0;
  if (const double* f = it->second.as_float()) return *f;
  if (const int64_t* i = it->second.as_int()) return static_cast<double>(*i);
  return 0.0;
}

// Odd answers for the planner to survive, by `what`.
RunResult odd_answer(const InputArgs& args) {
  const double x = number_arg(args, "x");
  const int64_t what = static_cast<int64_t>(number_arg(args, "what"));
  const double nan = std::nan("");
  switch (what) {
    case 0: return RunDone{{{"y", JsonValue(nan)}}, 0.0};  // never a number
    case 1: return RunDone{{{"y", JsonValue(x > 3 ? nan : x)}}, 0.0};  // lost beyond 3
    case 2:
    case 3: {  // an empty list, then one of 400 entries
      JsonArray list;
      if (what == 3) {
        for (int i = 0; i < 400; ++i) list.push_back(JsonValue(x * i));
      }
      return RunDone{{{"y", JsonValue(std::move(list))}}, 0.0};
    }
    case 4: {  // the length of a long sequence
      auto it = args.find("seq");
      const std::string* seq = it == args.end() ? nullptr : it->second.as_text();
      return RunDone{{{"y", JsonValue(static_cast<double>(seq ? seq->size() : 0) * x)}}, 0.0};
    }
    case 5:  // integers near 1e15
      return RunDone{{{"y", JsonValue(static_cast<int64_t>(999'999'999'999'990 + x))}}, 0.0};
    default: return RunInvalid{"no such answer"};
  }
}

RunResult test_run(std::string_view key, const InputArgs& args) {
  ++t_solves[std::string(key)];
  // Every solve counts some work, as a procedure does.
  for (int i = 0; i < 50; ++i) {
    if (!py_count_step().ok()) return RunNothing{};
  }
  if (key == "t_odd") return odd_answer(args);
  if (key == "t_mixed") {
    const double y = number_arg(args, "x") * number_arg(args, "z") *
                     (args.at("mode").as_text() && *args.at("mode").as_text() == "two" ? 2 : 1);
    return RunDone{{{"y", JsonValue(y)},
                    {"halves", JsonValue(JsonArray{JsonValue(y), JsonValue(y / 2), JsonValue(y / 4)})}},
                   0.0};
  }
  if (key == "t_seven") {
    const std::string word = *args.at("word").as_text();
    JsonArray places;
    std::string echo;
    for (char c : word) {
      places.push_back(JsonValue(static_cast<double>(c - 'a' + 1)));
      echo += static_cast<char>('a' + (c - 'a' + 1) % 26);
    }
    JsonObject parts;
    parts.members.push_back({"p", JsonValue(1.0)});
    parts.members.push_back({"q", JsonValue(2.0)});
    return RunDone{{{"v", JsonValue(std::move(places))},
                    {"parts", JsonValue(std::move(parts))},
                    {"echo", JsonValue(echo)}},
                   0.0};
  }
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

std::vector<Figure> plan(std::string_view key, const std::vector<InputItem>& inputs,
                         FiguresClock clock = frozen()) {
  return figures_plan(test_model(), key, inputs, std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt, std::move(clock));
}

std::vector<std::string> titles(const std::vector<Figure>& figs) {
  std::vector<std::string> out;
  for (const Figure& f : figs) out.push_back(f.title);
  return out;
}

TEST(FiguresPlanner, ANumberInputIsSwept) {
  const std::vector<Figure> figs = plan("t_line", {{"x", InputValue::from_float(3.0)}});
  ASSERT_EQ(figs.size(), 1u);
  EXPECT_EQ(figs[0].slug, "t-line-live-1");
  // The input as a line writes a number: 3, not the float's 3.0.
  EXPECT_TRUE(figs[0].caption.ends_with(" Your inputs: x = 3.")) << figs[0].caption;
  EXPECT_TRUE(figs[0].svg.starts_with("<svg class=\"qdp\"")) << figs[0].svg.substr(0, 40);
  // The same request draws the same bytes.
  EXPECT_EQ(plan("t_line", {{"x", InputValue::from_float(3.0)}}), figs);
}

TEST(FiguresPlanner, NothingWithoutASolvedAnswer) {
  t_solves.clear();
  EXPECT_TRUE(plan("t_line", {{"x", InputValue::from_float(-1.0)}}).empty());
  EXPECT_EQ(t_solves["t_line"], 1);  // the first solve, and no other
  EXPECT_TRUE(plan("t_nothing", {}).empty());
  // A handed-in answer that is not SOLVED is not adopted: the request is
  // solved again, and here it does not solve either.
  Answer refused;
  refused.outcome = std::string(kOutcomeInvalidInput);
  const std::vector<InputItem> inputs = {{"x", InputValue::from_float(-1.0)}};
  EXPECT_TRUE(figures_plan(test_model(), "t_line", inputs, std::nullopt, std::nullopt,
                           std::nullopt, FiguresSolved{refused, 10}, frozen())
                  .empty());
  EXPECT_EQ(t_solves["t_line"], 2);
}

TEST(FiguresPlanner, ThreeFiguresAfterTheFirstGroupEndThePlan) {
  // The leading sweep, the choice bars and the list's entries: z would give
  // a further sweep, but three figures are enough.
  const std::vector<Figure> figs =
      plan("t_mixed", {{"x", InputValue::from_float(2.0)},
                       {"z", InputValue::from_float(3.0)},
                       {"mode", InputValue::from_text("one")}});
  const std::vector<std::string> got = titles(figs);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(got[0].ends_with(" varies")) << got[0];
  EXPECT_EQ(got[1], "The yield for each choice of the mode");
  EXPECT_EQ(got[2], "The computed halved yields");
}

TEST(FiguresPlanner, TheGroupOfSevenWritesItsFirstTwoDrafts) {
  // The list's entries, the named numbers and the letter shift all have
  // drafts; the letter shift, third, is dropped. With two figures nothing
  // else is drawn.
  const std::vector<std::string> got = titles(plan("t_seven", {{"word", InputValue::from_text("abcd")}}));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "The computed alphabet places");
  EXPECT_EQ(got[1], "The computed named numbers");
}

TEST(FiguresPlanner, OddAnswersDrawWithoutFault) {
  const std::string long_seq(400, 'A');
  const struct {
    const char* what;
    int64_t case_;
    double x;
    const char* seq;
    size_t figures;
  } cases[] = {
      {"an answer that is never a number", 0, 2.0, nullptr, 0},
      {"an answer lost beyond x = 3", 1, 2.0, nullptr, 2},
      {"an empty list", 2, 2.0, nullptr, 0},
      {"a list of 400 entries", 3, 2.0, nullptr, 1},
      {"a sequence of 400 letters", 4, 2.0, long_seq.c_str(), 2},
      // x moves the answer by less than its rounding: only `what` is swept.
      {"integers near 1e15", 5, 5.0, nullptr, 1},
  };
  for (const auto& c : cases) {
    std::vector<InputItem> inputs = {{"what", InputValue::from_int(c.case_)},
                                     {"x", InputValue::from_float(c.x)}};
    if (c.seq) inputs.push_back({"seq", InputValue::from_text(c.seq)});
    const std::vector<Figure> figs = plan("t_odd", inputs);
    EXPECT_EQ(figs.size(), c.figures) << c.what;
    for (const Figure& f : figs) {
      EXPECT_EQ(f.svg.find("NaN"), std::string::npos) << c.what << ": " << f.title;
      EXPECT_EQ(f.svg.find("inf"), std::string::npos) << c.what << ": " << f.title;
      EXPECT_TRUE(f.svg.ends_with("</svg>")) << c.what;
    }
  }
}

TEST(FiguresPlanner, TimeRunningOutMidFigureStopsTheSampling) {
  // Every reading of the clock moves it on 10 ms: the 250 ms run out during
  // the leading sweep, which draws what it has; nothing samples after it.
  auto now = std::make_shared<int64_t>(0);
  FiguresClock ticking = [now] { return std::chrono::nanoseconds(*now += 10'000'000); };
  t_solves.clear();
  const std::vector<Figure> figs =
      plan("t_mixed",
           {{"x", InputValue::from_float(2.0)}, {"z", InputValue::from_float(3.0)},
            {"mode", InputValue::from_text("one")}},
           ticking);
  EXPECT_LT(t_solves["t_mixed"], 30);
  EXPECT_FALSE(figs.empty());
  for (const Figure& f : figs) EXPECT_TRUE(f.svg.ends_with("</svg>"));
}

// Two outputs of one unit (mol) stand side by side.
TEST(FiguresPlanner, NothingToSweepFallsBackToSideBySide) {
  const std::vector<Figure> figs = plan("t_pair", {{"word", InputValue::from_text("xy")}});
  ASSERT_EQ(figs.size(), 1u);
  EXPECT_EQ(figs[0].title, "The computed values side by side");
}

}}  // namespace
}  // namespace qd
