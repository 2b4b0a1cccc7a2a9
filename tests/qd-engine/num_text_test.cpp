// Number texts: shortest digits, Python's ".{n}g", the JSON float text, the
// standard decimal reader, Python's float() of a text, Unicode trimming and
// upper-casing.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <unicode/casemap.h>

#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"
#include "../support/py_test_values.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace test;

constexpr double kMaxDouble = 1.7976931348623157e308;
constexpr double kMinSubnormal = 4.9406564584124654e-324;

TEST(NumShortestDigits, DigitsAndExponentOfFirstDigit) {
  struct Case {
    double x;
    const char* digits;
    int exponent;
  };
  const std::vector<Case> cases = {
      {0.1, "1", -1},
      {-123.456, "123456", 2},
      {1e16, "1", 16},
      {0.1 + 0.2, "30000000000000004", -1},
      {kMinSubnormal, "5", -324},
      {kMaxDouble, "17976931348623157", 308},
      {100.0, "1", 2},
  };
  for (const Case& c : cases) {
    const ShortestDigits d = num_shortest_digits(c.x);
    EXPECT_EQ(d.digits, c.digits) << c.x;
    EXPECT_EQ(d.exponent, c.exponent) << c.x;
  }
}

// The digits and exponent of the shortest text std::to_chars writes, a
// reader independent of ours.
ShortestDigits to_chars_shortest(double x) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  const std::string text(buf, r.ptr);
  const size_t e = text.find('e');
  std::string digits = text.substr(0, e);
  if (digits.size() > 1) digits.erase(1, 1);  // the point
  return {digits, std::stoi(text.substr(e + 1))};
}

// Values rounded to twelve digits take a route of their own; every double,
// rounded or not, must get the digits of the general one.
TEST(NumShortestDigits, TwelveDigitValuesAndTheirNeighboursAsEveryDouble) {
  std::mt19937_64 rng(12);
  std::vector<double> xs = {1e-12, 1e35, 1e22, 1e23, 1e-22, 1e-23, 999999999999.0, 1e11, 1e12,
                            0.999999999999, 123456789012e22, 123456789012e-23, 5e-324, 1.7e308};
  for (int i = 0; i < 300000; ++i) {
    const uint64_t n = 1 + rng() % 999999999999ull;
    const int k = int(rng() % 61) - 30;
    const std::string text = std::to_string(n) + "e" + std::to_string(-k);
    double x = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), x);
    xs.push_back(x);
    xs.push_back(std::nextafter(x, 0.0));
    xs.push_back(std::nextafter(x, kMaxDouble));
    xs.push_back(std::bit_cast<double>(rng() & 0x7fffffffffffffffull));
  }
  for (const double x : xs) {
    if (!std::isfinite(x) || x == 0.0) continue;
    const ShortestDigits expected = to_chars_shortest(x);
    for (const double signed_x : {x, -x}) {
      const ShortestDigits got = num_shortest_digits(signed_x);
      ASSERT_EQ(got.digits, expected.digits) << signed_x;
      ASSERT_EQ(got.exponent, expected.exponent) << signed_x;
    }
  }
}

TEST(NumFormatSigDigits, MatchesPythonG) {
  struct Case {
    double x;
    size_t digits;
    const char* text;
  };
  const std::vector<Case> cases = {
      {1234.5678, 6, "1234.57"},
      {-1234.5678, 4, "-1235"},
      {100000.0, 6, "100000"},
      // E = 6 is not below p = 6: exponent form.
      {1000000.0, 6, "1e+06"},
      {123456789.0, 6, "1.23457e+08"},
      {1e100, 6, "1e+100"},
      {1e-5, 6, "1e-05"},
      {0.0001234, 3, "0.000123"},
      {0.00012, 3, "0.00012"},
      // Rounding carries into a new leading digit and moves the exponent.
      {9.9999996, 6, "10"},
      {999.9999, 6, "1000"},
      {9.5, 1, "1e+01"},
      {0.000099999, 3, "0.0001"},
      {12.0, 6, "12"},
      // The double nearest 99999.95 lies just below it.
      {99999.95, 6, "99999.9"},
      // Exact ties go to the even digit; 0.375 is exact and rounds up to 8.
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {2.5, 1, "2"},
      {1.5, 0, "2"},
      {0.5, 1, "0.5"},
      {1234.0, 0, "1e+03"},
      {kMinSubnormal, 6, "4.94066e-324"},
      {kMinSubnormal, 20, "4.9406564584124654418e-324"},
      {0.1, 17, "0.10000000000000001"},
      {0.1, 30, "0.100000000000000005551115123126"},
      {1.0 / 3.0, 12, "0.333333333333"},
      {0.1 + 0.2, 12, "0.3"},
      {6.02214076e23, 12, "6.02214076e+23"},
      {kMaxDouble, 12, "1.79769313486e+308"},
      {1e-300, 12, "1e-300"},
      {1e16, 17, "10000000000000000"},
      {123456789012.0, 12, "123456789012"},
      {1234567890123.0, 12, "1.23456789012e+12"},
      {0.0, 6, "0"},
      {-0.0, 6, "-0"},
      {0.0, 0, "0"},
      {kNaN, 6, "nan"},
      {-kNaN, 6, "nan"},
      {kInf, 6, "inf"},
      {-kInf, 12, "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(num_format_sig_digits(c.x, c.digits), c.text) << c.x << " with " << c.digits;
  }
}

TEST(NumFormatSigDigits, LargeCountsGiveTheExactExpansion) {
  // The smallest subnormal's exact value has 751 significant digits; any
  // larger count writes them all and drops the zeros that follow.
  const std::string exact = num_format_sig_digits(kMinSubnormal, 800);
  EXPECT_EQ(exact.size(), 757u);
  EXPECT_EQ(exact.substr(0, 22), "4.94065645841246544176");
  EXPECT_EQ(exact.substr(exact.size() - 20), "265533447265625e-324");
  EXPECT_EQ(num_format_sig_digits(kMinSubnormal, 65536), exact);
  EXPECT_EQ(num_format_sig_digits(kMinSubnormal, 1000000), exact);

  // The largest double stays positional for any count above 308: all 309
  // integer digits, no point.
  const std::string big = num_format_sig_digits(kMaxDouble, 400);
  EXPECT_EQ(big.size(), 309u);
  EXPECT_EQ(big.substr(0, 20), "17976931348623157081");
  EXPECT_EQ(big.substr(big.size() - 10), "4124858368");
  EXPECT_EQ(num_format_sig_digits(kMaxDouble, 65536), big);
  EXPECT_EQ(num_format_sig_digits(kMaxDouble, 309), big);
  EXPECT_EQ(num_format_sig_digits(kMaxDouble, 308),
            "1.7976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817154045895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407586850845513394230458323690322294816580855933212334827479782620414472316873817718091929988125040402618412485837e+308");
}

TEST(NumJsonFloatText, ShortestFormWithUnpaddedExponent) {
  struct Case {
    double x;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0.0, "0.0"},
      {-0.0, "0.0"},
      {3.0, "3.0"},
      {0.1, "0.1"},
      {0.25, "0.25"},
      {123.456, "123.456"},
      {-2.5, "-2.5"},
      {100.0, "100.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      // Python's repr would write 1e-05; here exponent -5 is still positional.
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {-1.5e-7, "-1.5e-7"},
      {kMinSubnormal, "5e-324"},
      {kMaxDouble, "1.7976931348623157e+308"},
      {1.0 / 3.0, "0.3333333333333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(num_json_float_text(c.x), c.text) << c.x;
}

struct ReadCase {
  const char* text;
  std::optional<double> value;
};

void expect_reads(const char* what, std::optional<double> got, const ReadCase& c) {
  ASSERT_EQ(got.has_value(), c.value.has_value()) << what << " of \"" << c.text << "\"";
  if (!got) return;
  if (std::isnan(*c.value)) {
    EXPECT_TRUE(std::isnan(*got)) << what << " of \"" << c.text << "\"";
    return;
  }
  EXPECT_EQ(*got, *c.value) << what << " of \"" << c.text << "\"";
  EXPECT_EQ(std::signbit(*got), std::signbit(*c.value)) << what << " of \"" << c.text << "\"";
}

// Fixed places from the exact binary value, ties to even, as printf writes
// them in the "C" locale: 0.1 is a little above a tenth, 2.675 a little
// below 2.675.
TEST(NumFormatFixed, PlacesFromTheExactBinaryValue) {
  struct Case {
    double x;
    size_t places;
    std::string text;
  };
  const Case cases[] = {
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-0.125, 2, "-0.12"},
      {2.675, 2, "2.67"},
      {0.1, 20, "0.10000000000000000555"},
      {1e22, 0, "10000000000000000000000"},
      {-0.0, 1, "-0.0"},
      {kNaN, 3, "nan"},
      {kInf, 3, "inf"},
      {-kInf, 0, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(num_format_fixed(c.x, c.places), c.text) << c.x << " " << c.places;
  // Past the short buffer: seventy places, and 1e300 with a hundred.
  EXPECT_EQ(num_format_fixed(0.5, 70), "0." + std::string("5") + std::string(69, '0'));
  const std::string wide = num_format_fixed(-1e300, 100);
  EXPECT_EQ(wide.size(), 1 + 301 + 1 + 100u);
  // The double nearest 1e300, exactly.
  EXPECT_TRUE(wide.starts_with(
      "-100000000000000005250476025520442024870446858110815915491585411551180245798890819578637"
      "1375080447864043704443832883878176942523235360430575644792184786706982848387200926575803"
      "7378302337947880900593689532349707999450811190389676408800746527427801424945792587888200"
      "56842838115669472196386865459400540160."))
      << wide;
  EXPECT_TRUE(wide.ends_with(std::string(100, '0')));
}

// n significant digits, ties to even, read back as the nearest double.
TEST(NumRoundToDigits, RoundsToSignificantDigitsAndReadsBack) {
  struct Case {
    double x;
    size_t digits;
    double rounded;
  };
  const Case cases[] = {
      {0.1 + 0.2, 15, 0.3},      {1234.5678, 3, 1230.0}, {-1.25, 2, -1.2},  // a tie, to even
      {2.675, 3, 2.67},          {1.0 / 3.0, 12, 0.333333333333},
      {9.9999, 2, 10.0},         {0.0, 5, 0.0},           {kInf, 3, kInf},
  };
  for (const Case& c : cases) EXPECT_EQ(num_round_to_digits(c.x, c.digits), c.rounded) << c.x << " " << c.digits;
  EXPECT_TRUE(std::signbit(num_round_to_digits(-0.0, 3)));
  EXPECT_TRUE(std::isnan(num_round_to_digits(kNaN, 3)));
}

TEST(NumReadDouble, StandardGrammar) {
  const std::vector<ReadCase> cases = {
      {"0", 0.0},
      {"-0", -0.0},
      {"+1.5", 1.5},
      {"-2.5e-3", -0.0025},
      {".5", 0.5},
      {"5.", 5.0},
      {"1E+3", 1000.0},
      {"1e-3", 0.001},
      {"0.1", 0.1},
      {"00012", 12.0},
      {"9007199254740993", 9007199254740992.0},
      // Exactly halfway between two doubles: ties to even.
      {"9007199254740995", 9007199254740996.0},
      {"1.7976931348623157e308", kMaxDouble},
      {"4.9406564584124654e-324", kMinSubnormal},
      {"1e-310", 1e-310},
      // Out of range: overflow is an infinity, underflow zero.
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"+1e400", kInf},
      {"1.8e308", kInf},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"2e-324", 0.0},
      {"0.000000000000000000001e-320", 0.0},
      {"100000000000000000000000e300", kInf},
      {"1e99999999999999999999999", kInf},
      {"1e-99999999999999999999999", 0.0},
      {"0e99999999", 0.0},
      // Leading zeros do not move the first digit: 1.9e308 and 1e-330.
      {"00000000000000000000000000000019e307", kInf},
      {"000.00000000000000000000000000000000000001e-291", 0.0},
      {"", std::nullopt},
      {"+", std::nullopt},
      {".", std::nullopt},
      {"-.", std::nullopt},
      {"e5", std::nullopt},
      {".e5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1.5x", std::nullopt},
      {"1..5", std::nullopt},
      {"++1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"1_0", std::nullopt},
  };
  for (const ReadCase& c : cases) expect_reads("num_read_double", num_read_double(c.text), c);
}

// Texts of up to 19 digits with an exponent near zero read by one exact
// product or quotient; every text must give from_chars's double, so the
// sample straddles the route's edges: 2^53, 19 and 20 digits, 10^22, leading
// and trailing zeros, and halfway cases.
TEST(NumReadDouble, TheExactRouteGivesFromCharsDouble) {
  std::mt19937_64 rng(5);
  std::vector<std::string> texts = {"9007199254740992", "9007199254740993", "9007199254740992e22",
                                    "9007199254740993e-22", "1e22", "1e23", "1e-22", "1e-23",
                                    "1234567890123456789", "12345678901234567890", "0.1", "0.3",
                                    "123.456e-5", "0000000000000000001.5", "4.35", "2.675", "1.15"};
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + int(rng() % 20);
    std::string t;
    for (int d = 0; d < digits; ++d) t.push_back(char('0' + rng() % 10));
    if (rng() % 2) t.insert(rng() % (t.size() + 1), ".");
    if (t == ".") t = "0";
    if (rng() % 2) t += "e" + std::to_string(int(rng() % 61) - 30);
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    double expected = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), expected);
    ASSERT_EQ(r.ec, std::errc()) << t;
    const std::optional<double> got = num_read_double(t);
    ASSERT_TRUE(got) << t;
    EXPECT_EQ(std::bit_cast<uint64_t>(*got), std::bit_cast<uint64_t>(expected)) << t;
    const std::optional<double> negated = num_read_double("-" + t);
    ASSERT_TRUE(negated) << t;
    EXPECT_EQ(std::bit_cast<uint64_t>(*negated), std::bit_cast<uint64_t>(-expected)) << t;
  }
}

TEST(NumExponentEnd, TakesTheExponentOnlyWhenADigitFollows) {
  struct Case {
    std::string_view text;
    size_t from, end;
  };
  const Case cases[] = {
      {"3e5", 1, 3},      {"3E+12 mM", 1, 5}, {"3e-7", 1, 4},
      {"3e", 1, 1},       {"3 eV", 1, 1},      {"3eV", 1, 1},
      {"3e+", 1, 1},      {"3e-x", 1, 1},      {"35", 1, 1},
      {"3", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(num_exponent_end(c.text, c.from), c.end) << c.text;
  }
}

TEST(NumDecimalEnd, EndsWhereTheNumberEnds) {
  struct Case {
    std::string_view text;
    size_t from, end;
  };
  const Case cases[] = {
      {"-2.5e3 mM", 0, 6}, {"3 eV", 0, 1},  {"3eV", 0, 1},   {"5.", 0, 2},
      {".5", 0, 2},        {"+.5e-2", 0, 6}, {"x 12/s", 2, 4}, {"12.3.4", 0, 4},
      {".", 0, 0},         {"-", 0, 0},      {"-.e5", 0, 0},  {"e5", 0, 0},
      {"", 0, 0},          {"inf", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(num_decimal_end(c.text, c.from), c.end) << c.text;
    // What it takes reads as a number.
    if (c.end > c.from) {
      EXPECT_TRUE(num_read_double(c.text.substr(c.from, c.end - c.from))) << c.text;
    }
  }
}

TEST(NumReadInfNan, WordsInAnyCaseAfterOneSign) {
  EXPECT_EQ(num_read_inf_nan("inf"), kInf);
  EXPECT_EQ(num_read_inf_nan("-Infinity"), -kInf);
  EXPECT_EQ(num_read_inf_nan("+INF"), kInf);
  const std::optional<double> nan = num_read_inf_nan("-NaN");
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(*nan));
  EXPECT_FALSE(std::signbit(*nan));  // a NaN has no sign here
  for (std::string_view text : {"", "+", "in", "infinit", "--inf", " inf", "inf ", "nan1", "1"}) {
    EXPECT_FALSE(num_read_inf_nan(text)) << text;
  }
}

// Whole numbers are read with no throw and no wrap: a text past uint64_t,
// or with anything but the base's digits, is no number.
TEST(NumReadUnsigned, DigitsOfTheBaseOnlyAndNothingPastUint64) {
  const struct {
    const char* text;
    int base;
    std::optional<uint64_t> value;
  } cases[] = {
      {"0032", 10, 32},
      {"18446744073709551615", 10, 18446744073709551615u},
      {"18446744073709551616", 10, std::nullopt},
      {"2500000000", 10, 2500000000u},
      {"99999999999999999999999999999999999999", 10, std::nullopt},
      {"", 10, std::nullopt},
      {"-1", 10, std::nullopt},
      {"+1", 10, std::nullopt},
      {" 1", 10, std::nullopt},
      {"12a", 10, std::nullopt},
      {"10FFFF", 16, 0x10FFFF},
      {"777", 8, 0777},
      {"8", 8, std::nullopt},
      {"1", 1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(num_read_unsigned(c.text, c.base), c.value) << c.text << " base " << c.base;
}

TEST(AsciiIequals, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(ascii_iequals("NaN", "nan"));
  EXPECT_TRUE(ascii_iequals("TRUE", "tRuE"));
  EXPECT_TRUE(ascii_iequals("", ""));
  EXPECT_FALSE(ascii_iequals("true", "true "));
  EXPECT_FALSE(ascii_iequals("\u00c9", "\u00e9"));  // É and é
  EXPECT_FALSE(ascii_iequals("[", "{"));               // '[' + 32 is '{'
  EXPECT_FALSE(ascii_iequals("@", "`"));
}

// Every length around the eight-byte loads, equal and with one byte
// changed at each place (a high byte too), against string_view's ==.
TEST(ShortTextEquals, IsStringViewEquality) {
  for (size_t n = 0; n <= 40; ++n) {
    std::string a;
    for (size_t i = 0; i < n; ++i) a.push_back(char('a' + i % 26));
    EXPECT_TRUE(short_text_equals(a, std::string(a))) << n;
    for (size_t at = 0; at < n; ++at) {
      for (char other : {'_', '\xc3', '\0'}) {
        std::string b = a;
        b[at] = other;
        EXPECT_EQ(short_text_equals(a, b), std::string_view(a) == std::string_view(b)) << n << " " << at;
      }
    }
    EXPECT_FALSE(short_text_equals(a, a + "x")) << n;
    // Views into one buffer at odd offsets: the loads need no alignment.
    const std::string twice = "#" + a + a;
    EXPECT_TRUE(short_text_equals(std::string_view(twice).substr(1, n), std::string_view(twice).substr(1 + n, n)));
  }
}

// Every byte counts in the names' hash: one byte changed anywhere, at
// every length around the eight-byte loads, gives another hash; the same
// text at another address gives the same.
TEST(ShortTextHash, EveryByteCountsAndTheAddressDoesNot) {
  for (size_t n = 0; n <= 40; ++n) {
    std::string a;
    for (size_t i = 0; i < n; ++i) a.push_back(char('a' + i % 26));
    const size_t h = short_text_hash(a);
    for (size_t at = 0; at < n; ++at) {
      for (char other : {'_', '\xc3', '\0'}) {
        std::string b = a;
        b[at] = other;
        EXPECT_NE(short_text_hash(b), h) << n << " " << at;
      }
    }
    EXPECT_NE(short_text_hash(a + "x"), h) << n;
    const std::string twice = "#" + a + a;
    EXPECT_EQ(short_text_hash(std::string_view(twice).substr(1, n)), h) << n;
    EXPECT_EQ(short_text_hash(std::string_view(twice).substr(1 + n, n)), h) << n;
  }
}

TEST(AsciiDigits, OneOrMoreDigitsOnly) {
  EXPECT_TRUE(is_ascii_digits("0"));
  EXPECT_TRUE(is_ascii_digits("0420"));
  EXPECT_FALSE(is_ascii_digits(""));
  EXPECT_FALSE(is_ascii_digits("4a"));
  EXPECT_FALSE(is_ascii_digits("-1"));
  EXPECT_FALSE(is_ascii_digits("\u0663"));  // ARABIC-INDIC DIGIT THREE
}

TEST(ParseFloatLiteral, AcceptsPythonFloatTexts) {
  const std::vector<ReadCase> cases = {
      {"2.5", 2.5},
      {"  2.5  ", 2.5},
      {"\t\n2.5\r\f\v", 2.5},
      {"\u00a02.5\u3000", 2.5},
      {"\u20282.5\u2029", 2.5},
      {"1_000.5", 1000.5},
      {"1_0e1_0", 1e11},
      {".5", 0.5},
      {"5.", 5.0},
      {"1E+3", 1000.0},
      {"-0", -0.0},
      {"+7", 7.0},
      {"1e309", kInf},
      {"-1e309", -kInf},
      {"-Infinity", -kInf},
      {"INF", kInf},
      {"+inf", kInf},
      {"iNfInItY", kInf},
      {"nan", kNaN},
      {"NaN", kNaN},
      {"-nan", kNaN},
      {" -nan ", kNaN},
  };
  for (const ReadCase& c : cases) expect_reads("parse_float_literal", parse_float_literal(c.text), c);
}

TEST(ParseFloatLiteral, RefusesOtherTexts) {
  const std::vector<const char*> refused = {
      "", "   ", "+", "-", "1__0", "_1", "1_", "1_.5", "1._5", "e5", "E5", "+-5", "-+5",
      "--5", "1,5", "1e", "0x10", "1 000", "in", "infinit", "nan1", "infinity1", "-nanx",
      "1.5.2", "1e5e5", "\u22125",  // a minus sign other than "-" is no sign
      "\u0663",                     // a digit outside ASCII
      "\x1c" "5",                   // U+001C is no white space
      "5\x1f", ".", "e", "_", "1e_5", "++",
  };
  for (const char* text : refused) {
    EXPECT_FALSE(parse_float_literal(text).has_value()) << "\"" << text << "\"";
  }
}

TEST(UnicodeText, WhiteSpaceProperty) {
  const std::vector<char32_t> white = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                       0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (char32_t c : white) EXPECT_TRUE(is_white_space(c)) << std::hex << uint32_t(c);
  const std::vector<char32_t> not_white = {0x00, 0x08, 0x1C, 0x1D, 0x1E, 0x1F, 'a', 0x200B,
                                           0x180E, 0xFEFF, 0x10FFFF};
  for (char32_t c : not_white) EXPECT_FALSE(is_white_space(c)) << std::hex << uint32_t(c);
}

TEST(UnicodeText, TrimRemovesWhiteSpaceAtBothEndsOnly) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {" \t\n", ""},
      {"\u00a0 7 ", "7"},
      {"\u3000a b\u2029", "a b"},
      {"\x1c" "x" "\x1f", "\x1c" "x" "\x1f"},
      {"\u00e9 ", "\u00e9"},
      {" \u00e9", "\u00e9"},
      // The last byte of U+00A0 alone is no character: it stays.
      {"x\xa0", "x\xa0"},
      // ASCII ends that are no white space: kept whole, whatever lies between.
      {"150", "150"},
      {"x \u00a0\t y", "x \u00a0\t y"},
  };
  for (const Case& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

TEST(UnicodeText, WalksCharacters) {
  const std::string text = "a\u00e9\u20ac\U0001F600!";  // 1, 2, 3, 4 and 1 bytes
  EXPECT_EQ(utf8_char_count(text), 5u);
  EXPECT_EQ(utf8_offset_of_char(text, 0), 0u);
  EXPECT_EQ(utf8_offset_of_char(text, 2), 3u);
  EXPECT_EQ(utf8_offset_of_char(text, 4), 10u);
  EXPECT_EQ(utf8_offset_of_char(text, 5), text.size());
  EXPECT_EQ(utf8_offset_of_char(text, 99), text.size());

  std::vector<char32_t> cps;
  for (size_t i = 0; i < text.size();) cps.push_back(utf8_next(text, i));
  EXPECT_EQ(cps, (std::vector<char32_t>{'a', 0xE9, 0x20AC, 0x1F600, '!'}));

  std::string round_trip;
  for (char32_t c : cps) utf8_append(round_trip, c);
  EXPECT_EQ(round_trip, text);

  // A stray or cut-off byte decodes as itself, one byte long.
  const std::string bad = "\xe2\x82";
  size_t i = 0;
  EXPECT_EQ(utf8_next(bad, i), char32_t(0xE2));
  EXPECT_EQ(i, 1u);
  EXPECT_EQ(utf8_char_count(bad), 2u);
}

std::string icu_upper(std::string_view text) {
  std::string out(text.size() * 3 + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = icu::CaseMap::utf8ToUpper("", 0, text.data(), static_cast<int32_t>(text.size()),
                                              out.data(), static_cast<int32_t>(out.size()), nullptr,
                                              status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string upper(std::string_view text) {
  std::string out;
  utf8_append_upper(out, text);
  return out;
}

// Our mapping must give ICU's full root-locale mapping for every character.
// The ASCII check reads eight bytes at a time: a byte above 0x7F is found
// at every place of every length, in the words and in the tail.
TEST(UnicodeText, AsciiCheckFindsAHighByteAnywhere) {
  for (size_t n = 0; n <= 40; ++n) {
    const std::string plain(n, 'A');
    EXPECT_TRUE(is_ascii_text(plain)) << n;
    EXPECT_EQ(utf8_char_count(plain), n);
    for (size_t at = 0; at < n; ++at) {
      for (char high : {'\x80', '\xC3', '\xFF'}) {
        std::string text = plain;
        text[at] = high;
        EXPECT_FALSE(is_ascii_text(text)) << n << " " << at;
      }
    }
  }
  // Two bytes of one character counted once, past the first word.
  EXPECT_EQ(utf8_char_count("ACGTACGTACGT\xC3\xA9"), 13u);
}

TEST(UnicodeText, UpperMatchesIcuForEveryCharacter) {
  int mismatches = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string one;
    utf8_append(one, cp);
    const std::string ours = upper(one), theirs = icu_upper(one);
    if (ours != theirs && ++mismatches <= 10) ADD_FAILURE() << "U+" << std::hex << uint32_t(cp);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(UnicodeText, UpperOfTexts) {
  const std::string cases[] = {
      "straße für ΟΔΟΣ", "ﬁne ŉ ǰ ΐ ᾳ ᾷ", "abc", "", "ﬃ", "i̇stanbul", "ɐ ȿ ı ſ", "𐐨𐑅",
  };
  for (const std::string& text : cases) EXPECT_EQ(upper(text), icu_upper(text)) << text;
  EXPECT_EQ(upper("straße"), "STRASSE");
  // Appends after what the text already holds; a stray byte is copied.
  std::string out = "x";
  utf8_append_upper(out, "a\xff" "b");
  EXPECT_EQ(out, "xA\xff" "B");
}

}}  // namespace
}  // namespace qd
