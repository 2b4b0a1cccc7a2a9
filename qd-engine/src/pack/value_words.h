// value_words.h: the words a value is written with besides its digits, one
// table each, for every reader of written numbers: the words that scale a
// count ("3.5 million cells", "40 thousand reads") and the words of time
// ("2 days", "1 h 45 min", "at day 3").
//
//   value_words_multiplier("million")          -> 1e6
//   value_words_multiplier("millions")         -> nullopt
//   value_words_is_time("days", false)         -> true
//   value_words_is_time("h", false)            -> false: a letter alone
//   value_words_is_time("h", true)             -> true: after a number
//
// Words are compared lower-cased, as written. Pure; the tables are constant
// data; any thread.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace qd {

struct MultiplierWord {
  std::string_view word;
  double factor;
};

// Every word that scales the number before it, with its factor.
std::span<const MultiplierWord> value_words_multipliers();

// The factor of a word that scales the number before it, or nullopt.
std::optional<double> value_words_multiplier(std::string_view lower);

// Whether a word names a unit of time: a word ("day", "minutes", "hrs"),
// and with `letters` also an abbreviation that reads as time only right
// after a number ("d", "h", "s", "wk").
bool value_words_is_time(std::string_view lower, bool letters);

}  // namespace qd
