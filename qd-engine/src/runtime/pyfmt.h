// pyfmt.h: Python's format builtin over runtime values, with its
// mini-language ([[fill]align][sign][z][#][0][width][grouping]
// [.precision][type]) for integers, big integers, bools, floats, complex
// numbers and Fractions.
//
//   pyfmt_format(PyValue::from_float(1234.5), ",.2f")   -> "1,234.50"
//   pyfmt_format(PyValue::from_int(255), "#010b")       -> "0b11111111"
//   pyfmt_format(PyValue::from_float(0.1 + 0.2), "+")   -> "+0.3"  (12 digits)
//   pyfmt_format(py_str_new("abc"), ">5")               -> Unsupported error
//
// A format that does not parse is not an error: it is read by the float path,
// which takes what it can from it (".f" gives six decimals, "abc" the repr).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/py.h"

namespace qd {

// Widths above this make a format unparsed (the padding is built in memory).
inline constexpr uint64_t kPyFmtMaxWidth = 1048576;
// Precisions the float presentations write; beyond them pyfmt_format refuses
// with an Unsupported error and pyfmt_float clamps (see there).
inline constexpr uint64_t kPyFmtMaxFixedPrecision = 65535;  // e, f, F, %, exact Fraction
inline constexpr uint64_t kPyFmtMaxSigPrecision = 65536;    // g, G, no type

// A parsed format. The string_view members point into the format text
// given to pyfmt_parse_format (or at static text), so a FormatFields must not
// outlive that text.
struct FormatFields {
  std::string_view fill = " ";   // one character, UTF-8
  char align = 0;                // '<', '>', '=', '^', or 0 for the caller's default
  char sign = '-';               // '-', '+' or ' '
  bool alternate = false;        // '#'
  bool zero = false;             // '0'
  uint32_t width = 0;            // in characters, at most kPyFmtMaxWidth
  char grouping = 0;             // ',', '_' or 0
  std::optional<uint64_t> precision;
  std::string_view type;         // empty or one character (UTF-8)
};

// The whole builtin: format(value, format).
PyResult<std::string> pyfmt_format(const PyValue& value, std::string_view format);

// nullopt when the format does not parse (not an error by itself).
std::optional<FormatFields> pyfmt_parse_format(std::string_view format);

// An integer under an integer presentation. The inner nullopt is "no integer
// presentation": the format does not parse or its type is a float type, and
// the caller formats the value as a float instead.
PyResult<std::optional<std::string>> pyfmt_int(const mpz_class& value, std::string_view format);
// The same rules for a value that fits in 64 bits, without GMP.
PyResult<std::optional<std::string>> pyfmt_int(int64_t value, std::string_view format);

// A double under any format; never fails. A precision beyond the limits above
// is clamped to them.
std::string pyfmt_float(double x, std::string_view format);

// Fixed point with exactly `precision` decimals, correctly rounded, ties to
// even; nan/inf/-inf for the non-finite values; grouped with "," when
// `comma` is set. `precision` is clamped to kPyFmtMaxFixedPrecision.
std::string pyfmt_fixed(double x, uint64_t precision, bool comma);

// Inserts "," into the leading run of digits (after an optional "-"), every
// three digits from its right end: "-1234567.891" -> "-1,234,567.891".
std::string pyfmt_group_commas(std::string_view number);

// sign + prefix + body padded to the format's width with its fill, placed by
// its alignment or by `default_align` when it has none. Widths count
// characters, not bytes.
std::string pyfmt_pad(const FormatFields& format, std::string_view sign, std::string_view prefix,
                      std::string_view body, char default_align);

}  // namespace qd
