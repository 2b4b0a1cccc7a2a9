// shared.cpp: input checks, output rounding and the module constants of the
// biology procedures.
#include "shared.h"

#include <cmath>
#include <optional>
#include <string>

#include "runtime/num_round.h"
#include "runtime/py_dict_text.h"
#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_steps.h"
#include "runtime/py_text.h"
#include "runtime/pyfmt.h"
#include "runtime/pymath.h"

namespace cmb {

using qd::PyError;
using qd::PyResult;
using qd::PyTag;
using qd::PyValue;
using qd::PyValues;

namespace {

PyValue none() { return PyValue::none(); }

// str(names) by the format builtin with an empty format: a str stays itself,
// anything else gives its repr.
PyResult<std::string> names_text(const PyValue& names) { return qd::pyfmt_format(names, ""); }

// Walks `values` in order (a list live at a cursor, any other iterable as a
// snapshot) and stops at the first error `each` gives. A list, the usual
// case, is walked in place, its length read at each step as its iterator
// reads it; so `each` must not change the list, and none here does.
template <class Each>
PyResult<PyValue> for_each_value(const PyValue& values, Each&& each) {
  if (values.is(PyTag::List)) {
    qd::PyListObj& list = values.list();
    qd::PySharedBorrow borrow(list.borrow);
    for (size_t i = 0; i < list.items.size(); ++i) QD_CHECK(each(list.items[i]));
    return none();
  }
  QD_TRY(qd::PyIter it, qd::py_iter_new(values));
  while (std::optional<PyValue> v = qd::py_iter_next(it)) QD_CHECK(each(*v));
  return none();
}

// A finite number compared with the int 0 on the left: 0 < v or 0 <= v.
// The comparison only runs for a finite number, so NaN never reaches it.
PyResult<bool> finite_and_above_zero(const PyValue& v, bool or_equal) {
  // A finite float, the usual input: the comparison with 0 is the runtime's
  // in doubles, with its one step. At the budget's last step the general
  // comparison fails as it would.
  if (v.is(PyTag::Float) && std::isfinite(v.as_float()) && qd::py_count_steps_if_within(1)) {
    return or_equal ? 0.0 <= v.as_float() : 0.0 < v.as_float();
  }
  QD_TRY(bool ok, bio_is_finite_number(v));
  if (!ok) return false;
  const PyValue zero = PyValue::from_int(0);
  return or_equal ? qd::py_le(zero, v) : qd::py_lt(zero, v);
}

// Finite floats that all pass (0 < v, or 0 <= v), the usual values of the
// positivity checks: their comparisons, one each, counted at once, when the
// budget holds them all. Anything else, or a budget that ends among them,
// is left to the walk, which fails where the loop would.
template <class Values>
bool all_pass_counted(const Values& values, bool or_equal) {
  for (const PyValue& v : values) {
    if (!v.is(PyTag::Float) || !std::isfinite(v.as_float()) ||
        !(or_equal ? 0.0 <= v.as_float() : 0.0 < v.as_float())) {
      return false;
    }
  }
  return qd::py_count_steps_if_within(std::size(values));
}

// require_each_above_zero over values listed in the code with names given
// as text: the same tests, steps and message, without the tuple and the
// str that the general form walks (str() of a str is itself).
PyResult<PyValue> require_each_listed_above_zero(std::string_view names,
                                                 std::initializer_list<PyValue> values,
                                                 bool or_equal, std::string_view words) {
  if (all_pass_counted(values, or_equal)) return none();
  for (const PyValue& v : values) {
    QD_TRY(bool ok, finite_and_above_zero(v, or_equal));
    if (!ok) return qd::py_value_error(std::string(names) + std::string(words));
  }
  return none();
}

PyResult<PyValue> require_each_above_zero(const PyValue& names, const PyValue& values,
                                          bool or_equal, std::string_view words) {
  return for_each_value(values, [&](const PyValue& v) -> PyResult<PyValue> {
    QD_TRY(bool ok, finite_and_above_zero(v, or_equal));
    if (ok) return none();
    QD_TRY(std::string text, names_text(names));
    return qd::py_value_error(text + std::string(words));
  });
}

}  // namespace

PyResult<bool> bio_has_key(const PyValue& table, const PyValue& key) {
  return key.is(PyTag::Str) ? qd::py_dict_has_text(table, key.str()) : qd::py_contains(table, key);
}

PyResult<PyValue> bio_get_key(const PyValue& table, const PyValue& key) {
  return key.is(PyTag::Str) ? qd::py_dict_get_text(table, key.str()) : qd::py_getitem(table, key);
}

// --- input checks ------------------------------------------------------------

PyResult<PyValue> bio_require(const PyValue& condition, const PyValue& message) {
  if (qd::py_truthy(condition)) return none();
  return qd::py_value_error(qd::py_str(message));
}

PyResult<PyValue> bio_refuse(std::string_view message) { return qd::py_value_error(std::string(message)); }

PyResult<PyValue> bio_require(const PyResult<bool>& condition, std::string_view message) {
  if (!condition.ok()) return condition.error();
  return bio_require(*condition, message);
}

PyResult<bool> bio_is_finite_number(const PyValue& x) {
  // math.isfinite of a float is the C test, and every int of 64 bits is
  // finite as a float; a big int may overflow the conversion.
  if (x.is(PyTag::Float)) return std::isfinite(x.as_float());
  if (x.is(PyTag::Int)) return true;
  if (!x.is(PyTag::BigInt)) return false;
  QD_TRY(PyValue finite, qd::pymath_call(qd::PyMathFn::IsFinite, x));
  return qd::py_truthy(finite);
}

PyResult<PyValue> bio_require_positive(const PyValue& names, const PyValue& values) {
  return require_each_above_zero(names, values, false, " must be a positive number");
}

PyResult<PyValue> bio_require_positive(std::string_view names,
                                       std::initializer_list<PyValue> values) {
  return require_each_listed_above_zero(names, values, false, " must be a positive number");
}

PyResult<PyValue> bio_require_non_negative(const PyValue& names, const PyValue& values) {
  return require_each_above_zero(names, values, true, " must be zero or positive");
}

PyResult<PyValue> bio_require_non_negative(std::string_view names,
                                           std::initializer_list<PyValue> values) {
  return require_each_listed_above_zero(names, values, true, " must be zero or positive");
}

namespace {

// for x in xs: require(is_finite_number(x) and 0 < x, message) (0 <= x).
PyResult<PyValue> require_all_above_zero(const PyValue& xs, bool or_equal, std::string_view message) {
  if (xs.is(PyTag::List) && all_pass_counted(xs.list().items, or_equal)) return none();
  return for_each_value(xs, [&](const PyValue& x) -> PyResult<PyValue> {
    QD_TRY(bool ok, finite_and_above_zero(x, or_equal));
    return bio_require(ok, message);
  });
}

}  // namespace

PyResult<PyValue> bio_require_all_positive(const PyValue& xs, std::string_view message) {
  return require_all_above_zero(xs, false, message);
}

PyResult<PyValue> bio_require_all_non_negative(const PyValue& xs, std::string_view message) {
  return require_all_above_zero(xs, true, message);
}

PyResult<PyValue> bio_require_all_whole_nonzero(const PyValue& xs, std::string_view message) {
  return for_each_value(xs, [&](const PyValue& x) -> PyResult<PyValue> {
    // A finite float, the usual item: int() of it is its truncation, and
    // both equalities are exact and count no step, as the runtime's.
    if (x.is(PyTag::Float) && std::isfinite(x.as_float())) {
      const double v = x.as_float();
      return bio_require(v == std::trunc(v) && v != 0.0, message);
    }
    return bio_require(bio_is_finite_number(x) && x == qd::int_of(x) && x != 0, message);
  });
}

PyResult<PyValue> bio_require_all_finite(const PyValue& values) {
  return for_each_value(values, [](const PyValue& v) -> PyResult<PyValue> {
    QD_TRY(bool ok, bio_is_finite_number(v));
    return bio_require(ok, "every input must be a finite number");
  });
}

PyResult<PyValue> bio_require_all_finite(std::initializer_list<PyValue> values) {
  // The values as listed: the walk over a tuple of them, without the tuple.
  for (const PyValue& v : values) {
    QD_TRY(bool ok, bio_is_finite_number(v));
    QD_CHECK(bio_require(ok, "every input must be a finite number"));
  }
  return none();
}

PyResult<PyValue> bio_require_phase_fractions(const PyValue& fractions) {
  // The count is tested before any fraction is looked at.
  QD_TRY(PyValue n, qd::py_len(fractions));
  if (!qd::py_eq(n, PyValue::from_int(4)))
    return qd::py_value_error("give four fractions: G1, S, G2, M");
  // The sum and its test in PyCalc: a float's own operations inline, with
  // their steps; an error stops the walk where it arises.
  PyCalc total = 0.0;
  QD_CHECK(for_each_value(fractions, [&](const PyValue& f) -> PyResult<PyValue> {
    QD_TRY(bool ok, finite_and_above_zero(f, false));
    QD_CHECK(bio_require(ok, "every phase fraction must be positive"));
    total += f;
    if (!total.ok()) return total.error();
    return none();
  }));
  return bio_require(abs(total - 1.0) <= 1e-6, "the four fractions must add up to 1");
}

namespace {

// require_fraction with the name's text asked for only when the check fails.
template <class NameText>
PyResult<PyValue> require_fraction_named(NameText&& name_text, const PyValue& value, bool open_low,
                                         bool open_high) {
  // A finite float, the usual input: the comparisons with 0 and 1 are the
  // runtime's in doubles, with their steps (the second only when the first
  // holds). At the budget's last steps the general comparisons fail as
  // they would.
  if (value.is(PyTag::Float) && std::isfinite(value.as_float())) {
    const double x = value.as_float();
    const bool low = open_low ? 0.0 < x : 0.0 <= x;
    const bool high = low && (open_high ? x < 1.0 : x <= 1.0);
    if (qd::py_count_steps_if_within(low ? 2 : 1)) {
      if (high) return none();
      QD_TRY(std::string text, name_text());
      return qd::py_value_error(text + " must be a fraction between 0 and 1");
    }
  }
  QD_TRY(bool finite, bio_is_finite_number(value));
  if (!finite) {
    QD_TRY(std::string text, name_text());
    return qd::py_value_error(text + " must be a number");
  }
  const PyValue zero = PyValue::from_int(0);
  const PyValue one = PyValue::from_int(1);
  QD_TRY(bool ok, open_low ? qd::py_lt(zero, value) : qd::py_le(zero, value));
  if (ok) {
    QD_TRY(ok, open_high ? qd::py_lt(value, one) : qd::py_le(value, one));
  }
  if (ok) return none();
  QD_TRY(std::string text, name_text());
  return qd::py_value_error(text + " must be a fraction between 0 and 1");
}

}  // namespace

PyResult<PyValue> bio_require_fraction(const PyValue& name, const PyValue& value,
                                       const PyValue& open_low, const PyValue& open_high) {
  return require_fraction_named([&] { return names_text(name); }, value, qd::py_truthy(open_low),
                                qd::py_truthy(open_high));
}

// A name given as text is its own str(): no str is made for it.
PyResult<PyValue> bio_require_fraction(std::string_view name, const PyValue& value, bool open_low,
                                       bool open_high) {
  return require_fraction_named([&]() -> PyResult<std::string> { return std::string(name); }, value,
                                open_low, open_high);
}

// --- output rounding -------------------------------------------------------------

namespace {

// A finite non-zero float to twelve digits: in double arithmetic where
// that route is sure of the digits, else from its exact digits.
double round_float_sig12(double x) {
  if (std::optional<double> r = qd::num_round_sig12(x)) return *r;
  return qd::num_round_sig12_exact(x);
}

// A float as bio_round_value rounds it, without a call: a zero as 0.0, any
// other finite float to twelve digits read back through one counted
// "+ 0.0"; none for an infinity or NaN, or at the budget's last step.
inline std::optional<PyValue> round_float_directly(double x) {
  if (x == 0.0) return PyValue::from_float(0.0);
  if (!std::isfinite(x) || !qd::py_count_steps_if_within(1)) return std::nullopt;
  return PyValue::from_float(round_float_sig12(x) + 0.0);
}

// The values rounding gives back as they are, with no step counted.
inline bool kept_by_rounding(const PyValue& v) {
  return v.is(PyTag::None) || v.is(PyTag::Bool) || v.is(PyTag::Str) || v.is(PyTag::Int) ||
         v.is(PyTag::BigInt);
}

}  // namespace

PyResult<PyValue> bio_round_value(const PyValue& v) {
  if (kept_by_rounding(v)) return v;
  if (v.is(PyTag::List) || v.is(PyTag::Tuple)) {
    // Item by item as iterating it would give them: rounding changes no list.
    std::optional<qd::PySharedBorrow> borrow;
    if (v.is(PyTag::List)) borrow.emplace(v.list().borrow);
    const PyValues& items = v.is(PyTag::List) ? v.list().items : v.tuple().items;
    PyValues out;
    out.reserve(items.size());
    for (const PyValue& item : items) {
      QD_TRY(PyValue r, bio_round_value(item));
      out.push_back(std::move(r));
    }
    return qd::py_list_new(std::move(out));
  }
  // A float rounds without a text, to the same bits as the text route;
  // every other number goes through the text. Either way the read-back
  // passes through one counted addition, so the step count and the "work
  // limit" error do not depend on the route. The zero and finiteness tests
  // below are, for a float, these two.
  if (v.is(PyTag::Float)) {
    const double x = v.as_float();
    if (std::optional<PyValue> rounded = round_float_directly(x)) return *std::move(rounded);
    if (!std::isfinite(x)) return v;
    // The read-back's "+ 0.0" of two floats, with its step, where the
    // budget ends at it.
    return qd::py_add(PyValue::from_float(round_float_sig12(x)), PyValue::from_float(0.0));
  }
  // Zero first: a zero Fraction or -0.0 becomes the float 0.0 and never
  // reaches the finiteness test.
  if (qd::py_eq(v, PyValue::from_int(0))) return PyValue::from_float(0.0);
  QD_TRY(PyValue finite, qd::pymath_call(qd::PyMathFn::IsFinite, v));
  if (!qd::py_truthy(finite)) return v;
  // Twelve significant digits by the runtime's own format and read-back, so
  // the digits are exactly those Python's format(v, ".12g") gives.
  QD_TRY(PyValue back, qd::py_round_sig12_text(v));
  return qd::py_add(back, PyValue::from_float(0.0));
}

namespace {

// The key strs of the last results made on this thread, by their place in
// the result. A body gives the same literals in the same order every time,
// and the self-check runs it twice, so its keys are nearly always found at
// their place: a literal is known by its address and length, since nothing
// else lies there. A miss asks the name cache and takes the place over.
class KeysByPlace {
 public:
  PyValue operator()(size_t place, BioKey key) {
    if (place >= places_.size()) return qd::py_str_cached_static(key.text);
    Place& p = places_[place];
    if (p.at != key.text.data() || p.size != key.text.size()) {
      p.str = qd::py_str_cached_static(key.text);
      p.at = key.text.data();
      p.size = key.text.size();
    }
    return p.str;
  }

 private:
  struct Place {
    const char* at = nullptr;
    size_t size = 0;
    PyValue str;
  };
  std::array<Place, 16> places_;
};

}  // namespace

PyResult<PyValue> bio_result(std::span<const BioOutput> outputs) {
  thread_local KeysByPlace keys;
  KeysByPlace& key_at = keys;  // the thread's slots, found once a call
  qd::PyPairs pairs;
  pairs.reserve(outputs.size());
  for (size_t i = 0; i < outputs.size(); ++i) {
    const BioOutput& out = outputs[i];
    if (!out.value.ok()) return out.value.error();
    const PyValue& value = *out.value;
    // A count or a text is kept as it is, and a float, the usual output,
    // rounds here: neither needs the call.
    if (kept_by_rounding(value)) {
      pairs.emplace_back(key_at(i, out.key), value);
      continue;
    }
    if (value.is(PyTag::Float)) {
      if (std::optional<PyValue> direct = round_float_directly(value.as_float())) {
        pairs.emplace_back(key_at(i, out.key), *std::move(direct));
        continue;
      }
    }
    QD_TRY(PyValue rounded, bio_round_value(value));
    pairs.emplace_back(key_at(i, out.key), std::move(rounded));
  }
  return qd::py_dict_new(std::move(pairs));
}

PyResult<PyValue> bio_round_result(const PyValue& result) {
  QD_TRY(PyValue items, qd::py_call_method(result, "items", {}));
  qd::PyPairs pairs;
  QD_CHECK(for_each_value(items, [&](const PyValue& item) -> PyResult<PyValue> {
    QD_TRY(PyValues kv, qd::py_iterate(item));
    if (kv.size() != 2) return qd::py_value_error("unpack");
    QD_TRY(PyValue rounded, bio_round_value(kv[1]));
    pairs.emplace_back(std::move(kv[0]), std::move(rounded));
    return none();
  }));
  return qd::py_dict_new(std::move(pairs));
}

// --- module constants ----------------------------------------------------------------

void bio_slot_fatal(std::string_view what) {
  std::fprintf(stderr, "%.*s\n", int(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace cmb
