/*
 * Pins down the text and the errors that Python-style format specs give for runtime values, and
 * the parsing, padding, grouping and rounding helpers beneath them. Most tests hand a table of
 * rows to expect_all or expect_errors, which run each row through pyfmt_format and compare the
 * outcome. The helper tests come first and call the parser, pyfmt_pad, pyfmt_group_commas and
 * pyfmt_fixed directly, so a failure there often explains failures in the tables below. After them
 * come integers, floats, complex numbers, Fractions and the remaining kinds, including the cases
 * where one kind falls over to the float path. The tests share no state and can run in any order.
 */
#include "runtime/pyfmt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

// One row: a value, a format and the text it must give.
struct Case {
  PyValue value;
  std::string format;
  std::string want;
};

// One row: a value, a format and the error it must give.
struct ErrCase {
  PyValue value;
  std::string format;
  ErrKind kind;
  // Compared together with the kind; the Overflow rows leave it empty.
  std::string message;
};

// Builds a Fraction from text such as "6/3". GMP keeps the numerator and denominator as written,
// and its arithmetic and comparisons expect lowest terms, so canonicalize must run before the
// value is used: 6/3 becomes 2/1.
PyValue Frac(const char* text) {
  mpq_class q(text);
  q.canonicalize();
  return py_fraction_new(q);
}

// Returns 10 to the power n, a number of n + 1 decimal digits. The tests use n = 4300 to get a
// value exactly one digit past the decimal text limit.
mpz_class pow10(unsigned long n) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 10, n);
  return r;
}

// A row that gives an error ends this helper at once, because ASSERT returns from the function it
// stands in; later rows are then not run, though the calling test goes on. A row with the wrong
// text is only recorded and the loop continues.
void expect_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    PyResult<std::string> r = pyfmt_format(c.value, c.format);
    ASSERT_TRUE(r.ok()) << py_repr(c.value) << " format [" << c.format << "]: "
                        << py_error_debug(r.error());
    EXPECT_EQ(*r, c.want) << py_repr(c.value) << " format [" << c.format << "]";
  }
}

void expect_errors(const std::vector<ErrCase>& cases) {
  for (const ErrCase& c : cases) {
    PyResult<std::string> r = pyfmt_format(c.value, c.format);
    // The message reads *r, which is there only when the call succeeded. That holds because gtest
    // evaluates the streamed part only when the assertion fails.
    ASSERT_FALSE(r.ok()) << py_repr(c.value) << " format [" << c.format << "] gave " << *r;
    EXPECT_EQ(r.error(), (PyError{c.kind, c.message})) << py_repr(c.value) << " format [" << c.format << "]";
  }
}

// ---------------------------------------------------------------------------
// The parser.

TEST(PyFmtParse, FillAlignAndZero) {
  // The star is a fill only because an alignment character follows it. The rest is read in a fixed
  // order: sign +, alternate #, zero flag 0, width 12, grouping _, precision .3, type x. The zero
  // flag is recorded, but the explicit fill and alignment stay as given.
  std::optional<FormatFields> f = pyfmt_parse_format("*^+#012_.3x");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->fill, "*");
  EXPECT_EQ(f->align, '^');
  EXPECT_EQ(f->sign, '+');
  EXPECT_TRUE(f->alternate);
  EXPECT_TRUE(f->zero);
  EXPECT_EQ(f->width, 12u);
  EXPECT_EQ(f->grouping, '_');
  EXPECT_EQ(f->precision, 3u);
  EXPECT_EQ(f->type, "x");

  // Zero without an alignment is sign-aware zero padding...
  f = pyfmt_parse_format("08");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->fill, "0");
  EXPECT_EQ(f->align, '=');
  // ...but with one it changes nothing.
  f = pyfmt_parse_format("<08");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->fill, " ");
  EXPECT_EQ(f->align, '<');

  // An alignment character may itself be the fill; a fill may be any character.
  f = pyfmt_parse_format("<<5");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->fill, "<");
  EXPECT_EQ(f->align, '<');
  f = pyfmt_parse_format("\xC3\xA9^7");  // U+00E9
  ASSERT_TRUE(f);
  EXPECT_EQ(f->fill, "\xC3\xA9");
  EXPECT_EQ(f->align, '^');
  EXPECT_EQ(f->width, 7u);

  // The defaults for an empty format. An alignment of 0 means none was given, which lets pyfmt_pad
  // use the default its caller passes; an absent precision is kept apart from a precision of zero.
  f = pyfmt_parse_format("");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->align, 0);
  EXPECT_EQ(f->sign, '-');
  EXPECT_FALSE(f->precision);
  EXPECT_EQ(f->type, "");
}

// The width is capped at 1048576, while the parser takes any precision that fits in 64 bits. The
// much smaller limit on usable precision is not the parser's business: pyfmt_format reports that
// one as an error of its own.
TEST(PyFmtParse, Limits) {
  EXPECT_TRUE(pyfmt_parse_format("1048576"));
  EXPECT_FALSE(pyfmt_parse_format("1048577"));
  EXPECT_FALSE(pyfmt_parse_format("99999999999999999999999"));  // overflows 64 bits
  EXPECT_EQ(pyfmt_parse_format(".18446744073709551615")->precision, UINT64_MAX);
  EXPECT_FALSE(pyfmt_parse_format(".18446744073709551616"));
  EXPECT_FALSE(pyfmt_parse_format(".f"));   // a point needs a digit
  EXPECT_FALSE(pyfmt_parse_format("fx"));   // two characters of type
  EXPECT_FALSE(pyfmt_parse_format(",_d"));  // "_d" is left for the type
  std::optional<FormatFields> f = pyfmt_parse_format("\xC3\xA9");  // one non-ASCII character of type
  ASSERT_TRUE(f);
  EXPECT_EQ(f->type, "\xC3\xA9");
  EXPECT_FALSE(pyfmt_parse_format("\xC3\xA9\xC3\xA9"));
}

// ---------------------------------------------------------------------------
// Padding and grouping helpers.

TEST(PyFmtPad, AlignmentsCountCharacters) {
  FormatFields f;
  f.fill = "\xC2\xB7";  // U+00B7, two bytes
  // Sign, prefix and body make 1 + 2 + 3 = 6 characters, so four fills are due. Counting bytes
  // would give 7 and leave only three.
  f.width = 10;
  struct Row {
    char align;
    std::string want;
  };
  const std::string dot = "\xC2\xB7";
  // The '=' row puts the fill after both the sign and the prefix, directly before the digits; the
  // other rows keep sign, prefix and body together.
  const std::vector<Row> rows = {
      {'<', "-0x" "\xCE\xB1" "bc" + dot + dot + dot + dot},
      {'>', dot + dot + dot + dot + "-0x" "\xCE\xB1" "bc"},
      {'=', "-0x" + dot + dot + dot + dot + "\xCE\xB1" "bc"},
      {'^', dot + dot + "-0x" "\xCE\xB1" "bc" + dot + dot},
  };
  for (const Row& row : rows) {
    f.align = row.align;
    // The body's Greek alpha counts as one character, not two bytes.
    EXPECT_EQ(pyfmt_pad(f, "-", "0x", "\xCE\xB1" "bc", '>'), row.want) << row.align;
  }
  // With no alignment in the format, the last argument decides, so the text goes left and eight
  // fills follow it.
  f.align = 0;
  EXPECT_EQ(pyfmt_pad(f, "", "", "ab", '<'), "ab" + dot + dot + dot + dot + dot + dot + dot + dot);
  // A width smaller than the text adds nothing and never cuts the text short.
  f.width = 2;
  EXPECT_EQ(pyfmt_pad(f, "+", "", "abc", '>'), "+abc");
}

// Only the run of digits straight after an optional sign is grouped, and it ends at the first
// other character. So "1.23457e+06" has a run of one digit and gets no comma, the digits after a
// point are left alone, and text without leading digits comes back unchanged.
TEST(PyFmtGroup, CommasInLeadingDigits) {
  EXPECT_EQ(pyfmt_group_commas("-1234567.891"), "-1,234,567.891");
  EXPECT_EQ(pyfmt_group_commas("65536"), "65,536");
  EXPECT_EQ(pyfmt_group_commas("123"), "123");
  EXPECT_EQ(pyfmt_group_commas("1.23457e+06"), "1.23457e+06");
  EXPECT_EQ(pyfmt_group_commas("inf"), "inf");
  EXPECT_EQ(pyfmt_group_commas("-"), "-");
  EXPECT_EQ(pyfmt_group_commas(""), "");
}

// Rounding works on the exact binary value. 0.125 and 0.375 are stored exactly, so at two places
// both are true ties and go to the even digit: 0.12 and 0.38. The third argument turns on comma
// grouping. A negative zero keeps its sign, also when rounding produced it, while the sign of a
// NaN is dropped.
TEST(PyFmtFixed, CorrectlyRoundedTiesToEven) {
  EXPECT_EQ(pyfmt_fixed(0.125, 2, false), "0.12");
  EXPECT_EQ(pyfmt_fixed(0.375, 2, false), "0.38");
  EXPECT_EQ(pyfmt_fixed(2.5, 0, false), "2");
  EXPECT_EQ(pyfmt_fixed(-0.5, 0, false), "-0");
  EXPECT_EQ(pyfmt_fixed(-0.0, 2, false), "-0.00");
  EXPECT_EQ(pyfmt_fixed(0.1, 20, false), "0.10000000000000000555");
  EXPECT_EQ(pyfmt_fixed(1e16, 0, true), "10,000,000,000,000,000");
  EXPECT_EQ(pyfmt_fixed(kNaN, 2, true), "nan");
  EXPECT_EQ(pyfmt_fixed(-kNaN, 2, false), "nan");
  EXPECT_EQ(pyfmt_fixed(-kInf, 2, false), "-inf");
  // These are the exact digits of the double nearest to 1e100. An implementation that stops at 17
  // digits and fills up with zeros fails here.
  EXPECT_EQ(pyfmt_fixed(1e100, 2, false),
            "10000000000000000159028911097599180468360808563945281389781327557747838772170381060813469985856815104.00");
}

// ---------------------------------------------------------------------------
// Integers, bools and big integers.

TEST(PyFmtInt, Presentations) {
  // A bool is written as a word only for the empty format; with a type or a width it acts as 1 or
  // 0. For 255 with "#010b" the prefix and eight digits already fill the width of ten, so no zero
  // is added. The INT64_MIN rows matter because its magnitude, 2 to the 63rd, does not fit in
  // int64_t and cannot be had by plain negation.
  expect_all({
      {PyValue::from_bool(true), "", "True"},
      {PyValue::from_bool(false), "", "False"},
      {PyValue::from_bool(true), "d", "1"},
      {PyValue::from_bool(true), ">3", "  1"},
      {PyValue::from_bool(false), "#x", "0x0"},
      {PyValue::from_bool(true), "+.1f", "+1.0"},
      {I(-42), "", "-42"},
      {I(255), "#x", "0xff"},
      {I(255), "#X", "0XFF"},
      {I(255), "#010b", "0b11111111"},
      {I(-255), "#o", "-0o377"},
      {I(42), "#d", "42"},
      {I(12345), "n", "12345"},
      {I(12345), ",n", "12,345"},  // n is d, grouping included
      {I(123), "z", "123"},
      {I(0), "#x", "0x0"},
      {I(INT64_MIN), "", "-9223372036854775808"},
      {I(INT64_MIN), "x", "-8000000000000000"},
      {I(INT64_MIN), ",", "-9,223,372,036,854,775,808"},
      {I(INT64_MAX), "#b", "0b111111111111111111111111111111111111111111111111111111111111111"},
  });
}

// Underscores split decimal digits by threes but hexadecimal and binary digits by fours. When
// centring leaves an odd number of fills, the extra one goes right: -42 in width 8 gets two stars
// before and three after. In "#=8x" the # comes before an alignment, so it is the fill and no 0x
// is written, unlike "=#8x".
TEST(PyFmtInt, SignGroupingAndPadding) {
  expect_all({
      {I(1234567), ",", "1,234,567"},
      {I(1234567), "_", "1_234_567"},
      {I(1234567), "_d", "1_234_567"},
      {I(0xABCDEF), "_x", "ab_cdef"},
      {I(0xABCDEF), "#_X", "0XAB_CDEF"},
      {I(255), "_b", "1111_1111"},
      {I(1234), "010,", "000001,234"},  // the zero fill is not grouped
      {I(-5), "05", "-0005"},
      {I(0), "+05", "+0000"},
      {I(5), "+", "+5"},
      {I(5), " ", " 5"},
      {I(-5), " ", "-5"},
      {I(-5), "-", "-5"},
      {I(-42), "*^9", "***-42***"},
      {I(-42), "*^8", "**-42***"},
      {I(-42), "*=+9", "-******42"},
      {I(42), "*<+6", "+42***"},
      {I(-1234), "=+10_", "-    1_234"},
      {I(42), "<05", "42   "},  // an explicit alignment keeps the space fill
      {I(42), "0<5", "42000"},
      {I(42), "\xC3\xA9^7", "\xC3\xA9\xC3\xA9" "42" "\xC3\xA9\xC3\xA9\xC3\xA9"},
      {I(-0x1f), "=#8x", "-0x   1f"},
      {I(-0x1f), "#=8x", "-#####1f"},
  });
}

// The value is a code point and the result its UTF-8 bytes. 0x1F600 takes four bytes but counts as
// one character, so a width of 3 still adds two fills. 0x10FFFF is the highest value accepted; the
// error table below tries the next one.
TEST(PyFmtInt, Char) {
  expect_all({
      {I(65), "c", "A"},
      {I(65), "3c", "A  "},  // c aligns left by default
      {I(65), "^5c", "  A  "},
      {I(65), "+#,c", "A"},  // sign, alternate form and grouping are not read
      {I(0x1F600), "c", "\xF0\x9F\x98\x80"},
      {I(0x1F600), "*>3c", "**\xF0\x9F\x98\x80"},  // one character wide
      {I(0xE9), "", "233"},
      {I(0xE9), "c", "\xC3\xA9"},
      {I(0x10FFFF), "c", "\xF4\x8F\xBF\xBF"},
  });
}

// The integer becomes a double first, so precision can be lost: 9007199254740993 is 2 to the 53rd
// plus 1, halfway between two doubles, and rounds to the even one below.
TEST(PyFmtInt, FloatPresentationsTakeTheFloatPath) {
  expect_all({
      {I(5), ".2f", "5.00"},
      {I(5), "%", "500.000000%"},
      {I(5), "e", "5.000000e+00"},
      {I(5), ".12g", "5"},
      {I(5), "g", "5"},
      {I(7), "10.3f", "     7.000"},
      {I(9007199254740993), ".0f", "9007199254740992"},  // rounded to the nearest double
      {I(5), "s", "5.0"},                                // not a float type: the float repr
      {I(5), "abc", "5.0"},                              // not parsed
      {I(5), "\xC3\xA9", "5"},                           // no ASCII type letter: 12 digits
      {I(1234567), ",.2f", "1,234,567.00"},
  });
}

// The first value is 2 to the 64th, just past the unsigned 64-bit range, so it is 1 and sixteen
// zeros in hexadecimal. The one ending in 4364 is 2748 more, which is 0xABC and shows that inner
// zeros are kept.
TEST(PyFmtInt, BigIntegers) {
  const mpz_class two64("18446744073709551616");
  expect_all({
      {Big("18446744073709551616"), "", "18446744073709551616"},
      {Big("18446744073709551616"), "x", "10000000000000000"},
      {Big("18446744073709551616"), "#X", "0X10000000000000000"},
      {Big("18446744073709551616"), "_x", "1_0000_0000_0000_0000"},
      {Big("18446744073709554364"), "#_X", "0X1_0000_0000_0000_0ABC"},
      {Big("-18446744073709551616"), ",", "-18,446,744,073,709,551,616"},
      {Big("-18446744073709551616"), "#_o", "-0o20_0000_0000_0000_0000_0000"},
      {Big("1180591620717411303424"), "_", "1_180_591_620_717_411_303_424"},
      {Big("1180591620717411303424"), "+30", "       +1180591620717411303424"},
      {Big("18446744073709551616"), ".3e", "1.845e+19"},
      {Big("18446744073709551616"), "e", "1.844674e+19"},
  });

  // The 4300-digit limit binds decimal text only.
  const mpz_class big = pow10(4300);  // 4301 digits
  // Ten to the 4300th needs 14285 bits; at four bits a digit that makes 3572 hexadecimal digits,
  // rounded up.
  PyResult<std::string> hex = pyfmt_format(py_int_from_bigint(big), "x");
  ASSERT_TRUE(hex.ok());
  EXPECT_EQ(hex->size(), 3572u);
  EXPECT_EQ(hex->substr(0, 8), "1392bd7c");
  // One less than the power is 4300 nines, exactly at the limit and so still allowed. 4300 is 3 ×
  // 1433 + 1, hence 1433 commas and a first group of a single digit.
  PyResult<std::string> nines = pyfmt_format(py_int_from_bigint(big - 1), ",");
  ASSERT_TRUE(nines.ok());
  EXPECT_EQ(nines->size(), 4300u + 1433u);
  EXPECT_EQ(nines->substr(0, 6), "9,999,");
}

// pyfmt_int has three outcomes: an error, a text, or success with an empty optional. The last says
// that the format is not an integer one, and must not be taken for a failure: pyfmt_format gives
// float text for an int with formats such as ".2f" or "abc".
TEST(PyFmtInt, NoIntegerPresentation) {
  // The GMP entry point takes values of any size, small ones included.
  for (const mpz_class& v : {mpz_class(5), mpz_class("18446744073709551616")}) {
    for (const char* format : {".2f", "e", "%", "G", "s", "abc", ".", "\xC3\xA9"}) {
      PyResult<std::optional<std::string>> r = pyfmt_int(v, format);
      ASSERT_TRUE(r.ok()) << format;
      EXPECT_FALSE(*r) << format << " gave " << **r;
    }
  }
  PyResult<std::optional<std::string>> a = pyfmt_int(mpz_class(65), "^3c");
  ASSERT_TRUE(a.ok() && *a);
  EXPECT_EQ(**a, " A ");
  PyResult<std::optional<std::string>> neg = pyfmt_int(mpz_class(-65), "#x");
  ASSERT_TRUE(neg.ok() && *neg);
  EXPECT_EQ(**neg, "-0x41");
}

// A precision is refused even when it is zero, and also when no type is given. For c, the
// surrogates 0xD800 to 0xDFFF are refused at both ends of their range, as are negative values and
// those above 0x10FFFF. The 4301-digit value fails as decimal text with a Value error, but on the
// float path with Overflow, since doubles end near 1.8e308.
TEST(PyFmtInt, Errors) {
  const std::string limit =
      "Exceeds the limit (4300 digits) for integer string conversion; "
      "use sys.set_int_max_str_digits() to increase the limit";
  const PyValue huge = py_int_from_bigint(pow10(4300));
  expect_errors({
      {I(5), ".2", ErrKind::Value, "Precision not allowed in integer format specifier"},
      {I(5), ",.2d", ErrKind::Value, "Precision not allowed in integer format specifier"},
      {I(5), "_.0x", ErrKind::Value, "Precision not allowed in integer format specifier"},
      {I(255), ",x", ErrKind::Value, "Cannot specify ',' with 'x'."},
      {I(255), ",X", ErrKind::Value, "Cannot specify ',' with 'X'."},
      {I(255), "#,b", ErrKind::Value, "Cannot specify ',' with 'b'."},
      {I(255), ",o", ErrKind::Value, "Cannot specify ',' with 'o'."},
      {Big("18446744073709551616"), ",x", ErrKind::Value, "Cannot specify ',' with 'x'."},
      {I(-1), "c", ErrKind::Value, "%c arg not in range(0x110000)"},
      {I(0xD800), "c", ErrKind::Value, "%c arg not in range(0x110000)"},
      {I(0xDFFF), "c", ErrKind::Value, "%c arg not in range(0x110000)"},
      {I(0x110000), "c", ErrKind::Value, "%c arg not in range(0x110000)"},
      {I(INT64_MIN), "c", ErrKind::Value, "%c arg not in range(0x110000)"},
      {Big("18446744073709551616"), "c", ErrKind::Value, "%c arg not in range(0x110000)"},
      {huge, "", ErrKind::Value, limit},
      {huge, "d", ErrKind::Value, limit},
      {huge, ",", ErrKind::Value, limit},
      {py_int_from_bigint(-pow10(4300)), "n", ErrKind::Value, limit},
      // Beyond the double range on the float path.
      {huge, ".2f", ErrKind::Overflow, ""},
      {huge, "e", ErrKind::Overflow, ""},
  });
}

// ---------------------------------------------------------------------------
// Floats.

TEST(PyFmtFloat, PresentationTypes) {
  // The g form rounds first and then drops trailing zeros, so 9.9999996 at six digits becomes
  // "10". It turns to an exponent once the exponent reaches the precision: 100000 stays plain at
  // the default six, 1000000 does not. A g precision of 0 counts as 1. For ".0e", 9.5 is a tie and
  // rounds to the even 10, which moves the exponent to 1e+01.
  expect_all({
      {F(0.1 + 0.2), "", "0.30000000000000004"},
      {F(0.1 + 0.2), ".12g", "0.3"},
      {F(1234.5678), ".12g", "1234.5678"},
      {F(1e22), ".12g", "1e+22"},
      {F(1.0 / 3), ".12g", "0.333333333333"},
      {F(9.9999996), "g", "10"},
      {F(123456789.0), "g", "1.23457e+08"},
      {F(1e-5), "g", "1e-05"},
      {F(100000.0), "g", "100000"},
      {F(1000000.0), "g", "1e+06"},
      {F(2.0), ".3g", "2"},
      {F(1234.5), ".2g", "1.2e+03"},
      {F(1234.5), ".0g", "1e+03"},
      {F(0.1), ".17g", "0.10000000000000001"},
      {F(-0.0), "g", "-0"},
      {F(1234.5), "e", "1.234500e+03"},
      {F(1234.5), ".2e", "1.23e+03"},
      {F(1234.5678), ".3e", "1.235e+03"},
      {F(1e-300), "e", "1.000000e-300"},
      {F(-0.0), "e", "-0.000000e+00"},
      {F(1.0), ".0e", "1e+00"},
      {F(9.5), ".0e", "1e+01"},
      {F(5e-324), ".3e", "4.941e-324"},
      {F(1.7976931348623157e308), "e", "1.797693e+308"},
      {F(0.125), ".2f", "0.12"},
      {F(0.375), ".2f", "0.38"},
      {F(2.5), ".0f", "2"},
      {F(0.5), ".0f", "0"},
      {F(1.5), ".0f", "2"},
      {F(-0.0), ".2f", "-0.00"},
      {F(1.0), "f", "1.000000"},
      {F(0.5), ".0%", "50%"},
      {F(0.125), ".1%", "12.5%"},
      {F(1e-7), ".2%", "0.00%"},
  });
}

// Without a type, grouping or an explicit + gives up to twelve significant digits in place of the
// float repr, and a precision replaces the twelve. Width and fill alone do not: 0.1 + 0.2 under
// ">20" keeps all its digits, while ">5," gives 0.3.
TEST(PyFmtFloat, NoTypeGivesTwelveDigits) {
  expect_all({
      {F(0.1 + 0.2), "+", "+0.3"},
      {F(0.1 + 0.2), ",", "0.3"},
      {F(1234567.0), ",", "1,234,567"},
      {F(1.0), ".3", "1"},
      {F(0.00001234), ".3", "1.23e-05"},
      {F(-1.0 / 3), "", "-0.3333333333333333"},
      {F(-1.0 / 3), "+", "-0.333333333333"},
      // An outer format with nothing for the core writes the float repr.
      {F(2.0), "*<6", "2.0***"},
      {F(1.5), "10", "       1.5"},
      {F(2.5), " ", " 2.5"},
      {F(0.1 + 0.2), ">20", " 0.30000000000000004"},
      {F(0.1 + 0.2), ">5,", "  0.3"},
  });
}

// Unlike X for integers, the upper-case float types change nothing in the text: the exponent
// letter, inf and nan stay in lower case.
TEST(PyFmtFloat, UpperCaseTypesWriteLowerCase) {
  expect_all({
      {F(1234.5), "E", "1.234500e+03"},
      {F(1e20), "G", "1e+20"},
      {F(1.5), "F", "1.500000"},
      {F(kInf), "F", "inf"},
      {F(-kInf), "E", "-inf"},
      {F(kNaN), "G", "nan"},
      {F(kNaN), "E", "nan"},
  });
}

// Percent scales the value before grouping, so 1234.5 becomes 123_450.0%. With ",g" six digits
// force an exponent and leave nothing to group, while ",.10g" has room for 1,234,567. Zero padding
// applies to infinities too, after the sign: -inf in width 10 gets six zeros.
TEST(PyFmtFloat, SignsGroupingAndPadding) {
  expect_all({
      {F(1234.5), ",.2f", "1,234.50"},
      {F(1234.5), "+,.2f", "+1,234.50"},
      {F(-1234567.891), ",f", "-1,234,567.891000"},
      {F(12345.678), ",.1f", "12,345.7"},
      {F(1234567.0), ",g", "1.23457e+06"},
      {F(1234567.0), ",.10g", "1,234,567"},
      {F(1234.5), "_.2f", "1_234.50"},
      {F(1234.5), "_.1%", "123_450.0%"},
      {F(1.5), ">8.2f", "    1.50"},
      {F(-1.5), "08.2f", "-0001.50"},
      {F(1.5), "^9.1f", "   1.5   "},
      {F(1.5), "-.2f", "1.50"},
      {F(-2.5), " .1f", "-2.5"},
      {F(2.5), " .1f", " 2.5"},
      {F(2.5), "=+8.2f", "+   2.50"},
      {F(-2.5), "*=8.2f", "-***2.50"},
      {F(2.5), "*^+8.1f", "**+2.5**"},
      {F(3.14159), "x<9.3", "3.14xxxxx"},
      {F(-1.5), "+10.3e", "-1.500e+00"},
      {F(0.0), "+g", "+0"},
      {F(123.456), "<10,.1f", "123.5     "},
      {F(1234.5), "012,.1f", "000001,234.5"},  // zero fill not grouped
      {F(kNaN), "+.2f", "+nan"},
      {F(-kNaN), ".2f", "nan"},
      {F(kInf), "%", "inf%"},
      {F(kInf), "+e", "+inf"},
      {F(kInf), "010", "0000000inf"},
      {F(-kInf), "010.2f", "-000000inf"},
  });
}

// Integer and string types are no error on a float; the value is written as its repr, so n gives
// all the digits of 0.1 + 0.2. The first row is a tie that goes to the even 1234, with no trailing
// point despite the #.
TEST(PyFmtFloat, OptionsWithoutEffect) {
  expect_all({
      {F(1234.5), "#.0f", "1234"},   // no alternate form for floats
      {F(-0.0), "z.2f", "-0.00"},    // z is accepted and ignored
      {F(1.5), "n", "1.5"},          // n is not a float type here
      {F(0.1 + 0.2), "n", "0.30000000000000004"},
      {F(1.5), "d", "1.5"},
      {F(1.5), "x", "1.5"},
      {F(1.5), ">6s", "   1.5"},
  });
}

// For a float, a format that the parser refuses is still no error; the pieces that can be
// recognised are used. "+abc" keeps its plus, ",_f" its comma, and ".+2f" its precision of 2, but
// "..2f" falls back to six places. Making the parser accept more formats would move such rows to
// another path and could change their text.
TEST(PyFmtFloat, UnparsedFormatsAreReadByTheCore) {
  expect_all({
      {F(1.5), "abc", "1.5"},
      {F(1.5), "+abc", "+1.5"},
      {F(1.5), ".f", "1.500000"},
      {F(1.5), ".+2f", "1.50"},
      {F(1.5), "..2f", "1.500000"},
      {F(1.5), ".2fx", "1.5"},
      {F(1234.5), ",_f", "1,234.500000"},
      {F(1.5), "1048577.2f", "1.500000"},  // width beyond the limit
      {F(0.1 + 0.2), "<<<<", "0.3"},      // no type letter: 12 significant digits
  });
}

TEST(PyFmtFloat, PrecisionLimits) {
  PyResult<std::string> wide = pyfmt_format(F(1.5), ".65535f");
  ASSERT_TRUE(wide.ok());
  // One digit, the point and 65535 decimals.
  EXPECT_EQ(wide->size(), 65537u);
  EXPECT_EQ(wide->substr(0, 5), "1.500");
  // The general form allows one digit more than the fixed one, 65536, and drops the trailing
  // zeros.
  PyResult<std::string> sig = pyfmt_format(F(1.5), ".65536g");
  ASSERT_TRUE(sig.ok());
  EXPECT_EQ(*sig, "1.5");
  // Both sides of the limit are covered: 65536 is too many for f, e and %, 65537 for g and for no
  // type. The last format has a precision that overflows 64 bits, which the parser refuses, yet it
  // must give this same error.
  const PyError too_large{ErrKind::Unsupported, "format precision too large"};
  for (const char* format : {".65536f", ".65536e", ".65536%", ".65537g", ".65537", ">9.70000f",
                           ".99999999999999999999999f"}) {
    PyResult<std::string> r = pyfmt_format(F(1.5), format);
    ASSERT_FALSE(r.ok()) << format;
    EXPECT_EQ(r.error(), too_large) << format;
  }
  // pyfmt_float itself never fails: it clamps.
  EXPECT_EQ(pyfmt_float(1.5, ".70000f").size(), 65537u);
  // An integer that takes the float path meets the same precision check.
  EXPECT_EQ(pyfmt_format(I(5), ".70000f").error(), too_large);
}

// The bullet is three bytes but one character: width 7 less the three of "1.5" leaves four
// bullets, two on each side. The second part uses the largest width allowed, where spaces make
// bytes and characters equal.
TEST(PyFmtFloat, WidthCountsCharacters) {
  expect_all({
      {F(1.5), "\xE2\x80\xA2^7.1f", "\xE2\x80\xA2\xE2\x80\xA2" "1.5" "\xE2\x80\xA2\xE2\x80\xA2"},
  });
  PyResult<std::string> r = pyfmt_format(F(1.5), "1048576");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->size(), 1048576u);
}

// ---------------------------------------------------------------------------
// Complex numbers, Fractions and the other kinds.

TEST(PyFmtComplex, EachPartPaddedNoParentheses) {
  // The format applies to each part by itself, width included, so "8.2f" pads both numbers to
  // eight. The imaginary part gets a joining plus when its own text has no sign, placed before any
  // padding, as in "1.00+    2.00j"; with "+" the sign is already there and is not doubled. Only
  // the empty format writes the parentheses.
  expect_all({
      {C(1, 2), "", "(1+2j)"},
      {C(0, 1), "", "1j"},
      {C(1, 2), ".2f", "1.00+2.00j"},
      {C(1, 2), "+.2f", "+1.00+2.00j"},
      {C(1, 2), "8.2f", "    1.00+    2.00j"},
      {C(1, -2), ".1f", "1.0-2.0j"},
      {C(1.5, -0.0), "g", "1.5-0j"},
      {C(1, kNaN), ".1f", "1.0+nanj"},
      {C(1, 2), "d", "1.0+2.0j"},
      {C(1, 2), " .1f", " 1.0+ 2.0j"},
      {C(-1.0 / 3, 0.1 + 0.2), "+", "-0.333333333333+0.3j"},
      {C(1234.5, 1e22), ",.1e", "1.2e+03+1.0e+22j"},
  });
  expect_errors({{C(1, 2), ".70000f", ErrKind::Unsupported, "format precision too large"}});
}

// A point, digits and f are worked out from the numerator and denominator, without a double in
// between. Ties still go to even, so 5/2 gives 2 and 7/2 gives 4, and a negative value that rounds
// to zero keeps its minus.
TEST(PyFmtFraction, ExactFixedForm) {
  expect_all({
      {Frac("1/3"), "", "1/3"},
      {Frac("6/3"), "", "2"},
      {Frac("1/3"), ".5f", "0.33333"},
      {Frac("1/3"), ".+3f", "0.333"},
      {Frac("1/3"), ".17f", "0.33333333333333333"},  // exact, where a double stops
      {Frac("1/3"), ".020f", "0.33333333333333333333"},
      {Frac("-1/1000"), ".2f", "-0.00"},
      {Frac("-1/3"), ".0f", "-0"},
      {Frac("5/2"), ".0f", "2"},
      {Frac("7/2"), ".0f", "4"},
      {Frac("-5/2"), ".0f", "-2"},
      {Frac("1/8"), ".2f", "0.12"},
      {Frac("3/8"), ".2f", "0.38"},
      {Frac("2/3"), ".1f", "0.7"},
      {Frac("1000000000000000000000000000001/10000000000"), ".2f", "100000000000000000000.00"},
      {Frac("-12345/100"), ".3f", "-123.450"},
  });
}

// A leading sign, a width, grouping, another type or an upper-case F is enough to leave the exact
// form, so the value is rounded to a double first. The precision limit then applies as it does for
// floats.
TEST(PyFmtFraction, OtherFormatsTakeTheFloatPath) {
  expect_all({
      {Frac("1/3"), "+.5f", "+0.33333"},
      {Frac("1/3"), ".5F", "0.33333"},
      {Frac("1/3"), "10.3f", "     0.333"},
      {Frac("1/3"), ",.3f", "0.333"},
      {Frac("1/3"), ".00000000000000005f", "0.33333"},  // 17 digits: no exact form
      {Frac("1/3"), ".2e", "3.33e-01"},
      {Frac("1/3"), ".2%", "33.33%"},
      {Frac("-1/3"), ".3", "-0.333"},
      {Frac("1/3"), "+", "+0.333333333333"},
  });
  expect_errors({{Frac("1/3"), ".65536f", ErrKind::Unsupported, "format precision too large"}});
}

// The empty format writes a string bare, but strings inside a list or tuple keep their quotes, as
// in ('a',).
TEST(PyFmtOther, EmptyFormatIsStrAnyOtherIsRefused) {
  expect_all({
      {py_str_new("abc"), "", "abc"},
      {py_str_new("it's"), "", "it's"},
      {PyValue::none(), "", "None"},
      {py_list_new({I(1), F(2.0)}), "", "[1, 2.0]"},
      {py_tuple_new({py_str_new("a")}), "", "('a',)"},
  });
  // Even specs that Python accepts for strings, such as ">5" and "s", are refused. The message
  // repeats the spec unchanged, so the quotes around x in the third row belong to the spec itself.
  expect_errors({
      {py_str_new("abc"), ">5", ErrKind::Unsupported, "format spec >5 for this value"},
      {py_str_new("abc"), "s", ErrKind::Unsupported, "format spec s for this value"},
      {py_str_new(""), "'x'", ErrKind::Unsupported, "format spec 'x' for this value"},
      {PyValue::none(), "d", ErrKind::Unsupported, "format spec d for this value"},
      {py_list_new({}), ".2f", ErrKind::Unsupported, "format spec .2f for this value"},
  });
}

}}  // namespace
}  // namespace qd
