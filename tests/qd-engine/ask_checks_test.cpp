// The last steps of reading a question against a procedure, over a small
// pack of the test's own: the asked output and its unsaid qualifier, the
// words the procedure does not mention, the procedures with the same inputs,
// the own score and the asked quantity that is an input, and the asked head
// and complement words against the procedure's words.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_checks.h"
#include "ask/ask_model.h"
#include "ask/ask_reading_state.h"
#include "text/tokens.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// Seven procedures, then sixteen that all use "percent" and "buffer", so
// that those two words are common (found in more than fifteen entries) while
// a word of one procedure only, such as "gel", is rare; "assay", in fifteen
// of them, is just rare.
std::string base_pack() {
  std::string pack = R"json({
  "model": "ask_checks_test",
  "kinds": {
    "length": {"dim": ["0", "1"], "unit": "m"},
    "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"},
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"}
  },
  "relations": [],
  "procedures": [
    {"key": "t_melting", "name": "Melting temperature of a duplex", "topic": "thermodynamics",
     "keywords": ["hybridisation"], "primary": "Tm",
     "inputs": [
       {"symbol": "n", "kind": "number", "meaning": "strand length", "required": true},
       {"symbol": "c", "kind": "molar_concentration", "meaning": "strand concentration", "required": true}],
     "outputs": [
       {"symbol": "Tm", "kind": "temperature", "meaning": "melting temperature"},
       {"symbol": "dG", "kind": "number", "meaning": "free energy of the duplex"}]},
    {"key": "t_stability", "name": "Duplex stability", "primary": "dG",
     "inputs": [{"symbol": "n", "kind": "number", "meaning": "strand length", "required": true}],
     "outputs": [
       {"symbol": "dG", "kind": "number", "meaning": "free energy of the duplex"},
       {"symbol": "Tm", "kind": "temperature", "meaning": "melting temperature"},
       {"symbol": "delta_H", "kind": "number", "meaning": "enthalpy change"}]},
    {"key": "t_mm", "name": "Michaelis-Menten rate", "primary": "v",
     "inputs": [
       {"symbol": "Vmax", "kind": "number", "meaning": "limiting rate", "required": true},
       {"symbol": "Km", "kind": "molar_concentration", "meaning": "Michaelis constant", "required": true},
       {"symbol": "S", "kind": "molar_concentration", "meaning": "substrate concentration", "required": true}],
     "outputs": [{"symbol": "v", "kind": "number", "meaning": "reaction rate"}]},
    {"key": "t_ci", "name": "Competitive inhibition rate", "primary": "v",
     "inputs": [
       {"symbol": "Vmax", "kind": "number", "meaning": "limiting rate", "required": true},
       {"symbol": "Km", "kind": "molar_concentration", "meaning": "Michaelis constant", "required": true},
       {"symbol": "S", "kind": "molar_concentration", "meaning": "substrate concentration", "required": true},
       {"symbol": "I", "kind": "molar_concentration", "meaning": "inhibitor concentration", "required": false}],
     "outputs": [{"symbol": "v", "kind": "number", "meaning": "reaction rate"}]},
    {"key": "t_gel", "name": "Gel band size", "keywords": ["DNA fragment", "Q band"], "primary": "L",
     "inputs": [{"symbol": "d", "kind": "length", "meaning": "migration distance", "required": true}],
     "outputs": [{"symbol": "L", "kind": "number", "meaning": "fragment length"}]},
    {"key": "t_one", "name": "Strand count", "primary": "k",
     "inputs": [
       {"symbol": "a", "kind": "length", "meaning": "strand span", "required": true},
       {"symbol": "b", "kind": "length", "meaning": "strand gap", "required": false}],
     "outputs": [{"symbol": "k", "kind": "number", "meaning": "strand count"}]},
    {"key": "t_two", "name": "Strand spacing", "primary": "k",
     "inputs": [
       {"symbol": "a", "kind": "length", "meaning": "strand span", "required": true},
       {"symbol": "b", "kind": "length", "meaning": "strand gap", "required": true}],
     "outputs": [{"symbol": "k", "kind": "number", "meaning": "strand spacing"}]})json";
  for (int i = 0; i < 16; ++i) {
    pack += R"json(,
    {"key": "t_filler_)json" + std::to_string(i) + R"json(", "name": "Filler", "keywords": ["percent buffer)json" + (i < 15 ? " assay" : "") + R"json("],
     "inputs": [{"symbol": "x", "kind": "temperature", "meaning": "amount", "required": true}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "outcome"}]})json";
  }
  pack += R"json(
  ],
  "forms": [], "labels": {}, "terms": {}, "skipped": []
})json";
  return pack;
}

struct Fixture {
  Model model;
  ReaderModel rm;
};

Fixture make_fixture(const std::string& pack) {
  Fixture f{load_test_model(pack), {}};
  f.rm = ask_build_model(f.model);
  return f;
}

const Fixture& base() {
  static const Fixture f = make_fixture(base_pack());
  return f;
}

const Procedure& procedure(const Model& model, std::string_view key) {
  for (const Procedure& p : model.procedures) {
    if (p.key == key) return p;
  }
  throw std::runtime_error("no procedure " + std::string(key));
}

using Step = void (*)(ReadContext&);

// The reading after the given steps, from a fresh state and a reading that
// has the given target (the earlier steps' result).
Reading run_steps(const Fixture& f, const Procedure& p, std::string_view question,
                  const std::optional<std::string>& target, std::initializer_list<Step> steps) {
  const std::vector<QuestionToken> tokens = ask_tokenize(question);
  ReadingState state = reading_state_start(f.rm, tokens.size());
  Reading reading;
  reading.key = p.key;
  reading.target = target;
  ReadContext cx{f.model, f.rm, p, tokens, state, reading};
  for (Step step : steps) step(cx);
  return reading;
}

using Doubts = std::vector<std::string>;

// ---------------------------------------------------------------------------

struct OutputCase {
  const char* symbol;
  const char* meaning;
  const char* question;
  std::optional<std::string> target;
  Doubts doubts;
  // A second result of the same quantity, told apart by its words.
  const char* rival = nullptr;
};

TEST(AskChecks, AskedOutputAndItsQualifier) {
  const std::string no_result = "the question does not name a result this capability gives";
  const auto unsaid = [](std::string_view w) {
    return "the result is the '" + std::string(w) + "' one, which the question does not say";
  };
  const char* mean = "mean velocity of the sample";
  const std::vector<OutputCase> cases = {
      {"v", "initial velocity of the object", "What is the object velocity?", "v", {unsaid("initial")}, mean},
      {"v", "initial velocity of the object", "What is the initial object velocity?", "v", {}, mean},
      // The qualifier may stand anywhere in the question.
      {"v", "initial velocity of the object", "From the initial state, what is the object velocity?", "v", {},
       mean},
      // The only velocity the capability gives is the one asked.
      {"v", "initial velocity of the object", "What is the velocity?", "v", {}},
      // Two velocities and nothing to tell them apart: neither.
      {"v", "initial velocity of the object", "What is the velocity?", std::nullopt, {no_result}, mean},
      // One head word: nothing qualifies it.
      {"v", "velocity of the object", "What is the velocity?", "v", {}},
      // Pieces of one or two characters, stop words and list nouns do not
      // qualify a result; the first piece kept does.
      {"v", "ph corrected object velocity", "What is the object velocity?", "v", {unsaid("corrected")}, mean},
      {"v", "sample velocity", "What is the velocity?", "v", {}},
      {"v", "rate-limiting step velocity", "What is the limiting step velocity?", "v", {unsaid("rate")}, mean},
      {"v", "rate-limiting step velocity", "What is the rate step velocity?", "v", {unsaid("limiting")}, mean},
      {"v", "rate-limiting step velocity", "What is the rate-limiting velocity?", "v", {unsaid("step")}, mean},
      // The last head word is the asked quantity itself, not a qualifier,
      // even when the question names the output by its symbol.
      {"v_launch", "launch speed", "What is the launch?", "v_launch", {}},
      // No output is asked for: one doubt, and the meaning is not read.
      {"v", "initial velocity of the object", "What is the zebra?", std::nullopt, {no_result}},
  };
  for (const OutputCase& c : cases) {
    Procedure p;
    p.key = "t_motion";
    p.name = "Uniform motion";
    p.primary = c.symbol;
    ProcOutput out;
    out.symbol = c.symbol;
    out.meaning = c.meaning;
    p.outputs.push_back(std::move(out));
    if (c.rival != nullptr) {
      ProcOutput other;
      other.symbol = "u";
      other.meaning = c.rival;
      p.outputs.push_back(std::move(other));
    }
    const Reading r = run_steps(base(), p, c.question, std::nullopt, {check_asked_output});
    EXPECT_EQ(r.target, c.target) << c.meaning << " / " << c.question;
    EXPECT_EQ(r.doubts, c.doubts) << c.meaning << " / " << c.question;
  }
}

struct WordCase {
  const char* key;
  const char* question;
  Doubts doubts;
};

void check_step(Step step, const std::vector<WordCase>& cases) {
  for (const WordCase& c : cases) {
    const Reading r = run_steps(base(), procedure(base().model, c.key), c.question, std::nullopt, {step});
    EXPECT_EQ(r.doubts, c.doubts) << c.key << " / " << c.question;
  }
}

TEST(AskChecks, ProceduresWithTheSameInputs) {
  const auto untold = [](std::string_view w, std::string_view name) {
    return "the question does not say '" + std::string(w) + "', which tells this capability from " +
           std::string(name);
  };
  check_step(check_same_inputs,
             {
                 // The first telling word in byte order names the doubt.
                 {"t_ci", "What is the rate?", {untold("competitive", "Michaelis-Menten rate")}},
                 {"t_mm", "What is the rate?", {untold("menten", "Competitive inhibition rate")}},
                 // Any one telling word is enough.
                 {"t_ci", "What is the inhibition rate?", {}},
                 {"t_mm", "What is the Michaelis-Menten rate?", {}},
                 // A question without words says none.
                 {"t_ci", "5 ?", {untold("competitive", "Michaelis-Menten rate")}},
                 // A procedure whose inputs no other takes.
                 {"t_melting", "What is the rate?", {}},
                 // Siblings by all inputs: t_one's optional gap is t_two's
                 // required one.
                 {"t_one", "What is the strand?", {untold("count", "Strand spacing")}},
                 {"t_two", "What is the strand?", {untold("spacing", "Strand count")}},
                 {"t_two", "What is the strand spacing?", {}},
                 // The keys under the required inputs come first (the gel
                 // size takes one length too), and the first doubt ends
                 // the check.
                 {"t_one", "What is it?", {untold("count", "Gel band size")}},
             });
}

// A procedure, then `same` procedures with its name and inputs, then one
// whose name lacks "enzyme": only the first 64 others are compared.
std::string siblings_pack(int same) {
  const auto proc = [](const std::string& key, const char* name) {
    return R"json({"key": ")json" + key + R"json(", "name": ")json" + name + R"json(", "primary": "v",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "amount", "required": true}],
     "outputs": [{"symbol": "v", "kind": "number", "meaning": "rate"}]})json";
  };
  std::string pack = R"json({"model": "siblings", "kinds": {}, "relations": [], "procedures": [)json";
  pack += proc("t_own", "Enzyme rate");
  for (int i = 0; i < same; ++i) pack += "," + proc("t_same_" + std::to_string(i), "Enzyme rate");
  pack += "," + proc("t_other", "Ribozyme rate");
  pack += R"json(], "forms": [], "labels": {}, "terms": {}, "skipped": []})json";
  return pack;
}

TEST(AskChecks, AtMostSixtyFourSiblingsCompared) {
  const std::string doubt = "the question does not say 'enzyme', which tells this capability from Ribozyme rate";
  struct Case {
    int same;
    bool phantom;  // a key with no procedure listed first: it counts too
    Doubts doubts;
  };
  const std::vector<Case> cases = {
      {0, false, {doubt}},
      {63, false, {doubt}},  // the odd one is the 64th other
      {64, false, {}},       // ... the 65th
      {62, true, {doubt}},
      {63, true, {}},
  };
  for (const Case& c : cases) {
    Fixture f = make_fixture(siblings_pack(c.same));
    if (c.phantom) {
      for (auto& [signature, keys] : f.rm.signatures) keys.insert(keys.begin(), "t_phantom");
    }
    const Reading r = run_steps(f, procedure(f.model, "t_own"), "What is the rate?", std::nullopt, {check_same_inputs});
    EXPECT_EQ(r.doubts, c.doubts) << c.same << (c.phantom ? " and a phantom" : "");
  }
}

struct ScoreCase {
  const char* key;
  std::optional<std::string> target;
  const char* question;
  float own_score;
  Doubts doubts;
};

TEST(AskChecks, OwnScoreAndTheAskedInput) {
  const std::string no_quantity = "the question does not say which quantity it asks for";
  const std::vector<ScoreCase> cases = {
      // Two shared words, plus 1.5 for the primary output.
      {"t_melting", "Tm", "What is the melting temperature?", 3.5f, {}},
      {"t_stability", "Tm", "What is the melting temperature?", 2.0f, {}},
      {"t_melting", "Tm", "What are the melting temperatures?", 3.5f, {}},
      {"t_melting", "dG", "What is the free energy?", 2.0f, {}},
      // The output's whole symbol is one of its words.
      {"t_melting", "Tm", "What is the Tm?", 2.5f, {}},
      // A statement asks for nothing: no asked words, so m is 0.
      {"t_melting", "Tm", "Verify that the melting temperature is 50.", 1.5f, {no_quantity}},
      {"t_melting", std::nullopt, "Verify that the melting temperature is 50.", 0.0f, {no_quantity}},
      {"t_melting", std::nullopt, "", 0.0f, {no_quantity}},
      // The asked words fit the strand concentration better than the
      // target (2 words against 1); the strand length shares only as many.
      {"t_melting", "Tm", "What is the strand concentration temperature?", 2.5f,
       {"the asked quantity is the input c"}},
      {"t_melting", "Tm", "What is the temperature of the strand concentration?", 2.5f,
       {"the asked quantity is the input c"}},
      // A target that is no output shares nothing.
      {"t_melting", "nope", "What is the strand length?", 0.0f, {"the asked quantity is the input n"}},
      // Without a target no input is compared.
      {"t_melting", std::nullopt, "What is the strand concentration?", 0.0f, {}},
  };
  for (const ScoreCase& c : cases) {
    const Reading r = run_steps(base(), procedure(base().model, c.key), c.question, c.target, {check_asked_words});
    EXPECT_EQ(r.own_score, c.own_score) << c.key << " / " << c.question;
    EXPECT_EQ(r.doubts, c.doubts) << c.key << " / " << c.question;
    EXPECT_EQ(r.target, c.target);
  }
}

struct VocabularyCase {
  const char* key;
  std::optional<std::string> target;
  const char* question;
  Doubts doubts;
};

void check_vocabulary(Step step, const std::vector<VocabularyCase>& cases) {
  for (const VocabularyCase& c : cases) {
    const Reading r = run_steps(base(), procedure(base().model, c.key), c.question, c.target, {step});
    EXPECT_EQ(r.doubts, c.doubts) << c.key << " / " << c.question;
  }
}

TEST(AskChecks, AskedHeadWordsAgainstTheVocabulary) {
  const auto foreign = [](std::string_view w) {
    return "the asked '" + std::string(w) + "' is not a word of this capability";
  };
  const auto symbol = [](std::string_view w) {
    return "the asked quantity is written as the symbol '" + std::string(w) + "'";
  };
  check_vocabulary(check_asked_head_words,
                   {
                       // Km is an input here: it asks for the input, not
                       // for a result written as a symbol.
                       {"t_mm", "v", "What is the Km?", {"the asked quantity is the input Km"}},
                       {"t_melting", "Tm", "What is the melting Km?", {symbol("Km")}},
                       {"t_melting", "Tm", "What is the melting temperature?", {}},
                       // The target's meaning counts only with a target; a
                       // word of the procedure's own texts (an output's
                       // meaning) never stops it.
                       {"t_stability", "Tm", "What is the melting temperature?", {}},
                       {"t_stability", std::nullopt, "What is the melting temperature?", {}},
                       {"t_stability", std::nullopt, "What is the zebra temperature?", {foreign("zebra")}},
                       // Topic and keywords are words of the procedure.
                       {"t_melting", "Tm", "What is the thermodynamics temperature?", {}},
                       {"t_melting", "Tm", "What is the hybridisation temperature?", {}},
                       // The target symbol's pieces.
                       {"t_stability", "delta_H", "What is the delta?", {}},
                       {"t_stability", "dG", "What is the delta?", {foreign("delta")}},
                       // A compound is known by its telling pieces ("point"
                       // is a list noun, "ph" too short).
                       {"t_melting", "Tm", "What is the melting-point temperature?", {}},
                       {"t_melting", "Tm", "What is the melting-ph temperature?", {}},
                       {"t_melting", "Tm", "What is the melting-zebra temperature?", {foreign("melting-zebra")}},
                       {"t_melting", "Tm", "What is the duplex-zebra temperature?", {foreign("duplex-zebra")}},
                       {"t_melting", "Tm", "What is the data temperature?", {}},
                       // One doubt at most; the complement is not read here.
                       {"t_melting", "Tm", "What is the zebra Km?", {foreign("zebra")}},
                       {"t_melting", "Tm", "What is the melting temperature of zebra?", {}},
                   });
}

TEST(AskChecks, AskedComplementAgainstTheProcedure) {
  const auto unnamed = [](std::string_view w) {
    return "the question asks about a result of '" + std::string(w) + "', which this capability does not name";
  };
  check_vocabulary(check_asked_complement,
                   {
                       {"t_melting", "Tm", "What is the melting temperature of the duplex?", {}},
                       {"t_melting", "Tm", "What is the melting temperature of glucose?", {unnamed("glucose")}},
                       // Input meanings, output symbols and keywords count.
                       {"t_melting", "Tm", "What is the melting temperature of the strand?", {}},
                       {"t_melting", "dG", "What is the free energy of Tm?", {}},
                       {"t_melting", "Tm", "What is the melting temperature of hybridisation?", {}},
                       // The topic does not: it files the procedure, and
                       // says nothing of what it computes.
                       {"t_melting", "Tm", "What is the melting temperature of thermodynamics?",
                        {unnamed("thermodynamics")}},  // named as the question writes it
                       {"t_melting", "Tm", "What is the melting temperature of the strand-glucose?",
                        {unnamed("glucose")}},
                       {"t_melting", "Tm", "What is the melting temperature of the samples?", {}},
                       {"t_melting", "Tm", "What is the melting temperature of glucose zebra?", {unnamed("glucose")}},
                       {"t_melting", "Tm", "What is the zebra?", {}},
                   });
}

// The six steps in order over whole questions.
TEST(AskChecks, AllStepsInOrder) {
  struct Case {
    const char* key;
    const char* question;
    std::optional<std::string> target;
    float own_score;
    Doubts doubts;
  };
  const std::vector<Case> cases = {
      {"t_melting", "What is the melting temperature of the duplex?", "Tm", 3.5f, {}},
      {"t_melting",
       "What is the percent melting temperature of glucose?",
       "Tm",
       3.5f,
       {"the asked 'percent' is not a word of this capability",
        "the question asks about a result of 'glucose', which this capability does not name"}},
      {"t_ci",
       "What is the Km?",
       std::nullopt,
       0.0f,
       {"the question does not name a result this capability gives",
        "the question does not say 'competitive', which tells this capability from Michaelis-Menten rate",
        "the asked quantity is the input Km"}},
  };
  for (const Case& c : cases) {
    const Reading r = run_steps(base(), procedure(base().model, c.key), c.question, std::nullopt,
                                {check_asked_output, check_same_inputs, check_asked_words,
                                 check_asked_head_words, check_asked_complement});
    EXPECT_EQ(r.target, c.target) << c.question;
    EXPECT_EQ(r.own_score, c.own_score) << c.question;
    EXPECT_EQ(r.doubts, c.doubts) << c.question;
  }
}

}}  // namespace
}  // namespace qd
