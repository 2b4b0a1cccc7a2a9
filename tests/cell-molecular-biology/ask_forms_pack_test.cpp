// Every documented question of the model pack learned as a template: each
// one learns, reads its own wording back as its documented inputs, and reads
// the wording of every check that varies only a trusted slot as that
// check's inputs. A fault of the learner or the matcher on any of the
// pack's forms shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ask/ask_forms.h"
#include "ask/ask_values.h"
#include "json/json.h"
#include "lib.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

using qd::InputItems;
using qd::JsonValue;
using qd::LearnedForm;
using qd::QuestionToken;

std::vector<QuestionToken> core_tokens(const std::string& text) {
  std::vector<QuestionToken> t = qd::ask_tokenize(text);
  auto [s, e] = qd::ask_question_core(t);
  return {t.begin() + static_cast<ptrdiff_t>(s), t.begin() + static_cast<ptrdiff_t>(e)};
}

// The read items against documented inputs: same names in the same order,
// each value agreeing with the documented one.
void expect_items_agree(const InputItems& items, const qd::JsonObject& documented,
                        const std::vector<std::string>& only = {}) {
  if (only.empty()) {
    ASSERT_EQ(items.size(), documented.size());
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& name = items[i].name;
    if (only.empty()) {
      EXPECT_EQ(name, documented.members[i].name);
    }
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    const JsonValue* want = documented.find(name);
    ASSERT_NE(want, nullptr) << name;
    const JsonValue got = qd::input_value_to_json(items[i].value);
    EXPECT_TRUE(qd::documented_values_agree(got, *want, false))
        << name << ": read " << qd::json_write(got) << ", documented " << qd::json_write(*want);
  }
}

TEST(AskFormsPack, EveryFormLearnsAndReadsItsOwnWording) {
  const qd::Model& model = bio_model();
  ASSERT_FALSE(model.forms.empty());
  size_t slots = 0;
  for (const JsonValue& pack_form : model.forms) {
    const JsonValue* q = pack_form.find("q");
    ASSERT_TRUE(q != nullptr && q->is_string());
    SCOPED_TRACE(*q->as_string());
    const std::optional<LearnedForm> form = qd::ask_learn_examples(model, pack_form);
    ASSERT_TRUE(form.has_value());

    const std::vector<QuestionToken> own = core_tokens(*q->as_string());
    const std::optional<InputItems> items = qd::ask_match_form(*form, own);
    ASSERT_TRUE(items.has_value());
    if (form->key.empty()) {
      EXPECT_TRUE(items->empty());
      continue;
    }
    const qd::JsonObject& inputs = *pack_form.find("inputs")->as_object();
    expect_items_agree(*items, inputs);

    // The positions of the trusted slots, and their input names.
    std::vector<std::pair<size_t, std::string>> slot_at;
    for (const qd::FormInput& in : form->inputs)
      if (const qd::FormSlot* s = in.slot()) slot_at.emplace_back(s->position, in.name);
    slots += slot_at.size();

    const JsonValue* checks = pack_form.find("checks");
    if (checks == nullptr || !checks->is_array()) continue;
    for (const JsonValue& check : *checks->as_array()) {
      const JsonValue* cq = check.find("q");
      const JsonValue* cin = check.find("inputs");
      if (cq == nullptr || !cq->is_string() || cin == nullptr || !cin->is_object()) continue;
      const std::vector<QuestionToken> ct = core_tokens(*cq->as_string());
      if (ct.size() != own.size()) continue;
      std::vector<size_t> differ;
      for (size_t i = 0; i < ct.size(); ++i)
        if (ct[i].text != own[i].text) differ.push_back(i);
      if (differ.size() != 1) continue;
      std::vector<std::string> names;
      for (const auto& [position, name] : slot_at)
        if (position == differ[0]) names.push_back(name);
      if (names.empty()) continue;
      SCOPED_TRACE(*cq->as_string());
      const std::optional<InputItems> read = qd::ask_match_form(*form, ct);
      ASSERT_TRUE(read.has_value());
      expect_items_agree(*read, *cin->as_object(), names);
    }
  }
  // A learner that keeps no slot at all would pass every check above.
  EXPECT_GT(slots, 0u);
}

}}  // namespace
}  // namespace cmb
