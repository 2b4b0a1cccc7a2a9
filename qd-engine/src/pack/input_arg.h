// input_arg.h: one capability input after coercion to its declared type, as
// the model's dispatcher receives it by name.
//
//   InputArgs args;
//   args["T"] = InputArg::make_float(310.15);           // a quantity, in SI
//   args["n"] = InputArg::make_int(1000);
//   args["seq"] = InputArg::make_text("ATGC");
//   if (const int64_t* n = args["n"].as_int()) ...
//
// Quantities and plain numbers arrive as Float in SI units; the other kinds
// come from the coercion of typed inputs (integer, text and choice, boolean,
// vector, matrix, edges).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace qd {

// One connection of an edges input. u and v are non-empty, trimmed node
// names; within one Edges value either every edge has a weight or none has.
struct Edge {
  std::string u;
  std::string v;
  std::optional<double> weight;

  friend bool operator==(const Edge&, const Edge&) = default;
};

// Rows of doubles: at least one row, every row of the same non-zero length.
using InputMatrix = std::vector<std::vector<double>>;

// Declared order is the order of the payload alternatives.
enum class InputArgKind : uint8_t { Float, Int, Text, Bool, Vector, Matrix, Edges };

class InputArg {
 public:
  using Payload = std::variant<double, int64_t, std::string, bool, std::vector<double>, InputMatrix,
                               std::vector<Edge>>;

  // Float 0.0, so that a map slot can be made before it is filled.
  InputArg() = default;

  // Named makers: a bare variant would let 5 or "text" pick an alternative
  // by conversion (a char pointer turns into a bool).
  static InputArg make_float(double x) { return InputArg(Payload(std::in_place_index<0>, x)); }
  static InputArg make_int(int64_t n) { return InputArg(Payload(std::in_place_index<1>, n)); }
  static InputArg make_text(std::string s) {
    return InputArg(Payload(std::in_place_index<2>, std::move(s)));
  }
  static InputArg make_bool(bool b) { return InputArg(Payload(std::in_place_index<3>, b)); }
  static InputArg make_vector(std::vector<double> v) {
    return InputArg(Payload(std::in_place_index<4>, std::move(v)));
  }
  static InputArg make_matrix(InputMatrix m) {
    return InputArg(Payload(std::in_place_index<5>, std::move(m)));
  }
  static InputArg make_edges(std::vector<Edge> e) {
    return InputArg(Payload(std::in_place_index<6>, std::move(e)));
  }

  InputArgKind kind() const { return static_cast<InputArgKind>(v_.index()); }
  const Payload& payload() const { return v_; }

  // Each accessor gives nullptr when the input is of another kind.
  const double* as_float() const { return std::get_if<0>(&v_); }
  const int64_t* as_int() const { return std::get_if<1>(&v_); }
  const std::string* as_text() const { return std::get_if<2>(&v_); }
  const bool* as_bool() const { return std::get_if<3>(&v_); }
  const std::vector<double>* as_vector() const { return std::get_if<4>(&v_); }
  const InputMatrix* as_matrix() const { return std::get_if<5>(&v_); }
  const std::vector<Edge>* as_edges() const { return std::get_if<6>(&v_); }

  friend bool operator==(const InputArg&, const InputArg&) = default;

 private:
  explicit InputArg(Payload p) : v_(std::move(p)) {}
  Payload v_;
};

// The coerced inputs of one request, input name to value; an optional input
// that the request leaves out has no entry.
using InputArgs = std::unordered_map<std::string, InputArg>;

}  // namespace qd
