// The truth table and the Karnaugh map. Font sizes are written as the
// shortest text that reads back as the same double, every other coordinate
// with one decimal.

#include "figures/figures_truth_body.h"

#include <algorithm>
#include <cmath>

#include "figures/figures_boolean.h"
#include "figures/figures_colour.h"
#include "figures/figures_format.h"
#include "figures/figures_text_width.h"
#include "figures/figures_frame.h"
#include "figures/figures_text.h"
#include "text/num_text.h"

namespace qd {
namespace {

// The drawing area of the table and the map, in user units.
constexpr double kTableHeight = 300.0;
constexpr double kTableWidth = 440.0;
constexpr double kTableTop = 34.0;
constexpr double kDocumentWidth = 520.0;
constexpr double kRowHeightMax = 24.0;
constexpr double kColumnWidthMax = 72.0;
constexpr double kMapWidth = 380.0;
constexpr double kMapHeight = 240.0;
constexpr double kMapCellMax = 48.0;
constexpr double kMapLeft = 120.0;
constexpr double kMapTop = 74.0;

// Keeps text between 8 and 14 units whatever the cell size: a 24-unit row asks for 0.72 * 24 =
// 17.28 and gets 14. At the lower bound the text stays at 8 even when the row is lower than that.
double font_size(double x) { return std::min(std::max(x, 8.0), 14.0); }

// A cell value: its class by whether it is 0 (a NaN is not), its text with
// 4 significant digits.
const char* value_class(double v) { return v == 0.0 ? "qdp-b4" : "qdp-b"; }

std::string truth_value_text(double v) { return figures_xml_escape(num_format_sig_digits(v, 4)); }

// The bounds test lets a column hold fewer cells than there are assignments: an index past the end
// gives the same nullopt as a cell stored without a value.
std::optional<double> cell_at(std::span<const std::optional<double>> cells, uint64_t k) {
  return k < cells.size() ? cells[k] : std::nullopt;
}

// The `digits` low bits of x, most significant first, as 0 and 1.
std::string binary_digits(uint64_t x, size_t digits) {
  std::string out;
  // Counts d down from digits - 1 to 0; testing before the decrement keeps the unsigned index from
  // wrapping. 6 in 3 digits gives "110", and 0 digits give an empty string.
  for (size_t d = digits; d-- > 0;) out += ((x >> d) & 1u) != 0 ? '1' : '0';
  return out;
}

std::string join_escaped(std::span<const std::string> names, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += sep;
    out += names[i];
  }
  // Escapes once, after joining, so names and separators are both still plain text up to here.
  return figures_xml_escape(out);
}

}  // namespace

// Consecutive results differ in one bit: 0, 1, 2, 3 become 0, 1, 3, 2, that is 00, 01, 11, 10. The
// map uses this both for its labels and to find the cell that belongs at each place.
uint64_t figures_gray_code(uint64_t j) { return j ^ (j >> 1); }

std::string figures_draw_truth_table(std::span<const std::string> variables,
                                     std::span<const TruthColumn> columns, bool ring,
                                     uint64_t ring_number, std::string_view note) {
  std::string body;
  // Runs before the size test, so a table with too many variables still returns what was written
  // for the note.
  figures_marker_label(body, note);
  // Beyond six variables there are more rows than the figure can show.
  if (variables.size() > kFiguresBooleanMaxVariables) return body;
  const size_t n = variables.size();
  const uint64_t rows = uint64_t{1} << n;
  const size_t all = n + columns.size();
  // The header counts as a row, hence rows + 1. Four variables give 300 / 17 = 17.6 units a row;
  // two would give 60 and are held at 24.
  const double h = std::min(kTableHeight / static_cast<double>(rows + 1), kRowHeightMax);
  // With neither variables nor columns the division would be by zero, so the maximum width stands
  // in.
  const double w = all == 0 ? kColumnWidthMax
                            : std::min(kTableWidth / static_cast<double>(all), kColumnWidthMax);
  const double height = h * static_cast<double>(rows + 1);
  // Centres the table in its area. Two variables and one column make it 5 * 24 = 120 high and 3 *
  // 72 = 216 wide, so top is 90 + 34 = 124 and left is (520 - 216) / 2 = 152.
  const double top = (kTableHeight - height) / 2 + kTableTop;
  const double width = w * static_cast<double>(all);
  const double left = (kDocumentWidth - width) / 2;
  // The baseline's distance below the top of a row. Unlike the font size it is not clamped, so it
  // keeps its place in the row as rows shrink.
  const double b = 0.72 * h;
  const double f = font_size(0.72 * h);

  for (size_t i = 0; i < all; ++i) {
    const std::string& name = i < n ? variables[i] : columns[i - n].name;
    // The name is cut with the same face and size f it is drawn in; measuring with another font
    // would let it run into the next column.
    body += figures_template(
        R"(<text class="qdp-bt" x="{:.1}" y="{:.1}" text-anchor="middle" style="font-size:{}px">{}</text>)",
        {left + (static_cast<double>(i) + 0.5) * w, top + b, f,
         figures_xml_escape(figures_fit_text(name, FigureFont{FigureFace::sans_bold, f}, w - 2))});
  }
  // The vertical line parts the variables from the value columns, the horizontal one runs under
  // the header. The argument order counts on a plain placeholder continuing after the last
  // numbered one: after {2} the second line takes arguments 3 to 6.
  body += figures_template(
      R"(<line class="qdp-g" x1="{:.1}" y1="{:.1}" x2="{0:.1}" y2="{2:.1}"/>)"
      R"(<line class="qdp-g" x1="{:.1}" y1="{:.1}" x2="{:.1}" y2="{:.1}"/>)",
      {left + static_cast<double>(n) * w, top, top + height, left, top + h, left + width, top + h});

  for (uint64_t r = 0; r < rows; ++r) {
    // Row 0 starts one row height down, below the header.
    const double t = top + static_cast<double>(r + 1) * h;
    for (size_t i = 0; i < n; ++i) {
      const bool bit = ((r >> (n - 1 - i)) & 1u) != 0;
      body += figures_template(
          R"(<text class="qdp-t" x="{:.1}" y="{:.1}" text-anchor="middle" style="font-size:{}px">{}</text>)",
          {left + (static_cast<double>(i) + 0.5) * w, t + b, f, bit ? "1" : "0"});
    }
    for (size_t c = 0; c < columns.size(); ++c) {
      const double x0 = left + static_cast<double>(n + c) * w;
      const std::optional<double> v = cell_at(columns[c].cells, r);
      if (v) {
        const FigureCellPaint paint = figures_cell_paint(value_class(*v));
        // The filled box is inset by 3 at the sides and 1 above and below, so neighbouring boxes
        // do not touch.
        body += figures_template(
            R"(<rect class="{}" x="{:.1}" y="{:.1}" width="{:.1}" height="{:.1}" style="fill:{}"/>)"
            R"(<text class="qdp-bt" x="{:.1}" y="{:.1}" text-anchor="middle" style="font-size:{}px;fill:{}">{}</text>)",
            {value_class(*v), x0 + 3, t + 1, w - 6, h - 2, paint.fill, x0 + w / 2, t + b, f,
             paint.ink, truth_value_text(*v)});
      } else {
        body += figures_template(
            R"(<text class="qdp-t" x="{:.1}" y="{:.1}" text-anchor="middle" style="font-size:{}px">-</text>)",
            {x0 + w / 2, t + b, f});
      }
    }
    // Written after the row's cells, so the outline lies over them. A ring_number of rows or more
    // matches no row and draws nothing.
    if (ring && r == ring_number) {
      body += figures_template(
          R"(<rect class="qdp-k" x="{:.1}" y="{:.1}" width="{:.1}" height="{:.1}"/>)",
          {left - 2, t, width + 4, h});
    }
  }
  return body;
}

std::string figures_draw_karnaugh_map(std::span<const std::string> variables,
                                      std::span<const std::optional<double>> cells, bool ring,
                                      uint64_t ring_number, std::string_view note) {
  std::string body;
  figures_marker_label(body, note);
  if (variables.size() > kFiguresBooleanMaxVariables) return body;
  const size_t n = variables.size();
  // For an odd n the extra variable goes to the columns: 5 variables give 4 rows of 8 cells, 6
  // give 8 rows of 8.
  const size_t a = n / 2;
  const size_t c = n - a;
  const uint64_t row_count = uint64_t{1} << a;
  const uint64_t column_count = uint64_t{1} << c;
  const double K = static_cast<double>(column_count);
  const double R = static_cast<double>(row_count);
  // The tightest of the three limits keeps cells square: 5 variables give min(47.5, 60, 48) =
  // 47.5, and 6 give min(47.5, 30, 48) = 30.
  const double s = std::min({kMapWidth / K, kMapHeight / R, kMapCellMax});
  const double f = font_size(0.4 * s);
  // Centres the grid in the map's width: for 6 variables it is 8 * 30 = 240 wide and starts at 70
  // + 120 = 190.
  const double x0 = (kMapWidth - K * s) / 2 + kMapLeft;

  const std::span<const std::string> row_names = variables.first(a);
  const std::span<const std::string> column_names = variables.subspan(a);
  // The row names end 40 units left of the grid, which leaves room for the row digits that end 6
  // units left of it.
  body += figures_template(R"(<text class="qdp-l" x="{:.1}" y="48" text-anchor="middle">{}</text>)"
                           R"(<text class="qdp-l" x="{:.1}" y="{:.1}" text-anchor="end">{}</text>)",
                           {x0 + K * s / 2, join_escaped(column_names, " "), x0 - 40, 68.0,
                            join_escaped(row_names, " ")});
  for (uint64_t j = 0; j < column_count; ++j) {
    body += figures_template(
        R"(<text class="qdp-lt" x="{:.1}" y="{:.1}" text-anchor="middle">{}</text>)",
        {x0 + (static_cast<double>(j) + 0.5) * s, 68.0, binary_digits(figures_gray_code(j), c)});
  }
  for (uint64_t i = 0; i < row_count; ++i) {
    const double t = kMapTop + static_cast<double>(i) * s;
    body +=
        figures_template(R"(<text class="qdp-lt" x="{:.1}" y="{:.1}" text-anchor="end">{}</text>)",
                         {x0 - 6, t + s / 2 + 4, binary_digits(figures_gray_code(i), a)});
    for (uint64_t j = 0; j < column_count; ++j) {
      // Turns the place (i, j) into an assignment number: the row's code fills the high bits and
      // the column's the low c bits. With 5 variables, i = 2 and j = 3 give codes 3 and 2, so k =
      // 3 * 8 + 2 = 26, or 11010. Cells and ring are both looked up by k, not by place.
      const uint64_t k = figures_gray_code(i) * column_count + figures_gray_code(j);
      const double x = x0 + static_cast<double>(j) * s;
      const std::optional<double> v = cell_at(cells, k);
      if (v) {
        const FigureCellPaint paint = figures_cell_paint(value_class(*v));
        // Squares are s - 2 wide, leaving a gap of 2, so the text's centre is s / 2 - 1 from the
        // left edge; 0.35 * f lowers the baseline to centre the digits by eye height.
        body += figures_template(
            R"(<rect class="{}" x="{:.1}" y="{:.1}" width="{:.1}" height="{:.1}" style="fill:{}"/>)"
            R"(<text class="qdp-bt" x="{:.1}" y="{:.1}" text-anchor="middle" style="font-size:{}px;fill:{}">{}</text>)",
            {value_class(*v), x, t, s - 2, s - 2, paint.fill, x + s / 2 - 1, t + s / 2 + 0.35 * f,
             f, paint.ink, truth_value_text(*v)});
      } else {
        body += figures_template(
            R"(<rect class="qdp-f" x="{:.1}" y="{:.1}" width="{:.1}" height="{:.1}"/>)",
            {x, t, s - 2, s - 2});
      }
      if (ring && k == ring_number) {
        // Reaches 2 units beyond the drawn square on each side, up to where the next square
        // begins.
        body += figures_template(
            R"(<rect class="qdp-k" x="{:.1}" y="{:.1}" width="{:.1}" height="{:.1}"/>)",
            {x - 2, t - 2, s + 2, s + 2});
      }
    }
  }
  return body;
}

}  // namespace qd
