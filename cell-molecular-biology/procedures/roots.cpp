#include "roots.h"

#include <optional>

#include "runtime/py_ops.h"
#include "runtime/pymath.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;

namespace {

// 0.5 * (a + b), with the sum first and the factor on the left.
PyResult<PyValue> midpoint(const PyValue& a, const PyValue& b) {
  QD_TRY(PyValue sum, qd::py_add(a, b));
  return qd::py_mul(PyValue::from_float(0.5), sum);
}

// The side of zero as the bisection sees it: 0 < v, so a NaN is not positive.
PyResult<bool> positive(const PyValue& v) { return qd::py_lt(PyValue::from_int(0), v); }

}  // namespace

PyResult<PyValue> bio_find_root(const PyValue& f, const PyValue& a_in, const PyValue& b_in,
                                const PyValue& iterations) {
  PyValue a = a_in;
  PyValue b = b_in;
  const PyValue zero = PyValue::from_int(0);
  QD_TRY(PyValue fa, qd::py_call_function(f, a));
  QD_TRY(PyValue fb, qd::py_call_function(f, b));
  if (qd::py_eq(fa, zero)) return a;
  if (qd::py_eq(fb, zero)) return b;
  QD_TRY(bool pa, positive(fa));
  QD_TRY(bool pb, positive(fb));
  QD_CHECK(bio_require(!qd::py_eq(PyValue::from_bool(pa), PyValue::from_bool(pb)),
                       "no root in the interval"));
  QD_TRY(int64_t n, qd::py_to_i64(iterations));
  for (int64_t i = 0; i < n; ++i) {
    QD_TRY(PyValue m, midpoint(a, b));
    // Adjacent doubles: the interval cannot be halved any further.
    if (qd::py_eq(m, a) || qd::py_eq(m, b)) break;
    QD_TRY(PyValue fm, qd::py_call_function(f, m));
    if (qd::py_eq(fm, zero)) return m;
    QD_TRY(bool pm, positive(fm));
    QD_TRY(pa, positive(fa));
    if (qd::py_eq(PyValue::from_bool(pm), PyValue::from_bool(pa))) {
      a = std::move(m);
      fa = std::move(fm);
    } else {
      b = std::move(m);
    }
  }
  return midpoint(a, b);
}

PyResult<PyValue> bio_frap_half_recovery(const PyValue& x) {
  // As its Python reads: each value a PyCalc that carries the first error
  // of the arithmetic that made it, asked at the tests that end the series.
  // A power, which may fail, is formed on a line of its own, before the
  // product that divides it, so that the first error stays Python's.
  const PyCalc X = x;
  PyCalc t0 = 1.0;
  PyCalc t1 = X / 2.0;
  PyCalc s0 = t0;
  PyCalc s1 = t1;
  PyCalc k = PyCalc::integer(0);
  for (;;) {
    k += 1;
    // Each term from the previous one: I0 by (x/2)^2 / k^2, I1 by
    // (x/2)^2 / (k (k + 1)), (x/2)^2 formed afresh for each as the series
    // is written.
    const PyCalc q0 = pow(X / 2.0, 2);
    t0 = t0 * (q0 / (k * k));
    const PyCalc q1 = pow(X / 2.0, 2);
    t1 = t1 * (q1 / (k * (k + 1)));
    s0 += t0;
    s1 += t1;
    QD_TRY(const bool small0, truth(t0 < 1e-18 * s0));
    if (small0) {
      QD_TRY(const bool small1, truth(t1 < 1e-18 * s1));
      if (small1) break;
    }
    // At x = 0 the I1 terms are all 0 and never fall below 1e-18 s1; this
    // bound ends the series there.
    QD_TRY(const bool done, truth(500 < k));
    if (done) break;
  }
  const PyCalc decay = exp(-X);
  return (decay * (s0 + s1) - 0.5).result();
}

PyValue bio_frap_half_recovery_function() {
  return qd::py_function_new([](std::span<const PyValue> args) -> PyResult<PyValue> {
    if (args.empty()) return qd::py_type_error_new("bio_frap_half_recovery() missing an argument");
    return bio_frap_half_recovery(args[0]);
  });
}

}  // namespace cmb
