// The prefix sweep over a small pack whose procedure gives the G + C
// fraction of a sequence, refuses prefixes shorter than a given length, or
// answers the same for every prefix, and records every text it was solved
// for: the prefix lengths chosen and solved, the text inputs that qualify,
// the figure drawn and when there is none, and the choice of the grid.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_line_plot.h"
#include "figures/figures_prefix.h"
#include "solve/engine.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "figures_prefix_test",
  "kinds": {},
  "relations": [],
  "procedures": [
    {
      "key": "t_gc", "name": "GC", "native": true, "method": "count", "primary": "gc_fraction",
      "inputs": [
        {"symbol": "seq", "kind": "number", "meaning": "the sequence", "type": "text"},
        {"symbol": "other", "kind": "number", "meaning": "a second text", "type": "text", "required": false},
        {"symbol": "fail_below", "kind": "number", "meaning": "shortest answered text", "required": false},
        {"symbol": "flat", "kind": "number", "meaning": "answer 1 for every text", "required": false}
      ],
      "outputs": [
        {"symbol": "gc_fraction", "kind": "number", "meaning": "fraction of G + C"},
        {"symbol": "counts", "kind": "number", "meaning": "letters counted: G + C, then all"}
      ]
    }
  ]
})json";

// The texts the procedure was solved for on this thread, in order.
thread_local std::vector<std::string> t_solved;

size_t chars_of(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

double gc_count(const std::string& s) {
  double gc = 0;
  for (char c : s) gc += (c == 'G' || c == 'C');
  return gc;
}

RunResult test_run(std::string_view key, const InputArgs& args) {
  if (key != "t_gc") return RunNothing{};
  auto seq = args.find("seq");
  if (seq == args.end() || seq->second.as_text() == nullptr) return RunInvalid{"no sequence"};
  const std::string text = *seq->second.as_text();
  t_solved.push_back(text);
  if (auto f = args.find("fail_below"); f != args.end() && f->second.as_float() != nullptr &&
                                        static_cast<double>(chars_of(text)) < *f->second.as_float()) {
    return RunInvalid{"too short"};
  }
  const double n = static_cast<double>(chars_of(text));
  const double fraction = args.contains("flat") ? 1.0 : gc_count(text) / n;
  return RunDone{{{"gc_fraction", JsonValue(fraction)},
                  {"counts", JsonValue(JsonArray{JsonValue(gc_count(text)), JsonValue(n)})}},
                 0.0};
}

const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

FigureInputRecord declared(const char* name, const char* type) {
  FigureInputRecord r;
  r.name = name;
  r.type = type;
  return r;
}

constexpr const char* kSeq = "ATGCGCGATCGATC";  // 14 letters, 8 of them G or C
constexpr const char* kNote = "gc_fraction = 0.5714";

// A figure run whose user's answer for `seq` is already adopted; the user's
// items are those of the full text, unless a test changes them.
struct PrefixRun {
  std::chrono::nanoseconds now{0};
  SampleBudget budget;
  PlannerContext context;

  explicit PrefixRun(const std::string& seq, std::optional<uint64_t> points = std::nullopt)
      : budget(figures_budget_new(test_model(), "t_gc", std::nullopt, points, std::nullopt,
                                  [this] { return now; })) {
    EXPECT_TRUE(figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
    context.note = kNote;
    context.inputs = {declared("seq", "text"), declared("other", "text"),
                      declared("fail_below", "number"), declared("flat", "number")};
    context.request = {{"seq", InputValue::from_text(seq)}};
    const double n = static_cast<double>(chars_of(seq));
    context.items = {
        {"gc_fraction", "", "fraction of G + C", JsonValue(gc_count(seq) / n)},
        {"counts", "nt", "letters counted",
         JsonValue(JsonArray{JsonValue(gc_count(seq)), JsonValue(n)})}};
    context.tracked = {{"gc_fraction", std::nullopt}};
    t_solved.clear();
  }

  void add(const char* name, InputValue value) { context.request.push_back({name, std::move(value)}); }

  std::optional<FigureDraft> sweep() {
    size_t next = 0;
    std::optional<PrefixText> text = figures_next_prefix_text(context, next);
    EXPECT_TRUE(text);
    if (!text) return std::nullopt;
    return figures_prefix_sweep(context, budget, *text, context.tracked.front());
  }
};

std::vector<std::string> prefixes(const std::string& s, const std::vector<size_t>& lengths) {
  std::vector<std::string> out;
  for (size_t p : lengths) out.push_back(s.substr(0, p));
  return out;
}

TEST(FiguresPrefix, SpreadIndices) {
  const struct {
    size_t total, wanted;
    std::vector<size_t> positions;
  } cases[] = {
      {10, 400, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {5, 5, {1, 2, 3, 4, 5}},
      {5, 1, {5}},
      {5, 0, {5}},
      {7, 3, {1, 4, 7}},
      {14, 5, {1, 4, 7, 10, 14}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figures_spread_indices(c.total, c.wanted), c.positions) << c.total << " " << c.wanted;
  }
  const std::vector<size_t> hundred = figures_spread_indices(100, 40);
  ASSERT_EQ(hundred.size(), 40u);
  EXPECT_EQ((std::vector<size_t>(hundred.begin(), hundred.begin() + 4)),
            (std::vector<size_t>{1, 3, 6, 8}));
  EXPECT_EQ(hundred.back(), 100u);
}

TEST(FiguresPrefix, PrefixLabels) {
  const std::vector<size_t> positions{1, 6, 7, 8};
  const std::vector<std::string> want{"A", "ATGCGC", "..CGCG", "..GCGA"};
  EXPECT_EQ(figures_row_labels(positions, kSeq), want);
  EXPECT_EQ(figures_column_labels(positions, kSeq), want);
  // Characters, not bytes.
  EXPECT_EQ(figures_row_labels(std::vector<size_t>{2, 7}, "\xc3\x84\xc3\x96GCATGC"),
            (std::vector<std::string>{"\xc3\x84\xc3\x96", "..CATG"}));
}

TEST(FiguresPrefix, QualifyingTexts) {
  const struct {
    std::string text;
    bool qualifies;
  } cases[] = {
      {"AT", false},
      {"ATG", true},
      {"AT1G", false},
      {"AT-G", false},
      {"AT\tG", false},
      {"AT\xc2\xa0G", false},               // a no-break space is no blank
      {"A T G", true},
      {"\xc3\x84\xc3\x96\xc3\x9c", true},   // three letters in six bytes
      {"\xce\xb1\xce\xb2", false},          // two letters in four bytes
      {std::string(2000, 'G'), true},
      {std::string(2001, 'G'), false},
  };
  for (const auto& c : cases) {
    PrefixRun run(c.text);
    size_t next = 0;
    const std::optional<PrefixText> t = figures_next_prefix_text(run.context, next);
    EXPECT_EQ(t.has_value(), c.qualifies) << c.text;
    if (t) {
      EXPECT_EQ(*t, (PrefixText{"seq", c.text}));
    }
  }

  // Inputs not declared "text", or whose value has no text, are passed over;
  // the rest come in request order.
  PrefixRun run("AT");
  run.add("flat", InputValue::from_text("GATTACA"));
  run.add("other", InputValue::wrap_json(JsonValue(JsonArray{})));
  run.add("other", InputValue::from_text("CCC"));
  run.add("seq", InputValue::from_text("GGG"));
  size_t next = 0;
  EXPECT_EQ(figures_next_prefix_text(run.context, next), (PrefixText{"other", "CCC"}));
  EXPECT_EQ(figures_next_prefix_text(run.context, next), (PrefixText{"seq", "GGG"}));
  EXPECT_EQ(figures_next_prefix_text(run.context, next), std::nullopt);
}

TEST(FiguresPrefix, GcFractionOfGrowingPrefixes) {
  PrefixRun run(kSeq);
  const std::optional<FigureDraft> d = run.sweep();
  ASSERT_TRUE(d);
  // Every prefix but the full text is re-solved, in order.
  const std::vector<size_t> solved{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  EXPECT_EQ(t_solved, prefixes(kSeq, solved));
  EXPECT_EQ(run.budget.budgeted_solves, 13u);
  EXPECT_EQ(d->title, "Fraction of G + C for growing prefixes of seq");
  EXPECT_EQ(d->caption,
            "Fraction of G + C for the first 1, 2, ... letters of seq; the last point is your full "
            "input (gc_fraction = 0.571429).");
  std::vector<PlotPoint> points;
  for (size_t p = 1; p <= 14; ++p) {
    const std::string prefix = std::string(kSeq).substr(0, p);
    points.push_back({true, static_cast<double>(p), gc_count(prefix) / static_cast<double>(p)});
  }
  const std::vector<SweepSeries> series{{"", points}};
  EXPECT_EQ(d->body, figures_line_plot(series, {}, 1, 14, "Length of the prefix of seq",
                                       "Fraction of G + C", PlotPoint{true, 14, 8.0 / 14},
                                       "your full input", kNote, true, false));
}

TEST(FiguresPrefix, SamplesLeftBoundThePositions) {
  {
    // Five samples: five positions, the last one read from the user's answer.
    PrefixRun run(kSeq, 5);
    ASSERT_TRUE(run.sweep());
    EXPECT_EQ(t_solved, prefixes(kSeq, {1, 4, 7, 10}));
  }
  {
    // A long text gets 40 positions at most.
    const std::string seq = std::string(50, 'A') + std::string(50, 'G');
    PrefixRun run(seq);
    ASSERT_TRUE(run.sweep());
    std::vector<size_t> spread = figures_spread_indices(100, 40);
    spread.pop_back();
    EXPECT_EQ(t_solved, prefixes(seq, spread));
  }
  {
    // No sample left: the full text alone, so no figure and no solve.
    PrefixRun run(kSeq, 1);
    run.budget.samples_taken = 1;
    EXPECT_FALSE(run.sweep());
    EXPECT_TRUE(t_solved.empty());
  }
}

TEST(FiguresPrefix, PrefixesCutWholeCharacters) {
  PrefixRun run("\xc3\x84GC\xc3\x96");
  run.sweep();
  EXPECT_EQ(t_solved, (std::vector<std::string>{"\xc3\x84", "\xc3\x84G", "\xc3\x84GC"}));
}

TEST(FiguresPrefix, PrefixesWithoutAnswerBreakTheLine) {
  PrefixRun run(kSeq);
  run.add("fail_below", InputValue::from_float(12));
  run.context.tracked = {{"counts", 0}};
  const std::optional<FigureDraft> d = run.sweep();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Letters counted, entry 1 for growing prefixes of seq");
  EXPECT_EQ(d->caption,
            "Letters counted, entry 1 for the first 1, 2, ... letters of seq; the last point is your full "
            "input (counts[1] = 8 nt).");
  std::vector<PlotPoint> points;
  for (size_t p = 1; p <= 11; ++p) points.push_back({false, static_cast<double>(p), 0});
  points.push_back({true, 12, 7});
  points.push_back({true, 13, 7});
  points.push_back({true, 14, 8});
  const std::vector<SweepSeries> series{{"", points}};
  EXPECT_EQ(d->body, figures_line_plot(series, {}, 1, 14, "Length of the prefix of seq",
                                       "Letters counted, entry 1 (nt)",
                                       PlotPoint{true, 14, 8}, "your full input", kNote, true,
                                       false));
}

TEST(FiguresPrefix, NoSweep) {
  {
    // Two answered prefixes and the full text are too few points.
    PrefixRun run(kSeq);
    run.add("fail_below", InputValue::from_float(13));
    EXPECT_FALSE(run.sweep());
    EXPECT_EQ(t_solved.size(), 13u);
  }
  {
    // The same answer for every prefix.
    PrefixRun run(kSeq);
    run.add("flat", InputValue::from_float(1));
    run.context.items[0].value = JsonValue(1.0);
    EXPECT_FALSE(run.sweep());
  }
  {
    // The user's answer has no number for the tracked output: the re-solves
    // are still made and spent.
    PrefixRun run(kSeq);
    run.context.items[0].value = JsonValue("n/a");
    EXPECT_FALSE(run.sweep());
    EXPECT_EQ(run.budget.budgeted_solves, 13u);
  }
}

TEST(FiguresPrefix, ChoiceBetweenSweepAndGrid) {
  {
    PrefixRun run(kSeq);
    EXPECT_TRUE(figures_prefix_figure(run.context, run.budget));
    EXPECT_EQ(t_solved.size(), 13u);
  }
  {
    // Without a tracked output there is no prefix figure.
    PrefixRun run(kSeq);
    run.context.tracked.clear();
    EXPECT_FALSE(figures_prefix_figure(run.context, run.budget));
    EXPECT_TRUE(t_solved.empty());
  }
  {
    // Without a qualifying text there is none either.
    PrefixRun run("GC");
    EXPECT_FALSE(figures_prefix_figure(run.context, run.budget));
    EXPECT_TRUE(t_solved.empty());
  }
  {
    // Two qualifying texts ask for the grid; the sweep does not step in
    // for it, even when the grid is not drawn.
    PrefixRun run(kSeq);
    run.add("other", InputValue::from_text("GATTACA"));
    const std::optional<FigureDraft> d = figures_prefix_figure(run.context, run.budget);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->title, "Fraction of G + C for the prefixes of seq and other");
    PrefixRun small(kSeq, 8);
    small.add("other", InputValue::from_text("GATTACA"));
    EXPECT_FALSE(figures_prefix_figure(small.context, small.budget));
    EXPECT_TRUE(t_solved.empty());
  }
}

}}  // namespace
}  // namespace qd
