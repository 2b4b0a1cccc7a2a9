#include "platform/text_wrap.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "text/ascii.h"
#include "text/unicode_text.h"

namespace qd::desktop {

namespace {

// The code points of a word with the byte offset each starts at, and the
// word's length as a last offset.
struct CodePoints {
  std::vector<char32_t> cp;
  std::vector<size_t> at;  // cp.size() + 1 offsets
};

CodePoints code_points(std::string_view word) {
  CodePoints out;
  for (size_t i = 0; i < word.size();) {
    out.at.push_back(i);
    out.cp.push_back(utf8_next(word, i));
  }
  out.at.push_back(word.size());
  return out;
}

bool digit(const CodePoints& w, size_t k) { return k < w.cp.size() && w.cp[k] < 0x80 && is_ascii_digit(char(w.cp[k])); }
bool sign(char32_t c) { return c == '-' || c == '+' || c == U'\u2212'; }

// Whether a break before code point k would cut a number: between digits,
// around a decimal point or a digit-group comma ("7.386", "18,900", "1/2"),
// inside an exponent ("1e-07") or after a leading sign ("-0.04").
bool inside_number(const CodePoints& w, size_t k) {
  if (k == 0 || k >= w.cp.size()) return false;
  const char32_t before = w.cp[k - 1];
  const char32_t after = w.cp[k];
  auto joiner = [](char32_t c) { return c == '.' || c == ',' || c == '/'; };
  if (digit(w, k - 1) && digit(w, k)) return true;
  if (digit(w, k - 1) && joiner(after) && digit(w, k + 1)) return true;
  if (joiner(before) && k >= 2 && digit(w, k - 2) && digit(w, k)) return true;
  const bool e_after = after == 'e' || after == 'E';
  if (digit(w, k - 1) && e_after && (digit(w, k + 1) || (k + 2 < w.cp.size() && sign(w.cp[k + 1]) && digit(w, k + 2))))
    return true;
  const bool e_before = before == 'e' || before == 'E';
  if (e_before && k >= 2 && digit(w, k - 2) && (digit(w, k) || (sign(after) && digit(w, k + 1)))) return true;
  if (sign(before) && digit(w, k)) {
    // A sign belongs to its number after an exponent's e, at the start of
    // the word, or after a bracket, operator or separator.
    if (k < 2) return true;
    const char32_t first = w.cp[k - 2];
    const bool letter_or_digit = first < 0x80 && (is_ascii_digit(char(first)) || is_ascii_letter(char(first)));
    return !letter_or_digit || ((first == 'e' || first == 'E') && k >= 3 && digit(w, k - 3));
  }
  return false;
}

bool is_blank_char(char c) { return c == ' ' || c == '\t'; }

}  // namespace

size_t text_wrap_word_piece(std::string_view word, float width, const TextWidth& width_of) {
  if (width_of(word) <= width) return word.size();
  const CodePoints w = code_points(word);
  const size_t n = w.cp.size();
  // Widths of the prefixes, built from the code points' own widths.
  std::vector<float> prefix(n + 1, 0.0f);
  for (size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] + width_of(word.substr(w.at[k], w.at[k + 1] - w.at[k]));
  size_t separator = 0, any = 0, first_allowed = 0;
  for (size_t k = 1; k < n; ++k) {
    if (inside_number(w, k)) continue;
    if (first_allowed == 0) first_allowed = k;
    if (prefix[k] > width) continue;
    any = k;
    if (w.cp[k - 1] == '/' || w.cp[k - 1] == ',') separator = k;
  }
  const size_t k = separator != 0 ? separator : any != 0 ? any : first_allowed;
  return k == 0 ? word.size() : w.at[k];
}

std::vector<std::string_view> text_wrap_lines(std::string_view text, float width,
                                              const TextWidth& width_of) {
  std::vector<std::string_view> lines;
  size_t paragraph = 0;
  while (true) {
    const size_t feed = text.find('\n', paragraph);
    std::string_view p = text.substr(paragraph, feed == std::string_view::npos ? std::string_view::npos
                                                                                : feed - paragraph);
    // Greedy: a line takes words while they fit; the blanks between two words
    // count only when both stay on the line.
    size_t line_start = std::string_view::npos, line_end = 0;
    float line_width = 0.0f;
    size_t i = 0;
    auto close_line = [&] {
      if (line_start != std::string_view::npos) lines.push_back(p.substr(line_start, line_end - line_start));
      line_start = std::string_view::npos;
      line_width = 0.0f;
    };
    bool any_word = false;
    while (i < p.size()) {
      size_t gap_start = i;
      while (i < p.size() && is_blank_char(p[i])) ++i;
      if (i >= p.size()) break;
      size_t word_end = i;
      while (word_end < p.size() && !is_blank_char(p[word_end])) ++word_end;
      std::string_view word = p.substr(i, word_end - i);
      any_word = true;
      const float word_width = width_of(word);
      if (line_start != std::string_view::npos) {
        const float joined = line_width + width_of(p.substr(gap_start, i - gap_start)) + word_width;
        if (joined <= width) {
          line_end = word_end;
          line_width = joined;
          i = word_end;
          continue;
        }
        close_line();
      }
      // The word starts a line; one wider than a line is cut into pieces.
      while (width_of(word) > width) {
        const size_t piece = text_wrap_word_piece(word, width, width_of);
        if (piece >= word.size()) break;
        lines.push_back(word.substr(0, piece));
        word.remove_prefix(piece);
      }
      line_start = static_cast<size_t>(word.data() - p.data());
      line_end = word_end;
      line_width = width_of(word);
      i = word_end;
    }
    close_line();
    if (!any_word) lines.push_back(p.substr(0, 0));
    if (feed == std::string_view::npos) break;
    paragraph = feed + 1;
  }
  return lines;
}

std::string text_wrap_joined(std::string_view text, float width, const TextWidth& width_of) {
  std::string out;
  out.reserve(text.size() + 8);
  bool first = true;
  for (std::string_view line : text_wrap_lines(text, width, width_of)) {
    if (!first) out += '\n';
    out += line;
    first = false;
  }
  return out;
}

std::string text_cut_to_width(std::string_view text, float width, const TextWidth& width_of) {
  if (width_of(text) <= width) return std::string(text);
  constexpr std::string_view kEllipsis = "\u2026";
  const float room = width - width_of(kEllipsis);
  auto cut = [&](std::string_view kept) {
    std::string out(kept);
    out += kEllipsis;
    return out;
  };
  // The last blank whose beginning fits; blanks before it go too.
  std::string_view best;
  for (size_t blank = text.find(' '); blank != std::string_view::npos; blank = text.find(' ', blank + 1)) {
    const std::string_view kept = text.substr(0, text.find_last_not_of(' ', blank) + 1);
    if (width_of(kept) > room) break;
    best = kept;
  }
  if (!best.empty()) return cut(best);
  const std::string_view word = text.substr(0, text.find(' '));
  if (room <= 0.0f) return std::string(kEllipsis);
  return cut(word.substr(0, text_wrap_word_piece(word, room, width_of)));
}

std::string text_wrap_in_font(const ImFont& font, float size, std::string_view text, float width) {
  return text_wrap_joined(text, std::max(width, 1.0f), [&font, size](std::string_view s) {
    return font.CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
  });
}

}  // namespace qd::desktop
