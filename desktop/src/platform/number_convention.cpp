// number_convention.cpp: the locale's number marks, read through a locale
// object of its own (newlocale, nl_langinfo_l), so that the process's
// global locale stays the C locale; and the program's numbers written with
// the mark a person there reads.
#include "platform/number_convention.h"

#include <cctype>
#include <cstdlib>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <langinfo.h>
#include <locale.h>
#endif

namespace qd::desktop {

namespace {

char mark_of(std::string_view text) { return text == "." || text == "," ? text[0] : 0; }

// The C locale by any of its names: "C", "POSIX", "C.UTF-8".
bool is_c_locale(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A character a number within a word is glued to ("A260", "x2", "v1.2").
bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ',';
}

// The number at the start of `text` (digits, points and commas, from a
// digit on), without the point or comma that ends a sentence or a list
// entry after it.
size_t number_length(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && (is_digit(text[n]) || text[n] == '.' || text[n] == ',')) ++n;
  while (n > 0 && !is_digit(text[n - 1])) --n;
  return n;
}

// A number written with one point and no comma, its point with `mark`;
// any other number as it stands (it has no decimal point, or it is the
// person's grouping: "1.000.000", "12.500,5").
void append_number(std::string& out, std::string_view number, char mark) {
  const size_t point = number.find('.');
  if (point == std::string_view::npos || number.find('.', point + 1) != std::string_view::npos ||
      number.find(',') != std::string_view::npos) {
    out += number;
    return;
  }
  out += number.substr(0, point);
  out += mark;
  out += number.substr(point + 1);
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

}  // namespace

NumberConvention number_convention_of_marks(std::string_view decimal, std::string_view thousands) {
  NumberConvention c;
  c.decimal = mark_of(decimal);
  if (c.decimal == 0) return {};
  c.thousands = mark_of(thousands);
  if (c.thousands == c.decimal) c.thousands = 0;
  return c;
}

NumberConvention number_convention_of_locale(std::string_view name) {
  if (is_c_locale(name)) return {};
#if defined(__unix__) || defined(__APPLE__)
  const std::string owned(name);
  const locale_t locale = newlocale(LC_NUMERIC_MASK, owned.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return {};
  const char* decimal = nl_langinfo_l(RADIXCHAR, locale);
  const char* thousands = nl_langinfo_l(THOUSEP, locale);
  const NumberConvention c =
      number_convention_of_marks(decimal != nullptr ? decimal : "", thousands != nullptr ? thousands : "");
  freelocale(locale);
  return c;
#else
  return {};
#endif
}

NumberConvention platform_number_convention() {
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return number_convention_of_locale(value);
  }
  return {};
}

char written_decimal_mark(const ReadingContext& context) {
  // The page reads decimals with the person's own mark where their typing
  // shows one: a comma writer on a point computer reads "4.383" as 4383.
  if (context.writer_decimal == ',' || context.writer_decimal == '.') return context.writer_decimal;
  return context.system.decimal == ',' ? ',' : '.';
}

std::string number_text_with_mark(std::string_view text, char mark) {
  std::string out(text);
  if (mark != ',') return out;
  for (char& c : out) {
    if (c == ',') {
      c = ';';
    } else if (c == '.') {
      c = ',';
    }
  }
  return out;
}

std::string sentence_with_mark(std::string_view text, char mark) {
  if (mark != ',') return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (const size_t end = quoted_end(text, i); end > i) {
      out += text.substr(i, end - i);
      i = end;
      continue;
    }
    // A number starts at a digit that is no part of a word ("A260", "x2").
    const bool starts = is_digit(text[i]) && (i == 0 || !is_word_char(text[i - 1]));
    if (const size_t n = starts ? number_length(text.substr(i)) : 0; n > 0) {
      append_number(out, text.substr(i, n), mark);
      const bool decimal = text.substr(i, n).find('.') != std::string_view::npos;
      i += n;
      // "0.5, 1.5" written "0,5, 1,5" reads as three numbers: between
      // numbers with decimals a list is written with semicolons.
      if (text.substr(i).starts_with(", ") && i + 2 < text.size() && is_digit(text[i + 2])) {
        const size_t next = number_length(text.substr(i + 2));
        if (next > 0 && (decimal || text.substr(i + 2, next).find('.') != std::string_view::npos)) {
          out += "; ";
          i += 2;
        }
      }
      continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace qd::desktop
