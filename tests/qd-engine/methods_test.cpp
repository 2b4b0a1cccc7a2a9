// Method calls: dispatch by receiver kind, the list, tuple and dict methods
// with their errors, sharing of containers between copies, and the rule that a
// failing call leaves its receiver unchanged.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/py.h"
#include "runtime/py_methods.h"
#include "runtime/py_text.h"
#include "sym/pysym.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// 10^20 lies above the 64-bit maximum of about 9.22 * 10^18, so as an index it reaches the "beyond
// 64 bits" error, not the type error that a str or a float gives.
PyValue Big() { return PyValue::adopt(PyTag::BigInt, new PyBigIntObj(mpz_class("100000000000000000000"))); }

// The expected answer of one call: the repr of its value, or its error.
struct Expect {
  // Ok and Err each fill exactly one of the two fields. run_cases tests error first and
  // dereferences repr only when error is empty, so a Case with neither set would break it.
  std::optional<std::string> repr;
  std::optional<PyError> error;
};
Expect Ok(const char* repr) { return {repr, std::nullopt}; }
// The message has a default so that the pop and popleft cases can name just the Index kind.
Expect Err(ErrKind kind, const char* message = "") { return {std::nullopt, PyError{kind, message}}; }

// Each entry builds its own receiver, because the calls change containers in place and a shared
// receiver would carry one case's change into the next.
struct Case {
  const char* what;
  PyValue receiver;
  const char* name;
  PyValues args;
  Expect expect;
  const char* after;  // the receiver's repr after the call; nullptr: not checked
};

// Only lists, dicts and sets are read for a counter here. Any other kind reports 0, so the closing
// check in run_cases holds trivially for a tuple, a str or a number.
int32_t borrow_count(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::List: return v.list().borrow.count;
    case PyTag::Dict: return v.dict().borrow.count;
    case PyTag::Set: return v.set().borrow.count;
    default: return 0;
  }
}

// Runs the entries in order. The loop variable is const, yet a call can still change the receiver,
// because the constness covers the handle and not the container it refers to. That is why
// c.receiver can be read again afterwards to see the effect.
void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // All entries fail on the same source lines, so the label is what tells which one went wrong.
    SCOPED_TRACE(c.what);
    PyResult<PyValue> r = py_call_method(c.receiver, c.name, c.args);
    // The ASSERT forms guard the access that follows: a success has no error to read and an error
    // has no value to print. A fatal mismatch leaves run_cases at once, so the remaining entries
    // of that table are not run.
    if (c.expect.error) {
      ASSERT_FALSE(r.ok()) << "got " << py_repr(*r);
      EXPECT_EQ(r.error(), *c.expect.error) << py_error_debug(r.error());
    } else {
      ASSERT_TRUE(r.ok()) << py_error_debug(r.error());
      EXPECT_EQ(py_repr(*r), *c.expect.repr);
    }
    // This runs after failing calls as well as successful ones. The tables of failures rely on it
    // to show that an error left the receiver as it was.
    if (c.after) {
      EXPECT_EQ(py_repr(c.receiver), c.after);
    }
    // Every borrow taken by the call has been given back.
    EXPECT_EQ(borrow_count(c.receiver), 0);
  }
}

// Returns a new list on each call, so a case that pops or clears it does not affect the others.
PyValue L123() { return L({I(1), I(2), I(3)}); }

// Positions follow Python's insert: a negative one counts from the end and is then clamped. With
// three items, -1 becomes 2 and gives [1, 2, 9, 3], while -10 becomes -7, is clamped to 0 and puts
// the item first.
TEST(ListMethods, ChangeInPlace) {
  // Lists also answer to add, discard, update and popleft. add and update append an item only if
  // no equal one is present, and items appended earlier in the same call count: "abca" on an empty
  // list gives a, b, c and skips the second a. remove and discard differ on an absent item, where
  // remove fails and discard returns None.
  run_cases({
      {"append", L({I(1)}), "append", {I(2)}, Ok("None"), "[1, 2]"},
      {"append ignores extra arguments", L({}), "append", {I(1), I(2)}, Ok("None"), "[1]"},
      {"extend by a str", L({I(1)}), "extend", {S("ab")}, Ok("None"), "[1, 'a', 'b']"},
      {"extend by a dict takes its keys", L({}), "extend",
       {D({{S("k"), I(1)}})}, Ok("None"), "['k']"},
      {"insert far before the start goes first", L123(), "insert", {I(-10), I(0)}, Ok("None"),
       "[0, 1, 2, 3]"},
      {"insert past the end goes last", L123(), "insert", {I(10), I(0)}, Ok("None"),
       "[1, 2, 3, 0]"},
      {"insert at -1 goes before the last", L123(), "insert", {I(-1), I(9)}, Ok("None"),
       "[1, 2, 9, 3]"},
      {"insert at True is position 1", L123(), "insert", {B(true), I(9)}, Ok("None"),
       "[1, 9, 2, 3]"},
      {"remove the first equal", L({I(1), I(2), I(1)}), "remove", {F(1.0)}, Ok("None"),
       "[2, 1]"},
      {"pop the last", L123(), "pop", {}, Ok("3"), "[1, 2]"},
      {"pop(-1)", L123(), "pop", {I(-1)}, Ok("3"), "[1, 2]"},
      {"pop(0)", L123(), "pop", {I(0)}, Ok("1"), "[2, 3]"},
      {"popleft", L123(), "popleft", {}, Ok("1"), "[2, 3]"},
      {"reverse", L123(), "reverse", {}, Ok("None"), "[3, 2, 1]"},
      {"clear", L123(), "clear", {}, Ok("None"), "[]"},
      {"copy", L123(), "copy", {}, Ok("[1, 2, 3]"), "[1, 2, 3]"},
      {"add a new item", L({I(1)}), "add", {I(2)}, Ok("None"), "[1, 2]"},
      {"add an equal item", L({I(1)}), "add", {F(1.0)}, Ok("None"), "[1]"},
      {"discard the first equal", L({I(1), I(2), I(1)}), "discard", {I(1)}, Ok("None"),
       "[2, 1]"},
      {"discard an absent item", L({I(1)}), "discard", {I(5)}, Ok("None"), "[1]"},
      {"update counts the items it appends", L({}), "update", {S("abca")}, Ok("None"),
       "['a', 'b', 'c']"},
      {"update skips items already there", L({I(1), I(2)}), "update",
       {L({I(2), I(3), I(3)})}, Ok("None"), "[1, 2, 3]"},
  });
}

// Searching goes by Python equality, not by kind: 1, 1.0 and True are all equal, so counting 1 in
// [1, 1.0, True, 2] gives 3, while the str '1' matches no number.
TEST(ListMethods, SearchWithEquality) {
  // The error text holds the repr of the item looked for, hence the quotes around 'a' and none
  // around 5. Tuples give the same wording, "is not in list", so the text does not tell which kind
  // was searched.
  run_cases({
      {"index finds 2.0 for 2", L({I(1), F(2.0)}), "index", {I(2)}, Ok("1"), nullptr},
      {"index of the first of several", L({I(7), I(7)}), "index", {I(7)}, Ok("0"), nullptr},
      {"index of an absent int", L({I(1)}), "index", {I(5)},
       Err(ErrKind::Value, "5 is not in list"), nullptr},
      {"index of an absent str shows its quotes", L({S("b")}), "index", {S("a")},
       Err(ErrKind::Value, "'a' is not in list"), nullptr},
      {"count counts 1, 1.0 and True", L({I(1), F(1.0), B(true), I(2)}), "count", {I(1)},
       Ok("3"), nullptr},
      {"count of an absent item", L({I(1)}), "count", {S("1")}, Ok("0"), nullptr},
      {"tuple count", T({I(1), I(2)}), "count", {I(1)}, Ok("1"), nullptr},
      {"tuple index", T({I(1), I(2)}), "index", {I(2)}, Ok("1"), nullptr},
      {"tuple index of an absent item", T({I(1)}), "index", {I(3)},
       Err(ErrKind::Value, "3 is not in list"), nullptr},
  });
}

// Entries that could change the list give its repr as the last field, so a call that altered it
// before finding the error would be caught.
TEST(ListMethods, FailuresLeaveTheListUnchanged) {
  // For three items the valid pop positions run from -3 to 2, so 3 and -4 are the nearest ones
  // outside on each side. A wrong kind of index is a Type error, whereas an integer too large for
  // 64 bits is Unsupported. insert needs both arguments and reports the same missing-argument
  // error with none or with one.
  run_cases({
      {"append()", L({I(1)}), "append", {}, Err(ErrKind::Type, "append() missing an argument"),
       "[1]"},
      {"extend()", L({I(1)}), "extend", {}, Err(ErrKind::Type, "extend() missing an argument"),
       "[1]"},
      {"extend(5)", L({I(1)}), "extend", {I(5)}, Err(ErrKind::Type, "object is not iterable"),
       "[1]"},
      {"insert()", L123(), "insert", {}, Err(ErrKind::Type, "insert() missing an argument"),
       "[1, 2, 3]"},
      {"insert(0) without an item", L123(), "insert", {I(0)},
       Err(ErrKind::Type, "insert() missing an argument"), "[1, 2, 3]"},
      {"insert at a str", L123(), "insert", {S("a"), I(0)},
       Err(ErrKind::Type, "an integer is required"), "[1, 2, 3]"},
      {"insert at a float", L123(), "insert", {F(1.0), I(0)},
       Err(ErrKind::Type, "an integer is required"), "[1, 2, 3]"},
      {"insert at a big int", L123(), "insert", {Big(), I(0)},
       Err(ErrKind::Unsupported, "an integer beyond 64 bits"), "[1, 2, 3]"},
      {"remove an absent item", L123(), "remove", {I(5)},
       Err(ErrKind::Value, "list.remove(x): x not in list"), "[1, 2, 3]"},
      {"remove()", L123(), "remove", {}, Err(ErrKind::Type, "remove() missing an argument"),
       "[1, 2, 3]"},
      {"pop past the end", L123(), "pop", {I(3)}, Err(ErrKind::Index), "[1, 2, 3]"},
      {"pop before the start", L123(), "pop", {I(-4)}, Err(ErrKind::Index), "[1, 2, 3]"},
      {"pop at a str", L123(), "pop", {S("x")}, Err(ErrKind::Type, "an integer is required"),
       "[1, 2, 3]"},
      {"pop at a big int", L123(), "pop", {Big()},
       Err(ErrKind::Unsupported, "an integer beyond 64 bits"), "[1, 2, 3]"},
      // Emptiness is tested before the argument is looked at.
      {"pop('x') on an empty list", L({}), "pop", {S("x")}, Err(ErrKind::Index), "[]"},
      {"pop on an empty list", L({}), "pop", {}, Err(ErrKind::Index), "[]"},
      {"popleft on an empty list", L({}), "popleft", {}, Err(ErrKind::Index), "[]"},
      {"index()", L123(), "index", {}, Err(ErrKind::Type, "index() missing an argument"),
       nullptr},
      {"count()", L123(), "count", {}, Err(ErrKind::Type, "count() missing an argument"),
       nullptr},
      {"add()", L123(), "add", {}, Err(ErrKind::Type, "add() missing an argument"), "[1, 2, 3]"},
      {"discard()", L123(), "discard", {}, Err(ErrKind::Type, "discard() missing an argument"),
       "[1, 2, 3]"},
      {"update(5)", L123(), "update", {I(5)}, Err(ErrKind::Type, "object is not iterable"),
       "[1, 2, 3]"},
      {"update()", L123(), "update", {}, Err(ErrKind::Type, "update() missing an argument"),
       "[1, 2, 3]"},
      {"sort is not a method here", L123(), "sort", {}, Err(ErrKind::Unsupported, "method .sort"),
       "[1, 2, 3]"},
      {"names are case-sensitive", L123(), "Append", {I(1)},
       Err(ErrKind::Unsupported, "method .Append"), "[1, 2, 3]"},
  });
}

// The working index and count calls on tuples are in the SearchWithEquality table. Here names that
// a list accepts are refused, copy included although it would change nothing.
TEST(TupleMethods, OnlyIndexAndCount) {
  run_cases({
      {"append", T({I(1), I(2)}), "append", {I(3)}, Err(ErrKind::Unsupported, "method .append"),
       "(1, 2)"},
      {"copy", T({I(1)}), "copy", {}, Err(ErrKind::Unsupported, "method .copy"), "(1,)"},
  });
}

// Insertion order is a, then b. The expected reprs and the results of keys, values and items
// depend on that order. Each call makes a new dict.
PyValue Dab() { return D({{S("a"), I(1)}, {S("b"), I(2)}}); }

// Keys match by equality, so get(1.0) finds the entry stored under 1. keys, values and items
// return plain lists, as their expected reprs show.
TEST(DictMethods, ReadAndChange) {
  // update overwrites the value of a matching key where it stands and puts new keys at the end:
  // {'a': 1, 'b': 2} with a=3 and c=4 becomes {'a': 3, 'b': 2, 'c': 4}. The stored key object also
  // stays, so {1: 'x'} updated with {1.0: 'y'} keeps the int 1 as its key.
  run_cases({
      {"get a present key", Dab(), "get", {S("a")}, Ok("1"), nullptr},
      {"get an absent key", Dab(), "get", {S("z")}, Ok("None"), nullptr},
      {"get an absent key with a default", Dab(), "get", {S("z"), I(0)}, Ok("0"), nullptr},
      {"get a present key ignores the default", Dab(), "get", {S("b"), I(0)}, Ok("2"), nullptr},
      {"get compares keys with equality", D({{I(1), S("x")}}), "get", {F(1.0)}, Ok("'x'"),
       nullptr},
      {"pop a present key", Dab(), "pop", {S("a")}, Ok("1"), "{'b': 2}"},
      {"pop an absent key with a default", Dab(), "pop", {S("z"), I(9)}, Ok("9"),
       "{'a': 1, 'b': 2}"},
      {"keys", Dab(), "keys", {}, Ok("['a', 'b']"), nullptr},
      {"values", Dab(), "values", {}, Ok("[1, 2]"), nullptr},
      {"items", Dab(), "items", {}, Ok("[('a', 1), ('b', 2)]"), nullptr},
      {"items of an empty dict", D({}), "items", {}, Ok("[]"), nullptr},
      {"copy", Dab(), "copy", {}, Ok("{'a': 1, 'b': 2}"), nullptr},
      {"clear", Dab(), "clear", {}, Ok("None"), "{}"},
      {"update keeps the place of an existing key", Dab(), "update",
       {D({{S("a"), I(3)}, {S("c"), I(4)}})}, Ok("None"), "{'a': 3, 'b': 2, 'c': 4}"},
      {"update with an equal key of another kind keeps the old key", D({{I(1), S("x")}}),
       "update", {D({{F(1.0), S("y")}})}, Ok("None"), "{1: 'y'}"},
      {"update with an empty dict", Dab(), "update", {D({})}, Ok("None"), "{'a': 1, 'b': 2}"},
  });
}

// The Key error carries the repr of the key, so a str shows its quotes and an int does not. get on
// an absent key is no failure and returns None, while pop without a default fails.
TEST(DictMethods, FailuresLeaveTheDictUnchanged) {
  // Python accepts a list of pairs in dict.update. Here it is refused as Unsupported, the same
  // error as for an int.
  run_cases({
      {"get()", Dab(), "get", {}, Err(ErrKind::Type, "get() missing an argument"), nullptr},
      {"pop()", Dab(), "pop", {}, Err(ErrKind::Type, "pop() missing an argument"),
       "{'a': 1, 'b': 2}"},
      {"pop an absent str key", Dab(), "pop", {S("x")}, Err(ErrKind::Key, "'x'"),
       "{'a': 1, 'b': 2}"},
      {"pop an absent int key", Dab(), "pop", {I(5)}, Err(ErrKind::Key, "5"),
       "{'a': 1, 'b': 2}"},
      {"update(5)", Dab(), "update", {I(5)},
       Err(ErrKind::Unsupported, "dict.update with a non-dict"), "{'a': 1, 'b': 2}"},
      {"update with a list of pairs", Dab(), "update", {L({T({S("c"), I(3)})})},
       Err(ErrKind::Unsupported, "dict.update with a non-dict"), "{'a': 1, 'b': 2}"},
      {"update()", Dab(), "update", {}, Err(ErrKind::Type, "update() missing an argument"),
       "{'a': 1, 'b': 2}"},
      {"setdefault is not a method here", Dab(), "setdefault", {S("a")},
       Err(ErrKind::Unsupported, "method .setdefault"), "{'a': 1, 'b': 2}"},
  });
}

// The receivers are kinds for which every name tried ends in the general "method .name" error.
// Some of the names exist in Python, such as bit_length and conjugate, so the error kind is
// Unsupported.
TEST(MethodDispatch, KindsWithoutMethods) {
  run_cases({
      {"float", F(2.5), "is_integer", {}, Err(ErrKind::Unsupported, "method .is_integer"),
       nullptr},
      {"None", PyValue::none(), "foo", {}, Err(ErrKind::Unsupported, "method .foo"), nullptr},
      {"int", I(3), "bit_length", {}, Err(ErrKind::Unsupported, "method .bit_length"), nullptr},
      {"bool", B(true), "count", {I(1)}, Err(ErrKind::Unsupported, "method .count"), nullptr},
      {"big int", Big(), "bit_length", {}, Err(ErrKind::Unsupported, "method .bit_length"),
       nullptr},
      {"complex", PyValue::from_complex(1, 2), "conjugate", {},
       Err(ErrKind::Unsupported, "method .conjugate"), nullptr},
      {"Fraction", py_fraction_new(mpq_class(1, 3)), "limit_denominator", {},
       Err(ErrKind::Unsupported, "method .limit_denominator"), nullptr},
      {"function", py_function_new([](std::span<const PyValue>) -> PyResult<PyValue> {
         // The body only has to give a valid result, since the case asks for a method on the
         // function value and does not call the function itself.
         return PyValue::none();
       }),
       "count", {}, Err(ErrKind::Unsupported, "method .count"), nullptr},
  });
}

// The wording of each unknown-method error shows which handler took the call: "str.append" for a
// str, "method set.append" for a set and "polynomial method .foo" for a Poly.
TEST(MethodDispatch, HandsOnByKind) {
  // The Poly has coefficients 1, 0, 1, which is x^2 + 1, and evaluates to 4 + 1 = 5 at 2. The list
  // reads the same in both directions, so this case does not depend on the order in which
  // coefficients are stored.
  run_cases({
      // A str takes every name, index and count included.
      {"str upper", S("abc"), "upper", {}, Ok("'ABC'"), nullptr},
      {"str index", S("abc"), "index", {S("c")}, Ok("2"), nullptr},
      {"str count", S("abca"), "count", {S("a")}, Ok("2"), nullptr},
      {"str unknown", S("abc"), "append", {}, Err(ErrKind::Unsupported, "str.append"), nullptr},
      {"set add", py_set_new({I(1)}), "add", {I(2)}, Ok("None"), "{1, 2}"},
      {"set unknown", py_set_new({I(1)}), "append", {},
       Err(ErrKind::Unsupported, "method set.append"), nullptr},
      {"Poly", py_poly_new(Poly{{mpq_class(1), mpq_class(0), mpq_class(1)}, S("x"), PyValue::none()}),
       "eval", {I(2)}, Ok("5"), nullptr},
      {"Poly unknown", py_poly_new(Poly{{mpq_class(1)}, S("x"), PyValue::none()}), "foo", {},
       Err(ErrKind::Unsupported, "polynomial method .foo"), nullptr},
      {"Expr", py_expr_new(Expr::symbol("x")), "subs", {S("x"), I(2)}, Ok("2"), nullptr},
  });
}

TEST(MethodArg, CopiesOrNamesTheMethod) {
  // Two arguments make 0 and 1 valid positions and 2 the first one past the end. The list at
  // position 1 is there to test identity, which the int at position 0 could not show.
  const PyValues args = {I(4), L({})};
  PyResult<PyValue> first = py_method_arg(args, 0, "f");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(py_repr(*first), "4");
  PyResult<PyValue> second = py_method_arg(args, 1, "f");
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(second->same_object(args[1]));  // a shared payload is shared, not copied
  // The name passed in serves only the message, so an unusual one proves that the text comes from
  // the parameter.
  PyResult<PyValue> missing = py_method_arg(args, 2, "frob");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), py_type_error_new("frob() missing an argument"));
}

// --- sharing: every holder of a container sees a change made through another.

PyValue call(const PyValue& receiver, const char* name, PyValues args = {}) {
  // Used where success is taken for granted. The check is an EXPECT because gtest's ASSERT macros
  // return without a value and do not compile in a function that returns one.
  PyResult<PyValue> r = py_call_method(receiver, name, args);
  EXPECT_TRUE(r.ok()) << name << ": " << py_error_debug(r.error());
  // After a failure None is returned, so the error result is not dereferenced and the test can go
  // on to its own checks.
  return r.ok() ? *r : PyValue::none();
}

TEST(MethodSharing, ChangeThroughOneCopyShowsInTheOther) {
  // const protects the handle alone. Both names refer to one list, so an append through b is
  // visible through a.
  const PyValue a = L({I(1)});
  const PyValue b = a;  // b = a
  call(b, "append", {I(2)});
  EXPECT_EQ(py_repr(a), "[1, 2]");

  // The same check for a dict, whose payload is a different type with its own update path.
  const PyValue d = Dab();
  const PyValue e = d;
  call(e, "update", {D({{S("c"), I(3)}})});
  EXPECT_EQ(py_repr(d), "{'a': 1, 'b': 2, 'c': 3}");
}

TEST(MethodSharing, AppendedItemIsTheSameContainer) {
  const PyValue outer = L({});
  const PyValue inner = L({});
  // inner is still empty when it goes into outer. Had append stored a copy, outer would stay [[]]
  // after the next call and not become [[7]].
  call(outer, "append", {inner});
  call(inner, "append", {I(7)});
  EXPECT_EQ(py_repr(outer), "[[7]]");
}

TEST(MethodSharing, CopyIsANewContainerWithSharedItems) {
  const PyValue inner = L({I(1)});
  const PyValue original = L({inner});
  // The copy is shallow. A change to its own row of items stays private, so the 2 appended to it
  // does not reach original.
  const PyValue copy = call(original, "copy");
  call(copy, "append", {I(2)});
  EXPECT_EQ(py_repr(original), "[[1]]");
  // inner is one list held by both containers, so this change does show through the copy, giving
  // [[1, 3], 2].
  call(inner, "append", {I(3)});
  EXPECT_EQ(py_repr(copy), "[[1, 3], 2]");

  const PyValue d = Dab();
  const PyValue dcopy = call(d, "copy");
  // Clearing the copy must leave the source dict with both entries, which shows that the table
  // itself was duplicated.
  call(dcopy, "clear");
  EXPECT_EQ(py_repr(d), "{'a': 1, 'b': 2}");
}

TEST(MethodSharing, ListExtendedByItselfDoubles) {
  const PyValue a = L({I(1), I(2)});
  // Source and target are the same list. The items to add have to be fixed before the growth,
  // since a loop that kept reading the growing list would not end. Two items become four.
  call(a, "extend", {a});
  EXPECT_EQ(py_repr(a), "[1, 2, 1, 2]");
  // The list is both read and changed in this call, so it checks that neither use leaves a borrow
  // behind.
  EXPECT_EQ(a.list().borrow.count, 0);
}

TEST(MethodSharing, ListUpdatedByItselfIsUnchanged) {
  const PyValue a = L({I(1), I(2)});
  // Each item offered is already in the list, so nothing is appended, unlike extend, which doubles
  // it.
  call(a, "update", {a});
  EXPECT_EQ(py_repr(a), "[1, 2]");
}

TEST(MethodSharing, ListHoldingItselfCanSearchAndRemove) {
  // The scans compare the list with itself while it is read; nothing may hold
  // the exclusive borrow then.
  const PyValue a = L({I(1)});
  // The list is now [1, itself], so a scan that reaches position 1 compares the list with the
  // number it is looking for.
  call(a, "append", {a});
  // The int matches once. The list inside is not equal to 1, and comparing it must not fail.
  EXPECT_EQ(py_repr(call(a, "count", {I(1)})), "1");
  // Takes out position 0 and leaves only the reference to itself. The next check uses the length,
  // as a repr would have to walk into the cycle.
  call(a, "remove", {I(1)});
  EXPECT_EQ(a.list().items.size(), 1u);
  EXPECT_EQ(a.list().borrow.count, 0);
  call(a, "clear");  // breaks the cycle
}

TEST(MethodSharing, DictUpdatedByItselfIsUnchanged) {
  const PyValue d = Dab();
  // Every key is found and gets its own value again, so both content and order stay. The dict is
  // read and written in one call, hence the borrow check below.
  call(d, "update", {d});
  EXPECT_EQ(py_repr(d), "{'a': 1, 'b': 2}");
  EXPECT_EQ(d.dict().borrow.count, 0);
}

TEST(MethodSharing, DictUpdateTakesItsValuesShared) {
  const PyValue value = L({});
  const PyValue d = D({});
  // The source dict is a temporary, gone after this statement. The list it held lives on in d and
  // in value, so the later append shows through d.
  call(d, "update", {D({{S("k"), value}})});
  call(value, "append", {I(1)});
  EXPECT_EQ(py_repr(d), "{'k': [1]}");
}

TEST(MethodSharing, ReturnedDefaultIsTheCallersContainer) {
  const PyValue fallback = L({});
  // The key is absent, so get hands back the default itself and not a copy. A caller that changes
  // the result therefore changes fallback too.
  const PyValue got = call(Dab(), "get", {S("z"), fallback});
  EXPECT_TRUE(got.same_object(fallback));
}

}}  // namespace
}  // namespace qd
