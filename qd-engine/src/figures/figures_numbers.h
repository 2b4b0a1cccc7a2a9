// figures_numbers.h: the few number tests and texts every figure kind uses.
//
//   figures_line_number(14237.5)  -> "14237.5"   (as the answer line writes it)
//   figures_sig4(0.000123456)     -> "0.0001235"
//   figures_sig4(14237.5)         -> "14237.5"   (never "1.424e+04": the line is plain)
//   figures_is_whole(3.0)         -> true
#pragma once

#include <string>
#include <string_view>

namespace qd {

// The significant digits of an answer line, and the exponents outside which
// it writes a number in e-notation (below 1e-4, from 1e6 on).
inline constexpr size_t kFiguresLineDigits = 6;

// A value as its answer line writes it: 6 significant digits, plain or in
// e-notation by the line's rule. Every value of a quantity a figure names
// (notes, marker labels, captions) is written so, so that it reads as its
// line does.
std::string figures_line_number(double v);

// A number with 4 significant digits, for the tight places (bar values,
// tick labels): in e-notation only where the line would write it so, else
// in the line's own digits ("14237.5", not "1.424e+04").
std::string figures_sig4(double v);

// A number with `digits` significant digits (tick labels that need more
// than 4 to tell them apart), in e-notation only where the line would
// write it so: 15000 with 4 digits is "15000", not "1.5e+04".
std::string figures_sig_digits(double v, size_t digits);

// True for a finite whole number.
bool figures_is_whole(double v);

// An SVG body with the decimals of its element content written with
// `mark` (text/decimal_mark.h): tags and their attributes (coordinates)
// keep their points.
std::string figures_body_with_decimal_mark(std::string_view body, char mark);

}  // namespace qd
