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
  // Each statement through PyCalc, whose float and int paths are the
  // runtime's counted operations, and checked before the next one, so that
  // a failure ends the series where the operation fails.
  const PyCalc X = x;
  // q = (x / 2.0) ** 2, formed afresh for each term as the series is written.
  auto half_x_squared = [&] { return pow(X / 2.0, 2); };
  PyCalc t0 = 1.0;
  PyCalc t1 = X / 2.0;
  if (!t1.ok()) return std::move(t1).result();
  PyCalc s0 = t0;
  PyCalc s1 = t1;
  PyCalc k = PyCalc::integer(0);
  const PyCalc last_k = PyCalc::integer(500);
  for (;;) {
    k += PyCalc::integer(1);
    if (!k.ok()) return std::move(k).result();
    // Each term from the previous one: I0 by (x/2)^2 / k^2, I1 by
    // (x/2)^2 / (k (k + 1)).
    // The pieces stay PyCalcs from one operation to the next, each bound
    // where it is made and checked there.
    const PyCalc q0 = half_x_squared();
    if (!q0.ok()) return q0.result();
    const PyCalc kk = k * k;
    if (!kk.ok()) return kk.result();
    const PyCalc f0 = q0 / kk;
    if (!f0.ok()) return f0.result();
    t0 = t0 * f0;
    if (!t0.ok()) return std::move(t0).result();
    const PyCalc q1 = half_x_squared();
    if (!q1.ok()) return q1.result();
    const PyCalc k_next = k + PyCalc::integer(1);
    if (!k_next.ok()) return k_next.result();
    const PyCalc kk1 = k * k_next;
    if (!kk1.ok()) return kk1.result();
    const PyCalc f1 = q1 / kk1;
    if (!f1.ok()) return f1.result();
    t1 = t1 * f1;
    if (!t1.ok()) return std::move(t1).result();
    s0 += t0;
    if (!s0.ok()) return std::move(s0).result();
    s1 += t1;
    if (!s1.ok()) return std::move(s1).result();
    const PyCalc bound0 = 1e-18 * s0;
    if (!bound0.ok()) return bound0.result();
    QD_TRY(const bool small0, truth(t0 < bound0));
    if (small0) {
      const PyCalc bound1 = 1e-18 * s1;
      if (!bound1.ok()) return bound1.result();
      QD_TRY(const bool small1, truth(t1 < bound1));
      if (small1) break;
    }
    // At x = 0 the I1 terms are all 0 and never fall below 1e-18 s1; this
    // bound ends the series there.
    QD_TRY(const bool done, truth(last_k < k));
    if (done) break;
  }
  QD_TRY(const PyValue neg_x, (-X).result());
  QD_TRY(const PyValue decay, exp(PyCalc(neg_x)).result());
  QD_TRY(const PyValue sum, (s0 + s1).result());
  QD_TRY(const PyValue scaled, (decay * PyCalc(sum)).result());
  return (scaled - PyCalc(0.5)).result();
}

PyValue bio_frap_half_recovery_function() {
  return qd::py_function_new([](std::span<const PyValue> args) -> PyResult<PyValue> {
    if (args.empty()) return qd::py_type_error_new("bio_frap_half_recovery() missing an argument");
    return bio_frap_half_recovery(args[0]);
  });
}

}  // namespace cmb
