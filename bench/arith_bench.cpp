// The cost of the counted arithmetic operators on plain floats and small
// ints, step counting included. The goal is at least five times faster than
// CPython's `x + y` on the same machine (python3 -m timeit -s "x=1.5;y=2.25" "x+y").
#include <benchmark/benchmark.h>

#include "runtime/py_ops.h"

namespace qd {
namespace {

// One operator on one pair of operands, the operands kept opaque so that
// nothing is folded away.
template <auto Op>
void run_binary(benchmark::State& state, const PyValue& x, const PyValue& y) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    PyResult<PyValue> r = Op(x, y);
    benchmark::DoNotOptimize(r);
  }
}

void BM_Add(benchmark::State& state, PyValue x, PyValue y) { run_binary<py_add>(state, x, y); }
void BM_Mul(benchmark::State& state, PyValue x, PyValue y) { run_binary<py_mul>(state, x, y); }
void BM_TrueDiv(benchmark::State& state, PyValue x, PyValue y) {
  run_binary<py_truediv>(state, x, y);
}

PyValue f(double v) { return PyValue::from_float(v); }
PyValue i(int64_t v) { return PyValue::from_int(v); }

BENCHMARK_CAPTURE(BM_Add, Float, f(1.5), f(2.25));
BENCHMARK_CAPTURE(BM_Mul, Float, f(1.5), f(2.25));
BENCHMARK_CAPTURE(BM_Add, SmallInt, i(12345), i(678));
BENCHMARK_CAPTURE(BM_Mul, SmallInt, i(12345), i(678));
BENCHMARK_CAPTURE(BM_TrueDiv, Float, f(1.5), f(2.25));
// A mixed pair that misses the fast path (int * float), to show what the
// full head (towers and ladder) costs.
BENCHMARK_CAPTURE(BM_Mul, IntFloat, i(3), f(2.25));

// acc = acc * 1.0000001 + 0.5, one multiply and one add per iteration with
// the result of each feeding the next, as a procedure's loop would.
void BM_MulAddLoop(benchmark::State& state) {
  const PyValue k = PyValue::from_float(1.0000001), half = PyValue::from_float(0.5);
  PyValue acc = PyValue::from_float(0.0);
  for (auto _ : state) {
    PyResult<PyValue> p = py_mul(acc, k);
    if (!p.ok()) state.SkipWithError("mul failed");
    PyResult<PyValue> s = py_add(*p, half);
    if (!s.ok()) state.SkipWithError("add failed");
    acc = std::move(*s);
  }
  benchmark::DoNotOptimize(acc);
}
BENCHMARK(BM_MulAddLoop);


}  // namespace
}  // namespace qd
