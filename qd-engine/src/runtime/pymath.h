// pymath.h: the one-argument functions of Python's math module by name, the
// builtin round with one argument, and the magnitude of a complex number.
//
//   pymath_call(PyMathFn::Sqrt, PyValue::from_int(-1))  // Value "math domain error"
//   pymath_call("sqrt", x)                               // the same, found by name
//   py_round(PyValue::from_float(2.5))                   // the int 2
//
// Code that names its function where it is written calls it by its id, so
// that a call does not search the names.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/py.h"

namespace qd {

// The one-argument functions of the math module that the runtime has.
enum class PyMathFn : uint8_t {
  Sin, Cos, Tan, Asin, Acos, Atan, Tanh, Asinh, Erf, Erfc, Sinh, Cosh, Exp, Expm1, Acosh,
  Atanh, Log, Log2, Log10, Log1p, Sqrt, Fabs, Radians, Degrees,
  Floor, Ceil, Trunc, Gamma, Lgamma, IsNan, IsInf, IsFinite,
};

// The id of math.{name}, nullopt for a name the runtime does not have.
std::optional<PyMathFn> pymath_find(std::string_view name);
// math.{fn}(arg), every argument (pymath.cpp).
PyResult<PyValue> pymath_call_general(PyMathFn fn, const PyValue& arg);
// math.{fn}(arg). isfinite, isnan and isinf of a float, the input checks'
// usual question, inline: the C test of its double, which is where the
// general call's conversion leads.
inline PyResult<PyValue> pymath_call(PyMathFn fn, const PyValue& arg) {
  if (arg.is(PyTag::Float)) {
    const double x = arg.as_float();
    if (fn == PyMathFn::IsFinite) return PyValue::from_bool(std::isfinite(x));
    if (fn == PyMathFn::IsNan) return PyValue::from_bool(std::isnan(x));
    if (fn == PyMathFn::IsInf) return PyValue::from_bool(std::isinf(x));
  }
  return pymath_call_general(fn, arg);
}
// math.{name}(arg); a name the runtime does not have is Unsupported
// "math.{name}" once the argument converts to a float.
PyResult<PyValue> pymath_call(std::string_view name, const PyValue& arg);
PyResult<PyValue> py_round(const PyValue& v);
mpz_class fraction_round_half_even(const mpq_class& q);
// |re|, |im|, the larger of the two and whether either part is NaN.
double py_complex_norm(double abs_re, double abs_im, double larger, bool any_nan);

}  // namespace qd
