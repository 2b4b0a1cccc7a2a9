// What a reader needs of a figure, measured from its SVG document and its
// drawing in a theme: every text inside the canvas, no two texts on top of
// each other, no marker label crossed by a plotted line or covering a mark,
// none more than 40 units from its marker without a line leading to it,
// every text at least 3:1 against what is drawn behind it, no axis title cut
// or holding anything but its unit in parentheses, no answer note cut
// inside a number, a unit or a name, every bar of a chart labelled, no dot
// or marker cut by the plot's clip, and, among two or more series, a marker
// in the colour of the series it sits on, no leader line running along
// a plotted line, and, where a legend is drawn, an entry for every series,
// band and region, with every legend and bar name whole. Besides: a title
// without entry hints and not cut, tick labels of one axis that differ,
// like quantities on the two axes in one unit, no temperature in degC called absolute, a y title that is a name
// and not an identifier, every marker label nearer its own marker than any
// other point, and a leader line drawn visibly in a series' colour, never
// along the frame or on a grid line. Over the figures of one answer:
// titles that differ, and one colour per band or region.
// Each failed check is one line of text naming the figure, the text and
// what is wrong.
//
//   std::vector<std::string> faults = legibility_faults(slug, svg, /*dark=*/false);
//   EXPECT_TRUE(faults.empty()) << faults.front();
//   faults = answer_faults(figures_of_one_answer);
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/figure_raster.h"
#include "figures/figures_colour.h"
#include "figures/figures_layout.h"
#include "figures/figures_text_width.h"
#include "pack/units.h"
#include "pack/units_written.h"

namespace qd::test {

// A text as drawn: its class, content and box on the canvas, and its ink.
struct DrawnText {
  std::string cls;
  std::string content;
  FigureBox box;
  FigureRgb ink;
  bool rotated = false;
  bool anchored = false;  // has a text-anchor: not the answer note
};

// A <line> element: its class, its ends, and whether it is dashed.
struct DrawnLine {
  std::string cls;
  FigureSegment at;
};

struct DrawnFigureParts {
  std::string title;    // the document's <title>
  std::string caption;  // the document's <desc>
  std::vector<DrawnText> texts;
  std::vector<DrawnLine> strokes;     // every <line>: grid lines, leaders
  std::vector<std::string> x_ticks;   // number labels under the plot
  std::vector<std::string> y_ticks;   // number labels left of the plot
  std::vector<std::string> x_title;   // the lines of the x-axis title
  std::vector<std::string> y_title;   // the lines of the y-axis title
  std::vector<std::string> legend_texts;  // the legend's names (first lines), in order
  std::vector<FigureSegment> lines;  // of the plotted series paths
  std::vector<FigureDot> marks;      // markers and dots
  std::vector<FigureDot> markers;    // the user's points alone
  std::vector<std::string> marker_classes;  // each marker's class attribute
  std::vector<std::pair<std::string, std::vector<FigureSegment>>> curves;  // by series class
  std::optional<FigureBox> clip;        // the plot's clip rectangle
  std::vector<FigureDot> clipped_marks;  // dots and markers drawn under the clip
  std::vector<FigureSegment> thin;   // grid and leader lines
  std::vector<FigureBox> bars;       // bar rectangles, not legend swatches
  std::vector<std::string> swatches;  // the legend's swatch classes
  std::vector<std::pair<double, double>> swatch_at;  // and where each stands
  std::vector<std::string> fills;     // classes of bars, cells and bands drawn
  size_t category_labels = 0;        // texts under the plot, centred
  bool framed = false;               // has the plot's frame (a chart)
};

inline std::string xml_attr(xmlNode* n, const char* name) {
  xmlChar* raw = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
  std::string out = raw ? reinterpret_cast<const char*>(raw) : "";
  xmlFree(raw);
  return out;
}

inline double number_attr(xmlNode* n, const char* name) {
  return std::atof(xml_attr(n, name).c_str());
}

// A property of an inline style ("font-size:10px;fill:#fff"), or empty.
inline std::string style_property(const std::string& style, std::string_view name) {
  size_t at = 0;
  while (at < style.size()) {
    size_t end = style.find(';', at);
    if (end == std::string::npos) end = style.size();
    const std::string part = style.substr(at, end - at);
    const size_t colon = part.find(':');
    if (colon != std::string::npos && part.substr(0, colon) == name) return part.substr(colon + 1);
    at = end + 1;
  }
  return {};
}

inline std::optional<FigureRgb> hex_colour(std::string text) {
  if (text.size() < 7 || text[0] != '#') return std::nullopt;
  if (text.size() == 4) text = {'#', text[1], text[1], text[2], text[2], text[3], text[3]};
  return figures_rgb(static_cast<uint32_t>(std::strtoul(text.substr(1, 6).c_str(), nullptr, 16)));
}

// Whether a class attribute ("qdp-m qdp-d2") names this class.
inline bool has_class(const std::string& classes, std::string_view name) {
  size_t at = 0;
  while (at <= classes.size()) {
    size_t end = classes.find(' ', at);
    if (end == std::string::npos) end = classes.size();
    if (std::string_view(classes).substr(at, end - at) == name) return true;
    at = end + 1;
  }
  return false;
}

// The colour a property of an element takes from its classes: the rule of
// the sheet's last matching class that sets the property (".qdp-c{...
// stroke:#e0306f..."), as in CSS for rules of one weight; nullopt when none.
inline std::optional<std::string> class_colour(std::string_view sheet, const std::string& classes,
                                               std::string_view property) {
  std::optional<std::string> found;
  size_t found_at = 0;
  size_t at = 0;
  while (at <= classes.size()) {
    size_t end = classes.find(' ', at);
    if (end == std::string::npos) end = classes.size();
    const std::string rule = "." + classes.substr(at, end - at) + "{";
    for (size_t r = sheet.find(rule); r != std::string_view::npos; r = sheet.find(rule, r + 1)) {
      const size_t close = sheet.find('}', r);
      const std::string_view body = sheet.substr(r + rule.size(), close - r - rule.size());
      const std::string key = std::string(property) + ":#";
      size_t p = body.find(key);
      while (p != std::string_view::npos && p > 0 && body[p - 1] != ';') p = body.find(key, p + 1);
      if (p != std::string_view::npos && (!found || r >= found_at)) {
        found = std::string(body.substr(p + key.size() - 1, 7));
        found_at = r;
      }
    }
    at = end + 1;
  }
  return found;
}

inline double segment_distance(const FigureSegment& s, double x, double y) {
  const double dx = s.bx - s.ax, dy = s.by - s.ay;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0.0 ? std::clamp(((x - s.ax) * dx + (y - s.ay) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(s.ax + t * dx - x, s.ay + t * dy - y);
}

// The "M x,y L x,y" path data of a line as segments.
inline std::vector<FigureSegment> path_segments(const std::string& d) {
  std::vector<FigureSegment> out;
  static const std::regex point(R"(([ML])(-?[0-9.]+),(-?[0-9.]+))");
  bool have = false;
  double px = 0, py = 0;
  for (auto it = std::sregex_iterator(d.begin(), d.end(), point); it != std::sregex_iterator();
       ++it) {
    const double x = std::atof((*it)[2].str().c_str());
    const double y = std::atof((*it)[3].str().c_str());
    if ((*it)[1] == "L" && have) out.push_back(FigureSegment{px, py, x, y});
    have = true;
    px = x;
    py = y;
  }
  return out;
}

inline void collect_parts(xmlNode* node, std::string_view prepared_svg, DrawnFigureParts& out,
                          bool clipped = false) {
  for (xmlNode* n = node; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const std::string tag = reinterpret_cast<const char*>(n->name);
    const std::string cls = xml_attr(n, "class");
    if (tag == "clipPath") {
      for (xmlNode* r = n->children; r != nullptr; r = r->next) {
        if (r->type == XML_ELEMENT_NODE && std::string_view(reinterpret_cast<const char*>(r->name)) == "rect") {
          const double x = number_attr(r, "x"), y = number_attr(r, "y");
          out.clip = FigureBox{x, y, x + number_attr(r, "width"), y + number_attr(r, "height")};
        }
      }
      continue;
    }
    if (tag == "title" || tag == "desc") {
      xmlChar* raw = xmlNodeGetContent(n);
      (tag == "title" ? out.title : out.caption) = raw ? reinterpret_cast<const char*>(raw) : "";
      xmlFree(raw);
      continue;
    }
    if (tag == "text") {
      DrawnText t;
      t.cls = cls;
      xmlChar* raw = xmlNodeGetContent(n);
      t.content = raw ? reinterpret_cast<const char*>(raw) : "";
      xmlFree(raw);
      const std::string style = xml_attr(n, "style");
      const std::string size_text = style_property(style, "font-size");
      double size = size_text.empty() ? 0.0 : std::atof(size_text.c_str());
      // A font-size attribute loses to the class's own size, as in CSS.
      if (size == 0.0 && cls == "qdp-ht") size = number_attr(n, "font-size");
      const FigureFont font = figures_class_font(cls, size);
      std::string anchor = xml_attr(n, "text-anchor");
      t.anchored = !anchor.empty();
      if (anchor.empty()) anchor = "start";
      const std::string transform = xml_attr(n, "transform");
      if (transform.empty()) {
        t.box = figures_text_box(font, t.content, number_attr(n, "x"), number_attr(n, "y"), anchor);
      } else {
        // translate(tx,ty) rotate(-90): the baseline runs upwards from (tx, ty).
        double tx = 0, ty = 0;
        std::sscanf(transform.c_str(), "translate(%lf,%lf)", &tx, &ty);
        const FigureBox local = figures_text_box(font, t.content, 0.0, 0.0, anchor);
        t.box = FigureBox{tx + local.y0, ty - local.x1, tx + local.y1, ty - local.x0};
        t.rotated = true;
      }
      const std::string fill = style_property(style, "fill");
      const FigureRgb by_class =
          hex_colour(class_colour(prepared_svg, cls, "fill").value_or("")).value_or(figures_rgb(0));
      t.ink = fill.empty() ? by_class : hex_colour(fill).value_or(by_class);
      if (cls == "qdp-t" && t.anchored && !t.rotated && number_attr(n, "y") >= 298.0) {
        ++out.category_labels;
      }
      // Numbers under the plot and left of it: tick labels (category
      // labels, which may repeat, are words).
      static const std::regex number(R"(^[-+\u2212]?[0-9.]+(e[-+]?[0-9]+)?$)");
      if (cls == "qdp-t" && !t.rotated && std::regex_match(t.content, number)) {
        if (anchor == "middle" && number_attr(n, "y") == 298.0) out.x_ticks.push_back(t.content);
        if (anchor == "end" && number_attr(n, "x") == 90.0) out.y_ticks.push_back(t.content);
      }
      if (cls == "qdp-l") (t.rotated ? out.y_title : out.x_title).push_back(t.content);
      // A legend name's first line stands beside its swatch, in the row
      // above the plot or in a column inside it; "+k more" ends the row.
      if (cls == "qdp-lt" && !t.anchored) {
        const double x = number_attr(n, "x"), y = number_attr(n, "y");
        const bool beside = std::any_of(out.swatch_at.begin(), out.swatch_at.end(), [&](const auto& at) {
          return std::fabs(at.first + 16.0 - x) < 0.05 && std::fabs(at.second + 9.0 - y) < 0.05;
        });
        if (beside || (t.content.starts_with("+") && t.content.ends_with(" more"))) {
          out.legend_texts.push_back(t.content);
        }
      }
      out.texts.push_back(std::move(t));
      continue;
    }
    if (tag == "path" && cls.rfind("qdp-c", 0) == 0) {
      const std::vector<FigureSegment> more = path_segments(xml_attr(n, "d"));
      out.lines.insert(out.lines.end(), more.begin(), more.end());
      out.curves.emplace_back(cls, more);
    }
    if (tag == "circle" && cls.rfind("qdp-c", 0) == 0) {
      // A drawn ring (the unit circle) as the chords of a 192-gon.
      const double cx = number_attr(n, "cx"), cy = number_attr(n, "cy"), r = number_attr(n, "r");
      for (int i = 0; i < 192; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 192, b = 2.0 * std::numbers::pi * (i + 1) / 192;
        out.lines.push_back(FigureSegment{cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b),
                                          cy + r * std::sin(b)});
      }
    }
    const bool marker = has_class(cls, "qdp-m");
    if (tag == "circle" && (marker || cls.rfind("qdp-d", 0) == 0)) {
      out.marks.push_back(FigureDot{number_attr(n, "cx"), number_attr(n, "cy"), number_attr(n, "r")});
      if (marker) {
        out.markers.push_back(out.marks.back());
        out.marker_classes.push_back(cls);
      }
      if (clipped) out.clipped_marks.push_back(out.marks.back());
    }
    if (tag == "rect" && cls == "qdp-f") out.framed = true;
    const bool swatch = tag == "rect" && xml_attr(n, "width") == "12" && xml_attr(n, "height") == "10";
    if (swatch) {
      out.swatches.push_back(cls);
      out.swatch_at.emplace_back(number_attr(n, "x"), number_attr(n, "y"));
    }
    if ((tag == "rect" || tag == "path") && !swatch &&
        (cls.rfind("qdp-b", 0) == 0 || cls.rfind("qdp-s", 0) == 0)) {
      out.fills.push_back(cls);
    }
    if (tag == "rect" && cls.rfind("qdp-b", 0) == 0 && !swatch) {
      const double x = number_attr(n, "x"), y = number_attr(n, "y");
      out.bars.push_back(FigureBox{x, y, x + number_attr(n, "width"), y + number_attr(n, "height")});
    }
    if (tag == "line") {
      out.strokes.push_back(DrawnLine{cls, FigureSegment{number_attr(n, "x1"), number_attr(n, "y1"),
                                                         number_attr(n, "x2"), number_attr(n, "y2")}});
    }
    if (tag == "line" && cls == "qdp-g") {
      out.thin.push_back(FigureSegment{number_attr(n, "x1"), number_attr(n, "y1"), number_attr(n, "x2"),
                                       number_attr(n, "y2")});
    }
    collect_parts(n->children, prepared_svg, out, clipped || !xml_attr(n, "clip-path").empty());
  }
}

// The document without its texts: what lies behind them.
inline std::string without_texts(std::string_view svg) {
  static const std::regex text("<text[^>]*>[^<]*</text>");
  return std::regex_replace(std::string(svg), text, "");
}

// The colour behind a box: the pixel of median luminance of the box in the
// drawing without texts, laid over the card the figure sits on.
inline FigureRgb colour_behind(const desktop::FigureImage& image, const FigureBox& box,
                               const FigureRgb& card) {
  std::vector<std::pair<double, FigureRgb>> pixels;
  const int x0 = std::max(0, static_cast<int>(std::floor(box.x0)));
  const int x1 = std::min(static_cast<int>(image.width) - 1, static_cast<int>(std::ceil(box.x1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(box.y0)));
  const int y1 = std::min(static_cast<int>(image.height) - 1, static_cast<int>(std::ceil(box.y1)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
      const FigureRgb c = figures_blend(FigureRgb{double(p[0]), double(p[1]), double(p[2])},
                                        p[3] / 255.0, card);
      pixels.emplace_back(figures_relative_luminance(c), c);
    }
  }
  if (pixels.empty()) return card;
  std::nth_element(pixels.begin(), pixels.begin() + pixels.size() / 2, pixels.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return pixels[pixels.size() / 2].second;
}

inline std::string box_text(const FigureBox& b) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.1f..%.1f x %.1f..%.1f]", b.x0, b.x1, b.y0, b.y1);
  return buf;
}

inline FigureBox shrunk(const FigureBox& b, double by) {
  return FigureBox{b.x0 + by, b.y0 + by, b.x1 - by, b.y1 - by};
}

// How far a marker label stands from the edge of its marker (the nearest
// one) when that is more than 40 units and no line leads from the
// marker to the label; nullopt when it is near, led or there is no marker.
inline std::optional<double> unled_distance(const FigureBox& box, const DrawnFigureParts& parts) {
  constexpr double kNear = 40.0;
  const FigureDot* nearest = nullptr;
  double gap = 0.0;
  for (const FigureDot& d : parts.markers) {
    const double dx = std::max({box.x0 - d.x, 0.0, d.x - box.x1});
    const double dy = std::max({box.y0 - d.y, 0.0, d.y - box.y1});
    const double g = std::max(0.0, std::hypot(dx, dy) - d.r);
    if (nearest == nullptr || g < gap) {
      nearest = &d;
      gap = g;
    }
  }
  if (nearest == nullptr || gap <= kNear + 0.5) return std::nullopt;
  auto at = [](double x, double y, const FigureDot& d, double r) { return std::hypot(x - d.x, y - d.y) <= r; };
  auto on_box = [&](double x, double y) {
    return x >= box.x0 - 1.5 && x <= box.x1 + 1.5 && y >= box.y0 - 1.5 && y <= box.y1 + 1.5;
  };
  for (const DrawnLine& line : parts.strokes) {
    const FigureSegment& s = line.at;
    if ((at(s.ax, s.ay, *nearest, nearest->r + 1.5) && on_box(s.bx, s.by)) ||
        (at(s.bx, s.by, *nearest, nearest->r + 1.5) && on_box(s.ax, s.ay))) {
      return std::nullopt;
    }
  }
  return gap;
}

// How much of a leader line, from a marker's edge to its label, runs
// within 5 units of a plotted line away from the marker itself (a leader
// that crosses a line at right angles has 10 such units); the longest of
// the figure's leaders.
inline double leader_along_lines(const DrawnFigureParts& parts) {
  double worst = 0.0;
  for (const DrawnLine& line : parts.strokes) {
    const FigureSegment& g = line.at;
    const double length = std::hypot(g.bx - g.ax, g.by - g.ay);
    const bool grid = (g.ax == g.bx || g.ay == g.by) && length >= 200.0;
    if (grid || !(length > 0.0)) continue;
    for (const FigureDot& d : parts.markers) {
      if (std::hypot(g.ax - d.x, g.ay - d.y) > d.r + 1.5) continue;
      const int steps = static_cast<int>(std::ceil(length * 4.0));
      double along = 0.0;
      for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double x = g.ax + t * (g.bx - g.ax), y = g.ay + t * (g.by - g.ay);
        if (std::hypot(x - d.x, y - d.y) <= d.r + 4.0) continue;
        const bool near = std::any_of(parts.lines.begin(), parts.lines.end(), [&](const FigureSegment& s) {
          return segment_distance(s, x, y) <= 5.0;
        });
        if (near) along += length / steps;
      }
      worst = std::max(worst, along);
    }
  }
  return worst;
}

// The first parenthesised group of an axis title that is not its unit: a
// title holds at most one " (...)", at its end, and it reads as a unit after
// an optional power of ten ("10^-6 m^3", "10^6 cells/mL"), is one word ("hours") or names the
// unit of another quantity ("unit of S"); a formula's own parentheses
// ("10^(-1/m) - 1", "gamma (V - E)") are no such group.
inline std::optional<std::string> not_a_unit(const std::string& title) {
  static const std::regex group(R"( \(([^()]*(?:\([^()]*\)[^()]*)*)\))");
  static const std::regex power(R"(^10\^-?[0-9]+ ?)");
  static const std::regex word(R"(^[A-Za-z]+$)");
  static const std::regex unit_of(R"(^unit of [^()]+$)");
  static const std::regex formula(R"(^[-+]?[A-Za-z0-9_.]+( ?[-+*/=^] ?[-+]?[A-Za-z0-9_.]+)+$)");
  for (auto it = std::sregex_iterator(title.begin(), title.end(), group); it != std::sregex_iterator();
       ++it) {
    const std::string inner = (*it)[1].str();
    if (std::regex_match(inner, formula)) continue;
    const bool at_end = static_cast<size_t>(it->position() + it->length()) == title.size();
    const std::string unit = std::regex_replace(inner, power, "");
    const bool reads = unit.empty() || std::regex_match(unit, word) || std::regex_match(unit, unit_of) ||
                       units_parse_unit(unit).ok() || units_read_written(unit).has_value();
    if (!at_end || !reads) return inner;
  }
  return std::nullopt;
}

// Whether an answer note was cut inside an item: it ends in "..." or "…"
// after a number, a unit or a name, not after a whole word of a text value.
inline bool cuts_a_number_or_unit(const std::string& note) {
  static const std::string kEllipsis = "\u2026";
  if (note.ends_with("...")) return true;
  if (!note.ends_with(kEllipsis)) return false;
  const std::string before = note.substr(0, note.size() - kEllipsis.size());
  const size_t blank = before.find_last_of(' ');
  const std::string word = blank == std::string::npos ? before : before.substr(blank + 1);
  // A text value cut between its words: the last item has " = " and its
  // last word is letters only.
  const size_t item = note.rfind(";  ");
  const bool valued = before.find(" = ", item == std::string::npos ? 0 : item) != std::string::npos;
  return !valued || word.empty() ||
         !std::all_of(word.begin(), word.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

inline std::string joined_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : " ") + line;
  return out;
}

// The first entry hint a title or axis title holds: an example, a range, a
// default, a condition of entry or advice on how to enter the value, as
// the model's descriptions write them ("(e.g. 99%)", "(0 to 1)", "(default
// 1)", "(degC is converted)", "(any one unit)", "(1 for undiluted)", "(when
// V is given)", "(within 1 %)"); nullopt when there is none.
inline std::optional<std::string> entry_hint(const std::string& text) {
  static const std::regex hint(
      R"(e\.g\.|\((optional|positive|negative|same unit|any (one )?units?)[),]|\(default |)"
      R"(is converted|any one unit|written with|\(one per |in this order|summing to|)"
      R"(\(-?[0-9.]+ to -?[0-9.]+|\((-?[0-9.]+, )+-?[0-9.]+ or -?[0-9.]+\)|)"
      R"(\(-?[0-9.e]+ (for|if|when) |\((when|if) [^()]*\)|\([^()]*[<>][^()]*\)|\(about |)"
      R"(\(within -?[0-9])",
      std::regex::icase);
  std::smatch m;
  if (std::regex_search(text, m, hint)) return m.str();
  return std::nullopt;
}

// The unit a title gives its values: its final group in parentheses after
// a power of ten ("Time (10^3 s)" -> s), else the unit its name ends in
// ("G1 duration in hours" -> h, "Growth rate per hour" -> 1/h); nullopt for
// none or one the unit reader does not know.
inline std::optional<Unit> title_unit(const std::string& title) {
  static const std::regex group(R"( \(([^()]*(?:\([^()]*\)[^()]*)*)\)$)");
  static const std::regex power(R"(^10\^-?[0-9]+ ?)");
  static const std::regex stated(R"( (in|per) ([A-Za-z/]+)$)");
  std::smatch m;
  std::string unit;
  if (std::regex_search(title, m, group)) {
    unit = std::regex_replace(m[1].str(), power, "");
  } else if (std::regex_search(title, m, stated)) {
    const std::string word = m[2].str();
    static const std::pair<const char*, const char*> words[] = {
        {"hours", "h"}, {"hour", "h"}, {"minutes", "min"}, {"minute", "min"}, {"seconds", "s"}, {"second", "s"}};
    unit = word;
    for (const auto& [name, symbol] : words) {
      if (word == name) unit = symbol;
    }
    if (m[1] == "per") unit = "1/" + unit;
  }
  if (unit.empty()) return std::nullopt;
  const UnitResult parsed = units_parse_unit(unit);
  if (!parsed.ok()) return std::nullopt;
  return *parsed;
}

// The name part of an axis title: before its final group in parentheses.
inline std::string title_name(const std::string& title) {
  const size_t open = title.rfind(" (");
  return open != std::string::npos && title.ends_with(")") ? title.substr(0, open) : title;
}

inline double box_gap(const FigureBox& b, double x, double y) {
  return std::hypot(std::max({b.x0 - x, 0.0, x - b.x1}), std::max({b.y0 - y, 0.0, y - b.y1}));
}

// Faults of the marker labels: each (the k-th label with the k-th marker)
// nearer its own marker than any other mark or any point of a plotted line
// away from that marker, or, when a line leads it back to its marker, 10
// units clear of them; each leader line drawn in a series' colour, not in
// the grid's faint style, along the frame or on a grid line.
inline void marker_label_faults(const DrawnFigureParts& parts, std::string_view prepared,
                                const std::function<void(const DrawnText&, const std::string&)>& fault,
                                std::vector<std::string>& faults, const std::string& prefix) {
  // Points of a line this far from a marker are its neighbourhood, not
  // another point.
  constexpr double kOwnReach = 40.0;
  // A led label keeps this far from every other point.
  constexpr double kLedClear = 10.0;
  std::vector<const DrawnText*> labels;
  for (const DrawnText& t : parts.texts) {
    if (has_class(t.cls, "qdp-mt") && t.anchored && !t.content.empty()) labels.push_back(&t);
  }
  for (size_t k = 0; k < labels.size() && !parts.markers.empty(); ++k) {
    const FigureBox& b = labels[k]->box;
    const FigureDot* own = nullptr;
    if (labels.size() == parts.markers.size()) {
      own = &parts.markers[k];
    } else {
      for (const FigureDot& d : parts.markers) {
        if (own == nullptr || box_gap(b, d.x, d.y) - d.r < box_gap(b, own->x, own->y) - own->r) own = &d;
      }
    }
    const double own_gap = std::max(0.0, box_gap(b, own->x, own->y) - own->r);
    std::optional<double> rival;
    for (const FigureDot& d : parts.marks) {
      if (std::hypot(d.x - own->x, d.y - own->y) < 0.5) continue;
      const double g = std::max(0.0, box_gap(b, d.x, d.y) - d.r);
      if (!rival || g < *rival) rival = g;
    }
    // The points of the plotted lines (a drawn ring, the unit circle, holds
    // none).
    for (const auto& [cls, segments] : parts.curves) {
      for (const FigureSegment& s : segments) {
        for (const auto& [x, y] : {std::pair{s.ax, s.ay}, std::pair{s.bx, s.by}}) {
          if (std::hypot(x - own->x, y - own->y) <= kOwnReach) continue;
          const double g = box_gap(b, x, y);
          if (!rival || g < *rival) rival = g;
        }
      }
    }
    // A label led back by a line is its marker's by the line; it still
    // stands beside no other point.
    const bool led = std::any_of(parts.strokes.begin(), parts.strokes.end(), [&](const DrawnLine& line) {
      const FigureSegment& g = line.at;
      return (std::hypot(g.ax - own->x, g.ay - own->y) <= own->r + 1.5 && box_gap(b, g.bx, g.by) <= 1.5) ||
             (std::hypot(g.bx - own->x, g.by - own->y) <= own->r + 1.5 && box_gap(b, g.ax, g.ay) <= 1.5);
    });
    if (rival && (led ? *rival + 0.5 < kLedClear : *rival + 0.5 < own_gap)) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "stands %.0f units from its marker%s and %.0f from another point", own_gap,
                    led ? " (led)" : "", *rival);
      fault(*labels[k], buf);
    }
  }

  // The leaders: lines from a marker's edge to a marker label.
  std::vector<std::string> series_strokes;
  for (const auto& [cls, segments] : parts.curves) {
    if (const std::optional<std::string> c = class_colour(prepared, cls, "stroke")) series_strokes.push_back(*c);
  }
  auto on_label = [&](double x, double y) {
    return std::any_of(labels.begin(), labels.end(), [&](const DrawnText* t) { return box_gap(t->box, x, y) <= 1.5; });
  };
  auto at_marker = [&](double x, double y) {
    return std::any_of(parts.markers.begin(), parts.markers.end(),
                       [&](const FigureDot& d) { return std::hypot(x - d.x, y - d.y) <= d.r + 1.5; });
  };
  for (const DrawnLine& line : parts.strokes) {
    const FigureSegment& g = line.at;
    const bool leader = (at_marker(g.ax, g.ay) && on_label(g.bx, g.by)) || (at_marker(g.bx, g.by) && on_label(g.ax, g.ay));
    if (!leader) continue;
    const std::string where = prefix + "the leader line " + box_text(FigureBox{g.ax, g.ay, g.bx, g.by});
    if (has_class(line.cls, "qdp-g")) faults.push_back(where + " is drawn in the grid's faint style");
    const std::optional<std::string> stroke = class_colour(prepared, line.cls, "stroke");
    if (!series_strokes.empty() && (!stroke || std::find(series_strokes.begin(), series_strokes.end(), *stroke) ==
                                                   series_strokes.end())) {
      faults.push_back(where + " is not in a series' colour");
    }
    const bool vertical = std::fabs(g.ax - g.bx) < 0.5, horizontal = std::fabs(g.ay - g.by) < 0.5;
    // Both ends within 3 units of one edge: the line reads as the frame.
    auto near = [](double a, double b, double edge) { return std::fabs(a - edge) <= 3.0 && std::fabs(b - edge) <= 3.0; };
    if (parts.framed && (near(g.ax, g.bx, 96.0) || near(g.ax, g.bx, 504.0) || near(g.ay, g.by, 44.0) ||
                         near(g.ay, g.by, 278.0))) {
      faults.push_back(where + " runs along the frame");
    }
    for (const FigureSegment& grid : parts.thin) {
      const bool grid_vertical = std::fabs(grid.ax - grid.bx) < 0.5 && std::fabs(grid.ay - grid.by) >= 200.0;
      const bool grid_horizontal = std::fabs(grid.ay - grid.by) < 0.5 && std::fabs(grid.ax - grid.bx) >= 200.0;
      if ((vertical && grid_vertical && std::fabs(grid.ax - g.ax) <= 1.0) ||
          (horizontal && grid_horizontal && std::fabs(grid.ay - g.ay) <= 1.0)) {
        faults.push_back(where + " lies on a grid line");
        break;
      }
    }
  }
}

// Every check on one figure in one theme; the faults found, one line each.
// `identifiers`: the names of quantities that have a name of their own
// (ratio_260_280 for "A260/A280 after background subtraction"), which a y
// title must not stand for.
inline std::vector<std::string> legibility_faults(const std::string& slug, const std::string& svg,
                                                  bool dark,
                                                  const std::vector<std::string>& identifiers = {}) {
  std::vector<std::string> faults;
  const std::string theme = dark ? " (dark)" : " (light)";
  auto fault = [&](const DrawnText& t, const std::string& what) {
    faults.push_back(slug + theme + ": \"" + t.content + "\" " + box_text(t.box) + " " + what);
  };
  const std::string prepared = desktop::compute_prepare_figure_svg(svg, dark);
  xmlDoc* doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "figure.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return {slug + ": not XML"};
  DrawnFigureParts parts;
  collect_parts(xmlDocGetRootElement(doc), prepared, parts);
  xmlFreeDoc(doc);

  // Half a unit of slack: boxes are measured from advance widths and the
  // em's ascent and descent, not from the glyphs' ink.
  constexpr double kSlack = 0.5;
  const FigureBox canvas{-kSlack, -kSlack, 520.0 + kSlack, 340.0 + kSlack};
  for (size_t i = 0; i < parts.texts.size(); ++i) {
    const DrawnText& t = parts.texts[i];
    if (t.content.empty()) continue;
    const FigureBox& b = t.box;
    if (b.x0 < canvas.x0 || b.x1 > canvas.x1 || b.y0 < canvas.y0 || b.y1 > canvas.y1) {
      fault(t, "leaves the canvas");
    }
    for (size_t j = i + 1; j < parts.texts.size(); ++j) {
      const DrawnText& u = parts.texts[j];
      if (!u.content.empty() && figures_boxes_overlap(shrunk(b, kSlack), shrunk(u.box, kSlack))) {
        fault(t, "overlaps \"" + u.content + "\" " + box_text(u.box));
      }
    }
    if (has_class(t.cls, "qdp-mt") && t.anchored) {
      for (const FigureSegment& s : parts.lines) {
        if (figures_segment_crosses_box(s, shrunk(b, kSlack))) {
          fault(t, "is crossed by a plotted line");
          break;
        }
      }
      if (const std::optional<double> far = unled_distance(t.box, parts)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "stands %.0f units from its marker without a leader line", *far);
        fault(t, buf);
      }
      for (const FigureDot& d : parts.marks) {
        const double cx = std::clamp(d.x, b.x0 + kSlack, b.x1 - kSlack);
        const double cy = std::clamp(d.y, b.y0 + kSlack, b.y1 - kSlack);
        if (std::hypot(cx - d.x, cy - d.y) < d.r) {
          fault(t, "covers a mark");
          break;
        }
      }
    }
    if (t.cls == "qdp-l") {
      const size_t open = t.content.rfind('(');
      if (open != std::string::npos && t.content.find(')', open) == std::string::npos) {
        fault(t, "has lost its unit");
      }
      if (t.content.find("\u2026") != std::string::npos || t.content.find("...") != std::string::npos) {
        fault(t, "is cut: the name of what varies or its unit is lost");
      }
      if (const std::optional<std::string> aside = not_a_unit(t.content)) {
        fault(t, "holds \"(" + *aside + ")\" where only a unit belongs");
      }
    }
    if (has_class(t.cls, "qdp-mt") && !t.anchored && cuts_a_number_or_unit(t.content)) {
      fault(t, "is an answer note cut inside a number, a unit or a name");
    }
    // A legend's name, or a bar's under the plot, is drawn whole (on two
    // lines where one cannot hold it).
    const bool legend_name = t.cls == "qdp-lt" && !t.anchored;
    const bool bar_name = t.cls == "qdp-t" && t.anchored && !t.rotated && t.box.y0 > kPlotBottom &&
                          parts.framed && !parts.bars.empty();
    if ((legend_name || bar_name) && t.content.find("\u2026") != std::string::npos) {
      fault(t, "is a name cut short");
    }
  }

  // A leader line runs to its label across the plot, not along a curve,
  // where it would read as part of the curve.
  if (const double along = leader_along_lines(parts); along > 12.0) {
    faults.push_back(slug + theme + ": a leader line runs " + std::to_string(static_cast<int>(along)) +
                     " units along a plotted line");
  }

  // The title says what the figure shows, whole and without entry hints.
  if (parts.title.find("\u2026") != std::string::npos || parts.title.find("...") != std::string::npos) {
    faults.push_back(slug + theme + ": the title \"" + parts.title + "\" is cut");
  }
  if (const std::optional<std::string> hint = entry_hint(parts.title)) {
    faults.push_back(slug + theme + ": the title \"" + parts.title + "\" holds the entry hint \"" + *hint + "\"");
  }
  // Nor does any other text it shows: the caption, a legend, a note.
  if (const std::optional<std::string> hint = entry_hint(parts.caption)) {
    faults.push_back(slug + theme + ": the caption \"" + parts.caption + "\" holds the entry hint \"" + *hint + "\"");
  }
  for (const DrawnText& t : parts.texts) {
    if (t.cls == "qdp-l") continue;  // the axis titles are checked below
    if (const std::optional<std::string> hint = entry_hint(t.content)) {
      fault(t, "holds the entry hint \"" + *hint + "\"");
    }
  }

  // The axis titles: no entry hint, no temperature in degC called
  // absolute, a y title that is a name.
  const std::string x_title = joined_lines(parts.x_title);
  const std::string y_title = joined_lines(parts.y_title);
  const std::optional<Unit> x_unit = title_unit(x_title);
  const std::optional<Unit> y_unit = title_unit(y_title);
  for (const auto& [title, unit] : {std::pair{&x_title, &x_unit}, std::pair{&y_title, &y_unit}}) {
    if (const std::optional<std::string> hint = entry_hint(*title)) {
      faults.push_back(slug + theme + ": the axis title \"" + *title + "\" holds the entry hint \"" + *hint + "\"");
    }
    if (*unit && (*unit)->offset != 0.0 && title->find("bsolute") != std::string::npos) {
      faults.push_back(slug + theme + ": the axis title \"" + *title + "\" calls a temperature in degC absolute");
    }
  }
  // Two like quantities may stand on the axes in two units (an input swept
  // in the unit typed for it, an output in the one its value reads in);
  // the answer note above the plot gives a like quantity in the unit of one
  // of the axes: "Ki = 0.003333 mol/m^3" over axes in umol/L reads as a
  // thousandfold error.
  auto same = [](const Unit& a, const Unit& b) {
    return std::fabs(a.scale / b.scale - 1.0) <= 1e-9 && a.offset == b.offset;
  };
  if (x_unit && y_unit && !y_unit->dim.is_none() && x_unit->dim == y_unit->dim) {
    static const std::regex noted(R"(= -?[0-9.]+(?:e[-+]?[0-9]+)? ([^ ;]+))");
    for (const DrawnText& t : parts.texts) {
      if (!has_class(t.cls, "qdp-mt") || t.anchored) continue;
      for (auto it = std::sregex_iterator(t.content.begin(), t.content.end(), noted); it != std::sregex_iterator();
           ++it) {
        const UnitResult u = units_parse_unit((*it)[1].str());
        if (u.ok() && u->dim == y_unit->dim && !same(*u, *y_unit) && !same(*u, *x_unit)) {
          fault(t, "gives \"" + (*it)[1].str() + "\" over axes in \"" + y_title + "\"");
        }
      }
    }
  }
  if (!y_title.empty()) {
    const std::string name = title_name(y_title);
    if (name.find('_') != std::string::npos ||
        std::find(identifiers.begin(), identifiers.end(), name) != identifiers.end()) {
      faults.push_back(slug + theme + ": the y title \"" + y_title + "\" is an identifier, not a name");
    }
  }

  // The tick labels of one axis differ from each other.
  for (const std::vector<std::string>* ticks : {&parts.x_ticks, &parts.y_ticks}) {
    std::vector<std::string> sorted = *ticks;
    std::sort(sorted.begin(), sorted.end());
    const auto twin = std::adjacent_find(sorted.begin(), sorted.end());
    if (twin != sorted.end()) {
      faults.push_back(slug + theme + ": the tick label \"" + *twin + "\" stands twice on one axis");
    }
  }

  marker_label_faults(parts, prepared, fault, faults, slug + theme + ": ");

  // A dot or marker whose centre lies in the plot is drawn whole: one the
  // clip cuts in half at the end of the range reads as a different mark.
  for (const FigureDot& d : parts.clipped_marks) {
    if (!parts.clip) break;
    const FigureBox& c = *parts.clip;
    const bool centre_in = d.x >= c.x0 && d.x <= c.x1 && d.y >= c.y0 && d.y <= c.y1;
    const double cut = 0.25;  // the writers' rounding to a tenth, and then some
    if (centre_in && (d.x - d.r < c.x0 - cut || d.x + d.r > c.x1 + cut || d.y - d.r < c.y0 - cut ||
                      d.y + d.r > c.y1 + cut)) {
      faults.push_back(slug + theme + ": the mark at " + box_text(FigureBox{d.x, d.y, d.x, d.y}) +
                       " is cut by the plot's clip");
    }
  }

  // Where two or more series are drawn, a marker that sits on the line of
  // one of them wears that series' colour: green on the red line would
  // claim the point for the green series.
  {
    std::vector<std::string> series;
    for (const auto& [cls, segments] : parts.curves) {
      if (!segments.empty() && std::find(series.begin(), series.end(), cls) == series.end()) {
        series.push_back(cls);
      }
    }
    for (size_t m = 0; series.size() >= 2 && m < parts.markers.size(); ++m) {
      const FigureDot& d = parts.markers[m];
      std::vector<std::string> on;
      for (const auto& [cls, segments] : parts.curves) {
        const bool near = std::any_of(segments.begin(), segments.end(), [&](const FigureSegment& g) {
          return segment_distance(g, d.x, d.y) <= 1.6;
        });
        if (near && std::find(on.begin(), on.end(), cls) == on.end()) on.push_back(cls);
      }
      if (on.size() != 1) continue;
      const std::optional<std::string> fill = class_colour(prepared, parts.marker_classes[m], "fill");
      const std::optional<std::string> stroke = class_colour(prepared, on.front(), "stroke");
      if (fill && stroke && *fill != *stroke) {
        faults.push_back(slug + theme + ": the marker at " + box_text(FigureBox{d.x, d.y, d.x, d.y}) +
                         " is " + *fill + " on the " + *stroke + " line of " + on.front());
      }
    }
    // Its label wears the same colour: the marker green beside a red
    // marker names the point for the green series. Labels stand near their
    // own marker, but among several markers not always nearest it: a label
    // is wrong when no marker near it (or, with none near, the nearest)
    // shares its colour.
    for (size_t i = 0; series.size() >= 2 && i < parts.texts.size(); ++i) {
      const DrawnText& t = parts.texts[i];
      if (!has_class(t.cls, "qdp-mt") || !t.anchored || parts.markers.empty()) continue;
      const std::optional<std::string> ink = class_colour(prepared, t.cls, "fill");
      if (!ink) continue;
      std::vector<std::pair<double, std::string>> by_gap;
      for (size_t m = 0; m < parts.markers.size(); ++m) {
        const FigureDot& d = parts.markers[m];
        const double g = std::hypot(std::max({t.box.x0 - d.x, 0.0, d.x - t.box.x1}),
                                    std::max({t.box.y0 - d.y, 0.0, d.y - t.box.y1})) - d.r;
        by_gap.emplace_back(g, class_colour(prepared, parts.marker_classes[m], "fill").value_or(""));
      }
      std::sort(by_gap.begin(), by_gap.end());
      bool matched = false;
      for (size_t k = 0; k < by_gap.size() && (k == 0 || by_gap[k].first <= 40.5); ++k) {
        matched = matched || by_gap[k].second == *ink;
      }
      if (!matched) fault(t, "is " + *ink + " beside its " + by_gap.front().second + " marker");
    }
  }

  // A legend names every series, band and region drawn: one left out
  // leaves its colour unexplained, or lends it the name of another drawn
  // in the same colour.
  // Bands are named whether or not anything else is; bars and cells
  // wherever a legend is drawn (a single series' bars need none).
  for (const std::string& cls : parts.fills) {
    const bool band = cls.rfind("qdp-s", 0) == 0;
    if ((band || !parts.swatches.empty()) &&
        std::find(parts.swatches.begin(), parts.swatches.end(), cls) == parts.swatches.end()) {
      faults.push_back(slug + theme + ": draws " + cls + " without a legend entry");
      break;
    }
  }
  if (!parts.swatches.empty()) {
    size_t named_series = 0;
    for (const std::string& cls : parts.swatches) named_series += cls.rfind("qdp-s", 0) != 0;
    if (parts.curves.size() >= 2 && named_series < parts.curves.size()) {
      faults.push_back(slug + theme + ": names " + std::to_string(named_series) + " of its " +
                       std::to_string(parts.curves.size()) + " series in the legend");
    }
    for (const auto& [cls, segments] : parts.curves) {
      const std::string index = cls.substr(std::string("qdp-c").size());
      const bool named = parts.curves.size() < 2 ||
                         std::any_of(parts.swatches.begin(), parts.swatches.end(), [&](const std::string& s) {
                           return s.rfind("qdp-s", 0) != 0 && s.size() == 5 + index.size() &&
                                  s.substr(5) == index;
                         });
      if (!named) {
        faults.push_back(slug + theme + ": draws the series " + cls + " without a legend entry");
        break;
      }
    }
  }

  // Every bar of a bar chart has its label: bars side by side in one
  // category touch, and each category is labelled under the plot.
  if (parts.framed && !parts.bars.empty()) {
    std::vector<FigureBox> bars = parts.bars;
    std::sort(bars.begin(), bars.end(), [](const FigureBox& a, const FigureBox& b) { return a.x0 < b.x0; });
    size_t groups = 1;
    for (size_t i = 1; i < bars.size(); ++i) {
      if (bars[i].x0 - bars[i - 1].x1 > 1.5) ++groups;
    }
    if (parts.category_labels < groups) {
      faults.push_back(slug + theme + ": labels " + std::to_string(parts.category_labels) + " of its " +
                       std::to_string(groups) + " bars");
    }
  }

  const std::optional<desktop::FigureImage> behind =
      desktop::compute_rasterize_figure(without_texts(svg), dark, 1.0f);
  if (!behind) {
    faults.push_back(slug + theme + ": does not draw");
    return faults;
  }
  const FigureRgb card = dark ? kFigureDarkCard : kFigureLightCard;
  for (const DrawnText& t : parts.texts) {
    if (t.content.empty()) continue;
    const FigureRgb back = colour_behind(*behind, t.box, card);
    const double ratio = figures_contrast_ratio(t.ink, back);
    if (ratio < 3.0) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "has contrast %.2f on %s", ratio, figures_hex(back).c_str());
      fault(t, buf);
    }
  }
  return faults;
}

// The faults of the figures of one answer taken together: two figures that
// share a title, and a band or region colour that means one class in one
// figure and another class in the next (or one class in two colours).
inline std::vector<std::string> answer_faults(const std::vector<std::pair<std::string, std::string>>& figures) {
  std::vector<std::string> faults;
  std::vector<std::pair<std::string, std::string>> titles;  // title, slug
  std::vector<std::tuple<std::string, std::string, std::string>> classes;  // label, colour index, slug
  for (const auto& [slug, svg] : figures) {
    xmlDoc* doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "figure.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) continue;
    DrawnFigureParts parts;
    collect_parts(xmlDocGetRootElement(doc), "", parts);
    xmlFreeDoc(doc);
    for (const auto& [title, other] : titles) {
      if (title == parts.title) faults.push_back(slug + ": shares the title \"" + title + "\" with " + other);
    }
    titles.emplace_back(parts.title, slug);
    std::vector<std::string> names;
    for (const std::string& t : parts.legend_texts) {
      if (!(t.starts_with("+") && t.ends_with(" more"))) names.push_back(t);
    }
    // Bands are qdp-s; regions of a grid without lines are qdp-b. The two
    // families share their hues by index.
    const bool regions = parts.curves.empty();
    for (size_t i = 0; i < parts.swatches.size() && i < names.size(); ++i) {
      const std::string& cls = parts.swatches[i];
      if (cls.rfind("qdp-s", 0) == 0 || (regions && cls.rfind("qdp-b", 0) == 0)) {
        classes.emplace_back(names[i], cls.substr(5), slug);
      }
    }
  }
  for (size_t i = 0; i < classes.size(); ++i) {
    for (size_t j = i + 1; j < classes.size(); ++j) {
      const auto& [a_label, a_index, a_slug] = classes[i];
      const auto& [b_label, b_index, b_slug] = classes[j];
      if (a_slug == b_slug) continue;
      if ((a_label == b_label) != (a_index == b_index)) {
        faults.push_back(b_slug + ": \"" + b_label + "\" in colour " + b_index + " where " + a_slug + " has \"" +
                         a_label + "\" in colour " + a_index);
      }
    }
  }
  return faults;
}

}  // namespace qd::test
