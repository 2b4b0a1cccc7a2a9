// The value steps of a reading over a small pack of its own, whose kinds have
// dimensions so that units steer placement: explicit assignments, stated
// numbers placed by their words and units, choices written out, and the
// values, needs and optional mentions that close the steps.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_reading.h"
#include "ask/ask_reading_state.h"
#include "ask/ask_stated.h"
#include "text/tokens.h"
#include "ask/ask_values.h"
#include "json/json.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "ask_stated_test",
  "kinds": {
    "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"},
    "mass": {"dim": ["1"], "unit": "kg"},
    "dimensionless": {"dim": ["0"], "unit": "1"}
  },
  "relations": [],
  "procedures": [
    {"key": "t_assign", "name": "Assignment sink", "native": true, "primary": "q",
     "inputs": [
       {"symbol": "T", "kind": "temperature", "meaning": "bath temperature"},
       {"symbol": "n", "kind": "number", "meaning": "copies"},
       {"symbol": "p", "kind": "dimensionless", "meaning": "bound fraction"},
       {"symbol": "A", "kind": "number", "meaning": "absorbance"},
       {"symbol": "name", "kind": "text", "type": "text", "meaning": "compound name"},
       {"symbol": "k", "kind": "integer", "type": "integer", "meaning": "cycles"},
       {"symbol": "L", "kind": "number", "type": "vector", "meaning": "readings"}],
     "outputs": [{"symbol": "q", "kind": "number", "meaning": "heat released"}]},
    {"key": "t_other", "name": "Other symbols", "native": true, "primary": "y",
     "inputs": [{"symbol": "zz", "kind": "number", "meaning": "other"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "other result"}]},
    {"key": "t_bath", "name": "Bath and sample", "native": true, "primary": "E",
     "inputs": [
       {"symbol": "T", "kind": "temperature", "meaning": "bath temperature"},
       {"symbol": "m", "kind": "mass", "meaning": "sample mass"}],
     "outputs": [{"symbol": "E", "kind": "number", "meaning": "bath energy"},
                 {"symbol": "Tf", "kind": "temperature", "meaning": "final temperature"}]},
    {"key": "t_pair", "name": "Two rates", "native": true, "primary": "y",
     "inputs": [
       {"symbol": "x1", "kind": "number", "meaning": "rate"},
       {"symbol": "x2", "kind": "number", "meaning": "rate"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "sum"}]},
    {"key": "t_items", "name": "Item total", "native": true, "primary": "total",
     "inputs": [{"symbol": "N", "kind": "number", "meaning": "the number of items"}],
     "outputs": [{"symbol": "total", "kind": "number", "meaning": "total mass"}]},
    {"key": "t_items_int", "name": "Item count", "native": true, "primary": "total",
     "inputs": [{"symbol": "N", "kind": "integer", "type": "integer", "meaning": "number of items"}],
     "outputs": [{"symbol": "total", "kind": "number", "meaning": "total mass"}]},
    {"key": "t_weigh", "name": "Weighing", "native": true, "primary": "w",
     "inputs": [{"symbol": "W", "kind": "mass", "meaning": "value"}],
     "outputs": [{"symbol": "w", "kind": "number", "meaning": "weight"}]},
    {"key": "t_two", "name": "Two values", "native": true, "primary": "o",
     "inputs": [
       {"symbol": "a", "kind": "number", "meaning": "value"},
       {"symbol": "b", "kind": "number", "meaning": "number"}],
     "outputs": [{"symbol": "o", "kind": "number", "meaning": "outcome"}]},
    {"key": "t_two_opt", "name": "One value needed", "native": true, "primary": "o",
     "inputs": [
       {"symbol": "a", "kind": "number", "meaning": "value"},
       {"symbol": "b", "kind": "number", "meaning": "number", "required": false}],
     "outputs": [{"symbol": "o", "kind": "number", "meaning": "outcome"}]},
    {"key": "t_two_temps", "name": "Two temperatures", "native": true, "primary": "d",
     "inputs": [
       {"symbol": "T", "kind": "temperature", "meaning": "temperature"},
       {"symbol": "K", "kind": "temperature", "meaning": "reference"}],
     "outputs": [{"symbol": "d", "kind": "number", "meaning": "difference"}]},
    {"key": "t_cycles", "name": "Cycle count", "native": true, "primary": "count",
     "inputs": [{"symbol": "k", "kind": "integer", "type": "integer", "meaning": "cycles"}],
     "outputs": [{"symbol": "count", "kind": "number", "meaning": "count"}]},
    {"key": "t_percent", "name": "Yield and fraction", "native": true, "primary": "r",
     "inputs": [
       {"symbol": "y_pct", "kind": "number", "meaning": "percent yield"},
       {"symbol": "frac", "kind": "dimensionless", "meaning": "bound fraction"}],
     "outputs": [{"symbol": "r", "kind": "number", "meaning": "ratio"}]},
    {"key": "t_strain", "name": "Strain growth", "native": true, "primary": "g",
     "inputs": [{"symbol": "strain", "kind": "text", "type": "choice", "meaning": "strain",
                 "choices": ["mutant", "wild type", ""]}],
     "outputs": [{"symbol": "g", "kind": "number", "meaning": "growth"}]},
    {"key": "t_opt", "name": "Salt activity", "native": true, "primary": "a",
     "inputs": [
       {"symbol": "c", "kind": "number", "meaning": "concentration"},
       {"symbol": "I", "kind": "number", "meaning": "ionic strength", "required": false},
       {"symbol": "S", "kind": "number", "meaning": "number of samples", "required": false},
       {"symbol": "s", "kind": "text", "type": "choice", "meaning": "salt form", "required": false,
        "choices": ["chloride", "sulfate"]}],
     "outputs": [{"symbol": "a", "kind": "number", "meaning": "activity"}]},
    {"key": "t_absorb", "name": "Absorbance ratio", "native": true, "primary": "ratio",
     "inputs": [
       {"symbol": "A260", "kind": "number", "meaning": "absorbance at 260 nm"},
       {"symbol": "A280", "kind": "number", "meaning": "absorbance at 280 nm"},
       {"symbol": "dil", "kind": "number", "meaning": "dilution of the measured sample", "required": false},
       {"symbol": "I", "kind": "number", "meaning": "ionic strength", "required": false}],
     "outputs": [{"symbol": "ratio", "kind": "number", "meaning": "purity ratio"}]},
    {"key": "t_lengths", "name": "Copies of a plasmid", "native": true, "primary": "copies",
     "inputs": [
       {"symbol": "m", "kind": "mass", "meaning": "plasmid mass"},
       {"symbol": "n", "kind": "integer", "type": "integer", "meaning": "length in base pairs"},
       {"symbol": "v", "kind": "number", "meaning": "elongation rate in nucleotides per second",
        "required": false},
       {"symbol": "N0", "kind": "number", "meaning": "initial cell count (or concentration)", "required": false}],
     "outputs": [{"symbol": "copies", "kind": "number", "meaning": "copies"}]},
    {"key": "t_req", "name": "Required strength", "native": true, "primary": "a",
     "inputs": [{"symbol": "I", "kind": "number", "meaning": "ionic strength"}],
     "outputs": [{"symbol": "a", "kind": "number", "meaning": "activity"}]}
  ],
  "forms": [],
  "labels": {}, "terms": {}, "skipped": []
})json";

const Model& test_model() {
  static const Model model = load_test_model(kPack);
  return model;
}

const ReaderModel& reader() {
  static const ReaderModel rm = ask_build_model(test_model());
  return rm;
}

using Step = void (*)(ReadContext&);

struct StepsRun {
  std::vector<QuestionToken> tokens;
  ReadingState state;
  Reading reading;
};

StepsRun read(std::string_view key, std::string_view question, std::initializer_list<Step> steps) {
  StepsRun r{ask_tokenize(question), {}, {}};
  r.state = reading_state_start(reader(), r.tokens.size());
  r.reading.key = std::string(key);
  const Procedure* procedure = model_find_procedure(test_model(), key);
  if (procedure == nullptr) {
    ADD_FAILURE() << "no procedure " << key;
    return r;
  }
  ReadContext cx{test_model(), reader(), *procedure, r.tokens, r.state, r.reading};
  for (Step step : steps) step(cx);
  return r;
}

// The placed values as "symbol=json; ...", in symbol order: Int 3 reads "3",
// Float 3 "3.0", a text quoted.
std::string placed_text(const ReadingState& state) {
  std::string out;
  for (const auto& [symbol, value] : state.placed) {
    if (!out.empty()) out += "; ";
    out += symbol + "=" + json_write(input_value_to_json(value));
  }
  return out;
}

std::string values_text(const InputItems& values) {
  std::string out;
  for (const InputItem& item : values) {
    if (!out.empty()) out += "; ";
    out += item.name + "=" + json_write(input_value_to_json(item.value));
  }
  return out;
}

std::string consumed_text(const ReadingState& state) {
  std::string out;
  for (uint8_t c : state.consumed) out += c ? '1' : '0';
  return out;
}

using Notes = std::vector<std::string>;

// --- explicit assignments ------------------------------------------------------

struct AssignCase {
  const char* key;
  const char* question;
  const char* placed;
  const char* consumed;
  Notes doubts;
  uint64_t unread;
};

TEST(AskStated, AssignmentsPlaceByFormAndUnit) {
  const AssignCase cases[] = {
      // A dimensioned input takes the number with its unit as written; a
      // value no input can take as written is counted unread.
      {"t_assign", "T = 300 K", R"(T="300 K")", "1111", {}, 0},
      {"t_assign", "t : 300 K", R"(T="300 K")", "1111", {}, 0},
      {"t_assign", "T = 300", "", "000", {"T needs a unit of its kind"}, 0},
      {"t_assign", "T = 300 kg", "", "0011", {"T needs a unit of its kind"}, 1},
      // A plain input takes a pure number; a "%" divides it and is read.
      {"t_assign", "n = 3", "n=3.0", "111", {}, 0},
      {"t_assign", "p = 20 %", "p=0.2", "1111", {}, 0},
      {"t_assign", "n = 3 kg", "", "0011", {"n is a pure number, but a unit is written after it"}, 1},
      // An integer input takes no fraction, as its form box takes none.
      {"t_assign", "k = 2.5", "", "001", {"k takes a whole number"}, 1},
      {"t_assign", "k = 20 %", "", "0011", {"k takes a whole number"}, 1},
      {"t_assign", "A = 1, A = 2", "A=2.0", "1110111", {"A is given twice"}, 0},
      // Another capability's symbol: the number is counted and consumed.
      {"t_assign", "zz = 1", "", "001", {}, 1},
      {"t_assign", "qq = 1", "", "000", {}, 0},
      // Words for a text input end at punctuation or "and".
      {"t_assign", "name = glucose.", R"(name="glucose")", "1110", {}, 0},
      {"t_assign", "name = glucose and water", R"(name="glucose")", "11100", {}, 0},
      {"t_assign", "name = glucose solution", "", "0000",
       {"name is written as an expression this reader does not read"}, 0},
      // A form the input's type does not take is passed over in silence.
      {"t_assign", "name = 3", "", "000", {}, 0},
      {"t_assign", "n = glucose", "", "000", {}, 0},
      {"t_assign", "n = [1, 2]", "", "000", {}, 0},
      {"t_assign", "L = [1, 2.50]", "L=[1,2.50]", "111", {}, 0},
      {"t_assign", "T = = 300 K", "", "00000", {}, 0},
  };
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.question);
    const StepsRun r = read(c.key, c.question, {read_assignments});
    EXPECT_EQ(placed_text(r.state), c.placed);
    EXPECT_EQ(consumed_text(r.state), c.consumed);
    EXPECT_EQ(r.reading.doubts, c.doubts);
    EXPECT_EQ(r.reading.unread, c.unread);
  }
}

TEST(AskStated, DoubtedAssignmentLeavesItsNumberToTheNumberStep) {
  // "300" was not consumed by the refused assignment, so the number step
  // reads it, and with no telling word for it, counts it unread.
  const StepsRun r = read("t_bath", "T = 300", {read_assignments, read_stated_numbers});
  EXPECT_EQ(r.reading.doubts, Notes{"T needs a unit of its kind"});
  EXPECT_EQ(placed_text(r.state), "");
  EXPECT_EQ(r.reading.unread, 1u);

  // A consumed number is not read a second time.
  const StepsRun placed = read("t_bath", "T = 300 K", {read_assignments, read_stated_numbers});
  EXPECT_EQ(placed_text(placed.state), R"(T="300 K")");
  EXPECT_EQ(placed.reading.unread, 0u);
}

// --- stated numbers -----------------------------------------------------------

struct NumberCase {
  const char* key;
  const char* question;
  const char* placed;
  Notes doubts;
  uint64_t unread;
};

TEST(AskStated, NumbersPlacedByWordsAndUnits) {
  const NumberCase cases[] = {
      // The unit chooses the input, the words confirm it.
      {"t_bath", "a bath at 300 K and a sample mass of 2 g", R"(T="300 K"; m="2 g")", {}, 0},
      {"t_bath", "bath temperature 300 mg", "", {}, 1},
      // No word speaks for the input, but a temperature is of one input's
      // kind only.
      {"t_bath", "at 300 K", R"(T="300 K")", {}, 0},
      // Placed, but the words fit a result of its kind better.
      {"t_bath", "final temperature 300 K", R"(T="300 K")",
       {"the words before 300 describe a result, not T"}, 0},
      // Words of a result of another kind say nothing of it: a bath energy
      // is no temperature.
      {"t_bath", "energy of the bath 300 K", R"(T="300 K")", {}, 0},
      // The unit is part of the value, not a word around it: "K" does not
      // speak for the input K.
      {"t_two_temps", "temperature 300 K", R"(T="300 K")", {}, 0},
      // Two numbers with the same words and two inputs: neither is guessed.
      {"t_pair", "rate 3 and rate 4", "", {}, 2},
      // A number after "^" is an exponent, not a value.
      {"t_items", "How much for 10 ^ 6?", "N=10.0", {}, 0},
      // The single leftover: no word for the value, none in the meaning.
      {"t_items", "How much for 12?", "N=12.0", {}, 0},
      {"t_items", "What is the total mass for 12?", "", {}, 1},
      {"t_items", "How much for 12 kg?", "", {}, 1},
      // A word written as a unit that no unit reads is a unit all the same:
      // the number is no plain count. A longer noun is no unit, and "x" or
      // "fold" give no dimension.
      {"t_items", "How much for 12 kb?", "", {}, 1},
      {"t_items", "How much for 12 nt/s?", "", {}, 1},
      {"t_items", "How much for 12kDalton?", "", {}, 1},
      {"t_items", "How much for 12 plasmids?", "N=12.0", {}, 0},
      {"t_items", "How much for 12x?", "N=12.0", {}, 0},
      {"t_items", "How much for 12 or so?", "N=12.0", {}, 0},
      {"t_weigh", "How much for 12?", "", {}, 1},
      // The leftover goes only where exactly one required input is left.
      {"t_two", "How much for 3?", "", {}, 1},
      // An optional plain input beside it could take the number as well:
      // no word says which, so it is left unplaced.
      {"t_two_opt", "How much for 3?", "", {}, 1},
      {"t_items_int", "How much for 3?", "N=3", {}, 0},
      {"t_items_int", "How much for 2.5?", "", {}, 1},
      // The leftover rule does not look at "%": the value still becomes a
      // fraction, since the meaning says nothing of percent.
      {"t_items_int", "How much for 20 %?", "N=0.2", {}, 0},
      // An integer input placed by words takes whole numbers only.
      {"t_cycles", "cycles 3", "k=3", {}, 0},
      {"t_cycles", "cycles 2.5", "", {}, 1},
      {"t_cycles", "cycles 20 %", "", {}, 1},
      {"t_cycles", "cycles 1e30", "k=9223372036854775807", {}, 0},
      {"t_cycles", "cycles -1e30", "k=-9223372036854775808", {}, 0},
      // A percentage input keeps the written size; any other becomes a fraction.
      {"t_percent", "yield 20 %", "y_pct=20.0", {}, 0},
      {"t_percent", "fraction 20 %", "frac=0.2", {}, 0},
      // A number no input takes at all.
      {"t_strain", "the mutant at 30", "", {}, 1},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ": " + c.question);
    const StepsRun r = read(c.key, c.question, {read_assignments, read_stated_numbers});
    EXPECT_EQ(placed_text(r.state), c.placed);
    EXPECT_EQ(r.reading.doubts, c.doubts);
    EXPECT_EQ(r.reading.unread, c.unread);
  }
}

// A name written next to a number takes it before any clause-wide scoring;
// a bracket is a clause of its own; counts in bases, nucleotides per second
// and cells per volume go to the inputs that count them.
TEST(AskStated, NamesNextToNumbersAndCountUnits) {
  const NumberCase cases[] = {
      {"t_absorb", "A260 1.64 A280 0.9", "A260=1.64; A280=0.9", {}, 0},
      {"t_absorb", "1.64 A260, 0.9 A280", "A260=1.64; A280=0.9", {}, 0},
      {"t_absorb", "A260 of 1.64 and A280: 0.9", "A260=1.64; A280=0.9", {}, 0},
      // Between two names, with nothing to settle which: neither.
      {"t_absorb", "A260 1.64 A280", "", {}, 1},
      // A name outranks a word of another input's description.
      {"t_absorb", "A260 0.42 measured", "A260=0.42", {}, 0},
      {"t_absorb", "measured sample 0.42", "dil=0.42", {}, 0},
      // The number outside the bracket is not the bracket's.
      {"t_absorb", "absorbance at 280 nm 0.9 (A260 1.6)", "A260=1.6", {}, 2},
      // A one-letter name counts only in its own case.
      {"t_absorb", "A260 1.6, A280 0.8, I 0.1", "A260=1.6; A280=0.8; I=0.1", {}, 0},
      {"t_absorb", "A260 1.6, A280 0.8, i 0.1", "A260=1.6; A280=0.8", {}, 1},
      // Counts in their own units.
      {"t_lengths", "plasmid mass 5 ng, a 3 kb plasmid", R"(m="5 ng"; n=3000)", {}, 0},
      // A mass "of" a thing is that thing's, where one input takes a mass.
      {"t_lengths", "5 ng of a 3 kb plasmid", R"(m="5 ng"; n=3000)", {}, 0},
      {"t_lengths", "a 3.5 bp plasmid", "", {}, 1},
      {"t_lengths", "a 300 aa protein", "", {}, 1},
      {"t_lengths", "3 kb at 40 nt/s from 2e5 cells/mL", "N0=200000.0; n=3000; v=40.0", {}, 0},
      // A rate per minute is placed in the input's own per second.
      {"t_lengths", "3 kb at 40 nt/min", "n=3000; v=0.666666666666667", {}, 0},
      {"t_lengths", "3 kb at 2.4 kb/min", "n=3000; v=40.0", {}, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.question);
    const StepsRun r = read(c.key, c.question, {read_stated_numbers});
    EXPECT_EQ(placed_text(r.state), c.placed);
    EXPECT_EQ(r.reading.doubts, c.doubts);
    EXPECT_EQ(r.reading.unread, c.unread);
  }
}

// --- choices -------------------------------------------------------------------

TEST(AskStated, ChoicesWrittenInTheQuestion) {
  const struct {
    const char* question;
    const char* placed;
    Notes doubts;
  } cases[] = {
      // The empty choice has no words, so it is never written.
      {"growth of the mutant", R"(strain="mutant")", {}},
      {"growth of a wild-type strain", R"(strain="wild type")", {}},
      {"Wild type growth", R"(strain="wild type")", {}},
      {"mutant or wild type", "", {"several values of strain are written"}},
      {"type wild growth", "", {}},
      {"growth of the strain", "", {}},
      // An assigned value stands; the choices are not read again.
      {"strain = mutant, or wild type", R"(strain="mutant")", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    const StepsRun r = read("t_strain", c.question, {read_assignments, read_choices});
    EXPECT_EQ(placed_text(r.state), c.placed);
    EXPECT_EQ(r.reading.doubts, c.doubts);
  }
}

// --- values, needs and optional mentions ----------------------------------------

TEST(AskStated, ValuesNeedsAndOptionalMentions) {
  const struct {
    const char* key;
    const char* question;
    const char* values;
    Notes needs;
    Notes doubts;
  } cases[] = {
      // Values follow the input order, not the question's.
      {"t_opt", "ionic strength 0.1, concentration 5", "c=5.0; I=0.1", {}, {}},
      {"t_opt", "concentration 5", "c=5.0", {}, {}},
      {"t_opt", "at some ionic strength, concentration 5", "c=5.0", {},
       {"the question mentions 'ionic' of the optional input I, which is not read"}},
      {"t_opt", "strengths matter, concentration 5", "c=5.0", {},
       {"the question mentions 'strength' of the optional input I, which is not read"}},
      // List nouns and choice inputs do not count.
      {"t_opt", "the number of samples, concentration 5", "c=5.0", {}, {}},
      {"t_opt", "salt form, concentration 5", "c=5.0", {}, {}},
      {"t_opt", "", "", {"c"}, {}},
      // For a required input the word adds nothing beyond the need.
      {"t_req", "at some ionic strength", "", {"I"}, {}},
      {"t_strain", "growth of the mutant", R"(strain="mutant")", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ": " + c.question);
    const StepsRun r = read(c.key, c.question,
                       {read_assignments, read_stated_numbers, read_choices, read_values_and_needs});
    EXPECT_EQ(values_text(r.reading.values), c.values);
    EXPECT_EQ(r.reading.needs, c.needs);
    EXPECT_EQ(r.reading.doubts, c.doubts);
  }
}

// A word is rare up to fifteen capabilities holding it, whatever the size of
// the pack: twenty capabilities, of which `holding` speak of ionic strength.
Model pack_with_ionic_strength(int holding) {
  std::string procedures;
  for (int i = 0; i < 20; ++i) {
    const std::string id = std::to_string(i);
    const char* meaning = i < holding ? "ionic strength" : "buffer volume";
    if (!procedures.empty()) procedures += ",";
    procedures += R"({"key": "p)" + id + R"(", "name": "Procedure", "native": true, "primary": "a",
      "inputs": [{"symbol": "c", "kind": "number", "meaning": "concentration"},
                 {"symbol": "I", "kind": "number", "meaning": ")" + std::string(meaning) +
                  R"(", "required": false}],
      "outputs": [{"symbol": "a", "kind": "number", "meaning": "activity"}]})";
  }
  return load_test_model(R"({"model": "rarity", "kinds": {}, "relations": [], "procedures": [)" +
                         procedures + R"(], "forms": [], "labels": {}, "terms": {}, "skipped": []})");
}

TEST(AskStated, OptionalMentionNeedsARareWord) {
  const struct {
    int holding;
    Notes doubts;
  } cases[] = {
      {15, {"the question mentions 'ionic' of the optional input I, which is not read"}},
      {16, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holding);
    const Model model = pack_with_ionic_strength(c.holding);
    const ReaderModel rm = ask_build_model(model);
    const std::vector<QuestionToken> tokens = ask_tokenize("at some ionic strength, concentration 5");
    ReadingState state = reading_state_start(rm, tokens.size());
    Reading reading;
    ReadContext cx{model, rm, model.procedures[0], tokens, state, reading};
    read_stated_numbers(cx);
    read_values_and_needs(cx);
    EXPECT_EQ(values_text(reading.values), "c=5.0");
    EXPECT_EQ(reading.doubts, c.doubts);
  }
}

TEST(AskStated, KindDimensioned) {
  const Procedure* p = model_find_procedure(test_model(), "t_assign");
  ASSERT_NE(p, nullptr);
  const struct {
    const char* symbol;
    bool dimensioned;
  } cases[] = {{"T", true}, {"p", false}, {"n", false}, {"name", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    const ProcInput* in = procedure_find_input(*p, c.symbol);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(ask_kind_dimension(test_model(), *in).has_value(), c.dimensioned);
  }
}

}}  // namespace
}  // namespace qd
