// figures_text.h: the short texts a figure writes into its small canvas:
// labels of answer quantities, value labels, the plain text of an input
// value, a number read from the front of a text, text shapers, and complex
// numbers read from and written as text.
//
//   figures_truncate_text("Hello world here", 9)       -> "Hello..."
//   figures_lowercase_first("Concentration of ATP")    -> "concentration of ATP"
//   figures_input_label(items, {"Km", std::nullopt})   -> "Michaelis constant (mM)"
//   figures_parse_number_prefix("\u22123 mV")          -> (-3, "mV")
//   figures_complex_text(0.5, -1.25)                   -> "0.5 - 1.25i"
//
// Character counts count Unicode scalar values; case mappings are the full
// ones ("ß" upper-cased is "SS"). Every operation is a pure function.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "figures/figures_records.h"
#include "json/json.h"
#include "pack/input_value.h"

namespace qd {

// The text unchanged when it has at most n characters; else its first n - 3
// characters, trailing white space removed, and "...". Callers pass n >= 3.
std::string figures_truncate_text(std::string_view text, size_t n);

// The first character upper-cased (full mapping); the rest unchanged. A
// first word with a capital after its first letter ("dsDNA", "pH") is
// written that way on purpose and stays as it is.
std::string figures_capitalize(std::string_view text);

// The first character lower-cased when the first word is a capitalised word
// (an upper-case letter, then at least one more character, all lower-case):
// "Km" -> "km", while "ATP", "X", "Km2" and "pH" stay as they are, and so do
// the people's names the model's quantities carry ("Michaelis constant",
// "Hill coefficient").
std::string figures_lowercase_first(std::string_view text);

// The text before its last " (" when the text ends with ")":
// "Rate (per s)" -> "Rate"; otherwise the text unchanged.
std::string figures_strip_parenthetical(std::string_view text);

// The text without its parenthesised hints, each " (...)" group left out:
// "dilution factor (1e6 for a 10^-6 dilution) of the sample" ->
// "dilution factor of the sample". Figures write a quantity's unit in
// parentheses, so a description's asides must not look like one.
std::string figures_without_hints(std::string_view text);

// The display label of a quantity: the item's meaning without its hints (or
// the name when it has none or no item has that name), capitalised and cut
// to 48 characters,
// then ", entry k" (counted from 1) for an entry, then " (unit)" unless the
// unit is empty or "1".
std::string figures_input_label(std::span<const NamedValue> items, const ItemRef& ref);

// "yes" / "no" for a boolean, the string itself for a string of 1 to 48
// characters; absent for anything else.
std::optional<std::string> figures_value_label(const JsonValue& value);

// The plain text of an input value: a text as it is, an integer in decimal,
// a double as the runtime writes a float ("2.0"), a JSON boolean "true" /
// "false", a JSON string itself; absent for other JSON values.
std::optional<std::string> figures_value_text(const InputValue& value);

// The finite number at the start of a text such as "5 mM" or "2.5e-3 mol"
// (white space trimmed, U+2212 read as "-") and the trimmed rest; absent when
// there is none or the rest starts like an expression ("(", "*", "+", "-",
// "/", "^").
std::optional<std::pair<double, std::string>> figures_parse_number_prefix(std::string_view text);

// A complex number: real and imaginary part, both finite.
struct FigureComplex {
  double re = 0.0;
  double im = 0.0;

  friend bool operator==(const FigureComplex&, const FigureComplex&) = default;
};

// A JSON number (imaginary part 0) or an object with numbers "re" and "im";
// absent for anything else or a part that is not finite.
std::optional<FigureComplex> figures_complex_from_value(const JsonValue& value);

// "1 + 2i", "0.5 - 1.25i"; the real part alone when the imaginary part is
// zero. Parts with 4 significant digits.
std::string figures_complex_text(double re, double im);

}  // namespace qd
