// Canonical powers: the absorbing rules of nan and zoo, E**x as exp(x), exact
// powers and roots of rationals, and integer powers of products, powers and
// exponentials multiplied out.
#include <climits>

#include "runtime/pyfrac.h"
#include "sym/sym.h"

namespace qd {

namespace {

// log2 of |x| rounded up, 0 for |x| <= 1: the bits a power of x grows by per
// unit of exponent.
uint64_t growth_bits(const mpz_class& x) {
  if (mpz_cmpabs_ui(x.get_mpz_t(), 1) <= 0) return 0;
  return mpz_sizeinbase(x.get_mpz_t(), 2);
}

// a**n exactly for a whole n that fits in 64 bits; nullopt when the result
// would pass the big-integer bound (it would take that much memory and time).
std::optional<mpq_class> exact_int_pow(const mpq_class& a, long n) {
  const mpz_class& num = a.get_num();
  const mpz_class& den = a.get_den();
  const unsigned long e = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  const uint64_t bits = std::max(growth_bits(num), growth_bits(den));
  if (bits != 0 && e > kPyBigIntMaxBits / bits) return std::nullopt;
  mpq_class r;
  mpz_pow_ui(mpq_numref(r.get_mpq_t()), num.get_mpz_t(), e);
  mpz_pow_ui(mpq_denref(r.get_mpq_t()), den.get_mpz_t(), e);
  if (n < 0) mpq_inv(r.get_mpq_t(), r.get_mpq_t());
  r.canonicalize();  // moves the sign of a negative base to the numerator
  return r;
}

bool fits_long(const mpz_class& z) { return z.fits_slong_p(); }

}  // namespace

std::pair<mpz_class, mpz_class> int_power_split(const mpz_class& n, unsigned long q) {
  mpz_class k = 1, m = n, pq;
  for (unsigned long p = 2; p < 100000; ++p) {
    // p*p <= m, without forming a product past 64 bits.
    if (mpz_cmp_ui(m.get_mpz_t(), p) < 0 || mpz_cmp_ui(m.get_mpz_t(), p * p) < 0) break;
    // p**q cannot divide m unless p does; and a p whose q-th power is longer
    // than what is left of m is skipped before the power is formed.
    if (!mpz_divisible_ui_p(m.get_mpz_t(), p)) continue;
    const uint64_t p_bits = 64 - __builtin_clzl(p);
    if ((p_bits - 1) * static_cast<uint64_t>(q) >= mpz_sizeinbase(m.get_mpz_t(), 2)) continue;
    mpz_ui_pow_ui(pq.get_mpz_t(), p, q);
    while (mpz_divisible_p(m.get_mpz_t(), pq.get_mpz_t())) {
      mpz_divexact(m.get_mpz_t(), m.get_mpz_t(), pq.get_mpz_t());
      k *= p;
    }
  }
  mpz_class s;
  if (mpz_root(s.get_mpz_t(), m.get_mpz_t(), q) != 0) {  // exact: s**q == m
    k *= s;
    m = 1;
  }
  return {k, m};
}

std::optional<Expr> sym_rational_pow(const mpq_class& a, const mpq_class& b) {
  if (b.get_den() == 1) {
    if (!fits_long(b.get_num())) return std::nullopt;
    const long n = b.get_num().get_si();
    if (sgn(a) == 0) return n > 0 ? Expr::integer(0) : Expr::zoo();
    std::optional<mpq_class> r = exact_int_pow(a, n);
    if (!r) return std::nullopt;
    return Expr::num(std::move(*r));
  }
  if (sgn(a) == 0) return sgn(b) > 0 ? Expr::integer(0) : Expr::zoo();
  if (sgn(a) < 0) return std::nullopt;
  if (mpz_sizeinbase(b.get_den().get_mpz_t(), 2) > 32) return std::nullopt;  // q >= 2**32
  const unsigned long q = b.get_den().get_ui();
  mpz_class n_whole;
  mpz_fdiv_q(n_whole.get_mpz_t(), b.get_num().get_mpz_t(), b.get_den().get_mpz_t());
  if (!fits_long(n_whole)) return std::nullopt;
  const mpz_class r_mpz = b.get_num() - n_whole * b.get_den();
  const unsigned long r = r_mpz.get_ui();  // 0 < r < q
  std::optional<mpq_class> c = exact_int_pow(a, n_whole.get_si());
  if (!c) return std::nullopt;
  auto [k_num, m_num] = int_power_split(a.get_num(), q);
  auto [k_den, m_den] = int_power_split(a.get_den(), q);
  mpz_class kn_r, kd_r;
  mpz_pow_ui(kn_r.get_mpz_t(), k_num.get_mpz_t(), r);
  mpz_pow_ui(kd_r.get_mpz_t(), k_den.get_mpz_t(), r);
  mpq_class value = *c * mpq_class(kn_r, kd_r);
  value.canonicalize();

  Exprs radicals;
  if (m_num != 1) {
    mpq_class e(r_mpz, b.get_den());
    e.canonicalize();
    radicals.push_back(Expr::make_pow(Expr::num(mpq_class(m_num)), Expr::num(e)));
  }
  if (m_den != 1) {
    mpq_class e(-r_mpz, b.get_den());
    e.canonicalize();
    radicals.push_back(Expr::make_pow(Expr::num(mpq_class(m_den)), Expr::num(e)));
  }
  if (radicals.empty()) return Expr::num(std::move(value));
  if (radicals.size() == 1) return sym_scale(value, radicals.front());
  // Numerator part, denominator part: built directly, not sorted.
  return sym_scale(value, Expr::make_mul(std::move(radicals)));
}

Expr sym_pow(const Expr& b, const Expr& c) {
  if (b.is(SymKind::NaN) || c.is(SymKind::NaN)) return Expr::nan();
  if (c.is_zero()) return Expr::integer(1);
  if (c.is_one()) return b;
  if (b.is_one()) return Expr::integer(1);
  if (b.is(SymKind::E)) return sym_func(FuncKind::Exp, c);
  if (b.is(SymKind::Zoo)) {
    if (!c.is(SymKind::Num)) return Expr::nan();
    return sgn(c.num()) > 0 ? Expr::zoo() : Expr::integer(0);
  }
  if (!c.is(SymKind::Num)) return Expr::make_pow(b, c);
  const mpq_class& cq = c.num();
  const bool c_integer = cq.get_den() == 1;

  if (b.is_func(FuncKind::Abs) && c_integer && mpz_even_p(cq.get_num().get_mpz_t())) {
    return sym_pow(b.arg(), c);
  }
  if (b.is(SymKind::Pow)) {
    // sqrt(y**(2k)) is Abs(y)**k when y holds a symbol (a real y of either sign).
    const Expr& e = b.exponent();
    if (cq == mpq_class(1, 2) && e.is_integer() && sgn(e.num()) > 0 &&
        mpz_even_p(e.num().get_num().get_mpz_t()) && !sym_is_symbol_free(b.base())) {
      return sym_pow(sym_func(FuncKind::Abs, b.base()), Expr::num(e.num() / 2));
    }
  } else if (b.is(SymKind::Num)) {
    if (std::optional<Expr> r = sym_rational_pow(b.num(), cq)) return std::move(*r);
    if (b.is_zero()) return sgn(cq) > 0 ? Expr::integer(0) : Expr::zoo();
  }
  if (c_integer) {
    if (b.is(SymKind::Mul)) {
      Exprs powers;
      powers.reserve(b.args().size());
      for (const Expr& f : b.args()) powers.push_back(sym_pow(f, c));
      return sym_product(std::move(powers));
    }
    if (b.is(SymKind::Pow)) return sym_pow(b.base(), sym_mul(b.exponent(), c));
    if (b.is_func(FuncKind::Exp)) return sym_func(FuncKind::Exp, sym_mul(b.arg(), c));
  }
  return Expr::make_pow(b, c);
}

Expr sym_sqrt(const Expr& x) { return sym_pow(x, Expr::rational(1, 2)); }

}  // namespace qd
