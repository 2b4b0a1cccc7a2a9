// Float texts: the repr of a float and the 12-significant-digit text that
// outputs and messages use, on a few representative values.

#include <benchmark/benchmark.h>

#include "runtime/num_text.h"
#include "runtime/py_text.h"

namespace {

// 0.1 + 0.2 (17 shortest digits), a short decimal, a large and a tiny
// magnitude in exponent form.
const double kValues[] = {0.1 + 0.2, 1234.5678, 6.02214076e23, 1.5e-7};

void BM_NumFloatRepr(benchmark::State& state) {
  const double x = kValues[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(qd::num_float_repr(x));
}
BENCHMARK(BM_NumFloatRepr)->DenseRange(0, 3);

void BM_PyReprFloat(benchmark::State& state) {
  const qd::PyValue v = qd::PyValue::from_float(kValues[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(qd::py_repr(v));
}
BENCHMARK(BM_PyReprFloat)->DenseRange(0, 3);

void BM_SigDigits12(benchmark::State& state) {
  const double x = kValues[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(qd::num_format_sig_digits(x, 12));
}
BENCHMARK(BM_SigDigits12)->DenseRange(0, 3);

// 17 digits: past the shortest-digit shortcut, the exact rounding path.
void BM_SigDigits17(benchmark::State& state) {
  const double x = kValues[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(qd::num_format_sig_digits(x, 17));
}
BENCHMARK(BM_SigDigits17)->DenseRange(0, 3);

void BM_JsonFloatText(benchmark::State& state) {
  const double x = kValues[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(qd::num_json_float_text(x));
}
BENCHMARK(BM_JsonFloatText)->DenseRange(0, 3);

}  // namespace
