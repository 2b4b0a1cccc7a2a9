// What the figure kinds' tests share: an answer item, and a planner context
// holding only the answer's items and a note.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "figures/figures_records.h"
#include "json/json.h"

namespace qd::test {

inline NamedValue item(std::string name, std::string unit, std::string meaning, JsonValue value) {
  return NamedValue{std::move(name), std::move(unit), std::move(meaning), std::move(value)};
}

inline PlannerContext context_of(std::vector<NamedValue> items) {
  PlannerContext c;
  c.items = std::move(items);
  c.note = "note";
  return c;
}

}  // namespace qd::test
