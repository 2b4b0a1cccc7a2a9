// ask_offers.h: values offered to an input rather than placed on it. A
// value that only its kind would give an input ("at 37 °C" for the one
// temperature) is placed only where no word beside it names something
// else; "the incubator at 37 °C" and "tube length 10 cm" name another
// thing, and the value is offered to the input for the user to take. A
// diameter is never a radius as it stands, nor a radius a diameter: its
// half (or double) is offered, saying so.
//
//   "a bleached spot of 6 um diameter", input w "radius of the bleached spot"
//       -> offer w = 3 um, "3 um (half the 6 um diameter) could be w"
//   "the antibody buffer at 4 °C", input T -> offer T = 4 °C, "4 °C could be T"
//
// Pure; reads its arguments only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <optional>
#include <vector>

#include "ask/ask_reading.h"
#include "ask/ask_stated_number.h"
#include "pack/pack.h"
#include "text/tokens.h"

namespace qd {

// Which size of a round thing a value or an input is.
enum class RoundSize { none, radius, diameter };

// What the words of the number's own clause call it ("6 um diameter",
// "radius 5 um", "4 um across"); none where they say neither, or both.
RoundSize ask_number_size(const std::vector<QuestionToken>& tokens, const StatedNumber& number);

// What the input's description calls it ("cell radius", "cell diameter").
RoundSize ask_input_size(const ProcInput& input);

// Whether a word before the number in its clause (back to `floor`) names
// another thing or quantity than the slot's input: a noun that is no word
// of the slot's description nor of the capability's own texts (`own_word`):
// "the incubator at 37 °C", "tube length 10 cm". Verbs and small words
// name nothing ("incubated at 37 °C", "in a 5 mm cuvette"), and neither
// does the capability's own subject ("Centrifuge at 3000 rpm").
bool ask_other_thing_beside(const std::vector<QuestionToken>& tokens, const StatedNumber& number, size_t floor,
                            const NumberSlot& slot, const std::function<bool(const std::string&)>& own_word);

// The value the slot's input takes from the number, offered: "4 °C could
// be T". nullopt when the input does not take it.
std::optional<Suggestion> ask_offer_value(const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                                          const NumberSlot& slot, const ReadingContext& evidence);

// A diameter offered to a radius input as its half, a radius to a
// diameter input as its double; nullopt where the sizes (`said` of the
// number by ask_number_size, `wanted` of the slot's input by
// ask_input_size, read once by the caller) are not those two or the input
// does not take the result. The number is read as the question's writing
// reads it (`evidence`), as it would be placed: a text that reads two ways
// undecided offers nothing.
std::optional<Suggestion> ask_offer_other_size(const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                                               RoundSize said, const NumberSlot& slot, RoundSize wanted,
                                               const ReadingContext& evidence);

// Whether the words of the number's own phrase name it a half-life: "mRNA
// half-life 5 min", "a half life of 30 min", "t1/2 = 2 h", "5 min
// half-life".
bool ask_named_half_life(const std::vector<QuestionToken>& tokens, const StatedNumber& number);

// Whether the input is a rate constant of first-order decay, which a
// half-life may be offered to.
bool ask_is_decay_rate(const ProcInput& input);

// A half-life offered to a first-order rate constant as ln 2 over it:
// "0.138629436112 1/min (ln 2 / the 5 min half-life) could be delta_m".
// nullopt where the number is no time, or the input is no rate constant of
// first order or does not take the rate. The caller knows the number is
// named a half-life (ask_named_half_life). The half-life is read as the
// question's writing reads it, as ask_offer_other_size reads its number.
std::optional<Suggestion> ask_offer_rate_of_half_life(const std::vector<QuestionToken>& tokens,
                                                      const StatedNumber& number, const NumberSlot& slot,
                                                      const ReadingContext& evidence);

// The two readings of a ratio "a:b" for an input whose description names
// the order of its two things where the question names both orders
// (ask_ordered_ratio): "0.2 (1:5 as insert:vector) could be ratio" and "5
// (1:5 as vector:insert) could be ratio", each entry read as the writing
// (`evidence`) reads it. Empty where the ratio reads one way, or the input
// takes no ratio.
std::vector<Suggestion> ask_offer_ratio_orders(const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                                               const ProcInput& input, const ReadingContext& evidence);

}  // namespace qd
