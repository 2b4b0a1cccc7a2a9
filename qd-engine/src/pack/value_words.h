// value_words.h: the one lexicon of the question reader's words: what a
// word says of the span of a writing it stands in or beside (a month, a
// time, a name's mark, a wavelength, a kept sample's temperature) and the
// part it plays in a sentence (a stop word, an article, a word that opens a
// complement or joins a list). Every reader of written numbers and words
// asks it; no reader keeps a list of such words of its own, nor compares a
// token with a word written in its code. Each row is a class and its words:
//
//   value_words_is("march", WordClass::month)          -> true
//   value_words_is("stored", WordClass::keeping)       -> true (a stem: store...)
//   value_words_is("of", WordClass::complement_opener) -> true
//   ask_is_stop_word("the")                            -> true
//   value_words_number("thirty-fold")                  -> 30
//   value_words_number("thirtyfold")                   -> 30
//   value_words_multiplier("million")                  -> 1e6
//   value_words_is_time("days", false)                 -> true
//   value_words_is_time("h", false)                    -> false: a letter alone
//   value_words_is_time("h", true)                     -> true: after a number
//   value_words_stem("acetate", WordClass::salt_ending) -> "acet"
//
// The time words are the unit vocabulary's time units (pack/units_written.h,
// pack/units.h), not a list of their own. Words are compared lower-cased,
// as written, but for the rows a case decides ("May", a month; "may", a
// verb). Pure; the tables are constant data; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/tokens.h"

namespace qd {

// What a word says of the number beside it, or of the span it is part of.
enum class WordClass : uint8_t {
  multiplier,      // scales the number before it: "thousand", "million"
  number,          // a number in words: "two", "twenty", "dozen", "half"
  fold,            // a number of times: "fold", "-fold" written onto a number word
  month,           // a date's month: "march", "sept", "May" (cased)
  id_mark,         // a number after it is a name: "#", "id", "no" (with its point)
  ordinal,         // written onto a day's digits: "3rd", "21st"
  time_point,      // a point in time before its number: "cycle 20", "generation 4"
  keeping,         // keeping a sample, a stem of any form: stored, frozen, thawed, shipped
  handling,        // how a sample was handled, often the measurement's own: "overnight", "ice"
  measuring,       // the measurement itself: "measured", "assay", "read", "run"
  diluting,        // diluting a sample, a stem of any form: dilute, diluted, dilution
  reagent,         // what a sample is diluted or stained with: "trypan", "buffer", "PBS"
  vessel,          // a vessel named by its size: "a 50 mL tube"
  path,            // a light path: "path", "cuvette"
  diameter,        // the whole width of a round thing
  radius,
  wavelength,      // "wavelength", "lambda", "λ"
  absorbance,      // what a photometer reads: "absorbance", "OD", "optical"
  absorbance_part, // a further word of its name: "abs", "density" (of "optical density")
  nanometre,       // a length in nm: "nm", "nanometres"
  hyphen_quantity, // written after a number and a hyphen, a quantity, no name: "10-fold", "20-mer"
  not_a_verb,      // a noun in -ing or -ly that no verb is: "seedling", "assembly"
  verb_form,       // a verb's form with no -ed or -ing, no noun a number names: "got", "saw", "found"
  reference,       // a number after it names a part of a text or a thing's version:
                   // "section 2.3", "Fig. 2", "rev. 4.1", "version 1.2"
  day_half,        // after a time of day: "am", "pm"
  time_linker,     // before a time of day or a day: "at", "until", "by", "on"
  buffer_name,     // a named buffer, whose pH or strength is its name's: "HEPES", "Tris", "TAE"
  reagent_name,    // a named reagent, whose per cent is its name's: "Triton", "Tween", "SDS"
  cell_line,       // a cell line's name: "HEK293T", "HeLa", "CHO"
  enzyme_name,     // an enzyme's name: "Pfu", "Taq", "EcoRI"
  name_head,       // the noun a name stands before: "cells", "polymerase", "buffer"
  withdrawing,     // withdraws the value before it for the one after: "sorry", "correction",
                   // "mean" (of "I mean")
  stock,           // a stock a sample is made from: "stock", "stocks"
  first_amount,    // the amount a series or a dilution starts from: "starting", "initial", "stock"
  series_start,    // a value after it is the one a series or a dilution starts from: "from"
  last_amount,     // the amount a change ends at: "final", "end"
  another_time,    // a value of another time than the question's: "earlier", "previously"
  making,          // making a solution: the amounts after it are the final ones: "make", "prepare"
  strong_acid,     // a strong acid by its formula: "HCl", "H2SO4"
  strong_base,     // a strong base by its formula: "NaOH", "KOH"
  after_change,    // a result as it stands after what the question tells: "final", "new",
                   // "resulting", "afterwards"
  acid_noun,       // names an acid after its adjective: "acid" (of "acetic acid")
  acid_ending,     // the ending of an acid's adjective after its stem: "-ic" (of "acetic")
  salt_ending,     // the ending of its salt's (conjugate base's) name: "-ate" (of "acetate")
  half_life,       // a half-life, as one word or its symbol: "half-life", "t1/2", "t½"
  half_life_tail,  // the word after "half" that makes it a half-life: "life" (of "half life")
  changing,        // an amount changing to a new one, before "to" and the end: "grew", "increased"
  reaching,        // an amount ending at the number after it: "reached"
  elapsing,        // before a time, says it has passed: "after 3 days", "in 48 h"
  elapsed,         // a description's word for a time passed: "elapsed time"
  identifier,      // a code after it, however written, is a name: "order", "lot", "clone", "cat"
  lab_noun,        // a word of the sample and the bench that states nothing of a value, and
                   // tells no capability from another: "sample", "stock", "prep", "culture"
  nucleic_acid,    // names a nucleic acid: "DNA", "primer", "oligo", "cDNA", "plasmid"
  protein,         // names a protein: "protein", "peptide", "antibody", "lysozyme"
  quantity,        // a number after it is a value of that quantity, never a thing's name:
                   // "dilution 25", "pH 7.4", "OD 0.6"
  // The parts words play in a sentence, as the reader of a question reads it.
  stop,              // the reader's common words, never content words: "a", "of", "find"
  leading,           // passed over before an asked phrase's head: "the", "expected", "total"
  phrase_ending,     // ends a head phrase or a complement: "with", "of", "given", "is"
  complement_opener, // after a head phrase, opens its complement: "of", "in", "for"
  complement_skip,   // passed over inside a complement: "a", "the", "each"
  question_word,     // asks: "what", "how", "find", "calculate"
  statement_opener,  // opens a text that states or checks rather than asks: "verify", "if"
  list_noun,         // names a collection or a value in general: "data", "sample", "value"
  meaning_changing,  // turns a question's meaning in a way no reading follows: "not", "without"
  clause_opener,     // before an imperative that opens a clause: "and", "then", "please"
  result_verb,       // after a value, says what it gave or showed: "gave", "yields", "respectively"
  run_joiner,        // joins the values of a run: "and", "or", "to" ("lanes 1 to 4")
  of_link,           // joins a thing to what it is of: "of" ("replicate 3 of 3", "Km of 2 mM")
  reading_verb,      // a verb that reads a light, in a form no ending marks: "read"
  wavelength_joiner, // joins a wavelength's phrase to its value: "at", "of", "a", "is", "the"
  condition_linker,  // before what a value is taken at: "at" ("measured at 25 °C")
  // The small words the readers of values and names go by.
  article,            // "a", "an", "the"
  indefinite_article, // "a", "an": before "dozen", "half", a unit's count
  conjunction,        // adds one more of the same: "and"
  alternative,        // offers another: "or"
  list_joiner,        // joins a list's last member: "and", "or"
  value_link,         // between a name and its value: "=", ":", "of", "is"
  past_be,            // "was", "were"
  in_link,            // "in": "1 in 50", "in order", "concentrations in mM"
  ratio_in,           // between the two numbers of a ratio in words: "one in fifty", "one to fifty"
  per,                // divides what comes before by what follows: "per"
  to_link,            // towards an end: "to" ("grew to", "10 to 20")
  destination,        // what something is put or made into: "to", "into"
  particle_up,        // "up" of "went up to"
  between,            // "between 10 and 20"
  wh_word,            // opens an asked clause: "what", "which", "how"
  how,                // "how" of "how long", "how far"
  delta,              // a change written as its letter's name: "delta", "δ", "Δ"
  // Numbers in words, and the signs written with them.
  one,                // "one", before "in" or "to" a ratio's first number
  half,               // "half": no count alone ("half an hour")
  number_plural,      // a number word in the plural that counts nothing: "hundreds"
  number_scale,       // a number word an article or "and" stands beside: "a dozen", "hundred and"
  factor,             // "by a factor of fifty"
  times_word,         // after a number, a number of times: "times", "fold"
  times_sign,         // the letter a product is written with: "x" ("1x PBS", "2 x 10^6")
  times_ten,          // a product with ten as one word: "x10" ("2.5 x10^-6")
  digit_letter,       // a letter written for a digit, as written: "O", "o", "l" ("O.31")
  percent_word,       // a per cent in one word: "percent", "pc"
  cent,               // "cent" of "per cent"
  // What the readers of dilutions, series, names and lists go by.
  adding_joiner,      // adds a volume to another: "with", "plus", "+", "and"
  then_word,          // one step after another: "then", "followed", "again"
  next_step,          // after a dilution's number, a step or an alternative goes on: "and", "then", "or"
  stock_joiner,       // between a stock's name and its concentration: "of", "is", "=", "the"
  serial,             // "serial" of "serial dilutions": each step the same
  successive,         // steps one after another: "successive", "consecutive"
  dilution_step,      // a step of a series: "step", "dilutions"
  respectively,       // values and names in the same order: "respectively"
  order_noun,         // "order" of "in that order"
  demonstrative,      // "that", "this"
  names_to_values,    // after names, before their values: "are", "were", "of", "at", "="
  values_to_names,    // after values, before their names: "for", "as", "are", "were", "at", "of"
  naming_for,         // gives values to names: "for", "as"
  value_giver,        // before a value's own noun: "for", "as", "in", "per"
  list_link,          // before a list's values: "=", ":", "of", "are", "were"
  withdraw_opener,    // opens a taking back: "I" (of "I mean"), "or" (of "or rather")
  name_ending,        // ends a head word's phrase though no stop word: "without"
  source_verb,        // made from a source, in a form no ending marks: "made", "grown", "taken"
  // Words beside a choice's word ("acid", "RNA") that keep it the choice,
  // or make it part of another name.
  amount_word,        // how much or how strong, or added: "strong", "added", "excess", "pure"
  compound_tail,      // makes one name with the word before: "form", "salt", "dissociation"
  not_an_enzyme,      // ends in -ase, no enzyme: "increase", "release", "disease"
  hyphen_modifier,    // joined by a hyphen, a modifier: "RNA-free", "ssDNA-binding", "RNA-seq"
  // Words of the wells of a plate, the apparent constants and a size across.
  apparent,           // "app" of "Km,app" and "Km(app)"
  well,               // "well", "wells"
  plate,              // "plate", "plates"
  across,             // a size across a round thing: "across", "wide"
  label_joiner,       // joins a thing's name to what it is of: "of", "for", ","
  number_short,       // shortens "number" before one: "no" ("sample no. 14")
  reagent_skip,       // passed over before a reagent's name: "of", "the" ("900 uL of the diluent")
  kLast = reagent_skip,
};

// A set of the lexicon's classes, a bit per class.
class WordClasses {
 public:
  constexpr WordClasses() = default;
  constexpr bool has(WordClass cls) const { return (bits_[index(cls)] >> shift(cls)) & 1u; }
  constexpr bool any() const { return (bits_[0] | bits_[1] | bits_[2]) != 0; }
  constexpr bool meets(const WordClasses& other) const {
    return ((bits_[0] & other.bits_[0]) | (bits_[1] & other.bits_[1]) | (bits_[2] & other.bits_[2])) != 0;
  }
  constexpr void add(WordClass cls) { bits_[index(cls)] |= uint64_t{1} << shift(cls); }
  constexpr WordClasses& operator|=(const WordClasses& other) {
    bits_[0] |= other.bits_[0];
    bits_[1] |= other.bits_[1];
    bits_[2] |= other.bits_[2];
    return *this;
  }

 private:
  static constexpr size_t index(WordClass cls) { return static_cast<size_t>(cls) / 64; }
  static constexpr unsigned shift(WordClass cls) { return static_cast<unsigned>(cls) % 64; }
  uint64_t bits_[3] = {0, 0, 0};
};

struct MultiplierWord {
  std::string_view word;
  double factor;
};

// Every word that scales the number before it, with its factor.
std::span<const MultiplierWord> value_words_multipliers();

// The factor of a word that scales the number before it, or nullopt.
std::optional<double> value_words_multiplier(std::string_view lower);

// Whether a word is of the class: `lower` compared with the class's words
// (a stem's row with its start); `text`, the word as written, for the rows
// a case decides. Callers without the written form pass `lower` twice.
bool value_words_is(std::string_view text, std::string_view lower, WordClass cls);
inline bool value_words_is(std::string_view lower, WordClass cls) { return value_words_is(lower, lower, cls); }

// Whether a question's token is of the class, as written and lower-cased
// (a symbol's row too: "=", "+"); and whether tokens[k] is there and is.
inline bool value_words_is(const QuestionToken& token, WordClass cls) {
  return value_words_is(token.text, token.lower, cls);
}
inline bool value_words_at(const std::vector<QuestionToken>& tokens, size_t k, WordClass cls) {
  return k < tokens.size() && value_words_is(tokens[k], cls);
}

// The word's stem before an ending of the class (acid_ending,
// salt_ending), or nullopt where it ends with none or is the ending alone:
// value_words_stem("acetate", WordClass::salt_ending) is "acet".
std::optional<std::string_view> value_words_stem(std::string_view lower, WordClass cls);

// The choice a word names by its kind, where a choice input offers the
// kind: "acid" for a strong acid's formula ("HCl"), "base" for a strong
// base's ("NaOH"); empty for any other word.
std::string_view value_words_choice_named(std::string_view lower);

// Every class a word is of but `number`, looked up once: a caller that
// asks of one word again and again keeps this and tests it with has().
WordClasses value_words_classes(std::string_view text, std::string_view lower);

// Whether a word is of any of the classes, looked up once.
bool value_words_is_any(std::string_view text, std::string_view lower, std::initializer_list<WordClass> classes);

// The value of a number written in words, compounds and folds included:
// "twenty" 20, "seventy-two" 72, "thirty-fold" and "thirtyfold" 30, "ten
// fold" is two words (the caller reads "fold"). nullopt for any other word.
std::optional<double> value_words_number(std::string_view lower);

// Whether a word is written as a number of times: a number in words with
// "fold" written onto it ("tenfold", "ten-fold").
bool value_words_is_fold(std::string_view lower);

// Whether a word names a unit of time of the unit vocabulary: a word
// ("day", "minutes", "hrs", "wk"), and with `letters` also a letter that
// reads as time only right after a number ("d", "h", "s").
bool value_words_is_time(std::string_view lower, bool letters);

// Whether a lower-case word is written as a verb's form ("diluted",
// "incubating") or an adverb ("approximately"): a word of how, not of what.
bool ask_is_verb_or_adverb_form(std::string_view lower);

// The reader's common words, which never count as content words, byte for
// byte (the lexicon's class `stop`): "a", "the", "what's", "answer".
extern const std::array<std::string_view, 110> stop_words;
bool ask_is_stop_word(std::string_view word);

// The content words of a text: its word tokens lower-cased, apostrophes
// removed and normalised (ask_normalize_word), stop words left out; a
// hyphenated word also counts as its pieces ("Michaelis-Menten" gives
// "michaelis-menten", "michaelis" and "menten").
std::vector<std::string> ask_normalized_words(std::string_view text);

}  // namespace qd
