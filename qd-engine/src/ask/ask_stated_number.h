// ask_stated_number.h: one number stated in a question as the inputs of a
// procedure read it: its unit, "%", count unit ("3 kb"), magnitude word ("50
// million") or ratio ("1:50"), and for each number input whether that input
// takes it and as what value. An input takes a number only in a unit of its
// kind, whole for an integer, read as its description reads written forms
// (a dilution factor reads "1:10" as 10 and "the 10^-6 dilution" as 1e6),
// and only inside its range (ask_bounds.h).
//
//   tokens = ask_tokenize("a 1:10 dilution");
//   StatedNumber n = ask_read_stated_number(tokens, 1);   // ratio 1:10
//   ask_stated_value(tokens, n, dilution factor slot)      -> Float 10
//
// The value steps of a reading (ask_stated.h) and the lists of names
// (ask_name_lists.h) share these. Pure; reads its arguments only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_bounds.h"
#include "ask/ask_clauses.h"
#include "ask/ask_model.h"
#include "ask/ask_naming.h"
#include "ask/ask_reading.h"
#include "text/tokens.h"
#include "ask/ask_values.h"
#include "pack/input_value.h"
#include "pack/pack.h"
#include "pack/reading_context.h"

namespace qd {

// One stated number: its token, what is written after it, and the words
// around it (filled by the caller that reads its clause).
struct StatedNumber {
  size_t token = 0;
  std::optional<UnitReading> unit;
  bool percent = false;
  uint8_t percent_tokens = 0;  // "%" and "percent" 1, "per cent" 2
  std::optional<CountUnit> count;  // "3200 bp", "50 nt/s", "5e5 cells/mL"
  double magnitude = 1.0;          // "50 million" is 50 times 1e6
  // A multiplier letter written onto it ("3k", "4.2M"): its factor, which
  // only an input that counts things reads ("M" is molar to any other);
  // 1 for none.
  double letter_factor = 1.0;
  bool unknown_unit = false;       // a word written as a unit that no unit reads
  std::optional<std::pair<double, double>> ratio;  // "1:50" is (1, 50)
  // Written "a/b" with no blank: the a of a fraction ("a dilution of 1/50"),
  // which no input reads as a value of its own; a list of values written
  // with "/" ("0.66/0.38") clears it.
  bool numerator = false;
  // Its own clause calls it a dilution ("the 10^-6 dilution", "diluted
  // 1:10"), or a list of names gives it to a dilution factor by name.
  bool dilution_named = false;
  size_t words_end = 0;  // past its unit and any unit phrase after it
  // The words of its own clause: not those of the value before it, its unit
  // and the nouns after that ("40 kb inserts | at 99%").
  std::vector<ContextWord> context;

  // The tokens after the number that belong to it: its unit, the "%", its
  // count unit, its magnitude word, or the ":" and second number of a ratio.
  size_t extent() const;
};

// The number at tokens[at] (a number token) with what is written after it;
// its context is left empty.
StatedNumber ask_read_stated_number(const std::vector<QuestionToken>& tokens, size_t at);

// Whether values written one after another are stated apart rather than
// as one list: joined by bare commas only, each with a unit or count of
// its own ("doubling time 20 h, 3 days"). A list closes with "and" or "or"
// ("1 M and 500 mM", "100, 150 and 200 bp") or shares its last unit
// ("100, 150 bp"). `values` are in question order.
bool ask_stated_apart(const std::vector<QuestionToken>& tokens, const std::vector<const StatedNumber*>& values);

// The number as written with what belongs to it (its unit, count unit,
// unit phrase, "%"): "2400 nucleotides per minute", "13.000 x g".
std::string ask_stated_text(const std::vector<QuestionToken>& tokens, const StatedNumber& number);

// The dimension of the input's kind when that kind has one; nullopt for a
// plain kind (a kind of no dimension, or one the Model does not have).
std::optional<Dimension> ask_kind_dimension(const Model& model, const ProcInput& input);

// For each token, 1 when a stated number begins there, 2 when it belongs to
// the number before it (its unit, "%", count unit, magnitude word, unit
// phrase such as "per second", the rest of a ratio, the 1 of "1/s"), else 0.
std::vector<uint8_t> ask_value_tokens(const std::vector<QuestionToken>& tokens);
// The same, the stated number at a number token given by `stated` (a
// reading's cached ones).
std::vector<uint8_t> ask_value_tokens(const std::vector<QuestionToken>& tokens,
                                      const std::function<const StatedNumber&(size_t)>& stated);

// A number input as stated numbers are placed on it.
struct NumberSlot {
  const ProcInput* input = nullptr;
  std::optional<Dimension> dim;  // the dimension of its kind, when it has one
  bool difference = false;       // its kind is a difference of readings
  WordSet words;                 // ask_slot_word_set of its meaning and symbol
  std::string name;              // the symbol, lower-cased and folded: "kd", "a260"
};

// `input` is one of procedure.inputs; its words come from the reader model,
// its range and written forms are its facts.
NumberSlot ask_number_slot(const Model& model, const ReaderModel& rm, const Procedure& procedure,
                           const ProcInput& input);

// Whether the number is a dilution written as one ("1:10", "10^-6") that a
// dilution factor reads by its own rule.
bool ask_is_dilution_form(const std::vector<QuestionToken>& tokens, const StatedNumber& number);

// The value the slot's input takes from the number, or nullopt when it does
// not take it: a unit not of its kind, a number that is no whole number for
// an integer, a ratio it does not read, a value outside its range. A
// dimensioned input takes the number with its unit as written ("5 (mmol/L)").
// The one number no word speaks for (`leftover`) goes to an integer input
// when it is whole as written, "%" or not, and then stays the share it says.
// `evidence` is the question's reading context (pack/reading_context.h).
// Where `how` is given, it gets what decided the value's reading and the
// note its box would show (ask_reading.h).
// A number token's value as the writing reads it, apart from any box (an
// entry of a ratio, a fold, a volume mixed): a text that reads two ways
// ("2,250") as the writing decides it, else its one value; nullopt where
// the writing leaves it two ways. Where `how` is given and the writing
// decided, it is told what decided and the note, the token's text before
// the box's words where the value placed is made from it ("2,250 read as
// 2.25: ..."), or the box's words alone where it is the value (`whole`);
// the first entry that needs saying is kept.
std::optional<double> ask_number_in_writing(const QuestionToken& token, const ReadingContext& evidence,
                                            ValueRead* how = nullptr, bool whole = false);

std::optional<InputValue> ask_stated_value(const std::vector<QuestionToken>& tokens, const StatedNumber& number,
                                           const NumberSlot& slot, bool leftover = false,
                                           const ReadingContext& evidence = kNoReadingEvidence,
                                           ValueRead* how = nullptr);

// The value a ratio "a:b" gives an input whose description names the
// order of its two things (InputFacts::ratio_first): a/b where the question
// writes that order ("insert:vector 1:5") or none ("ratio = 1:5", as its
// box reads it), b/a where it writes the other ("vector:insert 1:5"), 1 for
// "a:a"; nullopt where it names both, and the ratio reads two ways.
std::optional<double> ask_ordered_ratio(const std::vector<QuestionToken>& tokens, const InputFacts& facts, double a,
                                        double b);

// The end of a count written in a "per" unit that no reader of units or
// counts reads, "3000 cells/well", "5 million copies/uL", "100 cells per
// well": the count is of something per something else, and no bare count.
// The number's own index (number.token) when it is not written so.
size_t ask_unread_per_unit_end(const std::vector<QuestionToken>& tokens, const StatedNumber& number);

// Whether a number token is a span the reader of whole numbers joined
// (ask_whole_numbers.h): digit groups ("2 400", "3.200.000"), a number and
// its scaling word ("3.5 million"), a compound time ("1 h 45 min"). Such a
// token is placed only where its input's one reading reads the whole text.
bool ask_is_written_span(const QuestionToken& token);

// Whether a lower-cased word is the input's symbol, in any case, or the
// symbol with its subscript written on the line ("cin" for C_in).
bool ask_symbol_written_as(std::string_view lower, const ProcInput& input);

// Whether a word is the input's symbol written as a name. A one-letter
// symbol is a name only in its own case ("S 2 mM", "i 2"), never the article
// ("a 3 kb vector", "A 100 mM buffer"); a longer one never when it is a
// common word ("in", "at").
bool ask_word_is_symbol(const QuestionToken& word, const ProcInput& input);

}  // namespace qd
