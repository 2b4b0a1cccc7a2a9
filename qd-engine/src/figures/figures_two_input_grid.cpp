// figures_two_input_grid.cpp: sampling the grid row by row through the
// figure run's budget, and drawing its cells, frame, ring and legend.

#include "figures/figures_two_input_grid.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figures_format.h"
#include "figures/figures_layout.h"
#include "figures/figures_shown_units.h"
#include "figures/figures_range.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"

namespace qd {
namespace {

constexpr size_t kMaxSide = 11;
constexpr size_t kMinSide = 5;
constexpr size_t kMaxCategories = 4;
constexpr size_t kMinCells = 8;
constexpr size_t kMinCategories = 2;
// The ring round the user's point, and the name beside it.
constexpr double kRingRadius = 8.0;
constexpr std::string_view kYourInputs = "your inputs";

struct Cell {
  size_t x = 0;
  size_t y = 0;
  size_t category = 0;  // position in the category list
};

// The value span a cell covers along one axis: halfway to each neighbour,
// the outermost cells as wide on their open side as on the other. A single
// position gives an empty span.
std::pair<double, double> cell_span(std::span<const double> p, size_t i) {
  const size_t m = p.size();
  double lo = p[i];
  double hi = p[i];
  if (i == 0) {
    if (m > 1) lo = p[0] - (p[1] - p[0]) / 2;
  } else {
    lo = (p[i - 1] + p[i]) / 2;
  }
  if (i + 1 < m) {
    hi = (p[i] + p[i + 1]) / 2;
  } else if (i > 0) {
    hi = p[i] + (p[i] - p[i - 1]) / 2;
  }
  return {lo, hi};
}

// The category of one solved answer: the shading item's value label.
std::optional<std::string> category_of(const Answer& answer, const std::string& shading) {
  const std::vector<NamedValue> items = figures_answer_values(answer);
  for (const NamedValue& item : items) {
    if (item.name == shading) return figures_value_label(item.value);
  }
  return std::nullopt;
}

bool finite_axis(const PlotAxis& a) { return std::isfinite(a.lo) && std::isfinite(a.hi); }

}  // namespace

size_t figures_two_input_grid_side(uint64_t samples_left) {
  const uint64_t c = std::max<uint64_t>(std::min<uint64_t>(samples_left, 25),
                                        samples_left / 10 * 6 + (samples_left % 10) * 6 / 10);
  const uint64_t cap = std::min<uint64_t>(c, kMaxSide * kMaxSide);
  size_t side = 0;
  while ((side + 1) * (side + 1) <= cap) ++side;
  if (side < kMinSide) return 0;
  return std::min(side, kMaxSide);
}

PlotAxis figures_two_input_grid_axis(std::span<const double> positions, double start, double end) {
  double lo = positions.empty() ? 0.0 : positions.front();
  double hi = positions.empty() ? 0.0 : positions.back();
  if (lo >= hi || !std::isfinite(hi - lo)) {
    const double pad = lo == 0.0 ? 1.0 : 0.1 * std::fabs(lo);
    lo -= pad;
    hi += pad;
  }
  const double room = 0.06 * (hi - lo);
  return PlotAxis{lo - room, hi + room, start, end, false};
}

std::optional<FigureDraft> figures_two_input_grid(SampleBudget& budget,
                                                  const PlannerContext& context,
                                                  const SweepSpec& first,
                                                  const SweepSpec& second,
                                                  FigureClassColours* colours) {
  if (!first.shading || budget.model == nullptr) return std::nullopt;
  const size_t n = figures_two_input_grid_side(figures_samples_left(budget));
  if (n == 0) return std::nullopt;

  const std::vector<double> xs = figures_downsample(figures_sweep_samples(first, n - 1), n);
  const std::vector<double> ys = figures_downsample(figures_sweep_samples(second, n - 1), n);
  if (xs.empty() || ys.empty()) return std::nullopt;

  std::vector<std::string> categories;
  std::vector<Cell> cells;
  for (size_t yi = 0; yi < ys.size(); ++yi) {
    for (size_t xi = 0; xi < xs.size(); ++xi) {
      const std::vector<InputItem> with_x = figures_input_with_sample(context.request, first, xs[xi]);
      const std::vector<InputItem> inputs = figures_input_with_sample(with_x, second, ys[yi]);
      const std::optional<Answer> answer = figures_solve_sample(budget, inputs);
      if (!answer) continue;
      const std::optional<std::string> label = category_of(*answer, *first.shading);
      if (!label) continue;
      auto at = std::find(categories.begin(), categories.end(), *label);
      if (at == categories.end()) {
        // Past four regions the colours stop telling them apart: no figure.
        if (categories.size() == kMaxCategories) return std::nullopt;
        categories.push_back(*label);
        at = categories.end() - 1;
      }
      cells.push_back(Cell{xi, yi, static_cast<size_t>(at - categories.begin())});
    }
  }
  if (categories.size() < kMinCategories || cells.size() < kMinCells) return std::nullopt;

  // Both axes in the units their inputs are shown in, as every figure of
  // the answer shows them.
  const std::optional<FigureUnitChange> x_change = figures_shown_change(context.shown, first.input, first.unit);
  const std::optional<FigureUnitChange> y_change = figures_shown_change(context.shown, second.input, second.unit);
  std::vector<double> xs_shown = xs;
  if (x_change) {
    for (double& x : xs_shown) x = (*x_change)(x);
  }
  SweepSpec first_shown = first;
  if (x_change) first_shown.unit = x_change->unit;
  std::vector<double> ys_shown = ys;
  if (y_change) {
    for (double& y : ys_shown) y = (*y_change)(y);
  }
  SweepSpec second_shown = second;
  if (y_change) second_shown.unit = y_change->unit;
  // Each class in the colour it has over the run's figures.
  std::vector<size_t> colour_of(categories.size());
  for (size_t k = 0; k < colour_of.size(); ++k) colour_of[k] = k;
  if (colours != nullptr) colour_of = colours->take(categories);

  const PlotAxis x_axis = figures_two_input_grid_axis(xs_shown, kPlotLeft, kPlotRight);
  const PlotAxis y_axis = figures_two_input_grid_axis(ys_shown, kPlotBottom, kPlotTop);
  // Positions too large to span leave nothing that can be placed.
  if (!finite_axis(x_axis) || !finite_axis(y_axis)) return std::nullopt;

  // The user's point: ringed, with the marker every figure gives "your
  // input", and named beside it where it falls inside the plot. The cells
  // under the name are cut away so that it stands on the bare card.
  const double ring_x = figures_axis_map(x_axis, x_change ? (*x_change)(first.value) : first.value);
  const double ring_y = figures_axis_map(y_axis, y_change ? (*y_change)(second.value) : second.value);
  const bool placeable = std::isfinite(ring_x) && std::isfinite(ring_y);
  std::optional<FigureLabelSpot> name;
  std::optional<FigureBox> hole;
  if (placeable && ring_x >= kPlotLeft && ring_x <= kPlotRight && ring_y >= kPlotTop &&
      ring_y <= kPlotBottom) {
    const FigureBox frame{kPlotLeft + 2.0, kPlotTop + 2.0, kPlotRight - 2.0, kPlotBottom - 2.0};
    const FigureDot ring{ring_x, ring_y, kRingRadius + 1.0};
    name = figures_place_label(FigureFont::note, kYourInputs, ring_x, ring_y, kRingRadius, frame,
                               {{}, std::span<const FigureDot>(&ring, 1), {}});
    const FigureBox& b = name->box;
    hole = FigureBox{b.x0 - 2.0, b.y0 - 2.0, b.x1 + 2.0, b.y1 + 2.0};
  }

  std::string body;
  for (const Cell& cell : cells) {
    const auto [x_lo, x_hi] = cell_span(xs_shown, cell.x);
    const auto [y_lo, y_hi] = cell_span(ys_shown, cell.y);
    const double left = std::max(figures_axis_map(x_axis, x_lo), kPlotLeft);
    const double right = std::min(figures_axis_map(x_axis, x_hi), kPlotRight);
    const double top = std::max(figures_axis_map(y_axis, y_hi), kPlotTop);
    const double bottom = std::min(figures_axis_map(y_axis, y_lo), kPlotBottom);
    const double width = right - left;
    const double height = bottom - top;
    if (!(width > 0.0) || !(height > 0.0)) continue;
    const std::string cls = figures_series_class("b", colour_of[cell.category]);
    const std::optional<FigureBox> cut =
        hole ? figures_box_intersection(FigureBox{left, top, right, bottom}, *hole) : std::nullopt;
    if (cut) {
      body += figures_template(
          R"(<path class="{}" fill-rule="evenodd" d="M{:.1},{:.1} H{:.1} V{:.1} H{1:.1} Z )"
          R"(M{5:.1},{6:.1} H{7:.1} V{8:.1} H{5:.1} Z"/>)",
          {cls, left, top, right, bottom, cut->x0, cut->y0, cut->x1, cut->y1});
    } else {
      body += figures_template(R"(<rect class="{}" x="{:.1}" y="{:.1}" width="{:.1}" height="{:.1}"/>)",
                               {cls, left, top, width, height});
    }
  }

  figures_draw_axes(body, x_axis, y_axis, figures_axis_title(first_shown), figures_axis_title(second_shown),
                    context.note);

  // The ring is not clipped: a user's value outside the sampled range shows
  // outside the frame. Only a point that cannot be placed at all is left out.
  if (placeable) {
    body += figures_template(
        R"(<circle class="qdp-k" cx="{:.1}" cy="{:.1}" r="8"/><circle class="qdp-m" cx="{0:.1}" cy="{:.1}" r="6"/>)",
        {ring_x, ring_y});
  }
  if (name) {
    body += figures_template(R"(<text class="qdp-mt" x="{:.1}" y="{:.1}" text-anchor="{}">{}</text>)",
                             {name->x, name->baseline, name->anchor, kYourInputs});
  }

  // Every region is named in the legend's row.
  std::vector<LegendEntry> legend;
  for (size_t k = 0; k < categories.size(); ++k) {
    legend.push_back(LegendEntry{categories[k], figures_series_class("b", colour_of[k])});
  }
  figures_draw_legend(body, legend);

  const std::string display =
      figures_capitalize(figures_without_hints(figures_item_display_name(context.items, *first.shading)));
  const std::string ea = figures_element_name(first);
  const std::string eb = figures_element_name(second);
  FigureDraft draft;
  draft.title = figures_template("{} over {} and {}", {display, ea, eb});
  draft.caption = figures_template(
      "{} for {} {} x {} combinations of {} and {} around your inputs (the other inputs as "
      "entered); the ring marks your inputs, which give {}. Blank cells admit no answer.",
      {display, cells.size(), xs.size(), ys.size(), ea, eb,
       figures_item_value_label(context.items, first.shading).value_or("")});
  draft.body = std::move(body);
  return draft;
}

}  // namespace qd
