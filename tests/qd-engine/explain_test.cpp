// The explanation filler: field syntax, look-up in inputs and outputs, units,
// the all-or-nothing result, and the value formatter behind it.

#include "solve/explain.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

struct TextCase {
  const char* in;
  std::optional<std::string> want;
};

TEST(ExplainFormatValue, ByKind) {
  const std::vector<TextCase> cases = {
      {"null", std::nullopt},
      {"true", "yes"},
      {"false", "no"},
      {R"("")", ""},
      {R"("dsDNA")", "dsDNA"},
      // A string that looks like a number or a field is shown as it stands.
      {R"("{out:c}")", "{out:c}"},
      // Whole numbers keep every digit; only the sign of zero goes.
      {"0", "0"},
      {"-0", "0"},
      {"-42", "-42"},
      {"12345678901234567890", "12345678901234567890"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      // Any other number: 6 significant digits.
      {"2.50", "2.5"},
      {"3.1415927", "3.14159"},
      {"0.0003142", "0.0003142"},
      {"1234567.0", "1.23457e+06"},
      {"0.00001", "1e-05"},
      {"0.0001", "0.0001"},
      {"-0.0", "-0"},
      {"1E3", "1000"},
      {"1e-7", "1e-07"},
      {"98.765432", "98.7654"},
      {"999999.5", "1e+06"},
      {"1e400", "inf"},
      // Lists.
      {"[]", "[]"},
      {R"([1.5, "a", true])", "[1.5, a, yes]"},
      {"[[1, 2.25], []]", "[[1, 2.25], []]"},
      {"[1, null]", std::nullopt},
      {"[[null]]", std::nullopt},
      // Objects.
      {"{}", "{}"},
      {R"({"a": 1, "b": [2]})", "{a: 1, b: [2]}"},
      {R"({"b": "x", "a": false})", "{b: x, a: no}"},
      {R"({"a": {"b": null}})", std::nullopt},
      // Complex numbers: exactly "re" and "im", in either order.
      {R"({"im": 3, "re": 1})", "1 + 3i"},
      {R"({"re": 1, "im": -2})", "1 - 2i"},
      {R"({"re": 0.5, "im": 0})", "0.5 + 0i"},
      {R"({"re": 1, "im": -0.0})", "1 - 0i"},
      {R"({"re": 1, "im": -0})", "1 - 0i"},  // a whole -0 reads as -0.0 too
      {R"({"re": -1.23456789, "im": -1234567.0})", "-1.23457 - 1.23457e+06i"},
      {R"({"re": 1, "im": "2"})", std::nullopt},
      {R"({"re": null, "im": 2})", std::nullopt},
      // Not exactly the two members: an ordinary object.
      {R"({"re": 1, "im": 2, "x": 3})", "{re: 1, im: 2, x: 3}"},
      {R"({"re": 1})", "{re: 1}"},
      {R"({"re": 1, "img": 2})", "{re: 1, img: 2}"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(explain_format_value(parse(c.in)), c.want) << c.in;
  }
}

TEST(ExplainFormatValue, ValueNumber) {
  EXPECT_EQ(explain_value_number(parse("2.50")), 2.5);
  EXPECT_EQ(explain_value_number(parse("-7")), -7.0);
  EXPECT_EQ(explain_value_number(parse(R"("2.5")")), std::nullopt);
  EXPECT_EQ(explain_value_number(parse("null")), std::nullopt);
  EXPECT_EQ(explain_value_number(parse("[1]")), std::nullopt);
}

TEST(ExplainParseField, Syntax) {
  struct Case {
    const char* after_brace;
    bool field;
    ExplainPrefix prefix;
    const char* name;
    size_t length;
  };
  const std::vector<Case> cases = {
      {"in:x}", true, ExplainPrefix::In, "x", 5},
      {"out:c_ug_mL} rest", true, ExplainPrefix::Out, "c_ug_mL", 12},
      {"val:_a1}", true, ExplainPrefix::Val, "_a1", 8},
      {"unit:A260}}", true, ExplainPrefix::Unit, "A260", 10},
      {"in:x", false, {}, "", 0},           // no closing brace
      {"in:}", false, {}, "", 0},           // empty name
      {"in:2x}", false, {}, "", 0},         // name starts with a digit
      {"in: x}", false, {}, "", 0},         // blank before the name
      {"in:x y}", false, {}, "", 0},        // blank inside the name
      {"in:a-b}", false, {}, "", 0},        // hyphen
      {"in:a.b}", false, {}, "", 0},        // point
      {"in:\xc3\xa9}", false, {}, "", 0},   // a letter outside ASCII
      {" in:x}", false, {}, "", 0},         // blank before the prefix
      {"IN:x}", false, {}, "", 0},          // prefixes are lower case
      {"foo:x}", false, {}, "", 0},
      {"x}", false, {}, "", 0},
      {"{in:x}", false, {}, "", 0},         // prefix read as "{in"
      {"x} and {in:y}", false, {}, "", 0},  // prefix read as "x} and {in"
      {"", false, {}, "", 0},
  };
  for (const Case& c : cases) {
    std::optional<ExplainField> f = explain_parse_field(c.after_brace);
    ASSERT_EQ(f.has_value(), c.field) << c.after_brace;
    if (!f) continue;
    EXPECT_EQ(f->prefix, c.prefix) << c.after_brace;
    EXPECT_EQ(f->name, c.name) << c.after_brace;
    EXPECT_EQ(f->length, c.length) << c.after_brace;
  }
}

// One context for every filling case.
class ExplainFill : public ::testing::Test {
 protected:
  const JsonValue context = parse(R"({
    "inputs": {
      "x": {"value": 2.5, "unit": "mol/L"},
      "n": {"value": 3, "unit": ""},
      "d": {"value": 0.25, "unit": "1"},
      "flag": {"value": true, "unit": ""},
      "s": {"value": "{out:c}", "unit": ""},
      "y": {"value": 1, "unit": "m"},
      "z": {"value": 7, "unit": "m"},
      "u5": {"value": 1, "unit": 5},
      "unull": {"value": 1, "unit": null},
      "nounit": {"value": 4},
      "_a1": {"value": "dsDNA"},
      "bad": 5,
      "nul": {"value": null, "unit": "m"},
      "novalue": {"unit": "m"},
      "list": {"value": [1, 2.5], "unit": "s"}
    },
    "outputs": {
      "t": {"value": 12.5, "unit": "s"},
      "c": {"value": 0.1, "unit": "mol/m^3"},
      "y": {"value": 2, "unit": "km"},
      "z": "not an object"
    }
  })");
};

TEST_F(ExplainFill, Fields) {
  const std::vector<TextCase> cases = {
      {"", ""},
      {"no fields here", "no fields here"},
      {"{in:x}", "2.5 mol/L"},
      {"x = {in:x}.", "x = 2.5 mol/L."},
      {"{in:n}", "3"},       // empty unit: no trailing blank
      {"{in:d}", "0.25"},    // unit "1" counts as empty
      {"{in:nounit}", "4"},  // no unit member
      {"{in:unull}", "1"},
      {"{in:u5}", "1 5"},    // a unit that is no string is written as JSON
      {"{in:_a1}", "dsDNA"},
      {"{in:flag}", "yes"},
      {"{in:list}", "[1, 2.5] s"},
      {"{unit:x}", "mol/L"},
      {"{unit:n}", std::nullopt},
      {"{unit:d}", std::nullopt},
      // Where each prefix looks.
      {"{in:t}", std::nullopt},
      {"{out:t}", "12.5 s"},
      {"{val:t}", "12.5 s"},
      {"{out:x}", std::nullopt},
      {"{val:x}", "2.5 mol/L"},
      {"{unit:t}", "s"},
      {"{in:y} {out:y} {val:y} {unit:y}", "1 m 2 km 2 km km"},
      // An output of that name that is no object is not looked past.
      {"{val:z}", std::nullopt},
      {"{unit:z}", std::nullopt},
      {"{in:z}", "7 m"},
      // Entries that cannot be shown.
      {"{in:missing}", std::nullopt},
      {"{in:bad}", std::nullopt},
      {"{in:nul}", std::nullopt},
      {"{in:novalue}", std::nullopt},
      // One field that fails sinks the whole template, wherever it stands.
      {"{in:missing} then {in:x}", std::nullopt},
      {"{in:x} then {in:missing}", std::nullopt},
      // Malformed fields are copied as text.
      {"{in: x}", "{in: x}"},
      {"{ in:x}", "{ in:x}"},
      {"{in:x y}", "{in:x y}"},
      {"{in:2x}", "{in:2x}"},
      {"{foo:x}", "{foo:x}"},
      {"{x}", "{x}"},
      {"{x} and {in:x}", "{x} and 2.5 mol/L"},
      {"ends with {", "ends with {"},
      {"{in:x", "{in:x"},
      {"a } b", "a } b"},
      // No escapes: a second brace is examined again.
      {"{{in:x}}", "{2.5 mol/L}"},
      {"{{", "{{"},
      {"{{{out:t}", "{{12.5 s"},
      // A filled value is not filled again.
      {"{in:s} and {out:t}", "{out:c} and 12.5 s"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(explain_fill(c.in, context), c.want) << c.in;
  }
}

TEST(ExplainFillContext, MissingOrMalformedCollections) {
  const std::vector<const char*> contexts = {
      "{}", "null", R"({"inputs": [1], "outputs": "x"})", R"({"inputs": null})"};
  for (const char* text : contexts) {
    const JsonValue ctx = parse(text);
    EXPECT_EQ(explain_fill("plain text", ctx), "plain text") << text;
    EXPECT_EQ(explain_fill("{in:x}", ctx), std::nullopt) << text;
    EXPECT_EQ(explain_fill("{val:x}", ctx), std::nullopt) << text;
  }
  // Only outputs: val finds them, in does not.
  const JsonValue outputs_only = parse(R"({"outputs": {"x": {"value": 1, "unit": "g"}}})");
  EXPECT_EQ(explain_fill("{val:x}", outputs_only), "1 g");
  EXPECT_EQ(explain_fill("{in:x}", outputs_only), std::nullopt);
}

}}  // namespace
}  // namespace qd
