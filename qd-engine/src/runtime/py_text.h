// py_text.h: the two text forms of every runtime value, Python's repr and
// str, and the number writers behind them.
//
//   py_repr(py_str_new("it's"))        -> "\"it's\""
//   num_float_repr(1e16)               -> "1e+16"
//   bigint_to_text_limited(10**4300)   -> Value error (more than 4300 digits)
#pragma once

#include "runtime/py.h"

namespace qd {

std::string py_repr(const PyValue& v);  // never fails
std::string py_str(const PyValue& v);   // never fails
std::string int_to_text(int64_t n);
// Decimal text, or the Value error of the 4300-digit limit.
PyResult<std::string> bigint_to_text_limited(const mpz_class& x);
std::string num_float_repr(double x);
std::string complex_part_text(double x);
std::string py_str_repr(std::string_view text);
std::vector<std::string> py_repr_items(std::span<const PyValue> items);

}  // namespace qd
