// Question submission: read values as the form shows them, the records made
// from the reader's outcome objects, and questions submitted to the
// process's question reader.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "data/data.h"
#include "json/json.h"
#include "form/question.h"
#include "../support/test_pack.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// Keeps the order and the repeats of the hits, so one comparison of the result checks which
// capabilities are offered, in what order and how often. Titles and scores are left to separate
// checks.
std::vector<std::string> keys_of(const std::vector<SearchHit>& hits) {
  std::vector<std::string> keys;
  for (const SearchHit& h : hits) keys.push_back(h.key);
  return keys;
}

// --- read values ----------------------------------------------------------------------------

TEST(QuestionReadValue, TextsOfEveryKindOfValue) {
  // One row: the JSON text of a value, and the two texts it must be split into. An empty unit
  // means that nothing was split off.
  struct Case {
    const char* json;
    const char* value;
    const char* unit;
  };
  // A string is split only where a complete number is followed by white space: "150 mM" gives
  // "150" and "mM", while "3kg" stays whole in the value with no unit. JSON numbers keep their
  // written digits, so 1.50 stays "1.50", and only an all-zero fraction is dropped. A flat list is
  // joined with ", " and its strings lose their quotes but no digits ("7.0" stays 7.0). A list
  // holding a list or an object is written as compact JSON instead.
  const std::vector<Case> cases = {
      {"null", "", ""},
      {"true", "true", ""},
      {"false", "false", ""},
      {"1.50", "1.50", ""},
      {"-2e-3", "-2e-3", ""},
      // A whole number without its zero fraction, no other digit changed.
      {"100.0", "100", ""},
      {"-2.000", "-2", ""},
      {"0.0", "0", ""},
      {"-0.0", "-0.0", ""},  // "-0" would read as the integer 0
      {"0.1", "0.1", ""},
      {"1e21", "1e21", ""},
      {"1.0e+21", "1.0e+21", ""},
      {"12345678901234567890.0", "12345678901234567890", ""},
      {R"("150 mM")", "150", "mM"},
      {R"("1.5e-3 mol/L")", "1.5e-3", "mol/L"},
      {R"("-.5 m")", "-.5", "m"},
      {R"("+3 \u00a0 mM ")", "+3", "mM"},
      {R"("  25   mmol / L  ")", "25", "mmol/L"},
      // The documented questions' bracketed units as a box shows them.
      {R"j("1000 (mmol/L)")j", "1000", "mmol/L"},
      {R"j("6 (umol/L)/min")j", "6", "\u00b5mol/(L*min)"},
      {R"j("2 1/((mol/L)*s)")j", "2", "L/(mol*s)"},
      {R"("25 uM")", "25", "uM"},  // a shorthand as the question wrote it
      {R"("1e+5 copies")", "1e+5", "copies"},
      {R"("3kg")", "3kg", ""},        // no white space after the number
      {R"("2e m")", "2e m", ""},      // an exponent without digits ends nothing
      {R"("2e5m x")", "2e5m x", ""},
      {R"(". m")", ". m", ""},        // a point without a digit is no number
      {R"("12")", "12", ""},
      {R"(" 12 ")", "12", ""},
      {R"("dsDNA")", "dsDNA", ""},
      {R"("")", "", ""},
      {R"(["52", 48, true, null, 1.5e3])", "52, 48, true, null, 1.5e3", ""},
      {R"([52.0, 48.5, "7.0"])", "52, 48.5, 7.0", ""},
      {R"([])", "", ""},
      {R"([[1, 2], [3]])", "[[1,2],[3]]", ""},
      {R"([1, {"a": 2}])", R"([1,{"a":2}])", ""},
      {R"({"re": 1, "im": -2})", R"({"re":1,"im":-2})", ""},
  };
  for (const Case& c : cases) {
    // The whole record is compared, so a unit left behind in the value fails as well as a wrong
    // number. The name "x" must come through unchanged.
    EXPECT_EQ(question_read_value("x", parse(c.json)), (ReadValue{"x", c.value, c.unit})) << c.json;
  }
}

// --- records from outcome objects ---------------------------------------------------------------

// Services that rank from a fixed answer and list fixed closest hits,
// counting the calls.
struct FakeServices {
  // JSON text handed back as the ranking, whatever the question is. The default empty list gives
  // no capability a score, so a test that needs one sets this before it calls services().
  std::string ranking = "[]";
  int rank_calls = 0;
  int closest_calls = 0;
  // Holds what the latest closest-hits call was given, so a test can check that the question's own
  // text and the limit reach the search.
  std::string closest_text;
  size_t closest_limit = 0;

  // The two functions capture this object by pointer, so it must outlive the services it returns.
  // Each test therefore keeps its fake in a local variable for as long as the call runs. The order
  // of the braces is ranking, closest hits, catalogue.
  QuestionServices services() {
    return {[this](std::string_view, size_t limit) {
              ++rank_calls;
              // Checked inside the fake, so every test that causes a ranking also pins the limit
              // of 20.
              EXPECT_EQ(limit, 20u);
              return ranking;
            },
            [this](std::string_view text, size_t limit) {
              ++closest_calls;
              // The view is copied into a string because the test reads it after the call has
              // returned, when the viewed text may be gone.
              closest_text = std::string(text);
              closest_limit = limit;
              std::vector<SearchHit> hits;
              for (const char* key : {"cmb_ionic_strength", "cmb_c1v1_dilution"})
                hits.push_back(search_make_hit(data_catalogue(), kModelId, key, "", "", 0.5f));
              return hits;
            },
            data_catalogue()};
  }
};

TEST(QuestionFromOutcome, SolvedReading) {
  FakeServices fake;
  // The read capability is placed second, so the expected score of 1.25 shows that the score is
  // looked up by key and not taken from the top entry, which has 2.5.
  fake.ranking =
      R"([{"key": "cmb_serial_dilution", "score": 2.5}, {"key": "cmb_c1v1_dilution", "score": 1.25}])";
  // The outer name and inputs are decoys. The title must come from the catalogue instead of
  // "reader's title", and the values from the request, so "ignored" must not appear among them.
  const JsonValue outcome = parse(R"j({
    "capability": "cmb_c1v1_dilution", "name": "reader's title", "kind": "procedure",
    "inputs": {"ignored": "1"}, "target": null,
    "request": {"key": "cmb_c1v1_dilution", "inputs": {"C1": "1000 (mmol/L)", "C2": 50, "V2": "10 mL"},
                "target": null},
    "reading": "form", "outcome": "SOLVED", "message": "Dilution.", "answer": {"outcome": "SOLVED"}})j");
  const QuestionResult r = question_from_outcome(outcome, "the question", fake.services());
  // The pointer refers into r, so the result has to stay in a named variable while the checks
  // below use it.
  const QuestionReading* reading = std::get_if<QuestionReading>(&r);
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(reading->hit.key, "cmb_c1v1_dilution");
  EXPECT_EQ(reading->hit.title, "Dilution of a stock solution (C1 V1 = C2 V2)");
  EXPECT_EQ(reading->hit.topic, "Solution biochemistry");
  EXPECT_FLOAT_EQ(reading->hit.score, 1.25f);
  // C2 is a bare JSON number and so has no unit, while the brackets around C1's unit are removed.
  EXPECT_EQ(reading->inputs, (std::vector<ReadValue>{{"C1", "1000", "mmol/L"},
                                                     {"C2", "50", ""},
                                                     {"V2", "10", "mL"}}));
  EXPECT_FALSE(reading->target);
  EXPECT_TRUE(reading->alternatives.empty());
  EXPECT_EQ(reading->outcome, "SOLVED");
  EXPECT_EQ(reading->message, "Dilution.");
  EXPECT_TRUE(reading->needs.empty());
  EXPECT_TRUE(reading->answered);
  // One ranking supplies the score. The search for closest capabilities is not needed once a
  // capability was read.
  EXPECT_EQ(fake.rank_calls, 1);
  EXPECT_EQ(fake.closest_calls, 0);
}

TEST(QuestionFromOutcome, ReadingsThatAreNotAnswered) {
  struct Case {
    const char* label;
    const char* json;
    bool answered;
  };
  // An answer object alone is not enough: the first row has one and is still unanswered because
  // its outcome is AMBIGUOUS. A missing or null answer also gives false, even with the outcome
  // SOLVED. The last row shows that neither an outcome nor an object as the answer is required.
  const std::vector<Case> cases = {
      {"ambiguous with an answer",
       R"({"capability": "cmb_c1v1_dilution", "outcome": "AMBIGUOUS", "answer": {"outcome": "SOLVED"}})",
       false},
      {"needs input", R"({"capability": "cmb_c1v1_dilution", "outcome": "NEEDS_INPUT", "needs": ["C1"]})",
       false},
      {"answer null", R"({"capability": "cmb_c1v1_dilution", "outcome": "SOLVED", "answer": null})", false},
      {"answer without outcome", R"({"capability": "cmb_c1v1_dilution", "answer": 1})", true},
  };
  for (const Case& c : cases) {
    FakeServices fake;
    const QuestionResult r = question_from_outcome(parse(c.json), "q", fake.services());
    // Stops before std::get, which would throw if the result held the other alternative, and names
    // the failing row.
    ASSERT_TRUE(std::holds_alternative<QuestionReading>(r)) << c.label;
    EXPECT_EQ(std::get<QuestionReading>(r).answered, c.answered) << c.label;
  }
}

TEST(QuestionFromOutcome, NeedsMessageAndOwnInputs) {
  FakeServices fake;
  // Without a request the values come from the object's own inputs; a read
  // capability outside the 20 best has the score 0.
  fake.ranking = R"([{"key": "cmb_serial_dilution", "score": 2.5}])";
  // The list of needs holds a 5 among its strings. Entries that are not strings are dropped, so C1
  // and V2 remain, in their order.
  const JsonValue outcome = parse(R"({
    "capability": "cmb_c1v1_dilution", "name": "n",
    "inputs": {"C2": "50 mM", "flag": true, "xs": ["52", 48, true]},
    "outcome": "NEEDS_INPUT", "needs": ["C1", 5, "V2"],
    "message": "This looks like n, but the question could not be read completely (it needs: C1, V2). Check the inputs and solve it from the form."})");
  const QuestionReading reading =
      std::get<QuestionReading>(question_from_outcome(outcome, "q", fake.services()));
  EXPECT_EQ(reading.inputs, (std::vector<ReadValue>{{"C2", "50", "mM"},
                                                    {"flag", "true", ""},
                                                    {"xs", "52, 48, true", ""}}));
  EXPECT_EQ(reading.needs, (std::vector<std::string>{"C1", "V2"}));
  EXPECT_TRUE(reading.message.starts_with("This looks like n"));
  EXPECT_EQ(reading.hit.score, 0.0f);
  EXPECT_FALSE(reading.answered);
}

TEST(QuestionFromOutcome, Targets) {
  // No target and an empty target are different results: null or a missing request gives nullopt,
  // while "" is kept as a target that is present but empty.
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {R"({"capability": "cmb_a", "request": {"target": null}})", std::nullopt},
      {R"({"capability": "cmb_a", "request": {"target": ""}})", ""},
      {R"({"capability": "cmb_a", "request": {"target": "V1"}})", "V1"},
      // The outcome's own target is not the request's.
      {R"({"capability": "cmb_a", "target": "V1"})", std::nullopt},
  };
  for (const auto& [json, target] : cases) {
    FakeServices fake;
    EXPECT_EQ(std::get<QuestionReading>(question_from_outcome(parse(json), "q", fake.services())).target,
              target)
        << json;
  }
}

TEST(QuestionFromOutcome, AlternativesOfAReading) {
  FakeServices fake;
  // The read capability and repeats are left out; after that the first six
  // are kept; a key the catalogue does not list keeps the reader's name.
  const JsonValue outcome = parse(R"({"capability": "cmb_c1v1_dilution", "outcome": "SOLVED",
    "alternatives": [
      {"capability": "cmb_c1v1_dilution", "name": "x"}, {"capability": "cmb_serial_dilution", "name": "x"},
      {"capability": "cmb_serial_dilution", "name": "x"}, {"name": "no key"}, {"capability": 3},
      {"capability": "cmb_other", "name": "Other"}, {"capability": "cmb_ionic_strength"},
      {"capability": "cmb_buffer_capacity"}, {"capability": "cmb_centrifuge_rcf"},
      {"capability": "cmb_centrifuge_rpm"}, {"capability": "cmb_sedimentation_time"}]})");
  const QuestionReading reading =
      std::get<QuestionReading>(question_from_outcome(outcome, "q", fake.services()));
  // Of the eleven entries, four go: the read capability, the second cmb_serial_dilution, the one
  // without a key and the one whose key is a number. Seven are left, and the limit of six cuts the
  // last, cmb_sedimentation_time. Filtering has to come before the cut, or fewer than six would
  // remain.
  EXPECT_EQ(keys_of(reading.alternatives),
            (std::vector<std::string>{"cmb_serial_dilution", "cmb_other", "cmb_ionic_strength",
                                      "cmb_buffer_capacity", "cmb_centrifuge_rcf",
                                      "cmb_centrifuge_rpm"}));
  // The catalogue's title wins over the reader's "x". The next check covers the fallback, where
  // only the reader's name is available.
  EXPECT_EQ(reading.alternatives[0].title, "Serial dilution series");
  EXPECT_EQ(reading.alternatives[1].title, "Other");
  for (const SearchHit& h : reading.alternatives) EXPECT_EQ(h.score, 0.0f) << h.key;
}

TEST(QuestionFromOutcome, UnreadQuestions) {
  {
    // An ambiguity without a capability shows the reader's message and
    // offers its alternatives, repeats included.
    FakeServices fake;
    const JsonValue outcome = parse(R"({"outcome": "AMBIGUOUS", "capability": null, "inputs": {},
      "target": null, "message": "This question matches documented questions of different capabilities, or reads its values differently: choose one.",
      "alternatives": [{"capability": "cmb_c1v1_dilution", "name": "A"}, {"capability": "cmb_c1v1_dilution", "name": "A"},
                       {"capability": "cmb_serial_dilution", "name": "B"}], "reading": "form"})");
    const UnreadQuestion u =
        std::get<UnreadQuestion>(question_from_outcome(outcome, "q", fake.services()));
    EXPECT_EQ(u.message,
              "This question matches documented questions of different capabilities, or reads its "
              "values differently: choose one.");
    EXPECT_EQ(keys_of(u.closest), (std::vector<std::string>{"cmb_c1v1_dilution", "cmb_c1v1_dilution",
                                                            "cmb_serial_dilution"}));
    EXPECT_EQ(fake.closest_calls, 0);
    // The reader's own alternatives are enough here, so neither service is asked.
    EXPECT_EQ(fake.rank_calls, 0);
  }
  {
    // Any other outcome without a capability shows the fixed message and the
    // closest capabilities of a search.
    FakeServices fake;
    const JsonValue outcome = parse(R"({"outcome": "OUT_OF_SCOPE", "capability": null,
      "message": "No capability of this model reads this question."})");
    const UnreadQuestion u =
        std::get<UnreadQuestion>(question_from_outcome(outcome, "the question", fake.services()));
    // The reader's message about this model is replaced, unlike in the ambiguous case above.
    EXPECT_EQ(u.message, kMessageUnreadQuestion);
    EXPECT_EQ(keys_of(u.closest), (std::vector<std::string>{"cmb_ionic_strength", "cmb_c1v1_dilution"}));
    EXPECT_EQ(fake.closest_calls, 1);
    EXPECT_EQ(fake.closest_text, "the question");
    // The search is asked for six hits. The fake ignores the limit and returns its two, so the
    // limit is checked here and not through the length of the list.
    EXPECT_EQ(fake.closest_limit, 6u);
  }
  {
    // An ambiguity with an empty message, and an object that is no object.
    for (const char* json : {R"({"outcome": "AMBIGUOUS", "message": ""})", "null",
                             R"({"capability": 5, "outcome": "SOLVED"})"}) {
      FakeServices fake;
      const UnreadQuestion u =
          std::get<UnreadQuestion>(question_from_outcome(parse(json), "q", fake.services()));
      EXPECT_EQ(u.message, kMessageUnreadQuestion) << json;
      // Two is the number of hits the fake lists, so this shows that the search filled the list.
      // In the last text the capability is a number, which counts as none even though the outcome
      // is SOLVED.
      EXPECT_EQ(u.closest.size(), 2u) << json;
    }
  }
}

TEST(QuestionFromOutcome, AtMostSixClosest) {
  FakeServices fake;
  std::string alternatives;
  // Builds nine distinct alternatives, cmb_k0 to cmb_k8, with a comma before each but the first so
  // that the joined text is valid JSON.
  for (int i = 0; i < 9; ++i)
    alternatives += std::string(i ? "," : "") + R"({"capability": "cmb_k)" + std::to_string(i) + R"("})";
  const JsonValue outcome =
      parse(R"({"outcome": "AMBIGUOUS", "message": "choose", "alternatives": [)" + alternatives + "]}");
  const UnreadQuestion u =
      std::get<UnreadQuestion>(question_from_outcome(outcome, "q", fake.services()));
  // The limit of six also holds for alternatives taken from the reader, and it keeps the first
  // ones in their order, so cmb_k6 to cmb_k8 are dropped.
  EXPECT_EQ(keys_of(u.closest), (std::vector<std::string>{"cmb_k0", "cmb_k1", "cmb_k2", "cmb_k3",
                                                          "cmb_k4", "cmb_k5"}));
}

// --- submitting to the process's reader -----------------------------------------------------------

TEST(AskQuestion, EmptyQuestion) {
  // The last text ends in an em space, so blank means Unicode white space too and not only ASCII
  // blanks.
  for (const char* q : {"", "   ", "\t\n\u2003"}) {
    const QuestionResult r = question_ask(q);
    ASSERT_TRUE(std::holds_alternative<UnreadQuestion>(r)) << q;
    // Comparing the whole record also requires the closest list to be empty: a blank question gets
    // a hint and no suggestions.
    EXPECT_EQ(std::get<UnreadQuestion>(r),
              (UnreadQuestion{"Type a question, e.g. one of the worked examples.", {}}));
  }
}

TEST(AskQuestion, WorkedQuestionsReadAsTheirCapabilities) {
  const ModelIndex& index = *data_model_index(kModelId);
  // Without this check an empty index would let the loop below pass without having asked a single
  // question.
  ASSERT_FALSE(index.caps.empty());
  for (const auto& [key, cap] : index.caps) {
    SCOPED_TRACE(key);
    // Blanks around the question do not matter.
    const QuestionResult r = question_ask("  " + cap.question + "\n");
    const QuestionReading* reading = std::get_if<QuestionReading>(&r);
    // A failed assertion here ends the whole test, so the capabilities after the first unread
    // question are not tried in that run. The trace above names the key.
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->hit.key, key);
    EXPECT_EQ(reading->hit.title, cap.name);
    EXPECT_EQ(reading->hit.model, "cell_molecular_biology");
    EXPECT_EQ(reading->outcome, "SOLVED") << reading->message;
    EXPECT_TRUE(reading->answered);
    EXPECT_FALSE(reading->inputs.empty());
  }
  const QuestionReading reading = std::get<QuestionReading>(
      question_ask("C1V1 dilution: C1 = 1000 mM, C2 = 50 mM, V2 = 10 mL"));
  // The reader gives mM back as mmol/L, whereas question_read_value keeps a shorthand such as uM
  // as written. The change of spelling therefore happens before the value is split, and the number
  // 1000 stays as it is.
  EXPECT_EQ(reading.inputs, (std::vector<ReadValue>{{"C1", "1000", "mmol/L"},
                                                    {"C2", "50", "mmol/L"},
                                                    {"V2", "10", "mL"}}));
  EXPECT_EQ(reading.message, "Dilution of a stock solution (C1 V1 = C2 V2).");
}

TEST(AskQuestion, QuestionNoCapabilityReads) {
  const QuestionResult r = question_ask("What is the airspeed of an unladen swallow?");
  const UnreadQuestion* u = std::get_if<UnreadQuestion>(&r);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->message, kMessageUnreadQuestion);
  // Only the upper limit is checked, because which capabilities come closest depends on the real
  // search. An empty list would pass too.
  EXPECT_LE(u->closest.size(), 6u);
}

}}  // namespace
}  // namespace qd::desktop
