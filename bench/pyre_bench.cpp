// Regular-expression speed: a search with a compiled pattern (Python's
// p.search(t)), the same through the per-thread compile cache (Python's
// re.search(pattern, t)), and the collectors behind findall and sub.

#include <benchmark/benchmark.h>

#include "runtime/pyre.h"

namespace {

using namespace qd;

// Group 1 takes the digits and group 2 the unit, with optional white space between. In kText the
// one match is "25 mM", giving "25" and "mM".
constexpr const char* kPattern = R"((\d+)\s*(mM|uM|nM))";
constexpr const char* kText = "Substrate at 25 mM in Tris buffer";

void BM_SearchCompiledPattern(benchmark::State& state) {
  // Compiled before the loop, so the timing covers the search alone.
  const PyValue p = *pyre_compile(kPattern);
  const PyValue text = py_str_new(kText);
  for (auto _ : state) {
    PyResult<PyValue> m = pyre_search(p.pattern(), "search", text, 0);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_SearchCompiledPattern);

void BM_SearchThroughCache(benchmark::State& state) {
  const PyValue text = py_str_new(kText);
  for (auto _ : state) {
    // Compiling inside the loop puts the cache look-up in every iteration; the gap to
    // BM_SearchCompiledPattern is its cost.
    PyResult<PyValue> p = pyre_compile(kPattern);
    PyResult<PyValue> m = pyre_search(p->pattern(), "search", text, 0);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_SearchThroughCache);

void BM_SearchMethodWithGroup(benchmark::State& state) {
  const PyValue p = *pyre_compile(kPattern);
  const PyValue args[] = {py_str_new(kText)};
  const PyValue one = PyValue::from_int(1);
  for (auto _ : state) {
    // Goes by method name and argument array, then reads group 1, as Python's p.search(t).group(1)
    // does; the result is "25".
    PyResult<PyValue> m = pyre_pattern_method(p, "search", args);
    PyResult<PyValue> g = pyre_match_group(*m, one);
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_SearchMethodWithGroup);

void BM_FindallLongText(benchmark::State& state) {
  std::string text;
  // Each piece gives one match, "12 uM". The well number is a near miss: its digits match but a
  // colon follows, so the search must give up there and move on. That makes 1000 matches in all.
  for (int i = 0; i < 1000; ++i) text += "well " + std::to_string(i) + ": 12 uM; ";
  const PyValue p = *pyre_compile(kPattern);
  const PyValue t = py_str_new(text);
  for (auto _ : state) {
    PyResult<PyValue> all = pyre_findall(p.pattern(), t, 0);
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_FindallLongText);

void BM_SubTemplate(benchmark::State& state) {
  const PyValue p = *pyre_compile(kPattern);
  // Puts one space between number and unit, which kText already has, so the result equals the
  // input though the template is still expanded.
  const PyValue repl = py_str_new(R"(\1 \2)");
  const PyValue text = py_str_new(kText);
  for (auto _ : state) {
    PyResult<PyValue> r = pyre_sub(p.pattern(), repl, text);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_SubTemplate);

}  // namespace
