// UTF-8 walking and Unicode properties. The texts the runtime holds are valid
// UTF-8; the decoder still checks every byte it reads so that a stray byte
// decodes as itself instead of reading past the end.

#include "text/unicode_text.h"

#include <algorithm>
#include <bitset>
#include <utility>
#include <vector>

#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>

#include "text/ascii.h"

namespace qd {

namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The characters whose full upper-case mapping is not their simple one
// (u_toupper): "ß" -> "SS", "ŉ" -> "ʼN", the Greek letters with
// ypogegrammeni and the like, about a hundred in all. Found once, by asking
// ICU for the full mapping of every character that changes when upper-cased.
struct SpecialUpper {
  std::vector<std::pair<char32_t, std::string>> mappings;  // in code point order
  std::bitset<0x10000> in_bmp;                             // which BMP characters have one
  size_t growth = 1;  // the most bytes any character's mapping takes per byte of it, rounded up

  const std::string* find(char32_t cp) const {
    if (cp < 0x10000 && !in_bmp[cp]) return nullptr;
    auto hit = std::lower_bound(mappings.begin(), mappings.end(), cp,
                                [](const auto& entry, char32_t c) { return entry.first < c; });
    return hit != mappings.end() && hit->first == cp ? &hit->second : nullptr;
  }
};

const SpecialUpper& special_upper() {
  static const SpecialUpper table = [] {
    SpecialUpper out;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet changes;
    changes.applyIntPropertyValue(UCHAR_CHANGES_WHEN_UPPERCASED, 1, status);
    if (U_FAILURE(status)) return out;
    for (int32_t r = 0; r < changes.getRangeCount(); ++r) {
      for (UChar32 c = changes.getRangeStart(r); c <= changes.getRangeEnd(r); ++c) {
        std::string one, simple;
        utf8_append(one, static_cast<char32_t>(c));
        utf8_append(simple, static_cast<char32_t>(u_toupper(c)));
        char full[64];
        status = U_ZERO_ERROR;
        const int32_t n = icu::CaseMap::utf8ToUpper("", 0, one.data(), static_cast<int32_t>(one.size()),
                                                    full, sizeof full, nullptr, status);
        if (U_FAILURE(status)) continue;
        out.growth = std::max(out.growth, (static_cast<size_t>(n) + one.size() - 1) / one.size());
        if (std::string_view(full, static_cast<size_t>(n)) != simple) {
          out.mappings.emplace_back(static_cast<char32_t>(c), std::string(full, static_cast<size_t>(n)));
          if (c < 0x10000) out.in_bmp.set(static_cast<size_t>(c));
        }
      }
    }
    return out;
  }();
  return table;
}

// Writes the UTF-8 form of cp at p; returns the end.
char* put_utf8(char* p, char32_t cp) {
  if (cp < 0x80) {
    *p++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *p++ = static_cast<char>(0xC0 | (cp >> 6));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (cp >> 12));
    *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (cp >> 18));
    *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return p;
}

}  // namespace

char32_t utf8_next(std::string_view text, size_t& i) {
  const unsigned char b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  }
  if (len == 0 || text.size() - i < len) {
    ++i;
    return b0;
  }
  for (size_t k = 1; k < len; ++k) {
    const unsigned char b = static_cast<unsigned char>(text[i + k]);
    if (!is_continuation(b)) {
      ++i;
      return b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return b0;
  }
  i += len;
  return cp;
}

char32_t utf8_next_or_replacement(std::string_view text, size_t& i) {
  const size_t at = i;
  const char32_t cp = utf8_next(text, i);
  if (i - at == 1 && cp >= 0x80) return 0xFFFD;
  return cp;
}

void utf8_append(std::string& out, char32_t cp) {
  char buf[4];
  out.append(buf, static_cast<size_t>(put_utf8(buf, cp) - buf));
}

void utf8_append_upper(std::string& out, std::string_view text) {
  const SpecialUpper& special = special_upper();
  // The room for the longest mapping is made once and trimmed at the end.
  const size_t start_size = out.size();
  out.resize(start_size + special.growth * text.size());
  char* p = out.data() + start_size;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      *p++ = static_cast<char>(b0 >= 'a' && b0 <= 'z' ? b0 - 32 : b0);
      ++i;
      continue;
    }
    const size_t at = i;
    const char32_t cp = utf8_next(text, i);
    if (i - at == 1) {
      *p++ = static_cast<char>(b0);  // a stray byte
    } else if (const std::string* full = special.find(cp)) {
      p = std::copy(full->begin(), full->end(), p);
    } else {
      p = put_utf8(p, static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp))));
    }
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

size_t utf8_char_count(std::string_view text) {
  // An ASCII text, the common case, has a character per byte.
  if (is_ascii_text(text)) return text.size();
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) utf8_next(text, i);
  return n;
}

size_t utf8_offset_of_char(std::string_view text, size_t chars) {
  size_t i = 0;
  for (size_t n = 0; n < chars && i < text.size(); ++n) utf8_next(text, i);
  return i;
}

bool is_white_space_beyond_ascii(char32_t cp) {
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_WHITE_SPACE) != 0;
}

size_t skip_white_space(std::string_view text, size_t i) {
  while (i < text.size()) {
    // An ASCII byte, nearly every character the readers meet, without a call.
    const unsigned char b = static_cast<unsigned char>(text[i]);
    size_t next = i + 1;
    if (b >= 0x80) next = i;
    const char32_t c = b < 0x80 ? char32_t(b) : utf8_next(text, next);
    if (!is_white_space(c)) break;
    i = next;
  }
  return i;
}

std::string_view trim_white_space(std::string_view text) {
  // ASCII ends that are no white space, the usual text: nothing to trim.
  if (!text.empty()) {
    const auto first = static_cast<unsigned char>(text.front());
    const auto last = static_cast<unsigned char>(text.back());
    if (first < 0x80 && last < 0x80 && !is_white_space(first) && !is_white_space(last)) return text;
  }
  const size_t begin = skip_white_space(text, 0);
  size_t end = text.size();
  while (end > begin) {
    // Step back to the first byte of the last character.
    size_t start = end - 1;
    while (start > begin && is_continuation(static_cast<unsigned char>(text[start]))) --start;
    size_t next = start;
    const char32_t cp = utf8_next(text, next);
    if (next != end) {
      // The bytes before `end` are no complete character: keep them.
      break;
    }
    if (!is_white_space(cp)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

namespace {

// Characters written as \u{hex}: controls, format characters, surrogates,
// private use, unassigned code points, line and paragraph separators, spaces
// other than the blank, and marks that join the character before them.
bool needs_hex_escape(char32_t cp) {
  if (cp < 0x20 || cp == 0x7f) return true;
  if (cp < 0x7f) return false;
  const UChar32 c = static_cast<UChar32>(cp);
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return true;
    default:
      break;
  }
  return u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND);
}

}  // namespace

std::string text_debug_quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = utf8_next(text, i);
    switch (cp) {
      case U'"':
        out += "\\\"";
        continue;
      case U'\\':
        out += "\\\\";
        continue;
      case U'\n':
        out += "\\n";
        continue;
      case U'\r':
        out += "\\r";
        continue;
      case U'\t':
        out += "\\t";
        continue;
      case U'\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    if (!needs_hex_escape(cp)) {
      utf8_append(out, cp);
      continue;
    }
    // The fewest hex digits: \u{7f}, \u{200b}.
    std::string digits;
    for (char32_t v = cp; v != 0; v >>= 4) digits.insert(digits.begin(), kHex[v & 15]);
    out += "\\u{" + digits + "}";
  }
  out += '"';
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string text_excerpt(std::string_view text, size_t max_chars) {
  const size_t cut = utf8_offset_of_char(text, max_chars);
  if (cut >= text.size()) return std::string(text);
  std::string out(text.substr(0, cut));
  out += "\u2026";  // …
  return out;
}

// Whole texts go to ICU at once because the final-sigma rule needs the
// characters around each sigma.
std::string text_lower(std::string_view s) {
  std::string out(s);
  if (std::all_of(s.begin(), s.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
    for (char& ch : out) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    }
    return out;
  }
  // A full lower-case mapping is at most three bytes for each byte of text
  // ("İ", two bytes, becomes three); one retry covers any underestimate.
  std::string mapped(s.size() * 3 + 4, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = icu::CaseMap::utf8ToLower("", 0, s.data(), static_cast<int32_t>(s.size()), mapped.data(),
                                        static_cast<int32_t>(mapped.size()), nullptr, status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    mapped.assign(static_cast<size_t>(n), '\0');
    status = U_ZERO_ERROR;
    n = icu::CaseMap::utf8ToLower("", 0, s.data(), static_cast<int32_t>(s.size()), mapped.data(),
                                  static_cast<int32_t>(mapped.size()), nullptr, status);
  }
  // A text ICU cannot map (not UTF-8) is best kept as written.
  if (U_FAILURE(status)) return out;
  mapped.resize(static_cast<size_t>(n));
  return mapped;
}

}  // namespace qd
