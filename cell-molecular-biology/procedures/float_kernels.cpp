// float_kernels.cpp: five hot routines of the model in doubles, beside their
// general bodies (enzyme_kinetics.cpp, fit.cpp, roots.cpp, nn_thermo.cpp). Each repeats its body's
// operations in the body's order on the same doubles: IEEE +, -, * and / of
// two doubles are what the runtime's float operations compute, the powers
// go through the runtime's own float square, and the steps are counted
// together at the end, only when the whole computation succeeded within
// the budget.
#include "float_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "byte_set.h"
#include "nn_thermo.h"
#include "runtime/ascii.h"
#include "runtime/py_dict_text.h"
#include "runtime/py_ops.h"
#include "runtime/py_steps.h"
#include "runtime/pyfrac.h"
#include "runtime/pymath.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;
using qd::PyValues;

namespace {

// nan_left_to_the_runtime: a NaN result goes to the general body. Which NaN
// an operation gives (its sign bit) follows its operands' order, and the
// compiler may write -a * b as -(a * b); the runtime negates first. Any NaN
// along the way reaches the result, so the result alone is checked.

// y ** 2 (the int 2) as the runtime's float power gives it: the product
// where that is the power's double, else the power itself (not std::pow
// here, which the compiler turns into the product); none where the power
// fails (an overflow).
std::optional<double> float_square(double y) {
  if (std::optional<double> q = qd::py_float_square_exact(y)) return q;
  const PyResult<PyValue> q = qd::py_float_pow(y, 2.0);
  if (!q.ok() || !q->is(qd::PyTag::Float)) return std::nullopt;
  return q->as_float();
}

}  // namespace

// Steps: 13 a point (K + s twice, the two divisions, the five products and
// the four sums), 5 at the end. None where an item is not a float, v is
// shorter than S, an operation would fail (a zero divisor, a power that
// overflows) or the budget would end within.
std::optional<PyValue> bio_mm_fit_gradient_in_floats(const PyValue& S, const PyValue& v,
                                                  const PyValue& K) {
  if (!S.is(qd::PyTag::List) || !v.is(qd::PyTag::List) || !K.is(qd::PyTag::Float)) {
    return std::nullopt;
  }
  const PyValues& ss = S.list().items;
  const PyValues& vs = v.list().items;
  if (vs.size() < ss.size()) return std::nullopt;
  const double k = K.as_float();
  double A = 0.0, B = 0.0, C = 0.0, D = 0.0;
  for (size_t i = 0; i < ss.size(); ++i) {
    if (!ss[i].is(qd::PyTag::Float) || !vs[i].is(qd::PyTag::Float)) return std::nullopt;
    const double s = ss[i].as_float();
    const double ks = k + s;
    if (ks == 0.0) return std::nullopt;
    const double f = s / ks;
    const std::optional<double> ks2 = float_square(ks);
    if (!ks2 || *ks2 == 0.0) return std::nullopt;
    const double df = -s / *ks2;
    const double r = vs[i].as_float();
    A += r * f;
    B += f * f;
    C += r * df;
    D += 2.0 * f * df;
  }
  const double g = -A * (2.0 * C * B - A * D);
  if (std::isnan(g)) return std::nullopt;  // see nan_left_to_the_runtime
  if (!qd::py_count_steps_if_within(13 * uint64_t(ss.size()) + 5)) return std::nullopt;
  return PyValue::from_float(g);
}

// The int k and its products are exact as doubles, so q / (k * k) divides
// by the double the runtime converts the int to. None where the power or
// exp would fail or the budget would end within.
std::optional<PyValue> bio_frap_half_recovery_in_floats(const PyValue& x_value) {
  if (!x_value.is(qd::PyTag::Float)) return std::nullopt;
  const double x = x_value.as_float();
  uint64_t steps = 1;  // t1 = x / 2.0
  double t0 = 1.0;
  double t1 = x / 2.0;
  double s0 = t0, s1 = t1;
  // (x / 2) ** 2, which the body works out twice a term: the same double
  // each time, so it is taken once here (its steps are still counted).
  const std::optional<double> q = float_square(x / 2.0);
  if (!q) return std::nullopt;
  for (int64_t k = 1;; ++k) {
    // k += 1; q0 / (k * k); t0 *; q1 / (k * (k + 1)) with k + 1; t1 *; two
    // sums; the first bound and its test; each half x once more.
    steps += 14;
    t0 = t0 * (*q / double(k * k));
    t1 = t1 * (*q / double(k * (k + 1)));
    s0 = s0 + t0;
    s1 = s1 + t1;
    if (t0 < 1e-18 * s0) {
      steps += 2;
      if (t1 < 1e-18 * s1) break;
    }
    steps += 1;  // 500 < k
    if (500 < k) break;
  }
  PyResult<PyValue> decay = qd::pymath_call(qd::PyMathFn::Exp, PyValue::from_float(-x));
  if (!decay.ok() || !decay->is(qd::PyTag::Float)) return std::nullopt;
  const double g = decay->as_float() * (s0 + s1) - 0.5;
  if (std::isnan(g)) return std::nullopt;  // see nan_left_to_the_runtime
  steps += 3;
  if (!qd::py_count_steps_if_within(steps)) return std::nullopt;
  return PyValue::from_float(g);
}

namespace {

// A, C, G and T as 0 to 3, every other byte -1.
constexpr std::array<int8_t, 256> kBaseIndex = [] {
  std::array<int8_t, 256> index{};
  index.fill(-1);
  index['A'] = 0;
  index['C'] = 1;
  index['G'] = 2;
  index['T'] = 3;
  return index;
}();

// The value under a key of this text in a dict keyed by strs, or nullptr.
const PyValue* entry_of_text(const qd::PyDictObj& table, std::string_view text) {
  for (const auto& [key, value] : table.items) {
    if (qd::short_text_equals(key.str(), text)) return &value;
  }
  return nullptr;
}

}  // namespace

// The stack loop of the duplex thermodynamics over texts of A, C, G and T:
// the stack's parameters are looked up once per kind of stack (at most 16
// kinds) as the general loop looks them up, then summed in doubles. Steps:
// 4 a stack (the two concatenations of its key, the two sums).
bool bio_nn_add_stacks_in_floats(const PyValue& seq, const PyValue& comp, PyValue& dh, PyValue& ds) {
  if (!seq.is(qd::PyTag::Str) || !comp.is(qd::PyTag::Str) || !dh.is(qd::PyTag::Float) ||
      !ds.is(qd::PyTag::Float)) {
    return false;
  }
  const std::string& top = seq.str();
  const std::string& bottom = comp.str();
  if (top.size() != bottom.size()) return false;
  if (top.size() < 2) return qd::py_count_steps_if_within(0);
  PyResult<PyValue> stacks = bio_nn_stack_table();
  if (!stacks.ok() || !stacks->is(qd::PyTag::Dict)) return false;
  // A table keyed by strs alone: a key's text then finds its entry, as
  // "in" and the subscript find it. Any other key is the general loop's.
  const qd::PyDictObj& table = stacks->dict();
  for (const auto& entry : table.items) {
    if (!entry.first.is(qd::PyTag::Str)) return false;
  }
  struct Param {
    double dh, ds;
  };
  std::array<Param, 256> params;  // read only where known
  ByteSet known;
  double h = dh.as_float(), s = ds.as_float();
  for (size_t i = 0; i + 1 < top.size(); ++i) {
    const int a = kBaseIndex[uint8_t(top[i])], b = kBaseIndex[uint8_t(top[i + 1])],
              c = kBaseIndex[uint8_t(bottom[i])], d = kBaseIndex[uint8_t(bottom[i + 1])];
    if ((a | b | c | d) < 0) return false;
    const auto kind = static_cast<unsigned char>(((a * 4 + b) * 4 + c) * 4 + d);
    Param& p = params[kind];
    if (!known.has(kind)) {
      // The key as the general loop writes it, "AC/TG", reversed in place
      // when the table lists the stack the other way round: no text made.
      // Neither listed is the general loop's KeyError.
      char key[5] = {top[i], top[i + 1], '/', bottom[i], bottom[i + 1]};
      const PyValue* stack = entry_of_text(table, std::string_view(key, sizeof key));
      if (stack == nullptr) {
        std::reverse(std::begin(key), std::end(key));
        stack = entry_of_text(table, std::string_view(key, sizeof key));
      }
      if (stack == nullptr) return false;
      // stack[0] and stack[1] of a tuple or list of two floats or more, read
      // where they stand (a subscript counts no step); anything else is
      // left to the general loop.
      const qd::PyValues* items = stack->is(qd::PyTag::Tuple)  ? &stack->tuple().items
                                  : stack->is(qd::PyTag::List) ? &stack->list().items
                                                               : nullptr;
      if (items == nullptr || items->size() < 2 || !(*items)[0].is(qd::PyTag::Float) ||
          !(*items)[1].is(qd::PyTag::Float)) {
        return false;
      }
      p = {(*items)[0].as_float(), (*items)[1].as_float()};
      known.add(kind);
    }
    h += p.dh;
    s += p.ds;
  }
  if (std::isnan(h) || std::isnan(s)) return false;  // see nan_left_to_the_runtime
  if (!qd::py_count_steps_if_within(4 * uint64_t(top.size() - 1))) return false;
  dh = PyValue::from_float(h);
  ds = PyValue::from_float(s);
  return true;
}

namespace {

// The sum of the items from 0.0, left to right, over their count; none
// where there is none or an item is not a float.
std::optional<double> mean_of_floats(const PyValues& items) {
  if (items.empty()) return std::nullopt;
  double total = 0.0;
  for (const PyValue& item : items) {
    if (!item.is(qd::PyTag::Float)) return std::nullopt;
    total += item.as_float();
  }
  return total / double(items.size());
}

}  // namespace

// Steps: one a sum, one for the division.
std::optional<PyValue> bio_mean_in_floats(const PyValue& xs) {
  if (!xs.is(qd::PyTag::List)) return std::nullopt;
  const std::optional<double> mean = mean_of_floats(xs.list().items);
  if (!mean || !qd::py_count_steps_if_within(xs.list().items.size() + 1)) return std::nullopt;
  return PyValue::from_float(*mean);
}

// The means summed from 0.0 left to right and divided by the length, then
// the sums about them pair by pair, then slope, intercept and r2. Steps:
// len(x) + 1 and len(y) + 1 for the means, 8 a pair (two differences,
// three products, three sums), 4 for the comparison, the slope and the
// intercept's two operations, 3 more for r2 unless y is flat. None where an
// item is not a float, x is empty or y shorter, the x are all equal (or a
// sum is NaN), sxx * syy is zero (a ZeroDivision), a result is NaN, or the
// budget would end within.
std::optional<PyValue> bio_fit_line_in_floats(const PyValue& x, const PyValue& y) {
  if (!x.is(qd::PyTag::List) || !y.is(qd::PyTag::List)) return std::nullopt;
  const PyValues& xs = x.list().items;
  const PyValues& ys = y.list().items;
  if (xs.empty() || ys.size() < xs.size()) return std::nullopt;
  const std::optional<double> mx = mean_of_floats(xs), my = mean_of_floats(ys);
  if (!mx || !my) return std::nullopt;
  double sxx = 0.0, sxy = 0.0, syy = 0.0;
  for (size_t i = 0; i < xs.size(); ++i) {
    const double dx = xs[i].as_float() - *mx;
    const double dy = ys[i].as_float() - *my;
    sxx += dx * dx;
    sxy += dx * dy;
    syy += dy * dy;
  }
  if (!(0 < sxx)) return std::nullopt;
  const double slope = sxy / sxx;
  const double intercept = *my - slope * *mx;
  double r2 = 1.0;
  uint64_t steps = xs.size() + 1 + ys.size() + 1 + 8 * uint64_t(xs.size()) + 4;
  if (syy != 0.0) {
    const double denominator = sxx * syy;
    if (denominator == 0.0) return std::nullopt;
    r2 = sxy * sxy / denominator;
    steps += 3;
  }
  // See nan_left_to_the_runtime.
  if (std::isnan(slope) || std::isnan(intercept) || std::isnan(r2)) return std::nullopt;
  if (!qd::py_count_steps_if_within(steps)) return std::nullopt;
  return qd::py_tuple_new(
      {PyValue::from_float(slope), PyValue::from_float(intercept), PyValue::from_float(r2)});
}

}  // namespace cmb
