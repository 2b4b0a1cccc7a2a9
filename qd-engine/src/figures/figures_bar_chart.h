// figures_bar_chart.h: the body of every bar figure: the plot frame with a
// y axis only, groups of bars (one per series) over each category, value
// texts when there are few bars, category labels and a series legend.
//
//   std::vector<std::string> labels{"A", "B", "C"};
//   std::vector<BarSeries> series{{"count", {2.0, 5.0, std::nullopt}}};
//   std::string body = figures_bar_chart(labels, series, {}, "Base", "Count", note);
//
// Positive bars rise from the zero line, negative ones hang from it; on a
// logarithmic axis (values spanning more than four decades) every bar rises
// from the bottom of the plot.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_frame.h"

namespace qd {

// One member of every bar group: entry k is the bar of category k; an
// absent entry, or a list shorter than the categories, leaves that slot
// empty.
struct BarSeries {
  std::string name;
  std::vector<std::optional<double>> values;
};

// The y axis a bar figure draws for every present entry of the series
// (also entries beyond the labels): logarithmic when all values are
// positive and the largest is more than 100 times the smallest (padded by 9 %
// of its decades at each end), else linear through zero, widened by 8 % a side so that the
// tallest bar's text stays below the legend row. Absent when no entry is present.
std::optional<PlotAxis> figures_bar_chart_y_axis(std::span<const BarSeries> series);

// The body of a bar figure (elements only); empty when there are no labels
// or no values. With one series, the categories listed in `highlight`
// (positions from 0) are drawn highlighted and the others grey; with two or
// more the bars take their series' colour and the highlight is ignored.
std::string figures_bar_chart(std::span<const std::string> labels,
                              std::span<const BarSeries> series,
                              std::span<const size_t> highlight, std::string_view x_title,
                              std::string_view y_title, std::string_view note);

}  // namespace qd
