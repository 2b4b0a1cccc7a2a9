// Derivative, expansion, substitution, occurrence, free symbols and the two
// numeric evaluators. Derivative values at a point come from an independent
// computer algebra system (positive symbols, x = 7/10, y = 13/10, z = 3/2).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../support/sym_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace symtest;

// Checks symbolic differentiation, expansion, substitution and tree queries, then the evaluators
// sym_evalf and pysym_evalf. Derivatives are tested twice, once as printed text and once as
// numbers, where value_at_point evaluates the tree with at_point supplying the symbols. The
// evaluator tables share check_evaluator and differ in their failure types. They also use trees
// made directly by raw_pow and raw_func, since the ordinary constructors would simplify those
// cases away.
std::optional<double> at_point(std::string_view name) {
  if (name == "x") return 0.7;
  if (name == "y") return 1.3;
  if (name == "z") return 1.5;
  return std::nullopt;
}

// The check is EXPECT and not ASSERT because a fatal assertion may be used only in a function
// returning void. On failure NAN is returned, which is within no tolerance of any number, so the
// caller's comparison fails as well.
double value_at_point(const Expr& e) {
  Result<double, EvalFailure> r = sym_evalf(e, at_point);
  EXPECT_TRUE(r.ok()) << sym_to_text(e);
  return r.ok() ? *r : NAN;
}

// zoo and nan differentiate to nan although they do not contain x, while other expressions free of
// x, such as y, pi and sin(y), give 0. For x**x both base and exponent depend on x, which yields
// the factor log(x) + 1.
TEST(SymDiff, TextsFollowThePrinter) {
  struct Case {
    Expr e;
    const char* text;
  };
  const std::vector<Case> cases = {
      {pow(x, N(2)), "2*x"},
      {pow(x, N(3)), "3*x**2"},
      {sqrt(x), "1/(2*sqrt(x))"},
      {pow(N(2), x), "2**x*log(2)"},
      {pow(x, x), "(log(x) + 1)*x**x"},
      {sin(pow(x, N(2))), "2*x*cos(x**2)"},
      {exp(N(2) * x), "2*exp(2*x)"},
      {log(x), "1/x"},
      {Abs(x), "x/Abs(x)"},
      {tan(x), "tan(x)**2 + 1"},
      {F(FuncKind::Asin, x), "1/sqrt(-x**2 + 1)"},
      {F(FuncKind::Acos, x), "-1/sqrt(-x**2 + 1)"},
      {F(FuncKind::Atan, x), "1/(x**2 + 1)"},
      {F(FuncKind::Cot, x), "-cot(x)**2 - 1"},
      {F(FuncKind::Tanh, x), "-tanh(x)**2 + 1"},
      {x * y * z, "y*z"},
      {y, "0"},
      {N(5), "0"},
      {pi, "0"},
      {E, "0"},
      {zoo, "nan"},
      {nan, "nan"},
      {sin(y), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(sym_diff(c.e, "x")), c.text) << sym_to_text(c.e);
}

// Some values can be checked by hand: x**2 gives 2 * 0.7 = 1.4, x*y*z gives 1.3 * 1.5 = 1.95 and
// log(x) gives 1 / 0.7. The table also covers rules with no row in the text table, among them sec,
// csc, sinh, cosh, a quotient and x**y.
TEST(SymDiff, ValuesAgreeAtAPoint) {
  struct Case {
    Expr e;
    double want;
  };
  const std::vector<Case> cases = {
      {pow(x, N(2)), 1.4},
      {pow(x, N(3)), 1.47},
      {sqrt(x), 0.5976143046671968},
      {pow(N(2), x), 1.1260209168747677},
      {pow(x, x), 0.5011861886935787},
      {sin(pow(x, N(2))), 1.2352660020541701},
      {exp(N(2) * x), 8.110399933689349},
      {log(x), 1.4285714285714286},
      {tan(x), 1.7094497158631172},
      {F(FuncKind::Asin, x / N(3)), 0.3427955850955305},
      {F(FuncKind::Acos, x / N(3)), -0.3427955850955305},
      {F(FuncKind::Atan, x), 0.6711409395973155},
      {F(FuncKind::Sec, x), 1.1012577424024654},
      {F(FuncKind::Csc, x), -1.8429202669324316},
      {F(FuncKind::Cot, x), -2.4095431679515142},
      {F(FuncKind::Sinh, x), 1.255169005630943},
      {F(FuncKind::Cosh, x), 0.7585837018395335},
      {F(FuncKind::Tanh, x), 0.6347395899824586},
      {x * y * z, 1.95},
      {sin(x) * exp(x) / (x + N(1)), 1.2202255091857142},
      {pow(x, y), 1.1680804743278317},
      {log(sin(x) + N(2)), 0.28925084004089263},
  };
  for (const Case& c : cases) {
    const Expr d = sym_diff(c.e, "x");
    // The derivative's structure is checked on its own, because a tree that breaks the canonical
    // rules can still evaluate to the right number.
    EXPECT_FALSE(sym_invariant_violation(d).has_value()) << sym_to_text(d);
    // The tolerance is relative to the expected value, so a row expecting 0 would demand exact
    // equality.
    EXPECT_NEAR(value_at_point(d), c.want, 1e-12 * std::fabs(c.want)) << sym_to_text(c.e);
  }
}

// Expansion enters function arguments but not exponents: sin((x + 1)**2) is opened, 2**((x +
// 1)**2) is not. Negative and fractional powers of a sum stay whole. In the fifth power the x**4*y
// term has coefficient 5 * 2**4 * 3 = 240.
TEST(SymExpand, ProductsAndIntegerPowersOfSums) {
  struct Case {
    Expr e;
    const char* text;
  };
  const std::vector<Case> cases = {
      {pow(x + N(1), N(2)), "x**2 + 2*x + 1"},
      {x * (x + N(1)), "x**2 + x"},
      {(x + N(1)) * (x - N(1)), "x**2 - 1"},
      {pow(x + N(1), N(-1)), "1/(x + 1)"},
      {sin(pow(x + N(1), N(2))), "sin(x**2 + 2*x + 1)"},
      {pow(N(2), pow(x + N(1), N(2))), "2**((x + 1)**2)"},
      {pow(x + N(1), R(1, 2)), "sqrt(x + 1)"},
      {pow(N(2) * x + N(3) * y, N(5)),
       // Equal degrees keep the canonical order: coefficients ascending.
       "32*x**5 + 240*y*x**4 + 243*y**5 + 720*x**3*y**2 + 810*x*y**4 + 1080*x**2*y**3"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(sym_expand(c.e)), c.text) << sym_to_text(c.e);

  const Expr e64 = sym_expand(pow(x + N(1), N(64)));
  ASSERT_TRUE(e64.is(SymKind::Add));
  // Powers 0 to 64 of x give 65 terms once like terms are collected.
  EXPECT_EQ(e64.args().size(), 65u);
  // The middle binomial coefficient C(64, 32), term x**32.
  bool found = false;
  // The term is looked up by degree, so the check does not depend on where canonical order puts
  // it. The found flag keeps the loop from passing when no term has degree 32.
  for (const Expr& t : e64.args()) {
    if (print_degree(t) == 32) {
      // The coefficient is compared as an exact rational; a double could not hold all its digits.
      EXPECT_EQ(sym_split_coeff(t).first, mpq_class(mpz_class("1832624140942590534")));
      found = true;
    }
  }
  EXPECT_TRUE(found);
  // 64 is the largest exponent expanded here; at 65 the power is returned unopened.
  EXPECT_TRUE(sym_expand(pow(x + N(1), N(65))).is(SymKind::Pow));
  // A budget of term products stops a runaway expansion.
  EXPECT_FALSE(sym_expand_bounded(pow(x + y + z + N(1), N(64)), 100000).has_value());
  // The bounded form returns an empty optional when the budget runs out, not a partial sum. The
  // four-term power above would have C(67, 3) = 47905 distinct terms.
  EXPECT_TRUE(sym_expand_bounded(pow(x + N(1), N(3)), 100).has_value());
}

// All pairs apply to the original tree at once. Swapping x and y in x - y gives y - x, while
// replacing them one after the other would give 0. The result is rebuilt by the canonical rules,
// so x/y with y = 0 becomes zoo and exp(log(y)) becomes y.
TEST(SymSubs, SimultaneousReplacement) {
  struct Case {
    Expr e;
    // An ordered list in which a name may occur twice; the first pair for a name wins, so x with
    // values 1 and 2 becomes 1.
    SymSubs pairs;
    const char* text;
  };
  const std::vector<Case> cases = {
      {pow(x, N(2)) + y, {{"x", N(3)}}, "y + 9"},
      {sin(x), {{"x", N(0)}}, "0"},
      {x * y, {{"x", N(2)}, {"y", N(3)}}, "6"},
      {x + y, {{"x", y}, {"y", x}}, "x + y"},
      {x - y, {{"x", y}, {"y", x}}, "y - x"},
      {x, {{"x", N(1)}, {"x", N(2)}}, "1"},
      {x / y, {{"y", N(0)}}, "zoo"},
      {exp(x), {{"x", log(y)}}, "y"},
      {pow(x, N(2)), {{"z", N(1)}}, "x**2"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(sym_subs(c.e, c.pairs)), c.text) << sym_to_text(c.e);
}

// A match must be a complete node of the tree. Sums and products are stored flat, so x + y is not
// found in x + y + z, nor 2*x in 2*x*y, although both are mathematically parts of them.
TEST(SymHas, WholeChildrenOnly) {
  EXPECT_TRUE(sym_has(pow(x, N(2)), x));
  EXPECT_TRUE(sym_has(pow(x, N(2)), N(2)));
  EXPECT_TRUE(sym_has(sin(x + N(1)), x + N(1)));
  EXPECT_FALSE(sym_has(x + y + z, x + y));
  EXPECT_FALSE(sym_has(N(2) * x * y, N(2) * x));
  EXPECT_TRUE(sym_has(x, x));
  EXPECT_FALSE(sym_has(x, y));
}

// The order follows the stored tree, not the source text, and repeats are dropped. A power is
// walked base first, so sin(y)**x gives y then x.
TEST(SymFreeSymbols, FirstOccurrenceOrder) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(sym_free_symbols(N(2) * x + pow(x, N(2))), (Names{"x"}));
  EXPECT_EQ(sym_free_symbols(pi + N(1)), Names{});
  EXPECT_EQ(sym_free_symbols(pow(sin(y), x)), (Names{"y", "x"}));
  EXPECT_EQ(sym_free_symbols(x * y + pow(y, z)), (Names{"x", "y", "z"}));
  // The symbol a sorts before the function application, so it is met first although it was written
  // last.
  EXPECT_EQ(sym_free_symbols(sin(Sym("b")) * Sym("a")), (Names{"a", "b"}));
}

// Trees the constructors would never build, for the evaluators' own rules.
Expr raw_pow(Expr b, Expr e) { return Expr::make_pow(std::move(b), std::move(e)); }
// Skips the simplification that would turn log of 0 or csc of 0 into zoo before an evaluator could
// see it.
Expr raw_func(FuncKind k, Expr a) { return Expr::make_func(k, std::move(a)); }
// The two equal sines cancel, which leaves the unevaluated sin(0). The tree is not the number 0,
// yet its value is 0, so an evaluator has to notice the zero while computing.
const Expr kZeroValued = sin(pi / N(5)) - sin(pi / N(5)) + raw_func(FuncKind::Sin, N(0));

// A template because each test has its own Case with its own failure enum. Any Case needs the
// members e, what, value and failure.
template <class Case, class Evaluator>
void check_evaluator(const std::vector<Case>& cases, Evaluator evaluate) {
  for (const Case& c : cases) {
    // No symbol has a value here, which is why a plain x must fail as Undefined.
    auto r = evaluate(c.e, sym_no_symbols);
    if (c.value) {
      ASSERT_TRUE(r.ok()) << c.what;
      // Doubles are compared exactly, with no tolerance. Infinities compare equal to themselves,
      // so they can be expected values; a NaN could not.
      EXPECT_EQ(*r, *c.value) << c.what;
    } else {
      ASSERT_FALSE(r.ok()) << c.what << " gave " << *r;
      EXPECT_EQ(r.error(), c.failure) << c.what;
    }
  }
}

// Overflow depends on the path: pi**1000 passes infinity through, while exp(1000), pi**(2**40) and
// the exact number 10**400 fail as Undefined. A fractional power of a negative number is Complex,
// so (-8)**(1/3) is not read as -2.
TEST(SymEvalf, StrictRules) {
  struct Case {
    const char* what;
    Expr e;
    std::optional<double> value;
    EvalFailure failure;
  };
  // The failure given here is a filler; check_evaluator does not read it when a value is expected.
  const auto ok = [](const char* w, Expr e, double v) { return Case{w, std::move(e), v, EvalFailure::Undefined}; };
  const auto fails = [](const char* w, Expr e, EvalFailure f) { return Case{w, std::move(e), std::nullopt, f}; };
  const std::vector<Case> cases = {
      ok("pi", pi, 3.141592653589793),
      ok("1/3", R(1, 3), 0.3333333333333333),
      ok("1/4 + pi", R(1, 4) + pi, 3.391592653589793),
      ok("sqrt(2)", sqrt(N(2)), 1.4142135623730951),
      ok("pi**1000 (direct)", pow(pi, N(1000)), INFINITY),
      fails("x", x, EvalFailure::Undefined),
      fails("zoo", zoo, EvalFailure::Undefined),
      fails("nan", nan, EvalFailure::Undefined),
      fails("log(-1)", log(N(-1)), EvalFailure::Complex),
      fails("(-8)**(1/3)", pow(N(-8), R(1, 3)), EvalFailure::Complex),
      fails("(-2)**(1/2)", pow(N(-2), R(1, 2)), EvalFailure::Complex),
      fails("log(0 valued)", raw_func(FuncKind::Log, kZeroValued), EvalFailure::Undefined),
      fails("exp(1000)", exp(N(1000)), EvalFailure::Undefined),
      fails("pi**(2**40)", pow(pi, Expr::num(mpq_class(mpz_class(1) << 40))), EvalFailure::Undefined),
      fails("csc(0 valued)", raw_func(FuncKind::Csc, raw_func(FuncKind::Sin, N(0))), EvalFailure::Undefined),
      fails("asin(2)", raw_func(FuncKind::Asin, N(2)), EvalFailure::Complex),
      fails("0**-1 tree", raw_pow(N(0), N(-1)), EvalFailure::Undefined),
      fails("10**400", pow(N(10), N(400)), EvalFailure::Undefined),
  };
  check_evaluator(cases, sym_evalf);
}

// Many of the trees are those of the strict table, with other outcomes: log of zero is minus
// infinity, exp(1000) is infinity, and dividing by zero has a failure of its own. sec(pi/2) comes
// out near 1.6e16 and not as an error, because the double closest to pi/2 has a tiny cosine that
// is not zero.
TEST(SymEvalf, LenientRules) {
  struct Case {
    const char* what;
    Expr e;
    std::optional<double> value;
    LenientFailure failure;
  };
  const auto ok = [](const char* w, Expr e, double v) { return Case{w, std::move(e), v, LenientFailure::Undefined}; };
  const auto fails = [](const char* w, Expr e, LenientFailure f) { return Case{w, std::move(e), std::nullopt, f}; };
  const std::vector<Case> cases = {
      ok("log(0 valued)", raw_func(FuncKind::Log, kZeroValued), -INFINITY),
      ok("exp(1000)", exp(N(1000)), INFINITY),
      ok("pi**(2**40) saturates", pow(pi, Expr::num(mpq_class(mpz_class(1) << 40))), INFINITY),
      ok("sec(pi/2) tree", raw_func(FuncKind::Sec, pi / N(2)), 1.633123935319537e16),
      ok("1/4 + pi", R(1, 4) + pi, 3.391592653589793),
      fails("csc(0 valued)", raw_func(FuncKind::Csc, raw_func(FuncKind::Sin, N(0))), LenientFailure::DivisionByZero),
      fails("cot(0 valued)", raw_func(FuncKind::Cot, raw_func(FuncKind::Sin, N(0))), LenientFailure::DivisionByZero),
      fails("0**-1 tree", raw_pow(N(0), N(-1)), LenientFailure::DivisionByZero),
      fails("0**(-pi) tree", raw_pow(N(0), -pi), LenientFailure::DivisionByZero),
      fails("x", x, LenientFailure::Undefined),
      fails("zoo", zoo, LenientFailure::Undefined),
      fails("nan", nan, LenientFailure::Undefined),
      fails("asin(2)", raw_func(FuncKind::Asin, N(2)), LenientFailure::Complex),
      fails("log(-1)", log(N(-1)), LenientFailure::Complex),
      fails("(-2)**(1/2)", pow(N(-2), R(1, 2)), LenientFailure::Complex),
      fails("(-2)**pi", pow(N(-2), pi), LenientFailure::Complex),
  };
  check_evaluator(cases, pysym_evalf);
}

}}  // namespace
}  // namespace qd
