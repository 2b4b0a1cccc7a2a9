// decimal_mark.h: the program's numbers written with the decimal mark a
// person reads. The one writer of a decimal comma: answer lines and Copy,
// the boxes the window fills, sentences (notes, messages, explanations)
// and figure texts all go through it, so that a comma reader counts the
// entries of a list alike wherever the program writes one.
//
//   text_with_decimal_mark("V1 = 0.5 mL", ',')              -> "V1 = 0,5 mL"
//   text_with_decimal_mark("[0.5, 1.5, 2] h", ',')          -> "[0,5; 1,5; 2] h"
//   text_with_decimal_mark("x 1.5, -2.5", ',')              -> "x 1,5; -2,5"
//   text_with_decimal_mark("at 2, 4 and 8 h", ',')          -> "at 2, 4 and 8 h"
//   text_with_decimal_mark("[0.5]", ',')                    -> "[0.5]"
//   text_with_decimal_mark("4.383", ',', MarkedText::list)  -> "4.3830"
//
// Pure functions of their arguments; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qd {

// What a text written with a decimal comma stands for.
enum class MarkedText : uint8_t {
  sentence,  // prose, an answer line, a figure's text: a list has brackets or stands in the prose
  list,      // the text of a list box: a number alone in it is a list of one
};

// `text`, written by the program with decimal points, as a person reads it
// where decimals are written with `mark`. With ',':
// - a number written with one point and no comma has its point made a
//   comma ("0.5" -> "0,5", "1.5e-07" -> "1,5e-07"); a number glued to a word
//   ("A260", "x2.5") or written with more than one mark ("1.000.000",
//   "12,500.5") stays as it is;
// - a list of numbers joined by ", " is joined by "; " where any of its
//   entries has a decimal comma ("0,5; 1,5; 2": "0,5, 1,5, 2" reads as five
//   numbers), and by ", " where none has ("2, 4 and 8 h");
// - a list of one number with a decimal ("[0.5]", or a number alone in a
//   list box) keeps its point, with a zero after exactly three decimals
//   ("[4.3830]"): no reader takes "[0,5]" for one entry, and no one writes
//   a point between thousands before four digits;
// - what the text quotes of the person's writing stays as they wrote it: a
//   span in quotes ("..." or \u201c...\u201d) and the example after "as in "
//   up to the next ", ", ';' or ':'.
// Any other mark, '.' among them, leaves the text as it is.
std::string text_with_decimal_mark(std::string_view text, char mark, MarkedText kind = MarkedText::sentence);

}  // namespace qd
