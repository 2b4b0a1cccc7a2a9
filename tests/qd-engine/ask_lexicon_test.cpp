// The lexicon route on a pack of formula families: reading the "terms"
// groups whatever their JSON types, where a phrase occurs, the readings and
// notes of questions (asked label, target, placement, implied values,
// needs, situations, doubts), and questions answered through ask_answer
// where the answer does not depend on solving a family.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_lexicon.h"
#include "ask/ask_lexicon_terms.h"
#include "ask/ask_model.h"
#include "json/json.h"
#include "pack/input_value.h"
#include "text/ascii.h"
#include "runtime/py_text.h"
#include "../support/lexicon_pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// One reading on one line: "key>target [name=value, ...] needs[...] doubts[...]".
std::string summary(const Reading& r) {
  std::vector<std::string> values;
  for (const InputItem& item : r.values) values.push_back(item.name + "=" + input_value_text(item.value));
  return r.key + ">" + r.target.value_or("-") + " [" + text_join(values, ", ") + "] needs[" +
         text_join(r.needs, ",") + "] doubts[" + text_join(r.doubts, "; ") + "]";
}

std::vector<std::string> summaries(const LexiconResult& result) {
  std::vector<std::string> out;
  for (const Reading& r : result.readings) out.push_back(summary(r));
  return out;
}

// Every entry of the reader model as a candidate, in entry order, scores
// falling from 4: the families first, then the procedure.
std::vector<RankedCandidate> every_entry(const ReaderModel& rm) {
  std::vector<RankedCandidate> out;
  for (size_t i = 0; i < rm.entries.size(); ++i) out.push_back({i, 4.0f - static_cast<float>(i)});
  return out;
}

LexiconResult read_all(const Model& model, const std::string& question) {
  const ReaderModel rm = ask_build_model(model);
  return ask_read_with_lexicon(model, rm, ask_tokenize(question), every_entry(rm));
}

// The lexicon pack with one top-level member replaced.
Model lexicon_pack_with(const char* member, const char* json) {
  JsonValue pack = parse(read_lexicon_pack_text());
  pack.as_object()->set(member, parse(json));
  return load_test_model(json_write(pack));
}

// --- the terms groups ------------------------------------------------------------

std::string terms_summary(const LexiconTerms& t) {
  std::string out = "unsupported[" + text_join(t.unsupported, ",") + "] sign[" + text_join(t.sign, ",") +
                    "] refine[" + text_join(t.refine, ",") + "] context[";
  for (const ContextTerm& c : t.context) out += "(" + c.phrase + ":" + c.tag + ")";
  out += "] kind_tags[";
  for (const auto& [kind, tag] : t.kind_tags) out += "(" + kind + ":" + tag + ")";
  out += "] role_default_tags[" + text_join(t.role_default_tags, ",") + "] implied[";
  for (const ImpliedTerm& i : t.implied)
    out += "(" + i.phrase + ":" + i.kind + ":" + i.role + ":" + num_float_repr(i.value) + ":" + i.unit + ")";
  return out + "]";
}

TEST(LexiconTerms, WrongTypesReadAsTheirDefaults) {
  struct Case {
    const char* terms;
    const char* want;
  };
  const char* kEmpty = "unsupported[] sign[] refine[] context[] kind_tags[] role_default_tags[] implied[]";
  const Case cases[] = {
      {"null", kEmpty},
      {"[\"decelerat\"]", kEmpty},
      {"\"sign\"", kEmpty},
      // Groups of another type than their own count as empty.
      {R"({"unsupported": "air resistance", "sign": {"a": 1}, "refine": 3, "context": {},
           "kind_tags": ["force"], "role_default_tags": "inclined", "implied": {"phrase": "x"}})",
       kEmpty},
      // Phrase lists pass over what is no text; role-default tags keep it as
      // the empty tag.
      {R"({"unsupported": ["a", 3, null, "b"], "sign": [["x"], "decelerat"], "refine": [true],
           "role_default_tags": ["inclined", 5, "x"]})",
       "unsupported[a,b] sign[decelerat] refine[] context[] kind_tags[] role_default_tags[inclined,,x] "
       "implied[]"},
      // Elements that are no object are passed over; fields of the wrong type
      // take their defaults.
      {R"({"context": [3, {"phrase": 5, "tag": "t"}, {"phrase": "moon"}, "moon"],
           "kind_tags": {"force": 7, "speed": "moving"},
           "implied": ["x", {"phrase": "p", "kind": "speed", "role": 3, "value": "0", "unit": 1},
                       {"phrase": "q", "role": "initial", "value": 1e400, "unit": "m/s"},
                       {"value": -0.0}]})",
       "unsupported[] sign[] refine[] context[(:t)(moon:)] kind_tags[(force:)(speed:moving)] "
       "role_default_tags[] implied[(p:speed:plain:nan:)(q::initial:inf:m/s)(::plain:-0.0:)]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terms_summary(ask_read_lexicon_terms(parse(c.terms))), c.want) << c.terms;
  }
}

TEST(LexiconPhrase, WhereAPhraseOccurs) {
  struct Case {
    const char* phrase;
    std::vector<std::string> words;
    bool word_start;
    bool want;
  };
  const Case cases[] = {
      {"decelerat", {"the", "car", "decelerates"}, true, true},
      {"decelerat", {"the", "car", "decelerates"}, false, false},
      {"decelerat", {"decelerat"}, true, true},
      {"decelerat", {"decelera"}, true, false},      // the word is shorter than the stem
      {"brakes", {"brakesharply"}, true, true},      // 6 bytes: a stem
      {"slows", {"it", "slowsdown"}, true, false},   // 5 bytes: whole words only
      {"slows", {"it", "slows"}, true, true},
      {"slow down at", {"slow", "down", "at", "5"}, true, true},
      {"slow down at", {"slow", "at", "down"}, true, false},
      {"slow down at", {"slow", "down"}, false, false},  // more words than the list
      {"air resistance", {"no", "air", "resistance"}, false, true},
      {"Air-Resistance", {"air", "resistance"}, false, true},  // the pack's phrase is split and lowered
      {"", {"a"}, true, false},
      {" - ", {"a"}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lexicon_phrase_occurs(c.phrase, c.words, c.word_start), c.want)
        << c.phrase << " in " << text_join(c.words, " ") << (c.word_start ? " (stems)" : "");
  }
}

// --- readings of questions -----------------------------------------------------------

struct RouteCase {
  const char* question;
  std::vector<std::string> readings;
  std::vector<std::string> notes;
};

constexpr const char* kNoLine = "the situation 'straight line' is not stated";
constexpr const char* kNoConstant = "the situation 'constant acceleration' is not stated";
constexpr const char* kNoNonEarth = "the situation 'non earth' is not stated";

TEST(LexiconRoute, ReadingsAndNotesOfQuestions) {
  const std::string both_situations = std::string(kNoLine) + "; " + kNoConstant;
  const RouteCase cases[] = {
      // The two-word label wins over "speed"; every family with a final
      // speed reads it, each doubting the situations it requires.
      {"What is the final speed?",
       {"uniform_acceleration>v [] needs[v0,t] doubts[" + both_situations + "]",
        "surface_fall>v [] needs[g,t] doubts[" + std::string(kNoNonEarth) + "]"},
       {}},
      // "how" starts the asked clause and completes the label "how long".
      {"How long does the reaction take?",
       {"uniform_acceleration>t [] needs[v,v0] doubts[" + both_situations + "]",
        "surface_fall>t [] needs[v,g] doubts[" + std::string(kNoNonEarth) + "]"},
       {}},
      // Units place each number on the one symbol of its dimension; a stated
      // acceleration states constant acceleration (kind tag) and "straight
      // line" the other situation. The fall has no speed symbol besides its
      // target, so the 2 m/s stays unplaced and the fall gives no reading.
      {"A car starts at 2 m/s and accelerates at 3 m/s^2 for 4 s in a straight line. What is the "
       "final speed?",
       {"uniform_acceleration>v [v0=2 m/s, a=3 m/s^2, t=4 s] needs[] doubts[]"},
       {}},
      // "dropped" states both situations and implies a zero initial speed and
      // a gravity; the implied gravity fills only a symbol of role
      // "gravity", so the acceleration of role "plain" keeps its default.
      {"A stone is dropped and falls for 3 s. What is its final speed?",
       {"uniform_acceleration>v [v0=0.0 m/s, t=3 s] needs[] doubts[]",
        "surface_fall>v [g=9.80665 m/s^2, t=3 s] needs[] doubts[" + std::string(kNoNonEarth) + "]"},
       {}},
      // On the moon the default acceleration does not hold: it is needed.
      {"A stone is dropped on the moon and falls for 3 s. What is the final speed?",
       {"uniform_acceleration>v [v0=0.0 m/s, t=3 s] needs[a] doubts[]",
        "surface_fall>v [g=9.80665 m/s^2, t=3 s] needs[] doubts[]"},
       {}},
      // A stated value is not overwritten by an implied one.
      {"On the moon a stone is dropped and falls for 3 s at 1.62 m/s^2. What is the final speed?",
       {"uniform_acceleration>v [v0=0.0 m/s, a=1.62 m/s^2, t=3 s] needs[] doubts[]",
        "surface_fall>v [g=1.62 m/s^2, t=3 s] needs[] doubts[]"},
       {}},
      // A family whose excluded situation is stated gives no reading.
      {"Underwater on the moon a stone is dropped for 2 s. What is the landing speed?",
       {"uniform_acceleration>v [v0=0.0 m/s, t=2 s] needs[a] doubts[]"},
       {}},
      // "speed" names the plain role: both speeds of uniform acceleration
      // qualify and neither description shares a word with the question.
      {"What is the speed after 4 s?",
       {"surface_fall>v [t=4 s] needs[g] doubts[" + std::string(kNoNonEarth) + "]"},
       {}},
      // Of the two speeds, the one whose description shares more asked words
      // is the target; as many shared words on each side choose none.
      {"What is the initial velocity speed?",
       {"uniform_acceleration>v0 [] needs[v,t] doubts[" + both_situations + "]",
        "surface_fall>v [] needs[g,t] doubts[" + std::string(kNoNonEarth) +
            "; the asked 'initial' is not part of speed reached]"},
       {}},
      {"What is the velocity speed?",
       {"surface_fall>v [] needs[g,t] doubts[" + std::string(kNoNonEarth) +
        "; the asked 'velocity' is not part of speed reached]"},
       {}},
      // Wording the route does not read: a stem, a whole short word, a phrase.
      {"A car decelerates from 20 m/s in a straight line for 4 s at 2 m/s^2. What is the final speed?",
       {"uniform_acceleration>v [v0=20 m/s, a=2 m/s^2, t=4 s] needs[] doubts[the wording 'decelerat' "
        "is not read by this reader]"},
       {"the wording 'decelerat' is not read by this reader"}},
      {"The cart slows and brakes at the wall. What is the final speed?",
       {"uniform_acceleration>v [] needs[v0,t] doubts[" + both_situations +
            "; the wording 'brakes at' is not read by this reader; the wording 'slows' is not read "
            "by this reader]",
        "surface_fall>v [] needs[g,t] doubts[" + std::string(kNoNonEarth) +
            "; the wording 'brakes at' is not read by this reader; the wording 'slows' is not read "
            "by this reader]"},
       {"the wording 'brakes at' is not read by this reader",
        "the wording 'slows' is not read by this reader"}},
      {"What is the initial speed when it decelerates and decelerates?",
       {"uniform_acceleration>v0 [] needs[v,t] doubts[" + both_situations +
        "; the wording 'decelerat' is not read by this reader]"},
       {"the wording 'decelerat' is not read by this reader"}},
      {"Ignoring air resistance, what is the final speed after 3 s from 2 m/s in a straight line at "
       "3 m/s^2?",
       {"uniform_acceleration>v [v0=2 m/s, a=3 m/s^2, t=3 s] needs[] doubts[the wording 'air "
        "resistance' is not read by this reader]"},
       {"the wording 'air resistance' is not read by this reader"}},
      {"A stone is dropped, the acceleration due to gravity is 1.6 m/s^2. What is the final speed "
       "after 2 s?",
       {"uniform_acceleration>v [v0=0.0 m/s, a=1.6 m/s^2, t=2 s] needs[] doubts[the wording "
        "'acceleration due to gravity' is not read by this reader]",
        "surface_fall>v [g=1.6 m/s^2, t=2 s] needs[] doubts[" + std::string(kNoNonEarth) +
            "; the wording 'acceleration due to gravity' is not read by this reader]"},
       {"the wording 'acceleration due to gravity' is not read by this reader"}},
      // A list is no stated quantity, and a number after "^" neither.
      {"Values (1, 2, 3) with 2 m^2 here. What is the root?",
       {"monic_quadratic>x [q=2 m^2] needs[p] doubts[a list of values]"},
       {"a list of values"}},
      {"What is the root of x^2 + p x with p = -3 m?", {"monic_quadratic>x [p=-3 m] needs[q] doubts[]"}, {}},
      // Two numbers of the one length symbol: neither is placed, no reading.
      {"A car goes 3 m and 4 m. What is the root?", {}, {}},
      // Two speeds, neither near a telling word: no reading.
      {"A stone is dropped in a straight line. How long until it reaches 19.6 m/s at 9.8 m/s^2?",
       {"surface_fall>t [v=19.6 m/s, g=9.8 m/s^2] needs[] doubts[" + std::string(kNoNonEarth) +
        "; the asked 'reache' is not part of fall time]"},
       {}},
      // A list noun raises no doubt; "series" is looked up as "sery".
      {"What is the root samples series?",
       {"monic_quadratic>x [] needs[p,q] doubts[the asked 'sery' is not part of root]"},
       {}},
      {"What is the root samples?", {"monic_quadratic>x [] needs[p,q] doubts[]"}, {}},
      // "fall speed" and "speed reached" name one quantity: the first in
      // byte order gives the label words, so "reached" is left over.
      {"What is the fall speed reached?",
       {"uniform_acceleration>v [] needs[v0,t] doubts[" + both_situations +
            "; the asked 'reached' is not part of final velocity]",
        "surface_fall>v [] needs[g,t] doubts[" + std::string(kNoNonEarth) + "]"},
       {}},
      // "launch speed" and "speed reached" name two: nothing is named.
      {"What is the launch speed reached?", {}, {"the asked quantity is not named"}},
      {"Uniform acceleration: v0 = 5 m/s, a = 2 m/s^2, t = 9 s. What is v?",
       {},
       {"the asked quantity is not named"}},
      {"", {}, {"the asked quantity is not named"}},
      // The wording decides which state the 5 m/s belongs to: noted.
      {"At the end the car moves at 5 m/s for 3 s in a straight line. What is the initial speed?",
       {"uniform_acceleration>v0 [v=5 m/s, t=3 s] needs[] doubts[" + std::string(kNoConstant) +
        "; the wording sets which state a stated quantity belongs to]"},
       {"the wording sets which state a stated quantity belongs to"}},
  };
  const Model& model = lexicon_test_model();
  for (const RouteCase& c : cases) {
    const LexiconResult got = read_all(model, c.question);
    EXPECT_EQ(summaries(got), c.readings) << c.question;
    EXPECT_EQ(got.notes, c.notes) << c.question;
  }
}

TEST(LexiconRoute, ReadingsFollowTheCandidatesAndTheirScores) {
  const Model& model = lexicon_test_model();
  const ReaderModel rm = ask_build_model(model);
  ASSERT_EQ(rm.entries.size(), 4u);
  ASSERT_EQ(rm.entries[2].key, "surface_fall");
  ASSERT_EQ(rm.entries[3].key, "trip_average_speed");
  // The procedure, and an index past the entries, give no reading.
  const std::vector<RankedCandidate> candidates = {{3, 9.0f}, {2, 5.5f}, {7, 5.0f}, {0, 2.25f}};
  const LexiconResult got =
      ask_read_with_lexicon(model, rm, ask_tokenize("What is the final speed?"), candidates);
  ASSERT_EQ(got.readings.size(), 2u);
  EXPECT_EQ(got.readings[0].key, "surface_fall");
  EXPECT_EQ(got.readings[0].score, 5.5f);
  EXPECT_EQ(got.readings[1].key, "uniform_acceleration");
  EXPECT_EQ(got.readings[1].score, 2.25f);
  for (const Reading& r : got.readings) {
    EXPECT_EQ(r.own_score, 0.0f);
    EXPECT_EQ(r.unread, 0u);
  }
}

TEST(LexiconRoute, WithoutFamiliesOnlyNotes) {
  const Model model = lexicon_pack_with("relations", "[]");
  const LexiconResult got = read_all(model, "Values [1, 2] and (3, 4) here. What is the final speed?");
  EXPECT_TRUE(got.readings.empty());
  EXPECT_EQ(got.notes, (std::vector<std::string>{"a list of values", "a list of values"}));
  EXPECT_EQ(read_all(model, "Values here.").notes,
            (std::vector<std::string>{"the asked quantity is not named"}));
}

// Terms groups changed one at a time, read for one question each.
TEST(LexiconRoute, TermsOfOtherPacks) {
  struct Case {
    const char* terms;
    const char* question;
    std::vector<std::string> readings;
    std::vector<std::string> notes;
  };
  const std::string non_earth = std::string(kNoNonEarth);
  const Case cases[] = {
      // No terms at all: no situation is stated, nothing is implied.
      {"null",
       "A stone is dropped on the moon and falls for 3 s. What is the final speed?",
       {"uniform_acceleration>v [t=3 s] needs[v0] doubts[" + std::string(kNoLine) + "; " + kNoConstant + "]",
        "surface_fall>v [t=3 s] needs[g] doubts[" + non_earth + "]"},
       {}},
      // An implied value that is no number, one that overflows, and one
      // without role, which fills only a symbol of role "plain".
      {R"({"implied": [{"phrase": "dropped", "kind": "speed", "role": "initial", "value": "0", "unit": "m/s"},
                       {"phrase": "dropped", "kind": "acceleration", "role": "gravity", "value": 1e400,
                        "unit": "m/s^2"},
                       {"phrase": "dropped", "kind": "acceleration", "value": 2, "unit": "m/s^2"},
                       {"phrase": "dropped", "kind": "acceleration", "value": 3, "unit": "m/s^2"}]})",
       "A stone is dropped and falls for 3 s. What is its final speed?",
       {"uniform_acceleration>v [v0=nan m/s, a=2.0 m/s^2, t=3 s] needs[] doubts[" + std::string(kNoLine) +
            "; " + kNoConstant + "]",
        "surface_fall>v [g=inf m/s^2, t=3 s] needs[] doubts[" + non_earth + "]"},
       {}},
      // In "implied", "plain" is a role of its own: an implied speed without
      // role fills neither the initial nor the final speed.
      {R"({"implied": [{"phrase": "dropped", "kind": "speed", "value": 0, "unit": "m/s"}]})",
       "A stone is dropped and falls for 3 s. What is its final speed?",
       {"uniform_acceleration>v [t=3 s] needs[v0] doubts[" + std::string(kNoLine) + "; " + kNoConstant + "]",
        "surface_fall>v [t=3 s] needs[g] doubts[" + non_earth + "]"},
       {}},
      // A kind tag needs a kind of the pack with a dimension, matched
      // exactly; the role-default note shows whether the tag was stated.
      {R"({"kind_tags": {"fold_change": "x", "colour": "x", "speed": "x", "area": "x"},
           "role_default_tags": ["x"]})",
       "What is the final speed after 2.5 with 3 m and 4 s?",
       {},
       {}},
      {R"({"kind_tags": {"fold_change": "x", "time": "x"}, "role_default_tags": ["x"]})",
       "What is the final speed after 3 min?",
       {"surface_fall>v [t=3 min] needs[g] doubts[" + non_earth +
        "; the wording sets which state a stated quantity belongs to]"},
       {"the wording sets which state a stated quantity belongs to"}},
      {R"({"kind_tags": {"time": "non_earth"}})",
       "What is the final speed after 3 s?",
       {"surface_fall>v [t=3 s] needs[g] doubts[]"},
       {}},
      // Role-default wording is noted once per such tag that is stated.
      {R"({"context": [{"phrase": "moon", "tag": "non_earth"}, {"phrase": "moon", "tag": "inclined"}],
           "role_default_tags": ["inclined", "non_earth", "other"]})",
       "What is the final speed on the moon?",
       {"surface_fall>v [] needs[g,t] doubts[the wording sets which state a stated quantity belongs to; "
        "the wording sets which state a stated quantity belongs to]"},
       {"the wording sets which state a stated quantity belongs to",
        "the wording sets which state a stated quantity belongs to"}},
      // A phrase in "sign" and in "refine" is noted twice; "unsupported" is
      // matched word for word only.
      {R"({"unsupported": ["decelerat"], "sign": ["decelerat"], "refine": ["decelerat"]})",
       "What is the root when it decelerates?",
       {"monic_quadratic>x [] needs[p,q] doubts[the wording 'decelerat' is not read by this reader; the "
        "wording 'decelerat' is not read by this reader]"},
       {"the wording 'decelerat' is not read by this reader",
        "the wording 'decelerat' is not read by this reader"}},
  };
  for (const Case& c : cases) {
    const Model model = lexicon_pack_with("terms", c.terms);
    const LexiconResult got = read_all(model, c.question);
    // Only the surface fall is of interest where a case lists it alone.
    std::vector<std::string> readings = summaries(got);
    if (!c.readings.empty() && c.readings.size() == 1 && c.readings[0].starts_with("surface_fall"))
      std::erase_if(readings, [](const std::string& r) { return !r.starts_with("surface_fall"); });
    EXPECT_EQ(readings, c.readings) << c.terms << "\n" << c.question;
    EXPECT_EQ(got.notes, c.notes) << c.terms << "\n" << c.question;
  }
}

// --- answered through ask_answer -----------------------------------------------------

std::string member_text(const JsonValue& v, const char* name) {
  const JsonValue* m = v.find(name);
  return m == nullptr ? "<absent>" : json_write(*m);
}

TEST(LexiconAnswer, OutcomesThatNeedNoSolving) {
  struct Case {
    const char* question;
    std::vector<std::pair<const char*, const char*>> members;  // name, JSON text
  };
  const Case cases[] = {
      // A formula reading that needs inputs: kind "formula", and the request
      // carries the target.
      {"What is the root samples series?",
       {{"capability", R"("monic_quadratic")"},
        {"kind", R"("formula")"},
        {"target", R"("x")"},
        {"request", R"({"key":"monic_quadratic","inputs":{},"target":"x"})"},
        {"outcome", R"("NEEDS_INPUT")"},
        {"needs", R"(["p","q"])"},
        {"message",
         R"("This looks like Monic quadratic, but the question could not be read completely (it needs: p, q; the asked 'sery' is not part of root). Check the inputs and solve it from the form.")"}}},
      // No reading at all: the lexicon notes stand in the refusal.
      {"Uniform acceleration: v0 = 5 m/s, a = 2 m/s^2, t = 9 s. What is v?",
       {{"outcome", R"("OUT_OF_SCOPE")"},
        {"message",
         R"("No capability of this model reads this question (the asked quantity is not named). Search the capabilities, or use a documented example.")"},
        {"alternatives",
         R"([{"capability":"uniform_acceleration","name":"Uniform acceleration"},{"capability":"surface_fall","name":"Fall from rest under a surface gravity"},{"capability":"trip_average_speed","name":"Average speed of a trip"}])"}}},
      // Two complete family readings rival each other.
      {"On the moon a stone is dropped and falls for 3 s at 1.62 m/s^2. What is the final speed?",
       {{"capability", R"("surface_fall")"},
        {"outcome", R"("AMBIGUOUS")"},
        {"message",
         R"("This question can be read by several capabilities (surface_fall, uniform_acceleration): choose one.")"},
        {"answer", "<absent>"}}},
      // An incomplete family reading that scores far above the complete one.
      {"A stone is dropped and falls for 3 s. What is its final speed?",
       {{"capability", R"("surface_fall")"},
        {"alternatives", R"([{"capability":"uniform_acceleration","name":"Uniform acceleration"}])"},
        {"outcome", R"("AMBIGUOUS")"},
        {"message",
         R"("This could be Fall from rest under a surface gravity or Uniform acceleration: choose one.")"}}},
      // A meaning-changing word is a doubt of the family readings too.
      {"What is the root samples, not the area?",
       {{"capability", R"("monic_quadratic")"},
        {"outcome", R"("NEEDS_INPUT")"},
        {"message",
         R"("This looks like Monic quadratic, but the question could not be read completely (it needs: p, q; the word 'not' changes the meaning in a way this reader does not read). Check the inputs and solve it from the form.")"}}},
      // A procedure reading takes the lexicon's notes on wording, and no other.
      {"The cart decelerates over (1, 2). What is the average speed of the trip?",
       {{"capability", R"("trip_average_speed")"},
        {"message",
         R"("This looks like Average speed of a trip, but the question could not be read completely (it needs: d, t; 1 stated value(s) could not be placed: \"(1, 2)\"; the wording 'decelerat' is not read by this reader). Check the inputs and solve it from the form.")"}}},
      // Documented formula questions: the confirmed slots take the typed
      // values, the refuted time stays as documented, in SI.
      {"Uniform acceleration: v0 = 5 m/s, a = 2 m/s^2, t = 4 s. What is v?",
       {{"capability", R"("uniform_acceleration")"},
        {"kind", R"("formula")"},
        {"inputs", R"({"v0":"5 m/s","a":"2 m/s^2","t":4.0})"},
        {"target", R"("v")"},
        {"request", R"({"key":"uniform_acceleration","inputs":{"v0":"5 m/s","a":"2 m/s^2","t":4.0},"target":"v"})"},
        {"reading", R"("form")"}}},
      {"Monic quadratic: p = -7 m, q = 12 m^2. Find the root x.",
       {{"capability", R"("monic_quadratic")"},
        {"inputs", R"({"p":"-7 m","q":"12 m^2"})"},
        {"target", R"("x")"},
        {"reading", R"("form")"}}},
      {"Average speed of a trip: d = 250 m, t = 20 s",
       {{"capability", R"("trip_average_speed")"},
        {"kind", R"("procedure")"},
        {"inputs", R"({"d":"250 m","t":"20 s"})"},
        {"request", R"({"key":"trip_average_speed","inputs":{"d":"250 m","t":"20 s"},"target":null})"},
        {"reading", R"("form")"}}},
      {"How fast does it fall?",
       {{"outcome", R"("NEEDS_INPUT")"}, {"capability", "null"}, {"reading", R"("form")"}}},
  };
  const Model& model = lexicon_test_model();
  for (const Case& c : cases) {
    const JsonValue out = ask_answer(model, c.question);
    for (const auto& [name, want] : c.members) {
      EXPECT_EQ(member_text(out, name), want) << c.question << "\nmember " << name << " of "
                                              << json_write(out);
    }
  }
}

TEST(LexiconAnswer, SearchHitsNameFamiliesAsFormulas) {
  const JsonValue hits = parse(ask_rank_capabilities(lexicon_test_model(), "quadratic", 5));
  ASSERT_TRUE(hits.is_array());
  ASSERT_FALSE(hits.as_array()->empty());
  const JsonValue& first = hits.as_array()->front();
  EXPECT_EQ(member_text(first, "key"), R"("monic_quadratic")");
  EXPECT_EQ(member_text(first, "kind"), R"("formula")");
  EXPECT_EQ(member_text(first, "topic"), R"("formulas")");
}

}}  // namespace
}  // namespace qd
