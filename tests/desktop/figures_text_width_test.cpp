// The figures' text widths, from their generated advance table, against the
// widths cairo measures with FreeType from the very font files the program
// embeds and draws its figures with; and the cuts made to a width.
#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "embedded.h"
#include "figures/figures_text_width.h"
#include "text/unicode_text.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

// The cairo face of an embedded font, made once and kept: cairo caches its
// faces by FreeType face, so a face must outlive every use of it.
cairo_font_face_t* cairo_face(EmbeddedFace face) {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  static std::map<EmbeddedFace, cairo_font_face_t*> faces;
  auto it = faces.find(face);
  if (it != faces.end()) return it->second;
  const std::span<const unsigned char> bytes = embedded_font(face);
  FT_Face ft = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &ft) != 0) {
    return nullptr;
  }
  return faces[face] = cairo_ft_font_face_create_for_ft_face(ft, 0);
}

// The advance cairo gives the text in the embedded face at the size,
// unhinted as the figures are laid out in user units.
double cairo_width(EmbeddedFace face, double size, std::string_view text) {
  cairo_font_face_t* cf = cairo_face(face);
  if (cf == nullptr) return -1.0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(surface);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_set_font_face(cr, cf);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  const std::string t(text);
  cairo_text_extents(cr, t.c_str(), &extents);
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return extents.x_advance;
}

TEST(FiguresTextWidth, MatchesTheRasterisersFacesForEveryClassFont) {
  struct Case {
    const char* cls;
    EmbeddedFace face;
  } fonts[] = {{"qdp-t", EmbeddedFace::SansMono},  {"qdp-l", EmbeddedFace::SansBold},
               {"qdp-mt", EmbeddedFace::SansMono}, {"qdp-bt", EmbeddedFace::SansBold},
               {"qdp-lt", EmbeddedFace::Sans},     {"", EmbeddedFace::Sans},
               // A label in its series' colour: the second class lends the
               // colour alone.
               {"qdp-mt qdp-d", EmbeddedFace::SansMono}};
  const char* texts[] = {
      "0.00012",
      "Final volume (10^-6 m^3)",
      "Concentration of the stock (kg/m^3)",
      "Km = 2.5 mM at [S] = 0.1 mM",
      "WWWWiiii llll MMMM",
      "\u00b5m^2 \u00b0C \u0394G \u03b1-helix 5\u2032 \u2212 3\u00b7x \u2026",
      "dsDNA, ssDNA or RNA",
  };
  for (const Case& c : fonts) {
    const FigureFont font = figures_class_font(c.cls);
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(c.cls) + " " + text);
      const double want = cairo_width(c.face, font.size, text);
      ASSERT_GT(want, 0.0);
      EXPECT_NEAR(figures_text_width(font, text), want, 0.005 * want);
    }
  }
}

TEST(FiguresTextWidth, CutsToTheRoomEndingInAnEllipsis) {
  const FigureFont bold = FigureFont::axis_title;
  struct Case {
    const char* name;
    std::string_view text;
    double room;
    std::string want;
  } cases[] = {
      {"fits whole", "Rate", 100.0, "Rate"},
      {"cut between characters, white space before the dots dropped", "Hello world here",
       figures_text_width(bold, "Hello \u2026") + 1.0, "Hello\u2026"},
      {"no room even for the dots", "Rate", 3.0, ""},
      {"multi-byte characters stay whole", "\u00b5\u00b5\u00b5\u00b5\u00b5\u00b5",
       figures_text_width(bold, "\u00b5\u00b5\u2026") + 0.1, "\u00b5\u00b5\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got = figures_fit_text(c.text, bold, c.room);
    EXPECT_EQ(got, c.want);
    EXPECT_LE(figures_text_width(bold, got), c.room);
  }
}

TEST(FiguresTextWidth, ATitleKeepsItsUnitWhole) {
  const FigureFont bold = FigureFont::axis_title;
  const std::string title = "Concentration of the stock solution (kg/m^3)";
  const double room = figures_text_width(bold, "Concentration of \u2026 (kg/m^3)") + 0.5;
  const std::string got = figures_fit_title(title, bold, room);
  EXPECT_EQ(got, "Concentration of\u2026 (kg/m^3)");
  EXPECT_LE(figures_text_width(bold, got), room);
  // Without a unit the title is cut like any text; a unit wider than the
  // room is cut with the rest.
  EXPECT_EQ(figures_fit_title("Concentration of the stock", bold, room),
            figures_fit_text("Concentration of the stock", bold, room));
  EXPECT_LE(figures_text_width(bold, figures_fit_title("A (an extremely long unit text)", bold, 60.0)),
            60.0);
}

}}  // namespace
}  // namespace qd
