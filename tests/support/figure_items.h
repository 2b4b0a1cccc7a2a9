// What the figure kinds' tests share: an answer item, a planner context
// holding only the answer's items and a note, and a count of a piece of a
// figure's text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figures_records.h"
#include "json/json.h"
#include "pack/input_facts_read.h"

namespace qd::test {

// `stated`: the unit its record declares (ProcOutput::stated_unit), as the
// loader writes it ("h", "\u00b5g/mL"); none by default. The unit of an
// input and the radius are read from the meaning as the loader reads them.
inline NamedValue item(std::string name, std::string unit, std::string meaning, JsonValue value,
                       std::string stated = {}) {
  std::string unit_of = meaning_unit_of_input(meaning);
  const bool radius = meaning_speaks_of_radius(meaning);
  return NamedValue{std::move(name), std::move(unit),     std::move(meaning), std::move(value),
                    std::move(stated), std::move(unit_of), radius};
}

inline PlannerContext context_of(std::vector<NamedValue> items) {
  PlannerContext c;
  c.items = std::move(items);
  c.note = "note";
  return c;
}

// How often `piece` stands in `text`, overlapping matches counted.
inline size_t count_of(std::string_view text, std::string_view piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

}  // namespace qd::test
