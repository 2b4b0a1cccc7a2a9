// ask_whole_numbers.h: numbers that bench wording writes over several
// tokens, read whole before a question is read against a procedure:
// thousands written with commas ("13,000", "1,500,000") and powers of ten
// ("10^-6", "10⁻⁶", "1 x 10^-6", "2.5 × 10^6", "1·10^-6"). What reads as no
// one number is a fragment too: a range ("5-10 nM", "between 1 and 2 mM"),
// a power typed "10E6", a number in words before "fold" ("ten-fold").
//
//   WholeNumbers w = ask_read_whole_numbers(ask_tokenize("at 13,000 rpm"), false);
//   w.tokens   -> "at", 13000 (text "13000"), "rpm"
//   ask_read_whole_numbers(ask_tokenize("a 10^-6 dilution"), false).tokens
//              -> "a", 1e-6 (text "1e-6"), "dilution"
//
// A number that cannot be read whole ("10^" with no exponent, or thousands
// groups where the procedure takes lists, for "100,200,300" may be three
// values) is a fragment: its tokens stay, and the reading places nothing
// from them. Pure; may run on any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "pack/span_roles.h"
#include "text/tokens.h"

namespace qd {

struct WholeNumbers {
  std::vector<QuestionToken> tokens;                    // with each whole number one token
  std::vector<std::pair<size_t, size_t>> fragments;     // [first, last] token ranges in `tokens`
  // What each token of `tokens` is (pack/span_roles.h), read once on the
  // tokens as written: a name's, a date's or a label's digits are never
  // joined into a number.
  std::vector<SpanRole> roles;
};

// takes_lists: the procedure reads runs of numbers as lists, so commas
// between digit groups do not make one number. dilutions: the procedure
// reads a dilution factor, which reads "10-6" as 10^-6 (as its box does).
WholeNumbers ask_read_whole_numbers(const std::vector<QuestionToken>& tokens, bool takes_lists,
                                    bool dilutions = false);
// The same, given what each token is (span_roles_per_token of `tokens`).
WholeNumbers ask_read_whole_numbers(const std::vector<QuestionToken>& tokens, std::span<const SpanRole> roles,
                                    bool takes_lists, bool dilutions);

// The tokens with each number written with a comma read as one ("0,42",
// "58,44", "1.234,5", "13,000", "1,330"), as a box reads its text: how a
// documented question's wording is laid over a question typed with commas
// in its numbers. A comma before three digits keeps both its readings, for
// the input to judge. nullopt where the tokens hold none.
std::optional<std::vector<QuestionToken>> ask_join_comma_numbers(std::span<const QuestionToken> tokens);

}  // namespace qd
