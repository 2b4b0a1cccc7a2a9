// The words of scale and of time, one table each.
#include "pack/value_words.h"

#include <algorithm>
#include <array>

namespace qd {
namespace {

constexpr std::array<MultiplierWord, 4> kMultipliers = {{
    {"thousand", 1e3},
    {"million", 1e6},
    {"billion", 1e9},
    {"bn", 1e9},
}};

struct TimeWord {
  std::string_view word;
  bool letter;  // an abbreviation that is time only after a number
};

constexpr std::array<TimeWord, 20> kTimeWords = {{
    {"second", false}, {"seconds", false}, {"sec", false}, {"secs", false}, {"s", true},
    {"minute", false}, {"minutes", false}, {"min", false}, {"mins", false},
    {"hour", false},   {"hours", false},   {"hr", false},  {"hrs", false},  {"h", true},
    {"day", false},    {"days", false},    {"d", true},
    {"week", false},   {"weeks", false},   {"wk", true},
}};

}  // namespace

std::span<const MultiplierWord> value_words_multipliers() { return kMultipliers; }

std::optional<double> value_words_multiplier(std::string_view lower) {
  for (const MultiplierWord& m : kMultipliers)
    if (m.word == lower) return m.factor;
  return std::nullopt;
}

bool value_words_is_time(std::string_view lower, bool letters) {
  return std::any_of(kTimeWords.begin(), kTimeWords.end(),
                     [&](const TimeWord& t) { return t.word == lower && (letters || !t.letter); });
}

}  // namespace qd
