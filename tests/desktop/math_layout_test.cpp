// The typesetter, headless: a Dear ImGui context with the interface fonts
// and a built atlas, no window and no renderer. Text widths come from the
// DejaVu faces, so expected widths are built from the widths of the parts,
// and every rule is checked by where it puts the parts and how it sizes
// the whole.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "json/json.h"
#include "math/math_layout.h"
#include "math/math_tree.h"
#include "math/math_widget.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// Checks mathematical typesetting from the node tree to the drawn widget. A tree written as JSON
// text goes through J and lay to math_layout_node, which gives a box with a width, an ascent, a
// descent and a flat list of drawing items. The helpers then pick items out by text or by type and
// compare their positions with sums built from run_width. The context and the font set are static
// and are filled before the first test of a suite, so the layout helpers work only between suite
// set-up and tear-down. The two derived fixtures reuse that state, one for breaking equations into
// lines and one for running widgets inside a real frame. Sizes are mostly 20, so a distance of
// 0.06 em shows up as 1.2.
constexpr float kTol = 1e-3f;

// A parse failure is recorded against the running test and a default value is returned, so the
// test goes on and does not dereference a failed result.
JsonValue J(const std::string& text) {
  JsonParseResult r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? *r : JsonValue();
}

// GoogleTest calls the inherited static set-up and tear-down once for each suite, so the derived
// fixtures get a fresh context and refill the same two statics.
class MathLayoutTest : public ::testing::Test {
 protected:
  // The order matters: the fonts are installed into an existing context, the atlas is built from
  // them, and the font set is read from the built atlas last. GetIO works on the current context,
  // which CreateContext sets when there is none yet.
  static void SetUpTestSuite() {
    context_ = ImGui::CreateContext();
    fonts_install(context_);
    ImGuiIO& io = ImGui::GetIO();
    // NewFrame needs a display size that is not negative, and no platform backend is here to
    // supply one.
    io.DisplaySize = ImVec2(1000.0f, 800.0f);
    // Without a file name Dear ImGui neither reads nor writes window settings, so a run can't
    // depend on an earlier one.
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels builds the atlas if it is not built yet. The pixels stay the atlas's
    // own and are not used; glyph metrics and NewFrame need the build.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    fonts_ = math_font_set(*io.Fonts);
  }
  // The font pointers in fonts_ point into the atlas that goes with this context, so they must not
  // be used after this until the next set-up replaces them.
  static void TearDownTestSuite() {
    ImGui::DestroyContext(context_);
    context_ = nullptr;
  }

  // The two colours differ so that the leaf test can tell which of them a text item took.
  MathContext ctx() const { return MathContext{&fonts_, IM_COL32(10, 20, 30, 255), IM_COL32(40, 50, 60, 255)}; }

  // A negative base means that the size is the base size, that is, full size. Script size has to
  // be asked for with both: size 14.2 with base 20 lays a tree out as it would stand in a
  // superscript of a 20 point formula.
  MathBox lay(const std::string& tree, float size = 20.0f, bool display = true, float base = -1.0f) const {
    return math_layout_node(ctx(), J(tree), MathStyle{size, base < 0.0f ? size : base, display});
  }
  float width(const std::string& tree, float size = 20.0f, bool display = true, float base = -1.0f) const {
    return lay(tree, size, display, base).width;
  }
  // Expected widths are measured from the same faces as the layout, so the tests do not hold
  // numbers tied to one font file. The colour is 0 because just the width is read.
  float run_width(const char* text, MathFamily family, float size) const {
    return math_text_run(ctx(), text, family, size, 0).width;
  }

  // The pointers point into the box's own items, so the box must outlive them. Calls such as
  // text(lay(...), "2") are fine within one expression, since the temporary box lives until its
  // end.
  static std::vector<const MathText*> texts(const MathBox& box) {
    std::vector<const MathText*> out;
    for (const MathItem& item : box.items) {
      if (const MathText* t = std::get_if<MathText>(&item)) out.push_back(t);
    }
    return out;
  }
  // The text item with this text (the first one).
  static const MathText& text(const MathBox& box, const std::string& s) {
    for (const MathText* t : texts(box)) {
      if (t->text == s) return *t;
    }
    // A text that is not found fails the test but still gives a reference to something. The static
    // outlives the call, and baseline_y and em_of both handle a null font.
    ADD_FAILURE() << "no text item " << s;
    static const MathText kNone;
    return kNone;
  }
  // The baseline of a text item, relative to the box's baseline.
  static float baseline_y(const MathText& t) {
    if (t.font == nullptr) return t.pos.y;
    return t.pos.y + t.font->Ascent * t.font_size / t.font->FontSize;
  }
  // The em a text item was set at.
  static float em_of(const MathText& t) {
    return t.font != nullptr ? t.font_size / fonts_em_scale(*t.font) : 0.0f;
  }
  template <class T>
  static std::vector<const T*> items(const MathBox& box) {
    std::vector<const T*> out;
    for (const MathItem& item : box.items) {
      if (const T* t = std::get_if<T>(&item)) out.push_back(t);
    }
    return out;
  }

  static ImGuiContext* context_;
  static MathFontSet fonts_;
};

ImGuiContext* MathLayoutTest::context_ = nullptr;
MathFontSet MathLayoutTest::fonts_;

// ---- text runs and placing ----------------------------------------------

TEST_F(MathLayoutTest, TextRunHeightsComeFromTheCharacters) {
  struct Case {
    const char* text;
    float ascent, descent;
  };
  const std::vector<Case> cases = {
      {"x", 10.8f, 0.4f}, {"y", 10.8f, 4.4f}, {"A", 14.8f, 0.4f},  {"2", 14.8f, 0.4f},
      {"Δ", 14.8f, 0.4f}, {"∑", 14.8f, 0.4f}, {"d", 14.8f, 0.4f},  {"(", 14.8f, 4.4f},
      {"μ", 10.8f, 4.4f}, {"", 10.8f, 0.4f},  {"ab", 14.8f, 0.4f}, {"a,", 10.8f, 4.4f},
      {"É", 14.8f, 0.4f}, {"ℓ", 14.8f, 0.4f}, {"≥", 10.8f, 0.4f},  {"∫", 14.8f, 4.4f},
  };
  for (const Case& c : cases) {
    MathBox box = math_text_run(ctx(), c.text, MathFamily::Math, 20.0f, 0);
    EXPECT_FLOAT_EQ(box.ascent, c.ascent) << c.text;
    EXPECT_FLOAT_EQ(box.descent, c.descent) << c.text;
    // Even a one-letter text leaves the flag unset here; it appears on the italic letter leaf in a
    // later test.
    EXPECT_FALSE(box.single_letter) << c.text;
    ASSERT_EQ(box.items.size(), 1u) << c.text;
  }
  // The empty text has no glyph to sit on: its top is 0.93 em up.
  MathBox empty = math_text_run(ctx(), "", MathFamily::Math, 20.0f, 0);
  EXPECT_FLOAT_EQ(std::get<MathText>(empty.items[0]).pos.y, -18.6f);
  EXPECT_EQ(empty.width, 0.0f);
}

// Widths have to add up and scale in proportion, because the other tests add measured widths and
// compare them at several sizes.
TEST_F(MathLayoutTest, TextRunWidthsAndBaselinesComeFromTheFaces) {
  const float x20 = run_width("x", MathFamily::MathItalic, 20.0f);
  EXPECT_GT(x20, 5.0f);
  EXPECT_NEAR(run_width("xx", MathFamily::MathItalic, 20.0f), 2.0f * x20, kTol);
  EXPECT_NEAR(run_width("x", MathFamily::MathItalic, 10.0f), x20 / 2.0f, kTol);
  // Italic, upright and bold faces differ.
  EXPECT_NE(run_width("f", MathFamily::Math, 20.0f), run_width("f", MathFamily::MathBold, 20.0f));
  EXPECT_NE(run_width("a", MathFamily::Prose, 20.0f), run_width("a", MathFamily::Math, 20.0f));

  // The glyph of x sits on the box's baseline (to the pixel the atlas was
  // rasterised at).
  MathBox box = math_text_run(ctx(), "x", MathFamily::MathItalic, 21.0f, IM_COL32_WHITE);
  const MathText& t = std::get<MathText>(box.items[0]);
  ASSERT_NE(t.font, nullptr);
  const ImFontGlyph* g = t.font->FindGlyph(u'x');
  const float scale = t.font_size / t.font->FontSize;
  // Y1 is the lower edge of the glyph measured from the top of the line, in pixels at FontSize.
  // Scaled and added to the top of the text it must come out at the baseline, 0.
  EXPECT_NEAR(t.pos.y + g->Y1 * scale, 0.0f, 1.0f);
  EXPECT_NEAR(t.pos.y, -0.93f * 21.0f, 1.0f);
  EXPECT_EQ(t.colour, IM_COL32_WHITE);
}

// The offset y counts downwards, so a child placed at y adds its ascent less y and its descent
// plus y, and the parent keeps the larger of old and new. At -3 the child gives 5 + 3 = 8 and 2 -
// 3 = -1, which stays 0. At 4 it gives 5 - 4 = 1, so 8 stays, and 2 + 4 = 6. The width is left for
// the caller to set.
TEST_F(MathLayoutTest, PlacingWidensAscentAndDescentButNotWidth) {
  MathBox child;
  child.ascent = 5.0f;
  child.descent = 2.0f;
  child.items.emplace_back(MathDisc{ImVec2(1.0f, 1.0f), 0.5f});
  child.items.emplace_back(MathPolyline{{ImVec2(0, 0), ImVec2(2, -2)}, 1.0f});
  // Placing takes the child by move, so the second placement needs its own copy made beforehand.
  MathBox copy = child;

  MathBox parent;
  math_box_place(parent, std::move(child), 0.0f, -3.0f);
  EXPECT_FLOAT_EQ(parent.ascent, 8.0f);
  EXPECT_FLOAT_EQ(parent.descent, 0.0f);  // not -1
  EXPECT_FLOAT_EQ(parent.width, 0.0f);

  math_box_place(parent, std::move(copy), 10.0f, 4.0f);
  EXPECT_FLOAT_EQ(parent.ascent, 8.0f);
  EXPECT_FLOAT_EQ(parent.descent, 6.0f);
  ASSERT_EQ(parent.items.size(), 4u);
  // The offset is added to the points of an item but not to its sizes: the centre goes from 1 to 1
  // - 3 = -2, and in the second placement x goes from 1 to 11 while the radius stays 0.5.
  EXPECT_FLOAT_EQ(std::get<MathDisc>(parent.items[0]).centre.y, -2.0f);
  EXPECT_FLOAT_EQ(std::get<MathDisc>(parent.items[2]).centre.x, 11.0f);
  EXPECT_FLOAT_EQ(std::get<MathDisc>(parent.items[2]).radius, 0.5f);
  EXPECT_FLOAT_EQ(std::get<MathPolyline>(parent.items[3]).points[1].y, 2.0f);
}

TEST_F(MathLayoutTest, LeavesTakeTheirFaceSizeAndColour) {
  struct Case {
    const char* tree;
    const ImFont* font;
    float em;
    ImU32 colour;
    bool single;
  };
  const ImU32 math = ctx().math_colour, prose = ctx().text_colour;
  const std::vector<Case> cases = {
      {R"(["i","x"])", fonts_.math_italic.font, 20.0f, math, true},
      {R"(["i","ℓ"])", fonts_.math_italic.font, 20.0f, math, true},
      {R"(["i","xy"])", fonts_.math_italic.font, 20.0f, math, false},
      {R"(["k","v"])", fonts_.math_bold.font, 20.0f, math, false},
      {R"(["n","2"])", fonts_.math.font, 20.0f, math, false},
      {R"(["o","="])", fonts_.math.font, 20.0f, math, false},
      {R"(["p",","])", fonts_.math.font, 20.0f, math, false},
      {R"(["r","ln"])", fonts_.math.font, 20.0f, math, false},
      {R"(["t","if"])", fonts_.prose.font, 18.8f, prose, false},
  };
  for (const Case& c : cases) {
    MathBox box = lay(c.tree);
    ASSERT_EQ(box.items.size(), 1u) << c.tree;
    const MathText& t = std::get<MathText>(box.items[0]);
    EXPECT_EQ(t.font, c.font) << c.tree;
    EXPECT_NEAR(em_of(t), c.em, kTol) << c.tree;
    EXPECT_EQ(t.colour, c.colour) << c.tree;
    EXPECT_EQ(box.single_letter, c.single) << c.tree;
  }
  // A space is its number times the size, 0.25 * 20 = 5, and a negative one is allowed and pulls
  // the next item back.
  EXPECT_FLOAT_EQ(width(R"(["s",0.25])"), 5.0f);
  EXPECT_FLOAT_EQ(width(R"(["s",-1])"), -20.0f);
  // A group is never a single letter, even of one letter.
  EXPECT_FALSE(lay(R"(["g",[["i","x"]]])").single_letter);
}

// ---- groups ---------------------------------------------------------------

TEST_F(MathLayoutTest, GroupSpacingOfOperatorsFunctionWordsAndPunctuation) {
  struct Case {
    const char* items;  // the group's items
    float size, base;
    bool display;
    // In units of the current size and not of the base size: a minus at 14.2 with shrunk gaps adds
    // 0.6 * 0.44 * 14.2 = 3.75.
    float extra_em;  // the group's width beyond its items' own widths
  };
  // Whether + or − is an operator or a sign depends on the item before it. At the start, or after
  // an opening bracket, a relation, punctuation or a space, it is a sign and gets no gaps, so a =
  // − b has just the 2 * 0.28 of the relation. After a letter, a closing bracket or prose it gets
  // 0.22 on both sides. The row at 19.9 shows that a size just under the base still counts as full
  // size. In the upright rows ln, log and μα act as function words, while the single Δ and ln2
  // with its digit do not.
  const std::vector<Case> cases = {
      // Binary operators: 0.22 em on each side between operands, none as a sign.
      {R"([["i","a"],["o","−"],["i","b"]])", 20, 20, true, 0.44f},
      {R"([["i","a"],["o","+"],["i","b"]])", 20, 20, true, 0.44f},
      {R"([["o","−"],["i","b"]])", 20, 20, true, 0.0f},
      {R"([["r","("],["o","−"],["i","b"]])", 20, 20, true, 0.0f},
      {R"([["i","a"],["o","="],["o","−"],["i","b"]])", 20, 20, true, 0.56f},
      {R"([["i","a"],["p",","],["o","−"],["i","b"]])", 20, 20, true, 0.17f},
      {R"([["s",0.25],["o","−"],["i","b"]])", 20, 20, true, 0.0f},
      {R"j([["r",")"],["o","−"],["i","b"]])j", 20, 20, true, 0.44f},
      {R"([["t","x"],["o","−"],["i","b"]])", 20, 20, true, 0.44f},
      // Relations and every other operator text: 0.28 em wherever they stand.
      {R"([["o","="],["i","b"]])", 20, 20, true, 0.56f},
      {R"([["i","a"],["o","→"],["i","b"]])", 20, 20, true, 0.56f},
      {R"([["i","a"],["o","mod"],["i","b"]])", 20, 20, true, 0.56f},
      {R"([["i","a"],["o",""],["i","b"]])", 20, 20, true, 0.56f},
      // Below full size the gaps shrink to 0.6; display style keeps them.
      {R"([["i","a"],["o","−"],["i","b"]])", 14.2f, 20, false, 0.6f * 0.44f},
      {R"([["i","a"],["o","="],["i","b"]])", 14.2f, 20, false, 0.6f * 0.56f},
      {R"([["i","a"],["o","−"],["i","b"]])", 14.2f, 20, true, 0.44f},
      {R"([["i","a"],["o","−"],["i","b"]])", 19.9f, 20, false, 0.44f},
      // Punctuation is followed by 0.17 em, also at script size.
      {R"([["i","a"],["p",","],["i","b"]])", 20, 20, true, 0.17f},
      {R"([["i","a"],["p",","],["i","b"]])", 14.2f, 20, false, 0.17f},
      // Function words: a thin space after an ordinary item before them, and
      // before an ordinary item after them.
      {R"([["r","ln"],["f",["i","a"],["i","b"]]])", 20, 20, true, 0.2f},
      {R"j([["r",")"],["r","ln"],["r","("]])j", 20, 20, true, 0.2f},
      {R"([["i","x"],["r","log"]])", 20, 20, true, 0.2f},
      {R"([["o","="],["r","ln"],["i","x"]])", 20, 20, true, 0.56f + 0.2f},
      {R"([["r","μα"],["i","x"]])", 20, 20, true, 0.2f},
      {R"([["r","pH"],["r","ln"]])", 20, 20, true, 0.0f},
      {R"([["r","ln"],["t","x"]])", 20, 20, true, 0.0f},
      {R"([["i","x"],["r","Δ"],["i","x"]])", 20, 20, true, 0.0f},
      {R"([["i","x"],["r","ln2"],["i","x"]])", 20, 20, true, 0.0f},
  };
  for (const Case& c : cases) {
    const JsonValue items = J(c.items);
    const MathStyle style{c.size, c.base, c.display};
    float parts = 0.0f;
    // The parts need the same style as the group, since a fraction inside is sized by the display
    // flag.
    for (const JsonValue& item : *items.as_array()) parts += math_layout_node(ctx(), item, style).width;
    const MathBox group = math_layout_node(ctx(), math_make_group_node(*items.as_array()), style);
    EXPECT_NEAR(group.width, parts + c.extra_em * c.size, kTol) << c.items << " at " << c.size;
  }
}

// The gaps of 0.22 em are 4.4 at 20, so the minus starts at wa + 4.4 and the y at wa + 4.4 + wm +
// 4.4. The height is the largest of the items': the descent of 4.4 comes from the y alone.
TEST_F(MathLayoutTest, GroupPlacesItemsInARowOnTheBaseline) {
  const MathBox g = lay(R"(["g",[["i","a"],["o","−"],["i","y"]]])");
  const float wa = run_width("a", MathFamily::MathItalic, 20.0f);
  const float wm = run_width("−", MathFamily::Math, 20.0f);
  EXPECT_NEAR(text(g, "−").pos.x, wa + 4.4f, kTol);
  EXPECT_NEAR(text(g, "y").pos.x, wa + 8.8f + wm, kTol);
  EXPECT_NEAR(baseline_y(text(g, "y")), 0.0f, kTol);
  EXPECT_FLOAT_EQ(g.ascent, 10.8f);
  EXPECT_FLOAT_EQ(g.descent, 4.4f);
  // An empty group takes no room at all and does not fall back to the height of an empty text. The
  // measuring test relies on this, where such a group is reported as empty.
  const MathBox empty = lay(R"(["g",[]])");
  EXPECT_EQ(empty.width, 0.0f);
  EXPECT_EQ(empty.ascent, 0.0f);
  EXPECT_EQ(empty.descent, 0.0f);
}

// ---- fractions --------------------------------------------------------------

TEST_F(MathLayoutTest, FractionInDisplayAndTextStyle) {
  struct Case {
    bool display;
    const char* tree;
    float part_em, gap;
    size_t bars;
  };
  // A third argument of 0 takes the bar away but leaves the parts where they were, half the bar's
  // thickness included. The number 1 and even a string keep the bar.
  const std::vector<Case> cases = {
      {true, R"(["f",["i","a"],["n","2"]])", 20.0f, 3.2f, 1},
      {false, R"(["f",["i","a"],["n","2"]])", 14.2f, 2.0f, 1},
      {true, R"(["f",["i","a"],["n","2"],0])", 20.0f, 3.2f, 0},
      {true, R"(["f",["i","a"],["n","2"],1])", 20.0f, 3.2f, 1},
      {true, R"(["f",["i","a"],["n","2"],"junk"])", 20.0f, 3.2f, 1},
  };
  for (const Case& c : cases) {
    const MathBox f = lay(c.tree, 20.0f, c.display);
    const float wa = run_width("a", MathFamily::MathItalic, c.part_em);
    const float w2 = run_width("2", MathFamily::Math, c.part_em);
    // The wider part sets the width, with 2.4 added on each side; the bar covers the middle and
    // stops 1.2 short of both ends.
    const float w = std::fmax(wa, w2) + 4.8f;
    EXPECT_NEAR(f.width, w, kTol) << c.tree;
    const MathText& num = text(f, "a");
    const MathText& den = text(f, "2");
    EXPECT_NEAR(em_of(num), c.part_em, kTol) << c.tree;
    EXPECT_NEAR(num.pos.x, (w - wa) / 2.0f, kTol) << c.tree;
    EXPECT_NEAR(den.pos.x, (w - w2) / 2.0f, kTol) << c.tree;
    // Axis 6, bar 1.1 thick, gap g: numerator above, denominator below.
    EXPECT_NEAR(baseline_y(num), -(6.0f + 0.55f + c.gap + 0.02f * c.part_em), kTol) << c.tree;
    EXPECT_NEAR(baseline_y(den), -6.0f + 0.55f + c.gap + 0.74f * c.part_em, kTol) << c.tree;
    EXPECT_NEAR(f.ascent, 6.0f + 0.55f + c.gap + 0.02f * c.part_em + 0.54f * c.part_em, kTol) << c.tree;
    EXPECT_NEAR(f.descent, -6.0f + 0.55f + c.gap + 0.74f * c.part_em + 0.02f * c.part_em, kTol) << c.tree;
    const std::vector<const MathRect*> bars = items<MathRect>(f);
    ASSERT_EQ(bars.size(), c.bars) << c.tree;
    if (c.bars == 1) {
      EXPECT_NEAR(bars[0]->min.x, 1.2f, kTol);
      EXPECT_NEAR(bars[0]->max.x, w - 1.2f, kTol);
      EXPECT_NEAR(bars[0]->min.y, -6.55f, kTol);
      EXPECT_NEAR(bars[0]->max.y, -5.45f, kTol);
    }
  }
  // A thin bar is at least a point thick.
  const MathBox small = lay(R"(["f",["i","a"],["n","2"]])", 10.0f);
  const std::vector<const MathRect*> bars = items<MathRect>(small);
  ASSERT_EQ(bars.size(), 1u);
  // At 10 the bar would be in proportion 0.55 thick, half of the 1.1 it has at 20, so the lower
  // limit of 1 takes over.
  EXPECT_NEAR(bars[0]->max.y - bars[0]->min.y, 1.0f, kTol);
}

// ---- scripts ------------------------------------------------------------------

TEST_F(MathLayoutTest, SuperscriptsStartAfterTheBaseWithAnItalicCorrection) {
  struct Case {
    const char* base;
    float k;  // gap between base and superscript, in em
  };
  const std::vector<Case> cases = {
      {R"(["i","x"])", 0.06f},
      {R"(["n","10"])", 0.02f},
      {R"(["i","xy"])", 0.02f},
  };
  const float w2 = run_width("2", MathFamily::Math, 14.2f);
  for (const Case& c : cases) {
    const MathBox box = lay(R"(["^",)" + std::string(c.base) + R"(,["n","2"]])");
    const float bw = width(c.base);
    EXPECT_NEAR(text(box, "2").pos.x, bw + c.k * 20.0f, kTol) << c.base;
    EXPECT_NEAR(em_of(text(box, "2")), 14.2f, kTol) << c.base;
    EXPECT_NEAR(box.width, bw + c.k * 20.0f + w2 + 0.8f, kTol) << c.base;
    EXPECT_FALSE(box.single_letter);
  }
  // (x)^2: the base is a delimited group, not a letter.
  const MathBox paren = lay(R"j(["^",["d","(",")",["i","x"]],["n","2"]])j");
  const float dw = width(R"j(["d","(",")",["i","x"]])j");
  EXPECT_NEAR(text(paren, "2").pos.x, dw + 0.4f, kTol);
}

// E is the size, here 20. The superscript goes up by the largest of three values, so that it
// clears the axis region, follows a tall base and keeps its own descent off the baseline. The
// subscript goes down by the largest of three in the same way. The heights of the scripts are
// those of text at 14.2: 0.74 * 14.2 = 10.508 and 0.02 * 14.2 = 0.284.
TEST_F(MathLayoutTest, ScriptShiftsKeepSuperAndSubscriptApart) {
  // x^2: u = max(0.42 E, 10.8 - 6, 0.25 E + 0.284) = 8.4.
  EXPECT_NEAR(baseline_y(text(lay(R"(["^",["i","x"],["n","2"]])"), "2")), -8.4f, kTol);
  // A tall base raises the superscript: f has ascent 14.8, u = 14.8 - 6.
  EXPECT_NEAR(baseline_y(text(lay(R"(["^",["i","f"],["n","2"]])"), "2")), -8.8f, kTol);
  // A_260: d = max(0.18 E, 0.4 + 1.2, 10.508 - 11) = 3.6, after 0.02 E.
  const MathBox sub = lay(R"(["_",["i","A"],["n","260"]])");
  const float wa = run_width("A", MathFamily::MathItalic, 20.0f);
  EXPECT_NEAR(baseline_y(text(sub, "260")), 3.6f, kTol);
  EXPECT_NEAR(text(sub, "260").pos.x, wa + 0.4f, kTol);
  EXPECT_NEAR(sub.width, wa + 0.4f + run_width("260", MathFamily::Math, 14.2f) + 0.8f, kTol);
  // Both: the subscript drops to at least 0.25 E ...
  const MathBox both = lay(R"(["^_",["i","x"],["i","i"],["n","2"]])");
  EXPECT_NEAR(baseline_y(text(both, "i")), 5.0f, kTol);
  EXPECT_NEAR(baseline_y(text(both, "2")), -8.4f, kTol);
  // ... and further when the scripts would come closer than 0.12 E:
  // gap = (8.4 - 3.124) - (10.508 - 5) = -0.232, so d = 5 + 2.4 + 0.232.
  const MathBox tall = lay(R"(["^_",["i","x"],["i","A"],["r","("]])");
  EXPECT_NEAR(baseline_y(text(tall, "A")), 7.632f, kTol);
}

TEST_F(MathLayoutTest, PrimesAreSetInline) {
  const float wk = run_width("K", MathFamily::MathItalic, 20.0f);
  const float wp = run_width("′", MathFamily::Math, 18.4f);
  // K_i′: the prime 0.17 E after the letter, the subscript after the prime.
  const MathBox k = lay(R"(["^_",["i","K"],["i","i"],["r","′"]])");
  const MathText& prime = text(k, "′");
  EXPECT_NEAR(prime.pos.x, wk + 3.4f, kTol);
  EXPECT_NEAR(baseline_y(prime), -1.2f, kTol);
  EXPECT_NEAR(em_of(prime), 18.4f, kTol);
  // With a prime in between, the subscript starts 0.02 em after the prime and not after the
  // letter, so the two do not stand above each other.
  EXPECT_NEAR(text(k, "i").pos.x, wk + 3.4f + wp + 0.4f, kTol);
  EXPECT_NEAR(k.width, wk + 3.4f + wp + 0.4f + run_width("i", MathFamily::MathItalic, 14.2f) + 0.8f, kTol);

  // A prime alone: the base and the prime, nothing more.
  const MathBox alone = lay(R"(["^",["i","f"],["r","″"]])");
  // No room is added after a lone prime, unlike the 0.8 that follows an ordinary script.
  EXPECT_NEAR(alone.width, run_width("f", MathFamily::MathItalic, 20.0f) + 3.4f +
                               run_width("″", MathFamily::Math, 18.4f), kTol);
  EXPECT_EQ(texts(alone).size(), 2u);
  // After a base that is not a letter the prime follows at 0.04 E.
  EXPECT_NEAR(text(lay(R"(["^",["n","10"],["r","′"]])"), "′").pos.x,
              run_width("10", MathFamily::Math, 20.0f) + 0.8f, kTol);

  // A superscript group that starts with a prime: the rest is an ordinary
  // superscript after the prime, 0.02 E on.
  const MathBox fp2 = lay(R"(["^",["i","f"],["g",[["r","′"],["n","2"]]]])");
  const float wf = run_width("f", MathFamily::MathItalic, 20.0f);
  EXPECT_NEAR(text(fp2, "′").pos.x, wf + 3.4f, kTol);
  EXPECT_NEAR(text(fp2, "2").pos.x, wf + 3.4f + wp + 0.4f, kTol);
  EXPECT_NEAR(em_of(text(fp2, "2")), 14.2f, kTol);
  EXPECT_NEAR(baseline_y(text(fp2, "2")), -8.8f, kTol);  // f is tall: 14.8 - 6
}

// Each level multiplies by 0.71: 20, 14.2, 10.082. The next would be 7.16, below half of the base
// size, so it is held at 10. This is why a style carries the base size next to the current one:
// half of the current size would not stop the shrinking.
TEST_F(MathLayoutTest, ScriptsOfScriptsStopAtHalfTheBaseSize) {
  const MathBox box = lay(R"(["^",["i","x"],["^",["i","y"],["^",["i","z"],["i","w"]]]])");
  EXPECT_NEAR(em_of(text(box, "y")), 14.2f, kTol);
  EXPECT_NEAR(em_of(text(box, "z")), 10.082f, kTol);
  EXPECT_NEAR(em_of(text(box, "w")), 10.0f, kTol);
  EXPECT_EQ(math_script_style(MathStyle{10.0f, 20.0f, true}).size, 10.0f);
  // Scripts leave display style, so fractions and sums inside them use their compact form.
  EXPECT_FALSE(math_script_style(MathStyle{20.0f, 20.0f, true}).display);
}

// ---- roots and accents -------------------------------------------------------

TEST_F(MathLayoutTest, RootsWithAndWithoutAnIndex) {
  const float wx = run_width("x", MathFamily::MathItalic, 20.0f);
  const MathBox r = lay(R"(["q",["i","x"]])");
  // u = 12.4, H = 10.8 + 3.2, v = 0.4 + 0.8, stroke 1.2.
  const std::vector<const MathPolyline*> lines = items<MathPolyline>(r);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->points.size(), 5u);
  const std::vector<ImVec2> expected = {{0.0f, -4.2f}, {2.232f, -5.6f}, {5.952f, 1.2f}, {12.4f, -14.0f},
                                        {12.4f + wx + 2.0f, -14.0f}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(lines[0]->points[i].x, expected[i].x, kTol) << i;
    EXPECT_NEAR(lines[0]->points[i].y, expected[i].y, kTol) << i;
  }
  EXPECT_FLOAT_EQ(lines[0]->stroke, 1.2f);
  EXPECT_NEAR(text(r, "x").pos.x, 13.4f, kTol);
  EXPECT_NEAR(r.width, 12.4f + wx + 3.2f, kTol);
  EXPECT_NEAR(r.ascent, 15.2f, kTol);
  EXPECT_NEAR(r.descent, 1.2f, kTol);

  // A wide index pushes the radical right by its width less 0.35 u.
  const MathBox ri = lay(R"(["q",["i","x"],["n","1000"]])");
  // The index is set two script steps down, at 0.71 * 0.71 * 20 = 10.082.
  const float wi = run_width("1000", MathFamily::Math, 10.082f);
  // The index may reach over the first 0.35 u = 4.34 of the sign. What goes beyond that moves the
  // sign, the body and the total width by the same g, while the index itself stays at 0.
  const float g = wi - 0.35f * 12.4f;
  EXPECT_NEAR(items<MathPolyline>(ri)[0]->points[0].x, g, kTol);
  EXPECT_NEAR(text(ri, "1000").pos.x, 0.0f, kTol);
  EXPECT_NEAR(em_of(text(ri, "1000")), 10.082f, kTol);
  EXPECT_NEAR(baseline_y(text(ri, "1000")), -(2.0f + 0.15f * 14.0f + 0.02f * 10.082f), kTol);
  EXPECT_NEAR(text(ri, "x").pos.x, g + 13.4f, kTol);
  EXPECT_NEAR(ri.width, g + 12.4f + wx + 3.2f, kTol);
  // A narrow index leaves the radical at 0.
  EXPECT_NEAR(items<MathPolyline>(lay(R"(["q",["i","x"],["i","i"]])"))[0]->points[0].x, 0.0f, kTol);
}

// The centre line of the accent and its half width h come from the body's width, h held between
// 3.6 and 40. A wide accent may reach past the body, but the box keeps the body's width so that
// neighbours do not move.
TEST_F(MathLayoutTest, AccentsSitAboveTheBodyWithoutWideningIt) {
  const float wx = run_width("x", MathFamily::MathItalic, 20.0f);
  const float cx = wx / 2.0f + 1.6f;  // leaning over an italic letter
  const float h = std::fmin(std::fmax(0.45f * wx, 3.6f), 40.0f);
  const MathBox hat = lay(R"(["a","hat",["i","x"]])");
  EXPECT_NEAR(hat.width, wx, kTol);
  // The accent's lower edge is 2 above the body, at 10.8 + 2 = 12.8, and a hat's box reaches 4.4
  // further, to 17.2. Its tip is drawn at 16, inside that.
  EXPECT_NEAR(hat.ascent, 12.8f + 4.4f, kTol);
  EXPECT_FALSE(hat.single_letter);
  const MathPolyline& p = *items<MathPolyline>(hat).at(0);
  ASSERT_EQ(p.points.size(), 3u);
  EXPECT_NEAR(p.points[0].x, cx - h, kTol);
  EXPECT_NEAR(p.points[1].x, cx, kTol);
  EXPECT_NEAR(p.points[1].y, -16.0f, kTol);
  EXPECT_NEAR(p.stroke, 1.0f, kTol);

  // Over a number there is no lean.
  const float w10 = run_width("10", MathFamily::Math, 20.0f);
  const MathBox dot = lay(R"(["a","dot",["n","10"]])");
  ASSERT_EQ(items<MathDisc>(dot).size(), 1u);
  EXPECT_NEAR(items<MathDisc>(dot)[0]->centre.x, w10 / 2.0f, kTol);
  // The 10 is 14.8 tall, so the dot's centre is at 14.8 + 2 + 1.2 = 18 above the baseline. The
  // height follows the body, as it does for the hat.
  EXPECT_NEAR(items<MathDisc>(dot)[0]->centre.y, -(14.8f + 2.0f + 1.2f), kTol);
  EXPECT_NEAR(items<MathDisc>(dot)[0]->radius, 1.1f, kTol);

  EXPECT_EQ(items<MathDisc>(lay(R"(["a","ddot",["i","x"]])")).size(), 2u);
  EXPECT_EQ(items<MathRect>(lay(R"(["a","bar",["i","x"]])")).size(), 1u);
  EXPECT_EQ(items<MathPolyline>(lay(R"(["a","vec",["i","x"]])")).size(), 2u);
  const MathBox ringed = lay(R"(["a","ring",["i","A"]])");
  const std::vector<const MathRing*> ring = items<MathRing>(ringed);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_NEAR(ring[0]->radius, 1.6f, kTol);
  EXPECT_NEAR(ring[0]->stroke, 0.8f, kTol);

  // Any other name draws a wave of 13 points across 2h.
  const MathBox wave = lay(R"(["a","tilde",["i","x"]])");
  const std::vector<const MathPolyline*> w = items<MathPolyline>(wave);
  ASSERT_EQ(w.size(), 1u);
  ASSERT_EQ(w[0]->points.size(), 13u);
  EXPECT_NEAR(w[0]->points[0].x, cx - h, kTol);
  EXPECT_NEAR(w[0]->points[12].x, cx + h, kTol);
  // Twelve steps make one full turn of the sine, so a step is 30 degrees and point 3 is at the
  // crest: the middle line at 14.4 and 1.2 above it.
  EXPECT_NEAR(w[0]->points[3].y, -(12.8f + 1.6f) - 1.2f, kTol);  // sin 90°
  EXPECT_NEAR(wave.width, wx, kTol);
}

// ---- large operators ---------------------------------------------------------

TEST_F(MathLayoutTest, SumWithLimitsStackedInDisplayAndAtTheSideInText) {
  const std::string sum = R"(["L","∑",["g",[["i","i"],["o","="],["n","1"]]],["i","n"]])";
  const float lo_w = width(R"(["g",[["i","i"],["o","="],["n","1"]]])", 14.2f, false, 20.0f);
  const float hi_w = run_width("n", MathFamily::MathItalic, 14.2f);

  // Display: the sign at 1.45 E on the axis, limits centred 0.12 E away.
  const MathBox d = lay(sum);
  const MathText& sigma = text(d, "∑");
  EXPECT_NEAR(em_of(sigma), 29.0f, kTol);
  const float sw = run_width("∑", MathFamily::Math, 29.0f);
  const float w = std::fmax(std::fmax(sw, lo_w), hi_w);
  // y moves the sign so that its middle lies on the axis. At 29, a = 22.33 and dn = 7.25, so y =
  // -6 + 7.54 = 1.54. The sign then reaches 20.79 above and 8.79 below the baseline, and the
  // middle of that is 6 up.
  const float a = 0.77f * 29.0f, dn = 0.25f * 29.0f, y = -6.0f + (a - dn) / 2.0f;
  EXPECT_NEAR(baseline_y(sigma), y, kTol);
  EXPECT_NEAR(sigma.pos.x, (w - sw) / 2.0f, kTol);
  EXPECT_NEAR(text(d, "n").pos.x, (w - hi_w) / 2.0f, kTol);
  // From the sign's top, 2.4 of air and the limit's own descent: 20.79 + 2.4 + 0.284 = 23.47
  // above. Below it is 8.79 + 2.4 + 10.508 = 21.70, where the height is that of the 1 in the lower
  // limit.
  EXPECT_NEAR(baseline_y(text(d, "n")), -((a - y) + 2.4f + 0.02f * 14.2f), kTol);
  EXPECT_NEAR(text(d, "i").pos.x, (w - lo_w) / 2.0f, kTol);
  EXPECT_NEAR(baseline_y(text(d, "i")), (dn + y) + 2.4f + 0.74f * 14.2f, kTol);
  EXPECT_NEAR(d.width, w + 2.0f, kTol);

  // Text style: 1.1 E, limits at the right.
  const MathBox t = lay(sum, 20.0f, false);
  const float tsw = run_width("∑", MathFamily::Math, 22.0f);
  const float ta = 0.77f * 22.0f, tdn = 0.25f * 22.0f, ty = -6.0f + (ta - tdn) / 2.0f;
  EXPECT_NEAR(em_of(text(t, "∑")), 22.0f, kTol);
  EXPECT_NEAR(text(t, "n").pos.x, tsw + 0.8f, kTol);
  // At the side the limits hang near the sign's corners: at 22 the top is 17.22, so the upper
  // baseline is 17.22 - 7 + 0.284 = 10.50 up. The lower is 5.22 - 2 + 5.254 = 8.47 down, using
  // half of the limit's height.
  EXPECT_NEAR(baseline_y(text(t, "n")), -((ta - ty) - 7.0f + 0.02f * 14.2f), kTol);
  EXPECT_NEAR(text(t, "i").pos.x, tsw, kTol);
  EXPECT_NEAR(baseline_y(text(t, "i")), (tdn + ty) - 2.0f + 0.5f * 0.74f * 14.2f, kTol);
  EXPECT_NEAR(t.width, tsw + std::fmax(lo_w, hi_w) + 2.4f, kTol);
}

// An integral is set larger than a sum, 1.75 of the size in display style and 1.25 in text style,
// and its limits stay at the right even in display style. The centring on the axis is the same: a
// = 32.55, dn = 9.1, y = 5.725.
TEST_F(MathLayoutTest, IntegralsKeepTheirLimitsAtTheSide) {
  const MathBox d = lay(R"(["L","∫",["n","0"],["i","t"]])");
  const float sw = run_width("∫", MathFamily::Math, 35.0f);
  EXPECT_NEAR(em_of(text(d, "∫")), 35.0f, kTol);
  const float a = 0.93f * 35.0f, dn = 0.26f * 35.0f, y = -6.0f + (a - dn) / 2.0f;
  EXPECT_NEAR(baseline_y(text(d, "∫")), y, kTol);
  EXPECT_NEAR(text(d, "t").pos.x, sw, kTol);
  EXPECT_NEAR(text(d, "0").pos.x, sw - 3.6f, kTol);  // pulled under the slant
  EXPECT_NEAR(baseline_y(text(d, "0")), (dn + y) - 2.0f + 0.5f * 0.74f * 14.2f, kTol);
  // The upper limit (ascent 10.508) reaches above the sign.
  EXPECT_NEAR(d.ascent, (a - y) - 7.0f + 0.284f + 10.508f, kTol);
  EXPECT_NEAR(em_of(text(lay(R"(["L","∮",null,null])", 20.0f, false), "∮")), 25.0f, kTol);
}

// A word such as min is not enlarged and not moved to the axis; it stays on the baseline at the
// normal size. The limit goes below it by the word's descent, 2.4 of air and its own height: 0.4 +
// 2.4 + 7.668 = 10.468. The style changes nothing, unlike for a sum.
TEST_F(MathLayoutTest, OperatorWordsStackTheirLimitsInAnyStyle) {
  for (bool display : {true, false}) {
    const MathBox m = lay(R"(["L","min",["i","x"],null])", 20.0f, display);
    const float ww = run_width("min", MathFamily::Math, 20.0f);
    const float wx = run_width("x", MathFamily::MathItalic, 14.2f);
    const float w = std::fmax(ww, wx);
    EXPECT_NEAR(em_of(text(m, "min")), 20.0f, kTol);
    EXPECT_NEAR(text(m, "x").pos.x, (w - wx) / 2.0f, kTol);
    EXPECT_NEAR(baseline_y(text(m, "x")), 0.4f + 2.4f + 0.54f * 14.2f, kTol);
    EXPECT_NEAR(m.width, w + 2.0f, kTol);
  }
}

TEST_F(MathLayoutTest, ScriptsOnALargeOperatorAreItsLimits) {
  // The comparison expects boxes made of text items alone, since std::get throws on another type.
  // The assertion on the counts comes first and leaves the lambda early, so the loop does not read
  // past the shorter box.
  auto same = [](const MathBox& a, const MathBox& b) {
    ASSERT_EQ(a.items.size(), b.items.size());
    EXPECT_FLOAT_EQ(a.width, b.width);
    EXPECT_FLOAT_EQ(a.ascent, b.ascent);
    EXPECT_FLOAT_EQ(a.descent, b.descent);
    for (size_t i = 0; i < a.items.size(); ++i) {
      const MathText& ta = std::get<MathText>(a.items[i]);
      const MathText& tb = std::get<MathText>(b.items[i]);
      EXPECT_EQ(ta.text, tb.text);
      EXPECT_FLOAT_EQ(ta.pos.x, tb.pos.x);
      EXPECT_FLOAT_EQ(ta.pos.y, tb.pos.y);
    }
  };
  for (bool display : {true, false}) {
    same(lay(R"(["^_",["L","∑",null,null],["i","i"],["i","n"]])", 20.0f, display),
         lay(R"(["L","∑",["i","i"],["i","n"]])", 20.0f, display));
  }
  // The limits written inside the operator give way to the scripts.
  const MathBox only_upper = lay(R"(["^",["L","∑",["i","a"],["i","b"]],["i","c"]])");
  std::vector<std::string> shown;
  for (const MathText* t : texts(only_upper)) shown.push_back(t->text);
  // One script is enough to replace both inner limits: the upper b becomes c, and the lower a goes
  // too, although no subscript was given for it.
  EXPECT_EQ(shown, (std::vector<std::string>{"∑", "c"}));
  same(only_upper, lay(R"(["L","∑",null,["i","c"]])"));
}

// ---- delimiters ---------------------------------------------------------------

TEST_F(MathLayoutTest, DelimitersAroundShortBodiesAreTheFontsGlyphs) {
  const MathBox d = lay(R"j(["d","(",")",["i","x"]])j");
  const float wo = run_width("(", MathFamily::Math, 20.0f);
  const float wc = run_width(")", MathFamily::Math, 20.0f);
  const float wx = run_width("x", MathFamily::MathItalic, 20.0f);
  ASSERT_EQ(texts(d).size(), 3u);
  EXPECT_TRUE(items<MathPolyline>(d).empty());
  EXPECT_NEAR(text(d, "x").pos.x, wo + 0.8f, kTol);
  EXPECT_NEAR(text(d, ")").pos.x, wo + 1.6f + wx, kTol);
  EXPECT_NEAR(d.width, wo + 1.6f + wx + wc, kTol);
  EXPECT_FLOAT_EQ(d.ascent, 14.8f);
  EXPECT_FLOAT_EQ(d.descent, 4.4f);
  // A missing open delimiter leaves 0.05 E.
  const MathBox half = lay(R"(["d","","|",["i","x"]])");
  EXPECT_NEAR(text(half, "x").pos.x, 1.0f + 0.8f, kTol);
  // The open side leaves room but no empty text item: just the bar and the x are there.
  EXPECT_EQ(texts(half).size(), 2u);
}

// The a/b fraction is 20.95 + 12.95 = 33.9 high, more than a glyph at 20 covers, so the delimiters
// are drawn as lines. They reach 1.6 beyond the body at the top and at the bottom and are 0.45 em,
// 9, wide.
TEST_F(MathLayoutTest, DelimitersAroundTallBodiesAreDrawnToSize) {
  const std::string frac = R"(["f",["i","a"],["i","b"]])";
  const MathBox body = lay(frac);
  // Guards the premise: with a shorter body the glyphs would be used and the checks on lines below
  // would mean nothing.
  ASSERT_GT(body.ascent + body.descent, 23.0f);
  const float top = -(body.ascent + 1.6f), bottom = body.descent + 1.6f;

  const MathBox d = lay(R"j(["d","(",")",)j" + frac + "]");
  const std::vector<const MathPolyline*> arcs = items<MathPolyline>(d);
  ASSERT_EQ(arcs.size(), 2u);
  ASSERT_EQ(arcs[0]->points.size(), 17u);
  EXPECT_NEAR(arcs[0]->points[0].x, 0.7f * 9.0f, kTol);
  EXPECT_NEAR(arcs[0]->points[0].y, top, kTol);
  EXPECT_NEAR(arcs[0]->points[8].x, 0.25f * 9.0f, kTol);  // the bulge, at mid height
  EXPECT_NEAR(arcs[0]->points[16].y, bottom, kTol);
  EXPECT_NEAR(arcs[0]->stroke, 1.5f, kTol);
  // The close arc starts after the open one (0.45 E), the inner spaces
  // (0.1 E) and the body.
  EXPECT_NEAR(arcs[1]->points[8].x, 9.0f + 2.0f + body.width + 2.0f + 0.75f * 9.0f, kTol);
  EXPECT_NEAR(d.width, 9.0f + 2.0f + body.width + 2.0f + 9.0f, kTol);
  EXPECT_NEAR(d.ascent, body.ascent + 1.6f, kTol);
  EXPECT_NEAR(d.descent, body.descent + 1.6f, kTol);

  const MathBox floor = lay(R"(["d","⌊","⌋",)" + frac + "]");
  const std::vector<const MathPolyline*> f = items<MathPolyline>(floor);
  ASSERT_EQ(f.size(), 2u);
  ASSERT_EQ(f[0]->points.size(), 3u);
  EXPECT_NEAR(f[0]->points[2].x, 0.8f * 9.0f, kTol);
  EXPECT_NEAR(f[0]->points[2].y, bottom, kTol);

  // Braces: 49 points, the tips at mid height.
  const MathBox brace = lay(R"(["d","{","}",)" + frac + "]");
  const std::vector<const MathPolyline*> b = items<MathPolyline>(brace);
  ASSERT_EQ(b.size(), 2u);
  ASSERT_EQ(b[0]->points.size(), 49u);
  // The points run from top to bottom. Number 24 of 49 is the tip in the middle, and number 12, a
  // quarter down, lies on the straight part at 0.45 of the width.
  EXPECT_NEAR(b[0]->points[24].x, 0.08f * 9.0f, kTol);
  EXPECT_NEAR(b[0]->points[0].x, 0.82f * 9.0f, kTol);
  EXPECT_NEAR(b[0]->points[12].x, 0.45f * 9.0f, kTol);

  // Texts that are not delimiters stay glyphs at normal size.
  const MathBox xs = lay(R"(["d","x","x",)" + frac + "]");
  EXPECT_TRUE(items<MathPolyline>(xs).empty());
  // Two x as delimiters and the a and b of the fraction make four texts. Such delimiters do not
  // grow with the body.
  EXPECT_EQ(texts(xs).size(), 4u);
  EXPECT_NEAR(em_of(*texts(xs).front()), 20.0f, kTol);
}

// Calls the drawing directly with ascent 20, descent 10 and size 20, so the box must have just
// these heights. Points start at the top, y = -20. A closing shape mirrors its opening one, so
// their first points add up to 1: 0.8 and 0.2 for square brackets, 0.7 and 0.3 for round ones,
// 0.82 and 0.18 for braces.
TEST_F(MathLayoutTest, DrawnDelimiterShapes) {
  struct Case {
    const char* text;
    std::vector<size_t> points;  // of each polyline
    float first_x;               // of the first point, in units of 0.45 E
  };
  const std::vector<Case> cases = {
      {"[", {4}, 0.8f}, {"]", {4}, 0.2f}, {"⌈", {3}, 0.8f}, {"⌉", {3}, 0.2f},  {"|", {2}, 0.5f},
      {"‖", {2, 2}, 0.35f}, {"⟨", {3}, 0.8f}, {"⟩", {3}, 0.2f}, {")", {17}, 0.3f}, {"}", {49}, 0.18f},
  };
  for (const Case& c : cases) {
    const MathBox box = math_draw_delimiter(ctx(), c.text, 20.0f, 10.0f, 20.0f);
    const std::vector<const MathPolyline*> lines = items<MathPolyline>(box);
    ASSERT_EQ(lines.size(), c.points.size()) << c.text;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]->points.size(), c.points[i]) << c.text;
    EXPECT_NEAR(lines[0]->points[0].x, c.first_x * 9.0f, kTol) << c.text;
    EXPECT_NEAR(lines[0]->points[0].y, -20.0f, kTol) << c.text;
    EXPECT_FLOAT_EQ(box.width, 9.0f) << c.text;
    EXPECT_FLOAT_EQ(box.ascent, 20.0f) << c.text;
    EXPECT_FLOAT_EQ(box.descent, 10.0f) << c.text;
  }
  // ⟨ points at the middle, (descent - ascent) / 2.
  EXPECT_NEAR(items<MathPolyline>(math_draw_delimiter(ctx(), "⟨", 20.0f, 10.0f, 20.0f))[0]->points[1].y, -5.0f,
              kTol);
  // The stroke is at least 1.3.
  EXPECT_NEAR(items<MathPolyline>(math_draw_delimiter(ctx(), "|", 5.0f, 1.0f, 10.0f))[0]->stroke, 1.3f, kTol);
  // Anything else is its glyph at its own height.
  const MathBox other = math_draw_delimiter(ctx(), "/", 20.0f, 10.0f, 20.0f);
  // The asked height of 20 is ignored for such a text: its box is 14.8 high, as in a plain text
  // run.
  EXPECT_EQ(texts(other).size(), 1u);
  EXPECT_FLOAT_EQ(other.ascent, 14.8f);
}

// ---- matrices --------------------------------------------------------------------

TEST_F(MathLayoutTest, MatrixRowsAndColumnsCentredOnTheAxis) {
  const MathBox m = lay(R"j(["m",[[["i","a"],["n","ee"]],[["i","c"]]],"(",")"])j");
  const float wa = run_width("a", MathFamily::MathItalic, 20.0f);
  const float wee = run_width("ee", MathFamily::Math, 20.0f);
  const float wc = run_width("c", MathFamily::MathItalic, 20.0f);
  // A column is as wide as its widest cell, and the narrower cells are centred in it.
  const float c0 = std::fmax(wa, wc);
  const float body_w = c0 + 16.0f + wee;
  // Rows 14 + 4 each, 5.6 apart: H = 41.6, top = 6 + 20.8.
  const float left = 9.0f + 3.6f;
  EXPECT_NEAR(text(m, "a").pos.x, left + (c0 - wa) / 2.0f, kTol);
  EXPECT_NEAR(text(m, "ee").pos.x, left + c0 + 16.0f, kTol);
  EXPECT_NEAR(text(m, "c").pos.x, left + (c0 - wc) / 2.0f, kTol);
  EXPECT_NEAR(baseline_y(text(m, "a")), -12.8f, kTol);
  EXPECT_NEAR(baseline_y(text(m, "c")), 10.8f, kTol);
  EXPECT_NEAR(m.width, left + body_w + 3.6f + 9.0f, kTol);
  // The parentheses reach 0.06 E beyond the body (ascent 26.8, descent 14.8).
  const std::vector<const MathPolyline*> arcs = items<MathPolyline>(m);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_NEAR(arcs[0]->points.front().y, -28.0f, kTol);
  EXPECT_NEAR(arcs[0]->points.back().y, 16.0f, kTol);
  EXPECT_NEAR(m.ascent, 28.0f, kTol);
  EXPECT_NEAR(m.descent, 16.0f, kTol);
}

// A letter of the alignment text stands for a column and the text repeats when it is shorter than
// the row: with "l" the second column is left-aligned too. The texts "l" and "rl" put 20 between
// the first two columns, while "c" and an unknown letter centre with 16.
TEST_F(MathLayoutTest, MatrixAlignmentsAndDelimiters) {
  const std::string rows = R"([[["n","1"],["n","2"]],[["n","333"],["n","444"]]])";
  const float w1 = run_width("1", MathFamily::Math, 20.0f);
  const float w3 = run_width("333", MathFamily::Math, 20.0f);
  struct Case {
    const char* align;
    float gap, x1, x2;  // the gap after column 0, where "1" and "2" start
  };
  const std::vector<Case> cases = {
      {"l", 20.0f, 0.0f, w3 + 20.0f},
      {"rl", 20.0f, w3 - w1, w3 + 20.0f},
      {"c", 16.0f, (w3 - w1) / 2.0f, w3 + 16.0f + (w3 - w1) / 2.0f},
      {"x", 16.0f, (w3 - w1) / 2.0f, w3 + 16.0f + (w3 - w1) / 2.0f},
  };
  for (const Case& c : cases) {
    const MathBox m = lay(R"(["m",)" + rows + R"(,"","",")" + c.align + "\"]");
    EXPECT_NEAR(text(m, "1").pos.x, c.x1, kTol) << c.align;
    EXPECT_NEAR(text(m, "2").pos.x, c.x2, kTol) << c.align;
    // Both columns count as w3 wide although the second holds 444, because the digits of the face
    // have equal widths.
    EXPECT_NEAR(m.width, 2.0f * w3 + c.gap, kTol) << c.align;  // no delimiter spaces
    EXPECT_TRUE(items<MathPolyline>(m).empty());
  }
  // "rl" has no gap after an odd column.
  const MathBox rl = lay(R"(["m",[[["n","1"],["n","2"],["n","3"]]],"","","rl"])");
  const float w2 = run_width("2", MathFamily::Math, 20.0f);
  // With "rl" the columns form pairs. The 20 stands between columns 0 and 1, and column 2 follows
  // column 1 directly, so the 3 starts at w1 + 20 + w2.
  EXPECT_NEAR(text(rl, "3").pos.x, w1 + 20.0f + w2, kTol);

  // An empty open text and a bar: the spaces on both sides, a bar at the right.
  const MathBox bar = lay(R"(["m",)" + rows + R"j(,"","|"])j");
  const float body = 2.0f * w3 + 16.0f;
  // One delimiter is enough to bring in the space of 3.6 on both sides. The empty side adds no
  // width of its own, so the body starts at 3.6 and not at 0.
  EXPECT_NEAR(text(bar, "333").pos.x, 3.6f, kTol);
  const std::vector<const MathPolyline*> lines = items<MathPolyline>(bar);
  ASSERT_EQ(lines.size(), 1u);
  // The bar stands in the middle of its 9 wide cell, hence the 4.5.
  EXPECT_NEAR(lines[0]->points[0].x, 3.6f + body + 3.6f + 4.5f, kTol);
  EXPECT_NEAR(bar.width, 3.6f + body + 3.6f + 9.0f, kTol);
}

// With no rows the height is 0 and the top lies on the axis, 6 up. The bottom would also be at 6
// up, a descent of -6, which is held at 0. The parentheses then run from 6 + 1.2 = 7.2 above to
// 1.2 below, and the total width is 9 + 3.6 + 3.6 + 9 = 25.2.
TEST_F(MathLayoutTest, EmptyMatrixReachesUpToTheAxis) {
  const MathBox body = lay(R"(["m",[],"",""])");
  EXPECT_FLOAT_EQ(body.width, 0.0f);
  EXPECT_NEAR(body.ascent, 6.0f, kTol);
  EXPECT_FLOAT_EQ(body.descent, 0.0f);
  const MathBox m = lay(R"j(["m",[],"(",")"])j");
  const std::vector<const MathPolyline*> arcs = items<MathPolyline>(m);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_NEAR(arcs[0]->points.front().y, -7.2f, kTol);
  EXPECT_NEAR(arcs[0]->points.back().y, 1.2f, kTol);
  EXPECT_NEAR(m.width, 9.0f + 3.6f + 3.6f + 9.0f, kTol);
}

// ---- measuring ---------------------------------------------------------------------

TEST_F(MathLayoutTest, TypesetValueMeasuresOrExplains) {
  struct Case {
    const char* tree;
    float size;
    const char* error;  // nullptr: measured
  };
  const std::vector<Case> cases = {
      {R"(["g",[]])", 21.0f, "empty or not finite: 0 x 0+0"},
      {R"(["s",-1])", 21.0f, "empty or not finite: -21 x 0+0"},
      {R"(["s",0.5])", 5.0f, nullptr},
      {R"(["g",[["s",1],["s",-1]]])", 10.0f, "empty or not finite: 0 x 0+0"},
      {R"(["g","x"])", 21.0f, "g: row"},
      {R"(["q"])", 21.0f, "unknown node q with 0 arguments"},
      {"7", 21.0f, "not a node: 7"},
  };
  for (const Case& c : cases) {
    const MathTypesetResult r = math_typeset_value(fonts_, J(c.tree), c.size);
    if (c.error != nullptr) {
      ASSERT_FALSE(r.ok()) << c.tree;
      EXPECT_EQ(r.error(), c.error) << c.tree;
    } else {
      EXPECT_TRUE(r.ok()) << c.tree;
    }
  }
  const MathTypesetResult space = math_typeset_value(fonts_, J(R"(["s",1])"), 21.0f);
  ASSERT_TRUE(space.ok());
  EXPECT_FLOAT_EQ(space->width, 21.0f);
  EXPECT_FLOAT_EQ(space->ascent, 0.0f);
  EXPECT_FLOAT_EQ(space->descent, 0.0f);
  // Measured in display style: a fraction keeps its parts at full size.
  const MathTypesetResult frac = math_typeset_value(fonts_, J(R"(["f",["i","a"],["i","b"]])"), 21.0f);
  ASSERT_TRUE(frac.ok());
  EXPECT_NEAR(frac->width, width(R"(["f",["i","a"],["i","b"]])", 21.0f, true), kTol);

  EXPECT_EQ(math_float_text(12.5f), "12.5");
  // The shortest decimal that stands for the float is written, so 0.1f does not show its binary
  // error, and small values come without an exponent. The sign of -0 is kept.
  EXPECT_EQ(math_float_text(0.1f), "0.1");
  EXPECT_EQ(math_float_text(-0.0f), "-0");
  EXPECT_EQ(math_float_text(1e-5f), "0.00001");
  EXPECT_EQ(math_float_text(NAN), "NaN");
  EXPECT_EQ(math_float_text(-INFINITY), "-inf");
}

TEST_F(MathLayoutTest, ANonFiniteBoxIsReported) {
  // A checked tree measures finite; an overflowing space does not.
  const MathTypesetResult huge = math_typeset_value(fonts_, J(R"(["s",1e300])"), 21.0f);
  ASSERT_FALSE(huge.ok());
  EXPECT_EQ(huge.error(), "empty or not finite: inf x 0+0");
}

// ---- line breaking -----------------------------------------------------------

class MathLinesTest : public MathLayoutTest {
 protected:
  // Three parts of the equation, each laid out as its own group at 21.
  static constexpr const char* kP1 = R"([["i","c"],["o","="],["f",["i","a"],["i","b"]]])";
  // Starts with a minus on purpose: after a space and at the start of a group it is a sign in both
  // places, so the part is as wide alone as within the equation and the widths can be added.
  static constexpr const char* kP2 = R"([["o","−"],["i","x"],["o","+"],["i","y"]])";
  static constexpr const char* kP3 = R"([["i","z"],["p",","],["i","w"]])";

  // Cuts off the outer square brackets, so "[A,B]" gives "A,B" and the parts can be joined into
  // one flat group. Nested groups would hide the spaces between the parts from the top level.
  static std::string items_of(const char* part) { return std::string(part).substr(1, std::string(part).size() - 2); }
  std::string tree(const char* space1, const char* space2) const {
    return R"(["g",[)" + items_of(kP1) + "," + space1 + "," + items_of(kP2) + "," + space2 + "," +
           items_of(kP3) + "]]";
  }
  float part_width(const char* part) const { return width(R"(["g",)" + std::string(part) + "]", 21.0f); }
};

TEST_F(MathLinesTest, AnEquationThatFitsIsOneLine) {
  const std::string t = tree(R"(["s",1])", R"(["s",1])");
  // The room given is exactly the width of the equation, which pins the limit: equal still fits.
  const float w = width(t, 21.0f);
  const std::vector<MathBox> lines = math_equation_lines(ctx(), J(t), 21.0f, w);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(lines[0].width, w);
}

TEST_F(MathLinesTest, AWideEquationBreaksAtItsSpacesGreedily) {
  const float w1 = part_width(kP1), w2 = part_width(kP2), w3 = part_width(kP3);
  // The spaces differ so that the one at the break is 1.5 em. It must vanish there and add nothing
  // to either line.
  const std::string t = tree(R"(["s",1])", R"(["s",1.5])");
  // Room for the first two parts and the em between them, not for the third.
  const float room = w1 + 21.0f + w2 + 1.0f;
  ASSERT_GT(width(t, 21.0f), room);
  // The third part with one em before it would need more than the room, so a greedy fill has to
  // stop after two parts.
  ASSERT_GT(room - 1.0f + 21.0f + w3, room);
  const std::vector<MathBox> lines = math_equation_lines(ctx(), J(t), 21.0f, room);
  ASSERT_EQ(lines.size(), 2u);
  // Parts on one line stand exactly one em apart.
  EXPECT_NEAR(lines[0].width, w1 + 21.0f + w2, kTol);
  EXPECT_NEAR(lines[1].width, w3, kTol);
  // Broken lines keep the full size of 21; shrinking comes in when a single line is still too
  // wide.
  EXPECT_NEAR(em_of(*texts(lines[0]).front()), 21.0f, kTol);

  // A narrower room puts each part on its own line.
  const std::vector<MathBox> three = math_equation_lines(ctx(), J(t), 21.0f, w1 + w2);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_NEAR(three[1].width, w2, kTol);
}

TEST_F(MathLinesTest, SmallSpacesDoNotBreakAndLeadingSpacesStay) {
  // Only spaces of 0.99 em or more break.
  const std::string small = tree(R"(["s",0.98])", R"(["s",0.25])");
  const float ws = width(small, 21.0f);
  const std::vector<MathBox> one = math_equation_lines(ctx(), J(small), 21.0f, ws * 0.8f);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(em_of(*texts(one[0]).front()), 21.0f * 0.8f, 0.01f);
  // A wide space at the start of the group stays in the first part.
  const std::string lead = R"(["g",[["s",2],["i","x"],["s",1],["i","y"]]])";
  const float wx = run_width("x", MathFamily::MathItalic, 21.0f);
  // The leading space is 2 * 21 = 42 wide and stays part of the first line. The 1 spare point is
  // too little for the next space and the y, which go to a break.
  const std::vector<MathBox> lines = math_equation_lines(ctx(), J(lead), 21.0f, 42.0f + wx + 1.0f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].width, 42.0f + wx, kTol);
}

TEST_F(MathLinesTest, ALineThatStillDoesNotFitShrinksToSeventyPercent) {
  const std::string t = R"(["f",["i","a"],["i","b"]])";  // not a group: one part
  const float w = width(t, 21.0f);
  const std::vector<MathBox> half = math_equation_lines(ctx(), J(t), 21.0f, w / 2.0f);
  ASSERT_EQ(half.size(), 1u);
  EXPECT_NEAR(em_of(text(half[0], "a")), 14.7f, kTol);
  EXPECT_GT(half[0].width, w / 2.0f);  // clipped by the widget
  const std::vector<MathBox> most = math_equation_lines(ctx(), J(t), 21.0f, w * 0.9f);
  EXPECT_NEAR(em_of(text(most[0], "a")), 21.0f * 0.9f, 0.01f);
}

// Conditions start at 15.5 and shrink in proportion to the room, down to 0.75 * 15.5 = 11.625. The
// limit holds for the condition's own size: the parts of a fraction in text style are smaller,
// 0.71 * 15.5 = 11.005, even without shrinking.
TEST_F(MathLinesTest, ConditionsShrinkToThreeQuartersAtMost) {
  const std::string t = R"(["g",[["i","l"],["o",">"],["n","0"]]])";
  const MathBox full = math_condition_box(ctx(), J(t), 1000.0f);
  EXPECT_NEAR(em_of(text(full, "l")), 15.5f, kTol);
  // Text style: a fraction's parts are at script size.
  const MathBox frac = math_condition_box(ctx(), J(R"(["f",["i","a"],["i","b"]])"), 1000.0f);
  EXPECT_NEAR(em_of(text(frac, "a")), 0.71f * 15.5f, kTol);
  const MathBox shrunk = math_condition_box(ctx(), J(t), full.width * 0.9f);
  EXPECT_NEAR(em_of(text(shrunk, "l")), 15.5f * 0.9f, 0.01f);
  const MathBox floor = math_condition_box(ctx(), J(t), 10.0f);
  EXPECT_NEAR(em_of(text(floor, "l")), 11.625f, kTol);
}

// ---- widgets, in a headless frame ------------------------------------------------

// Dear ImGui keeps its layout cursor on whole pixels.
constexpr float kPixel = 1.0f;

// Runs the widgets in real Dear ImGui frames and judges them by how far the layout cursor moved
// and whether vertices were added to the window's draw list.
class MathWidgetTest : public MathLayoutTest {
 protected:
  // Runs one frame with a window of the given content width and the body in
  // it; gives the height the body took.
  template <class Body>
  float frame(float window_width, Body body) {
    // The calls must keep this order: NewFrame, Begin, the body, End, Render. The cursor and the
    // draw list belong to the current window, so both are read before End. Render closes the frame
    // so that the next test can start a new one; nothing displays its output.
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(window_width, 700.0f));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    // The cursor also moves past the item spacing after the last widget, so expected heights
    // include spacing() once for each item placed.
    const float y0 = ImGui::GetCursorPosY();
    // The window itself may already have put vertices into the list, so what the body drew is the
    // difference.
    vertices_before_ = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    body();
    vertices_ = ImGui::GetWindowDrawList()->VtxBuffer.Size - vertices_before_;
    const float used = ImGui::GetCursorPosY() - y0;
    ImGui::End();
    ImGui::Render();
    return used;
  }
  float spacing() const { return ImGui::GetStyle().ItemSpacing.y; }

  int vertices_before_ = 0;
  int vertices_ = 0;
};

TEST_F(MathWidgetTest, EquationBlockShowsOneLineOrSeveral) {
  const JsonValue narrow = J(R"(["g",[["i","c"],["o","="],["f",["i","a"],["i","b"]]]])");
  // The tree is written back to text because lay takes text. Size 21 and display style are what
  // the equation block uses.
  const MathBox box = lay(json_write(narrow), 21.0f);
  const MathEqRun runs[] = {{"c = a/b", 0}};
  const float used = frame(800.0f, [&] { math_ui_equation_block(&narrow, runs, IM_COL32_WHITE); });
  // The block reserves 4 more than the height of the formula, and the item spacing follows.
  EXPECT_NEAR(used, box.ascent + box.descent + 4.0f + spacing(), kPixel);
  EXPECT_GT(vertices_, 0);

  // Too wide for a narrow window: two lines, each in its own rectangle.
  const JsonValue wide = J(R"(["g",[["i","abcd"],["s",1],["i","efgh"]]])");
  float room = 0.0f;
  const float used_wide = frame(100.0f, [&] {
    // Read inside the frame, because the window's padding takes part of the 100. At least 80 is
    // assumed, and the same room goes to math_equation_lines below, so both break the equation at
    // the same place.
    room = std::fmax(ImGui::GetContentRegionAvail().x, 80.0f);
    math_ui_equation_block(&wide, runs, IM_COL32_WHITE);
  });
  const MathFontSet& f = fonts_;
  const std::vector<MathBox> lines =
      math_equation_lines(MathContext{&f, IM_COL32_WHITE, IM_COL32_WHITE}, wide, 21.0f, room);
  ASSERT_GE(room, 80.0f);
  ASSERT_EQ(lines.size(), 2u);
  float expected = 0.0f;
  // Each line is an item of its own with its own 4 of padding and its own spacing, so two lines
  // cost both twice. The tolerance is doubled for the same reason: the cursor may round after each
  // line.
  for (const MathBox& l : lines) expected += l.ascent + l.descent + 4.0f + spacing();
  EXPECT_NEAR(used_wide, expected, 2.0f * kPixel);
}

TEST_F(MathWidgetTest, ABrokenTreeShowsTheEquationAsText) {
  const JsonValue broken = J(R"(["g",[["i","c"],["o"]]])");
  // Confirms the premise: an operator node without its text does not pass the tree check, so the
  // block has to fall back to the runs.
  ASSERT_TRUE(math_check_tree(broken).has_value());
  const MathEqRun runs[] = {{"c = A", 0}, {"260", 2}, {" × F", 0}};
  // The fallback is one line of prose at 20, and size_per_em turns the em into the line height of
  // the face.
  const float line = 20.0f * fonts_.prose.size_per_em;
  const float used = frame(800.0f, [&] { math_ui_equation_block(&broken, runs, IM_COL32_WHITE); });
  EXPECT_NEAR(used, line + spacing(), kPixel);
  EXPECT_GT(vertices_, 0);
  // No tree at all: the same.
  EXPECT_NEAR(frame(800.0f, [&] { math_ui_equation_block(nullptr, runs, IM_COL32_WHITE); }), line + spacing(),
              kPixel);
  // In a narrow window the runs wrap between words.
  const MathEqRun long_runs[] = {{"concentration = absorbance × factor × dilution / path", 0}};
  // More than two lines of height shows that the single long run was wrapped and not cut off at
  // the window's edge.
  EXPECT_GT(frame(120.0f, [&] { math_ui_equation_block(nullptr, long_runs, IM_COL32_WHITE); }),
            2.0f * line);
}

TEST_F(MathWidgetTest, ConditionRowsShowTheFormulaOrTheText) {
  const JsonValue tree = J(R"(["g",[["i","l"],["o",">"],["n","0"]]])");
  const MathBox box = math_condition_box(ctx(), tree, 1000.0f);
  const float used = frame(800.0f, [&] {
    math_ui_condition_row(IM_COL32_WHITE, IM_COL32(255, 0, 0, 255), &tree, JsonValue("l > 0"));
  });
  // The row is as high as the formula with 2 added or as a line of text, whichever is more, so a
  // low formula does not make the row lower than its neighbours.
  EXPECT_NEAR(used, std::fmax(box.ascent + box.descent + 2.0f, ImGui::GetTextLineHeight()) + spacing(), kPixel);
  // Without a tree the text is shown, a number as it was written.
  const float text_h = frame(800.0f, [&] {
    math_ui_condition_row(IM_COL32_WHITE, IM_COL32_WHITE, nullptr, J("1.50"));
  });
  // Without a formula the row is exactly one line of text and its spacing.
  EXPECT_NEAR(text_h, ImGui::GetTextLineHeight() + spacing(), kPixel);
}

}}  // namespace
}  // namespace qd::desktop
