// Questions that the lexicon route or a documented formula question reads
// completely, answered end to end: the family is solved for the asked
// symbol from the values as the question writes them (implied ones
// included) and the documented values in SI.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "ask/ask.h"
#include "json/json.h"
#include "../support/lexicon_pack.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

std::string text_of(const JsonValue* v) { return v == nullptr ? "<absent>" : json_write(*v); }

TEST(LexiconSolved, CompleteReadingsAreSolvedForTheAskedSymbol) {
  struct Case {
    const char* question;
    const char* reading;     // "reader" or "form"
    const char* capability;
    const char* target;
    double value;            // SI
    const char* unit;
  };
  const Case cases[] = {
      {"A car starts at 2 m/s and accelerates at 3 m/s^2 for 4 s in a straight line. What is the "
       "final speed?",
       "reader", "uniform_acceleration", "v", 14.0, "m/s"},
      // The implied initial speed "0.0 m/s" is read by solve like a typed one.
      {"A car starts from rest and accelerates at 2 m/s^2 for 5 s in a straight line. What is the "
       "final speed?",
       "reader", "uniform_acceleration", "v", 10.0, "m/s"},
      // Solved for a symbol that is not the family's left-hand side.
      {"How long does a car take from an initial speed of 2 m/s to a final speed of 14 m/s at "
       "3 m/s^2 in a straight line?",
       "reader", "uniform_acceleration", "t", 4.0, "s"},
      // Documented: typed v0 and a, the documented time (4 s, in SI).
      {"Uniform acceleration: v0 = 5 m/s, a = 2 m/s^2, t = 4 s. What is v?", "form",
       "uniform_acceleration", "v", 13.0, "m/s"},
  };
  const Model& model = lexicon_test_model();
  for (const Case& c : cases) {
    const JsonValue out = ask_answer(model, c.question);
    SCOPED_TRACE(std::string(c.question) + "\n" + json_write(out));
    EXPECT_EQ(text_of(out.find("outcome")), R"("SOLVED")");
    EXPECT_EQ(text_of(out.find("reading")), std::string("\"") + c.reading + "\"");
    EXPECT_EQ(text_of(out.find("capability")), std::string("\"") + c.capability + "\"");
    EXPECT_EQ(text_of(out.find("target")), std::string("\"") + c.target + "\"");
    const JsonValue* answer = out.find("answer");
    ASSERT_NE(answer, nullptr);
    const JsonValue* value = answer->find("value");
    ASSERT_NE(value, nullptr);
    const std::optional<double> got = value->finite_number();
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(*got, c.value, 1e-12 * c.value);
    EXPECT_EQ(text_of(answer->find("unit")), std::string("\"") + c.unit + "\"");
  }
}

// A documented quadratic with other coefficients: the typed texts reach
// solve in SI, and both roots are offered rather than one chosen.
TEST(LexiconSolved, DocumentedQuadraticWithOtherCoefficients) {
  const JsonValue out =
      ask_answer(lexicon_test_model(), "Monic quadratic: p = -7 m, q = 12 m^2. Find the root x.");
  SCOPED_TRACE(json_write(out));
  EXPECT_EQ(text_of(out.find("outcome")), R"("AMBIGUOUS")");
  EXPECT_EQ(text_of(out.find("reading")), R"("form")");
  EXPECT_EQ(text_of(out.find("target")), R"("x")");
  EXPECT_NE(text_of(out.find("message")).find("2 values of root (x): 4 m, 3 m"), std::string::npos);
  const JsonValue* answer = out.find("answer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(text_of(answer->find("si")), R"([["p",-7.0],["q",12.0]])");
}

}}  // namespace
}  // namespace qd
