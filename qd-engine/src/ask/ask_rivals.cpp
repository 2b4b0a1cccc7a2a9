// Ranking the readings of a question and finding the complete readings close
// enough to the best one that answering it alone would hide a real choice.
// A reading that asks for the same output as the best, or for an output that
// means the same thing, may trail further (a factor 2 instead of 1.2): the
// two then differ in how they get there, which the asker must settle.
#include "ask/ask_rivals.h"

#include <algorithm>

#include "ask/ask_clauses.h"
#include "ask/ask_order.h"
#include "pack/typed_value.h"
#include "text/tokens.h"

namespace qd {
namespace {

// How far below the best a complete reading of any output may score and
// still rival it; for the same output, or one meant alike, the factor is 2.
constexpr float kRivalFactor = 1.2f;

bool same_target(const Reading& a, const Reading& b) {
  return a.target.has_value() && b.target.has_value() && *a.target == *b.target;
}

bool rivals(const Reading& r, const Reading& best, std::span<const Procedure> procedures) {
  if (r.score * kRivalFactor >= best.score) return true;
  // Twice the score, added rather than multiplied, as the other float steps do.
  const bool within_two = r.score + r.score >= best.score;
  if (same_target(r, best)) return within_two;
  if (!within_two) return false;
  const std::optional<std::vector<std::string>> r_words = reading_content_words(procedures, r);
  if (!r_words) return false;
  const std::optional<std::vector<std::string>> best_words = reading_content_words(procedures, best);
  return best_words && *r_words == *best_words;
}

template <class Record>
void retain_readings_of(std::vector<Reading>& readings, std::span<const Record> records) {
  std::erase_if(readings, [&](const Reading& r) {
    return std::none_of(records.begin(), records.end(),
                        [&](const Record& record) { return record.key == r.key; });
  });
}

bool takes_kind_of(const Procedure& procedure, std::string_view text, std::string_view unit) {
  for (const ProcInput& input : procedure.inputs) {
    if (!ask_is_value_input_type(input.type_name)) continue;
    const TypedReading typed = typed_value_read_quietly(input, text, unit);
    if (typed.ok() || typed.refusal != TypedRefusal::unit_other_kind) return true;
  }
  return false;
}

}  // namespace

const Reading* ask_reading_taking_not_used(const Reading& chosen, std::span<const Reading> readings,
                                           const Model& model, std::string* written) {
  if (chosen.not_used_kinds.empty() || !chosen.target) return nullptr;
  std::optional<std::optional<std::vector<std::string>>> chosen_words;
  for (const Reading& r : readings) {
    // A reading whose words speak against it is no rival.
    if (r.key == chosen.key || !r.target || !r.doubts.empty()) continue;
    if (!same_target(r, chosen)) {
      if (!chosen_words) chosen_words = reading_content_words(model.procedures, chosen);
      const std::optional<std::vector<std::string>> words = reading_content_words(model.procedures, r);
      if (!*chosen_words || !words || **chosen_words != *words) continue;
    }
    const Procedure* procedure = model_find_by_key(model.procedures, r.key);
    if (procedure == nullptr) continue;
    for (const Reading::NotUsedKind& value : chosen.not_used_kinds) {
      if (value.index >= chosen.not_used.size()) continue;
      const std::string& text = chosen.not_used[value.index];
      if (!takes_kind_of(*procedure, value.alone_unit.empty() ? std::string_view(text) : "1", value.alone_unit))
        continue;
      if (written != nullptr) *written = text;
      return &r;
    }
  }
  return nullptr;
}

void ask_sort_readings(std::vector<Reading>& readings) { ask_stable_sort(readings, reading_order{}); }

std::vector<const Reading*> ask_find_rival_reading(std::span<const Reading* const> complete,
                                                   const Model& model) {
  std::vector<const Reading*> found;
  if (complete.empty()) return found;
  const Reading& best = *complete.front();
  for (size_t i = 1; i < complete.size(); ++i) {
    if (rivals(*complete[i], best, model.procedures)) found.push_back(complete[i]);
  }
  return found;
}

std::optional<std::vector<std::string>> reading_content_words(std::span<const Procedure> procedures,
                                                              const Reading& reading) {
  const auto proc = std::find_if(procedures.begin(), procedures.end(),
                                 [&](const Procedure& p) { return p.key == reading.key; });
  if (proc == procedures.end() || !reading.target || proc->outputs.empty()) return std::nullopt;
  const auto output = std::find_if(proc->outputs.begin(), proc->outputs.end(),
                                   [&](const ProcOutput& o) { return o.symbol == *reading.target; });
  if (output == proc->outputs.end()) return std::nullopt;
  const std::vector<QuestionToken> tokens = ask_tokenize(output->meaning);
  ContentWords words = ask_content_words(tokens, 0, tokens.size());
  if (words.head.empty()) return std::nullopt;
  std::vector<std::string> normalized;
  normalized.reserve(words.head.size());
  for (const std::string& w : words.head) normalized.push_back(ask_normalize_word(w));
  return normalized;
}

std::vector<std::string> ask_candidate_keys(const std::vector<RankedCandidate>& candidates, size_t n,
                                            const ReaderModel& rm) {
  std::vector<std::string> keys;
  const size_t count = std::min(n, candidates.size());
  keys.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // The ranking makes only indices of entries; a stray one names nothing.
    const uint64_t index = candidates[i].index;
    if (index < rm.entries.size()) keys.push_back(rm.entries[index].key);
  }
  return keys;
}

void ask_retain_readings_of(std::vector<Reading>& readings, std::span<const Procedure> records) {
  retain_readings_of(readings, records);
}

void ask_retain_readings_of(std::vector<Reading>& readings, std::span<const Formula> records) {
  retain_readings_of(readings, records);
}

}  // namespace qd
