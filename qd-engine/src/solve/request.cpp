// solve_request: the JSON entry of a solve.

#include "solve/request.h"

#include <new>
#include <utility>

#include "runtime/py.h"
#include "solve/last_answer.h"
#include "solve/request_read.h"

namespace qd {

namespace {

std::string unrecognized_request(const std::string& reason) {
  JsonObject o;
  o.append("outcome", JsonValue(kOutcomeUnrecognizedFormat));
  o.append("message", JsonValue("not a JSON request: " + reason));
  return json_write(JsonValue(std::move(o)));
}

std::string solve_request_text(const Model& model, std::string_view request_text,
                               std::optional<LastAnswer>* last) {
  JsonParseResult parsed = json_parse(request_text);
  if (!parsed.ok()) return unrecognized_request(parsed.error());
  JsonValue& request = *parsed;

  const InputItems items = request_input_items(request);
  const std::string_view key = request_key(request);

  const uint64_t before = py_step_counter_cell();
  Answer answer = solve(model, key, items, request_target(request));
  // Unsigned arithmetic: a wrap of the counter still gives the right count.
  const uint64_t steps = py_step_counter_cell() - before;

  std::string text = answer_json_text(answer);
  // Neither the Answer nor the request is needed past this point (the key
  // above is a view into the request: it is not read again), so the cell
  // takes both over.
  if (last != nullptr) last_answer_keep(*last, std::move(answer), request, steps);
  return text;
}

}  // namespace

std::string solve_request(const Model& model, std::string_view request_text) {
  try {
    return solve_request_text(model, request_text, nullptr);
  } catch (const std::bad_alloc&) {
    // The caller reads an empty answer text as an internal error.
    return {};
  }
}

std::string solve_request(const Model& model, std::string_view request_text,
                          std::optional<LastAnswer>& last) {
  try {
    return solve_request_text(model, request_text, &last);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace qd
