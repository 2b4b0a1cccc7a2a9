// What the answer card says about numbers written the way people write
// them, through the bundled model and the real engine: a refused box is
// refused in the one reading's words, and the value it means, typed into
// the box, solves to what was meant; no typed value solves to a number
// other than the one typed; a check over several boxes names the one that
// fails; a sequence's length is counted in letters.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "compute/compute.h"
#include "data/data.h"
#include "form/form.h"
#include "form/form_numbers.h"
#include "form/form_reading.h"
#include "form/form_hints.h"
#include "form/form_words.h"
#include "text/num_text.h"

namespace qd::desktop {
namespace { namespace QD_UNITY_ID {

const ModelEntry& entry() { return data_model_table().front(); }

size_t row_index(const InputForm& form, std::string_view name) {
  for (size_t i = 0; i < form.rows.size(); ++i) {
    if (form.rows[i].name() == name) return i;
  }
  ADD_FAILURE() << "no row " << name << " in " << form.key;
  return 0;
}

ComputedAnswer compute(const InputForm& form) { return compute_capability(entry(), form).first; }

// The answer's lines as the card shows them.
std::string shown(const ComputedAnswer& answer) {
  std::string text;
  for (const AnswerLine& line : answer.lines) text += line.symbol + " = " + line.shown_value + " " + line.unit + "; ";
  return text;
}

// The typed form with the value the refusal of row `at` means taken into
// that row's boxes, as its button takes it; nullopt when the refusal means
// none.
std::optional<InputForm> with_meant(const InputForm& typed, size_t at) {
  InputForm out = typed;
  if (!form_take_meant(out.rows[at], form_row_reading(typed.rows[at]))) return std::nullopt;
  return out;
}

// Whether the row `at` of `typed` reads two ways, each possible for the
// input: the form then offers each reading's text for the box and suggests
// none; `offered` is whether a reading offered solves, from `form`, to the
// answer `want` shows.
struct TwoReadings {
  bool refused = false;
  bool offered = false;
};
TwoReadings two_readings(const InputForm& form, const InputForm& typed, size_t at, const ComputedAnswer& answer,
                         const std::string& want) {
  const TypedReading reading = form_row_reading(typed.rows[at]);
  TwoReadings r;
  r.refused = !reading.choices.empty();
  if (!r.refused) return r;
  EXPECT_EQ(answer.message, reading.message);
  EXPECT_FALSE(reading.meant) << "one reading is offered as meant";
  for (const TypedChoice& choice : reading.choices) {
    InputForm chosen = form;
    chosen.rows[at].value = choice.text;
    const ComputedAnswer got = compute(chosen);
    r.offered = r.offered || (got.solved && shown(got) == want);
  }
  return r;
}

// Numbers as people write them: read as the question reader reads them, or
// refused in the one reading's words, and the value it means solves to
// what the user meant.
TEST(FormHints, EachHintsValueSolvesToWhatWasMeant) {
  struct Case {
    const char* key;
    const char* row;
    std::string typed;
    std::string said;
    std::string meant;  // the value that means what was typed, in the box's unit
    const char* unit = nullptr;  // the unit box, when not as opened
  };
  const std::vector<Case> cases = {
      {"cmb_genome_coverage", "G", "5 kb", "G: type 5000 for 5 kb.", "5000"},
      {"cmb_genome_coverage", "G", "4.6 Mb", "G: type 4600000 for 4.6 Mb.", "4600000"},
      {"cmb_genome_coverage", "G", "4.6Mbp", "G: type 4600000 for 4.6Mbp.", "4600000"},
      {"cmb_genome_coverage", "N", "2M", "N: type 2000000 for 2M.", "2000000"},
      {"cmb_genome_coverage", "N", "2 million reads", "N: type 2000000 for 2 million reads.", "2000000"},
      {"cmb_library_size", "I", "40 kb", "I: type 40000 for 40 kb.", "40000"},
      // The dilution's meaning counts parts (1:1 is 2): 1:2 is 3 by that
      // count, 2 by the other; both are offered.
      {"cmb_hemocytometer_count", "dilution", "1:2", "", "2"},
      {"cmb_hemocytometer_count", "dilution", "1:1",
       "dilution: type 2 for a 1:1 dilution, equal volumes of sample and diluent.", "2"},
      {"cmb_hemocytometer_count", "dilution", "1/2", "dilution: type 2, the dilution factor of a 1/2 dilution.",
       "2"},
      {"cmb_plate_count", "dilution", "10^-6", "dilution: type 1e6, the dilution factor of a 10^-6 dilution.",
       "1000000"},
      {"cmb_plate_count", "dilution", "1e-6", "dilution: type 1e6, the dilution factor: 1e-6 is the dilution itself.",
       "1000000"},
      {"cmb_plate_count", "dilution", "10\u207b\u2076",
       "dilution: type 1e6, the dilution factor of a 10\u207b\u2076 dilution.", "1000000"},
      {"cmb_serial_dilution", "f", "1:10",
       "f: type 10 for a 1:10 dilution of 1 part in 10 in all, or 11 for 1 part of sample to 10 parts of "
       "diluent.",
       "10"},
      {"cmb_nucleic_acid_a260", "dilution", "10x", "dilution is a plain number: type 10 without a unit.", "10"},
      {"cmb_centrifuge_rcf", "rpm", "13,000", "rpm: a number takes no thousands separator: write 13000, not 13,000.",
       "13000"},
      {"cmb_centrifuge_rcf", "rpm", "13 000", "rpm: a number takes no thousands separator: write 13000, not 13 000.",
       "13000"},
      {"cmb_centrifuge_rcf", "rpm", "13_000", "rpm: a number takes no thousands separator: write 13000, not 13_000.",
       "13000"},
      {"cmb_centrifuge_rcf", "rpm", "13k", "rpm: type 13000 for 13k.", "13000"},
      {"cmb_centrifuge_rcf", "rpm", "13k rpm", "rpm: type 13000 as the value and rpm as the unit.", "13000"},
      {"cmb_centrifuge_rcf", "rpm", "13.000,5",
       "rpm: the decimal mark is a point: write 13000.5, not 13.000,5.", "13000.5"},
      {"cmb_centrifuge_rpm", "RCF", "1000 x g", "RCF is a plain number: type 1000 without a unit.", "1000"},
      {"cmb_centrifuge_rpm", "RCF", "1000 g", "RCF is a plain number: type 1000 without a unit.", "1000"},
      {"cmb_centrifuge_rpm", "RCF", "1k g", "RCF: type 1000 for 1k g.", "1000"},
      {"cmb_transcription_time", "rate", "40 nt/s", "rate is a plain number: type 40 without a unit.", "40"},
      // A rate in the counts it states, per another time: 2.4 kb/min is 40 nt/s.
      {"cmb_transcription_time", "rate", "2.4 kb/min", "", "40"},
      {"cmb_translation_time", "n_aa", "0.3k aa", "n_aa: type 300 for 0.3k aa.", "300"},
      {"cmb_sedimentation_time", "s", "70 S", "s is a plain number: type 70 without a unit.", "70"},
      {"cmb_c1v1_dilution", "V2", "1x10^-2", "V2: type 0.01 for 1x10^-2.", "0.01", "L"},
      {"cmb_c1v1_dilution", "C2", "5,5", "C2: the decimal mark is a point: write 5.5, not 5,5.", "5.5"},
      {"cmb_c1v1_dilution", "C1", "1 M", "C1: the unit goes in the unit box beside the value: type 1 as the value and "
                                         "mol/L as the unit.", "1000"},
      {"cmb_c1v1_dilution", "V2", "1/2", "V2: type 0.5 for 1/2.", "0.5"},
      {"cmb_ligation_insert_mass", "ratio", "3:1", "ratio: type 3 for 3:1.", "3"},
      {"cmb_mwc_saturation", "c", "1:100", "c: type 0.01 for 1:100.", "0.01"},
      // A fraction typed as its per cent, and an efficiency as the
      // amplification factor per cycle (2 doubles, an efficiency of 1).
      {"cmb_substrate_for_fraction_of_vmax", "f", "90", "f is a fraction from 0 to 1: type 0.9 for 90%.", "0.9"},
      {"cmb_channel_current", "Po", "30", "Po is a fraction from 0 to 1: type 0.3 for 30%.", "0.3"},
      {"cmb_library_size", "P", "99", "P is a fraction from 0 to 1: type 0.99 for 99%.", "0.99"},
      {"cmb_pcr_cycles_needed", "E", "90", "E is a fraction from 0 to 1: type 0.9 for 90%.", "0.9"},
      {"cmb_qpcr_pfaffl_ratio", "E_target", "1.95",
       "E_target is an efficiency from 0 to 1: type 0.95 for an amplification factor of 1.95 per cycle.", "0.95"},
      {"cmb_pcr_amplification", "E", "2",
       "E is an efficiency from 0 to 1: type 1 for an amplification factor of 2 per cycle.", "1"},
      // A time on a clock's face: hours and minutes, or minutes and seconds.
      {"cmb_exponential_growth", "td", "1:30", "td: type 1.5 for 1:30, 1 h 30 min.", "1.5", "h"},
      {"cmb_exponential_growth", "td", "20:30", "td: type 20.5 for 20:30, 20 min 30 s.", "20.5"},
      // 10-6 for 10^-6, on a plate.
      {"cmb_plate_count", "dilution", "10-6", "dilution: type 1e6, the dilution factor of a 10-6 dilution.",
       "1000000"},
      {"cmb_transcription_time", "n", "20 kbp", "n: type 20000 for 20 kbp.", "20000"},
      // A minus sign pasted from a paper.
      {"cmb_qpcr_quantify", "slope", "\u22123.32", "slope: type -3.32, with the minus sign -.", "-3.32"},
      {"cmb_channel_current", "V", "\u221240", "V: type -40, with the minus sign -.", "-40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.row + " [" + c.typed + "]");
    InputForm form = *form_build(c.key);
    const size_t at = row_index(form, c.row);
    if (c.unit) form.rows[at].unit = c.unit;
    InputForm typed = form;
    typed.rows[at].value = c.typed;
    const ComputedAnswer refused = compute(typed);
    if (refused.solved) {
      // Read as meant at once, as the question reader reads the same text.
      InputForm meant = form;
      meant.rows[at].value = c.meant;
      EXPECT_EQ(shown(refused), shown(compute(meant)));
      continue;
    }
    InputForm meant = form;
    meant.rows[at].value = c.meant;
    if (const TwoReadings two = two_readings(form, typed, at, refused, shown(compute(meant))); two.refused) {
      EXPECT_TRUE(two.offered) << refused.message;
      continue;
    }
    EXPECT_EQ(refused.message, c.said);
    EXPECT_EQ(refused.message, form_row_reading(typed.rows[at]).message);
    const std::optional<InputForm> following = with_meant(typed, at);
    if (!following) {
      ADD_FAILURE() << "no value meant: " << refused.message;
      continue;
    }
    const ComputedAnswer want = compute(meant);
    const ComputedAnswer got = compute(*following);
    EXPECT_TRUE(want.solved) << want.message;
    EXPECT_TRUE(got.solved) << got.message;
    EXPECT_EQ(shown(got), shown(want));
  }
}

// A unit typed as papers write it, or one the reader takes for another
// kind: the refusal names the unit the box reads, and that unit with the
// number as typed solves to what was meant (6.22 mM-1 cm-1 is 6220
// L/(mol*cm); 25 C, degrees Celsius, is no 25 K).
TEST(FormHints, AUnitAsPapersWriteItIsAnsweredWithTheUnitTheBoxReads) {
  struct Case {
    const char* key;
    const char* row;
    const char* value;
    const char* unit;
    std::string said;
    const char* meant_value;  // with the meant unit, as the box reads it
    const char* meant_unit;
  };
  const std::vector<Case> cases = {
      {"cmb_enzyme_assay_activity", "eps", "6.22", "mM-1 cm-1",
       "eps: the unit box reads mM-1 cm-1 written out: L/(mmol*cm).", "6220", "L/(mol*cm)"},
      {"cmb_protein_concentration_a280", "eps", "43570", "M^-1 cm^-1",
       "eps: the unit box reads M^-1 cm^-1 written out: L/(mol*cm).", "43570", "L/(mol*cm)"},
      {"cmb_kd_from_rates", "kon", "1e6", "M-1 s-1", "kon: the unit box reads M-1 s-1 written out: L/(mol*s).",
       "1000000", "L/(mol*s)"},
      {"cmb_kd_from_rates", "koff", "0.06", "min-1", "koff: the unit box reads min-1 written out: 1/min.", "0.001",
       "1/s"},
      {"cmb_monod_batch_time", "mu_max", "0.72", "/h", "mu_max: the unit box reads /h written out: 1/h.", "0.72",
       "1/h"},
      {"cmb_diffusion_limited_rate", "DA", "100", "um2/s",
       "DA: the unit box reads um2/s written out: \u00b5m^2/s.", "100", "\u00b5m^2/s"},
      {"cmb_c1v1_dilution", "V2", "10", "ml", "V2: the unit box reads ml written out: mL.", "10", "mL"},
      {"cmb_plate_count", "V", "100", "ul", "V: the unit box reads ul written out: \u00b5L.", "0.1", "mL"},
      {"cmb_exponential_growth", "td", "0.5", "hrs", "td: the unit box reads hrs written out: h.", "30", "min"},
      {"cmb_stokes_einstein", "eta", "0.89", "cP", "eta: the unit box reads cP written out: mPa*s.", "0.89",
       "mPa*s"},
      {"cmb_mass_for_molarity", "MW", "58.44", "g mol-1", "MW: the unit box reads g mol-1 written out: g/mol.",
       "58.44", "g/mol"},
      // Units the reader takes for another kind.
      {"cmb_stokes_einstein", "T", "25", "C", "T: C is a unit of another kind: write degC.", "25", "degC"},
      {"cmb_channel_current", "gamma", "20", "ps", "gamma: ps is a unit of another kind: write pS.", "20", "pS"},
      {"cmb_exponential_growth", "td", "20", "m",
       "td: m is a unit of another kind: write a unit such as s, ms, min or h.", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.row + " [" + c.value + " " + c.unit + "]");
    InputForm form = *form_build(c.key);
    const size_t at = row_index(form, c.row);
    InputForm typed = form;
    typed.rows[at].value = c.value;
    typed.rows[at].unit = c.unit;
    const ComputedAnswer refused = compute(typed);
    if (refused.solved) {
      // The unit read as meant at once, as the question reader reads it.
      ASSERT_NE(c.meant_value, nullptr) << shown(refused);
      InputForm meant = form;
      meant.rows[at].value = c.meant_value;
      meant.rows[at].unit = c.meant_unit;
      EXPECT_EQ(shown(refused), shown(compute(meant)));
      continue;
    }
    EXPECT_EQ(refused.message, c.said);
    const std::optional<InputForm> following = with_meant(typed, at);
    EXPECT_EQ(following.has_value(), c.meant_value != nullptr);
    if (!following || c.meant_value == nullptr) continue;
    InputForm meant = form;
    meant.rows[at].value = c.meant_value;
    meant.rows[at].unit = c.meant_unit;
    const ComputedAnswer got = compute(*following);
    const ComputedAnswer want = compute(meant);
    EXPECT_TRUE(got.solved) << got.message;
    EXPECT_TRUE(want.solved) << want.message;
    EXPECT_EQ(shown(got), shown(want));
  }
}

// Where no value would mean what was typed, the hint gives none.
TEST(FormHints, NoValueWhereNoneMeansWhatWasTyped) {
  struct Case {
    const char* key;
    const char* row;
    const char* typed;
    std::string said;
  };
  const std::vector<Case> cases = {
      // A kilogram is no multiple of g, nor rpm one of the force.
      {"cmb_centrifuge_rpm", "RCF", "1 kg",
       "RCF takes a plain number, without a unit: kg is not what it counts (required relative centrifugal force "
       "in multiples of g); write the value in those terms."},
      {"cmb_centrifuge_rpm", "RCF", "3000 rpm",
       "RCF takes a plain number, without a unit: rpm is not what it counts (required relative centrifugal force "
       "in multiples of g); write the value in those terms."},
      {"cmb_genome_coverage", "G", "5 kg",
       "G takes a plain number, without a unit: kg is not what it counts (genome size in bp); write the value in "
       "those terms."},
      // A rate in other terms than the box's: 2.4 kb/min is 40 nt/s, not 2.4.
      
      {"cmb_translation_time", "rate", "20 nt/s",
       "rate takes a plain number, without a unit: nt/s is not what it counts (elongation rate in amino acids per "
       "second); write the value in those terms."},
      // 9 g/L is 0.9%, not 9%.
      {"cmb_percent_wv_to_molarity", "p", "9 g/L",
       "p takes a plain number, without a unit: g/L is not what it counts (concentration in per cent w/v (written "
       "with %, e.g. 0.9%)); write the value in those terms."},
      // A ratio in a box of a concentration, and a clock time in seconds.
      {"cmb_c1v1_dilution", "C1", "1:10", "C1: write one number, not a ratio."},
      {"cmb_cell_equilibration", "t", "1:30", "t: write one number, not a ratio."},
      {"cmb_exponential_growth", "td", "1:5", "td: write one number, not a ratio."},
      // A ratio where the box takes none, digits that may be two numbers.
      {"cmb_genome_coverage", "G", "1:2", "G: write one number, not a ratio."},
      {"cmb_genome_coverage", "G", "1,50,000", "G: 1,50,000 is not one number: write one number."},
      {"cmb_c1v1_dilution", "V2", "1 5 mL", "V2: 1 5 mL has a blank between digits: write one number."},
      // A per cent of a volume.
      {"cmb_c1v1_dilution", "V2", "5%",
       "V2 takes a value and its unit, not a per cent: type the value, and its unit in the unit box, e.g. mL, "
       "\u00b5L, nL, pL, fL or L."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.row + " [" + c.typed + "]");
    InputForm form = *form_build(c.key);
    form.rows[row_index(form, c.row)].value = c.typed;
    const ComputedAnswer answer = compute(form);
    EXPECT_FALSE(answer.solved);
    EXPECT_EQ(answer.message, c.said);
    EXPECT_FALSE(with_meant(form, row_index(form, c.row))) << "a value is offered";
  }
}

// Every number box of every capability, with its opened example written in
// the ways people write numbers: each either solves to the example's answer
// or is refused with a hint whose value does; none solves to another
// number.
TEST(FormHints, NoWayOfWritingANumberGivesAnotherNumber) {
  int solved = 0, hinted_right = 0;
  for (const IndexTopic& topic : data_catalogue_model(kModelId)->topics) {
    for (const CapabilityTriple& cap : topic.caps) {
      const InputForm form = *form_build(cap.id);
      const ComputedAnswer example = compute(form);
      ASSERT_TRUE(example.solved) << cap.id;
      for (size_t i = 0; i < form.rows.size(); ++i) {
        const InputRow& row = form.rows[i];
        if (row.type() != "number" && row.type() != "integer") continue;
        const std::optional<double> x = num_read_double(row.value);
        if (!x || *x == 0.0) continue;
        const double v = *x;
        std::vector<std::string> ways;
        // Digit groups of every kind, and count multipliers.
        if (std::fabs(v) >= 1000 && v == std::floor(v) && std::fabs(v) < 1e15) {
          const std::string digits = form_number_text(std::fabs(v));
          for (std::string_view sep : {",", " ", "_", "'", "\u202f"}) {
            std::string grouped;
            for (size_t k = 0; k < digits.size(); ++k) {
              if (k > 0 && (digits.size() - k) % 3 == 0) grouped += sep;
              grouped += digits[k];
            }
            ways.push_back((v < 0 ? "-" : "") + grouped);
          }
          if (std::fmod(v, 1000) == 0) ways.push_back(form_number_text(v / 1000) + "k");
          if (std::fmod(v, 1e6) == 0) ways.push_back(form_number_text(v / 1e6) + " million");
        }
        // A decimal comma.
        if (const size_t point = row.value.find('.'); point != std::string::npos &&
                                                       row.value.find_first_of("eE") == std::string::npos) {
          std::string comma = row.value;
          comma[point] = ',';
          ways.push_back(comma);
        }
        // Powers of ten.
        const double e = std::log10(std::fabs(v));
        if (e == std::floor(e) && e != 0.0) {
          const std::string n = std::to_string(static_cast<int>(e));
          for (std::string way : {"10^" + n, "1x10^" + n, "1 \u00d7 10^" + n, "10**" + n}) {
            ways.push_back((v < 0 ? "-" : "") + way);
          }
        }
        // A fraction a/b, and the same number as a/1 written with its unit.
        ways.push_back(row.value + "/1");
        if (form_row_has_unit(row)) ways.push_back(row.value + " " + row.unit);
        for (const std::string& way : ways) {
          SCOPED_TRACE(cap.id + " " + row.name() + " [" + way + "] " + row.unit);
          InputForm typed = form;
          typed.rows[i].value = way;
          const ComputedAnswer answer = compute(typed);
          if (answer.solved) {
            EXPECT_EQ(shown(answer), shown(example));
            ++solved;
            continue;
          }
          if (const TwoReadings two = two_readings(form, typed, i, answer, shown(example)); two.refused) {
            EXPECT_TRUE(two.offered) << answer.message;
            ++hinted_right;
            continue;
          }
          const std::optional<InputForm> following = with_meant(typed, i);
          if (!following) {
            ADD_FAILURE() << "no value meant: " << answer.message;
            continue;
          }
          const ComputedAnswer again = compute(*following);
          EXPECT_TRUE(again.solved) << answer.message << " / " << again.message;
          EXPECT_EQ(shown(again), shown(example)) << answer.message;
          ++hinted_right;
        }
      }
    }
  }
  EXPECT_GE(solved, 100);
  // Every way is either read as the question reader reads it, or refused
  // with the value it means, or offered as one of its two readings.
  EXPECT_GE(solved + hinted_right, 400) << solved << " solved, " << hinted_right << " hinted";
}

// Numbers the engine would read without a word, but not as they were typed,
// are refused before anything is sent.
TEST(FormHints, WhatTheEngineWouldMisreadIsNotSent) {
  // Refused in the one reading's own words.
  static constexpr const char* kReadingRefuses = "(the one reading's refusal)";
  struct Case {
    const char* key;
    const char* row;
    const char* typed;
    std::string said;  // empty: solves as typed
  };
  const std::vector<Case> cases = {
      // A whole number with a decimal comma, or commas that group no
      // thousands (the engine would drop them: 1,5 would be 15).
      {"cmb_genome_coverage", "L", "1,5", "L takes a whole number, not 1,5."},
      {"cmb_genome_coverage", "L", "15,0", ""},  // the one reading's 15
      {"cmb_ligation_insert_mass", "L_vector", ",5", "L_vector: ,5 is not a number."},
      {"cmb_genome_coverage", "L", "1,2,3", "L: 1,2,3 is not one number: write one number."},
      {"cmb_genome_coverage", "L", "1,500", ""},
      // A point before three digits: one, or a thousand? Where the input
      // rules neither out, the one reading refuses it in its own words,
      // naming both; closeness to the worked example decides nothing.
      {"cmb_genome_coverage", "L", "1.000", kReadingRefuses},
      {"cmb_genome_coverage", "L", "150.0", ""},
      {"cmb_centrifuge_rcf", "rpm", "40.000", kReadingRefuses},
      {"cmb_genome_coverage", "G", "400.000", kReadingRefuses},
      // Where the input rules one reading out, the other is read: 1.5 bp is
      // no length, an absorbance of 1000 and a membrane potential of -40 V
      // are out of range; 13 rpm turns no rotor and 4 bp is no genome.
      {"cmb_centrifuge_rcf", "rpm", "13.000", ""},
      {"cmb_genome_coverage", "G", "4.000", ""},
      {"cmb_genome_coverage", "L", "1.500", ""},
      {"cmb_nucleic_acid_a260", "A260", "1.000", ""},
      {"cmb_nucleic_acid_a260", "A260", "1.500", ""},
      {"cmb_channel_current", "V", "-40.000", ""},
      {"cmb_centrifuge_rcf", "rpm", "1000.000", ""},
      {"cmb_genome_coverage", "N", "2,000,000", ""},
      // It joins digits apart at a blank: 0.5 5 would be 0.55.
      {"cmb_nucleic_acid_a260", "A260", "0.5 5", "A260: 0.5 5 has a blank between digits: write one number."},
      {"cmb_nucleic_acid_a260", "A260", "0.5 5 6", "A260: 0.5 5 6 has a blank between digits: write one number."},
      {"cmb_orf_finder", "min_aa", "1 0", "min_aa: 1 0 has a blank between digits: write one number."},
      {"cmb_genome_coverage", "G", "5 000 000", ""},
      // An absolute temperature in kelvin, typed in a box in degC ("absolute
      // temperature (degC is converted)"): 310 degC would compute.
      {"cmb_nernst_potential", "T", "310",
       "T: 310 degC is hotter than any sample: for 310 K, choose K as the unit."},
      {"cmb_binding_free_energy", "T", "298.15",
       "T: 298.15 degC is hotter than any sample: for 298.15 K, choose K as the unit."},
      {"cmb_nernst_potential", "T", "121", ""},  // an autoclave's
      {"cmb_nernst_potential", "T", "-20", ""},
      // A list is the one reading's alone: with ";" between entries each is
      // one number; a bare comma beside comma-separated entries may be a
      // digit group or a separator, which the reading refuses in its words.
      {"cmb_ionic_strength", "c", "0,15; 0,15", ""},
      {"cmb_hemocytometer_count", "counts", "1,050, 980, 1,005, 990", kReadingRefuses},
      {"cmb_hemocytometer_count", "counts", "52,48,55,45", ""},
      {"cmb_hemocytometer_count", "counts", "152,148, 155, 145", kReadingRefuses},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.row + " [" + c.typed + "]");
    InputForm form = *form_build(c.key);
    form.rows[row_index(form, c.row)].value = c.typed;
    const ComputedAnswer answer = compute(form);
    if (c.said.empty()) {
      EXPECT_TRUE(answer.solved) << answer.message;
    } else {
      EXPECT_EQ(answer.outcome, "INVALID_INPUT");
      EXPECT_EQ(answer.message,
                c.said == kReadingRefuses ? form_row_reading(form.rows[row_index(form, c.row)]).message : c.said);
    }
  }
}

// A value typed into a box of the form, and its unit.
struct Typed {
  const char* row;
  const char* value;
  const char* unit = nullptr;  // as opened when null
};

// A check the model makes of several boxes at once names the box that fails
// it, with what it holds.
TEST(FormHints, ARefusalOfSeveralBoxesNamesTheOneThatFails) {
  struct Case {
    const char* key;
    std::vector<Typed> typed;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"cmb_c1v1_dilution", {{"C2", "-5"}},
       "C2 (final concentration) must be a positive number, not -5 mmol/L."},
      {"cmb_c1v1_dilution", {{"C1", "0"}, {"V2", "-1"}},
       "C1 (stock concentration) must be a positive number, not 0 mmol/L. V2 (final volume) must be a positive "
       "number, not -1 mL."},
      // Named by their meanings: "dt, eps, l and the volumes".
      {"cmb_enzyme_assay_activity", {{"V_enzyme", "0"}},
       "V_enzyme (volume of enzyme sample added) must be a positive number, not 0 \u00b5L."},
      // "s, the rotor speed and the radii".
      {"cmb_sedimentation_time", {{"r_min", "-5"}},
       "r_min (starting (minimum) radius) must be a positive number, not -5 cm."},
      // "the concentrations and T": a temperature below absolute zero.
      {"cmb_nernst_potential", {{"C_in", "-1"}},
       "C_in (inside concentration) must be a positive number, not -1 mmol/L."},
      // "all rates".
      {"cmb_expression_steady_state", {{"delta_p", "0"}},
       "delta_p (protein decay (plus dilution) rate constant) must be a positive number, not 0 1/h."},
      // A number too large once in SI units (1e308 mol/L is 1e311 mol/m^3)
      // is refused by the one reading before anything is sent, in its words.
      {"cmb_c1v1_dilution", {{"C1", "1e308", "mol/L"}}, ""},
      {"cmb_nernst_potential", {{"C_out", "1e308", "mol/L"}}, ""},
      {"cmb_channel_current", {{"gamma", "1e300", "GS"}}, ""},
      {"cmb_channel_current", {{"V", "1e308", "GV"}}, ""},
      // "the concentrations and t" may be zero.
      {"cmb_cell_equilibration", {{"C_out", "-1"}},
       "C_out (constant outside concentration) must be zero or positive, not -1 mmol/L."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    InputForm form = *form_build(c.key);
    for (const Typed& t : c.typed) {
      InputRow& row = form.rows[row_index(form, t.row)];
      row.value = t.value;
      if (t.unit) row.unit = t.unit;
    }
    const ComputedAnswer answer = compute(form);
    EXPECT_FALSE(answer.solved);
    const TypedReading reading = form_row_reading(form.rows[row_index(form, c.typed[0].row)]);
    if (c.said.empty()) {
      EXPECT_EQ(reading.refusal, TypedRefusal::too_large);
      EXPECT_EQ(answer.message, reading.message);
    } else {
      EXPECT_EQ(answer.message, c.said);
    }
  }
  // A check of one box already names it: the model's words stay.
  InputForm one = *form_build("cmb_cell_geometry");
  one.rows[0].value = "-1";
  const ComputedAnswer answer = compute(one);
  EXPECT_NE(answer.message.find("the diameter d must be a positive number"), std::string::npos) << answer.message;
}

// Inputs a hurried user typed, each refused (or read) for its true reason:
// the one reading's words where it refuses, never a rule of the form's
// that blames another box or a unit's spelling.
TEST(FormHints, EachMistakeIsRefusedForItsTrueReason) {
  struct Case {
    const char* key;
    std::vector<Typed> typed;
    TypedRefusal refusal;        // of the first typed row; none: it reads
    std::vector<const char*> said;    // words the answer's message holds
    std::vector<const char*> unsaid;  // words it must not hold
  };
  const std::vector<Case> cases = {
      // C1 below C2: the stock reads, whatever its unit's spelling; the
      // fault is the final concentration above the stock's.
      {"cmb_c1v1_dilution", {{"C1", "1", "uM"}}, TypedRefusal::none, {}, {"unit box", "written out", "spell"}},
      // A negative efficiency is the efficiency's fault, not the cycles'.
      {"cmb_pcr_amplification", {{"E", "-0.5"}}, TypedRefusal::none, {}, {"n is", "n:", "fraction from 0 to 1"}},
      // 1,250 mmol/L is 1.25 or 1250: both named, neither offered as meant.
      {"cmb_c1v1_dilution", {{"C2", "1,250", "mmol/L"}}, TypedRefusal::thousands_comma, {"1.25", "1250"},
       {"write 1250"}},
      // A point closing a whole number.
      {"cmb_c1v1_dilution", {{"V2", "250.", "mL"}}, TypedRefusal::none, {}, {"blank"}},
      // Counts with their thousands set apart by blanks, in a list set apart
      // by blanks: which blank parts entries cannot be told.
      {"cmb_hemocytometer_count", {{"counts", "1 050 980 1 005 990"}}, TypedRefusal::list_two_readings,
       {"1 050", "comma"}, {}},
      {"cmb_hemocytometer_count", {{"counts", "1 050, 980, 1 005, 990"}}, TypedRefusal::none, {}, {}},
      // A body temperature in kelvin in a box of degrees Celsius, however
      // the Celsius is spelled.
      {"cmb_nernst_potential", {{"T", "310", "deg C"}}, TypedRefusal::kelvin_in_celsius, {"310 K"}, {"written out"}},
      {"cmb_nernst_potential", {{"T", "310", "deg. C"}}, TypedRefusal::kelvin_in_celsius, {"310 K"}, {}},
      {"cmb_nernst_potential", {{"T", "310", "degrees C"}}, TypedRefusal::kelvin_in_celsius, {"310 K"}, {}},
      {"cmb_nernst_potential", {{"T", "310", "\u00b0C"}}, TypedRefusal::kelvin_in_celsius, {"310 K"}, {}},
      {"cmb_nernst_potential", {{"T", "310 deg C", ""}}, TypedRefusal::kelvin_in_celsius, {"310 K"}, {"  "}},
      {"cmb_nernst_potential", {{"T", "37", "deg C"}}, TypedRefusal::none, {}, {}},
      // A clock's time in a box of hours, however the hours are spelled.
      {"cmb_exponential_growth", {{"td", "1:30", "hours"}}, TypedRefusal::none, {}, {}},
      {"cmb_exponential_growth", {{"td", "1:30", "hrs"}}, TypedRefusal::none, {}, {}},
      {"cmb_exponential_growth", {{"td", "1:30 hours", ""}}, TypedRefusal::none, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.typed[0].row + " [" + c.typed[0].value + "]");
    InputForm form = *form_build(c.key);
    for (const Typed& t : c.typed) {
      InputRow& row = form.rows[row_index(form, t.row)];
      row.value = t.value;
      if (t.unit) row.unit = t.unit;
    }
    const TypedReading reading = form_row_reading(form.rows[row_index(form, c.typed[0].row)]);
    EXPECT_EQ(reading.refusal, c.refusal) << reading.message;
    const ComputedAnswer answer = compute(form);
    if (c.refusal != TypedRefusal::none) {
      EXPECT_EQ(answer.message, reading.message);
    }
    for (const char* words : c.said) EXPECT_NE(answer.message.find(words), std::string::npos) << answer.message;
    for (const char* words : c.unsaid) EXPECT_EQ(answer.message.find(words), std::string::npos) << answer.message;
  }
  // 1:30 in a box of hours is an hour and a half, 90 min.
  InputForm hours = *form_build("cmb_exponential_growth");
  InputForm minutes = hours;
  hours.rows[row_index(hours, "td")].value = "1:30";
  hours.rows[row_index(hours, "td")].unit = "hours";
  minutes.rows[row_index(minutes, "td")].value = "90";
  minutes.rows[row_index(minutes, "td")].unit = "min";
  EXPECT_EQ(shown(compute(hours)), shown(compute(minutes)));
  // The value a refusal means, as its button offers it.
  InputForm nernst = *form_build("cmb_nernst_potential");
  nernst.rows[row_index(nernst, "T")].value = "310";
  nernst.rows[row_index(nernst, "T")].unit = "degrees C";
  EXPECT_EQ(form_meant_label(form_row_reading(nernst.rows[row_index(nernst, "T")])), "310 K");
  InputForm pcr = *form_build("cmb_pcr_amplification");
  pcr.rows[row_index(pcr, "E")].value = "-0.5";
  EXPECT_EQ(form_meant_label(form_row_reading(pcr.rows[row_index(pcr, "E")])), std::nullopt);
  InputForm point = *form_build("cmb_c1v1_dilution");
  point.rows[row_index(point, "V2")].value = "250.";
  point.rows[row_index(point, "V2")].unit = "mL";
  EXPECT_EQ(form_row_reading(point.rows[row_index(point, "V2")]).value->value, 250e-6);
}

TEST(FormHints, ASequenceIsCountedInLetters) {
  InputForm form = *form_build("cmb_gc_content");
  std::string long_sequence;
  for (int i = 0; i < 700; ++i) long_sequence += "ACGT";
  form.rows[0].value = long_sequence;
  EXPECT_EQ(compute(form).message, "seq is too long: it takes at most 2000 letters (nucleotides), and this one has 2800.");
  // Pasted in lines: the blanks and line breaks count too.
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += std::string(50, 'A') + "\n";
  form.rows[0].value = lines + "ACGT";
  EXPECT_EQ(compute(form).message,
            "seq is too long: it takes at most 2000 letters (nucleotides), blanks and line breaks included, and "
            "this one has 2044 (2004 letters).");
}

// Every refusal a compute gives before sending is said beside the box it
// names, in the same words: a refusal with no button to offer (a mark that
// does not read, an empty entry, a unit no laboratory uses) once showed
// only under the answer, below Compute, out of sight on a laptop's screen.
TEST(FormHints, EachRefusalBeforeSendingIsSaidBesideItsBox) {
  const std::vector<std::string> typed = {"5 \u00b12", "0, 1, , 3", "20 ML", "250 MM", "1,250", "abc",
                                          "1 5",        "5-10",      "1e999", "16, 29,5, 49", "0.02", "1 342 1 298 1 311"};
  size_t refused = 0;
  for (const Procedure& p : data_model_table().front().model().procedures) {
    const std::optional<InputForm> built = form_build(p.key);
    ASSERT_TRUE(built.has_value());
    for (size_t i = 0; i < built->rows.size(); ++i) {
      if (!form_sends_number(built->rows[i])) continue;
      for (const std::string& text : typed) {
        InputForm form = *built;
        form.rows[i].value = text;
        const std::optional<std::string> unsent = form_unsent_text(form_read(form));
        const std::optional<std::string> beside = form_row_refusal(form_row_reading(form.rows[i]));
        if (!unsent) {
          EXPECT_FALSE(beside.has_value()) << p.key << " " << text << ": " << *beside;
          continue;
        }
        ++refused;
        EXPECT_EQ(beside, unsent) << p.key << " " << form.rows[i].name() << " = " << text;
      }
    }
  }
  EXPECT_GT(refused, 1000u);
}

}}  // namespace
}  // namespace qd::desktop
