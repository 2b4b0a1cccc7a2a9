// paste_text.cpp: pasted text made to mean what was copied.
#include "form/paste_text.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/unicode_text.h"

namespace qd::desktop {

namespace {

bool is_break(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Only what numbers and lists of them are written with: besides ASCII, the
// minus signs papers print (U+2212, an en dash) and the blanks that group
// digits (no-break, thin and narrow spaces).
bool is_number_char(char32_t c) {
  if (c < 0x80) {
    const char a = static_cast<char>(c);
    return is_ascii_digit(static_cast<unsigned char>(a)) || a == '.' || a == ',' || a == ';' || a == '-' ||
           a == '+' || a == 'e' || a == 'E' || a == ' ' || a == '%' || is_break(a);
  }
  return c == U'\u2212' || c == U'\u2013' || c == U'\u00a0' || c == U'\u2009' || c == U'\u202f';
}

bool is_number_text(std::string_view t) {
  for (size_t i = 0; i < t.size();) {
    if (!is_number_char(utf8_next(t, i))) return false;
  }
  return true;
}

// Cells that each open with a number ("140 mM", "30 min", "−3.3"): numbers
// with their units, copied apart.
bool cells_open_with_numbers(std::string_view t) {
  bool any = false;
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (is_break(t[i]) || t[i] == ' ')) ++i;
    if (i >= t.size()) break;
    std::string_view cell = t.substr(i);
    if (cell.starts_with("\u2212")) cell.remove_prefix(3);
    else if (cell[0] == '-' || cell[0] == '+' || cell[0] == '.') cell.remove_prefix(1);
    if (cell.empty() || !is_ascii_digit(static_cast<unsigned char>(cell[0]))) return false;
    any = true;
    while (i < t.size() && !is_break(t[i])) ++i;
  }
  return any;
}

// Sequence letters, lines of them, and a FASTA header: the box joining the
// lines is what is meant.
bool is_sequence_text(std::string_view t) {
  if (!t.empty() && t.front() == '>') return true;
  for (char c : t) {
    if (!is_ascii_letter(static_cast<unsigned char>(c)) && !is_break(c) && c != ' ' && c != '*' && c != '-') {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string paste_text(std::string_view clipboard, PasteBox box) {
  std::string_view t = clipboard;
  while (!t.empty() && (is_break(t.back()) || t.back() == ' ')) t.remove_suffix(1);
  while (!t.empty() && is_break(t.front())) t.remove_prefix(1);
  if (t.find_first_of("\t\r\n") == std::string_view::npos) {
    // One cell or line: its line end dropped.
    return clipboard.find_first_of("\t\r\n") == std::string_view::npos ? std::string(clipboard) : std::string(t);
  }
  const bool numbers = is_number_text(t) || cells_open_with_numbers(t);
  if (!numbers && is_sequence_text(t)) return std::string(clipboard);
  // Cells one per line where the box keeps lines; in a one-line box apart
  // at a separator that still leaves each cell whole.
  const std::string_view joiner = !numbers ? " " : box == PasteBox::lines ? "\n" : "; ";
  std::string out;
  out.reserve(t.size() + 8);
  for (size_t i = 0; i < t.size();) {
    if (!is_break(t[i])) {
      out += t[i++];
      continue;
    }
    // Each break ends a cell ("\r\n" one break): an empty cell between
    // two is kept, so that the reading names it rather than moving the
    // cells after it up by one.
    size_t breaks = 0;
    while (i < t.size() && (is_break(t[i]) || t[i] == ' ')) {
      if (t[i] == '\t' || t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'))) ++breaks;
      ++i;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    for (size_t k = 0; k < (numbers ? std::max<size_t>(breaks, 1) : 1); ++k) out += joiner;
  }
  return out;
}

}  // namespace qd::desktop
