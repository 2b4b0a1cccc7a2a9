// The once-built Model: one build for all threads, a failed build that can
// be tried again, and registered bodies that agree with the pack.
#include "lib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "dispatch.h"
#include "model_pack.h"
#include "solution_biochemistry.h"

namespace cmb {
namespace {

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
      {bio_procedure<proc_centrifuge_rcf>("cmb_centrifuge_rcf", "r, rpm"),
       "cmb_centrifuge_rcf: the body takes r, rpm, the record lists rpm, r"},
      {bio_procedure<proc_centrifuge_rcf>("cmb_centrifuge_rcf", "rpm, radius"),
       "cmb_centrifuge_rcf: the body takes rpm, radius, the record lists rpm, r"},
      {bio_procedure<proc_centrifuge_rcf>("cmb_henderson_hasselbalch", "pKa, A"),
       "cmb_henderson_hasselbalch: the body takes pKa, A, the record lists pKa, A, HA"},
      {bio_procedure<proc_centrifuge_rcf>("cmb_no_such", "rpm, r"),
       "cmb_no_such: a body without a record"},
  };
  for (const Case& c : cases) {
    const std::span<const BioProcedure> topics[] = {bio_topics()[0], std::span(&c.row, 1)};
    EXPECT_EQ(bio_registration_mismatch(topics, model), c.mismatch);
  }
}

std::atomic<int> g_text_calls{0};
std::string_view slow_pack_text() {
  ++g_text_calls;
  // Long enough that the other threads arrive while the build runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return model_pack_text();
}

TEST(BioModelOnce, ConcurrentCallersWaitForTheOneBuild) {
  g_text_calls = 0;
  BioModelOnce once(slow_pack_text);
  std::vector<const qd::Model*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = once.try_get(); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(once.builds_started(), 1);
  EXPECT_EQ(g_text_calls, 1);
  for (const qd::Model* m : seen) EXPECT_EQ(m, seen[0]);
  EXPECT_EQ(seen[0]->run, &run_capability);
}

std::atomic<int> g_attempts{0};
std::string_view broken_then_valid_text() {
  return ++g_attempts == 1 ? std::string_view("{\"kinds\": ") : model_pack_text();
}

TEST(BioModelOnce, FailedBuildReportsAndIsTriedAgain) {
  g_attempts = 0;
  BioModelOnce once(broken_then_valid_text);
  testing::internal::CaptureStderr();
  EXPECT_EQ(once.try_get(), nullptr);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(report.rfind("the bundled model data is valid: \"", 0), 0u) << report;
  EXPECT_EQ(report.substr(report.size() - 2), "\"\n");
  // Not left broken: the next call builds, and succeeds.
  const qd::Model* model = once.try_get();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(once.builds_started(), 2);
  EXPECT_EQ(once.try_get(), model);
  EXPECT_EQ(once.builds_started(), 2);
}

TEST(BioModelOnce, FailureReportQuotesTheMessage) {
  EXPECT_EQ(bio_model_failure_report("no kinds"), "the bundled model data is valid: \"no kinds\"");
  EXPECT_EQ(bio_model_failure_report("bad \"x\"\n"),
            "the bundled model data is valid: \"bad \\\"x\\\"\\n\"");
}

}  // namespace
}  // namespace cmb
