// figures_entries_plot.h: the figure of an answer that holds lists of
// numbers, drawn from the answer alone (no re-solve), and the reader of a
// list input as a table of numbers.
//
// Two forms: when one list rises strictly (times, say) and other lists of
// its length hold fractional values, those are drawn against it ("{} against
// {}"); otherwise the first numeric list is drawn entry by entry, as bars up
// to 40 entries and as a line beyond, with up to two lists that resemble it.
//
//   figures_read_point_list([[1, 2], [3, 4]]) -> {{1, 2}, {3, 4}}
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "figures/figures_records.h"
#include "json/json.h"

namespace qd {

// An answer item whose value is a list of 2 to 400 finite numbers.
struct NumericList {
  const NamedValue* item = nullptr;
  std::vector<double> values;
};

// The numeric lists of the items, in item order.
std::vector<NumericList> figures_numeric_lists(std::span<const NamedValue> items);

// Hands out, one per call, the remaining lists that resemble the reference:
// the same length and unit text, whole-numbered alike, and names alike
// (equal, sharing their first or last three characters, or both shorter than
// three bytes). Gives at most `take` lists.
class EntrySeriesIterator {
 public:
  EntrySeriesIterator(std::span<const NumericList> lists, const NumericList& reference, size_t take)
      : lists_(lists), reference_(reference), take_(take) {}
  const NumericList* next();

 private:
  std::span<const NumericList> lists_;
  const NumericList& reference_;
  size_t take_;
  size_t at_ = 0;
};

// The entries figure of the answer; absent when it holds no numeric list.
std::optional<FigureDraft> figures_entries_plot(const PlannerContext& context);

// A JSON list of 1 to 40 rows, each a list of 1 to 40 finite numbers, all
// rows of one length; absent for anything else.
std::optional<std::vector<std::vector<double>>> figures_read_point_list(const JsonValue& value);

}  // namespace qd
