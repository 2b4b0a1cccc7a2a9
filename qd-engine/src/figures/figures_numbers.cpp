// figures_numbers.cpp: number texts and tests shared by the figure kinds.

#include "figures/figures_numbers.h"

#include <cmath>

#include "text/num_text.h"

namespace qd {

std::string figures_sig4(double v) { return num_format_sig_digits(v, 4); }

bool figures_is_whole(double v) { return std::isfinite(v) && std::trunc(v) == v; }

}  // namespace qd
