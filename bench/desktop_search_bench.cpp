// One keystroke in the search box: the text changes, so the one-entry cache
// misses and the whole search runs (ranking, catalogue titles, ordering).
// Goal: well under a tenth of a frame at 60 Hz (1.67 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/search.h"

namespace {

void BM_SearchKeystroke(benchmark::State& state) {
  // The texts a user types on the way to "dilution"; alternating between
  // them means every call is a new text.
  const std::vector<std::string> typed = {"d", "di", "dil", "dilu", "dilut", "diluti", "dilution"};
  size_t i = 0;
  qd::desktop::search_capabilities("warm up", 60);
  for (auto _ : state) {
    benchmark::DoNotOptimize(qd::desktop::search_capabilities(typed[i], 60));
    i = (i + 1) % typed.size();
  }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

void BM_SearchRepeatedText(benchmark::State& state) {
  // The side panel asks again every frame with the same text: a cache hit.
  qd::desktop::search_capabilities("buffer", 60);
  for (auto _ : state) benchmark::DoNotOptimize(qd::desktop::search_capabilities("buffer", 60));
}
BENCHMARK(BM_SearchRepeatedText)->Unit(benchmark::kMicrosecond);

}  // namespace
