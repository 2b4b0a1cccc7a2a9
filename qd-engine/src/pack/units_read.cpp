// The readers of unit and exponent texts. A unit text is normalised, cut
// into tokens, then read by recursive descent over the tokens (term = factor
// {("*" | "/") factor}, factor = "1" | "(" term ")" | symbol, each factor
// with at most one power); each name is looked up in the tables
// (units_table.cpp). The 60-character limit bounds both passes and the depth
// of the recursion.

#include "pack/units.h"

#include <unicode/uchar.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "pack/input_value.h"
#include "text/ascii.h"
#include "text/unicode_text.h"

namespace qd {

// --- exponent texts ------------------------------------------------------------

namespace {


// Only digits, at least one, as a magnitude; nullopt on anything else or when
// the value passes `limit`.
std::optional<uint64_t> read_digits(std::string_view text, uint64_t limit) {
  if (text.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (!is_ascii_digit(c)) return std::nullopt;
    if (__builtin_mul_overflow(v, uint64_t{10}, &v) ||
        __builtin_add_overflow(v, static_cast<uint64_t>(c - '0'), &v) || v > limit) {
      return std::nullopt;
    }
  }
  return v;
}

}  // namespace

std::optional<Exponent> units_parse_exponent(std::string_view text) {
  text = trim_white_space(text);
  if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
    const std::optional<int64_t> num = parse_strict_int64(trim_white_space(text.substr(0, slash)));
    const std::optional<int64_t> den = parse_strict_int64(trim_white_space(text.substr(slash + 1)));
    if (!num || !den || *den == 0) return std::nullopt;
    return exponent_make(*num, *den);
  }
  if (const size_t dot = text.find('.'); dot != std::string_view::npos) {
    const bool negative = text[0] == '-';
    std::string_view whole = text.substr(0, dot);
    while (!whole.empty() && (whole[0] == '+' || whole[0] == '-')) whole.remove_prefix(1);
    const std::string_view fraction = text.substr(dot + 1);
    const std::string digits = std::string(whole) + std::string(fraction);
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const std::optional<uint64_t> mag = read_digits(digits, kLimit);
    if (!mag) return std::nullopt;
    // 10^19 no longer fits, so at most 18 fraction digits.
    if (fraction.size() > 18) return std::nullopt;
    int64_t den = 1;
    for (size_t i = 0; i < fraction.size(); ++i) den *= 10;
    const int64_t num = static_cast<int64_t>(*mag);
    return exponent_make(negative ? -num : num, den);
  }
  const std::optional<int64_t> n = parse_strict_int64(text);
  if (!n) return std::nullopt;
  return Exponent{*n, 1};
}

// --- the unit reader -------------------------------------------------------------

namespace {

constexpr std::string_view kEmptyOrOversized = "empty or oversized unit";
constexpr std::string_view kUnbalanced = "unbalanced parenthesis";
constexpr std::string_view kOffsetCombined = "an offset unit cannot be combined with another unit";
constexpr std::string_view kOffsetPower = "an offset unit cannot be raised to a power";


// Characters of a unit name: ASCII letters, °, µ, Ω and μ.
bool is_name_char(char32_t c) {
  return is_ascii_letter(c) || c == U'\u00B0' || c == U'\u00B5' || c == U'\u03A9' ||
         c == U'\u03BC';
}

// After a "1", these make it part of a word or a number ("10", "1e3", "1.5",
// "1x"), which the grammar does not have.
bool continues_number_or_word(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || is_ascii_digit(c) || c == '.' || c == '_';
  const UChar32 u = static_cast<UChar32>(c);
  return u_hasBinaryProperty(u, UCHAR_ALPHABETIC) != 0 ||
         u_getIntPropertyValue(u, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Whether normalise would change the text: only characters beyond ASCII and
// "**" are rewritten, and most unit texts have neither.
bool needs_normalising(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) return true;
    if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') return true;
  }
  return false;
}

// trim_white_space for a text of ASCII bytes only.
std::string_view trim_ascii_white_space(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && is_white_space(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && is_white_space(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// Superscripts two and three, the middle dot and dot operator, and the minus
// sign become their ASCII spellings; then "**" becomes "^". Other characters
// (stray bytes too) are copied as they are.
std::string normalise(std::string_view text) {
  std::string first;
  first.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = utf8_next(text, i);
    switch (c) {
      case U'\u00B2':
        first += "^2";
        break;
      case U'\u00B3':
        first += "^3";
        break;
      case U'\u00B7':
      case U'\u22C5':
        first += '*';
        break;
      case U'\u2212':
        first += '-';
        break;
      default:
        first.append(text.substr(start, i - start));
    }
  }
  std::string out;
  out.reserve(first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i] == '*' && i + 1 < first.size() && first[i + 1] == '*') {
      out += '^';
      ++i;
    } else {
      out += first[i];
    }
  }
  return out;
}

enum class UnitPieceKind : uint8_t { One, Open, Close, Times, Over, Name, Power };

// Plain members, so that a list of them is not constructed slot by slot.
struct Token {
  UnitPieceKind kind;
  const char* data;  // into the normalised text
  size_t size;

  std::string_view text() const { return {data, size}; }
};

// Every token takes at least one character and the reader refuses texts of
// more than kUnitMaxChars characters first, so the tokens fit a fixed array
// and reading a unit allocates nothing.
class TokenList {
 public:
  // False when full, which the length limit rules out.
  bool push_back(UnitPieceKind kind, std::string_view text) {
    if (size_ == tokens_.size()) return false;
    tokens_[size_++] = Token{kind, text.data(), text.size()};
    return true;
  }
  std::span<const Token> view() const { return {tokens_.data(), size_}; }

 private:
  std::array<Token, kUnitMaxChars> tokens_;
  size_t size_ = 0;
};

// utf8_next with the ASCII byte, nearly every character of a unit text,
// taken without a call.
char32_t next_char(std::string_view text, size_t& i) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  return utf8_next(text, i);
}


size_t skip_digits(std::string_view text, size_t i) {
  while (i < text.size() && is_ascii_digit(text[i])) ++i;
  return i;
}

// The end of the power token starting at text[i] == '^', or nullopt.
//   ^( ws [-] digits [ws / ws digits] ws )     ^[-]digits[.digits]
std::optional<size_t> power_token_end(std::string_view text, size_t i) {
  size_t j = i + 1;
  if (j < text.size() && text[j] == '(') {
    j = skip_white_space(text, j + 1);
    if (j < text.size() && text[j] == '-') ++j;
    size_t k = skip_digits(text, j);
    if (k == j) return std::nullopt;
    j = skip_white_space(text, k);
    if (j < text.size() && text[j] == '/') {
      j = skip_white_space(text, j + 1);
      k = skip_digits(text, j);
      if (k == j) return std::nullopt;
      j = skip_white_space(text, k);
    }
    if (j < text.size() && text[j] == ')') return j + 1;
    return std::nullopt;
  }
  if (j < text.size() && text[j] == '-') ++j;
  size_t k = skip_digits(text, j);
  if (k == j) return std::nullopt;
  if (k + 1 < text.size() && text[k] == '.' && is_ascii_digit(text[k + 1])) k = skip_digits(text, k + 1);
  return k;
}

// Cuts the normalised text into tokens; false when a character fits no token.
bool tokenize(std::string_view text, TokenList& tokens) {
  size_t i = 0;
  while (true) {
    i = skip_white_space(text, i);
    if (i >= text.size()) return true;
    const size_t start = i;
    size_t next = i;
    const char32_t c = next_char(text, next);
    switch (c) {
      case U'(':
        if (!tokens.push_back(UnitPieceKind::Open, text.substr(start, 1))) return false;
        i = next;
        continue;
      case U')':
        if (!tokens.push_back(UnitPieceKind::Close, text.substr(start, 1))) return false;
        i = next;
        continue;
      case U'*':
        if (!tokens.push_back(UnitPieceKind::Times, text.substr(start, 1))) return false;
        i = next;
        continue;
      case U'/':
        if (!tokens.push_back(UnitPieceKind::Over, text.substr(start, 1))) return false;
        i = next;
        continue;
      case U'%':
        if (!tokens.push_back(UnitPieceKind::Name, text.substr(start, 1))) return false;
        i = next;
        continue;
      case U'^': {
        const std::optional<size_t> end = power_token_end(text, start);
        if (!end) return false;
        if (!tokens.push_back(UnitPieceKind::Power, text.substr(start, *end - start))) return false;
        i = *end;
        continue;
      }
      case U'1': {
        if (next < text.size()) {
          size_t after = next;
          if (continues_number_or_word(next_char(text, after))) return false;
        }
        if (!tokens.push_back(UnitPieceKind::One, text.substr(start, 1))) return false;
        i = next;
        continue;
      }
      default:
        break;
    }
    if (!is_name_char(c)) return false;
    i = next;
    while (i < text.size()) {
      size_t after = i;
      if (!is_name_char(next_char(text, after))) break;
      i = after;
    }
    if (!tokens.push_back(UnitPieceKind::Name, text.substr(start, i - start))) return false;
  }
}

// The text after "^" as units_parse_exponent reads it: brackets and white
// space stripped from both ends, white space inside removed.
std::string power_exponent_text(std::string_view power) {
  std::string_view rest = power.substr(1);
  while (true) {
    const std::string_view trimmed = trim_white_space(rest);
    size_t from = 0;
    size_t to = trimmed.size();
    while (from < to && (trimmed[from] == '(' || trimmed[from] == ')')) ++from;
    while (to > from && (trimmed[to - 1] == '(' || trimmed[to - 1] == ')')) --to;
    const std::string_view next = trimmed.substr(from, to - from);
    if (next.size() == rest.size()) break;
    rest = next;
  }
  std::string out;
  for (size_t i = 0; i < rest.size();) {
    const size_t start = i;
    if (!is_white_space(utf8_next(rest, i))) out.append(rest.substr(start, i - start));
  }
  return out;
}

// The common unit texts in one pass: ASCII names, each with at most a whole
// power ("^3", "^-1"), joined by "*" and "/", with no blank, bracket or
// other character: "mol/m^3", "umol/L/min", "kg*m^2/s^2". The exponents stay
// whole, so they are kept as plain integers; the scale takes the general
// reader's operations in its order, so the Unit is the same to the bit.
// nullopt hands the text to the general reader, which reads everything
// else and words every failure; so does a unit with an offset, whose rules
// it keeps, and an exponent that overflows.
std::optional<Unit> read_simple_unit(std::string_view text) {
  if (text.empty() || text.size() > kUnitMaxChars) return std::nullopt;
  std::array<int64_t, kBaseDimCount> dim{};
  double scale = 1.0;
  bool first = true;
  bool times = true;
  size_t i = 0;
  while (true) {
    const size_t start = i;
    while (i < text.size() && is_ascii_letter(static_cast<unsigned char>(text[i]))) ++i;
    if (i == start) return std::nullopt;
    const std::optional<UnitName> named = units_lookup_name(text.substr(start, i - start));
    if (!named || named->offset != 0.0) return std::nullopt;
    std::array<int64_t, kBaseDimCount> factor_dim;
    for (size_t k = 0; k < kBaseDimCount; ++k) factor_dim[k] = (*named->dim)[k];
    double factor_scale = named->scale;
    if (i < text.size() && text[i] == '^') {
      const size_t power = ++i;
      if (i < text.size() && text[i] == '-') ++i;
      const size_t digits = i;
      while (i < text.size() && is_ascii_digit(text[i])) ++i;
      if (i == digits || (i < text.size() && text[i] == '.')) return std::nullopt;
      const std::optional<int64_t> n = parse_strict_int64(text.substr(power, i - power));
      if (!n) return std::nullopt;
      bool overflow = false;
      for (int64_t& e : factor_dim) overflow |= __builtin_mul_overflow(e, *n, &e);
      if (overflow) return std::nullopt;
      factor_scale = std::pow(factor_scale, static_cast<double>(*n) / 1.0);
    }
    if (first) {
      dim = factor_dim;
      scale = factor_scale;
      first = false;
    } else {
      bool overflow = false;
      for (size_t k = 0; k < kBaseDimCount; ++k) {
        overflow |= times ? __builtin_add_overflow(dim[k], factor_dim[k], &dim[k])
                          : __builtin_sub_overflow(dim[k], factor_dim[k], &dim[k]);
      }
      if (overflow) return std::nullopt;
      scale = times ? scale * factor_scale : scale / factor_scale;
    }
    if (i == text.size()) break;
    if (text[i] != '*' && text[i] != '/') return std::nullopt;
    times = text[i] == '*';
    ++i;
  }
  Unit out;
  for (size_t k = 0; k < kBaseDimCount; ++k) out.dim.exp[k] = Exponent{dim[k], 1};
  out.scale = scale;
  return out;
}

// The exponent of a power token. The plain forms "^2" and "^-1" are read
// straight away; the others (brackets, a fraction, a decimal) through the
// general exponent reader, which reads the plain forms the same.
std::optional<Exponent> power_exponent(std::string_view power) {
  const std::string_view rest = power.substr(1);
  bool plain = !rest.empty();
  for (size_t i = 0; i < rest.size(); ++i) {
    plain = plain && (is_ascii_digit(rest[i]) || (i == 0 && rest[i] == '-'));
  }
  if (plain) {
    const std::optional<int64_t> n = parse_strict_int64(rest);
    if (!n) return std::nullopt;
    return Exponent{*n, 1};
  }
  return units_parse_exponent(power_exponent_text(power));
}

class UnitReader {
 public:
  UnitReader(std::string_view original, std::span<const Token> tokens)
      : original_(original), tokens_(tokens) {}

  UnitResult read() {
    Unit unit;
    if (!term(unit)) return std::move(error_);
    if (pos_ != tokens_.size()) return not_a_unit();
    return unit;
  }

 private:
  const Token* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }

  bool fail(std::string_view message) {
    error_ = std::string(message);
    return false;
  }
  std::string not_a_unit() const { return "not a unit: " + std::string(original_); }

  bool term(Unit& out) {
    if (!factor(out)) return false;
    while (const Token* t = peek()) {
      if (t->kind != UnitPieceKind::Times && t->kind != UnitPieceKind::Over) break;
      const bool times = t->kind == UnitPieceKind::Times;
      ++pos_;
      Unit right;
      if (!factor(right)) return false;
      if (out.offset != 0.0 || right.offset != 0.0) return fail(kOffsetCombined);
      const std::optional<Dimension> dim =
          times ? units_dims_add(out.dim, right.dim) : units_dims_sub(out.dim, right.dim);
      if (!dim) return fail(not_a_unit());
      out.dim = *dim;
      out.scale = times ? out.scale * right.scale : out.scale / right.scale;
      out.offset = 0.0;
    }
    return true;
  }

  bool factor(Unit& out) {
    const Token* t = peek();
    if (t == nullptr) return fail(not_a_unit());
    switch (t->kind) {
      case UnitPieceKind::One:
        ++pos_;
        out = Unit{};
        break;
      case UnitPieceKind::Open: {
        ++pos_;
        if (!term(out)) return false;
        const Token* close = peek();
        if (close == nullptr || close->kind != UnitPieceKind::Close) return fail(kUnbalanced);
        ++pos_;
        break;
      }
      case UnitPieceKind::Close:
      case UnitPieceKind::Times:
      case UnitPieceKind::Over:
      case UnitPieceKind::Power:
        return fail(not_a_unit());
      case UnitPieceKind::Name:
        ++pos_;
        if (!symbol(t->text(), out)) return false;
        break;
    }
    const Token* power = peek();
    if (power == nullptr || power->kind != UnitPieceKind::Power) return true;
    ++pos_;
    const std::optional<Exponent> e = power_exponent(power->text());
    if (!e) return fail(not_a_unit());
    if (out.offset != 0.0) return fail(kOffsetPower);
    const std::optional<Dimension> dim = units_dims_scale(out.dim, e->num, e->den);
    if (!dim) return fail(not_a_unit());
    out.dim = *dim;
    out.scale = std::pow(out.scale, static_cast<double>(e->num) / static_cast<double>(e->den));
    return true;
  }

  bool symbol(std::string_view name, Unit& out) {
    if (std::optional<UnitName> named = units_lookup_name(name)) {
      out = named->unit();
      return true;
    }
    return fail("unknown unit: " + std::string(name));
  }

  std::string_view original_;
  std::span<const Token> tokens_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

UnitResult units_parse_unit(std::string_view text) {
  if (std::optional<Unit> simple = read_simple_unit(text)) return *simple;
  try {
    std::string normalised;
    std::string_view trimmed;
    size_t chars = 0;
    if (needs_normalising(text)) {
      normalised = normalise(text);
      trimmed = trim_white_space(normalised);
      chars = utf8_char_count(trimmed);
    } else {
      // All ASCII: a byte is a character.
      trimmed = trim_ascii_white_space(text);
      chars = trimmed.size();
    }
    if (trimmed.empty() || chars > kUnitMaxChars) return std::string(kEmptyOrOversized);
    TokenList tokens;
    if (!tokenize(trimmed, tokens)) return "not a unit: " + std::string(text);
    return UnitReader(text, tokens.view()).read();
  } catch (const std::bad_alloc&) {
    // The working texts grow with the input; a caller that hands over more
    // than memory holds gets the same answer as for any oversized text.
    return std::string(kEmptyOrOversized);
  }
}

}  // namespace qd
