// search.cpp: capability search and its cache.
#include "data/search.h"

#include <algorithm>
#include <cmath>

#include "ask/ask.h"
#include "json/json.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd::desktop {
namespace {

// Decodes one character at a time: `next` runs ahead while `i` stays at the start of the undecided
// one, so the cut never splits a multi-byte character. The result is a view into `text`; an
// all-white text gives an empty one.
std::string_view trim_start(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t next = i;
    if (!is_white_space(utf8_next(text, next))) break;
    i = next;
  }
  return text.substr(i);
}

// A finite JSON number as a 32-bit float; 0 for anything else.
float score_of(const JsonValue* v) {
  // A null `v`, as for a member that is missing, scores 0 as well, so the hit is kept and sorts by
  // that score.
  if (!v || !v->as_number_text()) return 0.0f;
  const std::optional<double> d = num_read_double(*v->as_number_text());
  if (!d || !std::isfinite(*d)) return 0.0f;
  return static_cast<float>(*d);
}

// The view points into `v`'s own string, so `v` must outlive it. A missing or non-string member
// gives an empty view, which search_make_hit takes as no fallback title.
std::string_view search_text_member(const JsonValue& v, std::string_view name) {
  const JsonValue* m = v.find(name);
  return m && m->as_string() ? std::string_view(*m->as_string()) : std::string_view();
}

}  // namespace

SearchHit search_make_hit(std::span<const IndexModel> models, std::string_view model_id,
                          std::string_view key, std::string_view fallback_title,
                          std::string_view fallback_topic, float score) {
  SearchHit hit;
  hit.key = std::string(key);
  if (auto found = data_catalogue_capability(models, model_id, key)) {
    hit.title = found->triple->title;
    hit.topic = found->topic->name;
  } else {
    hit.title = std::string(fallback_title.empty() ? key : fallback_title);
    hit.topic = std::string(fallback_topic);
  }
  // Looked up apart from the capability: a key the catalogue does not list can still get its
  // model's display name.
  const IndexModel* model = data_catalogue_model(models, model_id);
  hit.model_display = model ? model->display : std::string(model_id);
  // The one model of this program; a hit names no other.
  hit.model = kModelId;
  hit.score = score;
  return hit;
}

SearchHit search_make_hit(std::string_view model_id, std::string_view key,
                          std::string_view fallback_title, std::string_view fallback_topic,
                          float score) {
  return search_make_hit(data_catalogue(), model_id, key, fallback_title, fallback_topic, score);
}

std::vector<SearchHit> search_hits_from_ranking(std::string_view ranking, size_t limit,
                                                std::span<const IndexModel> models) {
  std::vector<SearchHit> hits;
  JsonParseResult doc = json_parse(ranking);
  if (!doc.ok() || !doc->as_array()) return hits;
  for (const JsonValue& e : *doc->as_array()) {
    const JsonValue* key = e.find("key");
    if (!key || !key->as_string()) continue;
    hits.push_back(search_make_hit(models, kModelId, *key->as_string(), search_text_member(e, "name"),
                                   search_text_member(e, "topic"), score_of(e.find("score"))));
  }
  // Sorted before the cut, so the order here, not the ranking's, decides which hits survive.
  // Scores b 0.5, z 0.9, a 0.5 become z, a, b, and a limit of 2 keeps z and a. Hits equal in
  // score, model and key stay in ranking order.
  std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
    if (a.score > b.score) return true;
    if (a.score < b.score) return false;  // a NaN compares neither way: equal
    if (a.model != b.model) return a.model < b.model;
    return a.key < b.key;
  });
  if (hits.size() > limit) hits.resize(limit);
  return hits;
}

std::vector<SearchHit> SearchCache::search(std::string_view text, size_t limit,
                                           const RankCapabilities& rank,
                                           std::span<const IndexModel> models) {
  // Trimmed before the cache is consulted, so "  dil" and "dil" share an entry, while "dil " is
  // another query.
  const std::string_view query = trim_start(text);
  if (query.empty()) return {};
  {
    std::lock_guard lock(mutex_);
    // `rank` and `models` are not compared, so calls on one cache must pass equivalent ones.
    // Another limit, even a smaller one, ranks again. The hits are copied out while the lock is
    // still held.
    if (entry_ && entry_->text == query && entry_->limit == limit) return entry_->hits;
  }
  // The lock is not held while the reader ranks: two searches at once may
  // both rank, and the last to finish fills the cache.
  std::vector<SearchHit> hits = search_hits_from_ranking(rank(query, limit), limit, models);
  std::lock_guard lock(mutex_);
  // The entry needs its own string because `query` is a view into the caller's text. If `rank`
  // throws, this is not reached and the earlier entry stays.
  entry_ = Entry{std::string(query), limit, hits};
  return hits;
}

std::vector<SearchHit> search_capabilities(std::string_view text, size_t limit) {
  static SearchCache cache;
  const ModelEntry& entry = data_model_table().front();
  return cache.search(
      text, limit,
      [&](std::string_view query, size_t n) {
        // Runs only on a cache miss, so a repeated search does not call entry.model(). Capturing
        // by reference is enough, as the cache calls `rank` before search returns and does not
        // store it.
        return ask_rank_capabilities(entry.model(), query, n);
      },
      data_catalogue());
}

}  // namespace qd::desktop
