// Synthetic network capabilities: a shortest path over an edges input with
// an optional coordinates matrix, answering the path as a list of node
// names, its length and the start's nearest neighbour; and a binary tree of
// n nodes answered as its own edge list with each node's depth. Every
// relaxation and every tree node counts one runtime step, so a solve stops
// at the work limit as a pack procedure does.
//
//   const Model& m = synthetic_model(kSyntheticNetworkKinds,
//                                    kSyntheticNetworkProcedures, synthetic_network_run);
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "figures_synthetic.h"
#include "json/json.h"
#include "pack/input_arg.h"
#include "pack/pack.h"
#include "runtime/py.h"

namespace qd::test {

// Solves two small graph problems, a shortest path between two named nodes and a binary tree
// listed edge by edge, and supplies example requests for both. The run function picks the solver
// by key; the solver reads its typed arguments, keeps its state in locals and returns named
// outputs, a message for unsuitable input, or nothing. The JSON declares the keys and symbols that
// the solvers look up and answer, so a rename must be made in both places.
inline constexpr const char* kSyntheticNetworkKinds = "";

// The path solver does not read coords, so node positions have no effect on the total, the path or
// the nearest neighbour.
inline constexpr const char* kSyntheticNetworkProcedures = R"json(
    {"key": "syn_network_path", "name": "Shortest path", "native": true,
     "method": "Dijkstra over the given links", "primary": "total",
     "inputs": [
       {"symbol": "edges", "kind": "number", "type": "edges", "meaning": "the links and their lengths"},
       {"symbol": "source", "kind": "number", "type": "text", "meaning": "the start"},
       {"symbol": "target", "kind": "number", "type": "text", "meaning": "the end"},
       {"symbol": "coords", "kind": "number", "type": "matrix", "meaning": "node positions", "required": false}],
     "outputs": [
       {"symbol": "total", "kind": "number", "meaning": "the length of the shortest path"},
       {"symbol": "path", "kind": "number", "type": "vector", "meaning": "the nodes along it"},
       {"symbol": "nearest", "kind": "number", "meaning": "the start's nearest neighbour"}]},
    {"key": "syn_network_tree", "name": "Binary tree", "native": true,
     "method": "node k below node (k - 1) / 2", "primary": "tree_edges",
     "inputs": [{"symbol": "size", "kind": "number", "type": "integer", "meaning": "the number of nodes",
                 "min": 2, "max": 32}],
     "outputs": [
       {"symbol": "tree_edges", "kind": "number", "meaning": "tree links"},
       {"symbol": "depth", "kind": "number", "type": "vector", "meaning": "each node's depth"},
       {"symbol": "farthest", "kind": "number", "meaning": "the deepest node"}]}
)json";

namespace network_detail {

// Dijkstra's method with a plain scan in place of a heap, over links that run both ways. For A-B
// 4, B-C 2, C-A 7 from A to C, the direct link first gives 7, then B is finished at 4 and lowers C
// to 6, so the total is 6 and the path A, B, C.
inline RunResult synthetic_network_path(const InputArgs& args) {
  const auto e = args.find("edges");
  const auto s = args.find("source");
  const auto t = args.find("target");
  if (e == args.end() || s == args.end() || t == args.end() || !e->second.as_edges() ||
      !s->second.as_text() || !t->second.as_text())
    return RunNothing{};
  const std::vector<Edge>& edges = *e->second.as_edges();
  std::vector<std::string> nodes;
  // Returns the number of a name and gives an unseen name the next free one, so nodes are numbered
  // in order of first appearance. A lookup can therefore grow the list.
  auto index = [&](const std::string& name) {
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i] == name) return i;
    }
    nodes.push_back(name);
    return nodes.size() - 1;
  };
  struct Link {
    size_t a, b;
    double w;
  };
  std::vector<Link> links;
  // A link without a weight counts as length 1.
  for (const Edge& edge : edges)
    links.push_back({index(edge.u), index(edge.v), edge.weight.value_or(1.0)});
  // The size is taken before the two lookups because index() would add an unknown start or end as
  // a new node. Growth past this size is how such a name is noticed; an empty edge list is refused
  // the same way.
  const size_t known = nodes.size();
  const size_t from = index(*s->second.as_text());
  const size_t to = index(*t->second.as_text());
  if (nodes.size() != known)
    return RunInvalid{"the start and the end must be nodes of the network"};

  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> dist(nodes.size(), inf);
  std::vector<size_t> before(nodes.size(), SIZE_MAX);
  std::vector<bool> done(nodes.size(), false);
  dist[from] = 0.0;
  for (size_t round = 0; round < nodes.size(); ++round) {
    size_t u = SIZE_MAX;
    // Picks the unfinished node with the smallest finite distance; on a tie the lower number wins.
    // Where no weight is negative, that distance is final.
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (!done[i] && dist[i] < inf && (u == SIZE_MAX || dist[i] < dist[u])) u = i;
    }
    // The nodes still open have no link to the start's part of the graph.
    if (u == SIZE_MAX) break;
    done[u] = true;
    for (const Link& l : links) {
      if (l.a != u && l.b != u) continue;
      // A link between two different reached nodes is counted once from each end, so the triangle
      // above costs 6 steps.
      if (!py_count_step().ok()) return RunNothing{};
      const size_t v = l.a == u ? l.b : l.a;
      // The strict comparison keeps the route found first when two are equally long.
      if (dist[u] + l.w < dist[v]) {
        dist[v] = dist[u] + l.w;
        before[v] = u;
      }
    }
  }
  if (dist[to] == inf) return RunInvalid{"the end cannot be reached from the start"};

  std::vector<size_t> order;
  // Walks back from the end and inserts at the front, which puts the start first. The start has no
  // predecessor, so its SIZE_MAX ends the walk; when start and end are the same node, the path is
  // that one node.
  for (size_t at = to; at != SIZE_MAX; at = before[at]) order.insert(order.begin(), at);
  JsonArray path;
  for (size_t i : order) path.push_back(JsonValue(nodes[i]));
  JsonValue nearest;  // null when the start has no other neighbour
  double best = inf;
  for (const Link& l : links) {
    // The two tests agree when the link misses the start or joins it to itself, and neither kind
    // leads to a neighbour. Among equally short links the first one given wins.
    if ((l.a == from) == (l.b == from)) continue;
    if (l.w < best) {
      best = l.w;
      nearest = JsonValue(nodes[l.a == from ? l.b : l.a]);
    }
  }
  return RunDone{{{"total", JsonValue(dist[to])},
                  {"path", JsonValue(std::move(path))},
                  {"nearest", std::move(nearest)}},
                 0.0};
}

// Numbers the nodes level by level from root 0. For n = 7 the edges are 0-1, 0-2, 1-3, 1-4, 2-5,
// 2-6 and the depths 0, 1, 1, 2, 2, 2, 2.
inline RunResult synthetic_network_tree(const InputArgs& args) {
  const auto n_arg = args.find("size");
  if (n_arg == args.end() || !n_arg->second.as_int()) return RunNothing{};
  const int64_t n = *n_arg->second.as_int();
  if (n < 2 || n > 32) return RunInvalid{"the tree has 2 to 32 nodes"};
  JsonArray edges;
  JsonArray depth;
  std::vector<int64_t> depths(static_cast<size_t>(n), 0);
  for (int64_t k = 0; k < n; ++k) {
    if (!py_count_step().ok()) return RunNothing{};
    if (k > 0) {
      // The parent's number is smaller than k, so its depth is already filled in; node 5 hangs
      // below node 2.
      const int64_t parent = (k - 1) / 2;
      depths[static_cast<size_t>(k)] = depths[static_cast<size_t>(parent)] + 1;
      edges.push_back(JsonValue(JsonArray{JsonValue(parent), JsonValue(k)}));
    }
    // Written as floats ("2.0"), as a Python procedure's depths would be.
    depth.push_back(JsonValue(static_cast<double>(depths[static_cast<size_t>(k)])));
  }
  // Depth never falls as k grows, so the last node, n - 1, is always among the deepest.
  return RunDone{{{"tree_edges", JsonValue(std::move(edges))},
                  {"depth", JsonValue(std::move(depth))},
                  {"farthest", JsonValue(n - 1)}},
                 0.0};
}

}  // namespace network_detail

inline RunResult synthetic_network_run(std::string_view key, const InputArgs& args) {
  if (key == "syn_network_path") return network_detail::synthetic_network_path(args);
  if (key == "syn_network_tree") return network_detail::synthetic_network_tree(args);
  return RunNothing{};
}

// The largest graph the figure draws: 32 nodes in a ring with 28 chords
// (60 edges), at the coordinates of a spiral.
inline SyntheticRequest synthetic_network_limits_request() {
  std::string edges;
  auto add = [&](int a, int b, int w) {
    if (!edges.empty()) edges += ", ";
    edges += std::to_string(a) + "-" + std::to_string(b) + " " + std::to_string(w);
  };
  // The ring closes with 31-0 and has lengths 1 to 5. The chords join nodes 7 apart with lengths 3
  // to 6, wrapping as well: k = 27 gives "27-2 6".
  for (int k = 0; k < 32; ++k) add(k, (k + 1) % 32, 1 + k % 5);
  for (int k = 0; k < 28; ++k) add(k, (k + 7) % 32, 3 + k % 4);
  std::string coords = "[";
  for (int k = 0; k < 32; ++k) {
    if (k > 0) coords += ", ";
    // Eight nodes to a row, with k % 3 shifting them up so that no two share a place: node 10 lies
    // at (2, 3).
    coords += "[" + std::to_string(k % 8) + ", " + std::to_string(k / 8 * 2 + k % 3) + "]";
  }
  coords += "]";
  return {"at its limits",
          "syn_network_path",
          {{"edges", InputValue::from_text(edges)},
           {"source", InputValue::from_text("0")},
           {"target", InputValue::from_text("16")},
           {"coords", InputValue::from_text(coords)}}};
}

inline std::vector<SyntheticRequest> synthetic_network_requests() {
  return {
      {"a weighted triangle",
       "syn_network_path",
       {{"edges", InputValue::from_text("A-B 4, B-C 2, C-A 7")},
        {"source", InputValue::from_text("A")},
        {"target", InputValue::from_text("C")}}},
      {"a path at given coordinates",
       "syn_network_path",
       {{"edges", InputValue::from_text("0-1 1, 1-2 1, 2-3 1, 0-3 5")},
        {"source", InputValue::from_text("0")},
        {"target", InputValue::from_text("3")},
        {"coords", InputValue::from_text("[[0, 0], [1, 0], [1, 1], [0, 1]]")}}},
      {"a binary tree", "syn_network_tree", {{"size", InputValue::from_int(7)}}},
      synthetic_network_limits_request(),
  };
}

}  // namespace qd::test
