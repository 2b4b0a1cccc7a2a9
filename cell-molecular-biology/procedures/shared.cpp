// shared.cpp: input checks, output rounding and the module constants of the
// biology procedures.
#include "shared.h"

#include <cmath>
#include <optional>
#include <string>

#include "runtime/num_round.h"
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

// `for v in values: each(v)`, by the runtime's iterator (a list live at a
// cursor, any other iterable as a snapshot); the first error `each` gives
// ends the walk.
template <class Each>
PyResult<PyValue> for_each_value(const PyValue& values, Each&& each) {
  QD_TRY(qd::PyIter it, qd::py_iter_new(values));
  while (std::optional<PyValue> v = qd::py_iter_next(it)) QD_CHECK(each(*v));
  return none();
}

// is_finite_number(v) and 0 < v (0 <= v): the comparison with the int 0
// only runs for a finite number, so NaN never reaches it.
PyResult<bool> finite_and_above_zero(const PyValue& v, bool or_equal) {
  QD_TRY(bool ok, bio_is_finite_number(v));
  if (!ok) return false;
  const PyValue zero = PyValue::from_int(0);
  return or_equal ? qd::py_le(zero, v) : qd::py_lt(zero, v);
}

// The code of a check that every value be above zero (or_equal: at zero
// or above).
qd::RefusalCode above_zero_code(bool or_equal) {
  return or_equal ? qd::RefusalCode::Negative : qd::RefusalCode::NotPositive;
}

// The refusal of a check of the listed values: the symbols they were given
// under, each once, in the order listed.
[[gnu::cold]] PyError refuse_listed(std::string message, qd::RefusalCode code,
                                    std::initializer_list<BioNamed> values) {
  qd::Refusal refusal{code, {}};
  for (const BioNamed& v : values) {
    if (v.input.empty()) continue;
    bool seen = false;
    for (const std::string& s : refusal.inputs) seen = seen || s == v.input;
    if (!seen) refusal.inputs.emplace_back(v.input);
  }
  return qd::py_value_refusal(std::move(message), std::move(refusal));
}

// The refusal of a check of one value, named by its input's symbol.
[[gnu::cold]] PyError refuse_one(std::string message, qd::RefusalCode code, const BioNamed& value) {
  return refuse_listed(std::move(message), code, {value});
}

// require_each_above_zero over values listed in the code with names given
// as text: the values as a tuple literal lists them, without the tuple made,
// and the names as their own str().
PyResult<PyValue> require_each_listed_above_zero(std::string_view names,
                                                 std::initializer_list<BioNamed> values,
                                                 bool or_equal, std::string_view words) {
  for (const BioNamed& v : values) {
    QD_TRY(bool ok, finite_and_above_zero(v.value, or_equal));
    if (!ok) return refuse_listed(std::string(names) + std::string(words), above_zero_code(or_equal), values);
  }
  return none();
}

PyResult<PyValue> require_each_above_zero(const PyValue& names, const PyValue& values,
                                          bool or_equal, std::string_view words) {
  return for_each_value(values, [&](const PyValue& v) -> PyResult<PyValue> {
    QD_TRY(bool ok, finite_and_above_zero(v, or_equal));
    if (ok) return none();
    QD_TRY(std::string text, names_text(names));
    return qd::py_value_refusal(text + std::string(words), qd::Refusal{above_zero_code(or_equal), {}});
  });
}

}  // namespace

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

PyResult<PyValue> bio_refuse_coded(std::string_view message, qd::RefusalCode code,
                                   std::initializer_list<BioNamed> inputs) {
  return refuse_listed(std::string(message), code, inputs);
}

PyResult<PyValue> bio_refuse_paired(std::string_view message, BioNamed a, BioNamed b) {
  // The lengths as the list's items count them, no step counted: the test
  // that failed has already counted its own.
  auto items = [](const PyValue& x) -> std::optional<size_t> {
    if (x.is(PyTag::List)) return x.list().items.size();
    return std::nullopt;
  };
  const std::optional<size_t> na = items(a.value), nb = items(b.value);
  const bool unequal = na && nb && *na != *nb;
  return refuse_listed(std::string(message),
                       unequal ? qd::RefusalCode::UnequalLengths : qd::RefusalCode::TooFewEntries, {a, b});
}

PyResult<bool> bio_is_finite_number(const PyValue& x) {
  // isinstance(x, bool) or not isinstance(x, (int, float)): False. A bool
  // has a tag of its own, so only the three number tags pass.
  if (!x.is(PyTag::Float) && !x.is(PyTag::Int) && !x.is(PyTag::BigInt)) return false;
  QD_TRY(PyValue finite, qd::pymath_call(qd::PyMathFn::IsFinite, x));
  return qd::py_truthy(finite);
}

PyResult<PyValue> bio_require_positive(const PyValue& names, const PyValue& values) {
  return require_each_above_zero(names, values, false, " must be a positive number");
}

PyResult<PyValue> bio_require_positive(std::string_view names,
                                       std::initializer_list<BioNamed> values) {
  return require_each_listed_above_zero(names, values, false, " must be a positive number");
}

PyResult<PyValue> bio_require_non_negative(const PyValue& names, const PyValue& values) {
  return require_each_above_zero(names, values, true, " must be zero or positive");
}

PyResult<PyValue> bio_require_non_negative(std::string_view names,
                                           std::initializer_list<BioNamed> values) {
  return require_each_listed_above_zero(names, values, true, " must be zero or positive");
}

namespace {

// for x in xs: require(is_finite_number(x) and 0 < x, message) (0 <= x).
PyResult<PyValue> require_all_above_zero(BioNamed xs, bool or_equal, std::string_view message) {
  return for_each_value(xs.value, [&](const PyValue& x) -> PyResult<PyValue> {
    QD_TRY(bool ok, finite_and_above_zero(x, or_equal));
    if (ok) return none();
    return refuse_one(std::string(message), above_zero_code(or_equal), xs);
  });
}

// A list of floats that all pass, what a list input always is: the loop
// would count one step for each item's comparison with 0 (the finiteness
// test counts none) and do nothing else, so the steps are counted at once.
// Any other list, a failing item, or a budget that ends among the steps
// leaves the walk to the loop, nothing counted.
bool all_floats_pass(const PyValue& xs, bool or_equal) {
  if (!xs.is(PyTag::List)) return false;
  const PyValues& items = xs.list().items;
  for (const PyValue& x : items) {
    if (!x.is(PyTag::Float)) return false;
    const double v = x.as_float();
    if (!std::isfinite(v) || !(or_equal ? 0.0 <= v : 0.0 < v)) return false;
  }
  return qd::py_count_steps_if_within(items.size());
}

}  // namespace

PyResult<PyValue> bio_require_all_positive(BioNamed xs, std::string_view message) {
  if (all_floats_pass(xs.value, false)) return none();
  return require_all_above_zero(xs, false, message);
}

PyResult<PyValue> bio_require_all_non_negative(BioNamed xs, std::string_view message) {
  if (all_floats_pass(xs.value, true)) return none();
  return require_all_above_zero(xs, true, message);
}

PyResult<PyValue> bio_require_all_positive_general(const PyValue& xs, std::string_view message) {
  return require_all_above_zero(xs, false, message);
}

PyResult<PyValue> bio_require_all_non_negative_general(const PyValue& xs, std::string_view message) {
  return require_all_above_zero(xs, true, message);
}

PyResult<PyValue> bio_require_all_whole_nonzero(const PyValue& xs, std::string_view message) {
  return for_each_value(xs, [&](const PyValue& x) -> PyResult<PyValue> {
    return bio_require(bio_is_finite_number(x) && x == qd::int_of(x) && x != 0, message);
  });
}

namespace {

constexpr std::string_view kNotFinite = "every input must be a finite number";

}  // namespace

PyResult<PyValue> bio_require_all_finite(const PyValue& values) {
  return for_each_value(values, [](const PyValue& v) -> PyResult<PyValue> {
    QD_TRY(bool ok, bio_is_finite_number(v));
    if (ok) return none();
    return qd::py_value_refusal(std::string(kNotFinite), qd::Refusal{qd::RefusalCode::NotFinite, {}});
  });
}

PyResult<PyValue> bio_require_all_finite(std::initializer_list<BioNamed> values) {
  // The values as listed: the walk over a tuple of them, without the tuple.
  for (const BioNamed& v : values) {
    QD_TRY(bool ok, bio_is_finite_number(v.value));
    if (!ok) return refuse_listed(std::string(kNotFinite), qd::RefusalCode::NotFinite, values);
  }
  return none();
}

PyResult<PyValue> bio_require_phase_fractions(BioNamed fractions) {
  // The count is tested before any fraction is looked at.
  QD_TRY(PyValue n, qd::py_len(fractions.value));
  if (!qd::py_eq(n, PyValue::from_int(4))) {
    const bool few = n.is(PyTag::Int) && n.as_int() < 4;
    return refuse_one("give four fractions: G1, S, G2, M",
                      few ? qd::RefusalCode::TooFewEntries : qd::RefusalCode::TooManyEntries, fractions);
  }
  // The sum and its test in PyCalc: a float's own operations inline, with
  // their steps; an error stops the walk where it arises.
  PyCalc total = 0.0;
  QD_CHECK(for_each_value(fractions.value, [&](const PyValue& f) -> PyResult<PyValue> {
    QD_TRY(bool ok, finite_and_above_zero(f, false));
    if (!ok) return refuse_one("every phase fraction must be positive", qd::RefusalCode::NotPositive, fractions);
    total += f;
    if (!total.ok()) return total.error();
    return none();
  }));
  return bio_require(abs(total - 1.0) <= 1e-6, "the four fractions must add up to 1");
}

namespace {

// require_fraction with the name's text asked for only when the check fails.
template <class NameText>
PyResult<PyValue> require_fraction_named(NameText&& name_text, BioNamed named, bool open_low,
                                         bool open_high) {
  const PyValue& value = named.value;
  QD_TRY(bool finite, bio_is_finite_number(value));
  if (!finite) {
    QD_TRY(std::string text, name_text());
    return refuse_one(text + " must be a number", qd::RefusalCode::NotFinite, named);
  }
  const PyValue zero = PyValue::from_int(0);
  const PyValue one = PyValue::from_int(1);
  QD_TRY(bool ok, open_low ? qd::py_lt(zero, value) : qd::py_le(zero, value));
  if (ok) {
    QD_TRY(ok, open_high ? qd::py_lt(value, one) : qd::py_le(value, one));
  }
  if (ok) return none();
  QD_TRY(std::string text, name_text());
  return refuse_one(text + " must be a fraction between 0 and 1", qd::RefusalCode::NotFraction, named);
}

}  // namespace

PyResult<PyValue> bio_require_fraction(const PyValue& name, const PyValue& value,
                                       const PyValue& open_low, const PyValue& open_high) {
  return require_fraction_named([&] { return names_text(name); }, value, qd::py_truthy(open_low),
                                qd::py_truthy(open_high));
}

// A name given as text is its own str(): no str is made for it.
PyResult<PyValue> bio_require_fraction(std::string_view name, BioNamed value, bool open_low,
                                       bool open_high) {
  return require_fraction_named([&]() -> PyResult<std::string> { return std::string(name); }, value,
                                open_low, open_high);
}

// --- output rounding -------------------------------------------------------------

namespace {

// The values rounding gives back as they are.
bool kept_by_rounding(const PyValue& v) {
  return v.is(PyTag::None) || v.is(PyTag::Bool) || v.is(PyTag::Str) || v.is(PyTag::Int) ||
         v.is(PyTag::BigInt);
}

// A list or tuple as a new list of its items rounded, item by item as
// iterating it would give them: rounding changes no list.
PyResult<PyValue> round_items(const PyValue& v) {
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

}  // namespace

PyResult<PyValue> bio_round_value(const PyValue& v) {
  // A finite float other than zero, nearly every output: its twelve digits
  // read back, then + 0.0 with the addition's step, as below but without
  // the tests on the way. A budget at its end hands over to the general path.
  if (v.is(PyTag::Float)) {
    const double x = v.as_float();
    if (x != 0.0 && std::isfinite(x)) {
      const double r = qd::num_round_sig12_or_nan(x);
      if (r == r && qd::py_count_steps_if_within(1)) return PyValue::from_float(r + 0.0);
    }
  }
  return bio_round_value_general(v);
}

PyResult<PyValue> bio_round_value_general(const PyValue& v) {
  if (kept_by_rounding(v)) return v;
  if (v.is(PyTag::List) || v.is(PyTag::Tuple)) return round_items(v);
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

PyResult<PyValue> bio_result(std::span<const BioOutput> outputs) {
  qd::PyPairs pairs;
  pairs.reserve(outputs.size());
  for (const BioOutput& out : outputs) {
    if (!out.value.ok()) return out.value.error();
    const PyValue& value = *out.value;
    // A str, a sequence capability's usual output, is what rounding gives
    // back as it is, with no step: taken without the call.
    if (value.is(PyTag::Str)) {
      pairs.emplace_back(qd::py_str_cached_static(out.key.text), value);
      continue;
    }
    QD_TRY(PyValue rounded, bio_round_value(value));
    pairs.emplace_back(qd::py_str_cached_static(out.key.text), std::move(rounded));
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
