// num_text.h: doubles to text and back, in the forms Python and the engine
// write: shortest round-trip digits, n significant digits ("g"), and the
// readers of float literals.
//
//   num_format_sig_digits(1234.5678, 6)  -> "1234.57"
//   parse_float_literal(" 1_000.5 ")     -> 1000.5
//   num_read_double("+1e400")            -> inf
#pragma once

#include <locale.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace qd {

// The two non-finite doubles, named once.
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A whole double below this in magnitude is an int64_t exactly (2^63 is
// about 9.223e18): the bound of the conversions that keep an int inline.
inline constexpr double kWholeFitsInt64 = 9.2e18;

// Whether a double is a whole number: finite, with no fraction.
inline bool num_is_whole(double x) { return std::isfinite(x) && std::trunc(x) == x; }

// Decimal digits d1..dn without leading or trailing zeros and the exponent
// e of d1: d1.d2...dn x 10^e.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};
using ShortestDigits = DecimalDigits;

// The shortest decimal digits that read back as |x| (finite, non-zero x).
ShortestDigits num_shortest_digits(double x);

// |x| (finite, non-zero) correctly rounded from its exact binary value to
// n significant digits, ties to even, trailing zeros dropped; 0 counts as 1.
//   num_rounded_digits(0.125, 2) -> {"12", -1}
DecimalDigits num_rounded_digits(double x, size_t digits);

// n significant digits exactly as Python's format(x, ".{n}g"); 0 counts as 1.
std::string num_format_sig_digits(double value, size_t digits);

// std::to_chars's scientific text of x with `places` digits after the
// point (Python's "e" before its layout): correctly rounded from the exact
// binary value, ties to even.
//   num_format_scientific(-1234.5678, 2)  -> "-1.23e+03"
std::string num_format_scientific(double x, size_t places);

// `places` digits after the point, correctly rounded from the exact binary
// value, ties to even: printf's "%.*f" text in the "C" locale, whatever
// the process's locale; "nan", "inf" or "-inf" for a value not finite.
//   num_format_fixed(2.5, 0) -> "2"    num_format_fixed(-0.125, 2) -> "-0.12"
std::string num_format_fixed(double x, size_t places);

// x correctly rounded to n significant digits, ties to even, and read
// back (the double of printf's "%.{n-1}e" text); x itself when it is zero
// or not finite. n counts from 1.
//   num_round_to_digits(0.1 + 0.2, 15) -> 0.3
double num_round_to_digits(double x, size_t digits);

// The JSON writer's text of a double: positional for exponents -5..15
// (1.0, 0.00001), else 1e+16 / 1.5e-7; a non-finite value gives "null".
std::string num_json_float_text(double x);
// num_json_float_text written at `out`, which has room for kNumJsonFloatMax
// bytes; returns the end.
inline constexpr size_t kNumJsonFloatMax = 40;
char* num_json_float_write(char* out, double x);

// The standard decimal reader: optional sign (a leading "+" too), digits with
// an optional point, optional exponent; correctly rounded; overflow gives an
// infinity and underflow zero. nullopt when the whole text is not that.
std::optional<double> num_read_double(std::string_view text);

// The end of the decimal number that starts at t[i]: an optional sign, then
// digits with an optional point and fraction, or a point and at least one
// digit, then an exponent as num_exponent_end reads it. i itself when no
// number starts there. The number's text reads by num_read_double.
//   num_decimal_end("-2.5e3 mM", 0) -> 6     num_decimal_end("3 eV", 0) -> 1
size_t num_decimal_end(std::string_view t, size_t i);

// The words inf, infinity and nan in any ASCII letter case, after an
// optional sign; nullopt for any other text (white space included). A NaN
// has no sign.
std::optional<double> num_read_inf_nan(std::string_view text);

// The end of an exponent that may start at t[i]: past "e" or "E", its sign
// and its digits when a digit follows; i itself otherwise, so that in "3e"
// and "3 eV" the letter is left to the unit.
size_t num_exponent_end(std::string_view t, size_t i);

// The whole number that `digits` writes in `base` (2 to 36), with no sign,
// no blank and nothing after it: std::from_chars with its result checked,
// so that no text, however long, ends the program. nullopt for an empty
// text, a character that is no digit of the base, or a value past uint64_t.
//   num_read_unsigned("0032") -> 32     num_read_unsigned("99999999999999999999") -> nullopt
std::optional<uint64_t> num_read_unsigned(std::string_view digits, int base = 10);

// Python's float() of a text: trims Unicode white space, one sign, inf,
// infinity and nan in any case, underscores only between digits.
std::optional<double> parse_float_literal(std::string_view text);

// While it lives, the calling thread reads and writes numbers by the "C"
// locale, whatever LC_NUMERIC the process has set: for a library call
// that follows the locale's decimal point and takes no locale of its own
// (mpfr_set_str). The thread's own locale comes back at its end.
class NumCLocaleScope {
 public:
  NumCLocaleScope();
  ~NumCLocaleScope();
  NumCLocaleScope(const NumCLocaleScope&) = delete;
  NumCLocaleScope& operator=(const NumCLocaleScope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace qd
