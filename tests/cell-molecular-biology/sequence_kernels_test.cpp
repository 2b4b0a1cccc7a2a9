// The sequence kernels against the general loops they stand in for: the
// same text or double to the bit and the same steps, nothing (and nothing
// counted) where the general loop must run; and the sequence bodies that
// use them failing at the very step wherever the budget ends.
#include "sequence_kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dispatch.h"
#include "nucleic_tables.h"
#include "runtime/py_methods.h"
#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "sequence.h"
#include "../support/py_test_values.h"

namespace {

using namespace qd::test;

// The kernel's answer, or the general loop's where the kernel declines
// (which then must have counted nothing).
template <class Kernel, class General>
Outcome kernel_or_general(bool& taken, Kernel&& kernel, General&& general) {
  const uint64_t before = steps();
  return run([&]() -> PyResult<PyValue> {
    if (std::optional<PyValue> v = kernel()) {
      taken = true;
      return *v;
    }
    taken = false;
    EXPECT_EQ(steps(), before);
    return general();
  });
}

std::string random_text(std::mt19937_64& rng, size_t n, std::string_view letters) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(letters[rng() % letters.size()]);
  return s;
}

// DNA and RNA texts of several lengths, and texts the tables do not cover:
// a T in RNA, an N, a lower-case letter, a byte of a multi-byte character.
std::vector<std::pair<std::string, bool>> texts() {
  std::mt19937_64 rng(31);
  std::vector<std::pair<std::string, bool>> all = {
      {"", false}, {"A", false}, {"ACGT", false}, {"ACGU", true}, {"ACGT", true},
      {"ACNGT", false}, {"ACgT", false}, {"AC\xc3\xa9GT", false}, {"UUUU", false}};
  for (size_t n : {1, 2, 3, 12, 100, 1000, 2000}) {
    for (int k = 0; k < 3; ++k) {
      all.push_back({random_text(rng, n, "ACGT"), false});
      all.push_back({random_text(rng, n, "ACGU"), true});
    }
  }
  // One odd byte at places all over a text of three sixteen-byte blocks and
  // a tail, so that every block of the wide loops meets one.
  const std::string bases = random_text(rng, 53, "ACGT");
  for (size_t at = 0; at < bases.size(); at += 4) {
    for (char odd : {'a', ' ', 'N', 'U', '\xc3'}) {
      std::string text = bases;
      text[at] = odd;
      all.push_back({text, false});
      all.push_back({text, true});
    }
  }
  return all;
}

TEST(SequenceKernels, ReverseComplementAndMassAreTheGeneralLoops) {
  size_t rc_taken = 0, mass_taken = 0;
  for (const auto& [text, rna] : texts()) {
    SCOPED_TRACE(text + (rna ? " RNA" : " DNA"));
    const PyValue seq = S(text), is_rna = B(rna);
    bool taken = false;
    EXPECT_EQ(kernel_or_general(
                  taken, [&] { return cmb::bio_reverse_complement_in_bytes(seq, is_rna); },
                  [&] { return cmb::bio_reverse_complement(seq, is_rna); }),
              run([&] { return cmb::bio_reverse_complement(seq, is_rna); }));
    rc_taken += taken;
    EXPECT_EQ(kernel_or_general(
                  taken, [&] { return cmb::bio_oligo_mass_in_floats(seq, is_rna); },
                  [&] { return cmb::bio_oligo_mass(seq, is_rna); }),
              run([&] { return cmb::bio_oligo_mass(seq, is_rna); }));
    mass_taken += taken;
  }
  EXPECT_GE(rc_taken, 44u);  // every random text and the covered short ones
  EXPECT_GE(mass_taken, 44u);
  EXPECT_FALSE(cmb::bio_reverse_complement_in_bytes(I(1), B(false)).has_value());
  EXPECT_FALSE(cmb::bio_oligo_mass_in_floats(I(1), B(false)).has_value());
}

// The mass kernel reads a table of str keys in one pass and looks any
// other up: with a base of another mass, a mass that is no float and a key
// that is no str, it is still the general sum. The tables are per thread,
// so a thread of its own may change them.
TEST(SequenceKernels, MassOfChangedTablesIsTheGeneralSum) {
  std::thread([] {
    const PyValue table = *cmb::bio_dna_nucleotide_mass_table();
    auto same = [](const std::string& text) {
      const PyValue seq = S(text), dna = B(false);
      bool taken = false;
      EXPECT_EQ(kernel_or_general(
                    taken, [&] { return cmb::bio_oligo_mass_in_floats(seq, dna); },
                    [&] { return cmb::bio_oligo_mass(seq, dna); }),
                run([&] { return cmb::bio_oligo_mass(seq, dna); }))
          << text;
      return taken;
    };
    ASSERT_TRUE(qd::py_setitem(table, S("N"), F(300.25)).ok());
    EXPECT_TRUE(same("ACGTN"));
    ASSERT_TRUE(qd::py_setitem(table, S("G"), S("heavy")).ok());
    EXPECT_FALSE(same("ACGT"));
    EXPECT_TRUE(same("ACTTA"));
    ASSERT_TRUE(qd::py_setitem(table, I(7), F(1.0)).ok());
    EXPECT_TRUE(same("ACTTAN"));
    EXPECT_FALSE(same("ACGT"));
  }).join();
}

TEST(SequenceKernels, PairedBasesAreTheCountedAdditions) {
  const PyValue dna = *cmb::bio_dna_complement_table();
  const PyValue odd = D({{S("A"), S("TT")}, {S("C"), I(1)}, {S("G"), S("\xc3\xa9")}});
  // A key that is not a str: each base is looked up as the general loop does.
  const PyValue mixed = D({{I(7), S("A")}, {S("A"), S("T")}, {S("T"), S("A")}, {S("C"), S("G")}, {S("G"), S("C")}});
  for (const auto& [text, rna] : texts()) {
    for (const PyValue& pairs : {dna, *cmb::bio_rna_complement_table(), odd, mixed}) {
      for (bool reversed : {false, true}) {
        SCOPED_TRACE(text + " " + qd::py_repr(pairs) + (reversed ? " reversed" : ""));
        auto general = [&]() -> PyResult<PyValue> {
          std::string out;
          for (size_t k = 0; k < text.size(); ++k) {
            const char b = text[reversed ? text.size() - 1 - k : k];
            QD_TRY(const PyValue partner, qd::py_getitem(pairs, S(std::string(1, b))));
            QD_CHECK(cmb::bio_append_text(out, partner));
          }
          return S(out);
        };
        bool taken = false;
        const Outcome got = kernel_or_general(
            taken,
            [&]() -> std::optional<PyValue> {
              std::optional<std::string> out = cmb::bio_pair_bases_in_bytes(text, pairs, reversed);
              if (!out) return std::nullopt;
              return S(*out);
            },
            general);
        EXPECT_EQ(got, run(general));
      }
    }
  }
}

// The cleaner, whether it hands the str itself back (upper-case bases
// alone) or a cleaned copy, against the general cleaner's tuple, under each
// pair of flags; a NUL byte is no base.
TEST(SequenceKernels, CleanerIsTheGeneralCleaner) {
  std::vector<std::pair<std::string, bool>> all = texts();
  for (std::string extra : {std::string("AC\0GT", 5), std::string("ACGTACGTACGTACG\0T", 17),
                            std::string("ACGT\0", 5), std::string("GATTACA"), std::string("ACGTT UU")}) {
    all.push_back({std::move(extra), false});
  }
  // Every length up to two blocks and past: the last bytes, tested as one
  // padded or overlapping block, with an odd byte, a T or a U at each place
  // (a T with a U is refused).
  std::mt19937_64 rng(47);
  for (size_t n = 1; n <= 34; ++n) {
    const std::string cg = random_text(rng, n, "CG");
    for (size_t at = 0; at < n; ++at) {
      for (const char odd : {'c', 'N', 'T', 'U'}) {
        std::string text = cg;
        text[at] = odd;
        all.push_back({text, false});
        text[(at + n / 2) % n] = odd == 'T' ? 'U' : 'T';
        all.push_back({text, false});
      }
    }
  }
  size_t taken_count = 0;
  for (const auto& [text, unused] : all) {
    for (const bool allow_rna : {false, true}) {
      for (const bool allow_dna : {false, true}) {
        SCOPED_TRACE(text + (allow_rna ? " rna" : "") + (allow_dna ? " dna" : ""));
        const PyValue seq = S(text), rna = B(allow_rna), dna = B(allow_dna);
        auto general = [&] { return cmb::bio_clean_sequence(seq, rna, dna); };
        bool taken = false;
        const Outcome got = kernel_or_general(
            taken,
            [&]() -> std::optional<PyValue> {
              std::optional<cmb::BioCleaned> c = cmb::bio_clean_sequence_in_bytes(seq, rna, dna);
              if (!c) return std::nullopt;
              return qd::py_tuple_new({c->text, B(c->is_rna)});
            },
            general);
        EXPECT_EQ(got, run(general));
        taken_count += taken;
      }
    }
  }
  EXPECT_GT(taken_count, 50u);
}

// The reverse, sixteen, eight and one byte at a time, at every length
// around those widths; it counts len(s) - 1 and a step a byte.
TEST(SequenceKernels, ReverseIsTheTextBackwards) {
  std::mt19937_64 rng(5);
  for (size_t n = 0; n <= 70; ++n) {
    const std::string text = random_text(rng, n, "ACGTUN acgt");
    const uint64_t before = steps();
    const std::optional<std::string> got = cmb::bio_reverse_in_bytes(text);
    ASSERT_TRUE(got.has_value()) << n;
    EXPECT_EQ(*got, std::string(text.rbegin(), text.rend())) << n;
    EXPECT_EQ(steps() - before, n + 1) << n;
  }
}

TEST(SequenceKernels, LetterCountsAreStrCount) {
  std::mt19937_64 rng(7);
  for (const std::string& text :
       {std::string(), std::string("\xc3\xa9" "A\xe2\x82\xac" "AC"),
        random_text(rng, 2000, "ACGTU N"), random_text(rng, 5, "ACGT"), random_text(rng, 300, "ACGU"),
        std::string("ACGT\0", 5)}) {
    const cmb::BioBaseCounts counts = cmb::bio_base_counts(text).value();
    const bool only_bases = text.find_first_not_of("ACGTU") == std::string::npos;
    EXPECT_EQ(counts.only_bases, only_bases) << text;
    for (char letter : std::string("ACGTUN *a\0\xc3", 11)) {
      const PyValue arg = S(std::string(1, letter));
      const PyResult<PyValue> want = qd::py_call_method(S(text), "count", std::span(&arg, 1));
      ASSERT_TRUE(want.ok());
      const std::optional<int64_t> got = counts.of(letter);
      // A base is always told; another letter only beside bases alone.
      const bool base = std::string_view("ACGTU").find(letter) != std::string_view::npos;
      EXPECT_EQ(got.has_value(), base || (only_bases && static_cast<unsigned char>(letter) < 0x80))
          << text << " " << int(letter);
      if (got) {
        EXPECT_EQ(qd::py_repr(I(*got)), qd::py_repr(*want)) << text << " " << letter;
      }
    }
  }
}

// Where the budget ends within a kernel's steps, the kernel declines with
// nothing counted.
TEST(SequenceKernels, KernelsLeaveTheBudgetsLastStepsToTheGeneralLoop) {
  const PyValue seq = S("ACGTTGCA"), is_rna = B(false);
  auto rc = [&] { return cmb::bio_reverse_complement_in_bytes(seq, is_rna); };
  auto mass = [&] { return cmb::bio_oligo_mass_in_floats(seq, is_rna); };
  auto pairs = [&] {
    return cmb::bio_pair_bases_in_bytes(seq.str(), *cmb::bio_dna_complement_table(), false);
  };
  EXPECT_EQ(kernel_within(9, rc), std::pair(true, uint64_t(9)));
  EXPECT_EQ(kernel_within(8, rc), std::pair(false, uint64_t(0)));
  EXPECT_EQ(kernel_within(11, mass), std::pair(true, uint64_t(11)));
  EXPECT_EQ(kernel_within(10, mass), std::pair(false, uint64_t(0)));
  EXPECT_EQ(kernel_within(8, pairs), std::pair(true, uint64_t(8)));
  EXPECT_EQ(kernel_within(7, pairs), std::pair(false, uint64_t(0)));
}

// The bodies with the kernels against the same bodies with every kernel
// off (their general loops): the same answer, error and steps under every
// budget, from none to the whole run's.
TEST(SequenceKernels, SequenceBodiesAreTheirGeneralLoopsUnderEveryBudget) {
  std::mt19937_64 rng(12);
  struct Case {
    const char* id;
    std::vector<PyValue> args;
  };
  std::vector<Case> cases = {
      {"cmb_reverse_complement", {S("atgc gtacctga")}},
      {"cmb_reverse_complement", {S("ACGTN")}},
      {"cmb_reverse_complement", {S("ACGU T")}},
      {"cmb_oligo_molecular_weight", {S("ATGCATGCAT"), S("single")}},
      {"cmb_oligo_molecular_weight", {S("ACGX"), S("double")}},
      {"cmb_gc_content", {S("ATGCGCGATTACGC")}},
      {"cmb_gc_content", {S("a c g u")}},
      {"cmb_tm_wallace", {S("ACGTTGCAATGCCGTA")}},
      {"cmb_tm_wallace", {S("ACGU")}},
      {"cmb_tm_basic", {S("AC")}},
      {"cmb_transcribe", {S("acgu"), S("coding")}},
      {"cmb_translate", {S("AUG GCC UAA")}},
      {"cmb_tm_nearest_neighbor", {S("cgttccaaag"), F(50.0), F(0.25), F(0.25)}},
      // Self-complementary: the symmetry term, after the reverse complement.
      {"cmb_tm_nearest_neighbor", {S("GCGCATGCGC"), F(50.0), F(0.25), F(0.25)}},
      {"cmb_orf_finder", {S("\xc3\xa9" "ATG"), I(1)}},
      // Both strands scanned: the reverse complement on the bytes.
      {"cmb_orf_finder", {S("CCATGAAACGCTGAGGTCATTTCAT"), I(2)}},
      {"cmb_transcribe", {S("ATGGCCTTTAAG"), S("template")}},
      {"cmb_oligo_extinction_coefficient", {S("ATGCATGCAT")}},
      {"cmb_oligo_extinction_coefficient", {S("a")}},
      {"cmb_oligo_extinction_coefficient", {S("ACGU")}},
      {"cmb_gc_content", {S("")}},
      {"cmb_gc_content", {S("   ")}},
      {"cmb_gc_content", {S("AC\tGT")}},
      {"cmb_gc_content", {I(5)}},
      // Blocks of sixteen that the cleaner takes whole, beside one it does not.
      {"cmb_gc_content", {S(std::string(20, 'A') + " " + std::string(30, 'G'))}},
      {"cmb_reverse_complement", {S(std::string(16, 'U') + std::string(16, 'T'))}},
      {"cmb_reverse_complement", {S(std::string(32, 'U') + "acg")}},
  };
  for (size_t n : {2, 17, 150}) {
    for (std::string_view letters : {"ACGT", "acgu", "ACGTN"}) {
      const PyValue seq = S(random_text(rng, n, letters));
      cases.push_back({"cmb_reverse_complement", {seq}});
      cases.push_back({"cmb_oligo_molecular_weight", {seq, S("double")}});
      cases.push_back({"cmb_oligo_molecular_weight", {seq, S("single")}});
      cases.push_back({"cmb_gc_content", {seq}});
      cases.push_back({"cmb_tm_wallace", {seq}});
      cases.push_back({"cmb_tm_basic", {seq}});
      cases.push_back({"cmb_tm_salt_adjusted", {seq, F(50.0)}});
      cases.push_back({"cmb_tm_nearest_neighbor", {seq, F(50.0), F(0.25), F(0.25)}});
      cases.push_back({"cmb_oligo_extinction_coefficient", {seq}});
      cases.push_back({"cmb_transcribe", {seq, S("coding")}});
      cases.push_back({"cmb_transcribe", {seq, S("template")}});
    }
  }
  auto under = [](uint64_t budget, bool kernels, const Case& c) {
    cmb::bio_sequence_kernels_on() = kernels;
    const Outcome out = [&] {
      const StepBudget limit(budget);
      return run([&] { return cmb::bio_call(c.id, c.args); });
    }();
    cmb::bio_sequence_kernels_on() = true;
    return out;
  };
  size_t solved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + qd::py_repr(c.args[0]));
    const Outcome whole = under(UINT64_MAX / 2, false, c);
    solved += whole.text.starts_with("{");
    for (uint64_t budget = 0; budget <= whole.steps + 1; ++budget) {
      ASSERT_EQ(under(budget, true, c), under(budget, false, c)) << budget;
    }
  }
  EXPECT_GE(solved, 30u);
}

}  // namespace
