// search.h: capability search. The question reader ranks the model's
// capabilities for the search text; the search completes each hit's title
// and topic from the family catalogue, orders the hits and keeps the best.
//
//   std::vector<SearchHit> hits = search_capabilities("dilution", 60);
//   hits[0].title   // "Dilution of a stock solution (C1 V1 = C2 V2)"
//   hits[0].topic   // "Solution biochemistry"
//
// The side panel searches on every frame with the same text, so the last
// answer is kept in a one-entry cache: a repeated search costs a lock, a
// comparison and a copy.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/data.h"

namespace qd::desktop {

// One search result.
struct SearchHit {
  std::string key;
  std::string title;          // from the catalogue, else the reader's name, else the key
  std::string topic;          // from the catalogue, else the reader's topic
  std::string model_display;  // the model's display name, else its id
  std::string_view model = kModelId;
  float score = 0.0f;

  friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// Ranks the capabilities for a text: the JSON text of an array of hit
// objects, best first, at most `limit` (the question reader's ranking).
using RankCapabilities = std::function<std::string(std::string_view text, size_t limit)>;

// A hit for the capability `key` of the model `model_id`, titled and placed
// from the catalogue `models`; the fallbacks serve a key the catalogue does
// not list.
SearchHit search_make_hit(std::span<const IndexModel> models, std::string_view model_id,
                          std::string_view key, std::string_view fallback_title,
                          std::string_view fallback_topic, float score);
// The same with the process-wide catalogue.
SearchHit search_make_hit(std::string_view model_id, std::string_view key,
                          std::string_view fallback_title, std::string_view fallback_topic,
                          float score);

// The hits of a ranking answer, ordered (higher score first, then model,
// then key, in byte order) and cut to `limit`. An answer that is not a JSON
// array gives none; elements without a string "key" are skipped.
std::vector<SearchHit> search_hits_from_ranking(std::string_view ranking, size_t limit,
                                                std::span<const IndexModel> models);

// A search with its one-entry cache of the last text and limit.
class SearchCache {
 public:
  // The hits for the text with white space removed at its start (the end is
  // kept: it is what the user is typing); empty for an all-white text,
  // without touching the cache.
  std::vector<SearchHit> search(std::string_view text, size_t limit,
                                const RankCapabilities& rank,
                                std::span<const IndexModel> models);

 private:
  struct Entry {
    std::string text;
    size_t limit = 0;
    std::vector<SearchHit> hits;
  };
  std::mutex mutex_;
  std::optional<Entry> entry_;  // guarded by mutex_
};

// The process-wide search: the Model's question reader, the catalogue and
// one cache. Any thread.
std::vector<SearchHit> search_capabilities(std::string_view text, size_t limit);

}  // namespace qd::desktop
