// How the figures write numbers: as the answer lines do, shortened only
// where the room is tight, with the system's decimal mark, and lists of the
// user's values cut between entries.
#include "figures/figures_numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "figures/figures_context.h"
#include "text/decimal_mark.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

// The line's rule: 6 significant digits, plain from 1e-4 up to 1e6; the
// short form keeps 4 digits but never goes to e-notation where a line is
// plain.
TEST(FiguresNumbers, AsTheLinesWriteThem) {
  const struct {
    double x;
    const char* line;
    const char* short_form;
  } cases[] = {
      {0.123456789, "0.123457", "0.1235"},
      {14237.5, "14237.5", "14237.5"},      // 1.424e+04 in four digits: a line is plain here
      {126000.0, "126000", "126000"},
      {999999.4, "999999", "999999"},
      {1234567.0, "1.23457e+06", "1.235e+06"},  // from 1e6 on, both in e-notation
      {0.000123456, "0.000123456", "0.0001235"},
      {0.0000123456, "1.23456e-05", "1.235e-05"},
      {0.0, "0", "0"},
      {-2500.0, "-2500", "-2500"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figures_line_number(c.x), c.line) << c.x;
    EXPECT_EQ(figures_sig4(c.x), c.short_form) << c.x;
  }
}

// A comma system's decimals in a figure: a point between digits becomes a
// comma, and a list's ", " between numbers "; " where it has a decimal, in
// texts only, never in a tag.
TEST(FiguresNumbers, TheSystemsDecimalMark) {
  const struct {
    const char* text;
    const char* comma;
  } cases[] = {
      {"V1 = 0.5 mL", "V1 = 0,5 mL"},
      {"c = [0.5, 1.25, 2] mM", "c = [0,5; 1,25; 2] mM"},
      {"as Tc runs from 5.5 to 35 h, every other input", "as Tc runs from 5,5 to 35 h, every other input"},
      {"Kd = 1.5e-06 mol/L", "Kd = 1,5e-06 mol/L"},
      {"cut here...", "cut here..."},
      {"(x, y) = (-1.5, 2.25)", "(x, y) = (-1,5; 2,25)"},
      {"ticks at 2, 4 and 8 h", "ticks at 2, 4 and 8 h"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_with_decimal_mark(c.text, ','), c.comma) << c.text;
    EXPECT_EQ(text_with_decimal_mark(c.text, '.'), c.text);
    EXPECT_EQ(text_with_decimal_mark(c.text, 0), c.text);
  }
  EXPECT_EQ(figures_body_with_decimal_mark(R"(<text class="qdp-t" x="96.5" y="298.0">0.25</text><rect x="1.5"/>)", ','),
            R"(<text class="qdp-t" x="96.5" y="298.0">0,25</text><rect x="1.5"/>)");
}

// A typed value too long for a caption: a list keeps whole entries and
// says how many more there are; other texts are cut, never inside a number
// or right after one; one number with its unit stays whole.
TEST(FiguresNumbers, CaptionValuesCutBetweenEntries) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"1000, 1980, 4100, 7900, 16200", "1000, 1980, 4100, 7900 and 1 more"},
      {"0.5; 1.2; 3.4; 5.6; 7.8; 9.1; 2.2", "0.5; 1.2; 3.4; 5.6; 7.8; 9.1 and 1 more"},
      {"1000 1980 4100 7900 16200 32400", "1000 1980 4100 7900 16200 and 1 more"},
      {"0,5, 1,25, 2,75, 3,5, 4,25, 5,75", "0,5, 1,25, 2,75, 3,5, 4,25 and 1 more"},
      {"ATGCATGCATGCATGCATGCATGCATGCATGCATGC", "ATGCATGCATGCATGCATGCATGCA..."},
      {"0.0001234567890123456789012345 mL", "0.0001234567890123456789012345 mL"},
      {"step12345678901234567890123456789", "step..."},
      {"10 mL", "10 mL"},
      {"52, 48, 55, 45", "52, 48, 55, 45"},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_caption_value(c.typed), c.shown) << c.typed;
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd
