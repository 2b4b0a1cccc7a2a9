// figures_line_plot.h: the body of every line figure: shaded bands, the
// plot frame, one line per series clipped to the plot area, dots for sparse
// or discrete series, the series legend and the user's marked point.
//
//   std::vector<SweepSeries> series{{"v", points}};
//   std::string body = figures_line_plot(series, {}, 0.0, 10.0, "S (mM)", "Rate",
//                                        PlotPoint{true, 2.0, 0.4}, "you: 0.4", note,
//                                        false, false);
//
// The writer chooses the y range itself: logarithmic when the values span
// more than three decades, trimmed when a few values lie far from the rest.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_frame.h"

namespace qd {

// One line: its legend name and its points in increasing x.
struct SweepSeries {
  std::string name;
  std::vector<PlotPoint> points;
};

// A position of the swept value with an optional label; runs of marks with
// the same label are shaded as one band.
struct ShadeMark {
  double position = 0.0;
  std::optional<std::string> label;
};

// The x axis a line figure draws: logarithmic when asked for and
// 0 < x_lo < x_hi; an empty or unusable range padded around x_lo; widened
// (by 6 % a side, or by a factor 1.3 on a log axis) for dots or a single
// position.
PlotAxis figures_line_plot_x_axis(double x_lo, double x_hi, bool dots, bool log_x);

// A line whose whole change spans less than 2 units of the plot's height
// on the axis sized for its values (figures_values_axis) shows no change
// to the eye: 2 pixels at the figures' own size. Such a line is drawn
// flat, on that axis; any other is drawn to scale. The bound leaves room
// for the tenth of a unit the path's coordinates are rounded to.
inline constexpr double kFiguresFlatSpan = 1.9;

// The y axis sized for values from lo to hi: from 0 to the farther of them
// (from lo to hi when they lie on both sides of 0; -1 to 1 for 0 alone),
// widened by 6 % a side as every linear y axis is.
PlotAxis figures_values_axis(double lo, double hi);

// Whether values from lo to hi span less than kFiguresFlatSpan on
// figures_values_axis (values all equal included).
bool figures_near_flat(double lo, double hi);

// An axis that magnifies the values it shows at least this many times
// against the axis sized for them is a close-up, and its figure says so:
// drawn to scale, a change of a few per mille would otherwise read as a
// steep fall.
inline constexpr double kFiguresCloseUp = 10.0;

// How many times the linear axis `drawn` magnifies values from lo to hi
// against figures_values_axis(lo, hi); 1 for a logarithmic axis.
double figures_axis_zoom(const PlotAxis& drawn, double lo, double hi);

// Whether a value is 0 to the digits kept: below the smallest normal
// double, where only an underflow leaves it (0 itself included).
bool figures_zero_to_digits(double v);

// The y axis a line figure draws for the present points of the series and
// the marker (absent when not present): a line drawn flat
// (figures_near_flat over all its values) on the axis sized for its values;
// else logarithmic when all values are positive and span more than three
// decades, and when values 0 to the digits kept stand beside positive ones
// over more than three decades, most of which a linear axis from 0 would
// draw on its 0 line (the zeros are then left out); else trimmed to the
// middle of the values when a few lie far outside (the marker always stays
// inside; figures_line_plot_cuts tells what is cut), values all equal
// padded by a tenth of their size; then widened by 6 % a side; values that
// are not finite are left out and the ends never pass the largest double. Absent when there is no finite value.
std::optional<PlotAxis> figures_line_plot_y_axis(std::span<const SweepSeries> series,
                                                 const PlotPoint& marker);

// A run of one series' points beyond the y axis, which the plot's clip
// cuts at the frame: the series, the first and last x of the run, whether
// it lies above the axis, and its farthest y.
struct FigureLineCut {
  size_t series = 0;
  double x_first = 0.0;
  double x_last = 0.0;
  bool above = false;
  double farthest = 0.0;
};

// The runs of present, finite points that lie beyond the y axis, series by
// series, in x order; on a logarithmic axis only points it can place.
std::vector<FigureLineCut> figures_line_plot_cuts(std::span<const SweepSeries> series, const PlotAxis& y);

// The body of a line figure (elements only). `shading` is in increasing
// position; `marker` is the user's point (absent when not present); `dots`
// marks the series as discrete (every point a dot, the x range widened);
// `log_x` asks for a logarithmic x axis, granted when 0 < x_lo < x_hi.
// The marker's label goes beside its point, where no line crosses it, no
// dot lies under it and no other point stands nearer (its first part
// alone, before " at ", when only that has such a place; above the plot,
// for a point at its top, when the plot has none); only then farther out,
// clear of other points, led back by a dashed line in the series' colour.
// The bands leave its box bare, and their names join the legend row. `band_order` gives the band labels their colours, the first the
// first band colour, and so on (an empty label keeps its colour unused);
// labels not in it take the next colours in order of first appearance.
// `one_scale`: x and y are like quantities in one unit, written in one
// power of ten (figures_axes_ticks). Never fails: what cannot be placed is
// left out.
std::string figures_line_plot(std::span<const SweepSeries> series,
                              std::span<const ShadeMark> shading, double x_lo, double x_hi,
                              std::string_view x_title, std::string_view y_title,
                              const PlotPoint& marker, std::string_view marker_label,
                              std::string_view note, bool dots, bool log_x,
                              std::span<const std::string> band_order = {}, bool one_scale = false);

}  // namespace qd
