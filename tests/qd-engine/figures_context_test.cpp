// The planner context: item notes, the outputs worth plotting, the answer
// note and its joins, the inputs as the figures read them, and the caption
// suffix.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/figures_context.h"
#include "figures/figures_text_width.h"
#include "json/json.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

NamedValue item(std::string name, std::string unit, const char* json) {
  return {std::move(name), std::move(unit), "", parse(json)};
}

std::string chars(size_t n, char c = 'x') { return std::string(n, c); }

TEST(FiguresItemNote, Forms) {
  const struct {
    NamedValue item;
    std::optional<std::string> note;
  } cases[] = {
      {item("C1", "mM", "5.0"), "C1 = 5 mM"},
      {item("r", "1", "0.123456"), "r = 0.123456"},  // as the answer line writes it
      {item("r", "", "1234567.0"), "r = 1.23457e+06"},
      {item("RCF", "", "14237.5"), "RCF = 14237.5"},  // plain, as its line
      {item("z", "", R"({"re": 1.0, "im": -2.0})"), "z = 1 - 2i"},
      {item("c", "mM", "[1.0, 0.5, 0.25, 0.125, 0.0625, 0.03125]"),
       "c = [1, 0.5, 0.25, 0.125, ...] mM"},
      {item("c", "", "[1.0, 2.0, 3.0, 4.0]"), "c = [1, 2, 3, 4]"},
      {item("c", "", "[]"), std::nullopt},
      {item("x", "", "null"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_item_note(c.item), c.note) << c.item.name;
  // A plain number its record states a unit for is noted with it, as its
  // line writes it, whether the unit has a dimension or counts.
  NamedValue cells = item("cells_per_mL", "", "1000000.0");
  cells.stated_unit = "cells/mL";
  EXPECT_EQ(figures_item_note(cells), "cells_per_mL = 1e+06 cells/mL");
  NamedValue share = item("theta_percent", "", "40.0");
  share.stated_unit = "%";
  EXPECT_EQ(figures_item_note(share), "theta_percent = 40 %");
}

TEST(FiguresTracked, PrimaryThenSameUnitWithinThirty) {
  const std::vector<NamedValue> items = {
      item("a", "mM", "1.0"),  item("P", "mM", "2.0"), item("b", "mM", "60.1"),
      item("c", "mL", "2.0"),  item("d", "mM", "0.0"), item("e", "mM", "59.0"),
      item("f", "mM", "30.0"),
  };
  // P first; then a (within 30), not b (past 30), not c (another unit), not
  // d (zero), e (29.5 times), and no third further one.
  EXPECT_EQ(figures_tracked_outputs(items, "P"),
            (std::vector<ItemRef>{{"P", {}}, {"a", {}}, {"e", {}}}));
  // A unit of "1" tracks the primary alone.
  EXPECT_EQ(figures_tracked_outputs(std::vector{item("P", "1", "2.0"), item("a", "1", "1.0")}, "P"),
            (std::vector<ItemRef>{{"P", {}}}));
  // Without a single number: the first list of 1 to 6 numbers, its first four entries.
  EXPECT_EQ(figures_tracked_outputs(std::vector{item("long", "", "[1,2,3,4,5,6,7]"),
                                                item("c", "", "[1.0, 2.0, 3.0, 4.0, 5.0]")},
                                    "P"),
            (std::vector<ItemRef>{{"c", 0}, {"c", 1}, {"c", 2}, {"c", 3}}));
  EXPECT_TRUE(figures_tracked_outputs(std::vector{item("t", "", "\"isotonic\"")}, "t").empty());
}

TEST(FiguresAnswerNote, JoinsByLength) {
  // The note item's note a is name + " = 1.5", the next item's b is
  // name + " = 2.5": a of at most 34 characters joins b when both together
  // hold at most 55; only that first other item is tried. The line holds
  // 46 characters of the note's monospace face: a join wider than that
  // leaves b out and counts it.
  const struct {
    size_t first_name;
    size_t second_name;
    const char* after;  // what follows a
  } cases[] = {
      {1, 1, ";  b = 2.5"},
      {28, 19, ""},              // 34 + 25 = 59 characters: not joined
      {24, 19, ";  (+1 more)"},  // 30 + 25 = 55: joined, but 58 do not fit
      {24, 20, ""},              // 30 + 26 = 56, and the short third note is not tried
      {29, 1, ""},               // 35 characters: never joined
      {18, 1, ";  b = 2.5"},     // 24 + 3 + 7 = 34: fits
  };
  for (const auto& c : cases) {
    const std::vector<NamedValue> items = {item(chars(c.first_name, 'a'), "", "1.5"),
                                           item(chars(c.second_name, 'b'), "", "2.5"),
                                           item("c", "", "3.5")};
    const std::string a = chars(c.first_name, 'a') + " = 1.5";
    EXPECT_EQ(figures_answer_note(items, items[0].name, {}), a + c.after)
        << c.first_name << " " << c.second_name;
  }
}

// Wherever the line ends, no number and no unit is cut: a whole item is
// left out and counted, a list notes fewer entries, a long name gives way
// to the value and unit alone, and only a text value is cut, between words.
TEST(FiguresAnswerNote, NeverCutsANumberOrItsUnit) {
  const struct {
    const char* name;
    std::vector<NamedValue> items;
    std::string note;
  } cases[] = {
      {"a rate and its constant",
       {item("k_per_M_s", "1/(M*s)", "20810000000.0"), item("k_per_s", "1/s", "1234.5")},
       "k_per_M_s = 2.081e+10 1/(M*s);  (+1 more)"},
      {"a name longer than the line",
       {item(chars(70, 'a'), "umol/L", "1.5")},
       "1.5 umol/L"},
      {"a long list",
       {item("c_after_each_step", "umol/L", "[1000.0, 100.0, 10.0, 1.0, 0.1]")},
       "c_after_each_step = [1000, 100, ...] umol/L"},
      {"a long text, cut between words",
       {item("t", "", "\"one two three four five six seven eight nine ten\"")},
       "t = one two three four five six seven eight\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string note = figures_answer_note(c.items, c.items[0].name, {});
    EXPECT_EQ(note, c.note);
    EXPECT_LE(figures_text_width(FigureFont::note, note), kFiguresNoteRoom);
  }
}

TEST(FiguresAnswerNote, TextAnswerWithANumber) {
  // A text note and a number's note of more than 60 characters together:
  // the number's first, and the text, too long for the line, counted.
  const std::string text(40, 't');
  const std::string name(20, 'n');
  const std::vector<NamedValue> items = {item(name, "", ("\"" + text + "\"").c_str()),
                                         item("osm", "mOsm/L", "290.0")};
  EXPECT_EQ(figures_answer_note(items, name, {}), "osm = 290 mOsm/L;  (+1 more)");
  // Together 60 or fewer: the text first.
  const std::vector<NamedValue> short_items = {item("tonicity", "", "\"isotonic\""),
                                               item("osm", "mOsm/L", "290.0")};
  EXPECT_EQ(figures_answer_note(short_items, "tonicity", {}),
            "tonicity = isotonic;  osm = 290 mOsm/L");
  // At the edges: "t = " and n letters beside the number's 16 characters.
  const std::string osm = "osm = 290 mOsm/L";
  const struct {
    size_t n;
    std::string note;
  } edges[] = {
      {23, "t = " + chars(23, 't') + ";  " + osm},  // 46 characters: the whole line
      {24, "t = " + chars(24, 't') + ";  (+1 more)"},
      {41, osm + ";  (+1 more)"},  // 61: the number first
  };
  for (const auto& e : edges) {
    const std::vector<NamedValue> edge_items = {
        item("t", "", ("\"" + chars(e.n, 't') + "\"").c_str()), item("osm", "mOsm/L", "290.0")};
    EXPECT_EQ(figures_answer_note(edge_items, "t", {}), e.note) << e.n;
  }
}

TEST(FiguresCaption, SuffixAndKey) {
  const std::vector<InputItem> none;
  EXPECT_EQ(figures_caption_suffix(none), "");
  std::vector<InputItem> inputs = {{"V2", InputValue::from_text("10 mL")},
                                   {"n", InputValue::from_int(3)},
                                   {"x", InputValue::from_float(2.0)},
                                   {"v", InputValue::wrap_json(parse("[1, 2]"))}};
  EXPECT_EQ(figures_caption_suffix(inputs),
            " Your inputs: V2 = 10 mL, n = 3, x = 2.0, v = (list).");
  for (int i = 0; i < 6; ++i) inputs.push_back({"k" + std::to_string(i), InputValue::from_int(i)});
  const std::string nine = figures_caption_suffix(inputs);
  EXPECT_NE(nine.find("k3 = 3."), std::string::npos) << nine;  // the eighth is the last
  EXPECT_EQ(nine.find("k4"), std::string::npos) << nine;
  EXPECT_EQ(figures_key_slug("cmb_osmotic_pressure"), "cmb-osmotic-pressure");
}

TEST(FiguresInputRecords, FromTheProcedure) {
  static const Model model = load_test_model(R"json({
    "model": "fig_ctx", "relations": [], "forms": [], "labels": {}, "terms": {}, "skipped": [],
    "kinds": {"volume": {"dim": ["0", "3"], "unit": "m^3"}},
    "procedures": [
      {"key": "t_p", "name": "P", "native": true, "primary": "y", "method": "",
       "inputs": [
         {"symbol": "V", "kind": "volume", "meaning": "volume", "min": 0},
         {"symbol": "n", "kind": "number", "type": "integer", "meaning": "count", "max": 9},
         {"symbol": "s", "kind": "text", "type": "choice", "choices": ["a", "b"], "meaning": "side"}],
       "outputs": [{"symbol": "y", "kind": "number", "meaning": "result"}]}]})json");
  const std::vector<FigureInputRecord> r = figures_input_records(model, "t_p");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].type, "number");
  EXPECT_EQ(r[0].unit, "m^3");
  EXPECT_EQ(r[0].min, 0.0);
  EXPECT_EQ(r[1].type, "integer");
  EXPECT_EQ(r[1].unit, "");
  EXPECT_EQ(r[1].max, 9.0);
  EXPECT_EQ(r[2].choices, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r[2].declaration, &model.procedures[0].inputs[2]);
  EXPECT_TRUE(figures_input_records(model, "nothing").empty());
}

}}  // namespace
}  // namespace qd
