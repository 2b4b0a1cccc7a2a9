// py_ops.h: operators, comparisons and builtins on runtime values, with
// Python 3 semantics and the departures this runtime documents.
//
//   PyResult<PyValue> s = py_add(a, b);      // counts one step
//   bool same = py_eq(a, b);                 // never fails
//   PyResult<bool> lt = py_lt(a, b);         // counts one step
#pragma once

#include <optional>

#include "runtime/py.h"

namespace qd {

// --- arithmetic (py_arith.cpp); *, /, +, - and comparisons count a step -----
PyResult<PyValue> py_mul(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_truediv(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_add(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_sub(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_floordiv(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_neg(const PyValue& a);
// The exact difference of two 64-bit integers, int or big int.
PyValue py_int_sub_exact(int64_t x, int64_t y);
// Python's float floor division; ZeroDivision for a zero divisor.
PyResult<double> py_float_floordiv(double x, double y);

// --- the power operator (py_arith.cpp); not counted -------------------------
PyResult<PyValue> py_pow(const PyValue& base, const PyValue& exp);

// --- comparisons (py_compare.cpp) -------------------------------------------
enum class PyOrder : int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

bool py_eq(const PyValue& a, const PyValue& b);
PyResult<bool> py_lt(const PyValue& a, const PyValue& b);
PyResult<bool> py_le(const PyValue& a, const PyValue& b);
// Less, Equal or Greater (never Unordered), or an error.
PyResult<PyOrder> py_compare(const PyValue& a, const PyValue& b);
// For pairs where a big int or a Fraction takes part; may be Unordered.
PyResult<PyOrder> py_compare_exact(const PyValue& a, const PyValue& b);
bool py_is(const PyValue& a, const PyValue& b);
PyResult<bool> py_contains(const PyValue& container, const PyValue& item);
PyValues py_dedup_values(PyValues items);
// Every item of set a equals some item of set b.
bool py_set_subset(const PyValue& a, const PyValue& b);
std::optional<std::pair<double, double>> py_to_complex(const PyValue& v);
std::optional<mpq_class> py_to_exact_rational(const PyValue& v);
// The exact value of a double; Value "cannot convert NaN to integer ratio"
// for NaN, Overflow for an infinity.
PyResult<mpq_class> fraction_from_float_exact(double x);

// --- builtins and conversions (py_builtins.cpp) -----------------------------
PyResult<double> py_to_f64(const PyValue& v);
PyResult<int64_t> py_to_i64(const PyValue& v);
PyResult<PyValue> py_float(const PyValue& v);
PyResult<PyValue> py_int(const PyValue& v);
PyResult<PyValue> py_abs(const PyValue& v);
PyResult<PyValue> py_len(const PyValue& v);
enum class PyMinMax : uint8_t { Min, Max };
PyResult<PyValue> py_min_max(std::span<const PyValue> args, PyMinMax choice);
PyResult<PyValue> py_getitem(const PyValue& container, const PyValue& key);
PyStatus py_setitem(const PyValue& container, const PyValue& key, PyValue value);
PyResult<PyValue> py_slice(const PyValue& v, std::optional<int64_t> start,
                           std::optional<int64_t> stop, std::optional<int64_t> step);
PyResult<PyValue> py_call_function(const PyValue& fn, const PyValue& arg);


}  // namespace qd
