// units.h: units and dimensions. Reads a unit text ("umol/L", "m^2/s",
// "kg*m^2/s^2", "degC", "%") into a Unit: its exact dimension vector, the SI
// value of one unit and, for the Celsius temperature only, an offset.
//
//   UnitResult u = units_parse_unit("(umol/L)/min");
//   if (!u.ok()) return u.error();                  // "unknown unit: dL", ...
//   double si = units_to_si(2.5, *u, false);        // mol m^-3 s^-1
//   if (u->dim != kind.dim) ...                      // exact, exponent by exponent
//
// Dimension exponents are exact fractions of 64-bit integers, so m^(1/2) and
// m^0.5 are the same dimension and sqrt(m)^2 is exactly m. Arithmetic on them
// that would overflow fails instead of wrapping; the unit reader reports such
// a text as not a unit.
//
// Everything here is pure: the symbol table is constant data, and the reader
// may run on any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "text/result.h"

namespace qd {

// An exact rational exponent.
struct Exponent {
  // Invariant: den > 0 and gcd(|num|, den) == 1; zero is 0/1. Build other
  // values through exponent_make, which reduces.
  int64_t num = 0;
  int64_t den = 1;

  bool is_zero() const { return num == 0; }
  friend bool operator==(const Exponent&, const Exponent&) = default;
};

// num/den reduced, with the sign on the numerator; nullopt when den is 0 or
// the reduced fraction does not fit (e.g. 1/INT64_MIN).
std::optional<Exponent> exponent_make(int64_t num, int64_t den);
// a + b, a - b and a * (num/den), each reduced; nullopt on a zero den or when
// an intermediate product or sum overflows 64 bits.
std::optional<Exponent> exponent_add(Exponent a, Exponent b);
std::optional<Exponent> exponent_sub(Exponent a, Exponent b);
std::optional<Exponent> exponent_mul(Exponent a, int64_t num, int64_t den);
// "3", "-1", "1/2", "-3/4".
std::string exponent_text(Exponent e);

// The eight base dimensions, in the order a Dimension holds them.
enum class BaseDim : uint8_t {
  Mass,
  Length,
  Time,
  Current,
  Temperature,
  Amount,
  Luminous,
  Angle,
};
inline constexpr size_t kBaseDimCount = 8;

// A dimension vector. Angle is a base dimension of its own: rad and deg carry
// angle 1, Hz carries none, so rpm and Hz are different dimensions.
struct Dimension {
  std::array<Exponent, kBaseDimCount> exp{};

  Exponent& operator[](BaseDim d) { return exp[static_cast<size_t>(d)]; }
  const Exponent& operator[](BaseDim d) const { return exp[static_cast<size_t>(d)]; }
  // Whether every exponent is zero (a pure number, "%" or "1").
  bool is_none() const;
  friend bool operator==(const Dimension&, const Dimension&) = default;
};

// Product of units: exponents added. Quotient: subtracted. Power num/den:
// every exponent multiplied by num/den. nullopt when any exponent overflows
// or den is 0.
std::optional<Dimension> units_dims_add(const Dimension& a, const Dimension& b);
std::optional<Dimension> units_dims_sub(const Dimension& a, const Dimension& b);
std::optional<Dimension> units_dims_scale(const Dimension& d, int64_t num, int64_t den);

// The dimension for people: base symbols M L T I Θ N J a with their non-zero
// exponents, "M L^2 T^-2", "L^(1/2)"; "1" for no dimension.
std::string units_dim_text(const Dimension& d);

// The dimension of a quantity kind as the model pack writes it: a list of
// exponent texts for mass, length, time, current, temperature, amount,
// luminous intensity and angle ("1", "-2", "1/2", "-0.5"). Missing exponents
// are 0, texts beyond the eighth are ignored; nullopt when one of the first
// eight does not read by units_parse_exponent.
std::optional<Dimension> units_dim_from_texts(std::span<const std::string> texts);

// A unit: a value v in it is v * scale + offset in the SI unit of dim.
struct Unit {
  Dimension dim;
  double scale = 1.0;   // SI value of one unit
  double offset = 0.0;  // non-zero only for degC / °C (273.15)

  friend bool operator==(const Unit&, const Unit&) = default;
};

// A value in `unit` as an SI value. A difference of two readings (a
// temperature difference) leaves the offset out: 25 degC is 298.15 K as a
// temperature and 25 K as a difference.
double units_to_si(double value, const Unit& unit, bool difference);

// One entry of the symbol table.
struct UnitSymbol {
  std::string_view name;
  std::array<int8_t, kBaseDimCount> dim;  // integer exponents, Dimension order
  double scale;                           // SI value of one unit
  bool prefixable;                        // may take an SI prefix (km, uL)

  Dimension dimension() const;
};

// The table entry named exactly `name` (byte for byte, case-sensitive), or
// nullptr. Prefixed and special names (km, degC) are not entries.
const UnitSymbol* units_lookup_symbol(std::string_view name);
// The whole table, in a fixed order.
std::span<const UnitSymbol> units_symbol_table();

// One unit name as the tables give it: whole exponents, the SI value of one
// unit, and the Celsius offset (0 for every other name).
struct UnitName {
  const std::array<int8_t, kBaseDimCount>* dim;  // into the constant tables
  double scale;
  double offset;

  Unit unit() const;
};

// The unit of one name: the whole name first, so that "min" is the minute
// and "kg" the kilogram, then the special names ("degC", "°", "rev"), and
// only then an SI prefix before a prefixable symbol ("uL", "km"). nullopt
// for a name that is none of these.
std::optional<UnitName> units_lookup_name(std::string_view name);

// The result of units_parse_unit: a Unit, or the message for the user.
using UnitResult = Result<Unit, std::string>;

// The longest unit text accepted, in characters after normalisation.
inline constexpr size_t kUnitMaxChars = 60;

// Reads a unit text: symbols with optional SI prefixes, "*", "/", "(" ")",
// powers ^2, ^-1, ^1.5, ^(1/2), "1", and the superscripts ² ³, middle dot and
// "**" written for them. There is no implicit product: "N m" is refused, "N*m"
// and "Nm" read. The text must be valid UTF-8. Messages:
//   "empty or oversized unit", "not a unit: {text}", "unknown unit: {name}",
//   "unbalanced parenthesis",
//   "an offset unit cannot be combined with another unit",
//   "an offset unit cannot be raised to a power".
// Never throws.
UnitResult units_parse_unit(std::string_view text);

// Reads an exponent text: an integer ("-3", "+3"), a fraction of two integers
// ("1/2", " 2 / 4 ", "1/-2") or a decimal ("0.5", "-.25", "2.50", "1."), into a
// reduced Exponent; nullopt when it does not read or does not fit in 64 bits.
std::optional<Exponent> units_parse_exponent(std::string_view text);

}  // namespace qd
