// Nucleic-acid reference tables and the oligonucleotide mass.
#include "nucleic_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// Comparing the Python repr pins keys, values and insertion order at once: a reordered dict
// changes the text even when its contents are equal.
TEST(BioNucleicTables, ContentsInInsertionOrder) {
  struct Case {
    const char* what;
    // The two scalar masses return the same result type as the dicts, so one case list covers
    // both.
    std::function<PyResult<PyValue>()> table;
    std::string repr;
  };
  const std::vector<Case> cases = {
      {"nucleic-acid mass", bio_nucleic_acid_mass_table,
       "{'dsDNA': (617.96, 36.04), 'ssDNA': (308.97, 18.02), 'RNA': (320.5, 159.0)}"},
      {"A260 factor", bio_a260_factor_table, "{'dsDNA': 50.0, 'ssDNA': 33.0, 'RNA': 40.0}"},
      {"base extinction", bio_base_extinction_table,
       "{'A': 15400.0, 'C': 7400.0, 'G': 11500.0, 'T': 8700.0}"},
      {"nearest-neighbour extinction", bio_nn_extinction_table,
       "{'AA': 27400.0, 'AC': 21200.0, 'AG': 25000.0, 'AT': 22800.0, "
       "'CA': 21200.0, 'CC': 14600.0, 'CG': 18000.0, 'CT': 15200.0, "
       "'GA': 25200.0, 'GC': 17600.0, 'GG': 21600.0, 'GT': 20000.0, "
       "'TA': 23400.0, 'TC': 16200.0, 'TG': 19000.0, 'TT': 16800.0}"},
      {"DNA nucleotide mass", bio_dna_nucleotide_mass_table,
       "{'A': 331.2218, 'C': 307.1971, 'G': 347.2212, 'T': 322.2085}"},
      {"RNA nucleotide mass", bio_rna_nucleotide_mass_table,
       "{'A': 347.2212, 'C': 323.1965, 'G': 363.2206, 'U': 324.1813}"},
      {"phosphate", bio_phosphate_mass, "79.979902"},
      {"water", bio_water_mass, "18.0153"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PyResult<PyValue> t = c.table();
    // ASSERT leaves the whole test at the first failed table, before the dereference below; a repr
    // mismatch is only an EXPECT, so the later cases still run.
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(qd::py_repr(*t), c.repr);
  }
}

// Walks the table as a caller would: entry by key, then item 0 times the length plus item 1 once.
// For 100 pairs, 617.96 * 100 + 36.04 = 61832.04.
TEST(BioNucleicTables, MassOfAHundredBasePairDuplex) {
  PyResult<PyValue> table = bio_nucleic_acid_mass_table();
  ASSERT_TRUE(table.ok());
  PyResult<PyValue> entry = qd::py_getitem(*table, S("dsDNA"));
  ASSERT_TRUE(entry.ok());
  PyResult<PyValue> per_bp = qd::py_getitem(*entry, PyValue::from_int(0));
  PyResult<PyValue> ends = qd::py_getitem(*entry, PyValue::from_int(1));
  ASSERT_TRUE(per_bp.ok() && ends.ok());
  PyResult<PyValue> body = qd::py_mul(*per_bp, PyValue::from_int(100));
  ASSERT_TRUE(body.ok());
  PyResult<PyValue> mass = qd::py_add(*body, *ends);
  ASSERT_TRUE(mass.ok());
  // The comparison is bit for bit, so multiplying first and adding the ends last is part of what
  // is checked.
  EXPECT_TRUE(same_bits(mass->as_float(), 61832.04)) << mass->as_float();
}

// ACGT as DNA sums to 1307.8486, less 3 * 18.0153 = 54.0459, giving about 1253.8027; the expected
// literal keeps the rounding of the left-to-right sum. A single base has no bond, so its mass is
// the table value unchanged.
TEST(BioOligoMass, SumLessBondWater) {
  struct Case {
    std::string seq;
    bool is_rna;
    double mass;
  };
  // sum of the nucleotide masses from 0.0, left to right, minus (n - 1) * 18.0153.
  const std::vector<Case> cases = {
      {"A", false, 331.2218},
      {"ACGT", false, 1253.8026999999997},
      {"ACGU", true, 1303.7737},
      {"GGGCCCAAATTT", false, 3725.3775},
      // No T or U: the flag alone picks the table.
      {"GGC", false, 965.6089},
      {"GGC", true, 1013.6071},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seq);
    PyResult<PyValue> m = bio_oligo_mass(S(c.seq), B(c.is_rna));
    ASSERT_TRUE(m.ok()) << qd::py_error_debug(error_of(m));
    ASSERT_TRUE(m->is(PyTag::Float));
    EXPECT_TRUE(same_bits(m->as_float(), c.mass)) << m->as_float();
  }
}

// The letters before the bad one are in both tables, so the lookup fails on the last letter, and
// the error carries that letter's quoted repr.
TEST(BioOligoMass, LetterOutsideTheChosenTable) {
  EXPECT_EQ(error_of(bio_oligo_mass(S("ACT"), B(true))), qd::py_key_error("'T'"));
  EXPECT_EQ(error_of(bio_oligo_mass(S("ACU"), B(false))), qd::py_key_error("'U'"));
}

// The three are the operations of the bond term: n - 1, its product with the water mass, and the
// subtraction from the sum.
TEST(BioOligoMass, CountsOneStepPerBaseAndThreeForTheBonds) {
  // The counter runs on across calls, so only the difference is meaningful.
  const uint64_t before = steps();
  ASSERT_TRUE(bio_oligo_mass(S("ACGT"), B(false)).ok());
  EXPECT_EQ(steps() - before, 4u + 3u);
}

TEST(BioNucleicTables, OneTablePerThread) {
  PyResult<PyValue> first = bio_nn_extinction_table();
  PyResult<PyValue> second = bio_nn_extinction_table();
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_TRUE(first->same_object(*second));

  // Kept only as an address to compare; the repr is taken inside the thread, so nothing reads the
  // other table after that thread ends.
  const void* there = nullptr;
  std::string there_repr;
  // The join must come before the checks below, since the lambda writes these locals by reference.
  std::thread([&] {
    PyResult<PyValue> other = bio_nn_extinction_table();
    there = other->obj();
    there_repr = qd::py_repr(*other);
  }).join();
  EXPECT_NE(first->obj(), there);
  EXPECT_EQ(there_repr, qd::py_repr(*first));
}

}}  // namespace
}  // namespace cmb
