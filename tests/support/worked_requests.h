// The request of each capability's first solved documented question, in pack
// order: the worked answers that the figure tests and benchmarks run.
#pragma once

#include <string>
#include <vector>

#include "json/json.h"
#include "pack/input_value.h"
#include "pack/pack.h"

namespace qd::test {

struct WorkedRequest {
  std::string key;
  InputItems items;
};

inline std::vector<WorkedRequest> worked_requests(const Model& model) {
  std::vector<WorkedRequest> out;
  for (const JsonValue& form : model.forms) {
    const JsonValue* outcome = form.find("outcome");
    const JsonValue* key = form.find("key");
    const JsonValue* inputs = form.find("inputs");
    if (!outcome || !outcome->as_string() || *outcome->as_string() != "SOLVED") continue;
    if (!key || !key->as_string() || !inputs || !inputs->as_object()) continue;
    if (!out.empty() && out.back().key == *key->as_string()) continue;
    WorkedRequest r{*key->as_string(), {}};
    for (const JsonMember& m : inputs->as_object()->members)
      r.items.push_back({m.name, input_value_from_json(m.value)});
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace qd::test
