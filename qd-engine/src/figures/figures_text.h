// figures_text.h: the short texts a figure writes into its small canvas:
// labels of answer quantities, value labels, the plain text of an input
// value, a number read from the front of a text, text shapers, and complex
// numbers read from and written as text.
//
//   figures_truncate_text("Hello world here", 9)       -> "Hello..."
//   figures_lowercase_first("Concentration of ATP")    -> "concentration of ATP"
//   figures_input_label(items, {"Km", std::nullopt})   -> "Michaelis constant (mM)"
//   figures_quantity_text("macroscopic current (positive outward)").convention
//                                                       -> "positive outward"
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

// A quantity's description taken apart for the labels of a figure.
// Parenthesised asides inside the name say the same again ("total
// cell-cycle (doubling) time") and are left out; the one that ends the
// description may say more: a sign convention or form ("equilibrium
// potential (inside minus outside)", "molecular weight (5'-phosphate)") is
// kept, a unit written out or named as another quantity's ("um^3", "unit
// of S") is kept as the unit, and entry hints (examples, ranges, typical
// values, defaults, conditions, how to write the value) are left out. A
// formula's own parentheses ("(1 + E)^n", "gamma (V - E)") stay in the name.
struct FigureQuantityText {
  std::string name;        // "equilibrium potential"
  std::string convention;  // "inside minus outside"; empty for none
  std::string unit;        // "um^3", "unit of S"; empty for none
};
FigureQuantityText figures_quantity_text(std::string_view description);

// The name of figures_quantity_text: the description without its asides
// and hints. "dilution factor of the plated sample (1e6 for a 10^-6
// dilution)" -> "dilution factor of the plated sample".
std::string figures_without_hints(std::string_view text);

// The description as a caption's running text names the quantity: its name,
// then ", " and the convention it states, without hints or unit.
// "equilibrium potential (inside minus outside)" -> "equilibrium potential,
// inside minus outside"; "hypertonic, hypotonic or isotonic (within 1 %)"
// -> "hypertonic, hypotonic or isotonic".
std::string figures_quantity_phrase(std::string_view description);

// Where the unit group of a label starts: the offset of its final " (...)"
// when that is no formula's own ("Rate (per s)" -> 4; "m / Nt" in
// "Mutations (m / Nt)" is part of the name); nullopt when there is none.
std::optional<size_t> figures_unit_group(std::string_view title);

// A quantity's label on an axis: its name capitalised, ", " and the
// convention its description states, the suffix (", entry 2"), then
// " (unit)" with `unit`, or with the unit the description names when
// `unit` is empty or "1". Whole: the axis fits it to its room.
//   ("equilibrium potential (inside minus outside)", "", "V")
//     -> "Equilibrium potential, inside minus outside (V)"
std::string figures_quantity_label(std::string_view description, std::string_view suffix,
                                   std::string_view unit);

// "G1 duration in hours" as "G1 duration": a name without the unit it
// states at its end, where the unit is written apart.
std::string figures_without_stated_unit(std::string name);

// The unit an item's answer line writes after its value: the item's unit
// (its shown one, once figures_show_items has run), else the unit its
// record states, of a dimension or not ("cells/mL", "%", "x g"); "" for a
// plain number. Every note, label and caption writes a value with it.
std::string figures_line_unit(const NamedValue& item);

// figures_quantity_label of the item's meaning (its name when it has none
// or no item has that name), ", entry k" (counted from 1) for an entry, and
// the item's unit.
std::string figures_input_label(std::span<const NamedValue> items, const ItemRef& ref);

// What a title calls the quantity: the item's meaning without asides or
// hints (its name when it has none), capitalised, ", entry k" for an entry.
std::string figures_quantity_name(std::span<const NamedValue> items, const ItemRef& ref);

// What a legend entry or a bar calls a quantity: its name as the item's
// meaning gives it, without asides, hints or a closing "in <unit>" that the
// axis already states ("G1 duration in hours" -> "G1 duration"),
// capitalised, ", entry k" for an entry. Without a meaning the identifier
// is written as words, in its own case ("percent_inhibition" -> "percent
// inhibition", "k" stays "k"): a legend names, it does not write code.
std::string figures_series_name(std::span<const NamedValue> items, const ItemRef& ref);

// The same name from a meaning and the identifier it describes; the closing
// "in <unit>" is dropped only when `unit_stated` (the axis then states it).
std::string figures_name_of(std::string_view meaning, std::string_view identifier, bool unit_stated);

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
