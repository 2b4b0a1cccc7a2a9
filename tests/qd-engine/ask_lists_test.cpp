// Lists of numbers in a question, read against the capabilities of a small
// pack of the test's own: runs of numbers and written lists, which tokens
// they consume, which list input each lands on (by the words before it, or
// in input order), and what is left as unread or doubtful.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask_lists.h"
#include "ask/ask_model.h"
#include "ask/ask_reading.h"
#include "ask/ask_reading_state.h"
#include "text/tokens.h"
#include "json/json.h"
#include "pack/pack.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "ask_lists_test",
  "kinds": {},
  "relations": [],
  "procedures": [
    {"key": "l_growth", "name": "Growth fit", "primary": "r",
     "inputs": [{"symbol": "t", "kind": "number", "meaning": "sampling times in hours", "type": "vector"}],
     "outputs": [{"symbol": "r", "kind": "number", "meaning": "growth rate"}]},
    {"key": "l_kinetics", "name": "Kinetics fit", "primary": "Vmax",
     "inputs": [
       {"symbol": "S", "kind": "number", "meaning": "substrate concentrations", "type": "vector"},
       {"symbol": "v", "kind": "number", "meaning": "initial rates", "type": "vector"}],
     "outputs": [{"symbol": "Vmax", "kind": "number", "meaning": "maximum rate"}]},
    {"key": "l_curve", "name": "Standard curve", "primary": "m",
     "inputs": [
       {"symbol": "quantity", "kind": "number", "meaning": "quantities of the standards (copies)", "type": "vector"},
       {"symbol": "Ct", "kind": "number", "meaning": "measured Ct of each standard", "type": "vector"}],
     "outputs": [{"symbol": "m", "kind": "number", "meaning": "slope"}]},
    {"key": "l_plain", "name": "Plain sum", "primary": "s",
     "inputs": [{"symbol": "a", "kind": "number", "meaning": "first addend"},
                {"symbol": "b", "kind": "number", "meaning": "second addend"}],
     "outputs": [{"symbol": "s", "kind": "number", "meaning": "sum"}]},
    {"key": "l_graph", "name": "Graph walk", "primary": "n",
     "inputs": [
       {"symbol": "E", "kind": "number", "meaning": "graph edges", "type": "edges"},
       {"symbol": "w", "kind": "number", "meaning": "edge weights", "type": "vector"}],
     "outputs": [{"symbol": "n", "kind": "number", "meaning": "path length"}]},
    {"key": "l_optional", "name": "Optional grid", "primary": "m",
     "inputs": [
       {"symbol": "M", "kind": "number", "meaning": "grid", "type": "matrix", "required": false},
       {"symbol": "y", "kind": "number", "meaning": "readings", "type": "vector"}],
     "outputs": [{"symbol": "m", "kind": "number", "meaning": "mean"}]}
  ],
  "forms": [],
  "labels": {}, "terms": {}, "skipped": []
})json";

const Model& test_model() {
  static const Model model = load_test_model(kPack);
  return model;
}

const ReaderModel& reader_model() {
  static const ReaderModel rm = ask_build_model(test_model());
  return rm;
}

const Procedure& procedure(const std::string& key) {
  for (const Procedure& p : test_model().procedures) {
    if (p.key == key) return p;
  }
  throw std::runtime_error("no procedure " + key);
}

// What one reading's list step leaves behind.
struct ListOutcome {
  std::vector<std::pair<std::string, std::string>> placed;  // symbol, JSON text; by symbol
  std::string consumed;  // the consumed tokens' texts, joined by blanks
  uint64_t unread = 0;
  std::vector<std::string> doubts;
};

ListOutcome read_lists(const std::string& key, const std::vector<QuestionToken>& tokens,
                       const std::vector<std::string>& preplaced = {},
                       const std::vector<size_t>& preconsumed = {}) {
  ReadingState state = reading_state_start(reader_model(), tokens.size());
  for (size_t i : preconsumed) state.consumed.at(i) = 1;
  for (const std::string& symbol : preplaced) state.placed.emplace(symbol, InputValue::from_int(1));
  Reading reading;
  reading.key = key;
  ReadContext cx{test_model(), reader_model(), procedure(key), tokens, state, reading};
  read_value_lists(cx);

  ListOutcome out;
  for (const auto& [symbol, value] : state.placed) {
    if (std::find(preplaced.begin(), preplaced.end(), symbol) != preplaced.end()) continue;
    const JsonValue* json = value.as_json();
    out.placed.emplace_back(symbol, json ? json_write(*json) : "<not json>");
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (state.consumed[i] == 0) continue;
    if (!out.consumed.empty()) out.consumed += ' ';
    out.consumed += tokens[i].text;
  }
  out.unread = reading.unread;
  out.doubts = reading.doubts;
  return out;
}

// The JSON text of a list as the engine writes it, from the test's own text.
std::string json_text(const char* text) { return json_write(parse(text)); }

constexpr const char* kPairs = "points written as pairs are read only by a documented form";
constexpr const char* kNotNumbers = "a list that is not a list of numbers";
constexpr const char* kWhich = "which list is which is not clear from the words before them";

struct ListCase {
  const char* name;
  const char* key;
  const char* question;
  std::vector<std::pair<const char*, const char*>> placed;  // symbol, JSON; by symbol
  const char* consumed;
  uint64_t unread;
  std::vector<std::string> doubts;
  std::vector<std::string> preplaced = {};
};

class ListReadingTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListReadingTest, PlacesConsumesAndCounts) {
  const ListCase& c = GetParam();
  const ListOutcome out = read_lists(c.key, ask_tokenize(c.question), c.preplaced);
  std::vector<std::pair<std::string, std::string>> want;
  for (const auto& [symbol, json] : c.placed) want.emplace_back(symbol, json_text(json));
  EXPECT_EQ(out.placed, want) << c.question;
  EXPECT_EQ(out.consumed, c.consumed) << c.question;
  EXPECT_EQ(out.unread, c.unread) << c.question;
  EXPECT_EQ(out.doubts, c.doubts) << c.question;
}

// Numbers of a run are written as floats ("0.0"); a written list keeps the
// numbers' own texts ("1").
INSTANTIATE_TEST_SUITE_P(
    Cases, ListReadingTest,
    ::testing::Values(
        // Runs of numbers; a unit after the last is the list's, read with it.
        ListCase{"run_with_and", "l_growth", "times 0, 1, 2 and 4 h",
                 {{"t", "[0.0, 1.0, 2.0, 4.0]"}}, "0 1 2 4 h", 0, {}},
        ListCase{"run_with_comma_and", "l_growth", "times 0.5, 1, 2, and 4 h",
                 {{"t", "[0.5, 1.0, 2.0, 4.0]"}}, "0.5 1 2 4 h", 0, {}},
        ListCase{"run_of_commas_only", "l_growth", "times 3, 1, 2 h",
                 {{"t", "[3.0, 1.0, 2.0]"}}, "3 1 2 h", 0, {}},
        ListCase{"and_ends_the_run", "l_growth", "times 1, 2 and 3 and 4 h",
                 {{"t", "[1.0, 2.0, 3.0]"}}, "1 2 3", 0, {}},
        ListCase{"capitalised_and", "l_growth", "times 1, 2 And 3",
                 {{"t", "[1.0, 2.0, 3.0]"}}, "1 2 3", 0, {}},
        // A number beyond the doubles is no value: the list is not placed.
        ListCase{"number_past_finite_range_is_unread", "l_growth", "times 1, 1e400 and 3", {}, "1 1e400 3", 1, {}},
        ListCase{"two_numbers_are_no_list", "l_growth", "times 1, 2 h", {}, "", 0, {}},
        ListCase{"no_separators_no_list", "l_growth", "times 1 2 3", {}, "", 0, {}},
        ListCase{"and_before_a_comma_ends_the_run", "l_growth", "values 1, 2 and 3, 4", {}, "", 0, {}},
        ListCase{"no_list_input_gathers_no_run", "l_plain", "add 1, 2, 3 and 4", {}, "", 0, {}},

        // Written lists.
        ListCase{"written_list", "l_growth", "times [0.5, 1, 2]", {{"t", "[0.5, 1, 2]"}},
                 "[0.5, 1, 2]", 0, {}},
        ListCase{"one_parenthesised_list", "l_growth", "times (0.5, 1, 2)", {{"t", "[0.5, 1, 2]"}},
                 "(0.5, 1, 2)", 0, {}},
        ListCase{"written_list_without_list_input", "l_plain", "add [1, 2] to 1, 2, 3", {},
                 "[1, 2]", 1, {}},
        ListCase{"unreadable_list", "l_growth", "times [a, b, c]", {}, "[a, b, c]", 0, {kNotNumbers}},
        ListCase{"unreadable_list_then_run", "l_growth", "times [a, b] then 1, 2, 3",
                 {{"t", "[1.0, 2.0, 3.0]"}}, "[a, b] 1 2 3", 0, {kNotNumbers}},
        ListCase{"more_lists_than_inputs", "l_growth", "values [1, 2] and [3, 4]", {{"t", "[1, 2]"}},
                 "[1, 2] [3, 4]", 1, {}},
        // A word spoke for the input, yet the other list has none to go to.
        ListCase{"more_lists_than_inputs_after_a_telling_word", "l_growth", "times [1, 2] and [3, 4]",
                 {{"t", "[1, 2]"}}, "[1, 2] [3, 4]", 1, {kWhich}},

        // Two lists for two inputs.
        ListCase{"words_place_each_list", "l_kinetics",
                 "substrate concentrations [1, 2, 4] and initial rates [0.5, 0.8, 1.1]",
                 {{"S", "[1, 2, 4]"}, {"v", "[0.5, 0.8, 1.1]"}}, "[1, 2, 4] [0.5, 0.8, 1.1]", 0, {}},
        ListCase{"words_place_against_input_order", "l_kinetics",
                 "initial rates [0.5, 0.8, 1.1] and substrate concentrations [1, 2, 4]",
                 {{"S", "[1, 2, 4]"}, {"v", "[0.5, 0.8, 1.1]"}}, "[0.5, 0.8, 1.1] [1, 2, 4]", 0, {}},
        // Two inputs that take the same lists and no word that tells them
        // apart: neither list is placed (input order would be a guess).
        ListCase{"silent_words_no_guess", "l_kinetics", "data [1, 2, 4] and [0.5, 0.8, 1.1]",
                 {}, "[1, 2, 4] [0.5, 0.8, 1.1]", 2, {}},
        ListCase{"unclear_words_no_guess_with_doubt", "l_kinetics",
                 "rates [1, 2, 4] and rates [0.5, 0.8, 1.1]",
                 {}, "[1, 2, 4] [0.5, 0.8, 1.1]", 2, {kWhich}},
        ListCase{"runs_placed_by_words", "l_kinetics",
                 "initial rates 0.5, 0.8 and 1.1 for substrate concentrations 1, 2 and 4",
                 {{"S", "[1.0, 2.0, 4.0]"}, {"v", "[0.5, 0.8, 1.1]"}}, "0.5 0.8 1.1 1 2 4", 0, {}},
        // A word the two inputs share ("standards") does not hide the name
        // of one of them ("Ct"), nor the noun after a run ("copies").
        ListCase{"lists_named_by_symbol_and_noun", "l_curve",
                 "standards of 1e8, 1e7 and 1e6 copies gave Ct values of 10.1, 13.5 and 16.9",
                 {{"Ct", "[10.1, 13.5, 16.9]"}, {"quantity", "[100000000.0, 10000000.0, 1000000.0]"}},
                 "1e8 1e7 1e6 10.1 13.5 16.9", 0, {}},
        ListCase{"lists_named_after_each_other", "l_curve",
                 "Ct values of 10.1, 13.5 and 16.9 for standards of 1e8, 1e7 and 1e6 copies",
                 {{"Ct", "[10.1, 13.5, 16.9]"}, {"quantity", "[100000000.0, 10000000.0, 1000000.0]"}},
                 "10.1 13.5 16.9 1e8 1e7 1e6", 0, {}},
        ListCase{"two_parenthesised_lists", "l_kinetics", "(1, 2, 4) and (0.5, 0.8, 1.1)",
                 {}, "(1, 2, 4) (0.5, 0.8, 1.1)", 2, {kPairs, kPairs}},
        ListCase{"placed_input_is_passed_over", "l_kinetics", "values [1, 2, 4]",
                 {{"v", "[1, 2, 4]"}}, "[1, 2, 4]", 0, {}, {"S"}},

        // Depth against the input's type.
        ListCase{"depth_two_fits_edges", "l_graph", "edges [[0, 1], [1, 2]]",
                 {{"E", "[[0, 1], [1, 2]]"}}, "[[0, 1], [1, 2]]", 0, {}},
        ListCase{"required_input_of_other_depth", "l_graph", "values [1, 2, 3]", {}, "[1, 2, 3]", 1, {}},
        // The refused list holds the cursor on the required input, so the
        // second list does not reach the vector after it either.
        ListCase{"required_input_holds_the_cursor", "l_graph", "values [1, 2, 3] and [4, 5]", {},
                 "[1, 2, 3] [4, 5]", 2, {}},
        ListCase{"optional_input_of_other_depth_passed_over", "l_optional", "values [1, 2, 3]",
                 {{"y", "[1, 2, 3]"}}, "[1, 2, 3]", 0, {}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Tokens an earlier step read are neither read again nor joined to a run;
// the pairs note still counts every parenthesised list of the question.
TEST(ListReading, TokensReadBeforeAreLeftAlone) {
  struct Case {
    const char* key;
    const char* question;
    std::vector<size_t> preconsumed;
    std::vector<std::pair<std::string, std::string>> placed;
    std::string consumed;
    std::vector<std::string> doubts;
    uint64_t unread = 0;
  };
  const Case cases[] = {
      // The one list left fits both inputs alike: it is not placed.
      {"l_kinetics", "(1, 2, 4) and (0.5, 0.8, 1.1)", {0}, {}, "(1, 2, 4) (0.5, 0.8, 1.1)", {kPairs}, 1},
      {"l_growth", "times 1, 2, 3, 4", {5}, {}, "3", {}},
      {"l_growth", "times 1, 2, 3, 4, 5", {1}, {{"t", json_text("[2.0, 3.0, 4.0, 5.0]")}}, "1 2 3 4 5", {}},
  };
  for (const Case& c : cases) {
    const ListOutcome out = read_lists(c.key, ask_tokenize(c.question), {}, c.preconsumed);
    EXPECT_EQ(out.placed, c.placed) << c.question;
    EXPECT_EQ(out.consumed, c.consumed) << c.question;
    EXPECT_EQ(out.unread, c.unread) << c.question;
    EXPECT_EQ(out.doubts, c.doubts) << c.question;
  }
}

QuestionToken number_token(size_t n) {
  return QuestionToken{std::to_string(n), std::to_string(n), static_cast<double>(n), true, TokenKind::number};
}

QuestionToken comma_token() { return QuestionToken{",", ",", std::nan(""), false, TokenKind::symbol}; }

// A question cannot tokenise into a run this long, so the tokens are made
// by hand: a run ends after its 2000th number, and the rest starts a run of
// its own.
TEST(ListRunCap, LongRunSplitsAfterTheCap) {
  constexpr size_t kNumbers = 2003;
  std::vector<QuestionToken> tokens;
  for (size_t i = 0; i < kNumbers; ++i) {
    if (i > 0) tokens.push_back(comma_token());
    tokens.push_back(number_token(i));
  }
  ReadingState state = reading_state_start(reader_model(), tokens.size());
  Reading reading;
  reading.key = "l_growth";
  ReadContext cx{test_model(), reader_model(), procedure("l_growth"), tokens, state, reading};
  read_value_lists(cx);

  // The first 2000 numbers are one list, for the one list input; the
  // three after them a second list, which no input is left to take.
  ASSERT_EQ(state.placed.size(), 1u);
  const JsonArray* first = state.placed.at("t").as_json()->as_array();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size(), 2000u);
  EXPECT_EQ(first->back(), JsonValue(1999.0));
  EXPECT_EQ(reading.unread, 1u);
  for (size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(state.consumed[i] != 0, tokens[i].kind == TokenKind::number) << "token " << i;
  }
}

TEST(ListRunCap, RestShorterThanThreeStaysUnread) {
  constexpr size_t kNumbers = 2002;
  std::vector<QuestionToken> tokens;
  for (size_t i = 0; i < kNumbers; ++i) {
    if (i > 0) tokens.push_back(comma_token());
    tokens.push_back(number_token(i));
  }
  const ListOutcome out = read_lists("l_growth", tokens);
  ASSERT_EQ(out.placed.size(), 1u);
  // The last two numbers are left for the single values.
  const std::string tail = "1998 1999";
  ASSERT_GE(out.consumed.size(), tail.size());
  EXPECT_EQ(out.consumed.substr(out.consumed.size() - tail.size()), tail);
  EXPECT_EQ(out.unread, 0u);
}

}}  // namespace
}  // namespace qd
