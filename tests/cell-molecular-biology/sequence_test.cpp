// Sequence cleaning, complements and the genetic code.
#include "sequence.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

// The tests compare these sentences with the returned error in full, so rewording one in the
// cleaning code means rewording it here too.
const char* const kOnlyLetters = "the sequence may contain only A, C, G, T or U";
const char* const kEmpty = "the sequence is empty";
const char* const kBoth = "a sequence cannot contain both T and U";
const char* const kDnaOnly = "give a DNA sequence (A, C, G, T)";
const char* const kRnaOnly = "give an RNA sequence (A, C, G, U)";
const char* const kLetters = "give the sequence as letters";

// The rows also fix the order of the refusals: a value that is not a str first, then letters, then
// a mix of T and U, and last the two permissions. ATGU with only RNA allowed is therefore refused
// as mixed, not as DNA.
TEST(BioCleanSequence, CleanedTextAndRnaFlag) {
  struct Case {
    PyValue seq;
    bool allow_rna, allow_dna;
    std::string cleaned;  // empty when the cleaning fails
    // True only when the text holds a U. GGC fits both alphabets, so it passes under either
    // permission and comes back with false, even where only RNA is allowed.
    bool is_rna;
    std::string error;
  };
  const std::vector<Case> cases = {
      {S(" acgt "), true, true, "ACGT", false, ""},
      {S("AC GT"), true, true, "ACGT", false, ""},
      {S("AC\tGT"), true, true, "", false, kOnlyLetters},
      {S("AC\nGT"), true, true, "", false, kOnlyLetters},
      {S("AC\u00a0GT"), true, true, "", false, kOnlyLetters},  // no-break space
      {S("acg\u00fc"), true, true, "", false, kOnlyLetters},    // a letter beyond ASCII
      {S(""), true, true, "", false, kEmpty},
      {S("    "), true, true, "", false, kEmpty},
      {S("ACGN"), true, true, "", false, kOnlyLetters},
      // Refused at X before the later U and T could make it a mixed text.
      {S("ACGTXU"), true, true, "", false, kOnlyLetters},
      {S("augc"), true, true, "AUGC", true, ""},
      {S("augc"), false, true, "", false, kDnaOnly},
      {S("ATGU"), true, true, "", false, kBoth},
      {S("ATGU"), false, true, "", false, kBoth},
      {S("ATGU"), true, false, "", false, kBoth},
      {S("GGC"), false, true, "GGC", false, ""},
      {S("GGC"), true, false, "GGC", false, ""},
      {S("acgt"), true, false, "", false, kRnaOnly},
      {S("AUG"), true, false, "AUG", true, ""},
      {PyValue::from_int(42), true, true, "", false, kLetters},
      {qd::py_list_new({S("A"), S("C")}), true, true, "", false, kLetters},
      {PyValue::none(), true, true, "", false, kLetters},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qd::py_repr(c.seq) + (c.allow_rna ? " rna" : "") + (c.allow_dna ? " dna" : ""));
    PyResult<PyValue> r = bio_clean_sequence(c.seq, B(c.allow_rna), B(c.allow_dna));
    if (!c.error.empty()) {
      EXPECT_EQ(error_of(r), qd::py_value_error(c.error));
      continue;
    }
    ASSERT_TRUE(r.ok()) << qd::py_error_debug(error_of(r));
    // Tag and size are asserted before the items are indexed, so a result of the wrong shape ends
    // the test instead of being read past its end.
    ASSERT_TRUE(r->is(PyTag::Tuple));
    ASSERT_EQ(r->tuple().items.size(), 2u);
    EXPECT_EQ(r->tuple().items[0].str(), c.cleaned);
    ASSERT_TRUE(r->tuple().items[1].is(PyTag::Bool));
    EXPECT_EQ(r->tuple().items[1].as_bool(), c.is_rna);
  }
}

TEST(BioCleanSequence, FlagsAreReadByTruthValue) {
  PyResult<PyValue> r = bio_clean_sequence(S("AUG"), S(""), PyValue::from_int(1));
  EXPECT_EQ(error_of(r), qd::py_value_error(kDnaOnly));
  // The word "no" is a non-empty str and so counts as true: RNA is allowed. None refuses DNA,
  // which does not matter for AUG.
  r = bio_clean_sequence(S("AUG"), S("no"), PyValue::none());
  ASSERT_TRUE(r.ok());
}

TEST(BioCleanSequence, CountsOneStepPerKeptLetterAndOneForTheLengthTest) {
  const uint64_t before = steps();
  ASSERT_TRUE(bio_clean_sequence(S(" a c g t "), B(true), B(true)).ok());
  // Four kept letters and one length test make 5; the five spaces in the text cost nothing.
  EXPECT_EQ(steps() - before, 5u);
}

// Each result is the complement read from the last base to the first: AACG reversed is GCAA, whose
// partners spell CGTT. The flag only decides whether A pairs with T or U, so GGC gives GCC under
// both.
TEST(BioReverseComplement, ReadsTheOtherStrand) {
  struct Case {
    std::string seq;
    bool is_rna;
    std::string rc;
  };
  const std::vector<Case> cases = {
      {"AACG", false, "CGTT"}, {"AUGC", true, "GCAU"}, {"GGC", false, "GCC"},
      {"GGC", true, "GCC"},    {"ACGT", false, "ACGT"}, {"A", false, "T"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seq);
    PyResult<PyValue> r = bio_reverse_complement(S(c.seq), B(c.is_rna));
    ASSERT_TRUE(r.ok()) << qd::py_error_debug(error_of(r));
    EXPECT_EQ(r->str(), c.rc);
  }
}

TEST(BioReverseComplement, LetterWithoutPairIsAKeyError) {
  // The flag alone chooses the pairing, with no check that the text fits it, so a U read as DNA
  // fails at the lookup. The message is the repr of the letter, quotes included.
  EXPECT_EQ(error_of(bio_reverse_complement(S("ACU"), B(false))), qd::py_key_error("'U'"));
  EXPECT_EQ(error_of(bio_reverse_complement(S("ACT"), B(true))), qd::py_key_error("'T'"));
  // The last base is looked up first.
  EXPECT_EQ(error_of(bio_reverse_complement(S("XACN"), B(false))), qd::py_key_error("'N'"));
}

TEST(BioReverseComplement, CountsTheSubtractionAndEachAppend) {
  const uint64_t before = steps();
  ASSERT_TRUE(bio_reverse_complement(S("AACG"), B(false)).ok());
  // AACG takes four appends, and the one subtraction makes 5.
  EXPECT_EQ(steps() - before, 5u);
}

TEST(BioReverseComplement, LongSequenceStaysLinear) {
  // 200 000 bases: a text copied at every append would take minutes.
  std::string seq;
  for (int i = 0; i < 50000; ++i) seq += "ACGG";
  PyResult<PyValue> r = bio_reverse_complement(S(seq), B(false));
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->str().size(), seq.size());
  // ACGG reversed is GGCA, whose partners spell CCGT, so the long result repeats that block from
  // its first base on.
  EXPECT_EQ(r->str().substr(0, 8), "CCGTCCGT");
}

TEST(BioComplementTables, PairsInOrder) {
  PyResult<PyValue> dna = bio_dna_complement_table();
  PyResult<PyValue> rna = bio_rna_complement_table();
  ASSERT_TRUE(dna.ok() && rna.ok());
  // The repr is compared because it shows insertion order; equality of two dicts would accept the
  // same pairs in any order.
  EXPECT_EQ(qd::py_repr(*dna), "{'A': 'T', 'T': 'A', 'G': 'C', 'C': 'G'}");
  EXPECT_EQ(qd::py_repr(*rna), "{'A': 'U', 'U': 'A', 'G': 'C', 'C': 'G'}");
}

TEST(BioGeneticCode, StandardCode) {
  PyResult<PyValue> code = bio_genetic_code_table();
  ASSERT_TRUE(code.ok());
  ASSERT_TRUE(code->is(PyTag::Dict));
  const auto& items = code->dict().items();
  ASSERT_EQ(items.size(), 64u);
  // The bases run T, C, A, G with the third changing fastest, so a codon's place is 16 * first + 4
  // * second + third. TCT is 0 + 4 + 0 = 4 and GGG is 48 + 12 + 3 = 63.
  EXPECT_EQ(items.front().first.str(), "TTT");
  EXPECT_EQ(items[1].first.str(), "TTC");
  EXPECT_EQ(items[4].first.str(), "TCT");
  EXPECT_EQ(items.back().first.str(), "GGG");

  // Independent of the table's layout: the codons of each amino acid.
  const std::map<std::string, std::vector<std::string>> codons = {
      {"F", {"TTT", "TTC"}},
      {"L", {"TTA", "TTG", "CTT", "CTC", "CTA", "CTG"}},
      {"S", {"TCT", "TCC", "TCA", "TCG", "AGT", "AGC"}},
      {"Y", {"TAT", "TAC"}},
      {"*", {"TAA", "TAG", "TGA"}},
      {"C", {"TGT", "TGC"}},
      {"W", {"TGG"}},
      {"P", {"CCT", "CCC", "CCA", "CCG"}},
      {"H", {"CAT", "CAC"}},
      {"Q", {"CAA", "CAG"}},
      {"R", {"CGT", "CGC", "CGA", "CGG", "AGA", "AGG"}},
      {"I", {"ATT", "ATC", "ATA"}},
      {"M", {"ATG"}},
      {"T", {"ACT", "ACC", "ACA", "ACG"}},
      {"N", {"AAT", "AAC"}},
      {"K", {"AAA", "AAG"}},
      {"V", {"GTT", "GTC", "GTA", "GTG"}},
      {"A", {"GCT", "GCC", "GCA", "GCG"}},
      {"D", {"GAT", "GAC"}},
      {"E", {"GAA", "GAG"}},
      {"G", {"GGT", "GGC", "GGA", "GGG"}},
  };
  // Counts the codons looked up. The lists name 64 different ones and the table has 64 entries, so
  // reaching 64 shows that no entry went unchecked.
  size_t total = 0;
  for (const auto& [amino_acid, list] : codons) {
    for (const std::string& codon : list) {
      SCOPED_TRACE(codon);
      PyResult<PyValue> v = qd::py_getitem(*code, S(codon));
      ASSERT_TRUE(v.ok());
      EXPECT_EQ(v->str(), amino_acid);
      ++total;
    }
  }
  EXPECT_EQ(total, 64u);
  // The keys are spelled with T, so an RNA codon has to be rewritten with T before it is looked
  // up.
  EXPECT_EQ(error_of(qd::py_getitem(*code, S("AUG"))), qd::py_key_error("'AUG'"));
}

TEST(BioSequenceTables, OneTablePerThread) {
  PyResult<PyValue> first = bio_genetic_code_table();
  PyResult<PyValue> second = bio_genetic_code_table();
  ASSERT_TRUE(first.ok() && second.ok());
  // Within one thread the second call returns the very object of the first, not an equal copy.
  EXPECT_TRUE(first->same_object(*second));

  // The first result stays alive until the comparison below, so the other thread's table cannot
  // have been given the same address after a release.
  const void* here = first->obj();
  const void* there = nullptr;
  std::string there_repr;
  std::thread([&] {
    PyResult<PyValue> other = bio_genetic_code_table();
    there = other->obj();
    // The text is taken while the other thread still runs. Its table may be gone once the thread
    // ends, and from then on the pointer is only compared, never followed.
    there_repr = qd::py_repr(*other);
  }).join();
  EXPECT_NE(here, there);
  EXPECT_EQ(there_repr, qd::py_repr(*first));
}

}}  // namespace
}  // namespace cmb
