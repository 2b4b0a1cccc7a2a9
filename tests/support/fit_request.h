// The nonlinear Michaelis-Menten fit's request at n points (3 to 50, the
// input's limit): S spread geometrically from 0.5 to 100 on one curve,
// Km 8 and Vmax 100, with a few percent of fixed scatter. The fit's
// figures as its data grow are held to their sampling by a test and timed
// by a benchmark.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pack/input_value.h"

namespace qd::test {

inline std::vector<InputItem> fit_request(size_t n) {
  std::string S = "[", v = "[";
  for (size_t i = 0; i < n; ++i) {
    const double s = 0.5 * std::pow(200.0, double(i) / double(n - 1));
    const double rate = 100.0 * s / (8.0 + s) * (1.0 + 0.03 * std::sin(2.3 * double(i)));
    char text[64];
    std::snprintf(text, sizeof text, "%s%.4g", i == 0 ? "" : ", ", s);
    S += text;
    std::snprintf(text, sizeof text, "%s%.4g", i == 0 ? "" : ", ", rate);
    v += text;
  }
  return {{"S", InputValue::from_text(S + "]")}, {"v", InputValue::from_text(v + "]")}};
}

}  // namespace qd::test
