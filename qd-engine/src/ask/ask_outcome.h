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
//
// The full object ends, where the reading placed any value, in "readings":
// how each placed value was read from the question, one entry per member
// of "inputs", in the same order, for the form to fill its boxes from and
// say under each what the box would say:
//
//   "readings": [{"input": "MW", "value": "84.007 g/mol", "text": "84,007 g/mol",
//                 "decided_by": "writer",
//                 "note": "read as 84.007: your decimals have a comma, as in 2,5"}, ...]
//
//   "input"       the input's symbol, as the member of "inputs" is named;
//   "value"       the value placed, exactly as "inputs" holds it (a number,
//                 a text of a number and its unit, a list);
//   "text"        the question's words it was read from, as written
//                 ("84,007 g/mol", "1:30 h", "0, 30, 60 min"); null where no
//                 words are known (a choice named by its word);
//   "decided_by"  what chose the reading where the text reads two ways
//                 (pack/typed_value.h, TypedDecidedBy): "writer" (the
//                 writer's own marks, "2,5"), "convention" (the system's
//                 number convention, ask_answer's NumberConvention),
//                 "plausible" (the input's plausible scale), "range" (the
//                 input's range or wholeness takes one reading only),
//                 "grammar" (a point before three digits, not "000", is the
//                 decimal point), "one_reading" (the text reads one way);
//   "note"        the note the input's box shows under itself for the same
//                 text (typed_value_note), or "" where it shows none.
//
// A value chosen by the writer's marks, the convention or a plausible scale
// is said in the box's words after its input, in the message ("Molar
// concentration from mass (MW read as 84.007: your decimals have a comma,
// as in 2,5)."; in the parenthesis of an incomplete reading's notes) and,
// on a solved answer, first among the answer's "assumptions".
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
