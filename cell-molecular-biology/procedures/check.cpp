// check.cpp: the generic self-check of a capability run, the output
// difference it measures and its diagnostic lines.
#include "check.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "text/ascii.h"
#include "text/num_text.h"
#include "pack/py_io.h"
#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_steps.h"
#include "runtime/py_text.h"
#include "text/unicode_text.h"

namespace cmb {

using qd::ErrKind;
using qd::PyError;
using qd::PyResult;
using qd::PyTag;
using qd::PyValue;
using qd::PyValues;
using qd::kInf;
using qd::kNaN;

namespace {

// Looked up at every point where a line may be due, so that a change of
// the environment takes effect at the next line.
bool debug_enabled() { return std::getenv("QD_DEBUG") != nullptr; }

// One write per line, so that lines of threads that check at once do not
// mix within a line.
void debug_line(std::string_view head, std::string_view body) {
  std::string line;
  line.reserve(head.size() + body.size() + 1);
  line.append(head).append(body).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool is_sequence(const PyValue& v) { return v.is(PyTag::List) || v.is(PyTag::Tuple); }

// The largest value by the runtime's max(): the current value is replaced
// only when it is less than the next, so a NaN never replaces it.
PyResult<PyValue> running_max(const PyValue& current, const PyValue& next) {
  const PyValue pair[2] = {current, next};
  return qd::py_min_max(pair, qd::PyMinMax::Max);
}

// Whether a float NaN or infinity sits in the value, inside lists and tuples
// at any depth.
bool holds_non_finite(const PyValue& v) {
  if (v.is(PyTag::Float)) return !std::isfinite(v.as_float());
  const PyValues* items = nullptr;
  if (v.is(PyTag::List)) items = &v.list().items;
  if (v.is(PyTag::Tuple)) items = &v.tuple().items;
  if (items == nullptr) return false;
  for (const PyValue& item : *items) {
    if (holds_non_finite(item)) return true;
  }
  return false;
}

bool result_holds_non_finite(const PyValue& dict) {
  qd::PyDictObj& d = dict.dict();
  qd::PySharedBorrow borrow(d.borrow);
  for (const auto& [key, value] : d.items()) {
    if (holds_non_finite(value)) return true;
  }
  return false;
}

// The items of the first run's result dict, which the check hands over
// when it is done with it: where nothing else holds the dict, a str value
// that nothing else holds either gives its text up rather than a copy (a
// sequence capability's outputs are as long as its input).
std::vector<qd::RunOutputItem> output_items(PyValue dict) {
  qd::PyDictObj& d = dict.dict();
  const bool handed_over = dict.held_alone();
  std::vector<qd::RunOutputItem> items;
  items.reserve(d.items().size());
  for (size_t i = 0; i < d.items().size(); ++i) {
    const PyValue& key = d.items()[i].first;
    qd::RunOutputItem& item = items.emplace_back();  // in place: one move of each text, not two
    // A str key, as a body's always is, is its own str(): copied, not made.
    if (key.is(PyTag::Str)) {
      item.name = key.str();
    } else {
      item.name = qd::py_str(key);
    }
    if (handed_over && d.items()[i].second.is(PyTag::Str)) {
      qd::PyExclusiveBorrow borrow(d.borrow);
      item.value = qd::JsonValue(qd::py_str_take_text(d.value_at(i)));
    } else {
      qd::PySharedBorrow borrow(d.borrow);
      item.value = qd::py_to_json(d.items()[i].second);
    }
  }
  return items;
}

// The dict d of the second run: fresh values, so that nothing the first run
// did to its arguments reaches the second.
PyValue rerun_dict(const qd::InputArgs& inputs) {
  qd::PyPairs pairs;
  pairs.reserve(inputs.size());
  for (const auto& [name, arg] : inputs) {
    pairs.emplace_back(qd::py_str_new(name), qd::py_from_input(arg));
  }
  return qd::py_dict_new(std::move(pairs));
}

// d[name] for a required input, d.get(name, None) for an optional one.
PyResult<PyValues> refetch_arguments(const PyValue& d, std::span<const qd::ProcInput> refetch) {
  PyValues args;
  args.reserve(refetch.size());
  for (const qd::ProcInput& input : refetch) {
    PyValue key = qd::py_str_new(input.symbol);
    if (input.required) {
      QD_TRY(PyValue v, qd::py_getitem(d, key));
      args.push_back(std::move(v));
    } else {
      const PyValue get_args[2] = {std::move(key), PyValue::none()};
      QD_TRY(PyValue v, qd::py_call_method(d, "get", get_args));
      args.push_back(std::move(v));
    }
  }
  return args;
}

// The given input of the record's i-th input, or inputs.end(). Inputs given
// in the record's order, the usual case, are found at their own place;
// names are distinct, so that is the one match.
qd::InputArgs::const_iterator given_input(std::span<const qd::ProcInput> record, size_t i,
                                          const qd::InputArgs& inputs) {
  const std::string& symbol = record[i].symbol;
  return i < inputs.size() && qd::short_text_equals(inputs.begin()[ptrdiff_t(i)].first, symbol)
             ? inputs.begin() + ptrdiff_t(i)
             : inputs.find(symbol);
}

}  // namespace

std::optional<BioArgs> bio_arguments(std::span<const qd::ProcInput> record,
                                     const qd::InputArgs& inputs) {
  BioArgs args;
  args.reserve(record.size());
  for (size_t i = 0; i < record.size(); ++i) {
    const qd::ProcInput& input = record[i];
    auto it = given_input(record, i, inputs);
    if (it != inputs.end()) {
      args.push_back(qd::py_from_input(it->second));
    } else if (input.required) {
      return std::nullopt;
    } else {
      args.push_back(PyValue::none());
    }
  }
  return args;
}

PyResult<PyValues> bio_refetch_generic(std::span<const qd::ProcInput> refetch,
                                       const qd::InputArgs& inputs) {
  const PyValue d = rerun_dict(inputs);
  return refetch_arguments(d, refetch);
}

PyResult<PyValue> bio_compare_outputs_generic(const PyValue& first, const PyValue& second) {
  PyValue worst = PyValue::from_float(0.0);
  QD_TRY(PyValue items, qd::py_call_method(second, "items", {}));
  QD_TRY(qd::PyIter it, qd::py_iter_new(items));
  while (std::optional<PyValue> item = qd::py_iter_next(it)) {
    QD_TRY(PyValues kv, qd::py_iterate(*item));
    if (kv.size() != 2) return qd::py_value_error("unpack");
    QD_TRY(bool known, qd::py_contains(first, kv[0]));
    if (!known) return PyValue::from_float(kInf);
    QD_TRY(PyValue a, qd::py_getitem(first, kv[0]));
    QD_TRY(PyValue diff, bio_output_difference(a, kv[1]));
    QD_TRY(worst, running_max(worst, diff));
  }
  return worst;
}

namespace {

// Equal floats, or equal ints: numbers whose difference is 0.0.
bool same_number(const PyValue& a, const PyValue& b) {
  return (a.is(PyTag::Float) && b.is(PyTag::Float) && a.as_float() == b.as_float()) ||
         (a.is(PyTag::Int) && b.is(PyTag::Int) && a.as_int() == b.as_int());
}

// Two lists of as many items, each the same number in both.
bool same_number_lists(const PyValue& a, const PyValue& b) {
  if (!a.is(PyTag::List) || !b.is(PyTag::List)) return false;
  const PyValues& xs = a.list().items;
  const PyValues& ys = b.list().items;
  if (xs.size() != ys.size()) return false;
  for (size_t i = 0; i < xs.size(); ++i) {
    if (!same_number(xs[i], ys[i])) return false;
  }
  return true;
}

}  // namespace

// The walk of
//   worst = 0.0
//   for k, b in second.items():
//       if k not in first: return inf
//       worst = max(worst, output_difference(first[k], b))
// over the dicts' own items, with no view, tuple or iterator made. An
// output that is the same float, int or text in both runs, the common case,
// is settled without the general difference: its counted steps (the
// subtraction and max's comparison, or the comparison alone for a text)
// are counted all the same, so step counts and the work limit stay those
// of the general walk.
PyResult<PyValue> bio_compare_outputs(const PyValue& first, const PyValue& second) {
  if (!first.is(PyTag::Dict) || !second.is(PyTag::Dict)) return bio_compare_outputs_generic(first, second);
  PyValue worst = PyValue::from_float(0.0);
  qd::PyDictObj& d1 = first.dict();
  qd::PyDictObj& d2 = second.dict();
  qd::PySharedBorrow borrow1(d1.borrow);
  qd::PySharedBorrow borrow2(d2.borrow);
  for (size_t i = 0; i < d2.items().size(); ++i) {
    const auto& [key, b] = d2.items()[i];
    // Both runs build their dict in the same order, so the key is nearly
    // always at the same place: a dict's keys are distinct, so an equal
    // text there is the one match the search would find.
    const PyValue* a = nullptr;
    if (i < d1.items().size() && key.is(PyTag::Str) && d1.items()[i].first.is(PyTag::Str) &&
        qd::short_text_equals(d1.items()[i].first.str(), key.str())) {
      a = &d1.items()[i].second;
    }
    for (size_t j = 0; a == nullptr && j < d1.items().size(); ++j) {
      if (qd::py_eq(d1.items()[j].first, key)) a = &d1.items()[j].second;
    }
    if (a == nullptr) return PyValue::from_float(kInf);
    // Equal floats, or equal ints (which float() takes exactly): the
    // difference is 0.0, which never replaces the running maximum. Equal
    // texts: 0.0 by the equality alone, then max's comparison.
    if (same_number(*a, b)) {
      QD_CHECK(qd::py_count_step());  // the subtraction
      QD_CHECK(qd::py_count_step());  // max's comparison
      continue;
    }
    // Two lists of the same numbers: each item's difference is a 0.0 with
    // its subtraction, their max() compares n + 1 zeros, and that 0.0 then
    // meets the running maximum in one more comparison.
    if (same_number_lists(*a, b) && qd::py_count_steps_if_within(2 * a->list().items.size() + 1)) {
      continue;
    }
    if (a->is(PyTag::Str) && b.is(PyTag::Str) && a->str() == b.str()) {
      QD_CHECK(qd::py_count_step());  // max's comparison
      continue;
    }
    QD_TRY(PyValue diff, bio_output_difference(*a, b));
    QD_TRY(worst, running_max(worst, diff));
  }
  return worst;
}

namespace {

// The residual of the second run. An error that only means "this run could
// not be repeated" gives +infinity; an Unsupported error (a work limit) and
// any error of the comparison are returned, and the caller reports them.
PyResult<PyValue> residual_of_rerun(BioBody body, std::span<const qd::ProcInput> refetch,
                                    const PyValue& first, const qd::InputArgs& inputs,
                                    std::optional<BioArgs>& args) {
  // The arguments straight from the map: the values the general fetch
  // (bio_refetch_generic) takes out of the dict d, without building d. A
  // missing required input is its KeyError: the run cannot be repeated.
  if (!args) args = bio_arguments(refetch, inputs);
  if (!args) return PyValue::from_float(kInf);
  PyResult<PyValue> second = body(*args);
  args.reset();
  if (!second.ok()) {
    if (second.error().kind == ErrKind::Unsupported) return std::move(second).error();
    return PyValue::from_float(kInf);
  }
  return bio_compare_outputs(first, *second);
}

// Whether a list is still, bit for bit, the list of floats py_from_input
// made of `given`, and nothing but the arguments holds it (the first run's
// result may not keep it: a second run could change it under that result).
bool list_as_given(const PyValue& v, const qd::InputArg& given) {
  const std::vector<double>* xs = given.as_vector();
  if (xs == nullptr || v.obj()->refs != 1) return false;
  const PyValues& items = v.list().items;
  if (items.size() != xs->size()) return false;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].is(PyTag::Float) ||
        std::bit_cast<uint64_t>(items[i].as_float()) != std::bit_cast<uint64_t>((*xs)[i])) {
      return false;
    }
  }
  return true;
}

// Whether the first run's arguments are what fetching them again would
// give, so that a second run may take them. No body can change a None,
// bool, int, float or str; a list it can, so a list serves only as
// list_as_given finds it. Anything else, and all are fetched afresh.
bool arguments_reusable(std::span<const PyValue> args, std::span<const qd::ProcInput> refetch,
                        const qd::InputArgs& inputs) {
  if (args.size() != refetch.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    const PyValue& v = args[i];
    if (v.is(PyTag::None) || v.is(PyTag::Bool) || v.is(PyTag::Int) || v.is(PyTag::BigInt) ||
        v.is(PyTag::Float) || v.is(PyTag::Str)) {
      continue;
    }
    if (!v.is(PyTag::List)) return false;
    const auto it = given_input(refetch, i, inputs);
    if (it == inputs.end() || !list_as_given(v, it->second)) return false;
  }
  return true;
}

// Value and Type errors of float() mean "no float conversion"; an Other
// error named TypeError counts as a Type error.
bool is_type_like_error(const PyError& e) {
  return e.kind == ErrKind::Value || e.kind == ErrKind::Type ||
         (e.kind == ErrKind::Other && e.message == "TypeError");
}

}  // namespace

qd::RunResult bio_check(BioBody body, std::span<const qd::ProcInput> refetch,
                        PyResult<PyValue> first, const qd::InputArgs& inputs,
                        std::optional<BioArgs> first_args) {
  if (first_args && !arguments_reusable(*first_args, refetch, inputs)) first_args.reset();
  if (!first.ok()) {
    const PyError& e = first.error();
    if (e.kind == ErrKind::Value) return qd::RunInvalid{e.message};
    // A float past the largest double or a division by a zero that the
    // inputs made: the same refusal as an infinity in the result.
    if (e.kind == ErrKind::Overflow || e.kind == ErrKind::ZeroDivision)
      return qd::RunInvalid{std::string(kBioNotFiniteMessage)};
    if (debug_enabled()) debug_line("internal error: ", qd::py_error_debug(e));
    return qd::RunNothing{};
  }
  const PyValue& result = *first;
  if (!result.is(PyTag::Dict)) return qd::RunNothing{};
  // A NaN or an infinity would pass the comparison (inf - inf is NaN, which
  // never raises the maximum) and reach the user as a solved null.
  if (result_holds_non_finite(result)) return qd::RunInvalid{std::string(kBioNotFiniteMessage)};

  qd::RunDone done;
  PyResult<PyValue> residual = residual_of_rerun(body, refetch, result, inputs, first_args);
  // Last, as nothing reads the first result after them: its texts move.
  done.items = output_items(*std::move(first));
  PyResult<double> value =
      residual.ok() ? qd::py_to_f64(*residual) : PyResult<double>(std::move(residual).error());
  if (value.ok()) {
    done.residual = *value;
  } else {
    if (debug_enabled()) debug_line("check error: ", qd::py_error_debug(value.error()));
    done.residual = kNaN;
  }
  if (!(done.residual <= qd::kResidualLimit) && debug_enabled()) {
    debug_line("check failed: residual ", bio_residual_text(done.residual));
  }
  return done;
}

PyResult<PyValue> bio_output_difference(const PyValue& a, const PyValue& b) {
  const PyValue inf = PyValue::from_float(kInf);
  const PyValue zero = PyValue::from_float(0.0);
  if (is_sequence(a) || is_sequence(b)) {
    if (!is_sequence(a) || !is_sequence(b)) return inf;
    QD_TRY(PyValue na, qd::py_len(a));
    QD_TRY(PyValue nb, qd::py_len(b));
    if (!qd::py_eq(na, nb)) return inf;
    const PyValues& xs = a.is(PyTag::List) ? a.list().items : a.tuple().items;
    const PyValues& ys = b.is(PyTag::List) ? b.list().items : b.tuple().items;
    PyValues diffs;
    diffs.reserve(xs.size() + 1);
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
      // Copies: a nested difference must not hold a reference into a list.
      const PyValue x = xs[i], y = ys[i];
      QD_TRY(PyValue d, bio_output_difference(x, y));
      diffs.push_back(std::move(d));
    }
    diffs.push_back(zero);
    const PyValue all = qd::py_list_new(std::move(diffs));
    return qd::py_min_max(std::span(&all, 1), qd::PyMinMax::Max);
  }
  if (a.is(PyTag::Str) || a.is(PyTag::Bool) || b.is(PyTag::Str) || b.is(PyTag::Bool)) {
    return qd::py_eq(a, b) ? zero : inf;
  }
  PyResult<PyValue> x = qd::py_float(a);
  PyResult<PyValue> y = x.ok() ? qd::py_float(b) : PyResult<PyValue>(PyValue::none());
  for (const PyResult<PyValue>* r : {&x, &y}) {
    if (r->ok()) continue;
    if (is_type_like_error(r->error())) return inf;
    return r->error();
  }
  QD_TRY(PyValue raw, qd::py_sub(*x, *y));
  QD_TRY(PyValue delta, qd::py_abs(raw));
  if (qd::py_eq(delta, PyValue::from_int(0))) return zero;
  const PyValue tiny = PyValue::from_float(1e-15);
  QD_TRY(PyValue ax, qd::py_abs(*x));
  QD_TRY(PyValue ay, qd::py_abs(*y));
  QD_TRY(bool x_tiny, qd::py_lt(ax, tiny));
  if (x_tiny) {
    QD_TRY(bool y_tiny, qd::py_lt(ay, tiny));
    if (y_tiny) return zero;
  }
  QD_TRY(PyValue scale, running_max(ax, ay));
  return qd::py_truediv(delta, scale);
}

std::string bio_residual_text(double residual) {
  if (std::isnan(residual)) return "NaN";
  std::string out = std::signbit(residual) ? "-" : "";
  if (std::isinf(residual)) return out + "inf";
  if (residual == 0.0) return out + "0";
  const qd::ShortestDigits sd = qd::num_shortest_digits(residual);
  const int n = static_cast<int>(sd.digits.size());
  if (sd.exponent >= n - 1) {
    out += sd.digits;
    out.append(static_cast<size_t>(sd.exponent - (n - 1)), '0');
  } else if (sd.exponent >= 0) {
    out += sd.digits.substr(0, static_cast<size_t>(sd.exponent) + 1);
    out += '.';
    out += sd.digits.substr(static_cast<size_t>(sd.exponent) + 1);
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-sd.exponent - 1), '0');
    out += sd.digits;
  }
  return out;
}

}  // namespace cmb
