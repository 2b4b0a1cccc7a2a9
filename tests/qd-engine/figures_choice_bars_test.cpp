// The bar figures that need no sweep: the shared computed-value title, bars
// of an object's named numbers, the numeric answers of one unit side by
// side, and the bars of every choice of a choice input, re-solved on a small
// pack whose procedure records each mode it was solved with, fails for one
// mode, and ignores another input's choice.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_choice_bars.h"
#include "solve/engine.h"
#include "../support/figure_items.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// The classes of the bars, in drawing order (category by category).
std::vector<std::string> bar_classes(const std::string& body) {
  std::vector<std::string> out;
  const std::string head = "<rect class=\"qdp-b";
  // Searching again from at + 1 moves past the match just found, so the loop ends once the last
  // bar has been read.
  for (size_t at = body.find(head); at != std::string::npos; at = body.find(head, at + 1)) {
    // 13 is the length of <rect class=" alone, not of the whole search head, so the class is read
    // from its own first letter. The head leaves the closing quote open, which lets it match both
    // qdp-b and qdp-b4.
    const size_t from = at + 13;
    out.push_back(body.substr(from, body.find('"', from) - from));
  }
  return out;
}

TEST(FiguresChoiceBars, ComputedTitle) {
  const std::string long_text(80, 'a');
  struct Case {
    std::string text;
    std::string title;
  };
  // A leading article followed by a blank, in any case, selects the ", as computed" form and only
  // has its first letter raised. Other texts go behind "The computed " with a lowered first
  // letter, unless they open with an abbreviation such as ATP. "Theory value" and a bare "The"
  // show that the blank after the article is part of the match.
  const std::vector<Case> cases = {
      {"Concentration", "The computed concentration"},
      {"The total charge", "The total charge, as computed"},
      {"The rate", "The rate, as computed"},
      {"the rate", "The rate, as computed"},
      {"THE SUM", "THE SUM, as computed"},
      {"Theory value", "The computed theory value"},
      {"The", "The computed the"},
      {"ATP level", "The computed ATP level"},
      {"", "The computed "},
      {long_text, "The computed " + long_text},  // whole: a title names what it shows
  };
  // The streamed text names the failing row, since all rows share this one line.
  for (const Case& c : cases) EXPECT_EQ(figures_computed_title(c.text), c.title) << c.text;
}

TEST(FiguresChoiceBars, ChoiceEntryTexts) {
  // There is one label more than there are values: the entries stop with the values, so "high"
  // gets none, while a value that is present but empty reads "no answer".
  const std::vector<std::string> labels = {"low", "mid", "high"};
  const std::vector<std::optional<double>> values = {1.23456, std::nullopt};
  EXPECT_EQ(figures_choice_entry_texts(labels, values),
            (std::vector<std::string>{"low: 1.23456", "mid: no answer"}));
}

TEST(FiguresNumericEntryBars, WhichObjectsQualify) {
  // 31 and 30 entries sit on either side of the size limit: the larger object gives no figure at
  // all rather than a shortened one, even with a minimum of 1.
  JsonObject wide;
  for (int k = 0; k < 31; ++k) wide.append("k" + std::to_string(k), JsonValue(k));
  JsonObject thirty;
  for (int k = 0; k < 30; ++k) thirty.append("k" + std::to_string(k), JsonValue(k + 1));
  struct Case {
    const char* what;
    JsonValue value;
    size_t minimum;
    std::optional<size_t> bars;  // absent: no figure
  };
  // The minimum counts entries that can be drawn, not all entries. {"a": 1e400, "b": 2, "c": 3}
  // still passes a minimum of 2 because b and c remain, while {"a": 1.5, "b": "x"} has one usable
  // number and fails it. An object holding both re and im is refused whatever the minimum; re
  // alone is an ordinary entry.
  const std::vector<Case> cases = {
      {"a number and a text, minimum 2", parse(R"({"a": 1.5, "b": "x"})"), 2, std::nullopt},
      {"a number and a text, minimum 1", parse(R"({"a": 1.5, "b": "x"})"), 1, 1},
      {"31 entries", JsonValue(wide), 1, std::nullopt},
      {"30 entries", JsonValue(thirty), 2, 30},
      {"a complex number", parse(R"({"re": 1, "im": 2})"), 1, std::nullopt},
      {"re without im", parse(R"({"re": 1, "x": 2})"), 2, 2},
      {"one entry, minimum 2", parse(R"({"a": 1})"), 2, std::nullopt},
      {"a number beyond double", parse(R"({"a": 1e400, "b": 2, "c": 3})"), 2, 2},
      {"a list", parse("[1, 2, 3]"), 1, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<FigureDraft> d =
        figures_numeric_entry_bars(context_of({item("conc", "", "", c.value)}), c.minimum);
    // A mismatch here ends the test, so the count below is only read from a row that expects a
    // figure.
    ASSERT_EQ(d.has_value(), c.bars.has_value()) << c.what;
    if (d) {
      EXPECT_EQ(count_of(d->body, "<rect class=\"qdp-b\""), *c.bars) << c.what;
    }
  }
}

TEST(FiguresNumericEntryBars, FirstQualifyingItemIsDrawnWithItsLabel) {
  // "flag" comes first but holds no number and is passed over. "later" would qualify too, yet it
  // must not be drawn because "conc" stands before it.
  const PlannerContext ctx = context_of({
      item("flag", "", "", parse(R"({"only": "text"})")),
      item("conc", "mM", "concentration by species",
           parse(R"({"ATP": 1.23456, "phosphocreatine": 0.25, "note": "x"})")),
      item("later", "", "", parse(R"({"a": 1, "b": 2})")),
  });
  const std::optional<FigureDraft> d = figures_numeric_entry_bars(ctx, 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The computed concentration by species");
  // The text entry "note" is missing from the caption as well as from the bars, so both list the
  // same entries.
  EXPECT_EQ(d->caption,
            "Concentration by species for your inputs: ATP 1.23456, phosphocreatine 0.25.");
  EXPECT_EQ(count_of(d->body, "<rect class=\"qdp-b\""), 2u);
  // Two slots of 204 units: the name fits whole.
  EXPECT_NE(d->body.find(">phosphocreatine<"), std::string::npos);
  // The item's meaning with its unit in brackets becomes the axis title; the surrounding > and <
  // make the search match the whole text element.
  EXPECT_NE(d->body.find(">Concentration by species (mM)<"), std::string::npos);
}

TEST(FiguresSideBySide, GroupsByUnit) {
  // Fifteen values of one unit exceed the twelve bars the figure draws; the row that uses them
  // expects a shortened figure, unlike the oversized object above, which gives none.
  std::vector<NamedValue> fifteen;
  for (int k = 0; k < 15; ++k) fifteen.push_back(item("q" + std::to_string(k), "mM", "", JsonValue(k + 1)));
  struct Case {
    const char* what;
    std::vector<NamedValue> items;
    size_t minimum;
    std::optional<size_t> bars;
    std::string title;
    std::string y_title;
  };
  // The largest group of one unit is drawn, and among equal groups the one whose first item comes
  // earliest. Items with unit "1" or none form no group unless a unit is given as the fifth
  // argument of item: in the row of phase durations four values share h and beat the single value
  // in s, while the plain fraction f stays out.
  const std::vector<Case> cases = {
      {"two of mM beat one of s",
       {item("a", "mM", "", JsonValue(1)), item("t", "s", "", JsonValue(2)),
        item("b", "mM", "", JsonValue(3))},
       2, 2, "The computed values side by side", "Value (mM)"},
      {"a tie goes to the earliest group",
       {item("t", "s", "", JsonValue(2)), item("a", "mM", "", JsonValue(1)),
        item("u", "s", "", JsonValue(4)), item("b", "mM", "", JsonValue(3))},
       2, 2, "The computed values side by side", "Value (s)"},
      // A fraction beside a percent beside a count: all "1" or no unit, and
      // not to be read off one scale.
      {"unit 1 groups nothing", {item("a", "1", "", JsonValue(1)), item("b", "1", "", JsonValue(2))},
       2, std::nullopt, "", ""},
      {"no unit groups nothing", {item("a", "", "", JsonValue(0.5)), item("b", "", "", JsonValue(50))},
       1, std::nullopt, "", ""},
      {"a unit beside unitless values stands alone",
       {item("f", "", "", JsonValue(0.5)), item("n", "bp", "", JsonValue(3000)),
        item("p", "1", "", JsonValue(50))},
       1, 1, "The computed N", "Value (bp)"},
      {"texts, lists and huge numbers are left out",
       {item("a", "", "", JsonValue("x")), item("b", "", "", parse("[1, 2]")),
        item("c", "", "", parse("1e400")), item("d", "", "", JsonValue(4))},
       2, std::nullopt, "", ""},
      {"fifteen of one unit draw twelve", fifteen, 2, 12, "The computed values side by side",
       "Value (mM)"},
      {"nothing numeric", {item("a", "", "", JsonValue("x"))}, 1, std::nullopt, "", ""},
      // Plain numbers whose meanings state one unit share it, whatever the
      // other outputs are; one stated unit alone draws no pair.
      {"four phase durations in hours beside a total in s",
       {item("Tc", "s", "", JsonValue(86400)), item("G1_h", "1", "G1 duration in hours", JsonValue(10.8), "h"),
        item("S_h", "", "S duration in hours", JsonValue(8.4), "h"),
        item("G2_h", "1", "G2 duration in hours", JsonValue(3.6), "h"),
        item("M_h", "1", "M duration in hours", JsonValue(1.2), "h"),
        item("f", "1", "fraction in G1", JsonValue(0.45))},
       2, 4, "The computed values side by side", "Value (h)"},
      {"one stated unit is no pair",
       {item("t_h", "1", "time in hours", JsonValue(3), "h"), item("m", "1", "mass in ng", JsonValue(4), "ng")},
       2, std::nullopt, "", ""},
      {"a meaning that ends in words states no unit",
       {item("a", "1", "change in the pH", JsonValue(1)), item("b", "1", "change in the pH", JsonValue(2))},
       2, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    const std::optional<FigureDraft> d = figures_side_by_side(context_of(c.items), c.minimum);
    ASSERT_EQ(d.has_value(), c.bars.has_value()) << c.what;
    // Rows without a figure leave both titles empty, so there is nothing further to compare.
    if (!d) continue;
    EXPECT_EQ(count_of(d->body, "<rect class=\"qdp-b\""), *c.bars) << c.what;
    EXPECT_EQ(d->title, c.title) << c.what;
    EXPECT_NE(d->body.find(">" + c.y_title + "<"), std::string::npos) << c.what;
  }
}

TEST(FiguresSideBySide, GoldenCaptions) {
  // The two mL values form the group although the bp value stands between them. The caption keeps
  // their order, rounds 57.142857 to six digits, and repeats the name in brackets where an item
  // has no meaning.
  const PlannerContext pair = context_of({
      item("V_stock", "mL", "volume of the stock", JsonValue(0.571428)),
      item("length", "bp", "", JsonValue(7)),
      item("V_water", "mL", "", JsonValue(57.142857)),
  });
  const std::optional<FigureDraft> d = figures_side_by_side(pair, 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->caption,
            "Every answer of one unit for your inputs: V_stock (volume of the stock) = 0.571428 mL; "
            "V_water (V_water) = 57.1429 mL.");

  // One item is refused at a minimum of 2 and drawn at 1, where the title names the quantity and
  // the caption speaks of a single answer.
  const PlannerContext single = context_of({item("Km", "mM", "Michaelis constant", JsonValue(2.5))});
  EXPECT_FALSE(figures_side_by_side(single, 2));
  const std::optional<FigureDraft> one = figures_side_by_side(single, 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->title, "The computed Michaelis constant");
  EXPECT_EQ(one->caption, "The answer for your inputs: Km (Michaelis constant) = 2.5 mM.");
  EXPECT_EQ(count_of(one->body, "<rect class=\"qdp-b\""), 1u);
}

// --- choice bars, re-solved on a pack --------------------------------------

constexpr const char* kPack = R"json({
  "model": "figures_choice_bars_test",
  "kinds": {},
  "relations": [],
  "procedures": [
    {
      "key": "t_mode", "name": "Mode", "native": true, "method": "y = x times the mode's factor",
      "primary": "y",
      "inputs": [
        {"symbol": "x", "kind": "number", "meaning": "the amount"},
        {"symbol": "flat", "kind": "number", "meaning": "a setting without effect", "type": "choice",
         "required": false, "choices": ["a", "b"]},
        {"symbol": "mode", "kind": "number", "meaning": "Reaction mode", "type": "choice",
         "required": false, "choices": ["low", "mid", "high", "broken", "Mid", "near", "apart"]}
      ],
      "outputs": [{"symbol": "y", "kind": "number", "meaning": "product yield"}]
    }
  ]
})json";

// The modes the procedure was solved with on this thread, in order.
thread_local std::vector<std::string> t_modes;

// Computes y as x times a factor chosen by mode; low and other unnamed modes keep the factor 1.
// The flat input is never read, so changing it cannot change y. An absent x counts as 0 and an
// absent mode as an empty text.
RunResult test_run(std::string_view key, const InputArgs& args) {
  if (key != "t_mode") return RunNothing{};
  auto x_it = args.find("x");
  const double x = x_it != args.end() && x_it->second.as_float() ? *x_it->second.as_float() : 0.0;
  auto m_it = args.find("mode");
  const std::string mode =
      m_it != args.end() && m_it->second.as_text() ? *m_it->second.as_text() : "";
  // Recorded before the broken mode returns, so failed solves show up in the list too. Only the
  // mode is kept: a re-solve for the flat input therefore appears as the user's own mode.
  t_modes.push_back(mode);
  double factor = 1;
  if (mode == "mid" || mode == "Mid") factor = 2;
  if (mode == "high") factor = 3;
  // With x = 4, mid gives 8; this factor adds about 8e-13 to it and the next one about 8e-11,
  // which brackets the spread at which a figure is drawn.
  if (mode == "near") factor = 2 * (1 + 1e-13);  // within rounding noise of mid
  if (mode == "apart") factor = 2 * (1 + 1e-11);
  if (mode == "broken") return RunInvalid{"no answer in this mode"};
  return RunDone{{{"y", JsonValue(x * factor)}}, 0.0};
}

const Model& test_model() {
  // Loaded once, on first use, and shared by the tests, with test_run as the function that solves
  // its procedures.
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

// Holds what one call of the figure needs: a budget, the user's request and the records of its
// inputs. The budget's clock reads the member now through this, so an object must stay where it
// was built. No test moves now, so no time passes and the points decide how many re-solves fit.
struct ChoiceRun {
  std::chrono::nanoseconds now{0};
  SampleBudget budget;
  PlannerContext context;

  // The user's answer (x = 4 in mode mid) is already adopted; its items say
  // y = 8.
  ChoiceRun(std::string mode, std::optional<uint64_t> points = std::nullopt,
            std::vector<std::string> mode_choices = {"low", "mid", "high", "broken"})
      : budget(figures_budget_new(test_model(), "t_mode", std::nullopt, points, std::nullopt,
                                  [this] { return now; })) {
    // The answer must be adopted before draw. It costs no sample, so samples_taken still starts at
    // 0. EXPECT is used because the ASSERT macros cannot return from a constructor.
    EXPECT_TRUE(
        figures_budget_adopt(budget, FiguresSolved{answer_with_outcome(kOutcomeSolved, ""), 0}));
    // Fixed at 8 whatever mode is passed in, so a test that changes the mode still has the same
    // answer to read. The unit mM comes from here; the pack states none.
    context.items = {item("y", "mM", "product yield", JsonValue(8.0))};
    context.tracked = {ItemRef{"y", std::nullopt}};
    context.note = "note";
    // The order matters: flat stands before mode, so it is tried first and spends its sample
    // first. Tests also reach it by position, as entry 1.
    context.request = {{"x", InputValue::from_float(4)},
                       {"flat", InputValue::from_text("a")},
                       {"mode", InputValue::from_text(std::move(mode))}};
    // The tests change these records by position: 1 is flat and 2 is mode.
    context.inputs = {
        FigureInputRecord{"x", "the amount", "number", "", std::nullopt, std::nullopt, {}, nullptr},
        FigureInputRecord{"flat", "a setting without effect", "choice", "", std::nullopt,
                          std::nullopt, {"a", "b"}, nullptr},
        FigureInputRecord{"mode", "Reaction mode", "choice", "", std::nullopt, std::nullopt,
                          std::move(mode_choices), nullptr},
    };
    // The list is shared by the whole thread, so building a new run also discards the record of
    // the one before. Clearing it last leaves only the solves that draw causes.
    t_modes.clear();
  }

  std::optional<FigureDraft> draw() { return figures_choice_bars(context, budget); }
};

TEST(FiguresChoiceBarsSolve, UserChoiceHighlightedOthersResolved) {
  // The blanks and capitals show that the user's text is matched to a choice without regard to
  // either: it still highlights mid and is solved as "mid".
  ChoiceRun run(" MID ");
  const std::optional<FigureDraft> d = run.draw();
  ASSERT_TRUE(d);
  // The flat input was tried first and spent one sample without a spread
  // (its re-solve keeps the user's mode); the user's own mode is read from
  // the answer, not solved again.
  EXPECT_EQ(t_modes, (std::vector<std::string>{"mid", "low", "high", "broken"}));
  EXPECT_EQ(d->title, "Product yield for each choice of reaction mode");
  EXPECT_EQ(d->caption,
            "Product yield for every choice of mode, every other input as you entered it "
            "(highlighted: your choice). low: 4 mM; mid: 8 mM; high: 12 mM; broken: no answer.");
  // The broken mode has no bar.
  EXPECT_EQ(bar_classes(d->body), (std::vector<std::string>{"qdp-b4", "qdp-b", "qdp-b4"}));
  EXPECT_NE(d->body.find(">Reaction mode<"), std::string::npos);
  EXPECT_NE(d->body.find(">Product yield (mM)<"), std::string::npos);
}

TEST(FiguresChoiceBarsSolve, HighlightCases) {
  struct Case {
    const char* what;
    std::string mode;
    std::vector<std::string> choices;
    std::vector<std::string> bars;
    std::string entries;
  };
  // When the user's value matches no choice, no bar can stand out and all take the plain class.
  // When "mid" and "Mid" both match, both show the answer's 8, but only the later one is
  // highlighted.
  const std::vector<Case> cases = {
      {"a value among no choice", "fast", {"low", "mid", "high"}, {"qdp-b", "qdp-b", "qdp-b"},
       "low: 4 mM; mid: 8 mM; high: 12 mM"},
      {"the last of two case variants", "mid", {"low", "mid", "Mid", "high"},
       {"qdp-b4", "qdp-b4", "qdp-b", "qdp-b4"}, "low: 4 mM; mid: 8 mM; Mid: 8 mM; high: 12 mM"},
  };
  for (const Case& c : cases) {
    ChoiceRun run(c.mode, std::nullopt, c.choices);
    const std::optional<FigureDraft> d = run.draw();
    ASSERT_TRUE(d) << c.what;
    EXPECT_EQ(bar_classes(d->body), c.bars) << c.what;
    // Starting at the closing bracket and ending with the full stop pins the complete list, so an
    // additional or missing entry fails.
    EXPECT_NE(d->caption.find("choice). " + c.entries + "."), std::string::npos) << c.what;
  }
  // With two variants both match: only "high" and "low" are re-solved.
  ChoiceRun run("mid", std::nullopt, {"low", "mid", "Mid", "high"});
  ASSERT_TRUE(run.draw());
  // The leading "mid" belongs to the flat input's re-solve. "Mid" is absent because its value was
  // read from the answer.
  EXPECT_EQ(t_modes, (std::vector<std::string>{"mid", "low", "high"}));
}

TEST(FiguresChoiceBarsSolve, SpreadMustBeMoreThanRoundingNoise) {
  struct Case {
    const char* other;
    bool drawn;
  };
  for (const Case& c : std::vector<Case>{{"near", false}, {"apart", true}}) {
    ChoiceRun run("mid", std::nullopt, {"mid", c.other});
    EXPECT_EQ(run.draw().has_value(), c.drawn) << c.other;
  }
}

TEST(FiguresChoiceBarsSolve, WhichInputsGiveAFigure) {
  {
    // Every choice gives no answer but one: no spread.
    ChoiceRun run("mid", std::nullopt, {"mid", "broken"});
    EXPECT_FALSE(run.draw());
  }
  {
    ChoiceRun run("mid");
    // Without a tracked output there is no quantity to compare, and the empty list shows that this
    // is noticed before a sample is spent.
    run.context.tracked.clear();
    EXPECT_FALSE(run.draw());
    EXPECT_TRUE(t_modes.empty());
  }
  {
    // Twelve choices are tried, thirteen are not (unlisted ones give no
    // answer, so only low and high have bars).
    for (size_t n : {12, 13}) {
      // The user's mid is deliberately not among these choices, so none can be read from the
      // answer: twelve choices cost twelve samples, failed ones included, and thirteen cost none.
      std::vector<std::string> many = {"low", "high"};
      while (many.size() < n) many.push_back("m" + std::to_string(many.size()));
      ChoiceRun run("mid", std::nullopt, many);
      // Keeps flat from spending a sample, so that samples_taken counts the mode's re-solves
      // alone.
      run.context.inputs[1].choices = {"a"};  // one choice: never tried
      EXPECT_EQ(run.draw().has_value(), n == 12) << n;
      EXPECT_EQ(run.budget.samples_taken, n == 12 ? 12u : 0u) << n;
    }
  }
  {
    // A number input is never tried, whatever choices its record lists.
    ChoiceRun run("mid");
    run.context.inputs[2].type = "number";
    EXPECT_FALSE(run.draw());
    // The one solve recorded is flat's. Mode has no turn of its own, and flat shows no spread, so
    // no figure results.
    EXPECT_EQ(t_modes, (std::vector<std::string>{"mid"}));
  }
}

TEST(FiguresChoiceBarsSolve, BudgetDecidesWhichInputsAreTried) {
  // Three points allow three re-solves: the flat input spends one, and the
  // mode's three no longer fit.
  {
    // Flat's other choice takes one of the three points and leaves two, but low, high and broken
    // need three. An input that does not fit is skipped whole: none of its choices is solved,
    // rather than the first two.
    ChoiceRun run("mid", 3);
    EXPECT_FALSE(run.draw());
    EXPECT_EQ(t_modes, (std::vector<std::string>{"mid"}));
  }
  {
    // Without the flat input first, the mode fits exactly.
    ChoiceRun run("mid", 3);
    // Entry 1 of the request is flat. Its record stays in the inputs, so this also shows that an
    // input missing from the request is not tried.
    run.context.request.erase(run.context.request.begin() + 1);
    EXPECT_TRUE(run.draw());
    // All three points go to mode: three re-solves against a budget of three still fit, so the
    // limit is inclusive.
    EXPECT_EQ(t_modes, (std::vector<std::string>{"low", "high", "broken"}));
  }
}

}}  // namespace
}  // namespace qd
