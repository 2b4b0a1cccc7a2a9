// form_numbers.h: numbers as people type them into a form box, read so that
// a refusal can say which number they wrote and how to write it; and
// numbers written back for a box.
//
//   form_read_typed_number("13,000")->value        // 13000: digit groups
//   form_read_typed_number("1,5")->shape            // NumberShape::DecimalComma, value 1.5
//   form_read_typed_number("1x10^-6")->value       // 1e-06
//   form_read_typed_number("4.6 Mb")->rest         // "Mb", value 4.6
//   form_read_multiplier("Mb")->factor             // 1e6, count word "b"
//   form_number_text(4600000.0)                    // "4600000"
//   form_power_text(1e6)                           // "1e6"
//
// Pure functions of their arguments; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qd::desktop {

// How the number of a text is written.
enum class NumberShape : uint8_t {
  Plain,         // 12, -1.5e3, .5: a float literal
  Grouped,       // digit groups: 13,000  13 000  13_000  13'000  1.234.567  1,234.5
  DecimalComma,  // 1,5  1.234,5
  Power,         // 1x10^-6  1×10⁻⁶  10^6  5*10**3
  Fraction,      // a/b
  Ratio,         // a:b
};

struct TypedNumber {
  double value = 0.0;    // the number written; a/b for a fraction or a ratio
  double first = 0.0;    // a of a/b or a:b, else the value
  double second = 1.0;   // b of a/b or a:b, else 1
  NumberShape shape = NumberShape::Plain;
  bool per_cent = false;  // a "%" follows it (not applied to the value)
  std::string_view rest;  // what follows the number and its "%", white space trimmed
};

// The number at the start of a (trimmed) text, or nullopt when the text
// does not start with one. A minus may be "-" or U+2212. Digit groups of
// three are read whatever their separator (",", "_", "'", ".", a blank or
// a narrow blank); a comma that does not group thousands is a decimal
// comma. "1 5" is the number 1 followed by "5".
std::optional<TypedNumber> form_read_typed_number(std::string_view text);

// A count multiplier at the start of the text after a number: "k" or "K"
// (a thousand), "M" (a million), "G" (a billion), or the words thousand,
// million, billion, bn; it may be followed by a count word that runs into
// it ("kb", "Mbp") or stands after a blank ("million cells").
struct CountMultiplier {
  double factor = 1.0;
  std::string_view word;  // the count word after it, "" for none
};
std::optional<CountMultiplier> form_read_multiplier(std::string_view rest);

// A number written for a form box or a hint: to 12 significant digits,
// positional from 0.0001 to below 1e16 (4600000), else as 1e16 or 2.5e-7.
std::string form_number_text(double x);
// The same in powers of ten from a million up, for a number typed as one:
// 1e6, 4.6e6.
std::string form_power_text(double x);

}  // namespace qd::desktop
