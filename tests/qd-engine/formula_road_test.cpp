// Tests of solve's formula road on the formula test pack: which symbol a
// name means, the outcome and sentence of every step that can fail, bad
// values, and what a solved answer carries (value, SI list, defaults and
// their assumptions, given texts, input details).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "solve/engine.h"
#include "solve/formula.h"
#include "../support/formula_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// Builds an input as typed text, so number and unit are read by the code under test: "2500 ms" for
// t has to arrive as 2.5 s, and "3 furlongs" has to be refused.
InputItem text(const char* name, const char* value) { return {name, InputValue::from_text(value)}; }
// Builds an input as a bare double. It carries no unit and counts as already being in the symbol's
// SI unit, so num("v0", 3) is reported back as "3 m/s". No text is parsed, which is how NaN and
// infinity can get past the reading step.
InputItem num(const char* name, double value) { return {name, InputValue::from_float(value)}; }

// Fixes the model to the test pack so each case states just a family key, its items and a target.
// Without a target, solve picks one: the single quantity left over (v, v0 and a given, so t), or
// the left-hand side when several are missing (only t given, so v). nullopt is not the same as an
// empty target: "" is looked up as a name and refused.
Answer run(std::string_view key, const std::vector<InputItem>& items,
           std::optional<std::string_view> target = std::nullopt) {
  return solve(formula_test_model(), key, items, target);
}

// The rows follow the order in which the readings are tried: a symbol's own name, kind/role, the
// kind alone, a label, then a description. A reading that fits several symbols gives no answer
// instead of the first match, which is why "speed" finds nothing while "acceleration" finds a.
// Case, outer spaces and underscores do not matter: "  ACCELERATION " and "elapsed_time" both
// resolve. A change in the order shows up in rows such as "root", where a later reading would have
// found a symbol.
TEST(FormulaResolveName, RulesInOrder) {
  struct Case {
    const char* family;
    const char* text;
    const char* want;  // "" for none
  };
  const Case cases[] = {
      {"uniform_acceleration", "v0", "v0"},
      {"uniform_acceleration", "speed/initial", "v0"},
      {"uniform_acceleration", "speed/final", "v"},
      {"uniform_acceleration", "speed/", ""},  // the plain role: no speed has it
      {"uniform_acceleration", "speed", ""},   // two symbols of that kind
      {"uniform_acceleration", "  ACCELERATION ", "a"},
      {"uniform_acceleration", "time", "t"},
      {"uniform_acceleration", "initial speed", "v0"},  // a label's kind and role
      {"uniform_acceleration", "Initial Speed", "v0"},
      {"uniform_acceleration", "heating time", "t"},    // the label's kind alone
      {"uniform_acceleration", "average speed", ""},    // a label, but two speeds
      {"uniform_acceleration", "km/h speed", ""},       // a "/" decides alone: km is no kind
      {"uniform_acceleration", "Final Velocity", "v"},  // a description
      {"uniform_acceleration", "elapsed_time", "t"},
      {"monic_quadratic", "area", "q"},
      {"monic_quadratic", "length", ""},
      {"monic_quadratic", "length/plain", ""},
      {"monic_quadratic", "constant term", "q"},
      // The label names two symbols and decides: x's description is never read.
      {"monic_quadratic", "root", ""},
      {"warming", "temperature_difference", "dT"},
      {"warming", " Temperature Difference", "dT"},
      {"warming", "temperature", ""},
      {"warming", "temperature/initial", "T0"},
      {"warming", "starting temperature", "T0"},
      {"log_change", "Molar_Concentration", ""},
      {"log_change", "molar_concentration/final", "c1"},
      {"log_change", "fold change", "L"},
      {"log_change", "log change", "L"},
      {"log_change", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + ": '" + c.text + "'");
    std::optional<std::string> got =
        formula_resolve_name(formula_test_family(c.family).symbols, formula_test_model(), c.text);
    // nullopt is folded into the table's "", so one column covers both found and not found.
    EXPECT_EQ(got.value_or(""), c.want);
  }
}

// The family's whole symbol list in its own order, shared by the messages for an unknown input and
// an unknown target. Each entry shows kind and role, the form a caller can type back, whereas the
// needs-input messages show the description instead: "v0 (initial velocity, m/s)".
constexpr const char* kAccelerationSymbols =
    "v (speed/final, m/s), v0 (speed/initial, m/s), a (acceleration, m/s^2), t (time, s)";
// The common end of the four messages that report no real value. It starts with a space because it
// is joined directly behind the symbol, as in "root (x)" + " satisfies the formula".
constexpr const char* kNoRealTail =
    " satisfies the formula (it would need, for example, the square root or logarithm of a negative "
    "number, or a division by zero). These inputs cannot all hold at once: check each value and its "
    "unit.";

// One request to solve with its expected outcome and full message. The message is an owning string
// because many rows join it from shared pieces at run time; the target can be a view since the
// rows fill it from string literals, which outlive the table.
struct RoadCase {
  std::string label;
  const char* key;
  std::vector<InputItem> items;
  std::optional<std::string_view> target;
  std::string_view outcome;
  std::string message;
};

// The rows also pin which complaint comes first. Items are read in the order given, so a bad v0 is
// reported before the unknown zz behind it. The target is checked before missing inputs: with only
// a given and acceleration asked for, the answer is the clash, not a request for v0 and t. Only
// then come missing inputs, the rules on given values and the solving itself.
TEST(FormulaRoad, OutcomesAndMessages) {
  // As numbers these two reach the formula and end as "no real value", while the text "nan m/s" is
  // already refused when it is read. The two routes give different messages, so both are kept in
  // the table.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Ends the message for a name the family does not know; the rows put the rejected name and the
  // family key in front.
  const std::string acceleration_takes = std::string(". It takes: ") + kAccelerationSymbols + ".";
  // How the less obvious numbers arise: 0 = 10 + 2t gives t = -5 s; p = 1 and q = -6 give the
  // roots 2 and -3, while p = 0 and q = 1 would need x^2 = -1. Growth over k*t = 1000 is e^1000,
  // about 10^434.29, shown as 1e434; for -1000 the exponent -434.29 is rounded down to -435. A
  // default counts as given, so v, v0 and t leave nothing to compute, and a is not listed as
  // needed though the example call still shows it.
  const RoadCase cases[] = {
      {"an unknown name", "uniform_acceleration", {num("zz", 1)}, std::nullopt, kOutcomeInvalidInput,
       "'zz' is not an input of uniform_acceleration" + acceleration_takes},
      {"a kind two symbols share", "uniform_acceleration", {num("speed", 1)}, std::nullopt,
       kOutcomeInvalidInput, "'speed' is not an input of uniform_acceleration" + acceleration_takes},
      {"an unreadable number", "uniform_acceleration", {text("v0", "abc")}, std::nullopt,
       kOutcomeInvalidInput,
       "cannot read v0='abc': give a number and a unit of speed (e.g. '3 m/s')."},
      {"an empty value", "uniform_acceleration", {text("initial speed", "")}, std::nullopt,
       kOutcomeInvalidInput,
       "cannot read initial speed='': give a number and a unit of speed (e.g. '3 m/s')."},
      {"nan as text", "uniform_acceleration", {text("v0", "nan m/s")}, std::nullopt,
       kOutcomeInvalidInput,
       "cannot read v0='nan m/s': give a number and a unit of speed (e.g. '3 m/s')."},
      // Read as a quantity only: a plain number's reading would take 1/2.
      {"a fraction", "uniform_acceleration", {text("v0", "1/2")}, std::nullopt, kOutcomeInvalidInput,
       "cannot read v0='1/2': give a number and a unit of speed (e.g. '3 m/s')."},
      {"an unknown unit", "uniform_acceleration", {text("v0", "3 furlongs")}, std::nullopt,
       kOutcomeInvalidInput,
       "cannot read v0='3 furlongs': give a number and a unit of speed (e.g. '3 m/s')."},
      {"a unit of another dimension", "uniform_acceleration", {text("a", "3 m/s")}, std::nullopt,
       kOutcomeInvalidInput, "a is an acceleration: its unit must be like m/s^2, not 'm/s'."},
      {"the first bad item wins", "uniform_acceleration", {text("v0", "3 s"), num("zz", 1)},
       std::nullopt, kOutcomeInvalidInput, "v0 is a speed: its unit must be like m/s, not 's'."},
      {"a symbol of a kind the pack lacks", "odd_family", {num("hue", 3)}, std::nullopt,
       kOutcomeInternalError, std::string(kMessageInternalError)},
      {"an unknown target", "uniform_acceleration", {num("v0", 1)}, "zz", kOutcomeInvalidInput,
       "target 'zz' is not a quantity of uniform_acceleration. It has: " +
           std::string(kAccelerationSymbols) + "."},
      {"an empty target", "uniform_acceleration", {num("v0", 1)}, "", kOutcomeInvalidInput,
       "target '' is not a quantity of uniform_acceleration. It has: " +
           std::string(kAccelerationSymbols) + "."},
      {"the target is also an input", "uniform_acceleration", {num("v0", 1), num("t", 2)},
       "initial speed", kOutcomeInvalidInput,
       "v0 is given as an input and asked for as the target."},
      {"the target named by its kind is also an input", "uniform_acceleration", {num("a", 1)},
       "acceleration",
       kOutcomeInvalidInput, "a is given as an input and asked for as the target."},
      {"everything given", "warming", {num("T1", 300), num("T0", 290), num("dT", 10)}, std::nullopt,
       kOutcomeInvalidInput,
       "every quantity of warming is given; leave out the one to compute (or pass target=)."},
      {"a default completes the inputs", "uniform_acceleration",
       {num("v", 10), num("v0", 2), num("t", 1)}, std::nullopt, kOutcomeInvalidInput,
       "every quantity of uniform_acceleration is given; leave out the one to compute (or pass "
       "target=)."},
      {"the left-hand side becomes the target", "uniform_acceleration", {num("t", 4)}, std::nullopt,
       kOutcomeNeedsInput,
       "uniform_acceleration needs v0 (initial velocity, m/s). Example: "
       "solve('uniform_acceleration', v0='... m/s', a='... m/s^2', t='... s')."},
      {"a target with an input missing", "uniform_acceleration", {num("v", 4)}, "t",
       kOutcomeNeedsInput,
       "uniform_acceleration needs v0 (initial velocity, m/s). Example: "
       "solve('uniform_acceleration', v='... m/s', v0='... m/s', a='... m/s^2')."},
      {"no target: the example leaves out the left-hand side", "monic_quadratic", {num("x", 1)},
       std::nullopt, kOutcomeNeedsInput,
       "monic_quadratic needs p (linear coefficient, m), q (constant term, m^2). Example: "
       "solve('monic_quadratic', p='... m', q='... m^2')."},
      {"lines show the kind and the unit 1 as written", "fold_growth", {num("k", 1)}, "t",
       kOutcomeNeedsInput,
       "fold_growth needs F (fold_change, 1). Example: solve('fold_growth', F='... 1', k='... 1/s')."},
      {"a default whose unit does not read, a kind the pack lacks", "odd_family", {}, std::nullopt,
       kOutcomeNeedsInput,
       "odd_family needs hue (colour, ), span (span, m). Example: solve('odd_family', hue='... ', "
       "span='... m')."},
      {"a given input breaks its rule", "uniform_acceleration",
       {num("v0", 2), text("t", "-1 min")}, std::nullopt, kOutcomeInvalidInput,
       "Uniform acceleration: elapsed time (t) must be zero or more, but it was given as -1 min. "
       "Check this input."},
      {"a zero that must be positive", "log_change", {text("c1", "1 mol/m^3"), text("c0", "0 mmol/L")},
       std::nullopt, kOutcomeInvalidInput,
       "Logarithmic change: initial concentration (c0) must be greater than zero, but it was given "
       "as 0 mmol/L. Check this input."},
      {"an impossible time", "uniform_acceleration", {num("v", 0), num("v0", 10), num("a", 2)},
       std::nullopt, kOutcomeInvalidInput,
       "Uniform acceleration: with these inputs, elapsed time (t) would come out as -5 s, which is "
       "impossible: it must be zero or more. These inputs cannot all hold at once: check each value "
       "and its unit."},
      {"two roots", "monic_quadratic", {text("p", "1 m"), text("q", "-6 m^2")}, std::nullopt,
       kOutcomeAmbiguous,
       "Monic quadratic: these inputs allow 2 values of root (x): 2 m, -3 m. The formula alone "
       "cannot choose between them; use a capability or a condition that tells them apart."},
      {"complex roots", "monic_quadratic", {num("p", 0), num("q", 1)}, std::nullopt,
       kOutcomeInvalidInput, std::string("Monic quadratic: with these inputs, no real value of root (x)") + kNoRealTail},
      {"no form for the target", "warming", {num("T1", 300), num("dT", 2)}, "T0", kOutcomeInvalidInput,
       std::string("Warming: with these inputs, no real value of starting temperature (T0)") + kNoRealTail},
      {"a value beyond the double range", "fold_growth", {num("k", 1), text("t", "1000 s")},
       std::nullopt, kOutcomeOutOfScope,
       "Exponential fold growth: with these inputs, fold change (F) comes out at about 1e434, larger "
       "than the largest number this program can represent (about 1e308)."},
      {"a value below the double range", "fold_growth", {num("k", -1), num("t", 1000)}, std::nullopt,
       kOutcomeOutOfScope,
       "Exponential fold growth: with these inputs, fold change (F) comes out at about 1e-435, "
       "smaller than the smallest number this program can represent (about 1e-308): it is "
       "effectively zero."},
      {"no digit survives", "log_change", {num("c1", 1), num("c0", 1)}, std::nullopt,
       kOutcomeOutOfScope,
       "Logarithmic change: with these inputs log change (L) cannot be computed reliably: nearly "
       "equal quantities cancel in the formula and no digit of the result survives in double "
       "precision. Check each value and its unit."},
      {"a NaN value", "uniform_acceleration", {num("v0", nan), num("t", 1)}, std::nullopt,
       kOutcomeInvalidInput,
       std::string("Uniform acceleration: with these inputs, no real value of final velocity (v)") + kNoRealTail},
      {"an infinite value", "uniform_acceleration", {num("v0", inf), num("t", 1)}, std::nullopt,
       kOutcomeInvalidInput,
       std::string("Uniform acceleration: with these inputs, no real value of final velocity (v)") + kNoRealTail},
      {"dimensions the family does not confirm", "rule_of_70", {text("r", "0.07 1/s")}, std::nullopt,
       kOutcomeInternalError, ""},
  };
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.label);
    Answer a = run(c.key, c.items, c.target);
    EXPECT_EQ(a.outcome, c.outcome);
    // The whole sentence is compared, so any change of wording, number format or unit text in the
    // messages has to be repeated in the table. The rule_of_70 row expects an empty message,
    // unlike the other internal error, which carries the general text.
    EXPECT_EQ(a.message, c.message);
  }
}

// Follows one request through every field of the answer. Only v0 and t are given; a comes from its
// default, so v = 2 + 9.80665 * 4 = 41.2266 m/s.
TEST(FormulaRoad, ASolvedAnswer) {
  Answer a = run("uniform_acceleration", {text("initial speed", "2 m/s"), text("t", "4 s")});
  ASSERT_EQ(a.outcome, kOutcomeSolved) << a.message;
  EXPECT_EQ(a.message, "");
  // value is an optional; the ASSERT on the outcome ends the test before it would be read after a
  // failed solve.
  EXPECT_DOUBLE_EQ(*a.value, 2 + 9.80665 * 4);
  EXPECT_EQ(a.unit, "m/s");
  EXPECT_EQ(a.solved_for, "v");
  EXPECT_EQ(a.target, "v");
  // Names are the resolved symbols, not the text typed: "initial speed" appears as v0. Given items
  // keep the caller's order and the filled default follows them, so a stands last although the
  // family lists it before t.
  EXPECT_EQ(a.si, (SiList{{"v0", 2.0}, {"t", 4.0}, {"a", 9.80665}}));
  // A single result is held in value alone; the list stays empty.
  EXPECT_TRUE(a.values.empty());
  EXPECT_EQ(a.phrase(), "final velocity");
  // The comparison is by position, so the order of the sentences counts too. The free fall
  // sentence is there because the default for a was used; it is the same text that the input
  // detail of a shows after "default: ".
  EXPECT_EQ(a.assumptions(),
            (std::vector<std::string>{"constant acceleration along a straight line",
                                      "free fall near the Earth's surface (g = 9.80665 m/s^2)",
                                      "the situation is: straight line, constant acceleration"}));
  EXPECT_EQ(a.name(), "Uniform acceleration");
  EXPECT_EQ(a.equation(), "v = v0 + a*t");
  // Must stop the test on a wrong size, since the loop and the checks after it index up to element
  // 2.
  ASSERT_EQ(a.input_details.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> details = {
      {"v0", "2 m/s"}, {"t", "4 s"}, {"a", "default: free fall near the Earth's surface (g = 9.80665 m/s^2)"}};
  for (size_t i = 0; i < details.size(); ++i) {
    EXPECT_EQ(a.input_details[i].name, details[i].first);
    EXPECT_EQ(a.input_details[i].text, details[i].second);
  }
  // A default's text names its reason instead of a quantity, so its number and unit are checked
  // through their own fields.
  EXPECT_EQ(a.input_details[2].unit, "m/s^2");
  EXPECT_EQ(a.input_details[2].value, 9.80665);
}

// What each request puts into the SI list and the given texts, and the value
// that comes out of it.
TEST(FormulaRoad, ValuesDefaultsAndGivenTexts) {
  // si and texts run in parallel: entry i of each describes the same input, given ones first and a
  // filled default last.
  struct Case {
    std::string label;
    const char* key;
    std::vector<InputItem> items;
    std::optional<std::string_view> target;
    SiList si;
    std::vector<std::string> texts;
    double value;
  };
  // Worked values: asking for the acceleration gives (10 - 2) / 4 = 2, with no trace of the
  // default 9.80665. 0.123456789 km/s is cut to six digits in its text only; the SI value keeps
  // all of them, so the speed is 123.456789 + 24.516625. 25 degC is 298.15 K, a typed difference
  // of 5 degC is 5 K, but the default of 2 degC becomes 275.15. 5000 nmol/L is 5e-3 mol/m^3, twice
  // the other concentration, hence ln 2.
  const Case cases[] = {
      // An item given twice keeps its place and takes the later value.
      {"a repeated item", "uniform_acceleration", {num("v0", 2), num("t", 4), num("v0", 3)},
       std::nullopt, {{"v0", 3.0}, {"t", 4.0}, {"a", 9.80665}},
       {"3 m/s", "4 s", "default: free fall near the Earth's surface (g = 9.80665 m/s^2)"}, 3 + 9.80665 * 4},
      // The default is filled whatever its tags say, and never for the target.
      {"a target that has a default", "uniform_acceleration",
       {num("v", 10), num("v0", 2), num("t", 4)}, "acceleration", {{"v", 10.0}, {"v0", 2.0}, {"t", 4.0}},
       {"10 m/s", "2 m/s", "4 s"}, 2.0},
      {"given texts at six digits in the unit typed", "uniform_acceleration",
       {text("v0", " 0.123456789 km/s "), text("t", "2500 ms")}, std::nullopt,
       {{"v0", 123.456789}, {"t", 2.5}, {"a", 9.80665}},
       {"0.123457 km/s", "2500 ms", "default: free fall near the Earth's surface (g = 9.80665 m/s^2)"},
       123.456789 + 9.80665 * 2.5},
      // A temperature difference leaves the unit's offset out...
      {"a difference given in degC", "warming", {text("T0", "25 degC"), text("dT", "5 degC")},
       std::nullopt, {{"T0", 298.15}, {"dT", 5.0}}, {"25 degC", "5 degC"}, 303.15},
      // ...but a default always adds it.
      {"a difference's default in degC", "warming", {text("T0", "25 degC")}, std::nullopt,
       {{"T0", 298.15}, {"dT", 275.15}}, {"25 degC", "default: a warming of 2 degC"}, 298.15 + 275.15},
      {"a quantity of unit 1", "log_change", {text("c1", "5000 nmol/L"), text("c0", "2500 nmol/L")},
       std::nullopt, {{"c1", 5e-3}, {"c0", 2.5e-3}}, {"5000 nmol/L", "2500 nmol/L"}, std::log(2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Answer a = run(c.key, c.items, c.target);
    // The ASSERTs in this loop end the whole test, not just the current row, so rows after a
    // failing one are not run. They are needed because the lines below read the optional and index
    // both lists.
    ASSERT_EQ(a.outcome, kOutcomeSolved) << a.message;
    ASSERT_EQ(a.si.size(), c.si.size());
    for (size_t i = 0; i < c.si.size(); ++i) {
      EXPECT_EQ(a.si[i].name, c.si[i].name);
      // The tolerance is relative, as unit conversion may round in the last digits and the values
      // run from 2.5e-3 to about 300. An expected value of 0 would make it zero and demand an
      // exact match; no row has one.
      EXPECT_NEAR(a.si[i].value, c.si[i].value, 1e-12 * std::fabs(c.si[i].value));
    }
    ASSERT_EQ(a.input_details.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(a.input_details[i].text, c.texts[i]);
    EXPECT_NEAR(*a.value, c.value, 1e-12 * std::fabs(c.value));
  }
}

// A failed answer still says what was being solved and from which inputs, so a caller can explain
// it.
TEST(FormulaRoad, FailuresNameTheTargetAndTheInputsRead) {
  Answer a = run("monic_quadratic", {text("p", "1 m"), text("q", "-6 m^2")});
  ASSERT_EQ(a.outcome, kOutcomeAmbiguous);
  EXPECT_EQ(a.solved_for, "x");
  EXPECT_EQ(a.si, (SiList{{"p", 1.0}, {"q", -6.0}}));
  EXPECT_FALSE(a.value);
  // solved_for is set on this failure while target stays empty; a solved answer fills both.
  EXPECT_FALSE(a.target);

  // Here the inputs are fine but the family's dimensions do not work out. The unit, the target
  // symbol and the assumptions are still filled in; only the value is withheld.
  Answer dims = run("rule_of_70", {num("r", 0.07)});
  ASSERT_EQ(dims.outcome, kOutcomeInternalError);
  EXPECT_FALSE(dims.value);
  EXPECT_EQ(dims.unit, "s");
  EXPECT_EQ(dims.solved_for, "td");
  EXPECT_EQ(dims.assumptions(), std::vector<std::string>{"a rule of thumb for small rates"});

  Answer unit_one = run("log_change", {num("c1", 2), num("c0", 1)});
  ASSERT_EQ(unit_one.outcome, kOutcomeSolved);
  // The field keeps the unit "1", although the diagnostic sentences leave it out after a number.
  EXPECT_EQ(unit_one.unit, "1");
  EXPECT_EQ(unit_one.phrase(), "log change");
}

// Digits lost to nearly equal inputs: a count of the certain digits while
// two or more are left, none below that.
TEST(FormulaRoad, LostDigits) {
  // c1 is kept as text so that the row shows exactly the digits typed; without a unit it is read
  // in the SI unit, like the plain number given for c0.
  struct Case {
    const char* c1;
    std::string message;
  };
  // ln(1 + d) is about d, while doubles just above 1 are about 2.2e-16 apart. For d = 1e-11 a few
  // digits survive that spacing; for d = 1e-14 it is already some 2 percent of the result, so no
  // count is given. Equal inputs, where nothing survives at all, are a row of the outcomes table
  // with a sentence of their own.
  const Case cases[] = {
      {"1.00000000001",
       "Logarithmic change: with these inputs only about 3 significant digits of log change (L) are "
       "certain (nearly equal quantities cancel in the formula): log change ≈ 1e-11. Give the inputs "
       "with more significant digits, or check that they are not almost equal by mistake."},
      {"1.00000000000001",
       "Logarithmic change: with these inputs log change (L) cannot be computed reliably: nearly "
       "equal quantities cancel in the formula. Give the inputs with more significant digits, or "
       "check that they are not almost equal by mistake."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c1);
    Answer a = run("log_change", {text("c1", c.c1), num("c0", 1)});
    // Even with about three certain digits the outcome is not "solved": the estimate 1e-11 appears
    // in the message only.
    EXPECT_EQ(a.outcome, kOutcomeOutOfScope);
    EXPECT_EQ(a.message, c.message);
    EXPECT_EQ(a.solved_for, "L");
  }
}

// Calls the sentence writer directly with hand-made outcomes, which reaches cases that are hard to
// provoke through solve. The sentences have no "Monic quadratic: " in front because that prefix is
// not part of what formula_diagnostic returns.
TEST(FormulaDiagnostic, Sentences) {
  const Model& model = formula_test_model();
  const Formula& fold = formula_test_family("fold_growth");
  const Formula& quadratic = formula_test_family("monic_quadratic");
  // given maps a symbol to the text its user typed. When it has an entry for the symbol, that text
  // is shown in place of the SI value.
  struct Case {
    const char* label;
    const Formula& family;
    FormulaOutcome outcome;
    FormulaGivenTexts given;
    std::string want;
  };
  // FormulaBeyondRange carries the power of ten, not the value: 400.7 is rounded down to 1e400 and
  // -400.2 to 1e-401. Its sign chooses between "larger" and "smaller", with 0 counted as larger.
  // FormulaImpossibleMagnitude keeps the sign apart, so -1 and 434.29 give -1e434. Of several
  // impossible values the first is shown, 0.5 here. Without a typed text -1234.5678 becomes -1235
  // s, at four digits. An unknown symbol or an empty list of values gives an empty sentence.
  const Case cases[] = {
      {"an estimate rounded down", quadratic, FormulaBeyondRange{400.7, "x"}, {},
       "with these inputs, root (x) comes out at about 1e400 m, larger than the largest number this "
       "program can represent (about 1e308)."},
      {"a negative estimate rounded down", quadratic, FormulaBeyondRange{-400.2, "x"}, {},
       "with these inputs, root (x) comes out at about 1e-401 m, smaller than the smallest number "
       "this program can represent (about 1e-308): it is effectively zero."},
      {"an estimate of exactly zero", quadratic, FormulaBeyondRange{0.0, "x"}, {},
       "with these inputs, root (x) comes out at about 1e0 m, larger than the largest number this "
       "program can represent (about 1e308)."},
      // The kind as words for a symbol without a description, no unit "1".
      {"the unit 1 is no unit", fold, FormulaImpossibleValues{"F", {0.5, 2}}, {},
       "with these inputs, fold change (F) would come out as 0.5, which is impossible: it must be "
       "greater than zero. These inputs cannot all hold at once: check each value and its unit."},
      {"a magnitude of the wrong sign", fold, FormulaImpossibleMagnitude{-1.0, 434.29, "F"}, {},
       "with these inputs, fold change (F) would come out at about -1e434, which is impossible: it "
       "must be greater than zero. These inputs cannot all hold at once: check each value and its "
       "unit."},
      {"an input out of range without a given text", fold, FormulaInputOutOfRange{-1234.5678, "t"},
       {}, "growth time (t) must be zero or more, but it was given as -1235 s. Check this input."},
      {"an input out of range as given", fold, FormulaInputOutOfRange{-60, "t"}, {{"t", "-1 min"}},
       "growth time (t) must be zero or more, but it was given as -1 min. Check this input."},
      {"values at four digits", quadratic, FormulaSeveralValues{"x", {2, -3, 0.0001234}}, {},
       "these inputs allow 3 values of root (x): 2 m, -3 m, 0.0001234 m. The formula alone cannot "
       "choose between them; use a capability or a condition that tells them apart."},
      {"a symbol the family lacks", quadratic, FormulaNoRealValue{"zz"}, {}, ""},
      {"no values", quadratic, FormulaSeveralValues{"x", {}}, {}, ""},
      {"no impossible values", quadratic, FormulaImpossibleValues{"x", {}}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(formula_diagnostic(c.family.symbols, model, c.outcome, c.given), c.want);
  }
}

// Covers the small text helpers that the messages above are put together from.
TEST(FormulaTexts, ListsAndValues) {
  const Model& model = formula_test_model();
  const Formula& fold = formula_test_family("fold_growth");
  // Four significant digits here, six in formula_value_texts below, where 1/3 gives 0.333333. An
  // empty unit must not leave a trailing space.
  EXPECT_EQ(formula_value_text("m", 1234.5678), "1235 m");
  EXPECT_EQ(formula_value_text("", 0.0001234), "0.0001234");
  const std::vector<double> values = {2.0, -3.0, 1.0 / 3.0};
  EXPECT_EQ(formula_value_texts(values), (std::vector<std::string>{"2", "-3", "0.333333"}));
  const std::vector<std::string> names = {"F", "t"};
  // F has no description, so its kind is shown as written, underscore included; t has one and
  // shows it instead.
  EXPECT_EQ(formula_symbol_lines(fold, model, names),
            (std::vector<std::string>{"F (fold_change, 1)", "t (growth time, s)"}));
  // The named symbol is left out and the rest keep the family's order, so the example call never
  // asks for the quantity to be computed.
  EXPECT_EQ(formula_example_pairs(fold, model, "k"),
            (std::vector<std::string>{"F='... 1'", "t='... s'"}));
  EXPECT_EQ(kind_si_unit(model, "acceleration"), "m/s^2");
  // A kind the model does not know gives an empty unit instead of an error, which is where "hue
  // (colour, )" in the odd_family message comes from.
  EXPECT_EQ(kind_si_unit(model, "colour"), "");
  // The underscore at the end is needed because requires is a keyword since C++20.
  const std::vector<std::string> requires_ = {"straight_line", "at_rest"};
  EXPECT_EQ(texts_with_spaces(requires_), (std::vector<std::string>{"straight line", "at rest"}));
  // v stands twice to show that every occurrence is removed, not just the first. With nullopt
  // nothing is removed and the repeated v stays, so the function does not weed out duplicates by
  // itself.
  const std::vector<std::string> all = {"v", "t", "v"};
  EXPECT_EQ(names_except(all, "v"), std::vector<std::string>{"t"});
  EXPECT_EQ(names_except(all, std::nullopt), all);
}

}}  // namespace
}  // namespace qd
