// Equality, ordering, identity and membership of runtime values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "runtime/pympf.h"
#include "sym/pysym.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// Each call builds a separate function value whose body ignores its arguments and returns a
// default PyValue. The tests only compare these values and never call them.
PyValue Fn() {
  return py_function_new([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue(); });
}
// Builds a polynomial from plain ints, kept in the order given, so {1, 2} and {1, 2, 1} differ in
// length as well as content. When sym is left out, sym_coeffs holds a default PyValue, which is
// not the same as passing an empty list: one equality row depends on that difference.
PyValue PolyOf(const char* gen, std::vector<int> coeffs, PyValue sym = PyValue()) {
  Poly p;
  for (int c : coeffs) p.coeffs.emplace_back(c);
  p.gen = S(gen);
  p.sym_coeffs = std::move(sym);
  return py_poly_new(std::move(p));
}
PyValue Mpf(double x) {
  // 53 bits is the precision of a double's significand, so mpfr_set_d stores x exactly and the
  // rounding mode has nothing to decide. With fewer bits, the rows that expect exact equality
  // could fail through rounding here.
  BigFloat b(53);
  mpfr_set_d(b.get(), x, MPFR_RNDN);
  return py_mpf_new(std::move(b));
}

// The smallest positive integer a double cannot hold. It lies halfway between 9007199254740992 and
// 9007199254740994, and ties-to-even takes it down to the former, so it shows whether a comparison
// went through double.
constexpr const char* k2Pow53Plus1 = "9007199254740993";
// One past the largest unsigned 64-bit value, yet a power of two, so a double holds it exactly. It
// is kept as text because it fits no 64-bit integer literal.
constexpr const char* k2Pow64 = "18446744073709551616";
// Doubles just above 2**64 are 4096 apart, so converting this value would round it to 2**64. Only
// an exact comparison can tell it from float(2**64).
constexpr const char* k2Pow64Plus1 = "18446744073709551617";

// Turns a result into text, so that an answer and an error can be compared with each other and a
// mismatch prints readably. The value is read only after ok() has been checked.
std::string show(const PyResult<bool>& r) {
  return r.ok() ? (*r ? "true" : "false") : py_error_debug(r.error());
}

// Compares by text, so two errors match when their debug texts match. An expected error also fails
// cleanly against a true or false answer, without reading a value that is not there.
void expect_outcome(const PyResult<bool>& got, const PyResult<bool>& want) {
  EXPECT_EQ(show(got), show(want));
}

// --- equality ---------------------------------------------------------------

struct EqCase {
  // Printed when a row fails. A "!=" in the name goes with equal = false, because the tests call
  // py_eq for every row and have no separate inequality call.
  std::string name;
  PyValue a, b;
  bool equal;
};

// The rows separate rounding from exact comparison. INT64_MAX becomes 2.0**63 as a double and so
// counts as equal to it, while Fraction(1,3) stays unequal to 0.3333333333333333, which is
// slightly below a third. 10**400 is beyond the double range, so a careless conversion would give
// infinity and a false match.
TEST(PyEq, NumbersAcrossKinds) {
  const std::vector<EqCase> cases = {
      {"1 == 1.0", I(1), F(1.0), true},
      {"True == 1", B(true), I(1), true},
      {"True == 1.0", B(true), F(1.0), true},
      {"False == 0", B(false), I(0), true},
      {"-0.0 == 0", F(-0.0), I(0), true},
      {"1 == 2", I(1), I(2), false},
      {"Fraction(1,2) == 0.5", Q("1", "2"), F(0.5), true},
      {"Fraction(2,1) == 2", Q("2", "1"), I(2), true},
      {"Fraction(1,3) != 0.3333333333333333", Q("1", "3"), F(0.3333333333333333), false},
      {"complex(2,0) == 2", C(2, 0), I(2), true},
      {"2 == complex(2,0)", I(2), C(2, 0), true},
      {"complex(2,1) != 2", C(2, 1), I(2), false},
      {"complex(0.5,0) == Fraction(1,2)", C(0.5, 0), Q("1", "2"), true},
      {"complex(nan,0) != itself", C(kNaN, 0), C(kNaN, 0), false},
      {"nan != nan", F(kNaN), F(kNaN), false},
      {"nan != 1", F(kNaN), I(1), false},
      {"inf == inf", F(kInf), F(kInf), true},
      // An int meets a float as the nearest double.
      {"2**53 + 1 == 9007199254740992.0", Big(k2Pow53Plus1), F(9007199254740992.0), true},
      {"2**63 - 1 == 2.0**63", I(INT64_MAX), F(9223372036854775808.0), true},
      // A big int meets a float exactly.
      {"2**64 == float(2**64)", Big(k2Pow64), F(18446744073709551616.0), true},
      {"float(2**64) == 2**64", F(18446744073709551616.0), Big(k2Pow64), true},
      {"2**64 + 1 != float(2**64)", Big(k2Pow64Plus1), F(18446744073709551616.0), false},
      {"2**64 == Fraction(2**64)", Big(k2Pow64), Q(k2Pow64, "1"), true},
      {"2**64 != 2**64 + 1", Big(k2Pow64), Big(k2Pow64Plus1), false},
      {"10**400 != inf", Big(("1" + std::string(400, '0')).c_str()), F(kInf), false},
      {"Fraction != nan", Q("1", "2"), F(kNaN), false},
      {"Fraction != str", Q("1", "2"), S("1/2"), false},
      {"1 != '1'", I(1), S("1"), false},
      {"big int == complex", Big(k2Pow64), C(18446744073709551616.0, 0), true},
  };
  // EXPECT_EQ does not stop the test, so one run reports every failing row by name.
  for (const EqCase& c : cases) {
    EXPECT_EQ(py_eq(c.a, c.b), c.equal) << c.name;
  }
}

// Sequences compare item by item and only with their own kind, while dicts and sets ignore
// insertion order. The two spellings of é, one code point against e plus a combining accent, must
// stay unequal: texts are not normalised. Unlike kinds give false, not an error.
TEST(PyEq, TextsContainersAndOtherKinds) {
  // The same list goes on both sides of its row, so a shortcut that compares identity first would
  // wrongly answer true.
  PyValue nan_list = L({F(kNaN)});
  // One function value is used for both sides, to show that even a shared function does not equal
  // itself.
  PyValue f = Fn();
  const std::vector<EqCase> cases = {
      {"None == None", None(), None(), true},
      {"None != 0", None(), I(0), false},
      {"0 != None", I(0), None(), false},
      {"'a' == 'a'", S("a"), S("a"), true},
      {"'a' != 'b'", S("a"), S("b"), false},
      {"'é' bytes", S("\xc3\xa9"), S("e\xcc\x81"), false},
      {"[1, 2] == [1.0, True*2]", L({I(1), I(2)}), L({F(1.0), F(2.0)}), true},
      {"[1, 2] != [1, 2, 3]", L({I(1), I(2)}), L({I(1), I(2), I(3)}), false},
      {"[1, 2] != (1, 2)", L({I(1), I(2)}), T({I(1), I(2)}), false},
      {"(1, 'a') == (1, 'a')", T({I(1), S("a")}), T({I(1), S("a")}), true},
      {"[[1], (2,)] nested", L({L({I(1)}), T({I(2)})}), L({L({I(1)}), T({I(2)})}), true},
      // No identity shortcut: a list holding a NaN is not equal to itself.
      {"[nan] != itself", nan_list, nan_list, false},
      {"{1:'a', 2:'b'} == {2:'b', 1:'a'}", D({{I(1), S("a")}, {I(2), S("b")}}),
       D({{I(2), S("b")}, {I(1), S("a")}}), true},
      {"{1:'a'} != {1:'b'}", D({{I(1), S("a")}}), D({{I(1), S("b")}}), false},
      {"{1:'a'} != {1:'a', 2:'b'}", D({{I(1), S("a")}}), D({{I(1), S("a")}, {I(2), S("b")}}),
       false},
      {"{1.0: 2} == {1: 2.0}", D({{F(1.0), I(2)}}), D({{I(1), F(2.0)}}), true},
      {"{1, 2} == {2, 1}", Set({I(1), I(2)}), Set({I(2), I(1)}), true},
      {"{1, 2} != {1, 3}", Set({I(1), I(2)}), Set({I(1), I(3)}), false},
      {"{1} != {1, 2}", Set({I(1)}), Set({I(1), I(2)}), false},
      {"{1} != [1]", Set({I(1)}), L({I(1)}), false},
      {"function != itself", f, f, false},
      {"dict != list", D({}), L({}), false},
  };
  for (const EqCase& c : cases) {
    EXPECT_EQ(py_eq(c.a, c.b), c.equal) << c.name;
  }
}

// A constant polynomial is not equal to the int of the same value, and this is checked from both
// sides because either operand may decide how the comparison runs.
TEST(PyEq, PolynomialsCompareGeneratorCoefficientsAndSymbolicList) {
  // Both polynomials of the "same symbolic list" row receive this one list, so the row holds
  // whether lists are matched by identity or by content.
  PyValue shared_sym = L({});
  const std::vector<EqCase> cases = {
      {"same", PolyOf("x", {1, 2}), PolyOf("x", {1, 2}), true},
      {"other generator", PolyOf("x", {1, 2}), PolyOf("y", {1, 2}), false},
      {"other coefficients", PolyOf("x", {1, 2}), PolyOf("x", {1, 3}), false},
      {"other degree", PolyOf("x", {1, 2}), PolyOf("x", {1, 2, 1}), false},
      {"zero polys", PolyOf("x", {}), PolyOf("x", {}), true},
      {"symbolic list on one side", PolyOf("x", {1}, L({})), PolyOf("x", {1}), false},
      {"same symbolic list", PolyOf("x", {1}, shared_sym), PolyOf("x", {1}, shared_sym), true},
      {"poly vs int", PolyOf("x", {2}), I(2), false},
      {"int vs poly", I(2), PolyOf("x", {2}), false},
  };
  for (const EqCase& c : cases) {
    EXPECT_EQ(py_eq(c.a, c.b), c.equal) << c.name;
  }
}

// 0.5 and 2.0 are exact in binary, so these checks involve no rounding. A text operand gives plain
// inequality, and NaN stays unequal to NaN here as it does for floats.
TEST(PyEq, MpfComparesByValueFromEitherSide) {
  EXPECT_TRUE(py_eq(Mpf(0.5), Q("1", "2")));
  EXPECT_TRUE(py_eq(I(2), Mpf(2.0)));
  EXPECT_FALSE(py_eq(Mpf(2.0), S("2")));
  EXPECT_FALSE(py_eq(Mpf(kNaN), Mpf(kNaN)));
}

TEST(PyEq, ReleasesBorrowsAndCountsNoStep) {
  // A set inside a dict inside a list makes the comparison go through three container layers. The
  // two values are built separately, so they share no object that could cut the walk short.
  PyValue a = L({I(1), D({{I(1), Set({I(2)})}})});
  PyValue b = L({I(1), D({{I(1), Set({I(2)})}})});
  // Read before the call because the counter is shared state that earlier tests may have advanced;
  // only the difference means anything.
  const uint64_t before = py_step_counter_cell();
  EXPECT_TRUE(py_eq(a, b));
  EXPECT_EQ(py_step_counter_cell(), before);
  // A borrow taken during the walk and not given back would leave this count above zero. The next
  // line makes the same check on the nested dict, the list's second item.
  EXPECT_EQ(a.list().borrow.count, 0);
  EXPECT_EQ(a.list().items[1].dict().borrow.count, 0);
}

// --- ordering ---------------------------------------------------------------

struct OrderCase {
  std::string name;
  PyValue a, b;
  // Both answers are stored because one does not give the other: equal values yield false then
  // true, NaN yields false twice, and some errors name the operator that was asked for.
  PyResult<bool> lt, le;
};

// Rows of unsupported kinds expect this same error from py_le as well, so its text says '<' even
// for a <= question.
const PyError kNotSupported = py_type_error_new("'<' not supported");
const PyError kNanError = py_unsupported("nan");

// In a sequence the first unequal pair decides: [2] < [1, 5] is settled by 2 against 1, but [1,
// 'a'] < [1, 2] gets past the equal ones and fails on 'a' against 2. If one sequence is a prefix
// of the other, the shorter is less. Sets are ordered by inclusion instead, so {1, 3} and {1, 2}
// are not ordered, and both answers are false, not an error.
TEST(PyOrdering, LessAndLessOrEqual) {
  const std::vector<OrderCase> cases = {
      {"1 < 2.5", I(1), F(2.5), true, true},
      {"2.5 < 1", F(2.5), I(1), false, false},
      {"True < 2", B(true), I(2), true, true},
      {"2 <= 2", I(2), I(2), false, true},
      {"'abc' < 'abd'", S("abc"), S("abd"), true, true},
      {"'ab' < 'abc' (prefix)", S("ab"), S("abc"), true, true},
      {"'abc' <= 'abc'", S("abc"), S("abc"), false, true},
      {"'z' < 'é' (code points)", S("z"), S("\xc3\xa9"), true, true},
      {"'' < 'a'", S(""), S("a"), true, true},
      {"[1, 2] < [1, 2, 0]", L({I(1), I(2)}), L({I(1), I(2), I(0)}), true, true},
      {"[2] < [1, 5]", L({I(2)}), L({I(1), I(5)}), false, false},
      {"[1, 2] <= [1.0, 2.0]", L({I(1), I(2)}), L({F(1.0), F(2.0)}), false, true},
      {"(1, 'a') < (1, 'b')", T({I(1), S("a")}), T({I(1), S("b")}), true, true},
      {"() < ()", T({}), T({}), false, true},
      {"[1, 'a'] < [1, 2]", L({I(1), S("a")}), L({I(1), I(2)}), kNotSupported, kNotSupported},
      {"None < None", None(), None(), kNotSupported, kNotSupported},
      {"'a' < 1", S("a"), I(1), kNotSupported, kNotSupported},
      {"[1] < (1,)", L({I(1)}), T({I(1)}), kNotSupported, kNotSupported},
      {"complex < complex", C(1, 0), C(2, 0), kNotSupported, kNotSupported},
      {"complex < int", C(1, 0), I(2), kNotSupported, kNotSupported},
      {"dict < dict", D({}), D({}), kNotSupported, kNotSupported},
      {"function < function", Fn(), Fn(), kNotSupported, kNotSupported},
      // A plain float comparison with a NaN is simply false.
      {"nan < 1.0", F(kNaN), F(1.0), false, false},
      {"1 < nan", I(1), F(kNaN), false, false},
      {"nan <= nan", F(kNaN), F(kNaN), false, false},
      // Inside a sequence or an exact comparison a NaN is an error.
      {"[nan] < [1.0]", L({F(kNaN)}), L({F(1.0)}), kNanError, kNanError},
      {"Fraction(1,2) < nan", Q("1", "2"), F(kNaN), kNanError, kNanError},
      {"nan < 10**30", F(kNaN), Big("1000000000000000000000000000000"), kNanError, kNanError},
      {"Fraction(1,2) < inf", Q("1", "2"), F(kInf), true, true},
      {"10**30 < -inf", Big("1000000000000000000000000000000"), F(-kInf), false, false},
      {"-inf < 10**30", F(-kInf), Big("1000000000000000000000000000000"), true, true},
      // Int against float is a double comparison; a big int is exact.
      {"2**53 + 1 < 2.0**53", Big(k2Pow53Plus1), F(9007199254740992.0), false, true},
      {"2.0**64 < 2**64 + 1", F(18446744073709551616.0), Big(k2Pow64Plus1), true, true},
      {"2**64 + 1 <= 2.0**64", Big(k2Pow64Plus1), F(18446744073709551616.0), false, false},
      {"0.3333333333333333 < Fraction(1,3)", F(0.3333333333333333), Q("1", "3"), true, true},
      {"Fraction(1,3) <= 0.3333333333333333", Q("1", "3"), F(0.3333333333333333), false, false},
      {"Fraction(1,2) <= 0.5", Q("1", "2"), F(0.5), false, true},
      {"-(2**64) < 2**64", Big("-18446744073709551616"), Big(k2Pow64), true, true},
      {"Fraction(-1,2) < False", Q("-1", "2"), B(false), true, true},
      // The exact comparison names "<" even when asked through <=.
      {"Fraction(1,2) < 'a'", Q("1", "2"), S("a"), py_unsupported_operand("<"),
       py_unsupported_operand("<")},
      {"None < 2**64", None(), Big(k2Pow64), py_unsupported_operand("<"),
       py_unsupported_operand("<")},
      {"Fraction < complex", Q("1", "2"), C(1, 0), py_unsupported_operand("<"),
       py_unsupported_operand("<")},
      {"{1} < {1, 2}", Set({I(1)}), Set({I(1), I(2)}), true, true},
      {"{1, 2} < {1, 2}", Set({I(1), I(2)}), Set({I(2), I(1)}), false, true},
      {"{1, 3} < {1, 2}", Set({I(1), I(3)}), Set({I(1), I(2)}), false, false},
      {"set() < {1}", Set({}), Set({I(1)}), true, true},
      {"{1} < [1]", Set({I(1)}), L({I(1)}), py_unsupported_operand("<"),
       py_unsupported_operand("<=")},
      {"1 < {1}", I(1), Set({I(1)}), py_unsupported_operand("<"), py_unsupported_operand("<=")},
      {"mpf(1) < 2", Mpf(1.0), I(2), true, true},
      {"2 <= mpf(2)", I(2), Mpf(2.0), false, true},
      {"mpf(nan) < 1: unordered is false", Mpf(kNaN), I(1), false, false},
      {"mpf(1) < 'a'", Mpf(1.0), S("a"), false, false},
  };
  for (const OrderCase& c : cases) {
    // A failure is reported from inside expect_outcome, at the same place for every row, so the
    // trace is what tells which row it was.
    SCOPED_TRACE(c.name);
    expect_outcome(py_lt(c.a, c.b), c.lt);
    expect_outcome(py_le(c.a, c.b), c.le);
  }
}

// py_compare has to give an order, so NaN against 1.0 is an error here although py_lt answers
// false for the same pair. An mpf against a text likewise fails here but is merely false under
// py_lt.
TEST(PyOrdering, CompareAnswersOrderOrError) {
  auto order = [](const PyValue& a, const PyValue& b) -> std::string {
    PyResult<PyOrder> r = py_compare(a, b);
    if (!r.ok()) return py_error_debug(r.error());
    // The enum is printed as its number: -1 for less, 0 for equal and 1 for greater.
    return std::to_string(static_cast<int>(*r));
  };
  EXPECT_EQ(order(I(3), F(2.5)), "1");
  EXPECT_EQ(order(F(2.0), I(2)), "0");
  EXPECT_EQ(order(T({I(1)}), T({I(1), I(0)})), "-1");
  EXPECT_EQ(order(F(kNaN), F(1.0)), py_error_debug(kNanError));
  EXPECT_EQ(order(Mpf(kNaN), I(1)), py_error_debug(py_unsupported("nan or not a number")));
  EXPECT_EQ(order(Mpf(1.0), S("a")), py_error_debug(py_unsupported("nan or not a number")));
}

// Infinities lie outside every finite value, even a big int. Unlike py_compare, NaN is a
// successful result here, the unordered value 2, so a caller must check for it as well as for
// errors; only an unsupported kind such as a text gives an error.
TEST(PyOrdering, CompareExactAndItsInfinities) {
  auto exact = [](const PyValue& a, const PyValue& b) -> std::string {
    PyResult<PyOrder> r = py_compare_exact(a, b);
    if (!r.ok()) return py_error_debug(r.error());
    return std::to_string(static_cast<int>(*r));
  };
  EXPECT_EQ(exact(Q("1", "2"), F(0.5)), "0");
  EXPECT_EQ(exact(Big(k2Pow64), F(kInf)), "-1");
  EXPECT_EQ(exact(F(-kInf), Big(k2Pow64)), "-1");
  EXPECT_EQ(exact(F(kInf), Q("1", "2")), "1");
  EXPECT_EQ(exact(Q("1", "2"), F(kNaN)), "2");  // unordered
  EXPECT_EQ(exact(Big(k2Pow64Plus1), Big(k2Pow64)), "1");
  EXPECT_EQ(exact(Q("1", "2"), S("x")), py_error_debug(py_unsupported_operand("<")));
}

TEST(PyOrdering, EachComparisonCountsAStepAndStopsAtTheBudget) {
  // A reference to the live cells, so writes below take effect on the next comparison. The line
  // after it takes a copy, which keeps the old values for restoring.
  PyStepCells& cells = py_step_cells();
  const PyStepCells saved = cells;
  const uint64_t before = cells.counter;
  ASSERT_TRUE(py_lt(I(1), I(2)).ok());
  ASSERT_TRUE(py_le(I(1), I(2)).ok());
  // One step for each of the two calls above, on plain ints that hold no items to compare.
  EXPECT_EQ(cells.counter, before + 2);

  // With the budget equal to the steps already counted, no step is left, so the very next
  // comparison must fail.
  cells.budget = cells.counter;
  expect_outcome(py_lt(I(1), I(2)), py_unsupported("work limit"));
  expect_outcome(py_le(I(1), I(2)), py_unsupported("work limit"));
  EXPECT_TRUE(cells.exhausted);
  // The cells outlive this test, so leaving the budget in place would make later comparisons fail
  // with "work limit". The checks after the budget is lowered are EXPECTs for the same reason: an
  // ASSERT that failed would return before this point.
  cells.budget = saved.budget;
  cells.exhausted = saved.exhausted;
}

// --- identity, membership, dedup ------------------------------------------------

TEST(PyIs, SmallIntsSingletonsAndSharedObjects) {
  // Each of these four goes on both sides of a row. The list and the text count as identical to
  // themselves, since copies of the value share one object; the big int and the float are expected
  // not to, even from a single variable.
  PyValue list = L({I(1)});
  PyValue text = S("abc");
  PyValue big = Big(k2Pow64);
  PyValue real = F(1.5);
  // EqCase is reused, with equal now meaning the expected identity. Ints are identical by value
  // only from -5 to 256, so the rows test both sides of each limit: 256 against 257 and -5 against
  // -6.
  const std::vector<EqCase> cases = {
      {"256 is 256", I(256), I(256), true},
      {"257 is not 257", I(257), I(257), false},
      {"-5 is -5", I(-5), I(-5), true},
      {"-6 is not -6", I(-6), I(-6), false},
      {"0 is not 1", I(0), I(1), false},
      {"True is True", B(true), B(true), true},
      {"True is not False", B(true), B(false), false},
      {"True is not 1", B(true), I(1), false},
      {"None is None", None(), None(), true},
      {"list is itself", list, list, true},
      {"equal lists", L({I(1)}), L({I(1)}), false},
      {"str is itself", text, text, true},
      {"equal strs made apart", S("abc"), S("abc"), false},
      {"float is not itself", real, real, false},
      {"big int is not itself", big, big, false},
      {"1 is not 1.0", I(1), F(1.0), false},
  };
  for (const EqCase& c : cases) {
    EXPECT_EQ(py_is(c.a, c.b), c.equal) << c.name;
  }
}

// The container's kind sets the rule. A text looks for a contiguous substring, so 'bd' is not in
// 'abc', and it rejects an item that is not a text. A dict looks only at its keys, and lists,
// tuples and sets compare items by equality, so 2.0 is found in [1, 2].
TEST(PyContains, TextsDictsAndIterables) {
  struct Case {
    std::string name;
    // The container comes first, in py_contains's argument order, the reverse of how the row names
    // read.
    PyValue container, item;
    PyResult<bool> want;
  };
  const std::vector<Case> cases = {
      {"'b' in 'abc'", S("abc"), S("b"), true},
      {"'' in 'abc'", S("abc"), S(""), true},
      {"'bd' in 'abc'", S("abc"), S("bd"), false},
      {"'é' in 'café'", S("caf\xc3\xa9"), S("\xc3\xa9"), true},
      {"1 in 'abc'", S("abc"), I(1), py_type_error_new("a str is required")},
      {"2 in {2: 'x'}", D({{I(2), S("x")}}), I(2), true},
      {"'x' in {2: 'x'}", D({{I(2), S("x")}}), S("x"), false},
      {"2.0 in [1, 2]", L({I(1), I(2)}), F(2.0), true},
      {"True in {1}", Set({I(1)}), B(true), true},
      {"'a' in ('a', 'b')", T({S("a"), S("b")}), S("a"), true},
      {"(1, 2) in [[1, 2]]", L({L({I(1), I(2)})}), T({I(1), I(2)}), false},
      {"nan in [nan]: equality, not identity", L({F(kNaN)}), F(kNaN), false},
      {"1 in 5", I(5), I(1), py_type_error_new("object is not iterable")},
      {"1 in None", None(), I(1), py_type_error_new("object is not iterable")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_outcome(py_contains(c.container, c.item), c.want);
  }
}

// 1, 1.0 and True form one equal group, and the two texts form another, so six inputs leave three
// values: 1, 2 and "a".
TEST(PyDedup, FirstOfEachEqualGroupWinsInOrder) {
  PyValues out = py_dedup_values({I(1), F(1.0), B(true), I(2), S("a"), S("a")});
  // An ASSERT, because the lines below index out[0] to out[2] and would read past the end of a
  // shorter result.
  ASSERT_EQ(out.size(), 3u);
  // Since 1 equals 1.0 and True, the value alone cannot show which one survived; the tag proves it
  // was the first.
  EXPECT_TRUE(out[0].is(PyTag::Int));
  EXPECT_EQ(out[0].as_int(), 1);
  EXPECT_TRUE(out[1].is(PyTag::Int));
  EXPECT_EQ(out[1].as_int(), 2);
  EXPECT_EQ(out[2].str(), "a");

  // NaNs are never equal, so none of them is dropped.
  EXPECT_EQ(py_dedup_values({F(kNaN), F(kNaN)}).size(), 2u);
  EXPECT_TRUE(py_dedup_values({}).empty());
}

// The empty set is a subset of any set, including itself. Members match across number kinds, so
// 2.0 is found in {1, 2, 3}, while a single absent item such as 4 makes the answer false.
TEST(PySetSubset, EveryItemFoundByEquality) {
  EXPECT_TRUE(py_set_subset(Set({}), Set({})));
  EXPECT_TRUE(py_set_subset(Set({}), Set({I(1)})));
  EXPECT_FALSE(py_set_subset(Set({I(1)}), Set({})));
  EXPECT_TRUE(py_set_subset(Set({F(2.0), I(1)}), Set({I(1), I(2), I(3)})));
  EXPECT_FALSE(py_set_subset(Set({I(1), I(4)}), Set({I(1), I(2), I(3)})));
  // Passing one set as both arguments means the same object is in use twice at once, which must
  // neither fail nor leave a borrow behind.
  PyValue s = Set({I(1)});
  EXPECT_TRUE(py_set_subset(s, s));
  EXPECT_EQ(s.set().borrow.count, 0);
}

// --- shared conversions -----------------------------------------------------

TEST(FractionFromFloatExact, ExactBinaryValue) {
  struct Case {
    double x;
    std::string want;  // mpq text
  };
  // The wanted texts are the doubles' true values, not their decimal spellings: 0.1 is stored as
  // 3602879701896397 / 2**55. The last two rows cover the ends of the subnormal range, 1 / 2**1074
  // and (2**52 - 1) / 2**1074, whose denominators are built with mpz because no double can hold
  // them.
  const std::vector<Case> cases = {
      {0.0, "0"},
      {-0.0, "0"},
      {0.5, "1/2"},
      {-3.0, "-3"},
      {0.1, "3602879701896397/36028797018963968"},
      {1e22, "10000000000000000000000"},
      {std::ldexp(1.0, -1074), "1/" + mpz_class(mpz_class(1) << 1074).get_str()},
      {std::ldexp(1.0, -1022) - std::ldexp(1.0, -1074),  // largest subnormal
       mpz_class((mpz_class(1) << 52) - 1).get_str() + "/" +
        mpz_class(mpz_class(1) << 1074).get_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    PyResult<mpq_class> r = fraction_from_float_exact(c.x);
    // Must come before r is dereferenced. As an ASSERT it also ends the whole test, so rows after
    // a failed conversion do not run.
    ASSERT_TRUE(r.ok());
    // mpq_class does not reduce a fraction it reads from text, so a wanted value must be written
    // in lowest terms: "2/4" would not match a result of 1/2.
    EXPECT_EQ(r->get_str(), mpq_class(c.want).get_str());
  }
  // The two kinds of non-finite input fail differently, NaN with a value error and infinity with
  // an overflow, so a caller can tell them apart.
  PyResult<mpq_class> nan = fraction_from_float_exact(kNaN);
  ASSERT_FALSE(nan.ok());
  EXPECT_EQ(nan.error(), py_value_error("cannot convert NaN to integer ratio"));
  PyResult<mpq_class> inf = fraction_from_float_exact(-kInf);
  ASSERT_FALSE(inf.ok());
  EXPECT_EQ(inf.error(), py_overflow());
}

// Both conversions return an empty optional, not an error, for what they cannot represent. A real
// number becomes a pair with imaginary part 0.0.
TEST(SharedConversions, ComplexAndExactRationalForms) {
  EXPECT_EQ(py_to_complex(C(1, -2)), std::make_pair(1.0, -2.0));
  EXPECT_EQ(py_to_complex(B(true)), std::make_pair(1.0, 0.0));
  EXPECT_EQ(py_to_complex(Q("1", "4")), std::make_pair(0.25, 0.0));
  EXPECT_FALSE(py_to_complex(S("1")).has_value());
  // 10**400 is above the largest double, about 1.8e308, so the conversion gives no value instead
  // of an infinity.
  EXPECT_FALSE(py_to_complex(Big(("1" + std::string(400, '0')).c_str())).has_value());

  EXPECT_EQ(py_to_exact_rational(B(true)), mpq_class(1));
  EXPECT_EQ(py_to_exact_rational(I(-7)), mpq_class(-7));
  EXPECT_EQ(py_to_exact_rational(Big(k2Pow64)), mpq_class(mpz_class(k2Pow64)));
  // The fraction 2/6 has to arrive reduced to 1/3, because mpq equality expects both sides in
  // lowest terms.
  EXPECT_EQ(py_to_exact_rational(Q("2", "6")), mpq_class(1, 3));
  // A float is refused even when it is exactly a fraction, as 0.5 is; fraction_from_float_exact is
  // the conversion that accepts floats.
  EXPECT_FALSE(py_to_exact_rational(F(0.5)).has_value());
  EXPECT_FALSE(py_to_exact_rational(S("1")).has_value());
}

}}  // namespace
}  // namespace qd
