// figures_frame.cpp: ticks, mapping, path data and the shared plot page.

#include "figures/figures_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "figures/figures_format.h"
#include "figures/figures_text.h"
#include "runtime/num_text.h"
#include "runtime/unicode_text.h"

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
  if (e < m) return {axis.lo * std::sqrt(axis.hi / axis.lo)};
  const int64_t c = std::max<int64_t>(e - m + 1, 1);
  const int64_t s = std::max<int64_t>((c + 5) / 6, 1);
  std::vector<double> ticks;
  for (int64_t k = m; k <= e; k += s) ticks.push_back(std::pow(10.0, static_cast<double>(k)));
  return ticks;
}

std::string tick_label(double v) { return figures_xml_escape(num_format_sig_digits(v, 4)); }

}  // namespace

std::string figures_series_class(std::string_view family, size_t index) {
  std::string cls = "qdp-";
  cls += family;
  const size_t k = index % 4;
  if (k != 0) cls += static_cast<char>('1' + k);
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
  if (x) {
    for (double v : figures_axis_ticks(*x)) {
      const std::string label = tick_label(v);
      body += figures_template(
          R"(<line class="qdp-g" x1="{:.1}" y1="{}" x2="{0:.1}" y2="{2}"/>)"
          R"(<text class="qdp-t" x="{0:.1}" y="{3}" text-anchor="middle">{}</text>)",
          {figures_axis_map(*x, v), kPlotTop, kPlotBottom, 298.0, label});
    }
  }
  if (y) {
    for (double v : figures_axis_ticks(*y)) {
      const std::string label = tick_label(v);
      const double yy = figures_axis_map(*y, v);
      body += figures_template(
          R"(<line class="qdp-g" x1="{}" y1="{:.1}" x2="{}" y2="{1:.1}"/>)"
          R"(<text class="qdp-t" x="{3}" y="{:.1}" text-anchor="end">{}</text>)",
          {kPlotLeft, yy, kPlotRight, 90.0, yy + 5.0, label});
    }
  }
  body += figures_template(R"(<rect class="qdp-f" x="{}" y="{}" width="{}" height="{}"/>)",
                           {kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight});
  if (!x_title.empty()) {
    const std::string t = figures_xml_escape(figures_truncate_text(x_title, 62));
    body += figures_template(R"(<text class="qdp-l" x="{:.1}" y="326" text-anchor="middle">{}</text>)",
                             {300.0, t});
  }
  if (!y_title.empty()) {
    const std::string t = figures_xml_escape(figures_truncate_text(y_title, 34));
    body += figures_template(
        R"~(<text class="qdp-l" transform="translate(16,{:.1}) rotate(-90)" text-anchor="middle">{}</text>)~",
        {161.0, t});
  }
  figures_marker_label(body, note);
}

std::string figures_path_data(std::span<const PlotPoint> points, const PlotAxis& x,
                              const PlotAxis& y) {
  std::string d;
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
    const char* command = (pole || !run) ? "M" : "L";
    d += figures_template("{}{:.1},{:.1} ", {command, X, Y});
    run = true;
    have_previous = true;
    previous_y = p.y;
    previous_Y = Y;
  }
  while (!d.empty() && d.back() == ' ') d.pop_back();
  return d;
}

void figures_draw_legend(std::string& body, std::span<const LegendEntry> entries) {
  double x = kPlotRight;
  size_t drawn = 0;
  for (size_t i = entries.size(); i-- > 0 && drawn < 4;) {
    const LegendEntry& entry = entries[i];
    if (entry.label.empty()) continue;
    const std::string label = figures_truncate_text(entry.label, 22);
    // Texts are estimated at 7 units a character; 16 units hold the swatch
    // and its gap, 6 separate one entry from the next.
    x -= 7.0 * static_cast<double>(utf8_char_count(label)) + 22.0;
    body += figures_template(
        R"(<rect class="{}" x="{:.1}" y="28" width="12" height="10"/>)"
        R"(<text class="qdp-lt" x="{:.1}" y="37">{}</text>)",
        {entry.cls, x, x + 16.0, figures_xml_escape(label)});
    ++drawn;
  }
}

void figures_marker_label(std::string& body, std::string_view text) {
  if (text.empty()) return;
  body += figures_template(R"(<text class="qdp-mt" x="{}" y="20">{}</text>)",
                           {kPlotLeft, figures_xml_escape(text)});
}

std::string figures_truncate_left(std::string_view text, size_t n) {
  n = std::max<size_t>(n, 2);
  const size_t count = utf8_char_count(text);
  if (count <= n) return std::string(text);
  std::string out = "..";
  out += text.substr(utf8_offset_of_char(text, count - (n - 2)));
  return out;
}

std::string figures_axis_title(const SweepSpec& spec) {
  std::string title = figures_truncate_text(figures_capitalize(spec.label), 52);
  if (!spec.unit.empty() && spec.unit != "1") {
    title += " (";
    title += spec.unit;
    title += ")";
  }
  return title;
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
