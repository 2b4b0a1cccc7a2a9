// ask_place.h: placing stated values on inputs one to one. Each value (a
// row) has a score for each input (a column) from the words around it; a
// pair is placed only when its score beats, by the margin, every other
// score of its value and every other score for its input. A value that could
// as well belong elsewhere stays unplaced, and the caller says so.
//
//   match_values_to_slots({{2.0f}, {1.0f}}, 1.5f) -> pairs {(0, 0)}, unplaced rows {1}
//   match_values_to_slots({{1.2f}, {1.0f}}, 1.5f) -> no pair: the input is set aside
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace qd {

struct Placement {
  std::vector<std::pair<size_t, size_t>> pairs;  // (row, column), in placing order
  std::vector<size_t> unplaced_rows;             // ascending
  std::vector<size_t> unfilled_columns;          // ascending
};

// Every row has as many scores as the first; a score of 0 means the value
// cannot go to that input. Scores and products are 32-bit floats.
Placement match_values_to_slots(const std::vector<std::vector<float>>& scores, float margin);

}  // namespace qd
