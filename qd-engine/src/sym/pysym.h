// pysym.h: the symbolic values of the runtime: the Expr and Poly payloads
// (the runtime reaches them through PySymbolicObj, py_symbolic.h), the
// symbolic tower of the operators and the symbolic functions (N, S, sin,
// diff, Poly, ...).
//
//   PyValue x = py_expr_new(Expr::symbol("x"));
//   PyResult<PyValue> sq = *pysym_binop(x, PyValue::from_int(2), "**");  // x**2
//   const PyValue args[] = {*sq, x};
//   PyResult<PyValue> d = pysym_call("diff", args);                       // 2*x
//   pysym_binop(PyValue::from_int(1), PyValue::from_int(2), "+");         // nullopt
#pragma once

#include <optional>
#include <string_view>

#include "runtime/py.h"
#include "runtime/py_symbolic.h"
#include "sym/sym.h"

namespace qd {

// The payload of an Expr value; never changed after it is made.
struct PyExprObj final : PySymbolicObj {
  Expr expr;
  explicit PyExprObj(Expr e) : expr(std::move(e)) {}

  PyResult<PyValue> binop(const PyValue& a, const PyValue& b, std::string_view op) const override;
  PyResult<PyValue> negate() const override;
  std::string text() const override;
  std::string repr() const override;
  std::optional<double> number() const override;
  std::optional<mpq_class> rational() const override;
  bool truthy() const override;
  bool equals(const PyValue& self, const PyValue& other) const override;
  PyResult<PyValue> call_method(const PyValue& self, std::string_view name,
                                std::span<const PyValue> args) const override;
};
// The Expr of an Expr value (the tag must be Expr).
inline const Expr& py_expr_of(const PyValue& v) { return static_cast<const PyExprObj*>(v.obj())->expr; }
PyValue py_expr_new(Expr e);

using Coeffs = std::vector<mpq_class>;

// A polynomial in one generator, coefficients lowest degree first, no
// trailing zero (the zero polynomial is empty).
struct Poly {
  Coeffs coeffs;
  PyValue gen;        // the generator's name, a shared str
  PyValue sym_coeffs; // None, or a shared list of Expr coefficients
};
// The payload of a Poly value; never changed after it is made.
struct PyPolyObj final : PySymbolicObj {
  Poly poly;
  explicit PyPolyObj(Poly p) : poly(std::move(p)) {}

  PyResult<PyValue> binop(const PyValue& a, const PyValue& b, std::string_view op) const override;
  PyResult<PyValue> negate() const override;
  std::string text() const override;
  std::string repr() const override;
  std::optional<double> number() const override { return std::nullopt; }
  std::optional<mpq_class> rational() const override { return std::nullopt; }
  bool truthy() const override { return !poly.coeffs.empty(); }
  bool equals(const PyValue& self, const PyValue& other) const override;
  PyResult<PyValue> call_method(const PyValue& self, std::string_view name,
                                std::span<const PyValue> args) const override;
};
// The Poly of a Poly value (the tag must be Poly).
inline const Poly& py_poly_of(const PyValue& v) { return static_cast<const PyPolyObj*>(v.obj())->poly; }

PyValue py_poly_new(Poly p);

// --- coefficient arithmetic (pysym_poly.cpp) ---------------------------------
Poly poly_from_coeffs(Coeffs c, PyValue gen);
Coeffs clone_fraction_slice(std::span<const mpq_class> c);
Poly poly_add_coeffs(const Poly& p, const Coeffs& q);
Poly poly_neg(const Poly& p);
Poly poly_mul_coeffs(const Poly& p, const Coeffs& q);
Poly poly_pow(const Poly& p, uint64_t n);
// poly_pow, or Unsupported "a polynomial power too large to expand" when the
// coefficient products would run for minutes (a dense polynomial of high
// degree raised to a large power).
PyResult<Poly> poly_pow_checked(const Poly& p, uint64_t n);
Poly poly_diff(const Poly& p);
Poly poly_monic(const Poly& p);
mpq_class poly_eval_at(const Coeffs& c, const mpq_class& x);

// The expression of a rational or irrational Poly: the sum of c_i * gen**i.
Expr poly_to_expr(const Poly& p);
// The text of poly_to_expr(p), as the repr and JSON of a Poly show it.
std::string poly_to_text(const Poly& p);
// True when p holds no expression coefficients.
bool poly_is_rational(const Poly& p);

// --- conversions to expressions and polynomials (pysym.cpp, pysym_poly_expr.cpp)
// The exact Expr of bool, int, big int, a finite float (its binary value),
// Fraction or Expr; nullopt for everything else.
std::optional<Expr> py_to_fraction(const PyValue& v);
// As py_to_fraction, wrapped as an Expr value (used by equality).
std::optional<PyValue> py_exact_expr(const PyValue& v);
// A Poly through its expression, else py_to_fraction; Type "cannot use {} as
// an expression" when there is none.
PyResult<Expr> pysym_value_to_expr(const PyValue& v);
// v as a rational polynomial in gen: a rational Poly in that generator, or a
// number or Expr that is one; nullopt otherwise (the operators then fall
// back to expressions).
std::optional<Poly> pysym_value_to_poly(const PyValue& v, const PyValue& gen);
// The coefficients of e in the generator g, lowest degree first, never empty;
// nullopt when e is not a polynomial in g (exponents 0 to 512 only).
std::optional<Exprs> sym_poly_coeffs(const Expr& e, std::string_view g);
Exprs sym_poly_mul_coeffs(const Exprs& a, const Exprs& b);
enum class ToPolyFailure : uint8_t { NotPolynomial, NotRational };
Result<Poly, ToPolyFailure> sym_to_poly(const Expr& e, const PyValue& gen);
// Poly(e, gen): rational, irrational, or Other "PolynomialError".
PyResult<Poly> poly_from_expr(const Expr& e, const PyValue& gen);

// --- the symbolic tower (pysym.cpp) -------------------------------------------
// nullopt when neither operand is an Expr or a Poly; otherwise the final
// answer of the operator ("*", "/", "+", "-" or "**").
std::optional<PyResult<PyValue>> pysym_binop(const PyValue& a, const PyValue& b,
                                             std::string_view op);
std::string sym_to_text(const PyValue& expr);
// Structural equality of two Expr values.
bool sym_expr_eq(const PyValue& x, const PyValue& y);

// --- symbolic functions and methods (pysym_call.cpp) ---------------------------
// The symbolic function `name` (N, S, sin, ..., sqrt, diff, Poly, sign, prod);
// Unsupported "sympy.{}" for any other name.
PyResult<PyValue> pysym_call(std::string_view name, std::span<const PyValue> args);
// A copy of args[0], or Type "{name}() missing an argument".
PyResult<PyValue> pysym_first_arg(std::span<const PyValue> args, std::string_view name);
// The text of a str or the name of a symbol Expr; Type "a variable is expected".
PyResult<std::string> pysym_variable_name(const PyValue& v);
// The (name, Expr) pairs of a dict's items, in order; the first error.
PyResult<SymSubs> pysym_collect_subs(std::span<const std::pair<PyValue, PyValue>> items);
PyError poly_eval_needs_point();
// The methods of symbolic receivers, Expr and Poly.
PyResult<PyValue> pysym_expr_method(const PyValue& expr, std::string_view name,
                                    std::span<const PyValue> args);
PyResult<PyValue> pysym_poly_method(const PyValue& poly, std::string_view name,
                                    std::span<const PyValue> args);

}  // namespace qd
