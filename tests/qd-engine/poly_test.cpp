// Polynomial coefficient arithmetic, Poly operands of the operators and the
// text of a polynomial.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "sym/pysym.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

// Checks exact polynomial arithmetic at three levels: the coefficient functions, the printed text,
// and the operators applied to Poly values. Coefficients are rationals stored lowest degree first,
// so index i belongs to the i-th power of the generator. Q reduces each fraction before use,
// because GMP rationals compare reliably only in canonical form. P and PV build the operands, and
// expect_poly, expect_expr and expect_error then settle whether an operator gave a Poly, fell back
// to an expression or failed.
mpq_class Q(long n, long d = 1) {
  mpq_class q(n, d);
  q.canonicalize();
  return q;
}

const PyValue kX = py_str_new("x");

// Goes through poly_from_coeffs, so a test may pass trailing zeros and still gets a trimmed
// polynomial.
Poly P(std::vector<mpq_class> c, const PyValue& gen = kX) { return poly_from_coeffs(std::move(c), gen); }
PyValue PV(std::vector<mpq_class> c, const PyValue& gen = kX) { return py_poly_new(P(std::move(c), gen)); }
PyValue Frac(long n, long d) { return py_fraction_new(Q(n, d)); }

// Expects a Poly in generator `gen` with exactly the coefficients `want`.
void expect_poly(const PyResult<PyValue>& r, const Coeffs& want, const std::string& gen = "x") {
  // An ASSERT leaves only this helper, not the calling test. It has to come before the
  // dereference, since a failed result holds no value to inspect.
  ASSERT_TRUE(r.ok()) << py_error_debug(r.error());
  ASSERT_EQ(r->tag(), PyTag::Poly);
  const Poly& p = py_poly_of(*r);
  EXPECT_EQ(p.coeffs, want);
  EXPECT_EQ(p.gen.str(), gen);
  // A result with purely rational coefficients must not carry a leftover symbolic list.
  EXPECT_TRUE(p.sym_coeffs.is(PyTag::None));
}

void expect_error(const PyResult<PyValue>& r, const PyError& want) {
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), want) << py_error_debug(r.error());
}

TEST(PolyCoeffs, CanonicalFormDropsTrailingZeros) {
  EXPECT_EQ(P({Q(1), Q(0), Q(0)}).coeffs, (Coeffs{Q(1)}));
  // The zero polynomial is the empty vector, not {0}, which is why later checks for zero test for
  // emptiness.
  EXPECT_TRUE(P({Q(0), Q(0)}).coeffs.empty());
  EXPECT_EQ(P({Q(0), Q(2)}).coeffs, (Coeffs{Q(0), Q(2)}));  // inner zeros stay
  const mpq_class c[] = {Q(1, 2), Q(3)};
  EXPECT_EQ(clone_fraction_slice(c), (Coeffs{Q(1, 2), Q(3)}));
}

TEST(PolyCoeffs, Arithmetic) {
  const Poly x_plus_1 = P({Q(1), Q(1)});
  // (x + 1) + (-x) cancels the top coefficient, so the sum must be trimmed from {1, 0} to {1}.
  EXPECT_EQ(poly_add_coeffs(x_plus_1, {Q(0), Q(-1)}).coeffs, (Coeffs{Q(1)}));
  EXPECT_TRUE(poly_add_coeffs(x_plus_1, {Q(-1), Q(-1)}).coeffs.empty());
  // The second operand may be longer than the first; missing coefficients count as zero.
  EXPECT_EQ(poly_add_coeffs(P({}), {Q(1, 3), Q(0), Q(2)}).coeffs, (Coeffs{Q(1, 3), Q(0), Q(2)}));
  EXPECT_EQ(poly_neg(P({Q(1), Q(-2, 3)})).coeffs, (Coeffs{Q(-1), Q(2, 3)}));
  EXPECT_TRUE(poly_neg(P({})).coeffs.empty());

  EXPECT_EQ(poly_mul_coeffs(x_plus_1, {Q(-1), Q(1)}).coeffs, (Coeffs{Q(-1), Q(0), Q(1)}));
  // x/2 times 4*x**2 is 2*x**3: indices 1 and 2 add up to 3, and the lower places are filled with
  // zeros.
  EXPECT_EQ(poly_mul_coeffs(P({Q(0), Q(1, 2)}), {Q(0), Q(0), Q(4)}).coeffs,
            (Coeffs{Q(0), Q(0), Q(0), Q(2)}));
  const PyValue y = py_str_new("y");
  // Uses y rather than the default generator, so a zero product that fell back to x would be
  // noticed.
  const Poly times_zero = poly_mul_coeffs(P({Q(1), Q(1)}, y), {});
  EXPECT_TRUE(times_zero.coeffs.empty());
  EXPECT_TRUE(times_zero.gen.same_object(y));  // the first operand's generator, shared

  EXPECT_EQ(poly_pow(x_plus_1, 0).coeffs, (Coeffs{Q(1)}));
  EXPECT_EQ(poly_pow(x_plus_1, 3).coeffs, (Coeffs{Q(1), Q(3), Q(3), Q(1)}));
  // The zero polynomial to the power 0 is 1, as for Python integers, while higher powers stay
  // empty.
  EXPECT_EQ(poly_pow(P({}), 0).coeffs, (Coeffs{Q(1)}));
  EXPECT_TRUE(poly_pow(P({}), 2).coeffs.empty());
  EXPECT_EQ(poly_pow(P({Q(0), Q(1, 2)}), 3).coeffs, (Coeffs{Q(0), Q(0), Q(0), Q(1, 8)}));

  // 5 + 2*x + 3*x**2 becomes 2 + 6*x: the constant goes and each remaining coefficient is
  // multiplied by its old index.
  EXPECT_EQ(poly_diff(P({Q(5), Q(2), Q(3)})).coeffs, (Coeffs{Q(2), Q(6)}));
  EXPECT_TRUE(poly_diff(P({Q(5)})).coeffs.empty());
  EXPECT_TRUE(poly_diff(P({})).coeffs.empty());

  EXPECT_EQ(poly_monic(P({Q(4), Q(0), Q(2)})).coeffs, (Coeffs{Q(2), Q(0), Q(1)}));
  EXPECT_EQ(poly_monic(P({Q(0), Q(1, 3)})).coeffs, (Coeffs{Q(0), Q(1)}));
  // The divisor is the leading coefficient with its sign: 1 - 2*x divided by -2 gives x - 1/2.
  EXPECT_EQ(poly_monic(P({Q(1), Q(-2)})).coeffs, (Coeffs{Q(-1, 2), Q(1)}));

  // 1 + 2*(1/2) + 3*(1/4) = 11/4, with no rounding.
  EXPECT_EQ(poly_eval_at({Q(1), Q(2), Q(3)}, Q(1, 2)), Q(11, 4));
  EXPECT_EQ(poly_eval_at({}, Q(7)), Q(0));
  EXPECT_EQ(poly_eval_at({Q(-1), Q(0), Q(1)}, Q(-3)), Q(8));
}

TEST(PolyCoeffs, ResultsDropSymbolicCoefficientsExceptMonicOfZero) {
  Poly with_sym = P({Q(1), Q(1)});
  // An empty list is enough here, because it is already distinguishable from None.
  with_sym.sym_coeffs = py_list_new({});
  EXPECT_TRUE(poly_add_coeffs(with_sym, {Q(1)}).sym_coeffs.is(PyTag::None));
  EXPECT_TRUE(poly_neg(with_sym).sym_coeffs.is(PyTag::None));
  EXPECT_TRUE(poly_monic(with_sym).sym_coeffs.is(PyTag::None));

  Poly zero = P({});
  zero.sym_coeffs = py_list_new({});
  // Zero has no leading coefficient to divide by, so the polynomial comes back with its symbolic
  // list and generator being the very same objects.
  const Poly m = poly_monic(zero);
  EXPECT_TRUE(m.coeffs.empty());
  EXPECT_TRUE(m.sym_coeffs.same_object(zero.sym_coeffs));
  EXPECT_TRUE(m.gen.same_object(zero.gen));
}

TEST(PolyText, HighestDegreeFirstInExpressionSyntax) {
  struct Case {
    Coeffs c;
    const char* want;
  };
  // Inputs are lowest degree first and the text is highest first. A factor of 1 is left out, a
  // denominator follows the power as in x**2/2, and a negative later term turns the joining sign
  // into a minus.
  const std::vector<Case> cases = {
      {{}, "0"},
      {{Q(5)}, "5"},
      {{Q(-1, 2)}, "-1/2"},
      {{Q(1), Q(2), Q(1)}, "x**2 + 2*x + 1"},
      {{Q(1), Q(0), Q(3)}, "3*x**2 + 1"},
      {{Q(-3), Q(0), Q(1, 2)}, "x**2/2 - 3"},
      {{Q(1), Q(-1)}, "-x + 1"},
      {{Q(0), Q(0), Q(-1)}, "-x**2"},
      {{Q(0), Q(2, 3)}, "2*x/3"},
      {{Q(0), Q(-3, 2)}, "-3*x/2"},
      {{Q(-1, 4), Q(-1, 2), Q(0), Q(1)}, "x**3 - x/2 - 1/4"},
      {{Q(0), Q(1), Q(0), Q(0), Q(0), Q(0), Q(0), Q(0), Q(0), Q(0), Q(0), Q(-7)}, "-7*x**11 + x"},
  };
  for (const Case& c : cases) EXPECT_EQ(poly_to_text(P(c.c)), c.want);
  EXPECT_EQ(poly_to_text(P({Q(1), Q(1)}, py_str_new("t_1"))), "t_1 + 1");
  // The numerator is far beyond 64 bits and must still print digit for digit.
  const mpz_class big("123456789012345678901234567890");
  EXPECT_EQ(poly_to_text(P({mpq_class(big, mpz_class(7))})), "123456789012345678901234567890/7");
}

// --- Poly operands through the operators ------------------------------------

class PolyOperators : public ::testing::Test {
 protected:
  const PyValue p = PV({Q(1), Q(0), Q(1)});  // x**2 + 1
  const PyValue x = PV({Q(0), Q(1)});
};

// Expects an Expr value with this printed text.
void expect_expr(const PyResult<PyValue>& r, const std::string& text) {
  ASSERT_TRUE(r.ok()) << py_error_debug(r.error());
  ASSERT_EQ(r->tag(), PyTag::Expr) << py_repr(*r);
  EXPECT_EQ(py_repr(*r), text);
}

TEST_F(PolyOperators, NumbersAndPolysCombineExactly) {
  expect_poly(py_add(p, PyValue::from_int(1)), {Q(2), Q(0), Q(1)});
  expect_poly(py_add(PyValue::from_int(1), p), {Q(2), Q(0), Q(1)});
  // 1 - (x**2 + 1) cancels the constant, yet its zero stays in the vector because a higher term
  // follows.
  expect_poly(py_sub(PyValue::from_int(1), p), {Q(0), Q(0), Q(-1)});
  expect_poly(py_sub(p, x), {Q(1), Q(-1), Q(1)});
  // The difference is still a Poly in x with no coefficients, not the integer 0.
  expect_poly(py_sub(p, p), {});
  expect_poly(py_mul(p, p), {Q(1), Q(0), Q(2), Q(0), Q(1)});
  expect_poly(py_mul(p, PyValue::from_int(0)), {});
  expect_poly(py_add(p, PyValue::from_float(0.5)), {Q(3, 2), Q(0), Q(1)});
  // A float enters with its exact binary value, not as 1/10: 0.1 is
  // 3602879701896397/36028797018963968, and adding 1 gives this numerator.
  expect_poly(py_add(p, PyValue::from_float(0.1)),
              {mpq_class("39631676720860365/36028797018963968"), Q(0), Q(1)});
  expect_poly(py_mul(Frac(2, 3), p), {Q(2, 3), Q(0), Q(2, 3)});
  expect_poly(py_add(p, PyValue::from_bool(true)), {Q(2), Q(0), Q(1)});
  expect_poly(py_mul(p, py_int_from_bigint(mpz_class(1) << 100)),
              {mpq_class(mpz_class(1) << 100), Q(0), mpq_class(mpz_class(1) << 100)});
  expect_poly(py_neg(p), {Q(-1), Q(0), Q(-1)});
}

TEST_F(PolyOperators, WholePowersUpTo512) {
  expect_poly(py_pow(p, PyValue::from_int(0)), {Q(1)});
  expect_poly(py_pow(p, PyValue::from_int(2)), {Q(1), Q(0), Q(2), Q(0), Q(1)});
  // What counts is that the exponent's value is whole, not its type: 2.0, Fraction 4/2 and True
  // all expand.
  expect_poly(py_pow(p, PyValue::from_float(2.0)), {Q(1), Q(0), Q(2), Q(0), Q(1)});
  expect_poly(py_pow(p, Frac(4, 2)), {Q(1), Q(0), Q(2), Q(0), Q(1)});
  expect_poly(py_pow(p, PyValue::from_bool(true)), {Q(1), Q(0), Q(1)});

  PyResult<PyValue> big = py_pow(p, PyValue::from_int(512));
  ASSERT_TRUE(big.ok()) << py_error_debug(big.error());
  const Coeffs& c = py_poly_of(*big).coeffs;
  // Degree 2 * 512 = 1024 needs 1025 coefficients.
  ASSERT_EQ(c.size(), 1025u);
  mpz_class middle;
  // The term x**512 is (x**2)**256, so its coefficient is the binomial of 512 over 256. Odd powers
  // never occur, hence the zero at index 1.
  mpz_bin_uiui(middle.get_mpz_t(), 512, 256);
  EXPECT_EQ(c[512], mpq_class(middle));
  EXPECT_EQ(c[1], Q(0));

  // Powers beyond 512, negative or fractional, and Poly exponents, are
  // expressions.
  expect_expr(py_pow(p, PyValue::from_int(513)), "(x**2 + 1)**513");
  expect_expr(py_pow(p, PyValue::from_int(-1)), "1/(x**2 + 1)");
  expect_expr(py_pow(p, PyValue::from_float(0.5)), "sqrt(x**2 + 1)");
  expect_expr(py_pow(p, p), "(x**2 + 1)**(x**2 + 1)");
  expect_expr(py_pow(PyValue::from_int(2), p), "2**(x**2 + 1)");
}

TEST_F(PolyOperators, CasesThatNeedExpressions) {
  // Division yields an expression even where the quotient would have rational coefficients.
  expect_expr(py_truediv(p, PyValue::from_int(2)), "x**2/2 + 1/2");
  // Dividing by zero gives SymPy's complex infinity, not a zero-division error.
  expect_expr(py_truediv(p, PyValue::from_int(0)), "zoo");
  // Another generator is not a coefficient vector over x: the expression
  // fallback keeps both whole.
  expect_expr(py_add(p, PV({Q(0), Q(1)}, py_str_new("y"))), "x**2 + y + 1");
  // A Poly with expression coefficients takes part with its whole
  // expression, never as the zero polynomial.
  PyResult<PyValue> irrational = pysym_call("Poly", std::vector<PyValue>{*pysym_call("S", std::vector<PyValue>{py_str_new("x*y + 1")}), py_str_new("x")});
  // The coefficient of x here is y, which is not rational, so the value cannot be held in the
  // rational vector alone.
  ASSERT_TRUE(irrational.ok()) << py_error_debug(irrational.error());
  expect_expr(py_add(p, *irrational), "x*y + x**2 + 2");
  expect_expr(py_pow(*irrational, PyValue::from_int(2)), "(x*y + 1)**2");
  // A number or an expression that is a polynomial in x combines exactly.
  expect_poly(py_add(p, *pysym_call("S", std::vector<PyValue>{py_str_new("x^3")})), {Q(1), Q(0), Q(1), Q(1)});
  // sin(x) is no polynomial in x, so the sum stays an expression, unlike x^3 above.
  expect_expr(py_add(p, *pysym_call("S", std::vector<PyValue>{py_str_new("sin(x)")})), "x**2 + sin(x) + 1");
}

TEST_F(PolyOperators, OperandsWithoutAnExpressionAreTypeErrors) {
  struct Case {
    PyValue other;
    const char* type;
  };
  const std::vector<Case> cases = {
      {py_str_new("s"), "str"},
      {PyValue::none(), "NoneType"},
      {PyValue::from_complex(1, 2), "complex"},
      {PyValue::from_float(NAN), "float"},
      {py_list_new({}), "list"},
  };
  for (const Case& c : cases) {
    // The message names the type of the operand that is not a Poly, whichever side it stands on.
    const PyError want = py_type_error_new(std::string("cannot use ") + c.type + " as an expression");
    expect_error(*pysym_binop(p, c.other, "+"), want);
    expect_error(*pysym_binop(c.other, p, "*"), want);
    expect_error(*pysym_binop(p, c.other, "/"), want);
  }
}

TEST_F(PolyOperators, ExprOperandsAndDeclines) {
  // With neither a Poly nor an expression among the operands, pysym_binop declines by returning
  // nothing. The other calls unwrap that outer layer with a star before looking at the result.
  EXPECT_FALSE(pysym_binop(PyValue::from_int(1), PyValue::from_float(2), "+"));
  EXPECT_FALSE(pysym_binop(py_str_new("a"), py_list_new({}), "*"));
  const PyValue e = py_expr_new(Expr::symbol("y"));
  expect_expr(*pysym_binop(e, PyValue::from_int(1), "+"), "y + 1");
  expect_expr(*pysym_binop(PyValue::from_float(0.5), e, "**"), "(1/2)**y");
  // With an Expr operand the error names the operator, whereas a Poly operand leads to the message
  // about the other operand's type.
  expect_error(*pysym_binop(e, py_str_new("s"), "+"), py_type_error_new("unsupported operand for +"));
  expect_error(*pysym_binop(PyValue::from_float(INFINITY), e, "*"), py_type_error_new("unsupported operand for *"));
}

TEST_F(PolyOperators, DenseHighPowersAreRefused) {
  PyResult<PyValue> dense = py_pow(PV({Q(1), Q(1)}), PyValue::from_int(512));
  ASSERT_TRUE(dense.ok());
  // (x + 1)**512 has 513 nonzero coefficients. The next power uses the permitted exponent 512 and
  // is still refused, so the exponent limit is not the only bound.
  ASSERT_EQ(py_poly_of(*dense).coeffs.size(), 513u);
  expect_error(py_pow(*dense, PyValue::from_int(512)), py_unsupported("a polynomial power too large to expand"));
  // A sparse polynomial of the same degree is cheap to raise.
  Coeffs sparse(513);
  // The other 512 entries are zero by default construction, leaving just x**512.
  sparse[512] = 1;
  PyResult<PyValue> r = py_pow(PV(sparse), PyValue::from_int(512));
  ASSERT_TRUE(r.ok()) << py_error_debug(r.error());
  // The result is x**262144, the same degree the refused dense power would have had; so degree
  // alone does not decide the refusal.
  EXPECT_EQ(py_poly_of(*r).coeffs.size(), 512u * 512u + 1);
}

}}  // namespace
}  // namespace qd
