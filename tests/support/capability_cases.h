// What the tests of the model's capabilities share: a table of requests,
// each solved through solve with the model's own Model and compared with
// what it must give (every output to the last digit, the body's refusal, a
// refusal by coercion before the body runs, or an internal error), the
// dispatcher's view of a body refusing values that coercion would stop
// first, and the documented questions of a topic solved with their stored
// inputs.
//
//   expect_all("cmb_c1v1_dilution", {
//     {"worked example", {num("C1", 1000), num("C2", 50), num("V2", 1e-5)},
//      Solved{{val("V1", 5e-07), val("V1_uL", 500.0), ...}}},
//     {"zero stock", {num("C1", 0), ...}, Refused{"C1, C2 and V2 must be a positive number"}},
//   });
//   expect_body_refuses("cmb_serial_dilution", {{"C0", f(10)}, ...}, "the number of steps ...");
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "dispatch.h"
#include "lib.h"
#include "solve/engine.h"
#include "topics.h"
#include "py_test_values.h"

namespace cmb::test {

using qd::InputArg;
using qd::InputArgs;
using qd::InputItem;
using qd::InputValue;

// --- requests -----------------------------------------------------------------

inline InputItem num(const char* name, double x) { return {name, InputValue::from_float(x)}; }
inline InputItem whole(const char* name, int64_t n) { return {name, InputValue::from_int(n)}; }
inline InputItem text(const char* name, std::string t) {
  return {name, InputValue::from_text(std::move(t))};
}

// Coerced inputs, as the dispatcher receives them.
inline InputArg f(double x) { return InputArg::make_float(x); }
inline InputArg i(int64_t n) { return InputArg::make_int(n); }
inline InputArg t(const char* s) { return InputArg::make_text(s); }

// --- expected answers -------------------------------------------------------------

// One output: a float, an int, a str or a list of floats. Compared exactly:
// a float by value, an int by its JSON text (so that 8.0 does not pass for
// 8), a str as text, a list element by element.
struct Out {
  std::string name;
  std::variant<double, int64_t, std::string, std::vector<double>> value;
};
inline Out val(const char* name, double x) { return {name, x}; }
inline Out count(const char* name, int64_t n) { return {name, n}; }
inline Out str(const char* name, std::string s) { return {name, std::move(s)}; }
inline Out words(const char* name, std::string s) { return str(name, std::move(s)); }
inline Out list(const char* name, std::vector<double> xs) { return {name, std::move(xs)}; }

struct Solved {
  std::vector<Out> outputs;  // every output, in the order of the result
};
// A refusal by the body: "{procedure name}: {sentence}."
struct Refused {
  std::string sentence;
};
// A refusal before the body runs, the whole message.
struct Coercion {
  std::string message;
};
struct Internal {};

using Expected = std::variant<Solved, Refused, Coercion, Internal>;

struct Case {
  std::string label;
  std::vector<InputItem> inputs;
  Expected expected;
};

inline double number_of(const qd::JsonValue& v) {
  const std::string* t = v.as_number_text();
  return t ? std::strtod(t->c_str(), nullptr) : qd::test::kNaN;
}

inline void expect_output(const Out& want, const qd::JsonValue& got) {
  if (const double* x = std::get_if<double>(&want.value)) {
    EXPECT_EQ(number_of(got), *x) << want.name;
  } else if (const int64_t* n = std::get_if<int64_t>(&want.value)) {
    const std::string* text = got.as_number_text();
    ASSERT_NE(text, nullptr) << want.name;
    EXPECT_EQ(*text, std::to_string(*n)) << want.name;
  } else if (const std::string* s = std::get_if<std::string>(&want.value)) {
    const std::string* text = got.as_string();
    ASSERT_NE(text, nullptr) << want.name;
    EXPECT_EQ(*text, *s) << want.name;
  } else {
    const std::vector<double>& xs = std::get<std::vector<double>>(want.value);
    const qd::JsonArray* items = got.as_array();
    ASSERT_NE(items, nullptr) << want.name;
    ASSERT_EQ(items->size(), xs.size()) << want.name;
    for (size_t k = 0; k < items->size(); ++k) EXPECT_EQ(number_of((*items)[k]), xs[k]);
  }
}

inline void expect_answer(const char* key, const Case& c) {
  SCOPED_TRACE(std::string(key) + ": " + c.label);
  const qd::Procedure* proc = qd::model_find_by_key(bio_model().procedures, key);
  ASSERT_NE(proc, nullptr);
  const qd::Answer a = qd::solve(bio_model(), key, c.inputs);
  if (const auto* s = std::get_if<Solved>(&c.expected)) {
    ASSERT_EQ(a.outcome, qd::kOutcomeSolved) << a.message;
    ASSERT_EQ(a.values.size(), s->outputs.size());
    for (size_t i = 0; i < s->outputs.size(); ++i) {
      const Out& want = s->outputs[i];
      const qd::AnswerValue& got = a.values[i];
      EXPECT_EQ(got.name, want.name);
      expect_output(want, got.value);
    }
  } else if (const auto* r = std::get_if<Refused>(&c.expected)) {
    EXPECT_EQ(a.outcome, qd::kOutcomeInvalidInput);
    EXPECT_EQ(a.message, proc->name + ": " + r->sentence + ".");
  } else if (const auto* m = std::get_if<Coercion>(&c.expected)) {
    EXPECT_EQ(a.outcome, qd::kOutcomeInvalidInput);
    EXPECT_EQ(a.message, m->message);
  } else {
    EXPECT_EQ(a.outcome, qd::kOutcomeInternalError);
    EXPECT_EQ(a.message, qd::kMessageInternalError);
  }
}

inline void expect_all(const char* key, const std::vector<Case>& cases) {
  for (const Case& c : cases) expect_answer(key, c);
}

// The dispatcher's view: the body's own refusal of values that solve's
// coercion would refuse or convert first.
inline void expect_body_refuses(const char* key, const InputArgs& in, const std::string& sentence) {
  SCOPED_TRACE(key);
  const qd::RunResult r = run_capability(key, in);
  const auto* invalid = std::get_if<qd::RunInvalid>(&r);
  ASSERT_NE(invalid, nullptr);
  EXPECT_EQ(invalid->message, sentence);
}

// --- the documented questions ---------------------------------------------------------

// The inputs a documented question or check variant stores: a text as
// typed, a number as a float.
inline std::vector<InputItem> stated_inputs(const qd::JsonValue& statement) {
  std::vector<InputItem> items;
  for (const qd::JsonMember& m : statement.find("inputs")->as_object()->members) {
    items.push_back(m.value.is_string()
                        ? InputItem{m.name, InputValue::from_text(*m.value.as_string())}
                        : InputItem{m.name, InputValue::from_float(number_of(m.value))});
  }
  return items;
}

// One documented question of the pack, or one of its check variants,
// solved with the inputs it stores (a text as typed, a number as a float).
struct DocumentedRun {
  std::string q;
  bool is_form = false;  // false for a check variant
  const qd::Procedure* procedure = nullptr;
  qd::Answer answer;
};

// Every form with a key whose procedure's pack topic starts with `topic`,
// and each of its check variants, in pack order.
inline std::vector<DocumentedRun> solve_documented(std::string_view topic) {
  std::vector<DocumentedRun> runs;
  for (const qd::JsonValue& form : bio_model().forms) {
    const std::string key = qd::pack_read_text(form, "key");
    const qd::Procedure* p = qd::model_find_by_key(bio_model().procedures, key);
    if (!p || p->topic.rfind(topic, 0) != 0) continue;
    std::vector<const qd::JsonValue*> statements = {&form};
    for (const qd::JsonValue& c : *form.find("checks")->as_array()) statements.push_back(&c);
    for (const qd::JsonValue* s : statements) {
      runs.push_back({qd::pack_read_text(*s, "q"), s == &form, p,
                      qd::solve(bio_model(), key, stated_inputs(*s))});
    }
  }
  return runs;
}

struct FormTally {
  int forms = 0;
  int variants = 0;
  std::set<std::string> keys;  // the capabilities the forms solve for
};

// The ids of a topic's registered rows (cell_growth_procedures(), ...): what
// a topic's documented questions are compared with, so that a test counts
// nothing that a new capability would change.
inline std::set<std::string> topic_ids(std::span<const BioProcedure> rows) {
  std::set<std::string> ids;
  for (const BioProcedure& row : rows) ids.emplace(row.id);
  return ids;
}

// Every form of the topic must solve; a variant must solve too, or, when
// `variants_may_refuse`, be refused by its body (a changed value may land
// outside what the body accepts).
inline FormTally expect_documented_forms_solve(std::string_view topic, bool variants_may_refuse) {
  FormTally tally;
  for (const DocumentedRun& run : solve_documented(topic)) {
    SCOPED_TRACE(run.q);
    ++(run.is_form ? tally.forms : tally.variants);
    if (run.is_form) tally.keys.insert(run.procedure->key);
    if (!run.is_form && variants_may_refuse && run.answer.outcome != qd::kOutcomeSolved) {
      EXPECT_EQ(run.answer.outcome, qd::kOutcomeInvalidInput);
      EXPECT_EQ(run.answer.message.rfind(run.procedure->name + ": ", 0), 0u) << run.answer.message;
      continue;
    }
    EXPECT_EQ(run.answer.outcome, qd::kOutcomeSolved) << run.answer.message;
  }
  return tally;
}

}  // namespace cmb::test
