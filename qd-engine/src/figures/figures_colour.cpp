// figures_colour.cpp: luminance, contrast, blending and the ink choice.

#include "figures/figures_colour.h"

#include <algorithm>
#include <cmath>


namespace qd {
namespace {

// Finds the ink that reads best on a fill and writes colours as hex text. Channels from 0 to 255
// are made linear by the sRGB curve and weighted into a luminance; two luminances give a contrast
// ratio, and the ink with the higher ratio wins. For a table cell the translucent fill is blended
// over the light card first, because the ink has to suit the colour that is seen.
double linear_channel(double c) {
  const double s = c / 255.0;
  return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

}  // namespace

double figures_relative_luminance(const FigureRgb& c) {
  return 0.2126 * linear_channel(c.r) + 0.7152 * linear_channel(c.g) +
         0.0722 * linear_channel(c.b);
}

double figures_contrast_ratio(const FigureRgb& a, const FigureRgb& b) {
  const double la = figures_relative_luminance(a);
  const double lb = figures_relative_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

FigureRgb figures_blend(const FigureRgb& fill, double alpha, const FigureRgb& behind) {
  const double a = std::clamp(alpha, 0.0, 1.0);
  return FigureRgb{fill.r * a + behind.r * (1.0 - a), fill.g * a + behind.g * (1.0 - a),
                   fill.b * a + behind.b * (1.0 - a)};
}

std::string figures_hex(const FigureRgb& c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "#";
  for (double v : {c.r, c.g, c.b}) {
    // Clamping before rounding keeps n within 0 to 255, so both digit lookups stay inside the
    // table.
    const int n = static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
    out += kDigits[n >> 4];
    out += kDigits[n & 15];
  }
  return out;
}

std::string_view figures_ink_on(const FigureRgb& fill) {
  const FigureRgb light = figures_rgb(0xffffff);
  const FigureRgb dark = figures_rgb(0x1d1b26);
  // On a tie the light ink wins.
  return figures_contrast_ratio(fill, light) >= figures_contrast_ratio(fill, dark) ? kFigureLightInk
                                                                                    : kFigureDarkInk;
}

FigureCellPaint figures_cell_paint(std::string_view bar_class) {
  // The bar classes' fills and alpha bytes (99, 73) of the style sheet.
  FigureRgb base = kFigureAccentFill;
  double alpha = 0x99 / 255.0;
  if (bar_class == "qdp-b2") base = figures_rgb(0x18a874);
  if (bar_class == "qdp-b3") base = kFigureVioletFill;
  if (bar_class == "qdp-b4") {
    base = kFigureGreyFill;
    alpha = 0x73 / 255.0;
  }
  // The accent's red of 224 at alpha 0.6 over 255 becomes 134.4 + 102 = 236.4, written as "ec".
  const FigureRgb fill = figures_blend(base, alpha, kFigureLightCard);
  return FigureCellPaint{figures_hex(fill), figures_ink_on(fill)};
}

}  // namespace qd
