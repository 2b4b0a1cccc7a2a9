// check.cpp: the generic self-check of a capability run, the output
// difference it measures and its diagnostic lines.
#include "check.h"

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

}  // namespace

std::optional<BioArgs> bio_arguments(std::span<const qd::ProcInput> record,
                                     const qd::InputArgs& inputs) {
  BioArgs args;
  args.reserve(record.size());
  for (const qd::ProcInput& input : record) {
    const auto it = inputs.find(input.symbol);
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

std::optional<BioArgs> bio_arguments_again(BioArgs first, std::span<const qd::ProcInput> record,
                                           const qd::InputArgs& inputs) {
  if (first.size() != record.size()) return bio_arguments(record, inputs);
  for (size_t i = 0; i < record.size(); ++i) {
    PyValue& v = first[i];
    // What py_from_input makes of the same input again: an equal number,
    // bool or None, an equal str (no body changes one, and one held by the
    // first run's arguments throughout it was never handed over to be
    // extended in place).
    if (v.is(PyTag::Float) || v.is(PyTag::Int) || v.is(PyTag::Bool) || v.is(PyTag::None) ||
        v.is(PyTag::Str)) {
      continue;
    }
    const auto it = inputs.find(record[i].symbol);
    if (it != inputs.end()) {
      v = qd::py_from_input(it->second);
    } else if (record[i].required) {
      return std::nullopt;
    } else {
      v = PyValue::none();
    }
  }
  return first;
}

namespace {

// bio_compare_outputs, with the cases of two equal floats and two equal
// strs taken first when `equal_floats_first` is set.
PyResult<PyValue> compare_outputs(const PyValue& first, const PyValue& second, bool equal_floats_first) {
  if (!second.is(PyTag::Dict)) {
    // No value but a dict has the method: its call gives the error.
    PyResult<PyValue> items = qd::py_call_method(second, "items", {});
    if (!items.ok()) return std::move(items).error();
    return qd::py_type_error_new("items() of a value that is not a dict");
  }
  // The items the "items" call lists, read in place under the dict's
  // borrow: the same pairs in the same order, without a list of tuples.
  qd::PyDictObj& d = second.dict();
  qd::PySharedBorrow borrow(d.borrow);
  PyValue worst = PyValue::from_float(0.0);
  // Both runs' dicts are made by one body, key by key in one order, each
  // key the same shared str: the first run's entry at the same place is
  // then the one a look-up finds (a dict's keys are distinct, and an
  // object is equal to itself), with no search and no copy.
  qd::PyDictObj& f = first.dict();
  qd::PySharedBorrow first_borrow(f.borrow);
  const size_t n_first = f.items().size();
  for (size_t i = 0; i < d.items().size(); ++i) {
    const PyValue& key = d.items()[i].first;
    const PyValue& b = d.items()[i].second;
    if (i < n_first && key.is(PyTag::Str) && f.items()[i].first.same_object(key)) {
      const PyValue& a = f.items()[i].second;
      // Two equal floats or two equal strs, what a run gives beside itself:
      // their difference is 0.0 (a step for the floats' subtraction, none
      // for the strs' equality), and max(worst, 0.0) is worst unless
      // worst < 0.0 (a step), so nothing changes but those steps. They are
      // counted together when they fit; otherwise the operations run and
      // stop at the step where they would.
      if (equal_floats_first && worst.is(PyTag::Float) && !(worst.as_float() < 0.0)) {
        if (a.is(PyTag::Float) && b.is(PyTag::Float) && a.as_float() - b.as_float() == 0.0 &&
            qd::py_count_steps_if_within(2)) {
          continue;
        }
        if (a.is(PyTag::Str) && b.is(PyTag::Str) && a.str() == b.str() && qd::py_count_steps_if_within(1)) {
          continue;
        }
      }
      QD_TRY(PyValue diff, bio_output_difference(a, b));
      QD_TRY(worst, running_max(worst, diff));
      continue;
    }
    const std::optional<PyValue> a = qd::py_dict_find(first, key);  // k in first, first[k]
    if (!a) return PyValue::from_float(kInf);
    QD_TRY(PyValue diff, bio_output_difference(*a, b));
    QD_TRY(worst, running_max(worst, diff));
  }
  return worst;
}

}  // namespace

PyResult<PyValue> bio_compare_outputs(const PyValue& first, const PyValue& second) {
  return compare_outputs(first, second, true);
}

PyResult<PyValue> bio_compare_outputs_general(const PyValue& first, const PyValue& second) {
  return compare_outputs(first, second, false);
}

namespace {

// The residual of the second run. An error that only means "this run could
// not be repeated" gives +infinity; an Unsupported error (a work limit) and
// any error of the comparison are returned, and the caller reports them.
PyResult<PyValue> residual_of_rerun(BioBody body, std::span<const qd::ProcInput> refetch,
                                    const PyValue& first, const qd::InputArgs& inputs,
                                    std::optional<BioArgs> first_args) {
  // A missing required input is d[name]'s Key error: the run cannot be
  // repeated.
  const std::optional<BioArgs> args =
      first_args ? bio_arguments_again(*std::move(first_args), refetch, inputs)
                 : bio_arguments(refetch, inputs);
  if (!args) return PyValue::from_float(kInf);
  PyResult<PyValue> second = body(*args);
  if (!second.ok()) {
    if (second.error().kind == ErrKind::Unsupported) return std::move(second).error();
    return PyValue::from_float(kInf);
  }
  return bio_compare_outputs(first, *second);
}

// Value and Type errors of float() mean "no float conversion"; an Other
// error named TypeError counts as a Type error.
bool is_type_like_error(const PyError& e) {
  return e.kind == ErrKind::Value || e.kind == ErrKind::Type ||
         (e.kind == ErrKind::Other && e.message == "TypeError");
}

}  // namespace

qd::RunResult bio_check(BioBody body, std::span<const qd::ProcInput> refetch,
                        PyResult<PyValue> first, const qd::InputArgs& inputs) {
  return bio_check(body, refetch, std::move(first), inputs, std::nullopt);
}

qd::RunResult bio_check(BioBody body, std::span<const qd::ProcInput> refetch,
                        PyResult<PyValue> first, const qd::InputArgs& inputs,
                        std::optional<BioArgs> first_args) {
  if (!first.ok()) {
    const PyError& e = first.error();
    if (e.kind == ErrKind::Value) {
      return qd::RunInvalid{e.message, e.refusal ? std::make_shared<const qd::Refusal>(*e.refusal) : nullptr};
    }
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
  PyResult<PyValue> residual = residual_of_rerun(body, refetch, result, inputs, std::move(first_args));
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

namespace {

// The difference of two values of which one is a list or a tuple.
PyResult<PyValue> sequence_difference(const PyValue& a, const PyValue& b) {
  const PyValue inf = PyValue::from_float(kInf);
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
  diffs.push_back(PyValue::from_float(0.0));
  const PyValue all = qd::py_list_new(std::move(diffs));
  return qd::py_min_max(std::span(&all, 1), qd::PyMinMax::Max);
}

}  // namespace

PyResult<PyValue> bio_output_difference(const PyValue& a, const PyValue& b) {
  // What both runs give alike, their usual outputs: two floats whose
  // difference is zero (the subtraction's step counted, the rest counts
  // none) and two strs (equal only by their text).
  if (a.is(PyTag::Float) && b.is(PyTag::Float) && a.as_float() - b.as_float() == 0.0) {
    QD_CHECK(qd::py_count_step());
    return PyValue::from_float(0.0);
  }
  if (a.is(PyTag::Str) && b.is(PyTag::Str)) {
    return PyValue::from_float(a.str() == b.str() ? 0.0 : kInf);
  }
  return bio_output_difference_general(a, b);
}

PyResult<PyValue> bio_output_difference_general(const PyValue& a, const PyValue& b) {
  if (is_sequence(a) || is_sequence(b)) return sequence_difference(a, b);
  const PyValue inf = PyValue::from_float(kInf);
  const PyValue zero = PyValue::from_float(0.0);
  if (a.is(PyTag::Str) || a.is(PyTag::Bool) || b.is(PyTag::Str) || b.is(PyTag::Bool)) {
    return qd::py_eq(a, b) ? zero : inf;
  }
  // float(a), then float(b): a value without a float conversion differs
  // from everything.
  PyResult<PyValue> x = qd::py_float(a);
  if (!x.ok()) return is_type_like_error(x.error()) ? PyResult<PyValue>(inf) : std::move(x).error();
  PyResult<PyValue> y = qd::py_float(b);
  if (!y.ok()) return is_type_like_error(y.error()) ? PyResult<PyValue>(inf) : std::move(y).error();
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
