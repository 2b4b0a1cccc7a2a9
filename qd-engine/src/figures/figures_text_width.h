// figures_text_width.h: how wide a figure's text is drawn, and the text cut
// to the room it has. Widths come from the advance widths of the embedded
// DejaVu faces (kerning is left out: it changes a line by well under 1 %).
//
//   figures_text_width(FigureFont::tick, "0.25")               -> 33.7 (4 x 8.43)
//   figures_fit_text("Concentration of the stock", FigureFont::axis_title, 120)
//       -> "Concentrati…"
//   figures_fit_title("Concentration of the stock (kg/m^3)", FigureFont::axis_title, 200)
//       -> "Concentra… (kg/m^3)"   (the unit stays whole)
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <string_view>

namespace qd {

enum class FigureFace { sans, sans_bold, mono };

// A face at a size in user units.
struct FigureFont {
  FigureFace face = FigureFace::sans;
  double size = 12.0;

  // The fonts of the style sheet's text classes.
  static const FigureFont tick;         // qdp-t: monospace 14
  static const FigureFont axis_title;   // qdp-l: bold 15
  static const FigureFont note;         // qdp-mt: monospace 15
  static const FigureFont value;        // qdp-bt: bold 13
  static const FigureFont legend;       // qdp-lt: 13
  static const FigureFont weight;       // qdp-vt: monospace 13
  static const FigureFont plain;        // no class: the document's 12
};

// The font a text of that class is drawn in; a class the style sheet does
// not give a font (qdp-ht) or no class gets the document's sans 12 (qdp-ht:
// monospace 12), and `size` overrides the size when above 0. Of several
// classes ("qdp-mt qdp-d") the first gives the font.
FigureFont figures_class_font(std::string_view cls, double size = 0.0);

// The advance width of the text in user units. A character none of the
// table's rows holds counts as wide as "M".
double figures_text_width(const FigureFont& font, std::string_view text);

// The text when it is at most `room` wide; else the longest start of it
// (between characters, trailing white space removed) that fits with "…"
// after it; "…" alone or empty when even that does not fit.
std::string figures_fit_text(std::string_view text, const FigureFont& font, double room);

// As figures_fit_text, but a cut inside a word goes back to the end of the
// word before it ("Well below…" rather than "Well below thre…"); only a
// first word wider than the room is cut inside.
std::string figures_fit_words(std::string_view text, const FigureFont& font, double room);

// A name as a legend writes it: cut at a word as figures_fit_words, and a
// final " (unit)" kept whole beside what is left of the name, unless not
// even one character of the name fits beside it.
std::string figures_fit_name(std::string_view text, const FigureFont& font, double room);

// A title "Label (unit)": the label is cut to what is left of `room` beside
// " (unit)", which stays whole; a title without a final parenthesis is cut
// as by figures_fit_text. When the unit alone does not fit, the whole is
// cut.
std::string figures_fit_title(std::string_view title, const FigureFont& font, double room);

// A title too wide for one line as two lines each at most `room` wide, the
// break at a blank outside parentheses that leaves the wider line narrowest;
// nullopt when no break fits. The unit stays whole on one line.
std::optional<std::pair<std::string, std::string>> figures_split_title(std::string_view title,
                                                                     const FigureFont& font,
                                                                     double room);

}  // namespace qd
