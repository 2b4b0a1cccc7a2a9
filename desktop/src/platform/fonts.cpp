#include "platform/fonts.h"

#include <imgui_internal.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "embedded.h"
#include "text/unicode_text.h"

namespace qd::desktop {

const std::string_view kInterfaceCharacters =
    // Typography of the interface and of the index's prose.
    "•…–—‘’“”′″‴°µ·×÷±∓−≤≥≠≈∼∝∞ℓÅ℃←→↑↓↔⇌⇒✓✗⚠☾☀"
    // Binary operators, relations and large operators the typesetter draws.
    "∩∪∖∧∨⊕⊗⊙∘∗∙⊔∈∉⊂⊆∑∏∫∬∭∮∯√∂∆∇"
    // Delimiters (drawn tall, but set from the font at normal height).
    "‖⌈⌉⌊⌋⟨⟩"
    // Super- and subscript digits and signs, double-struck letters.
    "⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻₀₁₂₃₄₅₆₇₈₉₊₋ℝℕℤℚℂ"
    // The replacement character: what a missing glyph shows.
    "\uFFFD";

namespace {

struct FamilyRecipe {
  FontFamily family;
  std::initializer_list<EmbeddedFace> faces;
};

// The families in atlas order; the first is the atlas's default font.
const FamilyRecipe kFamilies[] = {
    {FontFamily::Proportional, {EmbeddedFace::Sans}},
    {FontFamily::Monospace, {EmbeddedFace::SansMono, EmbeddedFace::Sans}},
    {FontFamily::Bold, {EmbeddedFace::SansBold, EmbeddedFace::Sans}},
    {FontFamily::Math, {EmbeddedFace::Serif, EmbeddedFace::Sans}},
    {FontFamily::MathItalic, {EmbeddedFace::SerifItalic, EmbeddedFace::Serif, EmbeddedFace::Sans}},
    {FontFamily::MathBold, {EmbeddedFace::SerifBold, EmbeddedFace::Serif, EmbeddedFace::Sans}},
};

// Basic Latin, Latin-1 Supplement and the Greek and Coptic block.
const ImWchar kBaseRanges[] = {0x0020, 0x00FF, 0x0370, 0x03FF, 0};

// What people type or paste into the fields besides those: Latin Extended-A
// and -B, General Punctuation, superscripts and subscripts, letterlike
// symbols and number forms, arrows, mathematical operators and miscellaneous
// technical signs. Baked where the faces have them, for the interface
// families only: formulas come from the index, whose characters are baked.
const ImWchar kTypedRanges[] = {0x0100, 0x024F, 0x2000, 0x206F, 0x2070, 0x209F,
                                0x2100, 0x218F, 0x2190, 0x21FF, 0x2200, 0x23FF, 0};

uint16_t read_u16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t read_u32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The offset of an sfnt table, or 0 when the table is missing or does not fit.
size_t sfnt_table(const unsigned char* data, size_t size, const char* tag, size_t min_length) {
  if (size < 12) return 0;
  const size_t count = read_u16(data + 4);
  for (size_t i = 0; i < count; ++i) {
    const size_t rec = 12 + 16 * i;
    if (rec + 16 > size) return 0;
    if (std::memcmp(data + rec, tag, 4) != 0) continue;
    const size_t offset = read_u32(data + rec + 8);
    const size_t length = read_u32(data + rec + 12);
    if (length < min_length || offset > size || size - offset < min_length) return 0;
    return offset;
  }
  return 0;
}

// Dear ImGui (through stb_truetype) scales a face so that hhea's ascender
// minus descender spans the requested pixel size; this is that span per em.
float line_height_per_em(const unsigned char* data, size_t size) {
  const size_t head = sfnt_table(data, size, "head", 20);
  const size_t hhea = sfnt_table(data, size, "hhea", 8);
  if (head == 0 || hhea == 0) return 1.0f;
  const int units_per_em = read_u16(data + head + 18);
  const int ascender = int16_t(read_u16(data + hhea + 4));
  const int descender = int16_t(read_u16(data + hhea + 6));
  if (units_per_em <= 0 || ascender - descender <= 0) return 1.0f;
  return float(ascender - descender) / float(units_per_em);
}

float face_em_scale(EmbeddedFace face) {
  std::span<const unsigned char> ttf = embedded_font(face);
  return line_height_per_em(ttf.data(), ttf.size());
}

bool interface_family(FontFamily family) {
  return family == FontFamily::Proportional || family == FontFamily::Monospace || family == FontFamily::Bold;
}

void add_family(ImFontAtlas& atlas, const FamilyRecipe& recipe, float first_face_pixels,
                const ImWchar* ranges) {
  const float em_pixels = first_face_pixels / face_em_scale(*recipe.faces.begin());
  const std::string_view name = fonts_family_name(recipe.family);
  bool merge = false;
  // Dear ImGui's own font, a monospace one, at the family's size: behind the
  // faces, or in the monospace family right behind Sans Mono.
  auto add_toolkit_font = [&] {
    ImFontConfig toolkit;
    toolkit.MergeMode = true;
    toolkit.SizePixels = first_face_pixels;
    toolkit.GlyphRanges = ranges;
    std::snprintf(toolkit.Name, sizeof toolkit.Name, "%.*s+toolkit", int(name.size()), name.data());
    // Its config names U+0085 as the ellipsis, which the family would take
    // over; the family keeps its own choice (U+2026 when built).
    ImFont* family = atlas.Fonts.back();
    const ImWchar ellipsis = family->EllipsisChar;
    atlas.AddFontDefault(&toolkit);
    family->EllipsisChar = ellipsis;
  };
  for (EmbeddedFace face : recipe.faces) {
    std::span<const unsigned char> ttf = embedded_font(face);
    ImFontConfig cfg;
    // Dear ImGui only reads the data.
    cfg.FontData = const_cast<unsigned char*>(ttf.data());
    cfg.FontDataSize = int(ttf.size());
    cfg.FontDataOwnedByAtlas = false;
    cfg.FontNo = 0;
    // Every face of a family shares one em, whatever its own line height.
    cfg.SizePixels = em_pixels * face_em_scale(face);
    cfg.OversampleH = 2;
    cfg.MergeMode = merge;
    cfg.GlyphRanges = ranges;
    // The first face's name is the family's name: fonts_family_font finds it so.
    std::snprintf(cfg.Name, sizeof cfg.Name, merge ? "%.*s+" : "%.*s", int(name.size()),
                  name.data());
    atlas.AddFont(&cfg);
    // AddFont copies data that the atlas does not own; point the stored
    // config back at the embedded bytes so that no context keeps a copy.
    ImFontConfig& stored = atlas.ConfigData.back();
    if (stored.FontData != cfg.FontData) {
      IM_FREE(stored.FontData);
      stored.FontData = cfg.FontData;
      stored.FontDataOwnedByAtlas = false;
    }
    if (!merge && recipe.family == FontFamily::Monospace) add_toolkit_font();
    merge = true;
  }
  if (recipe.family != FontFamily::Monospace) add_toolkit_font();
}

// What a context's atlas was built from; owned by the context through a
// shutdown hook, because the atlas keeps pointers into the glyph ranges.
struct InstalledFonts {
  ImVector<ImWchar> ranges;
  ImVector<ImWchar> typed_ranges;  // the interface families': with kTypedRanges in the window
  FontSizes sizes;
};

void release_installed_fonts(ImGuiContext*, ImGuiContextHook* hook) {
  delete static_cast<InstalledFonts*>(hook->UserData);
  hook->UserData = nullptr;
}

InstalledFonts* installed_fonts(ImGuiContext& context) {
  for (ImGuiContextHook& hook : context.Hooks) {
    if (hook.Callback == release_installed_fonts && hook.Type == ImGuiContextHookType_Shutdown) {
      return static_cast<InstalledFonts*>(hook.UserData);
    }
  }
  return nullptr;
}

bool same_ranges(const ImVector<ImWchar>& a, const ImVector<ImWchar>& b) {
  return a.Size == b.Size && (a.Size == 0 || std::memcmp(a.Data, b.Data, sizeof(ImWchar) * size_t(a.Size)) == 0);
}

}  // namespace

std::string_view fonts_family_name(FontFamily family) {
  switch (family) {
    case FontFamily::Proportional: return "proportional";
    case FontFamily::Monospace: return "monospace";
    case FontFamily::Bold: return "bold";
    case FontFamily::Math: return "math";
    case FontFamily::MathItalic: return "math-it";
    case FontFamily::MathBold: return "math-bf";
  }
  return "proportional";
}

std::optional<FontFamily> fonts_family_by_name(std::string_view name) {
  if (name == "prose") return FontFamily::Proportional;
  for (const FamilyRecipe& recipe : kFamilies) {
    if (fonts_family_name(recipe.family) == name) return recipe.family;
  }
  return std::nullopt;
}

ImVector<ImWchar> fonts_glyph_ranges(std::span<const std::string_view> texts, bool typed) {
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(kBaseRanges);
  if (typed) builder.AddRanges(kTypedRanges);
  auto add_text = [&builder](std::string_view text) {
    for (size_t i = 0; i < text.size();) {
      const char32_t cp = utf8_next(text, i);
      // Control characters have no glyph, and a range starting at 0 would
      // end the list; surrogates and characters past U+FFFF do not fit the
      // 16-bit characters of this Dear ImGui build.
      if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp < 0xE000) || cp > 0xFFFF) {
        continue;
      }
      builder.AddChar(ImWchar(cp));
    }
  };
  add_text(kInterfaceCharacters);
  for (std::string_view text : texts) add_text(text);
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  return ranges;
}

void fonts_install(ImGuiContext* context, std::span<const std::string_view> texts,
                   const FontSizes& sizes, bool typed) {
  if (context == nullptr || context->IO.Fonts == nullptr) return;
  ImFontAtlas& atlas = *context->IO.Fonts;
  ImVector<ImWchar> ranges = fonts_glyph_ranges(texts);
  ImVector<ImWchar> typed_ranges = fonts_glyph_ranges(texts, typed);

  InstalledFonts* installed = installed_fonts(*context);
  if (installed != nullptr && installed->sizes == sizes && same_ranges(installed->ranges, ranges) &&
      same_ranges(installed->typed_ranges, typed_ranges) && atlas.IsBuilt() &&
      fonts_family_font(atlas, FontFamily::Proportional) != nullptr) {
    return;
  }
  // The atlas may still point into the old ranges: clear it before they go.
  atlas.Clear();
  if (installed == nullptr) {
    installed = new InstalledFonts;
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = release_installed_fonts;
    hook.UserData = installed;
    ImGui::AddContextHook(context, &hook);
  }
  installed->ranges.swap(ranges);
  installed->typed_ranges.swap(typed_ranges);
  installed->sizes = sizes;

  for (const FamilyRecipe& recipe : kFamilies) {
    const bool math = recipe.family == FontFamily::Math || recipe.family == FontFamily::MathItalic ||
                      recipe.family == FontFamily::MathBold;
    const float pixels = math ? sizes.math_em_pixels * face_em_scale(*recipe.faces.begin())
                              : sizes.interface_pixels;
    add_family(atlas, recipe, pixels,
               interface_family(recipe.family) ? installed->typed_ranges.Data : installed->ranges.Data);
  }
  context->IO.FontDefault = nullptr;  // the first font, proportional
  atlas.Build();
}

ImFont* fonts_family_font(const ImFontAtlas& atlas, FontFamily family) {
  const std::string_view name = fonts_family_name(family);
  for (ImFont* font : atlas.Fonts) {
    if (font != nullptr && font->ConfigData != nullptr && std::string_view(font->ConfigData->Name) == name) {
      return font;
    }
  }
  return nullptr;
}

float fonts_em_scale(const ImFont& font) {
  const ImFontConfig* cfg = font.ConfigData;
  if (cfg == nullptr || cfg->FontData == nullptr || cfg->FontDataSize <= 0 || cfg->FontNo != 0) {
    return 1.0f;
  }
  return line_height_per_em(static_cast<const unsigned char*>(cfg->FontData), size_t(cfg->FontDataSize));
}

}  // namespace qd::desktop
