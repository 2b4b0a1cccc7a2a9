// num_round.cpp: twelve significant digits without a text in between.
//
// Twelve significant digits of |x| are the integer n nearest to |x| * 10^k,
// k = 11 - e, e the decimal exponent of |x|, and the value read back is the
// double nearest to n / 10^k. When 10^|k| is exact in a double (|k| <= 22),
// both halves are one correctly rounded IEEE operation each:
//   - n: a first guess by rounding the scaled value, then the residual
//     |x|*10^k - n (or |x| - n*10^-k) by one fma, which rounds the exact
//     residual once. Rounding is monotone, so a rounded residual strictly
//     inside (-1/2, 1/2) (in units of n) proves the exact one is too, and n
//     is the nearest integer; a rounded residual of exactly 1/2 cannot say
//     which side the exact one is on, so that tie is left to the text route.
//   - the read-back: n and 10^|k| are exact doubles, so n / 10^k (or
//     n * 10^-k) rounded once is the double nearest the decimal n x 10^-k,
//     just what reading the twelve digits gives.
#include "runtime/num_round.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/py_ops.h"
#include "runtime/pyfmt.h"

namespace qd {

namespace {

// 10^0 .. 10^22, every one exact: 10^22 = 2^22 * 5^22 and 5^22 < 2^53.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPow10 = 22;

// 10^-11 .. 10^34 as the nearest doubles, the thresholds of the decimal
// exponent. Outside 10^0..10^22 they are inexact; a value between 10^j and
// its double gets an exponent off by one, which the digit count of n
// catches, so the inexactness can only cost the direct route, never a wrong
// answer.
constexpr int kLowestExponent = -11;
constexpr double kPow10Threshold[] = {
    1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
    1e1,   1e2,   1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12,
    1e13,  1e14,  1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24,
    1e25,  1e26,  1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34};
constexpr int kThresholds = int(sizeof kPow10Threshold / sizeof kPow10Threshold[0]);

// floor(log10 |a|), or one less near a power of ten, for a normal a:
// floor(b * log10 2) from the binary exponent b (1233 / 4096 is log10 2 to
// five digits, and the shift floors negatives too), then one step up when a
// reaches the next power.
int decimal_exponent(double a) {
  const int b = int((std::bit_cast<uint64_t>(a) >> 52) & 0x7ff) - 1023;
  int e = (b * 1233) >> 12;
  const int next = e + 1 - kLowestExponent;
  if (next >= 0 && next < kThresholds && a >= kPow10Threshold[next]) ++e;
  return e;
}

}  // namespace

std::optional<double> num_round_sig12(double x) {
  const double a = std::fabs(x);
  // Also turns away 0, subnormals, the infinities and NaN (which fails both
  // comparisons); the exact bound is the |k| test below.
  if (!(a >= 1e-12 && a < 1e35)) return std::nullopt;
  const int k = 11 - decimal_exponent(a);
  if (k > kMaxExactPow10 || k < -kMaxExactPow10) return std::nullopt;

  // n and the rounded residual of the scaled value against n; `half` is
  // 1/2 in the residual's units.
  double n, residual, half;
  const double p = kExactPow10[k >= 0 ? k : -k];
  if (k >= 0) {
    n = std::nearbyint(a * p);
    residual = std::fma(a, p, -n);  // a*10^k - n
    half = 0.5;
    // The product's own rounding can put its nearest integer one off when
    // the exact value sits within half an ulp of a half: step once.
    if (std::fabs(residual) > half) {
      n += residual > 0 ? 1.0 : -1.0;
      residual = std::fma(a, p, -n);
    }
  } else {
    n = std::nearbyint(a / p);
    residual = std::fma(-n, p, a);  // a - n*10^-k
    half = 0.5 * p;
    if (std::fabs(residual) > half) {
      n += residual > 0 ? 1.0 : -1.0;
      residual = std::fma(-n, p, a);
    }
  }
  // An exact tie would go to the even n, but a rounded residual of exactly
  // one half may also hide an exact one just above or below it.
  if (!(std::fabs(residual) < half)) return std::nullopt;

  // Twelve digits, or the exponent was off by one. Below 10^11 (or 10^11
  // from a scaled value under it: a residual of 0 is an exact 0, as no
  // residual of these magnitudes underflows) |x| had not reached 10^e, and
  // its digits start one place further right. Above 10^12 it had passed
  // 10^(e+1). n of exactly 10^12 is right either way: the scaled value is
  // within 1/2 of 10^12, so one place further left it is within 1/20 of
  // 10^11 and rounds to the same 10^(12-k).
  if (n < 1e11 || n > 1e12 || (n == 1e11 && residual < 0)) return std::nullopt;

  const double r = k >= 0 ? n / p : n * p;
  return std::copysign(r, x);
}

PyResult<PyValue> py_round_sig12_text(const PyValue& v) {
  QD_TRY(std::string text, pyfmt_format(v, ".12g"));
  return py_float(py_str_new(std::move(text)));
}

}  // namespace qd
