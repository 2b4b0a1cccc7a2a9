// The form marks the boxes of a refusal by the engine's refusal code and the
// inputs it names, not by the words of its message: every capability's
// number and list boxes are given values the model's checks refuse, and the answer
// card must say the same when each message is worded anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "form/form_reading.h"
#include "form/form_words.h"
#include "json/json.h"
#include "solve/engine.h"
#include "solve/request.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

// The answer text with its message replaced.
std::string reworded(const std::string& answer_text, const std::string& message) {
  JsonParseResult parsed = json_parse(answer_text);
  if (!parsed.ok()) return answer_text;
  JsonValue answer = std::move(*parsed);
  JsonObject* object = answer.as_object();
  if (object == nullptr) return answer_text;
  for (JsonMember& m : object->members) {
    if (m.name == "message") m.value = JsonValue(message);
  }
  return json_write(answer);
}

// Whether a message is worded as one of the model's shared checks of
// numbers words it: the test may read the words, the form may not.
bool worded_as_shared_check(const std::string& message) {
  for (const char* words : {" must be a positive number.", " must be zero or positive.",
                            " must be a finite number.", " must be a fraction between 0 and 1.",
                            " must be a number."}) {
    if (message.ends_with(words)) return true;
  }
  return false;
}

TEST(FormRefusalCodes, RewordingEverySharedCheckLeavesEveryMarkedRowTheSame) {
  const ModelEntry& entry = data_model_table().front();
  const Model& model = entry.model();
  int refused = 0, marked = 0;
  for (const Procedure& procedure : model.procedures) {
    const std::optional<InputForm> opened = form_build(procedure.key);
    if (!opened) continue;
    for (size_t i = 0; i < opened->rows.size(); ++i) {
      const InputRow& row = opened->rows[i];
      // Numbers below and at zero; lists too short, or of another length
      // than the lists they pair with, or with an entry below zero.
      std::vector<const char*> bads;
      if (row.type() == "number" || row.type() == "integer") bads = {"-1", "0"};
      if (row.type() == "vector") bads = {"1 2", "1 2 3 4 5 6 7", "-1 1 2 3 4"};
      for (const char* bad : bads) {
        SCOPED_TRACE(procedure.key + " " + row.name() + "=" + bad);
        InputForm form = *opened;
        form.rows[i].value = bad;
        const FormReading read = form_read(form);
        if (form_unsent_text(read)) continue;  // refused before anything is sent
        const std::string answer_text = solve_request(model, compute_request_text(form, read));
        const JsonParseResult parsed = json_parse(answer_text);
        ASSERT_TRUE(parsed.ok());
        const std::string* outcome = parsed->find("outcome")->as_string();
        const std::string* message = parsed->find("message")->as_string();
        ASSERT_TRUE(outcome != nullptr && message != nullptr);
        if (*outcome != kOutcomeInvalidInput) continue;
        ++refused;
        // Every shared check says why by a code, naming the inputs it tests.
        const std::optional<Refusal> refusal = answer_refusal_from_json(*parsed);
        if (worded_as_shared_check(*message)) {
          ASSERT_TRUE(refusal.has_value()) << *message;
          EXPECT_FALSE(refusal->inputs.empty()) << *message;
        }
        const ComputedAnswer said = compute_read_answer(answer_text, form, read, entry);
        const std::string other = "Reworded: " + std::string(message->rbegin(), message->rend());
        const ComputedAnswer said_anew = compute_read_answer(reworded(answer_text, other), form, read, entry);
        if (said.message == *message) {
          // The form had nothing truer to say: the engine's sentence stands.
          EXPECT_EQ(said_anew.message, other);
        } else {
          ++marked;
          EXPECT_EQ(said_anew.message, said.message);
        }
      }
    }
  }
  // The walk reaches the checks: many refusals, and rows marked among them.
  EXPECT_GT(refused, 100);
  EXPECT_GT(marked, 20);
}

// A missing value, a sequence too long and lists that do not pair up are
// marked by their codes too.
TEST(FormRefusalCodes, MissingAndTooLongAreReadByCode) {
  const ModelEntry& entry = data_model_table().front();
  const Model& model = entry.model();
  struct Case {
    const char* key;
    const char* row;
    std::string value;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"cmb_c1v1_dilution", "C1", "", "Fill in C1, the stock concentration."},
      {"cmb_gc_content", "seq", std::string(2800, 'A'),
       "seq is too long: it takes at most 2000 letters (nucleotides), and this one has 2800."},
      {"cmb_growth_rate_fit", "N", "1 2 4", "t has 5 entries and N has 3: give one N for each t."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    InputForm form = *form_build(c.key);
    for (InputRow& row : form.rows) {
      if (row.name() == c.row) row.value = c.value;
    }
    const FormReading read = form_read(form);
    const std::string answer_text = solve_request(model, compute_request_text(form, read));
    EXPECT_EQ(compute_read_answer(answer_text, form, read, entry).message, c.said);
    EXPECT_EQ(compute_read_answer(reworded(answer_text, "zzz"), form, read, entry).message, c.said);
  }
}

}}  // namespace
}  // namespace qd::desktop
