// py_calc.cpp: the operators of PyCalc over the runtime's counted operations.
#include "runtime/py_calc.h"

#include <cmath>
#include <variant>

#include "text/num_text.h"
#include "runtime/py_ops.h"
#include "runtime/pyfrac.h"
#include "runtime/pymath.h"

namespace qd {

namespace {

using Binary = PyResult<PyValue> (*)(const PyValue&, const PyValue&);

// The left operand's error first, then the right one's; an operation on an
// error computes nothing.
PyCalc calc_apply(Binary op, const PyCalc& a, const PyCalc& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  return op(*a, *b);
}

PyCalc calc_apply(PyResult<PyValue> (*op)(const PyValue&), const PyCalc& a) {
  if (!a.ok()) return a;
  return op(*a);
}

}  // namespace

void PyCalc::throw_bad_access() { throw std::bad_variant_access(); }
void PyCalc::drop_error() noexcept { f_.~Failed(); }

PyCalc calc_getitem(const PyCalc& container, const PyCalc& key) { return calc_apply(py_getitem, container, key); }

PyCalc PyCalcItemsView::subscript_general(int64_t i) const { return PyCalc(xs_)[PyCalc::of_int(i)]; }

PyResult<PyValue> py_calc_detail::float_pow(double x, double y) { return py_float_pow(x, y); }
PyResult<int64_t> py_calc_detail::len_count_general(const PyValue& xs) {
  QD_TRY(const PyValue n, py_len(xs));
  return py_to_i64(n);
}

PyCalc calc_iadd(const PyCalc& a, const PyCalc& b) { return calc_apply(py_iadd, a, b); }
PyCalc calc_add(const PyCalc& a, const PyCalc& b) { return calc_apply(py_add, a, b); }
PyCalc calc_sub(const PyCalc& a, const PyCalc& b) { return calc_apply(py_sub, a, b); }
PyCalc calc_mul(const PyCalc& a, const PyCalc& b) { return calc_apply(py_mul, a, b); }
PyCalc calc_truediv(const PyCalc& a, const PyCalc& b) { return calc_apply(py_truediv, a, b); }
PyCalc calc_neg(const PyCalc& a) { return calc_apply(py_neg, a); }
PyCalc calc_iadd_int(const PyCalc& a, int n) { return calc_iadd(a, PyCalc(n)); }
PyCalc calc_pow(const PyCalc& base, const PyCalc& exp) { return calc_apply(py_pow, base, exp); }
PyCalc floordiv(const PyCalc& a, const PyCalc& b) { return calc_apply(py_floordiv, a, b); }
PyCalc abs(const PyCalc& a) {
  // A float's magnitude, as abs() gives it, without the dispatch.
  if (a.is_float()) return PyValue::from_float(std::fabs(a.float_value()));
  return calc_apply(py_abs, a);
}

PyCalc len(const PyCalc& a) {
  // A list's length, as len() gives it, without the dispatch.
  if (a.ok() && a->is(PyTag::List)) return PyValue::from_int(static_cast<int64_t>(a->list().items.size()));
  return calc_apply(py_len, a);
}
PyCalc int_of(const PyCalc& a) {
  // A float whose whole part fits an int64, truncated as int() truncates it.
  if (a.is_float()) {
    const double t = std::trunc(a.float_value());
    if (std::fabs(t) < kWholeFitsInt64) return PyValue::from_int(static_cast<int64_t>(t));
  }
  return calc_apply(py_int, a);
}
PyCalc float_of(const PyCalc& a) { return calc_apply(py_float, a); }

PyCalc math_call(PyMathFn fn, const PyCalc& x) {
  if (!x.ok()) return x;
  // A float inside the function's domain, the usual call: the C function,
  // which is what pymath_call applies there (no step, as it counts none).
  if (x.is_float()) {
    const double v = x.float_value();
    switch (fn) {
      case PyMathFn::Log:
        if (v > 0.0) return PyValue::from_float(std::log(v));
        break;
      case PyMathFn::Log10:
        if (v > 0.0) return PyValue::from_float(std::log10(v));
        break;
      case PyMathFn::Sqrt:
        if (v >= 0.0) return PyValue::from_float(std::sqrt(v));
        break;
      case PyMathFn::Exp: {
        const double r = std::exp(v);
        if (std::isfinite(r)) return PyValue::from_float(r);  // else NaN, or the overflow's check
        break;
      }
      case PyMathFn::Ceil: {
        const double r = std::ceil(v);
        if (std::fabs(r) < kWholeFitsInt64) return PyValue::from_int(static_cast<int64_t>(r));
        break;
      }
      default: break;
    }
  }
  return pymath_call(fn, *x);
}
PyCalc sqrt(const PyCalc& x) { return math_call(PyMathFn::Sqrt, x); }
PyCalc exp(const PyCalc& x) { return math_call(PyMathFn::Exp, x); }
PyCalc log(const PyCalc& x) { return math_call(PyMathFn::Log, x); }
PyCalc log10(const PyCalc& x) { return math_call(PyMathFn::Log10, x); }
PyCalc log2(const PyCalc& x) { return math_call(PyMathFn::Log2, x); }

namespace {
// The runtime's comparison of a and b in the test's order: py_lt for < and,
// operands swapped, for >; py_le likewise; py_eq for == and !=.
PyResult<bool> compare_values(const PyValue& a, const PyValue& b, PyCalcOrder order) {
  switch (order) {
    case PyCalcOrder::Lt:
      return py_lt(a, b);
    case PyCalcOrder::Le:
      return py_le(a, b);
    case PyCalcOrder::Gt:
      return py_lt(b, a);
    case PyCalcOrder::Ge:
      return py_le(b, a);
    case PyCalcOrder::Eq:
      return py_eq(a, b);
    case PyCalcOrder::Ne:
      return !py_eq(a, b);
  }
  return py_other_error("comparison");
}
}  // namespace

PyResult<bool> PyCalcCompareInt::ask_general() const {
  const PyCalc literal(n);
  return left ? PyCalcCompare(literal, v, order).ask() : PyCalcCompare(v, literal, order).ask();
}

PyResult<bool> PyCalcCompare::ask_general() const {
  if (!operands_) {
    const PyValue a = PyValue::from_int(i_), b = PyValue::from_int(j_);
    return compare_values(a, b, order_);
  }
  const PyCalc& a = operands_->first;
  const PyCalc& b = operands_->second;
  if (!a.ok()) return a.error();
  if (!b.ok()) return b.error();
  return compare_values(*a, *b, order_);
}

}  // namespace qd
