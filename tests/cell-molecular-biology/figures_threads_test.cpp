// The figures of the worked examples, planned on eight threads at once, are
// the same bytes as planned on one: the planner shares nothing between runs
// but the read-only Model, and with the clock frozen only steps decide.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "figures/figures_planner.h"
#include "json/json.h"
#include "lib.h"

namespace {

struct Request {
  std::string key;
  qd::InputItems items;
};

// One request per capability: its first solved documented question.
std::vector<Request> worked_requests() {
  std::vector<Request> out;
  for (const qd::JsonValue& form : cmb::bio_model().forms) {
    const qd::JsonValue* outcome = form.find("outcome");
    if (!outcome || !outcome->as_string() || *outcome->as_string() != "SOLVED") continue;
    const std::string key = *form.find("key")->as_string();
    if (!out.empty() && out.back().key == key) continue;
    Request r{key, {}};
    for (const qd::JsonMember& m : form.find("inputs")->as_object()->members)
      r.items.push_back({m.name, qd::input_value_from_json(m.value)});
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<std::vector<qd::Figure>> plan_all(const std::vector<Request>& requests) {
  std::vector<std::vector<qd::Figure>> out;
  for (const Request& r : requests)
    out.push_back(qd::figures_plan_with_clock(cmb::bio_model(), r.key, r.items, std::nullopt,
                                              std::nullopt, std::nullopt, std::nullopt,
                                              [] { return std::chrono::nanoseconds(0); }));
  return out;
}

TEST(FiguresThreads, EightThreadsWriteTheSameBytesAsOne) {
  const std::vector<Request> requests = worked_requests();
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

}  // namespace
