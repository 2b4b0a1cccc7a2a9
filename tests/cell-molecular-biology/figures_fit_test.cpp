// The nonlinear Michaelis-Menten fit, the costliest solve of the model,
// draws both its sweeps at every length of its data, from 3 points to the
// input's 50, with the clock frozen: the run's step total, which grows with
// the solve's cost, leaves room for two sweeps however long the data.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "lib.h"
#include "../support/fit_request.h"

namespace { namespace QD_UNITY_ID {

// The number in a sweep's caption "(... solutions)".
size_t solutions(const std::string& caption) {
  const size_t end = caption.find(" solutions)");
  if (end == std::string::npos) return 0;
  return std::strtoul(caption.c_str() + caption.rfind('(', end) + 1, nullptr, 10);
}

TEST(FiguresOfTheFit, BothSweepsAtEveryLength) {
  for (size_t n : {3u, 6u, 12u, 16u, 20u, 25u, 37u, 50u}) {
    SCOPED_TRACE(std::to_string(n) + " points");
    const std::vector<qd::Figure> figures =
        qd::figures_plan(cmb::bio_model(), "cmb_michaelis_menten_nonlinear_fit", qd::test::fit_request(n),
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         [] { return std::chrono::nanoseconds(0); });
    ASSERT_EQ(figures.size(), 2u);
    for (const qd::Figure& f : figures) {
      EXPECT_NE(f.title.find(" varies"), std::string::npos) << f.title;
      // Every sample asked for answered: none left out as too long.
      EXPECT_GE(solutions(f.caption), 8u) << f.caption;
      EXPECT_EQ(f.caption.find("too long"), std::string::npos) << f.caption;
    }
  }
}

}}  // namespace
