// Tests of the error analysis of expression trees: bounded values node by
// node, the reliability and trust tests, signs of values beyond the double
// range, and the search for log1p.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <optional>
#include <string>

#include "json/json.h"
#include "pack/expr.h"
#include "../support/double_samples.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

constexpr double u = kExprRoundingUnit;
constexpr double kE = 2.718281828459045;

ExprNode tree(std::string_view text) {
  JsonParseResult j = json_parse(text);
  if (!j.ok()) {
    ADD_FAILURE() << "not JSON: " << text;
    return ExprNode::number(std::nan(""));
  }
  ExprResult<ExprNode> e = expr_node_from_json(*j);
  if (!e.ok()) {
    ADD_FAILURE() << "not a tree: " << text << ": " << e.error();
    return ExprNode::number(std::nan(""));
  }
  return *e;
}

// Bounds are sums of a few rounded terms: equal to a relative 1e-12.
bool near(double got, double want) {
  if (std::isinf(want) || want == 0.0) return got == want;
  return std::fabs(got - want) <= 1e-12 * std::fabs(want);
}

const ExprValues kValues = {{"x", 3.0}, {"two", 2.0}, {"big", 1e16 + 2.0}, {"big0", 1e16}};

TEST(ExprBounded, ValueAndBoundByNode) {
  struct Case {
    const char* label;
    const char* json;
    double re, im, bound;
  };
  const Case cases[] = {
      {"a number", R"({"n": 1})", 1, 0, u},
      {"a ratio", R"({"q": [1, 4]})", 0.25, 0, 0.25 * u},
      {"a symbol", R"({"s": "x"})", 3, 0, 3 * u},
      {"a complex constant", R"({"c": [3, 4]})", 3, 4, 5 * u},
      // 2u from the terms' own bounds, 2u from their moduli.
      {"one minus one", R"({"+": [{"n": 1}, {"n": -1}]})", 0, 0, 4 * u},
      {"the empty sum", R"({"+": []})", 0, 0, 0},
      {"the empty product", R"({"*": []})", 1, 0, u},
      // Relative errors u + u, and u for the product's own rounding.
      {"a product", R"({"*": [{"n": 2}, {"s": "x"}]})", 6, 0, 18 * u},
      // A zero factor's error is scaled by the other factor's modulus.
      {"a product with a zero factor", R"({"*": [{"+": [{"n": 1}, {"n": -1}]}, {"s": "x"}]})", 0, 0,
       12 * u},
      {"a power", R"({"^": [{"s": "two"}, {"n": 3}]})", 8, 0,
       8 * u + (3 * u * std::log(2.0) + 2 * u * 3 / 2) * 8},
      // The zero base's error raised to the exponent.
      {"a power of an uncertain zero", R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 2}]})", 0, 0,
       16 * u * u},
      {"a negative power of an uncertain zero", R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": -1}]})",
       INFINITY, 0, INFINITY},
      {"exp", R"({"f": "exp", "a": [{"n": 1}]})", kE, 0, u * kE + kE * 2 * u},
      {"log", R"({"f": "log", "a": [{"s": "two"}]})", std::log(2.0), 0,
       2 * u / 2 + std::log(2.0) * 2 * u},
      {"sin carries the argument's bound", R"({"f": "sin", "a": [{"s": "x"}]})", std::sin(3.0), 0,
       3 * u + std::sin(3.0) * 2 * u},
      // At 1 the slope of asin is infinite: the square-root cap applies.
      {"asin at its end", R"({"f": "asin", "a": [{"n": 1}]})", std::asin(1.0), 0,
       std::sqrt(2 * u) + std::asin(1.0) * 2 * u},
      {"atan", R"({"f": "atan", "a": [{"s": "x"}]})", std::atan(3.0), 0,
       3 * u / 10 + std::atan(3.0) * 2 * u},
      {"cosh", R"({"f": "cosh", "a": [{"s": "two"}]})", std::cosh(2.0), 0,
       2 * u * std::cosh(2.0) + std::cosh(2.0) * 2 * u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ExprResult<ExprBounded> b = expr_eval_bounded(tree(c.json), kValues);
    ASSERT_TRUE(b.ok()) << b.error();
    EXPECT_TRUE(near(b->value.real(), c.re)) << b->value.real();
    EXPECT_TRUE(near(b->value.imag(), c.im)) << b->value.imag();
    EXPECT_TRUE(near(b->bound, c.bound)) << b->bound << " want " << c.bound;
  }
}

TEST(ExprBounded, PowersAlwaysTakeTheComplexPower) {
  // expr_eval takes the exact real cube root of 1000; the bounded value is
  // pow(1000, 1/3), one unit in the last place below 10.
  const ExprNode root = tree(R"({"^": [{"n": 1000}, {"q": [1, 3]}]})");
  ExprResult<ExprComplex> plain = expr_eval(root, {});
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->real(), 10.0);
  ExprResult<ExprBounded> b = expr_eval_bounded(root, {});
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b->value.real(), std::pow(1000.0, 1.0 / 3.0));
  EXPECT_NE(b->value.real(), 10.0);
  EXPECT_EQ(b->value.imag(), 0.0);
}

TEST(ExprBounded, ErrorsAreExprEvalsMessages) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"s": "y"})", "no value for y"},
      {R"({"+": [{"n": 1}, {"*": [{"s": "x"}, {"s": "y"}]}]})", "no value for y"},
      {R"({"f": "atan", "a": [{"c": [0, 1]}]})", "complex atan"},
      {R"({"f": "LambertW", "a": [{"n": -1}]})", "LambertW below -1/e has no real value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ExprResult<ExprBounded> b = expr_eval_bounded(tree(c.json), kValues);
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.error(), c.message);
  }
}

TEST(ExprAnalysis, ReliableTrustworthyAndSign) {
  struct Case {
    const char* label;
    const char* json;
    bool reliable;
    bool trustworthy;
    std::optional<double> sign;
  };
  const std::optional<double> none;
  const Case cases[] = {
      {"a number", R"({"n": 1})", true, true, 1.0},
      {"an exact zero", R"({"n": 0})", true, true, none},
      {"a zero that carries an error", R"({"+": [{"n": 1}, {"n": -1}]})", false, false, none},
      {"a negative product", R"({"*": [{"n": -1}, {"s": "x"}]})", true, true, -1.0},
      // Overflows, yet its size and sign are known.
      {"exp(1000)", R"({"f": "exp", "a": [{"n": 1000}]})", false, true, 1.0},
      {"10^400", R"({"^": [{"n": 10}, {"n": 400}]})", false, true, 1.0},
      {"10^400 + 1", R"({"+": [{"^": [{"n": 10}, {"n": 400}]}, {"n": 1}]})", false, true, 1.0},
      {"1 - 10^400 takes the sign of its large term",
       R"({"+": [{"n": 1}, {"*": [{"n": -1}, {"^": [{"n": 10}, {"n": 400}]}]}]})", false, true, -1.0},
      {"two terms of the same size cancel",
       R"({"+": [{"^": [{"n": 10}, {"n": 400}]}, {"*": [{"n": -1}, {"^": [{"n": 10}, {"n": 400}]}]}]})",
       false, false, none},
      // The exponent 2000 is uncertain by thousands: no decade is known.
      {"a power of an uncertain exponent",
       R"({"^": [{"n": 10}, {"*": [{"n": 1000}, {"+": [{"s": "big"}, {"*": [{"n": -1}, {"s": "big0"}]}]}]}]})",
       false, false, 1.0},
      {"(-2)^3", R"({"^": [{"n": -2}, {"n": 3}]})", true, true, -1.0},
      {"(-2)^4", R"({"^": [{"n": -2}, {"n": 4}]})", true, true, 1.0},
      {"(-2)^0.5", R"({"^": [{"n": -2}, {"n": 0.5}]})", true, true, none},
      {"-exp(1000)", R"({"*": [{"n": -1}, {"f": "exp", "a": [{"n": 1000}]}]})", false, true, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ExprNode node = tree(c.json);
    EXPECT_EQ(expr_value_reliable(node, kValues), c.reliable);
    EXPECT_EQ(expr_magnitude_trustworthy(node, kValues), c.trustworthy);
    EXPECT_EQ(expr_sign(node, kValues), c.sign);
  }
}

TEST(ExprAnalysis, ContainsLog1p) {
  struct Case {
    const char* json;
    bool found;
  };
  const Case cases[] = {
      {R"({"f": "log1p", "a": [{"s": "x"}]})", true},
      {R"({"f": "exp", "a": [{"*": [{"n": 2}, {"f": "log1p", "a": [{"s": "x"}]}]}]})", true},
      {R"({"^": [{"s": "x"}, {"f": "log1p", "a": [{"s": "x"}]}]})", true},
      {R"({"+": [{"n": 1}, {"f": "log", "a": [{"s": "x"}]}]})", false},
      {R"({"s": "log1p"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(expr_contains_log1p(tree(c.json)), c.found);
  }
}

// The error bounds take |x| for the modulus of a real value in place of
// hypot(x, 0): the same double for every x.
TEST(ExprBounded, TheModulusOfARealIsItsAbsoluteValue) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const double x = ((rng() & 1) ? 1.0 : -1.0) * test::random_double(rng, -1022, 1023);
    ASSERT_EQ(std::bit_cast<uint64_t>(std::hypot(x, 0.0)), std::bit_cast<uint64_t>(std::fabs(x))) << x;
  }
  for (double x : {0.0, -0.0, kInf, -kInf, 4.9e-324, -2.2250738585072014e-308}) {
    EXPECT_EQ(std::bit_cast<uint64_t>(std::hypot(x, 0.0)), std::bit_cast<uint64_t>(std::fabs(x))) << x;
  }
}

}}  // namespace
}  // namespace qd
