// The figures of every synthetic capability, for the kinds this model's own
// capabilities never reach: planned with the clock frozen, each document is
// well-formed XML in the figures' own vocabulary and draws in both themes.
// The documents and drawings are left under <build>/figures/ for a look, as
// synthetic-<request>-<slug>.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures.h"
#include "../support/figure_files.h"
#include "../support/figures_synthetic_all.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// A request's name as a file name: letters and digits, the rest "-".
std::string file_word(std::string_view name) {
  std::string out;
  for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  return out;
}

// One case per kind, so that ctest -j spreads the drawing over the cores.
class FiguresSynthetic : public testing::TestWithParam<std::string_view> {};

const SyntheticKind& kind_named(std::string_view name) {
  for (const SyntheticKind& k : synthetic_kinds()) {
    if (k.name == name) return k;
  }
  return synthetic_kinds().front();  // not reached: the names come from the same list
}

std::vector<std::string_view> kind_names() {
  std::vector<std::string_view> names;
  for (const SyntheticKind& k : synthetic_kinds()) names.push_back(k.name);
  return names;
}

TEST_P(FiguresSynthetic, EveryFigureIsWellFormedAndDrawsInBothThemes) {
  const SyntheticKind& kind = kind_named(GetParam());
  size_t drawn = 0;
  for (const SyntheticRequest& r : kind.requests()) {
    SCOPED_TRACE(r.key + ": " + r.name);
    const std::vector<Figure> figures = figures_plan(
        synthetic_all_model(), r.key, r.items, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, [] { return std::chrono::nanoseconds(0); });
    for (const Figure& f : figures) {
      SCOPED_TRACE(f.title);
      expect_figure_document(f.svg);
      drawn += save_figure_files("synthetic-" + file_word(r.name) + "-" + f.slug, f.svg);
    }
  }
  // Some requests exist to show a kind giving up; every kind draws.
  EXPECT_GT(drawn, 0u) << kind.name;
}

INSTANTIATE_TEST_SUITE_P(Kind, FiguresSynthetic, testing::ValuesIn(kind_names()),
                         [](const testing::TestParamInfo<std::string_view>& info) {
                           return std::string(info.param);
                         });

}}  // namespace
}  // namespace qd
