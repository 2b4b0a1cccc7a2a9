// The unit reader: normalise, cut into tokens, then a recursive-descent
// reader over the tokens (term = factor {("*" | "/") factor}, factor = "1" |
// "(" term ")" | symbol, each factor with at most one power). The 60-character
// limit bounds both passes and the depth of the recursion.

#include "pack/units.h"

#include <unicode/uchar.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "runtime/unicode_text.h"

namespace qd {

namespace {

// --- exact exponents -----------------------------------------------------------

uint64_t magnitude(int64_t v) {
  // Through unsigned arithmetic, so that INT64_MIN has a magnitude (2^63).
  return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

uint64_t gcd_u64(uint64_t a, uint64_t b) {
  while (b != 0) {
    const uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// The signed value of a magnitude, when it fits.
std::optional<int64_t> signed_of(uint64_t mag, bool negative) {
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (!negative) {
    if (mag > kMaxPositive) return std::nullopt;
    return static_cast<int64_t>(mag);
  }
  if (mag > kMaxPositive + 1) return std::nullopt;
  if (mag == kMaxPositive + 1) return std::numeric_limits<int64_t>::min();
  return -static_cast<int64_t>(mag);
}

}  // namespace

std::optional<Exponent> exponent_make(int64_t num, int64_t den) {
  if (den == 0) return std::nullopt;
  uint64_t n = magnitude(num);
  uint64_t d = magnitude(den);
  const uint64_t g = gcd_u64(n, d);  // >= 1 since d != 0
  n /= g;
  d /= g;
  const bool negative = n != 0 && ((num < 0) != (den < 0));
  const std::optional<int64_t> sn = signed_of(n, negative);
  const std::optional<int64_t> sd = signed_of(d, false);
  if (!sn || !sd) return std::nullopt;
  return Exponent{*sn, *sd};
}

namespace {

// a/b + sign * c/d = (a*d + sign*c*b) / (b*d), every step checked.
std::optional<Exponent> exponent_combine(Exponent x, Exponent y, bool subtract) {
  if (x.den == 1 && y.den == 1) {
    // Whole exponents, nearly every unit: the sum is already reduced.
    int64_t top = 0;
    const bool overflow = subtract ? __builtin_sub_overflow(x.num, y.num, &top)
                                   : __builtin_add_overflow(x.num, y.num, &top);
    if (overflow) return std::nullopt;
    return Exponent{top, 1};
  }
  int64_t ad = 0;
  int64_t cb = 0;
  int64_t bd = 0;
  int64_t top = 0;
  if (__builtin_mul_overflow(x.num, y.den, &ad) || __builtin_mul_overflow(y.num, x.den, &cb) ||
      __builtin_mul_overflow(x.den, y.den, &bd)) {
    return std::nullopt;
  }
  const bool overflow =
      subtract ? __builtin_sub_overflow(ad, cb, &top) : __builtin_add_overflow(ad, cb, &top);
  if (overflow) return std::nullopt;
  return exponent_make(top, bd);
}

}  // namespace

std::optional<Exponent> exponent_add(Exponent a, Exponent b) { return exponent_combine(a, b, false); }
std::optional<Exponent> exponent_sub(Exponent a, Exponent b) { return exponent_combine(a, b, true); }

std::optional<Exponent> exponent_mul(Exponent a, int64_t num, int64_t den) {
  int64_t top = 0;
  if (a.den == 1 && den == 1) {
    if (__builtin_mul_overflow(a.num, num, &top)) return std::nullopt;
    return Exponent{top, 1};
  }
  int64_t bottom = 0;
  if (__builtin_mul_overflow(a.num, num, &top) || __builtin_mul_overflow(a.den, den, &bottom)) {
    return std::nullopt;
  }
  return exponent_make(top, bottom);
}

std::string exponent_text(Exponent e) {
  std::string out = std::to_string(e.num);
  // Appended piecewise: "/" + std::string trips a false -Wrestrict in GCC 12.
  if (e.den != 1) {
    out += '/';
    out += std::to_string(e.den);
  }
  return out;
}

// --- dimensions ----------------------------------------------------------------

bool Dimension::is_none() const {
  for (const Exponent& e : exp) {
    if (!e.is_zero()) return false;
  }
  return true;
}

namespace {

bool all_whole(const Dimension& d) {
  for (const Exponent& e : d.exp) {
    if (e.den != 1) return false;
  }
  return true;
}

// a + b or a - b exponent by exponent when every exponent of both is whole:
// the sums need no reduction. nullopt on overflow.
std::optional<Dimension> whole_dims_combine(const Dimension& a, const Dimension& b, bool subtract) {
  Dimension out;
  bool overflow = false;
  for (size_t i = 0; i < kBaseDimCount; ++i) {
    int64_t& top = out.exp[i].num;
    overflow |= subtract ? __builtin_sub_overflow(a.exp[i].num, b.exp[i].num, &top)
                         : __builtin_add_overflow(a.exp[i].num, b.exp[i].num, &top);
  }
  if (overflow) return std::nullopt;
  return out;
}

}  // namespace

std::optional<Dimension> units_dims_add(const Dimension& a, const Dimension& b) {
  if (all_whole(a) && all_whole(b)) return whole_dims_combine(a, b, false);
  Dimension out;
  for (size_t i = 0; i < kBaseDimCount; ++i) {
    const std::optional<Exponent> e = exponent_add(a.exp[i], b.exp[i]);
    if (!e) return std::nullopt;
    out.exp[i] = *e;
  }
  return out;
}

std::optional<Dimension> units_dims_sub(const Dimension& a, const Dimension& b) {
  if (all_whole(a) && all_whole(b)) return whole_dims_combine(a, b, true);
  Dimension out;
  for (size_t i = 0; i < kBaseDimCount; ++i) {
    const std::optional<Exponent> e = exponent_sub(a.exp[i], b.exp[i]);
    if (!e) return std::nullopt;
    out.exp[i] = *e;
  }
  return out;
}

std::optional<Dimension> units_dims_scale(const Dimension& d, int64_t num, int64_t den) {
  if (den == 1 && all_whole(d)) {
    Dimension out;
    bool overflow = false;
    for (size_t i = 0; i < kBaseDimCount; ++i) {
      overflow |= __builtin_mul_overflow(d.exp[i].num, num, &out.exp[i].num);
    }
    if (overflow) return std::nullopt;
    return out;
  }
  Dimension out;
  for (size_t i = 0; i < kBaseDimCount; ++i) {
    const std::optional<Exponent> e = exponent_mul(d.exp[i], num, den);
    if (!e) return std::nullopt;
    out.exp[i] = *e;
  }
  return out;
}

std::string units_dim_text(const Dimension& d) {
  static constexpr std::array<std::string_view, kBaseDimCount> kSymbols = {
      "M", "L", "T", "I", "\u0398", "N", "J", "a"};
  std::string out;
  for (size_t i = 0; i < kBaseDimCount; ++i) {
    const Exponent e = d.exp[i];
    if (e.is_zero()) continue;
    if (!out.empty()) out += ' ';
    out += kSymbols[i];
    if (e == Exponent{1, 1}) continue;
    out += '^';
    if (e.den == 1) {
      out += exponent_text(e);
    } else {
      out += '(';
      out += exponent_text(e);
      out += ')';
    }
  }
  return out.empty() ? "1" : out;
}

std::optional<Dimension> units_dim_from_texts(std::span<const std::string> texts) {
  Dimension out;
  for (size_t i = 0; i < kBaseDimCount && i < texts.size(); ++i) {
    const std::optional<Exponent> e = units_parse_exponent(texts[i]);
    if (!e) return std::nullopt;
    out.exp[i] = *e;
  }
  return out;
}

double units_to_si(double value, const Unit& unit, bool difference) {
  return value * unit.scale + (difference ? 0.0 : unit.offset);
}

// --- the symbol table ----------------------------------------------------------

namespace {

// Exponents in Dimension order: mass, length, time, current, temperature,
// amount, luminous intensity, angle.
using Dims = std::array<int8_t, kBaseDimCount>;
constexpr Dims kNone = {0, 0, 0, 0, 0, 0, 0, 0};
constexpr Dims kMass = {1, 0, 0, 0, 0, 0, 0, 0};
constexpr Dims kLength = {0, 1, 0, 0, 0, 0, 0, 0};
constexpr Dims kTime = {0, 0, 1, 0, 0, 0, 0, 0};
constexpr Dims kCurrent = {0, 0, 0, 1, 0, 0, 0, 0};
constexpr Dims kTemperature = {0, 0, 0, 0, 1, 0, 0, 0};
constexpr Dims kAmount = {0, 0, 0, 0, 0, 1, 0, 0};
constexpr Dims kLuminous = {0, 0, 0, 0, 0, 0, 1, 0};
constexpr Dims kAngle = {0, 0, 0, 0, 0, 0, 0, 1};
constexpr Dims kAngularFrequency = {0, 0, -1, 0, 0, 0, 0, 1};
constexpr Dims kFrequency = {0, 0, -1, 0, 0, 0, 0, 0};
constexpr Dims kForce = {1, 1, -2, 0, 0, 0, 0, 0};
constexpr Dims kEnergy = {1, 2, -2, 0, 0, 0, 0, 0};
constexpr Dims kPower = {1, 2, -3, 0, 0, 0, 0, 0};
constexpr Dims kPressure = {1, -1, -2, 0, 0, 0, 0, 0};
constexpr Dims kCharge = {0, 0, 1, 1, 0, 0, 0, 0};
constexpr Dims kVoltage = {1, 2, -3, -1, 0, 0, 0, 0};
constexpr Dims kResistance = {1, 2, -3, -2, 0, 0, 0, 0};
constexpr Dims kConductance = {-1, -2, 3, 2, 0, 0, 0, 0};
constexpr Dims kCapacitance = {-1, -2, 4, 2, 0, 0, 0, 0};
constexpr Dims kFluxDensity = {1, 0, -2, -1, 0, 0, 0, 0};
constexpr Dims kFlux = {1, 2, -2, -1, 0, 0, 0, 0};
constexpr Dims kInductance = {1, 2, -2, -2, 0, 0, 0, 0};
constexpr Dims kVolume = {0, 3, 0, 0, 0, 0, 0, 0};
constexpr Dims kSpeed = {0, 1, -1, 0, 0, 0, 0, 0};

// Scales are the SI value of one unit. Sources:
// - SI base and derived units, the litre, tonne, minute, hour, day and
//   electronvolt: The International System of Units (SI), BIPM SI Brochure,
//   9th edition (2019), tables 2, 4 and 8. The electronvolt is exact since the
//   2019 redefinition (elementary charge 1.602176634e-19 C; CODATA 2018).
// - The year is the Julian year, 365.25 d (IAU).
// - rpm is one revolution (2 pi rad) per minute.
// - Calorie (thermochemical) 4.184 J, the food Calorie 1 kcal, standard
//   atmosphere 101325 Pa, conventional millimetre of mercury 133.322387415 Pa,
//   mechanical horsepower 550 ft lbf/s: NIST SP 811 (2008), appendix B.
// - Foot, yard and mile: the international yard of 1959 (0.9144 m); mph is
//   one mile per hour.
constexpr UnitSymbol kSymbolTable[] = {
    {"m", kLength, 1.0, true},
    {"g", kMass, 0.001, true},
    {"kg", kMass, 1.0, false},
    {"t", kMass, 1000.0, false},
    {"s", kTime, 1.0, true},
    {"min", kTime, 60.0, false},
    {"h", kTime, 3600.0, false},
    {"hr", kTime, 3600.0, false},
    {"day", kTime, 86400.0, false},
    {"yr", kTime, 31557600.0, false},
    {"A", kCurrent, 1.0, true},
    {"K", kTemperature, 1.0, true},
    {"mol", kAmount, 1.0, true},
    {"cd", kLuminous, 1.0, false},
    {"rad", kAngle, 1.0, true},
    {"rpm", kAngularFrequency, 0.10471975511965977, false},
    {"Hz", kFrequency, 1.0, true},
    {"N", kForce, 1.0, true},
    {"Nm", kEnergy, 1.0, false},
    {"J", kEnergy, 1.0, true},
    {"eV", kEnergy, 1.602176634e-19, true},
    {"Wh", kEnergy, 3600.0, true},
    {"cal", kEnergy, 4.184, true},
    {"Cal", kEnergy, 4184.0, false},
    {"W", kPower, 1.0, true},
    {"VA", kPower, 1.0, true},
    {"VAr", kPower, 1.0, true},
    {"var", kPower, 1.0, true},
    {"hp", kPower, 745.6998715822702, false},
    {"Pa", kPressure, 1.0, true},
    {"bar", kPressure, 100000.0, true},
    {"atm", kPressure, 101325.0, false},
    {"mmHg", kPressure, 133.322387415, false},
    {"C", kCharge, 1.0, true},
    {"V", kVoltage, 1.0, true},
    {"ohm", kResistance, 1.0, true},
    {"\u03A9", kResistance, 1.0, true},  // Ω, GREEK CAPITAL LETTER OMEGA
    {"S", kConductance, 1.0, true},
    {"mho", kConductance, 1.0, false},
    {"F", kCapacitance, 1.0, true},
    {"T", kFluxDensity, 1.0, true},
    {"Wb", kFlux, 1.0, true},
    {"H", kInductance, 1.0, true},
    {"L", kVolume, 0.001, true},
    {"ft", kLength, 0.3048, false},
    {"yd", kLength, 0.9144, false},
    {"mi", kLength, 1609.344, false},
    {"mph", kSpeed, 0.44704, false},
    {"%", kNone, 0.01, false},
};

// Names outside the table; none takes a prefix. Only the Celsius names carry
// an offset: 0 degC is 273.15 K (SI Brochure, 9th edition, 2.3.1).
struct SpecialName {
  std::string_view name;
  Dims dim;
  double scale;
  double offset;
};
constexpr SpecialName kSpecialNames[] = {
    {"\u00B0", kAngle, 0.017453292519943295, 0.0},  // °, pi/180 rad
    {"\u00B0C", kTemperature, 1.0, 273.15},
    {"deg", kAngle, 0.017453292519943295, 0.0},
    {"rev", kAngle, 6.283185307179586, 0.0},  // 2 pi rad
    {"degC", kTemperature, 1.0, 273.15},
};

// The SI prefixes the reader knows (SI Brochure, 9th edition, table 7); no
// deci, hecto, tera or atto, so "dL" is not a unit. Each is one character.
struct Prefix {
  char32_t ch;
  double factor;
};
constexpr Prefix kPrefixes[] = {
    {U'G', 1e9},  {U'M', 1e6},       {U'k', 1e3},       {U'c', 1e-2},
    {U'm', 1e-3}, {U'u', 1e-6},      {U'\u00B5', 1e-6},  // µ MICRO SIGN
    {U'\u03BC', 1e-6},                                    // μ GREEK SMALL LETTER MU
    {U'n', 1e-9}, {U'p', 1e-12},     {U'f', 1e-15},
};

Dimension dimension_of(const Dims& d) {
  Dimension out;
  for (size_t i = 0; i < kBaseDimCount; ++i) out.exp[i] = Exponent{d[i], 1};
  return out;
}

}  // namespace

Dimension UnitSymbol::dimension() const { return dimension_of(dim); }

namespace {

// The symbol table by name: an open-addressing hash of the entries' places,
// built while compiling. A unit text looks up each of its names once or
// twice (whole, then without a prefix), mostly names that are not entries.
constexpr size_t kSymbolSlots = 128;  // a power of two, over twice the entries
static_assert(std::size(kSymbolTable) * 2 <= kSymbolSlots);

constexpr size_t symbol_hash(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h & (kSymbolSlots - 1);
}

using SymbolIndex = std::array<int8_t, kSymbolSlots>;  // -1: an empty slot

constexpr SymbolIndex build_symbol_index() {
  SymbolIndex index{};
  for (int8_t& slot : index) slot = -1;
  for (size_t i = 0; i < std::size(kSymbolTable); ++i) {
    size_t at = symbol_hash(kSymbolTable[i].name);
    while (index[at] != -1) {
      if (kSymbolTable[static_cast<size_t>(index[at])].name == kSymbolTable[i].name) {
        throw "a unit symbol named twice";
      }
      at = (at + 1) & (kSymbolSlots - 1);
    }
    index[at] = static_cast<int8_t>(i);
  }
  return index;
}

constexpr SymbolIndex kSymbolIndex = build_symbol_index();

}  // namespace

const UnitSymbol* units_lookup_symbol(std::string_view name) {
  for (size_t at = symbol_hash(name);; at = (at + 1) & (kSymbolSlots - 1)) {
    const int8_t i = kSymbolIndex[at];
    if (i < 0) return nullptr;
    const UnitSymbol& s = kSymbolTable[static_cast<size_t>(i)];
    if (s.name == name) return &s;
  }
}

std::span<const UnitSymbol> units_symbol_table() { return kSymbolTable; }

// --- exponent texts ------------------------------------------------------------

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only digits, at least one, as a magnitude; nullopt on anything else or when
// the value passes `limit`.
std::optional<uint64_t> read_digits(std::string_view text, uint64_t limit) {
  if (text.empty()) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    if (__builtin_mul_overflow(v, uint64_t{10}, &v) ||
        __builtin_add_overflow(v, static_cast<uint64_t>(c - '0'), &v) || v > limit) {
      return std::nullopt;
    }
  }
  return v;
}

// An optional "+" or "-", then only digits, within the signed 64-bit range.
std::optional<int64_t> read_i64(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  constexpr uint64_t kLimit = uint64_t{1} << 63;  // the magnitude of INT64_MIN
  const std::optional<uint64_t> mag = read_digits(text, kLimit);
  if (!mag) return std::nullopt;
  return signed_of(*mag, negative);
}

}  // namespace

std::optional<Exponent> units_parse_exponent(std::string_view text) {
  text = trim_white_space(text);
  if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
    const std::optional<int64_t> num = read_i64(trim_white_space(text.substr(0, slash)));
    const std::optional<int64_t> den = read_i64(trim_white_space(text.substr(slash + 1)));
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
  const std::optional<int64_t> n = read_i64(text);
  if (!n) return std::nullopt;
  return Exponent{*n, 1};
}

// --- the unit reader -------------------------------------------------------------

namespace {

constexpr std::string_view kEmptyOrOversized = "empty or oversized unit";
constexpr std::string_view kUnbalanced = "unbalanced parenthesis";
constexpr std::string_view kOffsetCombined = "an offset unit cannot be combined with another unit";
constexpr std::string_view kOffsetPower = "an offset unit cannot be raised to a power";

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Characters of a unit name: ASCII letters, °, µ, Ω and μ.
bool is_name_char(char32_t c) {
  return is_ascii_letter(c) || c == U'\u00B0' || c == U'\u00B5' || c == U'\u03A9' ||
         c == U'\u03BC';
}

// After a "1", these make it part of a word or a number ("10", "1e3", "1.5",
// "1x"), which the grammar does not have.
bool continues_number_or_word(char32_t c) {
  if (c < 0x80) return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_';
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

enum class TokenKind : uint8_t { One, Open, Close, Times, Over, Name, Power };

// Plain members, so that a list of them is not constructed slot by slot.
struct Token {
  TokenKind kind;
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
  bool push_back(TokenKind kind, std::string_view text) {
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

size_t skip_white_space(std::string_view text, size_t i) {
  while (i < text.size()) {
    size_t next = i;
    if (!is_white_space(next_char(text, next))) break;
    i = next;
  }
  return i;
}

size_t skip_digits(std::string_view text, size_t i) {
  while (i < text.size() && is_digit(text[i])) ++i;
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
  if (k + 1 < text.size() && text[k] == '.' && is_digit(text[k + 1])) k = skip_digits(text, k + 1);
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
        if (!tokens.push_back(TokenKind::Open, text.substr(start, 1))) return false;
        i = next;
        continue;
      case U')':
        if (!tokens.push_back(TokenKind::Close, text.substr(start, 1))) return false;
        i = next;
        continue;
      case U'*':
        if (!tokens.push_back(TokenKind::Times, text.substr(start, 1))) return false;
        i = next;
        continue;
      case U'/':
        if (!tokens.push_back(TokenKind::Over, text.substr(start, 1))) return false;
        i = next;
        continue;
      case U'%':
        if (!tokens.push_back(TokenKind::Name, text.substr(start, 1))) return false;
        i = next;
        continue;
      case U'^': {
        const std::optional<size_t> end = power_token_end(text, start);
        if (!end) return false;
        if (!tokens.push_back(TokenKind::Power, text.substr(start, *end - start))) return false;
        i = *end;
        continue;
      }
      case U'1': {
        if (next < text.size()) {
          size_t after = next;
          if (continues_number_or_word(next_char(text, after))) return false;
        }
        if (!tokens.push_back(TokenKind::One, text.substr(start, 1))) return false;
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
    if (!tokens.push_back(TokenKind::Name, text.substr(start, i - start))) return false;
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

// A name's unit as the tables give it: whole exponents, scale and offset.
struct NamedUnit {
  const Dims* dim;
  double scale;
  double offset;

  Unit unit() const { return Unit{dimension_of(*dim), scale, offset}; }
};

// The unit of one name. The whole name first, so that "min" is the minute
// and "kg" the kilogram; only then a prefix and a prefixable rest. nullopt
// for a name the reader does not know.
std::optional<NamedUnit> named_unit(std::string_view name) {
  if (const UnitSymbol* s = units_lookup_symbol(name)) return NamedUnit{&s->dim, s->scale, 0.0};
  for (const SpecialName& s : kSpecialNames) {
    if (s.name == name) return NamedUnit{&s.dim, s.scale, s.offset};
  }
  size_t rest = 0;
  const char32_t first = utf8_next(name, rest);
  if (rest < name.size()) {
    for (const Prefix& p : kPrefixes) {
      if (p.ch != first) continue;
      const UnitSymbol* s = units_lookup_symbol(name.substr(rest));
      if (s != nullptr && s->prefixable) return NamedUnit{&s->dim, s->scale * p.factor, 0.0};
      break;
    }
  }
  return std::nullopt;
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
    const std::optional<NamedUnit> named = named_unit(text.substr(start, i - start));
    if (!named || named->offset != 0.0) return std::nullopt;
    std::array<int64_t, kBaseDimCount> factor_dim;
    for (size_t k = 0; k < kBaseDimCount; ++k) factor_dim[k] = (*named->dim)[k];
    double factor_scale = named->scale;
    if (i < text.size() && text[i] == '^') {
      const size_t power = ++i;
      if (i < text.size() && text[i] == '-') ++i;
      const size_t digits = i;
      while (i < text.size() && is_digit(text[i])) ++i;
      if (i == digits || (i < text.size() && text[i] == '.')) return std::nullopt;
      const std::optional<int64_t> n = read_i64(text.substr(power, i - power));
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
    plain = plain && (is_digit(rest[i]) || (i == 0 && rest[i] == '-'));
  }
  if (plain) {
    const std::optional<int64_t> n = read_i64(rest);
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
      if (t->kind != TokenKind::Times && t->kind != TokenKind::Over) break;
      const bool times = t->kind == TokenKind::Times;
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
      case TokenKind::One:
        ++pos_;
        out = Unit{};
        break;
      case TokenKind::Open: {
        ++pos_;
        if (!term(out)) return false;
        const Token* close = peek();
        if (close == nullptr || close->kind != TokenKind::Close) return fail(kUnbalanced);
        ++pos_;
        break;
      }
      case TokenKind::Close:
      case TokenKind::Times:
      case TokenKind::Over:
      case TokenKind::Power:
        return fail(not_a_unit());
      case TokenKind::Name:
        ++pos_;
        if (!symbol(t->text(), out)) return false;
        break;
    }
    const Token* power = peek();
    if (power == nullptr || power->kind != TokenKind::Power) return true;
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
    if (std::optional<NamedUnit> named = named_unit(name)) {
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
