// The network figure: the golden triangle and a golden graph at given
// coordinates, where the edges come from (an input, else the answer), its
// limits, the coordinates a matrix input gives, the nodes the answer fills
// and the inputs ring, the splitting of a text into node names, and the
// figure end to end through the planner on synthetic capabilities.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "figures/figures.h"
#include "figures/figures_budget.h"
#include "figures/figures_context.h"
#include "figures/figures_kinds.h"
#include "figures/figures_network.h"
#include "runtime/py.h"
#include "solve/engine.h"
#include "../support/figure_items.h"
#include "../support/figures_synthetic_network.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// Small graphs are described as typed inputs and answer items, drawn by figures_network, and
// checked against exact SVG, captions and counts. Net collects the inputs and items and calls the
// drawing, so most tests are a table of cases with a fresh Net for each. The later tests go
// through figures_plan with a synthetic model whose run function counts its calls, which shows
// when something is solved again. That counter must be set to zero before the part being measured,
// and the step limits changed by the last test must be put back after each run.
bool has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

// A planner context made by hand: typed request inputs with their records,
// and answer items. The records point into `declarations`, so a Net is kept
// alive while its context is read.
struct Net {
  // A deque keeps its elements in place when it grows at the end, so the pointers stored in the
  // records stay valid as more inputs are added. A vector could move them.
  std::deque<ProcInput> declarations;
  PlannerContext context;

  Net() { context.note = "note"; }
  // A copy would hold records that still point into the declarations of the Net it was copied
  // from.
  Net(const Net&) = delete;
  Net& operator=(const Net&) = delete;

  // One call adds both halves of an input: the record, which carries the type, and the request
  // item, which carries the value under the same name. The kind is "number" whatever the type, so
  // the cases differ by type alone. Returning the Net lets calls be chained.
  Net& in(const std::string& name, const std::string& type, InputValue value) {
    ProcInput& d = declarations.emplace_back();
    d.symbol = name;
    d.kind = "number";
    d.type = input_type_from_name(type);
    d.type_name = type;
    context.inputs.push_back(FigureInputRecord{name, "", type, "", {}, {}, {}, &d});
    context.request.push_back(InputItem{name, std::move(value)});
    return *this;
  }
  Net& in(const std::string& name, const std::string& type, const std::string& text) {
    return in(name, type, InputValue::from_text(text));
  }
  // Unit and meaning stay empty, so an item is judged by its name and its value.
  Net& out(const std::string& name, JsonValue value) {
    context.items.push_back(item(name, "", "", std::move(value)));
    return *this;
  }
  std::optional<FigureDraft> draw() const { return figures_network(context); }
};

// "n0-n1, n1-n2, ...": a chain through `nodes` nodes, then edges back to
// n0 until there are `edges` edges, weighted when asked.
std::string chain(int nodes, int edges, bool weighted = false) {
  // For 3 nodes and 4 edges this gives n0-n1, n1-n2, n1-n0, n2-n0. The remainder plus 1 keeps the
  // start of an edge back to n0 between 1 and nodes - 1, so no node is joined to itself. It needs
  // at least two nodes, and at least nodes - 1 edges for all of them to appear. Weights are 1, 2,
  // 3 and so on.
  std::string out;
  for (int k = 0; k < edges; ++k) {
    const int a = k < nodes - 1 ? k : (k - (nodes - 1)) % (nodes - 1) + 1;
    const int b = k < nodes - 1 ? k + 1 : 0;
    if (!out.empty()) out += ", ";
    out += "n" + std::to_string(a) + "-n" + std::to_string(b);
    if (weighted) out += " " + std::to_string(k + 1);
  }
  return out;
}

// The first node stands at the top and the others follow clockwise. From y 56 to 219.5 is one and
// a half radii, so the vertical radius is 109 around y 165; the sideways radius is about 136.
TEST(FiguresNetwork, GoldenTriangleOnTheCircle) {
  Net net;
  net.in("E", "edges", "A-B, B-C, C-A");
  const std::optional<FigureDraft> d = net.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The network of E (3 nodes, 3 edges)");
  EXPECT_EQ(d->caption, "The 3 edges as given, drawn with the nodes on a circle.");
  // The order is part of the golden text: the note, then the lines, then each circle with its
  // name. SVG paints in document order, so the circles cover the line ends. B and C print the same
  // circle y but label y 224.0 and 224.1, because the label is rounded after its offset of about
  // 4.55 is added.
  EXPECT_EQ(d->body, R"(<text class="qdp-mt" x="96" y="20">note</text>)"
      R"(<line class="qdp-k" x1="300.0" y1="56.0" x2="418.0" y2="219.5"/>)"
      R"(<line class="qdp-k" x1="418.0" y1="219.5" x2="182.0" y2="219.5"/>)"
      R"(<line class="qdp-k" x1="182.0" y1="219.5" x2="300.0" y2="56.0"/>)"
      R"(<circle class="qdp-d4" cx="300.0" cy="56.0" r="13"/>)"
      R"(<text class="qdp-bt" x="300.0" y="60.5" text-anchor="middle" style="font-size:13px;fill:#1d1b26">A</text>)"
      R"(<circle class="qdp-d4" cx="418.0" cy="219.5" r="13"/>)"
      R"(<text class="qdp-bt" x="418.0" y="224.0" text-anchor="middle" style="font-size:13px;fill:#1d1b26">B</text>)"
      R"(<circle class="qdp-d4" cx="182.0" cy="219.5" r="13"/>)"
      R"(<text class="qdp-bt" x="182.0" y="224.1" text-anchor="middle" style="font-size:13px;fill:#1d1b26">C</text>)");
}

TEST(FiguresNetwork, GoldenGraphAtCoordinates) {
  // Coordinates (0, 0), (1, 0), (0, 1): span 1, h 0.58, w = 0.58 x 408 / 234;
  // X = 96 + 408 (x + 0.5112...) / 2.0225..., Y = 278 - 234 (y + 0.08) / 1.16.
  // The path 0, 2 fills both ends, the input `from` rings node 1, and the
  // answer's loads stand under the nodes.
  Net net;
  // The edges and the matrix are recognised by their type, not by the names "links" and "at". The
  // route mixes a text and an integer, and both read as node names. The load holds 12345, which is
  // no node, so that list counts as one value per node.
  net.in("links", "edges", "0-1 2.5, 1-2 0.333333, 0-2 1000000")
      .in("at", "matrix", "[[0, 0], [1, 0], [0, 1]]")
      .in("from", "text", "1")
      .out("route", parse(R"(["0", 2])"))
      .out("load", parse("[0.5, 12345, -1]"));
  const std::optional<FigureDraft> d = net.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The network of links (3 nodes, 3 edges)");
  EXPECT_EQ(d->caption,
            "The 3 edges as given (weights written on them), drawn at the given coordinates."
            " Filled: nodes named by the answer (0, 2). Ringed: nodes named in the inputs (1)."
            " Under each node: its load.");
  // One unit is about 201.7 pixels in both directions (408 / 2.0225 and 234 / 1.16), so shapes are
  // not stretched, and a larger y is higher up. Weights stand 4 right of and 4 above the middle of
  // their edge and keep four digits (0.3333). Values stand 28 below the node and keep three
  // (1.23e+04). The ring is 5 wider than the node and comes before it.
  EXPECT_EQ(d->body,
            R"(<text class="qdp-mt" x="96" y="20">note</text>)"
      R"(<line class="qdp-k" x1="199.1" y1="261.9" x2="400.9" y2="261.9"/>)"
      R"(<text class="qdp-vt" x="304.0" y="257.9" text-anchor="middle">2.5</text>)"
      R"(<line class="qdp-k" x1="400.9" y1="261.9" x2="199.1" y2="60.1"/>)"
      R"(<text class="qdp-vt" x="304.0" y="157.0" text-anchor="middle">0.3333</text>)"
      R"(<line class="qdp-k" x1="199.1" y1="261.9" x2="199.1" y2="60.1"/>)"
      R"(<text class="qdp-vt" x="203.1" y="157.0" text-anchor="middle">1e+06</text>)"
      R"(<circle class="qdp-d" cx="199.1" cy="261.9" r="13"/>)"
      R"(<text class="qdp-bt" x="199.1" y="266.4" text-anchor="middle" style="font-size:13px;fill:#ffffff">0</text>)"
      R"(<text class="qdp-vt" x="199.1" y="289.9" text-anchor="middle">0.5</text>)"
      R"(<circle class="qdp-k" cx="400.9" cy="261.9" r="18.0"/>)"
      R"(<circle class="qdp-d4" cx="400.9" cy="261.9" r="13"/>)"
      R"(<text class="qdp-bt" x="400.9" y="266.4" text-anchor="middle" style="font-size:13px;fill:#1d1b26">1</text>)"
      R"(<text class="qdp-vt" x="400.9" y="289.9" text-anchor="middle">1.23e+04</text>)"
      R"(<circle class="qdp-d" cx="199.1" cy="60.1" r="13"/>)"
      R"(<text class="qdp-bt" x="199.1" y="64.7" text-anchor="middle" style="font-size:13px;fill:#ffffff">2</text>)"
      R"(<text class="qdp-vt" x="199.1" y="88.1" text-anchor="middle">-1</text>)");
}

// Each limit is tested on both sides: 16 and 17 nodes for the size of the circles, 32 and 33 for
// drawing at all, 60 and 61 edges, and 30 and 31 weighted edges for writing the weights.
TEST(FiguresNetwork, LimitsOfNodesEdgesAndWeights) {
  const struct {
    const char* what;
    int nodes;
    int edges;
    bool weighted;
    bool drawn;
    const char* radius;
    size_t weight_texts;
  } cases[] = {
      {"16 nodes are drawn large", 16, 16, false, true, "13", 0},
      {"17 nodes are drawn small", 17, 17, false, true, "9", 0},
      {"32 nodes", 32, 32, false, true, "9", 0},
      {"33 nodes give no figure", 33, 33, false, false, "", 0},
      {"60 edges", 20, 60, false, true, "9", 0},
      {"61 edges give no figure", 20, 61, false, false, "", 0},
      {"30 weighted edges carry their weights", 12, 30, true, true, "13", 30},
      {"31 weighted edges carry none", 12, 31, true, true, "13", 0},
  };
  for (const auto& c : cases) {
    Net net;
    // With 20 nodes and 60 edges the chain uses 19, and the other 41 run back to n0, going through
    // n1 to n19 twice and starting again. Repeated edges therefore count towards the limit.
    net.in("E", "edges", chain(c.nodes, c.edges, c.weighted));
    const std::optional<FigureDraft> d = net.draw();
    ASSERT_EQ(d.has_value(), c.drawn) << c.what;
    if (!d) continue;
    EXPECT_EQ(count_of(d->body, "<line "), static_cast<size_t>(c.edges)) << c.what;
    // The closing quote makes the whole radius match, so "13" does not also find a value such as
    // "13.0". No node is ringed here, so the count is the number of nodes.
    EXPECT_EQ(count_of(d->body, " r=\"" + std::string(c.radius) + "\"/>"),
              static_cast<size_t>(c.nodes))
        << c.what;
    // This class is also used for the values under nodes. There are no answer items here, so every
    // match is an edge weight.
    EXPECT_EQ(count_of(d->body, "class=\"qdp-vt\""), c.weight_texts) << c.what;
    EXPECT_EQ(has(d->caption, "(weights written on them)"), c.weight_texts > 0) << c.what;
    EXPECT_TRUE(d->title.ends_with("(" + std::to_string(c.nodes) + " nodes, " +
                                   std::to_string(c.edges) + " edges)"))
        << c.what << ": " << d->title;
  }
}

TEST(FiguresNetwork, NamesAreComparedByteForByteAndCutInTheDrawing) {
  // "e\u0301" and "\u00e9" look alike but are two nodes; so are "a" and "A".
  Net net;
  // Alpha is named both by an input and by the answer, which shows that the ring and the fill do
  // not exclude each other.
  net.in("E", "edges", "a-A, A-Alpha, Alpha-\u00e9, \u00e9-e\u0301, e\u0301-<&>")
      .in("pick", "text", "Alpha")
      .out("best_node", JsonValue("Alpha"));
  const std::optional<FigureDraft> d = net.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The network of E (6 nodes, 5 edges)");
  // Only the drawn label is shortened. The captions checked below still give the full name.
  EXPECT_TRUE(has(d->body, ">Al\u2026</text>"));  // cut inside its node at 9 units
  EXPECT_TRUE(has(d->body, ">&lt;&amp;&gt;</text>"));
  EXPECT_TRUE(has(d->caption, " Filled: nodes named by the answer (Alpha)."));
  EXPECT_TRUE(has(d->caption, " Ringed: nodes named in the inputs (Alpha)."));
  // The quote after qdp-d keeps the unfilled nodes, whose class is qdp-d4, out of the count.
  EXPECT_EQ(count_of(d->body, "<circle class=\"qdp-d\""), 1u);
}

TEST(FiguresNetwork, ParallelEdgesAreAllDrawnAndCounted) {
  Net net;
  net.in("E", "edges", "A-B 1, A-B 2, B-A 3");
  const std::optional<FigureDraft> d = net.draw();
  ASSERT_TRUE(d);
  // All three edges join the same two nodes, one of them written the other way round. They are
  // neither merged nor dropped, though their lines fall on top of each other.
  EXPECT_EQ(count_of(d->body, "<line "), 3u);
  EXPECT_EQ(d->title, "The network of E (2 nodes, 3 edges)");
  EXPECT_TRUE(d->caption.starts_with("The 3 edges as given (weights written on them)"));
}

// The first edges input that reads is used alone, and the answer counts only when no input gives
// an edge. From the answer, items with "edge" in their name are joined. An item that is no list is
// skipped, but one bad element inside a list gives up the whole graph, even when another item
// would read. An empty list adds nothing and so does not name the graph: edges_b does, not
// edges_c.
TEST(FiguresNetwork, WhereTheEdgesComeFrom) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edge_inputs;  // name, text
    std::vector<std::pair<std::string, std::string>> items;        // name, JSON
    std::optional<std::string> title;
  } cases[] = {
      {"the first edges input that reads",
       {{"bad", "A-B 1, B-C"}, {"good", "X-Y"}, {"later", "P-Q"}},
       {},
       "The network of good (2 nodes, 1 edges)"},
      {"an input beats the answer",
       {{"E", "A-B"}},
       {{"edges", "[[1, 2]]"}},
       "The network of E (2 nodes, 1 edges)"},
      {"an empty input leaves it to the answer",
       {{"E", ""}},
       {{"tree_edges", "[[1, 2], [2, \"x\"]]"}},
       "The computed tree_edges as a graph"},
      {"answer items are joined, the last one names the graph",
       {},
       {{"edges_a", "[[1, 2]]"},
        {"none", "[[5, 6]]"},
        {"edges_b", "[[2, 3, 9]]"},
        {"edges_c", "[]"}},
       "The computed edges_b as a graph"},
      {"a short element gives nothing",
       {},
       {{"edges", "[[1, 2], [3]]"}, {"more_edges", "[[1, 2]]"}},
       std::nullopt},
      {"an element that is no list gives nothing",
       {},
       {{"edges", "[[1, 2], \"3-4\"]"}},
       std::nullopt},
      {"names are case-sensitive", {}, {{"Edges", "[[1, 2]]"}}, std::nullopt},
      {"a value that is no list is passed over",
       {},
       {{"edges", "\"1-2\""}, {"edge_list", "[[1, 2]]"}},
       "The computed edge_list as a graph"},
      {"nothing at all", {}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    Net net;
    // The order matters, since the first input that reads wins.
    for (const auto& [name, text] : c.edge_inputs) net.in(name, "edges", text);
    for (const auto& [name, json] : c.items) net.out(name, parse(json));
    const std::optional<FigureDraft> d = net.draw();
    ASSERT_EQ(d.has_value(), c.title.has_value()) << c.what;
    if (d) {
      EXPECT_EQ(d->title, *c.title) << c.what;
    }
  }
}

TEST(FiguresNetwork, AnswerEdgesReadAtMostSixtyElements) {
  // Element 61 and on are not read: neither counted nor checked.
  JsonArray list;
  // Ten nodes joined in a ring, gone round six times: 60 edges but few nodes, so the node limit
  // plays no part.
  for (int k = 0; k < 60; ++k)
    list.push_back(JsonValue(JsonArray{JsonValue(k % 10), JsonValue((k + 1) % 10)}));
  // Were it read, this text would spoil the graph, as an element that is no list does in the table
  // above.
  list.push_back(JsonValue("not an edge"));
  Net one;
  one.out("edges", JsonValue(list));
  const std::optional<FigureDraft> d = one.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(count_of(d->body, "<line "), 60u);
  EXPECT_EQ(d->caption, "The 60 edges as given, drawn with the nodes on a circle.");
  // Two items of 60 and 1 make 61 edges: no figure.
  Net two;
  // The cap of sixty holds for one item, while the limit on edges holds for the sum: 60 read from
  // the first item and 1 from the second exceed it.
  two.out("edges", JsonValue(list)).out("more_edges", parse("[[0, 1]]"));
  EXPECT_FALSE(two.draw());
}

// A matrix gives coordinates when it has two columns and every node name reads as a row number
// counted from 0. One name that fails, such as "a" or 3 with three rows, sends the whole graph
// back to the circle. 18446744073709551616 is 2 to the power 64, one more than 64 bits can hold. A
// matrix that does not qualify never costs the figure, only the placement.
TEST(FiguresNetwork, CoordinatesFromAMatrixInput) {
  const std::string square = "[[0, 0], [1, 0], [0, 1]]";
  const struct {
    const char* what;
    std::string edges;
    std::vector<std::string> matrices;
    bool at_coordinates;
  } cases[] = {
      {"indices below the row count", "0-1, 1-2", {square}, true},
      {"a name that is no index", "0-1, 1-a", {square}, false},
      {"an index past the rows", "0-1, 1-3", {square}, false},
      {"a plus sign reads", "+0-1, 1-+2", {square}, true},
      {"a minus sign does not", "-0 1, 1 2", {square}, false},
      {"an index past 64 bits", "0-18446744073709551616", {square}, false},
      {"rows of three entries", "0-1", {"[[0, 0, 0], [1, 0, 0]]"}, false},
      {"a matrix that does not read", "0-1", {"[[0, x], [1, 0]]"}, false},
      {"no rows at all", "0-1", {""}, false},
      {"a later matrix that does not qualify keeps the earlier",
       "0-1, 1-2",
       {square, "[[1, 2, 3]]"},
       true},
      {"a later matrix too short keeps the earlier", "0-1, 1-2", {square, "[[5, 5]]"}, true},
  };
  for (const auto& c : cases) {
    Net net;
    net.in("E", "edges", c.edges);
    // The matrices get distinct names and are added in the order of the table, which the cases
    // with a later matrix depend on.
    for (size_t k = 0; k < c.matrices.size(); ++k)
      net.in("M" + std::to_string(k), "matrix", c.matrices[k]);
    const std::optional<FigureDraft> d = net.draw();
    ASSERT_TRUE(d) << c.what;
    // The two captions are checked as opposites, so neither can be missing and both cannot appear.
    EXPECT_EQ(has(d->caption, "drawn at the given coordinates."), c.at_coordinates) << c.what;
    EXPECT_EQ(has(d->caption, "drawn with the nodes on a circle."), !c.at_coordinates) << c.what;
    // The first node sits at the top of the circle only without coordinates.
    EXPECT_EQ(has(d->body, R"(cx="300.0" cy="56.0")"), !c.at_coordinates) << c.what;
  }
}

TEST(FiguresNetwork, TheLastQualifyingMatrixPlacesTheNodes) {
  Net net;
  // Both matrices qualify, and here the last one wins, whereas for edges it is the first. The
  // first matrix would put the nodes one above the other, at the same x.
  net.in("E", "edges", "0-1")
      .in("first", "matrix", "[[0, 0], [0, 1]]")
      .in("second", "matrix", "[[0, 0], [1, 0]]");
  const std::optional<FigureDraft> d = net.draw();
  ASSERT_TRUE(d);
  // Side by side (the second matrix) rather than one above the other.
  EXPECT_TRUE(has(d->body, R"(<line class="qdp-k" x1="199.1" y1="161.0" x2="400.9" y2="161.0"/>)"))
      << d->body;
}

TEST(FiguresNetwork, CoordinatesOfOnePointOrAHugeSpread) {
  // All nodes at one point: the window is widened around it.
  Net same;
  // Both spans are zero here, so scaling by the span alone would divide by zero. The point lands
  // in the middle of the drawing area: 96 + 408 / 2 = 300 and 278 - 234 / 2 = 161.
  same.in("E", "edges", "0-1").in("M", "matrix", "[[5, 5], [5, 5]]");
  std::optional<FigureDraft> d = same.draw();
  ASSERT_TRUE(d);
  EXPECT_TRUE(has(d->body, R"(cx="300.0" cy="161.0")")) << d->body;
  EXPECT_TRUE(has(d->caption, "at the given coordinates"));
  // A spread beyond the doubles cannot be mapped: the circle is used
  // instead of points at NaN.
  Net huge;
  // The distance between the two points is 2e308, more than the largest double (about 1.8e308), so
  // it becomes infinite although each coordinate is finite.
  huge.in("E", "edges", "0-1").in("M", "matrix", "[[-1e308, 0], [1e308, 0]]");
  d = huge.draw();
  ASSERT_TRUE(d);
  EXPECT_FALSE(has(d->body, "NaN"));
  EXPECT_TRUE(has(d->caption, "with the nodes on a circle"));
}

// A JSON list of n times the name "A".
std::string names_a(int n) {
  std::string out = "[";
  for (int k = 0; k < n; ++k) out += k ? ", \"A\"" : "\"A\"";
  return out + "]";
}

// Names are filled when every entry is a node and they are fewer than all the nodes, listed in
// order of first appearance. Repeats are dropped within one item but not between items, hence "C,
// A" but "B, B". A single name fills only when its item has a telling name such as "nearest" or
// "best". A list of finite numbers, one per node, is written under the nodes, and the first such
// list wins.
TEST(FiguresNetwork, NodesTheAnswerFills) {
  // All 65 entries name the same node, so the list would fill A if it were read. Its length alone
  // rules it out.
  const std::string sixty_five_names = names_a(65);
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> items;
    std::string filled;  // the caption's list; empty for none
    std::string under;   // the per-node label; empty for none
  } cases[] = {
      {"a full ordering fills nothing", {{"order", R"(["A", "B", "C", "D"])"}}, "", ""},
      {"a path through some fills those", {{"path", R"(["C", "A", "C"])"}}, "C, A", ""},
      {"a name that is no node spoils the list", {{"path", R"(["A", "X"])"}}, "", ""},
      {"'nearest' fills", {{"nearest", R"("B")"}}, "B", ""},
      {"'result' does not", {{"result", R"("B")"}}, "", ""},
      {"names are case-sensitive", {{"Nearest", R"("B")"}}, "", ""},
      {"two items name one node twice",
       {{"best", R"("B")"}, {"most_central", R"("B")"}},
       "B, B",
       ""},
      {"a number per node is shown under it", {{"score", "[1.5, 2, 3, 4]"}}, "", "score"},
      {"only the first such list",
       {{"score", "[1.5, 2, 3, 4]"}, {"rank", "[4, 3, 2, 1.5]"}},
       "",
       "score"},
      {"a number that is not finite", {{"score", "[1.5, 2, 3, 1e400]"}}, "", ""},
      {"a list of 65 names is not read", {{"path", sixty_five_names}}, "", ""},
  };
  for (const auto& c : cases) {
    Net net;
    net.in("E", "edges", "A-B, B-C, C-D");
    for (const auto& [name, json] : c.items) net.out(name, parse(json));
    const std::optional<FigureDraft> d = net.draw();
    ASSERT_TRUE(d) << c.what;
    const std::string filled =
        c.filled.empty() ? "" : " Filled: nodes named by the answer (" + c.filled + ").";
    const std::string under = c.under.empty() ? "" : " Under each node: its " + c.under + ".";
    // The whole caption is compared, so an unexpected extra sentence fails as well as a missing
    // one.
    EXPECT_EQ(d->caption,
              "The 3 edges as given, drawn with the nodes on a circle." + filled + under)
        << c.what;
    // The edges have no weights here, so the texts of this class are the four values under the
    // nodes.
    EXPECT_EQ(count_of(d->body, "class=\"qdp-vt\""), c.under.empty() ? 0u : 4u) << c.what;
  }
}

TEST(FiguresNetwork, NumericNodeNamesInTheAnswer) {
  // Nodes 1..4. Integers read as names; 2.0 and 1e0 do not; a list of the
  // node count that reads as names entirely is no list of values.
  const struct {
    const char* what;
    std::string name;
    std::string json;
    std::string filled;
    bool values;
  } cases[] = {
      {"integers name nodes", "path", "[1, 2]", "1, 2", false},
      {"a float is no name", "path", "[1, 2.0]", "", false},
      {"an exponent is no name", "path", "[1e0]", "", false},
      {"a single integer under 'node'", "start_node", "3", "3", false},
      {"every node named: neither filled nor values", "order", "[4, 3, 2, 1]", "", false},
      {"numbers that are partly names are values", "weight", "[4, 3, 2, 7]", "", true},
  };
  for (const auto& c : cases) {
    Net net;
    // "weight" has four entries for four nodes, but 7 is no node, so the list is taken as values.
    // "order" has the same length and names every node, so it is neither. The lists with a float
    // are too short to be values.
    net.in("E", "edges", "1-2, 2-3, 3-4").out(c.name, parse(c.json));
    const std::optional<FigureDraft> d = net.draw();
    ASSERT_TRUE(d) << c.what;
    EXPECT_EQ(has(d->caption, " Filled:"), !c.filled.empty()) << c.what << ": " << d->caption;
    if (!c.filled.empty()) {
      EXPECT_TRUE(has(d->caption, " Filled: nodes named by the answer (" + c.filled + ")."))
          << c.what;
    }
    EXPECT_EQ(has(d->caption, " Under each node:"), c.values) << c.what;
  }
}

TEST(FiguresNetwork, ASingleNumberNamesTheNodeAsWritten) {
  // The answer's edges make a node "-0"; the number -0 under "best" names it.
  Net net;
  // The node keeps the spelling of the answer, so -0 stays "-0" and is not turned into "0". The
  // item "most" would name node 1, but 1.0 is written as a float and so is no name.
  net.out("edges", parse("[[-0, 1], [1, 0]]")).out("best", parse("-0")).out("most", parse("1.0"));
  const std::optional<FigureDraft> d = net.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->caption,
            "The 2 edges as given, drawn with the nodes on a circle. Filled: nodes named by the "
            "answer (-0).");
}

// Texts and vectors are split into names; a number is only trimmed, so "1 2" stays one name that
// matches no node. A single unknown name cancels the whole input, and so does naming all six
// nodes, since marking everything would tell the reader nothing.
TEST(FiguresNetwork, NodesTheInputsRing) {
  const struct {
    const char* what;
    std::string type;
    InputValue value;
    std::string ringed;  // the caption's list; empty for none
  } cases[] = {
      {"a text naming one node", "text", InputValue::from_text("A"), "A"},
      {"a text naming two", "text", InputValue::from_text("A B"), "A, B"},
      {"one name that is no node rings nothing", "text", InputValue::from_text("A, X"), ""},
      {"as many names as nodes ring nothing", "text", InputValue::from_text("A;B;C;D;1;2"), ""},
      {"a repeated name is ringed once", "text", InputValue::from_text(" B ,B;\u00a0C\u00a0"),
       "B, C"},
      {"an empty text", "text", InputValue::from_text(" , "), ""},
      {"an integer", "integer", InputValue::from_int(2), "2"},
      {"a vector text", "vector", InputValue::from_text("1 2"), "1, 2"},
      {"brackets stay part of a name", "vector", InputValue::from_text("[1, 2]"), ""},
      {"a number keeps its blanks inside", "number", InputValue::from_text(" 1 2 "), ""},
      {"a number, trimmed", "number", InputValue::from_text(" A "), "A"},
      {"a choice is passed over", "choice", InputValue::from_text("A"), ""},
  };
  for (const auto& c : cases) {
    Net net;
    net.in("E", "edges", "A-B, B-C, C-D, 1-2").in("pick", c.type, c.value);
    const std::optional<FigureDraft> d = net.draw();
    ASSERT_TRUE(d) << c.what;
    const std::string ringed =
        c.ringed.empty() ? "" : " Ringed: nodes named in the inputs (" + c.ringed + ").";
    // Comparing the end of the caption also covers the empty cases: it must then stop right after
    // "circle."
    EXPECT_TRUE(d->caption.ends_with("circle." + ringed)) << c.what << ": " << d->caption;
    // Rings have radius 18.0, the node's 13 plus 5. The expected number comes from the caption
    // list: "A, B" has one comma, so two rings.
    EXPECT_EQ(count_of(d->body, R"(r="18.0"/>)"),
              c.ringed.empty() ? 0u : count_of(c.ringed, ",") + 1)
        << c.what;
  }
}

TEST(FiguresNetwork, TheGraphsOwnInputAndUnrecordedInputsRingNothing) {
  Net net;
  net.in("E", "edges", "A-B, B-C");
  // Added to the request directly, without going through in(), so "stray" has no record to give
  // its type and is passed over. The second value for "E" names a node too, but it belongs to the
  // input the graph came from.
  net.context.request.push_back(InputItem{"stray", InputValue::from_text("A")});
  net.context.request.push_back(InputItem{"E", InputValue::from_text("B")});
  const std::optional<FigureDraft> d = net.draw();
  ASSERT_TRUE(d);
  EXPECT_FALSE(has(d->caption, "Ringed"));
}

// Commas, semicolons and plain spaces split names. Other blanks, such as a tab, a no-break space
// or an em space, are only trimmed from the ends. Separators in a row give no empty names.
TEST(FiguresNetwork, NextNodeName) {
  const struct {
    std::string text;
    std::vector<std::string> names;
  } cases[] = {
      {"", {}},
      {" ,;  ", {}},
      {"A", {"A"}},
      {"A, B;C D", {"A", "B", "C", "D"}},
      {"\u00a0A\u2003;\tB\t", {"A", "B"}},
      {"A\tB", {"A\tB"}},  // a tab trims but does not split
      {"A,,;B", {"A", "B"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    size_t at = 0;
    // The position is passed by reference and moves forward with each call, so it must start at 0
    // and be kept between calls. Each view is copied into a string of its own.
    while (std::optional<std::string_view> n = figures_next_node_name(c.text, at))
      got.emplace_back(*n);
    EXPECT_EQ(got, c.names) << c.text;
    // Asking again after the end must give nothing once more, not start over.
    EXPECT_FALSE(figures_next_node_name(c.text, at)) << c.text;
  }
}

// Large or odd input must end in a figure or in none. A matrix that cannot be used still leaves a
// drawing on the circle, while an answer that is no proper edge list leaves nothing to draw.
TEST(FiguresNetwork, ExtremesDrawOrGiveUpWithoutFault) {
  const std::string long_name(401, 'N');
  std::string rows = "[";
  // 401 rows of two columns. The edges of that case use nodes 0, 17 and 400, and 400 is the last
  // valid row.
  for (int k = 0; k < 401; ++k)
    rows += (k ? ", [" : "[") + std::to_string(k) + ", " + std::to_string(k % 7) + "]";
  rows += "]";
  JsonArray nan_row;
  for (int k = 0; k < 4; ++k) nan_row.push_back(parse("1e400"));
  const struct {
    const char* what;
    // Each case fills a fresh Net itself. The lambdas hold references to long_name, rows and
    // nan_row, so these must be declared before the table and outlive it.
    std::function<void(Net&)> setup;
    bool drawn;
  } cases[] = {
      {"a name of 401 bytes",
       [&](Net& n) {
         n.in("E", "edges", long_name + "-B").in("pick", "text", long_name + " " + long_name);
       },
       true},
      {"a matrix of 401 rows",
       [&](Net& n) { n.in("E", "edges", "0-400, 400-17").in("M", "matrix", rows); }, true},
      {"a ragged matrix",
       [](Net& n) { n.in("E", "edges", "0-1").in("M", "matrix", "[[0, 1], [2]]"); }, true},
      // 1e400 is written as a float: such an answer is numbers, not names.
      {"floats beyond double are no edge list",
       [&](Net& n) {
         n.out("edges", parse("[[1e400, 1e400], [1e400, 2]]")).out("v", JsonValue(nan_row));
       },
       false},
      {"a matrix of weights named like edges is no graph",
       [](Net& n) { n.out("edge_weights", parse("[[1.0, 0.5], [0.5, 1.0]]")); }, false},
      {"names and integers mixed are",
       [](Net& n) { n.out("edges", parse(R"([["a", 2], [2, 3]])")); }, true},
      {"integers beyond 64 bits name nodes",
       [&](Net& n) {
         n.out("edges", parse("[[100000000000000000000000, 2], [2, 3]]")).out("v", JsonValue(nan_row));
       },
       true},
      {"33 nodes", [](Net& n) { n.in("E", "edges", chain(33, 33)); }, false},
      {"61 edges", [](Net& n) { n.in("E", "edges", chain(10, 61)); }, false},
      {"a ragged answer", [](Net& n) { n.out("edges", parse("[[1, 2], [[]], 3]")); }, false},
  };
  for (const auto& c : cases) {
    Net net;
    c.setup(net);
    const std::optional<FigureDraft> d = net.draw();
    ASSERT_EQ(d.has_value(), c.drawn) << c.what;
    if (d) {
      // Infinite or missing values must not reach the coordinates or the texts of the drawing.
      EXPECT_FALSE(has(d->body, "NaN")) << c.what;
    }
  }
}

// --- end to end on the synthetic capabilities --------------------------------

thread_local int t_network_solves = 0;

// The model is built with this function instead of synthetic_network_run, so each solve that goes
// through the model adds one. Calling synthetic_network_run directly is not counted.
RunResult counting_run(std::string_view key, const InputArgs& args) {
  ++t_network_solves;
  return synthetic_network_run(key, args);
}

// Built on the first call and then shared by the tests, which is why it is returned as const.
const Model& network_model() {
  static const Model model =
      synthetic_model(kSyntheticNetworkKinds, kSyntheticNetworkProcedures, counting_run);
  return model;
}

// Time never moves on, so no time limit can cut the planning short and the figures do not depend
// on the machine.
FiguresClock frozen() {
  return [] { return std::chrono::nanoseconds(0); };
}

// The list is static, so the returned reference stays valid. For an unknown name a failure is
// recorded and the first request is returned, so the caller can go on; this needs a list that is
// not empty.
const SyntheticRequest& request_named(const std::string& name) {
  static const std::vector<SyntheticRequest> requests = synthetic_network_requests();
  for (const SyntheticRequest& r : requests) {
    if (r.name == name) return r;
  }
  ADD_FAILURE() << "no request " << name;
  return requests.front();
}

// The planner may return several figures. The graph is known by its title, which has one form for
// edges from an input and another for edges from the answer.
std::optional<Figure> network_figure(const std::vector<Figure>& figures) {
  for (const Figure& f : figures) {
    if (f.title.starts_with("The network of ") || f.title.ends_with(" as a graph")) return f;
  }
  return std::nullopt;
}

TEST(FiguresNetworkPlanned, EachRequestDrawsItsGraph) {
  const struct {
    const char* request;
    const char* title;
    const char* caption;
  } cases[] = {
      {"a weighted triangle", "The network of edges (3 nodes, 3 edges)",
       "The 3 edges as given (weights written on them), drawn with the nodes on a circle."
       " Filled: nodes named by the answer (B). Ringed: nodes named in the inputs (A, C)."},
      {"a path at given coordinates", "The network of edges (4 nodes, 4 edges)",
       "The 4 edges as given (weights written on them), drawn at the given coordinates."
       " Filled: nodes named by the answer (1). Ringed: nodes named in the inputs (0, 3)."},
      {"a binary tree", "The computed tree_edges as a graph",
       "The 6 edges as given, drawn with the nodes on a circle."
       " Filled: nodes named by the answer (6). Under each node: its depth."},
      {"at its limits", "The network of edges (32 nodes, 60 edges)",
       "The 60 edges as given, drawn at the given coordinates."},
  };
  for (const auto& c : cases) {
    const SyntheticRequest& r = request_named(c.request);
    // No answer is handed in, so the planner has to solve the request itself before it can draw.
    const std::vector<Figure> figs =
        figures_plan(network_model(), r.key, r.items, std::nullopt, std::nullopt,
                     std::nullopt, std::nullopt, frozen());
    const std::optional<Figure> f = network_figure(figs);
    ASSERT_TRUE(f) << c.request;
    EXPECT_EQ(f->title, c.title) << c.request;
    // Only the beginning is compared, so text that follows the network's own caption does not fail
    // the test.
    EXPECT_TRUE(f->caption.starts_with(c.caption)) << c.request << ": " << f->caption;
    EXPECT_TRUE(f->svg.starts_with("<svg class=\"qdp\"")) << c.request;
    EXPECT_TRUE(has(f->svg, "<circle class=\"qdp-d")) << c.request;
    // This is the first edge of the golden triangle, from the top node to the lower right one. It
    // must appear for the triangle and for no other request. Making a std::string compares the
    // characters and not the pointers.
    EXPECT_EQ(has(f->svg, R"(<line class="qdp-k" x1="300.0" y1="56.0" x2="418.0" y2="219.5"/>)"),
              c.request == std::string("a weighted triangle"))
        << c.request;
  }
}

TEST(FiguresNetworkPlanned, TheGraphNeedsNoSampleOfTheBudget) {
  // With the answer handed in, the graph is drawn from that answer alone:
  // with one point allowed or all 400, no sample is spent and nothing is
  // solved again.
  const SyntheticRequest& r = request_named("a weighted triangle");
  t_network_solves = 0;
  const Answer answer = solve(network_model(), r.key, r.items);
  ASSERT_EQ(answer.outcome, kOutcomeSolved);
  // Confirms that the counter works and that one solve gives the answer, so the zero expected
  // further down means something.
  ASSERT_EQ(t_network_solves, 1);
  const PlannerContext context = figures_build_context(network_model(), r.key, answer, r.items);
  for (uint64_t points : {1u, 2u, 400u}) {
    t_network_solves = 0;
    // A new budget for each number of points, so nothing spent in one round carries over to the
    // next.
    SampleBudget b =
        figures_budget_new(network_model(), r.key, std::nullopt, points, std::nullopt, frozen());
    ASSERT_TRUE(figures_budget_adopt(b, FiguresSolved{answer, 5000}));
    // Read after the answer is adopted, so whatever adopting costs is not blamed on the drawing.
    const uint64_t left = figures_samples_left(b);
    const std::optional<FigureDraft> d = figures_network(context);
    ASSERT_TRUE(d) << points;
    EXPECT_EQ(d->title, "The network of edges (3 nodes, 3 edges)") << points;
    EXPECT_EQ(figures_samples_left(b), left) << points;

    // The same answer now goes through the whole planner. The count must stay at zero for all the
    // figures it makes, not just for the graph.
    const std::vector<Figure> figs =
        figures_plan(network_model(), r.key, r.items, std::nullopt, points, std::nullopt,
                     FiguresSolved{answer, 5000}, frozen());
    const std::optional<Figure> f = network_figure(figs);
    ASSERT_TRUE(f) << points;
    EXPECT_EQ(f->title, d->title) << points;
    EXPECT_EQ(t_network_solves, 0) << points;
  }
}

TEST(FiguresNetworkPlanned, SolvesStopAtTheWorkLimit) {
  // Each relaxation of the path and each node of the tree is one step; one
  // step short of the need, the procedure gives nothing.
  InputArgs path;
  // A-B-C costs 4 + 2 = 6 against 7 for the edge between C and A. The 6 in the table below is a
  // number of steps, not this cost.
  path["edges"] = InputArg::make_edges({{"A", "B", 4.0}, {"B", "C", 2.0}, {"C", "A", 7.0}});
  path["source"] = InputArg::make_text("A");
  path["target"] = InputArg::make_text("C");
  InputArgs tree;
  tree["size"] = InputArg::make_int(7);
  const struct {
    const char* key;
    const InputArgs* args;
    uint64_t steps;
  } cases[] = {{"syn_network_path", &path, 6}, {"syn_network_tree", &tree, 7}};
  for (const auto& c : cases) {
    // One step too few and then exactly enough, so a procedure that counts one step more or less
    // fails here.
    for (uint64_t allowed : {c.steps - 1, c.steps}) {
      // The counter keeps running over the life of the program, so the limit is its present value
      // plus the steps allowed, not the steps alone.
      py_step_budget_cell() = py_step_counter_cell() + allowed;
      const RunResult r = synthetic_network_run(c.key, *c.args);
      // Both cells outlive this call. Without lifting the limit and clearing the flag, the next
      // case and later tests would start out already exhausted.
      py_step_budget_cell() = UINT64_MAX;
      py_step_exhausted_cell() = false;
      EXPECT_EQ(std::holds_alternative<RunDone>(r), allowed == c.steps) << c.key << " " << allowed;
      EXPECT_EQ(std::holds_alternative<RunNothing>(r), allowed < c.steps)
          << c.key << " " << allowed;
    }
  }
  // A key the synthetic run does not know also gives nothing, and here the step limit has been
  // lifted, so it cannot be the cause.
  EXPECT_TRUE(std::holds_alternative<RunNothing>(synthetic_network_run("syn_other", tree)));
}

}}  // namespace
}  // namespace qd
