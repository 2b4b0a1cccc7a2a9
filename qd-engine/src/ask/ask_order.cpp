/*
 * Turns procedure inputs and the label map into records that compare by their text alone.
 */
#include "ask/ask_order.h"

namespace qd {

InputTypeKind input_type_kind(const ProcInput& input) {
  return {input.type_name.empty() ? std::string("number") : input.type_name, input.kind};
}

std::vector<LabelEntry> ask_sorted_label_entries(const PackNameMap<PackLabel>& labels) {
  std::vector<LabelEntry> entries;
  entries.reserve(labels.size());
  // Bound by reference, since the entries keep views that a per-iteration copy would leave
  // dangling.
  for (const auto& [phrase, label] : labels) entries.push_back({phrase, label.kind, label.role});
  ask_stable_sort(entries, label_entry_order{});
  return entries;
}

}  // namespace qd
