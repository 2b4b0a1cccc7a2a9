// No text typed into a box ends the window: every box of every capability,
// with texts of any length and any marks typed into it (the page's other
// boxes keeping their example), is read, noted and refused in words, as the
// window does each frame, and the whole page is read for Compute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/any_texts.h"

#include "data/data.h"
#include "form/form.h"
#include "form/form_hints.h"
#include "form/form_reading.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

TEST(FormAnyText, NoTextInAnyBoxEndsTheReading) {
  const std::vector<std::string> texts = test::any_texts();
  size_t read = 0;
  for (const IndexTopic& topic : data_catalogue_model(kModelId)->topics) {
    for (const CapabilityTriple& cap : topic.caps) {
      const std::optional<InputForm> built = form_build(cap.id);
      ASSERT_TRUE(built) << cap.id;
      for (size_t i = 0; i < built->rows.size(); ++i) {
        if (built->rows[i].type() == "text" || built->rows[i].type() == "choice") continue;
        // A few texts a box, in turn, so that every text meets boxes of
        // every kind over the capabilities.
        for (size_t k = 0; k < 6; ++k) {
          InputForm form = *built;
          InputRow& row = form.rows[i];
          row.value = texts[(read + k * 31) % texts.size()];
          const ReadingContext context = form_reading_context(form);
          const TypedReading reading = form_row_reading(row, context);
          if (reading.ok()) {
            (void)form_reading_note(row, reading, context);
          } else {
            EXPECT_FALSE(reading.message.empty()) << cap.id << " " << row.name() << ": " << row.value;
            (void)form_row_refusal(reading);
            (void)form_meant_label(reading);
          }
          (void)form_read(form);
          ++read;
        }
      }
    }
  }
  EXPECT_GT(read, 1000u);
}

}  // namespace QD_UNITY_ID
}  // namespace
}  // namespace qd::desktop
