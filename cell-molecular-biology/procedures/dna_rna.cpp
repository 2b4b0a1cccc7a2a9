// dna_rna.cpp: quantification by absorbance, copy number, oligonucleotide
// weight and extinction, ligation, libraries and coverage, mutation rate,
// melting temperatures and the sequence tools.
//
//   PyResult<PyValue> r = bio_call("cmb_tm_wallace", {qd::py_str_new("ACGTTGCAATGCCGTA")});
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
//
// Every formula is computed on runtime values through the counted
// operators, in the association it is written with, so that its floats and
// its step count match the same body run by the Python runtime and the
// self-check's second run reproduces the first to the last bit. The
// sequence tools read the cleaned text's bytes as its characters (a cleaned
// text is ASCII) and compute their indices with the runtime's counted int
// operations, as the Python body does; their per-base loops are the
// runtime's (py_str_loops.h).
#include "topics.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "nn_thermo.h"
#include "nucleic_tables.h"
#include "runtime/py_calc.h"
#include "runtime/py_dict_text.h"
#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_str_chars.h"
#include "runtime/py_str_loops.h"
#include "sequence.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyTag;
using qd::PyValue;

namespace {

// An optional input's value, or its default when it is absent.
PyValue or_default(const PyValue& v, double fallback) {
  return bio_is_none(v) ? PyValue::from_float(fallback) : v;
}

// The cleaned text and whether it is RNA (it holds a U).
struct Cleaned {
  PyValue s;
  PyValue is_rna;
};

PyResult<Cleaned> clean(const PyValue& seq, bool allow_rna, bool allow_dna) {
  QD_TRY(PyValue pair,
         bio_clean_sequence(seq, PyValue::from_bool(allow_rna), PyValue::from_bool(allow_dna)));
  QD_TRY(PyValue s, qd::py_getitem(pair, PyValue::from_int(0)));
  QD_TRY(PyValue is_rna, qd::py_getitem(pair, PyValue::from_int(1)));
  return Cleaned{std::move(s), std::move(is_rna)};
}

// table[key] for a key given as bytes of a cleaned text (s[i:i + 2], a
// codon): a cleaned text is ASCII, so its bytes are its characters.
[[gnu::always_inline]] inline PyResult<PyValue> lookup(const PyValue& table, std::string_view key) {
  return qd::py_dict_get_text(table, key);
}

// table[key] as lookup gives it, the value left where the table holds it:
// for a loop that only compares it or appends it.
[[gnu::always_inline]] inline PyResult<qd::PyDictValueRef> lookup_in_place(const PyValue& table,
                                                                          std::string_view key) {
  return qd::py_dict_get_text_ref(table, key);
}

// s.count(letter)
PyCalc count(const PyValue& s, std::string_view letter) {
  const PyValue arg = bio_text(letter);
  return qd::py_call_method(s, "count", std::span(&arg, 1));
}

// The pieces of every base of s looked up in `pairs`, in order (from the
// last when `from_last`): for b in s: out += pairs[b].
PyResult<PyValue> paired(const PyValue& s, const PyValue& pairs, bool from_last = false) {
  return qd::py_str_of_each(s, &pairs, from_last);
}

// v in (a, b): Python's `in` on a tuple compares each item in turn with ==.
bool one_of(const PyValue& v, BioKey a, BioKey b) {
  return bio_equals_text(v, a) || bio_equals_text(v, b);
}

// An int the body computed (a range's bound, a slice's end), as a C++
// index; the computation's error first. Inline: at every codon, and a call
// keeps the PyCalc it reads in memory.
[[gnu::always_inline]] inline PyResult<int64_t> as_index(const PyCalc& v) {
  if (v.is_small_int()) return v.small_int_value();
  if (!v.ok()) return v.error();
  return qd::py_to_i64(*v);
}

}  // namespace

// --- quantification --------------------------------------------------------------

// A260 absorbance, molecule "dsDNA", "ssDNA" or "RNA" (exact spelling),
// dilution (None: 1.0), l the path in m (None: 0.01), V in m^3 or None.
// Keys: c (kg/m^3), c_ug_mL, and with V mass_ug.
PyResult<PyValue> proc_nucleic_acid_a260(const PyValue& A260, const PyValue& molecule,
                                         const PyValue& dilution_in, const PyValue& l_in,
                                         const PyValue& V) {
  const PyValue dilution = or_default(dilution_in, 1.0);
  const PyValue l = or_default(l_in, 0.01);
  QD_CHECK(bio_require_non_negative("A260", {{"A260", A260}}));
  QD_TRY(const PyValue factors, bio_a260_factor_table());
  // Exact spelling: solve has already matched the user's to a choice.
  QD_CHECK(bio_require(qd::py_contains(factors, molecule), "molecule: dsDNA, ssDNA or RNA"));
  QD_CHECK(bio_require_coded(bio_is_finite_number(dilution) && 1 <= dilution, "the dilution factor must be at least 1",
                             qd::RefusalCode::BelowMinimum, {{"dilution", dilution}}));
  QD_CHECK(bio_require_positive("the path length l", {{"l", l}}));
  const PyCalc F = qd::py_getitem(factors, molecule);
  const PyCalc amount = A260 * F * dilution;
  const PyCalc path_cm = l * 100.0;
  const PyCalc c_ug_mL = amount / path_cm;
  const PyCalc c = c_ug_mL * 0.001;
  // The volume is checked only once the concentration is known. Two
  // results written out rather than a list grown: no allocation.
  if (bio_is_none(V)) return bio_result({{"c", c}, {"c_ug_mL", c_ug_mL}});
  QD_CHECK(bio_require_positive("the volume V", {{"V", V}}));
  return bio_result({{"c", c}, {"c_ug_mL", c_ug_mL}, {"mass_ug", c_ug_mL * V * 1000000.0}});
}

// Absorbances; A230 may be None, A320 (None: 0.0) is the background.
// Keys: ratio_260_280, and with A230 ratio_260_230.
PyResult<PyValue> proc_absorbance_ratios(const PyValue& A260, const PyValue& A280,
                                         const PyValue& A230, const PyValue& A320_in) {
  const PyValue A320 = or_default(A320_in, 0.0);
  QD_CHECK(bio_require_positive("A260 and A280", {{"A260", A260}, {"A280", A280}}));
  QD_CHECK(bio_require_non_negative("A320", {{"A320", A320}}));
  const PyCalc b260 = A260 - A320;
  const PyCalc b280 = A280 - A320;
  QD_CHECK(bio_require(0 < b260 && 0 < b280, "the background A320 must be below A260 and A280"));
  const PyCalc ratio_260_280 = b260 / b280;
  if (bio_is_none(A230)) return bio_result({{"ratio_260_280", ratio_260_280}});
  QD_CHECK(bio_require_positive("A230", {{"A230", A230}}));
  const PyCalc b230 = A230 - A320;
  QD_CHECK(bio_require(0 < b230, "the background A320 must be below A230"));
  return bio_result({{"ratio_260_280", ratio_260_280}, {"ratio_260_230", b260 / b230}});
}

// m in kg, n an int (bases or base pairs), molecule as above.
// Keys: MW (kg/mol), MW_g_mol, pmol, copies.
PyResult<PyValue> proc_dna_copy_number(const PyValue& m, const PyValue& n,
                                       const PyValue& molecule) {
  QD_CHECK(bio_require_positive("the mass m", {{"m", m}}));
  QD_CHECK(bio_require(n.is_integral() && 1 <= n,
                       "the length n must be a whole number of bases or base pairs"));
  QD_TRY(const PyValue masses, bio_nucleic_acid_mass_table());
  QD_CHECK(bio_require(qd::py_contains(masses, molecule), "molecule: dsDNA, ssDNA or RNA"));
  QD_TRY(const PyValue entry, qd::py_getitem(masses, molecule));
  const PyCalc per_unit = qd::py_getitem(entry, PyValue::from_int(0));
  const PyCalc end = qd::py_getitem(entry, PyValue::from_int(1));
  const PyCalc MW_g_mol = per_unit * n + end;
  const PyCalc moles = m * 1000.0 / MW_g_mol;
  return bio_result({{"MW", MW_g_mol / 1000.0}, {"MW_g_mol", MW_g_mol},
                     {"pmol", moles * 1e12}, {"copies", moles * bio_avogadro()}});
}

// A DNA oligo. Keys: eps (m^2/mol), eps_L_mol_cm, ug_per_A260, nmol_per_A260.
PyResult<PyValue> proc_oligo_extinction_coefficient(const PyValue& seq) {
  QD_TRY(const Cleaned q, clean(seq, false, true));
  QD_TRY(const PyValue base, bio_base_extinction_table());
  const std::string_view s = q.s.str();
  const PyCalc n = len(q.s);
  PyCalc eps = 0.0;
  QD_TRY(const bool one_base, truth(n == 1));
  if (one_base) {
    eps = qd::py_getitem(base, q.s);
  } else {
    QD_TRY(const PyValue pairs, bio_nn_extinction_table());
    // Every neighbouring pair, then less every inner base: the first and
    // last bases are counted once, by their pair.
    QD_TRY(const int64_t pair_count, as_index(n - 1));
    for (int64_t i = 0; i < pair_count; ++i) {
      QD_TRY(const int64_t end, as_index(PyCalc::integer(i) + 2));  // s[i:i + 2]
      eps += lookup(pairs, s.substr(size_t(i), size_t(end - i)));
    }
    QD_TRY(const int64_t inner_end, as_index(n - 1));
    for (int64_t i = 1; i < inner_end; ++i) {
      eps = eps - lookup(base, s.substr(size_t(i), 1));
    }
  }
  QD_TRY(const PyValue e, eps);
  const PyCalc mass = bio_oligo_mass(q.s, PyValue::from_bool(false));
  const PyCalc mw = mass - bio_phosphate_mass();
  return bio_result({{"eps", e / 10.0}, {"eps_L_mol_cm", e},
                     {"ug_per_A260", mw / e * 1000.0}, {"nmol_per_A260", 1000000.0 / e}});
}

// Absorbances at 280 and 260 nm. Keys: protein (kg/m^3), protein_mg_mL,
// ratio_280_260 (0.0 when A260 is 0).
PyResult<PyValue> proc_warburg_christian(const PyValue& A280, const PyValue& A260) {
  QD_CHECK(bio_require_non_negative("the absorbances", {{"A280", A280}, {"A260", A260}}));
  const PyCalc a = 1.55 * A280;
  const PyCalc b = 0.76 * A260;
  const PyCalc p = a - b;
  QD_CHECK(bio_require(0 < p,
                       "the absorbances give no positive protein estimate (nucleic acid dominates)"));
  QD_TRY(const bool has_A260, truth(0 < PyCalc(A260)));
  const PyCalc ratio = has_A260 ? A280 / PyCalc(A260) : PyCalc(0.0);
  return bio_result({{"protein", p}, {"protein_mg_mL", p}, {"ratio_280_260", ratio}});
}

// A280, eps in m^2/mol, MW in kg/mol or None, l in m (None: 0.01).
// Keys: c (mol/m^3), c_uM, and with MW c_mg_mL.
PyResult<PyValue> proc_protein_concentration_a280(const PyValue& A280, const PyValue& eps,
                                                  const PyValue& MW, const PyValue& l_in) {
  const PyValue l = or_default(l_in, 0.01);
  QD_CHECK(bio_require_non_negative("A280", {{"A280", A280}}));
  QD_CHECK(bio_require_positive("the extinction coefficient and the path length", {{"eps", eps}, {"l", l}}));
  const PyCalc t = eps * l;
  // A product that underflows to 0 fails the division here, before the
  // molar mass is looked at.
  QD_TRY(const PyValue c, A280 / t);
  BioOutputs out = {{"c", c}, {"c_uM", PyCalc(c) * 1000.0}};
  // The molar mass is checked after the concentration is known.
  if (!bio_is_none(MW)) {
    QD_CHECK(bio_require_positive("the molar mass", {{"MW", MW}}));
    out.push_back({"c_mg_mL", PyCalc(c) * MW});
  }
  return bio_result(out);
}

// --- cloning, libraries and mutation ----------------------------------------------

// m_vector in kg, L_vector and L_insert ints (bp), ratio insert:vector.
// Keys: m_insert (kg), m_insert_ng, vector_fmol, insert_fmol.
PyResult<PyValue> proc_ligation_insert_mass(const PyValue& m_vector, const PyValue& L_vector,
                                            const PyValue& L_insert, const PyValue& ratio) {
  QD_CHECK(bio_require_positive("the vector mass, the lengths and the ratio",
                                {{"m_vector", m_vector}, {"ratio", ratio}}));
  QD_CHECK(bio_require(L_vector.is_integral() && L_insert.is_integral() && 1 <= L_vector &&
                           1 <= L_insert,
                       "lengths are whole numbers of bp"));
  const PyCalc m_insert = ratio * m_vector * L_insert / L_vector;
  // Moles of vector: its mass in grams over 660 g/mol per base pair.
  const PyCalc grams = m_vector * 1000.0;
  const PyCalc molar_mass = 660.0 * L_vector;
  const PyCalc n_vector = grams / molar_mass;
  return bio_result({{"m_insert", m_insert}, {"m_insert_ng", m_insert * 1e12},
                     {"vector_fmol", n_vector * 1e15}, {"insert_fmol", ratio * n_vector * 1e15}});
}

// G and I in bp, P a probability. Keys: clones_exact, clones (an int).
PyResult<PyValue> proc_library_size(const PyValue& G, const PyValue& I, const PyValue& P) {
  QD_CHECK(bio_require_positive("the genome size and the insert size", {{"G", G}, {"I", I}}));
  QD_CHECK(bio_require(I < G, "the insert must be smaller than the genome"));
  QD_CHECK(bio_require_fraction("the probability P", {"P", P}, true, true));
  // N = ln(1 - P) / ln(1 - I/G)
  const PyCalc a = log(1.0 - P);
  const PyCalc q = I / PyCalc(G);
  const PyCalc b = log(1.0 - q);
  const PyCalc clones_exact = a / b;
  // A value within 1e-9 above a whole number is that number, not the next.
  const PyCalc clones = qd::math_call(qd::PyMathFn::Ceil, clones_exact - 1e-9);
  return bio_result({{"clones_exact", clones_exact}, {"clones", clones}});
}

// L (bp) and N (reads) ints, G in bp.
// Keys: coverage, fraction_uncovered, bases_uncovered, contigs.
PyResult<PyValue> proc_genome_coverage(const PyValue& L, const PyValue& N, const PyValue& G) {
  QD_CHECK(bio_require(L.is_integral() && N.is_integral() && 1 <= L && 1 <= N,
                       "read length and read count are whole numbers"));
  QD_CHECK(bio_require_positive("the genome size G", {{"G", G}}));
  const PyCalc C = L * PyCalc(N) / G;
  const PyCalc f = exp(-C);
  return bio_result({{"coverage", C}, {"fraction_uncovered", f}, {"bases_uncovered", G * f},
                     {"contigs", N * f}});
}

// n0 cultures without mutants of n (ints), Nt cells per culture.
// Keys: p0, m, mutation_rate.
PyResult<PyValue> proc_mutation_rate_p0(const PyValue& n0, const PyValue& n, const PyValue& Nt) {
  QD_CHECK(bio_require(n0.is_integral() && n.is_integral() && 1 <= n0 && n0 < n,
                       "n0 must be a whole number between 1 and n - 1"));
  QD_CHECK(bio_require_positive("the cells per culture Nt", {{"Nt", Nt}}));
  const PyCalc p0 = n0 / PyCalc(n);
  const PyCalc m = -log(p0);
  return bio_result({{"p0", p0}, {"m", m}, {"mutation_rate", m / Nt}});
}

// --- oligonucleotides and melting temperatures --------------------------------------

// DNA or RNA, strands "single" or "double".
// Keys: MW (kg/mol), MW_g_mol, MW_hydroxyl_g_mol.
PyResult<PyValue> proc_oligo_molecular_weight(const PyValue& seq, const PyValue& strands) {
  QD_TRY(const Cleaned q, clean(seq, true, true));
  QD_CHECK(bio_require(one_of(strands, "single", "double"), "strands: single or double"));
  PyCalc mw = bio_oligo_mass(q.s, q.is_rna);
  int count = 1;
  if (bio_equals_text(strands, "double")) {
    QD_TRY(const PyValue pairs, qd::py_truthy(q.is_rna) ? bio_rna_complement_table()
                                                         : bio_dna_complement_table());
    // The partner strand base under base, not reversed: its weight is the
    // same either way, and it loses its own waters.
    QD_TRY(const PyValue comp, paired(q.s, pairs));
    mw += bio_oligo_mass(comp, q.is_rna);
    count = 2;
  }
  QD_TRY(const PyValue phosphate, bio_phosphate_mass());
  const PyCalc ends = count * PyCalc(phosphate);
  return bio_result({{"MW", mw / 1000.0}, {"MW_g_mol", mw}, {"MW_hydroxyl_g_mol", mw - ends}});
}

// DNA. Keys: Tm (degC), AT, GC (ints).
PyResult<PyValue> proc_tm_wallace(const PyValue& seq) {
  QD_TRY(const Cleaned q, clean(seq, false, true));
  QD_CHECK(bio_require(2 <= len(q.s), "the primer needs at least 2 bases"));
  const PyCalc AT = count(q.s, "A") + count(q.s, "T");
  const PyCalc GC = count(q.s, "G") + count(q.s, "C");
  const PyCalc Tm = 2.0 * AT + 4.0 * GC;
  return bio_result({{"Tm", Tm}, {"AT", AT}, {"GC", GC}});
}

// DNA of 14 nt or more. Keys: Tm (degC), gc_percent, length (an int).
PyResult<PyValue> proc_tm_basic(const PyValue& seq) {
  QD_TRY(const Cleaned q, clean(seq, false, true));
  QD_CHECK(bio_require(14 <= len(q.s),
                       "the basic formula is for 14 nt or more (use the Wallace rule for "
                       "shorter primers)"));
  const PyCalc n = len(q.s);
  const PyCalc gc = count(q.s, "G") + count(q.s, "C");
  const PyCalc Tm = 64.9 + 41.0 * (gc - 16.4) / n;
  return bio_result({{"Tm", Tm}, {"gc_percent", 100.0 * gc / n}, {"length", n}});
}

// DNA of 14 nt or more, Na in mol/m^3. Keys: Tm (degC), gc_percent, salt_term.
PyResult<PyValue> proc_tm_salt_adjusted(const PyValue& seq, const PyValue& Na) {
  QD_TRY(const Cleaned q, clean(seq, false, true));
  QD_CHECK(bio_require(14 <= len(q.s), "the salt-adjusted formula is for 14 nt or more"));
  QD_CHECK(bio_require_positive("the sodium concentration", {{"Na", Na}}));
  const PyCalc n = len(q.s);
  const PyCalc gc = count(q.s, "G") + count(q.s, "C");
  const PyCalc gc_percent = 100.0 * gc / n;
  // 81.5 + 0.41 %GC - 600 / N + 16.6 log10[Na+], [Na+] in mol/L.
  const PyCalc b = 81.5 + 0.41 * gc_percent;
  const PyCalc c = 600.0 / n;
  const PyCalc d = b - c;
  const PyCalc g = 16.6 * log10(Na * 0.001);
  const PyCalc Tm = d + g;
  const PyCalc salt_term = 16.6 * log10(Na * 0.001);
  return bio_result({{"Tm", Tm}, {"gc_percent", gc_percent}, {"salt_term", salt_term}});
}

// DNA of 2 nt or more; Na, c1 and c2 in mol/m^3.
// Keys: Tm (degC), dH (kcal/mol), dS (cal/(mol K)), dG37 (kcal/mol).
PyResult<PyValue> proc_tm_nearest_neighbor(const PyValue& seq, const PyValue& Na,
                                           const PyValue& c1, const PyValue& c2) {
  QD_TRY(const Cleaned q, clean(seq, false, true));
  QD_CHECK(bio_require(2 <= len(q.s), "the sequence needs at least 2 bases"));
  QD_CHECK(bio_require_positive("Na and c1", {{"Na", Na}, {"c1", c1}}));
  QD_CHECK(bio_require_non_negative("c2", {{"c2", c2}}));
  QD_TRY(const PyValue thermo, bio_nn_duplex_thermo(q.s));
  QD_TRY(const PyValue dH, qd::py_getitem(thermo, PyValue::from_int(0)));
  QD_TRY(const PyValue dS, qd::py_getitem(thermo, PyValue::from_int(1)));
  QD_TRY(const PyValue self_complementary, qd::py_getitem(thermo, PyValue::from_int(2)));
  // A self-complementary strand pairs with itself: its concentration is
  // the duplex's, and c2 plays no part.
  PyCalc k = c1;
  if (!qd::py_truthy(self_complementary)) {
    // Compared in mol/m^3, before the conversion to mol/L.
    QD_CHECK(bio_require(c2 / 2.0 < c1, "c1 must exceed c2/2 (k = c1 - c2/2 must be positive)"));
    k = c1 - c2 / 2.0;
  }
  const PyCalc kM = k * 0.001;
  // Sodium correction of the entropy: dS' = dS + 0.368 (N - 1) ln[Na+].
  const PyCalc t2 = 0.368 * (len(q.s) - 1);
  const PyCalc t4 = log(Na * 0.001);
  const PyCalc dS_salt = dS + t2 * t4;
  // Tm = 1000 dH / (dS' + R ln k) - 273.15, R in cal/(mol K).
  const PyCalc u1 = 1000.0 * dH;
  const PyCalc u3 = 1.987 * log(kM);
  const PyCalc u4 = dS_salt + u3;
  const PyCalc Tm = u1 / u4 - 273.15;
  // dG at 37 degC (310.15 K), kcal/mol.
  const PyCalc dG37 = dH - 310.15 * dS_salt / 1000.0;
  return bio_result({{"Tm", Tm}, {"dH", dH}, {"dS", dS_salt}, {"dG37", dG37}});
}

// --- sequences -------------------------------------------------------------------------

// DNA or RNA. Keys: gc_fraction, gc_percent, length, G, C, A, T_or_U.
PyResult<PyValue> proc_gc_content(const PyValue& seq) {
  QD_TRY(const Cleaned q, clean(seq, true, true));
  const PyCalc g = count(q.s, "G");
  const PyCalc c = count(q.s, "C");
  const PyCalc n = len(q.s);
  const PyCalc fraction = (g + c) / n;
  const PyCalc percent = 100.0 * (g + c) / n;
  const PyCalc A = count(q.s, "A");
  const PyCalc T_or_U = count(q.s, qd::py_truthy(q.is_rna) ? "U" : "T");
  return bio_result({{"gc_fraction", fraction}, {"gc_percent", percent}, {"length", n},
                     {"G", g}, {"C", c}, {"A", A}, {"T_or_U", T_or_U}});
}

// DNA or RNA. Keys: reverse_complement, complement, reverse (strs).
PyResult<PyValue> proc_reverse_complement(const PyValue& seq) {
  QD_TRY(const Cleaned q, clean(seq, true, true));
  QD_TRY(const PyValue pairs, qd::py_truthy(q.is_rna) ? bio_rna_complement_table()
                                                       : bio_dna_complement_table());
  QD_TRY(const PyValue complement, paired(q.s, pairs));
  QD_CHECK(len(q.s) - 1);  // range(len(s) - 1, -1, -1)
  QD_TRY(PyValue reverse, qd::py_str_of_each(q.s, nullptr, true));  // rev += s[i]
  QD_TRY(PyValue rc, bio_reverse_complement(q.s, q.is_rna));
  return bio_result({{"reverse_complement", std::move(rc)},
                     {"complement", complement},
                     {"reverse", std::move(reverse)}});
}

// DNA, strand "coding" or "template". Keys: mRNA (a str), length.
PyResult<PyValue> proc_transcribe(const PyValue& seq, const PyValue& strand) {
  QD_TRY(const Cleaned q, clean(seq, false, true));
  QD_CHECK(bio_require(one_of(strand, "coding", "template"), "strand: coding or template"));
  PyValue source = q.s;
  if (!bio_equals_text(strand, "coding")) {
    QD_TRY(source, bio_reverse_complement(q.s, PyValue::from_bool(false)));
  }
  QD_TRY(const PyValue letters, bio_transcription_table());
  QD_TRY(const PyValue out, qd::py_str_of_each(source, &letters, false));  // mRNA += letters[ch]
  return bio_result({{"mRNA", out}, {"length", len(out)}});
}

// DNA or RNA, read in frame 1. Keys: protein, full_translation (strs),
// length_aa, stops.
PyResult<PyValue> proc_translate(const PyValue& seq) {
  QD_TRY(const Cleaned q, clean(seq, true, true));
  const PyValue args[] = {bio_text("U"), bio_text("T")};
  QD_TRY(const PyValue w, qd::py_call_method(q.s, "replace", args));
  // Whole codons from the first base; a trailing one or two bases are left.
  QD_TRY(const PyValue n, floordiv(len(w), 3));
  QD_CHECK(bio_require(1 <= PyCalc(n), "the sequence needs at least one codon"));
  QD_TRY(const int64_t codons, qd::py_to_i64(n));
  QD_TRY(const PyValue code, bio_genetic_code_table());
  const std::string_view bases = w.str();
  std::string full;
  for (int64_t i = 0; i < codons; ++i) {
    // w[3 * i:3 * i + 3], its start computed once for both bounds.
    const PyCalc start = 3 * PyCalc::integer(i);
    QD_TRY(const int64_t from, as_index(start));
    QD_TRY(const int64_t to, as_index(start + 3));
    QD_TRY(const qd::PyDictValueRef& aa, lookup_in_place(code, bases.substr(size_t(from), size_t(to - from))));
    QD_CHECK(qd::py_str_append(full, *aa));
  }
  const PyValue full_translation = qd::py_str_new(std::move(full));
  // The protein ends before the first stop (empty for a leading one).
  const PyValue star = bio_text("*");
  QD_TRY(const PyValue k, qd::py_call_method(full_translation, "find", std::span(&star, 1)));
  QD_TRY(const bool no_stop, truth(PyCalc(k) < 0));
  PyValue protein = full_translation;
  if (!no_stop) {
    QD_TRY(const int64_t first_stop, qd::py_to_i64(k));
    QD_TRY(protein, qd::py_slice(full_translation, std::nullopt, first_stop, std::nullopt));
  }
  return bio_result({{"protein", protein}, {"full_translation", full_translation},
                     {"length_aa", len(protein)}, {"stops", count(full_translation, "*")}});
}

namespace {

// The longest ORF so far as the tuple (codons, strand, start, end, protein),
// and the count of ORFs found.
struct OrfScan {
  const PyValue& min_aa;
  const PyValue& code;
  PyValue best = PyValue::none();
  PyCalc found = PyCalc::integer(0);
};

// Does `candidate` beat the best so far: longer, or as long and first by
// (strand, start), "+" before "-" and then the lower start?
PyResult<bool> beats(const PyValue& best, const PyValue& candidate) {
  if (qd::py_is(best, PyValue::none())) return true;
  QD_TRY(const PyValue best_n, qd::py_getitem(best, PyValue::from_int(0)));
  QD_TRY(const PyValue n, qd::py_getitem(candidate, PyValue::from_int(0)));
  QD_TRY(const bool longer, qd::py_lt(best_n, n));
  if (longer) return true;
  if (!qd::py_eq(n, best_n)) return false;
  QD_TRY(const PyValue strand, qd::py_getitem(candidate, PyValue::from_int(1)));
  QD_TRY(const PyValue start, qd::py_getitem(candidate, PyValue::from_int(2)));
  QD_TRY(const PyValue best_strand, qd::py_getitem(best, PyValue::from_int(1)));
  QD_TRY(const PyValue best_start, qd::py_getitem(best, PyValue::from_int(2)));
  return qd::py_lt(qd::py_tuple_new({strand, start}), qd::py_tuple_new({best_strand, best_start}));
}

// Scans the three frames of one strand (5' to 3'), L its length.
qd::PyStatus scan_strand(OrfScan& scan, std::string_view strand, const PyValue& text, const PyCalc& L) {
  const std::string_view dna = text.str();
  const PyValue strand_text = bio_text(strand);
  for (int64_t frame = 0; frame < 3; ++frame) {
    PyCalc open_at = -1;  // the first ATG since the last stop, or -1
    PyCalc i = PyCalc::integer(frame);
    for (;;) {
      QD_TRY(const bool more, truth(i + 3 <= L));
      if (!more) break;
      QD_TRY(const int64_t at, as_index(i));
      const std::string_view codon = dna.substr(size_t(at), 3);
      QD_TRY(const qd::PyDictValueRef& aa, lookup_in_place(scan.code, codon));
      if (bio_equals_text(*aa, "*")) {
        QD_TRY(const bool open, truth(0 <= open_at));
        if (open) {
          const PyCalc n = floordiv(i - open_at, 3);
          QD_TRY(const bool long_enough, truth(PyCalc(scan.min_aa) <= n));
          if (long_enough) {
            scan.found += 1;
            std::string protein;
            QD_TRY(const int64_t first, as_index(open_at));
            // for j in range(open_at, i, 3): protein += GENETIC_CODE[text[j:j + 3]]
            QD_CHECK(qd::py_str_append_codons(protein, dna, scan.code, first, at));
            QD_TRY(const PyValue start, open_at + 1);
            QD_TRY(const PyValue end, i + 3);
            QD_TRY(const PyValue codons, n);
            PyValue candidate =
                qd::py_tuple_new({codons, strand_text, start, end, qd::py_str_new(std::move(protein))});
            QD_TRY(const bool better, beats(scan.best, candidate));
            if (better) scan.best = std::move(candidate);
          }
        }
        open_at = -1;
      } else if (codon == "ATG") {
        QD_TRY(const bool closed, truth(open_at < 0));
        if (closed) open_at = i;
      }
      i += 3;
    }
  }
  return qd::PyOk{};
}

}  // namespace

// DNA, min_aa an int. Keys: strand ("+" or "-"), start, end, length_nt,
// length_aa, protein, n_orfs.
PyResult<PyValue> proc_orf_finder(const PyValue& seq, const PyValue& min_aa) {
  QD_TRY(const Cleaned q, clean(seq, false, true));
  QD_CHECK(bio_require(min_aa.is_integral() && 1 <= min_aa,
                       "min_aa must be a whole number of codons, at least 1"));
  QD_TRY(const PyValue code, bio_genetic_code_table());
  const PyCalc L = len(q.s);
  OrfScan scan{min_aa, code};
  QD_CHECK(scan_strand(scan, "+", q.s, L));
  QD_TRY(const PyValue rc, bio_reverse_complement(q.s, PyValue::from_bool(false)));
  QD_CHECK(scan_strand(scan, "-", rc, L));
  QD_CHECK(bio_require(!qd::py_is(scan.best, PyValue::none()),
                       "no open reading frame of at least min_aa codons"));
  const PyCalc best = scan.best;
  const PyCalc start = best[2];
  const PyCalc end = best[3];
  return bio_result({{"strand", best[1]}, {"start", start}, {"end", end},
                     {"length_nt", end - start + 1}, {"length_aa", best[0]},
                     {"protein", best[4]}, {"n_orfs", scan.found}});
}

// --- registration ---------------------------------------------------------------------

namespace {

constexpr BioProcedure kDnaRnaProcedures[] = {
    bio_procedure<proc_absorbance_ratios>("cmb_absorbance_ratios", "A260, A280, A230, A320"),
    bio_procedure<proc_tm_basic>("cmb_tm_basic", "seq"),
    bio_procedure<proc_dna_copy_number>("cmb_dna_copy_number", "m, n, molecule"),
    bio_procedure<proc_oligo_extinction_coefficient>("cmb_oligo_extinction_coefficient", "seq"),
    bio_procedure<proc_gc_content>("cmb_gc_content", "seq"),
    bio_procedure<proc_ligation_insert_mass>("cmb_ligation_insert_mass",
                                             "m_vector, L_vector, L_insert, ratio"),
    bio_procedure<proc_orf_finder>("cmb_orf_finder", "seq, min_aa"),
    bio_procedure<proc_oligo_molecular_weight>("cmb_oligo_molecular_weight", "seq, strands"),
    bio_procedure<proc_mutation_rate_p0>("cmb_mutation_rate_p0", "n0, n, Nt"),
    bio_procedure<proc_tm_nearest_neighbor>("cmb_tm_nearest_neighbor", "seq, Na, c1, c2"),
    bio_procedure<proc_nucleic_acid_a260>("cmb_nucleic_acid_a260", "A260, molecule, dilution, l, V"),
    bio_procedure<proc_library_size>("cmb_library_size", "G, I, P"),
    bio_procedure<proc_tm_wallace>("cmb_tm_wallace", "seq"),
    bio_procedure<proc_warburg_christian>("cmb_warburg_christian", "A280, A260"),
    bio_procedure<proc_protein_concentration_a280>("cmb_protein_concentration_a280",
                                                   "A280, eps, MW, l"),
    bio_procedure<proc_reverse_complement>("cmb_reverse_complement", "seq"),
    bio_procedure<proc_tm_salt_adjusted>("cmb_tm_salt_adjusted", "seq, Na"),
    bio_procedure<proc_genome_coverage>("cmb_genome_coverage", "L, N, G"),
    bio_procedure<proc_transcribe>("cmb_transcribe", "seq, strand"),
    bio_procedure<proc_translate>("cmb_translate", "seq"),
};

}  // namespace

std::span<const BioProcedure> dna_rna_procedures() { return kDnaRnaProcedures; }

}  // namespace cmb
