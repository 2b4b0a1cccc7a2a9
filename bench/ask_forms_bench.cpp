// The documented questions of the model pack: learning all of them (done
// once per reader model) and laying one typed question over every learned
// form (done for every question asked).

#include <benchmark/benchmark.h>

#include <vector>

#include "ask/ask_forms.h"
#include "lib.h"

namespace {

void BM_LearnAllForms(benchmark::State& state) {
  const qd::Model& model = cmb::bio_model();
  for (auto _ : state) {
    size_t learned = 0;
    for (const qd::JsonValue& form : model.forms)
      learned += qd::ask_learn_examples(model, form).has_value();
    benchmark::DoNotOptimize(learned);
  }
}
BENCHMARK(BM_LearnAllForms)->Unit(benchmark::kMillisecond);

// A question worded as a documented one with other values, and one that
// matches none; both are tried against every learned form.
void BM_MatchAllForms(benchmark::State& state) {
  const qd::Model& model = cmb::bio_model();
  std::vector<qd::LearnedForm> forms;
  for (const qd::JsonValue& form : model.forms)
    if (auto f = qd::ask_learn_examples(model, form)) forms.push_back(std::move(*f));
  const char* question = state.range(0) == 0
                             ? "What is Absorbance ratios: A260 = 1.2, A280 = 0.6, A230 = 0.3?"
                             : "How long does a culture take to double at 0.3 per hour?";
  const std::vector<qd::QuestionToken> tokens = qd::ask_tokenize(question);
  const auto [start, end] = qd::ask_question_core(tokens);
  const std::span<const qd::QuestionToken> core =
      std::span<const qd::QuestionToken>(tokens).subspan(start, end - start);
  for (auto _ : state) {
    size_t matches = 0;
    for (const qd::LearnedForm& f : forms) matches += qd::ask_match_form(f, core).has_value();
    benchmark::DoNotOptimize(matches);
  }
}
BENCHMARK(BM_MatchAllForms)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
