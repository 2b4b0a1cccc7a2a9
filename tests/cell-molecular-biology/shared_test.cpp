// Input checks, the Python idioms, output rounding and module constants of
// the biology procedures.
#include "shared.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// 10 to the power 400, far beyond the largest double of about 1.8e308, so turning it into a float
// overflows.
PyValue Huge() { return qd::py_int_from_bigint(mpz_class("1" + std::string(400, '0'))); }

// --- finite numbers ---------------------------------------------------------------


// A check and the loop it stands for under every budget, from none to one
// past the loop's whole count: the same outcome (value or error, steps).
template <class Check, class Loop>
void expect_same_under_every_budget(const std::string& what, Check&& check, Loop&& loop) {
  // A first run of the loop gives its full step count. A loop of 3 steps is then tried with 0, 1,
  // 2, 3 and 4 steps left, which ends it at every point and once not at all.
  const uint64_t whole = run(loop).steps;
  for (uint64_t left = 0; left <= whole + 1; ++left) {
    SCOPED_TRACE(what + ", steps left " + std::to_string(left));
    Outcome got, want;
    {
      // Each run has a budget object of its own in a scope of its own, so the steps spent by the
      // check are not taken from the loop's allowance.
      const StepBudget budget(left);
      got = run(check);
    }
    {
      const StepBudget budget(left);
      want = run(loop);
    }
    EXPECT_EQ(got, want);
  }
}

// Bools are refused although Python counts them as ints, and so are numbers of other kinds such as
// Fraction and complex, even when their value is real and finite.
TEST(BioIsFiniteNumber, OnlyNonBoolIntsAndFiniteFloats) {
  struct Case {
    const char* what;
    PyValue v;
    bool finite;
  };
  const std::vector<Case> cases = {
      {"int", I(5), true},
      {"zero float", F(0.0), true},
      {"negative float", F(-1e-300), true},
      {"True", B(true), false},
      {"False", B(false), false},
      {"None", None(), false},
      {"Fraction", Frac(1, 2), false},
      {"complex", PyValue::from_complex(1.0, 0.0), false},
      {"str 5", S("5"), false},
      {"NaN", F(kNaN), false},
      {"inf", F(kInf), false},
      {"-inf", F(-kInf), false},
      {"list", L({F(1.0)}), false},
  };
  for (const Case& c : cases) {
    PyResult<bool> r = bio_is_finite_number(c.v);
    // A value of the wrong kind is an answer of false, not an error, so callers can turn it into
    // their own message.
    ASSERT_TRUE(r.ok()) << c.what;
    EXPECT_EQ(*r, c.finite) << c.what;
  }
  // An int beyond the doubles cannot be tested for finiteness.
  EXPECT_EQ(error_of(bio_is_finite_number(Huge())).kind, qd::ErrKind::Overflow);
}

// --- positive, non-negative, all finite ------------------------------------------------

TEST(BioRequirePositive, FirstFailingValueGivesTheNamedMessage) {
  const PyError positive = qd::py_value_error("C1, C2 and V2 must be a positive number");
  EXPECT_TRUE(bio_require_positive("C1, C2 and V2", {F(1.0), F(2.0), I(5)}).ok());
  EXPECT_EQ(error_of(bio_require_positive("C1, C2 and V2", {F(1.0), F(0.0), F(2.0)})), positive);
  // Minus zero compares equal to 0, so it is not above it and is refused like plain zero.
  EXPECT_EQ(error_of(bio_require_positive("C1, C2 and V2", {F(-0.0)})), positive);
  // Values that are no finite number get the same sentence as a number that is too small, not a
  // type error.
  for (PyValue bad : {B(true), B(false), None(), Frac(1, 2), S("5"), F(kNaN), F(kInf)}) {
    EXPECT_EQ(error_of(bio_require_positive("C1, C2 and V2", {bad})), positive) << qd::py_repr(bad);
  }
  // Order: the value error of the first item comes before the overflow of
  // the second, and the overflow before a later value error.
  EXPECT_EQ(error_of(bio_require_positive("x", {F(0.0), Huge()})),
            qd::py_value_error("x must be a positive number"));
  EXPECT_EQ(error_of(bio_require_positive("x", {Huge(), F(0.0)})).kind, qd::ErrKind::Overflow);
}

// A finite float is compared with 0 inline: the same verdict, the same one
// step and, at the budget's last step, the same work-limit error as the
// runtime's comparison 0 < v (0 <= v for the non-negative check).
// A shared check's error carries its code and the symbols of the inputs it
// names, each once, beside the sentence; a value given without a symbol is
// named by no input.
TEST(BioInputChecks, ARefusalNamesItsCodeAndItsInputs) {
  using qd::RefusalCode;
  // The checks run while the table is built; each row keeps the finished result, and the loop
  // below only reads its error.
  struct Case {
    const char* what;
    PyResult<PyValue> got;
    RefusalCode code;
    std::vector<std::string> inputs;
  };
  // This list serves two kinds of row. Its zero makes it fail as a list of positive values, and
  // its two items make it too short as a pair with itself but unequal in length to the list of
  // three.
  const PyValue bad = F(-1.0), good = F(2.0), list = L({F(1.0), F(0.0)});
  const PyValue list_of_three = L({F(1.0), F(2.0), F(3.0)});
  // The refusal names every input that has a symbol, not just the failing one: C2 alone is bad,
  // yet C1, C2 and V2 are listed. The code follows the kind of failure, so E = 1.5 is NotFraction
  // while E = NaN is NotFinite.
  const std::vector<Case> cases = {
      {"positive", bio_require_positive("C1, C2 and V2", {{"C1", good}, {"C2", bad}, {"V2", good}}),
       RefusalCode::NotPositive, {"C1", "C2", "V2"}},
      {"a value of no input", bio_require_positive("the rotor speed and r", {{"rpm", bad}, {good}}),
       RefusalCode::NotPositive, {"rpm"}},
      {"non-negative, a symbol twice", bio_require_non_negative("x", {{"x", bad}, {"x", good}}),
       RefusalCode::Negative, {"x"}},
      {"all finite", bio_require_all_finite({{"pH", good}, {"pKa", F(kNaN)}}), RefusalCode::NotFinite,
       {"pH", "pKa"}},
      {"list", bio_require_all_positive({"N", list}, "counts must be positive"), RefusalCode::NotPositive,
       {"N"}},
      {"list at zero or above", bio_require_all_non_negative({"c", L({F(-1.0)})}, "m"), RefusalCode::Negative,
       {"c"}},
      {"fraction", bio_require_fraction("the efficiency E", {"E", F(1.5)}, true, false),
       RefusalCode::NotFraction, {"E"}},
      {"fraction not a number", bio_require_fraction("E", {"E", F(kNaN)}, true, false), RefusalCode::NotFinite,
       {"E"}},
      {"three fractions", bio_require_phase_fractions({"fractions", L({F(0.5), F(0.5), F(0.0)})}),
       RefusalCode::TooFewEntries, {"fractions"}},
      {"a coded check of the body's own", bio_require_coded(false, "the dilution factor must be at least 1",
                                                          RefusalCode::BelowMinimum, {{"dilution", good}}),
       RefusalCode::BelowMinimum, {"dilution"}},
      {"lists of unequal length", bio_require_paired(false, "m", {"t", L({F(1.0), F(2.0)})}, {"N", list_of_three}),
       RefusalCode::UnequalLengths, {"t", "N"}},
      {"paired lists too short", bio_require_paired(false, "m", {"t", list}, {"N", list}),
       RefusalCode::TooFewEntries, {"t", "N"}},
      {"a phase fraction at zero",
       bio_require_phase_fractions({"fractions", L({F(0.5), F(0.5), F(0.0), F(0.0)})}),
       RefusalCode::NotPositive, {"fractions"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PyError e = error_of(c.got);
    // Has to be an assertion, since the next two lines read through the refusal, which an error
    // may lack.
    ASSERT_TRUE(e.refusal) << e.message;
    EXPECT_EQ(e.refusal->code, c.code);
    EXPECT_EQ(e.refusal->inputs, c.inputs);
  }
  // A check of the body's own words has no code; a paired check passes an
  // error of its own test on as it is.
  EXPECT_FALSE(error_of(bio_require(false, "the final concentration cannot exceed the stock")).refusal);
  // The condition handed in is itself a failed result, as when taking a length fails. Its error
  // must come out in place of the message "m", and without a code.
  const PyError raised = error_of(bio_require_paired(PyResult<bool>(qd::py_value_error("len")), "m", {"t", list},
                                                     {"N", list}));
  EXPECT_EQ(raised.message, "len");
  EXPECT_FALSE(raised.refusal);
}

TEST(BioRequirePositive, AFloatCountsTheComparisonItsPythonMakes) {
  // The check written out with the runtime's own operations. A value that is not finite skips the
  // comparison and spends no step, and the inline path has to match that too.
  auto reference = [](const PyValue& v, bool or_equal) -> qd::PyResult<PyValue> {
    QD_TRY(bool finite, bio_is_finite_number(v));
    bool ok = false;
    if (finite) {
      QD_TRY(bool above, or_equal ? qd::py_le(I(0), v) : qd::py_lt(I(0), v));
      ok = above;
    }
    if (ok) return PyValue::none();
    return qd::py_value_error(or_equal ? "x must be zero or positive" : "x must be a positive number");
  };
  // Both zeros and the smallest doubles on either side of them, 5e-324 and -5e-324, leave no room
  // for a tolerance: the verdict has to change exactly at 0.
  const double xs[] = {1.0, -1.0, 0.0, -0.0, 5e-324, -5e-324, 1e308, kNaN, kInf, -kInf};
  // One float costs at most one comparison, so 0 and 1 lie at the edge of the budget and 1000 is
  // ample.
  for (uint64_t left : {uint64_t(0), uint64_t(1), uint64_t(1000)}) {
    for (double x : xs) {
      for (bool or_equal : {false, true}) {
        SCOPED_TRACE(std::to_string(x) + (or_equal ? " >= 0" : " > 0") + ", steps left " +
                     std::to_string(left));
        auto listed = [&] {
          return or_equal ? bio_require_non_negative("x", {F(x)}) : bio_require_positive("x", {F(x)});
        };
        Outcome got, want;
        bool got_exhausted = false, want_exhausted = false;
        {
          const StepBudget budget(left);
          got = run(listed);
          // Read while the budget object is still in scope. The flag is compared separately
          // because the outcome holds only the value or error and the steps.
          got_exhausted = qd::py_step_exhausted_cell();
        }
        {
          const StepBudget budget(left);
          want = run([&] { return reference(F(x), or_equal); });
          want_exhausted = qd::py_step_exhausted_cell();
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(got_exhausted, want_exhausted);
      }
    }
  }
}

// Several values named together: the first failing one gives the message,
// each comparison counts its step, and a budget that ends among them ends
// the check at that comparison.
TEST(BioRequirePositive, SeveralValuesAreTheLoopUnderEveryBudget) {
  // The plain loop that the listed form has to equal. It returns at the first failing value, so
  // later values are neither tested nor counted.
  auto loop = [](std::initializer_list<PyValue> values, bool or_equal) -> qd::PyResult<PyValue> {
    for (const PyValue& v : values) {
      QD_TRY(bool finite, bio_is_finite_number(v));
      bool ok = false;
      if (finite) {
        QD_TRY(bool above, or_equal ? qd::py_le(I(0), v) : qd::py_lt(I(0), v));
        ok = above;
      }
      if (!ok) return qd::py_value_error(or_equal ? "a, b and c must be zero or positive"
                                                  : "a, b and c must be a positive number");
    }
    return PyValue::none();
  };
  // The rows vary the place and the kind of the failure: none, a negative in the middle, a zero
  // that only the strict check refuses, a NaN, an int among floats, and a str at the end.
  const std::vector<PyValues> cases = {
      {F(1.0), F(2.0), F(3.0)}, {F(1.0), F(-1.0), F(2.0)}, {F(0.0), F(1.0), F(2.0)},
      {F(1.0), F(kNaN), F(2.0)}, {F(1.0), I(2), F(3.0)},   {F(2.0), F(3.0), S("x")},
  };
  for (const PyValues& c : cases) {
    for (bool or_equal : {false, true}) {
      // Three values cost at most three comparisons, so 4 is one step more than any row can use.
      for (uint64_t left = 0; left <= 4; ++left) {
        SCOPED_TRACE(qd::py_repr(L(c)) + (or_equal ? " >= 0" : " > 0") + ", steps left " +
                     std::to_string(left));
        Outcome got, want;
        {
          const StepBudget budget(left);
          got = run([&] {
            return or_equal ? bio_require_non_negative("a, b and c", {c[0], c[1], c[2]})
                            : bio_require_positive("a, b and c", {c[0], c[1], c[2]});
          });
        }
        {
          const StepBudget budget(left);
          want = run([&] { return loop({c[0], c[1], c[2]}, or_equal); });
        }
        EXPECT_EQ(got, want);
      }
    }
  }
}

TEST(BioRequirePositive, TakesAnyIterableAndAnyNames) {
  // No values means nothing to refuse, so an empty iterable passes.
  EXPECT_TRUE(bio_require_positive(S("x"), T({})).ok());
  EXPECT_TRUE(bio_require_positive(S("x"), L({F(3.0), I(1)})).ok());
  EXPECT_EQ(error_of(bio_require_positive(S("x"), L({F(3.0), F(-1.0)}))),
            qd::py_value_error("x must be a positive number"));
  // A str is iterated by character: "5" is a str, not a number.
  EXPECT_EQ(error_of(bio_require_positive(S("x"), S("5"))),
            qd::py_value_error("x must be a positive number"));
  // A single number in place of the iterable is a type error about iteration, not the message
  // about positive numbers.
  EXPECT_EQ(error_of(bio_require_positive(S("x"), F(1.0))),
            qd::py_type_error_new("object is not iterable"));
  // Names that are not a str read as their repr.
  EXPECT_EQ(error_of(bio_require_positive(I(7), T({F(0.0)}))),
            qd::py_value_error("7 must be a positive number"));
  // The repr of a tuple with one item keeps its trailing comma, and it goes into the sentence
  // unchanged.
  EXPECT_EQ(error_of(bio_require_positive(T({S("a")}), T({F(0.0)}))),
            qd::py_value_error("('a',) must be a positive number"));
}

TEST(BioRequireAllPositive, EachItemWithTheBodysOwnMessage) {
  const PyError message = qd::py_value_error("rates must be positive");
  EXPECT_TRUE(bio_require_all_positive(L({F(1.0), I(2)}), "rates must be positive").ok());
  // An empty list passes, so a body that needs at least one value has to check the length itself.
  EXPECT_TRUE(bio_require_all_positive(L({}), "rates must be positive").ok());
  for (PyValue bad : {F(0.0), F(-1.0), F(kNaN), F(kInf), B(true), S("1")}) {
    EXPECT_EQ(error_of(bio_require_all_positive(L({F(1.0), bad}), "rates must be positive")),
              message)
        << qd::py_repr(bad);
  }
  // The items in order: a bad one stops the walk before a later overflow.
  EXPECT_EQ(error_of(bio_require_all_positive(L({F(0.0), Huge()}), "rates must be positive")),
            message);
  // The overflow comes out as it is, not replaced by the message given by the caller.
  EXPECT_EQ(error_of(bio_require_all_positive(L({Huge()}), "x")).kind, qd::ErrKind::Overflow);
  // One comparison per finite item, as `0 < x` in the loop.
  const uint64_t before = steps();
  ASSERT_TRUE(bio_require_all_positive(L({F(1.0), F(2.0), F(3.0)}), "x").ok());
  EXPECT_EQ(steps() - before, 3u);
}

// --- the Python idioms ----------------------------------------------------------------

// v == "text" for a literal: the runtime's equality on every kind of value.
TEST(BioIdioms, EqualsTextIsTheRuntimesEquality) {
  // The key "1" is there for the values I(1) and F(1.0): a number never equals its spelling. The
  // key "double" meets values that differ only in case or by a trailing space.
  static constexpr cmb::BioKey kTexts[] = {"double", "", "1"};
  for (const PyValue& v : {S("double"), S("Double"), S("double "), S(""), I(1), F(1.0), B(true),
                           PyValue::none(), L({S("double")})}) {
    for (const cmb::BioKey text : kTexts) {
      // The expected answer is computed by the runtime for each pair instead of being written
      // down, so the shortcut cannot drift away from it.
      EXPECT_EQ(cmb::bio_equals_text(v, text), qd::py_eq(v, S(std::string(text.text))))
          << qd::py_repr(v) << " " << text.text;
    }
  }
}

// `x is None` by the tag: the runtime's identity with None on every kind.
TEST(BioIdioms, IsNoneIsTheRuntimesIdentityWithNone) {
  // Apart from None itself, these are mostly values that count as false, plus NaN and a list
  // holding None. A test by truth value or by content would mistake some of them for None.
  for (const PyValue& v : {PyValue::none(), B(false), I(0), F(0.0), F(kNaN), S(""), L({}),
                           T({}), D({}), L({PyValue::none()})}) {
    EXPECT_EQ(cmb::bio_is_none(v), qd::py_is(v, PyValue::none())) << qd::py_repr(v);
  }
}

TEST(BioIdioms, MapIsAComprehensionThatStopsAtTheFirstError) {
  PyResult<PyValue> inverse = bio_map(L({F(2.0), I(4)}), [](const PyValue& x) { return 1.0 / x; });
  ASSERT_TRUE(inverse.ok());
  EXPECT_EQ(qd::py_repr(*inverse), "[0.5, 0.25]");
  EXPECT_EQ(qd::py_repr(*bio_map(T({}), [](const PyValue& x) { return 1.0 / x; })), "[]");
  // The division by the second item fails first. Had the walk gone on to the str, a different kind
  // of error could have come out.
  EXPECT_EQ(error_of(bio_map(L({F(1.0), F(0.0), S("x")}), [](const PyValue& x) { return 1.0 / x; }))
                .kind,
            qd::ErrKind::ZeroDivision);
  // The range runs from 0 to one below the count: 0, 1, 2 doubled give 0, 2, 4.
  EXPECT_EQ(qd::py_repr(*bio_map_range(3, [](const PyCalc& i) { return i * 2; })), "[0, 2, 4]");
}

TEST(BioIdioms, UnpackTakesExactlyTheCountAndPassesAnErrorOn) {
  PyResult<std::array<PyValue, 3>> three = bio_unpack<3>(T({F(1.0), I(2), S("c")}));
  ASSERT_TRUE(three.ok());
  EXPECT_EQ(qd::py_repr((*three)[2]), "'c'");
  const PyError unpack = qd::py_value_error("unpack");
  // Too few and too many items give the same error text, and a list is unpacked just as a tuple
  // is.
  EXPECT_EQ(error_of(bio_unpack<3>(T({F(1.0), F(2.0)}))), unpack);
  EXPECT_EQ(error_of(bio_unpack<2>(L({F(1.0), F(2.0), F(3.0)}))), unpack);
  const PyError zero = qd::py_value_error("the x values must not all be equal");
  // A failed result passed in keeps its own error; the count is not looked at.
  EXPECT_EQ(error_of(bio_unpack<3>(PyResult<PyValue>(zero))), zero);
  // No step is counted, as Python's unpacking counts none.
  const uint64_t before = steps();
  ASSERT_TRUE(bio_unpack<2>(T({F(1.0), F(2.0)})).ok());
  EXPECT_EQ(steps(), before);
}

TEST(BioIdioms, MinAndMaxKeepTheFirstOfEqualItems) {
  // The item itself is returned, with its type: the least is the int, shown as 1 and not 1.0.
  EXPECT_EQ(qd::py_repr(*bio_min(L({F(3.0), I(1), F(2.0)}))), "1");
  // I(2) and F(2.0) are equal, so the type of the result shows which was kept: "2" is the int that
  // came first. In the next line the float comes first and gives "1.0".
  EXPECT_EQ(qd::py_repr(*bio_max(L({I(2), F(2.0), F(1.0)}))), "2");
  EXPECT_EQ(qd::py_repr(*bio_max(PyCalc(1.0), PyCalc(I(1)))), "1.0");
  EXPECT_EQ(qd::py_repr(*bio_max(PyCalc(1.0), PyCalc(F(5.0)))), "5.0");
  EXPECT_EQ(error_of(bio_min(L({}))).kind, qd::ErrKind::Value);
}

TEST(BioRequireNonNegative, ZeroPassesBelowZeroFails) {
  EXPECT_TRUE(bio_require_non_negative("n", {I(0), F(0.0), F(-0.0), F(2.5)}).ok());
  // No tolerance below zero: even -1e-300 is refused.
  EXPECT_EQ(error_of(bio_require_non_negative("n", {F(-1e-300)})),
            qd::py_value_error("n must be zero or positive"));
  EXPECT_EQ(error_of(bio_require_non_negative("n", {F(kNaN)})),
            qd::py_value_error("n must be zero or positive"));
  EXPECT_TRUE(bio_require_non_negative(S("n"), T({})).ok());
}

TEST(BioRequireAllFinite, EveryValueANumber) {
  const PyError message = qd::py_value_error("every input must be a finite number");
  // Only finiteness is asked for, so negative numbers and zero pass here.
  EXPECT_TRUE(bio_require_all_finite({F(-3.0), I(0), F(1e308)}).ok());
  EXPECT_TRUE(bio_require_all_finite(T({})).ok());
  EXPECT_EQ(error_of(bio_require_all_finite({F(1.0), F(-kInf)})), message);
  EXPECT_EQ(error_of(bio_require_all_finite({B(true)})), message);
  EXPECT_EQ(error_of(bio_require_all_finite(L({F(1.0), None()}))), message);
}

TEST(BioInputChecks, EachComparisonCountsOneStep) {
  uint64_t before = steps();
  ASSERT_TRUE(bio_require_positive("x", {F(1.0), F(2.0), I(3)}).ok());
  EXPECT_EQ(steps() - before, 3u);
  // A value that is not a finite number is never compared.
  before = steps();
  ASSERT_FALSE(bio_require_non_negative("x", {F(kNaN)}).ok());
  // NaN already fails the finiteness test, so the comparison with 0 and its step are left out.
  EXPECT_EQ(steps() - before, 0u);
}

// --- bio_require ------------------------------------------------------------------

TEST(BioRequire, TruthOfTheConditionAndStrOfTheMessage) {
  EXPECT_TRUE(bio_require(I(1), S("no")).ok());
  // A list with one item is true whatever the item is, so a list holding None passes.
  EXPECT_TRUE(bio_require(L({None()}), S("no")).ok());
  EXPECT_EQ(error_of(bio_require(F(0.0), S("no"))), qd::py_value_error("no"));
  EXPECT_EQ(error_of(bio_require(S(""), I(42))), qd::py_value_error("42"));
  // The message goes through str, not repr: a Fraction reads as 1/3 and the int above as 42.
  EXPECT_EQ(error_of(bio_require(None(), Frac(1, 3))), qd::py_value_error("1/3"));
  EXPECT_TRUE(bio_require(true, "no").ok());
  EXPECT_EQ(error_of(bio_require(false, "the sentence")), qd::py_value_error("the sentence"));
}

// Both list checks, and their general paths without the lists of passing
// floats taken first, are the loop a body writes,
//   for x in xs: require(is_finite_number(x) and 0 < x, message)  (0 <= x),
// with its verdicts, its errors in order and its steps, to the budget's
// last step.
TEST(BioRequireAllPositive, EachListCheckIsItsLoopUnderEveryBudget) {
  // The reference is built from the runtime's iterator and comparisons, and the first item refused
  // ends it with that item's error. Both checks share it; the flag chooses between 0 < x and 0 <=
  // x.
  auto loop = [](const PyValue& xs, bool or_equal) -> qd::PyResult<PyValue> {
    QD_TRY(qd::PyIter it, qd::py_iter_new(xs));
    while (std::optional<PyValue> x = it.next()) {
      const PyValue zero = I(0);
      QD_CHECK(cmb::bio_require(bio_is_finite_number(*x) && (or_equal ? PyCalc(zero) <= PyCalc(*x)
                                                                      : PyCalc(zero) < PyCalc(*x)),
                                "m"));
    }
    return PyValue::none();
  };
  // Some lists hold nothing but passing floats; others break that run with an int, a bool, a str,
  // a NaN or an int too big for a double, at the start or later. The tuple at the end shows that a
  // list is not required.
  const std::vector<PyValue> lists = {
      L({}),
      L({F(1.0), F(2.5), I(3)}),
      L({F(150.0)}),
      L({F(150.0), F(5e-324), F(1e308), F(0.25)}),
      L({F(0.0), F(1.0)}),
      L({F(1.0), F(0.0), F(2.0)}),
      L({F(-0.0)}),
      L({F(1.0), F(-1.0), F(2.0)}),
      L({F(2.0), F(kNaN)}),
      L({F(2.0), F(-kInf), F(1.0)}),
      L({F(2.0), I(1), F(3.0)}),
      L({F(kInf)}),
      L({B(true), F(1.0)}),
      L({S("1")}),
      L({F(1.0), Huge()}),
      L({Huge(), F(-1.0)}),
      T({F(1.0), I(0)}),
  };
  for (const PyValue& xs : lists) {
    for (bool or_equal : {false, true}) {
      const std::string what = qd::py_repr(xs) + (or_equal ? " >= 0" : " > 0");
      expect_same_under_every_budget(
          what,
          [&] { return or_equal ? bio_require_all_non_negative(xs, "m") : bio_require_all_positive(xs, "m"); },
          [&] { return loop(xs, or_equal); });
      // Called directly because the full check answers lists of passing floats before it gets to
      // the general path, which would then never be tried on them.
      expect_same_under_every_budget(
          what + ", general",
          [&] {
            return or_equal ? cmb::bio_require_all_non_negative_general(xs, "m")
                            : cmb::bio_require_all_positive_general(xs, "m");
          },
          [&] { return loop(xs, or_equal); });
    }
  }
}

// The charges' check against the loop its Python writes, on items of every
// kind (a float's fraction, its sign, its size beyond 2^53 and 64 bits,
// NaN, the infinities, ints, bools, texts) under every budget.
TEST(BioRequireAllWholeNonzero, IsItsLoopUnderEveryBudget) {
  auto loop = [](const PyValue& xs) -> qd::PyResult<PyValue> {
    QD_TRY(qd::PyIter it, qd::py_iter_new(xs));
    while (std::optional<PyValue> x = it.next()) {
      // Whole means equal to its own int: 1.5 becomes 1 and differs, -2.0 stays equal. Finiteness
      // is tested first because NaN and the infinities have no int value.
      QD_CHECK(cmb::bio_require(bio_is_finite_number(*x) && *x == qd::int_of(*x) && *x != 0, "m"));
    }
    return PyValue::none();
  };
  // Every double from 2^53 up is whole. 9007199254740993 is 2^53 + 1, which no double holds, so
  // the literal becomes 2^53; -1e19 and 1e300 no longer fit in 64 bits. All three must pass, so a
  // check that goes through a 64-bit int would go wrong here.
  const std::vector<PyValue> lists = {
      L({}),
      L({F(1.0), F(-1.0), F(2.0), I(3), I(-2)}),
      L({F(1.0), F(1.5)}),
      L({F(0.0)}),
      L({F(-0.0)}),
      L({I(0)}),
      L({F(9007199254740993.0), F(-1e19), F(1e300)}),
      L({F(0.5)}),
      L({F(-2.0), F(kNaN)}),
      L({F(kInf)}),
      L({F(-kInf)}),
      L({B(true)}),
      L({B(false)}),
      L({S("1")}),
      L({F(1.0), Huge()}),
      T({F(2.0), F(-3.0)}),
  };
  for (const PyValue& xs : lists) {
    expect_same_under_every_budget(qd::py_repr(xs), [&] { return bio_require_all_whole_nonzero(xs, "m"); },
                                   [&] { return loop(xs); });
  }
}

// --- phase fractions --------------------------------------------------------------------

TEST(BioRequirePhaseFractions, CountThenEachFractionThenTheSum) {
  // The three errors in the order they are tested. Three entries of which one is a str give the
  // count error, because no entry is looked at until the number is right.
  const PyError count = qd::py_value_error("give four fractions: G1, S, G2, M");
  const PyError positive = qd::py_value_error("every phase fraction must be positive");
  const PyError sum = qd::py_value_error("the four fractions must add up to 1");
  struct Case {
    const char* what;
    PyValue fractions;
    std::optional<PyError> error;
  };
  // The sum may miss 1 by up to 1e-6: 0.9 + 0.1000005 is off by 5e-7 and passes, 0.9 + 0.2 is off
  // by 0.1 and fails. The bool row adds up to exactly 1 and is still refused, because True is no
  // number here.
  const std::vector<Case> cases = {
      {"quarters", L({F(0.25), F(0.25), F(0.25), F(0.25)}), std::nullopt},
      {"sum within 1e-6", L({F(0.3), F(0.3), F(0.3), F(0.1000005)}), std::nullopt},
      {"tuple", T({F(0.5), F(0.2), F(0.2), F(0.1)}), std::nullopt},
      {"sum 1.1", L({F(0.3), F(0.3), F(0.3), F(0.2)}), sum},
      {"three, one of them bad", L({F(0.5), S("x"), F(0.25)}), count},
      {"five", L({F(0.2), F(0.2), F(0.2), F(0.2), F(0.2)}), count},
      {"a zero", L({F(0.5), F(0.0), F(0.25), F(0.25)}), positive},
      {"a NaN", L({F(0.5), F(kNaN), F(0.25), F(0.25)}), positive},
      {"a bool", L({B(true), F(0.0), F(0.0), F(0.0)}), positive},
  };
  for (const Case& c : cases) {
    PyResult<PyValue> r = bio_require_phase_fractions(c.fractions);
    if (c.error) {
      EXPECT_EQ(error_of(r), *c.error) << c.what;
    } else {
      // The streamed part is evaluated only when the expectation fails, so error_of is not called
      // on a good result.
      EXPECT_TRUE(r.ok()) << c.what << ": " << error_of(r).message;
    }
  }
  // A float has no length, so the type error from taking the length comes out before any of the
  // three messages.
  EXPECT_EQ(error_of(bio_require_phase_fractions(F(1.0))).kind, qd::ErrKind::Type);
}

TEST(BioRequirePhaseFractions, CountsTheComparisonsAndTheSum) {
  const uint64_t before = steps();
  ASSERT_TRUE(bio_require_phase_fractions(L({F(0.25), F(0.25), F(0.25), F(0.25)})).ok());
  // Four comparisons, four additions, the subtraction and the final <=.
  EXPECT_EQ(steps() - before, 10u);
}

// The check is the loop its Python writes, with the runtime's general
// operations: the same verdicts, errors and steps to the budget's last step.
TEST(BioRequirePhaseFractions, IsTheGeneralLoopUnderEveryBudget) {
  // The slow form of the check. Only the four comparisons with 0, the four additions, the
  // subtraction and the last comparison spend steps; length, equality and absolute value add none.
  auto general = [](const PyValue& fractions) -> qd::PyResult<PyValue> {
    QD_TRY(PyValue n, qd::py_len(fractions));
    if (!qd::py_eq(n, I(4))) return qd::py_value_error("give four fractions: G1, S, G2, M");
    // Starting from the float 0.0 makes the first fraction an addition as well, which gives four
    // counted steps and not three. Adding in list order also keeps the rounding of the sum the
    // same.
    PyValue total = F(0.0);
    QD_TRY(qd::PyIter it, qd::py_iter_new(fractions));
    while (std::optional<PyValue> f = it.next()) {
      QD_TRY(bool finite, bio_is_finite_number(*f));
      bool ok = false;
      if (finite) {
        QD_TRY(bool above, qd::py_lt(I(0), *f));
        ok = above;
      }
      if (!ok) return qd::py_value_error("every phase fraction must be positive");
      QD_TRY(total, qd::py_iadd(total, *f));
    }
    QD_TRY(PyValue diff, qd::py_sub(total, F(1.0)));
    // The distance is taken without its sign, so 0.2 four times, a sum of 0.8, is refused just as
    // a sum above 1 is.
    QD_TRY(PyValue dist, qd::py_abs(diff));
    QD_TRY(bool close, qd::py_le(dist, F(1e-6)));
    if (!close) return qd::py_value_error("the four fractions must add up to 1");
    return PyValue::none();
  };
  // The row starting with I(1) mixes an int into the floats and fails only at the sum, which is 2.
  // The row with the huge int stops at its second entry with an overflow, after one fraction has
  // been added.
  const std::vector<PyValue> cases = {
      L({F(0.25), F(0.25), F(0.25), F(0.25)}), L({F(0.3), F(0.3), F(0.3), F(0.1000005)}),
      L({F(0.3), F(0.3), F(0.3), F(0.2)}),     L({F(0.2), F(0.2), F(0.2), F(0.2)}),
      T({F(0.5), F(0.2), F(0.2), F(0.1)}),
      L({I(1), F(0.5), F(0.25), F(0.25)}),     L({F(0.5), F(0.0), F(0.25), F(0.25)}),
      L({F(0.5), F(kNaN), F(0.25), F(0.25)}),  L({F(0.5), Huge(), F(0.25), F(0.25)}),
      L({F(0.5), F(0.5)}),
  };
  for (const PyValue& fractions : cases) {
    expect_same_under_every_budget(qd::py_repr(fractions),
                                   [&] { return bio_require_phase_fractions(fractions); },
                                   [&] { return general(fractions); });
  }
}

// --- fractions ------------------------------------------------------------------------------

TEST(BioRequireFraction, OpenAndClosedEnds) {
  // A value that is no finite number has a message of its own, and that test comes before the
  // range.
  const PyError not_number = qd::py_value_error("theta must be a number");
  const PyError outside = qd::py_value_error("theta must be a fraction between 0 and 1");
  struct Case {
    PyValue value;
    // An open end leaves the bound itself out: with open_low 0 is refused, with open_high 1 is
    // refused. With both false, 0 and 1 both pass.
    bool open_low, open_high;
    std::optional<PyError> error;
  };
  const std::vector<Case> cases = {
      {I(0), true, false, outside},        {I(1), true, false, std::nullopt},
      {F(0.5), true, false, std::nullopt}, {F(1.5), true, false, outside},
      {I(0), false, false, std::nullopt},  {I(1), false, false, std::nullopt},
      {F(1.0), false, true, outside},      {F(-0.0), false, true, std::nullopt},
      {F(-0.0), true, true, outside},      {S("0.5"), false, false, not_number},
      {F(kNaN), false, false, not_number}, {B(true), false, false, not_number},
  };
  for (const Case& c : cases) {
    PyResult<PyValue> r = bio_require_fraction("theta", c.value, c.open_low, c.open_high);
    const std::string what = qd::py_repr(c.value) + " low " + std::to_string(c.open_low) +
                             " high " + std::to_string(c.open_high);
    if (c.error) {
      EXPECT_EQ(error_of(r), *c.error) << what;
    } else {
      EXPECT_TRUE(r.ok()) << what;
    }
  }
  // The flags are read by truth value.
  EXPECT_EQ(error_of(bio_require_fraction(S("f"), I(0), S("yes"), None())),
            qd::py_value_error("f must be a fraction between 0 and 1"));
  // An empty list and the int 0 count as false, so both ends are closed and 0 is accepted.
  EXPECT_TRUE(bio_require_fraction(S("f"), I(0), L({}), I(0)).ok());
}

// A finite float is compared with 0 and 1 inline: the same verdict, the
// same steps (the second comparison only after the first holds) and, at the
// budget's last steps, the same work-limit error as the runtime's
// comparisons.
TEST(BioRequireFraction, AFloatCountsTheComparisonsItsPythonMakes) {
  auto reference = [](const PyValue& v, bool open_low, bool open_high) -> qd::PyResult<PyValue> {
    QD_TRY(bool finite, bio_is_finite_number(v));
    if (!finite) return qd::py_value_error("x must be a number");
    QD_TRY(bool ok, open_low ? qd::py_lt(I(0), v) : qd::py_le(I(0), v));
    if (ok) {
      // Assigns to the ok declared above. It runs only when the lower bound holds, so -1.0 costs
      // one step and 0.5 costs two.
      QD_TRY(ok, open_high ? qd::py_lt(v, I(1)) : qd::py_le(v, I(1)));
    }
    if (ok) return PyValue::none();
    return qd::py_value_error("x must be a fraction between 0 and 1");
  };
  // 1.0000000000000002 and 0.9999999999999999 are the doubles next to 1 on either side, and 5e-324
  // and -5e-324 those next to 0, so a bound that is off by the smallest amount shows up.
  const double xs[] = {0.5, 0.0, -0.0, 1.0, 1.0000000000000002, 0.9999999999999999, 5e-324,
                       -5e-324, 2.0, -1.0, kNaN, kInf, -kInf};
  // A float costs at most two comparisons: 0, 1 and 2 steps put the end of the budget around each
  // of them, and 1000 keeps it out of reach.
  for (uint64_t left : {uint64_t(0), uint64_t(1), uint64_t(2), uint64_t(1000)}) {
    for (double x : xs) {
      for (bool open_low : {false, true}) {
        for (bool open_high : {false, true}) {
          SCOPED_TRACE(std::to_string(x) + " low " + std::to_string(open_low) + " high " +
                       std::to_string(open_high) + ", steps left " + std::to_string(left));
          Outcome got, want;
          bool got_exhausted = false, want_exhausted = false;
          {
            const StepBudget budget(left);
            got = run([&] { return bio_require_fraction("x", F(x), open_low, open_high); });
            got_exhausted = qd::py_step_exhausted_cell();
          }
          {
            const StepBudget budget(left);
            want = run([&] { return reference(F(x), open_low, open_high); });
            want_exhausted = qd::py_step_exhausted_cell();
          }
          EXPECT_EQ(got, want);
          EXPECT_EQ(got_exhausted, want_exhausted);
        }
      }
    }
  }
}

// --- rounding -----------------------------------------------------------------------------------

TEST(BioRoundValue, FloatsToTwelveSignificantDigits) {
  struct Case {
    double in, out;
  };
  // Digits are counted from the first non-zero one: 123456789.123456789 keeps nine before the
  // point and three after. 999999999999.5 carries over into 1000000000000. The largest double goes
  // down to 1.79769313486e308, so rounding it does not overflow to infinity.
  const std::vector<Case> cases = {
      {0.1 + 0.2, 0.3},
      {1.0 / 3.0, 0.333333333333},
      {123456789.123456789, 123456789.123},
      {1e-20, 1e-20},
      {6.02214076e23, 6.02214076e23},
      {1.0000000000001, 1.0},
      {-2.0 / 3.0, -0.666666666667},
      {999999999999.5, 1000000000000.0},
      {5e-324, 4.94065645841e-324},
      {1.7976931348623157e308, 1.79769313486e308},
  };
  for (const Case& c : cases) {
    PyResult<PyValue> r = bio_round_value(F(c.in));
    ASSERT_TRUE(r.ok()) << c.in;
    ASSERT_TRUE(r->is(PyTag::Float)) << c.in;
    // Compared bit by bit, because the result has to be the very double that the short decimal
    // reads as, not one close to it.
    EXPECT_TRUE(same_bits(r->as_float(), c.out)) << c.in << " gave " << qd::py_repr(*r);
  }
}

TEST(BioRoundValue, ZerosNonFiniteAndNonFloats) {
  PyResult<PyValue> neg_zero = bio_round_value(F(-0.0));
  ASSERT_TRUE(neg_zero.ok());
  // A comparison of values would take -0.0 for 0.0; the bits show that the sign is gone.
  EXPECT_TRUE(same_bits(neg_zero->as_float(), 0.0));
  PyResult<PyValue> zero_frac = bio_round_value(Frac(0, 1));
  ASSERT_TRUE(zero_frac.ok());
  // Zero of a non-float kind still comes out as a float, both for a Fraction and, further down,
  // for a complex number. A complex number other than zero is refused.
  EXPECT_TRUE(zero_frac->is(PyTag::Float));
  PyResult<PyValue> third = bio_round_value(Frac(1, 3));
  ASSERT_TRUE(third.ok());
  EXPECT_TRUE(same_bits(third->as_float(), 0.333333333333));
  PyResult<PyValue> zero_complex = bio_round_value(PyValue::from_complex(0.0, 0.0));
  ASSERT_TRUE(zero_complex.ok());
  EXPECT_TRUE(zero_complex->is(PyTag::Float));

  // Unchanged, tag and value.
  for (PyValue v : {I(0), I(7), Huge(), B(true), None(), S("ACGT"), F(kInf), F(-kInf)}) {
    PyResult<PyValue> r = bio_round_value(v);
    ASSERT_TRUE(r.ok()) << qd::py_repr(v);
    // The tag is compared as well, because Python equality would let True pass for 1 or an int for
    // a float.
    EXPECT_EQ(r->tag(), v.tag()) << qd::py_repr(v);
    EXPECT_TRUE(qd::py_eq(*r, v)) << qd::py_repr(v);
  }
  // NaN is left out of the loop above because it is not equal to itself.
  PyResult<PyValue> nan = bio_round_value(F(kNaN));
  ASSERT_TRUE(nan.ok());
  EXPECT_TRUE(std::isnan(nan->as_float()));
}

TEST(BioRoundValue, SequencesBecomeListsRoundedAtEveryDepth) {
  struct Case {
    PyValue in;
    const char* repr;
  };
  // Tuples turn into lists at every level, while ints, None, text and bools inside them stay as
  // they are. A nested -0.0 also loses its sign.
  const std::vector<Case> cases = {
      {T({F(1.23456789012345), I(2)}), "[1.23456789012, 2]"},
      {L({L({F(0.1 + 0.2)}), T({F(-0.0), L({F(2.0 / 3.0)})})}),
       "[[0.3], [0.0, [0.666666666667]]]"},
      {L({}), "[]"},
      {L({None(), S("x"), B(false)}), "[None, 'x', False]"},
  };
  for (const Case& c : cases) {
    PyResult<PyValue> r = bio_round_value(c.in);
    ASSERT_TRUE(r.ok()) << c.repr;
    EXPECT_TRUE(r->is(PyTag::List));
    EXPECT_EQ(qd::py_repr(*r), c.repr);
  }
  // The list that came in is not changed.
  PyValue in = L({F(0.1 + 0.2)});
  ASSERT_TRUE(bio_round_value(in).ok());
  EXPECT_EQ(qd::py_repr(in), "[0.30000000000000004]");
}

TEST(BioRoundValue, ValuesWithoutAFloatFail) {
  const PyError number = qd::py_type_error_new("a number is required");
  EXPECT_EQ(error_of(bio_round_value(qd::py_dict_new({}))), number);
  EXPECT_EQ(error_of(bio_round_value(qd::py_set_new({F(1.0)}))), number);
  EXPECT_EQ(error_of(bio_round_value(PyValue::from_complex(1.0, 2.0))), number);
  // One item that cannot be rounded fails the whole list; no partly rounded list is returned.
  EXPECT_EQ(error_of(bio_round_value(L({F(1.0), qd::py_dict_new({})}))), number);
}

TEST(BioRoundResult, SameKeysSameOrderNewDict) {
  PyValue in = qd::py_dict_new({{S("n"), I(1)},
                                {S("x"), F(2.5)},
                                {S("y"), F(1.0 / 3.0)},
                                {S("list"), T({F(0.1 + 0.2)})}});
  PyResult<PyValue> r = bio_round_result(in);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(qd::py_repr(*r), "{'n': 1, 'x': 2.5, 'y': 0.333333333333, 'list': [0.3]}");
  EXPECT_FALSE(r->same_object(in));
  // The input keeps its full digits and its tuple, so a caller can go on using the unrounded
  // values.
  EXPECT_EQ(qd::py_repr(in),
            "{'n': 1, 'x': 2.5, 'y': 0.3333333333333333, 'list': (0.30000000000000004,)}");

  EXPECT_FALSE(bio_round_result(L({F(1.0)})).ok());
  EXPECT_EQ(error_of(bio_round_result(qd::py_dict_new({{S("bad"), qd::py_dict_new({})}}))),
            qd::py_type_error_new("a number is required"));
}

TEST(BioRoundResult, EachNonZeroFiniteFloatCountsOneStep) {
  PyValue in = qd::py_dict_new(
      {{S("a"), F(1.5)}, {S("b"), F(0.0)}, {S("c"), I(3)}, {S("d"), L({F(2.0), F(kInf)})}});
  const uint64_t before = steps();
  ASSERT_TRUE(bio_round_result(in).ok());
  // The two steps come from 1.5 and from the 2.0 inside the list. Zero, the int and the infinity
  // count nothing, while 2.0 counts although rounding leaves it unchanged.
  EXPECT_EQ(steps() - before, 2u);
}

// bio_result builds the dict that bio_round_result makes of the unrounded
// one, with the same step count, whichever way each value takes (kept,
// rounded in place, or the general rounding).
TEST(BioResult, SameDictAndStepsAsRoundingTheDict) {
  // One value or more for each way through the rounding: floats to round, zeros, an infinity,
  // ints, a bool, None, text, Fractions and nested sequences.
  const std::vector<PyValue> values = {
      F(1.0 / 3.0), F(0.0),   F(-0.0),      F(kInf),        F(1e-300), I(7), I(0), Huge(),
      B(true),      None(),   S("isotonic"), Frac(1, 3),    Frac(0, 1),
      T({F(0.1 + 0.2), I(2)}), L({F(2.0 / 3.0), S("x")}), L({})};
  for (const PyValue& v : values) {
    // The value under test sits between a float and an int, so a mix-up of places or keys would
    // show in the repr.
    const PyValue dict = qd::py_dict_new({{S("a"), F(2.5)}, {S("value"), v}, {S("n"), I(3)}});
    uint64_t before = steps();
    PyResult<PyValue> want = bio_round_result(dict);
    const uint64_t want_steps = steps() - before;
    before = steps();
    PyResult<PyValue> got = bio_result({{"a", F(2.5)}, {"value", v}, {"n", I(3)}});
    ASSERT_TRUE(want.ok() && got.ok()) << qd::py_repr(v);
    EXPECT_EQ(qd::py_repr(*got), qd::py_repr(*want));
    EXPECT_EQ(qd::py_getitem(*got, S("value"))->tag(), qd::py_getitem(*want, S("value"))->tag())
        << qd::py_repr(v);
    // A value rounding keeps is kept as the same object.
    EXPECT_EQ(qd::py_getitem(*got, S("value"))->same_object(v), qd::py_getitem(*want, S("value"))->same_object(v))
        << qd::py_repr(v);
    // Read after the repr and item lookups above, so the comparison relies on these counting no
    // steps. A call added in between must not count any either.
    EXPECT_EQ(steps() - before, want_steps) << qd::py_repr(v);
  }
  // The first output that failed, or that does not round, is the error.
  const PyError number = qd::py_type_error_new("a number is required");
  EXPECT_EQ(error_of(bio_result({{"a", I(1)}, {"d", qd::py_dict_new({})}, {"b", F(1.0)}})), number);
  // The failed division travels inside the output list as a value and comes out as the result's
  // error. It stands before the dict that cannot be rounded, so it wins.
  EXPECT_EQ(error_of(bio_result({{"a", PyCalc(I(1)) / PyCalc(I(0))}, {"d", qd::py_dict_new({})}})),
            error_of(qd::py_truediv(I(1), I(0))));
}

// Keys are found again by their place in the result: results whose lists
// put other keys (one a prefix of another) at the same places, taken in
// turn, and one with more keys than places are kept, each keep its own.
TEST(BioResult, EveryResultKeepsItsOwnKeys) {
  // Turns a failed result into plain text, so a failure appears as a mismatch and an error is
  // never read as a value.
  auto shown = [](const PyResult<PyValue>& r) { return r.ok() ? qd::py_repr(*r) : std::string("an error"); };
  static constexpr BioKey kMany[] = {"k0",  "k1",  "k2",  "k3",  "k4",  "k5",  "k6",  "k7",  "k8",  "k9",
                                     "k10", "k11", "k12", "k13", "k14", "k15", "k16", "k17", "k18", "k19"};
  BioOutputs many;
  std::string many_shown;
  for (size_t i = 0; i < std::size(kMany); ++i) {
    many.push_back({kMany[i], I(int64_t(i))});
    // Builds the expected repr alongside the outputs: {'k0': 0, 'k1': 1 and so on up to k19.
    many_shown += (i == 0 ? "{'" : ", '") + std::string(kMany[i].text) + "': " + std::to_string(i);
  }
  many_shown += "}";
  // The first round may have to enter keys that the later rounds find again. By then the other
  // results have used the same places, so a key matched by place alone, or by its beginning as
  // with len and length, would come out wrong.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(shown(bio_result({{"length", I(1)}, {"G", I(2)}})), "{'length': 1, 'G': 2}");
    EXPECT_EQ(shown(bio_result({{"len", I(1)}, {"GC", I(2)}})), "{'len': 1, 'GC': 2}");
    EXPECT_EQ(shown(bio_result({{"G", I(2)}, {"length", I(1)}})), "{'G': 2, 'length': 1}");
    EXPECT_EQ(shown(bio_result(many)), many_shown);
  }
}

// --- constants ----------------------------------------------------------------------------------

// The derived constants are the doubles their definitions compute to, so a
// body that writes R or F reads as one that writes N_A k_B or N_A e.
TEST(BioConstants, DerivedOnesAreTheDoublesOfTheirDefinitions) {
  const double elementary_charge = 1.602176634e-19;  // C, exact since 2019
  // Equal to the last bit, so the constant has to come from this very product. A rounded value
  // from a table of constants could differ in the last digits.
  EXPECT_TRUE(same_bits(bio_gas_constant(), bio_avogadro() * bio_boltzmann()));
  EXPECT_TRUE(same_bits(bio_faraday(), bio_avogadro() * elementary_charge));
  // The order of the operations matters for the last bit: 2 times pi first, then the division by
  // 60.
  EXPECT_TRUE(same_bits(bio_rpm_to_rad_per_s(), 2.0 * bio_pi() / bio_seconds_per_minute()));
  EXPECT_TRUE(same_bits(bio_pi(), M_PI));
  EXPECT_TRUE(same_bits(bio_ln2(), std::log(2.0)));
  EXPECT_EQ(bio_seconds_per_hour(), 60.0 * bio_seconds_per_minute());
}

TEST(BioConstants, WorkedValues) {
  // Unwraps a result or reports the failure and returns None. It uses EXPECT because the fatal
  // ASSERT macros work only in functions that return void.
  auto value = [](PyResult<PyValue> r) {
    EXPECT_TRUE(r.ok());
    return r.ok() ? *r : PyValue::none();
  };
  PyValue omega = value(qd::py_mul(I(3000), F(bio_rpm_to_rad_per_s())));
  // 3000 turns a minute are 50 a second, and 50 * 2 pi is 100 pi, or 314.159 radians per second.
  EXPECT_TRUE(same_bits(omega.as_float(), 314.1592653589793));
  PyValue rt = value(qd::py_mul(F(bio_gas_constant()), F(298.15)));
  PyValue rt_f = value(qd::py_truediv(rt, F(bio_faraday())));
  // R * T / F at 298.15 K, about 25.7 millivolts.
  EXPECT_TRUE(same_bits(rt_f.as_float(), 0.025692579121085843));
  PyValue hours = value(qd::py_truediv(I(7200), F(bio_seconds_per_hour())));
  // The constants are floats, so dividing or multiplying an int by one gives a float: 7200 / 3600
  // is 2.0, not the int 2.
  EXPECT_TRUE(hours.is(PyTag::Float));
  EXPECT_EQ(hours.as_float(), 2.0);
  PyValue seconds = value(qd::py_mul(I(2), F(bio_seconds_per_minute())));
  EXPECT_TRUE(seconds.is(PyTag::Float));
  EXPECT_EQ(seconds.as_float(), 120.0);
}

// --- per-thread slots
// -----------------------------------------------------------------------------

struct Counted {
  // Both counters are atomic because several threads construct and destroy objects at the same
  // time.
  static inline std::atomic<int> alive{0};
  static inline std::atomic<int> built{0};
  int id;
  // Only this constructor raises built, so built counts runs of the factory, while alive counts
  // existing objects, moved ones included.
  explicit Counted(int i) : id(i) { ++alive, ++built; }
  // Every construction has to be matched by one destructor call, and a moved-from object is
  // destroyed too, so a move raises alive as well. Declaring it also removes the copy constructor,
  // so no copy can go uncounted.
  Counted(Counted&& o) noexcept : id(o.id) { ++alive; }
  ~Counted() { --alive; }
};

const Counted& counted_slot(int id) {
  // Each thread has its own slot, shared by all calls on that thread. The returned reference must
  // not be used after its thread has ended.
  thread_local BioThreadSlot<Counted> slot;
  // The factory runs only while the slot is empty; later calls on the same thread ignore their id
  // and get the first object.
  return slot.get([id] { return Counted(id); });
}

TEST(BioThreadSlot, BuiltOncePerThreadAndReleasedAtThreadEnd) {
  Counted::built = 0;
  // Taken as a baseline, so objects that already exist on other threads do not upset the final
  // comparison.
  const int alive_before = Counted::alive;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value because the loop variable changes while the thread is
    // running.
    threads.emplace_back([i] {
      EXPECT_EQ(counted_slot(i).id, i);
      EXPECT_EQ(counted_slot(i + 100).id, i);  // the first build stays
    });
  }
  // Thread-local objects are destroyed before join returns, so the counts below are final.
  for (std::thread& t : threads) t.join();
  // Eight calls on four threads build four objects, one for each thread.
  EXPECT_EQ(Counted::built, 4);
  EXPECT_EQ(Counted::alive, alive_before);
}

}}  // namespace
}  // namespace cmb
