// The program's version, shown by --version and in the About window.
#include "platform/desktop_version.h"

namespace qd::desktop {

std::string_view desktop_version() { return "1.2.0"; }

}  // namespace qd::desktop
