// py_str_chars.h: the one-character strs of the ASCII characters, made once
// per thread and shared, as CPython shares its one-character strs; iterating
// over an ASCII text or slicing one character out of it takes them instead
// of a new str each time. A str cannot change, so sharing one is never seen,
// except by `is`.
//
//   PyValue a = py_str_ascii_char('A');   // the same payload on every call
#pragma once

#include "runtime/py.h"

namespace qd {

// c < 0x80.
PyValue py_str_ascii_char(char c);

}  // namespace qd
