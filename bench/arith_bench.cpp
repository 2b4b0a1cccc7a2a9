// The cost of the counted arithmetic operators on plain floats and small
// ints, step counting included. The goal is at least five times faster than
// CPython's `x + y` on the same machine (python3 -m timeit -s "x=1.5;y=2.25" "x+y").
#include <benchmark/benchmark.h>

#include "py_ops.h"

namespace qd {
namespace {

void BM_AddFloat(benchmark::State& state) {
  PyValue x = PyValue::from_float(1.5), y = PyValue::from_float(2.25);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    PyResult<PyValue> r = py_add(x, y);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_AddFloat);

void BM_MulFloat(benchmark::State& state) {
  PyValue x = PyValue::from_float(1.5), y = PyValue::from_float(2.25);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    PyResult<PyValue> r = py_mul(x, y);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_MulFloat);

void BM_AddSmallInt(benchmark::State& state) {
  PyValue x = PyValue::from_int(12345), y = PyValue::from_int(678);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    PyResult<PyValue> r = py_add(x, y);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_AddSmallInt);

void BM_MulSmallInt(benchmark::State& state) {
  PyValue x = PyValue::from_int(12345), y = PyValue::from_int(678);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    PyResult<PyValue> r = py_mul(x, y);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_MulSmallInt);

void BM_TrueDivFloat(benchmark::State& state) {
  PyValue x = PyValue::from_float(1.5), y = PyValue::from_float(2.25);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    PyResult<PyValue> r = py_truediv(x, y);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_TrueDivFloat);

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

// The same loop over a mixed pair that misses the fast path (int * float),
// to show what the full head (towers and ladder) costs.
void BM_MulIntFloat(benchmark::State& state) {
  PyValue x = PyValue::from_int(3), y = PyValue::from_float(2.25);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    PyResult<PyValue> r = py_mul(x, y);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_MulIntFloat);

}  // namespace
}  // namespace qd
