// A synthetic capability for the two-input grid: the region ("low", "mid",
// "high") in which the sum of two amounts falls, which the grid draws as
// regions over both amounts; combinations whose sum passes 12 admit no
// answer. A variant names a band per whole unit of the sum, so that a grid
// around the user's amounts meets a fifth category and is given up.
//
//   const Model& m = synthetic_model(kSyntheticTwogridKinds,
//                                    kSyntheticTwogridProcedures, synthetic_twogrid_run);
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "figures_synthetic.h"
#include "json/json.h"
#include "pack/input_value.h"
#include "pack/pack.h"
#include "runtime/py.h"

namespace qd::test {

inline constexpr const char* kSyntheticTwogridKinds = "";

inline constexpr const char* kSyntheticTwogridProcedures = R"json(
    {"key": "syn_twogrid_region", "name": "Region of a sum", "native": true,
     "method": "the region of x + y: low below 4, mid below 8, high up to 12", "primary": "region",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "the first amount"},
                {"symbol": "y", "kind": "number", "meaning": "the second amount"}],
     "outputs": [{"symbol": "region", "kind": "text", "meaning": "region of the sum"}]},
    {"key": "syn_twogrid_bands", "name": "Band of a sum", "native": true,
     "method": "the band of x + y, one per whole unit", "primary": "band",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "the first amount"},
                {"symbol": "y", "kind": "number", "meaning": "the second amount"}],
     "outputs": [{"symbol": "band", "kind": "text", "meaning": "band of the sum"}]})json";

// Steps one solve counts, as a procedure's arithmetic would.
inline constexpr int kSyntheticTwogridSteps = 40;

inline double synthetic_twogrid_number(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end()) return 0.0;
  if (const double* f = it->second.as_float()) return *f;
  if (const int64_t* i = it->second.as_int()) return static_cast<double>(*i);
  return 0.0;
}

inline RunResult synthetic_twogrid_run(std::string_view key, const InputArgs& args) {
  if (key != "syn_twogrid_region" && key != "syn_twogrid_bands") return RunNothing{};
  for (int i = 0; i < kSyntheticTwogridSteps; ++i) {
    if (!py_count_step().ok()) return RunNothing{};
  }
  const double s = synthetic_twogrid_number(args, "x") + synthetic_twogrid_number(args, "y");
  if (!std::isfinite(s)) return RunInvalid{"the amounts must be finite"};
  if (key == "syn_twogrid_bands") {
    const long long band = static_cast<long long>(std::clamp(std::floor(s), -1e9, 1e9));
    return RunDone{{{"band", JsonValue("band " + std::to_string(band))}}, 0.0};
  }
  if (s > 12) return RunInvalid{"the sum lies beyond 12"};
  const char* region = s < 4 ? "low" : s < 8 ? "mid" : "high";
  return RunDone{{{"region", JsonValue(std::string(region))}}, 0.0};
}

inline std::vector<SyntheticRequest> synthetic_twogrid_requests() {
  auto amounts = [](double x, double y) {
    return InputItems{{"x", InputValue::from_float(x)}, {"y", InputValue::from_float(y)}};
  };
  return {
      {"regions of a sum", "syn_twogrid_region", amounts(3.0, 3.0)},
      {"a fifth category", "syn_twogrid_bands", amounts(3.0, 3.0)},
      {"at its limits", "syn_twogrid_region", amounts(5.0, 2.0)},
  };
}

}  // namespace qd::test
