// figures_prefix.h: how an answer grows with a word-like text input: the
// capability re-solved for the first 1, 2, ... characters of the text and
// the answer plotted against the prefix length (the prefix sweep), and the
// planner's choice between that sweep and the grid over two such texts.
//
//   figures_spread_indices(100, 40)   -> 1, 3, 6, 8, ..., 100
//   figures_prefix_figure(context, budget)
//       -> "Fraction of G + C for growing prefixes of seq"
//
// Every re-solve goes through the figure budget and spends from it, also
// when too few answers come back to draw anything.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures_budget.h"
#include "figures/figures_records.h"

namespace qd {

// A text input whose prefixes can be swept: its name and its text.
struct PrefixText {
  std::string name;
  std::string text;

  friend bool operator==(const PrefixText&, const PrefixText&) = default;
};

// The next request input from position `next` on (advanced past it) that
// qualifies for prefixes: declared "text", 3 to 400 characters, each one
// alphabetic (Unicode Alphabetic) or a blank U+0020. Absent at the end.
std::optional<PrefixText> figures_next_prefix_text(const PlannerContext& context, size_t& next);

// 1-based positions spreading `wanted` of `total`: 1 .. total when wanted >=
// total, only total when wanted <= 1, else floor(i (total-1)/(wanted-1)) + 1
// for i = 0 .. wanted-1. The list always ends with total (when total > 0).
std::vector<size_t> figures_spread_indices(size_t total, size_t wanted);

// One label per position: the prefix of that length, shortened to its last
// characters after ".." when longer than 6. Positions lie within the text.
std::vector<std::string> figures_row_labels(std::span<const size_t> positions,
                                            std::string_view text);
std::vector<std::string> figures_column_labels(std::span<const size_t> positions,
                                               std::string_view text);

// The item's name for a whole item, "name[k]" (k counted from 1) for an entry.
std::string figures_indexed_name(const ItemRef& ref);

// The line of the tracked output over the prefix lengths of the text, the
// full text's point read from the user's answer. Absent when fewer than 3
// points have an answer, the answers do not vary, or the user's answer has
// no finite value for the tracked output.
std::optional<FigureDraft> figures_prefix_sweep(const PlannerContext& context,
                                                SampleBudget& budget, const PrefixText& text,
                                                const ItemRef& tracked);

// The prefix figure the planner draws when it has a tracked output: the
// grid over the first two qualifying text inputs when there are two (and
// nothing else when the grid gives nothing), the sweep over the only one.
std::optional<FigureDraft> figures_prefix_figure(const PlannerContext& context,
                                                 SampleBudget& budget);

}  // namespace qd
