// The builtins the procedures use (float, int, abs, len, min, max, subscripts,
// item assignment, slices, calls) and the conversions of values to plain
// doubles and 64-bit integers behind them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "text/ascii.h"
#include "text/num_text.h"
#include "runtime/py_dict_text.h"
#include "runtime/py_ops.h"
#include "runtime/py_steps.h"
#include "runtime/py_str_chars.h"
#include "runtime/py_text.h"
#include "runtime/pyfrac.h"
#include "runtime/pymath.h"
#include "runtime/pympf.h"
#include "runtime/pyre.h"
#include "runtime/py_symbolic.h"
#include "text/unicode_text.h"

namespace qd {

namespace {

// Python refuses to read more decimal digits than this into an int: the
// conversion is quadratic, so a long text is a denial of service.
constexpr size_t kIntMaxStrDigits = 4300;

// float -> int as Python's int(): truncation toward zero, exact at any size.
PyResult<PyValue> int_from_double(double x) {
  if (std::isnan(x)) return py_value_error("cannot convert float NaN to integer");
  if (std::isinf(x)) return py_overflow();
  const double t = std::trunc(x);
  if (std::fabs(t) < kWholeFitsInt64) return PyValue::from_int(static_cast<int64_t>(t));
  return py_int_from_bigint(bigint_from_double(t));
}

PyValue int_from_mpq_truncated(const mpq_class& q) {
  mpz_class z;
  mpz_tdiv_q(z.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  return py_int_from_bigint(z);
}

PyError invalid_int_literal(const PyValue& text) {
  return py_value_error("invalid literal for int() with base 10: " + py_repr(text));
}

// int() of a text in base 10: optional sign, ASCII digits with single
// underscores between them, Unicode white space around.
PyResult<PyValue> int_from_text(const PyValue& v) {
  std::string_view s = trim_white_space(v.str());
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.front() == '_' || s.back() == '_') return invalid_int_literal(v);
  std::string digits;
  digits.reserve(s.size() + 1);
  if (negative) digits.push_back('-');
  char prev = 0;
  for (char c : s) {
    if (c == '_') {
      if (prev == '_') return invalid_int_literal(v);
    } else if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else {
      return invalid_int_literal(v);
    }
    prev = c;
  }
  const size_t count = digits.size() - (negative ? 1 : 0);
  if (count > kIntMaxStrDigits) {
    return py_value_error("Exceeds the limit (" + std::to_string(kIntMaxStrDigits) +
                          " digits) for integer string conversion: value has " +
                          std::to_string(count) +
                          " digits; use sys.set_int_max_str_digits() to increase the limit");
  }
  mpz_class z;
  mpz_set_str(z.get_mpz_t(), digits.c_str(), 10);  // digits checked above
  return py_int_from_bigint(z);
}

PyResult<PyValue> abs_complex(double re, double im) {
  // An infinite part makes the magnitude infinite even beside a NaN.
  if (std::isinf(re) || std::isinf(im)) return PyValue::from_float(HUGE_VAL);
  const double ar = std::fabs(re);
  const double ai = std::fabs(im);
  const bool any_nan = std::isnan(ar) || std::isnan(ai);
  const double norm = py_complex_norm(ar, ai, std::fmax(ar, ai), any_nan);
  if (std::isinf(norm)) return py_overflow();
  return PyValue::from_float(norm);
}

// A Python index (bool or int) made non-negative against a length; Index
// error when it falls outside.
PyResult<size_t> resolve_index(const PyValue& key, size_t len) {
  int64_t i = 0;
  if (key.is_small_int()) {
    i = key.as_int();  // the usual index, read in place
  } else {
    QD_TRY(i, py_to_i64(key));
  }
  if (i < 0) i += static_cast<int64_t>(len);
  if (i < 0 || static_cast<uint64_t>(i) >= len) return py_index_error();
  return static_cast<size_t>(i);
}

// The positions [first, end) a slice of a positive step starts at and stops
// before, over n items.
std::pair<int64_t, int64_t> forward_slice_bounds(int64_t n, const std::optional<int64_t>& start,
                                                 const std::optional<int64_t>& stop) {
  const int64_t first = start ? std::clamp<int64_t>(*start < 0 ? *start + n : *start, 0, n) : 0;
  const int64_t end = stop ? std::clamp<int64_t>(*stop < 0 ? *stop + n : *stop, 0, n) : n;
  return {first, std::max(first, end)};
}

// The positions [first, end) a slice of a negative step visits, from end - 1
// down, over n items.
std::pair<int64_t, int64_t> backward_slice_bounds(int64_t n, const std::optional<int64_t>& start,
                                                  const std::optional<int64_t>& stop) {
  const int64_t top = start ? std::clamp<int64_t>(*start < 0 ? *start + n : *start, -1, n - 1) : n - 1;
  const int64_t bottom = stop ? std::clamp<int64_t>(*stop < 0 ? *stop + n : *stop, -1, n - 1) : -1;
  return {bottom + 1, std::max(bottom, top) + 1};
}

// Calls visit(position) for each position a slice visits over n items, in
// order.
template <class Visit>
void for_each_slice_position(int64_t n, const std::optional<int64_t>& start, const std::optional<int64_t>& stop,
                             int64_t step, Visit&& visit) {
  if (step < 0) {
    const auto [first, end] = backward_slice_bounds(n, start, stop);
    // pos >= 0 inside the loop, so pos + step cannot overflow.
    for (int64_t pos = end - 1; pos >= first; pos += step) visit(static_cast<size_t>(pos));
    return;
  }
  auto [pos, end] = forward_slice_bounds(n, start, stop);
  while (pos < end) {
    visit(static_cast<size_t>(pos));
    if (end - pos <= step) break;  // also keeps pos + step from overflowing
    pos += step;
  }
}

// The positions a slice visits over n items, in order.
std::vector<size_t> slice_positions(int64_t n, std::optional<int64_t> start,
                                    std::optional<int64_t> stop, int64_t step) {
  std::vector<size_t> out;
  for_each_slice_position(n, start, stop, step, [&](size_t p) { out.push_back(p); });
  return out;
}

}  // namespace

PyResult<double> py_to_f64(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool:
    case PyTag::Int: return static_cast<double>(v.as_int());
    case PyTag::Float: return v.as_float();
    case PyTag::BigInt: {
      const double d = bigint_to_double(v.bigint());
      if (std::isinf(d)) return py_overflow();
      return d;
    }
    case PyTag::Fraction: return fraction_to_double(v.fraction());
    case PyTag::Expr: {
      std::optional<double> d = py_symbolic(v)->number();
      if (!d) return py_type_error_new("Cannot convert expression to float");
      return *d;
    }
    case PyTag::Mpf: return pympf_to_f64(v.mpf().v);
    default: return py_type_error_new("a number is required");
  }
}

PyResult<int64_t> py_ops_detail::to_i64(const PyValue& v) {
  if (v.is_small_int()) return v.as_int();
  if (v.is(PyTag::BigInt)) return py_integer_beyond_64_bits();
  return py_type_error_new("an integer is required");
}

PyResult<PyValue> py_ops_detail::to_float(const PyValue& v) {
  if (v.is(PyTag::Float)) return v;
  if (v.is(PyTag::Str)) {
    std::optional<double> d = parse_float_literal(v.str());
    if (!d) return py_value_error("could not convert string to float: " + py_repr(v));
    return PyValue::from_float(*d);
  }
  QD_TRY(double d, py_to_f64(v));
  return PyValue::from_float(d);
}

PyResult<PyValue> py_int(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool: return PyValue::from_int(v.as_int());
    case PyTag::Int:
    case PyTag::BigInt: return v;
    case PyTag::Float: return int_from_double(v.as_float());
    case PyTag::Fraction: return int_from_mpq_truncated(v.fraction());
    case PyTag::Expr: {
      if (std::optional<mpq_class> q = py_symbolic(v)->rational()) return int_from_mpq_truncated(*q);
      QD_TRY(double d, py_to_f64(v));
      return int_from_double(d);
    }
    case PyTag::Mpf: {
      QD_TRY(double d, py_to_f64(v));
      return int_from_double(d);
    }
    case PyTag::Str: return int_from_text(v);
    default: return py_unsupported_operand("int");
  }
}

PyResult<PyValue> py_ops_detail::abs(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool: return PyValue::from_int(v.as_int());
    case PyTag::Int: {
      const int64_t i = v.as_int();
      if (i == INT64_MIN) return py_int_from_bigint(-mpz_class(static_cast<long>(i)));
      return PyValue::from_int(i < 0 ? -i : i);
    }
    case PyTag::BigInt: return py_int_from_bigint(abs(v.bigint()));
    case PyTag::Float: return PyValue::from_float(std::fabs(v.as_float()));
    case PyTag::Complex: return abs_complex(v.re(), v.im());
    case PyTag::Fraction:
      if (sgn(v.fraction()) >= 0) return v;
      return py_fraction_new(abs(v.fraction()));
    case PyTag::Mpf: {
      BigFloat r(v.mpf().v);
      mpfr_abs(r.get(), r.get(), MPFR_RNDN);
      return pympf_result_value(std::move(r));
    }
    default: return py_unsupported_operand("abs");
  }
}

PyResult<PyValue> py_len(const PyValue& v) {
  size_t n = 0;
  switch (v.tag()) {
    case PyTag::Str: n = v.str_obj().is_ascii() ? v.str().size() : utf8_char_count(v.str()); break;
    case PyTag::List: {
      PySharedBorrow b(v.list().borrow);
      n = v.list().items.size();
      break;
    }
    case PyTag::Tuple: n = v.tuple().items.size(); break;
    case PyTag::Dict: {
      PySharedBorrow b(v.dict().borrow);
      n = v.dict().items().size();
      break;
    }
    case PyTag::Set: {
      PySharedBorrow b(v.set().borrow);
      n = v.set().items.size();
      break;
    }
    default: return py_type_error_new("object has no len()");
  }
  return PyValue::from_int(static_cast<int64_t>(n));
}

PyResult<PyValue> py_min_max_general(std::span<const PyValue> args, PyMinMax choice) {
  const char* name = choice == PyMinMax::Min ? "min" : "max";
  if (args.empty()) {
    return py_type_error_new(std::string(name) + " expected at least 1 argument, got 0");
  }
  // Two or more arguments are compared where they stand; one is iterated.
  PyValues iterated;
  std::span<const PyValue> items = args;
  if (args.size() == 1) {
    QD_TRY(iterated, py_iterate(args[0]));
    items = iterated;
  }
  // One message for both, as the procedures' callers expect it.
  if (items.empty()) return py_value_error("min() arg is an empty sequence");
  size_t best = 0;
  for (size_t i = 1; i < items.size(); ++i) {
    // Strictly better only, so the first of equal extremes wins.
    PyResult<bool> better = choice == PyMinMax::Min ? py_lt(items[i], items[best])
                                                    : py_lt(items[best], items[i]);
    if (!better.ok()) return std::move(better).error();
    if (*better) best = i;
  }
  return items[best];
}

PyResult<PyValue> py_getitem_general(const PyValue& container, const PyValue& key) {
  switch (container.tag()) {
    case PyTag::Str: {
      const std::string& s = container.str();
      if (container.str_obj().is_ascii()) {
        QD_TRY(size_t i, resolve_index(key, s.size()));
        return py_str_new_joined(std::string_view(s).substr(i, 1), {});
      }
      QD_TRY(size_t i, resolve_index(key, utf8_char_count(s)));
      size_t at = utf8_offset_of_char(s, i);
      size_t end = at;
      utf8_next(s, end);
      return py_str_new(s.substr(at, end - at));
    }
    case PyTag::List: {
      PySharedBorrow b(container.list().borrow);
      const PyValues& items = container.list().items;
      QD_TRY(size_t i, resolve_index(key, items.size()));
      return items[i];
    }
    case PyTag::Tuple: {
      const PyValues& items = container.tuple().items;
      QD_TRY(size_t i, resolve_index(key, items.size()));
      return items[i];
    }
    case PyTag::Dict: {
      if (std::optional<PyValue> value = py_dict_find(container, key)) return *std::move(value);
      return py_key_error(py_repr(key));
    }
    case PyTag::Match: return pyre_match_group(container, key);
    default: return py_type_error_new("object is not subscriptable");
  }
}

std::optional<PyValue> py_dict_find(const PyValue& d, const PyValue& key) {
  PyDictObj& dict = d.dict();
  PySharedBorrow b(dict.borrow);
  if (key.is(PyTag::Str)) {
    const PyValue* value = nullptr;
    const PyTextKey found = dict.find_text(key.str(), &value);
    if (found == PyTextKey::Found) return *value;
    if (found == PyTextKey::Missing) return std::nullopt;
  }
  for (const auto& kv : dict.items()) {
    if (py_eq(kv.first, key)) return kv.second;
  }
  return std::nullopt;
}

PyTextKey PyDictObj::find_text(std::string_view key, const PyValue** value) const {
  const Pairs& items = items_;
  const size_t n = items.size();
  // The keys are distinct and a str equals only a str of the same text, so
  // a str key of this text is the match wherever it stands.
  // A table searched often (its index made) is searched by its index: its
  // keys come in any order, and a hint would mostly miss.
  if (text_index_) {
    if (packed_slots_) return find_packed_text(key, value);
    return find_text_by_index(key, value);
  }
  const size_t hint = text_hint_;
  if (hint < n && items[hint].first.is(PyTag::Str) && short_text_equals(items[hint].first.str(), key)) {
    *value = &items[hint].second;
    return PyTextKey::Found;
  }
  // Then the place after it: a dict read key by key in another dict's
  // order, one made in the same order (the two runs of a body's result).
  const size_t next = hint + 1;
  if (next < n && items[next].first.is(PyTag::Str) && short_text_equals(items[next].first.str(), key)) {
    text_hint_ = static_cast<uint32_t>(next);
    *value = &items[next].second;
    return PyTextKey::Found;
  }
  // A small table is read to its end, the match kept without a branch:
  // where the key lies changes from one look-up to the next (a random
  // sequence's stacks), and a mispredicted exit costs more than the few
  // compares left.
  constexpr size_t kWholeScan = 16;
  size_t found = n;
  size_t other = n;  // the first key that is not a str
  if (n <= kWholeScan) {
    for (size_t i = 0; i < n; ++i) {
      const PyValue& k = items[i].first;
      if (!k.is(PyTag::Str)) {
        other = other == n ? i : other;
        continue;
      }
      found = short_text_equals(k.str(), key) ? i : found;
    }
    // A key of another type before the match leaves it to py_eq.
    if (other < found) return PyTextKey::Undecided;
  } else {
    for (size_t i = 0; i < n && found == n; ++i) {
      if (!items[i].first.is(PyTag::Str)) return PyTextKey::Undecided;
      if (short_text_equals(items[i].first.str(), key)) found = i;
    }
  }
  // A table searched again and again (a procedure's per-thread table) is
  // worth its index; a dict searched once or twice (a result) is not.
  constexpr size_t kIndexFrom = 8;
  constexpr uint32_t kScansBeforeIndex = 8;
  if (n >= kIndexFrom && other == n && text_scans_ < kScansBeforeIndex && ++text_scans_ == kScansBeforeIndex) {
    make_text_index();
  }
  if (found == n) return PyTextKey::Missing;
  text_hint_ = static_cast<uint32_t>(found);
  *value = &items[found].second;
  return PyTextKey::Found;
}

const PyValue* PyDictObj::PackedTextIndex::find_from(const uint64_t* slots, uint32_t mask, uint64_t word,
                                                     size_t at) {
  for (;; at = (at + 1) & mask) {
    const uint64_t* slot = &slots[2 * at];
    if (slot[1] == 0) return nullptr;
    if (slot[0] == word) return reinterpret_cast<const PyValue*>(slot[1]);
  }
}

void PyDictObj::make_text_index() const {
  const size_t n = items_.size();
  for (const auto& kv : items_) {
    if (!kv.first.is(PyTag::Str)) return;  // left to the scan, which settles other keys
  }
  bool packed = true;
  for (const auto& kv : items_) packed = packed && kv.first.str().size() <= kPackedTextBytes;
  // An index of packed texts is at most an eighth full: a codon table's 64
  // keys then mostly sit in the slot their word hashes to, and a look-up at
  // every codon compares one slot rather than one and a half.
  size_t slots = 16;
  while (slots < (packed ? 8 : 2) * n) slots *= 2;
  const size_t mask = slots - 1;
  text_index_mask_ = static_cast<uint32_t>(mask);
  if (packed) {
    auto index = std::make_unique<uint64_t[]>(2 * slots);  // zeroed: every slot empty
    for (size_t i = 0; i < n; ++i) {
      const uint64_t word = packed_text(items_[i].first.str());
      size_t at = packed_slot(word, text_index_mask_);
      while (index[2 * at + 1] != 0) at = (at + 1) & mask;
      index[2 * at] = word;
      index[2 * at + 1] = reinterpret_cast<uint64_t>(&items_[i].second);
    }
    packed_slots_ = index.get();
    text_index_ = std::move(index);
    return;
  }
  auto index = std::make_unique<uint64_t[]>(slots);  // zeroed: every slot empty
  for (size_t i = 0; i < n; ++i) {
    const uint64_t h = short_text_hash(items_[i].first.str());
    size_t at = h & mask;
    while (index[at] != 0) at = (at + 1) & mask;
    index[at] = (h >> 32 << 32) | (i + 1);
  }
  text_index_ = std::move(index);
}

// Every key is a str and in the index (a change of keys drops it), so an
// empty slot before a match means the text is not a key.
PyTextKey PyDictObj::find_text_by_index(std::string_view key, const PyValue** value) const {
  const uint64_t h = short_text_hash(key);
  const uint64_t high = h >> 32 << 32;
  for (size_t at = h & text_index_mask_;; at = (at + 1) & text_index_mask_) {
    const uint64_t slot = text_index_[at];
    if (slot == 0) return PyTextKey::Missing;
    if ((slot >> 32 << 32) != high) continue;
    const size_t i = static_cast<uint32_t>(slot) - 1;
    if (short_text_equals(items_[i].first.str(), key)) {
      text_hint_ = static_cast<uint32_t>(i);
      *value = &items_[i].second;
      return PyTextKey::Found;
    }
  }
}

PyResult<PyValue> py_dict_get_text_general(const PyValue& dict, std::string_view key) {
  if (dict.is(PyTag::Dict)) {
    PySharedBorrow b(dict.dict().borrow);
    const PyValue* value = nullptr;
    if (dict.dict().find_text(key, &value) == PyTextKey::Found) return *value;
  }
  return py_getitem(dict, py_str_new(std::string(key)));
}

PyResult<PyDictValueRef> py_dict_get_text_ref_general(const PyValue& dict, std::string_view key) {
  if (dict.is(PyTag::Dict)) {
    PySharedBorrow b(dict.dict().borrow);
    const PyValue* value = nullptr;
    if (dict.dict().find_text(key, &value) == PyTextKey::Found) return PyDictValueRef(value);
  }
  QD_TRY(PyValue value, py_dict_get_text_general(dict, key));
  return PyDictValueRef(std::move(value));
}

PyResult<bool> py_dict_has_text(const PyValue& dict, std::string_view key) {
  if (dict.is(PyTag::Dict)) {
    PySharedBorrow b(dict.dict().borrow);
    const PyValue* value = nullptr;
    switch (dict.dict().find_text(key, &value)) {
      case PyTextKey::Found: return true;
      case PyTextKey::Missing: return false;
      case PyTextKey::Undecided: break;
    }
  }
  return py_contains(dict, py_str_new(std::string(key)));
}

PyStatus py_setitem(const PyValue& container, const PyValue& key, PyValue value) {
  if (container.is(PyTag::List)) {
    PyListObj& l = container.list();
    size_t i = 0;
    {
      PySharedBorrow b(l.borrow);
      QD_TRY(i, resolve_index(key, l.items.size()));
    }
    PyValue old;  // released after the borrow ends
    {
      PyExclusiveBorrow b(l.borrow);
      old = std::exchange(l.items[i], std::move(value));
    }
    return PyOk{};
  }
  if (container.is(PyTag::Dict)) {
    PyDictObj& d = container.dict();
    std::optional<size_t> found;
    {
      PySharedBorrow b(d.borrow);
      for (size_t i = 0; i < d.items().size(); ++i) {
        if (py_eq(d.items()[i].first, key)) {
          found = i;
          break;
        }
      }
      if (!found && d.items().size() >= kPyMaxContainerSize) return py_out_of_memory();
    }
    PyValue old;
    try {
      PyExclusiveBorrow b(d.borrow);
      // The stored key stays: d[1.0] = v in a dict holding 1 keeps the int.
      if (found) {
        old = std::exchange(d.value_at(*found), std::move(value));
      } else {
        d.items_to_change().emplace_back(key, std::move(value));
      }
    } catch (const std::bad_alloc&) {
      return py_out_of_memory();
    }
    return PyOk{};
  }
  return py_type_error_new("object does not support item assignment");
}

PyResult<PyValue> py_slice_general(const PyValue& v, const std::optional<int64_t>& start,
                                   const std::optional<int64_t>& stop, const std::optional<int64_t>& step) {
  if (v.is(PyTag::Str) && v.str_obj().is_ascii()) {
    // Bytes are characters: the positions index the text itself.
    if (step && *step == 0) return py_value_error("slice step cannot be zero");
    const std::string& s = v.str();
    // A step of 1 or -1: one run of the text, copied at once.
    const int64_t by = step.value_or(1);
    if (by == 1 || by == -1) {
      const int64_t n = static_cast<int64_t>(s.size());
      const auto [first, end] = by == 1 ? forward_slice_bounds(n, start, stop) : backward_slice_bounds(n, start, stop);
      if (end - first == 1) return py_str_ascii_char(s[size_t(first)]);
      const std::string_view run = std::string_view(s).substr(size_t(first), size_t(end - first));
      return by == 1 ? py_str_new_joined(run, {}) : py_str_new_reversed(run);
    }
    // Written as the positions come, without a list of them, straight into
    // the new str's own text (a short one's inner buffer: gathered anywhere
    // else a byte at a time, it would be read back in words, which stalls).
    PyStrObj* obj = new PyStrObj(std::string());
    PyValue out = PyValue::adopt(PyTag::Str, obj);
    std::string& text = obj->text;
    for_each_slice_position(static_cast<int64_t>(s.size()), start, stop, step.value_or(1),
                            [&](size_t p) { text.push_back(s[p]); });
    if (text.size() == 1) return py_str_ascii_char(text[0]);
    return out;
  }
  QD_TRY(PyValues items, py_iterate(v));
  if (step && *step == 0) return py_value_error("slice step cannot be zero");
  const std::vector<size_t> pos =
      slice_positions(static_cast<int64_t>(items.size()), start, stop, step.value_or(1));
  if (v.is(PyTag::Str)) {
    std::string out;
    for (size_t p : pos) out += items[p].str();
    return py_str_new(std::move(out));
  }
  PyValues out;
  out.reserve(pos.size());
  for (size_t p : pos) out.push_back(items[p]);
  if (v.is(PyTag::Tuple)) return py_tuple_new(std::move(out));
  return py_list_new(std::move(out));
}

PyResult<PyValue> py_call_function(const PyValue& fn, const PyValue& arg) {
  if (!fn.is(PyTag::Function)) return py_type_error_new("object is not callable");
  return fn.function().fn(std::span<const PyValue>(&arg, 1));
}

}  // namespace qd
