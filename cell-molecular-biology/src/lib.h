// lib.h: the biology model's one Model, built from the embedded model pack on
// first use and shared read-only by every thread afterwards.
//
//   const qd::Model& model = cmb::bio_model();
//   qd::Answer a = qd::solve(model, "cmb_c1v1_dilution", items);
//
// The Model's dispatcher is run_capability and its figure planner
// figures_plan. The pack is compiled in, so a pack that does not load, or a
// registered body whose parameters are not its record's inputs, is a defect
// of the build: the process stops (abort) with the report "the bundled model
// data is valid: \"{message}\"" on the error stream.
#pragma once

#include <string>
#include <string_view>

#include "pack/pack.h"

namespace cmb {

// The process-wide Model. The first call builds it; calls made meanwhile
// wait for that build; later calls return at once.
const qd::Model& bio_model();

// The Model of a pack text with the model's dispatcher and figure planner,
// or why there is none: the loader's message, or the first registered body
// whose parameters are not its record's inputs (it would be handed the
// wrong values), or "out of memory".
qd::PackLoadResult bio_model_build(std::string_view pack_text);

// The report of a pack that does not load: the sentence, a colon, a blank
// and the loader's message in double quotes.
std::string bio_model_failure_report(std::string_view message);

}  // namespace cmb
