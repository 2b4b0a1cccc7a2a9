// The symbolic tower before the symbolic algebra exists. Poly operands are
// served in full by exact coefficient arithmetic; every case that would need
// an expression (an Expr operand, a quotient, a fractional power, a Poly in
// another generator) is refused as Unsupported, after the same type checks
// the full algebra makes. Nothing here can make an Expr.
#include <cmath>
#include <new>
#include <string>

#include "sym/pysym.h"

namespace qd {

struct Expr {};

PyExprObj::~PyExprObj() { delete expr; }

namespace {

PyError no_expressions() { return py_unsupported("symbolic expressions are not available"); }

// The exact rational of a number that has one: bool, int, big int, Fraction,
// or a finite float at its exact binary value.
std::optional<mpq_class> exact_number(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool:
    case PyTag::Int: return mpq_class(mpz_class(static_cast<long>(v.as_int())));
    case PyTag::BigInt: return mpq_class(v.bigint());
    case PyTag::Fraction: return v.fraction();
    case PyTag::Float: {
      if (!std::isfinite(v.as_float())) return std::nullopt;
      mpq_class q;
      mpq_set_d(q.get_mpq_t(), v.as_float());  // exact for every finite double
      return q;
    }
    default: return std::nullopt;
  }
}

// Whether the full algebra could turn v into an expression: a Poly, an Expr,
// or a number with an exact rational.
bool has_expression(const PyValue& v) {
  return v.is(PyTag::Poly) || v.is(PyTag::Expr) || exact_number(v).has_value();
}

// v as a coefficient vector over the generator `gen`: a number is a constant
// vector; a Poly counts when it is in the same generator and all its
// coefficients are rational. Anything else needs the expression fallback.
std::optional<Coeffs> coeffs_over(const PyValue& v, const PyValue& gen) {
  if (v.is(PyTag::Poly)) {
    const Poly& p = v.poly().poly;
    if (!p.sym_coeffs.is(PyTag::None) || p.gen.str() != gen.str()) return std::nullopt;
    return p.coeffs;
  }
  std::optional<mpq_class> q = exact_number(v);
  if (!q) return std::nullopt;
  if (sgn(*q) == 0) return Coeffs{};
  return Coeffs{std::move(*q)};
}

// The exponent of a Poly power: a whole number from 0 to 512.
std::optional<uint64_t> poly_exponent(const PyValue& v) {
  std::optional<mpq_class> q = exact_number(v);
  if (!q || q->get_den() != 1 || sgn(*q) < 0 || cmp(q->get_num(), 512) > 0) return std::nullopt;
  return q->get_num().get_ui();
}

// Coefficient products that a power may take before it is refused: a dense
// polynomial of high degree raised to a large power would run for hours and
// fill memory (the result of (x + 1)**512 raised to 512 has 262,145 huge
// coefficients).
constexpr double kMaxPowerWork = 2e7;

bool poly_power_too_large(const Poly& p, uint64_t n) {
  if (p.coeffs.size() < 2 || n < 2) return false;
  double nonzero = 0.0;
  for (const mpq_class& c : p.coeffs) nonzero += sgn(c) != 0 ? 1.0 : 0.0;
  // The last squarings multiply about (n * nonzero / 2)^2 pairs of terms;
  // this bounds the whole power from above.
  const double work = 0.5 * static_cast<double>(n) * static_cast<double>(n) * nonzero * nonzero;
  return work > kMaxPowerWork;
}

PyResult<PyValue> poly_binop(const PyValue& a, const PyValue& b, std::string_view op) {
  const PyValue& gen = a.is(PyTag::Poly) ? a.poly().poly.gen : b.poly().poly.gen;
  if (op == "+" || op == "-" || op == "*") {
    std::optional<Coeffs> left = coeffs_over(a, gen);
    std::optional<Coeffs> right = left ? coeffs_over(b, gen) : std::nullopt;
    if (left && right) {
      const Poly l = poly_from_coeffs(std::move(*left), gen);
      if (op == "+") return py_poly_new(poly_add_coeffs(l, *right));
      if (op == "*") return py_poly_new(poly_mul_coeffs(l, *right));
      const Poly r = poly_neg(poly_from_coeffs(std::move(*right), gen));
      return py_poly_new(poly_add_coeffs(l, r.coeffs));
    }
  } else if (op == "**" && a.is(PyTag::Poly) && a.poly().poly.sym_coeffs.is(PyTag::None)) {
    if (std::optional<uint64_t> n = poly_exponent(b)) {
      const Poly& p = a.poly().poly;
      if (poly_power_too_large(p, *n)) return py_unsupported("a polynomial power too large to expand");
      return py_poly_new(poly_pow(p, *n));
    }
  }
  // The expression fallback: both operands must have an expression.
  for (const PyValue* v : {&a, &b}) {
    if (!has_expression(*v)) {
      return py_type_error_new("cannot use " + std::string(py_type_name(v->tag())) +
                               " as an expression");
    }
  }
  return no_expressions();
}

// A polynomial term c * gen**degree, c not zero, as a symbolic algebra prints
// it: "3*x**2", "x/2", "-3*x/2", "-x", or the number alone at degree 0.
std::string poly_term_text(const mpq_class& c, size_t degree, const std::string& gen) {
  const mpz_class& num = c.get_num();
  const mpz_class& den = c.get_den();
  const bool negative = sgn(num) < 0;
  const mpz_class magnitude = abs(num);
  std::string power;
  if (degree == 1) power = gen;
  if (degree > 1) {
    power = gen;
    power += "**";
    power += std::to_string(degree);
  }
  std::string text = negative ? "-" : "";
  if (power.empty()) {
    text += magnitude.get_str();
  } else if (magnitude == 1) {
    text += power;
  } else {
    text += magnitude.get_str();
    text += '*';
    text += power;
  }
  // Appended piecewise: "/" + std::string trips a false -Wrestrict in GCC 12.
  if (den != 1) {
    text += '/';
    text += den.get_str();
  }
  return text;
}

}  // namespace

std::optional<PyResult<PyValue>> pysym_binop(const PyValue& a, const PyValue& b,
                                             std::string_view op) {
  const bool a_sym = a.is(PyTag::Expr) || a.is(PyTag::Poly);
  const bool b_sym = b.is(PyTag::Expr) || b.is(PyTag::Poly);
  if (!a_sym && !b_sym) return std::nullopt;
  if (a.is(PyTag::Poly) || b.is(PyTag::Poly)) {
    try {
      return poly_binop(a, b, op);
    } catch (const std::bad_alloc&) {
      return py_out_of_memory();
    }
  }
  // An Expr takes part: the operands must be exact numbers or expressions.
  for (const PyValue* v : {&a, &b}) {
    if (!v->is(PyTag::Expr) && !exact_number(*v)) return py_unsupported_operand(op);
  }
  return no_expressions();
}

PyResult<PyValue> pysym_neg(const PyValue&) { return no_expressions(); }

std::string sym_to_text(const PyValue&) { return "<expression>"; }

std::string poly_to_text(const Poly& p) {
  if (p.coeffs.empty()) return "0";
  const std::string& gen = p.gen.str();
  std::string text;
  for (size_t i = p.coeffs.size(); i-- > 0;) {
    if (sgn(p.coeffs[i]) == 0) continue;
    const std::string term = poly_term_text(p.coeffs[i], i, gen);
    if (text.empty()) {
      text = term;
    } else if (term.front() == '-') {
      text += " - " + term.substr(1);
    } else {
      text += " + " + term;
    }
  }
  return text;
}

std::optional<double> sym_evalf(const PyValue&) { return std::nullopt; }

void sym_free_symbols(const PyValue&, std::vector<std::string>&) {}

bool sym_truthy(const PyValue&) { return true; }

bool sym_expr_eq(const PyValue& x, const PyValue& y) { return x.same_object(y); }

std::optional<PyValue> py_exact_expr(const PyValue&) { return std::nullopt; }

std::optional<mpq_class> sym_rational_value(const PyValue&) { return std::nullopt; }

PyError poly_eval_needs_point() { return py_type_error_new("eval() needs a point"); }

}  // namespace qd
