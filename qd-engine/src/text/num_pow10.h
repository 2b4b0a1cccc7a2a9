// num_pow10.h: the powers of ten that are exact in a double, and a double's
// decimal exponent from its binary one: what the rounding to twelve digits
// and the shortest digits of a twelve-digit value both reckon with.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

namespace qd {

// 10^0 .. 10^22, every one exact: 10^22 = 2^22 * 5^22 and 5^22 < 2^53.
inline constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kMaxExactPow10 = 22;

// 10^-11 .. 10^34 as the nearest doubles, the thresholds of the decimal
// exponent. Outside 10^0..10^22 they are inexact; a value between 10^j and
// its double gets an exponent off by one, which the digit count of n
// catches, so the inexactness can only cost the direct route, never a wrong
// answer.
inline constexpr int kLowestExponent = -11;
inline constexpr double kPow10Threshold[] = {
    1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
    1e1,   1e2,   1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12,
    1e13,  1e14,  1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24,
    1e25,  1e26,  1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34};
inline constexpr int kThresholds = int(sizeof kPow10Threshold / sizeof kPow10Threshold[0]);

// floor(log10 |a|), or one less near a power of ten, for a normal a:
// floor(b * log10 2) from the binary exponent b (1233 / 4096 is log10 2 to
// five digits, and the shift floors negatives too), then one step up when a
// reaches the next power.
inline int num_decimal_exponent(double a) {
  const int b = int((std::bit_cast<uint64_t>(a) >> 52) & 0x7ff) - 1023;
  int e = (b * 1233) >> 12;
  const int next = e + 1 - kLowestExponent;
  if (next >= 0 && next < kThresholds && a >= kPow10Threshold[next]) ++e;
  return e;
}

// The whole number nearest x, ties to even as nearbyint gives it in the
// default rounding mode, for 0 <= x < 2^52: adding 2^52 leaves no bits
// below the units, and taking it away again is exact.
inline double num_nearest_whole(double x) { return (x + 0x1p52) - 0x1p52; }

// A positive normal a scaled to p digits before the point: a * 10^k, or
// a / 10^-k, with k = (p - 1) - its decimal exponent and the power exact,
// and the whole number nearest that product. The product is one rounding
// from the exact scaled value, within 2^-9 of it below 10^13: where it lies
// no farther than 0.49 from the whole number, the exact value lies nearer
// than a half too, and the whole number is its correctly rounded digits.
// None where the power is not exact.
struct ScaledToDigits {
  int k;
  double power;
  double scaled;
  double nearest;
};
inline std::optional<ScaledToDigits> num_scale_to_digits(double a, int p) {
  const int k = (p - 1) - num_decimal_exponent(a);
  if (k > kMaxExactPow10 || k < -kMaxExactPow10) return std::nullopt;
  const double power = kExactPow10[k >= 0 ? k : -k];
  const double scaled = k >= 0 ? a * power : a / power;
  return ScaledToDigits{k, power, scaled, num_nearest_whole(scaled)};
}

}  // namespace qd
