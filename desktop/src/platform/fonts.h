// fonts.h: the interface fonts. Six embedded DejaVu faces are baked into a
// Dear ImGui font atlas as six font families, each one ImFont whose faces are
// merged in order, so that a character takes the first face that has it:
//
//   family        faces, in order
//   proportional  Sans, toolkit                       (the atlas's first font: the default)
//   monospace     Sans Mono, toolkit, Sans
//   bold          Sans Bold, Sans, toolkit
//   math          Serif, Sans, toolkit
//   math-it       Serif Italic, Serif, Sans, toolkit
//   math-bf       Serif Bold, Serif, Sans, toolkit
//
//   std::string_view texts[] = {index_json_text};
//   fonts_install(ImGui::GetCurrentContext(), texts);  // outside a frame
//   ImFont* bold = fonts_family_font(*ImGui::GetIO().Fonts, FontFamily::Bold);
//   ImGui::PushFont(bold);
//
// Behind the DejaVu faces of every family sits Dear ImGui's own font.
//
// A baked font covers only the characters of its glyph ranges; the ranges are
// built from the texts given to fonts_install (the model index, so every
// character of a title, formula or condition) and a fixed list of interface
// characters (Greek, ℓ, ≥, ∑, ☾, ☀, ...); in the window, the three interface
// families, which the text fields use, also take the Unicode blocks people
// type (accented Latin, punctuation, super- and subscripts, arrows,
// mathematical operators).
// A character outside them is drawn as the font's fallback glyph.
//
// Sizes: Dear ImGui sizes a font by its line height (ascent minus descent),
// while the typesetter measures in ems; fonts_em_scale converts. The six faces
// are referred to in place (the atlas does not own or copy them).
#pragma once

#include <imgui.h>

#include <optional>
#include <span>
#include <string_view>

struct ImGuiContext;

namespace qd::desktop {

enum class FontFamily { Proportional, Monospace, Bold, Math, MathItalic, MathBold };

// "proportional", "monospace", "bold", "math", "math-it", "math-bf".
std::string_view fonts_family_name(FontFamily family);

// The family of a name above; "prose" names the proportional family.
std::optional<FontFamily> fonts_family_by_name(std::string_view name);

// Raster sizes of the baked fonts, in pixels (multiply by the display's
// pixel density for sharp text on dense screens).
struct FontSizes {
  // The interface families' size as Dear ImGui counts it (line height).
  float interface_pixels = 17.0f;
  // The em of the math families; equations are set at 21, conditions at 15.5.
  float math_em_pixels = 21.0f;

  friend bool operator==(const FontSizes&, const FontSizes&) = default;
};

// The characters the interface draws besides those of the model index.
extern const std::string_view kInterfaceCharacters;

// Glyph ranges covering Basic Latin, Latin-1, the Greek block,
// kInterfaceCharacters and every character of the texts (zero-terminated, as
// ImFontConfig::GlyphRanges wants them), and with `typed` the blocks people
// type into fields (Latin Extended-A and -B, General Punctuation,
// superscripts and subscripts, letterlike symbols, number forms, arrows,
// mathematical operators, miscellaneous technical). Characters beyond U+FFFF
// are left out: this build of Dear ImGui keeps 16-bit characters.
ImVector<ImWchar> fonts_glyph_ranges(std::span<const std::string_view> texts, bool typed = false);

// Replaces the fonts of the context's atlas by the six families and builds
// the atlas. Call outside a frame; a renderer backend must upload the atlas
// texture again afterwards. Installing again with the same texts and sizes
// leaves the atlas untouched. The glyph ranges belong to the context and are
// freed when it is destroyed.
//
// `typed`: also bake the blocks people type (fonts_glyph_ranges) into the
// interface families, for the window, whose fields take pasted text; the
// self-test's offscreen contexts draw only the index's characters and leave
// them out (they more than double the time the atlas takes to build).
void fonts_install(ImGuiContext* context, std::span<const std::string_view> texts = {},
                   const FontSizes& sizes = {}, bool typed = false);

// The family's font in an atlas filled by fonts_install, or nullptr
// when the atlas holds no such family (another atlas, or not yet built).
ImFont* fonts_family_font(const ImFontAtlas& atlas, FontFamily family);

// The Dear ImGui size that sets a font's first face at an em of one: pass
// em * fonts_em_scale(font) to CalcTextSizeA and AddText. 1 when the face's
// metrics cannot be read.
float fonts_em_scale(const ImFont& font);

}  // namespace qd::desktop
