// Planning and writing all figures of a worked example's answer, beside one
// solve of the same request: what the figures add to a compute. Goal: under
// 20 ms per answer on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "figures/figures_planner.h"
#include "lib.h"
#include "solve/engine.h"
#include "../tests/support/worked_requests.h"

namespace {

using Request = qd::test::WorkedRequest;

const std::vector<Request>& worked_requests() {
  static const std::vector<Request> requests = qd::test::worked_requests(cmb::bio_model());
  return requests;
}

// Every worked example's figures, one answer per iteration in turn; the
// clock is frozen so that each answer gets the figures its steps allow.
void BM_FiguresOfAWorkedAnswer(benchmark::State& state) {
  const std::vector<Request>& requests = worked_requests();
  size_t i = 0;
  for (auto _ : state) {
    const Request& r = requests[i];
    benchmark::DoNotOptimize(qd::figures_plan_with_clock(
        cmb::bio_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        [] { return std::chrono::nanoseconds(0); }));
    i = (i + 1) % requests.size();
  }
}
BENCHMARK(BM_FiguresOfAWorkedAnswer)->Unit(benchmark::kMicrosecond);

void BM_SolveOfAWorkedAnswer(benchmark::State& state) {
  const std::vector<Request>& requests = worked_requests();
  size_t i = 0;
  for (auto _ : state) {
    const Request& r = requests[i];
    benchmark::DoNotOptimize(qd::solve(cmb::bio_model(), r.key, r.items, std::nullopt));
    i = (i + 1) % requests.size();
  }
}
BENCHMARK(BM_SolveOfAWorkedAnswer)->Unit(benchmark::kMicrosecond);

// The slowest answer alone: the nonlinear Michaelis-Menten fit.
void BM_FiguresOfTheSlowestAnswer(benchmark::State& state) {
  for (const Request& r : worked_requests()) {
    if (r.key != "cmb_michaelis_menten_nonlinear_fit") continue;
    for (auto _ : state)
      benchmark::DoNotOptimize(qd::figures_plan_with_clock(
          cmb::bio_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, [] { return std::chrono::nanoseconds(0); }));
  }
}
BENCHMARK(BM_FiguresOfTheSlowestAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
