// answer_values.h: an output's value read back from a question's outcome,
// for the tests that check what a question was answered with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace qd::test {

// The number the outcome's answer gives for the output `name`, or nullopt
// when the question was not answered or the output is no finite number.
inline std::optional<double> answer_value(const JsonValue& out, std::string_view name) {
  const JsonValue* answer = out.find("answer");
  if (answer == nullptr) return std::nullopt;
  const JsonValue* values = answer->find("values");
  if (values == nullptr || !values->is_array()) return std::nullopt;
  for (const JsonValue& triple : *values->as_array()) {
    const JsonArray* t = triple.as_array();
    if (t == nullptr || t->size() < 2) continue;
    const std::string* n = (*t)[0].as_string();
    if (n != nullptr && *n == name) return (*t)[1].finite_number();
  }
  return std::nullopt;
}

// A member's string, or "" where it is none.
inline std::string answer_text(const JsonValue* v) {
  return v != nullptr && v->as_string() != nullptr ? *v->as_string() : std::string();
}

// The texts of the outcome's list `name` ("unread", "not_used"); with
// `offers`, an offer's entry gives the text it was read from as well.
inline std::vector<std::string> answer_texts(const JsonValue& out, const char* name, bool offers = false) {
  std::vector<std::string> texts;
  const JsonValue* list = out.find(name);
  if (list == nullptr || !list->is_array()) return texts;
  for (const JsonValue& v : *list->as_array()) {
    if (v.as_string() != nullptr) texts.push_back(*v.as_string());
    if (const JsonValue* text = offers ? v.find("text") : nullptr) texts.push_back(answer_text(text));
  }
  return texts;
}

}  // namespace qd::test
