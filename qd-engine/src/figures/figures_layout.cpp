// figures_layout.cpp: text boxes, path segments and label placement.

#include "figures/figures_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace qd {
namespace {

// DejaVu's ascent and descent of the glyphs figures write, in ems.
constexpr double kAscent = 0.76;
constexpr double kDescent = 0.24;

// The points of a line within this distance of a mark are that mark's own
// stretch of it; farther ones are other points.
constexpr double kOwnReach = 40.0;
constexpr double kClearOfOthers = 10.0;

bool inside(const FigureBox& outer, const FigureBox& b) {
  return b.x0 >= outer.x0 && b.x1 <= outer.x1 && b.y0 >= outer.y0 && b.y1 <= outer.y1;
}

bool dot_meets_box(const FigureDot& d, const FigureBox& b) {
  const double cx = std::clamp(d.x, b.x0, b.x1);
  const double cy = std::clamp(d.y, b.y0, b.y1);
  return (cx - d.x) * (cx - d.x) + (cy - d.y) * (cy - d.y) <= d.r * d.r;
}

// The grid cell of a coordinate already divided by the cell size, clamped
// to [0, count) before the conversion: a point of a curve far off the canvas
// (-1e33 units) has no int of its own, and NaN falls in the first cell.
int grid_index(double cells, int count) {
  // Compared before the floor, which the conversion of a value in [1,
  // count - 1) takes without a call: the same cell as the floor's.
  if (!(cells >= 1.0)) return 0;
  if (cells >= static_cast<double>(count - 1)) return count - 1;
  return static_cast<int>(cells);
}

// The square of the distance from a point to a box (0 inside it): the
// tests below compare squares, as they run for every spot and point.
double box_distance2(const FigureBox& b, double x, double y) {
  const double dx = std::max({b.x0 - x, 0.0, x - b.x1});
  const double dy = std::max({b.y0 - y, 0.0, y - b.y1});
  return dx * dx + dy * dy;
}

// The points a label of the mark at (px, py) would read as the label of,
// if it stood nearer to one of them than to the mark: every other dot, and
// every end of a line segment away from the mark's own stretch of the line
// (each once where one segment goes on from the last).
std::vector<FigureDot> other_points(double px, double py, const FigureObstacles& obstacles) {
  std::vector<FigureDot> others;
  others.reserve(obstacles.dots.size() + obstacles.lines.size() + 1);
  auto distance2 = [&](double x, double y) { return (x - px) * (x - px) + (y - py) * (y - py); };
  for (const FigureDot& d : obstacles.dots) {
    if (distance2(d.x, d.y) >= 0.25) others.push_back(d);
  }
  auto add = [&](double x, double y) {
    if (std::isfinite(x) && std::isfinite(y) && distance2(x, y) > kOwnReach * kOwnReach) {
      others.push_back(FigureDot{x, y, 0.0});
    }
  };
  const std::span<const FigureSegment> lines = obstacles.lines;
  for (size_t k = 0; k < lines.size(); ++k) {
    add(lines[k].ax, lines[k].ay);
    if (k + 1 == lines.size() || lines[k + 1].ax != lines[k].bx || lines[k + 1].ay != lines[k].by) {
      add(lines[k].bx, lines[k].by);
    }
  }
  return others;
}

// How far the box must stay from the other points to read as the mark's:
// near the mark, no nearer any of them than the mark's edge (half a unit
// of slack); led back to it from farther out, 10 units clear of them.
// Nullopt when nothing is required (a box touching the mark).
std::optional<double> reach_of(const FigureBox& b, double px, double py, double r, bool near) {
  if (!near) return kClearOfOthers;
  const double own = std::sqrt(box_distance2(b, px, py)) - r - 0.5;
  if (!(own > 0.0)) return std::nullopt;
  return own;
}

bool within(const FigureBox& b, const FigureDot& d, double reach) {
  const double r = reach + d.r;
  return box_distance2(b, d.x, d.y) < r * r;
}

}  // namespace

bool figures_box_meets_obstacles(const FigureBox& box, const FigureObstacles& obstacles) {
  return std::any_of(obstacles.dots.begin(), obstacles.dots.end(), [&](const FigureDot& d) { return dot_meets_box(d, box); }) ||
         std::any_of(obstacles.boxes.begin(), obstacles.boxes.end(),
                     [&](const FigureBox& b) { return figures_boxes_overlap(b, box); }) ||
         std::any_of(obstacles.lines.begin(), obstacles.lines.end(),
                     [&](const FigureSegment& g) { return figures_segment_crosses_box(g, box); }) ||
         std::any_of(obstacles.guides.begin(), obstacles.guides.end(),
                     [&](const FigureSegment& g) { return figures_segment_crosses_box(g, box); });
}

bool figures_label_box_clear(const FigureBox& box, double px, double py, double r,
                             const FigureObstacles& obstacles) {
  if (figures_box_meets_obstacles(box, obstacles)) return false;
  const std::optional<double> reach = reach_of(box, px, py, r, true);
  const std::vector<FigureDot> others = other_points(px, py, obstacles);
  return !reach || std::none_of(others.begin(), others.end(), [&](const FigureDot& d) { return within(box, d, *reach); });
}

FigureBox figures_text_box(const FigureFont& font, std::string_view text, double x,
                           double baseline, std::string_view anchor) {
  const double w = figures_text_width(font, text);
  double x0 = x;
  if (anchor == "middle") x0 = x - w / 2.0;
  if (anchor == "end") x0 = x - w;
  return FigureBox{x0, baseline - kAscent * font.size, x0 + w, baseline + kDescent * font.size};
}

bool figures_boxes_overlap(const FigureBox& a, const FigureBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

std::optional<FigureBox> figures_box_intersection(const FigureBox& outer, const FigureBox& hole) {
  const FigureBox b{std::max(outer.x0, hole.x0), std::max(outer.y0, hole.y0),
                    std::min(outer.x1, hole.x1), std::min(outer.y1, hole.y1)};
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return std::nullopt;
  return b;
}

bool figures_segment_crosses_box(const FigureSegment& s, const FigureBox& box) {
  // Liang-Barsky: clip the segment to the box; anything left crosses it.
  const double dx = s.bx - s.ax, dy = s.by - s.ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {s.ax - box.x0, box.x1 - s.ax, s.ay - box.y0, box.y1 - s.ay};
  double t0 = 0.0, t1 = 1.0;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    if (t0 > t1) return false;
  }
  return true;
}

std::vector<FigureSegment> figures_path_segments(std::span<const PlotPoint> points,
                                                 const PlotAxis& x, const PlotAxis& y) {
  const std::vector<PathVertex> vertices = figures_path_vertices(points, x, y);
  std::vector<FigureSegment> out;
  for (size_t i = 1; i < vertices.size(); ++i) {
    if (vertices[i].starts_run) continue;
    out.push_back(FigureSegment{vertices[i - 1].X, vertices[i - 1].Y, vertices[i].X, vertices[i].Y});
  }
  return out;
}

namespace {

constexpr double kCell = 16.0;
constexpr int kColumns = 34;  // 544 units: the canvas and a margin
constexpr int kRows = 23;     // 368 units
constexpr size_t kCells = static_cast<size_t>(kColumns * kRows);

int column_of(double x) { return grid_index(x / kCell, kColumns); }
int row_of(double y) { return grid_index(y / kCell, kRows); }

}  // namespace

FigureLabelPlacer::FigureLabelPlacer(double px, double py, double r, const FigureObstacles& obstacles)
    : px_(px), py_(py), r_(r), obstacles_(obstacles) {
  // The segments by the cells of a coarse grid over the canvas that their
  // boxes touch: a label's box is tried only against the segments of the
  // cells it covers, a few of the hundreds a sweep draws. The cells'
  // segment lists in one array, cell after cell (counted first, then
  // filled): two allocations however many segments there are.
  const size_t segment_count = obstacles.lines.size() + obstacles.guides.size();
  reach_.reserve(segment_count);
  segment_first_.assign(kCells + 1, 0);
  auto each_cell = [&](const FigureBox& b, auto&& visit) {
    // A box that is not finite or far outside touches the edge cells only.
    if (!(b.x0 <= b.x1 && b.y0 <= b.y1)) return;
    const int c1 = column_of(b.x1), w0 = row_of(b.y0), w1 = row_of(b.y1);
    for (int c = column_of(b.x0); c <= c1; ++c) {
      for (int w = w0; w <= w1; ++w) visit(static_cast<size_t>(w * kColumns + c));
    }
  };
  for (size_t k = 0; k < segment_count; ++k) {
    const FigureSegment& g = segment(k);
    reach_.push_back(FigureBox{std::min(g.ax, g.bx), std::min(g.ay, g.by), std::max(g.ax, g.bx),
                               std::max(g.ay, g.by)});
    each_cell(reach_.back(), [&](size_t cell) { ++segment_first_[cell + 1]; });
  }
  for (size_t cell = 0; cell < kCells; ++cell) segment_first_[cell + 1] += segment_first_[cell];
  listed_.resize(segment_first_[kCells]);
  {
    std::vector<uint32_t> next(segment_first_.begin(), segment_first_.end() - 1);
    for (size_t k = 0; k < reach_.size(); ++k) {
      each_cell(reach_[k], [&](size_t cell) { listed_[next[cell]++] = static_cast<uint32_t>(k); });
    }
  }
  // The other points filed by cell as the segments are, each in one.
  const std::vector<FigureDot> others = other_points(px, py, obstacles);
  point_first_.assign(kCells + 1, 0);
  for (const FigureDot& d : others) ++point_first_[static_cast<size_t>(row_of(d.y) * kColumns + column_of(d.x)) + 1];
  for (size_t cell = 0; cell < kCells; ++cell) point_first_[cell + 1] += point_first_[cell];
  filed_.resize(others.size());
  {
    std::vector<uint32_t> next(point_first_.begin(), point_first_.end() - 1);
    for (const FigureDot& d : others) filed_[next[static_cast<size_t>(row_of(d.y) * kColumns + column_of(d.x))]++] = d;
  }
  for (const FigureDot& d : others) widest_ = std::max(widest_, d.r);
}

const FigureSegment& FigureLabelPlacer::segment(size_t k) const {
  // The lines and then the guides, by one index.
  const size_t line_count = obstacles_.lines.size();
  return k < line_count ? obstacles_.lines[k] : obstacles_.guides[k - line_count];
}

FigureLabelSpot FigureLabelPlacer::place(const FigureFont& font, std::string_view text, const FigureBox& frame,
                                         double near, bool clear_only) const {
  const double px = px_, py = py_, r = r_;
  const FigureObstacles& obstacles = obstacles_;
  const double ascent = kAscent * font.size;
  const double descent = kDescent * font.size;
  const double w = figures_text_width(font, text);
  std::vector<FigureLabelSpot> spots;
  spots.reserve(120);
  auto add = [&](double x0, double baseline) {
    FigureLabelSpot s;
    s.x = x0;
    s.anchor = "start";
    s.baseline = baseline;
    s.box = FigureBox{x0, baseline - ascent, x0 + w, baseline + descent};
    spots.push_back(s);
  };
  // The four corners close to the point first, then further out; at each
  // distance after the corners, the box slid along its row (a label wider
  // than the room beside the point can still sit above or below it).
  const double lowest = frame.x0;
  const double highest = std::max(frame.x0, frame.x1 - w);
  for (double d : {r + 4.0, r + 16.0, r + 30.0, r + 48.0, r + 72.0, r + 100.0}) {
    const double above = py - d - descent;
    const double below = py + d + ascent;
    add(px + d, above);
    add(px - d - w, above);
    add(px + d, below);
    add(px - d - w, below);
    for (double baseline : {above, below}) {
      for (double f : {0.1, 0.3, 0.5, 0.7, 0.9}) add(std::clamp(px - f * w, lowest, highest), baseline);
    }
    // Near the point, the rows also run on past the corners, so that a
    // curve through a corner does not push the label a ring further out.
    if (d > r + 30.0) continue;
    for (double baseline : {above, below}) {
      for (double s : {8.0, 16.0, 24.0}) {
        add(px + d + s, baseline);
        add(px - d - w - s, baseline);
      }
    }
    // Last of the near places: level with the point, on either side. A
    // point at the end of a curve that rises into a corner of the plot
    // has room there when neither row does; further out, the label's
    // leader would run back along the curve.
    if (d < r + 30.0) continue;
    const double level = py + (ascent - descent) / 2.0;
    for (double s : {4.0, 16.0, 28.0}) {
      add(px + r + s, level);
      add(px - r - s - w, level);
    }
  }
  std::vector<uint32_t> seen(reach_.size(), 0);
  uint32_t stamp = 0;
  // The number of segments that cross the box, counting up to `limit`.
  auto crossings = [&](const FigureBox& box, size_t limit) {
    ++stamp;
    size_t n = 0;
    const int c1 = column_of(box.x1), w0 = row_of(box.y0), w1 = row_of(box.y1);
    for (int c = column_of(box.x0); c <= c1 && n < limit; ++c) {
      for (int w = w0; w <= w1 && n < limit; ++w) {
        const size_t cell = static_cast<size_t>(w * kColumns + c);
        for (uint32_t at = segment_first_[cell]; at < segment_first_[cell + 1]; ++at) {
          const uint32_t k = listed_[at];
          if (seen[k] == stamp) continue;
          seen[k] = stamp;
          const FigureBox& b = reach_[k];
          if (b.x1 < box.x0 || b.x0 > box.x1 || b.y1 < box.y0 || b.y0 > box.y1) continue;
          if (figures_segment_crosses_box(segment(k), box) && ++n >= limit) break;
        }
      }
    }
    return n;
  };
  // First pass: the first spot that meets nothing at all and stands near
  // the mark, else the first that meets nothing.
  auto gap = [&](const FigureBox& b) {
    const double dx = std::max({b.x0 - px, 0.0, px - b.x1});
    const double dy = std::max({b.y0 - py, 0.0, py - b.y1});
    return std::hypot(dx, dy) - r;
  };
  // Near the mark a label is read as the nearest point's; farther out the
  // caller leads it back with a line, and it keeps clear of other points.
  // The cells next to the box are tried first, then rings twice as wide,
  // each cell once: a point near the box ends the search.
  auto reads_as_own = [&](const FigureBox& b) {
    const std::optional<double> reach = reach_of(b, px, py, r, gap(b) <= near);
    if (!reach) return true;
    int c0 = 1, c1 = 0, w0 = 1, w1 = 0;  // the cells tried so far: none
    for (double widen = std::min(*reach, kCell);; widen = std::min(2.0 * widen, *reach)) {
      const double out = widen + widest_;
      const int d0 = column_of(b.x0 - out), d1 = column_of(b.x1 + out);
      const int v0 = row_of(b.y0 - out), v1 = row_of(b.y1 + out);
      for (int c = d0; c <= d1; ++c) {
        for (int w = v0; w <= v1; ++w) {
          if (c >= c0 && c <= c1 && w >= w0 && w <= w1) continue;
          const size_t cell = static_cast<size_t>(w * kColumns + c);
          for (uint32_t at = point_first_[cell]; at < point_first_[cell + 1]; ++at) {
            if (within(b, filed_[at], *reach)) return false;
          }
        }
      }
      c0 = d0, c1 = d1, w0 = v0, w1 = v1;
      if (widen >= *reach) return true;
    }
  };
  std::vector<const FigureLabelSpot*> uncovered;
  const FigureLabelSpot* first_inside = nullptr;
  const FigureLabelSpot* first_clear = nullptr;
  for (const FigureLabelSpot& s : spots) {
    if (!inside(frame, s.box)) continue;
    if (first_inside == nullptr) first_inside = &s;
    const bool is_near = gap(s.box) <= near;
    // Once a clear spot is found, only a near one can still come first.
    if (first_clear != nullptr && !is_near) continue;
    const bool covers =
        std::any_of(obstacles.dots.begin(), obstacles.dots.end(),
                    [&](const FigureDot& d) { return dot_meets_box(d, s.box); }) ||
        std::any_of(obstacles.boxes.begin(), obstacles.boxes.end(),
                    [&](const FigureBox& b) { return figures_boxes_overlap(b, s.box); });
    if (covers) continue;
    uncovered.push_back(&s);
    if (crossings(s.box, 1) == 0 && reads_as_own(s.box)) {
      if (is_near) {
        FigureLabelSpot found = s;
        found.clear = true;
        return found;
      }
      if (first_clear == nullptr) first_clear = &s;
    }
  }
  if (first_clear != nullptr) {
    FigureLabelSpot found = *first_clear;
    found.clear = true;
    return found;
  }
  if (clear_only) return FigureLabelSpot{};
  // None is clear: of those that read as the mark's, the one the fewest
  // lines cross.
  const FigureLabelSpot* best = nullptr;
  size_t best_lines = std::numeric_limits<size_t>::max();
  for (const FigureLabelSpot* s : uncovered) {
    if (!reads_as_own(s->box)) continue;
    const size_t lines = crossings(s->box, best_lines);
    if (lines < best_lines) {
      best_lines = lines;
      best = s;
    }
  }
  if (best != nullptr) return *best;
  if (first_inside != nullptr) return *first_inside;
  // Wider than the frame: at its left edge, cut by the caller's room.
  FigureLabelSpot s = spots.front();
  s.x = frame.x0;
  s.box.x1 = frame.x0 + w;
  s.box.x0 = frame.x0;
  return s;
}

FigureLabelSpot figures_place_label(const FigureFont& font, std::string_view text, double px,
                                    double py, double r, const FigureBox& frame,
                                    const FigureObstacles& obstacles, double near) {
  return FigureLabelPlacer(px, py, r, obstacles).place(font, text, frame, near);
}

}  // namespace qd
