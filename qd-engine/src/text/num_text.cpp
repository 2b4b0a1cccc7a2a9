// Doubles to decimal text and back. Shortest round-trip digits come from
// {fmt}'s Dragonbox core, which hands back the significand and its power of
// ten as integers, where libstdc++'s std::to_chars writes a text that we
// would read back (text_bench compares the two). Digits at a chosen count
// (up to 15) come from those shortest digits when they decide the rounding,
// and otherwise from std::to_chars, correctly rounded from the exact binary
// value with ties to even. Both are wrapped for Python's layout rules;
// reading is std::from_chars behind our own grammar check. The writers work
// in stack buffers and allocate only the returned string.

#include "text/num_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "text/ascii.h"
#include "text/num_pow10.h"
#include "text/unicode_text.h"

namespace qd {

namespace {


// A double's scientific digits: the digits without the point and the
// decimal exponent of the first digit. Sixteen bytes, so that it comes back
// from a call in two registers rather than through the stack.
struct SciParts {
  char* digits;  // points into the caller's buffer
  uint32_t count;
  int32_t exponent;
};

// Parses "d[.ddd]e±x" in place: the point is removed by moving the first
// digit one place right, so the digits are contiguous.
SciParts split_scientific(char* first, char* last) {
  char* e = std::find(first, last, 'e');
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+'), last, exponent);
  if (e - first > 1) {
    // "d.ddd": shift d over the point.
    first[1] = first[0];
    return {first + 1, uint32_t(e - first - 1), exponent};
  }
  return {first, 1, exponent};
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";


// The eight digits of v < 10^8, leading zeros included: four independent
// pairs rather than one chain of divisions.
inline void write_eight_digits(char* out, uint32_t v) {
  const uint32_t high = v / 10000, low = v % 10000;
  std::memcpy(out, kDigitPairs + 2 * (high / 100), 2);
  std::memcpy(out + 2, kDigitPairs + 2 * (high % 100), 2);
  std::memcpy(out + 4, kDigitPairs + 2 * (low / 100), 2);
  std::memcpy(out + 6, kDigitPairs + 2 * (low % 100), 2);
}

// The digits of v (at most 17) ending at `end`; returns where they start.
// Eight at a time while the rest needs 64 bits, then pairs in 32 bits.
inline char* write_digits_before(char* end, uint64_t v) {
  char* p = end;
  while (v >= 100000000) {
    p -= 8;
    write_eight_digits(p, static_cast<uint32_t>(v % 100000000));
    v /= 100000000;
  }
  auto u = static_cast<uint32_t>(v);
  while (u >= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (u % 100), 2);
    u /= 100;
  }
  if (u >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * u, 2);
  } else {
    *--p = static_cast<char>('0' + u);
  }
  return p;
}

// The shortest digits of |x| (finite, non-zero) in `buf` (at least 17
// bytes), the closest to |x| when several are shortest, ties to even.
// {fmt}'s Dragonbox gives them as an integer below 10^17, without trailing
// zeros. They are written back from the end of the seventeen places, so
// their count needs no reckoning first.
//
// Most doubles written are results rounded to twelve digits: |x| is then the
// double nearest n / 10^k for a whole n below 10^12, and n's digits are the
// shortest. Nothing shorter can be: two decimals of at most twelve digits
// this near each other differ by at least 10^-12 of their size, a thousand
// times a double's spacing, so only one of them lies in the interval of
// texts that read back as |x|, and n / 10^k does. n is found by one scaling
// and proved by reading it back: with 10^|k| exact, n / 10^k (or n * 10^-k)
// is one correctly rounded operation, the double that n's text reads as.
SciParts shortest_parts(double x, char* buf) {
  const double a = std::fabs(x);
  char* const end = buf + 17;
  if (a >= 1e-12 && a < 1e35) {
    const int k = 11 - num_decimal_exponent(a);
    if (k <= kMaxExactPow10 && k >= -kMaxExactPow10) {
      const double p = kExactPow10[k >= 0 ? k : -k];
      // The scaled value is below 10^13; the read-back proves n whichever
      // way it was rounded.
      const double n = num_nearest_whole(k >= 0 ? a * p : a / p);
      if (n >= 1.0 && n < 1e12 && (k >= 0 ? n / p : n * p) == a) {
        auto digits = static_cast<uint64_t>(n);
        int exponent = -k;
        // At most eleven trailing zeros: taken 8, 4, 2 and 1 at a time.
        constexpr std::pair<uint64_t, int> kZeros[] = {{100000000, 8}, {10000, 4}, {100, 2}, {10, 1}};
        for (const auto& [pow10, places] : kZeros) {
          if (digits % pow10 == 0) {
            digits /= pow10;
            exponent += places;
          }
        }
        char* const first = write_digits_before(end, digits);
        const auto count = static_cast<int>(end - first);
        return {first, static_cast<uint32_t>(count), exponent + count - 1};
      }
    }
  }
  const auto dec = fmt::detail::dragonbox::to_decimal(a);
  char* const first = write_digits_before(end, dec.significand);
  const auto n = static_cast<int>(end - first);
  return {first, static_cast<uint32_t>(n), dec.exponent + n - 1};
}

constexpr uint64_t kPow10[] = {1,
                               10,
                               100,
                               1000,
                               10000,
                               100000,
                               1000000,
                               10000000,
                               100000000,
                               1000000000,
                               10000000000,
                               100000000000,
                               1000000000000,
                               10000000000000,
                               100000000000000,
                               1000000000000000,
                               10000000000000000,
                               100000000000000000};

// A decimal significand * 10^exponent, without trailing zeros.
struct Decimal {
  uint64_t significand;
  int exponent;
};

Decimal shortest_decimal(double ax) {
  const auto dec = fmt::detail::dragonbox::to_decimal(ax);
  return {dec.significand, dec.exponent};
}

// The number of digits of v (0 < v < 10^17): bit_width * log10(2) is the
// count or one less.
int digit_count(uint64_t v) {
  const int guess = (std::bit_width(v) * 1233) >> 12;
  return guess + (v >= kPow10[guess] ? 1 : 0);
}

// Rounds the shortest decimal d of a normal double x to p significant
// digits (p <= 15), when that can be done without the exact binary value:
// it then holds x correctly rounded to p digits, trailing zeros dropped.
// False leaves the exact path to the caller.
//
// The shortest digits D are, among the decimals of fewest digits that read
// back as x, the closest to x. So:
// - D of at most p digits is the rounded p digits, zeros after it: a normal
//   double lies within 2^-53 x of D, closer than half a step of the p-digit
//   grid (more than 10^-p x / 2, for p <= 15). Not so for a subnormal:
//   the shortest digits of 4.94e-324 are "5".
// - Otherwise no rounding midpoint M of the p-digit grid lies strictly
//   between x and D: M has p + 1 digits and would read back as x, so it
//   would be shorter than D, or as short and closer to x. Rounding D to p
//   places gives x's digits, unless D is M itself, a tie that only the
//   exact value decides.
bool round_decimal(Decimal& d, int p) {
  // The common case needs no digit count, which would wait on Dragonbox.
  if (d.significand < kPow10[p]) return true;
  const int drop = digit_count(d.significand) - p;
  const uint64_t unit = kPow10[drop];
  const uint64_t kept = d.significand / unit;
  const uint64_t rest = d.significand - kept * unit;
  // D has no trailing zeros, so only a single dropped 5 is a midpoint.
  if (rest == unit / 2) return false;
  // 9.99... may round up to 10.0...: its zeros go with the others.
  d.significand = kept + (rest > unit / 2 ? 1 : 0);
  d.exponent += drop + fmt::detail::dragonbox::remove_trailing_zeros(d.significand);
  return true;
}

// d's digits in `buf` (at least 17 bytes), written back from the end.
SciParts decimal_parts(const Decimal& d, char* buf) {
  char* const end = buf + 17;
  char* const first = write_digits_before(end, d.significand);
  const auto n = static_cast<int>(end - first);
  return {first, static_cast<uint32_t>(n), d.exponent + n - 1};
}

// A double's exact decimal expansion has at most 767 significant digits and
// its exponent is at most 308, so any count from here on gives the exact
// digits with zeros after them, and "g" strips those zeros and never picks
// the exponent form for E >= p. Counts above this write the same text.
constexpr size_t kExactDigits = 800;

// a (normal, positive) rounded to p <= 12 significant digits from one
// product (num_scale_to_digits). Declined near a half, at 10^(p-1) (where
// the decimal exponent may be one too high) and at 10^p, and where the
// power is not exact.
std::optional<Decimal> rounded_directly(double a, int p) {
  const std::optional<ScaledToDigits> s = num_scale_to_digits(a, p);
  if (!s) return std::nullopt;
  const double low = kExactPow10[p - 1];
  if (!(std::fabs(s->scaled - s->nearest) <= 0.49 && s->nearest > low && s->nearest < 10 * low)) {
    return std::nullopt;
  }
  Decimal d{uint64_t(s->nearest), -s->k};
  d.exponent += fmt::detail::dragonbox::remove_trailing_zeros(d.significand);
  return d;
}

// |x| (finite, non-zero) correctly rounded to p significant digits
// (1 <= p <= kExactDigits), in `buf` (at least kExactDigits + 16 bytes);
// the digits may end in zeros.
SciParts rounded_parts(double x, size_t p, char* buf) {
  const double ax = std::fabs(x);
  // Twelve digits or fewer, the usual count, without the shortest digits.
  if (p <= 12 && ax >= std::numeric_limits<double>::min()) {
    if (const std::optional<Decimal> d = rounded_directly(ax, static_cast<int>(p))) {
      return decimal_parts(*d, buf);
    }
  }
  if (p <= 15 && ax >= std::numeric_limits<double>::min()) {
    Decimal d = shortest_decimal(ax);
    if (round_decimal(d, static_cast<int>(p))) return decimal_parts(d, buf);
  }
  // "d.", p - 1 digits, "e-324": p + 7 bytes.
  auto r = std::to_chars(buf, buf + kExactDigits + 16, ax, std::chars_format::scientific,
                         static_cast<int>(p - 1));
  return split_scientific(buf, r.ptr);
}

// Writes |e| with at least `min_width` digits, returns the end.
char* write_exponent_digits(char* out, int e, int min_width) {
  unsigned u = e < 0 ? unsigned(-e) : unsigned(e);
  char tmp[8];
  int n = 0;
  do {
    tmp[n++] = char('0' + u % 10);
    u /= 10;
  } while (u != 0);
  while (n < min_width) tmp[n++] = '0';
  while (n > 0) *out++ = tmp[--n];
  return out;
}

// Positional form shared by the repr and the JSON text: exponent e is
// from -5 to 15 (the callers decide the range). Returns the end.
char* write_positional(char* out, const SciParts& s) {
  const int e = s.exponent;
  const auto n = static_cast<int>(s.count);
  if (e < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int k = 0; k < -e - 1; ++k) *out++ = '0';
    std::memcpy(out, s.digits, s.count);
    return out + s.count;
  }
  if (e + 1 >= n) {
    std::memcpy(out, s.digits, s.count);
    out += s.count;
    for (int k = 0; k < e + 1 - n; ++k) *out++ = '0';
    *out++ = '.';
    *out++ = '0';
    return out;
  }
  std::memcpy(out, s.digits, size_t(e + 1));
  out += e + 1;
  *out++ = '.';
  std::memcpy(out, s.digits + e + 1, size_t(n - e - 1));
  return out + (n - e - 1);
}

// d1[.d2...dn]e±x with the exponent padded to `min_width` digits.
char* write_exponent_form(char* out, const char* digits, size_t count, int e, int min_width) {
  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    std::memcpy(out, digits + 1, count - 1);
    out += count - 1;
  }
  *out++ = 'e';
  *out++ = e < 0 ? '-' : '+';
  return write_exponent_digits(out, e, min_width);
}

}  // namespace

ShortestDigits num_shortest_digits(double x) {
  char buf[32];
  const SciParts s = shortest_parts(x, buf);
  return {std::string(s.digits, s.count), s.exponent};
}

DecimalDigits num_rounded_digits(double x, size_t digits) {
  char buf[kExactDigits + 16];
  const SciParts s = rounded_parts(x, std::clamp<size_t>(digits, 1, kExactDigits), buf);
  size_t kept = s.count;
  while (kept > 1 && s.digits[kept - 1] == '0') --kept;
  return {std::string(s.digits, kept), s.exponent};
}

std::string num_float_repr(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0) return std::signbit(x) ? "-0.0" : "0.0";
  char buf[32];
  const SciParts s = shortest_parts(x, buf);
  char out[40];
  char* p = out;
  if (x < 0) *p++ = '-';
  // Fixed notation while the exponent is in [-4, 16): Python's repr rule.
  if (unsigned(s.exponent + 4) >= 20u) {
    p = write_exponent_form(p, s.digits, s.count, s.exponent, 2);
  } else {
    p = write_positional(p, s);
  }
  return std::string(out, p);
}

char* num_json_float_write(char* out, double x) {
  if (!std::isfinite(x)) return std::copy_n("null", 4, out);
  if (x == 0) return std::copy_n("0.0", 3, out);
  char buf[32];
  const SciParts s = shortest_parts(x, buf);
  char* p = out;
  if (x < 0) *p++ = '-';
  if (s.exponent >= -5 && s.exponent <= 15) return write_positional(p, s);
  return write_exponent_form(p, s.digits, s.count, s.exponent, 1);
}

std::string num_json_float_text(double x) {
  char out[kNumJsonFloatMax];
  return std::string(out, num_json_float_write(out, x));
}

std::string num_format_sig_digits(double value, size_t digits) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  const bool negative = std::signbit(value);
  if (value == 0) return negative ? "-0" : "0";

  const size_t p = std::clamp<size_t>(digits, 1, kExactDigits);
  char sci[kExactDigits + 16];
  const SciParts s = rounded_parts(value, p, sci);
  const int e = s.exponent;

  // The significant digits without trailing zeros: "g" never shows those;
  // the p - kept places after them are zeros.
  size_t kept = s.count;
  while (kept > 1 && s.digits[kept - 1] == '0') --kept;

  char out[kExactDigits + 16];
  char* o = out;
  if (negative) *o++ = '-';
  if (e < -4 || e >= static_cast<int>(p)) {
    o = write_exponent_form(o, s.digits, kept, e, 2);
  } else if (e < 0) {
    *o++ = '0';
    *o++ = '.';
    for (int k = 0; k < -e - 1; ++k) *o++ = '0';
    std::memcpy(o, s.digits, kept);
    o += kept;
  } else {
    // 0 <= e < p: the integer part is the first e + 1 of the p digits.
    const auto int_len = static_cast<size_t>(e) + 1;
    const size_t from_digits = std::min(kept, int_len);
    std::memcpy(o, s.digits, from_digits);
    o += from_digits;
    for (size_t k = from_digits; k < int_len; ++k) *o++ = '0';
    if (kept > int_len) {
      *o++ = '.';
      std::memcpy(o, s.digits + int_len, kept - int_len);
      o += kept - int_len;
    }
  }
  return std::string(out, o);
}

namespace {

// to_chars's scientific text of x, for the counts the shortest digits do
// not decide: sign, digits, point and exponent beside the places.
std::string chars_scientific(double x, size_t places) {
  char small[96];
  if (places <= 64) {
    const auto r = std::to_chars(small, small + sizeof small, x, std::chars_format::scientific,
                                 static_cast<int>(places));
    return std::string(small, r.ptr);
  }
  std::string out(places + 16, '\0');
  const auto r = std::to_chars(out.data(), out.data() + out.size(), x,
                               std::chars_format::scientific, static_cast<int>(places));
  out.resize(static_cast<size_t>(r.ptr - out.data()));
  return out;
}

bool normal_nonzero(double x) {
  const double ax = std::fabs(x);
  return ax >= std::numeric_limits<double>::min() && ax <= std::numeric_limits<double>::max();
}

}  // namespace

std::string num_format_scientific(double x, size_t places) {
  if (places <= 14 && normal_nonzero(x)) {
    Decimal d = shortest_decimal(std::fabs(x));
    if (round_decimal(d, static_cast<int>(places) + 1)) {
      char buf[32];
      const SciParts s = decimal_parts(d, buf);
      char out[48];
      char* o = out;
      if (x < 0) *o++ = '-';
      *o++ = s.digits[0];
      if (places > 0) {
        *o++ = '.';
        for (size_t k = 1; k <= places; ++k) *o++ = k < s.count ? s.digits[k] : '0';
      }
      *o++ = 'e';
      *o++ = s.exponent < 0 ? '-' : '+';
      o = write_exponent_digits(o, s.exponent, 2);
      return std::string(out, o);
    }
  }
  return chars_scientific(x, places);
}

std::string num_format_fixed(double x, size_t places) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  // Up to 309 digits before the point, a sign and the point.
  char small[400];
  if (places <= 64) {
    const auto r = std::to_chars(small, small + sizeof small, x, std::chars_format::fixed, static_cast<int>(places));
    return std::string(small, r.ptr);
  }
  std::string out(places + 330, '\0');
  const auto r = std::to_chars(out.data(), out.data() + out.size(), x, std::chars_format::fixed,
                               static_cast<int>(places));
  out.resize(static_cast<size_t>(r.ptr - out.data()));
  return out;
}

double num_round_to_digits(double x, size_t digits) {
  if (!std::isfinite(x) || x == 0.0) return x;
  // The digits as one integer and the exponent of its last digit: the
  // same decimal value as the "e" text, so reading it gives the same
  // correctly rounded double.
  const DecimalDigits d = num_rounded_digits(x, digits);
  char text[kExactDigits + 16];
  char* end = std::copy(d.digits.begin(), d.digits.end(), text);
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, d.exponent - static_cast<int>(d.digits.size()) + 1).ptr;
  const std::optional<double> r = num_read_double(std::string_view(text, static_cast<size_t>(end - text)));
  return std::copysign(r.value_or(0.0), x);
}

std::optional<uint64_t> num_read_unsigned(std::string_view digits, int base) {
  // from_chars takes a leading minus for a signed type only; the type is
  // unsigned, but say it: a sign, a blank or a "0x" is no digit here.
  if (digits.empty() || base < 2 || base > 36 || digits.front() == '-' || digits.front() == '+') return std::nullopt;
  uint64_t value = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, ec] = std::from_chars(digits.data(), end, value, base);
  if (ec != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::optional<double> num_read_double(std::string_view text) {
  // Check the whole grammar first: from_chars would also take "inf", "nan"
  // and stop early on "1e" or "1.5x".
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* const number = p;

  // The digits before and after the point, found first and read after: a
  // scan that only finds where they end keeps the loop over each byte short.
  const char* const int_begin = p;
  while (p != end && is_ascii_digit(*p)) ++p;
  const char* const int_end = p;
  const char* frac_begin = p;
  const char* frac_end = p;
  if (p != end && *p == '.') {
    frac_begin = ++p;
    while (p != end && is_ascii_digit(*p)) ++p;
    frac_end = p;
  }
  const auto int_digits = size_t(int_end - int_begin);
  const auto frac_digits = size_t(frac_end - frac_begin);
  if (int_digits == 0 && frac_digits == 0) return std::nullopt;
  int64_t written_exp = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool exp_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exp_negative = *p++ == '-';
    if (p == end || !is_ascii_digit(*p)) return std::nullopt;
    for (; p != end && is_ascii_digit(*p); ++p) {
      written_exp = std::min<int64_t>(written_exp * 10 + (*p - '0'), int64_t(1) << 40);
    }
    if (exp_negative) written_exp = -written_exp;
  }
  if (p != end) return std::nullopt;

  // The digits an exact double (at most 2^53) scaled by an exact power of
  // ten (10^22 at most): one multiplication or division, which rounds
  // correctly, so the double from_chars gives. Most typed numbers read so.
  const int64_t scale = written_exp - int64_t(frac_digits);
  if (int_digits + frac_digits <= 19 && scale >= -kMaxExactPow10 && scale <= kMaxExactPow10) {
    // At most 19 digits: the integer fits in 64 bits.
    uint64_t mantissa = 0;
    for (const char* q = int_begin; q != int_end; ++q) mantissa = mantissa * 10 + uint64_t(*q - '0');
    for (const char* q = frac_begin; q != frac_end; ++q) mantissa = mantissa * 10 + uint64_t(*q - '0');
    if (mantissa <= (uint64_t(1) << 53)) {
      const double m = double(mantissa);
      const double value = scale >= 0 ? m * kExactPow10[scale] : m / kExactPow10[-scale];
      return negative ? -value : value;
    }
  }

  double value = 0;
  auto r = std::from_chars(number, end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large reads as an infinity, too small as zero, as strtod does:
    // the decimal exponent of the first non-zero digit, with the written
    // exponent added, tells which.
    constexpr int64_t kFar = int64_t(1) << 40;
    auto first_nonzero = [](const char* from, const char* to) {
      while (from != to && *from == '0') ++from;
      return from;
    };
    bool seen_nonzero = true;
    int64_t lead = 0;
    if (const char* z = first_nonzero(int_begin, int_end); z != int_end) {
      lead = std::min<int64_t>(int_end - z - 1, kFar);
    } else if (const char* f = first_nonzero(frac_begin, frac_end); f != frac_end) {
      lead = -std::min<int64_t>(f - frac_begin + 1, kFar);
    } else {
      seen_nonzero = false;
    }
    value = seen_nonzero && lead + written_exp > 0 ? kInf : 0.0;
  } else if (r.ec != std::errc() || r.ptr != end) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<double> parse_float_literal(std::string_view text) {
  // Digits, points, signs and exponent letters alone, the usual text, have
  // no white space to trim and spell no word.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return is_ascii_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
  });
  std::string_view t = plain ? text : trim_white_space(text);
  if (t.empty()) return std::nullopt;
  if (!plain) {
    if (std::optional<double> word = num_read_inf_nan(t)) return word;
  }
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;

  // Underscores only between two ASCII digits; then only digits, signs,
  // points and exponent letters, at least one digit, and no sign or exponent
  // letter first (the sign was taken above).
  std::string cleaned;
  const bool has_underscore = t.find('_') != std::string_view::npos;
  if (has_underscore) {
    cleaned.reserve(t.size());
    for (size_t k = 0; k < t.size(); ++k) {
      if (t[k] != '_') {
        cleaned.push_back(t[k]);
        continue;
      }
      if (k == 0 || k + 1 == t.size() || !is_ascii_digit(t[k - 1]) || !is_ascii_digit(t[k + 1])) {
        return std::nullopt;
      }
    }
    t = cleaned;
  }
  bool any_digit = false;
  for (const char c : t) {
    if (is_ascii_digit(c)) {
      any_digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
      return std::nullopt;
    }
  }
  if (!any_digit) return std::nullopt;
  if (t[0] == 'e' || t[0] == 'E' || t[0] == '+' || t[0] == '-') return std::nullopt;

  std::optional<double> v = num_read_double(t);
  if (!v) return std::nullopt;
  return negative ? -*v : *v;
}

size_t num_exponent_end(std::string_view t, size_t i) {
  if (i >= t.size() || (t[i] != 'e' && t[i] != 'E')) return i;
  size_t j = i + 1;
  if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
  if (j >= t.size() || !is_ascii_digit(t[j])) return i;
  while (j < t.size() && is_ascii_digit(t[j])) ++j;
  return j;
}

size_t num_decimal_end(std::string_view t, size_t i) {
  const size_t start = i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t int_digits = 0;
  while (i < t.size() && is_ascii_digit(t[i])) ++i, ++int_digits;
  if (i < t.size() && t[i] == '.') {
    size_t frac_digits = 0;
    ++i;
    while (i < t.size() && is_ascii_digit(t[i])) ++i, ++frac_digits;
    if (int_digits == 0 && frac_digits == 0) return start;
  } else if (int_digits == 0) {
    return start;
  }
  return num_exponent_end(t, i);
}

std::optional<double> num_read_inf_nan(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (ascii_iequals(text, "inf") || ascii_iequals(text, "infinity")) return negative ? -kInf : kInf;
  if (ascii_iequals(text, "nan")) return kNaN;
  return std::nullopt;
}

namespace {

// The "C" locale's numbers, made once for the process and never freed.
locale_t c_numeric_locale() {
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

NumCLocaleScope::NumCLocaleScope()
    : previous_(c_numeric_locale() != static_cast<locale_t>(nullptr) ? uselocale(c_numeric_locale())
                                                                       : static_cast<locale_t>(nullptr)) {}

NumCLocaleScope::~NumCLocaleScope() {
  if (previous_ != static_cast<locale_t>(nullptr)) uselocale(previous_);
}

}  // namespace qd
