// Nearest-neighbour enthalpy and entropy of a DNA duplex.
#include "nn_thermo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/py_ops.h"
#include "runtime/py_text.h"
#include "../support/py_test_values.h"

namespace cmb {
namespace { namespace QD_UNITY_ID {

using namespace qd::test;

TEST(BioNnDuplexThermo, Sums) {
  struct Case {
    std::string seq;
    double dh, ds;
    bool self_complementary;
  };
  // Initiation, terminal A-T, stacks left to right, symmetry: summed in
  // that order, so the last bits follow it.
  const std::vector<Case> cases = {
      {"AT", -2.5999999999999996, -13.699999999999998, true},
      {"AC", -6.0, -21.2, false},  // AC/TG found as GT/CA
      {"GC", -9.600000000000001, -31.499999999999996, true},
      {"TT", -2.999999999999999, -13.2, false},  // TT/AA found as AA/TT
      {"A", 4.6000000000000005, 8.100000000000001, false},  // one base is both ends
      {"GCATGC", -43.599999999999994, -121.69999999999999, true},
      {"CGCGAATTCGCG", -100.6, -272.09999999999997, true},
      {"ACGTTGCAATGCCGTA", -124.5, -334.59999999999997, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seq);
    PyResult<PyValue> r = bio_nn_duplex_thermo(S(c.seq));
    ASSERT_TRUE(r.ok()) << qd::py_error_debug(error_of(r));
    ASSERT_TRUE(r->is(PyTag::Tuple));
    const auto& t = r->tuple().items;
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(same_bits(t[0].as_float(), c.dh)) << t[0].as_float();
    EXPECT_TRUE(same_bits(t[1].as_float(), c.ds)) << t[1].as_float();
    ASSERT_TRUE(t[2].is(PyTag::Bool));
    EXPECT_EQ(t[2].as_bool(), c.self_complementary);
  }
}

TEST(BioNnDuplexThermo, EveryDinucleotideHasAStack) {
  const std::string bases = "ACGT";
  for (char x : bases) {
    for (char y : bases) {
      const std::string pair{x, y};
      SCOPED_TRACE(pair);
      EXPECT_TRUE(bio_nn_duplex_thermo(S(pair)).ok());
    }
  }
}

TEST(BioNnDuplexThermo, Failures) {
  EXPECT_EQ(error_of(bio_nn_duplex_thermo(S("ACU"))), qd::py_key_error("'U'"));
  EXPECT_EQ(error_of(bio_nn_duplex_thermo(S(""))).kind, ErrKind::Index);
}

TEST(BioNnDuplexThermo, CountsEveryOperation) {
  // AC: 2 complement appends, ends (1), the count sum (1), two products and
  // two sums for the terminal pairs, one stack of 2 concatenations and 2
  // sums, and the reverse complement (1 + 2); AT adds the symmetry's 2 sums.
  uint64_t before = steps();
  ASSERT_TRUE(bio_nn_duplex_thermo(S("AC")).ok());
  EXPECT_EQ(steps() - before, 15u);
  before = steps();
  ASSERT_TRUE(bio_nn_duplex_thermo(S("AT")).ok());
  EXPECT_EQ(steps() - before, 17u);
}

TEST(BioNnDuplexThermo, Parameters) {
  PyResult<PyValue> init = bio_nn_initiation();
  PyResult<PyValue> terminal = bio_nn_terminal_at();
  PyResult<PyValue> symmetry = bio_nn_symmetry();
  PyResult<PyValue> stacks = bio_nn_stack_table();
  ASSERT_TRUE(init.ok() && terminal.ok() && symmetry.ok() && stacks.ok());
  EXPECT_EQ(qd::py_repr(*init), "(0.2, -5.7)");
  EXPECT_EQ(qd::py_repr(*terminal), "(2.2, 6.9)");
  EXPECT_EQ(qd::py_repr(*symmetry), "(0.0, -1.4)");
  EXPECT_EQ(qd::py_repr(*stacks),
            "{'AA/TT': (-7.6, -21.3), 'AT/TA': (-7.2, -20.4), 'TA/AT': (-7.2, -21.3), "
            "'CA/GT': (-8.5, -22.7), 'GT/CA': (-8.4, -22.4), 'CT/GA': (-7.8, -21.0), "
            "'GA/CT': (-8.2, -22.2), 'CG/GC': (-10.6, -27.2), 'GC/CG': (-9.8, -24.4), "
            "'GG/CC': (-8.0, -19.9)}");
  PyResult<PyValue> again = bio_nn_stack_table();
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again->same_object(*stacks));
}

}}  // namespace
}  // namespace cmb
