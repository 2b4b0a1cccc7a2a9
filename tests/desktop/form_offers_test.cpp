// A value the question offered to a row rather than placing it: the form
// shows it beside the row, one click takes it, and the row says where its
// value came from until the user types another.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "form/form.h"
#include "form/form_offers.h"
#include "form/question.h"
#include "../support/form_rows.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

using qd::test::row_named;

TEST(FormOffers, TheReaderOffersWhatItDidNotPlace) {
  const QuestionResult result = question_ask("Binding free energy: Kd = 10 nM, the antibody buffer at 4 °C");
  const QuestionReading* reading = std::get_if<QuestionReading>(&result);
  ASSERT_NE(reading, nullptr);
  EXPECT_EQ(reading->hit.key, "cmb_binding_free_energy");
  EXPECT_FALSE(reading->answered);
  ASSERT_EQ(reading->offers.size(), 1u);
  EXPECT_EQ(reading->offers[0], (FormOffer{"T", "4", "°C", "", "4 °C could be T"}));
  for (const ReadValue& v : reading->inputs) EXPECT_NE(v.name, "T");

  const QuestionResult half = question_ask("FRAP diffusion coefficient: t_half = 1.5 s for a bleached spot of 6 um diameter");
  const QuestionReading* frap = std::get_if<QuestionReading>(&half);
  ASSERT_NE(frap, nullptr);
  ASSERT_EQ(frap->offers.size(), 1u);
  EXPECT_EQ(frap->offers[0].name, "w");
  EXPECT_EQ(frap->offers[0].value, "3");
  EXPECT_EQ(frap->offers[0].reason, "half the 6 um diameter");
}

TEST(FormOffers, OneClickTakesTheOfferAndTheRowSaysWhereItCameFrom) {
  InputForm form = *form_build("cmb_frap_diffusion");
  InputRow& w = row_named(form, "w");
  w.value.clear();
  form.offers = {{"w", "3", "um", "half the 6 um diameter", "3 um (half the 6 um diameter) could be w"}};

  // Another row has nothing offered.
  EXPECT_EQ(form_row_offer(form, row_named(form, "t_half")), nullptr);
  const FormOffer* offer = form_row_offer(form, w);
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(form_offer_label(*offer), "Use 3 um (half the 6 um diameter) from the question");
  EXPECT_EQ(form_row_taken_note(form, w), std::nullopt);

  ASSERT_TRUE(form_take_offer(form, w));
  EXPECT_EQ(w.value, "3");
  EXPECT_EQ(w.unit, "um");
  EXPECT_EQ(form_row_offer(form, w), nullptr);
  EXPECT_FALSE(form_take_offer(form, w));
  EXPECT_EQ(form_row_taken_note(form, w), "3 um (half the 6 um diameter) taken from the question");

  // Typed over, the value is the user's own.
  w.value = "4";
  EXPECT_EQ(form_row_taken_note(form, w), std::nullopt);
}

}}  // namespace
}  // namespace qd::desktop
