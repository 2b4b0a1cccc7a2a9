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
#include "json/json.h"
#include "lib.h"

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
    {"Elongation at 2400 nucleotides per minute: how many minutes to get through a 35,000 nt gene?",
     "cmb_transcription_time", "t_min", 875.0 / 60.0},
    {"RNA polymerase II moves at 1.8 kb/min. How long does a 27 kb gene take to transcribe, in minutes?",
     "cmb_transcription_time", "t_min", 15.0},
    {"Transcription time for a 12,000 nt gene at 3000 nt per minute", "cmb_transcription_time", "t_min", 4.0},
    {"Elongation rate = 2.4 kb/min, gene length = 35,000 nt: transcription time?", "cmb_transcription_time",
     "t_min", 875.0 / 60.0},
    {"Transcribe a 4.8 kb gene at 7200 nucleotides per hour", "cmb_transcription_time", "t_min", 40.0},
    {"Transcription time of a 9 kb gene at 60 nt/s", "cmb_transcription_time", "t_min", 2.5},
    {"Ribosomes add 360 amino acids per minute: how many minutes to make a 450 aa protein?",
     "cmb_translation_time", "t_min", 1.25},
    {"Translation time for a 600 aa protein at 300 aa/min", "cmb_translation_time", "t_min", 2.0},
    {"Translation time for a 1,200 aa protein at 10 amino acids per second", "cmb_translation_time", "t_min", 2.0},

    // Lists of times in another unit than the input's.
    {"mRNA half-life: t = 0, 1, 2, 4 h; level = 100, 62, 40, 15", "cmb_mrna_half_life_fit", "half_life_min",
     87.91893812063384},
    {"mRNA half-life fit: t = 0, 30, 60, 90 min; level = 100, 70, 50, 35", "cmb_mrna_half_life_fit",
     "half_life_min", 59.65227085883462},
    {"mRNA half-life fit: t = 0, 1800, 3600, 5400 s; level = 100, 70, 50, 35", "cmb_mrna_half_life_fit",
     "half_life_min", 59.65227085883462},
    {"Growth rate fit: t = 0, 60, 120, 180 min; N = 1000, 2000, 4000, 8000", "cmb_growth_rate_fit", "td_h", 1.0},
    {"Growth rate fit: t = 0, 1, 2, 3 days; N = 100, 200, 400, 800", "cmb_growth_rate_fit", "td_h", 24.0},

    // Unit words.
    {"Exponential growth: N0 = 1000, td = 20 minutes, t = 2 hours", "cmb_exponential_growth", "N", 64000.0},
    {"Exponential growth: N0 = 500, td = 30 mins, t = 3 hrs", "cmb_exponential_growth", "N", 32000.0},
    {"Exponential growth: N0 = 100, td = 1 day, t = 3 days", "cmb_exponential_growth", "N", 800.0},

    // Osmolar and molar shorthands, mixed prefixes.
    {"Cell volume after an osmotic change: V0 = 90 fL, b = 40%, osm0 = 290 mOsm/L, osm1 = 580 mOsm/L",
     "cmb_cell_volume_osmotic", "V_fL", 63.0},
    {"Michaelis-Menten rate: Vmax = 10 uM/min, Km = 2 mM, S = 5 mM", "cmb_michaelis_menten_rate", "v_uM_min",
     50.0 / 7.0},
    {"Michaelis-Menten rate: Vmax = 0.5 mM/min, Km = 200 uM, S = 1 mM", "cmb_michaelis_menten_rate", "v_uM_min",
     500.0 / 1.2},
    {"kcat and catalytic efficiency: Vmax = 1.2 uM/s, Et = 50 nM, Km = 25 uM", "cmb_kcat_catalytic_efficiency",
     "kcat_per_s", 24.0},

    // A point or comma before three digits.
    {"Rotor speed for an RCF of 13,000 x g at r = 8.4 cm", "cmb_centrifuge_rpm", "rpm_value",
     11764.236669590586},
    {"Spin at 13.000 x g in a rotor of 8.4 cm radius: what rpm?", "cmb_centrifuge_rpm", "rpm_value", std::nullopt},
    {"Centrifuge speed for an RCF: RCF = 16.000 g, r = 7 cm", "cmb_centrifuge_rpm", "rpm_value", std::nullopt},
    {"Genomic library size: G = 3,000,000,000 bp, I = 40.500 bp, P = 99%", "cmb_library_size", "clones_exact",
     341121.414890335},
    {"Henderson-Hasselbalch: pKa = 4,760, A = 60 mM, HA = 40 mM", "cmb_henderson_hasselbalch", "pH",
     4.936091259055681},
};

std::optional<double> answer_value(const qd::JsonValue& out, std::string_view name) {
  const qd::JsonValue* answer = out.find("answer");
  if (answer == nullptr) return std::nullopt;
  const qd::JsonValue* values = answer->find("values");
  if (values == nullptr || !values->is_array()) return std::nullopt;
  for (const qd::JsonValue& triple : *values->as_array()) {
    const qd::JsonArray* t = triple.as_array();
    if (t == nullptr || t->size() < 2) continue;
    const std::string* n = (*t)[0].as_string();
    if (n != nullptr && *n == name) return (*t)[1].finite_number();
  }
  return std::nullopt;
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
