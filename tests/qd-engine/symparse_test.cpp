// The math text reader: normalisation (expected texts from the same steps run
// with CPython's re), tokens, the grammar with its weights, the number
// literals, and the conversion to an expression with every refusal message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sym/symparse.h"
#include "../support/sym_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace symtest;

// Folds both outcomes into one string so a table row can hold either: a success comes back as the
// normalised text, a refusal as its message behind a "!".
std::string normal(std::string_view text) {
  Result<std::string, NormaliseFailure> r = normalise_math_text(text);
  return r.ok() ? *r : "!" + r.error().message;
}

// Each row goes through normalise_math_text alone, so the wanted text shows where stars were put
// in and powers rewritten before any token is read. In "2x^2 + 3x" the caret becomes ** and a star
// goes between digit and letter, giving "2*x**2 + 3*x".
TEST(MathText, NormalisationAgreesWithCPythonRe) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Spacing and brackets decide several rows. "3 (x)" gains a star and loses its space, while "2
  // e5" stays as typed. "sin**2(x" has no closing bracket, so the function power is not moved
  // outside and only a star is inserted.
  const std::vector<Case> cases = {
      {"2x^2 + 3x", "2*x**2 + 3*x"},
      {"sin\u00b2(x) + cos^2(x)", "(sin(x))**2 + (cos(x))**2"},
      {"sin**2(x", "sin**2*(x"},
      {"xy + 2xz", "x*y + 2*x*z"},
      {"x(y+1)", "x*(y+1)"},
      {"sin(x)", "sin(x)"},
      {"2sin(x)", "2*sin(x)"},
      {"sin(x)cos(x)", "sin(x)*cos(x)"},
      {"1e5x", "1e5*x"},
      {"2 e5", "2 e5"},
      {"2E-3x", "2E-3*x"},
      {"0x1F", "0*x1*F"},
      {"\u03b8", "theta"},
      {"[x+1]{2}", "(x+1)*(2)"},
      {"cos ** 3 (2x)", "(cos(2*x))**3"},
      {"txz(1)", "t*x*z*(1)"},
      {"ex", "e*x"},
      {"e(2)", "e*(2)"},
      {"abc", "abc"},
      {"sinx", "sinx"},
      {"x_y", "x_y"},
      {"X", "X"},
      {"3 (x)", "3*(x)"},
      {"(x+1)(x-1)", "(x+1)*(x-1)"},
      {")x", ")*x"},
      {"sin^2(sin^2(x))", "(sin((sin(x))**2))**2"},
      // A fifth function power is left alone.
      {"sin^2(x)+sin^2(x)+sin^2(x)+sin^2(x)+sin^2(x)",
       "(sin(x))**2+(sin(x))**2+(sin(x))**2+(sin(x))**2+sin**2*(x)"},
      // \d is Unicode-aware, as in CPython.
      {"\u0663x", "\u0663*x"},
      {"2 \u00b7x \u00d7 y \u2212 \u03c0", "2 *x * y - pi"},
      {"tan\u00b3(x)", "(tan(x))**3"},
      {"e^(-t/2)", "e**(-t/2)"},
      {"  x  ", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(normal(c.text), c.want) << c.text;
}

TEST(MathText, Limits) {
  const std::string missing = "!the expression is missing or too long";
  EXPECT_EQ(normal(""), missing);
  EXPECT_EQ(normal("   "), missing);
  EXPECT_EQ(normal("x" + std::string(300, ' ')), missing);  // 301 characters, trimmed or not
  EXPECT_EQ(normal(std::string(299, ' ') + "x"), "x");      // exactly 300
  std::string three_hundred;
  for (int i = 0; i < 150; ++i) three_hundred += "\u03c0";  // 150 characters, 300 bytes
  // Rules out just the length refusal; what the text normalises to is left open.
  EXPECT_NE(normal(three_hundred), missing);
  // The byte 0xFF never occurs in UTF-8, so the text is refused. C++ turns \xff into one raw byte
  // in both literals, so the message is expected to echo that byte unescaped.
  EXPECT_EQ(normal("\xff"), "!cannot read the expression '\xff'");
}

// Prints a token list as one letter per kind, with the token's text in brackets when it has one. A
// space follows every token, including the last, which is why the wanted strings end in "E ". A
// tokenizer refusal becomes "fail".
std::string kinds(std::string_view text) {
  std::optional<std::vector<MathToken>> t = tokenize_math_text(text);
  if (!t) return "fail";
  std::string out;
  for (const MathToken& tok : *t) {
    // Indexed by the numeric value of the token kind, so the order here has to match the
    // enumerators. A kind numbered above 4 would read past the end of the array.
    static const char* kNames[] = {"N", "I", "S", "O", "E"};
    out += kNames[static_cast<int>(tok.kind)];
    if (!tok.text.empty()) out += "(" + tok.text + ")";
    out += ' ';
  }
  return out;
}

TEST(MathText, Tokens) {
  struct Case {
    const char* text;
    const char* want;
  };
  // A newline is accepted inside brackets, after a backslash and at the end of the text, but
  // "x\ny" fails. Number tokens are looser than number literals: "1_x" passes here as a single N,
  // and lex_number refuses it in the literal test below.
  const std::vector<Case> cases = {
      {"2*x**2", "N(2) O(*) I(x) O(**) N(2) E "},
      {"1e-5+2.5", "N(1e-5) O(+) N(2.5) E "},
      {"1_000 2.j 1_x .5", "N(1_000) N(2.j) N(1_x) N(.5) E "},
      {"1 + \\\n2", "N(1) O(+) N(2) E "},
      {"x + 1\n# note", "I(x) O(+) N(1) E "},
      {"x + 1\r\n\r\n", "I(x) O(+) N(1) E "},
      {"(x +\n 1)", "O(() I(x) O(+) N(1) O()) E "},
      {"x\ny", "fail"},
      {"x $ y", "fail"},
      {"x ? y", "fail"},
      {"x \u00f7 y", "fail"},
      {"(x", "fail"},
      {"x)", "fail"},
      {"r'x'", "S E "},
      {"b'''a'b'''", "S E "},
      {"'abc", "fail"},
      {"'a\nb'", "fail"},
      {"x // 2 ** 3", "I(x) O(//) N(2) O(**) N(3) E "},
      {"a...b", "I(a) O(...) I(b) E "},
      {"\u00e9t\u00e9\u00b2", "I(\u00e9t\u00e9\u00b2) E "},
      {"\\x", "fail"},
      {"# only", "E "},
  };
  for (const Case& c : cases) EXPECT_EQ(kinds(c.text), c.want) << c.text;
}

// Runs no normalising step, so powers must already be written as ** and products need their stars.
// A null tree means that either the tokenizer or the grammar refused, and callers cannot tell
// which.
ParseTree parse(std::string_view normalised) {
  std::optional<std::vector<MathToken>> t = tokenize_math_text(normalised);
  if (!t) return nullptr;
  return parse_math_tokens(*t);
}

// Renders a tree recursively with brackets around each operation, so grouping can be compared as
// text: "2**3**2" gives "(2^(3^2))", right to left, and "1-2-3" gives "((1-2)-3)".
std::string shape(const ParseTree& n) {
  if (!n) return "fail";
  switch (n->kind) {
    case ParseKind::Int: return n->int_value.get_str();
    case ParseKind::Float: return "f";
    case ParseKind::Literal: return "lit";
    case ParseKind::Name: return n->name;
    case ParseKind::Binary: return "(" + shape(n->children[0]) + n->op + shape(n->children[1]) + ")";
    // The explicit std::string makes the first + a concatenation; a bare literal plus a char would
    // move a pointer instead.
    case ParseKind::Unary: return std::string("(") + n->op + shape(n->children[0]) + ")";
    case ParseKind::Call: {
      std::string s = n->name + "(";
      // A comma follows every argument, so "sin(x,)" has one. The keyword argument in "sin(x,
      // base=2)" does not show here, and only the weight, 7 against 5, tells it from "sin(x)".
      for (const ParseTree& a : n->children) s += shape(a) + ",";
      return s + ")";
    }
    case ParseKind::Opaque: return "opaque";
  }
  return "?";
}

TEST(MathGrammar, TreesAndWeights) {
  struct Case {
    const char* text;
    const char* shape;
    uint64_t weight;
  };
  // In these rows a name weighs 2, a number 1, and an arithmetic operator adds 2. So "x+1" is
  // 2+1+2 = 5, and "2*x**2 + 3*x" is 8 for the left product, 5 for the right and 2 for the sum, 15
  // in all. A call adds 1 besides its function name: "sin(x)" is 1+2+2 = 5.
  const std::vector<Case> cases = {
      {"x+1", "(x+1)", 5},
      {"2*x**2 + 3*x", "((2*(x^2))+(3*x))", 15},
      {"-2**2", "(-(2^2))", 6},
      {"2**-1", "(2^(-1))", 6},
      {"2**3**2", "(2^(3^2))", 7},
      {"1-2-3", "((1-2)-3)", 7},
      {"(x)", "x", 2},
      {"()", "opaque", 2},
      {"(x, y)", "opaque", 6},
      {"x, y", "opaque", 6},
      {"x,", "opaque", 4},
      {"sin(x)", "sin(x,)", 5},
      {"sin(x, y)", "sin(x,y,)", 7},
      {"sin(x, base=2)", "sin(x,)", 7},
      {"f(*x)", "opaque", 7},
      {"x.real", "opaque", 4},
      {"x < 1", "opaque", 5},
      {"x == y", "opaque", 6},
      {"x and y", "opaque", 6},
      {"not x", "opaque", 4},
      {"x if y else z", "opaque", 7},
      {"lambda x: x", "opaque", 6},
      {"x // 2", "opaque", 5},
      {"x % 2", "opaque", 5},
      {"~x", "opaque", 4},
      {"(x for x in y)", "opaque", 8},
      {"'a' 'b'", "lit", 1},
      {"x is not None", "opaque", 5},
      {"x not in y", "opaque", 6},
      {"f(x)(y)", "opaque", 8},
  };
  for (const Case& c : cases) {
    ParseTree t = parse(c.text);
    EXPECT_EQ(shape(t), c.shape) << c.text;
    // EXPECT_EQ does not stop the test, so a null tree has to be kept from being dereferenced
    // here.
    if (t) { EXPECT_EQ(parse_tree_weight(*t), c.weight) << c.text; }
  }
  for (const char* bad : {"x+", "x y", "if", "x if y", "await x", "f(x=1, 2)", "lambda 1: 2", "x not y",
                          "f(**k, 2)", "x.if", "(x for x y)"}) {
    EXPECT_EQ(shape(parse(bad)), "fail") << bad;
  }
}

TEST(MathGrammar, NumberLiterals) {
  for (const char* bad : {"1..2", "007", "1__0", "1_", "1e", "1e+", "1.2.3", "_1", "1_x", "1f", "."}) {
    EXPECT_EQ(lex_number(bad), nullptr) << bad;
  }
  struct Case {
    const char* text;
    ParseKind kind;
    double value;
  };
  // Overflow and underflow are not lexing errors: "1e400" is a Float holding infinity and "1e-400"
  // one holding zero. The infinity is turned away later, as the refusal of "1e400" in MathRead
  // shows. The value in the Literal row is not compared.
  const std::vector<Case> cases = {
      {"1e400", ParseKind::Float, INFINITY},
      {"1e-400", ParseKind::Float, 0.0},
      {"2.j", ParseKind::Literal, 0},
      {"00", ParseKind::Int, 0},
      {"1_000.5", ParseKind::Float, 1000.5},
      {"1_e5", ParseKind::Float, 1e5},
      {"2.5E3", ParseKind::Float, 2500},
      {".5", ParseKind::Float, 0.5},
      {"5.", ParseKind::Float, 5},
      {"123", ParseKind::Int, 123},
  };
  for (const Case& c : cases) {
    ParseTree n = lex_number(c.text);
    // Ends the test on a null node, since the next lines dereference it.
    ASSERT_NE(n, nullptr) << c.text;
    EXPECT_EQ(n->kind, c.kind) << c.text;
    if (c.kind == ParseKind::Float) { EXPECT_EQ(n->float_value, c.value) << c.text; }
    if (c.kind == ParseKind::Int) { EXPECT_EQ(n->int_value, c.value) << c.text; }
  }
}

// Takes raw text through the whole reader and prints the resulting expression, or the refusal
// behind a "!".
std::string read(std::string_view text) {
  Result<Expr, std::string> r = parse_math_text(text);
  return r.ok() ? text_of(*r) : "!" + r.error();
}

TEST(MathRead, Expressions) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Decimals become exact fractions, so "0.1" prints as 1/10. Simplification happens while
  // reading: in "x/(x - x + 1)" the divisor collapses to 1, leaving x.
  const std::vector<Case> cases = {
      {"2x^2 + 3x", "2*x**2 + 3*x"},
      {"0.1", "1/10"},
      {"2.5", "5/2"},
      {"x/2", "x/2"},
      {"-x", "-x"},
      {"+x", "x"},
      {"pi", "pi"},
      {"e", "E"},
      {"e^x", "exp(x)"},
      {"sqrt(4)", "2"},
      // sqrt(y^2)**2 comes out as y**2 and merges with y.
      {"y*sqrt(y^2)*sqrt(y^2)", "y**3"},
      {"ln(x)", "log(x)"},
      {"log(x)", "log(x)"},
      {"arcsin(x)", "asin(x)"},
      {"sin^2(x)", "sin(x)**2"},
      {"x^64", "x**64"},
      {"2^x", "2**x"},
      {"x^y", "x**y"},
      {"(x+1)(x-1)", "(x - 1)*(x + 1)"},
      {"e^(-t/2)", "exp(-t/2)"},
      {"1 + \\\n2", "3"},
      {"x + 1\n# note", "x + 1"},
      {"x/(x - x + 1)", "x"},
      {"2 - x", "-x + 2"},
      {"1e5x", "100000*x"},
      {"((((10^64)^64)^64)^64)^64", nullptr},  // checked below
  };
  for (const Case& c : cases) {
    // The row with a null want is skipped, because comparing a string with a null char pointer is
    // undefined.
    if (c.want) { EXPECT_EQ(read(c.text), c.want) << c.text; }
  }
  // The nested powers stop growing at the runtime's big-integer bound and
  // come back at once, canonical.
  Result<Expr, std::string> big = parse_math_text("((((10^64)^64)^64)^64)^64");
  ASSERT_TRUE(big.ok());
  ASSERT_TRUE(big->is(SymKind::Pow));
  // 4096 is 64*64, two of the five powers joined in one exponent while the node stays a Pow. The
  // limit of 64 therefore applies to each exponent as typed, not to a merged one.
  EXPECT_EQ(big->exponent().num(), 4096);
  EXPECT_FALSE(sym_invariant_violation(*big).has_value());
}

TEST(MathRead, Refusals) {
  const std::string unknown = " (this capability uses x, y, z, t)";
  struct Case {
    std::string text;
    std::string want;
  };
  std::string sum40 = "x", sum41 = "x", ones53 = "1", ones54 = "1";
  // Starts at 1 because the string already holds one term, so it ends with 40 terms and 39
  // additions.
  for (int i = 1; i < 40; ++i) sum40 += "+x";
  sum41 = sum40 + "+x";
  for (int i = 1; i < 53; ++i) ones53 += "+1";
  ones54 = ones53 + "+1";
  // By the weights in the grammar test, 40 x's come to 2 + 39*4 = 158 and 53 ones to 1 + 52*3 =
  // 157, and both are read. One more term makes 162 and 160, and both are refused. Exponents are
  // judged by value, so "x^(10^2)" fails as 100.
  const std::vector<Case> cases = {
      {"", "the expression is missing or too long"},
      {"abc", "unknown name 'abc'" + unknown},
      {"X", "unknown name 'X'" + unknown},
      {"theta", "unknown name 'theta'" + unknown},
      {"\u03b8", "unknown name 'theta'" + unknown},
      {"sinx", "unknown name 'sinx'" + unknown},
      {"0x1F", "unknown name 'x1'" + unknown},
      {"sin(abc)", "unknown name 'abc'" + unknown},
      {"foo(x)", "unsupported syntax in 'foo(x)'"},
      {"abs(x)", "unsupported syntax in 'abs(x)'"},
      {"log(x, 2)", "unsupported syntax in 'log(x, 2)'"},
      {"sin(x, base=2)", "unsupported syntax in 'sin(x, base=2)'"},
      {"x < 1", "unsupported syntax in 'x < 1'"},
      {"x.real", "unsupported syntax in 'x.real'"},
      {"True", "unsupported syntax in 'True'"},
      {"1e400", "unsupported syntax in '1e400'"},
      {"it's", "cannot read the expression \"it's\""},
      {"1/0", "division by zero in the expression"},
      {"x/(x-x)", "division by zero in the expression"},
      {"x/0.0", "division by zero in the expression"},
      {"x^65", "exponents are limited to 64 in size"},
      {"x^-65", "exponents are limited to 64 in size"},
      {"x^64.5", "exponents are limited to 64 in size"},
      {"x^(10^2)", "exponents are limited to 64 in size"},
      {"2^(2^7)", "exponents are limited to 64 in size"},
      {"0^-1", "the expression is undefined"},
      {"tan(pi/2)", "the expression is undefined"},
      {"ln(0)", "the expression is undefined"},
      {"x + 0*ln(0)", "the expression is undefined"},
      {" x + ", "cannot read the expression ' x + '"},
      {"x\ny", "cannot read the expression 'x\\ny'"},
      {"2 e5", "cannot read the expression '2 e5'"},
      {"sin**2(x", "cannot read the expression 'sin**2(x'"},
      {sum40, "40*x"},
      {sum41, "the expression is too complex"},
      {sum41 + "+abc", "the expression is too complex"},  // the weight comes first
      {ones53, "53"},
      {ones54, "the expression is too complex"},
  };
  for (const Case& c : cases) {
    const std::string got = read(c.text);
    // These two wants mark the rows that succeed. Any other accepted row added to the table must
    // be named here too, or it will be expected to start with "!".
    if (c.want == "40*x" || c.want == "53") {
      EXPECT_EQ(got, c.want) << c.text;
    } else {
      EXPECT_EQ(got, "!" + c.want) << c.text;
    }
  }
}

// An undefined part counts wherever it sits: at the top, in an exponent, or inside a sum within a
// function. The magnitude drops the sign, and has no value for a symbol or for log(-1), which is
// not real.
TEST(MathRead, UndefinedAndExponentHelpers) {
  EXPECT_TRUE(expr_is_undefined(zoo));
  EXPECT_TRUE(expr_is_undefined(Expr::make_pow(x, nan)));
  EXPECT_TRUE(expr_is_undefined(Expr::make_func(FuncKind::Sin, Expr::make_add({x, zoo}))));
  EXPECT_FALSE(expr_is_undefined(x + pi));
  EXPECT_EQ(exponent_magnitude(N(-65)), 65.0);
  EXPECT_FALSE(exponent_magnitude(x).has_value());
  EXPECT_FALSE(exponent_magnitude(log(N(-1))).has_value());
}

}}  // namespace
}  // namespace qd
