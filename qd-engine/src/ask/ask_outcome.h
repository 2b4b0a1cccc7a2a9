// ask_outcome.h: the question outcome, the JSON object the reader hands to
// the desktop: the capability read, its inputs and request, how it was read,
// and the answer (a complete reading is solved here), what it still needs,
// or why no capability reads the question.
//
//   ask_write_outcome(model, reading, "form", {})
//       -> {"capability":"cmb_c1v1_dilution","name":"...","kind":"procedure",
//           "inputs":{...},"target":null,"request":{"key":...,"inputs":{...},
//           "target":null},"reading":"form","outcome":"SOLVED","message":"....",
//           "answer":{...}}
//   ask_short_outcome("UNRECOGNIZED_FORMAT", "Type a question, ...")
//       -> {"outcome":...,"capability":null,"inputs":{},"target":null,"message":...}
//
// Members keep the order in which they are written. Every operation reads
// the Model only and never fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_reading.h"
#include "json/json.h"
#include "pack/pack.h"

namespace qd {

struct CapabilityNameKind {
  std::string name;  // the display name; empty for a key that names nothing
  std::string kind;  // "formula", "procedure" or empty
};

// A formula family's name first, then a procedure's (first equal key).
CapabilityNameKind ask_capability_name_kind(const Model& model, std::string_view key);

// {"capability": key, "name": display name} per key, in the given order.
JsonArray ask_alternatives(const Model& model, const std::vector<std::string>& keys);

// The full object of a reading, with the tag "reader" or "form"; a complete
// reading is solved and ends in "outcome", "message", "answer"; an incomplete
// one ends in "outcome" NEEDS_INPUT, "needs" and "message". A solved
// reading's Answer goes to `solved` when one is given (ask_answer's).
JsonValue ask_write_outcome(const Model& model, const Reading& reading, std::string_view tag,
                            const JsonArray& alternatives, std::optional<AskSolved>* solved = nullptr);

// {"outcome", "capability": null, "inputs": {}, "target": null, "message"}.
JsonValue ask_short_outcome(std::string_view outcome, std::string_view message);

}  // namespace qd
