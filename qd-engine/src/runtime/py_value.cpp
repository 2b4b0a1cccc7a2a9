// Runtime values: type names, errors, constructors, truth, iteration and the
// in-place addition of lists.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "text/ascii.h"
#include "runtime/py.h"

#include "runtime/py_ops.h"
#include "runtime/py_str_chars.h"
#include "runtime/py_str_loops.h"
#include "runtime/py_text.h"
#include "runtime/pympf.h"
#include "runtime/py_symbolic.h"
#include "text/unicode_text.h"

namespace qd {

std::string_view py_type_name(PyTag tag) {
  switch (tag) {
    case PyTag::None: return "NoneType";
    case PyTag::Bool: return "bool";
    case PyTag::Int:
    case PyTag::BigInt: return "int";
    case PyTag::Float: return "float";
    case PyTag::Complex: return "complex";
    case PyTag::Fraction: return "Fraction";
    case PyTag::Str: return "str";
    case PyTag::List: return "list";
    case PyTag::Tuple: return "tuple";
    case PyTag::Dict: return "dict";
    case PyTag::Set: return "set";
    case PyTag::Function: return "function";
    case PyTag::Pattern: return "re.Pattern";
    case PyTag::Match: return "re.Match";
    case PyTag::Expr: return "Expr";
    case PyTag::Poly: return "Poly";
    case PyTag::Mpf: return "mpf";
  }
  return "object";
}

PyError py_unsupported_operand(std::string_view op) {
  return py_type_error_new("unsupported operand for " + std::string(op));
}

PyError py_out_of_memory() { return py_other_error("out of memory"); }

static std::string_view err_kind_name(ErrKind k) {
  switch (k) {
    case ErrKind::Value: return "Value";
    case ErrKind::ZeroDivision: return "ZeroDivision";
    case ErrKind::Overflow: return "Overflow";
    case ErrKind::Type: return "Type";
    case ErrKind::Key: return "Key";
    case ErrKind::Index: return "Index";
    case ErrKind::Unsupported: return "Unsupported";
    case ErrKind::Other: return "Other";
  }
  return "Other";
}

static bool err_kind_has_message(ErrKind k) {
  return k != ErrKind::ZeroDivision && k != ErrKind::Overflow && k != ErrKind::Index;
}

std::string py_error_debug(const PyError& e) {
  std::string out(err_kind_name(e.kind));
  if (!err_kind_has_message(e.kind)) return out;
  out += '(';
  out += text_debug_quoted(e.message);
  out += ')';
  return out;
}

PyStatus py_step_budget_ended() {
  py_step_cells().exhausted = true;
  return py_unsupported("work limit");
}

namespace {

static_assert(kPyShortStr <= 16, "copy_short moves at most sixteen bytes");

template <class Word>
inline Word byte_swapped(Word w) {
  if constexpr (sizeof(Word) == 8) return __builtin_bswap64(w);
  if constexpr (sizeof(Word) == 4) return __builtin_bswap32(w);
  if constexpr (sizeof(Word) == 2) return __builtin_bswap16(w);
}

// The first and the last sizeof(Word) of n bytes, sizeof(Word) <= n <= 2 *
// sizeof(Word), by two overlapping loads and stores (a fixed-size memcpy is
// one load or store). Backwards, the last word, its bytes swapped, is the
// first of `to` and the first word the last: a later load of either word
// is still served by its one store.
template <class Word, bool kBackwards>
inline void copy_ends(char* to, const char* from, size_t n) {
  Word x, y;
  std::memcpy(&x, from, sizeof(Word));
  std::memcpy(&y, from + n - sizeof(Word), sizeof(Word));
  if constexpr (kBackwards) {
    std::swap(x, y);
    x = byte_swapped(x);
    y = byte_swapped(y);
  }
  std::memcpy(to, &x, sizeof(Word));
  std::memcpy(to + n - sizeof(Word), &y, sizeof(Word));
}

// n <= 16 bytes from `from` to `to` (backwards: in reverse order), by the
// widest word that fits: reads and writes stay within the n bytes.
template <bool kBackwards = false>
inline void copy_short(char* to, const char* from, size_t n) {
  if (n >= 8) {
    copy_ends<uint64_t, kBackwards>(to, from, n);
  } else if (n >= 4) {
    copy_ends<uint32_t, kBackwards>(to, from, n);
  } else if (n >= 2) {
    copy_ends<uint16_t, kBackwards>(to, from, n);
  } else if (n == 1) {
    to[0] = from[0];
  }
}

}  // namespace

PyValue py_str_new_reversed(std::string_view text) {
  const size_t n = text.size();
  if (n > kPyShortStr) return py_str_new(std::string(text.rbegin(), text.rend()));
  PyStrObj* obj = new PyStrObj(kPyShortStr, '\0');
  PyValue out = PyValue::adopt(PyTag::Str, obj);
  copy_short</*kBackwards=*/true>(obj->text.data(), text.data(), n);
  obj->text.resize(n);
  return out;
}

PyValue py_str_new_joined(std::string_view a, std::string_view b) {
  const size_t n = a.size() + b.size();
  if (n <= kPyShortStr) {
    // Written straight into the str's own inner buffer, made at its full
    // kPyShortStr bytes (a fill of a fixed length, written out inline, where the
    // text's own length would call memset or memcpy), then cut to the
    // text's length. Never gathered in a buffer of our own first: reading
    // it back whole after the narrower stores of the pieces stalls.
    PyStrObj* obj = new PyStrObj(kPyShortStr, '\0');
    PyValue out = PyValue::adopt(PyTag::Str, obj);
    char* const to = obj->text.data();
    copy_short(to, a.data(), a.size());
    copy_short(to + a.size(), b.data(), b.size());
    obj->text.resize(n);
    return out;
  }
  PyStrObj* obj = new PyStrObj(std::string());
  PyValue out = PyValue::adopt(PyTag::Str, obj);
  obj->text.reserve(n);
  obj->text.append(a).append(b);
  return out;
}

std::string py_str_take_text(PyValue& v) {
  std::string text = v.held_alone() ? std::move(static_cast<PyStrObj*>(v.obj())->text) : v.str();
  v = PyValue::none();
  return text;
}

void PyValue::release() noexcept {
  // A str, the payload made and dropped most, without the virtual call.
  if (tag_ == PyTag::Str) {
    delete static_cast<PyStrObj*>(u_.obj);
  } else {
    delete u_.obj;
  }
}

int8_t PyStrObj::find_ascii() const { return is_ascii_text(text) ? 1 : 0; }

namespace {

// The bytes of a text below a block: one pass, no branch per byte; a
// non-zero result has a lower-case letter or a byte of a multi-byte
// character among them.
unsigned char lower_or_wide_bytes(const char* at, size_t n) {
  unsigned char other = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(at[i]);
    other |= (b & 0x80) | static_cast<unsigned char>(static_cast<unsigned char>(b - 'a') < 26);
  }
  return other;
}

#if defined(__SSE2__)
// The same test on blocks of sixteen bytes, the last one overlapping the
// one before it. Adding 0x80 - 'a' moves 'a'..'z' to the 26 lowest signed
// bytes, so one signed comparison finds them; a multi-byte character's
// bytes have the top bit, kept by the or.
bool lower_or_wide_16(const char* at, size_t n) {
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 'a'));
  const __m128i bound = _mm_set1_epi8(static_cast<char>(-128 + 26));
  __m128i any = _mm_setzero_si128();
  for (size_t i = 0; i < n; i += 16) {
    const size_t from = i + 16 <= n ? i : n - 16;
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + from));
    any = _mm_or_si128(any, _mm_or_si128(b, _mm_cmplt_epi8(_mm_add_epi8(b, shift), bound)));
  }
  return _mm_movemask_epi8(any) != 0;
}
#endif

#if defined(__x86_64__)
// Thirty-two bytes a block on a processor with AVX2 (asked once, as the str
// loops ask it): its own copy, since the wider intrinsics cannot be called
// from code built for the baseline.
__attribute__((target("avx2"))) bool lower_or_wide_32(const char* at, size_t n) {
  const __m256i shift = _mm256_set1_epi8(static_cast<char>(0x80 - 'a'));
  const __m256i bound = _mm256_set1_epi8(static_cast<char>(-128 + 26));
  __m256i any = _mm256_setzero_si256();
  // The blocks before the last, then the last one, over the one before
  // where n is not a multiple of 32: no test of the block's place in the loop.
  const char* const last = at + n - 32;
  for (;; at += 32) {
    const char* const from = at < last ? at : last;
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    any = _mm256_or_si256(any, _mm256_or_si256(b, _mm256_cmpgt_epi8(bound, _mm256_add_epi8(b, shift))));
    if (from == last) break;
  }
  return _mm256_movemask_epi8(any) != 0;
}
#endif

// An ASCII text with no lower-case letter, which upper() gives back as it
// is. A sequence of hundreds of bases is read a vector at a time.
bool is_upper_ascii_text(std::string_view text) {
  const size_t n = text.size();
#if defined(__x86_64__)
  if (n >= 32 && py_str_loops_use_avx2()) return !lower_or_wide_32(text.data(), n);
#endif
#if defined(__SSE2__)
  if (n >= 16) return !lower_or_wide_16(text.data(), n);
#endif
  return lower_or_wide_bytes(text.data(), n) == 0;
}

}  // namespace

int8_t PyStrObj::find_upper_ascii() const {
  if (!is_upper_ascii_text(text)) return 0;
  ascii_ = 1;
  return 1;
}

PyValue py_str_new(std::string text) {
  // A short text is copied in place (moving a short std::string copies its
  // bytes anyway, through a call); a long one is taken over.
  if (text.size() <= kPyShortStr) return py_str_new_joined(text, {});
  return PyValue::adopt(PyTag::Str, new PyStrObj(std::move(text)));
}

namespace {

// The per-thread cache of fixed names: two ways set-associative on the
// text's address, the last made first in its pair, so that two names of one
// call that hash alike do not put each other out at every call. A slot
// found by address is a hit only when its text is the same (a view whose
// memory was reused for other text just takes the slot over), unless the
// text is static: then its length is enough, since nothing else can lie at
// its address.
template <bool kStatic>
struct CachedSlot {
  const char* at = nullptr;
  PyValue str;
  bool holds(std::string_view t) const {
    if (at != t.data() || !str.is(PyTag::Str)) return false;
    return kStatic ? str.str().size() == t.size() : short_text_equals(str.str(), t);
  }
};
template <bool kStatic>
using CachedWays = std::array<CachedSlot<kStatic>, 2>;
template <bool kStatic>
struct CachedNames {
  static constexpr size_t kSets = 128;
  std::array<CachedWays<kStatic>, kSets> sets;
  // Fibonacci hashing: the top bits of the product depend on every bit of
  // the key, so names laid out side by side spread over the sets. The length
  // goes in at a weight of its own, not added to the address: the linker lays
  // a literal that is another's tail ("complement", "") inside it, so their
  // ends, the address plus the length, are one byte, and three such names of
  // one call in one set of two ways would put each other out at every call.
  CachedWays<kStatic>& ways_of(std::string_view text) {
    const auto address = reinterpret_cast<uintptr_t>(text.data());
    const uint64_t key = address + (uint64_t(text.size()) << 32);
    return sets[(key * 0x9E3779B97F4A7C15ull) >> 57];
  }
};

// The thread's cache, reached through a plain pointer: a thread_local that
// owns values would be tested for its first use at every look-up, and a
// look-up that may construct it saves and restores registers even when it
// finds its name at once. The owner, made with the cache, frees it when the
// thread ends.
template <bool kStatic>
constinit thread_local CachedNames<kStatic>* t_cached_names = nullptr;

template <bool kStatic>
struct CachedNamesOwner {
  std::unique_ptr<CachedNames<kStatic>> names = std::make_unique<CachedNames<kStatic>>();
  CachedNamesOwner() { t_cached_names<kStatic> = names.get(); }
  ~CachedNamesOwner() { t_cached_names<kStatic> = nullptr; }
};

// A name not in the cache (or the thread's first): its str made, in the
// first way of its set, the older one moved to the second. Out of line, so
// that a look-up that finds its name keeps nothing across a call.
template <bool kStatic>
[[gnu::noinline]] PyValue str_cached_made(std::string_view text) {
  CachedNames<kStatic>* names = t_cached_names<kStatic>;
  if (names == nullptr) {
    thread_local CachedNamesOwner<kStatic> owner;
    names = owner.names.get();
  }
  CachedWays<kStatic>& ways = names->ways_of(text);
  for (const CachedSlot<kStatic>& way : ways) {
    if (way.holds(text)) return way.str;
  }
  ways[1] = std::move(ways[0]);
  ways[0].at = text.data();
  ways[0].str = py_str_new(std::string(text));
  return ways[0].str;
}

template <bool kStatic>
PyValue str_cached(std::string_view text) {
  if (CachedNames<kStatic>* names = t_cached_names<kStatic>) [[likely]] {
    const CachedWays<kStatic>& ways = names->ways_of(text);
    if (ways[0].holds(text)) [[likely]] return ways[0].str;
    if (ways[1].holds(text)) return ways[1].str;
  }
  return str_cached_made<kStatic>(text);
}

}  // namespace

PyValue py_str_cached(std::string_view text) { return str_cached<false>(text); }
PyValue py_str_cached_static(std::string_view text) { return str_cached<true>(text); }

PyValue py_str_chars_detail::make(char c) {
  PyValue& slot = chars()[static_cast<unsigned char>(c) & 0x7f];
  if (!slot.is(PyTag::Str)) slot = py_str_new(std::string(1, c));
  return slot;
}

PyValue py_list_new(PyValues items) {
  return PyValue::adopt(PyTag::List, new PyListObj(std::move(items)));
}

PyValue py_list_from_floats(std::span<const double> xs) {
  PyValues items;
  items.reserve(xs.size());
  for (double x : xs) items.push_back(PyValue::from_float(x));
  return py_list_new(std::move(items));
}

PyValue py_tuple_new(PyValues items) {
  return PyValue::adopt(PyTag::Tuple, new PyTupleObj(std::move(items)));
}

PyValue py_dict_new(PyPairs pairs) {
  return PyValue::adopt(PyTag::Dict, new PyDictObj(std::move(pairs)));
}

PyValue py_set_new(PyValues items) {
  return PyValue::adopt(PyTag::Set, new PySetObj(py_dedup_values(std::move(items))));
}

PyValue py_function_new(PyFn fn) {
  return PyValue::adopt(PyTag::Function, new PyFunctionObj(std::move(fn)));
}

PyValue py_fraction_new(mpq_class q) {
  return PyValue::adopt(PyTag::Fraction, new PyFractionObj(std::move(q)));
}

bool py_truthy_general(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::None: return false;
    case PyTag::Bool: return v.as_bool();
    case PyTag::Int: return v.as_int() != 0;
    case PyTag::BigInt: return true;
    case PyTag::Float: return v.as_float() != 0.0;  // NaN is true
    case PyTag::Complex:
      // A NaN real part counts as non-zero.
      if (v.re() != 0.0) return true;
      return v.im() != 0.0;
    case PyTag::Fraction: return sgn(v.fraction()) != 0;
    case PyTag::Str: return !v.str().empty();
    case PyTag::List: {
      PySharedBorrow b(v.list().borrow);
      return !v.list().items.empty();
    }
    case PyTag::Tuple: return !v.tuple().items.empty();
    case PyTag::Dict: {
      PySharedBorrow b(v.dict().borrow);
      return !v.dict().items().empty();
    }
    case PyTag::Set: {
      PySharedBorrow b(v.set().borrow);
      return !v.set().items.empty();
    }
    case PyTag::Function:
    case PyTag::Pattern:
    case PyTag::Match: return true;
    case PyTag::Expr:
    case PyTag::Poly: return py_symbolic(v)->truthy();
    case PyTag::Mpf: return !mpfr_zero_p(v.mpf().v.get());
  }
  return true;
}

PyResult<PyValues> py_iterate(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Str: {
      const std::string& s = v.str();
      PyValues out;
      out.reserve(s.size());
      size_t i = 0;
      while (i < s.size()) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
          out.push_back(py_str_ascii_char(s[i++]));
          continue;
        }
        size_t start = i;
        utf8_next(s, i);
        out.push_back(py_str_new(s.substr(start, i - start)));
      }
      return out;
    }
    case PyTag::List: {
      PySharedBorrow b(v.list().borrow);
      return PyValues(v.list().items);
    }
    case PyTag::Tuple: return PyValues(v.tuple().items);
    case PyTag::Dict: {
      PySharedBorrow b(v.dict().borrow);
      PyValues out;
      out.reserve(v.dict().items().size());
      for (const auto& kv : v.dict().items()) out.push_back(kv.first);
      return out;
    }
    case PyTag::Set: {
      PySharedBorrow b(v.set().borrow);
      return PyValues(v.set().items);
    }
    default: return py_type_error_new("object is not iterable");
  }
}

PyResult<PyIter> py_iter_new(const PyValue& v) {
  PyIter it;
  if (v.is(PyTag::List)) {
    it.list_ = v;
    return it;
  }
  QD_TRY(it.snapshot_, py_iterate(v));
  return it;
}

std::optional<PyValue> PyIter::next() {
  if (list_.is(PyTag::List)) {
    PyListObj& l = list_.list();
    PySharedBorrow b(l.borrow);
    if (index_ < l.items.size()) return l.items[index_++];
    return std::nullopt;
  }
  if (index_ < snapshot_.size()) return std::move(snapshot_[index_++]);
  return std::nullopt;
}

PyResult<PyValue> py_iadd(const PyValue& left, const PyValue& right) {
  if (left.is(PyTag::List) && (right.is(PyTag::List) || right.is(PyTag::Tuple))) {
    // Read the right operand first: a list extended by itself doubles.
    QD_TRY(PyValues extra, py_iterate(right));
    PyListObj& l = left.list();
    if (l.items.size() + extra.size() > kPyMaxContainerSize) return py_out_of_memory();
    PyExclusiveBorrow b(l.borrow);
    l.items.insert(l.items.end(), std::make_move_iterator(extra.begin()),
                   std::make_move_iterator(extra.end()));
    return left;
  }
  return py_add(left, right);
}

}  // namespace qd
