// text_wrap.h: where a paragraph of the interface breaks into lines. Captions,
// messages and notes carry numbers ("pH = 7.386", "c1 = 0.00025"), and a
// number cut in two reads as two numbers; so a line breaks at a blank, and
// inside a word only when the word alone is wider than a line: after a "/"
// or a ",", and failing that between any two characters, but never inside a
// number.
//
//   auto width_of = [&](std::string_view s) { return font->CalcTextSizeA(size, FLT_MAX, 0, ...).x; };
//   for (std::string_view line : text_wrap_lines(caption, 320.0f, width_of)) draw(line);
//
// Widths are additive: the width of a text is the sum of its pieces' widths
// (true of Dear ImGui, which has no kerning). A line feed always ends a line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;

namespace qd::desktop {

using TextWidth = std::function<float(std::string_view)>;

// The lines of `text` at most `width` wide, as views into it, in order. The
// blanks at which a line breaks belong to no line. A piece that cannot be
// cut (a number wider than the line) stands alone on its line, overflowing.
std::vector<std::string_view> text_wrap_lines(std::string_view text, float width,
                                              const TextWidth& width_of);

// The length in bytes of the first piece of a word wider than `width`, by
// the rule above: the longest that fits and ends after a "/" or ","; else the
// longest that fits and does not end inside a number; else the shortest
// piece that may end there (overflowing). The whole word when it fits or has
// no place to break.
size_t text_wrap_word_piece(std::string_view word, float width, const TextWidth& width_of);

// The same rule joined with line feeds, ready for a text item.
std::string text_wrap_joined(std::string_view text, float width, const TextWidth& width_of);

// A one-line text that must fit `width` (a side-panel row, a title): the
// text itself when it fits; else its longest beginning that ends before a
// blank and fits with "…" after it ("Buffer pH by the…"); a first word too
// wide alone is cut between characters, outside a number where it can be.
std::string text_cut_to_width(std::string_view text, float width, const TextWidth& width_of);

// text_wrap_joined with the widths of a Dear ImGui font at a size (pixels).
std::string text_wrap_in_font(const ImFont& font, float size, std::string_view text, float width);

}  // namespace qd::desktop
