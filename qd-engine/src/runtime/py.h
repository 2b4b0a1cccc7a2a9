// py.h: the runtime's dynamic value `PyValue`, its error `PyError` and the
// result type `PyResult<T>` on which every capability procedure computes.
//
//   PyValue a = PyValue::from_int(2), b = PyValue::from_float(0.5);
//   PyResult<PyValue> r = py_mul(a, b);          // see py_ops.h
//   if (!r.ok()) return r.error();
//   double x = r->as_float();
//
// A PyValue is a tag plus a payload. None, bool, int (signed 64-bit), float and
// complex live inline; every other payload is shared and reference-counted
// with plain (non-atomic) counters: values never cross threads. Lists, dicts
// and sets are changed in place, so every copy sees the change, as in Python.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/py_alloc.h"
#include "runtime/refusal.h"
#include "text/result.h"
namespace qd {

// Declared order matters, as two tests are ranges: the kinds whose value
// lives inline (None..Float) come first, so telling a shared payload is one
// comparison in every copy and drop of a value; and Bool..BigInt are the
// real numbers a plain comparison handles.
enum class PyTag : uint8_t {
  None,
  Complex,
  Bool,
  Int,
  Float,
  BigInt,
  Fraction,
  Str,
  List,
  Tuple,
  Dict,
  Set,
  Function,
  Pattern,
  Match,
  Expr,
  Poly,
  Mpf,
};
static_assert(PyTag::None < PyTag::Float && PyTag::Complex < PyTag::Float &&
                  PyTag::Bool < PyTag::Float && PyTag::Int < PyTag::Float,
              "the inline kinds come first");
static_assert(PyTag::Bool < PyTag::Int && PyTag::Int < PyTag::Float && PyTag::Float < PyTag::BigInt &&
                  PyTag::BigInt == PyTag(uint8_t(PyTag::Bool) + 3),
              "Bool..BigInt are the four real kinds");

// The type name used in messages ("int" for both Int and BigInt).
std::string_view py_type_name(PyTag tag);

enum class ErrKind : uint8_t {
  Value,         // ValueError; the only kind whose message reaches the user
  ZeroDivision,  // ZeroDivisionError; no message
  Overflow,      // OverflowError; no message
  Type,          // TypeError
  Key,           // KeyError; the message is the repr of the missing key
  Index,         // IndexError; no message
  Unsupported,   // a limit or a case the runtime does not implement
  Other,         // any other failure
};

// A refusal held by one pointer, copied deep: an error grows by a word, and
// is copied rarely (it moves as it climbs the calls).
class RefusalBox {
 public:
  RefusalBox() = default;
  RefusalBox(std::nullptr_t) {}
  explicit RefusalBox(Refusal r) : p_(std::make_unique<Refusal>(std::move(r))) {}
  RefusalBox(const RefusalBox& o) : p_(o.p_ ? std::make_unique<Refusal>(*o.p_) : nullptr) {}
  RefusalBox(RefusalBox&&) noexcept = default;
  RefusalBox& operator=(const RefusalBox& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<Refusal>(*o.p_) : nullptr;
    return *this;
  }
  RefusalBox& operator=(RefusalBox&&) noexcept = default;

  explicit operator bool() const { return p_ != nullptr; }
  const Refusal& operator*() const { return *p_; }
  const Refusal* operator->() const { return p_.get(); }
  const Refusal* get() const { return p_.get(); }

 private:
  std::unique_ptr<Refusal> p_;
};

struct PyError {
  PyError() = default;
  PyError(ErrKind k, std::string m, RefusalBox r = nullptr)
      : kind(k), message(std::move(m)), refusal(std::move(r)) {}

  ErrKind kind = ErrKind::Other;
  std::string message;
  // Of a Value error that refuses inputs: its code and the inputs it names
  // (refusal.h); empty for every other error.
  RefusalBox refusal;

  // Errors are the same when their kind and message are: the refusal is a
  // reading of the message for callers that act on it.
  bool operator==(const PyError& o) const { return kind == o.kind && message == o.message; }
};

inline PyError py_value_error(std::string m) { return {ErrKind::Value, std::move(m)}; }
// A Value error with its refusal.
inline PyError py_value_refusal(std::string m, Refusal refusal) {
  return {ErrKind::Value, std::move(m), RefusalBox(std::move(refusal))};
}
inline PyError py_type_error_new(std::string m) { return {ErrKind::Type, std::move(m)}; }
inline PyError py_key_error(std::string m) { return {ErrKind::Key, std::move(m)}; }
inline PyError py_unsupported(std::string m) { return {ErrKind::Unsupported, std::move(m)}; }
inline PyError py_other_error(std::string m) { return {ErrKind::Other, std::move(m)}; }
inline PyError py_zero_division() { return {ErrKind::ZeroDivision, {}}; }
inline PyError py_overflow() { return {ErrKind::Overflow, {}}; }
inline PyError py_index_error() { return {ErrKind::Index, {}}; }
// Type "unsupported operand for {}" with the operator text.
PyError py_unsupported_operand(std::string_view op);
// Allocation refused or failed: the result would not fit in memory.
PyError py_out_of_memory();

// The diagnostic text of an error: Value("..."), Type("..."), Key("..."),
// Unsupported("..."), Other("...") with the message quoted by
// text_debug_quoted, or the bare ZeroDivision, Overflow, Index.
std::string py_error_debug(const PyError& e);

// A value or a PyError. Like absl::StatusOr: test ok(), then use *r or r->.
template <class T>
using PyResult = Result<T, PyError>;

struct PyOk {};
using PyStatus = PyResult<PyOk>;

#define QD_CONCAT_INNER(a, b) a##b
#define QD_CONCAT(a, b) QD_CONCAT_INNER(a, b)
// Evaluate a PyResult expression; on failure return its error from the
// enclosing function, else bind the value to `lhs` (a declaration or lvalue).
#define QD_TRY(lhs, expr)                                        \
  auto QD_CONCAT(qd_try_, __LINE__) = (expr);                    \
  if (!QD_CONCAT(qd_try_, __LINE__).ok())                        \
    return std::move(QD_CONCAT(qd_try_, __LINE__)).error();      \
  lhs = std::move(*QD_CONCAT(qd_try_, __LINE__))
// Evaluate a PyStatus-like expression and return its error on failure.
#define QD_CHECK(expr)                                           \
  do {                                                           \
    auto qd_check_r = (expr);                                    \
    if (!qd_check_r.ok()) return std::move(qd_check_r).error();  \
  } while (0)

// ---------------------------------------------------------------------------
// Shared payloads. Each starts with a plain reference count.

// Payload memory: every payload's new and delete go through the per-thread
// free lists of py_alloc.h.
struct PyObj {
  static void* operator new(size_t size) { return py_obj_alloc(size); }
  // Sized: the virtual destructor hands over the size of the payload's own type.
  static void operator delete(void* block, size_t size) noexcept { py_obj_free(block, size); }

  uint32_t refs = 1;
  PyObj() = default;
  PyObj(const PyObj&) = delete;
  PyObj& operator=(const PyObj&) = delete;
  virtual ~PyObj() = default;
};

class PyValue;

// A signed reader count; -1 while a writer holds the container. Our own
// operations read first and write last, so they never conflict; a conflict
// is a defect of the caller.
struct PyBorrowFlag {
  int32_t count = 0;
};

// RAII read borrow of a list, dict or set payload.
class PySharedBorrow {
 public:
  explicit PySharedBorrow(PyBorrowFlag& f) : f_(f) { ++f_.count; }
  ~PySharedBorrow() { --f_.count; }
  PySharedBorrow(const PySharedBorrow&) = delete;
  PySharedBorrow& operator=(const PySharedBorrow&) = delete;

 private:
  PyBorrowFlag& f_;
};

// RAII exclusive borrow for a change in place.
class PyExclusiveBorrow {
 public:
  explicit PyExclusiveBorrow(PyBorrowFlag& f) : f_(f), saved_(f.count) { f_.count = -1; }
  ~PyExclusiveBorrow() { f_.count = saved_ < 0 ? 0 : saved_; }
  PyExclusiveBorrow(const PyExclusiveBorrow&) = delete;
  PyExclusiveBorrow& operator=(const PyExclusiveBorrow&) = delete;

 private:
  PyBorrowFlag& f_;
  int32_t saved_;
};

struct PyBigIntObj;
struct PyFractionObj;
class PyStrObj;
struct PyListObj;
struct PyTupleObj;
class PyDictObj;
struct PySetObj;
struct PyFunctionObj;
struct PyPatternObj;  // defined by the regular-expression module
struct PyMatchObj;    // defined by the regular-expression module
struct PyMpfObj;      // defined in pympf.h

// ---------------------------------------------------------------------------
// The dynamic value.

class PyValue {
 public:
  PyValue() noexcept : tag_(PyTag::None) { u_.w[0] = 0; }
  // Copies, moves and drops are inline everywhere (GCC leaves them out of
  // line in the longer bodies): each is a tag test and a word or two.
  [[gnu::always_inline]] PyValue(const PyValue& o) noexcept : tag_(o.tag_) {
    copy_payload(o);
    if (is_shared()) ++u_.obj->refs;
  }
  [[gnu::always_inline]] PyValue(PyValue&& o) noexcept : tag_(o.tag_) {
    copy_payload(o);
    o.tag_ = PyTag::None;
  }
  PyValue& operator=(const PyValue& o) noexcept {
    if (o.is_shared()) ++o.u_.obj->refs;  // first: o may be owned by our old payload
    PyObj* old = is_shared() ? u_.obj : nullptr;
    tag_ = o.tag_;
    copy_payload(o);
    if (old && --old->refs == 0) delete old;
    return *this;
  }
  // Inline too: a sum's new float written over its old one (PyCalc's +=)
  // is then two stores.
  [[gnu::always_inline]] PyValue& operator=(PyValue&& o) noexcept {
    PyObj* old = is_shared() ? u_.obj : nullptr;
    tag_ = o.tag_;
    copy_payload(o);
    o.tag_ = PyTag::None;
    // Released last: o may live inside the payload we are dropping.
    if (old && --old->refs == 0) delete old;
    return *this;
  }
  [[gnu::always_inline]] ~PyValue() {
    // A shared payload's count dropped inline (a letter or a table entry,
    // dropped at every codon, is rarely its last holder), the payload freed
    // out of line; the branch laid aside, so that a float's drop in a long
    // float loop stays one test.
    if (is_shared()) [[unlikely]] {
      if (--u_.obj->refs == 0) release();
    }
  }
  void swap(PyValue& o) noexcept {
    PyValue tmp(std::move(o));
    o = std::move(*this);
    *this = std::move(tmp);
  }

  static PyValue none() { return PyValue(); }
  static PyValue from_bool(bool b) {
    PyValue v(PyTag::Bool);
    v.u_.b = b;
    return v;
  }
  static PyValue from_int(int64_t i) {
    PyValue v(PyTag::Int);
    v.u_.i = i;
    return v;
  }
  static PyValue from_float(double f) {
    PyValue v(PyTag::Float);
    v.u_.f = f;
    return v;
  }
  static PyValue from_complex(double re, double im) {
    PyValue v(PyTag::Complex);
    v.u_.c = {re, im};
    return v;
  }
  // Takes over one reference to `obj` (a new payload has refs == 1).
  static PyValue adopt(PyTag tag, PyObj* obj) {
    PyValue v(tag);
    v.u_.obj = obj;
    return v;
  }

  PyTag tag() const { return tag_; }
  bool is(PyTag t) const { return tag_ == t; }
  // Everything past Float holds a payload with a reference count.
  bool is_shared() const { return tag_ > PyTag::Float; }
  // bool or int: the integers that live inline.
  bool is_small_int() const { return tag_ == PyTag::Bool || tag_ == PyTag::Int; }
  // bool, int or big int.
  bool is_integral() const { return is_small_int() || tag_ == PyTag::BigInt; }

  bool as_bool() const { return u_.b; }
  // The value of a bool or int (True is 1).
  int64_t as_int() const { return tag_ == PyTag::Bool ? int64_t(u_.b) : u_.i; }
  double as_float() const { return u_.f; }
  double re() const { return u_.c.re; }
  double im() const { return u_.c.im; }
  PyObj* obj() const { return u_.obj; }
  bool same_object(const PyValue& o) const {
    return tag_ == o.tag_ && is_shared() && u_.obj == o.u_.obj;
  }
  // A payload this value alone holds: no one else can see it change.
  bool held_alone() const { return is_shared() && u_.obj->refs == 1; }

  // Typed payload access; the tag must match.
  const mpz_class& bigint() const;
  const mpq_class& fraction() const;
  const std::string& str() const;
  const PyStrObj& str_obj() const;
  PyListObj& list() const;
  PyTupleObj& tuple() const;
  PyDictObj& dict() const;
  PySetObj& set() const;
  PyFunctionObj& function() const;
  PyPatternObj& pattern() const;
  PyMatchObj& match() const;
  PyMpfObj& mpf() const;

 private:
  explicit PyValue(PyTag t) noexcept : tag_(t) { u_.w[0] = 0; }
  // Frees the payload whose last reference was dropped (py_value.cpp).
  void release() noexcept;
  // Word by word, the second word only for a complex: constructors write one
  // word, and a 16-byte copy of a just-written 8-byte value stalls on store
  // forwarding in chained arithmetic. Copied as bytes, whichever member
  // wrote them: reading a union member other than the one last written is
  // not allowed, and the payload's bytes are the value in every case.
  [[gnu::always_inline]] void copy_payload(const PyValue& o) noexcept {
    std::memcpy(&u_, &o.u_, sizeof(uint64_t));
    if (o.tag_ == PyTag::Complex) {
      std::memcpy(reinterpret_cast<char*>(&u_) + sizeof(uint64_t),
                  reinterpret_cast<const char*>(&o.u_) + sizeof(uint64_t), sizeof(uint64_t));
    }
  }

  PyTag tag_;
  union U {
    bool b;
    int64_t i;
    double f;
    struct {
      double re, im;
    } c;
    PyObj* obj;
    uint64_t w[2];
  } u_;
};

// The storage of the runtime's lists, tuples, dicts and argument lists: its
// blocks come from the payloads' free lists, so that the two items of a
// tuple or the three of a result dict cost no trip to the general heap.
template <class T>
struct PyPoolAllocator {
  using value_type = T;
  PyPoolAllocator() noexcept = default;
  template <class U>
  PyPoolAllocator(const PyPoolAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(py_obj_alloc(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { py_obj_free(p, n * sizeof(T)); }
  friend bool operator==(const PyPoolAllocator&, const PyPoolAllocator&) noexcept { return true; }
};

using PyValues = std::vector<PyValue, PyPoolAllocator<PyValue>>;
using PyPairs = std::vector<std::pair<PyValue, PyValue>, PyPoolAllocator<std::pair<PyValue, PyValue>>>;
using PyFn = std::function<PyResult<PyValue>(std::span<const PyValue>)>;

struct PyBigIntObj : PyObj {
  mpz_class v;  // always outside the signed 64-bit range
  explicit PyBigIntObj(mpz_class x) : v(std::move(x)) {}
};

struct PyFractionObj : PyObj {
  mpq_class v;  // reduced, denominator positive
  explicit PyFractionObj(mpq_class x) : v(std::move(x)) {}
};

class PyStrObj final : public PyObj {
 public:
  explicit PyStrObj(std::string t) : text(std::move(t)) {}
  explicit PyStrObj(std::string_view t) : text(t) {}  // copied once, in place
  // n copies of c, to be written over in place.
  PyStrObj(size_t n, char c) : text(n, c) {}

  // Whether every byte is ASCII, so that bytes are characters (an index,
  // a length, a slice read straight off the text): found at the first
  // question and kept, as a str's text does not change while more than one
  // value holds it (append, for its one holder, forgets the answer).
  bool is_ascii() const {
    if (ascii_ < 0) ascii_ = find_ascii();
    return ascii_ != 0;
  }
  // Whether it is ASCII with no lower-case letter, so that upper() gives
  // the text back as it is: found at the first question and kept as
  // is_ascii is (a yes answers that question too).
  bool is_upper_ascii() const {
    if (upper_ < 0) upper_ = find_upper_ascii();
    return upper_ != 0;
  }
  // More text at the end, for a str that one value alone holds (its text
  // changes under no one else's eyes; py_add_owned).
  void append(std::string_view more) {
    text.append(more);
    ascii_ = -1;
    upper_ = -1;
  }
  // For the maker of a text it knows to be ASCII (written byte by byte from
  // ASCII pieces): the answer kept without a scan.
  void know_ascii() { ascii_ = 1; }

 private:
  int8_t find_ascii() const;
  int8_t find_upper_ascii() const;
  // Before the text, in the header's spare bytes: no larger a payload.
  mutable int8_t ascii_ = -1;  // not yet known
  mutable int8_t upper_ = -1;  // not yet known

 public:
  std::string text;  // valid UTF-8
};
static_assert(sizeof(PyStrObj) == 48, "a str's payload stays in the 48-byte free list");

struct PyListObj : PyObj {
  PyBorrowFlag borrow;
  PyValues items;
  explicit PyListObj(PyValues v) : items(std::move(v)) {}
};

struct PyTupleObj : PyObj {
  PyValues items;
  explicit PyTupleObj(PyValues v) : items(std::move(v)) {}
};

// A dict's search by the text of a str key (PyDictObj::find_text): Undecided
// where a key of another type comes before the match, which only py_eq can
// settle.
enum class PyTextKey : uint8_t { Found, Missing, Undecided };

// A dict's pieces by byte, derived from its items (py_dict_text.h), and its
// drop: defined there, so that a dict needs only the pointer.
struct PyDictBytes;
struct PyDictBytesDrop {
  void operator()(PyDictBytes* bytes) const noexcept;
};

class PyDictObj : public PyObj {
 public:
  using Pairs = PyPairs;
  PyBorrowFlag borrow;
  explicit PyDictObj(Pairs v) : items_(std::move(v)) {}

  const Pairs& items() const { return items_; }  // insertion order, keys distinct
  // The pairs to change: a key added, removed or moved. The index by text
  // is dropped, to be made again once the new keys are searched often.
  Pairs& items_to_change() {
    drop_text_index();
    bytes_.reset();
    return items_;
  }
  // The value at place i, to replace; the keys and their index stay, the
  // pieces by byte (read from the values) go.
  PyValue& value_at(size_t i) {
    bytes_.reset();
    return items_[i].second;
  }

  // The pieces by byte that py_dict_bytes (py_dict_text.h) read from the
  // items, kept while they stay as they were; null before the first ask and
  // after a change.
  const PyDictBytes* kept_bytes() const { return bytes_.get(); }
  void keep_bytes(PyDictBytes* made) const { bytes_.reset(made); }

  // The value of the str key of this text (py_dict_text.h), the keys'
  // texts compared in place while they are strs: the place the last search
  // found tried first (`k in d` and then `d[k]` search once); a dict of up
  // to 16 keys read to its end; a dict of 8 keys or more searched by text 8
  // times since its keys last changed, and whose keys are all strs, gets an
  // index of its keys' hashes.
  PyTextKey find_text(std::string_view key, const PyValue** value) const;
  bool has_text_index() const { return text_index_ != nullptr; }

  // The keys of an index made of packed texts are at most this long.
  static constexpr size_t kPackedTextBytes = 7;
  // find_text for a dict whose index holds its keys' texts themselves
  // (every key a str of up to seven bytes: a codon table, a table of
  // letters): the key's bytes packed into one word, which is compared with
  // the slots' words, without the keys' strs read. Inline, for the look-up
  // of every codon; Undecided where the dict has no such index.
  [[gnu::always_inline]] PyTextKey find_packed_text(std::string_view key, const PyValue** value) const {
    return packed_text_index().find(key, value);
  }
  // The index of packed texts as a value of its own, for a loop that looks
  // up many keys: its place and size read once, not again after every byte
  // the loop writes (a char store may alias any field of the dict). Valid
  // while the dict's keys are unchanged.
  class PackedTextIndex {
   public:
    PackedTextIndex(const uint64_t* slots, uint32_t mask) : slots_(slots), mask_(mask) {}
    // Whether the dict has such an index; otherwise find is Undecided.
    bool exists() const { return slots_ != nullptr; }
    [[gnu::always_inline]] PyTextKey find(std::string_view key, const PyValue** value) const {
      if (slots_ == nullptr) return PyTextKey::Undecided;
      if (key.size() > kPackedTextBytes) return PyTextKey::Missing;
      const uint64_t word = packed_text(key);
      // A table's keys mostly sit in the slot their word hashes to: that
      // slot's match is the look-up's straight path, every other case (an
      // empty slot, a slot of another key) the search from that slot on.
      const size_t at = packed_slot(word, mask_);
      const uint64_t* slot = &slots_[2 * at];
      if (slot[0] == word && slot[1] != 0) [[likely]] {
        *value = reinterpret_cast<const PyValue*>(slot[1]);
        return PyTextKey::Found;
      }
      const PyValue* found = find_from(slots_, mask_, word, at);
      if (found == nullptr) return PyTextKey::Missing;
      *value = found;
      return PyTextKey::Found;
    }

   private:
    // The search from slot `at` on: the value's address at the slot of this
    // word, null at an empty one (an address of 0, whatever its word). Of
    // plain values, so that nothing of the look-up is kept in memory for it.
    [[gnu::noinline]] static const PyValue* find_from(const uint64_t* slots, uint32_t mask, uint64_t word,
                                                      size_t at);

    const uint64_t* slots_;
    uint32_t mask_;
  };
  [[gnu::always_inline]] PackedTextIndex packed_text_index() const {
    return {packed_slots_, text_index_mask_};
  }
  // A text of up to seven bytes as one word: its bytes from the lowest,
  // its length in the highest byte, so that two texts have the same word
  // exactly when they are the same text. Loads of four bytes or of single
  // bytes, none past the text's end.
  [[gnu::always_inline]] static uint64_t packed_text(std::string_view key) {
    const size_t n = key.size();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(key.data());
    if (n == 3) [[likely]] {
      // A codon: its first two bytes in one load, the word the shifts below
      // would make.
      uint16_t head;
      std::memcpy(&head, p, 2);
      return (uint64_t{3} << 56) | head | (uint64_t{p[2]} << 16);
    }
    uint64_t word = uint64_t{n} << 56;
    if (n >= 4) {
      uint32_t first, last;
      std::memcpy(&first, p, 4);
      std::memcpy(&last, p + n - 4, 4);
      // The two loads overlap by 8 - n bytes, the same bytes in both.
      return word | first | (uint64_t{last} << (8 * (n - 4)));
    }
    if (n > 0) word |= uint64_t{p[0]} | (uint64_t{p[n / 2]} << (8 * (n / 2))) | (uint64_t{p[n - 1]} << (8 * (n - 1)));
    return word;
  }

 private:
  void drop_text_index() {
    text_index_.reset();
    text_index_mask_ = 0;
    packed_slots_ = nullptr;
    text_scans_ = 0;
  }
  PyTextKey find_text_by_index(std::string_view key, const PyValue** value) const;
  void make_text_index() const;
  static size_t packed_slot(uint64_t word, uint32_t mask) {
    return static_cast<size_t>((word * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }

  // Only hints, each checked at its use: a wrong one costs a search, never
  // a wrong answer.
  mutable uint32_t text_hint_ = 0;
  mutable uint32_t text_scans_ = 0;  // searches by text since the keys changed, up to 8
  // Open addressing over a power of two of slots, at most half full (the
  // index of packed texts at most an eighth). In the index of hashes a slot
  // is one word: the hash's high 32 bits and the key's place + 1; 0 is
  // empty. In the index of packed texts a slot is two words: the key's
  // packed text and the address of its value (the pairs do not move while
  // the index lives: a change of keys drops it); an address of 0 is empty.
  mutable uint32_t text_index_mask_ = 0;
  mutable std::unique_ptr<uint64_t[]> text_index_;
  // The same slots when they hold packed texts, else null: a look-up tests
  // this one word for both whether there is an index and what kind it is.
  mutable const uint64_t* packed_slots_ = nullptr;
  mutable std::unique_ptr<PyDictBytes, PyDictBytesDrop> bytes_;
  Pairs items_;
};

struct PySetObj : PyObj {
  PyBorrowFlag borrow;
  PyValues items;  // insertion order, no two equal under py_eq
  explicit PySetObj(PyValues v) : items(std::move(v)) {}
};

struct PyFunctionObj : PyObj {
  PyFn fn;
  explicit PyFunctionObj(PyFn f) : fn(std::move(f)) {}
};

inline const mpz_class& PyValue::bigint() const { return static_cast<PyBigIntObj*>(u_.obj)->v; }
inline const mpq_class& PyValue::fraction() const { return static_cast<PyFractionObj*>(u_.obj)->v; }
inline const std::string& PyValue::str() const { return static_cast<PyStrObj*>(u_.obj)->text; }
inline const PyStrObj& PyValue::str_obj() const { return *static_cast<PyStrObj*>(u_.obj); }
inline PyListObj& PyValue::list() const { return *static_cast<PyListObj*>(u_.obj); }
inline PyTupleObj& PyValue::tuple() const { return *static_cast<PyTupleObj*>(u_.obj); }
inline PyDictObj& PyValue::dict() const { return *static_cast<PyDictObj*>(u_.obj); }
inline PySetObj& PyValue::set() const { return *static_cast<PySetObj*>(u_.obj); }
inline PyFunctionObj& PyValue::function() const { return *static_cast<PyFunctionObj*>(u_.obj); }

// ---------------------------------------------------------------------------
// Constructors (each takes ownership of what it is given).

PyValue py_str_new(std::string text);
// The longest text the two below copy in place, by a few fixed-size loads
// and stores into the str's own buffer: what std::string keeps inside itself
// in libstdc++ (libc++ keeps 22). A longer inner buffer changes nothing; a
// shorter one would cost each short str a heap block (py_value_test checks
// the library's).
inline constexpr size_t kPyShortStr = 15;
// A str of `a` followed by `b` (either may be empty), written straight into
// the new str's own text: str + str, a slice's gathered bytes. A text of up
// to kPyShortStr bytes, the stack keys and codons the bodies build by the
// thousand, is copied with a few fixed-size loads and stores, no call.
PyValue py_str_new_joined(std::string_view a, std::string_view b);
// A str of the bytes of `text` in reverse order (an ASCII text read
// backwards: s[::-1]); up to kPyShortStr bytes by the same fixed-size loads
// and stores, each word's bytes swapped.
PyValue py_str_new_reversed(std::string_view text);
// The text of the str `v` holds, taken by the caller, and `v` left None: the
// text moved out where `v` alone holds the str (no one else sees it go),
// copied otherwise.
std::string py_str_take_text(PyValue& v);
// A str of `text`, shared with earlier calls on this thread that gave the
// same text from the same address: the fixed names code writes at every
// call (a result's keys, an input's name) are made once per thread. A str
// cannot change, so sharing one is never seen, except by `is`.
PyValue py_str_cached(std::string_view text);
// py_str_cached for a text that stays where it is, unchanged, for the life
// of the program (a string literal): its address and length alone find it.
PyValue py_str_cached_static(std::string_view text);
PyValue py_list_new(PyValues items);
PyValue py_list_from_floats(std::span<const double> xs);
PyValue py_tuple_new(PyValues items);
PyValue py_dict_new(PyPairs pairs);
// A set of the given items, deduplicated with py_eq (first wins).
PyValue py_set_new(PyValues items);
PyValue py_function_new(PyFn fn);
// int when the value fits in signed 64 bits, else a big int (pyfrac.cpp).
PyValue py_int_from_bigint(const mpz_class& v);
// As py_int_from_bigint, but Unsupported "an integer beyond 64 bits" past
// 4,194,304 bits.
PyResult<PyValue> py_int_from_bigint_checked(const mpz_class& v);
// Wraps an already reduced rational.
PyValue py_fraction_new(mpq_class q);

inline PyValue py_value_clone(const PyValue& v) { return v; }

// ---------------------------------------------------------------------------
// Truth, iteration, in-place addition.

// bool(v), every kind (py_value.cpp).
bool py_truthy_general(const PyValue& v);
// None, bool, int and float inline: the answer of every check's test
// (isfinite's bool, a comparison's), without a call.
inline bool py_truthy(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::None: return false;
    case PyTag::Bool: return v.as_bool();
    case PyTag::Int: return v.as_int() != 0;
    case PyTag::Float: return v.as_float() != 0.0;  // NaN is true
    default: return py_truthy_general(v);
  }
}
// The items of a str (one str per character), list, tuple, dict (its keys)
// or set; Type "object is not iterable" otherwise.
PyResult<PyValues> py_iterate(const PyValue& v);

// A for-loop iterator: live over a list (its length is read at each step),
// a snapshot of the items over anything else.
class PyIter {
 public:
  std::optional<PyValue> next();

 private:
  friend PyResult<PyIter> py_iter_new(const PyValue& v);
  PyValue list_;  // live form when a list
  size_t index_ = 0;
  PyValues snapshot_;
};
PyResult<PyIter> py_iter_new(const PyValue& v);
inline std::optional<PyValue> py_iter_next(PyIter& it) { return it.next(); }

PyResult<PyValue> py_iadd(const PyValue& left, const PyValue& right);

// ---------------------------------------------------------------------------
// The per-thread step counter, budget and exhausted flag. The counter is
// absolute and never reset; the budget is an absolute counter value.

struct PyStepCells {
  uint64_t counter = 0;
  uint64_t budget = UINT64_MAX;
  bool exhausted = false;
};
inline PyStepCells& py_step_cells() {
  thread_local PyStepCells cells;
  return cells;
}
inline uint64_t& py_step_counter_cell() { return py_step_cells().counter; }
inline uint64_t& py_step_budget_cell() { return py_step_cells().budget; }
inline bool& py_step_exhausted_cell() { return py_step_cells().exhausted; }

// The end of the budget: sets the exhausted flag and gives the "work limit"
// error. Kept out of line so that counting a step stays small enough to be
// inlined at every operation.
[[gnu::cold, gnu::noinline]] PyStatus py_step_budget_ended();

// Counts one step; Unsupported "work limit" once the counter passes the budget.
// The counter keeps the step either way.
inline PyStatus py_count_step() {
  PyStepCells& c = py_step_cells();
  if (++c.counter > c.budget) [[unlikely]] return py_step_budget_ended();
  return PyOk{};
}

// Containers larger than this many items or bytes are refused with
// py_out_of_memory() before any allocation is tried.
inline constexpr uint64_t kPyMaxContainerSize = uint64_t(1) << 31;

}  // namespace qd
