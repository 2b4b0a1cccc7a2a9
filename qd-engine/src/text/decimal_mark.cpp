// decimal_mark.cpp: the program's numbers with a decimal comma, and the
// separator of their lists.
#include "text/decimal_mark.h"

#include <algorithm>
#include <vector>

namespace qd {

namespace {

constexpr std::string_view kUnicodeMinus = "\u2212";

bool mark_digit(char c) { return c >= '0' && c <= '9'; }

// A character a number within a word is glued to ("A260", "x2", "v1.2").
bool mark_word_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' ||
         c == ',';
}

// One number of the text: where its sign (if any) begins, where its digits
// begin, where its mantissa ends (before an exponent) and where it ends.
struct MarkedNumber {
  size_t sign = 0;
  size_t begin = 0;
  size_t mantissa_end = 0;
  size_t end = 0;
};

// The number whose first digit is text[at]: digits, points and commas from
// there, without the point or comma that ends a sentence or a list entry
// after them; then its exponent ("e-07"), where one follows.
MarkedNumber number_at(std::string_view text, size_t sign, size_t at) {
  MarkedNumber n{sign, at, at, at};
  size_t end = at;
  while (end < text.size() && (mark_digit(text[end]) || text[end] == '.' || text[end] == ',')) ++end;
  while (end > at && !mark_digit(text[end - 1])) --end;
  n.mantissa_end = end;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t e = end + 1;
    if (e < text.size() && (text[e] == '-' || text[e] == '+')) ++e;
    if (e < text.size() && mark_digit(text[e])) {
      while (e < text.size() && mark_digit(text[e])) ++e;
      end = e;
    }
  }
  n.end = end;
  return n;
}

// Where the digits of a signed number that starts at `at` begin ("-2.5",
// "+1", "\u22122"); npos where no digit follows the sign.
size_t digits_after_sign(std::string_view text, size_t at) {
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    ++at;
  } else if (text.substr(at).starts_with(kUnicodeMinus)) {
    at += kUnicodeMinus.size();
  }
  return at < text.size() && mark_digit(text[at]) ? at : std::string_view::npos;
}

// A decimal the program wrote: one point and no comma in its mantissa.
bool is_decimal(std::string_view text, const MarkedNumber& n) {
  const std::string_view mantissa = text.substr(n.begin, n.mantissa_end - n.begin);
  return std::count(mantissa.begin(), mantissa.end(), '.') == 1 && mantissa.find(',') == std::string_view::npos;
}

// Where a span the person wrote, which starts at `text[i]`, ends (past it);
// `i` where none starts there.
size_t quoted_end(std::string_view text, size_t i) {
  constexpr std::string_view kOpen = "\u201c", kClose = "\u201d", kExample = "as in ";
  if (text[i] == '"') {
    const size_t close = text.find('"', i + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
  }
  if (text.substr(i).starts_with(kOpen)) {
    const size_t close = text.find(kClose, i + kOpen.size());
    return close == std::string_view::npos ? text.size() : close + kClose.size();
  }
  if (text.substr(i).starts_with(kExample) && (i == 0 || text[i - 1] == ' ')) {
    size_t end = i + kExample.size();
    while (end < text.size() && text[end] != ';' && text[end] != ':' && text.substr(end, 2) != ", ") ++end;
    return end;
  }
  return i;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the number is a list's one entry: between brackets ("[0.5]"),
// or alone in a list box's text.
bool alone_in_list(std::string_view text, const MarkedNumber& n, MarkedText kind) {
  if (n.sign > 0 && text[n.sign - 1] == '[' && n.end < text.size() && text[n.end] == ']') return true;
  if (kind != MarkedText::list) return false;
  const auto only_blanks = [](std::string_view part) { return std::all_of(part.begin(), part.end(), blank); };
  return only_blanks(text.substr(0, n.sign)) && only_blanks(text.substr(n.end));
}

// The number with its point made `mark`; or, where it keeps its point,
// with a zero after exactly three decimals, so that the point reads as no
// mark between thousands.
void append_number(std::string& out, std::string_view text, const MarkedNumber& n, char mark, bool keep_point) {
  out += text.substr(n.sign, n.begin - n.sign);
  const std::string_view mantissa = text.substr(n.begin, n.mantissa_end - n.begin);
  const size_t point = mantissa.find('.');
  if (keep_point) {
    out += mantissa;
    if (mantissa.size() - point - 1 == 3) out += '0';
  } else {
    out += mantissa.substr(0, point);
    out += mark;
    out += mantissa.substr(point + 1);
  }
  out += text.substr(n.mantissa_end, n.end - n.mantissa_end);
}

}  // namespace

std::string text_with_decimal_mark(std::string_view text, char mark, MarkedText kind) {
  if (mark != ',') return std::string(text);
  std::string out;
  out.reserve(text.size() + 4);
  std::vector<MarkedNumber> list;
  size_t i = 0;
  while (i < text.size()) {
    if (const size_t end = quoted_end(text, i); end > i) {
      out += text.substr(i, end - i);
      i = end;
      continue;
    }
    // A number starts at a digit that is no part of a word; its sign, where
    // it has one, was written already.
    const bool starts = mark_digit(text[i]) && (i == 0 || !mark_word_char(text[i - 1]));
    if (!starts) {
      out += text[i++];
      continue;
    }
    size_t sign = i;
    if (i > 0 && (text[i - 1] == '-' || text[i - 1] == '+')) {
      sign = i - 1;
    } else if (i >= kUnicodeMinus.size() && text.substr(i - kUnicodeMinus.size(), kUnicodeMinus.size()) == kUnicodeMinus) {
      sign = i - kUnicodeMinus.size();
    }
    out.resize(out.size() - (i - sign));
    // The list the number begins: the numbers joined to it by ", ".
    list.assign(1, number_at(text, sign, i));
    while (text.substr(list.back().end).starts_with(", ")) {
      const size_t next = list.back().end + 2;
      const size_t digits = digits_after_sign(text, next);
      if (digits == std::string_view::npos) break;
      list.push_back(number_at(text, next, digits));
    }
    const bool decimals =
        std::any_of(list.begin(), list.end(), [&](const MarkedNumber& n) { return is_decimal(text, n); });
    const bool one = list.size() == 1 && alone_in_list(text, list.front(), kind);
    for (size_t k = 0; k < list.size(); ++k) {
      if (k > 0) out += decimals ? "; " : ", ";
      if (is_decimal(text, list[k])) {
        append_number(out, text, list[k], mark, one);
      } else {
        out += text.substr(list[k].sign, list[k].end - list[k].sign);
      }
    }
    i = list.back().end;
  }
  return out;
}

}  // namespace qd
