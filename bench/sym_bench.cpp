// The symbolic algebra on the expressions that bench/python/sym_ops.py times
// with SymPy: reading math text, canonical sums and products, the
// derivative, and printing. Run both sides in one go with
//   /usr/bin/python3 bench/python/sym_ops.py build/bench/sym_bench
// which prints the comparison table of bench/HISTORY.md.

#include <benchmark/benchmark.h>

#include <string>

#include "sym/symparse.h"

namespace {

using qd::Expr;

Expr read(const char* text) { return *qd::parse_math_text(text); }

// The same texts as SymPy parses, before our normalisation (SymPy gets the
// normalised form, which is plain Python syntax).
constexpr const char* kParseText = "2x^2 + 3x - sin(x)e^(x/2) + (x+1)(y-1)/z";

void BM_SymParse(benchmark::State& state) {
  for (auto _ : state) {
    auto r = qd::parse_math_text(kParseText);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_SymParse);

void BM_SymSum(benchmark::State& state) {
  const Expr x = Expr::symbol("x"), y = Expr::symbol("y");
  const qd::Exprs terms = {read("x^2"), read("3x"), y, read("2x"), read("-x^2"), read("sin(x)"),
                           Expr::integer(5), read("x*y"), read("-y")};
  for (auto _ : state) {
    Expr s = qd::sym_sum(terms);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_SymSum);

void BM_SymProduct(benchmark::State& state) {
  const qd::Exprs factors = {Expr::integer(2), read("x"), read("y"), read("x^2"), read("sin(x)"),
                             Expr::integer(3), read("1/y"), read("e^x"), read("e^(2x)")};
  for (auto _ : state) {
    Expr p = qd::sym_product(factors);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_SymProduct);

void BM_SymDiff(benchmark::State& state) {
  const Expr e = read("x^3 sin(x) e^(2x) + ln(x^2 + 1)/x");
  for (auto _ : state) {
    Expr d = qd::sym_diff(e, "x");
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_SymDiff);

void BM_SymToText(benchmark::State& state) {
  const Expr e = read("(x+1)^2 sin(x)/y + 3x^2 - x/2 + sqrt(2)/z");
  for (auto _ : state) {
    std::string s = qd::sym_to_text(e);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_SymToText);

}  // namespace
