// py_methods.h: method calls on runtime values, receiver.name(arguments), as a
// capability procedure writes them.
//
//   PyValue xs = py_list_new({});
//   PyValue one = PyValue::from_int(1);
//   PyResult<PyValue> r = py_call_method(xs, "append", std::span(&one, 1));
//   // xs is now [1], in every copy of xs.
//
// Arguments are positional only; arguments beyond those a method reads are
// ignored. A method that changes a list, dict or set reads everything first
// and changes the container last, so a call that fails leaves it unchanged.
#pragma once

#include <span>
#include <string_view>

#include "runtime/py.h"

namespace qd {

// The one entry point: dispatches on the receiver's kind, then on the name.
// The receiver is read only; a list, dict or set is changed in place through
// its shared payload.
PyResult<PyValue> py_call_method(const PyValue& receiver, std::string_view name,
                                 std::span<const PyValue> args);

// A copy of args[index], or Type "{name}() missing an argument".
PyResult<PyValue> py_method_arg(std::span<const PyValue> args, size_t index,
                                std::string_view method);

// The methods of a str receiver (py_str_methods.cpp).
PyResult<PyValue> py_str_method(std::string_view text, std::string_view name,
                                std::span<const PyValue> args);
// The text of args[index] under the str methods' rule: Type "missing
// argument" when absent, Type "a str is required" when not a str.
PyResult<std::string_view> py_str_arg(std::span<const PyValue> args, size_t index);

// The methods of a set receiver (py_set_methods.cpp).
PyResult<PyValue> py_set_method(const PyValue& set, std::string_view name,
                                std::span<const PyValue> args);

}  // namespace qd
