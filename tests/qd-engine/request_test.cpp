// The engine's JSON entries over a small pack of their own: the answer text,
// the reading of a request's inputs, the last-Answer cell that solve_request
// fills and figures_for_request is handed, and what it hands the planner.
//
// The test's Model carries a recording planner of its own, so the tests see
// exactly the arguments the entry passes, whatever the real planner would
// draw.

#include "solve/request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "solve/engine.h"
#include "figures/figures.h"
#include "json/json.h"
#include "pack/pack.h"
#include "runtime/py.h"
#include "../support/test_pack.h"

namespace qd {

namespace { namespace QD_UNITY_ID {

// What the last planner call on this thread received.
struct PlanCall {
  std::string key;
  InputItems inputs;
  std::optional<std::string> target;
  std::optional<uint64_t> points;
  std::optional<double> solve_ms;
  std::optional<FiguresSolved> solved;
  std::optional<std::chrono::nanoseconds> clock_reading;  // absent: no clock given
  NumberConvention convention;
};
thread_local std::optional<PlanCall> t_plan;
thread_local std::vector<Figure> t_figures_to_return;

std::vector<Figure> recording_plan(const Model&, std::string_view key,
                                 std::span<const InputItem> inputs,
                                 std::optional<std::string_view> target,
                                 std::optional<uint64_t> points, std::optional<double> solve_ms,
                                 std::optional<FiguresSolved> solved, FiguresClock clock,
                                 NumberConvention convention) {
  PlanCall call;
  call.convention = convention;
  if (clock) call.clock_reading = clock();
  call.key = key;
  call.inputs.assign(inputs.begin(), inputs.end());
  if (target) call.target = std::string(*target);
  call.points = points;
  call.solve_ms = solve_ms;
  call.solved = std::move(solved);
  t_plan = std::move(call);
  return t_figures_to_return;
}

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "request_test",
  "kinds": {"time": {"dim": ["0", "0", "1"], "unit": "s"}},
  "relations": [],
  "procedures": [
    {
      "key": "t_ratio", "name": "Ratio", "native": true, "method": "r = a / b", "primary": "r",
      "assumptions": ["b is not zero"],
      "inputs": [
        {"symbol": "a", "kind": "number", "meaning": "numerator"},
        {"symbol": "b", "kind": "number", "meaning": "denominator"},
        {"symbol": "steps", "kind": "number", "meaning": "work to count", "type": "integer", "required": false}
      ],
      "outputs": [
        {"symbol": "r", "kind": "number", "meaning": "the ratio"},
        {"symbol": "t", "kind": "time", "meaning": "a time"}
      ]
    }
  ]
})json";

thread_local int t_runs = 0;

// r = a / b and t = 2; counts `steps` runtime steps first.
RunResult test_run(std::string_view key, const InputArgs& args) {
  ++t_runs;
  if (key != "t_ratio") return RunNothing{};
  if (auto it = args.find("steps"); it != args.end() && it->second.as_int() != nullptr) {
    for (int64_t i = 0; i < *it->second.as_int(); ++i) (void)py_count_step();
  }
  const double b = *args.at("b").as_float();
  if (b == 0) return RunInvalid{"b must not be zero"};
  return RunDone{{{"r", JsonValue(*args.at("a").as_float() / b)}, {"t", JsonValue(2)}}, 0.0};
}

const Model& test_model() {
  static const Model model = [] {
    Model m = load_test_model(kPack, test_run);
    m.plan_figures = recording_plan;
    return m;
  }();
  return model;
}

const char* kSolvedRequest = R"({"key":"t_ratio","inputs":{"a":"3","b":"4"},"target":null})";
const char* kInvalidRequest = R"({"key":"t_ratio","inputs":{"a":"3","b":"0"},"target":null})";

class RequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t_plan.reset();
    t_figures_to_return.clear();
    t_runs = 0;
  }
  // The entries as the desktop calls them, with the test's one cell.
  std::string solve_request(const Model& m, std::string_view text) {
    return qd::solve_request(m, text, cell_);
  }
  std::string figures_for_request(const Model& m, std::string_view text) {
    return qd::figures_for_request(m, text, cell_);
  }
  std::optional<LastAnswer>& last() { return cell_; }

  const Model& model = test_model();
  std::optional<LastAnswer> cell_;
};

// --- solve_request -----------------------------------------------------------------

TEST_F(RequestTest, AnswerTextOfSolvedRequest) {
  EXPECT_EQ(solve_request(model, kSolvedRequest),
            R"({"outcome":"SOLVED","message":"","value":0.75,"unit":"","solved_for":"r",)"
            R"("si":[["a",3.0],["b",4.0]],"values":[["r",0.75,""],["t",2,"s"]],"target":"r",)"
            R"("phrase":"the ratio","assumptions":["b is not zero"],"name":"Ratio",)"
            R"("equation":"r = a / b"})");
}

TEST_F(RequestTest, AnswerTextOfFailures) {
  EXPECT_EQ(solve_request(model, kInvalidRequest),
            R"({"outcome":"INVALID_INPUT","message":"Ratio: b must not be zero.","value":null,)"
            R"("unit":null,"solved_for":"r","si":[["a",3.0],["b",0.0]]})");
  // A key that is no string reaches solve as the empty key.
  EXPECT_EQ(solve_request(model, R"({"key":5,"inputs":{}})"),
            R"({"outcome":"INVALID_INPUT","message":"unknown capability ''","value":null,"unit":null})");
  EXPECT_EQ(solve_request(model, "[]"),
            R"({"outcome":"INVALID_INPUT","message":"unknown capability ''","value":null,"unit":null})");
}

TEST_F(RequestTest, TextThatIsNotJson) {
  const std::vector<const char*> texts = {"not json", "", "{\"key\":\"t_ratio\"} x", "{"};
  for (const char* text : texts) {
    JsonParseResult reader = json_parse(text);
    ASSERT_FALSE(reader.ok());
    const JsonValue answer = parse(solve_request(model, text));
    EXPECT_EQ(json_write(answer), json_write(JsonValue(JsonObject{
                                      {{"outcome", JsonValue("UNRECOGNIZED_FORMAT")},
                                       {"message", JsonValue("not a JSON request: " + reader.error())}}})))
        << text;
  }
  EXPECT_EQ(t_runs, 0);
  // White space may follow the request.
  const JsonValue answer = parse(solve_request(model, std::string(kSolvedRequest) + " \t\r\n"));
  EXPECT_EQ(json_write(*answer.find("outcome")), R"("SOLVED")");
}

// Two Models with a capability of the same key, asked in turn on one
// thread: each answer names its own Model's record.
TEST_F(RequestTest, AnswerTextFollowsTheModelOfEachCall) {
  std::string other_pack = kPack;
  const std::string from = R"("name": "Ratio")";
  other_pack.replace(other_pack.find(from), from.size(), R"("name": "Other \"ratio\"")");
  const Model other = load_test_model(other_pack, test_run);
  for (int round = 0; round < 2; ++round) {
    EXPECT_NE(solve_request(model, kSolvedRequest).find(R"("name":"Ratio")"), std::string::npos);
    EXPECT_NE(solve_request(other, kSolvedRequest).find(R"("name":"Other \"ratio\"")"),
              std::string::npos);
  }
}

TEST(RequestInputItems, ObjectArrayAndOtherForms) {
  const JsonValue object = parse(R"({"inputs":{"A260":"0.9","n":3,"x":2.5,"l":[1],"z":null}})");
  EXPECT_EQ(request_input_items(object),
            (InputItems{{"A260", InputValue::from_text("0.9")},
                        {"n", InputValue::from_int(3)},
                        {"x", InputValue::from_float(2.5)},
                        {"l", InputValue::wrap_json(parse("[1]"))},
                        {"z", InputValue::wrap_json(JsonValue())}}));

  const JsonValue array = parse(R"({"inputs":[["A260","0.9"],[5,"x"],["A280"],"bare",[],["b",1,2]]})");
  EXPECT_EQ(request_input_items(array),
            (InputItems{{"A260", InputValue::from_text("0.9")},
                        {"", InputValue::from_text("x")},
                        {"A280", InputValue::wrap_json(JsonValue())},
                        {"", InputValue::wrap_json(JsonValue())},
                        {"", InputValue::wrap_json(JsonValue())},
                        {"b", InputValue::from_int(1)}}));
  EXPECT_EQ(request_input_items(array, 2).size(), 2u);

  for (const char* text : {"{}", R"({"inputs":"a"})", R"({"inputs":null})", "[1]", "3"}) {
    EXPECT_TRUE(request_input_items(parse(text)).empty()) << text;
  }
}

// --- the last-Answer cell ------------------------------------------------------------

TEST_F(RequestTest, SolvedRequestFillsTheCell) {
  const std::string request = R"({"key":"t_ratio","inputs":{"a":"3","b":"4","steps":"25"},"target":null})";
  // The steps a direct solve of the same inputs counts.
  const InputItems items = request_input_items(parse(request));
  const uint64_t before = py_step_counter_cell();
  const Answer direct = solve(model, "t_ratio", items);
  const uint64_t direct_steps = py_step_counter_cell() - before;
  ASSERT_GE(direct_steps, 25u);

  (void)solve_request(model, request);
  const std::optional<LastAnswer>& cell = last();
  ASSERT_TRUE(cell.has_value());
  EXPECT_EQ(cell->key, request_cache_key(parse(request)));
  EXPECT_EQ(cell->steps, direct_steps);
  EXPECT_EQ(json_write(answer_to_json(cell->answer)), json_write(answer_to_json(direct)));
}

TEST_F(RequestTest, OtherOutcomesEmptyTheCellAndBadTextLeavesIt) {
  (void)solve_request(model, kSolvedRequest);
  ASSERT_TRUE(last().has_value());
  (void)solve_request(model, "not json");
  EXPECT_TRUE(last().has_value());
  EXPECT_EQ(last()->key, request_cache_key(parse(kSolvedRequest)));
  (void)solve_request(model, kInvalidRequest);
  EXPECT_FALSE(last().has_value());
}

// --- figures_for_request ---------------------------------------------------------------

// The planner is the Model's: one without a planner draws nothing, and the
// entry neither solves nor reads a request for it.
TEST_F(RequestTest, ModelWithoutPlannerHasNoFigures) {
  Model bare = load_test_model(kPack, test_run);
  ASSERT_EQ(bare.plan_figures, nullptr);
  (void)solve_request(bare, kSolvedRequest);
  const int runs = t_runs;
  EXPECT_EQ(figures_for_request(bare, kSolvedRequest), "[]");
  EXPECT_EQ(t_runs, runs);
  EXPECT_FALSE(t_plan.has_value());
}

TEST_F(RequestTest, FiguresReuseTheAnswerOfTheSameRequest) {
  (void)solve_request(model, kSolvedRequest);
  const uint64_t steps = last()->steps;
  const int runs = t_runs;

  EXPECT_EQ(figures_for_request(model, kSolvedRequest), "[]");
  EXPECT_EQ(t_runs, runs);  // the entry itself never solves
  ASSERT_TRUE(t_plan.has_value());
  ASSERT_TRUE(t_plan->solved.has_value());
  EXPECT_EQ(t_plan->solved->steps, steps);
  EXPECT_EQ(t_plan->solved->answer.outcome, "SOLVED");
  EXPECT_EQ(t_plan->solved->answer.value, 0.75);
  EXPECT_EQ(t_plan->key, "t_ratio");
  EXPECT_EQ(t_plan->inputs, (InputItems{{"a", InputValue::from_text("3")},
                                        {"b", InputValue::from_text("4")}}));
  EXPECT_EQ(t_plan->target, std::nullopt);
  EXPECT_EQ(t_plan->convention, NumberConvention{});  // none given: a point
  // The cell is only read.
  ASSERT_TRUE(last().has_value());
  EXPECT_EQ(last()->answer.value, 0.75);
}

// The system's way of writing numbers reaches the planner as it was given.
TEST_F(RequestTest, FiguresGetTheNumberConvention) {
  (void)qd::figures_for_request(model, kSolvedRequest, cell_, {}, NumberConvention{',', '.'});
  ASSERT_TRUE(t_plan.has_value());
  EXPECT_EQ(t_plan->convention, (NumberConvention{',', '.'}));
}

TEST_F(RequestTest, FiguresOfAnotherRequestGetNoCachedAnswer) {
  (void)solve_request(model, kSolvedRequest);
  const std::vector<const char*> others = {
      R"({"key":"t_ratio","inputs":{"a":"3","b":"4"},"target":"r"})",  // another target
      R"({"key":"t_ratio","inputs":{"a":"3","b":"4.0"},"target":null})",
      R"({"key":"t_ratio","inputs":{"b":"4","a":"3"},"target":null})",  // another order
      R"({"key":"t_ratio","inputs":[["a","3"],["b","4"]],"target":null})",
  };
  for (const char* request : others) {
    t_plan.reset();
    (void)figures_for_request(model, request);
    ASSERT_TRUE(t_plan.has_value()) << request;
    EXPECT_FALSE(t_plan->solved.has_value()) << request;
  }
  // Members the key does not cover do not matter, nor white space, and a
  // missing target counts as a null one.
  const std::vector<const char*> same = {
      R"({"key":"t_ratio","inputs":{"a":"3","b":"4"},"target":null,"budget":9,"ms":1.5})",
      R"({"key":"t_ratio","inputs":{"a":"3","b":"4"}})",
      R"( { "target" : null, "inputs" : { "a" : "3", "b" : "4" }, "key" : "t_ratio" } )",
  };
  for (const char* request : same) {
    t_plan.reset();
    (void)figures_for_request(model, request);
    ASSERT_TRUE(t_plan.has_value()) << request;
    EXPECT_TRUE(t_plan->solved.has_value()) << request;
  }
}

// The cell compares key texts: a repeated input name is read away, so a
// request that repeats one has the same key as one that does not, though
// the values read differ in their flag.
TEST_F(RequestTest, FiguresCompareKeyTextsNotTheValuesRead) {
  const char* repeated = R"({"key":"t_ratio","inputs":{"a":"3","b":"4","a":"3"},"target":null})";
  ASSERT_EQ(request_cache_key(parse(repeated)), request_cache_key(parse(kSolvedRequest)));
  const std::vector<std::pair<const char*, const char*>> pairs = {{repeated, kSolvedRequest},
                                                                  {kSolvedRequest, repeated}};
  for (const auto& [solved, figures] : pairs) {
    (void)solve_request(model, solved);
    ASSERT_TRUE(last().has_value());
    EXPECT_EQ(last()->key, request_cache_key(parse(solved)));
    t_plan.reset();
    (void)figures_for_request(model, figures);
    ASSERT_TRUE(t_plan.has_value()) << figures;
    EXPECT_TRUE(t_plan->solved.has_value()) << figures;
  }
  // A cell filled by hand with a key text is compared the same way.
  last()->key = request_cache_key(parse(kSolvedRequest));
  t_plan.reset();
  (void)figures_for_request(model, repeated);
  ASSERT_TRUE(t_plan.has_value());
  EXPECT_TRUE(t_plan->solved.has_value());
  last()->key = R"(["t_ratio",{"a":"3"},null])";
  (void)figures_for_request(model, kSolvedRequest);
  EXPECT_FALSE(t_plan->solved.has_value());
}

TEST_F(RequestTest, FailedSolveLeavesNothingForTheFigures) {
  (void)solve_request(model, kSolvedRequest);
  (void)solve_request(model, kInvalidRequest);
  (void)figures_for_request(model, kSolvedRequest);
  ASSERT_TRUE(t_plan.has_value());
  EXPECT_FALSE(t_plan->solved.has_value());
}

// The answer reaches the figure step only through the cell it is handed: a
// figure step on another thread, with a cell of its own, solves again.
TEST_F(RequestTest, CellBelongsToItsCaller) {
  (void)solve_request(model, kSolvedRequest);
  std::optional<PlanCall> seen;
  bool had_cell = true;
  std::thread other([&] {
    std::optional<LastAnswer> own;
    had_cell = own.has_value();
    (void)qd::figures_for_request(model, kSolvedRequest, own);
    seen = std::move(t_plan);
  });
  other.join();
  EXPECT_FALSE(had_cell);
  ASSERT_TRUE(seen.has_value());
  EXPECT_FALSE(seen->solved.has_value());
}

TEST_F(RequestTest, FigureRequestMembers) {
  struct Case {
    const char* extra;  // members after "key"
    std::optional<uint64_t> points;
    std::optional<double> ms;
    std::optional<std::string> target;
  };
  const std::vector<Case> cases = {
      {R"("budget":12)", 12, std::nullopt, std::nullopt},
      {R"("budget":0)", 0, std::nullopt, std::nullopt},
      {R"("budget":18446744073709551615)", UINT64_MAX, std::nullopt, std::nullopt},
      {R"("budget":18446744073709551616)", std::nullopt, std::nullopt, std::nullopt},
      {R"("budget":12.5)", std::nullopt, std::nullopt, std::nullopt},
      {R"("budget":-3)", std::nullopt, std::nullopt, std::nullopt},
      {R"("budget":1e2)", std::nullopt, std::nullopt, std::nullopt},
      {R"("budget":"12")", std::nullopt, std::nullopt, std::nullopt},
      {R"("ms":2.5)", std::nullopt, 2.5, std::nullopt},
      {R"("ms":3)", std::nullopt, 3.0, std::nullopt},
      {R"("ms":0)", std::nullopt, std::nullopt, std::nullopt},
      {R"("ms":-1)", std::nullopt, std::nullopt, std::nullopt},
      {R"("ms":1e400)", std::nullopt, std::nullopt, std::nullopt},
      {R"("ms":"2.5")", std::nullopt, std::nullopt, std::nullopt},
      {R"("target":"r")", std::nullopt, std::nullopt, "r"},
      {R"("target":"")", std::nullopt, std::nullopt, ""},
      {R"("target":null)", std::nullopt, std::nullopt, std::nullopt},
      {R"("target":["r"])", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    t_plan.reset();
    const std::string request = std::string(R"({"key":"t_ratio",)") + c.extra + "}";
    (void)figures_for_request(model, request);
    ASSERT_TRUE(t_plan.has_value()) << request;
    EXPECT_EQ(t_plan->points, c.points) << request;
    EXPECT_EQ(t_plan->solve_ms, c.ms) << request;
    EXPECT_EQ(t_plan->target, c.target) << request;
    EXPECT_TRUE(t_plan->inputs.empty()) << request;
  }
  // A key that is no string is the empty key.
  (void)figures_for_request(model, R"({"key":7})");
  EXPECT_EQ(t_plan->key, "");
}

TEST_F(RequestTest, FigureInputsObjectOrArrayAndTheFirst64) {
  (void)figures_for_request(model, R"({"inputs":{"a":"3","b":4}})");
  const InputItems from_object = t_plan->inputs;
  (void)figures_for_request(model, R"({"inputs":[["a","3"],["b",4]]})");
  EXPECT_EQ(t_plan->inputs, from_object);

  (void)figures_for_request(model, R"({"inputs":[[1,"x"],["only"]]})");
  EXPECT_EQ(t_plan->inputs, (InputItems{{"", InputValue::from_text("x")},
                                        {"only", InputValue::wrap_json(JsonValue())}}));

  JsonObject many;
  for (int i = 0; i < 65; ++i) many.append("x" + std::to_string(i), JsonValue(i));
  JsonObject request;
  request.append("inputs", JsonValue(many));
  (void)figures_for_request(model, json_write(JsonValue(request)));
  ASSERT_EQ(t_plan->inputs.size(), 64u);
  EXPECT_EQ(t_plan->inputs.back().name, "x63");
}

// Whatever the Model's planner, it times its budget on the caller's clock.
TEST_F(RequestTest, FiguresHandThePlannerTheClock) {
  (void)figures_for_request(model, kSolvedRequest);
  ASSERT_TRUE(t_plan.has_value());
  EXPECT_FALSE(t_plan->clock_reading.has_value());
  (void)qd::figures_for_request(model, kSolvedRequest, last(),
                                [] { return std::chrono::nanoseconds(42); });
  EXPECT_EQ(t_plan->clock_reading, std::chrono::nanoseconds(42));
}

TEST_F(RequestTest, FigureListText) {
  t_figures_to_return = {
      {"sweep-b", "r against b", "How r falls as b grows.", "<svg a=\"1\"/>"},
      {"bars", "Bars", "", ""},
  };
  EXPECT_EQ(figures_for_request(model, kSolvedRequest),
            R"([{"slug":"sweep-b","title":"r against b","svg":"<svg a=\"1\"/>",)"
            R"("caption":"How r falls as b grows."},)"
            R"({"slug":"bars","title":"Bars","svg":"","caption":""}])");
  // Not JSON: no call of the planner, no figures.
  t_plan.reset();
  EXPECT_EQ(figures_for_request(model, "not json"), "[]");
  EXPECT_FALSE(t_plan.has_value());
}

}}  // namespace
}  // namespace qd
