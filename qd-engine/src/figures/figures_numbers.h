// figures_numbers.h: the few number tests and texts every figure kind uses.
//
//   figures_sig4(0.000123456)  -> "0.0001235"
//   figures_is_whole(3.0)      -> true
#pragma once

#include <string>

namespace qd {

// A number with 4 significant digits, as ticks, value texts and captions
// write it.
std::string figures_sig4(double v);

// True for a finite whole number.
bool figures_is_whole(double v);

}  // namespace qd
