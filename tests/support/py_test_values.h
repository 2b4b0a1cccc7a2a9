// The small value makers the runtime's tests share, so a table of cases can
// read like the Python it checks: I(3), F(0.5), S("ab"), L({I(1), F(2.0)}).
//
//   namespace qd { namespace { using namespace test; ... } }   // engine tests
//   namespace cmb { namespace { using namespace qd::test; ... } }  // model tests
//
// A test that needs a maker of its own under one of these names (a Set that
// keeps duplicates, a D that makes a float) declares it in its own unnamed
// namespace, where it hides the shared one.
#pragma once

#include <gmpxx.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "text/num_text.h"
#include "runtime/py.h"
#include "runtime/py_text.h"

namespace qd::test {

// The runtime's vocabulary, so a model test's `using namespace qd::test`
// brings it along with the makers.
using qd::ErrKind, qd::PyError, qd::PyResult, qd::PyTag, qd::PyValue, qd::PyValues;

using qd::kInf, qd::kNaN;

inline PyValue I(int64_t n) { return PyValue::from_int(n); }
inline PyValue F(double x) { return PyValue::from_float(x); }
inline PyValue B(bool b) { return PyValue::from_bool(b); }
inline PyValue C(double re, double im) { return PyValue::from_complex(re, im); }
inline PyValue S(std::string s) { return py_str_new(std::move(s)); }
inline PyValue None() { return PyValue::none(); }
inline PyValue L(PyValues items) { return py_list_new(std::move(items)); }
inline PyValue T(PyValues items) { return py_tuple_new(std::move(items)); }
inline PyValue Set(PyValues items) { return py_set_new(std::move(items)); }
inline PyValue D(PyPairs pairs) { return py_dict_new(std::move(pairs)); }
inline PyValue Floats(const std::vector<double>& xs) { return py_list_from_floats(xs); }

// An integer from its decimal text: an int, or a big int when it does not
// fit in 64 bits.
inline PyValue Big(const std::string& decimal) { return py_int_from_bigint(mpz_class(decimal)); }
// 2**k, and the decimal text of 10**k, for the edges of the int ranges.
inline PyValue Pow2(unsigned long k) { return py_int_from_bigint(mpz_class(1) << k); }
inline std::string TenPow(int k) { return "1" + std::string(size_t(k), '0'); }

// The fraction num/den in lowest terms, from decimal texts of any size.
inline PyValue Q(const std::string& num, const std::string& den) {
  mpq_class q{mpz_class(num), mpz_class(den)};
  q.canonicalize();
  return py_fraction_new(q);
}
inline PyValue Frac(long num, long den) {
  mpq_class q(num, den);
  q.canonicalize();
  return py_fraction_new(q);
}

// The error of a failed result, or a marker error when it succeeded, so one
// EXPECT_EQ checks both that it failed and how.
template <class T>
PyError error_of(const PyResult<T>& r) {
  return r.ok() ? py_other_error("<succeeded>") : r.error();
}

// Bit for bit: tells -0.0 from 0.0 and one NaN from another.
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The steps this thread has counted so far.
inline uint64_t steps() { return py_step_counter_cell(); }

// A work budget of `allowed` further steps on this thread for the guard's
// life; afterwards the budget is unlimited and the exhausted flag clear.
class StepBudget {
 public:
  explicit StepBudget(uint64_t allowed) { py_step_budget_cell() = py_step_counter_cell() + allowed; }
  StepBudget(const StepBudget&) = delete;
  StepBudget& operator=(const StepBudget&) = delete;
  ~StepBudget() {
    py_step_budget_cell() = UINT64_MAX;
    py_step_exhausted_cell() = false;
  }
};

// What a call gave, as a fast path and its general path must agree on: the
// repr or the error, a float's bits, and the steps it counted.
struct Outcome {
  std::string text;
  std::optional<uint64_t> bits;
  uint64_t steps = 0;
  bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome run(F&& f) {
  const uint64_t before = py_step_counter_cell();
  const PyResult<PyValue> r = f();
  Outcome out{r.ok() ? py_repr(*r) : py_error_debug(r.error()), std::nullopt,
              py_step_counter_cell() - before};
  if (r.ok() && r->is(PyTag::Float)) out.bits = std::bit_cast<uint64_t>(r->as_float());
  return out;
}

}  // namespace qd::test
