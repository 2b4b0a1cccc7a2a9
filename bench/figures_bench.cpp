// Planning and writing all figures of a worked example's answer, beside one
// solve of the same request: what the figures add to a compute; and the
// figures of synthetic answers at the limits of the kinds this model never
// reaches. Goal: under 20 ms per answer on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "lib.h"
#include "solve/engine.h"
#include "../tests/support/figures_synthetic_all.h"
#include "../tests/support/fit_request.h"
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
    benchmark::DoNotOptimize(qd::figures_plan(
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

// Each worked example's figures on their own, labelled by capability, so
// that a change to one kind shows in the capabilities that draw it.
void BM_FiguresOfEachWorkedAnswer(benchmark::State& state) {
  const Request& r = worked_requests().at(static_cast<size_t>(state.range(0)));
  state.SetLabel(r.key);
  for (auto _ : state)
    benchmark::DoNotOptimize(qd::figures_plan(
        cmb::bio_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        [] { return std::chrono::nanoseconds(0); }));
}
BENCHMARK(BM_FiguresOfEachWorkedAnswer)->DenseRange(0, 93)->Unit(benchmark::kMicrosecond);

// The slowest answer alone: the nonlinear Michaelis-Menten fit.
void BM_FiguresOfTheSlowestAnswer(benchmark::State& state) {
  for (const Request& r : worked_requests()) {
    if (r.key != "cmb_michaelis_menten_nonlinear_fit") continue;
    for (auto _ : state)
      benchmark::DoNotOptimize(qd::figures_plan(
          cmb::bio_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, [] { return std::chrono::nanoseconds(0); }));
  }
}
BENCHMARK(BM_FiguresOfTheSlowestAnswer)->Unit(benchmark::kMillisecond);

// The nonlinear Michaelis-Menten fit's figures as its data grow: n points
// (6, 12, 25 and 50, the input's limit) on one curve (fit_request). The
// goal: the 50-point plan at most three times the 6-point one's floor, so
// that the run's step total, not the clock, decides what is drawn.
void BM_FiguresOfTheFitAtPoints(benchmark::State& state) {
  const std::vector<qd::InputItem> items = qd::test::fit_request(size_t(state.range(0)));
  size_t figures = 0;
  for (auto _ : state) {
    const std::vector<qd::Figure> planned = qd::figures_plan(
        cmb::bio_model(), "cmb_michaelis_menten_nonlinear_fit", items, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, [] { return std::chrono::nanoseconds(0); });
    figures = planned.size();
    benchmark::DoNotOptimize(planned);
  }
  state.counters["figures"] = double(figures);
}
BENCHMARK(BM_FiguresOfTheFitAtPoints)->Arg(6)->Arg(12)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

// Each capability's figures on its worked answer alone, figures/<index>
// labelled with the capability: the goal is every one within 25 ms on one
// core, so that with the real clock no figure loses samples to the sampling
// limit. (Indexed: the worked requests need the model, which is not ready
// while benchmarks register.)
void BM_FiguresOfOneAnswer(benchmark::State& state) {
  const std::vector<Request>& requests = worked_requests();
  const size_t i = size_t(state.range(0));
  if (i >= requests.size()) {
    state.SkipWithError("no such worked request");
    return;
  }
  const Request& r = requests[i];
  state.SetLabel(r.key);
  for (auto _ : state)
    benchmark::DoNotOptimize(qd::figures_plan(
        cmb::bio_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        [] { return std::chrono::nanoseconds(0); }));
}
BENCHMARK(BM_FiguresOfOneAnswer)->Name("figures")->DenseRange(0, 93)->Unit(benchmark::kMillisecond);

// Every worked answer's figures planned on the real (steady) clock, against
// the same figures with the clock frozen: the counter "differing" is the
// number of answers whose figures are not the same to the byte, which must
// stay 0 however loaded the machine (run it pinned to two busy cores). It
// holds while every answer's figures fit well within the sampling limit.
void BM_FiguresOnTheRealClock(benchmark::State& state) {
  const std::vector<Request>& requests = worked_requests();
  auto plan = [](const Request& r, qd::FiguresClock clock) {
    return qd::figures_plan(cmb::bio_model(), r.key, r.items, std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt, std::move(clock));
  };
  std::vector<std::vector<qd::Figure>> frozen;
  for (const Request& r : requests) frozen.push_back(plan(r, [] { return std::chrono::nanoseconds(0); }));
  size_t differing = 0, answers = 0;
  std::vector<size_t> differing_of(requests.size());
  for (auto _ : state) {
    for (size_t i = 0; i < requests.size(); ++i) {
      if (plan(requests[i], {}) != frozen[i]) {
        ++differing;
        ++differing_of[i];
      }
      ++answers;
    }
  }
  state.counters["answers"] = double(answers);
  state.counters["differing"] = double(differing);
  for (size_t i = 0; i < requests.size(); ++i) {
    if (differing_of[i] > 0) std::fprintf(stderr, "differing: %s %zu\n", requests[i].key.c_str(), differing_of[i]);
  }
}
BENCHMARK(BM_FiguresOnTheRealClock)->Unit(benchmark::kMillisecond);

// One synthetic answer per figure kind this model's capabilities never
// reach, each at the kind's limits (6 variables, 60 edges, 400 points, 31
// root positions, 11 x 11 and 10 x 10 grids), planned whole.
const std::vector<qd::test::SyntheticRequest>& limit_requests() {
  static const std::vector<qd::test::SyntheticRequest> requests = [] {
    std::vector<qd::test::SyntheticRequest> out;
    for (qd::test::SyntheticRequest& r : qd::test::synthetic_all_requests()) {
      if (r.name == "at its limits") out.push_back(std::move(r));
    }
    return out;
  }();
  return requests;
}

void BM_FiguresOfASyntheticAnswerAtItsLimits(benchmark::State& state) {
  const qd::test::SyntheticRequest& r = limit_requests().at(static_cast<size_t>(state.range(0)));
  state.SetLabel(r.key);
  for (auto _ : state)
    benchmark::DoNotOptimize(qd::figures_plan(
        qd::test::synthetic_all_model(), r.key, r.items, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, [] { return std::chrono::nanoseconds(0); }));
}
BENCHMARK(BM_FiguresOfASyntheticAnswerAtItsLimits)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
