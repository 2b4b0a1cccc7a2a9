// request.h: the engine's JSON entries for the desktop. A computation
// crosses between the two as JSON text: the request
//   {"key":"cmb_absorbance_ratios","inputs":{"A260":"0.9","A280":"0.5"},"target":null}
// goes to solve_request, which answers with the Answer's JSON text; the same
// request text then goes to figures_for_request, which hands it to the
// Model's figure planner and answers with the figures as a JSON array of
// {"slug","title","svg","caption"} objects.
//
//   std::optional<LastAnswer> last;
//   std::string answer = solve_request(model, request, last);   // {"outcome":"SOLVED",...}
//   std::string figures = figures_for_request(model, request, last);
//
// The two meet in the caller's last-Answer cell: solve_request leaves a
// SOLVED Answer there with the request's cache key and the step count of its
// solve, and figures_for_request, given the same cell for the same request,
// hands a copy to the figure planner instead of solving again. Neither entry
// ever fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pack/input_value.h"
#include "json/json.h"
#include "pack/pack.h"
#include "solve/engine.h"

namespace qd {

// Reads the request, solves it and writes the Answer as compact JSON. A text
// that is not JSON gives
// {"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: ..."} and
// runs no solve. "" only when writing fails.
std::string solve_request(const Model& model, std::string_view request_text);
// The same, and refreshes `last` for the figure step: the SOLVED Answer with
// its cache key and steps, else empty; a text that is not JSON leaves it
// alone.
std::string solve_request(const Model& model, std::string_view request_text,
                          std::optional<LastAnswer>& last);

// The figures of the request's answer as a compact JSON array, in the order
// of the Model's planner (model.plan_figures); "[]" when the Model has no
// planner, the text is not JSON or there are none. Reads "key", "inputs" (at
// most the first 64), "target", "budget" (an unsigned decimal integer) and
// "ms" (a positive finite number). The planner gets a copy of `last`'s
// answer when `last` holds the answer of this very request (only read), and
// times its budget on `clock` (the steady clock when empty; tests freeze it
// so that the figures depend on runtime steps alone). The figures' texts
// write decimals with `convention`'s mark ("0,5 mL" on a comma system), a
// point where it says none.
std::string figures_for_request(const Model& model, std::string_view request_text,
                                const std::optional<LastAnswer>& last, FiguresClock clock = {},
                                NumberConvention convention = {});

// The Answer's compact JSON text: exactly json_write(answer_to_json(answer)),
// written straight into one string without the value tree; the phrase,
// assumptions, name and equation are copied from the text their shared
// record keeps. "" only when memory runs out.
std::string answer_json_text(const Answer& answer);

// The request's "inputs" as InputItems: an object gives one item per member;
// an array one per element, named by its first entry when that is a string
// (else ""), valued by its second (JSON null when missing). Any other form
// gives none. At most `limit` items are read.
InputItems request_input_items(const JsonValue& request, size_t limit = SIZE_MAX);

}  // namespace qd
