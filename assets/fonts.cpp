// The embedded DejaVu faces as byte spans.
#include "embedded.h"

// Turns each face's pair of linker symbols, start and end, into a read-only view of the bytes in
// place, with no copy.
#define QD_FONT_SYMBOLS(sym) extern "C" const unsigned char sym##_start[], sym##_end[];
// Pastes to qd_font_sans_start and qd_font_sans_end; C linkage keeps those names unmangled for the
// linker.
QD_FONT_SYMBOLS(qd_font_sans)
QD_FONT_SYMBOLS(qd_font_sans_bold)
QD_FONT_SYMBOLS(qd_font_sans_mono)
QD_FONT_SYMBOLS(qd_font_serif)
QD_FONT_SYMBOLS(qd_font_serif_italic)
QD_FONT_SYMBOLS(qd_font_serif_bold)

namespace {
std::span<const unsigned char> span_of(const unsigned char* b, const unsigned char* e) {
  // The end symbol is one past the last byte, so the difference is the size; braces would reject
  // the signed difference uncast.
  return {b, static_cast<size_t>(e - b)};
}
}  // namespace

std::span<const unsigned char> embedded_font(EmbeddedFace face) {
  switch (face) {
    case EmbeddedFace::Sans: return span_of(qd_font_sans_start, qd_font_sans_end);
    case EmbeddedFace::SansBold: return span_of(qd_font_sans_bold_start, qd_font_sans_bold_end);
    case EmbeddedFace::SansMono: return span_of(qd_font_sans_mono_start, qd_font_sans_mono_end);
    case EmbeddedFace::Serif: return span_of(qd_font_serif_start, qd_font_serif_end);
    case EmbeddedFace::SerifItalic:
      return span_of(qd_font_serif_italic_start, qd_font_serif_italic_end);
    case EmbeddedFace::SerifBold: return span_of(qd_font_serif_bold_start, qd_font_serif_bold_end);
  }
  // Reached only by a value outside the six enumerators, which yields an empty span.
  return {};
}
