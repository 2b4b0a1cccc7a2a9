// sample_values.cpp: a value outside what its record declares, said.
#include "pack/sample_values.h"

#include <vector>

#include "text/ascii.h"

namespace qd {

namespace {

bool sample_outside(const InputRange& range, double x) {
  return (range.min && x < *range.min) || (range.max && x > *range.max);
}

// The first side of the plausible scale a value lies beyond, with its why.
const PlausibleLimit* sample_beyond_scale(const std::optional<PlausibleLimit>& lower,
                                   const std::optional<PlausibleLimit>& upper, double x, bool& below) {
  if (lower && x < lower->value) {
    below = true;
    return &*lower;
  }
  if (upper && x > upper->value) {
    below = false;
    return &*upper;
  }
  return nullptr;
}

// The note of values judged by a range (what they can be), a rule's range
// and a plausible scale, in that order: the first that a value lies
// outside speaks.
std::optional<std::string> sample_judged(std::string_view symbol, std::span<const double> values,
                                  const std::optional<InputRange>& range, const std::optional<InputRange>& holds,
                                  const std::optional<PlausibleLimit>& lower,
                                  const std::optional<PlausibleLimit>& upper) {
  const std::string name(symbol);
  for (const double x : values) {
    if (range && sample_outside(*range, x)) return name + " is outside what it can be: " + range->why;
  }
  for (const double x : values) {
    if (holds && sample_outside(*holds, x)) return name + " is outside the values this rule holds for: " + holds->why;
  }
  for (const double x : values) {
    bool below = false;
    if (const PlausibleLimit* limit = sample_beyond_scale(lower, upper, x, below)) {
      return name + " is too " + (below ? "small" : "large") + " for any sample: " + limit->why;
    }
  }
  return std::nullopt;
}

// The finite numbers of a value: itself, or the entries of its list.
std::vector<double> sample_numbers(const JsonValue& value) {
  std::vector<double> numbers;
  if (const JsonArray* list = value.as_array()) {
    for (const JsonValue& entry : *list) {
      if (const std::optional<double> x = entry.finite_number()) numbers.push_back(*x);
    }
  } else if (const std::optional<double> x = value.finite_number()) {
    numbers.push_back(*x);
  }
  return numbers;
}

}  // namespace

std::optional<std::string> sample_input_note(const ProcInput& input, std::span<const double> values) {
  return sample_judged(input.symbol, values, input.range, input.holds, input.facts.plausible_lower,
                input.facts.plausible_upper);
}

std::optional<std::string> sample_text_note(const ProcInput& input, std::string_view text) {
  if (!input.holds) return std::nullopt;
  size_t letters = 0;
  for (const char c : text) letters += is_ascii_letter(static_cast<unsigned char>(c)) ? 1 : 0;
  if (letters == 0 || !sample_outside(*input.holds, static_cast<double>(letters))) return std::nullopt;
  return input.symbol + " has " + std::to_string(letters) + " letters: " + input.holds->why;
}

std::optional<std::string> sample_output_note(const ProcOutput& output, const JsonValue& value) {
  const std::vector<double> numbers = sample_numbers(value);
  return sample_judged(output.symbol, numbers, output.range, std::nullopt, output.plausible_lower, output.plausible_upper);
}

std::optional<std::string> sample_value_note(const Procedure& procedure, std::string_view name,
                                             const JsonValue& value) {
  for (const ProcOutput& output : procedure.outputs) {
    if (output.symbol == name) return sample_output_note(output, value);
  }
  if (const ProcInput* input = procedure_find_input(procedure, name)) {
    const std::vector<double> numbers = sample_numbers(value);
    return sample_input_note(*input, numbers);
  }
  return std::nullopt;
}

}  // namespace qd
