// lib.cpp: the once-built Model of the biology model.
#include "lib.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <utility>

#include "check.h"
#include "dispatch.h"
#include "figures/figures.h"
#include "model_pack.h"
#include "runtime/unicode_text.h"

namespace cmb {

std::string bio_model_failure_report(std::string_view message) {
  return "the bundled model data is valid: " + qd::text_debug_quoted(message);
}

const qd::Model* BioModelOnce::try_get() {
  if (const qd::Model* m = built_.load(std::memory_order_acquire)) return m;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return state_ != State::Building; });
    if (state_ == State::Built) return model_.get();
    state_ = State::Building;
  }
  builds_.fetch_add(1);
  // The load runs outside the lock: it is long, and waiters only need to
  // learn how it ended.
  std::unique_ptr<qd::Model> model;
  std::string failure;
  try {
    qd::PackLoadResult loaded = qd::pack_load_model(pack_text_());
    if (!loaded.ok()) {
      failure = loaded.error();
    } else if (std::optional<std::string> mismatch =
                   bio_registration_mismatch(bio_topics(), *loaded)) {
      // A body whose parameters are not its record's inputs would be handed
      // the wrong values: refuse the build, as for a pack that does not load.
      failure = *mismatch;
    } else {
      model = std::make_unique<qd::Model>(std::move(*loaded));
      model->run = run_capability;
      model->plan_figures = qd::figures_plan;
    }
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
  }
  std::unique_lock lock(mutex_);
  if (!model) {
    // Not built again, so that the next caller retries rather than finding
    // the static broken for good.
    state_ = State::NotBuilt;
    lock.unlock();
    changed_.notify_all();
    const std::string report = bio_model_failure_report(failure);
    std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
    return nullptr;
  }
  model_ = std::move(model);
  built_.store(model_.get(), std::memory_order_release);
  state_ = State::Built;
  lock.unlock();
  changed_.notify_all();
  return built_.load(std::memory_order_acquire);
}

const qd::Model& bio_model() {
  static BioModelOnce once(model_pack_text);
  const qd::Model* model = once.try_get();
  if (!model) std::abort();  // the report is written; see lib.h
  return *model;
}

}  // namespace cmb
