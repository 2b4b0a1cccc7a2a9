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

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
  std::string* as_text() { return std::get_if<2>(&v_); }
  const bool* as_bool() const { return std::get_if<3>(&v_); }
  const std::vector<double>* as_vector() const { return std::get_if<4>(&v_); }
  const InputMatrix* as_matrix() const { return std::get_if<5>(&v_); }
  const std::vector<Edge>* as_edges() const { return std::get_if<6>(&v_); }

  friend bool operator==(const InputArg&, const InputArg&) = default;

 private:
  explicit InputArg(Payload p) : v_(std::move(p)) {}
  Payload v_;
};

// The coerced inputs of one request, input name to value, in the order they
// were first given; an optional input that the request leaves out has no
// entry. A procedure takes a handful of inputs with short names, so a flat
// list searched from the front costs less than a hash map: one block for
// all entries instead of a node each and a bucket array, and a name of up
// to 15 bytes is kept inside its string. The members are those of the map
// it replaces, with the same meaning.
class InputArgs {
 public:
  using value_type = std::pair<std::string, InputArg>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  InputArgs() = default;
  // A repeated name keeps its first value, as a map's list constructor does.
  InputArgs(std::initializer_list<value_type> entries) {
    entries_.reserve(entries.size());
    for (const value_type& e : entries) try_emplace(e.first, e.second);
  }

  iterator find(std::string_view name) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == name; });
  }
  const_iterator find(std::string_view name) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == name; });
  }
  bool contains(std::string_view name) const { return find(name) != end(); }
  size_t count(std::string_view name) const { return contains(name) ? 1 : 0; }

  // The value of a name that is there; std::out_of_range otherwise.
  const InputArg& at(std::string_view name) const {
    const auto it = find(name);
    if (it == end()) throw std::out_of_range("InputArgs::at");
    return it->second;
  }
  // The value of a name, a Float 0.0 added at the end when it is not there.
  InputArg& operator[](std::string_view name) { return try_emplace(name, InputArg()).first->second; }

  std::pair<iterator, bool> try_emplace(std::string_view name, InputArg arg) {
    if (auto it = find(name); it != end()) return {it, false};
    entries_.emplace_back(std::string(name), std::move(arg));
    return {entries_.end() - 1, true};
  }
  // A name already there keeps its place and takes the new value.
  std::pair<iterator, bool> insert_or_assign(std::string_view name, InputArg arg) {
    if (auto it = find(name); it != end()) {
      it->second = std::move(arg);
      return {it, false};
    }
    entries_.emplace_back(std::string(name), std::move(arg));
    return {entries_.end() - 1, true};
  }
  // A name the caller knows is not there, added at the end without a search.
  void append_new(std::string_view name, InputArg arg) { entries_.emplace_back(std::string(name), std::move(arg)); }
  size_t erase(std::string_view name) {
    const auto it = find(name);
    if (it == end()) return 0;
    entries_.erase(it);
    return 1;
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void reserve(size_t n) { entries_.reserve(n); }
  void clear() { entries_.clear(); }

 private:
  std::vector<value_type> entries_;
};

}  // namespace qd
