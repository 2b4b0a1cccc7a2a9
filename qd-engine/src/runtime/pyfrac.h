// pyfrac.h: big integers and exact fractions on GMP, with the bounds the
// runtime puts on them, their correctly rounded conversion to double, and the
// pieces of the power operator.
//
//   bigint_to_double(mpz_class("123456789012345678901234567890"))  // nearest
//   py_bigint_pow(mpz_class(2), 4194305)   // Unsupported "an integer beyond 64 bits"
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "runtime/py.h"

namespace qd {

// The big-integer bound in bits.
inline constexpr uint64_t kPyBigIntMaxBits = 4194304;
// Exact rationals have no bound of their own, but GMP aborts instead of
// failing when memory runs out: an exact result estimated above this many
// bits (32 MiB per integer) is refused like an oversized big integer.
inline constexpr uint64_t kPyExactMaxBits = uint64_t(1) << 28;

// A complex number as (real part, imaginary part).
using PyComplexPair = std::pair<double, double>;

// Unsupported "an integer beyond 64 bits": an integer or exact result past
// the runtime's bounds.
PyError py_integer_beyond_64_bits();

// Nearest double, ties to even, subnormals included; +-inf beyond the range.
// (GMP's mpz_get_d and mpq_get_d truncate.)
double bigint_to_double(const mpz_class& x);
double fraction_to_double(const mpq_class& q);
// The quotient n / d (d != 0) rounded once to the nearest double.
double bigint_ratio_to_double(const mpz_class& n, const mpz_class& d);
// The quotient of two machine ints n / d (d != 0) rounded once to the
// nearest double, as Python's int / int: beyond 2^53 an int is no exact
// double, and rounding each first can move the leading digits.
double int_ratio_to_double(int64_t n, int64_t d);
// Exact big integer of a finite, whole double.
mpz_class bigint_from_double(double x);

// The rational of a double's shortest repr text (0.1 -> 1/10); none for NaN
// and the infinities.
std::optional<mpq_class> fraction_from_float_decimal(double x);

PyResult<PyComplexPair> py_complex_pow(PyComplexPair x, PyComplexPair y);
PyResult<PyValue> py_float_pow(double a, double b);
// py_float_pow for a pair whose square, when b is 2.0, is known not to be
// the product (py_float_square_exact said none): the rest of the power.
PyResult<PyValue> py_float_pow_unsquared(double a, double b);
// x * x when that is the double std::pow(x, 2.0) gives, else none. The
// library's pow is not correctly rounded (within 0.52 ulp, 0.54 without
// FMA), so the product stands only where the exact square lies well inside
// its rounding interval: within 0.44 ulp of the product, so that no other
// double is within 0.56 ulp of it. Inline: the fit's gradient squares at
// every point.
inline std::optional<double> py_float_square_exact(double x) {
  constexpr uint64_t kSignificand = (uint64_t(1) << 52) - 1;
  const double p = x * x;
  const uint64_t bits = std::bit_cast<uint64_t>(p);
  const uint64_t exponent = (bits >> 52) & 0x7ff;  // a NaN may carry a sign
  // Normal and finite, well away from the subnormals (p >= 2^-823, so x is
  // normal too), and not a power of two (whose lower neighbour is only half
  // an ulp away).
  if (exponent < 200 || exponent == 0x7ff || (bits & kSignificand) == 0) return std::nullopt;
  // The exact square of x's 53-bit significand has 105 or 106 bits; the
  // product keeps the top 53. The bits it drops, as a 64-bit fraction of
  // its last place, say how far the exact square lies from the value below
  // it (and 1 minus that, from the value above). Integer work, no chain of
  // float operations to wait for.
  const uint64_t m = (std::bit_cast<uint64_t>(x) & kSignificand) | (uint64_t(1) << 52);
  const unsigned __int128 square = static_cast<unsigned __int128>(m) * m;
  const bool wide = (square >> 105) != 0;
  const uint64_t low = static_cast<uint64_t>(square);
  const uint64_t dropped = wide ? low << 11 : low << 12;
  // 0.44 and 0.56 of the last place.
  constexpr uint64_t kNear = static_cast<uint64_t>((static_cast<unsigned __int128>(11) << 64) / 25);
  constexpr uint64_t kFar = static_cast<uint64_t>((static_cast<unsigned __int128>(14) << 64) / 25) + 1;
  if (dropped > kNear && dropped < kFar) return std::nullopt;
  return p;
}
PyResult<PyValue> py_bigint_pow(const mpz_class& base, uint64_t e);
PyResult<int64_t> py_fraction_exponent_to_i64(const mpq_class& q);
PyResult<mpq_class> py_fraction_pow(const mpq_class& q, int64_t e);

// Complex division as Python computes it; ZeroDivision for 0 + 0i.
PyResult<PyComplexPair> py_complex_div(PyComplexPair num, PyComplexPair den);

// --- operand helpers of the operators (py_arith.cpp) -------------------------
// Each answers nullopt when its rule does not apply to the pair.

// One operand a big int, the other integral: both as big integers.
std::optional<std::pair<mpz_class, mpz_class>> py_bigint_operands(const PyValue& a,
                                                                  const PyValue& b);
// One operand complex, the other complex or convertible by py_to_f64 (a
// conversion error means the rule does not apply).
std::optional<std::pair<PyComplexPair, PyComplexPair>> py_complex_operands(const PyValue& a,
                                                                           const PyValue& b);
// One operand a Fraction, the other integral or a Fraction: both as rationals.
std::optional<std::pair<mpq_class, mpq_class>> py_fraction_operands(const PyValue& a,
                                                                   const PyValue& b);
// One operand a Fraction, the other a float: both as float values.
std::optional<std::pair<PyValue, PyValue>> py_fraction_float_operands(const PyValue& a,
                                                                     const PyValue& b);
// Unsupported "an integer beyond 64 bits" when the exact result of combining
// integers of these bit lengths could pass kPyExactMaxBits.
PyStatus py_exact_size_check(uint64_t bits);

}  // namespace qd
