// paste_text.h: text pasted into the window's boxes, made to mean what was
// copied. Numbers copied apart (the cells of a spreadsheet row or column)
// are pasted one cell per line: a line break always separates entries, and
// the one reading of a typed value (pack/typed_value.h) judges each cell
// alone, whatever commas it holds ("1,250" and "0,15" stay whole cells).
// A one-line box drops line breaks, which would join the cells into one
// number (42385145); there the cells stand apart at "; ", which the one
// reading also takes for a separator between cells judged alone, and a box
// of one number refuses them rather than joining them.
//
//   paste_text("42\t38\t51\t45")                   -> "42\n38\n51\n45"
//   paste_text("0,15\r\n0,30\r\n")                 -> "0,15\n0,30"
//   paste_text("1,250\n2,500", PasteBox::one_line)  -> "1,250; 2,500"
//   paste_text("13000\n")                          -> "13000"
//   paste_text(">seq1\nATGC\nGGCC")                -> unchanged: the box joins a sequence's lines
//   paste_text("What is the\nrate?")              -> "What is the rate?"
//
// Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qd::desktop {

// The box a text is pasted into: one that keeps line breaks (a list's box),
// or a one-line box that drops them.
enum class PasteBox : uint8_t { lines, one_line };

std::string paste_text(std::string_view clipboard, PasteBox box = PasteBox::lines);

}  // namespace qd::desktop
