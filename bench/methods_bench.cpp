// String methods as procedures call them, through py_call_method on a short
// DNA text: upper, replace, find, count and split. The goal is to beat the
// same calls in CPython 3 (python3 -m timeit -s "s='ATGCGTACGTTAGC'" "s.upper()"
// and so on), which include CPython's attribute look-up and call as these
// include our dispatch.

#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/py.h"
#include "runtime/py_methods.h"

namespace {

using qd::PyValue;

const char* const kDna = "ATGCGTACGTTAGC";

void run(benchmark::State& state, const PyValue& receiver, const char* name,
         std::vector<PyValue> args) {
  for (auto _ : state) {
    qd::PyResult<PyValue> r = qd::py_call_method(receiver, name, args);
    benchmark::DoNotOptimize(r);
  }
}

void BM_StrUpper(benchmark::State& state) { run(state, qd::py_str_new(kDna), "upper", {}); }
BENCHMARK(BM_StrUpper);

// Non-ASCII text takes the ICU path.
void BM_StrUpperUnicode(benchmark::State& state) {
  run(state, qd::py_str_new("straße für ΟΔΟΣ"), "upper", {});
}
BENCHMARK(BM_StrUpperUnicode);

void BM_StrLower(benchmark::State& state) { run(state, qd::py_str_new(kDna), "lower", {}); }
BENCHMARK(BM_StrLower);

void BM_StrReplace(benchmark::State& state) {
  run(state, qd::py_str_new(kDna), "replace", {qd::py_str_new("T"), qd::py_str_new("U")});
}
BENCHMARK(BM_StrReplace);

void BM_StrFind(benchmark::State& state) {
  run(state, qd::py_str_new(kDna), "find", {qd::py_str_new("TAG")});
}
BENCHMARK(BM_StrFind);

void BM_StrCount(benchmark::State& state) {
  run(state, qd::py_str_new(kDna), "count", {qd::py_str_new("G")});
}
BENCHMARK(BM_StrCount);

void BM_StrCountPair(benchmark::State& state) {
  run(state, qd::py_str_new(kDna), "count", {qd::py_str_new("GC")});
}
BENCHMARK(BM_StrCountPair);

void BM_StrSplit(benchmark::State& state) {
  run(state, qd::py_str_new(kDna), "split", {qd::py_str_new("G")});
}
BENCHMARK(BM_StrSplit);

void BM_StrSplitWhiteSpace(benchmark::State& state) {
  run(state, qd::py_str_new("25 mM Tris pH 7.4"), "split", {});
}
BENCHMARK(BM_StrSplitWhiteSpace);

}  // namespace
