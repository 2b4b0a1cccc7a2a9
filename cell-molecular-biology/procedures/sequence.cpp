#include "sequence.h"

#include <array>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_str_loops.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;

namespace {

// How many bytes of a str's text from `at` on are bases: the C library's
// span, many bytes a step (the text ends in a 0, which is no base).
size_t leading_bases(const std::string& text, size_t at) {
  return std::strspn(text.c_str() + at, "ACGTU");
}

PyValue pair_table(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  qd::PyPairs items;
  for (const auto& [key, value] : pairs) items.emplace_back(bio_text(key), bio_text(value));
  return qd::py_dict_new(std::move(items));
}

PyValue build_genetic_code() {
  // NCBI translation table 1, codons in T, C, A, G order with the first
  // base slowest.
  static constexpr std::string_view kBases = "TCAG";
  static constexpr std::string_view kAminoAcids =
      "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
  qd::PyPairs items;
  items.reserve(64);
  size_t n = 0;
  for (char first : kBases) {
    for (char second : kBases) {
      for (char third : kBases) {
        items.emplace_back(bio_text(std::string{first, second, third}), bio_text(kAminoAcids.substr(n++, 1)));
      }
    }
  }
  return qd::py_dict_new(std::move(items));
}

}  // namespace

PyResult<PyValue> bio_dna_complement_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return pair_table({{"A", "T"}, {"T", "A"}, {"G", "C"}, {"C", "G"}}); });
}

PyResult<PyValue> bio_rna_complement_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return pair_table({{"A", "U"}, {"U", "A"}, {"G", "C"}, {"C", "G"}}); });
}

PyResult<PyValue> bio_transcription_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return pair_table({{"A", "A"}, {"C", "C"}, {"G", "G"}, {"T", "U"}}); });
}

PyResult<PyValue> bio_genetic_code_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get(build_genetic_code);
}

PyResult<PyValue> bio_clean_sequence(const PyValue& seq, const PyValue& allow_rna,
                                     const PyValue& allow_dna) {
  QD_CHECK(bio_require(seq.is(qd::PyTag::Str), "give the sequence as letters"));
  QD_TRY(const PyValue upper, qd::py_call_method(seq, "upper", {}));
  // for c in upper: skip a space, refuse anything but a base, s += c. The
  // bases up to the next other character are appended as one run of
  // additions; every accepted character is one ASCII byte, and any other
  // character, multi-byte ones included, is refused at its first byte.
  const std::string& text = upper.str();
  PyValue s = qd::py_str_cached_static("");
  for (size_t at = 0;;) {
    const size_t bases = leading_bases(text, at);
    QD_CHECK(qd::py_str_extend_run(s, upper, at, bases));
    at += bases;
    if (at == text.size()) break;
    // Only the plain space is a separator; a tab or line break is refused
    // with the other foreign characters.
    QD_CHECK(bio_require(text[at] == ' ', "the sequence may contain only A, C, G, T or U"));
    ++at;
  }
  QD_TRY(PyValue length, qd::py_len(s));
  QD_TRY(bool non_empty, qd::py_le(PyValue::from_int(1), length));
  QD_CHECK(bio_require(non_empty, "the sequence is empty"));
  QD_TRY(bool has_t, qd::py_contains(s, bio_text("T")));
  QD_TRY(bool has_u, qd::py_contains(s, bio_text("U")));
  // Before the flag tests: a mixed text is wrong whichever kind was asked for.
  QD_CHECK(bio_require(!(has_t && has_u), "a sequence cannot contain both T and U"));
  QD_CHECK(bio_require(qd::py_truthy(allow_rna) || !has_u, "give a DNA sequence (A, C, G, T)"));
  QD_CHECK(bio_require(qd::py_truthy(allow_dna) || !has_t, "give an RNA sequence (A, C, G, U)"));
  return qd::py_tuple_new({std::move(s), PyValue::from_bool(has_u)});
}

PyResult<PyValue> bio_reverse_complement(const PyValue& seq, const PyValue& is_rna) {
  QD_TRY(PyValue table,
         qd::py_truthy(is_rna) ? bio_rna_complement_table() : bio_dna_complement_table());
  QD_TRY(PyValue length, qd::py_len(seq));
  QD_CHECK(qd::py_sub(length, PyValue::from_int(1)));  // the first index, len(seq) - 1
  return qd::py_str_of_each(seq, &table, true);  // out = ""; out += table[seq[i]]
}

}  // namespace cmb
