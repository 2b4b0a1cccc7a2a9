// ask_rivals.h: ranking the readings of a question, and finding the complete
// readings that rival the best complete one closely enough to make the
// question ambiguous.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_rank.h"
#include "ask/ask_reading.h"
#include "pack/pack.h"

namespace qd {

// Score highest first, then key in byte order; stable.
void ask_sort_readings(std::vector<Reading>& readings);

// The later complete readings that rival the first (the best complete
// reading), in rank order: within a factor 1.2 of its score, or within a
// factor 2 when both ask for the same output or for outputs whose meanings
// have the same head words.
std::vector<const Reading*> ask_find_rival_reading(std::span<const Reading* const> complete,
                                                   const Model& model);

// Another reading without doubts that gives the result `chosen` asks for
// (the same symbol, or a meaning with the same head words) and has an input that
// takes the kind of a value `chosen` passes over for its kind alone, with
// that value as written; nullptr when none does. "Henderson-Hasselbalch:
// ..., V = 100 mL. pH?" passes over a volume that the pH after an addition
// takes.
const Reading* ask_reading_taking_not_used(const Reading& chosen, std::span<const Reading> readings,
                                           const Model& model, std::string* written);

// The normalised head words of the meaning of the output the reading asks
// for; nullopt when there is no such output or no head word.
std::optional<std::vector<std::string>> reading_content_words(
    std::span<const Procedure> procedures, const Reading& reading);

// The keys of the first n candidates, in rank order.
std::vector<std::string> ask_candidate_keys(const std::vector<RankedCandidate>& candidates,
                                            size_t n, const ReaderModel& rm);

// Keeps, in order, the readings whose key is the key of one of the records.
void ask_retain_readings_of(std::vector<Reading>& readings, std::span<const Procedure> records);
void ask_retain_readings_of(std::vector<Reading>& readings, std::span<const Formula> records);

}  // namespace qd
