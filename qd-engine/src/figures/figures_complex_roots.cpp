// figures_complex_roots.cpp: the roots in the complex plane, with the lines
// they trace along a sweep and the unit circle beside a radius.

#include "figures/figures_complex_roots.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_format.h"
#include "figures/figures_text_width.h"
#include "figures/figures_layout.h"
#include "figures/figures_numbers.h"
#include "figures/figures_plane_scale.h"
#include "figures/figures_range.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"

namespace qd {
namespace {

constexpr size_t kMaxSweepPositions = 31;
constexpr size_t kAllUpTo = 9;
// A root's label stands within this of its root, where it reads as the
// root's; a place farther out is taken only when none is.
constexpr double kNearRoot = 40.0;

constexpr std::string_view kClipOpen =
    R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
    R"~(<g clip-path="url(#CLIPID)">)~";

// A value is complex-valued when it is an object holding both parts, whether
// or not they read as numbers.
bool complex_valued(const JsonValue& value) {
  return value.is_object() && value.find("re") != nullptr && value.find("im") != nullptr;
}

std::optional<FigureComplex> read_named(const std::vector<NamedValue>& items,
                                        std::string_view name) {
  const NamedValue* item = figures_find_item(items, name);
  if (item == nullptr) return std::nullopt;
  return figures_complex_from_value(item->value);
}

bool speaks_of_radius(const std::vector<NamedValue>& items) {
  return std::any_of(items.begin(), items.end(), [](const NamedValue& item) {
    return item.name == "radius" || item.speaks_of_radius;
  });
}

struct Root {
  std::string name;
  FigureComplex value;
  size_t trace = 0;  // the index of its name, and so of its trace
};

// One solved position of the sweep: the swept value and each name's value there.
struct RootSample {
  double x = 0.0;
  std::vector<std::optional<FigureComplex>> values;
};

// Re-solves along the sweep and returns one trace per name, each in rising
// order of the swept value. Ends at the budget's first refusal; positions
// without an answer add nothing.
std::vector<std::vector<FigureComplex>> sweep_traces(SampleBudget& budget,
                                                     const PlannerContext& context,
                                                     const SweepSpec& spec,
                                                     const std::vector<std::string>& names) {
  const size_t count = figures_root_sweep_count(figures_samples_left(budget));
  const std::vector<double> positions = figures_sweep_samples(spec, count);
  std::vector<RootSample> samples;
  for (size_t index : figures_coarse_to_fine_order(positions.size())) {
    if (figures_budget_refuses(budget)) break;
    const double x = positions[index];
    const std::vector<InputItem> inputs = figures_input_with_sample(context.request, spec, x);
    const std::optional<Answer> answer = figures_solve_sample(budget, inputs);
    if (!answer) continue;
    const std::vector<NamedValue> items = figures_answer_values(*answer);
    RootSample sample{x, {}};
    sample.values.reserve(names.size());
    for (const std::string& name : names) sample.values.push_back(read_named(items, name));
    samples.push_back(std::move(sample));
  }
  // NaN positions sort last, so the order stays strict and weak.
  std::stable_sort(samples.begin(), samples.end(), [](const RootSample& a, const RootSample& b) {
    return a.x < b.x || (std::isnan(b.x) && !std::isnan(a.x));
  });
  std::vector<std::vector<FigureComplex>> traces(names.size());
  for (const RootSample& sample : samples) {
    for (size_t k = 0; k < names.size(); ++k) {
      if (sample.values[k]) traces[k].push_back(*sample.values[k]);
    }
  }
  return traces;
}

// A circle as the chords of a 96-gon, for the label placement: no chord
// lies more than 0.06 % of the radius inside the circle, well under the
// width of the stroke at any radius a plot can hold.
void circle_segments(double cx, double cy, double r, std::vector<FigureSegment>& out) {
  constexpr int kChords = 96;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return;
  double ax = cx + r, ay = cy;
  for (int i = 1; i <= kChords; ++i) {
    const double t = 2.0 * std::numbers::pi * i / kChords;
    const double bx = cx + r * std::cos(t), by = cy + r * std::sin(t);
    out.push_back(FigureSegment{ax, ay, bx, by});
    ax = bx;
    ay = by;
  }
}

std::string root_label(const Root& root) {
  return root.name + " = " + figures_complex_text(root.value.re, root.value.im);
}

}  // namespace

size_t figures_root_sweep_count(uint64_t samples_left) {
  const double third = std::floor(0.3 * static_cast<double>(samples_left));
  const uint64_t few = std::min<uint64_t>(samples_left, kAllUpTo);
  const double wanted = std::max(static_cast<double>(few), third);
  const double count = std::min(static_cast<double>(kMaxSweepPositions), std::max(2.0, wanted));
  return static_cast<size_t>(count);
}

std::optional<FigureDraft> figures_complex_roots(SampleBudget& budget,
                                                 const PlannerContext& context,
                                                 const SweepSpec* first_ranked) {
  std::vector<std::string> names;
  for (const NamedValue& item : context.items) {
    if (complex_valued(item.value)) names.push_back(item.name);
  }
  if (names.empty()) return std::nullopt;

  std::vector<Root> roots;
  for (size_t k = 0; k < names.size(); ++k) {
    if (std::optional<FigureComplex> value = read_named(context.items, names[k])) {
      roots.push_back(Root{names[k], *value, k});
    }
  }

  std::vector<std::vector<FigureComplex>> traces(names.size());
  if (first_ranked != nullptr) traces = sweep_traces(budget, context, *first_ranked, names);

  const bool any_trace_point = std::any_of(traces.begin(), traces.end(),
                                           [](const auto& t) { return !t.empty(); });
  // Complex outputs that never read leave nothing to place.
  if (roots.empty() && !any_trace_point) return std::nullopt;

  std::vector<double> xs = {0.0};
  std::vector<double> ys = {0.0};
  for (const std::vector<FigureComplex>& trace : traces) {
    for (const FigureComplex& z : trace) {
      xs.push_back(z.re);
      ys.push_back(z.im);
    }
  }
  for (const Root& root : roots) {
    xs.push_back(root.value.re);
    ys.push_back(root.value.im);
  }
  const bool unit_circle = speaks_of_radius(context.items);
  if (unit_circle) {
    xs.insert(xs.end(), {-1.0, 1.0});
    ys.insert(ys.end(), {-1.0, 1.0});
  }
  // Values so far apart that their span overflows cannot share one scale.
  const std::optional<PlaneAxes> scale = figures_same_scale_axes(xs, ys);
  if (!scale) return std::nullopt;
  const PlaneAxes& axes = *scale;

  std::string body;
  figures_draw_axes(body, axes.x, axes.y, "Real part", "Imaginary part", context.note);
  body += kClipOpen;
  std::vector<FigureSegment> lines;
  std::vector<FigureSegment> circle;  // no points of its own: a guide
  size_t traces_drawn = 0;
  if (unit_circle) {
    const double ox = figures_plane_pixel_x(axes, 0.0);
    const double oy = figures_plane_pixel_y(axes, 0.0);
    const double r = std::fabs(figures_plane_pixel_x(axes, 1.0) - ox);
    body += figures_template(
        R"(<circle class="qdp-c4" stroke-dasharray="5 4" cx="{:.1}" cy="{:.1}" r="{:.1}"/>)",
        {ox, oy, r});
    // The labels keep clear of the circle as of any trace.
    circle_segments(ox, oy, r, circle);
  }
  for (size_t k = 0; k < traces.size(); ++k) {
    std::vector<PlotPoint> points;
    points.reserve(traces[k].size());
    for (const FigureComplex& z : traces[k]) points.push_back(PlotPoint{true, z.re, z.im});
    const std::string d = figures_path_data(points, axes.x, axes.y);
    if (d.empty()) continue;
    body += figures_template(R"(<path class="{}" d="{}"/>)", {figures_series_class("c", k), d});
    ++traces_drawn;
    const std::vector<FigureSegment> more = figures_path_segments(points, axes.x, axes.y);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  body += "</g>";
  // Every root first, then each label beside its own root, clear of the
  // traces, the other roots and the labels placed before it.
  // Among two or more traces a root wears its own trace's colour: the
  // marker's green is the second trace's.
  std::vector<FigureDot> dots;
  for (const Root& root : roots) {
    const double px = figures_plane_pixel_x(axes, root.value.re);
    const double py = figures_plane_pixel_y(axes, root.value.im);
    dots.push_back(FigureDot{px, py, 6.0});
    body += figures_template(R"(<circle class="{}" cx="{:.1}" cy="{:.1}" r="6"/>)",
                             {figures_on_series_class("qdp-m", traces_drawn, root.trace), px, py});
  }
  const FigureBox frame{kPlotLeft + 2.0, kPlotTop + 2.0, kPlotRight - 2.0, kPlotBottom - 2.0};
  std::vector<FigureBox> placed;
  for (size_t j = 0; j < roots.size(); ++j) {
    std::vector<FigureDot> others;
    for (size_t i = 0; i < dots.size(); ++i) {
      if (i != j) others.push_back(dots[i]);
    }
    // A root's value whole, or its name alone (the caption gives every
    // value): never a value cut inside its digits.
    std::string label = root_label(roots[j]);
    if (figures_text_width(FigureFont::note, label) > kPlotWidth / 2.0) label = roots[j].name;
    FigureLabelSpot spot = figures_place_label(FigureFont::note, label, dots[j].x, dots[j].y, 6.0,
                                               frame, {lines, others, placed, circle}, kNearRoot);
    // Where no place beside the root is clear of the traces and the
    // circle, its name alone (the caption gives every value).
    if (!spot.clear) {
      const FigureLabelSpot named = figures_place_label(FigureFont::note, roots[j].name, dots[j].x, dots[j].y,
                                                        6.0, frame, {lines, others, placed, circle}, kNearRoot);
      if (named.clear) {
        label = roots[j].name;
        spot = named;
      }
    }
    placed.push_back(spot.box);
    body += figures_template(
        R"(<text class="{}" x="{:.1}" y="{:.1}" text-anchor="{}">{}</text>)",
        {figures_on_series_class("qdp-mt", traces_drawn, roots[j].trace), spot.x, spot.baseline,
         spot.anchor, figures_xml_escape(label)});
  }

  FigureDraft draft;
  draft.title = first_ranked != nullptr
                    ? "The roots in the complex plane as " + figures_element_name(*first_ranked) +
                          " varies"
                    : "The roots in the complex plane";
  if (roots.empty()) {
    draft.caption = "Your inputs give no value that reads as a complex number.";
  } else {
    draft.caption = "Your inputs give ";
    for (size_t j = 0; j < roots.size(); ++j) {
      if (j > 0) draft.caption += ", ";
      draft.caption += root_label(roots[j]);
    }
    draft.caption += ".";
  }
  if (first_ranked != nullptr) {
    const SweepRange range = figures_sweep_range(*first_ranked);
    draft.caption += " The lines trace each root as " + figures_element_name(*first_ranked) +
                     " runs from " + figures_sig4(range.lo) + " to " + figures_sig4(range.hi) +
                     " (the other inputs as entered).";
  }
  if (unit_circle) draft.caption += " Dashed: the unit circle.";
  draft.body = std::move(body);
  return draft;
}

}  // namespace qd
