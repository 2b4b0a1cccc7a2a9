// The genotype figures over a synthetic cross whose answer is the share of
// offspring recessive in every gene: which inputs read as genotypes, the
// three genotypes of a gene, the bars and the grid with the texts solved
// for in order, the samples each figure needs before it starts, and the
// kind through the planner with its clock held still.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "figures/figures_bar_chart.h"
#include "figures/figures_budget.h"
#include "figures/figures_genotypes.h"
#include "figures/figures_heat_map.h"
#include "figures/figures_kinds.h"
#include "figures/figures_values.h"
#include "solve/engine.h"
#include "../support/figures_synthetic_genotype.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every solve on this thread, as "mother father [donor]".
thread_local std::vector<std::string> t_solved;
// The figure run's clock, moved on by t_tick at every solve.
thread_local std::chrono::nanoseconds t_now{0};
thread_local std::chrono::nanoseconds t_tick{0};

RunResult logging_run(std::string_view key, const InputArgs& args) {
  std::string line;
  for (const char* name : {"mother", "father", "donor"}) {
    const auto it = args.find(name);
    if (it == args.end() || it->second.as_text() == nullptr) continue;
    if (!line.empty()) line += ' ';
    line += *it->second.as_text();
  }
  t_solved.push_back(line);
  t_now += t_tick;
  return synthetic_genotype_run(key, args);
}

const Model& geno_model() {
  static const Model model =
      synthetic_model(kSyntheticGenotypeKinds, kSyntheticGenotypeProcedures, logging_run);
  return model;
}

constexpr const char* kKey = "syn_genotype_cross";

FigureInputRecord declared(const char* name, const char* type) {
  FigureInputRecord r;
  r.name = name;
  r.type = type;
  return r;
}

InputItem text(const char* name, std::string value) {
  return {name, InputValue::from_text(std::move(value))};
}

// A budget on the cross with its clock at 0, standing still.
SampleBudget fresh_budget(std::optional<uint64_t> points) {
  t_now = {};
  t_tick = {};
  return figures_budget_new(geno_model(), kKey, std::nullopt, points, std::nullopt,
                            [] { return t_now; });
}

// A figure run on the cross whose user's answer is already adopted: the
// user's items come from solving the request once, outside the budget.
struct GenoRun {
  SampleBudget budget;
  PlannerContext context;

  GenoRun(std::vector<InputItem> request, std::optional<uint64_t> points = std::nullopt)
      : budget(fresh_budget(points)) {
    EXPECT_TRUE(figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
    context.note = "recessive_fraction = 0.125";
    context.inputs = {declared("mother", "text"), declared("father", "text"),
                      declared("donor", "text"), declared("fail_on", "text"),
                      declared("work", "integer")};
    context.request = std::move(request);
    // A request that does not solve leaves the user's items empty.
    const Answer own = solve(geno_model(), kKey, context.request);
    context.items = figures_answer_items(geno_model(), kKey, own);
    context.tracked = {{"recessive_fraction", std::nullopt}};
    t_solved.clear();
  }

  std::vector<FigureDraft> draw() { return figures_genotypes(budget, context); }
};

// --- reading genotypes -------------------------------------------------------

TEST(FiguresGenotypes, VariantsOfAGene) {
  const struct {
    char32_t c0, c1;
    std::array<std::string, 3> variants;
  } cases[] = {
      {'a', 'A', {"AA", "aA", "aa"}}, {'A', 'a', {"AA", "Aa", "aa"}},
      {'A', 'A', {"AA", "Aa", "aa"}}, {'a', 'a', {"AA", "Aa", "aa"}},
      {'z', 'Z', {"ZZ", "zZ", "zz"}},
  };
  for (const auto& c : cases) {
    const std::array<std::string, 3> v = figures_genotype_variants(c.c0, c.c1);
    EXPECT_EQ(v, c.variants) << char(c.c0) << char(c.c1);
    std::string typed{char(c.c0), char(c.c1)};
    EXPECT_EQ(std::count(v.begin(), v.end(), typed), 1) << typed;
  }
}

TEST(FiguresGenotypes, GeneLettersAndOneGeneReplaced) {
  const std::vector<GenePair> genes = {{'A', 'a'}, {'b', 'B'}, {'C', 'C'}};
  EXPECT_EQ(figures_gene_letters(genes), "abc");
  const struct {
    size_t i;
    const char* g;
    const char* text;
  } cases[] = {{0, "aa", "aabBCC"}, {1, "BB", "AaBBCC"}, {2, "cc", "AabBcc"}, {3, "DD", "AabBCC"}};
  for (const auto& c : cases) EXPECT_EQ(figures_genotype_with_gene(genes, c.i, c.g), c.text) << c.i;
}

TEST(FiguresGenotypes, WhichInputsReadAsGenotypes) {
  const std::string sixteen = "AaBbCcDdEeFfGgHh";
  const struct {
    const char* what;
    InputValue value;
    const char* type;
    std::optional<std::string> text;  // absent: not a genotype
  } cases[] = {
      {"two letters", InputValue::from_text("Aa"), "text", "Aa"},
      {"aA", InputValue::from_text("aA"), "text", "aA"},
      {"sixteen letters", InputValue::from_text(sixteen), "text", sixteen},
      {"blanks around", InputValue::from_text(" AaBb "), "text", "AaBb"},
      {"no-break space and tab around", InputValue::from_text("\u00a0\tAaBb\u00a0"), "text", "AaBb"},
      {"a JSON string", InputValue::wrap_json(JsonValue("AA")), "text", "AA"},
      {"odd", InputValue::from_text("Aab"), "text", std::nullopt},
      {"too short", InputValue::from_text("A"), "text", std::nullopt},
      {"empty", InputValue::from_text(""), "text", std::nullopt},
      {"eighteen letters", InputValue::from_text(sixteen + "Ii"), "text", std::nullopt},
      {"two genes in one pair", InputValue::from_text("Ab"), "text", std::nullopt},
      {"a digit", InputValue::from_text("A1"), "text", std::nullopt},
      {"accented capitals", InputValue::from_text("\u00c0\u00c0"), "text", std::nullopt},
      {"accented and plain", InputValue::from_text("A\u00e0"), "text", std::nullopt},
      {"full-width letters", InputValue::from_text("\uff21\uff41"), "text", std::nullopt},
      {"a blank inside", InputValue::from_text("Aa Bb"), "text", std::nullopt},
      {"401 bytes", InputValue::from_text(std::string(401, 'a')), "text", std::nullopt},
      {"declared as a choice", InputValue::from_text("Aa"), "choice", std::nullopt},
      {"declared as a number", InputValue::from_text("Aa"), "number", std::nullopt},
      {"an integer", InputValue::from_int(12), "text", std::nullopt},
  };
  for (const auto& c : cases) {
    PlannerContext ctx;
    ctx.inputs = {declared("g", c.type)};
    ctx.request = {{"g", c.value}};
    size_t next = 0;
    const std::optional<GeneInput> g = figures_next_genotype_input(ctx, next);
    EXPECT_EQ(next, 1u) << c.what;
    ASSERT_EQ(g.has_value(), c.text.has_value()) << c.what;
    if (!g) continue;
    EXPECT_EQ(g->name, "g");
    EXPECT_EQ(g->text, *c.text) << c.what;
    EXPECT_EQ(g->genes.size(), c.text->size() / 2) << c.what;
  }
}

TEST(FiguresGenotypes, InputsWithoutARecordAreSkippedInRequestOrder) {
  PlannerContext ctx;
  ctx.inputs = {declared("p1", "text"), declared("p2", "text")};
  ctx.request = {text("stray", "Aa"), text("p2", "bB"), text("p1", "Bb")};
  size_t next = 0;
  std::vector<std::string> names;
  while (std::optional<GeneInput> g = figures_next_genotype_input(ctx, next)) names.push_back(g->name);
  EXPECT_EQ(names, (std::vector<std::string>{"p2", "p1"}));
  EXPECT_EQ(next, 3u);
}

// --- the figures on the cross ------------------------------------------------

// Mother AaBb, father aaBb: recessive in gene A with 1/2 x 1, in gene B
// with 1/2 x 1/2, so 0.125 in both.
TEST(FiguresGenotypes, BarsAndGridOfATwoGeneCross) {
  GenoRun run({text("mother", "AaBb"), text("father", "aaBb")});
  const std::vector<FigureDraft> drafts = run.draw();
  ASSERT_EQ(drafts.size(), 2u);

  // The bars vary the father, gene by gene; his own genotypes are not solved.
  const std::vector<std::string> labels = {"AA", "Aa", "aa", "BB", "Bb", "bb"};
  const std::vector<BarSeries> series = {
      {"", {0.0, 0.0625, 0.125, 0.0, 0.125, 0.25}}};
  const std::vector<size_t> highlight = {2, 4};
  EXPECT_EQ(drafts[0].body,
            figures_bar_chart(labels, series, highlight, "Genotype of one gene of father",
                              "Fraction of offspring recessive in every gene",
                              run.context.note));
  EXPECT_EQ(drafts[0].title,
            "Fraction of offspring recessive in every gene for each genotype of each gene of "
            "father");
  EXPECT_EQ(drafts[0].caption,
            "Each bar: fraction of offspring recessive in every gene with one gene of father "
            "changed to the genotype under it, every other gene and input as you entered them. "
            "Highlighted: your father = aaBb, which gives recessive_fraction = 0.125.");

  // The grid: mother's gene A down, father's across; the user's cell is the answer's.
  const std::vector<std::vector<double>> rows = {
      {0.0, 0.0, 0.0}, {0.0, 0.0625, 0.125}, {0.0, 0.125, 0.25}};
  const std::vector<std::string> row_labels = {"mother AA", "mother Aa", "mother aa"};
  const std::vector<std::string> column_labels = {"father AA", "father Aa", "father aa"};
  EXPECT_EQ(drafts[1].body, figures_heat_map(rows, row_labels, column_labels, run.context.note));
  EXPECT_EQ(drafts[1].title,
            "Fraction of offspring recessive in every gene for every genotype of the first gene of "
            "mother and father");
  EXPECT_EQ(drafts[1].caption,
            "Each cell: fraction of offspring recessive in every gene with the first gene of "
            "mother (row) and of father (column) as labelled, every other gene and input as you "
            "entered them (your mother = AaBb, father = aaBb; recessive_fraction = 0.125).");

  EXPECT_EQ(t_solved, (std::vector<std::string>{
                          "AaBb AABb", "AaBb AaBb", "AaBb aaBB", "AaBb aabb",  // bars
                          "AABb AABb", "AABb AaBb", "AABb aaBb",               // grid, row AA
                          "AaBb AABb", "AaBb AaBb",                            // row Aa
                          "aaBb AABb", "aaBb AaBb", "aaBb aaBb"}));            // row aa
}

TEST(FiguresGenotypes, AGeneTypedaAKeepsItsOrderAndIsHighlightedInTheMiddle) {
  GenoRun run({text("mother", "Aa"), text("father", "aA")});
  const std::vector<FigureDraft> drafts = run.draw();
  ASSERT_EQ(drafts.size(), 2u);
  // 1/2 x 1/2 for the user's cross; the father varied through AA, aA, aa.
  const std::vector<std::string> labels = {"AA", "aA", "aa"};
  const std::vector<BarSeries> series = {{"", {0.0, 0.25, 0.5}}};
  const std::vector<size_t> highlight = {1};
  EXPECT_EQ(drafts[0].body,
            figures_bar_chart(labels, series, highlight, "Genotype of one gene of father",
                              "Fraction of offspring recessive in every gene", run.context.note));
  EXPECT_EQ(t_solved[0], "Aa AA");
  EXPECT_EQ(t_solved[1], "Aa aa");
  // Row genotypes of the mother's Aa, columns of the father's aA.
  EXPECT_EQ(t_solved[2], "AA AA");
  EXPECT_EQ(t_solved[3], "AA aA");
}

TEST(FiguresGenotypes, WhenTheKindDrawsNothing) {
  const struct {
    const char* what;
    std::vector<InputItem> request;
    bool no_quantity;
  } cases[] = {
      {"one genotype input", {text("mother", "AaBb"), text("fail_on", "x")}, false},
      {"genes in another order", {text("mother", "AaBb"), text("father", "BbAa")}, false},
      {"other genes", {text("mother", "AaBb"), text("father", "AaCc")}, false},
      {"no quantity to plot", {text("mother", "AaBb"), text("father", "aabb")}, true},
      {"a 401-byte text",
       {text("mother", std::string(401, 'a')), text("father", std::string(401, 'a'))}, false},
  };
  for (const auto& c : cases) {
    GenoRun run(c.request);
    if (c.no_quantity) run.context.tracked.clear();
    EXPECT_TRUE(run.draw().empty()) << c.what;
    EXPECT_TRUE(t_solved.empty()) << c.what;
  }
}

TEST(FiguresGenotypes, SamplesLeftDecideWhichFigureStarts) {
  const std::string eight_a = "AaBbCcDdEeFfGgHh";
  const std::string eight_b = "aAbBcCdDeEfFgGhH";
  const struct {
    const char* what;
    std::string mother, father;
    uint64_t points;
    std::vector<std::string> figures;  // "bars", "grid"
    size_t solves;
  } cases[] = {
      {"two genes, room for both", "AaBb", "aaBb", 12, {"bars", "grid"}, 12},
      {"two genes, bars leave too few for the grid", "AaBb", "aaBb", 11, {"bars"}, 4},
      {"two genes, too few for the bars", "AaBb", "aaBb", 3, {}, 0},
      {"eight genes, 16 left: the bars only", eight_a, eight_b, 16, {"bars"}, 16},
      {"eight genes, 15 left: the grid only", eight_a, eight_b, 15, {"grid"}, 8},
      {"eight genes, 7 left: nothing", eight_a, eight_b, 7, {}, 0},
      {"eight genes, 24 left: both", eight_a, eight_b, 24, {"bars", "grid"}, 24},
  };
  for (const auto& c : cases) {
    GenoRun run({text("mother", c.mother), text("father", c.father)}, c.points);
    const std::vector<FigureDraft> drafts = run.draw();
    std::vector<std::string> kinds;
    for (const FigureDraft& d : drafts)
      kinds.push_back(d.title.find("each gene") != std::string::npos ? "bars" : "grid");
    EXPECT_EQ(kinds, c.figures) << c.what;
    EXPECT_EQ(t_solved.size(), c.solves) << c.what;
  }
}

TEST(FiguresGenotypes, SamplesSpentBeforeCount) {
  // Two samples and one gene: both bars are solved, none is left for the grid.
  GenoRun tight({text("mother", "Aa"), text("father", "Aa")}, 2);
  const std::vector<FigureDraft> drafts = tight.draw();
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(t_solved.size(), 2u);
  // A budget spent elsewhere first: one sample left is less than the two the bars need.
  GenoRun spent({text("mother", "Aa"), text("father", "Aa")}, 3);
  ASSERT_TRUE(figures_solve_sample(spent.budget, spent.context.request));
  ASSERT_TRUE(figures_solve_sample(spent.budget, spent.context.request));
  t_solved.clear();
  EXPECT_TRUE(spent.draw().empty());
  EXPECT_TRUE(t_solved.empty());
}

TEST(FiguresGenotypes, TimeRunningOutLeavesTheLaterBarsEmptyAndNoGrid) {
  // Every solve takes 100 ms of the 250 ms: three re-solves go through, the
  // fourth is refused, and nothing is left for the grid.
  GenoRun run({text("mother", "AaBb"), text("father", "aaBb")});
  t_tick = std::chrono::milliseconds(100);
  const std::vector<FigureDraft> drafts = run.draw();
  ASSERT_EQ(drafts.size(), 1u);
  EXPECT_EQ(t_solved, (std::vector<std::string>{"AaBb AABb", "AaBb AaBb", "AaBb aaBB"}));
  const std::vector<BarSeries> series = {{"", {0.0, 0.0625, 0.125, 0.0, 0.125, std::nullopt}}};
  const std::vector<std::string> labels = {"AA", "Aa", "aa", "BB", "Bb", "bb"};
  const std::vector<size_t> highlight = {2, 4};
  EXPECT_EQ(drafts[0].body,
            figures_bar_chart(labels, series, highlight, "Genotype of one gene of father",
                              "Fraction of offspring recessive in every gene", run.context.note));
}

TEST(FiguresGenotypes, RefusedSolvesLeaveBarsAndCellsWithoutValues) {
  // A refusal list holds a comma, so it never reads as a genotype itself.
  // The father's AA is refused: one bar and a column of the grid stay empty.
  GenoRun run({text("mother", "Aa"), text("father", "Aa"), text("fail_on", "AA,")});
  const std::vector<FigureDraft> drafts = run.draw();
  ASSERT_EQ(drafts.size(), 2u);
  const std::vector<BarSeries> series = {{"", {std::nullopt, 0.25, 0.5}}};
  const std::vector<std::string> labels = {"AA", "Aa", "aa"};
  const std::vector<size_t> highlight = {1};
  EXPECT_EQ(drafts[0].body,
            figures_bar_chart(labels, series, highlight, "Genotype of one gene of father",
                              "Fraction of offspring recessive in every gene", run.context.note));
  // Any AA refused: the first row and the first column are empty, four cells are left.
  const std::vector<std::vector<double>> rows = {
      {kNaN, kNaN, kNaN}, {kNaN, 0.25, 0.5}, {kNaN, 0.5, 1.0}};
  EXPECT_EQ(drafts[1].body,
            figures_heat_map(rows, std::vector<std::string>{"mother AA", "mother Aa", "mother aa"},
                             std::vector<std::string>{"father AA", "father Aa", "father aa"},
                             run.context.note));

  // Refusing the cross Aa x aa too leaves one bar and three cells: neither
  // figure is drawn.
  GenoRun fewer({text("mother", "Aa"), text("father", "Aa"), text("fail_on", "AA,Aa aa")});
  EXPECT_TRUE(fewer.draw().empty());
}

TEST(FiguresGenotypes, AnOwnValueThatIsNoNumberLeavesTheUserEmpty) {
  GenoRun run({text("mother", "Aa"), text("father", "Aa")});
  for (NamedValue& item : run.context.items)
    if (item.name == "recessive_fraction") item.value = JsonValue("n/a");
  const std::vector<FigureDraft> drafts = run.draw();
  ASSERT_EQ(drafts.size(), 2u);
  const std::vector<BarSeries> series = {{"", {0.0, std::nullopt, 0.5}}};
  const std::vector<std::string> labels = {"AA", "Aa", "aa"};
  const std::vector<size_t> highlight = {1};
  EXPECT_EQ(drafts[0].body,
            figures_bar_chart(labels, series, highlight, "Genotype of one gene of father",
                              "Fraction of offspring recessive in every gene", run.context.note));
  EXPECT_TRUE(drafts[0].caption.ends_with("which gives recessive_fraction = ."));
  EXPECT_TRUE(drafts[1].caption.ends_with("; recessive_fraction = )."));
  EXPECT_EQ(t_solved.size(), 2u + 8u);
}

TEST(FiguresGenotypes, AnEntryOfAListIsNamedFromOne) {
  GenoRun run({text("mother", "AaBb"), text("father", "aaBb")});
  run.context.tracked = {{"per_gene", 1}};
  const std::vector<FigureDraft> drafts = run.draw();
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_TRUE(drafts[0].caption.ends_with("which gives per_gene[2] = 0.25.")) << drafts[0].caption;
  EXPECT_TRUE(drafts[1].caption.ends_with("; per_gene[2] = 0.25).")) << drafts[1].caption;
  EXPECT_EQ(drafts[0].title,
            "Recessive fraction gene by gene, entry 2 for each genotype of each gene of father");
}

TEST(FiguresGenotypes, ThreeParentsVaryTheLastInBarsAndTheFirstTwoInTheGrid) {
  GenoRun run({text("mother", "Aa"), text("father", "aA"), text("donor", "AA")});
  const std::vector<FigureDraft> drafts = run.draw();
  // The donor AA gives no recessive allele: every grid cell is 0, and the
  // donor's bars show 0, 1/4 x 1/2 and 1/4 x 1.
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_NE(drafts[0].title.find("each gene of donor"), std::string::npos);
  EXPECT_NE(drafts[1].title.find("of mother and father"), std::string::npos);
  EXPECT_EQ(t_solved, (std::vector<std::string>{
                          "Aa aA Aa", "Aa aA aa",                          // bars vary the donor
                          "AA AA AA", "AA aA AA", "AA aa AA",              // grid, donor as typed
                          "Aa AA AA", "Aa aa AA", "aa AA AA", "aa aA AA", "aa aa AA"}));
}

TEST(FiguresGenotypes, TheTextWithoutItsBlanksIsWhatTheCaptionsShow) {
  GenoRun run({text("mother", " AaBb "), text("father", "aaBb")});
  const std::vector<FigureDraft> drafts = run.draw();
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_NE(drafts[1].caption.find("your mother = AaBb, father = aaBb;"), std::string::npos);
  // The bars leave the mother as typed; the grid writes her as her pairs.
  EXPECT_EQ(t_solved[0], " AaBb  AABb");
  EXPECT_EQ(t_solved[4], "AABb AABb");
}

// --- through the planner -----------------------------------------------------

TEST(FiguresGenotypes, EveryRequestThroughThePlannerWithItsClockStill) {
  for (const SyntheticRequest& r : synthetic_genotype_requests()) {
    t_solved.clear();
    const std::vector<Figure> figs =
        figures_plan(geno_model(), r.key, r.items, std::nullopt, std::nullopt,
                     std::nullopt, std::nullopt, [] { return std::chrono::nanoseconds(0); });
    // The genotype figures come first; a list answer may add its own bars after them.
    ASSERT_GE(figs.size(), 2u) << r.name;
    EXPECT_EQ(figs[0].title,
              "Fraction of offspring recessive in every gene for each genotype of each gene of "
              "father")
        << r.name;
    EXPECT_EQ(figs[1].title,
              "Fraction of offspring recessive in every gene for every genotype of the first gene of "
              "mother and father")
        << r.name;
    // The planner's own solve, then 2 per gene for the bars and 8 for the grid.
    const size_t genes = r.items[0].value.as_text()->size() / 2;
    EXPECT_EQ(t_solved.size(), 1 + 2 * genes + 8) << r.name;
    for (const Figure& f : figs) {
      EXPECT_TRUE(f.svg.starts_with("<svg")) << r.name;
      EXPECT_TRUE(f.svg.ends_with("</svg>\n") || f.svg.ends_with("</svg>")) << r.name;
    }
  }
}

TEST(FiguresGenotypes, ThePlannersPointCountBoundsTheFigures) {
  // One gene: the planner's own solve takes one sample, the bars two, the grid eight.
  const struct {
    uint64_t points;
    size_t genotype_figures;
  } cases[] = {{2, 0}, {3, 1}, {10, 1}, {11, 2}};
  for (const auto& c : cases) {
    const std::vector<InputItem> items = {text("mother", "Aa"), text("father", "aA")};
    const std::vector<Figure> figs =
        figures_plan(geno_model(), kKey, items, std::nullopt, c.points, std::nullopt,
                     std::nullopt, [] { return std::chrono::nanoseconds(0); });
    size_t n = 0;
    for (const Figure& f : figs) n += f.title.find("genotype") != std::string::npos;
    EXPECT_EQ(n, c.genotype_figures) << c.points;
  }
}

}}  // namespace
}  // namespace qd
