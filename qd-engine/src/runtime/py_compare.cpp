// Equality, ordering, identity and membership of runtime values.
//
// Equality never fails: it is what every dict, set and list lookup uses, and
// an error met inside it counts as "not equal". Ordering answers Type errors
// for kinds without an order and Unsupported "nan" for a NaN met inside an
// exact, symbolic or sequence comparison; a plain float comparison with a NaN
// is simply false, as in Python.
#include <cmath>
#include <cstring>

#include "runtime/py_dict_text.h"
#include "runtime/py_ops.h"
#include "runtime/pympf.h"
#include "runtime/py_symbolic.h"

namespace qd {

namespace {

bool is_bigint_or_fraction(const PyValue& v) {
  return v.is(PyTag::BigInt) || v.is(PyTag::Fraction);
}

// bool, int, float or big int: the tag range the plain comparisons handle.
bool is_real_number(const PyValue& v) {
  return v.tag() >= PyTag::Bool && v.tag() <= PyTag::BigInt;
}

bool is_plain_number(const PyValue& v) {
  return v.is_small_int() || v.is(PyTag::Float);
}

PyOrder order_of(int c) {
  return c < 0 ? PyOrder::Less : (c > 0 ? PyOrder::Greater : PyOrder::Equal);
}

PyOrder order_doubles(double x, double y) {
  if (x < y) return PyOrder::Less;
  if (x > y) return PyOrder::Greater;
  if (x == y) return PyOrder::Equal;
  return PyOrder::Unordered;
}

template <class T>
PyOrder order_plain(const T& x, const T& y) {
  return x < y ? PyOrder::Less : (y < x ? PyOrder::Greater : PyOrder::Equal);
}

// Item-by-item equality of two arrays; no identity shortcut, so a list
// holding a NaN is not equal to itself.
bool items_eq(const PyValues& x, const PyValues& y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!py_eq(x[i], y[i])) return false;
  }
  return true;
}

bool contains_eq(const PyValues& items, const PyValue& item) {
  for (const PyValue& v : items) {
    if (py_eq(v, item)) return true;
  }
  return false;
}

bool list_eq(const PyValue& a, const PyValue& b) {
  PySharedBorrow ba(a.list().borrow);
  PySharedBorrow bb(b.list().borrow);
  return items_eq(a.list().items, b.list().items);
}

bool set_eq(const PyValue& a, const PyValue& b) {
  {
    PySharedBorrow ba(a.set().borrow);
    PySharedBorrow bb(b.set().borrow);
    if (a.set().items.size() != b.set().items.size()) return false;
  }
  return py_set_subset(a, b);
}

bool dict_eq(const PyValue& a, const PyValue& b) {
  PySharedBorrow ba(a.dict().borrow);
  PySharedBorrow bb(b.dict().borrow);
  const auto& xs = a.dict().items();
  const auto& ys = b.dict().items();
  if (xs.size() != ys.size()) return false;
  for (const auto& [k, v] : xs) {
    bool found = false;
    for (const auto& [k2, v2] : ys) {
      if (py_eq(k, k2) && py_eq(v, v2)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// A bool, an int or a float as the double it meets a float as (an int's
// nearest double), without the general conversion's result.
double plain_to_f64(const PyValue& v) {
  return v.is(PyTag::Float) ? v.as_float() : static_cast<double>(v.as_int());
}

PyResult<PyOrder> compare_items(const PyValues& xs, const PyValues& ys) {
  const size_t n = std::min(xs.size(), ys.size());
  for (size_t i = 0; i < n; ++i) {
    if (!py_eq(xs[i], ys[i])) return py_compare(xs[i], ys[i]);
  }
  return order_plain(xs.size(), ys.size());
}

// The exact rational of one operand of an exact comparison; absent for NaN.
PyResult<std::optional<mpq_class>> exact_operand(const PyValue& v) {
  if (v.is(PyTag::Float)) {
    if (std::isnan(v.as_float())) return std::optional<mpq_class>();
    QD_TRY(mpq_class q, fraction_from_float_exact(v.as_float()));
    return std::optional<mpq_class>(std::move(q));
  }
  std::optional<mpq_class> q = py_to_exact_rational(v);
  if (!q) return py_unsupported_operand("<");
  return q;
}

bool is_infinite_float(const PyValue& v) {
  return v.is(PyTag::Float) && std::isinf(v.as_float());
}

bool is_nan_float(const PyValue& v) {
  return v.is(PyTag::Float) && std::isnan(v.as_float());
}

}  // namespace

bool py_ops_detail::eq(const PyValue& a, const PyValue& b) {
  // Bools, ints and floats, the usual operands, first: none of the kinds
  // below is among them.
  if (is_plain_number(a) && is_plain_number(b)) {
    if (a.is_small_int() && b.is_small_int()) return a.as_int() == b.as_int();
    // An int meets a float as the nearest double, so 2**53 + 1 == 2.0**53.
    return plain_to_f64(a) == plain_to_f64(b);
  }
  switch (a.tag()) {
    case PyTag::None: return b.is(PyTag::None);
    case PyTag::Str:
      if (b.is(PyTag::Str)) return a.str() == b.str();
      break;
    case PyTag::List:
      if (b.is(PyTag::List)) return list_eq(a, b);
      break;
    case PyTag::Tuple:
      if (b.is(PyTag::Tuple)) return items_eq(a.tuple().items, b.tuple().items);
      break;
    case PyTag::Set:
      if (b.is(PyTag::Set)) return set_eq(a, b);
      break;
    case PyTag::Poly:
      if (b.is(PyTag::Poly)) return py_symbolic(a)->equals(a, b);
      break;
    case PyTag::Mpf: return pympf_compare(a, b) == PyOrder::Equal;
    default: break;
  }
  if (b.is(PyTag::Mpf)) return pympf_compare(a, b) == PyOrder::Equal;
  if (a.is(PyTag::Poly) || b.is(PyTag::Poly)) return false;
  if (a.is(PyTag::Expr)) return py_symbolic(a)->equals(a, b);
  if (a.is(PyTag::Dict) && b.is(PyTag::Dict)) return dict_eq(a, b);
  if (b.is(PyTag::Expr)) return py_symbolic(b)->equals(b, a);
  if (a.is(PyTag::Complex) || b.is(PyTag::Complex)) {
    auto x = py_to_complex(a);
    auto y = py_to_complex(b);
    if (x && y) return x->first == y->first && x->second == y->second;
  }
  if (is_bigint_or_fraction(a) || is_bigint_or_fraction(b)) {
    PyResult<PyOrder> r = py_compare_exact(a, b);
    return r.ok() && *r == PyOrder::Equal;
  }
  return false;
}

PyResult<PyOrder> py_compare(const PyValue& a, const PyValue& b) {
  if (a.is_small_int() && b.is_small_int()) return order_plain(a.as_int(), b.as_int());
  if (a.is(PyTag::Mpf) || b.is(PyTag::Mpf)) {
    PyOrder o = pympf_compare(a, b);
    if (o == PyOrder::Unordered) return py_unsupported("nan or not a number");
    return o;
  }
  const bool has_expr = a.is(PyTag::Expr) || b.is(PyTag::Expr);
  if (!has_expr) {
    if (is_bigint_or_fraction(a) || is_bigint_or_fraction(b)) {
      QD_TRY(PyOrder o, py_compare_exact(a, b));
      if (o == PyOrder::Unordered) return py_unsupported("nan");
      return o;
    }
    if (!(is_plain_number(a) && is_plain_number(b))) {
      if (a.is(PyTag::Str) && b.is(PyTag::Str)) {
        // Byte order of UTF-8 is the order of the code points.
        const std::string& x = a.str();
        const std::string& y = b.str();
        const size_t n = std::min(x.size(), y.size());
        int c = n == 0 ? 0 : std::memcmp(x.data(), y.data(), n);
        if (c != 0) return order_of(c);
        return order_plain(x.size(), y.size());
      }
      if ((a.is(PyTag::List) && b.is(PyTag::List)) || (a.is(PyTag::Tuple) && b.is(PyTag::Tuple))) {
        QD_TRY(PyValues xs, py_iterate(a));
        QD_TRY(PyValues ys, py_iterate(b));
        return compare_items(xs, ys);
      }
      return py_type_error_new("'<' not supported");
    }
  }
  QD_TRY(double x, py_to_f64(a));
  QD_TRY(double y, py_to_f64(b));
  if (std::isnan(x) || std::isnan(y)) return py_unsupported("nan");
  return order_doubles(x, y);
}

PyResult<PyOrder> py_compare_exact(const PyValue& a, const PyValue& b) {
  // Every finite number lies strictly between the two infinities.
  if (is_infinite_float(b)) return b.as_float() > 0 ? PyOrder::Less : PyOrder::Greater;
  if (is_infinite_float(a)) return a.as_float() > 0 ? PyOrder::Greater : PyOrder::Less;
  if (is_nan_float(a) || is_nan_float(b)) return PyOrder::Unordered;
  QD_TRY(std::optional<mpq_class> x, exact_operand(a));
  QD_TRY(std::optional<mpq_class> y, exact_operand(b));
  return order_of(cmp(*x, *y));
}

bool py_eq_text_general(const PyValue& v, std::string_view text) {
  return py_eq(v, py_str_new(std::string(text)));
}

PyResult<bool> py_ops_detail::lt(const PyValue& a, const PyValue& b) {
  QD_CHECK(py_count_step());
  // Two ints, the usual operands of a count's test, as py_compare's own
  // first case orders them.
  if (a.is_small_int() && b.is_small_int()) return a.as_int() < b.as_int();
  if (a.is(PyTag::Set) || b.is(PyTag::Set)) {
    if (!a.is(PyTag::Set) || !b.is(PyTag::Set)) return py_unsupported_operand("<");
    return py_set_subset(a, b) && !py_set_subset(b, a);
  }
  if (a.is(PyTag::Mpf) || b.is(PyTag::Mpf)) return pympf_compare(a, b) == PyOrder::Less;
  if (is_real_number(a) && is_real_number(b) &&
      (a.is(PyTag::Float) || b.is(PyTag::Float)) && !a.is(PyTag::BigInt) && !b.is(PyTag::BigInt)) {
    return plain_to_f64(a) < plain_to_f64(b);
  }
  QD_TRY(PyOrder o, py_compare(a, b));
  return o == PyOrder::Less;
}

PyResult<bool> py_ops_detail::le(const PyValue& a, const PyValue& b) {
  QD_CHECK(py_count_step());
  if (a.is_small_int() && b.is_small_int()) return a.as_int() <= b.as_int();  // as py_lt's
  if (a.is(PyTag::Set) || b.is(PyTag::Set)) {
    if (!a.is(PyTag::Set) || !b.is(PyTag::Set)) return py_unsupported_operand("<=");
    return py_set_subset(a, b);
  }
  if (a.is(PyTag::Mpf) || b.is(PyTag::Mpf)) {
    PyOrder o = pympf_compare(a, b);
    return o == PyOrder::Less || o == PyOrder::Equal;
  }
  if (is_real_number(a) && is_real_number(b) &&
      (a.is(PyTag::Float) || b.is(PyTag::Float)) && !a.is(PyTag::BigInt) && !b.is(PyTag::BigInt)) {
    return plain_to_f64(a) <= plain_to_f64(b);
  }
  QD_TRY(PyOrder o, py_compare(a, b));
  return o == PyOrder::Less || o == PyOrder::Equal;
}

bool py_is(const PyValue& a, const PyValue& b) {
  if (a.tag() != b.tag()) return false;
  switch (a.tag()) {
    case PyTag::None: return true;
    case PyTag::Bool: return a.as_bool() == b.as_bool();
    case PyTag::Int: {
      // Only the small integers Python keeps once are one object.
      const int64_t x = a.as_int();
      return x == b.as_int() && x >= -5 && x <= 256;
    }
    case PyTag::Str:
    case PyTag::List:
    case PyTag::Tuple:
    case PyTag::Dict:
    case PyTag::Set: return a.same_object(b);
    default: return false;
  }
}

PyResult<bool> py_contains_general(const PyValue& container, const PyValue& item) {
  if (container.is(PyTag::Str)) {
    if (!item.is(PyTag::Str)) return py_type_error_new("a str is required");
    const std::string& needle = item.str();
    // A text of one byte is one ASCII character, a byte no other
    // character's bytes contain: the search for that byte.
    if (needle.size() == 1) return container.str().find(needle[0]) != std::string::npos;
    return container.str().find(needle) != std::string::npos;
  }
  if (container.is(PyTag::Dict)) {
    PySharedBorrow b(container.dict().borrow);
    if (item.is(PyTag::Str)) {
      const PyValue* value = nullptr;
      const PyTextKey found = container.dict().find_text(item.str(), &value);
      if (found != PyTextKey::Undecided) return found == PyTextKey::Found;
    }
    for (const auto& kv : container.dict().items()) {
      if (py_eq(kv.first, item)) return true;
    }
    return false;
  }
  // Lists, tuples and sets are scanned in place: equality only reads.
  if (container.is(PyTag::List)) {
    PySharedBorrow b(container.list().borrow);
    return contains_eq(container.list().items, item);
  }
  if (container.is(PyTag::Set)) {
    PySharedBorrow b(container.set().borrow);
    return contains_eq(container.set().items, item);
  }
  if (container.is(PyTag::Tuple)) return contains_eq(container.tuple().items, item);
  QD_TRY(PyValues items, py_iterate(container));
  return contains_eq(items, item);
}

PyValues py_dedup_values(PyValues items) {
  PyValues kept;
  kept.reserve(items.size());
  for (PyValue& v : items) {
    if (!contains_eq(kept, v)) kept.push_back(std::move(v));
  }
  return kept;
}

bool py_set_subset(const PyValue& a, const PyValue& b) {
  PySharedBorrow ba(a.set().borrow);
  PySharedBorrow bb(b.set().borrow);
  for (const PyValue& v : a.set().items) {
    if (!contains_eq(b.set().items, v)) return false;
  }
  return true;
}

std::optional<std::pair<double, double>> py_to_complex(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Complex: return std::make_pair(v.re(), v.im());
    case PyTag::Bool:
    case PyTag::Int:
    case PyTag::BigInt:
    case PyTag::Float:
    case PyTag::Fraction:
    case PyTag::Mpf:
    case PyTag::Expr: {
      PyResult<double> r = py_to_f64(v);
      if (!r.ok()) return std::nullopt;
      return std::make_pair(*r, 0.0);
    }
    default: return std::nullopt;
  }
}

std::optional<mpq_class> py_to_exact_rational(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool:
    case PyTag::Int: return mpq_class(mpz_class(static_cast<long>(v.as_int())));
    case PyTag::BigInt: return mpq_class(v.bigint());
    case PyTag::Fraction: return v.fraction();
    default: return std::nullopt;
  }
}

PyResult<mpq_class> fraction_from_float_exact(double x) {
  if (std::isnan(x)) return py_value_error("cannot convert NaN to integer ratio");
  if (std::isinf(x)) return py_overflow();
  // x = m * 2^e with 0.5 <= |m| < 1; m * 2^53 is a whole number, subnormals
  // included, so the scaled mantissa is exact.
  int e = 0;
  const double m = std::frexp(x, &e);
  const double mant = std::ldexp(m, 53);
  e -= 53;
  mpz_class num;
  mpz_set_d(num.get_mpz_t(), mant);
  mpq_class q(num);
  if (e > 0) {
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(e));
  } else if (e < 0) {
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-e));
  }
  return q;
}

}  // namespace qd
