// Doubles to decimal text and back. Shortest round-trip digits come from
// the Schubfach algorithm (R. Giulietti, "The Schubfach way to render
// doubles", 2020): three 128-bit products per double and no loops over
// candidate digits, several times faster than a general to_chars call.
// Digits at a chosen count come from std::to_chars, correctly rounded from
// the exact binary value; reading is std::from_chars behind our own grammar
// check. The writers work in stack buffers and allocate only the returned
// string.

#include "num_text.h"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "unicode_text.h"

namespace qd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------------------
// Schubfach.

__extension__ using Uint128 = unsigned __int128;

// floor(log2(10^e)) and floor(log10(2^e)) for |e| within the double range.
constexpr int floor_log2_pow10(int e) { return (e * 1741647) >> 19; }
constexpr int floor_log10_pow2(int e) { return (e * 315653) >> 20; }
// floor(log10(3/4 * 2^e)): the lower neighbour is closer at a power of two.
constexpr int floor_log10_three_quarters_pow2(int e) { return (e * 315653 - 131237) >> 20; }

constexpr int kPow10Min = -292;
constexpr int kPow10Max = 326;

// g(k) = floor(10^k * 2^(127 - floor(log2 10^k))) + 1: the 128-bit upper
// approximation of 10^k with its top bit set. Computed once, then read-only.
const std::array<Uint128, kPow10Max - kPow10Min + 1>& pow10_table() {
  static const auto table = [] {
    std::array<Uint128, kPow10Max - kPow10Min + 1> t{};
    for (int k = kPow10Min; k <= kPow10Max; ++k) {
      const int shift = 127 - floor_log2_pow10(k);
      mpz_class ten_k;
      mpz_ui_pow_ui(ten_k.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
      mpz_class g;
      if (k >= 0) {
        if (shift >= 0) {
          g = ten_k << shift;
        } else {
          g = ten_k >> -shift;
        }
      } else {
        mpz_class num = mpz_class(1) << shift;
        mpz_fdiv_q(g.get_mpz_t(), num.get_mpz_t(), ten_k.get_mpz_t());
      }
      g += 1;
      const mpz_class hi = g >> 64;
      const mpz_class lo = g - (hi << 64);
      t[size_t(k - kPow10Min)] = (Uint128(mpz_get_ui(hi.get_mpz_t())) << 64) |
                                 Uint128(mpz_get_ui(lo.get_mpz_t()));
    }
    return t;
  }();
  return table;
}

// floor(g * cp / 2^128), with its lowest bit set when the product has a
// fractional part (round to odd keeps the information the comparisons need).
uint64_t round_to_odd(Uint128 g, uint64_t cp) {
  const Uint128 x = Uint128(uint64_t(g)) * cp;
  const Uint128 y = Uint128(uint64_t(g >> 64)) * cp + (x >> 64);
  const auto y0 = static_cast<uint64_t>(y);
  const auto y1 = static_cast<uint64_t>(y >> 64);
  return y1 | (y0 > 1 ? 1 : 0);
}

// The shortest decimal s * 10^k that reads back as ax (finite, positive),
// the closest one when several are shortest; s may end in zeros.
struct Decimal {
  uint64_t s;
  int k;
};

Decimal schubfach(double ax) {
  const auto bits = std::bit_cast<uint64_t>(ax);
  const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
  const auto biased = static_cast<int>(bits >> 52);
  uint64_t c;
  int q;
  if (biased == 0) {
    c = fraction;
    q = -1074;
  } else {
    c = fraction | (uint64_t(1) << 52);
    q = biased - 1075;
  }
  const bool even = (c & 1) == 0;
  const bool lower_closer = fraction == 0 && biased > 1;
  const uint64_t cbl = 4 * c - 2 + (lower_closer ? 1 : 0);
  const uint64_t cb = 4 * c;
  const uint64_t cbr = 4 * c + 2;
  const int k = lower_closer ? floor_log10_three_quarters_pow2(q) : floor_log10_pow2(q);
  const int h = q + floor_log2_pow10(-k) + 1;
  const Uint128 g = pow10_table()[size_t(-k - kPow10Min)];
  const uint64_t vbl = round_to_odd(g, cbl << h);
  const uint64_t vb = round_to_odd(g, cb << h);
  const uint64_t vbr = round_to_odd(g, cbr << h);
  const uint64_t lower = vbl + (even ? 0 : 1);
  const uint64_t upper = vbr - (even ? 0 : 1);

  const uint64_t s = vb / 4;
  if (s >= 10) {
    // One digit fewer, when exactly one of its two neighbours is inside.
    const uint64_t sp = s / 10;
    const bool up_inside = lower <= 40 * sp;
    const bool wp_inside = 40 * sp + 40 <= upper;
    if (up_inside != wp_inside) return {sp + (wp_inside ? 1 : 0), k + 1};
  }
  const bool u_inside = lower <= 4 * s;
  const bool w_inside = 4 * s + 4 <= upper;
  if (u_inside != w_inside) return {s + (w_inside ? 1 : 0), k};
  // Both inside: the closer one, ties to even.
  const uint64_t mid = 4 * s + 2;
  const bool round_up = vb > mid || (vb == mid && (s & 1) != 0);
  return {s + (round_up ? 1 : 0), k};
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr std::array<uint64_t, 20> kPow10U64 = [] {
  std::array<uint64_t, 20> t{};
  uint64_t p = 1;
  for (auto& x : t) {
    x = p;
    p *= 10;
  }
  return t;
}();

// Digits of v (v > 0): the bit length gives the count or one less.
int decimal_length(uint64_t v) {
  const int guess = (std::bit_width(v) * 1233) >> 12;  // * log10(2)
  return guess + (v >= kPow10U64[size_t(guess)] ? 1 : 0);
}

// Writes the n decimal digits of v into out[0..n).
void write_digits(char* out, uint64_t v, int n) {
  char* p = out + n;
  while (v >= 100) {
    const auto pair = static_cast<size_t>(v % 100) * 2;
    v /= 100;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  }
  if (v >= 10) {
    const auto pair = static_cast<size_t>(v) * 2;
    *--p = kDigitPairs[pair + 1];
    *--p = kDigitPairs[pair];
  } else {
    *--p = static_cast<char>('0' + v);
  }
}

// A double's scientific digits: the digits without the point and the
// decimal exponent of the first digit.
struct SciParts {
  const char* digits;  // points into the caller's buffer
  size_t count;
  int exponent;
};

// The shortest digits of |x| (finite, non-zero) in `buf` (at least 20 bytes).
SciParts shortest_parts(double x, char* buf) {
  Decimal d = schubfach(std::fabs(x));
  // Drop trailing zeros, eight at a time first: integers come out padded.
  while (d.s % 100000000 == 0) {
    d.s /= 100000000;
    d.k += 8;
  }
  // Fewer than eight zeros are left: remove four, two, then one.
  if (d.s % 10000 == 0) {
    d.s /= 10000;
    d.k += 4;
  }
  if (d.s % 100 == 0) {
    d.s /= 100;
    d.k += 2;
  }
  if (d.s % 10 == 0) {
    d.s /= 10;
    ++d.k;
  }
  const int n = decimal_length(d.s);
  write_digits(buf, d.s, n);
  return {buf, size_t(n), d.k + n - 1};
}

// Turns the shortest digits of a normal double (in buf, described by s)
// into its correctly rounded p digits (p <= 15), when that can be done
// without the exact binary value; false leaves the exact path to the caller.
//
// For a normal double the grid of decimals with at most 15 significant
// digits is coarser than the spacing of doubles, so:
// - shortest digits of at most p places are the rounded p digits, zeros
//   after them;
// - otherwise no rounding midpoint of the p-digit grid lies strictly
//   between the double and its shortest digits (such a midpoint would have
//   p + 1 places and read back as the same double, so it would be the
//   shorter text when n >= p + 2, or share a coarser-than-ulp grid with the
//   shortest digits when p + 1 <= 15), and rounding the shortest digits to
//   p places gives the same result, unless they end exactly on the
//   midpoint, a tie that only the exact value decides.
bool round_shortest(char* buf, SciParts& s, size_t p) {
  const size_t n = s.count;
  if (n <= p) return true;
  if (p == 15 && n == 16) return false;
  if (n == p + 1 && buf[p] == '5') return false;
  s.count = p;
  if (buf[p] < '5') return true;
  size_t k = p;
  while (k > 0 && buf[k - 1] == '9') buf[--k] = '0';
  if (k == 0) {
    // 9.99... rounds up to 10.0...: one leading digit, exponent one higher.
    buf[0] = '1';
    s.count = 1;
    ++s.exponent;
  } else {
    ++buf[k - 1];
  }
  return true;
}

// Parses "d[.ddd]e±x" in place: the point is removed by moving the first
// digit one place right, so the digits are contiguous.
SciParts split_scientific(char* first, char* last) {
  char* e = std::find(first, last, 'e');
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+'), last, exponent);
  if (e - first > 1) {
    // "d.ddd": shift d over the point.
    first[1] = first[0];
    return {first + 1, size_t(e - first - 1), exponent};
  }
  return {first, 1, exponent};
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

// A double's exact decimal expansion has at most 767 significant digits and
// its exponent is at most 308, so any count from here on gives the exact
// digits with zeros after them, and "g" strips those zeros and never picks
// the exponent form for E >= p. Counts above this write the same text.
constexpr size_t kExactDigits = 800;

}  // namespace

ShortestDigits num_shortest_digits(double x) {
  char buf[32];
  const SciParts s = shortest_parts(x, buf);
  return {std::string(s.digits, s.count), s.exponent};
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

std::string num_json_float_text(double x) {
  if (!std::isfinite(x)) return "null";
  if (x == 0) return "0.0";
  char buf[32];
  const SciParts s = shortest_parts(x, buf);
  char out[40];
  char* p = out;
  if (x < 0) *p++ = '-';
  if (s.exponent >= -5 && s.exponent <= 15) {
    p = write_positional(p, s);
  } else {
    p = write_exponent_form(p, s.digits, s.count, s.exponent, 1);
  }
  return std::string(out, p);
}

std::string num_format_sig_digits(double value, size_t digits) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  const bool negative = std::signbit(value);
  if (value == 0) return negative ? "-0" : "0";

  const size_t p = std::clamp<size_t>(digits, 1, kExactDigits);
  // "d.", p - 1 digits, "e-324": p + 7 bytes; fixed output adds at most
  // "-0.000" before the digits.
  char sci[kExactDigits + 16];
  SciParts s{};
  bool have_digits = false;
  if (p <= 15 && std::fabs(value) >= std::numeric_limits<double>::min()) {
    s = shortest_parts(value, sci);
    have_digits = round_shortest(sci, s, p);
  }
  if (!have_digits) {
    auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific,
                           static_cast<int>(p - 1));
    s = split_scientific(sci, r.ptr);
  }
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

std::optional<double> num_read_double(std::string_view text) {
  // Check the whole grammar first: from_chars would also take "inf", "nan"
  // and stop early on "1e" or "1.5x".
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* const number = p;

  // The decimal exponent of the first non-zero digit, before the written
  // exponent is added; it tells overflow from underflow.
  int64_t lead = 0;
  bool seen_nonzero = false;
  size_t int_digits = 0, frac_digits = 0;
  for (; p != end && is_digit(*p); ++p, ++int_digits) {
    if (seen_nonzero) {
      lead = std::min<int64_t>(lead + 1, int64_t(1) << 40);
    } else if (*p != '0') {
      seen_nonzero = true;
      lead = 0;
    }
  }
  if (p != end && *p == '.') {
    ++p;
    for (; p != end && is_digit(*p); ++p, ++frac_digits) {
      if (!seen_nonzero && *p != '0') {
        seen_nonzero = true;
        lead = -std::min<int64_t>(int64_t(frac_digits) + 1, int64_t(1) << 40);
      }
    }
  }
  if (int_digits == 0 && frac_digits == 0) return std::nullopt;
  int64_t written_exp = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool exp_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exp_negative = *p++ == '-';
    if (p == end || !is_digit(*p)) return std::nullopt;
    for (; p != end && is_digit(*p); ++p) {
      written_exp = std::min<int64_t>(written_exp * 10 + (*p - '0'), int64_t(1) << 40);
    }
    if (exp_negative) written_exp = -written_exp;
  }
  if (p != end) return std::nullopt;

  double value = 0;
  auto r = std::from_chars(number, end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large reads as an infinity, too small as zero, as strtod does.
    value = seen_nonzero && lead + written_exp > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (r.ec != std::errc() || r.ptr != end) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<double> parse_float_literal(std::string_view text) {
  std::string_view t = trim_white_space(text);
  if (t.empty()) return std::nullopt;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;

  // inf, infinity and nan in any ASCII case.
  if (t.size() <= 8) {
    char lower[8];
    for (size_t k = 0; k < t.size(); ++k) {
      const char c = t[k];
      lower[k] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    const std::string_view l(lower, t.size());
    if (l == "inf" || l == "infinity") {
      return negative ? -std::numeric_limits<double>::infinity()
                      : std::numeric_limits<double>::infinity();
    }
    if (l == "nan") return std::numeric_limits<double>::quiet_NaN();
  }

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
      if (k == 0 || k + 1 == t.size() || !is_digit(t[k - 1]) || !is_digit(t[k + 1])) {
        return std::nullopt;
      }
    }
    t = cleaned;
  }
  bool any_digit = false;
  for (const char c : t) {
    if (is_digit(c)) {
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

}  // namespace qd
