// answer_values.h: an output's value read back from a question's outcome,
// for the tests that check what a question was answered with.
#pragma once

#include <optional>
#include <string_view>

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

}  // namespace qd::test
