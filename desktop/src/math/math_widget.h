// math_widget.h: formulas on the screen. The equation block shows a
// capability's equation (its math tree, broken into lines when it is too
// wide, or its styled text runs when it has no usable tree); the condition
// row shows one condition under "Holds when". math_typeset_value measures a
// tree without drawing it, for the self-test.
//
//   // inside a window, every frame:
//   math_ui_equation_block(cap.math ? &*cap.math : nullptr, runs, palette.text);
//   for (...) math_ui_condition_row(palette.text, palette.accent, tree_or_null, condition);
//
//   // headless: a context with the fonts installed and the atlas built
//   MathFontSet fonts = math_font_set(*ImGui::GetIO().Fonts);
//   MathTypesetResult r = math_typeset_value(fonts, tree, 21.0f);
//   if (!r.ok()) report(r.error());  // "g: row", "empty or not finite: 0 x 0+0"
#pragma once

#include <imgui.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json.h"
#include "math/math_layout.h"

namespace qd::desktop {

// One styled run of an equation written as text: style 0 plain, 1
// superscript, 2 subscript (any other style is set as plain).
struct MathEqRun {
  std::string_view text;
  uint8_t style = 0;
};

// The size an equation is set at, and a condition.
inline constexpr float kMathEquationSize = 21.0f;
inline constexpr float kMathConditionSize = 15.5f;

// Lays a tree out with the current context's fonts, in display style at the
// given size, all text in one colour. The empty box without a context.
MathBox math_layout_in_context(ImU32 colour, const JsonValue& tree, float size);

// The lines of an equation for a room of the given width (at least 80 is
// assumed by the caller): the whole tree when it fits; else the top-level
// group broken at its spaces of an em or more into parts, filled greedily
// into lines with one em between the parts that share a line, each line
// shrunk (to 70% at most) when it is still too wide.
std::vector<MathBox> math_equation_lines(const MathContext& ctx, const JsonValue& tree, float size,
                                         float room);

// A condition's tree in text style at 15.5, shrunk to fit the room down to
// three quarters of that size.
MathBox math_condition_box(const MathContext& ctx, const JsonValue& tree, float room);

// Draws a laid-out box whose baseline starts at origin: text in its own
// colour, shapes (bars, radicals, accents, drawn delimiters) in the given one.
void math_paint_box(ImDrawList& draw_list, ImVec2 origin, const MathBox& box, ImU32 colour);

// The capability's equation in the current window: the math tree when there
// is one and it passes the check, else the text runs. Uses the whole
// available width.
void math_ui_equation_block(const JsonValue* math, std::span<const MathEqRun> eq, ImU32 colour);

// A bullet in bullet_colour, then the condition: typeset when a tree is
// given (the caller passes only trees that passed the check), else its text
// (the string, or the compact JSON of another value).
void math_ui_condition_row(ImU32 colour, ImU32 bullet_colour, const JsonValue* tree,
                           const JsonValue& condition);

struct MathMeasure {
  float width = 0.0f, ascent = 0.0f, descent = 0.0f;
};

class [[nodiscard]] MathTypesetResult {
 public:
  MathTypesetResult(MathMeasure m) : v_(m) {}
  MathTypesetResult(std::string error) : v_(std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  const MathMeasure& operator*() const { return std::get<0>(v_); }
  const MathMeasure* operator->() const { return &std::get<0>(v_); }
  const std::string& error() const { return std::get<1>(v_); }

 private:
  std::variant<MathMeasure, std::string> v_;
};

// Checks a tree and measures it in display style at the given size. Fails
// with the checker's text, or with "empty or not finite: {} x {}+{}" (width,
// ascent, descent) when the box is not finite or not wider than 0.
MathTypesetResult math_typeset_value(const MathFontSet& fonts, const JsonValue& tree, float size);

// A float in the shortest fixed-point text that reads back ("0", "12.5",
// "-21"), or "NaN", "inf", "-inf".
std::string math_float_text(float x);

}  // namespace qd::desktop
