// A typed list read with the writing it stands in: the context of the form
// page (its boxes, the list among them) is built once and the list read
// within it, as the form reads a list box. The cost grows with the list's
// length, linearly: about 5,000 instructions an entry at most (a list of
// 100 entries within 0.5 M instructions, measured with callgrind).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "lib.h"
#include "pack/pack.h"
#include "pack/reading_context.h"
#include "pack/typed_value.h"

namespace {

// Growth-curve densities as a person types them: two decimals apart at ", ".
std::string typed_list(size_t entries) {
  std::string text;
  for (size_t k = 0; k < entries; ++k) {
    if (!text.empty()) text += ", ";
    const size_t hundredths = 5 + 37 * k;
    text += std::to_string(hundredths / 100) + "." + std::to_string(10 + hundredths % 90);
  }
  return text;
}

const qd::ProcInput& densities() {
  const qd::Procedure* p = qd::model_find_procedure(cmb::bio_model(), "cmb_growth_rate_fit");
  for (const qd::ProcInput& in : p->inputs)
    if (in.symbol == "N") return in;
  return p->inputs.front();
}

void BM_ListReadWithItsWriting(benchmark::State& state) {
  const qd::ProcInput& input = densities();
  const std::string list = typed_list(static_cast<size_t>(state.range(0)));
  const std::string_view boxes[] = {"0.1", list};
  for (auto _ : state) {
    const qd::ReadingContext context = qd::reading_context_of_page({}, boxes);
    const qd::TypedReading r = qd::typed_value_read(input, list, "", context);
    benchmark::DoNotOptimize(r.value);
  }
}
BENCHMARK(BM_ListReadWithItsWriting)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
