// The methods of set values. A set is an ordered array of distinct items (no
// hashing), so every result has a defined order: the receiver's items first,
// in insertion order, then new items in the order the arguments give them.
//
// Each call copies the receiver's items into a snapshot first and works on it
// and on the arguments' items; the live set is touched only by the final
// change. So no borrow of the set is held while py_eq runs, a set passed as
// its own argument works (s.update(s)), and a call that fails changes nothing.
#include <new>
#include <optional>

#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_text.h"

namespace qd {

namespace {

std::optional<size_t> position_in(const PyValues& items, const PyValue& x) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (py_eq(items[i], x)) return i;
  }
  return std::nullopt;
}

bool contains(const PyValues& items, const PyValue& x) { return position_in(items, x).has_value(); }

// The items are distinct by construction, so no second deduplication.
PyValue new_set(PyValues items) { return PyValue::adopt(PyTag::Set, new PySetObj(std::move(items))); }

// Swaps in the new items under the exclusive borrow; the old ones are
// released afterwards, since releasing one may free a container that refers
// back to this set.
void replace_items(PySetObj& s, PyValues items) {
  {
    PyExclusiveBorrow b(s.borrow);
    s.items.swap(items);
  }
}

PyResult<PyValues> union_of(PyValues result, const std::vector<PyValues>& others) {
  for (const PyValues& other : others) {
    for (const PyValue& x : other) {
      if (contains(result, x)) continue;
      if (result.size() >= kPyMaxContainerSize) return py_out_of_memory();
      result.push_back(x);
    }
  }
  return result;
}

PyValues intersection_of(const PyValues& snapshot, const std::vector<PyValues>& others) {
  PyValues result;
  for (const PyValue& x : snapshot) {
    bool everywhere = true;
    for (const PyValues& other : others) {
      if (!contains(other, x)) {
        everywhere = false;
        break;
      }
    }
    if (everywhere) result.push_back(x);
  }
  return result;
}

PyValues difference_of(const PyValues& snapshot, const std::vector<PyValues>& others) {
  PyValues result;
  for (const PyValue& x : snapshot) {
    bool anywhere = false;
    for (const PyValues& other : others) {
      if (contains(other, x)) {
        anywhere = true;
        break;
      }
    }
    if (!anywhere) result.push_back(x);
  }
  return result;
}

PyValues symmetric_difference_of(const PyValues& snapshot, const PyValues& other_items) {
  const PyValues other = py_dedup_values(other_items);
  PyValues result;
  for (const PyValue& x : snapshot) {
    if (!contains(other, x)) result.push_back(x);
  }
  for (const PyValue& x : other) {
    if (!contains(snapshot, x)) result.push_back(x);
  }
  return result;
}

// add, discard and remove: the only methods whose argument is an item, not
// something to iterate.
std::optional<PyResult<PyValue>> item_method(PySetObj& s, const PyValues& snapshot,
                                             std::string_view name,
                                             std::span<const PyValue> args) {
  if (name == "add") {
    QD_TRY(PyValue x, py_method_arg(args, 0, name));
    if (contains(snapshot, x)) return PyValue::none();
    if (snapshot.size() >= kPyMaxContainerSize) return py_out_of_memory();
    PyExclusiveBorrow b(s.borrow);
    s.items.push_back(std::move(x));
    return PyValue::none();
  }
  if (name == "discard" || name == "remove") {
    QD_TRY(PyValue x, py_method_arg(args, 0, name));
    const std::optional<size_t> pos = position_in(snapshot, x);
    if (!pos) {
      if (name == "remove") return py_key_error(py_repr(x));
      return PyValue::none();
    }
    PyValue removed;
    {
      PyExclusiveBorrow b(s.borrow);
      removed = std::move(s.items[*pos]);
      s.items.erase(s.items.begin() + static_cast<ptrdiff_t>(*pos));
    }
    return PyValue::none();
  }
  return std::nullopt;
}

PyResult<PyValue> set_method(const PyValue& receiver, std::string_view name,
                             std::span<const PyValue> args) {
  PySetObj& s = receiver.set();
  PyValues snapshot;
  {
    PySharedBorrow b(s.borrow);
    snapshot = s.items;
  }
  if (auto r = item_method(s, snapshot, name, args)) return std::move(*r);

  // Every argument is iterated before the name is looked at, so s.foo(5)
  // reports the iteration error and s.clear(7) fails.
  std::vector<PyValues> others;
  others.reserve(args.size());
  for (const PyValue& a : args) {
    QD_TRY(PyValues items, py_iterate(a));
    others.push_back(std::move(items));
  }

  if (name == "pop") {
    if (snapshot.empty()) return py_key_error("'pop from an empty set'");
    PyValue first;
    {
      PyExclusiveBorrow b(s.borrow);
      first = std::move(s.items.front());
      s.items.erase(s.items.begin());
    }
    return first;
  }
  if (name == "clear") {
    replace_items(s, {});
    return PyValue::none();
  }
  if (name == "copy") return new_set(std::move(snapshot));
  if (name == "union" || name == "update") {
    QD_TRY(PyValues result, union_of(std::move(snapshot), others));
    if (name == "union") return new_set(std::move(result));
    replace_items(s, std::move(result));
    return PyValue::none();
  }
  if (name == "intersection") return new_set(intersection_of(snapshot, others));
  if (name == "intersection_update") {
    replace_items(s, intersection_of(snapshot, others));
    return PyValue::none();
  }
  if (name == "difference") return new_set(difference_of(snapshot, others));
  if (name == "difference_update") {
    replace_items(s, difference_of(snapshot, others));
    return PyValue::none();
  }
  if (name == "symmetric_difference") {
    QD_CHECK(py_method_arg(args, 0, name));
    return new_set(symmetric_difference_of(snapshot, others[0]));
  }
  if (name == "issubset" || name == "isdisjoint") {
    QD_CHECK(py_method_arg(args, 0, name));
    const bool subset = name == "issubset";
    for (const PyValue& x : snapshot) {
      if (contains(others[0], x) != subset) return PyValue::from_bool(false);
    }
    return PyValue::from_bool(true);
  }
  if (name == "issuperset") {
    QD_CHECK(py_method_arg(args, 0, name));
    for (const PyValue& x : others[0]) {
      if (!contains(snapshot, x)) return PyValue::from_bool(false);
    }
    return PyValue::from_bool(true);
  }
  return py_unsupported("method set." + std::string(name));
}

}  // namespace

PyResult<PyValue> py_set_method(const PyValue& set, std::string_view name,
                                std::span<const PyValue> args) {
  try {
    return set_method(set, name, args);
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

}  // namespace qd
