// figures_matrix_cells.cpp: the answer's first matrix-valued output drawn as
// a heat map, rows and columns numbered from 1. Drawn from the user's answer
// alone: no sample is spent.

#include <string>
#include <vector>

#include "figures/figures_choice_bars.h"
#include "figures/figures_entries_plot.h"
#include "figures/figures_format.h"
#include "figures/figures_heat_map.h"
#include "figures/figures_kinds.h"
#include "figures/figures_text.h"

namespace qd {
namespace {


std::vector<std::string> numbered(size_t count) {
  std::vector<std::string> out;
  out.reserve(count);
  for (size_t k = 1; k <= count; ++k) out.push_back(std::to_string(k));
  return out;
}

}  // namespace

std::optional<FigureDraft> figures_matrix_cells(const PlannerContext& context) {
  for (const NamedValue& item : context.items) {
    // Edge lists and edge weights are the network's to draw.
    if (item.name.find("edge") != std::string::npos) continue;
    std::optional<std::vector<std::vector<double>>> matrix = figures_read_point_list(item.value);
    // A single entry is a number, not a table.
    if (!matrix || matrix->size() * matrix->front().size() <= 1) continue;

    const size_t rows = matrix->size();
    const size_t columns = matrix->front().size();
    FigureDraft draft;
    draft.body = figures_heat_map(*matrix, numbered(rows), numbered(columns), context.note);
    const std::string what = figures_without_hints(item.meaning.empty() ? item.name : item.meaning);
    draft.title = figures_template("{} ({} x {})", {figures_computed_title(what), rows, columns});
    draft.caption = figures_template(
        "Each cell is one entry of {} for your inputs (row by row; shade by size and sign).",
        {item.name});
    return draft;
  }
  return std::nullopt;
}

}  // namespace qd
