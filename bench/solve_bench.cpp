// solve per call on a small enzyme-kinetics procedure: five quantities read
// with their units into SI, one choice coerced, then the body (input checks,
// arithmetic, outputs rounded to 12 significant digits) run twice on runtime
// values, as the model's self-check does, through the dispatcher in the
// Model's run slot, and the Answer finished. bench/solve_body.py times
// CPython running the same body once, for comparison.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "solve/engine.h"
#include "pack/pack.h"
#include "pack/py_io.h"
#include "text/num_text.h"
#include "runtime/py_ops.h"
#include "runtime/pyfmt.h"
#include "runtime/pymath.h"
#include "pack/units.h"

namespace {

using namespace qd;

// Both procedures share the same symbols and formula, so one run function can serve both; they
// differ in that the first gives its quantities kinds with dimensions, and the second makes them
// plain numbers. In "dim" the second exponent is length, the third time and the last amount, so
// the rate differs from the concentration by the -1 for per second. The raw string needs its
// "json" delimiter because the method text ends in S)", which would close an undelimited one.
constexpr const char* kPack = R"json({
  "kinds": {
    "molar_concentration": {"dim": ["0", "-3", "0", "0", "0", "1"], "unit": "mol/m^3"},
    "reaction_rate": {"dim": ["0", "-3", "-1", "0", "0", "1"], "unit": "mol/m^3/s"}
  },
  "relations": [],
  "procedures": [{
    "key": "bench_inhibition", "name": "Competitive inhibition", "native": true, "primary": "v",
    "method": "v = Vmax S / (Km (1 + I/Ki) + S)",
    "inputs": [
      {"symbol": "Vmax", "kind": "reaction_rate", "meaning": "limiting rate", "type": "number"},
      {"symbol": "S", "kind": "molar_concentration", "meaning": "substrate", "type": "number"},
      {"symbol": "Km", "kind": "molar_concentration", "meaning": "Michaelis constant", "type": "number"},
      {"symbol": "I", "kind": "molar_concentration", "meaning": "inhibitor", "type": "number"},
      {"symbol": "Ki", "kind": "molar_concentration", "meaning": "inhibition constant", "type": "number"},
      {"symbol": "mode", "kind": "mode", "meaning": "inhibition", "type": "choice",
       "choices": ["competitive", "uncompetitive", "noncompetitive"]}
    ],
    "outputs": [
      {"symbol": "v", "kind": "reaction_rate", "meaning": "initial rate"},
      {"symbol": "Km_app", "kind": "molar_concentration", "meaning": "apparent Michaelis constant"},
      {"symbol": "alpha", "kind": "number", "meaning": "apparent Km factor"}
    ]
  }, {
    "key": "bench_inhibition_plain", "name": "Competitive inhibition", "native": true, "primary": "v",
    "method": "v = Vmax S / (Km (1 + I/Ki) + S)",
    "inputs": [
      {"symbol": "Vmax", "kind": "number", "meaning": "limiting rate, mol/m^3/s"},
      {"symbol": "S", "kind": "number", "meaning": "substrate, mol/m^3"},
      {"symbol": "Km", "kind": "number", "meaning": "Michaelis constant, mol/m^3"},
      {"symbol": "I", "kind": "number", "meaning": "inhibitor, mol/m^3"},
      {"symbol": "Ki", "kind": "number", "meaning": "inhibition constant, mol/m^3"},
      {"symbol": "mode", "kind": "mode", "meaning": "inhibition", "type": "choice",
       "choices": ["competitive", "uncompetitive", "noncompetitive"]}
    ],
    "outputs": [
      {"symbol": "v", "kind": "number", "meaning": "initial rate"},
      {"symbol": "Km_app", "kind": "number", "meaning": "apparent Michaelis constant"},
      {"symbol": "alpha", "kind": "number", "meaning": "apparent Km factor"}
    ]
  }]
})json";

// The body as this model's procedures are written: each input checked with a
// helper of fixed wording, the arithmetic, every output rounded to 12
// significant digits, as in solve_body.py.
PyStatus check_positive(const char* name, const PyValue& x) {
  // The comparison alone would let infinity through, so finiteness is tested as well; NaN fails
  // both tests.
  QD_TRY(const PyValue finite, pymath_call("isfinite", x));
  QD_TRY(const bool positive, py_lt(PyValue::from_float(0.0), x));
  if (!finite.as_bool() || !positive) return py_value_error(std::string(name) + " must be a positive number");
  return PyOk{};
}

PyStatus check_non_negative(const char* name, const PyValue& x) {
  QD_TRY(const PyValue finite, pymath_call("isfinite", x));
  QD_TRY(const bool non_negative, py_le(PyValue::from_float(0.0), x));
  // Zero passes here, unlike in check_positive: with no inhibitor the ratio is 0, alpha is 1 and
  // the apparent Km is Km itself.
  if (!finite.as_bool() || !non_negative) return py_value_error(std::string(name) + " must be zero or positive");
  return PyOk{};
}

// float(f"{x:.12g}"), and 0.0 for a zero.
PyResult<PyValue> round12(const PyValue& x) {
  // Negative zero also compares equal to 0.0, so it leaves as plain 0.0 instead of going through
  // the text "-0".
  if (py_eq(x, PyValue::from_float(0.0))) return PyValue::from_float(0.0);
  // Going through text drops the binary noise past the twelfth digit: 0.1 + 0.2 is written as
  // "0.3" and read back as the double nearest 0.3.
  QD_TRY(const std::string text, pyfmt_format(x, ".12g"));
  std::optional<double> back = parse_float_literal(text);
  if (!back) return py_value_error("could not convert string to float");
  return PyValue::from_float(*back);
}

// Holds the outputs after rounding, still as runtime values, so that bench_run can turn them into
// JSON.
struct BodyOut {
  PyValue v;
  PyValue km_app;
  PyValue alpha;
};

PyResult<BodyOut> body(const PyValue& vmax, const PyValue& s, const PyValue& km, const PyValue& i,
                       const PyValue& ki) {
  QD_CHECK(check_positive("Vmax", vmax));
  QD_CHECK(check_positive("S", s));
  QD_CHECK(check_positive("Km", km));
  QD_CHECK(check_positive("Ki", ki));
  QD_CHECK(check_non_negative("I", i));
  QD_TRY(const PyValue ratio, py_truediv(i, ki));
  QD_TRY(const PyValue alpha, py_add(PyValue::from_float(1.0), ratio));
  QD_TRY(const PyValue km_app, py_mul(km, alpha));
  QD_TRY(const PyValue num, py_mul(vmax, s));
  QD_TRY(const PyValue den, py_add(km_app, s));
  QD_TRY(const PyValue v, py_truediv(num, den));
  // Rounding waits until here so that v is computed from the unrounded apparent Km.
  QD_TRY(PyValue v12, round12(v));
  QD_TRY(PyValue km12, round12(km_app));
  QD_TRY(PyValue alpha12, round12(alpha));
  return BodyOut{std::move(v12), std::move(km12), std::move(alpha12)};
}

// The procedure key is ignored, which is why both procedures of the pack run this same body.
RunResult bench_run(std::string_view, const InputArgs& args) {
  // Gives a pointer into args, or null for an absent symbol, so no input is copied at this step.
  auto get = [&](const char* name) -> const InputArg* {
    auto it = args.find(name);
    return it == args.end() ? nullptr : &it->second;
  };
  const InputArg *vmax = get("Vmax"), *s = get("S"), *km = get("Km"), *i = get("I"), *ki = get("Ki");
  if (!vmax || !s || !km || !i || !ki) return RunNothing{};
  // The order must match the parameters of body, since the elements are passed on by position.
  const PyValue a[5] = {py_from_input(*vmax), py_from_input(*s), py_from_input(*km),
                        py_from_input(*i), py_from_input(*ki)};
  PyResult<BodyOut> first = body(a[0], a[1], a[2], a[3], a[4]);
  if (!first.ok()) {
    // Only a value error keeps its message, such as "Ki must be a positive number"; other kinds of
    // error end as RunNothing.
    if (first.error().kind == ErrKind::Value) return RunInvalid{first.error().message};
    return RunNothing{};
  }
  PyResult<BodyOut> check = body(a[0], a[1], a[2], a[3], a[4]);
  if (!check.ok()) return RunNothing{};
  const double x = first->v.as_float(), y = check->v.as_float();
  // The difference is relative for large results and absolute for small ones. At v = 1.25e-4 the
  // sum is 2.5e-4, so the divisor is 1; at v = 3 it would be 6. Two equal runs give 0.
  const double residual = std::fabs(x - y) / std::max(1.0, std::fabs(x) + std::fabs(y));
  std::vector<RunOutputItem> items;
  items.reserve(3);
  // The names and their order follow the pack's outputs, and the values come from the first run;
  // the second serves only the residual.
  items.push_back({"v", py_to_json(first->v)});
  items.push_back({"Km_app", py_to_json(first->km_app)});
  items.push_back({"alpha", py_to_json(first->alpha)});
  return RunDone{std::move(items), residual};
}

// Loaded once, on the first call, and shared by the benchmarks that call solve. A pack that fails
// to load ends the program, as there is nothing to measure without it.
const Model& bench_model() {
  static const Model model = [] {
    PackLoadResult r = pack_load_model(kPack);
    if (!r.ok()) {
      std::fprintf(stderr, "bench pack: %s\n", r.error().c_str());
      std::abort();
    }
    Model m = std::move(*r);
    // The pack text only describes the procedures; this attaches the code that computes them,
    // before the model becomes const.
    m.run = bench_run;
    return m;
  }();
  return model;
}

// In SI these are the numbers BM_SolveNumbers passes directly: 12 umol/L/min is 0.012 mol/m^3 per
// 60 s, or 2e-4, and 50 umol/L is 0.05. "Competitive" differs in case from the pack's choice.
std::vector<InputItem> bench_items() {
  return {
      {"Vmax", InputValue::from_text("12 umol/L/min")}, {"S", InputValue::from_text("50 umol/L")},
      {"Km", InputValue::from_text("20 umol/L")},       {"I", InputValue::from_text("5 umol/L")},
      {"Ki", InputValue::from_text("10 umol/L")},       {"mode", InputValue::from_text("Competitive")},
  };
}

void BM_SolveWithUnits(benchmark::State& state) {
  const Model& model = bench_model();
  const std::vector<InputItem> items = bench_items();
  // One untimed solve first, so that a failing request is reported instead of its error path being
  // timed.
  Answer check = solve(model, "bench_inhibition", items);
  if (check.outcome != kOutcomeSolved) {
    state.SkipWithError(check.message.c_str());
    return;
  }
  for (auto _ : state) {
    Answer a = solve(model, "bench_inhibition", items);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_SolveWithUnits);

// The request with the quantities already in SI numbers, for two keys: one
// whose inputs are quantities (no unit text to read) and one whose inputs are
// of the kind "number" (no unit at all: what solve costs around the
// dispatcher).
void BM_SolveNumbers(benchmark::State& state, const char* key) {
  const Model& model = bench_model();
  const std::vector<InputItem> items = {
      {"Vmax", InputValue::from_float(2e-4)}, {"S", InputValue::from_float(0.05)},
      {"Km", InputValue::from_float(0.02)},   {"I", InputValue::from_float(0.005)},
      {"Ki", InputValue::from_float(0.01)},   {"mode", InputValue::from_text("competitive")},
  };
  for (auto _ : state) {
    Answer a = solve(model, key, items);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK_CAPTURE(BM_SolveNumbers, SiNumbers, "bench_inhibition");
BENCHMARK_CAPTURE(BM_SolveNumbers, PlainNumbers, "bench_inhibition_plain");

// The body alone, once, on runtime values: what solve_body.py measures for
// CPython.
void BM_BodyOnce(benchmark::State& state) {
  const PyValue vmax = PyValue::from_float(2e-4), s = PyValue::from_float(0.05),
                km = PyValue::from_float(0.02), i = PyValue::from_float(0.005),
                ki = PyValue::from_float(0.01);
  for (auto _ : state) {
    PyResult<BodyOut> r = body(vmax, s, km, i, ki);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_BodyOnce);

// The unit reading that solve does for the request above (the five units of
// BM_SolveWithUnits): most of solve's time.
void BM_ReadFiveUnits(benchmark::State& state) {
  const char* units[] = {"umol/L/min", "umol/L", "umol/L", "umol/L", "umol/L"};
  for (auto _ : state) {
    for (const char* u : units) {
      UnitResult r = units_parse_unit(u);
      benchmark::DoNotOptimize(r);
    }
  }
}
BENCHMARK(BM_ReadFiveUnits);

// The answer is solved once outside the loop, so the time covers building the JSON value and
// writing it as text.
void BM_AnswerToJsonText(benchmark::State& state) {
  const Answer a = solve(bench_model(), "bench_inhibition", bench_items());
  for (auto _ : state) {
    std::string text = json_write(answer_to_json(a));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_AnswerToJsonText);

}  // namespace
