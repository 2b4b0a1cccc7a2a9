// Synthetic capabilities for the heat maps: one answers a square matrix (an
// edge-weight matrix and a 1 x 1 gain before it, which the matrix figure
// must pass over), the other scores two words against each other, so that
// the planner draws its grid over prefixes of both.
//
//   syn_heat_matrix   size 3, rate 0.5 -> transition = 3 x 3, total = 4.5
//   syn_heat_words    first "GATTACA", second "GATCA" -> score
//
// Each solve counts runtime steps like a procedure of the pack and stops
// with nothing at the runtime's work limit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figures_synthetic.h"
#include "runtime/py.h"
#include "text/unicode_text.h"

namespace qd::test {

inline constexpr const char* kSyntheticHeatKinds = "";

inline constexpr const char* kSyntheticHeatProcedures = R"json(
    {"key": "syn_heat_matrix", "name": "Transition matrix", "native": true,
     "method": "a rate times the distance between states", "primary": "total",
     "inputs": [
       {"symbol": "size", "kind": "number", "type": "integer", "meaning": "number of states"},
       {"symbol": "rate", "kind": "number", "meaning": "exchange rate"}
     ],
     "outputs": [
       {"symbol": "edge_weights", "kind": "number", "type": "matrix", "meaning": "Edge weights"},
       {"symbol": "gain", "kind": "number", "type": "matrix", "meaning": "Overall gain"},
       {"symbol": "transition", "kind": "number", "type": "matrix", "meaning": "Transition matrix"},
       {"symbol": "total", "kind": "number", "meaning": "sum of all transitions"}
     ]},
    {"key": "syn_heat_words", "name": "Word alignment", "native": true,
     "method": "letters compared in place", "primary": "score",
     "inputs": [
       {"symbol": "first", "kind": "number", "type": "text", "meaning": "the first word"},
       {"symbol": "second", "kind": "number", "type": "text", "meaning": "the second word"},
       {"symbol": "shortest", "kind": "number", "type": "integer",
        "meaning": "fewest letters answered", "required": false}
     ],
     "outputs": [
       {"symbol": "score", "kind": "number", "meaning": "Alignment score (points)"}
     ]})json";

// The argument of this name, or null when the request lacks it.
inline const InputArg* synthetic_heat_arg(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  return it == args.end() ? nullptr : &it->second;
}

// The characters of a text, one code point each.
inline std::vector<char32_t> synthetic_heat_chars(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) out.push_back(utf8_next(text, i));
  return out;
}

// Entry (i, j) = rate (j - i) + 1 on the diagonal: signs on both sides, and
// zeros where the rate is 0. One step per entry.
inline RunResult synthetic_heat_matrix(const InputArgs& args) {
  const InputArg* size_arg = synthetic_heat_arg(args, "size");
  const InputArg* rate_arg = synthetic_heat_arg(args, "rate");
  const int64_t* size = size_arg ? size_arg->as_int() : nullptr;
  const double* rate = rate_arg ? rate_arg->as_float() : nullptr;
  if (size == nullptr || rate == nullptr) return RunInvalid{"size and rate are numbers"};
  if (*size < 1 || *size > 400) return RunInvalid{"size must lie between 1 and 400"};
  JsonArray transition, edges;
  double total = 0.0;
  for (int64_t i = 0; i < *size; ++i) {
    JsonArray row, edge_row;
    for (int64_t j = 0; j < *size; ++j) {
      if (!py_count_step().ok()) return RunNothing{};
      const double v = *rate * static_cast<double>(j - i) + (i == j ? 1.0 : 0.0);
      total += v;
      row.push_back(JsonValue(v));
      edge_row.push_back(JsonValue(std::fabs(v)));
    }
    transition.push_back(JsonValue(std::move(row)));
    edges.push_back(JsonValue(std::move(edge_row)));
  }
  JsonArray gain{JsonValue(JsonArray{JsonValue(*rate)})};
  return RunDone{{{"edge_weights", JsonValue(std::move(edges))},
                  {"gain", JsonValue(std::move(gain))},
                  {"transition", JsonValue(std::move(transition))},
                  {"total", JsonValue(total)}},
                 0.0};
}

// +2 for each place where the letters agree, -1 where they differ, -1 for
// each letter of the longer word past the shorter. One step per place.
inline RunResult synthetic_heat_words(const InputArgs& args) {
  const InputArg* first_arg = synthetic_heat_arg(args, "first");
  const InputArg* second_arg = synthetic_heat_arg(args, "second");
  const std::string* first = first_arg ? first_arg->as_text() : nullptr;
  const std::string* second = second_arg ? second_arg->as_text() : nullptr;
  if (first == nullptr || second == nullptr) return RunInvalid{"two words are needed"};
  const std::vector<char32_t> a = synthetic_heat_chars(*first);
  const std::vector<char32_t> b = synthetic_heat_chars(*second);
  if (const InputArg* s = synthetic_heat_arg(args, "shortest"); s && s->as_int() != nullptr) {
    const auto fewest = static_cast<size_t>(std::max<int64_t>(*s->as_int(), 0));
    if (a.size() < fewest || b.size() < fewest) return RunInvalid{"a word is too short"};
  }
  double score = 0.0;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (!py_count_step().ok()) return RunNothing{};
    score += i < a.size() && i < b.size() && a[i] == b[i] ? 2.0 : -1.0;
  }
  return RunDone{{{"score", JsonValue(score)}}, 0.0};
}

inline RunResult synthetic_heat_run(std::string_view key, const InputArgs& args) {
  if (key == "syn_heat_matrix") return synthetic_heat_matrix(args);
  if (key == "syn_heat_words") return synthetic_heat_words(args);
  return RunNothing{};
}

inline std::vector<SyntheticRequest> synthetic_heat_requests() {
  return {
      {"a 3 x 3 transition matrix", "syn_heat_matrix",
       {{"size", InputValue::from_int(3)}, {"rate", InputValue::from_float(0.5)}}},
      {"two words", "syn_heat_words",
       {{"first", InputValue::from_text("GATTACA")}, {"second", InputValue::from_text("GATCAT")}}},
      {"a 40 x 40 matrix", "syn_heat_matrix",
       {{"size", InputValue::from_int(40)}, {"rate", InputValue::from_float(0.25)}}},
      // Two words of 400 letters: a full 10 x 10 grid of prefixes, 99
      // re-solves of up to 400 places each.
      {"at its limits", "syn_heat_words",
       {{"first", InputValue::from_text(std::string(400, 'A'))},
        {"second", InputValue::from_text(std::string(200, 'A') + std::string(200, 'C'))}}},
  };
}

}  // namespace qd::test
