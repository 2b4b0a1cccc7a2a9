#include "fit.h"

#include "runtime/py_ops.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;

PyResult<PyValue> bio_mean(const PyValue& xs) {
  // total += x through PyCalc: a float item is added inline with its step.
  PyCalc total = 0.0;
  QD_TRY(qd::PyIter it, qd::py_iter_new(xs));
  while (std::optional<PyValue> item = it.next()) {
    total += *item;
    if (!total.ok()) return std::move(total).result();
  }
  QD_TRY(PyValue n, qd::py_len(xs));
  return qd::py_truediv(*total, n);
}

PyResult<PyValue> bio_fit_line(const PyValue& x, const PyValue& y) {
  QD_TRY(PyValue n_value, qd::py_len(x));
  QD_TRY(const PyValue mx, bio_mean(x));
  QD_TRY(const PyValue my, bio_mean(y));
  const PyCalc xs = x, ys = y;
  PyCalc sxx = 0.0, sxy = 0.0, syy = 0.0;
  QD_TRY(int64_t n, qd::py_to_i64(n_value));
  for (int64_t i = 0; i < n; ++i) {
    const PyCalc index = PyCalc::integer(i);
    // Each difference is checked at once: a value that is not a number, or
    // a y shorter than x, fails before anything after it is computed.
    QD_TRY(const PyValue dx, xs[index] - mx);
    QD_TRY(const PyValue dy, ys[index] - my);
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  // 0 < sxx rather than sxx != 0: a NaN sum must fail here too.
  QD_CHECK(bio_require(0 < sxx, "the x values must not all be equal"));
  QD_TRY(PyValue slope, sxy / sxx);
  QD_TRY(PyValue intercept, my - slope * mx);
  // A flat y is a perfect fit by the horizontal line; dividing by syy = 0
  // would fail instead.
  QD_TRY(const PyValue flat, syy);
  PyCalc r2 = 1.0;
  if (!qd::py_eq(flat, PyValue::from_int(0))) r2 = sxy * sxy / (sxx * syy);
  QD_TRY(PyValue r2_value, r2);
  return qd::py_tuple_new({std::move(slope), std::move(intercept), std::move(r2_value)});
}

}  // namespace cmb
