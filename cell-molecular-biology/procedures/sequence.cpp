#include "sequence.h"

#include <array>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_steps.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;

namespace {

PyValue pair_table(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  std::vector<std::pair<PyValue, PyValue>> items;
  for (const auto& [key, value] : pairs) items.emplace_back(bio_text(key), bio_text(value));
  return qd::py_dict_new(std::move(items));
}

PyValue build_genetic_code() {
  // NCBI translation table 1, codons in T, C, A, G order with the first
  // base slowest.
  static constexpr std::string_view kBases = "TCAG";
  static constexpr std::string_view kAminoAcids =
      "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
  std::vector<std::pair<PyValue, PyValue>> items;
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

PyResult<PyValue> bio_genetic_code_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get(build_genetic_code);
}

qd::PyStatus bio_append_text(std::string& out, const PyValue& piece) {
  QD_CHECK(qd::py_count_step());
  if (!piece.is(qd::PyTag::Str)) return qd::py_unsupported_operand("+");
  const std::string& more = piece.str();
  if (out.size() + more.size() > qd::kPyMaxContainerSize) return qd::py_out_of_memory();
  try {
    out += more;
  } catch (const std::bad_alloc&) {
    return qd::py_out_of_memory();
  }
  return qd::PyOk{};
}

PyResult<PyValue> bio_clean_sequence(const PyValue& seq, const PyValue& allow_rna,
                                     const PyValue& allow_dna) {
  QD_CHECK(bio_require(seq.is(qd::PyTag::Str), "give the sequence as letters"));
  QD_TRY(PyValue upper, qd::py_call_method(seq, "upper", {}));
  // Walked byte by byte: every accepted character is one ASCII byte and any
  // other character, multi-byte ones included, fails at its first byte, so
  // this reads the characters in order without a str per character. The
  // cleaned text is never longer than the text that came in.
  auto letter = [](char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T' || c == 'U'; };
  std::string cleaned;
  cleaned.reserve(upper.str().size());
  bool foreign = false;
  for (const char c : upper.str()) {
    // Only the plain space is a separator; a tab or line break is refused
    // with the other foreign characters.
    if (c == ' ') continue;
    if (!letter(c)) {
      foreign = true;
      break;
    }
    cleaned.push_back(c);
  }
  // Each accepted letter is a str addition, s += c, counted before the next
  // character is read: counted at once where the budget holds them all,
  // else one by one, so that the work limit stops at the very letter.
  if (!qd::py_count_steps_if_within(cleaned.size())) {
    for (size_t i = 0; i < cleaned.size(); ++i) QD_CHECK(qd::py_count_step());
  }
  QD_CHECK(bio_require(!foreign, "the sequence may contain only A, C, G, T or U"));
  PyValue s = qd::py_str_new(std::move(cleaned));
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
  QD_TRY(PyValue last_value, qd::py_sub(length, PyValue::from_int(1)));
  QD_TRY(int64_t last, qd::py_to_i64(last_value));
  // The bases once, in order: indexing a str by position walks its UTF-8
  // text from the start each time.
  QD_TRY(qd::PyValues bases, qd::py_iterate(seq));
  if (last >= int64_t(bases.size())) return qd::py_index_error();
  std::string out;
  for (int64_t i = last; i >= 0; --i) {
    QD_TRY(PyValue pair, qd::py_getitem(table, bases[size_t(i)]));
    QD_CHECK(bio_append_text(out, pair));
  }
  return qd::py_str_new(std::move(out));
}

}  // namespace cmb
