// lib.h: the biology model's one Model, built from the embedded model pack on
// first use and shared read-only by every thread afterwards.
//
//   const qd::Model& model = cmb::bio_model();
//   qd::Answer a = qd::solve(model, "cmb_c1v1_dilution", items);
//
// The Model's dispatcher is run_capability and its figure planner
// figures_plan. The pack is compiled in, so a pack that does not load, or a
// registered body whose parameters are not its record's inputs, is a defect
// of the build: the thread that meets it stops with the report "the bundled
// model data is valid: \"{message}\"" on the error stream, and the next call
// tries the build again.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "pack/pack.h"

namespace cmb {

// The process-wide Model. The first call builds it; calls made meanwhile
// wait for that build; later calls return at once.
const qd::Model& bio_model();

// The once-built Model behind bio_model(), for any pack text. States: not
// built, being built (one thread builds, the others wait), built. A build
// that fails leaves the state not built, wakes the waiters (the next of them
// builds again), writes its report and answers nullptr.
class BioModelOnce {
 public:
  explicit BioModelOnce(std::string_view (*pack_text)()) : pack_text_(pack_text) {}
  BioModelOnce(const BioModelOnce&) = delete;
  BioModelOnce& operator=(const BioModelOnce&) = delete;

  const qd::Model* try_get();
  // How many builds have started (tests).
  int builds_started() const { return builds_.load(); }

 private:
  enum class State { NotBuilt, Building, Built };

  std::string_view (*pack_text_)();
  std::atomic<const qd::Model*> built_{nullptr};  // set once, with release order
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::NotBuilt;  // guarded by mutex_
  std::unique_ptr<qd::Model> model_;
  std::atomic<int> builds_{0};
};

// The report of a pack that does not load: the sentence, a colon, a blank
// and the loader's message in double quotes.
std::string bio_model_failure_report(std::string_view message);

}  // namespace cmb
