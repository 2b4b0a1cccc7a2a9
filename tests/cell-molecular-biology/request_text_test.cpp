// solve_request over the model's own requests: the worked example of every
// capability as the desktop sends it, and every documented question with a
// capability key (each form and each of its check variants). For each, the
// answer text equals the Answer of a direct solve written through its value
// tree, the last-Answer cell holds that solve's step count and the request's
// key text, and a SOLVED Answer's constant members come from the
// procedure's precomputed text.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "embedded.h"
#include "json/json.h"
#include "lib.h"
#include "runtime/py.h"
#include "solve/engine.h"
#include "solve/request.h"

namespace { namespace QD_UNITY_ID {

using qd::JsonArray;
using qd::JsonObject;
using qd::JsonValue;

struct Request {
  std::string label;
  std::string key;
  std::string text;
};

JsonValue parse(std::string_view text) {
  qd::JsonParseResult r = qd::json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? std::move(*r) : JsonValue();
}

std::string request_text(const std::string& key, JsonValue inputs) {
  JsonObject o;
  o.append("key", JsonValue(key));
  o.append("inputs", std::move(inputs));
  o.append("target", JsonValue());
  return qd::json_write(JsonValue(std::move(o)));
}

// Each worked example as the desktop writes it: the value text, then a blank
// and the unit when the example names one.
std::vector<Request> example_requests() {
  std::vector<Request> out;
  const JsonValue index = parse(kModelIndexJson);
  const JsonValue* caps = index.find("caps");
  if (caps == nullptr || caps->as_object() == nullptr) return out;
  for (const qd::JsonMember& cap : caps->as_object()->members) {
    const JsonValue* example = cap.value.find("example");
    if (example == nullptr || example->as_object() == nullptr) continue;
    JsonObject inputs;
    for (const qd::JsonMember& m : example->as_object()->members) {
      const JsonArray* pair = m.value.as_array();
      if (pair == nullptr || pair->size() != 2) continue;
      std::string text = (*pair)[0].as_string() ? *(*pair)[0].as_string() : "";
      const std::string* unit = (*pair)[1].as_string();
      if (unit && !unit->empty()) text += " " + *unit;
      inputs.append(m.name, JsonValue(std::move(text)));
    }
    out.push_back({"example " + cap.name, cap.name, request_text(cap.name, JsonValue(std::move(inputs)))});
  }
  return out;
}

// Each documented question and check with its inputs as the pack writes
// them (numbers stay numbers).
std::vector<Request> form_requests() {
  std::vector<Request> out;
  auto add = [&](const std::string& key, const JsonValue& statement) {
    const JsonValue* q = statement.find("q");
    const JsonValue* inputs = statement.find("inputs");
    out.push_back({"form " + (q && q->as_string() ? *q->as_string() : std::string()), key,
                   request_text(key, inputs ? *inputs : JsonValue(JsonObject{}))});
  };
  for (const JsonValue& form : cmb::bio_model().forms) {
    const JsonValue* key = form.find("key");
    if (key == nullptr || key->as_string() == nullptr) continue;
    add(*key->as_string(), form);
    const JsonValue* checks = form.find("checks");
    if (checks == nullptr || checks->as_array() == nullptr) continue;
    for (const JsonValue& check : *checks->as_array()) add(*key->as_string(), check);
  }
  return out;
}

TEST(RequestText, AnswerTextCellAndConstantsOfEveryRequest) {
  const qd::Model& model = cmb::bio_model();
  std::vector<Request> requests = example_requests();
  const size_t examples = requests.size();
  for (Request& r : form_requests()) requests.push_back(std::move(r));
  ASSERT_GE(examples, 94u);
  ASSERT_GT(requests.size(), examples);

  std::set<std::string> solved_keys;
  std::set<std::string> outcomes;
  for (const Request& r : requests) {
    SCOPED_TRACE(r.label + ": " + r.text);
    const JsonValue request = parse(r.text);
    const uint64_t before = qd::py_step_counter_cell();
    const qd::Answer direct = qd::solve(model, r.key, qd::request_input_items(request));
    const uint64_t direct_steps = qd::py_step_counter_cell() - before;
    const std::string want = qd::json_write(qd::answer_to_json(direct));

    std::optional<qd::LastAnswer> cell;
    EXPECT_EQ(qd::solve_request(model, r.text, cell), want);
    outcomes.insert(direct.outcome);

    const qd::Procedure* procedure = qd::model_find_by_key(model.procedures, r.key);
    ASSERT_NE(procedure, nullptr);
    EXPECT_EQ(qd::answer_json_text(direct), want);

    if (direct.outcome != qd::kOutcomeSolved) {
      EXPECT_FALSE(cell.has_value());
      continue;
    }
    solved_keys.insert(r.key);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->steps, direct_steps);
    EXPECT_EQ(cell->key, qd::request_cache_key(request));
    EXPECT_EQ(qd::answer_json_text(cell->answer), want);

    // The answer's constant texts are the procedure's own record, shared.
    EXPECT_EQ(direct.texts, procedure->answer_texts);
  }
  EXPECT_EQ(solved_keys.size(), model.procedures.size()) << "every capability solves somewhere";
  EXPECT_GE(outcomes.size(), 2u) << "the checks include failures";
}

}}  // namespace
