// nucleic_tables.h: reference data of the nucleic-acid procedures and the
// molar mass of an oligonucleotide.
//
//   QD_TRY(PyValue masses, bio_nucleic_acid_mass_table());
//   QD_TRY(PyValue entry, qd::py_getitem(masses, qd::py_str_new("dsDNA")));
//   // entry is (617.96, 36.04): a 100 bp duplex weighs 617.96 * 100 + 36.04 g/mol.
//   QD_TRY(PyValue m, bio_oligo_mass(qd::py_str_new("ACGT"), PyValue::from_bool(false)));
//
// Units: masses in g/mol; extinction coefficients in L/(mol cm) at 260 nm;
// A260 factors in ug/mL of nucleic acid per absorbance unit over 1 cm. Every
// number is a float and every key a str. Each accessor gives the calling
// thread's own value (built on its first access, never changed), so a copy
// shares the payload and needs no lock.
#pragma once

#include "runtime/py.h"

namespace cmb {

// {"dsDNA": (617.96, 36.04), "ssDNA": (308.97, 18.02), "RNA": (320.5, 159.0)}:
// the molar mass of n base pairs (dsDNA) or n bases as first * n + second.
qd::PyResult<qd::PyValue> bio_nucleic_acid_mass_table();
// {"dsDNA": 50.0, "ssDNA": 33.0, "RNA": 40.0}
qd::PyResult<qd::PyValue> bio_a260_factor_table();
// Single-base extinction coefficients, keys A, C, G, T.
qd::PyResult<qd::PyValue> bio_base_extinction_table();
// Nearest-neighbour extinction coefficients, all 16 DNA dinucleotides keyed
// 5' base first ("AA", "AC", ..., "TT").
qd::PyResult<qd::PyValue> bio_nn_extinction_table();
// Nucleoside monophosphate masses: DNA keys A, C, G, T; RNA keys A, C, G, U.
qd::PyResult<qd::PyValue> bio_dna_nucleotide_mass_table();
qd::PyResult<qd::PyValue> bio_rna_nucleotide_mass_table();
// The HPO3 group, 79.979902 g/mol.
qd::PyResult<qd::PyValue> bio_phosphate_mass();
// Water, 18.0153 g/mol.
qd::PyResult<qd::PyValue> bio_water_mass();

// The summed nucleotide masses of `seq` (a cleaned sequence) less one water
// per phosphodiester bond, in g/mol: sum(table[b]) - (len(seq) - 1) * water,
// summed left to right from 0.0 and not rounded. The RNA table when is_rna
// is true by truth value, else the DNA table; a letter outside the chosen
// table gives the Key error of the lookup. No end group is added: the
// callers apply the phosphate themselves.
qd::PyResult<qd::PyValue> bio_oligo_mass(const qd::PyValue& seq, const qd::PyValue& is_rna);

}  // namespace cmb
