// figures_choice_bars.h: three bar figures that need no sweep range, and the
// title they share with other kinds that show computed values:
//
//   figures_choice_bars         one bar per listed choice of a choice input,
//                               the user's own choice highlighted (re-solves)
//   figures_numeric_entry_bars  one bar per named number of an object answer
//   figures_side_by_side        the numeric answers of one unit side by side
//
//   figures_computed_title("Concentration")    -> "The computed concentration"
//   figures_computed_title("The total charge") -> "The total charge, as computed"
//
// Each gives nothing when its data does not fit; none ever fails. The bodies
// come from figures_bar_chart.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_bar_chart.h"
#include "figures/figures_budget.h"
#include "figures/figures_records.h"

namespace qd {

// "The computed {}" of the text, or "{}, as computed" when that text starts
// with the article "the ". Whole: a title names what it shows.
std::string figures_computed_title(std::string_view text);

// The bar body of one series with at most one highlighted category.
std::string figures_bar_chart_one(std::span<const std::string> labels, const BarSeries& series,
                                  std::optional<size_t> highlight, std::string_view x_title,
                                  std::string_view y_title, std::string_view note);

// "label: value unit" (the value as its answer line writes it, or "no
// answer" when absent) for each pair of label and value.
std::vector<std::string> figures_choice_entry_texts(std::span<const std::string> labels,
                                                    std::span<const std::optional<double>> values,
                                                    std::string_view unit = "");

// The first answer item whose value is an object of 'minimum' to 30 entries
// (not a complex number) with at least 'minimum' finite numbers, as bars.
std::optional<FigureDraft> figures_numeric_entry_bars(const PlannerContext& context,
                                                      size_t minimum);

// The largest group of finite numeric answers sharing one unit (the
// earliest group on a tie), when it has at least 'minimum' members; at most
// the first 12 are drawn. A plain number whose meaning ends "in <unit>"
// ("G1 duration in hours") counts as of that unit; other plain numbers and
// answers of other units stay off the chart.
std::optional<FigureDraft> figures_side_by_side(const PlannerContext& context, size_t minimum);

// For the first choice (or boolean) input of the request whose 2 to 12
// choices give a real spread of the first tracked output: the output for
// every choice, one re-solve per choice other than the user's own. Each
// input tried spends its samples even when it draws nothing.
std::optional<FigureDraft> figures_choice_bars(const PlannerContext& context,
                                               SampleBudget& budget);

}  // namespace qd
