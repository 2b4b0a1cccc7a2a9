// The tables of units: exact exponents and dimension vectors with their
// overflow-checked arithmetic, the symbol table with its sources, the
// special names and SI prefixes, and the lookup of one unit name. The
// reader of unit texts (units_read.cpp) is built on these.

#include "pack/units.h"

#include <limits>

#include "text/unicode_text.h"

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
// - The week is seven days; the year is the Julian year, 365.25 d (IAU).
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
    {"wk", kTime, 604800.0, false},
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


// --- unit names ------------------------------------------------------------------

Unit UnitName::unit() const { return Unit{dimension_of(*dim), scale, offset}; }

std::optional<UnitName> units_lookup_name(std::string_view name) {
  if (const UnitSymbol* s = units_lookup_symbol(name)) return UnitName{&s->dim, s->scale, 0.0};
  for (const SpecialName& s : kSpecialNames) {
    if (s.name == name) return UnitName{&s.dim, s.scale, s.offset};
  }
  size_t rest = 0;
  const char32_t first = utf8_next(name, rest);
  if (rest < name.size()) {
    for (const Prefix& p : kPrefixes) {
      if (p.ch != first) continue;
      const UnitSymbol* s = units_lookup_symbol(name.substr(rest));
      if (s != nullptr && s->prefixable) return UnitName{&s->dim, s->scale * p.factor, 0.0};
      break;
    }
  }
  return std::nullopt;
}

}  // namespace qd
