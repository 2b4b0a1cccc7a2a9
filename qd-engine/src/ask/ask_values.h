// ask_values.h: the small readers of values written in running text that
// every step of the question reader shares: the unit written after a number,
// a written list of numbers, and how two written numbers or two runs of
// tokens are compared.
//
//   tokens = ask_tokenize("1000 um^2/s");
//   ask_read_unit_text(tokens, 0)            -> {"um^2/s", count 5, the unit}
//   ask_parse_value_literal("(1, 2.50, .5)") -> [1, 2.50, 0.5]   (numbers as written)
//   input_value_to_json(InputValue::from_float(5.0)) -> the number written "5.0"
//   close(1.0, 1.0 + 1e-10)                  -> true
//
// The readers report nothing: a text that is not a unit or a list gives
// nullopt and the caller goes on. Every operation is a pure function of its
// arguments and may run on any thread. Work is bounded whatever the input:
// a unit spans at most kAskMaxUnitTokens tokens, a list at most
// kAskMaxListElements elements per array and four levels of brackets.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/tokens.h"
#include "json/json.h"
#include "pack/input_value.h"
#include "pack/units.h"
#include "pack/units_written.h"

namespace qd {

// The most tokens a unit after a number occupies ("L/(mol*cm)" is seven,
// "M^-1 cm^-1" eight).
inline constexpr size_t kAskMaxUnitTokens = 8;
// The most elements one array of a number list holds.
inline constexpr size_t kAskMaxListElements = 2000;
// The deepest bracket the scanner enters (0 is the outer list); the number
// list test then keeps three levels of the four.
inline constexpr int kAskMaxScanDepth = 3;

// The unit written after a number token.
struct UnitReading {
  std::string text;  // the unit's tokens' written texts joined: "um^2/s"
  size_t count = 0;  // tokens after the number that it occupies, 1..7
  Unit unit;         // what ask_parse_unit gives for text
  // The unit as the form fields read it, so that "number engine_text" reads
  // as the number in this unit: text where units_parse_unit reads it, else
  // written out ("mM/s" -> "mmol/(L*s)", "minutes" -> "min").
  std::string engine_text;
};

// A unit after a number as the question reader reads it: a unit of the
// vocabulary of written units (units_read_written: symbols, the molar
// shorthand, names in words, powers without "^"), but not a count ("bp",
// "nt/s", "cells/mL"), which ask_read_count_unit reads with its scale.
std::optional<WrittenUnit> ask_parse_unit(std::string_view text);

// Whether two doubles agree within one part in 1e9 of the larger magnitude.
// A NaN or an infinity is close to nothing, not even to itself.
bool close(double a, double b);

// Two JSON numbers whose texts read as finite close doubles, or two arrays
// of equal length whose elements are so in order; false for anything else.
bool json_numbers_close(const JsonValue& a, const JsonValue& b);

// The longest run of tokens after tokens[position] (a number token) that is
// written as one unit and parses (ask_parse_unit): at most seven tokens,
// every one after the first glued to the one before, the first a word, "%",
// "°", or the 1 of a reciprocal unit ("0.72 1/h"), numbers otherwise only
// from the second on, and only the symbols / ^ * ( ) ° % - among them.
// nullopt when no prefix of the run parses, or position is not before the
// end. Reads the tokens only.
//   "25 degC" -> "degC" (1)   "20%" -> "%" (1)   "0.72 1/h" -> "1/h" (3)
//   "5 mM" -> "mM" (1), engine text "mmol/L"   "0.72 1" -> none
std::optional<UnitReading> ask_read_unit_text(std::span<const QuestionToken> tokens,
                                              size_t position);

// One written list of numbers as a JSON array, nested at most three levels
// deep with at most 2000 elements per array: read as JSON first, so numbers
// keep their text ("2.50"); a text in parentheses reads as the same text in
// brackets; only when the JSON reader refuses the text does the scanner
// read it (a trailing comma, .5, 1., +1). nullopt for anything else,
// including valid JSON that is not a number list (a lone number, strings,
// booleans, an object).
std::optional<JsonValue> ask_parse_value_literal(std::string_view text);

// Whether a parsed literal is a flat list of exactly these numbers: where
// the one reading of a list agrees with the literal, the literal is kept,
// whole numbers whole.
bool ask_list_holds(const JsonValue& literal, const std::vector<double>& numbers);

// The scanner behind ask_parse_value_literal: a bracketed list starting at
// chars[position] (code points), lists nested inside it read at depth + 1.
// Numbers are written in their shortest round-trip form (+1 -> 1.0). On
// success position stands after the closing bracket; on failure its value
// is unspecified. nullopt beyond kAskMaxScanDepth, on a number that does not
// read or is not finite, on more than 2000 elements, on any other character
// and at an early end of the text.
std::optional<JsonValue> ask_scan_number_list(std::span<const char32_t> chars, size_t& position,
                                              int depth);

// Whether value is a number, or an array of at most 2000 elements each of
// which passes at level + 1, with level + 1 at most 2. The elements of a
// top-level array are tested at level 0.
bool is_number_list(const JsonValue& value, int level);

// How deeply a written list nests: the arrays met stepping into the first
// element while it is an array; 0 for a value that is no array, 1 for a
// flat list and for an empty one.
size_t ask_list_depth(const JsonValue& value);

// An input value as JSON: Int as its decimal text, a finite Float in the
// float text form with ".0" on whole values (so Int 5 and Float 5.0 stay
// apart), a NaN or infinite Float as null, Text as a string, JSON as a copy.
JsonValue input_value_to_json(const InputValue& value);

// Whether some position of the two runs holds tokens that disagree: two
// number tokens agree when their values are finite and close, any other
// pair when their written texts are byte-identical ("mM" is not "mm").
// The caller compares runs of equal length; runs of unequal length differ.
bool token_runs_differ(std::span<const QuestionToken> a, std::span<const QuestionToken> b);

}  // namespace qd
