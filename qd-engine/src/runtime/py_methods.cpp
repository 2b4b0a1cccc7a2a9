// Method calls on runtime values: the dispatcher, and the methods of lists,
// tuples and dicts. Strs, sets, patterns, matches and symbolic values have
// their methods elsewhere; this file only routes to them.
//
// Every method that changes a container reads first (scans with py_eq,
// iteration of the argument, integer conversions) and changes last, under the
// container's exclusive borrow. py_eq may read other containers, and even this
// one, so no comparison may run while the exclusive borrow is held; and a call
// that fails has then changed nothing.
#include "runtime/py_methods.h"

#include <algorithm>
#include <new>
#include <optional>


#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "runtime/py_symbolic.h"
#include "runtime/pyre.h"

namespace qd {

namespace {

PyError no_such_method(std::string_view name) {
  return py_unsupported("method ." + std::string(name));
}

// Whether `extra` more items may join a container of `size` items.
bool fits(size_t size, size_t extra) {
  return extra <= kPyMaxContainerSize && size <= kPyMaxContainerSize - extra;
}

// The position of the first item equal to x.
std::optional<size_t> find_equal(const PyValues& items, const PyValue& x) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (py_eq(items[i], x)) return i;
  }
  return std::nullopt;
}

std::optional<size_t> find_key(const PyPairs& pairs, const PyValue& key) {
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (py_eq(pairs[i].first, key)) return i;
  }
  return std::nullopt;
}

// Python's index normalisation for pop: negative counts from the end.
std::optional<size_t> pop_position(int64_t i, size_t length) {
  const int64_t n = static_cast<int64_t>(length);
  if (i < 0) i += n;
  if (i < 0 || i >= n) return std::nullopt;
  return static_cast<size_t>(i);
}

// insert clamps instead of failing: below the start goes first, past the end
// goes last.
size_t insert_position(int64_t i, size_t length) {
  const int64_t n = static_cast<int64_t>(length);
  if (i < 0) return static_cast<size_t>(std::max<int64_t>(i + n, 0));
  return static_cast<size_t>(std::min(i, n));
}

// --- index and count: lists and tuples ---------------------------------------

PyResult<PyValue> sequence_index(const PyValue& receiver, std::span<const PyValue> args) {
  QD_TRY(PyValue x, py_method_arg(args, 0, "index"));
  QD_TRY(PyValues items, py_iterate(receiver));
  if (auto pos = find_equal(items, x)) return PyValue::from_int(static_cast<int64_t>(*pos));
  return py_value_error(py_repr(x) + " is not in list");
}

PyResult<PyValue> sequence_count(const PyValue& receiver, std::span<const PyValue> args) {
  QD_TRY(PyValue x, py_method_arg(args, 0, "count"));
  QD_TRY(PyValues items, py_iterate(receiver));
  int64_t n = 0;
  for (const PyValue& item : items) n += py_eq(item, x) ? 1 : 0;
  return PyValue::from_int(n);
}

// --- list methods ------------------------------------------------------------

PyResult<PyValue> list_append(const PyValue& receiver, std::span<const PyValue> args) {
  PyListObj& l = receiver.list();
  QD_TRY(PyValue x, py_method_arg(args, 0, "append"));
  if (!fits(l.items.size(), 1)) return py_out_of_memory();
  PyExclusiveBorrow b(l.borrow);
  l.items.push_back(std::move(x));
  return PyValue::none();
}

PyResult<PyValue> list_extend(const PyValue& receiver, std::span<const PyValue> args) {
  PyListObj& l = receiver.list();
  QD_TRY(PyValue iterable, py_method_arg(args, 0, "extend"));
  // Collected before the change: a list extended by itself doubles.
  QD_TRY(PyValues extra, py_iterate(iterable));
  if (!fits(l.items.size(), extra.size())) return py_out_of_memory();
  PyExclusiveBorrow b(l.borrow);
  l.items.insert(l.items.end(), std::make_move_iterator(extra.begin()),
                 std::make_move_iterator(extra.end()));
  return PyValue::none();
}

PyResult<PyValue> list_insert(const PyValue& receiver, std::span<const PyValue> args) {
  PyListObj& l = receiver.list();
  QD_TRY(PyValue index, py_method_arg(args, 0, "insert"));
  QD_TRY(int64_t i, py_to_i64(index));
  QD_TRY(PyValue x, py_method_arg(args, 1, "insert"));
  if (!fits(l.items.size(), 1)) return py_out_of_memory();
  PyExclusiveBorrow b(l.borrow);
  const size_t pos = insert_position(i, l.items.size());
  l.items.insert(l.items.begin() + static_cast<ptrdiff_t>(pos), std::move(x));
  return PyValue::none();
}

// Removes the item at `pos` under the exclusive borrow and hands it back.
PyValue list_take(PyListObj& l, size_t pos) {
  PyExclusiveBorrow b(l.borrow);
  PyValue out = std::move(l.items[pos]);
  l.items.erase(l.items.begin() + static_cast<ptrdiff_t>(pos));
  return out;
}

PyResult<PyValue> list_remove_first_equal(const PyValue& receiver, std::span<const PyValue> args,
                                          std::string_view method, bool absent_is_error) {
  PyListObj& l = receiver.list();
  QD_TRY(PyValue x, py_method_arg(args, 0, method));
  std::optional<size_t> pos;
  {
    PySharedBorrow b(l.borrow);
    pos = find_equal(l.items, x);
  }
  if (!pos) {
    if (absent_is_error) return py_value_error("list.remove(x): x not in list");
    return PyValue::none();
  }
  list_take(l, *pos);
  return PyValue::none();
}

PyResult<PyValue> list_pop(const PyValue& receiver, std::span<const PyValue> args) {
  PyListObj& l = receiver.list();
  // Emptiness comes before the argument: [].pop('x') is the Index error.
  if (l.items.empty()) return py_index_error();
  size_t pos = l.items.size() - 1;
  if (!args.empty()) {
    QD_TRY(int64_t i, py_to_i64(args[0]));
    auto p = pop_position(i, l.items.size());
    if (!p) return py_index_error();
    pos = *p;
  }
  return list_take(l, pos);
}

PyResult<PyValue> list_popleft(const PyValue& receiver) {
  PyListObj& l = receiver.list();
  if (l.items.empty()) return py_index_error();
  return list_take(l, 0);
}

PyResult<PyValue> list_add(const PyValue& receiver, std::span<const PyValue> args) {
  PyListObj& l = receiver.list();
  QD_TRY(PyValue x, py_method_arg(args, 0, "add"));
  {
    PySharedBorrow b(l.borrow);
    if (find_equal(l.items, x)) return PyValue::none();
  }
  if (!fits(l.items.size(), 1)) return py_out_of_memory();
  PyExclusiveBorrow b(l.borrow);
  l.items.push_back(std::move(x));
  return PyValue::none();
}

// Appends each new item not yet present, counting those this call appends.
PyResult<PyValue> list_update(const PyValue& receiver, std::span<const PyValue> args) {
  PyListObj& l = receiver.list();
  QD_TRY(PyValue iterable, py_method_arg(args, 0, "update"));
  QD_TRY(PyValues candidates, py_iterate(iterable));
  PyValues fresh;
  {
    PySharedBorrow b(l.borrow);
    for (PyValue& c : candidates) {
      if (!find_equal(l.items, c) && !find_equal(fresh, c)) fresh.push_back(std::move(c));
    }
  }
  if (!fits(l.items.size(), fresh.size())) return py_out_of_memory();
  PyExclusiveBorrow b(l.borrow);
  l.items.insert(l.items.end(), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
  return PyValue::none();
}

PyResult<PyValue> list_method(const PyValue& receiver, std::string_view name,
                              std::span<const PyValue> args) {
  PyListObj& l = receiver.list();
  if (name == "append") return list_append(receiver, args);
  if (name == "extend") return list_extend(receiver, args);
  if (name == "insert") return list_insert(receiver, args);
  if (name == "remove") return list_remove_first_equal(receiver, args, "remove", true);
  if (name == "pop") return list_pop(receiver, args);
  if (name == "popleft") return list_popleft(receiver);
  if (name == "index") return sequence_index(receiver, args);
  if (name == "count") return sequence_count(receiver, args);
  if (name == "reverse") {
    PyExclusiveBorrow b(l.borrow);
    std::reverse(l.items.begin(), l.items.end());
    return PyValue::none();
  }
  if (name == "copy") {
    PySharedBorrow b(l.borrow);
    return py_list_new(l.items);
  }
  if (name == "clear") {
    // The old items are released after the borrow ends: releasing one may
    // free a container that refers back to this list.
    PyValues old;
    {
      PyExclusiveBorrow b(l.borrow);
      old.swap(l.items);
    }
    return PyValue::none();
  }
  if (name == "add") return list_add(receiver, args);
  if (name == "discard") return list_remove_first_equal(receiver, args, "discard", false);
  if (name == "update") return list_update(receiver, args);
  return no_such_method(name);
}

PyResult<PyValue> tuple_method(const PyValue& receiver, std::string_view name,
                               std::span<const PyValue> args) {
  if (name == "index") return sequence_index(receiver, args);
  if (name == "count") return sequence_count(receiver, args);
  return no_such_method(name);
}

// --- dict methods ------------------------------------------------------------

using Pairs = PyPairs;

PyResult<PyValue> dict_get(const PyValue& receiver, std::span<const PyValue> args) {
  PyDictObj& d = receiver.dict();
  QD_TRY(PyValue key, py_method_arg(args, 0, "get"));
  {
    PySharedBorrow b(d.borrow);
    if (auto pos = find_key(d.items(), key)) return d.items()[*pos].second;
  }
  if (args.size() >= 2) return py_value_clone(args[1]);
  return PyValue::none();
}

PyResult<PyValue> dict_pop(const PyValue& receiver, std::span<const PyValue> args) {
  PyDictObj& d = receiver.dict();
  QD_TRY(PyValue key, py_method_arg(args, 0, "pop"));
  std::optional<size_t> pos;
  {
    PySharedBorrow b(d.borrow);
    pos = find_key(d.items(), key);
  }
  if (!pos) {
    if (args.size() >= 2) return py_value_clone(args[1]);
    return py_key_error(py_repr(key));
  }
  std::pair<PyValue, PyValue> removed;
  {
    PyExclusiveBorrow b(d.borrow);
    PyDictObj::Pairs& items = d.items_to_change();
    removed = std::move(items[*pos]);
    items.erase(items.begin() + static_cast<ptrdiff_t>(*pos));
  }
  return std::move(removed.second);
}

// Stores the other dict's pairs in its order: an equal key keeps its place and
// takes the new value, a new key goes last. Every key is located first, so the
// only step under the exclusive borrow is the store itself.
PyResult<PyValue> dict_update(const PyValue& receiver, std::span<const PyValue> args) {
  PyDictObj& d = receiver.dict();
  QD_TRY(PyValue other, py_method_arg(args, 0, "update"));
  if (!other.is(PyTag::Dict)) return py_unsupported("dict.update with a non-dict");
  // Every key of a dict is already its own: updating with itself changes nothing.
  if (other.same_object(receiver)) return PyValue::none();
  Pairs incoming;
  {
    PySharedBorrow b(other.dict().borrow);
    incoming = other.dict().items();
  }
  // For each incoming pair, the slot it lands in: an existing position, or
  // size + k for the k-th new key.
  std::vector<size_t> slot(incoming.size());
  Pairs appended;
  {
    PySharedBorrow b(d.borrow);
    const size_t base = d.items().size();
    for (size_t k = 0; k < incoming.size(); ++k) {
      const PyValue& key = incoming[k].first;
      if (auto pos = find_key(d.items(), key)) {
        slot[k] = *pos;
      } else if (auto pos2 = find_key(appended, key)) {
        slot[k] = base + *pos2;
      } else {
        slot[k] = base + appended.size();
        appended.emplace_back(key, PyValue::none());
      }
    }
  }
  if (!fits(d.items().size(), appended.size())) return py_out_of_memory();
  PyValues replaced;  // released after the borrow ends
  replaced.reserve(incoming.size());
  PyExclusiveBorrow b(d.borrow);
  if (!appended.empty()) {
    PyDictObj::Pairs& items = d.items_to_change();
    items.insert(items.end(), std::make_move_iterator(appended.begin()), std::make_move_iterator(appended.end()));
  }
  for (size_t k = 0; k < incoming.size(); ++k) {
    replaced.push_back(std::move(d.value_at(slot[k])));
    d.value_at(slot[k]) = std::move(incoming[k].second);
  }
  return PyValue::none();
}

PyResult<PyValue> dict_method(const PyValue& receiver, std::string_view name,
                              std::span<const PyValue> args) {
  PyDictObj& d = receiver.dict();
  if (name == "get") return dict_get(receiver, args);
  if (name == "pop") return dict_pop(receiver, args);
  const bool keys = name == "keys", values = name == "values", items = name == "items";
  if (keys || values || items) {
    PySharedBorrow b(d.borrow);
    PyValues out;
    out.reserve(d.items().size());
    for (const auto& [k, v] : d.items()) {
      if (keys) {
        out.push_back(k);
      } else if (values) {
        out.push_back(v);
      } else {
        out.push_back(py_tuple_new({k, v}));
      }
    }
    return py_list_new(std::move(out));
  }
  if (name == "copy") {
    PySharedBorrow b(d.borrow);
    return py_dict_new(d.items());
  }
  if (name == "clear") {
    Pairs old;
    {
      PyExclusiveBorrow b(d.borrow);
      old.swap(d.items_to_change());
    }
    return PyValue::none();
  }
  if (name == "update") return dict_update(receiver, args);
  return no_such_method(name);
}

}  // namespace

PyResult<PyValue> py_method_arg(std::span<const PyValue> args, size_t index,
                                std::string_view method) {
  if (index >= args.size()) return py_type_error_new(std::string(method) + "() missing an argument");
  return py_value_clone(args[index]);
}

PyResult<PyValue> py_call_method(const PyValue& receiver, std::string_view name,
                                 std::span<const PyValue> args) {
  try {
    switch (receiver.tag()) {
      case PyTag::Str:
        // s.upper() of a text already in upper case is the same str, not a
        // copy: a str never changes, so only `is` could tell them apart.
        if (name == "upper" && args.empty() && receiver.str_obj().is_upper_ascii()) return receiver;
        return py_str_method(receiver.str(), name, args);
      case PyTag::List: return list_method(receiver, name, args);
      case PyTag::Tuple: return tuple_method(receiver, name, args);
      case PyTag::Dict: return dict_method(receiver, name, args);
      case PyTag::Set: return py_set_method(receiver, name, args);
      case PyTag::Pattern: return pyre_pattern_method(receiver, name, args);
      case PyTag::Match: return pyre_match_method(receiver, name, args);
      case PyTag::Expr:
      case PyTag::Poly: return py_symbolic(receiver)->call_method(receiver, name, args);
      case PyTag::None:
      case PyTag::Bool:
      case PyTag::Int:
      case PyTag::BigInt:
      case PyTag::Float:
      case PyTag::Complex:
      case PyTag::Fraction:
      case PyTag::Function:
      case PyTag::Mpf: break;
    }
    return no_such_method(name);
  } catch (const std::bad_alloc&) {
    // Only a size the input drove can exhaust memory; every change is made
    // last, so the receiver is as it was.
    return py_out_of_memory();
  }
}

}  // namespace qd
