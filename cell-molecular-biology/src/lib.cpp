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
#include "text/unicode_text.h"

namespace cmb {

namespace {

// The embedded pack's Model, or the report and the end of the process: the
// pack is compiled in, so no later call could do better.
qd::Model built_or_abort() {
  qd::PackLoadResult built = bio_model_build(model_pack_text());
  if (built.ok()) return std::move(*built);
  std::fprintf(stderr, "%s\n", bio_model_failure_report(built.error()).c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

std::string bio_model_failure_report(std::string_view message) {
  return "the bundled model data is valid: " + qd::text_debug_quoted(message);
}

qd::PackLoadResult bio_model_build(std::string_view pack_text) try {
  qd::PackLoadResult loaded = qd::pack_load_model(pack_text);
  if (!loaded.ok()) return loaded;
  if (std::optional<std::string> mismatch = bio_registration_mismatch(bio_topics(), *loaded))
    return std::move(*mismatch);
  loaded->run = run_capability;
  loaded->plan_figures = qd::figures_plan;
  return loaded;
} catch (const std::bad_alloc&) {
  return std::string("out of memory");
}

const qd::Model& bio_model() {
  // A function-local static: the first caller builds it, callers meanwhile
  // wait for that build, and it is never built twice.
  static const qd::Model model = built_or_abort();
  return model;
}

}  // namespace cmb
