// Symbolic values through the runtime's entry points: the operators, unary
// minus, repr, equality, truth, float() and int(), JSON output, the symbolic
// functions (pysym_call) and the methods of Expr and Poly receivers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "json/json.h"
#include "pack/py_io.h"
#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "sym/pysym.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// Runs symbolic expressions and polynomials through the general operators, conversions, functions
// and methods, and compares the printed form of each outcome. Most tests fill a table of Case rows
// whose calls are evaluated while the table is built; check() then compares the text, the type tag
// where a row gives one, and the internal form of Expr results. Inputs are made with the small
// helpers here, of which Ex() and Call() report an unexpected error as a test failure and hand
// back None. Errors are rendered as text too, so refused calls stand in the same tables.
PyValue X() { return py_expr_new(Expr::symbol("x")); }
PyValue Y() { return py_expr_new(Expr::symbol("y")); }
// The expression of math text, through S.
PyValue Ex(const char* text) {
  PyResult<PyValue> r = pysym_call("S", PyValues{S(text)});
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : py_error_debug(r.error()));
  return r.ok() ? *r : PyValue::none();
}
// For building inputs that have to succeed. Rows that expect an error call pysym_call directly,
// because an error here would already fail the test.
PyValue Call(const char* name, PyValues args) {
  PyResult<PyValue> r = pysym_call(name, args);
  EXPECT_TRUE(r.ok()) << name << ": " << (r.ok() ? "" : py_error_debug(r.error()));
  return r.ok() ? *r : PyValue::none();
}

// The repr of a result, or the debug text of its error.
std::string show(const PyResult<PyValue>& r) { return r.ok() ? py_repr(*r) : py_error_debug(r.error()); }
std::string err(ErrKind kind, const std::string& message) { return py_error_debug(PyError{kind, message}); }

// Shared by the tables of this file. The result is stored already computed, so all calls of a
// table have run before the first comparison.
struct Case {
  const char* what;
  PyResult<PyValue> got;
  std::string want;  // repr, or the error's debug text
  // Needed where the text is ambiguous: an Expr 3 and an int 3 both print as "3". Rows without a
  // tag leave the type unchecked.
  std::optional<PyTag> tag = std::nullopt;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(show(c.got), c.want) << c.what;
    // An error has no tag. If one turns up in a row that expected a value, the text comparison
    // above has reported it already.
    if (c.tag && c.got.ok()) { EXPECT_EQ(c.got->tag(), *c.tag) << c.what; }
    if (c.got.ok() && c.got->is(PyTag::Expr)) {
      // Two differently built expressions can print alike, so the internal form is checked
      // separately from the text. This covers Expr results only, not polynomials.
      std::optional<std::string> v = sym_invariant_violation(py_expr_of(*c.got));
      EXPECT_FALSE(v.has_value()) << c.what << ": " << v.value_or("");
    }
  }
}

TEST(PysymOperators, ExpressionBranch) {
  const PyValue x = X();
  // A float enters an expression as the exact fraction it stores: 0.5 is 1/2, but 0.1 becomes
  // 3602879701896397/2^55. NaN has no such fraction and is refused, as are complex numbers,
  // strings and None. Dividing by zero is not an error here but gives zoo, even for 0/0 and nan/0.
  // Integers beyond 64 bits keep their exact value: 2^70 appears as a full coefficient.
  check({
      {"x + 0.5", py_add(x, F(0.5)), "x + 1/2"},
      {"x + 0.1", py_add(x, F(0.1)), "x + 3602879701896397/36028797018963968"},
      {"x + True", py_add(x, B(true)), "x + 1"},
      {"x - 1", py_sub(x, I(1)), "x - 1"},
      {"1 - x", py_sub(I(1), x), "-x + 1"},
      {"x * 2", py_mul(x, I(2)), "2*x"},
      {"x / 2", py_truediv(x, I(2)), "x/2"},
      {"x / 0", py_truediv(x, I(0)), "zoo"},
      {"x / 0.0", py_truediv(x, F(0.0)), "zoo"},
      {"0 / Expr 0", py_truediv(I(0), py_expr_new(Expr::integer(0))), "zoo"},
      {"nan / 0", py_truediv(py_expr_new(Expr::nan()), I(0)), "zoo"},
      {"2 ** x", py_pow(I(2), x), "2**x"},
      {"x ** 2", py_pow(x, I(2)), "x**2"},
      {"x ** Fraction", py_pow(x, py_fraction_new(mpq_class(1, 2))), "sqrt(x)"},
      {"big int * x", py_mul(py_int_from_bigint(mpz_class(1) << 70), x), "1180591620717411303424*x"},
      {"x + nan", py_add(x, F(kNaN)), err(ErrKind::Type, "unsupported operand for +")},
      {"x * complex", py_mul(x, C(1, 2)), err(ErrKind::Type, "unsupported operand for *")},
      {"str + x", py_add(S("a"), x), err(ErrKind::Type, "unsupported operand for +")},
      {"x ** None", py_pow(x, None()), err(ErrKind::Type, "unsupported operand for **")},
      {"-x", py_neg(x), "-x"},
      {"-(x - 2)", py_neg(Ex("x - 2")), "-x + 2"},
  });
  // Numbers alone never reach the symbolic tower.
  EXPECT_FALSE(pysym_binop(I(1), F(2.0), "+").has_value());
}

TEST(PysymOperators, PolynomialBranch) {
  // The variable may be given as a string, as here, or as a symbol.
  const PyValue p = Call("Poly", {Ex("x^2 + 1"), S("x")});
  // The tags matter most in this table. The result stays a Poly while the other operand is a
  // number or a polynomial in the same variable. Otherwise it falls back to an Expr: for division,
  // for y or sin(x), and for exponents that are negative, fractional or above 512. An operand that
  // cannot become an expression gives another message here than with an Expr. As an example of
  // cancelling, 1 - (x**2 + 1) leaves -x**2.
  check({
      {"p + 1", py_add(p, I(1)), "Poly(x**2 + 2, x, domain='QQ')", PyTag::Poly},
      {"1 + p", py_add(I(1), p), "Poly(x**2 + 2, x, domain='QQ')", PyTag::Poly},
      {"p - x", py_sub(p, X()), "Poly(x**2 - x + 1, x, domain='QQ')", PyTag::Poly},
      {"p * p", py_mul(p, p), "Poly(x**4 + 2*x**2 + 1, x, domain='QQ')", PyTag::Poly},
      {"1 - p", py_sub(I(1), p), "Poly(-x**2, x, domain='QQ')", PyTag::Poly},
      {"p ** 0", py_pow(p, I(0)), "Poly(1, x, domain='QQ')", PyTag::Poly},
      {"p ** 513", py_pow(p, I(513)), "(x**2 + 1)**513", PyTag::Expr},
      {"p ** -1", py_pow(p, I(-1)), "1/(x**2 + 1)", PyTag::Expr},
      {"p ** 0.5", py_pow(p, F(0.5)), "sqrt(x**2 + 1)", PyTag::Expr},
      {"p / 2", py_truediv(p, I(2)), "x**2/2 + 1/2", PyTag::Expr},
      {"p + y", py_add(p, Y()), "x**2 + y + 1", PyTag::Expr},
      {"p + sin(x)", py_add(p, Call("sin", {X()})), "x**2 + sin(x) + 1", PyTag::Expr},
      {"p + str", py_add(p, S("a")), err(ErrKind::Type, "cannot use str as an expression")},
      {"None * p", py_mul(None(), p), err(ErrKind::Type, "cannot use NoneType as an expression")},
      {"-p", py_neg(p), "Poly(-x**2 - 1, x, domain='QQ')", PyTag::Poly},
  });
  // The largest exponent that still multiplies out; 513 in the table above is the first that does
  // not. Just the type is checked, as the printed form would be very long.
  PyResult<PyValue> big = py_pow(p, I(512));
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(big->tag(), PyTag::Poly);
}

TEST(PysymValues, TruthReprEqualityAndConversions) {
  const PyValue x = X();
  // Only a value that is zero counts as false; the symbolic nan below is true, as a float nan is
  // in Python.
  EXPECT_FALSE(py_truthy(py_expr_new(Expr::integer(0))));
  EXPECT_TRUE(py_truthy(py_expr_new(Expr::pi())));
  EXPECT_TRUE(py_truthy(py_expr_new(Expr::nan())));
  // A zero polynomial is false like the number zero, although it still has a variable.
  EXPECT_FALSE(py_truthy(Call("Poly", {I(0), S("x")})));
  EXPECT_TRUE(py_truthy(Call("Poly", {X(), S("x")})));

  EXPECT_TRUE(py_eq(Ex("x + 1"), *py_add(x, I(1))));
  // Equality crosses number types: the exact fraction 1/2 equals the float 0.5, which stores that
  // value exactly.
  EXPECT_TRUE(py_eq(py_expr_new(Expr::rational(1, 2)), F(0.5)));
  EXPECT_TRUE(py_eq(I(3), Call("S", {I(3)})));
  EXPECT_FALSE(py_eq(x, Y()));
  // The symbolic nan equals itself, unlike a float nan.
  EXPECT_TRUE(py_eq(py_expr_new(Expr::nan()), py_expr_new(Expr::nan())));
  // A symbol is not equal to the string of its name, even though functions accept that string as a
  // variable.
  EXPECT_FALSE(py_eq(x, S("x")));
  // Naming the variable by string or by symbol gives equal polynomials.
  EXPECT_TRUE(py_eq(Call("Poly", {X(), S("x")}), Call("Poly", {X(), X()})));

  PyResult<double> f = py_to_f64(Ex("1/4 + pi"));
  ASSERT_TRUE(f.ok());
  // Compared without tolerance, so the conversion has to deliver exactly this double, 0.25 +
  // 3.141592653589793.
  EXPECT_EQ(*f, 3.391592653589793);
  EXPECT_EQ(py_to_f64(Ex("x + 1")).error(), py_type_error_new("Cannot convert expression to float"));
  EXPECT_EQ(show(py_float(Ex("sqrt(2)"))), "1.4142135623730951");
  EXPECT_EQ(show(py_int(Ex("7/2"))), "3");
  // Conversion to int cuts toward zero: -3.5 becomes -3, where rounding down would give -4.
  EXPECT_EQ(show(py_int(Ex("-7/2"))), "-3");
  EXPECT_EQ(show(py_int(Ex("pi"))), "3");
  PyResult<bool> lt = py_lt(Ex("pi"), I(4));
  ASSERT_TRUE(lt.ok());
  EXPECT_TRUE(*lt);
  // Without a numeric value there is no order, so the comparison is an error rather than false.
  EXPECT_FALSE(py_lt(x, I(4)).ok());

  // An expression with a numeric value is written as a JSON number; one with a free symbol becomes
  // a string, as the next line shows.
  EXPECT_EQ(json_write(py_to_json(Ex("sqrt(2)"))), "1.4142135623730951");
  EXPECT_EQ(json_write(py_to_json(Ex("x^2 + 1"))), "\"x**2 + 1\"");
  // A polynomial is written as its bare expression, without the Poly(...) wrapper that its repr
  // has.
  EXPECT_EQ(json_write(py_to_json(Call("Poly", {Ex("x^2 + 1"), S("x")}))), "\"x**2 + 1\"");
  EXPECT_EQ(py_repr(Call("Poly", {Ex("x^2 + 2x + 1"), S("x")})), "Poly(x**2 + 2*x + 1, x, domain='QQ')");
}

// Each row goes through one entry point that selects the function by name, so unknown names are
// tested along with the known ones.
TEST(PysymCall, Functions) {
  const PyValue x = X();
  // Taken from the runtime's own repr, so the row for log(-1) does not depend on how a complex nan
  // is spelled.
  const std::string nan_complex = py_repr(C(kNaN, kNaN));
  // Only S reads a string as math text; exp and Poly refuse one as an expression, though a string
  // may name a variable. The count of diff is cut to an integer, so 2.9 means 2, and a negative
  // count leaves the expression unchanged. True is no count and no variable, hence the error. Poly
  // on a rational Poly keeps the coefficients under the new variable, so x**2 becomes y**2. An
  // empty product is 1.
  check({
      {"N(2)", pysym_call("N", PyValues{I(2)}), "2.0", PyTag::Float},
      {"N(1/3)", pysym_call("N", PyValues{py_fraction_new(mpq_class(1, 3))}), "0.3333333333333333"},
      {"N(pi)", pysym_call("N", PyValues{Ex("pi")}), "3.141592653589793"},
      {"N(x)", pysym_call("N", PyValues{x}), "nan", PyTag::Float},
      {"N(log(-1))", pysym_call("N", PyValues{Call("log", {I(-1)})}), nan_complex, PyTag::Complex},
      {"N(True)", pysym_call("N", PyValues{B(true)}), "1.0"},
      {"N()", pysym_call("N", PyValues{}), err(ErrKind::Type, "N() missing an argument")},
      {"S(str)", pysym_call("S", PyValues{S("x^2 + 1")}), "x**2 + 1"},
      {"S(3)", pysym_call("S", PyValues{I(3)}), "3", PyTag::Expr},
      {"S(None)", pysym_call("S", PyValues{None()}), err(ErrKind::Type, "cannot use NoneType as an expression")},
      {"S(bad)", pysym_call("S", PyValues{S("abc")}),
       err(ErrKind::Value, "unknown name 'abc' (this capability uses x, y, z, t)")},
      {"sin(0)", pysym_call("sin", PyValues{I(0)}), "0", PyTag::Expr},
      {"sqrt(4)", pysym_call("sqrt", PyValues{I(4)}), "2"},
      {"sqrt(2)", pysym_call("sqrt", PyValues{I(2)}), "sqrt(2)"},
      {"Abs(-x)", pysym_call("Abs", PyValues{*py_neg(x)}), "Abs(x)"},
      {"exp(str)", pysym_call("exp", PyValues{S("x")}), err(ErrKind::Type, "cannot use str as an expression")},
      {"diff(x**3, x)", pysym_call("diff", PyValues{Ex("x^3"), x}), "3*x**2"},
      {"diff(x**3, x, 2)", pysym_call("diff", PyValues{Ex("x^3"), x, I(2)}), "6*x"},
      {"diff(x**3, x, 0)", pysym_call("diff", PyValues{Ex("x^3"), x, I(0)}), "x**3"},
      {"diff(x**3, x, -1)", pysym_call("diff", PyValues{Ex("x^3"), x, I(-1)}), "x**3"},
      {"diff(x**3, 'x', 2.9)", pysym_call("diff", PyValues{Ex("x^3"), S("x"), F(2.9)}), "6*x"},
      {"diff(xy, x, y)", pysym_call("diff", PyValues{Ex("x*y"), x, Y()}), "1"},
      {"diff(x**2)", pysym_call("diff", PyValues{Ex("x^2")}), err(ErrKind::Type, "diff() needs a variable")},
      {"diff(x**2, 2)", pysym_call("diff", PyValues{Ex("x^2"), I(2)}), err(ErrKind::Type, "a variable is expected")},
      {"diff(x, x, True)", pysym_call("diff", PyValues{x, x, B(true)}), err(ErrKind::Type, "a variable is expected")},
      {"sign(-3)", pysym_call("sign", PyValues{I(-3)}), "-1", PyTag::Expr},
      {"sign(0.0)", pysym_call("sign", PyValues{F(0.0)}), "0", PyTag::Expr},
      {"sign(pi - 4)", pysym_call("sign", PyValues{Ex("pi - 4")}), "-1"},
      {"sign(x)", pysym_call("sign", PyValues{x}), err(ErrKind::Unsupported, "sign")},
      {"sign(str)", pysym_call("sign", PyValues{S("a")}), err(ErrKind::Type, "sign() of this value")},
      {"prod([2, 3])", pysym_call("prod", PyValues{L({I(2), I(3)})}), "6", PyTag::Expr},
      {"prod([])", pysym_call("prod", PyValues{L({})}), "1", PyTag::Expr},
      {"prod([x, x])", pysym_call("prod", PyValues{L({x, x})}), "x**2"},
      {"prod(5)", pysym_call("prod", PyValues{I(5)}), show(py_iterate(I(5)).error())},
      {"foo(x)", pysym_call("foo", PyValues{x}), err(ErrKind::Unsupported, "sympy.foo")},
      {"ln(x)", pysym_call("ln", PyValues{x}), err(ErrKind::Unsupported, "sympy.ln")},
      {"Poly(x, 'x')", pysym_call("Poly", PyValues{x, S("x")}), "Poly(x, x, domain='QQ')"},
      {"Poly(x, 3)", pysym_call("Poly", PyValues{x, I(3)}), err(ErrKind::Type, "a variable is expected")},
      {"Poly(x)", pysym_call("Poly", PyValues{x}), err(ErrKind::Unsupported, "Poly without a generator")},
      {"Poly()", pysym_call("Poly", PyValues{}), err(ErrKind::Type, "Poly() missing an argument")},
      {"Poly(str, x)", pysym_call("Poly", PyValues{S("x"), x}), err(ErrKind::Type, "cannot use str as an expression")},
      {"Poly(sin(x), x)", pysym_call("Poly", PyValues{Ex("sin(x)"), x}), err(ErrKind::Other, "PolynomialError")},
      {"Poly(1/x, x)", pysym_call("Poly", PyValues{Ex("1/x"), x}), err(ErrKind::Other, "PolynomialError")},
      {"Poly(sqrt(x), x)", pysym_call("Poly", PyValues{Ex("sqrt(x)"), x}), err(ErrKind::Other, "PolynomialError")},
      {"Poly(x**513)", pysym_call("Poly", PyValues{*py_pow(x, I(513)), x}), err(ErrKind::Other, "PolynomialError")},
      {"Poly((x+1)**2)", pysym_call("Poly", PyValues{Ex("(x+1)^2"), x}), "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
      {"Poly(Poly(x**2), y)", pysym_call("Poly", PyValues{Call("Poly", {Ex("x^2"), x}), Y()}), "Poly(y**2, y, domain='QQ')"},
      {"Poly(y + 1, x)", pysym_call("Poly", PyValues{Ex("y + 1"), x}), "Poly(y + 1, x, domain='QQ')"},
      // An irrational Poly given to Poly again builds from its expression.
      {"Poly(Poly(x*y, x), y)", pysym_call("Poly", PyValues{Call("Poly", {Ex("x*y"), x}), Y()}), "Poly(x*y, y, domain='QQ')"},
  });
  PyResult<PyValue> p512 = pysym_call("Poly", PyValues{*py_pow(x, I(512)), x});
  ASSERT_TRUE(p512.ok());
  // Degree 512 is the highest accepted; x**513 is refused in the table above. Asking for the
  // degree confirms it without printing the polynomial.
  EXPECT_EQ(show(py_call_method(*p512, "degree", {})), "512");
}

TEST(PysymCall, DiffStopsAtZeroOrAPeriod) {
  const PyValue x = X();
  const PyValue huge = py_int_from_bigint(mpz_class("18446744073709551615"));  // a big int: not a count
  // Huge counts finish because the work stops once a derivative is zero or repeats. The
  // derivatives of sin repeat after four steps, so 5 acts like 1 and gives cos(x), and 10^18 is a
  // multiple of 4 and gives sin(x) back. For cos, three steps lead over -sin and -cos to sin. Each
  // derivative of e^(2x) gains a factor 2, so it never repeats and runs into the work limit.
  check({
      {"x**3, 2**63", pysym_call("diff", PyValues{Ex("x^3"), x, I(INT64_MAX)}), "0"},
      {"sin, 5", pysym_call("diff", PyValues{Ex("sin(x)"), x, I(5)}), "cos(x)"},
      // The count goes through a double: 10**18 + 1 is read as 10**18.
      {"sin, 10**18 + 1", pysym_call("diff", PyValues{Ex("sin(x)"), x, I(1000000000000000001)}), "sin(x)"},
      {"exp(2x), 1e19", pysym_call("diff", PyValues{Ex("e^(2x)"), x, F(1e19)}), err(ErrKind::Unsupported, "work limit")},
      // 1e30 saturates to 2**64 - 1, which is 3 modulo the period 4.
      {"cos, 1e30", pysym_call("diff", PyValues{Ex("cos(x)"), x, F(1e30)}), "sin(x)"},
      {"count is a big int", pysym_call("diff", PyValues{Ex("x^3"), x, huge}), err(ErrKind::Type, "a variable is expected")},
  });
}

TEST(PysymMethods, ExprReceiver) {
  const PyValue x = X();
  const PyValue s = Ex("x + 1");
  // The method has() looks for a whole subexpression: x + y is not found in x + y + z, and a plain
  // int 2 is not found where S(2) is. A dict given to subs() is applied all at once. For x + 2y
  // with x and y exchanged this gives y + 2*x; one after the other would end in 3*x. The argument
  // of evalf() does not shorten the result. Expanding (x+y+z+t)^64 would need 47905 terms and is
  // stopped by the work limit.
  check({
      {"has(x)", py_call_method(s, "has", PyValues{x}), "True"},
      {"has(2)", py_call_method(s, "has", PyValues{I(2)}), "False"},
      {"has()", py_call_method(s, "has", PyValues{}), "False"},
      {"(x+y+z).has(x+y)", py_call_method(Ex("x + y + z"), "has", PyValues{Ex("x + y")}), "False"},
      {"(2x).has(2)", py_call_method(Ex("2x"), "has", PyValues{I(2)}), "False"},
      {"(2x).has(S(2))", py_call_method(Ex("2x"), "has", PyValues{Call("S", {I(2)})}), "True"},
      {"subs()", py_call_method(s, "subs", PyValues{}), err(ErrKind::Type, ".subs() missing an argument")},
      {"subs(5)", py_call_method(s, "subs", PyValues{I(5)}), err(ErrKind::Type, "subs() arguments")},
      {"subs('x', 2)", py_call_method(s, "subs", PyValues{S("x"), I(2)}), "3"},
      {"subs({'x': 2})", py_call_method(s, "subs", PyValues{D({{S("x"), I(2)}})}), "3"},
      {"subs({x: y, y: x})", py_call_method(Ex("x + 2y"), "subs", PyValues{D({{x, Y()}, {Y(), x}})}), "y + 2*x"},
      {"subs({1: 2})", py_call_method(s, "subs", PyValues{D({{I(1), I(2)}})}), err(ErrKind::Type, "a variable is expected")},
      {"subs(x, str)", py_call_method(s, "subs", PyValues{x, S("a")}), err(ErrKind::Type, "cannot use str as an expression")},
      {"diff(x, 2)", py_call_method(Ex("x^3"), "diff", PyValues{x, I(2)}), "6*x"},
      {"evalf()", py_call_method(Ex("pi"), "evalf", PyValues{I(5)}), "3.141592653589793"},
      {"evalf() of x", py_call_method(x, "evalf", PyValues{}), "nan"},
      {"expand()", py_call_method(Ex("(x+1)^2"), "expand", PyValues{}), "x**2 + 2*x + 1"},
      {"expand() runaway", py_call_method(Ex("(x+y+z+t)^64"), "expand", PyValues{}),
       err(ErrKind::Unsupported, "work limit")},
      {"as_expr()", py_call_method(s, "as_expr", PyValues{}), "x + 1", PyTag::Expr},
      {"simplify()", py_call_method(s, "simplify", PyValues{}), err(ErrKind::Unsupported, "expression method .simplify")},
  });
}

TEST(PysymMethods, PolyReceiver) {
  const PyValue x = X();
  const PyValue p = Call("Poly", {Ex("x^2 + 1"), x});
  // The zero polynomial has no leading coefficient, so degree, monic and eval each need a rule for
  // it.
  const PyValue zero = Call("Poly", {I(0), x});
  // Seen as a polynomial in x, x*y has the coefficient y, which is not a rational number. Such a
  // polynomial can be built, but it supports fewer methods.
  const PyValue irrational = Call("Poly", {Ex("x*y"), x});
  // The kind of the point decides how eval() works. Integers, bools, fractions and rational
  // expressions give an exact Expr: 1/2 yields 1/4 + 1 = 5/4. Floats give a float, and so does
  // sqrt(2), whose rounded square makes 3.0000000000000004. The zero polynomial has degree -inf, a
  // constant has 0, and monic leaves zero as it is. The argument of diff() is ignored: the
  // derivative is taken by the polynomial's own variable. With irrational coefficients, degree and
  // as_expr work, while the other names tried give an error of their own.
  check({
      {"degree", py_call_method(p, "degree", PyValues{}), "2"},
      {"zero degree", py_call_method(zero, "degree", PyValues{}), "-inf"},
      {"constant degree", py_call_method(Call("Poly", {I(5), x}), "degree", PyValues{}), "0"},
      {"as_expr", py_call_method(Call("Poly", {Ex("3x^2 + 1"), x}), "as_expr", PyValues{}), "3*x**2 + 1"},
      {"zero as_expr", py_call_method(zero, "as_expr", PyValues{}), "0", PyTag::Expr},
      {"eval(2)", py_call_method(p, "eval", PyValues{I(2)}), "5", PyTag::Expr},
      {"eval(1/2)", py_call_method(p, "eval", PyValues{py_fraction_new(mpq_class(1, 2))}), "5/4"},
      {"eval(True)", py_call_method(p, "eval", PyValues{B(true)}), "2", PyTag::Expr},
      {"eval(Expr 3)", py_call_method(p, "eval", PyValues{Call("S", {I(3)})}), "10", PyTag::Expr},
      {"eval(0.5)", py_call_method(p, "eval", PyValues{F(0.5)}), "1.25", PyTag::Float},
      {"eval(2.0)", py_call_method(p, "eval", PyValues{F(2.0)}), "5.0", PyTag::Float},
      {"eval(sqrt 2)", py_call_method(p, "eval", PyValues{Ex("sqrt(2)")}), "3.0000000000000004"},
      {"eval(x)", py_call_method(p, "eval", PyValues{x}), err(ErrKind::Type, "Cannot convert expression to float")},
      {"eval(str)", py_call_method(p, "eval", PyValues{S("a")}), err(ErrKind::Type, "a number is required")},
      {"eval()", py_call_method(p, "eval", PyValues{}), err(ErrKind::Type, "eval() needs a point")},
      {"zero eval(3)", py_call_method(zero, "eval", PyValues{I(3)}), "0", PyTag::Expr},
      {"zero eval(2.5)", py_call_method(zero, "eval", PyValues{F(2.5)}), "0.0"},
      {"diff(y)", py_call_method(p, "diff", PyValues{Y()}), "Poly(2*x, x, domain='QQ')"},
      {"zero diff", py_call_method(zero, "diff", PyValues{}), "Poly(0, x, domain='QQ')"},
      {"monic", py_call_method(Call("Poly", {Ex("2x + 4"), x}), "monic", PyValues{}), "Poly(x + 2, x, domain='QQ')"},
      {"zero monic", py_call_method(zero, "monic", PyValues{}), "Poly(0, x, domain='QQ')"},
      {"factor", py_call_method(p, "factor", PyValues{}), err(ErrKind::Unsupported, "polynomial method .factor")},
      {"irrational degree", py_call_method(irrational, "degree", PyValues{}), "1"},
      {"irrational as_expr", py_call_method(irrational, "as_expr", PyValues{}), "x*y"},
      {"irrational (y + 1) degree", py_call_method(Call("Poly", {Ex("y + 1"), x}), "degree", PyValues{}), "0"},
      {"irrational monic", py_call_method(irrational, "monic", PyValues{}),
       err(ErrKind::Unsupported, "method .monic of a polynomial with irrational coefficients")},
      {"irrational eval", py_call_method(irrational, "eval", PyValues{I(1)}),
       err(ErrKind::Unsupported, "method .eval of a polynomial with irrational coefficients")},
      {"irrational foo", py_call_method(irrational, "foo", PyValues{}),
       err(ErrKind::Unsupported, "method .foo of a polynomial with irrational coefficients")},
  });
}

}}  // namespace
}  // namespace qd
