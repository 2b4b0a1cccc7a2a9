// The worked-example loop of the topic benchmarks: solve on each worked
// example with the model's own Model (inputs read into SI, typed inputs
// coerced, the body run and run again by the self-check, the Answer
// finished), the dispatcher alone on the same inputs already coerced, and
// solve_request on the example written as the desktop's request text (the
// JSON read, solve, the Answer written as JSON).
//
//   const std::vector<Example>& examples() { static const ... all = {...}; return all; }
//   const bool registered = register_worked_examples(examples());
//
// Each benchmark reports the mean, the median and the fastest of its
// repetitions; bench/python/side_by_side.py runs them beside the topic's
// CPython mirror and takes the medians.
// The examples need only the engine; the loop needs the biology model's
// headers, which come with its library. A benchmark built against the
// engine alone registers one placeholder that says what is missing instead.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pack/input_value.h"

namespace worked_example_bench {

using qd::InputItem;
using qd::InputValue;

inline InputItem num(const char* name, double x) { return {name, InputValue::from_float(x)}; }
inline InputItem whole(const char* name, int64_t n) { return {name, InputValue::from_int(n)}; }
inline InputItem text(const char* name, const char* t) { return {name, InputValue::from_text(t)}; }

struct Example {
  const char* key;
  std::vector<InputItem> inputs;
};

}  // namespace worked_example_bench

#if __has_include("lib.h") && __has_include("dispatch.h")

#include <algorithm>
#include <cstdlib>
#include <string>
#include <variant>

#include "dispatch.h"
#include "json/json.h"
#include "lib.h"
#include "solve/engine.h"
#include "solve/request.h"

namespace worked_example_bench {

// The coerced form of an example's inputs, as solve hands them on: every
// number in SI, an integer an int, a vector the list of its numbers, a text
// or choice its text.
inline qd::InputArgs coerced(const Example& e) {
  const qd::Procedure* proc = qd::model_find_by_key(cmb::bio_model().procedures, e.key);
  qd::InputArgs args;
  for (const InputItem& item : e.inputs) {
    qd::InputType type = qd::InputType::Number;
    for (const qd::ProcInput& in : proc->inputs) {
      if (in.symbol == item.name) type = in.type;
    }
    if (const double* x = item.value.as_float()) {
      args[item.name] = qd::InputArg::make_float(*x);
    } else if (const int64_t* n = item.value.as_int()) {
      args[item.name] = qd::InputArg::make_int(*n);
    } else if (type == qd::InputType::Vector) {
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

// The example as the desktop sends it: {"key":...,"inputs":{...},"target":null},
// a float in the writer's float text (shortest digits that read back to the
// same double, always with a point or an exponent, so that it reads back as a
// float and not as an integer), an integer in decimal, a text as a string.
inline std::string request_text(const Example& e) {
  qd::JsonObject inputs;
  for (const InputItem& item : e.inputs) {
    if (const double* x = item.value.as_float()) {
      inputs.append(item.name, qd::JsonValue(*x));
    } else if (const int64_t* n = item.value.as_int()) {
      inputs.append(item.name, qd::JsonValue(*n));
    } else if (const std::string* t = item.value.as_text()) {
      inputs.append(item.name, qd::JsonValue(*t));
    } else {
      inputs.append(item.name, *item.value.as_json());
    }
  }
  qd::JsonObject request;
  request.append("key", qd::JsonValue(e.key));
  request.append("inputs", qd::JsonValue(std::move(inputs)));
  request.append("target", qd::JsonValue(nullptr));
  return qd::json_write(qd::JsonValue(std::move(request)));
}

// Why the request of an example would not time the example's own solve: its
// inputs do not read back as the example's (a float become an integer, a
// double off by an ulp), or its answer is not SOLVED. "" when it would.
inline std::string request_fault(const Example& e, const std::string& request) {
  const qd::JsonParseResult parsed = qd::json_parse(request);
  if (!parsed.ok()) return "the request is not JSON: " + parsed.error();
  if (qd::request_input_items(*parsed) != e.inputs) {
    return "the request's inputs do not read back as the example's: " + request;
  }
  const std::string answer = qd::solve_request(cmb::bio_model(), request);
  const qd::JsonParseResult read = qd::json_parse(answer);
  const qd::JsonValue* outcome = read.ok() ? read->find("outcome") : nullptr;
  const std::string* word = outcome == nullptr ? nullptr : outcome->as_string();
  if (word == nullptr || *word != qd::kOutcomeSolved) return "the request was not SOLVED: " + answer;
  return {};
}

inline void BM_RequestWorkedExample(benchmark::State& state, const Example* example) {
  const qd::Model& model = cmb::bio_model();
  const std::string request = request_text(*example);
  if (const std::string fault = request_fault(*example, request); !fault.empty()) {
    state.SkipWithError(fault.c_str());
  }
  for (auto _ : state) {
    std::string answer = qd::solve_request(model, request);
    benchmark::DoNotOptimize(answer);
  }
}

inline double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// solve/<id without "cmb_">, run/<id without "cmb_"> and request/<id without
// "cmb_"> for every example; the examples must outlive the benchmarks.
inline bool register_worked_examples(const std::vector<Example>& examples) {
  for (const Example& e : examples) {
    const std::string name = e.key + 4;
    benchmark::RegisterBenchmark(("solve/" + name).c_str(), BM_SolveWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("run/" + name).c_str(), BM_RunWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("request/" + name).c_str(), BM_RequestWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
  }
  return true;
}

}  // namespace worked_example_bench

#else

namespace worked_example_bench {

inline void BM_SolveWorkedExample(benchmark::State& state) {
  for (auto _ : state) {
  }
  state.SkipWithError("built without the biology model: link this benchmark with cmb_model");
}

inline bool register_worked_examples(const std::vector<Example>&) {
  benchmark::RegisterBenchmark("BM_SolveWorkedExample", BM_SolveWorkedExample);
  return true;
}

}  // namespace worked_example_bench

#endif
