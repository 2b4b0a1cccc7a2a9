// Set methods: insertion order of every result, membership by equality (1,
// 1.0 and True are one item), the arguments iterated before the name is
// looked at, a set given as its own argument, and failures that change
// nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/py.h"
#include "runtime/py_methods.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

PyValue S123() { return Set({I(1), I(2), I(3)}); }

struct Case {
  const char* what;
  PyValue receiver;
  const char* name;
  PyValues args;
  std::optional<std::string> repr;  // of the result, when it succeeds
  std::optional<PyError> error;
  const char* after;  // the receiver's repr after the call
};

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PyResult<PyValue> r = py_call_method(c.receiver, c.name, c.args);
    if (c.error) {
      ASSERT_FALSE(r.ok()) << "got " << py_repr(*r);
      EXPECT_EQ(r.error(), *c.error) << py_error_debug(r.error());
    } else {
      ASSERT_TRUE(r.ok()) << py_error_debug(r.error());
      EXPECT_EQ(py_repr(*r), *c.repr);
    }
    EXPECT_EQ(py_repr(c.receiver), c.after);
    EXPECT_EQ(c.receiver.set().borrow.count, 0);
  }
}

const std::nullopt_t kOk = std::nullopt;

TEST(SetMethods, ItemMethods) {
  run_cases({
      {"add an item already there", Set({I(3), I(1)}), "add", {I(1)}, "None", kOk, "{3, 1}"},
      {"add a new item goes last", Set({I(3), I(1)}), "add", {I(2)}, "None", kOk, "{3, 1, 2}"},
      {"add 1.0 to a set holding 1", Set({I(1)}), "add", {PyValue::from_float(1.0)}, "None", kOk,
       "{1}"},
      {"add a list equal to an item", Set({L({I(1)})}), "add", {L({I(1)})}, "None", kOk, "{[1]}"},
      {"remove", S123(), "remove", {I(2)}, "None", kOk, "{1, 3}"},
      {"remove a tuple item", Set({I(1), T({I(1), I(2)})}), "remove", {T({I(1), I(2)})}, "None",
       kOk, "{1}"},
      {"discard by an equal float", S123(), "discard", {PyValue::from_float(1.0)}, "None", kOk,
       "{2, 3}"},
      {"discard an absent item", Set({I(1), I(2)}), "discard", {I(5)}, "None", kOk, "{1, 2}"},
      {"pop takes the first inserted", Set({I(3), I(1), I(2)}), "pop", {}, "3", kOk, "{1, 2}"},
      {"clear", S123(), "clear", {}, "None", kOk, "set()"},
      {"copy", S123(), "copy", {}, "{1, 2, 3}", kOk, "{1, 2, 3}"},
  });
}

TEST(SetMethods, Algebra) {
  run_cases({
      {"union of several", S123(), "union", {L({I(3), I(4)}), T({I(4), I(5)})},
       "{1, 2, 3, 4, 5}", kOk, "{1, 2, 3}"},
      {"union keeps the receiver's order first", Set({I(2), I(1)}), "union", {L({I(1), I(0)})},
       "{2, 1, 0}", kOk, "{2, 1}"},
      {"union of nothing is a copy", S123(), "union", {}, "{1, 2, 3}", kOk, "{1, 2, 3}"},
      {"union with a str", Set({}), "union", {S("aba")}, "{'a', 'b'}", kOk, "set()"},
      {"update", Set({I(1)}), "update", {L({I(2), I(1)}), L({I(3)})}, "None", kOk, "{1, 2, 3}"},
      {"intersection of several", S123(), "intersection", {L({I(2), I(3), I(4)}), L({I(3)})},
       "{3}", kOk, "{1, 2, 3}"},
      {"intersection in the receiver's order", S123(), "intersection", {L({I(3), I(1)})},
       "{1, 3}", kOk, "{1, 2, 3}"},
      {"intersection of nothing is a copy", S123(), "intersection", {}, "{1, 2, 3}", kOk,
       "{1, 2, 3}"},
      {"intersection_update", S123(), "intersection_update", {L({I(2), I(9)})}, "None", kOk,
       "{2}"},
      {"difference of several", S123(), "difference", {L({I(2)}), L({I(3)})}, "{1}", kOk,
       "{1, 2, 3}"},
      {"difference of nothing is a copy", S123(), "difference", {}, "{1, 2, 3}", kOk,
       "{1, 2, 3}"},
      {"difference_update", S123(), "difference_update", {L({PyValue::from_bool(true)})}, "None",
       kOk, "{2, 3}"},
      {"symmetric_difference", S123(), "symmetric_difference", {L({I(3), I(4), I(4)})},
       "{1, 2, 4}", kOk, "{1, 2, 3}"},
      {"symmetric_difference keeps the first of equal items", Set({I(2)}),
       "symmetric_difference", {L({I(1), PyValue::from_float(1.0)})}, "{2, 1}", kOk, "{2}"},
      {"symmetric_difference reads one argument only", Set({I(2)}), "symmetric_difference",
       {L({I(1)}), L({I(2)})}, "{2, 1}", kOk, "{2}"},
      {"issubset", Set({I(1), I(2)}), "issubset", {L({I(1), I(2), I(3)})}, "True", kOk,
       "{1, 2}"},
      {"issubset false", Set({I(1), I(2)}), "issubset", {L({I(1)})}, "False", kOk, "{1, 2}"},
      {"the empty set is a subset", Set({}), "issubset", {L({})}, "True", kOk, "set()"},
      {"isdisjoint", Set({I(1)}), "isdisjoint", {S("ab")}, "True", kOk, "{1}"},
      {"isdisjoint false by equality", Set({I(1)}), "isdisjoint",
       {L({PyValue::from_float(1.0)})}, "False", kOk, "{1}"},
      {"issuperset with repeats", Set({I(1), I(2)}), "issuperset", {L({I(2), I(2)})}, "True",
       kOk, "{1, 2}"},
      {"issuperset false", Set({I(1), I(2)}), "issuperset", {L({I(3)})}, "False", kOk,
       "{1, 2}"},
  });
}

TEST(SetMethods, FailuresLeaveTheSetUnchanged) {
  const PyError not_iterable = py_type_error_new("object is not iterable");
  run_cases({
      {"pop on an empty set", Set({}), "pop", {}, kOk,
       py_key_error("'pop from an empty set'"), "set()"},
      {"remove an absent int", Set({I(1), I(2)}), "remove", {I(5)}, kOk, py_key_error("5"),
       "{1, 2}"},
      {"remove an absent str", Set({S("b")}), "remove", {S("a")}, kOk, py_key_error("'a'"),
       "{'b'}"},
      {"add()", Set({I(1)}), "add", {}, kOk, py_type_error_new("add() missing an argument"),
       "{1}"},
      {"remove()", Set({I(1)}), "remove", {}, kOk,
       py_type_error_new("remove() missing an argument"), "{1}"},
      {"discard()", Set({I(1)}), "discard", {}, kOk,
       py_type_error_new("discard() missing an argument"), "{1}"},
      {"issubset()", Set({I(1)}), "issubset", {}, kOk,
       py_type_error_new("issubset() missing an argument"), "{1}"},
      {"isdisjoint()", Set({I(1)}), "isdisjoint", {}, kOk,
       py_type_error_new("isdisjoint() missing an argument"), "{1}"},
      {"issuperset()", Set({I(1)}), "issuperset", {}, kOk,
       py_type_error_new("issuperset() missing an argument"), "{1}"},
      {"symmetric_difference()", Set({I(1)}), "symmetric_difference", {}, kOk,
       py_type_error_new("symmetric_difference() missing an argument"), "{1}"},
      {"union(5)", Set({I(1)}), "union", {I(5)}, kOk, not_iterable, "{1}"},
      // Arguments are iterated before the name is looked at.
      {"clear(7)", Set({I(1)}), "clear", {I(7)}, kOk, not_iterable, "{1}"},
      {"pop(7)", Set({I(1)}), "pop", {I(7)}, kOk, not_iterable, "{1}"},
      {"an unknown name with a bad argument", Set({I(1)}), "foo", {I(5)}, kOk, not_iterable,
       "{1}"},
      {"an unknown name", Set({I(1)}), "foo", {}, kOk, py_unsupported("method set.foo"), "{1}"},
      {"a later bad argument stops update", Set({I(1)}), "update", {L({I(2)}), I(5)}, kOk,
       not_iterable, "{1}"},
      {"a later bad argument stops difference_update", S123(), "difference_update",
       {L({I(2)}), PyValue::none()}, kOk, not_iterable, "{1, 2, 3}"},
  });
}

PyValue call(const PyValue& receiver, const char* name, PyValues args = {}) {
  PyResult<PyValue> r = py_call_method(receiver, name, args);
  EXPECT_TRUE(r.ok()) << name << ": " << py_error_debug(r.error());
  return r.ok() ? *r : PyValue::none();
}

TEST(SetMethods, SetGivenAsItsOwnArgument) {
  const PyValue s = S123();
  call(s, "update", {s});
  EXPECT_EQ(py_repr(s), "{1, 2, 3}");
  EXPECT_EQ(py_repr(call(s, "issubset", {s})), "True");
  EXPECT_EQ(py_repr(call(s, "issuperset", {s})), "True");
  EXPECT_EQ(py_repr(call(s, "symmetric_difference", {s})), "set()");
  call(s, "intersection_update", {s});
  EXPECT_EQ(py_repr(s), "{1, 2, 3}");
  call(s, "difference_update", {s});
  EXPECT_EQ(py_repr(s), "set()");
  EXPECT_EQ(s.set().borrow.count, 0);
}

TEST(SetMethods, ChangesShowInEveryCopyAndResultsAreNewSets) {
  const PyValue item = L({});
  const PyValue s = Set({item});
  const PyValue alias = s;
  call(alias, "add", {I(2)});
  EXPECT_EQ(py_repr(s), "{[], 2}");

  const PyValue u = call(s, "union", {L({I(3)})});
  call(u, "add", {I(4)});
  EXPECT_EQ(py_repr(s), "{[], 2}");
  // Items are shared, not copied.
  call(item, "append", {I(1)});
  EXPECT_EQ(py_repr(u), "{[1], 2, 3, 4}");
}

}}  // namespace
}  // namespace qd
