// Synthetic capabilities for the figure kinds this model's own capabilities
// never reach (truth values, matrices, edges, genotypes, points in the
// plane, complex roots, categories over two numbers, two word inputs). Each
// kind's header (figures_synthetic_<kind>.h) brings the procedure records of
// its capabilities as JSON text, its kinds, a run function that counts
// runtime steps like a procedure of the pack, and named requests: the
// typical ones and one at the kind's limits, for the benchmark.
//
//   const Model& m = synthetic_model(kSyntheticNetworkKinds,
//                                    kSyntheticNetworkProcedures, synthetic_network_run);
#pragma once

#include <string>
#include <string_view>

#include "pack/input_value.h"
#include "pack/pack.h"
#include "test_pack.h"

namespace qd::test {

// One request of a synthetic capability.
struct SyntheticRequest {
  std::string name;  // what it shows, e.g. "a triangle" or "at its limits"
  std::string key;
  InputItems items;
};

// The pack of the given kinds (JSON members, comma-separated, may be empty)
// and procedures (JSON objects, comma-separated) with the run function.
inline Model synthetic_model(std::string_view kinds, std::string_view procedures,
                             RunCapabilityFn run) {
  std::string pack = R"({"model": "figures_synthetic", "kinds": {)";
  pack += kinds;
  pack += R"(}, "relations": [], "procedures": [)";
  pack += procedures;
  pack += "]}";
  return load_test_model(pack, run);
}

}  // namespace qd::test
