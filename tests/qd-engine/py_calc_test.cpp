// PyCalc: formulas written with operators give the floats, errors and steps
// of the runtime's counted operations, carry the first error, and tests
// stop as Python's `and` and `or` do.
#include "runtime/py_calc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "runtime/pymath.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// The value or the error, and the steps it took.
struct Counted {
  PyResult<PyValue> result;
  uint64_t steps;
};

template <class F>
Counted counted(F&& f) {
  const uint64_t before = steps();
  PyResult<PyValue> r = f();
  return {std::move(r), steps() - before};
}

std::string text(const PyResult<PyValue>& r) {
  return r.ok() ? py_repr(*r) : py_error_debug(r.error());
}

TEST(PyCalc, OperatorsAreTheCountedOperations) {
  const PyValue a = F(0.1), b = F(0.2), c = F(3.0), zero = F(0.0);
  struct Case {
    const char* formula;
    Counted calc;
    Counted ops;
  };
  const std::vector<Case> cases = {
      {"a * b / c", counted([&] { return (a * b / c).result(); }),
       counted([&]() -> PyResult<PyValue> {
         QD_TRY(PyValue ab, py_mul(a, b));
         return py_truediv(ab, c);
       })},
      {"a + b - c", counted([&] { return (a + b - c).result(); }),
       counted([&]() -> PyResult<PyValue> {
         QD_TRY(PyValue ab, py_add(a, b));
         return py_sub(ab, c);
       })},
      {"-a", counted([&] { return (-PyCalc(a)).result(); }), counted([&] { return py_neg(a); })},
      {"10.0 ** -c", counted([&] { return pow(10.0, -PyCalc(c)).result(); }),
       counted([&]() -> PyResult<PyValue> {
         QD_TRY(PyValue m, py_neg(c));
         return py_pow(F(10.0), m);
       })},
      {"log(a / b)", counted([&] { return log(a / b).result(); }),
       counted([&]() -> PyResult<PyValue> {
         QD_TRY(PyValue q, py_truediv(a, b));
         return pymath_call("log", q);
       })},
      {"sqrt(c)", counted([&] { return sqrt(c).result(); }),
       counted([&] { return pymath_call("sqrt", c); })},
      {"a / 0.0", counted([&] { return (a / zero).result(); }),
       counted([&] { return py_truediv(a, zero); })},
      {"10.0 ** 400", counted([&] { return pow(10.0, 400).result(); }),
       counted([&] { return py_pow(F(10.0), I(400)); })},
      {"log10(0.0)", counted([&] { return log10(zero).result(); }),
       counted([&] { return pymath_call("log10", zero); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(text(c.calc.result), text(c.ops.result));
    if (c.calc.result.ok() && c.calc.result->is(PyTag::Float)) {
      EXPECT_TRUE(same_bits(c.calc.result->as_float(), c.ops.result->as_float()));
    }
    EXPECT_EQ(c.calc.steps, c.ops.steps);
  }
}

TEST(PyCalc, LiteralsKeepPythonsTypes) {
  EXPECT_EQ(text(pow(PyCalc(2), 3).result()), "8");
  EXPECT_EQ(text(pow(PyCalc(2.0), 3).result()), "8.0");
  EXPECT_EQ(text((PyCalc(7) / 2).result()), "3.5");
  EXPECT_EQ(text(floordiv(7, PyCalc(2)).result()), "3");
  EXPECT_EQ(text((PyCalc::integer(int64_t(1) << 40) * 2).result()), "2199023255552");
}

TEST(PyCalc, TheFirstErrorIsCarriedAndNothingAfterItComputes) {
  const PyCalc failed = F(1.0) / F(0.0);
  ASSERT_FALSE(failed.ok());
  const uint64_t before = steps();
  const PyCalc later = sqrt(failed * 2.0 + log(failed)) - 1.0;
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(later.error(), py_zero_division());
  // Of two failed operands the left one's error is passed on.
  const PyCalc overflow = pow(10.0, 400);
  EXPECT_EQ((failed + overflow).error(), py_zero_division());
  EXPECT_EQ((overflow + failed).error(), py_overflow());
  // A compare asks its operands first.
  EXPECT_EQ(error_of(truth(overflow < failed)), py_overflow());
  // QD_TRY takes a PyCalc as it is.
  auto use = [&](const PyCalc& x) -> PyResult<PyValue> {
    QD_TRY(PyValue v, x);
    return v;
  };
  EXPECT_EQ(error_of(use(later)), py_zero_division());
  EXPECT_EQ(text(use(PyCalc(F(2.0)) * 3)), "6.0");
}

TEST(PyCalc, TestsStopAsAndAndOrDo) {
  const PyValue nan = F(kNaN), one = F(1.0), two = F(2.0);
  struct Case {
    const char* test;
    PyResult<bool> truth;
    uint64_t steps;
  };
  auto run = [](auto test) {
    const uint64_t before = steps();
    PyResult<bool> r = truth(test);
    return std::pair(std::move(r), steps() - before);
  };
  const PyValue text_value = S("x");
  std::vector<Case> cases;
  auto add = [&](const char* name, auto test) {
    auto [r, n] = run(test);
    cases.push_back({name, std::move(r), n});
  };
  add("1 < 2 and 2 <= 2", one < two && two <= two);
  add("2 < 1 and 'x' < 1 (never asked)", two < one && text_value < one);
  add("false and 1 < 2", false && one < two);
  add("1 < 2 or 'x' < 1 (never asked)", one < two || text_value < one);
  add("2 < 1 or 1 < 2", two < one || one < two);
  add("not 2 > 1", !(two > one));
  add("nan >= nan", nan >= nan);
  add("1 == 1 and 1 != 2", one == PyCalc(1) && one != two);
  add("'x' < 1", text_value < one);
  const std::vector<std::pair<std::string, uint64_t>> want = {
      {"True", 2}, {"False", 1}, {"False", 0}, {"True", 1}, {"True", 2},
      {"False", 1}, {"False", 1}, {"True", 0}, {"error", 1}};
  ASSERT_EQ(cases.size(), want.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.test);
    const std::string got = !c.truth.ok() ? "error" : *c.truth ? "True" : "False";
    EXPECT_EQ(got, want[i].first);
    if (!c.truth.ok()) {
      EXPECT_EQ(c.truth.error().kind, ErrKind::Type);
    }
    EXPECT_EQ(c.steps, want[i].second);
  }
}

TEST(PyCalc, PlusEqualsAndSubscriptAsPython) {
  PyCalc s = 0.0;
  const PyCalc xs = L({F(1.5), F(2.5)});
  s += xs[0] * xs[1];
  EXPECT_EQ(text(s.result()), "3.75");
  EXPECT_EQ(xs[2].error().kind, ErrKind::Index);
  // On a list += extends in place: the list is shared, as in Python.
  const PyValue list = L({I(1)});
  PyCalc alias = list;
  alias += L({I(2)});
  EXPECT_EQ(py_repr(list), "[1, 2]");
  EXPECT_EQ(text(len(list).result()), "2");
  EXPECT_EQ(text(int_of(F(-2.7)).result()), "-2");
}

// A PyCalc's inline paths take a float or an int by what the value is: it
// stays so through copies, moves and assignments from one kind of value to
// another, each sum the runtime's own.
TEST(PyCalc, AValueIsWhatItHoldsThroughCopiesMovesAndAssignments) {
  const PyValue list = L({I(1)});
  const std::vector<PyValue> values = {F(2.5), I(7), B(true), Big(TenPow(30)), list, S("a"), None(),
                                       C(1.5, -2.0)};
  auto sum = [](const PyCalc& v) { return text((v + 1.0).result()); };
  auto general = [](const PyValue& v) { return text(py_add(v, F(1.0))); };
  PyCalc walked = 0.0;
  for (const PyValue& v : values) {
    SCOPED_TRACE(py_repr(v));
    const PyCalc held = v;
    PyCalc copied = held;
    PyCalc moved = std::move(copied);
    EXPECT_EQ(sum(held), general(v));
    EXPECT_EQ(sum(moved), general(v));
    EXPECT_EQ(text(held.result()), py_repr(v));
    walked = moved;  // from whatever it held before
    EXPECT_EQ(sum(walked), general(v));
    walked = PyCalc(v) * 1;
    EXPECT_EQ(text(walked.result()), text(py_mul(v, I(1))));
    EXPECT_EQ(sum(walked), text(walked.ok() ? py_add(*walked, F(1.0)) : walked.result()));
  }
  // An error stays the error through the same, and a value taken out with
  // std::move leaves no number behind to compute with.
  PyCalc failed = PyCalc(1.0) / 0.0;
  PyCalc copy = failed;
  walked = std::move(failed);
  EXPECT_EQ(text(walked.result()), "ZeroDivision");
  EXPECT_EQ(text((copy + 1.0).result()), "ZeroDivision");
  // An error with a message, held where a value keeps its tag: copied,
  // moved and assigned over a value and by a value.
  PyCalc refused = PyCalc(py_value_error("no such thing"));
  PyCalc refused_copy = refused;
  PyCalc over = list;
  over = std::move(refused);
  EXPECT_EQ(text(over.result()), text(PyResult<PyValue>(py_value_error("no such thing"))));
  EXPECT_EQ(text(refused_copy.result()), text(over.result()));
  EXPECT_FALSE(refused_copy.is_float() || refused_copy.is_small_int());
  refused_copy = PyCalc(7);
  EXPECT_TRUE(refused_copy.is_small_int());
  PyCalc number = 2.5;
  const PyValue taken = *std::move(number);
  EXPECT_EQ(py_repr(taken), "2.5");
  EXPECT_FALSE(number.is_float());
  // Every copy and drop above kept the list's count: it is held by `list`
  // and `values` alone.
  EXPECT_EQ(list.obj()->refs, 2u);
}

}}  // namespace
}  // namespace qd
