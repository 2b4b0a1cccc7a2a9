// The window's state and frame, driven without a window: a Dear ImGui context
// with the interface fonts, frames run by hand, keys fed through io, workers
// and textures replaced by recorders. Covers the answer headings, which
// worker results are applied, the theme switch's redraw rule and colours, the
// page actions, and the keyboard: Ctrl+K, Ctrl+Enter, Enter and Esc.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <cfloat>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_ui.h"
#include "platform/fonts.h"
#include "form/form.h"
#include "form/form_reading.h"
#include "../support/form_rows.h"
#include "pack/units_written.h"
#include "runtime/py.h"
#include "solve/engine.h"
#include "solve/request.h"
#include "text/num_text.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// GLFW's key codes, which the window's backend puts in io.KeysDown.
constexpr int kKeyEnter = 257;
constexpr int kKeyKeypadEnter = 335;
constexpr int kKeyEscape = 256;
constexpr int kKeyUp = 265;
constexpr int kKeyDown = 264;
constexpr int kKeyK = 75;
constexpr int kKeyV = 86;
constexpr int kKeyA = 65;
constexpr int kKeyC = 67;

constexpr std::string_view kDilution = "cmb_c1v1_dilution";

// Textures that are only counted.
class CountingTextures : public TextureStore {
 public:
  ImTextureID create(std::string_view name, const FigureImage&) override {
    names.emplace_back(name);
    ++live;
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(++made));
  }
  void release(ImTextureID) override { --live; }

  int made = 0;
  int live = 0;
  std::vector<std::string> names;
};

// A figure of 520 x 340 drawn at the window's scale.
RenderedFigure full_size_figure(std::string slug) {
  RenderedFigure f;
  f.slug = std::move(slug);
  f.title = "Title of " + f.slug;
  auto image = std::make_shared<FigureImage>();
  image->width = static_cast<uint32_t>(520 * kFigureScale);
  image->height = static_cast<uint32_t>(340 * kFigureScale);
  image->pixels.assign(size_t{image->width} * image->height * 4, 255);
  f.image = std::move(image);
  return f;
}

RenderedFigure figure(std::string slug, bool with_image = true) {
  RenderedFigure f;
  f.slug = std::move(slug);
  f.title = "Title of " + f.slug;
  f.caption = "caption";
  f.svg = "<svg/>";
  if (with_image) {
    auto image = std::make_shared<FigureImage>();
    image->width = 2;
    image->height = 1;
    image->pixels.assign(8, 255);
    f.image = std::move(image);
  }
  return f;
}

ComputedAnswer answer(std::string outcome, std::string message = "") {
  ComputedAnswer a;
  a.solved = outcome == "SOLVED";
  a.outcome = std::move(outcome);
  a.message = std::move(message);
  a.elapsed_ms = 1.5;
  if (a.solved) {
    a.lines.push_back(AnswerLine{"V1", "volume of stock", "0.5", "0.5", "mL"});
    a.explanation = "Dilute the stock.";
  }
  return a;
}

WorkerResult computed(uint64_t sequence, uint64_t page_id, bool dark, ComputedAnswer a,
                      std::vector<RenderedFigure> figures = {}) {
  return WorkerResult{ComputedResult{std::move(a), "{\"key\":\"k\"}", std::move(figures)}, sequence,
                      dark, page_id};
}

WorkerResult rerendered(uint64_t sequence, uint64_t figures_id, bool dark,
                        std::vector<RenderedFigure> figures) {
  return WorkerResult{RerenderedResult{std::move(figures)}, sequence, dark, figures_id};
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1320.0f, 860.0f);
    io.DeltaTime = 1.0f / 60.0f;
    io.KeyMap[ImGuiKey_Enter] = kKeyEnter;
    io.KeyMap[ImGuiKey_KeyPadEnter] = kKeyKeypadEnter;
    io.KeyMap[ImGuiKey_Escape] = kKeyEscape;
    io.KeyMap[ImGuiKey_UpArrow] = kKeyUp;
    io.KeyMap[ImGuiKey_DownArrow] = kKeyDown;
    fonts_install(context_);

    AppServices services;
    services.start_compute = [this](ComputeJob job) {
      compute_jobs.push_back(std::move(job));
      return true;
    };
    services.start_rerender = [this](RerenderJob job) {
      rerender_jobs.push_back(std::move(job));
      return true;
    };
    auto store = std::make_unique<CountingTextures>();
    textures = store.get();
    services.textures = std::move(store);
    app = std::make_unique<App>(/*dark=*/true, std::move(services));
    app_apply_theme(true);
  }

  void TearDown() override {
    app.reset();
    ImGui::DestroyContext(context_);
  }

  void frame() {
    ImGui::NewFrame();
    app_update(*app);
    ImGui::Render();
  }

  // A key pressed for one frame and released in the next.
  void press(int key, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[key] = true;
    frame();
    io.KeysDown[key] = false;
    io.KeyCtrl = false;
    frame();
  }

  void type(std::string_view text) {
    for (char c : text) ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(c));
    frame();
  }

  // Ctrl+K's request, answered within a few frames.
  void focus_search_box() {
    app->focus_search = true;
    for (int i = 0; i < 4 && app->focus_search; ++i) frame();
    EXPECT_FALSE(app->focus_search);
    EXPECT_NE(ImGui::GetActiveID(), 0u);
  }

  // Clicks the item `id` (a label's "###" part) of the window `window_name`
  // the way a user does: the pointer is moved along the window's middle row
  // until the item is hovered, then pressed and released. False when no
  // point of that row hovers the item.
  bool click(const char* window_name, const char* id) {
    ImGuiWindow* window = ImGui::FindWindowByName(window_name);
    if (window == nullptr) return false;
    const ImGuiID target = window->GetID(id);
    ImGuiIO& io = ImGui::GetIO();
    const float y = window->Pos.y + window->Size.y * 0.5f;
    const float left = window->Pos.x;
    bool hovered = false;
    for (float x = left + window->Size.x - 1.0f; x > left && !hovered; x -= 4.0f) {
      io.MousePos = ImVec2(x, y);
      frame();
      hovered = ImGui::GetHoveredID() == target;
    }
    if (!hovered) return false;
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    return true;
  }

  // The characters the last frame drew, each with the middle of its glyph
  // on the screen, read back from the draw lists: window by window in
  // drawing order, a line feed (at no place) where a line ends; a blank
  // draws nothing, so the text has none.
  struct DrawnChar {
    std::string utf8;
    ImVec2 centre;
  };
  static std::vector<DrawnChar> drawn_chars() {
    std::map<std::pair<float, float>, const ImFontGlyph*> glyphs;
    for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
      for (const ImFontGlyph& g : font->Glyphs) {
        if (g.Visible) glyphs.emplace(std::pair(g.U0, g.V0), &g);
      }
    }
    std::vector<DrawnChar> text;
    for (ImGuiWindow* window : GImGui->Windows) {
      if (!window->WasActive) continue;
      const ImDrawList& list = *window->DrawList;
      float line_y = -FLT_MAX;
      for (const ImDrawCmd& cmd : list.CmdBuffer) {
        const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
        // A glyph is a quad of two triangles (a, b, c), (a, c, d) over four
        // new vertices; other shapes' triangles are stepped over.
        for (unsigned i = 0; i + 6 <= cmd.ElemCount;) {
          const bool quad = idx[i + 1] == idx[i] + 1 && idx[i + 2] == idx[i] + 2 && idx[i + 3] == idx[i] &&
                            idx[i + 4] == idx[i] + 2 && idx[i + 5] == idx[i] + 3;
          if (!quad) {
            i += 3;
            continue;
          }
          const ImDrawVert& top = list.VtxBuffer[cmd.VtxOffset + idx[i]];
          const ImDrawVert& bottom = list.VtxBuffer[cmd.VtxOffset + idx[i] + 2];
          i += 6;
          auto it = glyphs.find(std::pair(top.uv.x, top.uv.y));
          if (it == glyphs.end()) continue;
          const ImFontGlyph& g = *it->second;
          // The line's top: the glyph's top less its place below the line's.
          const float scale = g.Y1 > g.Y0 ? (bottom.pos.y - top.pos.y) / (g.Y1 - g.Y0) : 1.0f;
          const float y = top.pos.y - g.Y0 * scale;
          if (std::fabs(y - line_y) > 2.0f) text.push_back({"\n", ImVec2()});
          line_y = y;
          char utf8[5] = {};
          ImTextCharToUtf8(utf8, g.Codepoint);
          text.push_back({utf8, ImVec2((top.pos.x + bottom.pos.x) * 0.5f, (top.pos.y + bottom.pos.y) * 0.5f)});
        }
      }
    }
    return text;
  }

  // A frame, and the characters it drew (drawn_chars).
  std::string frame_text() {
    frame();
    std::string text;
    for (const DrawnChar& c : drawn_chars()) text += c.utf8;
    return text;
  }

  // Where the last frame drew the first letter of a word (without blanks).
  static std::optional<ImVec2> drawn_word(std::string_view word) {
    const std::vector<DrawnChar> chars = drawn_chars();
    for (size_t i = 0; i < chars.size(); ++i) {
      std::string run;
      for (size_t j = i; j < chars.size() && run.size() < word.size(); ++j) run += chars[j].utf8;
      if (run == word) return chars[i].centre;
    }
    return std::nullopt;
  }

  // Where the last frame drew the first letter of each run of a word's
  // letters (without blanks), in drawing order.
  static std::vector<ImVec2> drawn_words(std::string_view word) {
    const std::vector<DrawnChar> chars = drawn_chars();
    std::string text;
    std::vector<ImVec2> at;
    for (const DrawnChar& c : chars) {
      text += c.utf8;
      at.resize(text.size(), c.centre);
    }
    std::vector<ImVec2> found;
    for (size_t i = text.find(word); i != std::string::npos; i = text.find(word, i + 1)) found.push_back(at[i]);
    return found;
  }

  // A click at a point of the screen: the pointer moved there, pressed and
  // released, a frame each.
  void click_at(ImVec2 point) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = point;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }

  static std::string without_blanks(std::string_view text) {
    std::string out;
    for (char c : text) {
      if (c != ' ') out += c;
    }
    return out;
  }

  // The rectangle and colour of the last frame's drawing of a texture.
  struct DrawnImage {
    ImRect rect;
    ImU32 colour;
  };
  static std::optional<DrawnImage> drawn_image(ImTextureID texture) {
    for (ImGuiWindow* window : GImGui->Windows) {
      if (!window->WasActive) continue;
      const ImDrawList& list = *window->DrawList;
      for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.TextureId != texture || cmd.ElemCount == 0) continue;
        DrawnImage image{ImRect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX), 0};
        for (unsigned i = 0; i < cmd.ElemCount; ++i) {
          const ImDrawVert& v = list.VtxBuffer[cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + i]];
          image.rect.Add(v.pos);
          image.colour = v.col;
        }
        return image;
      }
    }
    return std::nullopt;
  }

  // The compute worker's answer to a job: the form computed by the engine.
  void answer_job(const ComputeJob& job, std::vector<RenderedFigure> figures = {}) {
    auto [computed_answer, request] = compute_capability(*job.model_entry, job.form);
    app->result_sender.send(WorkerResult{
        ComputedResult{std::move(computed_answer), std::move(request), std::move(figures)}, job.sequence,
        job.dark, job.page_id});
  }

  CapabilityPage& open(std::string_view key = kDilution, bool compute_now = false) {
    EXPECT_TRUE(app_open_capability(*app, kModelId, key, compute_now));
    return *app_capability_page(*app);
  }

  // The page of the mass for a molarity, with the concentration (in M) and
  // the molar mass (in g/mol) typed as given.
  CapabilityPage& open_molarity_page(const char* c, const char* mw) {
    CapabilityPage& page = open("cmb_mass_for_molarity");
    InputRow& conc = test::row_named(page.form, "C");
    conc.value = c;
    conc.unit = "M";
    InputRow& molar_mass = test::row_named(page.form, "MW");
    molar_mass.value = mw;
    molar_mass.unit = "g/mol";
    return page;
  }

  ImGuiContext* context_ = nullptr;
  std::vector<ComputeJob> compute_jobs;
  std::vector<RerenderJob> rerender_jobs;
  CountingTextures* textures = nullptr;
  std::unique_ptr<App> app;
};

// --- rules of the layout ----------------------------------------------------------------

// Every outcome an engine writes has a heading of its own, except a defect,
// which shows as not computed like anything unknown; only the exact code counts.
// Texts the page cuts: a figure title the planner cut inside a word loses
// the piece, and a question of any length is echoed in a few hundred characters.
TEST(AppRules, CutTitlesAndEchoes) {
  struct Case {
    const char* title;
    const char* shown;
  };
  for (const Case& c : {
           Case{"Cells per mL as dilution factor of the counted sample (1 for un... varies",
                "Cells per mL as dilution factor of the counted sample (1 for \u2026 varies"},
           Case{"Concentra...", "Concentra\u2026"},
           Case{"n0-n1, n1-n2, ...", "n0-n1, n1-n2, ..."},
           Case{"Rate vs substrate", "Rate vs substrate"},
           Case{"a... b...", "a\u2026 \u2026"},
       }) {
    EXPECT_EQ(app_figure_title(c.title), c.shown) << c.title;
  }
  const std::string question(100'000, 'q');
  const std::string echo = app_question_echo("  " + question + "  ");
  EXPECT_EQ(echo, std::string(300, 'q') + "\u2026");
  EXPECT_EQ(app_question_echo("  What is the Tm?  "), "What is the Tm?");
}

TEST(AppRules, EveryOutcomeHasAHeadingOfItsOwn) {
  const std::string_view not_computed = app_answer_heading("");
  EXPECT_EQ(not_computed, "Not computed");
  EXPECT_EQ(app_answer_heading(kOutcomeSolved), "Answer");
  std::set<std::string_view> headings;
  // This engine's codes, then one that other models' engines write.
  for (std::string_view outcome : {kOutcomeSolved, kOutcomeNeedsInput, kOutcomeInvalidInput,
                                   kOutcomeUnrecognizedFormat, kOutcomeAmbiguous,
                                   kOutcomeOutOfScope, std::string_view("NO_SOLUTION")}) {
    const std::string_view heading = app_answer_heading(outcome);
    EXPECT_NE(heading, not_computed) << outcome;
    EXPECT_TRUE(headings.insert(heading).second) << outcome << " repeats " << heading;
  }
  EXPECT_EQ(app_answer_heading(kOutcomeInternalError), not_computed);
  // The older name of a missing value reads as the engine's.
  EXPECT_EQ(app_answer_heading("MISSING_INPUT"), app_answer_heading(kOutcomeNeedsInput));
  for (std::string_view near : {"solved", "NEEDS_INPUT ", " SOLVED", "SOLVED\n", "SOLVE"}) {
    EXPECT_EQ(app_answer_heading(near), not_computed) << near;
  }
}

TEST(AppRules, NumbersTimesAndValues) {
  EXPECT_EQ(app_format_grouped(0), "0");
  EXPECT_EQ(app_format_grouped(999), "999");
  EXPECT_EQ(app_format_grouped(1000), "1,000");
  EXPECT_EQ(app_format_grouped(100000), "100,000");
  EXPECT_EQ(app_format_grouped(1234567), "1,234,567");
  EXPECT_EQ(app_format_grouped(std::numeric_limits<uint64_t>::max()), "18,446,744,073,709,551,615");

  EXPECT_EQ(app_format_elapsed(0.4567), "0.46 ms");
  EXPECT_EQ(app_format_elapsed(45.67), "45.7 ms");
  EXPECT_EQ(app_format_elapsed(456.7), "457 ms");
  EXPECT_EQ(app_format_elapsed(99.99), "100.0 ms");  // below 100 keeps its decimal

  // Cut by characters, never inside one: 2000 two-byte characters.
  std::string long_value;
  for (int i = 0; i < 2000; ++i) long_value += "\u00e9";
  const std::string shown = app_cut_value(long_value);
  EXPECT_EQ(shown, long_value.substr(0, 3000) + " \u2026");
  const std::string exact(1500, '7');
  EXPECT_EQ(app_cut_value(exact), exact);

  EXPECT_EQ(app_copy_text(AnswerLine{"V1", "", "0.5", "0.50000001", "mL"}), "0.50000001 mL");
  EXPECT_EQ(app_copy_text(AnswerLine{"n", "", "4", "4", ""}), "4");
}

TEST(AppRules, FieldWidths) {
  struct Case {
    float available, unit_text;
    FieldWidths widths;
  };
  const std::vector<Case> cases = {
      {322, 40, {218, 84}},    // a short unit: the box as it always was
      {322, 100, {188, 114}},  // a long one: as wide as its text, padding and caret
      {322, 300, {60, 242}},   // too long for the cell: the value box keeps its least
      {100, 100, {60, 84}},    // a cell too narrow for both: neither below its least
      {NAN, 100, {60, 84}},
      {322, NAN, {218, 84}},
  };
  for (const Case& c : cases) {
    const FieldWidths w = app_field_widths(c.available, c.unit_text, 6.0f);
    EXPECT_FLOAT_EQ(w.value, c.widths.value) << c.available << " / " << c.unit_text;
    EXPECT_FLOAT_EQ(w.unit, c.widths.unit) << c.available << " / " << c.unit_text;
  }
}

TEST(AppRules, CellsPerRowAndPageColumn) {
  struct Case {
    float width, cell;
    int most, cells;
  };
  const std::vector<Case> cases = {
      {700, 330, 3, 2},  {1000, 330, 3, 3}, {2000, 330, 3, 3},  {329, 330, 3, 1},
      {0, 330, 3, 1},    {-5, 330, 3, 1},   {NAN, 330, 3, 1},   {INFINITY, 330, 3, 1},
      {986, 360, 3, 2},  {900, 450, 2, 2},  {899, 450, 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app_cells_per_row(c.width, c.cell, c.most), c.cells) << c.width << " / " << c.cell;
  }
  const PageColumn narrow = app_page_column(1000.0f);
  EXPECT_FLOAT_EQ(narrow.width, 986.0f);
  EXPECT_FLOAT_EQ(narrow.left, 7.0f);
  const PageColumn wide = app_page_column(2000.0f);
  EXPECT_FLOAT_EQ(wide.width, 1180.0f);
  EXPECT_FLOAT_EQ(wide.left, 410.0f);
}

TEST(AppRules, ReadingTexts) {
  const std::vector<ReadValue> values = {{"C1", "1000", "mM"}, {"f", "10", ""}};
  EXPECT_EQ(app_read_values_text(values), "C1 = 1000 mM, f = 10");

  QuestionReading reading;
  reading.hit.key = "cmb_a";
  reading.alternatives.resize(2);
  reading.alternatives[0].key = "cmb_b";
  reading.alternatives[1].key = "cmb_c";
  auto keys = [](const std::vector<const SearchHit*>& hits) {
    std::vector<std::string> out;
    for (const SearchHit* h : hits) out.push_back(h->key);
    return out;
  };
  // On the main reading's page, the alternatives; on a chosen one, the main first.
  EXPECT_EQ(keys(app_other_readings(reading, kModelId, "cmb_a")),
            (std::vector<std::string>{"cmb_b", "cmb_c"}));
  EXPECT_EQ(keys(app_other_readings(reading, kModelId, "cmb_c")),
            (std::vector<std::string>{"cmb_a", "cmb_b"}));
  EXPECT_EQ(keys(app_other_readings(reading, "physics", "cmb_a")).size(), 3u);
}

TEST(AppRules, InputMeaningSaysOptionalOnce) {
  EXPECT_EQ(app_input_meaning("stock concentration", true), "stock concentration");
  EXPECT_EQ(app_input_meaning("a remark", false), "a remark (optional)");
  EXPECT_EQ(app_input_meaning("final volume in each tube (optional)", false),
            "final volume in each tube (optional)");
  EXPECT_EQ(app_input_meaning("", false), " (optional)");
}

TEST(AppRules, Palettes) {
  const Palette dark = app_palette(true);
  const Palette light = app_palette(false);
  const ImU32 d[] = {dark.background, dark.panel, dark.card, dark.border, dark.text,
                     dark.muted, dark.accent, dark.good, dark.bad, dark.inset};
  const ImU32 l[] = {light.background, light.panel, light.card, light.border, light.text,
                     light.muted, light.accent, light.good, light.bad, light.inset};
  for (int i = 0; i < 10; ++i) {
    EXPECT_NE(d[i], l[i]) << i;
    EXPECT_EQ(d[i] >> IM_COL32_A_SHIFT, 255u) << i;
    EXPECT_EQ(l[i] >> IM_COL32_A_SHIFT, 255u) << i;
  }
  // Legible in both themes on every surface text sits on (WCAG 2 contrast
  // ratios): body text at 7:1, muted text at 4.5:1, the accent and the
  // good and bad marks at 3:1, as for large text and controls.
  const auto contrast = [](ImU32 a, ImU32 b) {
    const auto luminance = [](ImU32 c) {
      double sum = 0.0;
      const double weights[] = {0.2126, 0.7152, 0.0722};
      const int shifts[] = {IM_COL32_R_SHIFT, IM_COL32_G_SHIFT, IM_COL32_B_SHIFT};
      for (int i = 0; i < 3; ++i) {
        const double v = static_cast<double>((c >> shifts[i]) & 0xff) / 255.0;
        sum += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
      }
      return sum;
    };
    const double x = luminance(a), y = luminance(b);
    return x > y ? (x + 0.05) / (y + 0.05) : (y + 0.05) / (x + 0.05);
  };
  for (const Palette& p : {dark, light}) {
    for (const ImU32 surface : {p.background, p.panel, p.card, p.inset}) {
      EXPECT_GE(contrast(p.text, surface), 7.0);
      EXPECT_GE(contrast(p.muted, surface), 4.5);
      for (const ImU32 mark : {p.accent, p.good, p.bad}) EXPECT_GE(contrast(mark, surface), 3.0);
    }
  }
}

// --- opening and computing ----------------------------------------------------------------

// A unit box shows its whole unit in the narrowest cell the form's grid
// makes (a 1366 x 768 screen has them): every unit a box opens in, every
// lab unit of every kind and the rates people type, in the font the box
// draws with. The box of 84 that once held every unit showed "µmol/(L*m".
TEST_F(AppTest, AUnitBoxShowsItsWholeUnit) {
  ImGui::NewFrame();
  const float cell = kLeastInputCellWidth - ImGui::GetStyle().ItemSpacing.x;
  constexpr float kPadding = 6.0f;
  std::set<std::string> units = {"\u00b5mol/(L*min)", "nmol/(cm^2*s)", "L/(mol*cm)", "\u00b5mol/(L*h)"};
  for (const KindUnits& kind : units_kind_table()) {
    for (std::string_view unit : kind.ladder) units.insert(units_display_text(unit));
  }
  for (const Procedure& p : data_model_table().front().model().procedures) {
    const std::optional<InputForm> form = form_build(p.key);
    ASSERT_TRUE(form);
    for (const InputRow& row : form->rows) {
      if (form_row_has_unit(row)) units.insert(row.unit);
    }
  }
  for (const std::string& unit : units) {
    const float text = ImGui::CalcTextSize(unit.c_str()).x;
    const FieldWidths w = app_field_widths(cell, text, kPadding);
    EXPECT_GT(w.unit, text + 2.0f * kPadding) << unit;
    EXPECT_GE(w.value, kLeastValueBoxWidth) << unit;
  }
  EXPECT_GT(ImGui::CalcTextSize("\u00b5mol/(L*min)").x + 2.0f * kPadding, kUnitBoxWidth);
  ImGui::EndFrame();
}

TEST_F(AppTest, OpeningACapability) {
  CapabilityPage& page = open(kDilution, /*compute_now=*/false);
  EXPECT_EQ(page.capability_id, kDilution);
  EXPECT_EQ(page.title, "Dilution of a stock solution (C1 V1 = C2 V2)");
  EXPECT_EQ(page.topic, "Solution biochemistry");
  ASSERT_NE(page.cap_data, nullptr);
  EXPECT_EQ(page.form.rows.size(), 3u);
  EXPECT_FALSE(page.computing);
  EXPECT_FALSE(page.answer);
  EXPECT_TRUE(page.figures_dark);
  EXPECT_EQ(app->reveal_request, (CapabilityRef{"cell_molecular_biology", "cmb_c1v1_dilution"}));
  EXPECT_TRUE(app->scroll_to_top);
  EXPECT_TRUE(compute_jobs.empty());
  EXPECT_EQ(app->sequence, 0u);

  // Opening with compute_now starts a compute of the new page at once.
  CapabilityPage& again = open(kDilution, /*compute_now=*/true);
  EXPECT_TRUE(again.computing);
  ASSERT_EQ(compute_jobs.size(), 1u);
  EXPECT_EQ(compute_jobs[0].sequence, 1u);
  EXPECT_EQ(compute_jobs[0].page_id, again.page_id);
  EXPECT_EQ(compute_jobs[0].form, again.form);
  EXPECT_TRUE(compute_jobs[0].dark);
  EXPECT_EQ(compute_jobs[0].model_entry, data_model_entry(kModelId));
}

TEST_F(AppTest, OpeningSomethingUnknownChangesNothing) {
  CapabilityPage& page = open();
  page.form.rows[0].value = "edited";
  const struct {
    std::string_view model, key;
  } cases[] = {
      {"cell_molecular_biology", "cmb_nothing"},
      {"cell_molecular_biology", ""},
      {"", "cmb_c1v1_dilution"},
      {"cell_molecular_biologyx", "cmb_c1v1_dilution"},
      {"physics", "cmb_c1v1_dilution"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(app_open_capability(*app, c.model, c.key, true)) << c.model << "/" << c.key;
  }
  EXPECT_EQ(app_capability_page(*app), &page);
  EXPECT_EQ(page.form.rows[0].value, "edited");
  EXPECT_TRUE(compute_jobs.empty());
}

TEST_F(AppTest, ComputeStartsOnlyOnACapabilityPage) {
  app_start_compute(*app);
  EXPECT_EQ(app->sequence, 0u);
  EXPECT_TRUE(compute_jobs.empty());

  CapabilityPage& page = open();
  page.form.rows[0].value = "250";
  app_start_compute(*app);
  app_start_compute(*app);  // a second start while computing is not refused
  ASSERT_EQ(compute_jobs.size(), 2u);
  EXPECT_EQ(compute_jobs[1].sequence, 2u);
  EXPECT_EQ(compute_jobs[1].form.rows[0].value, "250");
  // The worker owns its copy: later edits do not reach it.
  page.form.rows[0].value = "1";
  EXPECT_EQ(compute_jobs[1].form.rows[0].value, "250");
}

// --- applying worker results ------------------------------------------------------------

TEST_F(AppTest, ACurrentComputedResultIsApplied) {
  CapabilityPage& page = open(kDilution, true);
  app->result_sender.send(computed(1, page.page_id, true, answer("SOLVED"),
                                   {figure("a"), figure("b", false), figure("c")}));
  frame();
  EXPECT_FALSE(page.computing);
  ASSERT_TRUE(page.answer);
  EXPECT_EQ(page.answer->outcome, "SOLVED");
  EXPECT_EQ(page.answer_request, "{\"key\":\"k\"}");
  ASSERT_EQ(page.figures.size(), 3u);
  EXPECT_NE(page.figures[0].texture, nullptr);
  EXPECT_EQ(page.figures[1].texture, nullptr);  // no image: no texture, in its place
  EXPECT_EQ(page.figures[2].figure.slug, "c");
  EXPECT_EQ(textures->names, (std::vector<std::string>{"fig-a", "fig-c"}));
  EXPECT_EQ(textures->live, 2);

  // An answer that is not solved comes without figures: the old ones go.
  app_start_compute(*app);
  app->result_sender.send(computed(2, page.page_id, true, answer("NEEDS_INPUT", "C1 is missing")));
  frame();
  EXPECT_EQ(page.answer->outcome, "NEEDS_INPUT");
  EXPECT_TRUE(page.figures.empty());
  EXPECT_EQ(textures->live, 0);
  EXPECT_TRUE(rerender_jobs.empty());
}

TEST_F(AppTest, StaleResultsAreDropped) {
  CapabilityPage& page = open(kDilution, true);
  const uint64_t first_page = page.page_id;
  app_start_compute(*app);  // sequence 2: the first compute's result is stale
  app->result_sender.send(computed(1, first_page, true, answer("SOLVED"), {figure("a")}));
  frame();
  EXPECT_TRUE(page.computing);
  EXPECT_FALSE(page.answer);
  EXPECT_EQ(textures->made, 0);

  // Several results in one frame: all are taken, the current one applied.
  app->result_sender.send(computed(1, first_page, true, answer("INVALID_INPUT")));
  app->result_sender.send(computed(2, first_page, true, answer("SOLVED")));
  app->result_sender.send(computed(0, first_page, true, answer("OUT_OF_SCOPE")));
  frame();
  ASSERT_TRUE(page.answer);
  EXPECT_EQ(page.answer->outcome, "SOLVED");
  EXPECT_FALSE(app->result_receiver.try_receive());
}

TEST_F(AppTest, AResultForAReplacedPageIsNotAppliedToItsSuccessor) {
  CapabilityPage& first = open(kDilution, true);
  const uint64_t first_id = first.page_id;
  // Opened without a compute (a question's reading that is not complete):
  // the sequence number does not move, the page does.
  CapabilityPage& second = open("cmb_ionic_strength", false);
  EXPECT_EQ(app->sequence, 1u);
  app->result_sender.send(computed(1, first_id, true, answer("SOLVED"), {figure("a")}));
  frame();
  EXPECT_FALSE(second.answer);
  EXPECT_TRUE(second.figures.empty());

  // And on the home page, nothing is applied anywhere.
  app->page = HomePage{};
  app->result_sender.send(computed(1, first_id, true, answer("SOLVED")));
  frame();
  EXPECT_FALSE(app->result_receiver.try_receive());
  open();
  EXPECT_FALSE(app_capability_page(*app)->answer);
}

TEST_F(AppTest, ACurrentRerenderReplacesOnlyTheFigures) {
  CapabilityPage& page = open(kDilution, true);
  app->result_sender.send(computed(1, page.page_id, true, answer("SOLVED"), {figure("a")}));
  frame();
  app->dark = false;  // as the switch leaves it, before the redraw arrives
  app_start_compute(*app);  // running while the redraw comes back
  app->result_sender.send(rerendered(2, page.figures_id, false, {figure("a2"), figure("b2")}));
  frame();
  ASSERT_EQ(page.figures.size(), 2u);
  EXPECT_EQ(page.figures[0].figure.slug, "a2");
  EXPECT_FALSE(page.figures_dark);
  EXPECT_TRUE(page.computing);
  EXPECT_EQ(page.answer->outcome, "SOLVED");
  EXPECT_EQ(textures->live, 2);
}

TEST_F(AppTest, ALateRerenderOfTheFormerAnswerIsDropped) {
  CapabilityPage& page = open(kDilution, true);
  app->result_sender.send(computed(1, page.page_id, true, answer("SOLVED"), {figure("old")}));
  frame();
  app_start_compute(*app);  // sequence 2 runs, drawing in dark
  app_switch_theme(*app);   // light: the old figures are redrawn, carrying sequence 2
  ASSERT_EQ(rerender_jobs.size(), 1u);
  const RerenderJob job = rerender_jobs[0];
  EXPECT_EQ(job.sequence, 2u);
  EXPECT_FALSE(job.dark);
  ASSERT_EQ(job.figures.size(), 1u);
  EXPECT_EQ(job.figures[0].slug, "old");

  // The compute of sequence 2 arrives first, drawn for the theme it started in...
  app->result_sender.send(computed(2, page.page_id, true, answer("SOLVED"), {figure("new")}));
  frame();
  EXPECT_EQ(page.figures[0].figure.slug, "new");
  // ...so its figures are redrawn for the theme now in force,
  ASSERT_EQ(rerender_jobs.size(), 2u);
  EXPECT_EQ(rerender_jobs[1].figures[0].slug, "new");
  EXPECT_FALSE(rerender_jobs[1].dark);

  // and the redraw of the old figures, arriving last, is dropped.
  app->result_sender.send(rerendered(2, job.page_id, false, {figure("old-redrawn")}));
  frame();
  EXPECT_EQ(page.figures[0].figure.slug, "new");
  EXPECT_TRUE(page.figures_dark);

  app->result_sender.send(rerendered(2, rerender_jobs[1].page_id, false, {figure("new-redrawn")}));
  frame();
  EXPECT_EQ(page.figures[0].figure.slug, "new-redrawn");
  EXPECT_FALSE(page.figures_dark);
}

TEST_F(AppTest, ARedrawForAThemeSwitchedAwayFromIsDropped) {
  CapabilityPage& page = open(kDilution, true);
  app->result_sender.send(computed(1, page.page_id, true, answer("SOLVED"), {figure("a")}));
  frame();
  app_switch_theme(*app);  // light: redraw started
  app_switch_theme(*app);  // dark again: the figures are dark, nothing to redraw
  ASSERT_EQ(rerender_jobs.size(), 1u);
  app->result_sender.send(rerendered(1, rerender_jobs[0].page_id, false, {figure("light")}));
  frame();
  EXPECT_EQ(page.figures[0].figure.slug, "a");
  EXPECT_TRUE(page.figures_dark);
}

TEST_F(AppTest, ClosingThePageReleasesItsTextures) {
  CapabilityPage& page = open(kDilution, true);
  app->result_sender.send(computed(1, page.page_id, true, answer("SOLVED"), {figure("a"), figure("b")}));
  frame();
  EXPECT_EQ(textures->live, 2);
  app->page = HomePage{};
  EXPECT_EQ(textures->live, 0);
}

// --- the theme switch ------------------------------------------------------------------

TEST_F(AppTest, ThemeSwitchRedrawsOnlyFiguresOfTheOtherTheme) {
  // Home page, and a page without figures: no worker.
  app_switch_theme(*app);
  EXPECT_FALSE(app->dark);
  EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x, 1.0f);  // light cards are white
  CapabilityPage& page = open(kDilution, true);
  app_switch_theme(*app);
  EXPECT_TRUE(app->dark);
  EXPECT_TRUE(rerender_jobs.empty());

  // Figures drawn dark while the theme is dark: nothing to do on a redundant check,
  // and one redraw on the switch to light.
  app->result_sender.send(computed(1, page.page_id, true, answer("SOLVED"), {figure("a"), figure("b")}));
  frame();
  EXPECT_TRUE(rerender_jobs.empty());
  app_switch_theme(*app);
  ASSERT_EQ(rerender_jobs.size(), 1u);
  const RerenderJob& job = rerender_jobs[0];
  EXPECT_FALSE(job.dark);
  EXPECT_EQ(job.sequence, app->sequence);
  EXPECT_EQ(job.page_id, page.figures_id);
  ASSERT_EQ(job.figures.size(), 2u);
  EXPECT_EQ(job.figures[1].slug, "b");
  EXPECT_EQ(job.figures[1].image, page.figures[1].figure.image);  // shared, not copied
  EXPECT_TRUE(page.figures_dark);  // until the redraw is applied

  // The redraw arrives: light figures in the light theme.
  app->result_sender.send(rerendered(1, page.figures_id, false, {figure("a"), figure("b")}));
  frame();
  EXPECT_FALSE(page.figures_dark);
  // Back to dark: redrawn again; and back to light before that redraw
  // arrives: the figures are light already, nothing to redraw.
  app_switch_theme(*app);
  EXPECT_EQ(rerender_jobs.size(), 2u);
  app_switch_theme(*app);
  EXPECT_FALSE(app->dark);
  EXPECT_EQ(rerender_jobs.size(), 2u);
}

// --- questions ----------------------------------------------------------------------------

class AppReadingTest : public AppTest {
 protected:
  QuestionReading reading_of(std::string_view key, std::vector<ReadValue> inputs, bool answered) {
    QuestionReading r;
    r.hit = search_make_hit(kModelId, key, "", "", 1.0f);
    r.inputs = std::move(inputs);
    r.answered = answered;
    r.outcome = answered ? "SOLVED" : "NEEDS_INPUT";
    r.alternatives.push_back(search_make_hit(kModelId, "cmb_serial_dilution", "", "", 0.5f));
    r.alternatives.push_back(search_make_hit(kModelId, "cmb_ionic_strength", "", "", 0.4f));
    return r;
  }
  std::vector<std::string> values() {
    std::vector<std::string> out;
    for (const InputRow& row : app_capability_page(*app)->form.rows) out.push_back(row.value + "|" + row.unit);
    return out;
  }
};

TEST_F(AppReadingTest, AnAnsweredReadingFillsTheFormAndComputes) {
  app->reading = reading_of(kDilution, {{"C1", "1000", "(mmol/L)"}, {"C2", "50", "mM"}, {"V2", "10", "mL"}},
                            true);
  app_select_capability(*app, kModelId, kDilution);
  EXPECT_EQ(values(), (std::vector<std::string>{"1000|(mmol/L)", "50|mM", "10|mL"}));
  EXPECT_EQ(compute_jobs.size(), 1u);
  EXPECT_EQ(app->reading_capability, (CapabilityRef{"cell_molecular_biology", "cmb_c1v1_dilution"}));
  EXPECT_FALSE(app->focus_input);
}

TEST_F(AppReadingTest, AReadingThatLacksAValueFocusesIt) {
  // The reader names its need: that input takes the focus; unplaced inputs
  // are emptied, not left at the worked example.
  QuestionReading r = reading_of(kDilution, {{"C1", "2", "M"}}, false);
  r.needs = {"V2", "C2"};
  app->reading = r;
  app_select_capability(*app, kModelId, kDilution);
  EXPECT_EQ(values(), (std::vector<std::string>{"2|M", "|mmol/L", "|mL"}));
  EXPECT_TRUE(compute_jobs.empty());
  EXPECT_EQ(app->focus_input, "V2");

  // Without needs, the first empty required input.
  r.needs.clear();
  app->reading = r;
  app_select_capability(*app, kModelId, kDilution);
  EXPECT_EQ(app->focus_input, "C2");
  EXPECT_TRUE(compute_jobs.empty());
}

TEST_F(AppReadingTest, AValueOfferedToARowIsShownBesideItAndNotComputedOver) {
  // Nothing placed, one value offered: the form is the question's, with
  // the offer beside its row, never the worked example computed.
  QuestionReading r = reading_of(kDilution, {}, false);
  r.needs = {"C1", "C2", "V2"};
  r.offers = {{"V2", "100", "mL", "", "100 mL could be V2"}};
  app->reading = r;
  app_select_capability(*app, kModelId, kDilution);
  EXPECT_EQ(values(), (std::vector<std::string>{"|mmol/L", "|mmol/L", "|mL"}));
  EXPECT_TRUE(compute_jobs.empty());
  ASSERT_NE(app_capability_page(*app), nullptr);
  EXPECT_EQ(app_capability_page(*app)->form.offers, r.offers);
  frame();  // the offer is laid out beside its row
}

TEST_F(AppReadingTest, AlternativeReadings) {
  // Nothing of the question fits the alternative: its worked example computes.
  app->reading = reading_of(kDilution, {{"C1", "2", "M"}}, true);
  app_select_capability(*app, kModelId, "cmb_ionic_strength");
  EXPECT_EQ(values(), (std::vector<std::string>{"150, 150|", "1, -1|"}));
  EXPECT_EQ(compute_jobs.size(), 1u);
  EXPECT_EQ(app->reading_capability, (CapabilityRef{"cell_molecular_biology", "cmb_ionic_strength"}));

  // Some of it fits: those are filled, the rest emptied, and the first empty
  // required input takes the focus; a row without a physical unit keeps its unit.
  app->reading = reading_of(kDilution, {{"f", "10", "mL"}, {"C0", "2", "mM"}}, true);
  app_select_capability(*app, kModelId, "cmb_serial_dilution");
  EXPECT_EQ(values(), (std::vector<std::string>{"2|mM", "10|", "|", "|mL"}));
  EXPECT_EQ(compute_jobs.size(), 1u);
  EXPECT_EQ(app->focus_input, "n");

  // All of it fits: computed at once. A value the reader read without a
  // unit it read in SI units, and its unit box says so.
  app->reading = reading_of(kDilution, {{"f", "10", ""}, {"C0", "2", ""}, {"n", "3", ""}}, false);
  app_select_capability(*app, kModelId, "cmb_serial_dilution");
  EXPECT_EQ(values(), (std::vector<std::string>{"2|mol/m^3", "10|", "3|", "|mL"}));
  EXPECT_EQ(compute_jobs.size(), 2u);
}

TEST_F(AppReadingTest, ReadingACapabilityThatDoesNotOpen) {
  CapabilityPage& page = open();
  app->reading = reading_of("cmb_nothing", {}, true);
  app_select_capability(*app, kModelId, "cmb_nothing");
  EXPECT_EQ(app_capability_page(*app), &page);
  EXPECT_EQ(app->reading_capability, (CapabilityRef{"cell_molecular_biology", "cmb_nothing"}));
  EXPECT_TRUE(compute_jobs.empty());

  // Without a reading, selecting simply opens and computes.
  app->reading.reset();
  app_select_capability(*app, kModelId, "cmb_ionic_strength");
  EXPECT_EQ(app_capability_page(*app)->capability_id, "cmb_ionic_strength");
  EXPECT_EQ(compute_jobs.size(), 1u);
  EXPECT_FALSE(app->reading_capability);
}

TEST_F(AppReadingTest, SubmittingQuestions) {
  // Blank questions do nothing at all.
  for (const char* blank : {"", "   ", "\t\u2003"}) {
    app->question_text = blank;
    app_submit_question(*app);
    EXPECT_TRUE(std::holds_alternative<HomePage>(app->page));
    EXPECT_FALSE(app->reading);
    EXPECT_FALSE(app->unread_question);
  }

  // A worked question opens its capability with the read values and computes.
  app->question_text = "  C1V1 dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL ";
  app_submit_question(*app);
  ASSERT_NE(app_capability_page(*app), nullptr);
  EXPECT_EQ(app_capability_page(*app)->capability_id, kDilution);
  EXPECT_EQ(values(), (std::vector<std::string>{"1000|mmol/L", "50|mmol/L", "10|mL"}));
  EXPECT_EQ(compute_jobs.size(), 1u);
  EXPECT_TRUE(app->reading);
  EXPECT_EQ(app->question_text, "  C1V1 dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL ");
  frame();  // the reading card lays out

  // A question nothing reads keeps the page and replaces the reading.
  app->question_text = "What is the airspeed of an unladen swallow?";
  app_submit_question(*app);
  EXPECT_FALSE(app->reading);
  ASSERT_TRUE(app->unread_question);
  EXPECT_EQ(app->unread_question->message, kMessageUnreadQuestion);
  EXPECT_EQ(app_capability_page(*app)->capability_id, kDilution);
  frame();
}

// The reader reads "0.9 %" as the fraction 0.009; a box that takes a per
// cent shows it as the question wrote it, 0.9 %, and the form computes
// saline's 154 mM, where the fraction typed over as 0.009% would be a
// hundredth of it.
TEST_F(AppReadingTest, APerCentReadFromAQuestionIsShownAsAPerCent) {
  app->question_text = "molarity of 0.9 % w/v NaCl with molar mass 58.44 g/mol";
  app_submit_question(*app);
  ASSERT_NE(app_capability_page(*app), nullptr);
  ASSERT_EQ(app_capability_page(*app)->capability_id, "cmb_percent_wv_to_molarity");
  EXPECT_EQ(values(), (std::vector<std::string>{"0.9 %|", "58.44|g/mol"}));
  const ComputedAnswer answer =
      compute_capability(data_model_table().front(), app_capability_page(*app)->form).first;
  ASSERT_TRUE(answer.solved) << answer.message;
  for (const AnswerLine& line : answer.lines) {
    if (line.symbol == "C_mM") {
      EXPECT_EQ(line.shown_value, "154.004");
    }
  }
}

TEST_F(AppReadingTest, TheAskBoxExampleIsReadAndSolved) {
  // The example the empty ask box shows must be a question this model
  // answers, not one it misreads.
  app->question_text = std::string(kQuestionExample);
  app_submit_question(*app);
  ASSERT_TRUE(app->reading);
  EXPECT_EQ(app->reading->outcome, "SOLVED");
  EXPECT_TRUE(app->reading->answered);
  EXPECT_EQ(app->reading->hit.key, kDilution);
  ASSERT_EQ(compute_jobs.size(), 1u);
  ASSERT_NE(compute_jobs[0].model_entry, nullptr);
  const ComputedAnswer answer = compute_capability(*compute_jobs[0].model_entry, compute_jobs[0].form).first;
  EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
}

// A question answered by the reader is solved once: the compute it starts
// takes the reader's Answer while the form holds the request the reader
// answered, and shows what a solve of the form would show, figures included.
TEST_F(AppReadingTest, AnAnsweredQuestionIsSolvedOnce) {
  const ModelEntry& entry = data_model_table().front();
  const Model& model = entry.model();
  std::vector<std::string> questions;
  for (const Procedure& p : model.procedures) questions.insert(questions.end(), p.questions.begin(), p.questions.end());
  for (const Formula& f : model.formulas) questions.insert(questions.end(), f.examples.begin(), f.examples.end());

  size_t answered = 0, taken = 0;
  for (const std::string& question : questions) {
    SCOPED_TRACE(question);
    compute_jobs.clear();
    app->question_text = question;
    app_submit_question(*app);
    if (!app->reading || !app->reading->answered) continue;
    ++answered;
    ASSERT_EQ(compute_jobs.size(), 1u);
    const ComputeJob& job = compute_jobs.front();
    if (!job.solved) continue;

    compute_last_answer().reset();
    const uint64_t before = py_step_counter_cell();
    auto [once, once_request] = compute_capability(entry, job.form, job.solved.get());
    const uint64_t steps = py_step_counter_cell() - before;
    if (steps != 0) continue;  // the form's request is not the one the reader answered
    ++taken;
    // The figures' sampling is given no time limit, so both lists sample alike.
    const auto no_time = [] { return std::chrono::nanoseconds(0); };
    const std::string once_figures = figures_for_request(model, once_request, compute_last_answer(), no_time);

    compute_last_answer().reset();
    auto [again, again_request] = compute_capability(entry, job.form);
    const std::string again_figures = figures_for_request(model, again_request, compute_last_answer(), no_time);
    EXPECT_EQ(once_request, again_request);
    once.elapsed_ms = again.elapsed_ms = 0.0;
    EXPECT_EQ(once, again);
    EXPECT_EQ(once_figures, again_figures);
  }
  compute_last_answer().reset();
  // Every example question is answered, and the form holds what was read.
  EXPECT_GT(answered, 150u);
  EXPECT_EQ(taken, answered);
}

// A reader's Answer is not taken for a form that no longer holds what was
// read: the compute solves the form as it stands.
TEST_F(AppReadingTest, AReadersAnswerIsNotTakenForAnotherRequest) {
  app->question_text = std::string(kQuestionExample);
  app_submit_question(*app);
  ASSERT_EQ(compute_jobs.size(), 1u);
  ASSERT_TRUE(compute_jobs[0].solved);
  InputForm changed = compute_jobs[0].form;
  ASSERT_FALSE(changed.rows.empty());
  changed.rows.front().value = "7";
  const ComputedAnswer taken =
      compute_capability(*compute_jobs[0].model_entry, compute_jobs[0].form, compute_jobs[0].solved.get()).first;
  const ComputedAnswer solved =
      compute_capability(*compute_jobs[0].model_entry, changed, compute_jobs[0].solved.get()).first;
  const ComputedAnswer fresh = compute_capability(*compute_jobs[0].model_entry, changed).first;
  ASSERT_TRUE(taken.solved);
  EXPECT_NE(solved.lines, taken.lines);
  EXPECT_EQ(solved.lines, fresh.lines);
  compute_last_answer().reset();
}

// --- a form that asks which quantity to find ------------------------------------------------

// The dilution equation as a formula family offers it: any of its four
// quantities may be the one to find, V1 at first.
InputForm dilution_family_form() {
  auto row = [](std::string name, std::string meaning, std::string si_unit, std::string value,
                std::string unit) {
    return test::hand_row(std::move(name), std::move(value), std::move(unit), std::move(si_unit),
                          std::move(meaning));
  };
  InputForm form;
  form.key = std::string(kDilution);
  form.rows = {row("C1", "stock concentration", "mol/m^3", "1", "M"),
               row("V1", "volume of stock", "m^3", "", "mL"),
               row("C2", "final concentration", "mol/m^3", "50", "mM"),
               row("V2", "final volume", "m^3", "10", "mL")};
  form.target = form.initial_target = "V1";
  form.choose_target = true;
  return form;
}

TEST(AppFindRow, TheTargetLeavesTheGridAndTheRequest) {
  InputForm form = dilution_family_form();
  EXPECT_EQ(app_target_shown(form), "V1 \u2014 volume of stock");
  EXPECT_EQ(app_target_entries(form),
            (std::vector<std::string>{"C1 \u2014 stock concentration", "V1 \u2014 volume of stock",
                                      "C2 \u2014 final concentration", "V2 \u2014 final volume"}));
  EXPECT_EQ(app_visible_rows(form), (std::vector<size_t>{0, 2, 3}));
  EXPECT_EQ(compute_request_text(form),
            R"({"key":"cmb_c1v1_dilution","inputs":{"C1":"1 mol/L","C2":"50 mmol/L","V2":"10 mL"},"target":"V1"})");

  // Another choice: that row leaves instead, even with a value in it.
  form.target = "C2";
  EXPECT_EQ(app_target_shown(form), "C2 \u2014 final concentration");
  EXPECT_EQ(app_visible_rows(form), (std::vector<size_t>{0, 1, 3}));
  EXPECT_EQ(compute_request_text(form).find("\"C2\":"), std::string::npos);

  // A target that names no row is shown as it stands, and every row stays.
  form.target = "x";
  EXPECT_EQ(app_target_shown(form), "x");
  EXPECT_EQ(app_visible_rows(form).size(), 4u);
  form.target.reset();
  EXPECT_EQ(app_target_shown(form), "");

  // Reset brings the first target back with the worked example.
  form.target = "C2";
  form.rows[0].value = "2";
  app_restore_worked_example(form);
  EXPECT_EQ(form.target, "V1");
  EXPECT_EQ(form.rows[0].value, "1");
  EXPECT_EQ(form, dilution_family_form());
}

TEST_F(AppTest, TheFindRowsTargetHasNoFieldOnThePage) {
  CapabilityPage& page = open();
  page.form = dilution_family_form();
  frame();
  // A field that is laid out takes the focus it is asked for; the target's
  // row is not laid out, so asking for it focuses nothing.
  app->focus_input = "V1";
  frame();
  frame();
  EXPECT_EQ(ImGui::GetActiveID(), 0u);
  app->focus_input = "C2";
  frame();
  frame();
  EXPECT_NE(ImGui::GetActiveID(), 0u);
}

TEST_F(AppReadingTest, AReadingsTargetIsAppliedToAFormThatLetsTheUserChoose) {
  CapabilityPage& page = open();
  page.form = dilution_family_form();
  QuestionReading r = reading_of(kDilution, {{"C1", "2", "M"}, {"V1", "5", "mL"}, {"V2", "100", "mL"}}, true);
  r.target = "C2";
  app_apply_reading(*app, r, /*own=*/true);
  const InputForm& form = app_capability_page(*app)->form;
  EXPECT_EQ(form.target, "C2");
  EXPECT_EQ(values(), (std::vector<std::string>{"2|M", "5|mL", "50|mM", "100|mL"}));
  ASSERT_EQ(compute_jobs.size(), 1u);
  EXPECT_EQ(compute_jobs[0].form.target, "C2");
  EXPECT_EQ(compute_request_text(compute_jobs[0].form),
            R"({"key":"cmb_c1v1_dilution","inputs":{"C1":"2 mol/L","V1":"5 mL","V2":"100 mL"},"target":"C2"})");

  // A target the form has no row for leaves the form's own; a read value
  // for the target's row is not placed, and the target row keeps its text.
  page.form = dilution_family_form();
  page.form.rows[1].value = "kept";
  r = reading_of(kDilution, {{"C1", "2", "M"}, {"V1", "5", "mL"}}, false);
  r.target = "volume";
  app_apply_reading(*app, r, /*own=*/true);
  EXPECT_EQ(page.form.target, "V1");
  EXPECT_EQ(values(), (std::vector<std::string>{"2|M", "kept|mL", "|mM", "|mL"}));
  EXPECT_EQ(app->focus_input, "C2");
  EXPECT_EQ(compute_jobs.size(), 1u);

  // A form that does not let the user choose ignores the reading's target.
  page.form = dilution_family_form();
  page.form.choose_target = false;
  page.form.target = page.form.initial_target = std::nullopt;
  r.target = "C2";
  app_apply_reading(*app, r, /*own=*/true);
  EXPECT_FALSE(page.form.target);
}

// --- the keyboard -------------------------------------------------------------------------

TEST_F(AppTest, EnterKeysStartAComputeOnACapabilityPageOnly) {
  frame();
  press(kKeyEnter);
  press(kKeyEnter, /*ctrl=*/true);
  EXPECT_TRUE(compute_jobs.empty());

  open();
  frame();
  press(kKeyEnter);
  EXPECT_EQ(compute_jobs.size(), 1u);
  press(kKeyKeypadEnter);
  EXPECT_EQ(compute_jobs.size(), 2u);
  press(kKeyEnter, /*ctrl=*/true);
  EXPECT_EQ(compute_jobs.size(), 3u);
}

TEST_F(AppTest, CtrlEnterIsTakenOutOfTheInput) {
  open();
  frame();
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = true;
  io.KeysDown[kKeyEnter] = true;
  ImGui::NewFrame();
  EXPECT_TRUE(ImGui::IsKeyPressed(kKeyEnter));
  app_handle_shortcuts(*app);
  EXPECT_FALSE(ImGui::IsKeyPressed(kKeyEnter));  // no widget after this sees it
  EXPECT_EQ(compute_jobs.size(), 1u);
  ImGui::Render();
  // Held on: no second press in the next frame.
  ImGui::NewFrame();
  EXPECT_FALSE(ImGui::IsKeyPressed(kKeyEnter));
  ImGui::Render();
  io.KeysDown[kKeyEnter] = false;
  io.KeyCtrl = false;
}

TEST_F(AppTest, EnterInAFormFieldComputesOnce) {
  open();
  app->focus_input = "C2";
  frame();
  frame();  // the field takes the focus
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  EXPECT_FALSE(app->focus_input);
  type("5");  // a field focused from code starts with its text selected
  EXPECT_EQ(app_capability_page(*app)->form.rows[1].value, "5");

  // The field ends its edit and asks for the compute; the window-wide rule
  // sees a focused widget and starts none of its own.
  press(kKeyEnter);
  EXPECT_EQ(compute_jobs.size(), 1u);
  EXPECT_EQ(compute_jobs[0].form.rows[1].value, "5");
  EXPECT_EQ(ImGui::GetActiveID(), 0u);

  // Ctrl+Enter in a focused field: one compute, and the field keeps editing.
  app->focus_input = "C1";
  frame();
  frame();
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  press(kKeyEnter, /*ctrl=*/true);
  EXPECT_EQ(compute_jobs.size(), 2u);
  EXPECT_NE(ImGui::GetActiveID(), 0u);
}

// A text that reads two ways, where the input rules neither out, is refused
// under its box with a button for each reading; a click puts that reading in
// the box and computes, as Enter after typing it would.
TEST_F(AppTest, ATextThatReadsTwoWaysOffersEachReadingUnderItsBox) {
  CapabilityPage& page = open(kDilution);
  frame();
  const size_t drawn_before = drawn_words("2.5").size();
  InputRow& volume = test::row_named(page.form, "V2");
  volume.value = "2,500";
  volume.unit = "mL";
  frame();
  const std::vector<ImVec2> decimal = drawn_words("2.5");
  const std::vector<ImVec2> thousands = drawn_words("2500");
  ASSERT_FALSE(decimal.empty()) << frame_text();
  ASSERT_FALSE(thousands.empty()) << frame_text();
  EXPECT_TRUE(compute_jobs.empty());
  // The buttons follow the message, which may name the readings too.
  click_at(thousands.back());
  EXPECT_EQ(test::row_named(app_capability_page(*app)->form, "V2").value, "2500");
  ASSERT_EQ(compute_jobs.size(), 1u);
  EXPECT_EQ(test::row_named(compute_jobs[0].form, "V2").value, "2500");
  frame();
  EXPECT_EQ(drawn_words("2.5").size(), drawn_before) << "the choices are gone once one is taken";

  // In a list's box, entries that may each be one number or two: the
  // choice rewrites every one of them alike.
  open("cmb_hemocytometer_count");
  InputRow& counts = test::row_named(app_capability_page(*app)->form, "counts");
  counts.value = "1,250, 2,500";
  frame();
  const TypedReading reading = form_row_reading(counts);
  ASSERT_GE(reading.choices.size(), 2u) << reading.message;
  const std::string taken = reading.choices[1].text;
  const std::vector<ImVec2> button = drawn_words(without_blanks(taken));
  ASSERT_FALSE(button.empty()) << frame_text();
  click_at(button.back());
  EXPECT_EQ(test::row_named(app_capability_page(*app)->form, "counts").value, taken);
  EXPECT_EQ(compute_jobs.size(), 2u);
}

// A text that means one value the box does not take as typed is refused
// under its box with a button for that value; a click puts it in the boxes
// and computes.
TEST_F(AppTest, ATextThatMeansOneValueOffersItUnderItsBox) {
  CapabilityPage& page = open("cmb_nernst_potential");
  InputRow& t = test::row_named(page.form, "T");
  t.value = "310";
  t.unit = "deg C";
  frame();
  EXPECT_NE(without_blanks(frame_text()).find("hotterthananysample"), std::string::npos) << frame_text();
  // The button follows the message, which names the value too.
  const std::vector<ImVec2> button = drawn_words("310K");
  ASSERT_FALSE(button.empty()) << frame_text();
  EXPECT_TRUE(compute_jobs.empty());
  click_at(button.back());
  const InputRow& taken = test::row_named(app_capability_page(*app)->form, "T");
  EXPECT_EQ(taken.value, "310");
  EXPECT_EQ(taken.unit, "K");
  ASSERT_EQ(compute_jobs.size(), 1u);
  frame();
  EXPECT_EQ(without_blanks(frame_text()).find("hotterthananysample"), std::string::npos);
}

// A dilution typed as the dilution itself is read as its factor, which the
// form shows under the box.
TEST_F(AppTest, ADilutionReadAsItsFactorSaysSo) {
  CapabilityPage& page = open("cmb_plate_count");
  test::row_named(page.form, "dilution").value = "0.5";
  frame();
  EXPECT_NE(without_blanks(frame_text()).find("readasfactor2"), std::string::npos);
  test::row_named(app_capability_page(*app)->form, "dilution").value = "2";
  EXPECT_EQ(without_blanks(frame_text()).find("readas"), std::string::npos);
}

// Cells pasted into a list's box stay one a line, each cell whole; in a box
// of one number they stand apart at "; ", which it refuses, rather than
// joining into one number. Enter in a list's box computes as in any box.
TEST_F(AppTest, PastedCellsStayApartInEveryBox) {
  struct Clipboard {
    std::string text;
    static const char* read(void* self) { return static_cast<Clipboard*>(self)->text.c_str(); }
  } clipboard{"1 042\t1 038\r\n1,250\n"};
  PastedClipboard pasted{&Clipboard::read, &clipboard, {}};
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_V] = kKeyV;
  io.GetClipboardTextFn = &app_pasted_clipboard_text;
  io.ClipboardUserData = &pasted;

  CapabilityPage& page = open("cmb_hemocytometer_count");
  test::row_named(page.form, "counts").value.clear();
  test::row_named(page.form, "dilution").value.clear();
  app->focus_input = "counts";
  frame();
  frame();
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  press(kKeyV, /*ctrl=*/true);
  EXPECT_EQ(test::row_named(app_capability_page(*app)->form, "counts").value, "1 042\n1 038\n1,250");
  press(kKeyEnter);
  ASSERT_EQ(compute_jobs.size(), 1u);
  EXPECT_EQ(ImGui::GetActiveID(), 0u);

  app->focus_input = "dilution";
  frame();
  frame();
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  press(kKeyV, /*ctrl=*/true);
  const InputRow& dilution = test::row_named(app_capability_page(*app)->form, "dilution");
  EXPECT_EQ(dilution.value, "1 042; 1 038; 1,250");
  EXPECT_FALSE(form_row_reading(dilution).ok());
  io.GetClipboardTextFn = nullptr;
  io.ClipboardUserData = nullptr;
}

TEST_F(AppTest, CtrlKFocusesTheSearchBoxWithoutTypingK) {
  frame();
  ImGuiIO& io = ImGui::GetIO();
  io.KeyCtrl = true;
  io.KeysDown[kKeyK] = true;
  io.AddInputCharacter('k');  // as some platforms send it with the shortcut
  frame();
  io.KeysDown[kKeyK] = false;
  io.KeyCtrl = false;
  EXPECT_TRUE(app->focus_search);
  frame();
  frame();
  EXPECT_FALSE(app->focus_search);  // the search box took the focus
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  type("ionic");
  EXPECT_EQ(app->search_text, "ionic");
  EXPECT_EQ(app->search_selection, 0u);

  // Esc empties the box (Dear ImGui's own Esc would put back the empty text
  // it had on taking the focus, which happens to agree; start from a text).
  press(kKeyEscape);
  EXPECT_EQ(app->search_text, "");
}

TEST_F(AppTest, EscEmptiesTheSearchBoxEvenWhenItHadTextBefore) {
  app->search_text = "dilution";
  focus_search_box();
  type("ionic");  // replaces the text, which the focus selected
  EXPECT_EQ(app->search_text, "ionic");
  press(kKeyEscape);
  EXPECT_EQ(app->search_text, "");
  frame();
  EXPECT_EQ(app->search_text, "");
}

TEST_F(AppTest, ArrowsChooseASearchHitAndEnterOpensIt) {
  app->search_text = "dilution";
  focus_search_box();
  const std::vector<SearchHit> hits = search_capabilities(app->search_text, 60);
  ASSERT_GE(hits.size(), 2u);
  for (size_t i = 0; i < hits.size() + 2; ++i) press(kKeyDown);
  EXPECT_EQ(app->search_selection, hits.size() - 1);
  press(kKeyUp);
  EXPECT_EQ(app->search_selection, hits.size() - 2);
  press(kKeyEnter);
  ASSERT_NE(app_capability_page(*app), nullptr);
  EXPECT_EQ(app_capability_page(*app)->capability_id, hits[hits.size() - 2].key);
  EXPECT_EQ(compute_jobs.size(), 1u);  // opened and computed, once
}

TEST_F(AppTest, PagesLayOutWithoutAWindow) {
  // Every page kind and card runs: home, model overview, a capability page
  // with a solved answer and figures, a failed answer, the About window.
  frame();
  app->page = ModelPage{kModelId};
  frame();
  CapabilityPage& page = open(kDilution, true);
  app->result_sender.send(computed(1, page.page_id, true, answer("SOLVED"), {figure("a"), figure("b", false), figure("c")}));
  frame();
  AnswerLine long_line{"seq", "the sequence", std::string(2000, 'A'), std::string(2000, 'A'), ""};
  page.answer->lines.push_back(long_line);
  frame();
  app->about_open = true;
  frame();
  app_start_compute(*app);
  app->result_sender.send(computed(2, page.page_id, true, answer("NEEDS_INPUT", "C1 is missing")));
  frame();
  EXPECT_EQ(page.answer->outcome, "NEEDS_INPUT");
  app_switch_theme(*app);
  frame();
}

// An answer under inputs it was not computed from is marked at once, with
// its figures, and stays marked until the next compute's answer arrives;
// nothing else about when it computes changes.
TEST_F(AppTest, AnAnswerToOtherInputsIsMarkedUntilTheNextCompute) {
  ImGui::GetIO().DisplaySize = ImVec2(1320.0f, 3000.0f);  // the whole page in view
  CapabilityPage& page = open(kDilution, true);
  ASSERT_EQ(compute_jobs.size(), 1u);
  answer_job(compute_jobs[0], {full_size_figure("a")});
  frame();  // the figures' columns take a frame to find their widths
  std::string text = frame_text();
  ASSERT_TRUE(page.answer && page.answer->solved);
  EXPECT_FALSE(app_answer_stale(page));
  const std::string mark = without_blanks(kStaleAnswerMark);
  EXPECT_EQ(text.find(mark), std::string::npos);
  ASSERT_EQ(page.figures.size(), 1u);
  const ImTextureID texture = page.figures[0].texture->id();
  ASSERT_TRUE(drawn_image(texture));
  EXPECT_EQ(drawn_image(texture)->colour, IM_COL32_WHITE);

  InputRow& c1 = page.form.rows[0];
  ASSERT_EQ(c1.name(), "C1");
  const std::string before = c1.value;
  c1.value = "2000";  // as the value box writes it
  text = frame_text();
  EXPECT_TRUE(app_answer_stale(page));
  EXPECT_NE(text.find(mark), std::string::npos) << text;
  ASSERT_TRUE(drawn_image(texture));
  EXPECT_LT(drawn_image(texture)->colour >> IM_COL32_A_SHIFT, 128u) << "the figure is faded";
  EXPECT_EQ(compute_jobs.size(), 1u) << "an edit alone computes nothing";

  // The inputs put back match the answer again; blanks around a value change
  // nothing sent. A unit, or the target, is an input like any other.
  c1.value = " " + before + " ";
  EXPECT_FALSE(app_answer_stale(page));
  const std::string opened_unit = c1.unit;
  c1.unit = "mol/L";
  EXPECT_TRUE(app_answer_stale(page));
  c1.unit = opened_unit;
  page.form.target = "C2";
  EXPECT_TRUE(app_answer_stale(page));
  page.form.target.reset();
  c1.value = "2000";

  // While the compute of the new inputs runs the old answer stays marked;
  // its answer arrives unmarked.
  app_start_compute(*app);
  text = frame_text();
  EXPECT_NE(text.find(mark), std::string::npos) << text;
  answer_job(compute_jobs.back(), {full_size_figure("b")});
  frame();
  text = frame_text();
  EXPECT_FALSE(app_answer_stale(page));
  EXPECT_EQ(text.find(mark), std::string::npos);
  ASSERT_EQ(page.figures.size(), 1u);
  ASSERT_TRUE(drawn_image(page.figures[0].texture->id()));
  EXPECT_EQ(drawn_image(page.figures[0].texture->id())->colour, IM_COL32_WHITE);

  // A refusal is an answer too.
  c1.value = "";
  app_start_compute(*app);
  answer_job(compute_jobs.back());
  frame();
  EXPECT_EQ(page.answer->message, "Fill in C1, the stock concentration.");
  c1.value = "1";
  EXPECT_TRUE(app_answer_stale(page));
}

// Copy puts an answer's digits on the clipboard only while the answer is to
// the inputs the form shows: a stale answer's Copy copies nothing until the
// next compute's answer arrives.
TEST_F(AppTest, CopyCopiesNothingFromAStaleAnswer) {
  ImGui::GetIO().DisplaySize = ImVec2(1320.0f, 3000.0f);  // the whole page in view
  CapabilityPage& page = open(kDilution, true);
  answer_job(compute_jobs[0]);
  frame();
  frame();
  ASSERT_TRUE(page.answer && page.answer->solved);
  const std::string first = app_copy_text(page.answer->lines[0]);
  EXPECT_EQ(first, "0.5 mL");  // V1 of the worked example, every digit, in the mL V2 was typed in

  ImGui::SetClipboardText("before");
  std::optional<ImVec2> copy = drawn_word("Copy");
  ASSERT_TRUE(copy);
  click_at(*copy);
  EXPECT_STREQ(ImGui::GetClipboardText(), first.c_str());

  // An edit makes the answer stale: its Copy is there but copies nothing.
  ImGui::SetClipboardText("before");
  page.form.rows[0].value = "2000";
  frame();
  ASSERT_TRUE(app_answer_stale(page));
  copy = drawn_word("Copy");
  ASSERT_TRUE(copy);
  click_at(*copy);
  EXPECT_STREQ(ImGui::GetClipboardText(), "before");

  // The next compute's answer copies again, its own digits.
  app_start_compute(*app);
  answer_job(compute_jobs.back());
  frame();
  frame();
  ASSERT_FALSE(app_answer_stale(page));
  copy = drawn_word("Copy");
  ASSERT_TRUE(copy);
  click_at(*copy);
  EXPECT_STREQ(ImGui::GetClipboardText(), app_copy_text(page.answer->lines[0]).c_str());
  EXPECT_NE(app_copy_text(page.answer->lines[0]), first);
}

// On a computer that writes decimals with a comma the answer's line and its
// Copy have a comma ("V1 = 0,5 mL", clipboard "0,5 mL"), and the copied
// text pasted into the V2 box reads as 0.5 mL; once the person writes a
// point decimal on the page, the page is theirs and writes points.
TEST_F(AppTest, ACommaComputerIsShownAndCopiedCommaDecimals) {
  ImGui::GetIO().DisplaySize = ImVec2(1320.0f, 3000.0f);  // the whole page in view
  app->services.number_convention = NumberConvention{',', '.'};
  CapabilityPage& page = open(kDilution, true);
  answer_job(compute_jobs[0]);
  frame();
  std::string text = frame_text();
  EXPECT_NE(text.find("V1=0,5mL"), std::string::npos) << text;
  EXPECT_EQ(text.find("0.5"), std::string::npos) << text;

  ImGui::SetClipboardText("before");
  std::optional<ImVec2> copy = drawn_word("Copy");
  ASSERT_TRUE(copy);
  click_at(*copy);
  EXPECT_STREQ(ImGui::GetClipboardText(), "0,5 mL");

  InputRow& v2 = qd::test::row_named(page.form, "V2");
  v2.value = ImGui::GetClipboardText();
  v2.unit = "mL";
  const TypedReading pasted = form_row_reading(v2, form_reading_context(page.form));
  ASSERT_TRUE(pasted.ok()) << pasted.message;
  EXPECT_DOUBLE_EQ(pasted.value->value, 5e-7);  // m^3

  // The person's "20.5" mL: their decimals have a point, and so has the answer.
  v2.value = "20.5";
  app_start_compute(*app);
  answer_job(compute_jobs.back());
  frame();
  text = frame_text();
  EXPECT_NE(text.find("V1=1.025mL"), std::string::npos) << text;
  copy = drawn_word("Copy");
  ASSERT_TRUE(copy);
  click_at(*copy);
  EXPECT_STREQ(ImGui::GetClipboardText(), "1.025 mL");
}

// A person who types decimal commas on a point computer reads the page with
// commas: the answer and its Copy are written so, and the Copy pasted back
// reads as the value it copies, not a thousand times it.
TEST_F(AppTest, ACommaWriterOnAPointComputerIsShownAndCopiedCommaDecimals) {
  ImGui::GetIO().DisplaySize = ImVec2(1320.0f, 3000.0f);
  app->services.number_convention = NumberConvention{'.', ','};
  CapabilityPage& page = open(kDilution, true);
  InputRow& v2 = qd::test::row_named(page.form, "V2");
  v2.value = "20,5";
  v2.unit = "mL";
  app_start_compute(*app);
  answer_job(compute_jobs.back());
  frame();
  const std::string text = frame_text();
  EXPECT_NE(text.find("V1=1,025mL"), std::string::npos) << text;
  ImGui::SetClipboardText("before");
  const std::optional<ImVec2> copy = drawn_word("Copy");
  ASSERT_TRUE(copy);
  click_at(*copy);
  EXPECT_STREQ(ImGui::GetClipboardText(), "1,025 mL");
  // Pasted into a box of a volume on the same page, beside the "20,5".
  InputRow pasted_into = v2;
  pasted_into.value = "1,025";
  const TypedReading pasted = form_row_reading(pasted_into, form_reading_context(page.form));
  ASSERT_TRUE(pasted.ok()) << pasted.message;
  EXPECT_DOUBLE_EQ(pasted.value->value, 1.025e-6);  // m^3
}

// The window's Copy of an answer, pasted into a box of another page, reads
// as the value it copied whoever typed the page it came from and whatever
// the computer's convention, and the box says it is the program's own copy:
// "4,383 g" from a comma writer's page is 4.383 g, not 4383 g, beside a
// point computer's convention, and the molarity computed from it is 0.15 M.
TEST_F(AppTest, TheWindowsCopyReadsAsItsValueOnAnotherPage) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(1320.0f, 3000.0f);  // the whole page in view
  io.KeyMap[ImGuiKey_V] = kKeyV;
  struct Case {
    const char* pair;
    NumberConvention computer;
    const char* c;   // what the person types on the page copied from
    const char* mw;
    const char* copied;
  };
  const Case cases[] = {
      {"point writer, point computer", {'.', ','}, "0.15", "58.44", "4.383 g"},
      {"point writer, comma computer", {',', '.'}, "0.15", "58.44", "4.383 g"},
      {"comma writer, point computer", {'.', ','}, "0,15", "58,44", "4,383 g"},
      {"comma writer, comma computer", {',', '.'}, "0,15", "58,44", "4,383 g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    app->services.number_convention = c.computer;
    open_molarity_page(c.c, c.mw);
    app_start_compute(*app);
    answer_job(compute_jobs.back());
    frame();
    frame();
    ImGui::SetClipboardText("before");
    const std::optional<ImVec2> copy = drawn_word("Copy");
    ASSERT_TRUE(copy) << frame_text();
    click_at(*copy);
    ASSERT_STREQ(ImGui::GetClipboardText(), c.copied);

    CapabilityPage& to = open("cmb_molarity_from_mass");
    test::row_named(to.form, "m").value.clear();
    app->focus_input = "m";
    frame();
    frame();
    ASSERT_NE(ImGui::GetActiveID(), 0u);
    press(kKeyV, /*ctrl=*/true);
    const InputRow& m = test::row_named(to.form, "m");
    ASSERT_EQ(m.value, c.copied);
    const TypedReading pasted = form_row_reading(m, form_reading_context(to.form));
    ASSERT_TRUE(pasted.ok()) << pasted.message;
    EXPECT_DOUBLE_EQ(pasted.value->value, 4.383e-3);  // kg
    EXPECT_NE(without_blanks(frame_text()).find("program'sowncopy"), std::string::npos) << frame_text();

    app_start_compute(*app);
    const auto [computed, request] = compute_capability(*compute_jobs.back().model_entry, compute_jobs.back().form);
    ASSERT_TRUE(computed.solved) << computed.message;
    EXPECT_EQ(computed.lines[0].unit, "mmol/L");
    EXPECT_NEAR(num_read_double(computed.lines[0].full_value).value_or(NAN), 150.0, 1e-9);  // 0.15 M, not 150 M

    // The box keeps its reading once the window copies something else.
    answer_job(compute_jobs.back());
    frame();
    frame();
    const std::optional<ImVec2> next_copy = drawn_word("Copy");
    ASSERT_TRUE(next_copy);
    click_at(*next_copy);
    ASSERT_NE(app->own_copy.text, c.copied);
    const TypedReading kept = form_row_reading(m, form_reading_context(to.form));
    ASSERT_TRUE(kept.ok()) << kept.message;
    EXPECT_DOUBLE_EQ(kept.value->value, 4.383e-3);
  }
}

// Text copied out of a box (Ctrl+C) is the window's own copy too: "2,500"
// read as 2.5 mL beside a comma writer's "0,5" reads as 2.5 mL pasted on a
// page with nothing typed on a point computer, where it would be 2500 mL.
TEST_F(AppTest, ABoxsCopiedTextReadsAsItsValueOnAnotherPage) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_V] = kKeyV;
  io.KeyMap[ImGuiKey_A] = kKeyA;
  io.KeyMap[ImGuiKey_C] = kKeyC;
  PastedClipboard clipboard{io.GetClipboardTextFn, io.ClipboardUserData, {}, io.SetClipboardTextFn, app.get()};
  io.GetClipboardTextFn = &app_pasted_clipboard_text;
  io.SetClipboardTextFn = &app_copied_clipboard_text;
  io.ClipboardUserData = &clipboard;
  app->services.number_convention = NumberConvention{'.', ','};

  CapabilityPage& from = open(kDilution);
  test::row_named(from.form, "C2").value = "0,5";
  test::row_named(from.form, "V2").value = "2,500";
  test::row_named(from.form, "V2").unit = "mL";
  app->focus_input = "V2";
  frame();
  frame();
  ASSERT_NE(ImGui::GetActiveID(), 0u);
  press(kKeyA, /*ctrl=*/true);
  press(kKeyC, /*ctrl=*/true);
  EXPECT_EQ(app->own_copy, (OwnCopy{"2,500", ','}));

  CapabilityPage& to = open("cmb_mass_for_molarity");
  InputRow& v = test::row_named(to.form, "V");
  v.value.clear();
  v.unit = "mL";
  app->focus_input = "V";
  frame();
  frame();
  press(kKeyV, /*ctrl=*/true);
  ASSERT_EQ(v.value, "2,500");
  const TypedReading pasted = form_row_reading(v, form_reading_context(to.form));
  ASSERT_TRUE(pasted.ok()) << pasted.message;
  EXPECT_DOUBLE_EQ(pasted.value->value, 2.5e-6);  // m^3
  io.GetClipboardTextFn = nullptr;
  io.SetClipboardTextFn = nullptr;
  io.ClipboardUserData = nullptr;
}

// Typing in one box never changes what another box read without a word: on
// a comma computer "74.551" g/mol beside "0.2" M reads as 74.551 (the
// person's point); typing "2,5" L into the volume makes the page's marks
// disagree, and the molar mass stays 74.551 but says its text now reads two
// ways, offering both; nothing is computed until the person picks one. The
// mirror on a point computer: a comma writer's "74,551" and then "2.5".
TEST_F(AppTest, ABoxKeepsItsReadingWhenThePagesMarksChange) {
  ImGui::GetIO().DisplaySize = ImVec2(1320.0f, 3000.0f);
  struct Case {
    NumberConvention computer;
    const char* c;
    const char* mw;
    const char* v;            // typed after the molar mass was read
    const char* one_way;      // the choice that keeps the value read
    const char* thousands;    // the other choice
  };
  const Case cases[] = {
      {{',', '.'}, "0.2", "74.551", "2,5", "74.5510", "74551"},
      {{'.', ','}, "0,2", "74,551", "2.5", "74,5510", "74551"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mw);
    app->services.number_convention = c.computer;
    CapabilityPage& page = open_molarity_page(c.c, c.mw);
    InputRow& mw = test::row_named(page.form, "MW");
    frame();
    const TypedReading before = form_row_reading(mw, form_reading_context(page.form));
    ASSERT_TRUE(before.ok()) << before.message;
    EXPECT_DOUBLE_EQ(before.value->value, 0.074551);  // kg/mol

    InputRow& volume = test::row_named(page.form, "V");
    volume.value = c.v;
    volume.unit = "L";
    frame();
    const TypedReading after = form_row_reading(mw, form_reading_context(page.form));
    ASSERT_FALSE(after.ok());
    EXPECT_TRUE(form_two_readings(after));
    EXPECT_NE(after.message.find("was read as 74.551 g/mol"), std::string::npos) << after.message;
    ASSERT_EQ(after.choices.size(), 2u);
    EXPECT_EQ(after.choices[0].text, c.one_way);
    EXPECT_DOUBLE_EQ(after.choices[0].value, 0.074551);
    EXPECT_EQ(after.choices[1].text, c.thousands);
    EXPECT_DOUBLE_EQ(after.choices[1].value, 74.551);
    EXPECT_NE(without_blanks(frame_text()).find("wasreadas74"), std::string::npos) << frame_text();

    // A compute now sends nothing: no mass is computed from either reading.
    app_start_compute(*app);
    const auto [refused, request] = compute_capability(*compute_jobs.back().model_entry, compute_jobs.back().form);
    EXPECT_FALSE(refused.solved);
    EXPECT_EQ(refused.message, after.message);

    // The person picks the reading the box had: it is computed with it.
    const size_t jobs = compute_jobs.size();
    const std::vector<ImVec2> button = drawn_words(c.one_way);
    ASSERT_FALSE(button.empty()) << frame_text();
    click_at(button.back());
    EXPECT_EQ(test::row_named(page.form, "MW").value, c.one_way);
    ASSERT_EQ(compute_jobs.size(), jobs + 1);
    const auto [computed, sent] = compute_capability(*compute_jobs.back().model_entry, compute_jobs.back().form);
    ASSERT_TRUE(computed.solved) << computed.message;
    EXPECT_NEAR(num_read_double(computed.lines[0].full_value).value_or(NAN), 37.2755, 1e-9) << computed.lines[0].unit;  // g
  }
}

// A figure is shown at most at its own size, centred, however wide the
// window: on the 1216-wide window its one column would otherwise blow it up.
TEST_F(AppTest, FiguresAreShownAtMostAtTheirOwnSizeCentred) {
  struct Case {
    float window_width;
    float shown_width;  // the figure's width on the page
  };
  for (const Case& c : {Case{1216.0f, 520.0f}, Case{1920.0f, 520.0f}, Case{900.0f, 0.0f}}) {
    SCOPED_TRACE(c.window_width);
    ImGui::GetIO().DisplaySize = ImVec2(c.window_width, 3000.0f);
    CapabilityPage& page = open(kDilution, true);
    app->result_sender.send(computed(app->sequence, page.page_id, true, answer("SOLVED"),
                                     {full_size_figure("a"), full_size_figure("b"), full_size_figure("c")}));
    frame();
    frame();
    ASSERT_EQ(page.figures.size(), 3u);
    const std::optional<DrawnImage> first = drawn_image(page.figures[0].texture->id());
    const std::optional<DrawnImage> second = drawn_image(page.figures[1].texture->id());
    ASSERT_TRUE(first && second);
    if (c.shown_width > 0.0f) {
      EXPECT_FLOAT_EQ(first->rect.GetWidth(), c.shown_width);
    } else {
      EXPECT_LT(first->rect.GetWidth(), 520.0f) << "narrowed to its column";
    }
    EXPECT_NEAR(first->rect.GetHeight(), first->rect.GetWidth() * 340.0f / 520.0f, 1.0f);
    // One column below 900 points of page: each figure centred on the page.
    const bool one_column = second->rect.Min.y > first->rect.Max.y;
    if (one_column) {
      ImGuiWindow* page_window = nullptr;
      for (ImGuiWindow* w : GImGui->Windows) {
        if (std::string_view(w->Name).find("##quendra_page_scroll") != std::string_view::npos) page_window = w;
      }
      ASSERT_NE(page_window, nullptr);
      EXPECT_NEAR(first->rect.GetCenter().x, page_window->WorkRect.GetCenter().x, 2.0f);
    }
  }
  EXPECT_EQ(app_figure_size(2000.0f, 1040, 680).x, 520.0f);
  EXPECT_EQ(app_figure_size(300.0f, 1040, 680).y, 300.0f * 680.0f / 1040.0f);
  EXPECT_EQ(app_figure_size(0.0f, 0, 0).x, 1.0f);
}

// A capability title wider than the side panel ends in "…" at a word.
TEST_F(AppTest, SidePanelTitlesAreCutAtAWordWithAnEllipsis) {
  ImGui::GetIO().DisplaySize = ImVec2(1320.0f, 3000.0f);
  std::string longest, key;
  for (const IndexTopic& topic : data_catalogue_model(kModelId)->topics) {
    for (const CapabilityTriple& cap : topic.caps) {
      if (cap.title.size() > longest.size()) longest = cap.title, key = cap.id;
    }
  }
  open(key);  // its topic opens in the side panel
  frame();
  const std::string text = frame_text();
  // Some line is the title's beginning up to a blank, then "…".
  bool cut = false;
  for (size_t end = text.find("\u2026"); end != std::string::npos; end = text.find("\u2026", end + 1)) {
    const size_t start = text.rfind('\n', end) + 1;
    const std::string kept = text.substr(start, end - start);
    for (size_t blank = longest.find(' '); blank != std::string::npos; blank = longest.find(' ', blank + 1)) {
      if (kept == without_blanks(longest.substr(0, blank))) cut = true;
    }
  }
  EXPECT_TRUE(cut) << longest << "\n" << text;
}

// The About window, opened from the top bar, is filled and outlined in the
// theme in force, also after the theme was switched from the top bar while
// it was open (the panels around the button set colours of their own).
TEST_F(AppTest, TheAboutWindowFollowsTheThemeSwitch) {
  frame();
  ASSERT_TRUE(click("##quendra_top_bar", "About"));
  ASSERT_TRUE(app->about_open);
  for (bool dark : {false, true}) {
    ASSERT_TRUE(click("##quendra_top_bar", "###theme"));
    ASSERT_EQ(app->dark, dark);
    frame();
    const Palette palette = app_palette(dark);
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_EQ(ImGui::GetColorU32(style.Colors[ImGuiCol_WindowBg]), palette.card) << dark;
    EXPECT_EQ(ImGui::GetColorU32(style.Colors[ImGuiCol_Border]), palette.border) << dark;
    EXPECT_EQ(ImGui::GetColorU32(style.Colors[ImGuiCol_Text]), palette.text) << dark;
    // What is drawn: the window's fill is the first shape of its draw list.
    ImGuiWindow* about = ImGui::FindWindowByName("###quendra_about");
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(about->WasActive);
    ASSERT_FALSE(about->DrawList->VtxBuffer.empty());
    EXPECT_EQ(about->DrawList->VtxBuffer[0].col, palette.card) << dark;
  }
  EXPECT_TRUE(app->about_open);
}

// The real compute worker: its result finds its way back to the page.
TEST(AppWithWorkers, AComputeComesBackThroughTheChannel) {
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1320.0f, 860.0f);
  io.DeltaTime = 1.0f / 60.0f;
  fonts_install(context);
  auto repaints = std::make_shared<std::atomic<int>>(0);
  AppServices services;
  services.repaint = [repaints] { ++*repaints; };
  App app(/*dark=*/false, std::move(services));
  ASSERT_TRUE(app_open_capability(app, kModelId, kDilution, /*compute_now=*/true));
  const CapabilityPage& page = *app_capability_page(app);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (page.computing && std::chrono::steady_clock::now() < deadline) {
    ImGui::NewFrame();
    app_update(app);
    ImGui::Render();
  }
  // The worker asks for its repaint after it has sent its result, which a
  // frame may take first: wait for the repaint too.
  while (repaints->load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_FALSE(page.computing);
  ASSERT_TRUE(page.answer);
  EXPECT_TRUE(page.answer->solved) << page.answer->outcome << ": " << page.answer->message;
  EXPECT_EQ(page.answer->lines.front().symbol, "V1");
  EXPECT_TRUE(page.answer_request);
  EXPECT_EQ(*repaints, 1);
  ImGui::DestroyContext(context);
}

}}  // namespace
}  // namespace qd::desktop
