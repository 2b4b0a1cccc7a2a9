// ask_answer.cpp: answering a typed question. The question is first laid
// over the documented questions of the pack; one that is worded as one of
// them, with other values in its value positions, is answered as that one.
// Otherwise the capabilities are ranked for its words and the best of them
// read against it.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_asked_output.h"
#include "ask/ask_in_unit.h"
#include "ask/ask_forms.h"
#include "ask/ask_gate.h"
#include "ask/ask_model.h"
#include "ask/ask_outcome.h"
#include "ask/ask_pairs.h"
#include "ask/ask_rank.h"
#include "ask/ask_debug_dump.h"
#include "ask/ask_read.h"
#include "ask/ask_rivals.h"
#include "ask/ask_values.h"
#include "ask/ask_whole_numbers.h"
#include "text/num_text.h"
#include "text/unicode_text.h"
#include "solve/engine.h"
#include "pack/typed_value.h"

namespace qd {
namespace {

// Beyond these a question is refused before it is read, and the documented
// matches are not looked for further.
constexpr size_t kMaxDocumentedMatches = 17;
constexpr size_t kMaxRankingWords = 60;
constexpr size_t kAlternativeLimit = 4;
// An incomplete reading must score this many times the best complete one to
// stand in its way.
constexpr float kDominance = 1.5f;

constexpr std::string_view kMessageNotAnsweredByPackage =
    "This documented question is not answered by the package: see the capability's guide for "
    "what it computes.";

struct DocumentedMatch {
  const LearnedForm* form;
  InputItems items;
  std::vector<ValueRead> reads;  // how each slot's value was read
};

// Each slot's value as its input reads the typed text (typed_value.h), so
// that a documented wording reads a number as a box does: "dilution =
// 2.5e-6" is the factor 400000, "p = 0.9%" exactly 0.009, "[1 042, 38]" two
// counts. False where the one reading refuses a slot's text ("16.000" for a
// rotor's RCF may be 16 or 16000; "[1,250, 2,500]"): the reading route then
// leaves that value unplaced. `reads` gets how each slot's value was read.
bool read_as_inputs_read(const Model& model, const LearnedForm& form, std::span<const QuestionToken> tokens,
                         const ReadingContext& evidence, InputItems& items, std::vector<ValueRead>& reads) {
  const Procedure* procedure = model_find_by_key(model.procedures, form.key);
  if (procedure == nullptr) return true;
  for (size_t k = 0; k < form.inputs.size() && k < items.size(); ++k) {
    const FormSlot* slot = form.inputs[k].slot();
    if (slot == nullptr || slot->position >= tokens.size()) continue;
    const QuestionToken& token = tokens[slot->position];
    const ProcInput* input = procedure_find_input(*procedure, form.inputs[k].name);
    if (input == nullptr) continue;
    ValueRead& how = reads.emplace_back();
    how.input = items[k].name;
    how.text = token.text;
    if (const FormUnitText* u = std::get_if<FormUnitText>(&slot->form); u != nullptr && !u->unit.empty())
      how.text += " " + u->unit;
    const auto said = [&how](const TypedReading& typed) {
      how.decided_by = typed.value->decided_by;
      how.note = typed_value_note(*typed.value);
    };
    if (token.kind == TokenKind::list) {
      if (input->type != InputType::Vector) continue;
      const TypedReading typed = typed_value_read(*input, token.text, "", evidence);
      if (!typed.ok()) return false;
      said(typed);
      const std::optional<JsonValue> literal = ask_parse_value_literal(token.text);
      if (!literal || !ask_list_holds(*literal, typed.value->list)) items[k].value = typed.value->engine_value();
      continue;
    }
    if (token.kind != TokenKind::number) continue;
    const bool plain_number = !input->quantity || input->quantity->dim.is_none();
    if (plain_number &&
        (std::holds_alternative<FormPlain>(slot->form) || std::holds_alternative<FormPercent>(slot->form))) {
      const bool percent = std::holds_alternative<FormPercent>(slot->form);
      const TypedReading typed = typed_value_read(*input, token.text + (percent ? "%" : ""), "", evidence);
      if (!typed.ok() || typed.value->is_list || !typed.value->unit_text.empty()) return false;
      said(typed);
      items[k].value = typed.value->engine_value();
      continue;
    }
    // A number written otherwise than as a plain literal ("0,42" with a
    // decimal comma) goes to the engine as its one reading writes it.
    const bool literal = num_read_double(token.text).has_value();
    if (literal && !typed_number_two_readings(token.text)) continue;
    std::string unit;
    if (const FormUnitText* u = std::get_if<FormUnitText>(&slot->form)) unit = u->unit;
    const TypedReading typed = typed_value_read(*input, token.text, unit, evidence);
    if (!typed.ok()) return false;
    said(typed);
    if (!literal) {
      items[k].value = typed.value->engine_value();
      continue;
    }
    const double written = num_read_double(typed.value->number_text).value_or(kNaN);
    if (written != token.value) return false;
  }
  return true;
}

// The documented questions that the core tokens match, in pack order.
std::vector<DocumentedMatch> documented_matches(const Model& model, const ReaderModel& rm,
                                                std::span<const QuestionToken> core, const ReadingContext& evidence) {
  std::vector<DocumentedMatch> matches;
  for (const LearnedForm& form : rm.forms) {
    std::optional<InputItems> items = ask_match_form(form, core);
    std::vector<ValueRead> reads;
    if (!items || !read_as_inputs_read(model, form, core, evidence, *items, reads)) continue;
    matches.push_back({&form, std::move(*items), std::move(reads)});
    if (matches.size() == kMaxDocumentedMatches) break;
  }
  // A documented question typed as written is answered as documented, even
  // where another form's slots would read its values too ("z = 0" is a
  // refusal of its own, not a charge for the solved form's z).
  const auto exact = [&](const DocumentedMatch& m) { return !token_runs_differ(m.form->tokens, core); };
  if (std::any_of(matches.begin(), matches.end(), exact))
    std::erase_if(matches, [&](const DocumentedMatch& m) { return !exact(m); });
  return matches;
}

// The documented questions that the core tokens match once their named
// pairs are laid in a documented question's order: "Buffer capacity: pH =
// 7.4, pKa = 7.2, C = 100 mM" states what the documented "C = ..., pKa =
// ..., pH = ..." states, and is answered the same way.
std::vector<DocumentedMatch> documented_matches_in_pair_order(const Model& model, const ReaderModel& rm,
                                                              std::span<const QuestionToken> core,
                                                              const ReadingContext& evidence) {
  std::vector<DocumentedMatch> matches;
  if (!ask_states_titled_pairs(core)) return matches;
  for (const LearnedForm& form : rm.forms) {
    const std::optional<std::vector<QuestionToken>> laid = ask_pairs_in_form_order(form.tokens, core);
    if (!laid) continue;
    std::optional<InputItems> items = ask_match_form(form, *laid);
    std::vector<ValueRead> reads;
    if (!items || !read_as_inputs_read(model, form, *laid, evidence, *items, reads)) continue;
    matches.push_back({&form, std::move(*items), std::move(reads)});
    if (matches.size() == kMaxDocumentedMatches) break;
  }
  return matches;
}

// A form's capability key, or "!" and its outcome for a form without one.
std::string match_key(const LearnedForm& form) {
  return form.key.empty() ? "!" + form.outcome : form.key;
}

// Same target, and the same inputs read as the same values, as the first.
bool matches_agree_with(const DocumentedMatch& first, const DocumentedMatch& other) {
  if (first.form->target != other.form->target) return false;
  if (first.items.size() != other.items.size()) return false;
  for (size_t i = 0; i < first.items.size(); ++i) {
    if (first.items[i].name != other.items[i].name) return false;
    if (!json_values_identical(input_value_to_json(first.items[i].value),
                               input_value_to_json(other.items[i].value)))
      return false;
  }
  return true;
}

JsonValue answer_documented(const Model& model, const std::vector<QuestionToken>& tokens,
                            const std::vector<DocumentedMatch>& matches,
                            std::optional<AskSolved>* kept) {
  std::vector<std::string> keys;
  for (const DocumentedMatch& m : matches) keys.push_back(match_key(*m.form));
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  const DocumentedMatch& first = matches.front();
  const bool agree = keys.size() == 1 && std::all_of(matches.begin(), matches.end(),
                                                     [&](const DocumentedMatch& m) {
                                                       return matches_agree_with(first, m);
                                                     });
  if (!agree) {
    std::erase_if(keys, [](const std::string& k) { return k.starts_with('!'); });
    JsonValue out = ask_short_outcome(kOutcomeAmbiguous,
                                      "This question matches documented questions of different "
                                      "capabilities, or reads its values differently: choose one.");
    out.as_object()->set("alternatives", JsonValue(ask_alternatives(model, keys)));
    out.as_object()->set("reading", JsonValue("form"));
    return out;
  }

  const LearnedForm& form = *first.form;
  if (form.key.empty()) {
    JsonValue out = ask_short_outcome(
        form.outcome.empty() ? kOutcomeUnrecognizedFormat : std::string_view(form.outcome),
        kMessageNotAnsweredByPackage);
    out.as_object()->set("reading", JsonValue("form"));
    return out;
  }

  Reading reading;
  reading.key = form.key;
  reading.values = first.items;
  reading.reads = first.reads;
  reading.target = form.target;
  // A procedure answers the output the question asks for, whatever the
  // documented question named.
  if (const Procedure* procedure = model_find_by_key(model.procedures, form.key))
    reading.target = ask_asked_output(*procedure, tokens);
  return ask_write_outcome(model, reading, "form", {}, kept);
}

// The question's distinct content words, normalised, at most 60: the
// ranking's query.
std::vector<std::string> ranking_words(std::span<const QuestionToken> core) {
  std::vector<std::string> words;
  std::unordered_set<std::string> taken;
  for (const QuestionToken& t : core) {
    if (t.kind != TokenKind::word) continue;
    std::string word = ask_normalize_word(ask_without_apostrophes(t.lower));
    if (ask_is_stop_word(word) || !taken.insert(word).second) continue;
    words.push_back(std::move(word));
    if (words.size() == kMaxRankingWords) break;
  }
  return words;
}

// Marks the outcome of a reading as ambiguous: its answer goes, and the
// message asks the user to choose.
void make_ambiguous(JsonValue& out, std::string message) {
  JsonObject& o = *out.as_object();
  o.set("outcome", JsonValue(kOutcomeAmbiguous));
  std::erase_if(o.members, [](const JsonMember& m) { return m.name == "answer"; });
  o.set("message", JsonValue(std::move(message)));
}

// The outcome of a complete reading the gate stops: the readings its word
// points to are offered, and the word is named as the question writes it.
JsonValue stopped_by_gate(const Model& model, const Reading& chosen, const GateStop& stop) {
  JsonValue out = ask_write_outcome(model, chosen, "reader", ask_alternatives(model, stop.offered));
  std::vector<std::string> keys = {chosen.key};
  keys.insert(keys.end(), stop.offered.begin(), stop.offered.end());
  std::string names;
  for (size_t i = 0; i < keys.size(); ++i)
    names += (i == 0 ? "" : i + 1 == keys.size() ? " or " : ", ") + ask_capability_name_kind(model, keys[i]).name;
  make_ambiguous(out, "This could be " + names + ": the question says '" + stop.word + "', " + stop.why +
                          ": choose one.");
  return out;
}

// The answer among the ranked readings: the best complete one, unless
// another complete one rivals it or an incomplete one clearly beats it, or
// a word of the question that it does not explain stops it.
JsonValue decide(const Model& model, const ReaderModel& rm, const std::vector<QuestionToken>& tokens,
                 const ReadingContext& evidence, const std::vector<Reading>& readings,
                 std::optional<AskSolved>* kept) {
  // "How many cells after 3 days with a doubling time of 20 h?": a reading
  // that takes a stated value for its own result and gives no asked result
  // yields to the first that asks a result of its own without doing so,
  // where that value is an input.
  const Reading* lead = &readings.front();
  if (lead->value_named_as_result && !lead->target)
    for (const Reading& r : readings)
      if (r.target && !r.value_named_as_result) {
        lead = &r;
        break;
      }
  const Reading& top = *lead;
  std::vector<const Reading*> complete;
  for (const Reading& r : readings)
    if (reading_complete(r)) complete.push_back(&r);

  if (complete.empty()) {
    // A word that would stop the answer is said now too, with the readings
    // it points to first: the values left are not all that is in the way.
    Reading shown = top;
    std::vector<std::string> others;
    if (const std::optional<GateStop> stop = ask_gate(model, rm, tokens, evidence, top, readings)) {
      shown.doubts.push_back("the question says '" + stop->word + "', " + stop->why);
      others = stop->offered;
    }
    for (size_t i = 0; i < readings.size() && others.size() < kAlternativeLimit; ++i)
      if (readings[i].key != top.key && std::find(others.begin(), others.end(), readings[i].key) == others.end())
        others.push_back(readings[i].key);
    return ask_write_outcome(model, shown, "reader", ask_alternatives(model, others), kept);
  }

  const Reading& best = *complete.front();
  const std::vector<const Reading*> rivals = ask_find_rival_reading(complete, model);
  if (!rivals.empty()) {
    std::vector<std::string> others;
    std::string keys = best.key;
    for (const Reading* r : rivals) {
      others.push_back(r->key);
      keys += ", " + r->key;
    }
    JsonValue out = ask_write_outcome(model, best, "reader", ask_alternatives(model, others));
    make_ambiguous(out, "This question can be read by several capabilities (" + keys +
                            "): choose one.");
    return out;
  }

  // A reading that leaves stated values unread where the complete one reads
  // them all does not read this question, however its words score: "v?
  // Vmax = 10 uM/min, Km = 5 uM, S = 5 uM" is no fit of lists S and v.
  const bool reads_less = top.unread > 0 && best.unread == 0;
  if (top.key == best.key || best.score * kDominance > top.score || reads_less) {
    // A value passed over for its kind that a reading of the same result
    // takes ("V = 100 mL" of a pH that an addition to a buffer changes) is
    // no value to drop quietly: the two are offered.
    std::string taken;
    if (const Reading* other = ask_reading_taking_not_used(best, readings, model, &taken)) {
      JsonValue out = ask_write_outcome(model, best, "reader", ask_alternatives(model, {other->key}));
      make_ambiguous(out, "This could be " + ask_capability_name_kind(model, best.key).name + " or " +
                              ask_capability_name_kind(model, other->key).name + ", which takes \"" + taken +
                              "\": choose one.");
      return out;
    }
    if (const std::optional<GateStop> stop = ask_gate(model, rm, tokens, evidence, best, readings))
      return stopped_by_gate(model, best, *stop);
    return ask_write_outcome(model, best, "reader", {}, kept);
  }
  JsonValue out = ask_write_outcome(model, top, "reader", ask_alternatives(model, {best.key}));
  make_ambiguous(out, "This could be " + ask_capability_name_kind(model, top.key).name + " or " +
                          ask_capability_name_kind(model, best.key).name + ": choose one.");
  return out;
}

JsonValue answer_by_reading(const Model& model, const ReaderModel& rm,
                            const std::vector<QuestionToken>& tokens,
                            std::span<const QuestionToken> core, const ReadingContext& evidence,
                            std::optional<AskSolved>* kept) {
  const std::vector<std::string> words = ranking_words(core);
  std::vector<MatchGroup> groups;
  groups.reserve(words.size());
  for (const std::string& w : words) groups.push_back({WordMatch{w, 1.0f}});
  std::vector<RankedCandidate> candidates = ask_capability_candidates(rm, groups);
  // A result asked by its symbol alone ("gc_percent of ...?") is no word
  // of any capability's texts; the pieces of its symbol are.
  std::vector<std::string> pieces;  // the words the groups below view
  if (candidates.empty()) {
    const auto an_output_symbol = [&](const std::string& w) {
      for (const Procedure& p : model.procedures)
        for (const ProcOutput& o : p.outputs)
          if (ask_normalize_word(text_lower(o.symbol)) == w) return true;
      return false;
    };
    for (const std::string& w : words) {
      if (w.find('_') == std::string::npos || !an_output_symbol(w)) continue;
      for (size_t from = 0; from <= w.size();) {
        const size_t at = std::min(w.find('_', from), w.size());
        std::string piece = ask_normalize_word(std::string_view(w).substr(from, at - from));
        if (!piece.empty() && !ask_is_stop_word(piece)) pieces.push_back(std::move(piece));
        from = at + 1;
      }
    }
    if (!pieces.empty()) {
      std::vector<MatchGroup> by_pieces;
      for (const std::string& w : pieces) by_pieces.push_back({WordMatch{w, 1.0f}});
      for (const std::string& w : words)
        if (w.find('_') == std::string::npos) by_pieces.push_back({WordMatch{w, 1.0f}});
      candidates = ask_capability_candidates(rm, by_pieces);
    }
  }
  if (candidates.empty())
    return ask_short_outcome(kOutcomeUnrecognizedFormat,
                             "No capability of this model matches these words. Search the "
                             "capabilities or use one of the documented examples.");

  const QuestionReadings read = ask_read_candidates(model, rm, tokens, candidates, evidence);
  if (read.readings.empty()) {
    std::string notes;
    for (const std::string& note : read.notes) notes += (notes.empty() ? "" : "; ") + note;
    JsonValue out = ask_short_outcome(
        kOutcomeOutOfScope, "No capability of this model reads this question" +
                                (notes.empty() ? std::string() : " (" + notes + ")") +
                                ". Search the capabilities, or use a documented example.");
    out.as_object()->set("alternatives",
                         JsonValue(ask_alternatives(
                             model, ask_candidate_keys(candidates, kAlternativeLimit, rm))));
    return out;
  }
  if (debug_dump_wanted()) debug_dump(read.readings);
  return decide(model, rm, tokens, evidence, read.readings, kept);
}

// The outcome object; a solved Answer goes to `kept` when one is given. Only
// an unambiguous reading is solved for keeps (an ambiguous one's Answer is
// dropped with its "answer" member, below in ask_answer).
JsonValue answer_question(const Model& model, std::string_view question, NumberConvention system,
                          std::optional<AskSolved>* kept) {
  if (utf8_char_count(question) > kAskMaxChars)
    return ask_short_outcome(kOutcomeInvalidInput,
                             "The question is longer than " + std::to_string(kAskMaxChars) +
                                 " characters.");
  const std::vector<QuestionToken> tokens = ask_tokenize(question);
  if (tokens.size() >= kAskMaxTokens)
    return ask_short_outcome(kOutcomeInvalidInput, "The question is too long to read.");
  if (tokens.empty())
    return ask_short_outcome(kOutcomeUnrecognizedFormat,
                             "Type a question, e.g. one of the documented examples.");

  const std::shared_ptr<const ReaderModel> rm = ask_reader_model(model);
  const auto [start, end] = ask_question_core(tokens);
  const std::span<const QuestionToken> core(tokens.data() + start, end - start);

  // What the question's own numbers say of its decimal mark, read once for
  // every number of it that reads two ways.
  const ReadingContext evidence = reading_context_of_tokens(tokens, system);
  // A documented wording is laid over the question with its numbers
  // written with commas read whole, as their boxes read them ("A230 =
  // 0,42", "p = 1,330%").
  const std::optional<std::vector<QuestionToken>> with_commas = ask_join_comma_numbers(core);
  const std::span<const QuestionToken> laid = with_commas ? std::span<const QuestionToken>(*with_commas) : core;
  std::vector<DocumentedMatch> matches = documented_matches(model, *rm, laid, evidence);
  if (matches.empty()) matches = documented_matches_in_pair_order(model, *rm, laid, evidence);
  JsonValue out = !matches.empty() ? answer_documented(model, tokens, matches, kept)
                                   : answer_by_reading(model, *rm, tokens, core, evidence, kept);
  ask_say_in_asked_unit(model, tokens, out);
  return out;
}

}  // namespace

JsonValue ask_answer(const Model& model, std::string_view question, NumberConvention system) {
  return answer_question(model, question, system, nullptr);
}

JsonValue ask_answer(const Model& model, std::string_view question,
                     std::optional<AskSolved>& solved, NumberConvention system) {
  solved.reset();
  JsonValue out = answer_question(model, question, system, &solved);
  const JsonValue* outcome = out.find("outcome");
  const bool answered = outcome != nullptr && outcome->as_string() != nullptr &&
                        *outcome->as_string() == kOutcomeSolved && out.find("answer") != nullptr;
  if (!answered) solved.reset();
  return out;
}

}  // namespace qd
