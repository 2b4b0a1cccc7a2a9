// figures_frame.h: the page every plotting figure shares: the plot area of
// the 520 x 340 canvas, tick values, the mapping of values to positions,
// the path data of a line, the grid, frame, axis titles, legend row and
// answer note, and the few labels the sweep figures put on that page.
//
//   PlotAxis x{0, 10, kPlotLeft, kPlotRight, false};
//   figures_axis_ticks(x)                      -> 0, 2, 4, 6, 8, 10
//   figures_path_data(points, x, y)            -> "M96.0,254.6 L504.0,161.0"
//   figures_draw_axes(body, x, y, "Time (s)", "Rate", note);
//
// Every operation is a pure function of its arguments (the drawing ones
// append to the body they are given).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figures_records.h"

namespace qd {

// The plot area inside the canvas, in user units.
inline constexpr double kPlotLeft = 96.0;
inline constexpr double kPlotRight = 504.0;
inline constexpr double kPlotTop = 44.0;
inline constexpr double kPlotBottom = 278.0;
inline constexpr double kPlotWidth = 408.0;
inline constexpr double kPlotHeight = 234.0;
inline constexpr double kCanvasWidth = 520.0;
inline constexpr double kCanvasHeight = 340.0;

// One axis: the values lo and hi sit at the canvas coordinates start and
// end. A horizontal axis runs 96 -> 504, a vertical one 278 -> 44 so that
// larger values lie higher. A logarithmic (base 10) axis needs lo > 0.
struct PlotAxis {
  double lo = 0.0;
  double hi = 1.0;
  double start = kPlotLeft;
  double end = kPlotRight;
  bool log = false;
  bool whole = false;  // its values are whole numbers (lengths, counts): whole ticks only
};

// One legend entry; an empty label draws nothing. `cls` is one of the
// style sheet's class names ("qdp-b2").
struct LegendEntry {
  std::string label;
  std::string cls;
};

// A point of a plotted line; an absent point is a position without a value
// and splits the line there.
struct PlotPoint {
  bool present = false;
  double x = 0.0;
  double y = 0.0;
};

// The class of series `index` in a family of four ("qdp-c", "qdp-d",
// "qdp-b", "qdp-s"): index 0 the bare name, 1..3 the name with 2..4, and
// then round again.
std::string figures_series_class(std::string_view family, size_t index);

// The classes of a mark or its label (`base`, "qdp-m" or "qdp-mt") on
// series `index` of `count`: the base alone for a single series, else the
// base and the series' own fill ("qdp-mt qdp-d"), since the marker's green
// is the second series' colour and would claim the point for it.
std::string figures_on_series_class(std::string_view base, size_t count, size_t index);

// The canvas coordinate of v. Values outside [lo, hi] land outside the
// axis; nothing is clamped. A value the axis cannot place (v <= 0 on a
// logarithmic axis) gives a value that is not finite.
double figures_axis_map(const PlotAxis& axis, double v);

// The tick values in increasing order: steps of 1, 2 or 5 times a power of
// ten (at least 1 on a whole axis), at most 12 of them, on a linear axis; powers of ten on a logarithmic
// one, or with fewer than two powers inside, the 1, 2, 5 steps of its
// decades, else linear steps. An axis without a usable span gets the single
// tick lo; a logarithmic one with no two such ticks, its geometric middle.
std::vector<double> figures_axis_ticks(const PlotAxis& axis);

// Grid lines with tick labels for the axes given, the frame, the axis
// titles (empty ones are left out) and the answer note. Tick labels that
// would crowd are thinned to every second, fifth, ... one; ticks that all
// need e-notation or many digits are written in a common power of ten,
// which the axis title carries before its unit ("Volume (10^-6 m^3)").
// The tick labels of an axis differ: they get more digits where four write
// two alike (a range narrow against its values); where none, or none that
// fits, tell them apart (or a y title needs two lines beside labels too
// wide for them), the axis keeps its two end ticks with the fewest digits
// that tell them apart, and only where those do not fit its middle one.
// Every text is cut to the canvas; a title keeps its " (unit)" whole.
void figures_draw_axes(std::string& body, const std::optional<PlotAxis>& x,
                       const std::optional<PlotAxis>& y, std::string_view x_title,
                       std::string_view y_title, std::string_view note);

// The tick labels of an axis: the values, their texts, and the power of ten
// the texts are written in (0 when they hold the values themselves).
struct FigureTickLabels {
  std::vector<double> values;
  std::vector<std::string> texts;
  int power = 0;
  std::vector<double> widths;  // of the texts, where their room is bounded
};

// The tick labels figures_draw_axes writes on the axes given, worked out
// once for a caller that needs them before it draws (a marker label in the
// axes' powers of ten) and then draws with them.
struct FigureAxesTicks {
  std::optional<FigureTickLabels> x;
  std::optional<FigureTickLabels> y;
};
// `one_scale`: the two axes show like quantities in one unit (a quantity
// against the one it is read against): their numbers are written in one
// power of ten, so that read on the axes the two compare as their values do.
FigureAxesTicks figures_axes_ticks(const std::optional<PlotAxis>& x, const std::optional<PlotAxis>& y,
                                   std::string_view y_title, bool one_scale = false);
// The same axes drawn with their tick labels worked out already.
void figures_draw_axes(std::string& body, const std::optional<PlotAxis>& x,
                       const std::optional<PlotAxis>& y, std::string_view x_title,
                       std::string_view y_title, std::string_view note, const FigureAxesTicks& ticks);

// The powers of ten the two axes' numbers are written in (0 for an axis
// absent or written as it is).
struct FigureAxisPowers {
  int x = 0;
  int y = 0;
};
FigureAxisPowers figures_axis_powers(const FigureAxesTicks& ticks);

// The x tick labels written, as (tick index, centre x): every one when they
// do not crowd, else every second, fifth, tenth ... one (the steps stay
// even), and the last one too when it has room; each centre moved as far as
// needed to keep its label inside the canvas.
std::vector<std::pair<size_t, double>> figures_thin_tick_labels(std::span<const double> xs,
                                                                std::span<const std::string> texts);

// The points of a line that can be placed, mapped to the canvas, in order;
// `starts_run` where the line is lifted before the point. A point that
// cannot be placed splits the line, and so does a change of sign with a
// jump of more than six tenths of the plot height (the pole of 1/x).
struct PathVertex {
  double X = 0.0, Y = 0.0;
  bool starts_run = true;
};
std::vector<PathVertex> figures_path_vertices(std::span<const PlotPoint> points,
                                              const PlotAxis& x, const PlotAxis& y);

// "M"/"L" path data through figures_path_vertices, without a trailing
// blank; empty when no point can be placed.
std::string figures_path_data(std::span<const PlotPoint> points, const PlotAxis& x,
                              const PlotAxis& y);

// The legend row above the plot, ending at its right edge: every entry with
// a label, in order, the last one rightmost, each label whole. Where they
// do not all fit the plot's width, the short labels stay whole and the long
// ones are cut to an equal share of the rest of the row (at a word, a unit
// in parentheses kept whole). Only where even 40 units a label would not
// fit are the first entries drawn, in order, and "+k more" at the row's end
// counts the rest. figures_place_legend (figures_legend.h) first looks for
// room inside the plot for names the row cannot hold whole.
void figures_draw_legend(std::string& body, std::span<const LegendEntry> entries);

// Whether the legend row holds every labelled entry whole.
bool figures_legend_row_holds(std::span<const LegendEntry> entries);

// The answer note in the top left corner, cut to the canvas with "…";
// nothing for an empty text.
void figures_marker_label(std::string& body, std::string_view text);

// The text, or ".." and its last n - 2 characters when it has more than n
// characters (n >= 2), so that the end, which tells names apart, stays.
std::string figures_truncate_left(std::string_view text, size_t n);

// The x-axis title of a sweep: figures_quantity_label of its label with
// the sweep's unit ("Equilibrium potential, inside minus outside (mV)"); a
// temperature in degC not called absolute. Whole: the axis fits it.
std::string figures_axis_title(const SweepSpec& spec);

// What varies, as a title names it: the sweep's label without asides or
// hints, a temperature in degC not called absolute.
std::string figures_swept_name(const SweepSpec& spec);

// The meaning of the first item of that name, or its name when the meaning
// is empty, or the name itself when no item has it.
std::string figures_item_display_name(std::span<const NamedValue> items, std::string_view name);

// What a sweep varies as the captions name it: "c", "c[2]", "M[2,2]" or
// "the number in dose".
std::string figures_element_name(const SweepSpec& spec);

// The short value label of the item of that name; absent when no name is
// given, no item has it, or its value has no short label.
std::optional<std::string> figures_item_value_label(std::span<const NamedValue> items,
                                                    const std::optional<std::string>& name);

}  // namespace qd
