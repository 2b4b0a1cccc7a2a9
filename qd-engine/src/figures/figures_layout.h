// figures_layout.h: where a label goes so that it can be read: the box a
// text takes on the canvas, the line segments a plotted path draws, and the
// first position around a point whose box no path crosses, that covers no
// other mark and no other text, and stays inside the plot.
//
//   std::vector<FigureSegment> lines = figures_path_segments(points, x, y);
//   FigureObstacles obstacles{lines, dots, boxes};
//   FigureLabelSpot s = figures_place_label(FigureFont::note, "v = 2", X, Y, obstacles);
//   // <text x="s.x" y="s.baseline" text-anchor="s.anchor">
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "figures/figures_frame.h"
#include "figures/figures_text_width.h"

namespace qd {

// An upright rectangle on the canvas: x0 <= x1, y0 <= y1.
struct FigureBox {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
};

struct FigureSegment {
  double ax, ay, bx, by;
};

// A round mark (dot or marker) at its centre.
struct FigureDot {
  double x, y, r;
};

// The box a text takes: from its ascent above the baseline to its descent
// below it, as wide as its advance; `anchor` "start", "middle" or "end".
FigureBox figures_text_box(const FigureFont& font, std::string_view text, double x,
                           double baseline, std::string_view anchor);

bool figures_boxes_overlap(const FigureBox& a, const FigureBox& b);

// The part of `hole` inside `outer`, or nothing when they do not overlap.
std::optional<FigureBox> figures_box_intersection(const FigureBox& outer, const FigureBox& hole);

// True when the segment has a point inside the box or on its edge.
bool figures_segment_crosses_box(const FigureSegment& s, const FigureBox& box);

// The segments the path of figures_path_data draws through these points.
std::vector<FigureSegment> figures_path_segments(std::span<const PlotPoint> points,
                                                 const PlotAxis& x, const PlotAxis& y);

// What a label must keep clear of.
// `guides` are lines that hold no points of their own (a unit circle): a
// label keeps clear of them as of `lines`, but reads as no one's beside them.
struct FigureObstacles {
  std::span<const FigureSegment> lines;
  std::span<const FigureDot> dots;
  std::span<const FigureBox> boxes;
  std::span<const FigureSegment> guides = {};
};

// Whether the box meets an obstacle: a line or guide crosses it, or it
// covers a dot or overlaps a box.
bool figures_box_meets_obstacles(const FigureBox& box, const FigureObstacles& obstacles);

// Whether a label's box meets no obstacle (crosses no line, covers no dot
// and no box) and stands nearer the mark at (px, py) of radius r than any
// other point, as figures_place_label requires of a clear spot.
bool figures_label_box_clear(const FigureBox& box, double px, double py, double r,
                             const FigureObstacles& obstacles);

struct FigureLabelSpot {
  double x = 0.0;
  double baseline = 0.0;
  std::string_view anchor = "start";
  FigureBox box;
  bool clear = false;  // meets no obstacle
};

// The label's place beside the point (px, py) of a mark of radius r: above
// right, above left, below right, below left, then the same further out
// and slid along the rows above and below the point (near the point, the
// rows also run on past the corners, and after the near rows the label is
// tried level with the point on either side); the first whose box
// stays inside `frame`, meets no obstacle and reads as the mark's: within
// `near` of the mark's edge it stands nearer the mark than any other point
// (every dot of `obstacles` and every end of a line segment more than 40
// units from the point; a label reads as the label of the point nearest to
// it), farther out, where the caller leads it back with a line, it keeps
// 10 units clear of them. When none is clear, the one that meets the
// fewest lines among those that cover no dot and no box and read as the
// mark's, else the first inside the frame. The spot's anchor is "start".
// The first clear spot within `near` comes before any clear spot farther
// out.
FigureLabelSpot figures_place_label(const FigureFont& font, std::string_view text, double px,
                                    double py, double r, const FigureBox& frame,
                                    const FigureObstacles& obstacles,
                                    double near = std::numeric_limits<double>::infinity());

// The obstacles about one mark filed by place once, for several labels
// tried in turn beside it (a whole label, then shorter ones): place gives
// figures_place_label's spot for each. With `clear_only`, a text with no
// clear spot gets a spot that is not clear at once, without the search for
// the least crossed one that only the last text tried needs. The obstacles'
// spans must outlive the placer.
class FigureLabelPlacer {
 public:
  FigureLabelPlacer(double px, double py, double r, const FigureObstacles& obstacles);
  FigureLabelSpot place(const FigureFont& font, std::string_view text, const FigureBox& frame,
                        double near = std::numeric_limits<double>::infinity(), bool clear_only = false) const;

 private:
  const FigureSegment& segment(size_t k) const;

  double px_, py_, r_;
  FigureObstacles obstacles_;
  std::vector<FigureBox> reach_;         // each segment's box, lines then guides
  std::vector<uint32_t> segment_first_;  // by grid cell, where its segments start in listed_
  std::vector<uint32_t> listed_;
  std::vector<uint32_t> point_first_;    // by grid cell, where its other points start in filed_
  std::vector<FigureDot> filed_;
  double widest_ = 0.0;                  // the largest radius of the other points
};

}  // namespace qd
