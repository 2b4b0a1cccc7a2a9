/*
 * Checks the two conversions at the edge of the runtime: inputs become runtime values, and runtime
 * values become JSON. Most tests fill a table of values with the expected text, run each row
 * through the conversion and compare strings, so number format, member order and nulls are all
 * pinned down. Values with no JSON form, numbers out of range and containers that hold themselves
 * are expected to come out as null, not as an error. The last test joins both conversions. A test
 * that builds a cycle by hand must also clear it, because values are reference counted.
 */
#include "pack/py_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/py_text.h"
#include "runtime/pympf.h"
#include "runtime/pyre.h"
#include "sym/pysym.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

PyValue N(int64_t n) { return PyValue::from_int(n); }
PyValue D(double x) { return PyValue::from_float(x); }

// GMP picks the base from the prefix, so the digits must not begin with 0, which would be read as
// octal; malformed text throws std::invalid_argument.
PyValue big(const char* decimal) { return py_int_from_bigint(mpz_class(decimal)); }
// The result has n + 1 digits, so pow10(4299) is the smallest number of 4300 digits.
PyValue pow10(unsigned long n) {
  mpz_class x;
  mpz_ui_pow_ui(x.get_mpz_t(), 10, n);
  return py_int_from_bigint(x);
}

std::string json_of(const PyValue& v) { return json_write(py_to_json(v)); }

TEST(PyFromInput, EachKindOfInput) {
  struct Case {
    InputArg arg;
    PyTag tag;
    std::string repr;
  };
  // The repr tells an int from a float ("-7" against "-7.0") and a str from bare text, so together
  // with the tag it fixes both the type and the content of the value.
  const std::vector<Case> cases = {
      {InputArg::make_float(310.15), PyTag::Float, "310.15"},
      {InputArg::make_float(-0.0), PyTag::Float, "-0.0"},
      {InputArg::make_int(-7), PyTag::Int, "-7"},
      {InputArg::make_text("it's"), PyTag::Str, "\"it's\""},
      {InputArg::make_bool(true), PyTag::Bool, "True"},
      {InputArg::make_vector({1.0, 2.5}), PyTag::List, "[1.0, 2.5]"},
      {InputArg::make_vector({}), PyTag::List, "[]"},
      {InputArg::make_matrix({{1.0, 2.0}}), PyTag::List, "[[1.0, 2.0]]"},
      {InputArg::make_matrix({{1.0}, {3.0}}), PyTag::List, "[[1.0], [3.0]]"},
      {InputArg::make_edges({{"A", "B", 4.0}, {"B", "C", 2.0}}), PyTag::List,
       "[('A', 'B', 4.0), ('B', 'C', 2.0)]"},
      {InputArg::make_edges({{"A", "B", std::nullopt}}), PyTag::List, "[('A', 'B')]"},
  };
  for (const Case& c : cases) {
    const PyValue v = py_from_input(c.arg);
    EXPECT_EQ(v.tag(), c.tag) << c.repr;
    EXPECT_EQ(py_repr(v), c.repr);
  }
  // Each edge is a tuple; a weight is a float even when it is whole.
  const PyValue edges = py_from_input(InputArg::make_edges({{"A", "B", 4.0}}));
  // A reference into the list, so `edges` has to outlive it. at() throws if the edge or its weight
  // is missing, where [] would read past the end.
  const PyValue& edge = edges.list().items.at(0);
  ASSERT_TRUE(edge.is(PyTag::Tuple));
  EXPECT_TRUE(edge.tuple().items.at(2).is(PyTag::Float));
  // The rows of a matrix are lists of their own, not one shared row.
  const PyValue m = py_from_input(InputArg::make_matrix({{1.0}, {1.0}}));
  // Both rows have equal contents, so a comparison by value could not tell them apart; identity
  // can. With one shared row, a change to m[0] would show in m[1] too.
  EXPECT_FALSE(m.list().items[0].same_object(m.list().items[1]));
}

TEST(PyToJson, Scalars) {
  struct Case {
    PyValue value;
    std::string want;
  };
  // JSON text differs from repr in places: -0.0 loses its sign, infinities and nan become null,
  // and 1e-5 is written 0.00001 where repr gives 1e-05. Exponents begin at 1e-6 on the small side
  // and are in use at 1e16 on the large side. A Fraction is written as a double, so 1/3 gives
  // 0.3333333333333333.
  const std::vector<Case> cases = {
      {PyValue::none(), "null"},
      {PyValue::from_bool(true), "true"},
      {PyValue::from_bool(false), "false"},
      {N(3), "3"},
      {N(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {big("1180591620717411303424"), "1180591620717411303424"},  // 2**70
      {big("-1180591620717411303424"), "-1180591620717411303424"},
      {D(3.0), "3.0"},
      {D(0.1), "0.1"},
      {D(-0.0), "0.0"},
      {D(-2.5), "-2.5"},
      {D(1e16), "1e+16"},
      {D(1e15), "1000000000000000.0"},
      {D(123.456), "123.456"},
      {D(1e-5), "0.00001"},
      {D(1e-6), "1e-6"},
      {D(1.5e-7), "1.5e-7"},
      {D(5e-324), "5e-324"},
      {D(1.7976931348623157e308), "1.7976931348623157e+308"},
      {D(kInf), "null"},
      {D(-kInf), "null"},
      {D(kNaN), "null"},
      {PyValue::from_complex(1.0, -2.0), R"({"re":1.0,"im":-2.0})"},
      {PyValue::from_complex(-0.0, kInf), R"({"re":0.0,"im":null})"},
      {py_fraction_new(mpq_class(1, 3)), "0.3333333333333333"},
      {py_fraction_new(mpq_class(-7, 2)), "-3.5"},
      {S("a\"b\n"), R"("a\"b\n")"},
      {S(""), R"("")"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_of(c.value), c.want) << py_repr(c.value);
}

TEST(PyToJson, BigIntegersKeepEveryDigitUpToTheLimit) {
  // 10**4299 is a 1 and 4299 zeros, exactly 4300 digits and still written whole. One more zero
  // makes 4301 digits, and the whole number becomes null rather than being cut short.
  const std::string digits4300 = json_of(pow10(4299));
  EXPECT_EQ(digits4300.size(), 4300u);
  EXPECT_EQ(digits4300, "1" + std::string(4299, '0'));
  EXPECT_EQ(json_of(pow10(4300)), "null");
  // A Fraction too large for a double has no JSON number.
  EXPECT_EQ(json_of(py_fraction_new(mpq_class(pow10(400).bigint(), 3))), "null");
}

TEST(PyToJson, ValuesWithoutJsonForm) {
  EXPECT_EQ(json_of(py_function_new([](std::span<const PyValue>) -> PyResult<PyValue> {
              return PyValue::none();
            })),
            "null");
  PyResult<PyValue> pattern = pyre_compile("a(b)");
  ASSERT_TRUE(pattern.ok());
  EXPECT_EQ(json_of(*pattern), "null");
  PyResult<PyValue> match = pyre_search(pattern->pattern(), "search", S("xab"), 0);
  ASSERT_TRUE(match.ok());
  // None is written null as well, so the tag is checked first to show that the null below comes
  // from a real match.
  ASSERT_TRUE(match->is(PyTag::Match));
  // Inside a list each such value still takes its place as null, so the 1 stays at index 2.
  EXPECT_EQ(json_of(py_list_new({*pattern, *match, N(1)})), "[null,null,1]");
}

TEST(PyToJson, NumbersOfOtherTowers) {
  // 53 bits is the precision of a double, so mpfr_set_d stores the double 0.1 without rounding and
  // the text can be the short "0.1".
  BigFloat tenth(53);
  mpfr_set_d(tenth.get(), 0.1, MPFR_RNDN);
  EXPECT_EQ(json_of(py_mpf_new(tenth)), "0.1");
  BigFloat minus_zero(53);
  mpfr_set_d(minus_zero.get(), -0.0, MPFR_RNDN);
  EXPECT_EQ(json_of(py_mpf_new(minus_zero)), "0.0");

  const Poly p = poly_from_coeffs({mpq_class(2), mpq_class(0), mpq_class(1)}, S("x"));
  // The expected text comes from poly_to_text itself, so this checks that a polynomial is written
  // as a JSON string of that text, not how the polynomial is spelled.
  EXPECT_EQ(json_of(py_poly_new(p)), json_write(JsonValue(poly_to_text(p))));
}

TEST(PyToJson, Containers) {
  struct Case {
    PyValue value;
    std::string want;
  };
  // A set is written in the order its items first appeared, so {3, 1, 3} gives [3,1]. The row with
  // the tuple key uses the raw string delimiter j because its text contains )" and would otherwise
  // end there.
  const std::vector<Case> cases = {
      {py_list_new({N(1), S("a"), PyValue::none(), D(2.0)}), R"([1,"a",null,2.0])"},
      {py_list_new({}), "[]"},
      {py_tuple_new({N(1), N(2)}), "[1,2]"},
      {py_set_new({N(3), N(1), N(3)}), "[3,1]"},
      {py_list_new({py_tuple_new({S("A"), S("B")}), py_list_new({})}), R"([["A","B"],[]])"},
      {py_dict_new({}), "{}"},
      {py_dict_new({{S("b"), N(1)}, {S("a"), py_list_new({D(0.5)})}}), R"({"b":1,"a":[0.5]})"},
      // Names are str() of the keys; a later key with the same name takes the
      // earlier member's place.
      {py_dict_new({{N(1), S("a")}, {S("1"), S("b")}}), R"({"1":"b"})"},
      {py_dict_new({{N(1), S("a")}, {N(2), S("x")}, {S("1"), S("b")}}), R"({"1":"b","2":"x"})"},
      {py_dict_new({{py_tuple_new({N(1), N(2)}), N(3)}}), R"j({"(1, 2)":3})j"},
      {py_dict_new({{PyValue::from_bool(true), N(1)}, {PyValue::none(), N(2)}, {D(1.5), N(3)}}),
       R"({"True":1,"None":2,"1.5":3})"},
      {py_dict_new({{S("k"), py_dict_new({{S("x"), PyValue::from_complex(0, 1)}})}}),
       R"({"k":{"x":{"re":0.0,"im":1.0}}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_of(c.value), c.want) << py_repr(c.value);
}

TEST(PyToJson, SharedAndSelfContainingContainers) {
  // The same list twice is written twice.
  const PyValue shared = py_list_new({N(1)});
  EXPECT_EQ(json_of(py_list_new({shared, shared})), "[[1],[1]]");

  // A list inside itself is written null where it recurs, so the walk ends.
  const PyValue self = py_list_new({N(1)});
  // Each push_back stores another reference to the list in itself, so its count cannot fall to
  // zero until the items are cleared below.
  self.list().items.push_back(self);
  self.list().items.push_back(self);
  EXPECT_EQ(json_of(self), "[1,null,null]");
  const PyValue d = py_dict_new({});
  d.dict().items_to_change().emplace_back(S("me"), d);
  EXPECT_EQ(json_of(d), R"({"me":null})");
  // Break the cycles so that the values are freed.
  self.list().items.clear();
  d.dict().items_to_change().clear();

  // Nesting deeper than a JSON document may be stops with null, and the
  // text still reads back.
  PyValue deep = N(0);
  // Each round wraps the value so far in a new list, leaving the 0 under 1000 levels.
  for (int i = 0; i < 1000; ++i) deep = py_list_new({deep});
  const std::string text = json_of(deep);
  EXPECT_TRUE(json_parse(text).ok());
  EXPECT_NE(text.find("null"), std::string::npos);
  // The 0 sits at the innermost level, so its absence shows that the walk stopped before reaching
  // it.
  EXPECT_EQ(text.find('0'), std::string::npos);
}

TEST(PyIo, InputsComeBackAsTheirJson) {
  struct Case {
    InputArg arg;
    std::string want;
  };
  const std::vector<Case> cases = {
      {InputArg::make_float(1e-6), "1e-6"},
      {InputArg::make_int(42), "42"},
      {InputArg::make_vector({1.0, 0.25}), "[1.0,0.25]"},
      {InputArg::make_edges({{"A", "B", std::nullopt}}), R"([["A","B"]])"},
  };
  // An edge passes through a tuple and ends as a JSON array, with two entries when it has no
  // weight.
  for (const Case& c : cases) EXPECT_EQ(json_write(py_to_json(py_from_input(c.arg))), c.want);
}

}}  // namespace
}  // namespace qd
