// figures_legend.h: the legend of a plotting figure, every name whole: the
// row above the plot where it holds them all, else a column inside the plot
// in a corner that nothing drawn crosses, each name broken at its blanks.
//
//   std::vector<LegendEntry> entries{{"Inside cation concentration", "qdp-b"},
//                                    {"Inside permeant anion concentration", "qdp-b2"}};
//   figures_place_legend(body, entries, FigureObstacles{lines, dots, boxes});
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_frame.h"
#include "figures/figures_layout.h"

namespace qd {

// A name broken at blanks outside parentheses into lines of at most `room`
// units each (a word wider than the room keeps a line of its own); the name
// itself when it fits.
std::vector<std::string> figures_wrap_words(std::string_view text, const FigureFont& font, double room);

// The legend of the entries. The row above the plot (figures_draw_legend)
// when it holds every labelled entry whole; else a column of the entries in
// order, each swatch beside its name's first line and the name wrapped to
// at most 190 units, in the first place inside the plot where its box,
// with 4 units around it, meets no line, dot or box of the obstacles: the
// corners (top right, top left, bottom right, bottom left), then along the
// top and the bottom edge from the right, then down the right and the left
// side; else the row, where a name that does not fit is cut at a word.
void figures_place_legend(std::string& body, std::span<const LegendEntry> entries,
                          const FigureObstacles& obstacles);

}  // namespace qd
