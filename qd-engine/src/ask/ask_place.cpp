// Placing stated values on inputs: repeatedly the best free pair, placed
// when it beats both its rivals by the margin; otherwise its row (or column)
// is set aside for good and the others go on competing.
#include "ask/ask_place.h"

namespace qd {
namespace {

struct Line {
  bool free = true;
  bool aside = false;
  bool open() const { return free && !aside; }
};

// The greater of a and b; a NaN b is passed over.
float max_of(float a, float b) { return b > a ? b : a; }

}  // namespace

Placement match_values_to_slots(const std::vector<std::vector<float>>& scores, float margin) {
  const size_t rows = scores.size();
  const size_t columns = rows == 0 ? 0 : scores.front().size();
  std::vector<Line> row(rows), column(columns);
  Placement out;

  for (size_t pass = 0; columns > 0 && pass < rows + columns; ++pass) {
    // The greatest positive score among the open rows and columns; of equal
    // scores the first in row-by-row order.
    bool found = false;
    size_t r = 0, c = 0;
    float best = 0.0f;
    for (size_t i = 0; i < rows; ++i) {
      if (!row[i].open()) continue;
      for (size_t j = 0; j < columns; ++j) {
        if (!column[j].open()) continue;
        if (scores[i][j] > best) {
          best = scores[i][j];
          r = i;
          c = j;
          found = true;
        }
      }
    }
    if (!found) break;

    // Rivals count every other entry, placed or set aside too.
    float row_rival = 0.0f, column_rival = 0.0f;
    for (size_t j = 0; j < columns; ++j)
      if (j != c) row_rival = max_of(row_rival, scores[r][j]);
    for (size_t i = 0; i < rows; ++i)
      if (i != r) column_rival = max_of(column_rival, scores[i][c]);

    if (margin * row_rival > best) {
      row[r].aside = true;
    } else if (margin * column_rival > best) {
      column[c].aside = true;
    } else {
      row[r].free = false;
      column[c].free = false;
      out.pairs.emplace_back(r, c);
    }
  }
  for (size_t i = 0; i < rows; ++i)
    if (row[i].free) out.unplaced_rows.push_back(i);
  for (size_t j = 0; j < columns; ++j)
    if (column[j].free) out.unfilled_columns.push_back(j);
  return out;
}

}  // namespace qd
