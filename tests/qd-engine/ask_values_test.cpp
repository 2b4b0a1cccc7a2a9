// The reader's values written in running text: which tokens after a number
// form its unit, written number lists through JSON and through the lenient
// scanner with their size and depth limits, input values as JSON, and the
// closeness of numbers, JSON numbers and token runs.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "text/tokens.h"
#include "ask/ask_values.h"
#include "pack/units.h"
#include "text/num_text.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The first number token of a text.
size_t first_number(const std::vector<QuestionToken>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::number) return i;
  }
  ADD_FAILURE() << "no number token";
  return 0;
}

struct UnitCase {
  const char* input;
  const char* unit;  // nullptr: no unit
  size_t count;
};

TEST(AskReadUnitText, LongestGluedPrefixThatParses) {
  const std::vector<UnitCase> cases = {
      {"25 degC", "degC", 1},
      {"310.15 K", "K", 1},
      {"20%", "%", 1},
      {"20 %", "%", 1},
      // "um^" and "um^2/" are skipped as incomplete; "um^2/s" is the longest.
      {"1000 um^2/s", "um^2/s", 5},
      // "L/(mol" fails to parse, yet the reading goes on to the full unit.
      {"6220 L/(mol*cm)", "L/(mol*cm)", 7},
      // A blank ends the unit after its first token.
      {"3 m s", "m", 1},
      {"3 m /s", "m", 1},
      {"3 m/ s", "m", 1},
      // Nothing after the unit that parses adds to it.
      {"5 mmol.", "mmol", 1},
      {"5 mmol,", "mmol", 1},
      // A unit may begin with a degree sign, glued or not.
      {"20 \u00b0C", "\u00b0C", 2},
      {"90\u00b0", "\u00b0", 1},
      {"9.8 m/s^2 here", "m/s^2", 5},
      {"2 s^-1", "s^-1", 4},  // s ^ - 1
      // Factors with exponents are written apart; a blank after an
      // exponent goes on to the next factor, and nowhere else.
      {"43824 M-1 cm-1", "M-1 cm-1", 6},
      {"43824 M^-1 cm^-1 here", "M^-1 cm^-1", 8},
      {"2.5e6 M-1 s-1", "M-1 s-1", 6},
      {"5 s-1 cells", "s-1", 3},
      {"5 mM cells", "mM", 1},
      // A unit may not begin with another symbol, nor with a number.
      {"50 (umol/L)", nullptr, 0},
      {"0.12 (umol/L)/min", nullptr, 0},
      // A number after the blank is a second value, unless it is the 1 of
      // a reciprocal unit.
      {"0.72 1/h", "1/h", 3},
      {"6 1/min here", "1/min", 3},
      {"0.72 1", nullptr, 0},
      {"0.72 2/h", nullptr, 0},
      {"0.72 1 /h", nullptr, 0},
      {"5 1/frob", nullptr, 0},
      {"5 /s", nullptr, 0},
      {"5 = x", nullptr, 0},
      // A word that is no unit is no unit.
      {"5 cells", nullptr, 0},
      {"5 frobs/s", nullptr, 0},
      // A symbol outside the eight ends the unit where it is.
      {"5 m$s", "m", 1},
      // A list directly after the number, or after the first token.
      {"5 [1, 2]", nullptr, 0},
      {"5 m(1,2)", "m", 1},
      // Only what parses counts: a trailing operator is left out.
      {"5 m/", "m", 1},
      {"5 m^", "m", 1},
  };
  for (const UnitCase& c : cases) {
    std::vector<QuestionToken> tokens = ask_tokenize(c.input);
    std::optional<UnitReading> r = ask_read_unit_text(tokens, first_number(tokens));
    if (c.unit == nullptr) {
      EXPECT_FALSE(r.has_value()) << c.input << " read " << r->text;
      continue;
    }
    ASSERT_TRUE(r.has_value()) << c.input;
    EXPECT_EQ(r->text, c.unit) << c.input;
    EXPECT_EQ(r->count, c.count) << c.input;
  }
}

TEST(AskReadUnitText, CarriesTheParsedUnit) {
  std::vector<QuestionToken> tokens = ask_tokenize("25 degC");
  std::optional<UnitReading> r = ask_read_unit_text(tokens, 0);
  ASSERT_TRUE(r.has_value());
  UnitResult expected = units_parse_unit("degC");
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(r->unit.scale, expected->scale);
  EXPECT_EQ(r->unit.offset, 273.15);
  EXPECT_TRUE(r->unit.dim == expected->dim);

  tokens = ask_tokenize("1000 um^2/s");
  r = ask_read_unit_text(tokens, 0);
  ASSERT_TRUE(r.has_value());
  EXPECT_DOUBLE_EQ(r->unit.scale, 1e-12);
}

// Bench wording writes concentrations in the molar shorthand and units in
// words, which the form fields do not read: the reader reads them through
// the unit vocabulary and hands the form fields the unit written out, so
// that "number unit" reads as the same quantity.
TEST(AskReadUnitText, ReadsTheMolarShorthand) {
  struct Case {
    const char* input;
    const char* unit;
    const char* engine_text;
    double scale;  // mol/m^3 (per second, per mol/m^3) of one unit
  };
  const std::vector<Case> cases = {
      {"1 M", "M", "mol/L", 1000.0},
      {"5 mM", "mM", "mmol/L", 1.0},
      {"5 uM", "uM", "umol/L", 1e-3},
      {"5 \u00b5M", "\u00b5M", "umol/L", 1e-3},
      {"5 \u03bcM", "\u03bcM", "umol/L", 1e-3},
      {"10 nM", "nM", "nmol/L", 1e-6},
      {"10 pM", "pM", "pmol/L", 1e-9},
      {"2 uM/min", "uM/min", "umol/(L*min)", 1e-3 / 60},
      {"1e6 1/(M*s)", "1/(M*s)", "L/(mol*s)", 1e-3},
      {"300 mOsm/L", "mOsm/L", "mmol/L", 1.0},
      {"20 minutes", "minutes", "min", 60.0},
      {"3 hrs", "hrs", "h", 3600.0},
      {"0.5 h-1", "h-1", "1/h", 1.0 / 3600},
      // What the form fields read stays as written.
      {"5 mmol/L", "mmol/L", "mmol/L", 1.0},
      {"5 mm", "mm", "mm", 1e-3},
  };
  for (const Case& c : cases) {
    const std::vector<QuestionToken> tokens = ask_tokenize(c.input);
    const std::optional<UnitReading> r = ask_read_unit_text(tokens, 0);
    ASSERT_TRUE(r.has_value()) << c.input;
    EXPECT_EQ(r->text, c.unit) << c.input;
    EXPECT_EQ(r->engine_text, c.engine_text) << c.input;
    EXPECT_NEAR(r->unit.scale, c.scale, c.scale * 1e-12) << c.input;
    // The text handed on, after the number, reads as the same quantity.
    const UnitResult fields = units_parse_unit(r->engine_text);
    ASSERT_TRUE(fields.ok()) << c.input;
    EXPECT_TRUE(fields->dim == r->unit.dim) << c.input;
    EXPECT_NEAR(fields->scale, c.scale, c.scale * 1e-12) << c.input;
  }
  // Only whole shorthand words: a prefix alone, or an M inside a name, is no unit.
  // Nor is a count, which the count reader reads with its scale.
  for (const char* text : {"5 MM", "5 kM", "5 Mx", "5 mMol", "5 bp", "5 kb/min"}) {
    const std::vector<QuestionToken> tokens = ask_tokenize(text);
    EXPECT_FALSE(ask_read_unit_text(tokens, 0).has_value()) << text;
  }
}

TEST(AskReadUnitText, StopsAtSevenTokensAndAtTheEnd) {
  // "L/(mol*cm)" needs all seven; one more pair of brackets does not fit,
  // so the longest prefix that parses within seven tokens wins.
  std::vector<QuestionToken> tokens = ask_tokenize("1 L/((mol*cm))");
  std::optional<UnitReading> r = ask_read_unit_text(tokens, 0);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->text, "L");
  EXPECT_EQ(r->count, 1u);

  // A number at the end, or a position past the end, reads nothing.
  tokens = ask_tokenize("the rate is 5");
  EXPECT_FALSE(ask_read_unit_text(tokens, tokens.size() - 1).has_value());
  EXPECT_FALSE(ask_read_unit_text(tokens, tokens.size()).has_value());
  EXPECT_FALSE(ask_read_unit_text(tokens, 1000).has_value());
  EXPECT_FALSE(ask_read_unit_text({}, 0).has_value());
}

TEST(AskReadUnitText, ReadsOnlyAfterThePosition) {
  // The second number's unit, not the first one's.
  std::vector<QuestionToken> tokens = ask_tokenize("2 mM and 3 s");
  size_t second = 3;
  ASSERT_EQ(tokens[second].kind, TokenKind::number);
  std::optional<UnitReading> r = ask_read_unit_text(tokens, second);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->text, "s");
}

// The JSON text of a literal's reading, or "none".
std::string literal(std::string_view text) {
  std::optional<JsonValue> v = ask_parse_value_literal(text);
  return v ? json_write(*v) : "none";
}

struct LiteralCase {
  const char* input;
  const char* json;
};

TEST(AskParseValueLiteral, JsonAndParenthesisedLists) {
  const std::vector<LiteralCase> cases = {
      {"[120, 110]", "[120,110]"},
      {"(120, 110)", "[120,110]"},
      {"  (120, 110)\t", "[120,110]"},
      // Numbers keep their written text when JSON reads them.
      {"[2.50, 1e3, -0]", "[2.50,1e3,-0]"},
      {"[]", "[]"},
      {"()", "[]"},
      {"(7)", "[7]"},
      // A lone JSON number in a list passes whatever its size: only the
      // scanner checks that numbers are finite.
      {"[1e400]", "[1e400]"},
      {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]"},
      {"[[[1]]]", "[[[1]]]"},
  };
  for (const LiteralCase& c : cases) EXPECT_EQ(literal(c.input), c.json) << c.input;
}

TEST(AskParseValueLiteral, ScannerReadsWhatJsonRefuses) {
  const std::vector<LiteralCase> cases = {
      {"[1, 2,]", "[1.0,2.0]"},
      // White space that JSON does not allow around its text.
      {"\u00a0[1]\u3000", "[1.0]"},
      {"(1, 2,)", "[1.0,2.0]"},
      {"[.5, 1.]", "[0.5,1.0]"},
      {"[+1, -2e2]", "[1.0,-200.0]"},
      {"[0.1, 2.50,]", "[0.1,2.5]"},
      {"[[.5], [1,],]", "[[0.5],[1.0]]"},
      {"\u2003[ .5 ,\u00a02 ]\u2003", "[0.5,2.0]"},
  };
  for (const LiteralCase& c : cases) EXPECT_EQ(literal(c.input), c.json) << c.input;
}

TEST(AskParseValueLiteral, RefusesWhatIsNoNumberList) {
  const char* const cases[] = {
      "", "   ", "5", "(", ")", "[", "]", "[1, 2", "1, 2]",
      // JSON that is not a number list: no second attempt by the scanner.
      "[true, false]", "[\"a\", \"b\"]", "{\"a\": 1}", "[null]", "[1, [true]]",
      // Scanner refusals.
      "[1 2]", "[,1]", "[1,,2]", "[1] x", "[1][2]", "[1, a]", "[1e400,]", "[1e]", "[-]",
      "[1,\u00a0", "(1, 2", "[1; 2]", "[inf]", "[nan]",
      // Four levels: the JSON route is cut by the list test, the scanner
      // route by the same test after it.
      "[[[[1]]]]", "[[[[1]]],]", "[[[[[1,]]]]]",
  };
  for (const char* c : cases) EXPECT_EQ(literal(c), "none") << c;
}

std::string numbers_list(size_t n, bool trailing_comma) {
  std::string text = "[";
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) text += ",";
    text += std::to_string(i);
  }
  if (trailing_comma) text += ",";
  return text + "]";
}

TEST(AskParseValueLiteral, TwoThousandElementsPerArray) {
  for (bool scanner : {false, true}) {
    std::optional<JsonValue> ok = ask_parse_value_literal(numbers_list(2000, scanner));
    ASSERT_TRUE(ok.has_value()) << scanner;
    EXPECT_EQ(ok->as_array()->size(), 2000u);
    EXPECT_FALSE(ask_parse_value_literal(numbers_list(2001, scanner)).has_value()) << scanner;
  }
  // The limit holds for inner arrays too.
  std::string nested = "[" + numbers_list(2001, false) + "]";
  EXPECT_FALSE(ask_parse_value_literal(nested).has_value());
  nested = "[" + numbers_list(2000, true) + "]";
  EXPECT_TRUE(ask_parse_value_literal(nested).has_value());
}

TEST(AskParseValueLiteral, DeepNestingIsBounded) {
  // A hostile text nested far deeper than any list must be refused, not
  // recursed into without bound.
  std::string deep(100000, '[');
  EXPECT_FALSE(ask_parse_value_literal(deep + "1,").has_value());
  EXPECT_FALSE(ask_parse_value_literal(deep + "1" + std::string(100000, ']')).has_value());
}

std::vector<char32_t> u32(std::u32string_view s) { return {s.begin(), s.end()}; }

TEST(AskScanNumberList, PositionAndDepth) {
  std::vector<char32_t> chars = u32(U"x[1, [2]] tail");
  size_t position = 1;
  std::optional<JsonValue> v = ask_scan_number_list(chars, position, 0);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(json_write(*v), "[1.0,[2.0]]");
  EXPECT_EQ(position, 9u);  // just after the closing bracket

  // Not at a bracket, or at the end.
  position = 0;
  EXPECT_FALSE(ask_scan_number_list(chars, position, 0).has_value());
  position = chars.size();
  EXPECT_FALSE(ask_scan_number_list(chars, position, 0).has_value());

  // The scanner itself nests four levels; the fifth fails.
  chars = u32(U"[[[[1]]]]");
  position = 0;
  EXPECT_TRUE(ask_scan_number_list(chars, position, 0).has_value());
  position = 0;
  EXPECT_FALSE(ask_scan_number_list(chars, position, 1).has_value());
}

TEST(IsNumberList, Levels) {
  JsonValue n(1);
  JsonValue a1(JsonArray{n});
  JsonValue a2(JsonArray{a1});
  JsonValue a3(JsonArray{a2});
  EXPECT_TRUE(is_number_list(n, 0));
  EXPECT_TRUE(is_number_list(a1, 0));
  EXPECT_TRUE(is_number_list(a2, 0));
  EXPECT_FALSE(is_number_list(a3, 0));
  EXPECT_TRUE(is_number_list(a1, 1));
  EXPECT_FALSE(is_number_list(a2, 1));
  EXPECT_FALSE(is_number_list(JsonValue("1"), 0));
  EXPECT_FALSE(is_number_list(JsonValue(), 0));
  EXPECT_FALSE(is_number_list(JsonValue(JsonArray{n, JsonValue(true)}), 0));
}

TEST(InputValueToJson, EachKind) {
  struct Case {
    InputValue value;
    const char* json;
  };
  JsonArray list{JsonValue(1), JsonValue("a")};
  const std::vector<Case> cases = {
      {InputValue::from_int(-3), "-3"},
      {InputValue::from_int(5), "5"},
      {InputValue::from_float(5.0), "5.0"},
      {InputValue::from_float(0.1), "0.1"},
      {InputValue::from_float(0.05), "0.05"},
      {InputValue::from_float(-2.5), "-2.5"},
      {InputValue::from_float(kNan), "null"},
      {InputValue::from_float(kInfinity), "null"},
      {InputValue::from_float(-kInfinity), "null"},
      {InputValue::from_text("2 mM"), "\"2 mM\""},
      {InputValue::wrap_json(JsonValue(list)), "[1,\"a\"]"},
      {InputValue::wrap_json(*json_parse("2.50")), "2.50"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_write(input_value_to_json(c.value)), c.json);

  // Whole floats read back as the same double whatever notation they take.
  for (double x : {1e16, 1e-7, 123456789012.0, 5e-324, 1.7976931348623157e308}) {
    JsonValue j = input_value_to_json(InputValue::from_float(x));
    ASSERT_TRUE(j.is_number()) << x;
    EXPECT_EQ(*num_read_double(*j.as_number_text()), x);
  }
}

TEST(Close, RelativeWithinOnePartInABillion) {
  struct Case {
    double a, b;
    bool close;
  };
  const std::vector<Case> cases = {
      {1.0, 1.0, true},
      {1.0, 1.0 + 1e-10, true},
      {1.0, 1.0 + 2e-9, false},
      {1e20, 1e20 * (1 + 5e-10), true},
      {-1e-20, -1e-20 * (1 + 5e-10), true},
      {0.0, 0.0, true},
      {0.0, -0.0, true},
      {0.0, 1e-310, true},  // within the 1e-300 floor
      {0.0, 1e-290, false},
      {1.0, -1.0, false},
      {kNan, kNan, false},
      {kInfinity, kInfinity, false},
      {1.0, kNan, false},
      {1e308, kInfinity, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(close(c.a, c.b), c.close) << c.a << " " << c.b;
    EXPECT_EQ(close(c.b, c.a), c.close) << c.b << " " << c.a;
  }
}

TEST(JsonNumbersClose, NumbersAndArrays) {
  auto j = [](const char* text) { return *json_parse(text); };
  EXPECT_TRUE(json_numbers_close(j("5"), j("5.0")));
  EXPECT_TRUE(json_numbers_close(j("[120, 110]"), j("[120.0, 110.00000000001]")));
  EXPECT_TRUE(json_numbers_close(j("[[1], []]"), j("[[1.0], []]")));
  EXPECT_TRUE(json_numbers_close(j("[]"), j("[]")));
  EXPECT_FALSE(json_numbers_close(j("[1, 2]"), j("[1, 2, 3]")));
  EXPECT_FALSE(json_numbers_close(j("[1, 2]"), j("[2, 1]")));
  EXPECT_FALSE(json_numbers_close(j("1e400"), j("1e400")));
  EXPECT_FALSE(json_numbers_close(j("[1]"), j("1")));
  EXPECT_FALSE(json_numbers_close(j("\"1\""), j("\"1\"")));
  EXPECT_FALSE(json_numbers_close(j("null"), j("null")));
  EXPECT_FALSE(json_numbers_close(j("[true]"), j("[true]")));
}

TEST(TokenRunsDiffer, NumbersByValueEverythingElseByText) {
  struct Case {
    const char* a;
    const char* b;
    bool differ;
  };
  const std::vector<Case> cases = {
      {"a rate of 2 mM", "a rate of 2 mM", false},
      {"2", "2.0", false},
      {"1", "1.0000000001", false},
      {"1", "1.00001", true},
      {"mM", "mm", true},
      {"Km", "km", true},
      {"5 cells", "6 cells", true},
      {"(1, 2)", "(1, 2)", false},
      {"(1, 2)", "(1,2)", false},  // the tokeniser writes both lists alike
      {"(1, 2)", "(1, 3)", true},   // lists compare by their text, not by value
      {"(1, 2)", "(1, 2.0)", true},
      {"x = 5", "x : 5", true},
      {"", "", false},
      {"1e400", "1e400", true},  // an infinite value agrees with nothing
  };
  for (const Case& c : cases) {
    std::vector<QuestionToken> a = ask_tokenize(c.a);
    std::vector<QuestionToken> b = ask_tokenize(c.b);
    ASSERT_EQ(a.size(), b.size()) << c.a << " | " << c.b;
    EXPECT_EQ(token_runs_differ(a, b), c.differ) << c.a << " | " << c.b;
  }
  // A number token and a word written alike are compared by text.
  QuestionToken number{"5", "5", 5.0, true, TokenKind::number};
  QuestionToken word{"5", "5", kNan, true, TokenKind::word};
  EXPECT_FALSE(token_runs_differ(std::vector{number}, std::vector{word}));
  EXPECT_TRUE(token_runs_differ(std::vector{number}, std::vector<QuestionToken>{}));
}

}}  // namespace
}  // namespace qd
