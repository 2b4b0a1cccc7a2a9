// selftest.h: `--selftest`. Works every capability's worked example through
// the window's own steps (form, compute, figures), reads every worked-example
// question with the question reader, typesets every formula without a
// window, and prints one report whose last line ends in PASS or FAIL.
//
//   int status = selftest_run();  // report on standard output; 0 PASS, 1 FAIL
//
// A report, shortened:
//   Quendra Cell and Molecular Biology 1.2.0 self-test: 1 models
//   model                       caps  solved  figures  explain        ms
//   cell_molecular_biology        94      94      120       94      4321
//     not answered: cell_molecular_biology/cmb_x: INVALID_INPUT ...
//   ASK example_questions=94 read_as_own_capability=90 (95.7%) own_in_top6=93 (98.9%)
//   MATH formulas=94 typeset=94 (100.00%) shown_as_text=0 conditions=120 ...
//   SUMMARY models=1 capabilities=94 solved=94 ... threads=8 => PASS
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"

namespace qd::desktop {

// What one capability's worked example gave.
struct CapabilityTrial {
  bool has_form = false;  // false: the model's data lacks the capability
  ComputedAnswer answer;
  std::vector<RenderedFigure> figures;  // of a solved answer
};

// The steps run for one capability: by default the form, the compute and,
// for a solved answer, the figures (light theme, scale 1.0). An exception
// thrown from it counts the capability as crashed.
using CapabilityStep = std::function<CapabilityTrial(const ModelEntry& entry, std::string_view key)>;

// The result for one model.
struct SelfTestRow {
  uint64_t model_index = 0;
  std::vector<std::string> not_answered;
  std::vector<std::string> crashed;
  std::vector<std::string> figures_not_drawn;
  double slowest_ms = 0.0;
  std::string slowest_label;
  unsigned capabilities = 0;
  unsigned solved = 0;
  unsigned figures = 0;
  unsigned capabilities_with_figures = 0;
  unsigned explained = 0;
  double total_ms = 0.0;
};

struct SelfTestOptions {
  bool verbose = false;  // QUENDRA_SELFTEST_VERBOSE is set
  unsigned threads = 2;
  CapabilityStep step;   // empty: selftest_capability_step
  // Where the report goes, piece by piece, and where verbose notes go.
  std::function<void(std::string_view)> out;
  std::function<void(std::string_view)> err;
};

// The default step: form, compute with the entry, figures of a solved answer.
CapabilityTrial selftest_capability_step(const ModelEntry& entry, std::string_view key);

// The thread count for a reported processor count: at most 8, and 2 when
// the system reports none.
unsigned selftest_thread_count(unsigned reported_processors);

// Tests one model of the model table on the calling thread.
SelfTestRow selftest_model(uint64_t model_index, const SelfTestOptions& options);

// The whole run with the given options; returns 0 for PASS, 1 for FAIL.
int selftest_run_with(const SelfTestOptions& options);

// The run as `--selftest` does it: verbose from the environment, the
// processor count's threads, the report on standard output.
int selftest_run();

}  // namespace qd::desktop
