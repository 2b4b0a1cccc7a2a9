// ask_notations.h: what lab wording writes around a symbol, read before a
// question is read against a procedure. A symbol's own notation names its
// input ("K0.5" where the input's description gives it, "Km,app", "[S]",
// "Cts" for Ct); a number written into a name is no stated value ("E.
// coli K-12", "a 50 mL tube") and becomes one word with it. A number after
// a thing's noun ("passage 12") is ask_value_words' to tell.
//
//   ask_read_notations(ask_tokenize("K0.5 = 26 uM"), hill, unit_at)   -> "K", "=", 26, "uM"
//   ask_read_notations(ask_tokenize("E. coli K-12"), growth, unit_at) -> "E", ".", "coli", "K-12"
//
// Pure; may run on any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "ask/ask_values.h"
#include "pack/pack.h"
#include "text/tokens.h"

namespace qd {

// The tokens with the procedure's notations read, the unit written after
// tokens[i] given by `unit_at(i)` (as ask_read_unit_text reads it, perhaps
// read once for every procedure).
using UnitTextAt = std::function<std::optional<UnitReading>(size_t)>;
std::vector<QuestionToken> ask_read_notations(const std::vector<QuestionToken>& tokens, const Procedure& procedure,
                                              const UnitTextAt& unit_at);

}  // namespace qd
