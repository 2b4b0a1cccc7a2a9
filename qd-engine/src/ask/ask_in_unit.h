// ask_in_unit.h: a result asked in a unit of its dimension other than the
// one it is given in ("CFU/uL?" of colony-forming units per mL, "E in mV?"
// of a potential in volts). The answer keeps its values in their own units;
// the outcome says the asked result again in the asked unit, converted by
// the units layer, and names that unit:
//
//   "in_asked_unit": {"output": "cfu_per_mL", "value": 112000.0, "unit": "CFU/uL"}
//
// Pure functions of their arguments; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "pack/pack.h"
#include "pack/units_written.h"
#include "text/tokens.h"

namespace qd {

// The unit the question asks its result in, as written, and as read: the
// asked clause's unit alone ("CFU/uL?", "How many cells per uL?") or the
// unit after its last "in" ("E in mV?", "What is v in uM/min for ...?").
// nullopt where the clause names none.
struct AskedUnit {
  std::string text;
  WrittenUnit unit;
};
std::optional<AskedUnit> ask_asked_unit(const std::vector<QuestionToken>& tokens);

// A SOLVED outcome `out` of the question `tokens`, with the asked result in
// the asked unit where the question asks it in a unit of the result's
// dimension at another scale: the member "in_asked_unit" and a sentence of
// the message. Any other outcome is left as it is.
void ask_say_in_asked_unit(const Model& model, const std::vector<QuestionToken>& tokens, JsonValue& out);

}  // namespace qd
