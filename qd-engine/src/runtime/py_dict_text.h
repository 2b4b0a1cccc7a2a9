// py_dict_text.h: a dict looked up by a text key without making a str of it,
// for the sequence bodies that look up every base or codon in a table.
//
//   QD_TRY(PyValue amino, py_dict_get_text(code, "ATG"));   // code["ATG"]
//   QD_TRY(bool listed, py_dict_has_text(stacks, "AC/TG"));  // "AC/TG" in stacks
//   QD_TRY(PyDictValueRef aa, py_dict_get_text_ref(code, codon));  // code[codon], not copied
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>

#include "runtime/py.h"

namespace qd {

// dict[key] for the str of `key`, exactly as py_getitem gives it (the value,
// or the Key error of a missing key, or the Type error of a value that is
// not subscriptable); without a str made for the key while the dict's keys
// up to the match are strs. A table indexed by its keys' packed texts
// (PyDictObj::find_packed_text) answers inline.
PyResult<PyValue> py_dict_get_text_general(const PyValue& dict, std::string_view key);
// Inline everywhere: a scan's loop otherwise calls it for every codon.
[[gnu::always_inline]] inline PyResult<PyValue> py_dict_get_text(const PyValue& dict, std::string_view key) {
  if (dict.is(PyTag::Dict)) {
    // No borrow: nothing runs between the search and the copy.
    const PyValue* value = nullptr;
    if (dict.dict().find_packed_text(key, &value) == PyTextKey::Found) return *value;
  }
  return py_dict_get_text_general(dict, key);
}

// A value of a dict where the dict holds it, for a loop that only compares
// or appends it (a codon's amino acid): no reference counted on the way in
// and out. Valid while the dict is held and its values unchanged; a value
// the general subscript makes (another kind of container) is held by the
// reference itself. The made value is there only when there is one, so that
// a reference into the dict is its address alone: made, moved through the
// look-up's result and dropped with no value written or tested beside it
// (a scan holds one for every codon).
class PyDictValueRef {
 public:
  explicit PyDictValueRef(const PyValue* in_dict) : at_(in_dict) {}
  explicit PyDictValueRef(PyValue made) : at_(nullptr) { new (&made_) PyValue(std::move(made)); }
  PyDictValueRef(const PyDictValueRef& o) : at_(o.at_) {
    if (!at_) [[unlikely]] new (&made_) PyValue(o.made_);
  }
  PyDictValueRef(PyDictValueRef&& o) noexcept : at_(o.at_) {
    if (!at_) [[unlikely]] new (&made_) PyValue(std::move(o.made_));
  }
  PyDictValueRef& operator=(const PyDictValueRef&) = delete;
  PyDictValueRef& operator=(PyDictValueRef&&) = delete;
  ~PyDictValueRef() {
    if (!at_) [[unlikely]] made_.~PyValue();
  }
  const PyValue& operator*() const { return at_ ? *at_ : made_; }
  const PyValue* operator->() const { return &**this; }

 private:
  const PyValue* at_;  // in the dict, or null for made_
  union {
    PyValue made_;  // only while at_ is null
  };
};

// py_dict_get_text's value left in place: the same value, or the same error.
PyResult<PyDictValueRef> py_dict_get_text_ref_general(const PyValue& dict, std::string_view key);
[[gnu::always_inline]] inline PyResult<PyDictValueRef> py_dict_get_text_ref(const PyValue& dict,
                                                                            std::string_view key) {
  if (dict.is(PyTag::Dict)) {
    const PyValue* value = nullptr;
    if (dict.dict().find_packed_text(key, &value) == PyTextKey::Found) return PyDictValueRef(value);
  }
  return py_dict_get_text_ref_general(dict, key);
}

// What a dict gives each byte as a key: for a key that is a str of one
// ASCII byte and whose value is a str of one ASCII byte other than 0, that
// byte; 0 for every other byte. Read from the items at the first ask and
// kept with the dict until a key or a value changes, so that a loop over a
// sequence's bases reads its table (the complement's pairs) once, not at
// every call.
struct PyDictBytes {
  // Whether every key is a str. Only then is a one-character key's own value
  // what subscripting with that character gives (a str equals only a str of
  // the same text, and the keys are distinct); otherwise nothing below is
  // filled.
  bool keys_all_strs = false;
  uint32_t count = 0;  // the pairs
  std::array<char, 8> keys{}, partners{};  // the first eight pairs, in the items' order
  std::array<char, 256> to{};              // by byte; 0 where there is no pair
  // Whether the keys' low four bits all differ (those of A, C, G, T and U
  // do): a byte's one possible key and its partner then lie at its low four
  // bits, so that a block of bytes is looked up by one shuffle of sixteen
  // bytes each, not compared with every key. A place no key has holds a
  // byte with the high bit set, which no ASCII byte equals.
  bool by_low_bits = false;
  std::array<char, 16> key_by_low_bits{}, partner_by_low_bits{};
};
// The dict's pieces by byte, made at the first ask and kept; null only where
// the memory for them could not be had.
const PyDictBytes* py_dict_bytes(const PyDictObj& dict);

// `key in dict` for the str of `key`, exactly as py_contains gives it;
// without a str made for the key while the dict's keys are strs.
PyResult<bool> py_dict_has_text(const PyValue& dict, std::string_view key);

}  // namespace qd
