// sample_values.h: whether a value can be a sample's, judged against what
// its record declares (pack.h): an input's physical range, the scale its
// meaning and its kind make plausible, the range its procedure's rule
// holds for; an output's range and plausible scale. Such a value is still
// read, computed and shown: the note says why no sample has it, and the
// window writes it under the value's box or line.
//
//   sample_input_note(T, 37.0)        // T in K: "T is too small for any sample: a sample in water ..."
//   sample_text_note(seq, "ACGT...")  // 96 letters: "seq has 96 letters: the Wallace rule holds for ..."
//   sample_output_note(C, 150000.0)   // mol/m^3: "C is too large for any sample: no solute is ..."
//   sample_output_note(N, 0.4)        // a mean of less than one molecule per cell: nullopt
//
// Pure functions of their arguments; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/json.h"
#include "pack/pack.h"

namespace qd {

// Why `values` (an input's number, or each entry of its list, in the
// input's own unit: SI for a quantity, the stated unit for a plain number)
// cannot be a sample's, or where its procedure's rule does not hold for
// them; nullopt where every one can be. A NaN says nothing.
std::optional<std::string> sample_input_note(const ProcInput& input, std::span<const double> values);
inline std::optional<std::string> sample_input_note(const ProcInput& input, double value) {
  return sample_input_note(input, std::span<const double>(&value, 1));
}

// The same of a text input, by the length of its text in letters (the
// bases of a sequence): nullopt where its rule holds for that length, or
// the input declares no such range.
std::optional<std::string> sample_text_note(const ProcInput& input, std::string_view text);

// Why an output's value (a number, or a list of numbers, in the output's
// own unit, as the Answer gives it) cannot be a sample's; nullopt where it
// can, and for any other value.
std::optional<std::string> sample_output_note(const ProcOutput& output, const JsonValue& value);

// The note of an answer's value by its name: the procedure's output of that
// name, else its input of that name (a quantity solved for, in SI);
// nullopt where the procedure has neither or the value can be a sample's.
std::optional<std::string> sample_value_note(const Procedure& procedure, std::string_view name,
                                             const JsonValue& value);

}  // namespace qd
