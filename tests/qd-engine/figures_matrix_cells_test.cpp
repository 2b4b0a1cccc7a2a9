// The matrix figure: which answer item it takes (edge items, single
// entries and what does not read as a matrix passed over), its title,
// caption and numbered labels, and the planner drawing it from the
// synthetic matrix capability without a single re-solve.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "figures/figures_heat_map.h"
#include "figures/figures_kinds.h"
#include "../support/figures_synthetic_heat.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// Hand-made answer items go through figures_matrix_cells, and the resulting title, caption and
// body are compared with fixed text or with a direct figures_heat_map call. The item helpers build
// a named value from JSON text or from a ready value, and context_of wraps a list of them with a
// fixed note. The last test takes the longer way: it plans synthetic requests against one shared
// model under a clock that stands still, then looks for the matrix among all the figures returned.
NamedValue item(std::string name, std::string meaning, JsonValue value) {
  return NamedValue{std::move(name), "", std::move(meaning), std::move(value)};
}

// A string literal picks this overload because it beats the conversion to JsonValue, so "[[1, 2]]"
// arrives as a parsed list and not as a text value.
NamedValue item(std::string name, std::string meaning, const char* json) {
  return item(std::move(name), std::move(meaning), parse(json));
}

// [[1, 2], [3, x]]
JsonValue two_by_two_with(double x) {
  // Built from values, not parsed, because JSON has no way to write the NaN that the table below
  // passes as x.
  return JsonValue(JsonArray{JsonValue(JsonArray{JsonValue(1.0), JsonValue(2.0)}),
                             JsonValue(JsonArray{JsonValue(3.0), JsonValue(x)})});
}

// Just the items and the note are set. The note comes back in the drawing, which is why the body
// check passes the same "total = 4.5".
PlannerContext context_of(std::vector<NamedValue> items) {
  PlannerContext context;
  context.items = std::move(items);
  context.note = "total = 4.5";
  return context;
}

// The title uses the item's meaning with its first letter lowered, while the caption uses its
// name, T.
TEST(FiguresMatrixCells, TitleCaptionAndBody) {
  const std::optional<FigureDraft> d = figures_matrix_cells(
      context_of({item("T", "Transition matrix", "[[1, 2, 3, 4], [0, -1, 0.5, 2], [7, 8, 9, 1e3]]")}));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The computed transition matrix (3 x 4)");
  EXPECT_EQ(d->caption,
            "Each cell is one entry of T for your inputs (row by row; shade by size and sign).");
  const std::vector<std::vector<double>> rows{{1, 2, 3, 4}, {0, -1, 0.5, 2}, {7, 8, 9, 1e3}};
  // The body is compared with the heat map drawn from the same rows, so this checks what is passed
  // on (values, labels counted from 1, the note) and not the drawing itself.
  EXPECT_EQ(d->body, figures_heat_map(rows, std::vector<std::string>{"1", "2", "3"},
                                      std::vector<std::string>{"1", "2", "3", "4"}, "total = 4.5"));
}

TEST(FiguresMatrixCells, WhichItemIsDrawn) {
  const struct {
    const char* what;
    std::vector<NamedValue> items;
    std::optional<std::string> title;  // none: no figure
  } cases[] = {
      {"edge items are skipped, a later matrix is drawn",
       {item("edge_weights", "", "[[1, 2], [3, 4]]"), item("m", "", "[[1, 2], [3, 4], [5, 6]]")},
       "The computed m (3 x 2)"},
      {"edge anywhere in the name", {item("hedge", "", "[[1, 2]]"), item("knowledge", "", "[[1, 2]]")},
       std::nullopt},
      {"only an edge matrix", {item("edges", "Edge weights", "[[0, 1], [1, 0]]")}, std::nullopt},
      {"1 x 1 is passed over", {item("gain", "Gain", "[[2]]"), item("m", "", "[[1], [2]]")},
       "The computed m (2 x 1)"},
      {"one row of two", {item("m", "", "[[1, 2]]")}, "The computed m (1 x 2)"},
      {"only 1 x 1", {item("gain", "Gain", "[[2]]")}, std::nullopt},
      {"ragged rows", {item("m", "", "[[1, 2], [3]]")}, std::nullopt},
      {"a NaN entry", {item("m", "", two_by_two_with(std::nan("")))}, std::nullopt},
      {"a text entry", {item("m", "", "[[1, \"2\"], [3, 4]]")}, std::nullopt},
      {"a plain list", {item("m", "", "[1, 2, 3]")}, std::nullopt},
      {"an empty row", {item("m", "", "[[], []]")}, std::nullopt},
      {"no rows", {item("m", "", "[]")}, std::nullopt},
      {"41 columns", {item("m", "", "[[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]]")},
       std::nullopt},
      {"the meaning when there is one, whole",
       {item("m", "The rates between every pair of states of the model, per hour of the run", "[[1, 2]]")},
       "The rates between every pair of states of the model, per hour of the run, as computed (1 x 2)"},
      {"the meaning without its entry hints",
       {item("m", "transition rates (optional, e.g. per hour)", "[[1, 2]]")},
       "The computed transition rates (1 x 2)"},
      {"no items", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<FigureDraft> d = figures_matrix_cells(context_of(c.items));
    // This stops the whole test at the first mismatch, and it also guarantees that c.title holds a
    // value when it is read below.
    ASSERT_EQ(d.has_value(), c.title.has_value()) << c.what;
    if (d) {
      EXPECT_EQ(d->title, *c.title) << c.what;
    }
  }
}

TEST(FiguresMatrixCells, LabelsNumberRowsAndColumns) {
  std::string json = "[";
  for (int r = 0; r < 40; ++r) {
    json += r ? ",[" : "[";
    for (int c = 0; c < 40; ++c) json += c ? ",1" : "1";
    json += "]";
  }
  json += "]";
  // c_str() selects the overload that parses the text.
  const std::optional<FigureDraft> d = figures_matrix_cells(context_of({item("m", "", json.c_str())}));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The computed m (40 x 40)");
  // Every third row and column is labelled, 1 to 40.
  for (const char* label : {">1</text>", ">4</text>", ">40</text>"}) {
    // Two per label: one for the row and one for the column. Steps of three from 1 end at 1 + 13 *
    // 3 = 40, so the last is labelled too. Every cell holds 1, so a printed cell value would push
    // the count for ">1" far above two.
    size_t n = 0;
    for (size_t at = d->body.find(label); at != std::string::npos; at = d->body.find(label, at + 1)) ++n;
    EXPECT_EQ(n, 2u) << label;
  }
  EXPECT_EQ(d->body.find(">2</text>"), std::string::npos);
}

const Model& heat_model() {
  static const Model model =
      synthetic_model(kSyntheticHeatKinds, kSyntheticHeatProcedures, synthetic_heat_run);
  return model;
}

// With the clock fixed at zero no time passes while planning, so the result cannot depend on the
// speed of the machine. No solved answer is handed in.
std::vector<Figure> plan(const SyntheticRequest& request) {
  return figures_plan(heat_model(), request.key, request.items, std::nullopt,
                      std::nullopt, std::nullopt, std::nullopt,
                      [] { return std::chrono::nanoseconds(0); });
}

TEST(FiguresMatrixCells, ThroughThePlanner) {
  for (const SyntheticRequest& request : synthetic_heat_requests()) {
    if (request.key != "syn_heat_matrix") continue;
    const std::vector<Figure> figs = plan(request);
    // Relies on the first item of these requests being an integer: it gives both the row and the
    // column count expected in the title.
    const int64_t size = *request.items[0].value.as_int();
    const std::string want =
        "The computed transition matrix (" + std::to_string(size) + " x " + std::to_string(size) + ")";
    size_t matrices = 0;
    for (const Figure& f : figs) {
      if (f.title.starts_with("The computed transition matrix")) {
        ++matrices;
        EXPECT_EQ(f.title, want) << request.name;
        EXPECT_NE(f.svg.find("qdp-hn"), std::string::npos) << request.name;
      }
      // The edge weights are the network's to draw, never a heat map; the
      // 1 x 1 gain is nobody's.
      EXPECT_FALSE(f.title.starts_with("The computed edge") && f.title.ends_with(")")) << f.title;
      EXPECT_EQ(f.title.find("gain"), std::string::npos) << f.title;
    }
    EXPECT_EQ(matrices, 1u) << request.name;
    EXPECT_EQ(plan(request), figs) << request.name;  // the same bytes again
  }
}

}}  // namespace
}  // namespace qd
