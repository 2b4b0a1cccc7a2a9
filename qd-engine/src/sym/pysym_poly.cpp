// Exact arithmetic on the rational coefficient vectors of Poly values,
// lowest degree first. Every result is canonical: no trailing zero
// coefficient, so the zero polynomial is the empty vector and equal
// polynomials have equal vectors.
#include <algorithm>
#include <vector>

#include "sym/pysym.h"

namespace qd {

namespace {

void drop_trailing_zeros(Coeffs& c) {
  while (!c.empty() && sgn(c.back()) == 0) c.pop_back();
}

// A result in p's generator; results never carry symbolic coefficients.
Poly poly_like(const Poly& p, Coeffs c) { return poly_from_coeffs(std::move(c), p.gen); }

}  // namespace

PyValue py_poly_new(Poly p) { return PyValue::adopt(PyTag::Poly, new PyPolyObj(std::move(p))); }

Poly poly_from_coeffs(Coeffs c, PyValue gen) {
  drop_trailing_zeros(c);
  return Poly{std::move(c), std::move(gen), PyValue::none()};
}

Coeffs clone_fraction_slice(std::span<const mpq_class> c) { return Coeffs(c.begin(), c.end()); }

Poly poly_add_coeffs(const Poly& p, const Coeffs& q) {
  const Coeffs& a = p.coeffs;
  Coeffs c(std::max(a.size(), q.size()));
  for (size_t i = 0; i < c.size(); ++i) {
    if (i < a.size()) c[i] += a[i];
    if (i < q.size()) c[i] += q[i];
  }
  return poly_like(p, std::move(c));
}

Poly poly_neg(const Poly& p) {
  Coeffs c(p.coeffs.size());
  for (size_t i = 0; i < c.size(); ++i) c[i] = -p.coeffs[i];
  return poly_like(p, std::move(c));
}

Poly poly_mul_coeffs(const Poly& p, const Coeffs& q) {
  const Coeffs& a = p.coeffs;
  if (a.empty() || q.empty()) return poly_like(p, {});
  // Zero coefficients add nothing; skipping them keeps sparse products such
  // as x**512 * x**512 cheap.
  std::vector<size_t> q_terms;
  for (size_t j = 0; j < q.size(); ++j) {
    if (sgn(q[j]) != 0) q_terms.push_back(j);
  }
  Coeffs c(a.size() + q.size() - 1);
  mpq_class term;
  for (size_t i = 0; i < a.size(); ++i) {
    if (sgn(a[i]) == 0) continue;
    for (size_t j : q_terms) {
      term = a[i] * q[j];
      c[i + j] += term;
    }
  }
  return poly_like(p, std::move(c));
}

Poly poly_pow(const Poly& p, uint64_t n) {
  // Square and multiply: the same exact product as n multiplications by p,
  // in about log2(n) of them.
  Poly result = poly_like(p, Coeffs{mpq_class(1)});
  if (n == 0) return result;
  Poly base = poly_like(p, p.coeffs);
  for (;;) {
    if (n & 1) result = poly_mul_coeffs(result, base.coeffs);
    n >>= 1;
    if (n == 0) break;
    base = poly_mul_coeffs(base, base.coeffs);
  }
  return result;
}

Poly poly_diff(const Poly& p) {
  Coeffs c;
  if (p.coeffs.size() > 1) {
    c.resize(p.coeffs.size() - 1);
    for (size_t i = 0; i < c.size(); ++i) c[i] = mpq_class(static_cast<unsigned long>(i + 1)) * p.coeffs[i + 1];
  }
  return poly_like(p, std::move(c));
}

Poly poly_monic(const Poly& p) {
  // The zero polynomial has no leading coefficient; it passes through with
  // whatever symbolic coefficients it holds.
  if (p.coeffs.empty()) return Poly{Coeffs{}, p.gen, p.sym_coeffs};
  const mpq_class inverse = 1 / p.coeffs.back();
  Coeffs c(p.coeffs.size());
  for (size_t i = 0; i < c.size(); ++i) c[i] = p.coeffs[i] * inverse;
  return poly_like(p, std::move(c));
}

// Coefficient products that a power may take before it is refused: the result
// of (x + 1)**512 raised to 512 has 262,145 huge coefficients.
constexpr double kMaxPowerWork = 2e7;

PyResult<Poly> poly_pow_checked(const Poly& p, uint64_t n) {
  if (p.coeffs.size() >= 2 && n >= 2) {
    double nonzero = 0.0;
    for (const mpq_class& c : p.coeffs) nonzero += sgn(c) != 0 ? 1.0 : 0.0;
    // The last squarings multiply about (n * nonzero / 2)^2 pairs of terms;
    // this bounds the whole power from above.
    const double work = 0.5 * static_cast<double>(n) * static_cast<double>(n) * nonzero * nonzero;
    if (work > kMaxPowerWork) return py_unsupported("a polynomial power too large to expand");
  }
  return poly_pow(p, n);
}

bool poly_is_rational(const Poly& p) { return p.sym_coeffs.is(PyTag::None); }

mpq_class poly_eval_at(const Coeffs& c, const mpq_class& x) {
  mpq_class acc = 0;
  for (size_t i = c.size(); i-- > 0;) acc = acc * x + c[i];
  return acc;
}

}  // namespace qd
