// figures_text_width.cpp: text widths from the generated advance table, and
// cuts of a text to the room it has.

#include "figures/figures_text_width.h"

#include <algorithm>
#include <vector>

#include "figures/figures_text_widths.h"
#include "text/unicode_text.h"

namespace qd {

const FigureFont FigureFont::tick{FigureFace::mono, 14.0};
const FigureFont FigureFont::axis_title{FigureFace::sans_bold, 15.0};
const FigureFont FigureFont::note{FigureFace::mono, 15.0};
const FigureFont FigureFont::value{FigureFace::sans_bold, 13.0};
const FigureFont FigureFont::legend{FigureFace::sans, 13.0};
const FigureFont FigureFont::weight{FigureFace::mono, 13.0};
const FigureFont FigureFont::plain{FigureFace::sans, 12.0};

namespace {

constexpr std::string_view kEllipsis = "\u2026";

uint16_t face_width(const FigureGlyphWidths& row, FigureFace face) {
  switch (face) {
    case FigureFace::sans_bold: return row.sans_bold;
    case FigureFace::mono: return row.mono;
    case FigureFace::sans: break;
  }
  return row.sans;
}

// The advance of one character in font units.
double advance(char32_t cp, FigureFace face) {
  // The table starts with the printable ASCII characters in order: most of
  // a figure's text is found at its own index without a search.
  const size_t at = static_cast<size_t>(cp) - 0x20;
  if (cp >= 0x20 && at < kFigureGlyphWidths.size() && kFigureGlyphWidths[at].code_point == cp) {
    const uint16_t w = face_width(kFigureGlyphWidths[at], face);
    if (w != 0) return w;
  }
  const auto it = std::lower_bound(
      kFigureGlyphWidths.begin(), kFigureGlyphWidths.end(), cp,
      [](const FigureGlyphWidths& row, char32_t c) { return row.code_point < c; });
  if (it != kFigureGlyphWidths.end() && it->code_point == cp) {
    const uint16_t w = face_width(*it, face);
    if (w != 0) return w;
  }
  // Unknown characters are drawn from a fallback face; count them as wide
  // as the widest common letter so that a cut errs on the short side.
  return advance(U'M', face);
}

}  // namespace

FigureFont figures_class_font(std::string_view cls, double size) {
  // Several classes ("qdp-mt qdp-d"): the font is the first one's, the
  // others lend a colour only.
  if (const size_t blank = cls.find(' '); blank != std::string_view::npos) cls = cls.substr(0, blank);
  FigureFont font = FigureFont::plain;
  if (cls == "qdp-t") font = FigureFont::tick;
  else if (cls == "qdp-l") font = FigureFont::axis_title;
  else if (cls == "qdp-mt") font = FigureFont::note;
  else if (cls == "qdp-bt") font = FigureFont::value;
  else if (cls == "qdp-lt") font = FigureFont::legend;
  else if (cls == "qdp-vt") font = FigureFont::weight;
  else if (cls == "qdp-ht") font = FigureFont{FigureFace::mono, 12.0};
  if (size > 0.0) font.size = size;
  return font;
}

double figures_text_width(const FigureFont& font, std::string_view text) {
  double units = 0.0;
  for (size_t i = 0; i < text.size();) units += advance(utf8_next(text, i), font.face);
  return units * font.size / kFigureUnitsPerEm;
}

std::string figures_fit_text(std::string_view text, const FigureFont& font, double room) {
  if (figures_text_width(font, text) <= room) return std::string(text);
  const double budget = room - figures_text_width(font, kEllipsis);
  if (budget < 0.0) return {};
  // The longest start that fits, measured character by character.
  double used = 0.0;
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    const double w = advance(utf8_next(text, i), font.face) * font.size / kFigureUnitsPerEm;
    if (used + w > budget) break;
    used += w;
    end = i;
  }
  // A cut inside a parenthesis would leave it open: cut before it instead.
  const size_t open = text.substr(0, end).rfind(" (");
  if (open != std::string_view::npos && text.substr(open, end - open).find(')') == std::string_view::npos) {
    end = open;
  }
  std::string out(text.substr(0, end));
  while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
  out += kEllipsis;
  return out;
}

std::string figures_fit_words(std::string_view text, const FigureFont& font, double room) {
  std::string cut = figures_fit_text(text, font, room);
  if (!cut.ends_with(kEllipsis) || cut.size() == kEllipsis.size()) return cut;
  const std::string_view kept = std::string_view(cut).substr(0, cut.size() - kEllipsis.size());
  // Already at the end of a word.
  if (kept.size() < text.size() && (text[kept.size()] == ' ' || text[kept.size()] == ',')) return cut;
  // Back to the last whole word: only a first word longer than the room
  // is cut inside.
  const size_t blank = kept.find_last_of(' ');
  if (blank == std::string_view::npos) return cut;
  std::string out(kept.substr(0, blank));
  while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
  if (out.empty()) return cut;
  out += kEllipsis;
  return out;
}

std::string figures_fit_name(std::string_view text, const FigureFont& font, double room) {
  if (figures_text_width(font, text) <= room) return std::string(text);
  const size_t open = text.rfind(" (");
  if (open != std::string_view::npos && open > 0 && text.ends_with(")")) {
    const std::string_view unit = text.substr(open);
    const std::string name = figures_fit_words(text.substr(0, open), font, room - figures_text_width(font, unit));
    if (!name.empty() && name != kEllipsis) return name + std::string(unit);
  }
  return figures_fit_words(text, font, room);
}

std::string figures_fit_title(std::string_view title, const FigureFont& font, double room) {
  if (figures_text_width(font, title) <= room) return std::string(title);
  const size_t open = title.rfind(" (");
  if (open == std::string_view::npos || open == 0 || !title.ends_with(")")) {
    return figures_fit_text(title, font, room);
  }
  const std::string_view unit = title.substr(open);
  const double unit_width = figures_text_width(font, unit);
  const std::string label = figures_fit_text(title.substr(0, open), font, room - unit_width);
  if (label.empty()) return figures_fit_text(title, font, room);
  return label + std::string(unit);
}

std::optional<std::pair<std::string, std::string>> figures_split_title(std::string_view title,
                                                                     const FigureFont& font,
                                                                     double room) {
  // Widths add up character by character: the width before each blank
  // comes from one walk, the rest's from the whole less it and the blank.
  const double scale = font.size / kFigureUnitsPerEm;
  const double blank = advance(U' ', font.face) * scale;
  double total = 0.0;
  std::vector<std::pair<size_t, double>> blanks;  // where, and the width before it
  size_t depth = 0;
  for (size_t i = 0; i < title.size();) {
    const size_t at = i;
    const char32_t cp = utf8_next(title, i);
    if (cp == U'(') ++depth;
    if (cp == U')' && depth > 0) --depth;
    if (cp == U' ' && depth == 0) blanks.emplace_back(at, total);
    total += advance(cp, font.face) * scale;
  }
  std::optional<size_t> best;
  double best_width = 0.0;
  for (const auto& [at, before] : blanks) {
    const double wider = std::max(before, total - before - blank);
    if (wider > room || at == 0 || at + 1 >= title.size()) continue;
    if (!best || wider < best_width) {
      best = at;
      best_width = wider;
    }
  }
  if (!best) return std::nullopt;
  return std::pair{std::string(title.substr(0, *best)), std::string(title.substr(*best + 1))};
}

}  // namespace qd
