// figures_colour.h: the colours a figure's text is read against, and the
// ink that reads on a fill: relative luminance and contrast ratio as WCAG
// 2 defines them, blending a translucent fill over what lies behind it.
//
//   figures_ink_on(kFigureAccentFill)                  -> "#ffffff"
//   figures_contrast_ratio(figures_rgb(0x7f7c8a), figures_rgb(0xffffff))  -> 4.07
//   figures_hex(figures_blend(kFigureAccentFill, 0.5, kFigureLightCard)) -> "#f098b7"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qd {

// A colour with channels from 0 to 255.
struct FigureRgb {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

constexpr FigureRgb figures_rgb(uint32_t hex) {
  return FigureRgb{static_cast<double>((hex >> 16) & 0xff), static_cast<double>((hex >> 8) & 0xff),
                   static_cast<double>(hex & 0xff)};
}

// The style sheet's fills (first series, third series, grey) and the card a
// figure is shown on in the light and the dark theme.
inline constexpr FigureRgb kFigureAccentFill = figures_rgb(0xe0306f);
inline constexpr FigureRgb kFigureVioletFill = figures_rgb(0x7a5cf0);
inline constexpr FigureRgb kFigureGreyFill = figures_rgb(0x8a8794);
inline constexpr FigureRgb kFigureLightCard = figures_rgb(0xffffff);
inline constexpr FigureRgb kFigureDarkCard = figures_rgb(0x1d1c25);

// The two inks texts switch between.
inline constexpr std::string_view kFigureLightInk = "#ffffff";
inline constexpr std::string_view kFigureDarkInk = "#1d1b26";

double figures_relative_luminance(const FigureRgb& c);

// (lighter + 0.05) / (darker + 0.05), from 1 to 21.
double figures_contrast_ratio(const FigureRgb& a, const FigureRgb& b);

// `fill` at `alpha` (0..1) over `behind`.
FigureRgb figures_blend(const FigureRgb& fill, double alpha, const FigureRgb& behind);

// "#rrggbb", each channel rounded.
std::string figures_hex(const FigureRgb& c);

// The light or the dark ink, whichever contrasts more with the fill.
std::string_view figures_ink_on(const FigureRgb& fill);

// A table cell with a text on it: the style sheet's translucent fill of the
// class ("qdp-b", "qdp-b2" .. "qdp-b4") made opaque as it looks on the light
// card, and the ink for its text. A translucent cell would take the colour
// of the theme behind it, and no one ink reads on both.
struct FigureCellPaint {
  std::string fill;     // "#rrggbb"
  std::string_view ink;
};
FigureCellPaint figures_cell_paint(std::string_view bar_class);

}  // namespace qd
