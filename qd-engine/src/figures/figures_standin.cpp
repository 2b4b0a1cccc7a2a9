// figures_standin.cpp: a planner that draws nothing, in place of the figure
// code until it is written. Every answer shows without figures.
#include "figures/figures.h"

namespace qd {

std::vector<Figure> figures_plan(const Model&, std::string_view, std::span<const InputItem>,
                                 std::optional<std::string_view>, std::optional<uint64_t>,
                                 std::optional<double>, std::optional<FiguresSolved>) {
  return {};
}

}  // namespace qd
