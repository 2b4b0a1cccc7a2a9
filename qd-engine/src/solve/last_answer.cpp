// The handing of a request's solved Answer to its figure step.

#include "solve/last_answer.h"

#include <string_view>
#include <utility>

namespace qd {

namespace {

constexpr std::string_view kCacheKeyMembers[3] = {"key", "inputs", "target"};

// The members request_cache_key writes, taken out of the request: JSON null
// for a missing one (and all three when the request is no object).
JsonArray take_cache_key_members(JsonValue& request) {
  JsonArray parts(3);
  if (JsonObject* o = request.as_object()) {
    for (size_t i = 0; i < 3; ++i) {
      if (JsonValue* v = o->find(kCacheKeyMembers[i])) parts[i] = std::move(*v);
    }
  }
  return parts;
}

// Whether the cell's key is the cache key of this request. Equal members
// write equal texts, so only members that differ need their texts compared
// (a text can hide a difference of the values, such as a repeated input
// name).
bool cell_key_matches(const JsonText& stored, const JsonValue& request) {
  if (const JsonValue* value = stored.value()) {
    const JsonArray* parts = value->as_array();
    if (parts != nullptr && parts->size() == 3) {
      static const JsonValue kNull;
      bool same = true;
      for (size_t i = 0; i < 3 && same; ++i) {
        const JsonValue* member = request.find(kCacheKeyMembers[i]);
        same = (*parts)[i] == (member != nullptr ? *member : kNull);
      }
      if (same) return true;
    }
  }
  return stored == request_cache_key(request);
}

}  // namespace

void last_answer_keep(std::optional<LastAnswer>& cell, Answer answer, JsonValue& request,
                      uint64_t steps) {
  // The cell's former contents go first, so the new ones are built in place.
  cell.reset();
  if (answer.outcome == kOutcomeSolved) {
    cell.emplace(std::move(answer), JsonText::of_value(JsonValue(take_cache_key_members(request))),
                 steps);
  }
}

std::optional<FiguresSolved> last_answer_for(const std::optional<LastAnswer>& cell,
                                             const JsonValue& request) {
  if (!cell || !cell_key_matches(cell->key, request)) return std::nullopt;
  return FiguresSolved{answer_clone(cell->answer), cell->steps};
}

}  // namespace qd
