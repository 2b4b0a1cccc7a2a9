// py_ops.h: operators, comparisons and builtins on runtime values, with
// Python 3 semantics and the departures this runtime documents.
//
//   PyResult<PyValue> s = py_add(a, b);      // counts one step
//   bool same = py_eq(a, b);                 // never fails
//   PyResult<bool> lt = py_lt(a, b);         // counts one step
//
// The runtime's fast paths. Each sits at the top of the operation it
// speeds, for the common kinds of operand, and falls through to the general
// path in the same function; each gives what the general path gives (the
// same double to the bit, the same error and message, the same steps, the
// budget ending at the very step: a fast path that would cross the budget
// hands over to the general path) and has a differential test against it
// (tests/qd-engine/fast_paths_test.cpp unless named):
//
//   PyCalc + - * / += on two floats, or two ints   py_calc.h (inline); an int
//     while it fits 64 bits, / while both are within 2^53 (one IEEE division
//     is then the exact quotient rounded once); += writes over the sum's
//     value in place; a C++ double beside a PyCalc (x / 2.0) is that
//     float, with no PyCalc made for it
//   PyCalc < <= > >= == != on floats and ints      PyCalcCompare::ask (py_calc.h);
//                                                  two ints kept as int64s when
//                                                  the test is written, only
//                                                  the step left for the ask
//   an int literal beside a PyCalc (i + 3, 3 * i,  with_int_literal, operator+=,
//     i += 3, i < 0, 0 <= n)                       PyCalcCompareInt (py_calc.h):
//                                                  no PyCalc made for the
//                                                  literal; an int beside it
//                                                  in 64 bits, a float in
//                                                  doubles
//   a PyCalc's inline result                       PyCalc::of_float, of_int:
//                                                  written in place, no value
//                                                  moved through the
//                                                  constructors
//   a PyCalc's operand a float or an int           PyCalc::tag (py_calc.h):
//                                                  its first byte, the value's
//                                                  tag or an error's mark,
//                                                  tells it, one test where the
//                                                  flag and the tag were two,
//                                                  nothing written beside an
//                                                  inline result; a float's or
//                                                  an int's drop is nothing
//                                                  (py_calc_test)
//   PyCalc ** on floats, a float and an int        pow (py_calc.h); x ** 2 as
//     x * x where that is the power's own double (py_float_square_exact,
//     pow_test), inline, also for the int literal 2, a square not the product
//     not tested again (py_float_pow_unsquared); the thread's float powers
//     remembered, one per slot of a hash of the pair, and a positive base's
//     sign tests skipped (py_float_pow, pyfrac.cpp;
//     ARememberedPowerIsTheLibrarysPower)
//   xs[i] of a list or tuple and an int            PyCalc::operator[] (inline);
//                                                  a loop's int64 count as the
//                                                  index, no PyCalc made for
//                                                  it; PyCalcItemsView: the
//                                                  items' place and count read
//                                                  once for a loop
//   len(xs) as a loop's count                      len_count (py_calc.h): a
//                                                  list's or tuple's size read
//                                                  in place
//                                                  (ALengthCountIsLenOfTheValue)
//   int() of a float, abs() of a float, len() of a list, log, log10, sqrt,
//     exp and ceil of a float inside the domain    py_calc.cpp
//   min() and max() of two or more arguments       py_min_max (no list made);
//                                                  two floats compared in
//                                                  doubles, inline (below)
//   bool() of None, a bool, an int or a float      py_truthy: inline (py.h)
//   one-character strs of ASCII text, shared       py_str_chars.h; py_iterate,
//     per thread                                   one-character slices; a
//                                                  letter literal's str found
//                                                  inline
//   s[i:j] of an ASCII str inside it, no step      py_slice: inline
//   s + t, s a str held alone, the sum of up to    py_add_owned: extended in
//     fifteen bytes                                place inline
//   slices of an ASCII str, any step               py_slice_general: the bytes written
//                                                  into the new str's own text,
//                                                  a step of 1 copied at once
//   a str of up to fifteen bytes                   py_str_new, py_str_new_joined
//                                                  (py_value.cpp): written in
//                                                  place by fixed-size copies,
//                                                  no call (fast_paths_test)
//   len() and s[i] of an ASCII str                 py_len, py_getitem: bytes
//                                                  are characters; whether a
//                                                  str is ASCII is found once
//                                                  and kept with it
//                                                  (PyStrObj::is_ascii)
//   xs[i] of a tuple or a list, 0 <= i < len(xs)   py_getitem: the item, inline
//   a dict subscripted by a str, or asked          py_getitem, py_contains:
//     whether it holds one; by a text key          the keys' texts compared in
//                                                  place while they are strs;
//                                                  py_dict_text.h (no str made
//                                                  for the key, no Key error
//                                                  written for a miss); the
//                                                  last match's place tried
//                                                  first, then the one after
//                                                  it, a table of up to 16
//                                                  keys read to its end with
//                                                  no branch on the match; a
//                                                  dict of 8 str keys or more
//                                                  searched 8 times gets an
//                                                  index of their hashes,
//                                                  dropped when its keys
//                                                  change
//                                                  (PyDictObj::find_text);
//                                                  where every key is a str of
//                                                  up to seven bytes (a codon
//                                                  table) the index holds the
//                                                  keys' bytes packed in a
//                                                  word, searched inline
//                                                  without hashing or reading
//                                                  the key strs
//                                                  (find_packed_text), the
//                                                  index at most an eighth
//                                                  full, and inline in
//                                                  py_getitem and py_contains;
//                                                  py_dict_get_text_ref: the
//                                                  value left where the dict
//                                                  holds it, no reference
//                                                  counted;
//                                                  py_dict_find: `in` and the
//                                                  subscript in one search
//   out += piece of one byte (a codon's amino     py_str_append (py_str_loops.h):
//     acid) into a text with room for it           pushed inline
//                                                  (str_loops_test)
//   for j in range(a, b, 3):                       py_str_append_codons
//     out += code[text[j:j + 3]]                   (py_str_loops.h): each codon
//                                                  found through the dict's
//                                                  index of packed texts, read
//                                                  once, the pieces written and
//                                                  the steps counted at once
//                                                  (str_loops_test)
//   v == "text" of a text given as bytes           py_eq_text: a str's text
//                                                  compared in place, no str
//                                                  made for the literal
//   str == str                                     py_eq: one str is its own
//                                                  equal; texts of up to 16
//                                                  bytes in two words
//                                                  (short_text_equals)
//   str + str                                      py_add: the join, without
//                                                  the numeric towers' tests;
//                                                  py_add_owned: a left str
//                                                  held by nothing else
//                                                  extended in place
//   for c in s: out += table[c] (or out += c),     py_str_loops.h: the table
//     for c in s: total += table[c]                read once through its items,
//                                                  sixteen bytes at a time (32
//                                                  with AVX2, asked once, unless
//                                                  QD_DISABLE_CPU_FEATURES=avx2)
//                                                  for
//                                                  a table of up to eight keys,
//                                                  the bytes checked in the
//                                                  same pass, the steps
//                                                  counted at once
//                                                  (str_loops_test)
//   a table's pieces by byte                       py_dict_bytes (py_dict_text.h):
//                                                  read once, kept with the
//                                                  dict until a key or value
//                                                  changes (str_loops_test)
//   keys differing in their low four bits          py_str_loops.cpp: a block of
//     (A, C, G, T, U)                              32 bytes looked up by two
//                                                  shuffles (str_loops_test)
//   out = ""; for c in s: out += table[c]          py_str_of_each: written in
//                                                  the new str's own text, which
//                                                  knows it is ASCII
//                                                  (str_loops_test)
//   for c in t[i:j]: s += c                        py_str_extend_run: the run
//                                                  added at once, s extended in
//                                                  place when held alone; from
//                                                  the empty str all of t is t
//                                                  (str_loops_test)
//   s.upper() of an ASCII text with no             py_call_method: the same str;
//     lower-case letter                            the text read a vector at a
//                                                  time, the answer kept with
//                                                  the str as its ASCII answer
//                                                  is (PyStrObj::is_upper_ascii)
//   == < <= of bools, ints and floats              py_eq, py_lt, py_le: inline
//                                                  (below), two ints as ints,
//                                                  else as doubles
//                                                  (compare_test,
//                                                  fast_paths_test)
//   + - of two floats; float() and abs() of a      py_add, py_sub, py_float,
//     float; an int as an int64                    py_abs, py_to_i64: inline
//                                                  (below)
//   isfinite, isnan, isinf of a float              pymath_call: inline
//                                                  (pymath.h)
//   letter in s, a letter of one byte              py_contains: the search for
//                                                  that byte, inline
//   steps counted in bulk                          py_count_steps_if_within
//                                                  (py_steps.h)
//   format(x, ".Ng"), N of one or two digits       pyfmt_format (pyfmt_test)
//   twelve significant digits and shortest         num_round_sig12,
//     digits of a float; typed numbers of up to    shortest_parts, rounded_parts,
//     19 digits                                    num_read_double (num_text.cpp;
//                                                  num_round_test, float_text_test)
//   float(format(x, ".12g")) of a float            py_round_sig12_text: the
//                                                  digits read back without the
//                                                  text, inline (num_round.h;
//                                                  num_round_test)
//   short texts compared and hashed                short_text_equals,
//                                                  short_text_hash (ascii.h)
//   the model's all-items checks on a list of      bio_require_all_positive,
//     floats that all pass                         bio_require_all_non_negative
//                                                  (shared.cpp): the steps
//                                                  counted at once (shared_test)
//   a str output of a body's result                bio_result (shared.cpp): kept
//                                                  without the rounding's call
//                                                  (shared_test, BioResult)
//   a list input of short decimals ("150",         coerce_read_number_list
//     "0.5, 2"): up to 15 digits a number          (coerce_read.cpp): one
//                                                  division each (coerce_test)
//
// Beneath them all, payload memory (py.h): a block of up to 256 bytes
// taken from and given back to the thread's free list of its size class
// inline, a str dropped without its virtual destructor's call.
//
// bench/README.md has today's speed floors and how to measure them;
// bench/HISTORY.md what each fast path bought when it came.
#pragma once

#include <cmath>
#include <optional>

#include "runtime/py.h"
#include "runtime/py_str_chars.h"
#include "text/ascii.h"

namespace qd {

// The general operations behind the inline fast cases below (py_arith.cpp,
// py_compare.cpp, py_builtins.cpp): every operand, with its step.
namespace py_ops_detail {
PyResult<PyValue> add(const PyValue& a, const PyValue& b);
PyResult<PyValue> sub(const PyValue& a, const PyValue& b);
bool eq(const PyValue& a, const PyValue& b);
PyResult<bool> lt(const PyValue& a, const PyValue& b);
PyResult<bool> le(const PyValue& a, const PyValue& b);
PyResult<int64_t> to_i64(const PyValue& v);
PyResult<PyValue> to_float(const PyValue& v);
PyResult<PyValue> abs(const PyValue& v);

// A step counted inline where the budget has one left; false leaves the
// counting, and the failure, to the general operation.
[[gnu::always_inline]] inline bool count_step_inline() {
  PyStepCells& c = py_step_cells();
  if (c.counter >= c.budget) [[unlikely]] return false;
  ++c.counter;
  return true;
}
// An int (or bool) of 64 bits or a float: the operands compared as
// doubles, or as ints when both are ints.
inline bool plain(const PyValue& v) { return v.is_small_int() || v.is(PyTag::Float); }
inline double plain_f64(const PyValue& v) { return v.is(PyTag::Float) ? v.as_float() : double(v.as_int()); }
}  // namespace py_ops_detail

// --- arithmetic (py_arith.cpp); *, /, +, - and comparisons count a step -----
PyResult<PyValue> py_mul(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_truediv(const PyValue& a, const PyValue& b);
// Two floats inline, with their step.
inline PyResult<PyValue> py_add(const PyValue& a, const PyValue& b) {
  if (a.is(PyTag::Float) && b.is(PyTag::Float) && py_ops_detail::count_step_inline()) {
    return PyValue::from_float(a.as_float() + b.as_float());
  }
  return py_ops_detail::add(a, b);
}
// a + b of a left operand the caller hands over (a temporary it drops
// after): a str that nothing else holds takes b's text at its end, in
// place, as CPython extends a str held by one name alone; anything else is
// py_add. The same result, step and errors as py_add.
// A str held alone and a str whose sum fits the str's own buffer (a
// stack's key of a few bytes): extended in place inline, no allocation
// that could fail; everything else py_add_owned_general (py_arith.cpp).
PyResult<PyValue> py_add_owned_general(PyValue a, const PyValue& b);
[[gnu::always_inline]] inline PyResult<PyValue> py_add_owned(PyValue a, const PyValue& b) {
  if (a.is(PyTag::Str) && b.is(PyTag::Str) && a.held_alone()) {
    PyStrObj* const s = static_cast<PyStrObj*>(a.obj());
    if (s->text.size() + b.str().size() <= kPyShortStr && py_ops_detail::count_step_inline()) {
      s->append(b.str());
      return a;
    }
  }
  return py_add_owned_general(std::move(a), b);
}
inline PyResult<PyValue> py_sub(const PyValue& a, const PyValue& b) {
  if (a.is(PyTag::Float) && b.is(PyTag::Float) && py_ops_detail::count_step_inline()) {
    return PyValue::from_float(a.as_float() - b.as_float());
  }
  return py_ops_detail::sub(a, b);
}
PyResult<PyValue> py_floordiv(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_neg(const PyValue& a);
// The exact difference of two 64-bit integers, int or big int.
PyValue py_int_sub_exact(int64_t x, int64_t y);
// Python's float floor division; ZeroDivision for a zero divisor.
PyResult<double> py_float_floordiv(double x, double y);

// --- the power operator (py_arith.cpp); not counted -------------------------
PyResult<PyValue> py_pow(const PyValue& base, const PyValue& exp);

// --- comparisons (py_compare.cpp) -------------------------------------------
enum class PyOrder : int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

// Ints and floats inline: two ints as ints, else as doubles (an int meets
// a float as its nearest double); < and <= with their step. == of two strs
// by their texts.
inline bool py_eq(const PyValue& a, const PyValue& b) {
  using namespace py_ops_detail;
  if (plain(a) && plain(b)) {
    if (a.is_small_int() && b.is_small_int()) return a.as_int() == b.as_int();
    return plain_f64(a) == plain_f64(b);
  }
  // A str equals only a str. One str is its own equal (a shared letter
  // beside the letter of a table); texts of up to sixteen bytes compared
  // in two words, longer ones by the C library's compare.
  if (a.is(PyTag::Str) && b.is(PyTag::Str)) {
    if (a.obj() == b.obj()) return true;
    const std::string& x = a.str();
    const std::string& y = b.str();
    if (x.size() <= 16) return short_text_equals(x, y);
    return x == y;
  }
  return py_ops_detail::eq(a, b);
}
// v == "text": py_eq of v and the str of `text`, without a str made for
// it: a str's text compared in place (a codon's amino acid beside the stop
// letter at every codon), any other value compared with the str made.
bool py_eq_text_general(const PyValue& v, std::string_view text);
[[gnu::always_inline]] inline bool py_eq_text(const PyValue& v, std::string_view text) {
  if (v.is(PyTag::Str)) [[likely]] {
    const std::string& x = v.str();
    // A letter (a stop, a base): one byte compared, no call; the two tests
    // joined into one branch (x[0] of an empty str is its terminating 0).
    if (text.size() == 1) return (x.size() == 1) & (x[0] == text[0]);
    if (text.size() <= 16) return short_text_equals(x, text);
    return x == text;
  }
  return py_eq_text_general(v, text);
}
inline PyResult<bool> py_lt(const PyValue& a, const PyValue& b) {
  using namespace py_ops_detail;
  if (plain(a) && plain(b) && count_step_inline()) {
    if (a.is_small_int() && b.is_small_int()) return a.as_int() < b.as_int();
    return plain_f64(a) < plain_f64(b);
  }
  return py_ops_detail::lt(a, b);
}
inline PyResult<bool> py_le(const PyValue& a, const PyValue& b) {
  using namespace py_ops_detail;
  if (plain(a) && plain(b) && count_step_inline()) {
    if (a.is_small_int() && b.is_small_int()) return a.as_int() <= b.as_int();
    return plain_f64(a) <= plain_f64(b);
  }
  return py_ops_detail::le(a, b);
}
// Less, Equal or Greater (never Unordered), or an error.
PyResult<PyOrder> py_compare(const PyValue& a, const PyValue& b);
// For pairs where a big int or a Fraction takes part; may be Unordered.
PyResult<PyOrder> py_compare_exact(const PyValue& a, const PyValue& b);
bool py_is(const PyValue& a, const PyValue& b);
// `item in container`, every container (py_compare.cpp).
PyResult<bool> py_contains_general(const PyValue& container, const PyValue& item);
// A str in a table indexed by its keys' packed texts (a stack in the
// nearest-neighbour table) and a letter of one byte in a str answered
// inline; everything else the general.
[[gnu::always_inline]] inline PyResult<bool> py_contains(const PyValue& container, const PyValue& item) {
  // A text of one byte is one ASCII character, a byte no other
  // character's bytes contain: the search for that byte.
  if (container.is(PyTag::Str) && item.is(PyTag::Str) && item.str().size() == 1) {
    return container.str().find(item.str()[0]) != std::string::npos;
  }
  if (container.is(PyTag::Dict) && item.is(PyTag::Str)) {
    const PyValue* value = nullptr;
    const PyTextKey found = container.dict().find_packed_text(item.str(), &value);
    if (found != PyTextKey::Undecided) return found == PyTextKey::Found;
  }
  return py_contains_general(container, item);
}
PyValues py_dedup_values(PyValues items);
// Every item of set a equals some item of set b.
bool py_set_subset(const PyValue& a, const PyValue& b);
std::optional<std::pair<double, double>> py_to_complex(const PyValue& v);
std::optional<mpq_class> py_to_exact_rational(const PyValue& v);
// The exact value of a double; Value "cannot convert NaN to integer ratio"
// for NaN, Overflow for an infinity.
PyResult<mpq_class> fraction_from_float_exact(double x);

// --- builtins and conversions (py_builtins.cpp) -----------------------------
PyResult<double> py_to_f64(const PyValue& v);
// An int, a float: inline.
inline PyResult<int64_t> py_to_i64(const PyValue& v) {
  if (v.is_small_int()) return v.as_int();
  return py_ops_detail::to_i64(v);
}
inline PyResult<PyValue> py_float(const PyValue& v) {
  if (v.is(PyTag::Float)) return v;  // its own float()
  return py_ops_detail::to_float(v);
}
PyResult<PyValue> py_int(const PyValue& v);
inline PyResult<PyValue> py_abs(const PyValue& v) {
  if (v.is(PyTag::Float)) return PyValue::from_float(std::fabs(v.as_float()));
  return py_ops_detail::abs(v);
}
PyResult<PyValue> py_len(const PyValue& v);
enum class PyMinMax : uint8_t { Min, Max };
// min() and max() of every argument list (py_builtins.cpp).
PyResult<PyValue> py_min_max_general(std::span<const PyValue> args, PyMinMax choice);
// Two floats, a running maximum's usual pair, inline: the one comparison
// the general loop makes, in doubles, with its step (a NaN is never less,
// and never more, than anything). The budget's last step goes to the loop.
inline PyResult<PyValue> py_min_max(std::span<const PyValue> args, PyMinMax choice) {
  if (args.size() == 2 && args[0].is(PyTag::Float) && args[1].is(PyTag::Float) &&
      py_ops_detail::count_step_inline()) {
    const double x = args[0].as_float(), y = args[1].as_float();
    return args[(choice == PyMinMax::Min ? y < x : x < y) ? 1 : 0];
  }
  return py_min_max_general(args, choice);
}
// container[key], every container (py_builtins.cpp).
PyResult<PyValue> py_getitem_general(const PyValue& container, const PyValue& key);
// A str key found in a table indexed by its keys' packed texts, inline; a
// missing one, with its Key error, and everything else the general.
[[gnu::always_inline]] inline PyResult<PyValue> py_getitem(const PyValue& container, const PyValue& key) {
  if (container.is(PyTag::Dict) && key.is(PyTag::Str)) {
    const PyValue* value = nullptr;
    if (container.dict().find_packed_text(key.str(), &value) == PyTextKey::Found) return *value;
  }
  // A tuple or a list and an int index inside it from the front (a pair
  // unpacked, a record's field): the item. No borrow: nothing runs between
  // the bounds test and the copy.
  if (key.is(PyTag::Int) && (container.is(PyTag::Tuple) || container.is(PyTag::List))) {
    const PyValues& items = container.is(PyTag::Tuple) ? container.tuple().items : container.list().items;
    const int64_t i = key.as_int();
    if (i >= 0 && uint64_t(i) < items.size()) return items[size_t(i)];
  }
  return py_getitem_general(container, key);
}
// `key in d` and then d[key], in one search of a dict d: the value, or
// nullopt where the key is absent (neither can fail on a dict).
std::optional<PyValue> py_dict_find(const PyValue& d, const PyValue& key);
PyStatus py_setitem(const PyValue& container, const PyValue& key, PyValue value);
// The bounds by reference: by value the third one goes on the stack, where
// the caller writes it in two stores and copies it in one load, which
// stalls (a stack's two-base slices in Tm NN).
PyResult<PyValue> py_slice_general(const PyValue& v, const std::optional<int64_t>& start,
                                   const std::optional<int64_t>& stop, const std::optional<int64_t>& step);
// s[i:j] of an ASCII str with 0 <= i <= j <= len(s) (a stack's two bases):
// the run, as the general slice makes it, inline; everything else
// py_slice_general.
[[gnu::always_inline]] inline PyResult<PyValue> py_slice(const PyValue& v, const std::optional<int64_t>& start,
                                                         const std::optional<int64_t>& stop,
                                                         const std::optional<int64_t>& step) {
  if (v.is(PyTag::Str) && start && stop && !step) {
    const int64_t i = *start, j = *stop;
    const std::string& s = v.str();
    if (0 <= i && i <= j && uint64_t(j) <= s.size() && v.str_obj().is_ascii()) {
      if (j - i == 1) return py_str_ascii_char(s[size_t(i)]);
      return py_str_new_joined(std::string_view(s).substr(size_t(i), size_t(j - i)), {});
    }
  }
  return py_slice_general(v, start, stop, step);
}
PyResult<PyValue> py_call_function(const PyValue& fn, const PyValue& arg);


}  // namespace qd
