// math_layout.h: the typesetter. It turns a checked math tree (math_tree.h)
// into a MathBox: drawable items around a baseline, with a width, an ascent
// and a descent, measured with the real DejaVu faces of the font families
// (fonts.h).
//
//   MathFontSet fonts = math_font_set(*ImGui::GetIO().Fonts);
//   MathContext ctx{&fonts, text_colour, text_colour};
//   MathBox box = math_layout_node(ctx, tree, MathStyle{21.0f, 21.0f, true});
//   // box.width, box.ascent, box.descent; paint box.items (math_widget.h)
//
// Coordinates: the box's origin is the left end of its baseline, x grows to
// the right and y downwards, so a negative y lies above the baseline. Every
// measure is a multiple of the node's size E (its em). Text widths come from
// the fonts; the ascent and descent of text come from the characters it
// holds (tall letters, deep letters), so that formulas line up alike
// whatever the faces' own bounding boxes say.
//
// The typesetter keeps no state: a tree is laid out again each time it is
// shown or measured. Boxes are built bottom-up and moved into their parents.
#pragma once

#include <imgui.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json.h"

namespace qd::desktop {

// A run of text set in one font at one size; pos is its top-left corner.
struct MathText {
  const ImFont* font = nullptr;
  float font_size = 0.0f;  // Dear ImGui's size (line height), not the em
  ImU32 colour = 0;
  std::string text;
  ImVec2 pos;
};

struct MathRect {  // filled, without rounding
  ImVec2 min, max;
};

struct MathPolyline {  // open, at least two points
  std::vector<ImVec2> points;
  float stroke = 1.0f;
};

struct MathDisc {  // filled circle
  ImVec2 centre;
  float radius = 0.0f;
};

struct MathRing {  // circle outline
  ImVec2 centre;
  float radius = 0.0f;
  float stroke = 1.0f;
};

using MathItem = std::variant<MathText, MathRect, MathPolyline, MathDisc, MathRing>;

struct MathBox {
  std::vector<MathItem> items;  // drawn in order, relative to the origin
  float width = 0.0f;           // advance width
  float ascent = 0.0f;          // extent above the baseline
  float descent = 0.0f;         // extent below the baseline
  bool single_letter = false;   // the box of a one-character identifier
};

struct MathStyle {
  float size = 0.0f;       // the em of this node
  float base_size = 0.0f;  // the size at the top of the formula
  bool display = false;    // display style (equations); text style in conditions
};

// One font of the typesetter and the Dear ImGui size of its em.
struct MathFace {
  const ImFont* font = nullptr;
  float size_per_em = 1.0f;
};

// The typesetter's families: prose (proportional), math, math-it, math-bf.
struct MathFontSet {
  MathFace prose, math, math_italic, math_bold;
};

// The families of an atlas filled by fonts_install; a missing family
// gives a face without font, whose text measures 0 wide and is not drawn.
MathFontSet math_font_set(const ImFontAtlas& atlas);

// Borrowed for one layout.
struct MathContext {
  const MathFontSet* fonts = nullptr;
  ImU32 math_colour = IM_COL32_WHITE;  // every math text
  ImU32 text_colour = IM_COL32_WHITE;  // prose ("t") text
};

enum class MathFamily { Prose, Math, MathItalic, MathBold };

// The size of scripts below a node of size E with base size B:
// max(0.71 E, 0.5 B), display cleared.
MathStyle math_script_style(const MathStyle& style);

// Moves the child's items into the parent, shifted by (dx, dy), and widens the
// parent's ascent and descent to cover the child's; the width is the
// caller's to set.
void math_box_place(MathBox& parent, MathBox&& child, float dx, float dy);

// One text item on the baseline. Width from the font; ascent 0.74 E when the
// text holds an uppercase letter, a digit or a tall character, else 0.54 E;
// descent 0.22 E when it holds a deep character, else 0.02 E.
MathBox math_text_run(const MathContext& ctx, std::string_view text, MathFamily family, float size,
                      ImU32 colour);

// Lays out a node that passed math_check_tree; anything else gives the empty
// box.
MathBox math_layout_node(const MathContext& ctx, const JsonValue& node, const MathStyle& style);

// A large operator (∑, ∫, or a word such as "min") with optional limits
// (nullptr or JSON null for none).
MathBox math_layout_large_op(const MathContext& ctx, std::string_view op, const JsonValue* lower,
                             const JsonValue* upper, const MathStyle& style);

// A laid-out body between delimiters that grow with it ("" for none).
MathBox math_layout_delimited(const MathContext& ctx, std::string_view open, std::string_view close,
                              MathBox body, float size);

// A delimiter drawn as lines to reach ascent A and descent Dn; a text that is
// not a known delimiter is set as plain text at its own height.
MathBox math_draw_delimiter(const MathContext& ctx, std::string_view text, float ascent, float descent,
                            float size);

// A matrix (rows of cells) centred on the math axis, with the column
// alignment "l", "rl" or "c" and optional delimiters.
MathBox math_layout_matrix(const MathContext& ctx, const JsonValue& rows, std::string_view open,
                           std::string_view close, std::string_view align, float size, float base_size);

}  // namespace qd::desktop
