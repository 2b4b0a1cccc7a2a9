// ask_naming.h: which words name a stated number. A number is named first
// by the word written right next to it ("Kd 8 nM", "A260 1.64", "Q10 of
// 2.5"), then by the nearest words of its own clause; the words of its unit
// ("45 per second", "3200 bp", "cells/mL") name nothing, and a bracket is a
// clause of its own.
//
//   tokens = ask_tokenize("a 3 kb vector");
//   ask_read_count_unit(tokens, 1)  -> bases, scale 1000, one token
//   tokens = ask_tokenize("at 2400 nucleotides per minute");
//   ask_read_count_unit(tokens, 1)  -> bases per time, scale 1/60, three tokens
//   tokens = ask_tokenize("45 per second at 20 degC");
//   ask_value_words_end(tokens, 0, 0) -> 3 (after "per second")
//
// Every operation is pure: it reads its arguments and returns a new value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ask/ask_clauses.h"
#include "pack/input_facts.h"
#include "text/tokens.h"
#include "pack/pack.h"
#include "pack/units_written.h"

namespace qd {

// The words that name something of a capability, each with the inputs and
// outputs it names (bit k for the k-th of the inputs then the outputs; the
// 64th and later share the last bit).
using NamingWords = std::unordered_map<std::string, uint64_t>;

// The words that name an input or output: input_word_set of its meaning
// and symbol, less the words of a unit in the meaning ("amplification
// efficiency per cycle" is no name of a number of cycles, "rate in
// nucleotides per second" none of a second temperature). A word that also
// stands outside the unit stays.
WordSet ask_slot_word_set(std::string_view meaning, std::string_view symbol);

// The naming words of a procedure: the word sets of its inputs and outputs
// (ask_slot_word_set of each meaning and symbol).
NamingWords ask_naming_words(const Procedure& procedure);

// A count written after a number, as the unit vocabulary reads it: bases
// or base pairs ("bp", "nt", "kb", "Mb", "nucleotides"), residues ("aa",
// "amino acids"), either per time ("nt/s", "kb/min", "aa per minute"), or
// cells per volume ("cells/mL", "cells per uL").
struct CountUnit {
  Counted counted = Counted::none;
  // The measurable part's dimension (none, 1/time or 1/volume) and the SI
  // value of one unit times the count's scale: "kb/min" 1000/60.
  Unit unit;
  std::string text;         // the measurable part: "1/min", "" for "kb"
  double count_scale = 1.0;  // things counted in one unit: 1000 for "kb/min"
  size_t count = 0;          // tokens after the number that it occupies
};

// The count unit written right after the number token at `at`, if any: the
// longest run of at most five tokens that reads as one.
std::optional<CountUnit> ask_read_count_unit(const std::vector<QuestionToken>& tokens, size_t at);

// The written number `written` in `unit` as the number an input with these
// facts takes, or nullopt when the input does not count in the unit: a
// length in bp, nucleotides or amino acids (3 kb is 3000); a rate in
// nucleotides per second (2400 nt/min is 40; a rate whose time the input
// does not state is not placed); a number of cells in any one unit (as
// written).
std::optional<double> ask_count_unit_value(const CountUnit& unit, const InputFacts& facts, double written);

// Whether ask_count_unit_value places the unit for an input with these facts.
bool ask_count_unit_fits(const CountUnit& unit, const InputFacts& facts);

// The index after the words that belong to the number at `at` whose unit
// (or "%") takes `extent` tokens: besides that unit, a count unit and a
// unit phrase the unit reader does not read ("per second", "/ mL").
size_t ask_value_words_end(const std::vector<QuestionToken>& tokens, size_t at, size_t extent);

// The same for the number at `at` with its own unit read here: a count
// unit, else a "%", else what ask_read_unit_text reads.
size_t ask_number_words_end(const std::vector<QuestionToken>& tokens, size_t at);

// The words that name a stated number within its own clause: the window of
// value_context_words (6 words back, 3 forward, ended by punctuation, a
// number, a list and "and"), but also ended by a bracket, never reading
// back into the words of the value before (`floor`), starting forward after
// the value's own words (`end`), and keeping only the nearest run of naming
// words on each side: once a naming word is read, the window ends at the
// first word that is neither one nor "of", "the", "a", "an" ("1000 uL
// transformation | was plated"), and at a naming word that names none of
// what the run names ("1000 uL transformation | plated"; but "stock
// concentration" is one run).
// A token flagged in `stops` (a name inside a list of names, which names
// no single value) ends the window too.
std::vector<ContextWord> ask_stated_context_words(const std::vector<QuestionToken>& tokens, size_t at,
                                                  size_t end, size_t floor, const NamingWords& naming,
                                                  std::span<const uint8_t> stops = {});

// The words after the naming run that follows the number at `at` (whose
// words end at `end`), up to the end of its clause window: in "100 uL of a
// 1000 uL transformation was plated" they are "was plated", and they speak
// for the 100 uL that the phrase is about.
std::vector<ContextWord> ask_words_after_naming_run(const std::vector<QuestionToken>& tokens, size_t end,
                                                    const NamingWords& naming, std::span<const uint8_t> stops = {});

}  // namespace qd
