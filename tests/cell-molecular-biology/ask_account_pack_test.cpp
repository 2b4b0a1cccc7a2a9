// Every number and unit a question writes is read or named. A question is
// answered directly only when each of its numbers and units is part of a
// placed value, of a name, or of a value no input's kind takes; any other
// goes to the form with the unread texts named. The table holds questions
// that are answered, each with the value it must give, and questions that
// must not be answered, each with the texts it must name unread. The
// property runs over the documented questions and their checks: each keeps
// its outcome, and one with a number added that nothing reads is no longer
// answered directly.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "json/json.h"
#include "lib.h"
#include "../support/answer_values.h"

namespace { namespace QD_UNITY_ID {

struct AccountCase {
  const char* question;
  const char* key;     // the capability it is about
  const char* output;  // the answer's value to compare, when answered
  // The value meant when it must be answered directly, else nullopt.
  std::optional<double> meant;
  // Texts it must name unread (each a whole entry of "unread"), or that it
  // must name as not used when it is answered.
  std::vector<std::string> named = {};
};

const AccountCase kCases[] = {
    // A unit before or around a list is the list's.
    {"Growth rate fit: t (days) = 0, 1, 2, 4; N = 2e4, 5e4, 1.3e5, 8e5", "cmb_growth_rate_fit", "td_h", 18.0},
    {"Growth rate fit: t (s) = 0, 1200, 2400, 3600; N = 0.05, 0.08, 0.13, 0.2", "cmb_growth_rate_fit", "td_h",
     0.497},
    {"mRNA half-life fit: t (s) = 0, 300, 900, 1800; level = 1, 0.8, 0.55, 0.3", "cmb_mrna_half_life_fit",
     "half_life_min", 17.4},
    {"mRNA half-life fit: time (h) 0, 2, 3, 6; level 90, 50, 38, 12", "cmb_mrna_half_life_fit", "half_life_min",
     123.3},
    {"mRNA half-life: levels 80, 45, 20 and 11 at day 0, 1, 2 and 3", "cmb_mrna_half_life_fit", "half_life_min",
     1476.0},
    {"Growth rate fit: t (h) = 0, 1, 2, 3; N = 100, 200, 400, 800", "cmb_growth_rate_fit", "td_h", 1.0},
    {"Growth rate fit: t (min) = 0, 30, 60, 90; N = 100, 200, 400, 800", "cmb_growth_rate_fit", "td_h", 0.5},
    {"Growth rate fit: t (days) = [0, 1, 2, 3], N = [100, 200, 400, 800]", "cmb_growth_rate_fit", "td_h", 24.0},
    {"Growth rate fit: times in minutes: 0, 60, 120, 180; N = 1000, 2000, 4000, 8000", "cmb_growth_rate_fit",
     "td_h", 1.0},
    {"mRNA half-life fit: t (h) = 0, 1, 2, 3; level = 100, 50, 25, 12.5", "cmb_mrna_half_life_fit",
     "half_life_min", 60.0},
    {"mRNA half-life fit: times in seconds: 0, 600, 1200, 1800; level = 100, 50, 25, 12.5",
     "cmb_mrna_half_life_fit", "half_life_min", 10.0},
    {"mRNA half-life fit: t (hours) = 0, 2, 4, 6; level = 80, 40, 20, 10", "cmb_mrna_half_life_fit",
     "half_life_min", 120.0},
    {"mRNA half-life fit: t (min) = 0, 10, 20, 30; level = 1, 0.5, 0.25, 0.125", "cmb_mrna_half_life_fit",
     "half_life_min", 10.0},
    {"mRNA half-life fit: time (days) 0, 1, 2; level 100, 50, 25", "cmb_mrna_half_life_fit", "half_life_min",
     1440.0},

    // A path length, dilution or volume stated in running text.
    {"Nucleic acid concentration from A260: A260 = 0.42, molecule = dsDNA, in a 5 mm cuvette",
     "cmb_nucleic_acid_a260", "c_ug_mL", 42.0},
    {"Nucleic acid concentration from A260: A260 = 0.42, molecule = dsDNA, 5 mm path", "cmb_nucleic_acid_a260",
     "c_ug_mL", 42.0},
    {"Nucleic acid concentration from A260: A260 = 0.42, molecule = dsDNA, diluted one in fifty",
     "cmb_nucleic_acid_a260", "c_ug_mL", std::nullopt, {"one in fifty"}},
    {"Nucleic acid concentration from A260: A260 = 0.42, molecule = dsDNA, diluted fifty times",
     "cmb_nucleic_acid_a260", "c_ug_mL", std::nullopt, {"fifty times"}},
    {"Nucleic acid concentration from A260: A260 = 0.42, molecule = dsDNA, by a factor of fifty",
     "cmb_nucleic_acid_a260", "c_ug_mL", std::nullopt, {"factor of fifty"}},

    // Numbers written over several words are read whole by the input they
    // go to, or named unread whole: never split, never placed without the
    // word that scales them.
    {"Genome coverage: 1 000 000 reads of 150 bp on a 3.200.000 bp genome", "cmb_genome_coverage", "coverage",
     46.875},
    {"Genome coverage: N = 2 500 000 reads, L = 150, G = 4 600 000", "cmb_genome_coverage", "coverage", 81.5217},
    {"Translation time: n_aa = 2 400, rate = 6 aa/s", "cmb_translation_time", "t", 400.0},
    {"Transcription time: n = 12 000, rate = 50, k_init = 0.1 1/s", "cmb_transcription_time", "t", 240.0},
    {"Centrifuge RCF: rpm = 12 500 rpm, r = 10 cm. What is RCF?", "cmb_centrifuge_rcf", "RCF", 17472.56},
    {"Doubling time: N0 = 2 million, N = 10 billion, t = 5 h", "cmb_doubling_time_from_counts", "td_h", 0.40691},
    {"Exponential growth: N0 = 3.5 million cells, td = 20 min, t = 2 h. What is N?", "cmb_exponential_growth", "N",
     2.24e8},
    {"Exponential growth: N0 = 1000, td = 30 min, t = 1 h 45 min; what is N?", "cmb_exponential_growth", "N",
     11313.708},
    {"Exponential growth: N0 = 1000, td = 1 day, t = 3 days 6 h; what is N?", "cmb_exponential_growth", "N",
     9513.66},
    {"Exponential growth: N0 = 1000, td = 20 min, t = 2 min 30 s; what is N?", "cmb_exponential_growth", "N",
     1090.51},
    {"Exponential growth: N0 = 2 million CFU, td = 30 min, t = 5 h", "cmb_exponential_growth", "N", std::nullopt,
     {"2 million CFU"}},
    {"Plate count: colonies = 1.5 thousand CFU, dilution = 1e-6, V = 0.1 mL", "cmb_plate_count", "cfu_per_mL",
     std::nullopt, {"1.5 thousand CFU"}},
    {"Doubling time: N0 = 1e5, N = 10 billion molecules, t = 5 h", "cmb_doubling_time_from_counts", "td_h",
     std::nullopt, {"10 billion molecules"}},
    {"Plate count: 150 colonies, dilution = 1e-6, V = 0.1 mL, 3.5 million CFU", "cmb_plate_count", "cfu_per_mL",
     std::nullopt, {"3.5 million CFU"}},
    {"Translation time: n_aa = 300 aa, rate = 6 aa/s, k_init = 0.5 1/s, 1 200 ribosomes", "cmb_translation_time",
     "t", std::nullopt, {"1 200"}},
    // Two inputs of one kind and no word beside the value: neither.
    {"Exponential growth: starting from 1000 cells doubling every 30 min, how many after 1 h 45 min?",
     "cmb_exponential_growth", "N", std::nullopt, {"30 min", "1 h 45 min"}},

    // A temperature in running words is the one temperature input's.
    {"Binding free energy: Kd = 10 nM at 37 °C", "cmb_binding_free_energy", "dG_kJ_mol", -47.502},
    {"Osmotic pressure: i = 2, c = 150 mM, at 37 °C", "cmb_osmotic_pressure", "pi_atm", 7.635},
    {"Nernst potential: z = 1, C_out = 5 mM, C_in = 140 mM, at 310 K", "cmb_nernst_potential", "E_mV", -89.0156},
    {"Stokes-Einstein: eta = 0.89 mPa*s, r = 2 nm, at 25 °C. What is D?", "cmb_stokes_einstein", "D_um2_s",
     122.687},

    // Two inputs of one kind: a value goes to the one the words beside it
    // name, a verb formed from its description included; else to neither.
    {"Gene expression steady state: mRNA made at 3 min^-1, translated at 8 min^-1, delta_m = 0.2 1/min, "
     "delta_p = 0.01 1/min",
     "cmb_expression_steady_state", "p_ss", 12000.0},
    {"Gene expression steady state: transcription 3 1/min, translating 8 1/min, delta_m = 0.2 1/min, "
     "delta_p = 0.01 1/min",
     "cmb_expression_steady_state", "p_ss", 12000.0},
    {"Gene expression steady state: rates 3 1/min and 8 1/min, delta_m = 0.2 1/min, delta_p = 0.01 1/min",
     "cmb_expression_steady_state", "p_ss", std::nullopt, {"3 1/min and 8 1/min"}},
    {"qPCR standard curve: the curve is Ct = -3.4 log10(N) + 38.2, sample Ct 25", "cmb_qpcr_quantify", "N",
     std::nullopt, {"-3.4", "38.2"}},
    {"Osmotic pressure of 150 mM NaCl and 300 mM glucose at 310 K, i = 2", "cmb_osmotic_pressure", "pi_atm",
     std::nullopt, {"150 mM", "300 mM"}},

    // A value whose unit only one input takes goes there.
    {"Centrifuge at 3000 rpm, rotor radius 15 cm. RCF?", "cmb_centrifuge_rcf", "RCF", 1509.63},
    {"Fick flux: D = 1e-5 cm^2/s over 10 um, C1 = 10 mM, C2 = 2 mM", "cmb_fick_flux", "J_nmol_cm2_s", 80.0},
    {"Nucleic acid concentration from A260: A260 = 0.42, molecule = dsDNA, 1 cm cuvette, diluted 1:10",
     "cmb_nucleic_acid_a260", "c_ug_mL", 210.0},
    // A per cent is no concentration.
    {"Hill equation: n = 2, K = 5 uM, ligand at 50%", "cmb_hill_equation", "theta", std::nullopt, {"50%"}},

    // The asked result named in a last short sentence, by its words, its
    // unit or its symbol.
    {"Gene expression: k_tx = 36 1/h, delta_m = 7.2 1/h, k_tl = 180 1/h, delta_p = 0.36 1/h. Protein half-life?",
     "cmb_expression_steady_state", "protein_half_life_h", 1.92541},
    {"Hemocytometer: counts = 45, 52, 48, 50; dilution = 2. Cells per mL?", "cmb_hemocytometer_count",
     "cells_per_mL", 975000.0},
    {"Kd from kon and koff: kon = 1e6 /M/s, koff = 1e-3 /s. Residence time?", "cmb_kd_from_rates",
     "residence_time", 1000.0},
    {"Kd from kon and koff: kon = 1e6 /M/s, koff = 1e-3 /s. Half-life?", "cmb_kd_from_rates", "half_life",
     693.147},
    {"Doubling time: N0 = 1e5, N = 1e7, t = 5 h. Doubling time?", "cmb_doubling_time_from_counts", "td_h",
     0.752575},
    {"Plate count: 150 colonies, dilution = 1e-6, V = 0.1 mL. CFU per mL?", "cmb_plate_count", "cfu_per_mL",
     1.5e9},
    {"mRNA decay fit: t (min) = 0, 10, 20, 30; level = 1, 0.5, 0.25, 0.125. Half-life?", "cmb_mrna_half_life_fit",
     "half_life_min", 10.0},
    {"What RCF does 12 500 rpm give at a radius of 10 cm?", "cmb_centrifuge_rcf", "RCF", 17472.56},

    // An output written as its own symbol is the one asked.
    {"What is kcat if Vmax = 10 uM/s, Et = 1 nM, Km = 5 uM?", "cmb_kcat_catalytic_efficiency", "kcat_per_s",
     10000.0},
    {"Kd from kon and koff: kon = 1e6 /M/s, koff = 1e-3 /s", "cmb_kd_from_rates", "Kd_nM", 1.0},

    // An assignment followed by a parenthesis keeps its value; a value in
    // the parenthesis goes only to the input its name there names.
    {"Absorbance ratios: A260 = 0.9, A280 = 0.5, A230 = 0.38 (A320 background 0.02)", "cmb_absorbance_ratios",
     "ratio_260_230", 2.4444},
    {"Absorbance ratios: A260 = 0.9, A280 = 0.5, A230 = 0.38 (A340 background 0.02)", "cmb_absorbance_ratios",
     "ratio_260_230", std::nullopt, {"0.02"}},

    // A dilution written as a fraction is its factor.
    {"Nucleic acid concentration from A260: dsDNA A260 0.3 after a 1/500 dilution", "cmb_nucleic_acid_a260",
     "c_ug_mL", 7500.0},
    {"Nucleic acid concentration from A260: RNA, A260 = 0.25 after a 1/50 dilution", "cmb_nucleic_acid_a260",
     "c_ug_mL", 500.0},

    // A value no rule reads, stated beside a complete set: named unread.
    {"Translation time: n_aa = 300 aa, rate = 6 aa/s, 5 copies", "cmb_translation_time", "t", std::nullopt, {"5 copies"}},
    {"Translation time: n_aa = 300 aa, rate = 6 aa/s, and 12", "cmb_translation_time", "t", std::nullopt, {"12"}},
    {"Translation time: n_aa = 300 aa, rate = 6 aa/s, k_init = 12 1/min, 3 per s", "cmb_translation_time", "t",
     std::nullopt, {"3 per s"}},

    // A value of a kind no input takes is named not used and does not stop
    // the answer; a name's digits are no value.
    {"Translation time: n_aa = 300 aa, rate = 6 aa/s, at 37 °C", "cmb_translation_time", "t", 50.0, {"37 °C"}},
    {"Translation time: n_aa = 300 aa, rate = 6 aa/s, over 2 h", "cmb_translation_time", "t", 50.0, {"2 h"}},
    {"Translation time: protein of 300 aa from p53, rate = 6 aa/s", "cmb_translation_time", "t", 50.0},
};

const qd::JsonValue* member(const qd::JsonValue& out, const char* name) { return out.find(name); }

std::string text_of(const qd::JsonValue* v) {
  return v != nullptr && v->as_string() != nullptr ? *v->as_string() : std::string();
}

using qd::test::answer_value;

bool lists(const qd::JsonValue& out, const char* name, const std::string& text) {
  const qd::JsonValue* list = out.find(name);
  if (list == nullptr || !list->is_array()) return false;
  for (const qd::JsonValue& v : *list->as_array())
    if (v.as_string() != nullptr && *v.as_string() == text) return true;
  return false;
}

TEST(AskAccount, EachQuestionIsAnsweredRightOrNamesWhatItLeftUnread) {
  const qd::Model& model = cmb::bio_model();
  for (const AccountCase& c : kCases) {
    SCOPED_TRACE(c.question);
    const qd::JsonValue out = qd::ask_answer(model, c.question);
    const bool solved = text_of(member(out, "outcome")) == "SOLVED";
    EXPECT_EQ(text_of(member(out, "capability")), c.key) << qd::json_write(out);
    if (!c.meant) {
      EXPECT_FALSE(solved) << qd::json_write(out);
      for (const std::string& text : c.named) EXPECT_TRUE(lists(out, "unread", text)) << text << " in " << qd::json_write(out);
      continue;
    }
    // Each case reports on its own: one not answered does not hide the rest.
    const std::optional<double> v = solved ? answer_value(out, c.output) : std::nullopt;
    if (!v) {
      ADD_FAILURE() << "not answered: " << qd::json_write(out);
      continue;
    }
    EXPECT_NEAR(*v, *c.meant, std::fabs(*c.meant) * 2e-3) << qd::json_write(out);
    for (const std::string& text : c.named) EXPECT_TRUE(lists(out, "not_used", text)) << text << " in " << qd::json_write(out);
  }
}

// The result a question asks is the one its asked words name, in a last
// short sentence too; the same quantity in another unit does not stand
// against it.
TEST(AskAccount, TheAskedWordsNameTheResult) {
  const std::pair<const char*, const char*> cases[] = {
      {"Gene expression: k_tx = 36 1/h, delta_m = 7.2 1/h, k_tl = 180 1/h, delta_p = 0.36 1/h. Protein half-life?",
       "protein_half_life"},
      {"Gene expression: k_tx = 36 1/h, delta_m = 7.2 1/h, k_tl = 180 1/h, delta_p = 0.36 1/h. mRNA half-life?",
       "mRNA_half_life"},
      {"Hemocytometer: counts = 45, 52, 48, 50; dilution = 2. Cells per mL?", "cells_per_mL"},
      {"Kd from kon and koff: kon = 1e6 /M/s, koff = 1e-3 /s. Residence time?", "residence_time"},
      {"Plate count: 150 colonies, dilution = 1e-6, V = 0.1 mL. Log10 CFU?", "log10_cfu_per_mL"},
      {"What RCF does 12 500 rpm give at a radius of 10 cm?", "RCF"},
      {"What is kcat if Vmax = 10 uM/s, Et = 1 nM, Km = 5 uM?", "kcat"},
      // "state" ends a name here; it asks nothing.
      {"Gene expression steady state: mRNA made at 3 min^-1, translated at 8 min^-1, delta_m = 0.2 1/min, "
       "delta_p = 0.01 1/min",
       "p_ss"},
  };
  for (const auto& [question, target] : cases) {
    const qd::JsonValue out = qd::ask_answer(cmb::bio_model(), question);
    EXPECT_EQ(text_of(member(out, "target")), target) << question << "\n" << qd::json_write(out);
    EXPECT_EQ(text_of(member(out, "outcome")), "SOLVED") << question << "\n" << qd::json_write(out);
  }
}

// A run of nucleotide letters in running words is the sequence input's.
TEST(AskAccount, ASequenceInRunningWordsIsTheSequenceInputs) {
  const qd::JsonValue out = qd::ask_answer(cmb::bio_model(), "Reverse complement of ATGGCCTTAAGC");
  EXPECT_EQ(text_of(member(out, "outcome")), "SOLVED") << qd::json_write(out);
  const qd::JsonValue* inputs = out.find("inputs");
  ASSERT_NE(inputs, nullptr);
  EXPECT_EQ(qd::json_write(*inputs), R"j({"seq":"ATGGCCTTAAGC"})j");
}

// The documented questions and their checks, as written.
std::vector<std::string> documented_questions(const qd::Model& model) {
  std::vector<std::string> out;
  for (const qd::Procedure& p : model.procedures)
    for (const std::string& q : p.questions) out.push_back(q);
  return out;
}

TEST(AskAccount, ADocumentedQuestionWithANumberNothingReadsIsNotAnsweredDirectly) {
  const qd::Model& model = cmb::bio_model();
  size_t solved_count = 0;
  for (const std::string& q : documented_questions(model)) {
    const qd::JsonValue out = qd::ask_answer(model, q);
    if (text_of(member(out, "outcome")) != "SOLVED") continue;
    ++solved_count;
    // A bare number at the end, and a unit in parentheses before the last
    // value, are stated values; neither may be dropped.
    for (const std::string& extra : {q + ", and 17", q + " (7 replicates of 3)"}) {
      SCOPED_TRACE(extra);
      const qd::JsonValue more = qd::ask_answer(model, extra);
      if (text_of(member(more, "outcome")) != "SOLVED") continue;
      // Answered directly only when the number went to an input.
      const qd::JsonValue* before = out.find("inputs");
      const qd::JsonValue* after = more.find("inputs");
      if (before != nullptr && after != nullptr && qd::json_write(*before) == qd::json_write(*after))
        ADD_FAILURE() << qd::json_write(more);
    }
  }
  EXPECT_GT(solved_count, 50u);
}

// The documented questions written as a user would write the same thing:
// digits in blank-separated groups, a time over an hour or a minute as a
// compound time, a list's unit before it. Each means what the documented
// question means, so it is answered with the same values or not answered
// directly; an answered one leaves nothing unread.
std::string grouped_digits(const std::string& q) {
  static const std::regex whole(R"((=\s*)(\d{4,})(?=[\s,;)]|$))");
  std::string out;
  auto begin = std::sregex_iterator(q.begin(), q.end(), whole);
  size_t at = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    out += q.substr(at, static_cast<size_t>(m.position(0)) - at) + m[1].str();
    const std::string digits = m[2].str();
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
      out += digits[i];
    }
    at = static_cast<size_t>(m.position(0) + m.length(0));
  }
  return out + q.substr(at);
}

std::string compound_times(const std::string& q) {
  static const std::regex minutes(R"((=\s*)(\d+) (min|s)(?=[\s,;.)]|$))");
  std::string out;
  size_t at = 0;
  for (auto it = std::sregex_iterator(q.begin(), q.end(), minutes); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const long n = std::stol(m[2].str());
    const bool in_minutes = m[3].str() == "min";
    std::string text = m[0].str();
    if (n > 60 && n % 60 != 0)
      text = m[1].str() + std::to_string(n / 60) + (in_minutes ? " h " : " min ") + std::to_string(n % 60) +
             (in_minutes ? " min" : " s");
    out += q.substr(at, static_cast<size_t>(m.position(0)) - at) + text;
    at = static_cast<size_t>(m.position(0) + m.length(0));
  }
  return out + q.substr(at);
}

std::string unit_before_list(const std::string& q) {
  static const std::regex list(
      R"(\b([A-Za-z][A-Za-z0-9_]*) = ((?:-?[0-9.]+(?:e-?[0-9]+)?, )+-?[0-9.]+(?:e-?[0-9]+)?) ([A-Za-zµ][A-Za-z0-9/^*µ]*)(?=[,;.]|$))");
  return std::regex_replace(q, list, "$1 ($3) = $2");
}

TEST(AskAccount, TheDocumentedQuestionsWrittenAnotherWayMeanTheSame) {
  const qd::Model& model = cmb::bio_model();
  size_t variants = 0, answered = 0;
  for (const qd::JsonValue& form : model.forms) {
    if (text_of(form.find("outcome")) != "SOLVED") continue;
    const std::string q = text_of(form.find("q"));
    const qd::JsonValue out = qd::ask_answer(model, q);
    const qd::JsonValue* answer = out.find("answer");
    if (answer == nullptr || answer->find("values") == nullptr) continue;
    const qd::JsonValue& values = *answer->find("values");
    for (const std::string& variant : {grouped_digits(q), compound_times(q), unit_before_list(q)}) {
      if (variant == q) continue;
      ++variants;
      SCOPED_TRACE(variant);
      const qd::JsonValue more = qd::ask_answer(model, variant);
      if (text_of(member(more, "outcome")) != "SOLVED") continue;
      ++answered;
      EXPECT_EQ(member(more, "unread"), nullptr) << qd::json_write(more);
      // Every value the documented question gives, to 1e-9.
      for (const qd::JsonValue& triple : *values.as_array()) {
        const std::string name = text_of(&(*triple.as_array())[0]);
        const std::optional<double> want = answer_value(out, name);
        if (!want) continue;
        const std::optional<double> got = answer_value(more, name);
        ASSERT_TRUE(got.has_value()) << name << " in " << qd::json_write(more);
        EXPECT_NEAR(*got, *want, std::fabs(*want) * 1e-9) << name << " in " << qd::json_write(more);
      }
    }
  }
  // The rewritings reach the reader, and each is read whole.
  EXPECT_GT(variants, 60u);
  EXPECT_EQ(answered, variants);
}

}  // namespace QD_UNITY_ID
}  // namespace
