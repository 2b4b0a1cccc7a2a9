// worked_examples.h: the benchmarks of a topic's worked examples, shared by
// the topics' *_bench.cpp files. Each example is timed twice: solve on it
// (inputs read into SI, typed inputs coerced, the body run and run again by
// the self-check, the Answer finished) as solve/<name>, and the dispatcher
// alone on inputs already coerced (body and self-check) as run/<name>. Each
// reports the mean and the fastest of its repetitions.
//
//   const std::vector<Example>& examples() { static const std::vector<Example> all = {
//       {"cmb_c1v1_dilution", {num("C1", 1000), num("C2", 50), num("V2", 1e-05)}}, ...};
//     return all; }
//   const bool registered = register_worked_examples(examples());
//
// The biology model's headers come with its library; a bench target built
// against the engine alone gets a placeholder that says what is missing, and
// QD_BENCH_HAS_MODEL is 0.
#pragma once

#include <benchmark/benchmark.h>

#if __has_include("lib.h") && __has_include("dispatch.h")
#define QD_BENCH_HAS_MODEL 1

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "dispatch.h"
#include "lib.h"
#include "solve/engine.h"

namespace qd_bench {

using qd::InputItem;
using qd::InputValue;

inline InputItem num(const char* name, double x) { return {name, InputValue::from_float(x)}; }
inline InputItem whole(const char* name, int64_t n) { return {name, InputValue::from_int(n)}; }
inline InputItem text(const char* name, const char* t) { return {name, InputValue::from_text(t)}; }

struct Example {
  const char* key;
  std::vector<InputItem> inputs;
};

// The coerced form of an example's inputs, as solve hands them on: every
// value in SI, an integer an int, a list input ("150, 150" or "[2, 1]") its
// numbers, any other text as it stands.
inline qd::InputArgs coerced(const Example& e) {
  const qd::Procedure* record = qd::model_find_by_key(cmb::bio_model().procedures, e.key);
  qd::InputArgs args;
  for (const InputItem& item : e.inputs) {
    bool vector = false;
    for (const qd::ProcInput& in : record->inputs) vector |= in.symbol == item.name && in.type == "vector";
    if (const double* x = item.value.as_float()) {
      args[item.name] = qd::InputArg::make_float(*x);
    } else if (const int64_t* n = item.value.as_int()) {
      args[item.name] = qd::InputArg::make_int(*n);
    } else if (vector) {
      std::vector<double> xs;
      for (const char* p = item.value.as_text()->c_str(); *p;) {
        char* end = nullptr;
        const double x = std::strtod(p, &end);
        if (end != p) xs.push_back(x);
        p = *end ? end + 1 : end;
      }
      args[item.name] = qd::InputArg::make_vector(std::move(xs));
    } else {
      args[item.name] = qd::InputArg::make_text(*item.value.as_text());
    }
  }
  return args;
}

inline void BM_SolveWorkedExample(benchmark::State& state, const Example* example) {
  const qd::Model& model = cmb::bio_model();
  for (auto _ : state) {
    qd::Answer answer = qd::solve(model, example->key, example->inputs);
    benchmark::DoNotOptimize(answer);
  }
  const qd::Answer answer = qd::solve(model, example->key, example->inputs);
  if (answer.outcome != qd::kOutcomeSolved) state.SkipWithError(answer.message.c_str());
}

inline void BM_RunWorkedExample(benchmark::State& state, const Example* example) {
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

// Registers solve/<name> and run/<name> for each example, the name being
// the key without "cmb_". The examples must outlive the benchmarks.
inline bool register_worked_examples(const std::vector<Example>& examples) {
  for (const Example& e : examples) {
    const std::string name = e.key + 4;
    benchmark::RegisterBenchmark(("solve/" + name).c_str(), BM_SolveWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("run/" + name).c_str(), BM_RunWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
  }
  return true;
}

}  // namespace qd_bench

#else
#define QD_BENCH_HAS_MODEL 0

namespace qd_bench {

inline void BM_WithoutTheModel(benchmark::State& state) {
  for (auto _ : state) {
  }
  state.SkipWithError("built without the biology model: link this benchmark with cmb_model");
}
inline const bool kPlaceholder = (benchmark::RegisterBenchmark("solve", BM_WithoutTheModel), true);

}  // namespace qd_bench

#endif
