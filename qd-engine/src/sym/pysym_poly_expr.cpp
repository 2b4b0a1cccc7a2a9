// Polynomials and expressions: the coefficients of an expression in one
// generator, the construction of Poly values from expressions, the expression
// and text of a Poly, and the methods of a Poly receiver.
#include <cmath>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "runtime/pyfrac.h"
#include "sym/pysym.h"

namespace qd {

namespace {

// Position-wise sum, the shorter list counting as zeros.
Exprs add_coeffs(Exprs a, const Exprs& b) {
  // Widening a first lets the loop index by b alone. With a = [1, 2] and b = [0, 0, 3], a grows to
  // [1, 2, 0] and ends as [1, 2, 3]. Entries of a beyond the end of b keep their value.
  if (a.size() < b.size()) a.resize(b.size(), Expr::integer(0));
  for (size_t i = 0; i < b.size(); ++i) a[i] = sym_add(a[i], b[i]);
  return a;
}

// Only the number 0 counts as zero here. Stopping at the first other entry from the back keeps
// inner zeros, so each index still equals its degree.
void drop_trailing_rational_zeros(Exprs& c) {
  while (!c.empty() && c.back().is_zero()) c.pop_back();
}

PyValue exprs_to_list(const Exprs& c) {
  PyValues items;
  items.reserve(c.size());
  for (const Expr& e : c) items.push_back(py_expr_new(e));
  return py_list_new(std::move(items));
}

// The expression coefficients of an irrational Poly, in order.
Exprs expr_coeffs_of(const Poly& p) {
  // A rational Poly holds None in sym_coeffs and gives an empty list, so callers test
  // poly_is_rational first.
  Exprs c;
  if (!p.sym_coeffs.is(PyTag::List)) return c;
  // The borrow is held for the whole walk over the shared list's items.
  PySharedBorrow borrow(p.sym_coeffs.list().borrow);
  for (const PyValue& v : p.sym_coeffs.list().items) {
    // An entry that is not an Expr becomes NaN instead of being skipped; skipping it would shift
    // every later coefficient to a lower degree.
    c.push_back(v.is(PyTag::Expr) ? py_expr_of(v) : Expr::nan());
  }
  return c;
}

// Reads only p.coeffs, which is empty for an irrational Poly, so pysym_poly_method refuses those
// before calling this. Arguments after the first are ignored.
PyResult<PyValue> poly_eval(const Poly& p, std::span<const PyValue> args) {
  if (args.empty()) return poly_eval_needs_point();
  const PyValue& point = args[0];
  // A point that is not a Float and converts to an exact number is evaluated with rationals and
  // gives an Expr. A Float, or a point without such a value, goes through doubles and gives a
  // Float.
  if (!point.is(PyTag::Float)) {
    std::optional<Expr> e = py_to_fraction(point);
    if (e && e->is(SymKind::Num)) return py_expr_new(Expr::num(poly_eval_at(p.coeffs, e->num())));
  }
  QD_TRY(double x, py_to_f64(point));
  double sum = 0.0;
  // Horner's rule from the highest coefficient down: for 1 + 2*x**2 at 3.0, sum goes 2, 6, 19. The
  // condition i-- > 0 tests before decrementing, so the unsigned index ends cleanly and an empty
  // vector gives 0.0.
  for (size_t i = p.coeffs.size(); i-- > 0;) sum = sum * x + fraction_to_double(p.coeffs[i]);
  return PyValue::from_float(sum);
}

}  // namespace

// Rebuilds the sum of coefficient times g**i from whichever of the two coefficient stores is in
// use. A generator that is not a string is written as x.
Expr poly_to_expr(const Poly& p) {
  const Expr g = Expr::symbol(p.gen.is(PyTag::Str) ? std::string_view(p.gen.str()) : std::string_view("x"));
  Exprs terms;
  if (poly_is_rational(p)) {
    for (size_t i = 0; i < p.coeffs.size(); ++i) {
      if (sgn(p.coeffs[i]) == 0) continue;
      terms.push_back(sym_mul(Expr::num(p.coeffs[i]), sym_pow(g, Expr::integer(long(i)))));
    }
  } else {
    const Exprs c = expr_coeffs_of(p);
    for (size_t i = 0; i < c.size(); ++i) terms.push_back(sym_mul(c[i], sym_pow(g, Expr::integer(long(i)))));
  }
  return sym_sum(std::move(terms));
}

std::string poly_to_text(const Poly& p) { return sym_to_text(poly_to_expr(p)); }

// Schoolbook convolution: [1, 1] times [2, 1] gives [2, 3, 1], that is (1 + x)*(2 + x). Both lists
// must be non-empty, or the size a.size() + b.size() - 1 does not hold; every list from
// sym_poly_coeffs has at least one entry.
Exprs sym_poly_mul_coeffs(const Exprs& a, const Exprs& b) {
  Exprs c(a.size() + b.size() - 1, Expr::integer(0));
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].is_zero()) continue;
    for (size_t j = 0; j < b.size(); ++j) {
      if (b[j].is_zero()) continue;
      c[i + j] = sym_add(c[i + j], sym_mul(a[i], b[j]));
    }
  }
  return c;
}

// Recurses over the tree and returns coefficients lowest degree first, or nullopt as soon as one
// part is not a polynomial in g. The result may end in zeros, for instance after terms cancel, so
// callers trim it.
std::optional<Exprs> sym_poly_coeffs(const Expr& e, std::string_view g) {
  // A part free of g is a constant coefficient, whatever its kind: with g = x, both sqrt(2) and
  // sin(y) give a one-entry list. The switch below therefore sees only parts that contain g.
  if (!sym_has_symbol(e, g)) return Exprs{e};
  switch (e.kind()) {
    case SymKind::Symbol: return Exprs{Expr::integer(0), Expr::integer(1)};
    case SymKind::Add: {
      Exprs sum{Expr::integer(0)};
      for (const Expr& t : e.args()) {
        std::optional<Exprs> c = sym_poly_coeffs(t, g);
        if (!c) return std::nullopt;
        sum = add_coeffs(std::move(sum), *c);
      }
      return sum;
    }
    case SymKind::Mul: {
      Exprs product{Expr::integer(1)};
      for (const Expr& f : e.args()) {
        std::optional<Exprs> c = sym_poly_coeffs(f, g);
        if (!c) return std::nullopt;
        product = sym_poly_mul_coeffs(product, *c);
      }
      return product;
    }
    case SymKind::Pow: {
      const Expr& n = e.exponent();
      // is_integer must come first, because num() is valid only on a Num. This refuses x**-1,
      // x**(1/2) and x**n, and the cap of 512 bounds the multiplication loop below.
      if (!n.is_integer() || sgn(n.num()) < 0 || n.num() > 512) return std::nullopt;
      std::optional<Exprs> base = sym_poly_coeffs(e.base(), g);
      if (!base) return std::nullopt;
      Exprs power{Expr::integer(1)};
      // Multiplies by the base once per unit of the exponent: (x + 1)**2 goes [1], [1, 1], [1, 2,
      // 1]. An exponent of 0 would leave [1].
      for (unsigned long i = n.num().get_num().get_ui(); i > 0; --i) power = sym_poly_mul_coeffs(power, *base);
      return power;
    }
    default: return std::nullopt;
  }
}

// The two failures matter to poly_from_expr: NotPolynomial means no coefficient list exists,
// NotRational means one exists but some entry is not a plain number. gen must hold a string.
Result<Poly, ToPolyFailure> sym_to_poly(const Expr& e, const PyValue& gen) {
  std::optional<Exprs> c = sym_poly_coeffs(e, gen.str());
  if (!c) return ToPolyFailure::NotPolynomial;
  Coeffs q;
  q.reserve(c->size());
  for (const Expr& x : *c) {
    if (!x.is(SymKind::Num)) return ToPolyFailure::NotRational;
    q.push_back(x.num());
  }
  return poly_from_coeffs(std::move(q), gen);
}

PyResult<Poly> poly_from_expr(const Expr& e, const PyValue& gen) {
  Result<Poly, ToPolyFailure> r = sym_to_poly(e, gen);
  if (r.ok()) return std::move(*r);
  if (r.error() == ToPolyFailure::NotPolynomial) return py_other_error("PolynomialError");
  // Only NotRational reaches this line, so the same extraction has already succeeded once and the
  // optional is filled.
  Exprs c = *sym_poly_coeffs(e, gen.str());
  // The degree method takes the list length minus one for an irrational Poly, so trailing zeros
  // must go before the list is stored.
  drop_trailing_rational_zeros(c);
  // In an irrational Poly coeffs stays empty and sym_coeffs holds every coefficient, the rational
  // ones included.
  return Poly{Coeffs{}, gen, exprs_to_list(c)};
}

// A value that is not a Poly is converted to an expression and read as a polynomial in gen, so a
// number becomes a constant. Both kinds of failure become nullopt, leaving the choice of fallback
// to the caller.
std::optional<Poly> pysym_value_to_poly(const PyValue& v, const PyValue& gen) {
  if (v.is(PyTag::Poly)) {
    // Only a rational polynomial in the same generator combines coefficient-wise.
    const Poly& p = py_poly_of(v);
    if (!poly_is_rational(p) || p.gen.str() != gen.str()) return std::nullopt;
    return Poly{p.coeffs, gen, PyValue::none()};
  }
  std::optional<Expr> e = py_to_fraction(v);
  if (!e) return std::nullopt;
  Result<Poly, ToPolyFailure> r = sym_to_poly(*e, gen);
  if (!r.ok()) return std::nullopt;
  return std::move(*r);
}

PyResult<PyValue> pysym_poly_method(const PyValue& receiver, std::string_view name,
                                    std::span<const PyValue> args) {
  const Poly& p = py_poly_of(receiver);
  // The degree of the zero polynomial is minus infinity, returned as a Float; other rational
  // degrees are Ints. A constant such as 5 has one coefficient and degree 0.
  if (name == "degree") {
    if (!poly_is_rational(p)) return PyValue::from_int(int64_t(expr_coeffs_of(p).size()) - 1);
    if (p.coeffs.empty()) return PyValue::from_float(-INFINITY);
    return PyValue::from_int(int64_t(p.coeffs.size()) - 1);
  }
  if (name == "as_expr") return py_expr_new(poly_to_expr(p));
  // Names tested above this check work for both kinds of Poly. The methods below read only
  // p.coeffs, which an irrational Poly leaves empty, so a new method belongs below unless it
  // handles sym_coeffs.
  if (!poly_is_rational(p)) {
    return py_unsupported("method ." + std::string(name) + " of a polynomial with irrational coefficients");
  }
  if (name == "diff") return py_poly_new(poly_diff(p));
  if (name == "monic") return py_poly_new(poly_monic(p));
  if (name == "eval") return poly_eval(p, args);
  return py_unsupported("polynomial method ." + std::string(name));
}

PyError poly_eval_needs_point() { return py_type_error_new("eval() needs a point"); }

// --- the Poly payload as the runtime sees it ---------------------------------

PyResult<PyValue> PyPolyObj::binop(const PyValue& a, const PyValue& b, std::string_view op) const {
  // The dereference relies on a or b being symbolic, which holds when this Poly is one of the
  // operands.
  return *pysym_binop(a, b, op);
}
PyResult<PyValue> PyPolyObj::negate() const { return py_poly_new(poly_neg(poly)); }
std::string PyPolyObj::text() const { return poly_to_text(poly); }
std::string PyPolyObj::repr() const {
  // For x**2 + 3*x this gives Poly(x**2 + 3*x, x, domain='QQ'). A string generator is written
  // without quotes.
  std::string out = "Poly(" + poly_to_text(poly) + ", ";
  out += poly.gen.is(PyTag::Str) ? poly.gen.str() : py_repr(poly.gen);
  out += ", domain='QQ')";
  return out;
}

namespace {

// The optional symbolic coefficients of a Poly: None or a shared list.
bool sym_coeffs_eq(const PyValue& x, const PyValue& y) {
  // Two absent lists are equal, and an absent one never equals a present one. The identity test
  // comes before the borrows and saves the walk when both Polys share one list.
  const bool x_absent = !x.is(PyTag::List);
  const bool y_absent = !y.is(PyTag::List);
  if (x_absent || y_absent) return x_absent && y_absent;
  if (x.same_object(y)) return true;
  PySharedBorrow bx(x.list().borrow);
  PySharedBorrow by(y.list().borrow);
  const PyValues& xs = x.list().items;
  const PyValues& ys = y.list().items;
  if (xs.size() != ys.size()) return false;
  for (size_t i = 0; i < xs.size(); ++i) {
    if (!xs[i].is(PyTag::Expr) || !ys[i].is(PyTag::Expr)) return false;
    if (!sym_expr_eq(xs[i], ys[i])) return false;
  }
  return true;
}

}  // namespace

bool PyPolyObj::equals(const PyValue&, const PyValue& other) const {
  if (!other.is(PyTag::Poly)) return false;
  const Poly& p = poly;
  const Poly& q = py_poly_of(other);
  // Generators are part of the value: the same coefficients in x and in y are unequal.
  if (!p.gen.is(PyTag::Str) || !q.gen.is(PyTag::Str) || p.gen.str() != q.gen.str()) return false;
  // Comparing vectors suffices because poly_from_coeffs trims trailing zeros. Two irrational Polys
  // both have empty vectors here, so sym_coeffs_eq decides for them.
  if (p.coeffs != q.coeffs) return false;
  return sym_coeffs_eq(p.sym_coeffs, q.sym_coeffs);
}

PyResult<PyValue> PyPolyObj::call_method(const PyValue& self, std::string_view name,
                                         std::span<const PyValue> args) const {
  return pysym_poly_method(self, name, args);
}

}  // namespace qd
