// The question reader's orderings: byte order of texts, scores with -0 and
// NaN, each ordering's keys and tie-breaks, and the stable sort on both
// sides of its insertion limit (20 and 21 records).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_order.h"
#include "pack/pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A reading as the orderings see it, with its place of production so a test
// can tell equivalent records apart.
struct TestReading {
  float score;
  std::string key;
  int seq;
};

std::vector<int> seqs(const std::vector<TestReading>& v) {
  std::vector<int> out;
  for (const auto& r : v) out.push_back(r.seq);
  return out;
}

int sign(int c) { return (c > 0) - (c < 0); }

TEST(AskOrderText, ComparesUnsignedBytesWithPrefixFirst) {
  const struct {
    std::string_view a, b;
    int expected;  // sign of a compared with b
  } cases[] = {
      {"", "", 0},
      {"", "a", -1},
      {"angle", "angle of inclination", -1},  // a prefix comes first
      {"A", "a", -1},                         // every uppercase ASCII letter before lowercase
      {"Z", "a", -1},
      {"zeta", "\xc3\xa9tat", -1},    // "état": a non-ASCII letter after all of ASCII
      {"\x7f", "\x80", -1},           // no sign extension of char
      {"\xc2\xb5m", "\xc3\xa9", -1},  // "µm" before "é": lead bytes c2 < c3
      {"\xc3\xa9", "\xc3\xbc", -1},   // "é" before "ü"
      {"e\xcc\x81", "\xc3\xa9", -1},  // decomposed "é" is not folded to the composed one
      {std::string_view("a\0", 2), "a", 1},
      {std::string_view("a\0b", 3), "a\x01", -1},  // an inner NUL is a byte like any other
      {"cmb_centrifuge_rcf", "cmb_centrifuge_rpm", -1},
      {"same", "same", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.a)) + " vs " + testing::PrintToString(std::string(c.b)));
    EXPECT_EQ(sign(ask_compare_bytes(c.a, c.b)), c.expected);
    EXPECT_EQ(sign(ask_compare_bytes(c.b, c.a)), -c.expected);
    EXPECT_EQ(ask_text_before(c.a, c.b), c.expected < 0);
  }
}

TEST(AskOrderScore, HighestFirstWithNaNLastIsAStrictWeakOrder) {
  const float pool[] = {kNaN, -kNaN, -kInf, -1.0f, -0.0f, 0.0f, 1e-45f, 0.5f, kInf};
  for (float a : pool) {
    EXPECT_FALSE(ask_score_before(a, a)) << a;
    for (float b : pool) {
      if (ask_score_before(a, b)) {
        EXPECT_FALSE(ask_score_before(b, a)) << a << " " << b;
      }
      for (float c : pool) {
        if (ask_score_before(a, b) && ask_score_before(b, c)) {
          EXPECT_TRUE(ask_score_before(a, c));
        }
        const bool ab_eq = !ask_score_before(a, b) && !ask_score_before(b, a);
        const bool bc_eq = !ask_score_before(b, c) && !ask_score_before(c, b);
        const bool ac_eq = !ask_score_before(a, c) && !ask_score_before(c, a);
        if (ab_eq && bc_eq) {
          EXPECT_TRUE(ac_eq) << a << " " << b << " " << c;
        }
      }
    }
  }
  EXPECT_TRUE(ask_score_before(-kInf, kNaN));  // NaN after every number
  EXPECT_FALSE(ask_score_before(kNaN, -kInf));
  EXPECT_EQ(ask_compare_scores(0.0f, -0.0f), 0);  // the next key decides
  EXPECT_EQ(ask_compare_scores(kNaN, -kNaN), 0);
  EXPECT_EQ(ask_compare_scores(2.0f, 1.0f), -1);
}

TEST(AskOrderScore, NaNNeverWinsAMaximum) {
  // A running maximum kept with ask_score_before: a NaN neither takes the
  // place of a number nor keeps it from a later number.
  const float scores[] = {kNaN, 0.25f, kNaN, 0.75f, kNaN, 0.5f};
  float best = kNaN;
  for (float s : scores)
    if (ask_score_before(s, best)) best = s;
  EXPECT_EQ(best, 0.75f);
}

// 21 readings with ties of score and key, -0 beside +0, infinities and NaN
// scores; the 21st (seq 20) ties with seq 7.
std::vector<TestReading> twenty_one_readings() {
  return {
      {1.5f, "cmb_centrifuge_rpm", 0},
      {kNaN, "a", 1},
      {1.5f, "cmb_centrifuge_rcf", 2},
      {0.0f, "b", 3},
      {-0.0f, "a", 4},
      {2.0f, "\xc3\xa9", 5},
      {2.0f, "Z", 6},
      {kNaN, "Z", 7},
      {1.5f, "cmb_centrifuge_rcf", 8},
      {-kInf, "a", 9},
      {kInf, "b", 10},
      {0.0f, "a", 11},
      {1.5f, "cmb_centrifuge_rpm", 12},
      {2.0f, "z", 13},
      {kNaN, "a", 14},
      {-1.0f, "a", 15},
      {2.0f, "Z", 16},
      {0.5f, "b", 17},
      {1.5f, "cmb_centrifuge", 18},
      {0.0f, "b", 19},
      {kNaN, "Z", 20},
  };
}

TEST(AskOrderReading, TwentyAndTwentyOneRecordsSortAlike) {
  // By hand: inf; 2.0 by key Z Z z é; 1.5 by key, "cmb_centrifuge" a
  // prefix of the others, rcf before rpm; 0.5; +0 and -0 together by key;
  // -1; -inf; NaNs last, by key.
  const std::vector<int> expected21 = {10, 6, 16, 13, 5, 18, 2, 8, 0, 12, 17,
                                       4,  11, 3, 19, 15, 9, 7, 20, 1, 14};
  std::vector<int> expected20 = expected21;
  std::erase(expected20, 20);

  std::vector<TestReading> v21 = twenty_one_readings();
  std::vector<TestReading> v20(v21.begin(), v21.end() - 1);
  ASSERT_EQ(v20.size(), kAskInsertionSortLimit);  // insertion
  ask_stable_sort(v20, reading_order{});
  ask_stable_sort(v21, reading_order{});  // library stable sort
  EXPECT_EQ(seqs(v20), expected20);
  EXPECT_EQ(seqs(v21), expected21);
}

TEST(AskOrderReading, EdgeCasesOfTies) {
  const struct {
    const char* what;
    std::vector<TestReading> in;
    std::vector<int> expected;
  } cases[] = {
      {"equal scores: rcf before rpm", {{3.0f, "cmb_centrifuge_rpm", 0}, {3.0f, "cmb_centrifuge_rcf", 1}}, {1, 0}},
      {"equal score and key: as produced", {{3.0f, "k", 0}, {3.0f, "k", 1}, {3.0f, "k", 2}}, {0, 1, 2}},
      {"-0 and +0 equal: the key decides", {{-0.0f, "b", 0}, {0.0f, "a", 1}}, {1, 0}},
      {"+0 and -0 equal: the key decides", {{0.0f, "b", 0}, {-0.0f, "a", 1}}, {1, 0}},
      {"a NaN score after the lowest number", {{kNaN, "a", 0}, {-kInf, "b", 1}, {-1.0f, "c", 2}}, {2, 1, 0}},
      {"all NaN: by key", {{kNaN, "b", 0}, {kNaN, "a", 1}, {-kNaN, "a", 2}}, {1, 2, 0}},
      {"one record", {{kNaN, "a", 0}}, {0}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto v = c.in;
    ask_stable_sort(v, reading_order{});
    EXPECT_EQ(seqs(v), c.expected);
  }
}

// Any stable sort with the same test gives one result: the one that orders
// equivalent records by their place in the input. Sorting by the test with
// the place as last key, through the unstable std::sort, gives it without
// relying on stability.
template <class T, class Less>
std::vector<T> reference_sort(std::vector<T> v, Less less) {
  std::sort(v.begin(), v.end(), [&](const T& a, const T& b) {
    if (less(a, b)) return true;
    if (less(b, a)) return false;
    return a.seq < b.seq;
  });
  return v;
}

TEST(AskOrderSort, BothSidesOfTheLimitMatchAnyStableSort) {
  const float scores[] = {kNaN, -kInf, -0.0f, 0.0f, 0.5f, 1.0f, kInf};
  const char* keys[] = {"a", "A", "ab", "b", "\xc3\xa9", ""};
  std::mt19937 rng(20261212);
  for (size_t n : {2, 3, 19, 20, 21, 22, 64}) {
    for (int round = 0; round < 200; ++round) {
      std::vector<TestReading> v;
      for (size_t i = 0; i < n; ++i)
        v.push_back({scores[rng() % std::size(scores)], keys[rng() % std::size(keys)], static_cast<int>(i)});
      const auto expected = reference_sort(v, reading_order{});
      ask_stable_sort(v, reading_order{});
      ASSERT_EQ(seqs(v), seqs(expected)) << n << " records, round " << round;
    }
  }
}

struct TestEntry {
  std::string key;
};
struct TestCandidate {
  uint64_t index;
  float score;
};

TEST(AskOrderCandidate, TiesFallToTheEntryKey) {
  const std::vector<TestEntry> entries = {{"t_serial"}, {"t_dilution"}, {"T_upper"}, {"t_dilution_x"}};
  std::vector<TestCandidate> cands = {
      {0, 1.0f}, {3, 1.0f}, {1, 1.0f}, {2, 1.0f}, {0, 2.0f}, {1, kNaN}, {3, -0.0f}, {2, 0.0f},
  };
  ask_stable_sort(cands, candidate_order{entries});
  const std::vector<std::pair<uint64_t, float>> expected = {
      {0, 2.0f}, {2, 1.0f}, {1, 1.0f}, {3, 1.0f}, {0, 1.0f}, {2, 0.0f}, {3, -0.0f}, {1, kNaN},
  };
  ASSERT_EQ(cands.size(), expected.size());
  for (size_t i = 0; i < cands.size(); ++i) {
    EXPECT_EQ(cands[i].index, expected[i].first) << i;
  }
}

TEST(AskOrderCandidate, SameEntryKeepsItsOrderAndABadIndexGoesLast) {
  const std::vector<TestEntry> entries = {{"b"}, {"a"}};
  struct Seq : TestCandidate {
    int seq;
  };
  std::vector<Seq> cands = {{{1, 1.0f}, 0}, {{7, 1.0f}, 1}, {{0, 1.0f}, 2}, {{1, 1.0f}, 3}, {{9, 1.0f}, 4}};
  ask_stable_sort(cands, candidate_order{entries});
  std::vector<int> order;
  for (const auto& c : cands) order.push_back(c.seq);
  EXPECT_EQ(order, (std::vector<int>{0, 3, 2, 1, 4}));
}

TEST(AskOrderWordMatch, FortyOneMatchesKeepTheFortyStrongest) {
  // Equal strengths: the words in byte order decide which stay, so the
  // non-ASCII word is the one cut, whatever the order the matches came in.
  std::vector<WordMatch> matches;
  const std::vector<std::string_view> weak = {"zeta", "\xc3\xa9" "cart", "Beta", "alpha", "Zeta", "beta"};
  std::vector<std::string> strong;
  for (int i = 0; i < 35; ++i) strong.push_back("s" + std::to_string(100 + i));
  for (size_t i = 0; i < weak.size(); ++i) {
    matches.push_back({weak[i], 0.5f});
    for (size_t k = i; k < strong.size(); k += weak.size()) matches.push_back({strong[k], 1.0f});
  }
  ASSERT_EQ(matches.size(), 41u);
  ask_stable_sort(matches, word_match_order{});
  matches.resize(40);
  for (int i = 0; i < 35; ++i) EXPECT_EQ(matches[i].word, strong[i]);
  std::vector<std::string_view> tail;
  for (size_t i = 35; i < 40; ++i) tail.push_back(matches[i].word);
  EXPECT_EQ(tail, (std::vector<std::string_view>{"Beta", "Zeta", "alpha", "beta", "zeta"}));
}

ProcInput input_of(std::string type_name, std::string kind) {
  ProcInput in;
  in.type_name = std::move(type_name);
  in.kind = std::move(kind);
  return in;
}

TEST(AskOrderInputTypeKind, EmptyTypeIsNumberAndSortsByTypeThenKind) {
  EXPECT_EQ(input_type_kind(input_of("", "length")), (InputTypeKind{"number", "length"}));
  EXPECT_EQ(input_type_kind(input_of("text", "length")), (InputTypeKind{"text", "length"}));

  std::vector<InputTypeKind> pairs;
  for (const auto& [type, kind] : std::vector<std::pair<std::string, std::string>>{
           {"", "length"}, {"text", "length"}, {"integer", "length"}, {"number", "area"}, {"choice", "Z"}})
    pairs.push_back(input_type_kind(input_of(type, kind)));
  ask_stable_sort(pairs, input_type_kind_order{});
  const std::vector<InputTypeKind> expected = {
      {"choice", "Z"}, {"integer", "length"}, {"number", "area"}, {"number", "length"}, {"text", "length"}};
  EXPECT_EQ(pairs, expected);
}

TEST(AskOrderRivalWord, ByteOrder) {
  std::vector<std::string_view> words = {"zeta", "Zeta", "\xc3\xa9", "alpha", "Alpha", "al"};
  ask_stable_sort(words, rival_word_order{});
  EXPECT_EQ(words, (std::vector<std::string_view>{"Alpha", "Zeta", "al", "alpha", "zeta", "\xc3\xa9"}));
}

TEST(AskOrderLabelEntry, MapEntriesComeOutByPhraseThenKindThenRole) {
  PackNameMap<PackLabel> labels;
  labels["angle of inclination"] = {"angle", "plain"};
  labels["\xc3\xa9mission"] = {"wavelength", "emission"};
  labels["angle"] = {"angle", "plain"};
  labels["zenith"] = {"angle", "plain"};
  labels["Angle"] = {"angle", "initial"};
  const auto entries = ask_sorted_label_entries(labels);
  std::vector<std::string_view> phrases;
  for (const auto& e : entries) phrases.push_back(e.phrase);
  EXPECT_EQ(phrases,
            (std::vector<std::string_view>{"Angle", "angle", "angle of inclination", "zenith", "\xc3\xa9mission"}));
  EXPECT_EQ(entries[0].role, "initial");

  // Phrases differ in a map; the kind and then the role still order
  // entries that share one.
  const label_entry_order less;
  EXPECT_TRUE(less({"p", "angle", "plain"}, {"p", "length", "initial"}));
  EXPECT_TRUE(less({"p", "angle", "final"}, {"p", "angle", "plain"}));
  EXPECT_FALSE(less({"p", "angle", "plain"}, {"p", "angle", "plain"}));
}

TEST(AskOrderOverlap, CountHighestFirstAndTiesKeepBuildingOrder) {
  FormulaSymbol sym[5];
  std::vector<SymbolOverlap> symbols = {{1, &sym[0]}, {3, &sym[1]}, {3, &sym[2]}, {0, &sym[3]}, {2, &sym[4]}};
  ask_stable_sort(symbols, symbol_overlap_order{});
  std::vector<const FormulaSymbol*> got;
  for (const auto& s : symbols) got.push_back(s.symbol);
  EXPECT_EQ(got, (std::vector<const FormulaSymbol*>{&sym[1], &sym[2], &sym[4], &sym[0], &sym[3]}));

  // The symbol text is not a key: "z" stays ahead of "a" at equal counts,
  // so the first two records tie and no output is taken from them.
  std::vector<OutputOverlap> outputs = {{2, "z"}, {1, "m"}, {2, "a"}};
  ask_stable_sort(outputs, output_overlap_order{});
  EXPECT_EQ(outputs[0].symbol, "z");
  EXPECT_EQ(outputs[1].symbol, "a");
  EXPECT_EQ(outputs[0].count, outputs[1].count);
  EXPECT_EQ(outputs[2].symbol, "m");
}

TEST(AskOrderOverlap, LongListsStayStable) {
  // Past the insertion limit too, equal counts keep the outputs' order.
  std::vector<std::string> names;
  std::vector<OutputOverlap> outputs;
  for (int i = 0; i < 30; ++i) names.push_back("o" + std::to_string(100 + i));
  for (int i = 0; i < 30; ++i) outputs.push_back({static_cast<uint64_t>(i % 3), names[i]});
  ask_stable_sort(outputs, output_overlap_order{});
  for (size_t i = 1; i < outputs.size(); ++i) {
    ASSERT_GE(outputs[i - 1].count, outputs[i].count) << i;
    if (outputs[i - 1].count == outputs[i].count) {
      ASSERT_LT(outputs[i - 1].symbol, outputs[i].symbol) << i;
    }
  }
}

}}  // namespace
}  // namespace qd
