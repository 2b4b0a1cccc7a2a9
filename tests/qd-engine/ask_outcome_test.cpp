// The question outcome object over a small pack of its own: the full object
// of a solved, a failed and an incomplete reading with its members in order,
// the request's target, the notes of the needs message, the short object,
// the alternatives and the capability lookup (formula families first).

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask_outcome.h"
#include "ask/ask_reading.h"
#include "json/json.h"
#include "pack/pack.h"
#include "solve/engine.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// "t_shared" is the key of a formula family and of a procedure at once, so
// the lookup order shows.
constexpr const char* kPack = R"json({
  "model": "ask_outcome_test",
  "kinds": {
    "length": {"dim": ["0", "1"], "unit": "m"},
    "volume": {"dim": ["0", "3"], "unit": "m^3"},
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"}
  },
  "relations": [
    {"key": "t_shared", "name": "Uniform motion", "symbols": {"d": {"kind": "length"}},
     "order": ["d"], "forms": {}, "residual_terms": [], "residual_bounded": []}
  ],
  "procedures": [
    {"key": "t_dilution", "name": "Dilution of a stock solution", "native": true,
     "method": "V1 = C2 V2 / C1", "primary": "V1",
     "inputs": [
       {"symbol": "C1", "kind": "molar_concentration", "meaning": "stock concentration"},
       {"symbol": "C2", "kind": "molar_concentration", "meaning": "final concentration"},
       {"symbol": "V2", "kind": "volume", "meaning": "final volume"}],
     "outputs": [
       {"symbol": "V1", "kind": "volume", "meaning": "volume of stock"},
       {"symbol": "factor", "kind": "number", "meaning": "dilution factor"}]},
    {"key": "t_cycles", "name": "Cycle count", "native": true, "primary": "count",
     "inputs": [{"symbol": "n", "kind": "number", "meaning": "cycles", "type": "integer",
                 "min": 1, "max": 3}],
     "outputs": [{"symbol": "count", "kind": "number", "meaning": "cycles run"}]},
    {"key": "t_shared", "name": "Shared key procedure", "native": true, "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "y"}]}
  ],
  "forms": [],
  "labels": {}, "terms": {}, "skipped": []
})json";

// Runs the pack's three procedures, chosen by key. Each branch looks its inputs up by symbol and
// dereferences the conversion without a check, so it relies on every input being present and of
// the right type by the time it is called. A procedure added to kPack needs a branch here too.
RunResult test_run(std::string_view key, const InputArgs& args) {
  if (key == "t_dilution") {
    // Values arrive in the base units of their kinds. "100 mmol/L" is 100 mol/m^3, "10 mmol/L" is
    // 10 and "50 mL" is 5e-5 m^3, so V1 = 10 * 5e-5 / 100 = 5e-6 m^3 and factor = 100 / 10 = 10.
    const double c1 = *args.at("C1").as_float(), c2 = *args.at("C2").as_float();
    const double v2 = *args.at("V2").as_float();
    return RunDone{{{"V1", JsonValue(c2 * v2 / c1)}, {"factor", JsonValue(c1 / c2)}}, 0.0};
  }
  // The count is n handed back unchanged. The range 1 to 3 is declared in the pack and not tested
  // here, so the refusal of n = 4 expected below has to come from the solver.
  if (key == "t_cycles") return RunDone{{{"count", JsonValue(*args.at("n").as_int())}}, 0.0};
  if (key == "t_shared") return RunDone{{{"y", JsonValue(*args.at("x").as_float())}}, 0.0};
  // A key without a branch gives RunNothing, which is distinct from a finished run with no
  // outputs.
  return RunNothing{};
}

// Built on the first call and then shared by every test in the file, whichever runs first. It is
// const and lives until the program ends, so no test can change what another sees.
const Model& test_model() {
  static const Model model = load_test_model(kPack, test_run);
  return model;
}

// The unit stays inside the text: "50 mL" is converted only when solved, and the outcome's inputs
// show it as it was typed.
InputItem text(const char* name, const char* value) { return {name, InputValue::from_text(value)}; }
// Kept apart from a float value because the two are written differently: integer 5 as 5, float 5
// as 5.0.
InputItem integer(const char* name, int64_t value) { return {name, InputValue::from_int(value)}; }

// Sets only the key, the values and the needs; target, score, unread and doubts keep the defaults
// of Reading. With no needs the result counts as complete, so ask_write_outcome solves it; one
// need is enough to prevent that.
Reading reading(const char* key, InputItems values = {}, std::vector<std::string> needs = {}) {
  Reading r;
  r.key = key;
  r.values = std::move(values);
  r.needs = std::move(needs);
  return r;
}

// Places all three inputs of t_dilution, so it solves as it stands. The incomplete cases start
// from it as well, which shows that notes on a reading stop the solve even when no value is
// missing.
Reading dilution_reading() {
  return reading("t_dilution",
                 {text("C1", "100 mmol/L"), text("C2", "10 mmol/L"), text("V2", "50 mL")});
}

// Gives the member as JSON text, so a string comes back with its quotes. "<absent>" is not valid
// JSON, which keeps a member that is left out distinct from one that holds null.
std::string member_text(const JsonValue& v, std::string_view name) {
  const JsonValue* m = v.find(name);
  return m ? json_write(*m) : "<absent>";
}

// Names come in stored order, so comparing the list checks the order of members as well as their
// presence. A value that is not an object gives an empty list.
std::vector<std::string> member_names(const JsonValue& v) {
  std::vector<std::string> names;
  if (const JsonObject* o = v.as_object()) {
    for (const JsonMember& m : o->members) names.push_back(m.name);
  }
  return names;
}

// A reading with placed values ends in "readings": how each was read.
const std::vector<std::string> kSolvedMembers = {"capability", "name", "kind", "inputs", "target",
                                                 "request", "reading", "outcome", "message",
                                                 "answer", "readings"};
// Differs from kSolvedMembers in two ways: "needs" stands between outcome and message, and there
// is no "answer", since nothing was solved.
const std::vector<std::string> kNeedsMembers = {"capability", "name", "kind", "inputs", "target",
                                                "request", "reading", "outcome", "needs",
                                                "message", "readings"};

// --- capability lookup and alternatives -----------------------------------------------

TEST(AskOutcomeLookup, NameAndKind) {
  struct Case {
    const char* key;
    const char* name;
    const char* kind;
  };
  const std::vector<Case> cases = {
      {"t_dilution", "Dilution of a stock solution", "procedure"},
      // A formula family wins over a procedure of the same key.
      {"t_shared", "Uniform motion", "formula"},
      {"t_nothing", "", ""},
      {"", "", ""},
      // Keys match byte for byte, with no case folding.
      {"T_DILUTION", "", ""},
  };
  for (const Case& c : cases) {
    // A key found in neither table gives two empty strings instead of an error, so the outcome of
    // an unknown key can still be written.
    const CapabilityNameKind nk = ask_capability_name_kind(test_model(), c.key);
    EXPECT_EQ(nk.name, c.name) << c.key;
    EXPECT_EQ(nk.kind, c.kind) << c.key;
  }
}

TEST(AskOutcomeLookup, AlternativesKeepOrderAndRepeats) {
  // One entry comes out for each key that goes in. An unknown key keeps its place with an empty
  // name, and a repeated one is not merged, so the entries line up with the list of keys.
  const JsonArray alts =
      ask_alternatives(test_model(), {"t_cycles", "t_nothing", "t_dilution", "t_cycles"});
  EXPECT_EQ(json_write(JsonValue(alts)),
            R"([{"capability":"t_cycles","name":"Cycle count"},)"
            R"({"capability":"t_nothing","name":""},)"
            R"({"capability":"t_dilution","name":"Dilution of a stock solution"},)"
            R"({"capability":"t_cycles","name":"Cycle count"}])");
  EXPECT_TRUE(ask_alternatives(test_model(), {}).empty());
}

// --- complete readings ----------------------------------------------------------------

TEST(AskOutcomeComplete, SolvedReadingWritesAnswer) {
  Reading r = dilution_reading();
  r.target = "V1";
  // The score is set to show that it stays out of the outcome: kSolvedMembers has no member for
  // it.
  r.score = 3.5f;
  const JsonValue out = ask_write_outcome(test_model(), r, "reader", {});
  EXPECT_EQ(member_names(out), kSolvedMembers);
  const std::string inputs = R"({"C1":"100 mmol/L","C2":"10 mmol/L","V2":"50 mL"})";
  EXPECT_EQ(member_text(out, "capability"), R"("t_dilution")");
  EXPECT_EQ(member_text(out, "name"), R"("Dilution of a stock solution")");
  EXPECT_EQ(member_text(out, "kind"), R"("procedure")");
  EXPECT_EQ(member_text(out, "inputs"), inputs);
  // The outcome names the asked output, but a procedure's request carries no
  // target: it always solves for its primary.
  EXPECT_EQ(member_text(out, "target"), R"("V1")");
  EXPECT_EQ(member_text(out, "request"),
            R"({"key":"t_dilution","inputs":)" + inputs + R"(,"target":null})");
  EXPECT_EQ(member_text(out, "reading"), R"("reader")");
  EXPECT_EQ(member_text(out, "outcome"), R"("SOLVED")");
  EXPECT_EQ(member_text(out, "message"), R"("Dilution of a stock solution.")");

  const JsonValue* answer = out.find("answer");
  // Must stop the test on failure, because the pointer is dereferenced below.
  ASSERT_NE(answer, nullptr);
  // A separate solve of the same values serves as the reference. Comparing the written JSON
  // requires each member of the answer, and their order, to agree.
  const Answer direct = solve(test_model(), "t_dilution", r.values);
  EXPECT_EQ(json_write(*answer), json_write(answer_to_json(direct)));
  const std::vector<std::string> names = member_names(*answer);
  // Guards begin() + 4 in the next check, which would run past the end of a shorter list. Only the
  // first four names are fixed; others may follow them.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"outcome", "message", "value", "unit"}));
  EXPECT_EQ(member_text(*answer, "outcome"), R"("SOLVED")");
  // 10 mM of 50 mL from a 100 mM stock takes 5 mL.
  ASSERT_TRUE(direct.value.has_value());
  // The value is in m^3: 5 mL is 5e-6. The tolerance of 1e-18 leaves room for rounding only, about
  // 2 parts in 10^13.
  EXPECT_NEAR(*direct.value, 5e-6, 1e-18);
}

// A complete reading whose solve fails keeps the same members as a solved one, answer included.
// The outcome and message at the top must equal those inside the answer, which is checked against
// a direct solve.
TEST(AskOutcomeComplete, FailedSolveKeepsAnswersOutcomeAndMessage) {
  struct Case {
    const char* what;
    Reading reading;
    const char* outcome;
    const char* message;
  };
  // 4 is the first integer above the pack's maximum of 3.
  const Reading out_of_range = reading("t_cycles", {integer("n", 4)});
  const Reading unknown = reading("t_nothing", {integer("n", 2)});
  // C2 and V2 are left out while needs stays empty, so the reading still counts as complete and
  // reaches the solver.
  const Reading missing = reading("t_dilution", {text("C1", "100 mmol/L")});
  const std::vector<Case> cases = {
      // The range message names the value given.
      {"input out of range", out_of_range, "INVALID_INPUT", "n: must be at most 3, got 4."},
      {"key naming nothing", unknown, "INVALID_INPUT", "unknown capability 't_nothing'"},
      // A reading that leaves a required input out but notes no need is
      // still solved, and solve says what is missing.
      {"missing input", missing, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const JsonValue out = ask_write_outcome(test_model(), c.reading, "form", {});
    const Answer direct = solve(test_model(), c.reading.key, c.reading.values);
    // Makes sure the case really fails; a solve that succeeded would agree with the outcome too
    // and prove nothing about failures.
    ASSERT_NE(direct.outcome, kOutcomeSolved) << c.what;
    EXPECT_EQ(member_names(out), kSolvedMembers) << c.what;
    EXPECT_EQ(member_text(out, "reading"), R"("form")") << c.what;
    EXPECT_EQ(member_text(out, "outcome"), json_write(JsonValue(direct.outcome))) << c.what;
    EXPECT_EQ(member_text(out, "message"), json_write(JsonValue(direct.message))) << c.what;
    EXPECT_EQ(member_text(out, "answer"), json_write(answer_to_json(direct))) << c.what;
    // A null outcome in the table leaves the solver's exact wording open; the agreement with the
    // direct solve has been checked by then.
    if (c.outcome) {
      EXPECT_EQ(direct.outcome, c.outcome) << c.what;
      EXPECT_EQ(direct.message, c.message) << c.what;
    }
  }
}

// With no placed value the object ends at "answer" and has no "readings", unlike the unknown key
// above, which carried a value. The whole text is compared, so this also fixes the nulls and the
// empty name, kind and inputs.
TEST(AskOutcomeComplete, KeyNamingNothing) {
  const Reading r = reading("t_nothing");
  const JsonValue out = ask_write_outcome(test_model(), r, "reader", {});
  EXPECT_EQ(json_write(out),
            R"({"capability":"t_nothing","name":"","kind":"","inputs":{},"target":null,)"
            R"("request":{"key":"t_nothing","inputs":{},"target":null},"reading":"reader",)"
            R"("outcome":"INVALID_INPUT","message":"unknown capability 't_nothing'",)"
            R"("answer":{"outcome":"INVALID_INPUT","message":"unknown capability 't_nothing'",)"
            R"("value":null,"unit":null}})");
}

// Unlike a procedure, a family passes the reading's target on in its request. The pack gives this
// family no forms, so the test does not say whether the solve succeeds, only that the answer
// matches a direct solve for the same target.
TEST(AskOutcomeComplete, FormulaFamilyRequestCarriesTarget) {
  struct Case {
    std::optional<std::string> target;
    const char* request_target;
    const char* outcome_target;
  };
  const std::vector<Case> cases = {
      {"d", R"("d")", R"("d")"},
      {std::nullopt, "null", "null"},
  };
  for (const Case& c : cases) {
    Reading r = reading("t_shared", {text("d", "3 m")});
    r.target = c.target;
    const JsonValue out = ask_write_outcome(test_model(), r, "reader", {});
    EXPECT_EQ(member_text(out, "kind"), R"("formula")");
    EXPECT_EQ(member_text(out, "target"), c.outcome_target);
    EXPECT_EQ(member_text(out, "request"),
              std::string(R"({"key":"t_shared","inputs":{"d":"3 m"},"target":)") +
                  c.request_target + "}");
    // The family is solved for the reading's target.
    std::optional<std::string_view> target;
    // The view borrows the text of c.target, which outlives the call. An unset target stays unset
    // and does not become an empty name.
    if (c.target) target = *c.target;
    const Answer direct = solve(test_model(), "t_shared", r.values, target);
    EXPECT_EQ(member_text(out, "answer"), json_write(answer_to_json(direct)));
  }
}

// --- the inputs object ----------------------------------------------------------------

TEST(AskOutcomeInputs, ValuesAsJson) {
  struct Case {
    const char* what;
    InputItems values;
    const char* inputs;
  };
  // An integer has no decimal point and a float keeps one, wrapped JSON keeps its own spelling
  // (2.50 stays 2.50), and infinity, which JSON cannot express, becomes null.
  const std::vector<Case> cases = {
      {"no placed value", {}, "{}"},
      {"each kind of value",
       {integer("a", 5), {"b", InputValue::from_float(5.0)}, text("c", "2 mL"),
        {"d", InputValue::wrap_json(parse("[1, 2.50]"))},
        {"e", InputValue::from_float(std::numeric_limits<double>::infinity())}},
       R"({"a":5,"b":5.0,"c":"2 mL","d":[1,2.50],"e":null})"},
      // A name given twice keeps its first place and its last value.
      {"repeated name", {integer("a", 1), integer("b", 2), integer("a", 3)}, R"({"a":3,"b":2})"},
  };
  for (const Case& c : cases) {
    // A need keeps the reading from being solved: only the inputs matter.
    Reading r = reading("t_dilution", c.values, {"V2"});
    const JsonValue out = ask_write_outcome(test_model(), r, "reader", {});
    EXPECT_EQ(member_text(out, "inputs"), c.inputs) << c.what;
    // The inputs are written twice, at the top and inside the request, and both must agree. The
    // unchecked dereference relies on an incomplete reading having a request as well.
    EXPECT_EQ(member_text(*out.find("request"), "inputs"), c.inputs) << c.what;
  }
}

TEST(AskOutcomeInputs, AlternativesOnlyWhenGiven) {
  const JsonArray alts = ask_alternatives(test_model(), {"t_cycles"});
  const JsonValue with = ask_write_outcome(test_model(), dilution_reading(), "reader", alts);
  std::vector<std::string> want = kSolvedMembers;
  // Index 7 is the place of "outcome" in kSolvedMembers, so the new member falls between "reading"
  // and "outcome".
  want.insert(want.begin() + 7, "alternatives");
  EXPECT_EQ(member_names(with), want);
  EXPECT_EQ(member_text(with, "alternatives"),
            R"([{"capability":"t_cycles","name":"Cycle count"}])");
  // An empty list drops the member altogether; it is not written as [].
  EXPECT_EQ(member_names(ask_write_outcome(test_model(), dilution_reading(), "reader", {})),
            kSolvedMembers);
}

// --- incomplete readings --------------------------------------------------------------

TEST(AskOutcomeIncomplete, NeedsMessageNotes) {
  // The notes go between head and tail, joined by "; " in a fixed order: needs, unread count,
  // doubts. A part with nothing to say is skipped, separator included.
  const std::string head = "This looks like Dilution of a stock solution, but the question could "
                           "not be read completely (";
  const std::string tail = "). Check the inputs and solve it from the form.";
  struct Case {
    std::vector<std::string> needs;
    uint64_t unread;
    std::vector<std::string> doubts;
    const char* needs_json;
    const char* notes;
  };
  // The first case has all three parts: two needs joined by ", ", then the count of 1, then the
  // doubt. In the last two cases needs is empty, yet the member is still written, as [].
  const std::vector<Case> cases = {
      {{"C2", "V2"}, 1, {"the asked quantity is unclear"}, R"(["C2","V2"])",
       "it needs: C2, V2; 1 stated value(s) could not be placed; the asked quantity is unclear"},
      {{"V2"}, 0, {}, R"(["V2"])", "it needs: V2"},
      {{}, 3, {}, "[]", "3 stated value(s) could not be placed"},
      {{}, 0, {"first doubt", "second doubt"}, "[]", "first doubt; second doubt"},
  };
  for (const Case& c : cases) {
    Reading r = dilution_reading();
    // dilution_reading already places C2 and V2, so a message that asks for them shows that needs
    // are reported as noted and not worked out again from the values.
    r.needs = c.needs;
    r.unread = c.unread;
    r.doubts = c.doubts;
    // Confirms that each kind of note is enough on its own to make the reading incomplete;
    // otherwise the outcome would take the solving path.
    ASSERT_FALSE(reading_complete(r)) << c.notes;
    const JsonValue out = ask_write_outcome(test_model(), r, "reader", {});
    EXPECT_EQ(member_names(out), kNeedsMembers) << c.notes;
    EXPECT_EQ(member_text(out, "outcome"), R"("NEEDS_INPUT")") << c.notes;
    EXPECT_EQ(member_text(out, "needs"), c.needs_json) << c.notes;
    EXPECT_EQ(member_text(out, "message"), json_write(JsonValue(head + c.notes + tail))) << c.notes;
  }
}

// The need is looked at before the key. The solver is not asked, so its "unknown capability"
// message does not appear, and the empty name leaves a gap after "This looks like".
TEST(AskOutcomeIncomplete, UnknownKeyIsNotSolved) {
  const Reading r = reading("t_nothing", {}, {"x"});
  const JsonValue out = ask_write_outcome(test_model(), r, "form", {});
  EXPECT_EQ(member_text(out, "message"),
            R"("This looks like , but the question could not be read completely (it needs: x). )"
            R"(Check the inputs and solve it from the form.")");
  EXPECT_EQ(out.find("answer"), nullptr);
}

// --- the reading record ---------------------------------------------------------------

TEST(AskReading, CompleteOnlyWithNothingMissing) {
  Reading r = reading("t_dilution");
  r.score = -1.0f;
  EXPECT_TRUE(reading_complete(r));  // whatever its score
  // Each copy gets exactly one of the three marks, so a check dropped from reading_complete fails
  // on its own line.
  Reading need = r, doubt = r, unread = r;
  need.needs = {"C1"};
  doubt.doubts = {"a doubt"};
  unread.unread = 1;
  EXPECT_FALSE(reading_complete(need));
  EXPECT_FALSE(reading_complete(doubt));
  EXPECT_FALSE(reading_complete(unread));
}

// --- the short object -----------------------------------------------------------------

TEST(AskOutcomeShort, FiveMembersInOrder) {
  // Capability, inputs and target are written as null, {} and null and not left out. All five
  // names also occur in the full object, though there the outcome does not come first.
  EXPECT_EQ(json_write(ask_short_outcome("UNRECOGNIZED_FORMAT", "Type a question.")),
            R"({"outcome":"UNRECOGNIZED_FORMAT","capability":null,"inputs":{},"target":null,)"
            R"("message":"Type a question."})");
  // Empty texts are kept as empty strings; they neither turn into null nor drop their members.
  EXPECT_EQ(json_write(ask_short_outcome("", "")),
            R"({"outcome":"","capability":null,"inputs":{},"target":null,"message":""})");
}

}}  // namespace
}  // namespace qd
