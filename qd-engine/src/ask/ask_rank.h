// ask_rank.h: ranking the capabilities of a reader model for a few words:
// each query word is matched against the vocabulary (exactly, as a prefix
// while it is typed, or misspelt), and every capability is scored by its
// weighted phrases that hold the matched words, weighted by their rarity.
// ask_rank_capabilities (ask.h) writes the search box's hits from them;
// ask_answer ranks a question's words with them.
//
//   ask_match_vocabulary(rm.vocabulary, "centrifgual", false)
//       -> {("centrifugal", 0.5)}            (two letters swapped: distance 2)
//   ask_capability_candidates(rm, {{{"osmotic", 1.0f}}})
//       -> [(index of cmb_osmotic_pressure, 21.3...), ...]
//
// Scores are 32-bit floats, added in the order the functions give; equal
// scores fall to the capability key in byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_order.h"
#include "json/json.h"
#include "pack/pack.h"

namespace qd {

// A capability entry's index in the reader model, and its score.
struct RankedCandidate {
  uint64_t index = 0;
  float score = 0.0f;
};

// The matches of one query word.
using MatchGroup = std::vector<WordMatch>;

// The vocabulary words that a normalised query word matches, strongest
// first, at most 40: itself (1.0); longer words it begins (0.85 while open,
// the last word still typed, else 0.7; a 2-letter word only while open);
// from 4 letters, words within edit distance 1 (below 7 letters) or 2
// (0.65 for 0 or 1, 0.5 for 2).
MatchGroup ask_match_vocabulary(const std::vector<std::string>& vocabulary, std::string_view word,
                                bool open);

// Every entry scored against the groups: per group the best phrase weight x
// strength x idf, summed; entries with a positive sum, plus a bonus for the
// exact words of their name, in candidate_order.
std::vector<RankedCandidate> ask_capability_candidates(const ReaderModel& rm,
                                                       const std::vector<MatchGroup>& groups);

// The search's hits for a text over a reader model (what ask_rank_capabilities
// writes for the Model's cached reader model).
std::string ask_rank_with_model(const ReaderModel& rm, std::string_view text, size_t limit);

// A hit's "score": the float widened to double and rounded half away from
// zero to 3 decimals, as the runtime writes a float (12.346, 10.0); null
// when not finite.
JsonValue ask_hit_score(float score);


}  // namespace qd
