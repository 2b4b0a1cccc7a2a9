// span_roles.h: what each span of a writing is, read by one walker over the
// ordered rows of one table, each row a rule over the lexicon
// (pack/value_words.h). A number is a value unless a row says it is
// something else: part of a name ("pET3.2", "rev. 4.1", "1,3-bisphospho-
// glycerate", "#4", "1x TAE", "HEK293T cells", "Pfu polymerase", "tube 9"),
// a date ("3 March", "2024-05-01"), a clock time ("9.45 am"), one of a list
// of labels ("wells 2,3 and 6"), a number inside a name that only an input
// of its kind takes ("HEPES pH 7.4", "0.5% Triton X-100"), the value of no
// input ("read at 280 nm" beside an absorbance, "stored at -20 °C", "5 h
// earlier"), a value that is perhaps the measurement's own ("overnight at
// 4 °C"), or a point in time ("day 3", "cycle 20"); and the words of the
// measurement before a value ("measured at 25 °C") are its own.
//
// The table's rows are of two tiers. The rows of the written forms read the
// tokens alone: the question reader asks them before it joins a number
// written in pieces, and the evidence of how a writer writes decimals reads
// only the values' marks and the decimals inside names (reading_context.h).
// The rows of the words beside a value read what is written after each
// number (its unit) and what a capability calls a thing, which a
// SpanReader tells them: the question reader walks them once per reading.
//
//   span_roles_read(ask_tokenize("C1 = 1,250 mM (pET3.2)"))
//       -> {first 6 (pET3), end 8, name, "digits written onto a word"}
//   span_roles_read(ask_tokenize("a 1,3-bisphosphoglycerate assay"))
//       -> {first 1, end 6, name, "a chemical name's locants"}
//
// Adding a kind of span is one row of the table and one test row; every
// span a walk reports names its row (span_roles_rows). Pure; reads its
// arguments only; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pack/units.h"
#include "text/tokens.h"

namespace qd {

enum class SpanRole : uint8_t {
  value,       // a number that states a value (the default)
  name,        // a name or label with its digits, or the noun it names: no value, no evidence
  date,        // a date: no value
  clock_time,  // a time of day: no value
  label_list,  // one of a list of labels ("wells 2,3 and 6"): no value
  withdrawn,   // a value its writer takes back for the one after it ("20
               // mM, sorry, 200 mM"): no value
  tolerance,   // the tolerance after a value, with its mark and its unit
               // ("± 1 °C" of "35 ± 1 °C"): no value; the value before it
               // is read as if it were not written
  in_name,     // a number inside a name that an input of its kind may yet
               // take ("HEPES pH 7.4", "0.5% Triton X-100"): a value where
               // one reads it, else its name's; its decimal mark is the
               // writer's either way
  // The verdicts of the words beside a value:
  elsewhere,   // the value of no input, with the words that say so: a
               // wavelength beside an absorbance ("read at 280 nm"), a kept
               // sample's temperature ("stored at -20 °C"), a value of
               // another time ("td was 5 h earlier")
  offered,     // perhaps the measurement's own ("overnight at 4 °C"): offered
               // to the one input that takes it, never placed
  measured,    // the words of the measurement before a value ("measured at
               // 25 °C", "the assay at 30 °C"): read with it; its kind places it
  time_point,  // a point in time ("at day 3", "cycle 20"): read only by an
               // input of time, in the unit the word names
};

// Whether a role says the span is no value at all (a name, a date, a time
// of day, a label, a withdrawn value, a tolerance).
inline bool span_role_no_value(SpanRole role) {
  return role == SpanRole::name || role == SpanRole::date || role == SpanRole::clock_time ||
         role == SpanRole::label_list || role == SpanRole::withdrawn || role == SpanRole::tolerance;
}

// A span of tokens [first, end) that some row gave a role other than a
// value, with the row that did. Where `words_from` is past `first`, only
// the words among [first, words_from) are the span's, the small symbols
// between them nobody's ("λ = 260 nm": "λ" and the number, not the "=").
struct RoleSpan {
  size_t first = 0;
  size_t end = 0;
  SpanRole role = SpanRole::value;
  std::string_view row;  // the rule, as its row names it: "a date", ...
  size_t words_from = 0;
};

// The spans of the tokens' numbers that are no value, by the rows of the
// written forms, in order, none overlapping. Each number token lies in at
// most one.
std::vector<RoleSpan> span_roles_read(const std::vector<QuestionToken>& tokens);

// Per token: the role of the span it lies in, value for the rest.
std::vector<SpanRole> span_roles_per_token(const std::vector<QuestionToken>& tokens);

// What is written after a number, as the question reader reads it.
struct NumberWritten {
  // Nothing written after it makes it a quantity: no unit, "%", count,
  // scale, ratio or fraction.
  bool bare = false;
  bool percent = false;
  bool unit = false;       // a unit is written after it
  bool counted = false;    // a count's unit is written after it ("3 kb", "50 nt/s")
  Dimension dim;           // the unit's dimension
  std::string_view unit_text;
  size_t unit_tokens = 0;  // the tokens of the unit
};

// What the rows of the words beside a value ask of the reader that walks
// them: what is written after a number, and what one capability's words
// call a thing.
class SpanReader {
 public:
  virtual ~SpanReader() = default;
  // What is written after the number token at t.
  virtual NumberWritten number(size_t t) const = 0;
  // Whether a noun before a whole number or a name names a thing of which
  // the number is a name ("tube 9", "protein 8"), not a quantity of the
  // capability ("dilution 50", "pH 7") nor a word of how or of how many.
  virtual bool names_a_thing(const QuestionToken& noun) const = 0;
  // Whether a word (normalised) is a word of an input's description.
  virtual bool describes_an_input(const std::string& normal) const = 0;
  // Whether the capability reads an absorbance.
  virtual bool reads_absorbance() const = 0;
  // Whether a word is the symbol of an input of the capability ("l").
  virtual bool is_input_symbol(const QuestionToken& word) const = 0;
  // Whether a lower-case word is an input's symbol of any capability.
  virtual bool is_any_symbol(const std::string& lower) const = 0;
};

// A walk's verdicts: per token the role of the span it lies in, and the
// spans in the order their rows claimed them.
struct RoleReading {
  std::vector<SpanRole> roles;
  std::vector<RoleSpan> spans;
};

// The rows of the words beside a value, walked over tokens whose written
// forms' roles are `written` (span_roles_per_token of the same words,
// carried over where numbers written in pieces were joined). A later row's
// span may cover words an earlier one claimed; a number a span holds is
// claimed by no other row.
RoleReading span_roles_read(const std::vector<QuestionToken>& tokens, std::span<const SpanRole> written,
                            const SpanReader& reader);

// The names of the table's rows, in order: every span of a walk names one.
std::vector<std::string_view> span_roles_rows();

// The tokens of an identifier's mark that starts at k: 1 for "#" or "ID",
// 2 for a mark with its point ("no.", "ID."), 0 where none starts there
// ("no" alone refuses, and marks nothing).
size_t span_id_mark_at(const std::vector<QuestionToken>& tokens, size_t k);

// The tokens of an identifier's mark that ends right before t ("clone #4",
// "patient ID 1234", "sample no. 14"), 0 where none does.
size_t span_id_mark_before(const std::vector<QuestionToken>& tokens, size_t t);

// Whether tokens[t] is a well's or a sample's name after a word: a capital
// or two and one or two digits ("B7", "S14", "A1").
bool span_well_name_at(const std::vector<QuestionToken>& tokens, size_t t);

// Whether a word may be the noun a label's number is written after: a word
// of three letters or more that is no stop word, question word, phrase
// ending or opening word, nor a unit of time ("day 3" is a time).
bool span_names_a_label(const QuestionToken& word);

// Whether tokens[k] is letters written onto the number before it that make
// it a name: one or two capitals ("3B") or one small letter that is no unit
// ("4b", not "5s").
bool span_name_letters_at(const std::vector<QuestionToken>& tokens, size_t k);

// The index after the label whose number or name is at t ("tube 9",
// "clone #4", "clone 3B", "sample no. 14", "well B7"), written after a noun
// or an identifier's mark; 0 when tokens[t] is none.
size_t span_label_end(const std::vector<QuestionToken>& tokens, size_t t);

}  // namespace qd
