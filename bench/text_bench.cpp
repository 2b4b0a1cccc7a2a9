// Float texts: the repr of a float and the 12-significant-digit text that
// outputs and messages use, on a few representative values.

#include <benchmark/benchmark.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "text/num_text.h"
#include "runtime/py_text.h"

namespace {

// 0.1 + 0.2 (17 shortest digits), a short decimal, a large and a tiny
// magnitude in exponent form.
const double kValues[] = {0.1 + 0.2, 1234.5678, 6.02214076e23, 1.5e-7};

void BM_NumFloatRepr(benchmark::State& state) {
  const double x = kValues[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(qd::num_float_repr(x));
}
BENCHMARK(BM_NumFloatRepr)->DenseRange(0, 3);

void BM_PyReprFloat(benchmark::State& state) {
  const qd::PyValue v = qd::PyValue::from_float(kValues[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(qd::py_repr(v));
}
BENCHMARK(BM_PyReprFloat)->DenseRange(0, 3);

void BM_SigDigits12(benchmark::State& state) {
  const double x = kValues[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(qd::num_format_sig_digits(x, 12));
}
BENCHMARK(BM_SigDigits12)->DenseRange(0, 3);

// 17 digits: past the shortest-digit shortcut, the exact rounding path.
void BM_SigDigits17(benchmark::State& state) {
  const double x = kValues[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(qd::num_format_sig_digits(x, 17));
}
BENCHMARK(BM_SigDigits17)->DenseRange(0, 3);

void BM_JsonFloatText(benchmark::State& state) {
  const double x = kValues[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(qd::num_json_float_text(x));
}
BENCHMARK(BM_JsonFloatText)->DenseRange(0, 3);

}  // namespace

// ---------------------------------------------------------------------------
// The writers alone, {fmt} beside std::to_chars, on the job each runtime
// text needs: the shortest digits and exponent (repr), n significant digits
// correctly rounded (".{n}g", ".{n-1}e"), and n places after the point
// (".{n}f"). Each runs over 4096 computed-looking values (17 significant
// digits, magnitudes 1e-8 to 1e8, both signs), so that no branch learns the
// value. The runtime takes the fastest that gives std::to_chars's digits
// (float_text_test and float_text_sweep_bench hold it to that); "f" stays
// with to_chars, as {fmt}'s fixed writer falls back to big-number
// arithmetic from about 12 places on.

namespace {

constexpr size_t kMask = 4095;

const std::vector<double>& computed_values() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> exponent(-8.0, 8.0);
    std::vector<double> v(kMask + 1);
    for (size_t k = 0; k < v.size(); ++k) {
      v[k] = std::pow(10.0, exponent(rng)) * ((k & 1) != 0 ? -1.0 : 1.0);
    }
    return v;
  }();
  return values;
}

void BM_ShortestToChars(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  char buf[32];
  size_t i = 0;
  for (auto _ : state) {
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v[i++ & kMask]),
                                 std::chars_format::scientific);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShortestToChars);

// Dragonbox's integer significand and exponent, then the significand's
// digits: what num_shortest_digits does.
void BM_ShortestFmtDragonbox(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  char buf[32];
  size_t i = 0;
  for (auto _ : state) {
    const auto dec = fmt::detail::dragonbox::to_decimal(std::fabs(v[i++ & kMask]));
    const auto r = std::to_chars(buf, buf + sizeof buf, dec.significand);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::DoNotOptimize(dec.exponent);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShortestFmtDragonbox);

// The public formatting call: its own layout ("1e-07", "1234.5678"),
// which the runtime would have to read back.
void BM_ShortestFmtFormatTo(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  char buf[32];
  size_t i = 0;
  for (auto _ : state) {
    const char* end = fmt::format_to(buf, FMT_COMPILE("{}"), v[i++ & kMask]);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShortestFmtFormatTo);

void BM_DigitsToChars(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  const auto p = static_cast<int>(state.range(0));
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v[i++ & kMask]),
                                 std::chars_format::scientific, p - 1);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DigitsToChars)->Arg(6)->Arg(12)->Arg(15)->Arg(17);

// {fmt}'s precision writer (Grisu with a Dragon4 fallback), digits and
// exponent without a text.
void BM_DigitsFmtFormatFloat(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  const auto p = static_cast<int>(state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    fmt::basic_memory_buffer<char, 64> buf;
    fmt::detail::float_specs specs{};
    specs.format = fmt::detail::float_format::exp;
    const int e = fmt::detail::format_float(std::fabs(v[i++ & kMask]), p, specs, buf);
    benchmark::DoNotOptimize(e);
    benchmark::DoNotOptimize(buf.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DigitsFmtFormatFloat)->Arg(6)->Arg(12)->Arg(15)->Arg(17);

void BM_DigitsFmtFormatTo(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  const auto p = static_cast<int>(state.range(0));
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    const char* end = fmt::format_to(buf, FMT_COMPILE("{:.{}e}"), v[i++ & kMask], p - 1);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DigitsFmtFormatTo)->Arg(6)->Arg(12)->Arg(15)->Arg(17);

// The runtime's own job end to end: digits by the chosen writer and the
// ".{n}g" text.
void BM_DigitsRuntimeG(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  const auto p = static_cast<size_t>(state.range(0));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qd::num_format_sig_digits(v[i++ & kMask], p));
}
BENCHMARK(BM_DigitsRuntimeG)->Arg(6)->Arg(12)->Arg(15)->Arg(17);

void BM_FixedToChars(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  const auto places = static_cast<int>(state.range(0));
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    const auto r =
        std::to_chars(buf, buf + sizeof buf, v[i++ & kMask], std::chars_format::fixed, places);
    benchmark::DoNotOptimize(r.ptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FixedToChars)->Arg(0)->Arg(2)->Arg(6)->Arg(12)->Arg(20);

void BM_FixedFmtFormatFloat(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  const auto places = static_cast<int>(state.range(0));
  size_t i = 0;
  for (auto _ : state) {
    fmt::basic_memory_buffer<char, 64> buf;
    fmt::detail::float_specs specs{};
    specs.format = fmt::detail::float_format::fixed;
    const int e = fmt::detail::format_float(std::fabs(v[i++ & kMask]), places, specs, buf);
    benchmark::DoNotOptimize(e);
    benchmark::DoNotOptimize(buf.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FixedFmtFormatFloat)->Arg(0)->Arg(2)->Arg(6)->Arg(12)->Arg(20);

void BM_FixedFmtFormatTo(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  const auto places = static_cast<int>(state.range(0));
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    const char* end = fmt::format_to(buf, FMT_COMPILE("{:.{}f}"), v[i++ & kMask], places);
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FixedFmtFormatTo)->Arg(0)->Arg(2)->Arg(6)->Arg(12)->Arg(20);

// The "e" text end to end: to_chars and the string, as the runtime wrote
// it before, beside num_format_scientific (the shortest digits rounded when
// they decide it).
void BM_SciToCharsString(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  const auto places = static_cast<int>(state.range(0));
  char buf[64];
  size_t i = 0;
  for (auto _ : state) {
    const auto r =
        std::to_chars(buf, buf + sizeof buf, v[i++ & kMask], std::chars_format::scientific, places);
    benchmark::DoNotOptimize(std::string(buf, r.ptr));
  }
}
BENCHMARK(BM_SciToCharsString)->Arg(0)->Arg(2)->Arg(6)->Arg(11)->Arg(14);

void BM_SciRuntimeE(benchmark::State& state) {
  const std::vector<double>& v = computed_values();
  const auto places = static_cast<size_t>(state.range(0));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qd::num_format_scientific(v[i++ & kMask], places));
}
BENCHMARK(BM_SciRuntimeE)->Arg(0)->Arg(2)->Arg(6)->Arg(11)->Arg(14);

}  // namespace
