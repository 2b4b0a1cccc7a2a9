// The JSON entry against the solve it wraps: solve_request on a worked
// example's request text (read the request, solve, fill the last-Answer
// cell, write the Answer) beside solve alone on the same inputs; the
// Answer's text on its own, through the value tree and written directly
// (with and without the procedure's precomputed constant members); and the
// reading of the request.
// Each reports the mean and the fastest of its repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "json/json.h"
#include "lib.h"
#include "solve/engine.h"
#include "solve/request.h"

namespace {

// Worked examples as the desktop sends them: every input a text, in SI.
struct RequestExample {
  const char* name;
  const char* request;
};

const std::vector<RequestExample>& examples() {
  static const std::vector<RequestExample> all = {
      {"c1v1_dilution",
       R"({"key":"cmb_c1v1_dilution","inputs":{"C1":"1000","C2":"50","V2":"1e-05"},"target":null})"},
      {"henderson_hasselbalch",
       R"({"key":"cmb_henderson_hasselbalch","inputs":{"pKa":"7.21","A":"60","HA":"40"},"target":null})"},
      {"buffer_preparation",
       R"({"key":"cmb_buffer_preparation","inputs":{"C":"100","V":"0.001","pH":"7.4","pKa":"7.21",)"
       R"("MW_acid":"0.13799","MW_base":"0.14196"},"target":null})"},
  };
  return all;
}

qd::JsonValue parsed(const char* text) {
  qd::JsonParseResult r = qd::json_parse(text);
  return r.ok() ? std::move(*r) : qd::JsonValue();
}

void BM_SolveRequest(benchmark::State& state, const RequestExample* example) {
  const qd::Model& model = cmb::bio_model();
  for (auto _ : state) {
    std::string text = qd::solve_request(model, example->request);
    benchmark::DoNotOptimize(text);
  }
  if (qd::solve_request(model, example->request).find(R"("outcome":"SOLVED")") == std::string::npos) {
    state.SkipWithError("the example did not solve");
  }
}

// solve on the items the request reads to, so the difference from
// BM_SolveRequest is the entry's own work.
void BM_Solve(benchmark::State& state, const RequestExample* example) {
  const qd::Model& model = cmb::bio_model();
  const qd::JsonValue request = parsed(example->request);
  const qd::InputItems items = qd::request_input_items(request);
  const std::string key = *request.find("key")->as_string();
  for (auto _ : state) {
    qd::Answer answer = qd::solve(model, key, items);
    benchmark::DoNotOptimize(answer);
  }
}

qd::Answer solved(const RequestExample* example) {
  const qd::JsonValue request = parsed(example->request);
  return qd::solve(cmb::bio_model(), *request.find("key")->as_string(),
                   qd::request_input_items(request));
}

void BM_AnswerTreeText(benchmark::State& state, const RequestExample* example) {
  const qd::Answer answer = solved(example);
  for (auto _ : state) {
    std::string text = qd::json_write(qd::answer_to_json(answer));
    benchmark::DoNotOptimize(text);
  }
}

void BM_AnswerText(benchmark::State& state, const RequestExample* example) {
  const qd::Answer answer = solved(example);
  for (auto _ : state) {
    std::string text = qd::answer_json_text(answer);
    benchmark::DoNotOptimize(text);
  }
}

void BM_ParseRequest(benchmark::State& state, const RequestExample* example) {
  for (auto _ : state) {
    qd::JsonParseResult r = qd::json_parse(example->request);
    benchmark::DoNotOptimize(r);
  }
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

bool register_all() {
  for (const RequestExample& e : examples()) {
    const std::string name = e.name;
    benchmark::RegisterBenchmark(("solve_request/" + name).c_str(), BM_SolveRequest, &e)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("solve/" + name).c_str(), BM_Solve, &e)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("answer_tree_text/" + name).c_str(), BM_AnswerTreeText, &e)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("answer_text/" + name).c_str(), BM_AnswerText, &e)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("json_parse/" + name).c_str(), BM_ParseRequest, &e)
        ->ComputeStatistics("min", fastest);
  }
  return true;
}

const bool registered = register_all();

}  // namespace
