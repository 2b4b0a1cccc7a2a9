// The plane figure: points with their classes, squares, stars and the
// dashed line, or vectors from the origin; one scale across and up.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "figures/figures_budget.h"
#include "figures/figures_kinds.h"
#include "figures/figures_plane_points.h"
#include "../support/figures_synthetic_plane.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// A planner context made by hand: declared inputs with their request values
// and answer items, in the order they are added.
struct Context {
  std::deque<ProcInput> declarations;  // stable addresses for the records
  PlannerContext c;

  Context& input(std::string name, InputType type, std::string text, std::string unit = "") {
    ProcInput& d = declarations.emplace_back();
    d.symbol = name;
    d.kind = "number";
    d.type = type;
    record(name, type == InputType::Matrix ? "matrix" : type == InputType::Vector ? "vector" : "number",
           unit, &d);
    c.request.push_back({std::move(name), InputValue::from_text(std::move(text))});
    return *this;
  }
  Context& record(std::string name, std::string type, std::string unit, const ProcInput* d) {
    FigureInputRecord r;
    r.name = std::move(name);
    r.type = std::move(type);
    r.unit = std::move(unit);
    r.declaration = d;
    c.inputs.push_back(std::move(r));
    return *this;
  }
  Context& answer(std::string name, std::string_view json, std::string unit = "") {
    c.items.push_back({std::move(name), std::move(unit), "", parse(json)});
    return *this;
  }
  std::optional<FigureDraft> draw() const { return figures_plane_points(c); }
};

size_t count(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The classes of the dots, in body order.
std::vector<std::string> dot_classes(const std::string& body) {
  std::vector<std::string> out;
  const std::string head = R"(<circle class=")";
  for (size_t at = body.find(head); at != std::string::npos; at = body.find(head, at + 1)) {
    const size_t from = at + head.size();
    out.push_back(body.substr(from, body.find('"', from) - from));
  }
  return out;
}

// The dashed line's element, empty when there is none.
std::string dashed_line_of(const std::string& body) {
  const size_t at = body.find("<line class=\"qdp-c4\" stroke-dasharray");
  return at == std::string::npos ? std::string() : body.substr(at, body.find("/>", at) + 2 - at);
}

std::string rows_text(size_t n, double scale = 1.0) {
  std::string text = "[";
  for (size_t i = 0; i < n; ++i) {
    text += (i > 0 ? ", [" : "[") + std::to_string(scale * static_cast<double>(i)) + ", " +
            std::to_string(scale * static_cast<double>(i % 7)) + "]";
  }
  return text + "]";
}

TEST(FiguresPlanePoints, TheLineOfAClassifierWithItsStar) {
  // w = (1, -1) and b = 0.5 give the line y = x + 0.5; the unit after b is
  // ignored. The extent (x and y from 0 to 2) is centred and one unit has
  // the same length across and up.
  const std::optional<FigureDraft> d = Context()
                                           .input("M", InputType::Matrix, "[[0, 0], [2, 0], [0, 2], [2, 2]]")
                                           .input("w", InputType::Vector, "1, -1")
                                           .input("x", InputType::Vector, "0.5, 2")
                                           .input("b", InputType::Number, "0.5 kg")
                                           .draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The points of M in the plane");
  EXPECT_EQ(d->caption,
            "The 4 rows of M as points (first column across, second up). "
            "Star: x = (0.5, 2). Line: where w.x + b = 0.");
  const std::string tail =
      R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
      R"svg(<g clip-path="url(#CLIPID)">)svg"
      R"(<line class="qdp-c4" stroke-dasharray="6 4" x1="96.0" y1="314.6" x2="504.0" y2="-93.4"/>)"
      R"(<circle class="qdp-d" cx="199.1" cy="261.9" r="5"/>)"
      R"(<circle class="qdp-d" cx="400.9" cy="261.9" r="5"/>)"
      R"(<circle class="qdp-d" cx="199.1" cy="60.1" r="5"/>)"
      R"(<circle class="qdp-d" cx="400.9" cy="60.1" r="5"/>)"
      R"(<path class="qdp-m" d="M249.6,51.1 L257.6,66.1 L241.6,57.1 L257.6,57.1 L241.6,66.1 Z"/>)"
      R"(</g>)";
  ASSERT_GE(d->body.size(), tail.size());
  EXPECT_EQ(d->body.substr(d->body.size() - tail.size()), tail) << d->body;
  // The frame comes first, with its two axis titles.
  EXPECT_LT(d->body.find(">First column<"), d->body.find("<clipPath"));
  EXPECT_LT(d->body.find(">Second column<"), d->body.find("<clipPath"));
}

TEST(FiguresPlanePoints, ALineWithoutItsSegment) {
  struct Case {
    const char* what;
    const char* w;
    const char* b;  // nullptr: no input b
    bool segment;
    bool named;
  };
  const Case cases[] = {
      {"w = 0 draws nothing but is named", "0, 0", "1", false, true},
      {"w2 = 0 gives a vertical line", "2, 0", "1", true, true},
      {"b that is no number", "1, -1", "about 3", false, false},
      {"b with a unit", "1, -1", "-2 mM", true, true},
      {"b that starts an expression", "1, -1", "2 + 1", false, false},
      {"no b", "1, -1", nullptr, false, false},
  };
  for (const Case& t : cases) {
    Context ctx;
    ctx.input("M", InputType::Matrix, "[[0, 0], [1, 1], [2, 0]]").input("w", InputType::Vector, t.w);
    if (t.b) ctx.input("b", InputType::Number, t.b);
    const std::optional<FigureDraft> d = ctx.draw();
    ASSERT_TRUE(d) << t.what;
    EXPECT_EQ(count(d->body, "stroke-dasharray=\"6 4\""), t.segment ? 1u : 0u) << t.what;
    EXPECT_EQ(d->caption.ends_with(" Line: where w.x + b = 0."), t.named) << t.what;
    // w is the line's, never a star.
    EXPECT_EQ(d->caption.find("Star:"), std::string::npos) << t.what;
  }
  // The vertical line x = -b / w1 = -0.5 runs from the bottom to the top.
  const std::optional<FigureDraft> v = Context()
                                           .input("M", InputType::Matrix, "[[0, 0], [1, 1], [2, 0]]")
                                           .input("w", InputType::Vector, "2, 0")
                                           .input("b", InputType::Number, "1")
                                           .draw();
  ASSERT_TRUE(v);
  const std::string line = dashed_line_of(v->body);
  EXPECT_NE(line.find(R"(y1="278.0")"), std::string::npos) << line;
  EXPECT_NE(line.find(R"(y2="44.0")"), std::string::npos) << line;
  const size_t x1 = line.find("x1=\""), x2 = line.find("x2=\"");
  ASSERT_NE(x2, std::string::npos);
  EXPECT_EQ(line.substr(x1 + 3, 7), line.substr(x2 + 3, 7)) << line;
}

TEST(FiguresPlanePoints, ANearlyFlatNormalStillGivesShortCoordinates) {
  // w = (1, 1e-290) and b = -1 give a line close to x = 1, whose ends at
  // the left and right edges lie some 1e290 units away: the segment is
  // brought in along itself rather than written with hundreds of digits.
  const std::optional<FigureDraft> d = Context()
                                           .input("M", InputType::Matrix, "[[0, 0], [1, 1], [2, 0]]")
                                           .input("w", InputType::Vector, "1, 1e-290")
                                           .input("b", InputType::Number, "-1")
                                           .draw();
  ASSERT_TRUE(d);
  const std::string line = dashed_line_of(d->body);
  ASSERT_FALSE(line.empty()) << d->body;
  EXPECT_LT(line.size(), 120u) << line;
  EXPECT_EQ(line.find("inf"), std::string::npos) << line;
  // It still crosses the plot where x = 1.
  EXPECT_NE(line.find(R"(x1="300.0")"), std::string::npos) << line;
  EXPECT_NE(line.find(R"(x2="300.0")"), std::string::npos) << line;
}

TEST(FiguresPlanePoints, WhichMatrixIsThePointMatrix) {
  struct Case {
    size_t rows;
    bool points;
  };
  for (const Case t : {Case{2, false}, Case{3, true}, Case{400, true}, Case{401, false}}) {
    const std::optional<FigureDraft> d =
        Context().input("M", InputType::Matrix, rows_text(t.rows)).draw();
    // Without a point matrix and without vectors there is no figure.
    EXPECT_EQ(d.has_value(), t.points) << t.rows;
    if (d) {
      EXPECT_EQ(count(d->body, "<circle"), t.rows);
    }
  }
  // Three columns are no points either.
  EXPECT_FALSE(Context().input("M", InputType::Matrix, "[[1, 2, 3], [4, 5, 6], [7, 8, 9]]").draw());
}

TEST(FiguresPlanePoints, SmallMatricesAndPointListsAreSquares) {
  struct Case {
    size_t second_rows;
    size_t squares;  // 0: the second matrix is not drawn
  };
  for (const Case t : {Case{10, 10}, Case{20, 20}, Case{21, 0}, Case{30, 0}, Case{2, 2}}) {
    const std::optional<FigureDraft> d = Context()
                                             .input("M", InputType::Matrix, rows_text(50))
                                             .input("S", InputType::Matrix, rows_text(t.second_rows, 0.5))
                                             .draw();
    ASSERT_TRUE(d) << t.second_rows;
    EXPECT_EQ(d->title, "The points of M in the plane");
    EXPECT_EQ(count(d->body, R"(<rect class="qdp-k")"), t.squares) << t.second_rows;
    const std::string sentence = " Squares: S (" + std::to_string(t.squares) + " points).";
    EXPECT_EQ(d->caption.find(sentence) != std::string::npos, t.squares > 0) << d->caption;
  }
  // Point lists of the answer come first; the square is centred on its
  // point (the origin at 199.1, 261.9 as in the classifier's figure).
  const std::optional<FigureDraft> d = Context()
                                           .input("M", InputType::Matrix, "[[0, 0], [2, 0], [0, 2], [2, 2]]")
                                           .input("S", InputType::Matrix, "[[1, 1]]")
                                           .answer("hull", "[[0, 0], [2, 2]]")
                                           .answer("notpairs", "[[0, 0, 1], [2, 2, 1]]")
                                           .draw();
  ASSERT_TRUE(d);
  EXPECT_NE(d->body.find(R"(<rect class="qdp-k" x="193.1" y="255.9" width="12" height="12"/>)"),
            std::string::npos);
  EXPECT_TRUE(d->caption.ends_with(" Squares: hull (2 points). Squares: S (1 points)."))
      << d->caption;
}

TEST(FiguresPlanePoints, AtMostFortySquaresOfAnAnswer) {
  // A point list of 40 rows is drawn whole; one of 41 is no point list.
  for (const size_t rows : {40u, 41u}) {
    const std::optional<FigureDraft> d =
        Context().input("M", InputType::Matrix, rows_text(5)).answer("p", rows_text(rows)).draw();
    ASSERT_TRUE(d);
    EXPECT_EQ(count(d->body, "<rect class=\"qdp-k\""), rows == 40 ? 40u : 0u) << rows;
  }
}

TEST(FiguresPlanePoints, TheExtentCoversStarsAndSquares) {
  // Points from 0 to 1 and one more thing at (10, 10): the plot widens to
  // hold it, and it lands near the top right corner.
  struct Case {
    const char* what;
    const char* drawn;  // the element the extra point gives
  };
  const Case cases[] = {
      {"a star", R"(<path class="qdp-m" d="M400.9,51.1 )"},
      {"a small matrix", R"(<rect class="qdp-k" x="394.9" y="54.1" )"},
      {"a point list of the answer", R"(<rect class="qdp-k" x="394.9" y="54.1" )"},
  };
  for (const Case& t : cases) {
    Context ctx;
    ctx.input("M", InputType::Matrix, "[[0, 0], [1, 0], [0, 1]]");
    const std::string what = t.what;
    if (what == "a star") ctx.input("s", InputType::Vector, "10, 10");
    if (what == "a small matrix") ctx.input("S", InputType::Matrix, "[[10, 10]]");
    if (what == "a point list of the answer") ctx.answer("p", "[[10, 10]]");
    const std::optional<FigureDraft> d = ctx.draw();
    ASSERT_TRUE(d) << t.what;
    EXPECT_NE(d->body.find(t.drawn), std::string::npos) << t.what << ": " << d->body;
  }
}

TEST(FiguresPlanePoints, OnePointRepeatedGetsAWidenedFrame) {
  // All points at (5, 5): each axis is widened by a tenth of 5 at both
  // ends, so the dots sit in the middle and 4.6 is a tenth of the way
  // across.
  const std::optional<FigureDraft> d =
      Context().input("M", InputType::Matrix, "[[5, 5], [5, 5], [5, 5]]").draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(count(d->body, R"(<circle class="qdp-d" cx="300.0" cy="161.0" r="5"/>)"), 3u);
  EXPECT_NE(d->body.find(R"(x="136.8" y="298" text-anchor="middle">4.6<)"), std::string::npos)
      << d->body;
}

TEST(FiguresPlanePoints, PointsColouredByTheirLabels) {
  struct Case {
    const char* what;
    const char* answer;  // nullptr: none
    const char* input;   // a vector input "y", nullptr: none
    std::vector<std::string> classes;
    size_t legend;
    const char* caption_part;
  };
  const Case cases[] = {
      {"numbers of the answer", "[1, 2, 1, 3, 2]", nullptr,
       {"qdp-d", "qdp-d2", "qdp-d", "qdp-d3", "qdp-d2"}, 3, ", coloured by c."},
      {"five labels wrap round, no legend", R"(["a", "b", "c", "d", "e"])", nullptr,
       {"qdp-d", "qdp-d2", "qdp-d3", "qdp-d4", "qdp-d"}, 0, ", coloured by c."},
      {"a vector input", nullptr, "0, 0, 1, 1, 0",
       {"qdp-d", "qdp-d", "qdp-d2", "qdp-d2", "qdp-d"}, 2, ", coloured by y."},
      {"the answer before the input", R"(["x", "x", "x", "x", "x"])", "0, 1, 2, 3, 4",
       {"qdp-d", "qdp-d", "qdp-d", "qdp-d", "qdp-d"}, 1, ", coloured by c."},
      {"a list of other length is no label set", "[1, 2, 3]", nullptr,
       {"qdp-d", "qdp-d", "qdp-d", "qdp-d", "qdp-d"}, 0, "(first column across, second up)."},
      {"a list holding a boolean is none either", "[1, true, 1, 1, 1]", nullptr,
       {"qdp-d", "qdp-d", "qdp-d", "qdp-d", "qdp-d"}, 0, "(first column across, second up)."},
  };
  for (const Case& t : cases) {
    Context ctx;
    ctx.input("M", InputType::Matrix, rows_text(5));
    if (t.input) ctx.input("y", InputType::Vector, t.input);
    if (t.answer) ctx.answer("c", t.answer);
    const std::optional<FigureDraft> d = ctx.draw();
    ASSERT_TRUE(d) << t.what;
    EXPECT_EQ(dot_classes(d->body), t.classes) << t.what;
    EXPECT_EQ(count(d->body, R"(<text class="qdp-lt")"), t.legend) << t.what;
    EXPECT_NE(d->caption.find(t.caption_part), std::string::npos) << t.what << ": " << d->caption;
  }
}

TEST(FiguresPlanePoints, LegendLabelsAreWrittenWithFourDigits) {
  // 1e400 does not read as a double and is written 0; 2.00004 as 2;
  // 0.333333 as 0.3333.
  const std::optional<FigureDraft> d = Context()
                                           .input("M", InputType::Matrix, rows_text(3))
                                           .answer("k", "[1e400, 2.00004, 0.333333]")
                                           .draw();
  ASSERT_TRUE(d);
  EXPECT_NE(d->body.find(">k 0<"), std::string::npos) << d->body;
  EXPECT_NE(d->body.find(">k 2<"), std::string::npos);
  EXPECT_NE(d->body.find(">k 0.3333<"), std::string::npos);
  EXPECT_EQ(figures_number_labels(std::vector<double>{1234567.0, -0.0001234, 5.0}),
            (std::vector<std::string>{"1.235e+06", "-0.0001234", "5"}));
}

TEST(FiguresPlanePoints, VectorsFromTheOrigin) {
  // u = (1, 0) of the input in grey, v = (0, 0) listed as zero, r = (2, 3)
  // of the answer in the second colour pair, for it is the second vector.
  const std::optional<FigureDraft> d = Context()
                                           .input("u", InputType::Vector, "1, 0", "m")
                                           .input("v", InputType::Vector, "0, 0", "m")
                                           .answer("r", "[2, 3]", "m")
                                           .draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The vectors in the plane");
  EXPECT_EQ(d->caption,
            "Each vector drawn from the origin: u = (1, 0), r = (2, 3) (answers drawn bold). "
            "Zero (not drawn): v.");
  EXPECT_TRUE(d->body.ends_with(
      R"(<line class="qdp-c4" x1="232.8" y1="261.9" x2="300.0" y2="261.9"/>)"
      R"(<circle class="qdp-d4" cx="300.0" cy="261.9" r="4.5"/>)"
      R"(<text class="qdp-bt" x="307.0" y="254.9">u (1, 0)</text>)"
      R"(<line class="qdp-c2" x1="232.8" y1="261.9" x2="367.2" y2="60.1"/>)"
      R"(<circle class="qdp-d2" cx="367.2" cy="60.1" r="4.5"/>)"
      R"(<text class="qdp-bt" x="374.2" y="53.1">r (2, 3)</text>)"))
      << d->body;
  EXPECT_NE(d->body.find(">First entry<"), std::string::npos);
  EXPECT_EQ(d->body.find("CLIPID"), std::string::npos);
}

TEST(FiguresPlanePoints, WhichVectorsAreDrawn) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> inputs;   // name, text; unit "m"
    std::vector<std::pair<const char*, const char*>> answers;  // name, JSON; unit "m"
    const char* caption;  // nullptr: no figure
  };
  const Case cases[] = {
      {"inputs only", {{"u", "1, 0"}, {"v", "0, 1"}}, {}, nullptr},
      {"one answer alone", {}, {{"r", "[1, 2]"}}, nullptr},
      {"the other vector is zero", {{"u", "0, 0"}}, {{"r", "[1, 2]"}}, nullptr},
      {"two answers",
       {},
       {{"r", "[1, 2]"}, {"s", "[-1, 0.5]"}},
       "Each vector drawn from the origin: r = (1, 2), s = (-1, 0.5) (answers drawn bold)."},
      {"non-finite, text and three-entry answers are no vectors",
       {{"u", "1, 1"}},
       {{"r", "[1, 2]"}, {"n", "[1e400, 1]"}, {"t", R"(["1", 2])"}, {"l", "[1, 2, 3]"}},
       "Each vector drawn from the origin: u = (1, 1), r = (1, 2) (answers drawn bold)."},
      // Five are drawn, the answer among them though the inputs come first.
      {"seven vectors, five drawn",
       {{"a", "1, 0"}, {"b", "2, 0"}, {"c", "3, 0"}, {"d", "4, 0"}, {"e", "5, 0"}, {"f", "6, 0"}},
       {{"r", "[1, 2]"}},
       "Each vector drawn from the origin: a = (1, 0), b = (2, 0), c = (3, 0), d = (4, 0), "
       "r = (1, 2) (answers drawn bold)."},
      {"six answers, the first five drawn",
       {{"a", "1, 0"}},
       {{"p", "[1, 1]"}, {"q", "[1, 2]"}, {"r", "[1, 3]"}, {"s", "[1, 4]"}, {"t", "[1, 5]"},
        {"w", "[1, 6]"}},
       "Each vector drawn from the origin: p = (1, 1), q = (1, 2), r = (1, 3), s = (1, 4), "
       "t = (1, 5) (answers drawn bold)."},
      {"zeros listed in order",
       {{"z1", "0, 0"}, {"u", "1, 1"}},
       {{"r", "[1, 2]"}, {"z2", "[0, 0]"}},
       "Each vector drawn from the origin: u = (1, 1), r = (1, 2) (answers drawn bold). "
       "Zero (not drawn): z1, z2."},
  };
  for (const Case& t : cases) {
    Context ctx;
    for (const auto& [name, text] : t.inputs) ctx.input(name, InputType::Vector, text, "m");
    for (const auto& [name, json] : t.answers) ctx.answer(name, json, "m");
    const std::optional<FigureDraft> d = ctx.draw();
    ASSERT_EQ(d.has_value(), t.caption != nullptr) << t.what;
    if (!d) continue;
    EXPECT_EQ(d->caption, t.caption) << t.what;
    EXPECT_EQ(count(d->body, R"(<text class="qdp-bt")"), count(d->caption, " = (")) << t.what;
  }
}

TEST(FiguresPlanePoints, OnlyVectorsOfTheAnswersUnitShareTheAxes) {
  // The first answer vector's unit decides; an input without a record of
  // its name has no unit.
  Context ctx;
  ctx.input("u", InputType::Vector, "1, 0", "m")
      .input("g", InputType::Vector, "0, 1", "kg")
      .input("z", InputType::Vector, "0, 0", "kg")  // of another unit: not even listed
      .answer("r", "[2, 3]", "m")
      .answer("q", "[1, 1]", "s")
      .answer("p", "[1, 4]", "m");
  std::optional<FigureDraft> d = ctx.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->caption,
            "Each vector drawn from the origin: u = (1, 0), r = (2, 3), p = (1, 4) (answers drawn "
            "bold).");
  // Answer vectors count 0, 1, 2 among the kept ones: p, third, takes the
  // third colour pair.
  EXPECT_NE(d->body.find(R"(<circle class="qdp-d3")"), std::string::npos);
  // Answer vectors take the three colour pairs in turn by their place.
  Context five;
  for (const char* name : {"a", "b", "c", "d", "e"}) five.answer(name, "[1, 2]");
  d = five.draw();
  ASSERT_TRUE(d);
  EXPECT_EQ(dot_classes(d->body),
            (std::vector<std::string>{"qdp-d", "qdp-d2", "qdp-d3", "qdp-d", "qdp-d2"}));
  // Without a unit on either side the vectors agree.
  d = Context().input("u", InputType::Vector, "1, 0").answer("r", "[2, 3]").draw();
  ASSERT_TRUE(d);
  EXPECT_NE(d->caption.find("u = (1, 0), r = (2, 3)"), std::string::npos);
}

TEST(FiguresPlanePoints, EdgesBelongToTheGraph) {
  Context ctx;
  ctx.input("M", InputType::Matrix, rows_text(5)).record("g", "edges", "", nullptr);
  ctx.c.request.push_back({"g", InputValue::from_text("a-b")});
  EXPECT_FALSE(ctx.draw());
}

TEST(FiguresPlanePoints, InputsThatDoNotReadAreSkipped) {
  struct Case {
    const char* what;
    const char* matrix;
    bool figure;
  };
  const Case cases[] = {
      {"ragged", "[[1, 2], [3], [4, 5]]", false},
      {"NaN in every cell", "[[nan, nan], [nan, nan], [nan, nan]]", false},
      {"infinities", "[[inf, 1], [2, 3], [4, 5]]", false},
      {"words", "[[a, b], [c, d], [e, f]]", false},
      {"a 401-byte text", nullptr, false},
      {"the largest doubles", "[[1e308, -1e308], [-1e308, 1e308], [0, 0]]", false},
      {"one point thrice", "[[5, 5], [5, 5], [5, 5]]", true},
      {"tiny and huge together", "[[1e-300, 0], [0, 1e-300], [1e300, 0]]", true},
  };
  for (const Case& t : cases) {
    const std::string text = t.matrix ? t.matrix : std::string(401, '7');
    const std::optional<FigureDraft> d = Context()
                                             .input("M", InputType::Matrix, text)
                                             .input("w", InputType::Vector, "nan, nan")
                                             .input("b", InputType::Number, "nan")
                                             .answer("r", "[null, null]")
                                             .draw();
    EXPECT_EQ(d.has_value(), t.figure) << t.what;
    if (!d) continue;
    EXPECT_EQ(d->body.find("NaN"), std::string::npos) << t.what;
    EXPECT_EQ(d->body.find("inf"), std::string::npos) << t.what;
  }
}

// The synthetic capabilities through the planner, with the clock frozen so
// that what is drawn depends on steps alone.

thread_local int t_plane_solves = 0;

RunResult counted_run(std::string_view key, const InputArgs& args) {
  ++t_plane_solves;
  return synthetic_plane_run(key, args);
}

const Model& plane_model() {
  static const Model model =
      synthetic_model(kSyntheticPlaneKinds, kSyntheticPlaneProcedures, counted_run);
  return model;
}

FiguresClock frozen() {
  return [] { return std::chrono::nanoseconds(0); };
}

const SyntheticRequest& request(std::string_view name) {
  static const std::vector<SyntheticRequest> all = synthetic_plane_requests();
  for (const SyntheticRequest& r : all) {
    if (r.name == name) return r;
  }
  throw std::runtime_error("no such request");
}

const Figure* titled(const std::vector<Figure>& figs, std::string_view prefix) {
  for (const Figure& f : figs) {
    if (f.title.starts_with(prefix)) return &f;
  }
  return nullptr;
}

TEST(FiguresPlanePointsPlanned, EveryRequestDrawsItsPlane) {
  struct Case {
    const char* request;
    const char* title;
    const char* caption_part;
  };
  const Case cases[] = {
      {"a classifier's line", "The points of points in the plane",
       "coloured by side. Star: x = (0.5, 2). Line: where w.x + b = 0."},
      {"a learned line", "The points of points in the plane", "coloured by labels."},
      {"a sum of two displacements", "The vectors in the plane",
       // Lengths typed without a unit are shown in m, as given; the sum,
       // whose entries reach 1 m, is shown in m beside them.
       "u = (1, 0), v = (0.5, 2), r = (1.5, 2) (answers drawn bold)."},
      {"at its limits", "The points of points in the plane", "Squares: marks (20 points)."},
  };
  for (const Case& t : cases) {
    const SyntheticRequest& r = request(t.request);
    const std::vector<Figure> figs =
        figures_plan(plane_model(), r.key, r.items, std::nullopt, std::nullopt,
                     std::nullopt, std::nullopt, frozen());
    const Figure* f = titled(figs, t.title);
    ASSERT_NE(f, nullptr) << t.request;
    EXPECT_NE(f->caption.find(t.caption_part), std::string::npos) << t.request << ": " << f->caption;
    // The clip group got the figure's own id.
    EXPECT_EQ(f->svg.find("CLIPID"), std::string::npos);
    EXPECT_EQ(f->svg.find("NaN"), std::string::npos);
    // The same request draws the same bytes.
    EXPECT_EQ(figures_plan(plane_model(), r.key, r.items, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, frozen()),
              figs)
        << t.request;
  }
}

TEST(FiguresPlanePointsPlanned, DrawnWithoutAnySampleLeft) {
  // The plane never re-solves: handed the answer of a solve so slow that
  // no sample is left, the planner still draws it, and nothing is solved.
  const SyntheticRequest& r = request("a classifier's line");
  const std::vector<Figure> first =
      figures_plan(plane_model(), r.key, r.items, std::nullopt, std::nullopt,
                   std::nullopt, std::nullopt, frozen());
  const Figure* expected = titled(first, "The points of");
  ASSERT_NE(expected, nullptr);

  SampleBudget probe =
      figures_budget_new(plane_model(), r.key, std::nullopt, std::nullopt, 1e6, frozen());
  std::optional<Answer> answer = figures_solve_sample(probe, r.items);
  ASSERT_TRUE(answer && answer->outcome == kOutcomeSolved);
  struct Case {
    std::optional<uint64_t> points;
    std::optional<double> solve_ms;
    bool solves;  // whether the planner may re-solve at all
  };
  for (const Case t : {Case{std::nullopt, 1e6, false}, Case{1, std::nullopt, true},
                       Case{2, std::nullopt, true}}) {
    SampleBudget budget =
        figures_budget_new(plane_model(), r.key, std::nullopt, t.points, t.solve_ms, frozen());
    ASSERT_TRUE(figures_budget_adopt(budget, FiguresSolved{*answer, 100}));
    EXPECT_EQ(figures_samples_left(budget) > 0, t.solves);
    t_plane_solves = 0;
    const std::vector<Figure> figs =
        figures_plan(plane_model(), r.key, r.items, std::nullopt, t.points, t.solve_ms,
                     FiguresSolved{*answer, 100}, frozen());
    const Figure* f = titled(figs, "The points of");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption, expected->caption);
    if (!t.solves) {
      EXPECT_EQ(t_plane_solves, 0);
    }
  }
}

// This thread's step budget set to n more steps for a scope.
class StepsAllowed {
 public:
  explicit StepsAllowed(uint64_t n) : saved_(py_step_cells()) {
    py_step_budget_cell() = py_step_counter_cell() + n;
    py_step_exhausted_cell() = false;
  }
  ~StepsAllowed() {
    py_step_budget_cell() = saved_.budget;
    py_step_exhausted_cell() = saved_.exhausted;
  }

 private:
  PyStepCells saved_;
};

TEST(FiguresPlanePointsPlanned, WorkCutOffGivesNoAnswer) {
  // Each classified point costs three steps: a budget below that stops the
  // procedure, which then gives no result, as a pack procedure does.
  const SyntheticRequest& r = request("at its limits");
  SampleBudget budget =
      figures_budget_new(plane_model(), r.key, std::nullopt, std::nullopt, std::nullopt, frozen());
  std::optional<Answer> whole = figures_solve_sample(budget, r.items);
  ASSERT_TRUE(whole && whole->outcome == kOutcomeSolved);
  InputArgs args;
  args["points"] = InputArg::make_matrix({{0, 0}, {1, 1}});
  args["w"] = InputArg::make_vector({1, -1});
  args["x"] = InputArg::make_vector({0, 1});
  args["b"] = InputArg::make_float(0.5);
  {
    const StepsAllowed five(5);
    EXPECT_TRUE(std::holds_alternative<RunNothing>(synthetic_plane_run("syn_plane_classify", args)));
  }
  {
    const StepsAllowed nine(9);
    const uint64_t before = py_step_counter_cell();
    EXPECT_TRUE(std::holds_alternative<RunDone>(synthetic_plane_run("syn_plane_classify", args)));
    EXPECT_EQ(py_step_counter_cell() - before, 9u);
  }
  EXPECT_TRUE(std::holds_alternative<RunNothing>(synthetic_plane_run("syn_other", args)));
}

}}  // namespace
}  // namespace qd
