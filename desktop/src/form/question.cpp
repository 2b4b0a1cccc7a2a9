// question.cpp: question submission and the records of its readings.
#include "form/question.h"

#include <cmath>

#include "ask/ask.h"
#include "form/form_numbers.h"
#include "pack/units_written.h"
#include "text/ascii.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

namespace qd::desktop {
namespace {

// Applied once the reading's own capability and repeats are dropped, so neither uses up a place.
constexpr size_t kMaxAlternatives = 6;
constexpr size_t kMaxClosest = 6;
constexpr size_t kScoreRankLimit = 20;

// The length of the number that starts the text: an optional sign, digits
// and points with at least one digit, then an exponent only when it is
// complete; 0 when the text does not start with a number.
size_t leading_number(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  // A point moves i on without setting digit, so "." or "-" alone ends with digit false and counts
  // as no number.
  bool digit = false;
  while (i < t.size() && (is_ascii_digit(t[i]) || t[i] == '.')) digit |= is_ascii_digit(t[i++]);
  if (!digit) return 0;
  i = qd::num_exponent_end(t, i);
  return i;
}

// "25 mM" -> ("25", "mM"); a text without a number, blank and more stays
// whole. The unit as a box shows it: the documented questions write
// "0.1 (mmol/L)" and "6 (umol/L)/min", which read "mmol/L" and
// "µmol/(L*min)".
ReadValue split_value_text(std::string name, std::string_view text) {
  const std::string_view t = trim_white_space(text);
  const size_t n = leading_number(t);
  // A bare number fails the second test and falls through to the last return, so utf8_next always
  // has a character to read.
  if (n > 0 && n < t.size()) {
    // utf8_next moves the index it is given, so it works on a copy: n must stay the length of the
    // number for the cuts below. In "25 mM" n is 2, a blank follows, and the rest trims to "mM";
    // in "25mM" no blank follows and the text stays whole.
    size_t after = n;
    if (is_white_space(utf8_next(t, after)))
      return {std::move(name), std::string(t.substr(0, n)),
              units_display_text(trim_white_space(t.substr(n)))};
  }
  return {std::move(name), std::string(t), {}};
}

// JSON null counts as plain too; only nested arrays and objects do not.
bool is_plain(const JsonValue& v) { return !v.is_array() && !v.is_object(); }

// A missing member and one that is not a string both read as empty. The view points into the
// string held by v, so v must outlive it.
std::string_view text_member(const JsonValue& v, std::string_view name) {
  const JsonValue* m = v.find(name);
  return m && m->as_string() ? std::string_view(*m->as_string()) : std::string_view();
}

// Zero stands for a missing member, one that is not a number, and number text that cannot be read.
float number_as_float(const JsonValue* v) {
  if (!v || !v->as_number_text()) return 0.0f;
  const std::optional<double> d = num_read_double(*v->as_number_text());
  return d ? static_cast<float>(*d) : 0.0f;
}

// The reader's score of the capability `key` among its 20 best for the
// question; 0 when it is not among them.
float ranked_score(const QuestionServices& services, std::string_view question,
                   std::string_view key) {
  // The ranker is optional and returns JSON text. Without one, or when its text does not parse to
  // an array, the score is 0, just as for a capability outside the ranking.
  if (!services.rank) return 0.0f;
  JsonParseResult ranking = json_parse(services.rank(question, kScoreRankLimit));
  if (!ranking.ok() || !ranking->as_array()) return 0.0f;
  for (const JsonValue& e : *ranking->as_array()) {
    const JsonValue* k = e.find("key");
    if (k && k->as_string() && *k->as_string() == key) return number_as_float(e.find("score"));
  }
  return 0.0f;
}

// Builds the reading of a question that was matched to a capability. Each member that is missing
// or of the wrong type leaves its field empty instead of failing the whole reading.
QuestionReading make_reading(const JsonValue& outcome, std::string_view question,
                             const std::string& key, const QuestionServices& services) {
  QuestionReading reading;
  const JsonValue* request = outcome.find("request");
  const JsonValue* inputs = request ? request->find("inputs") : nullptr;
  // The inputs of the request come first; those at the top of the outcome serve only when the
  // request has none or they are not an object.
  if (!inputs || !inputs->as_object()) inputs = outcome.find("inputs");
  const JsonValue* readings = outcome.find("readings");
  if (inputs && inputs->as_object()) {
    for (const JsonMember& m : inputs->as_object()->members) {
      reading.inputs.push_back(question_read_value(m.name, m.value));
      // Each input adds one entry to both lists, in the same order. This one keeps the value as
      // JSON, where the entry above holds the text split for the boxes. The text and decided_by
      // stay empty unless a record below names the input.
      ValueReading& how = reading.readings.emplace_back(ValueReading{m.name, json_write(m.value), {}, {}});
      if (readings == nullptr || !readings->as_array()) continue;
      for (const JsonValue& r : *readings->as_array()) {
        // The loop goes on after a match, so when several records name the same input the last one
        // stands.
        if (text_member(r, "input") != m.name) continue;
        how.text = std::string(trim_white_space(text_member(r, "text")));
        how.decided_by = std::string(text_member(r, "decided_by"));
      }
    }
  }

  // Unlike the inputs, the target has no fallback: it is read from the request alone.
  if (const JsonValue* target = request ? request->find("target") : nullptr;
      target && target->as_string())
    reading.target = *target->as_string();

  if (const JsonValue* alternatives = outcome.find("alternatives");
      alternatives && alternatives->as_array()) {
    for (const JsonValue& a : *alternatives->as_array()) {
      const JsonValue* k = a.find("capability");
      if (!k || !k->as_string()) continue;
      const std::string& alt = *k->as_string();
      if (alt == key) continue;
      bool seen = false;
      // The first entry for a key is kept, so the order of the outcome's list survives.
      for (const SearchHit& h : reading.alternatives) seen |= h.key == alt;
      if (seen) continue;
      reading.alternatives.push_back(
          search_make_hit(services.catalogue, kModelId, alt, text_member(a, "name"), "", 0.0f));
    }
    if (reading.alternatives.size() > kMaxAlternatives)
      reading.alternatives.resize(kMaxAlternatives);
  }

  reading.outcome = std::string(text_member(outcome, "outcome"));
  const JsonValue* answer = outcome.find("answer");
  // An ambiguous outcome does not count as answered even when it carries an answer, and a null
  // answer counts as none.
  reading.answered = reading.outcome != "AMBIGUOUS" && answer && !answer->is_null();
  reading.hit = search_make_hit(services.catalogue, kModelId, key, text_member(outcome, "name"), "",
                                ranked_score(services, question, key));
  reading.message = std::string(text_member(outcome, "message"));
  if (const JsonValue* needs = outcome.find("needs"); needs && needs->as_array())
    for (const JsonValue& n : *needs->as_array())
      if (n.as_string()) reading.needs.push_back(*n.as_string());
  if (const JsonValue* unread = outcome.find("unread"); unread && unread->as_array())
    for (const JsonValue& u : *unread->as_array())
      if (u.as_string()) reading.unread.push_back(*u.as_string());
  if (const JsonValue* offers = outcome.find("suggestions"); offers && offers->as_array()) {
    for (const JsonValue& o : *offers->as_array()) {
      const JsonValue* value = o.find("value");
      const std::string_view name = text_member(o, "input");
      // An offer needs a row to go to and a value member; a value of JSON null still passes and
      // shows as empty text.
      if (name.empty() || value == nullptr) continue;
      // Offers go through the same conversion as the inputs, so an offered "25 mM" is also split
      // into value and unit.
      ReadValue shown = question_read_value(std::string(name), *value);
      reading.offers.push_back(FormOffer{std::move(shown.name), std::move(shown.value), std::move(shown.unit),
                                         std::string(text_member(o, "reason")), std::string(text_member(o, "note"))});
    }
  }
  return reading;
}

// Builds the result for an outcome without a capability. The outcome's own alternatives are
// preferred, and the text search runs only when they give nothing.
UnreadQuestion make_unread(const JsonValue& outcome, std::string_view question,
                           const QuestionServices& services) {
  UnreadQuestion unread;
  if (const JsonValue* alternatives = outcome.find("alternatives");
      alternatives && alternatives->as_array()) {
    for (const JsonValue& a : *alternatives->as_array()) {
      const JsonValue* k = a.find("capability");
      if (!k || !k->as_string()) continue;
      unread.closest.push_back(search_make_hit(services.catalogue, kModelId, *k->as_string(),
                                               text_member(a, "name"), "", 0.0f));
    }
  }
  const std::string_view message = text_member(outcome, "message");
  // Only an ambiguous outcome has its own message shown; any other, or an ambiguous one with an
  // empty message, gets the fixed text.
  unread.message = text_member(outcome, "outcome") == "AMBIGUOUS" && !message.empty()
                       ? std::string(message)
                       : std::string(kMessageUnreadQuestion);
  if (unread.closest.empty() && services.closest)
    unread.closest = services.closest(question, kMaxClosest);
  // The cap covers both sources, the alternatives having been collected without a limit.
  if (unread.closest.size() > kMaxClosest) unread.closest.resize(kMaxClosest);
  return unread;
}

}  // namespace

// Turns a JSON value into the texts for a row's boxes. Only a string can yield a separate unit;
// other kinds leave it empty.
ReadValue question_read_value(std::string name, const JsonValue& value) {
  switch (value.kind()) {
    case JsonKind::Null:
      return {std::move(name), {}, {}};
    case JsonKind::Bool:
      return {std::move(name), *value.as_bool() ? "true" : "false", {}};
    case JsonKind::Number:
      // Works from the number's written text, with no conversion to a double here.
      return {std::move(name), form_whole_number_text(*value.as_number_text()), {}};
    case JsonKind::String:
      return split_value_text(std::move(name), *value.as_string());
    case JsonKind::Array: {
      const JsonArray& items = *value.as_array();
      bool plain = true;
      // One nested array or object makes the whole array fall back to JSON, since joining with
      // commas would lose the nesting.
      for (const JsonValue& e : items) plain &= is_plain(e);
      if (!plain) return {std::move(name), json_write(value), {}};
      std::string text;
      for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ", ";
        // Strings go in without quotes and keep their units inside the text: ["1 mM", "2 mM"]
        // becomes "1 mM, 2 mM" with an empty unit. An empty array gives an empty text.
        text += items[i].as_string()   ? *items[i].as_string()
                : items[i].is_number() ? form_whole_number_text(*items[i].as_number_text())
                                       : json_write(items[i]);
      }
      return {std::move(name), std::move(text), {}};
    }
    case JsonKind::Object:
      break;
  }
  return {std::move(name), json_write(value), {}};
}

// Null when no input has the name. The pointer is into reading.inputs, so it holds only while the
// reading lives and that list is unchanged.
const ReadValue* question_read_input(const QuestionReading& reading, std::string_view name) {
  for (const ReadValue& value : reading.inputs)
    if (value.name == name) return &value;
  return nullptr;
}

const ValueReading* question_value_reading(const QuestionReading& reading, std::string_view name) {
  for (const ValueReading& how : reading.readings)
    if (how.name == name) return &how;
  return nullptr;
}

QuestionResult question_from_outcome(const JsonValue& outcome, std::string_view question,
                                     const QuestionServices& services) {
  const JsonValue* capability = outcome.find("capability");
  // The presence of a capability string alone decides which type is returned; the outcome word is
  // not consulted, so an ambiguous outcome that names a capability still becomes a reading.
  if (capability && capability->as_string())
    return make_reading(outcome, question, *capability->as_string(), services);
  return make_unread(outcome, question, services);
}

QuestionResult question_ask(std::string_view question) {
  std::optional<AskSolved> solved;
  return question_ask(question, solved);
}

QuestionResult question_ask(std::string_view question, std::optional<AskSolved>& solved,
                            NumberConvention system) {
  // Cleared before the early return, so an empty question cannot leave the caller holding an
  // earlier solution.
  solved.reset();
  const std::string_view trimmed = trim_white_space(question);
  if (trimmed.empty()) return UnreadQuestion{std::string(kMessageEmptyQuestion), {}};
  const ModelEntry& entry = data_model_table().front();
  const Model& model = entry.model();
  const JsonValue outcome = ask_answer(model, trimmed, solved, system);
  // The lambda holds the model by reference, which is enough because the services are used only
  // during this call.
  const QuestionServices services{
      [&](std::string_view text, size_t limit) {
        return ask_rank_capabilities(model, text, limit);
      },
      search_capabilities, data_catalogue()};
  // Ranking and search get the same trimmed text that was answered, so the score belongs to that
  // question.
  return question_from_outcome(outcome, trimmed, services);
}

}  // namespace qd::desktop
