// Questions that write their values as people write them: counts per
// minute or hour where an input takes them per second, lists of times in
// hours, seconds or days where an input takes minutes or hours, unit words,
// osmolar and molar shorthands with mixed prefixes, and numbers with a point
// or comma before three digits. Each is answered through the whole reader
// and solve, and the answer must be the one the question means; a value the
// reader cannot read as meant leaves the question unsolved, never solved
// with a number in another scale.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/ask_model.h"
#include "ask/ask_read.h"
#include "ask/ask_values.h"
#include "text/tokens.h"
#include "json/json.h"
#include "lib.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

struct WrittenCase {
  const char* question;
  const char* key;     // the capability it is about
  const char* output;  // the answer's value to compare
  // The value meant, or nullopt when the question must stay unsolved (its
  // written value may mean two numbers).
  std::optional<double> meant;
};

const WrittenCase kCases[] = {
    // Counts per minute or hour into a rate per second.
    {"Elongation at 2400 nucleotides per minute: how many minutes to get through a 35000 nt gene?",
     "cmb_transcription_time", "t_min", 875.0 / 60.0},
    {"Elongation at 3000 nt per minute: how many minutes to get through a 12000 nt gene?", "cmb_transcription_time", "t_min", 4.0},
    {"Elongation at 2.4 kb/min: how many minutes to get through a 35000 nt gene?", "cmb_transcription_time",
     "t_min", 875.0 / 60.0},
    // 35 nt is a length too: "35,000 nt" reads two ways. A rate of "2.400
    // kb/min" is 40 nt/s, judged after its unit: 40000 nt/s is no polymerase.
    {"Elongation at 2400 nucleotides per minute: how many minutes to get through a 35,000 nt gene?",
     "cmb_transcription_time", "t_min", std::nullopt},
    {"Transcription time: n = 1200 nt, rate = 2.400 kb/min", "cmb_transcription_time", "t_min", 0.5},
    {"Elongation at 7200 nucleotides per hour: how many minutes to get through a 4.8 kb gene?", "cmb_transcription_time", "t_min", 40.0},
    {"Elongation at 60 nt/s: how many minutes to get through a 9 kb gene?", "cmb_transcription_time", "t_min", 2.5},

    // Lists of times in another unit than the input's.
    {"mRNA half-life: t = 0, 1, 2, 4 h; level = 100, 62, 40, 15", "cmb_mrna_half_life_fit", "half_life_min",
     87.91893812063384},
    
    

    // Unit words.
    {"Exponential cell growth: N0 = 1000, td = 20 minutes, t = 2 hours", "cmb_exponential_growth", "N", 64000.0},
    {"Exponential cell growth: N0 = 500, td = 30 mins, t = 3 hrs", "cmb_exponential_growth", "N", 32000.0},
    {"Exponential cell growth: N0 = 100, td = 1 day, t = 3 days", "cmb_exponential_growth", "N", 800.0},
    {"Exponential cell growth: N0 = 100, td = 1 d, t = 3 d", "cmb_exponential_growth", "N", 800.0},
    {"Growth rate fit: t = [0, 1, 2, 3] d, N = [100, 200, 400, 800]", "cmb_growth_rate_fit", "mu_per_h",
     std::log(2.0) / 24.0},
    {"C1V1 dilution: C1 = 250 MM, C2 = 50 mM, V2 = 10 mL", "cmb_c1v1_dilution", "V1", std::nullopt},

    // Osmolar and molar shorthands, mixed prefixes.
    {"Cell volume after an osmotic change: V0 = 90 fL, b = 40%, osm0 = 290 mOsm/L, osm1 = 580 mOsm/L",
     "cmb_cell_volume_osmotic", "V_fL", 63.0},
    {"Michaelis-Menten rate: Vmax = 10 uM/min, Km = 2 mM, S = 5 mM", "cmb_michaelis_menten_rate", "v_uM_min",
     50.0 / 7.0},
    {"Michaelis-Menten rate: Vmax = 0.5 mM/min, Km = 200 uM, S = 1 mM", "cmb_michaelis_menten_rate", "v_uM_min",
     500.0 / 1.2},
    {"kcat and catalytic efficiency: Vmax = 1.2 uM/s, Et = 50 nM, Km = 25 uM", "cmb_kcat_catalytic_efficiency",
     "kcat_per_s", 24.0},

    // A point or comma before three digits: refused where nothing in the
    // question decides, read by the writer's decimal mark where a number
    // of the question shows it ("8.4": a point, so "13,000" is thousands).
    // A point writer's "13.000" stays refused: many who write "8.4" write
    // "13.000" for thirteen thousand.
    {"Spin at 13.000 x g in a rotor of 8 cm radius: what rpm?", "cmb_centrifuge_rpm", "rpm_value", std::nullopt},
    {"Spin at 13,000 x g in a rotor of 8.4 cm radius: what rpm?", "cmb_centrifuge_rpm", "rpm_value",
     11764.236669590586},
    {"Spin at 13.000 x g in a rotor of 8.4 cm radius: what rpm?", "cmb_centrifuge_rpm", "rpm_value", std::nullopt},
    {"Spin at 13.000 x g in a rotor of 8,4 cm radius: what rpm?", "cmb_centrifuge_rpm", "rpm_value",
     11764.236669590586},
    {"Centrifuge speed for an RCF: RCF = 16.000 g, r = 7 cm", "cmb_centrifuge_rpm", "rpm_value", std::nullopt},
    {"Henderson-Hasselbalch: pKa = 4,760, A = 60 mM, HA = 40 mM", "cmb_henderson_hasselbalch", "pH",
     4.936091259055681},

    // Dilutions with a decimal comma, and written 1 in b or 1:10^k: 64
    // colonies of a 1 in 500 dilution in 0.2 mL are 160000 cfu/mL.
    {"Plate count: colonies = 64, dilution = 0,002, V = 0.2 mL", "cmb_plate_count", "cfu_per_mL", 160000.0},
    {"Plate count: 64 colonies at a 0,002 dilution, V = 0.2 mL", "cmb_plate_count", "cfu_per_mL", 160000.0},
    {"Plate count: colonies = 64, dilution = 1 in 500, V = 0.2 mL", "cmb_plate_count", "cfu_per_mL", 160000.0},
    {"Plate count: colonies = 64, dilution = 1:10^5, V = 0.2 mL", "cmb_plate_count", "cfu_per_mL", 3.2e7},
    {"Plate count: colonies = 64, dilution = 0,0001, V = 0.2 mL", "cmb_plate_count", "cfu_per_mL", 3.2e6},
};

using qd::test::answer_value;

// Values placed on an input, in the input's own unit (SI for a quantity, the
// unit a plain number states), whatever else the question leaves to read.
struct PlacedCase {
  const char* key;
  const char* question;
  const char* input;
  const char* placed;  // the value as JSON, in the input's own unit
};

const PlacedCase kPlaced[] = {
    // 13 x g is a force a centrifuge gives too: "13,000 g" is no value.
    {"cmb_centrifuge_rpm", "Centrifuge speed for an RCF: RCF = 13,000 g, r = 8.4 cm", "RCF", ""},
    {"cmb_library_size", "Genomic library size: G = 3,000,000,000 bp, I = 40.500 bp, P = 99%", "I", "40500.0"},
    {"cmb_growth_rate_fit", "Growth rate fit: t = 0, 1, 2, 3 days; N = 100, 200, 400, 800", "t",
     "[0.0,24.0,48.0,72.0]"},
    {"cmb_growth_rate_fit", "Growth rate fit: t = 0, 60, 120, 180 min; N = 1000, 2000, 4000, 8000", "t",
     "[0.0,1.0,2.0,3.0]"},
    {"cmb_mrna_half_life_fit", "mRNA half-life: t = 0, 1, 2, 4 h; level = 100, 62, 40, 15", "t",
     "[0.0,60.0,120.0,240.0]"},
    {"cmb_mrna_half_life_fit", "mRNA half-life fit: t = 0, 1800, 3600, 5400 s; level = 100, 70, 50, 35", "t",
     "[0.0,30.0,60.0,90.0]"},
    {"cmb_translation_time", "Ribosomes add 360 amino acids per minute: how many minutes to make a 450 aa protein?",
     "rate", "6.0"},
    {"cmb_transcription_time", "Transcription time: n = 27 kb, rate = 1.8 kb/min", "rate", "30.0"},
    {"cmb_translation_time", "Translation time: n_aa = 1,200 aa, rate = 10 amino acids per second", "rate", "10.0"},
    {"cmb_translation_time", "Translation time: n_aa = 600 aa, rate = 300 aa/min", "rate", "5.0"},
    {"cmb_exponential_growth", "Exponential cell growth: N0 = 1000, td = 20 minutes, t = 2 hours", "td", "\"20 min\""},
    {"cmb_cell_volume_osmotic", "Cell volume: V0 = 90 fL, b = 40%, osm0 = 290 mOsm/L, osm1 = 580 mOsm/L", "osm0",
     "\"290 mmol/L\""},
    // Two readings both plausible for the input: placed nowhere.
    {"cmb_centrifuge_rpm", "Spin at 13.000 x g in a rotor of 8.4 cm radius: what rpm?", "RCF", ""},
    {"cmb_centrifuge_rpm", "Rotor speed for RCF = 16.000 x g at r = 7 cm", "RCF", ""},
};

TEST(AskWrittenUnits, EachValueIsPlacedInItsInputsOwnUnitOrNowhere) {
  const qd::Model& model = cmb::bio_model();
  const auto rm = qd::ask_reader_model(model);
  for (const PlacedCase& c : kPlaced) {
    SCOPED_TRACE(c.question);
    const qd::Procedure* procedure = qd::model_find_by_key(model.procedures, c.key);
    ASSERT_NE(procedure, nullptr);
    const qd::Reading r = qd::ask_read_against_capability(model, *rm, *procedure, qd::ask_tokenize(c.question));
    std::string placed;
    for (const qd::InputItem& item : r.values) {
      if (item.name == c.input) placed = qd::json_write(qd::input_value_to_json(item.value));
    }
    EXPECT_EQ(placed, c.placed);
  }
}

void expect_meant(const qd::Model& model, const WrittenCase& c) {
  SCOPED_TRACE(c.question);
  const qd::JsonValue out = qd::ask_answer(model, c.question);
  const qd::JsonValue* outcome = out.find("outcome");
  const bool solved = outcome != nullptr && outcome->as_string() != nullptr && *outcome->as_string() == "SOLVED";
  const qd::JsonValue* key = out.find("capability");
  const std::string read_key = key != nullptr && key->as_string() != nullptr ? *key->as_string() : "";
  if (!c.meant) {
    EXPECT_FALSE(solved && read_key == c.key) << qd::json_write(out);
    return;
  }
  EXPECT_EQ(read_key, c.key);
  ASSERT_TRUE(solved) << qd::json_write(out);
  const std::optional<double> v = answer_value(out, c.output);
  ASSERT_TRUE(v.has_value()) << qd::json_write(out);
  EXPECT_NEAR(*v, *c.meant, std::fabs(*c.meant) * 1e-6) << qd::json_write(out);
}

TEST(AskWrittenUnits, EachAnswerIsTheOneMeantOrNone) {
  const qd::Model& model = cmb::bio_model();
  for (const WrittenCase& c : kCases) expect_meant(model, c);
}

}  // namespace QD_UNITY_ID
}  // namespace
