// pymath.h: the one-argument functions of Python's math module by name, the
// builtin round with one argument, and the magnitude of a complex number.
//
//   pymath_call("sqrt", PyValue::from_int(-1))  // Value "math domain error"
//   py_round(PyValue::from_float(2.5))           // the int 2
#pragma once

#include <string_view>

#include "runtime/py.h"

namespace qd {

PyResult<PyValue> pymath_call(std::string_view name, const PyValue& arg);
PyResult<PyValue> py_round(const PyValue& v);
mpz_class fraction_round_half_even(const mpq_class& q);
// |re|, |im|, the larger of the two and whether either part is NaN.
double py_complex_norm(double abs_re, double abs_im, double larger, bool any_nan);

}  // namespace qd
