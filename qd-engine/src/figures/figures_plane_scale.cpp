// figures_plane_scale.cpp: one scale across and up.
#include "figures/figures_plane_scale.h"

#include <algorithm>
#include <cmath>

namespace qd {
namespace {

// The half height of the view as a share of the values' span, so that the
// outermost point keeps some room to the frame.
constexpr double kHalfHeightPerSpan = 0.58;
// A single point still gets a view around it.
constexpr double kLeastSpan = 1e-300;

// An axis range made drawable: one without a finite, positive width is
// widened by a tenth of its low end's magnitude (1 around 0).
void widen_axis(PlotAxis& a) {
  if (a.lo < a.hi && std::isfinite(a.hi - a.lo)) return;
  const double pad = a.lo == 0.0 ? 1.0 : 0.1 * std::fabs(a.lo);
  a.lo -= pad;
  a.hi += pad;
}

bool drawable(const PlotAxis& a) {
  return std::isfinite(a.lo) && std::isfinite(a.hi) && a.lo < a.hi && std::isfinite(a.hi - a.lo);
}

}  // namespace

std::optional<PlaneAxes> figures_same_scale_axes(std::span<const double> xs,
                                                 std::span<const double> ys) {
  if (xs.empty() || ys.empty()) return std::nullopt;
  const auto [xmin, xmax] = std::minmax_element(xs.begin(), xs.end());
  const auto [ymin, ymax] = std::minmax_element(ys.begin(), ys.end());
  const double span = std::max({*xmax - *xmin, *ymax - *ymin, kLeastSpan});
  const double cx = (*xmin + *xmax) * 0.5;
  const double cy = (*ymin + *ymax) * 0.5;
  const double hh = kHalfHeightPerSpan * span;
  const double hw = kPlotWidth * hh / kPlotHeight;
  PlaneAxes axes{{cx - hw, cx + hw, kPlotLeft, kPlotRight, false},
                 {cy - hh, cy + hh, kPlotBottom, kPlotTop, false}};
  widen_axis(axes.x);
  widen_axis(axes.y);
  if (!drawable(axes.x) || !drawable(axes.y)) return std::nullopt;
  return axes;
}

double figures_plane_pixel_x(const PlaneAxes& axes, double x) {
  return kPlotLeft + kPlotWidth * (x - axes.x.lo) / (axes.x.hi - axes.x.lo);
}

double figures_plane_pixel_y(const PlaneAxes& axes, double y) {
  return kPlotBottom - kPlotHeight * (y - axes.y.lo) / (axes.y.hi - axes.y.lo);
}

}  // namespace qd
