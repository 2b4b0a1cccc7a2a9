// Answering a worked question beside solving the request it reads to: what
// the question reader adds to the solve (tokens, the documented questions
// laid over it, the outcome object); and questions read against the
// capabilities. Goal: an answer under 5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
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

// Questions no documented question matches: the forms are all tried, the
// capabilities ranked for their words, and the best of them (up to twelve)
// read against the question.
void BM_AskAnswerUndocumented(benchmark::State& state, const char* q) {
  const qd::Model& model = cmb::bio_model();
  (void)qd::ask_answer(model, q);
  for (auto _ : state) benchmark::DoNotOptimize(qd::ask_answer(model, q));
}
BENCHMARK_CAPTURE(BM_AskAnswerUndocumented, rotor,
                  "How fast must the rotor spin to reach a given centrifugal force?")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AskAnswerUndocumented, kinetics,
                  "What is the Michaelis-Menten rate with Vmax = 10 uM/s, Km = 2 mM and "
                  "S = 5 mM, for a substrate at 25 degC in a 1 mL cuvette?")
    ->Unit(benchmark::kMicrosecond);

// A question read against the capabilities that solves, and one of 399
// tokens of the pack's own words and numbers (the most a question may hold).
BENCHMARK_CAPTURE(BM_AskAnswerUndocumented, read_and_solved,
                  "Relative centrifugal force: r = 10 cm, rpm = 5000 rpm")
    ->Unit(benchmark::kMicrosecond);

// Lab questions as a bench worker writes them, each read against its
// candidates (no documented question matches them): plates, cultures,
// nucleic acids, PCR, enzymes, membranes and solutions. One pass asks each
// once. Goal: at most 3.5 million instructions a question on average.
constexpr const char* kLabQuestions[] = {
    "We counted 143 colonies after plating 100 uL of a 10^-5 dilution: CFU per mL?",
    "Doubling time of a culture growing from 2e5 to 8e6 cells in 6 h",
    "dsDNA at A260 = 0.35 with a 1:20 dilution, what concentration?",
    "PCR with efficiency 0.95, 30 cycles and 500 starting copies: how many copies?",
    "Reaction rate with Vmax = 40 umol/min, Km = 1.5 mM and substrate 0.8 mM",
    "Nernst potential of K+ at 37 °C, 5 mM outside and 140 mM inside",
    "How much 2 M NaCl stock to make 250 mL of 150 mM?",
    "Spin at 12000 rpm in a rotor of radius 8 cm: what g force?",
    "Time to translate a 450 aa protein at 5 aa/s",
    "Buffer pH with pKa 7.2, 30 mM base and 10 mM acid",
    "Fraction bound at 20 nM ligand with Kd = 5 nM",
};

void BM_AskAnswerLabSet(benchmark::State& state) {
  const qd::Model& model = cmb::bio_model();
  for (const char* q : kLabQuestions) (void)qd::ask_answer(model, q);
  for (auto _ : state)
    for (const char* q : kLabQuestions) benchmark::DoNotOptimize(qd::ask_answer(model, q));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kLabQuestions)));
}
BENCHMARK(BM_AskAnswerLabSet)->Unit(benchmark::kMicrosecond);

void BM_AskAnswerLongest(benchmark::State& state) {
  std::string q;
  for (int i = 0; i < 99; ++i) q += "rotor r " + std::to_string(i % 9 + 1) + " cm ";
  q += "rotor r 5";
  BM_AskAnswerUndocumented(state, q.c_str());
}
BENCHMARK(BM_AskAnswerLongest)->Unit(benchmark::kMicrosecond);

}  // namespace
