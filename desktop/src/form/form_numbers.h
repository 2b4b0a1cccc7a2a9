// form_numbers.h: numbers written back for a form box. Numbers
// as people type them are read in the engine (pack/number_shapes.h).
//
//   form_number_text(4600000.0)                    // "4600000"
//   form_whole_number_text("100.0")                // "100"
//   form_one_way_text("36.431", '.')               // "36.4310"
//
// Pure functions of their arguments; any thread.
#pragma once

#include <string>
#include <string_view>

#include "pack/number_shapes.h"

namespace qd::desktop {

// A number written for a form box or a hint: to 12 significant digits,
// positional from 0.0001 to below 1e16 (4600000), else as 1e16 or 2.5e-7.
std::string form_number_text(double x);

// A number's decimal text (as JSON or Python writes it) for a box: a whole
// number without its zero fraction ("100.0" as "100", "-2.00" as "-2");
// any other text as it stands, so no digit and no value is lost ("0.1",
// "1e+21", and "-0.0", whose sign "-0" would drop).
std::string form_whole_number_text(std::string_view text);

// The text with a zero after each number whose decimal mark `mark` ('.' or
// ',') stands before exactly three digits ("36.431" as "36.4310", "1,250;
// 2,5" as "1,2500; 2,5" with ','), so that none of them may be read as
// thousands; the same value, the rest as it stands.
std::string form_one_way_text(std::string_view text, char mark);

}  // namespace qd::desktop
