// Ranking capabilities for a few typed words: each word matched against the
// vocabulary, each entry scored by the phrases that hold the matches, and
// the search box's hits written from the best entries.

#include "ask/ask.h"
#include "ask/ask_rank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <optional>
#include <span>

#include "text/tokens.h"
#include "json/json.h"
#include "pack/value_words.h"
#include "runtime/py_text.h"
#include "text/unicode_text.h"

namespace qd {
namespace {

// Bounds that keep a keystroke's work small.
constexpr size_t kMaxQueryChars = 200;
constexpr size_t kMaxQueryWords = 12;
constexpr size_t kMaxMatches = 40;
constexpr size_t kMaxCompareChars = 40;  // characters an edit distance looks at
constexpr size_t kSnippetChars = 160;

constexpr float kExact = 1.0f;
constexpr float kPrefixOpen = 0.85f;  // the last word, still being typed
constexpr float kPrefixClosed = 0.7f;
constexpr float kOneEdit = 0.65f;
constexpr float kTwoEdits = 0.5f;

constexpr float kNameWordsBonus = 4.0f;
constexpr float kNameMatchBonus = 3.0f;
constexpr float kKeyTypedBonus = 10.0f;
constexpr float kNameTypedBonus = 3.0f;

// The first kMaxCompareChars characters of a word, how many it has in all,
// and which of 64 classes (the code point modulo 64) the kept ones fall in.
struct WordChars {
  char32_t chars[kMaxCompareChars];
  size_t kept = 0;
  size_t total = 0;
  uint64_t classes = 0;
};

void read_word_chars(std::string_view word, WordChars& out) {
  out.kept = 0;
  out.total = 0;
  out.classes = 0;
  for (size_t i = 0; i < word.size(); ++out.total) {
    const unsigned char b = static_cast<unsigned char>(word[i]);
    const char32_t c = b < 0x80 ? (++i, char32_t{b}) : utf8_next_or_replacement(word, i);
    if (out.kept < kMaxCompareChars) {
      out.chars[out.kept++] = c;
      out.classes |= uint64_t{1} << (c & 63);
    }
  }
}

// A lower bound of the edit distance: a class of characters that one word
// has and the other lacks costs at least one edit of its own (every such
// character must go or change), so the count of such classes on either side
// cannot exceed the distance.
size_t missing_classes(uint64_t a, uint64_t b) {
  return static_cast<size_t>(std::max(std::popcount(a & ~b), std::popcount(b & ~a)));
}

// The Levenshtein distance of a and b when it is at most d, else d + 1.
// Only the band |i - j| <= d is computed: a cell outside it is at least
// |i - j| > d, and every value is capped at d + 1, which keeps the values
// at most d exact. A row whose every entry exceeds d ends the work: no
// later row can come back below its smallest entry.
size_t bounded_edit_distance(std::span<const char32_t> a, std::span<const char32_t> b, size_t d) {
  const size_t over = d + 1;
  size_t rows[2][kMaxCompareChars + 2];
  size_t* prev = rows[0];
  size_t* cur = rows[1];
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = std::min(j, over);
  for (size_t i = 1; i <= a.size(); ++i) {
    const size_t lo = i > d ? i - d : 1;
    const size_t hi = std::min(b.size(), i + d);
    cur[lo - 1] = lo == 1 ? std::min(i, over) : over;
    size_t row_min = cur[lo - 1];
    for (size_t j = lo; j <= hi; ++j) {
      const size_t substitute = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, substitute, over});
      row_min = std::min(row_min, cur[j]);
    }
    // The next row reads one cell past this row's band.
    if (hi < b.size()) cur[hi + 1] = over;
    if (row_min > d) return over;
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

// q is never empty here; most words part from it at the first byte.
bool starts_with_longer(std::string_view v, std::string_view q) {
  return v.size() > q.size() && v[0] == q[0] && v.substr(0, q.size()) == q;
}

// Every match of the groups folded by word: the largest strength, and
// whether any match of the word is exact or stronger.
struct MatchedWord {
  std::string_view word;
  float best = 0.0f;
  bool strong = false;
};

std::vector<MatchedWord> matched_words(const std::vector<MatchGroup>& groups) {
  std::vector<MatchedWord> all;
  for (const MatchGroup& g : groups) {
    for (const WordMatch& m : g) all.push_back({m.word, 0.0f, false});
  }
  std::sort(all.begin(), all.end(),
            [](const MatchedWord& a, const MatchedWord& b) { return ask_text_before(a.word, b.word); });
  all.erase(std::unique(all.begin(), all.end(),
                        [](const MatchedWord& a, const MatchedWord& b) { return a.word == b.word; }),
            all.end());
  for (const MatchGroup& g : groups) {
    for (const WordMatch& m : g) {
      auto it = std::lower_bound(all.begin(), all.end(), m.word,
                                 [](const MatchedWord& a, std::string_view w) { return ask_text_before(a.word, w); });
      // A NaN strength never becomes the largest.
      if (m.strength > it->best) it->best = m.strength;
      if (m.strength >= kExact) it->strong = true;
    }
  }
  return all;
}

const MatchedWord* find_matched(const std::vector<MatchedWord>& words, std::string_view w) {
  auto it = std::lower_bound(words.begin(), words.end(), w,
                             [](const MatchedWord& a, std::string_view x) { return ask_text_before(a.word, x); });
  return it != words.end() && it->word == w ? &*it : nullptr;
}

float idf_of(const ReaderModel& rm, const std::string& word) {
  const auto it = rm.idf.find(word);
  return it == rm.idf.end() ? 0.0f : it->second;
}

// The index of a word in the sorted vocabulary, or none.
std::optional<size_t> vocabulary_index(const std::vector<std::string>& vocabulary, std::string_view w) {
  auto it = std::lower_bound(vocabulary.begin(), vocabulary.end(), w,
                             [](const std::string& a, std::string_view x) { return ask_text_before(a, x); });
  if (it == vocabulary.end() || *it != w) return std::nullopt;
  return static_cast<size_t>(it - vocabulary.begin());
}

// Each entry's score before the name bonus: per group, the best (phrase
// weight x strength) x idf over the group's matches and the entry's phrases
// that hold them, summed in group order. Asked of every phrase of every
// entry, as the rule reads.
std::vector<float> sums_through_phrases(const ReaderModel& rm, const std::vector<MatchGroup>& groups) {
  std::vector<float> sums(rm.entries.size(), 0.0f);
  for (size_t i = 0; i < rm.entries.size(); ++i) {
    for (const MatchGroup& g : groups) {
      float v = 0.0f;
      for (const WordMatch& m : g) {
        const std::string word(m.word);
        for (const WeightedPhrase& p : rm.entries[i].phrases) {
          if (!p.words.contains(word)) continue;
          const float x = (p.weight * m.strength) * idf_of(rm, word);
          // A NaN product never replaces the best so far.
          if (x > v) v = x;
        }
      }
      sums[i] = sums[i] + v;
    }
  }
  return sums;
}

// The same sums through the phrases that hold each matched word, which a
// keystroke needs: an entry no match reaches adds 0 for the group, which
// leaves its sum as it is, so only the reached entries are visited.
std::vector<float> sums_through_places(const ReaderModel& rm, const std::vector<MatchGroup>& groups) {
  const size_t count = rm.entries.size();
  std::vector<float> sums(count, 0.0f);
  std::vector<float> best(count, 0.0f);
  std::vector<uint8_t> reached(count, 0);
  std::vector<uint32_t> reached_list;
  for (const MatchGroup& g : groups) {
    for (const WordMatch& m : g) {
      const std::optional<size_t> at = vocabulary_index(rm.vocabulary, m.word);
      if (!at) continue;
      const float idf = idf_of(rm, rm.vocabulary[*at]);
      for (const PhrasePlace& place : rm.places[*at]) {
        if (place.entry >= count) continue;
        const float x = (place.weight * m.strength) * idf;
        if (!reached[place.entry]) {
          reached[place.entry] = 1;
          reached_list.push_back(place.entry);
        }
        if (x > best[place.entry]) best[place.entry] = x;
      }
    }
    for (const uint32_t e : reached_list) {
      sums[e] = sums[e] + best[e];
      best[e] = 0.0f;
      reached[e] = 0;
    }
    reached_list.clear();
  }
  return sums;
}

void sort_candidates(std::vector<RankedCandidate>& candidates, const ReaderModel& rm) {
  ask_stable_sort(candidates, candidate_order(rm.entries));
}

bool ends_in_white_space(std::string_view text) {
  if (text.empty()) return false;
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return is_white_space(utf8_next_or_replacement(text, i));
}

// The query's words: the lower-case word tokens without apostrophes, at most
// kMaxQueryWords.
std::vector<std::string> query_words(std::string_view q) {
  std::vector<std::string> words;
  for (const QuestionToken& t : ask_tokenize(q)) {
    if (t.kind != TokenKind::word) continue;
    if (words.size() == kMaxQueryWords) break;
    words.push_back(ask_without_apostrophes(t.lower));
  }
  return words;
}

std::vector<MatchGroup> query_groups(const ReaderModel& rm, const std::vector<std::string>& words,
                                     bool last_word_open) {
  std::vector<MatchGroup> groups;
  for (size_t k = 0; k < words.size(); ++k) {
    const std::string& x = words[k];
    const bool open = last_word_open && k + 1 == words.size();
    // A finished stop word says nothing; one still being typed may become
    // a word that does ("the" -> "thermal").
    if (!open && ask_is_stop_word(x)) continue;
    groups.push_back(ask_match_vocabulary(rm.vocabulary, ask_normalize_word(x), open));
    if (x.find('-') == std::string::npos) continue;
    size_t start = 0;
    while (start <= x.size()) {
      size_t dash = x.find('-', start);
      if (dash == std::string::npos) dash = x.size();
      const std::string_view piece = std::string_view(x).substr(start, dash - start);
      if (piece.size() >= 2) groups.push_back(ask_match_vocabulary(rm.vocabulary, ask_normalize_word(piece), false));
      start = dash + 1;
    }
  }
  return groups;
}

// The first of the entry's texts that holds a matched word, else its text;
// cut to kSnippetChars characters and an ellipsis. text_words holds each
// text's words as ask_normalized_words gives them; a reader model made
// without them reads the texts here.
std::string snippet(const ReaderModel& rm, size_t index, const std::vector<MatchedWord>& matched) {
  const CapabilityEntry& e = rm.entries[index];
  const std::string* chosen = &e.text;
  const bool indexed = index < rm.text_words.size() && rm.text_words[index].size() == e.texts.size();
  auto holds_matched = [&](const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& w) { return find_matched(matched, w) != nullptr; });
  };
  if (!matched.empty()) {
    for (size_t k = 0; k < e.texts.size(); ++k) {
      if (indexed ? holds_matched(rm.text_words[index][k]) : holds_matched(ask_normalized_words(e.texts[k]))) {
        chosen = &e.texts[k];
        break;
      }
    }
  }
  return text_excerpt(*chosen, kSnippetChars);
}

}  // namespace

JsonValue ask_hit_score(float score) {
  const double s = std::round(static_cast<double>(score) * 1000.0) / 1000.0;
  if (!std::isfinite(s)) return JsonValue();
  std::optional<JsonValue> number = JsonValue::number_from_text(num_float_repr(s));
  return number ? std::move(*number) : JsonValue();
}

MatchGroup ask_match_vocabulary(const std::vector<std::string>& vocabulary, std::string_view word, bool open) {
  MatchGroup group;
  if (vocabulary.empty()) return group;
  WordChars q;
  read_word_chars(word, q);
  const size_t n = q.total;
  const size_t d = n < 7 ? 1 : 2;
  const float prefix = open ? kPrefixOpen : kPrefixClosed;
  const std::span<const char32_t> q_chars(q.chars, q.kept);
  WordChars v_chars;
  for (const std::string& v : vocabulary) {
    if (v == word) {
      group.push_back({v, kExact});
      continue;
    }
    if (n <= 1) continue;
    if (n <= 3) {
      if ((n == 3 || open) && starts_with_longer(v, word)) group.push_back({v, prefix});
      continue;
    }
    if (starts_with_longer(v, word)) {
      group.push_back({v, prefix});
      continue;
    }
    // A word has at most as many characters as bytes: one too short in
    // bytes is too short in characters, and needs no decoding.
    if (v.size() + d < q.kept) continue;
    read_word_chars(v, v_chars);
    const size_t a = q.kept, b = v_chars.kept;
    if ((a > b ? a - b : b - a) > d) continue;
    if (missing_classes(q.classes, v_chars.classes) > d) continue;
    const size_t distance = bounded_edit_distance(q_chars, std::span<const char32_t>(v_chars.chars, b), d);
    if (distance <= 1) {
      group.push_back({v, kOneEdit});
    } else if (distance <= d) {
      group.push_back({v, kTwoEdits});
    }
  }
  if (group.size() > 1) {
    ask_stable_sort(group, word_match_order{});
    if (group.size() > kMaxMatches) group.resize(kMaxMatches);
  }
  return group;
}

std::vector<RankedCandidate> ask_capability_candidates(const ReaderModel& rm, const std::vector<MatchGroup>& groups) {
  std::vector<RankedCandidate> candidates;
  if (groups.empty() || rm.entries.empty()) return candidates;
  const size_t count = rm.entries.size();

  const std::vector<float> sums =
      rm.places.size() == rm.vocabulary.size() ? sums_through_places(rm, groups) : sums_through_phrases(rm, groups);
  for (size_t i = 0; i < count; ++i) {
    if (sums[i] > 0.0f) candidates.push_back({i, sums[i]});
  }
  sort_candidates(candidates, rm);

  // The exactly matched words of an entry's name lift it, by their share of
  // the name's weight.
  const std::vector<MatchedWord> matched = matched_words(groups);
  if (std::any_of(matched.begin(), matched.end(), [](const MatchedWord& m) { return m.strong; })) {
    for (RankedCandidate& c : candidates) {
      if (c.index >= rm.name_words.size()) continue;
      const NameWords& nw = rm.name_words[c.index];
      if (!(nw.idf_sum > 0.0f)) continue;
      float u = -0.0f;
      for (const std::string& x : nw.words) {
        const MatchedWord* m = find_matched(matched, x);
        if (m && m->strong) u = u + idf_of(rm, x);
      }
      c.score = c.score + (u * kNameWordsBonus) / nw.idf_sum;
    }
  }
  sort_candidates(candidates, rm);
  return candidates;
}

std::string ask_rank_with_model(const ReaderModel& rm, std::string_view text, size_t limit) {
  const std::string q = text_prefix(text, kMaxQueryChars);
  const bool last_word_open = !ends_in_white_space(q);
  const std::vector<MatchGroup> groups = query_groups(rm, query_words(q), last_word_open);
  std::string ql(trim_white_space(text_lower(q)));

  std::vector<RankedCandidate> candidates = ask_capability_candidates(rm, groups);
  const std::vector<MatchedWord> matched = matched_words(groups);
  std::string typed_key = ql;
  std::replace(typed_key.begin(), typed_key.end(), ' ', '_');
  const bool name_part_long_enough = utf8_char_count(ql) >= 3;
  for (RankedCandidate& c : candidates) {
    if (c.index >= rm.name_words.size()) continue;
    const CapabilityEntry& e = rm.entries[c.index];
    const NameWords& nw = rm.name_words[c.index];
    // Each name word counts with its best match, exact or not.
    if (!nw.words.empty()) {
      float b = 0.0f;
      for (const std::string& x : nw.words) {
        const MatchedWord* m = find_matched(matched, x);
        b = b + (m ? m->best : 0.0f);
      }
      c.score = c.score + (b * kNameMatchBonus) / static_cast<float>(nw.words.size());
    }
    if (ql.empty()) continue;
    if (text_lower(e.key) == typed_key) {
      c.score = c.score + kKeyTypedBonus;
    } else if (name_part_long_enough && text_lower(e.name).find(ql) != std::string::npos) {
      c.score = c.score + kNameTypedBonus;
    }
  }
  sort_candidates(candidates, rm);

  JsonArray hits;
  const size_t shown = std::min(limit, candidates.size());
  hits.reserve(shown);
  for (size_t k = 0; k < shown; ++k) {
    const CapabilityEntry& e = rm.entries[candidates[k].index];
    JsonObject hit;
    hit.append("key", JsonValue(e.key));
    hit.append("name", JsonValue(e.name));
    hit.append("kind", JsonValue(e.kind));
    hit.append("topic", JsonValue(e.topic));
    hit.append("score", ask_hit_score(candidates[k].score));
    hit.append("snippet", JsonValue(snippet(rm, candidates[k].index, matched)));
    hits.push_back(JsonValue(std::move(hit)));
  }
  return json_write(JsonValue(std::move(hits)));
}

// ask_rank_with_model over the Model's cached reader model; "[]" should
// memory run out.
std::string ask_rank_capabilities(const Model& model, std::string_view text, size_t limit) {
  try {
    const std::shared_ptr<const ReaderModel> rm = ask_reader_model(model);
    return ask_rank_with_model(*rm, text, limit);
  } catch (const std::exception&) {
    return "[]";
  }
}

}  // namespace qd
