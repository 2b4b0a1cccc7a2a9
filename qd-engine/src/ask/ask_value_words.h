// ask_value_words.h: what the words beside a stated number say it is,
// before any input is offered it. Its kind says only what it could be; the
// words say what it is:
//
//   "tube 9", "clone #4", "Tween 20"       the number is part of a name
//   "on 3 March", "March 3, 2025"           part of a date
//   "A280 = 0.62 read at 280 nm"            a wavelength, beside an absorbance
//   "the antibody was stored at 4 °C"       a storage temperature
//   "incubated overnight at 4 °C", "on ice at 0 °C"   the measurement's own,
//                                           often: offered, never placed
//   "measured at 25 °C", "the assay at 30 °C"   the measurement's own: placed
//   "at day 3", "cycle 20"                  a time, read only as a time
//
// A number is part of a name when it stands right after a noun, with no
// "=", ":", "of" or "is" between, as a whole number with nothing written
// after it that makes it a quantity (a unit, "%", a count's unit, a ratio),
// and the noun names a thing rather than a quantity of the capability: not
// an input's symbol (of any capability: "pH 7", "n 28"), not the noun its
// description is a quantity of ("length" of "protein length in amino
// acids", "factor" of "dilution factor"), not a plural (a count: "colonies
// 150"), a verb ("diluted 50") or an adverb ("approximately 28"). After
// "#" a number is a name whatever stands before it.
//
// Pure; reads its arguments only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "ask/ask_clauses.h"
#include "ask/ask_stated_number.h"
#include "pack/pack.h"
#include "pack/span_roles.h"
#include "text/tokens.h"

namespace qd {

enum class ValueSaid : uint8_t {
  nothing = 0,
  name,         // part of a name or a date: no value at all
  other,        // the value of something no input is (a wavelength, a storage temperature)
  offered,      // the measurement's own, perhaps: offered to its input, not placed
  time_point,   // "day 3", "cycle 20": read only by an input of time
  measured,     // the words "measured at", "the assay at" before a value: its own condition
};

// For each token, what the words beside it say of the number there (the
// number token, and the word, "#" or month that makes it a name).
// `symbols` are the lower-cased input symbols of every capability;
// `stated` gives the stated number at a number token (ask_read_stated_number,
// or a reading's cached one).
// `roles` are the tokens' roles (pack/span_roles.h): a name's, a date's, a
// time of day's or a label's digits are names here, whatever the words
// beside them.
using StatedNumberAt = std::function<const StatedNumber&(size_t)>;
std::vector<ValueSaid> ask_value_words(const std::vector<QuestionToken>& tokens, std::span<const SpanRole> roles,
                                       const Procedure& procedure, const WordSet& symbols,
                                       const StatedNumberAt& stated);

// Whether a lower-case word says a value is the measurement's own
// condition: a verb of taking it ("measured", "assayed", "run") or a noun
// of the measurement itself ("assay", "reaction", "experiment").
bool ask_names_the_measurement(std::string_view lower);

// Whether a lower-case word is written as a verb's form ("diluted",
// "incubating") or an adverb ("approximately"): a word of how, not of what.
bool ask_is_verb_or_adverb_form(std::string_view lower);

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
