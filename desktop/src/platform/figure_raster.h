// figure_raster.h: draws a figure's SVG text into an RGBA image.
//
//   std::optional<FigureImage> img = compute_rasterize_figure(svg, /*dark=*/false, 2.0f);
//   if (img) upload(img->width, img->height, img->pixels.data());
//
// Before the SVG reaches the rasteriser its geometry is bounded (numbers in
// the geometry attributes clamped to +-100000, absolute M/L paths clipped to
// a margin around the 520 x 340 plot), and in the dark theme the figures'
// three greys are swapped for lighter ones. Text resolves to the embedded
// DejaVu faces on every machine alike. Safe to call from many threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd::desktop {

// A rasterised figure. Invariant: pixels.size() == width * height * 4, with
// 1 <= width, height <= 4096; each pixel is red, green, blue, alpha with
// straight (not premultiplied) alpha, rows from the top, no row padding.
struct FigureImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// Draws the figure at `scale` image pixels per SVG user unit, recoloured for
// the dark theme when `dark`. Absent when the text is empty or is not an SVG
// document the reader accepts.
std::optional<FigureImage> compute_rasterize_figure(std::string_view svg, bool dark, float scale);

// The text that reaches the SVG reader: numbers of the geometry attributes
// (x, y, r, cx, cy, x1, y1, x2, y2, rx, ry, width, height, points) bounded by
// the number rule, path data `d` by the path rule, and, when `dark`, the
// figures' greys swapped for the dark theme's. An attribute counts only when
// a blank stands right before its name.
std::string compute_prepare_figure_svg(std::string_view svg, bool dark);

// The number rule: every number token of an attribute value whose magnitude
// exceeds 100000 is clamped to +-100000; one that reads as infinite becomes 0;
// unreadable tokens and every other character stay as they are.
std::string figure_clamp_svg_numbers(std::string_view text);

// Appends one number token (or its clamped replacement) to `out`.
void figure_clamp_svg_number(std::string_view token, std::string& out);

// Fixed notation with two decimals, then trailing zeros and point removed:
// 12.5 -> "12.5", 3.0 -> "3", 1040.456 -> "1040.46".
std::string figure_format_2dp(double value);

// The path rule: path data made only of absolute M and L commands is clipped
// to the rectangle x in [-4000, 4520], y in [-4000, 4340] when any number
// exceeds 3000 in magnitude (otherwise returned unchanged). Absent when the
// text is not path data of that form; the caller then applies the number rule.
std::optional<std::string> figure_clip_path_data(std::string_view d);

}  // namespace qd::desktop
