// figures_plane_points.h: two-dimensional data of a capability drawn in the
// plane, at one scale across and up, from the answer and the request alone
// (no re-solve).
//
// Two forms, chosen from the request's inputs. Points: when an input is a
// matrix of two columns with 3 to 400 rows, each row is a dot, coloured by
// class when a list of one label per row is at hand; small two-column
// matrices and point lists of the answer are squares, two-entry input
// vectors stars, and the inputs "w" and "b" give the dashed line
// w.x + b = 0. Vectors: otherwise, the two-entry vectors of the inputs and
// the answer as arrows from the origin, the answer's in colour.
//
//   figures_number_labels({1, 2.5, 1234567}) -> "1", "2.5", "1.235e+06"
//   if (std::optional<FigureDraft> d = figures_plane_points(context)) ...
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "figures/figures_records.h"

namespace qd {

// Each number with 4 significant digits, in order.
std::vector<std::string> figures_number_labels(std::span<const double> values);

// The plane figure of the context; absent when the inputs hold edges, or
// when, without a point matrix, fewer than two non-zero vectors of one unit
// or none of the answer's remain.
std::optional<FigureDraft> figures_plane_points(const PlannerContext& context);

}  // namespace qd
