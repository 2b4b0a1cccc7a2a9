// figures_plane_scale.h: the axes of a figure drawn in the plane at one
// scale across and up (points and vectors, roots in the complex plane), and
// the pixel of a value on them.
//
//   figures_same_scale_axes({1, 1, 0}, {2, -2, 0})
//       -> x from 0.5 - 4.0451 to 0.5 + 4.0451, y from -2.32 to 2.32
#pragma once

#include <optional>
#include <span>

#include "figures/figures_frame.h"

namespace qd {

struct PlaneAxes {
  PlotAxis x;
  PlotAxis y;
};

// A square of 1.16 times the larger span of the values, centred on them and
// stretched to the plot area's shape; an axis that would be empty is
// widened by a tenth of its low end (by 1 around 0). Absent when the values
// are too far apart for doubles to span (or a list is empty): no scale holds
// them. xs and ys are the values across and up.
std::optional<PlaneAxes> figures_same_scale_axes(std::span<const double> xs,
                                                 std::span<const double> ys);

// The pixels of a value across and up.
double figures_plane_pixel_x(const PlaneAxes& axes, double x);
double figures_plane_pixel_y(const PlaneAxes& axes, double y);

}  // namespace qd
