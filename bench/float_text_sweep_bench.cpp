// The long form of tests/qd-engine/float_text_test.cpp: ten million values
// per job through the float writers (shortest digits, digits rounded to 1 to
// 17 places, the scientific text of 0 to 16 places), each compared with
// std::to_chars, the general path they stand in for. One iteration per job;
// a mismatch fails the job with the first value that differed. The
// benchmark's time is the whole sweep (value making, both writers and the
// comparison); text_bench times the writers alone.
//
//   build/bench/float_text_sweep_bench                 (all jobs, about a minute and a half)
//   build/bench/float_text_sweep_bench --benchmark_filter=Shortest

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/num_text.h"
#include "../tests/support/double_samples.h"

namespace {

constexpr size_t kValues = 10'000'000;
constexpr size_t kChunk = 1 << 16;

double from_text(const char* first, const char* last) {
  double v = 0;
  std::from_chars(first, last, v);
  return v;
}

// The value classes of the short test, drawn in turn: random bit patterns
// (three in eight), short decimals, powers of ten and their neighbours,
// exact decimal ties, the doubles beside decimal midpoints of 15 to 17
// digits, and subnormals. Finite and non-zero, both signs.
class ValueStream {
 public:
  double next() {
    for (;;) {
      const double x = draw();
      if (std::isfinite(x) && x != 0) return (rng_() & 1) != 0 ? -x : x;
    }
  }

 private:
  double draw() {
    char text[64];
    switch (count_++ % 8) {
      case 0:
      case 1:
      case 2: return std::bit_cast<double>(rng_());
      case 3: {
        const auto digits = int(rng_() % 9) + 1;
        const uint64_t m = rng_() % uint64_t(std::pow(10.0, digits)) + 1;
        const int n = std::snprintf(text, sizeof text, "%llue%d",
                                    static_cast<unsigned long long>(m), int(rng_() % 61) - 30);
        return from_text(text, text + n);
      }
      case 4: {
        const int n = std::snprintf(text, sizeof text, "1e%d", int(rng_() % 632) - 323);
        const double p = from_text(text, text + n);
        const uint64_t step = rng_() % 3;
        return step == 0 ? p : std::nextafter(p, step == 1 ? 0.0 : qd::kInf);
      }
      case 5:
        return (rng_() & 1) != 0
                   ? std::ldexp(double(rng_() % (uint64_t(1) << 30) | 1), -int(rng_() % 40))
                   : double((rng_() % (uint64_t(1) << 48)) * 10 + 5);
      case 6: {
        const uint64_t m = 100000000000000u + rng_() % 900000000000000u;
        const auto zeros = int(rng_() % 3);
        const int n = std::snprintf(text, sizeof text, "%llu%.*s5e%d",
                                    static_cast<unsigned long long>(m), zeros, "00",
                                    int(rng_() % 600) - 300);
        const double x = from_text(text, text + n);
        const uint64_t step = rng_() % 3;
        return step == 0 ? x : std::nextafter(x, step == 1 ? 0.0 : qd::kInf);
      }
      default: return std::bit_cast<double>(rng_() % (uint64_t(1) << 52));
    }
  }

  std::mt19937_64 rng_{20261212};
  uint64_t count_ = 0;
};

std::string describe(double x, const qd::DecimalDigits& ours, const qd::DecimalDigits& ref) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "0x%016llx: %se%d against %se%d",
                static_cast<unsigned long long>(std::bit_cast<uint64_t>(x)), ours.digits.c_str(),
                ours.exponent, ref.digits.c_str(), ref.exponent);
  return buf;
}

// precision < 0: the shortest digits; else that many places after the
// first digit, to_chars's meaning.
void sweep(benchmark::State& state, int precision) {
  size_t mismatches = 0;
  std::string first;
  for (auto _ : state) {
    ValueStream values;
    std::vector<double> chunk(kChunk);
    for (size_t done = 0; done < kValues; done += kChunk) {
      for (double& x : chunk) x = values.next();
      for (const double x : chunk) {
        const qd::DecimalDigits ours = precision < 0
                                           ? qd::num_shortest_digits(x)
                                           : qd::num_rounded_digits(x, size_t(precision) + 1);
        const qd::DecimalDigits ref = qd::test::to_chars_digits(x, precision);
        if (ours.digits != ref.digits || ours.exponent != ref.exponent) {
          if (mismatches++ == 0) first = describe(x, ours, ref);
        }
      }
    }
  }
  state.counters["values"] = double(kValues);
  state.counters["mismatches"] = double(mismatches);
  if (mismatches != 0) state.SkipWithError(("digits differ from std::to_chars: " + first).c_str());
}

// Python's "e" (0 to 16 places) against to_chars's scientific text.
void BM_ScientificSweep(benchmark::State& state) {
  const auto places = static_cast<size_t>(state.range(0));
  size_t mismatches = 0;
  std::string first;
  for (auto _ : state) {
    ValueStream values;
    std::vector<double> chunk(kChunk);
    for (size_t done = 0; done < kValues; done += kChunk) {
      for (double& x : chunk) x = values.next();
      for (const double x : chunk) {
        const std::string ours = qd::num_format_scientific(x, places);
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific,
                                     static_cast<int>(places));
        if (ours != std::string_view(buf, size_t(r.ptr - buf)) && mismatches++ == 0) {
          char bits[24];
          std::snprintf(bits, sizeof bits, "0x%016llx",
                        static_cast<unsigned long long>(std::bit_cast<uint64_t>(x)));
          first = std::string(bits) + ": " + ours + " against " + std::string(buf, r.ptr);
        }
      }
    }
  }
  state.counters["values"] = double(kValues);
  state.counters["mismatches"] = double(mismatches);
  if (mismatches != 0) state.SkipWithError(("text differs from std::to_chars: " + first).c_str());
}
BENCHMARK(BM_ScientificSweep)->DenseRange(0, 16)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShortestSweep(benchmark::State& state) { sweep(state, -1); }
BENCHMARK(BM_ShortestSweep)->Iterations(1)->Unit(benchmark::kMillisecond);

// Significant digits 1 to 17: ".{n}g" and ".{n-1}e" of every count the
// runtime writes in practice.
void BM_RoundedSweep(benchmark::State& state) { sweep(state, int(state.range(0)) - 1); }
BENCHMARK(BM_RoundedSweep)->DenseRange(1, 17)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
