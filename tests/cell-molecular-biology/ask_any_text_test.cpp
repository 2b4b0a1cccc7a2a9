// No text ends the question reader: texts of any length and any marks, as a
// whole question, as the value of a documented question's input, and after
// its title, give an outcome the reader writes; and what a box refuses of
// such a text, the question places nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/any_texts.h"
#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "pack/pack.h"
#include "pack/typed_value.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

std::string string_of(const JsonValue* v) {
  return v != nullptr && v->as_string() != nullptr ? *v->as_string() : std::string();
}

TEST(AskAnyText, NoTextEndsTheReader) {
  const Model& model = cmb::bio_model();
  const Procedure* growth = model_find_procedure(model, "cmb_exponential_growth");
  ASSERT_NE(growth, nullptr);
  const ProcInput& n0 = growth->inputs.front();
  ASSERT_EQ(n0.symbol, "N0");
  size_t asked = 0;
  for (const std::string& text : test::any_texts(60)) {
    for (const std::string& question :
         {text, "Exponential growth: N0 = " + text + ", td = 20 min, t = 3 h",
          "Exponential growth: N0 = 1000, td = 20 min, t = " + text}) {
      const JsonValue out = ask_answer(model, question);
      ++asked;
      ASSERT_TRUE(out.is_object()) << question;
      EXPECT_FALSE(string_of(out.find("outcome")).empty()) << question;
      EXPECT_FALSE(string_of(out.find("message")).empty()) << question;
    }
    // What the box refuses is no value of the question's, where the text is
    // one value in the question too: marks that part clauses or lists part
    // it there into values and words of their own.
    if (text.find_first_of(",;:[]()=") == std::string::npos && !typed_value_read(n0, text, "", ReadingContext{}).ok()) {
      const JsonValue out = ask_answer(model, "Exponential growth: N0 = " + text + ", td = 20 min, t = 3 h");
      const JsonValue* inputs = out.find("inputs");
      EXPECT_FALSE(string_of(out.find("outcome")) == "SOLVED" && inputs != nullptr && inputs->find("N0") != nullptr)
          << text << " -> " << json_write(out);
    }
  }
  EXPECT_GT(asked, 200u);
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd
