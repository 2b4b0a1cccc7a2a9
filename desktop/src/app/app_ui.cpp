// app_ui.cpp: the layout pieces of app_ui.h.
#include "app/app_ui.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/text_wrap.h"

namespace qd::desktop::ui {

// Wraps Dear ImGui's immediate-mode calls into text, frame, row and column helpers that act on the
// current window, so they belong between its Begin and End. Text helpers pick a family's font,
// scale it for a scope, and break lines themselves before handing them over. Frames and columns
// share one pattern: note the cursor, lay the content out in a group under a narrowed region, then
// go back and submit one item that covers the measured room. The scope objects change shared font
// and window state, so they must end in the reverse order of their making.
ImFont* family_font(FontFamily family) {
  ImGuiIO& io = ImGui::GetIO();
  if (io.Fonts != nullptr) {
    if (ImFont* font = fonts_family_font(*io.Fonts, family)) return font;
  }
  return ImGui::GetFont();
}

FontScope::FontScope(FontFamily family, float em) : font_(family_font(family)) {
  saved_scale_ = font_->Scale;
  // Dear ImGui sizes the current font as FontGlobalScale * FontSize * Scale;
  // the font's own Scale is the one knob that works inside a window.
  const float size = em * fonts_em_scale(*font_);
  const float global = ImGui::GetIO().FontGlobalScale > 0.0f ? ImGui::GetIO().FontGlobalScale : 1.0f;
  // Solves that product for Scale: a wanted size of 18 with a FontSize of 36 and a global scale of
  // 1 gives 0.5. Scale must be set before PushFont, which works out the current size from it.
  if (font_->FontSize > 0.0f && size > 0.0f) font_->Scale = size / (font_->FontSize * global);
  ImGui::PushFont(font_);
}

FontScope::~FontScope() {
  // Restore before popping: PopFont sizes the font below from its Scale, and
  // that may be this same font.
  font_->Scale = saved_scale_;
  ImGui::PopFont();
}

void space(float h) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + h); }

// Measures with whatever font is current, so call it inside the FontScope the text will be drawn
// in.
std::string wrapped(std::string_view text, float width) {
  return text_wrap_in_font(*ImGui::GetFont(), ImGui::GetFontSize(), text, width);
}

namespace {

// The width from the cursor to the region's right edge, where Dear ImGui's
// own wrapping would break.
float room_to_right() {
  // Both terms are screen coordinates. A Narrow in force moves the edge, which is how labels come
  // to wrap inside cards and columns.
  return ImGui::GetCurrentWindow()->WorkRect.Max.x - ImGui::GetCursorScreenPos().x;
}

}  // namespace

void label(std::string_view text, ImU32 colour, FontFamily family, float em) {
  FontScope font(family, em);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  label(text);
  ImGui::PopStyleColor();
}

void label(std::string_view text) {
  // Dear ImGui's own wrapping breaks after a full stop, inside "7.386".
  const std::string lines = wrapped(text, room_to_right());
  // Passed by its two ends and unformatted, so a percent sign in the text is printed as it stands.
  ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
}

Narrow::Narrow(float right_x) : window_(ImGui::GetCurrentWindow()) {
  work_ = window_->WorkRect;
  content_ = window_->ContentRegionRect;
  // Both rectangles are narrowed because Dear ImGui reads them in different places: WorkRect for
  // wrapping, ContentRegionRect for the available width. The min means a nested Narrow can never
  // widen the region.
  window_->WorkRect.Max.x = std::min(window_->WorkRect.Max.x, right_x);
  window_->ContentRegionRect.Max.x = std::min(window_->ContentRegionRect.Max.x, right_x);
}

Narrow::~Narrow() {
  window_->WorkRect = work_;
  window_->ContentRegionRect = content_;
}

FrameLook card_look(const Palette& palette) {
  FrameLook look;
  look.fill = palette.card;
  look.border = palette.border;
  look.border_width = 1.0f;
  look.rounding = 10.0f;
  look.left = look.right = look.top = look.bottom = 16.0f;
  return look;
}

Frame::Frame(const FrameLook& look, float outer_width) : look_(look) {
  draw_list_ = ImGui::GetWindowDrawList();
  // The content goes to channel 1 and the frame, known only at the end, to
  // channel 0 under it. Nested frames each have a splitter of their own.
  splitter_.Split(draw_list_, 2);
  splitter_.SetCurrentChannel(draw_list_, 1);
  start_ = ImGui::GetCursorScreenPos();
  // Keeps the inside at least 1 wide: with a card's margins of 16 the outer width is never under
  // 33.
  outer_width_ = std::max(outer_width, look.left + look.right + 1.0f);
  inner_width_ = outer_width_ - look.left - look.right;
  ImGui::SetCursorScreenPos(ImVec2(start_.x + look.left, start_.y + look.top));
  // The group starts at the inner corner, so each new line of content returns to the inner left
  // edge and not the window's.
  ImGui::BeginGroup();
  narrow_.emplace(start_.x + outer_width_ - look.right);
}

Frame::~Frame() { end(); }

// Only the first call does anything; later ones return false, so the destructor can call it after
// an explicit end and also closes a frame nobody ended.
bool Frame::end(const char* button_id) {
  if (ended_) return false;
  ended_ = true;
  // The region is given back here because the Frame object may live on while the page lays out
  // what follows it.
  narrow_.reset();
  ImGui::EndGroup();
  // The item rectangle is now the whole group's. The max covers empty content: such a card is 32
  // high, its two margins.
  const float content_bottom = std::max(ImGui::GetItemRectMax().y, start_.y + look_.top);
  rect_ = ImRect(start_, ImVec2(start_.x + outer_width_, content_bottom + look_.bottom));
  splitter_.SetCurrentChannel(draw_list_, 0);
  if ((look_.fill & IM_COL32_A_MASK) != 0) {
    draw_list_->AddRectFilled(rect_.Min, rect_.Max, look_.fill, look_.rounding);
  }
  if ((look_.border & IM_COL32_A_MASK) != 0 && look_.border_width > 0.0f) {
    draw_list_->AddRect(rect_.Min, rect_.Max, look_.border, look_.rounding, 0, look_.border_width);
  }
  splitter_.Merge(draw_list_);
  // The group ended at the content, without the margins; one item over the full rectangle makes
  // what follows start below the frame.
  ImGui::SetCursorScreenPos(start_);
  ImVec2 size(std::max(rect_.GetWidth(), 1.0f), std::max(rect_.GetHeight(), 1.0f));
  // Dear ImGui rejects an invisible button of zero size, hence the minimum of 1 above. It comes
  // after the content, so a widget inside that already holds the mouse keeps it.
  if (button_id != nullptr) return ImGui::InvisibleButton(button_id, size);
  ImGui::Dummy(size);
  return false;
}

// The right edge is read once, so make the row inside the Narrow or Frame it should fill.
FlowRow::FlowRow() : right_(ImGui::GetContentRegionMaxAbs().x) {}

void FlowRow::before(float width) {
  if (!first_) {
    const float x = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
    // With the last item ending at 300, a spacing of 8 and an edge at 400, a width of 90 stays on
    // the line and 95 starts a new one. It reads the last item submitted, so nothing may be placed
    // between two items of the row.
    if (x + width <= right_) ImGui::SameLine();
  }
  first_ = false;
}

float text_width(std::string_view text, FontFamily family, float em) {
  ImFont* font = family_font(family);
  const float size = em * fonts_em_scale(*font);
  // Measured at an explicit size, so no font is pushed and a Scale set by a FontScope plays no
  // part.
  return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

std::string cut_to_width(std::string_view text, float width, FontFamily family, float em) {
  ImFont* font = family_font(family);
  const float size = em * fonts_em_scale(*font);
  return text_cut_to_width(text, width, [font, size](std::string_view s) {
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
  });
}

bool link(const char* id, std::string_view text, ImU32 colour, FontFamily family, float em) {
  FontScope font(family, em);
  // A link wider than the room wraps like a label.
  const std::string lines = wrapped(text, ImGui::GetContentRegionAvail().x);
  const char* begin = lines.data();
  const char* end = lines.data() + lines.size();
  ImVec2 size = ImGui::CalcTextSize(begin, end);
  // One and a half line heights tells one line from two; a wrapped link gets no underline, which
  // would run only below its last line.
  const bool one_line = size.y <= ImGui::GetTextLineHeight() * 1.5f;
  size.x = std::max(size.x, 1.0f);
  size.y = std::max(size.y, 1.0f);
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  // The button takes the room and the clicks but draws nothing, so the text is painted afterwards
  // at `pos`, read before the button moved the cursor.
  const bool clicked = ImGui::InvisibleButton(id, size);
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), pos, colour, begin, end);
  if (hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (one_line) {
      const float y = pos.y + size.y - 1.0f;
      draw->AddLine(ImVec2(pos.x, y), ImVec2(pos.x + size.x, y), colour, 1.0f);
    }
  }
  return clicked;
}

void tooltip(std::string_view text) {
  ImGui::BeginTooltip();
  // A tooltip sizes itself to its content and offers no edge to wrap at, so the limit is 35 times
  // the font size.
  const std::string lines = wrapped(text, ImGui::GetFontSize() * 35.0f);
  ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
  ImGui::EndTooltip();
}

void hover_text(std::string_view text) {
  if (ImGui::IsItemHovered()) tooltip(text);
}

void columns(int count, const std::function<void(int, float)>& cell) {
  count = std::max(count, 1);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float available = ImGui::GetContentRegionAvail().x;
  // Three columns in 316 with a spacing of 8 are (316 - 16) / 3 = 100 wide and start at 0, 108 and
  // 216.
  const float width = std::max((available - spacing * static_cast<float>(count - 1)) /
                                   static_cast<float>(count),
                               1.0f);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  float bottom = origin.y;
  for (int i = 0; i < count; ++i) {
    const float x = origin.x + static_cast<float>(i) * (width + spacing);
    ImGui::SetCursorScreenPos(ImVec2(x, origin.y));
    // Lets every cell use the same widget ids without a clash.
    ImGui::PushID(i);
    ImGui::BeginGroup();
    {
      Narrow narrow(x + width);
      cell(i, width);
    }
    ImGui::EndGroup();
    ImGui::PopID();
    bottom = std::max(bottom, ImGui::GetItemRectMax().y);
  }
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(std::max(available, 1.0f), bottom - origin.y));
}

void spinner(float diameter, ImU32 colour) {
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(diameter, diameter));
  const float radius = diameter * 0.5f - 2.0f;
  // The room is already reserved, so a diameter of 4 or less leaves a blank of that size and no
  // arc.
  if (radius <= 0.0f) return;
  const ImVec2 centre(pos.x + diameter * 0.5f, pos.y + diameter * 0.5f);
  // The angle is 6 radians per second of Dear ImGui's clock, a little over a second a turn; the
  // arc spans 4.5 radians, leaving a gap that shows the motion.
  const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PathArcTo(centre, radius, start, start + 4.5f, 24);
  draw->PathStroke(colour, 0, 2.5f);
}

std::string upper(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps the result the same in every user language. The length can change, as
  // "ß" becomes "SS".
  s.toUpper(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

void section_heading(std::string_view text, ImU32 colour) {
  label(upper(text), colour, FontFamily::Bold, 11.5f);
}

}  // namespace qd::desktop::ui
