// The once-built Model: one build for all threads, the build's refusal of a
// pack that does not load, and registered bodies that agree with the pack.
#include "lib.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dispatch.h"
#include "model_pack.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

// A body of two parameters for rows that the mismatch check must refuse.
qd::PyResult<qd::PyValue> two_inputs(const qd::PyValue&, const qd::PyValue&) {
  return qd::PyValue::none();
}

TEST(BioModel, OneRecordForEveryThreadWithTheDispatcher) {
  std::vector<const qd::Model*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &bio_model(); });
  for (std::thread& t : threads) t.join();
  for (const qd::Model* m : seen) EXPECT_EQ(m, &bio_model());
  EXPECT_EQ(bio_model().run, &run_capability);
  EXPECT_EQ(bio_model().model, "cell_molecular_biology");
}

// Every registered body takes its record's inputs, in order, and the check
// names the first row that does not.
TEST(BioModel, RegisteredBodiesMatchTheirRecords) {
  const qd::Model& model = bio_model();
  EXPECT_EQ(bio_registration_mismatch(bio_topics(), model), std::nullopt);
  for (std::span<const BioProcedure> topic : bio_topics()) {
    for (const BioProcedure& row : topic) {
      const qd::Procedure* record = qd::model_find_by_key(model.procedures, row.id);
      ASSERT_NE(record, nullptr) << row.id;
      EXPECT_TRUE(record->native) << row.id;
    }
  }
  struct Case {
    BioProcedure row;
    const char* mismatch;
  };
  const Case cases[] = {
      {bio_procedure<two_inputs>("cmb_centrifuge_rcf", "r, rpm"),
       "cmb_centrifuge_rcf: the body takes r, rpm, the record lists rpm, r"},
      {bio_procedure<two_inputs>("cmb_centrifuge_rcf", "rpm, radius"),
       "cmb_centrifuge_rcf: the body takes rpm, radius, the record lists rpm, r"},
      {bio_procedure<two_inputs>("cmb_henderson_hasselbalch", "pKa, A"),
       "cmb_henderson_hasselbalch: the body takes pKa, A, the record lists pKa, A, HA"},
      {bio_procedure<two_inputs>("cmb_no_such", "rpm, r"),
       "cmb_no_such: a body without a record"},
  };
  for (const Case& c : cases) {
    const std::span<const BioProcedure> topics[] = {bio_topics()[0], std::span(&c.row, 1)};
    EXPECT_EQ(bio_registration_mismatch(topics, model), c.mismatch);
  }
}

TEST(BioModelBuild, TheEmbeddedPackWithTheDispatcherAndThePlanner) {
  qd::PackLoadResult built = bio_model_build(model_pack_text());
  ASSERT_TRUE(built.ok()) << built.error();
  EXPECT_EQ(built->run, &run_capability);
  EXPECT_TRUE(built->plan_figures != nullptr);
  EXPECT_EQ(built->procedures.size(), bio_model().procedures.size());
}

TEST(BioModelBuild, APackThatDoesNotLoadGivesTheLoadersMessage) {
  qd::PackLoadResult built = bio_model_build("{\"kinds\": ");
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error(), qd::pack_load_model("{\"kinds\": ").error());
  EXPECT_FALSE(built.error().empty());
}

TEST(BioModelBuild, FailureReportQuotesTheMessage) {
  EXPECT_EQ(bio_model_failure_report("no kinds"), "the bundled model data is valid: \"no kinds\"");
  EXPECT_EQ(bio_model_failure_report("bad \"x\"\n"),
            "the bundled model data is valid: \"bad \\\"x\\\"\\n\"");
}

}}  // namespace
}  // namespace cmb
