// dna_rna.h: the procedure bodies of the topic "DNA and RNA":
// quantification by absorbance, copy number, oligonucleotide weight and
// extinction, ligation, libraries and coverage, mutation rate, melting
// temperatures and the sequence tools (GC content, reverse complement,
// transcription, translation, open reading frames).
//
//   PyResult<PyValue> r = cmb::proc_tm_wallace(qd::py_str_new("ACGTTGCAATGCCGTA"));
//   // {'Tm': 48.0, 'AT': 8, 'GC': 8}
//
// Each body takes its inputs as runtime values in SI units, in the order of
// the pack's inputs (an absent optional input is None, and the body applies
// its default), checks them, computes through the runtime's counted
// operators and returns its result dict with every float rounded to 12
// significant digits; sequences come back as strs and counts, lengths and
// positions as ints. A sequence is cleaned first: upper case, plain spaces
// dropped, only A, C, G, T or U, never T and U together. A refused input is a
// Value error whose text is the user's message.
#pragma once

#include <span>

#include "dispatch.h"
#include "runtime/py.h"

namespace cmb {

// The rows of this topic, one per body below.
std::span<const BioProcedure> dna_rna_procedures();

// --- quantification --------------------------------------------------------------

// A260 absorbance, molecule "dsDNA", "ssDNA" or "RNA" (exact spelling),
// dilution (None: 1.0), l the path in m (None: 0.01), V in m^3 or None.
// Keys: c (kg/m^3), c_ug_mL, and with V mass_ug.
qd::PyResult<qd::PyValue> proc_nucleic_acid_a260(const qd::PyValue& A260,
                                                 const qd::PyValue& molecule,
                                                 const qd::PyValue& dilution,
                                                 const qd::PyValue& l, const qd::PyValue& V);

// Absorbances; A230 may be None, A320 (None: 0.0) is the background.
// Keys: ratio_260_280, and with A230 ratio_260_230.
qd::PyResult<qd::PyValue> proc_absorbance_ratios(const qd::PyValue& A260, const qd::PyValue& A280,
                                                 const qd::PyValue& A230,
                                                 const qd::PyValue& A320);

// m in kg, n an int (bases or base pairs), molecule as above.
// Keys: MW (kg/mol), MW_g_mol, pmol, copies.
qd::PyResult<qd::PyValue> proc_dna_copy_number(const qd::PyValue& m, const qd::PyValue& n,
                                               const qd::PyValue& molecule);

// A DNA oligo. Keys: eps (m^2/mol), eps_L_mol_cm, ug_per_A260, nmol_per_A260.
qd::PyResult<qd::PyValue> proc_oligo_extinction_coefficient(const qd::PyValue& seq);

// Absorbances at 280 and 260 nm. Keys: protein (kg/m^3), protein_mg_mL,
// ratio_280_260 (0.0 when A260 is 0).
qd::PyResult<qd::PyValue> proc_warburg_christian(const qd::PyValue& A280, const qd::PyValue& A260);

// A280, eps in m^2/mol, MW in kg/mol or None, l in m (None: 0.01).
// Keys: c (mol/m^3), c_uM, and with MW c_mg_mL.
qd::PyResult<qd::PyValue> proc_protein_concentration_a280(const qd::PyValue& A280,
                                                          const qd::PyValue& eps,
                                                          const qd::PyValue& MW,
                                                          const qd::PyValue& l);

// --- cloning, libraries and mutation ----------------------------------------------

// m_vector in kg, L_vector and L_insert ints (bp), ratio insert:vector.
// Keys: m_insert (kg), m_insert_ng, vector_fmol, insert_fmol.
qd::PyResult<qd::PyValue> proc_ligation_insert_mass(const qd::PyValue& m_vector,
                                                    const qd::PyValue& L_vector,
                                                    const qd::PyValue& L_insert,
                                                    const qd::PyValue& ratio);

// G and I in bp, P a probability. Keys: clones_exact, clones (an int).
qd::PyResult<qd::PyValue> proc_library_size(const qd::PyValue& G, const qd::PyValue& I,
                                            const qd::PyValue& P);

// L (bp) and N (reads) ints, G in bp.
// Keys: coverage, fraction_uncovered, bases_uncovered, contigs.
qd::PyResult<qd::PyValue> proc_genome_coverage(const qd::PyValue& L, const qd::PyValue& N,
                                               const qd::PyValue& G);

// n0 cultures without mutants of n (ints), Nt cells per culture.
// Keys: p0, m, mutation_rate.
qd::PyResult<qd::PyValue> proc_mutation_rate_p0(const qd::PyValue& n0, const qd::PyValue& n,
                                                const qd::PyValue& Nt);

// --- oligonucleotides and melting temperatures --------------------------------------

// DNA or RNA, strands "single" or "double".
// Keys: MW (kg/mol), MW_g_mol, MW_hydroxyl_g_mol.
qd::PyResult<qd::PyValue> proc_oligo_molecular_weight(const qd::PyValue& seq,
                                                      const qd::PyValue& strands);

// DNA. Keys: Tm (degC), AT, GC (ints).
qd::PyResult<qd::PyValue> proc_tm_wallace(const qd::PyValue& seq);

// DNA of 14 nt or more. Keys: Tm (degC), gc_percent, length (an int).
qd::PyResult<qd::PyValue> proc_tm_basic(const qd::PyValue& seq);

// DNA of 14 nt or more, Na in mol/m^3. Keys: Tm (degC), gc_percent, salt_term.
qd::PyResult<qd::PyValue> proc_tm_salt_adjusted(const qd::PyValue& seq, const qd::PyValue& Na);

// DNA of 2 nt or more; Na, c1 and c2 in mol/m^3.
// Keys: Tm (degC), dH (kcal/mol), dS (cal/(mol K)), dG37 (kcal/mol).
qd::PyResult<qd::PyValue> proc_tm_nearest_neighbor(const qd::PyValue& seq, const qd::PyValue& Na,
                                                   const qd::PyValue& c1,
                                                   const qd::PyValue& c2);

// --- sequences -------------------------------------------------------------------------

// DNA or RNA. Keys: gc_fraction, gc_percent, length, G, C, A, T_or_U.
qd::PyResult<qd::PyValue> proc_gc_content(const qd::PyValue& seq);

// DNA or RNA. Keys: reverse_complement, complement, reverse (strs).
qd::PyResult<qd::PyValue> proc_reverse_complement(const qd::PyValue& seq);

// DNA, strand "coding" or "template". Keys: mRNA (a str), length.
qd::PyResult<qd::PyValue> proc_transcribe(const qd::PyValue& seq, const qd::PyValue& strand);

// DNA or RNA, read in frame 1. Keys: protein, full_translation (strs),
// length_aa, stops.
qd::PyResult<qd::PyValue> proc_translate(const qd::PyValue& seq);

// DNA, min_aa an int. Keys: strand ("+" or "-"), start, end, length_nt,
// length_aa, protein, n_orfs.
qd::PyResult<qd::PyValue> proc_orf_finder(const qd::PyValue& seq, const qd::PyValue& min_aa);

}  // namespace cmb
