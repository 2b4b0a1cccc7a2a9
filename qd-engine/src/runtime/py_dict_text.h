// py_dict_text.h: a dict looked up by a text key without making a str of it,
// for the sequence bodies that look up every base or codon in a table.
//
//   QD_TRY(PyValue amino, py_dict_get_text(code, "ATG"));   // code["ATG"]
//   QD_TRY(bool listed, py_dict_has_text(stacks, "AC/TG"));  // "AC/TG" in stacks
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/py.h"

namespace qd {

// dict[key] for the str of `key`, exactly as py_getitem gives it (the value,
// or the Key error of a missing key, or the Type error of a value that is
// not subscriptable); without a str made for the key while the dict's keys
// up to the match are strs.
PyResult<PyValue> py_dict_get_text(const PyValue& dict, std::string_view key);

// `key in dict` for the str of `key`, exactly as py_contains gives it;
// without a str made for the key while the dict's keys are strs.
PyResult<bool> py_dict_has_text(const PyValue& dict, std::string_view key);

// The search under both, and under py_getitem and py_contains of a dict and
// a str: the keys' texts compared in place while the keys are strs (a str
// equals only a str, and by its text). Undecided where a key of another
// type comes before the match; the caller then compares every key with
// py_eq.
enum class PyTextKey : uint8_t { Found, Missing, Undecided };
PyTextKey py_dict_find_text(const PyDictObj& dict, std::string_view key, const PyValue** value);

}  // namespace qd
