// num_round.h: a double rounded to twelve significant digits and read back,
// float(format(x, ".12g")), by routes that must agree bit for bit: a direct
// one in double arithmetic for the common range, an exact one from x's
// rounded digits for any float, and the general one through the runtime's
// own format and float().
//
//   num_round_sig12(1.0 / 3.0)                          -> 0.333333333333
//   num_round_sig12(1e-300)                             -> nullopt (take the text route)
//   py_round_sig12_text(PyValue::from_float(0.1 + 0.2)) -> the float 0.3
#pragma once

#include <cmath>
#include <optional>

#include "runtime/py.h"

namespace qd {

// num_round_sig12 below with NaN where it gives none (a value it gives is
// finite). The call is to this one: an optional<double> that a call returns
// is built in memory, its flag stored as a byte and read back as a word, a
// load the processor cannot forward from the store (about 15 cycles); a
// double comes back in a register.
double num_round_sig12_or_nan(double x);

// The double nearest to x's exact binary value rounded half to even to 12
// significant decimal digits, for a finite non-zero x; nullopt when the
// direct computation cannot be sure of the digits (x outside about
// [1e-11, 1e34) in magnitude, an exact or too-close tie at the 12th digit,
// an exponent guess off by one) or x is zero, subnormal, infinite or NaN.
// Counts no step. Whenever it gives a value, that value is the one
// py_round_sig12_text gives.
inline std::optional<double> num_round_sig12(double x) {
  const double r = num_round_sig12_or_nan(x);
  if (r != r) return std::nullopt;
  return r;
}

// The same double for any finite non-zero x, by the exact route: x's
// digits correctly rounded to twelve (the digits format(x, ".12g") writes)
// read back by the runtime's reader, with no text made or parsed as a
// whole. Slower than num_round_sig12; for the values it declines. Counts
// no step.
double num_round_sig12_exact(double x);

// float(format(v, ".12g")) by the text itself (num_round.cpp).
PyResult<PyValue> py_round_sig12_by_text(const PyValue& v);

// float(format(v, ".12g")): the runtime's format to text, then float() of
// the text. Any value format and float() accept; their first error
// otherwise. Counts what those two count (no step for a float). A finite
// non-zero float skips the text, inline: num_round_sig12, else
// num_round_sig12_exact, which give the text's double.
inline PyResult<PyValue> py_round_sig12_text(const PyValue& v) {
  if (v.is(PyTag::Float)) {
    const double x = v.as_float();
    if (x != 0.0 && std::isfinite(x)) {
      const double r = num_round_sig12_or_nan(x);
      return PyValue::from_float(r == r ? r : num_round_sig12_exact(x));
    }
  }
  return py_round_sig12_by_text(v);
}

}  // namespace qd
