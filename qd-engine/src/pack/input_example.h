// input_example.h: the value an input's worked example gives it, read from
// its procedure's structured example ("solve('cmb_centrifuge_rpm', RCF=1000,
// r='0.1 m')"), in the input's own unit: SI for a quantity, the number
// itself for a plain number. A reader uses it to tell which of two readings
// of a typed number a person means ("13.000" g: 13 or 13000).
//
//   input_example_value("solve('k', RCF=1000, r='0.1 m')", "RCF", nullptr)   -> 1000
//   input_example_value("solve('k', RCF=1000, r='0.1 m')", "r", &length)     -> 0.1
//
// Pure; any thread.
#pragma once

#include <optional>
#include <string_view>

#include "pack/units.h"

namespace qd {

// nullopt when the example does not give the input a number (a list, a
// text, no value), or its unit does not read with `dim` (when given).
std::optional<double> input_example_value(std::string_view structured_example, std::string_view symbol,
                                          const Dimension* dim, bool difference = false);

}  // namespace qd
