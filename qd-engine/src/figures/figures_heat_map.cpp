// figures_heat_map.cpp: the grid of shaded squares and its labels.

#include "figures/figures_heat_map.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "figures/figures_colour.h"
#include "figures/figures_format.h"
#include "figures/figures_frame.h"
#include "figures/figures_text.h"
#include "figures/figures_text_width.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// The grid is centred in the band from x 110 to x 110 + kBandWidth.
constexpr double kBandLeft = 110.0;
constexpr double kBandWidth = 394.0;
constexpr double kBandHeight = 254.0;
constexpr double kTop = 52.0;
constexpr double kLargestCell = 70.0;
// Tables of more cells than this are too dense for their numbers.
constexpr size_t kMostValueTexts = 144;
// About this many labels along each side at most.
constexpr size_t kLabelsPerSide = 16;
constexpr size_t kColumnLabelMin = 2;
// Room kept free at the canvas edge.
constexpr double kMargin = 2.0;

std::string sig3(double v) { return num_format_sig_digits(v, 3); }

size_t label_step(size_t count) {
  return std::max<size_t>((count + kLabelsPerSide - 1) / kLabelsPerSide, 1);
}

}  // namespace

std::string figures_heat_map(std::span<const std::vector<double>> rows,
                             std::span<const std::string> row_labels,
                             std::span<const std::string> column_labels, std::string_view note) {
  std::string body;
  if (rows.empty()) return body;
  const size_t row_count = rows.size();
  const size_t column_count = rows.front().size();
  const double r = static_cast<double>(row_count);
  const double c = static_cast<double>(column_count);

  // 394 / 0 is infinite, so a first row without entries leaves the height
  // and the cap to decide.
  const double f = std::min({kBandWidth / c, kBandHeight / r, kLargestCell});
  const double x0 = kBandLeft + (kBandWidth - f * c) / 2.0;
  const double s = std::clamp(f * 0.32, 8.0, 14.0);
  const double t = std::clamp(f * 0.6, 8.0, 12.0);
  // Hundreds of rows leave cells under one unit; a negative width would make
  // the document ill-formed, so the square then shrinks to nothing.
  const double side = std::max(f - 1.0, 0.0);

  double largest = 0.0;
  for (const std::vector<double>& row : rows) {
    for (double v : row) {
      if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    }
  }

  const bool value_texts = row_count * column_count <= kMostValueTexts;
  figures_marker_label(body, note);
  for (size_t ri = 0; ri < row_count; ++ri) {
    const double y = kTop + static_cast<double>(ri) * f;
    const std::vector<double>& row = rows[ri];
    for (size_t ci = 0; ci < row.size(); ++ci) {
      const double v = row[ci];
      const double x = x0 + static_cast<double>(ci) * f;
      if (!std::isfinite(v)) {
        body += figures_template(
            R"(<rect class="qdp-f" x="{:.1}" y="{:.1}" width="{:.1}" height="{2:.1}"/>)",
            {x, y, f});
        continue;
      }
      // |v| / largest is at most 1: the strength stays within 0.12 .. 0.90.
      // The cell is the fill at that strength over a white card, opaque, so
      // that its text has one ink that reads in both themes.
      const double opacity = largest > 0.0 ? 0.12 + 0.78 * std::fabs(v) / largest : 0.12;
      const FigureRgb fill =
          figures_blend(v < 0.0 ? kFigureVioletFill : kFigureAccentFill, opacity, kFigureLightCard);
      body += figures_template(
          R"(<rect class="{}" x="{:.1}" y="{:.1}" width="{:.1}" height="{:.1}" style="fill:{}"/>)",
          {v < 0.0 ? "qdp-hn" : "qdp-hp", x, y, side, side, figures_hex(fill)});
      if (value_texts) {
        // As large as fits in the cell, down to 7 units; a text that does
        // not fit even then is left out rather than run into its neighbour.
        const std::string text = sig3(v);
        FigureFont font{FigureFace::mono, s};
        while (font.size > 7.0 && figures_text_width(font, text) > side - 2.0) font.size -= 1.0;
        if (figures_text_width(font, text) <= side - 2.0 && font.size <= side) {
          body += figures_template(
              R"(<text class="qdp-ht" x="{:.1}" y="{:.1}" text-anchor="middle" style="font-size:{}px;fill:{}">{}</text>)",
              {x + side / 2.0, y + side / 2.0 + 0.35 * font.size, font.size, figures_ink_on(fill),
               figures_xml_escape(text)});
        }
      }
    }
  }

  // Row labels end left of the grid; column labels below it keep their
  // ends, which tell them apart, within the columns they head.
  const FigureFont label_font{FigureFace::sans, t};
  const size_t row_step = label_step(row_count);
  for (size_t k = 0; k < row_labels.size(); k += row_step) {
    body += figures_template(
        R"(<text class="qdp-lt" x="{:.1}" y="{:.1}" text-anchor="end" style="font-size:{}px">{}</text>)",
        {x0 - 5.0, kTop + (static_cast<double>(k) + 0.5) * f + 0.35 * t, t,
         figures_xml_escape(figures_fit_text(row_labels[k], label_font, x0 - 5.0 - kMargin))});
  }

  const size_t column_step = label_step(column_count);
  const double column_room = f * static_cast<double>(column_step) - 2.0;
  const double label_y = kTop + r * f + 15.0;
  for (size_t k = 0; k < column_labels.size(); k += column_step) {
    std::string label = column_labels[k];
    for (size_t n = utf8_char_count(label); n > kColumnLabelMin &&
                                            figures_text_width(label_font, label) > column_room;) {
      label = figures_truncate_left(column_labels[k], --n);
    }
    if (figures_text_width(label_font, label) > column_room) continue;
    body += figures_template(
        R"(<text class="qdp-lt" x="{:.1}" y="{:.1}" text-anchor="middle" style="font-size:{}px">{}</text>)",
        {x0 + (static_cast<double>(k) + 0.5) * f, label_y, t, figures_xml_escape(label)});
  }
  return body;
}

}  // namespace qd
