// Synthetic capabilities whose requests and answers lie in the plane: a
// linear classifier that sorts points by the side of the line w.x + b = 0
// they fall on, a perceptron that learns such a line from labelled points,
// and the sum of two displacements. Each counts runtime steps as a pack
// procedure does and gives no result when it runs out of work.
//
//   const Model& m = synthetic_model(kSyntheticPlaneKinds, kSyntheticPlaneProcedures,
//                                    synthetic_plane_run);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures_synthetic.h"
#include "json/json.h"
#include "pack/input_arg.h"
#include "pack/pack.h"
#include "runtime/py.h"

namespace qd::test {

// Works on points and vectors given as numbers: it scores points against a line, learns a line
// from labelled points and adds two vectors. The run function picks the solver by key, and the
// solver fetches its inputs through the small lookup helpers, checks their sizes before indexing
// and returns named outputs. Classifying and learning share one scoring function, which also does
// their step counting. The kind declared here is the one the sum's inputs and output refer to, so
// its name must match in both strings.
inline constexpr const char* kSyntheticPlaneKinds =
    R"("syn_plane_length": {"dim": ["0", "1"], "unit": "m"})";

// Keys and symbols here must equal the strings the solvers use. The optional marks input is not
// read by the classifier, so it leaves score and side unchanged.
inline constexpr const char* kSyntheticPlaneProcedures = R"json(
    {"key": "syn_plane_classify", "name": "Side of a line", "native": true,
     "method": "the sign of w.p + b for every point p", "primary": "score",
     "inputs": [
       {"symbol": "points", "kind": "number", "type": "matrix", "meaning": "points, one per row"},
       {"symbol": "w", "kind": "number", "type": "vector", "meaning": "normal of the line"},
       {"symbol": "b", "kind": "number", "meaning": "offset of the line"},
       {"symbol": "x", "kind": "number", "type": "vector", "meaning": "the point to classify"},
       {"symbol": "marks", "kind": "number", "type": "matrix", "meaning": "marked points",
        "required": false}],
     "outputs": [
       {"symbol": "score", "kind": "number", "meaning": "w.x + b of the point"},
       {"symbol": "side", "kind": "number", "meaning": "the side of every point"}]},
    {"key": "syn_plane_fit", "name": "Perceptron", "native": true,
     "method": "the perceptron rule, a few passes", "primary": "b",
     "inputs": [
       {"symbol": "points", "kind": "number", "type": "matrix", "meaning": "points, one per row"},
       {"symbol": "labels", "kind": "number", "type": "vector", "meaning": "the class of each point"},
       {"symbol": "passes", "kind": "number", "type": "integer", "meaning": "passes over the points",
        "min": 1, "max": 50}],
     "outputs": [
       {"symbol": "b", "kind": "number", "meaning": "offset of the line"},
       {"symbol": "w", "kind": "number", "type": "vector", "meaning": "normal of the line"}]},
    {"key": "syn_plane_sum", "name": "Sum of displacements", "native": true,
     "method": "r = u + v", "primary": "r",
     "inputs": [
       {"symbol": "u", "kind": "syn_plane_length", "type": "vector", "meaning": "first displacement"},
       {"symbol": "v", "kind": "syn_plane_length", "type": "vector", "meaning": "second displacement"}],
     "outputs": [
       {"symbol": "r", "kind": "syn_plane_length", "type": "vector", "meaning": "the sum"}]}
)json";

// The number of an input, whatever numeric form it arrived in.
inline double synthetic_plane_number(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  // An absent name reads as 0, and so does a value that is neither float nor integer. Callers
  // cannot tell this from a real 0: a missing b simply drops out of the score.
  if (it == args.end()) return 0.0;
  if (const double* f = it->second.as_float()) return *f;
  if (const int64_t* i = it->second.as_int()) return static_cast<double>(*i);
  return 0.0;
}

// Returns a pointer rather than a copy, null for an absent name, so that solvers can test all
// their inputs in one condition.
inline const std::vector<double>* synthetic_plane_vector(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  return it == args.end() ? nullptr : it->second.as_vector();
}

inline const InputMatrix* synthetic_plane_matrix(const InputArgs& args, const char* name) {
  auto it = args.find(name);
  return it == args.end() ? nullptr : it->second.as_matrix();
}

// w.p + b with its three operations counted; nullopt at the work limit.
inline std::optional<double> synthetic_plane_score(double w1, double w2, double b, double x,
                                                   double y) {
  // The steps are counted before the sum is formed, so a score is either fully paid for or not
  // given.
  for (int i = 0; i < 3; ++i) {
    if (!py_count_step().ok()) return std::nullopt;
  }
  return w1 * x + w2 * y + b;
}

// For w = (1, -1), b = 0.5 and x = (0.5, 2) the score is 0.5 - 2 + 0.5 = -1. The point (2, 1)
// scores 1.5 and gets side 1, while (1, 2) scores -0.5 and gets side -1. With n points the solve
// costs 3 (n + 1) steps.
inline RunResult synthetic_plane_classify(const InputArgs& args) {
  const InputMatrix* points = synthetic_plane_matrix(args, "points");
  const std::vector<double>* w = synthetic_plane_vector(args, "w");
  const std::vector<double>* x = synthetic_plane_vector(args, "x");
  if (!points || !w || !x) return RunNothing{};
  if (points->front().size() != 2 || w->size() != 2 || x->size() != 2)
    return RunInvalid{"points, w and x need two entries each"};
  const double b = synthetic_plane_number(args, "b");
  JsonArray side;
  for (const std::vector<double>& p : *points) {
    const std::optional<double> s = synthetic_plane_score((*w)[0], (*w)[1], b, p[0], p[1]);
    if (!s) return RunNothing{};
    // A point exactly on the line goes to the side -1.
    side.push_back(JsonValue(*s > 0 ? 1.0 : -1.0));
  }
  const std::optional<double> score = synthetic_plane_score((*w)[0], (*w)[1], b, (*x)[0], (*x)[1]);
  if (!score) return RunNothing{};
  return RunDone{{{"score", JsonValue(*score)}, {"side", JsonValue(std::move(side))}}, 0.0};
}

// Starts from the zero line and corrects it after each point on the wrong side. For the six points
// of the example request, w and b reach (3, 3) and 0 in the first pass, then (2, 2) and -3 in the
// second; later passes change nothing.
inline RunResult synthetic_plane_fit(const InputArgs& args) {
  const InputMatrix* points = synthetic_plane_matrix(args, "points");
  const std::vector<double>* labels = synthetic_plane_vector(args, "labels");
  if (!points || !labels) return RunNothing{};
  if (points->front().size() != 2 || labels->size() != points->size())
    return RunInvalid{"one label is needed for every point of two entries"};
  // A fraction is cut off, so 2.7 means 2 passes. With 0 passes the answer is the zero line.
  const int64_t passes = static_cast<int64_t>(synthetic_plane_number(args, "passes"));
  double w1 = 0.0, w2 = 0.0, b = 0.0;
  // There is no early stop once every point fits: 10 passes over 6 points cost 180 steps in any
  // case.
  for (int64_t pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < points->size(); ++i) {
      const std::vector<double>& p = (*points)[i];
      const std::optional<double> s = synthetic_plane_score(w1, w2, b, p[0], p[1]);
      if (!s) return RunNothing{};
      // Labels are read by sign alone, and 0 counts as the negative class, so labels 0 and 1 work
      // like -1 and 1.
      const double t = (*labels)[i] > 0 ? 1.0 : -1.0;
      // A score of 0 counts as a mistake too. Without that the zero line, which scores 0
      // everywhere, would never be corrected.
      if (t * *s <= 0) {
        w1 += t * p[0];
        w2 += t * p[1];
        b += t;
      }
    }
  }
  return RunDone{
      {{"b", JsonValue(b)}, {"w", JsonValue(JsonArray{JsonValue(w1), JsonValue(w2)})}}, 0.0};
}

// Adds entry by entry at one step each, for vectors of any equal length: (1, 0) + (0.5, 2) = (1.5,
// 2).
inline RunResult synthetic_plane_sum(const InputArgs& args) {
  const std::vector<double>* u = synthetic_plane_vector(args, "u");
  const std::vector<double>* v = synthetic_plane_vector(args, "v");
  if (!u || !v) return RunNothing{};
  // The loop runs over u's length and indexes v with it, so the lengths must agree first.
  if (u->size() != v->size()) return RunInvalid{"u and v need as many entries"};
  JsonArray r;
  for (size_t i = 0; i < u->size(); ++i) {
    if (!py_count_step().ok()) return RunNothing{};
    r.push_back(JsonValue((*u)[i] + (*v)[i]));
  }
  return RunDone{{{"r", JsonValue(std::move(r))}}, 0.0};
}

// An unknown key gives the same empty result as an exhausted work limit.
inline RunResult synthetic_plane_run(std::string_view key, const InputArgs& args) {
  if (key == "syn_plane_classify") return synthetic_plane_classify(args);
  if (key == "syn_plane_fit") return synthetic_plane_fit(args);
  if (key == "syn_plane_sum") return synthetic_plane_sum(args);
  return RunNothing{};
}

// "[[x0, y0], [x1, y1], ...]" of n points on a spiral, for requests of any
// size.
inline std::string synthetic_plane_points_text(size_t n) {
  std::string text = "[";
  for (size_t i = 0; i < n; ++i) {
    // The offsets grow with i, while i % 4 and i % 3 switch the direction, so the points spread
    // out around (0, 1). Point 5 becomes "[-0.125000, 1.200000]", as to_string writes six
    // decimals.
    const double t = static_cast<double>(i);
    text += (i > 0 ? ", [" : "[") + std::to_string(0.05 * t * ((i % 4) - 1.5)) + ", " +
            std::to_string(0.04 * t * ((i % 3) - 1.0) + 1.0) + "]";
  }
  return text + "]";
}

// Matrices and vectors are passed as text and passes as an integer. The last request scores 400
// points and x, which makes 1203 steps.
inline std::vector<SyntheticRequest> synthetic_plane_requests() {
  const auto text = [](std::string s) { return InputValue::from_text(std::move(s)); };
  return {
      {"a classifier's line",
       "syn_plane_classify",
       {{"points", text("[[0, 0], [1, 2], [2, 1], [-1, 1], [0.5, -0.5], [1.5, 2.5]]")},
        {"w", text("1, -1")},
        {"b", text("0.5")},
        {"x", text("0.5, 2")}}},
      {"a learned line",
       "syn_plane_fit",
       {{"points", text("[[0, 0], [1, 0], [0, 1], [3, 3], [4, 3], [3, 4]]")},
        {"labels", text("-1, -1, -1, 1, 1, 1")},
        {"passes", InputValue::from_int(10)}}},
      {"a sum of two displacements",
       "syn_plane_sum",
       {{"u", text("1, 0")}, {"v", text("0.5, 2")}}},
      {"at its limits",
       "syn_plane_classify",
       {{"points", text(synthetic_plane_points_text(400))},
        {"w", text("1, -1")},
        {"b", text("0.5")},
        {"x", text("0.5, 2")},
        {"marks", text(synthetic_plane_points_text(20))}}},
  };
}

}  // namespace qd::test
