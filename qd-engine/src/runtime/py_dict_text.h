// py_dict_text.h: a dict looked up by a text key without making a str of it,
// for the sequence bodies that look up every base or codon in a table.
//
//   QD_TRY(PyValue amino, py_dict_get_text(code, "ATG"));   // code["ATG"]
//   QD_TRY(bool listed, py_dict_has_text(stacks, "AC/TG"));  // "AC/TG" in stacks
#pragma once

#include <string_view>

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

// `key in dict` for the str of `key`, exactly as py_contains gives it;
// without a str made for the key while the dict's keys are strs.
PyResult<bool> py_dict_has_text(const PyValue& dict, std::string_view key);

}  // namespace qd
