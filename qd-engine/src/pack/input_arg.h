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
// vector, matrix, edges). A text is held as the runtime's str, which a body
// is then called with as it is, and which every copy of the input shares:
// an input and its copies stay on the thread that made them, as runtime
// values do.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/py.h"
#include "text/ascii.h"
#include "text/in_place_vector.h"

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

enum class InputArgKind : uint8_t { Float, Int, Text, Bool, Vector, Matrix, Edges };

class InputArg {
 public:
  // Float 0.0, so that a map slot can be made before it is filled.
  InputArg() noexcept : kind_(InputArgKind::Float), float_(0.0) {}

  // Named makers: a constructor per payload would let 5 or "text" pick a
  // kind by conversion (a char pointer turns into a bool).
  static InputArg make_float(double x) {
    InputArg a;
    a.float_ = x;
    return a;
  }
  static InputArg make_int(int64_t n) {
    InputArg a;
    a.kind_ = InputArgKind::Int;
    a.int_ = n;
    return a;
  }
  static InputArg make_text(std::string s) {
    InputArg a;
    std::construct_at(&a.str_, py_str_new(std::move(s)));
    a.kind_ = InputArgKind::Text;
    return a;
  }
  static InputArg make_bool(bool b) {
    InputArg a;
    a.kind_ = InputArgKind::Bool;
    a.bool_ = b;
    return a;
  }
  static InputArg make_vector(std::vector<double> v) {
    InputArg a;
    std::construct_at(&a.vector_, std::move(v));
    a.kind_ = InputArgKind::Vector;
    return a;
  }
  static InputArg make_matrix(InputMatrix m) {
    InputArg a;
    std::construct_at(&a.matrix_, std::move(m));
    a.kind_ = InputArgKind::Matrix;
    return a;
  }
  static InputArg make_edges(std::vector<Edge> e) {
    InputArg a;
    std::construct_at(&a.edges_, std::move(e));
    a.kind_ = InputArgKind::Edges;
    return a;
  }

  // A moved-from input keeps its kind, with its text or list moved out.
  InputArg(const InputArg& other) { construct_from(other); }
  InputArg(InputArg&& other) noexcept { construct_from(std::move(other)); }
  // Copy assignment leaves the input as it was when the copy throws.
  InputArg& operator=(const InputArg& other) {
    if (this != &other) *this = InputArg(other);
    return *this;
  }
  InputArg& operator=(InputArg&& other) noexcept {
    if (this != &other) {
      reset();
      construct_from(std::move(other));
    }
    return *this;
  }
  ~InputArg() { reset(); }

  InputArgKind kind() const { return kind_; }

  // Each accessor gives nullptr when the input is of another kind.
  const double* as_float() const { return kind_ == InputArgKind::Float ? &float_ : nullptr; }
  const int64_t* as_int() const { return kind_ == InputArgKind::Int ? &int_ : nullptr; }
  // A text input moved from has no text left.
  const std::string* as_text() const {
    return kind_ == InputArgKind::Text && str_.is(PyTag::Str) ? &str_.str() : nullptr;
  }
  // The text as the runtime's str, shared: no body changes a str that
  // another value holds.
  const PyValue* as_str() const { return as_text() != nullptr ? &str_ : nullptr; }
  // The text taken out, moved where this input alone holds its str and
  // copied otherwise; the input is left a Float 0.0. Empty for another kind.
  std::string take_text() {
    if (as_text() == nullptr) return {};
    std::string text = py_str_take_text(str_);
    reset();
    return text;
  }
  const bool* as_bool() const { return kind_ == InputArgKind::Bool ? &bool_ : nullptr; }
  const std::vector<double>* as_vector() const { return kind_ == InputArgKind::Vector ? &vector_ : nullptr; }
  const InputMatrix* as_matrix() const { return kind_ == InputArgKind::Matrix ? &matrix_ : nullptr; }
  const std::vector<Edge>* as_edges() const { return kind_ == InputArgKind::Edges ? &edges_ : nullptr; }

  friend bool operator==(const InputArg& a, const InputArg& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
      case InputArgKind::Float: return a.float_ == b.float_;
      case InputArgKind::Int: return a.int_ == b.int_;
      case InputArgKind::Text: return as_text_or_empty(a) == as_text_or_empty(b);
      case InputArgKind::Bool: return a.bool_ == b.bool_;
      case InputArgKind::Vector: return a.vector_ == b.vector_;
      case InputArgKind::Matrix: return a.matrix_ == b.matrix_;
      case InputArgKind::Edges: return a.edges_ == b.edges_;
    }
    return false;
  }

 private:
  // The member of the union that `kind_` names is the live one. A tagged
  // union rather than a std::variant: every input read is moved into its
  // slot, and a move here is a switch the compiler sees through instead of
  // a visit through a table of functions.
  // Builds this input, holding nothing, as a copy of `other`, or out of it
  // when it is an rvalue: a member of a forwarded object is moved or copied
  // as the object would be.
  template <class Other>
  void construct_from(Other&& other) {
    switch (other.kind_) {
      case InputArgKind::Float: float_ = other.float_; break;
      case InputArgKind::Int: int_ = other.int_; break;
      case InputArgKind::Text: std::construct_at(&str_, std::forward<Other>(other).str_); break;
      case InputArgKind::Bool: bool_ = other.bool_; break;
      case InputArgKind::Vector: std::construct_at(&vector_, std::forward<Other>(other).vector_); break;
      case InputArgKind::Matrix: std::construct_at(&matrix_, std::forward<Other>(other).matrix_); break;
      case InputArgKind::Edges: std::construct_at(&edges_, std::forward<Other>(other).edges_); break;
    }
    kind_ = other.kind_;
  }

  static std::string_view as_text_or_empty(const InputArg& a) {
    const std::string* text = a.as_text();
    return text != nullptr ? std::string_view(*text) : std::string_view();
  }

  void reset() noexcept {
    switch (kind_) {
      case InputArgKind::Text: std::destroy_at(&str_); break;
      case InputArgKind::Vector: std::destroy_at(&vector_); break;
      case InputArgKind::Matrix: std::destroy_at(&matrix_); break;
      case InputArgKind::Edges: std::destroy_at(&edges_); break;
      default: break;
    }
    kind_ = InputArgKind::Float;
    float_ = 0.0;
  }

  InputArgKind kind_;
  union {
    double float_;
    int64_t int_;
    PyValue str_;  // a str, or None once moved from
    bool bool_;
    std::vector<double> vector_;
    InputMatrix matrix_;
    std::vector<Edge> edges_;
  };
};

static_assert(std::is_nothrow_move_constructible_v<InputArg> && std::is_nothrow_move_assignable_v<InputArg>);

// The coerced inputs of one request, input name to value, in the order they
// were first given; an optional input that the request leaves out has no
// entry. A procedure takes a handful of inputs with short names, so a flat
// list searched from the front costs less than a hash map, and the entries
// of up to kInPlace inputs (every procedure's) live inside the object: a
// solve's inputs take no block on the heap, and a name of up to 15 bytes is
// kept inside its string. The members are those of the map it replaces,
// with the same meaning.
class InputArgs {
 public:
  using value_type = std::pair<std::string, InputArg>;
  static constexpr size_t kInPlace = 8;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  InputArgs() = default;
  // A repeated name keeps its first value, as a map's list constructor does.
  InputArgs(std::initializer_list<value_type> entries) {
    entries_.reserve(entries.size());
    for (const value_type& e : entries) try_emplace(e.first, e.second);
  }
  InputArgs(const InputArgs& other) {
    entries_.reserve(other.size());
    for (const value_type& e : other) entries_.emplace_back(e);
  }
  InputArgs(InputArgs&&) noexcept = default;
  // Copy assignment leaves the inputs as they were when the copy throws.
  InputArgs& operator=(const InputArgs& other) {
    if (this != &other) *this = InputArgs(other);
    return *this;
  }
  InputArgs& operator=(InputArgs&&) noexcept = default;

  iterator find(std::string_view name) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const value_type& e) { return short_text_equals(e.first, name); });
  }
  const_iterator find(std::string_view name) const {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const value_type& e) { return short_text_equals(e.first, name); });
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
    append_new(name, std::move(arg));
    return {entries_.end() - 1, true};
  }
  // A name already there keeps its place and takes the new value.
  std::pair<iterator, bool> insert_or_assign(std::string_view name, InputArg arg) {
    if (auto it = find(name); it != end()) {
      it->second = std::move(arg);
      return {it, false};
    }
    append_new(name, std::move(arg));
    return {entries_.end() - 1, true};
  }
  // A name the caller knows is not there, added at the end without a search;
  // the entry is built in place, its name copied once.
  void append_new(std::string_view name, InputArg arg) {
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(name),
                          std::forward_as_tuple(std::move(arg)));
  }
  size_t erase(std::string_view name) {
    const auto it = find(name);
    if (it == end()) return 0;
    std::move(it + 1, end(), it);  // the order of the rest kept
    entries_.pop_back();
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
  InPlaceVector<value_type, kInPlace> entries_;
};

}  // namespace qd
