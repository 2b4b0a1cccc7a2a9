// Tests of expression trees: the JSON reader, evaluation as complex numbers,
// the Lambert W function and log10 estimates beyond the double range.
#include "pack/expr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "json/json.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// These stand for closed-form results: kPi is acos(-1) and the imaginary part of log(-1), and
// kHalfPi is the real part of asin(2), where the argument lies beyond the real domain.
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

// Reads a tree from JSON text; a failure is a test failure.
ExprNode tree(std::string_view text) {
  JsonParseResult j = json_parse(text);
  if (!j.ok()) {
    // ADD_FAILURE records the failure without leaving the function, which the ASSERT macros could
    // not do here because they need a void return type. The caller carries on with a NaN leaf, so
    // later mismatches in the same case follow from this first message.
    ADD_FAILURE() << "not JSON: " << text << ": " << j.error();
    return ExprNode::number(std::nan(""));
  }
  ExprResult<ExprNode> e = expr_node_from_json(*j);
  if (!e.ok()) {
    ADD_FAILURE() << "not a tree: " << text << ": " << e.error();
    return ExprNode::number(std::nan(""));
  }
  return *e;
}

// Folds three outcomes into one string so the error table needs a single comparison. Broken JSON
// gets a prefix that no expected message has, and a tree that reads successfully gives "(read)",
// so a case that stops failing shows up as a mismatch.
std::string read_error(std::string_view text) {
  JsonParseResult j = json_parse(text);
  if (!j.ok()) return "not JSON: " + j.error();
  ExprResult<ExprNode> e = expr_node_from_json(*j);
  if (e.ok()) return "(read)";
  return e.error();
}

// Equal, or within a few units in the last place for values that go through
// the C math library.
bool close(double got, double want) {
  // NaN has to be handled first, because it compares unequal to everything, itself included, and
  // would fail each test below.
  if (std::isnan(want)) return std::isnan(got);
  // Settles matching infinities, whose difference would be NaN. It also takes 0.0 and -0.0 as
  // equal, so the sign of a zero result is not checked by this helper.
  if (got == want) return true;
  // Without this line an infinite expectation would accept any finite result: the tolerance below
  // becomes infinite, and so does the difference, and inf <= inf holds.
  if (std::isinf(want)) return false;
  // For an expected 1.0 the tolerance is 4e-16, which allows one spacing of 2.2e-16 but not two.
  // For an expected 0 the relative part is useless and the second test decides, so only results
  // within 1e-300 of zero pass; rounding noise such as 6e-17 does not.
  return std::fabs(got - want) <= 4e-16 * std::max(std::fabs(want), 1e-300) ||
         std::fabs(got - want) <= 1e-300;
}

// ---------------------------------------------------------------- reader

TEST(ExprReader, LeavesAndConstants) {
  struct Case {
    const char* json;
    ExprKind kind;
    double a;  // value, numerator or real part
    double b;  // denominator or imaginary part
  };
  // The keys differ in when they claim a node. A "k" that is not a string or a "q" that is not an
  // array is passed over, so {"k": 5, "q": [2, 3]} is a ratio, while an "n" of the wrong type is
  // an error, as the Errors test shows. Bad items are replaced one by one: [1, "x"] keeps its 1
  // and gets denominator 1. Ratios are stored as written, so 2 over 6 is not reduced, and further
  // items are ignored.
  const std::vector<Case> cases = {
      {R"({"n": 2.5})", ExprKind::Number, 2.5, 0},
      {R"({"n": -1e-300})", ExprKind::Number, -1e-300, 0},
      {R"({"k": "e"})", ExprKind::Number, 2.718281828459045, 0},
      {R"({"k": "pi"})", ExprKind::Number, 3.141592653589793, 0},
      // The first key in rule order decides, whatever else is there.
      {R"({"s": "x", "n": 1})", ExprKind::Number, 1, 0},
      {R"({"k": 5, "q": [2, 3]})", ExprKind::Ratio, 2, 3},
      {R"({"q": [1, 3]})", ExprKind::Ratio, 1, 3},
      {R"({"q": [-1, 3], "n": 4})", ExprKind::Number, 4, 0},
      // Items that are not finite numbers read as 0 over 1.
      {R"({"q": [1, "x"]})", ExprKind::Ratio, 1, 1},
      {R"({"q": [1e400, null]})", ExprKind::Ratio, 0, 1},
      {R"({"q": [2, 6, 9]})", ExprKind::Ratio, 2, 6},
      {R"({"c": [1.5, -2]})", ExprKind::Complex, 1.5, -2},
      {R"({"c": ["a", 1e999]})", ExprKind::Complex, 0, 0},
      {R"({"q": 5, "c": [0, 1]})", ExprKind::Complex, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ExprNode n = tree(c.json);
    // The kind must be asserted before the blocks below. Each of them is skipped when the node
    // holds another type, so a node of the wrong kind would otherwise pass without one value being
    // compared.
    ASSERT_EQ(n.kind(), c.kind);
    if (auto* num = n.as<ExprNode::Number>()) {
      EXPECT_EQ(num->value, c.a);
    }
    if (auto* r = n.as<ExprNode::Ratio>()) {
      EXPECT_EQ(r->num, c.a);
      EXPECT_EQ(r->den, c.b);
    }
    if (auto* z = n.as<ExprNode::Complex>()) {
      EXPECT_EQ(z->re, c.a);
      EXPECT_EQ(z->im, c.b);
    }
  }
}

TEST(ExprReader, SymbolsSumsProductsPowers) {
  // An empty name is a valid symbol, distinct from the "bad symbol" error for a value that is not
  // a string. Evaluation looks it up like other names; the ExprEval fixture binds it to 7.
  ExprNode s = tree(R"({"s": ""})");
  ASSERT_EQ(s.kind(), ExprKind::Symbol);
  EXPECT_EQ(s.as<ExprNode::Symbol>()->name, "");

  ExprNode sum = tree(R"({"+": [{"n": 1}, {"s": "x"}, {"c": [0, 1]}]})");
  ASSERT_EQ(sum.kind(), ExprKind::Sum);
  // This refers to the list held inside the tree, so sum has to stay alive while terms is used.
  const auto& terms = sum.as<ExprNode::Sum>()->terms;
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms[0]->kind(), ExprKind::Number);
  EXPECT_EQ(terms[1]->as<ExprNode::Symbol>()->name, "x");
  EXPECT_EQ(terms[2]->kind(), ExprKind::Complex);

  EXPECT_TRUE(tree(R"({"+": []})").as<ExprNode::Sum>()->terms.empty());
  ExprNode prod = tree(R"({"*": [{"s": "a"}, {"s": "b"}]})");
  ASSERT_EQ(prod.kind(), ExprKind::Product);
  EXPECT_EQ(prod.as<ExprNode::Product>()->factors[1]->as<ExprNode::Symbol>()->name, "b");

  // With more than two items the last two are base and exponent.
  for (const char* json : {R"({"^": [{"s": "x"}, {"n": 2}]})",
                           R"({"^": [{"n": 9}, {"s": "x"}, {"n": 2}]})"}) {
    SCOPED_TRACE(json);
    ExprNode p = tree(json);
    ASSERT_EQ(p.kind(), ExprKind::Power);
    EXPECT_EQ(p.as<ExprNode::Power>()->base->as<ExprNode::Symbol>()->name, "x");
    EXPECT_EQ(p.as<ExprNode::Power>()->exponent->as<ExprNode::Number>()->value, 2.0);
  }
}

TEST(ExprReader, FunctionNamesAndKinds) {
  // The integers pin the numeric values of the enumerators, so reordering ExprFunction fails here
  // even when all names still resolve. The lower Lambert W branch has no row, since no function
  // name of its own selects it.
  const std::vector<std::pair<const char*, int>> names = {
      {"sin", 0},    {"cos", 1},   {"tan", 2},   {"asin", 3},  {"acos", 4},
      {"atan", 5},   {"exp", 6},   {"expm1", 7}, {"log", 8},   {"log1p", 9},
      {"Abs", 10},   {"sinh", 11}, {"cosh", 12}, {"tanh", 13}, {"LambertW", 14},
  };
  for (const auto& [name, kind] : names) {
    SCOPED_TRACE(name);
    ExprNode n = tree(std::string(R"({"f": ")") + name + R"(", "a": [{"s": "x"}]})");
    ASSERT_EQ(n.kind(), ExprKind::Call);
    EXPECT_EQ(static_cast<int>(n.as<ExprNode::Call>()->function), kind);
    // Checks the reverse mapping as well: the enumerator chosen by the reader must print as the
    // name that was read, with the same case, as in "Abs" and "LambertW".
    EXPECT_EQ(expr_function_name(n.as<ExprNode::Call>()->function), name);
    EXPECT_EQ(n.as<ExprNode::Call>()->args.size(), 1u);
  }
}

TEST(ExprReader, LambertWBranches) {
  struct Case {
    const char* json;
    ExprFunction function;
    size_t args;
  };
  // The reader picks the branch from the numeric value of the second argument, not its spelling:
  // -0.0 equals 0 and gives the principal branch, and -1.0e0 equals -1 and gives the lower one.
  // Leaving the argument out means the principal branch.
  const std::vector<Case> cases = {
      {R"({"f": "LambertW", "a": [{"s": "x"}]})", ExprFunction::LambertW, 1},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})", ExprFunction::LambertW, 2},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -0.0}]})", ExprFunction::LambertW, 2},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})", ExprFunction::LambertWLower, 2},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1.0e0}]})", ExprFunction::LambertWLower, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ExprNode n = tree(c.json);
    ASSERT_EQ(n.kind(), ExprKind::Call);
    EXPECT_EQ(n.as<ExprNode::Call>()->function, c.function);
    // The branch node stays as an argument that evaluation does not read.
    EXPECT_EQ(n.as<ExprNode::Call>()->args.size(), c.args);
  }
  // Both enumerators print the same name, so the name alone cannot tell the branches apart. Code
  // that writes a call back out needs the branch argument too.
  EXPECT_EQ(expr_function_name(ExprFunction::LambertWLower), "LambertW");
}

TEST(ExprReader, Errors) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Several rows fix the order of the checks. Items are read before they are counted, so {"^":
  // [{"s": 1}]} reports the bad symbol and {"^": [{"n": 1}]} the bad power. A call needs both "f"
  // and "a" to be recognised; with "f" alone the node is unknown. LambertW checks its argument
  // list itself, so "a": 5 gives its own message where sin gives "bad list". A function name that
  // is not a string is reported as an empty name, which is why that message ends in a space.
  const std::vector<Case> cases = {
      {R"([{"n": 1}])", "an expression node must be an object"},
      {R"("x")", "an expression node must be an object"},
      {"null", "an expression node must be an object"},
      {R"({"n": "2.5"})", "bad number"},
      {R"({"n": 1e400})", "bad number"},
      {R"({"n": null, "s": "x"})", "bad number"},
      {R"({"k": "tau"})", "unknown constant tau"},
      {R"({"k": "E"})", "unknown constant E"},
      {R"({"q": [1]})", "bad ratio"},
      {R"({"c": 5})", "bad complex"},
      {R"({"c": [1]})", "bad complex"},
      {R"({"s": 5})", "bad symbol"},
      {R"({"s": null, "+": []})", "bad symbol"},
      {R"({"+": 5})", "bad list"},
      {R"({"*": {"n": 1}})", "bad list"},
      {R"({"^": "x"})", "bad list"},
      // An item's own error, the first failing item's.
      {R"({"+": [{"n": 1}, 7]})", "an expression node must be an object"},
      {R"({"*": [{"k": "tau"}, {"n": "x"}]})", "unknown constant tau"},
      {R"({"+": [{"*": [{"s": 1}]}]})", "bad symbol"},
      {R"({"^": [{"n": 1}]})", "bad power"},
      {R"({"^": []})", "bad power"},
      {R"({"^": [{"s": 1}]})", "bad symbol"},
      {"{}", "unknown expression node"},
      {R"({"q": 5})", "unknown expression node"},
      {R"({"f": "sin"})", "unknown expression node"},
      {R"({"a": [{"n": 1}]})", "unknown expression node"},
      {R"({"F": "sin", "A": [{"n": 1}]})", "unknown expression node"},
      {R"({"f": "sqrt", "a": [{"n": 4}]})", "unsupported function sqrt"},
      {R"({"f": "ln", "a": [{"n": 4}]})", "unsupported function ln"},
      {R"({"f": "Sin", "a": [{"n": 4}]})", "unsupported function Sin"},
      {R"({"f": "abs", "a": [{"n": 4}]})", "unsupported function abs"},
      {R"({"f": "lambertw", "a": [{"n": 4}]})", "unsupported function lambertw"},
      {R"({"f": 3, "a": [{"n": 4}]})", "unsupported function "},
      {R"({"f": "sin", "a": 5})", "bad list"},
      {R"({"f": "sin", "a": [{"s": 5}]})", "bad symbol"},
      {R"({"f": "sin", "a": []})", "bad arguments"},
      {R"({"f": "LambertW", "a": 5})", "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": [{"n": 1}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": [{"n": 1}, {"n": 2}]})", "unsupported LambertW branch 2"},
      {R"({"f": "LambertW", "a": [{"n": 1}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
      {R"({"f": "LambertW", "a": [{"n": 1}, {"n": -2.0}]})", "unsupported LambertW branch -2"},
      {R"({"f": "LambertW", "a": [{"n": 1}, {"s": "k"}]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"n": 1}, {"n": "-1"}]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"n": 1}, -1]})", "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": 2}]})", "bad symbol"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_error(c.json), c.message) << c.json;
  }
}

TEST(ExprReader, Lists) {
  JsonParseResult j = json_parse(R"([{"s": "a"}, {"n": 2}, {"+": []}])");
  ASSERT_TRUE(j.ok());
  ExprResult<std::vector<ExprNode>> list = expr_node_list_from_json(*j);
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0].as<ExprNode::Symbol>()->name, "a");
  EXPECT_EQ((*list)[1].kind(), ExprKind::Number);
  EXPECT_EQ((*list)[2].kind(), ExprKind::Sum);

  // The third row has two bad items, and the message is that of the earlier one: reading stops at
  // {"n": "x"} and never reports {"s": 1}.
  const std::vector<std::pair<const char*, const char*>> errors = {
      {R"({"s": "a"})", "bad list"},
      {"null", "bad list"},
      {R"([{"s": "a"}, {"n": "x"}, {"s": 1}])", "bad number"},
  };
  for (const auto& [json, message] : errors) {
    JsonParseResult e = json_parse(json);
    // Makes sure the JSON itself is well formed, so the error compared below can only come from
    // the list reader.
    ASSERT_TRUE(e.ok());
    ExprResult<std::vector<ExprNode>> r = expr_node_list_from_json(*e);
    ASSERT_FALSE(r.ok()) << json;
    EXPECT_EQ(r.error(), message) << json;
  }
  // An empty array is a successful read of no nodes, unlike null, which is a bad list.
  JsonParseResult empty = json_parse("[]");
  ASSERT_TRUE(empty.ok());
  ExprResult<std::vector<ExprNode>> none = expr_node_list_from_json(*empty);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
}

// ------------------------------------------------------------ evaluation

struct EvalCase {
  const char* json;
  double re;
  double im;
};

void check_values(const std::vector<EvalCase>& cases, const ExprValues& values) {
  for (const EvalCase& c : cases) {
    SCOPED_TRACE(c.json);
    ExprResult<ExprComplex> v = expr_eval(tree(c.json), values);
    // A fatal failure returns from this helper only. The remaining cases of the table are skipped,
    // while the calling test goes on after the call.
    ASSERT_TRUE(v.ok()) << v.error();
    EXPECT_TRUE(close(v->real(), c.re)) << "real " << v->real() << " want " << c.re;
    EXPECT_TRUE(close(v->imag(), c.im)) << "imag " << v->imag() << " want " << c.im;
    // A result meant to be real has an exact zero imaginary part.
    if (c.im == 0.0) {
      // close() lets a tiny nonzero value through where 0 is expected, so exactness is checked
      // separately. It catches real inputs that are sent through complex arithmetic and come back
      // with a rounding residue.
      EXPECT_EQ(v->imag(), 0.0);
    }
  }
}

class ExprEval : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so changes to this map would not carry over.
  // The Errors test relies on names such as z, X, a, b, e and t staying unbound; adding one of
  // them here would turn its expected failure into a value.
  ExprValues values = {{"x", 2.0}, {"y", -3.0}, {"zero", 0.0}, {"", 7.0}};
};

TEST_F(ExprEval, LeavesSumsAndProducts) {
  // The complex product is (1 + 2i)(3 - i) = 3 - i + 6i + 2 = 5 + 5i. In the last row a full
  // complex product of inf + 0i and 0 + 0i would make the imaginary part NaN as well, so the
  // expected 0 there proves that real factors are multiplied as reals.
  check_values(
      {
          {R"({"n": 2.5})", 2.5, 0},
          {R"({"q": [1, 4]})", 0.25, 0},
          {R"({"q": [1, 0]})", kInf, 0},  // division by zero is a value
          {R"({"c": [1, -2]})", 1, -2},
          {R"({"s": "y"})", -3, 0},
          {R"({"s": ""})", 7, 0},
          {R"({"+": []})", 0, 0},
          {R"({"+": [{"s": "x"}, {"c": [1, 2]}, {"s": "y"}]})", 0, 2},
          {R"({"*": []})", 1, 0},
          {R"({"*": [{"s": "x"}, {"s": "y"}, {"q": [1, 2]}]})", -3, 0},
          {R"({"*": [{"c": [0, 1]}, {"c": [0, 1]}]})", -1, 0},
          {R"({"*": [{"c": [1, 2]}, {"c": [3, -1]}]})", 5, 5},
          // Real factors stay real: inf * 0 is NaN in the real part only.
          {R"({"*": [{"q": [1, 0]}, {"s": "zero"}]})", std::nan(""), 0},
      },
      values);
}

TEST_F(ExprEval, Powers) {
  // The principal cube root of -8 has modulus 2 and angle pi/3, hence 1 + 1.732i and not -2. The
  // square root of -8 keeps a real part of about 1.7e-16, because the double nearest pi/2 has a
  // cosine near 6e-17, and close() compares that residue relatively. Computing powers by another
  // route can therefore fail here even if it is mathematically as good.
  check_values(
      {
          {R"({"^": [{"n": 2}, {"n": 10}]})", 1024, 0},
          {R"({"^": [{"s": "y"}, {"n": 3}]})", -27, 0},
          {R"({"^": [{"s": "y"}, {"n": -2}]})", 1.0 / 9.0, 0},
          {R"({"^": [{"n": 4}, {"q": [1, 2]}]})", 2, 0},
          // The ratios 1/3 and -1/3 take the real cube root of a base that is
          // not negative, the principal root otherwise.
          {R"({"^": [{"n": 8}, {"q": [1, 3]}]})", 2, 0},
          {R"({"^": [{"n": 8}, {"q": [-1, 3]}]})", 0.5, 0},
          {R"({"^": [{"n": -8}, {"q": [1, 3]}]})", 1.0, 1.732050807568877},
          {R"({"^": [{"n": -8}, {"q": [-1, 3]}]})", 0.2500000000000001, -0.4330127018922194},
          {R"({"^": [{"n": -8}, {"n": 0.5}]})", 1.7319121124709863e-16, 2.82842712474619},
          // Zero bases.
          {R"({"^": [{"n": 0}, {"n": 0}]})", 1, 0},
          {R"({"^": [{"n": 0}, {"n": -1}]})", kInf, 0},
          {R"({"^": [{"n": 0}, {"n": 0.5}]})", 0, 0},
          {R"({"^": [{"n": 0}, {"n": -0.5}]})", kInf, 0},
          {R"({"^": [{"n": 0}, {"c": [1, 1]}]})", 0, 0},
          {R"({"^": [{"n": 0}, {"c": [0, 1]}]})", std::nan(""), 0},
          {R"({"^": [{"n": -1}, {"n": 0.5}]})", 6.123233995736766e-17, 1},
          {R"({"^": [{"c": [0, 1]}, {"n": 2}]})", -1, 1.2246467991473532e-16},
          {R"({"^": [{"n": 2}, {"c": [0, 1]}]})", 0.7692389013639721, 0.6389612763136348},
          {R"({"^": [{"n": 10}, {"n": 400}]})", kInf, 0},
      },
      values);
}

TEST_F(ExprEval, Functions) {
  // The log of 10^400 is 400 ln 10 = 921.03, and that of (-8)^(1/3) is ln 8 / 3 + i pi/3. For
  // small arguments expm1 and log1p must keep digits that exp(x) - 1 and log(1 + x) lose: at 1e-10
  // the plain difference is already wrong from about the eighth digit. LambertW drops an imaginary
  // part that is small relative to the number: 1e7 beside 1e20 is accepted just as 1e-13 beside 1
  // is.
  check_values(
      {
          {R"({"f": "sin", "a": [{"s": "x"}]})", std::sin(2.0), 0},
          {R"({"f": "cos", "a": [{"s": "x"}]})", std::cos(2.0), 0},
          {R"({"f": "sin", "a": [{"c": [1, 1]}]})", 1.2984575814159773, 0.6349639147847361},
          {R"({"f": "cos", "a": [{"c": [1, 1]}]})", 0.8337300251311491, -0.9888977057628651},
          {R"({"f": "tan", "a": [{"n": 0.5}]})", 0.5463024898437905, 0},
          {R"({"f": "tan", "a": [{"c": [1, 1]}]})", 0.2717525853195117, 1.0839233273386946},
          {R"({"f": "asin", "a": [{"n": 0.5}]})", 0.5235987755982989, 0},
          {R"({"f": "acos", "a": [{"n": -1}]})", kPi, 0},
          // Outside [-1, 1] through log(iz + sqrt(1 - z^2)).
          {R"({"f": "asin", "a": [{"n": 2}]})", kHalfPi, -1.3169578969248168},
          {R"({"f": "acos", "a": [{"n": 2}]})", 0, 1.3169578969248168},
          {R"({"f": "asin", "a": [{"c": [1, 1]}]})", 0.6662394324925153, 1.0612750619050355},
          {R"({"f": "acos", "a": [{"c": [1, 1]}]})", 0.9045568943023813, -1.0612750619050355},
          {R"({"f": "asin", "a": [{"c": [0, 1]}]})", 0, 0.8813735870195428},
          {R"({"f": "atan", "a": [{"n": 1}]})", 0.7853981633974483, 0},
          {R"({"f": "exp", "a": [{"n": 1}]})", 2.718281828459045, 0},
          {R"({"f": "exp", "a": [{"c": [0, 3.141592653589793]}]})", -1, 1.2246467991473532e-16},
          {R"({"f": "exp", "a": [{"n": 921.03}]})", kInf, 0},
          {R"({"f": "expm1", "a": [{"n": 1e-10}]})", 1.00000000005e-10, 0},
          {R"({"f": "expm1", "a": [{"c": [0, 3.141592653589793]}]})", -2,
           1.2246467991473532e-16},
          {R"({"f": "log", "a": [{"s": "x"}]})", 0.6931471805599453, 0},
          {R"({"f": "log", "a": [{"n": -1}]})", 0, kPi},
          {R"({"f": "log", "a": [{"c": [-1, -0.0]}]})", 0, -kPi},  // the zero's sign picks the side
          {R"({"f": "log", "a": [{"n": 0}]})", -kInf, 0},
          // The log of a power is taken from its parts: 10^400 overflows,
          // its log does not.
          {R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})", 921.0340371976183, 0},
          {R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": -400}]}]})", -921.0340371976183, 0},
          {R"({"f": "log", "a": [{"^": [{"n": -8}, {"q": [1, 3]}]}]})", 0.6931471805599453,
           1.0471975511965976},
          {R"({"f": "log1p", "a": [{"n": 1e-10}]})", 9.999999999500001e-11, 0},
          {R"({"f": "log1p", "a": [{"n": -2}]})", 0, kPi},
          {R"({"f": "log1p", "a": [{"n": -1}]})", -kInf, 0},
          {R"({"f": "Abs", "a": [{"c": [3, -4]}]})", 5, 0},
          {R"({"f": "Abs", "a": [{"s": "y"}]})", 3, 0},
          // The hyperbolic functions read the real part only.
          {R"({"f": "sinh", "a": [{"c": [1, 5]}]})", 1.1752011936438014, 0},
          {R"({"f": "cosh", "a": [{"s": "zero"}]})", 1, 0},
          {R"({"f": "tanh", "a": [{"n": 1}]})", 0.7615941559557649, 0},
          {R"({"f": "LambertW", "a": [{"n": 1}]})", 0.5671432904097838, 0},
          {R"({"f": "LambertW", "a": [{"n": -0.2}, {"n": -1}]})", -2.5426413577735265, 0},
          {R"({"f": "LambertW", "a": [{"c": [1, 1e-13]}]})", 0.5671432904097838, 0},
          {R"({"f": "LambertW", "a": [{"c": [1e20, 1e7]}]})", 42.306755091738395, 0},
      },
      values);
}

TEST_F(ExprEval, Errors) {
  // Operands are evaluated left to right and the first error is returned, so a sum lacking both a
  // and b names a, and a power names its base before its exponent. Taking the log of a power from
  // its parts must still report a missing exponent. The limits differ by function: atan refuses
  // even an imaginary part of -1e-300, while LambertW refuses 1e-11 beside 1 but takes 1e-13.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"s": "z"})", "no value for z"},
      {R"({"s": "X"})", "no value for X"},
      {R"({"+": [{"n": 1}, {"s": "a"}, {"s": "b"}]})", "no value for a"},
      {R"({"*": [{"s": "x"}, {"s": "b"}]})", "no value for b"},
      {R"({"^": [{"s": "b"}, {"s": "e"}]})", "no value for b"},
      {R"({"^": [{"n": 2}, {"s": "e"}]})", "no value for e"},
      {R"({"^": [{"s": "b"}, {"q": [1, 3]}]})", "no value for b"},
      {R"({"f": "log", "a": [{"^": [{"n": 2}, {"s": "e"}]}]})", "no value for e"},
      {R"({"f": "sin", "a": [{"s": "t"}]})", "no value for t"},
      {R"({"f": "atan", "a": [{"c": [1, 1]}]})", "complex atan"},
      {R"({"f": "atan", "a": [{"c": [0, -1e-300]}]})", "complex atan"},
      {R"({"f": "LambertW", "a": [{"c": [1, 1e-11]}]})", "LambertW of a complex number"},
      {R"({"f": "LambertW", "a": [{"n": -0.5}]})", "LambertW below -1/e has no real value"},
      {R"({"f": "LambertW", "a": [{"n": 0.5}, {"n": -1}]})",
       "the lower branch of LambertW is real only for -1/e <= x < 0"},
      {R"({"f": "LambertW", "a": [{"*": [{"q": [1, 0]}, {"n": 0}]}]})", "LambertW of NaN"},
  };
  for (const auto& [json, message] : cases) {
    ExprResult<ExprComplex> v = expr_eval(tree(json), values);
    ASSERT_FALSE(v.ok()) << json;
    EXPECT_EQ(v.error(), message) << json;
  }
}

TEST(ExprEvalBuilt, TreesMadeByCodeEvaluateLikeReadOnes) {
  // x^2 + 3 x - 1 at x = 2.
  ExprNode e = ExprNode::sum({
      ExprNode::power(ExprNode::symbol("x"), ExprNode::number(2)),
      ExprNode::product({ExprNode::number(3), ExprNode::symbol("x")}),
      ExprNode::number(-1),
  });
  // At x = 2 the terms are 4, 6 and -1. The sum 9 is compared exactly, with no tolerance, and its
  // imaginary part must be zero.
  ExprResult<ExprComplex> v = expr_eval(e, {{"x", 2.0}});
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(*v, ExprComplex(9.0, 0.0));
  // A copy shares the children and stays valid after the original goes.
  ExprNode copy = ExprNode::number(0);
  {
    ExprNode original = tree(R"({"f": "exp", "a": [{"*": [{"s": "x"}, {"n": 0}]}]})");
    copy = original;
  }
  // The argument of exp is 5 * 0, so the result is exactly 1 if the product and its two leaves are
  // still reachable through the copy.
  v = expr_eval(copy, {{"x", 5.0}});
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(*v, ExprComplex(1.0, 0.0));
}

// ---------------------------------------------------------------- Lambert W

TEST(LambertW, KnownValues) {
  struct Case {
    double x;
    bool lower;
    double w;
  };
  // Reference values from a 50-digit Newton iteration on w e^w = x.
  const std::vector<Case> cases = {
      {0.0, false, 0.0},
      {-0.0, false, 0.0},
      {1.0, false, 0.5671432904097838},
      {2.718281828459045, false, 1.0},
      {-0.2, false, -0.25917110181907377},
      {-0.3, false, -0.489402227180215},
      {-0.36, false, -0.8060843159708178},
      {2.5, false, 0.958586356728703},
      {3.0, false, 1.04990889496404},
      {10.0, false, 1.7455280027406994},
      {100.0, false, 3.38563014029005},
      {1e300, false, 684.2472086297608},
      {1e-300, false, 1e-300},
      {-0.2, true, -2.5426413577735265},
      {-0.1, true, -3.577152063957297},
      {-0.3, true, -1.7813370234216277},
      {-0.36, true, -1.222770133978506},
      {-1e-10, true, -26.295238819246926},
      {-1e-300, true, -697.3227762954601},
      // -1/e as a double, and the doubles just below it, are the branch point.
      {-0.36787944117144233, false, -1.0},
      {-0.36787944117144233, true, -1.0},
      {-0.3678794411714424, false, -1.0},
      {-0.3678794411714429, true, -1.0},
      {kInf, false, kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << (c.lower ? " lower" : " principal"));
    ExprResult<double> w = lambert_w(c.x, c.lower);
    ASSERT_TRUE(w.ok()) << w.error();
    // The equality test is needed for W(inf) = inf, where the difference is NaN and fails the
    // comparison. The tolerance is about one unit in the last place or less: for w near 0.567 it
    // is 1.1e-16, one spacing, and for w near 1.05 it is 2.1e-16, below the spacing of 2.2e-16, so
    // there the double must match exactly.
    EXPECT_TRUE(std::fabs(*w - c.w) <= 2e-16 * std::max(std::fabs(c.w), 1e-300) || *w == c.w)
        << *w << " want " << c.w;
  }
}

TEST(LambertW, NearTheBranchPointTheBranchesPart) {
  // c = 1 + e x is about 6e-15 here: the series alone, with no iteration.
  const double x = -0.36787944117144;
  ExprResult<double> upper = lambert_w(x, false);
  ExprResult<double> lower = lambert_w(x, true);
  ASSERT_TRUE(upper.ok());
  ASSERT_TRUE(lower.ok());
  EXPECT_GT(*upper, -1.0);
  EXPECT_LT(*lower, -1.0);
  // Near the branch point w is about -1 ± sqrt(2c), and sqrt(2 * 6.3e-15) is 1.12e-7. The next
  // term, 2c/3, is about 4e-15 and disappears in the tolerance, so both expectations use the same
  // offset. An error d in c moves w by d / 1.12e-7, so 1e-13 requires c to be good to about 1e-20;
  // an error of 1e-16 would already shift w by about 1e-9.
  EXPECT_NEAR(*upper, -1.0 + 1.1202757574184433e-07, 1e-13);
  EXPECT_NEAR(*lower, -1.0 - 1.1202757574184433e-07, 1e-13);
}

TEST(LambertW, InverseOfWExpW) {
  // Over many decades on both branches, w e^w gives x back and each branch
  // keeps to its side of -1.
  std::vector<double> xs = {-0.3678794411, -0.36787, -0.3678, -0.367, -0.36, -0.34, -0.3, -0.25};
  // The exponents start at 1 because -10^0 = -1 lies below -1/e, where neither branch is real;
  // -0.1 is the first power of ten inside the domain.
  for (int k = 1; k <= 300; k += 3) xs.push_back(-std::pow(10.0, -k));
  for (int k = -300; k <= 307; k += 3) xs.push_back(std::pow(10.0, k));
  for (int i = 1; i <= 60; ++i) xs.push_back(0.37 * i);
  int checked = 0;
  for (double x : xs) {
    for (bool lower : {false, true}) {
      // The lower branch exists only for negative x, and lambert_w returns an error for the rest,
      // which the assertion below would count as a failure.
      if (lower && x >= 0) continue;
      SCOPED_TRACE(testing::Message() << x << (lower ? " lower" : " principal"));
      ExprResult<double> w = lambert_w(x, lower);
      ASSERT_TRUE(w.ok()) << w.error();
      if (lower) {
        EXPECT_LE(*w, -1.0);
      } else {
        EXPECT_GE(*w, -1.0);
      }
      // One rounding of w moves e^w by |w| units in the last place, so the
      // residual is measured against that.
      EXPECT_LE(std::fabs(*w * std::exp(*w) - x), 1e-15 * (std::fabs(*w) + 4.0) * std::fabs(x));
      ++checked;
    }
  }
  // Guards against a loop that silently checks nothing. The lists give 371 values, 108 of them
  // negative and tried on both branches, so the count is 479.
  EXPECT_GT(checked, 100);
}

TEST(LambertW, Refusals) {
  struct Case {
    double x;
    bool lower;
    const char* message;
  };
  const char* below = "LambertW below -1/e has no real value";
  const char* lower_only = "the lower branch of LambertW is real only for -1/e <= x < 0";
  // The NaN test comes before the range tests, and x below -1/e gets the same message on either
  // branch. The row just past -1/e marks the cutoff from outside: it is about 6.7e-16 below,
  // whereas KnownValues accepts -0.3678794411714429, about 5.7e-16 below, as the branch point.
  // Zero of either sign is refused on the lower branch, although the principal branch gives 0 for
  // it.
  const std::vector<Case> cases = {
      {std::nan(""), false, "LambertW of NaN"},
      {std::nan(""), true, "LambertW of NaN"},
      {-0.5, false, below},
      {-0.5, true, below},
      {-0.367879441171443, false, below},  // past -1/e by more than rounding
      {-kInf, false, below},
      {0.5, true, lower_only},
      {0.0, true, lower_only},
      {-0.0, true, lower_only},
      {kInf, true, lower_only},
  };
  for (const Case& c : cases) {
    ExprResult<double> w = lambert_w(c.x, c.lower);
    ASSERT_FALSE(w.ok()) << c.x;
    EXPECT_EQ(w.error(), c.message) << c.x;
  }
}

// ---------------------------------------------------------- log10 estimates

TEST(ExprLog10, Direct) {
  const ExprValues values = {{"x", 1000.0}};
  struct Case {
    const char* json;
    std::optional<double> want;
  };
  // The modulus of 1.5e308 (1 + i) is 2.1e308, beyond the largest double, so its logarithm cannot
  // be taken from a computed modulus. A zero, an infinite value and a failed evaluation all give
  // nullopt, so the caller cannot tell them apart. 10^400 has no result here because only the
  // evaluated value counts; the estimate below handles it.
  const std::vector<Case> cases = {
      {R"({"s": "x"})", 3.0},
      {R"({"n": -0.01})", -2.0},
      {R"({"c": [3, 4]})", 0.6989700043360189},
      {R"({"n": 5e-324})", -323.3062153431158},  // subnormal
      {R"({"c": [1.5e308, 1.5e308]})", 308.32660625688766},  // |z| beyond the largest double
      {R"({"n": 0})", std::nullopt},
      {R"({"q": [1, 0]})", std::nullopt},
      {R"({"^": [{"n": 10}, {"n": 400}]})", std::nullopt},
      {R"({"f": "log", "a": [{"n": -1}]})", 0.4971498726941338},  // |i pi|
      {R"({"s": "missing"})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::optional<double> got = expr_log10_direct(tree(c.json), values);
    // This has to be fatal: once it holds, a result implies an expected value, so reading *c.want
    // below is valid.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_TRUE(close(*got, *c.want)) << *got << " want " << *c.want;
    }
  }
}

TEST(ExprLog10, EstimateBeyondTheDoubleRange) {
  // The name m is left unbound on purpose of the rows that use it: a missing symbol yields no
  // estimate, not an error.
  const ExprValues values = {{"x", 10.0}, {"n", 400.0}, {"zero", 0.0}};
  struct Case {
    const char* json;
    std::optional<double> want;
  };
  // A gap of 400 - 382 = 18 decades lets the largest term stand for the sum; 400 - 383 = 17 is not
  // more than 17 and gives nothing. A zero term or factor has no estimate and spoils the whole sum
  // or product, yet 10^-400, which underflows to 0, still gives -400 from its parts. The sign is
  // dropped, so (-10)^401 gives 401. exp(1000) * 10^-500 is 434.29 - 500 = -65.71. In the last row
  // the factors' estimates overflow to inf and -inf, whose sum is NaN.
  const std::vector<Case> cases = {
      // Values in range take log10 of the value.
      {R"({"n": 1000})", 3.0},
      {R"({"+": [{"n": 600}, {"n": 400}]})", 3.0},
      {R"({"n": 0})", std::nullopt},
      // Powers: the exponent times the base's estimate.
      {R"({"^": [{"s": "x"}, {"s": "n"}]})", 400.0},
      {R"({"^": [{"n": 10}, {"n": -400}]})", -400.0},
      {R"({"^": [{"n": -10}, {"n": 401}]})", 401.0},
      {R"({"^": [{"^": [{"n": 10}, {"n": 400}]}, {"n": 2}]})", 800.0},
      {R"({"^": [{"n": 10}, {"c": [400, 1]}]})", std::nullopt},
      {R"({"^": [{"n": 10}, {"q": [1, 0]}]})", std::nullopt},
      {R"({"^": [{"s": "zero"}, {"n": 2}]})", std::nullopt},
      {R"({"^": [{"n": 10}, {"s": "m"}]})", std::nullopt},
      // exp: its argument over ln 10.
      {R"({"f": "exp", "a": [{"n": 1000}]})", 434.2944819032518},
      {R"({"f": "exp", "a": [{"n": -1000}]})", -434.2944819032518},
      {R"({"f": "exp", "a": [{"c": [1000, 1]}]})", std::nullopt},
      {R"({"f": "exp", "a": [{"s": "m"}]})", std::nullopt},
      // Products add their factors' estimates; none makes none.
      {R"({"*": [{"^": [{"n": 10}, {"n": 400}]}, {"^": [{"n": 10}, {"n": -400}]}, {"n": 7}]})",
       0.8450980400142568},
      {R"({"*": [{"f": "exp", "a": [{"n": 1000}]}, {"^": [{"n": 10}, {"n": -500}]}]})",
       -65.70551809674822},
      {R"({"*": [{"^": [{"n": 10}, {"n": 400}]}, {"n": 0}]})", std::nullopt},
      {R"({"*": []})", 0.0},
      // Sums out of range: the one largest term, when the rest is more than
      // 17 decades below.
      {R"({"+": [{"^": [{"n": 10}, {"n": 400}]}, {"n": 1}]})", 400.0},
      {R"({"+": [{"n": 1}, {"^": [{"n": 10}, {"n": 400}]}, {"^": [{"n": 10}, {"n": 382}]}]})",
       400.0},
      {R"({"+": [{"^": [{"n": 10}, {"n": 400}]}, {"^": [{"n": 10}, {"n": 383}]}]})",
       std::nullopt},
      {R"({"+": [{"^": [{"n": 10}, {"n": 400}]},
                 {"*": [{"n": -1}, {"^": [{"n": 10}, {"n": 400}]}]}]})",
       std::nullopt},
      {R"({"+": [{"^": [{"n": 10}, {"n": 400}]}, {"n": 0}]})", std::nullopt},
      {R"({"+": [{"^": [{"n": 10}, {"n": -400}]}, {"^": [{"n": 10}, {"n": -500}]}]})", -400.0},
      {R"({"+": []})", std::nullopt},
      // Other calls: only the value itself.
      {R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})", 2.9642756800274257},
      {R"({"f": "sinh", "a": [{"n": 1000}]})", std::nullopt},
      // An infinite estimate times a zero one tells nothing.
      {R"({"*": [{"^": [{"^": [{"n": 10}, {"n": 400}]}, {"n": 1e308}]},
                 {"^": [{"^": [{"n": 10}, {"n": -400}]}, {"n": 1e308}]}]})",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::optional<double> got = expr_log10_estimate(tree(c.json), values);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << (got ? *got : 0.0);
    if (got) {
      EXPECT_TRUE(close(*got, *c.want)) << *got << " want " << *c.want;
    }
  }
}

}}  // namespace
}  // namespace qd
