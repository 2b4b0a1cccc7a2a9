// figures_frame.cpp: ticks, mapping, path data and the shared plot page.

#include "figures/figures_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "figures/figures_format.h"
#include "figures/figures_numbers.h"
#include "figures/figures_text.h"
#include "figures/figures_text_width.h"
#include "pack/units.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// A linear axis never gets more ticks than this, however the step falls.
constexpr size_t kMaxTicks = 12;

// A change of sign with a jump larger than this (six tenths of the plot
// height) is a pole, not a steep stretch of the curve: the line breaks.
constexpr double kPoleJump = 140.4;

// log10 of a value as an exponent, saturating at the 32-bit limits so that
// a zero or infinite bound cannot overflow the exponent arithmetic; NaN 0.
int32_t saturating_exponent(double x) {
  if (std::isnan(x)) return 0;
  if (x >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (x <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(x);
}

std::vector<double> linear_ticks(const PlotAxis& axis) {
  const double span = axis.hi - axis.lo;
  if (!(std::isfinite(span) && span > 0.0)) return {axis.lo};
  const double raw = span / 5.0;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double r = raw / mag;
  double step = mag * 10.0;
  if (r < 1.5) {
    step = mag;
  } else if (r < 3.0) {
    step = mag * 2.0;
  } else if (r < 7.0) {
    step = mag * 5.0;
  }
  // A length of 16.5 nt is no value of a whole axis.
  if (axis.whole && step < 1.0) step = 1.0;
  const double eps = step * 1e-9;
  std::vector<double> ticks;
  // Each tick is the one before plus the step, in doubles; the sum near
  // zero is a rounding residue (-0.35 + 3 * 0.1 is about -2.8e-17), so the
  // tick taken there is exactly +0 while the sum runs on unchanged.
  double t = std::ceil(axis.lo / step) * step;
  while (t <= axis.hi + eps && ticks.size() < kMaxTicks) {
    ticks.push_back(std::fabs(t) < eps ? 0.0 : t);
    t = t + step;
  }
  return ticks;
}

std::vector<double> log_ticks(const PlotAxis& axis) {
  const int64_t m = saturating_exponent(std::ceil(std::log10(axis.lo)));
  const int64_t e = saturating_exponent(std::floor(std::log10(axis.hi)));
  if (e <= m) {
    // One power of ten or none inside: the 1, 2, 5 steps of the decades
    // there, else the linear steps, so that the axis reads with two ticks.
    std::vector<double> ticks;
    for (int64_t k = m - 1; k <= e && k - m < 2; ++k) {
      for (double f : {1.0, 2.0, 5.0}) {
        const double t = f * std::pow(10.0, static_cast<double>(k));
        if (t >= axis.lo * (1.0 - 1e-9) && t <= axis.hi * (1.0 + 1e-9)) ticks.push_back(t);
      }
    }
    if (ticks.size() >= 2) return ticks;
    PlotAxis linear = axis;
    linear.log = false;
    ticks = linear_ticks(linear);
    if (ticks.size() >= 2) return ticks;
    return {axis.lo * std::sqrt(axis.hi / axis.lo)};
  }
  const int64_t c = std::max<int64_t>(e - m + 1, 1);
  const int64_t s = std::max<int64_t>((c + 5) / 6, 1);
  std::vector<double> ticks;
  for (int64_t k = m; k <= e; k += s) ticks.push_back(std::pow(10.0, static_cast<double>(k)));
  return ticks;
}

// Room between two neighbouring x tick labels, and around the canvas edge.
constexpr double kTickGap = 6.0;
constexpr double kCanvasMargin = 2.0;
// The y tick labels end at x 90 and must stay right of the rotated y title.
constexpr double kYTickRoom = 68.0;
// Tick labels at most this wide leave room for a y title on two lines (the
// second line's glyphs reach x 35).
constexpr double kYTickRoomBesideTwoLines = 53.0;
// A tick label longer than this is hard to read at a glance.
constexpr size_t kLongTickLabel = 6;

using TickLabels = FigureTickLabels;

size_t longest(const std::vector<std::string>& texts) {
  size_t n = 0;
  for (const std::string& t : texts) n = std::max(n, t.size());
  return n;
}

bool all_distinct(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return std::adjacent_find(texts.begin(), texts.end()) == texts.end();
}

// The most significant digits a tick label is given to tell it from its
// neighbours; a range narrower than this against its values gets one tick.
constexpr size_t kMostTickDigits = 12;

std::vector<std::string> written(std::span<const double> values, double scale, size_t digits) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (double v : values) texts.push_back(figures_sig_digits(v / scale, digits));
  return texts;
}

// The axis's one tick in the middle of its ticks, with 4 digits.
TickLabels middle_tick(const TickLabels& ticks, double room);

// The axis's two end ticks with the fewest digits (4 at least) that tell
// them apart and fit `room`: an axis reads with two values, a narrow range
// of large values too. The one in the middle only when none do.
TickLabels end_ticks(const TickLabels& ticks, double room) {
  if (ticks.values.size() < 2) return middle_tick(ticks, room);
  TickLabels out;
  out.values = {ticks.values.front(), ticks.values.back()};
  for (size_t digits = 4; digits <= kMostTickDigits; ++digits) {
    out.texts = written(out.values, 1.0, digits);
    if (out.texts[0] == out.texts[1]) continue;
    out.widths.clear();
    bool fits = true;
    if (std::isfinite(room)) {
      for (const std::string& t : out.texts) {
        out.widths.push_back(figures_text_width(FigureFont::tick, t));
        fits = fits && out.widths.back() <= room;
      }
    }
    if (fits) return out;
    break;
  }
  return middle_tick(ticks, room);
}

TickLabels middle_tick(const TickLabels& ticks, double room) {
  TickLabels out;
  out.values = {ticks.values[ticks.values.size() / 2]};
  out.texts = {figures_sig4(out.values.front())};
  if (std::isfinite(room)) {
    out.texts.front() = figures_fit_text(out.texts.front(), FigureFont::tick, room);
    out.widths = {figures_text_width(FigureFont::tick, out.texts.front())};
  }
  return out;
}

// `room`: the widest a label may be (the y labels' room left of the plot;
// infinite for the x labels, which are thinned instead). `forced`: the
// power of ten the labels are written in, where another axis's decides it.
TickLabels tick_labels(const PlotAxis& axis, double room, std::optional<int> forced = std::nullopt) {
  TickLabels out;
  for (double v : figures_axis_ticks(axis)) {
    if (std::isfinite(v)) out.values.push_back(v);
  }
  // Four significant digits, more where four write two ticks alike (a
  // range narrow against its values: 2302.6, 2302.7 are both "2303").
  size_t digits = 4;
  out.texts = written(out.values, 1.0, digits);
  while (!all_distinct(out.texts) && digits < kMostTickDigits) out.texts = written(out.values, 1.0, ++digits);
  double largest = 0.0;
  bool long_text = false;
  for (size_t i = 0; i < out.values.size(); ++i) {
    largest = std::max(largest, std::fabs(out.values[i]));
    // Ticks that `digits` digits would write in e-notation (from 10000 on
    // with four: more whole digits than significant ones) read shorter in
    // a power of ten, whatever digits the line gives them.
    const std::string& t = out.texts[i];
    const size_t whole = std::min(t.find('.'), t.size()) - (t.starts_with('-') ? 1 : 0);
    long_text = long_text || t.find('e') != std::string::npos || whole > digits || t.size() > kLongTickLabel;
  }
  // Values in SI base units (5e-06 m^3) write every tick in e-notation or
  // as a long run of zeros: write them in a common power of ten instead, a
  // multiple of 3 that leaves the largest tick between 1 and 1000. A log
  // axis keeps its powers of ten as they are.
  if (forced && !axis.log) {
    const double scale = std::pow(10.0, static_cast<double>(*forced));
    if (*forced != 0 && scale > 0.0 && std::isfinite(scale)) {
      size_t scaled_digits = digits;
      std::vector<std::string> scaled = written(out.values, scale, scaled_digits);
      while (!all_distinct(scaled) && scaled_digits < kMostTickDigits) scaled = written(out.values, scale, ++scaled_digits);
      out.texts = std::move(scaled);
      out.power = *forced;
    }
  } else if (!axis.log && long_text && largest > 0.0) {
    const int power = 3 * static_cast<int>(std::floor(std::log10(largest) / 3.0));
    const double scale = std::pow(10.0, static_cast<double>(power));
    if (power != 0 && scale > 0.0 && std::isfinite(scale)) {
      std::vector<std::string> scaled = written(out.values, scale, digits);
      const bool plain = std::none_of(scaled.begin(), scaled.end(),
                                      [](const std::string& t) { return t.find('e') != std::string::npos; });
      if (plain && longest(scaled) < longest(out.texts) && all_distinct(scaled)) {
        out.texts = std::move(scaled);
        out.power = power;
      }
    }
  }
  // An axis writes its ticks in one form: ticks that straddle the line's
  // plain band (800000 beside 1e+06) go into a power of ten where that
  // writes them all plainly, else all in e-notation.
  auto e_form = [](const std::string& t) { return t.find('e') != std::string::npos; };
  const size_t in_e = static_cast<size_t>(std::count_if(out.texts.begin(), out.texts.end(), e_form));
  if (!axis.log && in_e > 0 && in_e < out.texts.size() && largest > 0.0) {
    const int power = 3 * static_cast<int>(std::floor(std::log10(largest) / 3.0));
    const double scale = std::pow(10.0, static_cast<double>(power));
    std::vector<std::string> scaled = written(out.values, scale, digits);
    if (power != 0 && std::isfinite(scale) && std::none_of(scaled.begin(), scaled.end(), e_form) &&
        all_distinct(scaled)) {
      out.texts = std::move(scaled);
      out.power = power;
    } else {
      for (size_t i = 0; i < out.values.size(); ++i) out.texts[i] = num_format_sig_digits(out.values[i], digits);
      out.power = 0;
    }
  }
  // Each label cut to its room; labels that no number of digits tells
  // apart, or that the cut makes alike: the one tick in the middle says the
  // axis's value.
  if (std::isfinite(room)) {
    for (std::string& t : out.texts) {
      double w = figures_text_width(FigureFont::tick, t);
      if (w > room) {
        t = figures_fit_text(t, FigureFont::tick, room);
        w = figures_text_width(FigureFont::tick, t);
      }
      out.widths.push_back(w);
    }
  }
  if (out.values.size() > 1 && !all_distinct(out.texts)) out = end_ticks(out, room);
  return out;
}

// The title with the axis's power of ten put before its unit:
// "Final volume (m^3)" and -6 give "Final volume (10^-6 m^3)".
std::string title_with_power(std::string_view title, int power) {
  if (power == 0) return std::string(title);
  const std::string factor = "10^" + std::to_string(power);
  if (const std::optional<size_t> open = figures_unit_group(title)) {
    return std::string(title.substr(0, *open)) + " (" + factor + " " +
           std::string(title.substr(*open + 2));
  }
  if (title.empty()) return "(" + factor + ")";
  return std::string(title) + " (" + factor + ")";
}

// The y axis's tick labels. A y title that needs two lines needs their
// room beside the tick labels: labels too wide for that (a narrow range of
// large values needs many digits) give way to the one tick in the middle.
TickLabels y_tick_labels(const PlotAxis& y, std::string_view y_title, std::optional<int> forced = std::nullopt) {
  TickLabels ticks = tick_labels(y, kYTickRoom, forced);
  const double widest = ticks.widths.empty() ? 0.0 : *std::max_element(ticks.widths.begin(), ticks.widths.end());
  if (ticks.values.size() > 1 && widest > kYTickRoomBesideTwoLines &&
      figures_text_width(FigureFont::axis_title, title_with_power(y_title, ticks.power)) >
          2.0 * (161.0 - kCanvasMargin)) {
    ticks = end_ticks(ticks, kYTickRoomBesideTwoLines);
  }
  return ticks;
}

}  // namespace

FigureAxesTicks figures_axes_ticks(const std::optional<PlotAxis>& x, const std::optional<PlotAxis>& y,
                                   std::string_view y_title, bool one_scale) {
  FigureAxesTicks out;
  constexpr double kUnbounded = std::numeric_limits<double>::infinity();
  if (x) out.x = tick_labels(*x, kUnbounded);
  if (y) out.y = y_tick_labels(*y, y_title);
  if (!one_scale || !out.x || !out.y || out.x->power == out.y->power || x->log || y->log) return out;
  // Two axes of one unit in one power of ten, so that their numbers compare
  // as the values do: the power of the axis of the larger values, else
  // none where that writes the other's labels in e-notation or alike.
  const double x_size = std::max(std::fabs(x->lo), std::fabs(x->hi));
  const double y_size = std::max(std::fabs(y->lo), std::fabs(y->hi));
  const int larger = x_size >= y_size ? out.x->power : out.y->power;
  auto readable = [](const TickLabels& t) {
    if (t.values.size() > 1 && !all_distinct(t.texts)) return false;
    return std::none_of(t.texts.begin(), t.texts.end(),
                        [](const std::string& s) { return s.find('e') != std::string::npos; });
  };
  for (int power : {larger, 0}) {
    TickLabels xs = tick_labels(*x, kUnbounded, power);
    TickLabels ys = y_tick_labels(*y, y_title, power);
    if (xs.power != power || ys.power != power || ((!readable(xs) || !readable(ys)) && power != 0)) continue;
    out.x = std::move(xs);
    out.y = std::move(ys);
    return out;
  }
  return out;
}

FigureAxisPowers figures_axis_powers(const FigureAxesTicks& ticks) {
  return FigureAxisPowers{ticks.x ? ticks.x->power : 0, ticks.y ? ticks.y->power : 0};
}

std::vector<std::pair<size_t, double>> figures_thin_tick_labels(std::span<const double> xs,
                                                                std::span<const std::string> texts) {
  const size_t n = xs.size();
  std::vector<double> widths;
  for (const std::string& t : texts) widths.push_back(figures_text_width(FigureFont::tick, t));
  auto centre = [&](size_t i) {
    const double half = widths[i] / 2.0;
    return std::clamp(xs[i], half + kCanvasMargin,
                      std::max(half + kCanvasMargin, kCanvasWidth - kCanvasMargin - half));
  };
  auto fits_after = [&](const std::vector<std::pair<size_t, double>>& kept, size_t i) {
    if (kept.empty()) return true;
    const auto& [j, cj] = kept.back();
    return centre(i) - cj >= (widths[i] + widths[j]) / 2.0 + kTickGap;
  };
  for (size_t stride : {1, 2, 5, 10, 20, 50}) {
    std::vector<std::pair<size_t, double>> kept;
    bool crowded = false;
    for (size_t i = 0; i < n && !crowded; i += stride) {
      crowded = !fits_after(kept, i);
      kept.emplace_back(i, centre(i));
    }
    if (crowded) continue;
    if (n > 0 && kept.back().first != n - 1 && fits_after(kept, n - 1)) {
      kept.emplace_back(n - 1, centre(n - 1));
    }
    return kept;
  }
  if (n == 0) return {};
  return {{0, centre(0)}};
}

namespace {

}  // namespace

std::string figures_series_class(std::string_view family, size_t index) {
  std::string cls = "qdp-";
  cls += family;
  const size_t k = index % 4;
  if (k != 0) cls += static_cast<char>('1' + k);
  return cls;
}

std::string figures_on_series_class(std::string_view base, size_t count, size_t index) {
  std::string cls(base);
  if (count >= 2) {
    cls += ' ';
    cls += figures_series_class("d", index);
  }
  return cls;
}

double figures_axis_map(const PlotAxis& axis, double v) {
  double t = 0.0;
  if (axis.log) {
    const double l = std::log10(axis.lo);
    t = (std::log10(v) - l) / (std::log10(axis.hi) - l);
  } else {
    t = (v - axis.lo) / (axis.hi - axis.lo);
  }
  return axis.start + t * (axis.end - axis.start);
}

std::vector<double> figures_axis_ticks(const PlotAxis& axis) {
  return axis.log ? log_ticks(axis) : linear_ticks(axis);
}

void figures_draw_axes(std::string& body, const std::optional<PlotAxis>& x,
                       const std::optional<PlotAxis>& y, std::string_view x_title,
                       std::string_view y_title, std::string_view note) {
  figures_draw_axes(body, x, y, x_title, y_title, note, figures_axes_ticks(x, y, y_title));
}

void figures_draw_axes(std::string& body, const std::optional<PlotAxis>& x,
                       const std::optional<PlotAxis>& y, std::string_view x_title,
                       std::string_view y_title, std::string_view note, const FigureAxesTicks& axes_ticks) {
  int x_power = 0;
  int y_power = 0;
  double widest_y_tick = 0.0;
  if (x && axes_ticks.x) {
    const TickLabels& ticks = *axes_ticks.x;
    x_power = ticks.power;
    std::vector<double> xs;
    for (double v : ticks.values) xs.push_back(figures_axis_map(*x, v));
    for (double X : xs) {
      if (!std::isfinite(X)) continue;
      body += figures_template(R"(<line class="qdp-g" x1="{:.1}" y1="{}" x2="{0:.1}" y2="{2}"/>)",
                               {X, kPlotTop, kPlotBottom});
    }
    for (const auto& [i, cx] : figures_thin_tick_labels(xs, ticks.texts)) {
      if (!std::isfinite(cx)) continue;
      body += figures_template(
          R"(<text class="qdp-t" x="{:.1}" y="{}" text-anchor="middle">{}</text>)",
          {cx, 298.0, figures_xml_escape(ticks.texts[i])});
    }
  }
  if (y && axes_ticks.y) {
    const TickLabels& ticks = *axes_ticks.y;
    y_power = ticks.power;
    for (size_t i = 0; i < ticks.values.size(); ++i) {
      const double yy = figures_axis_map(*y, ticks.values[i]);
      if (!std::isfinite(yy)) continue;
      widest_y_tick = std::max(widest_y_tick, ticks.widths[i]);
      body += figures_template(
          R"(<line class="qdp-g" x1="{}" y1="{:.1}" x2="{}" y2="{1:.1}"/>)"
          R"(<text class="qdp-t" x="{3}" y="{:.1}" text-anchor="end">{}</text>)",
          {kPlotLeft, yy, kPlotRight, 90.0, yy + 5.0, figures_xml_escape(ticks.texts[i])});
    }
  }
  body += figures_template(R"(<rect class="qdp-f" x="{}" y="{}" width="{}" height="{}"/>)",
                           {kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight});
  if (!x_title.empty() || x_power != 0) {
    // Centred under the plot; a title too wide for that is centred on the
    // canvas instead, and one too wide for the canvas set on two lines
    // below the tick labels, so that neither its unit nor what varies is cut.
    const std::string whole = title_with_power(x_title, x_power);
    const double under_plot = 2.0 * (kCanvasWidth - 300.0 - kCanvasMargin);
    const double room = kCanvasWidth - 2.0 * kCanvasMargin;
    const double width = figures_text_width(FigureFont::axis_title, whole);
    const auto lines = width > room ? figures_split_title(whole, FigureFont::axis_title, room)
                                    : std::nullopt;
    if (lines) {
      body += figures_template(
          R"(<text class="qdp-l" x="{:.1}" y="318" text-anchor="middle">{}</text>)"
          R"(<text class="qdp-l" x="{0:.1}" y="335" text-anchor="middle">{2}</text>)",
          {kCanvasWidth / 2.0, figures_xml_escape(lines->first), figures_xml_escape(lines->second)});
    } else {
      const std::string t = figures_fit_title(whole, FigureFont::axis_title, room);
      body += figures_template(
          R"(<text class="qdp-l" x="{:.1}" y="326" text-anchor="middle">{}</text>)",
          {width <= under_plot ? 300.0 : kCanvasWidth / 2.0, figures_xml_escape(t)});
    }
  }
  if (!y_title.empty() || y_power != 0) {
    // Two lines when one is too short and the tick labels leave the room.
    const std::string whole = title_with_power(y_title, y_power);
    const double room = 2.0 * (161.0 - kCanvasMargin);
    const auto lines = figures_text_width(FigureFont::axis_title, whole) > room &&
                               widest_y_tick <= kYTickRoomBesideTwoLines
                           ? figures_split_title(whole, FigureFont::axis_title, room)
                           : std::nullopt;
    if (lines) {
      body += figures_template(
          R"~(<text class="qdp-l" transform="translate(14,{:.1}) rotate(-90)" text-anchor="middle">{}</text>)~"
          R"~(<text class="qdp-l" transform="translate(31,{0:.1}) rotate(-90)" text-anchor="middle">{2}</text>)~",
          {161.0, figures_xml_escape(lines->first), figures_xml_escape(lines->second)});
    } else {
      const std::string t = figures_fit_title(whole, FigureFont::axis_title, room);
      body += figures_template(
          R"~(<text class="qdp-l" transform="translate(16,{:.1}) rotate(-90)" text-anchor="middle">{}</text>)~",
          {161.0, figures_xml_escape(t)});
    }
  }
  figures_marker_label(body, note);
}

std::vector<PathVertex> figures_path_vertices(std::span<const PlotPoint> points,
                                              const PlotAxis& x, const PlotAxis& y) {
  std::vector<PathVertex> out;
  bool run = false;
  bool have_previous = false;
  double previous_y = 0.0;
  double previous_Y = 0.0;
  for (const PlotPoint& p : points) {
    // `!(v > 0)` so that NaN counts as not placeable too.
    if (!p.present || (x.log && !(p.x > 0.0)) || (y.log && !(p.y > 0.0))) {
      run = false;
      continue;
    }
    const double X = figures_axis_map(x, p.x);
    const double Y = figures_axis_map(y, p.y);
    if (!std::isfinite(X) || !std::isfinite(Y)) {
      run = false;
      continue;
    }
    const bool pole =
        have_previous && previous_y * p.y < 0.0 && std::fabs(Y - previous_Y) > kPoleJump;
    out.push_back(PathVertex{X, Y, pole || !run});
    run = true;
    have_previous = true;
    previous_y = p.y;
    previous_Y = Y;
  }
  return out;
}

std::string figures_path_data(std::span<const PlotPoint> points, const PlotAxis& x,
                              const PlotAxis& y) {
  std::string d;
  for (const PathVertex& v : figures_path_vertices(points, x, y)) {
    if (!d.empty()) d += ' ';
    d += figures_template("{}{:.1},{:.1}", {v.starts_run ? "M" : "L", v.X, v.Y});
  }
  return d;
}

namespace {

// 16 units hold a legend swatch and its gap, 6 separate one entry from the
// next; the row stays above the plot, right of the y tick labels.
constexpr double kEntryGap = 22.0;
constexpr double kLegendRow = kPlotWidth - 1.0;

}  // namespace

bool figures_legend_row_holds(std::span<const LegendEntry> entries) {
  double row = 0.0;
  for (const LegendEntry& entry : entries) {
    if (!entry.label.empty()) row += figures_text_width(FigureFont::legend, entry.label) + kEntryGap;
  }
  return row <= kLegendRow;
}

void figures_draw_legend(std::string& body, std::span<const LegendEntry> entries) {
  // A label cut shorter than this no longer names anything.
  constexpr double kLabelLeast = 40.0;
  const FigureFont& font = FigureFont::legend;
  std::vector<const LegendEntry*> named;
  std::vector<double> widths;
  for (const LegendEntry& entry : entries) {
    if (entry.label.empty()) continue;
    named.push_back(&entry);
    widths.push_back(figures_text_width(font, entry.label));
  }
  if (named.empty()) return;
  // Every entry is named where the row can hold them all, each at least
  // legible: the first ones then, in order, and a count of the rest, never
  // a silent cut.
  size_t shown = named.size();
  std::string more;
  double more_width = 0.0;
  auto least_row = [&](size_t n) {
    double w = 0.0;
    for (size_t k = 0; k < n; ++k) w += std::min(widths[k], kLabelLeast) + kEntryGap;
    return w;
  };
  while (shown > 0 && least_row(shown) + more_width > kLegendRow) {
    --shown;
    more = figures_template("+{} more", {named.size() - shown});
    more_width = figures_text_width(font, more) + 6.0;
  }
  // The room is shared: short labels keep their length and the long ones
  // are cut to an equal share of what is left.
  const double room = kLegendRow - more_width - kEntryGap * static_cast<double>(shown);
  double cap = kLegendRow;
  double total = 0.0;
  for (size_t k = 0; k < shown; ++k) total += widths[k];
  if (total > room) {
    std::vector<double> sorted(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(shown));
    std::sort(sorted.begin(), sorted.end());
    double left = std::max(room, 0.0);
    for (size_t k = 0; k < sorted.size(); ++k) {
      const double share = left / static_cast<double>(sorted.size() - k);
      if (sorted[k] > share) {
        cap = share;
        break;
      }
      left -= sorted[k];
    }
  }
  double x = kPlotRight;
  if (!more.empty()) {
    x -= more_width;
    body += figures_template(R"(<text class="qdp-lt" x="{:.1}" y="37">{}</text>)", {x + 6.0, more});
  }
  for (size_t i = shown; i-- > 0;) {
    const std::string label = figures_fit_name(named[i]->label, font, cap);
    x -= figures_text_width(font, label) + kEntryGap;
    body += figures_template(
        R"(<rect class="{}" x="{:.1}" y="28" width="12" height="10"/>)"
        R"(<text class="qdp-lt" x="{:.1}" y="37">{}</text>)",
        {named[i]->cls, x, x + 16.0, figures_xml_escape(label)});
  }
}

void figures_marker_label(std::string& body, std::string_view text) {
  if (text.empty()) return;
  const std::string fitted =
      figures_fit_text(text, FigureFont::note, kCanvasWidth - kCanvasMargin - kPlotLeft);
  body += figures_template(R"(<text class="qdp-mt" x="{}" y="20">{}</text>)",
                           {kPlotLeft, figures_xml_escape(fitted)});
}

std::string figures_truncate_left(std::string_view text, size_t n) {
  n = std::max<size_t>(n, 2);
  const size_t count = utf8_char_count(text);
  if (count <= n) return std::string(text);
  std::string out = "..";
  out += text.substr(utf8_offset_of_char(text, count - (n - 2)));
  return out;
}

namespace {

// A temperature entered in degC is not an absolute one: the description's
// "absolute temperature" is read on the Celsius scale.
std::string_view celsius_label(std::string_view label, std::string_view unit) {
  constexpr std::string_view kAbsolute = "absolute ";
  if (unit.empty() || !(label.starts_with(kAbsolute) || label.starts_with("Absolute "))) return label;
  const UnitResult u = units_parse_unit(unit);
  return u.ok() && u->offset != 0.0 ? label.substr(kAbsolute.size()) : label;
}

}  // namespace

std::string figures_axis_title(const SweepSpec& spec) {
  return figures_quantity_label(celsius_label(spec.label, spec.unit), "", spec.unit);
}

std::string figures_swept_name(const SweepSpec& spec) {
  return figures_without_hints(celsius_label(spec.label, spec.unit));
}

std::string figures_item_display_name(std::span<const NamedValue> items, std::string_view name) {
  for (const NamedValue& item : items) {
    if (item.name == name) return item.meaning.empty() ? item.name : item.meaning;
  }
  return std::string(name);
}

std::string figures_element_name(const SweepSpec& spec) {
  switch (spec.element) {
    case SweptElement::number_in_text:
      return "the number in " + spec.input;
    case SweptElement::vector_entry:
      return figures_template("{}[{}]", {spec.input, spec.index + 1});
    case SweptElement::matrix_cell: {
      const size_t c = spec.row_length == 0 ? 1 : spec.row_length;
      return figures_template("{}[{},{}]", {spec.input, spec.index / c + 1, spec.index % c + 1});
    }
    case SweptElement::whole_input:
      break;
  }
  return spec.input;
}

std::optional<std::string> figures_item_value_label(std::span<const NamedValue> items,
                                                    const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  for (const NamedValue& item : items) {
    if (item.name == *name) return figures_value_label(item.value);
  }
  return std::nullopt;
}

}  // namespace qd
