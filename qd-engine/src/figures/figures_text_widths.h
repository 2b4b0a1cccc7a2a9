// figures_text_widths.h: the advance widths of the DejaVu faces the figures'
// texts are drawn in, one row per character, sorted by character. The table
// is generated (see figures_text_widths.cpp); figures_text_width.h reads it.
#pragma once

#include <array>
#include <cstdint>

namespace qd {

// Font units of one em in every DejaVu face.
inline constexpr double kFigureUnitsPerEm = 2048.0;

// One character's advance in DejaVu Sans, Sans Bold and Sans Mono, in font
// units; 0 where a face lacks the character.
struct FigureGlyphWidths {
  uint32_t code_point;
  uint16_t sans;
  uint16_t sans_bold;
  uint16_t mono;
};

extern const std::array<FigureGlyphWidths, 293> kFigureGlyphWidths;

}  // namespace qd
