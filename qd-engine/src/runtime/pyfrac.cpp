// Big integers and exact fractions: canonical int results, correctly rounded
// conversions to double, the decimal Fraction of a float, and the numeric
// pieces that the power operator (py_arith.cpp) combines.
#include "runtime/pyfrac.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "text/num_text.h"
#include "runtime/py_ops.h"

namespace qd {

namespace {

uint64_t frac_bit_length(const mpz_class& x) { return sgn(x) == 0 ? 0 : mpz_sizeinbase(x.get_mpz_t(), 2); }

// std::pow with the thread's recent powers remembered. The self-check runs
// each body a second time on the same inputs, a figure re-solves one body
// at many points whose powers mostly repeat (a fit's grid of trial values,
// its squares), and some formulas raise one base to one exponent twice;
// glibc's pow is about 150 instructions, a look-up about fifteen. pow is a
// function of its two doubles alone, so a remembered result is the one it
// would give (keys are compared by their bits: -0.0 is not 0.0). One slot
// per hash of the pair, the last power there kept: 2048 slots (48 KB a
// thread) keep a fit's 401 trial values and its squares through a figure's
// eighty solves with few pushed out. The slots start zeroed
// (no constructor, no image to copy per thread): the exponent is kept as
// its bits' complement, so an unused slot stands for an exponent whose bits
// are all ones, a NaN, which never comes here (py_float_pow answers a NaN
// exponent before it asks).
struct PowMemo {
  static constexpr size_t kBits = 11;
  struct Slot {
    uint64_t base;
    uint64_t exponent_complement;
    double result;
  };
  std::array<Slot, size_t(1) << kBits> slots;
};
constinit thread_local PowMemo t_pow_memo{};

// The library's pow, kept in its slot; out of line, so that a remembered
// power's path keeps no registers to save.
[[gnu::noinline]] double pow_remembered_in(PowMemo::Slot& slot, uint64_t ka, uint64_t kb, double a, double b) {
  const double r = std::pow(a, b);
  slot = {ka, kb, r};
  return r;
}

inline double remembered_pow(double a, double b) {
  const uint64_t ka = std::bit_cast<uint64_t>(a);
  const uint64_t kb = ~std::bit_cast<uint64_t>(b);
  // The two keys mixed by odd multipliers; the top bits pick the slot.
  const uint64_t h = (ka * 0x9e3779b97f4a7c15u) ^ (kb * 0xc2b2ae3d27d4eb4fu);
  PowMemo::Slot& slot = t_pow_memo.slots[h >> (64 - PowMemo::kBits)];
  if (slot.base == ka && slot.exponent_complement == kb) return slot.result;
  return pow_remembered_in(slot, ka, kb, a, b);
}

// Python's float power for every pair that is not a positive finite base
// to a finite power.
[[gnu::noinline]] PyResult<PyValue> float_pow_other(double a, double b) {
  if (b == 0.0) return PyValue::from_float(1.0);
  if (std::isnan(a)) return PyValue::from_float(kNaN);
  if (std::isnan(b)) return PyValue::from_float(a == 1.0 ? 1.0 : kNaN);
  if (std::isfinite(b) && b < 0.0 && a == 0.0) return py_zero_division();
  // The base's sign first: a positive base, the usual one, needs no floor.
  if (a < 0.0 && std::isfinite(b) && std::floor(b) != b) {
    // A negative base to a fractional power is complex, as in Python 3.
    QD_TRY(PyComplexPair r, py_complex_pow({a, 0.0}, {b, 0.0}));
    return PyValue::from_complex(r.first, r.second);
  }
  const double r = remembered_pow(a, b);
  if (std::isfinite(a) && std::isfinite(b) && std::isinf(r)) return py_overflow();
  return PyValue::from_float(r);
}

// Rounds v = (q + f) * 2^-s once to the nearest double, ties to even, where
// q > 0 has at least 55 bits and f in [0, 1) is non-zero exactly when
// `sticky` is set. The number of bits kept follows from v's exponent, so a
// subnormal result is rounded once at its own last place, never twice.
double round_scaled(const mpz_class& q, int64_t s, bool sticky) {
  const int64_t len = int64_t(mpz_sizeinbase(q.get_mpz_t(), 2));
  const int64_t e = len - 1 - s;  // 2^e <= v < 2^(e+1)
  if (e > 1023) return kInf;
  if (e < -1075) return 0.0;  // below half the smallest subnormal
  const int64_t keep = std::min<int64_t>(53, e + 1075);
  const int64_t drop = len - keep;  // >= 2 since len >= 55
  mpz_class top;
  mpz_fdiv_q_2exp(top.get_mpz_t(), q.get_mpz_t(), mp_bitcnt_t(drop));
  uint64_t m = mpz_get_ui(top.get_mpz_t());
  const bool half = mpz_tstbit(q.get_mpz_t(), mp_bitcnt_t(drop - 1)) != 0;
  const bool below_half =
      sticky || int64_t(mpz_scan1(q.get_mpz_t(), 0)) < drop - 1;
  if (half && (below_half || (m & 1))) ++m;
  return std::ldexp(double(m), int(drop - s));
}

// |n| / |d| rounded once; the caller applies the sign.
double magnitude_ratio(const mpz_class& a, const mpz_class& b) {
  const int64_t diff = int64_t(frac_bit_length(a)) - int64_t(frac_bit_length(b));
  // 2^(diff-1) < a/b < 2^(diff+1): decide the extremes without big shifts.
  if (diff > 1025) return kInf;
  if (diff < -1076) return 0.0;
  const int64_t s = 55 - diff;  // makes the quotient 55 or 56 bits long
  mpz_class q, r;
  if (s >= 0) {
    mpz_class num = a << mp_bitcnt_t(s);
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), b.get_mpz_t());
  } else {
    mpz_class den = b << mp_bitcnt_t(-s);
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), den.get_mpz_t());
  }
  return round_scaled(q, s, sgn(r) != 0);
}

PyComplexPair cmul(PyComplexPair x, PyComplexPair y) {
  return {x.first * y.first - x.second * y.second, x.first * y.second + x.second * y.first};
}

// x to the power n >= 0 by binary powering, as Python's complex power does.
PyComplexPair complex_powu(PyComplexPair x, uint64_t n) {
  PyComplexPair r{1.0, 0.0};
  PyComplexPair p = x;
  for (uint64_t mask = 1; mask > 0 && n >= mask; mask <<= 1) {
    if (n & mask) r = cmul(r, p);
    p = cmul(p, p);
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Integers.

PyError py_integer_beyond_64_bits() { return py_unsupported("an integer beyond 64 bits"); }

PyValue py_int_from_bigint(const mpz_class& v) {
  static_assert(sizeof(long) == sizeof(int64_t), "GMP's long must be 64 bits");
  if (v.fits_slong_p()) return PyValue::from_int(v.get_si());
  return PyValue::adopt(PyTag::BigInt, new PyBigIntObj(v));
}

PyResult<PyValue> py_int_from_bigint_checked(const mpz_class& v) {
  if (frac_bit_length(v) > kPyBigIntMaxBits) return py_integer_beyond_64_bits();
  return py_int_from_bigint(v);
}

PyStatus py_exact_size_check(uint64_t bits) {
  if (bits > kPyExactMaxBits) return py_integer_beyond_64_bits();
  return PyOk{};
}

// ---------------------------------------------------------------------------
// Conversions to and from double.

double bigint_to_double(const mpz_class& x) {
  const uint64_t len = frac_bit_length(x);
  if (len <= 53) return x.get_d();  // exact
  const double sign = sgn(x) < 0 ? -1.0 : 1.0;
  if (len > 1024) return sign * kInf;
  mpz_class mag = abs(x);
  if (len < 55) mag <<= 2;  // round_scaled wants 55 bits to work with
  return sign * round_scaled(mag, len < 55 ? 2 : 0, false);
}

double bigint_ratio_to_double(const mpz_class& n, const mpz_class& d) {
  const bool negative = (sgn(n) < 0) != (sgn(d) < 0);
  double m;
  if (sgn(n) == 0) {
    m = 0.0;
  } else if (frac_bit_length(n) <= 53 && frac_bit_length(d) <= 53) {
    // Both exact as doubles, and IEEE division rounds once.
    m = std::fabs(n.get_d()) / std::fabs(d.get_d());
  } else {
    m = magnitude_ratio(abs(n), abs(d));
  }
  return negative ? -m : m;
}

double int_ratio_to_double(int64_t n, int64_t d) {
  // Both within 2^53 are exact doubles, and one IEEE division rounds once.
  constexpr uint64_t kExact = uint64_t(1) << 53;
  const auto magnitude = [](int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); };
  if (magnitude(n) <= kExact && magnitude(d) <= kExact) return double(n) / double(d);
  return bigint_ratio_to_double(mpz_class(static_cast<long>(n)), mpz_class(static_cast<long>(d)));
}

double fraction_to_double(const mpq_class& q) {
  return bigint_ratio_to_double(q.get_num(), q.get_den());
}

mpz_class bigint_from_double(double x) { return mpz_class(x); }

std::optional<mpq_class> fraction_from_float_decimal(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  // The shortest round-trip digits, as the float repr writes them.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  if (res.ec != std::errc()) return std::nullopt;
  std::string_view text(buf, size_t(res.ptr - buf));
  bool negative = false;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::string digits;
  int64_t fraction_digits = 0;
  bool seen_point = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    char c = text[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
    } else if (c >= '0' && c <= '9') {
      digits += c;
      if (seen_point) ++fraction_digits;
    } else {
      return std::nullopt;
    }
  }
  if (digits.empty()) return std::nullopt;
  int64_t exponent = 0;
  if (i < text.size()) {
    ++i;
    std::string_view e = text.substr(i);
    if (!e.empty() && e[0] == '+') e.remove_prefix(1);
    auto er = std::from_chars(e.data(), e.data() + e.size(), exponent);
    if (er.ec != std::errc() || er.ptr != e.data() + e.size()) return std::nullopt;
  }
  const int64_t scale = exponent - fraction_digits;
  if (scale < -100000 || scale > 100000) return std::nullopt;
  mpz_class mantissa(digits, 10);
  if (negative) mantissa = -mantissa;
  mpz_class ten_pow;
  mpz_ui_pow_ui(ten_pow.get_mpz_t(), 10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
  if (scale >= 0) return mpq_class(mantissa * ten_pow);
  mpq_class q(mantissa, ten_pow);
  q.canonicalize();
  return q;
}

// ---------------------------------------------------------------------------
// Powers.

PyResult<PyComplexPair> py_complex_div(PyComplexPair num, PyComplexPair den) {
  const auto [a, b] = num;
  const auto [c, d] = den;
  if (std::fabs(c) >= std::fabs(d)) {
    if (c == 0.0) return py_zero_division();
    const double r = d / c;
    const double m = c + d * r;
    return PyComplexPair{(a + b * r) / m, (b - a * r) / m};
  }
  if (std::fabs(d) >= std::fabs(c)) {
    const double r = c / d;
    const double m = c * r + d;
    return PyComplexPair{(a * r + b) / m, (b * r - a) / m};
  }
  return PyComplexPair{kNaN, kNaN};  // a NaN in the comparisons
}

PyResult<PyComplexPair> py_complex_pow(PyComplexPair x, PyComplexPair y) {
  const auto [c, d] = y;
  PyComplexPair r;
  if (d == 0.0 && num_is_whole(c) && std::fabs(c) <= 100.0) {
    // Small integer exponents by repeated products: (1+1j)**2 is exactly 2j.
    const int64_t n = int64_t(c);
    if (n >= 1) {
      r = complex_powu(x, uint64_t(n));
    } else {
      QD_TRY(r, py_complex_div({1.0, 0.0}, complex_powu(x, uint64_t(-n))));
    }
  } else if (c == 0.0 && d == 0.0) {
    r = {1.0, 0.0};
  } else if (x.first == 0.0 && x.second == 0.0) {
    if (c < 0.0 || d != 0.0) return py_zero_division();
    r = {0.0, 0.0};
  } else {
    const double vabs = std::hypot(x.first, x.second);
    double len = std::pow(vabs, c);
    const double at = std::atan2(x.second, x.first);
    double phase = at * c;
    if (d != 0.0) {
      len /= std::exp(at * d);
      phase += d * std::log(vabs);
    }
    r = {len * std::cos(phase), len * std::sin(phase)};
  }
  const bool inputs_finite = std::isfinite(x.first) && std::isfinite(x.second) &&
                             std::isfinite(c) && std::isfinite(d);
  if (inputs_finite && !(std::isfinite(r.first) && std::isfinite(r.second))) return py_overflow();
  return r;
}

PyResult<PyValue> py_float_pow(double a, double b) {
  if (b == 2.0) {
    if (std::optional<double> square = py_float_square_exact(a)) return PyValue::from_float(*square);
  }
  return py_float_pow_unsquared(a, b);
}

PyResult<PyValue> py_float_pow_unsquared(double a, double b) {
  // A positive finite base to a finite power, the usual case: the library's
  // pow, 1.0 for a zero exponent as below, never NaN, complex or a division
  // by zero.
  if (a > 0.0 && a < kInf && std::fabs(b) < kInf) [[likely]] {
    const double r = remembered_pow(a, b);
    if (std::isinf(r)) [[unlikely]] return py_overflow();
    return PyValue::from_float(r);
  }
  return float_pow_other(a, b);
}

PyResult<PyValue> py_bigint_pow(const mpz_class& base, uint64_t e) {
  if (e == 0) return PyValue::from_int(1);
  const uint64_t k = frac_bit_length(base);
  if (k <= 1) {
    // 0, 1 and -1 stay small for any exponent.
    if (sgn(base) >= 0) return PyValue::from_int(sgn(base));
    return PyValue::from_int(e % 2 == 0 ? 1 : -1);
  }
  // (k - 1) * e > bound, without overflowing the product.
  if (e > kPyBigIntMaxBits / (k - 1)) return py_integer_beyond_64_bits();
  mpz_class r;
  mpz_pow_ui(r.get_mpz_t(), base.get_mpz_t(), e);
  return py_int_from_bigint(r);
}

PyResult<int64_t> py_fraction_exponent_to_i64(const mpq_class& q) {
  if (!q.get_num().fits_slong_p()) return py_integer_beyond_64_bits();
  return int64_t(q.get_num().get_si());
}

PyResult<mpq_class> py_fraction_pow(const mpq_class& q, int64_t e) {
  if (e < -100000 || e > 100000) return py_unsupported("an exact power beyond 100000");
  mpz_class num = q.get_num();
  mpz_class den = q.get_den();
  if (e < 0) {
    if (sgn(num) == 0) return py_zero_division();
    std::swap(num, den);
    if (sgn(den) < 0) {
      num = -num;
      den = -den;
    }
    e = -e;
  }
  const uint64_t ue = uint64_t(e);
  // Coprime parts stay coprime under powers, so no reduction is needed.
  if (ue > 0) {
    const uint64_t kn = frac_bit_length(num), kd = frac_bit_length(den);
    if ((kn > 0 && ue > kPyExactMaxBits / kn) || ue > kPyExactMaxBits / kd) {
      return py_integer_beyond_64_bits();
    }
  }
  mpq_class r;
  mpz_pow_ui(mpq_numref(r.get_mpq_t()), num.get_mpz_t(), ue);
  mpz_pow_ui(mpq_denref(r.get_mpq_t()), den.get_mpz_t(), ue);
  return r;
}

}  // namespace qd
