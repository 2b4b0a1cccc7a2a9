// figures_line_plot.cpp: ranges, bands, lines, dots, legend and marker of a
// line figure.

#include "figures/figures_line_plot.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/figures_format.h"
#include "figures/figures_layout.h"
#include "figures/figures_legend.h"
#include "figures/figures_text_width.h"
#include "figures/figures_text.h"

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

namespace {

// 6 % a side, by halves first so that a span beyond the double range
// stays finite, and the ends never past the largest double.
PlotAxis widened_y(double ly, double hy, bool log = false) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double e = 0.12 * (hy / 2.0 - ly / 2.0);
  return PlotAxis{std::max(ly - e, -kLargest), std::min(hy + e, kLargest), kPlotBottom, kPlotTop, log};
}

// Half the span of an axis, which stays finite for any two doubles.
double half_span(double lo, double hi) { return hi / 2.0 - lo / 2.0; }

}  // namespace

PlotAxis figures_values_axis(double lo, double hi) {
  double ly = std::min(lo, 0.0);
  double hy = std::max(hi, 0.0);
  pad_degenerate(ly, hy);
  return widened_y(ly, hy);
}

bool figures_near_flat(double lo, double hi) {
  if (lo == hi) return true;
  if (!(lo < hi) || !std::isfinite(lo) || !std::isfinite(hi)) return false;
  const PlotAxis axis = figures_values_axis(lo, hi);
  return kPlotHeight * half_span(lo, hi) / half_span(axis.lo, axis.hi) < kFiguresFlatSpan;
}

double figures_axis_zoom(const PlotAxis& drawn, double lo, double hi) {
  if (drawn.log || !(drawn.lo < drawn.hi)) return 1.0;
  const PlotAxis sized = figures_values_axis(lo, hi);
  return half_span(sized.lo, sized.hi) / half_span(drawn.lo, drawn.hi);
}

std::vector<FigureLineCut> figures_line_plot_cuts(std::span<const SweepSeries> series, const PlotAxis& y) {
  std::vector<FigureLineCut> cuts;
  for (size_t i = 0; i < series.size(); ++i) {
    std::optional<FigureLineCut> run;
    for (const PlotPoint& p : series[i].points) {
      if (!p.present || !std::isfinite(p.y) || !std::isfinite(p.x) || (y.log && !(p.y > 0.0))) continue;
      const bool above = p.y > y.hi, below = p.y < y.lo;
      if (run && (!(above || below) || above != run->above)) {
        cuts.push_back(*run);
        run.reset();
      }
      if (!above && !below) continue;
      if (!run) {
        run = FigureLineCut{i, p.x, p.x, above, p.y};
      } else {
        run->x_last = p.x;
        run->farthest = above ? std::max(run->farthest, p.y) : std::min(run->farthest, p.y);
      }
    }
    if (run) cuts.push_back(*run);
  }
  return cuts;
}

bool figures_zero_to_digits(double v) { return std::fabs(v) < std::numeric_limits<double>::min(); }

namespace {

// Values of one sign over more decades than a linear axis shows, beside
// values that are 0 to the digits kept (where an exponential underflows):
// on the linear axis from 0, most of them would stand on its 0 line and
// the rest make a spike at one edge. They go on a logarithmic axis, which
// leaves the zeros out; absent for any other values.
std::optional<PlotAxis> spike_log_axis(std::span<const double> ys) {
  double lo = std::numeric_limits<double>::infinity(), hi = 0.0;
  size_t positive = 0, zero = 0;
  for (double v : ys) {
    if (figures_zero_to_digits(v)) {
      ++zero;
    } else if (v < 0.0) {
      return std::nullopt;
    } else {
      ++positive;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  if (zero == 0 || positive < 2 || !(hi / lo > 1000.0)) return std::nullopt;
  const PlotAxis linear = figures_values_axis(0.0, hi);
  const double per_unit = (linear.hi - linear.lo) / kPlotHeight;
  const size_t on_zero_line = static_cast<size_t>(std::count_if(ys.begin(), ys.end(), [&](double v) {
    return v > 0.0 && !figures_zero_to_digits(v) && v < kFiguresFlatSpan * per_unit;
  }));
  if (2 * on_zero_line <= positive) return std::nullopt;
  return PlotAxis{lo / 1.3, std::min(hi * 1.3, std::numeric_limits<double>::max()), kPlotBottom, kPlotTop, true};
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
  // A value that is not finite cannot be placed (the path skips it): it
  // must not stretch the axis to infinity either.
  std::erase_if(ys, [](double v) { return !std::isfinite(v); });
  if (ys.empty()) return std::nullopt;
  for (double v : ys) {
    mn = std::min(mn, v);
    mx = std::max(mx, v);
  }
  // A line that would show no change on the axis sized for its values is
  // drawn on that axis, flat as it is; values all equal keep the padding
  // below.
  if (mn < mx && figures_near_flat(mn, mx)) return figures_values_axis(mn, mx);
  constexpr double kLargest = std::numeric_limits<double>::max();
  if (const std::optional<PlotAxis> log = spike_log_axis(ys)) return log;
  if (mn > 0.0 && mx / mn > 1000.0) {
    // The padded ends stay finite: near the top of the double range the
    // axis ends at the largest double.
    return PlotAxis{mn / 1.3, std::min(mx * 1.3, kLargest), kPlotBottom, kPlotTop, true};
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
  return widened_y(ly, hy);
}

namespace {

// Draws the bands, each with the marker label's box cut out of it so that
// the label stands on the bare card; the labels of the bands drawn, each
// with its class, in order of first appearance.
std::vector<LegendEntry> draw_bands(std::string& body, std::span<const ShadeMark> marks,
                                    std::span<const std::string> band_order, const PlotAxis& x,
                                    const std::optional<FigureBox>& hole) {
  std::vector<std::string> labels(band_order.begin(), band_order.end());
  std::vector<bool> drawn(labels.size(), false);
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
    if (k == labels.size()) {
      labels.push_back(label);
      drawn.push_back(false);
    }
    const double lo_edge =
        i == 0 ? marks[i].position : (marks[i - 1].position + marks[i].position) / 2.0;
    const double hi_edge = j + 1 < marks.size()
                               ? (marks[j].position + marks[j + 1].position) / 2.0
                               : marks[j].position;
    const double left = std::max(figures_axis_map(x, lo_edge), kPlotLeft);
    const double right = std::min(figures_axis_map(x, hi_edge), kPlotRight);
    const std::string cls = figures_series_class("s", k);
    const std::optional<FigureBox> cut =
        hole ? figures_box_intersection(FigureBox{left, kPlotTop, right, kPlotBottom}, *hole) : std::nullopt;
    if (right > left) drawn[k] = true;
    if (right > left && cut) {
      body += figures_template(
          R"(<path class="{}" fill-rule="evenodd" d="M{:.1},{:.1} H{:.1} V{:.1} H{1:.1} Z )"
          R"(M{5:.1},{6:.1} H{7:.1} V{8:.1} H{5:.1} Z"/>)",
          {cls, left, kPlotTop, right, kPlotBottom, cut->x0, cut->y0, cut->x1, cut->y1});
    } else if (right > left) {
      body += figures_template(R"(<rect class="{}" x="{:.1}" y="{}" width="{:.1}" height="{}"/>)",
                               {cls, left, kPlotTop, right - left, kPlotHeight});
    }
    i = j + 1;
  }
  // The legend names every band that shows.
  std::vector<LegendEntry> entries;
  for (size_t k = 0; k < labels.size(); ++k) {
    if (drawn[k] && !labels[k].empty()) entries.push_back(LegendEntry{labels[k], figures_series_class("s", k)});
  }
  return entries;
}

// Where the user's point and its label go: the point's canvas position,
// the label's spot, clear of the lines and dots, and whether a leader line
// ties the label to a point it stands far from.
struct MarkerPlace {
  double x = 0.0;
  double y = 0.0;
  std::string label;
  FigureLabelSpot spot;
  bool leader = false;
};

// The marker's radius, and how far from its edge a label still reads as
// its own without a line to it.
constexpr double kMarkerRadius = 6.0;
constexpr double kNearMarker = 40.0;

double gap_to_marker(const MarkerPlace& m, const FigureBox& box) {
  const double dx = std::max({box.x0 - m.x, 0.0, m.x - box.x1});
  const double dy = std::max({box.y0 - m.y, 0.0, m.y - box.y1});
  return std::max(0.0, std::hypot(dx, dy) - kMarkerRadius);
}

bool near_and_clear(const MarkerPlace& m, const FigureLabelSpot& spot) {
  return spot.clear && gap_to_marker(m, spot.box) <= kNearMarker;
}

// The label's place above the plot, in the row between the answer note
// and the frame, near a marker at the top of the plot: where a curve runs
// into a top corner, nothing inside the plot is both near the point and
// clear of the curve. Nullopt when no place there is near and clear.
std::optional<FigureLabelSpot> place_above(const MarkerPlace& m, std::string_view label,
                                           std::string_view note, const FigureObstacles& obstacles) {
  // Only a point within reach of the row above the plot.
  if (m.y - kPlotTop > kNearMarker + kMarkerRadius) return std::nullopt;
  const FigureFont& font = FigureFont::note;
  const double w = figures_text_width(font, label);
  // The box of an empty text: the font's ascent and descent about a
  // baseline at 0. The answer note's baseline is at 20.
  const FigureBox probe = figures_text_box(font, "", 0.0, 0.0, "start");
  const double note_bottom = note.empty() ? 0.0 : 20.0 + probe.y1;
  // The box ends 2.5 units above the frame, clear of the frame's line and
  // of a marker sitting on it.
  // It starts right of the y title's column (two lines reach x 39).
  constexpr double kMargin = 2.0;
  constexpr double kRightOfYTitle = 40.0;
  const FigureBox row{kRightOfYTitle, note_bottom + 1.0, kCanvasWidth - kMargin, kPlotTop - 2.5};
  const double baseline = row.y1 - probe.y1;
  if (baseline + probe.y0 < row.y0) return std::nullopt;
  const double lowest = row.x0, highest = std::max(row.x0, row.x1 - w);
  for (double x0 : {m.x + kMarkerRadius + 4.0, m.x - kMarkerRadius - 4.0 - w, m.x - 0.5 * w, m.x - 0.1 * w,
                    m.x - 0.9 * w, m.x - 0.3 * w, m.x - 0.7 * w}) {
    FigureLabelSpot spot;
    spot.x = std::clamp(x0, lowest, highest);
    spot.baseline = baseline;
    spot.anchor = "start";
    spot.box = FigureBox{spot.x, baseline + probe.y0, spot.x + w, baseline + probe.y1};
    const FigureBox& b = spot.box;
    const double to_centre = std::hypot(std::max({b.x0 - m.x, 0.0, m.x - b.x1}), std::max({b.y0 - m.y, 0.0, m.y - b.y1}));
    // Inside the row, off the marker, and near it.
    if (b.x0 < row.x0 || b.x1 > row.x1 || to_centre <= kMarkerRadius + 0.5 ||
        to_centre - kMarkerRadius > kNearMarker) {
      continue;
    }
    if (figures_label_box_clear(spot.box, m.x, m.y, kMarkerRadius, obstacles)) {
      spot.clear = true;
      return spot;
    }
  }
  return std::nullopt;
}

std::optional<MarkerPlace> place_marker(const PlotPoint& marker, std::string_view marker_label,
                                        const PlotAxis& x, const PlotAxis& y,
                                        const FigureObstacles& obstacles, std::string_view note,
                                        bool row_above_free) {
  if (!marker.present) return std::nullopt;
  MarkerPlace m;
  m.x = figures_axis_map(x, marker.x);
  m.y = figures_axis_map(y, marker.y);
  if (!std::isfinite(m.x) || !std::isfinite(m.y)) return std::nullopt;
  const FigureBox frame{kPlotLeft + 2.0, kPlotTop + 2.0, kPlotRight - 2.0, kPlotBottom - 2.0};
  // The whole label beside the point, else its first part (the answer's
  // value; the point's x stands on the axis below it), else that value
  // and its unit alone (the marker wears its line's colour), inside the
  // plot or, for a point at its top, above it; only then any of them
  // farther out, with a leader line back to the point.
  const size_t at = marker_label.find(" at ");
  const std::string_view first = marker_label.substr(0, at);
  const size_t equals = first.find(" = ");
  const std::string_view value = equals == std::string_view::npos ? first : first.substr(equals + 3);
  // The obstacles are filed once for the labels tried; a label's spot that
  // is not clear is sought (the least crossed) only if it is the one kept.
  const FigureLabelPlacer placer(m.x, m.y, kMarkerRadius, obstacles);
  std::optional<std::pair<std::string, FigureLabelSpot>> far;
  for (const std::string_view text : {marker_label, first, value}) {
    if (far && text.size() == far->first.size()) continue;  // no shorter label
    // A label is shown whole or not at all: cut, it would end inside a
    // number or a unit ("at S = 100 × 10^3 µm…"); a shorter one follows.
    // Only the value alone, which always fits, would be cut.
    const bool whole = figures_text_width(FigureFont::note, text) <= frame.x1 - frame.x0;
    if (!whole && text.data() != value.data()) continue;
    const std::string label = figures_fit_text(text, FigureFont::note, frame.x1 - frame.x0);
    const FigureLabelSpot spot = placer.place(FigureFont::note, label, frame, kNearMarker, true);
    if (near_and_clear(m, spot)) {
      m.label = label;
      m.spot = spot;
      return m;
    }
    if (row_above_free) {
      if (const std::optional<FigureLabelSpot> above = place_above(m, label, note, obstacles)) {
        m.label = label;
        m.spot = *above;
        return m;
      }
    }
    // Farther out: a clear spot before one that is not; of two alike, the
    // shorter label, which crosses less.
    if (!far || spot.clear || !far->second.clear) far.emplace(label, spot);
  }
  m.label = far->first;
  m.spot = far->second.clear ? far->second : placer.place(FigureFont::note, m.label, frame, kNearMarker);
  m.leader = gap_to_marker(m, m.spot.box) > kNearMarker;
  return m;
}

// True when the dot's centre lies in the plot but its disc reaches past
// the plot's edge.
bool on_plot_edge(const FigureDot& d) {
  const bool centre_in = d.x >= kPlotLeft && d.x <= kPlotRight && d.y >= kPlotTop && d.y <= kPlotBottom;
  return centre_in && (d.x - d.r < kPlotLeft || d.x + d.r > kPlotRight || d.y - d.r < kPlotTop ||
                       d.y + d.r > kPlotBottom);
}

// How much of a segment runs within 5 units of a plotted line, away from
// the marker itself: a leader along a curve reads as part of it.
double along_lines(const FigureSegment& leader, const MarkerPlace& m, std::span<const FigureSegment> lines) {
  constexpr double kNear = 5.0;
  // Only the lines whose boxes come within 5 units of the leader's.
  std::vector<FigureSegment> close;
  const double x0 = std::min(leader.ax, leader.bx) - kNear, x1 = std::max(leader.ax, leader.bx) + kNear;
  const double y0 = std::min(leader.ay, leader.by) - kNear, y1 = std::max(leader.ay, leader.by) + kNear;
  for (const FigureSegment& g : lines) {
    if (std::max(g.ax, g.bx) < x0 || std::min(g.ax, g.bx) > x1 || std::max(g.ay, g.by) < y0 ||
        std::min(g.ay, g.by) > y1) {
      continue;
    }
    close.push_back(g);
  }
  if (close.empty()) return 0.0;
  const double length = std::hypot(leader.bx - leader.ax, leader.by - leader.ay);
  const int steps = std::max(1, static_cast<int>(std::ceil(length / 2.0)));
  const double own = (kMarkerRadius + 4.0) * (kMarkerRadius + 4.0);
  double along = 0.0;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double x = leader.ax + t * (leader.bx - leader.ax), y = leader.ay + t * (leader.by - leader.ay);
    if ((x - m.x) * (x - m.x) + (y - m.y) * (y - m.y) <= own) continue;
    const bool near = std::any_of(close.begin(), close.end(), [&](const FigureSegment& g) {
      const double dx = g.bx - g.ax, dy = g.by - g.ay;
      const double len2 = dx * dx + dy * dy;
      const double u = len2 > 0.0 ? std::clamp(((x - g.ax) * dx + (y - g.ay) * dy) / len2, 0.0, 1.0) : 0.0;
      const double ex = g.ax + u * dx - x, ey = g.ay + u * dy - y;
      return ex * ex + ey * ey <= kNear * kNear;
    });
    if (near) along += length / steps;
  }
  return along;
}

// A dashed line in the series' colour from the marker's edge to its
// label's box: plain to see, and unlike the grid's lines. It ends at the
// nearest point of the box, else the middle of its near side or a corner,
// whichever first runs neither along the frame, nor on a grid line, nor
// along a plotted line.
std::string leader_line(const MarkerPlace& m, const PlotAxis& x, const PlotAxis& y,
                        std::span<const FigureSegment> lines) {
  const FigureBox& b = m.spot.box;
  std::vector<std::pair<double, double>> ends{{std::clamp(m.x, b.x0, b.x1), std::clamp(m.y, b.y0, b.y1)}};
  const double mid_x = (b.x0 + b.x1) / 2.0, mid_y = (b.y0 + b.y1) / 2.0;
  ends.emplace_back(mid_x, m.y < b.y0 ? b.y0 : (m.y > b.y1 ? b.y1 : mid_y));
  ends.emplace_back(m.x < b.x0 ? b.x0 : (m.x > b.x1 ? b.x1 : mid_x), mid_y);
  for (double cx : {b.x0, b.x1}) {
    for (double cy : {b.y0, b.y1}) ends.emplace_back(cx, cy);
  }
  std::vector<double> grid_x, grid_y;
  for (double v : figures_axis_ticks(x)) grid_x.push_back(figures_axis_map(x, v));
  for (double v : figures_axis_ticks(y)) grid_y.push_back(figures_axis_map(y, v));
  auto on = [](double a, double b, double at) { return std::fabs(a - at) <= 3.0 && std::fabs(b - at) <= 3.0; };
  std::optional<FigureSegment> chosen;
  for (const auto& [tx, ty] : ends) {
    const double d = std::hypot(tx - m.x, ty - m.y);
    if (!(d > kMarkerRadius)) continue;
    const FigureSegment g{m.x + (tx - m.x) * kMarkerRadius / d, m.y + (ty - m.y) * kMarkerRadius / d, tx, ty};
    if (!chosen) chosen = g;
    const bool framed = on(g.ax, g.bx, kPlotLeft) || on(g.ax, g.bx, kPlotRight) || on(g.ay, g.by, kPlotTop) ||
                        on(g.ay, g.by, kPlotBottom);
    const bool gridded = std::any_of(grid_x.begin(), grid_x.end(), [&](double X) { return on(g.ax, g.bx, X); }) ||
                         std::any_of(grid_y.begin(), grid_y.end(), [&](double Y) { return on(g.ay, g.by, Y); });
    if (!framed && !gridded && along_lines(g, m, lines) <= 10.0) {
      chosen = g;
      break;
    }
  }
  if (!chosen) return {};
  return figures_template(
      R"(<line class="qdp-c" style="stroke-width:1.5" stroke-dasharray="4 3" x1="{:.1}" y1="{:.1}" x2="{:.1}" y2="{:.1}"/>)",
      {chosen->ax, chosen->ay, chosen->bx, chosen->by});
}

}  // namespace

std::string figures_line_plot(std::span<const SweepSeries> series,
                              std::span<const ShadeMark> shading, double x_lo, double x_hi,
                              std::string_view x_title, std::string_view y_title,
                              const PlotPoint& marker, std::string_view marker_label,
                              std::string_view note, bool dots, bool log_x,
                              std::span<const std::string> band_order, bool one_scale) {
  PlotAxis x = figures_line_plot_x_axis(x_lo, x_hi, dots, log_x);
  // Dots at whole numbers only (a length, a count, a charge): whole ticks.
  x.whole = dots && std::all_of(series.begin(), series.end(), [](const SweepSeries& s) {
              return std::all_of(s.points.begin(), s.points.end(), [](const PlotPoint& p) {
                return !p.present || (std::isfinite(p.x) && std::floor(p.x) == p.x);
              });
            });
  const std::optional<PlotAxis> y = figures_line_plot_y_axis(series, marker);

  // The lines and dots first, so that the marker label can be placed clear
  // of them before anything is written.
  std::vector<std::string> paths;
  std::vector<FigureSegment> lines;
  std::vector<std::vector<FigureDot>> series_dots(series.size());
  std::vector<FigureDot> obstacle_dots;
  for (size_t i = 0; y && i < series.size(); ++i) {
    const SweepSeries& s = series[i];
    paths.push_back(figures_path_data(s.points, x, *y));
    const std::vector<FigureSegment> more = figures_path_segments(s.points, x, *y);
    lines.insert(lines.end(), more.begin(), more.end());
    const size_t present = static_cast<size_t>(std::count_if(
        s.points.begin(), s.points.end(), [](const PlotPoint& p) { return p.present; }));
    if (!dots && present > kSparsePoints) continue;
    size_t taken = 0;
    for (const PlotPoint& p : s.points) {
      if (taken == kMaxDots) break;
      if (!p.present) continue;
      ++taken;
      if (y->log && !(p.y > 0.0)) continue;
      const double cx = figures_axis_map(x, p.x);
      const double cy = figures_axis_map(*y, p.y);
      if (!std::isfinite(cx) || !std::isfinite(cy)) continue;
      series_dots[i].push_back(FigureDot{cx, cy, 3.0});
      // The user's own point is drawn over its dot; the label may touch it.
      if (!(marker.present && p.x == marker.x && p.y == marker.y)) {
        obstacle_dots.push_back(FigureDot{cx, cy, 3.0});
      }
    }
  }
  // The row above the plot is free where no legend is drawn there.
  const bool row_above_free = series.size() < 2 && shading.empty();
  // The tick labels once, for the axes; the marker label writes its values
  // as their lines do, whatever power of ten the axes are in.
  const FigureAxesTicks ticks = figures_axes_ticks(x, y, y_title, one_scale);
  const std::optional<MarkerPlace> place =
      y ? place_marker(marker, marker_label, x, *y, {lines, obstacle_dots, {}}, note, row_above_free)
        : std::nullopt;
  std::optional<FigureBox> hole;
  if (place && !place->label.empty()) {
    const FigureBox& b = place->spot.box;
    hole = FigureBox{b.x0 - 2.0, b.y0 - 2.0, b.x1 + 2.0, b.y1 + 2.0};
  }

  std::string body;
  std::vector<LegendEntry> band_entries;
  if (!shading.empty()) band_entries = draw_bands(body, shading, band_order, x, hole);
  figures_draw_axes(body, x, y, x_title, y_title, note, ticks);
  if (!y) {
    // Bands alone (an answer that is a category): the legend still says
    // which band is which.
    figures_draw_legend(body, band_entries);
    return body;
  }

  body += figures_template(
      R"(<clipPath id="CLIPID"><rect x="{}" y="{}" width="{}" height="{}"/></clipPath>)"
      R"~(<g clip-path="url(#CLIPID)">)~",
      {kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight});
  for (size_t i = 0; i < series.size(); ++i) {
    if (!paths[i].empty()) {
      body += figures_template(R"(<path class="{}" d="{}"/>)",
                               {figures_series_class("c", i), paths[i]});
    }
    const std::string cls = figures_series_class("d", i);
    for (const FigureDot& d : series_dots[i]) {
      if (on_plot_edge(d)) continue;
      body += figures_template(R"(<circle class="{}" cx="{:.1}" cy="{:.1}" r="3"/>)",
                               {cls, d.x, d.y});
    }
  }
  body += "</g>";
  // A sample at the very end of the range sits on the frame: the clip
  // would cut its dot in half, so it is drawn whole, after the clip.
  for (size_t i = 0; i < series.size(); ++i) {
    const std::string cls = figures_series_class("d", i);
    for (const FigureDot& d : series_dots[i]) {
      if (!on_plot_edge(d)) continue;
      body += figures_template(R"(<circle class="{}" cx="{:.1}" cy="{:.1}" r="3"/>)",
                               {cls, d.x, d.y});
    }
  }
  // The legend row names the series (when there are two or more) and the
  // bands, on the bare card above the plot.
  std::vector<LegendEntry> entries;
  if (series.size() >= 2) {
    for (size_t i = 0; i < series.size(); ++i) {
      entries.push_back(LegendEntry{series[i].name, figures_series_class("b", i)});
    }
  }
  entries.insert(entries.end(), band_entries.begin(), band_entries.end());
  // Names the row cannot hold whole go in a corner of the plot clear of
  // the lines, the dots, the marker and its label; bands leave no corner
  // bare.
  std::vector<FigureDot> taken = obstacle_dots;
  std::vector<FigureBox> boxes;
  if (place) {
    taken.push_back(FigureDot{place->x, place->y, kMarkerRadius});
    if (!place->label.empty()) boxes.push_back(place->spot.box);
  }
  if (!shading.empty()) boxes.push_back(FigureBox{kPlotLeft, kPlotTop, kPlotRight, kPlotBottom});
  figures_place_legend(body, entries, FigureObstacles{lines, taken, boxes});
  if (place) {
    // The user's point lies on the first series. With one series it and its
    // label wear the marker's own green against the line; with two or more
    // they take the first series' colour.
    body += figures_template(R"(<circle class="{}" cx="{:.1}" cy="{:.1}" r="6"/>)",
                             {figures_on_series_class("qdp-m", series.size(), 0), place->x, place->y});
    if (!place->label.empty()) {
      if (place->leader) body += leader_line(*place, x, *y, lines);
      body += figures_template(
          R"(<text class="{}" x="{:.1}" y="{:.1}" text-anchor="{}">{}</text>)",
          {figures_on_series_class("qdp-mt", series.size(), 0), place->spot.x, place->spot.baseline,
           place->spot.anchor, figures_xml_escape(place->label)});
    }
  }
  return body;
}

}  // namespace qd
