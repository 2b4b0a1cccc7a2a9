// figures_svg.h: a figure kind's draft made into a finished figure: one SVG
// document of 520 x 340 user units with the shared style sheet, an id and a
// slug from the capability and the figure's place in the answer.
//
//   std::vector<Figure> figs;
//   figures_write_svg(" Your inputs: 2 mM.", "cmb-osmotic-pressure", figs, draft);
//   figs[0].slug -> "cmb-osmotic-pressure-live-1"
//   // the body's "url(#CLIPID)" reads "url(#qdr-cmb-osmotic-pressure-1-k)"
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "figures/figures.h"
#include "figures/figures_records.h"

namespace qd {

// The style sheet of every figure: the qdp- classes of frames, ticks, labels,
// the four series (lines, dots, bars, bands), the user's marker, value texts
// and heat-map cells. Bodies carry these classes, never colours.
extern const std::string_view kFiguresStyleSheet;

// Appends the draft as the answer's next figure: its caption followed by
// `suffix`, title and caption escaped in the document, every "CLIPID" in the
// body replaced by the figure's own clip id. An absent draft adds nothing,
// a draft past the fourth figure is dropped, and so is a draft with "NaN" or
// "inf" in an attribute (a coordinate that is not a number). A title an
// earlier figure of the answer has already is told apart by the figure's
// number ("... varies (figure 3)"): two figures of one answer never share
// a title. `decimal` is the mark its texts write decimals with (','
// rewrites them, text_with_decimal_mark; coordinates keep their points).
void figures_write_svg(std::string_view suffix, std::string_view key, std::vector<Figure>& figures,
                       std::optional<FigureDraft> draft, char decimal = '.');

}  // namespace qd
