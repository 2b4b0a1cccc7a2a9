// Documented questions learned as templates and typed questions matched
// against them, over a small pack of its own: which tokens become slots,
// which checks confirm or refute them, how a typed token is read through
// each kind of slot, and the two comparisons of documented values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/ask_forms.h"
#include "ask/ask_values.h"
#include "json/json.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// The pack is small so that each form tests one way of learning. Key fam_beam is a relation, so
// its forms document inputs as objects with an "si" number, while the cmb_ keys are procedures
// with declared inputs, and the t_ keys are declared nowhere, so for those the question and its
// documented values are all there is. Tests find a form by the start of its "q", so a new question
// must not begin like an earlier one under a prefix already in use. Raw JSON holds no comments, so
// the reasons for odd numbers stand beside the expected results in the tests.
constexpr const char* kPack = R"json({
  "model": "ask_forms_test",
  "kinds": {
    "length": {"dim": ["0", "1"], "unit": "m"},
    "ratio": {"dim": ["0"], "unit": "1"},
    "volume": {"dim": ["0", "3"], "unit": "m^3"},
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"},
    "angular_speed": {"dim": ["0", "0", "-1"], "unit": "1/s"}
  },
  "relations": [
    {"key": "fam_beam", "name": "Beam deflection", "equation": "x = n L",
     "symbols": {"x": {"kind": "length"}, "n": {"kind": "ratio"}}, "order": ["x", "n"],
     "forms": {}, "residual_terms": [], "residual_bounded": []}
  ],
  "procedures": [
    {"key": "cmb_absorbance_ratios", "name": "Absorbance ratios", "native": true,
     "inputs": [{"symbol": "A260", "kind": "ratio", "meaning": "absorbance at 260 nm"},
                {"symbol": "A280", "kind": "ratio", "meaning": "absorbance at 280 nm"},
                {"symbol": "A230", "kind": "ratio", "meaning": "absorbance at 230 nm"}],
     "outputs": [{"symbol": "r", "kind": "ratio", "meaning": "ratio"}]},
    {"key": "cmb_rcf", "name": "Relative centrifugal force", "native": true,
     "inputs": [{"symbol": "rpm", "kind": "angular_speed", "meaning": "rotor speed"},
                {"symbol": "r", "kind": "length", "meaning": "rotor radius"}],
     "outputs": [{"symbol": "RCF", "kind": "ratio", "meaning": "force"}]},
    {"key": "cmb_hill_ligand", "name": "Hill ligand concentration", "native": true,
     "inputs": [{"symbol": "K", "kind": "molar_concentration", "meaning": "half saturation"},
                {"symbol": "n", "kind": "ratio", "meaning": "Hill coefficient"},
                {"symbol": "theta", "kind": "ratio", "meaning": "saturation"}],
     "outputs": [{"symbol": "L", "kind": "molar_concentration", "meaning": "ligand"}]},
    {"key": "cmb_hemocytometer", "name": "Hemocytometer cell count", "native": true,
     "inputs": [{"symbol": "counts", "type": "vector", "kind": "ratio", "meaning": "counts"},
                {"symbol": "dilution", "kind": "ratio", "meaning": "dilution"},
                {"symbol": "V", "kind": "volume", "meaning": "volume"}],
     "outputs": [{"symbol": "c", "kind": "ratio", "meaning": "cells"}]}
  ],
  "forms": [
    {"q": "Absorbance ratios: A260 = 0.9, A280 = 0.5, A230 = 0.42", "outcome": "SOLVED",
     "key": "cmb_absorbance_ratios", "inputs": {"A230": 0.42, "A260": 0.9, "A280": 0.5},
     "checks": [
       {"q": "Absorbance ratios: A260 = 1.0, A280 = 0.5, A230 = 0.42", "inputs": {"A230": 0.42, "A260": 1.0, "A280": 0.5}},
       {"q": "Absorbance ratios: A260 = 0.9, A280 = 0.6, A230 = 0.42", "inputs": {"A230": 0.42, "A260": 0.9, "A280": 0.6}},
       {"q": "Absorbance ratios: A260 = 0.9, A280 = 0.5, A230 = 0.4", "inputs": {"A230": 0.4, "A260": 0.9, "A280": 0.5}}]},
    {"q": "Absorbance ratios: A280 = 0.5, A230 = 0.42", "outcome": "NEEDS_INPUT"},
    {"q": "Relative centrifugal force: rpm = 3000 rpm, r = 10 cm", "outcome": "SOLVED", "key": "cmb_rcf",
     "inputs": {"rpm": 3000.0, "r": "10 cm"}, "target": "RCF",
     "checks": [
       {"q": "Relative centrifugal force: rpm = 3000 rpm, r = 12 cm", "inputs": {"rpm": 3000.0, "r": "12 cm"}},
       {"q": "Relative centrifugal force: rpm = 4000 rpm, r = 10 cm", "inputs": {"rpm": 4000.0, "r": "10 cm"}}]},
    {"q": "Hill ligand concentration for a saturation: K = 5 uM, n = 1.5, theta = 20%", "outcome": "SOLVED",
     "key": "cmb_hill_ligand", "inputs": {"K": "5 (umol/L)", "n": 1.5, "theta": 0.2},
     "checks": [
       {"q": "Hill ligand concentration for a saturation: K = 5 uM, n = 2.0, theta = 20%", "inputs": {"K": "5 (umol/L)", "n": 2.0, "theta": 0.2}},
       {"q": "Hill ligand concentration for a saturation: K = 5 uM, n = 1.5, theta = 30%", "inputs": {"K": "5 (umol/L)", "n": 1.5, "theta": 0.3}}]},
    {"q": "Hemocytometer cell count: counts = [120, 110], dilution = 10, V = 10 mL", "outcome": "SOLVED",
     "key": "cmb_hemocytometer", "inputs": {"counts": "[120, 110]", "dilution": 10.0, "V": "10 mL"},
     "checks": [
       {"q": "Hemocytometer cell count: counts = [130, 110], dilution = 10, V = 10 mL", "inputs": {"counts": "[130, 110]", "dilution": 10.0, "V": "10 mL"}},
       {"q": "Hemocytometer cell count: counts = [120, 110], dilution = 20, V = 10 mL", "inputs": {"counts": "[120, 110]", "dilution": 20.0, "V": "10 mL"}}]},
    {"q": "Doubling time: mu = 0.5", "outcome": "SOLVED", "key": "t_doubling", "inputs": {"mu": 0.5},
     "checks": []},
    {"q": "Doubling time from rate: k = 0.25", "outcome": "SOLVED", "key": "t_doubling", "inputs": {"k": 0.25}},
    {"q": "Melting point: Tm = 60, salt = 50", "outcome": "SOLVED", "key": "t_melt",
     "inputs": {"Tm": 60.0, "salt": 50.0},
     "checks": [
       {"q": "Melting point: Tm = 61, salt = 50", "inputs": {"Tm": 61.0, "salt": 50.0}},
       {"q": "Melting point: Tm = 62, salt = 50", "inputs": {"Tm": 62.0, "salt": 51.0}},
       {"q": "Melting point: Tm = 60, salt = 55", "inputs": {"Tm": 60.0, "salt": 55.0}}]},
    {"q": "Spin: x = 2, y = 3", "outcome": "SOLVED", "key": "t_spin", "inputs": {"x": 2.0, "y": 3.0},
     "checks": [
       {"q": "Spin: x = 2, y = 3, z = 4", "inputs": {"x": 2.0, "y": 3.0}},
       {"q": "Spin: x = 5, y = 7", "inputs": {"x": 5.0, "y": 7.0}},
       {"q": 7, "inputs": {"x": 4.0, "y": 3.0}},
       {"q": "Spin: x = 4, y = 3", "inputs": [4.0, 3.0]}]},
    {"q": "Spin rate: x = 2, y = 3", "outcome": "SOLVED", "key": "t_spin", "inputs": {"x": 2.0, "y": 3.0},
     "checks": [{"q": "Spin rate: X = 2, y = 4", "inputs": {"x": 2.0, "y": 4.0}}]},
    {"q": "Pair: values = [4, 9]", "outcome": "SOLVED", "key": "t_pair", "inputs": {"lo": 4.0, "hi": 9.0}},
    {"q": "Yield: y = 5%, z = 5 h", "outcome": "SOLVED", "key": "t_yield", "inputs": {"y": 0.05, "z": 18000.0}},
    {"q": "Beam: x = 12 cm, n = 0.5", "outcome": "SOLVED", "key": "fam_beam",
     "inputs": {"x": {"si": 0.12}, "n": {"si": 0.5}},
     "checks": [
       {"q": "Beam: x = 15 cm, n = 0.5", "inputs": {"x": {"si": 0.15}, "n": {"si": 0.5}}},
       {"q": "Beam: x = 12 cm, n = 0.25", "inputs": {"x": {"si": 0.12}, "n": {"si": 0.25}}}]},
    {"q": "Beam drop: x = 3 m, n = 2", "outcome": "SOLVED", "key": "fam_beam",
     "inputs": {"x": {"si": -3.0}, "n": {"si": 2.0}},
     "checks": [
       {"q": "Beam drop: x = 4 m, n = 2", "inputs": {"x": {"si": -4.0}, "n": {"si": 2.0}}},
       {"q": "Beam drop: x = 3 m, n = 5", "inputs": {"x": {"si": -3.0}, "n": {"si": 4.0}}}]},
    {"q": "Dilute: V = 250 mL", "outcome": "SOLVED", "key": "t_dilute", "inputs": {"V": 0.00025}},
    {"q": "Wait: t = 30 min", "outcome": "SOLVED", "key": "t_wait", "inputs": {"t": 1800.0}},
    {"q": "Plate: wells = [3, 7, 9]", "outcome": "SOLVED", "key": "t_plate", "inputs": {"n": 7}},
    {"q": "Series: y = [1, 2]", "outcome": "SOLVED", "key": "t_series", "inputs": {"y": [1.0, 2.0]}},
    {"q": "Fit: y = [1.5, 2.5]", "outcome": "SOLVED", "key": "t_fit", "inputs": {"y": [1.5, 2.5]},
     "checks": []},
    {"q": "Passages: count = 12", "outcome": "SOLVED", "key": "t_passages", "inputs": {"count": 12}},
    {"q": "Area: s = 2 m^2", "outcome": "SOLVED", "key": "t_area", "inputs": {"s": 2.0}},
    {"q": "Strain: OD = 0.3, volume = 0.3 mL", "outcome": "SOLVED", "key": "t_strain",
     "inputs": {"OD": 0.3, "vol": 3e-7}},
    {"q": "Series text: values = (4, 5)", "outcome": "SOLVED", "key": "t_text", "inputs": {"values": "4, 5"}}
  ],
  "labels": {}, "terms": {}, "skipped": []
})json";

// The pack is parsed on the first call and then shared by the tests. It is const and lives until
// the program ends, so references into it, such as those pack_form hands out, stay valid; a test
// that needs a changed form has to edit a copy.
const Model& test_model() {
  static const Model model = load_test_model(kPack);
  return model;
}

// Returns the first form in pack order whose question starts with the prefix, compared byte for
// byte. The prefix must reach far enough to tell forms apart: "Absorbance ratios: A260" and
// "Absorbance ratios: A280" are two forms, and so are "Spin:" and "Spin rate".
const JsonValue& pack_form(std::string_view q_prefix) {
  for (const JsonValue& f : test_model().forms) {
    const JsonValue* q = f.find("q");
    if (q != nullptr && q->is_string() && q->as_string()->starts_with(q_prefix)) return f;
  }
  // A mistyped prefix ends the test with a message, since there is no form a reference could be
  // bound to.
  throw std::runtime_error("no form " + std::string(q_prefix));
}

// Learns the form anew on each call, so tests share no learned state. A form that is not learned
// throws here, which lets callers use the result without testing it; tests that expect a refusal
// call ask_learn_examples themselves.
LearnedForm learned(std::string_view q_prefix) {
  std::optional<LearnedForm> f = ask_learn_examples(test_model(), pack_form(q_prefix));
  if (!f) throw std::runtime_error("not learned: " + std::string(q_prefix));
  return *f;
}

// Gives a slot's form as short text, so that expected results can be written as strings in the
// tables. std::visit needs an overload for each alternative of ValueForm, so an added alternative
// has to be given its text here before the test compiles.
std::string form_text(const ValueForm& form) {
  struct {
    std::string operator()(const FormPlain& p) const { return p.integer ? "Plain int" : "Plain"; }
    std::string operator()(const FormPercent&) const { return "Percent"; }
    // The minus sign marks a slot whose documented value has the opposite sign of the written
    // number, as in "Beam drop", where 3 m stands for an "si" of -3. The quotes keep an empty unit
    // visible: a dimensionless formula input prints as UnitText ''.
    std::string operator()(const FormUnitText& u) const {
      return std::string(u.negated ? "-" : "") + "UnitText '" + u.unit + "'";
    }
    std::string operator()(const FormWithUnit& w) const { return "WithUnit '" + w.unit + "'"; }
    // The element number counts from 0: in "[4, 9]" lo is element 0 and hi is element 1. The "int"
    // mark shows that the documented value was an integer, as with the 7 of "Plate".
    std::string operator()(const FormListElement& e) const {
      return "ListElement " + std::to_string(e.element) + (e.integer ? " int" : "");
    }
    std::string operator()(const FormWholeList&) const { return "WholeList"; }
    // Tells whether the documented text had its brackets: "[120, 110]" gives "ListText []", while
    // "4, 5" gives plain "ListText", even though that question writes the list in parentheses.
    std::string operator()(const FormListText& l) const {
      return l.bracketed ? "ListText []" : "ListText";
    }
  } visit;
  return std::visit(visit, form);
}

// "name: form at token" for a slot, "name = json" for a fixed value.
std::string inputs_text(const LearnedForm& f) {
  // Inputs are written in the order of the documented "inputs" object, not in the order of the
  // question: A230 comes first for the absorbance form although the question begins with A260.
  std::string out;
  for (const FormInput& in : f.inputs) {
    if (!out.empty()) out += "; ";
    if (const FormSlot* s = in.slot()) {
      // A slot's position is an index into the form's own tokens, which no longer hold courtesy
      // words or end marks. at() turns a position outside them into an exception instead of a read
      // past the end.
      out += in.name + ": " + form_text(s->form) + " at " + f.tokens.at(s->position).text;
    } else {
      // The JSON text keeps the difference between 2 and 2.0 and writes lists without blanks, so
      // expected strings need "[1.5,2.5]" even where the document has a blank after the comma.
      out += in.name + " = " + json_write(*in.fixed());
    }
  }
  return out;
}

// unit_flags runs parallel to tokens, so flag i belongs to token i. The result joins the flagged
// tokens with blanks and is empty when none is flagged.
std::string flagged_text(const LearnedForm& f) {
  std::string out;
  for (size_t i = 0; i < f.unit_flags.size(); ++i)
    if (f.unit_flags[i]) out += (out.empty() ? "" : " ") + f.tokens[i].text;
  return out;
}

// The kind is put before the value because equal numbers of different kinds must not pass for each
// other: "Int 14" and "Float 14.0" are different results. The pointer from each as_ call is read
// only under its own kind.
std::string value_text(const InputValue& v) {
  switch (v.kind()) {
    case InputKind::Text: return "Text " + *v.as_text();
    case InputKind::Int: return "Int " + std::to_string(*v.as_int());
    case InputKind::Float: return "Float " + json_write(JsonValue(*v.as_float()));
    case InputKind::Json: return "Json " + json_write(*v.as_json());
  }
  return "?";
}

// Keeps two outcomes apart that both carry no items: "none" is a question that did not match, and
// "(empty)" is a match with a form that has no inputs, such as the NEEDS_INPUT one.
std::string items_text(const std::optional<InputItems>& items) {
  if (!items) return "none";
  std::string out;
  for (const InputItem& it : *items) {
    if (!out.empty()) out += "; ";
    out += it.name + " = " + value_text(it.value);
  }
  return out.empty() ? "(empty)" : out;
}

// Cuts the typed question down to its core before matching, because learned tokens are cut the
// same way; without this "what is ...?" would have more tokens than the form. The token vector is
// a named local since the span only views it and it must outlive the call.
std::optional<InputItems> match(const LearnedForm& f, std::string_view question) {
  std::vector<QuestionToken> t = ask_tokenize(question);
  auto [s, e] = ask_question_core(t);
  return ask_match_form(f, std::span<const QuestionToken>(t).subspan(s, e - s));
}

// Joins the core's tokens with single blanks, so the text shows which tokens were kept and not how
// the question was spaced. The pair is a half-open range, and equal ends give an empty string.
std::string core_text(std::string_view question) {
  std::vector<QuestionToken> t = ask_tokenize(question);
  auto [s, e] = ask_question_core(t);
  std::string out;
  for (size_t i = s; i < e; ++i) out += (out.empty() ? "" : " ") + t[i].text;
  return out;
}

// Phrases are taken off the front again and again, without regard to capitals, and end marks off
// the back in any number and order, as in "!?.". The rule that one token stays holds for phrases
// but not for marks: "the" stays "the", while "?" leaves an empty core.
TEST(AskQuestionCore, CourtesyPhrasesAndEndMarks) {
  struct Case {
    const char* question;
    const char* core;
  };
  const std::vector<Case> cases = {
      {"please could you tell me the melting point?", "melting point"},
      {"What is Absorbance ratios?", "Absorbance ratios"},
      {"What's the rate!?.", "rate"},
      {"whats the rate", "rate"},
      {"work out the rate", "rate"},
      // After a later phrase the search starts again from the first one.
      {"the please rate", "rate"},
      {"me the what is rate", "rate"},
      // At least one token stays after the phrases.
      {"the", "the"},
      {"what is", "what is"},
      {"please the", "the"},
      // A phrase must be whole words of the question.
      {"finding the rate", "finding the rate"},
      {"the end.", "end"},
      {"?", ""},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all rows of the table share the same checking
    // line.
    SCOPED_TRACE(c.question);
    EXPECT_EQ(core_text(c.question), c.core);
  }
}

// Which inputs get which slots, and which keep their documented value.
TEST(AskLearnExamples, SlotsOfTheDocumentedQuestions) {
  // The form is a prefix for learned(), the inputs are in the notation of inputs_text, and the
  // last text lists the tokens flagged as units. Those are compared as written when a question is
  // matched, so a flag set or lost here changes which typed questions are accepted.
  struct Case {
    const char* form;
    const char* inputs;
    const char* unit_tokens;
  };
  // A slot needs a reading of a written number that gives the documented value, and checks, where
  // listed, that confirm it. 250 mL is 250 * 1e-6 = 0.00025 and 30 min is 30 * 60 = 1800, so both
  // read with their unit. In "Melting point" the first check moves 60 to 61 and Tm with it, but
  // the second writes 62 and also documents salt as 51 where the text says 50; that refutes Tm's
  // slot. In "Spin rate" the check changes x to X as well as 3 to 4, which makes two changed
  // tokens.
  const std::vector<Case> cases = {
      {"Absorbance ratios: A260",
       "A230: Plain at 0.42; A260: Plain at 0.9; A280: Plain at 0.5", ""},
      {"Relative centrifugal force", "rpm: Plain at 3000; r: UnitText 'cm' at 10", "cm"},
      // "uM" after 5 is K's "(umol/L)", but no check varies it: K stays fixed.
      {"Hill ligand", R"x(K = "5 (umol/L)"; n: Plain at 1.5; theta: Percent at 20)x", ""},
      // 10 is written twice, so no rule gives it a slot; the check that
      // changes the first 10 alone, and only dilution, names it dilution's.
      // No check changes the second: V keeps its documented value.
      {"Hemocytometer", R"(counts: ListText [] at [120, 110]; dilution: Plain at 10; V = "10 mL")", ""},
      // An empty list of checks trusts no slot; no checks at all trusts every one.
      {"Doubling time: mu", "mu = 0.5", ""},
      {"Doubling time from rate", "k: Plain at 0.25", ""},
      // A refuting check beats an earlier confirming one.
      {"Melting point", "Tm = 60.0; salt: Plain at 50", ""},
      // Checks with a token more, two changed tokens, no text or no inputs
      // object confirm nothing, even when only one of two changed tokens
      // is a value.
      {"Spin:", "x = 2.0; y = 3.0", ""},
      {"Spin rate", "x = 2.0; y = 3.0", ""},
      // Two elements of one list each become a slot.
      {"Pair", "lo: ListElement 0 at [4, 9]; hi: ListElement 1 at [4, 9]", ""},
      // Each 5 has one reading only, but 5 is written twice.
      {"Yield", "y = 0.05; z = 18000.0", ""},
      {"Beam: x", "x: UnitText 'cm' at 12; n: UnitText '' at 0.5", "cm"},
      // x written 3 m for an "si" of -3; n's check changes the value to 4
      // where the question says 5, so n has no slot.
      {"Beam drop", "x: -UnitText 'm' at 3; n = 2.0", "m"},
      {"Dilute", "V: WithUnit 'mL' at 250", "mL"},
      {"Wait", "t: WithUnit 'min' at 30", "min"},
      {"Plate", "n: ListElement 1 int at [3, 7, 9]", ""},
      {"Series: y", "y: WholeList at [1, 2]", ""},
      {"Fit", "y = [1.5,2.5]", ""},
      {"Passages", "count: Plain int at 12", ""},
      // The 2 of "m^2" is an exponent, neither a value nor a second 2.
      {"Area", "s: Plain at 2", ""},
      // 0.3 written twice: neither the plain 0.3 nor the 0.3 mL is a slot.
      {"Strain", "OD = 0.3; vol = 3e-7", ""},
      {"Series text", "values: ListText at (4, 5)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const LearnedForm f = learned(c.form);
    EXPECT_EQ(inputs_text(f), c.inputs);
    EXPECT_EQ(flagged_text(f), c.unit_tokens);
    // Matching looks flags up by token index, so there must be one per token even when none is
    // set.
    EXPECT_EQ(f.unit_flags.size(), f.tokens.size());
    EXPECT_EQ(f.outcome, "SOLVED");
    EXPECT_FALSE(f.key.empty());
  }
}

// Separates a bare form from one that is not learned. A bare form keeps its tokens and outcome but
// has an empty key and no inputs, so it can still recognise its own wording; a form that is not
// learned yields nothing at all.
TEST(AskLearnExamples, BareAndUnlearnedForms) {
  const LearnedForm needs = learned("Absorbance ratios: A280");
  EXPECT_EQ(needs.outcome, "NEEDS_INPUT");
  EXPECT_EQ(needs.key, "");
  EXPECT_TRUE(needs.inputs.empty());
  EXPECT_FALSE(needs.target.has_value());
  // The ten tokens are Absorbance, ratios, ":", A280, "=", 0.5, ",", A230, "=" and 0.42. The flags
  // are still filled to that length, all zero.
  EXPECT_EQ(needs.tokens.size(), 10u);
  EXPECT_EQ(needs.unit_flags, std::vector<uint8_t>(10, 0));

  EXPECT_EQ(learned("Relative centrifugal").target, "RCF");
  EXPECT_FALSE(learned("Absorbance ratios: A260").target.has_value());

  // When learns is false no form may come back, and outcome is not looked at. Otherwise the form
  // must be bare: inputs that are no object, an empty key or an outcome other than exactly
  // "SOLVED" drop the documented key and inputs, and an outcome that is no text becomes empty. A
  // missing or non-text question gives nothing to match, so it is refused. 1e400 is beyond the
  // range of a double and so counts as not finite.
  struct Case {
    const char* form;
    bool learns;
    const char* outcome;
  };
  const std::vector<Case> cases = {
      {R"({"outcome": "SOLVED", "key": "k", "inputs": {"x": 1.0}})", false, ""},
      {R"({"q": 5, "outcome": "SOLVED"})", false, ""},
      {R"({"q": "x = 1", "outcome": "SOLVED", "key": "k", "inputs": [1.0]})", true, "SOLVED"},
      {R"({"q": "x = 1", "outcome": "SOLVED", "key": "", "inputs": {"x": 1.0}})", true, "SOLVED"},
      {R"({"q": "x = 1", "outcome": "solved", "key": "k", "inputs": {"x": 1.0}})", true, "solved"},
      {R"({"q": "x = 1", "outcome": 3})", true, ""},
      // A formula family's value without a finite "si" number: not learned.
      {R"({"q": "Beam: x = 12 cm", "outcome": "SOLVED", "key": "fam_beam",
           "inputs": {"x": {"si": 0.12}, "n": {"value": 1}}})", false, ""},
      {R"({"q": "Beam: x = 12 cm", "outcome": "SOLVED", "key": "fam_beam",
           "inputs": {"x": {"si": 0.12}, "n": {"si": 1e400}}})", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    std::optional<LearnedForm> f = ask_learn_examples(test_model(), parse(c.form));
    // Has to be an ASSERT, because the lines below read through the optional when a form is
    // expected.
    ASSERT_EQ(f.has_value(), c.learns);
    if (!f) continue;
    EXPECT_EQ(f->outcome, c.outcome);
    EXPECT_EQ(f->key, "");
    EXPECT_TRUE(f->inputs.empty());
  }
}

// Documents of odd shapes still learn, and their own wording reads back
// with one item per documented input.
TEST(AskLearnExamples, OddDocumentsReadTheirOwnWording) {
  // Add new documents before the last one: the check after the loop takes the beam document with
  // cases.back(). The rows cover empty questions, deep lists, a trailing comma, repeated percent
  // signs, null and object values, and checks that lack a question or inputs.
  const std::vector<const char*> cases = {
      R"({"q": "", "outcome": "SOLVED", "key": "k", "inputs": {}})",
      R"({"q": "?", "outcome": "SOLVED", "key": "k", "inputs": {"x": 1.0}})",
      R"({"q": "x = [1, [2, [3, [4]]]]", "outcome": "SOLVED", "key": "k",
          "inputs": {"x": [1, [2, [3, [4]]]]}})",
      R"({"q": "x = [1, 2,]", "outcome": "SOLVED", "key": "k", "inputs": {"x": [1.0, 2.0]}})",
      R"({"q": "x = 5 % % 5e400", "outcome": "SOLVED", "key": "k",
          "inputs": {"x": 0.05, "y": {"a": 1}, "z": null, "w": "5e400 m"}})",
      R"({"q": "x = -2 m^-2 ^ 3", "outcome": "SOLVED", "key": "k", "inputs": {"x": "-2 m^-2", "y": 3}})",
      R"({"q": "x = 2", "outcome": "SOLVED", "key": "k", "inputs": {"x": 2.0},
          "checks": [5, null, {"q": "x = 3"}, {"inputs": {"x": 3.0}}, {"q": "x = 3", "inputs": {}}]})",
      R"({"q": "Beam: x = 12 cm, n = 5 %", "outcome": "SOLVED", "key": "fam_beam",
          "inputs": {"x": {"si": 0.12}, "n": {"si": 0.05}, "q": {"si": 1}},
          "checks": [{"q": "Beam: x = 12 cm, n = 7 %", "inputs": {"x": {"si": 0.12}, "n": {"si": 0.07}, "q": {"si": 1}}}]})",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    const JsonValue doc = parse(c);
    const std::optional<LearnedForm> f = ask_learn_examples(test_model(), doc);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->unit_flags.size(), f->tokens.size());
    // The document's own question is sent through the same path as a typed one. A slot must
    // therefore accept the very number it was learned from, and fixed inputs must not hinder the
    // match; for "?" the core is empty and x comes back from its fixed value alone.
    const std::optional<InputItems> items = match(*f, *doc.find("q")->as_string());
    ASSERT_TRUE(items.has_value());
    // Each documented input must come back as an item, whether it was read from a slot or kept,
    // and a null or an object counts like a number.
    EXPECT_EQ(items->size(), doc.find("inputs")->as_object()->size());
  }
  // A percent written after a dimensionless formula symbol reads as its
  // fraction, and the check that changes it confirms the slot; x, which no
  // check changes, keeps its "si" number.
  const JsonValue beam = parse(cases.back());
  // 5 % is 0.05 and the check's 7 % is 0.07, so the percent reading fits both and n gets a slot.
  // The 1 documented for q is written nowhere in the question, so it stays fixed and comes out as
  // the float 1.0.
  EXPECT_EQ(inputs_text(*ask_learn_examples(test_model(), beam)),
            "x = 0.12; n: UnitText '%' at 5; q = 1.0");
}

// A formula family's fixed values are their "si" numbers.
TEST(AskLearnExamples, FormulaFixedValuesAreSiNumbers) {
  // The second input is n, which has no slot because its check writes 5 but documents 4. Its fixed
  // value must be the bare number 2.0 and not the object {"si": 2.0}.
  const LearnedForm f = learned("Beam drop");
  ASSERT_EQ(f.inputs.size(), 2u);
  // fixed() gives a null pointer for an input that has a slot, so this must hold before the next
  // line reads through it.
  ASSERT_NE(f.inputs[1].fixed(), nullptr);
  EXPECT_EQ(json_write(*f.inputs[1].fixed()), "2.0");
}

// Courtesy words before the question and an end mark after it change
// nothing that is learned, in the question or in its checks.
TEST(AskLearnExamples, CourtesyWordsDoNotChangeTheForm) {
  // Takes a copy, and edits a second one, because pack_form refers to the shared model. Question
  // and checks are both reworded: a check confirms a slot only when it has as many tokens as the
  // question, so words left standing in either would lose the slots.
  const JsonValue plain = pack_form("Absorbance ratios: A260");
  JsonValue polite = plain;
  JsonObject& o = *polite.as_object();
  o.set("q", "What is " + *plain.find("q")->as_string() + "?");
  JsonArray& checks = *o.find("checks")->as_array();
  for (JsonValue& check : checks)
    check.as_object()->set("q", "Please " + *check.find("q")->as_string() + ".");
  const std::optional<LearnedForm> a = ask_learn_examples(test_model(), plain);
  const std::optional<LearnedForm> b = ask_learn_examples(test_model(), polite);
  ASSERT_TRUE(a && b);
  // "What is" and "?" add three tokens, so equal sizes show that they were dropped before
  // learning. Slot positions then mean the same token in both forms, which the comparison of
  // inputs_text relies on.
  ASSERT_EQ(a->tokens.size(), b->tokens.size());
  EXPECT_FALSE(token_runs_differ(a->tokens, b->tokens));
  EXPECT_EQ(inputs_text(*a), inputs_text(*b));
}

TEST(AskMatchForm, TypedQuestionsOverLearnedForms) {
  // The items are in the notation of items_text: "none" for no match, otherwise the inputs in
  // documented order with the kind of each value.
  struct Case {
    const char* form;
    const char* question;
    const char* items;
  };
  // A slot changes its input, and all other tokens must agree with the form. 35% gives 35 / 100 =
  // 0.35, 500 mL gives 0.0005, and 45 min gives 2700. Text lists take the brackets of the
  // document, not of the question, but keep the typed spacing. An integer slot takes 14.0 as 14
  // but refuses 2.5, and its upper limit lies between 9e15 and 1e16. In "Plate" just element 1 is
  // a slot, so the 3, the 9 and the length must stay. A negated slot flips the typed sign: 4 m
  // becomes -4 m, and -4 m becomes 4 m.
  const std::vector<Case> cases = {
      {"Absorbance ratios: A260", "what is Absorbance ratios: A260=1.2, A280=0.6, A230=0.3?",
       "A230 = Float 0.3; A260 = Float 1.2; A280 = Float 0.6"},
      {"Absorbance ratios: A260", "Absorbance ratios: A270 = 1.2, A280 = 0.6, A230 = 0.3", "none"},
      {"Absorbance ratios: A260", "Absorbance ratios: A260 = 1.2, A280 = 0.6", "none"},
      // Words compare by their lower-case text unless written with a capital
      // after the first letter, as in all capitals.
      {"Absorbance ratios: A260", "absorbance ratios: a260 = 1, a280 = 2, a230 = 3",
       "A230 = Float 3.0; A260 = Float 1.0; A280 = Float 2.0"},
      {"Absorbance ratios: A260", "ABSORBANCE RATIOS: A260 = 1, A280 = 2, A230 = 3", "none"},
      // A slot holds a number; a word there does not match.
      {"Absorbance ratios: A260", "Absorbance ratios: A260 = high, A280 = 0.6, A230 = 0.3", "none"},
      {"Relative centrifugal", "Relative centrifugal force: rpm = 5000 rpm, r = 12 cm",
       "rpm = Float 5000.0; r = Text 12 cm"},
      {"Relative centrifugal", "Relative centrifugal force: rpm = 5000 rpm, r = 12 mm", "none"},
      {"Relative centrifugal", "Relative centrifugal force: rpm = 5000 RPM, r = 12 cm", "none"},
      {"Hill ligand", "Hill ligand concentration for a saturation: K = 5 uM, n = 2, theta = 35%",
       R"(K = Text 5 (umol/L); n = Float 2.0; theta = Float 0.35)"},
      {"Hill ligand", "Hill ligand concentration for a saturation: K = 5 uM, n = 2, theta = 35",
       "none"},
      // "uM" is compared as written.
      {"Hill ligand", "Hill ligand concentration for a saturation: K = 5 um, n = 2, theta = 35%",
       "none"},
      {"Hill ligand", "Hill ligand concentration for a saturation: K = 6 uM, n = 2, theta = 35%",
       "none"},
      {"Hemocytometer", "Hemocytometer cell count: counts = [130,115], dilution = 10, V = 10 mL",
       R"(counts = Text [130,115]; dilution = Float 10.0; V = Text 10 mL)"},
      {"Hemocytometer", "Hemocytometer cell count: counts = (130, 115), dilution = 10, V = 10 mL",
       R"(counts = Text [130, 115]; dilution = Float 10.0; V = Text 10 mL)"},
      {"Hemocytometer", "Hemocytometer cell count: counts = [[1, 2]], dilution = 10, V = 10 mL",
       "none"},
      {"Series text", "Series text: values = [6, 7, 8]", "values = Text 6, 7, 8"},
      {"Doubling time: mu", "Doubling time: mu = 0.5", "mu = Float 0.5"},
      {"Doubling time: mu", "Doubling time: mu = 0.7", "none"},
      {"Absorbance ratios: A280", "Absorbance ratios: A280 = 0.5, A230 = 0.42", "(empty)"},
      {"Absorbance ratios: A280", "Absorbance ratios: A280 = 0.6, A230 = 0.42", "none"},
      {"Passages", "Passages: count = 14", "count = Int 14"},
      {"Passages", "Passages: count = 14.0", "count = Int 14"},
      {"Passages", "Passages: count = 2.5", "none"},
      {"Passages", "Passages: count = 1e16", "none"},
      {"Passages", "Passages: count = 9e15", "count = Int 9000000000000000"},
      {"Plate", "Plate: wells = [3, 8, 9]", "n = Int 8"},
      {"Plate", "Plate: wells = [3, 8.5, 9]", "none"},
      {"Plate", "Plate: wells = [4, 8, 9]", "none"},
      {"Plate", "Plate: wells = [3, 8]", "none"},
      {"Pair", "Pair: values = [5, 10]", "lo = Float 5.0; hi = Float 10.0"},
      {"Series: y", "Series: y = [4, 5, 6]", "y = Json [4,5,6]"},
      {"Series: y", "Series: y = [[4, 5]]", "none"},
      // A list that is no slot agrees with the same list written without blanks.
      {"Fit", "Fit: y = [1.5,2.5]", "y = Json [1.5,2.5]"},
      {"Fit", "Fit: y = [1.5, 2.6]", "none"},
      {"Dilute", "Dilute: V = 500 mL", "V = Float 0.0005"},
      {"Dilute", "Dilute: V = 500 uL", "none"},
      // A unit token after a slot compares as written even where the word
      // alone would not.
      {"Wait", "Wait: t = 45 min", "t = Float 2700.0"},
      {"Wait", "Wait: t = 45 Min", "none"},
      {"Beam: x", "Beam: x = 15 cm, n = 0.25", "x = Text 15 cm; n = Text 0.25"},
      {"Beam drop", "Beam drop: x = 4 m, n = 2", "x = Text -4 m; n = Float 2.0"},
      {"Beam drop", "Beam drop: x = -4 m, n = 2", "x = Text 4 m; n = Float 2.0"},
      {"Beam drop", "Beam drop: x = +4 m, n = 2", "x = Text -4 m; n = Float 2.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " | " + c.question);
    EXPECT_EQ(items_text(match(learned(c.form), c.question)), c.items);
  }
}

// A hand-made form whose tokens hold a word where a list or number slot
// sits, and a unit that does not parse: no match rather than a crash.
TEST(AskMatchForm, SlotsThatCannotRead) {
  // Built by hand to reach slots the learner would not make, so the matcher cannot rely on a slot
  // fitting its token.
  LearnedForm f;
  f.tokens = ask_tokenize("x = 5 qq");
  // One flag for each of the four tokens; the last marks "qq" as a unit. Both questions write "qq"
  // alike, so the texts agree and the refusal has to come from reading the unit.
  f.unit_flags = {0, 0, 0, 1};
  f.outcome = "SOLVED";
  f.key = "k";
  f.inputs.push_back({"x", FormSlot{FormWithUnit{"qq"}, 2}});
  EXPECT_EQ(items_text(ask_match_form(f, ask_tokenize("x = 6 qq"))), "none");

  // Position 9 lies beyond the four tokens, so the matcher must test the index before it reads the
  // token.
  f.inputs = {{"x", FormSlot{FormPlain{}, 9}}};
  EXPECT_EQ(items_text(ask_match_form(f, ask_tokenize("x = 6 qq"))), "none");

  // Position 2 is inside the question but holds the number 6, which is no list.
  f.inputs = {{"x", FormSlot{FormWholeList{}, 2}}};
  EXPECT_EQ(items_text(ask_match_form(f, ask_tokenize("x = 6 qq"))), "none");
}

// Numbers agree within a small relative difference: 1e-7 passes and 1e-5 does not. Text with a
// unit compares its number that way but its unit as written, so 10 cm and 0.1 m differ although
// the lengths are equal. A list agrees with its text form, with or without brackets. With formula
// set, both sides must be objects with a number under "si" and the other members are ignored;
// without it, objects get no tolerance, and 1.0 and 1 inside them differ. An infinite number does
// not agree even with itself.
TEST(DocumentedValuesAgree, Cases) {
  struct Case {
    const char* a;
    const char* b;
    bool formula;
    bool agree;
  };
  const std::vector<Case> cases = {
      {"1.0000001", "1.0", false, true},
      {"1.00001", "1.0", false, false},
      {"0", "0.0", false, true},
      {"1e400", "1e400", false, false},
      {R"("[120, 110]")", R"("[120.0, 110]")", false, true},
      {R"("120, 110")", R"("[120, 110]")", false, true},
      {R"("[120, 110]")", R"("[120, 111]")", false, false},
      {R"("[1, 2]")", R"("[1, 2, 3]")", false, false},
      {R"("10 cm")", R"("10.0 cm")", false, true},
      {R"("10 cm")", R"("0.1 m")", false, false},
      {R"("10 cm")", R"("100 mm")", false, false},
      {R"("10 cm")", R"("10 cm extra")", false, false},
      {R"("10 mM")", R"("10 mm")", false, false},
      {R"([120, 110])", R"("120, 110")", false, true},
      {R"("[120, 110]")", R"([120.0000001, 110])", false, true},
      {R"("abc")", R"([1])", false, false},
      {R"([1, "2 cm"])", R"([1.0, "2.0 cm"])", false, true},
      {R"([1, 2])", R"([1])", false, false},
      {R"({"si": 1.0})", R"({"si": 1.0000001})", true, true},
      {R"({"si": 1.0, "unit": "m"})", R"({"si": 1.0})", true, true},
      {R"({"si": 1.0})", R"({"si": "1.0"})", true, false},
      {R"({"si": 1.0})", R"(1.0)", true, false},
      {R"(1.0)", R"(1.0)", true, false},
      {R"({"si": 1.0})", R"({"si": 1.0})", false, true},
      {R"({"si": 1.0})", R"({"si": 1})", false, false},
      {"null", "null", false, true},
      {"true", "1", false, false},
      {R"("5")", "5", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(documented_values_agree(parse(c.a), parse(c.b), c.formula), c.agree);
    // Runs the pair the other way round, since the result must not depend on which side is a list
    // and which is text, or which object has the extra member.
    EXPECT_EQ(documented_values_agree(parse(c.b), parse(c.a), c.formula), c.agree);
  }
}

// The strict counterpart of documented_values_agree, with no tolerance and no change of kind. The
// order of an object's members does not matter, that of a list's elements does, and numbers differ
// when their written form does: 2.50 is not 2.5.
TEST(JsonValuesIdentical, Cases) {
  EXPECT_FALSE(json_values_identical(input_value_to_json(InputValue::from_int(5)),
                                     input_value_to_json(InputValue::from_float(5.0))));
  struct Case {
    const char* a;
    const char* b;
    bool identical;
  };
  const std::vector<Case> cases = {
      {"5", "5.0", false},
      {"5", "5", true},
      {"2.50", "2.5", false},
      {R"("5")", "5", false},
      {R"("a")", R"("a")", true},
      {"null", "false", false},
      {"false", "false", true},
      {"[1, [2]]", "[1, [2]]", true},
      {"[1, 2]", "[2, 1]", false},
      {"[1]", "[1, 1]", false},
      {R"({"a": 1, "b": [2]})", R"({"b": [2], "a": 1})", true},
      {R"({"a": 1})", R"({"a": 1, "b": 2})", false},
      {R"({"a": 1})", R"({"b": 1})", false},
      {R"({"a": 1})", R"({"a": 1.0})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(json_values_identical(parse(c.a), parse(c.b)), c.identical);
    // The swapped order matters most for {"a": 1} against {"a": 1, "b": 2}: looking up the first
    // object's members in the second finds them all, and just the size or the other direction
    // shows the difference.
    EXPECT_EQ(json_values_identical(parse(c.b), parse(c.a)), c.identical);
  }
}

TEST(TokenIsCaseSensitive, Words) {
  struct Case {
    const char* text;
    bool sensitive;
  };
  const std::vector<Case> cases = {
      {"mM", true},    {"mL", true},     {"Km", true},     {"pH", true},    {"Tm", true},
      {"x", true},     {"cm", true},     {"Vmax", false},  {"A260", false}, {"rate", false},
      {"kDa", true},   {"DNA", true},    {"of", false},    {"is", false},   {"\u0394G", true},
      {"\u00e9T\u00c9", true}, {"\u00c9t\u00e9", false}, {"12", false}, {"=", false},
      {"[1, 2]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<QuestionToken> t = ask_tokenize(c.text);
    // Each text must come out as a single token, the list included, or the check below would look
    // at just a part of it; it also guards t[0].
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(token_is_case_sensitive(t[0]), c.sensitive);
  }
}

// White space goes by Unicode character, so the no-break space and the em space are removed along
// with blanks, tabs and line ends. In UTF-8 these take two and three bytes and must go as a whole:
// the no-break space ends in byte A0, which is also the last byte of some letters, so dropping
// single bytes would damage text. The accented letter in the second line must come through
// unchanged.
TEST(StripWhitespace, RemovesEveryWhiteSpaceCharacter) {
  EXPECT_EQ(strip_whitespace(" [1,\t2,\u00a03]\n"), "[1,2,3]");
  EXPECT_EQ(strip_whitespace("a\u2003b\u00e9"), "ab\u00e9");
  EXPECT_EQ(strip_whitespace(""), "");
}

}}  // namespace
}  // namespace qd
