// solve on the worked example of each capability of "Solution biochemistry",
// with the model's own Model: inputs read into SI, typed inputs coerced, the
// body run and run again by the self-check, the Answer finished.
// bench/python/solution_biochemistry.py times CPython running the same body
// and its check's second run, for comparison; run/ times that same part of
// ours alone (the dispatcher on inputs already coerced: body and self-check).
// Each reports the mean and the fastest of its repetitions; the Python
// driver reports the fastest.

#include <benchmark/benchmark.h>

// The biology model's headers come with its library; a bench target built
// against the engine alone gets a placeholder that says what is missing.
#if __has_include("lib.h") && __has_include("dispatch.h")

#include <algorithm>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "dispatch.h"
#include "solve/engine.h"
#include "lib.h"

namespace {

using qd::InputItem;
using qd::InputValue;

InputItem num(const char* name, double x) { return {name, InputValue::from_float(x)}; }
InputItem whole(const char* name, int64_t n) { return {name, InputValue::from_int(n)}; }
InputItem text(const char* name, const char* t) { return {name, InputValue::from_text(t)}; }

struct Example {
  const char* key;
  std::vector<InputItem> inputs;
};

// The coerced form of an example's inputs, as solve hands them on: every
// value in SI, the integer an int, the lists of numbers, the choice's text.
qd::InputArgs coerced(const Example& e) {
  qd::InputArgs args;
  for (const InputItem& item : e.inputs) {
    if (const double* x = item.value.as_float()) {
      args[item.name] = qd::InputArg::make_float(*x);
    } else if (const int64_t* n = item.value.as_int()) {
      args[item.name] = qd::InputArg::make_int(*n);
    } else if (item.name == "c" || item.name == "z") {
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

// The worked examples, in SI units, as the model index gives them.
const std::vector<Example>& examples() {
  static const std::vector<Example> all = {
      {"cmb_c1v1_dilution", {num("C1", 1000), num("C2", 50), num("V2", 1e-05)}},
      {"cmb_serial_dilution", {num("C0", 10), num("f", 10), whole("n", 4)}},
      {"cmb_henderson_hasselbalch", {num("pKa", 7.21), num("A", 60), num("HA", 40)}},
      {"cmb_buffer_preparation",
       {num("C", 100), num("V", 0.001), num("pH", 7.4), num("pKa", 7.21), num("MW_acid", 0.13799),
        num("MW_base", 0.14196)}},
      {"cmb_ionic_strength", {text("c", "150, 150"), text("z", "1, -1")}},
      {"cmb_buffer_capacity", {num("C", 100), num("pKa", 7.21), num("pH", 7.21)}},
      {"cmb_buffer_after_addition",
       {num("C", 100), num("V", 0.0001), num("pH0", 7.21), num("pKa", 7.21), num("n_add", 0.001),
        text("added", "base")}},
      {"cmb_molarity_from_mass", {num("m", 0.00292), num("MW", 0.05844), num("V", 0.0005)}},
      {"cmb_mass_for_molarity", {num("C", 150), num("V", 0.0005), num("MW", 0.05844)}},
      {"cmb_percent_wv_to_molarity", {num("p", 0.009), num("MW", 0.05844)}},
      {"cmb_centrifuge_rcf", {num("rpm", 314.1592653589793), num("r", 0.1)}},
      {"cmb_centrifuge_rpm", {num("RCF", 1000), num("r", 0.1)}},
      {"cmb_sedimentation_time",
       {num("s", 70), num("rpm", 4188.790204786391), num("r_min", 0.05), num("r_max", 0.1)}},
  };
  return all;
}

void BM_SolveWorkedExample(benchmark::State& state, const Example* example) {
  const qd::Model& model = cmb::bio_model();
  for (auto _ : state) {
    qd::Answer answer = qd::solve(model, example->key, example->inputs);
    benchmark::DoNotOptimize(answer);
  }
  const qd::Answer answer = qd::solve(model, example->key, example->inputs);
  if (answer.outcome != qd::kOutcomeSolved) state.SkipWithError(answer.message.c_str());
}

void BM_RunWorkedExample(benchmark::State& state, const Example* example) {
  const qd::InputArgs args = coerced(*example);
  for (auto _ : state) {
    qd::RunResult result = cmb::run_capability(example->key, args);
    benchmark::DoNotOptimize(result);
  }
  const qd::RunResult result = cmb::run_capability(example->key, args);
  const auto* done = std::get_if<qd::RunDone>(&result);
  if (!done || done->residual != 0.0) state.SkipWithError("the example did not compute");
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

const bool registered = [] {
  for (const Example& e : examples()) {
    const std::string name = e.key + 4;  // without "cmb_"
    benchmark::RegisterBenchmark(("solve/" + name).c_str(), BM_SolveWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("run/" + name).c_str(), BM_RunWorkedExample, &e)
        ->ComputeStatistics("min", fastest);
  }
  return true;
}();

}  // namespace

#else

namespace {

void BM_SolveWorkedExample(benchmark::State& state) {
  for (auto _ : state) {
  }
  state.SkipWithError("built without the biology model: link this benchmark with cmb_model");
}
BENCHMARK(BM_SolveWorkedExample);

}  // namespace

#endif
