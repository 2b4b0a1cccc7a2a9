// The arbitrary-precision float tower on MPFR: conversions of runtime values
// to big floats, the binary operators and powers on them, and the way back to
// plain floats. At the runtime's precision (53 bits) every result comes back
// as a float, so no operator ever meets an mpf unless a caller made one.
#include "runtime/pympf.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/pyfrac.h"
#include "text/num_text.h"

namespace qd {

namespace {

// MPFR keeps per-thread caches (the constants its decimal reading, logarithms
// and exponentials need). Every entry point that calls MPFR touches this
// guard, so the caches of any thread that used MPFR die with the thread.
struct MpfrThreadCaches {
  bool used = false;
  ~MpfrThreadCaches() { pympf_free_thread_caches(); }
};

void note_mpfr_use() {
  thread_local MpfrThreadCaches caches;
  caches.used = true;
}

mpfr_prec_t clamp_prec(uint64_t bits) {
  return static_cast<mpfr_prec_t>(
      std::clamp<uint64_t>(bits, MPFR_PREC_MIN, static_cast<uint64_t>(MPFR_PREC_MAX)));
}

// Numbers are read at max(P, 64) bits, so every 64-bit int and every double
// is exact.
mpfr_prec_t conversion_prec() { return clamp_prec(std::max<uint64_t>(pympf_precision_cell(), 64)); }

// Operations run 64 bits above the precision so that the final rounding to P
// bits is the only one that shows.
mpfr_prec_t working_prec() {
  const uint64_t p = std::max<uint64_t>(pympf_precision_cell(), 53);
  return clamp_prec(p > UINT64_MAX - 64 ? UINT64_MAX : p + 64);
}

BigFloat from_bigint(const mpz_class& z, mpfr_prec_t prec) {
  // Correctly rounded, as the reading of the integer's decimal text is.
  BigFloat r(prec);
  mpfr_set_z(r.get(), z.get_mpz_t(), MPFR_RNDN);
  return r;
}

// The top bits of a finite non-zero big float: |x| = mantissa * 2^exp, the
// mantissa holding exactly the precision's count of bits.
struct Mantissa {
  mpz_class m;
  mpfr_exp_t exp;
};
Mantissa mantissa_of(mpfr_srcptr x) {
  Mantissa r;
  r.exp = mpfr_get_z_2exp(r.m.get_mpz_t(), x);
  r.m = abs(r.m);
  return r;
}

// Drops the lowest `drop` bits of m, rounding half to even: up when the first
// dropped bit is 1 and a later dropped bit or the last kept bit is 1.
mpz_class round_bits_half_even(const mpz_class& m, mp_bitcnt_t drop) {
  if (drop == 0) return m;
  mpz_class kept;
  mpz_fdiv_q_2exp(kept.get_mpz_t(), m.get_mpz_t(), drop);
  const bool first = mpz_tstbit(m.get_mpz_t(), drop - 1);
  const bool later = mpz_scan1(m.get_mpz_t(), 0) < drop - 1;
  if (first && (later || mpz_odd_p(kept.get_mpz_t()))) kept += 1;
  return kept;
}

PyError negative_base_error() { return py_unsupported("a complex power (mpc) of a negative mpf"); }

// x ** y at `prec` bits: exact integer powers below 1e9, the real power of a
// non-negative base otherwise; a negative base would need a complex result.
PyResult<BigFloat> mpf_pow(mpfr_srcptr x, mpfr_srcptr y, mpfr_prec_t prec) {
  BigFloat r(prec);
  if (mpfr_integer_p(y) && std::fabs(mpfr_get_d(y, MPFR_RNDN)) < 1e9) {
    const long n = mpfr_get_si(y, MPFR_RNDN);
    if (mpfr_zero_p(x) && n < 0) return py_zero_division();
    if (n >= 0) {
      mpfr_pow_ui(r.get(), x, static_cast<unsigned long>(n), MPFR_RNDN);
      return r;
    }
    BigFloat denom(prec);
    mpfr_pow_ui(denom.get(), x, static_cast<unsigned long>(-n), MPFR_RNDN);
    mpfr_ui_div(r.get(), 1, denom.get(), MPFR_RNDN);
    return r;
  }
  if (mpfr_nan_p(x) || mpfr_sgn(x) > 0) {
    mpfr_pow(r.get(), x, y, MPFR_RNDN);
    return r;
  }
  if (mpfr_zero_p(x)) {
    if (mpfr_nan_p(y)) {
      mpfr_set_zero(r.get(), 1);
    } else if (mpfr_sgn(y) < 0) {
      return py_zero_division();
    } else if (mpfr_zero_p(y)) {
      mpfr_set_ui(r.get(), 1, MPFR_RNDN);
    } else {
      mpfr_set_zero(r.get(), 1);
    }
    return r;
  }
  return negative_base_error();
}

}  // namespace

uint64_t& pympf_precision_cell() {
  thread_local uint64_t precision = 53;
  return precision;
}

void pympf_free_thread_caches() { mpfr_free_cache(); }

std::optional<BigFloat> pympf_from_value(const PyValue& v) {
  note_mpfr_use();
  const mpfr_prec_t prec = conversion_prec();
  switch (v.tag()) {
    case PyTag::Bool:
    case PyTag::Int: {
      BigFloat r(prec);
      mpfr_set_si(r.get(), v.as_int(), MPFR_RNDN);
      return r;
    }
    case PyTag::BigInt: return from_bigint(v.bigint(), prec);
    case PyTag::Float: {
      BigFloat r(prec);
      mpfr_set_d(r.get(), v.as_float(), MPFR_RNDN);
      return r;
    }
    case PyTag::Fraction: {
      // Numerator and denominator are each rounded to the conversion
      // precision, then divided at it.
      BigFloat num = from_bigint(v.fraction().get_num(), prec);
      BigFloat den = from_bigint(v.fraction().get_den(), prec);
      BigFloat r(prec);
      mpfr_div(r.get(), num.get(), den.get(), MPFR_RNDN);
      return r;
    }
    case PyTag::Mpf: return v.mpf().v;
    default: return std::nullopt;
  }
}

std::optional<PyResult<PyValue>> pympf_binop(const PyValue& a, const PyValue& b,
                                             std::string_view op) {
  if (!a.is(PyTag::Mpf) && !b.is(PyTag::Mpf)) return std::nullopt;
  // A complex operand is the complex ladder's: it reads the mpf as a double.
  if (a.is(PyTag::Complex) || b.is(PyTag::Complex)) return std::nullopt;
  std::optional<BigFloat> x = pympf_from_value(a);
  std::optional<BigFloat> y = pympf_from_value(b);
  if (!x || !y) return py_type_error_new("unsupported operand type(s) for " + std::string(op));

  const mpfr_prec_t w = working_prec();
  BigFloat r(w);
  if (op == "*") {
    mpfr_mul(r.get(), x->get(), y->get(), MPFR_RNDN);
  } else if (op == "+") {
    mpfr_add(r.get(), x->get(), y->get(), MPFR_RNDN);
  } else if (op == "-") {
    mpfr_sub(r.get(), x->get(), y->get(), MPFR_RNDN);
  } else if (op == "/") {
    if (mpfr_zero_p(y->get())) return py_zero_division();
    mpfr_div(r.get(), x->get(), y->get(), MPFR_RNDN);
  } else {
    PyResult<BigFloat> p = mpf_pow(x->get(), y->get(), w);
    if (!p.ok()) return std::move(p).error();
    return pympf_result_value(std::move(*p));
  }
  return pympf_result_value(std::move(r));
}

PyValue pympf_result_value(BigFloat r) {
  const uint64_t p = pympf_precision_cell();
  if (p < 54) return PyValue::from_float(pympf_to_f64(r));
  return py_mpf_new(pympf_round(r, p));
}

BigFloat pympf_round(const BigFloat& r, uint64_t bits) {
  if (!mpfr_regular_p(r.get()) || bits == 0 || static_cast<uint64_t>(mpfr_get_prec(r.get())) <= bits) {
    return r;
  }
  note_mpfr_use();
  const Mantissa m = mantissa_of(r.get());
  const size_t size = mpz_sizeinbase(m.m.get_mpz_t(), 2);
  if (size <= bits) return r;
  const mp_bitcnt_t drop = size - bits;
  mpz_class kept = round_bits_half_even(m.m, drop);
  mpfr_exp_t exp = m.exp + static_cast<mpfr_exp_t>(drop);
  const bool negative = mpfr_sgn(r.get()) < 0;
  BigFloat out(static_cast<mpfr_prec_t>(bits));
  if (mpz_sizeinbase(kept.get_mpz_t(), 2) > bits) {
    // The carry ran out of the top bit: 2^bits becomes 2^(bits-1) one
    // exponent higher, unless the exponent is already the largest.
    if (mpfr_get_exp(r.get()) >= mpfr_get_emax()) {
      mpfr_set_inf(out.get(), negative ? -1 : 1);
      return out;
    }
    kept >>= 1;
    exp += 1;
  }
  if (negative) kept = -kept;
  mpfr_set_z_2exp(out.get(), kept.get_mpz_t(), exp, MPFR_RNDN);
  return out;
}

double pympf_to_f64(const BigFloat& r) {
  mpfr_srcptr x = r.get();
  if (mpfr_nan_p(x)) return NAN;
  if (mpfr_inf_p(x)) return mpfr_sgn(x) < 0 ? -INFINITY : INFINITY;
  if (mpfr_zero_p(x)) return 0.0;
  note_mpfr_use();
  const Mantissa m = mantissa_of(x);
  const size_t bits = mpz_sizeinbase(m.m.get_mpz_t(), 2);
  const mp_bitcnt_t drop = bits > 53 ? bits - 53 : 0;
  // At most 2^53 after rounding: exact as a double.
  const double kept = mpz_get_d(round_bits_half_even(m.m, drop).get_mpz_t());
  // scalbn rounds a subnormal result a second time and overflows to
  // infinity; exponents far outside the double range are clamped first.
  const mpfr_exp_t e = std::clamp<mpfr_exp_t>(m.exp + static_cast<mpfr_exp_t>(drop), -4000, 4000);
  const double v = std::scalbn(kept, static_cast<int>(e));
  return mpfr_sgn(x) < 0 ? -v : v;
}

BigFloat pympf_parse_decimal(std::string_view text, uint64_t bits) {
  note_mpfr_use();
  BigFloat r(clamp_prec(bits));
  const std::string s(text);
  const NumCLocaleScope c_numbers;  // a point, never the locale's comma
  if (mpfr_set_str(r.get(), s.c_str(), 10, MPFR_RNDN) != 0) mpfr_set_nan(r.get());
  return r;
}

PyOrder pympf_compare(const PyValue& a, const PyValue& b) {
  std::optional<BigFloat> x = pympf_from_value(a);
  std::optional<BigFloat> y = pympf_from_value(b);
  if (!x || !y || mpfr_nan_p(x->get()) || mpfr_nan_p(y->get())) return PyOrder::Unordered;
  const int c = mpfr_cmp(x->get(), y->get());
  return c < 0 ? PyOrder::Less : c > 0 ? PyOrder::Greater : PyOrder::Equal;
}

PyValue py_mpf_new(BigFloat r) { return PyValue::adopt(PyTag::Mpf, new PyMpfObj(std::move(r))); }

}  // namespace qd
