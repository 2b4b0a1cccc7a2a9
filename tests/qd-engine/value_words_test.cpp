// The one lexicon of the words beside numbers: what class each word is,
// and that the readers of written numbers read the same words the same way.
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
      // The vocabulary's time units: a symbol of two letters is a word of
      // time anywhere, one of a letter only after a number.
      {"wk", true, true},      {"wks", true, true},   {"hr", true, true},      {"week", true, true},
      {"ms", false, false},  {"year", false, false},  {"cycle", false, false},
      {"Days", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value_words_is_time(c.word, false), c.as_word) << c.word;
    EXPECT_EQ(value_words_is_time(c.word, true), c.as_letter) << c.word;
  }
}

// The lexicon's classes, as a reader of a question asks them: each row a
// word as a person writes it and the class that says what the number
// beside it is.
TEST(ValueWords, EachWordHasTheClassItsRowSays) {
  const struct {
    std::string_view text;
    WordClass cls;
    bool is;
  } cases[] = {
      {"march", WordClass::month, true},       {"May", WordClass::month, true},
      {"may", WordClass::month, false},        {"sept", WordClass::month, true},
      {"stored", WordClass::keeping, true},    {"storage", WordClass::keeping, true},
      {"thawing", WordClass::keeping, true},   {"freezer", WordClass::keeping, true},
      {"shipment", WordClass::keeping, true},  {"shipping", WordClass::keeping, true},
      {"ice", WordClass::handling, true},      {"overnight", WordClass::handling, true},
      {"assayed", WordClass::measuring, true}, {"read", WordClass::measuring, true},
      {"diluted", WordClass::diluting, true},  {"dilutions", WordClass::diluting, true},
      {"trypan", WordClass::reagent, true},    {"tube", WordClass::vessel, true},
      {"cuvette", WordClass::vessel, true},    {"cuvette", WordClass::path, true},
      {"diam", WordClass::diameter, true},     {"radii", WordClass::radius, true},
      {"radius", WordClass::diameter, false},  {"\xCE\xBB", WordClass::wavelength, true},
      {"absorbances", WordClass::absorbance, true}, {"od", WordClass::absorbance, true},
      {"density", WordClass::absorbance, false},    {"density", WordClass::absorbance_part, true},
      {"nanometres", WordClass::nanometre, true},   {"mer", WordClass::hyphen_quantity, true},
      {"#", WordClass::id_mark, true},         {"id", WordClass::id_mark, true},
      {"cycle", WordClass::time_point, true},  {"rd", WordClass::ordinal, true},
      {"seedling", WordClass::not_a_verb, true}, {"assembly", WordClass::not_a_verb, true},
      {"diluting", WordClass::not_a_verb, false},
      {"from", WordClass::series_start, true},  {"from", WordClass::time_linker, true},
      {"to", WordClass::series_start, false},   {"acid", WordClass::acid_noun, true},
      {"acids", WordClass::acid_noun, false},   {"acetic", WordClass::acid_ending, true},
      {"ic", WordClass::acid_ending, false},    {"acetate", WordClass::salt_ending, true},
      {"ate", WordClass::salt_ending, false},   {"acetate", WordClass::acid_ending, false},
      {"half-life", WordClass::half_life, true}, {"t1/2", WordClass::half_life, true},
      {"half", WordClass::half_life, false},    {"life", WordClass::half_life_tail, true},
      {"t1", WordClass::half_life, false},
      // The parts words play in a sentence: the stop words are the lexicon's
      // too, byte for byte; a word may play several parts.
      {"what's", WordClass::stop, true},       {"answers", WordClass::stop, false},
      {"of", WordClass::complement_opener, true}, {"of", WordClass::phrase_ending, true},
      {"of", WordClass::complement_skip, true},   {"the", WordClass::leading, true},
      {"data", WordClass::list_noun, true},     {"datum", WordClass::list_noun, false},
      {"calculate", WordClass::question_word, true}, {"verify", WordClass::statement_opener, true},
      {"without", WordClass::meaning_changing, true}, {"then", WordClass::clause_opener, true},
      {"respectively", WordClass::result_verb, true}, {"yielded", WordClass::result_verb, false},
      // The small words of the value readers: a symbol is a row's word
      // too, a letter for a digit only as written, an article not of the
      // indefinite kind, a delta by either letter.
      {"=", WordClass::value_link, true},       {"+", WordClass::adding_joiner, true},
      {":", WordClass::value_link, true},       {"are", WordClass::value_link, false},
      {"O", WordClass::digit_letter, true},     {"L", WordClass::digit_letter, false},
      {"0", WordClass::digit_letter, false},    {"the", WordClass::indefinite_article, false},
      {"an", WordClass::indefinite_article, true}, {"\xCE\xB4", WordClass::delta, true},
      {"\xCE\x94", WordClass::delta, true},   {"x10", WordClass::times_sign, false},
      {"into", WordClass::destination, true},   {"into", WordClass::to_link, false},
      {"hundreds", WordClass::number_plural, true}, {"hundreds", WordClass::number_scale, false},
      {"release", WordClass::not_an_enzyme, true},  {"ligase", WordClass::not_an_enzyme, false},
      {",", WordClass::label_joiner, true},     {"no", WordClass::number_short, true},
  };
  for (const auto& c : cases) {
    std::string lower;
    for (const char ch : c.text) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    EXPECT_EQ(value_words_is(c.text, lower, c.cls), c.is) << c.text;
  }
}

// The classes of a word, looked up once, are those value_words_is answers
// one by one, stem and cased rows included.
TEST(ValueWords, TheClassesOfAWordAreThoseItIsOf) {
  for (const std::string_view word :
       {"march", "May", "stored", "acetate", "of", "LB", "buffer", "cuvette", "zebra", "O", "=", "and", "x10"}) {
    std::string lower;
    for (const char ch : word) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    const WordClasses classes = value_words_classes(word, lower);
    for (int c = 0; c <= static_cast<int>(WordClass::kLast); ++c) {
      const auto cls = static_cast<WordClass>(c);
      if (cls == WordClass::number) continue;
      EXPECT_EQ(classes.has(cls), value_words_is(word, lower, cls)) << word << " class " << c;
    }
  }
}

// An acid and its salt are named by one stem: the stem is what is left
// before the class's ending, and nothing where the word has no such ending
// or is the ending alone.
TEST(ValueWords, StemsBeforeAnAcidsOrASaltsEnding) {
  const struct {
    std::string_view word;
    WordClass cls;
    std::optional<std::string_view> stem;
  } cases[] = {
      {"acetate", WordClass::salt_ending, "acet"},      {"citrate", WordClass::salt_ending, "citr"},
      {"phosphate", WordClass::salt_ending, "phosph"},  {"acetic", WordClass::acid_ending, "acet"},
      {"phosphoric", WordClass::acid_ending, "phosphor"}, {"ate", WordClass::salt_ending, std::nullopt},
      {"acetic", WordClass::salt_ending, std::nullopt}, {"acetate", WordClass::acid_ending, std::nullopt},
      {"acid", WordClass::acid_ending, std::nullopt},   {"acetate", WordClass::month, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(value_words_stem(c.word, c.cls), c.stem) << c.word;
}

// A number in words is read however it is spelled: alone, as a compound,
// with "fold" written onto it with or without a hyphen.
TEST(ValueWords, NumbersInWordsInEverySpelling) {
  const struct {
    std::string_view word;
    std::optional<double> value;
    bool fold;
  } cases[] = {
      {"twenty", 20, false},      {"seventy-two", 72, false}, {"dozen", 12, false},
      {"thirtyfold", 30, true},   {"thirty-fold", 30, true},  {"tenfold", 10, true},
      {"fivefold", 5, true},      {"ninety-nine", 99, false}, {"fold", std::nullopt, false},
      {"seven-seven", std::nullopt, false}, {"manifold", std::nullopt, false}, {"centrifuge", std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value_words_number(c.word), c.value) << c.word;
    EXPECT_EQ(value_words_is_fold(c.word), c.fold) << c.word;
  }
}

}  // namespace QD_UNITY_ID
}  // namespace
