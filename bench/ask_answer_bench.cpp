// Answering a worked question beside solving the request it reads to: what
// the question reader adds to the solve (tokens, the documented questions
// laid over it, the outcome object). Goal: an answer under 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "ask/ask.h"
#include "lib.h"
#include "pack/input_value.h"
#include "solve/engine.h"

namespace {

constexpr const char* kQuestion = "what is relative centrifugal force: rpm=4000 rpm, r=12 cm?";

void BM_AskAnswerWorkedQuestion(benchmark::State& state) {
  const qd::Model& model = cmb::bio_model();
  (void)qd::ask_answer(model, kQuestion);  // the reader model is built once
  for (auto _ : state) benchmark::DoNotOptimize(qd::ask_answer(model, kQuestion));
}
BENCHMARK(BM_AskAnswerWorkedQuestion)->Unit(benchmark::kMicrosecond);

void BM_SolveItsRequest(benchmark::State& state) {
  const qd::Model& model = cmb::bio_model();
  const qd::InputItems items = {{"rpm", qd::InputValue::from_text("4000 rpm")},
                                {"r", qd::InputValue::from_text("12 cm")}};
  for (auto _ : state)
    benchmark::DoNotOptimize(qd::solve(model, "cmb_centrifuge_rcf", items, std::nullopt));
}
BENCHMARK(BM_SolveItsRequest)->Unit(benchmark::kMicrosecond);

// A question no documented question matches: the forms are all tried, then
// the capabilities ranked for its words.
void BM_AskAnswerUndocumented(benchmark::State& state) {
  const qd::Model& model = cmb::bio_model();
  const char* q = "How fast must the rotor spin to reach a given centrifugal force?";
  (void)qd::ask_answer(model, q);
  for (auto _ : state) benchmark::DoNotOptimize(qd::ask_answer(model, q));
}
BENCHMARK(BM_AskAnswerUndocumented)->Unit(benchmark::kMicrosecond);

}  // namespace
