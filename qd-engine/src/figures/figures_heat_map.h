// figures_heat_map.h: a table of numbers drawn as a grid of squares, shaded
// by sign and size against the largest entry, with the numbers printed in
// small tables and short row and column labels; and the figure of an
// answer's first matrix-valued output drawn that way.
//
//   figures_heat_map({{1, -2}, {0.5, NaN}}, {"1", "2"}, {"1", "2"}, note)
//       -> a half-shaded pink square for 1, a fully shaded violet one for
//          -2, a pale pink one for 0.5 and an empty outline for the NaN
//   figures_matrix_cells(context)
//       -> "The computed transition matrix (3 x 4)"
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_records.h"

namespace qd {

// The SVG elements of the grid: the answer note, one square per entry (an
// outlined empty square for one that is not finite), the value texts when
// the table has at most 144 cells (counted on the first row's length), then
// the row and column labels that exist, thinned to at most about 16 each.
// Rows may differ in length; each is drawn with its own entries. A table of
// no rows gives an empty body.
std::string figures_heat_map(std::span<const std::vector<double>> rows,
                             std::span<const std::string> row_labels,
                             std::span<const std::string> column_labels, std::string_view note);

}  // namespace qd
