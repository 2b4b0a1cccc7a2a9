// answer_line.h: one result line of a computed answer, as the answer page
// shows it; compute.h fills the lines and compute_units.h writes them in the
// units the user works in.
//
//   AnswerLine{"V1", "volume of stock", "0.5", "0.5", "mL"}
#pragma once

#include <string>

namespace qd::desktop {

struct AnswerLine {
  std::string symbol;      // an output symbol, or the name of the quantity solved for
  std::string meaning;     // from the form's row of that name, else the capability's output; may be empty
  std::string shown_value; // numbers to 6 significant digits, texts as they stand
  std::string full_value;  // every digit: a text itself, a number's JSON text, else compact JSON
  std::string unit;        // empty for dimensionless results

  friend bool operator==(const AnswerLine&, const AnswerLine&) = default;
};

}  // namespace qd::desktop
