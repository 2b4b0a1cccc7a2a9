// The figure templates and number texts. g++ 12 has no <format>, and the
// runtime's format mini-language reads ".1" as one significant digit, so the
// figures keep this small filler of their own.
#include "figures/figures_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <climits>
#include <cstdint>

#include <unicode/utf8.h>

#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

void append_non_finite(std::string& out, double x) {
  if (std::isnan(x)) {
    out += "NaN";
  } else {
    out += x < 0 ? "-inf" : "inf";
  }
}

// `digits` (0 to 6) decimals of a double below 2^51 / 10^digits in size,
// rounded as printf rounds the exact binary value (ties to even): the
// scaled value's floor and its distance to the next half, each found exact
// by one fused multiply-add. False, with nothing written, for any other.
bool append_fixed_short(std::string& out, double x, int digits) {
  static constexpr double kTens[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
  if (digits < 0 || digits > 6) return false;
  const double p = kTens[digits];
  const double a = std::fabs(x);
  if (!(a * p < 0x1p51)) return false;
  double q = std::floor(a * p);
  if (std::fma(a, p, -q) < 0.0) q -= 1.0;  // a * p rounded up to a whole number
  const double past_half = std::fma(a, p, -(q + 0.5));
  if (past_half > 0.0 || (past_half == 0.0 && static_cast<uint64_t>(q) % 2 != 0)) q += 1.0;
  char buf[32];
  char* end = buf + sizeof buf;
  char* at = end;
  auto n = static_cast<uint64_t>(q);
  for (int i = 0; i < digits; ++i) {
    *--at = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (digits > 0) *--at = '.';
  do {
    *--at = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  if (std::signbit(x)) *--at = '-';
  out.append(at, end);
  return true;
}

// `digits` decimals of the exact binary value, rounded ties to even: what
// printf's "%.*f" writes in the "C" locale, which std::to_chars with a
// precision is bound to match, at a fraction of printf's cost (a sweep's
// path writes thousands of coordinates). A text that would not fit the
// buffer is written in a string of its size.
void append_fixed(std::string& out, double x, int digits) {
  if (!std::isfinite(x)) {
    append_non_finite(out, x);
    return;
  }
  // The coordinates and numbers of a figure, nearly all of them.
  if (append_fixed_short(out, x, digits)) return;
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, digits);
  if (r.ec == std::errc()) {
    out.append(buf, r.ptr);
    return;
  }
  out += num_format_fixed(x, static_cast<size_t>(std::max(digits, 0)));
}

void append_argument(std::string& out, const FigureArg& arg, int digits) {
  const auto& v = arg.value();
  if (const double* x = std::get_if<double>(&v)) {
    if (digits >= 0) {
      append_fixed(out, *x, digits);
    } else {
      out += figures_number_text(*x);
    }
  } else if (const uint64_t* n = std::get_if<uint64_t>(&v)) {
    if (digits < 0) out += std::to_string(*n);
  } else if (digits < 0) {
    out += std::get<std::string_view>(v);
  }
}

}  // namespace

std::string figures_fixed_text(double x, int digits) {
  std::string out;
  append_fixed(out, x, digits);
  return out;
}

std::string figures_number_text(double x) {
  std::string out;
  if (!std::isfinite(x)) {
    append_non_finite(out, x);
    return out;
  }
  // Shortest round trip in fixed notation: at most 309 + 17 + 2 characters.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  out.assign(buf, r.ptr);
  return out;
}

std::string figures_template(std::string_view tmpl, std::initializer_list<FigureArg> args) {
  return figures_template(tmpl, std::span<const FigureArg>(args.begin(), args.size()));
}

std::string figures_template(std::string_view tmpl, std::span<const FigureArg> args) {
  std::string out;
  out.reserve(tmpl.size() + 16 * args.size());
  size_t next = 0;  // the argument a bare "{}" takes
  for (size_t i = 0; i < tmpl.size(); ++i) {
    const char c = tmpl[i];
    if (c == '}' && i + 1 < tmpl.size() && tmpl[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < tmpl.size() && tmpl[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    const size_t close = tmpl.find('}', i);
    if (close == std::string_view::npos) {
      out.append(tmpl.substr(i));
      break;
    }
    const std::string_view spec = tmpl.substr(i + 1, close - i - 1);
    const size_t colon = spec.find(':');
    const std::string_view index_text = spec.substr(0, colon);
    size_t index = next;
    if (!index_text.empty()) {
      size_t parsed = 0;
      const auto r = std::from_chars(index_text.data(), index_text.data() + index_text.size(), parsed);
      if (r.ec == std::errc() && r.ptr == index_text.data() + index_text.size()) index = parsed;
    }
    int digits = -1;
    if (colon != std::string_view::npos) {
      const std::string_view format = spec.substr(colon + 1);
      if (format == ".1") digits = 1;
      else if (format == ".2") digits = 2;
    }
    if (index < args.size()) append_argument(out, args[index], digits);
    next = index + 1;
    i = close;
  }
  return out;
}

std::string figures_xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, length, c);
    const char32_t cp = c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c);
    switch (cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: {
        // Characters XML 1.0 forbids would leave the document ill-formed
        // and the figure undrawn.
        const bool forbidden = (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') ||
                               cp == 0xFFFE || cp == 0xFFFF;
        utf8_append(out, forbidden ? char32_t{0xFFFD} : cp);
      }
    }
  }
  return out;
}

}  // namespace qd
