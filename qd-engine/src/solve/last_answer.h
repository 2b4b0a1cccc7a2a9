// last_answer.h: the handing of a request's solved Answer to its figure
// step, through the caller's LastAnswer cell (engine.h), so that the figures
// of an answer just computed do not solve it again.
//
//   last_answer_keep(cell, std::move(answer), request, steps);  // after the solve
//   std::optional<FiguresSolved> s = last_answer_for(cell, request);  // figure step
#pragma once

#include <cstdint>
#include <optional>

#include "json/json.h"
#include "pack/pack.h"
#include "solve/engine.h"

namespace qd {

// Refreshes the cell after a solve of `request`: a SOLVED answer is kept with
// the request's cache key and steps (the key's members are taken out of the
// request; its text is written only if a figure step compares it); any other
// outcome empties the cell.
void last_answer_keep(std::optional<LastAnswer>& cell, Answer answer, JsonValue& request,
                      uint64_t steps);

// A copy of the cell's answer with its steps, when the cell holds the answer
// of this very request: another target or any other input byte gives
// another key. nullopt otherwise.
std::optional<FiguresSolved> last_answer_for(const std::optional<LastAnswer>& cell,
                                             const JsonValue& request);

}  // namespace qd
