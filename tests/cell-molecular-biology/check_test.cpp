// The self-check that follows every capability run: its three results, the
// residual of the second run, the refusal of non-finite results and the
// QD_DEBUG lines.
#include "check.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dispatch.h"
#include "solve/engine.h"
#include "json/json.h"
#include "pack/pack.h"
#include "pack/py_io.h"
#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

PyValue Dict(std::vector<std::pair<std::string, PyValue>> entries) {
  qd::PyPairs pairs;
  for (auto& [k, v] : entries) pairs.emplace_back(S(k), std::move(v));
  return qd::py_dict_new(std::move(pairs));
}

// A call's result as text (a float's bits added when `float_bits`) and the
// steps it counted, run with `budget_after` steps left (UINT64_MAX: no
// limit); the thread's budget and its exhausted flag are restored after.
template <class F>
std::pair<std::string, uint64_t> within_budget(F&& call, uint64_t budget_after, bool float_bits) {
  uint64_t& counter = qd::py_step_counter_cell();
  uint64_t& budget = qd::py_step_budget_cell();
  const uint64_t saved_budget = budget;
  const bool saved_exhausted = qd::py_step_exhausted_cell();
  const uint64_t before = counter;
  budget = budget_after == UINT64_MAX ? UINT64_MAX : before + budget_after;
  PyResult<PyValue> r = call();
  const uint64_t steps = counter - before;
  budget = saved_budget;
  qd::py_step_exhausted_cell() = saved_exhausted;
  std::string text = r.ok() ? qd::py_repr(*r) : qd::py_error_debug(r.error());
  if (float_bits && r.ok() && r->is(PyTag::Float)) {
    text += " bits " + std::to_string(std::bit_cast<uint64_t>(r->as_float()));
  }
  return std::make_pair(text, steps);
}

// --- a scripted body --------------------------------------------------------------
// Bodies are plain functions; this one forwards to the script of the test
// and records every call's arguments.

using Script = std::function<PyResult<PyValue>(int call, std::span<const PyValue> args)>;
Script g_script;
std::vector<PyValues> g_calls;
int g_call_count = 0;

PyResult<PyValue> scripted(std::span<const PyValue> args) {
  ++g_call_count;
  g_calls.emplace_back(args.begin(), args.end());
  return g_script(g_call_count, args);
}

// First result, then the second run's result.
Script results(PyResult<PyValue> first, PyResult<PyValue> second) {
  return [first, second](int call, std::span<const PyValue>) { return call == 1 ? first : second; };
}
Script always(PyResult<PyValue> r) { return results(r, r); }

// An input of a record as the check reads it: its name and whether it is required.
qd::ProcInput input(std::string name, bool required = true) {
  qd::ProcInput in;
  in.symbol = std::move(name);
  in.required = required;
  return in;
}

class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QD_DEBUG");
    g_calls.clear();
    g_call_count = 0;
  }
  void TearDown() override {
    unsetenv("QD_DEBUG");
    g_script = nullptr;
  }

  // Runs the body once as the dispatcher does, then the check; `lines` gets
  // what the check wrote to the error stream.
  qd::RunResult run(Script script, std::span<const qd::ProcInput> refetch = {},
                    const qd::InputArgs& inputs = {}) {
    g_script = std::move(script);
    g_calls.clear();
    g_call_count = 0;
    PyValues args;
    for (const qd::ProcInput& in : refetch) {
      auto it = inputs.find(in.symbol);
      args.push_back(it != inputs.end() ? qd::py_from_input(it->second) : PyValue::none());
    }
    PyResult<PyValue> first = scripted(args);
    testing::internal::CaptureStderr();
    qd::RunResult r = bio_check(scripted, refetch, std::move(first), inputs);
    lines = testing::internal::GetCapturedStderr();
    return r;
  }

  double residual_of(const qd::RunResult& r) {
    const qd::RunDone* done = std::get_if<qd::RunDone>(&r);
    EXPECT_NE(done, nullptr);
    return done ? done->residual : -1.0;
  }

  std::string lines;
};

// --- the three results ----------------------------------------------------------------

TEST_F(CheckTest, ValueErrorIsInvalidWithItsTextAndNoSecondRun) {
  setenv("QD_DEBUG", "1", 1);
  const std::string text = "the final concentration cannot exceed the stock concentration";
  qd::RunResult r = run(always(qd::py_value_error(text)));
  ASSERT_TRUE(std::holds_alternative<qd::RunInvalid>(r));
  EXPECT_EQ(std::get<qd::RunInvalid>(r).message, text);
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(lines, "");
}

TEST_F(CheckTest, OtherErrorsAreNothingWithAnInternalErrorLine) {
  struct Case {
    PyError error;
    const char* line;
  };
  const std::vector<Case> cases = {
      {qd::py_type_error_new("unsupported operand for +"),
       "internal error: Type(\"unsupported operand for +\")\n"},
      {qd::py_index_error(), "internal error: Index\n"},
      {qd::py_key_error("'x'"), "internal error: Key(\"'x'\")\n"},
      {qd::py_unsupported("work limit"), "internal error: Unsupported(\"work limit\")\n"},
      {qd::py_other_error("say \"hi\""), "internal error: Other(\"say \\\"hi\\\"\")\n"},
  };
  for (const Case& c : cases) {
    setenv("QD_DEBUG", "1", 1);
    qd::RunResult r = run(always(c.error));
    EXPECT_TRUE(std::holds_alternative<qd::RunNothing>(r)) << c.line;
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(lines, c.line);
    unsetenv("QD_DEBUG");
    run(always(c.error));
    EXPECT_EQ(lines, "") << "without QD_DEBUG: " << c.line;
  }
}

// Only values past what a double holds make these: the inputs are refused.
TEST_F(CheckTest, OverflowAndZeroDivisionRefuseTheInputsAsNotFinite) {
  setenv("QD_DEBUG", "1", 1);
  for (const PyError& e : {qd::py_overflow(), qd::py_zero_division()}) {
    qd::RunResult r = run(always(e));
    ASSERT_TRUE(std::holds_alternative<qd::RunInvalid>(r)) << qd::py_error_debug(e);
    EXPECT_EQ(std::get<qd::RunInvalid>(r).message, kBioNotFiniteMessage);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(lines, "");
  }
}

TEST_F(CheckTest, ResultThatIsNotADictIsNothingWithoutALine) {
  setenv("QD_DEBUG", "", 1);
  for (PyValue v : {F(1.0), L({F(1.0)}), PyValue::none(), S("x")}) {
    EXPECT_TRUE(std::holds_alternative<qd::RunNothing>(run(always(v)))) << qd::py_repr(v);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(lines, "");
  }
}

TEST_F(CheckTest, DoneCarriesTheFirstRunsItemsInOrder) {
  PyValue first = qd::py_dict_new({{S("V1"), F(5e-07)},
                                   {I(5), I(3)},
                                   {S("seq"), S("AUG")},
                                   {S("list"), L({F(1.0), I(2)})},
                                   {S("flag"), PyValue::from_bool(true)}});
  PyValue second = Dict({{"V1", F(5e-07)}});
  qd::RunResult r = run(results(first, second));
  ASSERT_TRUE(std::holds_alternative<qd::RunDone>(r));
  const qd::RunDone& done = std::get<qd::RunDone>(r);
  std::vector<std::pair<std::string, std::string>> items;
  for (const qd::RunOutputItem& item : done.items)
    items.emplace_back(item.name, qd::json_write(item.value));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"V1", "5e-7"}, {"5", "3"}, {"seq", "\"AUG\""}, {"list", "[1.0,2]"}, {"flag", "true"}};
  EXPECT_EQ(items, expected);
  EXPECT_EQ(done.residual, 0.0);
  EXPECT_EQ(g_calls.size(), 2u);

  qd::RunResult empty = run(always(Dict({})));
  ASSERT_TRUE(std::holds_alternative<qd::RunDone>(empty));
  EXPECT_TRUE(std::get<qd::RunDone>(empty).items.empty());
  EXPECT_EQ(std::get<qd::RunDone>(empty).residual, 0.0);
}

// --- the residual ------------------------------------------------------------------------

TEST_F(CheckTest, ResidualIsTheLargestDifferenceInTheSecondRunsOrder) {
  struct Case {
    const char* what;
    PyValue first, second;
    double residual;
  };
  const std::vector<Case> cases = {
      {"same", Dict({{"a", F(1.0)}, {"b", S("x")}}), Dict({{"a", F(1.0)}, {"b", S("x")}}), 0.0},
      {"largest of two", Dict({{"a", F(1e9)}, {"b", F(4.0)}}),
       Dict({{"a", F(1e9 - 2.0)}, {"b", F(3.0)}}), 0.25},
      {"an output only the first run has", Dict({{"a", F(1.0)}, {"b", F(2.0)}}),
       Dict({{"a", F(1.0)}}), 0.0},
      {"an output only the second run has", Dict({{"a", F(1.0)}}),
       Dict({{"a", F(1.0)}, {"z", F(1.0)}}), kInf},
      {"None in both runs", Dict({{"a", PyValue::none()}}), Dict({{"a", PyValue::none()}}), kInf},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(residual_of(run(results(c.first, c.second))), c.residual) << c.what;
  }
}

TEST_F(CheckTest, SecondRunFetchesFreshArgumentsWithTheDefaults) {
  const qd::ProcInput refetch[] = {input("xs"), input("l", false), input("V", false)};
  const qd::InputArgs inputs = {{"xs", qd::InputArg::make_vector({1.0, 2.0})},
                                {"unused", qd::InputArg::make_int(3)}};
  // The body changes its list in place; the second run must not see that.
  Script appends = [](int, std::span<const PyValue> args) -> PyResult<PyValue> {
    QD_TRY(PyValue n, qd::py_len(args[0]));
    const PyValue extra = F(9.0);
    QD_CHECK(qd::py_call_method(args[0], "append", std::span(&extra, 1)));
    return Dict({{"n", n}});
  };
  qd::RunResult r = run(appends, refetch, inputs);
  EXPECT_EQ(residual_of(r), 0.0);
  ASSERT_EQ(g_calls.size(), 2u);
  const PyValues& second = g_calls[1];
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(qd::py_repr(second[0]), "[1.0, 2.0, 9.0]");  // appended to by the second run itself
  EXPECT_TRUE(second[1].is(PyTag::None));
  EXPECT_TRUE(second[2].is(PyTag::None));
  EXPECT_FALSE(second[0].same_object(g_calls[0][0]));
}

// The second run gets values equal to the first run's: a str, an int and a
// float as given, a missing optional input as None. The str is the text
// input's own one str, as a name fetched twice from a dict is one object:
// no run changes a str that another value holds.
TEST_F(CheckTest, SecondRunGetsEqualArgumentsAndTheTextInputsOwnStr) {
  const qd::ProcInput refetch[] = {input("x"), input("s"), input("n"), input("o", false)};
  const qd::InputArgs inputs = {{"x", qd::InputArg::make_float(2.5)},
                                {"s", qd::InputArg::make_text("a text longer than sixteen bytes")},
                                {"n", qd::InputArg::make_int(7)}};
  Script body = [](int, std::span<const PyValue> args) -> PyResult<PyValue> {
    QD_TRY(PyValue len, qd::py_len(args[1]));
    QD_TRY(PyValue product, qd::py_mul(args[0], args[2]));
    return Dict({{"len", len}, {"product", product}, {"o", args[3]}});
  };
  const qd::RunResult r = run(body, refetch, inputs);
  const qd::RunDone* done = std::get_if<qd::RunDone>(&r);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->residual, kInf);  // None beside None has no float conversion
  ASSERT_EQ(g_calls.size(), 2u);
  ASSERT_EQ(g_calls[1].size(), 4u);
  for (size_t i = 0; i < g_calls[0].size(); ++i) {
    EXPECT_EQ(g_calls[1][i].tag(), g_calls[0][i].tag()) << i;
    EXPECT_EQ(qd::py_repr(g_calls[1][i]), qd::py_repr(g_calls[0][i])) << i;
  }
  EXPECT_TRUE(g_calls[1][1].same_object(g_calls[0][1]));
  EXPECT_TRUE(g_calls[1][1].same_object(*inputs.at("s").as_str()));
  EXPECT_TRUE(g_calls[1][3].is(PyTag::None));
}

// Whatever the first run does to its list (a vector or a matrix input), the
// second run gets the list as given; a list the first result keeps is not
// the one the second run changes.
TEST_F(CheckTest, SecondRunGetsTheListAsGiven) {
  const qd::ProcInput refetch[] = {input("x"), input("xs")};
  const qd::InputArgs vector = {{"x", qd::InputArg::make_float(2.0)},
                                {"xs", qd::InputArg::make_vector({0.0, 1.5, -3.25})}};
  const qd::InputArgs matrix = {{"x", qd::InputArg::make_float(2.0)},
                                {"xs", qd::InputArg::make_matrix({{1.0, 2.0}, {3.0, 4.0}})}};
  auto set_first = [](PyValue item) {
    return [item](int, std::span<const PyValue> args) -> PyResult<PyValue> {
      QD_TRY(PyValue n, qd::py_len(args[1]));
      QD_CHECK(qd::py_setitem(args[1], I(0), item));
      return Dict({{"n", n}});
    };
  };
  auto appends = [](int, std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue extra = F(9.0);
    QD_CHECK(qd::py_call_method(args[1], "append", std::span(&extra, 1)));
    return Dict({{"n", I(1)}});
  };
  struct Case {
    const char* what;
    const qd::InputArgs& inputs;
    Script body;
    double residual;
  };
  const std::vector<Case> cases = {
      {"read only", vector,
       [](int, std::span<const PyValue> args) -> PyResult<PyValue> {
         QD_TRY(PyValue first, qd::py_getitem(args[1], I(1)));
         QD_TRY(PyValue product, qd::py_mul(args[0], first));
         return Dict({{"product", product}});
       },
       0.0},
      {"its first item set to the same float", vector, set_first(F(0.0)), 0.0},
      {"its first item set to the int 0", vector, set_first(I(0)), 0.0},
      {"emptied", vector,
       [](int, std::span<const PyValue> args) -> PyResult<PyValue> {
         QD_CHECK(qd::py_call_method(args[1], "clear", {}));
         return Dict({{"n", I(0)}});
       },
       0.0},
      {"returned, then changed by the second run", vector,
       [](int call, std::span<const PyValue> args) -> PyResult<PyValue> {
         if (call == 2) QD_CHECK(qd::py_setitem(args[1], I(1), F(7.0)));
         return Dict({{"xs", args[1]}});
       },
       (7.0 - 1.5) / 7.0},
      {"a matrix grown", matrix, appends, 0.0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> given;  // the list as each run receives it
    const Script body = c.body;
    const Script recorded = [&given, body](int call, std::span<const PyValue> args) {
      given.push_back(qd::py_repr(args[1]));
      return body(call, args);
    };
    EXPECT_EQ(residual_of(run(recorded, refetch, c.inputs)), c.residual) << c.what;
    ASSERT_EQ(g_calls.size(), 2u) << c.what;
    ASSERT_EQ(given.size(), 2u) << c.what;
    EXPECT_EQ(given[1], given[0]) << c.what;
    EXPECT_FALSE(g_calls[1][1].same_object(g_calls[0][1])) << c.what;
  }
}

TEST_F(CheckTest, SecondRunErrors) {
  setenv("QD_DEBUG", "1", 1);
  const PyValue ok = Dict({{"a", F(1.0)}});
  struct Case {
    const char* what;
    PyResult<PyValue> second;
    double residual;  // NaN compared by isnan
    const char* lines;
  };
  const std::vector<Case> cases = {
      {"a Type error", qd::py_type_error_new("t"), kInf, "check failed: residual inf\n"},
      {"a Value error", qd::py_value_error("v"), kInf, "check failed: residual inf\n"},
      {"ZeroDivision", qd::py_zero_division(), kInf, "check failed: residual inf\n"},
      {"Unsupported", qd::py_unsupported("work limit"), kNaN,
       "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n"},
      {"0.0 then NaN", Dict({{"a", F(kNaN)}}), kNaN,
       "check error: ZeroDivision\ncheck failed: residual NaN\n"},
      {"a second result that is not a dict", PyResult<PyValue>(PyValue::none()), kNaN, nullptr},
  };
  for (const Case& c : cases) {
    PyValue first = std::string(c.what) == "0.0 then NaN" ? Dict({{"a", F(0.0)}}) : ok;
    qd::RunResult r = run(results(first, c.second));
    const double residual = residual_of(r);
    if (std::isnan(c.residual)) {
      EXPECT_TRUE(std::isnan(residual)) << c.what;
    } else {
      EXPECT_EQ(residual, c.residual) << c.what;
    }
    if (c.lines) {
      EXPECT_EQ(lines, c.lines) << c.what;
    } else {
      // The "items" call on None fails; its text is the runtime's.
      EXPECT_EQ(lines.rfind("check error: ", 0), 0u) << lines;
      EXPECT_NE(lines.find("\ncheck failed: residual NaN\n"), std::string::npos) << lines;
    }
  }
}

TEST_F(CheckTest, MissingRequiredInputOnTheSecondFetchIsInfinite) {
  const qd::ProcInput refetch[] = {input("x")};
  qd::RunResult r = run(always(Dict({{"a", F(1.0)}})), refetch, {});
  EXPECT_EQ(residual_of(r), kInf);
  EXPECT_EQ(g_calls.size(), 1u);  // the fetch failed before the second run
}

TEST_F(CheckTest, ExhaustedWorkBudgetOnTheSecondRunIsACheckError) {
  setenv("QD_DEBUG", "1", 1);
  Script adds = [](int, std::span<const PyValue>) -> PyResult<PyValue> {
    QD_TRY(PyValue sum, qd::py_add(F(1.0), F(2.0)));
    return Dict({{"sum", sum}});
  };
  g_script = adds;
  PyResult<PyValue> first = scripted({});
  ASSERT_TRUE(first.ok());
  qd::py_step_budget_cell() = qd::py_step_counter_cell();
  testing::internal::CaptureStderr();
  qd::RunResult r = bio_check(scripted, {}, std::move(first), {});
  lines = testing::internal::GetCapturedStderr();
  const bool exhausted = qd::py_step_exhausted_cell();
  qd::py_step_budget_cell() = UINT64_MAX;
  qd::py_step_exhausted_cell() = false;
  EXPECT_TRUE(std::isnan(residual_of(r)));
  EXPECT_TRUE(exhausted);
  EXPECT_EQ(lines, "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n");
}

// The first run's texts become the items whoever holds them: taken from a
// str that only the result holds, copied from one held elsewhere too (by a
// table, here the test, or under two keys); the holders keep theirs.
TEST_F(CheckTest, OutputTextsAreTheFirstRunsWhoeverHoldsThem) {
  const std::string own(200, 'A'), kept_text(200, 'G'), twice_text(100, 'C');
  const PyValue kept = S(kept_text);
  Script texts = [&](int, std::span<const PyValue>) -> PyResult<PyValue> {
    const PyValue twice = S(twice_text);
    return Dict({{"own", S(own)}, {"kept", kept}, {"twice", twice}, {"again", twice}, {"n", F(2.5)}});
  };
  const qd::RunResult r = run(texts);
  EXPECT_EQ(residual_of(r), 0.0);
  const qd::RunDone& done = std::get<qd::RunDone>(r);
  ASSERT_EQ(done.items.size(), 5u);
  const std::vector<std::pair<std::string, qd::JsonValue>> expected = {
      {"own", qd::JsonValue(own)}, {"kept", qd::JsonValue(kept_text)}, {"twice", qd::JsonValue(twice_text)},
      {"again", qd::JsonValue(twice_text)}, {"n", qd::JsonValue(2.5)}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(done.items[i].name, expected[i].first);
    EXPECT_EQ(qd::json_write(done.items[i].value), qd::json_write(expected[i].second)) << expected[i].first;
  }
  EXPECT_EQ(kept.str(), kept_text);
}

TEST_F(CheckTest, CheckFailedLineAboveTheLimitOnly) {
  setenv("QD_DEBUG", "1", 1);
  // 2 / 1e9 and 1 / 1e9 are the doubles nearest 2e-9 and 1e-9.
  EXPECT_EQ(residual_of(run(results(Dict({{"a", F(1e9)}}), Dict({{"a", F(1e9 - 2.0)}})))), 2e-9);
  EXPECT_EQ(lines, "check failed: residual 0.000000002\n");
  EXPECT_EQ(residual_of(run(results(Dict({{"a", F(1e9)}}), Dict({{"a", F(1e9 - 1.0)}})))), 1e-9);
  EXPECT_EQ(lines, "");
}

TEST_F(CheckTest, QdDebugIsReadAfreshAndCountsWhenEmpty) {
  const Script differs = results(Dict({{"a", F(1.0)}}), Dict({{"a", F(3.0)}}));
  run(differs);
  EXPECT_EQ(lines, "");
  setenv("QD_DEBUG", "", 1);
  run(differs);
  EXPECT_EQ(lines, "check failed: residual 0.6666666666666666\n");
  setenv("QD_DEBUG", "0", 1);
  run(differs);
  EXPECT_EQ(lines, "check failed: residual 0.6666666666666666\n");
  unsetenv("QD_DEBUG");
  run(differs);
  EXPECT_EQ(lines, "");
}

// --- results that are not finite ---------------------------------------------------------------

TEST_F(CheckTest, NonFiniteFloatAnywhereInTheResultIsInvalid) {
  setenv("QD_DEBUG", "1", 1);
  const std::vector<std::pair<const char*, PyValue>> cases = {
      {"inf", Dict({{"a", F(1.0)}, {"b", F(kInf)}})},
      {"-inf", Dict({{"b", F(-kInf)}})},
      {"NaN", Dict({{"b", F(kNaN)}})},
      {"nested in lists", Dict({{"l", L({F(1.0), L({I(2), F(kNaN)})})}})},
      {"in a tuple", Dict({{"t", T({F(1.0), F(kInf)})}})},
  };
  for (const auto& [what, result] : cases) {
    qd::RunResult r = run(always(result));
    ASSERT_TRUE(std::holds_alternative<qd::RunInvalid>(r)) << what;
    EXPECT_EQ(std::get<qd::RunInvalid>(r).message,
              "the result is not a finite number for these inputs");
    EXPECT_EQ(g_calls.size(), 1u) << what;
    EXPECT_EQ(lines, "") << what;
  }
  // Finite floats, huge ones and the other kinds of value still pass.
  qd::RunResult fine =
      run(always(Dict({{"a", F(1.7976931348623157e308)}, {"b", L({F(-0.0), S("nan"), I(7)})}})));
  EXPECT_TRUE(std::holds_alternative<qd::RunDone>(fine));
}

// A model of one capability whose body is the scripted one, solved end to
// end: the refusal reaches the user as invalid input.
constexpr const char* kFakePack = R"json({
  "model": "check_test",
  "kinds": {"length": {"dim": ["0", "1"], "unit": "m"}},
  "relations": [],
  "procedures": [
    {"key": "cmb_fake", "name": "Fake capability", "native": true, "primary": "y",
     "inputs": [{"symbol": "x", "kind": "length", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "length", "meaning": "y"}]}
  ]
})json";

qd::RunResult run_fake(std::string_view, const qd::InputArgs& inputs) {
  static constexpr BioProcedure row{"cmb_fake", scripted, "x"};
  static const qd::ProcInput record[] = {input("x")};
  return bio_run(row, record, inputs);
}

TEST_F(CheckTest, SolveReportsANonFiniteResultAsInvalidInput) {
  qd::PackLoadResult loaded = qd::pack_load_model(kFakePack);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  qd::Model model = std::move(*loaded);
  model.run = run_fake;
  const std::vector<qd::InputItem> items = {{"x", qd::InputValue::from_float(2.0)}};

  g_script = [](int, std::span<const PyValue> args) -> PyResult<PyValue> {
    QD_TRY(PyValue y, qd::py_mul(args[0], F(1e308)));
    QD_TRY(y, qd::py_mul(y, F(10.0)));
    return Dict({{"y", y}});
  };
  qd::Answer a = qd::solve(model, "cmb_fake", items);
  EXPECT_EQ(a.outcome, qd::kOutcomeInvalidInput);
  EXPECT_EQ(a.message, "Fake capability: the result is not a finite number for these inputs.");

  g_script = [](int, std::span<const PyValue> args) -> PyResult<PyValue> {
    return Dict({{"y", args[0]}});
  };
  qd::Answer solved = qd::solve(model, "cmb_fake", items);
  EXPECT_EQ(solved.outcome, qd::kOutcomeSolved) << solved.message;
  ASSERT_TRUE(solved.value.has_value());
  EXPECT_EQ(*solved.value, 2.0);
}

// --- the difference of one output
// ------------------------------------------------------------------

TEST(BioOutputDifference, Cases) {
  struct Case {
    const char* what;
    PyValue a, b;
    double diff;  // NaN compared by isnan
  };
  const PyValue huge = qd::py_int_from_bigint(mpz_class("1" + std::string(400, '0')));
  const std::vector<Case> cases = {
      {"identical", F(2.5), F(2.5), 0.0},
      {"relative", F(1.0), F(1.0000000001), (1.0000000001 - 1.0) / 1.0000000001},
      {"both below 1e-15", F(1e-16), F(-1e-16), 0.0},
      {"one below 1e-15", F(1e-16), F(2e-15), (2e-15 - 1e-16) / 2e-15},
      {"None", PyValue::none(), PyValue::none(), kInf},
      {"list and tuple", L({F(1.0), F(2.0)}), T({F(1.0), F(2.0)}), 0.0},
      {"lengths differ", L({F(1.0)}), L({F(1.0), F(2.0)}), kInf},
      {"list and number", L({F(1.0)}), F(1.0), kInf},
      {"number and tuple", F(1.0), T({}), kInf},
      {"empty sequences", L({}), T({}), 0.0},
      {"nested", L({L({F(4.0)}), F(1.0)}), L({L({F(3.0)}), F(1.0)}), 0.25},
      {"equal texts", S("ACGT"), S("ACGT"), 0.0},
      {"different texts", S("ACGT"), S("ACGU"), kInf},
      {"True and 1", PyValue::from_bool(true), I(1), 0.0},
      {"text 1 and int 1", S("1"), I(1), kInf},
      {"ints", I(3), I(4), 0.25},
      {"int and float", I(2), F(2.0), 0.0},
      {"complex", PyValue::from_complex(1.0, 1.0), PyValue::from_complex(1.0, 1.0), kInf},
      {"inf and inf", F(kInf), F(kInf), kNaN},
      {"a later NaN does not raise the maximum", L({F(0.5), F(kInf)}), L({F(1.0), F(kInf)}),
       0.5},
      {"a first NaN stays the maximum", L({F(kInf), F(0.5)}), L({F(kInf), F(1.0)}), kNaN},
  };
  for (const Case& c : cases) {
    PyResult<PyValue> r = bio_output_difference(c.a, c.b);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error().message;
    ASSERT_TRUE(r->is(PyTag::Float)) << c.what;
    if (std::isnan(c.diff)) {
      EXPECT_TRUE(std::isnan(r->as_float())) << c.what;
    } else {
      EXPECT_EQ(r->as_float(), c.diff) << c.what;
    }
  }
  // 0.0 against NaN: the maximum of 0.0 and NaN stays 0.0, and the division fails.
  EXPECT_EQ(bio_output_difference(F(0.0), F(kNaN)).error().kind, qd::ErrKind::ZeroDivision);
  // An int beyond the doubles has a float conversion that overflows.
  EXPECT_EQ(bio_output_difference(huge, I(1)).error().kind, qd::ErrKind::Overflow);
  EXPECT_EQ(bio_output_difference(L({huge}), L({I(1)})).error().kind, qd::ErrKind::Overflow);
}

// The cases taken first (two floats that do not differ, two strs) give what
// the general path gives: the same value or error, the same steps, and the
// work limit at each of those steps.
TEST(BioOutputDifference, TheCasesTakenFirstAreTheGeneralOnes) {
  const std::string long_text(200, 'A');
  const std::vector<std::pair<PyValue, PyValue>> pairs = {
      {F(2.5), F(2.5)},
      {F(0.0), F(-0.0)},
      {F(-0.0), F(0.0)},
      {F(1e-300), F(1e-300)},
      {F(5e-324), F(5e-324)},
      {F(1.7976931348623157e308), F(1.7976931348623157e308)},
      {F(1.0), F(1.0000000001)},
      {F(kInf), F(kInf)},
      {F(kInf), F(-kInf)},
      {F(kNaN), F(kNaN)},
      {F(0.0), F(kNaN)},
      {F(1e-16), F(-1e-16)},
      {F(2.0), I(2)},
      {I(2), F(2.0)},
      {S("ACGT"), S("ACGT")},
      {S("ACGT"), S("ACGU")},
      {S(""), S("")},
      {S(long_text), S(long_text)},
      {S(long_text), S(long_text + "C")},
      {S("\xc3\xa9"), S("\xc3\xa9")},
      {S("1"), I(1)},
      {S("1"), F(1.0)},
      {L({F(1.0), S("GC")}), L({F(1.0), S("GC")})},
      {L({F(1.0), F(2.0)}), L({F(1.0), F(2.5)})},
  };
  auto run = [](auto difference, const PyValue& a, const PyValue& b, uint64_t budget_after) {
    return within_budget([&] { return difference(a, b); }, budget_after, true);
  };
  for (const auto& [a, b] : pairs) {
    const std::string what = qd::py_repr(a) + " and " + qd::py_repr(b);
    const auto fast = run(bio_output_difference, a, b, UINT64_MAX);
    const auto general = run(bio_output_difference_general, a, b, UINT64_MAX);
    EXPECT_EQ(fast, general) << what;
    for (uint64_t budget = 0; budget < general.second; ++budget) {
      EXPECT_EQ(run(bio_output_difference, a, b, budget),
                run(bio_output_difference_general, a, b, budget))
          << what << ", budget " << budget;
    }
  }
}

// --- the second run's arguments -------------------------------------------------------

// The arguments in the record's order, each the input's runtime value, None
// for a missing optional input, and none at all when a required one is
// missing (the fetch d[name] fails).
TEST(BioArguments, InTheRecordsOrderWithNoneForAMissingOptionalInput) {
  const std::vector<qd::ProcInput> record = {input("C1"), input("seq"), input("n"),
                                             input("xs"), input("V", false), input("flag", false)};
  struct Case {
    const char* what;
    qd::InputArgs inputs;
    const char* args;  // their reprs, or "nothing"
  };
  const std::vector<Case> cases = {
      {"every input, in another order",
       {{"flag", qd::InputArg::make_bool(true)}, {"C1", qd::InputArg::make_float(0.5)},
        {"seq", qd::InputArg::make_text("ATGC")}, {"V", qd::InputArg::make_float(-0.0)},
        {"n", qd::InputArg::make_int(4)}, {"xs", qd::InputArg::make_vector({1.0, 2.5})}},
       "0.5, 'ATGC', 4, [1.0, 2.5], -0.0, True"},
      {"optional ones missing",
       {{"C1", qd::InputArg::make_float(1e300)}, {"seq", qd::InputArg::make_text("")},
        {"n", qd::InputArg::make_int(-7)}, {"xs", qd::InputArg::make_vector({})}},
       "1e+300, '', -7, [], None, None"},
      {"names that are no input",
       {{"C1", qd::InputArg::make_float(1.0)}, {"seq", qd::InputArg::make_text("G")},
        {"n", qd::InputArg::make_int(0)}, {"xs", qd::InputArg::make_vector({3.0})},
        {"other", qd::InputArg::make_float(2.0)}},
       "1.0, 'G', 0, [3.0], None, None"},
      {"a required one missing",
       {{"C1", qd::InputArg::make_float(1.0)}, {"n", qd::InputArg::make_int(1)},
        {"xs", qd::InputArg::make_vector({3.0})}},
       "nothing"},
  };
  for (const Case& c : cases) {
    const std::optional<BioArgs> args = bio_arguments(record, c.inputs);
    std::string text = args ? "" : "nothing";
    if (args) {
      for (const PyValue& v : *args) text += (text.empty() ? "" : ", ") + qd::py_repr(v);
    }
    EXPECT_EQ(text, c.args) << c.what;
    if (!args) continue;
    // The second run's, made from these: equal values, and a list of its
    // own that what the first run does to its list cannot reach.
    BioArgs copy;
    for (const PyValue& v : *args) copy.push_back(v);
    const std::optional<BioArgs> again = bio_arguments_again(std::move(copy), record, c.inputs);
    ASSERT_TRUE(again.has_value()) << c.what;
    ASSERT_EQ(again->size(), args->size()) << c.what;
    for (size_t i = 0; i < args->size(); ++i) {
      EXPECT_EQ(qd::py_repr((*again)[i]), qd::py_repr((*args)[i])) << c.what << ", argument " << i;
      EXPECT_EQ((*again)[i].tag(), (*args)[i].tag()) << c.what << ", argument " << i;
      if ((*args)[i].is(PyTag::List)) {
        EXPECT_FALSE((*again)[i].same_object((*args)[i])) << c.what << ", argument " << i;
      }
    }
  }
  // First arguments of another length than the record's: fetched afresh.
  const qd::InputArgs inputs = {{"C1", qd::InputArg::make_float(1.0)}, {"seq", qd::InputArg::make_text("G")},
                                {"n", qd::InputArg::make_int(0)}, {"xs", qd::InputArg::make_vector({3.0})}};
  const std::optional<BioArgs> again = bio_arguments_again(BioArgs{}, record, inputs);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->size(), record.size());
}

// A list the first run changed in place reaches the second run as given.
TEST(BioArguments, AgainFetchesAListTheFirstRunChanged) {
  const std::vector<qd::ProcInput> record = {input("xs"), input("s")};
  const qd::InputArgs inputs = {{"xs", qd::InputArg::make_vector({1.0, 2.0})},
                                {"s", qd::InputArg::make_text("AC")}};
  std::optional<BioArgs> args = bio_arguments(record, inputs);
  ASSERT_TRUE(args.has_value());
  const PyValue nine = F(9.0);
  ASSERT_TRUE(qd::py_call_method((*args)[0], "append", std::span(&nine, 1)).ok());
  const std::optional<BioArgs> again = bio_arguments_again(*std::move(args), record, inputs);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(qd::py_repr((*again)[0]), "[1.0, 2.0]");
  EXPECT_EQ(qd::py_repr((*again)[1]), "'AC'");
}

// --- the comparison of the two runs ------------------------------------------------

// The residual of each pair of results, in the second run's order, and the
// steps its subtractions, comparisons and divisions count; a budget that
// ends at any of those steps ends the comparison with the work limit.
TEST(BioCompareOutputs, ResidualAndStepsOfTheSecondRunsItems) {
  struct Case {
    const char* what;
    PyValue first, second;
    const char* result;  // the residual's repr, or the error's debug text
    uint64_t steps;
  };
  const PyValue huge = qd::py_int_from_bigint(mpz_class("1" + std::string(400, '0')));
  const PyValue plain = Dict({{"a", F(1.5)}, {"n", I(3)}, {"s", S("GC")}, {"z", F(0.0)}, {"m", F(-0.0)},
                              {"e", S("")}, {"big", I(INT64_MIN)}});
  const PyValue with_nan = Dict({{"a", F(1.5)}, {"b", F(kNaN)}, {"c", F(2.0)}});
  const PyValue with_int_key = qd::py_dict_new({{I(1), F(1.0)}, {S("a"), F(2.0)}});
  const std::vector<Case> cases = {
      // Numbers: the subtraction, then max()'s comparison; a difference
      // also compares with 1e-15, takes the larger size and divides.
      {"one dict twice", plain, plain, "0.0", 12},
      {"one dict twice, a NaN in it", with_nan, with_nan, "0.0", 9},
      {"one dict twice, an int key in it", with_int_key, with_int_key, "0.0", 4},
      {"one empty dict twice", Dict({}), Dict({}), "0.0", 0},
      {"zero and minus zero", Dict({{"a", F(0.0)}}), Dict({{"a", F(-0.0)}}), "0.0", 2},
      {"one differs", Dict({{"a", F(1.0)}, {"b", F(2.0)}, {"c", F(3.0)}}),
       Dict({{"a", F(1.0)}, {"b", F(2.5)}, {"c", F(3.0)}}), "0.2", 9},
      {"the second order", Dict({{"a", F(1.0)}, {"b", F(2.0)}}), Dict({{"b", F(2.5)}, {"a", F(1.0)}}),
       "0.2", 7},
      {"a key the first lacks", Dict({{"a", F(1.0)}}), Dict({{"a", F(1.0)}, {"z", F(1.0)}}), "inf", 2},
      {"a key the second lacks", Dict({{"a", F(1.0)}, {"z", F(1.0)}}), Dict({{"a", F(1.0)}}), "0.0", 2},
      {"int and equal float", Dict({{"n", I(2)}}), Dict({{"n", F(2.0)}}), "0.0", 2},
      {"ints", Dict({{"n", I(3)}}), Dict({{"n", I(4)}}), "0.25", 5},
      {"NaN in the second", Dict({{"a", F(1.0)}}), Dict({{"a", F(kNaN)}}), "0.0", 5},
      {"an overflowing int", Dict({{"a", F(1.0)}, {"n", huge}}), Dict({{"a", F(1.0)}, {"n", I(1)}}),
       "Overflow", 2},
      // Texts and bools: equality alone, then max()'s comparison.
      {"texts and a bool", Dict({{"s", S("GC")}, {"b", B(false)}}), Dict({{"s", S("GC")}, {"b", B(false)}}),
       "0.0", 2},
      {"texts that differ", Dict({{"s", S("ACGT")}}), Dict({{"s", S("ACGA")}}), "inf", 1},
      {"a text beside an equal int", Dict({{"s", S("1")}}), Dict({{"s", I(1)}}), "inf", 1},
      {"a bool beside the equal int", Dict({{"b", B(true)}}), Dict({{"b", I(1)}}), "0.0", 1},
      {"None in both", Dict({{"n", PyValue::none()}}), Dict({{"n", PyValue::none()}}), "inf", 1},
      // Lists: each item's difference, their max() with 0.0, then the
      // running maximum.
      {"equal lists", Dict({{"xs", L({F(1.0), F(0.5), F(-0.0), I(3)})}}),
       Dict({{"xs", L({F(1.0), F(0.5), F(0.0), I(3)})}}), "0.0", 9},
      {"empty lists", Dict({{"xs", L({})}}), Dict({{"xs", L({})}}), "0.0", 1},
      {"lists of unequal length", Dict({{"xs", L({F(1.0)})}}), Dict({{"xs", L({F(1.0), F(1.0)})}}),
       "inf", 1},
      {"a list beside a tuple", Dict({{"xs", L({F(1.0)})}}), Dict({{"xs", T({F(1.0)})}}), "0.0", 3},
      {"nested lists that differ", Dict({{"xs", L({L({F(4.0)}), F(2.0)})}}),
       Dict({{"xs", L({L({F(3.0)}), F(2.0)})}}), "0.25", 9},
      // The "items" call on a list fails as the runtime's method call does.
      {"not a dict", Dict({{"a", F(1.0)}}), L({F(1.0)}), "Unsupported(\"method .items\")", 0},
  };
  auto run = [](const Case& c, uint64_t budget_after) {
    return within_budget([&] { return bio_compare_outputs(c.first, c.second); }, budget_after, false);
  };
  for (const Case& c : cases) {
    const auto [text, steps] = run(c, UINT64_MAX);
    EXPECT_EQ(text, c.result) << c.what;
    EXPECT_EQ(steps, c.steps) << c.what;
    for (uint64_t budget = 0; budget < steps; ++budget) {
      EXPECT_EQ(run(c, budget).first, "Unsupported(\"work limit\")") << c.what << ", budget " << budget;
    }
  }
}

// Two runs' dicts as a body makes them, each key the same str object in
// both: the equal floats and strs taken first give what the general comparison
// gives, the same value to the bit or the same error, the same steps, and
// the work limit at each of those steps.
TEST(BioCompareOutputs, EqualValuesTakenFirstAreTheGeneralComparison) {
  const PyValue ka = S("V1"), kb = S("V_diluent_volume_in_litres"), kc = S("c"), kd = S("seq");
  auto pair_of = [&](std::vector<std::pair<PyValue, PyValue>> first,
                     std::vector<std::pair<PyValue, PyValue>> second) {
    auto dict = [&](std::vector<std::pair<PyValue, PyValue>> entries) {
      qd::PyPairs pairs;
      for (auto& [k, v] : entries) pairs.emplace_back(k, std::move(v));
      return qd::py_dict_new(std::move(pairs));
    };
    return std::make_pair(dict(std::move(first)), dict(std::move(second)));
  };
  const std::vector<std::pair<PyValue, PyValue>> cases = {
      pair_of({{ka, F(5e-7)}, {kb, F(9.5e-6)}, {kc, F(-3.25)}}, {{ka, F(5e-7)}, {kb, F(9.5e-6)}, {kc, F(-3.25)}}),
      pair_of({{ka, F(0.0)}, {kb, F(-0.0)}}, {{ka, F(-0.0)}, {kb, F(0.0)}}),
      // A difference first, then equal floats beside the larger maximum.
      pair_of({{ka, F(2.0)}, {kb, F(1.0)}, {kc, F(7.0)}}, {{ka, F(2.5)}, {kb, F(1.0)}, {kc, F(7.0)}}),
      // A NaN maximum, then an infinite one, then equal floats.
      pair_of({{ka, F(kInf)}, {kb, F(1.0)}}, {{ka, F(kInf)}, {kb, F(1.0)}}),
      pair_of({{ka, F(1.0)}, {kb, F(0.0)}, {kc, F(4.0)}}, {{ka, F(kNaN)}, {kb, F(1.0)}, {kc, F(4.0)}}),
      pair_of({{ka, F(1.0)}, {kb, F(kNaN)}}, {{ka, F(1.0)}, {kb, F(kNaN)}}),
      pair_of({{ka, F(1e308)}, {kb, F(5e-324)}}, {{ka, F(1e308)}, {kb, F(5e-324)}}),
      // Other values among the floats: a str, an int beside a float, a list.
      pair_of({{kd, S("ACGT")}, {ka, F(1.5)}, {kb, I(2)}, {kc, L({F(1.0)})}},
              {{kd, S("ACGT")}, {ka, F(1.5)}, {kb, F(2.0)}, {kc, L({F(1.0)})}}),
      // Texts: equal ones, long ones, ones that differ, a text beside its
      // number, among floats and after a NaN maximum.
      pair_of({{kd, S("ACGT")}, {ka, S(std::string(200, 'G'))}}, {{kd, S("ACGT")}, {ka, S(std::string(200, 'G'))}}),
      pair_of({{kd, S("ACGT")}, {ka, F(1.0)}}, {{kd, S("ACGA")}, {ka, F(1.0)}}),
      pair_of({{kd, S("")}, {ka, S("1")}}, {{kd, S("")}, {ka, I(1)}}),
      pair_of({{ka, F(1.0)}, {kd, S("GC")}}, {{ka, F(kNaN)}, {kd, S("GC")}}),
      // The second in another order: its keys are looked up.
      pair_of({{ka, F(1.0)}, {kb, F(2.0)}}, {{kb, F(2.0)}, {ka, F(1.0)}}),
      pair_of({{ka, F(1.0)}}, {{ka, F(1.0)}, {kb, F(1.0)}}),
  };
  auto run = [](auto compare, const std::pair<PyValue, PyValue>& c, uint64_t budget_after) {
    return within_budget([&] { return compare(c.first, c.second); }, budget_after, true);
  };
  for (const auto& c : cases) {
    const std::string what = qd::py_repr(c.first) + " and " + qd::py_repr(c.second);
    const auto general = run(bio_compare_outputs_general, c, UINT64_MAX);
    EXPECT_EQ(run(bio_compare_outputs, c, UINT64_MAX), general) << what;
    for (uint64_t budget = 0; budget <= general.second; ++budget) {
      EXPECT_EQ(run(bio_compare_outputs, c, budget), run(bio_compare_outputs_general, c, budget))
          << what << ", budget " << budget;
    }
  }
}

// --- texts of the lines
// -------------------------------------------------------------------------------

TEST(BioResidualText, PlainDecimalShortestDigits) {
  const std::vector<std::pair<double, std::string>> cases = {
      {2.5e-9, "0.0000000025"},
      {2e-9, "0.000000002"},
      {3.0, "3"},
      {0.0, "0"},
      {0.5, "0.5"},
      {1234.5, "1234.5"},
      {1e21, "1000000000000000000000"},
      {1e-20, "0.00000000000000000001"},
      {kInf, "inf"},
      {kNaN, "NaN"},
      {0.6666666666666666, "0.6666666666666666"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(bio_residual_text(x), text) << x;
}

}}  // namespace
}  // namespace cmb
