// A synthetic capability whose answers are complex numbers: the two roots
// of x^2 - 2 b x + c, and the five fifth roots of a number, each with the
// largest modulus of its roots as "radius". Every solve counts runtime steps
// and stops, as a procedure of the pack does, at the work limit.
#pragma once

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "figures_synthetic.h"
#include "json/json.h"
#include "pack/input_value.h"
#include "pack/pack.h"
#include "runtime/py.h"

namespace qd::test {

// Computes the roots of a quadratic and the five fifth roots of a real number, and answers each
// root as a JSON object with a real and an imaginary part. The run function chooses by key, pays a
// fixed number of steps before any arithmetic, then reads its numbers and builds the outputs in
// the order the JSON declares them. The example requests reach both the real and the complex
// branch of the quadratic.
inline constexpr const char* kSyntheticRootsKinds = "";

inline constexpr const char* kSyntheticRootsProcedures = R"json(
    {"key": "syn_roots_quadratic", "name": "Quadratic roots", "native": true,
     "method": "x = b +- sqrt(b^2 - c)", "primary": "x1",
     "inputs": [{"symbol": "b", "kind": "number", "meaning": "half the negated linear coefficient"},
                {"symbol": "c", "kind": "number", "meaning": "the constant term"}],
     "outputs": [{"symbol": "x1", "kind": "number", "meaning": "the first root"},
                 {"symbol": "x2", "kind": "number", "meaning": "the second root"},
                 {"symbol": "radius", "kind": "number",
                  "meaning": "the largest modulus of a root"}]},
    {"key": "syn_roots_fifth", "name": "Fifth roots", "native": true,
     "method": "w^5 = a", "primary": "w1",
     "inputs": [{"symbol": "a", "kind": "number", "meaning": "the number"}],
     "outputs": [{"symbol": "w1", "kind": "number", "meaning": "a fifth root"},
                 {"symbol": "w2", "kind": "number", "meaning": "a fifth root"},
                 {"symbol": "w3", "kind": "number", "meaning": "a fifth root"},
                 {"symbol": "w4", "kind": "number", "meaning": "a fifth root"},
                 {"symbol": "w5", "kind": "number", "meaning": "a fifth root"},
                 {"symbol": "radius", "kind": "number", "meaning": "the spectral radius"}]}
)json";

// An absent or non-numeric input reads as 0, so the solvers below always have a number to work
// with.
inline double synthetic_roots_number(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end()) return 0.0;
  if (const double* f = it->second.as_float()) return *f;
  if (const int64_t* i = it->second.as_int()) return static_cast<double>(*i);
  return 0.0;
}

// Real roots pass through here as well, with im = 0, so a root has the same shape in every answer.
inline JsonValue synthetic_roots_complex(double re, double im) {
  JsonObject z;
  z.members.push_back({"re", JsonValue(re)});
  z.members.push_back({"im", JsonValue(im)});
  return JsonValue(std::move(z));
}

// The work of one solve, counted as the runtime counts it; false once the
// step budget is used up.
inline bool synthetic_roots_work(int steps) {
  for (int i = 0; i < steps; ++i) {
    if (!py_count_step().ok()) return false;
  }
  return true;
}

inline RunResult synthetic_roots_run(std::string_view key, const InputArgs& args) {
  if (key == "syn_roots_quadratic") {
    if (!synthetic_roots_work(40)) return RunNothing{};
    const double b = synthetic_roots_number(args, "b");
    const double c = synthetic_roots_number(args, "c");
    // A quarter of the usual discriminant, since the linear coefficient is -2b. Its sign decides
    // between real and complex roots.
    const double d = b * b - c;
    const double w = std::sqrt(std::fabs(d));
    std::vector<RunOutputItem> items;
    if (d >= 0) {
      // |b| + w is the larger of |b + w| and |b - w| for either sign of b. With b = 3 and c = 5, d
      // = 4 and w = 2 give the roots 5 and 1 and the radius 5.
      items = {{"x1", synthetic_roots_complex(b + w, 0.0)},
               {"x2", synthetic_roots_complex(b - w, 0.0)},
               {"radius", JsonValue(std::fabs(b) + w)}};
    } else {
      // The two conjugates have the same modulus. With b = 1 and c = 5, d = -4 gives 1 + 2i and 1
      // - 2i, with radius sqrt(5).
      items = {{"x1", synthetic_roots_complex(b, w)},
               {"x2", synthetic_roots_complex(b, -w)},
               {"radius", JsonValue(std::hypot(b, w))}};
    }
    return RunDone{std::move(items), 0.0};
  }
  if (key == "syn_roots_fifth") {
    if (!synthetic_roots_work(100)) return RunNothing{};
    const double a = synthetic_roots_number(args, "a");
    // pow has no real result for a negative base with this exponent, so the size is taken here and
    // the sign goes into the angle.
    const double r = std::pow(std::fabs(a), 0.2);
    // A negative number has the angle pi, a fifth of which turns the first root. For a = -32, r is
    // 2 and the third root falls on pi, which is -2.
    const double turn = a < 0 ? std::numbers::pi / 5 : 0.0;
    std::vector<RunOutputItem> items;
    for (int k = 0; k < 5; ++k) {
      const double angle = turn + 2 * std::numbers::pi * k / 5;
      // Yields the names w1 to w5, which must match the declared outputs.
      items.push_back({"w" + std::to_string(k + 1),
                       synthetic_roots_complex(r * std::cos(angle), r * std::sin(angle))});
    }
    items.push_back({"radius", JsonValue(r)});
    return RunDone{std::move(items), 0.0};
  }
  return RunNothing{};
}

inline std::vector<SyntheticRequest> synthetic_roots_requests() {
  return {
      {"a complex pair", "syn_roots_quadratic",
       {{"b", InputValue::from_float(1.0)}, {"c", InputValue::from_float(5.0)}}},
      {"two real roots", "syn_roots_quadratic",
       {{"b", InputValue::from_float(3.0)}, {"c", InputValue::from_float(5.0)}}},
      // Five traces of 31 positions each and the unit circle.
      {"at its limits", "syn_roots_fifth", {{"a", InputValue::from_float(2.0)}}},
  };
}

}  // namespace qd::test
