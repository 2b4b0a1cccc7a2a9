#include "fit.h"

#include "runtime/py_ops.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;

PyResult<PyValue> bio_mean(const PyValue& xs) {
  PyValue total = PyValue::from_float(0.0);
  QD_TRY(qd::PyIter it, qd::py_iter_new(xs));
  while (std::optional<PyValue> item = it.next()) {
    QD_TRY(total, qd::py_iadd(total, *item));
  }
  QD_TRY(PyValue n, qd::py_len(xs));
  return qd::py_truediv(total, n);
}

PyResult<PyValue> bio_fit_line(const PyValue& x, const PyValue& y) {
  QD_TRY(PyValue n_value, qd::py_len(x));
  QD_TRY(PyValue mx, bio_mean(x));
  QD_TRY(PyValue my, bio_mean(y));
  PyValue sxx = PyValue::from_float(0.0);
  PyValue sxy = PyValue::from_float(0.0);
  PyValue syy = PyValue::from_float(0.0);
  QD_TRY(int64_t n, qd::py_to_i64(n_value));
  for (int64_t i = 0; i < n; ++i) {
    const PyValue index = PyValue::from_int(i);
    QD_TRY(PyValue xi, qd::py_getitem(x, index));
    QD_TRY(PyValue dx, qd::py_sub(xi, mx));
    QD_TRY(PyValue yi, qd::py_getitem(y, index));
    QD_TRY(PyValue dy, qd::py_sub(yi, my));
    QD_TRY(PyValue dxdx, qd::py_mul(dx, dx));
    QD_TRY(sxx, qd::py_iadd(sxx, dxdx));
    QD_TRY(PyValue dxdy, qd::py_mul(dx, dy));
    QD_TRY(sxy, qd::py_iadd(sxy, dxdy));
    QD_TRY(PyValue dydy, qd::py_mul(dy, dy));
    QD_TRY(syy, qd::py_iadd(syy, dydy));
  }
  // 0 < sxx rather than sxx != 0: a NaN sum must fail here too.
  QD_TRY(bool spread, qd::py_lt(PyValue::from_int(0), sxx));
  QD_CHECK(bio_require(spread, "the x values must not all be equal"));
  QD_TRY(PyValue slope, qd::py_truediv(sxy, sxx));
  QD_TRY(PyValue slope_mx, qd::py_mul(slope, mx));
  QD_TRY(PyValue intercept, qd::py_sub(my, slope_mx));
  PyValue r2 = PyValue::from_float(1.0);
  // A flat y is a perfect fit by the horizontal line; dividing by syy = 0
  // would fail instead.
  if (!qd::py_eq(syy, PyValue::from_int(0))) {
    QD_TRY(PyValue num, qd::py_mul(sxy, sxy));
    QD_TRY(PyValue den, qd::py_mul(sxx, syy));
    QD_TRY(r2, qd::py_truediv(num, den));
  }
  return qd::py_tuple_new({std::move(slope), std::move(intercept), std::move(r2)});
}

}  // namespace cmb
