// pyre.h: regular expressions with Python `re` behaviour on PCRE2.
// Compiled patterns are cached per thread by pattern text; positions shown to
// procedures count characters, positions inside count bytes.
#pragma once

#include "py.h"

namespace qd {

// "re.compile('...')" with the pattern text as given.
std::string pyre_pattern_repr(const PyValue& pattern);
// "<re.Match object; span=(s, e), match='...'>", span in characters.
std::string pyre_match_repr(const PyValue& match);
// m[key]: the group by index or name.
PyResult<PyValue> pyre_match_group(const PyValue& match, const PyValue& key);

// Method calls on a re.Pattern or re.Match receiver (the method dispatcher
// forwards them here); positional arguments only.
PyResult<PyValue> pyre_pattern_method(const PyValue& pattern, std::string_view name,
                                      std::span<const PyValue> args);
PyResult<PyValue> pyre_match_method(const PyValue& match, std::string_view name,
                                    std::span<const PyValue> args);

}  // namespace qd
