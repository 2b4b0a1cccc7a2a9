// The figure templates, number texts and escaping: the forms every figure
// body is written in.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "figures/figures_format.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

TEST(FiguresTemplate, PlaceholdersTakeTheirArguments) {
  // A bare placeholder takes the argument after the one before it took.
  EXPECT_EQ(figures_template(R"(x1="{:.1}" y1="{}" x2="{0:.1}" y2="{2}" c="{}")",
                             {96.0, 44.0, 278.0, "qdp-g"}),
            R"(x1="96.0" y1="44" x2="96.0" y2="278" c="qdp-g")");
  EXPECT_EQ(figures_template("{}-live-{}", {"cmb-gc-content", 2}), "cmb-gc-content-live-2");
  EXPECT_EQ(figures_template("{1}{0}{}", {"a", "b", "c"}), "bab");
  EXPECT_EQ(figures_template("{:.2} {:.1}", {0.125, 0.25}), "0.12 0.2");
  EXPECT_EQ(figures_template("{{}}{}", {1}), "{}1");
  // Past the arguments, and a precision on a text: nothing is written.
  EXPECT_EQ(figures_template("a{5}b{:.1}c", {"x"}), "abc");
  EXPECT_EQ(figures_template("a{", {}), "a{");
}

TEST(FiguresNumbers, FixedAndShortestTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    const char* fixed1;
    const char* shortest;
  } cases[] = {
      {44.0, "44.0", "44"},
      {0.5, "0.5", "0.5"},
      {-0.04, "-0.0", "-0.04"},
      {0.05, "0.1", "0.05"},    // 0.05 is a little above 0.05
      {0.25, "0.2", "0.25"},    // an exact tie goes to even
      {0.35, "0.3", "0.35"},    // 0.35 is a little below 0.35
      {-0.0, "-0.0", "-0"},
      {1e21, "1000000000000000000000.0", "1000000000000000000000"},
      {1e-7, "0.0", "0.0000001"},
      {12000.0, "12000.0", "12000"},
      {std::nan(""), "NaN", "NaN"},
      {inf, "inf", "inf"},
      {-inf, "-inf", "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figures_fixed_text(c.x, 1), c.fixed1) << c.x;
    EXPECT_EQ(figures_number_text(c.x), c.shortest) << c.x;
  }
  EXPECT_EQ(figures_number_text(-std::numeric_limits<double>::max()).size(), 310u);
}

// Fixed texts are written without printf, but must read as printf writes
// them: rounding the exact binary value, ties to even, a sign on a value
// that rounds to zero, at every precision and size (the short path below
// 2^51 and the long one above it).
TEST(FiguresNumbers, FixedTextsAreWhatPrintfWrites) {
  std::vector<double> xs = {0.0, -0.0, 0.45, 2.5, 3.5, -2.5, 0.125, 0.375, 1.0 / 3.0, 299.95, 299.949999,
                            1e15, 2251799813685247.5, 4503599627370495.0, 1e300, 5e-324, -1e-300};
  // Ties at every precision (k/8, k/20), near ties, and canvas coordinates.
  for (int k = -400; k <= 400; ++k) {
    xs.push_back(k / 8.0);
    xs.push_back(k / 20.0);
    xs.push_back(std::nextafter(k / 20.0, 1e9));
    xs.push_back(std::nextafter(k / 20.0, -1e9));
    xs.push_back(k * 1.3 + 0.05);
  }
  for (const double x : xs) {
    for (int digits = 0; digits <= 8; ++digits) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", digits, x);
      EXPECT_EQ(figures_fixed_text(x, digits), expected) << x << " " << digits;
    }
  }
}

TEST(FiguresEscape, EntitiesAndForbiddenCharacters) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"Rate & yield <2>", "Rate &amp; yield &lt;2&gt;"},
      {"it's \"x\"", "it's &quot;x&quot;"},
      {"&lt;", "&amp;lt;"},
      {"tab\tline\ncr\r", "tab\tline\ncr\r"},
      // A vertical tab or a form feed would make the document ill-formed.
      {"a\vb\fc", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c"},
      {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"bad \xC3 byte", "bad \xEF\xBF\xBD byte"},
      {"µM ß", "µM ß"},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_xml_escape(c.in), c.out) << c.in;
}

}}  // namespace
}  // namespace qd
