// The arithmetic operators *, /, +, -, //, ** and unary minus on runtime values.
//
// Each counted operator (*, /, +, -) counts a step, offers the pair to the
// mpf tower and then the symbolic tower, and only then walks its own ladder
// of numeric and sequence cases, first match wins. Float-float and int-int
// pairs take a fast path right after the step: both towers decline those
// pairs, so the answer is the same and the common case stays cheap.
#include <cmath>
#include <new>

#include "runtime/py_ops.h"
#include "runtime/pyfrac.h"
#include "runtime/pympf.h"
#include "runtime/py_symbolic.h"

namespace qd {

namespace {

// Picks the operator inside the shared ladder of arith_slow. Division is not among them: its zero
// checks and its exact integer ratio need a ladder of their own, truediv_slow.
enum class ArithOp { Mul, Add, Sub };

// The same text goes to the towers' binop and into the unsupported-operand error, so it must be
// the operator's Python spelling.
std::string_view op_text(ArithOp op) {
  switch (op) {
    case ArithOp::Mul: return "*";
    case ArithOp::Add: return "+";
    case ArithOp::Sub: return "-";
  }
  return "?";
}

// GMP's mpz_sizeinbase gives 1 for zero, hence the case of its own; the sign is ignored, so 8 and
// -8 both have 4 bits.
uint64_t bit_length(const mpz_class& x) { return sgn(x) == 0 ? 0 : mpz_sizeinbase(x.get_mpz_t(), 2); }

// The size measure handed to py_exact_size_check: 3/4 counts 2 + 3 = 5 bits, and a whole number
// still counts one bit for its denominator of 1.
uint64_t rational_bits(const mpq_class& q) {
  return bit_length(q.get_num()) + bit_length(q.get_den());
}

// The value must be integral already: anything that is not a BigInt is read with as_int, which
// gives 0 or 1 for a bool.
mpz_class integral_as_bigint(const PyValue& v) {
  return v.is(PyTag::BigInt) ? v.bigint() : mpz_class(static_cast<long>(v.as_int()));
}

// The kinds the last, floating row of each ladder accepts. Fraction, Complex and Expr are left
// out, so they must be settled by an earlier row or end as an unsupported operand.
bool is_real(const PyValue& v) {
  return v.is_integral() || v.is(PyTag::Float) || v.is(PyTag::Mpf);
}

bool is_list_or_set(const PyValue& v) { return v.is(PyTag::List) || v.is(PyTag::Set); }

// The items of a list or set under its read borrow.
const PyValues& list_or_set_items(const PyValue& v) {
  // Whatever is not a List is read as a Set, so callers test is_list_or_set first. The result
  // refers into the payload, and so holds only while the payload lives and its items stay
  // unchanged.
  return v.is(PyTag::List) ? v.list().items : v.set().items;
}
PyBorrowFlag& list_or_set_borrow(const PyValue& v) {
  return v.is(PyTag::List) ? v.list().borrow : v.set().borrow;
}

// A bool, int or float as a double, the way py_to_f64 reads it; false for
// every other kind. Pairs of these are declined by both towers and meet no
// ladder row before the real one, so they may skip straight to it.
bool plain_real(const PyValue& v, double& out) {
  // A BigInt gives false because its conversion can overflow, an error this bool could not carry;
  // py_to_f64 reports it in a later row.
  switch (v.tag()) {
    case PyTag::Bool:
    case PyTag::Int: out = double(v.as_int()); return true;
    case PyTag::Float: out = v.as_float(); return true;
    default: return false;
  }
}

// An empty optional means both towers declined and the caller's ladder goes on. A filled one is
// final, even when the result inside it is an error.
std::optional<PyResult<PyValue>> towers(const PyValue& a, const PyValue& b, std::string_view op) {
  if (auto r = pympf_binop(a, b, op)) return r;
  if (const PySymbolicObj* s = py_symbolic_operand(a, b)) return s->binop(a, b, op);
  return std::nullopt;
}

// The difference of two lists or sets: the left's items that equal no item
// of the right, first of each equal group kept, always as a new set.
PyValue set_difference(const PyValue& a, const PyValue& b) {
  PyValues kept;
  {
    // Both borrows cover the whole comparison and end with this block; the new set is then built
    // from the kept copies alone.
    PySharedBorrow ba(list_or_set_borrow(a));
    PySharedBorrow bb(list_or_set_borrow(b));
    const PyValues& right = list_or_set_items(b);
    for (const PyValue& item : list_or_set_items(a)) {
      bool found = false;
      for (const PyValue& other : right) {
        if (py_eq(item, other)) {
          found = true;
          break;
        }
      }
      if (!found) kept.push_back(item);
    }
  }
  // The loop lets equal items of the left through, so they are merged here: [1, 1, 2, 3] - [2]
  // keeps 1, 1, 3 and gives the set of 1 and 3.
  return PyValue::adopt(PyTag::Set, new PySetObj(py_dedup_values(std::move(kept))));
}

PyResult<PyValue> repeat_str(const std::string& s, int64_t n) {
  // An empty text must leave here: it would be a zero divisor in the size check below, and the
  // doubling loop would never end, as twice zero never exceeds a total of zero.
  if (n <= 0 || s.empty()) return py_str_new(std::string());
  // Refuse before allocating: 'a' * 10**15 must be an error, not a crash.
  if (uint64_t(n) > kPyMaxContainerSize / s.size()) return py_out_of_memory();
  try {
    // The check above bounds this product by kPyMaxContainerSize, so it cannot wrap.
    const size_t total = s.size() * size_t(n);
    std::string out;
    out.reserve(total);
    out = s;
    // Doubling: a long run of one character takes a few dozen copies.
    while (out.size() * 2 <= total) out.append(out);
    // The tail is shorter than what is already built and starts on a repeat boundary, so a prefix
    // completes it: 'ab' * 5 grows 2, 4, 8 bytes, then takes the first 2 again to reach 10.
    out.append(out, 0, total - out.size());
    return py_str_new(std::move(out));
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

// The source's borrow is held until the copies are made. As with strs, a count of zero or less
// gives a new empty list, and the empty case must be settled before its size is used as a divisor.
PyResult<PyValue> repeat_list(const PyValue& list, int64_t n) {
  PyListObj& l = list.list();
  PySharedBorrow borrow(l.borrow);
  if (n <= 0 || l.items.empty()) return py_list_new({});
  if (uint64_t(n) > kPyMaxContainerSize / l.items.size()) return py_out_of_memory();
  try {
    PyValues out;
    out.reserve(l.items.size() * size_t(n));
    for (int64_t i = 0; i < n; ++i) out.insert(out.end(), l.items.begin(), l.items.end());
    return py_list_new(std::move(out));
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

// For lists the caller holds both borrows. x and y may be the same vector, as in a + a, because
// the items are gathered in a new one and neither source changes.
PyResult<PyValue> concat_items(const PyValues& x, const PyValues& y, PyTag tag) {
  if (x.size() + y.size() > kPyMaxContainerSize) return py_out_of_memory();
  try {
    PyValues out;
    out.reserve(x.size() + y.size());
    out.insert(out.end(), x.begin(), x.end());
    out.insert(out.end(), y.begin(), y.end());
    return tag == PyTag::List ? py_list_new(std::move(out)) : py_tuple_new(std::move(out));
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
}

// Both operands must have the same tag, one of Str, List or Tuple: only the left one is tested and
// the right is read as the same kind. py_add and arith_slow check this before the call.
PyResult<PyValue> concat(const PyValue& a, const PyValue& b) {
  if (a.is(PyTag::Str)) {
    const std::string& x = a.str();
    const std::string& y = b.str();
    if (x.size() + y.size() > kPyMaxContainerSize) return py_out_of_memory();
    try {
      return py_str_new_joined(x, y);
    } catch (const std::bad_alloc&) {
      return py_out_of_memory();
    }
  }
  if (a.is(PyTag::List)) {
    PySharedBorrow ba(a.list().borrow);
    PySharedBorrow bb(b.list().borrow);
    return concat_items(a.list().items, b.list().items, PyTag::List);
  }
  return concat_items(a.tuple().items, b.tuple().items, PyTag::Tuple);
}

// Tries the operation in 64 bits and, on overflow, drops the wrapped r and repeats it on big
// integers: 2**62 * 4 comes out as 2**64. Bools arrive here as 0 and 1, so True + True is 2.
PyResult<PyValue> small_int_op(ArithOp op, int64_t x, int64_t y) {
  int64_t r;
  switch (op) {
    case ArithOp::Mul:
      if (!__builtin_mul_overflow(x, y, &r)) return PyValue::from_int(r);
      return py_int_from_bigint(mpz_class(static_cast<long>(x)) * static_cast<long>(y));
    case ArithOp::Add:
      if (!__builtin_add_overflow(x, y, &r)) return PyValue::from_int(r);
      return py_int_from_bigint(mpz_class(static_cast<long>(x)) + static_cast<long>(y));
    case ArithOp::Sub: return py_int_sub_exact(x, y);
  }
  return py_unsupported_operand(op_text(op));
}

PyResult<PyValue> bigint_op(ArithOp op, const mpz_class& x, const mpz_class& y) {
  switch (op) {
    case ArithOp::Mul: {
      // The product has bits(x) + bits(y) or one fewer bits: refuse the
      // clear cases before GMP allocates, check the exact length otherwise.
      if (bit_length(x) + bit_length(y) > kPyBigIntMaxBits + 1) {
        return py_integer_beyond_64_bits();
      }
      // The case left open is a bit sum of exactly one over the limit: two 3-bit factors give 5
      // bits in 4 * 4 but 6 in 7 * 7, so only the finished product tells.
      return py_int_from_bigint_checked(x * y);
    }
    // A sum or difference is at most one bit longer than its longer operand, so unlike a product
    // it is not refused beforehand.
    case ArithOp::Add: return py_int_from_bigint(x + y);
    case ArithOp::Sub: return py_int_from_bigint(x - y);
  }
  return py_unsupported_operand(op_text(op));
}

PyResult<PyValue> fraction_op(ArithOp op, const mpq_class& x, const mpq_class& y) {
  // Measured on the operands, before GMP multiplies numerators and denominators together: 1/2 and
  // 1/3 count 3 bits each, so 6 is what gets checked.
  QD_CHECK(py_exact_size_check(rational_bits(x) + rational_bits(y)));
  switch (op) {
    case ArithOp::Mul: return py_fraction_new(x * y);
    case ArithOp::Add: return py_fraction_new(x + y);
    case ArithOp::Sub: return py_fraction_new(x - y);
  }
  return py_unsupported_operand(op_text(op));
}

// Goes back through the public operators, each of which counts its own step. arith_slow calls it
// with two Floats, which the fast path answers at once, so the recursion is one level deep.
PyResult<PyValue> apply(ArithOp op, const PyValue& a, const PyValue& b) {
  switch (op) {
    case ArithOp::Mul: return py_mul(a, b);
    case ArithOp::Add: return py_add(a, b);
    case ArithOp::Sub: return py_sub(a, b);
  }
  return py_unsupported_operand(op_text(op));
}

// Everything after the step and the fast path of *, + and -.
[[gnu::noinline]] PyResult<PyValue> arith_slow(ArithOp op, const PyValue& a, const PyValue& b) {
  // Two small ints must not take the double route, which would round: 2**53 + 1 has no exact
  // double. Such a pair gets here when its 64-bit result overflowed or when one side is a bool,
  // and is settled exactly by small_int_op.
  if (!(a.is_small_int() && b.is_small_int())) {
    double x, y;
    if (plain_real(a, x) && plain_real(b, y)) {
      switch (op) {
        case ArithOp::Mul: return PyValue::from_float(x * y);
        case ArithOp::Add: return PyValue::from_float(x + y);
        case ArithOp::Sub: return PyValue::from_float(x - y);
      }
    }
  }
  const std::string_view text = op_text(op);
  if (auto r = towers(a, b, text)) return std::move(*r);

  if (op == ArithOp::Sub && is_list_or_set(a) && is_list_or_set(b)) return set_difference(a, b);
  if (a.is_small_int() && b.is_small_int()) return small_int_op(op, a.as_int(), b.as_int());
  if (auto ops = py_bigint_operands(a, b)) return bigint_op(op, ops->first, ops->second);
  // A Complex beside a big int too large for a double yields no pair here. No later row takes a
  // Complex, so that ends as an unsupported operand rather than an overflow.
  if (auto ops = py_complex_operands(a, b)) {
    const auto [x, y] = *ops;
    switch (op) {
      case ArithOp::Mul:
        // A real operand has come in with an imaginary part of 0.0. For (1+2j) * (3+4j) the parts
        // are 3 - 8 = -5 and 4 + 6 = 10.
        return PyValue::from_complex(x.first * y.first - x.second * y.second,
                                     x.first * y.second + x.second * y.first);
      case ArithOp::Add: return PyValue::from_complex(x.first + y.first, x.second + y.second);
      case ArithOp::Sub: return PyValue::from_complex(x.first - y.first, x.second - y.second);
    }
  }
  if (auto ops = py_fraction_operands(a, b)) return fraction_op(op, ops->first, ops->second);
  // The operator again on two floats, so this pair counts two steps.
  if (auto ops = py_fraction_float_operands(a, b)) return apply(op, ops->first, ops->second);
  if (op == ArithOp::Mul) {
    // Only a true int repeats: a bool does not.
    if (a.is(PyTag::Str) && b.is(PyTag::Int)) return repeat_str(a.str(), b.as_int());
    if (a.is(PyTag::Int) && b.is(PyTag::Str)) return repeat_str(b.str(), a.as_int());
    if (a.is(PyTag::List) && b.is(PyTag::Int)) return repeat_list(a, b.as_int());
    if (a.is(PyTag::Int) && b.is(PyTag::List)) return repeat_list(b, a.as_int());
  }
  // The plain pairs returned at the top and integer pairs in their own rows, so at least one side
  // here is a BigInt or an Mpf. The left operand is converted first, and its error is the one
  // reported if both would fail.
  if (is_real(a) && is_real(b)) {
    QD_TRY(double x, py_to_f64(a));
    QD_TRY(double y, py_to_f64(b));
    switch (op) {
      case ArithOp::Mul: return PyValue::from_float(x * y);
      case ArithOp::Add: return PyValue::from_float(x + y);
      case ArithOp::Sub: return PyValue::from_float(x - y);
    }
  }
  // The tags must match exactly: a list plus a tuple falls through to the unsupported operand.
  if (op == ArithOp::Add && a.tag() == b.tag() &&
      (a.is(PyTag::Str) || a.is(PyTag::List) || a.is(PyTag::Tuple))) {
    return concat(a, b);
  }
  return py_unsupported_operand(text);
}

// Two small ints must be handled before this call, as py_truediv does: the first row here would
// round each of them to a double before dividing, where int_ratio_to_double rounds the quotient
// once.
[[gnu::noinline]] PyResult<PyValue> truediv_slow(const PyValue& a, const PyValue& b) {
  double x, y;
  if (plain_real(a, x) && plain_real(b, y)) {
    if (y == 0.0) return py_zero_division();
    return PyValue::from_float(x / y);
  }
  if (auto r = towers(a, b, "/")) return std::move(*r);
  if (auto ops = py_complex_operands(a, b)) {
    QD_TRY(PyComplexPair r, py_complex_div(ops->first, ops->second));
    return PyValue::from_complex(r.first, r.second);
  }
  if (auto ops = py_fraction_operands(a, b)) {
    // The zero test has to precede the division, since GMP aborts the program on a zero divisor
    // instead of returning an error.
    if (sgn(ops->second) == 0) return py_zero_division();
    QD_CHECK(py_exact_size_check(rational_bits(ops->first) + rational_bits(ops->second)));
    return py_fraction_new(ops->first / ops->second);
  }
  // Starts over with two floats, so a Fraction-float division counts two steps, like the other
  // counted operators.
  if (auto ops = py_fraction_float_operands(a, b)) return py_truediv(ops->first, ops->second);
  if (auto ops = py_bigint_operands(a, b)) {
    if (sgn(ops->second) == 0) return py_zero_division();
    // The integers are passed on whole: py_to_f64 would report overflow for 10**400 alone,
    // although 10**400 / 10**399 is a small number. Only a quotient that itself comes back
    // infinite is an overflow.
    const double q = bigint_ratio_to_double(ops->first, ops->second);
    if (std::isinf(q)) return py_overflow();
    return PyValue::from_float(q);
  }
  if (is_real(a) && is_real(b)) {
    // The divisor first: 1 / 0 is ZeroDivision whatever the dividend.
    QD_TRY(double y, py_to_f64(b));
    // 10**400 / 0.0 stops here, before converting the dividend could report an overflow instead.
    if (y == 0.0) return py_zero_division();
    QD_TRY(double x, py_to_f64(a));
    return PyValue::from_float(x / y);
  }
  return py_unsupported_operand("/");
}

// --- the power operator's cases ----------------------------------------------

// The float power of two real operands, both converted first (the base's
// error first).
PyResult<PyValue> real_pow(const PyValue& a, const PyValue& b) {
  QD_TRY(double x, py_to_f64(a));
  QD_TRY(double y, py_to_f64(b));
  return py_float_pow(x, y);
}

// Bool or int base and bool or int exponent.
PyResult<PyValue> small_int_pow(int64_t f, int64_t e) {
  // A negative exponent leaves the integers: 2 ** -1 is the float 0.5, and a zero base is a
  // division by zero.
  if (e < 0) {
    if (f == 0) return py_zero_division();
    return py_float_pow(double(f), double(e));
  }
  // Bases -1, 0 and 1 stay small under an exponent of any size, so they are answered before the
  // exponent limit below; 0 ** 0 is 1.
  if (f == -1) return PyValue::from_int(e % 2 == 0 ? 1 : -1);
  if (f == 0) return PyValue::from_int(e == 0 ? 1 : 0);
  if (f == 1) return PyValue::from_int(1);
  // The base is now at least 2 in magnitude, so the result would need more than 2**32 bits. It is
  // refused without computing anything.
  if (e >= (int64_t(1) << 32)) return py_integer_beyond_64_bits();
  int64_t result = 1;
  int64_t p = f;
  // Squares p once per exponent bit and multiplies it into result where the bit is set. For 3 **
  // 5, binary 101, result becomes 3, p goes through 9 to 81, and the last bit gives 3 * 81 = 243.
  for (uint64_t rest = uint64_t(e); rest != 0; rest >>= 1) {
    if (rest & 1) {
      // An overflow has already overwritten result with a wrapped value, so the big-integer power
      // starts again from the untouched f and e.
      if (__builtin_mul_overflow(result, p, &result)) return py_bigint_pow(mpz_class(f), uint64_t(e));
    }
    // p is squared only while higher bits remain. In 3 ** 32 the last square would be 3 ** 64,
    // which overflows though nobody needs it and the answer fits in 64 bits.
    if (rest > 1 && __builtin_mul_overflow(p, p, &p)) return py_bigint_pow(mpz_class(f), uint64_t(e));
  }
  return PyValue::from_int(result);
}

// The exponent of a power with a Fraction operand as a 64-bit integer, when
// it is a bool, an int or a whole Fraction. nullopt for any other exponent.
std::optional<PyResult<int64_t>> fraction_case_exponent(const PyValue& b) {
  if (b.is_small_int()) return PyResult<int64_t>(b.as_int());
  // The test for a whole number relies on lowest terms: 4/2 must be stored as 2/1. A whole value
  // that does not convert to 64 bits comes back as an error inside the optional, not as nullopt.
  if (b.is(PyTag::Fraction) && b.fraction().get_den() == 1) {
    return py_fraction_exponent_to_i64(b.fraction());
  }
  return std::nullopt;
}

// At least one operand is a Fraction. A whole exponent keeps an integer or Fraction base exact, as
// in (2/3) ** 2 = 4/9; any other exponent goes through doubles, so 4 ** (1/2) is the float 2.0.
PyResult<PyValue> fraction_pow_case(const PyValue& a, const PyValue& b) {
  auto exp = fraction_case_exponent(b);
  if (!exp) {
    if (is_real(a) || a.is(PyTag::Fraction)) return real_pow(a, b);
    return py_unsupported_operand("**");
  }
  // Read in place: a moved copy of the optional's Result is one GCC 12
  // takes for maybe uninitialized.
  if (!exp->ok()) return std::move(*exp).error();
  const int64_t e = **exp;
  if (a.is_integral()) {
    // With an integral base it is the exponent that is the Fraction. Handing it back to py_pow as
    // a plain int keeps the answer an int, 2 ** (3/1) = 8, and counts no step.
    if (e >= 0) return py_pow(a, PyValue::from_int(e));
    // The base becomes a rational so that the answer stays exact: 2 to the Fraction -2 is the
    // Fraction 1/4, while 2 to the int -2 is the float 0.25.
    mpq_class base(a.is(PyTag::BigInt) ? a.bigint() : mpz_class(a.as_int()));
    QD_TRY(mpq_class q, py_fraction_pow(base, e));
    return py_fraction_new(std::move(q));
  }
  if (a.is(PyTag::Float) || a.is(PyTag::Mpf)) return real_pow(a, b);
  if (a.is(PyTag::Fraction)) {
    QD_TRY(mpq_class q, py_fraction_pow(a.fraction(), e));
    return py_fraction_new(std::move(q));
  }
  return py_unsupported_operand("**");
}

PyResult<PyValue> bigint_pow_case(const PyValue& a, const PyValue& b, const mpz_class& base,
                                  const mpz_class& exp) {
  // The original operands are passed, not the widened copies, because the float power does its own
  // conversion and reports its own overflow.
  if (sgn(exp) < 0) return real_pow(a, b);
  if (sgn(base) == 0) return PyValue::from_int(0);
  if (base == 1) return PyValue::from_int(1);
  // Only the exponent's parity matters, so this is settled before the exponent has to fit a
  // machine word: (-1) ** (10**30) is 1.
  if (base == -1) return PyValue::from_int(mpz_odd_p(exp.get_mpz_t()) ? -1 : 1);
  if (!exp.fits_ulong_p()) return py_integer_beyond_64_bits();
  return py_bigint_pow(base, exp.get_ui());
}

}  // namespace

// ---------------------------------------------------------------------------
// Operand helpers.

std::optional<std::pair<mpz_class, mpz_class>> py_bigint_operands(const PyValue& a,
                                                                  const PyValue& b) {
  // Two small ints give nullopt although both are integral: callers have a cheaper or more exact
  // row for them, and this one only widens a pair that already holds a BigInt.
  if (!(a.is(PyTag::BigInt) || b.is(PyTag::BigInt))) return std::nullopt;
  if (!a.is_integral() || !b.is_integral()) return std::nullopt;
  return std::pair{integral_as_bigint(a), integral_as_bigint(b)};
}

std::optional<std::pair<PyComplexPair, PyComplexPair>> py_complex_operands(const PyValue& a,
                                                                           const PyValue& b) {
  if (!(a.is(PyTag::Complex) || b.is(PyTag::Complex))) return std::nullopt;
  auto as_pair = [](const PyValue& v) -> std::optional<PyComplexPair> {
    if (v.is(PyTag::Complex)) return PyComplexPair{v.re(), v.im()};
    if (!(is_real(v) || v.is(PyTag::Fraction) || v.is(PyTag::Expr))) return std::nullopt;
    PyResult<double> x = py_to_f64(v);
    if (!x.ok()) return std::nullopt;  // the conversion's error is dropped
    return PyComplexPair{*x, 0.0};
  };
  auto x = as_pair(a);
  if (!x) return std::nullopt;
  auto y = as_pair(b);
  if (!y) return std::nullopt;
  return std::pair{*x, *y};
}

std::optional<std::pair<mpq_class, mpq_class>> py_fraction_operands(const PyValue& a,
                                                                   const PyValue& b) {
  // A Float beside a Fraction gives nullopt here, which leaves it to py_fraction_float_operands:
  // mixing with a float gives up exactness.
  if (!(a.is(PyTag::Fraction) || b.is(PyTag::Fraction))) return std::nullopt;
  auto as_rational = [](const PyValue& v) -> std::optional<mpq_class> {
    if (v.is(PyTag::Fraction)) return v.fraction();
    if (v.is_integral()) return mpq_class(integral_as_bigint(v));
    return std::nullopt;
  };
  auto x = as_rational(a);
  if (!x) return std::nullopt;
  auto y = as_rational(b);
  if (!y) return std::nullopt;
  return std::pair{std::move(*x), std::move(*y)};
}

std::optional<std::pair<PyValue, PyValue>> py_fraction_float_operands(const PyValue& a,
                                                                     const PyValue& b) {
  // Both members of the pair are Floats in their original order, which matters for -, / and //.
  // Callers run their operator again on them, and no Fraction is left to bring them back here.
  if (a.is(PyTag::Fraction) && b.is(PyTag::Float)) {
    return std::pair{PyValue::from_float(fraction_to_double(a.fraction())), b};
  }
  if (a.is(PyTag::Float) && b.is(PyTag::Fraction)) {
    return std::pair{a, PyValue::from_float(fraction_to_double(b.fraction()))};
  }
  return std::nullopt;
}

PyValue py_int_sub_exact(int64_t x, int64_t y) {
  int64_t r;
  if (!__builtin_sub_overflow(x, y, &r)) return PyValue::from_int(r);
  return py_int_from_bigint(mpz_class(static_cast<long>(x)) - static_cast<long>(y));
}

PyResult<double> py_float_floordiv(double x, double y) {
  if (y == 0.0) return py_zero_division();
  // fmod's remainder takes the sign of x, so a quotient with operands of opposite sign needs one
  // step down: for 7.0 // -2.0 mod is 1, div is -3, and the correction makes it -4.
  const double mod = std::fmod(x, y);
  double div = (x - mod) / y;
  if (mod != 0.0 && ((y < 0.0) != (mod < 0.0))) div -= 1.0;
  if (div != 0.0 || std::isnan(div)) {
    double q = std::floor(div);
    // The division may land just below the whole number it stands for, and floor would then lose a
    // full unit; a gap of more than a half shows this and is made good. A NaN fails the comparison
    // and passes through.
    if (div - q > 0.5) q += 1.0;
    return q;
  }
  // A zero quotient keeps the sign of the true one: 1.0 // 2.0 is 0.0 and -0.0 // 2.0 is -0.0.
  return std::copysign(0.0, x / y);
}

// ---------------------------------------------------------------------------
// The operators.

PyResult<PyValue> py_ops_detail::add(const PyValue& a, const PyValue& b) {
  // The step comes before any look at the operands, so an addition that then fails has still been
  // counted, and an error from the count wins over a type error.
  QD_CHECK(py_count_step());
  if (a.is(PyTag::Float) && b.is(PyTag::Float)) return PyValue::from_float(a.as_float() + b.as_float());
  // Two strs: no numeric tower takes a str, so they go straight to the join.
  if (a.is(PyTag::Str) && b.is(PyTag::Str)) return concat(a, b);
  // The Int tag excludes bools, which take the slow path. An overflowing sum also falls through,
  // and small_int_op computes it again exactly.
  if (a.is(PyTag::Int) && b.is(PyTag::Int)) {
    int64_t r;
    if (!__builtin_add_overflow(a.as_int(), b.as_int(), &r)) return PyValue::from_int(r);
  }
  return arith_slow(ArithOp::Add, a, b);
}

PyResult<PyValue> py_add_owned_general(PyValue a, const PyValue& b) {
  // b is never a's payload here: a holder of b would hold it too.
  if (a.is(PyTag::Str) && b.is(PyTag::Str) && a.held_alone()) {
    // This branch bypasses py_add and so must count the step itself; the call at the end leaves
    // counting to py_add, and neither way counts twice.
    QD_CHECK(py_count_step());
    if (a.str().size() + b.str().size() > kPyMaxContainerSize) return py_out_of_memory();
    try {
      // The sole holder's text grows in place, which spares copying the whole left side at each
      // append of a long chain. With another holder the change would show through that one too,
      // hence the held_alone test.
      static_cast<PyStrObj*>(a.obj())->append(b.str());
    } catch (const std::bad_alloc&) {
      return py_out_of_memory();
    }
    return a;
  }
  return py_add(a, b);
}

PyResult<PyValue> py_ops_detail::sub(const PyValue& a, const PyValue& b) {
  QD_CHECK(py_count_step());
  if (a.is(PyTag::Float) && b.is(PyTag::Float)) return PyValue::from_float(a.as_float() - b.as_float());
  if (a.is(PyTag::Int) && b.is(PyTag::Int)) {
    int64_t r;
    if (!__builtin_sub_overflow(a.as_int(), b.as_int(), &r)) return PyValue::from_int(r);
  }
  return arith_slow(ArithOp::Sub, a, b);
}

PyResult<PyValue> py_mul(const PyValue& a, const PyValue& b) {
  QD_CHECK(py_count_step());
  if (a.is(PyTag::Float) && b.is(PyTag::Float)) return PyValue::from_float(a.as_float() * b.as_float());
  if (a.is(PyTag::Int) && b.is(PyTag::Int)) {
    int64_t r;
    if (!__builtin_mul_overflow(a.as_int(), b.as_int(), &r)) return PyValue::from_int(r);
  }
  return arith_slow(ArithOp::Mul, a, b);
}

PyResult<PyValue> py_truediv(const PyValue& a, const PyValue& b) {
  QD_CHECK(py_count_step());
  if (a.is(PyTag::Float) && b.is(PyTag::Float)) {
    // C++ would give an infinity or NaN here where Python raises; the comparison also catches
    // -0.0.
    if (b.as_float() == 0.0) return py_zero_division();
    return PyValue::from_float(a.as_float() / b.as_float());
  }
  if (a.is_small_int() && b.is_small_int()) {
    // The exact quotient rounded once (bools are the ints 0 and 1).
    if (b.as_int() == 0) return py_zero_division();
    return PyValue::from_float(int_ratio_to_double(a.as_int(), b.as_int()));
  }
  return truediv_slow(a, b);
}

// Unlike the four counted operators this neither counts a step nor asks the towers, so an Mpf is
// divided as a double in the last real row.
PyResult<PyValue> py_floordiv(const PyValue& a, const PyValue& b) {
  if (a.is_small_int() && b.is_small_int()) {
    const int64_t x = a.as_int(), y = b.as_int();
    if (y == 0) return py_zero_division();
    // The one quotient that does not fit: 2**63 is past INT64_MAX, and the machine division below
    // would be undefined.
    if (x == INT64_MIN && y == -1) return py_int_from_bigint(-mpz_class(static_cast<long>(x)));
    int64_t q = x / y;
    // For -7 // 2 the truncated q is -3 with remainder -1, so q steps down to -4; for 7 // 2 the
    // signs agree and 3 stays.
    const int64_t r = x % y;
    // C++ truncates; Python floors, so the quotient steps down when the
    // remainder and the divisor have opposite signs.
    if (r != 0 && ((r < 0) != (y < 0))) --q;
    return PyValue::from_int(q);
  }
  if (auto ops = py_bigint_operands(a, b)) {
    if (sgn(ops->second) == 0) return py_zero_division();
    mpz_class q;
    mpz_fdiv_q(q.get_mpz_t(), ops->first.get_mpz_t(), ops->second.get_mpz_t());
    return py_int_from_bigint(q);
  }
  if (auto ops = py_fraction_operands(a, b)) {
    if (sgn(ops->second) == 0) return py_zero_division();
    QD_CHECK(py_exact_size_check(rational_bits(ops->first) + rational_bits(ops->second)));
    const mpq_class quotient = ops->first / ops->second;
    mpz_class q;
    // Flooring the exact quotient's numerator by its denominator, which GMP keeps positive: -1/2
    // // 1/3 is -3/2 and gives -2.
    mpz_fdiv_q(q.get_mpz_t(), quotient.get_num_mpz_t(), quotient.get_den_mpz_t());
    return py_int_from_bigint(q);
  }
  if (auto ops = py_fraction_float_operands(a, b)) return py_floordiv(ops->first, ops->second);
  if (is_real(a) && is_real(b)) {
    QD_TRY(double x, py_to_f64(a));
    QD_TRY(double y, py_to_f64(b));
    QD_TRY(double q, py_float_floordiv(x, y));
    return PyValue::from_float(q);
  }
  return py_unsupported_operand("//");
}

PyResult<PyValue> py_neg(const PyValue& a) {
  switch (a.tag()) {
    // The result is an int, not a bool: True gives -1 and False gives 0.
    case PyTag::Bool: return PyValue::from_int(a.as_bool() ? -1 : 0);
    case PyTag::Int:
      // The lowest 64-bit integer has no positive counterpart of that width, so its negation is
      // made as a big integer.
      if (a.as_int() == INT64_MIN) return py_int_from_bigint(-mpz_class(static_cast<long>(a.as_int())));
      return PyValue::from_int(-a.as_int());
    case PyTag::BigInt: return py_int_from_bigint(-a.bigint());
    case PyTag::Float: return PyValue::from_float(-a.as_float());
    case PyTag::Complex: return PyValue::from_complex(-a.re(), -a.im());
    case PyTag::Fraction: return py_fraction_new(-a.fraction());
    case PyTag::Expr:
    case PyTag::Poly: return py_symbolic(a)->negate();
    case PyTag::Mpf: {
      // The result gets the operand's own precision, so flipping the sign is exact and the
      // rounding mode changes nothing.
      BigFloat r(mpfr_get_prec(a.mpf().v.get()));
      mpfr_neg(r.get(), a.mpf().v.get(), MPFR_RNDN);
      return pympf_result_value(std::move(r));
    }
    default: return py_unsupported_operand("unary -");
  }
}

// The power operator: the towers first, then complex, Fraction, int and big
// int cases, then the real case. Not counted as a step.
PyResult<PyValue> py_pow(const PyValue& a, const PyValue& b) {
  if (auto r = pympf_binop(a, b, "**")) return std::move(*r);
  if (const PySymbolicObj* s = py_symbolic_operand(a, b)) return s->binop(a, b, "**");
  // When the other operand does not convert, such as a str or a big int beyond a double, control
  // goes on past the rows below to the unsupported operand.
  if (a.is(PyTag::Complex) || b.is(PyTag::Complex)) {
    if (auto ops = py_complex_operands(a, b)) {
      QD_TRY(PyComplexPair r, py_complex_pow(ops->first, ops->second));
      return PyValue::from_complex(r.first, r.second);
    }
  }
  if (a.is(PyTag::Fraction) || b.is(PyTag::Fraction)) return fraction_pow_case(a, b);
  if (a.is_small_int() && b.is_small_int()) return small_int_pow(a.as_int(), b.as_int());
  if (auto ops = py_bigint_operands(a, b)) return bigint_pow_case(a, b, ops->first, ops->second);
  // Integer pairs have returned by now, so at least one side is a Float or an Mpf, and the answer
  // is a double.
  if (is_real(a) && is_real(b)) return real_pow(a, b);
  return py_unsupported_operand("**");
}

}  // namespace qd
