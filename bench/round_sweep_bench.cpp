// Twelve-significant-digit rounding: the long sweep of the direct route
// against the text route (format ".12g", then float()), bit for bit over
// more than ten million doubles of the test's families, and the time per
// value of each route and of bio_round_value.
//
// BM_Sweep runs once; it stops with an error at the first difference and
// reports the values compared and how many took the direct route.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "shared.h"
#include "runtime/num_round.h"
#include "text/num_text.h"
#include "runtime/py_ops.h"
#include "runtime/pymath.h"
#include "../tests/support/double_samples.h"

namespace qd {
namespace {

using test::random_double;
using test::random_short_decimal;

double read(const std::string& text) {
  std::optional<double> x = num_read_double(text);
  return x ? *x : kNaN;
}

struct Sweep {
  uint64_t values = 0;
  uint64_t direct = 0;
  std::string mismatch;  // the first one

  // False at the first difference.
  bool check(double x) {
    ++values;
    const std::optional<double> fast = num_round_sig12(x);
    if (!fast) return true;
    ++direct;
    const PyResult<PyValue> text = py_round_sig12_text(PyValue::from_float(x));
    if (text.ok() && text->is(PyTag::Float) &&
        std::bit_cast<uint64_t>(*fast) == std::bit_cast<uint64_t>(text->as_float()))
      return true;
    char line[160];
    std::snprintf(line, sizeof line, "x=%.17g direct=%.17g text=%.17g%s", x, *fast,
                  text.ok() ? text->as_float() : kNaN, text.ok() ? "" : " (an error)");
    mismatch = line;
    return false;
  }
  bool check_around(double x) {
    return check(std::nextafter(x, -kInf)) && check(x) && check(std::nextafter(x, kInf));
  }
};

// The families of tests/qd-engine/num_round_test.cpp, each far longer.
bool run_families(Sweep& s) {
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 2000000; ++i)
    if (!s.check(std::bit_cast<double>(rng()))) return false;
  for (int i = 0; i < 2500000; ++i) {
    const double x = random_double(rng, -40, 116);
    if (!s.check(x) || !s.check(-x)) return false;
  }
  for (int i = 0; i < 1500000; ++i) {
    const double x = random_short_decimal(rng, -30, 30);
    if (!s.check(x) || !s.check(-x)) return false;
  }
  for (int e = -320; e <= 308; ++e)
    if (!s.check_around(read("1e" + std::to_string(e)))) return false;
  // n + 1/2 at the 12th digit and one ulp either side, every exponent of the
  // direct range and one beyond each end.
  std::uniform_int_distribution<uint64_t> twelve_digits(100000000000, 999999999999);
  for (int e = -14; e <= 36; ++e) {
    for (int i = 0; i < 4000; ++i) {
      const uint64_t n = i < 2 ? 100000000000 + i : i < 4 ? 999999999996 + i : twelve_digits(rng);
      const double x = read(std::to_string(n) + "5e" + std::to_string(e - 12));
      if (!s.check_around(x) || !s.check_around(-x)) return false;
    }
  }
  for (int i = 0; i < 100000; ++i)
    if (!s.check(std::bit_cast<double>(rng() & ((uint64_t(1) << 52) - 1)))) return false;
  constexpr double kMax = std::numeric_limits<double>::max();
  for (double x : {0.0, -0.0, kInf, -kInf, kNaN, kMax, -kMax, std::numeric_limits<double>::min()})
    if (!s.check_around(x)) return false;
  return true;
}

void BM_Sweep(benchmark::State& state) {
  for (auto _ : state) {
    Sweep s;
    if (!run_families(s)) {
      state.SkipWithError(("direct and text routes differ: " + s.mismatch).c_str());
      return;
    }
    state.counters["values"] = double(s.values);
    state.counters["direct"] = double(s.direct);
    std::printf("round sweep: %llu values, %llu by the direct route (%.1f%%), no difference\n",
                static_cast<unsigned long long>(s.values), static_cast<unsigned long long>(s.direct),
                100.0 * double(s.direct) / double(s.values));
  }
}
BENCHMARK(BM_Sweep)->Iterations(1)->Unit(benchmark::kSecond);

// --- time per value ---------------------------------------------------------------------

// Outputs as procedures make them: short decimals and quotients, all in the
// direct range.
const std::vector<double>& typical_values() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(5);
    std::vector<double> v;
    for (int i = 0; i < 2048; ++i) {
      v.push_back(random_short_decimal(rng, -10, 10));
      v.push_back(random_double(rng, -30, 60));
    }
    return v;
  }();
  return values;
}

void BM_Direct(benchmark::State& state) {
  const std::vector<double>& xs = typical_values();
  size_t i = 0;
  for (auto _ : state) {
    std::optional<double> r = num_round_sig12(xs[i]);
    benchmark::DoNotOptimize(r);
    if (++i == xs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Direct);

void BM_Text(benchmark::State& state) {
  const std::vector<double>& xs = typical_values();
  size_t i = 0;
  for (auto _ : state) {
    PyResult<PyValue> r = py_round_sig12_text(PyValue::from_float(xs[i]));
    benchmark::DoNotOptimize(r);
    if (++i == xs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Text);

// The whole output rounding of a float, as a procedure pays it.
void BM_BioRoundValue(benchmark::State& state) {
  const std::vector<double>& xs = typical_values();
  size_t i = 0;
  for (auto _ : state) {
    PyResult<PyValue> r = cmb::bio_round_value(PyValue::from_float(xs[i]));
    benchmark::DoNotOptimize(r);
    if (++i == xs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BioRoundValue);

// The same with the text route alone, as bio_round_value did it before the
// direct route: the saving per float output is the difference.
PyResult<PyValue> round_by_text(const PyValue& v) {
  if (py_eq(v, PyValue::from_int(0))) return PyValue::from_float(0.0);
  QD_TRY(PyValue finite, pymath_call("isfinite", v));
  if (!py_truthy(finite)) return v;
  QD_TRY(PyValue back, py_round_sig12_text(v));
  return py_add(back, PyValue::from_float(0.0));
}

void BM_BioRoundValueByText(benchmark::State& state) {
  const std::vector<double>& xs = typical_values();
  size_t i = 0;
  for (auto _ : state) {
    PyResult<PyValue> r = round_by_text(PyValue::from_float(xs[i]));
    benchmark::DoNotOptimize(r);
    if (++i == xs.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BioRoundValueByText);

}  // namespace
}  // namespace qd
