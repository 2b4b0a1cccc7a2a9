// pysym.h: what the runtime uses of the symbolic algebra: the Poly payload and
// its coefficient arithmetic, and the Expr operations behind the operators,
// reprs and JSON output of symbolic values.
//
//   auto r = pysym_binop(a, b, "+");  // nullopt: neither operand is symbolic
#pragma once

#include <optional>
#include <string_view>

#include "runtime/py.h"

namespace qd {

// An exact symbolic expression; its definition belongs to the symbolic
// algebra and is opaque to the runtime.
struct Expr;
struct PyExprObj : PyObj {
  // Owned; destroyed by the symbolic algebra.
  Expr* expr = nullptr;
  ~PyExprObj() override;
};
inline PyExprObj& PyValue::expr() const { return *static_cast<PyExprObj*>(u_.obj); }

using Coeffs = std::vector<mpq_class>;

// A polynomial in one generator, coefficients lowest degree first, no
// trailing zero (the zero polynomial is empty).
struct Poly {
  Coeffs coeffs;
  PyValue gen;        // the generator's name, a shared str
  PyValue sym_coeffs; // None, or a shared list of Expr coefficients
};
struct PyPolyObj : PyObj {
  Poly poly;
  explicit PyPolyObj(Poly p) : poly(std::move(p)) {}
};
inline PyPolyObj& PyValue::poly() const { return *static_cast<PyPolyObj*>(u_.obj); }

PyValue py_poly_new(Poly p);

// --- coefficient arithmetic (pysym_poly.cpp) ---------------------------------
Poly poly_from_coeffs(Coeffs c, PyValue gen);
Coeffs clone_fraction_slice(std::span<const mpq_class> c);
Poly poly_add_coeffs(const Poly& p, const Coeffs& q);
Poly poly_neg(const Poly& p);
Poly poly_mul_coeffs(const Poly& p, const Coeffs& q);
Poly poly_pow(const Poly& p, uint64_t n);
Poly poly_diff(const Poly& p);
Poly poly_monic(const Poly& p);
mpq_class poly_eval_at(const Coeffs& c, const mpq_class& x);

// --- the symbolic tower (stand-in until the symbolic algebra exists) ---------
// nullopt when neither operand is an Expr or a Poly.
std::optional<PyResult<PyValue>> pysym_binop(const PyValue& a, const PyValue& b,
                                             std::string_view op);
PyResult<PyValue> pysym_neg(const PyValue& expr);
std::string sym_to_text(const PyValue& expr);
std::string poly_to_text(const Poly& p);
// The value with no symbol bound; nullopt when it is not a finite real.
std::optional<double> sym_evalf(const PyValue& expr);
void sym_free_symbols(const PyValue& expr, std::vector<std::string>& names);
// False only for the rational 0.
bool sym_truthy(const PyValue& expr);
bool sym_expr_eq(const PyValue& x, const PyValue& y);
// The exact Expr of a number or an Expr (used by equality); nullopt if none.
std::optional<PyValue> py_exact_expr(const PyValue& v);
// A rational Expr as an exact rational; nullopt for any other Expr.
std::optional<mpq_class> sym_rational_value(const PyValue& expr);
PyError poly_eval_needs_point();

}  // namespace qd
