// paste_text.h: text pasted into the window's one-line boxes, made to mean
// what was copied. A one-line box drops tabs and line breaks, so four cells
// of a spreadsheet ("42<tab>38<tab>51<tab>45") or a column of numbers would
// arrive as the one number 42385145; numbers copied apart are pasted apart,
// separated by ", " as a list box reads them (a box of one number then
// refuses them rather than joining them).
//
//   paste_text("42\t38\t51\t45")        -> "42, 38, 51, 45"
//   paste_text("0.15\r\n0.30\r\n")      -> "0.15, 0.30"
//   paste_text("13000\n")               -> "13000"
//   paste_text(">seq1\nATGC\nGGCC")     -> unchanged: the box joins a sequence's lines
//   paste_text("What is the\nrate?")   -> "What is the rate?"
//
// Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace qd::desktop {

std::string paste_text(std::string_view clipboard);

}  // namespace qd::desktop
