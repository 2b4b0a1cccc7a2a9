// Fuzz target for the readers of typed numbers. For any text:
// - coerce_read_number gives a finite double, or a message that starts with
//   the input's name and ends "is not a number" or "is not a finite number";
// - the plain reading of a number input gives no NaN unless the text holds
//   a "/" (only a quotient reads the word nan);
// - on texts made only of ASCII digits, signs, points and exponent letters
//   without a "/", the two readers are one reader: both read the same
//   double, or neither reads (the plain reading may also give an infinity,
//   which the other refuses as not finite);
// - a text that is_integer_text accepts reads as a number once its
//   underscores are gone (commas the number reader drops itself), or, past
//   the range of a double (some 309 digits), is refused as not finite;
// - a plain number x written with "%" after it reads as x / 100, or as x
//   when the percentage keeps its written size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "pack/coerce.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "coerce_number_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

bool only_float_characters(std::string_view text) {
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    if (!ok) return false;
  }
  return true;
}

bool same_double(double a, double b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qd::InputValue value = qd::InputValue::from_text(text);

  const qd::CoerceResult<double> number = qd::coerce_read_number(value, "x");
  if (number.ok()) {
    if (!std::isfinite(*number)) fail("a number read is not finite", text);
  } else {
    const std::optional<std::string>& m = number.error().message;
    if (!m) fail("a failure without a message", text);
    const bool worded = m->starts_with("x: ") && (m->ends_with(" is not a number") ||
                                                  m->ends_with(" is not a finite number"));
    if (!worded) fail("an unexpected message", *m);
  }

  const std::optional<double> plain =
      qd::coerce_read_plain_number(value, qd::PercentReading::Fraction);
  const bool quotient = text.find('/') != std::string::npos;
  if (plain && std::isnan(*plain) && !quotient) fail("a plain number is NaN", text);

  if (!text.empty() && !quotient && only_float_characters(text)) {
    if (number.ok() != (plain && std::isfinite(*plain))) fail("the readers disagree", text);
    if (number.ok() && !same_double(*number, *plain)) fail("the readers read apart", text);
  }

  // A "%" after a number that reads divides it by 100, or keeps its size.
  if (plain && text.find('%') == std::string::npos) {
    const qd::InputValue with_sign = qd::InputValue::from_text(text + "%");
    const std::optional<double> share =
        qd::coerce_read_plain_number(with_sign, qd::PercentReading::Fraction);
    const std::optional<double> written =
        qd::coerce_read_plain_number(with_sign, qd::PercentReading::Written);
    if (!share || !written) fail("a number with a per cent sign does not read", text);
    const bool nan = std::isnan(*plain);
    if (!nan && !same_double(*share, *plain / 100.0)) fail("a share is not a hundredth", text);
    if (!nan && !same_double(*written, *plain)) fail("a written percentage changes size", text);
  }

  if (qd::is_integer_text(text)) {
    std::string digits;
    for (char c : text) {
      if (c != '_') digits.push_back(c);
    }
    const qd::CoerceResult<double> whole =
        qd::coerce_read_number(qd::InputValue::from_text(digits), "x");
    const bool too_large = !whole.ok() && whole.error().message &&
                           whole.error().message->ends_with(" is not a finite number");
    if (!whole.ok() && !too_large) fail("integer text that is no number", text);
  }
  return 0;
}
