// Fuzz target for the question reader's tokeniser and word folding. For any
// bytes:
// - ask_tokenize gives at most kAskMaxTokens tokens, reads only the first
//   kAskMaxChars characters (the tokens of the text are those of its first
//   kAskMaxChars characters), and every token's text and lower-case form are
//   non-empty, valid UTF-8 (a stray byte reads as U+FFFD);
// - a number token carries its value (never NaN), every other kind NaN;
// - the first token starts the text or follows white space;
// - a symbol is one character, a list is bracketed, and a parenthesised
//   number list's lower-case form is its text;
// - ask_normalized_words gives non-empty valid UTF-8 words without
//   apostrophes, and ask_split_hyphenated_words non-empty pieces without
//   "-" or apostrophes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pack/value_words.h"
#include "text/tokens.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "ask_tokens_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

// Strict UTF-8: no stray continuation byte, no overlong form, no surrogate,
// nothing past U+10FFFF, no sequence cut short. Written here rather than
// borrowed from the runtime so that a fault shared with the tokeniser's own
// decoder still shows.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    uint32_t min;
    if ((b0 & 0xE0) == 0xC0) {
      len = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

size_t code_points(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool same_value(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_tokens(const std::vector<qd::QuestionToken>& a, const std::vector<qd::QuestionToken>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].lower != b[i].lower ||
        a[i].space_before != b[i].space_before || !same_value(a[i].value, b[i].value)) {
      return false;
    }
  }
  return true;
}

void check_token(const qd::QuestionToken& t) {
  if (t.text.empty() || t.lower.empty()) fail("an empty token", t.text);
  if (!valid_utf8(t.text)) fail("a token text that is not UTF-8", t.text);
  if (!valid_utf8(t.lower)) fail("a lower-case form that is not UTF-8", t.lower);
  switch (t.kind) {
    case qd::TokenKind::number:
      if (std::isnan(t.value)) fail("a number without its value", t.text);
      break;
    case qd::TokenKind::word:
      if (!std::isnan(t.value)) fail("a word with a value", t.text);
      break;
    case qd::TokenKind::symbol:
      if (!std::isnan(t.value)) fail("a symbol with a value", t.text);
      if (code_points(t.text) != 1) fail("a symbol of more than one character", t.text);
      break;
    case qd::TokenKind::list: {
      if (!std::isnan(t.value)) fail("a list with a value", t.text);
      const bool parens = t.text.front() == '(' && t.text.back() == ')';
      const bool brackets = t.text.front() == '[' && t.text.back() == ']';
      if (t.text.size() < 2 || !(parens || brackets)) fail("a list without its brackets", t.text);
      if (parens && t.lower != t.text) fail("a number list folded", t.text);
      break;
    }
    default:
      fail("a token of no kind", t.text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::vector<qd::QuestionToken> tokens = qd::ask_tokenize(text);
  if (tokens.size() > qd::kAskMaxTokens) fail("too many tokens", text);
  if (!tokens.empty() && !tokens[0].space_before) fail("the first token glued to nothing", text);
  for (const qd::QuestionToken& t : tokens) check_token(t);

  // Characters past the limit are never read: cutting them off changes
  // nothing. The cut text has U+FFFD where the input had a stray byte, which
  // the tokeniser reads the same way.
  const std::string head = qd::text_prefix(text, qd::kAskMaxChars);
  if (!valid_utf8(head)) fail("a prefix that is not UTF-8", head);
  if (!same_tokens(tokens, qd::ask_tokenize(head))) fail("a character past the limit was read", text);

  for (const std::string& w : qd::ask_normalized_words(text)) {
    if (w.empty()) fail("an empty content word", text);
    if (w.find('\'') != std::string::npos) fail("an apostrophe in a content word", w);
    if (!valid_utf8(w)) fail("a content word that is not UTF-8", w);
  }
  for (const std::string& piece : qd::ask_split_hyphenated_words(tokens)) {
    if (piece.empty()) fail("an empty hyphen piece", text);
    if (piece.find('-') != std::string::npos || piece.find('\'') != std::string::npos) {
      fail("a hyphen or apostrophe in a piece", piece);
    }
  }
  return 0;
}
