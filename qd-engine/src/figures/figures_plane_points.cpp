// figures_plane_points.cpp: the points and the vectors forms of the plane
// figure, both drawn at one scale across and up.

#include "figures/figures_shown_units.h"
#include "figures/figures_plane_points.h"
#include "text/ascii.h"
#include "figures/figures_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "figures/figures_entries_plot.h"
#include "figures/figures_format.h"
#include "figures/figures_frame.h"
#include "figures/figures_plane_scale.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"
#include "pack/coerce.h"

namespace qd {
namespace {

// Draws a request's two-column data or two-entry vectors as a plane figure. read_inputs coerces
// the request once into a PlaneInputs, and what it found picks the form: an edges input gives no
// figure, a point matrix the points form, and otherwise the vectors form runs. Both forms gather
// the values they show first, since the axes must be known before a pixel can be worked out, and
// give up when no common scale exists. Then they write the SVG body, the title and the caption
// into one draft.
constexpr size_t kMatrixMinRows = 3;
constexpr size_t kMatrixMaxRows = 400;
// An input matrix is drawn as squares up to 20 rows; one of 21 rows is left out. Point lists of
// the answer have no such limit.
constexpr size_t kSquareInputRowsBelow = 21;
// Limit for each set of squares; the points past it still count for the axes and in the caption.
constexpr size_t kSquaresDrawn = 40;
constexpr size_t kVectorsDrawn = 5;
constexpr size_t kLegendMaxLabels = 4;
// A line coefficient below this counts as zero.
constexpr double kTinyMagnitude = 1e-300;

struct PlanePoint {
  double x = 0.0;
  double y = 0.0;
};

struct PlaneVector {
  std::string name;
  double x = 0.0;
  double y = 0.0;
  // True for a vector of the answer; it decides the unit lookup, the colour and who gets room when
  // too many vectors are kept.
  bool answer = false;
};

struct PointSet {
  std::string name;
  std::vector<PlanePoint> points;
};

// A request input with a declaration, and what it coerced to (nothing when
// it did not).
struct CoercedInput {
  // Points into the context's request, so this must not outlive the context.
  const InputItem* item = nullptr;
  std::optional<InputArg> arg;
};

// The request as the figure reads it.
struct PlaneInputs {
  std::vector<CoercedInput> coerced;
  std::vector<PlaneVector> vectors;
  std::optional<PointSet> matrix;
  bool edges = false;
};


// Reads the first two entries of each row unchecked, so callers test for two columns first.
std::vector<PlanePoint> points_of_rows(const std::vector<std::vector<double>>& rows) {
  std::vector<PlanePoint> out;
  out.reserve(rows.size());
  for (const std::vector<double>& row : rows) out.push_back({row[0], row[1]});
  return out;
}

// Matrices hold rows of one length, at least one entry each.
bool two_columns(const InputMatrix& m) { return !m.empty() && m.front().size() == 2; }

// Goes through the request in order; an input without a record is skipped, and one that fails to
// coerce is kept with an empty arg. Only the first matrix of two columns and 3 to 400 rows becomes
// the point matrix; later ones can still turn up as squares.
PlaneInputs read_inputs(const PlannerContext& context) {
  PlaneInputs in;
  if (context.request.empty() || context.inputs.empty()) return in;
  for (const InputItem& item : context.request) {
    const FigureInputRecord* record = figures_find_record(context.inputs, item.name);
    if (record == nullptr) continue;
    // Noted before the declaration test, so an edges input without a declaration still rules the
    // figure out.
    if (record->type == "edges") in.edges = true;
    if (record->declaration == nullptr) continue;
    CoercedInput c{&item, std::nullopt};
    CoerceResult<InputArg> arg = coerce_input(*record->declaration, item.value);
    if (arg.ok()) c.arg = std::move(*arg);
    if (c.arg) {
      // The pointers v and m lead into c.arg, so the entries are copied out here, before c is
      // moved into the list below.
      if (const std::vector<double>* v = c.arg->as_vector(); v && v->size() == 2) {
        in.vectors.push_back({item.name, (*v)[0], (*v)[1], false});
      } else if (const InputMatrix* m = c.arg->as_matrix();
                 m && two_columns(*m) && m->size() >= kMatrixMinRows &&
                 m->size() <= kMatrixMaxRows && !in.matrix) {
        in.matrix = PointSet{item.name, points_of_rows(*m)};
      }
    }
    in.coerced.push_back(std::move(c));
  }
  return in;
}

// The label of one answer entry: a text as it is, a number with 4
// significant digits (0 when it does not read as a finite double).
std::optional<std::string> answer_label(const JsonValue& v) {
  if (const std::string* s = v.as_string()) return *s;
  if (v.is_number()) return figures_sig4(v.finite_number().value_or(0.0));
  return std::nullopt;
}

// One label text for each row of the point matrix, with the name of the item they came from, which
// the caption uses.
struct Labels {
  std::string source;
  std::vector<std::string> texts;
  std::string legend;  // what the legend calls the source
};

// Looks for a list with exactly one label per point: the answer's items first, then the input
// vectors, the first full match winning. As n is at least 3 here, a two-entry vector such as w is
// never taken for labels.
std::optional<Labels> point_labels(const PlannerContext& context, const PlaneInputs& in,
                                   size_t n) {
  for (const NamedValue& item : context.items) {
    const JsonArray* list = item.value.as_array();
    if (list == nullptr || list->size() != n) continue;
    Labels labels{item.name, {}, figures_series_name(context.items, ItemRef{item.name, std::nullopt})};
    for (const JsonValue& v : *list) {
      std::optional<std::string> text = answer_label(v);
      // An entry that is neither text nor number ends the reading and leaves texts shorter than n,
      // so the test below rejects this list and the next item is tried.
      if (!text) break;
      labels.texts.push_back(std::move(*text));
    }
    if (labels.texts.size() == n) return labels;
  }
  for (const CoercedInput& c : in.coerced) {
    const std::vector<double>* v = c.arg ? c.arg->as_vector() : nullptr;
    if (v != nullptr && v->size() == n) {
      const FigureInputRecord* record = figures_find_record(context.inputs, c.item->name);
      return Labels{c.item->name, figures_number_labels(*v),
                    figures_name_of(record != nullptr ? record->meaning : "", c.item->name, false)};
    }
  }
  return std::nullopt;
}

std::vector<PointSet> square_sets(const PlannerContext& context, const PlaneInputs& in) {
  std::vector<PointSet> sets;
  for (const NamedValue& item : context.items) {
    std::optional<std::vector<std::vector<double>>> rows = figures_read_point_list(item.value);
    if (rows && rows->front().size() == 2) sets.push_back({item.name, points_of_rows(*rows)});
  }
  for (const CoercedInput& c : in.coerced) {
    const InputMatrix* m = c.arg ? c.arg->as_matrix() : nullptr;
    if (m != nullptr && two_columns(*m) && c.item->name != in.matrix->name &&
        m->size() < kSquareInputRowsBelow)
      sets.push_back({c.item->name, points_of_rows(*m)});
  }
  return sets;
}

// The coefficients of w1 x + w2 y + b = 0.
struct Line {
  double w1 = 0.0;
  double w2 = 0.0;
  double b = 0.0;
};

// Needs a two-entry input vector named w and a request item named b. The number b is read from the
// item's text, not from its coerced argument, and the first b decides: when it does not read as a
// number there is no line.
std::optional<Line> dashed_line(const PlannerContext& context, const PlaneInputs& in) {
  const PlaneVector* w = nullptr;
  for (const PlaneVector& v : in.vectors) {
    if (v.name == "w") {
      w = &v;
      break;
    }
  }
  if (w == nullptr) return std::nullopt;
  for (const InputItem& item : context.request) {
    if (item.name != "b") continue;
    const std::optional<std::string> text = figures_value_text(item.value);
    if (!text) return std::nullopt;
    const auto number = figures_parse_number_prefix(*text);
    if (!number) return std::nullopt;
    return Line{w->x, w->y, number->first};
  }
  return std::nullopt;
}

// The vectors drawn when there are too many, in their order: the first
// answer vectors, up to the limit, and as many of the first input vectors as
// leave room for them. Cutting to the first few alone could keep inputs only,
// under a caption that says the answers are drawn bold.
std::vector<PlaneVector> first_drawn_vectors(std::vector<PlaneVector> vectors) {
  const size_t answers = static_cast<size_t>(
      std::count_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.answer; }));
  // Answers get their room first and inputs the rest. With 4 inputs and 3 answers, answer_room is
  // 3 and input_room 2, so the first 2 inputs and all 3 answers are drawn.
  const size_t answer_room = std::min(answers, kVectorsDrawn);
  const size_t input_room = kVectorsDrawn - answer_room;
  std::vector<PlaneVector> drawn;
  size_t answers_taken = 0, inputs_taken = 0;
  for (PlaneVector& v : vectors) {
    // A reference, so that the increment below counts for the right kind.
    size_t& taken = v.answer ? answers_taken : inputs_taken;
    // Skips instead of stopping, because the other kind may still have room further on.
    if (taken == (v.answer ? answer_room : input_room)) continue;
    ++taken;
    drawn.push_back(std::move(v));
  }
  return drawn;
}

double pixel_x(const PlaneAxes& a, double x) { return figures_plane_pixel_x(a, x); }
double pixel_y(const PlaneAxes& a, double y) { return figures_plane_pixel_y(a, y); }

// Beyond this distance from the canvas a line end is brought in along the
// line, so that a nearly vertical line is not written with hundreds of
// digits; the clip group hides everything outside the plot area anyway.
constexpr double kFarPixel = 10000.0;

// The segment (x1, y1) - (x2, y2) cut to the square of side 2 kFarPixel
// around the origin; false when it misses it or an end is not finite.
bool bring_in(double& x1, double& y1, double& x2, double& y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
    return false;
  // The part of the segment still inside runs from t0 to t1, where 0 is the first end and 1 the
  // second.
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  // Each pair states one side of the square as p t <= q, in the order left, right, top, bottom.
  // For a level segment from x = -30000 to 30000, the left side gives t = -20000 / -60000 = 1/3
  // and the right 40000 / 60000 = 2/3, so the ends come in to -10000 and 10000.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 + kFarPixel, kFarPixel - x1, y1 + kFarPixel, kFarPixel - y1};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side: it is wholly outside when q is negative, and
    // otherwise the side cuts nothing. This also keeps the division below from dividing by zero.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the segment enters across this side, so the start moves up; a positive
    // one means it leaves, so the end moves down.
    if (p[i] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  if (t0 > 0.0 || t1 < 1.0) {
    // Both new ends are worked out before any is stored, as both start from the old x1 and y1.
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    const double bx = x1 + t1 * dx, by = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
  }
  return true;
}

// Solves the line for y at both ends of the x range; with w = (1, 2) and b = -4 that is y = 2 at x
// = 0 and y = 0 at x = 4. When w2 counts as zero the line is vertical at x = -b / w1 over the full
// y range, and when w1 does too nothing is drawn.
void draw_line(std::string& body, const PlaneAxes& a, const Line& line) {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  if (std::fabs(line.w2) > kTinyMagnitude) {
    x1 = pixel_x(a, a.x.lo);
    y1 = pixel_y(a, -(line.w1 * a.x.lo + line.b) / line.w2);
    x2 = pixel_x(a, a.x.hi);
    y2 = pixel_y(a, -(line.w1 * a.x.hi + line.b) / line.w2);
  } else if (std::fabs(line.w1) > kTinyMagnitude) {
    const double x = -line.b / line.w1;
    x1 = pixel_x(a, x);
    y1 = pixel_y(a, a.y.lo);
    x2 = x1;
    y2 = pixel_y(a, a.y.hi);
  } else {
    return;
  }
  const bool far = std::fabs(x1) > kFarPixel || std::fabs(y1) > kFarPixel ||
                   std::fabs(x2) > kFarPixel || std::fabs(y2) > kFarPixel;
  // The sum tests all four coordinates at once, since one infinity or NaN makes it non-finite.
  // Only far ends are brought in, so ordinary lines keep their exact pixels.
  if (!std::isfinite(x1 + y1 + x2 + y2) || (far && !bring_in(x1, y1, x2, y2))) return;
  body += figures_template(
      R"(<line class="qdp-c4" stroke-dasharray="6 4" x1="{:.1}" y1="{:.1}" x2="{:.1}" y2="{:.1}"/>)",
      {x1, y1, x2, y2});
}

// Visits the top, lower right, upper left, upper right and lower left points in turn, so that the
// strokes cross into a five-pointed star; pixels grow downwards, hence the minus for the top.
void draw_star(std::string& body, double px, double py) {
  body += figures_template(
      R"(<path class="qdp-m" d="M{:.1},{:.1} L{:.1},{:.1} L{:.1},{:.1} L{:.1},{:.1} L{:.1},{:.1} Z"/>)",
      {px, py - 9.0, px + 8.0, py + 6.0, px - 8.0, py - 3.0, px + 8.0, py - 3.0, px - 8.0,
       py + 6.0});
}

// Needs in.matrix to be set. Labels, squares, line and stars are each optional; the matrix alone
// makes a figure.
std::optional<FigureDraft> points_form(const PlannerContext& context, const PlaneInputs& in) {
  const PointSet& m = *in.matrix;
  const size_t n = m.points.size();
  const std::optional<Labels> labels = point_labels(context, in, n);
  const std::vector<PointSet> squares = square_sets(context, in);
  const std::optional<Line> line = dashed_line(context, in);
  std::vector<const PlaneVector*> stars;
  for (const PlaneVector& v : in.vectors) {
    // The vector w gives the line's coefficients, so it is not a point to mark.
    if (v.name != "w") stars.push_back(&v);
  }

  std::vector<double> xs, ys;
  auto gather = [&](const std::vector<PlanePoint>& points) {
    for (const PlanePoint& p : points) {
      xs.push_back(p.x);
      ys.push_back(p.y);
    }
  };
  // Dots, squares and stars all widen the view. The dashed line does not, which is why it needs
  // the clip group below.
  gather(m.points);
  for (const PointSet& s : squares) gather(s.points);
  for (const PlaneVector* s : stars) {
    xs.push_back(s->x);
    ys.push_back(s->y);
  }
  const std::optional<PlaneAxes> axes = figures_same_scale_axes(xs, ys);
  if (!axes) return std::nullopt;

  FigureDraft draft;
  std::string& body = draft.body;
  figures_draw_axes(body, axes->x, axes->y, "First column", "Second column", context.note);
  body += R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
          R"svg(<g clip-path="url(#CLIPID)">)svg";
  if (line) draw_line(body, *axes, *line);

  // Distinct labels numbered in order of first appearance.
  std::vector<std::string> distinct;
  // Stays 0 for every point without labels, so all dots then share the first series class.
  std::vector<size_t> number_of(n, 0);
  if (labels) {
    for (size_t i = 0; i < n; ++i) {
      const auto at = std::find(distinct.begin(), distinct.end(), labels->texts[i]);
      // The position is taken before push_back, which may invalidate the iterator; a new label
      // thus gets the next free number. Labels "a", "b", "a" become 0, 1, 0.
      number_of[i] = static_cast<size_t>(at - distinct.begin());
      if (at == distinct.end()) distinct.push_back(labels->texts[i]);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    body += figures_template(R"(<circle class="{}" cx="{:.1}" cy="{:.1}" r="5"/>)",
                             {figures_series_class("d", number_of[i]),
                              pixel_x(*axes, m.points[i].x), pixel_y(*axes, m.points[i].y)});
  }
  for (const PointSet& s : squares) {
    const size_t shown = std::min(s.points.size(), kSquaresDrawn);
    for (size_t i = 0; i < shown; ++i) {
      body += figures_template(
          R"(<rect class="qdp-k" x="{:.1}" y="{:.1}" width="12" height="12"/>)",
          {pixel_x(*axes, s.points[i].x) - 6.0, pixel_y(*axes, s.points[i].y) - 6.0});
    }
  }
  for (const PlaneVector* s : stars) draw_star(body, pixel_x(*axes, s->x), pixel_y(*axes, s->y));
  // Closed before the legend, which must not be clipped to the plot area.
  body += "</g>";
  // With more than 4 distinct labels the dots keep their colours but no legend is drawn; the
  // caption still names the source.
  if (labels && distinct.size() <= kLegendMaxLabels) {
    std::vector<LegendEntry> entries;
    for (size_t k = 0; k < distinct.size(); ++k)
      entries.push_back({labels->legend + " " + distinct[k], figures_series_class("d", k)});
    figures_draw_legend(body, entries);
  }

  draft.title = figures_template("The points of {} in the plane", {m.name});
  draft.caption = figures_template("The {} rows of {} as points (first column across, second up)",
                                   {n, m.name});
  if (labels) draft.caption += figures_template(", coloured by {}", {labels->source});
  draft.caption += ".";
  for (const PointSet& s : squares)
    draft.caption += figures_template(" Squares: {} ({} points).", {s.name, s.points.size()});
  for (const PlaneVector* s : stars)
    draft.caption += figures_template(" Star: {} = ({}, {}).", {s->name, figures_sig4(s->x), figures_sig4(s->y)});
  if (line) draft.caption += " Line: where w.x + b = 0.";
  return draft;
}

std::string vector_text(const PlaneVector& v) {
  return figures_template("{} = ({}, {})", {v.name, figures_sig4(v.x), figures_sig4(v.y)});
}

// Takes the input vectors out of in and adds the answer's lists of two numbers behind them. What
// remains after the unit and zero tests is cut to the limit, and only then scaled and drawn.
std::optional<FigureDraft> vectors_form(const PlannerContext& context, PlaneInputs& in) {
  std::vector<PlaneVector> vectors = std::move(in.vectors);
  const NamedValue* first_answer = nullptr;
  for (const NamedValue& item : context.items) {
    const JsonArray* list = item.value.as_array();
    if (list == nullptr || list->size() != 2) continue;
    const std::optional<std::vector<double>> xy = figures_numbers_from_values(*list);
    if (!xy) continue;
    // The first such answer sets the unit of the axes; vectors in another unit are dropped later.
    if (first_answer == nullptr) first_answer = &item;
    vectors.push_back({item.name, (*xy)[0], (*xy)[1], true});
  }
  if (first_answer == nullptr) return std::nullopt;

  // Only vectors of the answer's unit share the axes. The answer's are in
  // their shown unit; an input's entries, in its kind's unit, are written in
  // the unit typed for it.
  const std::string unit = figures_find_item(context.items, first_answer->name)->unit;
  // Besides returning the unit, this rewrites an input's entries in the unit typed for it. It must
  // run once per vector, as a second call would convert the entries again.
  auto unit_of = [&](PlaneVector& v) -> std::string {
    if (v.answer) return figures_find_item(context.items, v.name)->unit;
    const FigureInputRecord* record = figures_find_record(context.inputs, v.name);
    if (record == nullptr) return {};
    const std::optional<FigureUnitChange> change = figures_shown_change(context.shown, v.name, record->unit);
    if (!change) return record->unit;
    v.x = (*change)(v.x);
    v.y = (*change)(v.y);
    return change->unit;
  };
  std::vector<PlaneVector> kept;
  std::vector<std::string> zeros;
  for (PlaneVector& v : vectors) {
    if (unit_of(v) != unit) continue;
    // A zero vector has no direction to draw. It is only named in the caption and does not count
    // towards the two vectors needed.
    if (v.x == 0.0 && v.y == 0.0) {
      zeros.push_back(v.name);
      continue;
    }
    kept.push_back(std::move(v));
  }
  const bool any_answer =
      std::any_of(kept.begin(), kept.end(), [](const PlaneVector& v) { return v.answer; });
  if (kept.size() < 2 || !any_answer) return std::nullopt;
  if (kept.size() > kVectorsDrawn) kept = first_drawn_vectors(std::move(kept));

  // Starting with the origin keeps the foot of every vector inside the view.
  std::vector<double> xs{0.0}, ys{0.0};
  for (const PlaneVector& v : kept) {
    xs.push_back(v.x);
    ys.push_back(v.y);
  }
  const std::optional<PlaneAxes> axes = figures_same_scale_axes(xs, ys);
  if (!axes) return std::nullopt;

  FigureDraft draft;
  figures_draw_axes(draft.body, axes->x, axes->y, "First entry", "Second entry", context.note);
  const double ox = pixel_x(*axes, 0.0);
  const double oy = pixel_y(*axes, 0.0);
  std::vector<std::string> texts;
  for (size_t i = 0; i < kept.size(); ++i) {
    const PlaneVector& v = kept[i];
    // The colour follows the place among all kept vectors, inputs included: after two inputs, the
    // first answer has i = 2 and the second i = 3, which wraps to 0. Inputs share one class.
    const std::string line_class = v.answer ? figures_series_class("c", i % 3) : "qdp-c4";
    const std::string dot_class = v.answer ? figures_series_class("d", i % 3) : "qdp-d4";
    const double px = pixel_x(*axes, v.x);
    const double py = pixel_y(*axes, v.y);
    // Escaped because the name goes into the SVG text, where a "<" or "&" would break the markup.
    const std::string label = figures_xml_escape(
        figures_template("{} ({}, {})", {v.name, figures_sig4(v.x), figures_sig4(v.y)}));
    // The tip's pixels, arguments 3 and 4, serve both the line's end and the dot, so the template
    // goes back to 3 and then jumps to 6 for the label. A new argument before them means
    // renumbering both.
    draft.body += figures_template(
        R"(<line class="{}" x1="{:.1}" y1="{:.1}" x2="{:.1}" y2="{:.1}"/>)"
        R"(<circle class="{}" cx="{3:.1}" cy="{:.1}" r="4.5"/>)"
        R"(<text class="qdp-bt" x="{6:.1}" y="{:.1}">{}</text>)",
        {line_class, ox, oy, px, py, dot_class, px + 7.0, py - 7.0, label});
    texts.push_back(vector_text(v));
  }

  draft.title = "The vectors in the plane";
  draft.caption = figures_template("Each vector drawn from the origin: {} (answers drawn bold).",
                                   {text_join(texts, ", ")});
  if (!zeros.empty()) {
    std::string names;
    for (size_t i = 0; i < zeros.size(); ++i) names += (i > 0 ? ", " : "") + zeros[i];
    draft.caption += figures_template(" Zero (not drawn): {}.", {names});
  }
  return draft;
}

}  // namespace

// Values whose texts agree become one label, so as point classes 0.12341 and 0.12342 share a
// colour.
std::vector<std::string> figures_number_labels(std::span<const double> values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  for (double v : values) out.push_back(figures_sig4(v));
  return out;
}

// Edges are tested first and win even over a point matrix. With a matrix the points form has the
// last word: when it finds no scale, the vectors are not tried instead.
std::optional<FigureDraft> figures_plane_points(const PlannerContext& context) {
  PlaneInputs in = read_inputs(context);
  if (in.edges) return std::nullopt;
  if (in.matrix) return points_form(context, in);
  return vectors_form(context, in);
}

}  // namespace qd
