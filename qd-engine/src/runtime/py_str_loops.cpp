// py_str_loops.cpp: the per-character loops of py_str_loops.h. Each fast
// path reads the table through its items: in a dict whose keys are all
// strs, a one-character key's own value is what subscripting with that
// character gives (a str equals only a str of the same text, and the keys
// are distinct). The pieces' loops take those values by byte from the dict
// itself, read once and kept until the dict changes (py_dict_bytes). A fast
// path hands its whole result back, its steps counted at once, or declines
// with nothing changed or counted, and the loop of the runtime's operations
// runs instead and fails where it would.
#include "runtime/py_str_loops.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "text/ascii.h"
#include "runtime/py_dict_text.h"
#include "runtime/py_ops.h"
#include "runtime/py_steps.h"
#include "text/unicode_text.h"

namespace qd {

PyStatus py_str_append_general(std::string& out, const PyValue& piece) {
  QD_CHECK(py_count_step());
  if (!piece.is(PyTag::Str)) return py_unsupported_operand("+");
  const std::string& more = piece.str();
  if (out.size() + more.size() > kPyMaxContainerSize) return py_out_of_memory();
  try {
    out += more;
  } catch (const std::bad_alloc&) {
    return py_out_of_memory();
  }
  return PyOk{};
}

#if defined(__x86_64__)
namespace {

// Whether the environment's QD_DISABLE_CPU_FEATURES (names separated by
// commas or blanks, in any case) names `feature`.
bool cpu_feature_disabled(std::string_view feature) {
  const char* listed = std::getenv("QD_DISABLE_CPU_FEATURES");
  if (listed == nullptr) return false;
  std::string_view rest = listed;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find_first_of(", "), rest.size());
    if (ascii_iequals(rest.substr(0, end), feature)) return true;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

}  // namespace
#endif

// Asked once: the processor does not change under a running program.
bool py_str_loops_use_avx2() {
#if defined(__x86_64__)
  static const bool yes = __builtin_cpu_supports("avx2") && !cpu_feature_disabled("avx2");
  return yes;
#else
  return false;
#endif
}

namespace {

// Whether every key of a dict is a str (see the file's comment).
bool keys_all_strs(const PyValue& table) {
  if (!table.is(PyTag::Dict)) return false;
  for (const auto& item : table.dict().items()) {
    if (!item.first.is(PyTag::Str)) return false;
  }
  return true;
}

// Which of the 256 byte values a table of one-character keys has an entry
// for: 32 bytes to clear where a table of 256 flags would take 256.
class ByteMask {
 public:
  bool has(unsigned char b) const { return (words_[b >> 6] >> (b & 63)) & 1; }
  void add(unsigned char b) { words_[b >> 6] |= uint64_t(1) << (b & 63); }

 private:
  std::array<uint64_t, 4> words_{};
};

// The pairs of a dict's items: each one-character ASCII key whose value is
// a one-character ASCII str other than a 0 (a key with any other value is
// left out, and a character that meets it goes to the loop of the
// runtime's operations); none where a key is not a str (see the file's
// comment).
void read_bytes(PyDictBytes& bytes, const PyDictObj& dict) {
  for (const auto& [key, value] : dict.items()) {
    if (!key.is(PyTag::Str)) return;
  }
  bytes.keys_all_strs = true;
  for (const auto& [key, value] : dict.items()) {
    const std::string& k = key.str();
    if (k.size() != 1 || static_cast<unsigned char>(k[0]) >= 0x80 || !value.is(PyTag::Str)) continue;
    const std::string& v = value.str();
    if (v.size() != 1 || v[0] == 0 || static_cast<unsigned char>(v[0]) >= 0x80) continue;
    if (bytes.count < bytes.keys.size()) {
      bytes.keys[bytes.count] = k[0];
      bytes.partners[bytes.count] = v[0];
    }
    ++bytes.count;
    bytes.to[static_cast<unsigned char>(k[0])] = v[0];
  }
  for (size_t low = 0; low < 16; ++low) bytes.key_by_low_bits[low] = static_cast<char>(0x80 | low);
  bytes.by_low_bits = true;
  for (size_t b = 0; b < 0x80; ++b) {
    if (bytes.to[b] == 0) continue;
    if (!(bytes.key_by_low_bits[b & 15] & 0x80)) bytes.by_low_bits = false;  // two keys share the bits
    bytes.key_by_low_bits[b & 15] = static_cast<char>(b);
    bytes.partner_by_low_bits[b & 15] = bytes.to[b];
  }
}

}  // namespace

void PyDictBytesDrop::operator()(PyDictBytes* bytes) const noexcept { delete bytes; }

const PyDictBytes* py_dict_bytes(const PyDictObj& dict) {
  if (const PyDictBytes* kept = dict.kept_bytes()) return kept;
  auto* made = new (std::nothrow) PyDictBytes;
  if (made == nullptr) return nullptr;
  read_bytes(*made, dict);
  dict.keep_bytes(made);
  return made;
}

namespace {

#if defined(__SSE2__)
// The sixteen bytes of x in the opposite order.
__m128i reverse_bytes(__m128i x) {
  x = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
  x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
  x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}

// The partners of the bytes sixteen at a time, key by key (the keys are
// distinct, so at most one matches a byte; a byte none matches is 0), or
// the bytes themselves with no keys (K = 0); how many bytes were written:
// all of them from sixteen on (the last block overlaps the one before and
// writes its bytes again), none below. `bad` is set where a byte had no partner (with keys) or is not
// ASCII (without): the check rides along, not a pass of its own. One loop
// for each count of keys and each direction, the keys' loop unrolled.
template <size_t K, bool kFromLast>
size_t wide_blocks_of(const PyDictBytes* p, const unsigned char* in, size_t n, char* o, bool& bad) {
  __m128i key_v[K > 0 ? K : 1], partner_v[K > 0 ? K : 1];
  for (size_t k = 0; k < K; ++k) {
    key_v[k] = _mm_set1_epi8(p->keys[k]);
    partner_v[k] = _mm_set1_epi8(p->partners[k]);
  }
  // High bits: a byte without a partner (0xff from the compare with 0) or,
  // without keys, a byte of a multi-byte character.
  __m128i flags = _mm_setzero_si128();
  auto block = [&](size_t i) {
    const unsigned char* const from = kFromLast ? in + n - i - 16 : in + i;
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if constexpr (K > 0) {
      __m128i acc = _mm_setzero_si128();
      for (size_t k = 0; k < K; ++k) {
        acc = _mm_or_si128(acc, _mm_and_si128(_mm_cmpeq_epi8(v, key_v[k]), partner_v[k]));
      }
      v = acc;
      flags = _mm_or_si128(flags, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    } else {
      flags = _mm_or_si128(flags, v);
    }
    if constexpr (kFromLast) v = reverse_bytes(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), v);
  };
  if (n < 16) return 0;
  for (size_t i = 0; i + 16 <= n; i += 16) block(i);
  if (n % 16 != 0) block(n - 16);
  bad = _mm_movemask_epi8(flags) != 0;
  return n;
}

// `loop` for the table's count of keys, as a constant (none: the bytes
// themselves, with no table); 0, nothing written, for a table without a
// key the wide loops take or with more keys than they take (the byte loop).
template <class Loop>
size_t for_key_count(const PyDictBytes* p, Loop loop) {
  using std::integral_constant;
  switch (p ? p->count : 0) {
    case 0: return p ? 0 : loop(integral_constant<size_t, 0>{});
    case 1: return loop(integral_constant<size_t, 1>{});
    case 2: return loop(integral_constant<size_t, 2>{});
    case 3: return loop(integral_constant<size_t, 3>{});
    case 4: return loop(integral_constant<size_t, 4>{});
    case 5: return loop(integral_constant<size_t, 5>{});
    case 6: return loop(integral_constant<size_t, 6>{});
    case 7: return loop(integral_constant<size_t, 7>{});
    case 8: return loop(integral_constant<size_t, 8>{});
    default: return 0;
  }
}

#if defined(__x86_64__)
// The same loop thirty-two bytes at a time, on a processor with AVX2 (the
// build targets the baseline x86-64, whose vectors are sixteen bytes): half
// the blocks of a sequence. Texts below thirty-two bytes take the loop
// above. Its own copy of the loop in the wider intrinsics: one loop for
// both widths would call the AVX2 intrinsics from code compiled for the
// baseline, which GCC refuses.
#define QD_AVX2 __attribute__((target("avx2")))

// The thirty-two bytes of x in the opposite order: each half reversed in
// place, then the halves swapped.
QD_AVX2 __m256i reverse_bytes_32(__m256i x) {
  const __m256i order = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  //
                                         15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  x = _mm256_shuffle_epi8(x, order);
  return _mm256_permute2x128_si256(x, x, 1);
}

template <size_t K, bool kFromLast>
QD_AVX2 size_t wide_blocks_32_of(const PyDictBytes* p, const unsigned char* in, size_t n, char* o,
                                 bool& bad) {
  __m256i key_v[K > 0 ? K : 1], partner_v[K > 0 ? K : 1];
  for (size_t k = 0; k < K; ++k) {
    key_v[k] = _mm256_set1_epi8(p->keys[k]);
    partner_v[k] = _mm256_set1_epi8(p->partners[k]);
  }
  __m256i flags = _mm256_setzero_si256();
  // The last block overlaps the one before where n is not a multiple of 32.
  for (size_t i = 0; i < n; i += 32) {
    const size_t at = i + 32 <= n ? i : n - 32;
    const unsigned char* const from = kFromLast ? in + n - at - 32 : in + at;
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    if constexpr (K > 0) {
      __m256i acc = _mm256_setzero_si256();
      for (size_t k = 0; k < K; ++k) {
        acc = _mm256_or_si256(acc, _mm256_and_si256(_mm256_cmpeq_epi8(v, key_v[k]), partner_v[k]));
      }
      v = acc;
      flags = _mm256_or_si256(flags, _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
    } else {
      flags = _mm256_or_si256(flags, v);
    }
    if constexpr (kFromLast) v = reverse_bytes_32(v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + at), v);
  }
  bad = _mm256_movemask_epi8(flags) != 0;
  return n;
}

// The same blocks for a table whose keys' low four bits all differ
// (PyDictBytes::by_low_bits): a byte's one possible key and its partner
// found by those bits, one shuffle each, where the loop above compares the
// byte with every key. A byte with the high bit set shuffles to 0, which is
// no partner.
template <bool kFromLast>
QD_AVX2 size_t wide_blocks_32_by_low_bits(const PyDictBytes* p, const unsigned char* in, size_t n, char* o,
                                          bool& bad) {
  const __m256i keys =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p->key_by_low_bits.data())));
  const __m256i partners = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p->partner_by_low_bits.data())));
  __m256i flags = _mm256_setzero_si256();
  for (size_t i = 0; i < n; i += 32) {
    const size_t at = i + 32 <= n ? i : n - 32;
    const unsigned char* const from = kFromLast ? in + n - at - 32 : in + at;
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i keyed = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(keys, v), v);
    __m256i piece = _mm256_and_si256(_mm256_shuffle_epi8(partners, v), keyed);
    flags = _mm256_or_si256(flags, _mm256_cmpeq_epi8(piece, _mm256_setzero_si256()));
    if constexpr (kFromLast) piece = reverse_bytes_32(piece);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + at), piece);
  }
  bad = _mm256_movemask_epi8(flags) != 0;
  return n;
}

#endif

size_t wide_blocks(const PyDictBytes* p, const unsigned char* in, size_t n, char* o, bool from_last,
                   bool& bad) {
#if defined(__x86_64__)
  if (n >= 32 && py_str_loops_use_avx2()) {
    if (p && p->by_low_bits) {
      return from_last ? wide_blocks_32_by_low_bits<true>(p, in, n, o, bad)
                       : wide_blocks_32_by_low_bits<false>(p, in, n, o, bad);
    }
    return for_key_count(p, [&](auto keys) {
      constexpr size_t K = decltype(keys)::value;
      return from_last ? wide_blocks_32_of<K, true>(p, in, n, o, bad) : wide_blocks_32_of<K, false>(p, in, n, o, bad);
    });
  }
#endif
  return for_key_count(p, [&](auto keys) {
    constexpr size_t K = decltype(keys)::value;
    return from_last ? wide_blocks_of<K, true>(p, in, n, o, bad) : wide_blocks_of<K, false>(p, in, n, o, bad);
  });
}
#endif

// The table as the fast loops take it: with no table, none; a dict's
// pieces by byte where its keys are all strs. False where the loop of the
// runtime's operations runs instead (not a dict, a key that is not a str,
// no memory for the pieces).
bool fast_table(const PyValue* table, const PyDictBytes*& p) {
  p = nullptr;
  if (table == nullptr) return true;
  if (!table->is(PyTag::Dict)) return false;
  p = py_dict_bytes(table->dict());
  return p != nullptr && p->keys_all_strs;
}

// The pieces of the n bytes at `in`, from the last when `from_last`, written
// to o: the table's partner of each byte, or with no table the byte itself.
// False where a byte has no one-character ASCII piece (its partner is 0: an
// ASCII text's own 0 byte is its piece only with no table) or, with no
// table, is a byte of a multi-byte character, where bytes are not
// characters: the loop of the runtime's operations then runs instead.
bool write_pieces(char* o, const unsigned char* in, size_t n, const PyDictBytes* p, bool from_last) {
  bool bad = false;
  size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) i = wide_blocks(p, in, n, o, from_last, bad);
#endif
  for (; i < n; ++i) {
    const unsigned char b = in[from_last ? n - 1 - i : i];
    const char piece = p ? p->to[b] : char(b);
    o[i] = piece;
    bad |= p ? piece == '\0' : b >= 0x80;
  }
  return !bad;
}

// The whole loop on the bytes of an ASCII text, where every character has
// a one-character ASCII piece; false, with `out` as it was and nothing
// counted, otherwise or where the budget would end within.
bool append_each_fast(std::string& out, const PyValue& s, const PyValue* table, bool from_last) {
  const PyDictBytes* p;
  if (!s.is(PyTag::Str) || !fast_table(table, p)) return false;
  const std::string_view text = s.str();
  const size_t n = text.size(), start = out.size();
  if (n > kPyMaxContainerSize - start) return false;
  try {
    out.resize(start + n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const auto* const in = reinterpret_cast<const unsigned char*>(text.data());
  if (!write_pieces(out.data() + start, in, n, p, from_last) || !py_count_steps_if_within(n)) {
    out.resize(start);
    return false;
  }
  return true;
}

// The same loop from the empty str, written straight into the new str's own
// text: no buffer of our own to hand over, and the str knows it is ASCII.
// None where the loop of the runtime's operations runs instead.
PyValue str_of_each_fast(const PyValue& s, const PyValue* table, bool from_last) {
  const PyDictBytes* p;
  if (!s.is(PyTag::Str) || !fast_table(table, p)) return PyValue::none();
  const std::string_view text = s.str();
  const size_t n = text.size();  // a str's length is within the container limit
  PyStrObj* obj;
  try {
    // A short text in the str's own inner buffer, filled at its full length
    // (a fixed-length fill is written inline).
    obj = new PyStrObj(std::max(n, kPyShortStr), '\0');
  } catch (const std::bad_alloc&) {
    return PyValue::none();
  }
  PyValue out = PyValue::adopt(PyTag::Str, obj);
  const auto* const in = reinterpret_cast<const unsigned char*>(text.data());
  if (!write_pieces(obj->text.data(), in, n, p, from_last) || !py_count_steps_if_within(n)) {
    return PyValue::none();
  }
  if (n < kPyShortStr) obj->text.resize(n);
  obj->know_ascii();
  return out;
}

// The whole sum on the bytes of an ASCII text whose every character has a
// float entry, in the loop's order (the runtime's float sum is the IEEE
// sum); false, with nothing changed or counted, otherwise or where the
// budget would end within.
bool sum_each_fast(PyValue& total, const PyValue& s, const PyValue& table) {
  if (!total.is(PyTag::Float) || !s.is(PyTag::Str) || !keys_all_strs(table)) return false;
  const std::string_view text = s.str();
  std::array<double, 256> value;  // read only where `known` has the byte
  ByteMask known;
  for (const auto& [key, v] : table.dict().items()) {
    const std::string& k = key.str();
    if (k.size() != 1 || static_cast<unsigned char>(k[0]) >= 0x80 || !v.is(PyTag::Float)) continue;
    value[static_cast<unsigned char>(k[0])] = v.as_float();
    known.add(static_cast<unsigned char>(k[0]));
  }
  double t = total.as_float();
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (!known.has(b)) return false;  // a multi-byte character's bytes are never known
    t += value[b];
  }
  if (!py_count_steps_if_within(text.size())) return false;
  total = PyValue::from_float(t);
  return true;
}

// text[j:j + 3] for 0 <= j, as Python slices: clamped to the text's end.
std::string_view codon_at(std::string_view text, uint64_t j) {
  const size_t a = std::min<uint64_t>(j, text.size());
  return {text.data() + a, std::min<size_t>(3, text.size() - a)};
}

// The codons' loop where the table's index by packed texts finds every
// codon and each piece is one character: the pieces written in place and
// the two steps a codon counted at once. False, with `out` as it was and
// nothing counted, otherwise or where the budget would end within.
bool append_codons_fast(std::string& out, std::string_view text, const PyValue& table, int64_t from,
                        int64_t to) {
  if (!table.is(PyTag::Dict) || from < 0 || to <= from) return false;
  const PyDictObj::PackedTextIndex index = table.dict().packed_text_index();
  if (!index.exists()) return false;
  const uint64_t count = (uint64_t(to) - uint64_t(from) + 2) / 3;
  const size_t start = out.size();
  if (count > kPyMaxContainerSize - start) return false;
  try {
    out.resize(start + count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  char* o = out.data() + start;
  for (uint64_t k = 0; k < count; ++k) {
    const PyValue* piece = nullptr;
    if (index.find(codon_at(text, uint64_t(from) + 3 * k), &piece) != PyTextKey::Found ||
        !piece->is(PyTag::Str) || piece->str().size() != 1) {
      out.resize(start);
      return false;
    }
    o[k] = piece->str()[0];
  }
  if (!py_count_steps_if_within(2 * count)) {
    out.resize(start);
    return false;
  }
  return true;
}

}  // namespace

namespace {

// The loop of the runtime's operations behind the fast paths.
PyStatus append_each_by_operations(std::string& out, const PyValue& s, const PyValue* table,
                                   bool from_last) {
  QD_TRY(const PyValues items, py_iterate(s));
  const size_t n = items.size();
  for (size_t k = 0; k < n; ++k) {
    const PyValue& c = items[from_last ? n - 1 - k : k];
    if (table == nullptr) {
      QD_CHECK(py_str_append(out, c));
      continue;
    }
    QD_TRY(const PyValue piece, py_getitem(*table, c));
    QD_CHECK(py_str_append(out, piece));
  }
  return PyOk{};
}

}  // namespace

PyStatus py_str_append_each(std::string& out, const PyValue& s, const PyValue* table, bool from_last) {
  if (append_each_fast(out, s, table, from_last)) return PyOk{};
  return append_each_by_operations(out, s, table, from_last);
}

PyResult<PyValue> py_str_of_each(const PyValue& s, const PyValue* table, bool from_last) {
  PyValue made = str_of_each_fast(s, table, from_last);
  if (made.is(PyTag::Str)) return made;
  std::string out;
  QD_CHECK(append_each_by_operations(out, s, table, from_last));
  return py_str_new(std::move(out));
}

PyStatus py_str_append_codons(std::string& out, std::string_view text, const PyValue& table, int64_t from,
                              int64_t to) {
  if (append_codons_fast(out, text, table, from, to)) return PyOk{};
  // Negative starts are not the loop's (Python would slice from the end).
  for (int64_t j = std::max<int64_t>(from, 0); j < to;) {
    // The slice's end, counted; the slice itself is the codon at j, clamped.
    QD_CHECK(py_add(PyValue::from_int(j), PyValue::from_int(3)));
    QD_TRY(const PyDictValueRef piece, py_dict_get_text_ref(table, codon_at(text, uint64_t(j))));
    QD_CHECK(py_str_append(out, *piece));
    if (__builtin_add_overflow(j, 3, &j)) break;
  }
  return PyOk{};
}

PyStatus py_str_extend_run(PyValue& s, const PyValue& source, size_t from, size_t n) {
  const std::string_view run = std::string_view(source.str()).substr(from, n);
  const PyStepCells& c = py_step_cells();
  const bool budget_holds = c.counter <= c.budget && c.budget - c.counter >= run.size();
  // All of the source's text asks the source, which keeps the answer.
  const bool whole = run.size() == source.str().size();
  const bool ascii = whole ? source.str_obj().is_ascii() : is_ascii_text(run);
  if (s.is(PyTag::Str) && budget_holds && ascii && run.size() <= kPyMaxContainerSize - s.str().size()) {
    bool made = true;
    try {
      if (s.str().empty() && whole) {
        s = source;
      } else if (s.held_alone()) {
        static_cast<PyStrObj*>(s.obj())->append(run);  // unchanged if it throws
      } else {
        s = py_str_new_joined(s.str(), run);
      }
    } catch (const std::bad_alloc&) {
      made = false;  // the additions below fail where they would
    }
    if (made && py_count_steps_if_within(run.size())) return PyOk{};
  }
  QD_TRY(const PyValues chars, py_iterate(py_str_new(std::string(run))));
  for (const PyValue& ch : chars) {
    QD_TRY(s, py_add(s, ch));
  }
  return PyOk{};
}

PyStatus py_sum_each(PyValue& total, const PyValue& s, const PyValue& table) {
  if (sum_each_fast(total, s, table)) return PyOk{};
  QD_TRY(PyIter it, py_iter_new(s));
  while (std::optional<PyValue> c = it.next()) {
    QD_TRY(const PyValue v, py_getitem(table, *c));
    QD_TRY(total, py_iadd(total, v));
  }
  return PyOk{};
}

}  // namespace qd
