// Ranking readings and finding the complete readings that rival the best
// one, over a small pack of the test's own whose outputs ask for the same
// thing in different words ("growth rate of the culture", "growth rates")
// or for something else; and the small helpers around them: the content
// words of a reading, the keys of the first candidates, and keeping the
// readings of some capabilities.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_rank.h"
#include "ask/ask_reading.h"
#include "ask/ask_rivals.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// The wording of the meanings decides the rival cases below. The outputs r and mu reduce to the
// same head words, while x occurs in two procedures with different meanings, so it can match by
// symbol only. The meaning "(dimensionless)" leaves no head word, r_silent has no outputs, and
// r_family is a relation, so its key names no procedure. The order of the procedures matters as
// well, since a test below picks them by position.
constexpr const char* kPack = R"json({
  "model": "ask_rivals_test",
  "kinds": {},
  "relations": [
    {"key": "r_family", "name": "A family", "symbols": {"d": {"kind": "number"}},
     "order": ["d"], "forms": {}, "residual_terms": [], "residual_bounded": []}
  ],
  "procedures": [
    {"key": "r_culture", "name": "Culture growth", "primary": "r",
     "inputs": [{"symbol": "n", "kind": "number", "meaning": "cell count"}],
     "outputs": [{"symbol": "r", "kind": "number", "meaning": "growth rate of the culture"},
                 {"symbol": "x", "kind": "number", "meaning": "final density"}]},
    {"key": "r_specific", "name": "Specific growth", "primary": "mu",
     "inputs": [{"symbol": "n", "kind": "number", "meaning": "cell count"}],
     "outputs": [{"symbol": "mu", "kind": "number", "meaning": "growth rates"},
                 {"symbol": "x", "kind": "number", "meaning": "yield"}]},
    {"key": "r_doubling", "name": "Doubling", "primary": "td",
     "inputs": [{"symbol": "n", "kind": "number", "meaning": "cell count"}],
     "outputs": [{"symbol": "td", "kind": "number", "meaning": "doubling time"},
                 {"symbol": "none", "kind": "number", "meaning": "(dimensionless)"}]},
    {"key": "r_silent", "name": "No outputs", "primary": "",
     "inputs": [{"symbol": "n", "kind": "number", "meaning": "cell count"}]}
  ],
  "forms": [],
  "labels": {}, "terms": {}, "skipped": []
})json";

// Loaded on the first call and then shared by the tests, which must not depend on changing it. It
// lives until the program ends, so references into it stay valid.
const Model& test_model() {
  static const Model model = load_test_model(kPack);
  return model;
}

// Sets only what ranking and rivalry are tested on; the other fields keep their defaults. Leaving
// out the target means that the reading asks for no particular output.
Reading reading(const char* key, float score, std::optional<std::string> target = std::nullopt) {
  Reading r;
  r.key = key;
  r.score = score;
  r.target = std::move(target);
  return r;
}

// Keys compare by byte, so the capital in "Z_upper" (0x5A) comes before the small "c" (0x63), and
// "cmb_a" comes before "cmb_ab", which it begins.
TEST(AskSortReadings, ScoreFirstThenKeyBytesWithPrefixFirst) {
  std::vector<Reading> readings = {reading("cmb_b", 1.0f), reading("cmb_ab", 1.0f), reading("cmb_z", 2.0f),
                                   reading("cmb_a", 1.0f), reading("Z_upper", 1.0f), reading("cmb_y", 0.5f)};
  ask_sort_readings(readings);
  std::vector<std::string> keys;
  for (const Reading& r : readings) keys.push_back(r.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"cmb_z", "Z_upper", "cmb_a", "cmb_ab", "cmb_b", "cmb_y"}));
}

// Both sides of the insertion-sort limit must give the one stable result:
// readings equal in score and key keep their order (told apart by
// own_score), at 20 readings and at 21.
TEST(AskSortReadings, StableOnBothSidesOfTheInsertionLimit) {
  for (size_t n : {size_t{2}, size_t{20}, size_t{21}, size_t{64}}) {
    std::vector<Reading> readings;
    for (size_t i = 0; i < n; ++i) {
      const char* keys[] = {"k_b", "k_a", "k_ab"};
      // Keys repeat every 3 readings and scores every 4, so readings 12 apart tie in both: 0 and
      // 12 are both "k_b" with score 0. From 20 readings on there are such ties, which stability
      // needs to be tested. Quarters are exact in float, so equal scores are truly equal.
      Reading r = reading(keys[(i * 7) % 3], static_cast<float>((i * 5) % 4) * 0.25f);
      // Records the place in the input, which the order must not depend on except through
      // stability.
      r.own_score = static_cast<float>(i);
      readings.push_back(r);
    }
    std::vector<Reading> want = readings;
    // The library's stable sort under the same rule serves as the reference: higher score first,
    // then the smaller key.
    std::stable_sort(want.begin(), want.end(), [](const Reading& a, const Reading& b) {
      if (a.score != b.score) return a.score > b.score;
      return a.key < b.key;
    });
    ask_sort_readings(readings);
    ASSERT_EQ(readings.size(), want.size());
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(readings[i].key, want[i].key) << n << " readings, place " << i;
      EXPECT_EQ(readings[i].score, want[i].score) << n << " readings, place " << i;
      // Key and score agree even when two tied readings have been swapped; only this comparison
      // shows the swap.
      EXPECT_EQ(readings[i].own_score, want[i].own_score) << n << " readings, place " << i;
    }
  }
}

// Two complete readings, the best one first, and whether the second rivals it. The name becomes
// part of the test's name, so it must be unique and made of letters, digits and underscores.
struct RivalCase {
  const char* name;
  Reading best;
  Reading other;
  bool rival;
};

class RivalTest : public ::testing::TestWithParam<RivalCase> {};

TEST_P(RivalTest, DecidesByScoreTargetAndMeaning) {
  const RivalCase& c = GetParam();
  // The search takes pointers in rank order, with the best reading at the front.
  const std::vector<const Reading*> complete = {&c.best, &c.other};
  const std::vector<const Reading*> found = ask_find_rival_reading(complete, test_model());
  if (c.rival) {
    ASSERT_EQ(found.size(), 1u);
    // Compares addresses: the result points at the caller's readings, not at copies, so those must
    // outlive it.
    EXPECT_EQ(found[0], &c.other);
  } else {
    EXPECT_TRUE(found.empty());
  }
}

// The scores sit around the two limits. With a best score of 1.0, 0.84 x 1.2 = 1.008 reaches it
// and 0.8 x 1.2 = 0.96 does not; 0.5 x 2 reaches it exactly and counts, 0.49 x 2 = 0.98 does not.
// Scores from 0.5 to 0.8 are therefore decided by the targets alone. In "far_without_targets" both
// targets are absent, and two absent targets must not pass for the same target.
INSTANTIATE_TEST_SUITE_P(
    Cases, RivalTest,
    ::testing::Values(
        // Within a factor 1.2, whatever is asked.
        RivalCase{"close_score", reading("r_culture", 1.0f, "r"), reading("r_doubling", 0.84f, "td"), true},
        RivalCase{"not_close_enough", reading("r_culture", 1.0f, "r"), reading("r_doubling", 0.8f, "td"),
                  false},
        RivalCase{"close_score_without_targets", reading("r_culture", 1.0f), reading("r_doubling", 0.84f), true},
        // Without targets only the factor 1.2 counts.
        RivalCase{"far_without_targets", reading("r_culture", 1.0f), reading("r_specific", 0.8f), false},
        RivalCase{"target_on_one_side_only", reading("r_culture", 1.0f, "x"), reading("r_specific", 0.8f),
                  false},
        // The same output symbol: within a factor 2.
        RivalCase{"same_target", reading("r_culture", 1.0f, "x"), reading("r_specific", 0.8f, "x"), true},
        RivalCase{"same_target_at_half", reading("r_culture", 1.0f, "x"), reading("r_specific", 0.5f, "x"), true},
        RivalCase{"same_target_below_half", reading("r_culture", 1.0f, "x"),
                  reading("r_specific", 0.49f, "x"), false},
        // Outputs whose meanings have the same head words, once normalised.
        RivalCase{"same_head_words", reading("r_culture", 1.0f, "r"), reading("r_specific", 0.8f, "mu"), true},
        RivalCase{"same_head_words_at_half", reading("r_culture", 1.0f, "r"),
                  reading("r_specific", 0.5f, "mu"), true},
        RivalCase{"same_head_words_below_half", reading("r_culture", 1.0f, "r"),
                  reading("r_specific", 0.49f, "mu"), false},
        RivalCase{"other_head_words", reading("r_culture", 1.0f, "r"), reading("r_doubling", 0.6f, "td"), false},
        // A target that names no output, or a key that names no procedure,
        // has no content words to compare; the same target text still counts.
        RivalCase{"target_names_no_output", reading("r_culture", 1.0f, "r"), reading("r_specific", 0.6f, "q"),
                  false},
        RivalCase{"same_target_text_of_a_family_reading", reading("r_culture", 1.0f, "r"),
                  reading("r_family", 0.6f, "r"), true},
        RivalCase{"best_key_names_no_procedure", reading("r_family", 1.0f, "mu"),
                  reading("r_culture", 0.6f, "r"), false}),
    [](const ::testing::TestParamInfo<RivalCase>& info) { return std::string(info.param.name); });

// The list does not end at the first reading that fails: "far" (0.3 x 2 = 0.6) is passed over, yet
// "same" after it is found. That one is too low for the factor 1.2 (0.72) but reaches the best by
// the factor 2 (1.2), because its output has the same head words.
TEST(AskFindRivalReading, YieldsEveryRivalInRankOrderAndPassesOverTheRest) {
  const Reading best = reading("r_culture", 1.0f, "r");
  const Reading close = reading("r_doubling", 0.9f, "td");
  const Reading far = reading("r_doubling", 0.3f, "td");
  const Reading same = reading("r_specific", 0.6f, "mu");
  const std::vector<const Reading*> complete = {&best, &close, &far, &same};
  EXPECT_EQ(ask_find_rival_reading(complete, test_model()), (std::vector<const Reading*>{&close, &same}));

  // The best reading is never its own rival, so a single reading gives an empty result, as does an
  // empty list.
  const std::vector<const Reading*> alone = {&best};
  EXPECT_TRUE(ask_find_rival_reading(alone, test_model()).empty());
  EXPECT_TRUE(ask_find_rival_reading({}, test_model()).empty());
}

// "growth rate of the culture" keeps only the words before "of", and "growth rates" loses its
// plural, so both give growth and rate. Where there is nothing to compare the result is nullopt,
// not an empty list. For r_silent the target "n" is an input's symbol, which does not count as an
// output.
TEST(ReadingContentWords, HeadWordsOfTheAskedOutputNormalised) {
  struct Case {
    Reading r;
    std::optional<std::vector<std::string>> want;
  };
  const Case cases[] = {
      {reading("r_culture", 1.0f, "r"), std::vector<std::string>{"growth", "rate"}},
      {reading("r_specific", 1.0f, "mu"), std::vector<std::string>{"growth", "rate"}},
      {reading("r_culture", 1.0f), std::nullopt},            // no target
      {reading("r_culture", 1.0f, "mu"), std::nullopt},      // no such output
      {reading("r_nowhere", 1.0f, "r"), std::nullopt},       // no such procedure
      {reading("r_silent", 1.0f, "n"), std::nullopt},        // no outputs
      {reading("r_doubling", 1.0f, "none"), std::nullopt},   // a meaning with no head word
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reading_content_words(test_model().procedures, c.r), c.want)
        << c.r.key << " " << c.r.target.value_or("(none)");
  }
}

TEST(AskCandidateKeys, FirstNKeysInRankOrder) {
  const ReaderModel rm = ask_build_model(test_model());
  // The candidates below refer to entry 2, so the test must stop here if the model has fewer than
  // three entries.
  ASSERT_GE(rm.entries.size(), 3u);
  // Each candidate holds an index into the entries and a score. Index 2 comes before 0 here, so
  // returning keys in entry order instead of rank order would fail.
  const std::vector<RankedCandidate> two = {{2, 5.0f}, {0, 1.0f}};
  const std::vector<std::string> both = {rm.entries[2].key, rm.entries[0].key};
  // A limit above the number of candidates returns them all.
  EXPECT_EQ(ask_candidate_keys(two, 4, rm), both);
  EXPECT_EQ(ask_candidate_keys(two, 2, rm), both);
  EXPECT_EQ(ask_candidate_keys(two, 1, rm), std::vector<std::string>{rm.entries[2].key});
  EXPECT_TRUE(ask_candidate_keys(two, 0, rm).empty());
  EXPECT_TRUE(ask_candidate_keys({}, 4, rm).empty());
}

TEST(AskRetainReadingsOf, KeepsTheReadingsOfTheRecordsInOrder) {
  const auto keys_of = [](const std::vector<Reading>& readings) {
    std::vector<std::string> keys;
    for (const Reading& r : readings) keys.push_back(r.key);
    return keys;
  };
  // r_specific occurs twice, and both readings must stay. "r_cult" is only the beginning of a
  // procedure's key, so it shows that whole keys are compared.
  const std::vector<Reading> all = {reading("r_specific", 3.0f), reading("r_family", 2.0f),
                                    reading("r_culture", 1.0f), reading("r_specific", 0.5f),
                                    reading("r_cult", 0.4f)};

  // Filtering changes the vector in place, so each part starts from a fresh copy.
  std::vector<Reading> by_procedure = all;
  const std::vector<Procedure> procedures = {test_model().procedures[1], test_model().procedures[0]};
  ask_retain_readings_of(by_procedure, procedures);
  EXPECT_EQ(keys_of(by_procedure), (std::vector<std::string>{"r_specific", "r_culture", "r_specific"}));

  // Relations of the pack are reached through the model's formulas, so only the family's reading
  // remains.
  std::vector<Reading> by_formula = all;
  ask_retain_readings_of(by_formula, std::span<const Formula>(test_model().formulas));
  EXPECT_EQ(keys_of(by_formula), std::vector<std::string>{"r_family"});

  // An empty list of records keeps nothing; it does not mean "no filter".
  std::vector<Reading> by_none = all;
  ask_retain_readings_of(by_none, std::span<const Procedure>());
  EXPECT_TRUE(by_none.empty());
}

}}  // namespace
}  // namespace qd
