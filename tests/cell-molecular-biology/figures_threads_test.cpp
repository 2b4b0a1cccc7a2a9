// The figures of the worked examples, planned on eight threads at once, are
// the same bytes as planned on one: the planner shares nothing between runs
// but the read-only Model, and with the clock frozen only steps decide.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "figures/figures.h"
#include "lib.h"
#include "../support/worked_requests.h"

namespace { namespace QD_UNITY_ID {

using Request = qd::test::WorkedRequest;

std::vector<std::vector<qd::Figure>> plan_all(const std::vector<Request>& requests) {
  std::vector<std::vector<qd::Figure>> out;
  for (const Request& r : requests)
    out.push_back(qd::figures_plan(cmb::bio_model(), r.key, r.items, std::nullopt,
                                   std::nullopt, std::nullopt, std::nullopt,
                                   [] { return std::chrono::nanoseconds(0); }));
  return out;
}

TEST(FiguresThreads, EightThreadsWriteTheSameBytesAsOne) {
  const std::vector<Request> requests = qd::test::worked_requests(cmb::bio_model());
  ASSERT_GE(requests.size(), 90u);
  const std::vector<std::vector<qd::Figure>> alone = plan_all(requests);

  std::vector<std::vector<std::vector<qd::Figure>>> results(8);
  std::vector<std::thread> threads;
  for (auto& result : results) threads.emplace_back([&] { result = plan_all(requests); });
  for (std::thread& t : threads) t.join();
  for (size_t t = 0; t < results.size(); ++t) {
    ASSERT_EQ(results[t].size(), alone.size());
    for (size_t i = 0; i < alone.size(); ++i)
      EXPECT_EQ(results[t][i], alone[i]) << "thread " << t << ", " << requests[i].key;
  }
}

}}  // namespace
