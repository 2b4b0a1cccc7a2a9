// ask_order.h: the orderings of the question reader. Each is a less-than test
// on two records, true when the first must come before the second, applied
// by ask_stable_sort, so that a list the reader fills from a hash table (whose
// iteration order changes from run to run) comes out the same on every run.
//
//   ask_stable_sort(readings, reading_order{});          // best score first
//   ask_stable_sort(candidates, candidate_order{rm.entries});
//   std::vector<LabelEntry> labels = ask_sorted_label_entries(model.labels);
//
// Rules shared by all of them:
// - Texts compare byte by byte as unsigned values, a prefix first: no
//   locale, no case folding, so "Z" < "a" < "angle" < "angle of ..." < "é".
// - Scores are 32-bit floats, highest first; equal scores (+0 and -0 too)
//   fall through to the next key. A NaN score comes after every number,
//   -inf included, and NaNs are equal to one another: a NaN never heads a
//   list that holds a number, and ask_score_before doubles as the test for
//   a new maximum, which a NaN never passes.
// - Counts are unsigned 64-bit, highest first.
// - Records that an ordering finds equivalent keep their relative order.
//
// Record templates: reading_order and candidate_order take any record with
// the members they name (`score` and `key`; `index` and `score`), so they
// serve the reader's own Reading and RankedCandidate records unchanged.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pack/pack.h"

namespace qd {

// --- the two comparisons under every ordering ------------------------------------

// Byte order: memcmp compares as unsigned char, so a byte >= 0x80 (every
// byte of a non-ASCII UTF-8 letter) sorts after all of ASCII whatever the
// signedness of char.
inline int ask_compare_bytes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

inline bool ask_text_before(std::string_view a, std::string_view b) { return ask_compare_bytes(a, b) < 0; }

// Highest first, NaN last. A plain `a > b` would make a NaN equivalent to
// every number, which is no strict weak order and lets a sort scramble the
// list; ranking a NaN below -inf keeps one.
inline bool ask_score_before(float a, float b) {
  if (std::isnan(a)) return false;
  return std::isnan(b) || a > b;
}

// -1 when a comes first, 1 when b does, 0 when the next key decides.
inline int ask_compare_scores(float a, float b) {
  if (ask_score_before(a, b)) return -1;
  if (ask_score_before(b, a)) return 1;
  return 0;
}

// --- records defined with their orderings --------------------------------------

// One vocabulary match of a question word. The word points into the reader
// model's vocabulary, which outlives the sort.
struct WordMatch {
  std::string_view word;
  float strength = 0.0f;
};

// The type and kind of one procedure input; an input that gives no type is a
// number input and says so, so that ("", k) and ("number", k) are one key.
struct InputTypeKind {
  std::string type;
  std::string kind;

  friend bool operator==(const InputTypeKind&, const InputTypeKind&) = default;
};
InputTypeKind input_type_kind(const ProcInput& input);

// One entry of the Model's labels, pointing into the Model.
struct LabelEntry {
  std::string_view phrase;
  std::string_view kind;
  std::string_view role;
};

// How many words a formula symbol shares with the question.
struct SymbolOverlap {
  uint64_t count = 0;
  const FormulaSymbol* symbol = nullptr;
};

// How many words a procedure output shares with the question; symbol points
// into the Procedure.
struct OutputOverlap {
  uint64_t count = 0;
  std::string_view symbol;
};

// --- the orderings -------------------------------------------------------------

// Readings of one question: score highest first, then capability key.
struct reading_order {
  template <class R>
  bool operator()(const R& a, const R& b) const {
    if (const int c = ask_compare_scores(a.score, b.score)) return c < 0;
    return ask_text_before(a.key, b.key);
  }
};

// Ranked candidates: score highest first, then the key of the capability
// entry each index names. An index past the entries (never made by the
// reader) sorts after every real entry of its score instead of reading out
// of bounds.
template <class Entry>
class candidate_order {
 public:
  explicit candidate_order(std::span<const Entry> entries) : entries_(entries) {}

  template <class C>
  bool operator()(const C& a, const C& b) const {
    if (const int c = ask_compare_scores(a.score, b.score)) return c < 0;
    const bool a_in = a.index < entries_.size(), b_in = b.index < entries_.size();
    if (!a_in || !b_in) return a_in && !b_in;
    return ask_text_before(entries_[a.index].key, entries_[b.index].key);
  }

 private:
  std::span<const Entry> entries_;
};
template <class Entries>
candidate_order(const Entries&) -> candidate_order<typename Entries::value_type>;

// Vocabulary matches of one question word: strength highest first, then the
// word; cut to the first 40 after the sort, so the word decides which of
// equally strong matches stay.
struct word_match_order {
  template <class M>
  bool operator()(const M& a, const M& b) const {
    if (const int c = ask_compare_scores(a.strength, b.strength)) return c < 0;
    return ask_text_before(a.word, b.word);
  }
};

// Input type-kind pairs: type, then kind.
struct input_type_kind_order {
  bool operator()(const InputTypeKind& a, const InputTypeKind& b) const {
    if (const int c = ask_compare_bytes(a.type, b.type)) return c < 0;
    return ask_text_before(a.kind, b.kind);
  }
};

// Words that tell a capability from a rival: the word.
struct rival_word_order {
  bool operator()(std::string_view a, std::string_view b) const { return ask_text_before(a, b); }
};

// Label entries: phrase, then kind, then role.
struct label_entry_order {
  bool operator()(const LabelEntry& a, const LabelEntry& b) const {
    if (const int c = ask_compare_bytes(a.phrase, b.phrase)) return c < 0;
    if (const int c = ask_compare_bytes(a.kind, b.kind)) return c < 0;
    return ask_text_before(a.role, b.role);
  }
};

// Shared-word counts of formula symbols: count highest first, nothing else.
struct symbol_overlap_order {
  bool operator()(const SymbolOverlap& a, const SymbolOverlap& b) const { return a.count > b.count; }
};

// Shared-word counts of procedure outputs: count highest first; the symbol
// text is not compared, so equal counts stay in the outputs' order.
struct output_overlap_order {
  bool operator()(const OutputOverlap& a, const OutputOverlap& b) const { return a.count > b.count; }
};

// --- the sort ----------------------------------------------------------------------

// Up to this many records a list is sorted by straight insertion, which
// allocates nothing; the reader's lists are mostly this short.
inline constexpr size_t kAskInsertionSortLimit = 20;

// Stable sort in place. Both ways give the one result a stable sort has, so
// the limit bears on speed only.
template <class T, class Less>
void ask_stable_sort(std::span<T> records, Less less) {
  const size_t n = records.size();
  if (n < 2) return;
  if (n > kAskInsertionSortLimit) {
    std::stable_sort(records.begin(), records.end(), less);
    return;
  }
  // Each record moves left past every record it must come before, and no
  // further: past an equivalent one it would break stability.
  for (size_t i = 1; i < n; ++i) {
    if (!less(records[i], records[i - 1])) continue;
    T moving = std::move(records[i]);
    size_t j = i;
    do {
      records[j] = std::move(records[j - 1]);
      --j;
    } while (j > 0 && less(moving, records[j - 1]));
    records[j] = std::move(moving);
  }
}

template <class T, class Less>
void ask_stable_sort(std::vector<T>& records, Less less) {
  ask_stable_sort(std::span<T>(records), less);
}

// The Model's labels as entries in label_entry_order: the map has no order of
// its own, and the first entry that fits wins where the reader scans them.
std::vector<LabelEntry> ask_sorted_label_entries(const PackNameMap<PackLabel>& labels);

}  // namespace qd
