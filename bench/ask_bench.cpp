// The reader model and the search over this model's pack: building the
// reader model once (the first search's cost), and one keystroke of the
// search box over the built model. Goal: a keystroke well under 1 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_rank.h"
#include "lib.h"

namespace {

void BM_AskBuildReaderModel(benchmark::State& state) {
  const qd::Model& model = cmb::bio_model();
  for (auto _ : state) benchmark::DoNotOptimize(qd::ask_build_model(model));
}
BENCHMARK(BM_AskBuildReaderModel)->Unit(benchmark::kMillisecond);

// The texts a user types on the way to a query; each call is a new text.
void keystrokes(benchmark::State& state, const std::vector<std::string>& typed, size_t limit) {
  const std::shared_ptr<const qd::ReaderModel> rm = qd::ask_reader_model(cmb::bio_model());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qd::ask_rank_with_model(*rm, typed[i], limit));
    i = (i + 1) % typed.size();
  }
}

void BM_AskRankShortQuery(benchmark::State& state) {
  keystrokes(state, {"c", "ce", "cen", "cent", "centr", "centri", "centrif", "centrifuge", "centrifuge r",
                     "centrifuge rc", "centrifuge rcf"},
             60);
}
BENCHMARK(BM_AskRankShortQuery)->Unit(benchmark::kMicrosecond);

// Twelve long words, each misspelt: every one is compared by edit distance
// with the vocabulary.
void BM_AskRankLongMisspeltQuery(benchmark::State& state) {
  keystrokes(state,
             {"concentraton absorbence centrifgual temperture dilutoin molecularr wieght enzymatc "
              "kinetcs polymerse transcripton michaelsi",
              "concentraton absorbence centrifgual temperture dilutoin molecularr wieght enzymatc "
              "kinetcs polymerse transcripton michaelsi-menton "},
             60);
}
BENCHMARK(BM_AskRankLongMisspeltQuery)->Unit(benchmark::kMicrosecond);

// A cache hit: what every search pays before it ranks.
void BM_AskReaderModelCacheHit(benchmark::State& state) {
  const qd::Model& model = cmb::bio_model();
  qd::ask_reader_model(model);
  for (auto _ : state) benchmark::DoNotOptimize(qd::ask_reader_model(model));
}
BENCHMARK(BM_AskReaderModelCacheHit)->Unit(benchmark::kMicrosecond);

}  // namespace
