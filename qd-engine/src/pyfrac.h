// pyfrac.h: big integers and exact fractions on GMP, with the bounds the
// runtime puts on them, their correctly rounded conversion to double, and the
// pieces of the power operator.
//
//   bigint_to_double(mpz_class("123456789012345678901234567890"))  // nearest
//   py_bigint_pow(mpz_class(2), 4194305)   // Unsupported "an integer beyond 64 bits"
#pragma once

#include <optional>

#include "py.h"

namespace qd {

// The big-integer bound in bits.
inline constexpr uint64_t kPyBigIntMaxBits = 4194304;

// Nearest double, ties to even, subnormals included; +-inf beyond the range.
// (GMP's mpz_get_d and mpq_get_d truncate.)
double bigint_to_double(const mpz_class& x);
double fraction_to_double(const mpq_class& q);
// The quotient n / d (d != 0) rounded once to the nearest double.
double bigint_ratio_to_double(const mpz_class& n, const mpz_class& d);
// Exact big integer of a finite, whole double.
mpz_class bigint_from_double(double x);

// The rational of a double's shortest repr text (0.1 -> 1/10); none for NaN
// and the infinities.
std::optional<mpq_class> fraction_from_float_decimal(double x);

PyResult<std::pair<double, double>> py_complex_pow(std::pair<double, double> x,
                                                   std::pair<double, double> y);
PyResult<PyValue> py_float_pow(double a, double b);
PyResult<PyValue> py_bigint_pow(const mpz_class& base, uint64_t e);
PyResult<int64_t> py_fraction_exponent_to_i64(const mpq_class& q);
PyResult<mpq_class> py_fraction_pow(const mpq_class& q, int64_t e);

// Complex division as Python computes it; ZeroDivision for 0 + 0i.
PyResult<std::pair<double, double>> py_complex_div(std::pair<double, double> num,
                                                   std::pair<double, double> den);

}  // namespace qd
