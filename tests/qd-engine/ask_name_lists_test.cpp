// Lists of names and the values beside them, the written forms an input's
// description maps (a dilution's ratio and power of ten), the input's range,
// and choice words inside a reagent's name, over a small pack of their own.
// Every row fails when a value lands on another name's input or outside its
// input's range.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_model.h"
#include "ask/ask_name_lists.h"
#include "ask/ask_reading.h"
#include "ask/ask_reading_state.h"
#include "ask/ask_stated.h"
#include "text/tokens.h"
#include "ask/ask_values.h"
#include "ask/ask_whole_numbers.h"
#include "json/json.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "ask_name_lists_test",
  "kinds": {
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"},
    "volume": {"dim": ["0", "3"], "unit": "m^3"},
    "mass": {"dim": ["1"], "unit": "kg"},
    "temperature": {"dim": ["0", "0", "0", "0", "1"], "unit": "K"}
  },
  "relations": [],
  "procedures": [
    {"key": "n_dilute", "name": "Dilute a stock", "native": true, "primary": "V1",
     "assumptions": ["C1, C2, V2 > 0", "C2 <= C1"],
     "inputs": [
       {"symbol": "C1", "kind": "molar_concentration", "meaning": "stock concentration"},
       {"symbol": "C2", "kind": "molar_concentration", "meaning": "final concentration"},
       {"symbol": "V2", "kind": "volume", "meaning": "final volume"}],
     "outputs": [{"symbol": "V1", "kind": "volume", "meaning": "volume of stock"}]},
    {"key": "n_ions", "name": "Ion potential", "native": true, "primary": "E",
     "assumptions": ["concentrations > 0", "T > 0"],
     "inputs": [
       {"symbol": "C_out", "kind": "molar_concentration", "meaning": "outside concentration"},
       {"symbol": "C_in", "kind": "molar_concentration", "meaning": "inside concentration"},
       {"symbol": "T", "kind": "temperature", "meaning": "absolute temperature"}],
     "outputs": [{"symbol": "E", "kind": "number", "meaning": "potential (inside minus outside)"}]},
    {"key": "n_abs", "name": "Absorbance ratio", "native": true, "primary": "r",
     "assumptions": ["absorbances >= 0"],
     "inputs": [
       {"symbol": "A280", "kind": "number", "meaning": "absorbance at 280 nm"},
       {"symbol": "A260", "kind": "number", "meaning": "absorbance at 260 nm"}],
     "outputs": [{"symbol": "r", "kind": "number", "meaning": "A280/A260"}]},
    {"key": "n_buffer", "name": "Buffer pH", "native": true, "primary": "pH",
     "inputs": [
       {"symbol": "A", "kind": "molar_concentration", "meaning": "conjugate base concentration"},
       {"symbol": "HA", "kind": "molar_concentration", "meaning": "weak acid concentration"}],
     "outputs": [{"symbol": "pH", "kind": "number", "meaning": "buffer pH"}]},
    {"key": "n_ligate", "name": "Insert mass", "native": true, "primary": "m_insert",
     "inputs": [
       {"symbol": "m_vector", "kind": "mass", "meaning": "mass of vector DNA"},
       {"symbol": "L_vector", "kind": "integer", "type": "integer", "meaning": "vector length in bp", "min": 1},
       {"symbol": "L_insert", "kind": "integer", "type": "integer", "meaning": "insert length in bp", "min": 1},
       {"symbol": "ratio", "kind": "number", "meaning": "insert:vector molar ratio (e.g. 3 for 3:1)"}],
     "outputs": [{"symbol": "m_insert", "kind": "mass", "meaning": "insert mass"}]},
    {"key": "n_count", "name": "Cell count", "native": true, "primary": "cells",
     "assumptions": ["dilution >= 1", "0 < E <= 1"],
     "inputs": [
       {"symbol": "colonies", "kind": "integer", "type": "integer", "meaning": "colonies counted", "min": 0},
       {"symbol": "dilution", "kind": "number",
        "meaning": "dilution factor of the counted sample (1 for undiluted, 2 for 1:1 trypan blue)"},
       {"symbol": "E", "kind": "number", "meaning": "plating efficiency (0 to 1)", "required": false}],
     "outputs": [{"symbol": "cells", "kind": "number", "meaning": "cells per mL"}]},
    {"key": "n_add", "name": "Buffer after an addition", "native": true, "primary": "pH",
     "inputs": [
       {"symbol": "pH0", "kind": "number", "meaning": "initial pH"},
       {"symbol": "added", "kind": "number", "type": "choice", "meaning": "strong acid or strong base",
        "choices": ["acid", "base"]},
       {"symbol": "mode", "kind": "number", "type": "choice", "meaning": "kind of inhibition", "required": false,
        "choices": ["competitive", "noncompetitive", "dsDNA"]}],
     "outputs": [{"symbol": "pH", "kind": "number", "meaning": "new pH"}]}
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

struct Read {
  std::string placed;  // "symbol=json; ..." in symbol order
  uint64_t unread = 0;
  std::string list_names;  // the flags of the tokens named in a list
};

// The value steps as a reading runs them: lists of names first.
Read read(std::string_view key, std::string_view question) {
  // As a reading does, with "10^-6" read as one number.
  const std::vector<QuestionToken> tokens = ask_read_whole_numbers(ask_tokenize(question), false).tokens;
  ReadingState state = reading_state_start(reader(), tokens.size());
  Reading reading;
  const Procedure* procedure = model_find_procedure(test_model(), key);
  if (procedure == nullptr) {
    ADD_FAILURE() << "no procedure " << key;
    return {};
  }
  ReadContext cx{test_model(), reader(), *procedure, tokens, state, reading};
  for (void (*step)(ReadContext&) : {read_name_lists, read_assignments, read_stated_numbers, read_choices})
    step(cx);
  Read out;
  for (const auto& [symbol, value] : state.placed) {
    if (!out.placed.empty()) out.placed += "; ";
    out.placed += symbol + "=" + json_write(input_value_to_json(value));
  }
  out.unread = reading.unread;
  for (uint8_t f : state.list_name) out.list_names += f ? '1' : '0';
  return out;
}

struct Case {
  const char* key;
  const char* question;
  const char* placed;
  uint64_t unread;
};

void expect_read(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ": " + c.question);
    const Read r = read(c.key, c.question);
    EXPECT_EQ(r.placed, c.placed);
    EXPECT_EQ(r.unread, c.unread);
  }
}

TEST(AskNameLists, ValuesGoToTheNamesInOrder) {
  expect_read({
      // After the names, past one of "are", "were", "of", "=", ":" or none
      // when two or more values follow.
      {"n_dilute", "C1, C2 and V2 are 1 M, 50 mM and 10 mL", R"j(C1="1 mol/L"; C2="50 mmol/L"; V2="10 mL")j", 0},
      {"n_dilute", "C2 and C1 were 50 mM and 1 M", R"j(C1="1 mol/L"; C2="50 mmol/L")j", 0},
      {"n_dilute", "C1, C2 = 1 M, 50 mM; V2 = 10 mL", R"j(C1="1 mol/L"; C2="50 mmol/L"; V2="10 mL")j", 0},
      {"n_dilute", "C1 and C2 1 M and 50 mM", R"j(C1="1 mol/L"; C2="50 mmol/L")j", 0},
      {"n_abs", "A280/A260 = 0.66/0.38", "A260=0.38; A280=0.66", 0},
      {"n_abs", "A260/A280: 0.38/0.66", "A260=0.38; A280=0.66", 0},
      // Before the names with "respectively" (and "for", "are" between).
      {"n_ions", "150 mM and 4 mM inside and outside, respectively", R"j(C_in="150 mmol/L"; C_out="4 mmol/L")j", 0},
      {"n_ions", "4 mM and 150 mM for C_out and C_in respectively", R"j(C_in="150 mmol/L"; C_out="4 mmol/L")j", 0},
      {"n_ions", "4 mM and 150 mM are the outside and inside, respectively",
       R"j(C_in="150 mmol/L"; C_out="4 mmol/L")j", 0},
      // A unit written after the last value only is every bare value's.
      {"n_ions", "C_out and C_in are 4 and 150 mM", R"j(C_in="150 mmol/L"; C_out="4 mmol/L")j", 0},
      {"n_ions", "C_out/C_in = 4/150 mM", R"j(C_in="150 mmol/L"; C_out="4 mmol/L")j", 0},
      // Names from the descriptions, and a noun they share.
      {"n_dilute", "stock and final concentrations of 1 M and 50 mM", R"j(C1="1 mol/L"; C2="50 mmol/L")j", 0},
      {"n_dilute", "final and stock concentrations of 50 mM and 1 M", R"j(C1="1 mol/L"; C2="50 mmol/L")j", 0},
      // A name of two inputs is the one its value fits.
      {"n_ligate", "vector and insert are 3 kb and 1 kb", "L_insert=1000; L_vector=3000", 0},
      // A capital A joined to another name is the symbol, not the article.
      {"n_buffer", "A and HA are 100 mM and 50 mM", R"j(A="100 mmol/L"; HA="50 mmol/L")j", 0},
      {"n_buffer", "HA/A = 50 mM/100 mM", R"j(A="100 mmol/L"; HA="50 mmol/L")j", 0},
  });
}

TEST(AskNameLists, OtherwiseNoneOfTheValues) {
  expect_read({
      // As many values as names, or none is placed; the values are unread.
      {"n_dilute", "C1, C2 and V2 are 1 M and 50 mM", "", 2},
      {"n_dilute", "C1 and C2 are 1 M, 50 mM and 5 mM", "", 3},
      {"n_dilute", "C1 and C2 are 1 M and 50 mM and 5 mM", "", 3},
      {"n_dilute", "C1 and C2 of 1 M", "", 1},
      {"n_abs", "A280/A260 = 1.8", "", 1},
      // Values joined otherwise than the names.
      {"n_abs", "A280/A260 of 0.66 and 0.38", "", 2},
      // A value that does not fit its name's input.
      {"n_dilute", "C1 and V2 are 50 mM and 1 M", "", 2},
      // Before the names without "respectively": no order is said, and the
      // names take no value by nearness.
      {"n_ions", "with 150 mM and 4 mM inside and outside", "", 2},
      {"n_ions", "150 mM, 4 mM and 9 mM inside and outside, respectively", "", 3},
      // "or" joins names too.
      {"n_dilute", "C1 or C2 of 5 mM", "", 1},
  });
}

TEST(AskNameLists, NamesThatAreNoList) {
  expect_read({
      // A list followed by a name: the names beside the values place them.
      {"n_dilute", "C1 and C2: C1 = 1 M, C2 = 50 mM", R"j(C1="1 mol/L"; C2="50 mmol/L")j", 0},
      // A value's noun and a name with its own value are two pairs.
      {"n_dilute", "1 M stock, C2 50 mM", R"j(C1="1 mol/L"; C2="50 mmol/L")j", 0},
      {"n_dilute", "1 M stock and C2 50 mM", R"j(C1="1 mol/L"; C2="50 mmol/L")j", 0},
      // One value right after the last name is that name's own.
      {"n_dilute", "stock, C2 50 mM", R"j(C2="50 mmol/L")j", 0},
      // A verb's form names nothing: "dilution and counted" is no list.
      {"n_count", "the 10^-6 dilution and counted 212 colonies", "colonies=212; dilution=1000000.0", 0},
  });
  // The names of a list are flagged; the values are not.
  EXPECT_EQ(read("n_dilute", "C1 and C2 are 1 M and 50 mM").list_names, "101000000");
  EXPECT_EQ(read("n_dilute", "1 M stock, C2 50 mM").list_names, "0000000");
}

TEST(AskNameLists, WrittenFormsAndRanges) {
  expect_read({
      // A dilution factor: "1:b" is b; "1:1" is what the description says;
      // "a:b" with b <= a is no factor; a negative power of ten named as a
      // dilution is its reciprocal, one not so named is none.
      // This description counts parts (1:1 is 2), so "1:10" may be 11 or 10.
      {"n_count", "212 colonies, diluted 1:10", "colonies=212", 1},
      {"n_count", "212 colonies after a 1:1000 dilution", "colonies=212", 1},
      {"n_count", "212 colonies, mixed 1:1 with trypan blue", "colonies=212; dilution=2.0", 0},
      {"n_count", "212 colonies, diluted 3:1", "colonies=212", 1},
      {"n_count", "212 colonies on the 10^-5 dilution", "colonies=212; dilution=100000.0", 0},
      {"n_count", "212 colonies, dilution 1e-4", "colonies=212; dilution=10000.0", 0},
      {"n_count", "212 colonies at 1e-4", "colonies=212", 1},
      // Outside the range: not placed by "=" nor by words. A dilution typed
      // below 1 is the dilution itself, read as its factor.
      {"n_count", "colonies = -3, dilution = 0.5", "dilution=2.0", 1},
      {"n_count", "212 colonies, dilution 10, efficiency of 1.5", "colonies=212; dilution=10.0", 1},
      {"n_count", "212 colonies, dilution 10, efficiency of 80%", "E=0.8; colonies=212; dilution=10.0", 0},
      {"n_ions", "C_out and C_in are -4 mM and 150 mM", "", 2},
      // A ratio that is no dilution reads in the order the question names:
      // "5:1 insert:vector" is 5, "1:3 vector:insert" 3; with no order
      // named, in its description's (insert:vector), as its box reads it;
      // with both named, both ways round, offered and not placed.
      {"n_ligate", "ligation at 5:1 insert:vector ratio", "ratio=5.0", 0},
      {"n_ligate", "ligation at a 1:3 vector:insert ratio", "ratio=3.0", 0},
      {"n_ligate", "ligation at a 1:3 ratio", "ratio=0.3333333333333333", 0},
      {"n_ligate", "ligation at a 2:3 ratio", "ratio=0.6666666666666666", 0},
      {"n_ligate", "ligation at a 2:3 ratio, insert:vector or vector:insert", "", 0},
  });
}

TEST(AskNameLists, ChoiceWordsInsideAName) {
  expect_read({
      {"n_add", "buffer of Tris base at pH0 8.1", "pH0=8.1", 0},
      {"n_add", "Tris-base buffer after adding strong acid", R"j(added="acid")j", 0},
      {"n_add", "acetic acid and its conjugate base, after adding base", R"j(added="base")j", 0},
      {"n_add", "the acid form after 1 mmol base is added", R"j(added="base")j", 1},
      {"n_add", "HEPES free acid, with strong base added", R"j(added="base")j", 0},
      {"n_add", "after added acid", R"j(added="acid")j", 0},
      // The input named right before its choice keeps it; a hyphenated word
      // is the choice its pieces spell; a choice written as a term of its
      // own stays that choice after any word.
      {"n_add", "added base, mode competitive", R"j(added="base"; mode="competitive")j", 0},
      {"n_add", "added base, a non-competitive one", R"j(added="base"; mode="noncompetitive")j", 0},
      {"n_add", "added base, plasmid dsDNA", R"j(added="base"; mode="dsDNA")j", 0},
  });
}

}}  // namespace
}  // namespace qd
