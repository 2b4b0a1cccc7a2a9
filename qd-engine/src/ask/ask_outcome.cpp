// ask_outcome.cpp: writing the question outcome object. The desktop opens the
// form from "capability", "inputs" and "request", so those members are
// written the same way whether or not the reading could be solved; what
// follows them says what became of the reading.
#include "ask/ask_outcome.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "ask/ask_values.h"
#include "runtime/py.h"
#include "solve/engine.h"
#include "solve/last_answer.h"
#include "text/ascii.h"

namespace qd {
namespace {

// The reading's values by name, in its order. A name given twice keeps its
// first place and its last value, as the inputs of one request can hold a
// name once only.
JsonObject inputs_object(const Reading& reading) {
  JsonObject inputs;
  for (const InputItem& item : reading.values) {
    inputs.set(item.name, input_value_to_json(item.value));
  }
  return inputs;
}

// How the value placed on `name` was read, or nullptr where no step noted it.
const ValueRead* read_of(const Reading& reading, const std::string& name) {
  for (const ValueRead& r : reading.reads)
    if (r.input == name) return &r;
  return nullptr;
}

// Whether the writing or the input chose the value's reading in a way the
// user is told of: the writer's marks, the system's convention, the
// input's plausible scale.
bool said_to_user(const ValueRead& r) {
  return !r.note.empty() && (r.decided_by == TypedDecidedBy::writer || r.decided_by == TypedDecidedBy::convention ||
                             r.decided_by == TypedDecidedBy::plausible);
}

// "MW read as 84.007: your decimals have a comma, as in 2,5" for each
// placed value whose reading the writing or the input chose, in the
// reading's order: the box's own note, after the input it is under.
std::vector<std::string> reading_notes(const Reading& reading) {
  std::vector<std::string> notes;
  for (const InputItem& item : reading.values) {
    const ValueRead* r = read_of(reading, item.name);
    if (r != nullptr && said_to_user(*r)) notes.push_back(item.name + " " + r->note);
  }
  return notes;
}

// The member "readings": per member of "inputs" (`inputs`), in its order.
JsonArray readings_array(const Reading& reading, const JsonObject& inputs) {
  JsonArray out;
  out.reserve(inputs.members.size());
  for (const JsonMember& item : inputs.members) {
    const ValueRead* r = read_of(reading, item.name);
    JsonObject entry;
    entry.members.reserve(5);
    entry.append("input", JsonValue(item.name));
    entry.append("value", item.value);
    entry.append("text", r != nullptr ? JsonValue(r->text) : JsonValue());
    entry.append("decided_by", JsonValue(typed_decided_by_name(r != nullptr ? r->decided_by : TypedDecidedBy::one_reading)));
    entry.append("note", JsonValue(r != nullptr ? r->note : std::string()));
    out.push_back(JsonValue(std::move(entry)));
  }
  return out;
}

// The answer's assumptions with the readings said first, in the place the
// answer object keeps them (before "name" and "equation").
void say_in_answer(JsonValue& answer, const std::vector<std::string>& notes) {
  JsonObject* o = answer.as_object();
  if (notes.empty() || o == nullptr) return;
  JsonArray said;
  for (const std::string& n : notes) said.push_back(JsonValue(n));
  if (JsonValue* kept = o->find("assumptions"); kept != nullptr && kept->as_array() != nullptr) {
    for (JsonValue& a : *kept->as_array()) said.push_back(std::move(a));
    *kept = JsonValue(std::move(said));
    return;
  }
  auto at = o->members.begin();
  while (at != o->members.end() && at->name != "name" && at->name != "equation") ++at;
  o->members.insert(at, JsonMember{"assumptions", JsonValue(std::move(said))});
}

// Why an incomplete reading was not solved, in the order the user fixes
// things: the missing inputs, the values that found no input, then the
// reader's doubts.
std::string needs_message(const std::string& name, const Reading& reading) {
  std::vector<std::string> notes;
  if (!reading.needs.empty()) notes.push_back("it needs: " + text_join(reading.needs, ", "));
  if (reading.unread != 0) {
    // The steps count some values one number at a time; the texts name each
    // stated value once, whole ("5 uM and 50 uM", "43824 M-1 cm-1"): the
    // count said is the count of texts quoted.
    const size_t count = reading.unread_texts.empty() ? reading.unread : reading.unread_texts.size();
    std::string note = std::to_string(count) + " stated value(s) could not be placed";
    if (!reading.unread_texts.empty()) {
      std::vector<std::string> quoted;
      for (const std::string& text : reading.unread_texts) quoted.push_back("\"" + text + "\"");
      note += ": " + text_join(quoted, ", ");
    }
    notes.push_back(std::move(note));
  }
  for (const Suggestion& s : reading.suggestions) notes.push_back(s.note);
  notes.insert(notes.end(), reading.doubts.begin(), reading.doubts.end());
  for (std::string& note : reading_notes(reading)) notes.push_back(std::move(note));
  return "This looks like " + name + ", but the question could not be read completely (" +
         text_join(notes, "; ") + "). Check the inputs and solve it from the form.";
}

// " (not used: "37 °C")" for the values of no input's kind, or nothing.
std::string not_used_note(const Reading& reading) {
  if (reading.not_used.empty()) return {};
  std::vector<std::string> quoted;
  for (const std::string& text : reading.not_used) quoted.push_back("\"" + text + "\"");
  return " (not used: " + text_join(quoted, ", ") + ")";
}

}  // namespace

CapabilityNameKind ask_capability_name_kind(const Model& model, std::string_view key) {
  if (const Formula* f = model_find_by_key(model.formulas, key)) return {f->name, "formula"};
  if (const Procedure* p = model_find_by_key(model.procedures, key)) return {p->name, "procedure"};
  return {};
}

JsonArray ask_alternatives(const Model& model, const std::vector<std::string>& keys) {
  JsonArray out;
  out.reserve(keys.size());
  for (const std::string& key : keys) {
    JsonObject entry;
    entry.append("capability", JsonValue(key));
    entry.append("name", JsonValue(std::move(ask_capability_name_kind(model, key).name)));
    out.push_back(JsonValue(std::move(entry)));
  }
  return out;
}

JsonValue ask_write_outcome(const Model& model, const Reading& reading, std::string_view tag,
                            const JsonArray& alternatives, std::optional<AskSolved>* kept) {
  CapabilityNameKind nk = ask_capability_name_kind(model, reading.key);
  // A procedure always solves for its primary output; only a formula family
  // is told which of its symbols to solve for.
  const bool formula = nk.kind == "formula";
  const std::optional<std::string_view> solve_target =
      formula && reading.target ? std::optional<std::string_view>(*reading.target) : std::nullopt;
  JsonObject inputs = inputs_object(reading);
  JsonArray readings = inputs.empty() ? JsonArray() : readings_array(reading, inputs);

  JsonObject request;
  request.append("key", JsonValue(reading.key));
  request.append("inputs", JsonValue(inputs));
  request.append("target", solve_target ? JsonValue(*solve_target) : JsonValue());

  JsonObject out;
  out.append("capability", JsonValue(reading.key));
  out.append("name", JsonValue(nk.name));
  out.append("kind", JsonValue(std::move(nk.kind)));
  out.append("inputs", JsonValue(std::move(inputs)));
  out.append("target", reading.target ? JsonValue(*reading.target) : JsonValue());
  out.append("request", JsonValue(std::move(request)));
  out.append("reading", JsonValue(tag));
  if (!alternatives.empty()) out.append("alternatives", JsonValue(alternatives));

  if (reading_complete(reading)) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t before = py_step_counter_cell();
    Answer answer = solve(model, reading.key, reading.values, solve_target);
    const uint64_t steps = py_step_counter_cell() - before;  // unsigned: a wrap still counts
    const auto end = std::chrono::steady_clock::now();
    const bool solved = answer.outcome == kOutcomeSolved;
    const std::vector<std::string> said = reading_notes(reading);
    const std::string said_note = said.empty() ? std::string() : " (" + text_join(said, "; ") + ")";
    out.append("outcome", JsonValue(answer.outcome));
    out.append("message", JsonValue(solved ? nk.name + not_used_note(reading) + said_note + "." : answer.message));
    JsonValue answer_json = answer_to_json(answer);
    if (solved) say_in_answer(answer_json, said);
    out.append("answer", answer_json.is_object() ? std::move(answer_json) : JsonValue());
    // The stated values that no input of this capability takes, so that
    // the user sees they were passed over, not read.
    if (!reading.not_used.empty())
      out.append("not_used", JsonValue(JsonArray(reading.not_used.begin(), reading.not_used.end())));
    if (kept != nullptr) {
      kept->reset();
      // A name read twice is sent once in the request: the Answer of both
      // values is not the request's.
      const JsonValue* request_written = out.find("request");
      const JsonValue* inputs_written = request_written ? request_written->find("inputs") : nullptr;
      if (solved && inputs_written != nullptr && inputs_written->as_object() != nullptr &&
          inputs_written->as_object()->size() == reading.values.size()) {
        JsonValue keyed(*request_written);
        std::optional<LastAnswer> cell;
        last_answer_keep(cell, std::move(answer), keyed, steps);
        const auto elapsed = end < start ? std::chrono::steady_clock::duration::zero() : end - start;
        if (cell) kept->emplace(AskSolved{std::move(*cell), std::chrono::duration<double, std::milli>(elapsed).count()});
      }
    }
  } else {
    JsonArray needs(reading.needs.begin(), reading.needs.end());
    out.append("outcome", JsonValue(kOutcomeNeedsInput));
    out.append("needs", JsonValue(std::move(needs)));
    // The phrases left unread, so that the form can show them beside the
    // inputs it leaves at their defaults.
    if (!reading.unread_texts.empty())
      out.append("unread", JsonValue(JsonArray(reading.unread_texts.begin(), reading.unread_texts.end())));
    // The values offered to inputs, so that the form can show each beside
    // its row for the user to take.
    if (!reading.suggestions.empty()) {
      JsonArray offers;
      for (const Suggestion& s : reading.suggestions) {
        JsonObject offer;
        offer.append("input", JsonValue(s.input));
        offer.append("value", input_value_to_json(s.value));
        offer.append("text", JsonValue(s.written));
        if (!s.reason.empty()) offer.append("reason", JsonValue(s.reason));
        offer.append("note", JsonValue(s.note));
        offers.push_back(JsonValue(std::move(offer)));
      }
      out.append("suggestions", JsonValue(std::move(offers)));
    }
    if (!reading.not_used.empty())
      out.append("not_used", JsonValue(JsonArray(reading.not_used.begin(), reading.not_used.end())));
    out.append("message", JsonValue(needs_message(nk.name, reading)));
  }
  if (!readings.empty()) out.append("readings", JsonValue(std::move(readings)));
  return JsonValue(std::move(out));
}

JsonValue ask_short_outcome(std::string_view outcome, std::string_view message) {
  JsonObject out;
  out.append("outcome", JsonValue(outcome));
  out.append("capability", JsonValue());
  out.append("inputs", JsonValue(JsonObject{}));
  out.append("target", JsonValue());
  out.append("message", JsonValue(message));
  return JsonValue(std::move(out));
}

}  // namespace qd
