// The symbolic tower of the runtime's operators and what the runtime asks of
// an Expr value (PySymbolicObj): exact conversion of numbers, repr, truth,
// equality and the float value.
#include <algorithm>
#include <cmath>
#include <new>

#include "runtime/pyfrac.h"
#include "sym/pysym.h"

namespace qd {

namespace {

bool is_symbolic(const PyValue& v) { return v.is(PyTag::Expr) || v.is(PyTag::Poly); }

// X op Y on two expressions; a divisor that is the number 0 gives zoo
// whatever the dividend (0 and nan included).
Expr combine(const Expr& x, const Expr& y, std::string_view op) {
  if (op == "+") return sym_add(x, y);
  if (op == "-") return sym_sub(x, y);
  if (op == "*") return sym_mul(x, y);
  if (op == "/") return y.is_zero() ? Expr::zoo() : sym_div(x, y);
  return sym_pow(x, y);
}

// The exponent of a Poly power: a whole number from 0 to 512.
std::optional<uint64_t> poly_exponent(const PyValue& v) {
  std::optional<Expr> e = py_to_fraction(v);
  if (!e || !e->is_integer() || sgn(e->num()) < 0 || e->num() > 512) return std::nullopt;
  return e->num().get_num().get_ui();
}

PyResult<PyValue> poly_binop(const PyValue& a, const PyValue& b, std::string_view op) {
  const PyValue& gen = a.is(PyTag::Poly) ? py_poly_of(a).gen : py_poly_of(b).gen;
  if (op == "+" || op == "-" || op == "*") {
    std::optional<Poly> left = pysym_value_to_poly(a, gen);
    std::optional<Poly> right = left ? pysym_value_to_poly(b, gen) : std::nullopt;
    if (left && right) {
      if (op == "+") return py_poly_new(poly_add_coeffs(*left, right->coeffs));
      if (op == "*") return py_poly_new(poly_mul_coeffs(*left, right->coeffs));
      return py_poly_new(poly_add_coeffs(*left, poly_neg(*right).coeffs));
    }
  } else if (op == "**" && a.is(PyTag::Poly) && poly_is_rational(py_poly_of(a))) {
    if (std::optional<uint64_t> n = poly_exponent(b)) {
      QD_TRY(Poly p, poly_pow_checked(py_poly_of(a), *n));
      return py_poly_new(std::move(p));
    }
  }
  // The expression fallback: a quotient, another power, another generator,
  // an irrational Poly or a non-polynomial operand, with its whole expression.
  QD_TRY(Expr x, pysym_value_to_expr(a));
  QD_TRY(Expr y, pysym_value_to_expr(b));
  return py_expr_new(combine(x, y, op));
}

}  // namespace

PyValue py_expr_new(Expr e) { return PyValue::adopt(PyTag::Expr, new PyExprObj(std::move(e))); }

std::optional<Expr> py_to_fraction(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool:
    case PyTag::Int: return Expr::integer(v.as_int());
    case PyTag::BigInt: return Expr::num(mpq_class(v.bigint()));
    case PyTag::Fraction: return Expr::num(v.fraction());
    case PyTag::Float: {
      if (!std::isfinite(v.as_float())) return std::nullopt;
      mpq_class q;
      mpq_set_d(q.get_mpq_t(), v.as_float());  // exact for every finite double
      return Expr::num(std::move(q));
    }
    case PyTag::Expr: return py_expr_of(v);
    default: return std::nullopt;
  }
}

std::optional<PyValue> py_exact_expr(const PyValue& v) {
  if (v.is(PyTag::Expr)) return v;
  std::optional<Expr> e = py_to_fraction(v);
  if (!e) return std::nullopt;
  return py_expr_new(std::move(*e));
}

PyResult<Expr> pysym_value_to_expr(const PyValue& v) {
  if (v.is(PyTag::Poly)) return poly_to_expr(py_poly_of(v));
  std::optional<Expr> e = py_to_fraction(v);
  if (!e) return py_type_error_new("cannot use " + std::string(py_type_name(v.tag())) + " as an expression");
  return std::move(*e);
}

std::optional<PyResult<PyValue>> pysym_binop(const PyValue& a, const PyValue& b,
                                             std::string_view op) {
  if (!is_symbolic(a) && !is_symbolic(b)) return std::nullopt;
  try {
    if (a.is(PyTag::Poly) || b.is(PyTag::Poly)) return poly_binop(a, b, op);
    std::optional<Expr> x = py_to_fraction(a);
    std::optional<Expr> y = x ? py_to_fraction(b) : std::nullopt;
    if (!x || !y) return py_unsupported_operand(op);
    return py_expr_new(combine(*x, *y, op));
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

std::string sym_to_text(const PyValue& v) { return sym_to_text(py_expr_of(v)); }

bool sym_expr_eq(const PyValue& x, const PyValue& y) {
  return x.same_object(y) || sym_eq(py_expr_of(x), py_expr_of(y));
}

// --- the Expr payload as the runtime sees it ---------------------------------

PyResult<PyValue> PyExprObj::binop(const PyValue& a, const PyValue& b, std::string_view op) const {
  return *pysym_binop(a, b, op);
}
PyResult<PyValue> PyExprObj::negate() const { return py_expr_new(sym_neg(expr)); }
std::string PyExprObj::text() const { return sym_to_text(expr); }
std::string PyExprObj::repr() const { return sym_to_text(expr); }
std::optional<double> PyExprObj::number() const {
  Result<double, EvalFailure> r = sym_evalf(expr, sym_no_symbols);
  if (!r.ok()) return std::nullopt;
  return *r;
}
std::optional<mpq_class> PyExprObj::rational() const {
  if (!expr.is(SymKind::Num)) return std::nullopt;
  return expr.num();
}
bool PyExprObj::truthy() const { return !expr.is_zero(); }
// Both sides made exact Exprs; a side without an exact form is unequal.
bool PyExprObj::equals(const PyValue& self, const PyValue& other) const {
  std::optional<PyValue> y = py_exact_expr(other);
  if (!y) return false;
  return sym_expr_eq(self, *y);
}
PyResult<PyValue> PyExprObj::call_method(const PyValue& self, std::string_view name,
                                         std::span<const PyValue> args) const {
  return pysym_expr_method(self, name, args);
}

}  // namespace qd
