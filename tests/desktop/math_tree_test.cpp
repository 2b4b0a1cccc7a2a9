// The math-tree checker: well-formed trees pass, and each malformed one
// fails with the text of its first fault, found depth first and left to
// right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"
#include "math/math_tree.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// Turns JSON source into the value under test. A parse failure is recorded as a non-fatal failure
// and a default JsonValue is returned, so the calling test carries on; the fatal ASSERT macros
// can't be used here, since they need a function returning void.
JsonValue parse(const std::string& text) {
  JsonParseResult r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error());
  return r.ok() ? *r : JsonValue();
}

struct CheckCase {
  const char* tree;
  const char* fault;  // nullptr: the tree passes
};

// Also pins which trailing arguments are ignored: the third of f and the third of q may be junk,
// as may the alignment of m. The second argument of q is looked at, so 5 there is a fault in the
// next test.
TEST(MathCheckTree, WellFormedTreesPass) {
  const std::vector<const char*> trees = {
      R"j(["g",[["i","c"],["o","="],["_",["i","A"],["g",[["n","260"]]]],["o","×"],["i","ℓ"]]])j",
      R"j(["i","x",5])j",  // extra arguments of a leaf are not looked at
      R"j(["k","v"])j",
      R"j(["t"," (best within 0.1-1.0)"])j",
      R"j(["s",-0.1])j",
      R"j(["s",1])j",
      R"j(["g",[]])j",
      R"j(["f",["n","1"],["n","2"]])j",
      R"j(["f",["n","1"],["n","2"],0])j",
      R"j(["f",["n","1"],["n","2"],"junk"])j",
      R"j(["^_",["L","∑",null,null],["i","i"],["n","n"]])j",
      R"j(["L","∑",null,null])j",
      R"j(["L","∫",["n","0"],["i","t"]])j",
      R"j(["d","(",")",["i","x"]])j",
      R"j(["d","","|",["f",["i","a"],["i","b"]]])j",
      R"j(["a","hat",["i","x"]])j",
      R"j(["a","wiggle",["i","x"]])j",
      R"j(["q",["i","x"]])j",
      R"j(["q",["i","x"],["n","3"],"junk"])j",
      R"j(["m",[],"(",")"])j",
      R"j(["m",[[["i","a"],["i","b"]],[["i","c"]]],"[","]","rl"])j",
      R"j(["m",[[]],"","",5])j",  // the alignment is not checked
  };
  for (const char* text : trees) {
    EXPECT_EQ(math_check_tree(parse(text)), std::nullopt) << text;
  }
}

// Faults are compared as whole strings. A value that is no node is quoted as compact JSON, so "[1,
// 2]" comes back as [1,2]. The argument count leaves out the tag: ["xy", 1] has 1. Some tags
// report missing arguments in their own words, so a bare ["i"] gives "i: text" while a bare ["q"]
// gives "unknown node q with 0 arguments".
TEST(MathCheckTree, MalformedTreesGiveTheFirstFault) {
  const std::vector<CheckCase> cases = {
      // Not a node at all.
      {"5", "not a node: 5"},
      {"[]", "not a node: []"},
      {"[1, 2]", "not a node: [1,2]"},
      {R"("x")", R"(not a node: "x")"},
      {"[null]", "not a node: [null]"},
      {R"({"i": "x"})", R"(not a node: {"i":"x"})"},
      // Tags outside the grammar and wrong argument counts.
      {R"j(["xy", 1])j", "unknown node xy with 1 arguments"},
      {R"j(["", 1, 2])j", "unknown node  with 2 arguments"},
      {R"j(["Z"])j", "unknown node Z with 0 arguments"},
      {R"j(["^_", ["i","a"], ["i","b"]])j", "unknown node ^_ with 2 arguments"},
      {R"j(["_^", ["i","a"], ["i","b"], ["i","c"]])j", "unknown node _^ with 3 arguments"},
      {R"j(["f", ["i","a"]])j", "unknown node f with 1 arguments"},
      {R"j(["^", ["i","a"]])j", "unknown node ^ with 1 arguments"},
      {R"j(["_", ["i","a"], ["i","b"], ["i","c"]])j", "unknown node _ with 3 arguments"},
      {R"j(["a", "hat"])j", "unknown node a with 1 arguments"},
      {R"j(["d", "(", ")"])j", "unknown node d with 2 arguments"},
      {R"j(["L", "∑", null])j", "unknown node L with 2 arguments"},
      {R"j(["q"])j", "unknown node q with 0 arguments"},
      {R"j(["m", []])j", "unknown node m with 1 arguments"},
      // Text arguments.
      {R"j(["i"])j", "i: text"},
      {R"j(["i", 1])j", "i: text"},
      {R"j(["r", null])j", "r: text"},
      {R"j(["a", 5, ["i","x"]])j", "a: text"},
      {R"j(["L", 5, null, null])j", "L: text"},
      {R"j(["d", "(", 1, ["i", "x"]])j", "d: text"},  // before the body is looked at
      // Spaces, groups and matrices.
      {R"j(["s"])j", "s: em"},
      {R"j(["s", "1"])j", "s: em"},
      {R"j(["s", 1e400])j", "s: em"},
      {R"j(["g"])j", "g: row"},
      {R"j(["g", "x"])j", "g: row"},
      {R"j(["g", [["n", "1"], 7]])j", "not a node: 7"},
      {R"j(["m", 5, "(", ")"])j", "m: rows"},
      {R"j(["m", [5], "(", ")"])j", "m: row"},
      {R"j(["m", [[5]], 1, 2])j", "not a node: 5"},  // cells before the delimiter texts
      {R"j(["m", [[["i", "x"]]], 1, 2])j", "m: text"},
      {R"j(["m", [[["i", "x"]]], "(", 2])j", "m: text"},
      // Depth first, left to right.
      {R"j(["L", "∑", 5, null])j", "not a node: 5"},
      {R"j(["L", "∑", null, ["i"]])j", "i: text"},
      {R"j(["f", 7, 8])j", "not a node: 7"},
      {R"j(["f", ["n", "1"], ["s"]])j", "s: em"},
      {R"j(["g", [["i"], ["s"]]])j", "i: text"},
      {R"j(["^_", ["i","x"], ["g", [["n","1"], ["xy"]]], 9])j", "unknown node xy with 0 arguments"},
      {R"j(["q", ["i", "x"], 5])j", "not a node: 5"},
      {R"j(["d", "(", ")", ["g", [["k"]]]])j", "k: text"},
      {R"j(["a", "bar", ["q"]])j", "unknown node q with 0 arguments"},
  };
  for (const CheckCase& c : cases) {
    std::optional<std::string> fault = math_check_tree(parse(c.tree));
    // Must stay fatal: the next line dereferences the optional, which is undefined when it is
    // empty. The price is that one tree passing by mistake ends the loop, and later cases don't
    // run.
    ASSERT_TRUE(fault.has_value()) << c.tree;
    EXPECT_EQ(*fault, c.fault) << c.tree;
  }
}

TEST(MathCheckTree, DeepTreesAreCheckedToTheBottom) {
  std::string text = R"(["i","x"])";
  // Each turn adds two arrays, the group and its row, so 120 turns around the leaf make 241 nested
  // arrays, which the JSON parser must accept too.
  for (int i = 0; i < 120; ++i) text = R"(["g",[)" + text + "]]";
  EXPECT_EQ(math_check_tree(parse(text)), std::nullopt);
  std::string bad = R"(["i",1])";
  // Here the nesting runs through the second argument, after a sound ["i","x"] at each level, so
  // the only fault is the innermost leaf, 200 levels down.
  for (int i = 0; i < 200; ++i) bad = R"(["^",["i","x"],)" + bad + "]";
  EXPECT_EQ(math_check_tree(parse(bad)), "i: text");
}

TEST(MathTreeNumbers, SpacesAndBarFlagsReadTheWrittenText) {
  EXPECT_EQ(math_number_value(parse("0.17")), 0.17);
  EXPECT_EQ(math_number_value(parse("-1")), -1.0);
  // 1e400 is valid JSON but beyond the largest double, about 1.8e308, so there is no value rather
  // than infinity.
  EXPECT_EQ(math_number_value(parse("1e400")), std::nullopt);
  EXPECT_EQ(math_number_value(parse(R"j("1")j")), std::nullopt);
  EXPECT_TRUE(math_is_integer_zero(parse("0")));
  EXPECT_TRUE(math_is_integer_zero(parse("-0")));
  // 0.0 and 0e0 equal 0 as numbers, so the answer must come from the spelling, which the parsed
  // value has to keep.
  EXPECT_FALSE(math_is_integer_zero(parse("0.0")));
  EXPECT_FALSE(math_is_integer_zero(parse("0e0")));
  EXPECT_FALSE(math_is_integer_zero(parse("1")));
  EXPECT_FALSE(math_is_integer_zero(parse(R"j("0")j")));
}

TEST(MathTreeTexts, CollectsEveryTextOfATree) {
  std::string out;
  math_collect_texts(parse(R"j(["g",[["i","μ"],["o","≥"],["d","⌈","⌉",["n","0"]],["s",1]]])j"), out);
  // Only presence is checked, so the order of the pieces and whatever separates them are left
  // open.
  for (const char* piece : {"μ", "≥", "⌈", "⌉", "0"}) {
    EXPECT_NE(out.find(piece), std::string::npos) << piece;
  }
  // A document's escapes are read as the characters they stand for.
  std::string doc;
  math_collect_texts(parse(R"({"caps":{"x":{"name":"\u2113 and \u03b2","math":["i","\u2265"]}}})"), doc);
  EXPECT_NE(doc.find("ℓ and β"), std::string::npos);
  EXPECT_NE(doc.find("≥"), std::string::npos);
}

}}  // namespace
}  // namespace qd::desktop
