// The question reader's tokeniser and word folding. One forward pass over at
// most 2000 characters: the typographic characters a pasted question brings
// (no-break spaces, dashes, curly quotes, "×", "≤") are first made the ASCII
// ones the rules below look for, then the walk cuts tokens, looking back one
// character and ahead a bounded distance.

#include "text/tokens.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include <unicode/uchar.h>

#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

bool is_letter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

// General categories Nd, Nl and No: "2", "Ⅻ", "²" all continue a word.
bool is_numeric(char32_t c) {
  if (c < 0x80) return is_ascii_digit(c);
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::string encode(const char32_t* begin, const char32_t* end) {
  std::string out;
  out.reserve(static_cast<size_t>(end - begin));
  for (const char32_t* p = begin; p != end; ++p) utf8_append(out, *p);
  return out;
}

// The working text: the first kAskMaxChars characters with the typographic
// characters made ASCII, so that one rule covers "−5" and "-5", "don’t" and
// "don't", "3×4" and "3*4".
std::vector<char32_t> working_chars(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(std::min<size_t>(text.size(), 2 * kAskMaxChars));
  size_t i = 0;
  for (size_t count = 0; count < kAskMaxChars && i < text.size(); ++count) {
    const char32_t c = utf8_next_or_replacement(text, i);
    switch (c) {
      case 0x00A0: out.push_back(' '); break;
      case 0x00B7:
      case 0x00D7:
      case 0x22C5: out.push_back('*'); break;
      case 0x2013:
      case 0x2014:
      case 0x2212: out.push_back('-'); break;
      case 0x2018:
      case 0x2019: out.push_back('\''); break;
      case 0x201C:
      case 0x201D: out.push_back('"'); break;
      case 0x2264: out.push_back('<'), out.push_back('='); break;
      case 0x2265: out.push_back('>'), out.push_back('='); break;
      default: out.push_back(c); break;
    }
  }
  return out;
}

// A piece of a parenthesised list: digits and "+-.eE" only, at least one
// digit, and a whole decimal literal ("5." and ".5" read, "1-2" and "1e do not).
bool is_list_number(const std::vector<char32_t>& piece) {
  if (piece.empty()) return false;
  bool has_digit = false;
  std::string ascii;
  ascii.reserve(piece.size());
  for (char32_t c : piece) {
    if (is_ascii_digit(c)) {
      has_digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
      return false;
    }
    ascii.push_back(static_cast<char>(c));
  }
  return has_digit && num_read_double(ascii).has_value();
}

// The number list "(1, 2, 3)" whose "(" is at i, with the index of its ")";
// nullopt when the parenthesis holds anything else.
struct NumberList {
  std::string text;
  size_t close;
};
std::optional<NumberList> number_list_at(const std::vector<char32_t>& w, size_t i) {
  constexpr size_t kLookAhead = 4000;
  const size_t limit = std::min(w.size(), i + 1 + kLookAhead);
  size_t j = i + 1;
  while (j < limit && w[j] != '(' && w[j] != ')') ++j;
  if (j >= limit || w[j] != ')') return std::nullopt;

  constexpr size_t kMaxPieces = 2000;
  std::vector<std::vector<char32_t>> pieces;
  size_t start = i + 1;
  for (size_t k = i + 1; k <= j; ++k) {
    if (k < j && w[k] != ',') continue;
    size_t b = start, e = k;
    while (b < e && is_white_space(w[b])) ++b;
    while (e > b && is_white_space(w[e - 1])) --e;
    if (pieces.size() == kMaxPieces) return std::nullopt;
    pieces.emplace_back(w.begin() + static_cast<ptrdiff_t>(b), w.begin() + static_cast<ptrdiff_t>(e));
    start = k + 1;
  }
  if (pieces.size() < 2) return std::nullopt;
  NumberList out{"(", j};
  for (size_t p = 0; p < pieces.size(); ++p) {
    if (!is_list_number(pieces[p])) return std::nullopt;
    if (p > 0) out.text += ", ";
    for (char32_t c : pieces[p]) out.text.push_back(static_cast<char>(c));
  }
  out.text += ")";
  return out;
}

// The index of the "]" that closes the "[" at i, within 4001 characters.
std::optional<size_t> bracket_close_at(const std::vector<char32_t>& w, size_t i) {
  constexpr size_t kScan = 4001;
  const size_t limit = std::min(w.size(), i + kScan);
  long depth = 0;
  for (size_t j = i; j < limit; ++j) {
    if (w[j] == '[') ++depth;
    else if (w[j] == ']' && --depth == 0) return j;
  }
  return std::nullopt;
}

bool digit_or_point_digit_at(const std::vector<char32_t>& w, size_t i) {
  return i < w.size() &&
         (is_ascii_digit(w[i]) || (w[i] == '.' && i + 1 < w.size() && is_ascii_digit(w[i + 1])));
}

bool is_sign(char32_t c) { return c == '+' || c == '-'; }

// Whether a value may start at i: at the start, after white space or after
// an opening bracket, a separator or a relation ("x=-5", "(-1, 2)"); after
// a word or a number a sign is an operator or a hyphen ("2-3", "x-2").
bool value_may_start_at(const std::vector<char32_t>& w, size_t i) {
  if (i == 0) return true;
  const char32_t before = w[i - 1];
  if (is_white_space(before)) return true;
  switch (before) {
    case '(': case '[': case '{': case ',': case '=': case ':': case ';': case '<': case '>':
      return true;
    default:
      return false;
  }
}

// A "+" or "-" is a number's sign only where a value may start.
bool sign_starts_number(const std::vector<char32_t>& w, size_t i) {
  return digit_or_point_digit_at(w, i + 1) && value_may_start_at(w, i);
}

// Whether no value is written before i: only blanks, after the start, a
// relation, a separator or an opening bracket ("= ±25", not "35 ±1").
bool no_value_before(const std::vector<char32_t>& w, size_t i) {
  while (i > 0 && is_white_space(w[i - 1])) --i;
  if (i == 0) return true;
  switch (w[i - 1]) {
    case '(': case '[': case '{': case ',': case '=': case ':': case ';': case '<': case '>':
      return true;
    default:
      return false;
  }
}

// The end of a run of two or more signs written onto a number where a value
// may start ("--55", "+-3"), or of a "±" written onto a number where no
// value stands before it ("= ±25"; after a value, "35 ±1" is its
// tolerance): i itself where there is none. No number box reads such a
// run, so the question must not read it either, as a sign dropped or
// doubled: it stays one number token that reads as no value.
size_t sign_run_end(const std::vector<char32_t>& w, size_t i) {
  if (!value_may_start_at(w, i)) return i;
  if (w[i] == U'\u00b1') return no_value_before(w, i) && digit_or_point_digit_at(w, i + 1) ? i + 1 : i;
  size_t j = i;
  while (j < w.size() && is_sign(w[j])) ++j;
  return j - i >= 2 && digit_or_point_digit_at(w, j) ? j : i;
}

// The end of the digits at i, with an underscore between two digits as
// Python writes them ("12_400"): the digits of one number are never split.
size_t digits_end(const std::vector<char32_t>& w, size_t i) {
  const size_t n = w.size();
  while (i < n && (is_ascii_digit(w[i]) ||
                   (w[i] == '_' && i > 0 && is_ascii_digit(w[i - 1]) && i + 1 < n && is_ascii_digit(w[i + 1]))))
    ++i;
  return i;
}

// The end of the number that starts at i (a sign included).
size_t number_end(const std::vector<char32_t>& w, size_t i) {
  const size_t n = w.size();
  if (w[i] == '+' || w[i] == '-') ++i;
  i = digits_end(w, i);
  if (i + 1 < n && w[i] == '.' && is_ascii_digit(w[i + 1])) i = digits_end(w, i + 1);
  // An exponent only when no letter follows its digits: "2e3x" is 2 and the
  // word e3x, "3eV" is 3 and eV.
  if (i < n && (w[i] == 'e' || w[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (w[j] == '+' || w[j] == '-')) ++j;
    if (j < n && is_ascii_digit(w[j])) {
      while (j < n && is_ascii_digit(w[j])) ++j;
      if (j >= n || !is_letter(w[j])) i = j;
    }
  }
  return i;
}

// The end of the word that starts at i: letters, numeric characters and "_",
// with a "-" or "'" inside only before a letter ("CO2-saturated", "don't";
// "5-fold" and "x-2" are not one word).
size_t word_end(const std::vector<char32_t>& w, size_t i) {
  const size_t n = w.size();
  ++i;
  while (i < n) {
    const char32_t c = w[i];
    if (is_letter(c) || is_numeric(c) || c == '_') {
      ++i;
    } else if ((c == '-' || c == '\'') && i + 1 < n && is_letter(w[i + 1])) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

std::vector<QuestionToken> ask_tokenize(std::string_view text) {
  const std::vector<char32_t> w = working_chars(text);
  const size_t n = w.size();
  std::vector<QuestionToken> tokens;
  size_t i = 0;
  auto add = [&](std::string lower, std::string written, double value, bool space, TokenKind kind) {
    tokens.push_back(QuestionToken{std::move(lower), std::move(written), value, space, kind});
  };
  while (i < n && tokens.size() < kAskMaxTokens) {
    const char32_t c = w[i];
    if (is_white_space(c)) {
      ++i;
      continue;
    }
    const bool space = i == 0 || is_white_space(w[i - 1]);
    if (c == '(') {
      if (std::optional<NumberList> list = number_list_at(w, i)) {
        add(list->text, list->text, kNoValue, space, TokenKind::list);
        i = list->close + 1;
        continue;
      }
    } else if (c == '[') {
      if (std::optional<size_t> close = bracket_close_at(w, i)) {
        std::string written = encode(w.data() + i, w.data() + *close + 1);
        std::string lower = text_lower(written);  // before `written` is moved away
        add(std::move(lower), std::move(written), kNoValue, space, TokenKind::list);
        i = *close + 1;
        continue;
      }
    }
    if (is_sign(c) || c == U'\u00b1') {
      if (const size_t run = sign_run_end(w, i); run != i) {
        const size_t end = number_end(w, run);
        std::string written = encode(w.data() + i, w.data() + end);  // ASCII only
        std::string lower = text_lower(written);
        add(std::move(lower), std::move(written), kNoValue, space, TokenKind::number);
        i = end;
        continue;
      }
    }
    const bool starts_number = is_ascii_digit(c) || (c == '.' && i + 1 < n && is_ascii_digit(w[i + 1])) ||
                               (is_sign(c) && sign_starts_number(w, i));
    if (starts_number) {
      const size_t end = number_end(w, i);
      std::string written = encode(w.data() + i, w.data() + end);  // ASCII only
      std::optional<double> value;
      if (written.find('_') == std::string::npos) {
        value = num_read_double(written);
      } else {
        std::string digits = written;
        std::erase(digits, '_');
        value = num_read_double(digits);
      }
      std::string lower = text_lower(written);
      add(std::move(lower), std::move(written), value ? *value : kNoValue, space, TokenKind::number);
      i = end;
      continue;
    }
    if (is_letter(c) || c == '_') {
      const size_t end = word_end(w, i);
      std::string written = encode(w.data() + i, w.data() + end);
      std::string lower = text_lower(written);
      add(std::move(lower), std::move(written), kNoValue, space, TokenKind::word);
      i = end;
      continue;
    }
    std::string written = encode(w.data() + i, w.data() + i + 1);
    std::string lower = text_lower(written);
    add(std::move(lower), std::move(written), kNoValue, space, TokenKind::symbol);
    ++i;
  }
  return tokens;
}

namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

size_t char_count(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size(); ++count) utf8_next_or_replacement(s, i);
  return count;
}

// Greek letters that stand for a quantity are compared by name, so that "μ"
// in a question meets "mu" in a capability's text; the micro sign is a
// different character that looks the same.
std::string_view greek_name(std::string_view word) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"\u03C3", "sigma"}, {"\u03BC", "mu"},    {"\u00B5", "mu"},   {"\u03BB", "lambda"},
      {"\u03B1", "alpha"}, {"\u03B2", "beta"},  {"\u03C1", "rho"},  {"\u03B8", "theta"},
      {"\u03C9", "omega"}, {"\u03B4", "delta"}, {"\u0394", "delta"}, {"\u03C0", "pi"},
  };
  for (const auto& [letter, name] : kNames) {
    if (word == letter) return name;
  }
  return {};
}

// Calls f on each non-empty piece of s between "-"s.
template <typename F>
void for_each_hyphen_piece(std::string_view s, F&& f) {
  size_t start = 0;
  while (start <= s.size()) {
    size_t dash = s.find('-', start);
    if (dash == std::string_view::npos) dash = s.size();
    if (dash > start) f(s.substr(start, dash - start));
    start = dash + 1;
  }
}

}  // namespace

std::string ask_without_apostrophes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    if (ch != '\'') out.push_back(ch);
  }
  return out;
}


std::string ask_normalize_word(std::string_view word) {
  if (std::string_view name = greek_name(word); !name.empty()) return std::string(name);
  if (word == "times") return std::string(word);
  const size_t chars = char_count(word);
  if (chars < 4) return std::string(word);
  if (chars >= 5 && ends_with(word, "ies")) {
    return std::string(word.substr(0, word.size() - 3)) + "y";
  }
  if (ends_with(word, "s")) {
    // "mass", "virus", "analysis": an "s" that is not a plural ending.
    if (ends_with(word, "ss") || ends_with(word, "us") || ends_with(word, "is")) return std::string(word);
    return std::string(word.substr(0, word.size() - 1));
  }
  return std::string(word);
}

std::vector<std::string> ask_split_hyphenated_words(const std::vector<QuestionToken>& tokens) {
  std::vector<std::string> out;
  for (const QuestionToken& token : tokens) {
    if (token.kind != TokenKind::word) continue;
    for_each_hyphen_piece(token.lower, [&](std::string_view piece) { out.push_back(ask_without_apostrophes(piece)); });
  }
  return out;
}

std::vector<char32_t> text_prefix_chars(std::string_view text, size_t n) {
  std::vector<char32_t> out;
  out.reserve(std::min(n, text.size()));
  for (size_t i = 0; out.size() < n && i < text.size();) out.push_back(utf8_next_or_replacement(text, i));
  return out;
}

std::vector<std::string> phrase_word_list(std::string_view text) {
  std::string lowered = text_lower(text);
  std::replace(lowered.begin(), lowered.end(), '-', ' ');
  std::replace(lowered.begin(), lowered.end(), '_', ' ');
  return ask_split_hyphenated_words(ask_tokenize(lowered));
}

std::string text_prefix(std::string_view text, size_t n) {
  const std::vector<char32_t> chars = text_prefix_chars(text, n);
  return encode(chars.data(), chars.data() + chars.size());
}

}  // namespace qd
