// Every synthetic capability of the figure kinds in one Model: the kinds and
// procedure records of each kind's header joined into one pack, and one run
// function that hands each key to the run function of its kind.
//
//   const Model& m = synthetic_all_model();
//   for (const SyntheticRequest& r : synthetic_all_requests()) plan(m, r.key, r.items);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "figures_synthetic.h"
#include "figures_synthetic_genotype.h"
#include "figures_synthetic_heat.h"
#include "figures_synthetic_network.h"
#include "figures_synthetic_plane.h"
#include "figures_synthetic_roots.h"
#include "figures_synthetic_truth.h"
#include "figures_synthetic_twogrid.h"

namespace qd::test {

struct SyntheticKind {
  std::string_view name;
  std::string_view kinds;
  std::string_view procedures;
  RunCapabilityFn run;
  std::vector<SyntheticRequest> (*requests)();
};

inline const std::vector<SyntheticKind>& synthetic_kinds() {
  static const std::vector<SyntheticKind> kinds = {
      {"heat", kSyntheticHeatKinds, kSyntheticHeatProcedures, synthetic_heat_run,
       synthetic_heat_requests},
      {"twogrid", kSyntheticTwogridKinds, kSyntheticTwogridProcedures, synthetic_twogrid_run,
       synthetic_twogrid_requests},
      {"truth", kSyntheticTruthKinds, kSyntheticTruthProcedures, synthetic_truth_run,
       synthetic_truth_requests},
      {"genotype", kSyntheticGenotypeKinds, kSyntheticGenotypeProcedures,
       synthetic_genotype_run, synthetic_genotype_requests},
      {"network", kSyntheticNetworkKinds, kSyntheticNetworkProcedures, synthetic_network_run,
       synthetic_network_requests},
      {"plane", kSyntheticPlaneKinds, kSyntheticPlaneProcedures, synthetic_plane_run,
       synthetic_plane_requests},
      {"roots", kSyntheticRootsKinds, kSyntheticRootsProcedures, synthetic_roots_run,
       synthetic_roots_requests},
  };
  return kinds;
}

// Each key goes to the first kind whose run function knows it.
inline RunResult synthetic_all_run(std::string_view key, const InputArgs& args) {
  for (const SyntheticKind& k : synthetic_kinds()) {
    if (key.starts_with("syn_" + std::string(k.name) + "_")) return k.run(key, args);
  }
  return RunNothing{};
}

inline const Model& synthetic_all_model() {
  static const Model model = [] {
    std::string kinds, procedures;
    for (const SyntheticKind& k : synthetic_kinds()) {
      if (!k.kinds.empty()) kinds += (kinds.empty() ? "" : ",") + std::string(k.kinds);
      if (!k.procedures.empty())
        procedures += (procedures.empty() ? "" : ",") + std::string(k.procedures);
    }
    return synthetic_model(kinds, procedures, synthetic_all_run);
  }();
  return model;
}

// Every kind's requests, in the order of the kinds.
inline std::vector<SyntheticRequest> synthetic_all_requests() {
  std::vector<SyntheticRequest> out;
  for (const SyntheticKind& k : synthetic_kinds()) {
    for (SyntheticRequest& r : k.requests()) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace qd::test
