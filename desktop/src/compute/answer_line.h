// answer_line.h: one result line of a computed answer, as the answer page
// shows it; compute.h fills the lines and compute_units.h writes them in the
// units the user works in.
//
//   AnswerLine{"V1", "volume of stock", "0.5", "0.5", "mL", {"V1_uL"}}
#pragma once

#include <string>
#include <vector>

namespace qd::desktop {

struct AnswerLine {
  std::string symbol;      // an output symbol, or the name of the quantity solved for
  std::string meaning;     // from the form's row of that name, else the capability's output; may be empty
  std::string shown_value; // numbers to 6 significant digits, texts as they stand
  std::string full_value;  // every digit the engine keeps, written as the line writes it; a text itself
  std::string unit;        // the unit the value is shown in; empty for a plain number
  // The outputs that only repeat this one in a fixed unit ("t_min" beside
  // t): shown as this line, not as lines of their own.
  std::vector<std::string> twins = {};
  // Why no sample has this value, as the engine judges it against what its
  // record declares (pack/sample_values.h); shown under the line, the
  // value still shown. Empty for a value a sample can have.
  std::string note = {};

  friend bool operator==(const AnswerLine&, const AnswerLine&) = default;
};

}  // namespace qd::desktop
