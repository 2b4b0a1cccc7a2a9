/*
 * Checks how loosely typed input values are read as numbers, lists, matrices, rows and edges, and
 * how they are coerced to the type a procedure input declares. Small builders make the values
 * (text, integer, float, JSON) and the input declarations, and tables pair them with the expected
 * outcome. The first group of tests calls the single readers directly. The second sends each pair
 * through coerce_input, and describe flattens the result or error into one line, so kind, value
 * and exact error wording are compared together. The tests share only these stateless helpers and
 * can run in any order.
 */
#include "pack/coerce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "text/num_text.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

InputValue T(std::string text) { return InputValue::from_text(std::move(text)); }
InputValue I(int64_t n) { return InputValue::from_int(n); }
InputValue F(double x) { return InputValue::from_float(x); }
// A JSON document as the callers convert it (numbers and strings unwrapped).
InputValue J(std::string_view json) {
  // A parse failure is recorded by EXPECT_TRUE, which does not stop the test. The conditional
  // below then supplies a default JsonValue, because a failed result must not be dereferenced.
  JsonParseResult r = json_parse(json);
  EXPECT_TRUE(r.ok()) << json;
  return input_value_from_json(r.ok() ? *r : JsonValue());
}
// A JSON document kept whole, even a number or a string at the top.
InputValue W(std::string_view json) {
  // Parsing is the same as in J; only the last step differs. The wrapping matters to the readers:
  // the plain-number reader refuses W("3"), while the number reader takes both J("2.50") and
  // W("2.50").
  JsonParseResult r = json_parse(json);
  EXPECT_TRUE(r.ok()) << json;
  return InputValue::wrap_json(r.ok() ? *r : JsonValue());
}

// Entries are compared through their repr, so the kind shows as well as the content: a text 4
// comes out as '4' in quotes, an integer 4 as a bare 4.
std::vector<std::string> texts(const std::vector<InputValue>& values) {
  std::vector<std::string> out;
  for (const InputValue& v : values) out.push_back(input_value_repr(v));
  return out;
}

// Each number keeps its float form, so 1 is written 1.0 and an expected string must say [1.0,
// 2.0], not [1, 2].
std::string floats_text(const std::vector<double>& xs) {
  std::string out = "[";
  for (size_t i = 0; i < xs.size(); ++i) out += (i ? ", " : "") + num_float_repr(xs[i]);
  return out + "]";
}

// One line per outcome, so that a table can hold what each case must give.
std::string describe(const CoerceResult<InputArg>& r) {
  // The message is optional, and a failure without one gets its own fixed line. The vector, matrix
  // and edges tables use that line for values of the wrong shape, such as a lone number.
  if (!r.ok()) return r.error().message ? "error: " + *r.error().message : "error without message";
  const InputArg& a = *r;
  // The kind is tested first because each accessor below is dereferenced at once and has to match
  // the kind that is held.
  switch (a.kind()) {
    case InputArgKind::Float:
      return "float " + num_float_repr(*a.as_float());
    case InputArgKind::Int:
      return "int " + int_to_text(*a.as_int());
    case InputArgKind::Text:
      return "text " + py_str_repr(*a.as_text());
    case InputArgKind::Bool:
      return *a.as_bool() ? "bool true" : "bool false";
    case InputArgKind::Vector:
      return "vector " + floats_text(*a.as_vector());
    case InputArgKind::Matrix: {
      std::string out = "matrix [";
      // Rows are nested in the same notation as a vector, so two rows of two give matrix [[1.0,
      // 2.0], [3.0, 4.0]].
      for (size_t i = 0; i < a.as_matrix()->size(); ++i) {
        out += (i ? ", " : "") + floats_text((*a.as_matrix())[i]);
      }
      return out + "]";
    }
    case InputArgKind::Edges: {
      std::string out = "edges [";
      for (size_t i = 0; i < a.as_edges()->size(); ++i) {
        const Edge& e = (*a.as_edges())[i];
        // Node names are written bare and the weight only when present, so (A, B) and (A, B, 0.0)
        // stay different outcomes.
        out += (i ? ", (" : "(") + e.u + ", " + e.v;
        if (e.weight) out += ", " + num_float_repr(*e.weight);
        out += ")";
      }
      return out + "]";
    }
  }
  // Reached only for a kind that has no case above. No expected string in the tables is "?", so
  // such a kind shows up as a mismatch.
  return "?";
}

// Builds a declaration with the symbol "x", which is why expected errors start with "x: " unless a
// test sets another symbol. The type must be looked up before the name is moved into type_name,
// since the move may leave the string empty.
ProcInput typed(std::string type) {
  ProcInput p;
  p.symbol = "x";
  p.type = input_type_from_name(type);
  p.type_name = std::move(type);
  return p;
}

// Works on its own copy of the declaration, so one base can serve several cases. A nullopt leaves
// that side without a limit.
ProcInput with_lengths(ProcInput p, std::optional<uint64_t> min, std::optional<uint64_t> max) {
  p.min_length = min;
  p.max_length = max;
  return p;
}

// One table row: the declaration, the value given to it, and the line describe must return for the
// pair.
struct CoerceCase {
  ProcInput input;
  InputValue value;
  std::string want;
};

// Uses EXPECT_EQ rather than ASSERT_EQ, so a mismatch does not hide the rows after it. The added
// text names the type and the value, as the rows carry no label of their own.
void run_cases(const std::vector<CoerceCase>& cases) {
  for (const CoerceCase& c : cases) {
    EXPECT_EQ(describe(coerce_input(c.input, c.value)), c.want)
        << c.input.type_name << " given " << input_value_repr(c.value);
  }
}

// --- readers -----------------------------------------------------------------

TEST(CoerceReadNumber, ReadsAndRefuses) {
  struct Case {
    InputValue value;
    std::optional<double> want;  // nullopt: a failure with this message
    std::string message;
  };
  // Commas and underscores are dropped as grouping marks wherever they stand between digits, so
  // "1,5" is 15 and not 1.5. A blank inside the number is not dropped, so "1 000" fails here
  // although the plain-number reader joins such digits. Words for infinity and NaN are recognised
  // but refused as not finite, which is a different message from text that is no number.
  const std::vector<Case> cases = {
      {I(3), 3.0, ""},
      // Beyond 2**53 an Int goes to the nearest double.
      {I(9007199254740993), 9007199254740992.0, ""},
      {F(2.5), 2.5, ""},
      {T(" 2.5 "), 2.5, ""},
      {T("1,234.5"), 1234.5, ""},
      {T("1,5"), 15.0, ""},
      {T("1_000"), 1000.0, ""},
      {T("\u22122"), -2.0, ""},
      {T("-0"), -0.0, ""},
      {T("1E+3"), 1000.0, ""},
      {J(R"("3")"), 3.0, ""},
      {J("2.50"), 2.5, ""},
      {W("2.50"), 2.5, ""},
      {W("1e-400"), 0.0, ""},
      {W("-0"), -0.0, ""},
      {T("0x1A"), std::nullopt, "x: '0x1A' is not a number"},
      {T("1 000"), std::nullopt, "x: '1 000' is not a number"},
      {T(""), std::nullopt, "x: '' is not a number"},
      {T("abc"), std::nullopt, "x: 'abc' is not a number"},
      {T("it's"), std::nullopt, "x: \"it's\" is not a number"},
      {T("+\u22122"), std::nullopt, "x: '+\u22122' is not a number"},
      {J(R"("abc")"), std::nullopt, "x: 'abc' is not a number"},
      {T("1e309"), std::nullopt, "x: '1e309' is not a finite number"},
      {T("inf"), std::nullopt, "x: 'inf' is not a finite number"},
      {T("-nan"), std::nullopt, "x: '-nan' is not a finite number"},
      {F(kNaN), std::nullopt, "x: nan is not a finite number"},
      {F(-kInf), std::nullopt, "x: -inf is not a finite number"},
      // The unreadable JSON number: its text is at fault, and it shows as nan.
      {J("1e309"), std::nullopt, "x: nan is not a finite number"},
      {W("1e309"), std::nullopt, "x: nan is not a number"},
      {J("true"), std::nullopt, "x: expected a number, got True"},
      {J("false"), std::nullopt, "x: expected a number, got False"},
      {J("null"), std::nullopt, "x: None is not a number"},
      {J("[1, 2]"), std::nullopt, "x: [1, 2] is not a number"},
      {J(R"({"a": 1})"), std::nullopt, "x: {'a': 1} is not a number"},
  };
  for (const Case& c : cases) {
    CoerceResult<double> r = coerce_read_number(c.value, "x");
    if (c.want) {
      // ASSERT leaves the test at the first unexpected failure, because the next lines dereference
      // the result.
      ASSERT_TRUE(r.ok()) << input_value_repr(c.value) << ": " << r.error().message.value_or("");
      EXPECT_EQ(*r, *c.want) << input_value_repr(c.value);
      // The comparison above holds -0.0 and 0.0 equal, so the sign is checked apart. This is what
      // makes the "-0" rows mean anything.
      EXPECT_EQ(std::signbit(*r), std::signbit(*c.want)) << input_value_repr(c.value);
    } else {
      ASSERT_FALSE(r.ok()) << input_value_repr(c.value);
      // The stored message is optional, so an error without a message also fails this comparison.
      EXPECT_EQ(r.error().message, c.message);
    }
  }
}

// A "%" after a plain number: a share reads as a hundredth, a percentage
// keeps its written size; either way the rest must read on its own.
TEST(CoerceReadPlainNumber, PerCentSign) {
  // Every text is read twice, and the two columns hold the results for the two readings. A text
  // that cannot be read is nullopt in both, since the reading changes only the scale.
  struct Case {
    const char* text;
    std::optional<double> share, written;
  };
  // The comparison is exact, so the first row states its value as the division 0.9 / 100.0 and
  // gets the same rounding. With a quotient the sign applies to the whole: "1/2%" is 0.5 as
  // written and 0.005 as a share.
  const Case cases[] = {
      {"0.9%", 0.9 / 100.0, 0.9},
      {"20 %", 0.2, 20.0},
      {" 5\u00a0% ", 0.05, 5.0},
      {"1/2%", 0.005, 0.5},
      {"-3%", -0.03, -3.0},
      {"%", std::nullopt, std::nullopt},
      {"5%%", std::nullopt, std::nullopt},
      {"%5", std::nullopt, std::nullopt},
      {"5% 2", std::nullopt, std::nullopt},
      {"abc%", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coerce_read_plain_number(T(c.text), PercentReading::Fraction), c.share) << c.text;
    EXPECT_EQ(coerce_read_plain_number(T(c.text), PercentReading::Written), c.written) << c.text;
  }
  // Only a text carries the sign.
  EXPECT_EQ(coerce_read_plain_number(F(20.0), PercentReading::Fraction), 20.0);
}

TEST(CoercePercentReading, MeaningThatSaysPercent) {
  // Case does not matter, and "Percentage" counts because it contains the word. "per cent" in two
  // words does not count, even with a % sign in the text, so that meaning keeps the hundredth
  // reading.
  const std::pair<const char*, PercentReading> cases[] = {
      {"yield in percent", PercentReading::Written},
      {"Percentage identity", PercentReading::Written},
      {"GC PERCENT", PercentReading::Written},
      {"concentration in per cent w/v (written with %, e.g. 0.9%)", PercentReading::Fraction},
      {"fraction of cells", PercentReading::Fraction},
      {"", PercentReading::Fraction},
  };
  for (const auto& [meaning, reading] : cases) {
    // Only the meaning is set, so the reading has to follow from that text alone and not from the
    // type or symbol.
    ProcInput input;
    input.meaning = meaning;
    EXPECT_EQ(coerce_percent_reading(input), reading) << meaning;
  }
}

TEST(CoerceReadPlainNumber, WhiteSpaceQuotientsAndWords) {
  // Unlike coerce_read_number, this reader reports a refusal as a bare nullopt without a message,
  // so the table needs no column for one.
  struct Case {
    InputValue value;
    std::optional<double> want;
  };
  // This reader takes other spellings than coerce_read_number: true and false count as 1 and 0,
  // blanks inside a number vanish (" 2 5 " is 25), and one slash makes a quotient. A second slash,
  // a missing part or a zero divisor of either sign gives nothing. "inf" alone is refused, yet a
  // quotient may come out infinite.
  const std::vector<Case> cases = {
      {I(-4), -4.0},
      {F(0.25), 0.25},
      {J("true"), 1.0},
      {J("false"), 0.0},
      {J("null"), std::nullopt},
      {J("[1]"), std::nullopt},
      {W("3"), std::nullopt},  // a JSON number left wrapped is no plain number
      {T("3/4"), 0.75},
      {T(" 3 / 4 "), 0.75},
      {T("1e3"), 1000.0},
      {T(" 2 5 "), 25.0},
      {T("2\u00a05\u3000"), 25.0},
      {T("+5"), 5.0},
      {T(".5"), 0.5},
      {T("1/0"), std::nullopt},
      {T("1/-0"), std::nullopt},
      {T("6/2/1"), std::nullopt},
      {T("/2"), std::nullopt},
      {T("2/"), std::nullopt},
      {T("abc"), std::nullopt},
      {T("inf"), std::nullopt},
      {T("nan"), std::nullopt},
      {T("1e"), std::nullopt},
      {T(""), std::nullopt},
      {T(" \t"), std::nullopt},
      // Only the coercion's readers take commas and the minus sign.
      {T("1,000"), std::nullopt},
      {T("\u22123"), std::nullopt},
      // A quotient reads its parts with the words inf and nan allowed.
      {T("INF/2"), kInf},
      {T("-Infinity/2"), -kInf},
      {T("1/inf"), 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coerce_read_plain_number(c.value, PercentReading::Fraction), c.want) << input_value_repr(c.value);
  }
  // NaN is no zero divisor.
  const std::optional<double> q = coerce_read_plain_number(T("1/nan"), PercentReading::Fraction);
  // NaN equals nothing, itself included, so this case cannot sit in the table and needs isnan. The
  // value must exist before it is dereferenced.
  ASSERT_TRUE(q.has_value());
  EXPECT_TRUE(std::isnan(*q));
}

TEST(CoerceReaders, IsIntegerText) {
  // After the first digit, separators may repeat or stand at the end, as in "1__0" and "1,". The
  // sign may be ASCII or U+2212, and outer blanks are ignored.
  for (const char* yes : {"0", "1,000", "\u221242", "+7", "-7", "1__0", " 12 ", "1,", "1_"}) {
    EXPECT_TRUE(is_integer_text(yes)) << yes;
  }
  // A separator cannot come first, and a sign needs a digit and cannot be doubled. "1.0" and "1e3"
  // are no integer text, although an integer input still accepts such spellings by way of their
  // numeric value. U+0663 is a digit in Unicode but not an ASCII one.
  for (const char* no : {"", " ", "-", "\u2212", "1.0", "1e3", ",5", "_1", "+-1", "--1",
                         "\u0663", "1 000", "0x10"}) {
    EXPECT_FALSE(is_integer_text(no)) << no;
  }
}

TEST(CoerceReaders, SplitListText) {
  struct Case {
    std::string text;
    std::vector<std::string> want;
  };
  // Commas, semicolons and white space, Unicode blanks included, all separate, and a run of them
  // counts once, so "1,,2" gives no empty entry. Brackets go only as a pair: "[1, 2" keeps its
  // bracket in the first entry. Entries are not read as numbers here, which is why "mM" passes
  // through.
  const std::vector<Case> cases = {
      {"1, 2, 3", {"'1'", "'2'", "'3'"}},
      {"1 2 3", {"'1'", "'2'", "'3'"}},
      {"[1;2;3]", {"'1'", "'2'", "'3'"}},
      {" 1,,2 ,3 ", {"'1'", "'2'", "'3'"}},
      {"1\t2\n3", {"'1'", "'2'", "'3'"}},
      {"1\u00a02\u20283", {"'1'", "'2'", "'3'"}},
      {"[]", {}},
      {",; \t\n", {}},
      {"", {}},
      // One pair of brackets only.
      {"[[1, 2]]", {"'[1'", "'2]'"}},
      {"[", {"'['"}},
      {"[1, 2", {"'[1'", "'2'"}},
      {"\u00e9,\u00fc", {"'\u00e9'", "'\u00fc'"}},
      {"3 mM", {"'3'", "'mM'"}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(split_list_text(c.text)), c.want) << c.text;
}

// A list text read at once gives the numbers its entries give one by one,
// and nothing where an entry would fail; the general reader, without the
// short decimals taken first, gives the same.
TEST(CoerceReaders, NumberListIsItsEntriesRead) {
  // Inside this test the name hides the texts() helper above.
  const std::vector<std::string> texts = {
      "1, 2, 3", "[1;2;3]", " 1,,2 ,3 ", "1\t2\n3", "1\u00a02\u20283", "[]", "", ",; ",
      "1,000 2", "\u22121.5 2e3", "1_0 .5 5. +4 -0", "0.1 0.2 0.3", "1e400", "1 inf", "nan",
      "3 mM", "[[1, 2]]", "[", "1e-400 7", "12345678901234567890 0.000001", "\u00e9",
      // Signs, points and digits alone, whole and broken.
      "-5 +6 .5 5. -0.0 007", "-", "+", ".", "-.", "1.2.3", "1..2", "+-5", "--5", "5-", "1 - 2",
      "123456789012345678901234567890.5 -99999999999999999999e-5",
      // Short decimals: up to 15 digits, the point anywhere among them, and
      // one digit more; blanks, brackets and other separators around them.
      "150", " [0.5, 2; 1.25]\t", "999999999999999 -99999999999999.9 0.00000000000001",
      "9999999999999999 1", "0.1000000000000001", "1.7976931348623157 2.2250738585072014",
      "0.3 0.7 -0.000000000000003 123456.789012345", "[ 1 ]", " 1 ,\v2\f", "5\u00a0", "1e5 2",
      "12a", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17"};
  for (const std::string& text : texts) {
    // Starts as a present but empty list, so "" and "[]" must give an empty vector and not
    // nullopt.
    std::optional<std::vector<double>> want = std::vector<double>();
    for (const InputValue& entry : split_list_text(text)) {
      // The symbol serves only the error message, which is not looked at here; success or failure
      // is all that counts.
      CoerceResult<double> x = coerce_read_number(entry, "x");
      if (!x.ok()) {
        // One unreadable entry voids the whole list. The numbers gathered before it are dropped,
        // so "1 inf" expects nothing rather than [1.0].
        want.reset();
        break;
      }
      want->push_back(*x);
    }
    // Both readers are held to the same expected list. They need the same signature, or the type
    // of this braced list could not be deduced.
    for (const auto& read : {coerce_read_number_list, coerce_read_number_list_general}) {
      const std::optional<std::vector<double>> got = read(text);
      ASSERT_EQ(got.has_value(), want.has_value()) << text;
      if (!got) continue;
      ASSERT_EQ(got->size(), want->size()) << text;
      // Comparing bits also tells -0.0 from 0.0 and catches a difference in the last place.
      for (size_t i = 0; i < got->size(); ++i) EXPECT_TRUE(same_bits((*got)[i], (*want)[i])) << text;
    }
  }
}

// Random short decimals, most of them read by one division, some one digit
// too long for it: the same doubles, bit for bit, as the general reader's.
TEST(CoerceReaders, ShortDecimalListsAreTheGeneralReading) {
  // The fixed seed gives the same texts on each run, since the standard defines this generator's
  // output. Drawing with % instead of a library distribution keeps the texts the same across
  // standard libraries too.
  std::mt19937_64 random(62);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int pieces = 1 + int(random() % 4);
    for (int p = 0; p < pieces; ++p) {
      if (p > 0) text += random() % 2 ? ", " : " ";
      if (random() % 4 == 0) text += '-';
      // Gives 1 to 16 digits, one more than the 15 that the short reading covers, so both ways of
      // reading get exercised.
      const int digits = 1 + int(random() % 16);
      const int point = int(random() % (digits + 1));  // digits: no point
      for (int d = 0; d < digits; ++d) {
        // Position 0 is skipped as well, so a number never starts with a point. With 4 digits,
        // point 1 gives a text like 1.234, while 0 and 4 both give a plain 1234.
        if (d == point && d > 0) text += '.';
        text += char('0' + random() % 10);
      }
    }
    const std::optional<std::vector<double>> got = coerce_read_number_list(text);
    const std::optional<std::vector<double>> want = coerce_read_number_list_general(text);
    // Every generated text is a well-formed list, so a refusal by either reader is a failure.
    // Checking both here also stops two matching refusals from passing as agreement.
    ASSERT_TRUE(got && want) << text;
    ASSERT_EQ(got->size(), want->size()) << text;
    for (size_t i = 0; i < got->size(); ++i) ASSERT_TRUE(same_bits((*got)[i], (*want)[i])) << text;
  }
}

TEST(CoerceReaders, SplitMatrixText) {
  using Rows = std::vector<std::vector<std::string>>;
  // The rows in want hold entries in repr form, as texts() returns them, so stray brackets show
  // inside the quotes.
  struct Case {
    std::string text;
    Rows want;
  };
  const Rows two_by_two = {{"'1'", "'2'"}, {"'3'", "'4'"}};
  // Text that opens with two brackets is divided where one row closes and the next opens, with at
  // most one comma and any blanks between. Other text is divided at semicolons, and blank rows
  // vanish. In "[[1]] , [[2]]" the outer brackets go first and leave "1]] , [[2", which divides
  // into "1]" and "[2".
  const std::vector<Case> cases = {
      {"[[1, 2], [3, 4]]", two_by_two},
      {"[[1,2] [3,4]]", two_by_two},
      {"[[1, 2],\n [3, 4]]", two_by_two},
      {" [[1, 2]]] ", {{"'1'", "'2'"}}},
      {"1 2; 3 4", two_by_two},
      {"1 2; 3 4;", two_by_two},
      {" ; 1 2 ;; 3 4 ; ", two_by_two},
      {"1 2 3", {{"'1'", "'2'", "'3'"}}},
      // A line break does not end a row.
      {"1 2\n3 4", {{"'1'", "'2'", "'3'", "'4'"}}},
      // A single opening bracket is one row; the brackets stay in entries.
      {"[1, 2], [3, 4]", {{"'1'", "'2]'", "'[3'", "'4'"}}},
      // Two commas are no row boundary.
      {"[[1,2],,[3,4]]", {{"'1'", "'2]'", "'[3'", "'4'"}}},
      // Every bracket at the ends goes, so no boundary is left.
      {"[[1,2],[]]", {{"'1'", "'2]'"}}},
      {"[[1]] , [[2]]", {{"'1]'"}, {"'[2'"}}},
      {"[[1], [2], [3]]", {{"'1'"}, {"'2'"}, {"'3'"}}},
      {"[[]]", {}},
      {"[[", {}},
      {"", {}},
      {";;", {}},
  };
  for (const Case& c : cases) {
    Rows got;
    // Each row is turned to repr form before comparing. Rows without entries must already be gone,
    // as the table expects {} for "[[]]" and ";;".
    for (const std::vector<InputValue>& row : split_matrix_text(c.text)) got.push_back(texts(row));
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST(CoerceReaders, JsonArrayToInputValues) {
  const std::optional<std::vector<InputValue>> items =
      json_array_to_input_values(J(R"([1, 2.5, "a", null, true, [1], {"k": 2}, 1e400])"));
  ASSERT_TRUE(items.has_value());
  // Stops here on a wrong count, because the lines below index up to 7.
  ASSERT_EQ(items->size(), 8u);
  EXPECT_EQ((*items)[0], I(1));
  EXPECT_EQ((*items)[1], F(2.5));
  EXPECT_EQ((*items)[2], T("a"));
  EXPECT_EQ((*items)[3], J("null"));
  EXPECT_EQ((*items)[4], J("true"));
  EXPECT_EQ((*items)[5], J("[1]"));
  EXPECT_EQ((*items)[6], J(R"({"k": 2})"));
  // 1e400 is too large for a double and arrives as NaN. The check relies on InputValue's equality
  // holding two NaN values equal, which plain doubles would not.
  EXPECT_EQ((*items)[7], F(kNaN));

  // An object counts as the list of its member names in document order, so 'b' stays ahead of 'a',
  // and the member values are dropped.
  const std::optional<std::vector<InputValue>> names = json_array_to_input_values(J(R"({"b": 1, "a": 2})"));
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(texts(*names), (std::vector<std::string>{"'b'", "'a'"}));

  // A text or a wrapped JSON string that merely looks like an array is not parsed. The answer is
  // nullopt, which callers can tell from the empty list of an empty array.
  for (const InputValue& v : {T("[1]"), I(1), F(1.0), J("null"), J("true"), W("1"), W(R"("[1]")")}) {
    EXPECT_FALSE(json_array_to_input_values(v).has_value()) << input_value_repr(v);
  }
}

TEST(CoerceReaders, RowRule) {
  struct Case {
    InputValue value;
    std::optional<std::vector<std::string>> want;
  };
  // A text splits into characters and not bytes, so U+00E9 followed by 1 gives two entries. An
  // empty text is a row with no entries, whereas a number, null or a boolean is no row at all: 12
  // is not taken apart into digits.
  const std::vector<Case> cases = {
      {T("AB"), std::vector<std::string>{"'A'", "'B'"}},
      {T(""), std::vector<std::string>{}},
      {W(R"("\u00e91")"), std::vector<std::string>{"'\u00e9'", "'1'"}},
      {J(R"(["A", 4])"), std::vector<std::string>{"'A'", "4"}},
      {J(R"({"u": 1, "v": 2})"), std::vector<std::string>{"'u'", "'v'"}},
      {I(12), std::nullopt},
      {F(1.5), std::nullopt},
      {J("null"), std::nullopt},
      {J("false"), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::vector<InputValue>> row = coerce_row_values(c.value);
    // Once both sides agree on having a value, *c.want below can be dereferenced whenever row is
    // set.
    ASSERT_EQ(row.has_value(), c.want.has_value()) << input_value_repr(c.value);
    if (row) {
      EXPECT_EQ(texts(*row), *c.want) << input_value_repr(c.value);
    }
  }
}

// --- coercion by type ---------------------------------------------------------

TEST(CoerceInput, TypeNamesAreExact) {
  // The lookup respects case, and a name it does not know is refused before the value matters. The
  // message quotes type_name, so the misspelt name appears as it was declared.
  run_cases({
      {typed("Text"), T("a"), "error: x: unknown input type 'Text'"},
      {typed("Vector"), T("1"), "error: x: unknown input type 'Vector'"},
      {typed("number"), T("1"), "error: x: unknown input type 'number'"},
      {typed(""), T("1"), "error: x: unknown input type ''"},
  });
}

TEST(CoerceInput, Text) {
  const ProcInput seq = with_lengths(typed("text"), 1, 2000);
  // Differs from the other text inputs in its symbol, to show that the error prefix comes from the
  // declaration.
  ProcInput named = with_lengths(typed("text"), 1, 5);
  named.symbol = "seq";
  // Both length limits are inclusive and count characters, with outer blanks included: " ACGT " is
  // 6 and passes a maximum of 6 but not 5. Numbers, null and arrays are refused rather than turned
  // into text.
  run_cases({
      // Kept as given: no trimming, and characters are counted, not bytes.
      {with_lengths(typed("text"), 1, 6), T(" ACGT "), "text ' ACGT '"},
      {with_lengths(typed("text"), 1, 5), T(" ACGT "), "error: x: allows at most 5 entries, got 6"},
      {with_lengths(typed("text"), 1, 1), T("\u00e9"), "text '\u00e9'"},
      {seq, T(""), "error: x: needs at least 1 entries, got 0"},
      {seq, T(std::string(2000, 'A')), "text '" + std::string(2000, 'A') + "'"},
      {named, T("ACGTAC"), "error: seq: allows at most 5 entries, got 6"},
      // Where bytes and characters part: more bytes than the most characters
      // allowed, fewer than four bytes a character needed, and a byte that
      // is no character's start counted as one.
      {with_lengths(typed("text"), 1, 2), T("\u00e9\u00e9"), "text '\u00e9\u00e9'"},
      {with_lengths(typed("text"), 1, 2), T("\u00e9\u00e9\u00e9"), "error: x: allows at most 2 entries, got 3"},
      {with_lengths(typed("text"), 2, 9), T("\U0001F600"), "error: x: needs at least 2 entries, got 1"},
      {with_lengths(typed("text"), 2, 9), T("\U0001F600\U0001F600"), "text '\U0001F600\U0001F600'"},
      {with_lengths(typed("text"), 2, 9), T("\x80\x80"), "text '\x80\x80'"},
      {with_lengths(typed("text"), 2, std::nullopt), T("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"),
       "text '\U0001F600\U0001F600'"},
      {with_lengths(typed("text"), 3, std::nullopt), T("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"),
       "error: x: needs at least 3 entries, got 2"},
      {typed("text"), T(""), "text ''"},
      // A JSON string put here by hand passes as it is.
      {typed("text"), W(R"("AC")"), "text 'AC'"},
      {typed("text"), I(5), "error: x: expected text, got 5"},
      {typed("text"), F(0.5), "error: x: expected text, got 0.5"},
      {typed("text"), J("null"), "error: x: expected text, got None"},
      {typed("text"), J(R"(["A"])"), "error: x: expected text, got ['A']"},
  });
  // One character past the maximum; the table above has exactly 2000 passing, so the two together
  // fix the edge.
  EXPECT_EQ(describe(coerce_input(seq, T(std::string(2001, 'A')))),
            "error: x: allows at most 2000 entries, got 2001");
}

TEST(CoerceInput, Choice) {
  // Matching ignores case and outer blanks, but the result is the choice as declared, so " dsdna "
  // comes back as dsDNA.
  ProcInput kind = typed("choice");
  kind.choices = {"competitive", "uncompetitive", "noncompetitive"};
  ProcInput strand = typed("choice");
  strand.choices = {"dsDNA", "ssDNA", "RNA"};
  // Values that are not text are matched by their text form: the integer 2 finds "2", and JSON
  // true finds "True".
  ProcInput numbered = typed("choice");
  numbered.choices = {"1", "2", "True"};
  ProcInput accented = typed("choice");
  accented.choices = {"\u00c4rger", "\u03a3\u0391\u03a3"};
  // The Kelvin sign lowers to an ASCII "k": a text of ASCII letters may
  // name a choice beyond ASCII, and the first such choice wins.
  ProcInput kelvin = typed("choice");
  kelvin.choices = {"\u212aelvin", "kelvin"};
  ProcInput plain_kelvin = typed("choice");
  // The reverse of the input above: here the choice is ASCII and the given text holds the Kelvin
  // sign, so the value has to be lowered by the full Unicode rule too.
  plain_kelvin.choices = {"kelvin"};
  // A choice must match in full: neither the beginning "comp" nor the longer "kelvins" will do.
  // With no choices declared everything is refused, the empty text included, and the list in the
  // message is empty.
  run_cases({
      {kind, T("Competitive"), "text 'competitive'"},
      {kind, T(" COMPETITIVE \n"), "text 'competitive'"},
      {kind, T("noncompetitive"), "text 'noncompetitive'"},
      {kind, T("comp"),
       "error: x: one of competitive, uncompetitive, noncompetitive; got 'comp'"},
      {kind, I(1), "error: x: one of competitive, uncompetitive, noncompetitive; got 1"},
      {strand, T(" dsdna "), "text 'dsDNA'"},
      {strand, T("rna"), "text 'RNA'"},
      {numbered, I(2), "text '2'"},
      {numbered, J("true"), "text 'True'"},
      // Full Unicode lower case, with the final-sigma rule on both sides.
      {accented, T("\u00e4RGER"), "text '\u00c4rger'"},
      {accented, T("\u03c3\u03b1\u03c2"), "text '\u03a3\u0391\u03a3'"},
      {kelvin, T(" KELVIN"), "text '\u212aelvin'"},
      {plain_kelvin, T("\u212aELVIN"), "text 'kelvin'"},
      {plain_kelvin, T("kelvins"), "error: x: one of kelvin; got 'kelvins'"},
      {typed("choice"), T("a"), "error: x: one of ; got 'a'"},
      {typed("choice"), T(""), "error: x: one of ; got ''"},
  });
}

TEST(CoerceInput, Boolean) {
  // The words are yes, true and 1 against no, false and 0, in any case and with outer blanks
  // ignored. The integers 1 and 0 count, but the float 1.0 does not, nor do other common words
  // such as "on" or "y".
  const ProcInput b = typed("boolean");
  run_cases({
      {b, T("Yes"), "bool true"},
      {b, T(" 1 "), "bool true"},
      {b, T("TRUE"), "bool true"},
      {b, I(1), "bool true"},
      {b, J("true"), "bool true"},
      {b, T("no"), "bool false"},
      {b, T("False"), "bool false"},
      {b, T("0"), "bool false"},
      {b, I(0), "bool false"},
      {b, J("false"), "bool false"},
      {b, T("on"), "error: x: expected true or false, got 'on'"},
      {b, T("y"), "error: x: expected true or false, got 'y'"},
      {b, F(1.0), "error: x: expected true or false, got 1.0"},
      {b, I(2), "error: x: expected true or false, got 2"},
      {b, J("null"), "error: x: expected true or false, got None"},
      {b, J("[true]"), "error: x: expected true or false, got [True]"},
  });
}

TEST(CoerceInput, Integer) {
  // Whole numbers written as integers keep the full 64-bit range without passing through a double.
  // Other spellings and floats go by their numeric value and are taken only up to 2**53 in size,
  // since above that one double can stand for several integers. So 1e3 gives 1000, while 1e20 is
  // refused although it is whole.
  const ProcInput n = typed("integer");
  run_cases({
      {n, T("-3"), "int -3"},
      {n, T("\u22123"), "int -3"},
      {n, T("+3"), "int 3"},
      {n, T(" 42 "), "int 42"},
      {n, T("1,000"), "int 1000"},
      {n, T("1_000"), "int 1000"},
      {n, T("1_5"), "int 15"},
      {n, T("1,5"), "int 15"},
      {n, T("-9223372036854775808"), "int -9223372036854775808"},
      {n, I(9223372036854775807), "int 9223372036854775807"},
      {n, F(3.0), "int 3"},
      {n, F(-0.0), "int 0"},
      {n, T("3.0"), "int 3"},
      {n, T("1e3"), "int 1000"},
      {n, W("7"), "int 7"},
      {n, W("9223372036854775807"), "int 9223372036854775807"},
      {n, W("3.0"), "int 3"},
      {n, J(R"("12")"), "int 12"},
      // Exactly 2**53 still names one integer; one step above does not.
      {n, F(9007199254740992.0), "int 9007199254740992"},
      {n, F(-9007199254740992.0), "int -9007199254740992"},
      {n, F(9007199254740994.0),
       "error: x: expected a whole number written exactly, got 9007199254740994.0"},
      {n, T("3.5"), "error: x: expected a whole number written exactly, got '3.5'"},
      {n, T("1e20"), "error: x: expected a whole number written exactly, got '1e20'"},
      {n, T("99999999999999999999"),
       "error: x: expected a whole number written exactly, got '99999999999999999999'"},
      {n, T("9223372036854775808"),
       "error: x: expected a whole number written exactly, got '9223372036854775808'"},
      {n, W("9223372036854775808"),
       "error: x: expected a whole number written exactly, got 9.223372036854776e+18"},
      {n, F(0.5), "error: x: expected a whole number written exactly, got 0.5"},
      {n, J("true"), "error: x: expected a whole number, got True"},
      {n, J("false"), "error: x: expected a whole number, got False"},
      {n, T("abc"), "error: x: 'abc' is not a number"},
      {n, T(""), "error: x: '' is not a number"},
      {n, T("inf"), "error: x: 'inf' is not a finite number"},
      {n, F(kNaN), "error: x: nan is not a finite number"},
      {n, J("null"), "error: x: None is not a number"},
      {n, J("[1]"), "error: x: [1] is not a number"},
  });
}

TEST(CoerceInput, IntegerBounds) {
  // Both limits are inclusive: 1 and 3 pass, 0 and 4 do not. A bound holds the number that is
  // compared and, beside it, the text that messages show.
  ProcInput n = typed("integer");
  n.min = InputBound{1.0, "1"};
  n.max = InputBound{3.0, "3"};
  ProcInput wide = typed("integer");
  // The bound's own text goes into the message unchanged, as 10000000.0, while the refused value
  // beside it is shortened to 1.23457e+06.
  wide.min = InputBound{1e7, "10000000.0"};
  ProcInput fractional = typed("integer");
  // Bounds need not be whole and are not rounded: between 0.5 and 2.5 the integers 1 and 2 are
  // left, so 0 and 3 are refused.
  fractional.min = InputBound{0.5, "0.5"};
  fractional.max = InputBound{2.5, "2.5"};
  run_cases({
      {n, I(1), "int 1"},
      {n, I(3), "int 3"},
      {n, I(0), "error: x: must be at least 1, got 0"},
      {n, T("-12"), "error: x: must be at least 1, got -12"},
      {n, I(4), "error: x: must be at most 3, got 4"},
      // The value is written with 6 significant digits.
      {n, T("1234567"), "error: x: must be at most 3, got 1.23457e+06"},
      {wide, I(1234567), "error: x: must be at least 10000000.0, got 1.23457e+06"},
      {fractional, I(0), "error: x: must be at least 0.5, got 0"},
      {fractional, I(1), "int 1"},
      {fractional, I(3), "error: x: must be at most 2.5, got 3"},
      // The whole number is found first: a text that is none fails as such.
      {n, T("9.5"), "error: x: expected a whole number written exactly, got '9.5'"},
  });
}

TEST(CoerceInput, Vector) {
  const ProcInput v = typed("vector");
  // Equal minimum and maximum ask for exactly 4 entries.
  ProcInput fractions = with_lengths(typed("vector"), 4, 4);
  fractions.symbol = "fractions";
  // Only a text or a JSON array or object makes a vector. A lone number is not taken as a vector
  // of one, and a wrapped JSON string is not split the way a plain text is; these fail without a
  // message. Otherwise the first entry that cannot be read decides the error.
  run_cases({
      {v, T("1, 2; 3 4"), "vector [1.0, 2.0, 3.0, 4.0]"},
      {v, T("[1 2 3 4]"), "vector [1.0, 2.0, 3.0, 4.0]"},
      {v, J(R"([1, "2", 3.5, 4])"), "vector [1.0, 2.0, 3.5, 4.0]"},
      {v, T("1,,2"), "vector [1.0, 2.0]"},
      {v, T("\u22121.5 2e3"), "vector [-1.5, 2000.0]"},
      {v, T(""), "vector []"},
      {v, T("[]"), "vector []"},
      {v, J("[]"), "vector []"},
      // An object gives its member names.
      {v, J(R"({"1": "a", "2.5": "b"})"), "vector [1.0, 2.5]"},
      {v, T("3 mM"), "error: x: 'mM' is not a number"},
      {v, T("1 inf"), "error: x: 'inf' is not a finite number"},
      {v, J("[1, true]"), "error: x: expected a number, got True"},
      {v, J("[1, [2]]"), "error: x: [2] is not a number"},
      {v, J("[1, 1e400]"), "error: x: nan is not a finite number"},
      {v, I(5), "error without message"},
      {v, F(5.0), "error without message"},
      {v, J("null"), "error without message"},
      {v, W(R"("1 2")"), "error without message"},
      {fractions, T("0.1 0.2 0.7"), "error: fractions: needs at least 4 entries, got 3"},
      {fractions, T("0.1 0.2 0.3 0.3 0.1"), "error: fractions: allows at most 4 entries, got 5"},
      {fractions, T("0.1 0.2 0.3 0.4"), "vector [0.1, 0.2, 0.3, 0.4]"},
      // Entries are read before they are counted.
      {fractions, T("0.1 x"), "error: fractions: 'x' is not a number"},
      {with_lengths(typed("vector"), 3, std::nullopt), T("1 2"),
       "error: x: needs at least 3 entries, got 2"},
  });
}

// The refusals a caller acts on carry their code and the input.
TEST(CoerceInput, RefusalsCarryTheirCode) {
  ProcInput n = typed("integer");
  n.min = InputBound{1.0, "1"};
  n.max = InputBound{3.0, "3"};
  // Keeps the symbol "x" from typed(), which the check on the refusal's inputs below depends on.
  const ProcInput fractions = with_lengths(typed("vector"), 4, 4);
  const ProcInput seq = with_lengths(typed("text"), std::nullopt, 3);
  struct Case {
    ProcInput input;
    InputValue value;
    // Left empty where a plain message is expected and no refusal object may be attached.
    std::optional<RefusalCode> code;
  };
  const std::vector<Case> cases = {
      {n, I(0), RefusalCode::BelowMinimum},
      {n, I(4), RefusalCode::AboveMaximum},
      {fractions, T("0.1 0.9"), RefusalCode::TooFewEntries},
      {fractions, T("0.1 0.2 0.3 0.3 0.1"), RefusalCode::TooManyEntries},
      {seq, T("ACGT"), RefusalCode::TooManyEntries},
      {typed("vector"), T("1 inf"), RefusalCode::NotFinite},
      // No code: the shape or the spelling is wrong, not the value.
      {typed("vector"), T("3 mM"), std::nullopt},
      {n, T("9.5"), std::nullopt},
  };
  for (const Case& c : cases) {
    // Adds the value to each failure reported in this round, including those from the ASSERT lines
    // that carry no text of their own.
    SCOPED_TRACE(input_value_repr(c.value));
    const CoerceResult<InputArg> r = coerce_input(c.input, c.value);
    ASSERT_FALSE(r.ok());
    // Refers into r, which lives until the end of this round, so no copy is needed.
    const std::shared_ptr<const Refusal>& refusal = r.error().refusal;
    // Checks both directions: a missing refusal fails where a code is expected, and an unexpected
    // one fails where none is.
    ASSERT_EQ(refusal != nullptr, c.code.has_value());
    if (refusal) {
      EXPECT_EQ(refusal->code, *c.code);
      EXPECT_EQ(refusal->inputs, std::vector<std::string>{"x"});
    }
  }
}

TEST(CoerceInput, Matrix) {
  const ProcInput m = typed("matrix");
  // One message covers rows of unequal length, no rows at all, and rows without entries, so "[[]]"
  // is refused even though its rows are equally long.
  const std::string rectangular = "error: x: expected a rectangular matrix (rows of equal length)";
  // Each JSON item becomes a row by the row rule, and its entries are then read as numbers. The
  // object {"12": 0} gives the name "12", whose characters 1 and 2 make the row [1.0, 2.0]. A
  // number or null as an item is no row, and the whole value then fails without a message.
  run_cases({
      {m, T("1 2; 3 4"), "matrix [[1.0, 2.0], [3.0, 4.0]]"},
      {m, T("[[1, 2], [3, 4]]"), "matrix [[1.0, 2.0], [3.0, 4.0]]"},
      {m, J("[[1, 2], [3, 4]]"), "matrix [[1.0, 2.0], [3.0, 4.0]]"},
      {m, T("1 2; 3 4;"), "matrix [[1.0, 2.0], [3.0, 4.0]]"},
      {m, T("[[1, 2],\n [3, 4]]"), "matrix [[1.0, 2.0], [3.0, 4.0]]"},
      {m, T("1 2\n3 4"), "matrix [[1.0, 2.0, 3.0, 4.0]]"},
      {m, J("[[1, 2]]"), "matrix [[1.0, 2.0]]"},
      // Row rule: a text item gives one entry per character.
      {m, J(R"(["12", "34"])"), "matrix [[1.0, 2.0], [3.0, 4.0]]"},
      {m, J(R"({"12": 0})"), "matrix [[1.0, 2.0]]"},
      // Limits on entry counts are not applied to matrices.
      {with_lengths(typed("matrix"), 9, 1), T("1 2"), "matrix [[1.0, 2.0]]"},
      {m, T("1 2; 3"), rectangular},
      {m, T(""), rectangular},
      {m, J("[]"), rectangular},
      {m, J("[[]]"), rectangular},
      {m, J(R"([""])"), rectangular},
      {m, J("[[1], []]"), rectangular},
      {m, T("[[1,2],[]]"), "error: x: '2]' is not a number"},
      {m, T("[1, 2], [3, 4]"), "error: x: '2]' is not a number"},
      // Entries are read before the shape is checked.
      {m, T("1 2; x"), "error: x: 'x' is not a number"},
      {m, J(R"([["a"]])"), "error: x: 'a' is not a number"},
      {m, J("[[true]]"), "error: x: expected a number, got True"},
      {m, J("[1, 2]"), "error without message"},
      {m, J("[[1], null]"), "error without message"},
      {m, I(5), "error without message"},
      {m, J("null"), "error without message"},
  });
}

TEST(CoerceInput, EdgesFromText) {
  // The symbol stays "x", and no length limits apply except where a case adds them; limits count
  // edges, not names or words.
  const ProcInput e = typed("edges");
  // Commas and semicolons separate edges, and blank pieces are skipped. Two names are joined by a
  // dash or set apart by a blank, and a last word may be the weight. In "x-1 y-2 3" the blanks
  // divide first, so the dashes stay in the names. A last word such as C makes the edge
  // unreadable, while 1.2.3 is taken for a weight and fails as a number.
  run_cases({
      {e, T("A-B 4; B-C 2"), "edges [(A, B, 4.0), (B, C, 2.0)]"},
      {e, T("A\u2013B"), "edges [(A, B)]"},
      {e, T("A B"), "edges [(A, B)]"},
      {e, T(" A - B , B-C "), "edges [(A, B), (B, C)]"},
      {e, T("A-B; ; B-C"), "edges [(A, B), (B, C)]"},
      {e, T("A-B;"), "edges [(A, B)]"},
      {e, T("node1 node2 \u22121.5"), "edges [(node1, node2, -1.5)]"},
      {e, T("A-B 1e3, B-C .5"), "edges [(A, B, 1000.0), (B, C, 0.5)]"},
      {e, T("A-B +2"), "edges [(A, B, 2.0)]"},
      // Names may hold dashes in the space form.
      {e, T("x-1 y-2 3"), "edges [(x-1, y-2, 3.0)]"},
      // A line break does not separate edges.
      {e, T("A-B\nC-D"), "edges [(A-B, C-D)]"},
      {e, T(""), "edges []"},
      {e, T("A-B 4, B-C"), "error: x: give a weight for every edge or for none"},
      {e, T("A"), "error: x: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'"},
      {e, T("A-B; A B C "), "error: x: cannot read the edge 'A B C'; write 'A-B 4' or 'A B 4'"},
      {e, T("A-B-C"), "error: x: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'"},
      {e, T("it's"), "error: x: cannot read the edge \"it's\"; write 'A-B 4' or 'A B 4'"},
      {e, T("A-B 1.2.3"), "error: x: '1.2.3' is not a number"},
      {e, T("A-B 1e999"), "error: x: '1e999' is not a finite number"},
      {with_lengths(typed("edges"), 2, 2), T("A-B"), "error: x: needs at least 2 entries, got 1"},
      {with_lengths(typed("edges"), 1, 2), T("A-B; B-C; C-D"),
       "error: x: allows at most 2 entries, got 3"},
  });
}

TEST(CoerceInput, EdgesFromJson) {
  const ProcInput e = typed("edges");
  // Each item becomes a row, so the string "AB" is the edge from A to B. Two entries are names and
  // a third is a weight; any other count is refused. Names lose their outer blanks and must not be
  // empty then, so " " is refused. The weight goes through the number reader, which takes the text
  // "3" as 3.0.
  run_cases({
      {e, J(R"([["A", "B"], ["B", "C"]])"), "edges [(A, B), (B, C)]"},
      {e, J(R"(["AB", "BC"])"), "edges [(A, B), (B, C)]"},
      {e, J(R"([[" A ", "B", 2], ["B", "C", "3"]])"), "edges [(A, B, 2.0), (B, C, 3.0)]"},
      // Names are read as words: a number gives its text.
      {e, J("[[1, 2.5]]"), "edges [(1, 2.5)]"},
      {e, J(R"({"AB": 1})"), "edges [(A, B)]"},
      {e, J("[]"), "edges []"},
      {e, J(R"([["A", " "]])"), "error: x: an edge needs two node names; got ['A', ' ']"},
      {e, J(R"([["A", "B", "x"]])"), "error: x: 'x' is not a number"},
      {e, J(R"([["A", "B", null]])"), "error: x: None is not a number"},
      {e, J(R"([""])"), "error: x: each edge is (u, v) or (u, v, weight); got []"},
      {e, J(R"(["ABCD"])"),
       "error: x: each edge is (u, v) or (u, v, weight); got ['A', 'B', 'C', 'D']"},
      {e, J(R"([["A", "B", 1, 2]])"),
       "error: x: each edge is (u, v) or (u, v, weight); got ['A', 'B', 1, 2]"},
      {e, J(R"([["A", "B", 1], ["B", "C"]])"), "error: x: give a weight for every edge or for none"},
      {e, J(R"([["A", "B"], 3])"), "error without message"},
      {e, I(3), "error without message"},
      {e, J("null"), "error without message"},
  });
}

TEST(CoerceInput, FailuresLeaveTheValueAlone) {
  // The same value coerces the same way twice: nothing is kept between calls.
  const ProcInput e = typed("edges");
  // The copy is made before the calls, so the last check can show that coercion did not alter the
  // value it was given.
  const InputValue v = T("A-B 4; B-C 2");
  const InputValue copy = v;
  EXPECT_EQ(describe(coerce_input(e, v)), describe(coerce_input(e, v)));
  EXPECT_EQ(v, copy);
}

}}  // namespace
}  // namespace qd
