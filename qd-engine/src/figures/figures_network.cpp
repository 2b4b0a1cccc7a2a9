// The network figure: where the graph comes from, which nodes the answer and
// the inputs name, where each node goes, and the body, title and caption.
// Graphs are small (kNetworkMaxNodes), so every lookup of a name is a linear
// scan over the node list.
#include "figures/figures_network.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "figures/figures_colour.h"
#include "figures/figures_format.h"
#include "figures/figures_frame.h"
#include "figures/figures_kinds.h"
#include "figures/figures_text.h"
#include "figures/figures_text_width.h"
#include "pack/coerce.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// Answer lists longer than this are never read as lists of node names.
constexpr size_t kMaxNamedEntries = 64;
// Edge weights are written only on graphs this small.
constexpr size_t kMaxWeightedEdges = 30;
// Nodes drawn small once there are more than this many.
constexpr size_t kLargeRadiusNodes = 16;

// The circle the nodes sit on without coordinates.
constexpr double kCircleX = 300.0;
constexpr double kCircleY = 165.0;
constexpr double kCircleRx = 136.25;
constexpr double kCircleRy = 109.0;

struct Graph {
  std::vector<Edge> edges;
  std::string name;
  bool from_answer = false;
};

struct Point {
  double x = 0.0;
  double y = 0.0;
};

bool contains(std::string_view text, std::string_view piece) {
  return text.find(piece) != std::string_view::npos;
}

bool listed(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The request input coerced as its record's declared type, when the record
// has that type and the value coerces.
std::optional<InputArg> coerced_as(const PlannerContext& context, const InputItem& input,
                                   std::string_view type) {
  const FigureInputRecord* record = figures_find_record(context.inputs, input.name);
  if (!record || record->type != type || !record->declaration) return std::nullopt;
  CoerceResult<InputArg> arg = coerce_input(*record->declaration, input.value);
  if (!arg.ok()) return std::nullopt;
  return std::move(*arg);
}

// The first edges input that coerces; nothing when none does or its list
// is empty.
std::optional<Graph> graph_from_inputs(const PlannerContext& context) {
  for (const InputItem& input : context.request) {
    std::optional<InputArg> arg = coerced_as(context, input, "edges");
    if (!arg || !arg->as_edges()) continue;
    if (arg->as_edges()->empty()) return std::nullopt;
    return Graph{*arg->as_edges(), input.name, false};
  }
  return std::nullopt;
}

// A node name written in an answer's edge: a string as it is, anything
// else as its JSON text.
std::string answer_node_name(const JsonValue& entry) {
  if (const std::string* s = entry.as_string()) return *s;
  return json_write(entry);
}

// An end of an edge: a name, or a whole number written without a point or
// exponent. A matrix of rates or weights (0.5, 1.0) whose name happens to
// hold "edge" is not an edge list.
bool node_entry(const JsonValue& entry) {
  if (entry.is_string()) return true;
  const std::string* text = entry.as_number_text();
  return text != nullptr && text->find_first_of(".eE") == std::string::npos;
}

// The edges of every answer item named like an edge list, in item order.
// Absent when an element read is not a list of two or more names or
// integers: such an answer is not an edge list, and no figure is better
// than a wrong one.
std::optional<Graph> graph_from_answer(const PlannerContext& context) {
  Graph g;
  g.from_answer = true;
  for (const NamedValue& item : context.items) {
    if (!contains(item.name, "edge")) continue;
    const JsonArray* list = item.value.as_array();
    if (!list) continue;
    const size_t read = std::min(list->size(), kNetworkMaxEdges);
    for (size_t k = 0; k < read; ++k) {
      const JsonArray* pair = (*list)[k].as_array();
      if (!pair || pair->size() < 2 || !node_entry((*pair)[0]) || !node_entry((*pair)[1])) {
        return std::nullopt;
      }
      g.edges.push_back(
          Edge{answer_node_name((*pair)[0]), answer_node_name((*pair)[1]), std::nullopt});
    }
    if (read > 0) g.name = item.name;
  }
  return g;
}

std::vector<std::string> node_list(const std::vector<Edge>& edges) {
  std::vector<std::string> nodes;
  for (const Edge& e : edges) {
    if (!listed(nodes, e.u)) nodes.push_back(e.u);
    if (!listed(nodes, e.v)) nodes.push_back(e.v);
  }
  return nodes;
}

// An optional "+" and decimal digits that fit 64 bits unsigned.
std::optional<uint64_t> unsigned_index(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

// The coordinates of the last matrix input that gives every node a row of
// two numbers; nothing when none does.
std::optional<std::vector<Point>> coordinates(const PlannerContext& context,
                                              const std::vector<std::string>& nodes) {
  std::optional<std::vector<Point>> found;
  for (const InputItem& input : context.request) {
    std::optional<InputArg> arg = coerced_as(context, input, "matrix");
    if (!arg || !arg->as_matrix()) continue;
    const InputMatrix& m = *arg->as_matrix();
    // A matrix without rows has nothing to place a node at.
    if (m.empty() || m.front().size() != 2) continue;
    std::vector<Point> points;
    for (const std::string& name : nodes) {
      const std::optional<uint64_t> k = unsigned_index(name);
      if (!k || *k >= m.size() || m[*k].size() < 2) break;
      points.push_back(Point{m[*k][0], m[*k][1]});
    }
    if (points.size() == nodes.size()) found = std::move(points);
  }
  return found;
}

// An answer entry read as a node name: a string, or a number written as a
// 64-bit integer in its decimal text.
std::optional<std::string> entry_name(const JsonValue& entry) {
  if (const std::string* s = entry.as_string()) return *s;
  if (const std::string* t = entry.as_number_text()) {
    if (std::optional<int64_t> n = parse_strict_int64(*t)) return std::to_string(*n);
  }
  return std::nullopt;
}

struct Named {
  std::vector<std::string> filled;
  std::string values_label;
  std::vector<std::string> values;  // one per node, or none
};

Named named_by_answer(const PlannerContext& context, const std::vector<std::string>& nodes) {
  static constexpr std::string_view kPickWords[] = {"best", "most", "node", "nearest", "farthest"};
  Named out;
  for (const NamedValue& item : context.items) {
    if (const JsonArray* list = item.value.as_array()) {
      if (list->empty() || list->size() > kMaxNamedEntries) continue;
      std::vector<std::optional<std::string>> names;
      for (const JsonValue& entry : *list) names.push_back(entry_name(entry));
      const bool all_nodes = std::all_of(names.begin(), names.end(),
                                         [&](const auto& n) { return n && listed(nodes, *n); });
      const bool all_finite = std::all_of(list->begin(), list->end(), [](const JsonValue& v) {
        return v.finite_number().has_value();
      });
      if (list->size() == nodes.size() && all_finite && out.values.empty() && !all_nodes) {
        out.values_label = item.name;
        for (const JsonValue& v : *list)
          out.values.push_back(num_format_sig_digits(*v.finite_number(), 3));
      } else if (all_nodes && list->size() < nodes.size()) {
        for (const auto& n : names) {
          if (!listed(out.filled, *n)) out.filled.push_back(*n);
        }
      }
      continue;
    }
    // A single name is matched as written: the number -0 names the node
    // "-0", which the answer's own edges may have made.
    std::optional<std::string> name;
    if (const std::string* s = item.value.as_string()) name = *s;
    if (const std::string* t = item.value.as_number_text(); t && parse_strict_int64(*t)) name = *t;
    if (!name || !listed(nodes, *name)) continue;
    if (std::any_of(std::begin(kPickWords), std::end(kPickWords),
                    [&](std::string_view w) { return contains(item.name, w); })) {
      out.filled.push_back(*name);
    }
  }
  return out;
}

std::vector<std::string> ringed_by_inputs(const PlannerContext& context, const Graph& graph,
                                          const std::vector<std::string>& nodes) {
  std::vector<std::string> ringed;
  for (const InputItem& input : context.request) {
    if (input.name == graph.name) continue;
    const FigureInputRecord* record = figures_find_record(context.inputs, input.name);
    if (!record) continue;
    const std::string text = figures_value_text(input.value).value_or("");
    std::vector<std::string_view> candidates;
    if (record->type == "text" || record->type == "integer" || record->type == "vector") {
      size_t at = 0;
      // One candidate as many as the nodes already disqualifies the input.
      while (candidates.size() < nodes.size()) {
        const std::optional<std::string_view> piece = figures_next_node_name(text, at);
        if (!piece) break;
        candidates.push_back(*piece);
      }
    } else if (record->type == "number") {
      const std::string_view whole = trim_white_space(text);
      if (!whole.empty()) candidates.push_back(whole);
    } else {
      continue;
    }
    if (candidates.empty() || candidates.size() >= nodes.size()) continue;
    if (!std::all_of(candidates.begin(), candidates.end(),
                     [&](std::string_view c) { return listed(nodes, c); }))
      continue;
    for (std::string_view c : candidates) {
      if (!listed(ringed, c)) ringed.emplace_back(c);
    }
  }
  return ringed;
}

std::vector<Point> circle_positions(size_t n) {
  std::vector<Point> out;
  for (size_t i = 0; i < n; ++i) {
    const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n) -
                     std::numbers::pi / 2.0;
    out.push_back(Point{kCircleX + kCircleRx * std::cos(t), kCircleY + kCircleRy * std::sin(t)});
  }
  return out;
}

// A window [low, high] made usable: widened on both sides when empty,
// reversed or of no finite width.
void widen(double& low, double& high) {
  if (low < high && std::isfinite(high - low)) return;
  const double d = low == 0.0 ? 1.0 : 0.1 * std::fabs(low);
  low -= d;
  high += d;
}

// The coordinates mapped into the plot area, one scale on both axes, the
// larger span filling 1 / 1.16 of its window. Nothing when a point cannot be
// placed (coordinates so large that the window overflows).
std::optional<std::vector<Point>> mapped_positions(const std::vector<Point>& given) {
  double xmin = NAN, xmax = NAN, ymin = NAN, ymax = NAN;
  for (const Point& p : given) {
    if (!std::isnan(p.x)) {
      xmin = std::isnan(xmin) ? p.x : std::min(xmin, p.x);
      xmax = std::isnan(xmax) ? p.x : std::max(xmax, p.x);
    }
    if (!std::isnan(p.y)) {
      ymin = std::isnan(ymin) ? p.y : std::min(ymin, p.y);
      ymax = std::isnan(ymax) ? p.y : std::max(ymax, p.y);
    }
  }
  const double xspan = xmax - xmin;
  const double yspan = ymax - ymin;
  double span = std::isnan(yspan) ? xspan : std::max(xspan, yspan);
  if (!(span >= 1e-300)) span = 1e-300;
  const double cx = (xmin + xmax) / 2.0;
  const double cy = (ymin + ymax) / 2.0;
  const double h = 0.58 * span;
  const double w = h * kPlotWidth / kPlotHeight;
  double xlow = cx - w, xhigh = cx + w, ylow = cy - h, yhigh = cy + h;
  widen(xlow, xhigh);
  widen(ylow, yhigh);
  std::vector<Point> out;
  for (const Point& p : given) {
    const Point q{kPlotLeft + kPlotWidth * (p.x - xlow) / (xhigh - xlow),
                  kPlotBottom - kPlotHeight * (p.y - ylow) / (yhigh - ylow)};
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return std::nullopt;
    out.push_back(q);
  }
  return out;
}

size_t index_of(const std::vector<std::string>& nodes, std::string_view name) {
  return static_cast<size_t>(std::find(nodes.begin(), nodes.end(), name) - nodes.begin());
}

}  // namespace

std::optional<std::string_view> figures_next_node_name(std::string_view text, size_t& at) {
  while (at < text.size()) {
    size_t end = text.find_first_of(",; ", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = trim_white_space(text.substr(at, end - at));
    at = end < text.size() ? end + 1 : end;
    if (!piece.empty()) return piece;
  }
  return std::nullopt;
}

std::optional<FigureDraft> figures_network(const PlannerContext& context) {
  std::optional<Graph> graph = graph_from_inputs(context);
  if (!graph) graph = graph_from_answer(context);
  if (!graph || graph->edges.empty() || graph->edges.size() > kNetworkMaxEdges) return std::nullopt;
  const std::vector<Edge>& edges = graph->edges;
  const std::vector<std::string> nodes = node_list(edges);
  if (nodes.size() > kNetworkMaxNodes) return std::nullopt;

  std::optional<std::vector<Point>> at = std::nullopt;
  if (std::optional<std::vector<Point>> given = coordinates(context, nodes))
    at = mapped_positions(*given);
  const bool at_coordinates = at.has_value();
  const std::vector<Point> pos = at_coordinates ? std::move(*at) : circle_positions(nodes.size());

  const Named named = named_by_answer(context, nodes);
  const std::vector<std::string> ringed = ringed_by_inputs(context, *graph, nodes);

  const bool weights =
      edges.size() <= kMaxWeightedEdges &&
      std::any_of(edges.begin(), edges.end(), [](const Edge& e) { return e.weight.has_value(); });

  std::string body;
  figures_marker_label(body, context.note);
  for (const Edge& e : edges) {
    const Point& a = pos[index_of(nodes, e.u)];
    const Point& b = pos[index_of(nodes, e.v)];
    body += figures_template(R"(<line class="qdp-k" x1="{:.1}" y1="{:.1}" x2="{:.1}" y2="{:.1}"/>)",
                             {a.x, a.y, b.x, b.y});
    if (weights && e.weight) {
      body += figures_template(
          R"(<text class="qdp-vt" x="{:.1}" y="{:.1}" text-anchor="middle">{}</text>)",
          {(a.x + b.x) / 2.0 + 4.0, (a.y + b.y) / 2.0 - 4.0,
           figures_xml_escape(num_format_sig_digits(*e.weight, 4))});
    }
  }
  const double r = nodes.size() <= kLargeRadiusNodes ? 13.0 : 9.0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Point& p = pos[i];
    if (listed(ringed, nodes[i])) {
      body += figures_template(R"(<circle class="qdp-k" cx="{:.1}" cy="{:.1}" r="{:.1}"/>)",
                               {p.x, p.y, r + 5.0});
    }
    // The name inside its node, as large as fits (down to 9 units, then
    // cut), in the ink that reads on the node's fill in both themes.
    const bool filled = listed(named.filled, nodes[i]);
    const double room = 2.0 * r - 2.0;
    FigureFont font = FigureFont::value;
    while (font.size > 9.0 && figures_text_width(font, nodes[i]) > room) font.size -= 1.0;
    const std::string name = figures_fit_text(nodes[i], font, room);
    body += figures_template(
        R"(<circle class="{}" cx="{:.1}" cy="{:.1}" r="{}"/>)"
        R"(<text class="qdp-bt" x="{1:.1}" y="{4:.1}" text-anchor="middle" style="font-size:{}px;fill:{}">{}</text>)",
        {filled ? "qdp-d" : "qdp-d4", p.x, p.y, r, p.y + 0.35 * font.size, font.size,
         figures_ink_on(filled ? kFigureAccentFill : kFigureGreyFill), figures_xml_escape(name)});
    if (!named.values.empty()) {
      body += figures_template(
          R"(<text class="qdp-vt" x="{:.1}" y="{:.1}" text-anchor="middle">{}</text>)",
          {p.x, p.y + r + 15.0, figures_xml_escape(named.values[i])});
    }
  }

  FigureDraft draft;
  draft.title = graph->from_answer ? figures_template("The computed {} as a graph", {graph->name})
                                   : figures_template("The network of {} ({} nodes, {} edges)",
                                                      {graph->name, nodes.size(), edges.size()});
  draft.caption = figures_template(
      "The {} edges as given{}, drawn {}.",
      {edges.size(), weights ? " (weights written on them)" : "",
       at_coordinates ? "at the given coordinates" : "with the nodes on a circle"});
  if (!named.filled.empty()) {
    draft.caption +=
        figures_template(" Filled: nodes named by the answer ({}).", {text_join(named.filled, ", ")});
  }
  if (!ringed.empty()) {
    draft.caption += figures_template(" Ringed: nodes named in the inputs ({}).", {text_join(ringed, ", ")});
  }
  if (!named.values.empty()) {
    draft.caption += figures_template(" Under each node: its {}.", {named.values_label});
  }
  draft.body = std::move(body);
  return draft;
}

}  // namespace qd
