// Tests of solving a formula family for one symbol, on the families of the
// formula test pack and on copies of them changed in one place: the value or
// the reason for each kind of input, the order in which reasons win, and the
// residual test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "solve/formula.h"
#include "../support/double_samples.h"
#include "../support/formula_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// The outcome as one line: the variant, the symbol and the values at 10
// significant digits, so that a table can say what it expects.
std::string text_of(const FormulaOutcome& outcome) {
  // Ten digits hide rounding in the last places of a double, so a row can state 1000/ln 10 as
  // 434.2944819. A negative zero would still print as "-0" and differ from "0".
  auto g = [](double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", x);
    return std::string(buf);
  };
  // Values are joined in the order the outcome holds them, so a row such as "2, -3" also fixes the
  // order of the roots.
  auto list = [&](const std::vector<double>& values) {
    std::string out;
    for (double v : values) out += (out.empty() ? "" : ", ") + g(v);
    return out;
  };
  // The uncertainty is left out of the text; tests that care about it read it from the variant
  // themselves.
  if (const auto* o = std::get_if<FormulaSolved>(&outcome)) return "Solved " + g(o->value);
  if (const auto* o = std::get_if<FormulaInputOutOfRange>(&outcome)) {
    return "InputOutOfRange " + o->name + " " + g(o->value);
  }
  if (const auto* o = std::get_if<FormulaImpossibleValues>(&outcome)) {
    return "ImpossibleValues " + o->name + ": " + list(o->values);
  }
  if (const auto* o = std::get_if<FormulaNoRealValue>(&outcome)) return "NoRealValue " + o->name;
  if (const auto* o = std::get_if<FormulaSeveralValues>(&outcome)) {
    return "SeveralValues " + o->name + ": " + list(o->values);
  }
  // The estimate is a decimal exponent, not a value: e^1000 is about 10^434.29, past the largest
  // double near 1.8e308, and e^-1000 gives the same number with a minus sign.
  if (const auto* o = std::get_if<FormulaBeyondRange>(&outcome)) {
    return "BeyondRange " + o->name + " " + g(o->estimate);
  }
  if (const auto* o = std::get_if<FormulaCancellation>(&outcome)) return "Cancellation " + o->name;
  // By now one alternative is left. std::get throws on another one, so an outcome added to the
  // variant without a branch above fails loudly rather than being printed as this one.
  const auto& o = std::get<FormulaImpossibleMagnitude>(outcome);
  return "ImpossibleMagnitude " + o.name + " " + g(o.sign) + " " + g(o.estimate);
}

ExprNode n(double x) { return ExprNode::number(x); }
ExprNode s(const char* name) { return ExprNode::symbol(name); }
ExprNode exp_of(ExprNode a) { return ExprNode::call(ExprFunction::Exp, {std::move(a)}); }
// Wraps an expression as one entry of a symbol's list of forms. Only the form is set; whatever
// else a FormTerm holds keeps its default.
FormTerm term(ExprNode form) {
  FormTerm t;
  t.form = std::move(form);
  return t;
}

// Replaces the sign rule of the symbol with this name. A name that the family lacks changes
// nothing and raises no error, so a misspelt one leaves the case running on the unchanged rule.
void set_sign(Formula& f, const char* name, const char* sign) {
  for (FormulaSymbol& sym : f.symbols) {
    if (sym.name == name) sym.sign = sign;
  }
}

// A change to a family before it is solved; none leaves it as the pack has it.
using Tweak = std::function<void(Formula&)>;

// One row of the table: the family is fetched by key, changed by the tweak, solved for the target
// from the given values, and the outcome compared with the wanted text.
struct SolveCase {
  const char* label;
  const char* family;
  Tweak tweak;
  const char* target;
  ExprValues values;
  const char* want;
};

TEST(FormulaSolveFor, OutcomesOnThePacksFamilies) {
  const Tweak x_positive = [](Formula& f) { set_sign(f, "x", "positive"); };
  const Tweak x_nonnegative = [](Formula& f) { set_sign(f, "x", "nonnegative"); };
  // The plain rows can be checked by hand. With p = 1 and q = -6 the discriminant is 1 + 24 = 25,
  // so the roots are (-1 + 5)/2 = 2 and (-1 - 5)/2 = -3. The times and speeds follow v = v0 + a t:
  // (10 - 2)/2 = 4, 2 + 3 * 4 = 14 and (0 - 10)/2 = -5, which the rule on t rejects.
  const SolveCase cases[] = {
      {"two roots", "monic_quadratic", {}, "x", {{"p", 1}, {"q", -6}}, "SeveralValues x: 2, -3"},
      {"the sign rule keeps one root", "monic_quadratic", x_positive, "x", {{"p", 1}, {"q", -6}},
       "Solved 2"},
      {"both roots break the sign rule", "monic_quadratic", x_nonnegative, "x", {{"p", 5}, {"q", 6}},
       "ImpossibleValues x: -2, -3"},
      {"complex roots only", "monic_quadratic", {}, "x", {{"p", 0}, {"q", 1}}, "NoRealValue x"},
      // The form loses the small root to cancellation; its variant keeps it.
      {"a small root from the variant", "monic_quadratic", {}, "x", {{"p", 1e8}, {"q", 1}},
       "SeveralValues x: -1e-08, -100000000"},
      // p^2 overflows: the alternative and then the variant give the small
      // root; the large root's residual overflows too and is not confirmed.
      {"p beyond the square's range", "monic_quadratic", {}, "x", {{"p", 1e200}, {"q", 1}},
       "Solved -1e-200"},
      {"a time", "uniform_acceleration", {}, "t", {{"v", 10}, {"v0", 2}, {"a", 2}}, "Solved 4"},
      {"a speed", "uniform_acceleration", {}, "v", {{"v0", 2}, {"a", 3}, {"t", 4}}, "Solved 14"},
      {"a given input breaks its rule first", "uniform_acceleration", {}, "v",
       {{"v0", 2}, {"a", 3}, {"t", -1}}, "InputOutOfRange t -1"},
      {"a negative time", "uniform_acceleration", {}, "t", {{"v", 0}, {"v0", 10}, {"a", 2}},
       "ImpossibleValues t: -5"},
      {"a target outside the family has no forms", "uniform_acceleration", {}, "g",
       {{"v", 0}, {"v0", 10}, {"a", 2}}, "NoRealValue g"},
      {"overflow with a known size", "fold_growth", {}, "F", {{"k", 1}, {"t", 1000}},
       "BeyondRange F 434.2944819"},
      {"underflow of a positive target", "fold_growth", {}, "F", {{"k", -1}, {"t", 1000}},
       "BeyondRange F -434.2944819"},
      {"an overflow of the forbidden sign", "fold_growth",
       [](Formula& f) { f.forms.insert_or_assign("F", std::vector{term(ExprNode::product({n(-1), exp_of(ExprNode::product({s("k"), s("t")}))}))}); },
       "F", {{"k", 1}, {"t", 1000}}, "ImpossibleMagnitude F -1 434.2944819"},
      {"a later flag replaces an earlier one", "fold_growth",
       [](Formula& f) {
         // Both forms overflow. The second has twice the exponent, so the expected 868.5889638 = 2
         // * 434.2944819 shows which of the two was reported.
         f.forms.insert_or_assign("F", std::vector{term(exp_of(ExprNode::product({s("k"), s("t")}))),
                                                   term(exp_of(ExprNode::product({n(2), s("k"), s("t")})))});
       },
       "F", {{"k", 1}, {"t", 1000}}, "BeyondRange F 868.5889638"},
      {"out of range wins over an impossible magnitude", "fold_growth",
       [](Formula& f) {
         // The negated form alone gives ImpossibleMagnitude, as in the row on the forbidden sign;
         // the plain one after it gives BeyondRange, and that is the reason expected for the pair.
         f.forms.insert_or_assign(
             "F", std::vector{term(ExprNode::product({n(-1), exp_of(ExprNode::product({s("k"), s("t")}))})),
                              term(exp_of(ExprNode::product({s("k"), s("t")})))});
       },
       "F", {{"k", 1}, {"t", 1000}}, "BeyondRange F 434.2944819"},
      {"a negative growth time", "fold_growth", {}, "t", {{"F", 0.5}, {"k", 1}},
       "ImpossibleValues t: -0.6931471806"},
      {"no digit survives", "log_change", {}, "L", {{"c1", 1}, {"c0", 1}}, "Cancellation L"},
      {"cancellation wins over a rejected value", "log_change",
       [](Formula& f) {
         // The pack's own form stays first and loses all its digits on ln(1/1). The added constant
         // -1 breaks the new positive rule, so two reasons compete and Cancellation must be the
         // one reported.
         set_sign(f, "L", "positive");
         f.forms.at("L").push_back(term(n(-1)));
       },
       "L", {{"c1", 1}, {"c0", 1}}, "Cancellation L"},
      {"a log change", "log_change", {}, "L", {{"c1", 2}, {"c0", 1}}, "Solved 0.6931471806"},
      {"an empty list of forms", "warming", {}, "T0", {{"T1", 300}, {"dT", 2}}, "NoRealValue T0"},
      {"no forms entry", "rule_of_70", {}, "r", {{"td", 1000}}, "NoRealValue r"},
      {"a zero that breaks a positive rule", "warming", {}, "dT", {{"T1", 300}, {"T0", 300}},
       "ImpossibleValues dT: 0"},
      {"an evaluation error only skips its form", "rule_of_70",
       [](Formula& f) { f.forms.insert_or_assign("td", std::vector{term(s("nosuch")), term(n(1000))}); },
       "td", {{"r", 0.07}}, "Solved 1000"},
      {"values within 1e-6 are one", "rule_of_70",
       [](Formula& f) {
         // With r = 0.07 the family's own value is 1000, so its residual would speak against
         // constants near 1. With no terms the residual is (0, 0), which passes, and only the
         // merging of values is tested.
         f.residual_terms.clear();
         // The gap is 5e-7, inside the limit. Ten digits would show 1.0000005, so the wanted "1"
         // also says that the first value is the one kept.
         f.forms.insert_or_assign("td", std::vector{term(n(1.0)), term(n(1.0000005))});
       },
       "td", {{"r", 0.07}}, "Solved 1"},
      {"values further apart are two", "rule_of_70",
       [](Formula& f) {
         // Cleared for the same reason as in the row above; here the gap of 2e-6 is past the
         // limit, so both values must be listed.
         f.residual_terms.clear();
         f.forms.insert_or_assign("td", std::vector{term(n(1.0)), term(n(1.000002))});
       },
       "td", {{"r", 0.07}}, "SeveralValues td: 1, 1.000002"},
  };
  for (const SolveCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case changes its own Formula object, so a tweak cannot reach the rows that follow.
    Formula f = formula_test_family(c.family);
    // A row with {} holds an empty std::function, and calling one throws, hence the test first.
    if (c.tweak) c.tweak(f);
    const ExprValues before = c.values;
    EXPECT_EQ(text_of(formula_solve_for(f, c.target, c.values)), c.want);
    EXPECT_EQ(c.values, before);  // the caller's map is only read
  }
}

// A candidate whose error bound exceeds its size is zero, with that bound as
// its uncertainty; a positive target cannot be zero.
TEST(FormulaSolveFor, AValueLostInItsErrorIsZero) {
  // 1e-20 + 1e-3 * (1 - 1): the second term is zero with a bound near 1e-18.
  const ExprNode lost = ExprNode::sum(
      {n(1e-20), ExprNode::product({n(1e-3), ExprNode::sum({n(1), n(-1)})})});
  Formula f = formula_test_family("rule_of_70");
  // Without this the zero would be measured against the family's own relation, where r = 0.07 goes
  // with td = 1000.
  f.residual_terms.clear();
  f.forms.insert_or_assign("td", std::vector{term(lost)});
  FormulaOutcome o = formula_solve_for(f, "td", {{"r", 0.07}});
  const auto* solved = std::get_if<FormulaSolved>(&o);
  ASSERT_NE(solved, nullptr) << text_of(o);
  // Exactly zero is wanted, not the 1e-20 that the sum comes to: a value smaller than its own
  // error bound carries no digit.
  EXPECT_EQ(solved->value, 0.0);
  EXPECT_GT(solved->uncertainty, 1e-20);
  EXPECT_LT(solved->uncertainty, 1e-17);

  // The same f is used again, so the replaced form and the cleared residual still hold and the
  // sign rule is the only difference from the solve above.
  set_sign(f, "td", "positive");
  EXPECT_EQ(text_of(formula_solve_for(f, "td", {{"r", 0.07}})), "ImpossibleValues td: 0");
}

TEST(FormulaSolveFor, PolishedValuesCarryASmallUncertainty) {
  FormulaOutcome o =
      formula_solve_for(formula_test_family("uniform_acceleration"), "t", {{"v", 10}, {"v0", 2}, {"a", 3}});
  const auto* solved = std::get_if<FormulaSolved>(&o);
  ASSERT_NE(solved, nullptr) << text_of(o);
  // (10 - 2)/3 has no exact double. Neighbouring doubles near 2.67 lie about 4.4e-16 apart, so the
  // tolerance allows roughly two of them.
  EXPECT_NEAR(solved->value, 8.0 / 3.0, 1e-15);
  EXPECT_LT(solved->uncertainty, 1e-14);
}

// Near a double root each Newton step halves the error: polishing 1.0001
// towards the root 1 of x^2 - 2x + 1 stops after six steps, at 1 + 1e-4/64.
TEST(FormulaSolveFor, PolishingStopsAfterSixSteps) {
  Formula f = formula_test_family("rule_of_70");
  // The terms add up to (td - 1)^2. At a distance e from the root its slope is 2e, so a Newton
  // step moves by e^2/(2e) = e/2.
  f.residual_terms = {ExprNode::power(s("td"), n(2)), ExprNode::product({n(-2), s("td")}), n(1)};
  // The constant is the only form, which fixes the point where polishing starts.
  f.forms.insert_or_assign("td", std::vector{term(n(1.0001))});
  FormulaOutcome o = formula_solve_for(f, "td", {{"r", 0.07}});
  const auto* solved = std::get_if<FormulaSolved>(&o);
  ASSERT_NE(solved, nullptr) << text_of(o);
  // Six halvings leave 1.5625e-6. Five would leave 3.125e-6 and seven 7.8125e-7, so a tolerance of
  // 1e-9 absorbs rounding and still tells the step counts apart.
  EXPECT_NEAR(solved->value, 1.0 + 1e-4 / 64, 1e-9);
}

TEST(FormulaResidual, CheckAndPass) {
  // The two flags are separate because a residual can be computed and still fail; where none can
  // be computed, the test must fail as well.
  struct Case {
    const char* label;
    const char* family;
    ExprValues values;
    bool evaluates;
    bool passes;
  };
  const Case cases[] = {
      {"exact", "uniform_acceleration", {{"v", 14}, {"v0", 2}, {"a", 3}, {"t", 4}}, true, true},
      {"off by a little", "uniform_acceleration", {{"v", 14.1}, {"v0", 2}, {"a", 3}, {"t", 4}}, true,
       false},
      {"a symbol without a value", "uniform_acceleration", {{"v", 14}, {"v0", 2}, {"a", 3}}, false,
       false},
      {"a term that overflows", "monic_quadratic", {{"x", 1e200}, {"p", 1}, {"q", 1}}, false, false},
      // 0.3 - 0.1 - 0.2 is not zero in doubles.
      {"rounding within the bound", "warming", {{"T1", 0.3}, {"T0", 0.1}, {"dT", 0.2}}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::optional<FormulaResidual> r = formula_residual_check(formula_test_family(c.family), c.values);
    EXPECT_EQ(r.has_value(), c.evaluates);
    EXPECT_EQ(formula_residual_passes(r), c.passes);
  }
  // Nothing to measure against: (0, 0), which passes.
  Formula empty = formula_test_family("rule_of_70");
  empty.residual_terms.clear();
  // An empty map is enough, as there is no term to look up a symbol.
  std::optional<FormulaResidual> r = formula_residual_check(empty, {});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->residual, 0.0);
  EXPECT_EQ(r->bound, 0.0);
}

// The residual test from terms already summed gives what the full test
// gives, to the bit, wherever the terms are all real.
TEST(FormulaResidual, FromASumAsTheFullCheck) {
  struct Family {
    const char* key;
    const char* target;
    ExprValues values;
  };
  const Family families[] = {
      {"monic_quadratic", "x", {{"p", 1.0}, {"q", -6.0}}},
      {"monic_quadratic", "x", {{"p", 1e8}, {"q", 1.0}}},
      {"uniform_acceleration", "t", {{"v", 10.0}, {"v0", 2.0}, {"a", 3.0}}},
      {"log_change", "L", {{"c1", 1.00000000001}, {"c0", 1.0}}},
      {"fold_growth", "t", {{"F", 3.0}, {"k", 0.25}}},
  };
  // The fixed seed gives the same draws on each run, so a failure at a printed x can be repeated.
  std::mt19937_64 rng(20261213);
  int compared = 0;
  for (const Family& fam : families) {
    SCOPED_TRACE(fam.key);
    const Formula& f = formula_test_family(fam.key);
    for (int i = 0; i < 400; ++i) {
      // A fresh copy for each sample: the sum below stores x under the target's name in it, and
      // both residual checks then read the map. The sum must therefore come first.
      ExprValues work = fam.values;
      const double sign = (rng() & 1) ? 1.0 : -1.0;
      const double x = sign * random_double(rng, -60, 60);
      std::optional<FormulaSum> sum = formula_terms_sum_at(f.residual_terms, work, fam.target, x);
      // Where the terms have no sum at this x there is nothing to compare, and the sample is
      // dropped.
      if (!sum) continue;
      std::optional<FormulaResidual> full = formula_residual_check(f, work);
      std::optional<FormulaResidual> quick = formula_residual_from_sum(f, work, *sum);
      // The two routes must also agree on when there is no residual; such a sample passes here but
      // is not counted as compared.
      ASSERT_EQ(full.has_value(), quick.has_value()) << x;
      if (!full) continue;
      ++compared;
      // Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal.
      EXPECT_EQ(std::bit_cast<uint64_t>(full->residual), std::bit_cast<uint64_t>(quick->residual)) << x;
      EXPECT_EQ(std::bit_cast<uint64_t>(full->bound), std::bit_cast<uint64_t>(quick->bound)) << x;
    }
  }
  // Of 5 * 400 = 2000 samples more than half must reach the comparison of bits, so that skipped
  // samples cannot leave the test passing with little checked.
  EXPECT_GT(compared, 1000);
}

}}  // namespace
}  // namespace qd
