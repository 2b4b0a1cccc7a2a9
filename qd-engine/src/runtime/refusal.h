// refusal.h: why an input was refused, as a code and the inputs it names,
// beside the sentence a refusal shows. A caller that acts on a refusal (the
// desktop marks the boxes to mend) reads these; the sentence is for people
// and may be worded anew without changing what any caller does.
//
//   Refusal r{RefusalCode::NotPositive, {"C1", "V2"}};
//   refusal_code_name(r.code)                // "not_positive", as JSON writes it
//   refusal_code_from_name("not_positive")   // RefusalCode::NotPositive
//
// The names are stable: they are part of the Answer's JSON form. Pure
// functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

enum class RefusalCode : uint8_t {
  MissingInput,    // a required input was not given
  BelowMinimum,    // below the input's lower bound
  AboveMaximum,    // above the input's upper bound
  NotPositive,     // must be a finite number above zero
  Negative,        // must be zero or positive
  NotFinite,       // must be a finite number
  NotFraction,     // must be a fraction between 0 and 1
  TooFewEntries,   // a list or a text shorter than its input takes
  TooManyEntries,  // a list or a text longer than its input takes
  UnequalLengths,  // lists that must pair up entry by entry do not
};

// The code and the inputs it names, by their symbols, in the order the
// refusal names them (each once). A check of values that are no input's own
// names none.
struct Refusal {
  RefusalCode code = RefusalCode::NotFinite;
  std::vector<std::string> inputs;

  friend bool operator==(const Refusal&, const Refusal&) = default;
};

// The code's stable name: "missing_input", "below_minimum", "above_maximum",
// "not_positive", "negative", "not_finite", "not_a_fraction",
// "too_few_entries", "too_many_entries", "unequal_lengths".
std::string_view refusal_code_name(RefusalCode code);
// The code of a name refusal_code_name gives; nullopt for any other text.
std::optional<RefusalCode> refusal_code_from_name(std::string_view name);

}  // namespace qd
