// typed_value.h: one reading of a value a person typed for an input, shared
// by the form's boxes, a pasted column and the question reader. Given the
// input and the text written for it (and the unit text where it is written
// apart), the value in the input's own unit, or a refusal with a code and a
// sentence. It never guesses. A number with a point or a comma before
// exactly three digits reads two ways ("2,500": 2.5 or 2500); it is taken
// as the evidence says, in this order: the input (a reading its range or
// wholeness rules out, where the other is possible; then a reading outside
// the scale its meaning makes plausible, where the other lies inside it);
// the writer's own marks
// in the same writing, the system's number convention and the grammar of
// numbers (reading_context.h: "80.163" is 80.163); where nothing decides,
// it is refused with both readings offered.
//
//   rate: "elongation rate in nucleotides per second", 0 to 1000 nt/s
//   typed_value_read(rate, "2400 nt/min", "")   -> 40
//   typed_value_read(rate, "2.400 kb/min", "")  -> 40 (2400 kb/min is 40000 nt/s, past its range)
//   RCF: "in multiples of g"
//   typed_value_read(rcf, "13000", "")          -> 13000
//   typed_value_read(rcf, "13,000", "")         -> refused, thousands_comma: choices "13" and "13000"
//   typed_value_read(rcf, "13.000", "")         -> refused, thousands_point: choices "13" and "13000"
//   typed_value_read(rcf, "13,000", "", reading_context_of("at 4.5 min")) -> 13000,
//       read_as "13000: your decimals have a point, as in 4.5, so a comma sets thousands apart"
//   MW: molar mass
//   typed_value_read(mw, "80.163 g/mol", "")    -> 80.163 g/mol (a point is the decimal point)
//   MW: "molar mass of the protein", plausibly 100 g/mol to 50 MDa
//   typed_value_read(mw_protein, "47.200 g/mol", "", reading_context_of("l = 1.5 cm")) -> 47200 g/mol,
//       read_as "47200: 47.2 is too small for MW; a protein's molar mass runs from about 100 g/mol ..."
//   counts: "cells counted in each large square", a list
//   typed_value_read(counts, "1 042, 38", "")   -> [1042, 38]
//   typed_value_read(counts, "1,042; 1,038", "")-> [1042, 1038] (1.042 cells is no count)
//   dilution: "dilution factor ... (2 for 1:1 trypan blue)"
//   typed_value_read(dilution, "1:1", "")       -> 2
//   typed_value_read(dilution, "1:4", "")       -> refused, parts_ratio: choices "5" and "4"
//   ratio: "insert:vector molar ratio"
//   typed_value_read(ratio, "1:5", "")          -> 0.2 (its description's order)
//   typed_value_read(ratio, "vector:insert 1:5", "") -> 5
//   typed_value_read(ratio, "1:1", "")          -> 1
//   typed_value_read(plate_dilution, "2.5e-6", "") -> 400000, read_as "factor 400000"
//   C1: molar concentration
//   typed_value_read(c1, "10", "mM")            -> 10 mmol/L, SI 10
//   f: "fraction of Vmax (0 to 1)"
//   typed_value_read(f, "90", "")               -> refused, share_above_one: meant 0.9
//   T: temperature
//   typed_value_read(temp, "310", "deg C")      -> refused, kelvin_in_celsius: meant 310 (K)
//   td: time
//   typed_value_read(td, "1:30", "hours")       -> 5400 s
//   t: "times after the shut-off in minutes", a list
//   typed_value_read(t, "0, 1, 2, 4", "h")      -> [0, 60, 120, 240]
//   typed_value_read(t, "0\n30\n60", "")        -> [0, 30, 60] (cells pasted one a line)
//   typed_value_read(t, "0 0.5 1 2 h^1", "")    -> [0, 30, 60, 120] (the unit after a list is every entry's)
//   N: "cell counts or optical densities", a list
//   typed_value_read(n, "[40, 55, 2k]", "")     -> [40, 55, 2000] (a multiplier glued to a number is its own)
//   typed_value_read(n, "5,000,000; 500,000", "") -> [5000000, 500000] (the first shows the commas group thousands)
//   typed_value_read(n, "1,180; 2,390", "")     -> refused, thousands_comma: choices "1.18; 2.39" and "1180; 2390"
//   typed_value_read(n, "0.210\n3,140\n6.280", "") -> refused, list_two_readings: a point and a comma
//       before three digits; choices "0.210\n3.14\n6.28" and "0.210\n3140\n6.28"
//
// Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pack/input_value.h"
#include "pack/pack.h"
#include "pack/reading_context.h"

namespace qd {

// Why a typed value was refused. The form and the reader branch on these,
// never on the sentence.
enum class TypedRefusal : uint8_t {
  none,
  empty,               // nothing typed
  not_a_number,        // no number where one is needed
  not_one_number,      // "1 5", "0.5 5", two numbers where one is taken
  unit_unknown,        // a word after the number that no unit reads
  unit_other_kind,     // a unit of another kind ("5 mL" for a concentration)
  unit_missing,        // a quantity with no unit at all
  per_cent_sign,       // a per-cent box's number without its "%"
  per_cent_not_taken,  // a "%" where the input takes no per cent
  thousands_point,     // "13.000": 13 or 13000, both possible for the input
  thousands_comma,     // "2,500": 2.5 or 2500, both possible for the input
  list_two_readings,   // a list that reads two ways: by its separators ("1,250, 2,500"), by its entries'
                       // marks ("0.210; 3,140"), by a multiplier after it ("1, 2, 4 million")
  parts_ratio,         // "1:4" for a dilution counted in parts: 5 (1 + 4 parts) or 4
  range_written,       // "5-10 nM": a range, not one value
  kelvin_in_celsius,   // a temperature above 150 typed in degC
  share_above_one,     // "90" for a fraction from 0 to 1 (90%), "1.95" for an efficiency (a factor per cycle)
  not_whole,           // an integer input given a fraction ("2.5" colonies)
  too_large,           // beyond the largest double
  list_entry,          // an entry of a list that does not read
  million_or_molar,    // "4.2M" for an input that counts things and names a molar concentration
};

// What decided which reading a value took, where its text reads two ways
// ("84,007": 84.007 or 84007). The reader and the form say it beside the
// value; the question outcome carries it by name (typed_decided_by_name).
enum class TypedDecidedBy : uint8_t {
  one_reading,  // the text reads one way only: "0.1", "84.5"
  range,        // the input's range or wholeness takes one reading only
  plausible,    // the input's plausible scale holds one reading only
  writer,       // the writer's own marks in the same writing ("2,5": a decimal comma)
  convention,   // the number convention of the system the program runs on
  grammar,      // the grammar of numbers: a point before three digits, not "000", is the decimal point
  own_copy,     // the text is the program's own copy, read with the mark it was written with
};

// "one_reading", "range", "plausible", "writer", "convention", "grammar",
// "own_copy".
std::string_view typed_decided_by_name(TypedDecidedBy by);

// The value read: a number or a list of numbers, in the input's own unit
// (SI for a quantity; the stated unit for a plain number: minutes for
// "times in minutes"; a fraction for a per-cent box of a fraction).
struct TypedValue {
  bool is_list = false;
  bool integer = false;  // for an integer input: the value is whole
  double value = 0.0;
  std::vector<double> list;
  // How the engine is handed it: the number (or the list) as a text, with
  // the unit the strict unit reader reads ("10 mmol/L", "0.5", "[0, 60]").
  // A unit the user wrote is kept (in its strict spelling) so that answers
  // and figures can show the value in it.
  std::string number_text;  // "10", "0, 60, 120"
  std::string unit_text;    // "mmol/L", "" for a plain number
  // What the text was read as, where that is not the number written: a
  // dilution typed as the dilution itself ("1/2", "2.5e-6") reads as its
  // factor, and the form shows this beside the box: "factor 400000".
  std::string read_as;
  // What chose this reading where the text reads two ways.
  TypedDecidedBy decided_by = TypedDecidedBy::one_reading;

  InputValue engine_value() const;
};

// The note a box shows under itself for the value it read, "read as " and
// read_as ("read as 84.007: your decimals have a comma, as in 2,5"); empty
// where the box shows none. The question reader says a placed value's
// reading in these same words.
std::string typed_value_note(const TypedValue& value);

// One of the readings of a text that reads two ways: the whole text to put
// in the box for it, and the value that text reads as, in the input's own
// unit. Typed back in the same box, the text reads as exactly that value:
// only what is in doubt is rewritten ("2500" for "2,500"), and in a list
// every entry in the same doubt is rewritten alike ("1.18; 2.39" or "1180;
// 2390" for "1,180; 2,390").
struct TypedChoice {
  TypedChoice() = default;
  TypedChoice(std::string text_, double value_, std::vector<double> list_ = {})
      : text(std::move(text_)), value(value_), list(std::move(list_)) {}

  std::string text;
  // The number; for a list, the value this reading gives the entry the
  // refusal names (TypedReading::entry), or the first of the entries it
  // sets that entry apart into ("1" of "1, 250" for "1,250").
  double value = 0.0;
  // For a list, every entry's value in order; empty for one number.
  std::vector<double> list;
};

struct TypedReading {
  std::optional<TypedValue> value;
  TypedRefusal refusal = TypedRefusal::none;
  std::string message;  // for the user, naming the input: "RCF: 13.000 may be 13 or 13000 ..."
  // The value that means what was typed, where there is exactly one, in
  // the same unit as TypedValue::value ("90" for a fraction from 0 to 1:
  // 0.9; "310" with degC: 310 K); a hint offers it. `meant_text` writes it
  // for the value box as the message names it ("0.9", "0.9%", "310") and
  // `meant_unit` for the unit box ("K", "pS"; empty where that box is to
  // stay as it is).
  std::optional<double> meant;
  std::string meant_text;
  std::string meant_unit;
  // Where the text reads two ways and the input rules neither out: each
  // reading, for the form to offer as a one-click choice (`meant` is then
  // empty). For a list, `entry` is the entry's text that reads two ways.
  std::vector<TypedChoice> choices;
  std::string entry;

  bool ok() const { return value.has_value(); }
};

// Reads `text` (and `unit_text`, the unit typed apart, may be empty) for
// `input`, whose facts and quantity kind the loader filled, within the
// writing `context` describes (the question, the form page; the text's own
// marks come first). A reading the writer's marks, the system's convention
// or the input's plausible scale decided says so in TypedValue::read_as
// ("74.551: your decimals have a point, as in 0.2").
TypedReading typed_value_read(const ProcInput& input, std::string_view text, std::string_view unit_text,
                              const ReadingContext& context);

// The same with no evidence beyond the text itself and the grammar of
// numbers. `example` is not read: nearness to a worked example never
// decides between two readings; the parameter stays for the callers that
// pass it.
TypedReading typed_value_read(const ProcInput& input, std::string_view text, std::string_view unit_text,
                              std::optional<double> example = std::nullopt);

// typed_value_read(input, text, unit_text) for a caller that asks only
// whether the text reads and, if not, why: the same value and refusal
// code, but a unit of another kind is refused with no message and no
// meant value (the account of a question asks every input of a
// capability, and drops what they say).
TypedReading typed_value_read_quietly(const ProcInput& input, std::string_view text, std::string_view unit_text);

// A number's text alone that reads two ways ("2,250", "13.000"), read as
// the writing `context` decides it before any input judges it: its value,
// its number_text, what decided it and the note a box shows (read_as:
// "2.25: your decimals have a comma, as in 50,5"). nullopt where the text
// reads one way (its one value is the caller's) or the writing decides
// nothing. The readers that take a number apart from any box (an entry of
// a ratio, a volume of a mix, a fold) read it so.
std::optional<TypedValue> typed_number_decided(std::string_view text, const ReadingContext& context);

// Whether a number's text may be read two ways, so that only the input it
// is given to can tell which: a point or a comma before exactly three
// digits ("13.000", "4,760", "2.500", "−3,320").
bool typed_number_two_readings(std::string_view text);

}  // namespace qd
