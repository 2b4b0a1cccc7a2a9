// span_roles.h: what each number of a writing is, read once by one walker
// over ordered rows of one table, each row a rule over the lexicon
// (pack/value_words.h). A number is a value unless a row says it is
// something else: part of a name ("pET3.2", "rev. 4.1", "1,3-bisphospho-
// glycerate", "#4", "1x TAE", "HEK293T cells", "Pfu polymerase"), a date
// ("3 March", "2024-05-01"), a clock time ("9.45 am"), one of a list of
// labels ("wells 2,3 and 6"), or a number inside a name that only an input
// of its kind takes ("HEPES pH 7.4", "0.5% Triton X-100"). The
// question reader asks these roles before it places a value, and the
// evidence of how a writer writes decimals reads only the values' marks
// and the decimals inside names (reading_context.h).
//
//   span_roles_read(ask_tokenize("C1 = 1,250 mM (pET3.2)"))
//       -> {first 6 (pET3), end 8, name, "digits written onto a word"}
//   span_roles_read(ask_tokenize("a 1,3-bisphosphoglycerate assay"))
//       -> {first 1, end 6, name, "a chemical name's locants"}
//
// Adding a kind of name is one row of the table and one test row. Pure;
// reads its arguments only; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/tokens.h"

namespace qd {

enum class SpanRole : uint8_t {
  value,       // a number that states a value (the default)
  name,        // a name or label with its digits: no value, no evidence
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
};

// Whether a role says the span is no value at all (a name, a date, a time
// of day, a label).
inline bool span_role_no_value(SpanRole role) { return role != SpanRole::value && role != SpanRole::in_name; }

// The verdict's word for a role, as messages and tests name it: "value",
// "name", "date", "clock time", "labels", "withdrawn", "tolerance", "in a
// name".
std::string_view span_role_name(SpanRole role);

// A span of tokens [first, end) that some row gave a role other than a
// value, with the row that did.
struct RoleSpan {
  size_t first = 0;
  size_t end = 0;
  SpanRole role = SpanRole::value;
  std::string_view row;  // the rule, as its row names it: "a date", ...
};

// The spans of the tokens' numbers that are no value, in order, none
// overlapping. Each number token lies in at most one.
std::vector<RoleSpan> span_roles_read(const std::vector<QuestionToken>& tokens);

// The tokens of an identifier's mark that starts at k: 1 for "#" or "ID",
// 2 for a mark with its point ("no.", "ID."), 0 where none starts there
// ("no" alone refuses, and marks nothing).
size_t span_id_mark_at(const std::vector<QuestionToken>& tokens, size_t k);

// The tokens of an identifier's mark that ends right before t ("clone #4",
// "patient ID 1234", "sample no. 14"), 0 where none does.
size_t span_id_mark_before(const std::vector<QuestionToken>& tokens, size_t t);

// Per token: the role of the span it lies in, value for the rest.
std::vector<SpanRole> span_roles_per_token(const std::vector<QuestionToken>& tokens);

}  // namespace qd
