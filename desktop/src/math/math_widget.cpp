/*
 * Lays math trees out as boxes and draws them in the current Dear ImGui window, falling back to
 * plain text where no usable tree is given. Data runs from tree to MathBox through layout_at, and
 * fitting works by measuring, then laying out again in smaller pieces or at a smaller size. A
 * finished box goes to show_box, which reserves the window space before math_paint_box turns its
 * items into draw calls. The two widget functions need a current window; measuring needs only the
 * fonts.
 */
#include "math/math_widget.h"

#include <imgui_internal.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/fonts.h"
#include "math/math_tree.h"
#include "platform/text_wrap.h"

namespace qd::desktop {
namespace {

// Floor for the width formulas are fitted to. In a narrower column they are laid out as if 80 were
// there and may run past the column.
constexpr float kMinRoom = 80.0f;

// The context keeps the address of fonts, so the caller must hold the font set in a variable that
// outlives every layout made with it.
MathContext context_of(const MathFontSet& fonts, ImU32 colour) { return MathContext{&fonts, colour, colour}; }

MathBox layout_at(const MathContext& ctx, const JsonValue& tree, float size, bool display) {
  return math_layout_node(ctx, tree, MathStyle{size, size, display});
}

// The parts of a wide equation: the top-level group split at its spaces of
// an em or more, which are dropped (a part never starts with a dropped one,
// but a leading space stays in its part).
std::vector<JsonValue> equation_parts(const JsonValue& tree) {
  std::vector<JsonValue> parts;
  const std::string* tag = math_node_tag(tree);
  // Only a "g" node whose first argument is an array can be split; any other tree comes back whole
  // as the single part.
  const JsonValue* items = tag != nullptr && *tag == "g" ? math_node_arg(tree, 0) : nullptr;
  const JsonArray* a = items != nullptr ? items->as_array() : nullptr;
  if (a == nullptr) {
    parts.push_back(tree);
    return parts;
  }
  JsonArray part;
  for (const JsonValue& item : *a) {
    const std::string* item_tag = math_node_tag(item);
    // A space that would open a part is kept as an ordinary item. So a, 2 em, 1 em, b splits at
    // the 2 em space only, into a and (1 em, b).
    if (item_tag != nullptr && *item_tag == "s" && !part.empty()) {
      const JsonValue* em = math_node_arg(item, 0);
      const std::optional<double> x = em != nullptr ? math_number_value(*em) : std::nullopt;
      // The limit sits just under 1 so that a rounded one-em space still counts; a 0.5 em space
      // stays inside its part.
      if (x && *x >= 0.99) {
        parts.push_back(math_make_group_node(std::move(part)));
        // The moved-from array gets a fresh value because the emptiness test above relies on it
        // for the next item.
        part = JsonArray();
        continue;
      }
    }
    part.push_back(item);
  }
  // A wide space at the very end leaves nothing here, so no empty part follows it.
  if (!part.empty()) parts.push_back(math_make_group_node(std::move(part)));
  return parts;
}

JsonValue em_space() { return JsonValue(JsonArray{JsonValue("s"), JsonValue(1.0)}); }

// Allocates a hover-only rectangle for a box and paints the box in it when it
// is visible. pad is the room above the box (and below it) within the rectangle.
void show_box(const MathBox& box, float room, float pad, ImU32 colour) {
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  // The width stops at the room, so a formula that is still too wide is cut off by the clip
  // rectangle and does not widen the window's content.
  const ImVec2 size(std::fmin(box.width, room), box.ascent + box.descent + 2.0f * pad);
  ImGui::Dummy(size);
  // This asks about the Dummy just submitted, so it must follow it. A box scrolled out of view
  // keeps its space but costs no drawing.
  if (!ImGui::IsItemVisible()) return;
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  // Strokes and italic overhangs may reach a little past the box.
  dl.PushClipRect(ImVec2(top_left.x - 2.0f, top_left.y - 2.0f),
                  ImVec2(top_left.x + size.x + 2.0f, top_left.y + size.y + 2.0f), true);
  // The origin is on the baseline: with pad 2, ascent 15 and descent 5 the rectangle is 24 high
  // and the baseline lies 17 below its top.
  math_paint_box(dl, ImVec2(top_left.x, top_left.y + pad + box.ascent), box, colour);
  dl.PopClipRect();
}

// The equation's text runs as one wrapped label: plain runs at 20 centred on
// the line, superscripts at 13.2 on its top, subscripts at 13.2 on its
// bottom.
void show_eq_runs(std::span<const MathEqRun> eq, ImU32 colour) {
  const ImFont* font = fonts_family_font(*ImGui::GetIO().Fonts, FontFamily::Proportional);
  if (font == nullptr) font = ImGui::GetFont();
  const float per_em = fonts_em_scale(*font);
  const float big = 20.0f * per_em, small = 13.2f * per_em;
  const float room = std::fmax(ImGui::GetContentRegionAvail().x, 1.0f);

  struct Piece {
    // A view into the caller's run, not a copy; x below is measured from the left edge of the
    // line.
    std::string_view text;
    float x, size;
    uint8_t style;
  };
  std::vector<std::vector<Piece>> lines(1);
  float x = 0.0f;
  for (const MathEqRun& run : eq) {
    const float size = run.style == 1 || run.style == 2 ? small : big;
    // Words keep their trailing blanks; a line breaks only between words.
    for (size_t start = 0; start < run.text.size();) {
      // The word ends where the next non-blank begins: "a  b" gives "a  " and then "b". The end is
      // always past the start, even for a run of blanks, so the loop advances.
      size_t end = run.text.find(' ', start);
      end = end == std::string_view::npos ? run.text.size() : run.text.find_first_not_of(' ', end);
      if (end == std::string_view::npos) end = run.text.size();
      const std::string_view word = run.text.substr(start, end - start);
      const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, word.data(), word.data() + word.size()).x;
      // The test on x lets a word wider than the room stay at the start of a line, where breaking
      // again would only add empty lines. Trailing blanks count in the width.
      if (x > 0.0f && x + w > room) {
        lines.emplace_back();
        x = 0.0f;
      }
      lines.back().push_back(Piece{word, x, size, run.style});
      x += w;
      start = end;
    }
  }
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  ImDrawList& dl = *ImGui::GetWindowDrawList();
  float y = 0.0f, width = 0.0f;
  for (const std::vector<Piece>& line : lines) {
    float line_h = 0.0f;
    // The tallest piece must be known before any is placed. Beside plain text at 20, a subscript
    // of 13.2 moves down 6.8 and a superscript stays at the top.
    for (const Piece& p : line) line_h = std::fmax(line_h, p.size);
    for (const Piece& p : line) {
      float dy = (line_h - p.size) / 2.0f;
      if (p.style == 1) dy = 0.0f;
      if (p.style == 2) dy = line_h - p.size;
      dl.AddText(font, p.size, ImVec2(top_left.x + p.x, top_left.y + y + dy), colour, p.text.data(),
                 p.text.data() + p.text.size());
      width = std::fmax(width, p.x + font->CalcTextSizeA(p.size, FLT_MAX, 0.0f, p.text.data(),
                                                        p.text.data() + p.text.size())
                                         .x);
    }
    y += line_h;
  }
  // Drawing through the draw list does not move the cursor, so the space is claimed here.
  ImGui::Dummy(ImVec2(width, y));
}

}  // namespace

MathBox math_layout_in_context(ImU32 colour, const JsonValue& tree, float size) {
  // Reading the IO without a context would fail, hence the early return.
  if (ImGui::GetCurrentContext() == nullptr) return MathBox{};
  const MathFontSet fonts = math_font_set(*ImGui::GetIO().Fonts);
  return layout_at(context_of(fonts, colour), tree, size, true);
}

std::vector<MathBox> math_equation_lines(const MathContext& ctx, const JsonValue& tree, float size,
                                         float room) {
  std::vector<MathBox> lines;
  MathBox whole = layout_at(ctx, tree, size, true);
  if (whole.width <= room) {
    lines.push_back(std::move(whole));
    return lines;
  }
  std::vector<JsonValue> parts = equation_parts(tree);
  std::vector<float> widths;
  widths.reserve(parts.size());
  for (const JsonValue& part : parts) widths.push_back(layout_at(ctx, part, size, true).width);

  // Starting with one empty line means the first part never opens a second one, even when it is
  // wider than the room.
  std::vector<JsonArray> line_items(1);
  float w = 0.0f;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool holds = !line_items.back().empty();
    // One em equals size. With size 21, room 300 and parts 120, 100 and 90 wide, the first two
    // make 241; the third would make 352 and starts a new line.
    if (holds && size + w + widths[i] > room) {
      line_items.emplace_back();
      w = 0.0f;
    } else if (holds) {
      // Parts that share a line stand one em apart, whatever space stood there.
      line_items.back().push_back(em_space());
      w += size;
    }
    line_items.back().push_back(std::move(parts[i]));
    w += widths[i];
  }
  for (JsonArray& items : line_items) {
    const JsonValue line = math_make_group_node(std::move(items));
    MathBox box = layout_at(ctx, line, size, true);
    // The finished line is measured anew, as the fill only added up separate widths. At width 400
    // in room 300 the size 21 becomes 15.75; at width 600 the factor stops at 0.7, giving 14.7,
    // and the line may stay too wide.
    if (box.width > room) box = layout_at(ctx, line, size * std::fmax(room / box.width, 0.7f), true);
    lines.push_back(std::move(box));
  }
  return lines;
}

MathBox math_condition_box(const MathContext& ctx, const JsonValue& tree, float room) {
  MathBox box = layout_at(ctx, tree, kMathConditionSize, false);
  if (box.width > room) {
    // A box 200 wide in a room of 180 is set at 13.95. The size never drops below 11.625, so the
    // result can still exceed the room.
    const float size = std::fmax(kMathConditionSize * room / box.width, 0.75f * kMathConditionSize);
    box = layout_at(ctx, tree, size, false);
  }
  return box;
}

void math_paint_box(ImDrawList& draw_list, ImVec2 origin, const MathBox& box, ImU32 colour) {
  auto at = [&origin](ImVec2 p) { return ImVec2(origin.x + p.x, origin.y + p.y); };
  std::vector<ImVec2> points;
  for (const MathItem& item : box.items) {
    if (const MathText* t = std::get_if<MathText>(&item)) {
      // ImGui takes a null font to mean the current one, so text without a font is skipped here.
      if (t->font != nullptr && !t->text.empty()) {
        draw_list.AddText(t->font, t->font_size, at(t->pos), t->colour, t->text.data(),
                          t->text.data() + t->text.size());
      }
    } else if (const MathRect* r = std::get_if<MathRect>(&item)) {
      draw_list.AddRectFilled(at(r->min), at(r->max), colour, 0.0f);
    } else if (const MathPolyline* l = std::get_if<MathPolyline>(&item)) {
      points.clear();
      for (ImVec2 p : l->points) points.push_back(at(p));
      draw_list.AddPolyline(points.data(), int(points.size()), colour, ImDrawFlags_None, l->stroke);
    } else if (const MathDisc* d = std::get_if<MathDisc>(&item)) {
      // Zero segments lets ImGui choose the count from the radius.
      draw_list.AddCircleFilled(at(d->centre), d->radius, colour, 0);
    } else if (const MathRing* g = std::get_if<MathRing>(&item)) {
      draw_list.AddCircle(at(g->centre), g->radius, colour, 0, g->stroke);
    }
  }
}

void math_ui_equation_block(const JsonValue* math, std::span<const MathEqRun> eq, ImU32 colour) {
  // The checker returns a fault text, so an empty result means the tree passed.
  if (math != nullptr && !math_check_tree(*math)) {
    const float room = std::fmax(ImGui::GetContentRegionAvail().x, kMinRoom);
    const MathFontSet fonts = math_font_set(*ImGui::GetIO().Fonts);
    // Each line becomes its own item, so the window's item spacing separates them.
    for (const MathBox& line : math_equation_lines(context_of(fonts, colour), *math, kMathEquationSize, room)) {
      show_box(line, room, 2.0f, colour);
    }
    return;
  }
  show_eq_runs(eq, colour);
}

void math_ui_condition_row(ImU32 colour, ImU32 bullet_colour, const JsonValue* tree,
                           const JsonValue& condition) {
  ImGui::PushStyleColor(ImGuiCol_Text, bullet_colour);
  ImGui::TextUnformatted("•");
  ImGui::PopStyleColor();
  // Keeps the cursor on the bullet's row, so the room measured next is what remains to its right.
  ImGui::SameLine();
  if (tree != nullptr) {
    const float room = std::fmax(ImGui::GetContentRegionAvail().x, kMinRoom);
    const MathFontSet fonts = math_font_set(*ImGui::GetIO().Fonts);
    show_box(math_condition_box(context_of(fonts, colour), *tree, room), room, 1.0f, colour);
    return;
  }
  const std::string* text = condition.as_string();
  // Holds the JSON text only when the condition is not a string; it must outlive the reference
  // below, which may point to it.
  const std::string written = text != nullptr ? std::string() : json_write(condition);
  const std::string& shown = text != nullptr ? *text : written;
  const float room = ImGui::GetCurrentWindow()->WorkRect.Max.x - ImGui::GetCursorScreenPos().x;
  const std::string lines = text_wrap_in_font(*ImGui::GetFont(), ImGui::GetFontSize(), shown, room);
  ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
}

MathTypesetResult math_typeset_value(const MathFontSet& fonts, const JsonValue& tree, float size) {
  // The check comes first, so only a tree that passed it reaches the layout.
  if (std::optional<std::string> fault = math_check_tree(tree)) return std::move(*fault);
  const MathBox box = layout_at(context_of(fonts, IM_COL32_WHITE), tree, size, true);
  // Zero or negative width fails, while a box of zero height passes.
  if (!std::isfinite(box.width) || !std::isfinite(box.ascent) || !std::isfinite(box.descent) ||
      !(box.width > 0.0f)) {
    return "empty or not finite: " + math_float_text(box.width) + " x " + math_float_text(box.ascent) + "+" +
           math_float_text(box.descent);
  }
  return MathMeasure{box.width, box.ascent, box.descent};
}

std::string math_float_text(float x) {
  // Handled before to_chars, which has its own spelling for NaN.
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  // Room enough for fixed notation: the largest float takes 39 digits.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  if (ec != std::errc()) return "NaN";
  return std::string(buf, end);
}

}  // namespace qd::desktop
