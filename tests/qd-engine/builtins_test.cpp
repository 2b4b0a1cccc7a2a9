// Builtins and conversions: float, int, abs, len, min/max, subscripts, item
// assignment, slices, calls, and the bridges to doubles and 64-bit integers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// Gives decimal text rather than a number, so a case can go past the machine types: pow10(19) has
// 20 digits and is above INT64_MAX, and pow10(400) is far above the largest double, about 1.8e308.
// n must not be negative, since it becomes an unsigned length.
std::string pow10(int n) { return "1" + std::string(n, '0'); }

// Same kind and same value; floats bit for bit apart from NaN payloads.
void expect_same(const PyResult<PyValue>& got, const PyResult<PyValue>& want) {
  // An expected error is settled first, because *want may be read only once it is known to hold a
  // value. Errors are compared by their debug text. A failing ASSERT here returns from this helper
  // alone, so a caller's loop goes on to its next row.
  if (!want.ok()) {
    ASSERT_FALSE(got.ok()) << "got " << py_repr(*got);
    EXPECT_EQ(py_error_debug(got.error()), py_error_debug(want.error()));
    return;
  }
  // Stops before *got is read when the call failed, and prints the error it gave.
  ASSERT_TRUE(got.ok()) << py_error_debug(got.error());
  ASSERT_EQ(py_type_name(got->tag()), py_type_name(want->tag()));
  // Equal values of different kinds must not pass: with I(3) wanted and F(3.0) returned, the check
  // ends here and never reaches py_eq. The type names are compared first because they read better
  // in a failure message.
  ASSERT_EQ(got->tag(), want->tag());
  if (want->is(PyTag::Float)) {
    const double x = got->as_float(), y = want->as_float();
    // NaN is unequal to itself, so EXPECT_EQ would reject a correct NaN result.
    if (std::isnan(y)) {
      EXPECT_TRUE(std::isnan(x)) << x;
    } else {
      EXPECT_EQ(x, y);
      // 0.0 == -0.0 holds, so the sign bit has to be compared separately to tell abs(-0.0) giving
      // 0.0 from giving -0.0.
      EXPECT_EQ(std::signbit(x), std::signbit(y)) << x;
    }
    return;
  }
  EXPECT_TRUE(py_eq(*got, *want)) << py_repr(*got) << " vs " << py_repr(*want);
}

// One row for a one-argument conversion. The wanted side is a PyResult, so a table can mix values
// and errors and hand both to expect_same.
struct ConvCase {
  std::string name;
  PyValue in;
  PyResult<PyValue> want;
};

// Shared by the rows of py_to_f64 and py_float, which must refuse None with the same error.
const PyError kNotANumber = py_type_error_new("a number is required");

// --- numeric bridges ------------------------------------------------------------

TEST(PyToF64, NearestDoubleOrError) {
  // 9007199254740993 is 2**53 + 1, halfway between two doubles, and goes to the even neighbour
  // 2**53. Out of range, the kinds differ: the integer 10**400 is an overflow error, while the
  // fraction 10**400/3 becomes infinity and 1/10**400 becomes 0.0. A str is refused here even when
  // it spells a number, unlike in py_float.
  const std::vector<ConvCase> cases = {
      {"True", B(true), F(1.0)},
      {"int", I(-7), F(-7.0)},
      {"int rounds to nearest", I(9007199254740993), F(9007199254740992.0)},
      {"float", F(-0.0), F(-0.0)},
      {"big int ties to even", Big("18446744073709551617"), F(18446744073709551616.0)},
      {"big int beyond the doubles", Big(pow10(400)), py_overflow()},
      {"Fraction(1,3)", Q("1", "3"), F(0.3333333333333333)},
      {"Fraction beyond the doubles", Q(pow10(400).c_str(), "3"), F(kInf)},
      {"Fraction below the doubles", Q("1", pow10(400).c_str()), F(0.0)},
      {"None", None(), kNotANumber},
      {"complex", C(1, 0), kNotANumber},
      {"str", S("1"), kNotANumber},
      {"list", L({}), kNotANumber},
  };
  for (const ConvCase& c : cases) {
    SCOPED_TRACE(c.name);
    PyResult<double> r = py_to_f64(c.in);
    // The plain double is wrapped as a float value so that expect_same can check its sign and NaN
    // too; an error is passed on as it is.
    expect_same(r.ok() ? PyResult<PyValue>(F(*r)) : PyResult<PyValue>(r.error()), c.want);
  }
}

// A bool counts as an integer, but a float does not, even when it is whole like 1.0. 10**19 is an
// integer above INT64_MAX (about 9.22e18), so it gets the "unsupported" error and not the type
// error.
TEST(PyToI64, IntegersOnly) {
  EXPECT_EQ(*py_to_i64(B(true)), 1);
  EXPECT_EQ(*py_to_i64(I(INT64_MIN)), INT64_MIN);
  EXPECT_EQ(py_to_i64(Big(pow10(19))).error(), py_unsupported("an integer beyond 64 bits"));
  EXPECT_EQ(py_to_i64(F(1.0)).error(), py_type_error_new("an integer is required"));
  EXPECT_EQ(py_to_i64(S("1")).error(), py_type_error_new("an integer is required"));
}

// --- float() and int() ------------------------------------------------------------

TEST(PyFloat, TextsAndNumbers) {
  // Text too large for a double, such as '1e500', reads as infinity, whereas the integer 10**400
  // is an overflow error. White space around the number is dropped, Unicode blanks included. A
  // single underscore between digits is accepted, a double one is not, and the message quotes the
  // text.
  const std::vector<ConvCase> cases = {
      {"' 2.5 '", S(" 2.5 "), F(2.5)},
      {"NBSP and ideographic space", S("\u00a02.5\u3000"), F(2.5)},
      {"'nan'", S("nan"), F(kNaN)},
      {"'-inf'", S("-inf"), F(-kInf)},
      {"'1e500'", S("1e500"), F(kInf)},
      {"'1_000.5'", S("1_000.5"), F(1000.5)},
      {"'abc'", S("abc"), py_value_error("could not convert string to float: 'abc'")},
      {"''", S(""), py_value_error("could not convert string to float: ''")},
      {"'1__0'", S("1__0"), py_value_error("could not convert string to float: '1__0'")},
      {"int", I(3), F(3.0)},
      {"Fraction", Q("1", "4"), F(0.25)},
      {"big int", Big(pow10(400)), py_overflow()},
      {"None", None(), kNotANumber},
  };
  for (const ConvCase& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same(py_float(c.in), c.want);
  }
}

// The argument must already carry its quotes, as in "'1.5'", because it is appended to the message
// unchanged.
PyError invalid_literal(const std::string& quoted) {
  return py_value_error("invalid literal for int() with base 10: " + quoted);
}

// n counts digits alone: the cases below expect 4301 both for a text with a leading sign and for
// one with underscores between its digits.
PyError digit_limit(size_t n) {
  return py_value_error("Exceeds the limit (4300 digits) for integer string conversion: value has " +
                        std::to_string(n) +
                        " digits; use sys.set_int_max_str_digits() to increase the limit");
}

TEST(PyInt, NumbersTruncateTowardZero) {
  // Truncation differs from rounding down for negatives: -7/2 is -3.5 and gives -3, not -4. The
  // 64-bit edge is uneven: -2.0**63 is exactly INT64_MIN, while 2.0**63 is one more than INT64_MAX
  // and needs a big integer. 10**25/3 drops its remainder and still has 25 digits. NaN is a value
  // error, but the infinities are overflow errors.
  const std::vector<ConvCase> cases = {
      {"True", B(true), I(1)},
      {"int", I(-4), I(-4)},
      {"big int", Big(pow10(30)), Big(pow10(30))},
      {"2.9", F(2.9), I(2)},
      {"-2.9", F(-2.9), I(-2)},
      {"-0.5", F(-0.5), I(0)},
      {"1e20", F(1e20), Big(pow10(20))},
      {"-2.0**63 fits", F(-9223372036854775808.0), I(INT64_MIN)},
      {"2.0**63 does not", F(9223372036854775808.0), Big("9223372036854775808")},
      {"9.2e18", F(9.2e18), I(9200000000000000000)},
      {"nan", F(kNaN), py_value_error("cannot convert float NaN to integer")},
      {"inf", F(kInf), py_overflow()},
      {"-inf", F(-kInf), py_overflow()},
      {"Fraction(-7,2)", Q("-7", "2"), I(-3)},
      {"Fraction(7,2)", Q("7", "2"), I(3)},
      {"Fraction past 64 bits", Q(pow10(25).c_str(), "3"), Big("3333333333333333333333333")},
      {"None", None(), py_unsupported_operand("int")},
      {"complex", C(1, 0), py_unsupported_operand("int")},
      {"list", L({}), py_unsupported_operand("int")},
  };
  for (const ConvCase& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same(py_int(c.in), c.want);
  }
}

TEST(PyInt, DecimalTexts) {
  // These two lengths sit on either side of the 4300-digit limit: the first must convert, the
  // second must fail.
  const std::string digits4300(4300, '7');
  const std::string digits4301(4301, '7');
  std::string underscored;  // 4301 digits with underscores between them
  // Adds 4300 digits, each followed by an underscore. The last digit is added after the loop,
  // since a trailing underscore would make the text an invalid literal, as in '1_', and the digit
  // limit would not be what is tested.
  for (int i = 0; i < 4300; ++i) underscored += "1_";
  underscored += "1";
  // A sign must touch its digits, so '- 1' fails while ' -1_000 ' passes once the outer blanks are
  // gone. The INT64_MIN row matters because its magnitude, 9223372036854775808, does not fit in a
  // signed 64-bit integer before the sign is applied.
  const std::vector<ConvCase> cases = {
      {"' -1_000 '", S(" -1_000 "), I(-1000)},
      {"'+7'", S("+7"), I(7)},
      {"'007'", S("007"), I(7)},
      {"NBSP and ideographic space", S("\u00a042\u3000"), I(42)},
      {"tab and newline", S("\t42\n"), I(42)},
      {"past 64 bits", S("-18446744073709551616"), Big("-18446744073709551616")},
      {"INT64_MIN", S("-9223372036854775808"), I(INT64_MIN)},
      {"4300 digits", S(digits4300), Big(digits4300)},
      {"'1__0'", S("1__0"), invalid_literal("'1__0'")},
      {"'_1'", S("_1"), invalid_literal("'_1'")},
      {"'1_'", S("1_"), invalid_literal("'1_'")},
      {"'+'", S("+"), invalid_literal("'+'")},
      {"''", S(""), invalid_literal("''")},
      {"'1.5'", S("1.5"), invalid_literal("'1.5'")},
      {"'0x10'", S("0x10"), invalid_literal("'0x10'")},
      {"'- 1'", S("- 1"), invalid_literal("'- 1'")},
      {"'--1'", S("--1"), invalid_literal("'--1'")},
      {"' 1 2 '", S(" 1 2 "), invalid_literal("' 1 2 '")},
      // The message quotes the text as given, white space included.
      {"' x '", S(" x "), invalid_literal("' x '")},
      {"Arabic-Indic digits", S("\u0661\u0662"), invalid_literal("'\u0661\u0662'")},
      {"4301 digits", S(digits4301), digit_limit(4301)},
      {"4301 digits with a sign", S("-" + digits4301), digit_limit(4301)},
      {"underscores do not count", S(underscored), digit_limit(4301)},
  };
  for (const ConvCase& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same(py_int(c.in), c.want);
  }
}

// --- abs() and len() ------------------------------------------------------------

TEST(PyAbs, EachNumberKind) {
  // -INT64_MIN is 2**63 and must widen to a big integer. For complex numbers an infinite part wins
  // over a NaN part. With both parts 1e308 the result, about 1.41e308, fits although the squares
  // would not, so summing squares directly would fail that row; with 1.5e308 the result, about
  // 2.12e308, is itself too large.
  const std::vector<ConvCase> cases = {
      {"True", B(true), I(1)},
      {"-5", I(-5), I(5)},
      {"INT64_MIN", I(INT64_MIN), Big("9223372036854775808")},
      {"-(2**70)", Big("-1180591620717411303424"), Big("1180591620717411303424")},
      {"-0.0", F(-0.0), F(0.0)},
      {"-inf", F(-kInf), F(kInf)},
      {"nan", F(kNaN), F(kNaN)},
      {"complex(3, 4)", C(3, 4), F(5.0)},
      {"complex(-3, -4)", C(-3, -4), F(5.0)},
      {"complex(inf, nan)", C(kInf, kNaN), F(kInf)},
      {"complex(nan, -inf)", C(kNaN, -kInf), F(kInf)},
      {"complex(nan, 1)", C(kNaN, 1), F(kNaN)},
      {"complex(1.5e308, 1.5e308)", C(1.5e308, 1.5e308), py_overflow()},
      {"complex(1e308, 1e308) fits", C(1e308, 1e308), F(1.4142135623730951e308)},
      {"Fraction(-1, 2)", Q("-1", "2"), Q("1", "2")},
      {"Fraction(3, 2)", Q("3", "2"), Q("3", "2")},
      {"'x'", S("x"), py_unsupported_operand("abs")},
      {"None", None(), py_unsupported_operand("abs")},
  };
  for (const ConvCase& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same(py_abs(c.in), c.want);
  }
}

TEST(PyLen, CharactersAndItems) {
  // Length counts characters, not bytes: the three accented letters take six bytes in UTF-8. The
  // set has two items because 1 and 1.0 are equal and count as one.
  const std::vector<ConvCase> cases = {
      {"three accented letters", S("\u00e9\u00e8\u00ea"), I(3)},
      {"empty str", S(""), I(0)},
      {"list", L({I(1), I(2), I(3)}), I(3)},
      {"tuple", T({I(1)}), I(1)},
      {"dict", D({{I(1), I(2)}, {I(3), I(4)}}), I(2)},
      {"set", Set({I(1), F(1.0), I(2)}), I(2)},
      {"int", I(5), py_type_error_new("object has no len()")},
      {"None", None(), py_type_error_new("object has no len()")},
  };
  for (const ConvCase& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same(py_len(c.in), c.want);
  }
}

// --- min() and max() ------------------------------------------------------------

TEST(PyMinMax, FirstOfEqualExtremesWins) {
  // args holds either one iterable, whose items are compared, or several values compared with each
  // other. That is why a lone I(5) is "not iterable" while {I(2), F(1.5)} is a valid pair.
  struct Case {
    std::string name;
    PyValues args;
    PyMinMax choice;
    PyResult<PyValue> want;
  };
  // Rows for both choices expect this same text, so wording the message by choice would fail the
  // "max []" row.
  const PyError empty = py_value_error("min() arg is an empty sequence");
  // Ties between kinds show which item was kept: in [3, 1, 3.0] the maximum must be the int 3, and
  // in [1.0, 1, 2] the minimum must be the float 1.0. expect_same compares tags, so returning the
  // later equal item fails.
  const std::vector<Case> cases = {
      {"max [3, 1, 3.0]", {L({I(3), I(1), F(3.0)})}, PyMinMax::Max, I(3)},
      {"min [1.0, 1, 2]", {L({F(1.0), I(1), I(2)})}, PyMinMax::Min, F(1.0)},
      {"min of two", {I(2), F(1.5)}, PyMinMax::Min, F(1.5)},
      {"max of two", {I(2), F(1.5)}, PyMinMax::Max, I(2)},
      {"min of a str", {S("bca")}, PyMinMax::Min, S("a")},
      {"max of a tuple of strs", {T({S("b"), S("abc")})}, PyMinMax::Max, S("b")},
      {"max of a dict's keys", {D({{I(3), I(0)}, {I(7), I(0)}, {I(5), I(0)}})}, PyMinMax::Max,
       I(7)},
      {"max past 64 bits", {L({I(1), Big(pow10(20)), F(1e19)})}, PyMinMax::Max, Big(pow10(20))},
      {"min []", {L({})}, PyMinMax::Min, empty},
      {"max []", {L({})}, PyMinMax::Max, empty},
      {"max [1, 'a']", {L({I(1), S("a")})}, PyMinMax::Max, py_type_error_new("'<' not supported")},
      {"min of an int", {I(5)}, PyMinMax::Min, py_type_error_new("object is not iterable")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same(py_min_max(c.args, c.choice), c.want);
  }
}

TEST(PyMinMax, EachComparisonCountsAStep) {
  // A reference to the live counters, which the code under test shares; the next line takes a copy
  // to restore from.
  PyStepCells& cells = py_step_cells();
  const PyStepCells saved = cells;
  PyValue items = L({I(4), I(2), I(9), I(1)});
  const uint64_t before = cells.counter;
  ASSERT_TRUE(py_min_max({&items, 1}, PyMinMax::Min).ok());
  // Four items take three comparisons, since the first one is the starting candidate.
  EXPECT_EQ(cells.counter, before + 3);

  // Leaves room for one more step where three are needed, so the search must stop with an error
  // partway through.
  cells.budget = cells.counter + 1;
  expect_same(py_min_max({&items, 1}, PyMinMax::Max), py_unsupported("work limit"));
  // The counters outlive this test, so a tight budget left behind could fail later ones. A failed
  // check inside expect_same returns only from that helper, so these lines still run.
  cells.budget = saved.budget;
  cells.exhausted = saved.exhausted;
}

// --- subscripts -------------------------------------------------------------

TEST(PyGetItem, IndexesAndKeys) {
  // Copies of a list or dict value share one container, so the rows below all work on these two
  // objects, and the borrow checks at the end cover every row that used them.
  PyValue five = L({I(0), I(1), I(2), I(3), I(4)});
  PyValue dict = D({{I(1), S("one")}, {S("k"), S("kay")}});
  struct Case {
    std::string name;
    PyValue container, key;
    PyResult<PyValue> want;
  };
  // A negative index counts from the end: with five items -5 is item 0 and -6 is out of range.
  // INT64_MIN fits in 64 bits, so it is an index error, while 2**64 fails earlier as too wide.
  // True works as index 1, but 1.0 is refused for a list and accepted as a dict key, where it
  // equals 1.
  const std::vector<Case> cases = {
      {"x[0]", five, I(0), I(0)},
      {"x[-1]", five, I(-1), I(4)},
      {"x[-5]", five, I(-5), I(0)},
      {"x[5]", five, I(5), py_index_error()},
      {"x[-6]", five, I(-6), py_index_error()},
      {"x[True]", five, B(true), I(1)},
      {"x[1.0]", five, F(1.0), py_type_error_new("an integer is required")},
      {"x[2**64]", five, Big("18446744073709551616"),
       py_unsupported("an integer beyond 64 bits")},
      {"x[INT64_MIN]", five, I(INT64_MIN), py_index_error()},
      {"str by characters", S("h\u00e9llo"), I(1), S("\u00e9")},
      {"str from the end", S("h\u00e9llo"), I(-4), S("\u00e9")},
      {"str out of range", S("abc"), I(3), py_index_error()},
      {"tuple", T({S("a"), S("b")}), I(-2), S("a")},
      {"d[1]", dict, I(1), S("one")},
      {"d[1.0] finds the key 1", dict, F(1.0), S("one")},
      {"d['a'] missing", dict, S("a"), py_key_error("'a'")},
      {"d[2] missing", dict, I(2), py_key_error("2")},
      {"set", Set({I(1)}), I(0), py_type_error_new("object is not subscriptable")},
      {"int", I(5), I(0), py_type_error_new("object is not subscriptable")},
      {"None", None(), I(0), py_type_error_new("object is not subscriptable")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same(py_getitem(c.container, c.key), c.want);
  }
  // Each lookup must give back any borrow it takes, also when it ends in an error; a count left
  // above zero would show here.
  EXPECT_EQ(five.list().borrow.count, 0);
  EXPECT_EQ(dict.dict().borrow.count, 0);
}

TEST(PySetItem, ListChangesShowThroughEveryCopy) {
  PyValue list = L({I(0), I(1), I(2)});
  // Copies the handle, not the items. The writes go through list and are read back through alias.
  PyValue alias = list;
  ASSERT_TRUE(py_setitem(list, I(1), S("y")).ok());
  ASSERT_TRUE(py_setitem(list, I(-1), S("z")).ok());
  ASSERT_TRUE(py_setitem(list, B(false), S("x")).ok());
  EXPECT_EQ(py_repr(alias), "['x', 'y', 'z']");
  EXPECT_EQ(list.list().borrow.count, 0);
}

TEST(PySetItem, DictKeepsTheStoredKeyAndAppendsNewOnes) {
  PyValue dict = D({{I(1), S("a")}, {S("k"), I(0)}});
  // 1.0 equals the stored key 1, so the value is replaced and no entry is added. The key must
  // remain the int 1, which the tag check below confirms, since the two keys are equal by value.
  ASSERT_TRUE(py_setitem(dict, F(1.0), S("y")).ok());
  ASSERT_EQ(dict.dict().items().size(), 2u);
  EXPECT_TRUE(dict.dict().items()[0].first.is(PyTag::Int));
  EXPECT_EQ(py_repr(dict.dict().items()[0].second), "'y'");

  ASSERT_TRUE(py_setitem(dict, S("new"), I(3)).ok());
  // The text also fixes the order: entries stay in insertion order, with the new key last.
  EXPECT_EQ(py_repr(dict), "{1: 'y', 'k': 0, 'new': 3}");
  EXPECT_EQ(dict.dict().borrow.count, 0);
}

TEST(PySetItem, FailuresLeaveTheContainerUnchanged) {
  PyValue list = L({I(0), I(1), I(2)});
  struct Case {
    std::string name;
    PyValue container, key;
    PyError want;
  };
  const std::vector<Case> cases = {
      {"list[3]", list, I(3), py_index_error()},
      {"list[-4]", list, I(-4), py_index_error()},
      {"list['a']", list, S("a"), py_type_error_new("an integer is required")},
      {"list[2**64]", list, Big("18446744073709551616"),
       py_unsupported("an integer beyond 64 bits")},
      {"tuple", T({I(0)}), I(0), py_type_error_new("object does not support item assignment")},
      {"str", S("abc"), I(0), py_type_error_new("object does not support item assignment")},
      {"set", Set({I(0)}), I(0), py_type_error_new("object does not support item assignment")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PyStatus r = py_setitem(c.container, c.key, S("new"));
    // An ASSERT, because r.error() on the next line has a meaning only for a failed status.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.want);
  }
  // The list rows all share this object, so one check after the loop shows that none of them
  // stored 'new'.
  EXPECT_EQ(py_repr(list), "[0, 1, 2]");
  EXPECT_EQ(list.list().borrow.count, 0);
}

// --- slices -----------------------------------------------------------------

TEST(PySlice, StartStopStep) {
  using Opt = std::optional<int64_t>;
  // An absent bound differs from any number: [::-1] runs through to the first item, while [:-1:-1]
  // stops at index 4, where it starts, and is empty.
  const Opt none;
  PyValue five = L({I(0), I(1), I(2), I(3), I(4)});
  struct Case {
    std::string name;
    PyValue in;
    Opt start, stop, step;
    std::string want;  // repr, or the error's debug text
  };
  // Bounds out of range are clamped, and the limits depend on the step's sign. With five items and
  // step -1, a start of 100 becomes 4, a start of -100 falls before the first item and gives
  // nothing, and a stop of -100 lets the slice reach item 0. The INT64_MIN and INT64_MAX rows
  // guard against overflow: INT64_MIN, for one, cannot be negated in 64 bits.
  const std::vector<Case> cases = {
      {"[1:3]", five, 1, 3, none, "[1, 2]"},
      {"[:]", five, none, none, none, "[0, 1, 2, 3, 4]"},
      {"[::-1]", five, none, none, -1, "[4, 3, 2, 1, 0]"},
      {"[-2:]", five, -2, none, none, "[3, 4]"},
      {"[10:]", five, 10, none, none, "[]"},
      {"[3:1]", five, 3, 1, none, "[]"},
      {"[3:1:-1]", five, 3, 1, -1, "[3, 2]"},
      {"[::2]", five, none, none, 2, "[0, 2, 4]"},
      {"[1::-2]", five, 1, none, -2, "[1]"},
      {"[-100:100]", five, -100, 100, none, "[0, 1, 2, 3, 4]"},
      {"[100::-1]", five, 100, none, -1, "[4, 3, 2, 1, 0]"},
      {"[:-100:-1]", five, none, -100, -1, "[4, 3, 2, 1, 0]"},
      {"[-100::-1]", five, -100, none, -1, "[]"},
      {"[:-1:-1]", five, none, -1, -1, "[]"},
      {"huge step", five, none, none, INT64_MAX, "[0]"},
      {"huge negative step", five, none, none, INT64_MIN, "[4]"},
      {"extreme bounds", five, INT64_MIN, INT64_MAX, none, "[0, 1, 2, 3, 4]"},
      {"extreme bounds reversed", five, INT64_MAX, INT64_MIN, -1, "[4, 3, 2, 1, 0]"},
      {"step 0", five, none, none, 0,
       py_error_debug(py_value_error("slice step cannot be zero"))},
      {"str [::-1]", S("abc"), none, none, -1, "'cba'"},
      {"str by characters", S("h\u00e9llo"), 1, 3, none, "'\u00e9l'"},
      {"tuple stays a tuple", T({I(1), I(2), I(3)}), 1, none, none, "(2, 3)"},
      {"dict gives its keys", D({{S("a"), I(1)}, {S("b"), I(2)}}), none, none, -1, "['b', 'a']"},
      {"set gives a list", Set({I(1), I(2)}), none, 1, none, "[1]"},
      {"int", I(5), none, none, none, py_error_debug(py_type_error_new("object is not iterable"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PyResult<PyValue> r = py_slice(c.in, c.start, c.stop, c.step);
    // Values and errors are both turned into text, so one string column can hold either outcome.
    EXPECT_EQ(r.ok() ? py_repr(*r) : py_error_debug(r.error()), c.want);
  }
}

// --- calls ------------------------------------------------------------------

TEST(PyCallFunction, PassesOneArgumentAndItsResult) {
  // A native callable receives its arguments as a span. The arity check has its own error kind, so
  // a call that passed the wrong number of arguments would not be mistaken for the "not an int"
  // case.
  PyValue twice = py_function_new([](std::span<const PyValue> args) -> PyResult<PyValue> {
    if (args.size() != 1) return py_other_error("wrong arity");
    if (!args[0].is(PyTag::Int)) return py_value_error("not an int");
    return PyValue::from_int(2 * args[0].as_int());
  });
  expect_same(py_call_function(twice, I(21)), I(42));
  // An error returned by the function itself must reach the caller unchanged, apart from the "not
  // callable" errors below, which arise without any function being run.
  expect_same(py_call_function(twice, S("x")), py_value_error("not an int"));
  expect_same(py_call_function(I(1), I(1)), py_type_error_new("object is not callable"));
  expect_same(py_call_function(S("f"), I(1)), py_type_error_new("object is not callable"));
}

}}  // namespace
}  // namespace qd
