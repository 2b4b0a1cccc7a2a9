// The engine's JSON entries: solve_request and figures_for_request, and the
// reading of a request's inputs they share.

#include "solve/request.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "solve/engine.h"
#include "figures/figures.h"  // the planner's records
#include "figures/figures_planner.h"
#include "runtime/num_text.h"
#include "runtime/py.h"

namespace qd {

namespace {

// The most inputs the figure planner is handed; the request's own solve
// reads them all.
constexpr size_t kFigureInputLimit = 64;

std::string unrecognized_request(const std::string& reason) {
  JsonObject o;
  o.append("outcome", JsonValue(kOutcomeUnrecognizedFormat));
  o.append("message", JsonValue("not a JSON request: " + reason));
  return json_write(JsonValue(std::move(o)));
}

// "budget": only a run of decimal digits that fits in 64 bits; 12.5, -3,
// 1e2 and "12" are no budget.
std::optional<uint64_t> budget_member(const JsonValue& request) {
  const JsonValue* v = request.find("budget");
  const std::string* text = v == nullptr ? nullptr : v->as_number_text();
  if (text == nullptr || text->empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

// "ms": the time of one solve, kept only when above zero and finite.
std::optional<double> ms_member(const JsonValue& request) {
  const JsonValue* v = request.find("ms");
  const std::string* text = v == nullptr ? nullptr : v->as_number_text();
  if (text == nullptr) return std::nullopt;
  std::optional<double> x = num_read_double(*text);
  if (!x || !(*x > 0.0) || !std::isfinite(*x)) return std::nullopt;
  return x;
}

}  // namespace

InputItems request_input_items(const JsonValue& request, size_t limit) {
  InputItems items;
  const JsonValue* inputs = request.find("inputs");
  if (inputs == nullptr) return items;
  static const JsonValue kNull;
  if (const JsonObject* o = inputs->as_object()) {
    items.reserve(std::min(o->size(), limit));
    for (const JsonMember& m : o->members) {
      if (items.size() >= limit) break;
      items.push_back({m.name, input_value_from_json(m.value)});
    }
  } else if (const JsonArray* a = inputs->as_array()) {
    items.reserve(std::min(a->size(), limit));
    for (const JsonValue& entry : *a) {
      if (items.size() >= limit) break;
      const JsonArray* pair = entry.as_array();
      std::string name;
      if (pair != nullptr && !pair->empty()) {
        if (const std::string* s = (*pair)[0].as_string()) name = *s;
      }
      const JsonValue& value = (pair != nullptr && pair->size() >= 2) ? (*pair)[1] : kNull;
      items.push_back({std::move(name), input_value_from_json(value)});
    }
  }
  return items;
}

namespace {

// The request's "key" when it is a string, else "": a view into the request.
std::string_view key_member(const JsonValue& request) {
  const JsonValue* v = request.find("key");
  const std::string* s = v == nullptr ? nullptr : v->as_string();
  return s == nullptr ? std::string_view() : std::string_view(*s);
}

// A string "target", also an empty one, as a view into the request.
std::optional<std::string_view> target_view(const JsonValue& request) {
  const JsonValue* v = request.find("target");
  const std::string* s = v == nullptr ? nullptr : v->as_string();
  if (s == nullptr) return std::nullopt;
  return std::string_view(*s);
}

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

std::string solve_request_text(const Model& model, std::string_view request_text) {
  JsonParseResult parsed = json_parse(request_text);
  if (!parsed.ok()) return unrecognized_request(parsed.error());
  JsonValue& request = *parsed;

  const InputItems items = request_input_items(request);
  const std::string_view key = key_member(request);

  const uint64_t before = py_step_counter_cell();
  Answer answer = solve(model, key, items, target_view(request));
  // Unsigned arithmetic: a wrap of the counter still gives the right count.
  const uint64_t steps = py_step_counter_cell() - before;

  // Only an Answer finished from a procedure carries its name.
  const Procedure* source = answer.name.empty() ? nullptr : model_find_procedure(model, key);
  std::string text = answer_json_text(answer, source);
  // Neither the Answer nor the request is needed past this point (the key
  // above is a view into the request: it is not read again), so the cell
  // takes both over; the key's text is written only if a figure step asks.
  std::optional<LastAnswer>& cell = last_answer_tls_slot();
  // The cell's former contents go first, so the new ones are built in place.
  cell.reset();
  if (answer.outcome == kOutcomeSolved) {
    cell.emplace(std::move(answer), JsonText::of_value(JsonValue(take_cache_key_members(request))),
                 steps);
  }
  return text;
}

std::string figures_for_request_text(const Model& model, std::string_view request_text,
                                     const FiguresClock& clock) {
  if (model.plan_figures == nullptr) return "[]";
  JsonParseResult parsed = json_parse(request_text);
  if (!parsed.ok()) return "[]";
  const JsonValue& request = *parsed;

  InputItems items = request_input_items(request, kFigureInputLimit);
  const std::optional<uint64_t> budget = budget_member(request);
  const std::optional<double> ms = ms_member(request);

  // Only the answer of this very request may stand in for a solve: another
  // target or any other input byte gives another key.
  std::optional<FiguresSolved> cached;
  {
    const std::optional<LastAnswer>& cell = last_answer_tls_slot();
    if (cell && cell_key_matches(cell->key, request)) {
      cached = FiguresSolved{answer_clone(cell->answer), cell->steps};
    }
  }

  std::vector<Figure> figures =
      clock && model.plan_figures == &figures_plan
          ? figures_plan_with_clock(model, key_member(request), items, target_view(request),
                                    budget, ms, std::move(cached), clock)
          : model.plan_figures(model, key_member(request), items, target_view(request), budget,
                               ms, std::move(cached));

  std::string text = "[";
  for (const Figure& f : figures) {
    text += text.size() == 1 ? R"({"slug":)" : R"(,{"slug":)";
    json_append_string(text, f.slug);
    text += R"(,"title":)";
    json_append_string(text, f.title);
    text += R"(,"svg":)";
    json_append_string(text, f.svg);
    text += R"(,"caption":)";
    json_append_string(text, f.caption);
    text += '}';
  }
  text += ']';
  return text;
}

}  // namespace

std::string solve_request(const Model& model, std::string_view request_text) {
  try {
    return solve_request_text(model, request_text);
  } catch (const std::bad_alloc&) {
    // The caller reads an empty answer text as an internal error.
    return {};
  }
}

std::string figures_for_request(const Model& model, std::string_view request_text) {
  return figures_for_request(model, request_text, {});
}

std::string figures_for_request(const Model& model, std::string_view request_text,
                                FiguresClock clock) {
  try {
    return figures_for_request_text(model, request_text, clock);
  } catch (const std::bad_alloc&) {
    return "[]";
  } catch (const std::length_error&) {
    return "[]";
  }
}

}  // namespace qd
