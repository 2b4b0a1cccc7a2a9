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

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/num_pow10.h"
#include "text/num_text.h"
#include "runtime/py_ops.h"
#include "runtime/pyfmt.h"

namespace qd {

double num_round_sig12_or_nan(double x) {
  const double a = std::fabs(x);
  // Also turns away 0, subnormals, the infinities and NaN (which fails both
  // comparisons); the exact bound is the |k| test below.
  if (!(a >= 1e-12 && a < 1e35)) return kNaN;
  const std::optional<ScaledToDigits> s = num_scale_to_digits(a, 12);
  if (!s) return kNaN;
  const int k = s->k;
  const double p = s->power;
  // Where the product lies within 0.49 of its nearest whole number, that is
  // n, and the residual below would prove nothing more: the fma is needed
  // only near a half, and at 10^11, where the residual's sign decides.
  if (std::fabs(s->scaled - s->nearest) <= 0.49 && s->nearest != 1e11) {
    if (s->nearest < 1e11 || s->nearest > 1e12) return kNaN;
    return std::copysign(k >= 0 ? s->nearest / p : s->nearest * p, x);
  }

  // n and the rounded residual of the scaled value against n; `half` is
  // 1/2 in the residual's units.
  double n, residual, half;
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
  if (!(std::fabs(residual) < half)) return kNaN;

  // Twelve digits, or the exponent was off by one. Below 10^11 (or 10^11
  // from a scaled value under it: a residual of 0 is an exact 0, as no
  // residual of these magnitudes underflows) |x| had not reached 10^e, and
  // its digits start one place further right. Above 10^12 it had passed
  // 10^(e+1). n of exactly 10^12 is right either way: the scaled value is
  // within 1/2 of 10^12, so one place further left it is within 1/20 of
  // 10^11 and rounds to the same 10^(12-k).
  if (n < 1e11 || n > 1e12 || (n == 1e11 && residual < 0)) return kNaN;

  const double r = k >= 0 ? n / p : n * p;
  return std::copysign(r, x);
}

double num_round_sig12_exact(double x) { return num_round_to_digits(x, 12); }

PyResult<PyValue> py_round_sig12_by_text(const PyValue& v) {
  QD_TRY(std::string text, pyfmt_format(v, ".12g"));
  return py_float(py_str_new(std::move(text)));
}

}  // namespace qd
