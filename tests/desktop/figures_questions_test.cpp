// The figures of every example question: the question reader writes a unit
// in parentheses ("26 (umol/L)") where the form writes it plainly
// ("26 umol/L"), and the figures of an answer must not depend on which way
// its inputs were typed: the same values give the same figures, captions
// and documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <regex>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "data/data.h"
#include "json/json.h"
#include "solve/request.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using desktop::data_model_table;

std::string figures_of(const Model& model, const JsonValue& request) {
  return figures_for_request(model, json_write(request), std::nullopt,
                             [] { return std::chrono::nanoseconds(0); });
}

size_t count_of(const std::string& figures) {
  JsonParseResult parsed = json_parse(figures);
  return parsed.ok() && parsed->as_array() ? parsed->as_array()->size() : 0;
}

// The request with every input "number (unit)" written "number unit", as
// the form writes it; how many were rewritten.
size_t write_as_the_form(JsonValue& request) {
  static const std::regex parenthesised(
      R"(^\s*([-+]?[0-9.]+(?:[eE][-+]?[0-9]+)?)\s*\((.+)\)\s*$)");
  JsonValue* inputs = nullptr;
  if (JsonObject* object = request.as_object()) inputs = object->find("inputs");
  if (inputs == nullptr || inputs->as_object() == nullptr) return 0;
  size_t rewritten = 0;
  for (JsonMember& m : inputs->as_object()->members) {
    const std::string* text = m.value.as_string();
    std::smatch match;
    if (text == nullptr || !std::regex_match(*text, match, parenthesised)) continue;
    m.value = JsonValue(match[1].str() + " " + match[2].str());
    ++rewritten;
  }
  return rewritten;
}

std::vector<std::string> example_questions(const Model& model) {
  std::vector<std::string> out;
  for (const Procedure& p : model.procedures) out.insert(out.end(), p.questions.begin(), p.questions.end());
  for (const Formula& f : model.formulas) out.insert(out.end(), f.examples.begin(), f.examples.end());
  return out;
}

TEST(FiguresQuestions, TheReadersRequestDrawsTheFormsFigures) {
  const Model& model = data_model_table().front().model();
  size_t solved = 0, rewritten = 0, asked_figures = 0, typed_figures = 0;
  for (const std::string& question : example_questions(model)) {
    const JsonValue out = ask_answer(model, question);
    const JsonValue* outcome = out.find("outcome");
    const JsonValue* request = out.find("request");
    if (outcome == nullptr || outcome->as_string() == nullptr || *outcome->as_string() != "SOLVED" ||
        request == nullptr || !request->is_object()) {
      continue;
    }
    ++solved;
    JsonValue typed = *request;
    const size_t n = write_as_the_form(typed);
    if (n == 0) continue;
    rewritten += n;
    SCOPED_TRACE(question);
    const std::string from_question = figures_of(model, *request);
    const std::string from_form = figures_of(model, typed);
    asked_figures += count_of(from_question);
    typed_figures += count_of(from_form);
    EXPECT_EQ(count_of(from_question), count_of(from_form));
    // The documents are long: where they part is shown, not the whole.
    const auto [q, f] = std::mismatch(from_question.begin(), from_question.end(), from_form.begin(),
                                      from_form.end());
    EXPECT_TRUE(q == from_question.end() && f == from_form.end())
        << "from the question: ..." << std::string(q, q + std::min<std::ptrdiff_t>(120, from_question.end() - q))
        << "\nfrom the form:     ..." << std::string(f, f + std::min<std::ptrdiff_t>(120, from_form.end() - f));
  }
  // The reader does write units in parentheses, and the form's figures are
  // many: the comparison above is not an empty one.
  EXPECT_GT(solved, 150u);
  EXPECT_GT(rewritten, 50u);
  EXPECT_GT(typed_figures, 50u);
  EXPECT_EQ(asked_figures, typed_figures);
}

// The Hill equation as the reader fills it: both concentrations swept.
TEST(FiguresQuestions, AUnitInParenthesesIsSwept) {
  const Model& model = data_model_table().front().model();
  const auto request = [](const char* unit_text) {
    return json_parse(std::string(R"({"key":"cmb_hill_equation","inputs":{"K":"26 )") + unit_text +
                      R"(","L":"26 )" + unit_text + R"(","n":"2.8"},"target":null})");
  };
  const JsonParseResult asked = request("(umol/L)");
  const JsonParseResult typed = request("umol/L");
  ASSERT_TRUE(asked.ok() && typed.ok());
  const std::string from_form = figures_of(model, *typed);
  EXPECT_GE(count_of(from_form), 2u);
  EXPECT_EQ(figures_of(model, *asked), from_form);
}

}}  // namespace
}  // namespace qd
