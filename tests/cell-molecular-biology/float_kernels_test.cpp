// The model's float kernels against the general bodies they stand in for
// (the fit's gradient, the least-squares line, FRAP, the duplex stacks):
// the same double to the bit and the same steps, nothing (and nothing
// counted) where the general body must run, and the scan of the nonlinear
// fit stopping at the budget exactly where it would.
#include "float_kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "dispatch.h"
#include "enzyme_kinetics.h"
#include "fit.h"
#include "nn_thermo.h"
#include "roots.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace {

using namespace qd::test;

// The kernel's answer, or the general body's where the kernel declines
// (which then must have counted nothing).
template <class Kernel, class General>
Outcome kernel_or_general(Kernel&& kernel, General&& general) {
  const uint64_t before = steps();
  return run([&]() -> PyResult<PyValue> {
    if (std::optional<PyValue> v = kernel()) return *v;
    EXPECT_EQ(steps(), before);
    return general();
  });
}

TEST(FloatKernels, MichaelisMentenGradientIsTheGeneralBodys) {
  std::mt19937_64 rng(1213);
  std::uniform_real_distribution<double> log10_of(-6.0, 6.0);
  size_t taken = 0, cases = 0;
  auto check = [&](const PyValue& S, const PyValue& v, double K) {
    ++cases;
    SCOPED_TRACE(qd::py_repr(S) + " " + qd::py_repr(v) + " K=" + qd::num_float_repr(K));
    if (cmb::bio_mm_fit_gradient_in_floats(S, v, F(K))) ++taken;
    EXPECT_EQ(kernel_or_general([&] { return cmb::bio_mm_fit_gradient_in_floats(S, v, F(K)); },
                                [&] { return cmb::bio_mm_fit_gradient(S, v, F(K)); }),
              run([&] { return cmb::bio_mm_fit_gradient(S, v, F(K)); }));
  };
  for (int c = 0; c < 300; ++c) {
    const size_t n = 3 + rng() % 48;
    std::vector<double> s, r;
    for (size_t i = 0; i < n; ++i) {
      s.push_back(std::pow(10.0, log10_of(rng)));
      r.push_back(std::pow(10.0, log10_of(rng)));
    }
    check(Floats(s), Floats(r), std::pow(10.0, log10_of(rng)));
  }
  // The edges: a power that overflows or underflows to a zero divisor, a
  // zero or NaN or infinite K + s, ints among the items, v shorter than S.
  const PyValue S = Floats({1, 2, 4}), v = Floats({40, 70, 75});
  for (double K : {1e200, -1e200, 1e-200, -1.0, -2.0, 0.0, kNaN, kInf, -kInf, 5e-324}) check(S, v, K);
  check(Floats({1e-170, 2e-170, 4e-170}), v, 0.0);
  check(L({I(1), F(2.0), F(4.0)}), v, 1.5);
  check(S, L({F(40.0), I(70), F(75.0)}), 1.5);
  check(S, Floats({40, 70}), 1.5);
  check(Floats({kNaN, 2, 4}), v, 1.5);
  EXPECT_GT(taken, 300u);  // every random case took the kernel
  EXPECT_GT(cases, taken);
}

TEST(FloatKernels, FrapHalfRecoveryIsTheGeneralBodys) {
  std::vector<double> xs = {0.0, -0.0, 0.1, 10.0, 2.23565815265, 1e-300, -1.0, -50.0, 700.0,
                            -700.0, 750.0, -750.0, 1e150, 1e160, -1e160, kInf, -kInf, kNaN, 5e-324};
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> in_range(0.1, 10.0);
  for (int i = 0; i < 300; ++i) xs.push_back(in_range(rng));
  size_t taken = 0;
  for (double x : xs) {
    SCOPED_TRACE(qd::num_float_repr(x));
    if (cmb::bio_frap_half_recovery_in_floats(F(x))) ++taken;
    EXPECT_EQ(kernel_or_general([&] { return cmb::bio_frap_half_recovery_in_floats(F(x)); },
                                [&] { return cmb::bio_frap_half_recovery(F(x)); }),
              run([&] { return cmb::bio_frap_half_recovery(F(x)); }));
  }
  EXPECT_GE(taken, 300u);
  EXPECT_FALSE(cmb::bio_frap_half_recovery_in_floats(I(1)).has_value());
}

TEST(FloatKernels, LeastSquaresLineIsTheGeneralBodys) {
  std::mt19937_64 rng(1314);
  std::uniform_real_distribution<double> spread(-50.0, 50.0);
  size_t taken = 0, cases = 0;
  auto check = [&](const PyValue& x, const PyValue& y) {
    ++cases;
    SCOPED_TRACE(qd::py_repr(x) + " " + qd::py_repr(y));
    if (cmb::bio_fit_line_in_floats(x, y)) ++taken;
    EXPECT_EQ(kernel_or_general([&] { return cmb::bio_fit_line_in_floats(x, y); },
                                [&] { return cmb::bio_fit_line_general(x, y); }),
              run([&] { return cmb::bio_fit_line_general(x, y); }));
  };
  for (int c = 0; c < 300; ++c) {
    const size_t n = 2 + rng() % 30;
    std::vector<double> x, y;
    for (size_t i = 0; i < n; ++i) {
      x.push_back(spread(rng));
      y.push_back(0.7 * x.back() + spread(rng));
    }
    check(Floats(x), Floats(y));
  }
  // The edges: one point, equal x, a flat y, a longer and a shorter y, no
  // points, sums that underflow to a zero sxx * syy or overflow, a NaN or
  // an infinity among the items, ints among them, tuples.
  const PyValue x = Floats({1, 2, 4}), y = Floats({40, 70, 75});
  check(Floats({2}), Floats({3}));
  check(Floats({5, 5, 5}), y);
  check(x, Floats({3, 3, 3}));
  check(x, Floats({40, 70, 75, 80}));
  check(x, Floats({40, 70}));
  check(Floats({}), Floats({}));
  check(Floats({1e-160, 2e-160, 4e-160}), Floats({1e-160, 3e-160, 2e-160}));
  check(Floats({1e160, 2e160, 4e160}), Floats({1e160, 3e160, 2e160}));
  check(Floats({1, kNaN, 4}), y);
  check(x, Floats({40, kInf, 75}));
  check(x, L({F(40.0), I(70), F(75.0)}));
  check(qd::py_tuple_new({F(1.0), F(2.0), F(4.0)}), y);
  EXPECT_GE(taken, 302u);  // every random case, the longer y and the flat y
  EXPECT_GT(cases, taken);

  // The mean alone: the same sums, and the general road's errors.
  for (const PyValue& xs : {x, Floats({}), Floats({1e308, 1e308}), Floats({2, kNaN}),
                            L({F(1.0), I(2)}), qd::py_tuple_new({F(1.0)})}) {
    SCOPED_TRACE(qd::py_repr(xs));
    EXPECT_EQ(kernel_or_general([&] { return cmb::bio_mean_in_floats(xs); },
                                [&] { return cmb::bio_mean_general(xs); }),
              run([&] { return cmb::bio_mean_general(xs); }));
  }
}

TEST(FloatKernels, DuplexStacksAreTheGeneralLoops) {
  std::mt19937_64 rng(2004);
  auto complement = [](const std::string& s) {
    std::string c;
    for (char b : s) c.push_back(b == 'A' ? 'T' : b == 'T' ? 'A' : b == 'C' ? 'G' : b == 'G' ? 'C' : b);
    return c;
  };
  std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"A", "T"}, {"AC", "TG"}, {"GCGC", "CGCG"}, {"ACNT", "TGNA"},  // N: a missing stack
      {"AC", "TGA"}, {"AC", "AA"}};
  for (int c = 0; c < 200; ++c) {
    std::string s;
    for (size_t i = 0, n = 2 + rng() % 300; i < n; ++i) s.push_back("ACGT"[rng() % 4]);
    cases.push_back({s, complement(s)});
  }
  size_t taken = 0;
  for (const auto& [top, bottom] : cases) {
    SCOPED_TRACE(top + "/" + bottom);
    const PyValue seq = S(top), comp = S(bottom);
    auto sums = [&](bool kernel_first) {
      PyValue dh = F(0.2), ds = F(-5.7);
      const uint64_t before = steps();
      bool taken_here = false;
      std::string error;
      if (kernel_first && cmb::bio_nn_add_stacks_in_floats(seq, comp, dh, ds)) {
        taken_here = true;
      } else {
        EXPECT_EQ(steps(), before);
        const qd::PyStatus r = cmb::bio_nn_add_stacks(seq, comp, dh, ds);
        if (!r.ok()) error = qd::py_error_debug(r.error());
      }
      if (taken_here) ++taken;
      return std::tuple(error, std::bit_cast<uint64_t>(dh.as_float()),
                        std::bit_cast<uint64_t>(ds.as_float()), steps() - before);
    };
    EXPECT_EQ(sums(true), sums(false));
  }
  EXPECT_GE(taken, 204u);
}

// Where the budget ends within a kernel's steps, the kernel declines with
// nothing counted, so the general body fails at the very step.
TEST(FloatKernels, KernelsLeaveTheBudgetsLastStepsToTheGeneralBody) {
  const PyValue S = Floats({1, 2, 4}), v = Floats({40, 70, 75});
  const uint64_t gradient_steps = run([&] { return cmb::bio_mm_fit_gradient(S, v, F(1.5)); }).steps;
  const uint64_t frap_steps = run([&] { return cmb::bio_frap_half_recovery(F(2.0)); }).steps;
  const uint64_t line_steps = run([&] { return cmb::bio_fit_line_general(S, v); }).steps;
  auto gradient = [&] { return cmb::bio_mm_fit_gradient_in_floats(S, v, F(1.5)); };
  auto frap = [&] { return cmb::bio_frap_half_recovery_in_floats(F(2.0)); };
  auto line = [&] { return cmb::bio_fit_line_in_floats(S, v); };
  auto mean = [&] { return cmb::bio_mean_in_floats(S); };
  EXPECT_EQ(kernel_within(4, mean), std::pair(true, uint64_t(4)));
  EXPECT_EQ(kernel_within(3, mean), std::pair(false, uint64_t(0)));
  EXPECT_EQ(kernel_within(line_steps, line), std::pair(true, line_steps));
  EXPECT_EQ(kernel_within(line_steps - 1, line), std::pair(false, uint64_t(0)));
  EXPECT_EQ(kernel_within(gradient_steps, gradient), std::pair(true, gradient_steps));
  EXPECT_EQ(kernel_within(gradient_steps - 1, gradient), std::pair(false, uint64_t(0)));
  EXPECT_EQ(kernel_within(frap_steps, frap), std::pair(true, frap_steps));
  EXPECT_EQ(kernel_within(frap_steps - 1, frap), std::pair(false, uint64_t(0)));
}

// The scan carries each gradient to the next interval and counts its steps
// again: under any budget short of the whole run the fit stops with the
// work limit, and a whole run costs the same steps every time.
TEST(FloatKernels, NonlinearFitStopsWhereverTheBudgetEnds) {
  const PyValue S = Floats({1, 2, 5, 10, 20, 50}), v = Floats({16, 29.5, 49, 68, 79, 92});
  const Outcome whole = run([&] { return cmb::bio_call("cmb_michaelis_menten_nonlinear_fit", {S, v}); });
  EXPECT_EQ(run([&] { return cmb::bio_call("cmb_michaelis_menten_nonlinear_fit", {S, v}); }), whole);
  std::mt19937_64 rng(99);
  for (int i = 0; i < 60; ++i) {
    const uint64_t budget = i < 10 ? whole.steps - 1 - uint64_t(i) : rng() % whole.steps;
    qd::py_step_budget_cell() = qd::py_step_counter_cell() + budget;
    const uint64_t before = steps();
    const PyResult<PyValue> r = cmb::bio_call("cmb_michaelis_menten_nonlinear_fit", {S, v});
    const uint64_t counted = steps() - before;
    const bool exhausted = qd::py_step_exhausted_cell();
    qd::py_step_budget_cell() = UINT64_MAX;
    qd::py_step_exhausted_cell() = false;
    ASSERT_FALSE(r.ok()) << budget;
    EXPECT_EQ(r.error(), qd::py_unsupported("work limit"));
    EXPECT_TRUE(exhausted);
    EXPECT_GT(counted, budget);
  }
}

}  // namespace
