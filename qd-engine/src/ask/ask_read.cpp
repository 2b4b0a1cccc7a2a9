// The reading route of a question: the best-ranked procedures read one by
// one against it, each reading scored, and the words that the reader cannot
// read (from the lexicon, and those that turn the meaning round) attached to
// every reading as doubts.
#include "ask/ask_read.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_checks.h"
#include "ask/ask_dilutions.h"
#include "ask/ask_lexicon.h"
#include "ask/ask_lists.h"
#include "ask/ask_name_lists.h"
#include "ask/ask_notations.h"
#include "ask/ask_reading_state.h"
#include "ask/ask_rivals.h"
#include "ask/ask_stated.h"
#include "ask/ask_stated_number.h"
#include "ask/ask_whole_numbers.h"

namespace qd {
namespace {

// The candidates read: those scoring at least this share of the best, and
// at most this many of them, read or not.
constexpr float kCandidateCut = 0.3f;
constexpr size_t kMaxExamined = 12;

// Lexicon notes about the wording hold for every reading.
constexpr std::string_view kWordingNote = "the wording";

// Words that turn a question's meaning in a way no reading follows.
constexpr std::array<std::string_view, 27> kMeaningChangingWords = {
    "no",        "not",      "nor",       "cant",          "dont",      "isnt",
    "wont",      "omit",     "never",     "arent",         "except",    "ignore",
    "rather",    "cannot",   "doesnt",    "without",       "neither",   "instead",
    "neglect",   "ignoring", "shouldnt",  "omitting",      "excluding", "clockwise",
    "neglecting", "anticlockwise", "counterclockwise"};

bool is_meaning_changing(std::string_view word) {
  return std::find(kMeaningChangingWords.begin(), kMeaningChangingWords.end(), word) !=
         kMeaningChangingWords.end();
}

// The number-bearing phrases of the question that no placed value was read
// from: the numbers that cannot be read whole, and each stated number with
// what is written with it ("1/20", "20 uL"), in question order.
std::vector<std::string> unread_texts(const std::vector<QuestionToken>& tokens, const ReadingState& state,
                                      const std::vector<std::pair<size_t, size_t>>& fragments) {
  std::vector<std::string> out;
  std::vector<uint8_t> told(tokens.size(), 0);
  const auto placed_in = [&](size_t from, size_t to) {
    for (size_t k = from; k < to && k < tokens.size(); ++k)
      if (state.placed_from[k]) return true;
    return false;
  };
  std::vector<std::pair<size_t, std::string>> found;  // first token, text
  for (const auto& [first, last] : fragments) {
    for (size_t k = first; k <= last && k < tokens.size(); ++k) told[k] = 1;
    if (!placed_in(first, last + 1)) found.emplace_back(first, ask_token_run_text(tokens, first, last + 1));
  }
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (told[t] || state.placed_from[t] || tokens[t].kind != TokenKind::number) continue;
    if (t > 0 && tokens[t - 1].text == "^") continue;
    const StatedNumber number = ask_read_stated_number(tokens, t);
    const size_t end = std::min(tokens.size(), number.numerator ? t + 3 : t + number.extent() + 1);
    for (size_t k = t; k < end; ++k) told[k] = 1;
    if (!placed_in(t, end)) found.emplace_back(t, ask_token_run_text(tokens, t, end));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [first, text] : found) out.push_back(std::move(text));
  return out;
}

bool is_formula_key(const Model& model, std::string_view key) {
  return model_find_by_key(model.formulas, key) != nullptr;
}

}  // namespace

Reading ask_read_against_capability(const Model& model, const ReaderModel& rm,
                                    const Procedure& procedure,
                                    const std::vector<QuestionToken>& tokens) {
  Reading reading;
  reading.key = procedure.key;
  const bool takes_lists = std::any_of(procedure.inputs.begin(), procedure.inputs.end(),
                                       [](const ProcInput& in) { return ask_is_list_input_type(in.type_name); });
  const WholeNumbers whole = ask_read_whole_numbers(ask_read_notations(tokens, procedure), takes_lists);
  ReadingState state = reading_state_start(rm, whole.tokens.size());
  ReadContext cx{model, rm, procedure, whole.tokens, state, reading};

  // A number that cannot be read whole places nothing: a piece of it on an
  // input would be a wrong value waiting for one click.
  for (const auto& [first, last] : whole.fragments) {
    for (size_t k = first; k <= last; ++k) state.consumed[k] = 1;
    reading.unread += 1;
  }

  // The values the question states, most explicit first, so that a token
  // read by one step is not read again by the next; a list of names first
  // of all, since its "=" ("C1, C2 = 12 mM, 3 mM") is the whole list's.
  read_stated_dilutions(cx);
  read_name_lists(cx);
  read_assignments(cx);
  read_value_lists(cx);
  read_stated_numbers(cx);
  read_choices(cx);
  read_values_and_needs(cx);
  if (reading.unread != 0) reading.unread_texts = unread_texts(whole.tokens, state, whole.fragments);

  // What it asks for, and what in it speaks against this procedure.
  check_asked_output(cx);
  check_unmentioned_words(cx);
  check_same_inputs(cx);
  check_asked_words(cx);
  check_asked_head_words(cx);
  check_asked_complement(cx);
  return reading;
}

QuestionReadings ask_read_candidates(const Model& model, const ReaderModel& rm,
                                     const std::vector<QuestionToken>& tokens,
                                     const std::vector<RankedCandidate>& candidates) {
  QuestionReadings out;
  if (!model.formulas.empty()) {
    LexiconResult lexicon = ask_read_with_lexicon(model, rm, tokens, candidates);
    out.readings = std::move(lexicon.readings);
    out.notes = std::move(lexicon.notes);
  }
  if (candidates.empty()) return out;

  const float cut = candidates.front().score * kCandidateCut;
  for (size_t i = 0; i < candidates.size() && i < kMaxExamined; ++i) {
    const RankedCandidate& candidate = candidates[i];
    if (candidate.score < cut) break;
    const Procedure* procedure =
        model_find_by_key(model.procedures, rm.entries[candidate.index].key);
    if (procedure == nullptr) continue;
    Reading reading = ask_read_against_capability(model, rm, *procedure, tokens);
    reading.score = candidate.score + reading.own_score;
    for (const std::string& note : out.notes) {
      if (note.size() >= 11 && note.starts_with(kWordingNote)) reading.doubts.push_back(note);
    }
    out.readings.push_back(std::move(reading));
  }
  ask_sort_readings(out.readings);

  for (const std::string& word : ask_split_hyphenated_words(tokens)) {
    if (!is_meaning_changing(word)) continue;
    const std::string doubt =
        "the word '" + word + "' changes the meaning in a way this reader does not read";
    for (Reading& r : out.readings) r.doubts.push_back(doubt);
    break;
  }

  // A formula family that reads the question completely is preferred to
  // every procedure.
  if (!out.readings.empty() && !model.formulas.empty() &&
      std::any_of(out.readings.begin(), out.readings.end(), [&](const Reading& r) {
        return reading_complete(r) && is_formula_key(model, r.key);
      }))
    ask_retain_readings_of(out.readings, model.formulas);
  return out;
}

}  // namespace qd
