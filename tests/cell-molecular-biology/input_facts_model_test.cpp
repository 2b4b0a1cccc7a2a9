// The facts the loader reads for every input of the model: each plain
// number whose meaning writes a unit after "in" states it, and the facts
// the form and the reader lean on are there for the inputs that need them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.h"
#include "lib.h"
#include "pack/input_facts.h"
#include "pack/pack.h"
#include "pack/typed_value.h"
#include "text/num_text.h"
#include "text/unicode_text.h"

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

// The plain numbers that count whole things, and the words of their
// meanings that make them whole, written from the meanings: a count of
// cells or a length in bases is whole in every reading; a meaning that
// offers another reading ("cell counts or optical densities", "(or
// concentration)") or counts copies (an average, as a concentration gives
// them) takes fractions. Every other plain number takes fractions too.
TEST(ModelInputFacts, OnlyInputsWholeInEveryReadingCountWholeThings) {
  struct Whole {
    std::string_view key, symbol, words;
  };
  const Whole whole[] = {
      {"cmb_hemocytometer_count", "counts", "cells counted"},  // cells counted in each large square
      {"cmb_mutation_rate_p0", "Nt", "number of cells"},        // final number of cells per culture
      {"cmb_library_size", "G", "in bp"},                       // genome size in bp
      {"cmb_library_size", "I", "in bp"},                       // insert size in bp
      {"cmb_genome_coverage", "G", "in bp"},                    // genome size in bp
  };
  size_t found = 0;
  for (const Procedure& p : cmb::bio_model().procedures) {
    for (const ProcInput& in : p.inputs) {
      if (in.facts.whole_words.empty()) continue;
      ++found;
      SCOPED_TRACE(p.key + " " + in.symbol + ": " + in.meaning);
      const auto it = std::find_if(std::begin(whole), std::end(whole),
                                   [&](const Whole& w) { return w.key == p.key && w.symbol == in.symbol; });
      ASSERT_NE(it, std::end(whole)) << "judged whole by \"" << in.facts.whole_words << "\"";
      EXPECT_EQ(in.facts.whole_words, it->words);
    }
  }
  EXPECT_EQ(found, std::size(whole));
  // Fractions in some reading: never whole, whatever they count.
  for (const auto& [key, symbol] : {std::pair{"cmb_growth_rate_fit", "N"}, std::pair{"cmb_pcr_amplification", "N0"},
                                    std::pair{"cmb_pcr_cycles_needed", "N0"}, std::pair{"cmb_pcr_cycles_needed", "N"},
                                    std::pair{"cmb_doubling_time_from_counts", "N0"},
                                    std::pair{"cmb_exponential_growth", "N0"}}) {
    SCOPED_TRACE(std::string(key) + " " + symbol);
    EXPECT_EQ(input_of(key, symbol).facts.whole_words, "");
  }
}

// The numbers the worked example gives an input: its one value, or each of
// its list ("fractions=[0.45, 0.35, 0.15, 0.05]").
std::vector<double> example_values(const Procedure& p, const ProcInput& in) {
  if (in.facts.example) return {*in.facts.example};
  std::vector<double> out;
  const std::string& example = p.structured_example;
  const size_t at = example.find(", " + in.symbol + "=[");
  if (at == std::string::npos) return out;
  const size_t open = example.find('[', at);
  const std::string_view list = std::string_view(example).substr(open + 1, example.find(']', open) - open - 1);
  for (size_t from = 0; from <= list.size();) {
    const size_t comma = std::min(list.find(',', from), list.size());
    const std::optional<double> x = num_read_double(trim_white_space(list.substr(from, comma - from)));
    EXPECT_TRUE(x.has_value()) << list;
    if (x) out.push_back(*x);
    from = comma + 1;
  }
  return out;
}

// Every declared range is well formed, says why, is read into the facts,
// and holds the input's worked example, both as declared and as merged
// with the prose: a range that ruled the worked example out would rule out
// what the model means.
TEST(ModelInputFacts, EveryDeclaredRangeHoldsItsWorkedExample) {
  size_t declared = 0;
  for (const Procedure& p : cmb::bio_model().procedures) {
    for (const ProcInput& in : p.inputs) {
      if (!in.range) continue;
      ++declared;
      SCOPED_TRACE(p.key + " " + in.symbol + ": " + in.meaning);
      const InputRange& r = *in.range;
      ASSERT_TRUE(r.min && r.max);
      EXPECT_TRUE(std::isfinite(*r.min) && std::isfinite(*r.max));
      EXPECT_LT(*r.min, *r.max);
      EXPECT_GE(r.why.size(), 20u);
      EXPECT_TRUE(ask_is_number_input_type(in.type_name) || ask_is_list_input_type(in.type_name));
      EXPECT_TRUE(in.facts.range_declared);
      EXPECT_EQ(in.facts.range_why, r.why);
      const std::vector<double> example = example_values(p, in);
      // An optional input may have no worked value; every other one has.
      EXPECT_TRUE(!example.empty() || !in.required);
      for (double x : example) {
        EXPECT_TRUE(*r.min <= x && x <= *r.max) << x;
        EXPECT_TRUE(input_facts_admit(in.facts, x)) << x;
      }
    }
  }
  EXPECT_GT(declared, 0u);
}

// The values the documented questions and their checks give an input, as
// the form reads each text (a number written bare for a quantity is left
// out: its unit is the question's to say).
std::vector<double> documented_values(const Procedure& p, const ProcInput& in) {
  std::vector<double> out;
  const auto add = [&](const JsonValue& inputs) {
    const JsonValue* v = inputs.find(in.symbol);
    if (v == nullptr) return;
    const std::string text = v->as_string() ? *v->as_string() : json_write(*v);
    const TypedReading r = typed_value_read(in, text, "");
    if (!r.ok()) return;
    if (r.value->is_list) out.insert(out.end(), r.value->list.begin(), r.value->list.end());
    else out.push_back(r.value->value);
  };
  for (const JsonValue& form : cmb::bio_model().forms) {
    const JsonValue* key = form.find("key");
    if (key == nullptr || key->as_string() == nullptr || *key->as_string() != p.key) continue;
    if (const JsonValue* inputs = form.find("inputs")) add(*inputs);
    if (const JsonArray* checks = form.find("checks") ? form.find("checks")->as_array() : nullptr) {
      for (const JsonValue& check : *checks)
        if (const JsonValue* inputs = check.find("inputs")) add(*inputs);
    }
  }
  return out;
}

// Every plausible scale, an input's own or its kind's, says why each side
// holds and holds what the model itself gives the input: its worked example
// and every value of its documented questions. A scale in the wrong unit,
// or narrower than the meaning allows, would rule one of them out.
TEST(ModelInputFacts, EveryPlausibleScaleHoldsTheModelsOwnValues) {
  size_t scaled = 0;
  size_t values = 0;
  for (const Procedure& p : cmb::bio_model().procedures) {
    for (const ProcInput& in : p.inputs) {
      const InputFacts& f = in.facts;
      if (!f.plausible_lower && !f.plausible_upper) continue;
      ++scaled;
      SCOPED_TRACE(p.key + " " + in.symbol + ": " + in.meaning);
      for (const std::optional<PlausibleLimit>& side : {f.plausible_lower, f.plausible_upper}) {
        if (side) {
          EXPECT_GE(side->why.size(), 20u);
        }
      }
      if (f.plausible_lower && f.plausible_upper) {
        EXPECT_LT(f.plausible_lower->value, f.plausible_upper->value);
      }
      std::vector<double> given = example_values(p, in);
      const std::vector<double> documented = documented_values(p, in);
      given.insert(given.end(), documented.begin(), documented.end());
      values += given.size();
      for (double x : given) EXPECT_EQ(input_facts_scale_side(f, x), ScaleSide::within) << x;
    }
  }
  // The two kinds' scales reach every input of the kind.
  EXPECT_TRUE(input_of("cmb_c1v1_dilution", "C1").facts.plausible_upper.has_value());
  EXPECT_TRUE(input_of("cmb_monod_growth_rate", "S").facts.plausible_upper.has_value());
  // A molar mass of any solute has none.
  EXPECT_FALSE(input_of("cmb_mass_for_molarity", "MW").facts.plausible_lower.has_value());
  EXPECT_GT(scaled, 0u);
  EXPECT_GT(values, scaled);
}

struct RangeCase {
  const char* key;
  const char* symbol;
  double lower;
  bool lower_strict;
  double upper;
  bool upper_strict;
};

// The range the loader reads for inputs whose meaning implies one, in the
// input's own unit: the declared range, narrowed where the prose says more.
TEST(ModelInputFacts, PhysicalRangesOfRepresentativeInputs) {
  const RangeCase cases[] = {
      {"cmb_buffer_capacity", "pH", 0.0, false, 14.0, false},
      {"cmb_henderson_hasselbalch", "pKa", -10.0, false, 20.0, false},
      // "0 < E <= 1" keeps 0 out.
      {"cmb_pcr_amplification", "E", 0.0, true, 1.0, false},
      // A temperature in K; "Kd, T > 0" keeps 0 K out.
      {"cmb_binding_free_energy", "T", 0.0, true, 423.15, false},
      {"cmb_q10_temperature", "T2", 0.0, true, 423.15, false},
      {"cmb_hill_equation", "n", 0.0, true, 100.0, false},
      {"cmb_hill_ligand_for_fraction", "theta", 0.0, true, 1.0, true},
      // "slope < 0"; the prose's "0 < Ct <= 60" is narrower than a run's 100.
      {"cmb_qpcr_quantify", "slope", -100.0, false, 0.0, true},
      {"cmb_qpcr_delta_delta_ct", "Ct_ref_control", 0.0, true, 60.0, false},
      {"cmb_qpcr_standard_curve", "Ct", 0.0, false, 100.0, false},
      // Rates in the unit their meaning states: nt/s and aa/s.
      {"cmb_transcription_time", "rate", 0.0, true, 1000.0, false},
      {"cmb_translation_time", "rate", 0.0, true, 100.0, false},
      {"cmb_channel_current", "V", -1.0, false, 1.0, false},
      {"cmb_osmolarity_tonicity", "i", 0.0, false, 20.0, false},
      // "absorbances > 0" names the background too.
      {"cmb_absorbance_ratios", "A320", 0.0, true, 10.0, false},
      {"cmb_enzyme_assay_activity", "dA", -10.0, false, 10.0, false},
      {"cmb_nucleic_acid_a260", "A260", 0.0, false, 10.0, false},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.symbol);
    const InputFacts& f = input_of(c.key, c.symbol).facts;
    ASSERT_TRUE(f.lower && f.upper);
    EXPECT_EQ(*f.lower, (InputLimit{c.lower, c.lower_strict}));
    EXPECT_EQ(*f.upper, (InputLimit{c.upper, c.upper_strict}));
    EXPECT_TRUE(f.range_declared);
    EXPECT_FALSE(f.range_why.empty());
  }
  // The readings a range rules out: "7.210" as a pKa, "298.150" K, "2.400"
  // kb/min as 40000 nt/s, "-3,320" as a slope.
  EXPECT_FALSE(input_facts_admit(input_of("cmb_henderson_hasselbalch", "pKa").facts, 7210.0));
  EXPECT_FALSE(input_facts_admit(input_of("cmb_stokes_einstein", "T").facts, 298150.0));
  EXPECT_TRUE(input_facts_admit(input_of("cmb_transcription_time", "rate").facts, 40.0));
  EXPECT_FALSE(input_facts_admit(input_of("cmb_transcription_time", "rate").facts, 40000.0));
  EXPECT_TRUE(input_facts_admit(input_of("cmb_qpcr_quantify", "slope").facts, -3.32));
  EXPECT_FALSE(input_facts_admit(input_of("cmb_qpcr_quantify", "slope").facts, -3320.0));
  // An input whose meaning implies no physical range declares none.
  EXPECT_FALSE(input_of("cmb_c1v1_dilution", "C1").range.has_value());
  EXPECT_FALSE(input_of("cmb_c1v1_dilution", "C1").facts.range_declared);
}

// The unit the worked question writes after an input's value, read once by
// the loader for the form: the last value of the question ends at its end,
// and a value without a unit gives none.
TEST(ModelInputFacts, TheWorkedQuestionsUnitOfEachInput) {
  const struct {
    const char* key;
    const char* symbol;
    const char* unit;
  } cases[] = {
      {"cmb_c1v1_dilution", "C1", "mM"},  // "C1V1 dilution: C1 = 1000 mM, ..."
      {"cmb_c1v1_dilution", "V2", "mL"},
      {"cmb_serial_dilution", "C0", "mM"},
      {"cmb_serial_dilution", "f", ""},   // "f = 10, n = 4 steps": no unit
      {"cmb_serial_dilution", "n", "steps"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(input_of(c.key, c.symbol).facts.question_unit, c.unit) << c.key << " " << c.symbol;
  }
}

}}  // namespace
