// ask_bounds.h: what an input's record says its values may be, and how its
// description says a written form maps to a value, so that the question
// reader never places a value that the input cannot mean.
//
//   input "dilution", assumptions ["dilution >= 1"]
//   ask_input_bounds(model, procedure, input)        -> lower 1 (not strict)
//   input "E" (meaning "... (0 to 1, e.g. 95%)"), assumptions ["0 < E <= 1"]
//   ask_input_bounds(model, procedure, input)        -> lower 0 strict, upper 1
//   ask_value_within_bounds(model, input, bounds, InputValue::from_text("37 °C")) -> 310.15 K checked
//   meaning "dilution factor of the counted sample (1 for undiluted, 2 for 1:1 trypan blue)"
//   ask_written_forms(input)                        -> dilution factor, 1:1 is 2
//
// The bounds come from three places of the record: the input's own min and
// max, a range in its meaning ("(0 to 1)", "(0 < c < 1)"), and the
// procedure's assumptions that compare the input (by its symbol, a plural
// that names it, "all inputs", "both") with a number ("C1, C2, V2 > 0", "0 <
// E <= 1", "N > N0 > 0", "T1 != T2, both > 0 K"), or that call it
// "non-zero" ("z a non-zero whole number"), "positive" or "negative" ("four
// positive fractions summing to 1": each above 0 and at most 1). A
// comparison of two inputs
// ("C2 <= C1") bounds neither. Pure; reads its arguments only.
#pragma once

#include <optional>
#include <vector>

#include "pack/input_value.h"
#include "pack/pack.h"

namespace qd {

// One side of the range an input's value must lie in.
struct AskLimit {
  double value = 0.0;
  bool strict = false;  // the value itself is outside ("> 0")

  friend bool operator==(const AskLimit&, const AskLimit&) = default;
};

// The range of an input's values, in SI for an input of a dimensioned kind,
// and as the reader writes a plain number else (a share read from "95%" is
// 0.95, and "< 100 %" of such an input is below 1). For a list input the
// range holds for each number of the list.
struct AskInputBounds {
  std::optional<AskLimit> lower;
  std::optional<AskLimit> upper;
  std::vector<double> excluded;  // "dA != 0"
};

AskInputBounds ask_input_bounds(const Model& model, const Procedure& procedure, const ProcInput& input);

// Whether the number lies in the range; a NaN lies in none.
bool ask_bounds_admit(const AskInputBounds& bounds, double value);

// Whether a value as the reader places it lies in the input's range: a
// number, a number with its unit ("37 °C", "5 (mmol/L)") read into SI, or a
// list whose every number does. A text the reader cannot read as a number
// with a unit (a choice, a sequence) is not bounded.
bool ask_value_within_bounds(const Model& model, const ProcInput& input, const AskInputBounds& bounds,
                             const InputValue& value);

// A ratio written "a:b" that the input's description maps to a value: "2
// for 1:1 trypan blue", "3 for 3:1".
struct AskRatioForm {
  double a = 0.0;
  double b = 0.0;
  double value = 0.0;
};

// How the input reads written forms of its value.
struct AskWrittenForms {
  std::vector<AskRatioForm> ratios;  // as its description states them
  // A dilution factor ("dilution factor of the plated sample"): a dilution
  // written "1:b" is the factor b, and one written as a negative power of
  // ten ("the 10^-6 dilution") is its reciprocal.
  bool dilution_factor = false;
};

AskWrittenForms ask_written_forms(const ProcInput& input);

}  // namespace qd
