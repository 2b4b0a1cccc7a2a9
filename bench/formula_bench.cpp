// The formula road on the quadratic family of the formula test pack
// (tests/qd-engine/data/formula_pack.json, x^2 + p x + q = 0 at p = 1 m,
// q = -6 m^2): expr_eval of the closed form of the first root, the whole
// solve (two closed forms, Newton polishing, residual tests, the answer), and
// the same solve with the root's sign rule "positive", which answers SOLVED.
// bench/python/formula_ops.py times CPython evaluating the same closed form
// over a dict and prints both sides.

#include <benchmark/benchmark.h>

#include <vector>

#include "pack/expr.h"
#include "solve/engine.h"
#include "solve/formula.h"
#include "../tests/support/formula_pack.h"

namespace {

using namespace qd;

const std::vector<InputItem>& quadratic_items() {
  static const std::vector<InputItem> items = {{"p", InputValue::from_text("1 m")},
                                               {"q", InputValue::from_text("-6 m^2")}};
  return items;
}

void BM_FormulaExprEval(benchmark::State& state) {
  const Formula& f = test::formula_test_family("monic_quadratic");
  const ExprNode& form = f.forms.at("x").front().form;
  const ExprValues values = {{"p", 1.0}, {"q", -6.0}};
  for (auto _ : state) {
    ExprResult<ExprComplex> v = expr_eval(form, values);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_FormulaExprEval);

void BM_FormulaSolveTwoRoots(benchmark::State& state) {
  const Model& model = test::formula_test_model();
  for (auto _ : state) {
    Answer a = solve(model, "monic_quadratic", quadratic_items());
    if (a.outcome != kOutcomeAmbiguous) state.SkipWithError("not AMBIGUOUS");
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FormulaSolveTwoRoots);

// The solver alone, without reading the items or writing the answer.
void BM_FormulaSolveForTwoRoots(benchmark::State& state) {
  const Formula& f = test::formula_test_family("monic_quadratic");
  const ExprValues values = {{"p", 1.0}, {"q", -6.0}};
  for (auto _ : state) {
    FormulaOutcome o = formula_solve_for(f, "x", values);
    benchmark::DoNotOptimize(o);
  }
}
BENCHMARK(BM_FormulaSolveForTwoRoots);

void BM_FormulaSolvePositiveRoot(benchmark::State& state) {
  Model model = test::formula_test_model();
  for (Formula& f : model.formulas) {
    if (f.key != "monic_quadratic") continue;
    for (FormulaSymbol& s : f.symbols) {
      if (s.name == "x") s.sign = "positive";
    }
  }
  for (auto _ : state) {
    Answer a = solve(model, "monic_quadratic", quadratic_items());
    if (a.outcome != kOutcomeSolved) state.SkipWithError("not SOLVED");
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_FormulaSolvePositiveRoot);

}  // namespace
