// sequence.h: the DNA and RNA sequence helpers of the procedures: cleaning
// a typed sequence, the base-pair tables, the reverse complement and the
// standard genetic code.
//
//   QD_TRY(PyValue cleaned, bio_clean_sequence(seq, PyValue::from_bool(true),
//                                              PyValue::from_bool(true)));
//   // cleaned is the tuple (text, is_rna): " acgt " gives ("ACGT", False).
//   QD_TRY(PyValue rc, bio_reverse_complement(text, is_rna));   // "ACGT"
//
// A failed cleaning is a Value error whose sentence the user sees. The
// tables are per-thread dicts, built on a thread's first access and only
// ever read.
#pragma once

#include <string>

#include "runtime/py.h"

namespace cmb {

// The sequence as a tuple (cleaned text, is_rna). Upper-cases `seq`, drops
// plain spaces (U+0020 only) and checks, in this order, with these messages:
//   not a str                         "give the sequence as letters"
//   a character not A, C, G, T, U     "the sequence may contain only A, C, G, T or U"
//   nothing left                      "the sequence is empty"
//   both T and U                      "a sequence cannot contain both T and U"
//   U while allow_rna is false        "give a DNA sequence (A, C, G, T)"
//   T while allow_dna is false        "give an RNA sequence (A, C, G, U)"
// is_rna is true exactly when the text holds a U; a text with neither T nor U
// counts as DNA. The flags are read by truth value.
qd::PyResult<qd::PyValue> bio_clean_sequence(const qd::PyValue& seq, const qd::PyValue& allow_rna,
                                             const qd::PyValue& allow_dna);

// The complement of `seq` read backwards, so that it reads 5' to 3' on the
// other strand; the RNA pairs when is_rna is true by truth value, else the
// DNA pairs. A letter without a pair gives the Key error of the lookup.
qd::PyResult<qd::PyValue> bio_reverse_complement(const qd::PyValue& seq, const qd::PyValue& is_rna);

// {"A": "T", "T": "A", "G": "C", "C": "G"}
qd::PyResult<qd::PyValue> bio_dna_complement_table();
// {"A": "U", "U": "A", "G": "C", "C": "G"}
qd::PyResult<qd::PyValue> bio_rna_complement_table();
// The letter of each DNA base in the mRNA: {"A": "A", "C": "C", "G": "G",
// "T": "U"}.
qd::PyResult<qd::PyValue> bio_transcription_table();
// The standard genetic code: 64 DNA codons (T, never U) to the one-letter
// amino-acid code, "*" for the stops TAA, TAG and TGA; keys in the order
// TTT, TTC, TTA, TTG, TCT, ..., GGG (bases ordered T, C, A, G).
qd::PyResult<qd::PyValue> bio_genetic_code_table();

}  // namespace cmb
