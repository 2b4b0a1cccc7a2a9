// form_numbers.h: numbers written back for a form box. Numbers
// as people type them are read in the engine (pack/number_shapes.h).
//
//   form_number_text(4600000.0)                    // "4600000"
//
// Pure functions of their arguments; any thread.
#pragma once

#include <string>

#include "pack/number_shapes.h"

namespace qd::desktop {

// A number written for a form box or a hint: to 12 significant digits,
// positional from 0.0001 to below 1e16 (4600000), else as 1e16 or 2.5e-7.
std::string form_number_text(double x);

}  // namespace qd::desktop
