// The unit reader: accepted texts with their scale, offset and exact
// dimension; refused texts with their exact messages; prefixes; offsets;
// exponent texts and exponent arithmetic at the edge of 64 bits.
#include "pack/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qd {

// GoogleTest finds these printers by argument-dependent lookup, so they stand in qd, beside the
// types they print, and not in the unnamed namespace below. With them a failed comparison shows a
// dimension as "M L^2 T^-2".
void PrintTo(const Exponent& e, std::ostream* os) { *os << exponent_text(e); }
void PrintTo(const Dimension& d, std::ostream* os) { *os << units_dim_text(d); }

namespace { namespace QD_UNITY_ID {

// The two limits are not symmetric: the magnitude of kMin is 2^63, one more than kMax. Many
// overflow cases below rest on this, since negating kMin has no 64-bit result.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

using B = BaseDim;

// Builds an expected dimension from the bases that matter; a base left out keeps the exponent of a
// default Dimension. Exponents are stored as written, with no reduction here, so give them in
// lowest terms with a positive denominator, the form the reader's results are compared in.
Dimension dim(std::initializer_list<std::pair<BaseDim, Exponent>> parts) {
  Dimension d;
  for (const auto& [base, e] : parts) d[base] = e;
  return d;
}

const Dimension kNoDim{};
// Mass 1, length 2, time -2: the dimension shared by J, N*m, keV and kWh, so those rows differ in
// their scale alone.
const Dimension kEnergy = dim({{B::Mass, {1, 1}}, {B::Length, {2, 1}}, {B::Time, {-2, 1}}});
const Dimension kLength = dim({{B::Length, {1, 1}}});
const Dimension kTemperature = dim({{B::Temperature, {1, 1}}});

// --- accepted texts ----------------------------------------------------------------

struct Accepted {
  std::string text;
  Dimension dim;
  // A value in this unit becomes SI as value * scale + offset. The offset defaults to zero so that
  // a row gives it just for Celsius.
  double scale;
  double offset = 0.0;
};

// Run once per row. The ASSERT leaves this helper alone, so a text that fails to read skips its
// own checks and the caller's loop goes on; it must come first because a failed result holds no
// unit to look into. The trace puts the text into each failure message.
void expect_reads(const Accepted& c) {
  SCOPED_TRACE("unit text: " + c.text);
  const UnitResult u = units_parse_unit(c.text);
  ASSERT_TRUE(u.ok()) << u.error();
  EXPECT_EQ(u->dim, c.dim);
  // Exact: the scale is the product of the table's numbers in reading order.
  EXPECT_EQ(u->scale, c.scale);
  EXPECT_EQ(u->offset, c.offset);
}

// Expected scales are written as the same chain of operations the reader performs, because they
// are compared bit for bit. For "(umol/L)/min" that is 1e-6 / 0.001 / 60; dividing once by 0.001 *
// 60 is equal on paper but may differ in the last bit. A bracket in the text is a bracket in the
// expression, as in "L/(mol*cm)".
TEST(UnitsParse, CompoundUnits) {
  const std::vector<Accepted> cases = {
      {"m", kLength, 1.0},
      {"m/s^2", dim({{B::Length, {1, 1}}, {B::Time, {-2, 1}}}), 1.0},
      {"kg*m^2/s^2", kEnergy, 1.0},
      {"J", kEnergy, 1.0},
      {"Nm", kEnergy, 1.0},
      {"N*m", kEnergy, 1.0},
      {"mol/(m^3*s)", dim({{B::Amount, {1, 1}}, {B::Length, {-3, 1}}, {B::Time, {-1, 1}}}), 1.0},
      {"(umol/L)/min", dim({{B::Amount, {1, 1}}, {B::Length, {-3, 1}}, {B::Time, {-1, 1}}}),
       1e-6 / 0.001 / 60},
      {"1/((mol/L)*s)", dim({{B::Amount, {-1, 1}}, {B::Length, {3, 1}}, {B::Time, {-1, 1}}}),
       0.001},
      {"mPa*s", dim({{B::Mass, {1, 1}}, {B::Length, {-1, 1}}, {B::Time, {-1, 1}}}), 0.001},
      {"L/(mol*cm)", dim({{B::Length, {2, 1}}, {B::Amount, {-1, 1}}}), 0.001 / (1.0 * 0.01)},
      // Combined from the left: (J/mol)/K, not J/(mol/K).
      {"J/mol/K",
       dim({{B::Mass, {1, 1}},
            {B::Length, {2, 1}},
            {B::Time, {-2, 1}},
            {B::Temperature, {-1, 1}},
            {B::Amount, {-1, 1}}}),
       1.0},
      {"m/(s/s)", kLength, 1.0},
      // A power binds to the factor just before it.
      {"(m/s)^2", dim({{B::Length, {2, 1}}, {B::Time, {-2, 1}}}), 1.0},
      {"km/h^2", dim({{B::Length, {1, 1}}, {B::Time, {-2, 1}}}), 1000.0 / std::pow(3600.0, 2.0)},
      {"(km/h)^2", dim({{B::Length, {2, 1}}, {B::Time, {-2, 1}}}), std::pow(1000.0 / 3600.0, 2.0)},
      {"1/h", dim({{B::Time, {-1, 1}}}), 1.0 / 3600.0},
      {"1", kNoDim, 1.0},
      {"(1)", kNoDim, 1.0},
      {"1 / h", dim({{B::Time, {-1, 1}}}), 1.0 / 3600.0},
      {"%", kNoDim, 0.01},
      {"%/min", dim({{B::Time, {-1, 1}}}), 0.01 / 60},
      {"um^2/s", dim({{B::Length, {2, 1}}, {B::Time, {-1, 1}}}), std::pow(1e-6, 2.0)},
      {"kcal/mol", dim({{B::Mass, {1, 1}}, {B::Length, {2, 1}}, {B::Time, {-2, 1}},
                        {B::Amount, {-1, 1}}}),
       4.184 * 1e3},
      {"mmHg", dim({{B::Mass, {1, 1}}, {B::Length, {-1, 1}}, {B::Time, {-2, 1}}}), 133.322387415},
      {"V/ohm", dim({{B::Current, {1, 1}}}), 1.0},
      {"k\u03A9", dim({{B::Mass, {1, 1}}, {B::Length, {2, 1}}, {B::Time, {-3, 1}},
                       {B::Current, {-2, 1}}}),
       1e3},
      {"W/(m^2*K)", dim({{B::Mass, {1, 1}}, {B::Time, {-3, 1}}, {B::Temperature, {-1, 1}}}), 1.0},
      {"mph", dim({{B::Length, {1, 1}}, {B::Time, {-1, 1}}}), 0.44704},
  };
  for (const Accepted& c : cases) expect_reads(c);
}

// Angle is a base dimension of its own here, which is what keeps "rad/s" and "Hz" apart although
// both have scale 1. A revolution is 2 pi radians, so "rpm" has the scale 2 pi / 60, about
// 0.10472.
TEST(UnitsParse, AnglesAndRotation) {
  const Dimension angle = dim({{B::Angle, {1, 1}}});
  const Dimension angular_frequency = dim({{B::Time, {-1, 1}}, {B::Angle, {1, 1}}});
  const std::vector<Accepted> cases = {
      {"rad", angle, 1.0},
      {"mrad", angle, 1e-3},
      {"deg", angle, 0.017453292519943295},
      {"\u00B0", angle, 0.017453292519943295},
      {"rev", angle, 6.283185307179586},
      {"rpm", angular_frequency, 0.10471975511965977},
      {"rev/min", angular_frequency, 6.283185307179586 / 60},
      {"rad/s", angular_frequency, 1.0},
      {"Hz", dim({{B::Time, {-1, 1}}}), 1.0},
  };
  for (const Accepted& c : cases) expect_reads(c);
  // rpm is a turning rate, not a frequency: the two must not convert.
  EXPECT_NE(units_parse_unit("rpm")->dim, units_parse_unit("Hz")->dim);
  // "rpm" is read as one name and "rev/min" by a division, and both must come to the same double.
  // A rounded constant for either would break this exact comparison.
  EXPECT_EQ(units_parse_unit("rpm")->scale, units_parse_unit("rev/min")->scale);
}

// Exponents are kept as reduced ratios of integers, not as doubles. "m^2.50" is 250/100 and
// becomes 5/2, and 1/3 + 2/3 gives exactly 1, where a sum of rounded fractions could miss it. A
// power of zero must leave an exponent equal to the untouched default, or "m^0" would not compare
// equal to no dimension.
TEST(UnitsParse, FractionalPowers) {
  const Dimension root_length = dim({{B::Length, {1, 2}}});
  const std::vector<Accepted> cases = {
      {"m^(1/2)", root_length, 1.0},
      {"m^0.5", root_length, 1.0},
      {"m^(2/4)", root_length, 1.0},
      {"m^(2 / 3)", dim({{B::Length, {2, 3}}}), 1.0},
      {"m^( -3 )", dim({{B::Length, {-3, 1}}}), 1.0},
      {"m^-1.5", dim({{B::Length, {-3, 2}}}), 1.0},
      {"m^2.50", dim({{B::Length, {5, 2}}}), 1.0},
      {"m^0", kNoDim, 1.0},
      {"km^(1/2)", root_length, std::pow(1000.0, 0.5)},
      // Exponents cancel exactly: (m^(1/3))^3 is m again.
      {"(m^(1/3))^3", kLength, std::pow(1.0, 3.0)},
      {"m^(1/3)*m^(2/3)", kLength, 1.0},
      {"m ^2", dim({{B::Length, {2, 1}}}), 1.0},
  };
  for (const Accepted& c : cases) expect_reads(c);
}

TEST(UnitsParse, NormalisedSpellings) {
  const Dimension area = dim({{B::Length, {2, 1}}});
  const std::vector<Accepted> cases = {
      {"m\u00B2", area, 1.0},                               // superscript two
      {"m\u00B3", dim({{B::Length, {3, 1}}}), 1.0},         // superscript three
      {"m**2", area, 1.0},
      {"m^\u22122", dim({{B::Length, {-2, 1}}}), 1.0},      // minus sign
      {"m**\u22121", dim({{B::Length, {-1, 1}}}), 1.0},
      {"N\u00B7m", kEnergy, 1.0},                           // middle dot
      {"N\u22C5m", kEnergy, 1.0},                           // dot operator
      {"kg\u00B7m\u00B2/s\u00B2", kEnergy, 1.0},
      // Unicode white space around and between tokens.
      {"\u00A0 m / s\u3000", dim({{B::Length, {1, 1}}, {B::Time, {-1, 1}}}), 1.0},
      {"\tmol /\nL ", dim({{B::Amount, {1, 1}}, {B::Length, {-3, 1}}}), 1.0 / 0.001},
  };
  for (const Accepted& c : cases) expect_reads(c);
}

// Brackets around degC combine it with nothing, so the offset survives them. A prefix on K scales
// the kelvin and brings no offset.
TEST(UnitsParse, CelsiusCarriesTheOnlyOffset) {
  const std::vector<Accepted> cases = {
      {"degC", kTemperature, 1.0, 273.15},
      {"\u00B0C", kTemperature, 1.0, 273.15},
      {"(degC)", kTemperature, 1.0, 273.15},
      {"((\u00B0C))", kTemperature, 1.0, 273.15},
      {"K", kTemperature, 1.0, 0.0},
      {"mK", kTemperature, 1e-3, 0.0},
  };
  for (const Accepted& c : cases) expect_reads(c);
  // No other name of the table or the special names has an offset.
  for (const UnitSymbol& s : units_symbol_table()) {
    const UnitResult u = units_parse_unit(s.name);
    ASSERT_TRUE(u.ok()) << s.name;
    EXPECT_EQ(u->offset, 0.0) << s.name;
  }
  for (const char* name : {"1", "\u00B0", "deg", "rev"}) EXPECT_EQ(units_parse_unit(name)->offset, 0.0);
}

TEST(UnitsParse, ConversionToSi) {
  const UnitResult celsius = units_parse_unit("degC");
  ASSERT_TRUE(celsius.ok());
  // The last argument says whether the value is a difference. As a reading, 25 degC is 25 * 1 +
  // 273.15 = 298.15; as a difference the offset is left out and 25 stays 25.
  EXPECT_DOUBLE_EQ(units_to_si(25.0, *celsius, false), 298.15);
  // A temperature difference of 25 degC is 25 K: the offset drops out.
  EXPECT_EQ(units_to_si(25.0, *celsius, true), 25.0);
  const UnitResult molar = units_parse_unit("nmol/L");
  ASSERT_TRUE(molar.ok());
  // The scale is 1e-9 / 0.001 = 1e-6, so 2500 becomes 0.0025. The comparison allows a few units in
  // the last place because division and product both round. With a zero offset the difference flag
  // changes nothing.
  EXPECT_DOUBLE_EQ(units_to_si(2500.0, *molar, false), 0.0025);
  EXPECT_DOUBLE_EQ(units_to_si(2500.0, *molar, true), 0.0025);
}

// --- symbols and prefixes -----------------------------------------------------------

TEST(UnitsSymbols, TableHoldsEachNameOnceAndReadsItBack) {
  const std::span<const UnitSymbol> table = units_symbol_table();
  // The size is pinned, so adding or removing a symbol means changing this number too.
  EXPECT_EQ(table.size(), 50u);
  std::set<std::string_view> names;
  for (const UnitSymbol& s : table) {
    EXPECT_TRUE(names.insert(s.name).second) << "repeated " << s.name;
    // Compares addresses, not contents: the lookup must return the table's own entry. The line
    // after sends the same name through the whole reader, which must give the entry's dimension
    // and scale with no offset.
    EXPECT_EQ(units_lookup_symbol(s.name), &s);
    expect_reads({std::string(s.name), s.dimension(), s.scale});
  }
  // Case-sensitive, byte for byte.
  EXPECT_EQ(units_lookup_symbol("PA"), nullptr);
  // This lookup knows bare table names. Splitting off a prefix and recognising Celsius belong to
  // units_lookup_name, which does accept "degC" in the next test.
  EXPECT_EQ(units_lookup_symbol("km"), nullptr);
  EXPECT_EQ(units_lookup_symbol("degC"), nullptr);
  EXPECT_EQ(units_lookup_symbol(""), nullptr);
  EXPECT_NE(units_lookup_symbol("Cal")->scale, units_lookup_symbol("cal")->scale);
}

// One name without the text reader around it: the offset belongs to the
// Celsius names alone, and a prefix only goes before a prefixable symbol.
TEST(UnitsSymbols, LookupOfOneName) {
  // Gives an empty optional for a name it does not know, with no message; the texts checked in the
  // refusal tests come from units_parse_unit.
  const std::optional<UnitName> celsius = units_lookup_name("degC");
  ASSERT_TRUE(celsius);
  EXPECT_EQ(celsius->offset, 273.15);
  EXPECT_EQ(celsius->unit().dim, dim({{B::Temperature, {1, 1}}}));
  const std::optional<UnitName> microlitre = units_lookup_name("uL");
  ASSERT_TRUE(microlitre);
  EXPECT_EQ(microlitre->offset, 0.0);
  // The scale is the product 0.001 * 1e-6, which need not be the same double as the literal 1e-9,
  // so this is not an exact comparison.
  EXPECT_DOUBLE_EQ(microlitre->scale, 1e-9);
  EXPECT_EQ(units_lookup_name("min")->scale, 60.0);  // the minute, not milli-"in"
  // Refused for different reasons: the minute and the atmosphere take no prefix, there is no deci,
  // the empty name and a prefix with no symbol after it name nothing, and a blank cannot stand
  // inside a name.
  for (std::string_view name : {"kmin", "katm", "dL", "", "u", "m L"}) {
    EXPECT_FALSE(units_lookup_name(name)) << name;
  }
}

// The whole name must be looked up before a prefix is split off. In the other order "min" would be
// a thousandth of an inch, a length of 2.54e-5 m, instead of 60 s. Masses count in kilograms,
// which is why "mg" has the scale 1e-6 and not 1e-3.
TEST(UnitsSymbols, WholeNameBeforePrefix) {
  const std::vector<Accepted> cases = {
      {"min", dim({{B::Time, {1, 1}}}), 60.0},                    // not milli-"in"
      {"kg", dim({{B::Mass, {1, 1}}}), 1.0},                      // from the table
      {"ft", kLength, 0.3048},                                   // not femto-tonne
      {"cd", dim({{B::Luminous, {1, 1}}}), 1.0},                 // not centi-"d"
      {"mi", kLength, 1609.344},
      {"mmHg", dim({{B::Mass, {1, 1}}, {B::Length, {-1, 1}}, {B::Time, {-2, 1}}}), 133.322387415},
      {"Pa", dim({{B::Mass, {1, 1}}, {B::Length, {-1, 1}}, {B::Time, {-2, 1}}}), 1.0},
      {"pA", dim({{B::Current, {1, 1}}}), 1e-12},
      {"mg", dim({{B::Mass, {1, 1}}}), 1e-6},
      {"km", kLength, 1000.0},
      {"mm", kLength, 1e-3},
      {"cm", kLength, 1e-2},
      {"um", kLength, 1e-6},
      {"\u00B5m", kLength, 1e-6},  // micro sign
      {"\u03BCm", kLength, 1e-6},  // Greek mu
      {"uL", dim({{B::Length, {3, 1}}}), 0.001 * 1e-6},
      {"mmol", dim({{B::Amount, {1, 1}}}), 1e-3},
      {"fmol", dim({{B::Amount, {1, 1}}}), 1e-15},
      {"kPa", dim({{B::Mass, {1, 1}}, {B::Length, {-1, 1}}, {B::Time, {-2, 1}}}), 1e3},
      {"MHz", dim({{B::Time, {-1, 1}}}), 1e6},
      {"GW", dim({{B::Mass, {1, 1}}, {B::Length, {2, 1}}, {B::Time, {-3, 1}}}), 1e9},
      {"pS", dim({{B::Mass, {-1, 1}}, {B::Length, {-2, 1}}, {B::Time, {3, 1}}, {B::Current, {2, 1}}}),
       1e-12},
      {"nm", kLength, 1e-9},
      {"keV", kEnergy, 1.602176634e-19 * 1e3},
      {"kWh", kEnergy, 3600.0 * 1e3},
  };
  for (const Accepted& c : cases) expect_reads(c);
}

// The prefixable flag of each entry chooses the expected outcome, so a new table entry is covered
// without a new row. This relies on no table name being spelled as "G" plus another table name,
// since such a text would be read whole.
TEST(UnitsSymbols, PrefixOnEveryEntry) {
  // Every prefixable entry takes a prefix; the others refuse it by name.
  for (const UnitSymbol& s : units_symbol_table()) {
    if (s.name == "%") continue;  // "G%" is two tokens, not a name
    const std::string text = "G" + std::string(s.name);
    const UnitResult u = units_parse_unit(text);
    if (s.prefixable) {
      ASSERT_TRUE(u.ok()) << text << ": " << u.error();
      // Exact, so the expected value multiplies the symbol's scale by the prefix factor in one
      // step, as the reader does.
      EXPECT_EQ(u->scale, s.scale * 1e9) << text;
      EXPECT_EQ(u->dim, s.dimension()) << text;
    } else {
      ASSERT_FALSE(u.ok()) << text;
      // The message names prefix and symbol together, as in "unknown unit: Gmin", and not the
      // symbol alone.
      EXPECT_EQ(u.error(), "unknown unit: " + text);
    }
  }
  // Every prefix, each one character (µ and μ are two bytes in UTF-8).
  const std::vector<std::pair<std::string, double>> prefixes = {
      {"G", 1e9},  {"M", 1e6},  {"k", 1e3},        {"c", 1e-2},       {"m", 1e-3}, {"u", 1e-6},
      {"\u00B5", 1e-6}, {"\u03BC", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15},
  };
  for (const auto& [prefix, factor] : prefixes) {
    // The second has scale 1, so this row shows the bare prefix factor; the litre on the next line
    // shows that the factor multiplies a scale other than 1.
    expect_reads({prefix + "s", dim({{B::Time, {1, 1}}}), factor});
    expect_reads({prefix + "L", dim({{B::Length, {3, 1}}}), 0.001 * factor});
  }
}

// --- refused texts -------------------------------------------------------------------

struct Refused {
  std::string text;
  // The complete error text, compared character for character; a changed wording in the reader
  // must be changed here too.
  std::string message;
};

// The loop is inside this helper, so its ASSERT stops at the first text that reads by mistake and
// the rows after it are not checked in that run. A wrong message alone does not stop it.
void expect_refused(const std::vector<Refused>& cases) {
  for (const Refused& c : cases) {
    const UnitResult u = units_parse_unit(c.text);
    ASSERT_FALSE(u.ok()) << "read: " << c.text;
    EXPECT_EQ(u.error(), c.message) << "text: " << c.text;
  }
}

// A text that breaks the grammar is quoted whole, wherever in it the fault lies. The one number
// accepted as a factor is a lone 1, so "11", "1x" and "1_" must not be taken as a 1 with something
// after it. A decimal power stands bare and a ratio stands in brackets, hence "m^(0.5)" is refused
// while "m^0.5" reads.
TEST(UnitsRefused, NotAUnitNamesTheWholeTextAsGiven) {
  expect_refused({
      {"2/s", "not a unit: 2/s"},
      {"10 m", "not a unit: 10 m"},
      {"1e3 m", "not a unit: 1e3 m"},
      {"1.5", "not a unit: 1.5"},
      {"11", "not a unit: 11"},
      {"1x", "not a unit: 1x"},
      {"1_", "not a unit: 1_"},
      {"1\u00E9", "not a unit: 1\u00E9"},   // 1 then an alphabetic character
      {"1\u0663", "not a unit: 1\u0663"},   // 1 then a numeric character
      // No implicit product.
      {"N m", "not a unit: N m"},
      {"kg m/s", "not a unit: kg m/s"},
      {"N\u00B7m m", "not a unit: N\u00B7m m"},  // the text before normalising
      {"1 m", "not a unit: 1 m"},
      // One power per factor.
      {"m^2^3", "not a unit: m^2^3"},
      {"m\u00B2\u00B2", "not a unit: m\u00B2\u00B2"},
      // Power tokens that are neither form.
      {"m^(0.5)", "not a unit: m^(0.5)"},
      {"m^ 2", "not a unit: m^ 2"},
      {"m^+2", "not a unit: m^+2"},
      {"m^", "not a unit: m^"},
      {"m^1.", "not a unit: m^1."},
      {"m^(1/)", "not a unit: m^(1/)"},
      {"m^(-)", "not a unit: m^(-)"},
      {"m^(1/2", "not a unit: m^(1/2"},
      {"m^x", "not a unit: m^x"},
      // Characters outside every token.
      {"m-1", "not a unit: m-1"},
      {"m+s", "not a unit: m+s"},
      {"m.s", "not a unit: m.s"},
      {"m_s", "not a unit: m_s"},
      {"m2", "not a unit: m2"},
      {"\u00C5", "not a unit: \u00C5"},  // a letter outside the name set
      // A factor position without a factor.
      {"m*", "not a unit: m*"},
      {"*m", "not a unit: *m"},
      {"/s", "not a unit: /s"},
      {"m//s", "not a unit: m//s"},
      {"^2", "not a unit: ^2"},
      {"()", "not a unit: ()"},
      {"m)", "not a unit: m)"},
      {")m", "not a unit: )m"},
      {"(m))", "not a unit: (m))"},
      // Exponents that do not read.
      {"m^(1/0)", "not a unit: m^(1/0)"},
      {"m^9223372036854775808", "not a unit: m^9223372036854775808"},
      {"m^0.0000000000000000001", "not a unit: m^0.0000000000000000001"},
  });
}

// A well-formed name that is not known is reported by itself, without the text around it: "mol/dL"
// blames "dL". The first fault met in reading order wins, so "(m/dL" reports the name before the
// missing bracket is noticed. This reader refuses "mM", although units_shown_written's side of the
// pack spells it "mmol/L".
TEST(UnitsRefused, UnknownUnitNamesTheToken) {
  expect_refused({
      {"mM", "unknown unit: mM"},  // M is only a prefix
      {"dL", "unknown unit: dL"},  // no deci
      {"hPa", "unknown unit: hPa"},
      {"mkg", "unknown unit: mkg"},
      {"degF", "unknown unit: degF"},
      {"\u00B0F", "unknown unit: \u00B0F"},
      {"kt", "unknown unit: kt"},
      {"kmin", "unknown unit: kmin"},
      {"kCal", "unknown unit: kCal"},
      {"Kg", "unknown unit: Kg"},
      {"KG", "unknown unit: KG"},
      {"\u00B5", "unknown unit: \u00B5"},  // a prefix alone
      {"M", "unknown unit: M"},
      {"mol/dL", "unknown unit: dL"},
      {"(m/dL", "unknown unit: dL"},
      {"xyz", "unknown unit: xyz"},
  });
}

// A scale and an offset cannot be carried through a product or a power, so these are refused
// whatever the other operand is; even "degC^1", which would change nothing, fails. An unclosed
// bracket has its own message, but "(" alone fails earlier, because no factor follows it.
TEST(UnitsRefused, ParenthesesAndOffsets) {
  expect_refused({
      {"(m", "unbalanced parenthesis"},
      {"((m)", "unbalanced parenthesis"},
      {"m/(s*(kg)", "unbalanced parenthesis"},
      {"(", "not a unit: ("},
      {"degC/s", "an offset unit cannot be combined with another unit"},
      {"s*degC", "an offset unit cannot be combined with another unit"},
      {"1/degC", "an offset unit cannot be combined with another unit"},
      {"(degC)*(degC)", "an offset unit cannot be combined with another unit"},
      {"\u00B0C/min", "an offset unit cannot be combined with another unit"},
      {"degC^2", "an offset unit cannot be raised to a power"},
      {"degC^1", "an offset unit cannot be raised to a power"},
      {"\u00B0C\u00B2", "an offset unit cannot be raised to a power"},
      {"(degC)^-1", "an offset unit cannot be raised to a power"},
      // The exponent is read before the offset is looked at.
      {"degC^(1/0)", "not a unit: degC^(1/0)"},
      // The factor after "/" is read before the offsets are compared.
      {"degC/dL", "unknown unit: dL"},
  });
}

TEST(UnitsRefused, LengthLimitCountsNormalisedCharacters) {
  // Blanks inside the text count; blanks at both ends do not.
  const std::string sixty = "m" + std::string(57, ' ') + "^2";
  ASSERT_EQ(sixty.size(), 60u);
  expect_reads({sixty, dim({{B::Length, {2, 1}}}), 1.0});
  // 260 characters as typed. It reads because the ends are trimmed before the length is measured.
  expect_reads({std::string(100, ' ') + sixty + std::string(100, ' '), dim({{B::Length, {2, 1}}}), 1.0});
  const std::string sixty_one = "m" + std::string(58, ' ') + "^2";
  // "**" shrinks to "^": 61 characters as typed, 60 once normalised.
  const std::string starred = "m" + std::string(57, ' ') + "**2";
  expect_reads({starred, dim({{B::Length, {2, 1}}}), 1.0});
  // "²" grows to "^2": 59 and 60 characters as typed become 60 and 61.
  const std::string squared_60 = "m" + std::string(57, ' ') + "\u00B2";
  expect_reads({squared_60, dim({{B::Length, {2, 1}}}), 1.0});
  const std::string squared_61 = "m" + std::string(58, ' ') + "\u00B2";
  // Characters, not bytes: 59 characters in 79 bytes.
  std::string micro = "\u00B5m";
  // Two characters and then 19 times three make 59; in UTF-8 they are 3 + 19 * 4 = 79 bytes, so a
  // limit counted in bytes would refuse the text.
  for (int i = 0; i < 19; ++i) micro += "*\u00B5m";
  ASSERT_GT(micro.size(), 60u);
  // The expected scale is taken from the reader itself, so this call checks the dimension and the
  // offset. The scale is checked on the next line with a tolerance, because twenty factors of 1e-6
  // multiplied in turn gather rounding that the literal 1e-120 does not have.
  expect_reads({micro, dim({{B::Length, {20, 1}}}), units_parse_unit(micro)->scale});
  EXPECT_NEAR(units_parse_unit(micro)->scale / 1e-120, 1.0, 1e-12);

  expect_refused({
      {"", "empty or oversized unit"},
      {"   ", "empty or oversized unit"},
      {"\u00A0\u2003\t", "empty or oversized unit"},
      {sixty_one, "empty or oversized unit"},
      {squared_61, "empty or oversized unit"},
      {std::string(61, 'm'), "empty or oversized unit"},
  });
  // Sixty letters pass the length check and fail later as an unknown name; the row of 61 above
  // never gets that far.
  EXPECT_EQ(units_parse_unit(std::string(60, 'm')).error(), "unknown unit: " + std::string(60, 'm'));
}

// The rows cover sum, difference, negation, product and common denominator. In the fifth, 2^32 *
// 2^32 = 2^64 would wrap to 0 and pass as no dimension. In the last, the common denominator 2^32 *
// (2^32 + 1) would wrap to 2^32.
TEST(UnitsRefused, ExponentOverflowFailsInsteadOfWrapping) {
  // Each of these reads only if exponent arithmetic wraps around.
  expect_refused({
      {"m^9223372036854775807*m", "not a unit: m^9223372036854775807*m"},
      {"m^-9223372036854775808/m", "not a unit: m^-9223372036854775808/m"},
      {"1/m^-9223372036854775808", "not a unit: 1/m^-9223372036854775808"},
      {"(m^-9223372036854775808)^-1", "not a unit: (m^-9223372036854775808)^-1"},
      {"(m^4294967296)^4294967296", "not a unit: (m^4294967296)^4294967296"},
      {"m^(1/4294967296)*m^(1/4294967297)", "not a unit: m^(1/4294967296)*m^(1/4294967297)"},
  });
  // The extremes themselves still read.
  expect_reads({"m^9223372036854775807", dim({{B::Length, {kMax, 1}}}), 1.0});
  // The digits 9223372036854775808 do not fit as a positive 64-bit number, so the sign has to be
  // taken into account while the number is read and not applied afterwards.
  expect_reads({"m^-9223372036854775808", dim({{B::Length, {kMin, 1}}}), 1.0});
  expect_reads({"m^9223372036854775807/m^9223372036854775807", kNoDim, 1.0});
}

// --- exponents -------------------------------------------------------------------

TEST(UnitsExponent, ParseTexts) {
  struct Case {
    std::string text;
    std::optional<Exponent> want;
  };
  // This function accepts more than the reader allows after "^": "+3" and "1." are exponents here,
  // while "m^+2" and "m^1." are refused. A decimal becomes a ratio over a power of ten, so 18
  // fraction digits give the denominator 10^18, which fits in 64 bits, and 19 give 10^19, which
  // does not, even when the value would reduce.
  const std::vector<Case> cases = {
      {"1/2", Exponent{1, 2}},
      {"2  /  4", Exponent{1, 2}},
      {" 3 ", Exponent{3, 1}},
      {"-3", Exponent{-3, 1}},
      {"+3", Exponent{3, 1}},
      {"1/-2", Exponent{-1, 2}},
      {"-4/-6", Exponent{2, 3}},
      {"0/5", Exponent{0, 1}},
      {"-0", Exponent{0, 1}},
      {"0.5", Exponent{1, 2}},
      {"-.25", Exponent{-1, 4}},
      {"2.50", Exponent{5, 2}},
      {"1.", Exponent{1, 1}},
      {"-0.0", Exponent{0, 1}},
      {"1.000000000000000000", Exponent{1, 1}},  // 18 fraction digits still fit
      {"9223372036854775807", Exponent{kMax, 1}},
      {"-9223372036854775808", Exponent{kMin, 1}},
      {"-9223372036854775808/-9223372036854775808", Exponent{1, 1}},
      {"1/0", std::nullopt},
      {"0/0", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {".", std::nullopt},
      {"-.", std::nullopt},
      {"x", std::nullopt},
      {"1/", std::nullopt},
      {"/2", std::nullopt},
      {"-/2", std::nullopt},
      {"--3", std::nullopt},
      {"1 2", std::nullopt},
      {"1e3", std::nullopt},
      {"1_0", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1.5/2", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"1/-9223372036854775808", std::nullopt},  // 2^63 is no positive denominator
      {"9223372036854775808.0", std::nullopt},
      {"0.0000000000000000001", std::nullopt},   // denominator 10^19
  };
  for (const Case& c : cases) {
    // The quotes in the message make the empty and blank texts visible.
    EXPECT_EQ(units_parse_exponent(c.text), c.want) << "text: '" << c.text << "'";
  }
}

TEST(UnitsExponent, ArithmeticReducesAndRefusesOverflow) {
  // The result is in lowest terms with the sign on the numerator, and zero is always 0/1. That one
  // form per value is what lets exponents be compared directly.
  EXPECT_EQ(exponent_make(6, -4), (Exponent{-3, 2}));
  EXPECT_EQ(exponent_make(0, -7), (Exponent{0, 1}));
  EXPECT_EQ(exponent_make(kMin, 1), (Exponent{kMin, 1}));
  EXPECT_EQ(exponent_make(kMin, 2), (Exponent{kMin / 2, 1}));
  // Both magnitudes are 2^63, which fits no positive int64_t, yet the ratio is 1. Common factors
  // must therefore be divided out before the result is checked for fit.
  EXPECT_EQ(exponent_make(kMin, kMin), (Exponent{1, 1}));
  EXPECT_EQ(exponent_make(kMin, -1), std::nullopt);  // 2^63
  EXPECT_EQ(exponent_make(1, kMin), std::nullopt);
  EXPECT_EQ(exponent_make(1, 0), std::nullopt);

  EXPECT_EQ(exponent_add({1, 2}, {1, 3}), (Exponent{5, 6}));
  EXPECT_EQ(exponent_add({1, 2}, {1, 2}), (Exponent{1, 1}));
  EXPECT_EQ(exponent_sub({1, 2}, {1, 2}), (Exponent{0, 1}));
  // The factor comes as a numerator and a denominator: 2/3 * 3/4 = 6/12, reduced to 1/2.
  EXPECT_EQ(exponent_mul({2, 3}, 3, 4), (Exponent{1, 2}));
  EXPECT_EQ(exponent_mul({2, 3}, -3, 2), (Exponent{-1, 1}));

  EXPECT_EQ(exponent_add({kMax, 1}, {1, 1}), std::nullopt);
  EXPECT_EQ(exponent_sub({kMin, 1}, {1, 1}), std::nullopt);
  // The difference is 2^63, one past kMax, although neither operand is out of range.
  EXPECT_EQ(exponent_sub({0, 1}, {kMin, 1}), std::nullopt);
  EXPECT_EQ(exponent_add({1, 4294967296}, {1, 4294967297}), std::nullopt);
  EXPECT_EQ(exponent_mul({kMin, 1}, -1, 1), std::nullopt);
  EXPECT_EQ(exponent_mul({kMax, 1}, 2, 1), std::nullopt);
  EXPECT_EQ(exponent_mul({1, 2}, 1, 0), std::nullopt);
  // What counts is whether the result fits, not how large the operands are: the two extremes add
  // up to -1.
  EXPECT_EQ(exponent_add({kMax, 1}, {kMin, 1}), (Exponent{-1, 1}));

  // A dimension fails as a whole when one exponent overflows.
  Dimension big;
  // Angle is the last of the eight bases, so an overflow here is found only if the check goes
  // through to the end.
  big[B::Angle] = {kMax, 1};
  EXPECT_EQ(units_dims_add(big, big), std::nullopt);
  EXPECT_EQ(units_dims_scale(big, 2, 1), std::nullopt);
  // The same operands that overflow in a sum cancel to zero in a difference, and the outcome
  // equals a dimension that was never set.
  EXPECT_EQ(units_dims_sub(big, big), kNoDim);
  // Halving every exponent is what a square root does to a unit: mass 1, length 2, time -2 become
  // 1/2, 1 and -1.
  EXPECT_EQ(units_dims_scale(kEnergy, 1, 2),
            dim({{B::Mass, {1, 2}}, {B::Length, {1, 1}}, {B::Time, {-1, 1}}}));
}

TEST(UnitsDimension, FromPackTextsAndToText) {
  // The position of a text decides its base: mass, length, time and so on, with angle eighth.
  // Bases past the end of a short list stay at zero, so an empty list means no dimension.
  const std::vector<std::string> three = {"1", "2", "-2"};
  EXPECT_EQ(units_dim_from_texts(three), kEnergy);
  const std::vector<std::string> fractions = {"1/2", "-0.5", "+3"};
  EXPECT_EQ(units_dim_from_texts(fractions),
            dim({{B::Mass, {1, 2}}, {B::Length, {-1, 2}}, {B::Time, {3, 1}}}));
  const std::vector<std::string> none;
  EXPECT_EQ(units_dim_from_texts(none), kNoDim);
  // Texts beyond the eighth are not read.
  const std::vector<std::string> nine = {"0", "0", "0", "0", "0", "0", "0", "1", "x"};
  EXPECT_EQ(units_dim_from_texts(nine), dim({{B::Angle, {1, 1}}}));
  // One unreadable text among the first eight refuses the whole list; an empty text counts as
  // unreadable and not as zero.
  for (const char* bad : {"x", "1/0", "", "1.5.0"}) {
    const std::vector<std::string> texts = {"1", bad};
    EXPECT_EQ(units_dim_from_texts(texts), std::nullopt) << bad;
  }

  EXPECT_EQ(units_dim_text(kNoDim), "1");
  // An exponent of 1 is left unwritten, and in the next case a fraction is put in brackets. These
  // texts also appear in failure messages through PrintTo.
  EXPECT_EQ(units_dim_text(kEnergy), "M L^2 T^-2");
  EXPECT_EQ(units_dim_text(dim({{B::Length, {1, 2}}, {B::Temperature, {-1, 1}}})),
            "L^(1/2) \u0398^-1");
  EXPECT_EQ(units_dim_text(units_parse_unit("rpm")->dim), "T^-1 a");
  EXPECT_TRUE(kNoDim.is_none());
  EXPECT_FALSE(kLength.is_none());
  // Having no dimension says nothing of the scale: percent still carries 0.01.
  EXPECT_TRUE(units_parse_unit("%/(1)")->dim.is_none());
}

}}  // namespace
}  // namespace qd
