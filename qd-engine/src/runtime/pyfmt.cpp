// Python's format builtin. Every presentation is written in three steps, as
// {fmt} does: the digits of the number, then its layout (sign, grouping,
// alternate-form prefix), then the padding to the width.
#include "runtime/pyfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

#include "text/ascii.h"
#include "text/num_text.h"
#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "runtime/pymath.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

bool is_align_char(char c) { return c == '<' || c == '>' || c == '=' || c == '^'; }

// Bytes of the UTF-8 character starting at s[i]; clipped to the text, so a
// stray byte counts as one character and nothing reads past the end.
size_t char_bytes(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = 1;
  if (b >= 0xF0) {
    n = 4;
  } else if (b >= 0xE0) {
    n = 3;
  } else if (b >= 0xC0) {
    n = 2;
  }
  return std::min(n, s.size() - i);
}

// A run of ASCII digits as an unsigned number; nullopt when it does not fit
// in 64 bits. Advances i past the run.
std::optional<uint64_t> read_digits(std::string_view s, size_t& i) {
  uint64_t v = 0;
  bool overflow = false;
  for (; i < s.size() && is_ascii_digit(s[i]); ++i) {
    const uint64_t d = static_cast<uint64_t>(s[i] - '0');
    if (v > (UINT64_MAX - d) / 10) overflow = true;
    v = v * 10 + d;
  }
  if (overflow) return std::nullopt;
  return v;
}

void append_uint(std::string& out, uint64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// `run` with `sep` before every character but the first at which the count
// of characters left, this one included, is a multiple of `every`.
void append_grouped(std::string& out, std::string_view run, char sep, size_t every) {
  for (size_t k = 0; k < run.size(); ++k) {
    if (k > 0 && (run.size() - k) % every == 0) out.push_back(sep);
    out.push_back(run[k]);
  }
}

// Groups the leading run of decimal digits (after an optional "-"); the rest
// of the text (fraction, exponent, "%") follows unchanged.
std::string group_leading_digits(std::string_view text, char sep, size_t every) {
  size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t end = start;
  while (end < text.size() && is_ascii_digit(text[end])) ++end;
  std::string out;
  out.reserve(text.size() + (end - start) / every);
  out.append(text.substr(0, start));
  append_grouped(out, text.substr(start, end - start), sep, every);
  out.append(text.substr(end));
  return out;
}

// ---------------------------------------------------------------------------
// The float core. It reads the format text itself rather than a FormatFields,
// because it must also make sense of formats that did not parse.

std::string nonfinite_text(double x) {
  if (std::isnan(x)) return "nan";  // never "-nan": the sign of a NaN is not shown
  return x < 0 ? "-inf" : "inf";
}

// Correctly rounded from the exact binary value, ties to even (to_chars with
// a precision is exact, unlike printf on some platforms): num_format_fixed,
// and num_format_scientific, which writes to_chars's text faster while the
// shortest digits decide it.
std::string chars_with_precision(double x, std::chars_format fmt, uint64_t precision) {
  if (!std::isfinite(x)) return nonfinite_text(x);
  if (fmt == std::chars_format::scientific) {
    return num_format_scientific(x, static_cast<size_t>(precision));
  }
  return num_format_fixed(x, static_cast<size_t>(precision));
}

std::string fixed_text(double x, uint64_t precision, char sep) {
  std::string t = chars_with_precision(x, std::chars_format::fixed, precision);
  if (sep != 0) return group_leading_digits(t, sep, 3);
  return t;
}

// The core's result, and whether it had to clamp a precision beyond the
// limits (pyfmt_format refuses those; pyfmt_float writes the clamped text).
struct FloatText {
  std::string text;
  bool clamped = false;
};

uint64_t clamp_precision(uint64_t p, uint64_t limit, bool& clamped) {
  if (p <= limit) return p;
  clamped = true;
  return limit;
}

FloatText float_core(double x, std::string_view s) {
  FloatText out;
  size_t i = 0;
  bool plus = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-' || s[i] == ' ')) plus = s[i++] == '+';
  if (i < s.size() && s[i] == 'z') ++i;  // negative zero stays negative
  if (i < s.size() && s[i] == '#') ++i;  // no alternate form for floats
  // "_" groups like ",", with its own character, as Python does.
  char sep = 0;
  if (i < s.size() && (s[i] == ',' || s[i] == '_')) sep = s[i++];

  size_t type_at = i;
  while (type_at < s.size() && s[type_at] != '%' && !is_ascii_letter(s[type_at])) ++type_at;
  const std::string_view precision_part = s.substr(i, type_at - i);
  const std::string_view type = s.substr(type_at);

  std::optional<uint64_t> precision;
  if (precision_part.size() >= 2 && precision_part[0] == '.') {
    size_t j = 1;
    if (precision_part[j] == '+') ++j;
    const size_t digits_at = j;
    const std::optional<uint64_t> v = read_digits(precision_part, j);
    if (j == precision_part.size() && j > digits_at) {
      // An overflowing precision is far beyond any limit: saturate.
      precision = v.value_or(UINT64_MAX);
    }
  }

  if (type.size() >= 2) {
    out.text = num_float_repr(x);
  } else {
    switch (type.empty() ? '\0' : type[0]) {
      case 'f':
      case 'F': {
        const uint64_t p = clamp_precision(precision.value_or(6), kPyFmtMaxFixedPrecision, out.clamped);
        out.text = fixed_text(x, p, sep);
        break;
      }
      case 'e':
      case 'E': {
        const uint64_t p = clamp_precision(precision.value_or(6), kPyFmtMaxFixedPrecision, out.clamped);
        out.text = chars_with_precision(x, std::chars_format::scientific, p);
        break;
      }
      case '%': {
        const uint64_t p = clamp_precision(precision.value_or(6), kPyFmtMaxFixedPrecision, out.clamped);
        out.text = fixed_text(x * 100.0, p, sep);
        out.text.push_back('%');
        break;
      }
      case 'g':
      case 'G':
      case '\0': {
        const uint64_t fallback = type.empty() ? 12 : 6;
        const uint64_t p = clamp_precision(precision.value_or(fallback), kPyFmtMaxSigPrecision, out.clamped);
        out.text = num_format_sig_digits(x, static_cast<size_t>(p));
        if (sep != 0) out.text = group_leading_digits(out.text, sep, 3);
        break;
      }
      default:
        out.text = num_float_repr(x);
        break;
    }
  }
  if (plus && (out.text.empty() || out.text[0] != '-')) out.text.insert(out.text.begin(), '+');
  return out;
}

// The outer layer: a width, an alignment or the space sign. The number is
// written by the core under an inner format holding only what the core reads,
// then split into sign and body and padded.
FloatText float_text(double x, std::string_view format) {
  if (format.empty()) return {num_float_repr(x), false};
  const std::optional<FormatFields> f = pyfmt_parse_format(format);
  if (!f || (f->width == 0 && f->align == 0 && f->sign != ' ')) return float_core(x, format);

  std::string inner;
  if (f->sign == '+') inner.push_back('+');
  if (f->grouping != 0) inner.push_back(f->grouping);
  if (f->precision) {
    inner.push_back('.');
    append_uint(inner, *f->precision);
  }
  inner.append(f->type);
  FloatText t = inner.empty() ? FloatText{num_float_repr(x), false} : float_core(x, inner);

  std::string_view sign;
  std::string_view body = t.text;
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
    sign = body.substr(0, 1);
    body.remove_prefix(1);
  } else if (f->sign == ' ') {
    sign = " ";
  }
  return {pyfmt_pad(*f, sign, {}, body, '>'), t.clamped};
}

PyError precision_too_large() { return py_unsupported("format precision too large"); }

// N of a format that is only ".N" and "g", N one or two digits.
std::optional<size_t> plain_sig_precision(std::string_view format) {
  if (format.size() < 3 || format.size() > 4 || format[0] != '.' || format.back() != 'g') {
    return std::nullopt;
  }
  size_t n = 0;
  for (char c : format.substr(1, format.size() - 2)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + size_t(c - '0');
  }
  return n;
}

PyResult<std::string> format_double(double x, std::string_view format) {
  FloatText t = float_text(x, format);
  if (t.clamped) return precision_too_large();
  return std::move(t.text);
}

PyResult<std::string> format_complex(double re, double im, std::string_view format) {
  FloatText r = float_text(re, format);
  FloatText i = float_text(im, format);
  if (r.clamped || i.clamped) return precision_too_large();
  std::string out = std::move(r.text);
  if (i.text.empty() || (i.text[0] != '-' && i.text[0] != '+')) out.push_back('+');
  out += i.text;
  out.push_back('j');
  return out;
}

// The precision N of an exact Fraction format: "." then an optional "+", one to
// 16 digits, and "f". Anything else, "+.5f" included, takes the float path.
std::optional<uint64_t> exact_fraction_precision(std::string_view format) {
  if (format.size() < 3 || format[0] != '.' || format.back() != 'f') return std::nullopt;
  std::string_view digits = format.substr(1, format.size() - 2);
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  size_t i = 0;
  const std::optional<uint64_t> n = read_digits(digits, i);
  if (i != digits.size()) return std::nullopt;
  return n;  // 16 digits always fit
}

PyResult<std::string> format_fraction_exact(const mpq_class& q, uint64_t n) {
  // The work and the text grow with 10^N; the float presentations stop at
  // the same number of decimals.
  if (n > kPyFmtMaxFixedPrecision) return precision_too_large();
  try {
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(n));
    const mpq_class scaled(q * mpq_class(scale));
    mpz_class r = fraction_round_half_even(scaled);
    const bool negative = sgn(r) < 0 || (sgn(r) == 0 && sgn(q) < 0);
    r = abs(r);
    std::string digits = r.get_str(10);
    if (digits.size() <= n) digits.insert(0, static_cast<size_t>(n) + 1 - digits.size(), '0');
    std::string out;
    out.reserve(digits.size() + 2);
    if (negative) out.push_back('-');
    const size_t int_len = digits.size() - static_cast<size_t>(n);
    out.append(digits, 0, int_len);
    if (n > 0) {
      out.push_back('.');
      out.append(digits, int_len, std::string::npos);
    }
    return out;
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

// ---------------------------------------------------------------------------
// Integers.

enum class IntPresentation : uint8_t { Decimal, Binary, Octal, HexLower, HexUpper, Char, None };

IntPresentation int_presentation(std::string_view type) {
  if (type.empty()) return IntPresentation::Decimal;
  if (type.size() != 1) return IntPresentation::None;  // one non-ASCII character
  switch (type[0]) {
    case 'd':
    case 'n': return IntPresentation::Decimal;  // n is d: no locale
    case 'b': return IntPresentation::Binary;
    case 'o': return IntPresentation::Octal;
    case 'x': return IntPresentation::HexLower;
    case 'X': return IntPresentation::HexUpper;
    case 'c': return IntPresentation::Char;
    default: return IntPresentation::None;
  }
}

int radix_of(IntPresentation p) {
  switch (p) {
    case IntPresentation::Binary: return 2;
    case IntPresentation::Octal: return 8;
    case IntPresentation::HexLower:
    case IntPresentation::HexUpper: return 16;
    default: return 10;
  }
}

std::string_view prefix_of(IntPresentation p) {
  switch (p) {
    case IntPresentation::Binary: return "0b";
    case IntPresentation::Octal: return "0o";
    case IntPresentation::HexLower: return "0x";
    case IntPresentation::HexUpper: return "0X";
    default: return {};
  }
}

// The checks of a digit presentation that come before any digit is written.
PyStatus check_int_format(const FormatFields& f, IntPresentation p) {
  if (f.precision) return py_value_error("Precision not allowed in integer format specifier");
  if (f.grouping == ',' && p != IntPresentation::Decimal) {
    return py_value_error("Cannot specify ',' with '" + std::string(f.type) + "'.");
  }
  return PyOk{};
}

PyResult<std::optional<std::string>> format_char(const FormatFields& f, bool in_range, uint32_t cp) {
  // The surrogates cannot be written in UTF-8.
  if (!in_range || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return py_value_error("%c arg not in range(0x110000)");
  }
  std::string body;
  utf8_append(body, static_cast<char32_t>(cp));
  return std::optional<std::string>(pyfmt_pad(f, {}, {}, body, '<'));
}

// Layout and padding once the digits of the magnitude are written.
std::string finish_int(const FormatFields& f, IntPresentation p, bool negative, std::string_view digits) {
  // Every digit of the magnitude is grouped, hexadecimal letters included.
  std::string grouped;
  if (f.grouping != 0) {
    grouped.reserve(digits.size() + digits.size() / 3);
    append_grouped(grouped, digits, f.grouping, p == IntPresentation::Decimal ? 3 : 4);
    digits = grouped;
  }
  std::string_view sign;
  if (negative) {
    sign = "-";
  } else if (f.sign == '+') {
    sign = "+";
  } else if (f.sign == ' ') {
    sign = " ";
  }
  const std::string_view prefix = f.alternate ? prefix_of(p) : std::string_view{};
  return pyfmt_pad(f, sign, prefix, digits, '>');
}

}  // namespace

// ---------------------------------------------------------------------------

std::optional<FormatFields> pyfmt_parse_format(std::string_view s) {
  FormatFields f;
  size_t i = 0;
  if (!s.empty()) {
    const size_t first = char_bytes(s, 0);
    if (first < s.size() && is_align_char(s[first])) {
      f.fill = s.substr(0, first);
      f.align = s[first];
      i = first + 1;
    } else if (is_align_char(s[0])) {
      f.align = s[0];
      i = 1;
    }
  }
  if (i < s.size() && (s[i] == '+' || s[i] == '-' || s[i] == ' ')) f.sign = s[i++];
  if (i < s.size() && s[i] == 'z') ++i;
  if (i < s.size() && s[i] == '#') {
    f.alternate = true;
    ++i;
  }
  if (i < s.size() && s[i] == '0') {
    f.zero = true;
    ++i;
  }
  const std::optional<uint64_t> width = read_digits(s, i);
  if (!width || *width > kPyFmtMaxWidth) return std::nullopt;
  f.width = static_cast<uint32_t>(*width);
  if (i < s.size() && (s[i] == ',' || s[i] == '_')) f.grouping = s[i++];
  if (i < s.size() && s[i] == '.') {
    ++i;
    const size_t digits_at = i;
    const std::optional<uint64_t> p = read_digits(s, i);
    if (i == digits_at || !p) return std::nullopt;
    f.precision = *p;
  }
  if (i < s.size() && i + char_bytes(s, i) < s.size()) return std::nullopt;  // two or more left
  f.type = s.substr(i);
  if (f.zero && f.align == 0) {
    f.fill = "0";
    f.align = '=';
  }
  return f;
}

std::string pyfmt_pad(const FormatFields& format, std::string_view sign, std::string_view prefix,
                      std::string_view body, char default_align) {
  std::string out;
  // Counting characters walks the text; most formats have no width at all.
  const size_t n = format.width == 0 ? 0 : utf8_char_count(sign) + utf8_char_count(prefix) + utf8_char_count(body);
  if (format.width <= n) {
    out.reserve(sign.size() + prefix.size() + body.size());
    out.append(sign).append(prefix).append(body);
    return out;
  }
  const size_t k = format.width - n;
  size_t before = 0;
  size_t between = 0;
  switch (format.align != 0 ? format.align : default_align) {
    case '<': break;
    case '=': between = k; break;
    case '^': before = k / 2; break;
    default: before = k; break;  // '>'
  }
  const size_t after = k - before - between;
  out.reserve(sign.size() + prefix.size() + body.size() + k * format.fill.size());
  auto fill = [&](size_t count) {
    for (size_t j = 0; j < count; ++j) out.append(format.fill);
  };
  fill(before);
  out.append(sign).append(prefix);
  fill(between);
  out.append(body);
  fill(after);
  return out;
}

std::string pyfmt_group_commas(std::string_view number) { return group_leading_digits(number, ',', 3); }

std::string pyfmt_fixed(double x, uint64_t precision, bool comma) {
  return fixed_text(x, std::min(precision, kPyFmtMaxFixedPrecision), comma ? ',' : 0);
}

std::string pyfmt_float(double x, std::string_view format) { return float_text(x, format).text; }

PyResult<std::optional<std::string>> pyfmt_int(int64_t value, std::string_view format) {
  const std::optional<FormatFields> f = pyfmt_parse_format(format);
  if (!f) return std::optional<std::string>();
  const IntPresentation p = int_presentation(f->type);
  if (p == IntPresentation::None) return std::optional<std::string>();
  if (p == IntPresentation::Char) {
    return format_char(*f, value >= 0 && value <= 0x10FFFF, static_cast<uint32_t>(value & 0x1FFFFF));
  }
  QD_CHECK(check_int_format(*f, p));
  // Unsigned negation: the magnitude of INT64_MIN fits.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char buf[72];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, radix_of(p));
  if (p == IntPresentation::HexUpper) {
    for (char* c = buf; c != r.ptr; ++c) {
      if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
    }
  }
  return std::optional<std::string>(finish_int(*f, p, value < 0, std::string_view(buf, r.ptr)));
}

PyResult<std::optional<std::string>> pyfmt_int(const mpz_class& value, std::string_view format) {
  if (mpz_fits_slong_p(value.get_mpz_t())) {  // a long always fits in 64 bits
    return pyfmt_int(static_cast<int64_t>(value.get_si()), format);
  }
  const std::optional<FormatFields> f = pyfmt_parse_format(format);
  if (!f) return std::optional<std::string>();
  const IntPresentation p = int_presentation(f->type);
  if (p == IntPresentation::None) return std::optional<std::string>();
  // Beyond the range of a long, so far beyond the last code point.
  if (p == IntPresentation::Char) return format_char(*f, false, 0);
  QD_CHECK(check_int_format(*f, p));
  try {
    const mpz_class magnitude = abs(value);
    std::string digits;
    if (p == IntPresentation::Decimal) {
      QD_TRY(digits, bigint_to_text_limited(magnitude));
    } else {
      // A negative base asks GMP for upper-case letters.
      const int base = p == IntPresentation::HexUpper ? -16 : radix_of(p);
      digits = magnitude.get_str(base);
    }
    return std::optional<std::string>(finish_int(*f, p, sgn(value) < 0, digits));
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

PyResult<std::string> pyfmt_format(const PyValue& value, std::string_view format) {
  switch (value.tag()) {
    case PyTag::Bool:
      if (format.empty()) return std::string(value.as_bool() ? "True" : "False");
      [[fallthrough]];
    case PyTag::Int: {
      const int64_t v = value.as_int();
      if (format.empty()) return int_to_text(v);
      QD_TRY(std::optional<std::string> text, pyfmt_int(v, format));
      if (text) return std::move(*text);
      return format_double(static_cast<double>(v), format);  // rounds to nearest
    }
    case PyTag::BigInt: {
      if (format.empty()) return bigint_to_text_limited(value.bigint());
      QD_TRY(std::optional<std::string> text, pyfmt_int(value.bigint(), format));
      if (text) return std::move(*text);
      QD_TRY(const double x, py_to_f64(value));  // Overflow beyond the double range
      return format_double(x, format);
    }
    case PyTag::Float:
      if (format.empty()) return num_float_repr(value.as_float());
      // ".12g" and its kind, the format every output goes through, straight
      // to the digit writer the general reading of the format ends in.
      if (std::optional<size_t> p = plain_sig_precision(format)) {
        return num_format_sig_digits(value.as_float(), *p);
      }
      return format_double(value.as_float(), format);
    case PyTag::Complex:
      if (format.empty()) return py_str(value);
      return format_complex(value.re(), value.im(), format);
    case PyTag::Fraction: {
      if (format.empty()) return py_str(value);
      if (const std::optional<uint64_t> n = exact_fraction_precision(format)) {
        return format_fraction_exact(value.fraction(), *n);
      }
      QD_TRY(const double x, py_to_f64(value));
      return format_double(x, format);
    }
    case PyTag::Str:
      if (format.empty()) return value.str();
      break;
    default:
      if (format.empty()) return py_str(value);
      break;
  }
  return py_unsupported("format spec " + std::string(format) + " for this value");
}

}  // namespace qd
