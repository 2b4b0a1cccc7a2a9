// The entries plot of list answers: which lists count as numeric, when a
// rising list is drawn against and when entries are drawn one by one, its
// ranges, stems and dots, the companion lists it picks, its golden titles
// and captions, and the table reader of list inputs.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_entries_plot.h"
#include "../support/figure_items.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// Each entry goes in as a double, so {1, 2} gives numbers with a fractional type but whole values.
// The tests that turn on "whole-numbered" lists therefore turn on the values, not on how they are
// stored.
JsonValue numbers(const std::vector<double>& values) {
  JsonArray a;
  for (double v : values) a.emplace_back(v);
  return JsonValue(std::move(a));
}

// Entry k is start + step * k, worked out afresh instead of by repeated adding, so rounding does
// not build up along a long list. ramp(5, 0.5, 1) gives 0.5, 1.5, 2.5, 3.5, 4.5, and n = 0 gives
// an empty list.
std::vector<double> ramp(size_t n, double start, double step) {
  std::vector<double> out;
  for (size_t k = 0; k < n; ++k) out.push_back(start + step * static_cast<double>(k));
  return out;
}

// The d attribute of the first path of this class.
std::string path_of(const std::string& body, const std::string& cls) {
  // The quote that closes the class name makes the match exact: asking for qdp-c does not find a
  // path of class qdp-c2.
  const std::string head = "<path class=\"" + cls + "\" d=\"";
  const size_t at = body.find(head);
  // An absent path gives the empty string, which the callers rely on to tell whether a series was
  // drawn.
  if (at == std::string::npos) return "";
  const size_t from = at + head.size();
  return body.substr(from, body.find('"', from) - from);
}

// Each value is the only item of its context, so the list filter and the plot must give the same
// verdict: one numeric list and a figure, or no list and no figure. Both edges of the length range
// are tried from either side, 1 against 2 and 400 against 401.
TEST(FiguresEntriesPlot, NumericListsAreTwoToFourHundredFiniteNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    JsonValue value;
    bool numeric;
  };
  // The value beyond double comes from parsed text because numbers() takes doubles and could not
  // carry it. One bad entry refuses the whole list; it is not dropped to leave the two good ones.
  const std::vector<Case> cases = {
      {"one entry", numbers({2.5}), false},
      {"two entries", numbers({2.5, 3.5}), true},
      {"five entries", numbers(ramp(5, 0.5, 1)), true},
      {"400 entries", numbers(ramp(400, 0.5, 1)), true},
      {"401 entries", numbers(ramp(401, 0.5, 1)), false},
      {"a NaN entry (stored as null)", numbers({1.5, nan, 2.5}), false},
      {"a number beyond double", parse("[1.5, 1e400, 2.5]"), false},
      {"a text entry", parse(R"([1.5, "2", 2.5])"), false},
      {"an object", parse(R"({"a": 1, "b": 2})"), false},
      {"a plain number", JsonValue(3.5), false},
  };
  for (const Case& c : cases) {
    const PlannerContext ctx = context_of({item("a", "", "", c.value)});
    EXPECT_EQ(figures_numeric_lists(ctx.items).size(), c.numeric ? 1u : 0u) << c.what;
    EXPECT_EQ(figures_entries_plot(ctx).has_value(), c.numeric) << c.what;
  }
}

// All conditions of the against form hold here: t rises strictly, has at least four entries, and c
// has the same length and some fractional values. The tests after this one take these conditions
// away.
TEST(FiguresEntriesPlot, RisingListWithFractionalPartnerIsDrawnAgainst) {
  const PlannerContext ctx = context_of({
      item("t", "s", "time", numbers({0, 1, 2, 3, 4})),
      item("c", "mM", "concentration", numbers({0.5, 1.25, 2.5, 3.75, 4.5})),
  });
  const std::optional<FigureDraft> d = figures_entries_plot(ctx);
  ASSERT_TRUE(d);
  // Title and axes are worded from the meanings, with the unit in brackets on the axes, while the
  // caption uses the symbols c and t.
  EXPECT_EQ(d->title, "Concentration against time");
  EXPECT_EQ(d->caption, "The computed c plotted against t (5 points, from your inputs).");
  EXPECT_EQ(count_of(d->body, "<circle class=\"qdp-d\""), 5u);
  // Each point of the path is written as an x,y pair, so counting commas counts points.
  EXPECT_EQ(count_of(path_of(d->body, "qdp-c"), ","), 5u);
  EXPECT_NE(d->body.find("Concentration (mM)"), std::string::npos);
  EXPECT_NE(d->body.find("Time (s)"), std::string::npos);
  // One y list: no legend swatches.
  EXPECT_EQ(count_of(d->body, "qdp-b"), 0u);
}

// Every case keeps t as the first list and breaks one condition of the against form. The figure
// then falls back to drawing the entries of t alone, as the partner has another unit and so cannot
// join it as a companion.
TEST(FiguresEntriesPlot, WhenTheAgainstFormDoesNotApply) {
  struct Case {
    const char* what;
    std::vector<NamedValue> items;
    std::string title;
  };
  // Three entries fail where four pass: the test with several y lists plots against a t of four
  // entries.
  const std::vector<Case> cases = {
      {"three entries are too few to plot against",
       {item("t", "s", "time", numbers({0, 1, 2})),
        item("c", "mM", "concentration", numbers({0.5, 1.5, 2.5}))},
       "The computed time"},
      {"partner of whole numbers only",
       {item("t", "s", "time", numbers({0, 1, 2, 3, 4})),
        item("n", "", "count", numbers({3, 1, 4, 1, 5}))},
       "The computed time"},
      {"not strictly rising",
       {item("t", "s", "time", numbers({0, 1, 1, 3, 4})),
        item("c", "mM", "concentration", numbers({0.5, 1.5, 2.5, 3.5, 4.5}))},
       "The computed time"},
      {"partner of another length",
       {item("t", "s", "time", numbers({0, 1, 2, 3, 4})),
        item("c", "mM", "concentration", numbers({0.5, 1.5, 2.5, 3.5}))},
       "The computed time"},
  };
  for (const Case& c : cases) {
    const std::optional<FigureDraft> d = figures_entries_plot(context_of(c.items));
    ASSERT_TRUE(d) << c.what;
    EXPECT_EQ(d->title, c.title) << c.what;
    // Circles belong to the against form and rectangles to the bars of the entries form, so these
    // two checks tell which form was drawn even if the titles were reworded.
    EXPECT_EQ(count_of(d->body, "<circle"), 0u) << c.what;
    EXPECT_NE(d->body.find("<rect"), std::string::npos) << c.what;
  }
}

// Both axes are widened by 6 % of their span on each side: 0.06 * 7.5 = 0.45 for y and 0.06 * 4 =
// 0.24 for x. Only y is stretched to reach 0 first; x starts from its own least value, 1.
TEST(FiguresEntriesPlot, AgainstRangeIncludesZeroAndIsWidened) {
  // y from 2.5 to 7.5 becomes -0.45 to 7.95: 0 sits at 278 - 234 * 0.45 / 8.4
  // and 7.5 at 278 - 234 * 7.95 / 8.4.
  const PlannerContext ctx = context_of({
      item("t", "s", "time", numbers({1, 2, 3, 4, 5})),
      item("c", "mM", "concentration", numbers({2.5, 3.5, 4.5, 6.5, 7.5})),
  });
  // The first point pins a stem and the last a dot. The stem of (1, 2.5) ends at 278 - 234 * 2.95
  // / 8.4 = 195.8.
  const std::optional<FigureDraft> d = figures_entries_plot(ctx);
  ASSERT_TRUE(d);
  // x from 1 to 5 widened by 0.24 a side: 1 sits at 96 + 408 * 0.24 / 4.48.
  EXPECT_NE(d->body.find(R"(<line class="qdp-g" x1="117.9" y1="265.5" x2="117.9" y2="195.8"/>)"),
            std::string::npos);
  // The last point has x = 5, which sits at 96 + 408 * 4.24 / 4.48 = 482.1.
  EXPECT_NE(d->body.find(R"(<circle class="qdp-d" cx="482.1" cy="56.5" r="3.5"/>)"),
            std::string::npos);
}

// The three marks have separate limits: stems vanish altogether above 40 points, dots stop at 200,
// and the path still takes every point, so a long list loses decoration but no data.
TEST(FiguresEntriesPlot, StemsAndDotsAreCappedWhilePathsJoinEveryPoint) {
  struct Case {
    size_t n;
    size_t stems;
    size_t dots;
  };
  // 40 and 41 stand on either side of the stem limit; 250 goes past the dot limit, where the path
  // must still hold 250 points.
  for (const Case& c : std::vector<Case>{{40, 40, 40}, {41, 0, 41}, {250, 0, 200}}) {
    const PlannerContext ctx = context_of({
        item("t", "s", "time", numbers(ramp(c.n, 0, 1))),
        item("c", "mM", "concentration", numbers(ramp(c.n, 0.5, 0.25))),
    });
    const std::optional<FigureDraft> d = figures_entries_plot(ctx);
    ASSERT_TRUE(d) << c.n;
    EXPECT_EQ(count_of(d->body, "<circle class=\"qdp-d\""), c.dots) << c.n;
    EXPECT_EQ(count_of(path_of(d->body, "qdp-c"), ","), c.n) << c.n;
    // A stem rises from the height of 0 (here 278 - 234 * 0.06 / 1.12); the
    // frame's grid line at 0 starts at the plot's left edge instead.
    const std::string stem_head = R"(<line class="qdp-g" x1=")";
    // The height of 0 is the same for all three lengths: with y from 0 to some maximum M, the
    // widened range is 1.12 M and 0 lies 0.06 M above its foot, so M cancels out.
    size_t stems = 0;
    for (size_t at = d->body.find(stem_head); at != std::string::npos;
         at = d->body.find(stem_head, at + 1)) {
      // The text is cut at the end of this one element, so that attributes of the next element
      // cannot satisfy the checks below.
      const std::string line = d->body.substr(at, d->body.find("/>", at) - at);
      // The first point has t = 0 but is still counted: the widening moves it to 96 + 408 * 0.06 /
      // 1.12 = 117.9, clear of the left edge at 96 that marks the grid line.
      if (line.find(R"( y1="265.5")") != std::string::npos &&
          line.find(R"(x1="96")") == std::string::npos) {
        ++stems;
      }
    }
    EXPECT_EQ(stems, c.stems) << c.n;
  }
}

// The list of texts between a and b is passed over without ending the search, and the fourth
// fitting list, d, is left out because at most three are drawn. With several meanings to name, the
// title says "Value" instead of picking one.
TEST(FiguresEntriesPlot, SeveralYListsShareValueTitleAndLegend) {
  const PlannerContext ctx = context_of({
      item("t", "s", "time", numbers({0, 1, 2, 3})),
      item("a", "mM", "substrate", numbers({0.5, 0.25, 0.125, 0.0625})),
      item("label", "", "", parse(R"(["w", "x", "y", "z"])")),
      item("b", "mM", "product", numbers({0, 0.25, 0.375, 0.4375})),
      item("c", "mM", "waste", numbers({0.1, 0.2, 0.3, 0.4})),
      item("d", "mM", "fourth", numbers({0.1, 0.2, 0.3, 0.4})),
  });
  const std::optional<FigureDraft> d = figures_entries_plot(ctx);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Value against time");
  EXPECT_EQ(d->caption, "The computed a and b and c plotted against t (4 points, from your inputs).");
  // The first series has the bare class name and the later ones add 2 and 3, in the order of the
  // items.
  for (const char* cls : {"qdp-c", "qdp-c2", "qdp-c3"}) {
    EXPECT_FALSE(path_of(d->body, cls).empty()) << cls;
  }
  EXPECT_TRUE(path_of(d->body, "qdp-c4").empty());
  // The closing quote is part of each name, since qdp-d alone would also count the dots of qdp-d2
  // and qdp-d3.
  for (const char* dot : {"qdp-d\"", "qdp-d2\"", "qdp-d3\""}) {
    EXPECT_EQ(count_of(d->body, std::string("<circle class=\"") + dot), 4u) << dot;
  }
  for (const char* swatch : {"qdp-b\"", "qdp-b2\"", "qdp-b3\""}) {
    EXPECT_EQ(count_of(d->body, std::string("class=\"") + swatch), 1u) << swatch;
  }
}

// Eight values are written in full; with twelve, the first eight are written and 12 - 8 = 4 are
// counted. The limit touches the caption alone: the bars still show all entries.
TEST(FiguresEntriesPlot, EntriesCaptionListsAtMostEightValues) {
  struct Case {
    std::vector<double> values;
    std::string caption;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3, 4, 5, 6, 7, 8},
       "Every entry of conc as computed for your inputs (8 entries: 1, 2, 3, 4, 5, 6, 7, 8 mM)."},
      {{1.23456, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       "Every entry of conc as computed for your inputs (12 entries: 1.23456, 2, 3, 4, 5, 6, 7, 8 mM "
       "and 4 more)."},
  };
  for (const Case& c : cases) {
    const std::optional<FigureDraft> d =
        figures_entries_plot(context_of({item("conc", "mM", "the concentration", numbers(c.values))}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption, c.caption);
    // A meaning that already starts with "the" is not put after "The computed", which would double
    // the article; it takes the ending ", as computed" instead.
    EXPECT_EQ(d->title, "The concentration, as computed");
    // The class is left without its closing quote to count bars of any series. A single list has
    // no legend swatch, so the count equals the number of entries.
    EXPECT_EQ(count_of(d->body, "<rect class=\"qdp-b"), c.values.size());
  }
}

// The unit a meaning states in words ("in mM") leaves the title: the axis
// and the caption write it, in the one spelling the figure uses.
TEST(FiguresEntriesPlot, UnitInMeaningWrittenOnceInOneSpelling) {
  // mM and mmol/L are the same unit in two spellings, so the words "in mM" can be dropped from the
  // title without losing anything.
  const PlannerContext ctx = context_of({item("concentrations", "mmol/L",
                                              "concentration after each step in mM",
                                              numbers({10, 1, 0.1, 0.01}), "mmol/L")});
  const std::optional<FigureDraft> d = figures_entries_plot(ctx);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The computed concentration after each step");
  EXPECT_EQ(d->caption,
            "Every entry of concentrations as computed for your inputs (4 entries: 10, 1, 0.1, "
            "0.01 mmol/L).");
  // The search is case-sensitive, and "mmol/L" does not contain "mM", so the axis title in the
  // chosen spelling passes.
  EXPECT_EQ(d->body.find("mM"), std::string::npos) << d->body;
}

// v_min joins v_max because unit, length and whole-numbered values agree and both names start with
// "v_m". With three entries the against form is out of reach, although v_max rises strictly.
TEST(FiguresEntriesPlot, EntriesFormShowsListsThatResembleTheFirst) {
  const PlannerContext ctx = context_of({
      item("v_max", "mM", "greatest", numbers({3, 5, 7})),
      item("v_other_unit", "s", "other", numbers({1, 2, 3})),
      item("v_min", "mM", "least", numbers({1, 2, 2})),
      item("v_fractional", "mM", "fractional", numbers({1.5, 2, 2})),
      item("long", "mM", "other name", numbers({1, 2, 3})),
  });
  const std::optional<FigureDraft> d = figures_entries_plot(ctx);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "The computed v_max, v_min");
  // Only the values of the first list are written out, and "v_max first" says whose they are.
  EXPECT_EQ(d->caption,
            "Every entry of v_max, v_min as computed for your inputs (3 entries, v_max first: 3, 5, "
            "7 mM).");
  EXPECT_NE(d->body.find(">Value (mM)<"), std::string::npos);
  EXPECT_EQ(count_of(d->body, "<rect class=\"qdp-b\""), 3u + 1u);  // bars and swatch
  EXPECT_EQ(count_of(d->body, "<rect class=\"qdp-b2\""), 3u + 1u);
}

// The names share "rat", so both lists are drawn under one axis title. The unit "1" marks a plain
// number and must not show up as "Value (1)"; the angle brackets in the search make it match the
// whole text.
TEST(FiguresEntriesPlot, SeveralListsWithoutUnitAreTitledValue) {
  const PlannerContext ctx = context_of({
      item("ratio_a", "1", "", numbers({3, 5, 7})),
      item("ratio_b", "1", "", numbers({1, 2, 2})),
  });
  const std::optional<FigureDraft> d = figures_entries_plot(ctx);
  ASSERT_TRUE(d);
  EXPECT_NE(d->body.find(">Value<"), std::string::npos);
}

// The slot is the plot width shared out among the bars, 408 / 3 = 136. The second row of a broken
// label sits 13 units below the first, at 311 after 298.
TEST(FiguresEntriesPlot, TextListSuppliesBarLabelsUpToFortyEntries) {
  const PlannerContext three = context_of({
      item("amount", "", "amount", numbers({1, 2, 3})),
      item("names", "", "", parse(R"(["Adenosine triphosphate", "ADP", "AMP"])")),
  });
  const std::optional<FigureDraft> d = figures_entries_plot(three);
  ASSERT_TRUE(d);
  // Too wide for its slot of 136 units: whole on two rows, broken at the blank.
  EXPECT_NE(d->body.find(R"(y="298" text-anchor="middle">Adenosine<)"), std::string::npos) << d->body;
  EXPECT_NE(d->body.find(R"(y="311" text-anchor="middle">triphosphate<)"), std::string::npos) << d->body;
  EXPECT_NE(d->body.find(">AMP<"), std::string::npos);
  EXPECT_NE(d->body.find(">Entry<"), std::string::npos);

  // One entry past the limit, the bars give way to a path and the names go with them, though the
  // text list still matches the numbers in length.
  JsonArray texts;
  for (int k = 0; k < 41; ++k) texts.emplace_back("name" + std::to_string(k));
  const PlannerContext many = context_of({
      item("amount", "", "amount", numbers(ramp(41, 1, 2))),
      item("names", "", "", JsonValue(std::move(texts))),
  });
  const std::optional<FigureDraft> line = figures_entries_plot(many);
  ASSERT_TRUE(line);
  // This one search covers name3 and name30 to name39, so a thinned-out set of labels would very
  // likely be caught too.
  EXPECT_EQ(line->body.find("name3"), std::string::npos);
  EXPECT_EQ(count_of(line->body, "<rect class=\"qdp-b"), 0u);
  EXPECT_NE(line->body.find("<path"), std::string::npos);
  EXPECT_EQ(line->title, "The computed amount");
}

// The reference v_max holds whole numbers, and each refused case differs from a fitting companion
// in one respect: name, unit, length or whole-numbered values.
TEST(FiguresEntriesPlot, ResemblingSeriesRules) {
  struct Case {
    const char* name;
    const char* unit;
    std::vector<double> values;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"v_min", "mM", {1, 2, 3}, true},       // shares its first three characters
      {"k_max", "mM", {1, 2, 3}, true},       // shares its last three
      {"xyz", "mM", {1, 2, 3}, false},        // neither
      {"v_min", "M", {1, 2, 3}, false},       // another unit
      {"v_min", "mM", {1, 2}, false},         // another length
      {"v_min", "mM", {1, 2, 3.5}, false},    // not whole-numbered like the reference
  };
  for (const Case& c : cases) {
    std::vector<NamedValue> items = {item("v_max", "mM", "", numbers({4, 5, 6})),
                                     item(c.name, c.unit, "", numbers(c.values))};
    const std::vector<NumericList> lists = figures_numeric_lists(items);
    // Both lists must have passed the numeric filter first, so that a refusal below comes from the
    // resemblance rules.
    ASSERT_EQ(lists.size(), 2u);
    // The walk returns the reference itself before any companion, as pointers into lists, so lists
    // must stay alive and unchanged while the iterator is in use.
    EntrySeriesIterator it(lists, lists[0], 3);
    EXPECT_EQ(it.next(), &lists[0]) << c.name;
    EXPECT_EQ(it.next() == &lists[1], c.taken) << c.name << " " << c.unit;
  }

  // Two short names resemble each other; the take count ends the walk.
  std::vector<NamedValue> items;
  // All four lists would fit one another. The limit of 3 includes the reference, so b and c are
  // taken and d is not.
  for (const char* name : {"a", "b", "c", "d"}) items.push_back(item(name, "", "", numbers({1, 2})));
  const std::vector<NumericList> lists = figures_numeric_lists(items);
  EntrySeriesIterator it(lists, lists[0], 3);
  EXPECT_EQ(it.next(), &lists[0]);
  EXPECT_EQ(it.next(), &lists[1]);
  EXPECT_EQ(it.next(), &lists[2]);
  EXPECT_EQ(it.next(), nullptr);
}

// A table is accepted whole or refused whole: rows must be non-empty, of equal length and made of
// finite numbers, with 41 too many in either direction.
TEST(FiguresEntriesPlot, ReadPointList) {
  // Each row is a valid row of one cell, so the number of rows is the only ground for refusing
  // this table; row41 does the same for the columns.
  JsonArray rows41;
  for (int k = 0; k < 41; ++k) rows41.push_back(parse("[1]"));
  JsonArray row41;
  for (int k = 0; k < 41; ++k) row41.emplace_back(k);
  struct Case {
    const char* what;
    JsonValue value;
    std::optional<std::vector<std::vector<double>>> want;
  };
  const std::vector<Case> cases = {
      {"two rows", parse("[[1, 2], [3, 4]]"), std::vector<std::vector<double>>{{1, 2}, {3, 4}}},
      {"one row of one", parse("[[2.5]]"), std::vector<std::vector<double>>{{2.5}}},
      {"rows of unequal length", parse("[[1, 2], [3]]"), std::nullopt},
      {"no rows", parse("[]"), std::nullopt},
      {"an empty row", parse("[[]]"), std::nullopt},
      {"41 rows", JsonValue(rows41), std::nullopt},
      {"a row of 41", JsonValue(JsonArray{JsonValue(row41)}), std::nullopt},
      {"a text cell", parse(R"([[1, "2"]])"), std::nullopt},
      {"a number beyond double", parse("[[1, 1e400]]"), std::nullopt},
      {"a flat list", parse("[1, 2]"), std::nullopt},
      {"not a list", parse(R"({"a": [1]})"), std::nullopt},
  };
  // Comparing optionals keeps a refusal apart from an empty table: "no rows" must give no value,
  // not an empty list.
  for (const Case& c : cases) EXPECT_EQ(figures_read_point_list(c.value), c.want) << c.what;
}

}}  // namespace
}  // namespace qd
