// The interface fonts: the six families are baked with the characters of the
// given texts, a character missing from a family's first face comes from the
// next face that has it, and installing twice changes nothing.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cfloat>
#include <string>
#include <string_view>
#include <vector>

#include "embedded.h"
#include "platform/fonts.h"
#include "text/unicode_text.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

class FontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    const std::string_view texts[] = {"index text: ♫ and ∮"};
    fonts_install(context_, texts);
  }
  void TearDown() override { ImGui::DestroyContext(context_); }

  ImFontAtlas& atlas() { return *ImGui::GetIO().Fonts; }
  ImFont& family(FontFamily f) {
    ImFont* font = fonts_family_font(atlas(), f);
    EXPECT_NE(font, nullptr) << fonts_family_name(f);
    return *font;
  }
  // A glyph's advance per em in a family, or -1 when the family lacks it.
  float advance_per_em(FontFamily f, ImWchar c) {
    ImFont& font = family(f);
    const ImFontGlyph* g = font.FindGlyphNoFallback(c);
    if (g == nullptr) return -1.0f;
    return g->AdvanceX * fonts_em_scale(font) / font.FontSize;
  }

  // Whether two families of one raster size hold the same glyph for c.
  bool same_glyph(FontFamily a, FontFamily b, ImWchar c) {
    const ImFontGlyph* ga = family(a).FindGlyphNoFallback(c);
    const ImFontGlyph* gb = family(b).FindGlyphNoFallback(c);
    if (ga == nullptr || gb == nullptr) return false;
    return ga->AdvanceX == gb->AdvanceX && ga->X0 == gb->X0 && ga->X1 == gb->X1 && ga->Y0 == gb->Y0 &&
           ga->Y1 == gb->Y1;
  }

  ImGuiContext* context_ = nullptr;
};

TEST_F(FontsTest, SixFamiliesWithTheProportionalOneAsDefault) {
  ASSERT_TRUE(atlas().IsBuilt());
  ASSERT_EQ(atlas().Fonts.Size, 6);
  EXPECT_EQ(atlas().Fonts[0], &family(FontFamily::Proportional));
  for (FontFamily f : {FontFamily::Monospace, FontFamily::Bold, FontFamily::Math, FontFamily::MathItalic,
                       FontFamily::MathBold}) {
    EXPECT_NE(&family(f), &family(FontFamily::Proportional)) << fonts_family_name(f);
  }
  EXPECT_EQ(fonts_family_by_name("prose"), FontFamily::Proportional);
  EXPECT_EQ(fonts_family_by_name("math-it"), FontFamily::MathItalic);
  EXPECT_EQ(fonts_family_by_name("math-bf"), FontFamily::MathBold);
  EXPECT_EQ(fonts_family_by_name("serif"), std::nullopt);
}

TEST_F(FontsTest, EveryFamilyCoversTheInterfaceCharactersAndTheGivenTexts) {
  const std::vector<ImWchar> covered = {u'α', u'Ω', u'ℓ', u'≥', u'∑', u'☾', u'☀', u'•', u'−', u'⌈', u'⟩',
                                        u'♫', u'∮', u'é'};
  for (ImFont* font : atlas().Fonts) {
    for (ImWchar c : covered) {
      EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << font->ConfigData->Name << " U+" << std::hex << c;
    }
    // Not in any text: not baked.
    EXPECT_EQ(font->FindGlyphNoFallback(u'♪'), nullptr) << font->ConfigData->Name;
  }
}

TEST_F(FontsTest, AMissingGlyphComesFromTheNextFaceOfTheFamily) {
  // Serif Italic has no ℝ: math-it takes Serif's, shape and all (the two
  // families are baked at one size).
  EXPECT_TRUE(same_glyph(FontFamily::MathItalic, FontFamily::Math, u'ℝ'));
  // A face's own glyph stays its own: the italic f reaches below the line.
  EXPECT_FALSE(same_glyph(FontFamily::MathItalic, FontFamily::Math, u'f'));
  // No serif face and not Sans Mono has ℓ or ∮: every family but bold
  // takes them from Sans.
  for (FontFamily f : {FontFamily::Math, FontFamily::MathItalic, FontFamily::MathBold, FontFamily::Monospace}) {
    EXPECT_FLOAT_EQ(advance_per_em(f, u'ℓ'), advance_per_em(FontFamily::Proportional, u'ℓ'))
        << fonts_family_name(f);
    EXPECT_FLOAT_EQ(advance_per_em(f, u'∮'), advance_per_em(FontFamily::Proportional, u'∮'))
        << fonts_family_name(f);
  }
  EXPECT_NE(advance_per_em(FontFamily::Bold, u'ℓ'), advance_per_em(FontFamily::Proportional, u'ℓ'));
  // The monospace digits are the mono face's, all one width.
  EXPECT_FLOAT_EQ(advance_per_em(FontFamily::Monospace, u'1'), advance_per_em(FontFamily::Monospace, u'W'));
}

TEST_F(FontsTest, FacesOfOneFamilyShareTheEm) {
  // Serif Bold is taller than the other faces; scaled by its own line
  // height, its fallback glyphs from Serif keep Serif's em.
  EXPECT_FLOAT_EQ(advance_per_em(FontFamily::MathBold, u'ℝ'), advance_per_em(FontFamily::Math, u'ℝ'));
  // An em of 20 in math-it measures 20 units of the face's design grid
  // scaled to 20 (DejaVu's em is 2048 units).
  ImFont& it = family(FontFamily::MathItalic);
  const float w = it.CalcTextSizeA(20.0f * fonts_em_scale(it), FLT_MAX, 0.0f, "MM").x;
  EXPECT_NEAR(w, 2.0f * advance_per_em(FontFamily::MathItalic, u'M') * 20.0f, 1e-3f);
  EXPECT_NEAR(fonts_em_scale(it), (1901.0f + 483.0f) / 2048.0f, 1e-6f);
}

TEST_F(FontsTest, InstallingTwiceLeavesTheAtlasAsItWas) {
  const unsigned char* pixels = atlas().TexPixelsAlpha8;
  ImFont* first = atlas().Fonts[0];
  const std::string_view texts[] = {"index text: ♫ and ∮"};
  fonts_install(context_, texts);
  EXPECT_EQ(atlas().TexPixelsAlpha8, pixels);
  EXPECT_EQ(atlas().Fonts[0], first);
  EXPECT_EQ(atlas().Fonts.Size, 6);

  // Other texts rebuild it, with their characters.
  const std::string_view other[] = {"♪"};
  fonts_install(context_, other);
  EXPECT_EQ(atlas().Fonts.Size, 6);
  EXPECT_NE(family(FontFamily::Math).FindGlyphNoFallback(u'♪'), nullptr);
  EXPECT_EQ(family(FontFamily::Math).FindGlyphNoFallback(u'♫'), nullptr);
}

TEST(FontGlyphRanges, TextsAddTheirCharactersAndControlsAreLeftOut) {
  static constexpr char kText[] = "a\0b\x01\U0001D465 ⌊x⌋";
  const std::string_view texts[] = {std::string_view(kText, sizeof kText - 1)};
  ImVector<ImWchar> ranges = fonts_glyph_ranges(texts);
  ASSERT_GE(ranges.Size, 3);
  EXPECT_EQ(ranges[ranges.Size - 1], 0);
  auto covers = [&ranges](ImWchar c) {
    for (int i = 0; i + 1 < ranges.Size; i += 2) {
      if (ranges[i] <= c && c <= ranges[i + 1]) return true;
    }
    return false;
  };
  // The list starts at the blank: a range starting at 0 would end it.
  EXPECT_EQ(ranges[0], 0x20);
  EXPECT_FALSE(covers(0x01));
  EXPECT_TRUE(covers(u'⌊'));
  EXPECT_TRUE(covers(u'⌋'));
  EXPECT_TRUE(covers(u'Ω'));  // the Greek block always
  EXPECT_TRUE(covers(0xFFFD));
  EXPECT_FALSE(covers(u'♪'));
}

TEST(FontInstall, WhatUsersTypeIntoAFieldDrawsFromTheFaces) {
  // The atlas as the window builds it, and a field as the ask box is one.
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(800.0f, 600.0f);
  io.DeltaTime = 1.0f / 60.0f;
  const std::string_view texts[] = {kModelIndexJson};
  fonts_install(context, texts, {}, /*typed=*/true);
  std::string field;
  auto frame = [&](bool focus) {
    ImGui::NewFrame();
    ImGui::Begin("ask");
    if (focus) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##question", &field);
    ImGui::End();
    ImGui::Render();
  };
  frame(true);
  frame(false);
  // Pasted from papers and other programs: relations, arrows, the minus
  // sign, exponents, increments, per mille, accented names, fractions.
  const std::string typed = "≥ → − × 10⁻⁶ ∆G ‰ ≪ ⇌ ⇄ Dvořák ™ ₓ ∛ ⅓ ⌀ …";
  for (size_t i = 0; i < typed.size();) io.AddInputCharacter(utf8_next(typed, i));
  frame(false);
  ASSERT_EQ(field, typed);

  ImFont* font = fonts_family_font(*io.Fonts, FontFamily::Proportional);
  ASSERT_NE(font, nullptr);
  for (size_t i = 0; i < field.size();) {
    const char32_t c = utf8_next(field, i);
    const ImFontGlyph* glyph = font->FindGlyphNoFallback(ImWchar(c));
    EXPECT_NE(glyph, nullptr) << "U+" << std::hex << uint32_t(c);
    EXPECT_NE(font->FindGlyph(ImWchar(c)), font->FallbackGlyph) << "U+" << std::hex << uint32_t(c);
  }
  // The toolkit's own font stands behind the faces of every family.
  int toolkit = 0;
  for (const ImFontConfig& config : io.Fonts->ConfigData) {
    toolkit += std::string_view(config.Name).ends_with("+toolkit") ? 1 : 0;
  }
  EXPECT_EQ(toolkit, 6);
  // Behind the faces, it does not give the families its ellipsis, U+0085.
  for (ImFont* f : io.Fonts->Fonts) EXPECT_EQ(f->EllipsisChar, u'…') << f->ConfigData->Name;
  ImGui::DestroyContext(context);
}

TEST(FontInstall, EachContextOwnsItsFontsAndFreesThemWithIt) {
  // Several contexts at once, as the self-test makes them.
  ImGuiContext* a = ImGui::CreateContext();
  fonts_install(a);
  ImGuiContext* b = ImGui::CreateContext();
  fonts_install(b);
  ImGui::SetCurrentContext(a);
  ImFont* fa = fonts_family_font(*ImGui::GetIO().Fonts, FontFamily::Math);
  ImGui::SetCurrentContext(b);
  ImFont* fb = fonts_family_font(*ImGui::GetIO().Fonts, FontFamily::Math);
  ASSERT_NE(fa, nullptr);
  ASSERT_NE(fb, nullptr);
  EXPECT_NE(fa, fb);
  // Both refer to the embedded face data itself.
  EXPECT_EQ(fa->ConfigData->FontData, fb->ConfigData->FontData);
  EXPECT_FALSE(fa->ConfigData->FontDataOwnedByAtlas);
  ImGui::DestroyContext(b);
  ImGui::DestroyContext(a);
}

}}  // namespace
}  // namespace qd::desktop
