// Ranking capabilities for typed words over a small pack of the test's own:
// matching a word against the vocabulary (exact, prefix while typed,
// misspelt), scoring entries (checked against a plain reading of the rule),
// and the search's hits: query bounds, bonuses, ties, limits, scores and
// snippets.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_order.h"
#include "ask/ask_rank.h"
#include "json/json.h"
#include "pack/pack.h"
#include "../support/edit_distance.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string procedure_json(const std::string& key, const std::string& name, const std::string& topic,
                           const std::string& method, const std::string& question = "") {
  std::string p = R"({"key": ")" + key + R"(", "name": ")" + name + R"(", "topic": ")" + topic +
                  R"(", "method": ")" + method + R"(")";
  if (!question.empty()) p += R"(, "questions": [")" + question + R"("])";
  return p + "}";
}

std::string pack_of(const std::vector<std::string>& procedures) {
  std::string pack = R"({"model": "rank_test", "kinds": {}, "relations": [], "forms": [], "procedures": [)";
  for (size_t i = 0; i < procedures.size(); ++i) pack += (i ? "," : "") + procedures[i];
  return pack + "]}";
}

// Thirteen procedures; a word used by one of them weighs ln 14.
const Model& rank_model() {
  static const Model model = load_test_model(pack_of({
      procedure_json("rk_osmotic_pressure", "Osmotic pressure", "membranes", "Pi = c R T",
                     "What is the osmotic pressure of 0.1 M sucrose?"),
      procedure_json("rk_michaelis", "Michaelis constant", "enzymes", "Km from initial rates"),
      procedure_json("rk_menten", "Menten plot", "enzymes", "v against S"),
      procedure_json("rk_mm", "Michaelis-Menten kinetics", "enzymes", "v = Vmax S / (Km + S)"),
      procedure_json("rk_thermal", "Thermal denaturation", "proteins", "melting curve"),
      procedure_json("rk_k", "K factor", "", ""),
      procedure_json("rk_cat", "Cat scan", "", ""),
      // Equal in everything but the key, listed against key order.
      procedure_json("rk_tie_b", "Twin gauge", "", ""),
      procedure_json("rk_tie_a", "Twin gauge", "", ""),
      procedure_json("rk_ab", "Ab", "", ""),
      procedure_json("rk_abc", "Abc", "", ""),
      procedure_json("rk_cut160", "Cut one", "", repeat("\u00e4", 160)),
      procedure_json("rk_cut161", "Cut two", "", repeat("\u00e4", 161)),
  }));
  return model;
}

const ReaderModel& rank_reader() {
  static const ReaderModel rm = ask_build_model(rank_model());
  return rm;
}

JsonValue hits_of(std::string_view text, size_t limit = 100) {
  return parse(ask_rank_with_model(rank_reader(), text, limit));
}

std::vector<std::string> keys_of(const JsonValue& hits) {
  std::vector<std::string> keys;
  for (const JsonValue& h : *hits.as_array()) keys.push_back(*h.find("key")->as_string());
  return keys;
}

double score_of(const JsonValue& hits, std::string_view key) {
  for (const JsonValue& h : *hits.as_array()) {
    if (*h.find("key")->as_string() == key) return std::stod(*h.find("score")->as_number_text());
  }
  ADD_FAILURE() << key << " not ranked";
  return std::nan("");
}

// --- matching one word against the vocabulary --------------------------------------------

struct Match {
  std::string word;
  float strength;
  friend bool operator==(const Match&, const Match&) = default;
};

std::vector<Match> matches(const std::vector<std::string>& vocabulary, std::string_view word, bool open) {
  std::vector<Match> out;
  for (const WordMatch& m : ask_match_vocabulary(vocabulary, word, open)) out.push_back({std::string(m.word), m.strength});
  return out;
}

void PrintTo(const Match& m, std::ostream* os) { *os << "(" << m.word << ", " << m.strength << ")"; }

TEST(AskMatchVocabulary, ExactPrefixAndMisspelt) {
  const std::vector<std::string> vocabulary = {
      "ab",      "abc",       "abcd",          "centrifugal", "centrifuge", "osmotic", "osmotically",
      "pressure", "rate",      "ratio",         "the",         "thermal",    "zeta",    "\u00e5ngstr\u00f6m",
  };
  struct Case {
    const char* word;
    bool open;
    std::vector<Match> want;
  };
  const std::vector<Case> cases = {
      {"", true, {}},
      {"a", true, {}},  // one letter: itself only, and "a" is no word here
      {"ab", false, {{"ab", 1.0f}}},
      // Two letters begin longer words only while typed.
      {"ab", true, {{"ab", 1.0f}, {"abc", 0.85f}, {"abcd", 0.85f}}},
      {"abc", false, {{"abc", 1.0f}, {"abcd", 0.7f}}},
      {"abc", true, {{"abc", 1.0f}, {"abcd", 0.85f}}},
      {"the", true, {{"the", 1.0f}, {"thermal", 0.85f}}},
      {"osmo", false, {{"osmotic", 0.7f}, {"osmotically", 0.7f}}},
      // Below 7 letters one change: substitution, deletion, insertion.
      {"rato", false, {{"rate", 0.65f}, {"ratio", 0.65f}}},
      {"zeat", false, {}},  // two changes (a swap) at 4 letters
      {"zta", false, {}},   // 3 letters: no misspelling
      {"presure", false, {{"pressure", 0.65f}}},
      // From 7 letters two changes, at 0.5.
      {"centrifgual", false, {{"centrifugal", 0.5f}}},  // "centrifuge" is 3 away
      {"osmoticly", false, {{"osmotic", 0.5f}, {"osmotically", 0.5f}}},
      {"pressurexyz", false, {}},  // three extra letters
      // Characters, not bytes: å is one letter.
      {"angstr\u00f6m", false, {{"\u00e5ngstr\u00f6m", 0.65f}}},
      {"\u00e5ngstrom", true, {{"\u00e5ngstr\u00f6m", 0.65f}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches(vocabulary, c.word, c.open), c.want) << c.word << (c.open ? " (open)" : "");
  }
  EXPECT_TRUE(matches({}, "osmotic", true).empty());
}

TEST(AskMatchVocabulary, OnlyTheFirstFortyCharactersAreCompared) {
  const std::string stem = repeat("x", 40);
  // Equal in their first 40 letters: distance 0 there, which matches at
  // the strength of one change.
  EXPECT_EQ(matches({stem + "yyy"}, stem + "zz", false), (std::vector<Match>{{stem + "yyy", 0.65f}}));
  EXPECT_EQ(matches({stem + "yyy"}, repeat("x", 38) + "ab", false), (std::vector<Match>{{stem + "yyy", 0.5f}}));
}

// The edit distance gives up on a row that already exceeds the allowed
// distance; this compares it with a full distance over many word pairs.
TEST(AskMatchVocabulary, MisspeltMatchesAgreeWithFullEditDistance) {
  const std::vector<std::string> stems = {"kinase", "ligase", "lipase", "ligand", "lysine", "lysate",
                                          "glucose", "glycose", "fructose", "sucrose", "sucralose", "lactase",
                                          "plate", "plates", "platelet", "pallet", "petal", "lapel"};
  std::vector<std::string> vocabulary = stems;
  ask_stable_sort(vocabulary, [](const std::string& a, const std::string& b) { return ask_text_before(a, b); });
  for (const std::string& q : stems) {
    std::u32string qc(q.begin(), q.end());
    for (const std::string& v : vocabulary) {
      const std::vector<Match> got = matches({v}, q, false);
      const size_t d = qc.size() < 7 ? 1 : 2;
      std::u32string vc(v.begin(), v.end());
      const bool prefix = v.size() > q.size() && v.compare(0, q.size(), q) == 0;
      const size_t dist = qd::test::edit_distance(qc, vc);
      const size_t diff = qc.size() > vc.size() ? qc.size() - vc.size() : vc.size() - qc.size();
      std::vector<Match> want;
      if (v == q) want = {{v, 1.0f}};
      else if (prefix) want = {{v, 0.7f}};
      else if (diff <= d && dist <= d) want = {{v, dist <= 1 ? 0.65f : 0.5f}};
      EXPECT_EQ(got, want) << q << " / " << v;
    }
  }
}

TEST(AskMatchVocabulary, StrongestFirstThenWordAndAtMostForty) {
  // Prefix matches, the exact word and misspellings mixed in byte order;
  // 20, 21 and 42 words, around the sort's two ways and the cut.
  for (size_t count : {20u, 21u, 42u}) {
    std::vector<std::string> vocabulary = {"cella", "cellb"};  // one change from "cellx"
    for (size_t i = 0; vocabulary.size() < count - 1; ++i) vocabulary.push_back("cellx" + std::to_string(100 + i));
    vocabulary.push_back("cellx");
    ask_stable_sort(vocabulary, [](const std::string& a, const std::string& b) { return ask_text_before(a, b); });
    const std::vector<Match> got = matches(vocabulary, "cellx", true);
    std::vector<Match> want = {{"cellx", 1.0f}};
    for (size_t i = 0; want.size() < count - 2; ++i) want.push_back({"cellx" + std::to_string(100 + i), 0.85f});
    want.push_back({"cella", 0.65f});
    want.push_back({"cellb", 0.65f});
    if (want.size() > 40) want.resize(40);
    EXPECT_EQ(got, want) << count;
  }
}

// --- scoring entries -----------------------------------------------------------------------

// The reader model without its word index and per-text words: scoring then
// asks every phrase of every entry, and snippets read every text again.
ReaderModel without_indexes(const ReaderModel& rm) {
  ReaderModel plain = rm;
  plain.places.clear();
  plain.text_words.clear();
  return plain;
}

void expect_same_candidates(const std::vector<RankedCandidate>& got, const std::vector<RankedCandidate>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].index, want[i].index) << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(got[i].score), std::bit_cast<uint32_t>(want[i].score)) << i;
  }
}

TEST(AskCapabilityCandidates, IndexAgreesWithEveryPhraseAsked) {
  const ReaderModel& rm = rank_reader();
  const ReaderModel plain = without_indexes(rm);
  auto group = [&](const char* word, bool open) { return ask_match_vocabulary(rm.vocabulary, word, open); };
  const std::vector<std::vector<MatchGroup>> queries = {
      {group("osmotic", false)},
      {group("rk", false), group("michaelis", false), group("menten", true)},
      {group("michaelis-menten", false), group("michaelis", false), group("menten", false)},
      {group("enzyme", false), group("kinetic", false), group("v", false)},
      {group("twin", false), group("gauge", true)},
      {group("osmatic", false), group("pressure", false), group("s", false)},
      // A word twice in one group, at two strengths; a word of no phrase.
      {{{"osmotic", 0.5f}, {"osmotic", 1.0f}, {"nowhere", 1.0f}}},
  };
  for (size_t q = 0; q < queries.size(); ++q) {
    SCOPED_TRACE(q);
    expect_same_candidates(ask_capability_candidates(rm, queries[q]), ask_capability_candidates(plain, queries[q]));
  }
}

TEST(AskCapabilityCandidates, EmptyCases) {
  const ReaderModel& rm = rank_reader();
  EXPECT_TRUE(ask_capability_candidates(rm, {}).empty());
  EXPECT_TRUE(ask_capability_candidates(rm, {{{"nowhere", 1.0f}}}).empty());
  EXPECT_TRUE(ask_capability_candidates(rm, {{}}).empty());
  const ReaderModel empty = ask_build_model(Model{});
  EXPECT_TRUE(ask_capability_candidates(empty, {{{"osmotic", 1.0f}}}).empty());
  EXPECT_EQ(ask_rank_with_model(empty, "osmotic", 10), "[]");
}

TEST(AskCapabilityCandidates, EqualScoresFallToTheKey) {
  // 20 and 21 entries alike but for their keys, listed in reverse key order.
  for (size_t count : {20u, 21u}) {
    std::vector<std::string> procedures;
    std::vector<std::string> keys;
    for (size_t i = count; i-- > 0;) {
      keys.insert(keys.begin(), "tw_" + std::to_string(100 + i));
      procedures.push_back(procedure_json("tw_" + std::to_string(100 + i), "Twin", "", ""));
    }
    const Model m = load_test_model(pack_of(procedures));
    const ReaderModel rm = ask_build_model(m);
    const JsonValue hits = parse(ask_rank_with_model(rm, "twin ", 100));
    EXPECT_EQ(keys_of(hits), keys) << count;
  }
}

// --- the search's hits ---------------------------------------------------------------------

TEST(AskRank, QueryWordsAndWhatTheyReach) {
  struct Case {
    std::string text;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {" \t\u00a0", {}},
      // A finished stop word is dropped; one still typed begins words.
      {"the ", {}},
      {"the", {"rk_thermal"}},
      {"os ", {}},
      {"os", {"rk_osmotic_pressure"}},
      {"osm ", {"rk_osmotic_pressure"}},
      {"osmatic pressure ", {"rk_osmotic_pressure"}},
      // The whole word and its two pieces, each a group.
      // The two that hold one piece each score alike: key order.
      {"michaelis-menten ", {"rk_mm", "rk_menten", "rk_michaelis"}},
      // A one-letter piece makes no group: "K factor" is not reached.
      {"k-cat ", {"rk_cat"}},
      // Twelve words count, the thirteenth does not.
      {repeat("xq ", 11) + "osmotic ", {"rk_osmotic_pressure"}},
      {repeat("xq ", 12) + "osmotic ", {}},
      // 200 characters count (not bytes): the end of "osmotic" is cut off,
      // and the rest is still being typed.
      {repeat("\u00a0", 196) + "osmotic", {"rk_osmotic_pressure"}},
      {repeat("\u00a0", 197) + "osmotic", {"rk_osmotic_pressure"}},
      {repeat("\u00a0", 198) + "osmotic", {"rk_osmotic_pressure"}},
      {repeat("\u00a0", 199) + "osmotic", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys_of(hits_of(c.text)), c.keys) << c.text;
}

TEST(AskRank, TypedKeyAndNameBonuses) {
  // The same words with another spacing make the same groups; only the
  // typed text differs.
  const JsonValue key_typed = hits_of("rk osmotic pressure ");
  const JsonValue key_spaced = hits_of("rk  osmotic pressure ");
  EXPECT_EQ(keys_of(key_typed).front(), "rk_osmotic_pressure");
  EXPECT_NEAR(score_of(key_typed, "rk_osmotic_pressure") - score_of(key_spaced, "rk_osmotic_pressure"), 10.0, 0.0015);

  const JsonValue name_part = hits_of("osmotic pres");
  const JsonValue name_spaced = hits_of("osmotic  pres");
  EXPECT_NEAR(score_of(name_part, "rk_osmotic_pressure") - score_of(name_spaced, "rk_osmotic_pressure"), 3.0, 0.0015);

  // One exact name word: (4 x idf) + 4 for the strong word, + 3 for the
  // name word; + 3 more when the typed text (3 characters or more) is part
  // of the name. Two characters never earn that.
  EXPECT_EQ(score_of(hits_of("ab "), "rk_ab"), 17.556);
  EXPECT_EQ(score_of(hits_of("abc "), "rk_abc"), 20.556);
}

TEST(AskRank, TiesAndLimits) {
  struct Case {
    const char* text;
    size_t limit;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"twin ", 100, {"rk_tie_a", "rk_tie_b"}},
      {"twin ", 2, {"rk_tie_a", "rk_tie_b"}},
      {"twin ", 1, {"rk_tie_a"}},
      {"twin ", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys_of(hits_of(c.text, c.limit)), c.keys) << c.text << " " << c.limit;
  EXPECT_EQ(ask_rank_with_model(rank_reader(), "twin ", 0), "[]");
}

TEST(AskRank, HitMembersInOrder) {
  EXPECT_EQ(ask_rank_with_model(rank_reader(), "ab ", 5),
            R"([{"key":"rk_ab","name":"Ab","kind":"procedure","topic":"other","score":17.556,"snippet":""}])");
}

TEST(AskRank, Snippets) {
  struct Case {
    const char* text;
    const char* key;
    std::string snippet;
  };
  const std::vector<Case> cases = {
      // The first text holding a matched word.
      {"sucrose ", "rk_osmotic_pressure", "What is the osmotic pressure of 0.1 M sucrose?"},
      // No text holds one: the method.
      {"membrane ", "rk_osmotic_pressure", "Pi = c R T"},
      {"cut ", "rk_cut160", repeat("\u00e4", 160)},
      {"cut ", "rk_cut161", repeat("\u00e4", 160) + "\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const JsonValue hits = hits_of(c.text);
    bool found = false;
    for (const JsonValue& h : *hits.as_array()) {
      if (*h.find("key")->as_string() != c.key) continue;
      found = true;
      EXPECT_EQ(*h.find("snippet")->as_string(), c.snippet);
    }
    EXPECT_TRUE(found) << c.key;
  }
}

TEST(AskRank, IndexesChangeNoHit) {
  const ReaderModel plain = without_indexes(rank_reader());
  for (const char* text : {"osmotic", "sucrose pressure", "michaelis-menten k", "cut ", "rk ", "twin gauge", "os"}) {
    EXPECT_EQ(ask_rank_with_model(rank_reader(), text, 100), ask_rank_with_model(plain, text, 100)) << text;
  }
}

TEST(AskRank, ScoreRoundedToThreeDecimals) {
  struct Case {
    float score;
    const char* text;
  };
  const std::vector<Case> cases = {
      {12.3456f, "12.346"},
      {10.0f, "10.0"},
      {0.0004f, "0.0"},
      // 62.5 exactly after the widening: halves go away from zero.
      {0.0625f, "0.063"},
      // The float is 2.00049996..., below the half.
      {2.0005f, "2.0"},
      {1e20f, "1.0000000200408773e+20"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_write(ask_hit_score(c.score)), c.text) << c.score;
}

}}  // namespace
}  // namespace qd
