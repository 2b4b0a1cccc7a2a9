// number_shapes.h: numbers as people type them, read with the shape they
// are written in, so that a reader can tell what was written apart from
// what it means and say which number a person wrote.
//
//   read_typed_number("13,000")->value        // 13000: digit groups
//   read_typed_number("1,5")->shape            // NumberShape::DecimalComma, value 1.5
//   read_typed_number("1x10^-6")->value       // 1e-06
//   read_typed_number("4.6 Mb")->rest         // "Mb", value 4.6
//   read_count_multiplier("Mb")->factor       // 1e6, count word "b"
//
// Pure functions of their arguments; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qd {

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
std::optional<TypedNumber> read_typed_number(std::string_view text);

// A count multiplier at the start of the text after a number: "k" or "K"
// (a thousand), "M" (a million), "G" (a billion), or the words thousand,
// million, billion, bn; it may be followed by a count word that runs into
// it ("kb", "Mbp") or stands after a blank ("million cells").
struct CountMultiplier {
  double factor = 1.0;
  std::string_view word;  // the count word after it, "" for none
};
std::optional<CountMultiplier> read_count_multiplier(std::string_view rest);

}  // namespace qd
