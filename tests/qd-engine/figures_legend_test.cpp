// The legend with every name whole: the row above the plot where it holds
// them, else a column in a free corner of the plot, names broken at blanks;
// only where no corner is free, the row with names cut at a word.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/figures_legend.h"
#include "../support/figure_items.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using qd::test::count_of;

// The legend texts drawn, in order, with their baselines.
std::vector<std::pair<std::string, double>> texts_of(const std::string& body) {
  std::vector<std::pair<std::string, double>> out;
  const std::string open = R"(<text class="qdp-lt" x=")";
  for (size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
    const size_t y = body.find(" y=\"", at) + 4;
    const size_t start = body.find('>', at) + 1;
    out.emplace_back(body.substr(start, body.find("</text>", start) - start), std::atof(body.c_str() + y));
  }
  return out;
}

TEST(FiguresLegend, NamesBreakAtBlanksOutsideParentheses) {
  const FigureFont& f = FigureFont::legend;
  const struct {
    std::string text;
    double room;
    std::vector<std::string> lines;
  } cases[] = {
      {"Free ligand Lt - RL", 400.0, {"Free ligand Lt - RL"}},
      {"Inside permeant anion concentration", figures_text_width(f, "Inside permeant anion"),
       {"Inside permeant anion", "concentration"}},
      // A unit in parentheses stays on one line with its blanks.
      {"Rate of uptake (umol per min)", figures_text_width(f, "Rate of uptake"),
       {"Rate of uptake", "(umol per min)"}},
      // A word wider than the room keeps a line of its own, whole.
      {"Transformation efficiency", figures_text_width(f, "Transform"), {"Transformation", "efficiency"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figures_wrap_words(c.text, f, c.room), c.lines) << c.text;
  }
}

TEST(FiguresLegend, LongNamesGoWholeIntoAFreeCornerOfThePlot) {
  const std::vector<LegendEntry> entries{{"Inside cation concentration", "qdp-b"},
                                         {"Inside permeant anion concentration", "qdp-b2"},
                                         {"Outside chloride concentration", "qdp-b3"}};
  ASSERT_FALSE(figures_legend_row_holds(entries));
  // A line rising across the top right corner: the top left is free.
  const std::vector<FigureSegment> rising{{300.0, 278.0, 504.0, 44.0}};
  // A box over the whole plot: no corner is free.
  const std::vector<FigureBox> everything{{kPlotLeft, kPlotTop, kPlotRight, kPlotBottom}};
  const struct {
    const char* what;
    FigureObstacles obstacles;
    bool inside;
    bool left;
  } cases[] = {
      {"an empty plot: the top right", {}, true, false},
      {"a line through the top right: the top left", {rising, {}, {}}, true, true},
      {"no corner free: the row", {{}, {}, everything}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string body;
    figures_place_legend(body, entries, c.obstacles);
    EXPECT_EQ(count_of(body, "<rect "), 3u);
    const auto texts = texts_of(body);
    if (!c.inside) {
      // Cut where it must be, but at a word: "Inside…", never "Inside cati…".
      ASSERT_EQ(texts.size(), 3u) << body;
      for (size_t k = 0; k < 3; ++k) {
        const auto& [text, y] = texts[2 - k];  // the row is written from the right
        const std::string& name = entries[k].label;
        EXPECT_EQ(y, 37.0);
        const std::string kept = text.substr(0, text.find("\u2026"));
        EXPECT_TRUE(name.starts_with(kept) && (kept.size() == name.size() || name[kept.size()] == ' '))
            << text;
      }
      continue;
    }
    // Every name whole, the long one on two lines, all inside the plot and
    // clear of the obstacles.
    std::string joined;
    for (const auto& [text, y] : texts) {
      joined += (joined.empty() ? "" : " ") + text;
      EXPECT_GT(y, kPlotTop + 6.0);
      EXPECT_LT(y, kPlotTop + 110.0);
    }
    EXPECT_EQ(joined, "Inside cation concentration Inside permeant anion concentration Outside chloride concentration")
        << body;
    EXPECT_EQ(body.find("\u2026"), std::string::npos);
    const double x = std::atof(body.c_str() + body.find(R"(x=")") + 3);
    if (c.left) {
      EXPECT_EQ(x, kPlotLeft + 6.0) << body;
    } else {
      EXPECT_GT(x, 300.0) << body;
    }
  }
}

TEST(FiguresLegend, NamesTheRowHoldsStayInTheRow) {
  const std::vector<LegendEntry> entries{{"Complex concentration", "qdp-b"}, {"Free ligand Lt - RL", "qdp-b2"}};
  std::string placed, row;
  figures_place_legend(placed, entries, {});
  figures_draw_legend(row, entries);
  EXPECT_EQ(placed, row);
  EXPECT_NE(row.find(">Complex concentration</text>"), std::string::npos) << row;
}

}}  // namespace
}  // namespace qd
