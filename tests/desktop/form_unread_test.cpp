// A question that stated a value the reader could not place, and a row
// left at its default: the form and the answer say so, never using the
// default silently.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "form/form_unread.h"
#include "form/question.h"
#include "../support/form_rows.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

using qd::test::row_named;

// The A260 form as the question "My plasmid (dsDNA) diluted one in twenty gives an
// A260 of 0.33" fills it: the dilution left empty.
InputForm plasmid_form() {
  InputForm form = *form_build("cmb_nucleic_acid_a260");
  for (InputRow& row : form.rows) row.value.clear();
  row_named(form, "A260").value = "0.33";
  row_named(form, "molecule").value = "dsDNA";
  return form;
}

TEST(FormUnread, TheReaderNamesWhatItLeftUnread) {
  const QuestionResult result = question_ask("My plasmid (dsDNA) diluted one in twenty gives an A260 of 0.33");
  const QuestionReading* reading = std::get_if<QuestionReading>(&result);
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(reading->hit.key, "cmb_nucleic_acid_a260");
  EXPECT_EQ(reading->unread, std::vector<std::string>{"one in twenty"});
}

TEST(FormUnread, ARowAtItsDefaultSaysTheQuestionsValueWasNotRead) {
  InputForm form = plasmid_form();
  form.unread = {"one in twenty"};
  EXPECT_EQ(form_default_text(row_named(form, "dilution")), "1");
  EXPECT_EQ(form_row_unread_note(form, row_named(form, "dilution")),
            "left at its default 1: \"one in twenty\" in the question was not read");
  // A required row, and a row with a value, are at no default.
  EXPECT_EQ(form_row_unread_note(form, row_named(form, "A260")), std::nullopt);
  row_named(form, "l").value = "1";
  row_named(form, "V").value = "50";
  EXPECT_EQ(form_unread_note(form), "dilution left at its default 1; \"one in twenty\" in the question was not read");

  // Typed in, the default is no longer used; nothing unread, nothing said.
  row_named(form, "dilution").value = "20";
  EXPECT_EQ(form_unread_note(form), std::nullopt);
  row_named(form, "dilution").value.clear();
  form.unread.clear();
  EXPECT_EQ(form_row_unread_note(form, row_named(form, "dilution")), std::nullopt);
  EXPECT_EQ(form_unread_note(form), std::nullopt);
}

TEST(FormUnread, AnAnswerComputedWithTheDefaultSaysSoFirst) {
  InputForm form = plasmid_form();
  form.unread = {"one in twenty", "ten-fold"};
  const auto [answer, request] = compute_capability(data_model_table().front(), form);
  ASSERT_TRUE(answer.solved) << answer.message;
  ASSERT_FALSE(answer.assumptions.empty());
  EXPECT_EQ(answer.assumptions.front(),
            "dilution left at its default 1, l left at its default 1 cm, V left empty; \"one in twenty\" and \"ten-fold\" in "
            "the question were not read");
}

}}  // namespace
}  // namespace qd::desktop
