// The tables of cases that the biology model's topic tests solve through
// solve with the model's own Model, and the dispatcher-level refusals they
// check beside them:
//
//   expect_all("cmb_c1v1_dilution", {
//     {"worked example", {num("C1", 1000), num("C2", 50), num("V2", 1e-5)},
//      Solved{{val("V1", 5e-07), val("V1_uL", 500.0), ...}}},
//     {"zero stock", {num("C1", 0), ...}, Refused{"C1, C2 and V2 must be a positive number"}},
//   });
//   expect_body_refuses("cmb_serial_dilution", {{"n", i(0)}, ...}, "the number of steps ...");
//
// Outputs are compared exactly: a float by value, an int by its JSON text (so
// that 8.0 does not pass for 8), a str as text, a list element by element.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "dispatch.h"
#include "lib.h"
#include "solve/engine.h"
#include "py_test_values.h"

namespace bio_cases {

using qd::InputArg;
using qd::InputArgs;
using qd::InputItem;
using qd::InputValue;

// --- requests -----------------------------------------------------------------

// GCC 12 at -O1 (the sanitizer build) follows the JSON alternative of the
// InputValue's variant through the move and warns that its vector may be
// uninitialized, though the value holds a number.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
inline InputItem num(const char* name, double x) { return {name, InputValue::from_float(x)}; }
inline InputItem whole(const char* name, int64_t n) { return {name, InputValue::from_int(n)}; }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
inline InputItem text(const char* name, std::string t) {
  return {name, InputValue::from_text(std::move(t))};
}

// Coerced inputs, as the dispatcher receives them.
inline InputArg f(double x) { return InputArg::make_float(x); }
inline InputArg i(int64_t n) { return InputArg::make_int(n); }
inline InputArg t(const char* s) { return InputArg::make_text(s); }

// --- expected answers -------------------------------------------------------------

// One output: a float, an int, a str or a list of floats.
struct Out {
  std::string name;
  std::variant<double, int64_t, std::string, std::vector<double>> value;
};
inline Out val(const char* name, double x) { return {name, x}; }
inline Out count(const char* name, int64_t n) { return {name, n}; }
inline Out str(const char* name, std::string s) { return {name, std::move(s)}; }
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
  const qd::Procedure* proc = qd::model_find_by_key(cmb::bio_model().procedures, key);
  ASSERT_NE(proc, nullptr);
  const qd::Answer a = qd::solve(cmb::bio_model(), key, c.inputs);
  if (const auto* s = std::get_if<Solved>(&c.expected)) {
    ASSERT_EQ(a.outcome, qd::kOutcomeSolved) << a.message;
    ASSERT_EQ(a.values.size(), s->outputs.size());
    for (size_t k = 0; k < s->outputs.size(); ++k) {
      EXPECT_EQ(a.values[k].name, s->outputs[k].name);
      expect_output(s->outputs[k], a.values[k].value);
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
  const qd::RunResult r = cmb::run_capability(key, in);
  const auto* invalid = std::get_if<qd::RunInvalid>(&r);
  ASSERT_NE(invalid, nullptr);
  EXPECT_EQ(invalid->message, sentence);
}

// --- documented questions ---------------------------------------------------------------

// One documented question of the pack, or one of its check variants,
// solved with the inputs it stores.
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
  for (const qd::JsonValue& form : cmb::bio_model().forms) {
    const std::string key = qd::pack_read_text(form, "key");
    const qd::Procedure* p = qd::model_find_by_key(cmb::bio_model().procedures, key);
    if (!p || p->topic.rfind(topic, 0) != 0) continue;
    std::vector<const qd::JsonValue*> statements = {&form};
    for (const qd::JsonValue& c : *form.find("checks")->as_array()) statements.push_back(&c);
    for (const qd::JsonValue* s : statements) {
      std::vector<InputItem> items;
      for (const qd::JsonMember& m : s->find("inputs")->as_object()->members) {
        items.push_back(m.value.is_string()
                            ? InputItem{m.name, InputValue::from_text(*m.value.as_string())}
                            : InputItem{m.name, InputValue::from_float(number_of(m.value))});
      }
      runs.push_back({qd::pack_read_text(*s, "q"), s == &form, p,
                      qd::solve(cmb::bio_model(), key, items)});
    }
  }
  return runs;
}

}  // namespace bio_cases
