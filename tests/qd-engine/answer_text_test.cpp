// The Answer's JSON text written directly (answer_json_text) against its
// value tree written by json_write (answer_to_json), over Answers of every
// maker and outcome, values of every JSON kind, numbers that are not finite
// and texts that need escapes; and the constant members written once with
// the texts an Answer shares with its procedure.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "json/json.h"
#include "pack/pack.h"
#include "solve/engine.h"
#include "solve/request.h"
#include "../support/test_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

constexpr const char* kPack = R"json({
  "model": "answer_text_test",
  "kinds": {"volume": {"dim": ["0", "3"], "unit": "m^3"}},
  "relations": [],
  "procedures": [
    {
      "key": "t_dilution", "name": "Dilution \"C1 V1\" \u00e9", "method": "V1 = C2 V2 / C1\n",
      "primary": "V1", "assumptions": ["volumes add", "", "tab\there"],
      "inputs": [{"symbol": "C1", "kind": "number", "meaning": "stock"}],
      "outputs": [
        {"symbol": "V1", "kind": "volume", "meaning": "volume of stock"},
        {"symbol": "f", "kind": "number", "meaning": "factor"}
      ]
    },
    {"key": "t_bare", "primary": "x"}
  ]
})json";

const Model& test_model() {
  static const Model model = load_test_model(kPack);
  return model;
}

const Procedure& dilution() { return test_model().procedures[0]; }
const Procedure& bare() { return test_model().procedures[1]; }

std::string tree_text(const Answer& a) { return json_write(answer_to_json(a)); }

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::string kAwkward = "say \"hi\"\\ \x01\x1f\n\t caf\xC3\xA9 \xF0\x9F\x98\x80 bad\xFF\xC3";

Answer solved_dilution(std::vector<AnswerValue> values, double residual = 0.0) {
  return finish_solved(dilution(), std::move(values), residual,
                       {{"C1", 2.5}, {"V2", kNaN}, {"x", -0.0}, {"y", 1e16}, {"z", 5e-324}},
                       {{"note", "a text input"}}, test_model());
}

std::vector<Answer> sample_answers() {
  std::vector<Answer> all;
  for (std::string_view outcome :
       {kOutcomeSolved, kOutcomeNeedsInput, kOutcomeInvalidInput, kOutcomeUnrecognizedFormat,
        kOutcomeAmbiguous, kOutcomeOutOfScope, kOutcomeInternalError}) {
    all.push_back(answer_with_outcome(outcome, "a message for " + std::string(outcome)));
  }
  all.push_back(answer_with_outcome(kOutcomeInvalidInput, kAwkward));
  all.push_back(answer_with_outcome("", ""));
  all.push_back(answer_internal_error());
  all.push_back(answer_procedure_invalid(dilution(), {{"C1", kInf}, {"V", -kInf}, {kAwkward, 0.1}},
                                         "the condition C1 > 0 does not hold"));
  QuantityKind concentration;
  concentration.name = "molar_concentration";
  concentration.unit = "mol/m^3";
  all.push_back(answer_unreadable_input(InputValue::from_text("ab\"c"), concentration, "C1"));

  // Solved, with values of every JSON kind and units present and empty.
  const JsonValue list = parse(R"([1, "two", [3.50, null], {"k": false}])");
  all.push_back(solved_dilution({{"V1", JsonValue(5e-7), "m^3"},
                                 {"f", parse("1e400"), ""},
                                 {"s", JsonValue(kAwkward), kAwkward},
                                 {"l", list, "x"},
                                 {"n", JsonValue(), ""},
                                 {"b", JsonValue(true), ""},
                                 {"i", JsonValue(-42), ""},
                                 {"o", parse(R"({})"), ""}}));
  // A primary that is no finite number leaves no value.
  all.push_back(solved_dilution({{"V1", JsonValue("text"), "m^3"}}));
  // A failed self-check keeps the constants and drops the values.
  all.push_back(solved_dilution({{"V1", JsonValue(1.0), "m^3"}}, 1.0));
  all.push_back(solved_dilution({{"V1", JsonValue(1.0), "m^3"}}, kNaN));
  all.push_back(finish_solved(bare(), {{"x", JsonValue(2.0), ""}}, 0.0, {}, {}, test_model()));

  // Built by hand: values that are not finite, present but empty texts.
  for (double x : {kNaN, kInf, -kInf, -0.0, 0.0, 1e16, 1e15, 1.5e-7, 0.00001, -123.456, 5e-324,
                   std::numeric_limits<double>::max()}) {
    Answer a = answer_with_outcome(kOutcomeSolved, "");
    a.value = x;
    a.unit = "";
    a.solved_for = "";
    a.target = "";
    a.si = {{"x", x}};
    a.values = {{"x", JsonValue(x), ""}};
    all.push_back(std::move(a));
  }
  Answer texts;
  texts.outcome = kAwkward;
  texts.message = kAwkward;
  texts.unit = kAwkward;
  texts.solved_for = kAwkward;
  texts.target = kAwkward;
  texts.texts = answer_texts_make(kAwkward, {kAwkward, "", kAwkward}, kAwkward, kAwkward);
  all.push_back(std::move(texts));
  // Texts longer than the writer's buffer, and many short pieces that fill
  // it again and again, at every offset.
  for (size_t length : {1000u, 1023u, 1024u, 1025u, 3000u}) {
    Answer big = answer_with_outcome(kOutcomeSolved, std::string(length, 'm'));
    big.unit = std::string(length, 'u') + "\n";
    for (int i = 0; i < 150; ++i) {
      big.si.push_back({"s" + std::to_string(i), i * 0.1});
      big.values.push_back({std::string(i % 7, 'v'), JsonValue(1.0 / (i + 3)), i % 2 ? "m" : ""});
    }
    big.texts = answer_texts_make("", {}, std::string(length, 'n'), "");
    all.push_back(std::move(big));
  }
  // Only the later constant members.
  Answer tail = answer_with_outcome(kOutcomeSolved, "");
  tail.texts = answer_texts_make("", {}, "", "y = x");
  all.push_back(tail);
  tail.texts = answer_texts_make("", {"one"}, "", "y = x");
  all.push_back(tail);
  return all;
}

TEST(AnswerText, EqualsTheTreeWrittenByJsonWrite) {
  const std::vector<Answer> answers = sample_answers();
  for (size_t i = 0; i < answers.size(); ++i) {
    const Answer& a = answers[i];
    const std::string want = tree_text(a);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(answer_json_text(a), want) << "answer " << i;
  }
}

// Whole numbers below 2^53 and short decimals take a shorter road to their
// float text than other doubles; the text must be the same to the byte.
TEST(AnswerText, ShortNumbersWriteAsEveryOtherDouble) {
  std::vector<double> xs = {0.0, -0.0, 1.0, -1.0, 10.0, 1000.0, 1e15, -1e15, 999999999999999.0,
                            9007199254740991.0, -9007199254740991.0, 9007199254740992.0,
                            9007199254740994.0, 1e16, 1e17, 123456789012345.0, 0.5, -2.5,
                            4503599627370495.5, 1e-300, 5e-324, kInf, -kInf, kNaN,
                            std::numeric_limits<double>::max()};
  std::mt19937_64 random(12345);
  for (int i = 0; i < 20000; ++i) {
    const int bits = static_cast<int>(random() % 64);
    const double whole = static_cast<double>(random() >> (63 - bits % 63)) * (i % 2 ? -1.0 : 1.0);
    xs.push_back(whole);
    xs.push_back(std::ldexp(whole, static_cast<int>(random() % 21) - 10));  // some not whole
    xs.push_back(std::nextafter(whole, 0.0));
  }
  // Decimals of 1 to 17 digits at every scale, and numbers next to them.
  for (int i = 0; i < 40000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    uint64_t m = random() % 100000000000000000ULL;
    while (m >= 10 && std::to_string(m).size() > static_cast<size_t>(digits)) m /= 10;
    const int exponent = static_cast<int>(random() % 60) - 35;
    const double x = std::stod(std::to_string(m) + "e" + std::to_string(exponent)) * (i % 3 ? 1 : -1);
    xs.push_back(x);
    xs.push_back(std::nextafter(x, kInf));
  }
  for (const char* text : {"1e-05", "0.00001", "0.0001", "1e-06", "1.5e-06", "9.99999e-06", "0.1", "0.2",
                           "0.3", "7.21", "0.13799", "60.7661064127", "5e-7", "9.5e-6",
                           "1e-22", "1.5e-22", "9e-23", "123456789012345e-10", "999999999999999.9",
                           "99999999999999.99", "0.30000000000000004", "1e15", "1e14"}) {
    xs.push_back(std::stod(text));
  }
  Answer a = answer_with_outcome(kOutcomeSolved, "");
  for (double x : xs) a.si.push_back({"x", x});
  a.value = 1e15;
  EXPECT_EQ(answer_json_text(a), tree_text(a));
  for (double x : xs) {
    a.value = x;
    a.si.resize(1);
    a.si[0].value = x;
    ASSERT_EQ(answer_json_text(a), tree_text(a)) << x;
  }
}

TEST(AnswerText, TheTextOfSolvedAndFailedAnswers) {
  // Spot checks of the form itself, beside the comparison with the tree.
  EXPECT_EQ(answer_json_text(answer_internal_error()),
            R"({"outcome":"INTERNAL_ERROR","message":")" + std::string(kMessageInternalError) +
                R"(","value":null,"unit":null})");
  EXPECT_EQ(answer_json_text(solved_dilution({{"V1", JsonValue(5e-7), "m^3"}, {"f", parse("20"), ""}})),
            R"({"outcome":"SOLVED","message":"","value":5e-7,"unit":"m^3","solved_for":"V1",)"
            R"("si":[["C1",2.5],["V2",null],["x",0.0],["y",1e+16],["z",5e-324]],)"
            R"("values":[["V1",5e-7,"m^3"],["f",20,""]],"target":"V1","phrase":"volume of stock",)"
            R"("assumptions":["volumes add","","tab\there"],"name":"Dilution \"C1 V1\" )"
            "\xC3\xA9"
            R"(","equation":"V1 = C2 V2 / C1\n"})");
}

// A refusal's code and inputs follow the unit, in both writers, and read
// back; a code the reader does not know is no refusal.
TEST(AnswerText, ARefusalIsWrittenAfterTheUnitAndReadBack) {
  const Refusal refusal{RefusalCode::NotPositive, {"C1", "V2"}};
  const Answer refused =
      answer_with_outcome(kOutcomeInvalidInput, "C1 and V2 must be a positive number.",
                          std::make_shared<const Refusal>(refusal));
  const std::string text = answer_json_text(refused);
  EXPECT_EQ(text, R"({"outcome":"INVALID_INPUT","message":"C1 and V2 must be a positive number.",)"
                  R"("value":null,"unit":null,"refusal":"not_positive","refusal_inputs":["C1","V2"]})");
  EXPECT_EQ(text, json_write(answer_to_json(refused)));
  const JsonParseResult parsed = json_parse(text);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(answer_refusal_from_json(*parsed), refusal);
  EXPECT_FALSE(answer_refusal_from_json(*json_parse(R"({"refusal":"too_blue"})")).has_value());
  EXPECT_FALSE(answer_refusal_from_json(*json_parse(R"({"message":"x"})")).has_value());
  // Every code's name reads back as the code.
  for (uint8_t c = 0; c <= static_cast<uint8_t>(RefusalCode::UnequalLengths); ++c) {
    const RefusalCode code = static_cast<RefusalCode>(c);
    EXPECT_EQ(refusal_code_from_name(refusal_code_name(code)), code) << refusal_code_name(code);
  }
}

TEST(AnswerText, LoaderWritesEachProceduresConstantMembersOnce) {
  ASSERT_NE(dilution().answer_texts, nullptr);
  EXPECT_EQ(dilution().answer_texts->json,
            R"(,"phrase":"volume of stock","assumptions":["volumes add","","tab\there"],)"
            R"("name":"Dilution \"C1 V1\" )"
            "\xC3\xA9"
            R"(","equation":"V1 = C2 V2 / C1\n")");
  EXPECT_EQ(bare().answer_texts->json, "");
}

// Every Answer of a procedure shares the procedure's one record of its
// texts; one built without a loader's record gets texts of its own that
// say the same.
TEST(AnswerText, SolvedAnswersShareTheProceduresTexts) {
  const Answer solved = solved_dilution({{"V1", JsonValue(5e-7), "m^3"}});
  EXPECT_EQ(solved.texts, dilution().answer_texts);
  EXPECT_EQ(answer_clone(solved).texts, dilution().answer_texts);

  Procedure unloaded = dilution();
  unloaded.answer_texts = nullptr;
  const Answer own = finish_solved(unloaded, {{"V1", JsonValue(5e-7), "m^3"}}, 0.0, {}, {}, test_model());
  ASSERT_NE(own.texts, nullptr);
  EXPECT_NE(own.texts, dilution().answer_texts);
  EXPECT_EQ(own.texts->json, dilution().answer_texts->json);
  EXPECT_EQ(own.name(), dilution().name);
  EXPECT_EQ(own.equation(), dilution().method);
  EXPECT_EQ(own.phrase(), "volume of stock");
  EXPECT_EQ(own.assumptions(), dilution().assumptions);
  EXPECT_EQ(answer_json_text(own), tree_text(own));

  // An Answer without texts shows none.
  const Answer bare_answer = answer_internal_error();
  EXPECT_EQ(bare_answer.texts, nullptr);
  EXPECT_EQ(bare_answer.name(), "");
  EXPECT_TRUE(bare_answer.assumptions().empty());
}

}}  // namespace
}  // namespace qd
