// Answering a question over a small pack of the test's own: the limits, the
// documented-question route with its agreements and ambiguities, and the
// refusals of a question that no documented question matches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "json/json.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// The procedures are laid out in pairs that compete. The two rope entries share the input x, the
// two cable entries differ in name by "of" and "on", and the pump's output is described in the
// words of the crane's name. Dilution, the ropes and the half length have documented questions
// under "forms"; cables, carts, crane and pump have none, so questions about them reach the
// reader. Two form questions appear twice on purpose of contrast: one with a text and a number as
// its value, one with two different outcomes.
constexpr const char* kPack = R"json({
  "model": "ask_answer_test",
  "kinds": {
    "length": {"dim": ["0", "1"], "unit": "m"},
    "velocity": {"dim": ["0", "1", "-1"], "unit": "m/s"},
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
    {"key": "t_load_of", "name": "Load of a cable", "native": true,
     "topic": "cables", "method": "L = 4 w", "primary": "L",
     "inputs": [{"symbol": "w", "kind": "number", "meaning": "width", "required": true}],
     "outputs": [{"symbol": "L", "kind": "number", "meaning": "load"}]},
    {"key": "t_load_on", "name": "Load on a cable", "native": true,
     "topic": "cables", "method": "L = 5 w", "primary": "L",
     "inputs": [{"symbol": "w", "kind": "count", "meaning": "width", "required": true}],
     "outputs": [{"symbol": "L", "kind": "number", "meaning": "load"}]},
    {"key": "t_travel", "name": "Travel time of a cart", "native": true,
     "topic": "carts", "method": "t = d / u", "primary": "t",
     "inputs": [
       {"symbol": "d", "kind": "length", "meaning": "distance", "required": true},
       {"symbol": "u", "kind": "velocity", "meaning": "speed", "required": true}],
     "outputs": [{"symbol": "t", "kind": "number", "meaning": "travel time"}]},
    {"key": "t_crane", "name": "Crane hoist winch power", "native": true,
     "topic": "cranes", "method": "P = 7 x y", "primary": "P",
     "inputs": [
       {"symbol": "x", "kind": "girth", "meaning": "thickness", "required": true},
       {"symbol": "y", "kind": "number", "meaning": "drum speed", "required": true}],
     "outputs": [{"symbol": "P", "kind": "number", "meaning": "power"}]},
    {"key": "t_pump", "name": "Pump output", "native": true,
     "topic": "pumps", "method": "P = 6 x", "primary": "P",
     "inputs": [{"symbol": "x", "kind": "girth", "meaning": "thickness", "required": true}],
     "outputs": [{"symbol": "P", "kind": "number", "meaning": "crane hoist winch power"}]},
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

// Supplies the calculations for the pack's procedures, chosen by key. Nothing is checked here:
// each branch relies on its required inputs being present and readable as numbers by the time it
// is called. For the dilution with C1 = 200, C2 = 50 and V2 = 10 it computes 50 * 10 / 200 = 2.5,
// in the unit of V2, since the concentration units cancel.
RunResult test_run(std::string_view key, const InputArgs& args) {
  if (key == "t_dilution") {
    const double c1 = *args.at("C1").as_float(), c2 = *args.at("C2").as_float();
    return RunDone{{{"V1", JsonValue(c2 * *args.at("V2").as_float() / c1)}}, 0.0};
  }
  if (key == "t_strength") return RunDone{{{"s", JsonValue(2 * *args.at("x").as_float())}}, 0.0};
  if (key == "t_stretch") return RunDone{{{"s", JsonValue(3 * *args.at("x").as_float())}}, 0.0};
  if (key == "t_load_of") return RunDone{{{"L", JsonValue(4 * *args.at("w").as_float())}}, 0.0};
  if (key == "t_load_on") return RunDone{{{"L", JsonValue(5 * *args.at("w").as_float())}}, 0.0};
  if (key == "t_travel")
    return RunDone{{{"t", JsonValue(*args.at("d").as_float() / *args.at("u").as_float())}}, 0.0};
  if (key == "t_pump") return RunDone{{{"P", JsonValue(6 * *args.at("x").as_float())}}, 0.0};
  if (key == "t_half") return RunDone{{{"h", JsonValue(*args.at("y").as_float() / 2)}}, 0.0};
  // Reached for a key without a branch, which includes t_crane. The crane question below ends as
  // ambiguous, so no answer is expected from it.
  return RunNothing{};
}

// The pack is loaded on the first call and then shared by all the tests. The reference stays valid
// until the program ends, and the model is const, so one test cannot change it for another.
const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

// Gives the JSON text of a member, so a string comes back with its quotes. The marker keeps a
// member that is left out apart from one that is present with the value null, which gives "null".
std::string member_text(const JsonValue& v, std::string_view name) {
  const JsonValue* m = v.find(name);
  return m ? json_write(*m) : "<absent>";
}

// Keeps the order of the members, so comparing with a list checks their order as well as their
// presence. The value must be an object, because the pointer from as_object is used without a
// check.
std::vector<std::string> member_names(const JsonValue& v) {
  std::vector<std::string> names;
  for (const JsonMember& m : v.as_object()->members) names.push_back(m.name);
  return names;
}

// Repeats a whole piece, not a single char, so it also works for a character of several bytes:
// 2001 times "é" is 2001 characters but 4002 bytes in UTF-8.
std::string repeat(std::string_view piece, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += piece;
  return s;
}

// Goes with a documented question recorded without a solved outcome. The recorded outcome is
// reported and only the message is this general one.
constexpr const char* kNotAnswered =
    "This documented question is not answered by the package: see the capability's guide for "
    "what it computes.";
// One message covers three situations in the table below: forms of different capabilities, forms
// of one capability that read the value as different types, and forms without a capability that
// disagree on the outcome.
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
  // The values are JSON text, which is why a string such as "\"form\"" carries its own quotes. The
  // order counts too, since these names are appended to the expected member list as they stand.
  std::vector<std::pair<std::string, std::string>> extra;
};

// Covers the outcomes that settle on no capability. The documented questions match with other
// numbers in place: "Rope x = 7" fits both "Rope x = 5" and "Rope x = 6", which belong to two
// different procedures, so neither may be picked silently.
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
  };
  for (const ShortCase& c : cases) {
    // The label is cut to 60 bytes because some questions run to thousands.
    SCOPED_TRACE(c.question.substr(0, 60));
    const JsonValue out = ask_answer(test_model(), c.question);
    // These five members come first in each short object, followed by the extras. Comparing the
    // full list makes an unexpected member fail as well as one left out.
    std::vector<std::string> names = {"outcome", "capability", "inputs", "target", "message"};
    for (const auto& [name, value] : c.extra) names.push_back(name);
    EXPECT_EQ(member_names(out), names);
    EXPECT_EQ(member_text(out, "outcome"), json_write(JsonValue(c.outcome)));
    // No capability is named even when the alternatives hold just one, as for "Half of y = 8 m".
    // The inputs are then an empty object, not null.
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
  // The parentheses around the vector are needed: without them the preprocessor would take the
  // commas inside the braces as separators between macro arguments.
  EXPECT_EQ(member_names(out),
            (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                      "reading", "outcome", "message", "answer", "readings"}));
  EXPECT_EQ(member_text(out, "capability"), R"("t_dilution")");
  // The inputs are the texts of this question, units included, and not the values of the
  // documented one, whose C1 is 1000 mmol/L.
  EXPECT_EQ(member_text(out, "inputs"), R"({"C1":"200 mmol/L","C2":"50 mmol/L","V2":"10 mL"})");
  EXPECT_EQ(member_text(out, "reading"), R"("form")");
  EXPECT_EQ(member_text(out, "outcome"), R"("SOLVED")");
  EXPECT_EQ(member_text(out, "message"), R"("Dilution of a stock solution.")");
  // Stops the test if the member is absent, because the next line dereferences the same pointer.
  ASSERT_NE(out.find("answer"), nullptr);
  EXPECT_EQ(member_text(*out.find("answer"), "outcome"), R"("SOLVED")");
}

// Questions that no documented question matches, read against the
// best-ranked procedures.
struct ReadCase {
  const char* question;
  const char* capability;  // "" for the short object
  const char* outcome;
  const char* message;
  const char* alternatives;  // "<absent>" when the member is left out
};

// With no form to match, the reading depends on how well a procedure ranks and on whether all its
// required inputs were found. A single complete reading is solved. Close rivals give an ambiguity,
// and a missing input or a doubtful word gives a request for input.
TEST(AskAnswer, ReadingRoute) {
  // In the crane case the question gives a thickness but no drum speed. The crane reading
  // therefore lacks y, while the pump needs only x and is complete. The crane still ranks far
  // enough ahead on its words to prevent an answer, and it is the one named. In the cable case
  // both procedures need only w, so 2 completes both.
  const std::vector<ReadCase> cases = {
      // One complete reading, ahead of the incomplete reading of the rope's
      // other capability.
      {"What is the strength of a rope with a thickness of 3?", "t_strength", "SOLVED",
       "Strength of a rope.", "<absent>"},
      // The "/" of a unit read with its number is no asked quotient.
      {"What is the travel time of a cart over a distance of 6 m at a speed of 3 m/s?",
       "t_travel", "SOLVED", "Travel time of a cart.", "<absent>"},
      // An incomplete reading that scores half again as much as the complete
      // one stands in its way.
      {"What is the power with a crane hoist winch, for a thickness of 3?", "t_crane", "AMBIGUOUS",
       "This could be Crane hoist winch power or Pump output: choose one.",
       R"([{"capability":"t_pump","name":"Pump output"}])"},
      // Incomplete everywhere: the best reading says what is missing, and
      // the other capabilities are offered.
      {"What is the strength of a rope?", "t_strength", "NEEDS_INPUT",
       "This looks like Strength of a rope, but the question could not be read completely (it "
       "needs: x). Check the inputs and solve it from the form.",
       R"([{"capability":"t_stretch","name":"Stretch of a rope"}])"},
      // A word that turns the meaning round is a doubt on every reading.
      {"What is the strength of a rope with a thickness of 3, not counting knots?", "t_strength",
       "NEEDS_INPUT",
       "This looks like Strength of a rope, but the question could not be read completely (the "
       "word 'not' changes the meaning in a way this reader does not read). Check the inputs and "
       "solve it from the form.",
       R"([{"capability":"t_stretch","name":"Stretch of a rope"}])"},
      {"What is the strength of a rope with a thickness of 3, turned anti-clockwise?", "t_strength",
       "NEEDS_INPUT",
       "This looks like Strength of a rope, but the question could not be read completely (the "
       "word 'clockwise' changes the meaning in a way this reader does not read). Check the "
       "inputs and solve it from the form.",
       R"([{"capability":"t_stretch","name":"Stretch of a rope"}])"},
      // Two complete readings that score alike: the user chooses.
      {"What is the load of a cable of width 2?", "t_load_of", "AMBIGUOUS",
       "This question can be read by several capabilities (t_load_of, t_load_on): choose one.",
       R"([{"capability":"t_load_on","name":"Load on a cable"}])"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.question);
    const JsonValue out = ask_answer(test_model(), c.question);
    EXPECT_EQ(member_text(out, "capability"), json_write(JsonValue(c.capability)));
    // Shows which route was taken: "reader" here, against "form" for a documented question. If one
    // of these questions came to match a form, this line would fail.
    EXPECT_EQ(member_text(out, "reading"), R"("reader")");
    EXPECT_EQ(member_text(out, "outcome"), json_write(JsonValue(c.outcome)));
    EXPECT_EQ(member_text(out, "message"), json_write(JsonValue(c.message)));
    // The list leaves out the procedure already named under "capability", so a choice between two
    // shows one alternative. A solved reading has no such member at all.
    EXPECT_EQ(member_text(out, "alternatives"), c.alternatives);
    // An ambiguous reading is not answered.
    EXPECT_EQ(out.find("answer") != nullptr, std::string(c.outcome) == "SOLVED");
  }
}

// The variable takes effect from one call to the next within the same process, so its value must
// not be remembered after the first question. Only the exact text "1" switches the lines on; "1 "
// with a trailing blank does not.
TEST(AskAnswer, DiagnosticLinesOnlyForExactlyOne) {
  const char* question = "What is the strength of a rope with a thickness of 3?";
  for (const auto& [value, lines] : std::vector<std::pair<const char*, size_t>>{
           {"1", 2}, {"1 ", 0}, {"true", 0}, {nullptr, 0}}) {
    // A null value stands for the variable being unset. It needs its own branch because setenv
    // must be given a string.
    if (value != nullptr) {
      setenv("QD_ASK_DEBUG", value, 1);
    } else {
      unsetenv("QD_ASK_DEBUG");
    }
    // The capture starts just before the call and ends right after it, so the text holds what this
    // one question wrote. GoogleTest allows only one capture of stderr at a time, so each must be
    // fetched before the next begins.
    testing::internal::CaptureStderr();
    (void)ask_answer(test_model(), question);
    const std::string err = testing::internal::GetCapturedStderr();
    // Each newline counts as one line. The cast is there because std::count returns a signed
    // number while the expected count is a size_t.
    EXPECT_EQ(static_cast<size_t>(std::count(err.begin(), err.end(), '\n')), lines)
        << (value ? value : "unset") << ": " << err;
    if (lines > 0) {
      EXPECT_TRUE(err.starts_with("t_strength ")) << err;
    }
  }
  // The environment belongs to the whole process, so the setting must not outlast the loop.
  unsetenv("QD_ASK_DEBUG");
  // The documented route writes nothing.
  setenv("QD_ASK_DEBUG", "1", 1);
  testing::internal::CaptureStderr();
  (void)ask_answer(test_model(), "Rope x = 5");
  // Comparing with the empty text is stricter than counting newlines, since it also catches output
  // without a line end.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Only EXPECT checks are used in this test, so the clean-up is reached even after a failed one
  // and later tests do not run with the lines switched on.
  unsetenv("QD_ASK_DEBUG");
}

}}  // namespace
}  // namespace qd
