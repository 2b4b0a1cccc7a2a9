// The embedded window icon as a byte span.
#include "embedded.h"

extern "C" const unsigned char qd_icon_png_start[], qd_icon_png_end[];

std::span<const unsigned char> embedded_icon_png() {
  return {qd_icon_png_start, static_cast<size_t>(qd_icon_png_end - qd_icon_png_start)};
}
