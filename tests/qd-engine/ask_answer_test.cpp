// Answering a question over a small pack of the test's own: the limits, the
// documented-question route with its agreements and ambiguities, and the
// refusals of a question that no documented question matches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/ask.h"
#include "json/json.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "ask_answer_test",
  "kinds": {
    "length": {"dim": ["0", "1"], "unit": "m"},
    "volume": {"dim": ["0", "3"], "unit": "m^3"},
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"}
  },
  "relations": [],
  "procedures": [
    {"key": "t_dilution", "name": "Dilution of a stock solution", "native": true,
     "topic": "solutions", "method": "V1 = C2 V2 / C1", "primary": "V1",
     "inputs": [
       {"symbol": "C1", "kind": "molar_concentration", "meaning": "stock concentration", "required": true},
       {"symbol": "C2", "kind": "molar_concentration", "meaning": "final concentration", "required": true},
       {"symbol": "V2", "kind": "volume", "meaning": "final volume", "required": true}],
     "outputs": [{"symbol": "V1", "kind": "volume", "meaning": "volume of stock"}]},
    {"key": "t_strength", "name": "Strength of a rope", "native": true,
     "topic": "ropes", "method": "s = 2 x", "primary": "s",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "thickness", "required": true}],
     "outputs": [{"symbol": "s", "kind": "number", "meaning": "strength"}]},
    {"key": "t_stretch", "name": "Stretch of a rope", "native": true,
     "topic": "ropes", "method": "s = 3 x", "primary": "s",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "thickness", "required": true}],
     "outputs": [{"symbol": "s", "kind": "number", "meaning": "stretch"}]},
    {"key": "t_half", "name": "Half of a length", "native": true,
     "topic": "lengths", "method": "h = y / 2", "primary": "h",
     "inputs": [{"symbol": "y", "kind": "length", "meaning": "length", "required": true}],
     "outputs": [{"symbol": "h", "kind": "length", "meaning": "half"}]}
  ],
  "forms": [
    {"q": "Dilution: C1 = 1000 mmol/L, C2 = 50 mmol/L, V2 = 10 mL", "outcome": "SOLVED",
     "key": "t_dilution", "inputs": {"C1": "1000 mmol/L", "C2": "50 mmol/L", "V2": "10 mL"}},
    {"q": "Dilution: C2 = 50 mmol/L, V2 = 10 mL", "outcome": "NEEDS_INPUT"},
    {"q": "Rope x = 5", "outcome": "SOLVED", "key": "t_strength", "inputs": {"x": 5.0}},
    {"q": "Rope x = 6", "outcome": "SOLVED", "key": "t_stretch", "inputs": {"x": 6.0}},
    {"q": "Half of y = 4 m", "outcome": "SOLVED", "key": "t_half", "inputs": {"y": "4 m"}},
    {"q": "Half of y = 4 m", "outcome": "SOLVED", "key": "t_half", "inputs": {"y": 4.0}},
    {"q": "Nothing to read here", "outcome": "NEEDS_INPUT"},
    {"q": "Nothing to read here", "outcome": "UNRECOGNIZED_FORMAT"}
  ],
  "labels": {}, "terms": {}, "skipped": []
})json";

RunResult test_run(std::string_view key, const InputArgs& args) {
  if (key == "t_dilution") {
    const double c1 = *args.at("C1").as_float(), c2 = *args.at("C2").as_float();
    return RunDone{{{"V1", JsonValue(c2 * *args.at("V2").as_float() / c1)}}, 0.0};
  }
  if (key == "t_strength") return RunDone{{{"s", JsonValue(2 * *args.at("x").as_float())}}, 0.0};
  if (key == "t_stretch") return RunDone{{{"s", JsonValue(3 * *args.at("x").as_float())}}, 0.0};
  if (key == "t_half") return RunDone{{{"h", JsonValue(*args.at("y").as_float() / 2)}}, 0.0};
  return RunNothing{};
}

const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

std::string member_text(const JsonValue& v, std::string_view name) {
  const JsonValue* m = v.find(name);
  return m ? json_write(*m) : "<absent>";
}

std::vector<std::string> member_names(const JsonValue& v) {
  std::vector<std::string> names;
  for (const JsonMember& m : v.as_object()->members) names.push_back(m.name);
  return names;
}

std::string repeat(std::string_view piece, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += piece;
  return s;
}

constexpr const char* kNotAnswered =
    "This documented question is not answered by the package: see the capability's guide for "
    "what it computes.";
constexpr const char* kAmbiguousForms =
    "This question matches documented questions of different capabilities, or reads its values "
    "differently: choose one.";
constexpr const char* kNoMatch =
    "No capability of this model matches these words. Search the capabilities or use one of the "
    "documented examples.";

// The short object and what follows it: outcome, message, and the members
// after "message" written as JSON.
struct ShortCase {
  std::string question;
  std::string outcome;
  std::string message;
  std::vector<std::pair<std::string, std::string>> extra;
};

TEST(AskAnswer, ShortOutcomes) {
  const std::vector<ShortCase> cases = {
      {"", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.", {}},
      {" \t ", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.", {}},
      // The limits: 2000 characters pass, 2001 do not; so 399 tokens and 400.
      {std::string(2000, 'x'), "UNRECOGNIZED_FORMAT", kNoMatch, {}},
      {std::string(2001, 'x'), "INVALID_INPUT", "The question is longer than 2000 characters.", {}},
      {repeat("é", 2001), "INVALID_INPUT", "The question is longer than 2000 characters.", {}},
      {repeat("a ", 399), "UNRECOGNIZED_FORMAT", kNoMatch, {}},
      {repeat("a ", 400), "INVALID_INPUT", "The question is too long to read.", {}},
      // Only stop words: nothing to rank.
      {"what is the?", "UNRECOGNIZED_FORMAT", kNoMatch, {}},
      // A bare documented question keeps its own outcome.
      {"Dilution: C2 = 50 mmol/L, V2 = 10 mL", "NEEDS_INPUT", kNotAnswered, {{"reading", "\"form\""}}},
      // Forms of two capabilities read the question: both are offered, in
      // key order.
      {"Rope x = 7",
       "AMBIGUOUS",
       kAmbiguousForms,
       {{"alternatives",
         R"([{"capability":"t_strength","name":"Strength of a rope"},)"
         R"({"capability":"t_stretch","name":"Stretch of a rope"}])"},
        {"reading", "\"form\""}}},
      // One capability, but its forms read the value differently (a text
      // against a number).
      {"Half of y = 8 m",
       "AMBIGUOUS",
       kAmbiguousForms,
       {{"alternatives", R"([{"capability":"t_half","name":"Half of a length"}])"},
        {"reading", "\"form\""}}},
      // Bare forms with different outcomes: ambiguous, with no capability.
      {"Nothing to read here", "AMBIGUOUS", kAmbiguousForms,
       {{"alternatives", "[]"}, {"reading", "\"form\""}}},
      // No documented question: the closest capabilities, until a reading
      // route reads it.
      {"how thick is the rope?",
       "OUT_OF_SCOPE",
       "No capability of this model reads this question. Search the capabilities, or use a "
       "documented example.",
       {{"alternatives",
         R"([{"capability":"t_strength","name":"Strength of a rope"},)"
         R"({"capability":"t_stretch","name":"Stretch of a rope"}])"}}},
  };
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.question.substr(0, 60));
    const JsonValue out = ask_answer(test_model(), c.question);
    std::vector<std::string> names = {"outcome", "capability", "inputs", "target", "message"};
    for (const auto& [name, value] : c.extra) names.push_back(name);
    EXPECT_EQ(member_names(out), names);
    EXPECT_EQ(member_text(out, "outcome"), json_write(JsonValue(c.outcome)));
    EXPECT_EQ(member_text(out, "capability"), "null");
    EXPECT_EQ(member_text(out, "inputs"), "{}");
    EXPECT_EQ(member_text(out, "target"), "null");
    EXPECT_EQ(member_text(out, "message"), json_write(JsonValue(c.message)));
    for (const auto& [name, value] : c.extra) EXPECT_EQ(member_text(out, name), value) << name;
  }
}

TEST(AskAnswer, DocumentedQuestionWithOtherValues) {
  // Courtesy words, no blanks around "=", and a question mark change nothing.
  const JsonValue out =
      ask_answer(test_model(), "Please what is Dilution: C1=200 mmol/L, C2=50 mmol/L, V2=10 mL?");
  EXPECT_EQ(member_names(out),
            (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                      "reading", "outcome", "message", "answer"}));
  EXPECT_EQ(member_text(out, "capability"), R"("t_dilution")");
  EXPECT_EQ(member_text(out, "inputs"), R"({"C1":"200 mmol/L","C2":"50 mmol/L","V2":"10 mL"})");
  EXPECT_EQ(member_text(out, "reading"), R"("form")");
  EXPECT_EQ(member_text(out, "outcome"), R"("SOLVED")");
  EXPECT_EQ(member_text(out, "message"), R"("Dilution of a stock solution.")");
  ASSERT_NE(out.find("answer"), nullptr);
  EXPECT_EQ(member_text(*out.find("answer"), "outcome"), R"("SOLVED")");
}

}  // namespace
}  // namespace qd
