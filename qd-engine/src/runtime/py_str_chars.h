// py_str_chars.h: the one-character strs of the ASCII characters, made once
// per thread and shared, as CPython shares its one-character strs; iterating
// over an ASCII text or slicing one character out of it takes them instead
// of a new str each time. A str cannot change, so sharing one is never seen,
// except by `is`.
//
//   PyValue a = py_str_ascii_char('A');   // the same payload on every call
#pragma once

#include "runtime/py.h"

#include <array>

namespace qd {

namespace py_str_chars_detail {
// The thread's strs of the 128 ASCII characters, each made at its first use.
inline std::array<PyValue, 128>& chars() {
  thread_local std::array<PyValue, 128> made;
  return made;
}
PyValue make(char c);
}  // namespace py_str_chars_detail

// c < 0x80. Inline: a body's letter literal ("*", "T") at every codon.
inline PyValue py_str_ascii_char(char c) {
  const PyValue& slot = py_str_chars_detail::chars()[static_cast<unsigned char>(c) & 0x7f];
  if (slot.is(PyTag::Str)) [[likely]] return slot;
  return py_str_chars_detail::make(c);
}

}  // namespace qd
