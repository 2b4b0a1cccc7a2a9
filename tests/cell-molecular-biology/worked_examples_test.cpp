// Every worked example of the model index and every documented question of
// the model pack (each form with a capability key, and each of its check
// variants) solved through solve, and compared with the record kept in
// data/worked_examples.txt: outcome, message, the value solved for, every
// output value (numbers as their shortest round-trip text, so a change of
// one bit shows), the SI inputs and the runtime steps the solve took.
//
// The record is the proof that a change of how the bodies are written
// changed nothing a user or the work budget sees. When a change is meant to
// alter results, rewrite the record from the code and review its diff:
//
//   QD_REWRITE_FIXTURE=1 ./build/tests/model_tests --gtest_filter='WorkedExamples.*'
//
// Forms without a key (questions the reader must decline or complete) do
// not reach solve and are not recorded here.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "embedded.h"
#include "json/json.h"
#include "lib.h"
#include "solve/engine.h"
#include "../support/py_test_values.h"

namespace { namespace QD_UNITY_ID {

using qd::InputItem;
using qd::InputValue;
using qd::JsonValue;

const std::filesystem::path kFixture =
    std::filesystem::path(QD_TESTS_DIR) / "cell-molecular-biology" / "data" / "worked_examples.txt";

struct Trial {
  std::string label;
  std::string key;
  std::vector<InputItem> items;
};

// The shortest text that reads back to the same double.
std::string shortest(double x) {
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, x).ptr;
  return std::string(buf, end);
}

// One input of a form: a text as typed, a number by its JSON text.
InputValue form_input(const JsonValue& v) {
  if (const std::string* s = v.as_string()) return InputValue::from_text(*s);
  const std::string* t = v.as_number_text();
  return InputValue::from_float(t ? std::strtod(t->c_str(), nullptr) : 0.0);
}

std::vector<InputItem> form_inputs(const JsonValue& statement) {
  std::vector<InputItem> items;
  const JsonValue* inputs = statement.find("inputs");
  if (inputs == nullptr || inputs->as_object() == nullptr) return items;
  for (const qd::JsonMember& m : inputs->as_object()->members) {
    items.push_back({m.name, form_input(m.value)});
  }
  return items;
}

// The worked examples as the window fills its form: the value, then the
// unit when the example names one (an empty unit leaves the kind's default).
std::vector<Trial> example_trials() {
  std::vector<Trial> trials;
  qd::JsonParseResult index = qd::json_parse(kModelIndexJson);
  EXPECT_TRUE(index.ok());
  if (!index.ok()) return trials;
  const JsonValue* caps = index->find("caps");
  if (caps == nullptr || caps->as_object() == nullptr) return trials;
  std::map<std::string, std::vector<InputItem>> by_key;  // sorted: a stable record
  for (const qd::JsonMember& cap : caps->as_object()->members) {
    const JsonValue* example = cap.value.find("example");
    if (example == nullptr || example->as_object() == nullptr) continue;
    std::vector<InputItem> items;
    for (const qd::JsonMember& m : example->as_object()->members) {
      const qd::JsonArray* pair = m.value.as_array();
      if (pair == nullptr || pair->size() != 2) continue;
      std::string text = (*pair)[0].as_string() ? *(*pair)[0].as_string() : "";
      const std::string* unit = (*pair)[1].as_string();
      if (unit && !unit->empty()) text += " " + *unit;
      items.push_back({m.name, InputValue::from_text(std::move(text))});
    }
    by_key[cap.name] = std::move(items);
  }
  for (auto& [key, items] : by_key) trials.push_back({"example " + key, key, std::move(items)});
  return trials;
}

std::vector<Trial> form_trials() {
  std::vector<Trial> trials;
  for (const JsonValue& form : cmb::bio_model().forms) {
    const JsonValue* key = form.find("key");
    if (key == nullptr || key->as_string() == nullptr) continue;
    const std::string q = form.find("q") && form.find("q")->as_string() ? *form.find("q")->as_string() : "";
    trials.push_back({"form " + q, *key->as_string(), form_inputs(form)});
    const JsonValue* checks = form.find("checks");
    if (checks == nullptr || checks->as_array() == nullptr) continue;
    for (const JsonValue& check : *checks->as_array()) {
      const JsonValue* cq = check.find("q");
      trials.push_back({"check " + (cq && cq->as_string() ? *cq->as_string() : std::string()),
                        *key->as_string(), form_inputs(check)});
    }
  }
  return trials;
}

// What one solve gave, one field a line.
std::string record(const Trial& trial) {
  const uint64_t before = qd::test::steps();
  const qd::Answer a = qd::solve(cmb::bio_model(), trial.key, trial.items);
  const uint64_t steps = qd::test::steps() - before;
  std::ostringstream out;
  out << "outcome " << a.outcome << "\n";
  out << "message " << a.message << "\n";
  out << "value " << (a.value ? shortest(*a.value) : "-") << " " << a.unit.value_or("-") << "\n";
  for (const qd::AnswerValue& v : a.values) {
    out << "out " << v.name << " = " << qd::json_write(v.value) << " " << v.unit << "\n";
  }
  for (const qd::SiValue& s : a.si) out << "si " << s.name << " = " << shortest(s.value) << "\n";
  out << "steps " << steps << "\n";
  return out.str();
}

// Label to record, in the order of the trials; a label met twice gets "#2".
std::vector<std::pair<std::string, std::string>> run_all() {
  std::vector<Trial> trials = example_trials();
  for (Trial& t : form_trials()) trials.push_back(std::move(t));
  std::vector<std::pair<std::string, std::string>> out;
  std::map<std::string, int> seen;
  for (const Trial& t : trials) {
    const int n = ++seen[t.label];
    out.emplace_back(n == 1 ? t.label : t.label + " #" + std::to_string(n), record(t));
  }
  return out;
}

std::string fixture_text(const std::vector<std::pair<std::string, std::string>>& records) {
  std::string text;
  for (const auto& [label, rec] : records) text += "== " + label + "\n" + rec;
  return text;
}

std::map<std::string, std::string> read_fixture() {
  std::map<std::string, std::string> records;
  std::ifstream in(kFixture);
  std::string line, label;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) {
      label = line.substr(3);
      records[label];
    } else if (!label.empty()) {
      records[label] += line + "\n";
    }
  }
  return records;
}

TEST(WorkedExamples, SolveAsRecorded) {
  const auto records = run_all();
  ASSERT_GE(records.size(), 13u + 34u);
  if (std::getenv("QD_REWRITE_FIXTURE") != nullptr) {
    std::ofstream(kFixture) << fixture_text(records);
    GTEST_SKIP() << "rewrote " << kFixture;
  }
  const std::map<std::string, std::string> kept = read_fixture();
  ASSERT_FALSE(kept.empty()) << "no record at " << kFixture;
  EXPECT_EQ(kept.size(), records.size()) << "trials were added or removed";
  for (const auto& [label, rec] : records) {
    auto it = kept.find(label);
    if (it == kept.end()) {
      ADD_FAILURE() << "not recorded: " << label;
      continue;
    }
    EXPECT_EQ(it->second, rec) << label;
  }
}

}}  // namespace
