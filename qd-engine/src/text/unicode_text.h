// unicode_text.h: UTF-8 walking and the Unicode character properties the
// runtime needs, from ICU.
//
//   utf8_char_count("é!") -> 2
//   trim_white_space("\u00a0 7 ") -> "7"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qd {

// Decodes the code point starting at text[i] and advances i past it. The text
// is valid UTF-8 (an invalid byte decodes as itself, one byte long).
char32_t utf8_next(std::string_view text, size_t& i);
// utf8_next, but a byte that starts no valid sequence reads as U+FFFD, one
// byte long, as the tokenizer reads it.
char32_t utf8_next_or_replacement(std::string_view text, size_t& i);
void utf8_append(std::string& out, char32_t cp);
size_t utf8_char_count(std::string_view text);
// Byte offset of the character with index `chars` (the end for chars >= count).
size_t utf8_offset_of_char(std::string_view text, size_t chars);

// Appends the full upper-case mapping of `text` in the root locale to `out`:
// the same text as ICU's CaseMap::utf8ToUpper with locale "" ("ß" -> "SS"),
// which in the root locale maps each character on its own. A stray byte is
// copied as it is. The mapping is at most three times as long as the text.
void utf8_append_upper(std::string& out, std::string_view text);

// The first max_chars characters of text, with "…" after them when the text
// is longer; the text itself otherwise. Never splits a character.
std::string text_excerpt(std::string_view text, size_t max_chars);

// Whether a and b are equal with ASCII letters compared without case; every
// other byte must match exactly ("NaN" equals "nan", "É" does not equal "é").
bool ascii_iequals(std::string_view a, std::string_view b);

// The full lower-case mapping of UTF-8 text in the root locale (final sigma
// from its context, "İ" to "i̇"); ASCII text without ICU. Text ICU cannot
// map comes back as written.
std::string text_lower(std::string_view text);

// The Unicode White_Space property (the second for U+0080 and above).
bool is_white_space_beyond_ascii(char32_t cp);
inline bool is_white_space(char32_t cp) {
  // The ASCII cases answer without a call or a table look-up: they are nearly
  // all the characters a trim or a list reader meets. U+001C..U+001F are
  // separators, not White_Space.
  if (cp < 0x80) return cp == ' ' || (cp >= 0x09 && cp <= 0x0D);
  return is_white_space_beyond_ascii(cp);
}
std::string_view trim_white_space(std::string_view text);
// The offset of the first character at or after byte i that is not white
// space (text.size() when there is none).
size_t skip_white_space(std::string_view text, size_t i);

// A text in double quotes for diagnostics: \" \\ \n \r \t \0, and \u{hex}
// with the fewest digits for every other character that does not print
// (controls, format characters, separators other than the blank, unassigned
// and private-use code points, combining marks): "a\u{200b}b".
std::string text_debug_quoted(std::string_view text);

}  // namespace qd
