// The stand-in question reader over a small pack of its own: ranking by title
// words, reading documented questions and their checks, and the outcome
// objects' members.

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

// Runs ask_rank_capabilities and ask_answer against one small pack and compares the JSON they give
// back, down to the order of members. The pack's forms hold the documented questions, each with an
// outcome and, where it is SOLVED, a procedure key and inputs. test_model loads the pack once with
// test_run as its solver, so a documented question goes from its form to a procedure, then to
// test_run, whose result decides the outcome object. Questions that end without a capability give
// a shorter object, checked by the last test.
constexpr const char* kPack = R"json({
  "model": "ask_test",
  "kinds": {
    "volume": {"dim": ["0", "3"], "unit": "m^3"},
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"}
  },
  "relations": [],
  "procedures": [
    {"key": "t_dilution", "name": "Dilution of a stock solution", "native": true,
     "topic": "solutions / dilutions", "method": "V1 = C2 V2 / C1", "primary": "V1",
     "inputs": [
       {"symbol": "C1", "kind": "molar_concentration", "meaning": "stock concentration"},
       {"symbol": "C2", "kind": "molar_concentration", "meaning": "final concentration"},
       {"symbol": "V2", "kind": "volume", "meaning": "final volume"}],
     "outputs": [{"symbol": "V1", "kind": "volume", "meaning": "volume of stock"}]},
    {"key": "t_serial", "name": "Serial dilution series", "native": true,
     "topic": "solutions / dilutions", "method": "C_k = C0 / f^k", "primary": "C_final",
     "inputs": [
       {"symbol": "C0", "kind": "molar_concentration", "meaning": "starting concentration"},
       {"symbol": "f", "kind": "number", "meaning": "factor"}],
     "outputs": [{"symbol": "C_final", "kind": "molar_concentration", "meaning": "final"}]},
    {"key": "t_osmotic", "name": "Osmotic pressure of a solution", "native": true,
     "topic": "membranes", "method": "Pi = i c R T", "primary": "Pi",
     "inputs": [{"symbol": "c", "kind": "molar_concentration", "meaning": "concentration"}],
     "outputs": [{"symbol": "Pi", "kind": "number", "meaning": "pressure"}]}
  ],
  "forms": [
    {"q": "Dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL", "outcome": "SOLVED", "key": "t_dilution",
     "inputs": {"C1": "1000 (mmol/L)", "C2": "50 (mmol/L)", "V2": "10 mL"},
     "checks": [{"q": "Dilution: C1 = 1001 mM, C2 = 50 mM, V2 = 10 mL",
                 "inputs": {"C1": "1001 (mmol/L)", "C2": "50 (mmol/L)", "V2": "10 mL"}}]},
    {"q": "Dilution: C2 = 50 mM, V2 = 10 mL", "outcome": "NEEDS_INPUT"},
    {"q": "Dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL, zz = 1", "outcome": ""},
    {"q": "Dilution: C1 = 10 mM, C2 = 50 mM, V2 = 10 mL", "outcome": "SOLVED", "key": "t_dilution",
     "inputs": {"C1": "10 (mmol/L)", "C2": "50 (mmol/L)", "V2": "10 mL"}},
    {"q": "Serial: C0 = 10 mM, f = 10", "outcome": "SOLVED", "key": "t_serial",
     "inputs": {"C0": "10 (mmol/L)", "f": 10.0}}
  ],
  "labels": {}, "terms": {}, "skipped": []
})json";

// Chooses the formula by procedure key. The keys and symbols here must match those in kPack, since
// the inputs are looked up by symbol and dereferenced unchecked.
RunResult test_run(std::string_view key, const InputArgs& args) {
  if (key == "t_dilution") {
    // Both concentrations are read first because the check below needs them before any division.
    const double c1 = *args.at("C1").as_float(), c2 = *args.at("C2").as_float();
    // Equal concentrations pass; only a larger C2 is refused. The text has no capability name and
    // no full stop: the message expected in FailedSolveHasNoAnswer has both around it.
    if (c2 > c1) return RunInvalid{"the final concentration cannot exceed the stock concentration"};
    // With C1 = 1000, C2 = 50 and V2 = 10 mL, V1 is 50/1000 of V2, that is 0.5 mL. The
    // concentration unit cancels, so V1 comes out in the unit of V2.
    return RunDone{{{"V1", JsonValue(c2 * *args.at("V2").as_float() / c1)}}, 0.0};
  }
  // C_final is one step of the series: C0 = 10 mM with f = 10 gives 1 mM.
  if (key == "t_serial")
    return RunDone{{{"C_final", JsonValue(*args.at("C0").as_float() / *args.at("f").as_float())}},
                   0.0};
  // Reached for t_osmotic, which has no form in the pack and is there for the ranking tests.
  return RunNothing{};
}

// Built on the first call and then shared by the tests as a const reference, so no test can change
// the pack for another.
const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

// A missing member gives "<absent>" while a JSON null gives "null", so a check for "null" also
// proves that the member is there.
std::string member_text(const JsonValue& v, std::string_view name) {
  const JsonValue* m = v.find(name);
  return m ? json_write(*m) : "<absent>";
}

// Keeps the members in stored order, so comparing the result checks order as well as presence. The
// value must be an object, as as_object() is dereferenced unchecked.
std::vector<std::string> member_names(const JsonValue& v) {
  std::vector<std::string> names;
  for (const JsonMember& m : v.as_object()->members) names.push_back(m.name);
  return names;
}

// --- ranking -------------------------------------------------------------------------

struct RankCase {
  const char* text;
  // The most hits to return; 0 gives an empty array.
  size_t limit;
  // Expected keys, best hit first.
  std::vector<std::string> keys;
};

TEST(AskStandinRank, OrdersByTitleWords) {
  const std::vector<RankCase> cases = {
      // Both dilution titles hold the word; equal scores fall to the key.
      {"dilution", 10, {"t_dilution", "t_serial"}},
      // A word begun but not finished still matches, in any letter case.
      {"DIL", 10, {"t_dilution", "t_serial"}},
      // Two of two words beat one of two.
      {"serial dilution", 10, {"t_serial", "t_dilution"}},
      {"stock solution", 10, {"t_dilution", "t_osmotic"}},
      {"osmotic", 10, {"t_osmotic"}},
      {"dilution", 1, {"t_dilution"}},
      {"dilution", 0, {}},
      {"energy", 10, {}},
      {"", 10, {}},
      {"   ", 10, {}},
  };
  for (const RankCase& c : cases) {
    JsonParseResult hits = json_parse(ask_rank_capabilities(test_model(), c.text, c.limit));
    // These two stop the test on failure, because the loop below dereferences the parsed array.
    ASSERT_TRUE(hits.ok()) << c.text;
    ASSERT_TRUE(hits->is_array()) << c.text;
    std::vector<std::string> keys;
    for (const JsonValue& h : *hits->as_array()) keys.push_back(*h.find("key")->as_string());
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

TEST(AskStandinRank, HitObjects) {
  // Compared as raw text, which pins member order, the absence of blanks and the number format
  // (1.0, not 1). The title of t_serial holds both words, 2/2 = 1.0; that of t_dilution holds one,
  // 1/2 = 0.5. The snippet is the procedure's "method".
  EXPECT_EQ(ask_rank_capabilities(test_model(), "serial dilution", 2),
            R"([{"key":"t_serial","name":"Serial dilution series","kind":"procedure",)"
            R"("topic":"solutions / dilutions","score":1.0,"snippet":"C_k = C0 / f^k"},)"
            R"({"key":"t_dilution","name":"Dilution of a stock solution","kind":"procedure",)"
            R"("topic":"solutions / dilutions","score":0.5,"snippet":"V1 = C2 V2 / C1"}])");
  // One word of three: the score is rounded to three decimals.
  JsonParseResult hits = json_parse(ask_rank_capabilities(test_model(), "osmotic x y", 5));
  ASSERT_TRUE(hits.ok());
  // Only "osmotic" is in the title: 1/3 is written as 0.333.
  EXPECT_EQ(member_text((*hits->as_array())[0], "score"), "0.333");
}

// --- answering ------------------------------------------------------------------------

TEST(AskStandinAnswer, DocumentedQuestionIsSolved) {
  // Blanks around the question do not matter.
  const JsonValue out =
      ask_answer(test_model(), "  Dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL\n");
  EXPECT_EQ(member_names(out),
            (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                      "reading", "outcome", "message", "answer"}));
  EXPECT_EQ(member_text(out, "capability"), R"("t_dilution")");
  EXPECT_EQ(member_text(out, "name"), R"("Dilution of a stock solution")");
  EXPECT_EQ(member_text(out, "kind"), R"("procedure")");
  // The inputs come back as the form writes them, units included, not as converted numbers.
  EXPECT_EQ(member_text(out, "inputs"),
            R"j({"C1":"1000 (mmol/L)","C2":"50 (mmol/L)","V2":"10 mL"})j");
  EXPECT_EQ(member_text(out, "target"), "null");
  // The request repeats key, inputs and target in one object.
  EXPECT_EQ(member_text(out, "request"),
            R"j({"key":"t_dilution","inputs":{"C1":"1000 (mmol/L)","C2":"50 (mmol/L)","V2":"10 mL"},)j"
            R"("target":null})");
  EXPECT_EQ(member_text(out, "reading"), R"("form")");
  EXPECT_EQ(member_text(out, "outcome"), R"("SOLVED")");
  EXPECT_EQ(member_text(out, "message"), R"("Dilution of a stock solution.")");
  const JsonValue* answer = out.find("answer");
  // Must stop the test here, since answer is dereferenced below.
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(member_text(*answer, "outcome"), R"("SOLVED")");
  // V1 is the procedure's "primary", and its unit is that of the kind "volume" in the pack.
  EXPECT_EQ(member_text(*answer, "solved_for"), R"("V1")");
  EXPECT_EQ(member_text(*answer, "unit"), R"("m^3")");
}

// The check in kPack has its own question and inputs but no key or outcome; both are expected from
// the form around it.
TEST(AskStandinAnswer, CheckQuestionTakesTheCheckInputs) {
  const JsonValue out = ask_answer(test_model(), "Dilution: C1 = 1001 mM, C2 = 50 mM, V2 = 10 mL");
  EXPECT_EQ(member_text(out, "capability"), R"("t_dilution")");
  EXPECT_EQ(member_text(out, "inputs"),
            R"j({"C1":"1001 (mmol/L)","C2":"50 (mmol/L)","V2":"10 mL"})j");
  EXPECT_EQ(member_text(out, "outcome"), R"("SOLVED")");
}

TEST(AskStandinAnswer, NumbersStayNumbers) {
  const JsonValue out = ask_answer(test_model(), "Serial: C0 = 10 mM, f = 10");
  EXPECT_EQ(member_text(out, "inputs"), R"j({"C0":"10 (mmol/L)","f":10.0})j");
  EXPECT_EQ(member_text(out, "outcome"), R"("SOLVED")");
}

// C2 = 50 exceeds C1 = 10, so test_run returns RunInvalid. The form says SOLVED, but the run's
// result decides the outcome, and the capability is still named.
TEST(AskStandinAnswer, FailedSolveHasNoAnswer) {
  const JsonValue out = ask_answer(test_model(), "Dilution: C1 = 10 mM, C2 = 50 mM, V2 = 10 mL");
  EXPECT_EQ(member_text(out, "capability"), R"("t_dilution")");
  EXPECT_EQ(member_text(out, "outcome"), R"("INVALID_INPUT")");
  EXPECT_EQ(member_text(out, "message"),
            R"("Dilution of a stock solution: the final concentration cannot exceed the stock concentration.")");
  EXPECT_EQ(out.find("answer"), nullptr);
}

struct ShortCase {
  const char* question;
  const char* outcome;
  const char* message;
  bool form;  // the documented-question road adds "reading": "form"
};

TEST(AskStandinAnswer, QuestionsReadAsNoCapability) {
  // One character over the limit of 2000. It is a named local because the case table keeps only
  // its c_str() pointer, so it must outlive the loop.
  const std::string long_question(2001, 'x');
  const std::vector<ShortCase> cases = {
      {"Dilution: C2 = 50 mM, V2 = 10 mL", "NEEDS_INPUT",
       "This documented question is not answered by the package: see the capability's guide for "
       "what it computes.",
       true},
      // A form without an outcome counts as not understood.
      {"Dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL, zz = 1", "UNRECOGNIZED_FORMAT",
       "This documented question is not answered by the package: see the capability's guide for "
       "what it computes.",
       true},
      // Only the exact question reads: another letter case is another question.
      {"dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL", "OUT_OF_SCOPE",
       "No capability of this model reads this question. Search the capabilities, or use a "
       "documented example.",
       false},
      {"How much stock do I need?", "OUT_OF_SCOPE",
       "No capability of this model reads this question. Search the capabilities, or use a "
       "documented example.",
       false},
      {" \t ", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.",
       false},
      {long_question.c_str(), "INVALID_INPUT", "The question is longer than 2000 characters.",
       false},
  };
  for (const ShortCase& c : cases) {
    const JsonValue out = ask_answer(test_model(), c.question);
    // Here the outcome comes first, unlike in the object for a question that was read, which
    // starts with the capability.
    std::vector<std::string> names = {"outcome", "capability", "inputs", "target", "message"};
    if (c.form) names.push_back("reading");
    EXPECT_EQ(member_names(out), names) << c.question;
    // The expected text goes through the same JSON writer, so quotes and escapes match those from
    // member_text.
    EXPECT_EQ(member_text(out, "outcome"), json_write(JsonValue(c.outcome))) << c.question;
    EXPECT_EQ(member_text(out, "capability"), "null") << c.question;
    // Without a capability the inputs are an empty object, while capability and target are null.
    EXPECT_EQ(member_text(out, "inputs"), "{}") << c.question;
    EXPECT_EQ(member_text(out, "target"), "null") << c.question;
    EXPECT_EQ(member_text(out, "message"), json_write(JsonValue(c.message))) << c.question;
  }
}

}  // namespace
}  // namespace qd
