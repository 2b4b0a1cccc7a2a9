// The result a question asks decides its answer. A question that asks a
// quantity is answered only by a capability that gives it: "pH?" after an
// addition to a buffer is no buffer capacity, and "the apparent Km" is the
// result Km_app, not the input Km. A statement that names its capability
// asks what the capability is for. A value passed over for its kind stops
// the answer when another reading of the same result takes that kind, and
// that reading is offered; a value whose words say what else it is (a
// wavelength) stays passed over.
//
// The values are worked by hand: the pH after an addition splits C V by
// 10^(pH0 - pKa) and moves the added amount from one form to the other;
// the buffer capacity is ln 10 ([H+] + Kw/[H+] + C Ka [H+]/(Ka + [H+])^2).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "pack/typed_value.h"
#include "text/unicode_text.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

using qd::test::answer_value;

std::string text_of(const qd::JsonValue* v) {
  return v != nullptr && v->as_string() != nullptr ? *v->as_string() : std::string();
}

std::string outcome_of(const qd::JsonValue& out) { return text_of(out.find("outcome")); }

// The capability the outcome reads with, and those it offers beside it.
std::vector<std::string> offered(const qd::JsonValue& out) {
  std::vector<std::string> keys = {text_of(out.find("capability"))};
  if (const qd::JsonValue* alternatives = out.find("alternatives"); alternatives && alternatives->as_array())
    for (const qd::JsonValue& a : *alternatives->as_array()) keys.push_back(text_of(a.find("capability")));
  return keys;
}

bool offers(const qd::JsonValue& out, const std::string& key) {
  const std::vector<std::string> keys = offered(out);
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool holds_text(const qd::JsonValue* list, const std::string& text) {
  if (list == nullptr || list->as_array() == nullptr) return false;
  for (const qd::JsonValue& v : *list->as_array())
    if (text_of(&v) == text) return true;
  return false;
}

struct AskedCase {
  const char* question;
  const char* key;     // the capability that answers, or that must be offered
  const char* output;  // the asked result
  // Its value in the answer's own unit when the question must be answered,
  // else nullopt: then it is not answered, and `key` is offered.
  std::optional<double> meant;
  const char* not_used = nullptr;  // a text the answer passes over, when it has one
};

constexpr const char* kAfterAddition = "cmb_buffer_after_addition";

const AskedCase kCases[] = {
    // Acid or base added to a buffer, then the pH asked: the pH after the
    // addition, never the capacity of the buffer before it.
    // The 60 mL "of" the Tris is the buffer's volume: 8.1 + log10(0.5/1.3).
    {"I add 0.4 mmol strong acid to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). pH?", kAfterAddition, "pH",
     7.685027},
    {"I add 0.4 mmol strong acid to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). What is the pH?", kAfterAddition, "pH",
     7.685027},
    {"I add 0.4 mmol strong acid to 60 mL of 30 mM Tris at pH 8.1 (pKa 8.1). What is the final pH?", kAfterAddition,
     "pH", 7.685027},
    // 25 mmol, 12.5 of each; HCl is the acid added: 4.76 + log10(10.5/14.5).
    {"Adding 2 mmol HCl to 500 mL of 50 mM acetate buffer at pH 4.76 (pKa 4.76): pH?", kAfterAddition, "pH",
     4.619821},
    // The final pH is the pH after the addition. 10 mmol, 5 of each; the
    // base makes 6 and 4: 7.21 + log10(1.5).
    {"Add 1 mmol strong base to 100 mL of 100 mM phosphate, pH 7.21, pKa 7.21. Final pH?", kAfterAddition, "pH",
     7.386091},
    {"What is the pH after adding 1 mmol strong base to 100 mL of 100 mM buffer, pH 7.21, pKa 7.21?",
     kAfterAddition, "pH", 7.386091},
    {"Buffer: C = 100 mM, pKa = 7.21, pH = 7.21, n_add = 1 mmol. pH?", kAfterAddition, "pH", std::nullopt},
    // 1.8 mmol at pH = pKa is 0.9 of each form; the acid leaves 0.5 base and
    // 1.3 acid: 8.1 + log10(0.5/1.3).
    {"Buffer volume 60 mL, 30 mM Tris at pH 8.1 (pKa 8.1), add 0.4 mmol strong acid. pH?", kAfterAddition, "pH",
     7.685027},
    // 10 mmol, 5 of each; the base makes 6 and 4: 7.21 + log10(1.5).
    {"C = 100 mM, V = 100 mL, pH0 = 7.21, pKa = 7.21, n_add = 1 mmol, added = base. pH?", kAfterAddition, "pH",
     7.386091},
    {"C = 100 mM, V = 100 mL, pH0 = 7.21, pKa = 7.21, n_add = 1 mmol, added = base. What is the pH?",
     kAfterAddition, "pH", 7.386091},

    // A title asks what its capability is for; a "pH?" after it asks the pH
    // the capability takes, which it does not give.
    {"Buffer capacity: C = 100 mM, pKa = 7.21, pH = 7.4", "cmb_buffer_capacity", "beta", 54.8964},
    {"Buffer capacity: pH = 7.4, pKa = 7.21, C = 100 mM", "cmb_buffer_capacity", "beta", 54.8964},
    {"Buffer capacity: C = 100 mM, pKa = 7.21, pH = 7.21. What is the buffer capacity?", "cmb_buffer_capacity",
     "beta", 57.5651},
    {"Buffer capacity: C = 100 mM, pKa = 7.21, pH = 7.21. pH?", "cmb_buffer_capacity", "pH", std::nullopt},
    // Six doublings of 2000 cells.
    {"Flask 2 culture: exponential growth N0 = 2000, td = 30 min, t = 3 h", "cmb_exponential_growth", "N",
     128000.0},

    // A result named by its meaning, one of whose words is an input's
    // symbol: Km (1 + I/Ki) = 15 uM; Kd (1 + I/Ki) = 15 nM; Vmax/(1 + I/Ki).
    {"Competitive inhibition: Vmax = 10 uM/min, Km = 5 uM, S = 10 uM, I = 2 uM, Ki = 1 uM. What is the apparent Km?",
     "cmb_competitive_inhibition", "Km_app", 0.015},
    {"Competitive inhibition with Vmax = 10 uM/min, Km = 5 uM, S = 10 uM, I = 2 uM, Ki = 1 uM: apparent Km?",
     "cmb_competitive_inhibition", "Km_app", 0.015},
    {"Competitive occupancy: L = 10 nM, Kd = 5 nM, I = 100 nM, Ki = 50 nM. What is the apparent Kd?",
     "cmb_competitive_occupancy", "Kd_app", 1.5e-5},
    {"Uncompetitive inhibition: Vmax = 10 uM/min, Km = 5 uM, S = 10 uM, I = 2 uM, Ki = 1 uM. What is the apparent "
     "Vmax?",
     "cmb_uncompetitive_inhibition", "Vmax_app", 10.0 / 3.0 / 60000.0},
    // The input itself asked: no result of the capability.
    {"Competitive inhibition: Vmax = 10 uM/min, Km = 5 uM, S = 10 uM, I = 2 uM, Ki = 1 uM. Km?",
     "cmb_competitive_inhibition", "Km", std::nullopt},

    // A value of a kind that another reading of the asked result takes.
    {"Henderson-Hasselbalch: pKa = 7.21, A = 60 mM, HA = 40 mM, V = 100 mL. pH?", kAfterAddition, "pH",
     std::nullopt},
    {"Henderson-Hasselbalch: pKa = 4.76, A = 10 mM, HA = 100 mM, in 250 mL. What is the pH?", kAfterAddition, "pH",
     std::nullopt},
    {"Buffer pH: pKa = 7.21, A = 60 mM, HA = 40 mM, 1 mmol strong base added. pH?", kAfterAddition, "pH",
     std::nullopt},
    // No reading of a buffer capacity takes a volume: passed over. At pH =
    // pKa the buffer term is C/4.
    {"Buffer capacity: C = 100 mM, pKa = 7.21, pH = 7.21, V = 100 mL", "cmb_buffer_capacity", "beta", 57.5651,
     "100 mL"},
    // A wavelength is no path length, whatever its unit: 0.42 x 50 ug/mL,
  // 0.021 kg/m^3.
    {"Nucleic acid concentration from A260: A260 = 0.42, molecule = dsDNA, read at 260 nm", "cmb_nucleic_acid_a260",
     "c", 0.021, "260 nm"},
};

TEST(AskAskedResult, TheAskedResultDecidesTheAnswer) {
  const qd::Model& model = cmb::bio_model();
  for (const AskedCase& c : kCases) {
    SCOPED_TRACE(c.question);
    const qd::JsonValue out = qd::ask_answer(model, c.question);
    const std::string written = qd::json_write(out);
    if (!c.meant) {
      EXPECT_NE(outcome_of(out), "SOLVED") << written;
      EXPECT_TRUE(offers(out, c.key)) << written;
      continue;
    }
    ASSERT_EQ(outcome_of(out), "SOLVED") << written;
    EXPECT_EQ(text_of(out.find("capability")), c.key) << written;
    EXPECT_EQ(text_of(out.find("target")), c.output) << written;
    const std::optional<double> got = answer_value(out, c.output);
    ASSERT_TRUE(got.has_value()) << written;
    EXPECT_NEAR(*got, *c.meant, std::fabs(*c.meant) * 1e-5) << written;
    if (c.not_used != nullptr)
      EXPECT_TRUE(holds_text(out.find("not_used"), c.not_used)) << written;
    else
      EXPECT_EQ(out.find("not_used"), nullptr) << written;
  }
}

// The documented questions and their checks, as written.
std::vector<std::string> documented_questions(const qd::Model& model) {
  std::vector<std::string> out;
  for (const qd::Procedure& p : model.procedures)
    for (const std::string& q : p.questions) out.push_back(q);
  for (const qd::JsonValue& form : model.forms) {
    const qd::JsonValue* checks = form.find("checks");
    if (checks == nullptr || checks->as_array() == nullptr) continue;
    for (const qd::JsonValue& check : *checks->as_array()) out.push_back(text_of(check.find("q")));
  }
  return out;
}

bool takes_kind(const qd::Procedure& procedure, const std::string& text) {
  for (const qd::ProcInput& input : procedure.inputs) {
    const qd::TypedReading typed = qd::typed_value_read_quietly(input, text, "");
    if (typed.ok() || typed.refusal != qd::TypedRefusal::unit_other_kind) return true;
  }
  return false;
}

// A solved answer's capability gives the asked result and passes over no
// value one of its inputs takes; a question that then asks one of its
// inputs by its symbol, no result's, is not answered.
TEST(AskAskedResult, ADocumentedAnswerGivesTheAskedResultAndDropsNoValueItTakes) {
  const qd::Model& model = cmb::bio_model();
  size_t solved = 0, asked_inputs = 0;
  for (const std::string& q : documented_questions(model)) {
    SCOPED_TRACE(q);
    const qd::JsonValue out = qd::ask_answer(model, q);
    if (outcome_of(out) != "SOLVED") continue;
    ++solved;
    const qd::Procedure* procedure = qd::model_find_by_key(model.procedures, text_of(out.find("capability")));
    ASSERT_NE(procedure, nullptr);
    const std::string target = text_of(out.find("target"));
    if (!target.empty()) {
      const bool gives = std::any_of(procedure->outputs.begin(), procedure->outputs.end(),
                                     [&](const qd::ProcOutput& o) { return o.symbol == target; });
      EXPECT_TRUE(gives) << qd::json_write(out);
    }
    if (const qd::JsonValue* not_used = out.find("not_used"); not_used && not_used->as_array()) {
      for (const qd::JsonValue& v : *not_used->as_array()) {
        EXPECT_FALSE(takes_kind(*procedure, text_of(&v))) << qd::json_write(out);
      }
    }

    // "... . pH?" of a capability that takes a pH and gives none; a result
    // whose symbol holds the input's (rpm_value of rpm) is asked by it.
    for (const qd::ProcInput& input : procedure->inputs) {
      if (input.symbol.size() < 2) continue;
      const std::string own = qd::text_lower(input.symbol);
      const bool also_a_result = std::any_of(procedure->outputs.begin(), procedure->outputs.end(), [&](const qd::ProcOutput& o) {
        const std::string symbol = qd::text_lower(o.symbol);
        return symbol == own || symbol.starts_with(own + "_") || symbol.ends_with("_" + own) ||
               symbol.find("_" + own + "_") != std::string::npos;
      });
      if (also_a_result) continue;
      const std::string asking = q + ". " + input.symbol + "?";
      const qd::JsonValue more = qd::ask_answer(model, asking);
      ++asked_inputs;
      EXPECT_NE(outcome_of(more), "SOLVED") << asking << " -> " << qd::json_write(more);
      break;
    }
  }
  EXPECT_GT(solved, 900u);
  EXPECT_GT(asked_inputs, 300u);
}

}  // namespace QD_UNITY_ID
}  // namespace
