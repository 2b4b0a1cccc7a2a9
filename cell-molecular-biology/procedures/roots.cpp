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
  const PyValue two = PyValue::from_float(2.0);
  const PyValue tiny = PyValue::from_float(1e-18);
  const PyValue int_one = PyValue::from_int(1);
  const PyValue int_two = PyValue::from_int(2);
  // q = (x / 2.0) ** 2, formed afresh for each term as the series is written.
  auto half_x_squared = [&]() -> PyResult<PyValue> {
    QD_TRY(PyValue half, qd::py_truediv(x, two));
    return qd::py_pow(half, int_two);
  };

  PyValue t0 = PyValue::from_float(1.0);
  QD_TRY(PyValue t1, qd::py_truediv(x, two));
  PyValue s0 = t0;
  PyValue s1 = t1;
  PyValue k = PyValue::from_int(0);
  const PyValue last_k = PyValue::from_int(500);
  for (;;) {
    QD_TRY(k, qd::py_iadd(k, int_one));
    // Each term from the previous one: I0 by (x/2)^2 / k^2, I1 by
    // (x/2)^2 / (k (k + 1)).
    QD_TRY(PyValue q0, half_x_squared());
    QD_TRY(PyValue kk, qd::py_mul(k, k));
    QD_TRY(PyValue f0, qd::py_truediv(q0, kk));
    QD_TRY(t0, qd::py_mul(t0, f0));
    QD_TRY(PyValue q1, half_x_squared());
    QD_TRY(PyValue k_next, qd::py_add(k, int_one));
    QD_TRY(PyValue kk1, qd::py_mul(k, k_next));
    QD_TRY(PyValue f1, qd::py_truediv(q1, kk1));
    QD_TRY(t1, qd::py_mul(t1, f1));
    QD_TRY(s0, qd::py_iadd(s0, t0));
    QD_TRY(s1, qd::py_iadd(s1, t1));
    QD_TRY(PyValue bound0, qd::py_mul(tiny, s0));
    QD_TRY(bool small0, qd::py_lt(t0, bound0));
    if (small0) {
      QD_TRY(PyValue bound1, qd::py_mul(tiny, s1));
      QD_TRY(bool small1, qd::py_lt(t1, bound1));
      if (small1) break;
    }
    // At x = 0 the I1 terms are all 0 and never fall below 1e-18 s1; this
    // bound ends the series there.
    QD_TRY(bool done, qd::py_lt(last_k, k));
    if (done) break;
  }
  QD_TRY(PyValue neg_x, qd::py_neg(x));
  QD_TRY(PyValue decay, qd::pymath_call(qd::PyMathFn::Exp, neg_x));
  QD_TRY(PyValue sum, qd::py_add(s0, s1));
  QD_TRY(PyValue scaled, qd::py_mul(decay, sum));
  return qd::py_sub(scaled, PyValue::from_float(0.5));
}

PyValue bio_frap_half_recovery_function() {
  return qd::py_function_new([](std::span<const PyValue> args) -> PyResult<PyValue> {
    if (args.empty()) return qd::py_type_error_new("bio_frap_half_recovery() missing an argument");
    return bio_frap_half_recovery(args[0]);
  });
}

}  // namespace cmb
