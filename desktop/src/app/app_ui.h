// app_ui.h: small layout pieces the window's pages are made of, on top of
// Dear ImGui 1.86: text in a font family at a size, frames drawn under their
// content (cards), narrowed layout regions, rows that wrap, links, columns.
//
//   Frame card(card_look(palette), ImGui::GetContentRegionAvail().x);
//   { FontScope bold(FontFamily::Bold, 17.0f); label("Compute", palette.text); }
//   label("Fill in the inputs...", palette.muted, FontFamily::Proportional, kSmallText);
//   card.end();
//
// Dear ImGui sizes a font by its line height; the sizes here are ems, as the
// typesetter measures them (fonts_em_scale converts). Used by the app's .cpp
// files only.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "platform/fonts.h"

namespace qd::desktop::ui {

// The text styles.
inline constexpr float kHeadingText = 22.0f;  // "bold"
inline constexpr float kBodyText = 14.5f;
inline constexpr float kButtonText = 14.0f;
inline constexpr float kSmallText = 12.0f;
inline constexpr float kMonoText = 14.0f;  // monospace

inline ImVec4 colour_vec(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

// The family's font in the current atlas, or the default font when the
// interface fonts are not installed (a bare context in tests).
ImFont* family_font(FontFamily family);

// Makes a family at an em size current until the scope ends.
class FontScope {
 public:
  FontScope(FontFamily family, float em);
  ~FontScope();
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  ImFont* font_;
  float saved_scale_;
};

// Vertical space of `h` in addition to the item spacing.
void space(float h);

// The text in the current font broken into lines at most `width` wide (the
// rule of text_wrap.h), joined with line feeds.
std::string wrapped(std::string_view text, float width);

// Text wrapped at the region's right edge, in a colour, family and size.
void label(std::string_view text, ImU32 colour, FontFamily family = FontFamily::Proportional,
           float em = kBodyText);
// The same in the current font and the style's text colour.
void label(std::string_view text);

// Narrows the layout region (what GetContentRegionAvail, item widths and text
// wrapping see) to end at `right_x` (screen coordinates) until the scope ends.
class Narrow {
 public:
  explicit Narrow(float right_x);
  ~Narrow();
  Narrow(const Narrow&) = delete;
  Narrow& operator=(const Narrow&) = delete;

 private:
  ImGuiWindow* window_;
  ImRect work_, content_;
};

// The look of a frame: fill, border, corner radius and inner margins.
struct FrameLook {
  ImU32 fill = 0;
  ImU32 border = 0;  // 0: no border
  float border_width = 1.0f;
  float rounding = 0.0f;
  float left = 0, right = 0, top = 0, bottom = 0;
};

// A card of the central page: margin 16, radius 10, `card` fill, 1.0 border.
FrameLook card_look(const Palette& palette);

// A frame of a given outer width whose content is laid out inside its
// margins; the fill and border are painted under the content when it ends.
class Frame {
 public:
  Frame(const FrameLook& look, float outer_width);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  float inner_width() const { return inner_width_; }
  // Ends the frame and reserves its room. With an id, the whole frame is a
  // button; returns whether it was clicked.
  bool end(const char* button_id = nullptr);
  // The frame's rectangle, once ended.
  const ImRect& rect() const { return rect_; }

 private:
  FrameLook look_;
  ImDrawList* draw_list_;
  ImDrawListSplitter splitter_;
  ImVec2 start_;
  float outer_width_, inner_width_;
  std::optional<Narrow> narrow_;
  ImRect rect_;
  bool ended_ = false;
};

// Items left to right that go on to the next line when the row is full.
class FlowRow {
 public:
  FlowRow();
  // Call before placing an item `width` wide.
  void before(float width);

 private:
  float right_;
  bool first_ = true;
};

// The width of a text in a family at a size.
float text_width(std::string_view text, FontFamily family, float em);

// The text on one line of `width` in a family at a size: whole when it fits,
// else cut at a blank with "…" (text_cut_to_width).
std::string cut_to_width(std::string_view text, float width, FontFamily family, float em);

// Hyperlink-style text: `colour`, underlined while hovered, a hand cursor.
// Returns whether it was clicked. `id` must be unique in the ID scope.
bool link(const char* id, std::string_view text, ImU32 colour, FontFamily family = FontFamily::Proportional,
          float em = kBodyText);

// A tooltip for the last item while it is hovered.
void hover_text(std::string_view text);
// A tooltip with the text, wrapped, shown now.
void tooltip(std::string_view text);

// `count` equal columns across the region's width with the item spacing
// between them; `cell(i, width)` lays out column i with the cursor at its
// top left. The cursor ends below the tallest column.
void columns(int count, const std::function<void(int, float)>& cell);

// A spinning arc of the given diameter.
void spinner(float diameter, ImU32 colour);

// The section heading: the text upper-cased, "bold" at 11.5.
void section_heading(std::string_view text, ImU32 colour);

// Full Unicode upper-casing of UTF-8 text.
std::string upper(std::string_view text);

}  // namespace qd::desktop::ui

namespace qd::desktop {

// --- the areas of the window, each laid out once per frame ------------------------------

// The top bar row: brand, question box, Ask, theme switch and About.
void app_ui_top_bar_row(ImU32 accent, App& app);
// The navigation panel: search box, then results or the topics.
void app_ui_search_box(App& app, const Palette& palette);
// The central page: the scrolling, centred column with the page body.
void app_ui_central_page(App& app, const Palette& palette);
// The About window's content.
void app_ui_about(ImU32 muted, ImU32 accent);

// What the form's buttons and Enter keys asked for in this frame; acted on
// after the whole page is laid out.
struct FormRequests {
  bool compute = false;
  bool reset = false;
};

// The form card's content.
void app_ui_capability_form(const std::string& capability_id, InputForm& form, bool computing,
                            ImU32 muted, ImU32 accent, const std::optional<std::string>& focus_input,
                            FormRequests& requests);
// Reset: every row back to the worked example, and the first target.
void app_restore_worked_example(InputForm& form);

// The cards of a capability page.
void app_ui_capability_header(const CapabilityPage& page, const Palette& palette, float width);
// `stale`: the answer is to other inputs than the form shows; its Copy
// buttons are disabled until the next compute. `mark`: the decimal mark
// its numbers are written with (platform/number_convention.h). Returns the
// text a Copy put on the clipboard in this frame, if any.
std::optional<std::string> app_ui_answer(const ComputedAnswer& answer, const Palette& palette, float width,
                                         bool stale = false, char mark = '.');
void app_ui_explanation(const std::string& explanation, const Palette& palette, float width);
// `faded`: the figures belong to an answer the inputs no longer match.
void app_ui_figure_columns(const std::vector<FigureEntry>& figures, const Palette& palette,
                           bool faded = false);

// The clipboard as the window's boxes take a paste (paste_text.h): the
// backend's reader and the text last handed to Dear ImGui, which keeps the
// pointer until its next call.
// Its writer is the backend's too, and the App, once there is one, is told
// of each text the window copies (app_copied_clipboard_text).
struct PastedClipboard {
  const char* (*read)(void* user_data);
  void* user_data;
  std::string text;
  void (*write)(void* user_data, const char* text) = nullptr;
  App* app = nullptr;
};
// Dear ImGui's clipboard reader for a PastedClipboard: the clipboard made
// to mean what was copied in the box being edited, one cell a line in a
// box that keeps line breaks (a list's), at "; " in a one-line box.
const char* app_pasted_clipboard_text(void* user_data);
// Dear ImGui's clipboard writer for a PastedClipboard: the text goes to the
// backend's writer, and the App remembers it with the decimal mark the page
// reads it with (app_copy_mark), as the window's own copy.
void app_copied_clipboard_text(void* user_data, const char* text);

// Whether this frame's input holds a press of Enter (either Enter key, key
// repeats included).
bool app_enter_pressed();

}  // namespace qd::desktop
