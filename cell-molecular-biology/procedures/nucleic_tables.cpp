#include "nucleic_tables.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/py_str_loops.h"
#include "shared.h"

namespace cmb {

using qd::PyResult;
using qd::PyValue;

namespace {

struct Entry {
  std::string_view key;
  double value;
};

struct MassRule {
  std::string_view molecule;
  double per_unit;  // g/mol per base pair (dsDNA) or per base
  double ends;      // g/mol added once per molecule
};

// Average-composition molar masses of nucleic acids in g/mol, the rule used
// across laboratory references for mass-to-moles conversions. The end terms
// carry the strand ends: 18.02 is one water per strand, 36.04 two strands,
// and 159.0 the 5' triphosphate of a transcribed RNA.
constexpr MassRule kNucleicAcidMass[] = {
    {"dsDNA", 617.96, 36.04},
    {"ssDNA", 308.97, 18.02},
    {"RNA", 320.5, 159.0},
};

// A260 conversion factors, ug/mL per absorbance unit over a 1 cm path: the
// customary laboratory values for double-stranded DNA, single-stranded DNA
// and RNA.
constexpr Entry kA260Factor[] = {{"dsDNA", 50.0}, {"ssDNA", 33.0}, {"RNA", 40.0}};

// Cantor, C. R., Warshaw, M. M. and Shapiro, H. (1970). Oligonucleotide
// interactions. III. Circular dichroism studies of the conformation of
// deoxyoligonucleotides. Biopolymers 9, 1059-1077.
// Molar extinction coefficients at 260 nm in L/(mol cm): single bases, and
// nearest-neighbour dinucleotides keyed 5' base first.
constexpr Entry kCantor1970Base[] = {
    {"A", 15400.0}, {"C", 7400.0}, {"G", 11500.0}, {"T", 8700.0}};
constexpr Entry kCantor1970Pair[] = {
    {"AA", 27400.0}, {"AC", 21200.0}, {"AG", 25000.0}, {"AT", 22800.0},
    {"CA", 21200.0}, {"CC", 14600.0}, {"CG", 18000.0}, {"CT", 15200.0},
    {"GA", 25200.0}, {"GC", 17600.0}, {"GG", 21600.0}, {"GT", 20000.0},
    {"TA", 23400.0}, {"TC", 16200.0}, {"TG", 19000.0}, {"TT", 16800.0},
};

// Wieser, M. E. (2006). Atomic weights of the elements 2005 (IUPAC
// Technical Report). Pure and Applied Chemistry 78, 2051-2066.
// Formula masses in g/mol from those standard atomic weights (H 1.00794,
// C 12.0107, N 14.0067, O 15.9994, P 30.973762), to four decimals: the
// nucleoside 5'-monophosphates (dAMP C10H14N5O6P ... UMP C9H13N2O9P),
// the HPO3 group and water.
constexpr Entry kDnaNucleotideMass[] = {
    {"A", 331.2218}, {"C", 307.1971}, {"G", 347.2212}, {"T", 322.2085}};
constexpr Entry kRnaNucleotideMass[] = {
    {"A", 347.2212}, {"C", 323.1965}, {"G", 363.2206}, {"U", 324.1813}};
constexpr double kPhosphateMass = 79.979902;  // HPO3
constexpr double kWaterMass = 18.0153;

template <size_t N>
PyValue float_table(const Entry (&entries)[N]) {
  qd::PyPairs items;
  items.reserve(N);
  for (const Entry& e : entries) {
    items.emplace_back(qd::py_str_new(std::string(e.key)), PyValue::from_float(e.value));
  }
  return qd::py_dict_new(std::move(items));
}

PyValue build_mass_table() {
  qd::PyPairs items;
  for (const MassRule& r : kNucleicAcidMass) {
    items.emplace_back(qd::py_str_new(std::string(r.molecule)),
                       qd::py_tuple_new({PyValue::from_float(r.per_unit), PyValue::from_float(r.ends)}));
  }
  return qd::py_dict_new(std::move(items));
}

}  // namespace

PyResult<PyValue> bio_nucleic_acid_mass_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get(build_mass_table);
}

PyResult<PyValue> bio_a260_factor_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return float_table(kA260Factor); });
}

PyResult<PyValue> bio_base_extinction_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return float_table(kCantor1970Base); });
}

PyResult<PyValue> bio_nn_extinction_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return float_table(kCantor1970Pair); });
}

PyResult<PyValue> bio_dna_nucleotide_mass_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return float_table(kDnaNucleotideMass); });
}

PyResult<PyValue> bio_rna_nucleotide_mass_table() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return float_table(kRnaNucleotideMass); });
}

PyResult<PyValue> bio_phosphate_mass() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return PyValue::from_float(kPhosphateMass); });
}

PyResult<PyValue> bio_water_mass() {
  thread_local BioThreadSlot<PyValue> slot;
  return slot.get([] { return PyValue::from_float(kWaterMass); });
}

PyResult<PyValue> bio_oligo_mass(const PyValue& seq, const PyValue& is_rna) {
  QD_TRY(PyValue table, qd::py_truthy(is_rna) ? bio_rna_nucleotide_mass_table()
                                              : bio_dna_nucleotide_mass_table());
  PyValue total = PyValue::from_float(0.0);
  QD_CHECK(qd::py_sum_each(total, seq, table));  // for b in seq: total += table[b]
  QD_TRY(PyValue length, qd::py_len(seq));
  QD_TRY(PyValue bonds, qd::py_sub(length, PyValue::from_int(1)));
  QD_TRY(PyValue water, bio_water_mass());
  QD_TRY(PyValue bond_water, qd::py_mul(bonds, water));
  return qd::py_sub(total, bond_water);
}

}  // namespace cmb
