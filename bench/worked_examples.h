// The worked-example loop the capability benchmarks share: each example is
// timed twice, as solve on the request (inputs read into SI, typed inputs
// coerced, the body run and run again by the self-check, the Answer
// finished) and as the dispatcher alone on inputs already coerced (body and
// self-check), each reporting the mean and the fastest of its repetitions.
//
//   const std::vector<WorkedExample>& examples() {
//     static const std::vector<WorkedExample> all = {
//         {"cmb_c1v1_dilution", {num("C1", 1000), num("C2", 50), num("V2", 1e-05)}},
//     };
//     return all;
//   }
//   const bool registered = register_worked_examples(examples());
//
// A topic's bench/python/<topic>.py times CPython running the same bodies
// and their checks' second runs, for comparison.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "dispatch.h"
#include "lib.h"
#include "pack/coerce.h"
#include "solve/engine.h"

struct WorkedExample {
  const char* key;
  std::vector<qd::InputItem> inputs;
};

inline qd::InputItem num(const char* name, double x) {
  return {name, qd::InputValue::from_float(x)};
}
inline qd::InputItem whole(const char* name, int64_t n) {
  return {name, qd::InputValue::from_int(n)};
}
inline qd::InputItem text(const char* name, const char* t) {
  return {name, qd::InputValue::from_text(t)};
}

// The coerced form of an example's inputs, as solve hands them on: a
// quantity's number as it stands (the examples are in SI), every other
// input through the engine's coercion by its declared type.
inline qd::InputArgs coerced(const WorkedExample& e) {
  const qd::Procedure* record = qd::model_find_by_key(cmb::bio_model().procedures, e.key);
  qd::InputArgs args;
  for (const qd::InputItem& item : e.inputs) {
    const qd::ProcInput* input = nullptr;
    for (const qd::ProcInput& in : record->inputs) {
      if (in.symbol == item.name) input = &in;
    }
    if (input->type.empty() || input->type == "number") {
      args[item.name] = qd::InputArg::make_float(*item.value.as_float());
    } else if (auto arg = qd::coerce_input(*input, item.value); arg.ok()) {
      args[item.name] = std::move(*arg);
    }
  }
  return args;
}

inline void BM_SolveWorkedExample(benchmark::State& state, const WorkedExample* example) {
  const qd::Model& model = cmb::bio_model();
  for (auto _ : state) {
    qd::Answer answer = qd::solve(model, example->key, example->inputs);
    benchmark::DoNotOptimize(answer);
  }
  const qd::Answer answer = qd::solve(model, example->key, example->inputs);
  if (answer.outcome != qd::kOutcomeSolved) state.SkipWithError(answer.message.c_str());
}

inline void BM_RunWorkedExample(benchmark::State& state, const WorkedExample* example) {
  const qd::InputArgs args = coerced(*example);
  for (auto _ : state) {
    qd::RunResult result = cmb::run_capability(example->key, args);
    benchmark::DoNotOptimize(result);
  }
  const qd::RunResult result = cmb::run_capability(example->key, args);
  const auto* done = std::get_if<qd::RunDone>(&result);
  if (!done || done->residual != 0.0) state.SkipWithError("the example did not compute");
}

inline double fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

// Registers solve/<name> and run/<name> for each example; the examples must
// outlive the benchmarks.
inline bool register_worked_examples(const std::vector<WorkedExample>& examples) {
  for (const WorkedExample& e : examples) {
    const std::string name = e.key + 4;  // without "cmb_"
    benchmark::RegisterBenchmark(("solve/" + name).c_str(), BM_SolveWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("run/" + name).c_str(), BM_RunWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
  }
  return true;
}
