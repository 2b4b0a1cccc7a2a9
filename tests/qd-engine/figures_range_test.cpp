// Sweep ranges and sample positions in tables: each range rule and the order
// in which they apply, the clamp to the input's bounds and the widening of an
// empty range, each way of placing positions, the user's value added only
// when no position is close to it, and the even thinning of a list.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "figures/figures_range.h"

namespace qd {
namespace { namespace QD_UNITY_ID {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct SpecOf {
  double v = 0.0;
  std::optional<double> step = std::nullopt;
  std::optional<double> lower = std::nullopt;
  std::optional<double> upper = std::nullopt;
  bool integer = false;
  bool is_signed = false;
  bool log = false;
  std::vector<double> given = {};  // none when empty
};

SweepSpec spec_of(const SpecOf& s) {
  SweepSpec spec;
  spec.value = s.v;
  spec.step = s.step;
  spec.lower = s.lower;
  spec.upper = s.upper;
  spec.integer = s.integer;
  spec.is_signed = s.is_signed;
  spec.log = s.log;
  if (!s.given.empty()) spec.given_positions = s.given;
  return spec;
}

TEST(FiguresSweepRange, RulesClampAndWidening) {
  const struct {
    const char* name;
    SpecOf spec;
    double lo;
    double hi;
  } cases[] = {
      {"plain", {.v = 4}, 1, 7},
      {"plain negative", {.v = -4}, -7, -1},
      {"plain zero", {.v = 0}, -1, 1},
      {"log", {.v = 0.001, .log = true}, 0.0001, 0.01},
      {"log at zero falls to the plain rule", {.v = 0, .log = true}, -1, 1},
      {"log below zero falls to the signed rule", {.v = -2, .is_signed = true, .log = true}, -6, 2},
      {"signed zero", {.v = 0, .is_signed = true}, -3, 3},
      {"signed", {.v = -2, .is_signed = true}, -6, 2},
      {"signed before integer", {.v = 5, .integer = true, .is_signed = true}, -5, 15},
      {"integer small", {.v = 5, .integer = true}, 1, 9},
      {"integer cut at zero", {.v = 2, .integer = true}, 0, 6},
      {"integer negative", {.v = -3, .integer = true}, -7, 1},
      {"integer negative large", {.v = -12, .integer = true}, -21, -3},
      {"integer from ten: half to one and a half times", {.v = 12, .integer = true}, 6, 18},
      {"integer from ten, lower bound", {.v = 12, .lower = 8, .integer = true}, 8, 18},
      {"integer from ten, rounded halves", {.v = 15, .integer = true}, 8, 23},
      {"integer, a length in bases", {.v = 3000, .integer = true}, 1500, 4500},
      {"step", {.v = 1, .step = 0.5}, -3, 5},
      {"step before log", {.v = 1, .step = 0.5, .log = true}, -3, 5},
      {"step with a lower bound", {.v = 1, .step = 0.5, .lower = 0}, 0, 5},
      {"both bounds", {.v = 4, .lower = 2, .upper = 5}, 2, 5},
      {"clamp empties: hi = lo + 1, above the bound", {.v = 4, .upper = 0.5}, 1, 2},
      {"integer clamp empties: hi = lo + 4", {.v = 5, .upper = 0, .integer = true}, 1, 5},
      {"bounds meet", {.v = 4, .lower = 3, .upper = 3}, 3, 4},
  };
  for (const auto& c : cases) {
    const SweepRange r = figures_sweep_range(spec_of(c.spec));
    EXPECT_DOUBLE_EQ(r.lo, c.lo) << c.name;
    EXPECT_DOUBLE_EQ(r.hi, c.hi) << c.name;
  }
}

void expect_positions(const std::vector<double>& got, const std::vector<double>& want,
                      const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i], want[i], std::fabs(want[i]) * 1e-12) << name << " at " << i;
  }
}

TEST(FiguresSweepSamples, Positions) {
  const struct {
    const char* name;
    SpecOf spec;
    size_t n;
    std::vector<double> want;
  } cases[] = {
      {"even, v among them", {.v = 4}, 5, {1, 2.5, 4, 5.5, 7}},
      {"even, v added and sorted in", {.v = 4}, 4, {1, 3, 4, 5, 7}},
      {"even, two positions", {.v = 0}, 2, {-1, 0, 1}},
      {"log", {.v = 0.001, .log = true}, 5, {0.0001, 0.000316227766016838, 0.001, 0.00316227766016838, 0.01}},
      {"integer, every place", {.v = 5, .integer = true}, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"integer, every twelfth place", {.v = 100, .integer = true}, 9, {50, 62, 74, 86, 98, 100, 110, 122, 134, 146}},
      {"integer, v off the grid", {.v = 100, .integer = true}, 8, {50, 63, 76, 89, 100, 102, 115, 128, 141}},
      {"step, h = 4", {.v = 1, .step = 0.5}, 9, {-1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3}},
      {"step, h at most 8", {.v = 0, .step = 1}, 100, {-8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"step, h of 0 becomes 1", {.v = 0, .step = 1}, 1, {-1, 0, 1}},
      {"step, kept inside the range", {.v = 1, .step = 0.5, .lower = 0.5}, 9, {0.5, 1, 1.5, 2, 2.5, 3}},
      {"given, sorted with v", {.v = 2, .given = {3, kNaN, 1}}, 5, {1, 2, 3}},
      {"given, v present: order kept", {.v = 3, .given = {3, kNaN, 1}}, 5, {3, 1}},
      {"given, within tolerance of v", {.v = 1e6, .given = {5, 1e6 + 1e-7}}, 5, {5, 1e6 + 1e-7}},
      {"given, just outside tolerance", {.v = 1, .given = {1 + 1e-11}}, 5, {1, 1 + 1e-11}},
  };
  for (const auto& c : cases) expect_positions(figures_sweep_samples(spec_of(c.spec), c.n), c.want, c.name);
}

TEST(FiguresSweepSamples, EdgeInputs) {
  // At most 64 given positions; non-finite ones do not count towards them.
  std::vector<double> given;
  for (int i = 0; i < 100; ++i) given.push_back(i % 3 == 0 ? kNaN : double(i));
  SpecOf many{.v = 1};
  many.given = given;
  std::vector<double> got = figures_sweep_samples(spec_of(many), 5);
  ASSERT_EQ(got.size(), 64u);
  EXPECT_EQ(got.front(), 1);
  EXPECT_EQ(got.back(), 95);

  // A whole-number span too large to count gives no computed place: v alone.
  got = figures_sweep_samples(spec_of({.v = 1e30, .integer = true, .is_signed = true}), 9);
  EXPECT_EQ(got, std::vector<double>{1e30});

  // A user's value that is not a number cannot break the ordering.
  got = figures_sweep_samples(spec_of({.v = kNaN}), 3);
  ASSERT_FALSE(got.empty());
  EXPECT_TRUE(std::isnan(got.back()));
}

// An entry of an ordered list (times, a dilution series) is swept up to its
// neighbours and never past them, in either direction of the list; a list
// that is not ordered, or too short to call ordered, keeps the plain range.
TEST(FiguresSweepRange, AnEntryStaysBetweenItsOrderedNeighbours) {
  const struct {
    const char* name;
    std::vector<double> list;
    size_t index;
    std::optional<double> lower;
    double lo, hi;
  } cases[] = {
      {"rising, inner entry", {1, 10, 12, 100}, 1, std::nullopt, 2.5, 12},
      {"rising, first entry", {10, 12, 100}, 0, std::nullopt, 2.5, 12},
      {"rising, last entry", {1, 2, 4}, 2, std::nullopt, 2, 7},
      {"falling", {100, 12, 10, 1}, 2, std::nullopt, 2.5, 12},
      {"the input's own bound still holds", {1, 10, 12}, 1, 5.0, 5, 12},
      {"not ordered", {1, 10, 5}, 1, std::nullopt, 2.5, 17.5},
      {"two entries are not yet a series", {10, 12}, 0, std::nullopt, 2.5, 17.5},
      {"a tie is no order", {1, 10, 10, 100}, 1, std::nullopt, 2.5, 17.5},
  };
  for (const auto& c : cases) {
    SweepSpec spec = spec_of({.v = c.list[c.index], .lower = c.lower});
    spec.element = SweptElement::vector_entry;
    spec.list_values = c.list;
    spec.index = c.index;
    EXPECT_EQ(figures_sweep_range(spec), (SweepRange{c.lo, c.hi})) << c.name;
    for (double x : figures_sweep_samples(spec, 9)) {
      EXPECT_GE(x, c.lo) << c.name;
      EXPECT_LE(x, c.hi) << c.name;
    }
    // Positions given for a sweep that can afford few solves keep to them too.
    spec.given_positions = std::vector<double>{0.7 * spec.value, 1.3 * spec.value};
    for (double x : figures_sweep_samples(spec, 9)) {
      EXPECT_GE(x, c.lo) << c.name << " given";
      EXPECT_LE(x, c.hi) << c.name << " given";
    }
  }
  // A whole-input sweep reads no list.
  SweepSpec whole = spec_of({.v = 10});
  whole.list_values = {1, 10, 12};
  whole.index = 1;
  EXPECT_EQ(figures_sweep_range(whole), (SweepRange{2.5, 17.5}));
}

TEST(FiguresDownsample, EvenThinning) {
  const struct {
    std::vector<double> values;
    size_t count;
    std::vector<double> want;
  } cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, {0, 3, 6, 9}},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, {0, 9}},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, {0, 4, 9}},
      {{0, 1, 2}, 4, {0, 1, 2}},
      {{0, 1, 2}, 3, {0, 1, 2}},
      {{}, 2, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(figures_downsample(c.values, c.count), c.want) << c.count;
}

}}  // namespace
}  // namespace qd
