// Capability search: hits from the reader's ranking, their order and limit,
// titles and topics from the catalogue, the one-entry cache, and the
// process-wide search over the bundled model.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/data.h"
#include "data/search.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// Hand-written JSON rankings go through search_hits_from_ranking, and the tests check which hits
// come back, in what order and with which titles. A SearchCache is then driven with a ranking
// function that counts its calls, so a search served from the cache shows as a count that did not
// move. The last test runs search_capabilities on the bundled model and compares its hits with the
// catalogue. keys_of reduces hits to their keys in order, so one comparison checks both membership
// and order.
std::vector<std::string> keys_of(const std::vector<SearchHit>& hits) {
  std::vector<std::string> keys;
  for (const SearchHit& h : hits) keys.push_back(h.key);
  return keys;
}

// --- hits from a ranking -----------------------------------------------------------------

TEST(SearchHits, OrderedByScoreThenKey) {
  // Equal scores come out in key order, whatever order the reader gave.
  const std::string ranking =
      R"([{"key": "cmb_serial_dilution", "score": 0.5},)"
      R"( {"key": "cmb_c1v1_dilution", "score": 0.5},)"
      R"( {"key": "cmb_ionic_strength", "score": 0.75},)"
      R"( {"key": "cmb_buffer_capacity", "score": 0.5}])";
  const std::vector<SearchHit> hits = search_hits_from_ranking(ranking, 60, data_catalogue());
  EXPECT_EQ(keys_of(hits), (std::vector<std::string>{"cmb_ionic_strength", "cmb_buffer_capacity",
                                                     "cmb_c1v1_dilution", "cmb_serial_dilution"}));
  EXPECT_FLOAT_EQ(hits[0].score, 0.75f);
}

TEST(SearchHits, LimitKeepsTheBest) {
  // 25 hits scored 0.01 .. 0.25 in a shuffled order; limit 6 keeps the six best.
  std::string ranking = "[";
  for (int i = 0; i < 25; ++i) {
    // 7 and 25 share no factor, so n takes each value from 1 to 25 once: i = 0, 1, 2, 3, 4 gives
    // 1, 8, 15, 22, 4.
    const int n = (i * 7) % 25 + 1;
    if (i > 0) ranking += ",";
    ranking += R"({"key": "k)" + std::string(n < 10 ? "0" : "") + std::to_string(n) +
               R"(", "score": )" + std::to_string(n / 100.0) + "}";
  }
  ranking += "]";
  EXPECT_EQ(keys_of(search_hits_from_ranking(ranking, 6, data_catalogue())),
            (std::vector<std::string>{"k25", "k24", "k23", "k22", "k21", "k20"}));
  // A limit of 0 means no hits, not "no limit".
  EXPECT_TRUE(search_hits_from_ranking(ranking, 0, data_catalogue()).empty());
}

TEST(SearchHits, ElementsAndScoresThatDoNotRead) {
  const std::string ranking =
      R"([{"name": "no key"}, {"key": 5}, "text", null,)"
      R"( {"key": "b", "score": null}, {"key": "a", "score": "0.9"}, {"key": "c", "score": 1e400},)"
      R"( {"key": "d", "score": 0.25}])";
  // The first four elements have no string key and are dropped. A null score, a score in quotes
  // and 1e400, which overflows, count as 0 but keep their hit, so a, b and c tie behind d and fall
  // into key order.
  const std::vector<SearchHit> hits = search_hits_from_ranking(ranking, 60, data_catalogue());
  EXPECT_EQ(keys_of(hits), (std::vector<std::string>{"d", "a", "b", "c"}));
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_EQ(hits[i].score, 0.0f) << hits[i].key;
  // Text that is not one whole JSON array gives no hits and no error, even when an array is
  // followed by stray characters.
  for (const char* text : {"", "{}", R"({"key": "a"})", "not json", "[1, 2] x"})
    EXPECT_TRUE(search_hits_from_ranking(text, 60, data_catalogue()).empty()) << text;
}

TEST(SearchHits, TitlesAndTopicsFromTheCatalogue) {
  const std::string ranking =
      R"([{"key": "cmb_nucleic_acid_a260", "name": "reader's name", "topic": "DNA and RNA / quantification", "score": 3},)"
      R"( {"key": "cmb_unlisted", "name": "Unlisted capability", "topic": "elsewhere", "score": 2},)"
      R"( {"key": "cmb_nameless", "name": "", "score": 1}, {"key": "cmb_named_number", "name": 7, "topic": 8}])";
  // The catalogue's title and topic win over the reader's for a key it lists. For the others the
  // reader's name is used, then the key when the name is empty or not a string; a topic that is
  // absent or a number becomes empty. The last element has no score, so it sorts behind the score
  // of 1.
  const std::vector<SearchHit> hits = search_hits_from_ranking(ranking, 60, data_catalogue());
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].title, "Nucleic acid concentration from A260");
  EXPECT_EQ(hits[0].topic, "DNA and RNA");
  EXPECT_EQ(hits[1].title, "Unlisted capability");
  EXPECT_EQ(hits[1].topic, "elsewhere");
  EXPECT_EQ(hits[2].title, "cmb_nameless");
  EXPECT_EQ(hits[2].topic, "");
  EXPECT_EQ(hits[3].title, "cmb_named_number");
  EXPECT_EQ(hits[3].topic, "");
  for (const SearchHit& h : hits) {
    EXPECT_EQ(h.model, "cell_molecular_biology");
    EXPECT_EQ(h.model_display, "Cell and Molecular Biology");
  }
}

TEST(SearchHits, MakeHitWithoutTheModel) {
  // With an empty index there is no display name to look up, so the model's id stands in for it.
  const SearchHit hit = search_make_hit(std::vector<IndexModel>{}, kModelId, "cmb_a", "A", "T", 1.5f);
  EXPECT_EQ(hit, (SearchHit{"cmb_a", "A", "T", "cell_molecular_biology", kModelId, 1.5f}));
}

// --- the cache ---------------------------------------------------------------------------------

// A ranking that counts its calls and keeps what it was asked.
struct CountingRank {
  int calls = 0;
  std::vector<std::pair<std::string, size_t>> asked;
  // The returned function holds a pointer to this object, so the CountingRank must outlive it.
  // Functions from separate fn() calls add to the same count.
  RankCapabilities fn() {
    return [this](std::string_view text, size_t limit) -> std::string {
      ++calls;
      // The text is copied because the view need not stay valid after the call.
      asked.emplace_back(std::string(text), limit);
      if (limit == 0) return std::string("[]");
      return R"([{"key": "cmb_c1v1_dilution", "score": 1}, {"key": "cmb_serial_dilution", "score": 1}])";
    };
  }
};

TEST(SearchCache, RepeatedSearchIsServedFromTheCache) {
  SearchCache cache;
  CountingRank rank;
  const std::vector<SearchHit> first = cache.search("dilution", 60, rank.fn(), data_catalogue());
  EXPECT_EQ(keys_of(first), (std::vector<std::string>{"cmb_c1v1_dilution", "cmb_serial_dilution"}));
  EXPECT_EQ(rank.calls, 1);
  EXPECT_EQ(cache.search("dilution", 60, rank.fn(), data_catalogue()), first);
  // White space at the start makes no difference.
  EXPECT_EQ(cache.search(" \t\u00a0dilution", 60, rank.fn(), data_catalogue()), first);
  // Three searches, one ranking: the leading tab, space and no-break space were dropped before the
  // text was compared with the entry.
  EXPECT_EQ(rank.calls, 1);
  // White space at the end does: the user is still typing.
  EXPECT_EQ(cache.search("dilution ", 60, rank.fn(), data_catalogue()), first);
  EXPECT_EQ(rank.calls, 2);
  EXPECT_EQ(rank.asked.back().first, "dilution ");
  // Another limit ranks again and replaces the entry.
  cache.search("dilution ", 6, rank.fn(), data_catalogue());
  EXPECT_EQ(rank.calls, 3);
  cache.search("dilution ", 60, rank.fn(), data_catalogue());
  // Limit 60 had been ranked for this text before, but the search with limit 6 took over the
  // single entry, so a fourth call is needed.
  EXPECT_EQ(rank.calls, 4);
  EXPECT_EQ(rank.asked.back().second, 60u);
}

TEST(SearchCache, BlankTextLeavesTheCacheAlone) {
  SearchCache cache;
  CountingRank rank;
  cache.search("dilution", 60, rank.fn(), data_catalogue());
  for (const char* text : {"", "   ", "\u3000\n"}) {
    EXPECT_TRUE(cache.search(text, 60, rank.fn(), data_catalogue()).empty()) << text;
  }
  // Blank text, the ideographic space U+3000 included, is answered before the ranking is asked.
  EXPECT_EQ(rank.calls, 1);
  cache.search("dilution", 60, rank.fn(), data_catalogue());
  EXPECT_EQ(rank.calls, 1);  // still the entry of the first search
}

TEST(SearchCache, LimitZeroIsEmptyAndCached) {
  SearchCache cache;
  CountingRank rank;
  EXPECT_TRUE(cache.search("dilution", 0, rank.fn(), data_catalogue()).empty());
  EXPECT_TRUE(cache.search("dilution", 0, rank.fn(), data_catalogue()).empty());
  // An empty result is an entry like any other; the second search must not rank again just because
  // the first found nothing.
  EXPECT_EQ(rank.calls, 1);
}

// --- the process-wide search --------------------------------------------------------------------

TEST(SearchCapabilities, BundledModel) {
  const std::vector<SearchHit> hits = search_capabilities("dilution", 60);
  ASSERT_GE(hits.size(), 2u);
  // Compared as sets: these two must lead the list, but which of them comes first is left open.
  EXPECT_EQ((std::set<std::string>{hits[0].key, hits[1].key}),
            (std::set<std::string>{"cmb_c1v1_dilution", "cmb_serial_dilution"}));
  for (const SearchHit& h : hits) {
    EXPECT_EQ(h.model_display, "Cell and Molecular Biology");
    auto listed = data_catalogue_capability(kModelId, h.key);
    ASSERT_TRUE(listed) << h.key;
    EXPECT_EQ(h.title, listed->triple->title);
    EXPECT_EQ(h.topic, listed->topic->name);
  }
  EXPECT_EQ(search_capabilities("dilution", 60), hits);
  EXPECT_TRUE(search_capabilities("  ", 60).empty());
  EXPECT_LE(search_capabilities("dilution", 1).size(), 1u);
}

}}  // namespace
}  // namespace qd::desktop
