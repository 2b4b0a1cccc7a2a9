// figures_bar_chart.cpp: range, layout, bars, value texts and labels of a
// bar figure.

#include "figures/figures_bar_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "figures/figures_format.h"
#include "figures/figures_layout.h"
#include "figures/figures_legend.h"
#include "figures/figures_text.h"
#include "figures/figures_numbers.h"
#include "figures/figures_text_width.h"

namespace qd {
namespace {

// Value texts only while every bar still has room for its own text.
constexpr size_t kMaxTextBars = 16;
// No value text stands higher than this baseline, so that a bar reaching
// the top of the plot keeps its text clear of the legend row.
constexpr double kTopTextBaseline = 55.0;
// All positive values whose largest is more than this times the smallest
// go on a logarithmic axis, padded at both ends by this share of its
// decades.
constexpr double kLogRatio = 100.0;
constexpr double kLogPadShare = 0.09;
// Room between two neighbouring texts.
constexpr double kTextGap = 4.0;
// The baseline of the second row of bar labels, above the x title's row.
constexpr double kSecondLabelRow = 311.0;

// A bar's value as the axis writes its numbers: in the axis's power of
// ten, which its title carries ("324.8" under "(10^6)" for 3.248e8).
std::string value_text(double v, int power) {
  return figures_sig4(power == 0 ? v : v / std::pow(10.0, static_cast<double>(power)));
}

// True when every value text fits over its own bar.
bool value_texts_fit(std::span<const BarSeries> series, size_t n, double room, int power) {
  for (const BarSeries& s : series) {
    for (size_t l = 0; l < n && l < s.values.size(); ++l) {
      if (!s.values[l]) continue;
      if (figures_text_width(FigureFont::value, value_text(*s.values[l], power)) > room) return false;
    }
  }
  return true;
}

}  // namespace

std::optional<PlotAxis> figures_bar_chart_y_axis(std::span<const BarSeries> series) {
  bool any = false;
  double mn = std::numeric_limits<double>::infinity();
  double mx = -std::numeric_limits<double>::infinity();
  for (const BarSeries& s : series) {
    for (const std::optional<double>& v : s.values) {
      if (!v) continue;
      any = true;
      if (!std::isfinite(*v)) continue;
      mn = std::min(mn, *v);
      mx = std::max(mx, *v);
    }
  }
  if (!any) return std::nullopt;
  if (!(mn <= mx)) {
    mn = 0.0;
    mx = 0.0;
  }
  constexpr double kLargest = std::numeric_limits<double>::max();
  // Past a ratio of 100 the smallest bar would be a sliver of a pixel on a
  // linear axis (a dilution series 1, 0.1, 0.01, 0.001).
  if (mn > 0.0 && mx / mn > kLogRatio) {
    // 9 % of the decades at each end: the tallest bar leaves room for its
    // text below the legend row.
    const double pad = std::pow(10.0, kLogPadShare * std::log10(mx / mn));
    return PlotAxis{mn / pad, std::min(mx * pad, kLargest), kPlotBottom, kPlotTop, true};
  }
  // Bars are measured from zero, so zero is always on the axis.
  double t = std::max(mx, 0.0);
  double u = std::min(mn, 0.0);
  if (!(u < t) || !std::isfinite(t - u)) {
    const double pad = u == 0.0 ? 1.0 : 0.1 * std::fabs(u);
    u -= pad;
    t += pad;
  }
  // Room above the tallest bar for its value text, below the legend row.
  const double e = 0.08 * (t / 2.0 - u / 2.0) * 2.0;
  return PlotAxis{std::max(u - e, -kLargest), std::min(t + e, kLargest), kPlotBottom, kPlotTop,
                  false};
}

std::string figures_bar_chart(std::span<const std::string> labels,
                              std::span<const BarSeries> series,
                              std::span<const size_t> highlight, std::string_view x_title,
                              std::string_view y_title, std::string_view note) {
  const std::optional<PlotAxis> axis = figures_bar_chart_y_axis(series);
  if (labels.empty() || !axis) return {};
  const PlotAxis& y = *axis;
  std::string body;
  const FigureAxesTicks ticks = figures_axes_ticks(std::nullopt, y, y_title);
  const int power = figures_axis_powers(ticks).y;
  figures_draw_axes(body, std::nullopt, y, x_title, y_title, note, ticks);

  const size_t n = labels.size();
  const size_t m = series.size();
  const double slot = kPlotWidth / static_cast<double>(n);
  const double pitch = std::min(0.78 * slot / static_cast<double>(m), 60.0);
  const double width = std::max(pitch - 1.0, 1.0);
  // Every bar keeps its label: too many for one row, they alternate
  // between two rows, each label then having two slots' room; only labels
  // too wide even for that are thinned to every k-th bar.
  const bool staggered =
      n > 14 && std::all_of(labels.begin(), labels.end(), [&](const std::string& label) {
        return figures_text_width(FigureFont::tick, label) <= 2.0 * slot - kTextGap;
      });
  const size_t label_every = staggered ? 1 : std::max<size_t>((n + 13) / 14, 1);
  const double label_room = staggered ? 2.0 * slot : slot * static_cast<double>(label_every);
  const double base = y.log ? kPlotBottom : figures_axis_map(y, 0.0);
  // Value texts that would run into each other are left out: the axis
  // still reads the bars.
  const bool texts = n * m <= kMaxTextBars &&
                     value_texts_fit(series, n, (m < 2 ? slot : pitch) - kTextGap, power);
  // What the legend must keep clear of, should it go inside the plot.
  std::vector<FigureBox> drawn;
  const bool highlight_mode = !highlight.empty() && m < 2;

  for (size_t l = 0; l < n; ++l) {
    const double cx = (static_cast<double>(l) + 0.5) * slot + kPlotLeft;
    for (size_t k = 0; k < m; ++k) {
      const std::vector<std::optional<double>>& values = series[k].values;
      if (l >= values.size() || !values[l]) continue;
      const double v = *values[l];
      const double x =
          cx - static_cast<double>(m) * pitch / 2.0 + static_cast<double>(k) * pitch;
      const double Y = figures_axis_map(y, v);
      const double top = std::min(Y, base);
      const double reach = std::fabs(Y - base);
      const double height = std::max(reach, 0.5);
      std::string cls;
      if (highlight_mode) {
        const bool lit = std::find(highlight.begin(), highlight.end(), l) != highlight.end();
        cls = lit ? "qdp-b" : "qdp-b4";
      } else {
        cls = figures_series_class("b", k);
      }
      body += figures_template(
          R"(<rect class="{}" x="{:.1}" y="{:.1}" width="{:.1}" height="{:.1}"/>)",
          {cls, x, top, width, height});
      drawn.push_back(FigureBox{x, top, x + width, top + height});
      if (texts) {
        // Above a rising bar, below a hanging one.
        const double baseline =
            std::max((v >= 0.0 || y.log) ? top - 4.0 : top + reach + 13.0, kTopTextBaseline);
        const std::string text = value_text(v, power);
        body += figures_template(
            R"(<text class="qdp-bt" x="{:.1}" y="{:.1}" text-anchor="middle">{}</text>)",
            {x + pitch / 2.0, baseline, figures_xml_escape(text)});
        drawn.push_back(figures_text_box(FigureFont::value, text, x + pitch / 2.0, baseline, "middle"));
      }
    }
    if (l % label_every == 0) {
      // A name too wide for its room takes the second row too, broken at
      // a blank; only one that two rows cannot hold is cut, at a word.
      const double room = std::min(label_room, kPlotWidth) - kTextGap;
      std::vector<std::string> lines{labels[l]};
      if (figures_text_width(FigureFont::tick, labels[l]) > room) {
        const auto split = staggered ? std::nullopt : figures_split_title(labels[l], FigureFont::tick, room);
        lines = split ? std::vector<std::string>{split->first, split->second}
                      : std::vector<std::string>{figures_fit_words(labels[l], FigureFont::tick, room)};
      }
      for (size_t k = 0; k < lines.size(); ++k) {
        body += figures_template(
            R"(<text class="qdp-t" x="{:.1}" y="{}" text-anchor="middle">{}</text>)",
            {cx, (staggered && l % 2 == 1) || k == 1 ? kSecondLabelRow : 298.0, figures_xml_escape(lines[k])});
      }
    }
  }
  if (m >= 2) {
    std::vector<LegendEntry> entries;
    entries.reserve(m);
    for (size_t k = 0; k < m; ++k) {
      entries.push_back(LegendEntry{series[k].name, figures_series_class("b", k)});
    }
    figures_place_legend(body, entries, FigureObstacles{{}, {}, drawn});
  }
  return body;
}

}  // namespace qd
