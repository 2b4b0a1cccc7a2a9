// figures_prefix_grid.cpp: the tracked output re-solved for combinations of
// prefixes of two text inputs, shown as a heat map: rows the first text's
// prefixes, columns the second's, the bottom-right cell the user's answer.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "figures/figures_format.h"
#include "figures/figures_heat_map.h"
#include "figures/figures_kinds.h"
#include "figures/figures_shown_units.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// At most 10 x 10 cells, and only a grid of at least 3 x 3.
constexpr uint64_t kMostPerSide = 10;
// At least nine samples must be left for a grid: with 8 the side comes out as 2 and nothing is
// drawn.
constexpr uint64_t kFewestPerSide = 3;
// The user's own cell counts towards this when it has a value, so three re-solved cells are then
// enough.
constexpr size_t kFewestAnswered = 4;

// The largest s with s * s <= n, exact where the double square root is not.
uint64_t whole_square_root(uint64_t n) {
  // The floating-point root is only a first guess, which the loops move down or up to the exact
  // value. They compare s with n / s instead of squaring s, which could overflow, and the s > 0
  // test avoids dividing by zero when n is 0.
  uint64_t s = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
  while (s > 0 && s > n / s) --s;
  while ((s + 1) <= n / (s + 1)) ++s;
  return s;
}

std::string grid_prefix_of(std::string_view text, size_t chars) {
  return std::string(text.substr(0, utf8_offset_of_char(text, chars)));
}

}  // namespace

std::optional<FigureDraft> figures_prefix_grid(const PlannerContext& context,
                                               SampleBudget& budget, const PrefixText& rows,
                                               const PrefixText& columns, const ItemRef& tracked) {
  // The square of the side never exceeds the samples left, so the budget covers the full grid: 50
  // left gives side 7, 49 cells and at most 48 solves, as the corner needs none.
  const uint64_t side = whole_square_root(figures_samples_left(budget));
  if (side < kFewestPerSide) return std::nullopt;
  const size_t wanted = static_cast<size_t>(std::min(side, kMostPerSide));
  const size_t row_length = utf8_char_count(rows.text);
  const size_t column_length = utf8_char_count(columns.text);
  // A text shorter than wanted gives one position per character, so the grid need not be square: 3
  // letters against 20 with wanted 10 makes 3 rows by 10 columns.
  const std::vector<size_t> row_positions = figures_spread_indices(row_length, wanted);
  const std::vector<size_t> column_positions = figures_spread_indices(column_length, wanted);

  // NaN marks a cell without an answer; cells that get no value below keep it.
  std::vector<std::vector<double>> table(
      row_positions.size(),
      std::vector<double>(column_positions.size(), std::numeric_limits<double>::quiet_NaN()));
  size_t answered = 0;
  const std::vector<std::string> read = figures_read_names(context, std::span(&tracked, 1));
  for (size_t i = 0; i < row_positions.size(); ++i) {
    const size_t pa = row_positions[i];
    // The row's prefix is put in once per row, and each column then replaces the second text in
    // that copy, so both cuts reach the solve together.
    const std::vector<InputItem> with_row =
        figures_inputs_with_text(context.request, rows.name, grid_prefix_of(rows.text, pa));
    for (size_t j = 0; j < column_positions.size(); ++j) {
      const size_t pb = column_positions[j];
      std::optional<double> value;
      // Both position lists end at the full length, so this holds for one cell only, the last of
      // the last row, which is read from the user's answer without spending a sample.
      if (pa == row_length && pb == column_length) {
        value = figures_input_number(context.items, tracked);
      } else if (budget.model != nullptr) {
        const std::vector<InputItem> inputs =
            figures_inputs_with_text(with_row, columns.name, grid_prefix_of(columns.text, pb));
        if (std::optional<Answer> answer = figures_solve_sample(budget, inputs)) {
          value = figures_input_number(figures_shown_answer_values(context, *answer, read), tracked);
        }
      }
      if (value) {
        table[i][j] = *value;
        ++answered;
      }
    }
  }
  // Too sparse a table is dropped only now, after its samples have been spent.
  if (answered < kFewestAnswered) return std::nullopt;

  const std::string quantity = figures_quantity_name(context.items, tracked);
  FigureDraft draft;
  // The labels are built from the same position lists that sized the table, so rows and columns
  // match them one to one.
  draft.body = figures_heat_map(table, figures_row_labels(row_positions, rows.text),
                                figures_column_labels(column_positions, columns.text),
                                context.note);
  draft.title = figures_template("{} for the prefixes of {} and {}", {quantity, rows.name, columns.name});
  draft.caption = figures_template(
      "Each cell: {} for the first letters of {} (row, its last letters shown) and of {} "
      "(column); the bottom-right cell is your full input.",
      {figures_lowercase_first(quantity), rows.name, columns.name});
  return draft;
}

}  // namespace qd
