// solve over a small pack of its own, with a test dispatcher in the Model's
// run slot: outcome codes and messages, the order of the checks, units and
// coercion through solve, conditions, whole-number kinds, the expression
// road, the Answer's JSON form, its copy and the last-Answer cell.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "solve/engine.h"
#include "json/json.h"
#include "pack/pack.h"
#include "pack/py_io.h"
#include "runtime/py_ops.h"
#include "../support/py_test_values.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "solve_test",
  "kinds": {
    "length": {"dim": ["0", "1"], "unit": "m"},
    "time": {"dim": ["0", "0", "1"], "unit": "s"},
    "rate": {"dim": ["0", "0", "-1"], "unit": "1/s"},
    "volume": {"dim": ["0", "3"], "unit": "m^3"},
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"},
    "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"},
    "temperature_difference": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true},
    "angular_frequency": {"dim": ["0", "0", "-1", "0", "0", "0", "0", "1"], "unit": "rad/s"}
  },
  "relations": [
    {"key": "f_motion", "name": "Uniform motion", "symbols": {"d": {"kind": "length"}},
     "order": ["d"], "forms": {}, "residual_terms": [], "residual_bounded": []}
  ],
  "procedures": [
    {
      "key": "cmb_absorbance_ratios", "name": "Absorbance ratios", "native": true,
      "method": "r = A260 / A280", "primary": "ratio_260_280",
      "structured_example": "solve('cmb_absorbance_ratios', A260=0.9, A280=0.5, A230=0.42)",
      "inputs": [
        {"symbol": "A260", "kind": "number", "meaning": "absorbance at 260 nm", "type": "number"},
        {"symbol": "A280", "kind": "number", "meaning": "absorbance at 280 nm", "type": "number"},
        {"symbol": "A230", "kind": "number", "meaning": "absorbance at 230 nm (optional)", "type": "number", "required": false},
        {"symbol": "A320", "kind": "number", "meaning": "background absorbance at 320 nm (default 0)", "type": "number", "required": false}
      ],
      "outputs": [
        {"symbol": "ratio_260_280", "kind": "number", "meaning": "purity ratio A260/A280", "expr": null}
      ]
    },
    {
      "key": "t_dilution", "name": "Dilution", "native": true, "method": "C2 = C1 V1 / V2",
      "primary": "C2", "assumptions": ["volumes add", "the solute stays dissolved"],
      "structured_example": "solve('t_dilution', C1='2 mmol/L', V1='1 mL', V2='10 mL')",
      "inputs": [
        {"symbol": "C1", "kind": "molar_concentration", "meaning": "stock concentration"},
        {"symbol": "V1", "kind": "volume", "meaning": "stock volume", "type": "number"},
        {"symbol": "V2", "kind": "volume", "meaning": "final volume", "type": ""},
        {"symbol": "T", "kind": "temperature", "meaning": "temperature", "required": false},
        {"symbol": "dT", "kind": "temperature_difference", "meaning": "warming", "required": false},
        {"symbol": "L", "kind": "length", "meaning": "path length", "required": false},
        {"symbol": "tag", "kind": "no_such_kind", "meaning": "a number of an unknown kind", "required": false}
      ],
      "outputs": [
        {"symbol": "factor", "kind": "number", "meaning": "dilution factor"},
        {"symbol": "C2", "kind": "molar_concentration", "meaning": "diluted concentration"}
      ]
    },
    {
      "key": "t_typed", "name": "Typed inputs", "native": true, "primary": "count",
      "inputs": [
        {"symbol": "seq", "kind": "sequence", "meaning": "sequence", "type": "text", "required": false, "min_length": 1, "max_length": 8},
        {"symbol": "mode", "kind": "mode", "meaning": "inhibition", "type": "choice", "required": false,
         "choices": ["competitive", "uncompetitive", "noncompetitive"]},
        {"symbol": "n", "kind": "number", "meaning": "cycles", "type": "integer", "required": false, "min": 1, "max": 3},
        {"symbol": "xs", "kind": "number", "meaning": "fractions", "type": "vector", "required": false},
        {"symbol": "flag", "kind": "number", "meaning": "switch", "type": "boolean", "required": false},
        {"symbol": "m", "kind": "number", "meaning": "matrix", "type": "matrix", "required": false},
        {"symbol": "g", "kind": "number", "meaning": "graph", "type": "edges", "required": false},
        {"symbol": "w", "kind": "length", "meaning": "width", "required": false},
        {"symbol": "omega", "kind": "angular_frequency", "meaning": "rotor speed", "required": false},
        {"symbol": "identity", "kind": "number", "meaning": "sequence identity in percent", "required": false}
      ],
      "outputs": [{"symbol": "count", "kind": "number", "meaning": "inputs seen"}]
    },
    {
      "key": "t_checks", "name": "Checks", "native": true, "primary": "z",
      "structured_example": "solve('t_checks', x=2, y=1)",
      "inputs": [
        {"symbol": "x", "kind": "number", "meaning": "first"},
        {"symbol": "y", "kind": "number", "meaning": "second"},
        {"symbol": "count", "kind": "integer", "meaning": "a count", "required": false}
      ],
      "conditions": [
        {"text": "x > y", "diff": {"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "y"}]}]}, "op": ">"}
      ],
      "outputs": [{"symbol": "z", "kind": "number", "meaning": "difference"}]
    },
    {
      "key": "t_growth", "name": "Growth", "native": false, "primary": "N", "method": "N = N0 e^(k t)",
      "inputs": [
        {"symbol": "N0", "kind": "number", "meaning": "start"},
        {"symbol": "k", "kind": "rate", "meaning": "rate"},
        {"symbol": "t", "kind": "time", "meaning": "time"},
        {"symbol": "mode", "kind": "mode", "meaning": "mode", "type": "choice", "required": false, "choices": ["fast", "slow"]},
        {"symbol": "xs", "kind": "number", "meaning": "list", "type": "vector", "required": false}
      ],
      "outputs": [
        {"symbol": "N", "kind": "number", "meaning": "population",
         "expr": {"*": [{"s": "N0"}, {"f": "exp", "a": [{"*": [{"s": "k"}, {"s": "t"}]}]}]}},
        {"symbol": "tau", "kind": "time", "meaning": "time constant", "expr": {"^": [{"s": "k"}, {"n": -1}]}}
      ],
      "equations": [
        {"lhs": {"s": "N"}, "rhs": {"*": [{"s": "N0"}, {"f": "exp", "a": [{"*": [{"s": "k"}, {"s": "t"}]}]}]}}
      ]
    },
    {
      "key": "t_root", "name": "Square root", "native": false, "primary": "r",
      "inputs": [{"symbol": "x", "kind": "number", "meaning": "radicand"}],
      "outputs": [
        {"symbol": "r", "kind": "number", "meaning": "root", "expr": {"^": [{"s": "x"}, {"q": [1, 2]}]}},
        {"symbol": "s", "kind": "number", "meaning": "no expression"}
      ]
    },
    {
      "key": "t_run", "name": "Run", "native": true, "primary": "out",
      "inputs": [
        {"symbol": "r", "kind": "number", "meaning": "residual to report"},
        {"symbol": "shape", "kind": "shape", "meaning": "result shape", "type": "choice", "required": false,
         "choices": ["number", "text", "list", "null", "huge", "missing", "nothing", "invalid", "throw"]}
      ],
      "outputs": [
        {"symbol": "first", "kind": "time", "meaning": "the first output"},
        {"symbol": "out", "kind": "length", "meaning": "the output"}
      ]
    }
  ]
})json";

// The inputs the dispatcher last received on this thread.
thread_local InputArgs t_seen;

double arg_float(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  return it == args.end() || it->second.as_float() == nullptr ? 0.0 : *it->second.as_float();
}

// The dilution body on runtime values: C2 = C1 * V1 / V2.
PyResult<PyValue> dilution_body(const PyValue& c1, const PyValue& v1, const PyValue& v2) {
  PyResult<PyValue> moles = py_mul(c1, v1);
  if (!moles.ok()) return moles.error();
  return py_truediv(*moles, v2);
}

RunResult test_run(std::string_view key, const InputArgs& args) {
  t_seen = args;
  if (key == "cmb_absorbance_ratios") {
    const double a280 = arg_float(args, "A280");
    if (a280 <= 0) return RunInvalid{"A280 must be a positive number"};
    return RunDone{{{"ratio_260_280", JsonValue(arg_float(args, "A260") / a280)}}, 0.0};
  }
  if (key == "t_dilution") {
    const PyValue c1 = py_from_input(args.at("C1"));
    const PyValue v1 = py_from_input(args.at("V1"));
    const PyValue v2 = py_from_input(args.at("V2"));
    // The body runs twice, as the model's self-check does, and the residual
    // compares the two runs.
    PyResult<PyValue> first = dilution_body(c1, v1, v2);
    PyResult<PyValue> second = dilution_body(c1, v1, v2);
    if (!first.ok() || !second.ok()) return RunNothing{};
    const double a = first->as_float(), b = second->as_float();
    const double residual = std::fabs(a - b) / std::max(1.0, std::fabs(a) + std::fabs(b));
    PyResult<PyValue> factor = py_truediv(v2, v1);
    if (!factor.ok()) return RunNothing{};
    return RunDone{{{"factor", py_to_json(*factor)}, {"C2", py_to_json(*first)}}, residual};
  }
  if (key == "t_typed") return RunDone{{{"count", JsonValue(args.size())}}, 0.0};
  if (key == "t_checks") {
    return RunDone{{{"z", JsonValue(arg_float(args, "x") - arg_float(args, "y"))}}, 0.0};
  }
  if (key == "t_run") {
    const double r = arg_float(args, "r");
    auto it = args.find("shape");
    const std::string shape = it == args.end() ? "number" : *it->second.as_text();
    JsonValue out(2.5);
    if (shape == "text") out = JsonValue("ACGT");
    if (shape == "list") out = JsonValue(JsonArray{JsonValue(1), JsonValue(2)});
    if (shape == "null") out = JsonValue();
    if (shape == "huge") out = *JsonValue::number_from_text("1e400");
    if (shape == "nothing") return RunNothing{};
    if (shape == "invalid") return RunInvalid{"shape must be plain"};
    if (shape == "throw") throw std::runtime_error("a dispatcher that breaks its promise");
    std::vector<RunOutputItem> items = {{"first", JsonValue(1)}};
    if (shape != "missing") items.push_back({"out", std::move(out)});
    items.push_back({"unlisted", JsonValue(3)});
    return RunDone{std::move(items), r};
  }
  return RunNothing{};
}

const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

InputItem text(const char* name, const char* value) { return {name, InputValue::from_text(value)}; }
InputItem num(const char* name, double value) { return {name, InputValue::from_float(value)}; }
InputItem integer(const char* name, int64_t value) { return {name, InputValue::from_int(value)}; }
InputItem json(const char* name, const char* value) {
  JsonParseResult j = json_parse(value);
  return {name, InputValue::wrap_json(*j)};
}

// solve with the items in a vector, so that tests can write them in braces.
Answer run(const Model& model, std::string_view key, const std::vector<InputItem>& items,
           std::optional<std::string_view> target = std::nullopt) {
  return solve(model, key, items, target);
}

std::vector<InputItem> dilution_items() {
  return {text("C1", "2 mmol/L"), text("V1", "0.5 L"), text("V2", "2 L")};
}

TEST(IndefiniteArticle, FollowsTheFirstLetter) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"angular frequency", "an"}, {"amount", "an"},   {"Energy", "an"}, {"osmotic pressure", "an"},
      {"ionic strength", "an"},    {"enzyme activity", "an"}, {"length", "a"},  {"molar mass", "a"},
      {"", "a"},                   {"1 mM", "a"},      {"\u00e9t\u00e9", "a"},
  };
  for (const auto& [phrase, article] : cases) EXPECT_EQ(indefinite_article(phrase), article) << phrase;
  EXPECT_EQ(kind_words("angular_frequency"), "angular frequency");
}

// --- outcomes and messages ---------------------------------------------------------

struct OutcomeCase {
  const char* label;
  const char* key;
  std::vector<InputItem> items;
  std::string_view outcome;
  std::string message;
};

TEST(Solve, OutcomesAndMessages) {
  const std::string absorbance_inputs =
      "A260 (absorbance at 260 nm), A280 (absorbance at 280 nm), A230 (absorbance at 230 nm "
      "(optional)), A320 (background absorbance at 320 nm (default 0))";
  const std::string internal(kMessageInternalError);
  const std::vector<OutcomeCase> cases = {
      {"unknown key", "cmb_nothing", {}, kOutcomeInvalidInput, "unknown capability 'cmb_nothing'"},
      {"unknown key, case differs", "CMB_ABSORBANCE_RATIOS", {}, kOutcomeInvalidInput,
       "unknown capability 'CMB_ABSORBANCE_RATIOS'"},
      {"unknown input", "cmb_absorbance_ratios", {num("A260", 1), num("zz", 1)}, kOutcomeInvalidInput,
       "'zz' is not an input of cmb_absorbance_ratios. It takes: " + absorbance_inputs + "."},
      {"unknown input hides missing inputs", "cmb_absorbance_ratios", {num("zz", 1)},
       kOutcomeInvalidInput,
       "'zz' is not an input of cmb_absorbance_ratios. It takes: " + absorbance_inputs + "."},
      {"no items", "cmb_absorbance_ratios", {}, kOutcomeNeedsInput,
       "cmb_absorbance_ratios needs A260, A280 (absorbance at 260 nm; absorbance at 280 nm). "
       "Example: solve('cmb_absorbance_ratios', A260=0.9, A280=0.5, A230=0.42)."},
      {"one required missing", "cmb_absorbance_ratios", {num("A260", 1), num("A230", 1)},
       kOutcomeNeedsInput,
       "cmb_absorbance_ratios needs A280 (absorbance at 280 nm). Example: solve('cmb_absorbance_ratios', "
       "A260=0.9, A280=0.5, A230=0.42)."},
      {"plain text", "cmb_absorbance_ratios", {text("A260", "abc")}, kOutcomeInvalidInput,
       "A260='abc' is not a number."},
      {"zero divisor", "cmb_absorbance_ratios", {text("A260", "1/0")}, kOutcomeInvalidInput,
       "A260='1/0' is not a number."},
      {"inf is refused", "cmb_absorbance_ratios", {text("A260", "inf")}, kOutcomeInvalidInput,
       "A260='inf' is not a number."},
      {"empty text", "cmb_absorbance_ratios", {text("A260", " ")}, kOutcomeInvalidInput,
       "A260=' ' is not a number."},
      {"a unit on a plain number", "cmb_absorbance_ratios", {text("A260", "0.5 m")}, kOutcomeInvalidInput,
       "A260='0.5 m' is not a number."},
      {"null", "cmb_absorbance_ratios", {json("A260", "null")}, kOutcomeInvalidInput,
       "A260=None is not a number."},
      {"a JSON list", "cmb_absorbance_ratios", {json("A260", "[1, \"a\"]")}, kOutcomeInvalidInput,
       "A260=[1, 'a'] is not a number."},
      {"a JSON number left wrapped", "cmb_absorbance_ratios", {json("A260", "2")}, kOutcomeInvalidInput,
       "A260=2 is not a number."},
      {"the first bad item wins", "cmb_absorbance_ratios", {text("A260", "abc"), num("zz", 1)},
       kOutcomeInvalidInput, "A260='abc' is not a number."},
      {"dimension", "t_dilution", {text("L", "5 s")}, kOutcomeInvalidInput,
       "L is a length: its unit must be like m, not 's'."},
      {"a unit read before for another kind", "t_dilution", {text("V1", "0.5 L"), text("L", "2 L")},
       kOutcomeInvalidInput, "L is a length: its unit must be like m, not 'L'."},
      {"dimension of the kind's name with blanks", "t_dilution", {text("C1", "2 mol/L/s")},
       kOutcomeInvalidInput,
       "C1 is a molar concentration: its unit must be like mol/m^3, not 'mol/L/s'."},
      {"unreadable number", "t_dilution", {text("C1", "abc")}, kOutcomeInvalidInput,
       "cannot read C1='abc': give a number and a unit of molar concentration (e.g. '3 mol/m^3')."},
      {"unreadable unit", "t_dilution", {text("C1", "3 mM")}, kOutcomeInvalidInput,
       "cannot read C1='3 mM': give a number and a unit of molar concentration (e.g. '3 mol/m^3')."},
      // A unit whose scale no double holds reads as no unit, as in the form.
      {"a unit's scale overflows", "t_dilution", {text("C1", "5 mmol/L*km^103/m^103")}, kOutcomeInvalidInput,
       "cannot read C1='5 mmol/L*km^103/m^103': give a number and a unit of molar concentration (e.g. '3 "
       "mol/m^3')."},
      {"a unit's scale is below every double", "t_dilution", {text("C1", "5 mmol/L*m^110/km^110")},
       kOutcomeInvalidInput,
       "cannot read C1='5 mmol/L*m^110/km^110': give a number and a unit of molar concentration (e.g. '3 "
       "mol/m^3')."},
      {"a quantity from JSON", "t_dilution", {json("C1", "true")}, kOutcomeInvalidInput,
       "cannot read C1=True: give a number and a unit of molar concentration (e.g. '3 mol/m^3')."},
      {"an offset unit in a product", "t_dilution", {text("T", "25 degC/s")}, kOutcomeInvalidInput,
       "cannot read T='25 degC/s': give a number and a unit of temperature (e.g. '3 K')."},
      {"dispatcher refuses", "cmb_absorbance_ratios", {num("A260", 1), num("A280", 0)},
       kOutcomeInvalidInput, "Absorbance ratios: A280 must be a positive number."},
      {"dispatcher gives nothing", "t_run", {num("r", 0), text("shape", "nothing")},
       kOutcomeInternalError, internal},
      {"dispatcher throws", "t_run", {num("r", 0), text("shape", "throw")}, kOutcomeInternalError,
       internal},
      {"dispatcher invalid", "t_run", {num("r", 0), text("shape", "invalid")}, kOutcomeInvalidInput,
       "Run: shape must be plain."},
      {"formula family: the one symbol given", "f_motion", {text("d", "3 m")}, kOutcomeInvalidInput,
       "every quantity of f_motion is given; leave out the one to compute (or pass target=)."},
      {"solved", "cmb_absorbance_ratios", {num("A260", 0.9), num("A280", 0.5)}, kOutcomeSolved, ""},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.label);
    Answer a = run(test_model(), c.key, c.items);
    EXPECT_EQ(a.outcome, c.outcome);
    EXPECT_EQ(a.message, c.message);
  }
}

TEST(Solve, FailureAnswersCarryOnlyWhatTheirMakerPutsIn) {
  Answer unknown = run(test_model(), "t_dilution", {text("C1", "2 mmol/L"), num("zz", 1)});
  EXPECT_FALSE(unknown.solved_for);
  EXPECT_TRUE(unknown.si.empty());  // the C1 read before is dropped
  EXPECT_TRUE(unknown.input_details.empty());

  Answer refused = run(test_model(), "cmb_absorbance_ratios", {num("A280", 0), num("A260", 1)});
  ASSERT_EQ(refused.outcome, kOutcomeInvalidInput);
  EXPECT_EQ(refused.solved_for, "ratio_260_280");
  EXPECT_EQ(refused.si, (SiList{{"A280", 0.0}, {"A260", 1.0}}));
  EXPECT_FALSE(refused.value);
  EXPECT_FALSE(refused.unit);
  EXPECT_FALSE(refused.target);
  EXPECT_TRUE(refused.name().empty());
}

TEST(Solve, NoDispatcherIsAnInternalError) {
  Model model = load_test_model(kPack, test_run);
  model.run = nullptr;
  Answer a = run(model, "cmb_absorbance_ratios", {num("A260", 1), num("A280", 1)});
  EXPECT_EQ(a.outcome, kOutcomeInternalError);
  EXPECT_EQ(a.message, kMessageInternalError);
}

// --- the dispatcher's result ----------------------------------------------------------

TEST(Solve, ResidualDecidesSolved) {
  struct Case {
    double residual;
    std::string_view outcome;
  };
  const std::vector<Case> cases = {
      {0.0, kOutcomeSolved},
      {1e-9, kOutcomeSolved},
      {std::nextafter(1e-9, 1.0), kOutcomeInternalError},
      {kNaN, kOutcomeInternalError},
      {std::numeric_limits<double>::infinity(), kOutcomeInternalError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.residual);
    Answer a = run(test_model(), "t_run", {num("r", c.residual)});
    EXPECT_EQ(a.outcome, c.outcome);
    const bool ok = c.outcome == kOutcomeSolved;
    EXPECT_EQ(a.message, ok ? "" : kMessageCheckFailed);
    EXPECT_EQ(a.values.empty(), !ok);
    EXPECT_EQ(a.value.has_value(), ok);
    // A failed check still names the capability and its inputs.
    EXPECT_EQ(a.name(), "Run");
    EXPECT_EQ(a.unit, "m");
    EXPECT_EQ(a.solved_for, "out");
    EXPECT_EQ(a.si.size(), 1u);
  }
}

TEST(Solve, PrimaryValueOnlyForAFiniteNumber) {
  struct Case {
    const char* shape;
    std::optional<double> value;
  };
  const std::vector<Case> cases = {
      {"number", 2.5}, {"text", std::nullopt}, {"list", std::nullopt},
      {"null", std::nullopt}, {"huge", std::nullopt}, {"missing", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Answer a = run(test_model(), "t_run", {num("r", 0), text("shape", c.shape)});
    EXPECT_EQ(a.outcome, kOutcomeSolved);  // the check is the residual alone
    EXPECT_EQ(a.value, c.value);
  }
  Answer listed = run(test_model(), "t_run", {num("r", 0), text("shape", "list")});
  ASSERT_EQ(listed.values.size(), 3u);
  EXPECT_EQ(json_write(listed.values[1].value), "[1,2]");
}

TEST(Solve, SolvedAnswerFields) {
  Answer a = run(test_model(), "t_dilution", dilution_items(), "V2");
  ASSERT_EQ(a.outcome, kOutcomeSolved) << a.message;
  EXPECT_EQ(a.message, "");
  ASSERT_TRUE(a.value);
  EXPECT_EQ(*a.value, 0.5);  // 2 mmol/L is 2 mol/m^3, diluted fourfold
  EXPECT_EQ(a.unit, "mol/m^3");
  // The primary is what a procedure solves for, whatever target was passed.
  EXPECT_EQ(a.solved_for, "C2");
  EXPECT_EQ(a.target, "C2");
  // Both are the record's own name, shared rather than copied, and a copy
  // of the Answer reads the same names.
  const Procedure* record = model_find_procedure(test_model(), "t_dilution");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(&*a.solved_for, record->primary_name.get());
  EXPECT_EQ(&*a.target, record->primary_name.get());
  const Answer copy = answer_clone(a);
  EXPECT_EQ(copy.solved_for, "C2");
  EXPECT_EQ(copy.target, "C2");
  EXPECT_EQ(a.phrase(), "dilution factor");  // the first output's meaning, not the primary's
  EXPECT_EQ(a.assumptions(), (std::vector<std::string>{"volumes add", "the solute stays dissolved"}));
  EXPECT_EQ(a.name(), "Dilution");
  EXPECT_EQ(a.equation(), "C2 = C1 V1 / V2");
  ASSERT_EQ(a.values.size(), 2u);
  EXPECT_EQ(a.values[0].name, "factor");
  EXPECT_EQ(a.values[0].unit, "");
  EXPECT_EQ(json_write(a.values[0].value), "4.0");
  EXPECT_EQ(a.values[1].name, "C2");
  EXPECT_EQ(a.values[1].unit, "mol/m^3");
  ASSERT_EQ(a.input_details.size(), 3u);
  EXPECT_EQ(a.input_details[0].name, "C1");
  EXPECT_EQ(a.input_details[0].unit, "mol/m^3");
  EXPECT_DOUBLE_EQ(a.input_details[0].value, 2.0);
  EXPECT_EQ(a.input_details[0].text, "");
  EXPECT_EQ(a.input_details[2].unit, "m^3");

  // A target changes nothing in a procedure's answer.
  Answer without = run(test_model(), "t_dilution", dilution_items());
  EXPECT_EQ(json_write(answer_to_json(a)), json_write(answer_to_json(without)));
}

TEST(Solve, UnitOfAnUnlistedOutputIsEmpty) {
  Answer a = run(test_model(), "t_run", {num("r", 0)});
  ASSERT_EQ(a.values.size(), 3u);
  EXPECT_EQ(a.values[0].unit, "s");
  EXPECT_EQ(a.values[1].unit, "m");
  EXPECT_EQ(a.values[2].name, "unlisted");
  EXPECT_EQ(a.values[2].unit, "");
}

// A pack of one native procedure "t_twice" (y = x) over lengths and times,
// with the inputs and outputs given, as JSON array members.
std::string twice_pack(std::string_view inputs, std::string_view outputs) {
  return R"json({
    "model": "twice",
    "kinds": {
      "length": {"dim": ["0", "1"], "unit": "m"},
      "time": {"dim": ["0", "0", "1"], "unit": "s"}
    },
    "relations": [
      {"key": "f_motion", "name": "Uniform motion", "symbols": {"d": {"kind": "length"}},
       "order": ["d"], "forms": {}, "residual_terms": [], "residual_bounded": []}
    ],
    "procedures": [
      {
        "key": "t_twice", "name": "Twice", "native": true, "method": "y = x", "primary": "y",
        "structured_example": "solve('t_twice', x=1)",
        "inputs": )json" + std::string(inputs) + R"json(,
        "outputs": )json" + std::string(outputs) + R"json(
      }
    ]
  })json";
}

// A pack may repeat an output symbol: every item of that name takes the
// first such output's unit, wherever it stands.
TEST(Solve, ARepeatedOutputSymbolTakesTheFirstOutputsUnit) {
  const std::string pack = twice_pack(
      R"([{"symbol": "x", "kind": "number", "meaning": "a number", "type": "number"}])",
      R"([{"symbol": "y", "kind": "length", "meaning": "first y"},
          {"symbol": "y", "kind": "time", "meaning": "second y"},
          {"symbol": "z", "kind": "time", "meaning": "z"}])");
  const Model model = load_test_model(pack, [](std::string_view, const InputArgs&) -> RunResult {
    return RunDone{{{"y", JsonValue(1)}, {"y", JsonValue(2)}, {"z", JsonValue(3)}, {"y", JsonValue(4)}}, 0.0};
  });
  Answer a = run(model, "t_twice", {num("x", 1)});
  ASSERT_EQ(a.outcome, kOutcomeSolved) << a.message;
  ASSERT_EQ(a.values.size(), 4u);
  EXPECT_EQ(a.values[0].unit, "m");
  EXPECT_EQ(a.values[1].unit, "m");
  EXPECT_EQ(a.values[2].unit, "s");
  EXPECT_EQ(a.values[3].unit, "m");
  EXPECT_EQ(a.unit, "m");
}

// So may an input symbol: every item of that name is read as the first such
// input, wherever the item stands in the request.
TEST(Solve, ARepeatedInputSymbolIsReadAsTheFirstInput) {
  const std::string pack = twice_pack(
      R"([{"symbol": "x", "kind": "length", "meaning": "a length", "type": "number"},
          {"symbol": "x", "kind": "time", "meaning": "a time", "type": "number"}])",
      R"([{"symbol": "y", "kind": "length", "meaning": "y"}])");
  const Model model = load_test_model(pack, [](std::string_view, const InputArgs&) -> RunResult {
    return RunDone{{{"y", JsonValue(1)}}, 0.0};
  });
  // The second item stands at the place of the second input, a time, yet
  // is read as a length; it keeps the first item's place with its value.
  Answer a = run(model, "t_twice", {num("x", 5), text("x", "2 m")});
  ASSERT_EQ(a.outcome, kOutcomeSolved) << a.message;
  EXPECT_EQ(a.si, (SiList{{"x", 2.0}}));
  ASSERT_EQ(a.input_details.size(), 1u);
  EXPECT_EQ(a.input_details[0].unit, "m");
  Answer refused = run(model, "t_twice", {num("x", 5), text("x", "2 s")});
  EXPECT_EQ(refused.outcome, kOutcomeInvalidInput);
}

// --- reading numbers and quantities -----------------------------------------------------

struct SiCase {
  InputItem item;
  double si;
};

TEST(Solve, QuantitiesInSi) {
  const std::vector<SiCase> cases = {
      {text("C1", "2500 nmol/L"), 2.5e-3},
      {text("C1", "2500nmol/L"), 2.5e-3},
      {text("C1", " \t2500 (nmol/L)  "), 2.5e-3},
      {text("C1", "\u00a02 mol/m^3"), 2.0},  // no-break space before the number
      {text("C1", "2"), 2.0},                // the kind's own unit
      {text("C1", "1e-3 mol/L"), 1.0},
      {text("C1", "+2.E1 umol/mL"), 20.0},
      {integer("C1", 300), 300.0},
      {num("C1", 0.25), 0.25},
      {text("V1", ".5 mL"), 5e-7},
      {text("V1", "1e3 uL"), 1e-6},
      {text("V1", "2 cm^3"), 2e-6},
      {text("T", "25 degC"), 298.15},
      {text("T", "25 °C"), 298.15},
      {text("T", "300"), 300.0},
      {text("dT", "25 degC"), 25.0},  // a difference leaves the offset out
      {text("L", "3 km"), 3000.0},
      {text("L", "-4.5 mm"), -4.5e-3},
      {text("tag", "3/4"), 0.75},  // an unknown kind is read as a plain number
  };
  for (const SiCase& c : cases) {
    SCOPED_TRACE(c.item.name + "=" + input_value_repr(c.item.value));
    std::vector<InputItem> items = dilution_items();
    items.push_back(c.item);
    Answer a = run(test_model(), "t_dilution", items);
    ASSERT_EQ(a.outcome, kOutcomeSolved) << a.message;
    double got = kNaN;
    for (const SiValue& e : a.si) {
      if (e.name == c.item.name) got = e.value;
    }
    EXPECT_NEAR(got, c.si, std::fabs(c.si) * 1e-12);
    EXPECT_DOUBLE_EQ(arg_float(t_seen, c.item.name.c_str()), got);
  }
}

TEST(Solve, PlainNumbers) {
  const std::vector<SiCase> cases = {
      {text("A260", "3/4"), 0.75},
      {text("A260", "1e3"), 1000.0},
      {text("A260", " 2 5 "), 25.0},
      {text("A260", "1 / 8"), 0.125},
      {text("A260", "-0.5"), -0.5},
      {json("A260", "true"), 1.0},
      {json("A260", "false"), 0.0},
      {integer("A260", -7), -7.0},
      {num("A260", 0.9), 0.9},
      // A "%" reads as the question reader reads it: a hundredth.
      {text("A260", "0.9%"), 0.009000000000000001},
      {text("A260", "50 %"), 0.5},
  };
  for (const SiCase& c : cases) {
    SCOPED_TRACE(input_value_repr(c.item.value));
    Answer a = run(test_model(), "cmb_absorbance_ratios", {c.item, num("A280", 1)});
    ASSERT_EQ(a.outcome, kOutcomeSolved) << a.message;
    ASSERT_FALSE(a.si.empty());
    EXPECT_EQ(a.si[0].name, "A260");
    EXPECT_DOUBLE_EQ(a.si[0].value, c.si);
  }
}

// An input whose meaning speaks of "percent" takes the number before "%" as
// it is written.
TEST(Solve, PercentageKeepsItsWrittenSize) {
  const Answer a = run(test_model(), "t_typed", {text("identity", "97.5%")});
  ASSERT_EQ(a.outcome, kOutcomeSolved) << a.message;
  EXPECT_EQ(a.si, (SiList{{"identity", 97.5}}));
  const Answer refused = run(test_model(), "t_typed", {text("identity", "97.5%%")});
  EXPECT_EQ(refused.message, "identity='97.5%%' is not a number.");
}

TEST(Solve, RepeatedItemKeepsItsFirstPlace) {
  Answer a = run(test_model(), "cmb_absorbance_ratios",
                   {num("A260", 1), num("A280", 2), num("A230", 3), text("A260", "4")});
  ASSERT_EQ(a.outcome, kOutcomeSolved);
  EXPECT_EQ(a.si, (SiList{{"A260", 4.0}, {"A280", 2.0}, {"A230", 3.0}}));
  EXPECT_EQ(*a.value, 2.0);  // the later value reached the dispatcher
}

TEST(ReadQuantityInput, Forms) {
  struct Case {
    InputValue raw;
    std::optional<double> number;
    const char* unit;
  };
  const std::vector<Case> cases = {
      {InputValue::from_text("2500 nmol/L"), 2500.0, "nmol/L"},
      {InputValue::from_text("  2500 (nmol/L)  "), 2500.0, "(nmol/L)"},
      {InputValue::from_text(".5 mL"), 0.5, "mL"},
      {InputValue::from_text("3e"), 3.0, "e"},  // no digit after e: the unit begins there
      {InputValue::from_text("3e+ m"), 3.0, "e+ m"},
      {InputValue::from_text("3E-2m"), 0.03, "m"},
      {InputValue::from_text("5."), 5.0, "dflt"},
      {InputValue::from_text("-2 eV"), -2.0, "eV"},
      {InputValue::from_text("7 \u00a0"), 7.0, "dflt"},
      {InputValue::from_int(4), 4.0, "dflt"},
      {InputValue::from_float(kNaN), kNaN, "dflt"},
      {InputValue::from_text("-kg"), std::nullopt, ""},
      {InputValue::from_text("mL"), std::nullopt, ""},
      {InputValue::from_text("."), std::nullopt, ""},
      {InputValue::from_text("+"), std::nullopt, ""},
      {InputValue::from_text(" \t "), std::nullopt, ""},
      {InputValue::from_text(""), std::nullopt, ""},
      {InputValue::from_text("inf K"), std::nullopt, ""},
      {InputValue::wrap_json(JsonValue(2)), std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(input_value_repr(c.raw));
    std::optional<QuantityReading> r = read_quantity_input(c.raw, "dflt");
    ASSERT_EQ(r.has_value(), c.number.has_value());
    if (!r) continue;
    if (std::isnan(*c.number)) {
      EXPECT_TRUE(std::isnan(r->number));
    } else {
      EXPECT_DOUBLE_EQ(r->number, *c.number);
    }
    EXPECT_EQ(r->unit, c.unit);
  }
}

// --- coercion through solve -----------------------------------------------------------

TEST(Solve, CoercedInputsReachTheDispatcher) {
  struct Case {
    InputItem item;
    InputArg expected;
  };
  const std::vector<Case> cases = {
      {text("seq", " ACGT "), InputArg::make_text(" ACGT ")},
      {text("mode", "  COMPETITIVE "), InputArg::make_text("competitive")},
      {text("n", "+3"), InputArg::make_int(3)},
      {num("n", 2.0), InputArg::make_int(2)},
      {text("xs", "1, 2; 3 4"), InputArg::make_vector({1, 2, 3, 4})},
      {json("xs", "[1, \"2\", 3.5]"), InputArg::make_vector({1, 2, 3.5})},
      {text("flag", "Yes"), InputArg::make_bool(true)},
      {json("flag", "false"), InputArg::make_bool(false)},
      {text("m", "1 2; 3 4"), InputArg::make_matrix({{1, 2}, {3, 4}})},
      {text("g", "A-B 4; B-C 2"), InputArg::make_edges({{"A", "B", 4.0}, {"B", "C", 2.0}})},
      {json("g", "[[\"A\", \"B\"]]"), InputArg::make_edges({{"A", "B", std::nullopt}})},
      {text("w", "3 cm"), InputArg::make_float(0.03)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.name + "=" + input_value_repr(c.item.value));
    Answer a = run(test_model(), "t_typed", {c.item});
    ASSERT_EQ(a.outcome, kOutcomeSolved) << a.message;
    ASSERT_EQ(t_seen.size(), 1u);
    EXPECT_EQ(t_seen.at(c.item.name), c.expected);
  }
}

TEST(Solve, CoercionFailures) {
  struct Case {
    InputItem item;
    const char* message;
  };
  const std::vector<Case> cases = {
      {text("seq", ""), "seq: needs at least 1 entries, got 0."},
      {text("seq", "ACGTACGTA"), "seq: allows at most 8 entries, got 9."},
      {integer("seq", 5), "seq: expected text, got 5."},
      {text("mode", "comp"), "mode: one of competitive, uncompetitive, noncompetitive; got 'comp'."},
      {text("n", "3.5"), "n: expected a whole number written exactly, got '3.5'."},
      {text("n", "abc"), "n: 'abc' is not a number."},
      {json("n", "true"), "n: expected a whole number, got True."},
      {integer("n", 0), "n: must be at least 1, got 0."},
      {integer("n", 4), "n: must be at most 3, got 4."},
      {text("xs", "3 mM"), "xs: 'mM' is not a number."},
      // No message of the coercion's own: solve words the sentence.
      {integer("xs", 5), "xs: expected a vector, got 5."},
      {json("m", "true"), "m: expected a matrix, got True."},
      {text("flag", "on"), "flag: expected true or false, got 'on'."},
      {text("m", "1 2; 3"), "m: expected a rectangular matrix (rows of equal length)."},
      {text("g", "A"), "g: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'."},
      {text("g", "A-B 4, B-C"), "g: give a weight for every edge or for none."},
      {text("w", "3 s"), "w is a length: its unit must be like m, not 's'."},
      {text("omega", "3 Hz"), "omega is an angular frequency: its unit must be like rad/s, not 'Hz'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.name + "=" + input_value_repr(c.item.value));
    Answer a = run(test_model(), "t_typed", {c.item});
    EXPECT_EQ(a.outcome, kOutcomeInvalidInput);
    EXPECT_EQ(a.message, c.message);
  }
}

// A message shows at most 60 characters of a value the user gave, then "…":
// a megabyte pasted into a field must not come back as a megabyte of text.
TEST(Solve, LongValuesAreCutInMessages) {
  const std::string ones(60, '1');
  const std::string sixty(60, 'y');
  std::string accents;
  for (int i = 0; i < 70; ++i) accents += "\u00e9";  // é, two bytes each
  std::string first_sixty_accents;
  for (int i = 0; i < 60; ++i) first_sixty_accents += "\u00e9";
  std::string list = "[";
  for (int i = 0; i < 100; ++i) list += (i ? ", " : "") + std::to_string(i);
  list += "]";
  const std::string listed = "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1\u2026";
  const std::string choices = "mode: one of competitive, uncompetitive, noncompetitive; got '";

  struct Case {
    const char* key;
    InputItem item;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"cmb_absorbance_ratios", {"A260", InputValue::from_text(std::string(1 << 20, '1') + "x")},
       "A260='" + ones + "\u2026' is not a number."},
      {"cmb_absorbance_ratios", {"A260", InputValue::wrap_json(*json_parse(list))},
       "A260=" + listed + " is not a number."},
      {"t_dilution", {"C1", InputValue::from_text(std::string(100, 'a'))},
       "cannot read C1='" + std::string(60, 'a') +
           "\u2026': give a number and a unit of molar concentration (e.g. '3 mol/m^3')."},
      {"t_typed", {"mode", InputValue::from_text(sixty)}, choices + sixty + "'."},
      {"t_typed", {"mode", InputValue::from_text(sixty + "z")}, choices + sixty + "\u2026'."},
      {"t_typed", {"mode", InputValue::from_text(accents)}, choices + first_sixty_accents + "\u2026'."},
      {"t_typed", {"g", InputValue::from_text(std::string(100, 'X'))},
       "g: cannot read the edge '" + std::string(60, 'X') + "\u2026'; write 'A-B 4' or 'A B 4'."},
  };
  for (const Case& c : cases) {
    Answer a = run(test_model(), c.key, {c.item});
    EXPECT_EQ(a.outcome, kOutcomeInvalidInput) << c.item.name;
    EXPECT_EQ(a.message, c.message) << c.item.name;
  }
  // The name of an input that does not exist, and a key, are cut the same way.
  const Answer unknown = run(test_model(), "t_typed", {text(std::string(100, 'q').c_str(), "1")});
  EXPECT_EQ(unknown.message.substr(0, 65), "'" + std::string(60, 'q') + "\u2026'");
  EXPECT_EQ(run(test_model(), std::string(100, 'k'), {}).message,
            "unknown capability '" + std::string(60, 'k') + "\u2026'");
}

TEST(Solve, TypedInputsOfAProcedureThatIsNotNative) {
  // Only choices are coerced for a procedure computed from its expressions.
  Answer a = run(test_model(), "t_growth", {json("xs", "[1, 2]")});
  EXPECT_EQ(a.message, "xs: a vector input is not supported by this build.");
  Answer b = run(test_model(), "t_growth", {text("mode", "Fast"), integer("N0", 1)});
  EXPECT_EQ(b.outcome, kOutcomeNeedsInput);
  Answer c = run(test_model(), "t_growth", {text("mode", "medium")});
  EXPECT_EQ(c.message, "mode: one of fast, slow; got 'medium'.");
}

TEST(Solve, TextInputsInTheInputDetails) {
  Answer a = run(test_model(), "t_typed",
                   {text("seq", "AC"), text("w", "2 mm"), text("mode", "Competitive"), text("seq", "GT")});
  ASSERT_EQ(a.outcome, kOutcomeSolved);
  ASSERT_EQ(a.input_details.size(), 3u);
  // Number inputs first, then text inputs, each name once with its last text.
  EXPECT_EQ(a.input_details[0].name, "w");
  EXPECT_EQ(a.input_details[0].unit, "m");
  EXPECT_DOUBLE_EQ(a.input_details[0].value, 0.002);
  for (size_t i = 1; i < 3; ++i) {
    const InputDetail& d = a.input_details[i];
    EXPECT_EQ(d.unit, "");
    EXPECT_TRUE(std::isnan(d.value));
    EXPECT_EQ(d.text, d.name == "seq" ? "GT" : "competitive") << d.name;
  }
  EXPECT_EQ(a.si, (SiList{{"w", 0.002}}));
}

// --- order of the checks ------------------------------------------------------------

TEST(Solve, EarlierFailuresHideLaterOnes) {
  struct Case {
    const char* label;
    std::vector<InputItem> items;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"item before required", {text("x", "abc")}, "x='abc' is not a number."},
      {"required before whole number", {num("x", 1), num("count", 2.5)},
       "t_checks needs y (second). Example: solve('t_checks', x=2, y=1)."},
      {"whole number before condition", {num("x", 1), num("y", 2), num("count", 2.5)},
       "Checks: count must be a whole number."},
      {"NaN is not whole", {num("x", 3), num("y", 2), num("count", kNaN)},
       "Checks: count must be a whole number."},
      {"condition before dispatcher", {num("x", 1), num("y", 2), num("count", 2)},
       "Checks: the condition x > y does not hold for these inputs."},
      {"a whole number passes", {num("x", 3), num("y", 2), num("count", -4)}, ""},
      {"a zero divisor", {num("x", 3), num("y", 2), text("count", "1/0.0")},
       "count='1/0.0' is not a number."},
      {"an infinity through a quotient", {num("x", 3), num("y", 2), text("count", "inf/2")}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Answer a = run(test_model(), "t_checks", c.items);
    EXPECT_EQ(a.message, c.message);
  }
}

TEST(Solve, ConditionOps) {
  struct Case {
    const char* op;
    double x;  // the condition's value is x - 0
    bool holds;
  };
  const std::vector<Case> cases = {
      {">", 1, true},    {">", 0, false},    {">", -1, false},
      {"<", -1, true},   {"<", 0, false},    {">=", 0, true},
      {">=", -1e-300, false}, {"<=", 0, true}, {"<=", 1e-300, false},
      {"!=", 0, false},  {"!=", 1e-12, false}, {"!=", -2e-12, true},
      {"==", 0, false},  {"", 1, false},     {">", kNaN, false},
      {"!=", kNaN, false},
  };
  Model model = load_test_model(kPack, test_run);
  Procedure* checks = nullptr;
  for (Procedure& p : model.procedures) {
    if (p.key == "t_checks") checks = &p;
  }
  ASSERT_NE(checks, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.x));
    checks->conditions[0].op = c.op;
    Answer a = run(model, "t_checks", {num("x", c.x), num("y", 0)});
    EXPECT_EQ(a.outcome, c.holds ? kOutcomeSolved : kOutcomeInvalidInput);
  }

  // A condition that does not evaluate, or whose value is not real, holds
  // under no op.
  checks->conditions[0].op = "!=";
  checks->conditions[0].diff = ExprNode::symbol("missing");
  EXPECT_EQ(run(model, "t_checks", {num("x", 1), num("y", 0)}).outcome, kOutcomeInvalidInput);
  checks->conditions[0].diff = ExprNode::power(ExprNode::symbol("x"), ExprNode::ratio(1, 2));
  EXPECT_EQ(run(model, "t_checks", {num("x", 4), num("y", 0)}).outcome, kOutcomeSolved);
  EXPECT_EQ(run(model, "t_checks", {num("x", -4), num("y", 0)}).outcome, kOutcomeInvalidInput);
}

// --- the expression road -------------------------------------------------------------

TEST(Solve, ExpressionRoad) {
  Answer a = run(test_model(), "t_growth", {integer("N0", 100), text("k", "0.5 1/s"), text("t", "2 s")});
  ASSERT_EQ(a.outcome, kOutcomeSolved) << a.message;
  ASSERT_TRUE(a.value);
  EXPECT_NEAR(*a.value, 100 * std::exp(1.0), 1e-9);
  ASSERT_EQ(a.values.size(), 2u);
  EXPECT_EQ(a.values[1].name, "tau");
  EXPECT_EQ(a.values[1].unit, "s");
  EXPECT_EQ(json_write(a.values[1].value), "2.0");
  EXPECT_EQ(a.unit, "");

  struct Case {
    const char* label;
    const char* key;
    std::vector<InputItem> items;
    std::string_view outcome;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"complex output", "t_root", {num("x", -4)}, kOutcomeInvalidInput,
       "Square root: r has no real value for these inputs."},
      {"an output without an expression", "t_root", {num("x", 4)}, kOutcomeInternalError,
       std::string(kMessageInternalError)},
      {"underflow", "t_growth", {integer("N0", 1), text("k", "-1000 1/s"), text("t", "1 s")},
       kOutcomeInvalidInput,
       "Growth: with these inputs, N comes out at about 1e-435, smaller than the smallest number this "
       "program can represent (about 1e-308): it is effectively zero."},
      {"a true zero", "t_growth", {integer("N0", 0), text("k", "1 1/s"), text("t", "1 s")},
       kOutcomeSolved, ""},
      {"an output that overflows", "t_growth", {integer("N0", 1), text("k", "1000 1/s"), text("t", "1 s")},
       kOutcomeInternalError, std::string(kMessageInternalError)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Answer b = run(test_model(), c.key, c.items);
    EXPECT_EQ(b.outcome, c.outcome);
    EXPECT_EQ(b.message, c.message);
  }

  // A negative zero is written 0.0.
  Answer zero = run(test_model(), "t_growth", {num("N0", -0.0), text("k", "1 1/s"), text("t", "1 s")});
  ASSERT_EQ(zero.outcome, kOutcomeSolved);
  EXPECT_EQ(json_write(zero.values[0].value), "0.0");
}

TEST(Solve, ExpressionRoadResidual) {
  Model model = load_test_model(kPack, test_run);
  Procedure* growth = nullptr;
  for (Procedure& p : model.procedures) {
    if (p.key == "t_growth") growth = &p;
  }
  ASSERT_NE(growth, nullptr);
  const std::vector<InputItem> items = {integer("N0", 100), text("k", "1 1/s"), text("t", "1 s")};

  // N = 1.001 * N0 e^(kt): the relative gap is about 5e-4.
  growth->equations[0].rhs = ExprNode::product({ExprNode::number(1.001), growth->equations[0].rhs});
  Answer off = run(model, "t_growth", items);
  EXPECT_EQ(off.outcome, kOutcomeInternalError);
  EXPECT_EQ(off.message, kMessageCheckFailed);
  EXPECT_TRUE(off.values.empty());
  EXPECT_EQ(off.name(), "Growth");

  // A side that does not evaluate is infinitely far off.
  growth->equations[0].rhs = ExprNode::symbol("nowhere");
  EXPECT_EQ(run(model, "t_growth", items).message, kMessageCheckFailed);

  // Without equations the residual is 0.
  growth->equations.clear();
  EXPECT_EQ(run(model, "t_growth", items).outcome, kOutcomeSolved);
}

// --- the Answer's JSON form and copy ---------------------------------------------------

TEST(AnswerJson, OutcomeOnlyHasFourMembers) {
  Answer a = run(test_model(), "cmb_nothing", {});
  EXPECT_EQ(json_write(answer_to_json(a)),
            R"({"outcome":"INVALID_INPUT","message":"unknown capability 'cmb_nothing'","value":null,"unit":null})");
}

TEST(AnswerJson, SolvedAnswer) {
  Answer a = run(test_model(), "t_dilution", dilution_items());
  EXPECT_EQ(json_write(answer_to_json(a)),
            R"({"outcome":"SOLVED","message":"","value":0.5,"unit":"mol/m^3","solved_for":"C2",)"
            R"("si":[["C1",2.0],["V1",0.0005],["V2",0.002]],)"
            R"("values":[["factor",4.0,""],["C2",0.5,"mol/m^3"]],"target":"C2",)"
            R"("phrase":"dilution factor","assumptions":["volumes add","the solute stays dissolved"],)"
            R"("name":"Dilution","equation":"C2 = C1 V1 / V2"})");
}

TEST(AnswerJson, TextPrimaryAndNonFiniteNumbers) {
  Answer a = run(test_model(), "t_run", {num("r", 0), text("shape", "text")});
  JsonValue j = answer_to_json(a);
  EXPECT_TRUE(j.find("value")->is_null());
  EXPECT_EQ(json_write(*j.find("values")), R"([["first",1,"s"],["out","ACGT","m"],["unlisted",3,""]])");
  // Members left out when empty, on an answer built by hand.
  Answer b = answer_with_outcome(kOutcomeSolved, "");
  b.value = std::numeric_limits<double>::infinity();
  b.unit = "";
  b.si = {{"x", kNaN}, {"y", 1e16}, {"z", 1.5e-7}};
  b.texts = answer_texts_make("", {}, "", "");
  EXPECT_EQ(json_write(answer_to_json(b)),
            R"({"outcome":"SOLVED","message":"","value":null,"unit":"","si":[["x",null],["y",1e+16],["z",1.5e-7]]})");
}

TEST(AnswerJson, CloneIsDeep) {
  Answer a = run(test_model(), "t_typed", {text("seq", "ACGT"), text("w", "3 m")});
  ASSERT_EQ(a.outcome, kOutcomeSolved);
  Answer b = answer_clone(a);
  EXPECT_EQ(json_write(answer_to_json(a)), json_write(answer_to_json(b)));
  ASSERT_EQ(b.input_details.size(), 2u);
  EXPECT_EQ(b.input_details[1].text, "ACGT");
  EXPECT_TRUE(std::isnan(b.input_details[1].value));
  EXPECT_EQ(b.values, a.values);

  b.values[0].value = JsonValue("changed");
  b.input_details[1].text = "TTTT";
  b.si[0].value = 9;
  EXPECT_EQ(json_write(a.values[0].value), "2");
  EXPECT_EQ(a.input_details[1].text, "ACGT");
  EXPECT_EQ(a.si[0].value, 3.0);
}

// --- the last-Answer cell ----------------------------------------------------------

TEST(RequestCacheKey, Texts) {
  struct Case {
    const char* request;
    const char* key;
  };
  const std::vector<Case> cases = {
      {R"({"key": "k", "inputs": {"a": 1.50, "b": "2 mL"}, "target": "C2"})",
       R"(["k",{"a":1.50,"b":"2 mL"},"C2"])"},
      {R"({"target": null, "inputs": {}, "key": "k"})", R"(["k",{},null])"},
      {R"({"key": "k", "inputs": {}})", R"(["k",{},null])"},
      {R"({"key": "k", "inputs": {"b": "2 mL", "a": 1.50}})", R"(["k",{"b":"2 mL","a":1.50},null])"},
      {R"({"key": "k", "inputs": [1e400, -0], "extra": 1})", R"(["k",[1e400,-0],null])"},
      {R"([1, 2])", R"([null,null,null])"},
      {R"("text")", R"([null,null,null])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    JsonParseResult r = json_parse(c.request);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(request_cache_key(*r), c.key);
  }
}

}}  // namespace
}  // namespace qd
