// The worked-example loop that the topic benchmarks share: solve on each
// worked example of a topic, with the model's own Model (inputs read into
// SI, typed inputs coerced, the body run and run again by the self-check,
// the Answer finished), and the dispatcher alone on the same inputs already
// coerced (body and self-check). Each reports the mean and the fastest of
// its repetitions.
//
//   const std::vector<WorkedExample>& examples() {
//     static const std::vector<WorkedExample> all = {
//         {"cmb_c1v1_dilution", {num("C1", 1000), num("C2", 50), num("V2", 1e-05)}},
//     };
//     return all;
//   }
//   const bool registered = register_worked_examples(examples());
//
// Python beside each topic (bench/python/<topic>.py) times CPython running
// the same body and its check's second run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dispatch.h"
#include "lib.h"
#include "solve/engine.h"

namespace bench {

using qd::InputItem;
using qd::InputValue;

inline InputItem num(const char* name, double x) { return {name, InputValue::from_float(x)}; }
inline InputItem whole(const char* name, int64_t n) { return {name, InputValue::from_int(n)}; }
inline InputItem text(const char* name, const char* t) { return {name, InputValue::from_text(t)}; }

struct WorkedExample {
  const char* key;
  std::vector<InputItem> inputs;
};

// The coerced form of an example's inputs, as solve hands them on: every
// value in SI, the integer an int, a vector input's text its numbers, any
// other text as it is (a choice).
inline qd::InputArgs coerced(const WorkedExample& e) {
  const qd::Procedure* record = qd::model_find_by_key(cmb::bio_model().procedures, e.key);
  qd::InputArgs args;
  for (const InputItem& item : e.inputs) {
    const qd::ProcInput* input = record ? qd::procedure_find_input(*record, item.name) : nullptr;
    if (const double* x = item.value.as_float()) {
      args[item.name] = qd::InputArg::make_float(*x);
    } else if (const int64_t* n = item.value.as_int()) {
      args[item.name] = qd::InputArg::make_int(*n);
    } else if (input && input->type == "vector") {
      std::vector<double> xs;
      for (const char* p = item.value.as_text()->c_str(); *p;) {
        char* end = nullptr;
        xs.push_back(std::strtod(p, &end));
        p = *end ? end + 1 : end;
      }
      args[item.name] = qd::InputArg::make_vector(std::move(xs));
    } else {
      args[item.name] = qd::InputArg::make_text(*item.value.as_text());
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

inline double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Registers solve/<id> and run/<id> (the id without "cmb_") for each
// example; the examples must outlive the benchmarks.
inline bool register_worked_examples(std::span<const WorkedExample> examples) {
  for (const WorkedExample& e : examples) {
    const std::string name = e.key + 4;
    benchmark::RegisterBenchmark(("solve/" + name).c_str(), BM_SolveWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("run/" + name).c_str(), BM_RunWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
  }
  return true;
}

}  // namespace bench
