// py_calc.h: `PyCalc`, a runtime value under calculation that carries the
// first error of the arithmetic that made it, so that a procedure body can
// be written as its formula reads and check the value once where it needs
// it (a test, an output).
//
//   PyCalc V1 = C2 * V2 / C1;                 // (C2 * V2) / C1, two counted steps
//   PyCalc h = pow(10.0, -pH);                // 10.0 ** (-pH)
//   PyCalc L = log(r_max / r_min);            // math.log
//   QD_TRY(PyValue v, V1);                    // the value, or the first error
//   QD_TRY(bool ordered, truth(r_min < r_max));
//   ok = truth(is_int && 1 <= n && n <= 30);  // Python's `and`: stops at the first false
//
// Every operator and math call goes through the runtime's counted
// operation (py_ops.h, pymath.h), with its floats, its errors and its step.
// An operation whose operand already carries an error computes nothing and
// counts no step: it passes the error on, the left operand's first. C++
// groups `a * b / c` from the left as Python does, but leaves open which
// operand of one operator it evaluates first: where both operands of one
// operator compute something that may fail (a division, a power, a math
// call; float + - * fail only when the work budget ends, and then every
// later step fails alike), compute them on lines of their own, in the order
// the formula is written, so that the first error and the steps stay
// Python's. Independent values go on computing after another one failed:
// check a value (QD_TRY) before a later refusal or loop would report
// something else first.
//
// A comparison is a test that runs when it is asked for (truth(), or by the
// caller's check), so `a && b` and `a || b` stop as Python's `and` and `or`
// do. Only the comparison waits: arithmetic in its operands is done when the
// test is written down, so `t0 < tiny * s0 && t1 < tiny * s1` counts both
// products; write the second test where the first has passed.
#pragma once

#include <concepts>
#include <cstring>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "runtime/py.h"
#include "runtime/pyfrac.h"
#include "runtime/pymath.h"

namespace qd {

class PyCalc {
 public:
  // Inline everywhere, as a value's copy and drop are.
  [[gnu::always_inline]] PyCalc(PyValue value) { new (&v_) PyValue(std::move(value)); }
  [[gnu::always_inline]] PyCalc(PyResult<PyValue> result) {
    if (result.ok()) [[likely]] {
      new (&v_) PyValue(*std::move(result));
    } else {
      new (&f_) Failed{kFailedTag, std::move(result).error()};
    }
  }
  // A value inline in its tag and words (a float, an int) holds nothing to
  // drop: one test.
  [[gnu::always_inline]] ~PyCalc() {
    if (tag() > kLastInlineTag) [[unlikely]] {
      if (tag() == kFailedTag) {
        drop_error();
      } else {
        v_.~PyValue();
      }
    }
  }
  [[gnu::always_inline]] PyCalc(const PyCalc& o) {
    if (o.tag() == kFailedTag) [[unlikely]] {
      new (&f_) Failed(o.f_);
    } else {
      new (&v_) PyValue(o.v_);
    }
  }
  // A float or an int is copied: the source stays the number it says it is.
  [[gnu::always_inline]] PyCalc(PyCalc&& o) noexcept {
    if (o.tag() == kFailedTag) [[unlikely]] {
      new (&f_) Failed(std::move(o.f_));
    } else if (o.tag() > kLastInlineTag) {
      new (&v_) PyValue(std::move(o.v_));
    } else {
      new (&v_) PyValue(o.v_);
    }
  }
  PyCalc& operator=(const PyCalc& o) {
    if (this != &o) {
      PyCalc copy(o);  // first: o may live inside the payload dropped below
      *this = std::move(copy);
    }
    return *this;
  }
  PyCalc& operator=(PyCalc&& o) noexcept {
    if (this != &o) {
      this->~PyCalc();
      new (this) PyCalc(std::move(o));
    }
    return *this;
  }
  PyCalc(PyError error) { new (&f_) Failed{kFailedTag, std::move(error)}; }
  template <class F>
  [[gnu::always_inline]] PyCalc(std::in_place_t, F&& make) {
    new (&v_) PyValue(std::forward<F>(make)());
  }
  // Literals as Python writes them: 2.0 is a float, 2 an int.
  PyCalc(double x) : PyCalc(std::in_place, [x] { return PyValue::from_float(x); }) {}
  PyCalc(int n) : PyCalc(std::in_place, [n] { return PyValue::from_int(n); }) {}
  // A C++ bool would pass as the int 0 or 1; Python's True is another value.
  PyCalc(bool) = delete;
  static PyCalc integer(int64_t n) { return of_int(n); }
  // A float or an int written in place, no value moved through the
  // constructors: what the inline paths below return.
  [[gnu::always_inline]] static PyCalc of_float(double x) {
    return PyCalc(std::in_place, [x] { return PyValue::from_float(x); });
  }
  [[gnu::always_inline]] static PyCalc of_int(int64_t n) {
    return PyCalc(std::in_place, [n] { return PyValue::from_int(n); });
  }

  // The PyResult interface, so that QD_TRY takes a PyCalc as it is.
  // Reaching for the side that is not there throws, as PyResult's does.
  bool ok() const { return tag() != kFailedTag; }
  const PyValue& operator*() const& { return value(); }
  // What is left after a move is None, as a moved-from value is.
  PyValue&& operator*() && { return std::move(value()); }
  const PyValue* operator->() const { return &value(); }
  const PyError& error() const& {
    if (tag() != kFailedTag) [[unlikely]] throw_bad_access();
    return f_.e;
  }
  PyError&& error() && {
    if (tag() != kFailedTag) [[unlikely]] throw_bad_access();
    return std::move(f_.e);
  }
  PyResult<PyValue> result() const& {
    if (tag() == kFailedTag) return f_.e;
    return v_;
  }
  PyResult<PyValue> result() && {
    if (tag() == kFailedTag) return std::move(f_.e);
    return std::move(v_);
  }

  // sum += term: in place for a list, as Python's +=.
  PyCalc& operator+=(const PyCalc& right);
  // i += 3: the same, the int literal made no PyCalc on the usual paths.
  template <std::same_as<int> I>
  PyCalc& operator+=(I right);
  // xs[i]
  PyCalc operator[](const PyCalc& key) const;
  // xs[i] of a loop's count i, Python's int: the same subscript, with no
  // PyCalc made for the index on the inline path.
  template <std::same_as<int64_t> I>
  PyCalc operator[](I i) const;

  // A float value (not an error): the operands of the inline float paths.
  [[gnu::always_inline]] bool is_float() const { return tag() == uint8_t(PyTag::Float); }
  // An int that fits 64 bits (not a bool, not a big int, not an error).
  [[gnu::always_inline]] bool is_small_int() const { return tag() == uint8_t(PyTag::Int); }
  int64_t small_int_value() const { return v_.as_int(); }
  double float_value() const { return v_.as_float(); }
  // A float, or an int as the runtime converts it for float arithmetic.
  [[gnu::always_inline]] bool real_value(double& x) const {
    if (is_float()) {
      x = v_.as_float();
      return true;
    }
    if (is_small_int()) {
      x = double(v_.as_int());
      return true;
    }
    return false;
  }

 private:
  // What the PyCalc holds is told by its first byte, where a value keeps
  // its tag and an error this byte no tag takes: the inline paths test one
  // byte where a result's flag and then the value's tag were two tests in
  // memory at every operand, and a result written inline writes the tag and
  // the number, nothing beside them.
  static constexpr uint8_t kFailedTag = 0xff;
  // The tags of values held in their words alone (None, complex, bool, int,
  // float): nothing to drop.
  static constexpr uint8_t kLastInlineTag = uint8_t(PyTag::Float);
  struct Failed {
    uint8_t tag;  // kFailedTag, where a value's tag is
    PyError e;
  };
  // Read as a byte, whichever member wrote it: both begin with their tag.
  [[gnu::always_inline]] uint8_t tag() const {
    uint8_t t;
    std::memcpy(&t, static_cast<const void*>(&v_), 1);
    return t;
  }
  PyValue& value() {
    if (tag() == kFailedTag) [[unlikely]] throw_bad_access();
    return v_;
  }
  const PyValue& value() const {
    if (tag() == kFailedTag) [[unlikely]] throw_bad_access();
    return v_;
  }
  [[noreturn, gnu::cold, gnu::noinline]] static void throw_bad_access();
  // The error's drop, out of the inline destructor's way.
  [[gnu::cold, gnu::noinline]] void drop_error() noexcept;

  union {
    PyValue v_;
    Failed f_;
  };
};

// --- arithmetic -------------------------------------------------------------------
//
// Two floats, or a float and an int, take an inline path: the same double
// and the same counted step as the runtime's operation, without its
// dispatch; so do two ints whose sum, difference or product fits in 64
// bits, and the true division of two ints. Everything else (an error,
// another type, an int past 64 bits, a zero divisor, the budget's last
// step) goes to the general operation, which fails as it always does.

namespace py_calc_detail {
// Counts the step of an operation done inline when the budget allows it; false
// leaves the counting, and the failure, to the general operation.
[[gnu::always_inline]] inline bool count_inline_step() {
  PyStepCells& c = py_step_cells();
  if (c.counter >= c.budget) [[unlikely]] return false;
  ++c.counter;
  return true;
}
// A float and a float, or a float and an int: the operands the runtime
// computes in doubles (an int converted to the nearest double).
[[gnu::always_inline]] inline bool float_operands(const PyCalc& a, const PyCalc& b, double& x, double& y) {
  return (a.is_float() || b.is_float()) && a.real_value(x) && b.real_value(y);
}
// Two ints (no bools): the operands the runtime adds, subtracts and
// multiplies in 64 bits while the result fits.
inline bool int_operands(const PyCalc& a, const PyCalc& b, int64_t& m, int64_t& n) {
  if (!a.is_small_int() || !b.is_small_int()) return false;
  m = a.small_int_value();
  n = b.small_int_value();
  return true;
}
// py_float_pow (pyfrac.h).
PyResult<PyValue> float_pow(double x, double y);
// py_len, then py_to_i64 of its int.
PyResult<int64_t> len_count_general(const PyValue& xs);
}  // namespace py_calc_detail

// The general operations behind the inline paths below. Cold: a body's
// arithmetic on floats and small ints never reaches them, so its inline
// paths are laid out straight and these calls aside.
[[gnu::cold]] PyCalc calc_iadd(const PyCalc& a, const PyCalc& b);
[[gnu::cold]] PyCalc calc_add(const PyCalc& a, const PyCalc& b);
[[gnu::cold]] PyCalc calc_sub(const PyCalc& a, const PyCalc& b);
[[gnu::cold]] PyCalc calc_mul(const PyCalc& a, const PyCalc& b);
[[gnu::cold]] PyCalc calc_truediv(const PyCalc& a, const PyCalc& b);
[[gnu::cold]] PyCalc calc_pow(const PyCalc& base, const PyCalc& exp);
[[gnu::cold]] PyCalc calc_neg(const PyCalc& a);
// a += n of an int literal: calc_iadd with the literal made a PyCalc.
[[gnu::cold]] PyCalc calc_iadd_int(const PyCalc& a, int n);

PyCalc calc_getitem(const PyCalc& container, const PyCalc& key);

// A list or a tuple and an index inside it: the item, as py_getitem gives
// it, inline (a stack's two parameters read out of their tuple at every
// stack); everything else through py_getitem.
inline PyCalc PyCalc::operator[](const PyCalc& key) const {
  if (key.is_small_int() && ok()) {
    const PyValue& v = v_;
    const PyValues* items = v.is(PyTag::Tuple) ? &v.tuple().items : v.is(PyTag::List) ? &v.list().items : nullptr;
    const int64_t i = key.small_int_value();
    if (items && uint64_t(i) < items->size()) {  // a negative i is past any size
      return PyCalc(std::in_place, [&] { return (*items)[size_t(i)]; });  // the item copied in place
    }
  }
  return calc_getitem(*this, key);
}

template <std::same_as<int64_t> I>
[[gnu::always_inline]] inline PyCalc PyCalc::operator[](I i) const {
  if (ok()) {
    const PyValue& v = v_;
    const PyValues* items = v.is(PyTag::Tuple) ? &v.tuple().items : v.is(PyTag::List) ? &v.list().items : nullptr;
    if (items && uint64_t(i) < items->size()) {
      return PyCalc(std::in_place, [&] { return (*items)[size_t(i)]; });
    }
  }
  return calc_getitem(*this, PyCalc::of_int(i));
}

// xs[i] at a loop's counts i over a list or a tuple that does not change
// while the view lives, held by the caller (as a std::string_view, the view
// keeps no reference of its own): the items' place and count read once, so
// that each subscript is one bound test and the item's copy, a float's
// written as a float (a fit's gradient reads two items at every point of
// every trial value). Any other value, and an index outside the items, is
// PyCalc's subscript with its error.
class PyCalcItemsView {
 public:
  explicit PyCalcItemsView(const PyValue& xs) : xs_(xs) {
    const PyValues* items = xs.is(PyTag::Tuple) ? &xs.tuple().items : xs.is(PyTag::List) ? &xs.list().items : nullptr;
    if (items) {
      data_ = items->data();
      size_ = items->size();
    }
  }
  template <std::same_as<int64_t> I>
  [[gnu::always_inline]] PyCalc operator[](I i) const {
    if (uint64_t(i) < size_) [[likely]] {  // a negative i is past any size
      const PyValue& item = data_[size_t(i)];
      if (item.is(PyTag::Float)) return PyCalc::of_float(item.as_float());
      return PyCalc(std::in_place, [&] { return item; });
    }
    return subscript_general(i);
  }

 private:
  // PyCalc(xs)[i], the int made.
  [[gnu::cold, gnu::noinline]] PyCalc subscript_general(int64_t i) const;

  const PyValue& xs_;
  const PyValue* data_ = nullptr;
  size_t size_ = 0;
};

// A sum's new float or int written over its value in place: no Result is
// made and moved for it (a series adds at every term). Inline everywhere:
// GCC leaves it out of line in a long body, a call for each sum.
[[gnu::always_inline]] inline PyCalc& PyCalc::operator+=(const PyCalc& right) {
  int64_t m, n, r;
  // A float or an int holds nothing to drop: the new one is written over it.
  if (is_float() && right.is_float() && py_calc_detail::count_inline_step()) {
    new (&v_) PyValue(PyValue::from_float(float_value() + right.float_value()));
  } else if (py_calc_detail::int_operands(*this, right, m, n) && !__builtin_add_overflow(m, n, &r) &&
             py_calc_detail::count_inline_step()) {
    new (&v_) PyValue(PyValue::from_int(r));
  } else {
    *this = calc_iadd(*this, right);
  }
  return *this;
}
namespace py_calc_detail {
// Each operation's int path, then the general operation. Inline: a series
// counts its terms in ints (k * k, k + 1), and a call for each costs more
// than the path.
[[gnu::always_inline]] inline PyCalc add_not_floats(const PyCalc& a, const PyCalc& b) {
  int64_t m, n, r;
  if (int_operands(a, b, m, n) && !__builtin_add_overflow(m, n, &r) && count_inline_step()) {
    return PyCalc::of_int(r);
  }
  return calc_add(a, b);
}
}  // namespace py_calc_detail
[[gnu::always_inline]] inline PyCalc operator+(const PyCalc& a, const PyCalc& b) {
  double x, y;
  if (py_calc_detail::float_operands(a, b, x, y) && py_calc_detail::count_inline_step()) {
    return PyCalc::of_float(x + y);
  }
  return py_calc_detail::add_not_floats(a, b);
}
namespace py_calc_detail {
[[gnu::always_inline]] inline PyCalc sub_not_floats(const PyCalc& a, const PyCalc& b) {
  int64_t m, n, r;
  if (int_operands(a, b, m, n) && !__builtin_sub_overflow(m, n, &r) && count_inline_step()) {
    return PyCalc::of_int(r);
  }
  return calc_sub(a, b);
}
}  // namespace py_calc_detail
[[gnu::always_inline]] inline PyCalc operator-(const PyCalc& a, const PyCalc& b) {
  double x, y;
  if (py_calc_detail::float_operands(a, b, x, y) && py_calc_detail::count_inline_step()) {
    return PyCalc::of_float(x - y);
  }
  return py_calc_detail::sub_not_floats(a, b);
}
namespace py_calc_detail {
[[gnu::always_inline]] inline PyCalc mul_not_floats(const PyCalc& a, const PyCalc& b) {
  int64_t m, n, r;
  if (int_operands(a, b, m, n) && !__builtin_mul_overflow(m, n, &r) && count_inline_step()) {
    return PyCalc::of_int(r);
  }
  return calc_mul(a, b);
}
}  // namespace py_calc_detail
[[gnu::always_inline]] inline PyCalc operator*(const PyCalc& a, const PyCalc& b) {
  double x, y;
  if (py_calc_detail::float_operands(a, b, x, y) && py_calc_detail::count_inline_step()) {
    return PyCalc::of_float(x * y);
  }
  return py_calc_detail::mul_not_floats(a, b);
}
namespace py_calc_detail {
[[gnu::noinline]] inline PyCalc truediv_not_floats(const PyCalc& a, const PyCalc& b) {
  // Two ints within 2^53 are exact doubles, so one IEEE division is their
  // exact quotient rounded once; larger ones take the general division.
  constexpr int64_t kExact = int64_t(1) << 53;
  int64_t m, n;
  if (int_operands(a, b, m, n) && n != 0 && -kExact <= m && m <= kExact && -kExact <= n &&
      n <= kExact && count_inline_step()) {
    return PyCalc::of_float(double(m) / double(n));
  }
  return calc_truediv(a, b);
}
}  // namespace py_calc_detail
// Python's / (true division)
[[gnu::always_inline]] inline PyCalc operator/(const PyCalc& a, const PyCalc& b) {
  double x, y;
  if (py_calc_detail::float_operands(a, b, x, y) && y != 0.0 && py_calc_detail::count_inline_step()) {
    return PyCalc::of_float(x / y);
  }
  return py_calc_detail::truediv_not_floats(a, b);
}

// A float literal on one side (x / 2.0, 1e-18 * s): the double and the step
// the two-PyCalc operator gives with the literal made a PyCalc, without
// making one (a PyCalc whose address reaches the general path lives in
// memory, stored and tested at every operation). Only a C++ double is taken
// as a literal: an int literal (x * 2) stays Python's int.
namespace py_calc_detail {
// Each operator's double, and where its other cases go.
struct AddOp {
  static constexpr bool kDivides = false;
  static double apply(double x, double y) { return x + y; }
  static bool int_apply(int64_t m, int64_t n, int64_t& r) { return !__builtin_add_overflow(m, n, &r); }
  static PyCalc not_floats(const PyCalc& a, const PyCalc& b) { return add_not_floats(a, b); }
};
struct SubOp {
  static constexpr bool kDivides = false;
  static double apply(double x, double y) { return x - y; }
  static bool int_apply(int64_t m, int64_t n, int64_t& r) { return !__builtin_sub_overflow(m, n, &r); }
  static PyCalc not_floats(const PyCalc& a, const PyCalc& b) { return sub_not_floats(a, b); }
};
struct MulOp {
  static constexpr bool kDivides = false;
  static double apply(double x, double y) { return x * y; }
  static bool int_apply(int64_t m, int64_t n, int64_t& r) { return !__builtin_mul_overflow(m, n, &r); }
  static PyCalc not_floats(const PyCalc& a, const PyCalc& b) { return mul_not_floats(a, b); }
};
struct DivOp {
  static constexpr bool kDivides = true;
  static double apply(double x, double y) { return x / y; }
  // Two ints: the general division's own int path (a float quotient).
  static bool int_apply(int64_t, int64_t, int64_t&) { return false; }
  static PyCalc not_floats(const PyCalc& a, const PyCalc& b) { return truediv_not_floats(a, b); }
};
template <class Op, bool kLiteralLeft>
[[gnu::always_inline]] inline PyCalc with_float_literal(const PyCalc& v, double literal) {
  double x;
  if (v.real_value(x)) {
    const double left = kLiteralLeft ? literal : x, right = kLiteralLeft ? x : literal;
    // A zero divisor goes to the general division, which refuses it.
    if (!(Op::kDivides && right == 0.0) && count_inline_step()) {
      return PyCalc::of_float(Op::apply(left, right));
    }
  }
  return kLiteralLeft ? Op::not_floats(PyCalc(literal), v) : Op::not_floats(v, PyCalc(literal));
}
}  // namespace py_calc_detail
template <std::same_as<double> D>
[[gnu::always_inline]] inline PyCalc operator+(const PyCalc& a, D y) {
  return py_calc_detail::with_float_literal<py_calc_detail::AddOp, false>(a, y);
}
template <std::same_as<double> D>
[[gnu::always_inline]] inline PyCalc operator+(D x, const PyCalc& b) {
  return py_calc_detail::with_float_literal<py_calc_detail::AddOp, true>(b, x);
}
template <std::same_as<double> D>
[[gnu::always_inline]] inline PyCalc operator-(const PyCalc& a, D y) {
  return py_calc_detail::with_float_literal<py_calc_detail::SubOp, false>(a, y);
}
template <std::same_as<double> D>
[[gnu::always_inline]] inline PyCalc operator-(D x, const PyCalc& b) {
  return py_calc_detail::with_float_literal<py_calc_detail::SubOp, true>(b, x);
}
template <std::same_as<double> D>
[[gnu::always_inline]] inline PyCalc operator*(const PyCalc& a, D y) {
  return py_calc_detail::with_float_literal<py_calc_detail::MulOp, false>(a, y);
}
template <std::same_as<double> D>
[[gnu::always_inline]] inline PyCalc operator*(D x, const PyCalc& b) {
  return py_calc_detail::with_float_literal<py_calc_detail::MulOp, true>(b, x);
}
template <std::same_as<double> D>
[[gnu::always_inline]] inline PyCalc operator/(const PyCalc& a, D y) {
  return py_calc_detail::with_float_literal<py_calc_detail::DivOp, false>(a, y);
}
template <std::same_as<double> D>
[[gnu::always_inline]] inline PyCalc operator/(D x, const PyCalc& b) {
  return py_calc_detail::with_float_literal<py_calc_detail::DivOp, true>(b, x);
}

// An int literal on one side (i + 3, 3 * i, n - 1): the int or the float
// the two-PyCalc operator gives with the literal made a PyCalc, without
// making one. An int beside it is added, subtracted or multiplied in 64
// bits while the result fits; a float beside it takes the literal's double
// (exact: a C++ int is far within 2^53). Every other case, and a division
// of two ints, goes to the operator's general path with the literal made.
namespace py_calc_detail {
// The operator with the literal made a PyCalc: out of line, so that the
// inline paths stay small in a long loop.
template <class Op, bool kLiteralLeft>
[[gnu::cold, gnu::noinline]] PyCalc int_literal_general(const PyCalc& v, int literal) {
  return kLiteralLeft ? Op::not_floats(PyCalc(literal), v) : Op::not_floats(v, PyCalc(literal));
}
template <class Op, bool kLiteralLeft>
// An int beside the literal is the straight path: a loop's count (i + 3,
// i += 3) takes it at every turn, where the taken jumps of a long loop's
// body, not its instructions, set its pace.
[[gnu::always_inline]] inline PyCalc with_int_literal(const PyCalc& v, int literal) {
  if (v.is_small_int()) [[likely]] {
    const int64_t m = kLiteralLeft ? literal : v.small_int_value();
    const int64_t n = kLiteralLeft ? v.small_int_value() : literal;
    int64_t r;
    if (Op::int_apply(m, n, r) && count_inline_step()) return PyCalc::of_int(r);
  } else if (v.is_float()) {
    const double x = v.float_value();
    const double left = kLiteralLeft ? double(literal) : x, right = kLiteralLeft ? x : double(literal);
    if (!(Op::kDivides && right == 0.0) && count_inline_step()) {
      return PyCalc::of_float(Op::apply(left, right));
    }
  }
  return int_literal_general<Op, kLiteralLeft>(v, literal);
}
}  // namespace py_calc_detail
template <std::same_as<int> I>
[[gnu::always_inline]] inline PyCalc operator+(const PyCalc& a, I n) {
  return py_calc_detail::with_int_literal<py_calc_detail::AddOp, false>(a, n);
}
template <std::same_as<int> I>
[[gnu::always_inline]] inline PyCalc operator+(I n, const PyCalc& b) {
  return py_calc_detail::with_int_literal<py_calc_detail::AddOp, true>(b, n);
}
template <std::same_as<int> I>
[[gnu::always_inline]] inline PyCalc operator-(const PyCalc& a, I n) {
  return py_calc_detail::with_int_literal<py_calc_detail::SubOp, false>(a, n);
}
template <std::same_as<int> I>
[[gnu::always_inline]] inline PyCalc operator-(I n, const PyCalc& b) {
  return py_calc_detail::with_int_literal<py_calc_detail::SubOp, true>(b, n);
}
template <std::same_as<int> I>
[[gnu::always_inline]] inline PyCalc operator*(const PyCalc& a, I n) {
  return py_calc_detail::with_int_literal<py_calc_detail::MulOp, false>(a, n);
}
template <std::same_as<int> I>
[[gnu::always_inline]] inline PyCalc operator*(I n, const PyCalc& b) {
  return py_calc_detail::with_int_literal<py_calc_detail::MulOp, true>(b, n);
}
template <std::same_as<int> I>
[[gnu::always_inline]] inline PyCalc operator/(const PyCalc& a, I n) {
  return py_calc_detail::with_int_literal<py_calc_detail::DivOp, false>(a, n);
}
template <std::same_as<int> I>
[[gnu::always_inline]] inline PyCalc operator/(I n, const PyCalc& b) {
  return py_calc_detail::with_int_literal<py_calc_detail::DivOp, true>(b, n);
}
template <std::same_as<int> I>
[[gnu::always_inline]] inline PyCalc& PyCalc::operator+=(I right) {
  int64_t r;
  if (is_small_int() && !__builtin_add_overflow(small_int_value(), int64_t(right), &r) &&
      py_calc_detail::count_inline_step()) [[likely]] {
    new (&v_) PyValue(PyValue::from_int(r));
  } else if (is_float() && py_calc_detail::count_inline_step()) {
    new (&v_) PyValue(PyValue::from_float(float_value() + double(right)));
  } else {
    *this = calc_iadd_int(*this, right);
  }
  return *this;
}

inline PyCalc operator-(const PyCalc& a) {
  if (a.is_float()) return PyCalc::of_float(-a.float_value());
  return calc_neg(a);
}
namespace py_calc_detail {
// A float base squared as one product, where that is the power's own double.
inline std::optional<double> exact_square(const PyCalc& base) {
  if (!base.is_float()) return std::nullopt;
  return py_float_square_exact(base.float_value());
}
}  // namespace py_calc_detail
// base ** exp; a float squared by the int 2 is one product where that is
// the power's own double.
inline PyCalc pow(const PyCalc& base, const PyCalc& exp) {
  if (exp.is_small_int() && exp.small_int_value() == 2) {
    if (const std::optional<double> sq = py_calc_detail::exact_square(base)) return PyCalc::of_float(*sq);
  }
  // Two floats, or a float and an int: the runtime's float power itself
  // (an int taken as its nearest double, as the general power does), without
  // the dispatch over the other kinds of number.
  double x = 0.0, y = 0.0;
  if (py_calc_detail::float_operands(base, exp, x, y)) return py_calc_detail::float_pow(x, y);
  return calc_pow(base, exp);
}
// base ** 2 and the like, an int literal for the exponent: the same power,
// without a PyCalc made for the literal on the usual paths. A float's
// square that is not the product goes on to the rest of the float power,
// not tested a second time there.
template <std::same_as<int> I>
[[gnu::always_inline]] inline PyCalc pow(const PyCalc& base, I exp) {
  if (base.is_float()) {
    const double x = base.float_value();
    if (exp == 2) {
      if (const std::optional<double> sq = py_float_square_exact(x)) return PyCalc::of_float(*sq);
      return py_float_pow_unsquared(x, 2.0);
    }
    return py_calc_detail::float_pow(x, static_cast<double>(exp));
  }
  return calc_pow(base, PyCalc::integer(exp));
}
PyCalc floordiv(const PyCalc& a, const PyCalc& b);   // a // b
PyCalc abs(const PyCalc& a);

// --- builtins ---------------------------------------------------------------------

PyCalc len(const PyCalc& a);
// len(xs) as a C++ count, for a loop over the indices: a list's or a
// tuple's size read inline (a fit's gradient asks it at every trial value),
// everything else through len() and the int's conversion, with their errors.
inline PyResult<int64_t> len_count(const PyValue& xs) {
  if (xs.is(PyTag::List)) return static_cast<int64_t>(xs.list().items.size());
  if (xs.is(PyTag::Tuple)) return static_cast<int64_t>(xs.tuple().items.size());
  return py_calc_detail::len_count_general(xs);
}
PyCalc int_of(const PyCalc& a);    // int(a)
PyCalc float_of(const PyCalc& a);  // float(a)

// --- the math module ------------------------------------------------------------------

// math.{fn}(x) for a one-argument function of pymath_call.
PyCalc math_call(PyMathFn fn, const PyCalc& x);
PyCalc sqrt(const PyCalc& x);
PyCalc exp(const PyCalc& x);
PyCalc log(const PyCalc& x);    // the natural logarithm
PyCalc log10(const PyCalc& x);
PyCalc log2(const PyCalc& x);

// --- tests ------------------------------------------------------------------------------

// A truth not asked yet. Asking gives the bool or the first error.
template <class T>
concept PyCalcTest = requires(const T& t) {
  { t.ask() } -> std::same_as<PyResult<bool>>;
};

enum class PyCalcOrder : uint8_t { Lt, Le, Gt, Ge, Eq, Ne };

// a < b and the others, made when asked: one counted step (== and != count
// none and never fail, as py_eq). A carried error of an operand is the
// answer, the left one's first.
//
// Two ints (a scan's `i + 3 <= L`) are kept as their two int64s, not as
// copies of their PyCalcs: only the step, and with it the budget, waits
// for the test to be asked. Every other pair of operands is copied.
class PyCalcCompare {
 public:
  // A constructor rather than an aggregate: GCC clears the whole aggregate
  // before copying its members into it.
  // Two ints laid out as the straight path (a loop's bound test at every
  // turn); the copies of other operands cost more than the jump to them.
  [[gnu::always_inline]] PyCalcCompare(const PyCalc& left, const PyCalc& right, PyCalcOrder o) : order_(o) {
    if (left.is_small_int() && right.is_small_int()) [[likely]] {
      i_ = left.small_int_value();
      j_ = right.small_int_value();
    } else {
      i_ = j_ = 0;
      operands_.emplace(left, right);
    }
  }

  PyResult<bool> ask() const {
    // An order test of a float and a float or an int, as the runtime's
    // comparison makes it in doubles, with its counted step; two ints, as it
    // compares them, with that step for an order and none for equality;
    // every other case goes to the general comparison.
    if (!operands_) {
      if (order_ == PyCalcOrder::Eq) return i_ == j_;
      if (order_ == PyCalcOrder::Ne) return i_ != j_;
      if (py_calc_detail::count_inline_step()) return ordered(i_, j_);
      return ask_general();
    }
    const PyCalc& a = operands_->first;
    const PyCalc& b = operands_->second;
    double x = 0.0, y = 0.0;
    if (order_ <= PyCalcOrder::Ge && py_calc_detail::float_operands(a, b, x, y) &&
        py_calc_detail::count_inline_step()) {
      return ordered(x, y);
    }
    // Equality of two floats, or of a float and an int that a double holds
    // exactly (the runtime compares the exact values): no step, as the
    // runtime's.
    if (order_ >= PyCalcOrder::Eq && py_calc_detail::float_operands(a, b, x, y) &&
        exactly_double(a) && exactly_double(b)) {
      return (x == y) == (order_ == PyCalcOrder::Eq);
    }
    return ask_general();
  }
  // The runtime's comparison of the two operands (out of line).
  PyResult<bool> ask_general() const;

 private:
  // A float, or an int of at most 2^53 in magnitude.
  static bool exactly_double(const PyCalc& v) {
    if (v.is_float()) return true;
    const int64_t i = v.small_int_value();
    return i >= -(int64_t(1) << 53) && i <= (int64_t(1) << 53);
  }
  // The order test on two numbers the test's operands stand for; y before
  // x for the greater tests, as the runtime asks them.
  template <class N>
  bool ordered(N x, N y) const {
    switch (order_) {
      case PyCalcOrder::Lt: return x < y;
      case PyCalcOrder::Le: return x <= y;
      case PyCalcOrder::Gt: return y < x;
      default: return y <= x;
    }
  }

  // Two ints (operands_ empty), or the two operands as they came.
  int64_t i_;
  int64_t j_;
  std::optional<std::pair<PyCalc, PyCalc>> operands_;
  PyCalcOrder order_;
};

// A test with an int literal on one side (i < 0, 0 <= i, n == 1): the
// answer PyCalcCompare gives with the literal made a PyCalc, without making
// one. An int or a float beside the literal is compared inline (a C++ int
// is exact as a double), with the step of an order test; every other
// operand asks the two-PyCalc test itself.
struct PyCalcCompareInt {
  PyCalcCompareInt(const PyCalc& operand, int literal, PyCalcOrder o, bool literal_left)
      : v(operand), n(literal), order(o), left(literal_left) {}

  PyCalc v;
  int n;
  PyCalcOrder order;
  bool left;  // the literal is the left operand
  PyResult<bool> ask() const {
    if (v.is_small_int()) {
      if (order >= PyCalcOrder::Eq || py_calc_detail::count_inline_step()) return holds(v.small_int_value(), int64_t(n));
    } else if (v.is_float()) {
      if (order >= PyCalcOrder::Eq || py_calc_detail::count_inline_step()) return holds(v.float_value(), double(n));
    }
    return ask_general();
  }
  // The same test with the literal made a PyCalc, asked (out of line).
  [[gnu::cold, gnu::noinline]] PyResult<bool> ask_general() const;

 private:
  // The test on the operand's number and the literal's, each on its side.
  template <class N>
  bool holds(N operand, N literal) const {
    const N x = left ? literal : operand, y = left ? operand : literal;
    switch (order) {
      case PyCalcOrder::Lt: return x < y;
      case PyCalcOrder::Le: return x <= y;
      case PyCalcOrder::Gt: return y < x;
      case PyCalcOrder::Ge: return y <= x;
      case PyCalcOrder::Eq: return x == y;
      default: return x != y;
    }
  }
};

// A truth already known: a bool, a result or a test asked before.
struct PyCalcKnown {
  PyResult<bool> value;
  PyResult<bool> ask() const { return value; }
};

template <PyCalcTest L, PyCalcTest R>
struct PyCalcAnd {
  L left;
  R right;
  PyResult<bool> ask() const {
    PyResult<bool> l = left.ask();
    if (!l.ok() || !*l) return l;
    return right.ask();
  }
};

template <PyCalcTest L, PyCalcTest R>
struct PyCalcOr {
  L left;
  R right;
  PyResult<bool> ask() const {
    PyResult<bool> l = left.ask();
    if (!l.ok() || *l) return l;
    return right.ask();
  }
};

template <PyCalcTest T>
struct PyCalcNot {
  T test;
  PyResult<bool> ask() const {
    PyResult<bool> r = test.ask();
    if (!r.ok()) return r;
    return !*r;
  }
};

inline PyCalcCompare operator<(const PyCalc& a, const PyCalc& b) { return {a, b, PyCalcOrder::Lt}; }
inline PyCalcCompare operator<=(const PyCalc& a, const PyCalc& b) { return {a, b, PyCalcOrder::Le}; }
inline PyCalcCompare operator>(const PyCalc& a, const PyCalc& b) { return {a, b, PyCalcOrder::Gt}; }
inline PyCalcCompare operator>=(const PyCalc& a, const PyCalc& b) { return {a, b, PyCalcOrder::Ge}; }
inline PyCalcCompare operator==(const PyCalc& a, const PyCalc& b) { return {a, b, PyCalcOrder::Eq}; }
inline PyCalcCompare operator!=(const PyCalc& a, const PyCalc& b) { return {a, b, PyCalcOrder::Ne}; }
template <std::same_as<int> I>
PyCalcCompareInt operator<(const PyCalc& a, I n) { return {a, n, PyCalcOrder::Lt, false}; }
template <std::same_as<int> I>
PyCalcCompareInt operator<(I n, const PyCalc& b) { return {b, n, PyCalcOrder::Lt, true}; }
template <std::same_as<int> I>
PyCalcCompareInt operator<=(const PyCalc& a, I n) { return {a, n, PyCalcOrder::Le, false}; }
template <std::same_as<int> I>
PyCalcCompareInt operator<=(I n, const PyCalc& b) { return {b, n, PyCalcOrder::Le, true}; }
template <std::same_as<int> I>
PyCalcCompareInt operator>(const PyCalc& a, I n) { return {a, n, PyCalcOrder::Gt, false}; }
template <std::same_as<int> I>
PyCalcCompareInt operator>(I n, const PyCalc& b) { return {b, n, PyCalcOrder::Gt, true}; }
template <std::same_as<int> I>
PyCalcCompareInt operator>=(const PyCalc& a, I n) { return {a, n, PyCalcOrder::Ge, false}; }
template <std::same_as<int> I>
PyCalcCompareInt operator>=(I n, const PyCalc& b) { return {b, n, PyCalcOrder::Ge, true}; }
template <std::same_as<int> I>
PyCalcCompareInt operator==(const PyCalc& a, I n) { return {a, n, PyCalcOrder::Eq, false}; }
template <std::same_as<int> I>
PyCalcCompareInt operator==(I n, const PyCalc& b) { return {b, n, PyCalcOrder::Eq, true}; }
template <std::same_as<int> I>
PyCalcCompareInt operator!=(const PyCalc& a, I n) { return {a, n, PyCalcOrder::Ne, false}; }
template <std::same_as<int> I>
PyCalcCompareInt operator!=(I n, const PyCalc& b) { return {b, n, PyCalcOrder::Ne, true}; }

// A bool or a PyResult<bool> beside a test reads as a known truth.
inline PyCalcKnown known(bool b) { return {b}; }
inline PyCalcKnown known(PyResult<bool> r) { return {std::move(r)}; }

template <class T>
concept PyCalcTruthLike = std::same_as<std::remove_cvref_t<T>, bool> ||
                          std::same_as<std::remove_cvref_t<T>, PyResult<bool>>;

template <PyCalcTest L, PyCalcTest R>
PyCalcAnd<L, R> operator&&(L l, R r) { return {std::move(l), std::move(r)}; }
template <PyCalcTruthLike L, PyCalcTest R>
PyCalcAnd<PyCalcKnown, R> operator&&(L l, R r) { return {known(std::move(l)), std::move(r)}; }
template <PyCalcTest L, PyCalcTruthLike R>
PyCalcAnd<L, PyCalcKnown> operator&&(L l, R r) { return {std::move(l), known(std::move(r))}; }

template <PyCalcTest L, PyCalcTest R>
PyCalcOr<L, R> operator||(L l, R r) { return {std::move(l), std::move(r)}; }
template <PyCalcTruthLike L, PyCalcTest R>
PyCalcOr<PyCalcKnown, R> operator||(L l, R r) { return {known(std::move(l)), std::move(r)}; }
template <PyCalcTest L, PyCalcTruthLike R>
PyCalcOr<L, PyCalcKnown> operator||(L l, R r) { return {std::move(l), known(std::move(r))}; }

template <PyCalcTest T>
PyCalcNot<T> operator!(T t) { return {std::move(t)}; }

// Asks a test now.
template <PyCalcTest T>
PyResult<bool> truth(const T& test) { return test.ask(); }
inline PyResult<bool> truth(bool b) { return b; }
inline PyResult<bool> truth(PyResult<bool> r) { return r; }

}  // namespace qd
