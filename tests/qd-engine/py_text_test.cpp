// repr and str of runtime values and the number writers behind them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/py_text.h"
#include "runtime/pympf.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

PyValue s(const char* text) { return py_str_new(text); }
PyValue i(int64_t n) { return PyValue::from_int(n); }
PyValue f(double x) { return PyValue::from_float(x); }
// Builds the object directly instead of through py_int_from_bigint, so the value has the BigInt
// tag whatever its size.
PyValue big(const mpz_class& x) { return PyValue::adopt(PyTag::BigInt, new PyBigIntObj(x)); }
// canonicalize() reduces the fraction and moves the sign to the numerator, so frac(6, 3) holds 2/1
// and frac(0, 7) holds 0/1. `den` must not be zero, as GMP would then divide by zero.
PyValue frac(long num, long den) {
  mpq_class q(num, den);
  q.canonicalize();
  return PyValue::adopt(PyTag::Fraction, new PyFractionObj(q));
}
// Bypasses py_set_new and hands the items over as given; the callers here pass distinct items.
PyValue set_of(PyValues items) { return PyValue::adopt(PyTag::Set, new PySetObj(std::move(items))); }

mpz_class pow_mpz(unsigned long base, unsigned long exp) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), base, exp);
  return r;
}

TEST(NumFloatRepr, PythonRepr) {
  struct Case {
    double x;
    const char* text;
  };
  // Fixed notation runs from 0.0001 up to just below 1e16: 9999999999999998.0 is the last double
  // before that bound, and 0.00001 already becomes 1e-05, with at least two exponent digits.
  // Digits are the shortest that read back to the same double. Thus 12345678901234567.0, which no
  // double holds because they lie 2 apart there, is stored and written as ...568.
  const std::vector<Case> cases = {
      {0.1, "0.1"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {kNaN, "nan"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {1e16, "1e+16"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {999999999999999.9, "999999999999999.9"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0.00015000000000000001, "0.00015000000000000001"},
      {123456789.0, "123456789.0"},
      {123.456, "123.456"},
      {100.0, "100.0"},
      {5.0, "5.0"},
      {-1.5, "-1.5"},
      {0.001234, "0.001234"},
      {-2.5e-10, "-2.5e-10"},
      {1e-7, "1e-07"},
      {1e22, "1e+22"},
      {0.1 + 0.2, "0.30000000000000004"},
      {12345678901234567.0, "1.2345678901234568e+16"},
      {std::ldexp(1.0, -1074), "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const Case& c : cases) {
    // The number writer is checked by itself and then through repr and str, which must agree for a
    // float.
    EXPECT_EQ(num_float_repr(c.x), c.text) << c.text;
    EXPECT_EQ(py_repr(f(c.x)), c.text);
    EXPECT_EQ(py_str(f(c.x)), c.text);
  }
}

TEST(ComplexRepr, PartsAndSigns) {
  struct Case {
    double re, im;
    const char* text;
  };
  // With a real part of +0.0 the imaginary part stands alone; any other real part brings
  // parentheses and a joining sign. That sign comes from the sign bit, not from a comparison with
  // zero: 1.0 and -0.0 give (1-0j). Whole parts carry no ".0", so 2.0 and 1.5 give (2+1.5j).
  const std::vector<Case> cases = {
      {0.0, 1.0, "1j"},
      {0.0, -1.0, "-1j"},
      {0.0, 0.0, "0j"},
      {0.0, -0.0, "-0j"},
      {0.0, -2.5, "-2.5j"},
      {0.0, kNaN, "nanj"},
      {0.0, kInf, "infj"},
      // Only +0.0 leaves the real part out.
      {-0.0, 1.0, "(-0+1j)"},
      {1.0, -0.0, "(1-0j)"},
      {1.0, 2.0, "(1+2j)"},
      {1.0, -2.0, "(1-2j)"},
      {2.0, 1.5, "(2+1.5j)"},
      {kNaN, kNaN, "(nan+nanj)"},
      {kNaN, 1.0, "(nan+1j)"},
      {1.5, kInf, "(1.5+infj)"},
      {-kInf, -kInf, "(-inf-infj)"},
      {1e16, 1e-5, "(1e+16+1e-05j)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(py_repr(PyValue::from_complex(c.re, c.im)), c.text) << c.text;
  }

  struct Part {
    double x;
    const char* text;
  };
  // Differs from num_float_repr in leaving out the ".0" of whole numbers: 100.0 gives "100" here
  // and "100.0" there. Exponents look the same in both.
  const std::vector<Part> parts = {
      {kNaN, "nan"}, {kInf, "inf"},     {-kInf, "-inf"}, {1.0, "1"},
      {-0.0, "-0"},  {2.5, "2.5"},      {1e16, "1e+16"}, {100.0, "100"},
      {0.1, "0.1"},  {1e-5, "1e-05"},
  };
  for (const Part& p : parts) EXPECT_EQ(complex_part_text(p.x), p.text) << p.text;
}

TEST(IntText, SmallInts) {
  EXPECT_EQ(int_to_text(0), "0");
  EXPECT_EQ(int_to_text(-1), "-1");
  EXPECT_EQ(int_to_text(std::numeric_limits<int64_t>::max()), "9223372036854775807");
  // The magnitude of this value is one more than int64_t can hold, so a writer that negates first
  // and then takes digits would overflow.
  EXPECT_EQ(int_to_text(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(py_repr(i(-42)), "-42");
  EXPECT_EQ(py_repr(PyValue::from_bool(true)), "True");
  EXPECT_EQ(py_repr(PyValue::from_bool(false)), "False");
  EXPECT_EQ(py_repr(PyValue::none()), "None");
  EXPECT_EQ(py_str(PyValue::none()), "None");
}

TEST(BigIntText, FourThousandThreeHundredDigitLimit) {
  const mpz_class ten_4300 = pow_mpz(10, 4300);  // 4301 digits, 14285 bits
  const mpz_class nines = ten_4300 - 1;          // 4300 digits, 14285 bits
  const std::string nines_text(4300, '9');
  const std::string limit_message =
      "Exceeds the limit (4300 digits) for integer string conversion; use "
      "sys.set_int_max_str_digits() to increase the limit";

  struct Case {
    mpz_class x;
    size_t bits;
    bool fits;
  };
  // Bit length alone cannot settle the limit: 10**4300 - 1 and 10**4300 both have 14285 bits, yet
  // the first has 4300 digits and fits while the second has 4301 and does not. The negative rows
  // show that the minus sign does not count as a digit.
  const std::vector<Case> cases = {
      {pow_mpz(2, 14284) - 1, 14284, true},  // 4300 digits
      {nines, 14285, true},
      {-nines, 14285, true},
      {ten_4300, 14285, false},
      {-ten_4300, 14285, false},
      {pow_mpz(2, 14285), 14286, false},
      {pow_mpz(2, 14287), 14288, false},
      {pow_mpz(2, 14288), 14289, false},  // refused without writing digits
      {pow_mpz(2, 100000), 100001, false},
  };
  for (const Case& c : cases) {
    // Guards the table itself. In base 2 mpz_sizeinbase is exact and ignores the sign, so a
    // negative row has the same count as its positive one.
    ASSERT_EQ(mpz_sizeinbase(c.x.get_mpz_t(), 2), c.bits);
    PyResult<std::string> t = bigint_to_text_limited(c.x);
    const std::string repr = py_repr(big(c.x));
    if (c.fits) {
      ASSERT_TRUE(t.ok()) << c.bits;
      EXPECT_EQ(*t, c.x.get_str());
      EXPECT_EQ(repr, c.x.get_str());
    } else {
      ASSERT_FALSE(t.ok()) << c.bits;
      EXPECT_EQ(t.error(), py_value_error(limit_message));
      // py_repr returns a plain string and has no way to pass on the error, so a number over the
      // limit is described by its bit length instead.
      EXPECT_EQ(repr, "<int of " + std::to_string(c.bits) + " bits>");
    }
  }
  EXPECT_EQ(py_repr(big(-nines)), "-" + nines_text);
  EXPECT_EQ(py_str(big(ten_4300)), "<int of 14285 bits>");

  const mpz_class two_64 = pow_mpz(2, 64);
  EXPECT_EQ(py_repr(big(two_64)), "18446744073709551616");
  EXPECT_EQ(py_repr(big(-two_64)), "-18446744073709551616");
}

TEST(FractionText, ReprAndStr) {
  struct Case {
    PyValue v;
    const char* repr;
    const char* str;
  };
  // repr shows both parts even when the denominator is 1, while str drops it: 6/3 is reduced to
  // 2/1 and gives "Fraction(2, 1)" and "2".
  const std::vector<Case> cases = {
      {frac(3, 4), "Fraction(3, 4)", "3/4"},
      {frac(-1, 2), "Fraction(-1, 2)", "-1/2"},
      {frac(6, 3), "Fraction(2, 1)", "2"},
      {frac(5, 1), "Fraction(5, 1)", "5"},
      {frac(0, 7), "Fraction(0, 1)", "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(py_repr(c.v), c.repr);
    EXPECT_EQ(py_str(c.v), c.str);
  }
  // No digit limit for the parts of a Fraction.
  const mpz_class huge = pow_mpz(10, 5000);
  // The numerator has 5001 digits, well past the 4300 at which a plain int is refused. It is not
  // divisible by 3, so the fraction is in lowest terms without canonicalize().
  const PyValue q = PyValue::adopt(PyTag::Fraction, new PyFractionObj(mpq_class(huge, 3)));
  EXPECT_EQ(py_repr(q), "Fraction(" + huge.get_str() + ", 3)");
  EXPECT_EQ(py_str(q), huge.get_str() + "/3");
}

TEST(StrRepr, QuotingAndEscapes) {
  struct Case {
    std::string text;
    const char* repr;
  };
  // Single quotes are used unless the text holds a single quote and no double quote; with both
  // present, single quotes stay and the inner ones are escaped. Tab, newline and carriage return
  // have short escapes, while other control characters such as 0x0b become \x0b. The NUL row gives
  // its length because a plain literal would end at the NUL and yield an empty string.
  const std::vector<Case> cases = {
      {"abc", "'abc'"},
      {"", "''"},
      {"it's", "\"it's\""},
      {"say \"hi\"", "'say \"hi\"'"},
      {"it's \"x\"", "'it\\'s \"x\"'"},
      {"a\tb", "'a\\tb'"},
      {"a\nb\rc", "'a\\nb\\rc'"},
      {"back\\slash", "'back\\\\slash'"},
      {std::string("\0", 1), "'\\x00'"},
      {"\x01\x1f\x7f", "'\\x01\\x1f\\x7f'"},
      {"\x0b\x0c", "'\\x0b\\x0c'"},
      // From U+0080 up every character is written as itself.
      {"caf\u00e9", "'caf\u00e9'"},
      {"\u0085\u00a0\u2028", "'\u0085\u00a0\u2028'"},
      {"\U0001F600", "'\U0001F600'"},
      {"'\"'", "'\\'\"\\''"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(py_str_repr(c.text), c.repr) << c.repr;
    EXPECT_EQ(py_repr(py_str_new(c.text)), c.repr);
    // str gives the text back unchanged, with neither quotes nor escapes, even for the NUL row.
    EXPECT_EQ(py_str(py_str_new(c.text)), c.text);
  }
}

TEST(ContainerRepr, ListsTuplesDictsSets) {
  struct Case {
    PyValue v;
    const char* text;
  };
  // Two forms avoid a clash: a tuple of one keeps its comma, since (1) would be just a number in
  // parentheses, and an empty set is set(), since {} is the empty dict. The function is built from
  // nullptr because it is printed and not called.
  const std::vector<Case> cases = {
      {py_list_new({}), "[]"},
      {py_list_new({i(1), f(2.0), s("a"), PyValue::none()}), "[1, 2.0, 'a', None]"},
      {py_tuple_new({}), "()"},
      {py_tuple_new({i(1)}), "(1,)"},
      {py_tuple_new({i(1), s("b")}), "(1, 'b')"},
      {py_tuple_new({py_tuple_new({})}), "((),)"},
      {py_dict_new({}), "{}"},
      {py_dict_new({{s("a"), py_list_new({i(1), f(2.0)})}}), "{'a': [1, 2.0]}"},
      {py_dict_new({{i(1), s("x")}, {py_tuple_new({i(1), i(2)}), PyValue::from_complex(0, 1)}}),
       "{1: 'x', (1, 2): 1j}"},
      {set_of({}), "set()"},
      {set_of({i(3), s("it's")}), "{3, \"it's\"}"},
      {py_list_new({py_list_new({}), py_dict_new({}), set_of({}), py_tuple_new({})}),
       "[[], {}, set(), ()]"},
      {py_list_new({frac(1, 3), PyValue::from_bool(true), py_function_new(nullptr)}),
       "[Fraction(1, 3), True, <function>]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(py_repr(c.v), c.text);
    // str of a container is its repr: the items keep their reprs.
    EXPECT_EQ(py_str(c.v), c.text);
  }
}

TEST(ContainerRepr, ReadsUnderSharedBorrowAndReleasesIt) {
  PyValue inner = py_list_new({i(1)});
  PyValue d = py_dict_new({{s("k"), inner}});
  PyValue outer = py_list_new({inner, d, set_of({i(2)})});
  // `inner` is reached twice, directly and through `d`, and is written in full both times; the
  // [...] mark is for a container met again inside itself.
  EXPECT_EQ(py_repr(outer), "[[1], {'k': [1]}, {2}]");
  // Every borrow taken during the walk must be given back, including both of those on `inner`, so
  // the counts return to zero.
  EXPECT_EQ(outer.list().borrow.count, 0);
  EXPECT_EQ(inner.list().borrow.count, 0);
  EXPECT_EQ(d.dict().borrow.count, 0);
}

TEST(ContainerRepr, SelfContainingContainerEnds) {
  PyValue l = py_list_new({i(1)});
  // The list now holds a reference to itself, which keeps it alive until its items are cleared at
  // the end of the test.
  l.list().items.push_back(l);
  EXPECT_EQ(py_repr(l), "[1, [...]]");
  PyValue d = py_dict_new({});
  d.dict().items_to_change().emplace_back(s("me"), d);
  // The mark takes the brackets of the container that recurs: {...} for a dict, [...] for a list.
  EXPECT_EQ(py_repr(d), "{'me': {...}}");
  // Break the cycles so the values are freed.
  l.list().items.clear();
  d.dict().items_to_change().clear();
}

TEST(ReprItems, EachItemsRepr) {
  const PyValues items = {i(1), s("a"), f(0.5), py_tuple_new({i(2)})};
  // The extra parentheses are needed because the preprocessor would split the macro's arguments at
  // the commas inside the braces.
  EXPECT_EQ(py_repr_items(items), (std::vector<std::string>{"1", "'a'", "0.5", "(2,)"}));
  EXPECT_TRUE(py_repr_items({}).empty());
}

TEST(MpfRepr, ValueRoundedToADouble) {
  // At 200 bits the parsed 0.1 is closer to one tenth than any double is. Rounded to 53 bits it
  // becomes the double 0.1, so the short text appears instead of a long run of digits.
  BigFloat x(200);
  mpfr_set_str(x.get(), "0.1", 10, MPFR_RNDN);
  EXPECT_EQ(py_repr(py_mpf_new(std::move(x))), "mpf('0.1')");
  BigFloat y(53);
  mpfr_set_d(y.get(), -2.5e-10, MPFR_RNDN);
  // str gives the same mpf('...') form as repr, and the exponent is written as for a float.
  EXPECT_EQ(py_str(py_mpf_new(std::move(y))), "mpf('-2.5e-10')");
}

}}  // namespace
}  // namespace qd
