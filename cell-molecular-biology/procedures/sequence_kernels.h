// sequence_kernels.h: the per-base loops of the sequence bodies on the bytes
// of a cleaned text (ASCII, so a byte is a character): pairing every base
// through a table, the reverse, the sum of a table's masses, and the count
// of each letter. Each gives exactly what its general loop gives (the same
// text, the same double, the same steps) or nothing, with nothing counted,
// and the caller then runs the general loop, which fails where it would.
//
//   if (std::optional<PyValue> rc = bio_reverse_complement_in_bytes(s, is_rna)) return *rc;
//   return bio_reverse_complement(s, is_rna);   // as bio_reverse_complement_either does
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/py.h"

namespace cmb {

// Per thread, on unless turned off: while off, every kernel declines and
// the bodies run their general loops, which is what the differential tests
// compare the kernels with.
bool& bio_sequence_kernels_on();

// bio_clean_sequence (sequence.h) for a str of ASCII letters and plain
// spaces that it accepts: its tuple (text, is_rna) taken apart, its steps (a
// str addition a letter, the length check) counted at once; none where it
// refuses the text (the general cleaner gives the error) or for any other
// character.
struct BioCleaned {
  qd::PyValue text;
  bool is_rna = false;
};
std::optional<BioCleaned> bio_clean_sequence_in_bytes(const qd::PyValue& seq,
                                                      const qd::PyValue& allow_rna,
                                                      const qd::PyValue& allow_dna);

// `for b in s: out += pairs[b]` (bio_append_text), one step a base, for a
// dict whose values are one-character ASCII strs; none where a base is not
// ASCII, has no such partner, or the budget would end within. With
// `reversed`, the bases are read from the last.
std::optional<std::string> bio_pair_bases_in_bytes(std::string_view s, const qd::PyValue& pairs,
                                                   bool reversed);

// `for i in range(len(s) - 1, -1, -1): out += s[i]`: its n + 1 steps (len(s)
// - 1 and the n additions) for a text of at most the container limit.
std::optional<std::string> bio_reverse_in_bytes(std::string_view s);

// `for ch in s: out += "U" if ch == "T" else ch` on a cleaned text: its n
// steps (the additions) for a text of at most the container limit.
std::optional<std::string> bio_transcribe_in_bytes(std::string_view s);

// bio_reverse_complement (sequence.h) for a str: its n + 1 steps (len(s) - 1
// and the n additions).
std::optional<qd::PyValue> bio_reverse_complement_in_bytes(const qd::PyValue& seq,
                                                           const qd::PyValue& is_rna);
// The reverse complement for a body: on the bytes where the kernel takes the
// text, by the general loop otherwise.
qd::PyResult<qd::PyValue> bio_reverse_complement_either(const qd::PyValue& seq, const qd::PyValue& is_rna);

// bio_oligo_mass (nucleic_tables.h) for a str whose bases are all in the
// table with float masses: its n + 3 steps (a sum a base, len - 1, the
// product with the water, the difference).
std::optional<qd::PyValue> bio_oligo_mass_in_floats(const qd::PyValue& seq,
                                                    const qd::PyValue& is_rna);

// The nearest-neighbour extinction sum of a text of two or more bases:
//   eps = 0.0
//   for i in range(n - 1): eps += pairs[s[i:i + 2]]
//   for i in range(1, n - 1): eps -= base[s[i]]
// where every key met is a str key of float value: its 3n - 2 steps (the
// two counts n - 1, each pair's index and addition, each inner base's
// subtraction).
std::optional<qd::PyValue> bio_extinction_sum_in_floats(std::string_view s, const qd::PyValue& pairs,
                                                        const qd::PyValue& base);

// How often each base letter (A, C, G, T, U) occurs in `s`, in one pass for
// all five, and whether s holds nothing else. Counting takes no steps.
struct BioBaseCounts {
  std::array<int64_t, 5> bases{};  // A, C, G, T, U
  bool only_bases = true;
  // s.count(letter) for an ASCII letter, where the pass can tell: any base,
  // or any other letter of a text of bases alone (0); none otherwise.
  // Inline: an optional that a call returns passes through memory, its flag
  // stored as a byte and read back as a word (a stalled load).
  std::optional<int64_t> of(char letter) const {
    switch (letter) {
      case 'A': return bases[0];
      case 'C': return bases[1];
      case 'G': return bases[2];
      case 'T': return bases[3];
      case 'U': return bases[4];
      default: break;
    }
    if (static_cast<unsigned char>(letter) >= 0x80 || !only_bases) return std::nullopt;
    return 0;
  }
};
// None while the kernels are off.
std::optional<BioBaseCounts> bio_base_counts(std::string_view s);

}  // namespace cmb
