// Formats on the hot paths of the procedures: the ".12g"
// rounding of every float output, grouped fixed point and an alternate-form
// integer. CPython's format() on the same values is the yardstick.
#include <benchmark/benchmark.h>

#include "runtime/pyfmt.h"

namespace qd {
namespace {

void run(benchmark::State& state, const PyValue& value, std::string_view format) {
  for (auto _ : state) {
    PyResult<std::string> r = pyfmt_format(value, format);
    benchmark::DoNotOptimize(r);
  }
}

void BM_Float_12g(benchmark::State& state) { run(state, PyValue::from_float(1234.5678), ".12g"); }
void BM_Float_12g_Third(benchmark::State& state) { run(state, PyValue::from_float(1.0 / 3), ".12g"); }
void BM_Float_Comma2f(benchmark::State& state) { run(state, PyValue::from_float(1234.5678), ",.2f"); }
void BM_Int_AltHex(benchmark::State& state) { run(state, PyValue::from_int(255), "#x"); }
void BM_Int_AltHexLarge(benchmark::State& state) { run(state, PyValue::from_int(123456789), "#x"); }

BENCHMARK(BM_Float_12g);
BENCHMARK(BM_Float_12g_Third);
BENCHMARK(BM_Float_Comma2f);
BENCHMARK(BM_Int_AltHex);
BENCHMARK(BM_Int_AltHexLarge);

}  // namespace
}  // namespace qd
