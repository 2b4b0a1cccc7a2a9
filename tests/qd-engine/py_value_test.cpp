// Runtime values: truth, iteration, for-loops, in-place addition, sharing and
// the diagnostic text of errors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/py.h"
#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

TEST(PyValueTruth, FollowsPythonForEveryKind) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    PyValue v;
    bool truthy;
  };
  const std::vector<Case> cases = {
      {"None", PyValue::none(), false},
      {"False", PyValue::from_bool(false), false},
      {"True", PyValue::from_bool(true), true},
      {"0", I(0), false},
      {"-3", I(-3), true},
      {"0.0", F(0.0), false},
      {"-0.0", F(-0.0), false},
      {"nan", F(nan), true},
      {"0j", PyValue::from_complex(0, 0), false},
      {"complex(0, nan)", PyValue::from_complex(0, nan), true},
      {"complex(nan, 0)", PyValue::from_complex(nan, 0), true},
      {"Fraction(0, 1)", py_fraction_new(mpq_class(0)), false},
      {"Fraction(1, 3)", py_fraction_new(mpq_class(1, 3)), true},
      {"''", S(""), false},
      {"'a'", S("a"), true},
      {"[]", py_list_new({}), false},
      {"[0]", py_list_new({I(0)}), true},
      {"()", py_tuple_new({}), false},
      {"{}", py_dict_new({}), false},
      {"set()", py_set_new({}), false},
      {"2**70", py_int_from_bigint(mpz_class(1) << 70), true},
  };
  for (const Case& c : cases) EXPECT_EQ(py_truthy(c.v), c.truthy) << c.what;
}

TEST(PyValueSharing, ContainersAreChangedInPlaceForEveryHolder) {
  PyValue a = py_list_new({I(1)});
  PyValue b = a;  // b = a
  ASSERT_TRUE(py_iadd(b, py_list_new({I(2)})).ok());
  EXPECT_EQ(py_repr(a), "[1, 2]");
  EXPECT_TRUE(py_is(a, b));
  // Copying a str shares its payload; equal texts made apart are not the same object.
  PyValue s = S("x"), t = s;
  EXPECT_TRUE(py_is(s, t));
  EXPECT_FALSE(py_is(s, S("x")));
}

// The items of lists, tuples and dicts live in blocks kept per thread by
// size (up to 256 bytes) and taken again: a list grown item by item passes
// through every kept size and past it, and lists made after others were
// dropped, on this thread and on one that ends, hold their own items.
TEST(PyValueStorage, ItemsKeepTheirValuesThroughTheKeptBlocks) {
  auto grown = [](int64_t n, const std::string& tag) {
    PyValue xs = py_list_new({});
    for (int64_t i = 0; i < n; ++i) {
      const PyValue item = S(tag + std::to_string(i));
      EXPECT_TRUE(py_call_method(xs, "append", std::span(&item, 1)).ok());
    }
    return xs;
  };
  auto expected = [](int64_t n, const std::string& tag) {
    std::string out = "[";
    for (int64_t i = 0; i < n; ++i) out += (i ? ", '" : "'") + tag + std::to_string(i) + "'";
    return out + "]";
  };
  for (int round = 0; round < 3; ++round) {
    std::vector<PyValue> kept;
    for (int64_t n = 0; n <= 24; ++n) {
      kept.push_back(grown(n, "r" + std::to_string(round) + "_"));
      PyPairs pairs;
      for (int64_t i = 0; i < n; ++i) pairs.emplace_back(I(i), F(double(i) / 2));
      kept.push_back(py_dict_new(std::move(pairs)));
      kept.push_back(py_tuple_new(PyValues(size_t(n), I(n))));
    }
    for (int64_t n = 0; n <= 24; ++n) {
      EXPECT_EQ(py_repr(kept[size_t(3 * n)]), expected(n, "r" + std::to_string(round) + "_"));
      EXPECT_EQ(py_len(kept[size_t(3 * n + 1)])->as_int(), n);
      if (n > 0) {
        EXPECT_EQ(py_repr(*py_getitem(kept[size_t(3 * n + 1)], I(n - 1))), py_repr(F(double(n - 1) / 2)));
      }
      EXPECT_EQ(py_len(kept[size_t(3 * n + 2)])->as_int(), n);
    }
  }
  // Made on a thread that then ends, dropped here; made here, dropped there.
  PyValue from_there;
  PyValue from_here = grown(7, "h");
  std::thread other([&] {
    from_there = grown(9, "t");
    from_here = PyValue::none();
    PyValue scratch = grown(5, "s");
  });
  other.join();
  EXPECT_EQ(py_repr(from_there), expected(9, "t"));
  EXPECT_EQ(py_repr(grown(9, "a")), expected(9, "a"));
}

TEST(PyValueIteration, YieldsPythonItems) {
  auto items = py_iterate(S("aé€𝄞"));
  ASSERT_TRUE(items.ok());
  ASSERT_EQ(items->size(), 4u);
  EXPECT_EQ((*items)[1].str(), "é");
  EXPECT_EQ((*items)[3].str(), "𝄞");

  PyValue d = py_dict_new({{S("b"), I(1)}, {S("a"), I(2)}});
  auto keys = py_iterate(d);
  ASSERT_TRUE(keys.ok());
  EXPECT_EQ(py_repr(py_list_new(*keys)), "['b', 'a']");

  for (PyValue v : {PyValue::none(), I(1), F(1.0), PyValue::from_complex(1, 1),
                    py_fraction_new(mpq_class(1, 2)), py_function_new(nullptr)}) {
    auto r = py_iterate(v);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), py_type_error_new("object is not iterable"));
    EXPECT_FALSE(py_iter_new(v).ok());
  }
}

TEST(PyValueForLoop, ListIsLiveOtherKindsAreSnapshots) {
  // Appending to a list while looping over it visits the new items.
  PyValue l = py_list_new({I(1), I(2)});
  auto it = py_iter_new(l);
  ASSERT_TRUE(it.ok());
  std::vector<int64_t> seen;
  while (auto v = py_iter_next(*it)) {
    seen.push_back(v->as_int());
    if (v->as_int() < 4) {
      ASSERT_TRUE(py_iadd(l, py_list_new({I(v->as_int() + 2)})).ok());
    }
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3, 4, 5}));

  // A dict grown during the loop: only the keys present at the start.
  PyValue d = py_dict_new({{I(1), I(1)}});
  auto dit = py_iter_new(d);
  ASSERT_TRUE(dit.ok());
  ASSERT_TRUE(py_setitem(d, I(2), I(2)).ok());
  int n = 0;
  while (py_iter_next(*dit)) ++n;
  EXPECT_EQ(n, 1);
}

TEST(PyValueInPlaceAdd, ExtendsListsAndOtherwiseAdds) {
  PyValue l = py_list_new({I(1), I(2), I(3)});
  ASSERT_TRUE(py_iadd(l, l).ok());  // a list extended by itself doubles
  EXPECT_EQ(py_repr(l), "[1, 2, 3, 1, 2, 3]");

  PyValue m = py_list_new({});
  auto r = py_iadd(m, py_tuple_new({I(1), I(2)}));
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(py_is(*r, m));
  EXPECT_EQ(py_repr(m), "[1, 2]");

  auto bad = py_iadd(m, S("ab"));
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), py_unsupported_operand("+"));
  EXPECT_EQ(py_repr(m), "[1, 2]");

  // An immutable left operand gives a new value.
  PyValue t = py_tuple_new({I(1)});
  auto t2 = py_iadd(t, py_tuple_new({I(2)}));
  ASSERT_TRUE(t2.ok());
  EXPECT_EQ(py_repr(t), "(1,)");
  EXPECT_EQ(py_repr(*t2), "(1, 2)");
}

// The text of the QD_DEBUG lines: characters that do not print are escaped
// so that a line stays one line and shows what the message holds.
TEST(PyValueErrors, DebugTextShowsKindAndQuotedMessage) {
  const std::vector<std::pair<PyError, std::string>> cases = {
      {py_value_error("x must be a positive number"), R"(Value("x must be a positive number"))"},
      {py_type_error_new(""), R"(Type(""))"},
      {py_key_error("'seq'"), R"(Key("'seq'"))"},
      {py_other_error("a\"b\\c"), R"(Other("a\"b\\c"))"},
      {py_unsupported(std::string("n\nr\rt\tz\0!", 9)), R"(Unsupported("n\nr\rt\tz\0!"))"},
      {py_value_error("\x1b[0m\x7f"), R"(Value("\u{1b}[0m\u{7f}"))"},
      {py_value_error("\u00e9 \u00b5m \u200b \u00a0 \u0301"),
       "Value(\"\u00e9 \u00b5m \\u{200b} \\u{a0} \\u{301}\")"},
      {py_zero_division(), "ZeroDivision"},
      {py_overflow(), "Overflow"},
      {py_index_error(), "Index"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(py_error_debug(error), text);
}

TEST(PyValueIntegers, LeaveAndReenterTheSixtyFourBitRange) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  auto up = py_add(I(max), I(1));
  ASSERT_TRUE(up.ok());
  EXPECT_EQ(up->tag(), PyTag::BigInt);
  auto down = py_sub(*up, I(1));
  ASSERT_TRUE(down.ok());
  EXPECT_EQ(down->tag(), PyTag::Int);
  EXPECT_EQ(down->as_int(), max);
}

}}  // namespace
}  // namespace qd
