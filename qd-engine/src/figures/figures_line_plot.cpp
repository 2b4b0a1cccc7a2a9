// figures_line_plot.cpp: ranges, bands, lines, dots, legend and marker of a
// line figure.

#include "figures/figures_line_plot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "figures/figures_format.h"
#include "figures/figures_text.h"
#include "runtime/unicode_text.h"

namespace qd {
namespace {

// A series with at most this many points is sparse enough to show its
// samples as dots; dots are never drawn for more than kMaxDots points.
constexpr size_t kSparsePoints = 12;
constexpr size_t kMaxDots = 64;

// An empty, reversed or unbounded range gets room around its low end, so
// that a single value still sits inside the plot.
void pad_degenerate(double& lo, double& hi) {
  if (lo < hi && std::isfinite(hi - lo)) return;
  const double pad = lo == 0.0 ? 1.0 : 0.1 * std::fabs(lo);
  lo -= pad;
  hi += pad;
}

// NaN sorts last so that the order is a strict weak one whatever the data.
bool before(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

}  // namespace

PlotAxis figures_line_plot_x_axis(double lx, double hx, bool dots, bool log_x) {
  const bool log = log_x && lx > 0.0 && hx > lx;
  const bool widen = dots || lx == hx;
  if (log) {
    if (widen) {
      lx /= 1.3;
      hx *= 1.3;
    }
  } else {
    pad_degenerate(lx, hx);
    if (widen) {
      const double d = 0.06 * (hx - lx);
      lx -= d;
      hx += d;
    }
  }
  return PlotAxis{lx, hx, kPlotLeft, kPlotRight, log};
}

std::optional<PlotAxis> figures_line_plot_y_axis(std::span<const SweepSeries> series,
                                                 const PlotPoint& marker) {
  std::vector<double> ys;
  for (const SweepSeries& s : series) {
    for (const PlotPoint& p : s.points) {
      if (p.present) ys.push_back(p.y);
    }
  }
  if (marker.present) ys.push_back(marker.y);
  if (ys.empty()) return std::nullopt;
  double mn = std::numeric_limits<double>::infinity();
  double mx = -std::numeric_limits<double>::infinity();
  for (double v : ys) {
    if (std::isnan(v)) continue;
    mn = std::min(mn, v);
    mx = std::max(mx, v);
  }
  if (mn > 0.0 && mx / mn > 1000.0) {
    return PlotAxis{mn / 1.3, mx * 1.3, kPlotBottom, kPlotTop, true};
  }
  double ly = mn;
  double hy = mx;
  if (ys.size() > 9) {
    // A few values far outside the rest (near a pole, say) would flatten
    // the line into the frame: keep the range around the middle 80 % and
    // let the clip cut the outliers, but never lose the user's point.
    std::vector<double> sorted = ys;
    std::sort(sorted.begin(), sorted.end(), before);
    const size_t n = sorted.size();
    const double q1 = sorted[n / 10];
    const double q9 = sorted[9 * n / 10];
    if (q9 > q1 && mx - mn > 8.0 * (q9 - q1)) {
      ly = std::max(mn, q1 - (q9 - q1));
      hy = std::min(mx, q9 + (q9 - q1));
      if (marker.present) {
        ly = std::min(ly, marker.y);
        hy = std::max(hy, marker.y);
      }
    }
  }
  pad_degenerate(ly, hy);
  const double e = 0.06 * (hy - ly);
  return PlotAxis{ly - e, hy + e, kPlotBottom, kPlotTop, false};
}

namespace {

void draw_bands(std::string& body, std::span<const ShadeMark> marks, const PlotAxis& x) {
  std::vector<std::string> labels;
  size_t i = 0;
  while (i < marks.size()) {
    if (!marks[i].label) {
      ++i;
      continue;
    }
    const std::string& label = *marks[i].label;
    size_t j = i;
    while (j + 1 < marks.size() && marks[j + 1].label && *marks[j + 1].label == label) ++j;
    const size_t k =
        static_cast<size_t>(std::find(labels.begin(), labels.end(), label) - labels.begin());
    if (k == labels.size()) labels.push_back(label);
    const double lo_edge =
        i == 0 ? marks[i].position : (marks[i - 1].position + marks[i].position) / 2.0;
    const double hi_edge = j + 1 < marks.size()
                               ? (marks[j].position + marks[j + 1].position) / 2.0
                               : marks[j].position;
    const double left = std::max(figures_axis_map(x, lo_edge), kPlotLeft);
    const double right = std::min(figures_axis_map(x, hi_edge), kPlotRight);
    if (right > left) {
      body += figures_template(R"(<rect class="{}" x="{:.1}" y="{}" width="{:.1}" height="{}"/>)",
                               {figures_series_class("s", k), left, kPlotTop, right - left,
                                kPlotHeight});
    }
    i = j + 1;
  }
  // The band legend stands in a column in the lower left corner of the
  // plot, its last entry at y 270.
  const size_t m = std::min<size_t>(labels.size(), 4);
  for (size_t j = 0; j < m; ++j) {
    const double y = 270.0 - 16.0 * static_cast<double>(m - 1) + 16.0 * static_cast<double>(j);
    body += figures_template(
        R"(<rect class="{}" x="{}" y="{:.1}" width="12" height="10"/>)"
        R"(<text class="qdp-lt" x="{}" y="{:.1}">{}</text>)",
        {figures_series_class("s", j), 104.0, y - 9.0, 120.0, y,
         figures_xml_escape(figures_truncate_text(labels[j], 40))});
  }
}

void draw_marker(std::string& body, const PlotPoint& marker, std::string_view marker_label,
                 const PlotAxis& x, const PlotAxis& y) {
  const double X = figures_axis_map(x, marker.x);
  const double Y = figures_axis_map(y, marker.y);
  const std::string label = figures_truncate_text(marker_label, 40);
  // Monospace text at 15px: about 9 units a character.
  const double w = 9.0 * static_cast<double>(utf8_char_count(label));
  double lx = 300.0;
  const char* anchor = "middle";
  if (X + 10.0 + w <= kPlotRight) {
    lx = X + 10.0;
    anchor = "start";
  } else if (X - 10.0 - w >= kPlotLeft) {
    lx = X - 10.0;
    anchor = "end";
  }
  const double ly = Y < 74.0 ? Y + 20.0 : Y - 10.0;
  body += figures_template(
      R"(<circle class="qdp-m" cx="{:.1}" cy="{:.1}" r="6"/>)"
      R"(<text class="qdp-mt" x="{:.1}" y="{:.1}" text-anchor="{}">{}</text>)",
      {X, Y, lx, ly, anchor, figures_xml_escape(label)});
}

}  // namespace

std::string figures_line_plot(std::span<const SweepSeries> series,
                              std::span<const ShadeMark> shading, double x_lo, double x_hi,
                              std::string_view x_title, std::string_view y_title,
                              const PlotPoint& marker, std::string_view marker_label,
                              std::string_view note, bool dots, bool log_x) {
  const PlotAxis x = figures_line_plot_x_axis(x_lo, x_hi, dots, log_x);
  const std::optional<PlotAxis> y = figures_line_plot_y_axis(series, marker);

  std::string body;
  if (!shading.empty()) draw_bands(body, shading, x);
  figures_draw_axes(body, x, y, x_title, y_title, note);
  if (!y) return body;

  body += figures_template(
      R"(<clipPath id="CLIPID"><rect x="{}" y="{}" width="{}" height="{}"/></clipPath>)"
      R"~(<g clip-path="url(#CLIPID)">)~",
      {kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight});
  for (size_t i = 0; i < series.size(); ++i) {
    const SweepSeries& s = series[i];
    const std::string d = figures_path_data(s.points, x, *y);
    if (!d.empty()) {
      body += figures_template(R"(<path class="{}" d="{}"/>)", {figures_series_class("c", i), d});
    }
    const size_t present = static_cast<size_t>(std::count_if(
        s.points.begin(), s.points.end(), [](const PlotPoint& p) { return p.present; }));
    if (!dots && present > kSparsePoints) continue;
    const std::string cls = figures_series_class("d", i);
    size_t taken = 0;
    for (const PlotPoint& p : s.points) {
      if (taken == kMaxDots) break;
      if (!p.present) continue;
      ++taken;
      if (y->log && !(p.y > 0.0)) continue;
      body += figures_template(R"(<circle class="{}" cx="{:.1}" cy="{:.1}" r="3"/>)",
                               {cls, figures_axis_map(x, p.x), figures_axis_map(*y, p.y)});
    }
  }
  body += "</g>";
  if (series.size() >= 2) {
    std::vector<LegendEntry> entries;
    entries.reserve(series.size());
    for (size_t i = 0; i < series.size(); ++i) {
      entries.push_back(LegendEntry{series[i].name, figures_series_class("b", i)});
    }
    figures_draw_legend(body, entries);
  }
  if (marker.present) draw_marker(body, marker, marker_label, x, *y);
  return body;
}

}  // namespace qd
