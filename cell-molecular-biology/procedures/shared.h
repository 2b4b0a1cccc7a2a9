// shared.h: what every capability procedure of the biology model uses before
// and after it computes: the input checks with their fixed wordings (the
// messages the user sees for invalid input), the result dict with its
// outputs rounded to 12 significant digits, and the module constants.
//
//   QD_CHECK(bio_require_positive("C1, C2 and V2", {{"C1", C1}, {"C2", C2}, {"V2", V2}}));
//   QD_CHECK(bio_require(C2 <= C1, "the final concentration cannot exceed the stock concentration"));
//   PyCalc V1 = C2 * V2 / C1;
//   return bio_result({{"V1", V1}, {"V_diluent", V2 - V1}});
//
// The Python idioms the bodies are written from have helpers of their own,
// so that a body reads as its mirror does:
//
//   QD_TRY(const PyValue x, bio_map(S, [](const PyValue& s) { return 1.0 / s; }));
//                                                    // [1.0 / s for s in S]
//   BIO_TRY_UNPACK((slope, intercept, r2), bio_unpack<3>(bio_fit_line(x, y)));
//                                                    // slope, intercept, r2 = fit_line(x, y)
//   QD_TRY(const PyValue lo, bio_min(S));            // min(S)
//
// A failed check is a Value error whose message is the sentence shown to the
// user; a shared check's error also carries its refusal code and the
// symbols of the inputs it names (runtime/refusal.h), so that no caller
// need read the sentence. Any other error comes from a runtime operation
// and is returned unchanged. Nothing here keeps state between calls except the per-thread
// slots of the tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py.h"
#include "runtime/py_calc.h"
#include "runtime/py_ops.h"
#include "runtime/py_str_chars.h"

namespace cmb {

// The procedures compute with PyCalc: in this namespace the math names are
// the counted ones, so log(10.0) is Python's math.log(10.0), not std::log.
using qd::PyCalc;
using qd::abs, qd::exp, qd::float_of, qd::int_of, qd::len, qd::log, qd::log10, qd::log2,
    qd::pow, qd::sqrt;

// `x is None`: how a body tells an absent optional input. None is the one
// value of its tag, so the test is the tag's.
inline bool bio_is_none(const qd::PyValue& x) { return x.is(qd::PyTag::None); }

// A str of a text written in the body: Python's literal "double". A letter
// of ASCII ("T", "G") is the thread's one shared str of it, as CPython
// keeps one str of each such character.
inline qd::PyValue bio_text(std::string_view s) {
  if (s.size() == 1 && static_cast<unsigned char>(s[0]) < 0x80) return qd::py_str_ascii_char(s[0]);
  return qd::py_str_new(std::string(s));
}

// A text the body writes as a string literal (an output's key, a choice it
// compares with): made at compile time, its str then found by the literal's
// address alone in the thread's cache of names (py_str_cached_static).
struct BioKey {
  template <size_t N>
  consteval BioKey(const char (&literal)[N]) : text(literal, N - 1) {}
  std::string_view text;
};

// The str of a literal: a letter of ASCII the thread's one str of it, as
// bio_text gives it, any other text its str in the thread's cache of names.
inline qd::PyValue bio_literal(BioKey text) {
  if (text.text.size() == 1 && static_cast<unsigned char>(text.text[0]) < 0x80) {
    return qd::py_str_ascii_char(text.text[0]);
  }
  return qd::py_str_cached_static(text.text);
}

// v == "text", by the runtime's equality (no str made for the literal).
// Inline everywhere: a scan asks it at every codon.
[[gnu::always_inline]] inline bool bio_equals_text(const qd::PyValue& v, BioKey text) {
  return qd::py_eq_text(v, text.text);
}

// --- Python idioms --------------------------------------------------------------

// [f(x) for x in xs]: a new list of f of each item of xs (any iterable), in
// order. f takes a value and gives a PyCalc or a PyResult; its first error
// is returned.
template <class F>
qd::PyResult<qd::PyValue> bio_map(const qd::PyValue& xs, F&& f) {
  qd::PyValues out;
  QD_TRY(qd::PyIter it, qd::py_iter_new(xs));
  while (std::optional<qd::PyValue> x = it.next()) {
    QD_TRY(qd::PyValue y, f(*x));
    out.push_back(std::move(y));
  }
  return qd::py_list_new(std::move(out));
}

// [f(i) for i in range(n)], i an int value.
template <class F>
qd::PyResult<qd::PyValue> bio_map_range(int64_t n, F&& f) {
  qd::PyValues out;
  out.reserve(n > 0 ? size_t(n) : 0);
  for (int64_t i = 0; i < n; ++i) {
    QD_TRY(qd::PyValue y, f(PyCalc::integer(i)));
    out.push_back(std::move(y));
  }
  return qd::py_list_new(std::move(out));
}

// `a, b, c = t`: the N items of t (a tuple, or any iterable), else the Value
// error "unpack". Unpacking counts no step, as in Python.
template <size_t N>
qd::PyResult<std::array<qd::PyValue, N>> bio_unpack(const qd::PyValue& t) {
  QD_TRY(qd::PyValues items, qd::py_iterate(t));
  if (items.size() != N) return qd::py_value_error("unpack");
  std::array<qd::PyValue, N> out;
  for (size_t i = 0; i < N; ++i) out[i] = std::move(items[i]);
  return out;
}
// The same of a call's result: `a, b, c = f(x)`, the call's error first.
template <size_t N>
qd::PyResult<std::array<qd::PyValue, N>> bio_unpack(const qd::PyResult<qd::PyValue>& t) {
  if (!t.ok()) return t.error();
  return bio_unpack<N>(*t);
}

// QD_TRY into the names of a structured binding, the names in parentheses
// (a macro argument cannot hold their commas otherwise); they are const.
#define BIO_NAMES(...) __VA_ARGS__
#define BIO_TRY_UNPACK(names, expr) QD_TRY(const auto [BIO_NAMES names], expr)

// min(xs) and max(xs) of a list (any iterable), by the runtime's
// comparisons: the first of equal items; an empty one is the runtime's
// Value error.
inline qd::PyResult<qd::PyValue> bio_min(const qd::PyValue& xs) {
  return qd::py_min_max(std::span(&xs, 1), qd::PyMinMax::Min);
}
inline qd::PyResult<qd::PyValue> bio_max(const qd::PyValue& xs) {
  return qd::py_min_max(std::span(&xs, 1), qd::PyMinMax::Max);
}
// max(a, b): b only when a < b; the first error of a and b first.
inline PyCalc bio_max(const PyCalc& a, const PyCalc& b) {
  if (!a.ok()) return a;
  if (!b.ok()) return b;
  const qd::PyValue pair[2] = {*a, *b};
  return qd::py_min_max(pair, qd::PyMinMax::Max);
}

// --- input checks ------------------------------------------------------------
// Each check gives None on success. Values are read, never changed.

// A value a check tests, with the symbol of the input it was given as
// ("rpm" for the rotor speed omega a body computes with). A value without
// a symbol is no one input's own: the check's refusal does not name it.
struct BioNamed {
  BioNamed(const qd::PyValue& v) : value(v) {}
  BioNamed(std::string_view symbol, const qd::PyValue& v) : input(symbol), value(v) {}
  std::string_view input;
  const qd::PyValue& value;
};

// None when `condition` is truthy, else the Value error str(message).
qd::PyResult<qd::PyValue> bio_require(const qd::PyValue& condition, const qd::PyValue& message);
// The Value error of a failed check (out of line: the refusal is rare).
[[gnu::cold]] qd::PyResult<qd::PyValue> bio_refuse(std::string_view message);
inline qd::PyResult<qd::PyValue> bio_require(bool condition, std::string_view message) {
  if (condition) [[likely]] return qd::PyValue::none();  // the usual case, without a call
  return bio_refuse(message);
}
// A test's error first, then its truth: bio_require(C2 <= C1, "...") or
// bio_require(is_finite && 1 < f, "...").
qd::PyResult<qd::PyValue> bio_require(const qd::PyResult<bool>& condition, std::string_view message);
template <qd::PyCalcTest T>
qd::PyResult<qd::PyValue> bio_require(const T& test, std::string_view message) {
  const qd::PyResult<bool> holds = test.ask();
  if (holds.ok() && *holds) return qd::PyValue::none();  // the usual case, without a call
  return bio_require(holds, message);
}

// bio_require with a code: refused with `message` as `code`, naming the
// inputs given ("the dilution factor must be at least 1": below_minimum of
// dilution). An error of the test itself passes on unchanged.
[[gnu::cold]] qd::PyResult<qd::PyValue> bio_refuse_coded(std::string_view message, qd::RefusalCode code,
                                                         std::initializer_list<BioNamed> inputs);
template <class T>
qd::PyResult<qd::PyValue> bio_require_coded(const T& condition, std::string_view message, qd::RefusalCode code,
                                            std::initializer_list<BioNamed> inputs) {
  qd::PyResult<qd::PyValue> checked = bio_require(condition, message);
  if (checked.ok() || checked.error().kind != qd::ErrKind::Value || checked.error().message != message) {
    return checked;
  }
  return bio_refuse_coded(message, code, inputs);
}

// The body's own test that two lists pair up entry by entry and are long
// enough (`len(t) == len(N) and 3 <= len(t)`), its steps counted as
// written: refused with `message` as unequal_lengths when the two lengths
// differ, else as too_few_entries, naming both lists' inputs.
[[gnu::cold]] qd::PyResult<qd::PyValue> bio_refuse_paired(std::string_view message, BioNamed a, BioNamed b);
template <class T>
qd::PyResult<qd::PyValue> bio_require_paired(const T& condition, std::string_view message, BioNamed a,
                                             BioNamed b) {
  qd::PyResult<qd::PyValue> checked = bio_require(condition, message);
  // Only the check's own refusal is read again; an error of the test itself
  // passes on unchanged.
  if (checked.ok() || checked.error().kind != qd::ErrKind::Value || checked.error().message != message) {
    return checked;
  }
  return bio_refuse_paired(message, a, b);
}

// An int (any size) or float, not a bool, that isfinite accepts. An int too
// large for a double gives the Overflow error of the conversion.
qd::PyResult<bool> bio_is_finite_number(const qd::PyValue& x);

// Every item of `values` (any iterable) is a finite number > 0, else
// "{names} must be a positive number", names taken by str(); refused as
// not_positive, naming the symbols of the listed values.
qd::PyResult<qd::PyValue> bio_require_positive(const qd::PyValue& names, const qd::PyValue& values);
qd::PyResult<qd::PyValue> bio_require_positive(std::string_view names,
                                               std::initializer_list<BioNamed> values);

// Every item is a finite number >= 0, else "{names} must be zero or
// positive"; refused as negative.
qd::PyResult<qd::PyValue> bio_require_non_negative(const qd::PyValue& names,
                                                   const qd::PyValue& values);
qd::PyResult<qd::PyValue> bio_require_non_negative(std::string_view names,
                                                   std::initializer_list<BioNamed> values);

// `for x in xs: require(is_finite_number(x) and 0 < x, message)`: every item
// of xs (any iterable) a finite number above 0, else the Value error
// message, refused as not_positive naming the list's input.
qd::PyResult<qd::PyValue> bio_require_all_positive(BioNamed xs, std::string_view message);
// `for x in xs: require(is_finite_number(x) and 0 <= x, message)`, refused
// as negative.
qd::PyResult<qd::PyValue> bio_require_all_non_negative(BioNamed xs, std::string_view message);
// The same two without the case taken first (a list of floats that all
// pass, their comparisons' steps counted at once): the path every other
// value takes.
qd::PyResult<qd::PyValue> bio_require_all_positive_general(const qd::PyValue& xs,
                                                           std::string_view message);
qd::PyResult<qd::PyValue> bio_require_all_non_negative_general(const qd::PyValue& xs,
                                                               std::string_view message);
// for x in xs: require(is_finite_number(x) and x == int(x) and x != 0,
// message): every item a non-zero whole number (an int, or a float without
// a fraction).
qd::PyResult<qd::PyValue> bio_require_all_whole_nonzero(const qd::PyValue& xs,
                                                        std::string_view message);

// Every item is a finite number, else "every input must be a finite
// number", refused as not_finite naming the symbols of the listed values.
qd::PyResult<qd::PyValue> bio_require_all_finite(const qd::PyValue& values);
qd::PyResult<qd::PyValue> bio_require_all_finite(std::initializer_list<BioNamed> values);

// Four fractions (G1, S, G2, M), each a finite number > 0, summing to 1
// within 1e-6. Messages, in the order tested: "give four fractions: G1, S,
// G2, M" (too_few_entries or too_many_entries), "every phase fraction must
// be positive" (not_positive), "the four fractions must add up to 1".
qd::PyResult<qd::PyValue> bio_require_phase_fractions(BioNamed fractions);

// A finite number in [0, 1]; open_low excludes 0, open_high excludes 1 (both
// read by truth value). "{name} must be a number" (not_finite), then
// "{name} must be a fraction between 0 and 1" (not_a_fraction), each
// naming the value's input.
qd::PyResult<qd::PyValue> bio_require_fraction(const qd::PyValue& name, const qd::PyValue& value,
                                               const qd::PyValue& open_low,
                                               const qd::PyValue& open_high);
qd::PyResult<qd::PyValue> bio_require_fraction(std::string_view name, BioNamed value, bool open_low,
                                               bool open_high);

// --- the result -------------------------------------------------------------------

// One output of a body: its key and its value, not checked yet.
struct BioOutput {
  BioKey key;
  PyCalc value;
};
using BioOutputs = std::vector<BioOutput>;

// The body's result dict, in the order given: each value checked in turn
// (the first error is returned) and passed through bio_round_value. The
// same as bio_round_result of the dict, value by value and step by step.
qd::PyResult<qd::PyValue> bio_result(std::span<const BioOutput> outputs);
inline qd::PyResult<qd::PyValue> bio_result(std::initializer_list<BioOutput> outputs) {
  return bio_result(std::span(outputs.begin(), outputs.size()));
}

// --- output rounding -------------------------------------------------------------

// A new dict with the same keys in the same order, every value passed
// through bio_round_value. Not a dict: the error of its "items" call.
qd::PyResult<qd::PyValue> bio_round_result(const qd::PyValue& result);

// None, bools, strs and ints unchanged; lists and tuples as lists rounded
// element by element; a zero (0.0, -0.0, a zero Fraction) as 0.0; NaN and
// the infinities unchanged; any other finite number to 12 significant
// digits, as float(format(v, ".12g")). A value without a float conversion
// (dict, set, non-zero complex) gives Type "a number is required".
qd::PyResult<qd::PyValue> bio_round_value(const qd::PyValue& v);
// The same without the case taken first (a finite float other than zero):
// the path every other value takes.
qd::PyResult<qd::PyValue> bio_round_value_general(const qd::PyValue& v);

// --- module constants ----------------------------------------------------------------
// Plain floats: reading one counts no step of the work budget.

constexpr double bio_gas_constant() { return 8.31446261815324; }      // R, J/(mol K)
constexpr double bio_seconds_per_hour() { return 3600.0; }            // s/h
constexpr double bio_ln2() { return 0.6931471805599453; }
constexpr double bio_standard_gravity() { return 9.80665; }           // g, m/s^2
// 2 pi / 60, the double nearest pi / 30: (rad/s) per (rev/min).
constexpr double bio_rpm_to_rad_per_s() { return 0.10471975511965977; }
constexpr double bio_avogadro() { return 6.02214076e23; }             // N_A, 1/mol
constexpr double bio_seconds_per_minute() { return 60.0; }            // s/min
constexpr double bio_faraday() { return 96485.33212331001; }          // F, C/mol
constexpr double bio_boltzmann() { return 1.380649e-23; }             // k_B, J/K
constexpr double bio_pi() { return 3.141592653589793; }               // the double nearest pi

// --- per-thread slots ------------------------------------------------------------------

// Ends the process with a report on the error stream: per-thread storage
// was used while its thread was ending.
[[noreturn]] void bio_slot_fatal(std::string_view what);

// A value built on its thread's first access and released when the thread
// ends. Tables and constants of the procedures live in these, so threads
// share nothing and take no lock:
//
//   thread_local BioThreadSlot<qd::PyValue> slot;
//   return slot.get([] { return build_table(); });   // a copy shares the payload
template <class T>
class BioThreadSlot {
 public:
  BioThreadSlot() = default;
  BioThreadSlot(const BioThreadSlot&) = delete;
  BioThreadSlot& operator=(const BioThreadSlot&) = delete;
  ~BioThreadSlot() {
    state_ = State::Destroying;
    value_.reset();
    state_ = State::Empty;
  }

  template <class Build>
  const T& get(Build&& build) {
    if (state_ == State::Destroying) [[unlikely]]
      bio_slot_fatal("a per-thread value was read while its thread was ending");
    if (state_ == State::Empty) {
      value_.emplace(std::forward<Build>(build)());
      state_ = State::Held;
    }
    return *value_;
  }

 private:
  enum class State : unsigned char { Empty, Held, Destroying };
  State state_ = State::Empty;
  std::optional<T> value_;
};

}  // namespace cmb
