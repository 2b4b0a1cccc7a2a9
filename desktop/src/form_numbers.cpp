// form_numbers.cpp: numbers written for form boxes.
#include "form_numbers.h"

#include <cmath>

#include "text/num_text.h"

namespace qd::desktop {

namespace {

// x to 12 significant digits, positional while its exponent is in
// [-4, most], else as 4.6e6 or 2.5e-7.
std::string number_text(double x, int most) {
  if (x == 0.0 || !std::isfinite(x)) return x == 0.0 ? "0" : std::string();
  const DecimalDigits d = num_rounded_digits(x, 12);
  std::string out = x < 0 ? "-" : "";
  const int e = d.exponent;
  const std::string& digits = d.digits;
  if (e >= -4 && e <= most) {
    if (e < 0) {
      out += "0." + std::string(static_cast<size_t>(-e - 1), '0') + digits;
    } else if (static_cast<size_t>(e) + 1 >= digits.size()) {
      out += digits + std::string(static_cast<size_t>(e) + 1 - digits.size(), '0');
    } else {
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

}  // namespace qd::desktop
