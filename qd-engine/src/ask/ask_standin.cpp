// ask_standin.cpp: a question reader that reads only the model pack's own
// documented questions, in place of the full reader until it is written.
//
// Ranking scores each procedure by how many of the search words begin a word
// of its title. A question is read only when it is, letter for letter, the
// question of a documented form or of one of the form's checks; then the
// form's capability is solved with the form's documented inputs. Every other
// question reads as no capability.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "solve/engine.h"
#include "pack/input_value.h"
#include "runtime/unicode_text.h"

namespace qd {
namespace {

constexpr size_t kMaxQuestionChars = 2000;

// Lower-cased runs of ASCII letters and digits; other bytes separate words
// (a non-ASCII letter belongs to no word here, which the stand-in accepts).
std::vector<std::string> title_words(std::string_view text) {
  std::vector<std::string> words;
  std::string cur;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::isalnum(u)) {
      cur += static_cast<char>(std::tolower(u));
    } else if (!cur.empty()) {
      words.push_back(std::move(cur));
      cur.clear();
    }
  }
  if (!cur.empty()) words.push_back(std::move(cur));
  return words;
}

bool begins_a_word(const std::vector<std::string>& words, const std::string& query_word) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return w.starts_with(query_word); });
}

// The value as the reader writes it back: whole numbers as integers, other
// numbers as doubles (null when not finite), texts as texts.
JsonValue input_value_json(const InputValue& v) {
  if (const auto* t = v.as_text()) return JsonValue(*t);
  if (const auto* i = v.as_int()) return JsonValue(*i);
  if (const auto* d = v.as_float()) return JsonValue(*d);
  return *v.as_json();
}

JsonValue short_outcome(std::string_view outcome, std::string_view message) {
  JsonObject o;
  o.append("outcome", JsonValue(outcome));
  o.append("capability", JsonValue());
  o.append("inputs", JsonValue(JsonObject{}));
  o.append("target", JsonValue());
  o.append("message", JsonValue(message));
  return JsonValue(std::move(o));
}

// The documented form whose question, or one of whose checks' question, is
// `question`, with the inputs documented for that question.
struct FormMatch {
  const JsonValue* form = nullptr;
  const JsonValue* inputs = nullptr;
};

FormMatch find_documented(const Model& model, std::string_view question) {
  for (const JsonValue& form : model.forms) {
    const JsonValue* q = form.find("q");
    if (q && q->as_string() && *q->as_string() == question) return {&form, form.find("inputs")};
    const JsonValue* checks = form.find("checks");
    if (!checks || !checks->as_array()) continue;
    for (const JsonValue& check : *checks->as_array()) {
      const JsonValue* cq = check.find("q");
      if (cq && cq->as_string() && *cq->as_string() == question)
        return {&form, check.find("inputs")};
    }
  }
  return {};
}

JsonValue read_form(const Model& model, const FormMatch& match) {
  const JsonValue* key_value = match.form->find("key");
  const std::string key =
      key_value && key_value->as_string() ? *key_value->as_string() : std::string();
  if (key.empty()) {
    const JsonValue* outcome = match.form->find("outcome");
    std::string code = outcome && outcome->as_string() ? *outcome->as_string() : std::string();
    if (code.empty()) code = kOutcomeUnrecognizedFormat;
    JsonValue out = short_outcome(
        code,
        "This documented question is not answered by the package: see the capability's guide "
        "for what it computes.");
    out.as_object()->append("reading", JsonValue("form"));
    return out;
  }

  const Procedure* procedure = model_find_by_key(model.procedures, key);
  const std::string name = procedure ? procedure->name : std::string();

  InputItems items;
  JsonObject inputs;
  if (match.inputs && match.inputs->as_object()) {
    for (const JsonMember& m : match.inputs->as_object()->members) {
      InputValue v = input_value_from_json(m.value);
      inputs.set(m.name, input_value_json(v));
      items.push_back({m.name, std::move(v)});
    }
  }
  const JsonValue* form_target = match.form->find("target");
  JsonValue target = form_target && form_target->as_string() ? *form_target : JsonValue();

  JsonObject request;
  request.append("key", JsonValue(key));
  request.append("inputs", JsonValue(inputs));
  request.append("target", JsonValue());  // a procedure solves for its primary

  JsonObject out;
  out.append("capability", JsonValue(key));
  out.append("name", JsonValue(name));
  out.append("kind", JsonValue(procedure ? "procedure" : ""));
  out.append("inputs", JsonValue(std::move(inputs)));
  out.append("target", std::move(target));
  out.append("request", JsonValue(std::move(request)));
  out.append("reading", JsonValue("form"));

  const Answer answer = solve(model, key, items, std::nullopt);
  const bool solved = answer.outcome == kOutcomeSolved;
  out.append("outcome", JsonValue(answer.outcome));
  out.append("message", JsonValue(solved ? name + "." : answer.message));
  if (solved) out.append("answer", answer_to_json(answer));
  return JsonValue(std::move(out));
}

}  // namespace

std::string ask_rank_capabilities(const Model& model, std::string_view text, size_t limit) {
  std::vector<std::string> query = title_words(text);
  std::sort(query.begin(), query.end());
  query.erase(std::unique(query.begin(), query.end()), query.end());

  struct Ranked {
    const Procedure* procedure;
    double score;
  };
  std::vector<Ranked> ranked;
  if (!query.empty()) {
    for (const Procedure& p : model.procedures) {
      const std::vector<std::string> words = title_words(p.name);
      size_t matched = 0;
      for (const std::string& q : query) matched += begins_a_word(words, q) ? 1 : 0;
      if (matched > 0)
        ranked.push_back({&p, static_cast<double>(matched) / static_cast<double>(query.size())});
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.procedure->key < b.procedure->key;
  });
  if (ranked.size() > limit) ranked.resize(limit);

  JsonArray hits;
  for (const Ranked& r : ranked) {
    JsonObject hit;
    hit.append("key", JsonValue(r.procedure->key));
    hit.append("name", JsonValue(r.procedure->name));
    hit.append("kind", JsonValue("procedure"));
    hit.append("topic", JsonValue(r.procedure->topic));
    hit.append("score", JsonValue(std::round(r.score * 1000.0) / 1000.0));
    hit.append("snippet", JsonValue(r.procedure->method));
    hits.push_back(JsonValue(std::move(hit)));
  }
  return json_write(JsonValue(std::move(hits)));
}

JsonValue ask_answer(const Model& model, std::string_view question) {
  const std::string_view q = trim_white_space(question);
  if (utf8_char_count(q) > kMaxQuestionChars)
    return short_outcome(kOutcomeInvalidInput, "The question is longer than 2000 characters.");
  if (q.empty())
    return short_outcome(kOutcomeUnrecognizedFormat,
                         "Type a question, e.g. one of the documented examples.");
  const FormMatch match = find_documented(model, q);
  if (!match.form)
    return short_outcome(kOutcomeOutOfScope,
                         "No capability of this model reads this question. Search the "
                         "capabilities, or use a documented example.");
  return read_form(model, match);
}

}  // namespace qd
