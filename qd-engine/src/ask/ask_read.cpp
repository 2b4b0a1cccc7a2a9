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

#include "ask/ask_account.h"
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
#include "ask/ask_roles.h"
#include "ask/ask_whole_numbers.h"
#include "pack/value_words.h"

namespace qd {
namespace {

// The candidates read: those scoring at least this share of the best, and
// at most this many of them, read or not.
constexpr float kCandidateCut = 0.3f;
constexpr size_t kMaxExamined = 12;

// Lexicon notes about the wording hold for every reading.
constexpr std::string_view kWordingNote = "the wording";

// Every number and unit the question writes is part of a placed value or of
// a name, or named: a reading that leaves one over that could be an input's
// value is not solved directly, whatever its steps counted.
void account_for_every_value(const Procedure& procedure, const std::vector<QuestionToken>& tokens,
                             const TokensMemo::Whole& whole, ReadingState& state, Reading& reading) {
  QuestionAccount account = ask_account_question(procedure, tokens, state, whole.fragments);
  // What the words beside a value say it is stands over what it could be:
  // a name's number or a date is no value, a wavelength or a storage
  // temperature is the value of no input, and a value offered to an input
  // is named with its offer.
  const auto said_in = [&](const QuestionAccount::Item& item, auto&& test) {
    for (size_t k = item.first; k < item.end && k < state.roles.size(); ++k)
      if (test(k)) return true;
    return false;
  };
  // A value of no input's kind offered to one converted ("ln 2 / the 5 min
  // half-life") is named with its offer, not as unused.
  std::erase_if(account.not_used, [&](const QuestionAccount::Item& item) {
    return said_in(item, [&](size_t k) { return state.offered_from[k] != 0; });
  });
  // A name's, a date's or a time of day's number ("at 2 pm") is no value
  // of any kind, used or not.
  std::erase_if(account.not_used, [&](const QuestionAccount::Item& item) {
    return said_in(item, [&](size_t k) { return k < whole.roles.size() && span_role_no_value(whole.roles[k]); });
  });
  std::vector<QuestionAccount::Item> unread;
  for (QuestionAccount::Item& item : account.unread) {
    // A number inside a name that no input took ("HEPES pH 7.4" where no
    // pH is read) is its name's.
    // It stays quoted while an input is still needed, which it may be
    // ("150 mM NaCl and 300 mM glucose" for one solute's concentration).
    if (said_in(item, [&](size_t k) {
          return span_role_no_value(state.roles[k]) || state.offered_from[k] != 0 ||
                 (k < whole.roles.size() && whole.roles[k] == SpanRole::in_name && reading.needs.empty());
        }))
      continue;
    if (said_in(item, [&](size_t k) { return state.roles[k] == SpanRole::elsewhere; }))
      account.not_used.push_back(std::move(item));
    else
      unread.push_back(std::move(item));
  }
  account.unread = std::move(unread);
  std::stable_sort(account.not_used.begin(), account.not_used.end(),
                   [](const QuestionAccount::Item& a, const QuestionAccount::Item& b) { return a.first < b.first; });
  // The steps count every value they leave; where the account finds none
  // that could be an input's, what they left is of no input's kind or a
  // name's, and does not stop the answer.
  reading.unread = account.unread.empty() ? 0 : std::max<uint64_t>(reading.unread, account.unread.size());
  reading.unread_texts.clear();
  state.unread_spans.clear();
  for (const QuestionAccount::Item& item : account.unread) {
    reading.unread_texts.push_back(item.text);
    state.unread_spans.emplace_back(item.first, item.end);
  }
  for (QuestionAccount::Item& item : account.not_used) {
    if (item.by_kind) reading.not_used_kinds.push_back({reading.not_used.size(), std::move(item.alone_unit)});
    reading.not_used.push_back(std::move(item.text));
  }
}

// "5 h, no wait, 6 h", "or rather 6 h": the words between a withdrawn
// value and the one that replaces it say which value stands, and turn no
// meaning. Whether every token of `word` is one of them.
bool only_in_corrections(TokensMemo& question, const std::vector<QuestionToken>& tokens, std::string_view word) {
  if (!question.roles) question.roles = span_roles_per_token(tokens);
  const std::vector<SpanRole>& roles = *question.roles;
  bool correcting = false, any = false;
  for (size_t k = 0; k < tokens.size() && k < roles.size(); ++k) {
    if (roles[k] == SpanRole::withdrawn) {
      correcting = true;
      continue;
    }
    if (tokens[k].kind == TokenKind::number) correcting = false;
    if (tokens[k].lower != word) continue;
    if (!correcting) return false;
    any = true;
  }
  return any;
}

bool is_formula_key(const Model& model, std::string_view key) {
  return model_find_by_key(model.formulas, key) != nullptr;
}

}  // namespace

Reading ask_read_against_capability(const Model& model, const ReaderModel& rm,
                                    const Procedure& procedure,
                                    const std::vector<QuestionToken>& tokens,
                                    const ReadingContext& evidence) {
  QuestionMemo memo;
  return ask_read_against_capability(model, rm, procedure, tokens, evidence, memo);
}

namespace {

// The tokens a procedure reads, once per distinct writing: the question's
// with the procedure's notations joined ("K0.5", "a 96-well plate"), then
// each number written in pieces read whole ("13,000", "1 x 10^-6"), with
// the roles of their written forms.
const TokensMemo::Whole& read_whole_tokens(const Procedure& procedure, const std::vector<QuestionToken>& tokens,
                                           QuestionMemo& memo) {
  const bool takes_lists = std::any_of(procedure.inputs.begin(), procedure.inputs.end(),
                                       [](const ProcInput& in) { return ask_is_list_input_type(in.type_name); });
  const bool dilutions = std::any_of(procedure.inputs.begin(), procedure.inputs.end(),
                                     [](const ProcInput& in) { return in.facts.dilution_factor; });
  TokensMemo& question = question_memo_for(memo, tokens);
  // The notations of most procedures leave the tokens as they are: their
  // roles and whole numbers are read once for all of them.
  TokensMemo& notated = question_memo_for(
      memo, ask_read_notations(tokens, procedure, [&](size_t i) { return tokens_memo_unit_text(question, i); }));
  if (!notated.roles) notated.roles = span_roles_per_token(notated.tokens);
  std::optional<TokensMemo::Whole>& read_whole = notated.whole[takes_lists ? 1 : 0][dilutions ? 1 : 0];
  if (!read_whole) {
    WholeNumbers read = ask_read_whole_numbers(notated.tokens, *notated.roles, takes_lists, dilutions);
    TokensMemo& entry = question_memo_for(memo, std::move(read.tokens));
    read_whole = TokensMemo::Whole{&entry, std::move(read.fragments), std::move(read.roles)};
  }
  return *read_whole;
}

// A number that cannot be read whole places nothing: a piece of it on an
// input would be a wrong value waiting for one click.
void set_fragments_aside(ReadContext& cx, const TokensMemo::Whole& whole) {
  for (const auto& [first, last] : whole.fragments) {
    for (size_t k = first; k <= last; ++k) cx.state.consumed[k] = 1;
    cx.reading.unread += 1;
  }
}

// What each span is for this reading, before any step offers a number to
// an input (the table of roles): a name's number, a value of no input and
// the words of the measurement are read here.
RoleReading read_roles(ReadContext& cx, const TokensMemo::Whole& whole) {
  RoleReading roles = ask_read_roles(cx.tokens, whole.roles, cx.procedure, cx.rm.symbols,
                                     [&](size_t t) -> const StatedNumber& {
                                       return ask_stated_number_at(cx.state, cx.tokens, t);
                                     });
  for (size_t k = 0; k < roles.roles.size(); ++k)
    if (span_role_no_value(roles.roles[k]) || roles.roles[k] == SpanRole::elsewhere ||
        roles.roles[k] == SpanRole::measured)
      cx.state.consumed[k] = 1;
  return roles;
}

// The values the question states, most explicit first, so that a token
// read by one step is not read again by the next; a list of names first
// of all, since its "=" ("C1, C2 = 12 mM, 3 mM") is the whole list's.
void read_values(ReadContext& cx, const TokensMemo::Whole& whole) {
  read_stated_dilutions(cx);
  read_name_lists(cx);
  read_assignments(cx);
  read_value_lists(cx);
  read_stated_numbers(cx);
  read_choices(cx);
  read_stated_sequence(cx);
  read_values_and_needs(cx);
  account_for_every_value(cx.procedure, cx.tokens, whole, cx.state, cx.reading);
}

// What it asks for, and what in it speaks against this procedure.
void check_the_asking(ReadContext& cx) {
  check_asked_output(cx);
  check_same_inputs(cx);
  check_asked_words(cx);
  check_asked_head_words(cx);
  check_asked_complement(cx);
}

}  // namespace

Reading ask_read_against_capability(const Model& model, const ReaderModel& rm, const Procedure& procedure,
                                    const std::vector<QuestionToken>& tokens, const ReadingContext& evidence,
                                    QuestionMemo& memo) {
  const TokensMemo::Whole& whole = read_whole_tokens(procedure, tokens, memo);
  std::vector<std::pair<size_t, size_t>> unread_spans;
  const auto read_with = [&](const ReadingContext& marks) {
    Reading reading;
    reading.key = procedure.key;
    ReadingState state = reading_state_start(rm, whole.read->tokens.size());
    state.memo = whole.read;
    state.memo_tokens = &whole.read->tokens;
    state.written = whole.roles;
    ReadContext cx{model, rm, procedure, whole.read->tokens, state, reading, marks};
    set_fragments_aside(cx, whole);
    state.roles = read_roles(cx, whole).roles;
    read_values(cx, whole);
    check_the_asking(cx);
    unread_spans = std::move(state.unread_spans);
    return reading;
  };
  Reading reading = read_with(evidence);
  // A value the reading leaves unread is no evidence of how its writer
  // writes decimals ("zz = 0,5" quoted as unplaced never reads "7,500 mM"
  // as 7.5): where the evidence was one, the question is read again
  // without it.
  if (evidence.writer_decimal == 0 || unread_spans.empty()) return reading;
  const std::vector<QuestionToken>& t = whole.read->tokens;
  std::vector<uint8_t> unread(t.size(), 0);
  bool cited = false;
  for (const auto& [first, end] : unread_spans) {
    for (size_t k = first; k < end && k < t.size(); ++k) unread[k] = 1;
    cited = cited || ask_token_run_text(t, first, end).find(evidence.writer_example) != std::string::npos;
  }
  if (!cited) return reading;
  std::vector<QuestionToken> placed;
  for (size_t k = 0; k < t.size(); ++k)
    if (unread[k] == 0) placed.push_back(t[k]);
  const ReadingContext fewer = reading_context_of_tokens(placed, evidence.system);
  return fewer == evidence ? reading : read_with(fewer);
}

RoleReading ask_read_question_roles(const Model& model, const ReaderModel& rm, const Procedure& procedure,
                                    const std::vector<QuestionToken>& tokens) {
  QuestionMemo memo;
  const TokensMemo::Whole& whole = read_whole_tokens(procedure, tokens, memo);
  Reading reading;
  ReadingState state = reading_state_start(rm, whole.read->tokens.size());
  state.memo = whole.read;
  state.memo_tokens = &whole.read->tokens;
  ReadContext cx{model, rm, procedure, whole.read->tokens, state, reading};
  RoleReading roles = read_roles(cx, whole);
  // The spans of the question's written forms, whose roles the reading
  // carries over.
  for (const RoleSpan& span : span_roles_read(tokens)) roles.spans.push_back(span);
  return roles;
}

QuestionReadings ask_read_candidates(const Model& model, const ReaderModel& rm,
                                     const std::vector<QuestionToken>& tokens,
                                     const std::vector<RankedCandidate>& candidates,
                                     const ReadingContext& evidence) {
  QuestionReadings out;
  if (!model.formulas.empty()) {
    LexiconResult lexicon = ask_read_with_lexicon(model, rm, tokens, candidates);
    out.readings = std::move(lexicon.readings);
    out.notes = std::move(lexicon.notes);
  }
  if (candidates.empty()) return out;

  const float cut = candidates.front().score * kCandidateCut;
  QuestionMemo memo;
  for (size_t i = 0; i < candidates.size() && i < kMaxExamined; ++i) {
    const RankedCandidate& candidate = candidates[i];
    if (candidate.score < cut) break;
    const Procedure* procedure =
        model_find_by_key(model.procedures, rm.entries[candidate.index].key);
    if (procedure == nullptr) continue;
    Reading reading = ask_read_against_capability(model, rm, *procedure, tokens, evidence, memo);
    reading.score = candidate.score + reading.own_score;
    for (const std::string& note : out.notes) {
      if (note.size() >= 11 && note.starts_with(kWordingNote)) reading.doubts.push_back(note);
    }
    out.readings.push_back(std::move(reading));
  }
  ask_sort_readings(out.readings);

  // "sample no. 14": "no." shortens "number" there, and changes nothing.
  const bool no_is_number = [&] {
    for (size_t k = 0; k < tokens.size(); ++k)
      if (value_words_is(tokens[k], WordClass::number_short) && (k + 2 >= tokens.size() || tokens[k + 2].kind != TokenKind::number ||
                                      span_id_mark_before(tokens, k + 2) != 2))
        return false;
    return true;
  }();
  for (const std::string& word : ask_split_hyphenated_words(tokens)) {
    if (!value_words_is(word, WordClass::meaning_changing) || (no_is_number && value_words_is(word, WordClass::number_short))) continue;
    if (only_in_corrections(question_memo_for(memo, tokens), tokens, word)) continue;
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
