// figures_legend.cpp: the legend row, or a column inside the plot where the
// row cannot hold every name whole.

#include "figures/figures_legend.h"

#include <algorithm>
#include <optional>

#include "figures/figures_format.h"

namespace qd {
namespace {

// A wrapped name's lines are at most this wide: two of them hold most
// quantity names ("Inside permeant anion" / "concentration").
constexpr double kColumnWrap = 190.0;
// Line pitch of the legend's 13-unit font, and the gap between entries.
constexpr double kLinePitch = 15.0;
constexpr double kEntrySpace = 3.0;
// The swatch and its gap before the name; the column's distance from the
// frame, and the room kept clear around it.
constexpr double kSwatchRoom = 16.0;
constexpr double kInset = 6.0;
constexpr double kClearance = 4.0;
// The step of the places tried along the plot's edges.
constexpr double kSlideStep = 12.0;

}  // namespace

std::vector<std::string> figures_wrap_words(std::string_view text, const FigureFont& font, double room) {
  if (figures_text_width(font, text) <= room) return {std::string(text)};
  // The words, a parenthesis kept in one piece with what it holds.
  std::vector<std::string_view> words;
  size_t start = 0, depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && depth > 0) --depth;
    if (text[i] == ' ' && depth == 0) {
      if (i > start) words.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < text.size()) words.push_back(text.substr(start));
  std::vector<std::string> lines;
  for (const std::string_view word : words) {
    if (!lines.empty() && figures_text_width(font, lines.back() + " " + std::string(word)) <= room) {
      lines.back() += " " + std::string(word);
    } else {
      lines.emplace_back(word);
    }
  }
  return lines;
}

void figures_place_legend(std::string& body, std::span<const LegendEntry> entries,
                          const FigureObstacles& obstacles) {
  if (figures_legend_row_holds(entries)) {
    figures_draw_legend(body, entries);
    return;
  }
  const FigureFont& font = FigureFont::legend;
  const FigureBox probe = figures_text_box(font, "", 0.0, 0.0, "start");  // ascent and descent
  struct Entry {
    const LegendEntry* entry;
    std::vector<std::string> lines;
  };
  std::vector<Entry> column;
  double width = 0.0, height = 0.0;
  for (const LegendEntry& e : entries) {
    if (e.label.empty()) continue;
    Entry c{&e, figures_wrap_words(e.label, font, kColumnWrap)};
    for (const std::string& line : c.lines) width = std::max(width, figures_text_width(font, line));
    height += (column.empty() ? 0.0 : kEntrySpace) + kLinePitch * static_cast<double>(c.lines.size());
    column.push_back(std::move(c));
  }
  width += kSwatchRoom;
  const double x_room = kPlotWidth - 2.0 * kInset, y_room = kPlotHeight - 2.0 * kInset;
  std::optional<FigureBox> spot;
  auto try_at = [&](double x0, double y0) {
    const FigureBox around{x0 - kClearance, y0 - kClearance, x0 + width + kClearance,
                           y0 + height + kClearance};
    if (!spot && !figures_box_meets_obstacles(around, obstacles)) spot = FigureBox{x0, y0, x0 + width, y0 + height};
  };
  if (!column.empty() && width <= x_room && height <= y_room) {
    const double left = kPlotLeft + kInset, right = kPlotRight - kInset - width;
    const double top = kPlotTop + kInset, bottom = kPlotBottom - kInset - height;
    // The corners first, then along the top and bottom edges from the
    // right, then down the sides.
    for (const double y0 : {top, bottom}) {
      for (const double x0 : {right, left}) try_at(x0, y0);
    }
    const int across = static_cast<int>((right - left) / kSlideStep);
    const int down = static_cast<int>((bottom - top) / kSlideStep);
    for (const double y0 : {top, bottom}) {
      for (int k = 1; k < across; ++k) try_at(right - kSlideStep * k, y0);
    }
    for (const double x0 : {right, left}) {
      for (int k = 1; k < down; ++k) try_at(x0, top + kSlideStep * k);
    }
  }
  if (!spot) {
    figures_draw_legend(body, entries);
    return;
  }
  // The first line's ascent starts at the box's top; the swatch stands on
  // the first line as in the row (10 high, 9 above the baseline).
  double baseline = spot->y0 - probe.y0 + (kLinePitch - (probe.y1 - probe.y0)) / 2.0;
  for (const Entry& c : column) {
    body += figures_template(R"(<rect class="{}" x="{:.1}" y="{:.1}" width="12" height="10"/>)",
                             {c.entry->cls, spot->x0, baseline - 9.0});
    for (const std::string& line : c.lines) {
      body += figures_template(R"(<text class="qdp-lt" x="{:.1}" y="{:.1}">{}</text>)",
                               {spot->x0 + kSwatchRoom, baseline, figures_xml_escape(line)});
      baseline += kLinePitch;
    }
    baseline += kEntrySpace;
  }
}

}  // namespace qd
