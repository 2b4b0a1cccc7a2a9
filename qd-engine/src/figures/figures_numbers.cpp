// figures_numbers.cpp: number texts and tests shared by the figure kinds.

#include "figures/figures_numbers.h"

#include <cmath>

#include "text/decimal_mark.h"
#include "text/num_text.h"

namespace qd {

std::string figures_line_number(double v) { return num_format_sig_digits(v, kFiguresLineDigits); }

std::string figures_sig4(double v) {
  std::string short_text = num_format_sig_digits(v, 4);
  if (short_text.find('e') == std::string::npos) return short_text;
  // Four digits reach e-notation from 1e4 on; the line stays plain up to 1e6.
  std::string line = figures_line_number(v);
  return line.find('e') == std::string::npos ? line : short_text;
}

std::string figures_sig_digits(double v, size_t digits) {
  std::string text = num_format_sig_digits(v, digits);
  if (text.find('e') == std::string::npos || figures_line_number(v).find('e') != std::string::npos) return text;
  // Plain where the line is plain: the rounded value in its own digits.
  const std::optional<double> rounded = num_read_double(text);
  return rounded ? figures_line_number(*rounded) : figures_line_number(v);
}

bool figures_is_whole(double v) { return std::isfinite(v) && std::trunc(v) == v; }

std::string figures_body_with_decimal_mark(std::string_view body, char mark) {
  if (mark != ',') return std::string(body);
  std::string out;
  out.reserve(body.size());
  size_t i = 0;
  while (i < body.size()) {
    const size_t open = body.find('<', i);
    const size_t content_end = open == std::string_view::npos ? body.size() : open;
    out += text_with_decimal_mark(body.substr(i, content_end - i), mark);
    if (open == std::string_view::npos) break;
    const size_t close = body.find('>', open);
    const size_t tag_end = close == std::string_view::npos ? body.size() : close + 1;
    out += body.substr(open, tag_end - open);
    i = tag_end;
  }
  return out;
}

}  // namespace qd
