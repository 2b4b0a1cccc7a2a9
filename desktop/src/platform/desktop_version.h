// desktop_version.h: the program's version text.
#pragma once

#include <string_view>

namespace qd::desktop {

std::string_view desktop_version();

}  // namespace qd::desktop
