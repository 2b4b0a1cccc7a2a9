// paste_text.cpp: pasted text made to mean what was copied.
#include "paste_text.h"

#include "text/ascii.h"

namespace qd::desktop {

namespace {

bool is_break(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Only what numbers and lists of them are written with.
bool is_number_char(char c) {
  return is_ascii_digit(static_cast<unsigned char>(c)) || c == '.' || c == ',' || c == ';' || c == '-' ||
         c == '+' || c == 'e' || c == 'E' || c == ' ' || c == '%' || is_break(c);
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

std::string paste_text(std::string_view clipboard) {
  std::string_view t = clipboard;
  while (!t.empty() && (is_break(t.back()) || t.back() == ' ')) t.remove_suffix(1);
  while (!t.empty() && is_break(t.front())) t.remove_prefix(1);
  if (t.find_first_of("\t\r\n") == std::string_view::npos) {
    // One cell or line: its line end dropped.
    return clipboard.find_first_of("\t\r\n") == std::string_view::npos ? std::string(clipboard) : std::string(t);
  }
  bool numbers = true;
  for (char c : t) numbers = numbers && is_number_char(c);
  if (!numbers && is_sequence_text(t)) return std::string(clipboard);
  const std::string_view joiner = numbers ? ", " : " ";
  std::string out;
  out.reserve(t.size() + 8);
  for (size_t i = 0; i < t.size();) {
    if (!is_break(t[i])) {
      out += t[i++];
      continue;
    }
    while (i < t.size() && (is_break(t[i]) || t[i] == ' ')) ++i;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += joiner;
  }
  return out;
}

}  // namespace qd::desktop
