// The facts the loader reads for every input of the model: each plain
// number whose meaning writes a unit after "in" states it, and the facts
// the form and the reader lean on are there for the inputs that need them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lib.h"
#include "pack/input_facts.h"
#include "pack/pack.h"

namespace { namespace QD_UNITY_ID {

using namespace qd;

// The unit words the model's meanings write after "in", as a person reads
// them; an input whose meaning holds one ("in hours", "in mM", "in bp")
// must state a unit.
constexpr std::string_view kUnitWords[] = {
    "in hours",       "in minutes",     "in seconds",      "in mM",        "in nucleotides",
    "in amino acids", "in bp",          "in base pairs",   "in codons",    "in svedbergs",
    "in multiples of g",
};

const ProcInput& input_of(std::string_view key, std::string_view symbol) {
  const Procedure* p = model_find_procedure(cmb::bio_model(), key);
  EXPECT_NE(p, nullptr) << key;
  for (const ProcInput& in : p->inputs)
    if (in.symbol == symbol) return in;
  ADD_FAILURE() << key << " has no input " << symbol;
  return p->inputs.front();
}

TEST(ModelInputFacts, EveryUnitWordIsAStatedUnit) {
  size_t stated = 0;
  for (const Procedure& p : cmb::bio_model().procedures) {
    for (const ProcInput& in : p.inputs) {
      bool names_unit = false;
      for (std::string_view w : kUnitWords) names_unit = names_unit || in.meaning.find(w) != std::string::npos;
      SCOPED_TRACE(p.key + " " + in.symbol + ": " + in.meaning);
      EXPECT_EQ(in.facts.stated_unit.has_value(), names_unit || !in.facts.shown_unit.empty());
      if (in.facts.stated_unit) ++stated;
      // One rule for a per cent: the solve's reading follows the fact.
      ASSERT_TRUE(in.percent_reading.has_value());
      EXPECT_EQ(*in.percent_reading == PercentReading::Written, in.facts.per_cent == PerCentBox::written);
    }
  }
  // 18 plain numbers in words and the three quantities whose meaning gives
  // a unit with a number ("(default 1 cm)" twice, "NADH 6220 L/(mol cm)").
  EXPECT_EQ(stated, 21u);
}

struct FactCase {
  const char* key;
  const char* symbol;
  const char* stated;  // as its unit reads; "-" for none
  Counted counted;
};

TEST(ModelInputFacts, UnitsAndCountsOfThePlainNumbers) {
  const FactCase cases[] = {
      {"cmb_growth_rate_fit", "t", "h", Counted::none},
      {"cmb_mrna_half_life_fit", "t", "min", Counted::none},
      {"cmb_transcription_time", "rate", "1/s", Counted::bases},
      {"cmb_translation_time", "rate", "1/s", Counted::residues},
      {"cmb_transcription_time", "n", "", Counted::bases},
      {"cmb_translation_time", "n_aa", "", Counted::residues},
      {"cmb_osmolarity_tonicity", "c", "mmol/L", Counted::none},
      {"cmb_ionic_strength", "c", "mmol/L", Counted::none},
      {"cmb_centrifuge_rpm", "RCF", "", Counted::g_force},
      {"cmb_sedimentation_time", "s", "", Counted::svedbergs},
      {"cmb_genome_coverage", "G", "", Counted::bases},
      {"cmb_dna_copy_number", "n", "", Counted::bases},
      {"cmb_nucleic_acid_a260", "l", "cm", Counted::none},
      // "fractions of cells in G1, S, ..." names phases; a per cent states no unit.
      {"cmb_cell_cycle_phase_durations", "fractions", "-", Counted::none},
      {"cmb_percent_wv_to_molarity", "p", "-", Counted::none},
      {"cmb_qpcr_delta_delta_ct", "Ct_target_treated", "-", Counted::none},
  };
  for (const FactCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.symbol);
    const InputFacts& f = input_of(c.key, c.symbol).facts;
    EXPECT_EQ(f.stated_unit ? f.stated_unit->text : std::string("-"), c.stated);
    EXPECT_EQ(f.counted, c.counted);
  }
  // What the form and the reader read besides.
  EXPECT_EQ(input_of("cmb_percent_wv_to_molarity", "p").facts.per_cent, PerCentBox::fraction);
  EXPECT_TRUE(input_of("cmb_hemocytometer_count", "dilution").facts.dilution_factor);
  EXPECT_EQ(input_of("cmb_hemocytometer_count", "dilution").facts.ratios,
            (std::vector<InputRatioForm>{{1.0, 1.0, 2.0}}));
  EXPECT_TRUE(input_of("cmb_ligation_insert_mass", "ratio").facts.ratio);
  EXPECT_TRUE(input_of("cmb_pcr_amplification", "E").facts.efficiency);
  EXPECT_TRUE(input_of("cmb_pcr_amplification", "E").facts.fraction);
  EXPECT_TRUE(input_facts_count_in(input_of("cmb_genome_coverage", "N").facts, "reads"));
  EXPECT_TRUE(input_facts_count_in(input_of("cmb_plate_count", "colonies").facts, "colonies"));
  EXPECT_TRUE(input_facts_count_in(input_of("cmb_pcr_cycles_needed", "N").facts, "copies"));
}

}}  // namespace
