// figures_network.h: the graph an edges input or an edge-list answer holds,
// drawn as it stands: nodes on a circle or at the coordinates a matrix input
// gives, edges with their weights, the nodes the answer names filled, those
// the other inputs name ringed, and one answer number under each node.
//
//   size_t at = 0;
//   figures_next_node_name("A, B;C", at)  -> "A", then "B", "C", nothing
//   figures_network(context)              -> "The network of E (3 nodes, 3 edges)"
//
// figures_network itself is declared with the other kinds in figures_kinds.h.
// Every operation is a pure function of its arguments (and `at`).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qd {

// The most edges and nodes a network figure draws; larger graphs get none.
inline constexpr size_t kNetworkMaxEdges = 60;
inline constexpr size_t kNetworkMaxNodes = 32;

// One step of splitting a text into node names: the next piece from `at`
// between ",", ";" or a blank, trimmed of Unicode white space, empty pieces
// skipped; `at` moves past it. Nothing when no piece is left.
std::optional<std::string_view> figures_next_node_name(std::string_view text, size_t& at);

}  // namespace qd
