// The words of scale and of time: what each means, and that the readers of
// written numbers read the same words the same way.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "pack/number_shapes.h"
#include "pack/value_words.h"

namespace { namespace QD_UNITY_ID {

using namespace qd;

TEST(ValueWords, MultipliersScaleByTheirFactor) {
  const struct {
    std::string_view word;
    std::optional<double> factor;
  } cases[] = {
      {"thousand", 1e3}, {"million", 1e6}, {"billion", 1e9}, {"bn", 1e9},
      // Plurals count thousands, they do not scale a number; other words
      // and the letters of a unit are no multiplier words.
      {"millions", std::nullopt}, {"thousands", std::nullopt}, {"hundred", std::nullopt},
      {"k", std::nullopt}, {"Million", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(value_words_multiplier(c.word), c.factor) << c.word;
}

TEST(ValueWords, TheCountReaderScalesByEveryMultiplierWord) {
  for (const MultiplierWord& m : value_words_multipliers()) {
    const std::string rest = std::string(m.word) + " cells";
    const std::optional<CountMultiplier> read = read_count_multiplier(rest);
    ASSERT_TRUE(read.has_value()) << m.word;
    EXPECT_EQ(read->factor, m.factor) << m.word;
    EXPECT_EQ(read->word, "cells") << m.word;
  }
}

TEST(ValueWords, TimeWordsAndTheLettersThatAreTimeAfterANumber) {
  const struct {
    std::string_view word;
    bool as_word;    // a time word standing alone
    bool as_letter;  // a time word right after a number
  } cases[] = {
      {"day", true, true},     {"days", true, true},  {"hour", true, true},    {"hrs", true, true},
      {"minutes", true, true}, {"min", true, true},   {"seconds", true, true}, {"secs", true, true},
      {"weeks", true, true},   {"h", false, true},    {"d", false, true},      {"s", false, true},
      {"wk", false, true},     {"ms", false, false},  {"year", false, false},  {"cycle", false, false},
      {"Days", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value_words_is_time(c.word, false), c.as_word) << c.word;
    EXPECT_EQ(value_words_is_time(c.word, true), c.as_letter) << c.word;
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
