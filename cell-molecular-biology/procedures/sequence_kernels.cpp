// sequence_kernels.cpp: the sequence bodies' per-base loops on bytes, beside
// their general loops (sequence.cpp, nucleic_tables.cpp, dna_rna.cpp). A
// table is read once per kind of base, as the general loop would read it
// for that base; the steps are counted together, only when all of them fit
// in the budget, before any result is handed back.
#include "sequence_kernels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "byte_set.h"
#include "nucleic_tables.h"
#include "runtime/py_dict_text.h"
#include "runtime/py_steps.h"
#include "sequence.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;

namespace {

// table[c] for a byte c of a text, as the general loop reads it for that
// base; none where the byte is not a whole (ASCII) character, the key is
// missing or `take` declines the value.
template <class Take>
auto read_entry(const PyValue& table, char c, Take take) -> decltype(take(table)) {
  if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  const PyResult<PyValue> v = qd::py_dict_get_text(table, std::string_view(&c, 1));
  if (!v.ok()) return std::nullopt;
  return take(*v);
}

// A partner the kernel can write as one byte (never 0, which marks a base
// not looked up yet).
std::optional<char> one_ascii_char(const PyValue& v) {
  if (!v.is(qd::PyTag::Str) || v.str().size() != 1) return std::nullopt;
  const char c = v.str()[0];
  if (c == 0 || static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  return c;
}

std::optional<double> a_float(const PyValue& v) {
  if (!v.is(qd::PyTag::Float)) return std::nullopt;
  return v.as_float();
}

#if defined(__SSE2__)
// The sixteen bytes of x in the opposite order.
__m128i reverse_bytes(__m128i x) {
  x = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
  x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
  x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}
#endif

#if defined(__SSE2__)
// The blocks of pair_blocks for a table of K keys, the keys' loop unrolled.
template <size_t K>
size_t pair_blocks_of(const std::array<char, 8>& keys, const std::array<char, 8>& partners,
                      const unsigned char* in, size_t n, char* o, bool reversed) {
  __m128i key_v[K], partner_v[K];
  for (size_t k = 0; k < K; ++k) {
    key_v[k] = _mm_set1_epi8(keys[k]);
    partner_v[k] = _mm_set1_epi8(partners[k]);
  }
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const unsigned char* const from = reversed ? in + n - i - 16 : in + i;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // The keys are distinct, so at most one matches each byte; a byte that
    // none matches stays 0, as the byte loop writes it.
    __m128i acc = _mm_setzero_si128();
    for (size_t k = 0; k < K; ++k) {
      acc = _mm_or_si128(acc, _mm_and_si128(_mm_cmpeq_epi8(v, key_v[k]), partner_v[k]));
    }
    if (reversed) acc = reverse_bytes(acc);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), acc);
  }
  return i;
}
#endif

// The keys of a table that have a partner, and those partners, in
// the table's order; count goes past the arrays' size when there are more.
struct PairKeys {
  std::array<char, 8> keys{}, partners{};
  size_t count = 0;
  void add(char key, char partner) {
    if (count < keys.size()) {
      keys[count] = key;
      partners[count] = partner;
    }
    ++count;
  }
};

// The partners of the first bytes of the output, sixteen at a time, as the
// byte loop writes them (to[b] for each byte b, 0 where there is none);
// how many were written. A table of a few keys (a complement table has four
// or five) is matched key by key over the whole block; a larger one is left
// to the byte loop.
size_t pair_blocks(const PairKeys& table, const unsigned char* in, size_t n, char* o, bool reversed) {
#if defined(__SSE2__)
  if (n < 16 || table.count > table.keys.size()) return 0;
  const auto& keys = table.keys;
  const auto& partners = table.partners;
  switch (table.count) {
    case 1: return pair_blocks_of<1>(keys, partners, in, n, o, reversed);
    case 2: return pair_blocks_of<2>(keys, partners, in, n, o, reversed);
    case 3: return pair_blocks_of<3>(keys, partners, in, n, o, reversed);
    case 4: return pair_blocks_of<4>(keys, partners, in, n, o, reversed);
    case 5: return pair_blocks_of<5>(keys, partners, in, n, o, reversed);
    case 6: return pair_blocks_of<6>(keys, partners, in, n, o, reversed);
    case 7: return pair_blocks_of<7>(keys, partners, in, n, o, reversed);
    case 8: return pair_blocks_of<8>(keys, partners, in, n, o, reversed);
    default: return 0;  // no key: every partner is 0, which the byte loop writes
  }
#else
  (void)table, (void)in, (void)n, (void)o, (void)reversed;
  return 0;
#endif
}

// The partner of each base of s (from the last when reversed), read from
// a table of every one-character key's partner, each looked up as the
// general loop looks it up; none where a base has no partner there.
std::optional<std::string> paired(std::string_view s, const PyValue& pairs, bool reversed) {
  if (!bio_sequence_kernels_on() || !pairs.is(qd::PyTag::Dict) ||
      s.size() > qd::kPyMaxContainerSize) {
    return std::nullopt;
  }
  std::array<char, 256> to;  // read only where `partnered` holds the byte
  ByteSet partnered;
  PairKeys keys;             // the same partners, for the wide loop
  // With only strs for keys, a key's own value is what looking it up gives
  // (the keys are distinct); otherwise each is looked up as the loop would.
  const auto& items = pairs.dict().items;
  const bool only_texts =
      std::all_of(items.begin(), items.end(), [](const auto& kv) { return kv.first.is(qd::PyTag::Str); });
  for (const auto& [key, value] : items) {
    if (!key.is(qd::PyTag::Str) || key.str().size() != 1) continue;
    const char c = key.str()[0];
    const std::optional<char> p = !only_texts                             ? read_entry(pairs, c, one_ascii_char)
                                  : static_cast<unsigned char>(c) < 0x80 ? one_ascii_char(value)
                                                                          : std::nullopt;
    if (p) {
      to[static_cast<unsigned char>(c)] = *p;
      partnered.add(static_cast<unsigned char>(c));
      keys.add(c, *p);  // a dict's keys are distinct, so each byte comes once
    }
  }
  const size_t n = s.size();
  std::string out(n, '\0');
  char* const o = out.data();  // plain pointers, as in the cleaner
  const unsigned char* const in = reinterpret_cast<const unsigned char*>(s.data());
  auto partner = [&](unsigned char b) -> char { return partnered.has(b) ? to[b] : '\0'; };
  size_t i = pair_blocks(keys, in, n, o, reversed);
  if (reversed) {
    for (; i < n; ++i) o[i] = partner(in[n - 1 - i]);
  } else {
    for (; i < n; ++i) o[i] = partner(in[i]);
  }
  // A base without a partner wrote a 0.
  if (std::memchr(out.data(), 0, n) != nullptr) return std::nullopt;
  return out;
}

}  // namespace

bool& bio_sequence_kernels_on() {
  thread_local bool on = true;
  return on;
}

namespace {

// The cleaner's view of a byte: the upper-case letter for a base in either
// case (0 for any other byte), and what the byte is.
enum : uint8_t { kLetter = 1, kSpace = 2, kT = 4, kU = 8, kOther = 16 };
struct CleanByte {
  std::array<char, 256> letter{};
  std::array<uint8_t, 256> kind{};
};
constexpr CleanByte kCleanByte = [] {
  CleanByte m;
  m.kind.fill(kOther);
  for (const char c : std::string_view("ACGTU")) {
    const uint8_t kind = kLetter | (c == 'T' ? kT : 0) | (c == 'U' ? kU : 0);
    for (const char v : {c, char(c - 'A' + 'a')}) {
      m.letter[static_cast<unsigned char>(v)] = c;
      m.kind[static_cast<unsigned char>(v)] = kind;
    }
  }
  m.kind[' '] = kSpace;
  return m;
}();

}  // namespace

#if defined(__SSE2__)
namespace {

// Sixteen bytes tested at once for the upper-case bases: which of them are
// bases at all (a mask of the sixteen bits), and which are T and which U.
struct BaseBlock {
  int bases;
  __m128i is_t, is_u;
};
inline BaseBlock upper_case_base_block(const char* at) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  auto is = [&v](char base) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(base)); };
  const __m128i is_t = is('T'), is_u = is('U');
  const __m128i is_base =
      _mm_or_si128(_mm_or_si128(is('A'), is('C')), _mm_or_si128(is('G'), _mm_or_si128(is_t, is_u)));
  return {_mm_movemask_epi8(is_base), is_t, is_u};
}

}  // namespace
#endif

namespace {

// The kinds seen in a text of upper-case bases (A, C, G, T, U) alone, the
// usual text, which is its own cleaned text; nullopt at the first other
// byte.
std::optional<uint8_t> upper_case_bases(std::string_view in) {
  const char* const text = in.data();
  const size_t size = in.size();
  uint8_t seen = size > 0 ? kLetter : 0;
  size_t i = 0;
#if defined(__SSE2__)
  __m128i any_t = _mm_setzero_si128(), any_u = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    const BaseBlock block = upper_case_base_block(text + i);
    if (block.bases != 0xFFFF) return std::nullopt;
    any_t = _mm_or_si128(any_t, block.is_t);
    any_u = _mm_or_si128(any_u, block.is_u);
  }
  if (i < size) {
    // The last bytes as one block too: a longer text's last sixteen (a byte
    // tested twice changes nothing), a shorter one's copied and padded with
    // A, a base that is neither T nor U.
    char padded[16];
    if (size < 16) {
      std::memset(padded, 'A', sizeof padded);
      std::memcpy(padded, text, size);
    }
    const BaseBlock block = upper_case_base_block(size < 16 ? padded : text + size - 16);
    if (block.bases != 0xFFFF) return std::nullopt;
    any_t = _mm_or_si128(any_t, block.is_t);
    any_u = _mm_or_si128(any_u, block.is_u);
    i = size;
  }
  if (_mm_movemask_epi8(any_t) != 0) seen |= kT;
  if (_mm_movemask_epi8(any_u) != 0) seen |= kU;
#endif
  for (; i < size; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const uint8_t kind = kCleanByte.kind[b];
    if (!(kind & kLetter) || kCleanByte.letter[b] != text[i]) return std::nullopt;
    seen |= kind;
  }
  return seen;
}

// The cleaner's verdict on the kinds it saw in n letters, with its steps
// counted: false where the general cleaner refuses the text (or counts to
// the end of the budget), which then gives the error.
bool cleaned_text_accepted(uint8_t seen, size_t n, const PyValue& allow_rna, const PyValue& allow_dna) {
  const bool has_t = seen & kT, has_u = seen & kU;
  if (n == 0 || (has_t && has_u) || (has_u && !qd::py_truthy(allow_rna)) ||
      (has_t && !qd::py_truthy(allow_dna))) {
    return false;
  }
  // A str addition a letter, then 1 <= len(s).
  return qd::py_count_steps_if_within(n + 1);
}

}  // namespace

std::optional<BioCleaned> bio_clean_sequence_in_bytes(const PyValue& seq, const PyValue& allow_rna,
                                                      const PyValue& allow_dna) {
  if (!bio_sequence_kernels_on() || !seq.is(qd::PyTag::Str)) return std::nullopt;
  const std::string_view in = seq.str();
  // Already clean: the str itself, as strs cannot change, with no copy.
  if (const std::optional<uint8_t> seen = upper_case_bases(in)) {
    if (!cleaned_text_accepted(*seen, in.size(), allow_rna, allow_dna)) return std::nullopt;
    return BioCleaned{seq, (*seen & kU) != 0};
  }
  std::string cleaned(in.size(), '\0');  // every byte written at or before its own place
  // Through plain pointers: a char store may alias anything, so the
  // string's own pointer would be read again for every byte.
  char* const out = cleaned.data();
  const char* const text = in.data();
  const size_t size = in.size();
  size_t n = 0;
  uint8_t seen = 0;
  auto clean_bytes = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const unsigned char b = static_cast<unsigned char>(text[i]);
      const uint8_t kind = kCleanByte.kind[b];
      seen |= kind;
      out[n] = kCleanByte.letter[b];
      n += kind & kLetter;
    }
  };
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen upper-case bases (A, C, G, T, U), the usual text, are their own
  // cleaned letters; any other block goes byte by byte. n <= i throughout,
  // so a block stored at n stays inside the output.
  // The T and U bytes of the blocks taken whole, gathered for one test at the end.
  __m128i any_t = _mm_setzero_si128(), any_u = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    const BaseBlock block = upper_case_base_block(text + i);
    if (block.bases != 0xFFFF) {
      clean_bytes(i, i + 16);
      continue;
    }
    std::memcpy(out + n, text + i, 16);
    n += 16;
    seen |= kLetter;
    any_t = _mm_or_si128(any_t, block.is_t);
    any_u = _mm_or_si128(any_u, block.is_u);
  }
  if (_mm_movemask_epi8(any_t) != 0) seen |= kT;
  if (_mm_movemask_epi8(any_u) != 0) seen |= kU;
#endif
  clean_bytes(i, size);
  // A refused byte, or a character upper() might change: the general cleaner.
  if (seen & kOther) return std::nullopt;
  if (!cleaned_text_accepted(seen, n, allow_rna, allow_dna)) return std::nullopt;
  cleaned.resize(n);
  return BioCleaned{qd::py_str_new(std::move(cleaned)), (seen & kU) != 0};
}

std::optional<std::string> bio_pair_bases_in_bytes(std::string_view s, const PyValue& pairs,
                                                   bool reversed) {
  std::optional<std::string> out = paired(s, pairs, reversed);
  if (!out || !qd::py_count_steps_if_within(s.size())) return std::nullopt;
  return out;
}

std::optional<PyValue> bio_reverse_complement_in_bytes(const PyValue& seq, const PyValue& is_rna) {
  if (!seq.is(qd::PyTag::Str)) return std::nullopt;
  const PyResult<PyValue> table =
      qd::py_truthy(is_rna) ? bio_rna_complement_table() : bio_dna_complement_table();
  if (!table.ok()) return std::nullopt;
  const std::string_view s = seq.str();
  std::optional<std::string> out = paired(s, *table, true);
  // len(s) - 1, then a str addition a base.
  if (!out || !qd::py_count_steps_if_within(s.size() + 1)) return std::nullopt;
  return qd::py_str_new(*std::move(out));
}

std::optional<std::string> bio_reverse_in_bytes(std::string_view s) {
  if (!bio_sequence_kernels_on() || s.size() > qd::kPyMaxContainerSize ||
      !qd::py_count_steps_if_within(s.size() + 1)) {
    return std::nullopt;
  }
  const size_t n = s.size();
  std::string out(n, '\0');
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, swapped end for end.
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + n - i - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.data() + i), reverse_bytes(v));
  }
#endif
  // Eight bytes at a time, swapped end for end.
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + n - i - 8, 8);
    w = __builtin_bswap64(w);
    std::memcpy(out.data() + i, &w, 8);
  }
  for (; i < n; ++i) out.data()[i] = s[n - 1 - i];
  return out;
}

std::optional<std::string> bio_transcribe_in_bytes(std::string_view s) {
  if (!bio_sequence_kernels_on() || s.size() > qd::kPyMaxContainerSize ||
      !qd::py_count_steps_if_within(s.size())) {
    return std::nullopt;
  }
  std::string out(s);
  for (char& c : out) c = c == 'T' ? 'U' : c;
  return out;
}

namespace {

// A key of up to four bytes as one word, compared at once.
template <size_t Length>
uint32_t key_word(const char* bytes) {
  static_assert(Length <= sizeof(uint32_t));
  uint32_t w = 0;
  std::memcpy(&w, bytes, Length);
  return w;
}

// The float values of a table's str keys of one length, each key as its
// word, in the table's order (a dict's keys are distinct: the one match is
// the first). Empty when a key is not a str: a look-up might then meet
// another key equal to the text.
template <size_t Length>
std::vector<std::pair<uint32_t, double>> float_entries(const PyValue& table) {
  std::vector<std::pair<uint32_t, double>> out;
  if (!table.is(qd::PyTag::Dict)) return out;
  const auto& items = table.dict().items;
  out.reserve(items.size());
  for (const auto& [key, value] : items) {
    if (!key.is(qd::PyTag::Str)) return {};
    const std::string& k = key.str();
    if (k.size() != Length || !value.is(qd::PyTag::Float)) continue;
    out.emplace_back(key_word<Length>(k.data()), value.as_float());
  }
  return out;
}

template <size_t Length>
std::optional<double> entry_of(const std::vector<std::pair<uint32_t, double>>& entries,
                               const char* at) {
  const uint32_t w = key_word<Length>(at);
  for (const auto& [key, value] : entries) {
    if (key == w) return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PyValue> bio_extinction_sum_in_floats(std::string_view s, const PyValue& pairs,
                                                    const PyValue& base) {
  if (!bio_sequence_kernels_on() || s.size() < 2) return std::nullopt;
  const auto pair_values = float_entries<2>(pairs);
  const auto base_values = float_entries<1>(base);
  // In the body's order, on doubles: the runtime's float sum and
  // difference are the IEEE ones.
  double eps = 0.0;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    const std::optional<double> v = entry_of<2>(pair_values, s.data() + i);
    if (!v) return std::nullopt;  // not a float under a str key: the general path
    eps += *v;
  }
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    const std::optional<double> v = entry_of<1>(base_values, s.data() + i);
    if (!v) return std::nullopt;
    eps -= *v;
  }
  if (eps != eps) return std::nullopt;  // a NaN's sign follows the runtime's order
  if (!qd::py_count_steps_if_within(3 * s.size() - 2)) return std::nullopt;
  return PyValue::from_float(eps);
}

std::optional<PyValue> bio_oligo_mass_in_floats(const PyValue& seq, const PyValue& is_rna) {
  if (!bio_sequence_kernels_on() || !seq.is(qd::PyTag::Str)) return std::nullopt;
  const PyResult<PyValue> table = qd::py_truthy(is_rna) ? bio_rna_nucleotide_mass_table()
                                                         : bio_dna_nucleotide_mass_table();
  const PyResult<PyValue> water = bio_water_mass();
  if (!table.ok() || !table->is(qd::PyTag::Dict) || !water.ok() ||
      !water->is(qd::PyTag::Float)) {
    return std::nullopt;
  }
  const std::string_view s = seq.str();
  // With only strs for keys, a one-letter key's own float is what looking
  // that letter up gives (the keys are distinct): the table is read in one
  // pass. Any other base is looked up when first met. total += table[b] in
  // order, from the float 0.0: the runtime's float sum is the IEEE sum. The
  // masses are finite and positive, so no NaN arises.
  std::array<double, 256> mass;  // read only where known
  ByteSet known;
  const auto& items = table->dict().items;
  if (std::all_of(items.begin(), items.end(), [](const auto& kv) { return kv.first.is(qd::PyTag::Str); })) {
    for (const auto& [key, value] : items) {
      if (key.str().size() != 1 || static_cast<unsigned char>(key.str()[0]) >= 0x80) continue;
      if (const std::optional<double> m = a_float(value)) {
        const auto b = static_cast<unsigned char>(key.str()[0]);
        mass[b] = *m;
        known.add(b);
      }
    }
  }
  double total = 0.0;
  for (const char c : s) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (!known.has(b)) [[unlikely]] {
      const std::optional<double> m = read_entry(*table, c, a_float);
      if (!m) return std::nullopt;
      mass[b] = *m;
      known.add(b);
    }
    total += mass[b];
  }
  // (len - 1) * water: an int below 2^53 becomes its own double.
  const int64_t bonds = int64_t(s.size()) - 1;
  const double bond_water = double(bonds) * water->as_float();
  const double result = total - bond_water;
  if (result != result) return std::nullopt;  // a NaN's sign follows the runtime's order
  if (!qd::py_count_steps_if_within(s.size() + 3)) return std::nullopt;
  return PyValue::from_float(result);
}

qd::PyResult<PyValue> bio_reverse_complement_either(const PyValue& seq, const PyValue& is_rna) {
  if (std::optional<PyValue> rc = bio_reverse_complement_in_bytes(seq, is_rna)) return *std::move(rc);
  return bio_reverse_complement(seq, is_rna);
}

namespace {

// The slot of each byte in the counts: 0 to 4 for A, C, G, T and U, 5 for
// any other byte.
constexpr std::array<uint8_t, 256> kBaseSlot = [] {
  std::array<uint8_t, 256> slot{};
  slot.fill(5);
  slot['A'] = 0;
  slot['C'] = 1;
  slot['G'] = 2;
  slot['T'] = 3;
  slot['U'] = 4;
  return slot;
}();

}  // namespace

std::optional<BioBaseCounts> bio_base_counts(std::string_view s) {
  if (!bio_sequence_kernels_on()) return std::nullopt;
  // Six small counters rather than one per byte value: a primer's few bases
  // are counted in less time than a table of 256 takes to clear.
  std::array<int64_t, 6> n{};
  for (const char c : s) ++n[kBaseSlot[static_cast<unsigned char>(c)]];
  BioBaseCounts counts;
  std::copy_n(n.begin(), 5, counts.bases.begin());
  counts.only_bases = n[5] == 0;
  return counts;
}

}  // namespace cmb
