// ask_lexicon_terms.h: the pack's reader vocabulary ("terms") as the lexicon
// route reads it: wording it does not read, phrases that state a situation
// or imply a value, the tags that stated kinds give, and the tags under
// which the wording decides a quantity's state.
//
//   LexiconTerms t = ask_read_lexicon_terms(model.terms);
//   t.sign        // {"brakes at", "decelerat"}
//   t.context[0]  // {"moon", "non_earth"}
//   t.implied[0]  // {"from rest", "speed", "initial", 0.0, "m/s"}
//
// A pack is data written by hand, so nothing here fails: a group that is
// missing or of another JSON type is empty, an element of the wrong type is
// passed over, and a field of the wrong type takes its default.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.h"

namespace qd {

// A phrase that states a situation tag.
struct ContextTerm {
  std::string phrase;
  std::string tag;
};

// A phrase that implies a value for a symbol of a kind and role.
struct ImpliedTerm {
  std::string phrase;
  std::string kind;
  std::string role = "plain";
  double value = 0.0;  // NaN when the pack's value is no JSON number
  std::string unit;
};

struct LexiconTerms {
  std::vector<std::string> unsupported;
  std::vector<std::string> sign;
  std::vector<std::string> refine;
  std::vector<ContextTerm> context;
  std::vector<std::pair<std::string, std::string>> kind_tags;  // kind name, tag; pack order
  std::vector<std::string> role_default_tags;
  std::vector<ImpliedTerm> implied;
};

// The groups of a "terms" value (any JSON value; only an object has groups).
LexiconTerms ask_read_lexicon_terms(const JsonValue& terms);

// Whether the words of `phrase` (phrase_word_list) stand, byte for byte and
// in order, as a run of consecutive `words`. A phrase without words never
// occurs. With `word_start`, a phrase of one word of 6 bytes or more also
// occurs where a word begins with it ("decelerat" in "decelerates").
bool lexicon_phrase_occurs(std::string_view phrase, const std::vector<std::string>& words,
                           bool word_start);

}  // namespace qd
