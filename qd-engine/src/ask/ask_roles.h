// ask_roles.h: what each span of a question is for one reading, as the
// table of roles (pack/span_roles.h) decides it: a name's number, a date,
// the value of no input, a value offered, a point in time. The table holds
// the rows and their words; this reader tells its rows what only a reading
// knows: what is written after each number (ask_stated_number.h), and
// which nouns name a thing rather than a quantity of the capability.
//
//   "tube 9"  with a capability of no tube      -> "tube 9" a name
//   "pH 7"    with a capability that reads a pH -> 7 a value
//   "dilution 50"                               -> 50 a value (a quantity's noun)
//
// Pure; reads its arguments only.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "ask/ask_clauses.h"
#include "ask/ask_stated_number.h"
#include "pack/pack.h"
#include "pack/span_roles.h"
#include "text/tokens.h"

namespace qd {

// The roles of a reading's tokens: those of their written forms (`written`,
// carried over where numbers written in pieces were joined) and those the
// rows of the words beside a value give them for this procedure. `symbols`
// are the lower-cased input symbols of every capability; `stated` gives the
// stated number at a number token.
using StatedNumberAt = std::function<const StatedNumber&(size_t)>;
RoleReading ask_read_roles(const std::vector<QuestionToken>& tokens, std::span<const SpanRole> written,
                           const Procedure& procedure, const WordSet& symbols, const StatedNumberAt& stated);

// The nouns the inputs' descriptions are quantities of: the last noun of
// each description's head phrase, brackets left out ("length" of "gene
// (transcript) length in nucleotides"), passing over a list noun ("charge"
// of "charge number of the ion"); a verb's form there gives its noun
// ("count" of "colonies counted on the plate"). Normalised.
WordSet ask_quantity_nouns(const Procedure& procedure);

// Whether an input's description names a stock or the amount a dilution or
// a series starts from ("starting concentration", "stock concentration"):
// the input a stock's concentration goes to.
bool ask_names_a_first_amount(const ProcInput& input);

// Whether an input's description names the amount a change ends at
// ("final cell count"): the input the value after "grew to" goes to.
bool ask_names_a_last_amount(const ProcInput& input);

}  // namespace qd
