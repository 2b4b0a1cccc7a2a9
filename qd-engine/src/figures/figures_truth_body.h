// figures_truth_body.h: the two bodies of the truth-table figure: a table of
// one row per assignment of 0 and 1 to up to 4 variables, and a Karnaugh map
// of one column of values for 5 or 6 variables, whose rows and columns follow
// the Gray code so that neighbouring cells differ in one variable.
//
//   figures_draw_truth_table({"A", "B"}, {TruthColumn{"y", {0, 1, 1, 1}}}, true, 2, note)
//   figures_draw_karnaugh_map({"A", "B", "C", "D", "E"}, cells, true, 26, note)
//
// Assignment numbers: for n variables in a given order, variable i (from 0)
// is true in assignment r when bit n - 1 - i of r is set, so the first
// variable is the most significant bit. Both writers only draw; they never
// fail: an absent cell is a dash in the table and an outlined empty square in
// the map, and a cell beyond a column's list counts as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// One tabulated column: its name and one cell per assignment number (it may
// hold fewer; the missing ones are absent).
struct TruthColumn {
  std::string name;
  std::vector<std::optional<double>> cells;
};

// The Gray code of j: j XOR (j >> 1).
uint64_t figures_gray_code(uint64_t j);

// The SVG body of a truth table: the variables' columns, then the columns'
// values; the row of `ring_number` outlined when `ring` is set. Meant for
// 1 to 4 variables; more rows only shrink to fit.
std::string figures_draw_truth_table(std::span<const std::string> variables,
                                     std::span<const TruthColumn> columns, bool ring,
                                     uint64_t ring_number, std::string_view note);

// The SVG body of a Karnaugh map of one column of cells: the first
// floor(n / 2) variables label the rows, the others the columns. Meant for 5
// or 6 variables.
std::string figures_draw_karnaugh_map(std::span<const std::string> variables,
                                      std::span<const std::optional<double>> cells, bool ring,
                                      uint64_t ring_number, std::string_view note);

}  // namespace qd
