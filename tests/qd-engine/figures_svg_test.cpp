// The figure document: the style sheet, ids and slugs, escaping of the title
// and caption, the clip id, and the cap of four figures per answer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_svg.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

// Feeds hand-made drafts to figures_write_svg and compares the Figure records it appends to a
// vector with expected text. Numbering follows the figures already in that vector, so a test that
// needs the first number starts with an empty vector, while the tests on numbering pass one vector
// through successive calls. One test spells out a whole document, taking the style sheet from a
// file; the others cut single elements out of the SVG with between, or search it, and so do not
// depend on the rest of the markup.
std::string read_fixture(const char* name) {
  const auto path = std::filesystem::path(QD_TESTS_DIR) / "qd-engine" / "data" / name;
  // Binary mode keeps line endings as stored, since the text is compared byte for byte. A file
  // that cannot be opened reads as an empty string, so the failure shows in the caller's
  // comparison.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FigureDraft draft(std::string title, std::string body, std::string caption) {
  return FigureDraft{std::move(title), std::move(body), std::move(caption)};
}

// The text between the end of `open` and the next `close`.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t a = text.find(open);
  if (a == std::string::npos) return "<missing " + open + ">";
  // The search starts after `open`, so an earlier `close` is not matched. A missing delimiter
  // gives a marker text, which the failed EXPECT_EQ then prints.
  const size_t b = text.find(close, a + open.size());
  if (b == std::string::npos) return "<missing " + close + ">";
  return text.substr(a + open.size(), b - a - open.size());
}

TEST(FiguresWriteSvg, WholeDocumentOfTheFirstFigure) {
  std::vector<Figure> figs;
  // The first argument is joined to the caption as it is, so it brings its own leading space:
  // "Rises." becomes "Rises. Your inputs: 2 mM." The x delimiter is needed because the body
  // contains )" after CLIPID, which would end a plain raw string.
  figures_write_svg(" Your inputs: 2 mM.", "cmb-osmotic-pressure", figs,
                    draft("Pressure", R"x(<clipPath id="CLIPID"/><g clip-path="url(#CLIPID)"/>)x",
                          "Rises."));
  ASSERT_EQ(figs.size(), 1u);
  const Figure& f = figs[0];
  EXPECT_EQ(f.slug, "cmb-osmotic-pressure-live-1");
  EXPECT_EQ(f.title, "Pressure");
  EXPECT_EQ(f.caption, "Rises. Your inputs: 2 mM.");
  // The ids join the key and the number, with -t for the title, -d for the description and -k for
  // the clip; the slug alone has "live" in it.
  const std::string expected =
      R"(<svg class="qdp" viewBox="0 0 520 340" role="img" )"
      R"(aria-labelledby="qdr-cmb-osmotic-pressure-1-t" aria-describedby="qdr-cmb-osmotic-pressure-1-d" )"
      R"(xmlns="http://www.w3.org/2000/svg" font-family="system-ui, sans-serif" font-size="12" )"
      R"(width="520" height="340"><style>)" +
      read_fixture("figures_style.css") +
      R"(</style><title id="qdr-cmb-osmotic-pressure-1-t">Pressure</title>)"
      R"(<desc id="qdr-cmb-osmotic-pressure-1-d">Rises. Your inputs: 2 mM.</desc>)"
      R"(<clipPath id="qdr-cmb-osmotic-pressure-1-k"/>)"
      R"x(<g clip-path="url(#qdr-cmb-osmotic-pressure-1-k)"/></svg>)x";
  EXPECT_EQ(f.svg, expected);
}

TEST(FiguresWriteSvg, EscapesTitleAndCaptionInTheDocumentOnly) {
  const struct {
    const char* title;
    const char* caption;
    const char* title_element;
    const char* desc_element;
  } cases[] = {
      {"Rate & yield <2>", "x", "Rate &amp; yield &lt;2&gt;", "x"},
      {"t", "the user's \"rate\"", "t", "the user's &quot;rate&quot;"},
      {"&lt;", "&amp;", "&amp;lt;", "&amp;amp;"},  // an entity in the text is not read
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    std::vector<Figure> figs;
    figures_write_svg("", "k", figs, draft(c.title, "", c.caption));
    ASSERT_EQ(figs.size(), 1u);
    EXPECT_EQ(figs[0].title, c.title);
    EXPECT_EQ(figs[0].caption, c.caption);
    EXPECT_EQ(between(figs[0].svg, R"(<title id="qdr-k-1-t">)", "</title>"), c.title_element)
        << c.title;
    EXPECT_EQ(between(figs[0].svg, R"(<desc id="qdr-k-1-d">)", "</desc>"), c.desc_element)
        << c.caption;
  }
}

TEST(FiguresWriteSvg, ClipPlaceholderReplacedWithoutOverlap) {
  const struct {
    const char* body;
    const char* placed;
  } cases[] = {
      {"<g/>", "<g/>"},
      {"CLIPID", "qdr-k-1-k"},
      {"a CLIPID b CLIPID", "a qdr-k-1-k b qdr-k-1-k"},
      {"CLIPIDCLIPID", "qdr-k-1-kqdr-k-1-k"},
      {"CLIPCLIPID", "CLIPqdr-k-1-k"},
      {"CLIPI", "CLIPI"},
      {"{0}{}", "{0}{}"},  // the body is placed, not read as a template
  };
  // "CLIPCLIPID" checks that a partial match at 0 does not hide the whole one at 4.
  for (const auto& c : cases) {
    std::vector<Figure> figs;
    figures_write_svg("", "k", figs, draft("t", c.body, "c"));
    ASSERT_EQ(figs.size(), 1u);
    EXPECT_EQ(between(figs[0].svg, "</desc>", "</svg>"), c.placed) << c.body;
  }
}

TEST(FiguresWriteSvg, OrdinalsAndTheCapOfFour) {
  std::vector<Figure> figs;
  figures_write_svg(" S.", "cmb-x", figs, std::nullopt);
  EXPECT_TRUE(figs.empty());
  for (int i = 0; i < 6; ++i) {
    figures_write_svg(" S.", "cmb-x", figs,
                      draft("T" + std::to_string(i), "<b>CLIPID</b>", "C" + std::to_string(i)));
    // An absent draft between the second and third uses up no number: T2 still becomes
    // cmb-x-live-3.
    if (i == 1) figures_write_svg(" S.", "cmb-x", figs, std::nullopt);
  }
  ASSERT_EQ(figs.size(), 4u);
  for (size_t i = 0; i < figs.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(figs[i].slug, "cmb-x-live-" + n);
    EXPECT_EQ(figs[i].title, "T" + std::to_string(i));  // the fifth and sixth drafts dropped
    EXPECT_EQ(figs[i].caption, "C" + std::to_string(i) + " S.");
    EXPECT_NE(figs[i].svg.find(R"(aria-labelledby="qdr-cmb-x-)" + n + R"(-t")"), std::string::npos);
    EXPECT_NE(figs[i].svg.find("<b>qdr-cmb-x-" + n + "-k</b>"), std::string::npos);
    // Compared with the constant here and with the fixture file in the whole-document test, which
    // together hold the two equal.
    EXPECT_EQ(between(figs[i].svg, "<style>", "</style>"), kFiguresStyleSheet);
  }
}

// Two figures of one answer never share a title: the later one's names
// its place, in the document's title too.
TEST(FiguresWriteSvg, ATitleTakenIsToldApartByTheFiguresNumber) {
  std::vector<Figure> figs;
  for (const char* title : {"Rate as S varies", "Rate for each choice of mode", "Rate as S varies"}) {
    figures_write_svg("", "cmb-x", figs, draft(title, "", "c"));
  }
  ASSERT_EQ(figs.size(), 3u);
  EXPECT_EQ(figs[0].title, "Rate as S varies");
  EXPECT_EQ(figs[1].title, "Rate for each choice of mode");
  // The number is the figure's place, not a count of repeats: this second use of the title is
  // figure 3.
  EXPECT_EQ(figs[2].title, "Rate as S varies (figure 3)");
  EXPECT_NE(figs[2].svg.find(">Rate as S varies (figure 3)</title>"), std::string::npos);
}

}}  // namespace
}  // namespace qd
