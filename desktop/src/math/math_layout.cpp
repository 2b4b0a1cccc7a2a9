/*
 * Turns a formula, held as a JSON tree of tagged nodes, into a flat list of positioned drawing
 * items with a width, an ascent and a descent. math_layout_node picks a layout by tag, the layouts
 * recurse into it for their children, and math_box_place shifts the child's items into the
 * parent's coordinates. The baseline of a box is y = 0 and y grows downward, so a raised part has
 * a negative offset, while ascent and descent are distances from the baseline. Placing a child
 * leaves the parent's width alone: each layout sets it itself. The style passed down carries the
 * current size, the base size and the display flag.
 */
#include "math/math_layout.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "platform/fonts.h"
#include "math/math_tree.h"
#include "text/unicode_text.h"

namespace qd::desktop {
namespace {

// Maxima and minima of the typesetter take the other operand when one is
// not a number (std::fmax and std::fmin do exactly that).
float mx(float a, float b) { return std::fmax(a, b); }
float mn(float a, float b) { return std::fmin(a, b); }

// Characters whose glyphs reach the cap height, and those that reach below
// the baseline. The estimates keep the rows of a formula even: a box's
// height follows what it says, not the font's bounding boxes.
constexpr std::u32string_view kTallChars = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
constexpr std::u32string_view kDeepChars = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";
// Binary operators: spaced as such between two operands, unspaced as signs.
constexpr std::u32string_view kBinaryOps = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";

bool contains(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// The text's only character, or nullopt for an empty text or a longer one.
std::optional<char32_t> single_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  size_t i = 0;
  const char32_t c = utf8_next(text, i);
  if (i != text.size()) return std::nullopt;
  return c;
}

// ASCII is tested by range, so digits and ASCII punctuation are turned down without asking ICU.
// From 0x80 up ICU's alphabetic property decides, which takes in Greek letters.
bool is_alphabetic(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && u_isUAlphabetic(UChar32(c)));
}

// "ln", "log", "pH", "osm": at least two characters, all letters.
bool is_function_word(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    if (!is_alphabetic(utf8_next(text, i))) return false;
  }
  return count >= 2;
}

// The view points into the string held by the tree, so the tree must outlive it. A missing
// argument and one that is not a string both read as empty text.
std::string_view text_arg(const JsonValue& node, size_t i) {
  const JsonValue* v = math_node_arg(node, i);
  const std::string* s = v != nullptr ? v->as_string() : nullptr;
  return s != nullptr ? std::string_view(*s) : std::string_view();
}

std::string_view tag_of(const JsonValue& node) {
  const std::string* tag = math_node_tag(node);
  return tag != nullptr ? std::string_view(*tag) : std::string_view();
}

// A node argument that a checked tree always has; null (laid out as the
// empty box) when it is missing after all.
const JsonValue& arg_node(const JsonValue& node, size_t i) {
  // Static, because the function returns a reference that must stay valid after the call.
  static const JsonValue kNone;
  const JsonValue* v = math_node_arg(node, i);
  return v != nullptr ? *v : kNone;
}

// A limit or script given as a node; JSON null and a missing argument give
// none.
const JsonValue* present(const JsonValue* v) { return v != nullptr && !v->is_null() ? v : nullptr; }

const MathFace& face_of(const MathContext& ctx, MathFamily family) {
  static const MathFace kNoFace{};
  if (ctx.fonts == nullptr) return kNoFace;
  switch (family) {
    case MathFamily::Prose: return ctx.fonts->prose;
    case MathFamily::Math: return ctx.fonts->math;
    case MathFamily::MathItalic: return ctx.fonts->math_italic;
    case MathFamily::MathBold: return ctx.fonts->math_bold;
  }
  return kNoFace;
}

// A double as a float, infinite beyond the float range (where a plain
// conversion is undefined).
float to_float(double x) {
  // NaN fails both comparisons and reaches the plain conversion, which keeps it NaN; mx and mn
  // then drop it in favour of the other operand.
  if (x > double(FLT_MAX)) return INFINITY;
  if (x < -double(FLT_MAX)) return -INFINITY;
  return float(x);
}

MathBox empty_box(float width) {
  MathBox box;
  box.width = width;
  return box;
}

// Places a child at the row's current width and widens the row by it.
void append(MathBox& row, MathBox&& child) {
  // math_box_place merges heights and items but not widths, so the row has to be widened here. The
  // child goes at the old width first; widening before placing would leave a hole as wide as the
  // child.
  const float w = child.width;
  math_box_place(row, std::move(child), row.width, 0.0f);
  row.width += w;
}

void append_space(MathBox& row, float width) { append(row, empty_box(width)); }

// ---- leaves and groups -------------------------------------------------

MathBox layout_leaf(const MathContext& ctx, const JsonValue& node, std::string_view tag,
                    const MathStyle& style) {
  const std::string_view text = text_arg(node, 0);
  const float e = style.size;
  // The tag has exactly one character here, which math_layout_node has checked. The tags n, o, p
  // and r share the default, the upright math face.
  switch (tag[0]) {
    case 'i': {
      MathBox box = math_text_run(ctx, text, MathFamily::MathItalic, e, ctx.math_colour);
      // The flag marks a box that is one slanted letter. layout_scripts and layout_accent read it
      // to move a script or an accent to the right, and clear it once the box holds more than the
      // letter.
      box.single_letter = single_char(text).has_value();
      return box;
    }
    case 'k': return math_text_run(ctx, text, MathFamily::MathBold, e, ctx.math_colour);
    case 't': return math_text_run(ctx, text, MathFamily::Prose, 0.94f * e, ctx.text_colour);
    default: return math_text_run(ctx, text, MathFamily::Math, e, ctx.math_colour);
  }
}

// What the previous item of a group was, for the spacing of the next one.
enum class Kind { None, Operator, Punct, Space, Open, Close, Upright, Ordinary, Other };

// Tags that count as an operand beside a function word. The tag r is left out on purpose of
// spacing: "ln" followed by the leaf "x" gets a thin space, while "ln" followed by an upright "("
// stays tight.
bool is_ordinary_tag(std::string_view tag) {
  return tag == "^" || tag == "_" || tag == "^_" || tag == "a" || tag == "d" || tag == "f" ||
         tag == "g" || tag == "i" || tag == "k" || tag == "n" || tag == "q";
}

// Brackets written as r leaves are told apart from other upright text because they change what
// follows: an operator after "(" is a sign, and a function word after ")" is set off like one
// after an operand.
Kind kind_of(const JsonValue& item, std::string_view tag) {
  if (tag == "o") return Kind::Operator;
  if (tag == "p") return Kind::Punct;
  if (tag == "s") return Kind::Space;
  if (tag == "r") {
    const std::string_view text = text_arg(item, 0);
    if (text == "(" || text == "[" || text == "{") return Kind::Open;
    if (text == ")" || text == "]" || text == "}") return Kind::Close;
    return Kind::Upright;
  }
  return is_ordinary_tag(tag) ? Kind::Ordinary : Kind::Other;
}

bool is_ordinary(Kind k) { return k == Kind::Ordinary || k == Kind::Close; }

// Sets the items left to right, with spacing that depends on the kind of the item before.
// Operators and function words are handled in their own branches, which add the space around them;
// the other items are appended as they come, with a small space after punctuation.
MathBox layout_group(const MathContext& ctx, const JsonArray& items, const MathStyle& style) {
  const float e = style.size;
  // Outside display style, text below the base size has its operator gaps cut to 60%. At base size
  // 20 a script is 14.2 high, so a binary plus gets 0.22 * 14.2 * 0.6, about 1.9, on each side
  // instead of 4.4 at full size.
  const bool full = e >= 0.99f * style.base_size || style.display;
  const float thin = 0.2f * e;
  MathBox row;
  Kind prev = Kind::None;
  for (size_t n = 0; n < items.size(); ++n) {
    const JsonValue& item = items[n];
    const std::string_view tag = tag_of(item);
    if (tag == "o") {
      const std::string_view text = text_arg(item, 0);
      // With no operand before it, a plus or minus is a sign and gets no gap. In "a = −b" the "="
      // leaves prev at Operator, so the minus sits tight against b. Relations keep their gap
      // wherever they stand, since the zero applies to kBinaryOps alone.
      const bool unary = prev == Kind::None || prev == Kind::Open || prev == Kind::Operator ||
                         prev == Kind::Punct || prev == Kind::Space;
      float factor = 0.28f;  // relations, arrows, longer texts
      if (std::optional<char32_t> c = single_char(text); c && contains(kBinaryOps, *c)) {
        factor = unary ? 0.0f : 0.22f;
      }
      float gap = factor * e;
      if (!full) gap *= 0.6f;
      append_space(row, gap);
      append(row, math_text_run(ctx, text, MathFamily::Math, e, ctx.math_colour));
      append_space(row, gap);
      prev = Kind::Operator;
      continue;
    }
    if (tag == "r" && is_function_word(text_arg(item, 0))) {
      if (is_ordinary(prev)) append_space(row, thin);
      append(row, math_layout_node(ctx, item, style));
      // Looks one item ahead, because the space after a function word depends on what it is
      // applied to. At the end of the group nothing is added.
      if (n + 1 < items.size() && is_ordinary_tag(tag_of(items[n + 1]))) append_space(row, thin);
      prev = Kind::Upright;
      continue;
    }
    append(row, math_layout_node(ctx, item, style));
    if (tag == "p") append_space(row, 0.17f * e);
    prev = kind_of(item, tag);
  }
  return row;
}

// ---- fractions, scripts, roots, accents --------------------------------

MathBox layout_fraction(const MathContext& ctx, const JsonValue& node, const MathStyle& style) {
  const float e = style.size;
  const bool d = style.display;
  // In display style the two parts keep the full size but lose the display flag, so a fraction
  // nested in one of them drops to script size. Elsewhere the parts are already scripts.
  const MathStyle part{d ? e : math_script_style(style).size, style.base_size, false};
  MathBox num = math_layout_node(ctx, arg_node(node, 0), part);
  MathBox den = math_layout_node(ctx, arg_node(node, 1), part);

  const float a = 0.3f * e;              // the math axis
  const float t = mx(0.055f * e, 1.0f);  // bar thickness
  const float g = d ? 0.16f * e : 0.10f * e;
  const float p = 0.12f * e;
  const float w = mx(num.width, den.width) + 2.0f * p;

  MathBox box = empty_box(w);
  // Both offsets are measured from the bar, which is centred on the axis at -a. The numerator's
  // lowest point ends g above the bar's top edge and the denominator's highest point g below its
  // bottom edge. With e = 20 in display style, a = 6, t = 1.1 and g = 3.2: the numerator ends at y
  // = -9.75 and the bar begins at -6.55.
  const float num_x = (w - num.width) / 2.0f, num_y = -(a + t / 2.0f + g + num.descent);
  const float den_x = (w - den.width) / 2.0f, den_y = -a + t / 2.0f + g + den.ascent;
  math_box_place(box, std::move(num), num_x, num_y);
  math_box_place(box, std::move(den), den_x, den_y);
  // An integer zero as third argument leaves the bar out, for two parts stacked without a line. A
  // missing argument or any other value draws it. The gaps are the same either way.
  const JsonValue* bar = math_node_arg(node, 2);
  if (bar == nullptr || !math_is_integer_zero(*bar)) {
    // Drawn as an item: the bar does not widen the ascent or descent.
    box.items.emplace_back(MathRect{ImVec2(p / 2.0f, -a - t / 2.0f), ImVec2(w - p / 2.0f, -a + t / 2.0f)});
  }
  return box;
}

// The prime of a superscript written as ["r", "′"] or as a group that starts
// with one; empty when the superscript is something else.
std::string_view leading_prime(const JsonValue& sup) {
  const JsonValue* r = &sup;
  if (tag_of(sup) == "g") {
    const JsonValue* items = math_node_arg(sup, 0);
    const JsonArray* a = items != nullptr ? items->as_array() : nullptr;
    if (a == nullptr || a->empty()) return {};
    r = &(*a)[0];
  }
  if (tag_of(*r) != "r") return {};
  // The whole text of the leaf must be one of these characters. A leaf that holds a prime and
  // something else is set as an ordinary superscript.
  const std::string_view text = text_arg(*r, 0);
  return text == "′" || text == "″" || text == "‴" ? text : std::string_view();
}

// Sets a base with a subscript, a superscript or both, where null means none. A leading prime is
// first moved out of the superscript into the base, so the offsets below are worked out from the
// base with its prime.
MathBox layout_scripts(const MathContext& ctx, const JsonValue& base_node, const JsonValue* sub,
                       const JsonValue* sup, const MathStyle& style) {
  // Scripts on a large operator are its limits.
  if (tag_of(base_node) == "L") {
    return math_layout_large_op(ctx, text_arg(base_node, 0), sub, sup, style);
  }
  const float e = style.size;
  MathBox base = math_layout_node(ctx, base_node, style);
  float k = base.single_letter ? 0.06f * e : 0.02f * e;

  // A prime is set inline after the base, like an ordinary letter; what
  // follows it in the superscript stays a superscript.
  JsonValue rest;
  if (sup != nullptr) {
    if (const std::string_view prime_text = leading_prime(*sup); !prime_text.empty()) {
      MathBox prime = math_text_run(ctx, prime_text, MathFamily::Math, 0.92f * e, ctx.math_colour);
      const float x = base.width + (base.single_letter ? 0.17f * e : 0.04f * e);
      const float pw = prime.width;
      math_box_place(base, std::move(prime), x, -0.06f * e);
      base.width = x + pw;
      base.single_letter = false;
      k = 0.02f * e;
      const JsonValue* items = tag_of(*sup) == "g" ? math_node_arg(*sup, 0) : nullptr;
      const JsonArray* a = items != nullptr ? items->as_array() : nullptr;
      if (a != nullptr && a->size() > 1) {
        // The remaining items become a new group owned by rest, and sup is pointed at it. That is
        // why rest is declared outside this block: sup is still read when the scripts are laid
        // out. For a superscript group of "′" and "2", the prime joins the base and a group with
        // just the "2" is raised.
        rest = math_make_group_node(JsonArray(a->begin() + 1, a->end()));
        sup = &rest;
      } else {
        sup = nullptr;
      }
      if (sup == nullptr && sub == nullptr) return base;
    }
  }

  const MathStyle script = math_script_style(style);
  std::optional<MathBox> s, p;
  if (sub != nullptr) s = math_layout_node(ctx, *sub, script);
  if (sup != nullptr) p = math_layout_node(ctx, *sup, script);

  float u = 0.0f, d = 0.0f;
  // The superscript rises by the largest of three needs: a minimum, the height of the base, and
  // keeping its lowest point 0.25e above the baseline. With e = 20, a capital base (ascent 14.8)
  // and a digit at script size 14.2 (descent 0.284), these are 8.4, 8.8 and 5.284, so u = 8.8.
  if (p) u = mx(mx(0.42f * e, base.ascent - 0.3f * e), 0.25f * e + p->descent);
  // The last term keeps the top of a tall subscript from rising more than 0.55e above the
  // baseline.
  if (s) d = mx(mx(0.18f * e, base.descent + 0.06f * e), s->ascent - 0.55f * e);
  if (p && s) {
    d = mx(d, 0.25f * e);
    // Keep the scripts apart when both are tall.
    const float gap = (u - p->descent) - (s->ascent - d);
    // Only the subscript gives way, so the superscript stands at the same height with or without
    // one. For the capital above with a digit in both places, d = 5 and the gap is 8.516 - 5.508,
    // about 3.0; that is more than the 2.4 required, so nothing moves.
    if (gap < 0.12f * e) d += 0.12f * e - gap;
  }
  // Both scripts start from the base's right edge and stand one above the other, so the wider of
  // the two decides the final width, not their sum.
  const float bw = base.width;
  const float sup_w = p ? mx(k + p->width, 0.0f) : 0.0f;
  const float sub_w = s ? 0.02f * e + s->width : 0.0f;
  if (p) math_box_place(base, std::move(*p), bw + k, -u);
  if (s) math_box_place(base, std::move(*s), bw + 0.02f * e, d);
  base.width = bw + mx(sup_w, sub_w) + 0.04f * e;
  base.single_letter = false;
  return base;
}

// Draws the radical as one polyline, tick, tip and overbar, sized to the content. A content of any
// height therefore joins the bar without a seam, with no need for a larger glyph.
MathBox layout_root(const MathContext& ctx, const JsonValue& node, const MathStyle& style) {
  const float e = style.size, b = style.base_size;
  MathBox rad = math_layout_node(ctx, arg_node(node, 0), style);
  const float u = 0.62f * e;
  const float h = rad.ascent + 0.16f * e;  // the radical's top above the baseline
  const float v = rad.descent + 0.04f * e;  // the depth of its tip

  MathBox box;
  float g = 0.0f;
  if (const JsonValue* index = math_node_arg(node, 1)) {
    // The index is two script steps down, with the floor of half the base size applied at each
    // step: from 20 it goes to 14.2 and then to about 10.08.
    const MathStyle index_style{mx(0.71f * mx(0.71f * e, 0.5f * b), 0.5f * b), b, false};
    MathBox idx = math_layout_node(ctx, *index, index_style);
    const float iw = idx.width;
    const float iy = -(0.1f * e + 0.15f * h + idx.descent);
    math_box_place(box, std::move(idx), 0.0f, iy);
    // The index may overlap the first 35% of the radical sign, and only what is wider pushes the
    // sign right. With e = 20, u = 12.4 and the overlap is 4.34, so an index 5 wide moves the sign
    // by 0.66 and one 4 wide not at all.
    g = mx(iw - 0.35f * u, 0.0f);
  }
  const float s = mx(0.06f * e, 1.0f);
  const float rw = rad.width;
  box.items.emplace_back(MathPolyline{{ImVec2(g, -0.3f * h), ImVec2(g + 0.18f * u, -0.4f * h),
                                       ImVec2(g + 0.48f * u, v), ImVec2(g + u, -h),
                                       ImVec2(g + u + rw + 0.1f * e, -h)},
                                      s});
  math_box_place(box, std::move(rad), g + u + 0.05f * e, 0.0f);
  box.ascent = mx(box.ascent, h + s);
  box.descent = mx(box.descent, v);
  box.width = g + u + rw + 0.16f * e;
  return box;
}

MathBox layout_accent(const MathContext& ctx, const JsonValue& node, const MathStyle& style) {
  const float e = style.size;
  const std::string_view name = text_arg(node, 0);
  MathBox box = math_layout_node(ctx, arg_node(node, 1), style);
  const float w = box.width;
  // Italic letters lean right: so does the accent over one.
  const float k = box.single_letter ? 0.08f * e : 0.0f;
  const float y0 = box.ascent + 0.1f * e;
  const float cx = w / 2.0f + k;
  const float lw = mx(0.05f * e, 1.0f);
  // Half the width of the wide accents. It follows the body but stays between 0.18e and 2e: at e =
  // 20 a body 10 wide gives 4.5, and one 100 wide gives 40 instead of 45. The dots and the ring
  // have fixed sizes.
  const float h = mn(mx(0.45f * w, 0.18f * e), 2.0f * e);

  if (name == "hat") {
    box.items.emplace_back(
        MathPolyline{{ImVec2(cx - h, -y0), ImVec2(cx, -y0 - 0.16f * e), ImVec2(cx + h, -y0)}, lw});
  } else if (name == "bar") {
    box.items.emplace_back(MathRect{ImVec2(cx - h, -y0 - lw), ImVec2(cx + h, -y0)});
  } else if (name == "vec") {
    const float y1 = -y0 - 0.08f * e;
    box.items.emplace_back(MathPolyline{{ImVec2(cx - h, y1), ImVec2(cx + h, y1)}, lw});
    box.items.emplace_back(MathPolyline{{ImVec2(cx + h - 0.12f * e, y1 - 0.08f * e), ImVec2(cx + h, y1),
                                         ImVec2(cx + h - 0.12f * e, y1 + 0.08f * e)},
                                        lw});
  } else if (name == "dot") {
    box.items.emplace_back(MathDisc{ImVec2(cx, -y0 - 0.06f * e), 0.055f * e});
  } else if (name == "ddot") {
    box.items.emplace_back(MathDisc{ImVec2(cx - 0.12f * e, -y0 - 0.06f * e), 0.055f * e});
    box.items.emplace_back(MathDisc{ImVec2(cx + 0.12f * e, -y0 - 0.06f * e), 0.055f * e});
  } else if (name == "ring") {
    box.items.emplace_back(MathRing{ImVec2(cx, -y0 - 0.09f * e), 0.08f * e, 0.8f * lw});
  } else {
    // Any other accent is a tilde-like wave: one period over 2h.
    std::vector<ImVec2> wave;
    wave.reserve(13);
    for (int i = 0; i <= 12; ++i) {
      const double angle = std::numbers::pi * double(i) / 6.0;  // 30° steps
      wave.emplace_back(cx - h + h * float(i) / 6.0f,
                        -(y0 + 0.08f * e) - 0.06f * e * float(std::sin(angle)));
    }
    box.items.emplace_back(MathPolyline{std::move(wave), lw});
  }
  // The same room is reserved whichever accent was drawn, so letters with different accents get
  // equal heights. The items were added directly to the box, which does not raise its ascent,
  // hence this line.
  box.ascent = mx(box.ascent, y0 + 0.22f * e);
  box.width = w;
  box.single_letter = false;
  return box;
}

bool is_integral(std::string_view op) {
  return op == "∫" || op == "∬" || op == "∭" || op == "∮" || op == "∯";
}

}  // namespace

// ---- shared records and operations -------------------------------------

MathFontSet math_font_set(const ImFontAtlas& atlas) {
  // The faces are passed by position, so their order must match the fields of MathFontSet. A
  // family without a font keeps the face's default scale, and fonts_em_scale is not called on a
  // null font.
  auto face = [&atlas](FontFamily family) {
    MathFace f;
    f.font = fonts_family_font(atlas, family);
    if (f.font != nullptr) f.size_per_em = fonts_em_scale(*f.font);
    return f;
  };
  return MathFontSet{face(FontFamily::Proportional), face(FontFamily::Math), face(FontFamily::MathItalic),
                     face(FontFamily::MathBold)};
}

// Scripts shrink to 71% but not below half the base size, and lose the display flag. From a base
// of 20 the nested sizes are 20, 14.2, about 10.08, and then 10 at every deeper level.
MathStyle math_script_style(const MathStyle& style) {
  return MathStyle{mx(0.71f * style.size, 0.5f * style.base_size), style.base_size, false};
}

// Moves the child's items into the parent, shifted by (dx, dy), and grows the parent's ascent and
// descent to cover it. A positive dy lowers the child, so it takes from the ascent and adds to the
// descent. The width is left to the caller, and the child must not be drawn or placed again, as
// its items have been moved out.
void math_box_place(MathBox& parent, MathBox&& child, float dx, float dy) {
  parent.ascent = mx(parent.ascent, child.ascent - dy);
  parent.descent = mx(parent.descent, child.descent + dy);
  const ImVec2 d(dx, dy);
  auto shift = [&d](ImVec2& p) {
    p.x += d.x;
    p.y += d.y;
  };
  parent.items.reserve(parent.items.size() + child.items.size());
  for (MathItem& item : child.items) {
    std::visit(
        [&shift](auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, MathText>) {
            shift(it.pos);
          } else if constexpr (std::is_same_v<T, MathRect>) {
            shift(it.min);
            shift(it.max);
          } else if constexpr (std::is_same_v<T, MathPolyline>) {
            for (ImVec2& p : it.points) shift(p);
          } else {
            // Discs and rings come here, placed by their centre. An item type without a centre
            // would fail to compile, so a new shape needs its own branch above.
            shift(it.centre);
          }
        },
        item);
    parent.items.push_back(std::move(item));
  }
}

// Makes a box of one piece of text in one face. The width is measured with the font, while the
// ascent and descent are estimates from the characters. Without a usable font the text still
// becomes an item, with zero width and a baseline guessed at 0.93 of the size.
MathBox math_text_run(const MathContext& ctx, std::string_view text, MathFamily family, float size,
                      ImU32 colour) {
  const MathFace& face = face_of(ctx, family);
  const float font_size = size * face.size_per_em;
  float width = 0.0f;
  float baseline = 0.93f * size;
  if (face.font != nullptr && face.font->FontSize > 0.0f) {
    width = face.font->CalcTextSizeA(font_size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
    // Dear ImGui sets glyphs on a baseline the font's (rounded) ascent below
    // the top of the line.
    if (!text.empty()) baseline = face.font->Ascent * font_size / face.font->FontSize;
  }
  // One tall or deep character sets the estimate for the whole run. At size 20, "x" gets 10.8
  // above and 0.4 below, "g" 10.8 and 4.4, and "(" 14.8 and 4.4.
  bool tall = false, deep = false;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = utf8_next(text, i);
    tall = tall || (c >= '0' && c <= '9') || contains(kTallChars, c) ||
           u_hasBinaryProperty(UChar32(c), UCHAR_UPPERCASE);
    deep = deep || contains(kDeepChars, c);
  }
  MathBox box;
  // The position is the top left of the text line, so it is raised by the baseline distance to
  // bring the glyphs' baseline to y = 0.
  box.items.emplace_back(MathText{face.font, font_size, colour, std::string(text), ImVec2(0.0f, -baseline)});
  box.width = width;
  box.ascent = (tall ? 0.74f : 0.54f) * size;
  box.descent = (deep ? 0.22f : 0.02f) * size;
  return box;
}

MathBox math_layout_node(const MathContext& ctx, const JsonValue& node, const MathStyle& style) {
  const std::string_view tag = tag_of(node);
  if (tag.empty()) return MathBox{};
  // The one tag of two characters, so it has to be caught before the length test below, which
  // turns all longer tags into an empty box. Its arguments are the base, the subscript and the
  // superscript, in that order.
  if (tag == "^_") {
    return layout_scripts(ctx, arg_node(node, 0), math_node_arg(node, 1), math_node_arg(node, 2),
                          style);
  }
  if (tag.size() != 1) return MathBox{};
  switch (tag[0]) {
    case 'i': case 'k': case 'n': case 'o': case 'p': case 'r': case 't':
      return layout_leaf(ctx, node, tag, style);
    case 's': {
      const JsonValue* em = math_node_arg(node, 0);
      const std::optional<double> x = em != nullptr ? math_number_value(*em) : std::nullopt;
      // The argument counts in units of the current size, so a space shrinks along with scripts.
      // The product is taken in double and then clamped by to_float, because a large number in the
      // tree could leave the float range. Without a number the space is zero.
      return empty_box(x ? to_float(*x * double(style.size)) : 0.0f);
    }
    case 'g': {
      const JsonValue* items = math_node_arg(node, 0);
      const JsonArray* a = items != nullptr ? items->as_array() : nullptr;
      return a != nullptr ? layout_group(ctx, *a, style) : MathBox{};
    }
    case 'f': return layout_fraction(ctx, node, style);
    case '^': return layout_scripts(ctx, arg_node(node, 0), nullptr, math_node_arg(node, 1), style);
    case '_': return layout_scripts(ctx, arg_node(node, 0), math_node_arg(node, 1), nullptr, style);
    case 'q': return layout_root(ctx, node, style);
    case 'a': return layout_accent(ctx, node, style);
    case 'L':
      return math_layout_large_op(ctx, text_arg(node, 0), math_node_arg(node, 1), math_node_arg(node, 2),
                                  style);
    case 'd': {
      MathBox body = math_layout_node(ctx, arg_node(node, 2), style);
      return math_layout_delimited(ctx, text_arg(node, 0), text_arg(node, 1), std::move(body), style.size);
    }
    case 'm': {
      const JsonValue* align = math_node_arg(node, 3);
      const std::string* align_text = align != nullptr ? align->as_string() : nullptr;
      // The size is passed without the display flag, so large operators and fractions in the cells
      // take their compact form even in a displayed formula. Columns are centred when no alignment
      // text is given.
      return math_layout_matrix(ctx, arg_node(node, 0), text_arg(node, 1), text_arg(node, 2),
                                align_text != nullptr ? std::string_view(*align_text) : "c", style.size,
                                style.base_size);
    }
    default: return MathBox{};
  }
}

// ---- large operators, delimiters, matrices -----------------------------

MathBox math_layout_large_op(const MathContext& ctx, std::string_view op, const JsonValue* lower,
                             const JsonValue* upper, const MathStyle& style) {
  const float e = style.size;
  const MathStyle script = math_script_style(style);
  std::optional<MathBox> lo, hi;
  if (const JsonValue* l = present(lower)) lo = math_layout_node(ctx, *l, script);
  if (const JsonValue* u = present(upper)) hi = math_layout_node(ctx, *u, script);

  MathBox nucleus;
  bool integral = false;
  bool stacked = true;
  if (utf8_char_count(op) > 1) {
    // A word such as "min" or "lim": upright, limits always below and above.
    nucleus = math_text_run(ctx, op, MathFamily::Math, e, ctx.math_colour);
  } else {
    integral = is_integral(op);
    const float f = style.display ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
    MathBox symbol = math_text_run(ctx, op, MathFamily::Math, e * f, ctx.math_colour);
    // The symbol's height and depth are taken as fixed shares of its size, since the estimates of
    // math_text_run are meant for letters. They replace the nucleus's ascent and descent after the
    // symbol is placed, and the limits are spaced from them.
    const float a = (integral ? 0.93f : 0.77f) * e * f;
    const float dn = (integral ? 0.26f : 0.25f) * e * f;
    // Centre the symbol on the math axis.
    const float y = -0.3f * e + (a - dn) / 2.0f;
    const float sw = symbol.width;
    math_box_place(nucleus, std::move(symbol), 0.0f, y);
    nucleus.width = sw;
    // Measured from the shifted symbol, so that its middle is 0.3e above the baseline. For a
    // display sum at e = 20 the size is 29, a = 22.33, dn = 7.25 and y = 1.54; this gives 20.79
    // above and 8.79 below, and half their difference is 6, the axis.
    nucleus.ascent = a - y;
    nucleus.descent = dn + y;
    // Integrals keep their limits at the side even in display style; other symbols stack them in
    // display style only, which keeps the lines of running text low.
    stacked = !integral && style.display;
  }

  const float nw = nucleus.width, na = nucleus.ascent, nd = nucleus.descent;
  MathBox box;
  if (stacked) {
    // The widest of the nucleus and its limits sets the width, and all are centred in it, so a
    // long lower limit pushes the neighbours away instead of running under them.
    float w = nw;
    if (lo) w = mx(w, lo->width);
    if (hi) w = mx(w, hi->width);
    box.width = w;
    math_box_place(box, std::move(nucleus), (w - nw) / 2.0f, 0.0f);
    if (hi) {
      const float hx = (w - hi->width) / 2.0f, hy = -(na + 0.12f * e + hi->descent);
      math_box_place(box, std::move(*hi), hx, hy);
    }
    if (lo) {
      const float lx = (w - lo->width) / 2.0f, ly = nd + 0.12f * e + lo->ascent;
      math_box_place(box, std::move(*lo), lx, ly);
    }
    box.width = w + 0.1f * e;
    return box;
  }
  math_box_place(box, std::move(nucleus), 0.0f, 0.0f);
  float limits_w = 0.0f;
  if (hi) {
    limits_w = mx(limits_w, hi->width);
    const float hx = integral ? nw : nw + 0.04f * e;
    // The upper limit hangs near the top of the symbol, and one with a deep descent is lifted a
    // little more, by 0.1e at most.
    const float hy = -(na - 0.35f * e + mn(hi->descent, 0.1f * e));
    math_box_place(box, std::move(*hi), hx, hy);
  }
  if (lo) {
    limits_w = mx(limits_w, lo->width);
    // An integral's lower limit tucks under its slant.
    const float lx = integral ? nw - 0.18f * e : nw;
    const float ly = nd - 0.1f * e + 0.5f * lo->ascent;
    math_box_place(box, std::move(*lo), lx, ly);
  }
  box.width = nw + limits_w + 0.12f * e;
  return box;
}

// Puts a body between two delimiters. A low body gets ordinary glyphs from the font, a tall one
// gets delimiters drawn to its height. An empty delimiter text leaves a narrow space in its place,
// which allows a fence on one side only.
MathBox math_layout_delimited(const MathContext& ctx, std::string_view open, std::string_view close,
                              MathBox body, float size) {
  const float e = size;
  // At e = 20 the limit is 23. A body of "x" measures 11.2 and gets glyphs; a display fraction of
  // two digits reaches 24.95 above and 12.95 below, 37.9 together, and gets drawn delimiters.
  const bool tall = body.ascent + body.descent > 1.15f * e;
  // At least the extent math_text_run gives a parenthesis, so a drawn delimiter is not cut short
  // on the side where the body is small. Both values are read before the body is moved into the
  // row.
  const float a = mx(body.ascent, 0.74f * e);
  const float dn = mx(body.descent, 0.22f * e);
  auto delimiter = [&](std::string_view text) {
    if (text.empty()) return empty_box(0.05f * e);
    if (tall) return math_draw_delimiter(ctx, text, a + 0.08f * e, dn + 0.08f * e, e);
    return math_text_run(ctx, text, MathFamily::Math, e, ctx.math_colour);
  };
  const float space = tall ? 0.1f * e : 0.04f * e;
  MathBox row;
  append(row, delimiter(open));
  append_space(row, space);
  append(row, std::move(body));
  append_space(row, space);
  append(row, delimiter(close));
  return row;
}

// Draws a delimiter as strokes from ascent to descent. The width and the stroke depend on the text
// size alone, so a tall fence does not get thicker or wider as a scaled glyph would.
MathBox math_draw_delimiter(const MathContext& ctx, std::string_view text, float ascent, float descent,
                            float size) {
  const float e = size;
  const float w = 0.45f * e;
  const float s = mx(0.075f * e, 1.3f);
  const float top = -ascent, bottom = descent;
  const float middle = (descent - ascent) / 2.0f;
  const float height = ascent + descent;

  MathBox box;
  auto line = [&](std::initializer_list<std::pair<float, float>> pts) {
    std::vector<ImVec2> points;
    points.reserve(pts.size());
    for (auto [x, y] : pts) points.emplace_back(x * w, y);
    box.items.emplace_back(MathPolyline{std::move(points), s});
  };
  auto arc = [&](bool open) {
    std::vector<ImVec2> points;
    points.reserve(17);
    for (int i = 0; i <= 16; ++i) {
      // The sine is zero at both ends and one in the middle, so an opening parenthesis runs from
      // 0.7w at its tips to 0.25w at its belly, and a closing one mirrors it.
      const float bulge = 0.45f * float(std::sin(std::numbers::pi * double(i) / 16.0));
      points.emplace_back((open ? 0.7f - bulge : 0.3f + bulge) * w, top + height * float(i) / 16.0f);
    }
    box.items.emplace_back(MathPolyline{std::move(points), s});
  };
  auto brace = [&](bool open) {
    auto smooth = [](float u) { return u * u * (3.0f - 2.0f * u); };
    std::vector<ImVec2> points;
    points.reserve(49);
    for (int i = 0; i <= 48; ++i) {
      const float y = top + height * float(i) / 48.0f;
      // The distance from the middle, as 0 there and 1 at the tips. The stem stands at 0.45w; the
      // outer 18% curls to 0.82w at the tips and the inner 18% to 0.08w at the point. The bound
      // keeps rounding from carrying t past 1.
      const float t = mn(std::fabs(y - middle) / (height / 2.0f), 1.0f);
      float x = 0.45f;
      if (t > 0.82f) {
        x = 0.45f + 0.37f * smooth((t - 0.82f) / 0.18f);
      } else if (t < 0.18f) {
        x = 0.45f - 0.37f * smooth((0.18f - t) / 0.18f);
      }
      points.emplace_back((open ? x : 1.0f - x) * w, y);
    }
    box.items.emplace_back(MathPolyline{std::move(points), s});
  };

  if (text == "(") {
    arc(true);
  } else if (text == ")") {
    arc(false);
  } else if (text == "[") {
    line({{0.8f, top}, {0.35f, top}, {0.35f, bottom}, {0.8f, bottom}});
  } else if (text == "]") {
    line({{0.2f, top}, {0.65f, top}, {0.65f, bottom}, {0.2f, bottom}});
  } else if (text == "⌈") {
    line({{0.8f, top}, {0.35f, top}, {0.35f, bottom}});
  } else if (text == "⌊") {
    line({{0.35f, top}, {0.35f, bottom}, {0.8f, bottom}});
  } else if (text == "⌉") {
    line({{0.2f, top}, {0.65f, top}, {0.65f, bottom}});
  } else if (text == "⌋") {
    line({{0.65f, top}, {0.65f, bottom}, {0.2f, bottom}});
  } else if (text == "{") {
    brace(true);
  } else if (text == "}") {
    brace(false);
  } else if (text == "|") {
    line({{0.5f, top}, {0.5f, bottom}});
  } else if (text == "‖") {
    line({{0.35f, top}, {0.35f, bottom}});
    line({{0.65f, top}, {0.65f, bottom}});
  } else if (text == "⟨") {
    line({{0.8f, top}, {0.25f, middle}, {0.8f, bottom}});
  } else if (text == "⟩") {
    line({{0.2f, top}, {0.75f, middle}, {0.2f, bottom}});
  } else {
    // Other characters are set as a normal glyph and are not stretched, so the box has the glyph's
    // own extent and not the one asked for.
    return math_text_run(ctx, text, MathFamily::Math, e, ctx.math_colour);
  }
  box.width = w;
  box.ascent = ascent;
  box.descent = descent;
  return box;
}

// Lays out all cells first, since column widths and row heights depend on every one of them, then
// places them in a body centred on the math axis and adds the delimiters. Rows may differ in
// length: the longest sets the number of columns, and missing cells stay blank.
MathBox math_layout_matrix(const MathContext& ctx, const JsonValue& rows, std::string_view open,
                           std::string_view close, std::string_view align, float size, float base_size) {
  const float e = size;
  const MathStyle cell_style{e, base_size, false};

  struct Row {
    std::vector<MathBox> cells;
    float ascent = 0.0f, descent = 0.0f;
  };
  std::vector<Row> laid;
  size_t columns = 0;
  if (const JsonArray* rs = rows.as_array()) {
    laid.reserve(rs->size());
    for (const JsonValue& r : *rs) {
      Row row;
      // A minimum extent, so that a row with empty or very low cells still takes up a line.
      row.ascent = 0.7f * e;
      row.descent = 0.2f * e;
      if (const JsonArray* cells = r.as_array()) {
        row.cells.reserve(cells->size());
        for (const JsonValue& cell : *cells) {
          row.cells.push_back(math_layout_node(ctx, cell, cell_style));
          row.ascent = mx(row.ascent, row.cells.back().ascent);
          row.descent = mx(row.descent, row.cells.back().descent);
        }
      }
      columns = std::max(columns, row.cells.size());
      laid.push_back(std::move(row));
    }
  }
  std::vector<float> col_w(columns, 0.0f);
  for (const Row& row : laid) {
    for (size_t j = 0; j < row.cells.size(); ++j) col_w[j] = mx(col_w[j], row.cells[j].width);
  }

  float h = 0.0f;
  for (size_t i = 0; i < laid.size(); ++i) {
    h += laid[i].ascent + laid[i].descent + (i > 0 ? 0.28f * e : 0.0f);
  }
  // The body runs from -top to h - top. Two rows of minimum height at e = 20 give h = 18 + 5.6 +
  // 18 = 41.6 and top = 26.8, which leaves 14.8 below the baseline; the middle is then 6 above it,
  // on the axis.
  const float top = 0.3f * e + h / 2.0f;  // centres the body on the math axis

  // Where each column starts, and how a cell sits in it: 0 left, 1 right,
  // 0.5 centred.
  std::vector<float> col_x(columns, 0.0f);
  std::vector<float> col_pull(columns, 0.5f);
  float x = 0.0f;
  for (size_t j = 0; j < columns; ++j) {
    float gap = 0.8f * e;
    if (align == "l") {
      col_pull[j] = 0.0f;
      gap = e;
    } else if (align == "rl") {
      col_pull[j] = j % 2 == 0 ? 1.0f : 0.0f;
      gap = j % 2 == 0 ? e : 0.0f;
    }
    col_x[j] = x;
    // The gap counts between columns only, so after the loop x is the exact width of the body.
    x += col_w[j] + (j + 1 < columns ? gap : 0.0f);
  }

  MathBox body = empty_box(x);
  float offset = 0.0f;
  for (Row& row : laid) {
    // Each row hangs from its top edge at offset - top; adding its ascent gives the common
    // baseline on which its cells stand, whatever their own heights.
    const float baseline = offset - top + row.ascent;
    for (size_t j = 0; j < row.cells.size(); ++j) {
      const float cx = col_x[j] + (col_w[j] - row.cells[j].width) * col_pull[j];
      math_box_place(body, std::move(row.cells[j]), cx, baseline);
    }
    offset += row.ascent + row.descent + 0.28f * e;
  }
  // Placing the cells has counted only what they fill. This takes in the minimum row heights too,
  // so the delimiters cover rows that are nearly empty.
  body.ascent = mx(body.ascent, top);
  body.descent = mx(body.descent, h - top);

  if (open.empty() && close.empty()) return body;
  // Matrix delimiters are drawn at the body's height, however short it is.
  const float a = body.ascent + 0.06f * e, dn = body.descent + 0.06f * e;
  MathBox out;
  append(out, open.empty() ? empty_box(0.0f) : math_draw_delimiter(ctx, open, a, dn, e));
  append_space(out, 0.18f * e);
  append(out, std::move(body));
  append_space(out, 0.18f * e);
  // With only an opening delimiter, as for a list of cases after a brace, nothing is drawn here,
  // but the space before it stays.
  if (!close.empty()) append(out, math_draw_delimiter(ctx, close, a, dn, e));
  return out;
}

}  // namespace qd::desktop
