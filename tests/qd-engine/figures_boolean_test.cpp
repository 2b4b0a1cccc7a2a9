// Assignment lists, boolean formulas and their rewrite with truth constants:
// what the truth-table figure accepts as either form, where the variables
// stand, and which texts it must pass over.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_boolean.h"
#include "text/ascii.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

// A parsed entry made comparable: the byte range of its value is replaced by the text it covers
// and by the truth read from it, so that a case table can say {"B", "false", false} without
// counting offsets.
struct Entry {
  std::string name;
  std::string value;  // the text of the entry's value range
  bool truth;
};

// A refused list comes back empty, just as a list without entries would, so a test that cares
// about acceptance has to ask the parser itself as well.
std::vector<Entry> read_entries(const std::string& text) {
  std::vector<Entry> out;
  const auto entries = figures_parse_assignment_list(text);
  if (!entries) return out;
  for (const AssignmentEntry& e : *entries) {
    // Together the two checks put value_start inside the text, which substr needs: it throws for a
    // start past the end. A range that ends before it starts is reported here too; its length
    // would wrap to a huge count and substr would run on to the end of the text.
    EXPECT_LE(e.value_start, e.value_end) << text;
    EXPECT_LE(e.value_end, text.size()) << text;
    out.push_back({e.name, text.substr(e.value_start, e.value_end - e.value_start),
                   figures_assignment_value(text, e)});
  }
  return out;
}

// Spells a list as one string, for example "A=1(T) B=false(F) ". Entry has no comparison operator,
// and two such strings show at once in a failure message which entry differs.
std::string entries_text(const std::vector<Entry>& entries) {
  std::string s;
  for (const Entry& e : entries) {
    s += e.name + "=" + e.value + (e.truth ? "(T) " : "(F) ");
  }
  return s;
}

TEST(FiguresAssignmentList, ReadsEntriesInTextOrder) {
  const struct {
    std::string text;
    std::vector<Entry> entries;
  } cases[] = {
      {"A=1, B=false; C : T", {{"A", "1", true}, {"B", "false", false}, {"C", "T", true}}},
      // Names compare byte for byte: a and A are two variables.
      {"a=1 A=0", {{"a", "1", true}, {"A", "0", false}}},
      {"A=1,", {{"A", "1", true}}},
      {", A=1", {{"A", "1", true}}},
      {"A = TRUE\tb:False\r\nc\f=\ff", {{"A", "TRUE", true}, {"b", "False", false}, {"c", "f", false}}},
      {"x_1=t;;_y=F", {{"x_1", "t", true}, {"_y", "F", false}}},
      // The value stops before "_", which may start the next name.
      {"A=1_B=0", {{"A", "1", true}, {"_B", "0", false}}},
      {"A=1 B=0 C=1 D=0 E=1 F=0",
       {{"A", "1", true},
        {"B", "0", false},
        {"C", "1", true},
        {"D", "0", false},
        {"E", "1", true},
        {"F", "0", false}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entries_text(read_entries(c.text)), entries_text(c.entries)) << c.text;
    // Asks for acceptance separately, because through read_entries a refusal shows up only as a
    // list with no entries.
    EXPECT_TRUE(figures_parse_assignment_list(c.text).has_value()) << c.text;
  }
}

// Ranges are half open and hold the value alone. In this text "true" fills bytes 7 to 10, giving
// 7..11, and the blank at 11 is left out; "x" stands at 13, "=" at 14 and its value at 15.
TEST(FiguresAssignmentList, ValueRangesAreByteOffsets) {
  const std::string text = "  Ab : true ,x=0";
  const auto entries = figures_parse_assignment_list(text);
  ASSERT_TRUE(entries);
  const std::vector<AssignmentEntry> expected{{"Ab", 7, 11}, {"x", 15, 16}};
  EXPECT_EQ(*entries, expected);
}

// A text is taken whole or not at all: "A=1 B" starts with a good entry and is still refused for
// its second one. Separators without an entry are refused like the empty text.
TEST(FiguresAssignmentList, RefusesOtherTexts) {
  const std::string cases[] = {
      "",
      " ,; ",
      "A=1 A=0",                  // the same name twice
      "A=1 B=0 C=1 D=0 E=1 F=0 G=1",  // seven entries
      "A=1 and B=0",              // "and" reads as a name without ":" or "="
      "A=yes",
      "A=2",
      "A=10",
      "A=",
      "A=  ",
      "A",
      "A 1",
      "=1",
      "1A=1",
      "A:=1",
      "A=1B=0",   // the value run is "1B"
      "A=1\vB=0",  // a vertical tab separates nothing
      "A=1.0",
      "é=1",
      "A=1 B",
  };
  for (const auto& text : cases) {
    EXPECT_FALSE(figures_parse_assignment_list(text).has_value()) << '"' << text << '"';
  }
}

TEST(FiguresAssignmentList, LengthLimit) {
  std::string at_limit = "A=1";
  // Blanks only separate, so the padding adds no entry and the length alone decides. The limit is
  // inclusive: exactly kFiguresBooleanMaxBytes passes, one byte more does not.
  at_limit.resize(kFiguresBooleanMaxBytes, ' ');
  EXPECT_TRUE(figures_parse_assignment_list(at_limit).has_value());
  EXPECT_FALSE(figures_parse_assignment_list(at_limit + " ").has_value());
}

// The text has 3 bytes. 2..3 covers the "1"; 2..9 runs past the end and 3..2 is reversed, and both
// must give false, although the first of them starts at a true value.
TEST(FiguresAssignmentList, ValueOfABrokenRangeIsFalse) {
  EXPECT_TRUE(figures_assignment_value("A=1", {"A", 2, 3}));
  EXPECT_FALSE(figures_assignment_value("A=1", {"A", 2, 9}));
  EXPECT_FALSE(figures_assignment_value("A=1", {"A", 3, 2}));
}

// The scan reports distinct names in sorted order and, separately, every place where one stands:
// "B and A and B" has the variables A,B but three occurrences.
TEST(FiguresBooleanFormula, AcceptsTheFormulaAlphabet) {
  const struct {
    std::string text;
    std::string variables;  // sorted, comma-separated
    size_t occurrences;
  } cases[] = {
      {"A -> B", "A,B", 2},
      {"A => B", "A,B", 2},
      {"A <-> B", "A,B", 2},
      {"A <=> B", "A,B", 2},
      {"A & B", "A,B", 2},
      {"A | B ^ !C ~D", "A,B,C,D", 4},
      {"A AND B", "A,B", 2},
      {"A Implies B", "A,B", 2},
      {"x nand y NOR z xnor w iff v Xor u", "u,v,w,x,y,z", 6},
      {"\xC2\xAC" "A \xE2\x88\xA8 B", "A,B", 2},  // ¬A ∨ B
      {"A \xE2\x88\xA7 B \xE2\x8A\x95 C \xE2\x86\x92 D \xE2\x86\x94 E \xE2\x87\x92 F \xE2\x87\x94 A",
       "A,B,C,D,E,F", 7},
      {"not A", "A", 1},
      {"A and 1", "A", 1},
      {"A|1", "A", 1},
      {"0 or A", "A", 1},
      {"True OR x and false", "x", 1},
      // No grammar is checked: the capability that reads it decides.
      {"((A and B", "A,B", 2},
      {"and A B", "A,B", 2},
      {"(A)&(B)", "A,B", 2},
      // Any Unicode white space separates, the vertical tab among it.
      {"A\xC2\xA0" "and\xE3\x80\x80" "B\vor\xE2\x80\xA8" "C", "A,B,C", 3},
      // Byte order: upper case before lower case, "_" between them.
      {"b or a or B or _x or A1", "A1,B,_x,a,b", 5},
      {"B and A and B", "A,B", 3},
  };
  for (const auto& c : cases) {
    const auto scanned = figures_scan_boolean_formula(c.text);
    // The result is dereferenced below, so a refusal has to end the test here; the cases after it
    // then go unchecked.
    ASSERT_TRUE(scanned.has_value()) << c.text;
    EXPECT_EQ(text_join(scanned->variables, ","), c.variables) << c.text;
    EXPECT_EQ(scanned->occurrences.size(), c.occurrences) << c.text;
  }
}

// Arrows count only as complete operators, so "A -" and "A <- B" fail. A digit run must be exactly
// "0" or "1", which rules out "01", "10" and "1x".
TEST(FiguresBooleanFormula, RefusesOtherTexts) {
  // The elements are std::string so that the last text can hold a NUL byte: its length 7 is given
  // explicitly, where a plain literal would end after the 5 bytes of "A and".
  const std::string cases[] = {
      "",
      "A",              // no operator
      "(A)",
      "true and false",  // no variable
      "1 | 0",
      "a or b or c or d or e or f or g",  // seven variables
      "A > B",
      "A - B",
      "A = B",
      "A == B",
      "A >= B",
      "A <= B",
      "A <- B",
      "A < B",
      "A -",
      "A + B",
      "A * B",
      "A and 10",
      "A and 1.0",
      "A and 1x",
      "A and 01",
      "A and 2",
      "A and B.",
      "A, B and C",
      "A and 'B'",
      "A and [B]",
      "A and \xC3\xA9",  // a letter outside ASCII
      "A and \x85",      // a stray byte, not NEL
      "A and \xA0",      // a stray byte, not NO-BREAK SPACE
      "A and \xE2\x88",  // a cut character
      std::string("A and\0B", 7),
  };
  for (const auto& text : cases) {
    EXPECT_FALSE(figures_scan_boolean_formula(text).has_value()) << '"' << text << '"';
  }
}

TEST(FiguresBooleanFormula, LengthLimit) {
  std::string at_limit = "A and B";
  at_limit.resize(kFiguresBooleanMaxBytes, ' ');
  EXPECT_TRUE(figures_scan_boolean_formula(at_limit).has_value());
  EXPECT_FALSE(figures_scan_boolean_formula(at_limit + " ").has_value());
}

TEST(FiguresBooleanFormula, OccurrencesInTextOrderWithByteRanges) {
  const struct {
    std::string text;
    std::vector<VariableOccurrence> occurrences;
  } cases[] = {
      {"B and A and B", {{0, 1, "B"}, {6, 7, "A"}, {12, 13, "B"}}},
      // After two- and three-byte operators the offsets count bytes.
      {"\xC2\xAC" "A \xE2\x88\xA8 Bc", {{2, 3, "A"}, {8, 10, "Bc"}}},
      // Names are kept as written; keywords in any case are not names.
      {"Rain AND notRain", {{0, 4, "Rain"}, {9, 16, "notRain"}}},
      {"x1<->x2", {{0, 2, "x1"}, {5, 7, "x2"}}},
  };
  for (const auto& c : cases) {
    const auto scanned = figures_scan_boolean_formula(c.text);
    ASSERT_TRUE(scanned.has_value()) << c.text;
    EXPECT_EQ(scanned->occurrences, c.occurrences) << c.text;
    for (const auto& occ : scanned->occurrences) {
      // Reads the range back from the text, so that a wrong offset shared by the table and the
      // scanner would still be noticed.
      EXPECT_EQ(c.text.substr(occ.start, occ.end - occ.start), occ.name) << c.text;
    }
  }
}

TEST(FiguresBooleanFormula, SubstitutesTruthTexts) {
  // std::less<> lets find take the string_view directly, without building a std::string for each
  // lookup.
  const std::map<std::string, bool, std::less<>> values{{"A", true}, {"B", false}, {"Cd", true}};
  const auto lookup = [&](std::string_view name) {
    const auto it = values.find(name);
    return it != values.end() && it->second;
  };
  const struct {
    std::string text;
    std::string true_text;
    std::string false_text;
    std::string out;
  } cases[] = {
      {"A & !B", "1", "0", "1 & !0"},
      {"A & !B", "true", "false", "true & !false"},
      {"B and A and B", "1", "0", "0 and 1 and 0"},
      {"(Cd->B)<->Cd", "1", "0", "(1->0)<->1"},
      // A name the lookup does not know counts as false.
      {"A or Zed", "T", "F", "T or F"},
      {"\xC2\xAC" "A \xE2\x88\xA8 Cd", "1", "0", "\xC2\xAC" "1 \xE2\x88\xA8 1"},
      {"A and 1", "true", "false", "true and 1"},
  };
  for (const auto& c : cases) {
    const auto scanned = figures_scan_boolean_formula(c.text);
    ASSERT_TRUE(scanned.has_value()) << c.text;
    // The ranges refer to the original text even where a replacement changes the length. In
    // "(Cd->B)<->Cd" the second Cd stands at byte 10, while its "1" lands at byte 9 of the result.
    // Constants already in the formula are no occurrences and stay as written, whatever the truth
    // texts are.
    EXPECT_EQ(figures_substitute_formula(c.text, scanned->occurrences, lookup, c.true_text,
                                         c.false_text),
              c.out)
        << c.text;
  }
}

// In the 5-byte text "A & B" only the first and the fourth range are usable. The second repeats
// bytes already replaced, the third is reversed and the last lies past the end. As the lookup is
// true for every name, a range wrongly accepted would show as an extra "1".
TEST(FiguresBooleanFormula, SubstitutionSkipsRangesThatDoNotFit) {
  const auto always = [](std::string_view) { return true; };
  const std::vector<VariableOccurrence> occurrences{
      {0, 1, "A"}, {0, 1, "A"}, {4, 3, "x"}, {4, 5, "B"}, {6, 99, "C"}};
  EXPECT_EQ(figures_substitute_formula("A & B", occurrences, always, "1", "0"), "1 & 1");
  EXPECT_EQ(figures_substitute_formula("A & B", {}, always, "1", "0"), "A & B");
  // Without a lookup every variable is false.
  EXPECT_EQ(figures_substitute_formula("A & B", occurrences, nullptr, "1", "0"), "0 & 0");
}

// Steps the caller's own state, so that its counters can be checked afterwards. It keeps calling
// after a step without a result, written "-", to show that a finished selection stays finished.
std::vector<std::string> selected(FormulaSelection& state, int steps) {
  std::vector<std::string> out;
  for (int i = 0; i < steps; ++i) {
    const auto input = figures_next_formula(state);
    out.push_back(input ? input->name + ":" + input->text : "-");
  }
  return out;
}

// The first call takes "title"; the second passes over "note" and "list", whose "=" and "," no
// formula may contain, and takes "f2"; the third passes over "count" and takes "f3".
TEST(FiguresFormulaSelection, YieldsTheFirstThreeFormulaInputs) {
  FormulaSelection state;
  state.texts = {{"title", "Rain and wind"},  // a formula: two variables, one operator
                 {"note", "hello"},
                 {"list", "A=1, B=0"},
                 {"f2", "not C"},
                 {"count", "12"},
                 {"f3", "p -> q"},
                 {"f4", "r | s"}};
  const std::vector<std::string> expected{"title:Rain and wind", "f2:not C", "f3:p -> q", "-",
                                          "-"};
  EXPECT_EQ(selected(state, 5), expected);
  EXPECT_EQ(state.remaining, 0u);
  // Index of "f4", the next unread text: with nothing remaining, the last two calls return without
  // looking at it, formula or not.
  EXPECT_EQ(state.position, 6u);
}

TEST(FiguresFormulaSelection, StopsAtTheEndOfTheList) {
  FormulaSelection state;
  state.texts = {{"x", "7"}, {"f", "a xor b xor a"}, {"y", "hello"}};
  const auto first = figures_next_formula(state);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->name, "f");
  EXPECT_EQ(first->text, "a xor b xor a");
  const std::vector<VariableOccurrence> occurrences{{0, 1, "a"}, {6, 7, "b"}, {12, 13, "a"}};
  EXPECT_EQ(first->occurrences, occurrences);
  // Every step that may still produce one counts down, found or not.
  EXPECT_FALSE(figures_next_formula(state).has_value());
  // The successful call left 2, and the one that ran past "y" to the end of the list used up
  // another.
  EXPECT_EQ(state.remaining, 1u);
  EXPECT_FALSE(figures_next_formula(state).has_value());
  EXPECT_EQ(state.remaining, 0u);

  // With nothing remaining the selection must not even read its list: the text is a valid formula,
  // yet the position stays at 0.
  FormulaSelection spent;
  spent.texts = {{"f", "a or b"}};
  spent.remaining = 0;
  EXPECT_FALSE(figures_next_formula(spent).has_value());
  EXPECT_EQ(spent.position, 0u);
}

}}  // namespace
}  // namespace qd
