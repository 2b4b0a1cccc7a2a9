// form_numbers.cpp: numbers written for form boxes.
#include "form/form_numbers.h"

#include <cmath>

#include "text/num_text.h"

namespace qd::desktop {

namespace {

// x to 12 significant digits, positional while its exponent is in
// [-4, most], else as 4.6e6 or 2.5e-7.
std::string number_text(double x, int most) {
  // Both zeros give "0", so a negative zero loses its sign here; infinities and NaN give an empty
  // text.
  if (x == 0.0 || !std::isfinite(x)) return x == 0.0 ? "0" : std::string();
  const DecimalDigits d = num_rounded_digits(x, 12);
  std::string out = x < 0 ? "-" : "";
  const int e = d.exponent;
  const std::string& digits = d.digits;
  if (e >= -4 && e <= most) {
    // Digits "25" with exponent -4 get three zeros after the point: "0.00025".
    if (e < 0) {
      out += "0." + std::string(static_cast<size_t>(-e - 1), '0') + digits;
    } else if (static_cast<size_t>(e) + 1 >= digits.size()) {
      // Digits "46" with exponent 6 need seven places, so five zeros are appended: "4600000".
      out += digits + std::string(static_cast<size_t>(e) + 1 - digits.size(), '0');
    } else {
      // Digits "125" with exponent 1 split after two: "12.5".
      out += digits.substr(0, static_cast<size_t>(e) + 1) + "." + digits.substr(static_cast<size_t>(e) + 1);
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  return out + "e" + std::to_string(e);
}

}  // namespace

std::string form_number_text(double x) { return number_text(x, 15); }

std::string form_whole_number_text(std::string_view text) {
  const size_t point = text.find('.');
  if (point == std::string_view::npos || text.find_first_of("eE") != std::string_view::npos) {
    return std::string(text);
  }
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = text.substr(point + 1);
  const size_t sign = !whole.empty() && (whole[0] == '-' || whole[0] == '+') ? 1 : 0;
  // At least one digit must stand before the point, so ".0" and "-.0" come back unchanged.
  const bool digits = whole.size() > sign && whole.find_first_not_of("0123456789", sign) == std::string_view::npos;
  // An empty fraction ("5.") or a second point ("1.0.0") fails this test, and the text is kept.
  const bool zeros = !fraction.empty() && fraction.find_first_not_of('0') == std::string_view::npos;
  if (!digits || !zeros) return std::string(text);
  // "-0.0" is the negative zero, which "-0" (an integer) is not.
  if (whole[0] == '-' && whole.find_first_not_of('0', 1) == std::string_view::npos) return std::string(text);
  // A plus sign and leading zeros survive: "+007.00" gives "+007".
  return std::string(whole);
}

std::string form_one_way_text(std::string_view text, char mark) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  out.reserve(text.size() + 4);
  for (size_t i = 0; i < text.size();) {
    // The mark counts only right after a digit of the input, so ".500" is left alone.
    if (text[i] == mark && i > 0 && digit(text[i - 1])) {
      size_t end = i + 1;
      while (end < text.size() && digit(text[end])) ++end;
      out.append(text.substr(i, end - i));
      // For "36.431", i is 2 and end is 6, which leaves three digits and adds the zero. Scanning
      // resumes at end, so a following mark is tested too: "1,250,000" becomes "1,2500,0000".
      if (end - i - 1 == 3) out += '0';
      i = end;
      continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace qd::desktop
